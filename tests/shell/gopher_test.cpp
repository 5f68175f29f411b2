/* The Gopher client against scripted servers: CSO phone-book answers (no
 * such server is packaged), malformed menus and answers, lines far too
 * long, a cancelled menu; and the selector lines it sends. */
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
#include "net/gopher.h"
#include "net/loadurl.h"
#include "net/netsock.h"
#include "net/response.h"
#include "net/winrecord.h"
#include "shell/frame.h"

namespace {

// Plays the server's side of a Gopher load from a script, so that answers a real server would not
// give can be tried. A test starts the peer first, builds the URL from its port and loads it with
// Show; the script reads the request line, sends its text and then either closes or holds the
// connection open. The held connections, together with the time limits in the tests, show that the
// client itself ended the load. The last test needs no peer and checks the request lines directly.
struct GopherPeer : PeerWindow {
    void PointAtPeer() override { gPrefs.Gopher_Proxy_Server[0] = 0; }
    std::string Url(const std::string &path)
    {
        return "gopher://127.0.0.1:" + std::to_string(peer.port) + path;
    }
    /* The peer answers one request with the text and then waits for the
     * client to close. */
    void Answer(const std::string &text)
    {
        // The text is captured by value because the script may still be running after Answer has
        // returned and the caller's string is gone.
        peer.Start([text](TestPeer &p) {
            if (!p.Accept())
                return;
            p.Line();
            p.Send(text);
            // Keeps the connection open for up to 3000 ms, so a client that waits for the server
            // to close is noticeably slow.
            p.Line(3000);
        });
    }
};

TEST_F(GopherPeer, CsoRecordsBecomeHeadingsAndTheAnswerEndsAtItsCode)
{
    // The number between the colons is the record number: lines with the same number belong
    // together, and a new number starts a new record. The last line, with code 200 and no leading
    // "-", ends the answer.
    Answer("102:There were 3 matches to your request.\r\n"
           "-200:3:     name: Smith, Anne\r\n"
           "-200:3:    phone: 555-1234\r\n"
           "-200:3:    email: anne@example\r\n"
           "-200:13:     name: Smith, Bob\r\n"
           "-200:13:    phone: 555-9999\r\n"
           "-200:14:     name: Smith, Carl\r\n"
           "200:Ok.\r\n");
    DWORD start = GetTickCount();
    Document *d = Show(Url("/2?smith"));
    EXPECT_LT(GetTickCount() - start, 2500u);   /* the server kept its connection open */
    ASSERT_TRUE(d);
    EXPECT_EQ(TEST_ErrorsText(w), "");
    // The script fills peer.lines, so it has to finish before they are read.
    peer.Wait();
    ASSERT_FALSE(peer.lines.empty());
    EXPECT_EQ(peer.lines[0], "query smith");
    std::string texts = TEST_Texts(d);
    EXPECT_NE(texts.find("CSO Search Results"), std::string::npos) << texts;
    for (const char *line : {"name: Smith, Anne", "phone: 555-1234", "email: anne@example",
                             "name: Smith, Bob", "phone: 555-9999", "name: Smith, Carl"})
        EXPECT_NE(texts.find(line), std::string::npos) << line;
    // The text of the 102 line is a progress message and does not appear on the page.
    EXPECT_EQ(texts.find("There were"), std::string::npos);
    /* Records 3 and 13 share a last digit and are still two records. */
    std::string dump = DumpDocument(d);
    // Comparing dumps checks the structure as well as the words: the first line of each record is
    // an H2 and its other lines go into one PRE. The record of Smith, Carl has only a name, so its
    // PRE holds just a line end.
    WindowRecord *expected = BuildDocument(
        "<H1>CSO Search Results</H1><PRE></PRE><H2>     name: Smith, Anne\n</H2><PRE>    phone: "
        "555-1234\n    email: anne@example\n</PRE><H2>     name: Smith, Bob\n</H2><PRE>    "
        "phone: 555-9999\n</PRE><H2>     name: Smith, Carl\n</H2><PRE>\n</PRE>",
        true, Url("/2?smith").c_str());
    EXPECT_EQ(DumpDocument(expected->currentDoc), dump);
    TestWindowFree(expected);
}

TEST_F(GopherPeer, ACsoErrorIsShownAsAHeading)
{
    // The text after the code becomes part of the page, and nothing is reported in the error
    // window.
    Answer("501:No matches to your query.\r\n");
    Document *d = Show(Url("/2?nobody"));
    ASSERT_TRUE(d);
    EXPECT_NE(TEST_Texts(d).find("No matches to your query."), std::string::npos);
    EXPECT_EQ(TEST_ErrorsText(w), "");
}

TEST_F(GopherPeer, MalformedMenusAndAnswersNeverHurt)
{
    struct Case {
        const char *path;
        std::string answer;
    } cases[] = {
        {"/1/menu", std::string("\r\n1\r\n\t\t\t\t\t\t\t\r\n1name\t\r\n1only a name\tsel\r\n"
                                "1no port\tsel\thost\r\n8\t\t\t\r\nw\r\nwhere\r\n\x01\x02\xfe\r\n"
                                "7extra fields\t/s\th\t70\tmore\tand more\r\n1") +
                        std::string(3000, 'L') + "\t/long\th\t70\r\n.\r\n0after the end\t/x\th\t70\r\n"},
        {"/1/menu", std::string("1no line end at all\t/x\th\t70")},
        {"/1/menu", std::string("\xff\xff\xff")},
        {"/1/menu", std::string("")},
        {"/2?x", std::string("-\r\n-200\r\n-200:\r\n-200:1\r\n-:1:text\r\n5\r\n")},
        {"/2?x", std::string("-200:1:no end")},
        {"/7/s?x", std::string("\t\t\t\r\n")},
    };
    for (const Case &c : cases) {
        // Each case has its own peer, as one script serves one connection.
        TestPeer p;
        p.Start([&](TestPeer &self) {
            if (!self.Accept())
                return;
            self.Line();
            self.Send(c.answer);
            // Closing is the only end most of these answers have, so the client has to accept it
            // in place of a final "." or result code.
            self.Close();
        });
        std::string url = "gopher://127.0.0.1:" + std::to_string(p.port) + c.path;
        Document *d = Show(url);
        // The script refers to c and p by reference, so it must be over before this round of the
        // loop ends.
        p.Wait();
        EXPECT_TRUE(d) << c.path;
        EXPECT_EQ(TEST_ErrorsText(w), "") << c.path;
        EXPECT_EQ(w->busyDepth, 0);
    }
    /* The first menu, item by item. */
    TestPeer p;
    p.Start([&](TestPeer &self) {
        if (self.Accept()) {
            self.Line();
            self.Send(cases[0].answer);
            self.Close();
        }
    });
    Document *d = Show("gopher://127.0.0.1:" + std::to_string(p.port) + "/1/menu");
    p.Wait();
    ASSERT_TRUE(d);
    std::string texts = TEST_Texts(d), links = TEST_Links(d);
    // A line without all its fields is shown as text with its type character still in front, hence
    // the leading "1".
    EXPECT_NE(texts.find("1only a name"), std::string::npos) << texts;
    EXPECT_NE(texts.find("1no port"), std::string::npos) << texts;
    EXPECT_NE(texts.find("where"), std::string::npos) << texts;
    // The fields after the port are ignored, and port 70, the Gopher default, is left out of the
    // link.
    EXPECT_NE(links.find("extra fields -> gopher://h/7/s\n"), std::string::npos) << links;
    /* A long line keeps its first 1023 characters, here without its fields. */
    EXPECT_NE(texts.find("1" + std::string(1022, 'L')), std::string::npos);
    // The 1023 characters kept are the "1" and 1022 times "L"; a run of 1023 "L" would mean that
    // one character too many was kept.
    EXPECT_EQ(texts.find(std::string(1023, 'L')), std::string::npos);
    // A line holding only "." ends the menu, even when the server sends more.
    EXPECT_EQ(texts.find("after the end"), std::string::npos);
}

TEST_F(GopherPeer, ALineOfAMegabyteKeepsItsStartAndTheMenuGoesOn)
{
    // The tab and fields of the first line come after 1048576 characters, so that item cannot
    // become a link. The second item shows that reading picks up again at the next line.
    Answer("0" + std::string(1 << 20, 'x') + "\t/x\th\t70\r\n0after\t/a\th\t70\r\n.\r\n");
    Document *d = Show(Url("/1/menu"));
    EXPECT_FALSE(Failed(Url("/1/menu"))) << TEST_ErrorsText(w);
    ASSERT_TRUE(d);
    EXPECT_NE(TEST_Texts(d).find(std::string(1000, 'x')), std::string::npos);
    EXPECT_NE(TEST_Links(d).find("after -> gopher://h/0/a\n"), std::string::npos)
        << TEST_Links(d);
}

TEST_F(GopherPeer, ACancelledMenuLetsItsConnectionGo)
{
    peer.Start([](TestPeer &p) {
        if (!p.Accept())
            return;
        p.Line();
        p.Send("0first\t/a\th\t70\r\n");
        p.Line(5000);   /* more never comes; the client closes */
    });
    ACC_LoadURL(w, Url("/1/menu").c_str(), 1, 0, 0, 0, 0, 0);
    DWORD start = GetTickCount();
    // Waiting for the first item makes sure that the cancel hits a transfer in progress, and not a
    // load that is still connecting.
    TEST_WaitForShownText(w, "first", 5000);
    ASSERT_TRUE(ASYNC_AnyThreads());
    ASYNC_EndWindowThreads(w);
    EXPECT_FALSE(ASYNC_AnyThreads());
    EXPECT_EQ(w->busyDepth, 0);
    EXPECT_EQ(TEST_WaitSlotsInUse(), 0);
    peer.Wait();
    EXPECT_TRUE(peer.ended);
    // The script would hold the connection for 5000 ms, so ending below 4500 ms shows that the
    // cancel closed it.
    EXPECT_LT(GetTickCount() - start, 4500u);
}

TEST(GopherSelectors, TheLineSentForEachKindOfItem)
{
    // For type 7 the "?" becomes a TAB and each "+" after it a blank; for type 0 both stay as they
    // are. Type 2 puts "query " before the words. An escape cut short, as in "/cut%4", ends the
    // selector there. A CR or LF, escaped or not, gives no line at all, since it would end the
    // request early and start another.
    struct Case {
        char type;
        const char *selector, *line;   /* line null: nothing is sent */
    } cases[] = {
        {'1', "/docs", "/docs\r\n"},
        {'1', "", "\r\n"},
        {'0', "/a%20b/caf%E9", "/a b/caf\xe9\r\n"},
        {'0', "/q?not+words", "/q?not+words\r\n"},
        {'7', "/s%20x?a+b", "/s x\ta b\r\n"},
        {'7', "/s?C%2B%2B+%26+more", "/s\tC++ & more\r\n"},
        {'2', "?smith+jones", "query smith jones\r\n"},
        {'0', "/cut%4", "/cut\r\n"},
        {'0', "/x%0D%0Ay", 0},
        {'0', "/x\ny", 0},
        {'7', "/s?a%0Ab", 0},
        {'2', "?a%0D", 0},
        {'7', "/s?a%09b", 0},          // a TAB would add a field to the request
        {'2', "?a%09b", 0},
    };
    for (const Case &c : cases) {
        char *line = GOPHER_SelectorLine(c.type, c.selector);
        if (c.line)
            EXPECT_STREQ(line, c.line) << c.selector;
        else
            EXPECT_EQ(line, nullptr) << c.selector;
        // The caller owns the returned line; free accepts the null of the refused cases.
        free(line);
    }
    char out[16];
    // "%41" gives "A", "%62" gives "b", "c" is copied, and "%zz" is no valid escape and ends the
    // text.
    GOPHER_UnescapeSelector(out, "%41%62c%zz");
    EXPECT_STREQ(out, "Abc");
    EXPECT_EQ(GOPHER_HexDigitValue('f'), 15);
    // A character that is no hex digit gives 0, the same as the digit 0, so callers must check for
    // a digit themselves.
    EXPECT_EQ(GOPHER_HexDigitValue('G'), 0);
}

}  // namespace
