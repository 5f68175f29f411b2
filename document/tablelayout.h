/* Table layout: HTML tables inside the line walk.  A table, from its begin
 * to its end element, forms one line of the surrounding text; its cells'
 * content is laid out by LAY_LayoutCell, each cell on its own, in passes
 * that measure widths and heights before the last one places it.  Also the
 * geometry that the painter draws borders with, and copying and freeing a
 * document's tables. */
#ifndef DOCUMENT_TABLELAYOUT_H
#define DOCUMENT_TABLELAYOUT_H

#include <windows.h>
#include <stdint.h>

#include "document/layout.h"

struct Document;
struct IntArray;
struct LineWalk;
struct TableRecord;

/* Pass states of a table (TableRecord tablePass). */
enum {
    TABLE_NEW = 0,
    TABLE_MAX = 1,
    TABLE_ROWS = 2,
    TABLE_PLACE = 3,
    TABLE_DONE = 4,
    TABLE_STOPPED = 5,
    TABLE_MIN = 6
};

/* The table elements met by LAY_LayoutElements (walk->current): they set
 * the walk's done, continueAt and inTable. */
void LAY_TableBegin(Document *document, LayoutState *state, LineWalk *walk);
void LAY_TableEnd(Document *document, LayoutState *state, LineWalk *walk);
void LAY_CellBegin(Document *document, LayoutState *state, LineWalk *walk);

/* Lays out the content of one cell inside box in the pass mode and answers
 * the width and height it used (padding included; -1 + padding when the
 * cell holds nothing). */
void LAY_LayoutCell(Document *document, const RECT *box, int cellIndex, int passMode,
                    uint8_t stamp, int *width, int *height);

/* Column boundaries between left and right from the minimum and maximum
 * widths; row boundaries from the row heights, from lineTop down. */
void LAY_ComputeColumnX(TableRecord *table, int left, int right);
void LAY_ComputeRowY(TableRecord *table, const LayoutState *state);

/* 1 when the table begin element names its end element and that is a
 * table end. */
int LAY_IsTableComplete(Document *document, int tableBegin);

/* The table's rectangle without its caption, and a cell's rectangle from
 * its grid position; empty when the table has no geometry. */
void LAY_TableBodyRect(Document *document, int tableBegin, RECT *out);
void LAY_CellBorders(Document *document, int cell, RECT *out);

/* IntArray helpers: every entry = v; every entry += d; every entry moved so
 * that the first is v; the sum of the first n entries. */
void LAY_FillIntArray(IntArray *array, int v);
void LAY_OffsetIntArray(IntArray *array, int d);
void LAY_RebaseIntArray(IntArray *array, int v);
int LAY_SumIntArray(const IntArray *array, int n);

/* The table records and open-table stack of a document copied for
 * printing: 1, or 0 when memory runs out.  And their freeing. */
int LAY_CopyTables(Document *copy, Document *source);
void LAY_FreeTables(Document *document);

/* Keeps the hidden window's context that cell layouts measure in from
 * one call to the next, until as many releases as holds: a layout run
 * holds it once around all its tables.  LAY_LayoutCell holds it itself. */
void LAY_HoldCellContext(void);
void LAY_ReleaseCellContext(void);

#endif
