/* The wait table and the socket steps (see netsock.h).
 *
 * Interest is registered before each operation and switched off whenever a
 * step ends, so notices for a socket nobody waits on find no slot and are
 * dropped.  Slots never change while a step runs: notices and timer calls
 * are dispatched by the message loop between steps. */
#include "net/netsock.h"

#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/async.h"
#include "core/error.h"
#include "core/prefs.h"
#include "core/window.h"
#include "lumeret_core_ids.h"
#include "net/hostaddr.h"
#include "net/recvbuf.h"
#include "net/socklib.h"

NetWaitSlot gNetWaitTable[NET_WAIT_SLOTS];

/* --- The wait table. */

static void FreeSlot(NetWaitSlot *slot)
{
    slot->socket = INVALID_SOCKET;
    slot->lookup = 0;
    slot->thread = 0;
    slot->event = 0;
    slot->delivered = 0;
}

void NET_InitWaitTable(void)
{
    for (int i = 0; i < NET_WAIT_SLOTS; i++)
        FreeSlot(&gNetWaitTable[i]);
}

static NetWaitSlot *SocketSlot(SOCKET socket)
{
    for (int i = 0; i < NET_WAIT_SLOTS; i++)
        if (gNetWaitTable[i].socket == socket && socket != INVALID_SOCKET)
            return &gNetWaitTable[i];
    return 0;
}

static NetWaitSlot *LookupSlot(HANDLE lookup)
{
    for (int i = 0; i < NET_WAIT_SLOTS; i++)
        if (gNetWaitTable[i].lookup == lookup && lookup)
            return &gNetWaitTable[i];
    return 0;
}

static NetWaitSlot *FirstFreeSlot(void)
{
    for (int i = 0; i < NET_WAIT_SLOTS; i++)
        if (gNetWaitTable[i].socket == INVALID_SOCKET && !gNetWaitTable[i].lookup)
            return &gNetWaitTable[i];
    return 0;
}

/* Blocks the current thread on the slot. */
static int Wait(NetWaitSlot *slot)
{
    if (!slot)
        return -1;
    slot->thread = ASYNC_CurrentThread();
    ASYNC_Block(slot->thread);
    return 0;
}

int NET_WaitSocket(SOCKET socket)
{
    NetWaitSlot *slot = SocketSlot(socket);
    if (!slot && (slot = FirstFreeSlot()) != 0) {
        slot->socket = socket;
        slot->delivered = 0;
    }
    return Wait(slot);
}

int NET_WaitLookup(HANDLE lookup)
{
    NetWaitSlot *slot = LookupSlot(lookup);
    if (!slot && (slot = FirstFreeSlot()) != 0) {
        slot->lookup = lookup;
        slot->delivered = 0;
    }
    return Wait(slot);
}

static int Take(NetWaitSlot *slot, uint32_t *word)
{
    if (!slot || !slot->delivered)
        return 0;
    if (word)
        *word = slot->event;
    FreeSlot(slot);
    return 1;
}

int NET_TakeSocketEvent(SOCKET socket, uint32_t *event)
{
    return Take(SocketSlot(socket), event);
}

int NET_TakeLookupEvent(HANDLE lookup, uint32_t *word)
{
    return Take(LookupSlot(lookup), word);
}

void NET_ForgetSocket(SOCKET socket)
{
    NetWaitSlot *slot = SocketSlot(socket);
    if (slot)
        FreeSlot(slot);
}

void NET_ForgetLookup(HANDLE lookup)
{
    NetWaitSlot *slot = LookupSlot(lookup);
    if (slot)
        FreeSlot(slot);
}

static void Deliver(NetWaitSlot *slot, uint32_t word)
{
    slot->event = word;
    slot->delivered = 1;
    if (ASYNC_ThreadExists(slot->thread))
        ASYNC_Unblock(slot->thread);
}

LRESULT NET_OnSocketEvent(WPARAM socket, LPARAM event)
{
    NetWaitSlot *slot = SocketSlot((SOCKET)socket);
    if (slot)
        Deliver(slot, (uint32_t)event);
    return 0;
}

LRESULT NET_OnLookupDone(WPARAM lookup, LPARAM word)
{
    NetWaitSlot *slot = LookupSlot((HANDLE)lookup);
    if (slot)
        Deliver(slot, (uint32_t)word);
    else
        DNS_LateReply((HANDLE)lookup);
    return 0;
}

void CALLBACK NET_ConnectTimerProc(HWND window, UINT message, UINT_PTR timerId, DWORD time)
{
    KillTimer(window, timerId);   /* one time-out per attempt */
    NetWaitSlot *slot = SocketSlot((SOCKET)timerId);
    /* a connect notice that came first wins over the time-out */
    if (slot && !slot->delivered)
        Deliver(slot, NET_CONNECT_TIMED_OUT);
}

/* --- Socket operations. */

SOCKET NET_OpenSocket(int family, int type, int protocol)
{
    SOCKET s = SOCK_socket(family, type, protocol);
    if (s == INVALID_SOCKET)
        return s;
    u_long nonBlocking = 1;
    SOCK_ioctlsocket(s, FIONBIO, &nonBlocking);
    struct linger drop = {1, 0};
    SOCK_setsockopt(s, SOL_SOCKET, SO_LINGER, (const char *)&drop, sizeof drop);
    return s;
}

void NET_Close(SOCKET socket)
{
    SOCK_closesocket(socket);
}

/* A kept connection that keeps sending this much while idle is not idle. */
enum { PROBE_SCRATCH = 2048, PROBE_MAX_READS = 64 };

int NET_ProbeConnection(SOCKET socket)
{
    /* The socket is non-blocking since NET_OpenSocket made it: asking
     * again would cost a call into the socket layer per request. */
    char scratch[PROBE_SCRATCH];
    int n = 0;
    for (int reads = 0; reads < PROBE_MAX_READS; reads++) {
        n = SOCK_recv(socket, scratch, sizeof scratch, 0);
        if (n <= 0)
            break;
    }
    if (n < 0 && SOCK_WSAGetLastError() == NET_WOULDBLOCK)
        return 0;
    return -1;
}

int NET_ErrorStatus(const char *operation)
{
    return -1;
}

void NET_CloseKeptConnection(CachedConnection *connection)
{
    if (!connection)
        return;
    connection->address = 0;
    if (connection->socket != INVALID_SOCKET && connection->socket != 0)
        NET_Close(connection->socket);
    connection->socket = INVALID_SOCKET;
    connection->kind = CONN_NONE;
}

long NET_ConnectTimeout(int count)
{
    if (count < 1)
        count = 1;
    long long timeout = (long long)gPrefs.Socket_Connect_Timeout * 1000 / count;
    if (timeout > 0x7FFFFFFF)
        timeout = 0x7FFFFFFF;
    return timeout < 15000 ? 15000 : (long)timeout;
}

/* --- Steps. */

enum { STEP_WAITING = 1, STEP_NEXT_ADDRESS = 2, STEP_POLLING = 3 };

/* A reply to a request just sent often arrives within a fraction of a
 * millisecond.  For that long an empty read is tried again at the next
 * slices, the thread staying runnable, before the socket's notification is
 * switched on: that costs two calls into the socket layer, a notice
 * through the message queue and the wait for it.  A few tries cost little
 * when the data takes longer. */
enum { RECV_POLLS = 12 };

static void Interest(SOCKET socket, long events)
{
    SOCK_WSAAsyncSelect(socket, gApp.hiddenWindow, events ? PM_SOCKET_EVENT : 0, events);
}

static void InterestOff(SOCKET socket)
{
    Interest(socket, 0);
}

/* Takes the step's event; a step woken with none delivered waits again. */
static int TakeOrWaitAgain(SOCKET socket, uint32_t *event)
{
    if (NET_TakeSocketEvent(socket, event))
        return 1;
    NET_WaitSocket(socket);
    return 0;
}

int NET_Connect_Async(WindowRecord *window, int state, void **params)
{
    ConnectParams *p = (ConnectParams *)*params;
    uint32_t event = 0;
    switch (state) {
    case ASYNC_INIT:
        Interest(p->socket, FD_CONNECT);
        if (SOCK_connect(p->socket, (const struct sockaddr *)&p->address, sizeof p->address) == 0) {
            *p->result = 0;
            break;
        }
        if (SOCK_WSAGetLastError() == NET_WOULDBLOCK && NET_WaitSocket(p->socket) == 0)
            return STEP_WAITING;
        *p->result = -1;
        break;
    case STEP_WAITING:
        if (!TakeOrWaitAgain(p->socket, &event))
            return STEP_WAITING;
        if (WSAGETSELECTEVENT(event) != FD_CONNECT) {
            NET_WaitSocket(p->socket);
            return STEP_WAITING;
        }
        *p->result = WSAGETSELECTERROR(event) == 0 ? 0 : -1;
        break;
    case ASYNC_ABORT:
        NET_ForgetSocket(p->socket);
        break;
    }
    InterestOff(p->socket);
    return ASYNC_DONE;
}

/* --- Connecting to any address of a host. */

static int ConnectSucceeded(ConnectAnyParams *p)
{
    SOCKET s = *p->socket;
    *p->result = 0;
    InterestOff(s);
    HostAddress *host = p->host;
    if (p->connectedAddress)
        *p->connectedAddress = host->addresses[p->tryIndex];
    if (p->tryIndex != host->indexInUse) {
        host->indexInUse = p->tryIndex;
        DNS_UpdateHostCache(host);
    }
    return ASYNC_DONE;
}

/* Closes the attempt's socket.  The caller's variable no longer names it,
 * so nothing closes that handle again once it may belong to another
 * socket. */
static void CloseAttempt(ConnectAnyParams *p)
{
    SOCKET s = *p->socket;
    InterestOff(s);
    NET_ForgetSocket(s);
    NET_Close(s);
    *p->socket = 0;
}

static int ConnectFailed(ConnectAnyParams *p)
{
    *p->socket = 0;
    *p->result = -1;
    return ASYNC_DONE;
}

static int NextAddress(ConnectAnyParams *p)
{
    p->tryIndex = (short)((p->tryIndex + 1) % p->host->count);
    if (p->tryIndex == p->firstIndex)
        return ConnectFailed(p);
    return STEP_NEXT_ADDRESS;
}

static int Attempt(ConnectAnyParams *p)
{
    SOCKET s = NET_OpenSocket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return ConnectFailed(p);
    *p->socket = s;
    Interest(s, FD_CONNECT);
    p->address.sin_addr.s_addr = p->host->addresses[p->tryIndex];
    if (SOCK_connect(s, (const struct sockaddr *)&p->address, sizeof p->address) == 0)
        return ConnectSucceeded(p);
    if (SOCK_WSAGetLastError() != NET_WOULDBLOCK) {
        CloseAttempt(p);
        return NextAddress(p);
    }
    if (NET_WaitSocket(s) < 0) {
        /* no slot left to wait in: this connection cannot be made now */
        CloseAttempt(p);
        return ConnectFailed(p);
    }
    SetTimer(gApp.hiddenWindow, s, (UINT)p->timeout, NET_ConnectTimerProc);
    return STEP_WAITING;
}

static int IsFailover(int error)
{
    return error == NET_NETUNREACH || error == NET_NOTCONN || error == NET_TIMEDOUT ||
           error == NET_CONNREFUSED;
}

int NET_ConnectAny_Async(WindowRecord *window, int state, void **params)
{
    ConnectAnyParams *p = (ConnectAnyParams *)*params;
    HostAddress *host = p->host;
    uint32_t event = 0;
    switch (state) {
    case ASYNC_INIT:
        if (!host || host->count < 1 || host->count > HOST_MAX_ADDRESSES)
            return ConnectFailed(p);
        if (host->indexInUse < 0 || host->indexInUse >= host->count)
            host->indexInUse = 0;
        memset(&p->address, 0, sizeof p->address);
        p->address.sin_family = AF_INET;
        p->address.sin_port = p->port;
        p->firstIndex = p->tryIndex = host->indexInUse;
        p->timeout = NET_ConnectTimeout(host->count);
        return Attempt(p);
    case STEP_NEXT_ADDRESS:
        return Attempt(p);
    case STEP_WAITING: {
        SOCKET s = *p->socket;
        if (!TakeOrWaitAgain(s, &event))
            return STEP_WAITING;
        if (event == NET_CONNECT_TIMED_OUT) {
            KillTimer(gApp.hiddenWindow, s);
            CloseAttempt(p);
            return NextAddress(p);
        }
        if (WSAGETSELECTEVENT(event) != FD_CONNECT) {
            NET_WaitSocket(s);
            return STEP_WAITING;
        }
        KillTimer(gApp.hiddenWindow, s);
        int error = WSAGETSELECTERROR(event);
        if (error == 0)
            return ConnectSucceeded(p);
        if (IsFailover(error)) {
            CloseAttempt(p);
            return NextAddress(p);
        }
        InterestOff(s);
        *p->result = -1;
        return ASYNC_DONE;
    }
    case ASYNC_ABORT: {
        SOCKET s = *p->socket;
        if (s != 0 && s != INVALID_SOCKET) {
            KillTimer(gApp.hiddenWindow, s);
            CloseAttempt(p);
        }
        return ConnectFailed(p);
    }
    }
    return ConnectFailed(p);
}

/* --- Receiving and sending. */

static int RecvDone(NetRecvParams *p, int result)
{
    *p->result = result;
    if (p->waiting)
        InterestOff(p->socket);
    p->waiting = 0;
    return ASYNC_DONE;
}

static int Read(NetRecvParams *p)
{
    int n = SOCK_recv(p->socket, p->buffer, p->maxLength, 0);
    if (n >= 0)
        return RecvDone(p, n);
    if (SOCK_WSAGetLastError() != NET_WOULDBLOCK)
        return RecvDone(p, -1);
    if (!p->waiting && p->polls < RECV_POLLS) {
        p->polls++;
        return STEP_POLLING;
    }
    if (!p->waiting) {
        /* Nothing there yet: only now ask to be told, and read once more,
         * so that data arriving in between is not missed. */
        p->waiting = 1;
        Interest(p->socket, FD_READ | FD_CLOSE);
        return Read(p);
    }
    if (NET_WaitSocket(p->socket) == 0)
        return STEP_WAITING;
    return RecvDone(p, -1);
}

int NET_Recv_Async(WindowRecord *window, int state, void **params)
{
    NetRecvParams *p = (NetRecvParams *)*params;
    uint32_t event = 0;
    switch (state) {
    case ASYNC_INIT:
        /* Data that is already there is taken without switching the
         * socket's notification on and off. */
        p->waiting = 0;
        p->polls = 0;
        return Read(p);
    case STEP_POLLING:
        return Read(p);
    case STEP_WAITING:
        if (!TakeOrWaitAgain(p->socket, &event))
            return STEP_WAITING;
        if (WSAGETSELECTEVENT(event) == FD_CLOSE) {
            int n = SOCK_recv(p->socket, p->buffer, p->maxLength, 0);
            return RecvDone(p, n < 0 ? -1 : n);
        }
        return Read(p);
    case ASYNC_ABORT:
        NET_ForgetSocket(p->socket);
        return RecvDone(p, -1);
    }
    return RecvDone(p, -1);
}

static int SendDone(SendParams *p, int result)
{
    *p->result = result;
    if (p->waiting)
        InterestOff(p->socket);
    p->waiting = 0;
    return ASYNC_DONE;
}

static int Sending(SendParams *p)
{
    while (p->sent < p->length) {
        int n = SOCK_send(p->socket, p->data + p->sent, p->length - p->sent, 0);
        if (n > 0) {
            p->sent += n;
            continue;
        }
        if (n >= 0 || SOCK_WSAGetLastError() != NET_WOULDBLOCK)
            break;
        if (!p->waiting) {
            /* The socket is full: only now ask to be told, and try once
             * more, so that room made in between is not missed.  FD_CLOSE
             * too: a peer that goes away while the data waits to be sent
             * ends the send instead of leaving it waiting for ever. */
            p->waiting = 1;
            Interest(p->socket, FD_WRITE | FD_CLOSE);
            continue;
        }
        if (NET_WaitSocket(p->socket) == 0)
            return STEP_WAITING;
        break;
    }
    return SendDone(p, p->sent < p->length ? -1 : p->sent);
}

int NET_Send_Async(WindowRecord *window, int state, void **params)
{
    SendParams *p = (SendParams *)*params;
    uint32_t event = 0;
    switch (state) {
    case ASYNC_INIT:
        /* A request that fits in the socket's buffer goes without switching
         * the socket's notification on and off. */
        p->sent = 0;
        p->waiting = 0;
        return Sending(p);
    case STEP_WAITING:
        if (!TakeOrWaitAgain(p->socket, &event))
            return STEP_WAITING;
        if (WSAGETSELECTEVENT(event) == FD_CLOSE)
            return SendDone(p, -1);
        return Sending(p);
    case ASYNC_ABORT:
        NET_ForgetSocket(p->socket);
        return SendDone(p, -1);
    }
    return SendDone(p, -1);
}

int NET_PushConnectAny(SOCKET *socket, HostAddress *host, unsigned short port, int *result,
                       unsigned long *connectedAddress)
{
    ConnectAnyParams *connect = (ConnectAnyParams *)calloc(1, sizeof(ConnectAnyParams));
    if (!connect) {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        return 0;
    }
    connect->socket = socket;
    connect->host = host;
    connect->port = port;
    connect->result = result;
    connect->connectedAddress = connectedAddress;
    *result = -1;
    ASYNC_DoCall(NET_ConnectAny_Async, connect);
    return 1;
}
