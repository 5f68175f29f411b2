/* The global history in memory.  Its file is read by a converter stream and
 * written by the history window's code; here the list is kept and visits
 * are recorded. */
#include "shell/globhist.h"

#include <stdlib.h>
#include <string.h>

#include "core/url.h"

HashList gGlobalHistory;
static int sReady;

static int Ensure(void)
{
    if (!sReady && HLIST_Init(&gGlobalHistory) == 0)
        sReady = 1;
    return sReady;
}

void GH_Load(void)
{
    GH_Destroy();
    Ensure();
}

void GH_Destroy(void)
{
    if (sReady)
        HLIST_Clear(&gGlobalHistory);
    sReady = 0;
}

static int IsBlank(const char *text)
{
    for (; text && *text; text++)
        if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n')
            return 0;
    return 1;
}

int GH_AddVisit(const char *address, const char *title, time_t when)
{
    if (!address || !*address || !Ensure())
        return -1;
    /* The history is shown and written to a file: no password in it. */
    char *kept = URL_HidePassword(address);
    if (!kept)
        return -1;
    if (IsBlank(title))
        title = kept;
    int result = 0;
    int index = HLIST_Find(&gGlobalHistory, kept, 0, 0);
    if (index < 0) {
        result = HLIST_Add(&gGlobalHistory, kept, title, (unsigned)when);
    } else {
        HLIST_SetValue(&gGlobalHistory, index, title);
        HLIST_SetData(&gGlobalHistory, index, (unsigned)when);
    }
    free(kept);
    return result;
}

void GH_Save(void)
{
}
