/* JPEG decoding on libjpeg: the resumable decoder, its output settings per
 * display mode and its two data sources.
 *
 * Errors leave libjpeg through JPG_ErrorExit, which jumps back into
 * JPG_Decode; everything that must survive the jump lives in the decoder
 * record, and no function between the jump buffer and the library holds
 * anything that would need cleaning up.  libjpeg's own memory is bounded
 * (JPG_LIBRARY_MEMORY) and so is the pixel buffer (IMG_MAX_PIXEL_BYTES). */
#include "media/jpeg.h"

#include <stdlib.h>
#include <string.h>

#include <jerror.h>

#include "core/app.h"
#include "core/error.h"
#include "lumeret_media_ids.h"
#include "media/imagecache.h"
#include "media/imgdisplay.h"

enum {
    JPG_LIBRARY_MEMORY = 96 * 1024 * 1024,
    JPG_SOURCE_MIN = 4096,
    JPG_SOURCE_SLACK = 2048,
    JPG_SCANLINE_ROWS = 8
};

static const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

int JPG_ModeForScreen(void)
{
    if (gApp.screenDepth == 8)
        return JPG_MODE_CUBE;
    if (gApp.screenDepth == 4)
        return JPG_MODE_16;
    return JPG_MODE_TRUE;
}

/* --- Sources ------------------------------------------------------------- */

static void JPG_InitSource(j_decompress_ptr object)
{
}

static void JPG_TermSource(j_decompress_ptr object)
{
}

/* Both sources end the data with an end-of-image marker of their own. */
static void JPG_SupplyEnd(j_decompress_ptr object)
{
    object->src->next_input_byte = kEndOfImage;
    object->src->bytes_in_buffer = sizeof kEndOfImage;
}

static boolean JPG_FillMemory(j_decompress_ptr object)
{
    JPG_SupplyEnd(object);
    return TRUE;
}

static void JPG_SkipMemory(j_decompress_ptr object, long count)
{
    jpeg_source_mgr *src = object->src;
    if (count <= 0)
        return;
    if ((size_t)count > src->bytes_in_buffer)
        count = (long)src->bytes_in_buffer;
    src->next_input_byte += count;
    src->bytes_in_buffer -= (size_t)count;
}

void JPG_SetMemorySource(j_decompress_ptr object, const uint8_t *data, int length)
{
    jpeg_source_mgr *src = (jpeg_source_mgr *)(*object->mem->alloc_small)(
        (j_common_ptr)object, JPOOL_PERMANENT, sizeof(jpeg_source_mgr));
    src->init_source = JPG_InitSource;
    src->fill_input_buffer = JPG_FillMemory;
    src->skip_input_data = JPG_SkipMemory;
    src->resync_to_restart = jpeg_resync_to_restart;
    src->term_source = JPG_TermSource;
    src->next_input_byte = data;
    src->bytes_in_buffer = data && length > 0 ? (size_t)length : 0;
    object->src = src;
}

/* Without all the data, libjpeg suspends and backs up to where it can
 * restart; with it, the data ends. */
static boolean JPG_FillIncremental(j_decompress_ptr object)
{
    JpegSource *src = (JpegSource *)object->src;
    if (!src->allData)
        return FALSE;
    JPG_SupplyEnd(object);
    return TRUE;
}

/* What lies beyond the data is skipped as it arrives. */
static void JPG_SkipIncremental(j_decompress_ptr object, long count)
{
    jpeg_source_mgr *src = object->src;
    if (count > 0 && (size_t)count > src->bytes_in_buffer)
        ((JpegSource *)src)->pendingSkip += (size_t)count - src->bytes_in_buffer;
    JPG_SkipMemory(object, count);
}

void JPG_SetIncrementalSource(j_decompress_ptr object, int blockSize)
{
    JpegSource *src = (JpegSource *)(*object->mem->alloc_small)((j_common_ptr)object,
                                                                 JPOOL_PERMANENT, sizeof(JpegSource));
    memset(src, 0, sizeof *src);
    src->capacity = (size_t)blockSize + JPG_SOURCE_SLACK;
    if (src->capacity < JPG_SOURCE_MIN)
        src->capacity = JPG_SOURCE_MIN;
    src->buffer = (JOCTET *)malloc(src->capacity);
    object->src = &src->manager;
    if (!src->buffer)
        ERREXIT1(object, JERR_OUT_OF_MEMORY, 0);
    src->manager.init_source = JPG_InitSource;
    src->manager.fill_input_buffer = JPG_FillIncremental;
    src->manager.skip_input_data = JPG_SkipIncremental;
    src->manager.resync_to_restart = jpeg_resync_to_restart;
    src->manager.term_source = JPG_TermSource;
    src->manager.next_input_byte = NULL;
    src->manager.bytes_in_buffer = 0;
}

int JPG_AppendData(j_decompress_ptr object, const uint8_t *data, int length, int allData)
{
    JpegSource *src = (JpegSource *)object->src;
    size_t kept = src->manager.bytes_in_buffer;
    size_t count = data && length > 0 ? (size_t)length : 0;
    src->allData = allData;
    if (kept)
        memmove(src->buffer, src->manager.next_input_byte, kept);
    size_t n = src->pendingSkip < kept ? src->pendingSkip : kept;
    if (n) {
        memmove(src->buffer, src->buffer + n, kept - n);
        kept -= n;
        src->pendingSkip -= n;
    }
    n = src->pendingSkip < count ? src->pendingSkip : count;
    data += n;
    count -= n;
    src->pendingSkip -= n;
    /* A block larger than the buffer makes it grow rather than fail: only
     * the bytes libjpeg has not consumed are kept, so it stays small. */
    if (kept + count > src->capacity) {
        if (kept + count > IMG_MAX_PIXEL_BYTES)
            return 0;
        JOCTET *bigger = (JOCTET *)realloc(src->buffer, kept + count);
        if (!bigger)
            return 0;
        src->buffer = bigger;
        src->capacity = kept + count;
    }
    if (count)
        memcpy(src->buffer + kept, data, count);
    src->manager.next_input_byte = src->buffer;
    src->manager.bytes_in_buffer = kept + count;
    return 1;
}

/* --- Errors -------------------------------------------------------------- */

static void JPG_OutputMessage(j_common_ptr object)
{
}

static void JPG_ErrorExit(j_common_ptr object)
{
    (*object->err->output_message)(object);
    longjmp(((JpegError *)object->err)->jump, 1);
}

/* --- The decoder --------------------------------------------------------- */

JpegDecoder *JPG_NewDecoder(int mode)
{
    JpegDecoder *decoder = (JpegDecoder *)calloc(1, sizeof(JpegDecoder));
    if (decoder)
        decoder->mode = mode;
    return decoder;
}

void JPG_DestroyObject(JpegDecoder *d)
{
    if (!d->created)
        return;
    if (!d->wholeFile && d->object.src)
        free(((JpegSource *)d->object.src)->buffer);
    jpeg_destroy_decompress(&d->object);
    d->created = 0;
}

void JPG_FreeDecoder(JpegDecoder *decoder)
{
    if (!decoder)
        return;
    JPG_DestroyObject(decoder);
    if (!decoder->handedOver)
        free(decoder->pixels);
    free(decoder);
}

static void JPG_Fail(JpegDecoder *d)
{
    JPG_DestroyObject(d);
    if (!d->handedOver)
        free(d->pixels);
    d->pixels = NULL;
    d->state = JPG_FAILED;
}

static int JPG_Greyscale(const JpegDecoder *d)
{
    return d->object.out_color_space == JCS_GRAYSCALE;
}

/* Output settings by display mode; 0 for an unknown mode. */
static int JPG_SetOutputOptions(JpegDecoder *d)
{
    j_decompress_ptr o = &d->object;
    int grey = o->jpeg_color_space == JCS_GRAYSCALE;
    o->out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    switch (d->mode) {
    case JPG_MODE_CUBE:
        o->quantize_colors = TRUE;
        o->desired_number_of_colors = grey ? 6 : 216;
        o->dither_mode = JDITHER_FS;
        o->two_pass_quantize = FALSE;
        return 1;
    case JPG_MODE_16:
        o->quantize_colors = TRUE;
        o->dither_mode = JDITHER_FS;
        o->two_pass_quantize = FALSE;
        if (grey) {
            o->desired_number_of_colors = 3;
        } else {
            o->colormap = (*o->mem->alloc_sarray)((j_common_ptr)o, JPOOL_IMAGE, 16, 3);
            for (int i = 0; i < 16; i++)
                for (int c = 0; c < 3; c++)
                    o->colormap[c][i] = gFixedColors16[i][c];
            o->actual_number_of_colors = 16;
        }
        return 1;
    case JPG_MODE_TRUE:
        o->quantize_colors = FALSE;
        /* Colour rows come out in the bitmap's own byte order and go
         * straight into the pixel buffer. */
        if (!grey)
            o->out_color_space = JCS_EXT_BGR;
        return 1;
    default:
        return 0;
    }
}

static int JPG_RowStride(int mode, unsigned width)
{
    unsigned long long bytes = mode == JPG_MODE_TRUE ? 3ull * width : width;
    return (int)((bytes + 3) & ~3ull);
}

static void JPG_StoreRow(JpegDecoder *d, const JSAMPLE *in, int r)
{
    static const uint8_t kGrey16[3] = {0, 7, 15};
    uint8_t *out = d->pixels + (size_t)(d->height - 1 - r) * (size_t)d->stride;
    if (d->mode == JPG_MODE_TRUE) {
        /* Colour rows are read in place (JPG_ReadScanlines): only greys
         * come here. */
        for (int x = 0; x < d->width; x++)
            out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = in[x];
    } else if (JPG_Greyscale(d)) {
        /* Grey levels onto the cube's greys, or black, grey and white. */
        for (int x = 0; x < d->width; x++)
            out[x] = d->mode == JPG_MODE_CUBE ? (uint8_t)(43 * in[x]) : kGrey16[in[x] % 3];
    } else {
        memcpy(out, in, (size_t)d->width);
    }
}

/* Reads rows of the current pass; 1 when all are done, 0 when suspended. */
static int JPG_ReadScanlines(JpegDecoder *d)
{
    j_decompress_ptr o = &d->object;
    int direct = o->out_color_space == JCS_EXT_BGR;
    while (o->output_scanline < o->output_height) {
        int first = (int)o->output_scanline;
        int n;
        if (direct) {
            JSAMPROW rows[JPG_SCANLINE_ROWS];
            int want = d->height - first < JPG_SCANLINE_ROWS ? d->height - first : JPG_SCANLINE_ROWS;
            for (int i = 0; i < want; i++)
                rows[i] = d->pixels + (size_t)(d->height - 1 - (first + i)) * (size_t)d->stride;
            n = (int)jpeg_read_scanlines(o, rows, (JDIMENSION)want);
        } else {
            n = (int)jpeg_read_scanlines(o, d->scanlines, JPG_SCANLINE_ROWS);
            for (int i = 0; i < n; i++)
                JPG_StoreRow(d, d->scanlines[i], first + i);
        }
        if (n == 0) {
            d->band = d->outputScan;
            d->lastCompleteRow = (int)o->output_scanline - 1;
            return 0;
        }
        d->row = first + n;
    }
    return 1;
}

/* A later pass of a multi-scan file waits at least this long after the
 * one before it: every pass rewrites the whole picture, and a picture that
 * arrives fast would otherwise be decoded once per block. */
unsigned long gJpegPassInterval = 250;

/* Whether the next output pass may begin: the first pass, and the last one
 * once the input is complete, always; between them only for a scan that
 * has not been shown yet, and not sooner than the interval. */
static int JPG_PassDue(JpegDecoder *d)
{
    j_decompress_ptr o = &d->object;
    if (d->firstPass || d->inputComplete)
        return 1;
    return o->input_scan_number > d->outputScan &&
           GetTickCount() - d->passTick >= gJpegPassInterval;
}

/* Multi-scan files: output passes over the scans that have arrived, the
 * last one over the last scan; 1 when that pass is done, 0 when suspended
 * or waiting for the next pass. */
static int JPG_ReadProgressive(JpegDecoder *d)
{
    j_decompress_ptr o = &d->object;
    int status;
    do {
        status = jpeg_consume_input(o);
    } while (status != JPEG_SUSPENDED && status != JPEG_REACHED_EOI);
    d->inputComplete = jpeg_input_complete(o);
    for (;;) {
        switch (d->outputPhase) {
        case 0:
            if (!JPG_PassDue(d))
                return 0;
            d->passTick = GetTickCount();
            d->outputScan = o->input_scan_number;
            d->row = d->column = 0;
            if (!jpeg_start_output(o, d->outputScan))
                return 0;
            d->outputPhase = 1;
            break;
        case 1:
            if (!JPG_ReadScanlines(d))
                return 0;
            d->outputPhase = 2;
            break;
        default:
            d->firstPass = 0;
            if (!jpeg_finish_output(o))
                return 0;
            d->outputPhase = 0;
            /* Asked again: the input may have completed during the pass,
             * and a stale answer would repeat the last pass for ever. */
            if (d->inputComplete && d->outputScan == o->input_scan_number)
                return 1;
            d->inputComplete = jpeg_input_complete(o);
            if (d->inputComplete && d->outputScan == o->input_scan_number)
                return 1;
            break;
        }
    }
}

int JPG_Decode(const uint8_t *data, int length, JpegDecoder *d)
{
    if (d->state == JPG_FAILED || d->state == JPG_DONE)
        return d->state;
    if (d->state == 0) {
        d->pixels = NULL;
        d->object.err = jpeg_std_error(&d->error.manager);
        d->error.manager.error_exit = JPG_ErrorExit;
        d->error.manager.output_message = JPG_OutputMessage;
        d->state = 1;
        if (!d->wholeFile && (!data || length <= 0))
            return 1;
    }
    if (setjmp(d->error.jump)) {
        JPG_Fail(d);
        return JPG_FAILED;
    }
    if (d->state == 1) {
        d->created = 1;
        jpeg_create_decompress(&d->object);
        d->object.mem->max_memory_to_use = JPG_LIBRARY_MEMORY;
        if (d->wholeFile)
            JPG_SetMemorySource(&d->object, data, length);
        else
            JPG_SetIncrementalSource(&d->object, JPG_BLOCK_SIZE);
        d->state = 2;
    }
    if (!d->wholeFile && !JPG_AppendData(&d->object, data, length, d->allData)) {
        JPG_Fail(d);
        return JPG_FAILED;
    }
    for (;;) {
        j_decompress_ptr o = &d->object;
        switch (d->state) {
        case 2:
            if (jpeg_read_header(o, TRUE) == JPEG_SUSPENDED)
                return 2;
            o->dct_method = JDCT_IFAST;
            if (!JPG_SetOutputOptions(d) ||
                (unsigned long long)JPG_RowStride(d->mode, o->image_width) * o->image_height >
                    IMG_MAX_PIXEL_BYTES) {
                JPG_Fail(d);
                return JPG_FAILED;
            }
            if (jpeg_has_multiple_scans(o)) {
                o->buffered_image = TRUE;
                d->outputPhase = 0;
            }
            d->state = 3;
            break;
        case 3:
            if (!jpeg_start_decompress(o))
                return 3;
            d->width = (int)o->output_width;
            d->height = (int)o->output_height;
            d->state = 4;
            break;
        case 4:
            d->stride = JPG_RowStride(d->mode, o->output_width);
            if ((unsigned long long)d->stride * (unsigned)d->height > IMG_MAX_PIXEL_BYTES ||
                !(d->pixels = (uint8_t *)calloc((size_t)d->stride * (size_t)d->height, 1))) {
                JPG_Fail(d);
                return JPG_FAILED;
            }
            d->scanlines = (*o->mem->alloc_sarray)((j_common_ptr)o, JPOOL_IMAGE,
                                                   o->output_width * (JDIMENSION)o->output_components,
                                                   JPG_SCANLINE_ROWS);
            d->outputScan = d->row = d->column = d->band = d->lastCompleteRow = 0;
            d->firstPass = 1;
            d->state = 5;
            break;
        case 5:
            if (!(o->buffered_image ? JPG_ReadProgressive(d) : JPG_ReadScanlines(d)))
                return 5;
            d->lastCompleteRow = d->height;
            d->state = 6;
            break;
        case 6:
            if (!jpeg_finish_decompress(o))
                return 6;
            d->state = JPG_DONE;
            break;
        default:
            JPG_DestroyObject(d);
            return d->state;
        }
    }
}

uint8_t *JPG_DecodeMemory(const uint8_t *data, int length, int *width, int *height, int mode)
{
    JpegDecoder *d = JPG_NewDecoder(mode);
    if (!d) {
        ERR_Report(NULL, IDS_IMAGE_LOW_MEMORY, NULL, NULL);
        return NULL;
    }
    d->wholeFile = 1;
    d->allData = 1;
    uint8_t *pixels = NULL;
    if (JPG_Decode(data, length, d) == JPG_DONE && d->pixels) {
        pixels = d->pixels;
        d->handedOver = 1;
        *width = d->width;
        *height = d->height;
    }
    JPG_FreeDecoder(d);
    return pixels;
}

uint8_t *JPG_DecodeMemory256(const uint8_t *data, int length, int *width, int *height)
{
    return JPG_DecodeMemory(data, length, width, height, JPG_MODE_CUBE);
}

uint8_t *JPG_DecodeMemory16(const uint8_t *data, int length, int *width, int *height)
{
    return JPG_DecodeMemory(data, length, width, height, JPG_MODE_16);
}

uint8_t *JPG_DecodeMemoryTrue(const uint8_t *data, int length, int *width, int *height)
{
    return JPG_DecodeMemory(data, length, width, height, JPG_MODE_TRUE);
}
