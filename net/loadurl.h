/* Loading an address into a document window. */
#ifndef NET_LOADURL_H
#define NET_LOADURL_H

struct Document;
struct WindowRecord;

/* Loads url into the window.  Takes ownership of postData (freed on every
 * path).  0, or -1 when the address is empty or a bare fragment while the
 * window has no document. */
int ACC_LoadURL(WindowRecord *window, const char *url, int addToHistory, int isPost, int reload,
                int reloadImages, char *postData, const char *referrer);

/* Starts a download of the address to a file. */
void ACC_DownloadURL(WindowRecord *window, const char *url, const char *referrer);

/* The first element of the document that is a named anchor of exactly that
 * name (case counts), or -1; 0 for a document without elements. */
int ACC_FindNamedAnchor(Document *document, const char *name);

#endif
