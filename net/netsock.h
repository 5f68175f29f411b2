/* Asynchronous sockets: the wait table, socket operations, and the connect,
 * send and receive steps every protocol client runs as sub-calls.
 *
 * Every socket is non-blocking.  A step that would block registers interest
 * with WSAAsyncSelect (the notice goes to the hidden window as
 * PM_SOCKET_EVENT), records its socket and thread in the wait table, blocks
 * its thread and returns; the hidden window hands the notice to
 * NET_OnSocketEvent, which stores the event in the slot and unblocks the
 * thread, and the step is called again.  Host lookups wait in the same
 * table.  Each slot remembers whether an event was delivered, so a thread
 * woken for another reason (a modal call unblocks a whole window) waits
 * again instead of reading a stale word. */
#ifndef NET_NETSOCK_H
#define NET_NETSOCK_H

#include <windows.h>
#include <stdint.h>

#include "net/response.h"

struct AsyncThread;
struct CachedConnection;
struct HostAddress;
struct WindowRecord;

enum { NET_WAIT_SLOTS = 32 };

/* The event word a connect attempt finds when its time-out expired. */
#define NET_CONNECT_TIMED_OUT 0xABADFACEu

/* Socket errors the steps tell apart. */
enum {
    NET_WOULDBLOCK = 10035,
    NET_NETUNREACH = 10051,
    NET_NOTCONN = 10057,
    NET_TIMEDOUT = 10060,
    NET_CONNREFUSED = 10061
};

/* One wait.  Free when socket is INVALID_SOCKET and lookup is 0. */
struct NetWaitSlot {
    SOCKET socket;         /* the socket waited on, or INVALID_SOCKET */
    HANDLE lookup;         /* the lookup request waited on, or 0 */
    AsyncThread *thread;   /* the thread blocked on it */
    uint32_t event;        /* event or completion word delivered for it */
    int delivered;         /* 1 once event holds a word for this wait */
};

extern NetWaitSlot gNetWaitTable[NET_WAIT_SLOTS];

/* --- The wait table. */

void NET_InitWaitTable(void);
/* Records the socket (or lookup) with the current thread and blocks the
 * thread.  A slot already holding it is used again.  -1 when every slot is
 * taken: nothing is recorded and the thread is not blocked. */
int NET_WaitSocket(SOCKET socket);
int NET_WaitLookup(HANDLE lookup);
/* 1 with the delivered word, the slot freed; 0 when nothing was delivered
 * yet (the slot is kept). */
int NET_TakeSocketEvent(SOCKET socket, uint32_t *event);
int NET_TakeLookupEvent(HANDLE lookup, uint32_t *word);
void NET_ForgetSocket(SOCKET socket);
void NET_ForgetLookup(HANDLE lookup);
/* The notices the socket library posts to the hidden window (gApp.hiddenWindow),
 * beside the program's own messages (shell/messages.h). */
enum {
    PM_SOCKET_EVENT = 0x590,    /* 1424: wParam the socket, lParam event and error */
    PM_LOOKUP_DONE = 0x591      /* 1425: wParam the lookup handle, lParam the error */
};

/* The hidden window's handlers of PM_SOCKET_EVENT and PM_LOOKUP_DONE;
 * notices nobody waits for are dropped.  Both answer 0. */
LRESULT NET_OnSocketEvent(WPARAM socket, LPARAM event);
LRESULT NET_OnLookupDone(WPARAM lookup, LPARAM word);
/* Timer procedure of a connect attempt; the timer id is the socket. */
void CALLBACK NET_ConnectTimerProc(HWND window, UINT message, UINT_PTR timerId, DWORD time);

/* --- Socket operations. */

/* A non-blocking socket that drops its connection at once when closed;
 * INVALID_SOCKET on failure. */
SOCKET NET_OpenSocket(int family, int type, int protocol);
void NET_Close(SOCKET socket);
/* 0 when a kept connection (a socket of NET_OpenSocket) is still open
 * (whatever the server sent on it meanwhile is read and dropped), -1 when
 * it cannot be used again. */
int NET_ProbeConnection(SOCKET socket);
/* The load status after a failed socket operation: always -1. */
int NET_ErrorStatus(const char *operation);
/* Closes a kept connection: address 0, socket closed and -1, kind none. */
void NET_CloseKeptConnection(CachedConnection *connection);
/* The time-out of each connect attempt to a host of count addresses:
 * Socket_Connect_Timeout spread over them, at least 15 seconds. */
long NET_ConnectTimeout(int count);

/* --- State functions (sub-calls; results come back through result). */

/* Connects one socket to one address: result 0 connected, -1 failed. */
struct ConnectParams {
    SOCKET socket;
    struct sockaddr_in address;
    int *result;
};
int NET_Connect_Async(WindowRecord *window, int state, void **params);

/* Opens a socket and connects it to one of the host's addresses, starting
 * with its index in use, each attempt with its own time-out.  Result 0:
 * *socket holds the connected socket and *connectedAddress (when asked) its
 * address; the address that answered becomes the host's index in use and
 * the host-address cache learns it.  -1: *socket is 0, except after an
 * error that ends the attempts at once, when the socket stays there for the
 * caller to close. */
struct ConnectAnyParams {
    SOCKET *socket;
    HostAddress *host;
    unsigned short port;               /* network order */
    int *result;
    unsigned long *connectedAddress;   /* or null */
    /* the step's own; the caller only allocates them */
    struct sockaddr_in address;
    short firstIndex;
    short tryIndex;
    long timeout;                      /* milliseconds per attempt */
};
int NET_ConnectAny_Async(WindowRecord *window, int state, void **params);

/* One read of at most maxLength bytes (NetRecvParams of response.h):
 * result the count, 0 when the peer closed, -1 on error. */
int NET_Recv_Async(WindowRecord *window, int state, void **params);

/* Sends the whole block: result the length, -1 on error. */
struct SendParams {
    SOCKET socket;
    const char *data;
    int length;
    int *result;
    int sent;          /* the step's own */
    int waiting;       /* the step's own: notices asked for */
};
int NET_Send_Async(WindowRecord *window, int state, void **params);

/* Pushes NET_ConnectAny_Async from inside a step, the result preset to -1;
 * 0, with "no memory" reported, when its block cannot be made. */
int NET_PushConnectAny(SOCKET *socket, HostAddress *host, unsigned short port, int *result,
                       unsigned long *connectedAddress);

#endif
