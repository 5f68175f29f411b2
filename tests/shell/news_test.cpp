/* The news client against scripted servers, for what no real server does:
 * a refused greeting, replies cut short, lines without end, wrong codes;
 * addresses that would add a command; a kept connection to a server the
 * settings no longer name.  Also the display names of From values. */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "../net/load_fixture.h"
#include "../net/net_fixture.h"
#include "../net/peer_fixture.h"
#include "../net/sock_fixture.h"
#include "load_window_fixture.h"
#include "core/async.h"
#include "core/prefs.h"
#include "core/window.h"
#include "document/docdump.h"
#include "document/document.h"
#include "net/loadurl.h"
#include "net/netsock.h"
#include "net/news.h"
#include "net/request.h"
#include "net/response.h"
#include "net/winrecord.h"
#include "shell/frame.h"

namespace {

// Runs the news client through scripted conversations and checks what the user and the server each
// see of them. NewsPeer puts the peer's port into the news server setting; a script given to
// peer.Start then answers the commands one by one while the test loads an address. Afterwards the
// test compares the page, the Errors text, the lines the peer read and whether the window kept its
// connection. The first test needs no server and only takes names out of From values.
TEST(NewsAuthorName, EachFormOfFromGivesTheName)
{
    struct Case {
        const char *from, *name;
    } cases[] = {
        {"Ann Writer <ann@example.org>", "Ann Writer"},
        {"ann@example.org (Ann Writer)", "Ann Writer"},
        {"  ann@example.org \r\n", "ann@example.org"},
        {"(Ann) <ann@example.org>", "Ann"},
        {"<ann@example.org> (Ann", "(Ann"},
        {"Ann <ann@example.org", "Ann"},
        {"", ""},
    };
    for (const Case &c : cases) {
        char value[128];
        // NEWS_AuthorName is handed a writable copy rather than the literal of the table.
        strcpy(value, c.from);
        EXPECT_STREQ(NEWS_AuthorName(value), c.name) << c.from;
    }
}

struct NewsPeer : PeerWindow {
    void PointAtPeer() override { UseServer(peer); }
    // Static and told which server to use, so that a test can move the setting to a second peer
    // while the window still keeps a connection to the first.
    static void UseServer(const TestPeer &server)
    {
        snprintf(gPrefs.NNTP_Server, sizeof gPrefs.NNTP_Server, "127.0.0.1:%u", server.port);
    }
    std::string Server() const { return "127.0.0.1:" + std::to_string(peer.port); }
};

TEST_F(NewsPeer, ARefusedGreetingIsReportedAndNothingIsSent)
{
    peer.Start([](TestPeer &p) {
        if (!p.Accept())
            return;
        p.Send("502 You have no permission to talk.  Goodbye.\r\n");
        // Waits for a command that must not come; a client that went on after the 502 would be
        // recorded here.
        p.Line(3000);
    });
    Show("news:misc.test");
    // Lets the script run to its end, so that peer.lines is complete when it is checked.
    peer.Wait();
    EXPECT_NE(TEST_ErrorsText(w).find("You are not allowed to access the news server at '" +
                                      Server() + "'."),
              std::string::npos)
        << TEST_ErrorsText(w);
    EXPECT_TRUE(Failed("news:misc.test"));
    // No entry and an empty entry both count as nothing sent.
    EXPECT_TRUE(peer.lines.empty() || peer.lines[0].empty());
    EXPECT_EQ(w->connection.kind, CONN_NONE);
}

TEST_F(NewsPeer, AnArticleListCutShortFailsAndDropsTheConnection)
{
    peer.Start([](TestPeer &p) {
        if (!p.Accept())
            return;
        p.Send("200 ready\r\n");
        p.Line();   /* GROUP */
        p.Send("211 2 1 2 misc.test\r\n");
        p.Line();   /* XHDR Message-ID */
        // The second row breaks off inside its id and the closing "." is missing, so the client
        // cannot take the list for a complete one.
        p.Send("221 Message-ID follows\r\n1 <a@x>\r\n2 <b");
        p.Close();
    });
    Document *d = Show("news:misc.test");
    peer.Wait();
    EXPECT_TRUE(Failed("news:misc.test")) << TEST_ErrorsText(w);
    EXPECT_EQ(w->connection.kind, CONN_NONE);
    ASSERT_TRUE(d);
    // The range comes from the GROUP reply "211 2 1 2" (2 articles, first 1, last 2), which
    // arrived whole. The page begun from it stays in the window although the load failed.
    EXPECT_STREQ(d->title, "Newsgroup misc.test (Articles 1 - 2)");
    ASSERT_GE(peer.lines.size(), 2u);
    EXPECT_EQ(peer.lines[0], "GROUP misc.test");
    EXPECT_EQ(peer.lines[1], "XHDR Message-ID 1-2");
}

TEST_F(NewsPeer, ALineWithoutEndEndsTheLoad)
{
    peer.Start([](TestPeer &p) {
        if (!p.Accept())
            return;
        p.Send("200 ready\r\n");
        p.Line();
        // The header line goes on for 100000 characters without a line end. The peer then holds
        // the connection open for up to five seconds, so the client has to give up by its own
        // limit.
        p.Send("220 1 <a@x> article\r\nSubject: " + std::string(100000, 'x'));
        p.Line(5000);
    });
    Show("news:a@x");
    peer.Close();
    peer.Wait();
    EXPECT_TRUE(Failed("news:a@x")) << TEST_ErrorsText(w);
    EXPECT_EQ(w->connection.kind, CONN_NONE);
    EXPECT_EQ(peer.lines.size() > 0 ? peer.lines[0] : "", "ARTICLE <a@x>");
}

TEST_F(NewsPeer, WrongCodesAndTheXhdrReplyLine)
{
    peer.Start([](TestPeer &p) {
        if (!p.Accept())
            return;
        p.Send("201 ready, no posting\r\n");
        /* An article numbered as the code of the reply is listed once. */
        p.Line();
        // One article, with 221 as both first and last number. In the XHDR replies below, the
        // status line and the row therefore both begin with 221, and a client that took the status
        // line for a row would list two articles.
        p.Send("211 1 221 221 misc.test\r\n");
        p.Line();
        p.Send("221 Message-ID follows\r\n221 <a@x>\r\n.\r\n");
        p.Line();
        p.Send("221 Subject follows\r\n221 Hi\r\n.\r\n");
        p.Line();
        p.Send("221 From follows\r\n221 Ann <ann@x>\r\n.\r\n");
        /* A server without XHDR. */
        p.Line();
        p.Send("211 1 5 5 misc.other\r\n");
        p.Line();
        p.Send("500 What?\r\n");
        /* A greeting without a code, on a new connection. */
        p.Line(3000);
    });
    Document *d = Show("news:misc.test");
    ASSERT_TRUE(d);
    EXPECT_EQ(TEST_Links(d), "#221 \"Hi\" - Ann -> news:a@x\n");
    EXPECT_EQ(TEST_ErrorsText(w), "");
    ASSERT_EQ(w->connection.kind, CONN_NEWS);

    // Goes over the connection the first load left, so its GROUP is the fifth line of the same
    // script: index 4, after one GROUP and three XHDR commands.
    Show("news:misc.other");
    EXPECT_NE(TEST_ErrorsText(w).find("Your news server doesn't support the XHDR command."),
              std::string::npos);
    EXPECT_TRUE(Failed("news:misc.other"));
    // The refusal of XHDR drops the connection, so the third load below has to connect anew and
    // gets a greeting of its own.
    EXPECT_EQ(w->connection.kind, CONN_NONE);
    peer.Close();
    peer.Wait();
    EXPECT_EQ(peer.lines[0], "GROUP misc.test");
    EXPECT_EQ(peer.lines[1], "XHDR Message-ID 221-221");
    EXPECT_EQ(peer.lines[4], "GROUP misc.other");

    TEST_CloseErrors(w);
    peer.Start([](TestPeer &p) {
        if (!p.Accept())
            return;
        p.Send("hello there\r\n");
        p.Line(3000);
    });
    Show("news:misc.third");
    peer.Wait();
    EXPECT_TRUE(Failed("news:misc.third")) << TEST_ErrorsText(w);
    EXPECT_EQ(w->connection.kind, CONN_NONE);
}

TEST_F(NewsPeer, AnAddressThatWouldAddACommandIsNotSent)
{
    peer.Start([](TestPeer &p) {
        if (!p.Accept())
            return;
        p.Send("200 ready\r\n");
        p.Line(3000);
    });
    WindowRecord job = {};
    job.type = WINDOW_JOB;
    // The record is zero-filled, but 0 is not the value for "no socket" in Winsock, so the field
    // is set by hand.
    job.connection.socket = INVALID_SOCKET;
    RecordedLoad load;
    // A CR LF in a group name, a bare LF after a closed article id, and a group name of 600
    // characters: each has to fail before a command goes out.
    for (const std::string &address : {std::string("news:misc.test\r\nQUIT"),
                                       std::string("news:a@x>\nHELP"),
                                       "news:" + std::string(600, 'g')})
        EXPECT_EQ(load.Load(&job, address), LOAD_FAILED) << address;
    WIN_CloseCachedConnection(&job.connection);
    peer.Close();
    peer.Wait();
    // Holds for a peer that was never connected to as well as for one that got a connection but no
    // command.
    for (const std::string &line : peer.lines)
        EXPECT_EQ(line, "");
}

TEST_F(NewsPeer, AKeptConnectionServesOnlyTheServerOfTheSettings)
{
    // Makes a script that answers every GROUP with the name given here, whatever group was asked
    // for. Both loads ask for misc.test, so the name in the "no articles" message tells which
    // server answered.
    auto serve = [](const char *group) {
        return [group](TestPeer &p) {
            if (!p.Accept())
                return;
            p.Send("200 ready\r\n");
            while (!p.ended) {
                std::string line = p.Line(3000);
                if (line.rfind("GROUP", 0) == 0)
                    p.Send(std::string("211 0 0 0 ") + group + "\r\n");
            }
        };
    };
    TestPeer other;
    peer.Start(serve("first"));
    other.Start(serve("second"));
    Show("news:misc.test");
    EXPECT_NE(TEST_ErrorsText(w).find("group 'first'"), std::string::npos);
    ASSERT_EQ(w->connection.kind, CONN_NEWS);
    TEST_CloseErrors(w);

    UseServer(other);
    Show("news:misc.test");
    EXPECT_NE(TEST_ErrorsText(w).find("group 'second'"), std::string::npos) << TEST_ErrorsText(w);
    // The second script runs until its connection ends, and TearDown stops only the fixture's own
    // peer. The kept connection is therefore closed and the other peer waited for before it goes
    // out of scope.
    WIN_CloseCachedConnection(&w->connection);
    other.Close();
    other.Wait();
}

TEST_F(NewsPeer, ACancelledArticleLetsItsConnectionGo)
{
    peer.Start([](TestPeer &p) {
        if (!p.Accept())
            return;
        p.Send("200 ready\r\n");
        p.Line();
        p.Send("220 1 <a@x> article\r\nSubject: Half\r\n\r\nfirst line\r\n");
        p.Line(5000);   /* more never comes; the client closes */
    });
    ACC_LoadURL(w, "news:a@x", 1, 0, 0, 0, 0, 0);
    DWORD start = GetTickCount();
    // The load must be in the middle of the body when it is cancelled; the text on the page shows
    // that it got there.
    TEST_WaitForShownText(w, "first line", 5000);
    ASSERT_TRUE(ASYNC_AnyThreads());
    ASYNC_EndWindowThreads(w);
    EXPECT_FALSE(ASYNC_AnyThreads());
    EXPECT_EQ(w->busyDepth, 0);
    EXPECT_EQ(TEST_WaitSlotsInUse(), 0);
    EXPECT_EQ(w->connection.kind, CONN_NONE);
    peer.Wait();
    EXPECT_TRUE(peer.ended);
    // The script's last Line would wait 5000 ms by itself. Ending sooner shows that the client's
    // close woke it, not the timeout.
    EXPECT_LT(GetTickCount() - start, 4500u);
    ASSERT_TRUE(w->currentDoc);
    EXPECT_STREQ(w->currentDoc->title, "Half");
}

TEST_F(NewsPeer, GroupDescriptionsFollowTheirGroups)
{
    peer.Start([](TestPeer &p) {
        if (!p.Accept())
            return;
        p.Send("200 ready\r\n");
        p.Line();
        // Covers a description after a tab, one starting with "?" that is left out, a group
        // without any, and a name whose leading dot was doubled for the wire: "..dot.group" is the
        // group ".dot.group".
        p.Send("215 descriptions follow\r\nmisc.test\tA <b>test</b> group\r\n"
               "misc.odd ?not described\r\nmisc.bare\r\n..dot.group  Dots\r\n.\r\n");
        p.Line(3000);
    });
    Document *d = Show("news:*");
    ASSERT_TRUE(d);
    EXPECT_EQ(TEST_Links(d),
              "misc.test -> news:misc.test\n"
              "misc.odd -> news:misc.odd\n"
              "misc.bare -> news:misc.bare\n"
              ".dot.group -> news:.dot.group\n");
    std::string texts = TEST_Texts(d);
    // TEST_Texts puts the runs together without a separator, so the name and its description meet
    // as "misc.testA".
    EXPECT_NE(texts.find("misc.testA <b>test</b> group"), std::string::npos) << texts;
    EXPECT_EQ(texts.find("not described"), std::string::npos) << texts;
    EXPECT_NE(texts.find(".dot.groupDots"), std::string::npos) << texts;
    EXPECT_EQ(peer.lines.size() > 0 ? peer.lines[0] : "", "LIST NEWSGROUPS");
}

TEST_F(NewsPeer, NoServerConfigured)
{
    // Empties the setting that SetUp filled. No script is running, so the message has to come
    // without a conversation.
    gPrefs.NNTP_Server[0] = 0;
    Show("news:misc.test");
    EXPECT_NE(TEST_ErrorsText(w).find("This program is not configured to read news."),
              std::string::npos);
}

}  // namespace
