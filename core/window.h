/* Window records: one per browser window (type 1) and one per windowless
 * job started through DDE (type 4, downloads and header requests).  A record
 * holds the window's gadgets, its three standing requests, its session
 * history, its document cache and current document, its busy stack and its
 * kept-open connection.  Every record is linked in gWindowList, newest first;
 * the shell closes and frees records (Plan_close). */
#ifndef CORE_WINDOW_H
#define CORE_WINDOW_H

#include <windows.h>

#include "core/bevelbox.h"
#include "core/hashlist.h"
#include "core/list.h"

struct Document;
struct Request;
struct BusyEntry;
struct RecvBuffer;
struct URLBarData;

enum {
    WINDOW_BROWSER = 1,  /* a browser window with frame, bars and view */
    WINDOW_JOB = 4       /* a windowless job (no window number) */
};

/* Kinds of kept-open connection. */
enum {
    CONN_NONE = 0,
    CONN_FTP = 1,    /* FTP control connection */
    CONN_NEWS = 2,
    CONN_SMTP = 3,
    CONN_HTTP = 4    /* HTTP keep-alive connection */
};

/* The connection a window keeps open between transfers.  Each protocol's
 * closing function clears it; WIN_CloseCachedConnection picks the function
 * by kind. */
struct CachedConnection {
    int kind;                  /* CONN_* */
    unsigned long address;     /* IPv4 address in network order */
    UINT_PTR socket;           /* socket handle, (UINT_PTR)-1 for none */
    RecvBuffer *recvBuffer;    /* data already read from the socket (HTTP) */
    unsigned short port;       /* network order (HTTP) */
};

struct WindowRecord {
    unsigned short type;       /* WINDOW_BROWSER or WINDOW_JOB */
    int scrollX;               /* view scroll offsets in document pixels */
    int scrollY;
    int needsReformat;         /* the view's width changed: lay out before drawing */
    int dragSelecting;         /* a mouse drag of the selection is in progress */
    HWND viewWindow;           /* the document view; 0 for windowless jobs */
    HDC paintDC;               /* where the current paint or print goes */
    HWND frameWindow;
    HWND toolbarWindow;
    HWND statusWindow;
    HWND errorsWindow;         /* opened on demand */
    int toolbarHeight;
    HWND urlBarWindow;
    URLBarData *urlBarData;    /* the URL bar's own record */
    HWND *focusList;           /* 0-terminated list of the toolbar's focusable controls */
    HWND buttonBarWindow;      /* 0 while Show Toolbar is off */
    HWND *buttons;             /* the button bar's button windows */
    int statusHeight;          /* status-bar height at creation */
    int gaugePercent;          /* percentage the gauge shows now */
    char statusText[256];      /* empty: the top busy message is shown instead */
    int statusPaintPending;    /* the status field is invalidated and waits for its paint */
    BevelBox statusBox;        /* the status bar's text field */
    BevelBox gaugeBox;         /* the status bar's progress gauge */
    int contextElement;        /* element of the last context menu */
    Request *pageRequest;      /* output "www/present" */
    Request *imageRequest;     /* output "www/inline_image" */
    Request *postRequest;      /* POST, application/x-www-form-urlencoded */
    List *history;             /* session history */
    int historyIndex;
    int loading;               /* a page load runs */
    HashList docCache;         /* key from DOCCACHE_MakeKey, data word a Document* */
    Document *currentDoc;      /* the document shown, 0 when none */
    WindowRecord *next;        /* next record of gWindowList */
    unsigned windowId;         /* 1, 2, 3... in order of creation; 0 for jobs */
    int busyDepth;             /* entries on the busy stack */
    unsigned ddeTransaction;   /* the DDE transaction this record answers; 0 none */
    int jobError;              /* error code kept instead of a message */
    char progressApp[32];      /* DDE service that receives progress reports */
    int presentedType;         /* Atom: content type of the last presentation */
    int forcedLocalType;       /* Atom: type for the next local file */
    char *pendingURL;          /* owned: address of the next document shown */
    BusyEntry *busyStack;      /* top of the busy and progress stack */
    HWND stopButton;
    int imageLoads;            /* inline-image threads running now */
    CachedConnection connection;
    char searchText[512];      /* the last text searched for; empty: none */
    int matchCase;
    int pointerOnLink;         /* the pointer is over a link */
    int busyCursor;            /* the busy level the pointer was last refreshed for */
};

/* Head of the list of all window records, newest first. */
extern WindowRecord *gWindowList;

/* The record is in gWindowList (records are checked this way, never by
 * trusting a pointer carried in a message or timer id). */
int WIN_IsListed(const WindowRecord *window);

/* The listed record with that window number, or 0. */
WindowRecord *WIN_FindById(unsigned windowId);

/* The listed record answering that DDE transaction, or 0 (transaction 0
 * finds nothing). */
WindowRecord *WIN_FindByTransaction(unsigned transaction);

#endif
