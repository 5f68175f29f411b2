/* The button bar (see buttonbar.h).  Its layout is computed once at
 * start-up: buttons start at eight border units, each followed by its gap;
 * the bar is a button plus eight border units tall, rounded up to an even
 * height.  The bar is an instance of the generic gadget class and finds its
 * window record through the toolbar, its parent. */
#include "shell/buttonbar.h"

#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/busy.h"
#include "core/list.h"
#include "core/prefs.h"
#include "core/window.h"
#include "document/document.h"
#include "lumeret_shell_ids.h"
#include "shell/gwc.h"
#include "shell/messages.h"
#include "shell/pushbtn.h"

static const ButtonBarEntry kDefaults[BBAR_DEFAULT_COUNT] = {
    {22, 20486, 20487, 20488, 1, 0},  /* Home */
    {3, 20504, 20505, 20506, 1, 0},   /* Open URL */
    {4, 20513, 20514, 20515, 12, 0},  /* Open Local */
    {27, 20492, 20493, 20494, 1, 0},  /* Reload */
    {26, 20516, 20517, 20518, 12, 0}, /* Load Missing Images */
    {15, 20483, 20484, 20485, 1, 0},  /* Find */
    {16, 20510, 20511, 20512, 12, 0}, /* Find Again */
    {7, 20489, 20490, 20491, 1, 0},   /* Print */
    {6, 20519, 20520, 20521, 12, 0},  /* Save As */
    {24, 20498, 20499, 20500, 1, 0},  /* Hotlist */
    {25, 20495, 20496, 20497, 12, 0}, /* Add Current to Hotlist */
    {30, 20501, 20502, 20503, 1, 0},  /* Help */
    {43, 20507, 20508, 20509, 0, 0},  /* Stop */
};

/* The table the preferences point at; the layout writes its x fields. */
static ButtonBarEntry sButtons[BBAR_DEFAULT_COUNT];

void BBAR_SetDefaultButtons(void)
{
    memcpy(sButtons, kDefaults, sizeof sButtons);
    gPrefs.Show_Toolbar = 1;
    gPrefs.buttonSize = BBAR_BUTTON_SIZE;
    gPrefs.buttonCount = BBAR_DEFAULT_COUNT;
    gPrefs.buttons = sButtons;
}

int BBAR_ComputeLayout(ButtonBarEntry *entries, int count, int size, int b)
{
    int x = 8 * b;
    for (int i = 0; entries && i < count; i++) {
        entries[i].x = x;
        x += entries[i].gap * b + size;
    }
    int height = size + 8 * b;
    return (height + 1) & ~1;
}

int BBAR_Init(void)
{
    int b = gApp.borderHeight ? gApp.borderHeight : 1;
    int size = gPrefs.buttonSize ? gPrefs.buttonSize : BBAR_BUTTON_SIZE;
    ButtonBarEntry *entries = gPrefs.buttons == sButtons ? sButtons : 0;
    gApp.toolbarMetrics[1] = BBAR_ComputeLayout(entries, entries ? gPrefs.buttonCount : 0, size, b);
    return 1;
}

ButtonState BBAR_StateOf(WindowRecord *w)
{
    ButtonState s;
    memset(&s, 0, sizeof s);
    if (!w)
        return s;
    Document *d = w->currentDoc;
    s.level = BUSY_GetLevel(w);
    s.hasDocument = d != 0;
    s.imagesMissing = d && d->imagesIncomplete;
    s.sourceView = d && (d->docFlags & DOC_FLAG_SOURCE);
    s.searchText = w->searchText[0] != 0;
    s.canGoBack = w->history && LIST_Count(w->history) > w->historyIndex + 1;
    s.busyEntries = w->busyStack != 0;
    return s;
}

int BBAR_IsEnabled(int command, const ButtonState *s)
{
    switch (command) {
    case CMD_SAVE_AS:
    case CMD_PRINT:
    case CMD_FIND:
        return s->hasDocument && s->level <= BUSY_WORKING;
    case CMD_FIND_AGAIN:
        return s->hasDocument && s->level <= BUSY_WORKING && s->searchText;
    case CMD_BACK:
        return s->canGoBack && s->level < BUSY_MODAL;
    case CMD_HOME:
    case CMD_ADD_TO_HOTLIST:
        return s->hasDocument && s->level <= BUSY_BACKGROUND;
    case CMD_LOAD_IMAGES:
        return s->hasDocument && s->imagesMissing && s->level <= BUSY_WORKING;
    case CMD_RELOAD:
        return s->hasDocument && !s->sourceView && s->level <= BUSY_BACKGROUND;
    case CMD_STOP:
        return s->busyEntries;
    }
    return 1;
}

void BBAR_UpdateButtons(WindowRecord *w)
{
    if (!w || !w->buttons)
        return;
    ButtonState s = BBAR_StateOf(w);
    for (int i = 0; i < gPrefs.buttonCount; i++)
        if (w->buttons[i])
            PUSHBTN_SetEnabled(w->buttons[i], BBAR_IsEnabled(gPrefs.buttons[i].command, &s));
}

static int BarTop(HWND toolbar)
{
    RECT r;
    GetClientRect(toolbar, &r);
    return (r.bottom - gApp.toolbarMetrics[1] - gApp.toolbarMetrics[0]) / 3 - 1;
}

static LRESULT CALLBACK BBAR_WndProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam);
static const WNDPROC kBarProc = BBAR_WndProc;

static LRESULT OnCreate(HWND bar)
{
    WindowRecord *w = GWC_GetWindowRecord(GetParent(bar));
    if (!w || !w->buttons)
        return -1;
    int size = gPrefs.buttonSize;
    for (int i = 0; i < gPrefs.buttonCount; i++) {
        const ButtonBarEntry *e = &gPrefs.buttons[i];
        HWND button = PUSHBTN_Create(w, bar, e->x, e->command, e->upBitmap, e->downBitmap,
                                     e->disabledBitmap, size, size);
        if (!button)
            return -1;
        w->buttons[i] = button;
        if (e->command == CMD_STOP)
            BUSY_SetStopButton(w, button);
    }
    return 0;
}

static LRESULT CALLBACK BBAR_WndProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord *w = GWC_GetWindowRecord(GetParent(bar));
    switch (message) {
    case WM_CREATE:
        return OnCreate(bar);
    case WM_DESTROY:
        if (w && (w->buttonBarWindow == bar || !w->buttonBarWindow)) {
            /* the stop button goes with the bar */
            if (w->stopButton && GetParent(w->stopButton) == bar)
                BUSY_SetStopButton(w, 0);
            free(w->buttons);
            w->buttons = 0;
            w->buttonBarWindow = 0;
        }
        return 0;
    case WM_CTLCOLORBTN:
        SetBkColor((HDC)wParam, GetSysColor(COLOR_BTNFACE));
        return (LRESULT)gFaceBrush;
    case PM_RELAYOUT: {
        RECT r;
        GetClientRect(GetParent(bar), &r);
        MoveWindow(bar, r.left, BarTop(GetParent(bar)), r.right - r.left, gApp.toolbarMetrics[1],
                   TRUE);
        return 0;
    }
    case PM_GADGET_INIT:
        BBAR_UpdateButtons(w);
        ShowWindow(bar, SW_SHOW);
        return 0;
    case PM_GADGET_REFRESH:
        BBAR_UpdateButtons(w);
        return 0;
    case PM_MENU_INIT:
        return 0;
    }
    return DefWindowProcA(bar, message, wParam, lParam);
}

int BBAR_Create(HWND toolbar)
{
    WindowRecord *w = GWC_GetWindowRecord(toolbar);
    char name[64];
    GWC_ClassName(name, "GWC");
    if (!w)
        return 0;
    int count = gPrefs.buttonCount > 0 ? gPrefs.buttonCount : 0;
    w->buttons = (HWND *)calloc(count ? count : 1, sizeof(HWND));
    if (!w->buttons) {
        GWC_ReportError(w, IDS_CANNOT_CREATE_WINDOW, name, 0);
        return 0;
    }
    RECT r;
    GetClientRect(toolbar, &r);
    HWND bar = CreateWindowA(name, "", WS_CHILD | WS_VISIBLE, r.left, BarTop(toolbar),
                             r.right - r.left, gApp.toolbarMetrics[1], toolbar,
                             (HMENU)(INT_PTR)BBAR_CHILD_ID, gApp.instance, (LPVOID)&kBarProc);
    if (!bar) {
        free(w->buttons);
        w->buttons = 0;
        BUSY_SetStopButton(w, 0);
        GWC_ReportError(w, IDS_CANNOT_CREATE_WINDOW, name, 0);
        return 0;
    }
    w->buttonBarWindow = bar;
    return 1;
}
