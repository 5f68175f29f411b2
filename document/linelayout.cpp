/* Line layout: the line loop shared by the window, print and cell layouts,
 * and the walk of one line.
 *
 * Elements are re-read by index after every call that may split a run:
 * splitting appends to the element array, which may move. */
#include "document/linelayout.h"

#include <stdlib.h>

#include "core/memgrow.h"
#include "core/error.h"
#include "document/align.h"
#include "document/document.h"
#include "document/element.h"
#include "document/font.h"
#include "document/forms.h"
#include "document/measure.h"
#include "document/stylesheet.h"
#include "document/tablelayout.h"
#include "document/textpool.h"
#include "lumeret_core_ids.h"
#include "media/imagecache.h"

// Lays out a chain of elements line by line. LAY_RunLines repeats one cycle: clear and expire
// floats, derive the line's left edge, walk the line, align it, record it if asked, then move
// lineTop below it. LAY_LayoutElements does the walk and hands each element to LayoutOne, which
// sets its box and moves the pen, or ends the line before or after it. LayoutState carries
// margins, indent and spacing from line to line, while LineWalk lives for one line. s->lastElement
// is the link between the two: the next line starts at its successor.
uint8_t gLayoutStamp = 1;

enum { LINES_FIRST = 20, LINES_FALLBACK = 5 };

// Without a font the bottom reached so far on the line stands in for the baseline. Otherwise it is
// the line's top plus the ascent: lineTop 100 and ascent 12 give 112.
int LAY_RunBaseline(const FontRecord *font, const LayoutState *state)
{
    if (!font)
        return state->lineBottom;
    return state->lineTop + font->metrics.tmAscent;
}

// Widens the line to take in an element that already has its box and baseline. Tops are not
// corrected here: needAlign is raised so that the line is aligned once its whole extent is known.
void LAY_NoteLineExtent(const DocElement *element, LayoutState *state, int *needAlign)
{
    if (element->rect.bottom > state->lineBottom)
        state->lineBottom = element->rect.bottom;
    // -1 means no baseline yet. Afterwards the lowest one wins: runs with baselines 112 and 116
    // leave 116 and raise needAlign, whichever comes first.
    if (state->baseline == -1) {
        state->baseline = element->baseline;
    } else if (state->baseline != element->baseline) {
        *needAlign = 1;
        if (element->baseline > state->baseline)
            state->baseline = element->baseline;
    }
}

static int ResizeLines(Document *d, int capacity)
{
    // Refuses a capacity that is no growth, and one whose size in bytes would not fit an int. With
    // 16-byte records the limit is 134217727 lines.
    if (capacity <= d->lineCapacity || capacity > 0x7FFFFFFF / (int)sizeof(LineRecord))
        return 0;
    LineRecord *grown = (LineRecord *)MEM_Grow(d->lines, (size_t)d->lineCapacity * sizeof(LineRecord),
                                               (size_t)capacity * sizeof(LineRecord));
    // The Document's pointer and capacity change only after success, so the caller can try again
    // with a smaller capacity.
    if (!grown)
        return 0;
    d->lines = grown;
    d->lineCapacity = capacity;
    return 1;
}

// Makes room for at least one more LineRecord and answers 1, or reports the lack of memory and
// answers 0. It does not change lineCount. The array may move, so no LineRecord pointer may be
// kept across the call.
int LAY_GrowLines(Document *d)
{
    // A capacity left over from an earlier array would make ResizeLines refuse the first 20
    // entries as no growth.
    if (!d->lines)
        d->lineCapacity = 0;
    if (d->lines && d->lineCount < d->lineCapacity)
        return 1;
    // Capacity runs 20, 40, 80 and so on. When doubling fails, 5 more entries are tried before
    // giving up.
    if (!d->lines ? ResizeLines(d, LINES_FIRST)
                  : (ResizeLines(d, d->lineCapacity * 2) ||
                     ResizeLines(d, d->lineCapacity + LINES_FALLBACK)))
        return 1;
    ERR_Report(0, IDS_NO_MEMORY, 0, 0);
    return 0;
}

/* ---- the walk of one line ---- */

int LAY_IsFormField(int kind)
{
    // The range test relies on the order of the element kinds: a kind inserted between the two
    // bounds becomes a form field here and goes to LayoutControl.
    return (kind >= ELEM_INPUT_TEXT && kind <= ELEM_TEXTAREA) || kind == ELEM_SELECT_MULTI;
}

/* What one line's walk reads of the style sheet, at the document's
 * resolution. */
struct WalkMetrics {
    int lineUnit;
    int indentStep;
    int tabWidth;
    int controlGap;
};

static int StyleWraps(Document *d, int index)
{
    return STY_GetStyle(d->styleSheet, d->elements[index].style)->wrap;
}

static int StyleFills(Document *d, int index)
{
    return STY_GetStyle(d->styleSheet, d->elements[index].style)->fill;
}

// Takes the -1 that ends the chain, so callers can pass a next index unchecked.
static int IsWrappingRun(Document *d, int index)
{
    return index >= 0 && d->elements[index].kind == ELEM_TEXT && StyleWraps(d, index);
}

static void PlaceAt(DocElement *e, int x, int top, int width, int height)
{
    e->rect.left = x;
    e->rect.top = top;
    e->rect.right = x + width;
    e->rect.bottom = top + height;
}

/* Measures a run whole in its own font, which stays selected in the DC. */
static FontRecord *MeasureRun(Document *d, LayoutState *s, int index, SIZE *size)
{
    FontRecord *font = FONT_GetForRun(d, &d->elements[index]);
    const DocElement *e = &d->elements[index];
    d->text.ops->measureWithFont(&d->text, font, s, e->textOffset, e->textLength, size);
    return font;
}

/* As MeasureRun, but a run wider than limit may be measured only as far as
 * it takes to know that (its width is then some value beyond limit): a long
 * run is not measured whole on every line it wraps over. */
static FontRecord *MeasureRunUpTo(Document *d, LayoutState *s, int index, int limit, SIZE *size)
{
    FontRecord *font = FONT_GetForRun(d, &d->elements[index]);
    const DocElement *e = &d->elements[index];
    // The shortcut needs a font whose advancesAgree is set and a run with text in it; other runs
    // are measured whole.
    if (!font->advancesAgree || e->textLength == 0) {
        d->text.ops->measureWithFont(&d->text, font, s, e->textOffset, e->textLength, size);
        return font;
    }
    /* selects the font and takes the line gap */
    d->text.ops->measureWithFont(&d->text, font, s, e->textOffset, 0, size);
    size->cx = FONT_WidthUpTo(font, s->dc, TXT_At(&d->text, e->textOffset), e->textLength, limit);
    size->cy = font->metrics.tmHeight;
    return font;
}

/* Places a run at the walk's x with the width and its own height. */
static void PlaceRun(Document *d, LayoutState *s, LineWalk *w, int index, const FontRecord *font,
                     int width, int height)
{
    DocElement *e = &d->elements[index];
    PlaceAt(e, w->x, s->lineTop, width, height);
    e->baseline = LAY_RunBaseline(font, s);
    w->x += width;
    // The box and baseline must be set before this call, which reads both.
    LAY_NoteLineExtent(e, s, &w->needAlign);
}

// Ends the line at the element walked before the current one, so the current element is met again
// as the start of the next line. Callers do this only when something is already placed; otherwise
// previous may still be -1, which stops the line loop.
static void BreakBefore(LayoutState *s, LineWalk *w)
{
    s->lastElement = w->previous;
    w->done = 1;
}

static int HasBlank(Document *d, int index)
{
    const DocElement *e = &d->elements[index];
    return LAY_FindBreak(&d->text, e->textOffset, e->textOffset + e->textLength, 1) >= 0;
}

/* The backward search of a sequence that cannot break where it overflows:
 * the line ends after the last blank of the nearest earlier run Q of the
 * sequence that has one (R's predecessors down to S).  1 when such a run
 * ended the line. */
static int BreakEarlier(Document *d, LayoutState *s, LineWalk *w, int S, int R,
                        int savedBottom, int savedBaseline, int savedNeedAlign, int *counted)
{
    // R itself is not searched, since its own break was already tried. With "see the" followed by
    // an overflowing "re", the search finds the blank in the first run: the line keeps "see" and
    // the next one starts with "there" unbroken.
    int Q = R;
    int found = 0;
    while (!found && Q != S) {
        Q = d->elements[Q].prev;
        if (Q < 0)
            return 0;
        found = HasBlank(d, Q);
    }
    if (!found)
        return 0;
    const DocElement *q = &d->elements[Q];
    int cut = LAY_FindBreak(&d->text, q->textOffset, q->textOffset + q->textLength, 0);
    // The split may move the element array, so q must not be used from here on.
    LAY_SplitText(d, Q, cut);
    s->lastElement = Q;
    // The runs after Q had already stretched the line. Its extent goes back to what it was before
    // S, and then only S to Q are counted again, so a tall run that moves to the next line leaves
    // no height behind.
    s->lineBottom = savedBottom;
    s->baseline = savedBaseline;
    w->needAlign = savedNeedAlign;
    *counted = 0;
    for (int i = S; i >= 0; i = d->elements[i].next) {
        LAY_NoteLineExtent(&d->elements[i], s, &w->needAlign);
        (*counted)++;
        if (i == Q)
            break;
    }
    // Q lost its tail, so its right edge is set again from the shorter text. Its left edge still
    // holds.
    SIZE head;
    MeasureRun(d, s, Q, &head);
    d->elements[Q].rect.right = d->elements[Q].rect.left + head.cx;
    w->done = 1;
    return 1;
}

/* The word-wrapping sequence: consecutive runs whose styles wrap, from the
 * walk's current element.  Leaves w->current at the last run it placed when
 * the line goes on. */
static void WrapSequence(Document *d, LayoutState *s, LineWalk *w)
{
    // The state before the sequence is kept because a later run may show that the line must end
    // earlier, which takes back the extent of runs already placed.
    const int S = w->current;
    const int savedBottom = s->lineBottom;
    const int savedBaseline = s->baseline;
    const int savedNeedAlign = w->needAlign;
    const int placedBefore = w->placed;
    const int beforeS = w->previous;
    int force = 0;
    int counted = 0;
    int R = S;
    for (;;) {
        SIZE size;
        // The measured width is exact only if the run fits. When it does not, it may be just some
        // value past the limit, so the branches below measure again before they place a run whole.
        FontRecord *font = MeasureRunUpTo(d, s, R, s->rightMargin - w->x, &size);
        if (w->x + size.cx <= s->rightMargin) {
            PlaceRun(d, s, w, R, font, size.cx, size.cy);
            counted++;
        } else {
            int width = 0;
            int breakAt = -1;
            // Once LAY_FitText accepts the run, the line ends with it at the width it returned.
            // When it refuses, a breakAt of 0 or more is a possible cut, used only after the
            // better choices below fail.
            if (LAY_FitText(&d->elements[R], d, font, s, w->x, R, &width, &breakAt, force)) {
                PlaceRun(d, s, w, R, font, width, size.cy);
                counted++;
                s->lastElement = R;
                w->done = 1;
                break;
            }
            // An earlier run of this sequence already had to overflow and this one offers no cut
            // either, so it is placed whole past the margin as well.
            if (breakAt < 0 && force) {
                MeasureRun(d, s, R, &size);
                PlaceRun(d, s, w, R, font, size.cx, size.cy);
                counted++;
            } else {
                const int hasFallback = breakAt >= 0;
                const int fallbackWidth = width;
                // The order of choices matters: first a blank in an earlier run of the sequence,
                // then moving the whole sequence to the next line, then the fallback cut inside R,
                // and last an overflow.
                if (R != S && BreakEarlier(d, s, w, S, R, savedBottom, savedBaseline,
                                           savedNeedAlign, &counted))
                    break;
                // Other content stands before the sequence, so all of it moves to the next line.
                // With counted at 0, w->placed stays as it was before S.
                if (placedBefore > 0) {
                    s->lastElement = beforeS;
                    s->lineBottom = savedBottom;
                    s->baseline = savedBaseline;
                    w->needAlign = savedNeedAlign;
                    counted = 0;
                    w->done = 1;
                    break;
                }
                if (hasFallback) {
                    LAY_SplitText(d, R, breakAt);
                    PlaceRun(d, s, w, R, font, fallbackWidth, size.cy);
                    counted++;
                    s->lastElement = R;
                    w->done = 1;
                    break;
                }
                // Nothing can be cut or moved, so the run sticks out past the margin. The line
                // goes on, and force tells LAY_FitText about it for the runs that follow.
                force = 1;
                MeasureRun(d, s, R, &size);
                PlaceRun(d, s, w, R, font, size.cx, size.cy);
                counted++;
            }
        }
        int next = d->elements[R].next;
        if (!IsWrappingRun(d, next)) {
            s->lastElement = R;
            break;
        }
        w->previous = R;
        R = next;
    }
    // The walk continues after w->current, so it must name the last run kept on the line rather
    // than S; otherwise the placed runs would be laid out twice.
    w->current = s->lastElement;
    w->placed += counted;
}

/* The size of a form field at the document's resolution, from its control
 * window; 0 x 0 for a field without one. */
static void ControlSize(Document *d, int index, int *width, int *height)
{
    const FormControl *control = d->elements[index].control;
    RECT r = {0, 0, 0, 0};
    if (control && control->controlWindow)
        GetWindowRect(control->controlWindow, &r);
    *width = LAY_Scale(d, r.right - r.left);
    *height = LAY_Scale(d, r.bottom - r.top);
}

static void LayoutControl(Document *d, LayoutState *s, LineWalk *w, const WalkMetrics *m)
{
    int index = w->current;
    int width, height;
    ControlSize(d, index, &width, &height);
    // Only a field with something before it moves to the next line. One wider than the whole line
    // is placed at its start and overflows, so the layout keeps advancing.
    if (w->placed != 0 && w->x + width > s->rightMargin && StyleWraps(d, index)) {
        BreakBefore(s, w);
        return;
    }
    DocElement *e = &d->elements[index];
    int kind = e->kind;
    int left = w->x;
    // Boxes and buttons of this kind get 4 units free on each side: at x 100 with width 13 the box
    // spans 104 to 117 and the walk goes on at 121.
    if (kind == ELEM_INPUT_CHECKBOX || kind == ELEM_INPUT_RADIO) {
        left += 4;
        e->align = ALIGN_MIDDLE;
        w->x += width + 8;
    } else if (kind == ELEM_INPUT_SUBMIT || kind == ELEM_INPUT_RESET) {
        e->align = ALIGN_MIDDLE;
        w->x += m->controlGap + width;
    } else {
        e->align = (kind == ELEM_SELECT_LIST || kind == ELEM_SELECT_MULTI) ? ALIGN_MIDDLE
                                                                           : ALIGN_BOTTOM;
        w->x += m->controlGap + width;
    }
    PlaceAt(e, left, s->lineTop, width, height);
    if (e->rect.bottom > s->lineBottom)
        s->lineBottom = e->rect.bottom;
    // A control adds nothing to the line's baseline and its top is only provisional, so the line
    // needs vertical alignment even if all its text agrees.
    w->needAlign = 1;
    w->placed++;
}

/* The box an image takes: its scaled size and border frame. */
static void ImageBox(Document *d, LayoutState *s, int index, int *width, int *height)
{
    SIZE size;
    LAY_ScaledImageSize(d, s, &d->elements[index], &size);
    int border = LAY_Scale(d, d->elements[index].border);
    *width = size.cx + 2 * border;
    *height = size.cy + 2 * border;
}

static void LayoutImage(Document *d, LayoutState *s, LineWalk *w)
{
    int index = w->current;
    const DocElement *e = &d->elements[index];
    int align = e->align;
    int width, height;
    // A floating image takes no room in the line; it is only counted, and LAY_RunLines has the
    // floats placed once the line is finished.
    if (align == ALIGN_LEFT || align == ALIGN_RIGHT) {
        s->floatsOnLine++;
        // With nothing placed yet the line ends at once, so the float is placed before the text
        // that follows it is laid out. Otherwise the text already on the line is completed first.
        if (w->placed == 0)
            w->done = 1;
        if (align == ALIGN_RIGHT && s->passMode != LAYPASS_PLACE && e->kindData2.image) {
            ImageBox(d, s, index, &width, &height);
            PlaceAt(&d->elements[index], w->x, s->lineTop, width, height);
        }
        return;
    }
    // Docked images and elements without a picture record take no space and do not count as
    // placed.
    if ((align >= ALIGN_DOCK_LEFT && align <= ALIGN_DOCK_BOTTOM) || !e->kindData2.image)
        return;
    ImageBox(d, s, index, &width, &height);
    if (w->placed != 0 && w->x + width > s->rightMargin && StyleWraps(d, index)) {
        BreakBefore(s, w);
        return;
    }
    DocElement *image = &d->elements[index];
    PlaceAt(image, w->x, s->lineTop, width, height);
    w->x += width;
    if (image->rect.bottom > s->lineBottom)
        s->lineBottom = image->rect.bottom;
    w->needAlign = 1;
    w->placed++;
}

static void LayoutRule(Document *d, LayoutState *s, LineWalk *w, const WalkMetrics *m)
{
    // A rule has a line to itself: it starts a new one if anything is placed, and ends its own.
    if (w->placed != 0) {
        BreakBefore(s, w);
        return;
    }
    DocElement *e = &d->elements[w->current];
    // The line unit is the least height: size 2 with a unit of 8 gives 8, and size 12 gives 12.
    int height = e->kindData1.rule.size > m->lineUnit ? e->kindData1.rule.size : m->lineUnit;
    // The measuring passes give the rule a width of 1, so that a rule, which fills whatever width
    // it gets, does not widen the column being measured.
    int right = s->passMode == LAYPASS_PLACE ? s->rightMargin - 1 : w->x + 1;
    e->rect.left = w->x;
    e->rect.top = s->lineTop;
    e->rect.right = right;
    e->rect.bottom = s->lineTop + height;
    s->lineBottom = e->rect.bottom;
    w->x = right;
    w->placed = 1;
    w->done = 1;
}

static void SetDepth(Document *d, LayoutState *s, int index)
{
    // An end element without its begin would take the level below 0; it is held at 0 in the state
    // as well as in the element.
    if (s->indentLevel < 0)
        s->indentLevel = 0;
    d->elements[index].depth = (uint16_t)s->indentLevel;
}

/* The next stop after x on a grid of the given step from x0. */
static int NextStop(int x0, int x, int step)
{
    // Guards the division and leaves x alone. Otherwise x always moves on, even from a stop: with
    // x0 10 and step 40, x 95 goes to 130 and x 50 goes to 90.
    if (step <= 0)
        return x;
    return x0 + ((x - x0) / step + 1) * step;
}

static void LayoutOne(Document *d, LayoutState *s, LineWalk *w, const WalkMetrics *m)
{
    int index = w->current;
    DocElement *e = &d->elements[index];
    if (LAY_IsFormField(e->kind)) {
        LayoutControl(d, s, w, m);
        return;
    }
    switch (e->kind) {
    case ELEM_TEXT:
        // A wrapping run takes its wrapping successors along and may move the array, so e is stale
        // after WrapSequence.
        if (StyleWraps(d, index)) {
            WrapSequence(d, s, w);
        } else {
            SIZE size;
            FontRecord *font = MeasureRun(d, s, index, &size);
            PlaceRun(d, s, w, index, font, size.cx, size.cy);
            w->placed++;
        }
        break;
    case ELEM_IMAGE:
    case ELEM_INPUT_IMAGE:
        LayoutImage(d, s, w);
        break;
    case ELEM_BLANK_LINES:
        if (w->placed == 0) {
            // Space already given is deducted, so neighbouring requests merge instead of adding
            // up. With a unit of 16 and 16 pending, 2 blank lines add only 16. At the top of a
            // document or cell, pendingSpace is so large that nothing is added.
            int space = e->blankLines * m->lineUnit - s->pendingSpace;
            if (space > 0) {
                s->lineSpace = space;
                s->lineBottom = s->lineTop + space;
            }
        } else {
            // The line ends before this element, which then opens the next line and adds its space
            // there.
            s->lastElement = w->previous;
        }
        w->done = 1;
        break;
    case ELEM_RULE:
        LayoutRule(d, s, w, m);
        break;
    case ELEM_BREAK:
        // After content a break just ends the line. On an empty line it makes a blank line of one
        // unit, except in a style that fills, where it is passed over.
        if (w->placed > 0) {
            w->done = 1;
        } else if (!StyleFills(d, index)) {
            w->done = 1;
            s->lineBottom += m->lineUnit;
            if (s->lineSpace < m->lineUnit)
                s->lineSpace = m->lineUnit;
        }
        break;
    case ELEM_LIST_BEGIN:
    case ELEM_INDENT_BEGIN:
        // The left edge is worked out when a line starts, so the line ends here to let the new
        // level take effect.
        s->indentLevel++;
        SetDepth(d, s, index);
        w->done = 1;
        break;
    case ELEM_LIST_END:
    case ELEM_INDENT_END:
    case ELEM_ITEM_END:
        s->indentLevel--;
        SetDepth(d, s, index);
        w->done = 1;
        break;
    case ELEM_ITEM_BEGIN:
        // The item's text starts at the next indent stop on the same line, and the raised level
        // brings later lines under it. With step 30, left margin 0 and level 1, a marker ending at
        // x 45 puts the text at 60, and the next line starts at 2 * 30 = 60.
        w->x = NextStop(w->x0, w->x, m->indentStep);
        s->indentLevel++;
        SetDepth(d, s, index);
        break;
    case ELEM_TAB:
        w->x = NextStop(w->x0, w->x, m->tabWidth);
        w->placed++;
        break;
    case ELEM_CENTER_BEGIN:
    case ELEM_RIGHT_BEGIN:
        // Alignment applies to whole lines, so the switch must stand at the start of one. It
        // already covers the current line, as LAY_RunLines reads the flag after the walk.
        // Measuring passes leave it off.
        if (w->placed != 0)
            BreakBefore(s, w);
        else if (s->passMode == LAYPASS_PLACE)
            *(e->kind == ELEM_CENTER_BEGIN ? &s->centre : &s->rightAlign) = 1;
        break;
    case ELEM_CENTER_END:
    case ELEM_RIGHT_END:
        if (w->placed != 0)
            BreakBefore(s, w);
        else
            *(e->kind == ELEM_CENTER_END ? &s->centre : &s->rightAlign) = 0;
        break;
    case ELEM_CLEAR_LEFT:
    case ELEM_CLEAR_RIGHT:
    case ELEM_CLEAR_ALL:
        // Gives 1, 2 or 3, read as bits for the left and right side when the next line starts. It
        // relies on the three clear kinds being consecutive.
        s->clearRequest = e->kind - ELEM_CLEAR_LEFT + 1;
        w->done = 1;
        break;
    case ELEM_TABLE_BEGIN:
        if (w->placed > 0)
            BreakBefore(s, w);
        else
            LAY_TableBegin(d, s, w);
        break;
    case ELEM_TABLE_END:
        LAY_TableEnd(d, s, w);
        break;
    case ELEM_CELL_BEGIN:
        LAY_CellBegin(d, s, w);
        break;
    case ELEM_CELL_END:
        w->done = 1;
        break;
    default:
        break;
    }
}

// Lays out one line from s->firstElement with its left edge at x0, and leaves its last element and
// extent in s. Answers 1 when the elements still need vertical alignment. The caller must have set
// lineTop and the margins.
int LAY_LayoutElements(Document *d, LayoutState *s, int x0)
{
    WalkMetrics m;
    m.lineUnit = LAY_Metric(d, STY_LINE_UNIT);
    m.indentStep = LAY_Metric(d, STY_INDENT_STEP);
    m.tabWidth = LAY_Metric(d, STY_TAB_WIDTH);
    m.controlGap = LAY_Metric(d, STY_CONTROL_GAP);

    s->lineBottom = s->lineTop;
    s->lastElement = s->firstElement;
    s->baseline = -1;
    s->lineGap = -1;
    s->lineSpace = 0;
    // The initializer is positional and must follow the field order of LineWalk.
    LineWalk w = {x0, x0, 0, 0, 0, -1, s->firstElement, -1, 0};
    while (!w.done && w.current >= 0 && w.current < d->elementCount) {
        // The element counts as the line's last unless its handler takes that back, as BreakBefore
        // does.
        s->lastElement = w.current;
        w.continueAt = -1;
        LayoutOne(d, s, &w, &m);
        // Inside a table walk no element may end the line, so done is cleared until inTable is off
        // again.
        if (w.inTable)
            w.done = 0;
        w.previous = w.current;
        w.current = w.continueAt >= 0 ? w.continueAt : d->elements[w.current].next;
    }
    // Lines without content add their space to what is pending; a line with content starts the
    // count afresh. This is what LayoutOne deducts for blank lines.
    if (w.placed == 0)
        s->pendingSpace += s->lineSpace;
    else
        s->pendingSpace = s->lineSpace;
    return w.needAlign;
}

/* ---- the line loop ---- */

int LAY_RunLines(Document *d, LayoutState *s, int next, LineLoop *loop)
{
    loop->tableStopped = 0;
    loop->linesLaid = 0;
    int indentStep = LAY_Metric(d, STY_INDENT_STEP);
    while (next >= 0 && next < d->elementCount && next != loop->stopElement) {
        /* A table is laid out only once its end has arrived; the text
         * after it waits with it. */
        if (d->elements[next].kind == ELEM_TABLE_BEGIN && !LAY_IsTableComplete(d, next)) {
            loop->tableStopped = 1;
            break;
        }
        // The copy is taken before anything of this line changes the state, so the line can be
        // laid out again from it.
        if (loop->lineStart)
            *loop->lineStart = *s;
        s->firstElement = next;
        // Carries out the clear that the previous line asked for. This and the expiry of floats
        // come before x0 is computed, because floats narrow the margins.
        if (s->clearRequest & 1)
            LAY_ClearFloats(s, 0);
        if (s->clearRequest & 2)
            LAY_ClearFloats(s, 1);
        LAY_ExpireFloats(d, s);
        s->clearRequest = 0;
        s->floatsOnLine = 0;
        int x0 = s->leftMargin + (loop->indentLines ? s->indentLevel * indentStep : 0);
        if (LAY_LayoutElements(d, s, x0))
            LAY_AlignVertically(d, s);
        if (s->passMode == LAYPASS_PLACE) {
            if (s->centre)
                LAY_AlignLine(d, s, LAY_ALIGN_CENTRE);
            else if (s->rightAlign)
                LAY_AlignLine(d, s, LAY_ALIGN_RIGHT);
        }
        // If the array cannot grow, the loop stops with next still at the start of this unrecorded
        // line and lineTop not moved on.
        if (loop->recordLines) {
            if (!LAY_GrowLines(d))
                break;
            LineRecord *line = &d->lines[d->lineCount++];
            line->firstElement = s->firstElement;
            line->lastElement = s->lastElement;
            line->top = s->lineTop;
            line->bottom = s->lineBottom;
        }
        // No font was measured on the line, so the -1 must not pull the next line up by one.
        if (s->lineGap < 0)
            s->lineGap = 0;
        s->lineTop = s->lineBottom + s->lineGap;
        // Placed only after lineTop has moved on, so the floats start below the line that mentions
        // them.
        if (s->floatsOnLine > 0)
            LAY_PlaceFloats(d, s);
        loop->linesLaid++;
        if (s->lastElement < 0 || s->lastElement >= d->elementCount)
            return -1;
        next = d->elements[s->lastElement].next;
    }
    return next;
}
