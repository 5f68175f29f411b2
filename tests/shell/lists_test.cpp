// The hotlist and the global history through their real files in the test
// prefix: what the readers make of the program's own files and of damaged,
// huge or foreign ones, what the writers write, the expiry of old visits,
// and that a failed save leaves the old file as it was.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <windows.h>

#include <string>

#include "core/app.h"
#include "core/async.h"
#include "core/hashlist.h"
#include "core/prefs.h"
#include "core/strutil.h"
#include "document/document.h"
#include "document/element.h"
#include "document/textpool.h"
#include "lumeret_net_ids.h"
#include "net/load_fixture.h"
#include "shell/globhist.h"
#include "shell/hotlist.h"
#include "view_recorder.h"

namespace {

// One line per entry: "url|title", a folder as "[title]" with its entries
// indented by two blanks below it.
void Dump(HashList *folder, int level, std::string &out)
{
    // The list holds three kinds of entry, told apart by data: zero is an item, with the address
    // as key and the title as value; a nonzero value that HOT_IsFolderEntry accepts is a folder,
    // with its title as key; any other nonzero value is the entry that leads back to the parent.
    for (int i = 0; i < HLIST_Count(folder); i++) {
        const char *key = 0, *value = 0;
        uintptr_t data = 0;
        HLIST_GetAt(folder, i, &key, &value, &data);
        // The parent entry is checked and skipped, never followed, or the walk would go up and
        // down between two folders without end. It may stand only at index 0 of a folder below the
        // top.
        if (data && !HOT_IsFolderEntry(key, data)) {
            EXPECT_EQ(0, i) << "the parent entry must come first";
            EXPECT_NE(0, level) << "the top folder has no parent entry";
            continue;
        }
        // Two blanks a level: an item in a folder inside a top folder is at level 2 and gets four.
        out += std::string(2 * level, ' ');
        if (data) {
            out += "[" + std::string(key) + "]\n";
            Dump((HashList *)data, level + 1, out);
        } else {
            out += std::string(key) + "|" + (value ? value : "") + "\n";
        }
    }
}

std::string HotlistDump()
{
    std::string out;
    Dump(&gHotlist, 0, out);
    return out;
}

// One line per visit, "url|title|time", in the order the list holds them, so a comparison also
// checks where a visit was added, moved or sorted to.
std::string HistoryDump()
{
    std::string out;
    for (int i = 0; i < HLIST_Count(&gGlobalHistory); i++) {
        const char *key = 0, *value = 0;
        uintptr_t data = 0;
        HLIST_GetAt(&gGlobalHistory, i, &key, &value, &data);
        out += std::string(key) + "|" + (value ? value : "") + "|" + std::to_string(data) + "\n";
    }
    return out;
}

// The scratch directory serves the whole suite, while the lists in memory are emptied after each
// test. The files stay from one test to the next, so a test writes its file before it reads one.
class Lists : public ::testing::Test {
protected:
    static std::string dir;
    std::string hotlistPath, historyPath;

    static void SetUpTestSuite()
    {
        TEST_LoadSettings();
        dir = TEST_ScratchDir("lumeret-lists");
    }
    static void TearDownTestSuite()
    {
        HOT_FreeFolder(0);
        GH_Destroy();
        PREF_SetDefaults();
        TEST_RemoveTree(dir);
    }
    void SetUp() override
    {
        ASYNC_Init();
        // The defaults come first and the two paths after them, so that resetting the preferences
        // cannot undo the paths and lead a test to files outside the scratch directory.
        PREF_SetDefaults();
        hotlistPath = dir + "hotlist.htm";
        historyPath = dir + "globhist.htm";
        STR_CopyN(gPrefs.Hotlist_File, hotlistPath.c_str(), sizeof gPrefs.Hotlist_File - 1);
        STR_CopyN(gPrefs.GlobHist_File, historyPath.c_str(), sizeof gPrefs.GlobHist_File - 1);
    }
    void TearDown() override
    {
        HOT_FreeFolder(0);
        GH_Destroy();
        // Work still queued is run out here, so that nothing a test started goes on into the next
        // one.
        TEST_RunUntilIdle();
    }
    // Writes the hotlist file and reads it as at start-up.
    std::string ReadHotlist(const std::string &bytes)
    {
        // HOT_Load only starts the read: the loading flag must be up when it returns and down once
        // the queued work has run. Tests call this several times in a row and expect the entries
        // of the last file alone, so a load has to begin by dropping what the list held.
        TEST_WriteFile(hotlistPath, bytes);
        HOT_Load();
        EXPECT_TRUE(HOT_IsLoading());
        EXPECT_EQ(1, TEST_RunUntilIdle());
        EXPECT_FALSE(HOT_IsLoading());
        return HotlistDump();
    }
    // The history's counterpart of ReadHotlist. It too may be called repeatedly, and the dump then
    // shows just the visits of the last file, in file order.
    std::string ReadHistory(const std::string &bytes)
    {
        TEST_WriteFile(historyPath, bytes);
        GH_Load();
        EXPECT_EQ(1, TEST_RunUntilIdle());
        EXPECT_FALSE(GH_IsLoading());
        return HistoryDump();
    }
};
std::string Lists::dir;

// The head as the hotlist writer puts it, line ends included, because written files are compared
// byte for byte.
const char kHead[] = "<title>Hotlist</title>\r\n\r\n<h1>Hotlist Page</h1>\r\n";

TEST_F(Lists, HotlistFileReadsBackIntoTheSameTreeAndIsWrittenAsBefore)
{
    // This is laid out just as the writer does it: entries of the top folder have no indent and no
    // <dt>, those in a folder have a <dt> and four blanks for each level. Any other spacing would
    // read the same but fail the comparison after the save.
    std::string file = std::string(kHead) +
        "<a href=\"http://a.example/\">Alpha</a><br>\r\n"
        "<h3>Work</h3>\r\n"
        "<dl><br>\r\n"
        "    <dt><a href=\"http://b.example/x?p=1&amp;q=2\">Beta &amp; &lt;Co&gt; &quot;q&quot;</a><br>\r\n"
        "    <dt><h3>Deeper</h3>\r\n"
        "    <dl><br>\r\n"
        "        <dt><a href=\"http://c.example/\">Gamma</a><br>\r\n"
        "    </dl><br>\r\n"
        "    <dt><a href=\"http://d.example/\">Delta</a><br>\r\n"
        "</dl><br>\r\n"
        "<a href=\"http://e.example/\">Epsilon</a><br>\r\n";
    std::string tree =
        "http://a.example/|Alpha\n"
        "[Work]\n"
        "  http://b.example/x?p=1&q=2|Beta & <Co> \"q\"\n"
        "  [Deeper]\n"
        "    http://c.example/|Gamma\n"
        "  http://d.example/|Delta\n"
        "http://e.example/|Epsilon\n";
    EXPECT_EQ(tree, ReadHotlist(file));
    // a change writes the whole file again, exactly in the program's form
    ASSERT_EQ(1, HOT_AddItem("Zeta", "http://z.example/"));
    // The new item goes to the end of the top folder, so the saved file must be the old bytes plus
    // one line. The temporary file used for the save must be gone afterwards.
    EXPECT_EQ(file + "<a href=\"http://z.example/\">Zeta</a><br>\r\n", TEST_ReadFile(hotlistPath));
    EXPECT_FALSE(TEST_FileExists(hotlistPath + ".tmp"));
    EXPECT_EQ(tree + "http://z.example/|Zeta\n",
              ReadHotlist(TEST_ReadFile(hotlistPath)));
}

TEST_F(Lists, HotlistReaderTakesWhatItCanOfAnyFile)
{
    std::string title600(600, 't');
    // Seventeen nested folders, two more than the reader keeps. Each "</dl>" is five characters,
    // so the first ten of deepEnd close lists 17 and 16. The item placed after them must still
    // land in F15, which shows that the ends of the dropped folders are counted too.
    std::string deep, deepEnd;
    for (int i = 1; i <= 17; i++) {
        deep += "<h3>F" + std::to_string(i) + "</h3><dl>";
        deepEnd += "</dl>";
    }
    // The expected tree stops at F15, whose own line is indented by 28 blanks; the items inside it
    // get 30.
    std::string nested;
    for (int i = 1; i <= 15; i++)
        nested += std::string(2 * (i - 1), ' ') + "[F" + std::to_string(i) + "]\n";
    struct {
        const char *name;
        std::string file;
        std::string tree;
    } cases[] = {
        {"blank and empty anchors are dropped",
         "<a href=\"http://a/\">  \r\n </a><a href=\"http://b/\"></a><a href=\"http://c/\">\r\n C\r\nD</a>",
         "http://c/|C D\n"},
        {"an anchor without an address is no item",
         "<h3>F</h3><dl><a href=\"http://a/\">A</a></dl><a name=\"n\">Named</a><a href=\"\">E</a>",
         "[F]\n  http://a/|A\n"},
        {"the first of two anchors with one address is kept",
         "<a href=\"http://a/\">One</a><a href=\" http://a/ \">Two</a>", "http://a/|One\n"},
        {"a heading without a list makes no folder",
         "<h3>Lost</h3><a href=\"http://a/\">A</a><h3>Kept</h3><dl><a href=\"http://b/\">B</a></dl>",
         "http://a/|A\n[Kept]\n  http://b/|B\n"},
        {"relative addresses are made absolute against the file",
         "<a href=\"sub/../page.htm\">P</a>", "file:///" "*page.htm|P\n"},
        {"titles are cut at 512 characters", "<a href=\"http://a/\">" + title600 + "</a>",
         "http://a/|" + std::string(512, 't') + "\n"},
        {"folders nest 15 deep; what lies deeper joins the 15th and the levels stay paired",
         deep + "<a href=\"http://in/\">In</a>" + deepEnd.substr(0, 10) +
             "<a href=\"http://after/\">After</a>" + deepEnd.substr(10),
         nested + std::string(30, ' ') + "http://in/|In\n" + std::string(30, ' ') +
             "http://after/|After\n"},
        {"a folder named like an item gives its entries to the enclosing folder",
         "<a href=\"X\">x</a>"
         "<h3>file:///*X</h3><dl><a href=\"http://in/\">In</a></dl>",
         "file:///*X|x\nhttp://in/|In\n"},
        {"two folders of one name become one",
         "<h3>F</h3><dl><a href=\"http://a/\">A</a></dl><h3>F</h3><dl><a href=\"http://b/\">B</a></dl>",
         "[F]\n  http://a/|A\n  http://b/|B\n"},
        {"a bookmark file of another program",
         "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE><H1>Bookmarks</H1>\n"
         "<DL><p>\n<DT><H3 ADD_DATE=\"1\">Tools</H3>\n<DL><p>\n"
         "<DT><A HREF=\"http://t.example/\" ADD_DATE=\"2\">Tool</A>\n</DL><p>\n"
         "<DT><A HREF=\"http://top.example/\">Top</A>\n</DL><p>\n",
         "[Tools]\n  http://t.example/|Tool\nhttp://top.example/|Top\n"},
        {"a file cut off inside a tag",
         "<a href=\"http://a/\">A</a><h3>F</h3><dl><a href=\"http://b/\">B</a><a hr",
         "http://a/|A\n[F]\n  http://b/|B\n"},
        {"bytes that are no HTML", std::string("\x01\xff<<>>&&;\0\0</a></dl></dl>\x80", 24),
         ""},
    };
    char base[MAX_PATH * 2];
    snprintf(base, sizeof base, "%s", TEST_FileURL(dir).c_str());
    for (auto &c : cases) {
        std::string expected = c.tree;
        for (size_t at; (at = expected.find("file:///*")) != std::string::npos;)
            expected.replace(at, 9, base);
        // The input needs the same replacement for the case where a folder's title equals the
        // absolute address that the item's href "X" resolves to: both then have one key in the
        // same list.
        std::string file = c.file;
        for (size_t at; (at = file.find("file:///*")) != std::string::npos;)
            file.replace(at, 9, base);
        EXPECT_EQ(expected, ReadHotlist(file)) << c.name;
    }
}

// A folder's title is the user's own text: whatever it says, the folder
// and its entries are shown, saved and read back.
TEST_F(Lists, FoldersOfAnyTitleSurviveASave)
{
    // One folder has the title PARENT, holds another of that title, and stands beside one that
    // differs only in case. The two at the top must stay separate, although folders of exactly the
    // same name in one list are merged.
    std::string file = std::string(kHead) +
        "<h3>PARENT</h3>\r\n"
        "<dl><br>\r\n"
        "    <dt><a href=\"http://a.example/\">Alpha</a><br>\r\n"
        "    <dt><h3>PARENT</h3>\r\n"
        "    <dl><br>\r\n"
        "        <dt><a href=\"http://b.example/\">Beta</a><br>\r\n"
        "    </dl><br>\r\n"
        "</dl><br>\r\n"
        "<h3>parent</h3>\r\n"
        "<dl><br>\r\n"
        "    <dt><a href=\"http://c.example/\">Gamma</a><br>\r\n"
        "</dl><br>\r\n";
    std::string tree =
        "[PARENT]\n"
        "  http://a.example/|Alpha\n"
        "  [PARENT]\n"
        "    http://b.example/|Beta\n"
        "[parent]\n"
        "  http://c.example/|Gamma\n";
    EXPECT_EQ(tree, ReadHotlist(file));
    ASSERT_EQ(1, HOT_AddItem("Zeta", "http://z.example/"));
    EXPECT_EQ(file + "<a href=\"http://z.example/\">Zeta</a><br>\r\n", TEST_ReadFile(hotlistPath));
    EXPECT_EQ(tree + "http://z.example/|Zeta\n", ReadHotlist(TEST_ReadFile(hotlistPath)));
}

TEST_F(Lists, AddingAndDeletingHotlistItems)
{
    ReadHotlist("<!-- Empty file -->\r\n");
    EXPECT_EQ(1, HOT_AddItem("x", "http://one/"));
    // A title of nothing but white space, or none at all, is replaced by the address, so that the
    // item has something to show.
    EXPECT_EQ(1, HOT_AddItem(" \t\r\n", "http://two/"));
    EXPECT_EQ(1, HOT_AddItem(0, "http://three/"));
    // An address already in the list is refused with 0, and the item keeps its first title, "x".
    EXPECT_EQ(0, HOT_AddItem("again", "http://one/"));
    EXPECT_EQ("http://one/|x\nhttp://two/|http://two/\nhttp://three/|http://three/\n",
              HotlistDump());
    // Index 1 is the second item. HOT_Save is not called here: the file read back below shows that
    // the deletion has saved itself.
    EXPECT_EQ(0, HOT_DeleteItem(1));
    EXPECT_EQ("http://one/|x\nhttp://three/|http://three/\n",
              ReadHotlist(TEST_ReadFile(hotlistPath)));
    // a folder goes with its whole tree
    ReadHotlist("<h3>F</h3><dl><h3>G</h3><dl><a href=\"http://g/\">G</a></dl></dl>"
                "<a href=\"http://k/\">K</a>");
    EXPECT_EQ(0, HOT_DeleteItem(0));
    EXPECT_EQ("http://k/|K\n", ReadHotlist(TEST_ReadFile(hotlistPath)));
}

// A page's title or address can never add markup or entries to the files.
TEST_F(Lists, PageTextsAreEscapedInBothFiles)
{
    // The title tries to close its anchor and add a link and a folder. Its literal "&amp;" must
    // come back as those five characters, which works only if the writer escapes the ampersand as
    // well.
    const char *title = "</a><br>\n<a href=\"http://evil.example/\">forged</a><h3>F</h3><dl>&amp;";
    const char *url = "http://x.example/a\"b<c>d&amp;e";
    ReadHotlist("");
    ASSERT_EQ(1, HOT_AddItem(title, url));
    std::string written = TEST_ReadFile(hotlistPath);
    // The address may appear in the file as text, but a plain quote right after it would mean the
    // forged href went out unescaped.
    EXPECT_EQ(std::string::npos, written.find("evil.example/\""));
    std::string expected = std::string(url) + "|" + title + "\n";
    // Each line end but the last becomes a blank. The last one closes the dump line and is never
    // removed, so find always succeeds and the loop stops when it reaches that position.
    for (size_t at; (at = expected.find('\n')) < expected.size() - 1;)
        expected[at] = ' ';   // a line end in a title reads back as a blank
    EXPECT_EQ(expected, ReadHotlist(written));

    ReadHistory("");
    GH_Add(url, title, 1000);
    // With -1 days no visit expires; the time 1000 lies in 1970 and any normal limit would drop
    // the visit.
    ASSERT_EQ(0, GH_WriteFile(historyPath.c_str(), -1));
    std::string history = ReadHistory(TEST_ReadFile(historyPath));
    std::string oneLine = std::string(title);
    for (char &ch : oneLine)
        if (ch == '\n')
            ch = ' ';
    EXPECT_EQ(std::string(url) + "|" + oneLine + "|1000\n", history);
}

TEST_F(Lists, ASaveThatFailsLeavesTheOldFile)
{
    ReadHotlist(std::string(kHead) + "<a href=\"http://old/\">Old</a><br>\r\n");
    std::string before = TEST_ReadFile(hotlistPath);
    // the temporary file cannot be made: a directory has its name
    ASSERT_TRUE(CreateDirectoryA((hotlistPath + ".tmp").c_str(), 0));
    gRecorder.Start();
    // The item is added and 1 returned even though the save fails; the failure shows only in the
    // report, which must come once and name the hotlist file.
    EXPECT_EQ(1, HOT_AddItem("New", "http://new/"));
    gRecorder.Stop();
    EXPECT_EQ(before, TEST_ReadFile(hotlistPath));
    auto reports = gRecorder.Of("report");
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ(IDS_CANNOT_SAVE, reports[0].a);
    EXPECT_EQ(hotlistPath, reports[0].url);
    // The history writer is given the hotlist's path on purpose: the directory in the way of the
    // temporary file blocks it too, and it must return -1 with the old file untouched.
    EXPECT_EQ(-1, GH_WriteFile(hotlistPath.c_str(), -1));
    EXPECT_EQ(before, TEST_ReadFile(hotlistPath));
    RemoveDirectoryA((hotlistPath + ".tmp").c_str());
    // the change stayed in memory: the next save writes it
    EXPECT_EQ(0, HOT_Save());
    EXPECT_NE(std::string::npos, TEST_ReadFile(hotlistPath).find("http://new/"));
}

// Changes made while the file is read are kept and saved once it is read;
// nothing is written over the file before.
TEST_F(Lists, ChangesDuringTheStartUpReadAreSavedAfterIt)
{
    std::string file = std::string(kHead) + "<a href=\"http://file/\">File</a><br>\r\n";
    TEST_WriteFile(hotlistPath, file);
    // The read is only queued here and does not run before TEST_RunUntilIdle, so the item below is
    // certain to be added in the middle of it.
    HOT_Load();
    EXPECT_EQ(1, HOT_AddItem("Early", "http://early/"));
    EXPECT_EQ(file, TEST_ReadFile(hotlistPath));
    EXPECT_EQ(1, TEST_RunUntilIdle());
    // The early item comes first because it was in the list before the file's entries were
    // appended. The read back after this shows it was saved without a further call.
    EXPECT_EQ("http://early/|Early\nhttp://file/|File\n", HotlistDump());
    EXPECT_EQ("http://early/|Early\nhttp://file/|File\n",
              ReadHotlist(TEST_ReadFile(hotlistPath)));

    // a visit recorded while the history is read keeps its newer time
    TEST_WriteFile(historyPath, "<a href=\"http://v/\" name=\"100\">Old</a><p>\r\n");
    GH_Load();
    // The file has the same address with the time 100. The visit at 200 is newer, so its time and
    // its title must both outlast the file's entry.
    GH_AddVisit("http://v/", "New", 200);
    EXPECT_EQ(0, GH_Save());   // nothing is written while the file is read
    EXPECT_EQ(1, TEST_RunUntilIdle());
    EXPECT_EQ("http://v/|New|200\n", HistoryDump());
}

TEST_F(Lists, HistoryVisitsAndTheirFile)
{
    ReadHistory("<!-- Empty file -->\r\n");
    // These visits cover what is changed on the way in: blanks before a title are cut, a blank
    // title becomes the address, and the password is taken out of an address while the user name
    // stays.
    EXPECT_EQ(0, GH_AddVisit("http://a/", "  \t A", 100));
    EXPECT_EQ(0, GH_AddVisit("http://b/", " \r\n", 300));
    EXPECT_EQ(0, GH_AddVisit("http://c/", "C", 200));
    EXPECT_EQ(0, GH_AddVisit("ftp://user:secret@h/", "F", 50));
    EXPECT_EQ(0, GH_AddVisit("http://a/", "A again", 400));   // moves to the end
    EXPECT_EQ("http://b/|http://b/|300\nhttp://c/|C|200\nftp://user@h/|F|50\nhttp://a/|A again|400\n",
              HistoryDump());
    GH_Sort();
    EXPECT_EQ("http://a/|A again|400\nhttp://b/|http://b/|300\nhttp://c/|C|200\nftp://user@h/|F|50\n",
              HistoryDump());
    // The times are a few hundred seconds into 1970, so the file can hold them only with expiry
    // turned off by -1.
    ASSERT_EQ(0, GH_WriteFile(historyPath.c_str(), -1));
    EXPECT_EQ("<title>Global History</title>\r\n\r\n<h1>Global History Page</h1>\r\n"
              "<a href=\"http://a/\" name=\"400\">A again</a><p>\r\n"
              "<a href=\"http://b/\" name=\"300\">http://b/</a><p>\r\n"
              "<a href=\"http://c/\" name=\"200\">C</a><p>\r\n"
              "<a href=\"ftp://user@h/\" name=\"50\">F</a><p>\r\n",
              TEST_ReadFile(historyPath));
    std::string before = HistoryDump();
    EXPECT_EQ(before, ReadHistory(TEST_ReadFile(historyPath)));
    GH_RemoveAt(0);
    EXPECT_EQ(3, HLIST_Count(&gGlobalHistory));
}

TEST_F(Lists, OldVisitsExpireWhenTheHistoryIsWritten)
{
    time_t now = time(0);
    // Age counts in whole days: 60 days and 23 hours is still 60 and stays under a limit of 60,
    // while 61 days and a minute is over it. A limit of 0 keeps nothing, not even a visit dated in
    // the future, and -1 keeps everything. The titles are expected newest first, though the visits
    // are added oldest first.
    struct {
        int days;
        const char *kept;
    } cases[] = {{60, "future new 60d23h "}, {0, ""}, {-1, "future new 60d23h 61d zero "},
                 {1, "future new "}};
    for (auto &c : cases) {
        ReadHistory("");
        GH_Add("http://zero/", "zero", 0);
        GH_Add("http://61d/", "61d", now - 61 * 86400 - 60);
        // This visit is an hour short of 61 days, so a slow run cannot push it over the limit.
        GH_Add("http://60d23h/", "60d23h", now - 60 * 86400 - 23 * 3600);
        GH_Add("http://new/", "new", now - 10);
        GH_Add("http://future/", "future", now + 86400 * 3);
        ASSERT_EQ(0, GH_WriteFile(historyPath.c_str(), c.days));
        ReadHistory(TEST_ReadFile(historyPath));
        std::string kept;
        for (int i = 0; i < HLIST_Count(&gGlobalHistory); i++) {
            const char *value = 0;
            HLIST_GetAt(&gGlobalHistory, i, 0, &value, 0);
            kept += std::string(value) + " ";
        }
        EXPECT_EQ(c.kept, kept) << c.days;
    }
    // an anchor without a time reads as 0 and is not written again at exit
    ReadHistory("<a href=\"http://noname/\">No name</a><a href=\"http://t/\" name=\"" +
                std::to_string((unsigned long)now) + "\">T</a>");
    // GH_Save takes no number of days but still applies a limit, so the visit with time 0 goes and
    // the one made now stays.
    EXPECT_EQ(0, GH_Save());
    EXPECT_EQ("http://t/|T|" + std::to_string((unsigned long)now) + "\n",
              ReadHistory(TEST_ReadFile(historyPath)));
}

TEST_F(Lists, DamagedAndHugeHistoryFilesLoadWhatTheyCan)
{
    // The largest 32-bit time is 4294967295, so 99999999999 does not fit and counts as 0 rather
    // than being cut to some other time. Digits are read up to the first other character: "42abc"
    // gives 42 and "x7" gives 0.
    struct {
        const char *name;
        std::string file;
        std::string history;
    } cases[] = {
        {"times beyond 32 bits and no digits read as 0",
         "<a href=\"http://a/\" name=\"99999999999\">A</a><a href=\"http://b/\" name=\"x7\">B</a>"
         "<a href=\"http://c/\" name=\"42abc\">C</a>",
         "http://a/|A|0\nhttp://b/|B|0\nhttp://c/|C|42\n"},
        {"text between anchors is dropped by the next one",
         "<a href=\"http://a/\">A</a> junk <a href=\"http://b/\">B</a>",
         "http://a/|A|0\nhttp://b/|B|0\n"},
        {"a file cut off inside an anchor",
         "<a href=\"http://a/\" name=\"5\">A</a><p><a href=\"http://b/\" name=\"6\">B", "http://a/|A|5\n"},
        {"anchors without an address are no visits", "<a name=\"5\">A</a>", ""},
    };
    for (auto &c : cases)
        EXPECT_EQ(c.history, ReadHistory(c.file)) << c.name;

    // a large file is read a block at a time without holding up the program
    std::string big;
    for (int i = 0; i < 20000; i++)
        big += "<a href=\"http://h.example/" + std::to_string(i) + "\" name=\"" +
               std::to_string(1000 + i) + "\">Page " + std::to_string(i) + "</a><p>\r\n";
    // This tail has no end tag, so it must add no visit and must not keep the read from finishing.
    big += std::string(300000, 'x');   // and a title that never ends
    TEST_WriteFile(historyPath, big);
    DWORD start = GetTickCount();
    GH_Load();
    int slices = 0, longest = 0;
    // The slices are run by hand here, not by TEST_RunUntilIdle, so that each can be timed. The
    // bound on their number turns a read that never ends into a failed check instead of a hang.
    while (ASYNC_AnyThreads() && slices < 1000000) {
        DWORD before = GetTickCount();
        ASYNC_RunSlice();
        // Subtracting the unsigned tick counts gives the right time even if the counter wraps to
        // zero in between.
        int took = (int)(GetTickCount() - before);
        if (took > longest)
            longest = took;
        slices++;
    }
    EXPECT_FALSE(GH_IsLoading());
    EXPECT_EQ(20000, HLIST_Count(&gGlobalHistory));
    // More than ten slices shows that the read was really divided, and the longest one tells how
    // long the program could have been held up at a time.
    EXPECT_GT(slices, 10);
    EXPECT_LT((int)(GetTickCount() - start), 20000);
    EXPECT_LT(longest, 1000);
}

// Visited links keep their colour across a restart: the history read from
// its file at start-up decides which links are visited.
TEST_F(Lists, VisitsReadFromTheFileMarkVisitedLinks)
{
    ReadHistory("");
    // An hour old is recent enough to pass the limit GH_Save applies; a small fixed time as in the
    // other tests would be dropped before it reached the file.
    GH_Add("http://seen.example/", "Seen", time(0) - 3600);
    ASSERT_EQ(0, GH_Save());
    // Reading the file again replaces the list in memory, so the answers below rest on what was
    // saved and not on the GH_Add above.
    ReadHistory(TEST_ReadFile(historyPath));

    Document d;
    // The document is put together by hand with just a text pool and two elements; everything else
    // stays zero.
    memset(&d, 0, sizeof d);
    ASSERT_EQ(0, TXT_Init(&d.text, 0));
    d.elementCapacity = 2;
    d.elements = (DocElement *)calloc(2, sizeof(DocElement));
    const char *links[] = {"http://seen.example/", "http://unseen.example/"};
    for (int i = 0; i < 2; i++) {
        d.elements[i].kind = ELEM_TEXT;
        // The offset is taken before the append, while the end of the used text is still where
        // this address will start.
        d.elements[i].hrefOffset = TXT_Used(&d.text);
        d.elements[i].hrefLength = (uint16_t)strlen(links[i]);
        d.text.ops->append(&d.text, links[i], 0, 0);
    }
    EXPECT_EQ(1, DOC_IsLinkVisited(&d, 0));
    EXPECT_EQ(0, DOC_IsLinkVisited(&d, 1));
    // The elements came from calloc in this test, so they are freed here, apart from the text
    // pool.
    free(d.elements);
    TXT_Free(&d.text);
}

}  // namespace
