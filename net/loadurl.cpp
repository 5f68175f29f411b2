/* Loading an address into a window.  The address goes into the window's
 * URL-bar history; the load itself starts once the protocol threads that
 * serve it exist (until then the window stays empty). */
#include "net/loadurl.h"

#include <stdlib.h>
#include <string.h>

#include "core/document.h"
#include "core/window.h"
#include "document/element.h"
#include "document/textpool.h"
#include "shell/urlbar.h"

int ACC_LoadURL(WindowRecord *window, const char *url, int addToHistory, int isPost, int reload,
                int reloadImages, char *postData, const char *referrer)
{
    (void)addToHistory;
    (void)isPost;
    (void)reload;
    (void)reloadImages;
    (void)referrer;
    free(postData);
    if (!url || !*url)
        return -1;
    if (url[0] == '#' && (!window || !window->currentDoc))
        return -1;
    URLBAR_AddToHistory(window, url);
    URLBAR_ResetLabel(window, 0);
    return 0;
}

void ACC_DownloadURL(WindowRecord *window, const char *url, const char *referrer)
{
    (void)window;   /* downloads start once the file writer serves them */
    (void)url;
    (void)referrer;
}

int ACC_FindNamedAnchor(Document *document, const char *name)
{
    if (!document || !document->elements || document->elementCount == 0)
        return 0;
    if (!name)
        return -1;
    int length = (int)strlen(name);
    for (int i = 0; i >= 0 && i < document->elementCount; i = document->elements[i].next) {
        const DocElement *e = &document->elements[i];
        if ((e->flags & EF_NAME) && e->nameLength == length &&
            document->text.ops->compareRun(&document->text, name, e->nameOffset, length) == 0)
            return i;
    }
    return -1;
}
