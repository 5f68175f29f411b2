/* The busy and progress stack of a window (see busy.h).
 *
 * The push counter (busyDepth) counts pushes less pops.  A push whose entry
 * cannot be allocated still counts, so that its matching pop finds more
 * pushes than entries and leaves the entry below in place: the stack stays
 * balanced and an outer modal-busy level does not end early. */
#include "core/busy.h"

#include <stdlib.h>
#include <string.h>

#include "core/window.h"

BusyWindows gBusyWindows;

/* The windows' side of the stack; an empty entry shows nothing. */
static void UpdateGauge(WindowRecord *window, int percent)
{
    if (gBusyWindows.updateGauge)
        gBusyWindows.updateGauge(window, percent);
}

static void DrawStatusText(WindowRecord *window)
{
    if (gBusyWindows.drawStatusText)
        gBusyWindows.drawStatusText(window);
}

static void ClearStatusText(WindowRecord *window)
{
    if (gBusyWindows.setStatusText)
        gBusyWindows.setStatusText(window, "");
}

static void EnableStopButton(WindowRecord *window, int enabled)
{
    if (window->stopButton && gBusyWindows.enableStopButton)
        gBusyWindows.enableStopButton(window->stopButton, enabled);
}

static void SetBusyAnimation(WindowRecord *window, int on)
{
    if (gBusyWindows.setBusyAnimation)
        gBusyWindows.setBusyAnimation(window, on);
}

static int CountEntries(const WindowRecord *window)
{
    int n = 0;
    for (const BusyEntry *e = window->busyStack; e; e = e->next)
        n++;
    return n;
}

int BUSY_MapPosition(const BusyEntry *entry, unsigned position)
{
    if (!entry || entry->range == 0)
        return 0;
    return entry->low + (int)((long long)(entry->high - entry->low) * position / entry->range);
}

/* Stores a range in the top entry; its low end is mapped into the parent's
 * range so that a nested step starts where its parent stands. */
static void StoreRange(BusyEntry *entry, int low, int high, unsigned range)
{
    if (low < 0)
        low = 0;
    if (low > 99)
        low = 99;
    if (entry->next)
        low = BUSY_MapPosition(entry->next, (unsigned)low);
    entry->low = low;
    entry->high = (low > high || high > 100) ? 100 : high;
    entry->range = range ? range : 1;
    entry->position = 0;
}

static char *CopyText(const char *text)
{
    size_t n = text ? strlen(text) : 0;
    char *copy = (char *)malloc(n + 1);
    if (copy) {
        if (n)
            memcpy(copy, text, n);
        copy[n] = 0;
    }
    return copy;
}

/* The pointer's shape follows the busy level (idle and working look alike):
 * it is refreshed only when that changes.  Each refresh moves the pointer
 * where it is, which costs a round trip to the window system and a mouse
 * move, and a page of many pictures pushes and pops once a picture. */
static void RefreshCursorOnChange(WindowRecord *window)
{
    int level = BUSY_GetLevel(window);
    if (level < BUSY_BACKGROUND)
        level = BUSY_IDLE;
    if (level == window->busyCursor)
        return;
    window->busyCursor = level;
    if (gBusyWindows.refreshCursor)
        gBusyWindows.refreshCursor(window);
}

void BUSY_Refresh(WindowRecord *window)
{
    if (!window)
        return;
    BusyEntry *top = window->busyStack;
    if (top) {
        UpdateGauge(window, BUSY_MapPosition(top, top->position));
        if (top->level >= BUSY_MODAL)
            ClearStatusText(window);
        else
            DrawStatusText(window);
        EnableStopButton(window, 1);
        SetBusyAnimation(window, 1);
    } else {
        UpdateGauge(window, -1);
        DrawStatusText(window);
        EnableStopButton(window, 0);
        SetBusyAnimation(window, 0);
    }
}

void BUSY_Push(WindowRecord *window, int level, const char *message)
{
    if (!window)
        return;
    BusyEntry *top = window->busyStack;
    BusyEntry *entry = (BusyEntry *)calloc(1, sizeof(BusyEntry));
    char *text = CopyText(message ? message : (top ? top->message : 0));
    if (!entry || !text) {
        free(entry);
        free(text);
        window->busyDepth++;   /* keeps the matching pop away from the entry below */
        return;
    }
    if (window->progressApp[0] && window->busyDepth == 0) {
        if (gBusyWindows.beginProgress)
            gBusyWindows.beginProgress(window->progressApp, window->ddeTransaction, text);
        if (gBusyWindows.setProgressRange)
            gBusyWindows.setProgressRange(window->progressApp, window->ddeTransaction, 100);
    }
    window->busyDepth++;
    entry->message = text;
    if (level == -1)
        entry->level = top ? top->level : BUSY_WORKING;
    else
        entry->level = (top && top->level > level) ? top->level : level;
    entry->next = top;
    window->busyStack = entry;
    StoreRange(entry, 0, 100, 1);
    RefreshCursorOnChange(window);
    BUSY_Refresh(window);
}

void BUSY_Pop(WindowRecord *window)
{
    if (!window || window->busyDepth <= 0)
        return;
    int entries = CountEntries(window);
    window->busyDepth--;
    if (window->busyDepth == 0 && window->progressApp[0]) {
        if (gBusyWindows.endProgress)
            gBusyWindows.endProgress(window->progressApp, window->ddeTransaction);
        window->progressApp[0] = 0;
    }
    if (entries > window->busyDepth && window->busyStack) {
        BusyEntry *top = window->busyStack;
        window->busyStack = top->next;
        free(top->message);
        free(top);
    }
    RefreshCursorOnChange(window);
    BUSY_Refresh(window);
}

void BUSY_SetMessage(WindowRecord *window, int level, const char *message)
{
    if (!window || !window->busyStack)
        return;
    BusyEntry *top = window->busyStack;
    const char *text = message ? message : "";
    size_t n = strlen(text);
    if (!top->message || strlen(top->message) < n) {
        /* a longer text needs a larger buffer; without one the old text stays */
        char *grown = (char *)realloc(top->message, n + 1);
        if (grown) {
            top->message = grown;
            memcpy(top->message, text, n + 1);
        }
    } else {
        memcpy(top->message, text, n + 1);
    }
    DrawStatusText(window);
    if (level != -1)
        top->level = level;
    if (top->level >= BUSY_MODAL)
        ClearStatusText(window);
    else
        RefreshCursorOnChange(window);
}

void BUSY_SetLevel(WindowRecord *window, int level, int count)
{
    if (!window || !window->busyStack)
        return;
    BusyEntry *e = window->busyStack;
    for (int i = 0; e && i < count; i++, e = e->next)
        e->level = level;
    if (level >= BUSY_MODAL)
        ClearStatusText(window);
    else
        DrawStatusText(window);
    RefreshCursorOnChange(window);
}

void BUSY_SetRange(WindowRecord *window, int low, int high, unsigned range)
{
    if (!window || !window->busyStack)
        return;
    BusyEntry *top = window->busyStack;
    StoreRange(top, low, high, range);
    UpdateGauge(window, BUSY_MapPosition(top, top->position));
}

void BUSY_SetPosition(WindowRecord *window, unsigned position)
{
    if (!window || !window->busyStack)
        return;
    BusyEntry *top = window->busyStack;
    int now = BUSY_MapPosition(top, position);
    if (now > BUSY_MapPosition(top, top->position)) {
        top->position = position;
        UpdateGauge(window, now);
    }
}

int BUSY_GetLevel(WindowRecord *window)
{
    if (!window || !window->busyStack)
        return 0;
    return window->busyStack->level;
}

void BUSY_SetStopButton(WindowRecord *window, HWND button)
{
    if (window)
        window->stopButton = button;
}
