/* The "JPEG" stream: the converter for image/jpeg to "www/inline_image".
 * It feeds the JPEG decoder with each block as it arrives, hands the
 * pixels (already in the screen's format) to the picture's record and,
 * with progressive display, shows rows and scans as they are decoded. */
#ifndef MEDIA_JPEGSTREAM_H
#define MEDIA_JPEGSTREAM_H

#include "core/atom.h"
#include "media/jpeg.h"

struct Request;
struct Stream;
struct StreamClass;
struct WindowRecord;

struct JpegStream {
    const StreamClass *cls;    /* &gJpegStreamClass */
    Request *request;
    WindowRecord *window;
    int unused;
    JpegDecoder *decoder;
    int state;                 /* the decoder's state after the last call */
};

Stream *JPG_NewStream(WindowRecord *window, Request *request, void *parameter, Atom inputType,
                      Atom outputFormat, Stream *sink);

#endif
