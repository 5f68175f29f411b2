/* Table layout: the pass machine that the line walk runs for table, cell
 * and table-end elements, the layout of one cell's content, the column and
 * row rules, the painter's geometry, and copying and freeing tables.
 *
 * A table forms one line of the text around it.  Its walk goes over the
 * cell begins only (each cell's content is laid out by LAY_LayoutCell) and
 * runs once per pass: maximum widths, minimum widths, row heights at the
 * column widths found, then the placing.  A table inside a cell runs only
 * the pass that its cell is being laid out in and stops (TABLE_STOPPED);
 * the stamps keep its width passes to one each per layout run.
 *
 * Every grid position is checked against the table's arrays: a cell that
 * spans nothing adds nothing, and a table whose record or end is missing is
 * laid out as flow, each of its boundaries ending a line. */
#include "document/tablelayout.h"

#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/memgrow.h"
#include "document/document.h"
#include "document/element.h"
#include "document/linelayout.h"
#include "document/measure.h"
#include "document/tables.h"

static TableRecord *TableOf(Document *d, int tableBegin)
{
    if (tableBegin < 0 || tableBegin >= d->elementCount ||
        d->elements[tableBegin].kind != ELEM_TABLE_BEGIN)
        return 0;
    int index = d->elements[tableBegin].kindData1.index;
    if (index < 0 || index >= d->tables.count)
        return 0;
    return &d->tables.records[index];
}

/* An IntArray entry, 0 outside it. */
static int Entry(const IntArray *a, int i)
{
    return i >= 0 && i < a->count ? a->values[i] : 0;
}

static int LastEntry(const IntArray *a)
{
    return a->count > 0 ? a->values[a->count - 1] : 0;
}

/* A boundary of the table's own elements, not laid out as a table: it
 * ends the line, at the line's start. */
static void EndLineAtBoundary(LayoutState *s, LineWalk *w, DocElement *e)
{
    e->rect.left = e->rect.right = w->x0;
    e->rect.top = e->rect.bottom = s->lineTop;
    w->done = 1;
}

/* The pass state a stopped table takes for the pass of the run. */
static int PassOfRun(int passMode)
{
    switch (passMode) {
    case LAYPASS_MAX: return TABLE_MAX;
    case LAYPASS_MIN: return TABLE_MIN;
    case LAYPASS_ROWS: return TABLE_ROWS;
    default: return TABLE_PLACE;
    }
}

void LAY_TableBegin(Document *d, LayoutState *s, LineWalk *w)
{
    int begin = w->current;
    if (!LAY_IsTableComplete(d, begin)) {
        /* laid out only once its end has arrived; alone on its line, the
         * table element is passed over so that the loop moves on */
        if (w->previous >= 0)
            s->lastElement = w->previous;
        w->done = 1;
        return;
    }
    TableRecord *t = TableOf(d, begin);
    if (!t) {
        EndLineAtBoundary(s, w, &d->elements[begin]);
        return;
    }
    int x0 = w->x0;
    int y = s->lineTop;
    if (t->tablePass == TABLE_STOPPED)
        t->tablePass = PassOfRun(s->passMode);
    switch (t->tablePass) {
    case TABLE_MIN:
        if (t->minStamp == s->passStamp) {
            w->continueAt = d->elements[begin].kindData2.index;
        } else {
            LAY_FillIntArray(&t->minWidth, 0);
            t->minStamp = s->passStamp;
        }
        break;
    case TABLE_ROWS:
        LAY_ComputeColumnX(t, x0, s->rightMargin);
        t->tableX = x0;
        t->tableY = y;
        LAY_FillIntArray(&t->rowHeight, 0);
        break;
    case TABLE_PLACE:
        t->tableX = x0;
        t->tableY = y;
        LAY_RebaseIntArray(&t->columnX, x0);
        LAY_RebaseIntArray(&t->rowY, y);
        break;
    default: {    /* TABLE_NEW, TABLE_MAX, TABLE_DONE */
        /* A new or done table begins this run's measuring.  The stamps are
         * bytes that come round again: the widths of an earlier run with the
         * same stamp must not stand for this run's. */
        int fresh = t->tablePass != TABLE_MAX;
        t->tablePass = TABLE_MAX;
        t->tableX = x0;
        t->tableY = y;
        LAY_FillIntArray(&t->columnX, x0);
        LAY_FillIntArray(&t->rowY, y);
        if (fresh)
            t->minStamp = (uint8_t)(s->passStamp + 1);
        if (!fresh && t->maxStamp == s->passStamp) {
            w->continueAt = d->elements[begin].kindData2.index;
        } else {
            LAY_FillIntArray(&t->maxWidth, 0);
            t->maxStamp = s->passStamp;
        }
        break;
    }
    }
    w->inTable = 1;
}

/* Raises the entries first to end - 1 of the array to at least the share
 * of the size that each gets, rounded up. */
static void ShareOut(IntArray *a, int first, int end, int size)
{
    int span = end - first;
    if (size < 0 || span <= 0)
        return;
    int share = (int)(((int64_t)size + span - 1) / span);
    for (int i = first; i < end; i++) {
        if (a->values[i] < share)
            a->values[i] = share;
    }
}

/* The cell's grid position, kept inside the table's arrays: columns c0 to
 * c1 (exclusive) and rows r0 to r1.  A grid past the arrays spans nothing
 * there. */
static void CellGrid(const TableRecord *t, const DocElement *cell, int *c0, int *c1, int *r0,
                     int *r1)
{
    int columns = t->columnX.count - 1;
    int rows = t->rowY.count - 1;
    if (t->minWidth.count - 1 < columns)
        columns = t->minWidth.count - 1;
    if (t->maxWidth.count - 1 < columns)
        columns = t->maxWidth.count - 1;
    if (t->rowHeight.count - 1 < rows)
        rows = t->rowHeight.count - 1;
    if (columns < 0)
        columns = 0;
    if (rows < 0)
        rows = 0;
    *c0 = cell->grid[0] < 0 ? 0 : cell->grid[0] > columns ? columns : cell->grid[0];
    *c1 = cell->grid[1] < *c0 ? *c0 : cell->grid[1] > columns ? columns : cell->grid[1];
    *r0 = cell->grid[2] < 0 ? 0 : cell->grid[2] > rows ? rows : cell->grid[2];
    *r1 = cell->grid[3] < *r0 ? *r0 : cell->grid[3] > rows ? rows : cell->grid[3];
}

void LAY_CellBegin(Document *d, LayoutState *s, LineWalk *w)
{
    int cell = w->current;
    DocElement *e = &d->elements[cell];
    TableRecord *t = TableOf(d, e->kindData2.index);
    int cellEnd = e->kindData1.index;
    if (!w->inTable || !t || cellEnd <= cell || cellEnd >= d->elementCount ||
        d->elements[cellEnd].kind != ELEM_CELL_END) {
        EndLineAtBoundary(s, w, e);
        return;
    }
    int c0, c1, r0, r1;
    CellGrid(t, e, &c0, &c1, &r0, &r1);
    int width = -1, height = -1;
    RECT box = {0, 0, 0, 0};
    switch (t->tablePass) {
    case TABLE_MAX:
        box.right = 32767;
        LAY_LayoutCell(d, &box, cell, LAYPASS_MAX, s->passStamp, &width, &height);
        ShareOut(&t->maxWidth, c0, c1, width);
        break;
    case TABLE_MIN:
        LAY_LayoutCell(d, &box, cell, LAYPASS_MIN, s->passStamp, &width, &height);
        ShareOut(&t->minWidth, c0, c1, width);
        break;
    case TABLE_ROWS:
        box.left = Entry(&t->columnX, c0);
        box.right = Entry(&t->columnX, c1);
        LAY_LayoutCell(d, &box, cell, LAYPASS_ROWS, s->passStamp, &width, &height);
        d->elements[cell].kindData3.index = height;
        ShareOut(&t->rowHeight, r0, r1, height);
        break;
    case TABLE_PLACE: {
        int top = Entry(&t->rowY, r0);
        int bottom = Entry(&t->rowY, r1);
        int offset = 0;
        if (e->cellVAlign == ALIGN_BOTTOM)
            offset = bottom - top - e->kindData3.index;
        else if (e->cellVAlign == ALIGN_MIDDLE)
            offset = (bottom - top - e->kindData3.index) / 2;
        box.left = Entry(&t->columnX, c0);
        box.top = top + offset;
        box.right = Entry(&t->columnX, c1);
        box.bottom = bottom;
        LAY_LayoutCell(d, &box, cell, LAYPASS_PLACE, s->passStamp, &width, &height);
        RECT r = {Entry(&t->columnX, c0), top, Entry(&t->columnX, c1), bottom};
        d->elements[cell].rect = r;
        d->elements[cellEnd].rect = r;
        break;
    }
    default:
        break;
    }
    if (t->tablePass == TABLE_MAX || t->tablePass == TABLE_MIN || t->tablePass == TABLE_ROWS) {
        /* the cell's own place is known only when it is placed: until then
         * it must not widen the content of a cell around its table */
        SetRectEmpty(&d->elements[cell].rect);
        SetRectEmpty(&d->elements[cellEnd].rect);
    }
    int next = d->elements[cellEnd].next;
    w->continueAt = next >= 0 ? next : cellEnd;
}

void LAY_TableEnd(Document *d, LayoutState *s, LineWalk *w)
{
    DocElement *e = &d->elements[w->current];
    int begin = e->kindData1.index;
    TableRecord *t = TableOf(d, begin);
    if (!w->inTable || !t || d->elements[begin].kindData2.index != w->current) {
        EndLineAtBoundary(s, w, e);
        return;
    }
    switch (t->tablePass) {
    case TABLE_MAX:
        LAY_ComputeColumnX(t, w->x0, s->rightMargin);
        t->tablePass = s->passMode == LAYPASS_MAX ? TABLE_STOPPED : TABLE_MIN;
        break;
    case TABLE_MIN:
        LAY_ComputeColumnX(t, w->x0, s->rightMargin);
        t->tablePass = s->passMode == LAYPASS_MIN ? TABLE_STOPPED : TABLE_ROWS;
        break;
    case TABLE_ROWS:
        LAY_ComputeRowY(t, s);
        t->tablePass = s->passMode == LAYPASS_ROWS ? TABLE_STOPPED : TABLE_PLACE;
        break;
    case TABLE_PLACE:
        t->tablePass = TABLE_DONE;
        break;
    default:
        break;
    }
    if (t->tablePass == TABLE_DONE || t->tablePass == TABLE_STOPPED) {
        RECT r = {Entry(&t->columnX, 0), Entry(&t->rowY, 0), LastEntry(&t->columnX),
                  LastEntry(&t->rowY)};
        d->elements[begin].rect = r;
        e->rect = r;
        s->lineBottom = r.bottom;
        /* the table is the line: nothing on it is aligned to a baseline */
        w->needAlign = 0;
        w->placed++;
        w->inTable = 0;
        w->done = 1;
    } else {
        /* the next pass walks the table again from its begin */
        w->continueAt = begin;
        w->placed = 0;
    }
}

/* The hidden window's context for cell layouts, held across a whole layout
 * run by LAY_HoldCellContext (getting one per cell and pass costs more than
 * laying a small cell out). */
static HDC sCellDC;
static HGDIOBJ sCellOldFont;
static int sCellHolds;

void LAY_HoldCellContext(void)
{
    sCellHolds++;
}

/* The held context, got on first use: a page without tables needs none. */
static HDC CellContext(void)
{
    if (!sCellDC) {
        sCellDC = GetDC(gApp.hiddenWindow);
        /* Selected once: runs select their own fonts where they need one. */
        sCellOldFont = SelectObject(sCellDC, GetStockObject(SYSTEM_FONT));
    }
    return sCellDC;
}

void LAY_ReleaseCellContext(void)
{
    if (sCellHolds > 0 && --sCellHolds == 0 && sCellDC) {
        SelectObject(sCellDC, sCellOldFont);
        ReleaseDC(gApp.hiddenWindow, sCellDC);
        sCellDC = 0;
    }
}

/* Joins again the runs split since the element array held count elements
 * and gives their tails back: the narrowest-content pass puts every word of
 * a cell on a line of its own, and keeping those pieces would make each word
 * an element for good.  Splitting only appends tails, each placed in the
 * chain right after the run it came from, so taking the newest first joins
 * each into the text just before it. */
static void RejoinSplits(Document *d, int count)
{
    for (int tail = d->elementCount - 1; tail >= count; tail--) {
        DocElement *t = &d->elements[tail];
        int head = t->prev;
        if (!(t->flags & EF_SPLIT_TAIL) || head < 0 || head >= tail)
            return;    /* not a split's tail: leave the array as it is */
        DocElement *h = &d->elements[head];
        if (h->next != tail || h->textOffset + h->textLength != t->textOffset)
            return;
        h->textLength = (uint16_t)(h->textLength + t->textLength);
        h->next = t->next;
        if (t->next >= 0 && t->next < d->elementCount)
            d->elements[t->next].prev = head;
        memset(t, 0, sizeof *t);
        d->elementCount = tail;
    }
}

/* A cell inside its table being laid out: the fresh layout state of each
 * level lives on the stack, which the builder's nesting limit bounds. */
void LAY_LayoutCell(Document *d, const RECT *box, int cellIndex, int passMode, uint8_t stamp,
                    int *width, int *height)
{
    *width = *height = -1;
    if (!d || cellIndex < 0 || cellIndex >= d->elementCount)
        return;
    int resolution = LAY_Resolution(d);
    int padding = resolution == 72 ? 2 : 2 * resolution / 72;
    int cellEnd = d->elements[cellIndex].kindData1.index;
    if (cellEnd <= cellIndex || cellEnd >= d->elementCount)
        return;

    LayoutState s;
    memset(&s, 0, sizeof s);
    s.passMode = passMode;
    s.passStamp = stamp;
    s.leftMargin = box->left + padding;
    s.rightMargin = box->right;
    s.lineTop = box->top + padding;
    s.pendingSpace = 100000;
    s.lastElement = -1;
    LAY_HoldCellContext();
    s.dc = CellContext();

    LineLoop loop;
    memset(&loop, 0, sizeof loop);
    loop.stopElement = d->elements[cellEnd].next;
    int before = d->elementCount;
    LAY_RunLines(d, &s, d->elements[cellIndex].next, &loop);

    LAY_ReleaseCellContext();

    int right = -1, bottom = -1;
    int guard = d->elementCount;
    for (int i = d->elements[cellIndex].next;
         i >= 0 && i != cellEnd && i < d->elementCount && guard-- > 0; i = d->elements[i].next) {
        const RECT *r = &d->elements[i].rect;
        if (r->right > right)
            right = r->right;
        if (r->bottom > bottom)
            bottom = r->bottom;
    }
    *width = padding + right;
    *height = padding + bottom;
    if (passMode == LAYPASS_MIN)
        RejoinSplits(d, before);
}

void LAY_ComputeColumnX(TableRecord *t, int left, int right)
{
    int boundaries = t->columnX.count;
    if (boundaries <= 0)
        return;
    int64_t minTotal = boundaries + LAY_SumIntArray(&t->minWidth, boundaries - 1);
    int64_t maxTotal = boundaries + LAY_SumIntArray(&t->maxWidth, boundaries - 1);
    int64_t available = (int64_t)right - left;
    int64_t spread = maxTotal - minTotal;
    int x = left;
    t->columnX.values[0] = x;
    for (int c = 0; c + 1 < boundaries; c++) {
        int minW = c < t->minWidth.count ? t->minWidth.values[c] : 0;
        int maxW = c < t->maxWidth.count ? t->maxWidth.values[c] : 0;
        int64_t width;
        if (minTotal >= available)
            width = minW;
        else if (maxTotal <= available)
            width = maxW;
        else
            width = minW + ((available - minTotal) * (maxW - minW) + spread - 1) / spread;
        x += (int)width + 1;
        t->columnX.values[c + 1] = x;
    }
}

void LAY_ComputeRowY(TableRecord *t, const LayoutState *s)
{
    int y = s->lineTop;
    for (int i = 0; i < t->rowY.count; i++) {
        t->rowY.values[i] = y;
        y += (i < t->rowHeight.count ? t->rowHeight.values[i] : 0) + 1;
    }
}

int LAY_IsTableComplete(Document *d, int tableBegin)
{
    if (!d || tableBegin < 0 || tableBegin >= d->elementCount)
        return 0;
    int end = d->elements[tableBegin].kindData2.index;
    return end > 0 && end < d->elementCount && d->elements[end].kind == ELEM_TABLE_END;
}

void LAY_TableBodyRect(Document *d, int tableBegin, RECT *out)
{
    SetRectEmpty(out);
    TableRecord *t = TableOf(d, tableBegin);
    if (!t || t->columnX.count < 1 || t->rowY.count < 1)
        return;
    int first = 0, last = t->rowY.count - 1;
    int caption = d->elements[tableBegin].kindData3.index;
    if (caption > 0 && caption < d->elementCount) {
        if (d->elements[caption].grid[2] == 0)
            first = 1;
        else
            last--;
    }
    if (first > last)
        return;
    out->left = t->columnX.values[0];
    out->right = t->columnX.values[t->columnX.count - 1];
    out->top = t->rowY.values[first];
    out->bottom = t->rowY.values[last];
}

void LAY_CellBorders(Document *d, int cell, RECT *out)
{
    SetRectEmpty(out);
    if (!d || cell < 0 || cell >= d->elementCount)
        return;
    const DocElement *e = &d->elements[cell];
    TableRecord *t = TableOf(d, e->kindData2.index);
    if (!t)
        return;
    out->left = Entry(&t->columnX, e->grid[0]);
    out->right = Entry(&t->columnX, e->grid[1]);
    out->top = Entry(&t->rowY, e->grid[2]);
    out->bottom = Entry(&t->rowY, e->grid[3]);
}

void LAY_FillIntArray(IntArray *a, int v)
{
    for (int i = 0; i < a->count; i++)
        a->values[i] = v;
}

void LAY_OffsetIntArray(IntArray *a, int delta)
{
    for (int i = 0; i < a->count; i++)
        a->values[i] += delta;
}

void LAY_RebaseIntArray(IntArray *a, int v)
{
    if (a->count > 0)
        LAY_OffsetIntArray(a, v - a->values[0]);
}

int LAY_SumIntArray(const IntArray *a, int n)
{
    int sum = 0;
    for (int i = 0; i < n && i < a->count; i++)
        sum += a->values[i];
    return sum;
}

int LAY_CopyTables(Document *copy, Document *source)
{
    memset(&copy->openTables, 0, sizeof copy->openTables);
    memset(&copy->tables, 0, sizeof copy->tables);
    if (BLD_IntArrayCopy(&copy->openTables, &source->openTables) != 0)
        return 0;
    for (int i = 0; i < source->tables.count; i++) {
        int index = BLD_NewTableRecord(&copy->tables);
        if (index < 0)
            return 0;
        const TableRecord *from = &source->tables.records[i];
        TableRecord *to = &copy->tables.records[index];
        to->columns = from->columns;
        to->rows = from->rows;
        to->tableX = from->tableX;
        to->tableY = from->tableY;
        to->tablePass = from->tablePass;
        to->currentColumn = from->currentColumn;
        to->currentRow = from->currentRow;
        if (BLD_IntArrayCopy(&to->columnX, &from->columnX) != 0 ||
            BLD_IntArrayCopy(&to->rowY, &from->rowY) != 0 ||
            BLD_IntArrayCopy(&to->minWidth, &from->minWidth) != 0 ||
            BLD_IntArrayCopy(&to->maxWidth, &from->maxWidth) != 0 ||
            BLD_IntArrayCopy(&to->rowHeight, &from->rowHeight) != 0 ||
            BLD_IntArrayCopy(&to->rowSpans, &from->rowSpans) != 0)
            return 0;
    }
    return 1;
}

void LAY_FreeTables(Document *d)
{
    for (int i = 0; i < d->tables.count; i++) {
        TableRecord *t = &d->tables.records[i];
        BLD_IntArrayFree(&t->columnX);
        BLD_IntArrayFree(&t->rowY);
        BLD_IntArrayFree(&t->minWidth);
        BLD_IntArrayFree(&t->maxWidth);
        BLD_IntArrayFree(&t->rowHeight);
        BLD_IntArrayFree(&t->rowSpans);
    }
    MEM_Free(d->tables.records);
    d->tables.records = 0;
    d->tables.count = d->tables.capacity = 0;
    BLD_IntArrayFree(&d->openTables);
}
