/* The "JPEG" stream.  The pixels pass to the record once the decoder has
 * made them (with progressive display at the first block after that, else
 * at the end); the record then owns them while the decoder goes on writing
 * rows and later scans into them. */
#include "media/jpegstream.h"

#include <stdlib.h>

#include "core/prefs.h"
#include "media/imagecache.h"
#include "media/imgprogress.h"
#include "net/stream.h"

/* Hands the pixels to the record, once; nothing when no record waits for
 * the address (the decoder then keeps them). */
static void JPG_CreateImage(JpegStream *s)
{
    JpegDecoder *d = s->decoder;
    if (d->handedOver || !d->pixels)
        return;
    ImageInfo *record =
        IMG_SetImage(s->request, d->pixels, d->width, d->height, NULL, -1, IMG_DISPLAY_FORMAT);
    if (record) {
        d->handedOver = 1;
        d->record = record;
    }
}

static void JPG_ShowProgress(JpegStream *s)
{
    JpegDecoder *d = s->decoder;
    if (s->state > 4)
        JPG_CreateImage(s);
    IMG_ShowProgress(s->window, (ImageInfo *)d->record, d->band, d->lastCompleteRow, d->firstPass);
}

static int JPG_PutBlock(Stream *stream, char *data, int length)
{
    JpegStream *s = (JpegStream *)stream;
    s->decoder->allData = 0;
    s->state = JPG_Decode((const uint8_t *)data, length, s->decoder);
    if (gPrefs.Display_Images_Progressively)
        JPG_ShowProgress(s);
    return s->state != JPG_FAILED;
}

static int JPG_PutChar(Stream *stream, char c)
{
    return JPG_PutBlock(stream, &c, 1);
}

static int JPG_PutString(Stream *stream, const char *text)
{
    return 0;
}

static void JPG_FreeStream(JpegStream *s)
{
    JPG_FreeDecoder(s->decoder);
    free(s);
}

static void JPG_Free(Stream *stream)
{
    JpegStream *s = (JpegStream *)stream;
    s->decoder->allData = 1;
    /* Without more data the source ends the picture itself, so a cut file
     * normally completes with the library's fill-in. */
    if (s->state != JPG_DONE)
        s->state = JPG_Decode(NULL, 0, s->decoder);
    if (s->state == 5 || s->state == 6 || s->state == JPG_DONE) {
        if (gPrefs.Display_Images_Progressively)
            JPG_ShowProgress(s);
        else
            JPG_CreateImage(s);
    } else {
        IMG_SetImage(s->request, NULL, 0, IMG_BROKEN, NULL, -1, 0);
    }
    JPG_FreeStream(s);
}

static void JPG_Abort(Stream *stream, int code)
{
    JpegStream *s = (JpegStream *)stream;
    JpegDecoder *d = s->decoder;
    d->allData = 1;
    d->state = JPG_FAILED;
    if (s->state != JPG_FAILED)
        JPG_DestroyObject(d);
    IMG_StreamAborted(s->request, (ImageInfo *)d->record, code,
                      d->band > 0 || d->lastCompleteRow > 0);
    JPG_FreeStream(s);
}

const StreamClass gJpegStreamClass = {
    "JPEG",
    "Receiving inline JPEG image: %s",
    "Receiving inline JPEG image (%s): %s",
    NULL,
    JPG_Free,
    JPG_Abort,
    JPG_PutChar,
    JPG_PutString,
    JPG_PutBlock,
};

Stream *JPG_NewStream(WindowRecord *window, Request *request, void *parameter, Atom inputType,
                      Atom outputFormat, Stream *sink)
{
    JpegStream *s = (JpegStream *)calloc(1, sizeof(JpegStream));
    JpegDecoder *d = s ? JPG_NewDecoder(JPG_ModeForScreen()) : NULL;
    if (d) {
        s->cls = &gJpegStreamClass;
        s->request = request;
        s->window = window;
        s->decoder = d;
        s->state = JPG_Decode(NULL, 0, d);
    }
    if (!d || s->state != 1) {
        IMG_SetImage(request, NULL, 0, IMG_NOT_LOADED, NULL, -1, 0);
        JPG_FreeDecoder(d);
        free(s);
        return NULL;
    }
    return (Stream *)s;
}
