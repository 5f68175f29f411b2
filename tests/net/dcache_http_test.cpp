/* The disk cache and the HTTP client against the run's nginx: which
 * responses are cached, and the verify policies (never, once per run,
 * every time) with Last-Modified, If-Modified-Since and 304. */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <string>

#include "core/prefs.h"
#include "core/secreturl.h"
#include "core/window.h"
#include "net/dcache.h"
#include "net/protocol.h"
#include "net/request.h"
#include "net/spm.h"
#include "dcache_fixture.h"
#include "net_fixture.h"
#include "server_fixture.h"

namespace {

const unsigned long kPageDate = 784111777;  /* Sun, 06 Nov 1994 08:49:37 GMT */

/* Stands in for the cache's own loader: counts the loads handed to it. */
int gServedFromCache;
int CountingCache_Async(WindowRecord *, int state, void **params)
{
    if (state == ASYNC_INIT) {
        gServedFromCache++;
        *((ProtocolParams *)*params)->result = LOAD_DONE;
    }
    return ASYNC_DONE;
}

struct CacheOverHttp : DiskCacheTest, ServerLoads {
    using ServerLoads::Run;

    void SetUp() override
    {
        DiskCacheTest::SetUp();
        Open();
        Start();
        gDiskCacheProtocol.fn = CountingCache_Async;
        gServedFromCache = 0;
    }
    void TearDown() override
    {
        Close();
        DiskCacheTest::TearDown();
    }
    /* A document of the server's with the given modification time, its
     * name made unique for this run of the tests ("<name>-<process>.html"),
     * its request line in line. */
    std::string line;
    std::string Document(const char *stem, const std::string &body, unsigned long date)
    {
        std::string name = stem + std::string("-") + std::to_string(GetCurrentProcessId()) + ".html";
        line = "GET /" + name + " HTTP/1.0";
        std::string path = TEST_ServerFile(("www/" + name).c_str());
        TEST_WriteFile(path, body);
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, 0, OPEN_EXISTING, 0, 0);
        unsigned long long ticks = ((unsigned long long)date + 11644473600ULL) * 10000000ULL;
        FILETIME time = {(DWORD)ticks, (DWORD)(ticks >> 32)};
        SetFileTime(file, 0, 0, &time);
        CloseHandle(file);
        return TEST_ServerUrl(("/" + name).c_str());
    }
    /* The requests of the line the server has answered so far. */
    int Requests(const std::string &requestLine)
    {
        TEST_ServerLogEntry(requestLine.c_str());  /* waits for the line */
        std::string log = TEST_ReadFile(TEST_ServerFile("access.log"));
        int n = 0;
        for (size_t at = 0; (at = log.find("\"" + requestLine + "\"", at)) != std::string::npos; at++)
            n++;
        return n;
    }
    int LoadThroughChoice(const std::string &address)
    {
        Make(address);
        EXPECT_TRUE(Run(ACC_Dispatch_Async)) << address;
        return result;
    }
};

TEST_F(CacheOverHttp, ADatedDocumentIsCachedAsReceived)
{
    std::string page = TEST_ReadFile(TEST_ServerFile("www/page.html"));
    ASSERT_EQ(LOAD_DONE, Load(TEST_ServerUrl("/page.html")));
    CacheEntry *entry = DCACHE_Lookup(TEST_ServerUrl("/page.html").c_str(), 0, 0, 0);
    ASSERT_TRUE(entry != 0);
    EXPECT_EQ(page, TEST_ReadFile(entry->file));
    EXPECT_EQ(page, TEST_Recorded());
    EXPECT_EQ(kPageDate, entry->lastModified);
    EXPECT_EQ(ATOM_For("text/html"), entry->type);
    EXPECT_EQ(page.size(), entry->size);
    EXPECT_EQ(1u, entry->hits);
    EXPECT_EQ(1, entry->usedSinceStartup);
    EXPECT_EQ(CONN_HTTP, window.connection.kind) << "the body was read to its end";

    /* the copy holds the bytes as they came, before the text stage */
    Make(TEST_ServerUrl("/plain.txt"));
    request->flags = 0;
    ASSERT_TRUE(Run(ACC_Dispatch_Async));
    entry = DCACHE_Lookup(TEST_ServerUrl("/plain.txt").c_str(), 0, 0, 0);
    ASSERT_TRUE(entry != 0);
    EXPECT_EQ("plain text\r\nline two\r\n", TEST_ReadFile(entry->file));
    EXPECT_STREQ("plain text\rline two\r", TEST_Recorded());
}

/* Only GET responses with status 200 and a date are kept; a response that
 * gives no document to keep also drops the copy the address had. */
TEST_F(CacheOverHttp, WhatIsNotCached)
{
    gPrefs.Show_Server_Errors = 1;
    std::string dated = TEST_ServerUrl("/x.html", TEST_ServerPort("raw", 5));
    std::string error = TEST_ServerUrl("/x.html", TEST_ServerPort("raw", 6));
    struct Case {
        std::string address;
        int method;
        const char *why;
    } cases[] = {
        {dated, METHOD_POST, "a POST's result"},
        {error, METHOD_GET, "an error page"},
        {TEST_ServerUrl("/headers"), METHOD_GET, "no Last-Modified"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(Cache(c.address, "older copy") != 0);
        Make(c.address, c.method);
        if (c.method == METHOD_POST) {
            static char data[] = "a=b";
            request->postData = data;
        }
        request->flags |= REQ_FLAG_RELOAD;
        ASSERT_TRUE(Run(ACC_Dispatch_Async)) << c.why;
        EXPECT_EQ(LOAD_DONE, result) << c.why;
        if (c.method == METHOD_POST)
            EXPECT_TRUE(DCACHE_Lookup(c.address.c_str(), 0, 0, 0) != 0) << "a POST leaves the copy";
        else
            EXPECT_TRUE(DCACHE_Lookup(c.address.c_str(), 0, 0, 0) == 0) << c.why;
        DCACHE_RemoveURL(c.address.c_str());
        EXPECT_EQ(0u, DCACHE_GetTotalBytes()) << c.why;
    }
    /* nor is an address that carries a password typed into a form */
    SECRET_RememberPair("pw=s3cret", 9);
    std::string secret = dated + "?user=ann&pw=s3cret";
    EXPECT_EQ(LOAD_DONE, Load(secret));
    EXPECT_TRUE(DCACHE_Lookup(secret.c_str(), 0, 0, 0) == 0);
    EXPECT_EQ(0u, DCACHE_GetTotalBytes());
    SECRET_ForgetAll();
    /* the same dated answer to a GET is kept */
    EXPECT_EQ(LOAD_DONE, Load(dated));
    EXPECT_TRUE(DCACHE_Lookup(dated.c_str(), 0, 0, 0) != 0);
}

/* Verify policy 0: a copy is served without asking the server; policy 2:
 * every load asks, and an unchanged document is answered 304 and served
 * from the copy; policy 1: the first load of a run asks, later ones not. */
TEST_F(CacheOverHttp, VerifyPolicies)
{
    std::string address = Document("policy", "<p>cached</p>", 800000000);
    ASSERT_EQ(LOAD_DONE, LoadThroughChoice(address));
    ASSERT_TRUE(DCACHE_Lookup(address.c_str(), 0, 0, 0) != 0);
    EXPECT_EQ(1, Requests(line));

    gPrefs.Verify_Policy = 0;
    EXPECT_EQ(LOAD_DONE, LoadThroughChoice(address));
    EXPECT_EQ(1, gServedFromCache);

    gPrefs.Verify_Policy = 2;
    for (int n = 1; n <= 2; n++) {
        EXPECT_EQ(LOAD_DONE, LoadThroughChoice(address));
        EXPECT_EQ(1 + n, gServedFromCache);
        EXPECT_EQ(1 + n, Requests(line));
        EXPECT_EQ(304, TEST_ServerLogStatus(line.c_str()));
    }
    EXPECT_EQ(CONN_HTTP, window.connection.kind) << "a 304 has no body: the connection stays";

    gPrefs.Verify_Policy = 1;
    Reopen();  /* a new run: the copy is not yet used in it */
    gDiskCacheProtocol.fn = CountingCache_Async;
    CacheEntry *entry = DCACHE_Lookup(address.c_str(), 0, 0, 0);
    ASSERT_TRUE(entry != 0);
    unsigned long hits = entry->hits;
    EXPECT_EQ(0, entry->usedSinceStartup);
    EXPECT_EQ(LOAD_DONE, LoadThroughChoice(address));
    EXPECT_EQ(4, Requests(line));
    EXPECT_EQ(304, TEST_ServerLogStatus(line.c_str()));
    EXPECT_EQ(1, entry->usedSinceStartup);
    EXPECT_EQ(hits + 1, entry->hits);
    EXPECT_EQ(LOAD_DONE, LoadThroughChoice(address));
    EXPECT_EQ(4, Requests(line)) << "found current once: served without asking";
    EXPECT_EQ(5, gServedFromCache);

    /* a reload goes past the cache and asks without condition */
    Make(address);
    request->flags |= REQ_FLAG_RELOAD;
    ASSERT_TRUE(Run(ACC_Dispatch_Async));
    EXPECT_EQ(200, TEST_ServerLogStatus(line.c_str()));
    EXPECT_EQ(5, gServedFromCache);
    EXPECT_STREQ("<p>cached</p>", TEST_Recorded());
}

TEST_F(CacheOverHttp, AChangedDocumentReplacesTheCopy)
{
    gPrefs.Verify_Policy = 2;
    std::string address = Document("changed", "first", 800000000);
    ASSERT_EQ(LOAD_DONE, LoadThroughChoice(address));
    std::string older = DCACHE_Lookup(address.c_str(), 0, 0, 0)->file;
    Document("changed", "second version", 800000100);
    ASSERT_EQ(LOAD_DONE, LoadThroughChoice(address));
    EXPECT_EQ(200, TEST_ServerLogStatus(line.c_str()));
    EXPECT_EQ(0, gServedFromCache);
    EXPECT_STREQ("second version", TEST_Recorded());
    CacheEntry *entry = DCACHE_Lookup(address.c_str(), 0, 0, 0);
    ASSERT_TRUE(entry != 0);
    EXPECT_EQ(800000100u, entry->lastModified);
    EXPECT_EQ("second version", TEST_ReadFile(entry->file));
    EXPECT_FALSE(TEST_FileExists(older));
    EXPECT_EQ(14u, DCACHE_GetTotalBytes());
}

/* A server that answers the conditional request in full with a date not
 * later than the copy's: the copy serves, the unread body closes the
 * connection. */
TEST_F(CacheOverHttp, AFullAnswerNotNewerThanTheCopyServesTheCopy)
{
    gPrefs.Verify_Policy = 2;
    std::string address = Document("older", "document", 800000000);
    ASSERT_EQ(LOAD_DONE, LoadThroughChoice(address));
    CacheEntry *entry = DCACHE_Lookup(address.c_str(), 0, 0, 0);
    ASSERT_TRUE(entry != 0);
    entry->lastModified += 100;  /* the server's exact match fails: 200 */
    entry->usedSinceStartup = 0;
    ASSERT_EQ(LOAD_DONE, LoadThroughChoice(address));
    EXPECT_EQ(200, TEST_ServerLogStatus(line.c_str()));
    EXPECT_EQ(1, gServedFromCache);
    EXPECT_EQ(0, gStreamRecord.made) << "the body is not read";
    EXPECT_EQ(1, entry->usedSinceStartup);
    EXPECT_EQ(CONN_NONE, window.connection.kind);
}

/* The copy goes while the conditional request is out: the 304 cannot be
 * served, and the document is asked for again without condition. */
uint32_t RemoveCopyWhenListed(uint32_t code, SpmHostCallbackFn, SpmCallContext *context, SpmInfo *,
                              void *)
{
    if (code == SPM_LIST_ABILITIES)
        DCACHE_RemoveURL(context->request->address->currentAddress);
    return SPM_ANS_NOT_HANDLED;
}

TEST_F(CacheOverHttp, A304ForACopyThatWentAsksAgain)
{
    gPrefs.Verify_Policy = 2;
    std::string address = Document("gone", "whole", 800000000);
    ASSERT_EQ(LOAD_DONE, LoadThroughChoice(address));
    SpmInfo info = {};
    info.dispatch = RemoveCopyWhenListed;
    SpmModule module = {0, &info, 0, SPM_FIRST_MENU_ID};
    gSpmModules = &module;
    EXPECT_EQ(LOAD_DONE, LoadThroughChoice(address));
    gSpmModules = 0;
    EXPECT_EQ(3, Requests(line));
    EXPECT_EQ(200, TEST_ServerLogStatus(line.c_str()));
    EXPECT_STREQ("whole", TEST_Recorded());
    EXPECT_EQ(0, gServedFromCache);
    EXPECT_TRUE(DCACHE_Lookup(address.c_str(), 0, 0, 0) != 0) << "cached again";
}

/* With the cache's own loader the copy is what a load delivers, read like
 * a local file: through the text stage unless saved, marked as coming
 * from the cache. */
TEST_F(CacheOverHttp, TheCopyIsServedLikeALocalFile)
{
    gDiskCacheProtocol.fn = DCACHE_Load_Async;
    std::string address = Document("served", "line one\r\nline two\r\n", 800000000);
    Make(address);
    request->flags = 0;
    ASSERT_TRUE(Run(ACC_Dispatch_Async));
    EXPECT_STREQ("line one\rline two\r", TEST_Recorded());
    CacheEntry *entry = DCACHE_Lookup(address.c_str(), 0, 0, 0);
    ASSERT_TRUE(entry != 0);

    struct Case {
        int policy, flags;
        const char *delivered;
        int requests;
    } cases[] = {
        {0, 0, "line one\rline two\r", 1},
        {0, REQ_FLAG_SAVE, "line one\r\nline two\r\n", 1},
        {2, 0, "line one\rline two\r", 2},  /* after a 304 */
    };
    for (const Case &c : cases) {
        gPrefs.Verify_Policy = c.policy;
        Make(address);
        request->flags = c.flags;
        ASSERT_TRUE(Run(ACC_Dispatch_Async));
        EXPECT_EQ(LOAD_DONE, result);
        EXPECT_STREQ(c.delivered, TEST_Recorded()) << c.policy;
        EXPECT_TRUE(request->flags & REQ_FLAG_FROM_CACHE);
        EXPECT_STREQ(entry->file, request->localFile);
        EXPECT_EQ(ATOM_For("text/html"), gStreamRecord.inputType);
        EXPECT_EQ(c.requests, Requests(line));
    }
    EXPECT_EQ(304, TEST_ServerLogStatus(line.c_str()));
}

/* A copy stands for its address's GET only: a form sent with POST, or a
 * HEAD request, goes to the server even with "never verify". */
TEST_F(CacheOverHttp, PostAndHeadGoPastTheCopy)
{
    gPrefs.Verify_Policy = 0;
    std::string echo = TEST_ServerUrl("/echo");
    ASSERT_TRUE(Cache(echo, "a copy") != 0);
    Make(echo, METHOD_POST);
    static char data[] = "a=b";
    request->postData = data;
    ASSERT_TRUE(Run(ACC_Dispatch_Async));
    EXPECT_EQ(LOAD_DONE, result);
    EXPECT_STREQ("POST  3 [a=b]", TEST_Recorded());
    Make(echo, METHOD_HEAD);
    ASSERT_TRUE(Run(ACC_Dispatch_Async));
    EXPECT_TRUE(request->headText != 0);
    EXPECT_EQ(0, gServedFromCache);
    EXPECT_EQ(LOAD_DONE, LoadThroughChoice(echo));
    EXPECT_EQ(1, gServedFromCache) << "a GET is served from the copy";
}

}  // namespace
