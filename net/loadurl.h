/* Loading an address into a document window: the entry for everything the
 * user or a DDE client asks a window to show (a typed address, a link, a
 * form submission, a history step, a hotlist entry).  The address is
 * completed and normalised, whatever the window was loading is ended, a
 * parsed copy from the window's document cache is shown when it can be,
 * and otherwise the page-load thread loads it through the protocol choice
 * and then fetches the document's inline images.
 *
 * The window-level jobs that follow the same pattern live here too:
 * downloads to a file, HEAD requests for DDE and the source view.  What
 * the loads ask of the windows and the documents goes through gLoadWindows:
 * with it empty a page still loads into the record, unseen. */
#ifndef NET_LOADURL_H
#define NET_LOADURL_H

#include <time.h>

struct ByteBuffer;
struct Document;
struct Request;
struct URLRecord;
struct WindowRecord;

/* What loading a document asks of the windows and the documents; entries
 * left empty do nothing (a missing address or source counts as none). */
struct LoadWindows {
    /* A load begins: the address as it may be shown goes to the URL bar's
     * list and the bar shows the load's own label. */
    void (*noteAddress)(WindowRecord *window, const char *shownAddress);
    /* Shows the document the window's cache holds for the address, 1 when
     * it did (the address and the data stay the caller's); a copy that is
     * incomplete or to be reloaded is thrown away and 0 returned. */
    int (*showCached)(WindowRecord *window, URLRecord *address, int addToHistory, int isPost,
                      int reload, int reloadImages, const char *postData);
    /* 1 when a built-in viewer or player shows the address already. */
    int (*activateViewer)(const char *address);
    /* Gives a new record its frame and view; 0 when it could not. */
    int (*openDocumentWindow)(WindowRecord *window);
    int (*closeWindow)(WindowRecord *window);
    int (*addVisit)(const char *address, const char *title, time_t when);
    void (*refreshToolbar)(WindowRecord *window);
    void (*invalidate)(WindowRecord *window);
    /* The DDE client's answers: the address shown, a load's outcome, a
     * HEAD request's header text. */
    void (*sendURLEcho)(WindowRecord *window);
    void (*sendLoadResult)(unsigned transaction, unsigned windowId, int success);
    void (*sendResult)(unsigned transaction, unsigned windowId, const char *text);

    /* The load made the window's current document new: it is shown (and
     * its pictures loaded).  1 when a step was pushed on the load's
     * thread, after which imagesLoaded follows. */
    int (*showNewDocument)(WindowRecord *window, int reloadImages);
    void (*imagesLoaded)(WindowRecord *window);
    /* The load was ended half-way: what arrived is shown as it is. */
    void (*loadCancelled)(WindowRecord *window);
    const char *(*documentAddress)(Document *document);
    ByteBuffer *(*documentSource)(Document *document);
};
extern LoadWindows gLoadWindows;

/* Longest address handled; longer ones are cut. */
#define ACC_URL_MAX 1024
/* Size of a buffer that ACC_CompleteTypedURL and ACC_NormalizeURL work in. */
#define ACC_URL_BUFFER (ACC_URL_MAX + 16)

/* The parameter block of the page-load thread, owned by it. */
struct PageLoadParams {
    URLRecord *address;      /* owned until handed to a follow-up load */
    int addToHistory;
    int isPost;
    int reload;
    int reloadImages;
    char *postData;          /* owned */
    char *referrer;          /* owned until the Request takes it */
    Request *request;        /* the window's page or POST Request */
    Document *previousDoc;   /* current when the load began */
    int result;
    int redirects;           /* moves followed before this load */
};

/* Loads url into the window.  Takes ownership of postData (freed on every
 * path).  0 when the address was taken, -1 when it is empty or a bare
 * fragment while the window has no document ("No URL was specified."). */
int ACC_LoadURL(WindowRecord *window, const char *url, int addToHistory, int isPost, int reload,
                int reloadImages, char *postData, const char *referrer);

/* The load once the address is known (also for the new address of a moved
 * document).  Takes the URLRecord and the POST data. */
void ACC_StartWindowLoad(WindowRecord *window, URLRecord *address, int addToHistory, int isPost,
                         int reload, int reloadImages, char *postData, const char *referrer);

/* In place in a buffer of size bytes: lower-cases the scheme (the whole
 * text when it has no ":") and gives "http://host" its "/". */
void ACC_NormalizeURL(char *text, int size);
/* In place: trims the text and puts a scheme in front of a typed address
 * that has none ("ftp://", "gopher://" or "http://" by what it contains),
 * unless the disk cache knows the text as it stands. */
void ACC_CompleteTypedURL(char *text, int size);

/* The page-load thread's root state function (PageLoadParams). */
int ACC_LoadIntoWindow_Async(WindowRecord *window, int state, void **params);

/* Start a download of the address into the target file (none: the user is
 * asked), beside whatever the window loads.  The flag is the caller's and
 * is not used. */
void ACC_DownloadURL(WindowRecord *window, const char *url, const char *referrer);
void ACC_DownloadURLTo(WindowRecord *window, const char *url, const char *referrer,
                       const char *targetFile, int flag);
void ACC_DownloadURLEx(WindowRecord *window, const char *url, const char *referrer,
                       const char *targetFile, int flag);
int ACC_Download_Async(WindowRecord *window, int state, void **params);

/* A HEAD request for DDE; the header text goes to the window's DDE
 * transaction. */
void ACC_GetHead(WindowRecord *window, const char *url);
int ACC_GetHead_Async(WindowRecord *window, int state, void **params);

/* Opens a new window showing the current document's source as plain
 * text. */
void ACC_ViewSource(WindowRecord *window);
int ACC_ViewSource_Async(WindowRecord *window, int state, void **params);

#endif
