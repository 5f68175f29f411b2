/* The HTTP client against a real nginx on 127.0.0.1 (started for the run by
 * tests/servers/nginx.sh): GET, HEAD, POST, redirects, error statuses,
 * kept-alive connections, a cancelled transfer, and servers that close
 * early or answer with garbage. */
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "alloc_counter.h"
#include "core/async.h"
#include "core/modallock.h"
#include "core/prefs.h"
#include "core/window.h"
#include "net/converter.h"
#include "net/httpmsg.h"
#include "net/netsock.h"
#include "net/protocol.h"
#include "net/request.h"
#include "net/response.h"
#include "net/spm.h"
#include "net/winrecord.h"
#include "module_fixture.h"
#include "net_fixture.h"
#include "server_fixture.h"
#include "sock_fixture.h"

namespace {

struct HttpServer : testing::Test, ServerLoads {
    using ServerLoads::Run;
    void SetUp() override { Open(); }
    void TearDown() override { Close(); }
};

TEST_F(HttpServer, GetKeepsTheConnectionForTheNextLoads)
{
    std::string page = TEST_ReadFile(TEST_ServerFile("www/page.html"));
    ASSERT_FALSE(page.empty());
    Make(TEST_ServerUrl("/page.html"));
    ASSERT_TRUE(Run(ACC_LoadRequest_Async));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(std::string(TEST_Recorded()), page);
    EXPECT_EQ(gStreamRecord.frees, 1);
    EXPECT_EQ(gStreamRecord.inputType, ATOM_For("text/html"));
    EXPECT_EQ(request->lastModified, 784111777ul);
    EXPECT_EQ(request->keptAlive, 1);
    ASSERT_EQ(window.connection.kind, CONN_HTTP);
    std::string first = TEST_ServerLogEntry("GET /page.html HTTP/1.0");

    /* The next two loads go over the same connection, the last one over
     * many receive buffers, each ending at its length. */
    EXPECT_EQ(Load(TEST_ServerUrl("/other.html")), LOAD_DONE);
    EXPECT_EQ(std::string(TEST_Recorded()), "Second page.\n");
    std::string big = TEST_ReadFile(TEST_ServerFile("www/big.html"));
    ALLOC_Start();
    EXPECT_EQ(Load(TEST_ServerUrl("/big.html")), LOAD_DONE);
    EXPECT_EQ(gStreamRecord.length, (int)big.size());
    EXPECT_EQ(std::string(TEST_Recorded()), big);
    Drop();
    WIN_CloseCachedConnection(&window.connection);
    EXPECT_EQ(ALLOC_Live(), 0);
    EXPECT_EQ(ALLOC_DoubleFrees(), 0);
    ALLOC_Stop();

    std::string connection = first.substr(0, first.find(' '));
    EXPECT_EQ(first, connection + " 1");
    EXPECT_EQ(TEST_ServerLogEntry("GET /other.html HTTP/1.0"), connection + " 2");
    EXPECT_EQ(TEST_ServerLogEntry("GET /big.html HTTP/1.0"), connection + " 3");
}

TEST_F(HttpServer, WithoutKeepAliveEachLoadConnects)
{
    gPrefs.Disable_KeepAlive = 1;
    EXPECT_EQ(Load(TEST_ServerUrl("/other.html?a")), LOAD_DONE);
    EXPECT_EQ(window.connection.kind, CONN_NONE);
    EXPECT_EQ(Load(TEST_ServerUrl("/other.html?b")), LOAD_DONE);
    std::string a = TEST_ServerLogEntry("GET /other.html?a HTTP/1.0"), b = TEST_ServerLogEntry("GET /other.html?b HTTP/1.0");
    EXPECT_NE(a.substr(0, a.find(' ')), b.substr(0, b.find(' ')));
    EXPECT_EQ(b.substr(b.find(' ')), " 1");
}

TEST_F(HttpServer, WhatTheRequestCarries)
{
    Make(TEST_ServerUrl("/headers"));
    static char referrer[] = "http://127.0.0.1/from.html";
    request->referrer = referrer;
    ASSERT_TRUE(Run(ACC_Dispatch_Async));
    EXPECT_EQ(result, LOAD_DONE);
    EXPECT_STREQ(TEST_Recorded(),
                 "ua=[Tarnwick_Quorin/2.10 Win32 Harbeck/1] conn=[Keep-Alive] "
                 "ref=[http://127.0.0.1/from.html] lang=[] host=[]");
}

TEST_F(HttpServer, HeadLeavesTheHeaderText)
{
    Make(TEST_ServerUrl("/page.html"), METHOD_HEAD);
    ASSERT_TRUE(Run(ACC_LoadRequest_Async));
    EXPECT_EQ(result, 1);
    ASSERT_NE(request->headText, nullptr);
    std::string head = request->headText;
    EXPECT_NE(head.find("Content-Length: 98\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("Last-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\n"), std::string::npos);
    EXPECT_EQ(head.substr(head.size() - 4), "\r\n\r\n");
    EXPECT_EQ(gStreamRecord.made, 0);
    EXPECT_EQ(window.connection.kind, CONN_NONE);
}

TEST_F(HttpServer, PostSendsItsData)
{
    Make(TEST_ServerUrl("/echo"), METHOD_POST);
    static char data[] = "a=b";
    request->postData = data;
    request->contentType = ATOM_For("application/x-www-form-urlencoded");
    ASSERT_TRUE(Run(ACC_LoadRequest_Async));
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(TEST_Recorded(), "POST application/x-www-form-urlencoded 3 [a=b]");
}

TEST_F(HttpServer, RedirectsAreFollowed)
{
    /* One load ends as moved, with the new address. */
    EXPECT_EQ(Load(TEST_ServerUrl("/moved")), LOAD_MOVED);
    EXPECT_EQ(std::string(request->address->currentAddress), TEST_ServerUrl("/page.html"));
    EXPECT_EQ(gStreamRecord.made, 0);

    std::string page = TEST_ReadFile(TEST_ServerFile("www/page.html"));
    struct Case {
        const char *path, *to;
        int outcome;
    } cases[] = {
        {"/moved", "/page.html", 1},
        {"/found", "/other.html", 1},
        {"/loop", "/loop", 0},
        /* A server may not send the browser to a local file or start a
         * program: the load fails where it was. */
        {"/to-file", "/to-file", 0},
        {"/to-telnet", "/to-telnet", 0},
        {"/to-mail", "/to-mail", 0},
    };
    for (const Case &c : cases) {
        Make(TEST_ServerUrl(c.path));
        ASSERT_TRUE(Run(ACC_LoadRequest_Async)) << c.path;
        EXPECT_EQ(result, c.outcome) << c.path;
        EXPECT_EQ(std::string(request->address->currentAddress), TEST_ServerUrl(c.to));
        if (c.outcome) {
            std::string file = std::string("www") + c.to;
            EXPECT_EQ(std::string(TEST_Recorded()), TEST_ReadFile(TEST_ServerFile(file.c_str())));
        }
    }
}

TEST_F(HttpServer, ErrorStatuses)
{
    struct Case {
        const char *path;
        int code;   /* the silent window's code of the message */
    } cases[] = {
        {"/missing.html", -16},
        {"/forbidden", -16},
        {"/broken", -3},
        {"/empty", -16},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Load(TEST_ServerUrl(c.path)), LOAD_DONE) << c.path;
        EXPECT_EQ(window.jobError, c.code) << c.path;
        EXPECT_EQ(gStreamRecord.made, 0) << c.path;
    }
    /* A message was shown: the load counts as done. */
    Make(TEST_ServerUrl("/missing.html"));
    ASSERT_TRUE(Run(ACC_LoadRequest_Async));
    EXPECT_EQ(result, 1);

    /* The server's own page instead of the message. */
    gPrefs.Show_Server_Errors = 1;
    EXPECT_EQ(Load(TEST_ServerUrl("/missing.html")), LOAD_DONE);
    EXPECT_EQ(window.jobError, 0);
    EXPECT_NE(std::string(TEST_Recorded()).find("404 Not Found"), std::string::npos);
    EXPECT_EQ(gStreamRecord.frees, 1);
    /* A 204 has no body: the load does not wait for the server to close
     * the connection it keeps open. */
    DWORD start = GetTickCount();
    EXPECT_EQ(Load(TEST_ServerUrl("/empty")), LOAD_DONE);
    EXPECT_LT(GetTickCount() - start, 5000u);
    EXPECT_EQ(gStreamRecord.length, 0);
    EXPECT_EQ(gStreamRecord.frees, 1);
    EXPECT_EQ(window.connection.kind, CONN_HTTP);

    /* A download gets no error page to write: it fails. */
    for (const char *path : {"/missing.html", "/broken"}) {
        Make(TEST_ServerUrl(path));
        request->outputFormat = ATOM_For("www/unknown");
        FMT_RegisterConversion(request->conversions, "*/*", "www/unknown", TEST_RecordingConverter,
                               1.0f);
        ASSERT_TRUE(Run(ACC_Dispatch_Async)) << path;
        EXPECT_EQ(result, LOAD_FAILED) << path;
        EXPECT_EQ(gStreamRecord.made, 0) << path;
    }
}

TEST_F(HttpServer, ServersThatMisbehave)
{
    struct Case {
        int offset;
        int result;
        const char *body;   /* what the stream got, when it was made */
        int aborted;        /* the stream was aborted rather than ended */
    } cases[] = {
        {0, LOAD_FAILED, 0, 0},              /* closes without a byte */
        /* the body ends before its length: what came is the page, but
         * never as the whole page */
        {1, LOAD_DONE, "<p>cut short", 1},
        {2, LOAD_FAILED, 0, 0},              /* a status line without a status */
        {3, LOAD_DONE, "<html><body>old style</body></html>", 0}, /* no status line: all body */
        {4, LOAD_FAILED, 0, 0},              /* the connection ends inside the header block */
    };
    for (const Case &c : cases) {
        ALLOC_Start();
        EXPECT_EQ(Load(TEST_ServerUrl("/x.html", TEST_ServerPort("raw", c.offset))), c.result) << c.offset;
        if (c.body) {
            EXPECT_STREQ(TEST_Recorded(), c.body) << c.offset;
            EXPECT_EQ(gStreamRecord.aborts + gStreamRecord.frees, 1);
            EXPECT_EQ(gStreamRecord.aborts, c.aborted);
        } else {
            EXPECT_EQ(gStreamRecord.made, 0) << c.offset;
        }
        EXPECT_EQ(window.connection.kind, CONN_NONE);
        Drop();
        EXPECT_EQ(ALLOC_Live(), 0) << c.offset;
        ALLOC_Stop();
    }
    /* Nobody listening. */
    EXPECT_EQ(Load(TEST_ServerUrl("/", TEST_ClosedPort())), LOAD_FAILED);
}

TEST_F(HttpServer, ACancelledTransferAbortsItsStream)
{
    ALLOC_Start();
    Make(TEST_ServerUrl("/big.html"));
    ProtocolParams *block = (ProtocolParams *)calloc(1, sizeof(ProtocolParams));
    block->request = request;
    block->result = &result;
    AsyncThread *thread = ASYNC_StartThread(ACC_Dispatch_Async, block, &window);
    /* One slice at a time until the first bytes reached the stream. */
    TEST_PumpUntil([thread] { return !ASYNC_ThreadExists(thread) || gStreamRecord.length != 0; }, 10000);
    ASSERT_TRUE(ASYNC_ThreadExists(thread)) << "the transfer ended before it could be stopped";
    ASYNC_EndThread(thread);
    EXPECT_FALSE(ASYNC_ThreadExists(thread));
    EXPECT_EQ(result, LOAD_FAILED);
    EXPECT_EQ(gStreamRecord.aborts, 1);
    EXPECT_EQ(gStreamRecord.abortCode, STREAM_CANCELLED);
    EXPECT_EQ(window.connection.kind, CONN_NONE);
    EXPECT_EQ(window.busyDepth, 0);
    Drop();
    TEST_Pump(50);   // late notices of the closed socket find nothing to free twice
    EXPECT_TRUE(TEST_PumpUntil([] { return ALLOC_Live() == 0; }, 3000)) << ALLOC_Live();
    EXPECT_EQ(ALLOC_DoubleFrees(), 0);
    ALLOC_Stop();
}

using HttpModules = ModuleLoads<HttpServer>;

TEST_F(HttpServer, AuthenticationWithoutAModuleShowsTheServersPage)
{
    EXPECT_EQ(Load(TEST_ServerUrl("/private?none")), LOAD_DONE);
    EXPECT_EQ(window.jobError, -16);
    EXPECT_NE(std::string(TEST_Recorded()).find("401"), std::string::npos);
    EXPECT_EQ(gStreamRecord.frees, 1);
}

TEST_F(HttpModules, AModuleAnswersAnAuthenticationRequest)
{
    gModule.response = SPM_ANS_REPLACE;
    gModule.authorization = "Test good";
    EXPECT_EQ(Load(TEST_ServerUrl("/private?replace")), LOAD_DONE);
    EXPECT_STREQ(TEST_Recorded(), "welcome");
    EXPECT_EQ(gModule.listed, 1);
    EXPECT_EQ(gModule.preprocessed, 1);
    EXPECT_EQ(gModule.responses, 1);
    EXPECT_EQ(window.jobError, 0);
}

TEST_F(HttpModules, AFourth401EndsTheAttempts)
{
    ALLOC_Start();
    gModule.response = SPM_ANS_RESEND;
    EXPECT_EQ(Load(TEST_ServerUrl("/private?resend")), LOAD_DONE);
    EXPECT_EQ(gModule.responses, 3);
    EXPECT_EQ(window.jobError, -16);  /* the too-many-attempts message */
    EXPECT_NE(std::string(TEST_Recorded()).find("401"), std::string::npos);
    Drop();
    WIN_CloseCachedConnection(&window.connection);
    EXPECT_EQ(ALLOC_Live(), 0);
    ALLOC_Stop();
    /* The first request and three sent again, each on a new connection. */
    EXPECT_EQ(Requests("GET /private?resend HTTP/1.0"), 1);
    std::string log = TEST_ReadFile(TEST_ServerFile("access.log"));
    int sent = 0;
    for (size_t at = 0; (at = log.find("/private?resend ", at)) != std::string::npos; at++)
        sent++;
    EXPECT_EQ(sent, 4);
}

TEST_F(HttpModules, AnEnvelopedRequestIsNotSent)
{
    gModule.preprocessFirst = SPM_ANS_ENVELOPE;
    EXPECT_EQ(Load(TEST_ServerUrl("/page.html?enveloped")), LOAD_NOT_STARTED);
    EXPECT_EQ(window.jobError, -16);
    EXPECT_EQ(gStreamRecord.made, 0);
    EXPECT_EQ(window.connection.kind, CONN_NONE);
}

}  // namespace
