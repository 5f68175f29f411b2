/* Loading an address into a window (see loadurl.h).
 *
 * Ownership along a page load: ACC_LoadURL copies the address and the
 * referrer before it ends the window's threads (the texts may belong to
 * the load being ended); ACC_StartWindowLoad takes the URLRecord and the
 * POST data and either shows a cached document, frees them, or hands them
 * to a new page-load thread, which frees them at its end or passes the
 * URLRecord to the load of a moved document. */
#include "net/loadurl.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "core/async.h"
#include "core/atom.h"
#include "core/busy.h"
#include "core/bytebuffer.h"
#include "core/error.h"
#include "core/res.h"
#include "core/strutil.h"
#include "core/url.h"
#include "core/window.h"
#include "lumeret_core_ids.h"
#include "lumeret_net_ids.h"
#include "net/history.h"
#include "net/protocol.h"
#include "net/request.h"
#include "net/winrecord.h"

/* --- Address texts. */

void ACC_NormalizeURL(char *text, int size)
{
    if (!text || size <= 0)
        return;
    char *colon = strchr(text, ':');
    for (char *p = text; *p && (!colon || p < colon); p++)
        if (*p >= 'A' && *p <= 'Z')
            *p += 'a' - 'A';
    if (strncmp(text, "http://", 7) == 0 && !strchr(text + 7, '/'))
        STR_AppendMax(text, "/", size);
}

/* Whether the disk cache holds the text as an address of its own (a copy
 * or a mirror), so that a typed cached address is not given a scheme. */
static int CacheKnows(const char *text)
{
    if (gDiskCacheLookups.lookup && gDiskCacheLookups.lookup(text, 0, 0, 0))
        return 1;
    if (gDiskCacheLookups.lookupMirror) {
        char *mapped = gDiskCacheLookups.lookupMirror(text, 0, 0, 0);
        if (mapped) {
            free(mapped);
            return 1;
        }
    }
    return 0;
}

void ACC_CompleteTypedURL(char *text, int size)
{
    if (!text || size <= 0)
        return;
    char *start = STR_Trim(text);
    if (start != text)
        STR_CopyDown(text, start);
    const char *colon = strchr(text, ':');
    const char *dot = strchr(text, '.');
    if (colon && (!dot || dot > colon))
        return;   /* it has a scheme ("host.name:port" does not count) */
    if (CacheKnows(text))
        return;
    const char *scheme = strstr(text, "ftp") ? "ftp://" : strstr(text, "gopher") ? "gopher://"
                                                                                  : "http://";
    char *typed = STR_Dup(text);
    if (!typed)
        return;
    STR_CopyN(text, scheme, size - 1);
    STR_AppendMax(text, typed, size);
    free(typed);
}

LoadWindows gLoadWindows;

static void RefreshToolbar(WindowRecord *window)
{
    if (gLoadWindows.refreshToolbar)
        gLoadWindows.refreshToolbar(window);
}

static void AddVisit(const char *address, const char *title)
{
    if (gLoadWindows.addVisit)
        gLoadWindows.addVisit(address, title, time(0));
}

static const char *DocumentAddress(Document *document)
{
    return document && gLoadWindows.documentAddress ? gLoadWindows.documentAddress(document) : 0;
}

/* --- The cache and the viewers, then the load. */

/* ACC_StartWindowLoad with the number of moves that led to it. */
static void StartLoad(WindowRecord *window, URLRecord *address, int addToHistory, int isPost,
                      int reload, int reloadImages, char *postData, const char *referrer,
                      int redirects)
{
    char *referrerCopy = referrer ? STR_Dup(referrer) : 0;
    window->presentedType = 0;
    const char *current = address->currentAddress ? address->currentAddress : "";

    if (gLoadWindows.showCached && gLoadWindows.showCached(window, address, addToHistory, isPost,
                                                           reload, reloadImages, postData)) {
        /* shown from the window's document cache */
    } else if (!reload && gLoadWindows.activateViewer && gLoadWindows.activateViewer(current)) {
        window->ddeTransaction = 0;
    } else {
        PageLoadParams *block = (PageLoadParams *)calloc(1, sizeof(PageLoadParams));
        if (block) {
            block->address = address;
            block->addToHistory = addToHistory;
            block->isPost = isPost;
            block->reload = reload;
            block->reloadImages = reloadImages;
            block->postData = postData;
            block->referrer = referrerCopy;
            block->redirects = redirects;
            block->result = LOAD_FAILED;
            if (ASYNC_StartThread(ACC_LoadIntoWindow_Async, block, window))
                return;
            free(block);
        }
        ERR_Report(window, IDS_NO_MEMORY, 0, 0);
    }
    free(postData);
    free(referrerCopy);
    URLREC_Free(address);
}

void ACC_StartWindowLoad(WindowRecord *window, URLRecord *address, int addToHistory, int isPost,
                         int reload, int reloadImages, char *postData, const char *referrer)
{
    if (!window || !address) {
        free(postData);
        URLREC_Free(address);
        return;
    }
    StartLoad(window, address, addToHistory, isPost, reload, reloadImages, postData, referrer, 0);
}

static int NoAddress(WindowRecord *window, char *postData)
{
    ERR_Report(window, IDS_NO_URL, 0, 0);
    free(postData);
    RefreshToolbar(window);
    return -1;
}

int ACC_LoadURL(WindowRecord *window, const char *url, int addToHistory, int isPost, int reload,
                int reloadImages, char *postData, const char *referrer)
{
    if (!url || !url[0] || !window)
        return NoAddress(window, postData);
    if (gLoadWindows.noteAddress) {
        char *shown = URL_HidePassword(url);
        gLoadWindows.noteAddress(window, shown ? shown : "");
        free(shown);
    }

    char address[ACC_URL_BUFFER];
    if (url[0] == '#') {
        const char *base = DocumentAddress(window->currentDoc);
        if (!base)
            return NoAddress(window, postData);
        /* Joined within the address limit: a longer fragment is cut. */
        STR_CopyN(address, base, ACC_URL_MAX);
        STR_AppendMax(address, url, ACC_URL_MAX + 1);
    } else {
        STR_CopyN(address, url, ACC_URL_MAX);
    }
    /* The texts may belong to the load about to be ended. */
    char *referrerCopy = referrer ? STR_Dup(referrer) : 0;
    ASYNC_EndWindowThreads(window);

    ACC_CompleteTypedURL(address, sizeof address);
    ACC_NormalizeURL(address, sizeof address);
    URLRecord *record = URLREC_New(address);
    if (!record) {
        ERR_Report(window, IDS_NO_MEMORY, 0, 0);
        free(postData);
    } else {
        ACC_StartWindowLoad(window, record, addToHistory, isPost, reload, reloadImages, postData,
                            referrerCopy);
    }
    free(referrerCopy);
    return 0;
}

/* --- The page-load thread. */

/* "<prefix><address>" on the busy stack at the modal-busy level. */
static void PushStatus(WindowRecord *window, int prefixId, const char *address)
{
    char text[ACC_URL_MAX + 300];
    char *shown = URL_HidePassword(address ? address : "");
    STR_CopyN(text, RES_GetString(prefixId), 255);
    STR_AppendN(text, shown ? shown : "", ACC_URL_MAX);
    free(shown);
    BUSY_Push(window, BUSY_MODAL, text);
}

/* "The attempt to load '%s' failed." for the address as it may be shown. */
static void ReportFailed(WindowRecord *window, const char *address)
{
    char *shown = URL_HidePassword(address ? address : "");
    ERR_Report(window, IDS_LOAD_FAILED, shown ? shown : "", 0);
    free(shown);
}

static void ClearLocalFile(Request *request)
{
    free(request->localFile);
    request->localFile = 0;
}

static int PageLoadStart(WindowRecord *window, PageLoadParams *block)
{
    PushStatus(window, IDS_ACCESSING_URL, block->address->currentAddress);
    window->loading = 1;
    Request *request = block->isPost ? window->postRequest : window->pageRequest;
    /* Nothing of the last load stays (a form keeps its own content type). */
    if (!block->isPost)
        request->contentType = 0;
    request->contentLength = 0;
    request->encoding = 0;
    request->flags = 0;
    request->sink = 0;
    ClearLocalFile(request);
    request->targetFile = 0;
    request->outputFormat = ATOM_For("www/present");
    if (block->isPost)
        request->postData = block->postData;   /* the block's until the load ends */
    block->request = request;
    request->address = block->address;
    free(request->referrer);
    request->referrer = block->referrer;
    block->referrer = 0;
    block->previousDoc = window->currentDoc;
    if (block->addToHistory)
        request->flags |= REQ_FLAG_HISTORY;
    else
        request->flags &= ~REQ_FLAG_HISTORY;
    if (block->reload)
        request->flags |= REQ_FLAG_RELOAD;

    ProtocolParams *load = (ProtocolParams *)calloc(1, sizeof(ProtocolParams));
    block->result = LOAD_FAILED;
    if (!load)
        return 1;   /* the preset failure ends the load */
    load->request = request;
    load->result = &block->result;
    ASYNC_DoCall(ACC_LoadNoRedirect_Async, load);
    return 1;
}

/* What every end of a page load or a download does; the window may be
 * gone after the DDE result (a windowless job is closed by it). */
static int LoadEnd(WindowRecord *window, int outcome, int sendResult)
{
    RefreshToolbar(window);
    free(window->pendingURL);
    window->pendingURL = 0;
    if (window->currentDoc && gLoadWindows.sendURLEcho)
        gLoadWindows.sendURLEcho(window);
    if (sendResult && window->ddeTransaction && gLoadWindows.sendLoadResult)
        gLoadWindows.sendLoadResult(window->ddeTransaction, window->windowId, outcome);
    return ASYNC_DONE;
}

/* Lets the Request forget what the block frees. */
static void Detach(PageLoadParams *block)
{
    if (!block->request)
        return;
    if (block->request->postData == block->postData)
        block->request->postData = 0;
    if (block->request->address == block->address)
        block->request->address = 0;
}

static void FreeBlockTexts(PageLoadParams *block)
{
    Detach(block);
    free(block->postData);
    block->postData = 0;
    URLREC_Free(block->address);
    block->address = 0;
}

static int PageLoadEnd(WindowRecord *window, int outcome, int sendResult)
{
    window->loading = 0;
    return LoadEnd(window, outcome, sendResult);
}

static int PageLoadEnded(WindowRecord *window, PageLoadParams *block)
{
    Request *request = block->request;
    ClearLocalFile(request);
    free(request->referrer);
    request->referrer = 0;
    request->flags &= ~REQ_FLAG_HISTORY;
    BUSY_SetMessage(window, -1, "");

    int result = block->result;
    if (result == LOAD_MOVED && block->redirects < ACC_MAX_REDIRECTS) {
        Detach(block);
        free(block->postData);
        block->postData = 0;
        AddVisit(block->address->requestedAddress, RES_GetString(IDS_DOCUMENT_MOVED));
        URLRecord *moved = block->address;
        block->address = 0;
        BUSY_Pop(window);
        /* A POST is fetched again as a GET, without data or referrer; the
         * load of the new address reports to a DDE client. */
        StartLoad(window, moved, block->addToHistory, 0, block->reload, block->reloadImages, 0, 0,
                  block->redirects + 1);
        return PageLoadEnd(window, 1, 0);
    }
    if (result != LOAD_DONE) {
        if (!window->ddeTransaction && !(request->flags & REQ_FLAG_QUIET))
            ReportFailed(window, block->address->requestedAddress);
        FreeBlockTexts(block);
        if (gLoadWindows.invalidate)
            gLoadWindows.invalidate(window);
        BUSY_Pop(window);
        return PageLoadEnd(window, 0, 1);
    }

    Document *d = window->currentDoc;
    int newDocument = d && d != block->previousDoc;
    Detach(block);
    free(block->postData);
    block->postData = 0;
    if (newDocument && gLoadWindows.showNewDocument &&
        gLoadWindows.showNewDocument(window, block->reloadImages))
        return 2;
    /* The data went to a viewer, a helper or a file, or a message was
     * shown: no document for a DDE client (a window without a view has its
     * document all the same). */
    BUSY_Pop(window);
    FreeBlockTexts(block);
    return PageLoadEnd(window, newDocument, 1);
}

static int ImagesDone(WindowRecord *window, PageLoadParams *block)
{
    if (window->connection.kind == CONN_HTTP)
        WIN_CloseCachedConnection(&window->connection);
    if (gLoadWindows.imagesLoaded)
        gLoadWindows.imagesLoaded(window);
    BUSY_Pop(window);
    FreeBlockTexts(block);
    return PageLoadEnd(window, 1, 1);
}

static int PageLoadCancelled(WindowRecord *window, PageLoadParams *block)
{
    if (gLoadWindows.loadCancelled)
        gLoadWindows.loadCancelled(window);
    if (block->request) {
        ClearLocalFile(block->request);
        free(block->request->referrer);
        block->request->referrer = 0;
    }
    BUSY_Pop(window);
    FreeBlockTexts(block);
    free(block->referrer);
    block->referrer = 0;
    return PageLoadEnd(window, 1, 1);
}

int ACC_LoadIntoWindow_Async(WindowRecord *window, int state, void **params)
{
    PageLoadParams *block = (PageLoadParams *)*params;
    switch (state) {
    case ASYNC_INIT:
        return PageLoadStart(window, block);
    case 1:
        return PageLoadEnded(window, block);
    case 2:
        return ImagesDone(window, block);
    case ASYNC_ABORT:
        return PageLoadCancelled(window, block);
    }
    return ASYNC_DONE;
}

/* --- Downloads, HEAD requests and the source view. */

/* The block of a download, HEAD or source-view thread. */
struct JobParams {
    char *address;
    char *referrer;
    char *targetFile;
    ByteBuffer *source;   /* source view: a copy of the document's source */
    URLRecord *record;
    Request *request;
    int loaded;           /* 1 or 0 from ACC_LoadRequest_Async */
};

static void FreeJob(JobParams *job)
{
    if (job->request) {
        job->request->address = 0;
        job->request->referrer = 0;
        job->request->targetFile = 0;
        job->request->sourceText = 0;
        REQ_Free(job->request);
        job->request = 0;
    }
    URLREC_Free(job->record);
    job->record = 0;
    BUF_Delete(job->source);
    job->source = 0;
    free(job->address);
    free(job->referrer);
    free(job->targetFile);
    job->address = job->referrer = job->targetFile = 0;
}

static void DropJob(JobParams *job)
{
    if (!job)
        return;
    FreeJob(job);
    free(job);
}

/* A job block for a copied, normalised address; null after reporting. */
static JobParams *NewJob(WindowRecord *window, const char *url, const char *referrer,
                         const char *targetFile)
{
    if (!url || !url[0]) {
        NoAddress(window, 0);
        return 0;
    }
    JobParams *job = (JobParams *)calloc(1, sizeof(JobParams));
    char *address = (char *)malloc(ACC_URL_BUFFER);
    if (!job || !address) {
        free(job);
        free(address);
        ERR_Report(window, IDS_NO_MEMORY, 0, 0);
        return 0;
    }
    STR_CopyN(address, url, ACC_URL_MAX);
    ACC_NormalizeURL(address, ACC_URL_BUFFER);
    job->address = address;
    if (referrer)
        job->referrer = STR_Dup(referrer);
    if (targetFile && targetFile[0])
        job->targetFile = STR_Dup(targetFile);
    if ((referrer && !job->referrer) || (targetFile && targetFile[0] && !job->targetFile)) {
        DropJob(job);
        ERR_Report(window, IDS_NO_MEMORY, 0, 0);
        return 0;
    }
    return job;
}

static void StartJob(WindowRecord *window, AsyncStateFn fn, JobParams *job)
{
    if (job && !ASYNC_StartThread(fn, job, window)) {
        DropJob(job);
        ERR_Report(window, IDS_NO_MEMORY, 0, 0);
    }
}

/* Makes the job's URLRecord and Request for the output format, pushes the
 * status (none for 0) and the load; 0 when memory ran out (reported). */
static int LoadJob(WindowRecord *window, JobParams *job, const char *format, int statusId,
                   int flags, int method)
{
    job->record = URLREC_New(job->address);
    job->request = job->record ? REQ_NewForFormat(ATOM_For(format)) : 0;
    ProtocolParams *load = job->request ? (ProtocolParams *)calloc(1, sizeof(ProtocolParams)) : 0;
    if (!load) {
        ERR_Report(window, IDS_NO_MEMORY, 0, 0);
        return 0;
    }
    Request *request = job->request;
    request->address = job->record;
    request->referrer = job->referrer;
    request->targetFile = job->targetFile;
    request->sourceText = job->source;
    request->flags = flags;
    if (method)
        request->method = method;
    if (statusId)
        PushStatus(window, statusId, job->record->currentAddress);
    load->request = request;
    load->result = &job->loaded;
    job->loaded = 0;
    ASYNC_DoCall(ACC_LoadRequest_Async, load);
    return 1;
}

void ACC_DownloadURLEx(WindowRecord *window, const char *url, const char *referrer,
                       const char *targetFile, int flag)
{
    (void)flag;
    StartJob(window, ACC_Download_Async, NewJob(window, url, referrer, targetFile));
}

void ACC_DownloadURLTo(WindowRecord *window, const char *url, const char *referrer,
                       const char *targetFile, int flag)
{
    ACC_DownloadURLEx(window, url, referrer, targetFile, flag);
}

void ACC_DownloadURL(WindowRecord *window, const char *url, const char *referrer)
{
    ACC_DownloadURLEx(window, url, referrer, 0, 0);
}

int ACC_Download_Async(WindowRecord *window, int state, void **params)
{
    JobParams *job = (JobParams *)*params;
    if (state == ASYNC_INIT) {
        if (LoadJob(window, job, "www/unknown", IDS_DOWNLOADING, REQ_FLAG_SAVE, 0))
            return 1;
        FreeJob(job);
        return LoadEnd(window, 0, 1);
    }
    BUSY_Pop(window);
    if (state == 1 && !job->loaded)
        ReportFailed(window, job->address);
    int outcome = state == 1 ? job->loaded : 1;
    FreeJob(job);
    return LoadEnd(window, outcome, 1);
}

void ACC_GetHead(WindowRecord *window, const char *url)
{
    StartJob(window, ACC_GetHead_Async, NewJob(window, url, 0, 0));
}

int ACC_GetHead_Async(WindowRecord *window, int state, void **params)
{
    JobParams *job = (JobParams *)*params;
    if (state == ASYNC_INIT) {
        if (LoadJob(window, job, "www/unknown", IDS_RETRIEVING_HEAD, REQ_FLAG_SAVE, METHOD_HEAD))
            return 1;
        FreeJob(job);
        RefreshToolbar(window);
        return ASYNC_DONE;
    }
    BUSY_Pop(window);
    if (state == 1) {
        if (!job->loaded)
            ReportFailed(window, job->address);
        if (window->ddeTransaction && gLoadWindows.sendResult)
            gLoadWindows.sendResult(window->ddeTransaction, window->windowId,
                                    job->request && job->request->headText ? job->request->headText
                                                                           : "");
    }
    FreeJob(job);
    RefreshToolbar(window);
    return ASYNC_DONE;
}

void ACC_ViewSource(WindowRecord *window)
{
    Document *d = window ? window->currentDoc : 0;
    const char *address = DocumentAddress(d);
    if (!address || !address[0])
        return;
    JobParams *job = NewJob(window, address, 0, 0);
    if (!job)
        return;
    ByteBuffer *source = gLoadWindows.documentSource ? gLoadWindows.documentSource(d) : 0;
    job->source = BUF_New();
    if (!job->source ||
        (source && BUF_PutBlock(job->source, BUF_Data(source), BUF_Length(source)) != 0)) {
        DropJob(job);
        ERR_Report(window, IDS_NO_MEMORY, 0, 0);
        return;
    }
    WindowRecord *shown = gLoadWindows.openDocumentWindow ? WIN_New(WINDOW_BROWSER) : 0;
    if (!shown || !gLoadWindows.openDocumentWindow(shown) ||
        !ASYNC_StartThread(ACC_ViewSource_Async, job, shown)) {
        /* What the new window said goes with it: say it here as well. */
        if (shown && gLoadWindows.closeWindow)
            gLoadWindows.closeWindow(shown);
        DropJob(job);
        ReportFailed(window, address);
    }
}

int ACC_ViewSource_Async(WindowRecord *window, int state, void **params)
{
    JobParams *job = (JobParams *)*params;
    if (state == ASYNC_INIT) {
        if (LoadJob(window, job, "www/present", 0, REQ_FLAG_NO_DOCCACHE, 0))
            return 1;
    } else if (state == 1 && !job->loaded) {
        ReportFailed(window, job->address);
    }
    FreeJob(job);
    RefreshToolbar(window);
    return ASYNC_DONE;
}
