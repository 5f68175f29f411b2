/* The FTP client against scripted servers that say what no real one here
 * says: login variants, multi-line replies, refused or odd passive mode,
 * transfers cut short, a late completion reply, replies that never end,
 * and addresses that try to smuggle commands.  Also the reply readers'
 * pure parts. */
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "alloc_counter.h"
#include "core/async.h"
#include "core/busy.h"
#include "core/error.h"
#include "core/prefs.h"
#include "core/window.h"
#include "load_fixture.h"
#include "lumeret_ids.h"
#include "net/ftp.h"
#include "net/loadurl.h"
#include "net/netsock.h"
#include "net/request.h"
#include "net/response.h"
#include "net/stream.h"
#include "net/winrecord.h"
#include "ftp_fixture.h"
#include "net_fixture.h"
#include "peer_fixture.h"
#include "sock_fixture.h"

namespace {

TEST_F(FtpPeer, Dialogues)
{
    const std::vector<std::string> transfer = {"227", "200 Type set", "150 Opening (11 bytes)",
                                               "!226 Done"};
    const int noPassive = ERR_SilentCode(IDS_FTP_NO_PASSIVE);
    struct Case {
        const char *name;
        std::vector<std::string> replies;
        int result, error;
        std::vector<std::string> commands;
    } cases[] = {
        {"anonymous", Join(kLogin, transfer), LOAD_DONE, 0,
         {"USER anonymous", "PASS NETpeer@", "PASV", "TYPE A", "RETR /f.txt"}},
        {"no password asked", Join({"220 ready", "230 Welcome"}, transfer), LOAD_DONE, 0,
         {"USER anonymous", "PASV", "TYPE A", "RETR /f.txt"}},
        {"an account asked", Join({"220 ready", "331 Password", "332 Account", "230 In"}, transfer),
         LOAD_DONE, 0, {"USER anonymous", "PASS NETpeer@", "ACCT noaccount", "PASV", "TYPE A",
                        "RETR /f.txt"}},
        {"multi-line replies",
         Join({"220-Welcome\r\n220-to the server\r\n220 ready", "331 Password",
               "230-Text\r\n230-more text\r\n220 another code\r\n230-\r\n230 Logged in"},
              transfer),
         LOAD_DONE, 0, {"USER anonymous", "PASS NETpeer@", "PASV", "TYPE A", "RETR /f.txt"}},
        {"passive mode toward another host", Join(kLogin, Join({"227 127,0,0,2"}, std::vector<std::string>(transfer.begin() + 1, transfer.end()))),
         LOAD_DONE, 0, {"USER anonymous", "PASS NETpeer@", "PASV", "TYPE A", "RETR /f.txt"}},
        {"a greeting that is not ready", {"120 Wait a minute"}, LOAD_FAILED, 0, {}},
        {"service closing", {"421 Too many users"}, LOAD_FAILED, 0, {}},
        {"a refused login", {"220 ready", "331 Password", "530 Login incorrect"}, LOAD_FAILED, 0,
         {"USER anonymous", "PASS NETpeer@"}},
        {"no passive mode", Join(kLogin, {"502 Not here"}), LOAD_FAILED, noPassive,
         {"USER anonymous", "PASS NETpeer@", "PASV"}},
        {"a passive reply without its numbers",
         Join(kLogin, {"227 Entering Passive Mode (127,0,0,1)"}), LOAD_FAILED, noPassive,
         {"USER anonymous", "PASS NETpeer@", "PASV"}},
        {"neither file nor directory",
         Join(kLogin, {"227", "200 Type set", "550 No such file", "550 No such directory"}),
         LOAD_FAILED, 0, {"USER anonymous", "PASS NETpeer@", "PASV", "TYPE A", "RETR /f.txt",
                          "CWD /f.txt"}},
        {"the transfer aborted", Join(kLogin, {"227", "200 Type set", "150 Opening", "!426 Aborted"}),
         LOAD_FAILED, 0, {"USER anonymous", "PASS NETpeer@", "PASV", "TYPE A", "RETR /f.txt"}},
        {"the server gone during the transfer",
         Join(kLogin, {"227", "200 Type set", "150 Opening", "CLOSE"}), LOAD_FAILED, 0,
         {"USER anonymous", "PASS NETpeer@", "PASV", "TYPE A", "RETR /f.txt"}},
    };
    for (const Case &c : cases) {
        {
            TestPeer p;
            window.jobError = 0;
            p.Start([&](TestPeer &self) { Converse(self, c.replies, "hello world"); self.Line(300); });
            EXPECT_EQ(load.Load(&window, "ftp://127.0.0.1:" + std::to_string(p.port) + "/f.txt"),
                      c.result)
                << c.name;
            p.Close();
            p.Wait();
            EXPECT_EQ(p.lines, c.commands) << c.name;
        }
        EXPECT_EQ(window.jobError, c.error) << c.name;
        EXPECT_EQ(window.connection.kind, c.result == LOAD_DONE ? CONN_FTP : CONN_NONE) << c.name;
        if (c.result == LOAD_DONE) {
            EXPECT_STREQ(TEST_Recorded(), "hello world") << c.name;
            EXPECT_EQ(load.request->contentLength, 11) << c.name;
            EXPECT_EQ(gStreamRecord.frees, 1) << c.name;
        }
        EXPECT_EQ(window.busyDepth, 0) << c.name;
        WIN_CloseCachedConnection(&window.connection);
        load.Drop();
    }
}

TEST_F(FtpPeer, ATransferCutShortOfItsSizeIsAbortedAndFails)
{
    peer.Start([](TestPeer &p) {
        Converse(p, Join(kLogin, {"227", "200 Type set", "150 Opening f.bin (1000 bytes)",
                                  "!226 Done"}),
                 std::string(100, 'x'));
        p.Line(300);
    });
    EXPECT_EQ(load.Load(&window, Url("/f.bin")), LOAD_FAILED);
    EXPECT_EQ(gStreamRecord.length, 100);
    EXPECT_EQ(gStreamRecord.aborts, 1);
    EXPECT_EQ(gStreamRecord.frees, 0);
    EXPECT_EQ(window.connection.kind, CONN_NONE);
}

/* The completion reply of a transfer is read before the load ends, so a
 * late one is not taken for the answer to the next load's command. */
TEST_F(FtpPeer, ALateCompletionReplyBelongsToItsOwnTransfer)
{
    peer.Start([](TestPeer &p) {
        Converse(p, Join(kLogin, {"227", "200 Type set", "150 Opening", "~226 Done, late"}), "one");
        Converse(p, {"227", "200 Type set", "150 Opening", "!226 Done"}, "two", false);
        p.Line(300);
    });
    EXPECT_EQ(load.Load(&window, Url("/one.txt")), LOAD_DONE);
    EXPECT_STREQ(TEST_Recorded(), "one");
    ASSERT_EQ(window.connection.kind, CONN_FTP);
    EXPECT_EQ(load.Load(&window, Url("/two.txt")), LOAD_DONE);
    EXPECT_STREQ(TEST_Recorded(), "two");
    EXPECT_EQ(window.jobError, 0);
    peer.Close();
    peer.Wait();
    EXPECT_EQ(peer.accepted, 1);
    EXPECT_EQ(peer.lines, (std::vector<std::string>{"USER anonymous", "PASS NETpeer@", "PASV",
                                                    "TYPE A", "RETR /one.txt", "PASV", "TYPE A",
                                                    "RETR /two.txt"}));
}

TEST_F(FtpPeer, AKeptConnectionServesOnlyItsOwnServerAndPort)
{
    peer.Start([](TestPeer &p) {
        Converse(p, Join(kLogin, {"227", "200 Type set", "150 Opening", "!226 Done"}), "first");
        p.Line(3000);   /* until the client lets the connection go */
    });
    EXPECT_EQ(load.Load(&window, Url("/a.txt")), LOAD_DONE);
    ASSERT_EQ(window.connection.kind, CONN_FTP);
    TestPeer other;
    other.Start([](TestPeer &p) {
        Converse(p, Join(kLogin, {"227", "200 Type set", "150 Opening", "!226 Done"}), "second");
        p.Line(300);
    });
    EXPECT_EQ(load.Load(&window, "ftp://127.0.0.1:" + std::to_string(other.port) + "/b.txt"),
              LOAD_DONE);
    EXPECT_STREQ(TEST_Recorded(), "second");
    other.Close();
    other.Wait();
    EXPECT_EQ(other.accepted, 1);
    /* The first server's connection was closed for the second's. */
    peer.Wait();
    EXPECT_TRUE(peer.ended);
    EXPECT_EQ(peer.lines.size(), 5u);
}

TEST_F(FtpPeer, RepliesThatNeverEndFailTheLoad)
{
    struct Case {
        const char *name;
        std::string greeting;
    } cases[] = {
        {"one endless line", "220 " + std::string(20000, 'x')},
        {"an endless multi-line reply", [] {
             std::string text = "220-start\r\n";
             while (text.size() < 80000)
                 text += "220-more of the same\r\n";
             return text + "220 end";
         }()},
    };
    for (const Case &c : cases) {
        TestPeer p;
        p.Start([&](TestPeer &self) { Converse(self, {c.greeting}, ""); self.Line(300); });
        EXPECT_EQ(load.Load(&window, "ftp://127.0.0.1:" + std::to_string(p.port) + "/f"), LOAD_FAILED)
            << c.name;
        p.Close();
        p.Wait();
        EXPECT_TRUE(p.lines.empty()) << c.name;   /* no USER was sent */
    }
}

TEST_F(FtpPeer, LineBreaksInTheAddressAreNeverSent)
{
    peer.Start([](TestPeer &p) {
        Converse(p, Join(kLogin, {"227", "200 Type set", "150 Opening", "!226 Done"}), "x");
        p.Line(300);
    });
    /* In the user name or password nothing is sent at all. */
    EXPECT_EQ(load.Load(&window, Url("/f.txt", "anonymous\r\nDELE f.txt:x@")), LOAD_FAILED);
    EXPECT_EQ(load.Load(&window, Url("/f.txt", "u:x\r\nDELE f.txt@")), LOAD_FAILED);
    EXPECT_EQ(peer.accepted, 0);
    /* In the path the login has happened, but no command carries it. */
    EXPECT_EQ(load.Load(&window, Url("/f.txt%0D%0ADELE%20f.txt")), LOAD_FAILED);
    peer.Close();
    peer.Wait();
    for (const std::string &line : peer.lines)
        EXPECT_EQ(line.find("DELE"), std::string::npos) << line;
    EXPECT_EQ(window.connection.kind, CONN_NONE);
}

TEST(FtpReplies, PassiveRepliesSizesAndClasses)
{
    struct Case {
        const char *text;
        int ok;
        const char *address;
        unsigned short port;
    } cases[] = {
        {"227 Entering Passive Mode (192,168,1,2,4,1)", 1, "192.168.1.2", 1025},
        {"227 =127,0,0,1,200,10", 1, "127.0.0.1", 51210},
        {"227 Entering Passive Mode (127,0,0,1,4)", 0, 0, 0},
        {"227 no numbers", 0, 0, 0},
        {"", 0, 0, 0},
    };
    for (const Case &c : cases) {
        unsigned long address = 0;
        unsigned short port = 0;
        EXPECT_EQ(FTP_ParsePassiveReply(c.text, &address, &port), c.ok) << c.text;
        if (c.ok) {
            const unsigned char *b = (const unsigned char *)&address;
            char dotted[32];
            snprintf(dotted, sizeof dotted, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
            EXPECT_STREQ(dotted, c.address);
            EXPECT_EQ(port, c.port);
        }
    }
    EXPECT_EQ(FTP_AnnouncedSize("150 Opening BINARY mode data connection for x (1234 bytes)."), 1234);
    EXPECT_EQ(FTP_AnnouncedSize("150 Opening (for (x) (77 bytes)"), 77);
    EXPECT_EQ(FTP_AnnouncedSize("150 Opening"), 0);
    EXPECT_EQ(FTP_ReplyClass(230), 2);
    EXPECT_EQ(FTP_ReplyClass(421), -1);
    EXPECT_EQ(FTP_ReplyClass(0), 0);
    EXPECT_EQ(FTP_ReplyClass(999), 0);
}

}  // namespace

namespace {

TEST(FtpStatus, ThePasswordOfAnAddressIsNeverShown)
{
    WindowRecord *window = TEST_JobWindow();
    Request *request = REQ_New();
    URLRecord *address = URLREC_New("ftp://user:secret@h/pub/file.txt");
    request->address = address;
    TEST_ResetStreamRecord();
    Stream *stream = TEST_RecordingConverter(0, 0, 0, 0, 0, 0);
    BUSY_Push(window, 3, "Accessing URL: ftp://user@h/pub/file.txt");
    NET_ShowTransferStatus(window, stream, request);
    ASSERT_NE(window->busyStack, nullptr);
    EXPECT_STREQ(window->busyStack->message, "Receiving test data: ftp://user@h/pub/file.txt");
    BUSY_Pop(window);
    stream->cls->free(stream);
    REQ_Free(request);
    URLREC_Free(address);
}

}  // namespace
