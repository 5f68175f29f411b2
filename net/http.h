/* The HTTP client: loads "http:" addresses, and every address that goes
 * through a proxy, over HTTP/1.0.  It is the state function of the
 * protocol record "http".  One load builds the request message from the
 * Request and the settings, lets the security modules see it, finds the
 * server, reuses the window's kept connection or connects, sends the
 * request, reads and evaluates the response header block, and pushes the
 * body through the stream stack made for its content type.
 *
 * A connection on which the server answered "Connection: Keep-Alive" and
 * whose body was read to its announced length is kept in the window for
 * its next HTTP load.  While a load uses the kept connection it is taken
 * out of the window's record, so no other load of the window can use the
 * same socket at the same time. */
#ifndef NET_HTTP_H
#define NET_HTTP_H

#include "core/async.h"
#include "net/hostaddr.h"
#include "net/netsock.h"
#include "net/spm.h"

struct CachedConnection;
struct HeaderField;
struct HttpMessage;
struct RecvBuffer;
struct Request;
struct Stream;
struct WindowRecord;
struct SpmRetarget;

/* The product string sent as "User-Agent" and named wherever the program
 * says which it is. */
extern const char *gUserAgent;

/* What the HTTP client asks of the windows: a security module's own dialog
 * runs as a modal call (core/modallock.h) on the hidden window while every
 * window is disabled.  The shell fills it once at start-up; until then a
 * module that asks for its dialog gets the answer of a dialog that could not
 * be shown. */
struct HttpWindows {
    AsyncStateFn modalCallStep;   /* carries a ModalCall out */
};
extern HttpWindows gHttpWindows;

/* The state record of one HTTP load, which replaces the protocol's
 * parameter block at its first step and is freed with the load's frame. */
struct HttpLoad {
    Request *request;                 /* not owned */
    int *result;                      /* the caller's result cell */
    int busyCount;                    /* busy entries pushed and not popped (0 or 1) */
    RecvBuffer *buffers;              /* receive chain of the connection; owned */
    char *address;                    /* the current address at the exchange's start; not owned */
    SOCKET socket;                    /* the connection; owned; 0 when none */
    int stepStatus;                   /* what the last sub-call wrote */
    int received;                     /* body bytes passed to the stream */
    char *statusLine;                 /* owned */
    Stream *stream;                   /* the output stream stack; owned */
    int moved;                        /* 1 after a 3xx status */
    int redirectRefused;              /* 1 when a Location led to a scheme not followed */
    char *requestText;                /* the serialized request while it is sent; owned */
    CachedConnection *kept;           /* the window's kept-connection record */
    unsigned long connectedAddress;   /* IPv4 address the connection reached */
    HostAddress hostAddress;
    unsigned short port;              /* network order */
    char *hostText;                   /* host part of the server's or proxy's address; owned */
    HttpMessage *requestMessage;      /* owned */
    HttpMessage *responseMessage;     /* owned */
    HeaderField *moduleHeader;        /* the response header a module claimed */
    SpmInfo *module;                  /* the module that answered */
    int statusResult;                 /* what HTTP_MapStatus answered */
    int attempts;                     /* module authentication attempts (at most 3) */
    HttpMessage *replacement;         /* a request message a module hands back; owned */
    int answer;                       /* the last module answer */
    int dialogResult;                 /* 1 when the last modal call ran */
    SpmCallContext callContext;       /* {window, Request} */
    int connectAttempts;
    int lengthGiven;                  /* the response named its length (0 included) */
    int complete;                     /* the body was read to its end: the connection may stay */
    int awaitingInit;                 /* the stream's initial function is running */
};

/* The state function of the protocol record "http".  Writes LOAD_DONE,
 * LOAD_MOVED, LOAD_FAILED or LOAD_NOT_STARTED into the result cell. */
int HTTP_Load_Async(WindowRecord *window, int state, void **params);

/* The request message of a Request; null when it cannot be made. */
HttpMessage *HTTP_BuildRequest(Request *request);
/* Sets the request line and host of a message for the address; 0 when
 * memory runs out. */
int HTTP_BuildRequestLine(const char *address, HttpMessage *message, int method, int proxyKind);

/* The host service that sends a request elsewhere: the address becomes the
 * URLRecord's current address and the message's request line and host are
 * made for it.  A service result (SPM_SERVICE_*). */
uint32_t HTTP_RetargetRequest(SpmCallContext *context, SpmRetarget *retarget);

/* Closes a kept HTTP connection: socket, buffers, address and port. */
void HTTP_CloseConnection(CachedConnection *connection);

#endif
