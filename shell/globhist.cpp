/* The global history in memory.  Its file is read by a converter stream and
 * written by the history window's code; here the list is kept and visits
 * are recorded. */
#include "shell/globhist.h"

#include <string.h>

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
    if (IsBlank(title))
        title = address;
    int index = HLIST_Find(&gGlobalHistory, address, 0, 0);
    if (index < 0)
        return HLIST_Add(&gGlobalHistory, address, title, (unsigned)when);
    HLIST_SetValue(&gGlobalHistory, index, title);
    HLIST_SetData(&gGlobalHistory, index, (unsigned)when);
    return 0;
}

void GH_Save(void)
{
}
