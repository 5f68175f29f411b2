/* FTP directory listings from a scripted peer shown in browser windows:
 * only complete lines, sorted without case, and a line far too long left
 * out with a report. */
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "../net/alloc_counter.h"
#include "../net/load_fixture.h"
#include "../net/net_fixture.h"
#include "../net/peer_fixture.h"
#include "../net/sock_fixture.h"
#include "core/async.h"
#include "core/busy.h"
#include "core/error.h"
#include "core/prefs.h"
#include "core/window.h"
#include "document/docdump.h"
#include "document/document.h"
#include "lumeret_ids.h"
#include "net/ftp.h"
#include "net/loadurl.h"
#include "net/netsock.h"
#include "net/request.h"
#include "net/response.h"
#include "net/stream.h"
#include "net/winrecord.h"
#include "shell/frame.h"

namespace {

/* Plays one FTP dialogue on the peer: the first reply is the greeting;
 * every other one answers the next command, except those marked "!" (sent
 * at once) and "~" (sent at once after a pause).  "227" alone becomes a
 * passive reply naming a data listener of the peer ("227 a,b,c,d" names
 * that address instead); after a reply of class 1 the body is sent on the
 * data connection, which is then closed; "CLOSE" closes the control
 * connection. */
void Converse(TestPeer &p, const std::vector<std::string> &replies, const std::string &body,
              bool accept = true)
{
    if (accept && !p.Accept())
        return;
    bool greeting = accept;
    for (std::string reply : replies) {
        bool now = greeting || reply[0] == '!' || reply[0] == '~' || reply == "CLOSE";
        greeting = false;
        if (!now && (p.Line(), p.ended))
            return;
        if (reply[0] == '~')
            Sleep(300);
        if (reply[0] == '!' || reply[0] == '~')
            reply.erase(0, 1);
        if (reply == "CLOSE") {
            p.Close();
            return;
        }
        if (reply.compare(0, 3, "227") == 0 && reply.find('(') == std::string::npos)
            reply = "227 Entering Passive Mode (" +
                    p.OpenData(reply.size() > 4 ? reply.c_str() + 4 : "127,0,0,1") + ").";
        p.Send(reply + "\r\n");
        if (reply[0] == '1') {
            p.AcceptData();
            p.SendData(body);
            p.CloseData();
        }
    }
}

struct FtpPeer : testing::Test {
    WindowRecord window = {};
    RecordedLoad load;
    TestPeer peer;

    void SetUp() override
    {
        ASSERT_TRUE(TEST_SocketsUp());
        ASSERT_NE(peer.port, 0);
        ASYNC_Init();
        TEST_LoadSettings();
        TEST_WarmAtoms();
        gNetReceive = NET_Recv_Async;
        gPrefs.FTP_Proxy_Server[0] = 0;
        window.type = WINDOW_JOB;
        window.connection.socket = INVALID_SOCKET;
    }
    void TearDown() override
    {
        load.Drop();
        WIN_CloseCachedConnection(&window.connection);
        peer.Close();
        peer.Wait();
    }
    std::string Url(const std::string &path, const std::string &login = "")
    {
        return "ftp://" + login + "127.0.0.1:" + std::to_string(peer.port) + path;
    }
};

const std::vector<std::string> kLogin = {"220 ready", "331 Password please", "230 Logged in"};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/* The completion reply of a transfer is read before the load ends, so a
 * late one is not taken for the answer to the next load's command. */
TEST_F(FtpPeer, AListingKeepsOnlyCompleteLinesSortedWithoutCase)
{
    peer.Start([](TestPeer &p) {
        Converse(p, Join(kLogin, {"227", "200 Type set", "550 Not a file", "250 Changed",
                                  "150 Here comes the list", "!226 Done"}),
                 "b\r\nA\r\n\r\na\nlast without an end");
        p.Line(300);
    });
    WindowRecord *w = WIN_New(WINDOW_BROWSER);
    ASSERT_TRUE(w);
    ACC_LoadURL(w, Url("/dir").c_str(), 1, 0, 0, 0, 0, 0);
    EXPECT_TRUE(TEST_RunThreadsFor(10000));
    ASSERT_TRUE(w->currentDoc);
    std::string base = Url("/");
    EXPECT_EQ(TEST_Links(w->currentDoc), "Up to / -> ftp://127.0.0.1:" + std::to_string(peer.port) +
                                             "\nA -> " + base + "dir/A\na -> " + base +
                                             "dir/a\nb -> " + base + "dir/b\n");
    EXPECT_STREQ(w->currentDoc->title, "dir directory");
    Plan_close(w);
    TEST_RunThreadsFor(5000);
    peer.Close();
    peer.Wait();
    EXPECT_EQ(peer.lines.back(), "NLST");
}

TEST_F(FtpPeer, AListingLineFarTooLongIsLeftOutAndTheRestShown)
{
    peer.Start([](TestPeer &p) {
        Converse(p, Join(kLogin, {"227", "200 Type set", "550 Not a file", "250 Changed",
                                  "150 Here comes the list", "!226 Done"}),
                 "a\r\n" + std::string(FTP_MAX_LINE + 10, 'n') + "\r\nb\r\n");
        p.Line(300);
    });
    WindowRecord *w = WIN_New(WINDOW_BROWSER);
    ASSERT_TRUE(w);
    ACC_LoadURL(w, Url("/dir").c_str(), 1, 0, 0, 0, 0, 0);
    EXPECT_TRUE(TEST_RunThreadsFor(10000));
    EXPECT_EQ(TEST_ErrorsText(w), "");
    ASSERT_TRUE(w->currentDoc);
    std::string base = Url("/");
    EXPECT_EQ(TEST_Links(w->currentDoc), "Up to / -> ftp://127.0.0.1:" + std::to_string(peer.port) +
                                             "\na -> " + base + "dir/a\nb -> " + base + "dir/b\n");
    TEST_CloseErrors(w);
    Plan_close(w);
    TEST_RunThreadsFor(5000);
}

}  // namespace

namespace {

}  // namespace
