/* Open Local (see openlocal.h). */
#include "shell/openlocal.h"

#include <commdlg.h>

#include "core/prefs.h"
#include "core/res.h"
#include "core/strutil.h"
#include "lumeret_shell_ids.h"
#include "shell/frame.h"
#include "shell/saveas.h"
#include "shell/winmenu.h"

// Opens a local file through the system's file dialog and keeps the last directory and filter in
// two statics. FRAME_OpenLocal takes the modal lock, fills in the directory if it is empty, runs
// the dialog and releases the lock. Only a confirmed choice reaches FRAME_OpenLocalChosen, which
// remembers both values and opens the file.
static char sDirectory[MAX_PATH + 1];
static int sFilterIndex = 1;

const char *FRAME_OpenLocalDirectory(void)
{
    return sDirectory;
}

void FRAME_OpenLocalChosen(HWND frame, const char *path, int filterIndex)
{
    if (!path || !path[0])
        return;
    sFilterIndex = filterIndex > 0 ? filterIndex : 1;
    STR_CopyN(sDirectory, path, MAX_PATH);
    STR_StripFileName(sDirectory);
    FRAME_OpenLocalFile(frame, path);
}

void FRAME_OpenLocal(HWND frame)
{
    if (!WMENU_EnableAllWindows(0, 1))
        return;
    if (!sDirectory[0])
        PREF_GetProgramDir(sDirectory);
    char filter[512];
    char file[MAX_PATH] = "";
    char title[256];
    DLG_LoadFilter(IDS_OPEN_LOCAL_FILTER, filter, sizeof filter);
    RES_GetStringCopy(IDS_OPEN_LOCAL_TITLE, title, sizeof title);

    OPENFILENAMEA ofn;
    DLG_FillFileDialog(&ofn, frame, filter, sFilterIndex, file, sizeof file, sDirectory, title,
                       OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY);
    BOOL chosen = GetOpenFileNameA(&ofn);
    // Released on cancel too, and before the file is opened, so the windows are enabled again by
    // then.
    WMENU_EnableAllWindows(1, 1);
    if (chosen)
        FRAME_OpenLocalChosen(frame, file, (int)ofn.nFilterIndex);
}
