/* The protocol registry, the protocol choice and the three load entry
 * points of the access manager. */
#include "net/protocol.h"

#include <stdlib.h>
#include <string.h>

#include "core/async.h"
#include "core/bytebuffer.h"
#include "core/error.h"
#include "core/list.h"
#include "core/prefs.h"
#include "core/strutil.h"
#include "lumeret_core_ids.h"
#include "lumeret_net_ids.h"
#include "net/converter.h"
#include "net/dcache.h"
#include "net/file.h"
#include "net/ftp.h"
#include "net/gopher.h"
#include "net/http.h"
#include "net/news.h"
#include "net/request.h"
#include "net/smtp.h"
#include "net/stream.h"
#include "net/telnet.h"

/* Longest scheme the choice looks up. */
#define MAX_SCHEME 15

List *gProtocolList;
ProtocolRecord gViewSourceProtocol = {"_viewsource_", ACC_LoadViewSource, 0};
ProtocolRecord gDiskCacheProtocol = {"dcache", 0, 0};
DiskCacheLookups gDiskCacheLookups;

/* The built-in schemes, in the order they are added (so http is searched
 * first).  A row whose client this program does not have is not
 * registered; its scheme is then answered as unsupported. */
static ProtocolRecord gBuiltinProtocols[] = {
    {"tn3270", TELNET_Load, 0},
    {"rlogin", TELNET_Load, 0},
    {"telnet", TELNET_Load, 0},
    {"mailto", SMTP_LoadMailto, 0},
    {"news", 0, NEWS_Load_Async},
    {"gopher", 0, GOPHER_Load_Async},
    {"file", 0, FILE_Load_Async},
    {"ftp", 0, FTP_Load_Async},
    {"http", 0, HTTP_Load_Async},
};

int ACC_RegisterBuiltinProtocols(void)
{
    if (!gProtocolList)
        gProtocolList = LIST_Create();
    for (size_t i = 0; i < sizeof gBuiltinProtocols / sizeof gBuiltinProtocols[0]; i++)
        if (gBuiltinProtocols[i].load || gBuiltinProtocols[i].fn)
            LIST_Add(gProtocolList, &gBuiltinProtocols[i]);
    return 1;
}

int ACC_RegisterProtocol(ProtocolRecord *record)
{
    if (!gProtocolList)
        ACC_RegisterBuiltinProtocols();
    LIST_Add(gProtocolList, record);
    return 1;
}

int ACC_UnregisterProtocol(ProtocolRecord *record)
{
    LIST_Remove(gProtocolList, record);
    return 1;
}

void ACC_FreeProtocols(void)
{
    LIST_Free(gProtocolList);
    gProtocolList = 0;
}

/* Whether the disk cache serves the address (a copy that needs no
 * revalidation, or a mirror). */
static int CacheServes(const char *address)
{
    if (!gPrefs.Enable_Disk_Cache || !gDiskCacheLookups.lookup || !gDiskCacheProtocol.fn)
        return 0;
    CacheEntry *entry = gDiskCacheLookups.lookup(address, 0, 0, 0);
    if (entry) {
        int policy = gPrefs.Verify_Policy;
        return !entry->main || policy == 0 || (policy == 1 && entry->usedSinceStartup);
    }
    if (gDiskCacheLookups.lookupMirror) {
        char *mapped = gDiskCacheLookups.lookupMirror(address, 0, 0, 0);
        if (mapped) {
            free(mapped);
            return 1;
        }
    }
    return 0;
}

ProtocolRecord *ACC_FindProtocol(Request *request, URLRecord *address)
{
    if (!gProtocolList)
        ACC_RegisterBuiltinProtocols();
    if (!address || !address->currentAddress)
        return 0;
    if (request && request->sourceText)
        return &gViewSourceProtocol;
    /* a copy stands for the address's GET only: a POST or HEAD goes out */
    int method = request ? request->method : METHOD_GET;
    if (!(request && (request->flags & REQ_FLAG_RELOAD)) && (method == METHOD_GET || method == 0) &&
        CacheServes(address->currentAddress))
        return &gDiskCacheProtocol;

    char scheme[MAX_SCHEME + 1];
    if (address->proxyKind != PROXY_NONE) {
        strcpy(scheme, "http");
    } else {
        const char *colon = strchr(address->currentAddress, ':');
        size_t length = colon ? (size_t)(colon - address->currentAddress) : 0;
        if (length < 1 || length > MAX_SCHEME)
            return 0;
        memcpy(scheme, address->currentAddress, length);
        scheme[length] = 0;
    }

    for (ListNode *node = gProtocolList ? gProtocolList->next : 0; node; node = node->next) {
        ProtocolRecord *record = (ProtocolRecord *)node->object;
        if (record && record->scheme && strcmp(record->scheme, scheme) == 0)
            return record;
    }
    return 0;
}

static const char *CurrentAddress(Request *request)
{
    if (request && request->address && request->address->currentAddress)
        return request->address->currentAddress;
    return "";
}

int ACC_Dispatch_Async(WindowRecord *window, int state, void **params)
{
    if (state != ASYNC_INIT)
        return ASYNC_DONE;
    ProtocolParams *block = (ProtocolParams *)*params;
    Request *request = block->request;
    if (request->method == 0)
        request->method = METHOD_GET;

    ProtocolRecord *protocol = ACC_FindProtocol(request, request->address);
    if (protocol && protocol->load) {
        *block->result = protocol->load(request, window);
    } else if (protocol && protocol->fn) {
        /* The protocol's frame takes this one's place and the block passes
         * to it; should the push fail, the preset result stands. */
        *block->result = LOAD_FAILED;
        *params = 0;
        ASYNC_DoCall(protocol->fn, block);
    } else {
        ERR_Report(window, IDS_UNSUPPORTED_PROTOCOL, CurrentAddress(request), 0);
        *block->result = LOAD_DONE;
    }
    return ASYNC_DONE;
}

static int HasAddress(Request *request)
{
    return request && request->address && request->address->currentAddress &&
           request->address->currentAddress[0];
}

int ACC_LoadNoRedirect_Async(WindowRecord *window, int state, void **params)
{
    if (state != ASYNC_INIT)
        return ASYNC_DONE;
    ProtocolParams *block = (ProtocolParams *)*params;
    if (!HasAddress(block->request)) {
        *block->result = LOAD_NOTHING;
        return ASYNC_DONE;
    }
    if (!block->request->outputFormat)
        block->request->outputFormat = ATOM_For("www/present");
    return ACC_Dispatch_Async(window, state, params);
}

/* The frame record of ACC_LoadRequest_Async, which replaces the caller's
 * block at state 0. */
struct LoadRequestRecord {
    Request *first;         /* the caller's Request */
    int *callerResult;      /* the load result, then 1 or 0 */
    Request *followUp;      /* the Request of the redirect being loaded; owned */
    int redirects;          /* redirects followed so far */
    char *addressBefore;    /* the current address when the last load began; owned */
};

/* Pushes ACC_Dispatch_Async for one Request, whose load result lands in
 * the caller's int.  0 when memory runs out (reported). */
static int DispatchOne(LoadRequestRecord *record, Request *request)
{
    free(record->addressBefore);
    record->addressBefore = STR_Dup(request->address->currentAddress);
    ProtocolParams *block = (ProtocolParams *)calloc(1, sizeof(ProtocolParams));
    if (!record->addressBefore || !block) {
        free(block);
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        return 0;
    }
    block->request = request;
    block->result = record->callerResult;
    *record->callerResult = LOAD_FAILED;
    ASYNC_DoCall(ACC_Dispatch_Async, block);
    return 1;
}

/* The Request for the next hop of a redirect: the same URLRecord, and what
 * the caller asked of the first one (its conversions, output, flags, sink,
 * target file, HEAD); a POST is fetched again with GET and no referrer is
 * sent.  The conversion list is the first Request's, borrowed.  Null when out
 * of memory. */
static Request *MakeFollowUp(Request *first)
{
    Request *next = REQ_New();
    if (!next)
        return 0;
    FMT_FreeConversions(next->conversions);
    next->conversions = first->conversions;
    next->outputFormat = first->outputFormat;
    next->address = first->address;
    next->flags = first->flags & ~REQ_FLAG_FROM_CACHE;
    next->sink = first->sink;
    next->targetFile = first->targetFile;
    if (first->method == METHOD_HEAD)
        next->method = METHOD_HEAD;
    return next;
}

/* Frees what the record owns, handing a redirected HEAD response's text
 * back to the caller's Request. */
static void DropFollowUp(LoadRequestRecord *record)
{
    Request *next = record->followUp;
    if (!next)
        return;
    if (next->headText) {
        free(record->first->headText);
        record->first->headText = next->headText;
        next->headText = 0;
    }
    next->conversions = 0;
    REQ_Free(next);
    record->followUp = 0;
}

static int FinishLoadRequest(LoadRequestRecord *record, int outcome)
{
    DropFollowUp(record);
    free(record->addressBefore);
    record->addressBefore = 0;
    *record->callerResult = outcome;
    return ASYNC_DONE;
}

int ACC_LoadRequest_Async(WindowRecord *window, int state, void **params)
{
    if (state == ASYNC_INIT) {
        ProtocolParams *block = (ProtocolParams *)*params;
        if (!HasAddress(block->request)) {
            *block->result = 0;
            return ASYNC_DONE;
        }
        LoadRequestRecord *record = (LoadRequestRecord *)calloc(1, sizeof(LoadRequestRecord));
        if (!record) {
            ERR_Report(0, IDS_NO_MEMORY, 0, 0);
            *block->result = 0;
            return ASYNC_DONE;
        }
        record->first = block->request;
        record->callerResult = block->result;
        free(block);
        *params = record;
        if (!record->first->outputFormat)
            record->first->outputFormat = ATOM_For("www/present");
        if (!DispatchOne(record, record->first))
            return FinishLoadRequest(record, 0);
        return 1;
    }

    LoadRequestRecord *record = (LoadRequestRecord *)*params;
    if (state != 1)
        return FinishLoadRequest(record, 0);  /* ended, or a state never used */

    DropFollowUp(record);
    int result = *record->callerResult;
    if (result == LOAD_DONE)
        return FinishLoadRequest(record, 1);
    if (result != LOAD_MOVED)
        return FinishLoadRequest(record, 0);

    /* A redirect: follow it unless it leads nowhere new or the chain is too
     * long (a loop between addresses ends here too). */
    const char *now = record->first->address->currentAddress;
    if (!now || !now[0] || strcmp(now, record->addressBefore) == 0 ||
        record->redirects >= ACC_MAX_REDIRECTS)
        return FinishLoadRequest(record, 0);
    record->redirects++;
    record->followUp = MakeFollowUp(record->first);
    if (!record->followUp) {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        return FinishLoadRequest(record, 0);
    }
    if (!DispatchOne(record, record->followUp))
        return FinishLoadRequest(record, 0);
    return 1;
}

int ACC_LoadViewSource(Request *request, WindowRecord *window)
{
    Stream *stream = FMT_MakeStream(window, ATOM_For("text/plain"), request);
    if (!stream)
        return LOAD_FAILED;
    ByteBuffer *source = request->sourceText;
    stream->cls->write(stream, (char *)BUF_Data(source), BUF_Length(source));
    stream->cls->free(stream);
    return LOAD_DONE;
}
