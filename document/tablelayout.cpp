/* Table layout.  The passes that measure and place a table's cells are not
 * built yet: a complete table is laid out as flow, each table and cell
 * boundary ending a line, so that its content shows one cell after the
 * other; a table whose end has not arrived ends the line before it.  The
 * width and row rules, the cell layout, the painter's geometry and the
 * copying of tables are in place. */
#include "document/tablelayout.h"

#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/document.h"
#include "document/element.h"
#include "document/linelayout.h"
#include "document/measure.h"
#include "document/tables.h"

static TableRecord *TableOf(Document *d, int tableBegin)
{
    if (tableBegin < 0 || tableBegin >= d->elementCount)
        return 0;
    int index = d->elements[tableBegin].kindData1.index;
    if (index < 0 || index >= d->tables.count)
        return 0;
    return &d->tables.records[index];
}

/* A table boundary as a line of its own, at the line's start. */
static void EndLineAtBoundary(LayoutState *s, LineWalk *w, DocElement *e)
{
    e->rect.left = e->rect.right = w->x0;
    e->rect.top = e->rect.bottom = s->lineTop;
    w->done = 1;
}

void LAY_TableBegin(Document *d, LayoutState *s, LineWalk *w)
{
    if (!LAY_IsTableComplete(d, w->current)) {
        /* the line ends before the table; alone on its line, the table
         * element is passed over so that the loop moves on */
        if (w->previous >= 0)
            s->lastElement = w->previous;
        w->done = 1;
        return;
    }
    EndLineAtBoundary(s, w, &d->elements[w->current]);
}

void LAY_TableEnd(Document *d, LayoutState *s, LineWalk *w)
{
    EndLineAtBoundary(s, w, &d->elements[w->current]);
}

void LAY_CellBegin(Document *d, LayoutState *s, LineWalk *w)
{
    EndLineAtBoundary(s, w, &d->elements[w->current]);
}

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
    HWND window = gApp.hiddenWindow;
    s.dc = GetDC(window);
    HGDIOBJ oldFont = SelectObject(s.dc, GetStockObject(SYSTEM_FONT));

    LineLoop loop;
    memset(&loop, 0, sizeof loop);
    loop.stopElement = d->elements[cellEnd].next;
    LAY_RunLines(d, &s, d->elements[cellIndex].next, &loop);

    SelectObject(s.dc, oldFont);
    ReleaseDC(window, s.dc);

    int right = -1, bottom = -1;
    for (int i = d->elements[cellIndex].next; i >= 0 && i != cellEnd && i < d->elementCount;
         i = d->elements[i].next) {
        const RECT *r = &d->elements[i].rect;
        if (r->right > right)
            right = r->right;
        if (r->bottom > bottom)
            bottom = r->bottom;
    }
    *width = padding + right;
    *height = padding + bottom;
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

/* An IntArray entry, 0 outside it. */
static int Entry(const IntArray *a, int i)
{
    return i >= 0 && i < a->count ? a->values[i] : 0;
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
    free(d->tables.records);
    d->tables.records = 0;
    d->tables.count = d->tables.capacity = 0;
    BLD_IntArrayFree(&d->openTables);
}
