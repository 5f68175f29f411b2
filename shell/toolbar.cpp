/* The toolbar (see toolbar.h).  It lays its gadgets out, passes refresh and
 * focus requests on to them and draws the lines between them; everything
 * they show is their own.  Its height is the URL bar's plus two border
 * units, and the button bar's plus one more while Show Toolbar is on. */
#include "shell/toolbar.h"

#include <stdio.h>
#include <string.h>

#include "core/app.h"
#include "core/busy.h"
#include "core/prefs.h"
#include "core/window.h"
#include "lumeret_shell_ids.h"
#include "shell/buttonbar.h"
#include "shell/gwc.h"
#include "shell/messages.h"
#include "shell/urlbar.h"

static LPCSTR ClassName(void)
{
    static char name[64];
    return GWC_ClassName(name, "TBar");
}

static int Border(void)
{
    // A borderHeight of zero counts as one, so the lines that Paint draws keep a thickness.
    return gApp.borderHeight ? gApp.borderHeight : 1;
}

int TBAR_Height(int showButtons)
{
    // With a border of 1 and metrics of 36 and 40, the height is 36 + 2 = 38 without the button
    // bar and 38 + 40 + 1 = 79 with it.
    int height = gApp.toolbarMetrics[0] + 2 * Border();
    if (showButtons)
        height += gApp.toolbarMetrics[1] + Border();
    return height;
}

// Each message is handled before the call returns, URL bar first, with the window record in
// lParam. A gadget without a window is skipped, so this also works while the button bar is hidden.
static void SendToGadgets(WindowRecord *w, UINT message, WPARAM wParam)
{
    if (w->urlBarWindow)
        SendMessageA(w->urlBarWindow, message, wParam, (LPARAM)w);
    if (w->buttonBarWindow)
        SendMessageA(w->buttonBarWindow, message, wParam, (LPARAM)w);
}

static void Paint(HWND bar)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(bar, &ps);
    RECT r;
    GetClientRect(bar, &r);
    int b = Border();
    HBRUSH ink = GetSysColorBrush(COLOR_WINDOWTEXT);
    RECT bottom = {r.left, r.bottom - b, r.right, r.bottom};
    FillRect(dc, &bottom, ink);
    if (gPrefs.Show_Toolbar) {
        // With a button bar height of 40 and a border of 1 the line fills row 40; BarTop in the
        // URL bar leaves that row free.
        int y = gApp.toolbarMetrics[1];
        RECT between = {r.left, y, r.right, y + b};
        FillRect(dc, &between, ink);
    }
    EndPaint(bar, &ps);
}

// Runs inside the CreateWindowA call of TBAR_Create, so the record gets the handle here, before
// that call returns. An answer of -1 makes CreateWindowA destroy the bar and return null.
static LRESULT OnCreate(HWND bar, WindowRecord *w)
{
    SetWindowLongPtrA(bar, 0, (LONG_PTR)w);
    if (!w)
        return -1;
    w->toolbarWindow = bar;
    if (!URLBAR_Create(bar))
        return -1;
    if (gPrefs.Show_Toolbar && !BBAR_Create(bar))
        return -1;
    // The URL bar is made hidden; on this message it fills in its address and shows itself.
    SendToGadgets(w, PM_GADGET_INIT, 0);
    return 0;
}

static LRESULT CALLBACK TBAR_WndProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null for the messages that arrive before OnCreate has stored the record, hence the tests of
    // w below.
    WindowRecord *w = (WindowRecord *)GetWindowLongPtrA(bar, 0);
    switch (message) {
    case WM_CREATE:
        return OnCreate(bar, (WindowRecord *)((CREATESTRUCTA *)lParam)->lpCreateParams);
    case WM_PAINT:
        Paint(bar);
        return 0;
    case PM_KEY_ENTER:
        if (w && w->urlBarWindow)
            return SendMessageA(w->urlBarWindow, PM_KEY_ENTER, wParam, (LPARAM)w);
        return 0;
    case PM_CHILD_FOCUS:
        return 0;
    case PM_FOCUS_TOOLBAR:
        // focusList points at the combo handle inside the URL bar's own data and is cleared when
        // that bar is destroyed.
        if (w && w->focusList && w->focusList[0])
            SetFocus(w->focusList[0]);
        return 0;
    }
    return DefWindowProcA(bar, message, wParam, lParam);
}

int TBAR_RegisterClass(void)
{
    return GWC_RegisterProgramClass(ClassName(), 0, TBAR_WndProc, sizeof(LONG_PTR), 0,
                                    (HBRUSH)(COLOR_BTNFACE + 1), 0, 1);
}

int TBAR_Create(HWND frame)
{
    WindowRecord *w = GWC_GetWindowRecord(frame);
    if (!w)
        return 0;
    w->toolbarHeight = TBAR_Height(gPrefs.Show_Toolbar);
    RECT r;
    GetClientRect(frame, &r);
    HWND bar = CreateWindowA(ClassName(), "", WS_CHILD, 0, 0, r.right, w->toolbarHeight, frame,
                             (HMENU)(INT_PTR)TOOLBAR_CHILD_ID, gApp.instance, w);
    if (!bar) {
        // OnCreate may have stored the handle of a bar that failed afterwards and is gone.
        w->toolbarWindow = 0;
        GWC_ReportError(w, IDS_CANNOT_CREATE_WINDOW, ClassName(), 0);
        return 0;
    }
    w->toolbarWindow = bar;
    ShowWindow(bar, SW_SHOW);
    return 1;
}

void TBAR_Layout(HWND frame)
{
    WindowRecord *w = GWC_GetWindowRecord(frame);
    if (!w || !w->toolbarWindow)
        return;
    RECT r;
    GetClientRect(frame, &r);
    // The toolbar moves first because the URL bar reads the toolbar's new client size when
    // PM_RELAYOUT arrives. The height is the stored one, so a caller changing it must set
    // toolbarHeight beforehand.
    MoveWindow(w->toolbarWindow, 0, 0, r.right, w->toolbarHeight, TRUE);
    SendToGadgets(w, PM_RELAYOUT, 0);
}

void TBAR_BroadcastRefresh(WindowRecord *w)
{
    if (w)
        SendToGadgets(w, PM_GADGET_REFRESH, 0);
}

void TBAR_BroadcastMenuInit(HWND view, HMENU menu)
{
    WindowRecord *w = GWC_GetWindowRecord(view);
    if (WIN_IsListed(w))
        SendToGadgets(w, PM_MENU_INIT, (WPARAM)menu);
}

int TBAR_SetBusyAnimation(WindowRecord *w, int on)
{
    if (!w || !w->urlBarWindow)
        return 0;
    return (int)SendMessageA(w->urlBarWindow, on ? PM_BUSY_ANIM_START : PM_BUSY_ANIM_STOP, 0,
                             (LPARAM)w);
}

void TBAR_RebuildAll(void)
{
    for (WindowRecord *w = gWindowList; w; w = w->next) {
        if (!w->frameWindow || !w->toolbarWindow)
            continue;
        // Show_Toolbar must already hold its new value: the height, the URL bar's position and the
        // fate of the button bar all follow from it.
        w->toolbarHeight = TBAR_Height(gPrefs.Show_Toolbar);
        TBAR_Layout(w->frameWindow);
        if (!gPrefs.Show_Toolbar && w->buttonBarWindow) {
            DestroyWindow(w->buttonBarWindow);
            // SendToGadgets goes by this handle, so it must not outlive the window.
            w->buttonBarWindow = 0;
            BUSY_SetStopButton(w, 0);
        } else if (gPrefs.Show_Toolbar && !w->buttonBarWindow &&
                   BBAR_Create(w->toolbarWindow)) {
            SendMessageA(w->buttonBarWindow, PM_GADGET_REFRESH, 0, (LPARAM)w);
        }
        InvalidateRect(w->toolbarWindow, 0, TRUE);
        FRAME_ResizeView(w->frameWindow);
    }
}
