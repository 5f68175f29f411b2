/* Helpers of the socket tests (see sock_fixture.h). */
#include "sock_fixture.h"

#include <string.h>

#include "core/app.h"
#include "core/prefs.h"
#include "load_fixture.h"
#include "net/netsock.h"
#include "net/socklib.h"
#include "net_fixture.h"

/* The socket and host-lookup notices go to a window of the tests' own that
 * hands them to the network as the program's hidden window does. */
static LRESULT CALLBACK NoticeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == PM_SOCKET_EVENT)
        return NET_OnSocketEvent(wParam, lParam);
    if (message == PM_LOOKUP_DONE)
        return NET_OnLookupDone(wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// A second registration of the class name fails, but its result is not needed: the window is then
// made from the class already registered. The window has no WS_VISIBLE and no size, so it only
// serves to receive messages.
static HWND NoticeWindow(void)
{
    WNDCLASSA cls;
    memset(&cls, 0, sizeof cls);
    cls.lpfnWndProc = NoticeProc;
    cls.hInstance = gApp.instance;
    cls.lpszClassName = "NetTestNotices";
    RegisterClassA(&cls);
    return CreateWindowExA(0, cls.lpszClassName, "", WS_POPUP, 0, 0, 0, 0, 0, 0, gApp.instance, 0);
}

int TEST_SocketsUp(void)
{
    // The top bit of GetVersion is clear on the NT line and the low byte is the major version:
    // 0x0A280105 gives isNT 1 and windowsMajor 5.
    DWORD version = GetVersion();
    gApp.isNT = (version & 0x80000000u) == 0;
    gApp.windowsMajor = LOBYTE(LOWORD(version));
    if (!gApp.instance)
        gApp.instance = GetModuleHandleA(0);
    // These two are forced at every call, while the connect time-out below keeps a value already
    // chosen and only has zero replaced by 120.
    gPrefs.Use_Halvex = 0;
    gPrefs.Use_Async_DNS = 1;
    if (!gPrefs.Socket_Connect_Timeout)
        gPrefs.Socket_Connect_Timeout = 120;
    if (!SOCK_IsAvailable())
        SOCK_Load(1);
    if (!gApp.hiddenWindow)
        gApp.hiddenWindow = NoticeWindow();
    // Cleared at every call, even when library and window were there before, so a slot left by an
    // earlier test is not counted in the next.
    NET_InitWaitTable();
    return SOCK_IsAvailable() && gApp.hiddenWindow != 0;
}

/* Dispatches every waiting message; 1 when there was one. */
static int PumpOnce(void)
{
    MSG msg;
    int any = 0;
    while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
        any = 1;
        // A quit message is swallowed, so it can't end the pumping early; it still counts as a
        // message seen.
        if (msg.message == WM_QUIT)
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return any;
}

int TEST_RunUntilEnded(AsyncThread *thread, DWORD ms)
{
    return TEST_PumpUntil([thread] { return !ASYNC_ThreadExists(thread); }, ms);
}

void TEST_Pump(DWORD ms)
{
    DWORD start = GetTickCount();
    // The unsigned difference survives the wrap of the tick count: from 0xFFFFFFF0 to 0x10 gives
    // 32 ms.
    while (GetTickCount() - start < ms) {
        int pumped = PumpOnce();
        int ran = ASYNC_RunSlice();
        // Rests only when neither a message nor a slice was there. New input ends the rest early;
        // the 5 ms limit gives threads their next slice when no message comes.
        if (!pumped && !ran)
            MsgWaitForMultipleObjects(0, 0, FALSE, 5, QS_ALLINPUT);
    }
}

int TEST_PumpUntil(const std::function<bool()> &done, DWORD ms)
{
    DWORD start = GetTickCount();
    // The condition is tested before the deadline, so one that already holds gives 1 without
    // pumping, even with ms at 0.
    while (!done()) {
        if (GetTickCount() - start > ms)
            return 0;
        int pumped = PumpOnce();
        int ran = ASYNC_RunSlice();
        if (!pumped && !ran)
            MsgWaitForMultipleObjects(0, 0, FALSE, 5, QS_ALLINPUT);
    }
    return 1;
}

int TEST_WaitSlotsInUse(void)
{
    int n = 0;
    // Each slot adds 0 or 1; one holding both a socket and a lookup would count once.
    for (const NetWaitSlot &slot : gNetWaitTable)
        n += slot.socket != INVALID_SOCKET || slot.lookup != 0;
    return n;
}

unsigned long TEST_Loopback(int last)
{
    // last must lie in 0 to 255 to stay within the final byte: 3 gives 0x7F000003, which is
    // 127.0.0.3.
    return SOCK_htonl(0x7F000000u | (unsigned)last);
}

SOCKET TEST_Listen(const char *address, unsigned short *port, int backlog, int receiveBuffer)
{
    SOCKET s = SOCK_socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return s;
    // Set before listening, because accepted sockets take their buffer size from the listener.
    if (receiveBuffer > 0)
        SOCK_setsockopt(s, SOL_SOCKET, SO_RCVBUF, (const char *)&receiveBuffer,
                        sizeof receiveBuffer);
    struct sockaddr_in a;
    memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = SOCK_inet_addr(address);
    a.sin_port = port ? SOCK_htons(*port) : 0;
    int length = sizeof a;
    // SOCK_getsockname overwrites a with the bound address, which is how a port chosen by the
    // system becomes known.
    if (SOCK_bind(s, (struct sockaddr *)&a, sizeof a) != 0 || SOCK_listen(s, backlog) != 0 ||
        SOCK_getsockname(s, (struct sockaddr *)&a, &length) != 0) {
        SOCK_closesocket(s);
        return INVALID_SOCKET;
    }
    if (port)
        *port = SOCK_ntohs(a.sin_port);
    return s;
}

SOCKET TEST_Accept(SOCKET listener, DWORD ms)
{
    u_long nonBlocking = 1;
    SOCK_ioctlsocket(listener, FIONBIO, &nonBlocking);
    DWORD start = GetTickCount();
    for (;;) {
        SOCKET s = SOCK_accept(listener, 0, 0);
        if (s != INVALID_SOCKET) {
            // An accepted socket takes over the listener's non-blocking mode, so it is switched
            // back for the plain blocking peers. The listener itself stays non-blocking.
            u_long blocking = 0;
            SOCK_ioctlsocket(s, FIONBIO, &blocking);
            return s;
        }
        if (GetTickCount() - start > ms)
            return INVALID_SOCKET;
        Sleep(5);
    }
}

int TEST_SendAll(SOCKET s, const char *data, int length)
{
    int sent = 0;
    while (sent < length) {
        // One send may take only part of the data, so the loop goes on from what was accepted; a
        // length of 0 succeeds without a call.
        int n = SOCK_send(s, data + sent, length - sent, 0);
        if (n <= 0)
            return 0;
        sent += n;
    }
    return 1;
}

void TEST_CloseGracefully(SOCKET s)
{
    // With linger off, closesocket returns at once and the system still delivers queued data
    // before the end of stream.
    struct linger keep = {0, 0};
    SOCK_setsockopt(s, SOL_SOCKET, SO_LINGER, (const char *)&keep, sizeof keep);
    SOCK_closesocket(s);
}

unsigned short TEST_ClosedPort(void)
{
    unsigned short port = 0;
    SOCKET s = TEST_Listen("127.0.0.1", &port, 1, 0);
    SOCK_closesocket(s);
    return port;
}

/* --- Counting wrappers. */

WouldBlockCounts gWouldBlock;
// Copy of the slot table taken when the wrappers go in. They call through it, so it must hold the
// real functions: take the wrappers out before installing them again.
static SockSlots sReal;

static void Count(int result, int *counter)
{
    // The error is read right after the wrapped call, before another socket call can replace it.
    if (result < 0 && sReal.WSAGetLastError() == NET_WOULDBLOCK)
        (*counter)++;
}

static int PASCAL CountingConnect(SOCKET s, const struct sockaddr *a, int length)
{
    int r = sReal.connect(s, a, length);
    Count(r, &gWouldBlock.connect);
    return r;
}

static int PASCAL CountingSend(SOCKET s, const char *data, int length, int flags)
{
    int r = sReal.send(s, data, length, flags);
    Count(r, &gWouldBlock.send);
    return r;
}

static int PASCAL CountingRecv(SOCKET s, char *buffer, int length, int flags)
{
    int r = sReal.recv(s, buffer, length, flags);
    Count(r, &gWouldBlock.recv);
    return r;
}

static int PASCAL CountingSelect(SOCKET s, HWND window, u_int message, long events)
{
    gWouldBlock.selects++;
    return sReal.WSAAsyncSelect(s, window, message, events);
}

void TEST_CountWouldBlock(int on)
{
    // The counts are cleared when switching off too, so a test must read them first.
    memset(&gWouldBlock, 0, sizeof gWouldBlock);
    if (on) {
        sReal = gSockSlots;
        gSockSlots.connect = CountingConnect;
        gSockSlots.send = CountingSend;
        gSockSlots.recv = CountingRecv;
        gSockSlots.WSAAsyncSelect = CountingSelect;
    } else if (sReal.connect) {
        gSockSlots.connect = sReal.connect;
        gSockSlots.send = sReal.send;
        gSockSlots.recv = sReal.recv;
        gSockSlots.WSAAsyncSelect = sReal.WSAAsyncSelect;
    }
}

void TEST_ReadyLoads(void)
{
    ASYNC_Init();
    TEST_LoadSettings();
    TEST_WarmAtoms();
    gNetReceive = NET_Recv_Async;
}
