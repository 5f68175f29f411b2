/* The "XBM" stream: the converter for image/x-xbitmap to
 * "www/inline_image".  It collects the whole body and parses it when the
 * stream ends; XBM pictures are never shown progressively. */
#ifndef MEDIA_XBMSTREAM_H
#define MEDIA_XBMSTREAM_H

#include "core/atom.h"

struct Request;
struct Stream;
struct StreamClass;
struct WindowRecord;

/* First buffer when the length is unknown, and the step of a full buffer
 * that grows by single characters. */
enum { XBM_BUFFER_STEP = 32768 };
/* The largest first buffer a Content-Length may ask for; more grows as the
 * data really arrives. */
enum { XBM_BUFFER_FIRST_MAX = 1024 * 1024 };
/* Longest text kept; a longer body is dropped like one that ran out of
 * memory. */
enum { XBM_TEXT_MAX = 64 * 1024 * 1024 };

struct XbmStream {
    const StreamClass *cls;    /* &gXbmStreamClass */
    Request *request;
    long received;             /* bytes received, kept or not */
    long contentLength;        /* 0 when unknown */
    long capacity;             /* of the buffer, always above received */
    char *buffer;              /* the text so far; none after memory ran out */
    WindowRecord *window;
};

Stream *XBM_NewStream(WindowRecord *window, Request *request, void *parameter, Atom inputType,
                      Atom outputFormat, Stream *sink);

#endif
