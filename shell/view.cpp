/* The document view window.  It is created with its frame, keeps the window
 * record in window word 0, hands the keyboard focus to the frame and paints
 * its background; drawing documents, scrolling and the mouse join it with
 * the document painter. */
#include "shell/view.h"

#include <stdio.h>
#include <string.h>

#include "core/app.h"
#include "core/window.h"
#include "lumeret_shell_ids.h"
#include "shell/gwc.h"
#include "shell/toolbar.h"

static LPCSTR ClassName(void)
{
    static char name[64];
    return GWC_ClassName(name, "HTML");
}

int GDOC_RegisterClass(void)
{
    HICON icon = LoadIconA(gApp.instance, MAKEINTRESOURCEA(IDI_VIEW));
    return GWC_RegisterProgramClass(ClassName(), CS_OWNDC | CS_DBLCLKS, GDOC_WndProc,
                                    sizeof(LONG_PTR), icon, (HBRUSH)(COLOR_WINDOW + 1), 0, 0);
}

int GDOC_Create(WindowRecord *w)
{
    RECT r = FRAME_GetViewRect(w->frameWindow);
    HWND view = CreateWindowA(ClassName(), "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                              r.left, r.top, r.right - r.left, r.bottom - r.top, w->frameWindow,
                              (HMENU)(INT_PTR)VIEW_CHILD_ID, gApp.instance, w);
    if (!view) {
        GWC_ReportError(w, IDS_CANNOT_CREATE_WINDOW, ClassName(), 0);
        return 0;
    }
    w->viewWindow = view;
    return 1;
}

LRESULT CALLBACK GDOC_WndProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        SetWindowLongPtrA(view, 0, (LONG_PTR)((CREATESTRUCTA *)lParam)->lpCreateParams);
        return 0;
    case WM_SETFOCUS: {
        /* the view never keeps the focus: accelerators work for the frame */
        HWND frame = GetParent(view);
        if (frame)
            SetFocus(frame);
        return 0;
    }
    }
    return DefWindowProcA(view, message, wParam, lParam);
}

void GDOC_GetScrollArea(WindowRecord *w, RECT *area)
{
    SetRectEmpty(area);
    if (!w || !w->viewWindow)
        return;
    RECT r;
    GetWindowRect(w->viewWindow, &r);
    area->right = (r.right - r.left) - GetSystemMetrics(SM_CXVSCROLL);
    area->bottom = r.bottom - r.top;
}

void GDOC_UpdateScrollBars(WindowRecord *w)
{
    (void)w;   /* no document extent to scroll over until documents are laid out */
}

void GDOC_RefreshToolbarState(WindowRecord *w)
{
    TBAR_BroadcastRefresh(w);
    GWC_RefreshCursor(w);
}

void GDOC_InvalidateAll(WindowRecord *w)
{
    if (w && w->viewWindow)
        InvalidateRect(w->viewWindow, 0, TRUE);
    GDOC_RefreshToolbarState(w);
}

int GDOC_ScrollToElement(WindowRecord *w, int element)
{
    (void)w;
    (void)element;
    return 0;   /* no scroll range until documents are laid out */
}
