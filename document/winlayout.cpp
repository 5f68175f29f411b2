/* Window and print layout.
 *
 * The window layout keeps one invariant: lines 0 to restartLine are final,
 * and the document's kept LayoutState is exactly the state in which the
 * line after restartLine starts (its stateRestartLine says for which
 * restartLine it was kept).  While the document is still arriving, its last
 * laid-out line may change, so each call backs off one line and keeps the
 * state at that line's start for the next call. */
#include "document/winlayout.h"

#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/error.h"
#include "core/window.h"
#include "document/document.h"
#include "document/docview.h"
#include "document/element.h"
#include "document/layout.h"
#include "document/linelayout.h"
#include "document/measure.h"
#include "document/stylesheet.h"
#include "document/tablelayout.h"
#include "lumeret_core_ids.h"
#include "media/imagecache.h"

/* A state at the top of a page between the margins. */
static void StartAtTop(Document *d, LayoutState *s, const RECT *page)
{
    s->clearRequest = 0;
    s->leftFloats.count = 0;
    s->rightFloats.count = 0;
    s->leftMargin = page->left + LAY_Metric(d, STY_PAGE_MARGIN);
    s->rightMargin = page->right - LAY_Metric(d, STY_PAGE_MARGIN);
    s->indentLevel = 0;
    s->lineTop = page->top + LAY_Metric(d, STY_TOP_MARGIN);
    s->pendingSpace = 100000;
    s->lastElement = -1;
    s->centre = 0;
    s->rightAlign = 0;
}

/* The largest right and bottom edge over the chain from the element on,
 * together with the given ones; 1 when a form field was met. */
static int ExtentFrom(Document *d, int from, int *width, int *height)
{
    int controls = 0;
    int guard = d->elementCount;
    for (int i = from; i >= 0 && i < d->elementCount && guard-- > 0; i = d->elements[i].next) {
        if (d->elements[i].rect.right > *width)
            *width = d->elements[i].rect.right;
        if (d->elements[i].rect.bottom > *height)
            *height = d->elements[i].rect.bottom;
        controls |= d->elements[i].control != 0;
    }
    return controls;
}

static void ComputeExtent(Document *d)
{
    int width = 0, height = 0;
    ExtentFrom(d, 0, &width, &height);
    d->extentWidth = width;
    d->extentHeight = height;
}

/* The window layout's extent: the final lines' part is kept in the state
 * and only lines that became final since are walked, then the rest of the
 * chain (the open line and what has not been laid out), so that laying out
 * after every block costs no walk over the whole document. */
static void UpdateWindowExtent(Document *d, LayoutState *s)
{
    if (s->extentLines > d->restartLine + 1 || s->extentLines > d->lineCount) {
        s->extentLines = 0;
        s->extentRight = s->extentBottom = 0;
    }
    for (; s->extentLines <= d->restartLine; s->extentLines++) {
        const LineRecord *line = &d->lines[s->extentLines];
        int guard = d->elementCount;
        for (int i = line->firstElement; i >= 0 && i < d->elementCount && guard-- > 0;
             i = d->elements[i].next) {
            const DocElement *e = &d->elements[i];
            if (e->rect.right > s->extentRight)
                s->extentRight = e->rect.right;
            if (e->rect.bottom > s->extentBottom)
                s->extentBottom = e->rect.bottom;
            s->controlsSeen |= e->control != 0;
            if (i == line->lastElement)
                break;
        }
    }
    int width = s->extentRight, height = s->extentBottom;
    int from = d->restartLine >= 0 ? d->elements[d->lines[d->restartLine].lastElement].next : 0;
    if (ExtentFrom(d, from, &width, &height))
        s->controlsSeen = 1;
    d->extentWidth = width;
    d->extentHeight = height;
}

/* Lays out lines from next with the kept state; answers the lines laid
 * out and fills lineStart with the state at the start of the last one. */
static int RunWindowLines(Document *d, LayoutState *s, int next, LayoutState *lineStart)
{
    LineLoop loop;
    memset(&loop, 0, sizeof loop);
    loop.stopElement = d->lastElement;
    loop.indentLines = 1;
    loop.recordLines = 1;
    loop.lineStart = lineStart;
    LAY_RunLines(d, s, next, &loop);
    d->tablePending = loop.tableStopped;
    return loop.linesLaid;
}

void LAY_ReformatWindow(WindowRecord *window)
{
    if (!window || !window->currentDoc || window->currentDoc->elementCount == 0)
        return;
    Document *d = window->currentDoc;
    if (!d->layoutState) {
        d->layoutState = (LayoutState *)calloc(1, sizeof(LayoutState));
        if (!d->layoutState) {
            ERR_Report(window, IDS_NO_MEMORY, 0, 0);
            return;
        }
        d->layoutState->stateRestartLine = -1;
    }
    LayoutState *s = d->layoutState;

    RECT area;
    SetRectEmpty(&area);
    if (gDocumentView.getScrollArea)
        gDocumentView.getScrollArea(window, &area);
    int old = d->restartLine;
    int areaChanged = !EqualRect(&area, &d->layoutRect);
    if (areaChanged || d->restartLine < 0 || d->restartLine != s->stateRestartLine) {
        d->layoutRect = area;
        d->restartLine = -1;
        StartAtTop(d, s, &area);
        d->lineCount = 0;
        s->extentLines = 0;
        s->extentRight = s->extentBottom = 0;
    }

    HDC dc = GetDC(window->viewWindow);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    s->dc = dc;

    if (d->restartLine >= d->lineCount)
        d->restartLine = d->lineCount - 1;
    d->lineCount = d->restartLine + 1 > 0 ? d->restartLine + 1 : 0;
    int next = d->restartLine < 0 ? 0 : d->elements[d->lines[d->restartLine].lastElement].next;

    /* The newest element may still grow: it is never laid out, and a line
     * that reaches it ends there. */
    int last = d->lastElement;
    uint8_t lastKind = 0;
    if (last >= 0 && last < d->elementCount) {
        lastKind = d->elements[last].kind;
        d->elements[last].kind = ELEM_END;
    }
    s->passStamp = gLayoutStamp++;
    LayoutState lineStart = *s;
    LAY_HoldCellContext();
    int laid = RunWindowLines(d, s, next, &lineStart);
    LAY_ReleaseCellContext();
    if (last >= 0 && last < d->elementCount)
        d->elements[last].kind = lastKind;

    d->restartLine = d->lineCount - 1 >= 0 ? d->lineCount - 1 : -1;
    /* Backing off needs a line laid out by this call: without one the kept
     * state already starts the line after restartLine. */
    if (!d->complete && laid > 0) {
        if (d->restartLine >= 0)
            d->restartLine--;
        *s = lineStart;
    }
    s->stateRestartLine = d->restartLine;

    if (d->restartLine < 0) {
        int width = 0, height = 0;
        if (ExtentFrom(d, 0, &width, &height))
            s->controlsSeen = 1;
        d->extentWidth = d->extentHeight = 0;
    } else {
        UpdateWindowExtent(d, s);
    }
    SelectObject(dc, oldFont);
    ReleaseDC(window->viewWindow, dc);
    s->dc = 0;

    LAY_NormalizeTextPos(d, &d->highlightStart);
    LAY_NormalizeTextPos(d, &d->highlightEnd);
    /* Placing the controls walks the whole document: only for a document
     * that has form fields, or when the scroll offsets moved. */
    int moved = gDocumentView.setScrollBars && gDocumentView.setScrollBars(window);
    if ((moved || s->controlsSeen) && gDocumentView.placeFormControls)
        gDocumentView.placeFormControls(window);

    if (d->restartLine != old) {
        /* A new width moves every line: the view, which is not redrawn
         * whole on a resize, must repaint everything. */
        RECT below = area;
        /* The layout width leaves room for a vertical scroll bar; without
         * one the page reaches the view's right edge, and that strip too
         * shows the new page's background. */
        RECT client;
        if (GetClientRect(window->viewWindow, &client) && client.right > below.right)
            below.right = client.right;
        if (old >= 0 && !areaChanged && old < d->lineCount &&
            d->lines[old].bottom - window->scrollY > below.top)
            below.top = d->lines[old].bottom - window->scrollY;
        if (below.top < below.bottom && gDocumentView.invalidateRect)
            gDocumentView.invalidateRect(window, &below);
    }
}

void LAY_ReformatWindowFromTop(WindowRecord *window)
{
    if (!window || !window->currentDoc || window->currentDoc->elementCount == 0)
        return;
    window->currentDoc->restartLine = -1;
    LAY_ReformatWindow(window);
}

void LAY_LayoutForPrint(Document *d, const RECT *page)
{
    if (!d || d->elementCount == 0)
        return;
    LayoutState s;
    memset(&s, 0, sizeof s);
    StartAtTop(d, &s, page);
    s.passStamp = gLayoutStamp++;
    d->lineCount = 0;
    HWND hidden = gApp.hiddenWindow;
    s.dc = GetDC(hidden);
    HGDIOBJ oldFont = SelectObject(s.dc, GetStockObject(SYSTEM_FONT));

    LineLoop loop;
    memset(&loop, 0, sizeof loop);
    loop.stopElement = d->lastElement;
    loop.indentLines = 1;
    loop.recordLines = 1;
    LAY_HoldCellContext();
    LAY_RunLines(d, &s, 0, &loop);
    LAY_ReleaseCellContext();

    d->restartLine = d->lineCount - 1 >= 0 ? d->lineCount - 1 : -1;
    SelectObject(s.dc, oldFont);
    ReleaseDC(hidden, s.dc);
    ComputeExtent(d);
}

/* The image element's picture is there (not broken, not loading). */
static int PictureThere(const DocElement *e)
{
    return (e->kind == ELEM_IMAGE || e->kind == ELEM_INPUT_IMAGE) && e->kindData2.image &&
           (e->kindData2.image->flags & 7) == 0;
}

/* The element's box no longer fits its picture.  Docked images are never
 * laid out and have no box to compare. */
static int BoxMisfits(const DocElement *e)
{
    if (e->align >= ALIGN_DOCK_LEFT && e->align <= ALIGN_DOCK_BOTTOM)
        return 0;
    const ImageInfo *info = e->kindData2.image;
    return e->rect.right - e->rect.left != info->width + 2 * e->border ||
           e->rect.bottom - e->rect.top != info->height + 2 * e->border;
}

int LAY_ImageSizeChanged(Document *d, int element)
{
    if (!d || element < 0 || element >= d->elementCount)
        return 0;
    const DocElement *e = &d->elements[element];
    if (!PictureThere(e) || !BoxMisfits(e))
        return 0;
    return LAY_FindResizedImage(d);
}

int LAY_FindResizedImage(Document *d)
{
    if (!d || !d->elements)
        return 0;
    /* Elements past the last laid-out line have no box yet: the layout that
     * reaches them sizes them anyway. */
    int end = d->lineCount > 0 && d->lines ? d->lines[d->lineCount - 1].lastElement : -1;
    int k = 0;
    int guard = d->elementCount;
    for (int i = 0; i >= 0 && i < d->elementCount && guard-- > 0; i = d->elements[i].next) {
        const DocElement *e = &d->elements[i];
        if (PictureThere(e) && BoxMisfits(e)) {
            d->restartLine = k - 1 >= 0 ? k - 1 : -1;
            return 1;
        }
        if (i == end)
            break;
        if (d->lineCount > 0 && k < d->lineCount && i == d->lines[k].lastElement &&
            k < d->restartLine)
            k++;
    }
    return 0;
}

void LAY_MarkVisitedLinks(Document *d)
{
    if (!d || !d->elements)
        return;
    int guard = d->elementCount;
    for (int i = 0; i >= 0 && i < d->elementCount && guard-- > 0; i = d->elements[i].next) {
        DocElement *e = &d->elements[i];
        if ((e->flags & EF_LINK) && !(e->flags & EF_VISITED) && DOC_IsLinkVisited(d, i))
            d->elements[i].flags |= EF_VISITED;
    }
}

void LAY_NormalizeTextPos(Document *d, TextPosition *p)
{
    if (!d || !p || p->element < 0 || p->element >= d->elementCount)
        return;
    if (d->elements[p->element].kind != ELEM_TEXT)
        return;
    int guard = d->elementCount;
    while (p->offset > (int)d->elements[p->element].textLength && guard-- > 0) {
        int next = d->elements[p->element].next;
        while (next >= 0 && next < d->elementCount && d->elements[next].kind != ELEM_TEXT)
            next = d->elements[next].next;
        if (next < 0 || next >= d->elementCount) {
            /* past the last run: its end */
            p->offset = d->elements[p->element].textLength;
            return;
        }
        p->offset -= d->elements[p->element].textLength;
        p->element = next;
    }
}
