/* The GIF decoder: GIF87a and GIF89a data to an 8-bit pixel buffer while
 * the data is still arriving.  It is resumable: each GIF_Decode call takes
 * the bytes that came in since the last call, consumes all it can and
 * returns the state in which it waits; nothing is read twice, and every
 * read that a block boundary can cut (descriptors, sub-blocks, a code's
 * bits, the pixel position, the interlace pass) keeps its progress here.
 *
 * Only the first image of a file is decoded.  Colours go either to the
 * shared 6x6x6 cube (8-bit screens; index 216 is the transparent colour),
 * optionally with Floyd-Steinberg dithering, or stay indices into the
 * image's own palette, which is written as 256 RGBQUAD-ordered entries
 * {blue, green, red, 0} into the caller's table.  Rows are bottom-up, each
 * padded to a multiple of 4 bytes. */
#ifndef MEDIA_GIF_H
#define MEDIA_GIF_H

#include <stdint.h>

enum {
    GIF_FAILED = -1,
    GIF_DONE = 32767
};

/* Colour modes. */
enum {
    GIF_MODE_CUBE = 0,     /* indices of the shared colour cube */
    GIF_MODE_PALETTE = 2   /* indices of the image's own palette */
};

/* The input of one call. */
struct GifSource {
    const uint8_t *data;
    int length;
    int position;          /* bytes already consumed */
    int final;             /* no more data will come */
};

/* Progress of a fixed-size read or of one data sub-block. */
struct GifCopy {
    uint8_t *destination;
    int copied;
    int length;            /* sub-blocks: the length byte */
    int phase;             /* sub-blocks: 0 expecting the length, 1 copying */
};

enum {
    GIF_MAX_CODES = 4096,
    GIF_STACK_SIZE = 8192
};

/* The variable-length LZW reader, least significant bit first. */
struct GifLzw {
    uint8_t buffer[2 + 255 + 3]; /* 2 bytes carried over, a sub-block, slack for 3-byte reads */
    GifCopy copy;
    int currentBit;
    int lastBit;
    int done;              /* the zero-length terminator was read */
    int bytesInBuffer;
    int fresh;             /* the next read is the first after initialisation */
    int32_t *stack;        /* GIF_STACK_SIZE entries */
    int stackPointer;
    int codeSize;
    int minCodeSize;
    int nextFree;
    int codeLimit;
    int clearCode;
    int endCode;
    int32_t *prefix;       /* GIF_MAX_CODES entries each */
    int32_t *suffix;
    int firstCode;
    int oldCode;
    int pending;           /* a sub-block read is under way */
    int skipping;          /* after the end code: skipping to the terminator */
    int tablesReset;       /* the tables were reset whole for this image */
};

/* The settings a decoder follows, copied when it is made. */
struct GifOptions {
    int cube;              /* 8-bit screen: map colours to the shared cube */
    int dither;            /* Floyd-Steinberg onto the cube */
    int progressive;       /* interlaced rows are copied into the rows below them */
};

struct GifDecoder {
    uint8_t globalTable[256][3];
    int globalCount;
    uint8_t localTable[256][3];
    int useGlobal;
    int localCount;
    int imageCount;
    int transparent;       /* from a Graphic Control Extension, -1 none */
    int interlaced;
    int width, height;     /* of the first image */
    int stride;
    int handedOver;        /* the pixels belong to an image record now */
    void *record;          /* the record that received them (the stream's business) */
    int colorMode;         /* GIF_MODE_ */
    uint8_t *pixels;       /* stride x height, bottom-up */
    uint8_t *rawIndices;   /* interlaced with dithering: palette indices before dithering */
    int band;              /* interlace pass of the last complete row */
    int lastCompleteRow;   /* the height when done */
    int firstPass;
    int dither;
    int state;
    GifLzw lzw;
    int extensionLabel;
    int extensionPhase;    /* 0 before the first sub-block of an extension, 1 skipping */
    uint8_t headerBuffer[256];
    GifCopy copy;
    int column, row;
    int rowsProcessed;
    int pass, rowStep, replicate;
    uint8_t colorMap[256][3];
    int colorCount;
    int32_t *errors[3];    /* width + 2 entries each, used from -1 to width */
    int32_t rightCarry[3];
    int32_t belowRightCarry[3];
    uint8_t (*rgbTable)[4];/* where the palette goes, 256 entries */
    uint8_t *rowPending;   /* interlaced with dithering: rows complete but not yet dithered */
    uint8_t *rowBuffer;    /* non-interlaced with dithering: the row being decoded */
    GifOptions options;
};

/* A zeroed decoder in state 0 writing its palette to rgbTable; null when
 * out of memory. */
GifDecoder *GIF_NewDecoder(const GifOptions *options, uint8_t (*rgbTable)[4]);
/* Frees the decoder with its work buffers and, unless handed over, the
 * pixels. */
void GIF_FreeDecoder(GifDecoder *decoder);

/* Decodes what the source holds; the state: GIF_FAILED, GIF_DONE, or the
 * state in which it waits for more data.  Later calls in a final state
 * change nothing (they release the work buffers). */
int GIF_Decode(GifSource *source, GifDecoder *decoder);

/* Decodes a whole file held in memory for the current screen and settings;
 * the caller owns the pixels, the palette goes to rgbTable.  Null when it
 * cannot be decoded (low memory is reported). */
uint8_t *GIF_DecodeMemory(const uint8_t *data, int length, int *width, int *height,
                          uint8_t (*rgbTable)[4], int *transparent);

/* The options of the current screen and settings. */
void GIF_CurrentOptions(GifOptions *options);

#endif
