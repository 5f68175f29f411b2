/* The toolbar: a strip at the top of the frame, as tall as the URL bar plus
 * two border units.  Its gadgets (URL field, buttons, busy animation) are
 * created inside it when they exist; until then it is an empty strip. */
#include "shell/toolbar.h"

#include <stdio.h>
#include <string.h>

#include "core/app.h"
#include "core/window.h"
#include "lumeret_shell_ids.h"
#include "shell/gwc.h"
#include "shell/messages.h"

static LPCSTR ClassName(void)
{
    static char name[64];
    return GWC_ClassName(name, "TBar");
}

static LRESULT CALLBACK TBAR_WndProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        SetWindowLongPtrA(bar, 0, (LONG_PTR)((CREATESTRUCTA *)lParam)->lpCreateParams);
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
    w->toolbarHeight = gApp.toolbarMetrics[0] + 2 * gApp.borderHeight;
    RECT r;
    GetClientRect(frame, &r);
    HWND bar = CreateWindowA(ClassName(), "", WS_CHILD, 0, 0, r.right, w->toolbarHeight, frame,
                             (HMENU)(INT_PTR)TOOLBAR_CHILD_ID, gApp.instance, w);
    if (!bar) {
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
    MoveWindow(w->toolbarWindow, 0, 0, r.right, w->toolbarHeight, TRUE);
    if (w->urlBarWindow)
        SendMessageA(w->urlBarWindow, PM_RELAYOUT, 0, (LPARAM)w);
    if (w->buttonBarWindow)
        SendMessageA(w->buttonBarWindow, PM_RELAYOUT, 0, (LPARAM)w);
}

void TBAR_BroadcastRefresh(WindowRecord *w)
{
    if (!w)
        return;
    if (w->urlBarWindow)
        SendMessageA(w->urlBarWindow, PM_GADGET_REFRESH, 0, (LPARAM)w);
    if (w->buttonBarWindow)
        SendMessageA(w->buttonBarWindow, PM_GADGET_REFRESH, 0, (LPARAM)w);
}

int TBAR_SetBusyAnimation(WindowRecord *w, int on)
{
    if (!w || !w->urlBarWindow)
        return 0;
    return (int)SendMessageA(w->urlBarWindow, on ? PM_BUSY_ANIM_START : PM_BUSY_ANIM_STOP, 0,
                             (LPARAM)w);
}
