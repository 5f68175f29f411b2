/* The "XBM" stream: collects the text, then parses it and hands the
 * one-bit picture to the inline image cache.  The buffer always keeps one
 * byte free for the terminating NUL. */
#include "media/xbmstream.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "media/imagecache.h"
#include "media/imgprogress.h"
#include "media/xbm.h"
#include "net/request.h"
#include "net/stream.h"

static int sGrabNumber;

/* Grows the buffer to the capacity; without memory the text is dropped
 * and all later data with it. */
static void XBM_Grow(XbmStream *s, long long capacity)
{
    char *bigger = capacity <= XBM_TEXT_MAX ? (char *)malloc((size_t)capacity) : NULL;
    if (bigger)
        memcpy(bigger, s->buffer, (size_t)s->received);
    free(s->buffer);
    s->buffer = bigger;
    s->capacity = bigger ? (long)capacity : 0;
}

static void XBM_Progress(XbmStream *s)
{
    if (s->contentLength > 0)
        gPictureWindows.setBusyPosition(s->window, (unsigned)s->received);
}

static int XBM_PutChar(Stream *stream, char c)
{
    XbmStream *s = (XbmStream *)stream;
    if (s->buffer && s->received + 1 >= s->capacity)
        XBM_Grow(s, (long long)s->capacity + XBM_BUFFER_STEP);
    if (s->buffer)
        s->buffer[s->received] = c;
    s->received++;
    XBM_Progress(s);
    return s->buffer != NULL;
}

static int XBM_PutString(Stream *stream, const char *text)
{
    return 0;
}

static int XBM_PutBlock(Stream *stream, char *data, int length)
{
    XbmStream *s = (XbmStream *)stream;
    if (length < 0)
        length = 0;
    if (s->buffer && (long long)s->received + length >= s->capacity)
        XBM_Grow(s, (long long)s->capacity + length);
    if (s->buffer)
        memcpy(s->buffer + s->received, data, (size_t)length);
    s->received += length;
    XBM_Progress(s);
    return s->buffer != NULL;
}

/* With "-grab": the raw text goes to a numbered file in c:\temp, named in
 * c:\temp\images.txt.  Files that cannot be opened are skipped. */
static void XBM_Grab(const XbmStream *s)
{
    char name[64];
    snprintf(name, sizeof name, "c:\\temp\\img%d.xbm", sGrabNumber);
    FILE *file = fopen(name, "wb");
    if (file) {
        fwrite(s->buffer, 1, (size_t)s->received, file);
        fclose(file);
    }
    file = fopen("c:\\temp\\images.txt", "w+");
    if (file) {
        fprintf(file, "img%d.xbm\n", sGrabNumber);
        fclose(file);
    }
    sGrabNumber++;
}

static void XBM_Free(Stream *stream)
{
    XbmStream *s = (XbmStream *)stream;
    if (s->buffer) {
        s->buffer[s->received] = '\0';
        if (gGrabImages)
            XBM_Grab(s);
        int width = 0, height = 0;
        uint8_t *bits = XBM_Parse(s->buffer, &width, &height);
        /* A failed parse gives width 0 and height 0: broken. */
        if (!IMG_SetImage(s->request, bits, width, height, NULL, -1, IMG_ONE_BIT))
            free(bits);
    } else {
        IMG_SetImage(s->request, NULL, 0, IMG_NOT_LOADED, NULL, -1, 0);
    }
    free(s->buffer);
    free(s);
}

static void XBM_Abort(Stream *stream, int code)
{
    XbmStream *s = (XbmStream *)stream;
    free(s->buffer);
    IMG_SetImage(s->request, NULL, 0, code == STREAM_CANCELLED ? IMG_NOT_LOADED : IMG_BROKEN,
                 NULL, -1, 0);
    free(s);
}

const StreamClass gXbmStreamClass = {
    "XBM",
    "Receiving inline XBM image: %s",
    "Receiving inline XBM image (%s): %s",
    NULL,
    XBM_Free,
    XBM_Abort,
    XBM_PutChar,
    XBM_PutString,
    XBM_PutBlock,
};

Stream *XBM_NewStream(WindowRecord *window, Request *request, void *parameter, Atom inputType,
                      Atom outputFormat, Stream *sink)
{
    XbmStream *s = (XbmStream *)calloc(1, sizeof(XbmStream));
    if (!s)
        return NULL;
    s->cls = &gXbmStreamClass;
    s->request = request;
    s->window = window;
    s->contentLength = request && request->contentLength > 0 ? request->contentLength : 0;
    long long first = s->contentLength ? (long long)s->contentLength + 1 : (long long)XBM_BUFFER_STEP;
    s->capacity = first > XBM_BUFFER_FIRST_MAX ? (long)XBM_BUFFER_FIRST_MAX : (long)first;
    s->buffer = (char *)malloc((size_t)s->capacity);
    if (!s->buffer)
        s->capacity = 0;
    if (s->contentLength)
        gPictureWindows.setBusyRange(window, 0, 100, (unsigned)s->contentLength);
    return (Stream *)s;
}
