/* Scrolling the document view.  The horizontal bar counts in pixels; the
 * vertical bar counts in the document's scroll unit, chosen so that no
 * range needs more than 32767 steps.  Scrolling moves the pixels already on
 * the screen and repaints only the strip it uncovers. */
#include "shell/view.h"

#include <string.h>

#include "core/app.h"
#include "core/window.h"
#include "document/document.h"
#include "document/element.h"
#include "document/stylesheet.h"

enum { MAX_SCROLL_STEPS = 32767 };

/* Systems before Windows 4 know no scroll-bar page size. */
static int HasScrollInfo(void)
{
    return gApp.windowsMajor >= 4;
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

/* Under some window systems every change of a bar's range redraws or
 * even re-frames the view, which costs more than a whole layout step; a
 * bar that already shows the values is left alone.  Answers 1 when the
 * bar was changed. */
static int SetRange(HWND window, int bar, int minimum, int maximum, int page, BOOL redraw)
{
    if (HasScrollInfo()) {
        SCROLLINFO si;
        memset(&si, 0, sizeof si);
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE;
        UINT wanted = page > 0 ? (UINT)page : 0;
        if (GetScrollInfo(window, bar, &si) && si.nMin == minimum && si.nMax == maximum &&
            si.nPage == wanted)
            return 0;
        si.fMask = SIF_RANGE | SIF_PAGE;
        si.nMin = minimum;
        si.nMax = maximum;
        si.nPage = wanted;
        SetScrollInfo(window, bar, &si, redraw);
    } else {
        int low = 0, high = 0;
        GetScrollRange(window, bar, &low, &high);
        if (low == minimum && high == maximum)
            return 0;
        SetScrollRange(window, bar, minimum, maximum, redraw);
    }
    return 1;
}

void GDOC_SetScrollRange(HWND window, int bar, int minimum, int maximum, int page, BOOL redraw)
{
    SetRange(window, bar, minimum, maximum, page, redraw);
}

static int BarShown(HWND window, int bar)
{
    LONG style = GetWindowLongA(window, GWL_STYLE);
    return (style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
}

/* The thumb's place.  A bar whose range just changed is redrawn by this
 * call even when the place stays; one that came or went with the change
 * is not: its frame change brings the paint of the window's edges, and
 * drawing a bar costs milliseconds under some window systems. */
static void SetPosition(HWND window, int bar, int position, int rangeChanged, int wasShown)
{
    if (!rangeChanged && GetScrollPos(window, bar) == position)
        return;
    BOOL redraw = !rangeChanged || (wasShown && BarShown(window, bar));
    SetScrollPos(window, bar, position, redraw);
}

static int BottomSpace(Document *d)
{
    return d->styleSheet ? d->styleSheet->metric[STY_TOP_MARGIN] : 0;
}

static int Unit(Document *d)
{
    return d->scrollUnit > 0 ? d->scrollUnit : 1;
}

void GDOC_UpdateScrollBars(WindowRecord *w)
{
    if (!w || !w->viewWindow)
        return;
    GDOC_SetScrollBars(w);
    if (w->currentDoc)
        GDOC_PlaceFormControls(w);
}

int GDOC_SetScrollBars(WindowRecord *w)
{
    if (!w || !w->viewWindow)
        return 0;
    Document *d = w->currentDoc;
    if (!d) {
        GDOC_SetScrollRange(w->viewWindow, SB_VERT, 0, 0, 0, FALSE);
        GDOC_SetScrollRange(w->viewWindow, SB_HORZ, 0, 0, 0, FALSE);
        return 0;
    }
    const int oldX = w->scrollX, oldY = w->scrollY;
    int height = d->layoutRect.bottom - d->layoutRect.top;
    int width = d->layoutRect.right - d->layoutRect.left;
    int extra = BottomSpace(d);

    int maxY = d->extentHeight - height + extra;
    d->maxScrollY = maxY > 0 ? maxY : 0;
    int range;
    if (HasScrollInfo())
        range = d->extentHeight > 0 ? d->extentHeight + extra : 0;
    else
        range = d->maxScrollY;
    int unit = (range + MAX_SCROLL_STEPS - 1) / MAX_SCROLL_STEPS;
    if (unit < 1)
        unit = 1;
    d->scrollUnit = unit;
    int shown = BarShown(w->viewWindow, SB_VERT);
    int changed = SetRange(w->viewWindow, SB_VERT, 0, range / unit, height / unit, FALSE);
    if (w->scrollY > d->maxScrollY)
        w->scrollY = d->maxScrollY;
    SetPosition(w->viewWindow, SB_VERT, w->scrollY / unit, changed, shown);

    int maxX = d->extentWidth - width;
    d->maxScrollX = maxX > 0 ? maxX : 0;
    int hrange = HasScrollInfo() ? d->extentWidth : d->maxScrollX;
    shown = BarShown(w->viewWindow, SB_HORZ);
    changed = SetRange(w->viewWindow, SB_HORZ, 0, hrange, width, FALSE);
    if (w->scrollX > d->maxScrollX)
        w->scrollX = d->maxScrollX;
    SetPosition(w->viewWindow, SB_HORZ, w->scrollX, changed, shown);
    return w->scrollX != oldX || w->scrollY != oldY;
}

/* A scroll bar click closes an open drop-down list of a form field first. */
static void CloseDropDown(void)
{
    HWND focus = GetFocus();
    char name[16];
    if (focus && GetClassNameA(focus, name, sizeof name) && lstrcmpiA(name, "COMBOBOX") == 0)
        SendMessageA(focus, CB_SHOWDROPDOWN, FALSE, 0);
}

static int Clamp(int value, int maximum)
{
    if (value > maximum)
        value = maximum;
    return value < 0 ? 0 : value;
}

/* The offset a scroll code asks for on one axis; 0 in *known for codes
 * that move nothing. */
static int NewOffset(int code, int thumb, int now, int size, int maximum, int unit, int *known)
{
    *known = 1;
    int line = size >> 3;
    int page = size - line;
    switch (code) {
    case SB_LINEUP:
        return now - line;
    case SB_LINEDOWN:
        return now + line;
    case SB_PAGEUP:
        return now - page;
    case SB_PAGEDOWN:
        return now + page;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        return thumb * unit;
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return maximum;
    }
    *known = 0;
    return now;
}

static void ScrollAxis(HWND view, int vertical, int code, int thumb)
{
    WindowRecord *w = GDOC_GetRecord(view);
    Document *d = w ? w->currentDoc : 0;
    if (!d)
        return;
    CloseDropDown();
    RECT client;
    GetClientRect(view, &client);
    int size = vertical ? client.bottom - client.top + 1 : client.right - client.left + 1;
    int maximum = vertical ? d->maxScrollY : d->maxScrollX;
    int now = vertical ? w->scrollY : w->scrollX;
    int known;
    int wanted = NewOffset(code, thumb, now, size, maximum, vertical ? Unit(d) : 1, &known);
    if (!known)
        return;
    int next = Clamp(wanted, maximum);
    if (next == now)
        return;
    if (vertical) {
        w->scrollY = next;
        SetScrollPos(view, SB_VERT, next / Unit(d), TRUE);
        ScrollWindow(view, 0, now - next, 0, &client);
    } else {
        w->scrollX = next;
        SetScrollPos(view, SB_HORZ, next, TRUE);
        ScrollWindow(view, now - next, 0, 0, &client);
    }
    UpdateWindow(view);
}

void GDOC_OnVScroll(HWND view, int code, int thumb)
{
    ScrollAxis(view, 1, code, thumb);
}

void GDOC_OnHScroll(HWND view, int code, int thumb)
{
    ScrollAxis(view, 0, code, thumb);
}

void GDOC_ScrollTo(HWND view, int x, int y)
{
    WindowRecord *w = GDOC_GetRecord(view);
    Document *d = w ? w->currentDoc : 0;
    if (!d || (x == w->scrollX && y == w->scrollY))
        return;
    x = Clamp(x, d->maxScrollX);
    y = Clamp(y, d->maxScrollY);
    int oldX = w->scrollX, oldY = w->scrollY;
    ScrollWindow(view, oldX - x, oldY - y, 0, 0);
    if (x != oldX)
        SetScrollPos(view, SB_HORZ, x, TRUE);
    if (y != oldY)
        SetScrollPos(view, SB_VERT, y / Unit(d), TRUE);
    w->scrollX = x;
    w->scrollY = y;
    UpdateWindow(view);
}

int GDOC_ScrollToElement(WindowRecord *w, int element)
{
    Document *d = w ? w->currentDoc : 0;
    if (!d || !w->viewWindow)
        return 0;
    if (d->maxScrollY == 0 || element < 0 || element >= d->elementCount) {
        GDOC_InvalidateAll(w);
        return 0;
    }
    int target = element != 0 ? d->elements[element].rect.top : 0;
    int reached = 1;
    if (target > d->maxScrollY) {
        target = d->maxScrollY;
        reached = 0;
    }
    if (target < 0)
        target = 0;
    if (target == w->scrollY && w->scrollX == 0) {
        GDOC_InvalidateAll(w);
        return reached;
    }
    w->scrollY = target;
    w->scrollX = 0;
    SetScrollPos(w->viewWindow, SB_VERT, target / Unit(d), TRUE);
    SetScrollPos(w->viewWindow, SB_HORZ, 0, TRUE);
    GDOC_PlaceFormControls(w);
    GDOC_InvalidateAll(w);
    return reached;
}
