/* The "GIF" stream: the converter for image/gif to "www/inline_image".  It
 * feeds the GIF decoder with each block as it arrives, hands the pixels to
 * the picture's record and, with progressive display, shows the rows as
 * they are decoded. */
#ifndef MEDIA_GIFSTREAM_H
#define MEDIA_GIFSTREAM_H

#include <stdint.h>
#include <windows.h>

#include "core/atom.h"
#include "media/gif.h"

struct Request;
struct Stream;
struct StreamClass;
struct WindowRecord;

struct GifStream {
    const StreamClass *cls;    /* &gGifStreamClass */
    Request *request;
    WindowRecord *window;
    GifSource source;          /* the block of the current call */
    GifDecoder *decoder;
    int state;                 /* the decoder's state after the last call */
    uint8_t table[256][4];     /* the picture's palette, {blue, green, red, 0} */
};

Stream *GIF_NewStream(WindowRecord *window, Request *request, void *parameter, Atom inputType,
                      Atom outputFormat, Stream *sink);

/* The picture's 256-entry logical palette from a {blue, green, red, 0}
 * table, or none without memory. */
HPALETTE GIF_MakePalette(const uint8_t (*table)[4]);

#endif
