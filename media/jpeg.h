/* JPEG decoding on libjpeg as a resumable state machine, with two data
 * sources of its own: a whole picture held in memory, and a suspending
 * source fed block by block as data arrives.  Multi-scan (progressive)
 * files get one output pass per completed input scan.  Pixels come out in
 * the screen's format: shared-cube indices (mode 0, 8-bit screens), indices
 * of the fixed 16 colours (mode 1, 4-bit screens) or BGR (mode 2); rows
 * are bottom-up, each padded to a multiple of 4 bytes. */
#ifndef MEDIA_JPEG_H
#define MEDIA_JPEG_H

#include <setjmp.h>
#include <stdint.h>
#include <stdio.h>

#include <jpeglib.h>

enum {
    JPG_FAILED = -1,
    JPG_DONE = 32767
};

/* Display modes. */
enum {
    JPG_MODE_CUBE = 0,
    JPG_MODE_16 = 1,
    JPG_MODE_TRUE = 2
};

/* Bytes a stream block is expected to stay within; the incremental source
 * holds this plus 2,048 and grows when a larger block comes. */
enum { JPG_BLOCK_SIZE = 4096 };

/* The error manager with the jump buffer directly behind it, where the
 * error exit finds it. */
struct JpegError {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

/* The incremental source: libjpeg's source manager and the bytes not yet
 * consumed. */
struct JpegSource {
    jpeg_source_mgr manager;
    JOCTET *buffer;            /* malloc'd; freed with the decompression object */
    size_t capacity;
    size_t pendingSkip;        /* bytes still to be skipped when data arrives */
    int allData;
};

struct JpegDecoder {
    jpeg_decompress_struct object;
    JpegError error;
    JSAMPARRAY scanlines;      /* 8 rows, from the library's image pool */
    int wholeFile;             /* the input is one block in memory */
    int allData;               /* no more data will come */
    void *record;              /* the record that received the pixels (the stream's business) */
    int handedOver;
    int mode;                  /* JPG_MODE_ */
    int width, height;
    int stride;
    uint8_t *pixels;           /* stride x height, zeroed, bottom-up */
    int band;                  /* output scan of the last complete row */
    int lastCompleteRow;       /* the height when done */
    int firstPass;
    int state;                 /* 0, 1, 4 pass; waits in 2, 3, 5, 6; JPG_DONE, JPG_FAILED */
    int outputPhase;           /* multi-scan: 0 start pass, 1 rows, 2 finish pass */
    int column, row;
    int outputScan;
    int created;               /* the decompression object exists */
    int inputComplete;
    unsigned long passTick;    /* multi-scan: GetTickCount when the last pass began */
};

/* Milliseconds between the starts of two output passes of a multi-scan
 * picture that is still arriving (250): each pass rewrites the picture, so
 * a fast transfer shows its first and last scans and a slow one a pass per
 * interval. */
extern unsigned long gJpegPassInterval;

/* A zeroed decoder for the incremental source in state 0; null when out of
 * memory. */
JpegDecoder *JPG_NewDecoder(int mode);
/* Destroys the decompression object and frees the decoder and, unless
 * handed over, the pixels. */
void JPG_FreeDecoder(JpegDecoder *decoder);
/* Destroys the decompression object (and the source's buffer) now. */
void JPG_DestroyObject(JpegDecoder *decoder);

/* Decodes the block (none: only the end of data, when allData is set);
 * JPG_FAILED, JPG_DONE or the state in which it waits. */
int JPG_Decode(const uint8_t *data, int length, JpegDecoder *decoder);

/* Decodes a whole file in memory; the caller owns the pixels.  Null when
 * it cannot be decoded (low memory is reported). */
uint8_t *JPG_DecodeMemory(const uint8_t *data, int length, int *width, int *height, int mode);
uint8_t *JPG_DecodeMemory256(const uint8_t *data, int length, int *width, int *height);
uint8_t *JPG_DecodeMemory16(const uint8_t *data, int length, int *width, int *height);
uint8_t *JPG_DecodeMemoryTrue(const uint8_t *data, int length, int *width, int *height);

/* The display mode of the current screen. */
int JPG_ModeForScreen(void);

/* The data sources. */
void JPG_SetMemorySource(j_decompress_ptr object, const uint8_t *data, int length);
void JPG_SetIncrementalSource(j_decompress_ptr object, int blockSize);
/* 1 when the data was taken, 0 when it cannot be held. */
int JPG_AppendData(j_decompress_ptr object, const uint8_t *data, int length, int allData);

#endif
