// Host lookup and the host-address cache.  "localhost" and dotted addresses
// go through the system's library under Wine; every other name is answered
// by a stand-in for the asynchronous lookup entry point, so that no name
// ever reaches a real resolver and the answers (several addresses, none,
// late replies) are under the test's control.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <string>
#include <vector>

#include "alloc_counter.h"
#include "core/app.h"
#include "core/async.h"
#include "core/busy.h"
#include "core/prefs.h"
#include "core/window.h"
#include "net/hostaddr.h"
#include "net/netsock.h"
#include "net/socklib.h"
#include "net_fixture.h"
#include "sock_fixture.h"

namespace {

/* --- The stand-in lookup. */

struct HeldLookup {
    HANDLE request;
    HWND window;
    u_int message;
    std::string name;
    char *buffer;
    int length;
};

std::vector<std::string> gAsked;
int gCancels;
bool gHold;                  // replies wait for Deliver()
std::vector<HeldLookup> gHeld;
uintptr_t gNextRequest = 0x4000;

/* How many addresses the stand-in gives for a name: none for names that
 * contain "missing" and for the all-ones address, ten for "many", three for
 * "three", else one. */
int AnswerCount(const std::string &name)
{
    if (name.find("missing") != std::string::npos || name == "255.255.255.255")
        return 0;
    if (name == "many")
        return 10;
    if (name == "three")
        return 3;
    return 1;
}

/* Writes a host entry for name into buffer; the reply word. */
LPARAM WriteAnswer(const std::string &name, char *buffer, int length)
{
    int count = AnswerCount(name);
    if (!count)
        return WSAMAKEASYNCREPLY(0, WSAHOST_NOT_FOUND);
    struct hostent *entry = (struct hostent *)buffer;
    char **aliases = (char **)(entry + 1);
    char **list = aliases + 1;
    unsigned long *addresses = (unsigned long *)(list + count + 1);
    char *text = (char *)(addresses + count);
    aliases[0] = 0;
    for (int i = 0; i < count; i++) {
        addresses[i] = TEST_Loopback(10 + i + (int)(name.size() % 50));
        list[i] = (char *)&addresses[i];
    }
    list[count] = 0;
    strncpy(text, name.c_str(), buffer + length - text - 1);
    buffer[length - 1] = 0;
    entry->h_name = text;
    entry->h_aliases = aliases;
    entry->h_addrtype = AF_INET;
    entry->h_length = 4;
    entry->h_addr_list = list;
    return WSAMAKEASYNCREPLY((int)(text - buffer) + (int)name.size() + 1, 0);
}

HANDLE PASCAL FakeLookup(HWND window, u_int message, const char *name, char *buffer, int length)
{
    gAsked.push_back(name);
    HANDLE request = (HANDLE)gNextRequest++;
    if (gHold) {
        gHeld.push_back({request, window, message, name, buffer, length});
        return request;
    }
    PostMessageA(window, message, (WPARAM)request, WriteAnswer(name, buffer, length));
    return request;
}

/* Like the library under Wine: the request is not stopped; its answer still
 * comes. */
int PASCAL FakeCancel(HANDLE)
{
    gCancels++;
    return 0;
}

/* Answers the held lookups now, writing into their buffers. */
void DeliverHeld()
{
    for (auto &h : gHeld)
        PostMessageA(h.window, h.message, (WPARAM)h.request, WriteAnswer(h.name, h.buffer, h.length));
    gHeld.clear();
}

struct FindRun {
    HostAddress host = {};
    unsigned short port = 0xBEEF;
    int result = 99;
    std::string text;
    AsyncThread *thread = 0;
};

AsyncThread *StartFind(FindRun &run, WindowRecord *window)
{
    FindHostParams *p = (FindHostParams *)calloc(1, sizeof(FindHostParams));
    p->host = &run.host;
    p->port = &run.port;
    p->hostText = run.text.c_str();
    p->result = &run.result;
    run.thread = ASYNC_StartThread(DNS_FindHostAddress_Async, p, window);
    return run.thread;
}

class SockDns : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TEST_SocketsUp());
        saved = gSockSlots;
        gSockSlots.WSAAsyncGetHostByName = FakeLookup;
        gSockSlots.WSACancelAsyncRequest = FakeCancel;
        gAsked.clear();
        gHeld.clear();
        // made before any allocations are counted
        gAsked.reserve(64);
        gHeld.reserve(8);
        gCancels = 0;
        gHold = false;
        memset(&gHostCache, 0, sizeof gHostCache);
        job = TEST_JobWindow();
    }
    void TearDown() override
    {
        gSockSlots = saved;
        gPrefs.Use_Async_DNS = 1;
        NET_InitWaitTable();
    }
    /* Finds text to the end; the run. */
    FindRun Find(const std::string &text)
    {
        FindRun run;
        run.text = text;
        StartFind(run, job);
        EXPECT_TRUE(TEST_RunUntilEnded(run.thread, 5000)) << text;
        return run;
    }
    /* Starts a find whose lookup reply is held back, and lets it wait. */
    void StartHeld(FindRun &run, const char *text)
    {
        gHold = true;
        run.text = text;
        StartFind(run, job);
        TEST_PumpUntil([] { return !gHeld.empty(); }, 3000);
    }
    int CachedNames()
    {
        int n = 0;
        for (auto &e : gHostCache.entries)
            n += e.lastUse != 0;
        return n;
    }
    SockSlots saved;
    WindowRecord *job = 0;
};

TEST_F(SockDns, HostTextForms)
{
    struct Case {
        const char *text;
        int result;
        unsigned long address;       // the first address, when found
        int port;                    // -1: left as the caller set it
        const char *asked;           // the name looked up, or 0 for none
        int report;                  // the job's error code afterwards
    } cases[] = {
        {"127.0.0.1", 0, TEST_Loopback(1), -1, 0, 0},
        {"127.0.0.9:8080", 0, TEST_Loopback(9), 8080, 0, 0},
        {"alpha:8080", 0, 0, 8080, "alpha", 0},
        {"alpha:x", 0, 0, -1, "alpha", 0},
        {"alpha:", 0, 0, -1, "alpha", 0},
        {"alpha:0080", 0, 0, 80, "alpha", 0},
        {"alpha:65535", 0, 0, 65535, "alpha", 0},
        {"alpha:65616", -1, 0, -1, 0, -3},     // not silently port 80
        {"", -1, 0, -1, 0, 0},                 // the protocol reports what it needs
        {"255.255.255.255", -1, 0, -1, "255.255.255.255", -3},   // no numeric address
        {"missing:8080", -1, 0, 8080, "missing", -3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        memset(&gHostCache, 0, sizeof gHostCache);
        gAsked.clear();
        job = TEST_JobWindow();
        FindRun run = Find(c.text);
        EXPECT_EQ(c.result, run.result);
        EXPECT_EQ(c.port < 0 ? 0xBEEF : SOCK_htons((u_short)c.port), run.port);
        if (c.asked) {
            ASSERT_EQ(1u, gAsked.size());
            EXPECT_EQ(c.asked, gAsked[0]);
        } else {
            EXPECT_TRUE(gAsked.empty());
            EXPECT_EQ(0, gHostCache.initialised);   // numeric addresses never touch the cache
        }
        if (c.result == 0) {
            EXPECT_EQ(0, run.host.indexInUse);
            ASSERT_GE(run.host.count, 1);
            if (c.address) {
                EXPECT_EQ(c.address, run.host.addresses[0]);
            }
        }
        EXPECT_EQ(c.report, job->jobError);
        EXPECT_EQ(c.result == 0 && c.asked ? 1 : 0, CachedNames());   // failures are not kept
        EXPECT_EQ(nullptr, job->busyStack);
    }
}

TEST_F(SockDns, LocalhostThroughTheSystemLibrary)
{
    gSockSlots = saved;
    FindRun run = Find("localhost:8080");
    EXPECT_EQ(0, run.result);
    EXPECT_EQ(SOCK_htons(8080), run.port);
    ASSERT_GE(run.host.count, 1);
    EXPECT_EQ(TEST_Loopback(1), run.host.addresses[0]);
    // the same without the asynchronous lookup (it blocks the program)
    memset(&gHostCache, 0, sizeof gHostCache);
    gPrefs.Use_Async_DNS = 0;
    run = Find("LOCALHOST");
    EXPECT_EQ(0, run.result);
    ASSERT_GE(run.host.count, 1);
    EXPECT_EQ(TEST_Loopback(1), run.host.addresses[0]);
    EXPECT_EQ(0, TEST_WaitSlotsInUse());
}

TEST_F(SockDns, AnswersKeepTheirOrderUpToEightAddresses)
{
    FindRun run = Find("three");
    EXPECT_EQ(0, run.result);
    ASSERT_EQ(3, run.host.count);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(TEST_Loopback(10 + i + 5), run.host.addresses[i]);
    run = Find("many");
    EXPECT_EQ(0, run.result);
    EXPECT_EQ(8, run.host.count);
    EXPECT_EQ(TEST_Loopback(10 + 7 + 4), run.host.addresses[7]);
}

TEST_F(SockDns, SecondLookupInOtherLettersIsACacheHit)
{
    FindRun first = Find("Alpha");
    FindRun second = Find("ALPHA:81");
    EXPECT_EQ(1u, gAsked.size());
    EXPECT_EQ(0, second.result);
    EXPECT_EQ(SOCK_htons(81), second.port);
    EXPECT_EQ(first.host.addresses[0], second.host.addresses[0]);
}

TEST_F(SockDns, EleventhNameReplacesTheOneUsedLongestAgo)
{
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(0, Find("n" + std::to_string(i)).result);
    EXPECT_EQ(10u, gAsked.size());
    Find("n0");   // used again: now the most recent
    EXPECT_EQ(10u, gAsked.size());
    Find("n10");
    EXPECT_EQ(11u, gAsked.size());
    EXPECT_STREQ("n10", gHostCache.entries[1].name);   // n1 was the oldest
    Find("n0");
    EXPECT_EQ(11u, gAsked.size());
    Find("n1");
    EXPECT_EQ(12u, gAsked.size());
    EXPECT_STREQ("n1", gHostCache.entries[2].name);    // then n2
}

TEST_F(SockDns, NameTooLongForAnEntryIsLookedUpEveryTime)
{
    std::string name(200, 'q');
    EXPECT_EQ(0, Find(name).result);
    EXPECT_EQ(0, Find(name).result);
    EXPECT_EQ(2u, gAsked.size());
    EXPECT_EQ(0, CachedNames());
}

TEST_F(SockDns, LookupShowsItsStatusAndEndingItCancelsAndCleansUp)
{
    ALLOC_Start();
    FindRun run;
    StartHeld(run, "alpha:8080");
    ASSERT_TRUE(ASYNC_ThreadExists(run.thread));
    ASSERT_NE(nullptr, job->busyStack);
    EXPECT_STREQ("Finding the address for the system 'alpha'", job->busyStack->message);
    ASYNC_EndThread(run.thread);
    EXPECT_EQ(-1, run.result);
    EXPECT_EQ(nullptr, job->busyStack);
    EXPECT_EQ(1, gCancels);
    EXPECT_EQ(0, TEST_WaitSlotsInUse());
    EXPECT_EQ(0, CachedNames());
    // the library still writes its answer and posts it: the buffer is
    // kept to take it (nothing else is left), and freed when the reply comes
    EXPECT_EQ(1, ALLOC_Live());
    DeliverHeld();
    EXPECT_TRUE(TEST_PumpUntil([] { return ALLOC_Live() == 0; }, 3000)) << ALLOC_Live();
    EXPECT_EQ(0, ALLOC_DoubleFrees());
    ALLOC_Stop();
}

TEST_F(SockDns, LookupWokenBeforeItsReplyWaitsAgain)
{
    FindRun run;
    StartHeld(run, "beta");
    ASSERT_EQ(1u, gHeld.size());
    ASYNC_UnblockWindowThreads(job);
    TEST_RunSlices(3);
    ASSERT_TRUE(ASYNC_ThreadExists(run.thread));
    EXPECT_TRUE(run.thread->blocked);
    EXPECT_EQ(0, run.host.count);
    DeliverHeld();
    ASSERT_TRUE(TEST_RunUntilEnded(run.thread, 3000));
    EXPECT_EQ(0, run.result);
    EXPECT_EQ(1, run.host.count);
}

TEST_F(SockDns, StaleReplyOfAnotherRequestIsIgnored)
{
    FindRun run;
    StartHeld(run, "gamma");
    ASSERT_EQ(1u, gHeld.size());
    // a reply for a request nobody waits for (one cancelled earlier)
    PostMessageA(gApp.hiddenWindow, PM_LOOKUP_DONE, 0x3FFF,
                 WSAMAKEASYNCREPLY(0, WSAHOST_NOT_FOUND));
    TEST_Pump(30);
    EXPECT_TRUE(ASYNC_ThreadExists(run.thread));
    DeliverHeld();
    ASSERT_TRUE(TEST_RunUntilEnded(run.thread, 3000));
    EXPECT_EQ(0, run.result);
}

TEST_F(SockDns, WithTheNetworkOffEveryHostIsAddressZero)
{
    gSockSlots = saved;
    SOCK_Load(0);
    FindRun run = Find("example.org:8080");
    SOCK_Load(1);
    saved = gSockSlots;
    EXPECT_EQ(0, run.result);
    EXPECT_EQ(1, run.host.count);
    EXPECT_EQ(0u, run.host.addresses[0]);
    EXPECT_TRUE(gAsked.empty());
}

TEST(SockHostAddress, MembershipAndTheLocalName)
{
    HostAddress host = {};
    host.count = 2;
    host.addresses[0] = 7;
    host.addresses[1] = 9;
    host.addresses[2] = 11;   // beyond the count
    EXPECT_EQ(1, DNS_HostHasAddress(9, &host));
    EXPECT_EQ(0, DNS_HostHasAddress(11, &host));
    EXPECT_EQ(0, DNS_HostHasAddress(9, nullptr));
    EXPECT_STREQ("localhost", DNS_LocalHostName());
}

}  // namespace
