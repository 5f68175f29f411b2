/* Text pool: storage, growth and the operation table.  The storage past
 * `used` is kept zero, so a run read up to a NUL never runs off the text,
 * and offsets stay valid for the document's life (addresses do not: an
 * append may move the storage). */
#include "document/textpool.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "core/memgrow.h"
#include "core/strutil.h"
#include "document/font.h"
#include "document/layout.h"
#include "document/measure.h"

const TextPoolOps gTextPoolOps = {
    TXT_Length,
    TXT_DrawRun,
    TXT_CopyOut,
    TXT_Append,
    TXT_MeasureWithFont,
    TXT_MeasureRun,
    TXT_IsSpace,
    TXT_CompareRun,
};

/* How many of the n characters at the offset lie inside the storage. */
static int TXT_Available(const TextPool *pool, int offset, int n)
{
    if (!pool->data || offset < 0 || n <= 0 || offset >= pool->capacity)
        return 0;
    return n < pool->capacity - offset ? n : pool->capacity - offset;
}

int TXT_Length(const char *text)
{
    return text ? (int)strlen(text) : 0;
}

int TXT_DrawRun(TextPool *pool, const FontRecord *font, int offset, int length, HDC dc, int x,
                int y, const RECT *clip, UINT options)
{
    int n = TXT_Available(pool, offset, length);
    if (n <= 0)
        return 0;
    const char *text = pool->data + offset;
    if (!font || !font->advancesAgree) {
        ExtTextOutA(dc, x, y, options, clip, text, (UINT)n, NULL);
        return 0;
    }
    /* Each character goes where its advance width, the measure the layout
     * used, puts it: GDI's own drawing may space glyphs by another hinting
     * than its extents report. */
    enum { CHUNK = 512 };
    INT dx[CHUNK];
    while (n > 0) {
        int part = n < CHUNK ? n : CHUNK;
        int width = 0;
        for (int i = 0; i < part; i++) {
            dx[i] = font->advance[(unsigned char)text[i]];
            width += dx[i];
        }
        ExtTextOutA(dc, x, y, options, clip, text, (UINT)part, dx);
        x += width;
        text += part;
        n -= part;
    }
    return 0;
}

int TXT_CopyOut(TextPool *pool, char *destination, int offset, int n)
{
    if (!destination || n <= 0)
        return 0;
    int inside = TXT_Available(pool, offset, n);
    int copied = 0;
    while (copied < inside && pool->data[offset + copied] != '\0') {
        destination[copied] = pool->data[offset + copied];
        copied++;
    }
    memset(destination + copied, 0, (size_t)(n - copied));
    return 0;
}

int TXT_Append(TextPool *pool, const char *text, int length, int flag)
{
    if (!pool || !text)
        return 0;
    if (length < 1)
        length = TXT_Length(text);
    if (length < 1 || length > 0x7FFFFFFF - pool->used - 1)
        return 0;
    if (!TXT_HasRoom(pool, length) && TXT_Grow(pool, length) != 0)
        return 0;
    const char *end = (const char *)memchr(text, '\0', (size_t)length);
    size_t copy = end ? (size_t)(end - text) : (size_t)length;
    memcpy(pool->data + pool->used, text, copy);
    pool->used += length;
    return length;
}

int TXT_MeasureWithFont(TextPool *pool, FontRecord *font, LayoutState *state, int offset,
                        int length, SIZE *size)
{
    /* A font measured by its advance widths needs no GDI call. */
    if (font && font->font && !font->advancesAgree)
        SelectObject(state->dc, font->font);
    if (font && state->lineGap == -1)
        state->lineGap = font->metrics.tmExternalLeading;
    int n = TXT_Available(pool, offset, length);
    FONT_MeasureText(font, state->dc, n > 0 ? pool->data + offset : "", n, size);
    return 0;
}

int TXT_MeasureRun(TextPool *pool, const FontRecord *font, LayoutState *state, int offset,
                   int length)
{
    int n = TXT_Available(pool, offset, length);
    return FONT_WidthUpTo(font, state->dc, n > 0 ? pool->data + offset : "", n, 0x7FFFFFFF);
}

int TXT_IsSpace(TextPool *pool, int offset)
{
    return TXT_Available(pool, offset, 1) == 1 && pool->data[offset] == ' ';
}

int TXT_CompareRun(TextPool *pool, const char *text, int offset, int n)
{
    /* The pool past its text is zero, so a comparison that reaches the end
     * of the storage compares against the empty text. */
    int inside = TXT_Available(pool, offset, n);
    int i;
    for (i = 0; i < inside; i++) {
        unsigned char a = (unsigned char)text[i];
        unsigned char b = (unsigned char)pool->data[offset + i];
        if (a != b)
            return a < b ? -1 : 1;
        if (a == '\0')
            return 0;
    }
    if (i < n && text[i] != '\0')
        return 1;
    return 0;
}

int TXT_Init(TextPool *pool, const char *face)
{
    if (!pool)
        return -1;
    pool->data = (char *)calloc(TXT_INITIAL_CAPACITY, 1);
    if (!pool->data)
        return -1;
    pool->capacity = TXT_INITIAL_CAPACITY;
    pool->used = 0;
    pool->ops = &gTextPoolOps;
    memset(pool->face, 0, sizeof(pool->face));
    if (face)
        strncpy(pool->face, face, sizeof(pool->face) - 1);
    return 0;
}

void TXT_Free(TextPool *pool)
{
    if (!pool)
        return;
    MEM_Free(pool->data);
    pool->data = NULL;
    pool->capacity = 0;
    pool->used = 0;
}

void TXT_CopyHeader(const TextPool *source, TextPool *destination)
{
    destination->data = source->data;
    destination->capacity = source->capacity;
    destination->used = source->used;
    destination->ops = source->ops;
    memcpy(destination->face, source->face, sizeof(destination->face));
}

void TXT_CopyRunTo(char *destination, TextPool *pool, int offset, int n)
{
    int inside = TXT_Available(pool, offset, n);
    if (inside > 0)
        STR_AppendN(destination, pool->data + offset, inside);
}

char *TXT_At(TextPool *pool, int offset)
{
    return pool->data + offset;
}

int TXT_Used(const TextPool *pool)
{
    return pool->used;
}

int TXT_HasRoom(const TextPool *pool, int n)
{
    return (int64_t)pool->used + n < (int64_t)pool->capacity;
}

static int TXT_Resize(TextPool *pool, int64_t wanted)
{
    if (wanted <= pool->capacity || wanted > 0x7FFFFFFF)
        return -1;
    char *grown = (char *)MEM_Grow(pool->data, (size_t)pool->capacity, (size_t)wanted);
    if (!grown)
        return -1;
    if (!MEM_IsRanged(grown))
        memset(grown + pool->capacity, 0, (size_t)(wanted - pool->capacity));
    pool->data = grown;
    pool->capacity = (int)wanted;
    return 0;
}

int TXT_Grow(TextPool *pool, int n)
{
    if (n < 0)
        return -1;
    int64_t wanted = (int64_t)pool->capacity * 3 / 2;
    if ((int64_t)pool->used + n > wanted)
        wanted = (int64_t)pool->used + n;
    if (TXT_Resize(pool, wanted) == 0)
        return 0;
    /* The smallest multiple of 8192 that is larger than n. */
    int64_t steps = ((int64_t)n / TXT_INITIAL_CAPACITY + 1) * TXT_INITIAL_CAPACITY;
    return TXT_Resize(pool, (int64_t)pool->used + steps);
}
