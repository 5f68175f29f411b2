/* The HTTP client's states: the request message, the security modules'
 * offers, look-up, reuse or connect, send, the response header block, the
 * authentication round and the body. */
#include "net/http.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "core/async.h"
#include "core/busy.h"
#include "core/error.h"
#include "core/list.h"
#include "core/modallock.h"
#include "core/prefs.h"
#include "core/res.h"
#include "core/secreturl.h"
#include "core/strutil.h"
#include "core/url.h"
#include "core/window.h"
#include "lumeret_core_ids.h"
#include "lumeret_net_ids.h"
#include "net/converter.h"
#include "net/dcache.h"
#include "net/httpeval.h"
#include "net/httpmsg.h"
#include "net/nettotext.h"
#include "net/protocol.h"
#include "net/recvbuf.h"
#include "net/request.h"
#include "net/response.h"
#include "net/socklib.h"
#include "net/stream.h"
#include "net/winrecord.h"

const char *gUserAgent = "Tarnwick_Quorin/2.10 Win32 Harbeck/1";
HttpWindows gHttpWindows;

/* The product word in the security modules' messages. */
static const char kProductWord[] = "Quorin";

enum {
    STATE_CONNECT = 1,
    STATE_SEND = 2,
    STATE_RECEIVE = 3,
    STATE_RESPONSE = 4,
    STATE_BODY = 6,
    STATE_AFTER_RESPONSE_CALL = 8,
    STATE_AFTER_PREPROCESS = 12
};

enum { WSAENOBUFS_ERROR = 10055, MAX_CONNECT_ATTEMPTS = 32, MAX_MODULE_ATTEMPTS = 3 };

/* 80 in network order, made without the socket library. */
static unsigned short NetworkPort(unsigned short port)
{
    return (unsigned short)((port >> 8) | (port << 8));
}

static const char *CurrentAddress(const Request *request)
{
    return request->address && request->address->currentAddress ? request->address->currentAddress
                                                                 : "";
}

/* The request message */

/* A copy of the text in which blanks, control bytes and DEL are written as
 * "%XX": nothing from an address can end the request line or a header
 * early.  Null when memory runs out. */
static char *EscapeForLine(const char *text)
{
    size_t n = 0;
    for (const char *p = text; *p; p++)
        n += ((unsigned char)*p <= 0x20 || *p == 0x7F) ? 3 : 1;
    char *out = (char *)malloc(n + 1);
    if (!out)
        return 0;
    char *q = out;
    for (const char *p = text; *p; p++) {
        unsigned char c = (unsigned char)*p;
        if (c <= 0x20 || c == 0x7F) {
            sprintf(q, "%%%02X", c);
            q += 3;
        } else {
            *q++ = (char)c;
        }
    }
    *q = 0;
    return out;
}

/* The host part (with a port that is not the default) of an address. */
static char *HostPart(const char *address)
{
    return URL_Parse(address, "", URLPART_HOST);
}

/* The address whose host the connection goes to: the proxy's for proxied
 * addresses. */
static const char *ServerAddress(const char *address, int proxyKind)
{
    switch (proxyKind) {
    case PROXY_HTTP:
        return gPrefs.HTTP_Proxy_Server;
    case PROXY_GOPHER:
        return gPrefs.Gopher_Proxy_Server;
    case PROXY_FTP:
        return gPrefs.FTP_Proxy_Server;
    }
    return address;
}

int HTTP_BuildRequestLine(const char *address, HttpMessage *message, int method, int proxyKind)
{
    if (!address || !message)
        return 0;
    char *escaped = EscapeForLine(address);
    char *uri = 0, *host = 0;
    int ok = 0;
    if (escaped) {
        uri = proxyKind != PROXY_NONE ? STR_Dup(escaped)
                                      : URL_Parse(escaped, "", URLPART_PATH | URLPART_PUNCT);
        host = HostPart(ServerAddress(address, proxyKind));
    }
    if (uri && host) {
        ok = HDR_SetRequestLine(message, REQ_MethodName(method ? method : METHOD_GET),
                                uri[0] ? uri : "/", "HTTP/1.0") &&
             HDR_SetHost(message, host);
    } else {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
    }
    free(escaped);
    free(uri);
    free(host);
    return ok;
}

/* One "Accept" line per conversion into the Request's output format, in
 * list order; a quality other than 1 goes in a "q" parameter. */
static int AddAcceptLines(HttpMessage *message, Request *request)
{
    Atom wanted = request->outputFormat ? request->outputFormat : ATOM_For("www/present");
    for (ListNode *node = request->conversions ? request->conversions->next : 0; node;
         node = node->next) {
        ConverterEntry *entry = (ConverterEntry *)node->object;
        if (!entry || entry->outputFormat != wanted)
            continue;
        HeaderField *field = HDR_AddField(message, "Accept", ATOM_Name(entry->inputType));
        if (!field)
            return 0;
        if (entry->quality != 1.0f) {
            char quality[32];
            snprintf(quality, sizeof quality, "%.3f", entry->quality);
            if (!HDR_AddParam(field, ";", "q", quality))
                return 0;
        }
    }
    return 1;
}

/* The referrer as it may be sent: a local file's path and an address that
 * carries a user name or password stay private.  Null when none is sent. */
static char *RefererFor(const char *referrer)
{
    if (!referrer || !referrer[0] || STR_CompareNoCaseN(referrer, "file:", 5) == 0)
        return 0;
    char *host = HostPart(referrer);
    int credentials = host && strchr(host, '@');
    free(host);
    return credentials ? 0 : EscapeForLine(referrer);
}

HttpMessage *HTTP_BuildRequest(Request *request)
{
    HttpMessage *message = HDR_NewMessage();
    if (!message) {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        return 0;
    }
    URLRecord *address = request->address;
    int proxyKind = address ? address->proxyKind : PROXY_NONE;
    message->proxyKind = (unsigned char)proxyKind;
    int ok = (request->method != METHOD_POST || HDR_SetString(&message->body, request->postData)) &&
             HTTP_BuildRequestLine(CurrentAddress(request), message, request->method, proxyKind) &&
             AddAcceptLines(message, request) && HDR_AddField(message, "User-Agent", gUserAgent);
    if (ok && gPrefs.Accept_Language_Header[0])
        ok = HDR_AddField(message, "Accept-Language", gPrefs.Accept_Language_Header) != 0;
    if (ok && !gPrefs.Disable_KeepAlive && proxyKind != PROXY_HTTP)
        ok = HDR_AddField(message, "Connection", "Keep-Alive") != 0;
    if (ok) {
        char *referer = RefererFor(request->referrer);
        if (referer)
            ok = HDR_AddField(message, "Referer", referer) != 0;
        free(referer);
    }
    if (ok && proxyKind != PROXY_NONE && (request->flags & REQ_FLAG_RELOAD))
        ok = HDR_AddField(message, "Pragma", "no-cache") != 0;
    if (ok && request->method == METHOD_POST) {
        char length[24];
        snprintf(length, sizeof length, "%ld",
                 (long)(request->postData ? strlen(request->postData) : 0));
        if (request->contentType)
            ok = HDR_AddField(message, "Content-type", ATOM_Name(request->contentType)) != 0;
        ok = ok && HDR_AddField(message, "Content-length", length);
    }
    if (!ok) {
        HDR_FreeMessage(message);
        return 0;
    }
    return message;
}

uint32_t HTTP_RetargetRequest(SpmCallContext *context, SpmRetarget *retarget)
{
    if (!context || !context->window || !context->request || !context->request->address ||
        !retarget || !retarget->address || !retarget->message)
        return SPM_SERVICE_MISSING;
    URLRecord *address = context->request->address;
    if (URLREC_SetAddress(address, retarget->address) < 0)
        return SPM_SERVICE_NO_MEMORY;
    HttpMessage *message = retarget->message;
    if (!HTTP_BuildRequestLine(address->currentAddress, message,
                               REQ_MethodFromName(message->method), address->proxyKind))
        return SPM_SERVICE_NO_MEMORY;
    return SPM_SERVICE_OK;
}

/* Connections */

void HTTP_CloseConnection(CachedConnection *connection)
{
    if (!connection)
        return;
    NET_CloseKeptConnection(connection);
    connection->port = 0;
    NET_RecvBufFreeChain(connection->recvBuffer);
    connection->recvBuffer = 0;
}

/* Moves the window's kept connection into the load; the record is left
 * empty, so that no other load takes the same socket meanwhile. */
static void TakeKeptConnection(HttpLoad *load)
{
    CachedConnection *kept = load->kept;
    load->socket = kept->socket;
    load->connectedAddress = kept->address;
    load->buffers = kept->recvBuffer;
    NET_RecvBufReset(load->buffers);
    kept->kind = CONN_NONE;
    kept->socket = INVALID_SOCKET;
    kept->address = 0;
    kept->port = 0;
    kept->recvBuffer = 0;
}

/* Hands a connection whose exchange has ended cleanly to the window. */
static int KeepConnection(HttpLoad *load)
{
    CachedConnection *kept = load->kept;
    if (!kept || !load->socket || !load->complete || !load->request->keptAlive)
        return 0;
    if (kept->kind != CONN_NONE)
        WIN_CloseCachedConnection(kept);
    NET_RecvBufReset(load->buffers);
    kept->kind = CONN_HTTP;
    kept->address = load->connectedAddress;
    kept->socket = load->socket;
    kept->recvBuffer = load->buffers;
    kept->port = load->port;
    load->socket = 0;
    load->buffers = 0;
    return 1;
}

static void PopBusy(WindowRecord *window, HttpLoad *load)
{
    if (load->busyCount > 0) {
        BUSY_Pop(window);
        load->busyCount--;
    }
}

static void PushBusy(WindowRecord *window, HttpLoad *load, int level)
{
    PopBusy(window, load);
    BUSY_Push(window, level, RES_GetString(IDS_HTTP_CONNECTING));
    load->busyCount++;
}

/* Releases what one exchange holds (at its end and before a restart). */
static void HTTP_Cleanup(WindowRecord *window, HttpLoad *load)
{
    if (!KeepConnection(load)) {
        if (load->socket)
            NET_Close(load->socket);
        load->socket = 0;
        NET_RecvBufFreeChain(load->buffers);
        load->buffers = 0;
    }
    free(load->statusLine);
    load->statusLine = 0;
    free(load->requestText);
    load->requestText = 0;
    free(load->hostText);
    load->hostText = 0;
    load->request->contentLength = 0;
    HDR_FreeMessage(load->requestMessage);
    load->requestMessage = 0;
    HDR_FreeMessage(load->responseMessage);
    load->responseMessage = 0;
    load->moduleHeader = 0;
    load->complete = 0;
    load->lengthGiven = 0;
    load->awaitingInit = 0;
    PopBusy(window, load);
}

/* Ends the load with a result. */
static int Finish(WindowRecord *window, HttpLoad *load, int result)
{
    if (load->stream) {
        load->stream->cls->abort(load->stream, 0);
        load->stream = 0;
    }
    HTTP_Cleanup(window, load);
    HDR_FreeMessage(load->replacement);
    load->replacement = 0;
    *load->result = result;
    return ASYNC_DONE;
}

static int NoMemory(WindowRecord *window, HttpLoad *load)
{
    ERR_Report(0, IDS_NO_MEMORY, 0, 0);
    return Finish(window, load, LOAD_FAILED);
}

static int HTTP_Abort(WindowRecord *window, HttpLoad *load)
{
    if (load->stream) {
        load->stream->cls->abort(load->stream, STREAM_CANCELLED);
        load->stream = 0;
    }
    load->complete = 0;
    return Finish(window, load, LOAD_FAILED);
}

/* The disk cache.  Only the documents of GET requests answered 200 are
 * kept, since a copy is found by its address alone: a POST's result or an
 * error page must never be served for the address later.  An address that
 * carries a form's password is never written into its index. */

static int CacheTakesPart(const HttpLoad *load)
{
    int method = load->request->method;
    const URLRecord *address = load->request->address;
    return gPrefs.Enable_Disk_Cache && (method == METHOD_GET || method == 0) &&
           !(address && SECRET_IsSecretAddress(address->currentAddress));
}

static long ResponseStatus(const HttpLoad *load)
{
    return load->statusLine ? HTTP_ParseStatus(load->statusLine) : 0;
}

/* An HTTP date of a time (seconds since 1970, GMT). */
static void FormatHttpDate(unsigned long seconds, char *out, size_t size)
{
    static const char *const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    time_t t = (time_t)seconds;
    struct tm *gmt = gmtime(&t);
    if (!gmt) {
        out[0] = 0;
        return;
    }
    snprintf(out, size, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[gmt->tm_wday], gmt->tm_mday,
             months[gmt->tm_mon], gmt->tm_year + 1900, gmt->tm_hour, gmt->tm_min, gmt->tm_sec);
}

/* Asks the server for the document only when it changed after the main
 * copy: an unchanged one answers 304 and no body is sent for nothing. */
static void AddConditionalHeader(HttpLoad *load)
{
    Request *request = load->request;
    if (!CacheTakesPart(load) || (request->flags & REQ_FLAG_RELOAD) || !gDiskCacheProtocol.fn)
        return;
    CacheEntry *entry = DCACHE_Lookup(CurrentAddress(request), 0, 0, 0);
    if (!entry || !entry->main || !entry->lastModified)
        return;
    char date[48];
    FormatHttpDate(entry->lastModified, date, sizeof date);
    if (date[0])
        HDR_AddField(load->requestMessage, "If-Modified-Since", date);
}

static int SentConditionally(const HttpLoad *load)
{
    return HDR_Find(load->requestMessage, "If-Modified-Since") != 0;
}

static void DropConditionalHeader(HttpMessage *message)
{
    HeaderField *previous = 0;
    for (HeaderField **link = &message->firstHeader; *link;) {
        HeaderField *field = *link;
        if (!field->name || STR_CaseCmp(field->name, "If-Modified-Since") != 0) {
            previous = field;
            link = &field->next;
            continue;
        }
        *link = field->next;
        if (message->lastHeader == field)
            message->lastHeader = previous;
        field->next = 0;
        HDR_FreeFields(field);
    }
}

/* Hands the load, with its result cell, to the disk cache's loader, which
 * takes this frame's place; the exchange is released, the body (if any)
 * left unread. */
static int HandToCache(WindowRecord *window, HttpLoad *load, CacheEntry *entry)
{
    ProtocolParams *block = (ProtocolParams *)calloc(1, sizeof(ProtocolParams));
    if (!block)
        return NoMemory(window, load);
    entry->usedSinceStartup = 1;
    DCACHE_Touch(entry);
    block->request = load->request;
    block->result = load->result;
    HTTP_Cleanup(window, load);
    HDR_FreeMessage(load->replacement);
    load->replacement = 0;
    *load->result = LOAD_FAILED;
    ASYNC_DoCall(gDiskCacheProtocol.fn, block);
    return ASYNC_DONE;
}

/* Before the body of a GET response: the cached copy of the address, when
 * the response shows it is current, serves the load instead (1); any other
 * copy is removed, a stale one or that of an address that now gives no
 * document to keep. */
static int CacheServesInstead(HttpLoad *load, CacheEntry **current)
{
    Request *request = load->request;
    CacheEntry *entry = CacheTakesPart(load) ? DCACHE_Lookup(CurrentAddress(request), 0, 0, 0) : 0;
    if (!entry)
        return 0;
    if (ResponseStatus(load) == 200 && request->lastModified &&
        !(request->flags & REQ_FLAG_RELOAD) && gDiskCacheProtocol.fn &&
        request->lastModified <= entry->lastModified) {
        *current = entry;
        return 1;
    }
    DCACHE_RemoveURL(CurrentAddress(request));
    return 0;
}

/* Puts the tee into the cache in front of the load's stream for a
 * response worth keeping. */
static void TeeIntoCache(HttpLoad *load, Atom type)
{
    Request *request = load->request;
    if (!CacheTakesPart(load) || ResponseStatus(load) != 200 || !request->lastModified)
        return;
    const char *address = CurrentAddress(request);
    CacheEntry *entry = DCACHE_NewEntry(address, type, request->contentLength);
    Stream *tee = entry ? DCACHE_WriterCreate(load->stream, entry, address) : 0;
    if (!tee)
        return;
    DCACHE_Touch(entry);
    entry->lastModified = request->lastModified;
    entry->expires = request->expires;
    load->stream = tee;
}

/* Modal calls to a module */

/* What a modal call hands its function: the module's second call, for
 * the request before it is sent or for a response (with a header). */
struct ModuleCallArgs {
    int *answer;
    SpmCallContext context;
    WindowRecord *window;
    Request *request;
    SpmInfo *module;
    HeaderField *header;            /* null: the call is for the request */
    HttpMessage *requestMessage;
    HttpMessage *responseMessage;
    HttpMessage **replacement;
};

struct ModuleCall {
    ModalCall call;
    ModuleCallArgs args;
};

/* The second offer, with the flag 0, so that the module may show its
 * dialogs while every window is disabled. */
static void ModuleCallInDialog(void *argument)
{
    ModuleCallArgs *args = (ModuleCallArgs *)argument;
    args->context.window = args->window;
    args->context.request = args->request;
    *args->replacement = 0;
    if (args->header)
        *args->answer = (int)SPM_SendServerResponse(&args->context, args->module, args->header,
                                                    args->requestMessage, args->responseMessage,
                                                    args->replacement, 0);
    else
        *args->answer = (int)SPM_SendPreprocess(&args->context, args->module,
                                                args->requestMessage, args->replacement, 0);
}

/* Pushes the modal call of the module for the request, or with a header
 * for the response; 1 when it was pushed. */
static int StartModuleCall(WindowRecord *window, HttpLoad *load, HeaderField *header)
{
    if (!gHttpWindows.modalCallStep) {
        load->answer = SPM_ANS_DIALOG_FAILED;
        return 0;
    }
    ModuleCall *block = (ModuleCall *)calloc(1, sizeof(ModuleCall));
    if (!block)
        return 0;
    HDR_FreeMessage(load->replacement);
    load->replacement = 0;
    load->dialogResult = 0;
    block->call.result = &load->dialogResult;
    block->call.function = ModuleCallInDialog;
    block->call.argument = &block->args;
    block->call.message = header ? "Processing Server Response" : "Preprocessing Client Request";
    block->args = {&load->answer,        {0, 0},
                   window,               load->request,
                   load->module,         header,
                   load->requestMessage, header ? load->responseMessage : 0,
                   &load->replacement};
    ASYNC_DoCall(gHttpWindows.modalCallStep, block);
    return 1;
}

/* After a modal call: one that did not run gave no answer of its own. */
static void TakeDialogAnswer(HttpLoad *load)
{
    if (load->dialogResult != 1)
        load->answer = SPM_ANS_DIALOG_FAILED;
}

/* Reports a module's request that this copy cannot carry out: the text of
 * the first string with the module's name, of the second with the product
 * word, then the third. */
static void ReportUnsupported(WindowRecord *window, HttpLoad *load, int asked, int missing,
                              int outcome)
{
    char first[512], second[512];
    ERR_FormatText(first, sizeof first, RES_GetString(asked), load->module ? load->module->name : "",
                   0);
    ERR_FormatText(second, sizeof second, RES_GetString(missing), kProductWord, 0);
    STR_AppendMax(second, RES_GetString(outcome), (int)sizeof second - 1);
    ERR_Report(window, IDS_TEXT_PAIR, first, second);
}

/* Look-up */

static int HTTP_StartLookup(WindowRecord *window, HttpLoad *load)
{
    Request *request = load->request;
    if (load->answer == SPM_ANS_ENVELOPE) {
        ReportUnsupported(window, load, IDS_SPM_ENVELOPE_ASKED, IDS_SPM_ENVELOPE_MISSING,
                          IDS_SPM_ENVELOPE_ABORTED);
        return Finish(window, load, LOAD_NOT_STARTED);
    }
    if (load->answer == SPM_ANS_REPLACE && load->replacement) {
        HDR_FreeMessage(load->requestMessage);
        load->requestMessage = load->replacement;
        load->replacement = 0;
    }
    NET_RecvBufFreeChain(load->buffers);
    load->buffers = 0;
    request->contentLength = 0;
    load->received = 0;
    load->address = request->address ? request->address->currentAddress : 0;
    if (!load->address || !load->address[0] || !load->requestMessage)
        return Finish(window, load, LOAD_NOT_STARTED);

    load->port = NetworkPort(80);
    int proxyKind = request->address->proxyKind;
    free(load->hostText);
    load->hostText = HostPart(ServerAddress(load->address, proxyKind));
    if (!load->hostText)
        return NoMemory(window, load);
    if (!DNS_PushFindHost(&load->hostAddress, &load->port, load->hostText, &load->stepStatus))
        return Finish(window, load, LOAD_FAILED);
    return STATE_CONNECT;
}

static int HTTP_Start(WindowRecord *window, void **params)
{
    ProtocolParams *block = (ProtocolParams *)*params;
    HttpLoad *load = (HttpLoad *)calloc(1, sizeof(HttpLoad));
    if (!load) {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        *block->result = LOAD_FAILED;
        return ASYNC_DONE;
    }
    load->request = block->request;
    load->result = block->result;
    free(block);
    *params = load;
    load->callContext.window = window;
    load->callContext.request = load->request;
    load->kept = window ? &window->connection : 0;
    load->attempts = 0;

    /* HTTP_PrepareRequest */
    load->requestMessage = HTTP_BuildRequest(load->request);
    if (!load->requestMessage)
        return Finish(window, load, LOAD_NOT_STARTED);
    AddConditionalHeader(load);
    SPM_ListAbilitiesAll(&load->callContext, load->requestMessage);
    load->answer = (int)SPM_PreprocessAll(&load->callContext, load->requestMessage,
                                          &load->replacement, &load->module);
    if (load->answer == SPM_ANS_NEED_DIALOG && StartModuleCall(window, load, 0))
        return STATE_AFTER_PREPROCESS;
    return HTTP_StartLookup(window, load);
}

static int HTTP_AfterPreprocess(WindowRecord *window, HttpLoad *load)
{
    TakeDialogAnswer(load);
    return HTTP_StartLookup(window, load);
}

/* Connect, send, receive */

static int HTTP_Connect(WindowRecord *window, HttpLoad *load)
{
    free(load->hostText);
    load->hostText = 0;
    if (load->stepStatus < 0)
        return Finish(window, load, LOAD_FAILED);
    PushBusy(window, load, -1);
    CachedConnection *kept = load->kept;
    if (kept && kept->kind == CONN_HTTP &&
        DNS_HostHasAddress((uint32_t)kept->address, &load->hostAddress) &&
        kept->port == load->port && NET_ProbeConnection(kept->socket) == 0) {
        TakeKeptConnection(load);
        load->stepStatus = 0;
        return STATE_SEND;
    }
    if (kept && kept->kind != CONN_NONE)
        WIN_CloseCachedConnection(kept);
    load->connectAttempts++;
    if (!NET_PushConnectAny(&load->socket, &load->hostAddress, load->port, &load->stepStatus,
                            &load->connectedAddress))
        return Finish(window, load, LOAD_FAILED);
    return STATE_SEND;
}

static int HTTP_Send(WindowRecord *window, HttpLoad *load)
{
    PopBusy(window, load);
    Request *request = load->request;
    if (load->stepStatus < 0) {
        int error = SOCK_WSAGetLastError();
        if (load->socket)
            NET_Close(load->socket);
        load->socket = 0;
        if (error == WSAENOBUFS_ERROR && load->connectAttempts < MAX_CONNECT_ATTEMPTS) {
            load->stepStatus = 0;
            return STATE_CONNECT;
        }
        return Finish(window, load, NET_ErrorStatus("connect"));
    }
    PushBusy(window, load, BUSY_BACKGROUND);
    if (request->method == METHOD_POST && !HDR_SetString(&load->requestMessage->body, request->postData))
        return Finish(window, load, LOAD_FAILED);
    free(load->requestText);
    load->requestText = HDR_WriteMessage(load->requestMessage);
    SendParams *send = load->requestText ? (SendParams *)calloc(1, sizeof(SendParams)) : 0;
    if (!send)
        return Finish(window, load, LOAD_FAILED);
    send->socket = load->socket;
    send->data = load->requestText;
    send->length = (int)strlen(load->requestText);
    send->result = &load->stepStatus;
    load->stepStatus = -1;
    ASYNC_DoCall(NET_Send_Async, send);
    return STATE_RECEIVE;
}

static int HTTP_Receive(WindowRecord *window, HttpLoad *load)
{
    free(load->requestText);
    load->requestText = 0;
    PopBusy(window, load);
    if (load->stepStatus < 0)
        return Finish(window, load, NET_ErrorStatus("send"));
    if (!load->buffers && !(load->buffers = NET_RecvBufNew(load->socket)))
        return NoMemory(window, load);
    load->buffers->socket = load->socket;
    HeaderReadParams *read = (HeaderReadParams *)calloc(1, sizeof(HeaderReadParams));
    if (!read)
        return NoMemory(window, load);
    read->first = load->buffers;
    read->result = &load->stepStatus;
    load->stepStatus = -1;
    ASYNC_DoCall(NET_ReadHeader_Async, read);
    return STATE_RESPONSE;
}

/* The body */

static int IsTextEncoding(Atom encoding)
{
    return encoding && (encoding == ATOM_For("7bit") || encoding == ATOM_For("8bit"));
}

static int HTTP_SetupBody(WindowRecord *window, HttpLoad *load, Atom type)
{
    Request *request = load->request;
    CacheEntry *current = 0;
    if (CacheServesInstead(load, &current))
        return HandToCache(window, load, current);
    load->stream = FMT_MakeStream(window, type, request);
    if (!load->stream)
        return Finish(window, load, LOAD_FAILED);
    if (!(request->flags & REQ_FLAG_SAVE) &&
        (FMT_MatchType(ATOM_For("text/*"), type) || IsTextEncoding(request->encoding))) {
        Stream *text = FMT_NetToTextCreate(load->stream);
        if (!text)
            return NoMemory(window, load);
        load->stream = text;
    }
    NET_ShowTransferStatus(window, load->stream, request);
    TeeIntoCache(load, type);
    load->stepStatus = 1;
    load->received = 0;
    AsyncStateFn init = load->stream->cls->initialState;
    if (init) {
        void *block = STREAM_NewInitBlock(load->stream, request, &load->stepStatus);
        if (!block)
            return NoMemory(window, load);
        load->stepStatus = -1;
        load->awaitingInit = 1;
        ASYNC_DoCall(init, block);
    }
    return STATE_BODY;
}

/* Ends the body: the stream is freed as a normal end. */
static int FinishBody(WindowRecord *window, HttpLoad *load)
{
    load->stream->cls->free(load->stream);
    load->stream = 0;
    return Finish(window, load, load->moved ? LOAD_MOVED : LOAD_DONE);
}

static int ShownInWindow(const HttpLoad *load)
{
    return load->request->outputFormat == ATOM_For("www/present");
}

/* A page whose body stopped before its end: what arrived stays shown, but
 * the stream is aborted, so that neither cache keeps it as the page. */
static int EndPartialPage(WindowRecord *window, HttpLoad *load, int tellUser)
{
    load->stream->cls->abort(load->stream, 0);
    load->stream = 0;
    if (tellUser) {
        char *shown = URL_HidePassword(CurrentAddress(load->request));
        ERR_Report(window, IDS_PAGE_INCOMPLETE, shown ? shown : "", 0);
        free(shown);
    }
    return Finish(window, load, load->moved ? LOAD_MOVED : LOAD_DONE);
}

static int HTTP_ReceiveBody(WindowRecord *window, HttpLoad *load)
{
    Request *request = load->request;
    long length = request->contentLength;
    int known = load->lengthGiven || length > 0;
    int fromInit = load->awaitingInit;
    load->awaitingInit = 0;
    /* The connection ended (or broke) inside a page's body. */
    int cut = !fromInit && load->received > 0 && ShownInWindow(load) &&
              (load->stepStatus < 0 || (known && load->received < length));
    if (load->stepStatus <= 0 && cut)
        return EndPartialPage(window, load, 1);
    if (load->stepStatus < 0)
        return Finish(window, load, LOAD_FAILED);
    if (load->stepStatus == 0) {
        /* A stream that needs no data, or the end of the data; a body cut
         * short of its announced length is no document. */
        if (!fromInit && known && load->received < length)
            return Finish(window, load, LOAD_FAILED);
        load->complete = 0;
        return FinishBody(window, load);
    }
    for (RecvBuffer *buffer = load->buffers; buffer;) {
        int unread = (int)(buffer->end - buffer->read);
        if (known && unread > length - load->received)
            unread = (int)(length - load->received);
        if (unread > 0) {
            load->received += unread;
            if (length > 0)
                BUSY_SetPosition(window, (unsigned)load->received);
            char *data = buffer->read;
            buffer->read += unread;
            if (!load->stream->cls->write(load->stream, data, unread)) {
                /* The page takes no more (it is as large as a document
                 * may be): the rest is not read. */
                if (ShownInWindow(load) && !(known && load->received >= length))
                    return EndPartialPage(window, load, 0);
                return FinishBody(window, load);
            }
        }
        if (known && load->received >= length) {
            load->complete = 1;
            return FinishBody(window, load);
        }
        if (!buffer->next)
            break;
        load->buffers = buffer->next;
        NET_RecvBufFree(buffer);
        buffer = load->buffers;
    }
    if (!NET_PushReadBlock(load->buffers, &load->stepStatus))
        return Finish(window, load, LOAD_FAILED);
    return STATE_BODY;
}

/* The response */

/* Evaluates the headers and sets the body up: the server's page is shown. */
static int ShowResponse(WindowRecord *window, HttpLoad *load)
{
    Atom type = HTTP_ProcessHeaders(load);
    HeaderField *length = HDR_Find(load->responseMessage, "Content-Length");
    load->lengthGiven = length && length->value && length->value[0] >= '0' && length->value[0] <= '9';
    if (HTTP_ParseStatus(load->statusLine) == 204) {
        /* no body follows, whether or not the server says so */
        load->lengthGiven = 1;
        load->request->contentLength = 0;
    }
    return HTTP_SetupBody(window, load, type);
}

/* Starts the exchange again from the look-up (a module's new request). */
static int Restart(WindowRecord *window, HttpLoad *load, int keepRequest)
{
    HttpMessage *request = keepRequest ? load->requestMessage : 0;
    if (keepRequest)
        load->requestMessage = 0;
    HTTP_Cleanup(window, load);
    load->requestMessage = request;
    return HTTP_StartLookup(window, load);
}

static int HTTP_AfterServerResponse(WindowRecord *window, HttpLoad *load)
{
    switch (load->answer) {
    case SPM_ANS_REPLACE:
        return Restart(window, load, 0);
    case SPM_ANS_RESEND:
        load->answer = SPM_ANS_NONE;
        return Restart(window, load, 1);
    }
    return ShowResponse(window, load);
}

static int HTTP_AfterResponseCall(WindowRecord *window, HttpLoad *load)
{
    TakeDialogAnswer(load);
    return HTTP_AfterServerResponse(window, load);
}

static int HTTP_Authenticate(WindowRecord *window, HttpLoad *load)
{
    if (load->attempts >= MAX_MODULE_ATTEMPTS) {
        ERR_Report(window, IDS_AUTH_TOO_MANY, 0, 0);
        return ShowResponse(window, load);
    }
    load->attempts++;
    load->module = SPM_FindSchemeModule(load->statusResult, load->responseMessage,
                                        &load->moduleHeader);
    if (!load->module)
        return ShowResponse(window, load);
    load->answer = (int)SPM_SendServerResponse(&load->callContext, load->module,
                                               load->moduleHeader, load->requestMessage,
                                               load->responseMessage, &load->replacement, 1);
    if (load->answer == SPM_ANS_NEED_DIALOG && StartModuleCall(window, load, load->moduleHeader))
        return STATE_AFTER_RESPONSE_CALL;
    return HTTP_AfterServerResponse(window, load);
}

/* 1 when the chain holds the end of a header block (an empty line). */
static int HeaderEnded(const RecvBuffer *chain)
{
    char last = 0, beforeLast = 0;
    for (const RecvBuffer *b = chain; b; b = b->next) {
        for (const char *p = b->read; p < b->end; p++) {
            if (*p == '\n' && (last == '\n' || (last == '\r' && beforeLast == '\n')))
                return 1;
            beforeLast = last;
            last = *p;
        }
    }
    return 0;
}

/* The raw header text of the response: all of the block after the status
 * line, in whichever buffers it arrived. */
static char *HeaderText(const RecvBuffer *chain)
{
    size_t n = 0;
    for (const RecvBuffer *b = chain; b; b = b->next)
        n += b->end - b->read;
    char *text = (char *)malloc(n + 1);
    if (!text)
        return 0;
    char *out = text;
    for (const RecvBuffer *b = chain; b; b = b->next) {
        memcpy(out, b->read, b->end - b->read);
        out += b->end - b->read;
    }
    *out = 0;
    return text;
}

static int ReadResponseHeaders(HttpLoad *load)
{
    load->responseMessage = HDR_ReadBlock(load->buffers);
    return load->responseMessage != 0;
}

/* A 304 to the conditional request: the cached copy is current.  Should it
 * have gone meanwhile, the document is asked for again without condition. */
static int HTTP_NotModified(WindowRecord *window, HttpLoad *load)
{
    if (!ReadResponseHeaders(load))
        return Finish(window, load, LOAD_FAILED);
    HTTP_ProcessHeaders(load);
    load->complete = load->request->contentLength == 0;  /* no body follows */
    CacheEntry *entry = DCACHE_Lookup(CurrentAddress(load->request), 0, 0, 0);
    if (entry && gDiskCacheProtocol.fn)
        return HandToCache(window, load, entry);
    DropConditionalHeader(load->requestMessage);
    return Restart(window, load, 1);
}

static int HTTP_ProcessResponse(WindowRecord *window, HttpLoad *load)
{
    Request *request = load->request;
    RecvBuffer *first = load->buffers;
    /* the facts of this response only */
    request->lastModified = 0;
    request->expires = 0;
    int closed = load->stepStatus <= 0;
    if (closed && first->read == first->end)
        return Finish(window, load, LOAD_FAILED);

    char start[6] = {0};
    memcpy(start, first->read, first->end - first->read < 5 ? first->end - first->read : 5);
    load->statusLine = NET_ReadStatusLine(first);
    if (!load->statusLine) {
        /* A reply that claims to be HTTP but has no status code is no
         * response; without the claim it is the oldest form: all body. */
        if (STR_CompareNoCaseN(start, "HTTP/", 5) == 0)
            return Finish(window, load, LOAD_FAILED);
        return HTTP_SetupBody(window, load, HTTP_GuessType(load->address, request, first));
    }
    if (closed && !HeaderEnded(first))
        return Finish(window, load, LOAD_FAILED);

    long status = HTTP_ParseStatus(load->statusLine);
    if (status == 304 && SentConditionally(load))
        return HTTP_NotModified(window, load);
    load->statusResult = HTTP_MapStatus(window, status, load);
    switch (load->statusResult) {
    case LOAD_MOVED:
        if (!ReadResponseHeaders(load))
            return Finish(window, load, LOAD_FAILED);
        HTTP_ProcessHeaders(load);
        return Finish(window, load, load->redirectRefused ? LOAD_FAILED : LOAD_MOVED);
    case LOAD_DONE:
    case LOAD_FAILED:
        return Finish(window, load, load->statusResult);
    case LOAD_NEED_AUTH:
    case LOAD_NEED_PAYMENT:
        if (!ReadResponseHeaders(load))
            return Finish(window, load, LOAD_FAILED);
        return HTTP_Authenticate(window, load);
    }
    if (request->method == METHOD_HEAD) {
        free(request->headText);
        request->headText = HeaderText(first);
        if (!request->headText)
            return NoMemory(window, load);
        return Finish(window, load, LOAD_DONE);
    }
    if (!ReadResponseHeaders(load))
        return Finish(window, load, LOAD_FAILED);
    HeaderField *header = 0;
    SpmInfo *module = SPM_FindSchemeModule(status, load->responseMessage, &header);
    if (module) {
        load->module = module;
        load->moduleHeader = header;
        if (SPM_SendCheck200(&load->callContext, module, header, load->requestMessage,
                             load->responseMessage) == SPM_ANS_UNWRAP)
            ReportUnsupported(window, load, IDS_SPM_UNWRAP_ASKED, IDS_SPM_UNWRAP_MISSING,
                              IDS_SPM_UNWRAP_SHOWN);
    }
    return ShowResponse(window, load);
}

int HTTP_Load_Async(WindowRecord *window, int state, void **params)
{
    if (state == ASYNC_INIT)
        return HTTP_Start(window, params);
    HttpLoad *load = (HttpLoad *)*params;
    switch (state) {
    case ASYNC_ABORT:
        return HTTP_Abort(window, load);
    case STATE_CONNECT:
        return HTTP_Connect(window, load);
    case STATE_SEND:
        return HTTP_Send(window, load);
    case STATE_RECEIVE:
        return HTTP_Receive(window, load);
    case STATE_RESPONSE:
        return HTTP_ProcessResponse(window, load);
    case STATE_BODY:
        return HTTP_ReceiveBody(window, load);
    case STATE_AFTER_RESPONSE_CALL:
        return HTTP_AfterResponseCall(window, load);
    case STATE_AFTER_PREPROCESS:
        return HTTP_AfterPreprocess(window, load);
    }
    return ASYNC_DONE;
}
