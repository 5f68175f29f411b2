/* The document view window: its class, the routing of its messages, the
 * background and the painting of the current document.  Scrolling, the
 * selection, the mouse and the commands live in the view*.cpp files beside
 * this one. */
#include "shell/view.h"

#include <stdio.h>
#include <string.h>

#include "core/app.h"
#include "core/prefs.h"
#include "core/window.h"
#include "document/document.h"
#include "document/element.h"
#include "document/painter.h"
#include "document/textpool.h"
#include "document/winlayout.h"
#include "lumeret_shell_ids.h"
#include "media/imagecache.h"
#include "media/imgdisplay.h"
#include "shell/gwc.h"
#include "shell/messages.h"
#include "shell/toolbar.h"
#include "shell/urlbar.h"

// Registers the window class of the document view, creates the view and sends its messages to
// their handlers. CreateWindowA hands the WindowRecord to WM_CREATE, which stores it in window
// word 0; later cases that need it get it back through GDOC_GetRecord and do without it when that
// answers 0. The background is split between two messages: the erase fills a plain colour, while a
// picture is left to the paint, which tiles it before drawing the elements. GDOC_RegisterClass has
// to succeed before GDOC_Create can make a window.
ViewPressState gViewPress;
HCURSOR gLinkCursor;
HCURSOR gArrowCursor;

static LPCSTR ClassName(void)
{
    // Static, because the name is used after this function has returned.
    static char name[64];
    return GWC_ClassName(name, "HTML");
}

int GDOC_RegisterClass(void)
{
    HICON icon = LoadIconA(gApp.instance, MAKEINTRESOURCEA(IDI_VIEW));
    // The LONG_PTR of extra window bytes is the slot in which WM_CREATE stores the record. The
    // class brush shows only when GDOC_EraseBackground answers -1 and the default processing
    // erases.
    if (!GWC_RegisterProgramClass(ClassName(), CS_OWNDC | CS_DBLCLKS, GDOC_WndProc,
                                  sizeof(LONG_PTR), icon, (HBRUSH)(COLOR_WINDOW + 1), 0, 0))
        return 0;
    gLinkCursor = LoadCursorA(gApp.instance, MAKEINTRESOURCEA(IDC_OVER_LINK));
    gArrowCursor = LoadCursorA(0, IDC_ARROW);
    return 1;
}

WindowRecord *GDOC_GetRecord(HWND view)
{
    WindowRecord *w = GWC_GetWindowRecord(view);
    return w && WIN_IsListed(w) ? w : 0;
}

int GDOC_Create(WindowRecord *w)
{
    RECT r = FRAME_GetViewRect(w->frameWindow);
    // The last argument reaches WM_CREATE before CreateWindowA returns, so messages sent during
    // creation already find the record and its viewWindow.
    HWND view = CreateWindowA(ClassName(), "",
                              WS_CHILD | WS_VISIBLE | WS_MAXIMIZE | WS_VSCROLL | WS_HSCROLL,
                              r.left, r.top, r.right - r.left, r.bottom - r.top, w->frameWindow,
                              (HMENU)(INT_PTR)VIEW_CHILD_ID, gApp.instance, w);
    if (!view) {
        GWC_ReportError(w, IDS_CANNOT_CREATE_WINDOW, ClassName(), 0);
        return 0;
    }
    w->viewWindow = view;
    return 1;
}

/* Whether the page's own colours and background picture are shown. */
static int DocumentAttributesHonoured(void)
{
    return !gPrefs.Ignore_Document_Attributes;
}

static int HasBackgroundPicture(Document *d)
{
    return d && d->background && d->background->header && d->background->bits;
}

// Picks the first that applies: the page's picture, the page's colour, the user's colour, the
// system colour. Answers 1 when filled, 0 when the paint must do it, and -1 for the default
// processing.
int GDOC_EraseBackground(WindowRecord *w, HDC dc)
{
    Document *d = w ? w->currentDoc : 0;
    // Answering 0 to WM_ERASEBKGND makes BeginPaint leave ps.fErase set, which is the sign OnPaint
    // waits for before it tiles.
    if (DocumentAttributesHonoured() && HasBackgroundPicture(d))
        return 0;   /* the paint tiles the picture over the whole area */
    COLORREF colour;
    if (DocumentAttributesHonoured() && d && (d->docFlags & DOC_FLAG_BGCOLOR))
        colour = d->backgroundColor;
    else if (!gPrefs.Use_System_Colors)
        colour = gPrefs.Background_Color;
    else
        return -1;
    RECT client;
    GetClientRect(w->viewWindow, &client);
    HBRUSH brush = CreateSolidBrush(colour);
    if (!brush)
        return -1;
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    return 1;
}

void GDOC_DrawContent(HWND view, HDC dc)
{
    WindowRecord *w = GDOC_GetRecord(view);
    if (!w || !w->currentDoc)
        return;
    if (w->needsReformat) {
        // Cleared before the layout runs, so that a paint arriving meanwhile does not start a
        // second one.
        w->needsReformat = 0;
        LAY_ReformatWindow(w);
        // The layout may have taken the document away, so the pointer is read again.
        if (!w->currentDoc)
            return;
    }
    RECT area;
    GDOC_GetScrollArea(w, &area);
    // DRAW_ElementList has no parameter for the device context; it is handed over in the record.
    w->paintDC = dc;
    DRAW_ElementList(w, &area, 0, DRAW_NONE, DRAW_NONE, 0, 0);
}

static void OnPaint(HWND view)
{
    PAINTSTRUCT ps;
    // Called even without a record: BeginPaint validates the update region, and without that
    // Windows would keep sending WM_PAINT.
    HDC dc = BeginPaint(view, &ps);
    WindowRecord *w = GDOC_GetRecord(view);
    Document *d = w ? w->currentDoc : 0;
    if (ps.fErase && DocumentAttributesHonoured() && HasBackgroundPicture(d)) {
        RECT r;
        GetClientRect(view, &r);
        // Moves the client rectangle to document coordinates: with scrollY 300 and a client area
        // 400 high, it runs from 300 to 700.
        OffsetRect(&r, w->scrollX, w->scrollY);
        DIB_TileBackground(w, dc, r.left, r.top, r.right, r.bottom, w->scrollX, w->scrollY);
    }
    GDOC_DrawContent(view, dc);
    EndPaint(view, &ps);
}

// A case that returns has dealt with the message; one that breaks out of the switch leaves it to
// DefWindowProcA.
LRESULT CALLBACK GDOC_WndProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        WindowRecord *w = (WindowRecord *)((CREATESTRUCTA *)lParam)->lpCreateParams;
        SetWindowLongPtrA(view, 0, (LONG_PTR)w);
        if (w)
            w->viewWindow = view;
        return 0;
    }
    case WM_SETFOCUS: {
        /* the view never keeps the focus: accelerators work for the frame */
        WindowRecord *w = GDOC_GetRecord(view);
        HWND frame = w && w->frameWindow ? w->frameWindow : GetParent(view);
        if (frame)
            SetFocus(frame);
        return 0;
    }
    case WM_PAINT:
        OnPaint(view);
        return 0;
    case WM_ERASEBKGND: {
        WindowRecord *w = GDOC_GetRecord(view);
        int r = w ? GDOC_EraseBackground(w, (HDC)wParam) : -1;
        if (r != -1)
            return r;
        break;
    }
    case WM_CANCELMODE:
        GDOC_OnCancelMode(view);
        return 0;
    case WM_COMMAND:
        GDOC_OnCommand(view, LOWORD(wParam), (HWND)lParam, HIWORD(wParam));
        return 0;
    case WM_TIMER:
        GDOC_OnTimer(view, wParam);
        return 0;
    case WM_VSCROLL:
        GDOC_OnVScroll(view, LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_HSCROLL:
        GDOC_OnHScroll(view, LOWORD(wParam), HIWORD(wParam));
        return 0;
    // The scroll code comes in wParam itself and there is no thumb position, hence the 0.
    case PM_KEY_VSCROLL:
        GDOC_OnVScroll(view, (int)wParam, 0);
        return 0;
    case PM_KEY_HSCROLL:
        GDOC_OnHScroll(view, (int)wParam, 0);
        return 0;
    case WM_INITMENU:
        GDOC_OnInitMenuPopup(view);
        return 0;
    case WM_CTLCOLORBTN:
        return (LRESULT)GetStockObject(WHITE_BRUSH);
    case WM_MOUSEMOVE:
        // The casts to short keep the sign. With the mouse captured the pointer can be left of or
        // above the view, and 0xFFF6 must arrive as -10, not 65526.
        GDOC_OnMouseMove(view, (short)LOWORD(lParam), (short)HIWORD(lParam), wParam);
        return 0;
    case WM_LBUTTONDOWN:
        GDOC_OnLButtonDown(view, (short)LOWORD(lParam), (short)HIWORD(lParam));
        return 0;
    case WM_LBUTTONUP:
        GDOC_OnLButtonUp(view, (short)LOWORD(lParam), (short)HIWORD(lParam));
        return 0;
    case WM_RBUTTONUP:
        GDOC_OnContextMenu(view, (short)LOWORD(lParam), (short)HIWORD(lParam));
        return 0;
    case PM_SYSCOLOR_CHANGE: {
        WindowRecord *w = GDOC_GetRecord(view);
        if (w)
            URLBAR_ReloadAnimation(w);
        return 0;
    }
    }
    return DefWindowProcA(view, message, wParam, lParam);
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

void GDOC_InvalidateRect(WindowRecord *w, const RECT *rect)
{
    // A null rect means the whole client area. TRUE asks for an erase, without which OnPaint would
    // not tile the background picture.
    if (w && w->viewWindow)
        InvalidateRect(w->viewWindow, rect, TRUE);
}

int GDOC_FirstElement(Document *d)
{
    return d && d->elementCount > 0 ? 0 : -1;
}

int GDOC_NextElement(Document *d, int i)
{
    // The index i is not checked, so it must be that of a real element.
    int n = d->elements[i].next;
    return n >= 0 && n < d->elementCount ? n : -1;
}

void GDOC_CopyURL(char *to, const char *from)
{
    // A null source gives an empty string. The two buffers must not overlap.
    snprintf(to, VIEW_URL_MAX + 1, "%s", from ? from : "");
}

void GDOC_CopyPoolText(Document *d, int offset, int length, char *to)
{
    to[0] = 0;
    // A range that runs past the pool is refused whole, not shortened: with 100 characters used,
    // offset 90 and length 20 give an empty string.
    if (offset < 0 || length <= 0 || offset + length > d->text.used)
        return;
    TXT_CopyRunTo(to, &d->text, offset, length > VIEW_URL_MAX ? (int)VIEW_URL_MAX : length);
}

void GDOC_NewWindowTarget(char *out, const char *page, const char *href)
{
    if (href[0] != '#') {
        GDOC_CopyURL(out, href);
        return;
    }
    char base[VIEW_URL_MAX + 1];
    // For example, page "a.htm#top" with href "#end" becomes "a.htm", then "a.htm#end". The work
    // is done on a copy, so page stays unchanged.
    GDOC_CopyURL(base, page);
    char *hash = strchr(base, '#');
    if (hash)
        *hash = 0;
    snprintf(out, VIEW_URL_MAX + 1, "%s%s", base, href);
}
