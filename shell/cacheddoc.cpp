/* Showing documents from the window's cache (see cacheddoc.h). */
#include "shell/cacheddoc.h"

#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "core/hashlist.h"
#include "core/window.h"
#include "document/doccache.h"
#include "document/document.h"
#include "document/imageload.h"
#include "document/windoc.h"
#include "document/winlayout.h"
#include "document/wintitle.h"
#include "net/history.h"
#include "net/request.h"
#include "shell/globhist.h"
#include "shell/view.h"

/* Scrolls to the fragment's anchor (element 0 when it is missing) or,
 * without a fragment, back to where the document was left. */
static void ScrollToPlace(WindowRecord *window, URLRecord *address)
{
    Document *d = window->currentDoc;
    if (!d)
        return;
    const char *fragment = address ? address->currentFragment : 0;
    if (fragment && fragment[0]) {
        int element = ACC_FindNamedAnchor(d, fragment);
        GDOC_ScrollToElement(window, element < 0 ? 0 : element);
    } else {
        window->scrollX = d->savedScrollX;
        window->scrollY = d->savedScrollY;
        GDOC_UpdateScrollBars(window);
        GDOC_InvalidateAll(window);
    }
}

void ACC_RedisplayCurrentDoc(WindowRecord *window, URLRecord *address)
{
    window->ddeTransaction = 0;
    if (window->currentDoc)
        LAY_MarkVisitedLinks(window->currentDoc);
    ScrollToPlace(window, address);
}

void ACC_DisplayCachedDoc(WindowRecord *window, URLRecord *address, int cacheIndex,
                          int reloadImages, int addToHistory, int isPost, const char *postData)
{
    uintptr_t data = 0;
    if (HLIST_GetAt(&window->docCache, cacheIndex, 0, 0, &data) < 0 || !data)
        return;
    Document *d = (Document *)data;
    /* Taken out and added again, so that it is the newest entry. */
    HLIST_RemoveAt(&window->docCache, cacheIndex);
    DOCCACHE_Add(window, d->url, isPost, postData, d);
    if (window->currentDoc)
        WIN_ReleaseCurrentDoc(window->currentDoc, window);
    WIN_SetCurrentDoc(d, window);
    LAY_MarkVisitedLinks(d);
    if (reloadImages)
        IMG_ResetDocumentImages(d, 1);
    else
        window->ddeTransaction = 0;
    if (window->viewWindow) {
        STR_SetWindowTitle(window);
        LAY_ReformatWindow(window);
    }
    ScrollToPlace(window, address);
    if (addToHistory) {
        HIST_Add(window, d->url, isPost, postData);
        GH_AddVisit(d->url, d->title, time(0));
    }
}

/* The document cached under the load's key, or 0 (with its index). */
static Document *FindCached(WindowRecord *window, const char *address, int isPost,
                            const char *postData, int *index)
{
    if (!window->docCache.buckets)
        return 0;
    char key[DOCCACHE_KEY_SIZE];
    uintptr_t data = 0;
    DOCCACHE_MakeKey(key, address, isPost, postData);
    *index = HLIST_Find(&window->docCache, key, 0, &data);
    Document *d = *index >= 0 ? (Document *)data : 0;
    /* The key holds only the start of a very long address. */
    if (d && d->url && address && strcmp(d->url, address) != 0)
        return 0;
    return d;
}

/* Throws a cached document away before it is fetched again. */
static void DropCached(WindowRecord *window, Document *d, const char *address, int isPost,
                       const char *postData, int reloadImages)
{
    int index;
    if (d == window->currentDoc) {
        WIN_ReleaseCurrentDoc(d, window);   /* destroys it when incomplete */
        if (FindCached(window, address, isPost, postData, &index) != d)
            return;
    }
    if (reloadImages)
        IMG_ResetDocumentImages(d, 1);
    if (FindCached(window, address, isPost, postData, &index) == d)
        HLIST_RemoveAt(&window->docCache, index);
    DOC_Destroy(window, d);
    free(d);
}

int ACC_ShowCachedDoc(WindowRecord *window, URLRecord *address, int addToHistory, int isPost,
                      int reload, int reloadImages, const char *postData)
{
    const char *current = address->currentAddress ? address->currentAddress : "";
    int index = -1;
    Document *cached = FindCached(window, current, isPost, postData, &index);
    if (!cached)
        return 0;
    if (reload || !cached->complete) {
        DropCached(window, cached, current, isPost, postData, reloadImages);
        return 0;
    }
    if (cached == window->currentDoc)
        ACC_RedisplayCurrentDoc(window, address);
    else
        ACC_DisplayCachedDoc(window, address, index, reloadImages, addToHistory, isPost, postData);
    return 1;
}
