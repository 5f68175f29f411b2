/* The Gopher client, with CSO phone-book searches: loads "gopher:"
 * addresses.  It is the state function of the protocol record "gopher".
 * The item type in the address's path decides what is sent and how the
 * answer is shown: menus and search results become pages with one link per
 * item, search items and CSO items without words become a searchable page,
 * CSO answers a results page, and every other item's data goes to the
 * stream stack made for a content type chosen from the item type.  Each
 * load opens its own connection, which the server closes after its answer;
 * nothing is kept in the window. */
#ifndef NET_GOPHER_H
#define NET_GOPHER_H

#include <windows.h>

#include "net/hostaddr.h"

struct RecvBuffer;
struct Request;
struct StructuredObject;
struct WindowRecord;

/* Menu and CSO lines keep this many characters (less one); the rest of a
 * longer line is dropped. */
#define GOPHER_LINE 1024
/* Record numbers of a CSO answer compared for a new record. */
#define CSO_RECORD_NUMBER 16

/* The state record of one Gopher load; it replaces the parameter block at
 * the first step and is freed with the load's frame. */
struct GopherLoad {
    Request *request;            /* not owned */
    int *result;                 /* the caller's result cell */
    int busyPushed;              /* 1 while the load has a busy entry */
    const char *address;         /* the request's current address; not owned */
    char *selectorLine;          /* the line sent, ending in CR LF; owned */
    char itemType;               /* from the path; "1" when it gives none */
    int stepStatus;              /* what the look-up, connect, send and page sub-calls wrote */
    HostAddress hostAddress;
    unsigned short port;         /* network order; 70 unless the address names one */
    SOCKET socket;               /* owned; 0 for none */
    char *hostText;              /* host part (with its port); owned until the look-up ends */
};

/* GOPHER_MenuToHTML_Async and CSO_ResultsToHTML_Async: read the answer on
 * the socket into the page of the stream, which the step owns and frees
 * (aborts when cancelled). */
struct GopherPageParams {
    StructuredObject *stream;
    SOCKET socket;
    const char *address;
    int *status;                 /* 0 done, -1 failed */
    /* the step's own from here */
    RecvBuffer *buffer;
    int readStatus;
    char line[GOPHER_LINE];
    int lineLength;              /* characters of the line kept so far */
    char lastRecord[CSO_RECORD_NUMBER + 1]; /* record number of the previous CSO line */
    int haveRecord;              /* a CSO record has begun */
};

/* The state function of the protocol record "gopher": LOAD_DONE,
 * LOAD_FAILED or LOAD_NOT_STARTED in the result cell. */
int GOPHER_Load_Async(WindowRecord *window, int state, void **params);
int GOPHER_MenuToHTML_Async(WindowRecord *window, int state, void **params);
int CSO_ResultsToHTML_Async(WindowRecord *window, int state, void **params);

/* Write a whole searchable page titled with the text and free the stream. */
void GOPHER_WriteSearchPage(StructuredObject *stream, const char *title);
void CSO_WriteSearchPage(StructuredObject *stream, const char *title);
/* A link to the reference, titled and showing the text. */
void GOPHER_WriteAnchor(StructuredObject *stream, const char *text, const char *reference);

/* Copies source to target decoding each "%" and two hexadecimal digits
 * into one byte; an escape cut short ends the copy.  The target has room
 * for the source. */
void GOPHER_UnescapeSelector(char *target, const char *source);
/* A hexadecimal digit's value; 0 for any other character. */
int GOPHER_HexDigitValue(int c);
/* Marks the bytes that a selector keeps unescaped in a link. */
void GOPHER_InitEscapeTable(void);

/* The line sent for an item type and the selector (with "?" and words for
 * searches): a new string ending in CR LF, or null when a decoded selector
 * or word holds a line break or memory runs out. */
char *GOPHER_SelectorLine(char type, const char *selector);

#endif
