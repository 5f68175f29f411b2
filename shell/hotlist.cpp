/* The hotlist in memory.  Its folders are built by the converter stream
 * that reads the hotlist file; until one is read there is nothing to free.
 * Until the folders exist, added items are kept as a plain list of
 * addresses, enough to refuse an address that is already there. */
#include "shell/hotlist.h"

#include <stdlib.h>
#include <string.h>

#include "core/list.h"

static List *sAdded;

void HOT_Load(void)
{
    HOT_FreeFolder(0);
}

void HOT_FreeFolder(HotlistFolder *folder)
{
    if (folder || !sAdded)
        return;
    char *url;
    while ((url = (char *)LIST_RemoveLastAdded(sAdded)) != 0)
        free(url);
    LIST_Free(sAdded);
    sAdded = 0;
}

int HOT_AddItem(const char *title, const char *url)
{
    (void)title;
    if (!url)
        return 0;
    if (!sAdded && !(sAdded = LIST_Create()))
        return 0;
    for (int i = 0; i < LIST_Count(sAdded); i++)
        if (strcmp((const char *)LIST_ObjectAt(sAdded, i), url) == 0)
            return 0;
    char *copy = strdup(url);
    if (!copy)
        return 0;
    if (LIST_Add(sAdded, copy) != 0) {
        free(copy);
        return 0;
    }
    return 1;
}
