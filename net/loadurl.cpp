/* Loading an address into a window.  The address goes into the window's
 * URL-bar history; the load itself starts once the protocol threads that
 * serve it exist (until then the window stays empty). */
#include "net/loadurl.h"

#include <stdlib.h>

#include "core/document.h"
#include "core/window.h"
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
