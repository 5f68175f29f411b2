/* Window records (see window.h).  Records are zeroed when made, linked in
 * front of gWindowList and numbered program-wide; the shell unlinks and
 * frees them when their window closes. */
#include "core/window.h"

#include <stdlib.h>

#include "core/document.h"
#include "core/doccache.h"
#include "core/error.h"
#include "core/list.h"
#include "document/forms.h"
#include "document/winlayout.h"
#include "lumeret_core_ids.h"
#include "net/atom.h"
#include "net/converter.h"
#include "net/ftp.h"
#include "net/http.h"
#include "net/netsock.h"
#include "net/news.h"
#include "net/request.h"
#include "net/smtp.h"
#include "shell/frame.h"
#include "shell/gwc.h"
#include "core/wintitle.h"

WindowRecord *gWindowList;
static unsigned sNextWindowId = 1;

static Request *NewStandingRequest(const char *outputFormat)
{
    Request *r = REQ_New();
    if (!r)
        return 0;
    if (FMT_RegisterStandardConversions(r->conversions) < 0) {
        REQ_Free(r);
        return 0;
    }
    r->outputFormat = ATOM_For(outputFormat);
    return r;
}

WindowRecord *WIN_New(int type)
{
    WindowRecord *w = (WindowRecord *)calloc(1, sizeof(WindowRecord));
    if (!w) {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        return 0;
    }
    w->type = (unsigned short)type;
    w->connection.socket = (UINT_PTR)-1;
    if (type == WINDOW_BROWSER || type == WINDOW_JOB) {
        w->currentDoc = 0;
        int cacheMade = HLIST_Init(&w->docCache) == 0;
        if (cacheMade) {
            w->pageRequest = NewStandingRequest("www/present");
            w->postRequest = NewStandingRequest("www/present");
            w->imageRequest = NewStandingRequest("www/inline_image");
            w->history = LIST_Create();
        }
        if (!cacheMade || !w->pageRequest || !w->postRequest || !w->imageRequest || !w->history) {
            ERR_Report(0, IDS_NO_MEMORY, 0, 0);
            REQ_Free(w->pageRequest);
            REQ_Free(w->postRequest);
            REQ_Free(w->imageRequest);
            if (w->history)
                LIST_Free(w->history);
            if (cacheMade)
                HLIST_Clear(&w->docCache);
            free(w);
            return 0;
        }
        w->postRequest->method = METHOD_POST;
        w->postRequest->contentType = ATOM_For("application/x-www-form-urlencoded");
    }
    if (type != WINDOW_JOB)
        w->windowId = sNextWindowId++;
    w->next = gWindowList;
    gWindowList = w;
    return w;
}

int WIN_IsListed(const WindowRecord *window)
{
    if (!window)
        return 0;
    for (WindowRecord *w = gWindowList; w; w = w->next)
        if (w == window)
            return 1;
    return 0;
}

WindowRecord *WIN_FindById(unsigned windowId)
{
    for (WindowRecord *w = gWindowList; w; w = w->next)
        if (w->windowId == windowId)
            return w;
    return 0;
}

WindowRecord *WIN_FindByTransaction(unsigned transaction)
{
    if (!transaction)
        return 0;
    for (WindowRecord *w = gWindowList; w; w = w->next)
        if (w->ddeTransaction == transaction)
            return w;
    return 0;
}

void WIN_SetCurrentDoc(Document *document, WindowRecord *window)
{
    if (!document || !window)
        return;
    if (window->currentDoc != document) {
        document->shownBy++;
        window->currentDoc = document;
        window->scrollY = document->savedScrollY;
        window->scrollX = document->savedScrollX;
    }
    STR_SetWindowTitle(window);
    FORM_ShowFields(document, SW_SHOW);
}

void WIN_ReleaseCurrentDoc(Document *document, WindowRecord *window)
{
    if (!document || !window)
        return;
    if (window->viewWindow)
        FORM_ShowFields(document, SW_HIDE);
    document->savedScrollY = window->scrollY;
    document->savedScrollX = window->scrollX;
    document->shownBy--;
    /* An incomplete document is thrown away, and so is one the cache does
     * not hold (a source view): no one else keeps it once it is released. */
    int index = HLIST_FindByData(&window->docCache, 0, 0, (uintptr_t)document);
    if (!document->complete || index < 0) {
        if (index >= 0)
            HLIST_RemoveAt(&window->docCache, index);
        if (window->currentDoc == document)
            window->currentDoc = 0;
        DOC_Destroy(window, document);
        free(document);
        return;
    }
    if (window->currentDoc == document)
        window->currentDoc = 0;
}

void WIN_RefreshAllFonts(void)
{
    for (WindowRecord *w = gWindowList; w; w = w->next) {
        int n = HLIST_Count(&w->docCache);
        for (int i = 0; i < n; i++) {
            uintptr_t data = 0;
            if (HLIST_GetAt(&w->docCache, i, 0, 0, &data) < 0 || !data)
                continue;
            DOC_ApplyTextSize((Document *)data);
        }
        if (w->currentDoc) {
            LAY_ReformatWindowFromTop(w);
            GWC_RefreshCursor(w);
        }
    }
}

void WIN_CloseCachedConnection(CachedConnection *connection)
{
    if (!connection)
        return;
    /* Every kind closes its socket the same way; the HTTP client's own
     * closing also forgets the port and frees the data it had read ahead,
     * the FTP client's the login the connection was kept with. */
    switch (connection->kind) {
    case CONN_FTP:
        FTP_CloseConnection(connection);
        break;
    case CONN_NEWS:
        NEWS_CloseConnection(connection);
        break;
    case CONN_SMTP:
        SMTP_CloseConnection(connection);
        break;
    case CONN_HTTP:
        HTTP_CloseConnection(connection);
        break;
    }
    connection->recvBuffer = 0;
}
