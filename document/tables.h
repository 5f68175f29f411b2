/* Table building: the builder operations for TABLE, CAPTION, TR, TH and TD,
 * and the records they share with the table layout.
 *
 * A document keeps a stack of its open table-begin and cell-begin elements
 * (openTables, innermost last) and an array of TableRecords; a table-begin
 * element holds its record's index.  Content that arrives inside a table
 * but outside any cell gets a cell of its own (an implicit cell). */
#ifndef DOCUMENT_TABLES_H
#define DOCUMENT_TABLES_H

#include <stdint.h>

#include "document/document.h"

struct DocBuilder;

struct TableRecord {
    IntArray columnX;          /* layout */
    IntArray rowY;
    IntArray minWidth;
    IntArray maxWidth;
    IntArray rowHeight;
    int columns;               /* set when the table ends */
    int rows;
    int layoutWord;            /* layout */
    int tableX;                /* layout */
    int tableY;
    int tablePass;
    IntArray rowSpans;         /* per column: rows it stays taken from above (<= 0 free) */
    int currentColumn;         /* next column to try in the current row */
    int currentRow;            /* -1 before the first */
    int rowState;              /* 0 no row yet, 1 next row start stays, 2 row open */
    uint8_t rowAlign;          /* ALIGN of the current TR (4, 5, 11), 0xFF none */
    uint8_t rowVAlign;         /* VALIGN of the current TR (1, 2, 3), 0xFF none */
    uint8_t borderStyle;       /* 0 not given, 1 all, 2 none, 3 frame */
    uint8_t maxStamp;          /* layout */
    uint8_t minStamp;
};

/* Index of the pushed value, or -1 when the array cannot grow. */
int BLD_IntArrayPush(IntArray *array, int value);
void BLD_IntArrayPop(IntArray *array);
int BLD_IntArrayIsEmpty(const IntArray *array);
void BLD_IntArrayClear(IntArray *array);
/* The last value (0 for an empty array). */
int BLD_IntArrayTop(const IntArray *array);
/* 1 and the value, or 0 when the index is not below the count. */
int BLD_IntArrayGet(const IntArray *array, int index, int *out);
/* Appends zeros until the index exists, then stores the value; nothing when
 * the array cannot grow. */
void BLD_IntArraySet(IntArray *array, int index, int value);
/* Frees the storage; the array becomes empty. */
void BLD_IntArrayFree(IntArray *array);
/* A copy of the values into an empty array; 0, or -1 (nothing copied). */
int BLD_IntArrayCopy(IntArray *destination, const IntArray *source);

/* Index of a new zeroed TableRecord, or -1. */
int BLD_NewTableRecord(TableArray *tables);

/* Index of the innermost open table or cell and its kind (ELEM_TABLE_BEGIN
 * or ELEM_CELL_BEGIN), or -1 when none is open. */
int BLD_InnermostContainer(DocBuilder *builder, int *kind);
/* 1 when the innermost open container is a table, not a cell. */
int BLD_NeedsImplicitCell(DocBuilder *builder);

void BLD_BeginTable(DocBuilder *builder, const char *align, const char *border,
                    const char *borderStyle, const char *cellPadding, const char *cellSpacing,
                    const char *noWrap, const char *width);
void BLD_EndTable(DocBuilder *builder);
void BLD_BeginCaption(DocBuilder *builder, const char *align);
void BLD_EndCaption(DocBuilder *builder);
void BLD_BeginRow(DocBuilder *builder, const char *align, const char *noWrap, const char *vAlign);
void BLD_EndRow(DocBuilder *builder);
void BLD_BeginDataCell(DocBuilder *builder, const char *align, const char *colSpan,
                       const char *noWrap, const char *rowSpan, const char *vAlign,
                       const char *width);
void BLD_BeginHeaderCell(DocBuilder *builder, const char *align, const char *colSpan,
                         const char *noWrap, const char *rowSpan, const char *vAlign,
                         const char *width);
void BLD_BeginTBody(DocBuilder *builder);
void BLD_BeginTFoot(DocBuilder *builder);
void BLD_BeginTHead(DocBuilder *builder);

/* At the end of the document: ends every table and cell still open, so
 * that a table without its end still shows. */
void BLD_EndOpenTables(DocBuilder *builder);

#endif
