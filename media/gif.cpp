/* The GIF decoder as a resumable state machine.
 *
 * States (the value GIF_Decode returns while it waits):
 *   0 start, 1 signature, 2 logical screen, 3 global table, 4 block
 *   introducer, 5 extension label, 6 extension sub-blocks, 7 image
 *   descriptor, 8 local table, 9 buffers, 10 LZW code size, 11 image data,
 *   12 end; GIF_DONE and GIF_FAILED are final.
 *
 * Outside input decides every size here, so sizes are checked before they
 * are used: no zero or oversized image, LZW code sizes of 1 to 11 bits only,
 * and pixel values masked to the 256 colour-map entries. */
#include "media/gif.h"

#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/error.h"
#include "core/prefs.h"
#include "lumeret_media_ids.h"
#include "media/imagecache.h"

enum {
    CUBE_TRANSPARENT = 216,
    MIN_CODE_SIZE_MAX = 11
};

static const int kPassStart[4] = {0, 4, 2, 1};
static const int kPassStep[4] = {8, 8, 4, 2};
static const int kPassReplicate[4] = {7, 3, 1, 0};

void GIF_CurrentOptions(GifOptions *options)
{
    options->cube = gApp.screenDepth == 8;
    options->dither = gPrefs.Dither_Colors != 0;
    options->progressive = gPrefs.Display_Images_Progressively != 0;
}

GifDecoder *GIF_NewDecoder(const GifOptions *options, uint8_t (*rgbTable)[4])
{
    GifDecoder *decoder = (GifDecoder *)calloc(1, sizeof(GifDecoder));
    if (!decoder)
        return NULL;
    decoder->options = *options;
    decoder->rgbTable = rgbTable;
    decoder->transparent = -1;
    return decoder;
}

/* The buffers only decoding needs; the pixels stay. */
static void GIF_ReleaseWork(GifDecoder *d)
{
    free(d->lzw.stack);
    free(d->lzw.prefix);
    free(d->lzw.suffix);
    d->lzw.stack = d->lzw.prefix = d->lzw.suffix = NULL;
    for (int c = 0; c < 3; c++) {
        if (d->errors[c])
            free(d->errors[c] - 1);
        d->errors[c] = NULL;
    }
    free(d->rawIndices);
    free(d->rowPending);
    free(d->rowBuffer);
    d->rawIndices = NULL;
    d->rowPending = NULL;
    d->rowBuffer = NULL;
}

void GIF_FreeDecoder(GifDecoder *decoder)
{
    if (!decoder)
        return;
    GIF_ReleaseWork(decoder);
    if (!decoder->handedOver)
        free(decoder->pixels);
    free(decoder);
}

/* --- Reading input --------------------------------------------------- */

/* Copies until `wanted` bytes are at the destination: 1 when they are (or,
 * from a final source, when nothing more will come: the rest is zero), 0
 * when it must wait. */
static int GIF_CopyFromInput(GifSource *s, GifCopy *c, uint8_t *destination, int wanted)
{
    int available = s->length - s->position;
    int n = wanted - c->copied;
    if (n > available)
        n = available;
    if (n > 0) {
        memcpy(destination + c->copied, s->data + s->position, (size_t)n);
        c->copied += n;
        s->position += n;
    }
    if (c->copied < wanted && !s->final)
        return 0;
    if (c->copied < wanted)
        memset(destination + c->copied, 0, (size_t)(wanted - c->copied));
    c->copied = 0;
    return 1;
}

static int GIF_ReadByte(GifSource *s, int *byte)
{
    if (s->position >= s->length)
        return 0;
    *byte = s->data[s->position++];
    return 1;
}

/* One data sub-block into the destination: its length (0 for the
 * terminator), or -1 to wait.  A final source that runs out gives what was
 * copied. */
static int GIF_ReadSubBlock(GifSource *s, GifCopy *c, uint8_t *destination)
{
    if (c->phase == 0) {
        int length;
        if (!GIF_ReadByte(s, &length))
            return s->final ? 0 : -1;
        c->length = length;
        c->copied = 0;
        c->phase = 1;
    }
    int available = s->length - s->position;
    int n = c->length - c->copied;
    if (n > available)
        n = available;
    if (n > 0) {
        memcpy(destination + c->copied, s->data + s->position, (size_t)n);
        c->copied += n;
        s->position += n;
    }
    if (c->copied < c->length && !s->final)
        return -1;
    c->phase = 0;
    return c->copied;
}

/* --- LZW ----------------------------------------------------------------- */

static void GIF_LzwResetTables(GifLzw *l)
{
    /* Once the tables were reset for this image, only the entries added
     * since differ from reset ones: a clear every few thousand codes then
     * costs no walk over the whole table. */
    int from = l->tablesReset ? l->clearCode : 0;
    int to = l->tablesReset ? l->nextFree : GIF_MAX_CODES;
    l->tablesReset = 1;
    for (int i = from; i < to; i++) {
        l->prefix[i] = 0;
        l->suffix[i] = i < l->clearCode ? i : 0;
    }
    l->codeSize = l->minCodeSize + 1;
    l->codeLimit = 2 * l->clearCode;
    l->nextFree = l->clearCode + 2;
    l->stackPointer = 0;
}

static void GIF_LzwInit(GifLzw *l, int minCodeSize)
{
    l->minCodeSize = minCodeSize;
    l->clearCode = 1 << minCodeSize;
    l->endCode = l->clearCode + 1;
    l->codeSize = minCodeSize + 1;
    l->codeLimit = 2 * l->clearCode;
    l->nextFree = l->clearCode + 2;
    l->currentBit = 0;
    l->lastBit = 0;
    l->bytesInBuffer = 0;
    l->done = 0;
    l->pending = 0;
    l->fresh = 1;
    l->skipping = 0;
    l->oldCode = -99;
    l->stackPointer = 0;
    l->tablesReset = 0;
    memset(&l->copy, 0, sizeof l->copy);
}

/* The next code, or -1 (wait for data, or no bits left after the
 * terminator).  The first read after initialisation is a clear code. */
static int GIF_LzwReadCode(GifSource *s, GifLzw *l)
{
    if (l->fresh) {
        l->fresh = 0;
        return l->clearCode;
    }
    /* Sub-blocks may be of any length, even 1: keep reading until the code
     * is whole, carrying the unread bytes to the buffer's start. */
    while (l->currentBit + l->codeSize > l->lastBit) {
        if (l->done)
            return -1;
        if (!l->pending) {
            int first = l->currentBit / 8;
            int keep = l->bytesInBuffer - first;
            if (keep < 0)
                keep = 0;
            memmove(l->buffer, l->buffer + first, (size_t)keep);
            l->currentBit -= first * 8;
            l->bytesInBuffer = keep;
            l->lastBit = 8 * keep;
            l->pending = 1;
        }
        int n = GIF_ReadSubBlock(s, &l->copy, l->buffer + l->bytesInBuffer);
        if (n < 0)
            return -1;
        l->pending = 0;
        if (n == 0)
            l->done = 1;
        l->bytesInBuffer += n;
        l->lastBit = 8 * l->bytesInBuffer;
    }
    int at = l->currentBit >> 3;
    uint32_t bits = (uint32_t)l->buffer[at] | ((uint32_t)l->buffer[at + 1] << 8) |
                    ((uint32_t)l->buffer[at + 2] << 16);
    l->currentBit += l->codeSize;
    return (int)((bits >> (l->currentBit - l->codeSize - at * 8)) & ((1u << l->codeSize) - 1));
}

/* After the end code: skips the sub-blocks up to the terminator; -2 when it
 * is reached, -1 to wait. */
static int GIF_LzwSkipRest(GifSource *s, GifLzw *l)
{
    l->skipping = 1;
    while (!l->done) {
        int n = GIF_ReadSubBlock(s, &l->copy, l->buffer);
        if (n < 0)
            return -1;
        if (n == 0)
            l->done = 1;
    }
    return -2;
}

/* A code of the string table after the first: pushes its string (the
 * first pixel is answered, the rest stays on the stack) and adds the next
 * entry. */
static inline int GIF_LzwExpand(GifLzw *l, int code)
{
    int incode = code;
    if (code >= l->nextFree) {
        l->stack[l->stackPointer++] = l->firstCode;
        code = l->oldCode;
    }
    /* A circular entry or an exhausted stack means corrupt data: the code
     * itself stands for the pixel and decoding goes on. */
    while (code >= l->clearCode) {
        if (l->stackPointer >= GIF_STACK_SIZE)
            return code;
        l->stack[l->stackPointer++] = l->suffix[code];
        if (l->prefix[code] == code)
            return code;
        code = l->prefix[code];
    }
    if (l->stackPointer >= GIF_STACK_SIZE)
        return code;
    l->firstCode = l->suffix[code];
    l->stack[l->stackPointer++] = l->firstCode;
    if (l->nextFree < GIF_MAX_CODES) {
        l->prefix[l->nextFree] = l->oldCode;
        l->suffix[l->nextFree] = l->firstCode;
        l->nextFree++;
        if (l->nextFree >= l->codeLimit && l->codeLimit < GIF_MAX_CODES) {
            l->codeLimit *= 2;
            l->codeSize++;
        }
    }
    l->oldCode = incode;
    return l->stack[--l->stackPointer];
}

/* The next pixel value; -1 to wait for data, -2 at the end of the data. */
static int GIF_LzwNextPixel(GifSource *s, GifLzw *l)
{
    if (l->stackPointer > 0)
        return l->stack[--l->stackPointer];
    if (l->skipping)
        return GIF_LzwSkipRest(s, l);
    int code = GIF_LzwReadCode(s, l);
    if (code < 0)
        return -1;
    if (code == l->clearCode) {
        if (l->clearCode >= GIF_MAX_CODES)
            return -2;
        if (l->oldCode != -1)
            GIF_LzwResetTables(l);
        /* Waiting here leaves old code -1, so that the code read on
         * resumption is taken as the first after the clear. */
        l->oldCode = -1;
        do {
            code = GIF_LzwReadCode(s, l);
            if (code < 0)
                return -1;
        } while (code == l->clearCode);
        l->firstCode = l->oldCode = code;
        return code;
    }
    if (l->oldCode == -1) {
        l->firstCode = l->oldCode = code;
        return code;
    }
    if (code == l->endCode)
        return GIF_LzwSkipRest(s, l);

    return GIF_LzwExpand(l, code);
}

/* The common codes of a row, with the reader's state in locals (a store
 * into the row may alias any field, which would otherwise be read again
 * after every pixel).  Works as GIF_LzwNextPixel does; stops at the row's
 * end, at a clear or end code, and where the next code's bits are not
 * buffered yet, leaving those to the full step.  Only after the first
 * code following a clear, outside the skip to the terminator. */
static void GIF_LzwRun(GifLzw *l, uint8_t *line, int *column, int width)
{
    int col = *column;
    int bit = l->currentBit, size = l->codeSize, nextFree = l->nextFree, limit = l->codeLimit;
    int oldCode = l->oldCode, firstCode = l->firstCode, sp = l->stackPointer;
    const int lastBit = l->lastBit, clear = l->clearCode, end = l->endCode;
    int32_t *const prefix = l->prefix, *const suffix = l->suffix, *const stack = l->stack;
    const uint8_t *const buffer = l->buffer;
    while (col < width) {
        if (sp > 0) {
            int n = width - col < sp ? width - col : sp;
            for (int i = 0; i < n; i++)
                line[col + i] = (uint8_t)stack[sp - 1 - i];
            sp -= n;
            col += n;
            continue;
        }
        if (bit + size > lastBit)
            break;
        int at = bit >> 3;
        uint32_t bits = (uint32_t)buffer[at] | ((uint32_t)buffer[at + 1] << 8) |
                        ((uint32_t)buffer[at + 2] << 16);
        int code = (int)((bits >> (bit & 7)) & ((1u << size) - 1));
        if (code == clear || code == end)
            break;
        bit += size;
        if (code < clear) {
            /* A single pixel: the entries below the clear code stand for
             * themselves once the tables were reset. */
            firstCode = code;
            if (nextFree < GIF_MAX_CODES) {
                prefix[nextFree] = oldCode;
                suffix[nextFree] = code;
                nextFree++;
                if (nextFree >= limit && limit < GIF_MAX_CODES) {
                    limit *= 2;
                    size++;
                }
            }
            oldCode = code;
            line[col++] = (uint8_t)code;
            continue;
        }
        int incode = code;
        if (code >= nextFree) {
            stack[sp++] = firstCode;
            code = oldCode;
        }
        int corrupt = 0;
        while (code >= clear) {
            if (sp >= GIF_STACK_SIZE) {
                corrupt = 1;
                break;
            }
            stack[sp++] = suffix[code];
            if (prefix[code] == code) {
                corrupt = 1;
                break;
            }
            code = prefix[code];
        }
        if (corrupt || sp >= GIF_STACK_SIZE) {
            line[col++] = (uint8_t)code;
            continue;
        }
        firstCode = suffix[code];
        stack[sp++] = firstCode;
        if (nextFree < GIF_MAX_CODES) {
            prefix[nextFree] = oldCode;
            suffix[nextFree] = firstCode;
            nextFree++;
            if (nextFree >= limit && limit < GIF_MAX_CODES) {
                limit *= 2;
                size++;
            }
        }
        oldCode = incode;
        line[col++] = (uint8_t)stack[--sp];
    }
    *column = col;
    l->currentBit = bit;
    l->codeSize = size;
    l->nextFree = nextFree;
    l->codeLimit = limit;
    l->oldCode = oldCode;
    l->firstCode = firstCode;
    l->stackPointer = sp;
}

/* --- Colours ------------------------------------------------------------- */

static int GIF_CubeLevel(int value)
{
    int q = (value + 25) / 51;
    return q < 0 ? 0 : q > 5 ? 5 : q;
}

static int GIF_MapToCube(const GifDecoder *d, int index)
{
    if (index == d->transparent)
        return CUBE_TRANSPARENT;
    const uint8_t *c = d->colorMap[index];
    return 36 * GIF_CubeLevel(c[0]) + 6 * GIF_CubeLevel(c[1]) + GIF_CubeLevel(c[2]);
}

/* Floyd-Steinberg onto the cube, left to right; source and destination may
 * be the same row. */
static void GIF_DitherRow(GifDecoder *d, const uint8_t *source, uint8_t *destination)
{
    int32_t *err[3] = {d->errors[0], d->errors[1], d->errors[2]};
    for (int c = 0; c < 3; c++) {
        d->rightCarry[c] = 0;
        d->belowRightCarry[c] = 0;
    }
    for (int x = 0; x < d->width; x++) {
        int s = source[x];
        if (s == d->transparent) {
            for (int c = 0; c < 3; c++) {
                d->rightCarry[c] = 0;
                err[c][x] = 0;
            }
            destination[x] = CUBE_TRANSPARENT;
            continue;
        }
        int q[3];
        for (int c = 0; c < 3; c++) {
            int32_t v = d->colorMap[s][c] + err[c][x] + d->rightCarry[c];
            q[c] = GIF_CubeLevel(v);
            int32_t e = v - 51 * q[c];
            err[c][x - 1] += 3 * e / 16;
            err[c][x] = d->belowRightCarry[c] + 5 * e / 16;
            d->belowRightCarry[c] = e / 16;
            d->rightCarry[c] = e - 9 * e / 16;
        }
        destination[x] = (uint8_t)(36 * q[0] + 6 * q[1] + q[2]);
    }
}

static int GIF_Dithering(const GifDecoder *d)
{
    return d->colorMode == GIF_MODE_CUBE && d->dither;
}

static uint8_t *GIF_Line(const GifDecoder *d, uint8_t *buffer, int row)
{
    return buffer + (size_t)(d->height - 1 - row) * (size_t)d->stride;
}

/* Interlaced: dithers, top to bottom, every row that became complete
 * since the last time (copies included), each exactly once. */
static void GIF_FlushDither(GifDecoder *d)
{
    if (!GIF_Dithering(d) || !d->rowPending)
        return;
    for (int r = 0; r < d->height; r++) {
        if (!d->rowPending[r])
            continue;
        GIF_DitherRow(d, GIF_Line(d, d->rawIndices, r), GIF_Line(d, d->pixels, r));
        d->rowPending[r] = 0;
    }
}

/* --- Pixel output -------------------------------------------------------- */

/* Decodes the rest of the current row into the line: 1 when it is full, or
 * the LZW's -1 or -2. */
static int GIF_DecodeRow(GifSource *s, GifDecoder *d, uint8_t *line)
{
    int toCube = d->colorMode == GIF_MODE_CUBE && !d->dither;
    GifLzw *l = &d->lzw;
    while (d->column < d->width) {
        if (!toCube && !l->fresh && !l->skipping && l->oldCode >= 0) {
            GIF_LzwRun(l, line, &d->column, d->width);
            if (d->column >= d->width)
                break;
        }
        int v = GIF_LzwNextPixel(s, l);
        if (v < 0)
            return v;
        v &= 0xFF;
        line[d->column++] = (uint8_t)(toCube ? GIF_MapToCube(d, v) : v);
    }
    d->column = 0;
    return 1;
}

static void GIF_MarkComplete(GifDecoder *d, int from, int to)
{
    if (d->rowPending)
        memset(d->rowPending + from, 1, (size_t)(to - from + 1));
}

/* Non-interlaced rows: 1 when the image is complete, 0 when output stops.
 * With dithering a row is decoded aside and dithered once it is whole, so
 * the pixels never hold undithered indices. */
static int GIF_OutputRows(GifSource *s, GifDecoder *d)
{
    while (d->row < d->height) {
        uint8_t *line = GIF_Line(d, d->pixels, d->row);
        if (GIF_DecodeRow(s, d, d->rowBuffer ? d->rowBuffer : line) < 0)
            return 0;
        if (d->rowBuffer)
            GIF_DitherRow(d, d->rowBuffer, line);
        d->lastCompleteRow = d->row;
        d->row++;
    }
    return 1;
}

static void GIF_EndPass(GifDecoder *d)
{
    if (GIF_Dithering(d)) {
        GIF_FlushDither(d);
        for (int c = 0; c < 3; c++)
            memset(d->errors[c] - 1, 0, (size_t)(d->width + 2) * sizeof(int32_t));
    }
    d->firstPass = 0;
    d->pass++;
    if (d->pass < 4) {
        d->row = kPassStart[d->pass];
        d->rowStep = kPassStep[d->pass];
        d->replicate = kPassReplicate[d->pass];
    }
}

/* Interlaced rows in four passes; with progressive display each row also
 * fills the rows below it up to the next row of its pass. */
static int GIF_OutputInterlaced(GifSource *s, GifDecoder *d)
{
    uint8_t *target = GIF_Dithering(d) ? d->rawIndices : d->pixels;
    while (d->pass < 4) {
        if (d->row >= d->height) {
            GIF_EndPass(d);
            continue;
        }
        uint8_t *line = GIF_Line(d, target, d->row);
        if (GIF_DecodeRow(s, d, line) < 0)
            return 0;
        d->rowsProcessed++;
        int last = d->row;
        if (d->options.progressive) {
            last = d->row + d->replicate;
            if (last > d->height - 1)
                last = d->height - 1;
            for (int r = d->row + 1; r <= last; r++)
                memcpy(GIF_Line(d, target, r), line, (size_t)d->width);
            d->band = d->pass;
        }
        GIF_MarkComplete(d, d->row, last);
        d->lastCompleteRow = last;
        d->row += d->rowStep;
    }
    return 1;
}

static int GIF_OutputPixels(GifSource *s, GifDecoder *d)
{
    int complete = d->interlaced ? GIF_OutputInterlaced(s, d) : GIF_OutputRows(s, d);
    GIF_FlushDither(d);
    if (complete)
        d->lastCompleteRow = d->height;
    return complete;
}

/* --- States -------------------------------------------------------------- */

static uint8_t *GIF_AllocPixels(const GifDecoder *d, int fill)
{
    size_t size = (size_t)d->stride * (size_t)d->height;
    uint8_t *buffer = (uint8_t *)malloc(size);
    if (buffer)
        memset(buffer, fill, size);
    return buffer;
}

static void GIF_LowMemory(GifDecoder *d)
{
    ERR_Report(NULL, IDS_IMAGE_LOW_MEMORY, NULL, NULL);
    d->state = GIF_FAILED;
}

/* State 9: the colour map in force, the palette table and the buffers. */
static void GIF_SetUpImage(GifDecoder *d)
{
    d->colorCount = d->useGlobal ? d->globalCount : d->localCount;
    memset(d->colorMap, 0, sizeof d->colorMap);
    memcpy(d->colorMap, d->useGlobal ? d->globalTable : d->localTable,
           (size_t)d->colorCount * 3);
    if (d->rgbTable) {
        for (int i = 0; i < 256; i++) {
            d->rgbTable[i][0] = d->colorMap[i][2];
            d->rgbTable[i][1] = d->colorMap[i][1];
            d->rgbTable[i][2] = d->colorMap[i][0];
            d->rgbTable[i][3] = 0;
        }
    }
    d->colorMode = d->options.cube ? GIF_MODE_CUBE : GIF_MODE_PALETTE;
    int rawFill = d->transparent >= 0 ? d->transparent : 0;
    /* Cube pixels that no row reaches show the background (216), not the
     * cube colour that happens to share the transparent index's number. */
    int fill = d->colorMode == GIF_MODE_CUBE && d->transparent >= 0 ? CUBE_TRANSPARENT : rawFill;
    d->pixels = GIF_AllocPixels(d, fill);
    if (d->pixels && d->interlaced && GIF_Dithering(d))
        d->rawIndices = GIF_AllocPixels(d, rawFill);
    if (!d->pixels || (d->interlaced && GIF_Dithering(d) && !d->rawIndices)) {
        GIF_LowMemory(d);
        return;
    }
    d->state = 10;
}

/* State 10: the LZW tables and dither rows for the code size. */
static void GIF_StartData(GifDecoder *d, int minCodeSize)
{
    if (minCodeSize < 1 || minCodeSize > MIN_CODE_SIZE_MAX) {
        d->state = GIF_FAILED;
        return;
    }
    GifLzw *l = &d->lzw;
    l->stack = (int32_t *)malloc(GIF_STACK_SIZE * sizeof(int32_t));
    l->prefix = (int32_t *)calloc(GIF_MAX_CODES, sizeof(int32_t));
    l->suffix = (int32_t *)calloc(GIF_MAX_CODES, sizeof(int32_t));
    int ok = l->stack && l->prefix && l->suffix;
    for (int c = 0; c < 3 && ok; c++) {
        int32_t *row = (int32_t *)calloc((size_t)d->width + 2, sizeof(int32_t));
        d->errors[c] = row ? row + 1 : NULL;
        ok = row != NULL;
    }
    if (ok && GIF_Dithering(d) && d->interlaced) {
        d->rowPending = (uint8_t *)calloc((size_t)d->height, 1);
        ok = d->rowPending != NULL;
    } else if (ok && GIF_Dithering(d)) {
        d->rowBuffer = (uint8_t *)malloc((size_t)d->width);
        ok = d->rowBuffer != NULL;
    }
    if (!ok) {
        GIF_LowMemory(d);
        return;
    }
    GIF_LzwInit(l, minCodeSize);
    d->column = d->row = 0;
    d->band = 0;
    d->lastCompleteRow = 0;
    d->firstPass = 1;
    if (d->interlaced) {
        d->rowsProcessed = 0;
        d->pass = 0;
        d->rowStep = kPassStep[0];
        d->replicate = kPassReplicate[0];
    }
    d->state = 11;
}

/* State 7: the image descriptor. */
static void GIF_ReadDescriptor(GifDecoder *d)
{
    const uint8_t *h = d->headerBuffer;
    int packed = h[8];
    d->width = h[4] | (h[5] << 8);
    d->height = h[6] | (h[7] << 8);
    d->interlaced = (packed & 0x40) != 0;
    d->localCount = 1 << ((packed & 7) + 1);
    d->useGlobal = !(packed & 0x80);
    d->stride = (d->width + 3) & ~3;
    unsigned long long size = (unsigned long long)d->stride * (unsigned long long)d->height;
    if (d->width == 0 || d->height == 0 || size > IMG_MAX_PIXEL_BYTES) {
        d->state = GIF_FAILED;
        return;
    }
    d->state = d->useGlobal ? 9 : 8;
}

/* State 6: the sub-blocks of an extension; a Graphic Control Extension's
 * first one may name the transparent colour.  1 to go on, 0 to wait. */
static int GIF_ReadExtension(GifSource *s, GifDecoder *d)
{
    for (;;) {
        int n = GIF_ReadSubBlock(s, &d->copy, d->headerBuffer);
        if (n < 0)
            return 0;
        if (d->extensionPhase == 0 && d->extensionLabel == 0xF9 && n >= 4 &&
            (d->headerBuffer[0] & 1))
            d->transparent = d->headerBuffer[3];
        d->extensionPhase = 1;
        if (n == 0) {
            d->state = 4;
            return 1;
        }
    }
}

int GIF_Decode(GifSource *s, GifDecoder *d)
{
    for (;;) {
        int byte;
        switch (d->state) {
        case GIF_FAILED:
        case GIF_DONE:
            GIF_ReleaseWork(d);
            if (d->state == GIF_DONE)
                s->position = s->length;  /* only the first image is decoded */
            return d->state;
        case 0:
            d->pixels = NULL;
            d->imageCount = 0;
            d->transparent = -1;
            d->dither = d->options.dither;
            memset(&d->copy, 0, sizeof d->copy);
            d->state = 1;
            if (s->position >= s->length)
                return 1;
            break;
        case 1:
            if (!GIF_CopyFromInput(s, &d->copy, d->headerBuffer, 6))
                return 1;
            if (memcmp(d->headerBuffer, "GIF", 3) != 0 ||
                (memcmp(d->headerBuffer + 3, "87a", 3) != 0 &&
                 memcmp(d->headerBuffer + 3, "89a", 3) != 0)) {
                d->state = GIF_FAILED;
                break;
            }
            d->state = 2;
            break;
        case 2:
            if (!GIF_CopyFromInput(s, &d->copy, d->headerBuffer, 7))
                return 2;
            d->globalCount = 2 << (d->headerBuffer[4] & 7);
            d->state = (d->headerBuffer[4] & 0x80) ? 3 : 4;
            break;
        case 3:
            if (!GIF_CopyFromInput(s, &d->copy, &d->globalTable[0][0], 3 * d->globalCount))
                return 3;
            d->state = 4;
            break;
        case 4:
            if (!GIF_ReadByte(s, &byte))
                return 4;
            if (byte == ';')
                d->state = GIF_FAILED;  /* a trailer before any image */
            else if (byte == '!')
                d->state = 5;
            else if (byte == ',') {
                d->imageCount++;
                d->state = 7;
            }
            break;
        case 5:
            if (!GIF_ReadByte(s, &byte))
                return 5;
            d->extensionLabel = byte;
            d->extensionPhase = 0;
            d->state = 6;
            break;
        case 6:
            if (!GIF_ReadExtension(s, d))
                return 6;
            break;
        case 7:
            if (!GIF_CopyFromInput(s, &d->copy, d->headerBuffer, 9))
                return 7;
            GIF_ReadDescriptor(d);
            break;
        case 8:
            if (!GIF_CopyFromInput(s, &d->copy, &d->localTable[0][0], 3 * d->localCount))
                return 8;
            d->state = 9;
            break;
        case 9:
            GIF_SetUpImage(d);
            break;
        case 10:
            if (!GIF_ReadByte(s, &byte))
                return 10;
            GIF_StartData(d, byte);
            break;
        case 11:
            if (!GIF_OutputPixels(s, d))
                return 11;
            d->state = 12;
            break;
        case 12:
            d->state = GIF_DONE;
            break;
        default:
            d->state = GIF_FAILED;
            break;
        }
    }
}

uint8_t *GIF_DecodeMemory(const uint8_t *data, int length, int *width, int *height,
                          uint8_t (*rgbTable)[4], int *transparent)
{
    GifOptions options;
    GIF_CurrentOptions(&options);
    GifDecoder *d = GIF_NewDecoder(&options, rgbTable);
    if (!d) {
        ERR_Report(NULL, IDS_IMAGE_LOW_MEMORY, NULL, NULL);
        return NULL;
    }
    GifSource source = {data, length, 0, 1};
    int state = GIF_Decode(&source, d);
    uint8_t *pixels = NULL;
    if ((state == 11 || state == GIF_DONE) && d->pixels) {
        pixels = d->pixels;
        d->handedOver = 1;
        *width = d->width;
        *height = d->height;
        *transparent = d->transparent;
    }
    GIF_FreeDecoder(d);
    return pixels;
}
