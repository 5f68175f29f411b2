/* The "PlainText" stream: a text/plain body becomes one document in the
 * preformatted style, character by character (the builder turns TAB into
 * tab stops and line ends into breaks). */
#include <stdlib.h>
#include <string.h>

#include "core/busy.h"
#include "document/builder.h"
#include "document/htmlstream.h"
#include "document/stylesheet.h"
#include "net/request.h"
#include "net/stream.h"

// Passes the bytes of a text body to a document builder and reports how far the load has come.
// HTML_NewPlainTextStream creates the state and hands it out as a Stream; the put and write
// functions cast it back, which relies on cls staying the first member. Free and abort each finish
// the builder and release the state, so a stream gets just one of the two and is unusable
// afterwards.
struct PlainTextStream {
    const StreamClass *cls;    /* &gPlainTextClass */
    int contentLength;         /* from the Request; 0 when unknown */
    int chars;                 /* characters so far */
    DocBuilder *builder;
    WindowRecord *window;
};

static void PLAINTEXT_Progress(PlainTextStream *s)
{
    // Without a length no range was set at creation, so there is no scale for a position.
    if (s->contentLength)
        BUSY_SetPosition(s->window, (unsigned)s->chars);
}

static int PLAINTEXT_PutChar(Stream *stream, char c)
{
    PlainTextStream *s = (PlainTextStream *)stream;
    s->chars++;
    // The cast keeps bytes of 128 and above from becoming negative where char is signed.
    BLD_AddChar(s->builder, (unsigned char)c);
    PLAINTEXT_Progress(s);
    return 1;
}

static int PLAINTEXT_PutString(Stream *stream, const char *text)
{
    PlainTextStream *s = (PlainTextStream *)stream;
    s->chars += (int)strlen(text);
    BLD_AddString(s->builder, text);
    PLAINTEXT_Progress(s);
    return 1;
}

static int PLAINTEXT_Write(Stream *stream, char *data, int length)
{
    PlainTextStream *s = (PlainTextStream *)stream;
    s->chars += length;
    for (int i = 0; i < length; i++)
        BLD_AddChar(s->builder, (unsigned char)data[i]);
    BLD_ScrollToFragment(s->builder);
    PLAINTEXT_Progress(s);
    // The whole block is already in the builder here; 0 only tells the caller that it is full.
    return !BLD_IsFull(s->builder);
}

static void PLAINTEXT_Free(Stream *stream)
{
    PlainTextStream *s = (PlainTextStream *)stream;
    BLD_EndDocument(s->builder);
    free(s);
}

static void PLAINTEXT_Abort(Stream *stream, int code)
{
    PlainTextStream *s = (PlainTextStream *)stream;
    BLD_Abort(s->builder);
    free(s);
}

const StreamClass gPlainTextClass = {
    "PlainText",
    "Receiving text file: %s",
    "Receiving text file (%s): %s",
    NULL,
    PLAINTEXT_Free,
    PLAINTEXT_Abort,
    PLAINTEXT_PutChar,
    PLAINTEXT_PutString,
    PLAINTEXT_Write,
};

Stream *HTML_NewPlainTextStream(WindowRecord *window, Request *request, void *parameter,
                                Atom inputType, Atom outputFormat, Stream *sink)
{
    PlainTextStream *s = (PlainTextStream *)calloc(1, sizeof(PlainTextStream));
    if (!s)
        return NULL;
    s->cls = &gPlainTextClass;
    s->window = window;
    s->builder = BLD_New(window, request, sink, NULL);
    if (!s->builder) {
        free(s);
        return NULL;
    }
    s->contentLength = request ? (int)request->contentLength : 0;
    s->chars = 0;
    // With a length of 5000, two blocks of 1000 bytes report position 2000.
    if (s->contentLength)
        BUSY_SetRange(window, 0, 100, (unsigned)s->contentLength);
    BLD_Flush(s->builder);
    // Set before any input arrives, so the first character already has this style.
    BLD_SetParagraphStyle(s->builder, STYLE_PRE);
    return (Stream *)s;
}
