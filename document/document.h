/* Document records: one parsed document with its text pool, element array,
 * tables, layout fields, selection, colours and background.  A document
 * belongs to the cache of the window it was made for (document/doccache.h) and
 * counts the windows that show it; it is destroyed when it leaves the cache,
 * when it stops being current before it was complete, or when the window's
 * whole cache is freed. */
#ifndef DOCUMENT_DOCUMENT_H
#define DOCUMENT_DOCUMENT_H

#include <time.h>
#include <windows.h>

#include "document/textpool.h"

struct WindowRecord;
struct Request;
struct ByteBuffer;
struct DocElement;
struct TableRecord;
struct LineRecord;
struct LayoutState;
struct StyleSheet;
struct ImageInfo;

/* A growable array of 32-bit integers; the first push allocates 10 zeroed
 * slots, a full array doubles. */
struct IntArray {
    int capacity;
    int count;
    int *values;
};

/* A place in the document's text: a text element and a character offset in
 * its run; element -1 means none. */
struct TextPosition {
    int element;
    int offset;
};

/* The document's table records, grown like an IntArray. */
struct TableArray {
    int capacity;
    int count;
    TableRecord *records;
};

/* One left- or right-aligned image of the document (newest first). */
struct DocFloat {
    int element;
    DocFloat *next;
};

/* Marks in docFlags: the BODY colours the page gave, and two marks that the
 * request passes on. */
enum {
    DOC_FLAG_BGCOLOR = 1,
    DOC_FLAG_ALINK = 2,
    DOC_FLAG_LINK = 4,
    DOC_FLAG_VLINK = 8,
    DOC_FLAG_TEXT = 16,
    DOC_FLAG_FROM_CACHE = 32,   /* made from the disk cache */
    DOC_FLAG_SOURCE = 64        /* made for the source view */
};

enum {
    DOC_ELEMENT_SIZE = 88,          /* bytes of one element record */
    DOC_INITIAL_ELEMENTS = 1024,
    DOC_FIRST_CONTROL_ID = 8192
};

struct Document {
    char *url;                  /* owned */
    char *title;                /* owned, 0 when none */
    TextPool text;
    int scrollUnit;             /* pixels per vertical scroll step; 1 at creation */
    RECT viewArea;              /* the view's scroll area, stored by the view */
    int maxScrollX;             /* largest scroll offsets, written by the view */
    int maxScrollY;
    int extentWidth;            /* layout extent */
    int extentHeight;
    int elementCount;           /* elements in use */
    int elementCapacity;        /* elements allocated */
    int lastElement;            /* last element of the chain; -1 at creation */
    DocElement *elements;       /* element 0 is the head of the chain */
    IntArray openTables;        /* open table-begin and cell-begin elements */
    TableArray tables;
    int tablePending;
    LineRecord *lines;
    int topVisibleElement;      /* first element the last paint found in the view */
    int lineCount;
    int lineCapacity;
    int restartLine;            /* -1 at creation */
    LayoutState *layoutState;
    TextPosition highlightStart;  /* the selection; element -1: none */
    TextPosition highlightEnd;
    int selectionFlag;          /* selection state word of the view; 1 at creation */
    int shownBy;                /* windows that show this document as current */
    ByteBuffer *source;         /* the source text, owned; may be 0 */
    int imagesIncomplete;       /* an image is not or only partly loaded */
    RECT layoutRect;
    int hoverElement;           /* element under the pointer, -1 none */
    int nextControlId;          /* child id of the next form control */
    int savedScrollX;           /* the window's offsets when it stopped showing it */
    int savedScrollY;
    StyleSheet *styleSheet;
    int complete;               /* set by the builder when all data has arrived */
    COLORREF visitedColor;
    COLORREF activeColor;
    COLORREF linkColor;
    COLORREF textColor;
    unsigned docFlags;          /* DOC_FLAG_* */
    COLORREF backgroundColor;
    ImageInfo *background;      /* counted: the document holds one use */
    int charset;                /* Atom */
    unsigned char textSize;     /* base point size */
    int pixelsPerInch;          /* LOGPIXELSY of the screen at creation */
    DocFloat *floats;
};

/* Makes a document for the window from the request (or the window's pending
 * address), caches it unless the request is for the source view, makes it
 * current and records the visit when the request asks for history.  Answers
 * 0 without a message when memory runs out. */
Document *DOC_New(WindowRecord *window, Request *request, ByteBuffer *source);

/* Frees everything the document owns and zeroes the record; the record
 * itself stays the caller's.  Nothing for a null document. */
void DOC_Destroy(WindowRecord *window, Document *document);

/* A copy for printing with its own element array and tables; the address,
 * title and text storage are shared with the original, which must outlive
 * the copy.  0 when memory runs out. */
Document *DOC_Clone(Document *document);

/* Frees a copy made by DOC_Clone. */
void DOC_FreeClone(Document *copy);

/* 1 when an image element's picture is not loaded or only partly loaded. */
int DOC_HasFlaggedImage(Document *document);

/* Gives the document the current Display_Text_Size and forgets the fonts of
 * its text runs, so that the next layout looks them up again. */
void DOC_ApplyTextSize(Document *document);

/* The first element of the document that is a named anchor of exactly that
 * name (case counts), or -1; 0 for a document without elements. */
int ACC_FindNamedAnchor(Document *document, const char *name);

/* Whether the element's link is drawn as visited. */
int DOC_IsLinkVisited(Document *document, int element);

/* What the documents ask of the windows: the global history records each
 * visit and tells when an address was last visited, and the toolbar
 * follows the window's current document.  The shell fills it once at
 * start-up; until then no visit is kept and no link counts as visited. */
struct DocumentWindows {
    int (*addVisit)(const char *address, const char *title, time_t when);
    /* 1 and the time of the last visit when the address was visited. */
    int (*lastVisit)(const char *address, time_t *when);
    void (*refreshToolbar)(WindowRecord *window);
};
extern DocumentWindows gDocumentWindows;

#endif
