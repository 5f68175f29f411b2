/* The news client against a real sn on 127.0.0.1 (started for the run by
 * tests/servers/sn.sh, which posts the articles): the group list, article
 * lists and their ranges, articles with their headers and references, the
 * kept connection, and the messages for empty and missing groups. */
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "../net/load_fixture.h"
#include "../net/net_fixture.h"
#include "../net/peer_fixture.h"
#include "../net/sock_fixture.h"
#include "core/async.h"
#include "core/prefs.h"
#include "core/window.h"
#include "document/docdump.h"
#include "document/document.h"
#include "net/loadurl.h"
#include "net/netsock.h"
#include "net/response.h"
#include "net/winrecord.h"
#include "load_window_fixture.h"
#include "shell/frame.h"

namespace {

std::string Port()
{
    return TEST_ServerFact("sn", "nntp");
}

int Count(const std::string &text, const std::string &part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

struct NewsServer : testing::Test {
    WindowRecord *w = 0;
    void SetUp() override
    {
        ASSERT_TRUE(TEST_SocketsUp());
        ASSERT_FALSE(Port().empty()) << "the sn fixture did not start";
        TEST_ReadyLoads();
        snprintf(gPrefs.NNTP_Server, sizeof gPrefs.NNTP_Server, "127.0.0.1:%s", Port().c_str());
        w = WIN_New(WINDOW_BROWSER);
        ASSERT_TRUE(w);
    }
    void TearDown() override
    {
        TEST_CloseLoadWindow(w, true);
    }
    /* Loads the address into the window; the document shown then. */
    Document *Show(const std::string &url, const std::string &errors = "")
    {
        EXPECT_TRUE(TEST_LoadInWindow(w, url, 20000)) << url;
        EXPECT_EQ(TEST_ErrorsText(w), errors) << url;
        TEST_CloseErrors(w);
        return w->currentDoc;
    }
};

TEST_F(NewsServer, TheGroupListLinksEveryGroup)
{
    Document *d = Show("news:*");
    ASSERT_TRUE(d);
    EXPECT_STREQ(d->title, "Available Newsgroups");
    std::string links = TEST_Links(d);
    EXPECT_NE(links.find("local.test -> news:local.test\n"), std::string::npos) << links;
    EXPECT_NE(links.find("local.many -> news:local.many\n"), std::string::npos) << links;
    EXPECT_NE(links.find("local.empty -> news:local.empty\n"), std::string::npos) << links;
    EXPECT_EQ(w->connection.kind, CONN_NEWS);
}

TEST_F(NewsServer, AGroupListsItsArticlesWithTheirSubjectsAndAuthors)
{
    Document *d = Show("news:local.test");
    ASSERT_TRUE(d);
    EXPECT_STREQ(d->title, "Newsgroup local.test (Articles 10 - 12)");
    /* Subjects and names are text, whatever markup they hold. */
    EXPECT_EQ(TEST_Links(d),
              "#10 \"First <b>post</b> & more\" - Ann Writer -> news:first@test.example\n"
              "#11 \"Re: First post\" - Bob Replier -> news:second@test.example\n"
              "#12 \"(No subject)\" - carol@example.org -> news:third@test.example\n");
    EXPECT_NE(TEST_Texts(d).find("There are 3 articles in local.test."), std::string::npos);

    /* The next load of the window takes the same connection. */
    ASSERT_EQ(w->connection.kind, CONN_NEWS);
    UINT_PTR socket = w->connection.socket;
    d = Show("news:first@test.example");
    ASSERT_TRUE(d);
    EXPECT_EQ(w->connection.kind, CONN_NEWS);
    EXPECT_EQ(w->connection.socket, socket);
}

TEST_F(NewsServer, ALargeGroupIsListedInSteps)
{
    /* local.many holds the articles 10 to 109. */
    struct Case {
        const char *address, *title, *earlier, *later;
        int articles;
    } cases[] = {
        {"news:local.many", "Newsgroup local.many (Articles 90 - 109)", "news:local.many/70-89", 0, 20},
        {"news:local.many/50", "Newsgroup local.many (Articles 90 - 109)", "news:local.many/70-89", 0, 20},
        {"news:local.many/70-89", "Newsgroup local.many (Articles 70 - 89)", "news:local.many/50-69",
         "news:local.many/90-109", 20},
        {"news:local.many/20-40", "Newsgroup local.many (Articles 20 - 40)", "news:local.many/10-19",
         "news:local.many/41-60", 21},
        {"news:local.many/50-10000", "Newsgroup local.many (Articles 50 - 109)",
         "news:local.many/10-49", 0, 60},
    };
    for (const Case &c : cases) {
        Document *d = Show(c.address);
        ASSERT_TRUE(d) << c.address;
        EXPECT_STREQ(d->title, c.title) << c.address;
        std::string links = TEST_Links(d);
        EXPECT_EQ(Count(links, " - Dan Many -> news:many"), c.articles) << c.address;
        EXPECT_EQ(links.find(std::string("Earlier articles -> ") + (c.earlier ? c.earlier : "")) !=
                      std::string::npos,
                  c.earlier != 0)
            << links;
        EXPECT_EQ(links.find(std::string("Later articles -> ") + (c.later ? c.later : "")) !=
                      std::string::npos,
                  c.later != 0)
            << links;
    }
    Document *d = Show("news:local.many/90-90");
    ASSERT_TRUE(d);
    EXPECT_NE(TEST_Links(d).find("#90 \"Article 81\" - Dan Many -> news:many81@test.example\n"),
              std::string::npos);
}

TEST_F(NewsServer, EmptyGroupsMissingGroupsAndBadRangesAreReported)
{
    Document *before = Show("news:local.test");
    ASSERT_TRUE(before);
    /* Reported, and no page replaces the one shown. */
    EXPECT_EQ(Show("news:local.empty", "There are no articles in the group 'local.empty'.\r\n"),
              before);
    EXPECT_EQ(Show("news:local.many/200-300", "The selected range of articles was invalid.\r\n"),
              before);
    EXPECT_EQ(Show("news:no.such.group",
                   "Your news server doesn't carry that group.\r\n"
                   "The attempt to load 'news:no.such.group' failed.\r\n"),
              before);
    /* None of these is a reason to drop the connection. */
    EXPECT_EQ(w->connection.kind, CONN_NEWS);
}

TEST_F(NewsServer, AnArticleShowsItsHeadersBodyAndLinks)
{
    Document *d = Show("news:first@test.example");
    ASSERT_TRUE(d);
    EXPECT_STREQ(d->title, "First <b>post</b> & more");
    std::string texts = TEST_Texts(d);
    /* The body lines "Hello <em>world</em>.", "." and "..dots", one run
     * after the other. */
    for (const char *part : {"Ann Writer <ann@example.org>", "Test Site",
                             "Hello <em>world</em>....dots", "<not an id> too."})
        EXPECT_NE(texts.find(part), std::string::npos) << part << " in " << texts;
    EXPECT_EQ(texts.find("Hello <em>world</em>....."), std::string::npos);
    EXPECT_EQ(texts.find("Message-ID"), std::string::npos);
    EXPECT_EQ(TEST_Links(d),
              "local.test -> news:local.test\n"
              "<second@test.example> -> news:second@test.example\n");

    /* A reply: two references, each a link of its own; followed from the
     * page the first one is the article it answers. */
    d = Show("news:<second@test.example>");
    ASSERT_TRUE(d);
    EXPECT_STREQ(d->title, "Re: First post");
    std::string links = TEST_Links(d);
    EXPECT_NE(links.find("-> news:zero@test.example\n"), std::string::npos) << links;
    EXPECT_NE(links.find("-> news:first@test.example\n"), std::string::npos) << links;
    EXPECT_NE(TEST_Texts(d).find("References:"), std::string::npos);

    /* Without a Subject header the page has no title of its own. */
    d = Show("news:third@test.example");
    ASSERT_TRUE(d);
    EXPECT_TRUE(!d->title || std::string(d->title).find("No subject") == std::string::npos);
    EXPECT_NE(TEST_Texts(d).find("No subject here."), std::string::npos);
}

}  // namespace
