/* Element-level streams: the objects that take text, the start and end of
 * elements with their attributes, and named references, rather than bytes.
 * The tokenizer (document/sgml) feeds one from a byte stream; protocol
 * clients that write pages of their own (news lists and articles) make a
 * "text/html" page object through gHtmlPages and feed it directly. */
#ifndef NET_STRUCTURED_H
#define NET_STRUCTURED_H

#include "core/atom.h"

struct Request;
struct Stream;
struct WindowRecord;

/* An element may have at most this many attributes (INPUT has 12). */
#define SGML_MAX_ATTRIBUTES 20

/* The operation table of an element-level stream.  Element and attribute
 * numbers are those of net/htmlcodes.h (positions in the Dtd's tables).  In start_element, present[i]
 * is 1 when attribute i appeared in the tag and values[i] is its value, or
 * null when it appeared without one; both arrays belong to the caller and
 * live for the call (writers of generated pages may pass null arrays for
 * "no attribute").  The tokenizer does not look at the results of slots 1
 * to 8; append_source answers a negative value on failure, and block_done
 * 0 when the object takes no more input (its document is full). */
struct StructuredClass {
    const char *name;
    void (*free)(void *object);                  /* input ended: finish and free */
    void (*abort)(void *object, int code);       /* input failed or cancelled: free */
    int (*putCharacter)(void *object, int c);    /* the byte is in the low eight bits */
    int (*putString)(void *object, const char *text);
    int (*write)(void *object, const char *data, int length);
    int (*startElement)(void *object, int element, const int *present,
                        const char *const *values);
    int (*endElement)(void *object, int element);
    int (*putEntity)(void *object, int entity);
    int (*appendSource)(void *object, const char *data, int length); /* may be null */
    int (*blockDone)(void *object);              /* after each block, 0: no more; may be null */
    void *reserved;                              /* always null */
};

/* What every structured object begins with. */
struct StructuredObject {
    const StructuredClass *cls;
};

/* What the protocols' own pages ask of the documents.  The documents fill it
 * once at start-up; until then no page can be made (the load fails as when
 * memory runs out) and no page counts as full. */
struct HtmlPages {
    /* A "text/html" page object writing into the request's sink for its
     * output format (its document current in the window at once); null when
     * it cannot be made. */
    StructuredObject *(*create)(WindowRecord *window, Request *request, Atom outputFormat,
                                Stream *sink);
    /* 1 once the page's document holds the most it may: its writer stops there. */
    int (*isFull)(StructuredObject *page);
};
extern HtmlPages gHtmlPages;

/* Starts an A element with NAME and HREF (each when given) on a structured
 * object; for writers of generated pages. */
void HTML_EmitAnchorStart(void *object, const char *name, const char *href);

#endif
