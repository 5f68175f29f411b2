/* Loading local files into windows through the page-load thread: pages and
 * directory listings become the window's current document, the document
 * cache and the session history serve later loads, failures are reported
 * once, downloads write their target, and a load ended half-way leaves
 * nothing behind. */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <string>

#include "../net/alloc_counter.h"
#include "../net/load_fixture.h"
#include "../net/peer_fixture.h"
#include "core/async.h"
#include "core/list.h"
#include "core/url.h"
#include "core/window.h"
#include "document/docdump.h"
#include "document/document.h"
#include "document/element.h"
#include "net/history.h"
#include "net/loadurl.h"
#include "net/request.h"
#include "net/winrecord.h"
#include "shell/frame.h"
#include "shell/globhist.h"

namespace {

const char kPage[] =
    "<HTML><HEAD><TITLE>Local page</TITLE></HEAD><BODY>\r\n"
    "<H1>Heading</H1>\r\n"
    "<P>Some <B>bold</B> text and a <A HREF=\"other.htm\">link</A>.\r\n"
    "<P><A NAME=\"end\">The end</A>\r\n"
    "</BODY></HTML>\r\n";

/* Each link of the document on a line: its text (the runs that make it
 * joined) and its address. */
std::string LinkTexts(Document *d)
{
    std::string out, text, href;
    for (int i = 0; i >= 0 && i < d->elementCount; i = d->elements[i].next) {
        const DocElement *e = &d->elements[i];
        std::string link = (e->flags & EF_LINK) ? PoolText(d, e->hrefOffset, e->hrefLength) : "";
        if (link != href && !href.empty()) {
            while (!text.empty() && text.back() == ' ')
                text.pop_back();
            out += text + " -> " + href + "\n";
            text.clear();
        }
        href = link;
        if (!link.empty() && e->kind == ELEM_TEXT)
            text += PoolText(d, e->textOffset, e->textLength);
    }
    return out;
}

class WindowLoads : public ::testing::Test {
protected:
    static std::string dir;
    WindowRecord *w = 0;

    static void SetUpTestSuite()
    {
        TEST_LoadSettings();
        dir = TEST_ScratchDir("lumeret-loads");
        TEST_WriteFile(dir + "page.htm", kPage);
        for (const char *name : {"a.htm", "b.htm", "c.htm", "d.htm"})
            TEST_WriteFile(dir + name, std::string("<TITLE>") + name + "</TITLE><P>" + name);
        CreateDirectoryA((dir + "listing").c_str(), 0);
        CreateDirectoryA((dir + "listing\\Sub").c_str(), 0);
        TEST_WriteFile(dir + "listing\\b.txt", "b");
        TEST_WriteFile(dir + "listing\\A.htm", "a");
        TEST_WriteFile(dir + "listing\\c d.gif", "c");
    }
    static void TearDownTestSuite() { TEST_RemoveTree(dir); }

    void SetUp() override
    {
        ASYNC_Init();
        w = WIN_New(WINDOW_BROWSER);
        ASSERT_TRUE(w);
    }
    void TearDown() override
    {
        if (w)
            Plan_close(w);
        TEST_RunUntilIdle();
    }
    int Load(const std::string &url, int history = 1, int reload = 0)
    {
        int r = ACC_LoadURL(w, url.c_str(), history, 0, reload, reload, 0, 0);
        EXPECT_EQ(1, TEST_RunUntilIdle()) << url;
        return r;
    }
    std::string Url(const char *name) { return TEST_FileURL(dir + name); }
};
std::string WindowLoads::dir;

TEST_F(WindowLoads, HtmlFileBecomesTheCurrentDocument)
{
    std::string url = Url("page.htm");
    EXPECT_EQ(0, Load(url));
    Document *d = w->currentDoc;
    ASSERT_TRUE(d);
    EXPECT_EQ(url, d->url);
    EXPECT_STREQ("Local page", d->title);
    EXPECT_TRUE(d->complete);
    // the same document as the page's bytes make through the HTML stream
    WindowRecord *built = BuildDocument(kPage, true, url.c_str());
    EXPECT_EQ(DumpDocument(built->currentDoc), DumpDocument(d));
    TestWindowFree(built);
    EXPECT_EQ("link -> " + url.substr(0, url.rfind('/') + 1) + "other.htm\n", LinkTexts(d));
    EXPECT_LT(0, ACC_FindNamedAnchor(d, "end"));
    EXPECT_EQ("", TEST_ErrorsText(w));
    EXPECT_EQ(1, LIST_Count(w->history));
    EXPECT_EQ(nullptr, w->pageRequest->localFile);   // released at the end
}

/* The load table emptied for a test, and filled again after it. */
struct EmptyLoadTable {
    LoadWindows served = gLoadWindows;
    EmptyLoadTable() { gLoadWindows = LoadWindows(); }
    ~EmptyLoadTable() { gLoadWindows = served; }
};

TEST_F(WindowLoads, PageLoadsIntoTheRecordWithNothingOfTheWindowsServed)
{
    EmptyLoadTable empty;
    std::string url = Url("page.htm");
    EXPECT_EQ(0, Load(url));
    Document *d = w->currentDoc;
    ASSERT_TRUE(d);
    EXPECT_EQ(url, d->url);
    EXPECT_TRUE(d->complete);
    WindowRecord *built = BuildDocument(kPage, true, url.c_str());
    EXPECT_EQ(DumpDocument(built->currentDoc), DumpDocument(d));
    TestWindowFree(built);
    EXPECT_EQ("", TEST_ErrorsText(w));
    EXPECT_EQ(1, LIST_Count(w->history));
    EXPECT_FALSE(w->loading);
    EXPECT_EQ(nullptr, w->pageRequest->localFile);
}

TEST_F(WindowLoads, DirectoryIsListedUnderItsNameSortedWithoutDots)
{
    std::string url = Url("listing") + "/";
    Load(url);
    Document *d = w->currentDoc;
    ASSERT_TRUE(d);
    std::string base = Url("listing");
    EXPECT_EQ(base, d->url);   // loaded again without the "/"
    EXPECT_STREQ("listing directory", d->title);
    std::string parent = base.substr(0, base.rfind('/'));
    EXPECT_EQ("Up to lumeret-loads -> " + parent + "\n"
              "A.htm -> " + base + "/A.htm\n"
              "b.txt -> " + base + "/b.txt\n"
              "c d.gif -> " + base + "/c%20d.gif\n"
              "Sub -> " + base + "/Sub\n",
              LinkTexts(d));
    EXPECT_NE(std::string::npos, DumpDocument(d).find("RULE"));
}

TEST_F(WindowLoads, SecondLoadIsServedFromTheDocumentCache)
{
    Load(Url("a.htm"));
    Document *first = w->currentDoc;
    Load(Url("b.htm"));
    EXPECT_NE(first, w->currentDoc);
    EXPECT_EQ(0, ACC_LoadURL(w, Url("a.htm").c_str(), 1, 0, 0, 0, 0, 0));
    EXPECT_FALSE(ASYNC_AnyThreads());   // shown at once, nothing fetched
    EXPECT_EQ(first, w->currentDoc);
    EXPECT_STREQ("a.htm", w->currentDoc->title);
}

TEST_F(WindowLoads, BackForwardAndReloadGoThroughTheSessionHistory)
{
    Load(Url("a.htm"));
    Document *a = w->currentDoc;
    Load(Url("b.htm"));
    Document *b = w->currentDoc;
    Load(Url("c.htm"));
    EXPECT_FALSE(HIST_CanGoForward(w));
    HIST_Back(w);
    TEST_RunUntilIdle();
    EXPECT_EQ(b, w->currentDoc);
    HIST_Back(w);
    TEST_RunUntilIdle();
    EXPECT_EQ(a, w->currentDoc);
    EXPECT_EQ(2, w->historyIndex);
    EXPECT_FALSE(HIST_CanGoBack(w));
    HIST_Back(w);   // nothing older
    EXPECT_EQ(2, w->historyIndex);
    HIST_Forward(w);
    TEST_RunUntilIdle();
    EXPECT_EQ(b, w->currentDoc);
    EXPECT_EQ(1, w->historyIndex);

    HIST_Reload(w);   // dropped from the cache and read again
    EXPECT_TRUE(ASYNC_AnyThreads());
    TEST_RunUntilIdle();
    ASSERT_TRUE(w->currentDoc);
    EXPECT_STREQ("b.htm", w->currentDoc->title);
    EXPECT_EQ(1, w->historyIndex);

    Load(Url("d.htm"));   // the page ahead of b goes
    ASSERT_EQ(3, LIST_Count(w->history));
    EXPECT_EQ(0, w->historyIndex);
    const char *expected[] = {"d.htm", "b.htm", "a.htm"};
    for (int i = 0; i < 3; i++) {
        HistoryEntry *e = (HistoryEntry *)LIST_ObjectAt(w->history, i);
        EXPECT_EQ(Url(expected[i]), e->address);
    }
}

TEST_F(WindowLoads, FragmentOfTheShownPageScrollsWithoutHistoryOrThread)
{
    EXPECT_EQ(-1, ACC_LoadURL(w, "#end", 1, 0, 0, 0, 0, 0));
    EXPECT_NE(std::string::npos, TEST_ErrorsText(w).find("No URL was specified."));
    TEST_CloseErrors(w);

    Load(Url("page.htm"));
    Document *d = w->currentDoc;
    EXPECT_EQ(0, ACC_LoadURL(w, "#end", 1, 0, 0, 0, 0, 0));
    EXPECT_FALSE(ASYNC_AnyThreads());
    EXPECT_EQ(d, w->currentDoc);
    EXPECT_EQ(1, LIST_Count(w->history));
}

TEST_F(WindowLoads, AFileLargerThanADocumentMayBeIsShownAsFarAsItFits)
{
    std::string page = "<title>Long local page</title>\n";
    for (int n = 0; page.size() < 8u << 20; n++)
        page += "<p>Paragraph " + std::to_string(n) + " of a long local page.\n";
    TEST_WriteFile(dir + "long.htm", page);
    std::string url = Url("long.htm");
    Load(url);
    Document *d = w->currentDoc;
    ASSERT_TRUE(d);
    EXPECT_STREQ("Long local page", d->title);
    EXPECT_NE(std::string::npos, TEST_Texts(d).find("Paragraph 1000 of a long local page."));
    EXPECT_FALSE(d->complete);
    EXPECT_EQ("The page '" + url + "' is too large to be shown whole: only its first 64 MB are "
              "shown.\r\n",
              TEST_ErrorsText(w));
    TEST_CloseErrors(w);
    DeleteFileA((dir + "long.htm").c_str());
}

TEST_F(WindowLoads, MissingFileIsReportedAsNotFoundAndAsFailed)
{
    std::string url = Url("missing.htm");
    Load(url);
    EXPECT_EQ(nullptr, w->currentDoc);
    EXPECT_EQ("'" + url + "' could not be found.\r\nThe attempt to load '" + url +
                  "' failed.\r\n",
              TEST_ErrorsText(w));
    EXPECT_EQ(0, LIST_Count(w->history));
}

TEST_F(WindowLoads, DownloadWritesTheTargetAsItIsBesideThePage)
{
    std::string bytes = "line one\r\nline two\n\x01\x02\x03 binary\r\n";
    TEST_WriteFile(dir + "data.txt", bytes);
    std::string target = dir + "saved.txt";
    Load(Url("page.htm"));
    Document *page = w->currentDoc;
    ACC_DownloadURLTo(w, Url("data.txt").c_str(), 0, target.c_str(), 0);
    EXPECT_EQ(1, TEST_RunUntilIdle());
    EXPECT_EQ(bytes, TEST_ReadFile(target));   // binary: line ends kept
    EXPECT_EQ(page, w->currentDoc);            // the page stays
    EXPECT_EQ("", TEST_ErrorsText(w));
}

TEST_F(WindowLoads, DownloadForADdeClientClosesItsWindowlessRecordAtTheEnd)
{
    TEST_WriteFile(dir + "job.bin", "job data");
    std::string target = dir + "job-copy.bin";
    WindowRecord *job = WIN_New(WINDOW_JOB);
    job->ddeTransaction = 7;
    ACC_DownloadURLTo(job, Url("job.bin").c_str(), 0, target.c_str(), 0);
    EXPECT_EQ(1, TEST_RunUntilIdle());
    EXPECT_EQ("job data", TEST_ReadFile(target));
    EXPECT_FALSE(WIN_IsListed(job));   // the result went out and the record is gone
}

TEST_F(WindowLoads, EndedHalfWayTheLoadLeavesNothingBehind)
{
    std::string big = "<TITLE>Big</TITLE>";
    while (big.size() < 200000)
        big += "<P>A paragraph of text that goes on and on.\r\n";
    TEST_WriteFile(dir + "big.htm", big);
    std::string url = Url("big.htm");
    Load(url, 0);   // once first: everything made on first use exists now
    Plan_close(w);
    w = 0;

    for (int slices = 1; slices <= 12; slices += 3) {
        ALLOC_Start();
        WindowRecord *window = WIN_New(WINDOW_BROWSER);
        ACC_LoadURL(window, url.c_str(), 0, 0, 0, 0, 0, 0);
        for (int i = 0; i < slices; i++)
            ASYNC_RunSlice();
        EXPECT_TRUE(ASYNC_AnyThreads()) << slices;   // still reading
        ASYNC_EndWindowThreads(window);
        TEST_RunUntilIdle();
        EXPECT_EQ(nullptr, window->pageRequest->localFile);
        Plan_close(window);
        ALLOC_Stop();
        EXPECT_EQ(0, ALLOC_Live()) << slices;
        EXPECT_EQ(0, ALLOC_DoubleFrees()) << slices;
    }
}

TEST(TypedAddresses, GetASchemeAndAreNormalised)
{
    struct { const char *typed, *loaded; } cases[] = {
        {"  www.example.com  ", "http://www.example.com/"},
        {"ftp.example.com", "ftp://ftp.example.com"},
        {"gopher.example.com", "gopher://gopher.example.com"},
        {"www.example.com:8080/x", "http://www.example.com:8080/x"},
        {"myhost:8080", "myhost:8080"},   // no dot: read as a scheme
        {"HTTP://Host.Example/Path", "http://Host.Example/Path"},
        {"FILE:///C|/A.HTM", "file:///C|/A.HTM"},
        {"http://h", "http://h/"},
    };
    for (auto &c : cases) {
        char text[ACC_URL_BUFFER];
        strcpy(text, c.typed);
        ACC_CompleteTypedURL(text, sizeof text);
        ACC_NormalizeURL(text, sizeof text);
        EXPECT_STREQ(c.loaded, text) << c.typed;
    }
}

TEST(Passwords, AreNeitherShownNorKeptInTheHistory)
{
    struct { const char *address, *shown; } cases[] = {
        {"ftp://user:secret@host/pub/", "ftp://user@host/pub/"},
        {"http://a:b@c:8080/x@y", "http://a@c:8080/x@y"},
        {"http://user@host/", "http://user@host/"},
        {"http://host/p?a:b@c", "http://host/p?a:b@c"},
        {"news:a:b@c", "news:a:b@c"},
    };
    for (auto &c : cases) {
        char *shown = URL_HidePassword(c.address);
        EXPECT_STREQ(c.shown, shown) << c.address;
        free(shown);
    }
    GH_AddVisit("ftp://user:secret@host.example/", 0, 1000);
    EXPECT_GE(HLIST_Find(&gGlobalHistory, "ftp://user@host.example/", 0, 0), 0);
    EXPECT_LT(HLIST_Find(&gGlobalHistory, "ftp://user:secret@host.example/", 0, 0), 0);
}

TEST(SessionHistory, AddingDropsPagesAheadAndKeepsNoTwinOfTheNewest)
{
    WindowRecord *w = WIN_New(WINDOW_BROWSER);
    ASSERT_TRUE(w);
    HIST_Add(w, "http://h/1", 0, 0);
    HIST_Add(w, "http://h/2", 0, 0);
    HIST_Add(w, "http://h/3", 0, 0);
    w->historyIndex = 2;   // Back twice
    HIST_Add(w, "http://h/4", 0, 0);
    ASSERT_EQ(2, LIST_Count(w->history));
    EXPECT_STREQ("http://h/4", ((HistoryEntry *)LIST_ObjectAt(w->history, 0))->address);
    EXPECT_STREQ("http://h/1", ((HistoryEntry *)LIST_ObjectAt(w->history, 1))->address);
    EXPECT_EQ(0, w->historyIndex);

    HIST_Add(w, "http://h/4", 0, 0);         // the same page again
    HIST_Add(w, "http://h/4", 1, "a=1");     // a POST of it is another page
    HIST_Add(w, "http://h/4", 1, "a=1");
    HIST_Add(w, "http://h/4", 1, "a=2");     // other data, another page
    HIST_Add(w, "http://h/4", 1, 0);         // no data: the same as the newest
    EXPECT_EQ(4, LIST_Count(w->history));
    HistoryEntry *newest = HIST_Current(w);
    EXPECT_EQ(1, newest->isPost);
    EXPECT_STREQ("a=2", newest->postData);
    Plan_close(w);
}

}  // namespace
