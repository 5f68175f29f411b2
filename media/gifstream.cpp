/* The "GIF" stream.  The pixels pass to the record once the decoder has
 * made them (with progressive display at the first block after that, else
 * at the end); the record then owns them and the palette made from the
 * colour table, and the decoder goes on writing rows into them. */
#include "media/gifstream.h"

#include <stdlib.h>
#include <string.h>

#include "core/palette.h"
#include "core/prefs.h"
#include "media/imagecache.h"
#include "media/imgprogress.h"
#include "net/stream.h"

// CreatePalette copies the entries, so the LOGPALETTE can be freed right after it. Red and blue
// swap places on the way: a table entry {10, 20, 30, 0} becomes red 30, green 20, blue 10.
HPALETTE GIF_MakePalette(const uint8_t (*table)[4])
{
    LOGPALETTE *colors = PAL_NewLogPalette(256);
    if (!colors)
        return NULL;
    for (int i = 0; i < 256; i++) {
        colors->palPalEntry[i].peRed = table[i][2];
        colors->palPalEntry[i].peGreen = table[i][1];
        colors->palPalEntry[i].peBlue = table[i][0];
        colors->palPalEntry[i].peFlags = 0;
    }
    HPALETTE palette = CreatePalette(colors);
    free(colors);
    return palette;
}

/* Hands the pixels to the record, once; nothing when no record waits for
 * the address (the decoder then keeps them). */
static void GIF_CreateImage(GifStream *s)
{
    GifDecoder *d = s->decoder;
    // IMG_SetImage first drops the display data the record holds, so a second hand-over would
    // release pixels the decoder is still writing into.
    if (d->handedOver || !d->pixels)
        return;
    HPALETTE palette = GIF_MakePalette(s->table);
    ImageInfo *record =
        IMG_SetImage(s->request, d->pixels, d->width, d->height, palette, d->transparent, 0);
    // No record took the palette, so it is deleted here. handedOver stays 0: a later call tries
    // again, and otherwise GIF_FreeDecoder frees the pixels.
    if (!record) {
        if (palette)
            DeleteObject(palette);
        return;
    }
    d->handedOver = 1;
    d->record = record;
}

static void GIF_ShowProgress(GifStream *s)
{
    GifDecoder *d = s->decoder;
    // After a failure nothing new is handed over, but rows of an earlier hand-over are still
    // shown.
    if (d->state != GIF_FAILED)
        GIF_CreateImage(s);
    IMG_ShowProgress(s->window, (ImageInfo *)d->record, d->band, d->lastCompleteRow, d->firstPass);
}

static int GIF_PutBlock(Stream *stream, char *data, int length)
{
    GifStream *s = (GifStream *)stream;
    s->source.data = (const uint8_t *)data;
    s->source.length = length > 0 ? length : 0;
    s->source.position = 0;
    s->source.final = 0;
    s->state = GIF_Decode(&s->source, s->decoder);
    if (gPrefs.Display_Images_Progressively)
        GIF_ShowProgress(s);
    // Zero only on failure; a finished picture still accepts further blocks.
    return s->state != GIF_FAILED;
}

static int GIF_PutChar(Stream *stream, char c)
{
    // A block of one byte works because the decoder resumes in the middle of any read.
    return GIF_PutBlock(stream, &c, 1);
}

static int GIF_PutString(Stream *stream, const char *text)
{
    return 0;
}

static void GIF_FreeStream(GifStream *s)
{
    GIF_FreeDecoder(s->decoder);
    free(s);
}

static void GIF_Free(Stream *stream)
{
    GifStream *s = (GifStream *)stream;
    // An empty source marked final tells the decoder that the data has ended.
    s->source.data = NULL;
    s->source.length = s->source.position = 0;
    s->source.final = 1;
    if (s->state != GIF_DONE)
        s->state = GIF_Decode(&s->source, s->decoder);
    // A decoder still waiting in state 11 or 12 is accepted like a finished one, so its pixels are
    // kept.
    if (s->state == 11 || s->state == 12 || s->state == GIF_DONE) {
        if (gPrefs.Display_Images_Progressively)
            GIF_ShowProgress(s);
        else
            GIF_CreateImage(s);
    } else {
        // With width 0, IMG_SetImage reads the height argument as the failure flag.
        IMG_SetImage(s->request, NULL, 0, IMG_BROKEN, NULL, -1, 0);
    }
    GIF_FreeStream(s);
}

static void GIF_Abort(Stream *stream, int code)
{
    GifStream *s = (GifStream *)stream;
    GifDecoder *d = s->decoder;
    s->source.final = 1;
    // Set before the call below, so that GIF_Decode does no more decoding on the last block.
    d->state = GIF_FAILED;
    if (s->state != GIF_FAILED)
        GIF_Decode(&s->source, d);  /* releases the work buffers */
    // The last argument says whether any row was completed; it reads the decoder, so the stream is
    // freed afterwards.
    IMG_StreamAborted(s->request, (ImageInfo *)d->record, code,
                      d->band > 0 || d->lastCompleteRow > 0);
    GIF_FreeStream(s);
}

const StreamClass gGifStreamClass = {
    "GIF",
    "Receiving inline GIF image: %s",
    "Receiving inline GIF image (%s): %s",
    NULL,
    GIF_Free,
    GIF_Abort,
    GIF_PutChar,
    GIF_PutString,
    GIF_PutBlock,
};

Stream *GIF_NewStream(WindowRecord *window, Request *request, void *parameter, Atom inputType,
                      Atom outputFormat, Stream *sink)
{
    GifStream *s = (GifStream *)calloc(1, sizeof(GifStream));
    GifOptions options;
    GIF_CurrentOptions(&options);
    // The decoder writes its palette straight into the stream's table, so the stream must outlive
    // its decoding.
    GifDecoder *d = s ? GIF_NewDecoder(&options, s->table) : NULL;
    if (d) {
        s->cls = &gGifStreamClass;
        s->request = request;
        s->window = window;
        s->decoder = d;
        // The zeroed source holds no bytes: this call only starts the decoder, which must then
        // wait in state 1.
        s->state = GIF_Decode(&s->source, d);
    }
    if (!d || s->state != 1) {
        IMG_SetImage(request, NULL, 0, IMG_NOT_LOADED, NULL, -1, 0);
        GIF_FreeDecoder(d);
        free(s);
        return NULL;
    }
    return (Stream *)s;
}
