/* The disk cache without the network: storing copies through the tee,
 * finding and counting them, eviction against the size limit, the index
 * written at shutdown and read back (also when it is malformed), clearing
 * on exit, read-only caches, path variables and mirrors. */
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include <string>
#include <vector>

#include "alloc_counter.h"
#include "core/app.h"
#include "core/prefs.h"
#include "net/dcache.h"
#include "net/protocol.h"
#include "net/request.h"
#include "core/window.h"
#include "net/stream.h"
#include "dcache_fixture.h"
#include "net_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// Gives what follows the last backslash, or the whole path if it has none: "C:\c\gtr1.TMP" becomes
// "gtr1.TMP".
std::string BaseName(const std::string &path)
{
    size_t slash = path.rfind('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

TEST_F(DiskCacheTest, StoresFindsAndServesCopies)
{
    Start();
    EXPECT_EQ(cache, gPrefs.DiskCache_Directory) << "the missing directory is made";
    // The announced length 12 is the body's real length: 3 for the opening tag, 5 for the word and
    // 4 for the closing tag.
    CacheEntry *entry = Cache("http://h/a.html", "<p>hello</p>", 12);
    ASSERT_TRUE(entry != 0);
    EXPECT_STREQ("<p>hello</p>", TEST_Recorded()) << "the document passes on unchanged";
    EXPECT_EQ(12u, entry->size);
    EXPECT_EQ(1, entry->main);
    EXPECT_EQ(1, entry->usedSinceStartup);
    EXPECT_TRUE(DCACHE_IsTempName(BaseName(entry->file).c_str())) << entry->file;
    EXPECT_EQ(cache, std::string(entry->file).substr(0, cache.size()));
    EXPECT_EQ("<p>hello</p>", TEST_ReadFile(entry->file));
    EXPECT_EQ(12u, DCACHE_GetTotalBytes());

    Atom type = 0;
    unsigned long size = 0;
    char *file = 0;
    // Set to zero so that the two checks below count from a known value: still 0 after the lookup,
    // 1 after the mapping.
    entry->hits = 0;
    EXPECT_EQ(entry, DCACHE_Lookup("http://h/a.html", &type, &size, &file));
    EXPECT_EQ(ATOM_For("text/html"), type);
    EXPECT_EQ(12u, size);
    EXPECT_STREQ(entry->file, file);
    // The path given out through the last argument is a separate block that the caller frees;
    // entry->file stays with the entry.
    free(file);
    EXPECT_EQ(0u, entry->hits) << "a lookup counts no use";
    EXPECT_TRUE(DCACHE_Lookup("http://h/A.html", 0, 0, 0) == 0) << "case counts";

    char *mapped = DCACHE_MapURL("http://h/a.html", 0, 0, 0);
    std::string expected = "file:///" + std::string(entry->file);
    expected[9] = '|';
    for (char &c : expected)
        if (c == '\\')
            c = '/';
    EXPECT_EQ(expected, mapped);
    free(mapped);
    EXPECT_EQ(1u, entry->hits) << "mapping counts a use";
    mapped = DCACHE_MapURL("http://h/none.html", &type, &size, 0);
    // A miss gives back the address itself in a new block, so the result is freed either way, and
    // the type is set to 0 to tell the two cases apart.
    EXPECT_STREQ("http://h/none.html", mapped);
    EXPECT_EQ(0, type);
    free(mapped);

    /* a newer copy replaces the older one and its file */
    std::string older = entry->file;
    // Length 0 stands for a response that announced none. The total afterwards is 6 and not 18,
    // since the 12 bytes of the replaced copy are taken off.
    CacheEntry *newer = Cache("http://h/a.html", "second", 0);
    ASSERT_TRUE(newer != 0);
    EXPECT_FALSE(TEST_FileExists(older));
    EXPECT_EQ(6u, DCACHE_GetTotalBytes());

    EXPECT_EQ(1, DCACHE_RemoveURL("http://h/a.html"));
    // The second removal finds no entry and returns 0.
    EXPECT_EQ(0, DCACHE_RemoveURL("http://h/a.html"));
    EXPECT_EQ(0u, DCACHE_GetTotalBytes());
    EXPECT_TRUE(TEST_ListFiles(cache).empty());
}

TEST_F(DiskCacheTest, CopiesThatAreNotKept)
{
    Start();
    /* an aborted transfer leaves no copy, the document is aborted as asked */
    CacheEntry *entry = DCACHE_NewEntry("http://h/cut", ATOM_For("text/html"), 100);
    ASSERT_TRUE(entry != 0);
    // Copied as a string so that the check after the abort does not have to read through the
    // entry.
    std::string file = entry->file;
    TEST_ResetStreamRecord();
    Stream *tee = DCACHE_WriterCreate(TEST_RecordingConverter(0, 0, 0, 0, 0, 0), entry, "http://h/cut");
    ASSERT_TRUE(tee != 0);
    char part[] = "partial";
    tee->cls->write(tee, part, 7);
    // Only 7 of the 100 announced bytes have arrived. Abort takes the place of free here: it ends
    // the tee and its target together, hands the code on to the target and deletes the partial
    // file.
    tee->cls->abort(tee, STREAM_CANCELLED);
    EXPECT_EQ(STREAM_CANCELLED, gStreamRecord.abortCode);
    EXPECT_FALSE(TEST_FileExists(file));
    EXPECT_TRUE(DCACHE_Lookup("http://h/cut", 0, 0, 0) == 0);

    /* an empty copy gives no entry */
    EXPECT_TRUE(Cache("http://h/empty", "") == 0);
    EXPECT_EQ(0u, DCACHE_GetTotalBytes());

    /* addresses that would break an index line are not cached */
    for (const char *address : {"http://h/a\tb", "http://h/a\nb", "http://h/a\rb", ""})
        EXPECT_TRUE(DCACHE_NewEntry(address, ATOM_For("text/html"), 0) == 0) << address;
    EXPECT_TRUE(DCACHE_NewEntry("http://h/x", 0, 0) == 0) << "no type";

    /* put character and put string reach both the file and the target */
    entry = DCACHE_NewEntry("http://h/parts", ATOM_For("text/plain"), 0);
    ASSERT_TRUE(entry != 0);
    TEST_ResetStreamRecord();
    tee = DCACHE_WriterCreate(TEST_RecordingConverter(0, 0, 0, 0, 0, 0), entry, "http://h/parts");
    // The three ways of writing are mixed on purpose: the pieces "a", "bc" and "de" must arrive in
    // call order in both places, without one overtaking another in a buffer.
    tee->cls->putChar(tee, 'a');
    tee->cls->putString(tee, "bc");
    char rest[] = "de";
    tee->cls->write(tee, rest, 2);
    tee->cls->free(tee);
    EXPECT_STREQ("abcde", TEST_Recorded());
    entry = DCACHE_Lookup("http://h/parts", 0, 0, 0);
    ASSERT_TRUE(entry != 0);
    EXPECT_EQ("abcde", TEST_ReadFile(entry->file));

    /* the cache off: nothing is made */
    Reopen();
    // The setting takes effect at the next start, hence the second Reopen. DCACHE_Init still has
    // to return 1 with the cache off, since Start asserts it.
    gPrefs.Enable_Disk_Cache = 0;
    Reopen();
    EXPECT_TRUE(DCACHE_NewEntry("http://h/off", ATOM_For("text/html"), 0) == 0);
    EXPECT_TRUE(DCACHE_Lookup("http://h/parts", 0, 0, 0) == 0);
}

/* The tee runs the target's initial function in its place. */
TEST_F(DiskCacheTest, TeeStartsItsTarget)
{
    Start();
    CacheEntry *entry = DCACHE_NewEntry("http://h/i", ATOM_For("text/html"), 0);
    TEST_ResetStreamRecord();
    // Set after the reset, which clears the record, and before the converter is called, so that
    // the target is made with an initial function for the tee to take over.
    gStreamRecord.withInit = 1;
    gStreamRecord.initResult = 1;
    Stream *tee = DCACHE_WriterCreate(TEST_RecordingConverter(0, 0, 0, 0, 0, 0), entry, "http://h/i");
    ASSERT_TRUE(tee != 0);
    ASSERT_TRUE(tee->cls->initialState != 0);
    // A value the initial function does not return, so that the 1 found later must have been
    // written through the block.
    int result = -99;
    Request *request = 0;
    void *block = STREAM_NewInitBlock(tee, request, &result);
    EXPECT_GT(TEST_RunThread(tee->cls->initialState, block, TEST_JobWindow(), 50), 0);
    EXPECT_EQ(1, gStreamRecord.initCalls);
    EXPECT_EQ(1, result);
    // The tee is ended by abort as nothing was written, and no copy is left behind.
    tee->cls->abort(tee, 0);
}

/* Fewest hits go first, then the oldest access, then table order; copies
 * of read-only caches are never evicted. */
TEST_F(DiskCacheTest, EvictsTheLeastUsedCopies)
{
    // The five copies go in under the fixture's limit of 2048 KB, so storing them evicts nothing;
    // the limit is lowered only once all are in place.
    Start();
    struct Copy {
        const char *address;
        unsigned long hits, access;
    } copies[] = {{"a", 2, 5}, {"b", 1, 9}, {"c", 1, 3}, {"d", 1, 3}, {"e", 0, 100}};
    for (const Copy &c : copies) {
        CacheEntry *entry = Cache(c.address, std::string(400, 'x'));
        ASSERT_TRUE(entry != 0);
        // Caching sets these fields itself, so the values that decide the eviction order are
        // written over them afterwards.
        entry->hits = c.hits;
        entry->lastAccess = c.access;
    }
    EXPECT_EQ(2000u, DCACHE_GetTotalBytes());
    gPrefs.Size_Kilobytes = 2;
    // "e" goes first for its 0 hits, although its access is the newest. Of the three with 1 hit,
    // "c" and "d" share access 3 and "c" stands earlier in the table; "b" with access 9 follows.
    // "a" with 2 hits is left.
    const Strings left[] = {{"a", "b", "c", "d"}, {"a", "b", "d"}, {"a", "b"}, {"a"}};
    // The first round asks for 2048 - 4 * 400 = 448 bytes. With five copies 2000 + 448 is over the
    // limit of 2048; after one eviction 1600 + 448 is exactly 2048, which fits. Each later round
    // asks for 400 more and so costs one more copy.
    for (const Strings &expected : left) {
        /* room for exactly one copy fewer than before */
        ASSERT_EQ(1, DCACHE_MakeRoom(2048 - 400 * (unsigned long)expected.size()));
        EXPECT_EQ(expected, Addresses());
    }
    EXPECT_EQ(400u, DCACHE_GetTotalBytes());
    // 3000 bytes exceed the whole limit of 2048, so the call evicts the last copy as well and
    // still returns 0.
    EXPECT_EQ(0, DCACHE_MakeRoom(3000)) << "nothing left to evict";
    EXPECT_TRUE(Addresses().empty());
    EXPECT_TRUE(TEST_ListFiles(cache).empty());
}

/* With a limit of 1 KB: a response announcing more first evicts every
 * copy and is then not cached; one without a length is cached whatever its
 * size and evicted by the next new entry. */
TEST_F(DiskCacheTest, SizeLimitOfOneKilobyte)
{
    gPrefs.Size_Kilobytes = 1;
    Start();
    ASSERT_TRUE(Cache("small", "12345") != 0);
    // 1025 is one byte over the limit of 1024. Room is made before the entry is refused, so the 5
    // bytes of "small" are lost although nothing takes their place.
    EXPECT_TRUE(DCACHE_NewEntry("large", ATOM_For("text/html"), 1025) == 0);
    EXPECT_TRUE(Addresses().empty());
    EXPECT_EQ(0u, DCACHE_GetTotalBytes());

    // With no announced length there is nothing to hold against the limit, so all 3000 bytes are
    // stored. The next new entry then finds the total over 1024 and evicts them, which leaves the
    // single byte of "next".
    ASSERT_TRUE(Cache("unannounced", std::string(3000, 'y')) != 0);
    EXPECT_EQ(3000u, DCACHE_GetTotalBytes());
    ASSERT_TRUE(Cache("next", "z") != 0);
    EXPECT_EQ(Strings{"next"}, Addresses());
    EXPECT_EQ(1u, DCACHE_GetTotalBytes());
}

TEST_F(DiskCacheTest, IndexWrittenAtShutdownAndReadBack)
{
    Start();
    CacheEntry *a = Cache("http://h/a.html", "AAAA", 4);
    CacheEntry *b = Cache("http://h/b.gif", "BB", 0, "image/gif");
    ASSERT_TRUE(a && b);
    // The fields are given fixed values so that the index can be compared as exact text; they
    // differ from each other so that two swapped columns would show.
    a->lastModified = 784111777;
    a->expires = 900000000;
    a->lastAccess = 800000000;
    a->hits = 3;
    a->reserved = 77;
    // The paths are copied now because the entries cannot be used once the cache is shut down.
    std::string fileA = a->file, fileB = b->file;
    b->lastAccess = 800000001;
    b->hits = 1;
    // The name has the form of the cache's own files but no entry refers to it, which is what
    // makes it a stray.
    TEST_WriteFile(cache + "gtrstray.TMP", "left over");   /* a stray copy */
    TEST_WriteFile(cache + "notes.txt", "not the cache's");
    DCACHE_Shutdown();

    // Each line holds the kind, address, size, modification date, expiry, last access, type, file,
    // hits and reserved value, separated by TABs and ended by CR LF. The second copy shows that
    // unset dates are written as 0.
    std::string index = TEST_ReadFile(cache + "MAIN.NDX");
    EXPECT_EQ("F\thttp://h/a.html\t4\t784111777\t900000000\t800000000\ttext/html\t" + fileA +
                  "\t3\t77\r\nF\thttp://h/b.gif\t2\t0\t0\t800000001\timage/gif\t" + fileB +
                  "\t1\t0\r\n",
              index);
    EXPECT_FALSE(TEST_FileExists(cache + "gtrstray.TMP")) << "strays are deleted";
    EXPECT_TRUE(TEST_FileExists(cache + "notes.txt")) << "other files are not";
    EXPECT_TRUE(DCACHE_Lookup("http://h/a.html", 0, 0, 0) == 0) << "nothing is found after shutdown";

    Start();
    EXPECT_EQ((Strings{"http://h/a.html", "http://h/b.gif"}), Addresses());
    a = DCACHE_Lookup("http://h/a.html", 0, 0, 0);
    ASSERT_TRUE(a != 0);
    EXPECT_EQ(784111777u, a->lastModified);
    EXPECT_EQ(900000000u, a->expires);
    EXPECT_EQ(800000000u, a->lastAccess);
    EXPECT_EQ(3u, a->hits);
    EXPECT_EQ(77u, a->reserved);
    EXPECT_EQ(1, a->main);
    // The index has no column for this flag, so it starts at 0 for each entry read back. Verify
    // policy 1 relies on that to ask the server once per run.
    EXPECT_EQ(0, a->usedSinceStartup) << "not yet used in this run";
    EXPECT_EQ(fileA, a->file);
    EXPECT_EQ(6u, DCACHE_GetTotalBytes());
}

TEST_F(DiskCacheTest, ClearOnExitAndFlush)
{
    Start();
    CacheEntry *a = Cache("http://h/a", "AAAA");
    ASSERT_TRUE(a != 0);
    std::string fileA = a->file;
    TEST_WriteFile(cache + "gtrstray.TMP", "stray");
    TEST_WriteFile(cache + "keep.txt", "mine");
    // Makes sure an index is on disk before the clearing shutdown; otherwise its absence
    // afterwards would prove nothing.
    Reopen();
    ASSERT_TRUE(TEST_FileExists(cache + "MAIN.NDX"));

    gPrefs.Clear_On_Exit = 1;
    DCACHE_Shutdown();
    EXPECT_FALSE(TEST_FileExists(fileA));
    EXPECT_FALSE(TEST_FileExists(cache + "MAIN.NDX"));
    // The file that does not have the form of a cache name survives the clearing.
    EXPECT_EQ(Strings{"keep.txt"}, TEST_ListFiles(cache));

    /* the flush button: everything goes, the cache runs on, the setting
     * stays as it was */
    gPrefs.Clear_On_Exit = 0;
    Start();
    ASSERT_TRUE(Cache("http://h/b", "BB") != 0);
    // Restart clears as an exit with Clear_On_Exit would, but leaves the cache started, so the
    // next copy can be stored without a call to Start.
    DCACHE_Restart();
    EXPECT_EQ(0, gPrefs.Clear_On_Exit);
    EXPECT_TRUE(Addresses().empty());
    EXPECT_EQ(0u, DCACHE_GetTotalBytes());
    EXPECT_EQ(Strings{"keep.txt"}, TEST_ListFiles(cache));
    EXPECT_TRUE(Cache("http://h/c", "C") != 0) << "started again";
}

/* A malformed or hostile MAIN.NDX loads what is valid, and never makes the
 * cache serve or delete a file it did not make. */
TEST_F(DiskCacheTest, MalformedIndexLoadsWhatIsValid)
{
    // Made by hand, since the index and its files must be in place before Start reads them.
    CreateDirectoryA(cache.c_str(), 0);
    std::string outside = root + "victim.txt";
    TEST_WriteFile(outside, "12345");
    // The lengths matter: an index line is accepted only if its size equals that of the file it
    // names. These five files hold 5, 3, 7, 2 and 1 bytes.
    TEST_WriteFile(cache + "gtr0001.TMP", "12345");
    TEST_WriteFile(cache + "gtr0002.TMP", "123");
    TEST_WriteFile(cache + "gtr0003.TMP", "1234567");
    TEST_WriteFile(cache + "gtr0004.TMP", "12");
    TEST_WriteFile(cache + "plain.txt", "12345");
    // Named only by the tail of the long line. The start of that line has 14 characters and the
    // run of x fills it to 4095, so a reader that took the rest as a new line would find a valid
    // entry of 1 byte.
    TEST_WriteFile(cache + "gtr0005.TMP", "1");
    /* a line over the limit, whose tail from the limit on reads as a line */
    std::string longLine = "F\thttp://long/" + std::string(4095 - 14, 'x') +
                           "F\thttp://tail\t1\t0\t0\t0\ttext/html\tgtr0005.TMP\n";
    // Three lines are valid. A bare file name is taken relative to the cache directory, and
    // missing hits and reserved values read as 0. The wrong size claims 6 bytes for a file of 7.
    // The second line for the first address is dropped although its file fits, and that file is
    // then free for the line with runs of TABs.
    std::string index =
        "F\thttp://ok/full\t5\t10\t0\t20\ttext/html\t" + cache + "gtr0001.TMP\t4\t9\n"
        "F\thttp://ok/short\t3\t0\t0\t0\ttext/plain\tgtr0002.TMP\n"        /* no hits, reserved */
        "F\thttp://bad/size\t6\t0\t0\t0\ttext/html\tgtr0003.TMP\t1\t0\n"   /* length differs */
        "F\thttp://bad/outside\t5\t0\t0\t0\ttext/html\t" + outside + "\t1\t0\n"
        "F\thttp://bad/climb\t5\t0\t0\t0\ttext/html\t" + cache + "..\\victim.txt\t1\t0\n"
        "F\thttp://bad/name\t5\t0\t0\t0\ttext/html\tplain.txt\t1\t0\n"
        "F\thttp://bad/missing\t5\t0\t0\t0\ttext/html\tgtr9999.TMP\n"
        "F\thttp://bad/few\t2\t0\t0\t0\ttext/html\n"
        "F\thttp://ok/full\t2\t0\t0\t0\ttext/html\tgtr0004.TMP\n"          /* first one wins */
        "\t\t\n"
        "X\tsomething\telse\n"
        "f\thttp://bad/kind\t2\t0\t0\t0\ttext/html\tgtr0004.TMP\n" +
        longLine +
        "F\t\thttp://ok/tabs\t\t2\t0\t\t0\t0\ttext/html\tgtr0004.TMP\n"    /* runs of TABs */
        "\x01\xff\x7f garbage\n"
        "F\thttp://bad/cut\t5\t0\t0\t0\ttext/html\tgtr00";                 /* truncated */
    TEST_WriteFile(cache + "MAIN.NDX", index);
    Start();
    EXPECT_EQ((Strings{"http://ok/full", "http://ok/short", "http://ok/tabs"}), Addresses());
    CacheEntry *full = DCACHE_Lookup("http://ok/full", 0, 0, 0);
    ASSERT_TRUE(full != 0);
    EXPECT_EQ(4u, full->hits);
    EXPECT_EQ(9u, full->reserved);
    EXPECT_EQ(20u, full->lastAccess);
    CacheEntry *brief = DCACHE_Lookup("http://ok/short", 0, 0, 0);
    ASSERT_TRUE(brief != 0);
    EXPECT_EQ(0u, brief->hits);
    EXPECT_EQ(0u, brief->reserved);
    EXPECT_EQ(cache + "gtr0002.TMP", brief->file);
    // The accepted copies have 5, 3 and 2 bytes.
    EXPECT_EQ(10u, DCACHE_GetTotalBytes()) << "only accepted copies count";

    /* clearing deletes the cache's files only */
    gPrefs.Clear_On_Exit = 1;
    DCACHE_Shutdown();
    // Two refused lines pointed at this file, one by its full path and one by climbing out of the
    // cache directory; clearing must not reach it by either.
    EXPECT_EQ("12345", TEST_ReadFile(outside));
    // The files of refused lines go too, since clearing picks them by the form of their names and
    // not by the table.
    EXPECT_EQ(Strings{"plain.txt"}, TEST_ListFiles(cache));
}

TEST_F(DiskCacheTest, DirectoryThatCannotBeMadeLeavesTheMainCacheOff)
{
    // A plain file standing where a parent directory is needed makes creating the directory below
    // it fail.
    TEST_WriteFile(root + "file", "a file, not a directory");
    strcpy(gPrefs.DiskCache_Directory, (root + "file\\sub").c_str());
    Start();
    // The failed directory is emptied in the settings, while the start itself still succeeds. From
    // then on no new entry can be made.
    EXPECT_STREQ("", gPrefs.DiskCache_Directory);
    EXPECT_TRUE(DCACHE_NewEntry("http://h/a", ATOM_For("text/html"), 0) == 0);

    /* nested levels are made one at a time, with the trailing backslash */
    DCACHE_Shutdown();
    strcpy(gPrefs.DiskCache_Directory, (root + "one\\two\\three").c_str());
    Start();
    EXPECT_EQ(root + "one\\two\\three\\", gPrefs.DiskCache_Directory);
    EXPECT_TRUE(Cache("http://h/a", "x") != 0);
}

TEST_F(DiskCacheTest, PathsAndVariables)
{
    Start();
    // The bar replaces the drive's colon only, so the later one in "t=1:2" stays. A network path
    // keeps its two leading slashes after the three of the scheme, which makes five.
    struct {
        const char *path, *url;
    } urls[] = {
        {"C:\\a\\b.html", "file:///C|/a/b.html"},
        {"d:\\m\\a?t=1:2", "file:///d|/m/a?t=1:2"},  /* only the drive's colon */
        {"\\\\server\\share\\x", "file://///server/share/x"},
    };
    for (const auto &c : urls) {
        char *url = DCACHE_PathToFileURL(c.path);
        EXPECT_STREQ(c.url, url) << c.path;
        free(url);
    }
    ASSERT_EQ(1, DCACHE_AddVariable("DISK", "E:\\base", 0));
    // Slashes become backslashes only when a variable was expanded; text without a known variable
    // at its start comes back as it was, slashes included.
    struct {
        const char *text, *expanded;
    } paths[] = {
        {"$(DISK)/sub/x.ndx", "E:\\base\\sub\\x.ndx"},
        {"$(disk)/sub", "$(disk)/sub"},           /* exact characters only */
        {"a/$(DISK)", "a/$(DISK)"},               /* only at the start */
        {"plain/path", "plain/path"},
    };
    for (const auto &c : paths) {
        char *expanded = DCACHE_ExpandPath(c.text);
        EXPECT_STREQ(c.expanded, expanded) << c.text;
        free(expanded);
    }
    char *exe = DCACHE_ExpandPath("$(EXEDIR)/x");
    EXPECT_EQ(std::string(gProgramPath) + "\\x", exe);
    free(exe);
    // The test wants the prefix, the full extension and nothing after it, all without regard to
    // case.
    for (const char *name : {"gtr1.TMP", "gtrAB12.tmp", "GTR5.Tmp"})
        EXPECT_TRUE(DCACHE_IsTempName(name)) << name;
    for (const char *name : {"gtr.TM", "xgtr1.TMP", "gtr1.TMPX", "", "tmp1.TMP"})
        EXPECT_FALSE(DCACHE_IsTempName(name)) << name;
}

/* Read-only caches of [DiskCaches], with their section's variables: served,
 * never counted, evicted, removed, replaced or written to MAIN.NDX; and
 * mirrors. */
TEST_F(DiskCacheTest, ReadOnlyCachesAndMirrors)
{
    std::string ro = root + "cd\\";
    CreateDirectoryA(ro.c_str(), 0);
    CreateDirectoryA((ro + "sub").c_str(), 0);
    CreateDirectoryA((ro + "site").c_str(), 0);
    TEST_WriteFile(ro + "page.htm", "read-only page");
    TEST_WriteFile(ro + "sub\\deep.htm", "deep page");
    TEST_WriteFile(ro + "site\\a b.html", "mirrored");
    // The second line gives a size of 999 for a file of 9 bytes, to show that sizes in a read-only
    // index are not checked. The third repeats an address that the main cache will hold. The last
    // one is a mirror: an address prefix and the directory that stands for it.
    TEST_WriteFile(ro + "ro.ndx",
                   "F\thttp://ro/page\t14\t0\t0\t0\ttext/html\tpage.htm\n"
                   "F\thttp://ro/deep\t999\t0\t0\t0\ttext/html\t$(ROOT)\\sub/deep.htm\t2\t0\n"
                   "F\thttp://main/wins\t9\t0\t0\t0\ttext/plain\tpage.htm\n"
                   "R\thttp://mirror/site/\t$(ROOT)/site/\n");
    // This first run has no read-only caches, so the main cache can store the shared address; the
    // Reopen below then finds it in MAIN.NDX.
    Start();
    ASSERT_TRUE(Cache("http://main/wins", "main copy") != 0);
    // The key "cd" names both the index to load and the section with its variables. ROOT has to be
    // known before the index path itself is expanded.
    UseIni("[DiskCaches]\ncd=$(ROOT)/ro.ndx\n[cd]\nROOT=" + root + "cd\n");
    Reopen();

    CacheEntry *page = DCACHE_Lookup("http://ro/page", 0, 0, 0);
    ASSERT_TRUE(page != 0);
    EXPECT_EQ(0, page->main);
    EXPECT_EQ(ro + "page.htm", page->file);
    CacheEntry *deep = DCACHE_Lookup("http://ro/deep", 0, 0, 0);
    ASSERT_TRUE(deep != 0);
    EXPECT_EQ(ro + "sub\\deep.htm", deep->file) << "taken unchecked, expanded";
    EXPECT_EQ(1, DCACHE_Lookup("http://main/wins", 0, 0, 0)->main) << "the main cache loads first";
    // The 9 bytes are those of "main copy"; the 14 and 999 given in the read-only index are left
    // out.
    EXPECT_EQ(9u, DCACHE_GetTotalBytes()) << "read-only copies do not count";

    EXPECT_TRUE(DCACHE_NewEntry("http://ro/page", ATOM_For("text/html"), 0) == 0);
    DCACHE_RemoveURL("http://ro/page");
    // With a limit of 0 each counted copy has to go, so whatever is still found afterwards was
    // exempt from eviction.
    gPrefs.Size_Kilobytes = 0;
    DCACHE_MakeRoom(0);
    EXPECT_TRUE(DCACHE_Lookup("http://ro/page", 0, 0, 0) != 0);
    EXPECT_TRUE(TEST_FileExists(ro + "page.htm"));
    EXPECT_TRUE(DCACHE_Lookup("http://main/wins", 0, 0, 0) == 0) << "the main copy is evicted";

    char *path = 0;
    // Preset to a value other than 0, so that the 0 checked below must have been set by the
    // lookup.
    Atom type = 1;
    char *url = DCACHE_LookupMirror("http://mirror/site/a%20b.html", &type, 0, &path);
    ASSERT_TRUE(url != 0);
    // The part after the prefix is appended as it stands: "%20" is not decoded in the path,
    // although the file on disk has a space there. Decoding is left to whoever opens it.
    EXPECT_EQ(ro + "site\\a%20b.html", path);
    std::string expected = "file:///" + ro + "site/a%20b.html";
    expected[9] = '|';
    for (char &c : expected)
        if (c == '\\')
            c = '/';
    EXPECT_EQ(expected, url);
    EXPECT_EQ(0, type);
    free(url);
    free(path);
    // The lookup refuses any part of the address that could name a parent directory, also when its
    // dots or the backslash are percent-encoded. More than two dots, or dots followed by a space,
    // are refused as well, since Windows drops trailing dots and spaces from names.
    for (const char *climb : {"http://mirror/site/../cd/page.htm", "http://mirror/site/%2e%2e/x",
                              "http://mirror/site/a/%2E./%2e%2E/x", "http://mirror/site/..\\x",
                              "http://mirror/site/.../x", "http://mirror/site/.. /x",
                              "http://mirror/site/..%5cx"})
        EXPECT_TRUE(DCACHE_LookupMirror(climb, 0, 0, 0) == 0) << climb;
    EXPECT_TRUE(DCACHE_LookupMirror("http://other/site/x", 0, 0, 0) == 0);
    // No such file exists below the mirror's directory: the lookup translates the address without
    // testing for the file.
    url = DCACHE_LookupMirror("http://mirror/site/.hidden/x..y", 0, 0, 0);
    EXPECT_TRUE(url != 0) << "dots inside names are names";
    free(url);
    // The start has put the cache's functions into the hooks through which other code reaches it;
    // the fixture clears them again.
    EXPECT_EQ(DCACHE_Lookup, gDiskCacheLookups.lookup);
    EXPECT_EQ(DCACHE_LookupMirror, gDiskCacheLookups.lookupMirror);

    DCACHE_Shutdown();
    std::string index = TEST_ReadFile(cache + "MAIN.NDX");
    // Only entries of the main cache are written, so neither read-only copies nor mirror lines can
    // pass into MAIN.NDX and be taken for its own in the next run.
    EXPECT_EQ(std::string::npos, index.find("http://ro/")) << index;
    EXPECT_EQ(std::string::npos, index.find("R\t")) << index;
}

/* With the main cache's directory empty, read-only caches still serve and
 * nothing is written. */
TEST_F(DiskCacheTest, NoMainDirectoryStillServesReadOnlyCaches)
{
    std::string ro = root + "ro\\";
    CreateDirectoryA(ro.c_str(), 0);
    TEST_WriteFile(ro + "x.htm", "x");
    TEST_WriteFile(ro + "ro.ndx", "F\thttp://ro/x\t1\t0\t0\t0\ttext/html\tx.htm\n");
    UseIni("[DiskCaches]\nro=" + ro + "ro.ndx\n");
    // An empty directory name switches off the main cache alone; the start still reads the caches
    // listed in the INI file.
    gPrefs.DiskCache_Directory[0] = 0;
    Start();
    EXPECT_TRUE(DCACHE_Lookup("http://ro/x", 0, 0, 0) != 0);
    EXPECT_TRUE(DCACHE_NewEntry("http://h/a", ATOM_For("text/html"), 0) == 0);
    DCACHE_Shutdown();
    // The listing is the same as before the run: no index and no copy was added to the read-only
    // directory.
    EXPECT_EQ(Strings({"ro.ndx", "x.htm"}), TEST_ListFiles(ro));
}

/* Starting, caching, writing the index and shutting down free every block. */
TEST_F(DiskCacheTest, FreesWhatItHolds)
{
    // A first round runs uncounted, so that blocks made once and kept for the whole process do not
    // look like leaks. It also leaves an index on disk, so the counted start has an entry to read.
    Start();
    ASSERT_TRUE(Cache("http://h/a", "a") != 0);
    DCACHE_Shutdown();
    ALLOC_Start();
    Start();
    ASSERT_TRUE(Cache("http://h/b", "bb") != 0);
    char *mapped = DCACHE_MapURL("http://h/b", 0, 0, 0);
    free(mapped);
    // This entry came from the index of the first round, so the removal frees an entry that was
    // read back and not one made in this run.
    DCACHE_RemoveURL("http://h/a");
    DCACHE_Shutdown();
    ALLOC_Stop();
    EXPECT_EQ(0, ALLOC_Live());
    EXPECT_EQ(0, ALLOC_DoubleFrees());
}

/* The cache's loader without the network: a read-only copy, mirror files
 * typed by their suffix, and an address the cache cannot serve. */
struct CacheServing : DiskCacheTest, ServerLoads {
    using ServerLoads::Run;
    void SetUp() override
    {
        DiskCacheTest::SetUp();
        // A job window collects the error code in jobError instead of showing a message, which the
        // miss at the end of the test relies on.
        window.type = WINDOW_JOB;
    }
    void TearDown() override
    {
        Drop();
        DiskCacheTest::TearDown();
    }
};

TEST_F(CacheServing, ReadOnlyCopiesMirrorsAndMisses)
{
    std::string ro = root + "ro\\";
    CreateDirectoryA(ro.c_str(), 0);
    CreateDirectoryA((ro + "sub").c_str(), 0);
    TEST_WriteFile(ro + "page.bin", "text\r\nof a read-only copy");
    TEST_WriteFile(ro + "sub\\doc.txt", "mirrored\r\n");
    TEST_WriteFile(ro + "pic.gif", "GIF89a");
    // The type in the index decides for a listed copy, so "page.bin" is served as plain text.
    // Mirror files have no such column and are typed by their suffix.
    TEST_WriteFile(ro + "ro.ndx", "F\thttp://ro/page\t25\t0\t0\t0\ttext/plain\tpage.bin\n"
                                  "R\thttp://mirror/\t" + ro + "\n");
    UseIni("[DiskCaches]\nro=" + ro + "ro.ndx\n");
    Start();
    // The length is that of the file, before the text stage turns CR LF into CR: the mirrored
    // document has 10 bytes but 9 are delivered. The image passes through unchanged.
    struct Case {
        const char *address, *type, *delivered;
        long length;
    } cases[] = {
        {"http://ro/page", "text/plain", "text\rof a read-only copy", 25},
        {"http://mirror/sub/doc.txt", "text/plain", "mirrored\r", 10},
        {"http://mirror/pic.gif", "image/gif", "GIF89a", 6},
    };
    for (const Case &c : cases) {
        Make(c.address);
        // With no flag set the text stage is part of the load; a request to save would deliver the
        // CR LF pairs as they are.
        request->flags = 0;
        ASSERT_TRUE(Run(DCACHE_Load_Async)) << c.address;
        EXPECT_EQ(LOAD_DONE, result) << c.address;
        EXPECT_STREQ(c.delivered, TEST_Recorded()) << c.address;
        EXPECT_EQ(ATOM_For(c.type), gStreamRecord.inputType) << c.address;
        EXPECT_EQ(c.length, request->contentLength) << c.address;
        EXPECT_TRUE(request->flags & REQ_FLAG_FROM_CACHE);
    }
    Make("http://elsewhere/x.html");
    ASSERT_TRUE(Run(DCACHE_Load_Async));
    EXPECT_EQ(LOAD_NOT_FOUND, result);
    EXPECT_NE(0, window.jobError) << "the miss is reported";
    // The miss is found before a stream is made, so the caller has no half-started document to
    // abort.
    EXPECT_EQ(0, gStreamRecord.made);
}

}  // namespace
