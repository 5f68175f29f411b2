/* FTP loads into browser windows against the run's vsftpd
 * (tests/servers/vsftpd.sh): directory pages of escaped, sorted links, a
 * missing file reported by the page load, and a cancelled transfer that
 * frees its window's documents. */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "../net/alloc_counter.h"
#include "../net/ftp_fixture.h"
#include "../net/load_fixture.h"
#include "../net/net_fixture.h"
#include "../net/peer_fixture.h"
#include "../net/sock_fixture.h"
#include "core/async.h"
#include "core/prefs.h"
#include "core/window.h"
#include "document/docdump.h"
#include "document/document.h"
#include "net/ftp.h"
#include "net/loadurl.h"
#include "net/netsock.h"
#include "net/protocol.h"
#include "net/request.h"
#include "net/response.h"
#include "net/stream.h"
#include "net/winrecord.h"
#include "load_window_fixture.h"
#include "shell/frame.h"

namespace {

TEST_F(FtpServer, ACancelledTransferFreesEverything)
{
    ALLOC_Start();
    load.Make(Url("/pub/big.txt"));
    ProtocolParams *block = (ProtocolParams *)calloc(1, sizeof(ProtocolParams));
    block->request = load.request;
    block->result = &load.result;
    AsyncThread *thread = ASYNC_StartThread(ACC_Dispatch_Async, block, &window);
    /* One slice at a time until the first bytes reached the stream. */
    TEST_PumpUntil([thread] { return !ASYNC_ThreadExists(thread) || gStreamRecord.length != 0; }, 10000);
    ASSERT_TRUE(ASYNC_ThreadExists(thread)) << "the transfer ended before it could be stopped";
    ASYNC_EndThread(thread);
    EXPECT_EQ(load.result, LOAD_FAILED);
    EXPECT_EQ(gStreamRecord.aborts, 1);
    EXPECT_EQ(gStreamRecord.abortCode, STREAM_CANCELLED);
    EXPECT_EQ(window.connection.kind, CONN_NONE);
    EXPECT_EQ(window.busyDepth, 0);
    EXPECT_EQ(TEST_WaitSlotsInUse(), 0);
    load.Drop();
    TEST_Pump(50);   // late notices of the closed sockets find nothing to free twice
    EXPECT_TRUE(TEST_PumpUntil([] { return ALLOC_Live() == 0; }, 3000)) << ALLOC_Live();
    EXPECT_EQ(ALLOC_DoubleFrees(), 0);
    ALLOC_Stop();
    /* The next load logs in again and works. */
    EXPECT_EQ(load.Load(&window, Url("/readme.txt")), LOAD_DONE);
}

/* Listings in a browser window: the page the user sees. */
struct FtpListings : FtpServer {
    WindowRecord *w = 0;
    void SetUp() override
    {
        FtpServer::SetUp();
        w = WIN_New(WINDOW_BROWSER);
        ASSERT_TRUE(w);
    }
    void TearDown() override
    {
        TEST_CloseLoadWindow(w, false);
        FtpServer::TearDown();
    }
    Document *Show(const std::string &url)
    {
        EXPECT_TRUE(TEST_LoadInWindow(w, url, 20000)) << url;
        return w->currentDoc;
    }
};

TEST_F(FtpListings, ADirectoryIsAPageOfEscapedLinksSortedByName)
{
    Document *d = Show(Url("/names/"));
    ASSERT_TRUE(d);
    EXPECT_EQ(std::string(d->url), Url("/names"));   /* loaded again without the "/" */
    EXPECT_STREQ(d->title, "names directory");
    std::string base = Url("/");
    EXPECT_EQ(TEST_Links(d),
              "Up to / -> ftp://127.0.0.1:" + Port() + "\n"
              "50% -> " + base + "names/50%25\n"
              "<tag>&amp; -> " + base + "names/%3Ctag%3E%26amp%3B\n"
              "A -> " + base + "names/A\n"
              "a -> " + base + "names/a\n"
              "b -> " + base + "names/b\n"
              "c d.txt -> " + base + "names/c%20d.txt\n"
              "what?#x -> " + base + "names/what%3F%23x\n");
    EXPECT_EQ(TEST_ErrorsText(w), "");
    EXPECT_EQ(w->connection.kind, CONN_FTP);
}

TEST_F(FtpListings, TheTopDirectory)
{
    Document *d = Show(Url("/"));
    ASSERT_TRUE(d);
    EXPECT_STREQ(d->title, "Top Level Directory");
    std::string base = Url("/");
    EXPECT_EQ(TEST_Links(d), "names -> " + base + "names\n"
                             "pub -> " + base + "pub\n"
                             "README -> " + base + "README\n"
                             "readme.txt -> " + base + "readme.txt\n");
}

TEST_F(FtpListings, AMissingFileIsReportedByThePageLoad)
{
    Show(Url("/pub/nothing.html"));
    EXPECT_NE(TEST_ErrorsText(w).find("The attempt to load '" + Url("/pub/nothing.html") + "' failed."),
              std::string::npos)
        << TEST_ErrorsText(w);
    TEST_CloseErrors(w);
}

}  // namespace
