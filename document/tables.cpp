/* Table building: the container stack, integer arrays and table records,
 * and the builder operations that open and close tables, rows, cells and
 * captions and give every cell its place in the table grid.
 *
 * Limits keep page input from asking for more than a screen can show: a
 * span counts at most BLD_SPAN_MAX rows or columns, a table has at most
 * BLD_TABLE_COLUMNS_MAX columns and BLD_TABLE_ROWS_MAX rows (the grid is
 * stored in 16 bits; cells beyond the last row or column share it), and
 * tables nest at most BLD_TABLE_DEPTH_MAX deep (the layout recurses once
 * per level); the markup of a deeper table is passed over and its content
 * flows in the enclosing cell. */
#include "document/tables.h"

#include <stdlib.h>
#include <string.h>

#include "core/memgrow.h"
#include "core/strutil.h"
#include "document/builder.h"
#include "document/element.h"
#include "document/winlayout.h"

#define INTARRAY_FIRST 10
#define INTARRAY_FALLBACK 20

#define BLD_TABLE_DEPTH_MAX 32
#define BLD_SPAN_MAX 1000
#define BLD_TABLE_COLUMNS_MAX 1000
#define BLD_TABLE_ROWS_MAX 32000

/* The caption's grid before the table ends: all columns, below the table. */
#define BLD_GRID_OPEN ((int16_t)0xFFFF)
#define BLD_GRID_BELOW_END ((int16_t)0xFFFE)

static int BLD_IntArrayResize(IntArray *array, long wanted)
{
    if (wanted <= array->capacity || wanted > 0x7FFFFFFF / (long)sizeof(int))
        return -1;
    int *grown = (int *)realloc(array->values, (size_t)wanted * sizeof(int));
    if (!grown)
        return -1;
    memset(grown + array->capacity, 0, (size_t)(wanted - array->capacity) * sizeof(int));
    array->values = grown;
    array->capacity = (int)wanted;
    return 0;
}

/* Room for one more value: 10 at first, doubling, 20 more when doubling
 * fails. */
static int BLD_IntArrayMakeRoom(IntArray *array)
{
    if (array->count < array->capacity)
        return 0;
    if (array->capacity == 0)
        return BLD_IntArrayResize(array, INTARRAY_FIRST);
    if (BLD_IntArrayResize(array, (long)array->capacity * 2) == 0)
        return 0;
    return BLD_IntArrayResize(array, (long)array->capacity + INTARRAY_FALLBACK);
}

int BLD_IntArrayPush(IntArray *array, int value)
{
    if (BLD_IntArrayMakeRoom(array) != 0)
        return -1;
    array->values[array->count] = value;
    return array->count++;
}

void BLD_IntArrayPop(IntArray *array)
{
    if (array->count > 0)
        array->count--;
}

int BLD_IntArrayIsEmpty(const IntArray *array)
{
    return array->count < 1;
}

void BLD_IntArrayClear(IntArray *array)
{
    array->count = 0;
}

int BLD_IntArrayTop(const IntArray *array)
{
    return array->count > 0 ? array->values[array->count - 1] : 0;
}

int BLD_IntArrayGet(const IntArray *array, int index, int *out)
{
    if (index < 0 || index >= array->count)
        return 0;
    *out = array->values[index];
    return 1;
}

void BLD_IntArraySet(IntArray *array, int index, int value)
{
    if (index < 0)
        return;
    while (array->count <= index) {
        if (BLD_IntArrayPush(array, 0) < 0)
            return;
    }
    array->values[index] = value;
}

void BLD_IntArrayFree(IntArray *array)
{
    free(array->values);
    array->values = NULL;
    array->capacity = 0;
    array->count = 0;
}

/* Gives back the slots past the count of an array that no longer grows. */
static void BLD_IntArrayTrim(IntArray *array)
{
    if (array->count <= 0 || array->count >= array->capacity)
        return;
    int *trimmed = (int *)realloc(array->values, (size_t)array->count * sizeof(int));
    if (trimmed) {
        array->values = trimmed;
        array->capacity = array->count;
    }
}

int BLD_IntArrayCopy(IntArray *destination, const IntArray *source)
{
    for (int i = 0; i < source->count; i++) {
        if (BLD_IntArrayPush(destination, source->values[i]) < 0) {
            BLD_IntArrayFree(destination);
            return -1;
        }
    }
    return 0;
}

int BLD_NewTableRecord(TableArray *tables)
{
    if (tables->count >= tables->capacity) {
        long wanted = tables->capacity == 0 ? INTARRAY_FIRST : (long)tables->capacity * 2;
        size_t kept = (size_t)tables->capacity * sizeof(TableRecord);
        TableRecord *grown = NULL;
        if (wanted <= 0x7FFFFFFF / (long)sizeof(TableRecord))
            grown = (TableRecord *)MEM_Grow(tables->records, kept,
                                            (size_t)wanted * sizeof(TableRecord));
        if (!grown && tables->capacity > 0) {
            wanted = (long)tables->capacity + INTARRAY_FALLBACK;
            grown = (TableRecord *)MEM_Grow(tables->records, kept,
                                            (size_t)wanted * sizeof(TableRecord));
        }
        if (!grown)
            return -1;
        if (!MEM_IsRanged(grown))
            memset(grown + tables->capacity, 0,
                   (size_t)(wanted - tables->capacity) * sizeof(TableRecord));
        tables->records = grown;
        tables->capacity = (int)wanted;
    }
    memset(&tables->records[tables->count], 0, sizeof(TableRecord));
    return tables->count++;
}

int BLD_InnermostContainer(DocBuilder *builder, int *kind)
{
    Document *doc = builder->document;
    int index;
    if (!BLD_IntArrayGet(&doc->openTables, doc->openTables.count - 1, &index))
        return -1;
    if (index <= 0 || index >= doc->elementCount)
        return -1;
    if (kind)
        *kind = doc->elements[index].kind;
    return index;
}

int BLD_NeedsImplicitCell(DocBuilder *builder)
{
    int kind = 0;
    return BLD_InnermostContainer(builder, &kind) >= 0 && kind == ELEM_TABLE_BEGIN;
}

/* --- attribute values ------------------------------------------------- */

static int BLD_Is(const char *value, const char *word)
{
    return value && STR_CompareNoCase(value, word) == 0;
}

/* ALIGN: left 4, right 5, center or middle 11; otherwise the inherited value
 * unless it is 0xFF, else the default. */
static int BLD_ParseAlign(const char *value, int inherited, int fallback)
{
    if (BLD_Is(value, "left"))
        return ALIGN_LEFT;
    if (BLD_Is(value, "right"))
        return ALIGN_RIGHT;
    if (BLD_Is(value, "center") || BLD_Is(value, "middle"))
        return ALIGN_CENTER;
    return inherited != 0xFF ? inherited : fallback;
}

/* VALIGN: top 1, middle or center 2, bottom 3; otherwise as for ALIGN. */
static int BLD_ParseVAlign(const char *value, int inherited, int fallback)
{
    if (BLD_Is(value, "top"))
        return ALIGN_TOP;
    if (BLD_Is(value, "middle") || BLD_Is(value, "center"))
        return ALIGN_MIDDLE;
    if (BLD_Is(value, "bottom"))
        return ALIGN_BOTTOM;
    return inherited != 0xFF ? inherited : fallback;
}

/* 1 for a value of decimal digits only (not for an empty one). */
static int BLD_IsAllDigits(const char *value)
{
    if (!value || !*value)
        return 0;
    for (; *value; value++) {
        if (*value < '0' || *value > '9')
            return 0;
    }
    return 1;
}

/* A COLSPAN or ROWSPAN: absent, empty or below 1 counts as 1. */
static int BLD_SpanValue(const char *value)
{
    int n = BLD_ReadNumber(value);
    return n < 1 ? 1 : n > BLD_SPAN_MAX ? BLD_SPAN_MAX : n;
}

/* --- blank elements at cell and table borders --------------------------- */

/* A single space, a break or blank lines. */
static int BLD_IsBlankElement(Document *doc, int index)
{
    const DocElement *e = &doc->elements[index];
    if (e->kind == ELEM_BREAK || e->kind == ELEM_BLANK_LINES)
        return 1;
    return e->kind == ELEM_TEXT && e->textLength == 1 && e->textOffset >= 0 &&
           doc->text.ops->isSpace(&doc->text, e->textOffset);
}

/* Links the element past the blank elements after it and (before) in front
 * of it; they stay in the array but leave the chain.  Element 0, the head
 * of the chain, always stays. */
static void BLD_TrimBlankElements(Document *doc, int index, int before, int after)
{
    if (index <= 0 || index >= doc->elementCount)
        return;
    DocElement *elements = doc->elements;
    if (after) {
        int n = elements[index].next;
        while (n > 0 && n < doc->elementCount && BLD_IsBlankElement(doc, n))
            n = elements[n].next;
        if (n > 0 && n < doc->elementCount) {
            elements[index].next = n;
            elements[n].prev = index;
        }
    }
    if (before) {
        int p = elements[index].prev;
        while (p > 0 && p < doc->elementCount && BLD_IsBlankElement(doc, p))
            p = elements[p].prev;
        if (p >= 0 && p < doc->elementCount) {
            elements[index].prev = p;
            elements[p].next = index;
        }
    }
}

/* --- containers ---------------------------------------------------------- */

static DocElement *BLD_El(DocBuilder *b, int index)
{
    return &b->document->elements[index];
}

/* The record of a table-begin element, or null. */
static TableRecord *BLD_TableOf(Document *doc, int table)
{
    if (table <= 0 || table >= doc->elementCount || doc->elements[table].kind != ELEM_TABLE_BEGIN)
        return NULL;
    int index = doc->elements[table].kindData1.index;
    if (index < 0 || index >= doc->tables.count)
        return NULL;
    return &doc->tables.records[index];
}

/* Open tables (not cells) on the container stack. */
static int BLD_OpenTableCount(Document *doc)
{
    int n = 0;
    for (int i = 0; i < doc->openTables.count; i++) {
        int index = doc->openTables.values[i];
        if (index > 0 && index < doc->elementCount &&
            doc->elements[index].kind == ELEM_TABLE_BEGIN)
            n++;
    }
    return n;
}

static void BLD_CloseCell(DocBuilder *b, int cell);

/* The table that a table operation works on: an open cell is closed first.
 * -1 when no table is then innermost, or while the markup of a table that
 * was not opened is passed over. */
static int BLD_EnterTable(DocBuilder *b)
{
    if (b->tableOverflow > 0)
        return -1;
    int kind = 0;
    int index = BLD_InnermostContainer(b, &kind);
    if (index >= 0 && kind == ELEM_CELL_BEGIN) {
        BLD_CloseCell(b, index);
        index = BLD_InnermostContainer(b, &kind);
    }
    if (index < 0 || kind != ELEM_TABLE_BEGIN || !BLD_TableOf(b->document, index))
        return -1;
    return index;
}

/* --- rows and cells ------------------------------------------------------ */

/* A new row of the record, or, after the end of a row, the row that end
 * already opened. */
static void BLD_StartRow(TableRecord *t, const char *align, const char *vAlign)
{
    t->currentColumn = 0;
    if (t->rowState != 1) {
        if (t->currentRow < BLD_TABLE_ROWS_MAX - 1)
            t->currentRow++;
        if (t->currentRow > 0 && t->rowSpans.count > 0 && t->rowSpans.values[0] != -1) {
            for (int i = 0; i < t->rowSpans.count; i++) {
                if (t->rowSpans.values[i] > 0)
                    t->rowSpans.values[i]--;
            }
        }
    }
    t->rowState = 2;
    t->rowVAlign = (uint8_t)BLD_ParseVAlign(vAlign, 0xFF, 0xFF);
    t->rowAlign = (uint8_t)BLD_ParseAlign(align, 0xFF, 0xFF);
}

/* A cell-begin element on the container stack, in a row of the table; -1
 * when none can be made. */
static int BLD_OpenCell(DocBuilder *b, int table)
{
    Document *doc = b->document;
    TableRecord *t = BLD_TableOf(doc, table);
    if (t->rowState == 0 || t->rowState == 1)
        BLD_StartRow(t, NULL, NULL);
    int c = BLD_AddElement(b, ELEM_CELL_BEGIN);
    if (c < 0)
        return -1;
    b->lineStart = 1;
    if (BLD_IntArrayPush(&doc->openTables, c) < 0) {
        BLD_El(b, c)->kind = ELEM_NONE;    /* a cell that never ends is no cell */
        return -1;
    }
    BLD_El(b, c)->kindData2.index = table;
    return c;
}

/* Puts the cell at the first free column from currentColumn on, taking up
 * to COLSPAN columns (a column still taken from above ends the span) for
 * ROWSPAN rows. */
static void BLD_PlaceCell(TableRecord *t, const char *colSpan, const char *rowSpan,
                          DocElement *cell)
{
    int rows = BLD_SpanValue(rowSpan);
    int columns = BLD_SpanValue(colSpan);
    int col = t->currentColumn;
    int value;
    while (BLD_IntArrayGet(&t->rowSpans, col, &value) && value > 0)
        col++;
    if (col > BLD_TABLE_COLUMNS_MAX - 1)
        col = BLD_TABLE_COLUMNS_MAX - 1;
    if (columns > BLD_TABLE_COLUMNS_MAX - col)
        columns = BLD_TABLE_COLUMNS_MAX - col;
    if (rows > BLD_TABLE_ROWS_MAX - t->currentRow)
        rows = BLD_TABLE_ROWS_MAX - t->currentRow;
    int end;
    if (col >= t->rowSpans.count) {
        for (end = col; end < col + columns; end++)
            BLD_IntArraySet(&t->rowSpans, end, rows);
    } else {
        BLD_IntArraySet(&t->rowSpans, col, rows);
        for (end = col + 1; end < col + columns; end++) {
            if (BLD_IntArrayGet(&t->rowSpans, end, &value) && value > 0)
                break;
            BLD_IntArraySet(&t->rowSpans, end, rows);
        }
    }
    t->currentColumn = end;
    cell->grid[0] = (int16_t)col;
    cell->grid[1] = (int16_t)end;
    cell->grid[2] = (int16_t)t->currentRow;
    cell->grid[3] = (int16_t)(t->currentRow + rows);
}

/* Centred and right-aligned cells hold their content in a block. */
static void BLD_OpenCellBlock(DocBuilder *b, int align)
{
    if (align == ALIGN_CENTER)
        BLD_BeginCenter(b);
    else if (align == ALIGN_RIGHT)
        BLD_BeginRight(b);
}

static void BLD_BeginCell(DocBuilder *b, int header, const char *align, const char *colSpan,
                          const char *rowSpan, const char *vAlign)
{
    int table = BLD_EnterTable(b);
    if (table < 0)
        return;
    int c = BLD_OpenCell(b, table);
    if (c < 0)
        return;
    TableRecord *t = BLD_TableOf(b->document, table);
    DocElement *cell = BLD_El(b, c);
    cell->border = BLD_El(b, table)->border;
    BLD_PlaceCell(t, colSpan, rowSpan, cell);
    cell->savedCharFlags = b->charFlags;
    b->charFlags = header ? CHAR_BOLD : 0;
    cell->cellVAlign = (uint8_t)BLD_ParseVAlign(vAlign, t->rowVAlign, ALIGN_MIDDLE);
    cell->cellAlign = (uint8_t)BLD_ParseAlign(align, t->rowAlign,
                                              header ? ALIGN_CENTER : ALIGN_LEFT);
    BLD_OpenCellBlock(b, cell->cellAlign);
}

static void BLD_CloseCell(DocBuilder *b, int c)
{
    Document *doc = b->document;
    b->charFlags = BLD_El(b, c)->savedCharFlags;
    int align = BLD_El(b, c)->cellAlign;
    if (align == ALIGN_CENTER)
        BLD_EndCenter(b);
    else if (align == ALIGN_RIGHT)
        BLD_EndRight(b);
    int e = BLD_AddElement(b, ELEM_CELL_END);
    b->lineStart = 1;
    BLD_IntArrayPop(&doc->openTables);
    if (e < 0) {
        /* without its end the cell's content is laid out as the table's */
        BLD_El(b, c)->kind = ELEM_NONE;
        return;
    }
    BLD_El(b, c)->kindData1.index = e;
    BLD_TrimBlankElements(doc, c, 1, 1);
    BLD_TrimBlankElements(doc, e, 1, 0);
    int kind = 0;
    int table = BLD_InnermostContainer(b, &kind);
    TableRecord *t = kind == ELEM_TABLE_BEGIN ? BLD_TableOf(doc, table) : NULL;
    if (!t)
        return;
    DocElement *cell = BLD_El(b, c);
    if (cell->border != 0) {
        if (t->borderStyle == 0 && cell->next == e)
            cell->border = 0;
        else if (t->borderStyle == 2 || t->borderStyle == 3)
            cell->border = 0;
    }
    if (BLD_El(b, table)->kindData3.index == c) {
        BLD_StartRow(t, NULL, NULL);
        t->rowState = 1;
    }
}

/* --- the operations of the HTML stream ----------------------------------- */

void BLD_BeginTable(DocBuilder *builder, const char *align, const char *border,
                    const char *borderStyle, const char *cellPadding, const char *cellSpacing,
                    const char *noWrap, const char *width)
{
    DocBuilder *b = builder;
    Document *doc = b->document;
    if (b->tableOverflow > 0 || BLD_OpenTableCount(doc) >= BLD_TABLE_DEPTH_MAX) {
        b->tableOverflow++;
        return;
    }
    int record = BLD_NewTableRecord(&doc->tables);
    int t = record < 0 ? -1 : BLD_AddElement(b, ELEM_TABLE_BEGIN);
    if (t < 0) {
        b->tableOverflow++;
        return;
    }
    b->lineStart = 1;
    if (BLD_IntArrayPush(&doc->openTables, t) < 0) {
        BLD_El(b, t)->kind = ELEM_NONE;
        b->tableOverflow++;
        return;
    }
    DocElement *e = BLD_El(b, t);
    e->kindData1.index = record;
    TableRecord *r = &doc->tables.records[record];
    r->currentRow = -1;
    r->rowAlign = 0xFF;
    r->rowVAlign = 0xFF;
    /* present without a value (the empty string) draws a border */
    e->border = border && !(BLD_IsAllDigits(border) && BLD_ReadNumber(border) == 0) ? 1 : 0;
    if (BLD_Is(borderStyle, "all")) {
        r->borderStyle = 1;
    } else if (BLD_Is(borderStyle, "none")) {
        r->borderStyle = 2;
        e->border = 0;
    } else if (BLD_Is(borderStyle, "frame")) {
        r->borderStyle = 3;
    }
}

void BLD_EndTable(DocBuilder *builder)
{
    DocBuilder *b = builder;
    if (b->tableOverflow > 0) {
        b->tableOverflow--;
        return;
    }
    int t = BLD_EnterTable(b);
    if (t < 0)
        return;
    Document *doc = b->document;
    int e = BLD_AddElement(b, ELEM_TABLE_END);
    BLD_IntArrayPop(&doc->openTables);
    b->lineStart = 0;
    if (e < 0) {
        /* a table without its end would hold the layout back for good */
        BLD_El(b, t)->kind = ELEM_NONE;
        return;
    }
    BLD_El(b, t)->kindData2.index = e;
    BLD_El(b, e)->kindData1.index = t;
    BLD_TrimBlankElements(doc, t, 0, 1);
    BLD_TrimBlankElements(doc, e, 1, 0);

    TableRecord *r = BLD_TableOf(doc, t);
    r->columns = r->rowSpans.count;
    BLD_IntArraySet(&r->columnX, r->columns, 0);
    BLD_IntArraySet(&r->minWidth, r->columns, 0);
    BLD_IntArraySet(&r->maxWidth, r->columns, 0);
    if (r->rowState != 1)
        r->currentRow++;
    r->rows = r->currentRow;
    int guard = doc->elementCount;
    for (int i = doc->elements[t].next; i > 0 && i < doc->elementCount && i != e && guard-- > 0;
         i = doc->elements[i].next) {
        DocElement *cell = &doc->elements[i];
        if (cell->kind == ELEM_CELL_BEGIN && cell->kindData2.index == t && cell->grid[3] > r->rows)
            cell->grid[3] = (int16_t)r->rows;
    }
    int caption = doc->elements[t].kindData3.index;
    if (caption > 0 && caption < doc->elementCount) {
        DocElement *c = &doc->elements[caption];
        c->grid[1] = (int16_t)r->columns;
        if (c->grid[2] == BLD_GRID_OPEN) {
            c->grid[2] = (int16_t)r->rows;
            r->rows++;
            c->grid[3] = (int16_t)r->rows;
        }
    }
    BLD_IntArraySet(&r->rowY, r->rows, 0);
    BLD_IntArraySet(&r->rowHeight, r->rows, 0);
    /* The grid is final: a page of many small tables keeps no spare slots,
     * nor the spans, which only placed its cells. */
    BLD_IntArrayTrim(&r->columnX);
    BLD_IntArrayTrim(&r->minWidth);
    BLD_IntArrayTrim(&r->maxWidth);
    BLD_IntArrayTrim(&r->rowY);
    BLD_IntArrayTrim(&r->rowHeight);
    BLD_IntArrayFree(&r->rowSpans);
    if (doc->tablePending && doc->openTables.count == 0) {
        BLD_AddElement(b, ELEM_TABLE_DONE);
        LAY_ReformatWindow(b->window);
    }
}

void BLD_BeginCaption(DocBuilder *builder, const char *align)
{
    DocBuilder *b = builder;
    int table = BLD_EnterTable(b);
    if (table < 0)
        return;
    TableRecord *t = BLD_TableOf(b->document, table);
    int below = BLD_Is(align, "bottom") || t->currentRow != -1;
    if (below)
        t->rowState = 1;
    BLD_StartRow(t, "center", NULL);
    int c = BLD_OpenCell(b, table);
    if (c < 0)
        return;
    t = BLD_TableOf(b->document, table);
    DocElement *cell = BLD_El(b, c);
    cell->border = 0;
    if (!below) {
        BLD_IntArrayClear(&t->rowSpans);
        BLD_IntArrayPush(&t->rowSpans, -1);
    }
    DocElement *te = BLD_El(b, table);
    if (te->kindData3.index == 0) {
        te->kindData3.index = c;
        cell->grid[0] = 0;
        cell->grid[1] = BLD_GRID_OPEN;
        cell->grid[2] = below ? BLD_GRID_OPEN : (int16_t)t->currentRow;
        cell->grid[3] = below ? BLD_GRID_BELOW_END : (int16_t)(t->currentRow + 1);
    } else {
        /* a further caption is a cell of one column, put where a cell would
         * go so that it covers no other */
        BLD_PlaceCell(t, NULL, NULL, cell);
    }
    cell->savedCharFlags = b->charFlags;
    b->charFlags = CHAR_BOLD;
    cell->cellVAlign = 0xFF;
    cell->cellAlign = (uint8_t)BLD_ParseAlign(align, t->rowAlign, ALIGN_CENTER);
    BLD_OpenCellBlock(b, cell->cellAlign);
}

void BLD_EndCaption(DocBuilder *builder)
{
    if (builder->tableOverflow > 0)
        return;
    int kind = 0;
    int index = BLD_InnermostContainer(builder, &kind);
    if (index >= 0 && kind == ELEM_CELL_BEGIN)
        BLD_CloseCell(builder, index);
}

void BLD_BeginRow(DocBuilder *builder, const char *align, const char *noWrap, const char *vAlign)
{
    int table = BLD_EnterTable(builder);
    if (table >= 0)
        BLD_StartRow(BLD_TableOf(builder->document, table), align, vAlign);
}

void BLD_EndRow(DocBuilder *builder)
{
    int table = BLD_EnterTable(builder);
    if (table < 0)
        return;
    TableRecord *t = BLD_TableOf(builder->document, table);
    BLD_StartRow(t, NULL, NULL);
    t->rowState = 1;
}

void BLD_BeginDataCell(DocBuilder *builder, const char *align, const char *colSpan,
                       const char *noWrap, const char *rowSpan, const char *vAlign,
                       const char *width)
{
    BLD_BeginCell(builder, 0, align, colSpan, rowSpan, vAlign);
}

void BLD_BeginHeaderCell(DocBuilder *builder, const char *align, const char *colSpan,
                         const char *noWrap, const char *rowSpan, const char *vAlign,
                         const char *width)
{
    BLD_BeginCell(builder, 1, align, colSpan, rowSpan, vAlign);
}

void BLD_BeginTBody(DocBuilder *builder)
{
}

void BLD_BeginTFoot(DocBuilder *builder)
{
}

void BLD_BeginTHead(DocBuilder *builder)
{
}

void BLD_EndOpenTables(DocBuilder *builder)
{
    /* The markup of tables that were never opened has no end to wait for
     * any more; each table end also ends the cell open inside it. */
    builder->tableOverflow = 0;
    for (int guard = builder->document->openTables.count; guard > 0; guard--) {
        if (BLD_InnermostContainer(builder, NULL) < 0)
            break;
        BLD_EndTable(builder);
    }
}
