/* Loading the pictures of documents, as state functions of the thread
 * engine.
 *
 * The loader walks the document and hands each picture that needs loading
 * to IMG_LoadImageStep, directly (one after another) or through the
 * throttle, which starts an image thread per picture while the window has
 * fewer than Max_Connections of them and otherwise waits.  The loader and
 * the image threads meet only through the window's count of running image
 * threads and the block token, the window record's address: each image
 * thread that ends wakes the loader, which finishes once the count is 0.
 *
 * A record carries IMG_LOADING from the first step of its load to the
 * last, so that a second load of it finishes at once and no reset or
 * eviction frees bits its decoder may still write. */
#include "document/imageload.h"

#include <stdlib.h>
#include <string.h>

#include "core/async.h"
#include "core/atom.h"
#include "core/busy.h"
#include "core/error.h"
#include "core/prefs.h"
#include "core/res.h"
#include "core/window.h"
#include "document/clientmap.h"
#include "document/document.h"
#include "document/docview.h"
#include "document/element.h"
#include "document/painter.h"
#include "document/winlayout.h"
#include "lumeret_core_ids.h"
#include "lumeret_media_ids.h"
#include "media/imagecache.h"
#include "media/imgdisplay.h"
#include "media/imgprogress.h"
#include "net/protocol.h"
#include "net/request.h"

enum {
    DOC_STATE_ELEMENTS = 1,
    DOC_STATE_BACKGROUND = 3,
    DOC_STATE_BACKGROUND_DONE = 4,
    DOC_STATE_WAIT = 5
};

static uint32_t IMG_Token(WindowRecord *window)
{
    return (uint32_t)(uintptr_t)window;
}

int IMG_NeedsLoading(const ImageInfo *record)
{
    return record && (record->flags & (IMG_NOT_LOADED | IMG_PARTIAL)) &&
           !(record->flags & IMG_LOADING);
}

static int IMG_IsImageElement(const DocElement *e)
{
    return e->kind == ELEM_IMAGE || e->kind == ELEM_INPUT_IMAGE;
}

static void IMG_NoMemory(WindowRecord *window, ImageInfo *record)
{
    ERR_Report(window, IDS_NO_MEMORY, NULL, NULL);
    if (record)
        record->flags = IMG_BROKEN | (record->flags & IMG_LOADING);
}

/* A block for one picture with its own request; null after the memory
 * message (the record is then broken). */
static ImageLoadParams *IMG_NewLoadBlock(WindowRecord *window, ImageInfo *record, int mode,
                                         int element, int reload)
{
    ImageLoadParams *p = (ImageLoadParams *)calloc(1, sizeof(ImageLoadParams));
    Request *request = p ? REQ_NewForFormat(ATOM_For("www/inline_image")) : NULL;
    if (!request) {
        free(p);
        IMG_NoMemory(window, record);
        return NULL;
    }
    if (reload)
        request->flags |= REQ_FLAG_RELOAD;
    p->record = record;
    p->request = request;
    p->window = window;
    p->mode = mode;
    p->element = element;
    return p;
}

/* Frees the block's request, its address and the referrer copy. */
static void IMG_FreeLoadRequest(ImageLoadParams *p)
{
    if (p->request) {
        URLREC_Free(p->request->address);
        p->request->address = NULL;
        p->request->referrer = NULL;
        REQ_Free(p->request);
        p->request = NULL;
    }
    free(p->referrer);
    p->referrer = NULL;
}

/* The address sent as Referer: the document's, unless it names a file of
 * this machine, whose path is nobody else's business. */
static const char *IMG_Referrer(WindowRecord *window)
{
    const char *url = window && window->currentDoc ? window->currentDoc->url : NULL;
    if (!url || _strnicmp(url, "file:", 5) == 0)
        return NULL;
    return url;
}

static void IMG_PopBusy(WindowRecord *window, ImageLoadParams *p)
{
    if (p->busyPushed) {
        BUSY_Pop(window);
        p->busyPushed = 0;
    }
}

/* --- Invalidation -------------------------------------------------------- */

struct ElementArea {
    int element;
    int inset;       /* border width to leave out, or -1 for the whole box */
};

static void IMG_InvalidateElementIn(WindowRecord *w, void *context)
{
    const ElementArea *area = (const ElementArea *)context;
    Document *document = w->currentDoc;
    if (!w->viewWindow || area->element < 0 || area->element >= document->elementCount)
        return;
    const DocElement *e = &document->elements[area->element];
    RECT r = e->rect;
    if (area->inset > 0)
        InflateRect(&r, -area->inset, -area->inset);
    OffsetRect(&r, -w->scrollX, -w->scrollY);
    InvalidateRect(w->viewWindow, &r, TRUE);
}

/* Every element showing the record, in every window showing its document:
 * the broken placeholder is drawn there now. */
static void IMG_InvalidateUsers(ImageInfo *record)
{
    if (!record->users)
        return;
    for (ListNode *node = record->users->next; node; node = node->next) {
        ImageUser *user = (ImageUser *)node->object;
        ElementArea area = {user->element, -1};
        IMG_ForEachWindowShowing(user->document, IMG_InvalidateElementIn, &area);
    }
}

/* After a picture arrived: the layout follows its size, or, drawn all at
 * once (no progressive rows), the elements whose box fits it are redrawn. */
static void IMG_ShowLoadedPicture(WindowRecord *w, ImageLoadParams *p)
{
    ImageInfo *record = p->record;
    Document *document = w->currentDoc;
    if (!document)
        return;
    if ((p->mode != IMG_MODE_DOCUMENT || gPrefs.Reformat_Handling >= 2) &&
        LAY_FindResizedImage(document)) {
        LAY_ReformatWindow(w);
        return;
    }
    for (int i = p->element; i >= 0 && i < document->elementCount; i = document->elements[i].next) {
        const DocElement *e = &document->elements[i];
        if (!IMG_IsImageElement(e) || e->kindData2.image != record)
            continue;
        int width = e->rect.right - e->rect.left - 2 * e->border;
        int height = e->rect.bottom - e->rect.top - 2 * e->border;
        if (!gPrefs.Display_Images_Progressively && width == record->width &&
            height == record->height) {
            ElementArea area = {i, e->border};
            IMG_InvalidateElementIn(w, &area);
        }
    }
}

/* The element's client-side map when its file still has to be read. */
static ClientMap *IMG_UnloadedMap(WindowRecord *w, const ImageLoadParams *p)
{
    Document *document = w->currentDoc;
    if (!document || p->element < 0 || p->element >= document->elementCount)
        return NULL;
    const DocElement *e = &document->elements[p->element];
    if (!(e->flags & EF_USEMAP) || !e->kindData3.map || e->kindData3.map->state != MAP_NOT_LOADED)
        return NULL;
    return e->kindData3.map;
}

/* --- Progressive rows, the page behind pictures, reloads ----------------- */

/* Draws the element's new rows in one window: after a relayout when the
 * layout follows picture sizes, else only when the box already fits. */
static void IMG_DrawRowsIn(WindowRecord *w, ImageInfo *record, int element)
{
    Document *document = w->currentDoc;
    if (!w->paintDC || element < 0 || element >= document->elementCount)
        return;
    DocElement *e = &document->elements[element];
    if (gPrefs.Reformat_Handling >= 2) {
        if (LAY_ImageSizeChanged(document, element))
            LAY_ReformatWindow(w);
    } else {
        int width = e->rect.right - e->rect.left - 2 * e->border;
        int height = e->rect.bottom - e->rect.top - 2 * e->border;
        if (width != record->width || height != record->height)
            return;
    }
    DRAW_ImageRowsProgressive(w, element);
}

static int IMG_PageOf(WindowRecord *w, PicturePage *page)
{
    const Document *document = w->currentDoc;
    if (!document)
        return 0;
    page->background = document->background;
    page->hasColor = (document->docFlags & DOC_FLAG_BGCOLOR) != 0;
    page->color = document->backgroundColor;
    return 1;
}

void IMG_ConnectDocuments(void)
{
    gPictureDocuments.drawRows = IMG_DrawRowsIn;
    gPictureDocuments.pageOf = IMG_PageOf;
}

int IMG_ResetDocumentImages(Document *document, int releaseMaps)
{
    int reset = 0;
    if (!document || !document->elements)
        return 0;
    for (int i = 0; i < document->elementCount; i++) {
        DocElement *e = &document->elements[i];
        if (e->kind != ELEM_IMAGE && e->kind != ELEM_INPUT_IMAGE)
            continue;
        ImageInfo *record = e->kindData2.image;
        if (record && !(record->flags & (IMG_NOT_LOADED | IMG_LOADING))) {
            DIB_FreeDisplayData(record);
            record->width = 0;
            record->height = 0;
            record->flags = IMG_NOT_LOADED;
            reset = 1;
        }
        if (releaseMaps && (e->flags & EF_USEMAP) && e->kindData3.map)
            MAP_Release(e->kindData3.map);
    }
    return reset;
}

/* --- One picture --------------------------------------------------------- */

int IMG_LoadImageStep(WindowRecord *window, int state, void **params)
{
    ImageLoadParams *p = (ImageLoadParams *)*params;
    ImageInfo *record = p->record;
    switch (state) {
    case ASYNC_INIT: {
        if (!IMG_NeedsLoading(record)) {
            IMG_FreeLoadRequest(p);
            return ASYNC_DONE;
        }
        record->flags |= IMG_LOADING;
        p->request->address = URLREC_New(record->address);
        if (!p->request->address) {
            record->flags = IMG_BROKEN;
            IMG_FreeLoadRequest(p);
            return ASYNC_DONE;
        }
        const char *referrer = IMG_Referrer(window);
        ProtocolParams *load = (ProtocolParams *)calloc(1, sizeof(ProtocolParams));
        p->referrer = referrer ? _strdup(referrer) : NULL;
        if (!load || (referrer && !p->referrer)) {
            free(load);
            IMG_NoMemory(window, record);
            IMG_FreeLoadRequest(p);
            return ASYNC_ABORT;
        }
        char text[IMG_ADDRESS_MAX + 64];
        ERR_FormatText(text, sizeof text, RES_GetString(IDS_FETCHING_IMAGE), record->address, NULL);
        BUSY_Push(window, BUSY_BACKGROUND, text);
        p->busyPushed = 1;
        p->request->referrer = p->referrer;
        p->result = 0;
        load->request = p->request;
        load->result = &p->result;
        ASYNC_DoCall(ACC_LoadRequest_Async, load);
        return 1;
    }
    case 1:
        IMG_PopBusy(window, p);
        p->request->referrer = NULL;
        free(p->request->localFile);
        p->request->localFile = NULL;
        if (p->result == 1 && record->width && record->height) {
            if (DIB_BuildDisplayHeader(window, record) != 0) {
                ERR_Report(window, IDS_IMAGE_INVALID, NULL, NULL);
                record->flags = IMG_BROKEN | IMG_LOADING;
            }
        } else {
            if ((record->flags & ~IMG_LOADING) == 0 || (record->flags & IMG_NOT_LOADED))
                record->flags = IMG_BROKEN | IMG_LOADING;
            if (record->flags & IMG_BROKEN)
                IMG_InvalidateUsers(record);
        }
        IMG_FreeLoadRequest(p);
        if (p->mode == IMG_MODE_BACKGROUND || (record->flags & IMG_NOT_LOADED)) {
            record->flags &= ~IMG_LOADING;
            return ASYNC_DONE;
        }
        IMG_ShowLoadedPicture(window, p);
        record->flags &= ~IMG_LOADING;
        if (ClientMap *map = IMG_UnloadedMap(window, p)) {
            /* The map's file is read next, in this step's place. */
            MapLoadParams *load = (MapLoadParams *)calloc(1, sizeof(MapLoadParams));
            if (!load) {
                IMG_NoMemory(window, record);
                return ASYNC_ABORT;
            }
            load->map = map;
            ASYNC_DoCall(MAP_LoadStep, load);
            return 2;
        }
        return ASYNC_DONE;
    case 2:
        return ASYNC_DONE;
    case ASYNC_ABORT:
    default:
        IMG_FreeLoadRequest(p);
        record->flags &= ~IMG_LOADING;
        IMG_PopBusy(window, p);
        return ASYNC_DONE;
    }
}

/* --- Throttle and image threads ------------------------------------------ */

static void IMG_WakeLoader(ImageThreadParams *t)
{
    if (ASYNC_ThreadExists(t->waiter) && t->waiter->id == t->waiterId)
        ASYNC_UnblockOnToken(t->waiter, t->token);
}

int IMG_ThrottleStep(WindowRecord *window, int state, void **params)
{
    ImageLoadParams *p = (ImageLoadParams *)*params;
    switch (state) {
    case ASYNC_INIT:
        if (!p->token)
            p->token = IMG_Token(window);
        /* fall through */
    case 1: {
        AsyncThread *current = ASYNC_CurrentThread();
        if (window->imageLoads >= gPrefs.Max_Connections) {
            ASYNC_BlockOnToken(current, p->token);
            return 1;
        }
        ImageThreadParams *t = (ImageThreadParams *)calloc(1, sizeof(ImageThreadParams));
        if (t) {
            t->copy = *p;
            t->window = window;
            t->waiter = current;
            t->waiterId = current ? current->id : 0;
            t->token = p->token;
        }
        if (!t || !ASYNC_StartThread(IMG_ImageThreadStep, t, window)) {
            free(t);
            IMG_NoMemory(window, p->record);
            return ASYNC_ABORT;
        }
        p->request = NULL;  /* the image thread's now */
        return ASYNC_DONE;
    }
    case ASYNC_ABORT:
    default:
        IMG_FreeLoadRequest(p);
        return ASYNC_DONE;
    }
}

int IMG_ImageThreadStep(WindowRecord *window, int state, void **params)
{
    ImageThreadParams *t = (ImageThreadParams *)*params;
    switch (state) {
    case ASYNC_INIT: {
        window->imageLoads++;
        ImageLoadParams *load = (ImageLoadParams *)malloc(sizeof(ImageLoadParams));
        if (!load) {
            IMG_NoMemory(window, t->copy.record);
            IMG_FreeLoadRequest(&t->copy);
            return 1;
        }
        *load = t->copy;
        t->copy.request = NULL;
        ASYNC_DoCall(IMG_LoadImageStep, load);
        return 1;
    }
    case 1:
        window->imageLoads--;
        IMG_WakeLoader(t);
        return ASYNC_DONE;
    case ASYNC_ABORT:
    default:
        /* Also wakes the loader: it may outlive this thread when the
         * thread is ended on its own. */
        window->imageLoads--;
        IMG_FreeLoadRequest(&t->copy);
        IMG_WakeLoader(t);
        return ASYNC_DONE;
    }
}

/* --- A document's pictures ----------------------------------------------- */

static void IMG_EndDocumentLoad(WindowRecord *window)
{
    if (window->currentDoc)
        window->currentDoc->imagesIncomplete = DOC_HasFlaggedImage(window->currentDoc);
    BUSY_Pop(window);
}

/* From element `from` along the chain: the first image element whose
 * picture needs loading, or -1. */
static int IMG_NextToLoad(Document *document, int from)
{
    for (int i = from; document && i >= 0 && i < document->elementCount;
         i = document->elements[i].next) {
        const DocElement *e = &document->elements[i];
        if (IMG_IsImageElement(e) && IMG_NeedsLoading(e->kindData2.image))
            return i;
    }
    return -1;
}

int IMG_LoadDocumentImagesStep(WindowRecord *window, int state, void **params)
{
    ImageDocLoadParams *p = (ImageDocLoadParams *)*params;
    switch (state) {
    case ASYNC_INIT: {
        /* Page loads build the block of its first three words: a full one
         * is made here, so that the walk's position has its own room. */
        ImageDocLoadParams *full = (ImageDocLoadParams *)calloc(1, sizeof(ImageDocLoadParams));
        if (!full) {
            ERR_Report(window, IDS_NO_MEMORY, NULL, NULL);
            return ASYNC_DONE;
        }
        memcpy(full, p, 3 * sizeof(int32_t));
        full->nextElement = 0;
        free(*params);
        *params = full;
        p = full;
        BUSY_Push(window, BUSY_BACKGROUND, RES_GetString(IDS_LOADING_IMAGES));
    }
        /* fall through */
    case DOC_STATE_BACKGROUND: {
        ImageInfo *background = window->currentDoc ? window->currentDoc->background : NULL;
        if (background && (background->flags & (IMG_NOT_LOADED | IMG_PARTIAL))) {
            ImageLoadParams *load =
                IMG_NewLoadBlock(window, background, IMG_MODE_BACKGROUND, 0, p->reload);
            if (!load)
                return ASYNC_ABORT;
            ASYNC_DoCall(IMG_LoadImageStep, load);
            return DOC_STATE_BACKGROUND_DONE;
        }
        return background ? DOC_STATE_BACKGROUND_DONE : DOC_STATE_ELEMENTS;
    }
    case DOC_STATE_BACKGROUND_DONE:
        if (gDocumentView.invalidateAll)
            gDocumentView.invalidateAll(window);
        return DOC_STATE_ELEMENTS;
    case DOC_STATE_ELEMENTS: {
        Document *document = window->currentDoc;
        int element = p->load ? IMG_NextToLoad(document, p->nextElement) : -1;
        if (element < 0)
            return DOC_STATE_WAIT;
        ImageLoadParams *load = IMG_NewLoadBlock(window, document->elements[element].kindData2.image,
                                                 IMG_MODE_DOCUMENT, element, p->reload);
        if (!load)
            return ASYNC_ABORT;
        int oneByOne = window->connection.kind == CONN_HTTP || gPrefs.Max_Connections < 2;
        ASYNC_DoCall(oneByOne ? IMG_LoadImageStep : IMG_ThrottleStep, load);
        p->nextElement = document->elements[element].next;
        return DOC_STATE_ELEMENTS;
    }
    case DOC_STATE_WAIT:
        if (window->imageLoads >= 1) {
            ASYNC_BlockOnToken(ASYNC_CurrentThread(), IMG_Token(window));
            return DOC_STATE_WAIT;
        }
        IMG_EndDocumentLoad(window);
        return ASYNC_DONE;
    case ASYNC_ABORT:
    default:
        IMG_EndDocumentLoad(window);
        return ASYNC_DONE;
    }
}

int IMG_LoadSingleImageStep(WindowRecord *window, int state, void **params)
{
    ImageSingleLoadParams *p = (ImageSingleLoadParams *)*params;
    Document *document = window->currentDoc;
    switch (state) {
    case ASYNC_INIT: {
        BUSY_Push(window, BUSY_BACKGROUND, RES_GetString(IDS_LOADING_IMAGES));
        if (!document || p->element < 0 || p->element >= document->elementCount ||
            !IMG_IsImageElement(&document->elements[p->element]) ||
            !document->elements[p->element].kindData2.image)
            return 1;
        ImageLoadParams *load = IMG_NewLoadBlock(
            window, document->elements[p->element].kindData2.image, IMG_MODE_SINGLE, p->element,
            p->reload);
        if (!load)
            return ASYNC_ABORT;
        ASYNC_DoCall(IMG_LoadImageStep, load);
        return 1;
    }
    case 1:
        if (document)
            document->imagesIncomplete = DOC_HasFlaggedImage(document);
        BUSY_Pop(window);
        if ((!document || !document->imagesIncomplete) && gDocumentWindows.refreshToolbar)
            gDocumentWindows.refreshToolbar(window);
        return ASYNC_DONE;
    case ASYNC_ABORT:
    default:
        if (document)
            document->imagesIncomplete = DOC_HasFlaggedImage(document);
        BUSY_Pop(window);
        return ASYNC_DONE;
    }
}
