/* The news client's states: the look-up, the reuse of the window's kept
 * connection or connect and greeting, the command the address asks for
 * and the page its reply starts.  Also the reply and line readers. */
#include "net/news.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/async.h"
#include "core/busy.h"
#include "core/error.h"
#include "core/prefs.h"
#include "core/res.h"
#include "core/strutil.h"
#include "core/window.h"
#include "lumeret_core_ids.h"
#include "lumeret_net_ids.h"
#include "net/netsock.h"
#include "net/protocol.h"
#include "net/recvbuf.h"
#include "net/request.h"
#include "net/response.h"
#include "net/structured.h"
#include "net/winrecord.h"

// Loads one news address as a chain of asynchronous states over a single NewsLoad record.
// NEWS_Load_Async hands control to a state function, which pushes a sub-call (look-up, connect,
// reply or page step) and answers the state to resume in; the sub-call leaves its outcome in
// stepStatus or replyCode for that next state to test. A reused connection skips connect and
// greeting and goes straight to the command. Once the record exists, a load ends through Finish,
// which either gives the socket back to the window or closes it.
enum {
    STATE_CONNECT = 1,
    STATE_GREETING = 2,
    STATE_CHECK_GREETING = 3,
    STATE_COMMAND = 4,
    STATE_REPLY = 5,
    STATE_FINISH = 6
};

/* Articles a list shows when the address names no range. */
#define NEWS_ALL_UP_TO 40
// Taken when the group spans more than NEWS_ALL_UP_TO numbers: a span of 40 is listed whole, a
// span of 41 gives the last 20.
#define NEWS_NEWEST 20

void NEWS_CloseConnection(CachedConnection *connection)
{
    NET_CloseKeptConnection(connection);
}

/* --- Lines and replies. */

int NEWS_TakeLine(RecvBuffer *buffer, NewsLineReader *reader)
{
    // An unfinished line stays in the reader between calls: when a block runs out after "21", the
    // next call goes on at length 2.
    while (buffer->read < buffer->end) {
        unsigned char c = (unsigned char)*buffer->read++;
        // Whatever was collected of the current line is dropped, and the caller sees an end line
        // at once.
        if (c == 0xFF) {
            strcpy(reader->line, ".");
            reader->length = 0;
            return 1;
        }
        if (c == '\r')
            continue;
        if (c == '\n') {
            // The length also counts characters that were not stored, so it is capped before it
            // serves as an index: a line of 600 characters is ended at line[511].
            int kept = reader->length < NEWS_LINE - 1 ? reader->length : NEWS_LINE - 1;
            reader->line[kept] = 0;
            reader->length = 0;
            return 1;
        }
        if (reader->length < NEWS_LINE - 1)
            reader->line[reader->length] = (char)c;
        // On this return the length stays above NEWS_MAX_LINE; GroupListEnd tests for that to tell
        // an overlong line from data that merely stopped.
        if (++reader->length > NEWS_MAX_LINE)
            return -1;
    }
    return 0;
}

int NEWS_ReplyCode(const char *line)
{
    // atoi answers 0 for text without a number, so the first character is tested to give -1
    // instead. "211 25 10 34 comp.test" gives 211.
    if (!line || line[0] < '0' || line[0] > '9')
        return -1;
    return atoi(line);
}

int NEWS_IsLastLine(const char *line)
{
    // A bare "." passes because its terminator, 0, is below 0x20; ".." does not, as the second dot
    // is 0x2E.
    return line[0] == '.' && (unsigned char)line[1] < 0x20;
}

static int ReplyFailed(void *object)
{
    *((NewsReplyParams *)object)->code = -1;
    return ASYNC_DONE;
}

// Uses up what the buffer holds before asking for another block. One line is taken and no more, so
// data lines that arrived together with the reply stay in the buffer for the page step.
static int ReadReplyOn(void *object)
{
    NewsReplyParams *p = (NewsReplyParams *)object;
    int taken = NEWS_TakeLine(p->buffer, &p->reader);
    if (taken < 0)
        return ReplyFailed(p);
    if (taken > 0) {
        *p->code = NEWS_ReplyCode(p->reader.line);
        if (p->text) {
            // The caller's cell may still hold the line of an earlier reply.
            free(*p->text);
            *p->text = STR_Dup(p->reader.line);
        }
        return ASYNC_DONE;
    }
    if (!NET_PushReadBlock(p->buffer, &p->status))
        return ReplyFailed(p);
    return NET_REPLY_READ;
}

static const NetReplyKind kNewsReply = {ReadReplyOn, ReplyFailed};

int NEWS_ReadReply_Async(WindowRecord *window, int state, void **params)
{
    NewsReplyParams *p = (NewsReplyParams *)*params;
    if (state == ASYNC_INIT) {
        *p->code = -1;
        p->reader.length = 0;
    }
    // NET_ReplyStep drives the exchange and comes back through the two functions of kNewsReply,
    // one to read on and one for failure.
    return NET_ReplyStep(p, &kNewsReply, state, p->buffer, p->command, &p->status);
}

/* --- The load. */

static unsigned short NetworkOrder(unsigned short port)
{
    // Swaps the two bytes: 119 is 0x0077 and becomes 0x7700.
    return (unsigned short)((port >> 8) | (port << 8));
}

static void PopBusy(WindowRecord *window, NewsLoad *load)
{
    // The flag keeps pushes and pops paired, so Finish can call this whether or not a busy text is
    // up.
    if (load->busyPushed) {
        BUSY_Pop(window);
        load->busyPushed = 0;
    }
}

static void PushBusy(WindowRecord *window, NewsLoad *load, int id)
{
    // A load has at most one busy entry; the text of the previous step goes before the new one
    // comes.
    PopBusy(window, load);
    BUSY_Push(window, -1, RES_GetString(id));
    load->busyPushed = 1;
}

/* Hands the connection back to the window for its next news load. */
static void KeepConnection(NewsLoad *load)
{
    CachedConnection *kept = load->kept;
    // When a condition fails the socket simply stays in the load, and Finish closes it.
    if (!kept || !load->greeted || load->closeConnection || !load->socket ||
        load->socket == INVALID_SOCKET)
        return;
    // The slot may have been filled again while this load ran, and its socket would be lost if it
    // were overwritten.
    if (kept->kind != CONN_NONE)
        WIN_CloseCachedConnection(kept);
    kept->kind = CONN_NEWS;
    kept->address = load->connectedAddress;
    kept->socket = load->socket;
    kept->port = load->port;
    kept->recvBuffer = 0;
    // Ownership has moved to the window; without this Finish would close the socket just kept.
    load->socket = 0;
}

static int Finish(WindowRecord *window, NewsLoad *load, int result)
{
    // The common end of a load. KeepConnection must run before the close, since it decides by
    // clearing load->socket whether anything is left to close. Pointers are cleared as they are
    // freed, so nothing is released twice.
    if (load->stream) {
        load->stream->cls->free(load->stream);
        load->stream = 0;
    }
    KeepConnection(load);
    if (load->socket && load->socket != INVALID_SOCKET)
        NET_Close(load->socket);
    load->socket = 0;
    NET_RecvBufFree(load->buffer);
    load->buffer = 0;
    free(load->replyText);
    load->replyText = 0;
    free(load->serverText);
    load->serverText = 0;
    PopBusy(window, load);
    *load->result = result;
    return ASYNC_DONE;
}

static int Fail(WindowRecord *window, NewsLoad *load)
{
    // Set before Finish so that KeepConnection refuses a connection whose state is no longer
    // known.
    load->closeConnection = 1;
    return Finish(window, load, LOAD_FAILED);
}

static int NoMemory(WindowRecord *window, NewsLoad *load)
{
    ERR_Report(0, IDS_NO_MEMORY, 0, 0);
    return Fail(window, load);
}

/* Pushes the reply reader with the load's command (or none); 0 when
 * memory ran out. */
static int Command(NewsLoad *load, int withCommand, int wantText)
{
    NewsReplyParams *reply = (NewsReplyParams *)calloc(1, sizeof(NewsReplyParams));
    if (!reply)
        return 0;
    reply->buffer = load->buffer;
    reply->command = withCommand ? load->command : 0;
    reply->code = &load->replyCode;
    reply->text = wantText ? &load->replyText : 0;
    // Clears the code of the previous reply, so that a reply step that fails cannot leave, say,
    // the greeting's 200 to be read as the command's answer.
    load->replyCode = -1;
    ASYNC_DoCall(NEWS_ReadReply_Async, reply);
    return 1;
}

static int NEWS_Start(WindowRecord *window, void **params)
{
    ProtocolParams *block = (ProtocolParams *)*params;
    NewsLoad *load = (NewsLoad *)calloc(1, sizeof(NewsLoad));
    // There is no record to finish yet, so the result goes straight into the caller's cell.
    if (!load) {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        *block->result = LOAD_FAILED;
        return ASYNC_DONE;
    }
    // Both pointers must be copied out before the block is freed. From here on *params is the
    // NewsLoad, which the later states rely on.
    load->request = block->request;
    load->result = block->result;
    free(block);
    *params = load;
    load->kept = window ? &window->connection : 0;
    load->replyCode = -1;
    if (!gPrefs.NNTP_Server[0]) {
        ERR_Report(0, IDS_NEWS_NOT_CONFIGURED, 0, 0);
        return Finish(window, load, LOAD_FAILED);
    }
    // The default is set before the look-up, which gets the port's address along with the server
    // text.
    load->port = NetworkOrder(119);
    // This copy has to outlive the look-up; NEWS_Connect frees it once the look-up is over.
    load->serverText = STR_Dup(gPrefs.NNTP_Server);
    if (!load->serverText)
        return NoMemory(window, load);
    if (!DNS_PushFindHost(&load->hostAddress, &load->port, load->serverText, &load->stepStatus))
        return Fail(window, load);
    return STATE_CONNECT;
}

/* The window's connection serves this load when it goes to the server the
 * setting names now and is still open; it leaves the window meanwhile. */
static int TakeKeptConnection(NewsLoad *load)
{
    CachedConnection *kept = load->kept;
    if (!kept || kept->kind != CONN_NEWS)
        return 0;
    // The probe comes last, after the address and port have matched. A connection that fails a
    // test is closed here, not left for a later load.
    if (!DNS_HostHasAddress((uint32_t)kept->address, &load->hostAddress) ||
        kept->port != load->port || NET_ProbeConnection(kept->socket) != 0) {
        WIN_CloseCachedConnection(kept);
        return 0;
    }
    load->socket = kept->socket;
    load->connectedAddress = kept->address;
    // Emptying the record makes the load the sole owner of the socket; KeepConnection fills it in
    // again at the end.
    kept->kind = CONN_NONE;
    kept->socket = INVALID_SOCKET;
    kept->address = 0;
    kept->port = 0;
    // The server greeted this connection in an earlier load and will not do so again, so waiting
    // for a greeting would hang.
    load->greeted = 1;
    return 1;
}

static int NEWS_Connect(WindowRecord *window, NewsLoad *load)
{
    free(load->serverText);
    load->serverText = 0;
    if (load->stepStatus < 0)
        return Finish(window, load, LOAD_FAILED);
    if (TakeKeptConnection(load)) {
        load->buffer = NET_RecvBufNew(load->socket);
        if (!load->buffer)
            return NoMemory(window, load);
        return STATE_COMMAND;
    }
    PushBusy(window, load, IDS_NEWS_CONNECTING);
    if (!NET_PushConnectAny(&load->socket, &load->hostAddress, load->port, &load->stepStatus,
                            &load->connectedAddress))
        return Fail(window, load);
    return STATE_GREETING;
}

static int NEWS_ReadGreeting(WindowRecord *window, NewsLoad *load)
{
    PopBusy(window, load);
    if (load->stepStatus < 0)
        return Fail(window, load);
    // Made only now because the connect step fills in the socket.
    load->buffer = NET_RecvBufNew(load->socket);
    if (!load->buffer || !Command(load, 0, 0))
        return NoMemory(window, load);
    return STATE_CHECK_GREETING;
}

static int NEWS_CheckGreeting(WindowRecord *window, NewsLoad *load)
{
    // 200 and 201 are the two accepting greetings (posting allowed or not), and reading needs no
    // more than that. Of the refusals, only 502 gets its own message.
    if (load->replyCode != 200 && load->replyCode != 201) {
        if (load->replyCode == 502)
            ERR_Report(0, IDS_NEWS_NOT_ALLOWED, gPrefs.NNTP_Server, 0);
        return Fail(window, load);
    }
    /* The window keeps one connection: the one it had goes now. */
    if (load->kept && load->kept->kind != CONN_NONE)
        WIN_CloseCachedConnection(load->kept);
    load->greeted = 1;
    return STATE_COMMAND;
}

/* The command for the address after "news:", with the busy text and, for
 * a group, the range; 0 when the address cannot be sent. */
static int MakeCommand(NewsLoad *load, const char *address, char *command, int *busyId)
{
    if (strpbrk(address, "\r\n"))
        return 0;   /* a line break would end the command and start another */
    int n;
    // The order of the tests decides: "@" wins over "*", and what has neither is a group. Missing
    // angle brackets are added, so "a@b" is sent as "ARTICLE <a@b>".
    if (strchr(address, '@')) {
        load->commandKind = NEWS_ARTICLE;
        *busyId = IDS_NEWS_RETRIEVING_ARTICLE;
        n = snprintf(command, NEWS_COMMAND, "ARTICLE %s%s%s\r\n", strchr(address, '<') ? "" : "<",
                     address, strchr(address, '>') ? "" : ">");
    } else if (strchr(address, '*')) {
        load->commandKind = NEWS_GROUP_LIST;
        *busyId = IDS_NEWS_RETRIEVING_GROUPS;
        n = snprintf(command, NEWS_COMMAND, "LIST NEWSGROUPS\r\n");
    } else {
        load->commandKind = NEWS_GROUP;
        *busyId = IDS_NEWS_RETRIEVING_LIST;
        const char *slash = strchr(address, '/');
        // "comp.lang.c/10-50" gives length 11, the command "GROUP comp.lang.c", first 10 and last
        // 50. With "/10" alone last stays 0, which StartArticleList treats as no range.
        int length = slash ? (int)(slash - address) : (int)strlen(address);
        n = snprintf(command, NEWS_COMMAND, "GROUP %.*s\r\n", length, address);
        if (slash) {
            load->first = atoi(slash + 1);
            // Searched from behind the slash, so a hyphen in the group's name is not taken for the
            // range's.
            const char *dash = strchr(slash + 1, '-');
            if (dash)
                load->last = atoi(dash + 1);
        }
    }
    // snprintf answers the length it needed: 512 or more means the command was cut and has lost
    // its line end.
    return n > 0 && n < NEWS_COMMAND;
}

static int NEWS_SendCommand(WindowRecord *window, NewsLoad *load)
{
    Request *request = load->request;
    const char *address = request->address ? request->address->currentAddress : 0;
    // The address must at least hold "news:", the five characters skipped below. Nothing has been
    // sent yet, so this ends with Finish and not Fail, and the connection can be kept.
    if (!address || strlen(address) < 5)
        return Finish(window, load, LOAD_FAILED);
    int busyId = 0;
    load->first = load->last = 0;
    if (!MakeCommand(load, address + 5, load->command, &busyId))
        return Finish(window, load, LOAD_FAILED);
    PushBusy(window, load, busyId);
    // Only the GROUP reply carries values needed later, so only its text is copied.
    if (!Command(load, 1, load->commandKind == NEWS_GROUP))
        return NoMemory(window, load);
    return STATE_REPLY;
}

static StructuredObject *PageStream(WindowRecord *window, Request *request)
{
    if (!gHtmlPages.create)
        return 0;
    return gHtmlPages.create(window, request, request->outputFormat, request->sink);
}

static int StartPage(WindowRecord *window, NewsLoad *load, AsyncStateFn step, NewsPageParams *page)
{
    // Callers pass their calloc result unchecked; the null is handled here. The page belongs to
    // this function until ASYNC_DoCall, which is why it is freed when no stream can be made.
    if (!page)
        return NoMemory(window, load);
    load->stream = PageStream(window, load->request);
    if (!load->stream) {
        free(page);
        return NoMemory(window, load);
    }
    page->buffer = load->buffer;
    page->status = &load->stepStatus;
    page->stream = load->stream;
    // A page step that ends without writing a status then counts as failed in NEWS_Finish.
    load->stepStatus = -1;
    ASYNC_DoCall(step, page);
    return STATE_FINISH;
}

/* The GROUP reply gives the range shown; an empty group or range is
 * reported and ends the load as done, with no page. */
static int StartArticleList(WindowRecord *window, NewsLoad *load)
{
    int count = 0, low = 0, high = 0;
    char group[NEWS_LINE] = "";
    // "211 25 10 34 comp.test" gives count 25, low 10 and high 34, the code being skipped. A line
    // that does not parse leaves zeros and is reported below as an empty group. The 511 leaves
    // room for the terminator in group.
    sscanf(load->replyText ? load->replyText : "", "%*d %d %d %d %511s ", &count, &low, &high,
           group);
    if (!load->first || !load->last) {
        load->last = high;
        // For 1 to 100 the span is 100, so the list runs from 100 - 19 = 81 to 100; for 10 to 34
        // the span is 25 and all are shown.
        load->first = high - low + 1 <= NEWS_ALL_UP_TO ? low : high - (NEWS_NEWEST - 1);
    } else {
        if (load->first < low)
            load->first = low;
        if (load->last > high)
            load->last = high;
    }
    // Tested before the range, because in an empty group no range could be right and the message
    // about the group is the fitting one.
    if (high < low || high == 0) {
        ERR_Report(0, IDS_NEWS_EMPTY_GROUP, group, 0);
        return Finish(window, load, LOAD_DONE);
    }
    if (load->last < load->first || load->last == 0) {
        ERR_Report(0, IDS_NEWS_BAD_RANGE, 0, 0);
        return Finish(window, load, LOAD_DONE);
    }
    NewsPageParams *page = (NewsPageParams *)calloc(1, sizeof(NewsPageParams));
    if (page) {
        page->first = load->first;
        page->last = load->last;
        page->low = low;
        page->high = high;
        page->count = count;
        strcpy(page->group, group);
    }
    return StartPage(window, load, NEWS_ArticleListToHTML_Async, page);
}

static int NEWS_ProcessReply(WindowRecord *window, NewsLoad *load)
{
    int code = load->replyCode;
    if (code / 100 == 2) {
        switch (load->commandKind) {
        case NEWS_ARTICLE:
            return StartPage(window, load, NEWS_ArticleToHTML_Async,
                             (NewsPageParams *)calloc(1, sizeof(NewsPageParams)));
        case NEWS_GROUP_LIST:
            return StartPage(window, load, NEWS_GroupListToHTML_Async,
                             (NewsPageParams *)calloc(1, sizeof(NewsPageParams)));
        default:
            return StartArticleList(window, load);
        }
    }
    if (load->commandKind == NEWS_GROUP && code == 411)
        ERR_Report(0, IDS_NEWS_NO_GROUP, 0, 0);
    // No reply at all, or 400 (the server is ending its service), means the connection is
    // finished. Other refusals, such as 411, leave it usable for the next load.
    if (code < 0 || code == 400)
        load->closeConnection = 1;
    return Finish(window, load, LOAD_FAILED);
}

static int NEWS_Finish(WindowRecord *window, NewsLoad *load)
{
    if (load->stepStatus < 0)
        return Fail(window, load);
    // The rest of the reply is still on its way and would be read as the answer to the next
    // command.
    if (load->stepStatus == NEWS_PAGE_CUT)
        load->closeConnection = 1;
    return Finish(window, load, LOAD_DONE);
}

int NEWS_Load_Async(WindowRecord *window, int state, void **params)
{
    // Handled apart from the switch because *params is still the caller's ProtocolParams in this
    // state.
    if (state == ASYNC_INIT)
        return NEWS_Start(window, params);
    NewsLoad *load = (NewsLoad *)*params;
    switch (state) {
    case ASYNC_ABORT:
        return Fail(window, load);
    case STATE_CONNECT:
        return NEWS_Connect(window, load);
    case STATE_GREETING:
        return NEWS_ReadGreeting(window, load);
    case STATE_CHECK_GREETING:
        return NEWS_CheckGreeting(window, load);
    case STATE_COMMAND:
        return NEWS_SendCommand(window, load);
    case STATE_REPLY:
        return NEWS_ProcessReply(window, load);
    case STATE_FINISH:
        return NEWS_Finish(window, load);
    }
    return ASYNC_DONE;
}
