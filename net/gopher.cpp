/* The Gopher client's states (look-up, the selector line, connect, send,
 * the answer read by the step its item type chooses) and the pages it
 * writes: menus, CSO results and the searchable pages of search items. */
#include "net/gopher.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/async.h"
#include "core/busy.h"
#include "core/error.h"
#include "core/res.h"
#include "core/strutil.h"
#include "core/url.h"
#include "lumeret_core_ids.h"
#include "lumeret_net_ids.h"
#include "net/htmlcodes.h"
#include "net/mime.h"
#include "net/netsock.h"
#include "net/protocol.h"
#include "net/recvbuf.h"
#include "net/request.h"
#include "net/response.h"
#include "net/stream.h"
#include "net/structured.h"

// Loads one Gopher item as a chain of steps, each returning the state to resume in once its
// sub-call ends: look-up, connect, send, receive, finish. The GopherLoad record replaces the
// parameter block at the first step and carries socket, strings and the latest sub-call's status
// between steps. Menus, search answers and CSO answers run through one block reader, RunPage,
// which cuts lines and hands them to a PageKind's functions; other items go to the general body
// reader. Once the GopherLoad exists, every end passes through Finish, which releases what the
// load owns and writes the caller's result.
enum { STATE_CONNECT = 1, STATE_SEND = 2, STATE_RECEIVE = 3, STATE_FINISH = 5 };
// The page readers' single waiting state: a block read has been queued and its outcome will be in
// readStatus.
enum { PAGE_READ = 1 };

/* Bytes a selector keeps as they are in a link; filled on the first load. */
static unsigned char gKeptInSelector[256];
static int gEscapeTableReady;

void GOPHER_InitEscapeTable(void)
{
    // "?" and "%" are not in the set, so a menu selector that contains them is written as "%3f"
    // and "%25". Otherwise its "?" would be taken for the start of search words when the link is
    // loaded, and its "%" for an escape.
    static const char kept[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789./-_$";
    memset(gKeptInSelector, 0, sizeof gKeptInSelector);
    for (const char *c = kept; *c; c++)
        gKeptInSelector[(unsigned char)*c] = 1;
    gEscapeTableReady = 1;
}

int GOPHER_HexDigitValue(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

// The result is never longer than the source, since three characters become one. Digits are not
// checked: a wrong one counts as 0, so "%4g" gives 4 * 16 + 0 = 64, the character "@".
void GOPHER_UnescapeSelector(char *target, const char *source)
{
    while (*source) {
        if (*source != '%') {
            *target++ = *source++;
            continue;
        }
        // The first test guards the second: with "%" as the last character, source[1] is the
        // terminator and source[2] must not be read.
        if (!source[1] || !source[2])
            break;
        *target++ = (char)(GOPHER_HexDigitValue((unsigned char)source[1]) * 16 +
                           GOPHER_HexDigitValue((unsigned char)source[2]));
        source += 3;
    }
    *target = 0;
}

/* Search words as a search form sends them: "+" for a blank, other bytes
 * escaped.  They are decoded so that the server sees what the user typed
 * ("C%2B%2B" searches for "C++"); a TAB among them would start another field
 * of the request, so such words are refused (0). */
static int DecodeWords(char *target, const char *words)
{
    // Blanks have to be restored before the escapes are decoded. In the other order "%2B" would
    // first become "+" and then a blank, and the typed plus would be lost.
    char *out = target;
    for (; *words; words++)
        *out++ = *words == '+' ? ' ' : *words;
    *out = 0;
    URL_Unescape(target);
    return strchr(target, '\t') == 0;
}

// For type "7" the part before "?" and the words are decoded separately and joined by a TAB:
// "/find?C%2B%2B" becomes "/find", TAB, "C++", CR LF. Type "2" sends "query " and the words,
// without the selector part. Any other type is decoded whole, so a "?" in it is ordinary text. The
// caller owns the string; null also covers words refused because of a TAB.
char *GOPHER_SelectorLine(char type, const char *selector)
{
    const char *query = strchr(selector, '?');
    // Room for the longest form: the selector, "query ", CR LF and the terminator. Decoding only
    // shortens, and the TAB of a type "7" line takes the place of the "?".
    char *line = (char *)malloc(strlen(selector) + sizeof "query \r\n");
    if (!line) {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        return 0;
    }
    if (type == '7' && query) {
        char *name = STR_DupN(selector, (int)(query - selector));
        if (!name) {
            free(line);
            ERR_Report(0, IDS_NO_MEMORY, 0, 0);
            return 0;
        }
        GOPHER_UnescapeSelector(line, name);
        free(name);
        char *end = line + strlen(line);
        *end++ = '\t';
        if (!DecodeWords(end, query + 1)) {
            free(line);
            return 0;
        }
    } else if (type == '2' && query) {
        strcpy(line, "query ");
        if (!DecodeWords(line + strlen(line), query + 1)) {
            free(line);
            return 0;
        }
    } else {
        GOPHER_UnescapeSelector(line, selector);
    }
    /* A line break would end the line early and send another. */
    if (strpbrk(line, "\r\n")) {
        free(line);
        return 0;
    }
    strcat(line, "\r\n");
    return line;
}

/* --- Writing pages. */

static void StartElement(StructuredObject *stream, int element)
{
    // Nothing is marked present, so these constant arrays can serve each element that has no
    // attributes.
    static const int present[SGML_MAX_ATTRIBUTES] = {0};
    static const char *const values[SGML_MAX_ATTRIBUTES] = {0};
    stream->cls->startElement(stream, element, present, values);
}

static void EndElement(StructuredObject *stream, int element)
{
    stream->cls->endElement(stream, element);
}

static void Text(StructuredObject *stream, const char *text)
{
    stream->cls->putString(stream, text);
}

/* The element holding the title and " index". */
static void IndexHeading(StructuredObject *stream, int element, const char *title)
{
    StartElement(stream, element);
    Text(stream, title);
    Text(stream, " index");
    EndElement(stream, element);
}

// Title and heading carry the same text. HTML_ISINDEX is an empty element and gets no end call.
// The stream is freed here, so a caller must not use it afterwards.
static void WriteSearchPage(StructuredObject *stream, const char *title, int textId)
{
    IndexHeading(stream, HTML_TITLE, title);
    IndexHeading(stream, HTML_H1, title);
    StartElement(stream, HTML_ISINDEX);
    Text(stream, RES_GetString(textId));
    stream->cls->free(stream);
}

void GOPHER_WriteSearchPage(StructuredObject *stream, const char *title)
{
    WriteSearchPage(stream, title, IDS_GOPHER_SEARCHABLE);
}

void CSO_WriteSearchPage(StructuredObject *stream, const char *title)
{
    WriteSearchPage(stream, title, IDS_CSO_SEARCHABLE);
}

void GOPHER_WriteAnchor(StructuredObject *stream, const char *text, const char *reference)
{
    // The two arrays run in parallel, indexed by attribute number: a value counts only where its
    // present flag is 1. Both start cleared, so attributes not set here are absent.
    int present[SGML_MAX_ATTRIBUTES] = {0};
    const char *values[SGML_MAX_ATTRIBUTES] = {0};
    present[HTML_A_HREF] = 1;
    values[HTML_A_HREF] = reference;
    present[HTML_A_TITLE] = 1;
    values[HTML_A_TITLE] = text;
    stream->cls->startElement(stream, HTML_A, present, values);
    Text(stream, text);
    EndElement(stream, HTML_A);
}

/* --- Reading pages: the menu and the CSO results share the reading; each
 * has its beginning, its line and its end. */

struct PageKind {
    // Writes what stands before the first line; RunPage calls it once, before the first read is
    // queued.
    void (*begin)(GopherPageParams *p);
    int (*line)(GopherPageParams *p);   /* 0 when the line ends the answer */
    // Closes what begin and the lines left open; PageDone calls it just before freeing the stream.
    // An aborted page skips it.
    void (*end)(GopherPageParams *p);
};

static void MenuBegin(GopherPageParams *p)
{
    Text(p->stream, RES_GetString(IDS_GOPHER_SELECT));
    StartElement(p->stream, HTML_MENU);
}

static void MenuEnd(GopherPageParams *p)
{
    EndElement(p->stream, HTML_MENU);
}

/* "//host:port/" and the type, then the selector with every byte that it
 * does not keep written as "%xx". */
static char *GopherReference(const char *hostPort, char type, const char *selector)
{
    // Worst case is three characters for each selector byte; the 8 covers the two slashes, the
    // third one, the type and the terminator. The loop writes without further checks, so this
    // bound must hold.
    size_t n = strlen(hostPort) + strlen(selector) * 3 + 8;
    char *reference = (char *)malloc(n);
    if (!reference)
        return 0;
    char *out = reference + sprintf(reference, "//%s/%c", hostPort, type);
    // Read as unsigned so that bytes above 127 index the table correctly and print as two digits.
    // The selector "/a b" ends up as "/a%20b", which GOPHER_UnescapeSelector turns back when the
    // link is followed.
    for (const unsigned char *c = (const unsigned char *)selector; *c; c++) {
        if (gKeptInSelector[*c])
            *out++ = (char)*c;
        else
            out += sprintf(out, "%%%02x", *c);
    }
    *out = 0;
    return reference;
}

/* A telnet or tn3270 address of the item: "scheme://user@host/" with the
 * selector as the user, "scheme://host/" without one. */
static char *TerminalReference(const char *scheme, const char *user, const char *hostPort)
{
    size_t n = strlen(scheme) + strlen(user) + strlen(hostPort) + 8;
    char *reference = (char *)malloc(n);
    if (!reference)
        return 0;
    if (user[0])
        snprintf(reference, n, "%s://%s@%s/", scheme, user, hostPort);
    else
        snprintf(reference, n, "%s://%s/", scheme, hostPort);
    return reference;
}

// The reference is built before anything is written, so when memory runs out the item shows no
// link but the menu goes on. The string is released once the anchor is written.
static void WriteItem(GopherPageParams *p, char type, const char *name, const char *selector,
                      const char *hostPort)
{
    char *reference;
    if (type == '8')
        reference = TerminalReference("telnet", selector, hostPort);
    else if (type == 'T')
        reference = TerminalReference("tn3270", selector, hostPort);
    else
        reference = GopherReference(hostPort, type, selector);
    if (!reference) {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        return;
    }
    Text(p->stream, "        ");
    GOPHER_WriteAnchor(p->stream, name, reference);
    Text(p->stream, "\n");
    free(reference);
}

// Splits the line in place at its TABs. "1Docs", "/docs", "h" and "70" separated by TABs give the
// name "Docs", the selector "/docs" and the link "//h:70/1/docs". Returns 0 only for a lone ".",
// which ends the menu; lines that yield no link still return 1.
static int MenuLine(GopherPageParams *p)
{
    char *line = p->line;
    if (strcmp(line, ".") == 0)
        return 0;
    // A line needs a type and at least one more character; shorter ones are passed over without a
    // list item.
    if (!line[0] || !line[1])
        return 1;
    char type = line[0];
    StartElement(p->stream, HTML_LI);
    /* name, selector, host, port; a TAB after the port and what follows it
     * are dropped */
    char *fields[4] = {line + 1, 0, 0, 0};
    int count = 1;
    // Each TAB becomes a terminator and the next field starts after it. count is tested first, so
    // the search stops at the fourth field and fields[] is not overrun.
    for (char *tab; count < 4 && (tab = strchr(fields[count - 1], '\t')); count++) {
        *tab = 0;
        fields[count] = tab + 1;
    }
    // Only a full line can have a fifth part: a port field of "70", TAB, "+" is cut back to "70".
    if (count == 4) {
        char *tab = strchr(fields[3], '\t');
        if (tab)
            *tab = 0;
    }
    // For type "w" the second field is used as the link's address unchanged, so host and port are
    // not needed. This test must precede the one for four fields.
    if (type == 'w' && count >= 2) {
        GOPHER_WriteAnchor(p->stream, fields[0], fields[1]);
        return 1;
    }
    if (count < 4) {
        Text(p->stream, line);   /* the type character and the name */
        return 1;
    }
    /* The host and port read as one text; port 0 is left out. */
    char *host = fields[2];
    // The 2 is for the colon and the terminator.
    char *hostPort = (char *)malloc(strlen(host) + strlen(fields[3]) + 2);
    if (!hostPort) {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        return 1;
    }
    strcpy(hostPort, host);
    if (strcmp(fields[3], "0") != 0) {
        strcat(hostPort, ":");
        strcat(hostPort, fields[3]);
    }
    WriteItem(p, type, fields[0], fields[1], hostPort);
    free(hostPort);
    return 1;
}

static void CsoBegin(GopherPageParams *p)
{
    StartElement(p->stream, HTML_H1);
    Text(p->stream, RES_GetString(IDS_CSO_RESULTS));
    EndElement(p->stream, HTML_H1);
    // Record text goes inside HTML_PRE. CsoResultLine closes and reopens it around each heading,
    // so one is open whenever a line is read and CsoEnd has exactly one to close.
    StartElement(p->stream, HTML_PRE);
}

static void CsoEnd(GopherPageParams *p)
{
    Text(p->stream, "\n");
    EndElement(p->stream, HTML_PRE);
    Text(p->stream, "\n");
}

/* "-" status ":" record number ":" text: the first line of each record
 * (another record number than the line before) is its heading. */
static void CsoResultLine(GopherPageParams *p)
{
    // In "-200:1:name: Ann" the first colon follows "-200" and the second follows "1", so the
    // record is "1" and the text "name: Ann". Later colons belong to the text. A line with fewer
    // than two colons is ignored.
    char *first = strchr(p->line + 1, ':');
    char *second = first ? strchr(first + 1, ':') : 0;
    if (!second)
        return;
    char record[CSO_RECORD_NUMBER + 1];
    int n = (int)(second - first - 1);
    // Longer numbers are compared by their first CSO_RECORD_NUMBER characters, which keeps both
    // this array and lastRecord within their size.
    STR_CopyN(record, first + 1, n < CSO_RECORD_NUMBER ? n : CSO_RECORD_NUMBER);
    const char *text = second + 1;
    // haveRecord makes the first line a heading even if its record number is empty and so equals
    // the cleared lastRecord.
    if (!p->haveRecord || strcmp(record, p->lastRecord) != 0) {
        strcpy(p->lastRecord, record);
        p->haveRecord = 1;
        EndElement(p->stream, HTML_PRE);
        StartElement(p->stream, HTML_H2);
        Text(p->stream, text);
        Text(p->stream, "\n");
        EndElement(p->stream, HTML_H2);
        StartElement(p->stream, HTML_PRE);
    } else {
        Text(p->stream, text);
        Text(p->stream, "\n");
    }
}

// The first character decides: "-" is a result line and reading goes on, "5" shows its message and
// ends the answer, "2" ends it silently, and other lines are skipped.
static int CsoLine(GopherPageParams *p)
{
    char *line = p->line;
    switch (line[0]) {
    case '-':
        CsoResultLine(p);
        return 1;
    case '5':
        StartElement(p->stream, HTML_H2);
        // Skips a three-digit code and the character after it: "501:No matches" shows "No
        // matches". The length test keeps a shorter line from being read past its end.
        Text(p->stream, strlen(line) > 4 ? line + 4 : "");
        EndElement(p->stream, HTML_H2);
        return 0;
    case '2':
        return 0;
    }
    return 1;
}

static const PageKind kMenuPage = {MenuBegin, MenuLine, MenuEnd};
static const PageKind kCsoPage = {CsoBegin, CsoLine, CsoEnd};

// Ends the page normally, even with status -1 after a failed read: the part already written is
// closed and freed as a whole page, while the status still makes the load fail.
static int PageDone(GopherPageParams *p, const PageKind *kind, int status)
{
    if (p->stream) {
        kind->end(p);
        p->stream->cls->free(p->stream);
        p->stream = 0;
    }
    NET_RecvBufFree(p->buffer);
    p->buffer = 0;
    *p->status = status;
    return ASYNC_DONE;
}

// Unlike PageDone, gives the stream up with abort, which takes the place of free, and writes no
// closing elements. Stream and buffer may still be null here, as when the setup in RunPage fails.
static int PageAborted(GopherPageParams *p, int code)
{
    if (p->stream) {
        p->stream->cls->abort(p->stream, code);
        p->stream = 0;
    }
    NET_RecvBufFree(p->buffer);
    p->buffer = 0;
    *p->status = -1;
    return ASYNC_DONE;
}

// The read finishes after this returns, so its result goes to readStatus in the parameter record,
// not to a local variable.
static int ReadPageBlock(GopherPageParams *p)
{
    if (!NET_PushReadBlock(p->buffer, &p->readStatus))
        return PageAborted(p, 0);
    return PAGE_READ;
}

// Runs once to set up and then once for each block read. The partial line and its length live in
// p, so a line split between two blocks is joined before kind->line sees it.
static int RunPage(GopherPageParams *p, int state, const PageKind *kind)
{
    if (state == ASYNC_INIT) {
        *p->status = -1;
        if (!p->stream)
            return PageAborted(p, 0);
        p->buffer = NET_RecvBufNew(p->socket);
        if (!p->buffer) {
            ERR_Report(0, IDS_NO_MEMORY, 0, 0);
            return PageAborted(p, 0);
        }
        kind->begin(p);
        return ReadPageBlock(p);
    }
    // Any state other than the two known ones means the step was cancelled: the page is aborted,
    // not closed.
    if (state != PAGE_READ)
        return PageAborted(p, STREAM_CANCELLED);
    int n = p->readStatus;
    // 0 means the server has closed the connection, the normal end of an answer; a negative value
    // is a failed read.
    if (n <= 0)
        return PageDone(p, kind, n == 0 ? 0 : -1);
    RecvBuffer *buffer = p->buffer;
    for (const char *c = buffer->read; c < buffer->end; c++) {
        // This byte ends the page wherever it stands, and the characters gathered since the last
        // line end are not passed on. The cast matters where char is signed, since the byte would
        // then compare as -1.
        if ((unsigned char)*c == 0xFF)
            return PageDone(p, kind, 0);
        if (*c == '\r')
            continue;
        if (*c == '\n') {
            p->line[p->lineLength] = 0;
            // Reset before the line is handled; the text stays in p->line, terminated, for
            // kind->line to read and cut up.
            p->lineLength = 0;
            if (!kind->line(p))
                return PageDone(p, kind, 0);
            continue;
        }
        /* A longer line keeps its start; the menu goes on after it. */
        if (p->lineLength < GOPHER_LINE - 1)
            p->line[p->lineLength++] = *c;
    }
    // Marks the block as consumed before another read is queued on the same buffer.
    buffer->read = buffer->end;
    /* A page as large as a document may be ends there, as it stands. */
    if (p->stream->cls->blockDone && !p->stream->cls->blockDone(p->stream))
        return PageDone(p, kind, 0);
    return ReadPageBlock(p);
}

int GOPHER_MenuToHTML_Async(WindowRecord *window, int state, void **params)
{
    return RunPage((GopherPageParams *)*params, state, &kMenuPage);
}

int CSO_ResultsToHTML_Async(WindowRecord *window, int state, void **params)
{
    return RunPage((GopherPageParams *)*params, state, &kCsoPage);
}

/* --- The load. */

static unsigned short NetworkOrder(unsigned short port)
{
    // Swaps the two bytes, which gives network order on a little-endian machine: 70 is 0x0046 and
    // becomes 0x4600.
    return (unsigned short)((port >> 8) | (port << 8));
}

// The flag pairs each push with one pop, so calling this again, as Finish may after a step has
// already done so, does not remove another load's entry.
static void PopBusy(WindowRecord *window, GopherLoad *load)
{
    if (load->busyPushed) {
        BUSY_Pop(window);
        load->busyPushed = 0;
    }
}

// Drops the load's earlier message first, so it holds at most one busy entry at a time.
static void PushBusy(WindowRecord *window, GopherLoad *load, int id)
{
    PopBusy(window, load);
    BUSY_Push(window, BUSY_BACKGROUND, RES_GetString(id));
    load->busyPushed = 1;
}

// Works from any step because fields not yet set are null or 0 from calloc, and each is cleared
// after its release. The GopherLoad itself is not freed here. Returns ASYNC_DONE so that callers
// can return its value directly.
static int Finish(WindowRecord *window, GopherLoad *load, int result)
{
    // Both 0 and INVALID_SOCKET stand for no connection and must not be closed.
    if (load->socket && load->socket != INVALID_SOCKET)
        NET_Close(load->socket);
    load->socket = 0;
    free(load->selectorLine);
    load->selectorLine = 0;
    free(load->hostText);
    load->hostText = 0;
    load->request->contentLength = 0;
    PopBusy(window, load);
    *load->result = result;
    return ASYNC_DONE;
}

static int NoMemory(WindowRecord *window, GopherLoad *load)
{
    ERR_Report(0, IDS_NO_MEMORY, 0, 0);
    return Finish(window, load, LOAD_FAILED);
}

// The caller gets a null stream when no page maker is set up or it gives none, and has to check
// for that.
static StructuredObject *PageStream(WindowRecord *window, Request *request)
{
    if (!gHtmlPages.create)
        return 0;
    return gHtmlPages.create(window, request, request->outputFormat, request->sink);
}

static int GOPHER_Start(WindowRecord *window, void **params)
{
    ProtocolParams *block = (ProtocolParams *)*params;
    // If this fails, *params still holds the protocol's block, and the result is written through
    // it. Otherwise its two fields are copied before it is freed, and *params is switched so that
    // later steps, an abort included, find a GopherLoad.
    GopherLoad *load = (GopherLoad *)calloc(1, sizeof(GopherLoad));
    if (!load) {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        *block->result = LOAD_FAILED;
        return ASYNC_DONE;
    }
    load->request = block->request;
    load->result = block->result;
    free(block);
    *params = load;
    if (!gEscapeTableReady)
        GOPHER_InitEscapeTable();
    Request *request = load->request;
    load->address = request->address ? request->address->currentAddress : 0;
    if (!load->address || !load->address[0])
        return Finish(window, load, LOAD_NOT_STARTED);
    // Set before the look-up, which is handed the port's address and can replace it with the one
    // named in hostText.
    load->port = NetworkOrder(70);
    load->hostText = URL_Parse(load->address, "", URLPART_HOST);
    if (!load->hostText)
        return NoMemory(window, load);
    if (!DNS_PushFindHost(&load->hostAddress, &load->port, load->hostText, &load->stepStatus))
        return Finish(window, load, LOAD_FAILED);
    return STATE_CONNECT;
}

/* A search item without words is answered with its searchable page. */
static int AnswerSearchPage(WindowRecord *window, GopherLoad *load)
{
    StructuredObject *stream = PageStream(window, load->request);
    if (!stream)
        return NoMemory(window, load);
    if (load->itemType == '7')
        GOPHER_WriteSearchPage(stream, load->address);
    else
        CSO_WriteSearchPage(stream, load->address);
    return Finish(window, load, LOAD_DONE);
}

// Splits the path into type and selector: "/1/docs" gives type "1" and "/docs", while "/" or an
// empty path gives type "1" and an empty selector, the server's top menu. A search without words
// is answered from here, before any connection is opened.
static int GOPHER_Connect(WindowRecord *window, GopherLoad *load)
{
    free(load->hostText);
    load->hostText = 0;
    if (load->stepStatus < 0)
        return Finish(window, load, LOAD_FAILED);
    char *path = URL_Parse(load->address, "", URLPART_PATH | URLPART_PUNCT);
    if (!path)
        return NoMemory(window, load);
    const char *selector;
    if (path[0] == '/' && path[1]) {
        load->itemType = path[1];
        selector = path + 2;
    } else {
        load->itemType = '1';
        selector = path[0] == '/' ? path + 1 : path;
    }
    if (load->itemType == '7' || load->itemType == '2') {
        const char *query = strchr(selector, '?');
        // "?" with nothing after it counts as no words, just like no "?" at all.
        if (!query || !query[1]) {
            free(path);
            return AnswerSearchPage(window, load);
        }
    }
    load->selectorLine = GOPHER_SelectorLine(load->itemType, selector);
    // selector points into path, so path can go only after the line has been built.
    free(path);
    if (!load->selectorLine)
        return Finish(window, load, LOAD_FAILED);
    PushBusy(window, load, IDS_GOPHER_CONNECTING);
    if (!NET_PushConnectAny(&load->socket, &load->hostAddress, load->port, &load->stepStatus, 0))
        return Finish(window, load, LOAD_FAILED);
    return STATE_SEND;
}

// The selector line has to stay allocated while the send is under way, so GOPHER_Receive frees it.
static int GOPHER_SendSelector(WindowRecord *window, GopherLoad *load)
{
    PopBusy(window, load);
    if (load->stepStatus < 0)
        return Finish(window, load, LOAD_FAILED);
    PushBusy(window, load, IDS_GOPHER_SENDING);
    if (!NET_PushSend(load->socket, load->selectorLine, (int)strlen(load->selectorLine),
                      &load->stepStatus))
        return Finish(window, load, LOAD_FAILED);
    return STATE_RECEIVE;
}

/* The content type of an item's data; types 4, 6, 5 and 9 also set the
 * encoding. */
static Atom ItemContentType(GopherLoad *load)
{
    Request *request = load->request;
    switch (load->itemType) {
    case '4':
        request->encoding = ATOM_For("8bit");
        return ATOM_For("application/mac-binhex40");
    case '6':
        request->encoding = ATOM_For("8bit");
        return ATOM_For("application/uuencoded");
    case '5':
    // These two take type and encoding from the file name in the address; the encoding is 0 unless
    // the look-up sets it.
    case '9': {
        Atom encoding = 0;
        Atom type = MIME_TypeFromFileName(load->address, &encoding);
        request->encoding = encoding;
        return type;
    }
    case 'I':
    case 'g':
        return ATOM_For("image/gif");
    case 'h':
        return ATOM_For("text/html");
    case 's':
        return ATOM_For("audio/basic");
    }
    return ATOM_For("text/plain");
}

// Chooses the reader for the answer. The sub-call borrows the socket; the load still owns it and
// closes it in Finish.
static int GOPHER_Receive(WindowRecord *window, GopherLoad *load)
{
    free(load->selectorLine);
    load->selectorLine = 0;
    PopBusy(window, load);
    if (load->stepStatus < 0)
        return Finish(window, load, LOAD_FAILED);
    PushBusy(window, load, IDS_GOPHER_RECEIVING);
    load->stepStatus = 0;
    char type = load->itemType;
    if (type == '1' || type == '7' || type == '2') {
        GopherPageParams *page = (GopherPageParams *)calloc(1, sizeof(GopherPageParams));
        if (!page)
            return NoMemory(window, load);
        page->stream = PageStream(window, load->request);
        if (!page->stream) {
            free(page);
            return NoMemory(window, load);
        }
        page->socket = load->socket;
        page->address = load->address;
        page->status = &load->stepStatus;
        // Preset to failure, so a reader that ends without writing a status is not mistaken for a
        // completed load.
        load->stepStatus = -1;
        ASYNC_DoCall(type == '2' ? CSO_ResultsToHTML_Async : GOPHER_MenuToHTML_Async, page);
        return STATE_FINISH;
    }
    BodyReadParams *body = (BodyReadParams *)calloc(1, sizeof(BodyReadParams));
    if (!body)
        return NoMemory(window, load);
    body->contentType = ItemContentType(load);
    body->socket = load->socket;
    body->request = load->request;
    body->result = &load->stepStatus;
    load->stepStatus = -1;
    ASYNC_DoCall(NET_ReadBody_Async, body);
    return STATE_FINISH;
}

int GOPHER_Load_Async(WindowRecord *window, int state, void **params)
{
    // Handled before the cast below, because at this point *params still holds a ProtocolParams.
    if (state == ASYNC_INIT)
        return GOPHER_Start(window, params);
    GopherLoad *load = (GopherLoad *)*params;
    switch (state) {
    case ASYNC_ABORT:
        // An abort at any later step releases the socket, the strings and the busy entry through
        // Finish, and the caller sees LOAD_FAILED.
        return Finish(window, load, LOAD_FAILED);
    case STATE_CONNECT:
        return GOPHER_Connect(window, load);
    case STATE_SEND:
        return GOPHER_SendSelector(window, load);
    case STATE_RECEIVE:
        return GOPHER_Receive(window, load);
    case STATE_FINISH:
        return Finish(window, load, load->stepStatus < 0 ? LOAD_FAILED : LOAD_DONE);
    }
    return ASYNC_DONE;
}
