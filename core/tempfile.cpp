/* The temporary-file registry. */
#include "core/tempfile.h"

#include <stdio.h>

#include "core/hashlist.h"
#include "core/prefs.h"

// Keeps file paths in one shared list from start-up to exit; the list is null before TMP_Init and
// after TMP_DeleteAll, and registering or forgetting a path then does nothing.
HashList *gTempFiles;

void TMP_Init(void)
{
    HLIST_Delete(gTempFiles);
    gTempFiles = HLIST_New();
}

void TMP_Register(const char *path)
{
    if (gTempFiles && path && *path)
        HLIST_Add(gTempFiles, path, 0, 0);
}

void TMP_Forget(const char *path)
{
    int at = gTempFiles && path ? HLIST_Find(gTempFiles, path, 0, 0) : -1;
    if (at >= 0)
        HLIST_RemoveAt(gTempFiles, at);
}

void TMP_DeleteAll(void)
{
    const char *path;
    if (!gTempFiles)
        return;
    // The paths are read from the list, so the files go before the list does.
    if (gPrefs.Delete_Temp_Files_On_Exit)
        for (int i = 0; HLIST_GetAt(gTempFiles, i, &path, 0, 0) == 0; i++)
            remove(path);
    HLIST_Delete(gTempFiles);
    gTempFiles = 0;
}
