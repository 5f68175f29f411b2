/* HTML element stream and plain-text stream: the two presenters that turn a
 * body arriving for display into a Document through the builder.
 *
 * The "text/html" structured object (HtmlStream) receives the tokenizer's
 * element-level calls, maps every HTML element to builder, form and
 * client-side map operations, manages the paragraph style through a context
 * stack, collects the title and keeps a copy of the source text.  Protocol
 * clients that write pages of their own (directory listings, Gopher menus,
 * news lists) get one through gHtmlPages (net/structured.h) and call its
 * slots directly.  The "PlainText" stream feeds a text/plain body into a document
 * in the preformatted style. */
#ifndef DOCUMENT_HTMLSTREAM_H
#define DOCUMENT_HTMLSTREAM_H

#include "core/atom.h"
#include "core/charbuffer.h"
#include "document/sgml.h"

struct ByteBuffer;
struct DocBuilder;
struct MapBuilder;
struct Request;
struct Stream;
struct WindowRecord;

#define HTML_BASE_URL_MAX 1024
/* Entries of the context stack: the base entry and 63 above it. */
#define HTML_CONTEXT_SIZE 64

struct HtmlContext {
    int style;                 /* the paragraph style requested in force there */
    int element;               /* the element pushed, -1 for the base entry */
};

struct HtmlStream {
    const StructuredClass *cls;        /* &gHtmlClass */
    const char *documentURL;           /* borrowed: the request's current address */
    char baseURL[HTML_BASE_URL_MAX + 1];
    DocBuilder *builder;
    Stream *chained;                   /* the request's sink; freed or aborted with this */
    CharBuffer title;                  /* text inside TITLE */
    const Dtd *dtd;
    int stylePending;
    int currentStyle;
    HtmlContext context[HTML_CONTEXT_SIZE]; /* base entry last; pushes go toward the first */
    int contextTop;                    /* index of the innermost entry */
    int contextOverflow;               /* pushes refused because the stack was full */
    MapBuilder *openMap;               /* the MAP being read */
    ByteBuffer *source;                /* raw source text; the Document's */
};

extern const StructuredClass gHtmlClass;
extern const StreamClass gPlainTextClass;

/* Makes the object and its builder and Document (current in the window at
 * once).  Null when memory runs out; no message here. */
HtmlStream *HTML_Create(WindowRecord *window, Request *request, void *parameter, Atom inputType,
                        Atom outputFormat, Stream *chained);

/* The converter of "text/html" to "www/present": a tokenizer feeding a new
 * HtmlStream.  Reports "no memory" and answers null when it cannot. */
Stream *HTML_ToPresent(WindowRecord *window, Request *request, void *parameter, Atom inputType,
                       Atom outputFormat, Stream *sink);

/* The converter of "text/plain" to "www/present": one preformatted
 * document.  Null when memory runs out (no message). */
Stream *HTML_NewPlainTextStream(WindowRecord *window, Request *request, void *parameter,
                                Atom inputType, Atom outputFormat, Stream *sink);

/* A new string: value (empty for null) trimmed of blanks, TAB, CR and LF and
 * resolved against base; null when memory runs out. */
char *HTML_ResolveURL(const char *value, const char *base);

/* The slots of gHtmlClass. */
void HTML_Free(void *object);
void HTML_Abort(void *object, int code);
int HTML_PutChar(void *object, int c);
int HTML_PutString(void *object, const char *text);
int HTML_Write(void *object, const char *data, int length);
int HTML_StartElement(void *object, int element, const int *present, const char *const *values);
int HTML_EndElement(void *object, int element);
int HTML_PutEntity(void *object, int entity);
int HTML_AppendSource(void *object, const char *data, int length);
int HTML_Finish(void *object);

/* 1 once the object's document is full: its writer must stop there. */
int HTML_IsFull(HtmlStream *h);

#endif
