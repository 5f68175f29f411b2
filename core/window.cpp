/* Window records (see window.h): the list of every record.  Records are
 * made with their network parts by net/winrecord.cpp; the shell unlinks
 * and frees them when their window closes. */
#include "core/window.h"

WindowRecord *gWindowList;

int WIN_IsListed(const WindowRecord *window)
{
    if (!window)
        return 0;
    for (WindowRecord *w = gWindowList; w; w = w->next)
        if (w == window)
            return 1;
    return 0;
}

WindowRecord *WIN_FindById(unsigned windowId)
{
    for (WindowRecord *w = gWindowList; w; w = w->next)
        if (w->windowId == windowId)
            return w;
    return 0;
}

WindowRecord *WIN_FindByTransaction(unsigned transaction)
{
    if (!transaction)
        return 0;
    for (WindowRecord *w = gWindowList; w; w = w->next)
        if (w->ddeTransaction == transaction)
            return w;
    return 0;
}
