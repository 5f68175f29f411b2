/* The text selection of the document view: hit tests that turn a document
 * point into a text position, the order of positions along the element
 * chain, extending the selection with the least repainting, and the drag
 * that makes a selection with the mouse (scrolling the view while the
 * pointer is held outside it). */
#include "shell/view.h"

#include "core/window.h"
#include "document/document.h"
#include "document/element.h"
#include "document/font.h"
#include "document/measure.h"
#include "document/painter.h"
#include "document/textpool.h"

// Turns document points into text positions and keeps the document's highlight in step with the
// pointer. A position is an element index plus a character offset, and element -1 stands for no
// position. Both hit tests walk the element chain, pass over everything but text runs, and measure
// inside a run by halving. GDOC_ExtendSelection takes two positions in either order, stores them
// sorted and repaints the ranges that changed. GDOC_DragTo and GDOC_OnTimer feed it through
// ExtendToPointer, sharing the drag state in gViewPress, while selectionFlag tells which stored
// end is the fixed one.
static int ValidElement(Document *d, int i)
{
    return i >= 0 && i < d->elementCount;
}

/* A context of the view with the run's font selected, for measuring. */
struct Measurer {
    HWND view;
    HDC dc;
    // 0 when no font was selected, in which case EndMeasure has nothing to put back.
    HGDIOBJ oldFont;
};

// Each call needs a matching EndMeasure, which gives the device context back.
static void BeginMeasure(Measurer *m, WindowRecord *w, Document *d, DocElement *e)
{
    m->view = w->viewWindow;
    m->dc = GetDC(m->view);
    FontRecord *font = FONT_GetForRun(d, e);
    m->oldFont = font && font->font ? SelectObject(m->dc, font->font) : 0;
}

static void EndMeasure(Measurer *m)
{
    if (m->oldFont)
        SelectObject(m->dc, m->oldFont);
    ReleaseDC(m->view, m->dc);
}

/* The largest count of the run's leading characters whose width is at most
 * dx (widths only grow with the count, so the search can halve). */
static int OffsetUnder(WindowRecord *w, Document *d, int element, int dx)
{
    DocElement *e = &d->elements[element];
    int length = e->textLength;
    // A point at or left of the run's left edge, or an empty run, needs no measuring.
    if (dx <= 0 || length == 0)
        return 0;
    // A run whose text does not lie inside the used part of the pool is not measured and gives
    // offset 0.
    if (e->textOffset < 0 || e->textOffset + length > d->text.used)
        return 0;
    Measurer m;
    BeginMeasure(&m, w, d, e);
    const char *text = TXT_At(&d->text, e->textOffset);
    const FontRecord *font = FONT_GetForRun(d, e);
    int low = 0, high = length;
    // The count low is known to fit and the answer never exceeds high. Rounding mid up makes low =
    // mid advance even when high is low + 1; rounding down would loop forever there. With five
    // characters of 10 pixels and dx 25, mid 3 is too wide, then 1 and 2 fit, and the result is 2.
    while (low < high) {
        int mid = (low + high + 1) / 2;
        SIZE size;
        FONT_MeasureText(font, m.dc, text, mid, &size);
        if (size.cx <= dx)
            low = mid;
        else
            high = mid - 1;
    }
    EndMeasure(&m);
    return low;
}

static void SetPosition(TextPosition *p, int element, int offset)
{
    p->element = element;
    p->offset = offset;
}

void GDOC_HitTestTextStart(WindowRecord *w, Document *d, POINT p, TextPosition *out)
{
    int last = -1;
    for (int i = GDOC_FirstElement(d); i >= 0; i = GDOC_NextElement(d, i)) {
        const DocElement *e = &d->elements[i];
        if (e->kind != ELEM_TEXT)
            continue;
        // Remembers the latest text run, for a point that lies behind all of them.
        last = i;
        if (p.y >= e->rect.bottom)
            continue;
        // The point lies above this run or to its left, and earlier runs did not contain it, so
        // the next text begins at this run's first character.
        if (p.y < e->rect.top || p.x < e->rect.left) {
            SetPosition(out, i, 0);
            return;
        }
        if (p.x < e->rect.right) {
            SetPosition(out, i, OffsetUnder(w, d, i, p.x - e->rect.left));
            return;
        }
    }
    // With no text run in the chain, last is still -1 and the result means no position.
    SetPosition(out, last, 0);
}

/* A selection that ends behind a run takes the whole run: the end is
 * exclusive, so it lies at the run's length. */
void GDOC_HitTestTextEnd(WindowRecord *w, Document *d, POINT p, TextPosition *out)
{
    int previous = -1;
    for (int i = GDOC_FirstElement(d); i >= 0; i = GDOC_NextElement(d, i)) {
        const DocElement *e = &d->elements[i];
        if (e->kind != ELEM_TEXT)
            continue;
        if (p.y < e->rect.bottom) {
            if (p.y < e->rect.top || p.x < e->rect.left) {
                // The point falls in the gap before this run, so the end stays behind the previous
                // run. Before the first run there is no such end, and its offset 0 is used.
                if (previous >= 0)
                    SetPosition(out, previous, d->elements[previous].textLength);
                else
                    SetPosition(out, i, 0);
                return;
            }
            if (p.x < e->rect.right) {
                SetPosition(out, i, OffsetUnder(w, d, i, p.x - e->rect.left));
                return;
            }
        }
        previous = i;
    }
    if (previous >= 0)
        SetPosition(out, previous, d->elements[previous].textLength);
    else
        SetPosition(out, -1, 0);
}

// Order follows the chain, not the element indexes. An element of -1 is never met on the walk, so
// it compares as behind any position that is in the chain; GDOC_ExtendSelection relies on this
// when there was no old selection.
int GDOC_ComparePositions(Document *d, const TextPosition *a, const TextPosition *b)
{
    if (a->element == b->element) {
        if (a->offset == b->offset)
            return 0;
        return a->offset < b->offset ? -1 : 1;
    }
    for (int i = GDOC_FirstElement(d); i >= 0; i = GDOC_NextElement(d, i)) {
        if (i == a->element)
            return -1;
        if (i == b->element)
            return 1;
    }
    return 0;
}

// Equal ends still count as a selection here, as after the first step of a drag.
int GDOC_HasSelection(WindowRecord *w)
{
    Document *d = w ? w->currentDoc : 0;
    return d && d->highlightStart.element != -1 && d->highlightEnd.element != -1;
}

// Ranges that start at -1 are dropped, so callers can pass on an old selection that did not exist.
static void Repaint(WindowRecord *w, const TextPosition *from, const TextPosition *to, int lit)
{
    if (from->element == -1)
        return;
    DRAW_UpdateSelection(w, *from, *to, lit);
}

void GDOC_ClearSelection(WindowRecord *w)
{
    if (!GDOC_HasSelection(w))
        return;
    Document *d = w->currentDoc;
    TextPosition oldStart = d->highlightStart, oldEnd = d->highlightEnd;
    // Both ends are reset before the repaint, so the document no longer holds the range while it
    // is drawn unlit.
    SetPosition(&d->highlightStart, -1, 0);
    SetPosition(&d->highlightEnd, -1, 0);
    if (w->viewWindow) {
        w->paintDC = GetDC(w->viewWindow);
        Repaint(w, &oldStart, &oldEnd, 0);
    }
}

/* The new selection is stored before anything is repainted, so that the
 * repaint of a range that left the selection does not light it again. */
void GDOC_ExtendSelection(WindowRecord *w, const TextPosition *a, const TextPosition *b, int dx,
                          int dy)
{
    Document *d = w ? w->currentDoc : 0;
    if (!d || !w->viewWindow)
        return;
    // The ends are text positions, not points, so scrolling first does not change what they name.
    if (dx || dy)
        GDOC_ScrollTo(w->viewWindow, w->scrollX + dx, w->scrollY + dy);
    // If either end is missing, the whole selection goes rather than being left half set.
    if (a->element == -1 || b->element == -1) {
        GDOC_ClearSelection(w);
        return;
    }
    // Equal positions count as forward, so a remains the start.
    int forward = GDOC_ComparePositions(d, a, b) < 1;
    TextPosition s = forward ? *a : *b;
    TextPosition e = forward ? *b : *a;
    TextPosition os = d->highlightStart, oe = d->highlightEnd;
    if (os.element == -1 || oe.element == -1)
        SetPosition(&os, -1, 0), SetPosition(&oe, -1, 0);
    d->highlightStart = s;
    d->highlightEnd = e;
    // During a drag a is the anchor. This flag records whether it became the start or the end, and
    // ExtendToPointer reads it to find the anchor again.
    d->selectionFlag = forward;
    w->paintDC = GetDC(w->viewWindow);

    // Negative means the old end of the range lies earlier than the new one, positive that it lies
    // later.
    int startOrder = GDOC_ComparePositions(d, &os, &s);
    int endOrder = GDOC_ComparePositions(d, &oe, &e);
    // The old range began earlier, so its head goes dark. Within one run, going from 2..5 to 4..9
    // gives two negative orders, and as 5 lies behind 4 the ranges overlap: 2..4 is unlit and 5..9
    // is lit.
    if (startOrder < 0) {
        if (endOrder == 0) {
            Repaint(w, &os, &s, 0);
        } else if (endOrder > 0) {
            Repaint(w, &os, &s, 0);
            Repaint(w, &e, &oe, 0);
        } else if (GDOC_ComparePositions(d, &oe, &s) <= 0) {
            Repaint(w, &os, &oe, 0);
            Repaint(w, &s, &e, 1);
        } else {
            Repaint(w, &os, &s, 0);
            Repaint(w, &oe, &e, 1);
        }
    } else if (startOrder == 0) {
        if (endOrder < 0)
            Repaint(w, &oe, &e, 1);
        else if (endOrder > 0)
            Repaint(w, &e, &oe, 0);
    } else {
        if (endOrder < 0) {
            Repaint(w, &s, &e, 1);
        } else if (endOrder == 0) {
            Repaint(w, &s, &oe, 1);
        } else if (GDOC_ComparePositions(d, &os, &e) >= 0) {
            // The ranges do not overlap. The case without an old selection also lands here,
            // because -1 compares as behind everything: the first call then does nothing and the
            // second lights the new range.
            Repaint(w, &os, &oe, 0);
            Repaint(w, &s, &e, 1);
        } else {
            Repaint(w, &s, &os, 1);
            Repaint(w, &e, &oe, 0);
        }
    }
}

/* Steps 2 to 4 of a drag: the auto-scroll step, the anchor and the end
 * that moves with the pointer. */
static void ExtendToPointer(WindowRecord *w, POINT p)
{
    Document *d = w->currentDoc;
    RECT client;
    GetClientRect(w->viewWindow, &client);
    int dx = 0, dy = 0;
    int width = client.right - client.left, height = client.bottom - client.top;
    if (p.x < client.left) {
        // One step is an eighth of the view, so 800 pixels scroll by 100. The point is then pulled
        // back to the edge, so the hit test finds text at the border of the view.
        dx = -(width / 8);
        p.x = client.left;
    } else if (p.x > client.right) {
        dx = width / 8;
        p.x = client.right;
    }
    if (p.y < client.top) {
        dy = -(height / 8);
        p.y = client.top;
    } else if (p.y > client.bottom) {
        dy = height / 8;
        p.y = client.bottom;
    }
    // This uses the scroll position before the step, since GDOC_ExtendSelection scrolls only
    // later. Text uncovered by the step is reached by the next call.
    POINT doc = {p.x + w->scrollX, p.y + w->scrollY};
    TextPosition anchor = d->selectionFlag ? d->highlightStart : d->highlightEnd;
    int before = 0;
    // An anchor of -1 skips the comparison, and GDOC_ExtendSelection then clears the selection.
    if (ValidElement(d, anchor.element)) {
        const RECT *r = &d->elements[anchor.element].rect;
        if (doc.y < r->top)
            before = 1;
        else if (doc.y >= r->bottom)
            before = 0;
        else
            before = doc.x < gViewPress.press.x + gViewPress.pressScrollX;
    }
    TextPosition moving;
    // In a gap between runs the start test goes to the following run and the end test to the
    // previous one, so the selection takes in no run the pointer has not reached.
    if (before)
        GDOC_HitTestTextStart(w, d, doc, &moving);
    else
        GDOC_HitTestTextEnd(w, d, doc, &moving);
    GDOC_ExtendSelection(w, &anchor, &moving, dx, dy);
}

void GDOC_DragTo(WindowRecord *w, POINT p)
{
    Document *d = w->currentDoc;
    if (!d || !w->viewWindow)
        return;
    if (!gViewPress.dragStarted) {
        int ddx = p.x - gViewPress.press.x, ddy = p.y - gViewPress.press.y;
        // The squared distance is compared, so the threshold is a square as well: a move by 3 and
        // 4 counts as 25.
        if (ddx * ddx + ddy * ddy <= VIEW_DRAG_THRESHOLD)
            return;
        gViewPress.dragStarted = 1;
        POINT doc = {p.x + w->scrollX, p.y + w->scrollY};
        TextPosition at;
        // The first move past the threshold only sets an empty selection, whose position is the
        // anchor for the moves that follow. Where there is no text, nothing is stored.
        GDOC_HitTestTextEnd(w, d, doc, &at);
        if (at.element != -1)
            GDOC_ExtendSelection(w, &at, &at, 0, 0);
        return;
    }
    ExtendToPointer(w, p);
}

void GDOC_OnTimer(HWND view, UINT_PTR id)
{
    if (id != VIEW_DRAG_TIMER)
        return;
    // The timer ends itself on the first tick after the button is up.
    if (!gViewPress.buttonDown) {
        KillTimer(view, VIEW_DRAG_TIMER);
        return;
    }
    WindowRecord *w = GDOC_GetRecord(view);
    if (!w || !w->currentDoc || !gViewPress.dragStarted)
        return;
    RECT client;
    GetClientRect(view, &client);
    POINT p = gViewPress.last;
    // A pointer held still sends no mouse moves, so its last point is used again on each tick to
    // keep scrolling. Inside the view there is nothing to repeat.
    if (p.x < client.left || p.x > client.right || p.y < client.top || p.y > client.bottom)
        ExtendToPointer(w, p);
}
