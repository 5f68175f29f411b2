/* Session history (see history.h).  The list of a window holds
 * HistoryEntry records, newest first; historyIndex counts from the newest
 * entry, so the entries before it are the pages ahead (Forward). */
#include "net/history.h"

#include <stdlib.h>
#include <string.h>

#include "core/list.h"
#include "core/prefs.h"
#include "core/strutil.h"
#include "core/window.h"
#include "net/loadurl.h"
#include "net/request.h"

// Keeps the visited pages of a window in a list that owns its entries, with historyIndex marking
// the current one. Adding a page first discards the entries ahead of that mark, then puts the new
// one at position 0. Back and Forward move the mark before the shared load step reads the entry
// there. Calls that find no list leave the history alone.
static void FreeEntry(HistoryEntry *entry)
{
    if (!entry)
        return;
    free(entry->address);
    free(entry->postData);
    free(entry);
}

// Null and empty text count as equal.
static int SamePostData(const char *a, const char *b)
{
    return strcmp(a ? a : "", b ? b : "") == 0;
}

int HIST_Add(WindowRecord *window, const char *address, int isPost, const char *postData)
{
    if (!window || !window->history || !address)
        return 0;
    // With historyIndex 2, the two newest entries are freed and the page that was current moves to
    // position 0.
    for (; window->historyIndex > 0; window->historyIndex--)
        FreeEntry((HistoryEntry *)LIST_RemoveLastAdded(window->history));
    window->historyIndex = 0;

    HistoryEntry *newest = (HistoryEntry *)LIST_ObjectAt(window->history, 0);
    // A null postData matches whatever the newest entry holds. The pages ahead are already gone
    // even when nothing is added.
    if (newest && strcmp(newest->address, address) == 0 && newest->isPost == isPost &&
        (!postData || SamePostData(newest->postData, postData)))
        return 0;

    HistoryEntry *entry = (HistoryEntry *)calloc(1, sizeof(HistoryEntry));
    if (!entry)
        return 0;
    entry->address = STR_Dup(address);
    entry->isPost = isPost;
    entry->postData = postData ? STR_Dup(postData) : 0;
    // calloc zeroed the fields, so a half-built entry can be freed too. Until LIST_Add succeeds,
    // the entry still belongs to this function.
    if (!entry->address || (postData && !entry->postData) || LIST_Add(window->history, entry) != 0)
        FreeEntry(entry);
    return 0;
}

HistoryEntry *HIST_Current(WindowRecord *window)
{
    if (!window || !window->history)
        return 0;
    return (HistoryEntry *)LIST_ObjectAt(window->history, window->historyIndex);
}

/* Loads the current entry with the referrer the page Request still holds. */
static void LoadCurrent(WindowRecord *window, int reload)
{
    HistoryEntry *entry = HIST_Current(window);
    if (!entry)
        return;
    // The load gets a copy, so the entry keeps its own text for later visits.
    char *postData = entry->postData ? STR_Dup(entry->postData) : 0;
    const char *referrer = window->pageRequest ? window->pageRequest->referrer : 0;
    ACC_LoadURL(window, entry->address, 0, entry->isPost, reload, reload, postData, referrer);
}

int HIST_CanGoBack(WindowRecord *window)
{
    // With three entries, index 1 allows a step back (3 > 2) but index 2, the oldest, does not (3
    // > 3).
    return window && window->history && LIST_Count(window->history) > window->historyIndex + 1;
}

int HIST_CanGoForward(WindowRecord *window)
{
    return window && window->history && window->historyIndex > 0;
}

void HIST_Back(WindowRecord *window)
{
    if (!HIST_CanGoBack(window))
        return;
    window->historyIndex++;
    LoadCurrent(window, 0);
}

void HIST_Forward(WindowRecord *window)
{
    if (!HIST_CanGoForward(window))
        return;
    window->historyIndex--;
    LoadCurrent(window, 0);
}

void HIST_Reload(WindowRecord *window)
{
    LoadCurrent(window, 1);
}

void HIST_Free(WindowRecord *window)
{
    if (!window || !window->history)
        return;
    HistoryEntry *entry;
    while ((entry = (HistoryEntry *)LIST_RemoveLastAdded(window->history)) != 0)
        FreeEntry(entry);
    LIST_Free(window->history);
    // Cleared so that later calls see no list instead of freed memory.
    window->history = 0;
    window->historyIndex = 0;
}

void ACC_MakeCurrentPageHomePage(WindowRecord *window)
{
    const char *address = 0;
    // A window with a document never falls back to its history entry, even when no address comes
    // back for the document.
    if (window && window->currentDoc) {
        if (gLoadWindows.documentAddress)
            address = gLoadWindows.documentAddress(window->currentDoc);
    } else if (HIST_Current(window)) {
        address = HIST_Current(window)->address;
    }
    if (!address)
        return;
    STR_CopyN(gPrefs.Home_Page, address, sizeof gPrefs.Home_Page - 1);
    PREF_WriteIni();
}
