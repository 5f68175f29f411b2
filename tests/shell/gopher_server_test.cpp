/* The Gopher client against a real gophernicus on 127.0.0.1 (started for the
 * run by tests/servers/gophernicus.sh): a menu with an item of every type as
 * the page a user sees, searches with and without words, and the data of
 * each item type through the stream stack. */
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "../net/alloc_counter.h"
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
#include "net/mime.h"
#include "net/netsock.h"
#include "net/request.h"
#include "net/response.h"
#include "net/winrecord.h"
#include "load_window_fixture.h"
#include "shell/frame.h"

namespace {

// Loads menus, searches and files from a running gophernicus and compares what arrives with fixed
// links or with the server's own files. The page tests go through Show, which loads a URL in the
// fixture's browser window and returns its current document; TEST_Links and TEST_Texts then turn
// that document into text. The server's access log is the second witness, telling whether a
// request was made at all. The item type test uses no browser window of its own: it loads through
// RecordedLoad, and gStreamRecord holds the type and bytes that came out.
std::string Port()
{
    return TEST_ServerFact("gophernicus", "gopher");
}

std::string Url(const std::string &path)
{
    return "gopher://127.0.0.1:" + Port() + path;
}

// The pause gives the server time to write the line of a request it has just answered. Without it
// a comparison of two log texts could miss a late line.
std::string AccessLog()
{
    Sleep(50);
    return TEST_ServerFileText("gophernicus", "access.log");
}

struct GopherServer : testing::Test {
    WindowRecord *w = 0;
    void SetUp() override
    {
        ASSERT_TRUE(TEST_SocketsUp());
        ASSERT_FALSE(Port().empty()) << "the gophernicus fixture did not start";
        TEST_ReadyLoads();
        // The preferences are global, and with a proxy named there the loads would not go straight
        // to the test server.
        gPrefs.Gopher_Proxy_Server[0] = 0;
        w = WIN_New(WINDOW_BROWSER);
        ASSERT_TRUE(w);
    }
    void TearDown() override
    {
        TEST_CloseLoadWindow(w, false);
    }
    // A failed load is noted but does not stop the test, so callers check the returned pointer
    // before they use it.
    Document *Show(const std::string &url)
    {
        EXPECT_TRUE(TEST_LoadInWindow(w, url, 20000)) << url;
        EXPECT_EQ(TEST_ErrorsText(w), "") << url;
        return w->currentDoc;
    }
};

TEST_F(GopherServer, AMenuLinksEveryKindOfItem)
{
    Document *d = Show(Url("/"));
    ASSERT_TRUE(d);
    EXPECT_EQ(std::string(d->url), Url("/"));
    std::string here = "gopher://127.0.0.1:" + Port();
    // The whole text is compared, so order matters and an extra link fails too. A link is built
    // from host, port, type character and selector: type 0 with selector "/about.txt" gives
    // "/0/about.txt", and the phone book, with no selector, ends at "/2". Port 0 leaves the port
    // out of the link, and a blank and the byte E9 in a selector come out as "%20" and "%e9".
    EXPECT_EQ(TEST_Links(d),
              "Welcome to the test server -> gopher://(NULL)/ifake\n"
              "About this server -> " + here + "/0/about.txt\n"
              "Documents -> " + here + "/1/docs\n"
              "Search the server -> " + here + "/7/cgi-bin/search\n"
              "Phone book -> " + here + "/2\n"
              "A page -> " + here + "/h/files/page.html\n"
              "A picture -> " + here + "/I/files/dot.gif\n"
              "A GIF -> " + here + "/g/files/dot.gif\n"
              "A sound -> " + here + "/s/files/tone.au\n"
              "A BinHex file -> " + here + "/4/files/archive.hqx\n"
              "A uuencoded file -> " + here + "/6/files/x.uue\n"
              "An archive -> " + here + "/5/files/archive.zip\n"
              "A binary -> " + here + "/9/files/archive.zip\n"
              "A terminal -> telnet://guest@127.0.0.1:23/\n"
              "Another terminal -> telnet://127.0.0.1:23/\n"
              "A mainframe -> tn3270://127.0.0.1:23/\n"
              "A web page -> http://127.0.0.1/page.html\n"
              "Port zero -> gopher://127.0.0.1/1/docs\n"
              "Odd name -> " + here + "/0/a%20b/caf%e9\n"
              "An error -> gopher://error.host:1/3error\n"
              "A line without any tab -> gopher://null.host:1/i\n");
    // This line of the page is plain text and not a link, so it has to be looked for in the texts.
    EXPECT_NE(TEST_Texts(d).find("Select one of:"), std::string::npos);
    /* The root menu was asked for with an empty selector (the server may
     * write its line a moment after the reply). */
    EXPECT_TRUE(TEST_PumpUntil([] { return AccessLog().find("\"GET 1/ HTTP/1.0\"") != std::string::npos; }, 5000));
    // Unlike an FTP load, which leaves its connection with the window, a Gopher load leaves none
    // behind.
    EXPECT_EQ(w->connection.kind, CONN_NONE);

    /* A sub-menu, by following its link. */
    d = Show(here + "/1/docs");
    ASSERT_TRUE(d);
    EXPECT_EQ(TEST_Links(d), "Inner text -> " + here + "/0/docs/inner.txt\n");
}

TEST_F(GopherServer, SearchesAskForWordsFirst)
{
    // Taken before the first load: an unchanged log afterwards proves that the page asking for
    // words was made without the server.
    std::string before = AccessLog();
    Document *d = Show(Url("/7/cgi-bin/search"));
    ASSERT_TRUE(d);
    EXPECT_EQ(std::string(d->title), Url("/7/cgi-bin/search") + " index");
    EXPECT_NE(TEST_Texts(d).find("This is a searchable Gopher index."), std::string::npos);
    EXPECT_EQ(AccessLog(), before);   /* no connection was made */

    d = Show(Url("/2"));
    ASSERT_TRUE(d);
    EXPECT_EQ(std::string(d->title), Url("/2") + " index");
    EXPECT_NE(TEST_Texts(d).find("This is a searchable index of a CSO database."), std::string::npos);
    EXPECT_EQ(AccessLog(), before);

    /* The words as a search form sends them. */
    d = Show(Url("/7/cgi-bin/search?C%2B%2B+and+more"));
    ASSERT_TRUE(d);
    std::string links = TEST_Links(d);
    // In the words "+" stands for a blank and "%2B" for a plus sign, so "C%2B%2B+and+more" reaches
    // the search script as "C++ and more".
    EXPECT_NE(links.find("Found [C++ and more] -> "), std::string::npos) << links;
    EXPECT_NE(links.find("Second hit -> " + Url("/0/docs/inner.txt")), std::string::npos) << links;
}

TEST_F(GopherServer, EachItemTypeGoesToItsStreams)
{
    // This record is zeroed by hand and not made by WIN_New. Its socket must be set explicitly,
    // because 0 is not INVALID_SOCKET.
    WindowRecord job = {};
    job.type = WINDOW_JOB;
    job.connection.socket = INVALID_SOCKET;
    RecordedLoad load;
    // The file is relative to the server's root directory. A null type means that the expected
    // type follows from the file name, and a null encoding is not checked.
    struct Case {
        const char *path, *file, *type, *encoding;
    } cases[] = {
        {"/I/files/dot.gif", "files/dot.gif", "image/gif", 0},
        {"/g/files/dot.gif", "files/dot.gif", "image/gif", 0},
        {"/h/files/page.html", "files/page.html", "text/html", 0},
        {"/s/files/tone.au", "files/tone.au", "audio/basic", 0},
        {"/4/files/archive.hqx", "files/archive.hqx", "application/mac-binhex40", "8bit"},
        {"/6/files/x.uue", "files/x.uue", "application/uuencoded", "8bit"},
        {"/9/files/archive.zip", "files/archive.zip", 0, 0},
        {"/5/files/archive.zip", "files/archive.zip", 0, 0},
        {"/0/about.txt", "about.txt", "text/plain", 0},
    };
    for (const Case &c : cases) {
        /* Atoms are interned for the whole run: before the count. */
        Atom encoding = 0;
        // Item types 5 and 9 only say "binary", so for them the name "archive.zip" decides the
        // type.
        Atom type = c.type ? ATOM_For(c.type) : MIME_TypeFromFileName(c.path, &encoding);
        ALLOC_Start();
        EXPECT_EQ(load.Load(&job, Url(c.path)), LOAD_DONE) << c.path;
        EXPECT_EQ(gStreamRecord.inputType, type) << c.path;
        if (c.encoding) {
            EXPECT_EQ(load.request->encoding, ATOM_For(c.encoding)) << c.path;
        }
        // The length is passed along so that zero bytes inside a picture or archive are compared
        // too. Testing the result of == keeps binary data out of a failure message.
        EXPECT_TRUE(std::string(gStreamRecord.data, gStreamRecord.length) ==
                    TEST_ServerFileText("gophernicus", (std::string("root/") + c.file).c_str()))
            << c.path;
        EXPECT_EQ(gStreamRecord.frees, 1) << c.path;
        EXPECT_EQ(load.request->contentLength, 0);
        // The request is read by the checks above, so it is dropped only now, and it must be gone
        // before the live allocations are counted.
        load.Drop();
        EXPECT_EQ(ALLOC_Live(), 0) << c.path;
        ALLOC_Stop();
    }
    EXPECT_EQ(job.connection.kind, CONN_NONE);
}

}  // namespace
