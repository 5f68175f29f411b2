/* The FTP client's states: the address, look-up, reuse of the window's
 * kept connection or connect and login, the passive data connection, the
 * file or the directory listing, and the completion reply that ends each
 * transfer.  Also the reply reader and the listing page. */
#include "net/ftp.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/async.h"
#include "core/busy.h"
#include "core/charbuffer.h"
#include "core/error.h"
#include "core/res.h"
#include "core/sortedtree.h"
#include "core/strutil.h"
#include "core/url.h"
#include "core/window.h"
#include "lumeret_core_ids.h"
#include "lumeret_net_ids.h"
#include "net/file.h"
#include "net/htmlcodes.h"
#include "net/mime.h"
#include "net/netsock.h"
#include "net/protocol.h"
#include "net/recvbuf.h"
#include "net/request.h"
#include "net/response.h"
#include "net/socklib.h"
#include "net/structured.h"
#include "net/winrecord.h"

// Loads one FTP address as a chain of states: a handler checks the result of the step before,
// usually pushes one asynchronous call, and returns the state to run when that call has ended.
// Results come back through fields of the shared FtpLoad, mainly replyClass, replyText and
// stepStatus, which are set to -1 or cleared beforehand so that a broken-off step reads as failed.
// A file goes through RETR and the body reader; if RETR is refused, CWD and NLST feed a second
// state machine that builds a sorted HTML page. Once the load block exists, its endings pass
// through Finish, which releases what it holds. After a successful load, the control connection
// first moves to the window together with its login name.
enum {
    STATE_CONNECT = 1,
    STATE_GREETING = 2,
    STATE_USER = 3,
    STATE_PASS = 4,
    STATE_ACCT = 5,
    STATE_LOGGED_IN = 6,
    STATE_PASV = 7,
    STATE_DATA_CONNECT = 8,
    STATE_TYPE = 9,
    STATE_RETR = 10,
    STATE_CWD = 11,
    STATE_NLST = 12,
    STATE_LISTING = 13,
    STATE_FINISH = 14,
    STATE_COMPLETED = 15
};

// Swaps the two bytes unconditionally, which gives network order on a little-endian machine: port
// 21 is 0x0015 and becomes 0x1500.
static unsigned short NetworkOrder(unsigned short port)
{
    return (unsigned short)((port >> 8) | (port << 8));
}

/* --- The login a kept connection was made with.  The window's record has
 * no room for it, so it is kept here beside the record, for as long as the
 * record holds the same socket. */

struct FtpLogin {
    FtpLogin *next;
    CachedConnection *connection;
    UINT_PTR socket;
    char *user;
};

// Head of a list with at most one entry per connection record, because RememberLogin drops the old
// entry before it adds one.
static FtpLogin *gFtpLogins;

// Returns the link that points at the entry, or the null link at the list's end. ForgetLogin can
// therefore unlink the first entry and a middle one the same way, without tracking a predecessor.
static FtpLogin **FindLogin(CachedConnection *connection)
{
    FtpLogin **link = &gFtpLogins;
    while (*link && (*link)->connection != connection)
        link = &(*link)->next;
    return link;
}

static void ForgetLogin(CachedConnection *connection)
{
    FtpLogin **link = FindLogin(connection);
    FtpLogin *login = *link;
    if (!login)
        return;
    *link = login->next;
    free(login->user);
    free(login);
}

/* The user the connection was logged in as, or null when it is not known. */
static const char *KeptLogin(CachedConnection *connection)
{
    FtpLogin *login = *FindLogin(connection);
    // The socket must match as well as the record: a record may have been given another socket
    // since the entry was made, and the old user name says nothing about that one. Null makes
    // FTP_Connect log in afresh.
    return login && login->socket == connection->socket ? login->user : 0;
}

// Answers 1 when the entry was added. On 0 no entry is left for the connection, not even the
// former one, so its login counts as unknown.
static int RememberLogin(CachedConnection *connection, const char *user)
{
    ForgetLogin(connection);
    FtpLogin *login = (FtpLogin *)calloc(1, sizeof(FtpLogin));
    char *copy = STR_Dup(user);
    if (!login || !copy) {
        free(login);
        free(copy);
        return 0;
    }
    login->connection = connection;
    login->socket = connection->socket;
    login->user = copy;
    login->next = gFtpLogins;
    gFtpLogins = login;
    return 1;
}

void FTP_CloseConnection(CachedConnection *connection)
{
    if (!connection)
        return;
    ForgetLogin(connection);
    NET_CloseKeptConnection(connection);
    connection->port = 0;
}

/* --- Replies. */

int FTP_ReplyClass(int code)
{
    // 421 means the server is closing the control connection, so it gets the same -1 as a failed
    // read. Other codes give their first digit, 226 giving 2, and numbers outside 100 to 599 give
    // 0.
    if (code == 421)
        return -1;
    return code >= 100 && code <= 599 ? code / 100 : 0;
}

// Blanks out whatever is not a digit and reads seven numbers, so the wording and brackets of the
// reply do not matter. "227 Passive (10,0,0,5,4,1)" gives code 227, the address bytes 10 0 0 5 and
// port 4 * 256 + 1 = 1025. The address is in network order, the port in host order. On 0 the
// outputs are untouched.
int FTP_ParsePassiveReply(const char *text, unsigned long *address, unsigned short *port)
{
    char digits[FTP_REPLY_LINE + 1];
    STR_CopyN(digits, text ? text : "", FTP_REPLY_LINE);
    for (char *p = digits; *p; p++)
        if (*p < '0' || *p > '9')
            *p = ' ';
    int code, h1, h2, h3, h4, p1, p2;
    if (sscanf(digits, "%d%d%d%d%d%d%d", &code, &h1, &h2, &h3, &h4, &p1, &p2) != 7)
        return 0;
    unsigned char bytes[4] = {(unsigned char)h1, (unsigned char)h2, (unsigned char)h3,
                              (unsigned char)h4};
    memcpy(address, bytes, 4);
    *port = (unsigned short)((p1 & 0xFF) * 256 + (p2 & 0xFF));
    return 1;
}

long FTP_AnnouncedSize(const char *text)
{
    // The last "(" is taken because the file name in the reply may hold one too: "150 Opening
    // a(1).txt (2048 bytes)" gives 2048. With no bracket, or no positive number after it, the size
    // is 0, meaning unknown.
    const char *open = text ? strrchr(text, '(') : 0;
    long size = open ? atol(open + 1) : 0;
    return size > 0 ? size : 0;
}

static void DropCommand(FtpReplyParams *p)
{
    if (p->command) {
        /* It may hold a password. */
        memset(p->command, 0, strlen(p->command));
        free(p->command);
        p->command = 0;
    }
}

static int ReplyFailed(void *object)
{
    FtpReplyParams *p = (FtpReplyParams *)object;
    DropCommand(p);
    *p->replyClass = -1;
    return ASYNC_DONE;
}

/* A whole line has arrived: 1 when it ends the reply. */
static int ReplyLineEnds(FtpReplyParams *p)
{
    int code = atoi(p->line);
    // A multiCode of -1 means that no multi-line reply is open. "230-Welcome" opens one with code
    // 230, and lines are then passed over until one starts with "230 ". A first line without the
    // "-" is a whole reply by itself.
    if (p->multiCode == -1) {
        if (p->line[0] && p->line[1] && p->line[2] && p->line[3] == '-') {
            p->multiCode = code;
            return 0;
        }
    } else if (code != p->multiCode || p->line[3] != ' ') {
        return 0;   /* a text line of the reply */
    }
    if (p->replyText) {
        // Replaces the caller's text, so a pointer left from an earlier reply does not leak. The
        // text kept is the line that ended the reply. It is null if the copy failed, which both
        // functions that parse it accept.
        free(*p->replyText);
        *p->replyText = STR_Dup(p->line);
    }
    *p->replyClass = FTP_ReplyClass(code);
    return 1;
}

/* Takes what the buffer holds; reads more while the reply goes on. */
static int ReadReplyOn(void *object)
{
    FtpReplyParams *p = (FtpReplyParams *)object;
    int taken, kept;
    // One read may bring several lines, so lines are taken until one ends the reply. Zero means
    // that the buffer holds no further whole line and more must be read; a negative answer fails
    // the reply.
    while ((taken = NET_TakeReplyLine(p->buffer, p->line, FTP_REPLY_LINE, &p->lineLength, &kept,
                                      &p->total, FTP_MAX_REPLY, FTP_MAX_LINE)) > 0) {
        if (ReplyLineEnds(p))
            return ASYNC_DONE;
    }
    if (taken < 0 || !NET_PushReadBlock(p->buffer, &p->status))
        return ReplyFailed(p);
    return NET_REPLY_READ;
}

static const NetReplyKind kFtpReply = {ReadReplyOn, ReplyFailed};

// The class is -1 from the start, so a reader that is stopped early reports failure. The command
// is wiped as soon as it has been sent, without waiting for the reply, since it may be the PASS
// line.
int FTP_ReadReply_Async(WindowRecord *window, int state, void **params)
{
    FtpReplyParams *p = (FtpReplyParams *)*params;
    if (state == ASYNC_INIT) {
        *p->replyClass = -1;
        p->lineLength = 0;
        p->multiCode = -1;
        p->total = 0;
    } else if (state == NET_REPLY_SENT) {
        DropCommand(p);
    }
    return NET_ReplyStep(p, &kFtpReply, state, p->buffer, p->command, &p->status);
}

/* --- The listing page. */

static int CompareNames(const void *a, const void *b)
{
    return STR_CaseCmp((const char *)a, (const char *)b);
}

static void StartElement(StructuredObject *stream, int element)
{
    static const int present[SGML_MAX_ATTRIBUTES] = {0};
    static const char *const values[SGML_MAX_ATTRIBUTES] = {0};
    stream->cls->startElement(stream, element, present, values);
}

/* What the listing's links put in front of each name: the last segment of
 * the address's path, empty at the top, "/" for an address without path. */
static char *ListingPrefix(const char *address)
{
    char *path = URL_Parse(address, "", URLPART_PATH | URLPART_PUNCT);
    if (!path)
        return 0;
    // FTP_Start has already taken a closing "/" off longer paths, so the last segment is the
    // directory's own name: "/pub/docs" gives "docs".
    char *slash = strrchr(path, '/');
    char *prefix = STR_Dup(slash ? slash + 1 : "/");
    free(path);
    return prefix;
}

// The data socket is not closed here: it belongs to the FtpLoad, which still sets an option on it
// in FTP_Finish.
static void ReleaseListing(FtpListingParams *p)
{
    TREE_FreeAll(p->names);
    p->names = 0;
    CBUF_Free(p->line);
    p->line = 0;
    NET_RecvBufFree(p->buffer);
    p->buffer = 0;
    free(p->prefix);
    p->prefix = 0;
}

/* Writes the names collected, ends the page and frees its stream. */
static int EndListing(FtpListingParams *p, int status)
{
    if (p->stream) {
        // The names are written only now because their order is not known until the listing has
        // ended; the tree hands them out sorted without regard to case.
        for (TreeNode *node = TREE_Next(p->names, 0); node; node = TREE_Next(p->names, node)) {
            StartElement(p->stream, HTML_LI);
            FILE_ListEntry(p->stream, p->prefix, (const char *)node->object, 0);
        }
        p->stream->cls->endElement(p->stream, HTML_DIR);
        p->stream->cls->free(p->stream);
        p->stream = 0;
    }
    ReleaseListing(p);
    *p->status = status;
    return ASYNC_DONE;
}

// For running out of memory: the page is aborted instead of ended, so the collected names are not
// written. The stream's abort takes the place of its free, and the pointer is cleared so that
// neither is called afterwards.
static int AbortListing(FtpListingParams *p, int code)
{
    if (p->stream) {
        p->stream->cls->abort(p->stream, code);
        p->stream = 0;
    }
    ReleaseListing(p);
    *p->status = -1;
    return ASYNC_DONE;
}

static int ReadListingBlock(FtpListingParams *p)
{
    BlockReadParams *read = (BlockReadParams *)calloc(1, sizeof(BlockReadParams));
    if (!read) {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        return AbortListing(p, 0);
    }
    read->buffer = p->buffer;
    read->result = &p->readStatus;
    // Stays -1 if the read ends without storing a result, which the next step then treats as a
    // failure. The 1 returned below is the state in which FTP_ListingToHTML_Async looks at it.
    p->readStatus = -1;
    ASYNC_DoCall(NET_ReadBlock_Async, read);
    return 1;
}

/* Files the line collected so far among the names. */
static int AddName(FtpListingParams *p)
{
    // A line ending in "\r\n" comes here twice; the second time nothing has been collected, and
    // this is no error.
    if (p->line->size == 0)
        return 1;
    char *name = STR_DupN(p->line->data, p->line->size);
    CBUF_Clear(p->line);
    // Once added, the name belongs to the tree and is freed with it; after a failed add it is
    // still ours to free.
    if (!name || TREE_Add(p->names, name) != 0) {
        free(name);
        return 0;
    }
    return 1;
}

static int StartListing(WindowRecord *window, FtpListingParams *p)
{
    Request *request = p->request;
    const char *address = request->address ? request->address->currentAddress : 0;
    p->prefix = ListingPrefix(address ? address : "");
    p->names = TREE_Create(CompareNames);
    p->line = CBUF_Create(128);
    p->buffer = NET_RecvBufNew(p->dataSocket);
    // The page is created only when the other pieces exist, so the one test of the stream below
    // covers a failure of each of them.
    if (p->prefix && p->names && p->line && p->buffer && gHtmlPages.create)
        p->stream = gHtmlPages.create(window, request, request->outputFormat, request->sink);
    if (!p->stream) {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        return AbortListing(p, 0);
    }
    FILE_ListHeader(p->stream, address, 0);
    StartElement(p->stream, HTML_DIR);
    return ReadListingBlock(p);
}

int FTP_ListingToHTML_Async(WindowRecord *window, int state, void **params)
{
    FtpListingParams *p = (FtpListingParams *)*params;
    if (state == ASYNC_INIT) {
        *p->status = -1;
        return StartListing(window, p);
    }
    if (state != 1) {
        /* Cancelled: the page so far stays. */
        int status = EndListing(p, -1);
        return status;
    }
    int n = p->readStatus;
    // 0 is the plain end of the data and negative a failed read. Both finish the page with the
    // names found so far, but only the first reports success to the load.
    if (n <= 0)
        return EndListing(p, n == 0 ? 0 : -1);
    for (const char *c = p->buffer->read; c < p->buffer->end; c++) {
        // This byte ends the listing successfully. The cast is needed because a signed char would
        // hold it as -1, which is not equal to 0xFF.
        if ((unsigned char)*c == 0xFF)
            return EndListing(p, 0);
        if (*c == '\r' || *c == '\n') {
            // A line end also closes an overlong line. Its text was cleared when skipping began,
            // so AddName finds nothing to file and the next name starts normally.
            p->skipping = 0;
            if (!AddName(p)) {
                ERR_Report(0, IDS_NO_MEMORY, 0, 0);
                return AbortListing(p, 0);
            }
        } else if (p->skipping) {
            continue;
        } else if (p->line->size >= FTP_MAX_LINE) {
            /* No file has such a name: the line is left out, the rest of
             * the listing is still shown. */
            CBUF_Clear(p->line);
            p->skipping = 1;
        } else if (CBUF_PutChar(p->line, *c) != 0) {
            ERR_Report(0, IDS_NO_MEMORY, 0, 0);
            return AbortListing(p, 0);
        }
    }
    // Marks the block as used up before the next read. An unfinished name stays in p->line, not in
    // the buffer, so a name split between two blocks is joined.
    p->buffer->read = p->buffer->end;
    if (p->stream->cls->blockDone)
        p->stream->cls->blockDone(p->stream);
    return ReadListingBlock(p);
}

/* --- The load. */

static void CloseSocket(SOCKET *socket)
{
    // Both 0 and INVALID_SOCKET stand for no socket, 0 being what the zeroed load starts with.
    // Setting it to 0 afterwards lets Finish call this again for a socket closed earlier.
    if (*socket && *socket != INVALID_SOCKET)
        NET_Close(*socket);
    *socket = 0;
}

static void PopBusy(WindowRecord *window, FtpLoad *load)
{
    if (load->busyPushed) {
        BUSY_Pop(window);
        load->busyPushed = 0;
    }
}

/* Shows the text of the string on the load's busy entry, pushing it first
 * when there is none. */
static void ShowBusy(WindowRecord *window, FtpLoad *load, int id)
{
    if (load->busyPushed) {
        BUSY_SetMessage(window, -1, RES_GetString(id));
    } else {
        BUSY_Push(window, -1, RES_GetString(id));
        load->busyPushed = 1;
    }
}

// Wipes the text before its memory is given back and clears the pointer, so calling it again, as
// Finish does after the login states, has no effect.
static void FreeSecret(char **text)
{
    if (*text) {
        memset(*text, 0, strlen(*text));
        free(*text);
        *text = 0;
    }
}

/* Ends the load with the result; the control connection, unless it went
 * back to the window, is closed. */
static int Finish(WindowRecord *window, FtpLoad *load, int result)
{
    // A control connection that went to the window has left controlSocket at 0, so closing it here
    // does nothing. KeepConnection must therefore run before this function, which also frees the
    // login name it needs.
    CloseSocket(&load->dataSocket);
    CloseSocket(&load->controlSocket);
    NET_RecvBufFree(load->controlBuffer);
    load->controlBuffer = 0;
    free(load->host);
    load->host = 0;
    FreeSecret(&load->user);
    FreeSecret(&load->password);
    free(load->loginName);
    load->loginName = 0;
    free(load->replyText);
    load->replyText = 0;
    free(load->path);
    load->path = 0;
    PopBusy(window, load);
    *load->result = result;
    return ASYNC_DONE;
}

// Shows no message itself; a caller with something to tell the user reports it first. Cancelling a
// load ends here too.
static int Fail(WindowRecord *window, FtpLoad *load)
{
    return Finish(window, load, LOAD_FAILED);
}

static int NoMemory(WindowRecord *window, FtpLoad *load)
{
    ERR_Report(0, IDS_NO_MEMORY, 0, 0);
    return Fail(window, load);
}

/* Hands the control connection to the window for its next FTP load. */
static void KeepConnection(FtpLoad *load)
{
    CachedConnection *kept = load->kept;
    if (!kept || !load->controlSocket || !load->loginName)
        return;
    // The record holds one connection, so whatever occupies it is closed before its fields are
    // overwritten.
    if (kept->kind != CONN_NONE)
        WIN_CloseCachedConnection(kept);
    kept->kind = CONN_FTP;
    kept->address = load->connectedAddress;
    kept->socket = load->controlSocket;
    kept->port = load->controlPort;
    // The load's receive buffer is freed by Finish and must not be reachable from the record; the
    // next load makes a new one for the socket.
    kept->recvBuffer = 0;
    if (!RememberLogin(kept, load->loginName)) {
        FTP_CloseConnection(kept);
        return;
    }
    // The socket now belongs to the window's record; without this, Finish would close the
    // connection just kept.
    load->controlSocket = 0;
}

/* Takes the window's kept connection into the load. */
static void TakeKeptConnection(FtpLoad *load)
{
    CachedConnection *kept = load->kept;
    load->controlSocket = kept->socket;
    load->connectedAddress = kept->address;
    ForgetLogin(kept);
    // Empties the record, so the socket has one owner and no other load can take the connection
    // while this one uses it. It returns through KeepConnection if the load succeeds.
    kept->kind = CONN_NONE;
    kept->socket = INVALID_SOCKET;
    kept->address = 0;
    kept->port = 0;
}

/* Pushes the reply reader with the command (formatted with one text, or
 * none); 1, or 0 when memory ran out (nothing pushed). */
static int Command(FtpLoad *load, const char *format, const char *argument, int wantText)
{
    char *command = 0;
    if (format) {
        // The "%s" counted in the format is spare room. "USER %s\r\n" with "bob" allocates 9 + 3 +
        // 1 = 13 bytes, of which the result needs 11.
        size_t n = strlen(format) + (argument ? strlen(argument) : 0) + 1;
        command = (char *)malloc(n);
        if (!command)
            return 0;
        snprintf(command, n, format, argument ? argument : "");
    }
    FtpReplyParams *reply = (FtpReplyParams *)calloc(1, sizeof(FtpReplyParams));
    if (!reply) {
        FreeSecret(&command);
        return 0;
    }
    // The load's single buffer serves one reply after another, so bytes that arrive behind one
    // reply are still there for the next.
    reply->buffer = load->controlBuffer;
    reply->command = command;
    reply->replyClass = &load->replyClass;
    reply->replyText = wantText ? &load->replyText : 0;
    load->replyClass = -1;
    ASYNC_DoCall(FTP_ReadReply_Async, reply);
    return 1;
}

// Answers the state to go on with once the reply is in. When memory runs out it has already
// finished the load and answers ASYNC_DONE, so callers return its value unchanged.
static int SendCommand(WindowRecord *window, FtpLoad *load, const char *format,
                       const char *argument, int wantText, int next)
{
    if (!Command(load, format, argument, wantText))
        return NoMemory(window, load);
    return next;
}

static int HasLineBreak(const char *text)
{
    return text && strpbrk(text, "\r\n") != 0;
}

// On entry *params is the caller's ProtocolParams. Once the load is set up, that block is freed
// and *params points to the FtpLoad, which the later states expect. Failures before that point
// must write to the block's result directly, and failures after it go through Finish.
static int FTP_Start(WindowRecord *window, void **params)
{
    ProtocolParams *block = (ProtocolParams *)*params;
    Request *request = block->request;
    const char *address = request->address ? request->address->currentAddress : 0;
    if (!address || !address[0]) {
        *block->result = LOAD_NOT_STARTED;
        return ASYNC_DONE;
    }
    char *path = URL_Parse(address, "", URLPART_PATH | URLPART_PUNCT);
    if (!path) {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        *block->result = LOAD_FAILED;
        return ASYNC_DONE;
    }
    size_t length = strlen(path);
    // The length test leaves the root "/" alone; otherwise it would be shortened to an empty path.
    int trailingSlash = length > 1 && path[length - 1] == '/';
    free(path);
    if (trailingSlash) {
        /* A directory is loaded under its name without the "/". */
        const char *slash = strrchr(address, '/');
        char *moved = STR_DupN(address, (int)(slash - address));
        int ok = moved && URLREC_SetAddress(request->address, moved) >= 0;
        free(moved);
        if (!ok)
            ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        *block->result = ok ? LOAD_MOVED : LOAD_FAILED;
        return ASYNC_DONE;
    }

    FtpLoad *load = (FtpLoad *)calloc(1, sizeof(FtpLoad));
    if (!load) {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        *block->result = LOAD_FAILED;
        return ASYNC_DONE;
    }
    load->request = request;
    load->result = block->result;
    free(block);
    *params = load;
    // Borrowed from the request, not copied, and parsed again in FTP_SendType, so the request's
    // address must stay unchanged until then.
    load->address = address;
    load->kept = window ? &window->connection : 0;
    // Clears the length of an earlier load; it stays 0, unknown, for a listing or when the server
    // announces no size.
    request->contentLength = 0;

    char *host = URL_Parse(address, "", URLPART_HOST);
    if (!host)
        return NoMemory(window, load);
    // The last "@" and the first ":" divide the text, so a user name may itself contain "@":
    // "me@corp:pw@host" gives user "me@corp", password "pw" and host "host".
    char *at = strrchr(host, '@');
    if (at) {
        *at = 0;
        char *colon = strchr(host, ':');
        if (colon)
            *colon = 0;
        load->user = STR_Dup(host);
        load->password = colon ? STR_Dup(colon + 1) : 0;
        load->host = STR_Dup(at + 1);
        int broken = !load->user || (colon && !load->password) || !load->host;
        // The text now holds zero bytes where "@" and ":" stood, so the lengths are added up: for
        // "bob:pw@h" 3 + 2 + 1 = 6 bytes, covering the name, the divider and the password. This
        // must come after the copies are made.
        memset(host, 0, strlen(host) + (colon ? strlen(colon + 1) + 1 : 0));
        free(host);
        if (broken)
            return NoMemory(window, load);
        /* A line break would end the command and start another. */
        if (HasLineBreak(load->user) || HasLineBreak(load->password))
            return Fail(window, load);
    } else {
        load->host = host;
    }
    // A copy of its own, because load->user is wiped once USER has been answered while this name
    // is still needed at the end to label the kept connection.
    load->loginName = STR_Dup(load->user ? load->user : "anonymous");
    if (!load->loginName)
        return NoMemory(window, load);
    load->controlPort = NetworkOrder(21);

    if (!DNS_PushFindHost(&load->hostAddress, &load->controlPort, load->host, &load->stepStatus))
        return Fail(window, load);
    return STATE_CONNECT;
}

static int FTP_Connect(WindowRecord *window, FtpLoad *load)
{
    free(load->host);
    load->host = 0;
    if (load->stepStatus < 0)
        return Fail(window, load);
    CachedConnection *kept = load->kept;
    // The kept connection is reused only if its address is among those found for the host, its
    // port and user name match, and the probe answers 0. The probe comes last, so a connection
    // that does not match is not touched by it.
    if (kept && kept->kind == CONN_FTP &&
        DNS_HostHasAddress((uint32_t)kept->address, &load->hostAddress) &&
        kept->port == load->controlPort && KeptLogin(kept) &&
        strcmp(KeptLogin(kept), load->loginName) == 0 && NET_ProbeConnection(kept->socket) == 0) {
        TakeKeptConnection(load);
        FreeSecret(&load->user);
        FreeSecret(&load->password);
        load->controlBuffer = NET_RecvBufNew(load->controlSocket);
        if (!load->controlBuffer)
            return NoMemory(window, load);
        // Already logged in, so the greeting and login states are skipped.
        return STATE_PASV;
    }
    if (kept && kept->kind != CONN_NONE)
        WIN_CloseCachedConnection(kept);
    ShowBusy(window, load, IDS_FTP_CONNECTING);
    if (!NET_PushConnectAny(&load->controlSocket, &load->hostAddress, load->controlPort,
                            &load->stepStatus, &load->connectedAddress))
        return Fail(window, load);
    return STATE_GREETING;
}

static int FTP_ReadGreeting(WindowRecord *window, FtpLoad *load)
{
    if (load->stepStatus < 0)
        return Fail(window, load);
    ShowBusy(window, load, IDS_FTP_LOGGING_IN);
    load->controlBuffer = NET_RecvBufNew(load->controlSocket);
    if (!load->controlBuffer)
        return NoMemory(window, load);
    // The server speaks first after the connection is made, so a reply is read without sending a
    // command.
    return SendCommand(window, load, 0, 0, 0, STATE_USER);
}

static int FTP_SendUser(WindowRecord *window, FtpLoad *load)
{
    if (load->replyClass != 2)
        return Fail(window, load);
    if (load->user)
        return SendCommand(window, load, "USER %s\r\n", load->user, 0, STATE_PASS);
    return SendCommand(window, load, "USER anonymous\r\n", 0, 0, STATE_PASS);
}

static int FTP_SendPass(WindowRecord *window, FtpLoad *load)
{
    FreeSecret(&load->user);
    // 230 means the name alone was enough; 331 asks for a password. Other classes end the load.
    if (load->replyClass == 2)
        return STATE_PASV;
    if (load->replyClass != 3)
        return Fail(window, load);
    if (load->password) {
        int next = SendCommand(window, load, "PASS %s\r\n", load->password, 0, STATE_ACCT);
        // The command holds its own formatted copy by now, so the load's password can be wiped
        // before the reply arrives.
        FreeSecret(&load->password);
        return next;
    }
    /* The anonymous password names the local host when its name is a full
     * one. */
    const char *local = DNS_LocalHostName();
    return SendCommand(window, load, "PASS NETpeer@%s\r\n", strchr(local, '.') ? local : "", 0,
                       STATE_ACCT);
}

static int FTP_SendAcct(WindowRecord *window, FtpLoad *load)
{
    // This is the answer to PASS: 230 completes the login, while a class 3 reply such as 332 asks
    // for an account, which gets a fixed word.
    if (load->replyClass == 2)
        return STATE_PASV;
    if (load->replyClass != 3)
        return Fail(window, load);
    return SendCommand(window, load, "ACCT noaccount\r\n", 0, 0, STATE_LOGGED_IN);
}

static int FTP_LoggedIn(WindowRecord *window, FtpLoad *load)
{
    if (load->replyClass != 2)
        return Fail(window, load);
    return STATE_PASV;
}

static int FTP_SendPasv(WindowRecord *window, FtpLoad *load)
{
    ShowBusy(window, load, IDS_FTP_DATA_CONNECTION);
    // The reply text is asked for because it carries the port of the data connection.
    return SendCommand(window, load, "PASV\r\n", 0, 1, STATE_DATA_CONNECT);
}

static int FTP_OpenDataConnection(WindowRecord *window, FtpLoad *load)
{
    // A lost control connection ends the load without the message below, which is meant for a
    // server that answered but gave no usable passive reply.
    if (load->replyClass == -1)
        return Fail(window, load);
    unsigned long named = 0;
    unsigned short port = 0;
    int parsed = load->replyClass == 2 && FTP_ParsePassiveReply(load->replyText, &named, &port);
    free(load->replyText);
    load->replyText = 0;
    if (!parsed) {
        ERR_Report(window, IDS_FTP_NO_PASSIVE, 0, 0);
        return Fail(window, load);
    }
    /* The data connection goes to the server the control connection
     * reached, whatever address the reply names: a server may not send the
     * browser to another host. */
    memset(&load->dataAddress, 0, sizeof load->dataAddress);
    load->dataAddress.sin_family = AF_INET;
    load->dataAddress.sin_port = NetworkOrder(port);
    load->dataAddress.sin_addr.s_addr = load->connectedAddress;
    load->dataSocket = NET_OpenSocket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (load->dataSocket == INVALID_SOCKET) {
        load->dataSocket = 0;
        return Fail(window, load);
    }
    ConnectParams *connect = (ConnectParams *)calloc(1, sizeof(ConnectParams));
    if (!connect)
        return NoMemory(window, load);
    connect->socket = load->dataSocket;
    connect->address = load->dataAddress;
    connect->result = &load->stepStatus;
    load->stepStatus = -1;
    // The data connection is made before TYPE and RETR are sent, so it is ready when the server
    // starts to send. It serves either the file or, if RETR is refused, the listing.
    ASYNC_DoCall(NET_Connect_Async, connect);
    return STATE_TYPE;
}

static int FTP_SendType(WindowRecord *window, FtpLoad *load)
{
    if (load->stepStatus < 0)
        return Fail(window, load);
    ShowBusy(window, load, IDS_FTP_SENDING);
    char *path = URL_Parse(load->address, "", URLPART_PATH | URLPART_PUNCT);
    if (!path)
        return NoMemory(window, load);
    if (!path[0]) {
        free(path);
        path = STR_Dup("/");
        if (!path)
            return NoMemory(window, load);
    }
    URL_Unescape(path);
    // The load owns the path from here, so the failure below frees it through Finish. The line
    // break test has to follow the unescaping, because "%0D%0A" turns into a real line break only
    // there.
    load->path = path;
    if (HasLineBreak(path))
        return Fail(window, load);
    Atom encoding = 0;
    load->contentType = MIME_TypeFromFileName(path, &encoding);
    load->request->encoding = encoding;
    // Only these two encodings are fetched in text mode, in which line ends may be converted.
    // Everything else, an unknown encoding included, uses image mode so that the bytes arrive
    // unchanged.
    int text = encoding && (encoding == ATOM_For("7bit") || encoding == ATOM_For("8bit"));
    return SendCommand(window, load, text ? "TYPE A\r\n" : "TYPE I\r\n", 0, 0, STATE_RETR);
}

static int FTP_SendRetr(WindowRecord *window, FtpLoad *load)
{
    if (load->replyClass != 2)
        return Fail(window, load);
    // The text is wanted because the opening reply, such as 150, may announce the file's size.
    return SendCommand(window, load, "RETR %s\r\n", load->path, 1, STATE_CWD);
}

static int FTP_SendCwd(WindowRecord *window, FtpLoad *load)
{
    if (load->replyClass != 1) {
        /* Not a file: perhaps a directory. */
        free(load->replyText);
        load->replyText = 0;
        // NLST is sent without a name and lists the current directory, so the server must first be
        // moved into the path.
        return SendCommand(window, load, "CWD %s\r\n", load->path, 0, STATE_NLST);
    }
    // Set before the body reader starts, since a FileWriter takes its expected length from the
    // request when it is made.
    load->request->contentLength = FTP_AnnouncedSize(load->replyText);
    free(load->replyText);
    load->replyText = 0;
    BodyReadParams *body = (BodyReadParams *)calloc(1, sizeof(BodyReadParams));
    if (!body)
        return NoMemory(window, load);
    body->contentType = load->contentType;
    body->socket = load->dataSocket;
    body->request = load->request;
    body->result = &load->stepStatus;
    load->stepStatus = -1;
    ASYNC_DoCall(NET_ReadBody_Async, body);
    return STATE_FINISH;
}

static int FTP_SendNlst(WindowRecord *window, FtpLoad *load)
{
    if (load->replyClass != 2)
        return Fail(window, load);
    return SendCommand(window, load, "NLST\r\n", 0, 0, STATE_LISTING);
}

static int FTP_ReceiveListing(WindowRecord *window, FtpLoad *load)
{
    // Class 1 means the names are about to arrive on the data connection; the reply that completes
    // the transfer is read later, in FTP_Completed.
    if (load->replyClass != 1)
        return Fail(window, load);
    ShowBusy(window, load, IDS_FTP_RECEIVING_LISTING);
    FtpListingParams *listing = (FtpListingParams *)calloc(1, sizeof(FtpListingParams));
    if (!listing)
        return NoMemory(window, load);
    listing->request = load->request;
    listing->status = &load->stepStatus;
    listing->dataSocket = load->dataSocket;
    load->stepStatus = -1;
    ASYNC_DoCall(FTP_ListingToHTML_Async, listing);
    return STATE_FINISH;
}

/* The data has been read: the server's completion reply says whether all
 * of it was sent.  Reading it here also leaves nothing of this transfer on
 * the connection for the next load. */
static int FTP_Finish(WindowRecord *window, FtpLoad *load)
{
    if (load->stepStatus < 0)
        return Fail(window, load);
    /* A plain end of the data connection, not a reset, so that the server
     * counts the transfer as delivered. */
    struct linger plain = {0, 0};
    SOCK_setsockopt(load->dataSocket, SOL_SOCKET, SO_LINGER, (const char *)&plain, sizeof plain);
    // Our end is closed before the completion reply is awaited. The field becomes 0, so Finish
    // does not close the socket a second time.
    CloseSocket(&load->dataSocket);
    return SendCommand(window, load, 0, 0, 0, STATE_COMPLETED);
}

static int FTP_Completed(WindowRecord *window, FtpLoad *load)
{
    if (load->replyClass != 2)
        return Fail(window, load);
    // Only a load confirmed by a class 2 reply keeps its connection. After a failure or a cancel,
    // replies may still be on their way and would be taken for answers to the next load's
    // commands.
    KeepConnection(load);
    return Finish(window, load, LOAD_DONE);
}

int FTP_Load_Async(WindowRecord *window, int state, void **params)
{
    // Handled before the cast below, because *params does not point to an FtpLoad until FTP_Start
    // has replaced it.
    if (state == ASYNC_INIT)
        return FTP_Start(window, params);
    FtpLoad *load = (FtpLoad *)*params;
    switch (state) {
    case ASYNC_ABORT:
        return Fail(window, load);
    case STATE_CONNECT:
        return FTP_Connect(window, load);
    case STATE_GREETING:
        return FTP_ReadGreeting(window, load);
    case STATE_USER:
        return FTP_SendUser(window, load);
    case STATE_PASS:
        return FTP_SendPass(window, load);
    case STATE_ACCT:
        return FTP_SendAcct(window, load);
    case STATE_LOGGED_IN:
        return FTP_LoggedIn(window, load);
    case STATE_PASV:
        return FTP_SendPasv(window, load);
    case STATE_DATA_CONNECT:
        return FTP_OpenDataConnection(window, load);
    case STATE_TYPE:
        return FTP_SendType(window, load);
    case STATE_RETR:
        return FTP_SendRetr(window, load);
    case STATE_CWD:
        return FTP_SendCwd(window, load);
    case STATE_NLST:
        return FTP_SendNlst(window, load);
    case STATE_LISTING:
        return FTP_ReceiveListing(window, load);
    case STATE_FINISH:
        return FTP_Finish(window, load);
    case STATE_COMPLETED:
        return FTP_Completed(window, load);
    }
    return ASYNC_DONE;
}
