// The wait table and the connect, receive and send steps, on real sockets
// under Wine against peers this test opens on 127.0.0.x.  A connect that
// never completes is one to a listener whose backlog is full; its time-out
// is delivered by hand (the shortest real one is 15 seconds).
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "core/app.h"
#include "core/async.h"
#include "core/prefs.h"
#include "core/window.h"
#include "net/hostaddr.h"
#include "net/netsock.h"
#include "net/recvbuf.h"
#include "net/socklib.h"
#include "net/winrecord.h"
#include "net_fixture.h"
#include "sock_fixture.h"

namespace {

// Base of the socket tests. Sockets handed to Keep are closed in TearDown, so a test that closes
// such a socket itself must also take it out of open, or the number would be closed twice, perhaps
// after the system has given it to another socket.
class SockSteps : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TEST_SocketsUp());
        job = TEST_JobWindow();
    }
    void TearDown() override
    {
        // The wrappers are global and a failed ASSERT leaves a test early, so they are taken out
        // here whether or not the test did so.
        TEST_CountWouldBlock(0);
        for (SOCKET s : open)
            SOCK_closesocket(s);
        NET_InitWaitTable();
    }
    // Returns its argument, so it can wrap the call that opens the socket. INVALID_SOCKET may go
    // in as well; closing it merely fails.
    SOCKET Keep(SOCKET s)
    {
        open.push_back(s);
        return s;
    }
    /* A listener on 127.0.0.x whose backlog is full: connects to it wait. */
    unsigned short FullListener(const char *address)
    {
        unsigned short port = 0;
        Keep(TEST_Listen(address, &port, 0, 0));
        struct sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_port = SOCK_htons(port);
        a.sin_addr.s_addr = SOCK_inet_addr(address);
        // Nobody accepts these connections, so they use up the backlog of 0 and later connects get
        // no answer. They are non-blocking, since those beyond the backlog would otherwise hold
        // the test, and they stay open until TearDown to keep the queue full.
        for (int i = 0; i < 3; i++) {
            SOCKET filler = Keep(SOCK_socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
            u_long nb = 1;
            SOCK_ioctlsocket(filler, FIONBIO, &nb);
            SOCK_connect(filler, (struct sockaddr *)&a, sizeof a);
        }
        // Gives the system time to queue the fillers before the test's own connect arrives.
        Sleep(100);
        return port;
    }
    WindowRecord *job = 0;
    std::vector<SOCKET> open;
};

/* What a ConnectAny call leaves for the test. */
struct ConnectAnyRun {
    // The start values 12345 and 99 differ from what the tests expect, so a 0 or -1 found later
    // was really written by the step.
    SOCKET socket = 12345;
    int result = 99;
    unsigned long connected = 0;
    HostAddress host = {};
    AsyncThread *thread = 0;
};

AsyncThread *StartConnectAny(ConnectAnyRun &run, WindowRecord *job, unsigned short port)
{
    // The block points into run, so run has to outlive the thread. Fields not set here stay zero.
    ConnectAnyParams *p = (ConnectAnyParams *)calloc(1, sizeof(ConnectAnyParams));
    p->socket = &run.socket;
    p->host = &run.host;
    // The step takes the port in network order, while TEST_Listen hands it out in host order.
    p->port = SOCK_htons(port);
    p->result = &run.result;
    p->connectedAddress = &run.connected;
    run.thread = ASYNC_StartThread(NET_ConnectAny_Async, p, job);
    return run.thread;
}

void SetHost(HostAddress &host, std::initializer_list<int> lastBytes)
{
    memset(&host, 0, sizeof host);
    for (int b : lastBytes)
        host.addresses[host.count++] = TEST_Loopback(b);
}

/* Runs until the thread waits on a socket; that socket, or INVALID_SOCKET. */
SOCKET WaitingSocket(AsyncThread *thread, DWORD ms)
{
    DWORD start = GetTickCount();
    while (GetTickCount() - start < ms && ASYNC_ThreadExists(thread)) {
        // A slot counts only while its notice is outstanding. This skips the socket of an attempt
        // that has just been answered, so a second call finds the next attempt's socket. If the
        // thread ends first, the search stops before the deadline.
        for (auto &slot : gNetWaitTable)
            if (slot.socket != INVALID_SOCKET && slot.thread == thread && !slot.delivered)
                return slot.socket;
        TEST_Pump(5);
    }
    return INVALID_SOCKET;
}

TEST(SockConnectTimeout, SpreadsTheSettingOverTheAddresses)
{
    struct {
        int setting, count;
        // The setting is in seconds and the result in milliseconds. 120 over 3 addresses gives
        // 40000 each; 120 over 10 would be 12000 and is raised to the least value, 15000, as is a
        // setting of 0.
        long expected;
    } cases[] = {{120, 3, 40000}, {120, 10, 15000}, {0, 1, 15000}, {120, 1, 120000}, {60, 2, 30000}};
    int saved = gPrefs.Socket_Connect_Timeout;
    for (auto &c : cases) {
        gPrefs.Socket_Connect_Timeout = c.setting;
        EXPECT_EQ(c.expected, NET_ConnectTimeout(c.count)) << c.setting << " / " << c.count;
    }
    // gPrefs is shared by the tests. The loop uses EXPECT rather than ASSERT, so a mismatch can't
    // skip this restore.
    gPrefs.Socket_Connect_Timeout = saved;
}

TEST_F(SockSteps, RefusedAddressFailsOverAndTheCacheLearnsTheOneThatAnswered)
{
    unsigned short port = 0;
    SOCKET listener = Keep(TEST_Listen("127.0.0.1", &port, 5, 0));
    ASSERT_NE(INVALID_SOCKET, listener);
    // 127.0.0.2 has nobody on the port: refused; 127.0.0.1 accepts
    ConnectAnyRun run;
    SetHost(run.host, {2, 1});
    memset(&gHostCache, 0, sizeof gHostCache);
    // One entry is filled by hand with the same host record, its indexInUse at 0 and its lastUse
    // at 1. The connect is given no host name, so only the host record ties it to this entry.
    gHostCache.initialised = 1;
    strcpy(gHostCache.entries[4].name, "twofold");
    gHostCache.entries[4].host = run.host;
    gHostCache.entries[4].lastUse = 1;

    StartConnectAny(run, job, port);
    ASSERT_TRUE(TEST_RunUntilEnded(run.thread, 5000));
    EXPECT_EQ(0, run.result);
    ASSERT_NE(0u, run.socket);
    Keep(run.socket);
    EXPECT_EQ(TEST_Loopback(1), run.connected);
    EXPECT_EQ(1, run.host.indexInUse);
    EXPECT_EQ(1, gHostCache.entries[4].host.indexInUse);
    EXPECT_GT(gHostCache.entries[4].lastUse, 1u);
    // The peer's side confirms the connection: the listener has one waiting to be accepted.
    EXPECT_NE(INVALID_SOCKET, Keep(TEST_Accept(listener, 2000)));
    EXPECT_EQ(0, TEST_WaitSlotsInUse());

    // the next connection to that host starts with the address that answered
    HostAddress found = {};
    unsigned short unusedPort = 0;
    int result = 99;
    FindHostParams *find = (FindHostParams *)calloc(1, sizeof(FindHostParams));
    find->host = &found;
    find->port = &unusedPort;
    // Written in other case than the cached "twofold", so the entry is found only if the
    // comparison ignores case.
    find->hostText = "TwoFold";
    find->result = &result;
    ASSERT_GT(TEST_RunThread(DNS_FindHostAddress_Async, find, job, 10), 0);
    EXPECT_EQ(0, result);
    EXPECT_EQ(1, found.indexInUse);
    EXPECT_EQ(2, found.count);
}

TEST_F(SockSteps, EveryAddressRefusedGivesMinusOneAndNoSocket)
{
    unsigned short port = TEST_ClosedPort();
    ConnectAnyRun run;
    SetHost(run.host, {1, 2, 3});
    StartConnectAny(run, job, port);
    ASSERT_TRUE(TEST_RunUntilEnded(run.thread, 5000));
    EXPECT_EQ(-1, run.result);
    // No socket is reported as 0 here, not as INVALID_SOCKET.
    EXPECT_EQ(0u, run.socket);
    EXPECT_EQ(0, run.host.indexInUse);
    EXPECT_EQ(0, TEST_WaitSlotsInUse());
}

TEST_F(SockSteps, TimeOutMovesToTheNextAddress)
{
    // The listener below can take the same port number because it is bound to another loopback
    // address.
    unsigned short port = FullListener("127.0.0.3");
    // the same port on 127.0.0.1 answers
    ASSERT_NE(INVALID_SOCKET, Keep(TEST_Listen("127.0.0.1", &port, 5, 0)));

    ConnectAnyRun run;
    SetHost(run.host, {3, 1});
    StartConnectAny(run, job, port);
    SOCKET waiting = WaitingSocket(run.thread, 3000);
    ASSERT_NE(INVALID_SOCKET, waiting) << "the connect to a full backlog did not wait";
    // the attempt's timer runs on the hidden window under the socket's id;
    // its expiry comes as the timer message
    PostMessageA(gApp.hiddenWindow, WM_TIMER, waiting, (LPARAM)NET_ConnectTimerProc);
    // While this runs, DispatchMessageA hands the posted message straight to NET_ConnectTimerProc:
    // a WM_TIMER with a function in lParam goes to that function and not to the window procedure.
    ASSERT_TRUE(TEST_RunUntilEnded(run.thread, 5000));
    EXPECT_EQ(0, run.result);
    Keep(run.socket);
    EXPECT_EQ(TEST_Loopback(1), run.connected);
    EXPECT_EQ(1, run.host.indexInUse);
    EXPECT_FALSE(KillTimer(gApp.hiddenWindow, waiting));   // no timer left behind
}

TEST_F(SockSteps, EveryAddressTimingOutGivesMinusOne)
{
    unsigned short port = FullListener("127.0.0.4");
    ConnectAnyRun run;
    // The same address twice makes two attempts, and each of them has to wait and time out.
    SetHost(run.host, {4, 4});
    StartConnectAny(run, job, port);
    for (int attempt = 0; attempt < 2; attempt++) {
        SOCKET waiting = WaitingSocket(run.thread, 3000);
        ASSERT_NE(INVALID_SOCKET, waiting) << attempt;
        // KillTimer succeeds only if the timer exists, so this proves the attempt had one. It also
        // keeps the real timer from firing beside the call made by hand on the next line.
        EXPECT_TRUE(KillTimer(gApp.hiddenWindow, waiting)) << "no connect timer under the socket's id";
        NET_ConnectTimerProc(gApp.hiddenWindow, WM_TIMER, waiting, 0);
        // Lets the thread give up this attempt and start the next before the loop looks for a
        // waiting socket again.
        TEST_Pump(20);
    }
    ASSERT_TRUE(TEST_RunUntilEnded(run.thread, 3000));
    EXPECT_EQ(-1, run.result);
    EXPECT_EQ(0u, run.socket);
    EXPECT_EQ(0, TEST_WaitSlotsInUse());
}

TEST_F(SockSteps, OtherConnectErrorEndsAtOnceLeavingTheSocketToTheCaller)
{
    unsigned short port = FullListener("127.0.0.5");
    // Would accept the second address if it were tried; the last check relies on this.
    SOCKET listener = Keep(TEST_Listen("127.0.0.1", &port, 5, 0));
    ASSERT_NE(INVALID_SOCKET, listener);
    ConnectAnyRun run;
    SetHost(run.host, {5, 1});
    StartConnectAny(run, job, port);
    SOCKET waiting = WaitingSocket(run.thread, 3000);
    ASSERT_NE(INVALID_SOCKET, waiting);
    // host unreachable is not among the errors that move on
    PostMessageA(gApp.hiddenWindow, PM_SOCKET_EVENT, waiting, WSAMAKESELECTREPLY(FD_CONNECT, 10065));
    // The posted notice has the form the system uses: the event in the low word of lParam and the
    // error, 10065, in the high word.
    ASSERT_TRUE(TEST_RunUntilEnded(run.thread, 3000));
    EXPECT_EQ(-1, run.result);
    // Unlike refusals and time-outs, which leave 0, this error leaves the failed attempt's socket
    // in place.
    EXPECT_EQ(waiting, run.socket);
    EXPECT_EQ(0, run.host.indexInUse);
    EXPECT_FALSE(KillTimer(gApp.hiddenWindow, waiting));
    EXPECT_EQ(0, SOCK_closesocket(run.socket));   // still open, the caller's to close
    EXPECT_EQ(INVALID_SOCKET, TEST_Accept(listener, 100));   // the next address was not tried
}

TEST_F(SockSteps, EndingTheThreadWhileConnectingLeavesNothingBehind)
{
    unsigned short port = FullListener("127.0.0.6");
    ConnectAnyRun run;
    SetHost(run.host, {6});
    StartConnectAny(run, job, port);
    SOCKET waiting = WaitingSocket(run.thread, 3000);
    ASSERT_NE(INVALID_SOCKET, waiting);
    // The thread is ended from outside in the middle of its wait. Its cleanup has to set the
    // result to -1 and the socket to 0, free the slot, stop the timer and close the socket, as the
    // checks below confirm one by one.
    ASYNC_EndThread(run.thread);
    EXPECT_EQ(-1, run.result);
    EXPECT_EQ(0u, run.socket);
    EXPECT_EQ(0, TEST_WaitSlotsInUse());
    EXPECT_FALSE(KillTimer(gApp.hiddenWindow, waiting));
    EXPECT_EQ(-1, SOCK_closesocket(waiting));   // already closed
    // late notices find no slot
    NET_ConnectTimerProc(gApp.hiddenWindow, WM_TIMER, waiting, 0);
    PostMessageA(gApp.hiddenWindow, PM_SOCKET_EVENT, waiting, WSAMAKESELECTREPLY(FD_CONNECT, 0));
    TEST_Pump(20);
    EXPECT_EQ(0, TEST_WaitSlotsInUse());
}

/* --- Receiving and sending on one connected pair. */

class SockPair : public SockSteps {
protected:
    // Connects the client through NET_ConnectAny_Async, so the receive and send tests work on a
    // socket prepared by the real connect step. receiveBuffer is read here; a derived fixture has
    // to set it before calling this.
    void SetUp() override
    {
        SockSteps::SetUp();
        unsigned short port = 0;
        SOCKET listener = Keep(TEST_Listen("127.0.0.1", &port, 5, receiveBuffer));
        ConnectAnyRun run;
        SetHost(run.host, {1});
        StartConnectAny(run, job, port);
        ASSERT_TRUE(TEST_RunUntilEnded(run.thread, 5000));
        ASSERT_EQ(0, run.result);
        client = Keep(run.socket);
        // Not given to Keep: many tests close this end midway and then set server to
        // INVALID_SOCKET, which TearDown checks.
        server = TEST_Accept(listener, 2000);
        ASSERT_NE(INVALID_SOCKET, server);
    }
    void TearDown() override
    {
        if (server != INVALID_SOCKET)
            SOCK_closesocket(server);
        SockSteps::TearDown();
    }
    /* Starts one receive into buffer. */
    AsyncThread *StartRecv(int maxLength)
    {
        NetRecvParams *p = (NetRecvParams *)calloc(1, sizeof(NetRecvParams));
        p->socket = client;
        p->buffer = buffer;
        p->maxLength = maxLength;
        p->result = &result;
        // Reset before the thread starts, so 99 means the step has not finished. Receives and
        // sends share this one result, so a test runs one of them at a time.
        result = 99;
        return ASYNC_StartThread(NET_Recv_Async, p, job);
    }
    AsyncThread *StartSend(const std::string &data)
    {
        SendParams *p = (SendParams *)calloc(1, sizeof(SendParams));
        p->socket = client;
        // Points into the caller's string, which must stay alive and unchanged until the thread
        // has ended.
        p->data = data.data();
        p->length = (int)data.size();
        p->result = &result;
        result = 99;
        return ASYNC_StartThread(NET_Send_Async, p, job);
    }
    int Recv(int maxLength, DWORD ms = 3000)
    {
        AsyncThread *t = StartRecv(maxLength);
        EXPECT_TRUE(TEST_RunUntilEnded(t, ms));
        // A receive that ran out of time is ended here, or it could still write to buffer and
        // result during a later step of the test. Its result is then -1.
        if (ASYNC_ThreadExists(t))
            ASYNC_EndThread(t);
        return result;
    }
    int receiveBuffer = 0;
    SOCKET client = INVALID_SOCKET;
    SOCKET server = INVALID_SOCKET;
    // Bounds the maxLength a test may pass to StartRecv or Recv.
    char buffer[8192];
    int result = 99;
};

TEST_F(SockPair, ReadsWhatIsPendingUpToTheMaximum)
{
    ASSERT_TRUE(TEST_SendAll(server, "0123456789", 10));
    Sleep(50);
    // The read returns with the 10 bytes that are there and does not wait to fill 4096.
    EXPECT_EQ(10, Recv(4096));
    EXPECT_EQ(0, memcmp(buffer, "0123456789", 10));
    ASSERT_TRUE(TEST_SendAll(server, "abcdef", 6));
    Sleep(50);
    // Six bytes read at most four at a time come as 4 and then 2: the rest stays in the socket for
    // the next read.
    EXPECT_EQ(4, Recv(4));
    EXPECT_EQ(2, Recv(4));
    EXPECT_EQ(0, TEST_WaitSlotsInUse());
}

TEST_F(SockPair, WaitingReadEndsWithZeroWhenThePeerCloses)
{
    TEST_CountWouldBlock(1);
    AsyncThread *t = StartRecv(4096);
    // nothing to read yet: it waits
    ASSERT_TRUE(TEST_PumpUntil([] { return TEST_WaitSlotsInUse() == 1; }, 3000));
    ASSERT_TRUE(ASYNC_ThreadExists(t));
    TEST_CloseGracefully(server);
    server = INVALID_SOCKET;
    ASSERT_TRUE(TEST_RunUntilEnded(t, 3000));
    EXPECT_EQ(0, result);
    // The first attempt to read had to answer "would block", which shows that the zero came after
    // a real wait.
    EXPECT_GE(gWouldBlock.recv, 1);
    EXPECT_EQ(0, Recv(4096));   // and at once on a connection already closed
}

TEST_F(SockPair, PeerClosingMidReadDeliversTheRestThenZero)
{
    AsyncThread *t = StartRecv(4096);
    // Lets the receive get into its wait before any data is sent.
    TEST_Pump(30);
    ASSERT_TRUE(TEST_SendAll(server, "partial", 7));
    ASSERT_TRUE(TEST_RunUntilEnded(t, 3000));
    EXPECT_EQ(7, result);
    TEST_SendAll(server, "tail", 4);
    TEST_CloseGracefully(server);
    server = INVALID_SOCKET;
    // By now both the tail and the end of stream should have arrived; the data must still come
    // first and the zero only on the read after it.
    Sleep(50);
    EXPECT_EQ(4, Recv(4096));
    EXPECT_EQ(0, memcmp(buffer, "tail", 4));
    EXPECT_EQ(0, Recv(4096));
}

TEST_F(SockPair, ThreadWokenWithoutAnEventWaitsAgain)
{
    AsyncThread *t = StartRecv(4096);
    ASSERT_TRUE(TEST_PumpUntil([] { return TEST_WaitSlotsInUse() == 1; }, 3000));
    ASSERT_TRUE(ASYNC_ThreadExists(t));
    // a modal call's release unblocks every thread of the window
    ASYNC_UnblockWindowThreads(job);
    // The thread gets slices although no notice came for its socket. It must notice this and block
    // again, leaving the result at 99, instead of reporting a read that never happened.
    TEST_RunSlices(3);
    ASSERT_TRUE(ASYNC_ThreadExists(t));
    EXPECT_TRUE(t->blocked);
    EXPECT_EQ(99, result);
    ASSERT_TRUE(TEST_SendAll(server, "late", 4));
    ASSERT_TRUE(TEST_RunUntilEnded(t, 3000));
    EXPECT_EQ(4, result);
}

TEST_F(SockPair, EndingAWaitingReadFreesItsSlot)
{
    AsyncThread *t = StartRecv(4096);
    ASSERT_TRUE(TEST_PumpUntil([] { return TEST_WaitSlotsInUse() == 1; }, 3000));
    ASYNC_EndThread(t);
    EXPECT_EQ(-1, result);
    EXPECT_EQ(0, TEST_WaitSlotsInUse());
    // data arriving afterwards is dropped with its notice
    TEST_SendAll(server, "x", 1);
    TEST_Pump(30);
    EXPECT_EQ(0, TEST_WaitSlotsInUse());
}

TEST_F(SockPair, WaitBeyondTheTableFailsInsteadOfOverrunningIt)
{
    // Made-up socket numbers occupy every slot. Nothing is pending on the connection, so the
    // receive would have to wait, finds no free slot and fails with -1; the second loop shows that
    // no entry was overwritten.
    for (int i = 0; i < NET_WAIT_SLOTS; i++)
        gNetWaitTable[i].socket = 100000 + i;
    EXPECT_EQ(-1, Recv(4096));
    for (int i = 0; i < NET_WAIT_SLOTS; i++)
        EXPECT_EQ((SOCKET)(100000 + i), gNetWaitTable[i].socket);
    NET_InitWaitTable();
}

/* Reads everything a socket receives, slowly, on a thread of its own. */
struct SlowReader {
    // The reader thread appends to got without a lock, so the test may look at it only after the
    // thread has ended. The socket must be a blocking one, as a "would block" answer would end the
    // loop.
    SOCKET s;
    std::string got;
    static DWORD WINAPI Run(void *self)
    {
        SlowReader *r = (SlowReader *)self;
        char chunk[2000];
        for (;;) {
            int n = SOCK_recv(r->s, chunk, sizeof chunk, 0);
            if (n <= 0)
                return 0;
            r->got.append(chunk, n);
            Sleep(1);
        }
    }
};

class SockSlowPair : public SockPair {
protected:
    void SetUp() override
    {
        // Has to come before SockPair::SetUp, which passes the value to the listener it opens.
        receiveBuffer = 4096;
        SockPair::SetUp();
    }
};

TEST_F(SockSlowPair, LargeSendCompletesOverSeveralWaits)
{
    // With both the send and the receive buffer asked down to 4096 and a slow reader, 100000 bytes
    // can't be taken at once, so the send meets "would block" on the way.
    int small = 4096;
    SOCK_setsockopt(client, SOL_SOCKET, SO_SNDBUF, (const char *)&small, sizeof small);
    std::string data(100000, 0);
    // The letters repeat every 23 bytes, which divides neither 4096 nor 2000, so a lost or
    // repeated block of such a size shifts the pattern and the comparison at the end fails.
    for (size_t i = 0; i < data.size(); i++)
        data[i] = (char)('a' + i % 23);
    SlowReader reader = {server, ""};
    HANDLE h = CreateThread(0, 0, SlowReader::Run, &reader, 0, 0);
    TEST_CountWouldBlock(1);
    AsyncThread *t = StartSend(data);
    ASSERT_TRUE(TEST_RunUntilEnded(t, 20000));
    EXPECT_EQ(100000, result);
    EXPECT_GE(gWouldBlock.send, 1) << "the send never had to wait";
    TEST_CountWouldBlock(0);
    // Ends the stream, which makes the reader's SOCK_recv return 0 after the last data and lets
    // its thread finish.
    TEST_CloseGracefully(client);
    open.erase(std::find(open.begin(), open.end(), client));
    // The reader lives on this function's stack and its text is compared below, so its thread has
    // to be finished first.
    WaitForSingleObject(h, 10000);
    CloseHandle(h);
    EXPECT_EQ(data.size(), reader.got.size());
    EXPECT_TRUE(data == reader.got);
}

TEST_F(SockPair, ASendThatFitsLeavesTheNotificationAlone)
{
    /* Each switch of a socket's notices is a trip to the system, and a
     * notice asked for while the socket has room arrives for nothing. */
    TEST_CountWouldBlock(1);
    std::string request = "GET /p1.gif HTTP/1.0\r\n\r\n";
    AsyncThread *t = StartSend(request);
    ASSERT_TRUE(TEST_RunUntilEnded(t, 5000));
    EXPECT_EQ((int)request.size(), result);
    // The 24 bytes fit into the socket at once, so no switch of notices may be counted. The count
    // is read before the wrappers go out, as that clears it.
    EXPECT_EQ(0, gWouldBlock.selects);
    TEST_CountWouldBlock(0);
    char got[64] = {};
    EXPECT_EQ((int)request.size(), SOCK_recv(server, got, sizeof got, 0));
}

TEST_F(SockPair, SendToAPeerThatWentAwayFails)
{
    // Linger on with a time of 0 makes closesocket reset the connection, the opposite of
    // TEST_CloseGracefully, so the client's send meets an error and not an orderly end.
    struct linger drop = {1, 0};
    SOCK_setsockopt(server, SOL_SOCKET, SO_LINGER, (const char *)&drop, sizeof drop);
    SOCK_closesocket(server);
    server = INVALID_SOCKET;
    Sleep(50);
    std::string data(300000, 'z');
    AsyncThread *t = StartSend(data);
    ASSERT_TRUE(TEST_RunUntilEnded(t, 5000));
    EXPECT_EQ(-1, result);
    EXPECT_EQ(0, TEST_WaitSlotsInUse());
}

TEST_F(SockPair, ProbeDropsWhatAnIdleConnectionSentAndSeesItsClose)
{
    ASSERT_TRUE(TEST_SendAll(server, "226 Transfer complete\r\n", 23));
    Sleep(50);
    // 0 means the connection is still usable, even though unread bytes were waiting on it.
    EXPECT_EQ(0, NET_ProbeConnection(client));
    char scratch[16];
    EXPECT_EQ(-1, SOCK_recv(client, scratch, sizeof scratch, 0));   // dropped
    EXPECT_EQ(NET_WOULDBLOCK, SOCK_WSAGetLastError());
    TEST_CloseGracefully(server);
    server = INVALID_SOCKET;
    Sleep(50);
    // Once the peer's end of stream has arrived, the same probe gives -1.
    EXPECT_EQ(-1, NET_ProbeConnection(client));
}

TEST_F(SockPair, ClosingAKeptHttpConnectionReleasesEverything)
{
    CachedConnection kept = {};
    kept.kind = CONN_HTTP;
    kept.address = TEST_Loopback(1);
    kept.socket = client;
    kept.port = SOCK_htons(80);
    // Counting starts before the buffers are made, so both fall within the count that must be back
    // at 0 after the close.
    ALLOC_Start();
    kept.recvBuffer = NET_RecvBufNew(client);
    // A second buffer in the chain checks that the close follows next and doesn't free the first
    // one alone.
    kept.recvBuffer->next = NET_RecvBufNew(client);
    WIN_CloseCachedConnection(&kept);
    EXPECT_EQ(0, ALLOC_Live());
    ALLOC_Stop();
    EXPECT_EQ(CONN_NONE, kept.kind);
    EXPECT_EQ(0u, kept.address);
    EXPECT_EQ(INVALID_SOCKET, kept.socket);
    EXPECT_EQ(0, kept.port);
    EXPECT_EQ(nullptr, kept.recvBuffer);
    EXPECT_EQ(-1, SOCK_closesocket(client));   // already closed
    // WIN_CloseCachedConnection has closed this socket, so it is taken off the list that TearDown
    // closes.
    open.erase(std::find(open.begin(), open.end(), client));
}

}  // namespace
