/* SGML tokenizer: turns a byte stream of HTML into element-level calls on a
 * structured object.
 *
 * The tokenizer is itself a byte stream (class "SGMLParser") at the end of a
 * stream stack, and feeds one structured object whose operation table is a
 * StructuredClass (net/structured.h): text characters, the start and end of elements with their
 * attributes, and named references.  What the markup means is decided by a
 * Dtd (the browser has one, gHtmlDtd).  It is forgiving: unknown elements
 * are dropped with their attributes, unknown references are passed on as
 * text, an end tag closes every element opened inside the matching one, and
 * nothing is ever reported as a syntax error.  Markup may be split anywhere
 * between blocks of input. */
#ifndef DOCUMENT_SGML_H
#define DOCUMENT_SGML_H

#include "core/charbuffer.h"
#include "net/structured.h"

struct Stream;
struct StreamClass;
struct Request;
struct WindowRecord;

/* Content kinds of elements. */
enum {
    SGML_EMPTY = 0,        /* no content, no end; an end tag for it is ignored */
    SGML_LITERAL = 1,      /* raw text up to its own end tag */
    SGML_NORMAL = 4,       /* markup; its end closes what was opened inside */
    SGML_UNNESTED = 6      /* start and end passed through as they come */
};

struct DtdElement {
    const char *name;                  /* upper case */
    const char *const *attributes;     /* upper case, sorted by name */
    int attributeCount;
    int contentKind;                   /* SGML_ kind */
};

/* The element table is sorted by name (case ignored); the entity names are
 * sorted by byte value (case counts), the texts in the same order. */
struct Dtd {
    const DtdElement *elements;
    int elementCount;
    const char *const *entityNames;
    const char *const *entityTexts;
    int entityCount;
};

/* One open element, innermost first. */
struct SgmlStackNode {
    SgmlStackNode *next;
    const DtdElement *element;
};

/* One tokenizer stream. */
struct SgmlParser {
    const StreamClass *cls;            /* &gSgmlParserClass */
    const Dtd *dtd;
    const StructuredClass *targetClass;
    void *target;
    int contentLength;                 /* from the Request; 0 when unknown */
    int charsSeen;
    const DtdElement *currentElement;
    int currentAttribute;              /* -1 none */
    CharBuffer buffer;                 /* the token being read, step 128 */
    SgmlStackNode *stack;              /* open elements, innermost first */
    SgmlStackNode *spareNodes;         /* popped nodes kept for the next elements */
    int sourceAfterCR;                 /* the kept source's last input byte was a CR */
    int refStart;                      /* offset of the '&' of a reference in a value */
    int state;                         /* 0 to 20 */
    int savedState;                    /* value state to return to after a reference */
    int present[SGML_MAX_ATTRIBUTES];
    char *values[SGML_MAX_ATTRIBUTES]; /* the tag's values (in valueStore) or null */
    /* Each attribute's copy is kept from tag to tag and grown as needed, so
     * that a page of many tags does not allocate a copy for every value. */
    char *valueStore[SGML_MAX_ATTRIBUTES];
    int valueStoreSize[SGML_MAX_ATTRIBUTES];
    WindowRecord *window;
    int *openCounts;                   /* per element: how often it is on the stack */
};

extern const StreamClass gSgmlParserClass;

/* A tokenizer feeding target (whose class is its first word) by the Dtd.
 * With a known content length the window's progress range is set.  Reports
 * "unable to parse ... low system memory" and answers null when memory runs
 * out. */
Stream *SGML_Create(WindowRecord *window, const Dtd *dtd, void *target, Request *request);

/* The stream operations: 1 to go on, 0 when the stream failed and the
 * caller must stop feeding.  write calls the target's block_done after the
 * block. */
int SGML_PutChar(Stream *stream, char c);
int SGML_PutString(Stream *stream, const char *text);
int SGML_Write(Stream *stream, char *data, int length);
/* Normal end: calls the target's free (open elements get no end call). */
void SGML_Free(Stream *stream);
/* Failure or cancel: calls the target's abort with the code. */
void SGML_Abort(Stream *stream, int code);

/* The element of that name (case ignored), or null. */
const DtdElement *SGML_FindElement(const Dtd *dtd, const char *name);
/* The number of the entity of that name (case counts), or -1. */
int SGML_FindEntity(const Dtd *dtd, const char *name);

#endif
