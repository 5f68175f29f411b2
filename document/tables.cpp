/* Table building: the container stack, integer arrays and table records.
 *
 * Tables are not laid out yet, so no table is opened: TABLE, CAPTION, TR,
 * TD and TH are passed over and their content flows as ordinary text, as
 * table markup outside a table always is.  Cells, spans and captions are to
 * be built here, on the builder's record. */
#include "document/tables.h"

#include <stdlib.h>
#include <string.h>

#include "document/builder.h"
#include "document/element.h"

#define INTARRAY_FIRST 10
#define INTARRAY_FALLBACK 20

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
        TableRecord *grown = NULL;
        if (wanted <= 0x7FFFFFFF / (long)sizeof(TableRecord))
            grown = (TableRecord *)realloc(tables->records, (size_t)wanted * sizeof(TableRecord));
        if (!grown && tables->capacity > 0) {
            wanted = (long)tables->capacity + INTARRAY_FALLBACK;
            grown = (TableRecord *)realloc(tables->records, (size_t)wanted * sizeof(TableRecord));
        }
        if (!grown)
            return -1;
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

void BLD_BeginTable(DocBuilder *builder, const char *align, const char *border,
                    const char *borderStyle, const char *cellPadding, const char *cellSpacing,
                    const char *noWrap, const char *width)
{
}

void BLD_EndTable(DocBuilder *builder)
{
}

void BLD_BeginCaption(DocBuilder *builder, const char *align)
{
}

void BLD_EndCaption(DocBuilder *builder)
{
}

void BLD_BeginRow(DocBuilder *builder, const char *align, const char *noWrap, const char *vAlign)
{
}

void BLD_EndRow(DocBuilder *builder)
{
}

void BLD_BeginDataCell(DocBuilder *builder, const char *align, const char *colSpan,
                       const char *noWrap, const char *rowSpan, const char *vAlign,
                       const char *width)
{
}

void BLD_BeginHeaderCell(DocBuilder *builder, const char *align, const char *colSpan,
                         const char *noWrap, const char *rowSpan, const char *vAlign,
                         const char *width)
{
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
    /* Each table end also ends the cell open inside it. */
    for (int guard = builder->document->openTables.count; guard > 0; guard--) {
        if (BLD_InnermostContainer(builder, NULL) < 0)
            break;
        BLD_EndTable(builder);
    }
}
