/* Showing a document from the window's document cache instead of loading
 * it: the current one again, scrolled to the address's fragment, or a
 * cached one made current.  Page loads ask for it through gLoadWindows
 * (net/loadurl.h). */
#ifndef SHELL_CACHEDDOC_H
#define SHELL_CACHEDDOC_H

struct URLRecord;
struct WindowRecord;

/* Shows the document cached under the load's key; 1 when it did.  A copy
 * that is incomplete, or one the load is to fetch again, is thrown away
 * (with its pictures for reloadImages) and 0 returned.  The address and
 * the data stay the caller's. */
int ACC_ShowCachedDoc(WindowRecord *window, URLRecord *address, int addToHistory, int isPost,
                      int reload, int reloadImages, const char *postData);

/* The two ways of showing: the current document again, and making the
 * cache's entry at cacheIndex current (the newest entry from then on). */
void ACC_RedisplayCurrentDoc(WindowRecord *window, URLRecord *address);
void ACC_DisplayCachedDoc(WindowRecord *window, URLRecord *address, int cacheIndex,
                          int reloadImages, int addToHistory, int isPost, const char *postData);

#endif
