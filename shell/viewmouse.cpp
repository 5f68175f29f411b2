/* The pointer in the document view: the press and release of the left
 * button (the click road that follows links, server-side and client-side
 * image maps and submits image inputs), the link shown in the status bar
 * while the pointer hovers, and the pop-up menu of the right button. */
#include "shell/view.h"

#include <stdio.h>
#include <string.h>

#include "core/app.h"
#include "core/busy.h"
#include "core/error.h"
#include "core/res.h"
#include "core/window.h"
#include "document/clientmap.h"
#include "document/document.h"
#include "document/element.h"
#include "document/formsubmit.h"
#include "document/textpool.h"
#include "lumeret_shell_ids.h"
#include "media/imagecache.h"
#include "net/loadurl.h"
#include "shell/frame.h"
#include "shell/statusbar.h"
#include "shell/urlbar.h"

/* Picture states the click road and the menu look at. */
enum {
    // A picture with only 0x200 set still answers map clicks, while the menu counts it as not
    // loaded.
    IMAGE_UNUSABLE_BITS = 0x007,   /* broken or not loaded */
    IMAGE_INCOMPLETE_BITS = 0x205  /* broken, not loaded or only partly loaded */
};

// The point must be in document coordinates, like the rectangle. Right and bottom edges are
// outside: with left 10 and right 20, x from 10 to 19 hits, so two elements side by side never
// share a pixel.
static int Contains(const DocElement *e, POINT p)
{
    return p.x >= e->rect.left && p.x < e->rect.right && p.y >= e->rect.top &&
           p.y < e->rect.bottom;
}

// The kind is tested before kindData2 is read as a picture; other kinds give null, which callers
// must expect.
static ImageInfo *ElementImage(const DocElement *e)
{
    return (e->kind == ELEM_IMAGE || e->kind == ELEM_INPUT_IMAGE) ? e->kindData2.image : 0;
}

static int ImageUsable(const DocElement *e)
{
    ImageInfo *image = ElementImage(e);
    return image && !(image->flags & IMAGE_UNUSABLE_BITS);
}

static void CopyHref(Document *d, const DocElement *e, char *url)
{
    GDOC_CopyPoolText(d, e->hrefOffset, e->hrefLength, url);
}

// Takes a point in document coordinates; url must hold VIEW_URL_MAX + 1 characters. Both outputs
// are set before the first return, so *element is -1 and url is empty when nothing is hit. Where
// elements overlap, the first in document order wins.
int GDOC_ClickTarget(WindowRecord *w, POINT p, int *element, char *url)
{
    Document *d = w->currentDoc;
    *element = -1;
    url[0] = 0;
    if (!d)
        return CLICK_NO_LINK;
    int i;
    for (i = GDOC_FirstElement(d); i >= 0; i = GDOC_NextElement(d, i)) {
        const DocElement *e = &d->elements[i];
        if ((e->flags & (EF_LINK | EF_ISMAP | EF_USEMAP)) && Contains(e, p))
            break;
    }
    if (i < 0)
        return CLICK_NO_LINK;
    *element = i;
    const DocElement *e = &d->elements[i];
    // Tested before the map flags, so an image input submits its form even if it also carries one;
    // url stays empty.
    if (e->kind == ELEM_INPUT_IMAGE)
        return CLICK_SUBMIT;
    CopyHref(d, e, url);
    // Map coordinates count from inside the border: a click at document x 130 on a picture with
    // left 100 and border 2 gives 28.
    int ix = p.x - e->rect.left - e->border;
    int iy = p.y - e->rect.top - e->border;
    if (e->flags & EF_USEMAP) {
        if (!ImageUsable(e))
            return CLICK_UNUSABLE_MAP;
        const char *area = MAP_HitTest(e->kindData3.map, ix, iy);
        if (!area)
            return CLICK_NO_AREA;
        // The area's own address replaces the element's href, whereas a server-side map below
        // extends that href.
        GDOC_CopyURL(url, area);
    } else if (e->flags & EF_ISMAP) {
        if (!ImageUsable(e))
            return CLICK_UNUSABLE_MAP;
        // With ix 28 and iy 5, "map" becomes "map?28,5". The size left is counted from n, so a
        // long address is cut short instead of overrunning the buffer.
        size_t n = strlen(url);
        snprintf(url + n, VIEW_URL_MAX + 1 - n, "?%d,%d", ix, iy);
    }
    return CLICK_FOLLOW;
}

// Shift is tested first and wins when both keys are held. A document without an address passes a
// null referrer, not an empty string.
void GDOC_FollowLink(WindowRecord *w, const char *url, int shift, int control)
{
    Document *d = w->currentDoc;
    /* the referrer is copied: the load may replace the document */
    char referrer[VIEW_URL_MAX + 1];
    GDOC_CopyURL(referrer, d ? d->url : 0);
    const char *from = referrer[0] ? referrer : 0;
    if (shift) {
        char target[VIEW_URL_MAX + 1];
        GDOC_NewWindowTarget(target, referrer, url);
        FRAME_OpenNewWindow(target, from, 0, 0, 0, 0, 0);
    } else if (control) {
        ACC_DownloadURL(w, url, from);
    } else {
        ACC_LoadURL(w, url, 1, 0, 0, 0, 0, from);
    }
}

// Also works with a null record, since the press state is shared and must be cleared anyway.
// dragStarted is left untouched because GDOC_OnLButtonUp reads it after this call.
static void EndPress(HWND view, WindowRecord *w)
{
    if (GetCapture() == view)
        ReleaseCapture();
    if (w)
        w->dragSelecting = 0;
    KillTimer(view, VIEW_DRAG_TIMER);
    gViewPress.buttonDown = 0;
    gViewPress.pending = 0;
}

void GDOC_OnLButtonDown(HWND view, int x, int y)
{
    WindowRecord *w = GDOC_GetRecord(view);
    if (!w)
        return;
    // Returning before any press state is set means the matching release finds nothing pending and
    // is ignored.
    if (BUSY_GetLevel(w) >= BUSY_MODAL) {
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    URLBAR_ResetLabel(w, 1);
    // With the capture, the release reaches this view even when the pointer has left it.
    SetCapture(view);
    w->dragSelecting = 1;
    gViewPress.buttonDown = 1;
    gViewPress.pending = 1;
    gViewPress.dragStarted = 0;
    gViewPress.press.x = x;
    gViewPress.press.y = y;
    gViewPress.last = gViewPress.press;
    gViewPress.pressScrollX = w->scrollX;
    SetTimer(view, VIEW_DRAG_TIMER, VIEW_DRAG_PERIOD, 0);
}

void GDOC_OnLButtonUp(HWND view, int x, int y)
{
    if (!gViewPress.pending)
        return;
    WindowRecord *w = GDOC_GetRecord(view);
    // Done before the checks below, so that the capture and the timer are given up on every path
    // out.
    EndPress(view, w);
    if (!w)
        return;
    // Asked again because the window may have become busy since the press.
    if (BUSY_GetLevel(w) >= BUSY_MODAL) {
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    w->pointerOnLink = 0;
    if (gViewPress.dragStarted)
        return;
    Document *d = w->currentDoc;
    if (!d || d->elementCount == 0)
        return;
    // Elements are placed in document coordinates: view x 50 with scrollX 200 is document x 250.
    POINT p = {x + w->scrollX, y + w->scrollY};
    if (w->frameWindow)
        SetFocus(w->frameWindow);
    int element;
    char url[VIEW_URL_MAX + 1];
    // CLICK_NO_AREA has no case here: a click on a map outside its areas does nothing and keeps
    // the selection.
    switch (GDOC_ClickTarget(w, p, &element, url)) {
    case CLICK_NO_LINK:
        GDOC_ClearSelection(w);
        break;
    case CLICK_SUBMIT:
        FORM_Submit(w, element, &p);
        break;
    case CLICK_UNUSABLE_MAP:
        ERR_Report(w, IDS_LOAD_IMAGE_MAP_FIRST, 0, 0);
        break;
    case CLICK_FOLLOW:
        GDOC_FollowLink(w, url, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0);
        break;
    }
}

// Ends the press without a click: pending is cleared, so a release that still arrives is ignored.
void GDOC_OnCancelMode(HWND view)
{
    if (gViewPress.pending)
        EndPress(view, GDOC_GetRecord(view));
}

int GDOC_PointerActive(WindowRecord *w)
{
    return w && w->currentDoc && w->frameWindow && GetForegroundWindow() == w->frameWindow &&
           BUSY_GetLevel(w) < BUSY_MODAL && w->ddeTransaction == 0;
}

static void ShowLink(WindowRecord *w, const char *href)
{
    w->pointerOnLink = 1;
    if (gLinkCursor)
        SetCursor(gLinkCursor);
    char text[VIEW_URL_MAX + 64];
    snprintf(text, sizeof text, "%s%s", RES_GetString(IDS_LINK_PREFIX), href);
    BHBAR_SetStatusText(w, text);
}

// The arrow is set just on the change from link to no link, not at each move.
static void LeaveLink(WindowRecord *w)
{
    if (w->pointerOnLink) {
        w->pointerOnLink = 0;
        SetCursor(gArrowCursor);
    }
}

/* Over a client-side map the text follows the area under the pointer. */
static void HoverImageMap(WindowRecord *w, Document *d, int i, POINT p)
{
    const DocElement *e = &d->elements[i];
    // There is no early return for an unchanged element, as the area under the pointer can change
    // within one picture.
    d->hoverElement = i;
    if (!ImageUsable(e)) {
        BHBAR_SetStatusText(w, RES_GetString(IDS_LINK_IMAGE_MAP));
        return;
    }
    const char *href = MAP_HitTest(e->kindData3.map, p.x - e->rect.left - e->border,
                                   p.y - e->rect.top - e->border);
    if (href) {
        ShowLink(w, href);
    } else {
        LeaveLink(w);
        BHBAR_SetStatusText(w, RES_GetString(IDS_NO_LINK));
    }
}

static void Hover(HWND view, WindowRecord *w, int x, int y)
{
    Document *d = w->currentDoc;
    POINT p = {x + w->scrollX, y + w->scrollY};
    // Kept aside because the loop overwrites hoverElement. Moving from link 5 to plain element 8
    // sets it to 8 and ends the loop; previous is still 5, so the link's cursor and text are
    // cleared.
    int previous = d->hoverElement;
    // Elements before the first visible one are skipped. An index out of range falls back to 0, or
    // to -1 in an empty document, which skips the loop.
    int start = d->topVisibleElement >= 0 && d->topVisibleElement < d->elementCount
                    ? d->topVisibleElement
                    : (d->elementCount > 0 ? 0 : -1);
    for (int i = start; i >= 0; i = GDOC_NextElement(d, i)) {
        const DocElement *e = &d->elements[i];
        if (!Contains(e, p))
            continue;
        if (e->flags & EF_USEMAP) {
            HoverImageMap(w, d, i, p);
            return;
        }
        if (i == d->hoverElement)
            return;
        d->hoverElement = i;
        if (e->flags & EF_LINK) {
            char href[VIEW_URL_MAX + 1];
            CopyHref(d, e, href);
            ShowLink(w, href);
            return;
        }
    }
    if (previous != -1) {
        LeaveLink(w);
        // A pending press still needs the capture for its release, so it is kept then.
        if (GetCapture() == view && !gViewPress.pending)
            ReleaseCapture();
        BHBAR_SetStatusText(w, "");
        d->hoverElement = -1;
    }
}

void GDOC_OnMouseMove(HWND view, int x, int y, WPARAM keys)
{
    (void)keys;
    gViewPress.last.x = x;
    gViewPress.last.y = y;
    WindowRecord *w = GDOC_GetRecord(view);
    if (!GDOC_PointerActive(w))
        return;
    POINT p = {x, y};
    if (gViewPress.buttonDown)
        GDOC_DragTo(w, p);
    else
        Hover(view, w, x, y);
}

// Table and cell beginnings are passed over so that the search can reach the contents they
// surround. The result is -1 when nothing is hit.
static int ContextElement(Document *d, POINT p)
{
    for (int i = GDOC_FirstElement(d); i >= 0; i = GDOC_NextElement(d, i)) {
        const DocElement *e = &d->elements[i];
        if (e->kind != ELEM_TABLE_BEGIN && e->kind != ELEM_CELL_BEGIN && Contains(e, p))
            return i;
    }
    return -1;
}

// The caller owns the returned menu and must destroy it; the result is 0 when it can't be loaded.
HMENU GDOC_BuildContextMenu(WindowRecord *w)
{
    Document *d = w->currentDoc;
    HMENU bar = LoadMenuA(gApp.instance, MAKEINTRESOURCEA(IDM_VIEW_CONTEXT));
    if (!bar)
        return 0;
    HMENU menu = GetSubMenu(bar, 0);
    // DestroyMenu also destroys submenus, so the pop-up has to be detached from the bar first.
    RemoveMenu(bar, 0, MF_BYPOSITION);
    DestroyMenu(bar);
    if (!menu)
        return 0;
    const DocElement *e = d && w->contextElement >= 0 && w->contextElement < d->elementCount
                              ? &d->elements[w->contextElement]
                              : 0;
    // An image map has no single address to open or save, so the link commands stay grey over it.
    int onLink = e && (e->flags & EF_LINK) && !(e->flags & (EF_ISMAP | EF_USEMAP));
    ImageInfo *image = e ? ElementImage(e) : 0;
    int onImage = e && (e->kind == ELEM_IMAGE || e->kind == ELEM_INPUT_IMAGE);
    int loaded = onImage && image && !(image->flags & IMAGE_INCOMPLETE_BITS);
    if (onImage && image) {
        char label[64], text[128];
        GetMenuStringA(menu, CMD_COPY_IMAGE, label, sizeof label, MF_BYCOMMAND);
        snprintf(text, sizeof text, "%s (%dx%d)", label, (int)image->width, (int)image->height);
        // The command keeps its id so that the rules below still find it. This comes before them
        // because ModifyMenuA also replaces the item's state.
        ModifyMenuA(menu, CMD_COPY_IMAGE, MF_BYCOMMAND | MF_STRING, CMD_COPY_IMAGE, text);
    }
    struct {
        int id;
        int enabled;
    } rules[] = {
        {CMD_CLONE_WINDOW, 1},
        {CMD_SET_HOME_PAGE, !onLink},
        {CMD_COPY_IMAGE, loaded},
        {CMD_LOAD_IMAGE, onImage && !loaded},
        {CMD_OPEN_IMAGE, loaded},
        {CMD_DOWNLOAD_IMAGE, loaded},
        {CMD_IMAGE_WALLPAPER, loaded},
        {CMD_OPEN_LINK, onLink},
        {CMD_OPEN_LINK_NEW_WINDOW, onLink},
        {CMD_DOWNLOAD_LINK, onLink},
        {CMD_ADD_LINK_TO_HOTLIST, onLink},
    };
    for (size_t i = 0; i < sizeof rules / sizeof rules[0]; i++)
        EnableMenuItem(menu, rules[i].id,
                       MF_BYCOMMAND | (rules[i].enabled ? MF_ENABLED : MF_GRAYED));
    return menu;
}

void GDOC_OnContextMenu(HWND view, int x, int y)
{
    WindowRecord *w = GDOC_GetRecord(view);
    if (!w)
        return;
    // The menu is refused from BUSY_BACKGROUND upward, whereas clicks are refused from BUSY_MODAL.
    if (BUSY_GetLevel(w) >= BUSY_BACKGROUND) {
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    Document *d = w->currentDoc;
    if (!d || d->elementCount == 0)
        return;
    SetCursor(gArrowCursor);
    w->pointerOnLink = 0;
    // Forgetting the hovered element makes the next pointer move show its link afresh.
    d->hoverElement = -1;
    POINT p = {x + w->scrollX, y + w->scrollY};
    // Stored before the menu is built, since GDOC_BuildContextMenu reads the element from the
    // record; -1 leaves the link and image commands grey.
    w->contextElement = ContextElement(d, p);
    HMENU menu = GDOC_BuildContextMenu(w);
    if (!menu) {
        SetFocus(view);
        return;
    }
    RECT r;
    GetWindowRect(view, &r);
    // The menu wants screen coordinates, hence the added window corner. The chosen command goes to
    // the frame window, not to the view.
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_LEFTBUTTON, r.left + x, r.top + y, 0, w->frameWindow,
                   0);
    DestroyMenu(menu);
    SetFocus(view);
}
