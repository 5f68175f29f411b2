/* Alignment and floating images.  A floating image is met on a line but is
 * not part of it: it is placed after the line, at the top of the next, so
 * its rectangle (still the one of an earlier layout while the line is
 * aligned) counts for neither alignment of the line that holds it. */
#include "document/align.h"

#include "document/document.h"
#include "document/element.h"
#include "document/linelayout.h"
#include "document/measure.h"
#include "document/stylesheet.h"
#include "document/tablelayout.h"
#include "document/tables.h"

// Settles where the elements of a line go and how floating images narrow the space for text. The
// methods share the document's element chain, walked from the line's first to its last element,
// and the margins, line top and float stacks of the LayoutState. Vertical alignment sets the
// line's bottom, and horizontal alignment shifts the line between the margins. Placing a float
// moves a margin inward and saves the old one on a stack; expiring or clearing floats takes
// entries off, newest first, and puts the saved margins back.
static int IsImage(int kind)
{
    return kind == ELEM_IMAGE || kind == ELEM_INPUT_IMAGE;
}

/* An image that the line walk placed on the line (not a float, not docked,
 * with a picture record). */
static int IsInlineImage(const DocElement *e)
{
    // Everything from ALIGN_LEFT to ALIGN_DOCK_BOTTOM is ruled out as one range, so the order of
    // the alignment values matters here.
    return e->kindData2.image && (e->align < ALIGN_LEFT || e->align > ALIGN_DOCK_BOTTOM);
}

/* Elements that take part in vertical alignment. */
static int AlignsVertically(const DocElement *e)
{
    if (IsImage(e->kind))
        return IsInlineImage(e);
    return e->kind == ELEM_TEXT || e->kind == ELEM_KIND_28 || LAY_IsFormField(e->kind);
}

/* Elements that horizontal alignment measures and moves. */
static int AlignsHorizontally(const DocElement *e)
{
    if (IsImage(e->kind))
        return IsInlineImage(e);
    return e->kind == ELEM_TEXT || e->kind == ELEM_RULE || e->kind == ELEM_KIND_28 ||
           LAY_IsFormField(e->kind);
}

static void MoveRect(RECT *r, int dx, int dy)
{
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
}

/* Every element of the line, along the chain. */
#define FOR_LINE(d, s, i) \
    for (int i = (s)->firstElement; i >= 0 && i < (d)->elementCount; \
         i = (i == (s)->lastElement) ? -1 : (d)->elements[i].next)

// Works in three walks: baseline elements form a box, the others are fitted to that box, and then
// the whole line is shifted so that its highest point lies at lineTop.
void LAY_AlignVertically(Document *d, LayoutState *s)
{
    int gap = LAY_Metric(d, STY_CONTROL_GAP);
    int haveBaseline = 0;
    int boxTop = 0, boxBottom = 0, tallest = 0;
    FOR_LINE(d, s, i) {
        DocElement *e = &d->elements[i];
        if (!AlignsVertically(e))
            continue;
        if (e->align == ALIGN_BASELINE) {
            // Moves the element so that its own baseline meets the line's; the stored baseline
            // follows the rectangle.
            int dy = s->baseline - e->baseline;
            if (dy != 0) {
                MoveRect(&e->rect, 0, dy);
                e->baseline += dy;
            }
            if (!haveBaseline || e->rect.top < boxTop)
                boxTop = e->rect.top;
            if (!haveBaseline || e->rect.bottom > boxBottom)
                boxBottom = e->rect.bottom;
            haveBaseline = 1;
        } else if (e->rect.bottom - e->rect.top > tallest) {
            tallest = e->rect.bottom - e->rect.top;
        }
    }
    // Without a baseline element the box starts at the line's top and is as high as the tallest
    // element.
    if (!haveBaseline) {
        boxTop = s->lineTop;
        boxBottom = s->lineTop + tallest;
    }
    // The extent grows separately while the box stays fixed, so the result for one element does
    // not depend on those before it.
    int top = boxTop, bottom = boxBottom;
    FOR_LINE(d, s, i) {
        DocElement *e = &d->elements[i];
        if (!AlignsVertically(e) || e->align < ALIGN_TOP || e->align > ALIGN_BOTTOM)
            continue;
        // Form fields claim this gap in the line's extent; their rectangles do not grow.
        int extra = LAY_IsFormField(e->kind) ? gap : 0;
        if (e->align == ALIGN_TOP) {
            MoveRect(&e->rect, 0, boxTop - e->rect.top);
            if (e->rect.top < top)
                top = e->rect.top;
        } else {
            // With a box from 100 to 120, a middle-aligned element at 100 to 140 moves by (220 -
            // 240) / 2 = -10, to 90 to 130.
            if (e->align == ALIGN_MIDDLE)
                MoveRect(&e->rect, 0,
                         ((boxBottom + boxTop) - (e->rect.top + e->rect.bottom)) / 2);
            else
                MoveRect(&e->rect, 0, boxBottom - e->rect.bottom);
            if (e->rect.top - extra < top)
                top = e->rect.top - extra;
        }
        if (e->rect.bottom + extra > bottom)
            bottom = e->rect.bottom + extra;
    }
    // If the line's top is 100 and an element reached up to 90, everything moves down by 10, and
    // the bottom below takes the same shift.
    int shift = s->lineTop - top;
    if (shift != 0) {
        FOR_LINE(d, s, i) {
            DocElement *e = &d->elements[i];
            if (!AlignsVertically(e))
                continue;
            MoveRect(&e->rect, 0, shift);
            e->baseline += shift;
        }
    }
    s->lineBottom = s->lineSpace + bottom + shift;
}

// An index outside the table list gives null, which callers must check.
static TableRecord *TableOf(Document *d, const DocElement *tableBegin)
{
    int index = tableBegin->kindData1.index;
    if (index < 0 || index >= d->tables.count)
        return 0;
    return &d->tables.records[index];
}

// Measures the line's extent first, then moves its elements by one common shift. A value of how
// other than LAY_ALIGN_CENTRE aligns to the right.
void LAY_AlignLine(Document *d, LayoutState *s, int how)
{
    int have = 0, left = 0, right = 0;
    FOR_LINE(d, s, i) {
        const DocElement *e = &d->elements[i];
        if (!AlignsHorizontally(e) && e->kind != ELEM_TABLE_BEGIN)
            continue;
        if (!have || e->rect.left < left)
            left = e->rect.left;
        if (!have || e->rect.right > right)
            right = e->rect.right;
        have = 1;
    }
    if (!have)
        return;
    /* The line's own start (its indentation) is part of its width: an
     * indented line ends at the right margin, not past it by its indent. */
    if (left > s->leftMargin)
        left = s->leftMargin;
    int room = s->rightMargin - s->leftMargin;
    int width = right - left;
    // With margins 10 and 110 and elements from 30 to 70, the width counts from 10 and is 60 of
    // 100: centring shifts by 20, right alignment by 40.
    int shift = how == LAY_ALIGN_CENTRE ? (room - width) / 2 : room - width;
    // A line that fills or exceeds the room stays where it is, so it is not pushed out past the
    // left margin.
    if (shift <= 0)
        return;
    FOR_LINE(d, s, i) {
        DocElement *e = &d->elements[i];
        switch (e->kind) {
        case ELEM_TABLE_BEGIN: {
            // The column positions are stored apart from the element's rectangle and have to move
            // with it.
            TableRecord *table = TableOf(d, e);
            if (table)
                LAY_OffsetIntArray(&table->columnX, shift);
            MoveRect(&e->rect, shift, 0);
            break;
        }
        // These were not measured above but must follow the shift of their table.
        case ELEM_TABLE_END:
        case ELEM_CELL_BEGIN:
        case ELEM_CELL_END:
            MoveRect(&e->rect, shift, 0);
            break;
        default:
            if (AlignsHorizontally(e))
                MoveRect(&e->rect, shift, 0);
            break;
        }
    }
}

// A full stack takes no entry and reports nothing, so the caller tests for room itself.
static void Push(FloatStack *stack, int restoreMargin, int bottom)
{
    if (stack->count >= LAY_MAX_FLOATS)
        return;
    stack->entries[stack->count].restoreMargin = restoreMargin;
    stack->entries[stack->count].bottom = bottom;
    stack->count++;
}

// Each float narrows the margin that the next one starts from, so several on one side stand next
// to each other, all at the line's top.
void LAY_PlaceFloats(Document *d, LayoutState *s)
{
    int indent = s->indentLevel * LAY_Metric(d, STY_INDENT_STEP);
    FOR_LINE(d, s, i) {
        DocElement *e = &d->elements[i];
        if (!IsImage(e->kind) || !e->kindData2.image ||
            (e->align != ALIGN_LEFT && e->align != ALIGN_RIGHT))
            continue;
        SIZE size;
        LAY_ScaledImageSize(d, s, e, &size);
        int border = LAY_Scale(d, e->border);
        // The border is added on both sides: an image 100 wide with a border of 2 takes 104.
        int w = size.cx + 2 * border;
        int h = size.cy + 2 * border;
        e = &d->elements[i];
        int left;
        // Outside the placing pass a right float gets a left position too, though it still narrows
        // the right margin below.
        if (e->align == ALIGN_LEFT || s->passMode != LAYPASS_PLACE)
            left = s->leftMargin + indent;
        else
            left = s->rightMargin - w;
        e->rect.left = left;
        e->rect.top = s->lineTop;
        e->rect.right = left + w;
        e->rect.bottom = s->lineTop + h;
        if (e->align == ALIGN_LEFT) {
            // Tested before the push, which raises the count. The margin may change only when its
            // old value was saved, or nothing would restore it.
            int pushed = s->leftFloats.count < LAY_MAX_FLOATS;
            Push(&s->leftFloats, s->leftMargin, e->rect.bottom);
            if (pushed)
                s->leftMargin += e->kindData1.space.hspace + w;
        } else {
            int pushed = s->rightFloats.count < LAY_MAX_FLOATS;
            Push(&s->rightFloats, s->rightMargin, e->rect.bottom);
            if (pushed)
                s->rightMargin -= w;
        }
    }
}

// Looks at the newest entry on each side and takes off at most one per call. A float whose bottom
// equals the line's top still counts as beside the line.
void LAY_ExpireFloats(Document *d, LayoutState *s)
{
    (void)d;
    FloatStack *left = &s->leftFloats;
    if (left->count > 0 && left->entries[left->count - 1].bottom < s->lineTop)
        s->leftMargin = left->entries[--left->count].restoreMargin;
    FloatStack *right = &s->rightFloats;
    if (right->count > 0 && right->entries[right->count - 1].bottom < s->lineTop)
        s->rightMargin = right->entries[--right->count].restoreMargin;
}

// Empties one side's stack. The oldest entry comes off last, so the margin ends as it was before
// the first of these floats.
void LAY_ClearFloats(LayoutState *s, int rightSide)
{
    FloatStack *stack = rightSide ? &s->rightFloats : &s->leftFloats;
    int32_t *margin = rightSide ? &s->rightMargin : &s->leftMargin;
    while (stack->count > 0) {
        const FloatEntry *entry = &stack->entries[--stack->count];
        *margin = entry->restoreMargin;
        // The line's top only moves down, and ends below the lowest float of that side.
        if (entry->bottom > s->lineTop)
            s->lineTop = entry->bottom;
    }
}

// Computes the drawn rule inside the element's rectangle, which itself stays unchanged; the rule
// is centred on the rectangle's middle height.
void LAY_RuleRect(RECT *out, const DocElement *rule)
{
    const RECT *r = &rule->rect;
    int size = rule->kindData1.rule.size;
    int middle = (r->top + r->bottom) / 2;
    out->top = middle - size / 2;
    out->bottom = middle + size / 2;
    int width = r->right - r->left;
    // The percentage is of the rectangle's width and wins over a pixel width; with neither flag
    // the rule fills the whole width.
    if (rule->flags & EF_RULE_PERCENT)
        width = width * rule->kindData1.rule.width / 100;
    else if (rule->flags & EF_RULE_PIXELS)
        width = rule->kindData1.rule.width;
    // In a rectangle from 10 to 210, a centred rule of 50 percent is 100 wide and starts at (220 -
    // 100) / 2 = 60.
    if (rule->align == ALIGN_CENTER)
        out->left = (r->right + r->left - width) / 2;
    else if (rule->align == ALIGN_RIGHT)
        out->left = r->right - width;
    else
        out->left = r->left;
    out->right = out->left + width;
}
