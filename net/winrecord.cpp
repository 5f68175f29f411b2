/* Making window records with their standing requests, and closing a
 * record's kept-open connection (see winrecord.h).  Records are zeroed
 * when made, linked in front of gWindowList and numbered program-wide. */
#include "net/winrecord.h"

#include <stdlib.h>

#include "core/atom.h"
#include "core/error.h"
#include "core/list.h"
#include "lumeret_core_ids.h"
#include "net/converter.h"
#include "net/ftp.h"
#include "net/http.h"
#include "net/news.h"
#include "net/request.h"
#include "net/smtp.h"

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
