/* The "file" protocol on its own: addresses to paths and back, what a file
 * load hands its stream, the ends of a load (done, moved, refused,
 * cancelled), and the program launcher. */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <string>

#include "core/async.h"
#include "core/error.h"
#include "core/prefs.h"
#include "core/program.h"
#include "core/window.h"
#include "load_fixture.h"
#include "net/converter.h"
#include "net/file.h"
#include "net/loadurl.h"
#include "net/protocol.h"
#include "net/request.h"
#include "net/stream.h"
#include "net/telnet.h"
#include "net/winrecord.h"
#include "net_fixture.h"

namespace {

// The conversion works in place: the path goes in through the buffer and the address part comes
// back in it. The drive colon becomes a bar, backslashes become slashes and a space becomes %20.
TEST(FileTest, LocalPathBecomesAnAddressPath)
{
    struct { const char *path, *url; } cases[] = {
        {"C:\\dir\\p.htm", "C|/dir/p.htm"},
        {"C:\\my pages\\a b.htm", "C|/my%20pages/a%20b.htm"},
        {"relative\\x.txt", "relative/x.txt"},
        {"", ""},
    };
    for (auto &c : cases) {
        // Each escaped space adds two characters, so the buffer has to be larger than the path
        // itself.
        char buffer[128];
        strcpy(buffer, c.path);
        EXPECT_EQ(0, FILE_LocalPathToURL(buffer, sizeof buffer)) << c.path;
        EXPECT_STREQ(c.url, buffer) << c.path;
    }
}

TEST(FileTest, ResultThatDoesNotFitLeavesThePath)
{
    // The path takes 11 bytes with its terminator and fits. Its three spaces would grow it to 17,
    // more than 12, so the call must fail before it has overwritten any of the input.
    char buffer[12] = "C:\\a b c d";
    EXPECT_EQ(-1, FILE_LocalPathToURL(buffer, sizeof buffer));
    EXPECT_STREQ("C:\\a b c d", buffer);
}

// The host is compared without regard to case. A trailing slash is dropped from a folder but kept
// for a drive's root. The check for a network share must also hold after unescaping, since
// %2F%2Fserver decodes to a path that starts with two slashes.
TEST(FileTest, AddressBecomesALocalPathOnlyForThisMachine)
{
    struct { const char *url, *path; } cases[] = {
        {"file:///C|/d/f.txt", "C:\\d\\f.txt"},
        {"file:///C:/x", "C:\\x"},
        {"file:///C|/my%20pages/a%20b.htm", "C:\\my pages\\a b.htm"},
        {"file:///C|/dir/", "C:\\dir"},
        {"file://localhost/C|/a.htm", "C:\\a.htm"},
        {"file://LocalHost/C|/a.htm", "C:\\a.htm"},
        {"file:///C|/", "C:\\"},
        {"file:///C|", "C:\\"},          // not the drive's current directory
        {"file:///", "\\"},
        {"file://other/C|/a.htm", 0},
        {"file:////server/share/x", 0},  // a network share behind an empty host
        {"file:///%2F%2Fserver/share", 0},
    };
    for (auto &c : cases) {
        char *path = FILE_URLToPath(c.url);
        if (c.path) {
            EXPECT_STREQ(c.path, path) << c.url;
        } else {
            EXPECT_EQ(nullptr, path) << c.url;
        }
        // The caller owns the returned path; for the refused addresses this frees null, which does
        // nothing.
        free(path);
    }
}

/* A file load run on its own, its data going to the recording stream. */
class FileLoads : public ::testing::Test {
protected:
    static std::string dir;
    Request *request = 0;
    WindowRecord *job = 0;
    // The load writes here through the parameter block, so it is a member and outlives the call
    // that starts the thread.
    int result = 0;

    static void SetUpTestSuite()
    {
        TEST_LoadSettings();
        dir = TEST_ScratchDir("lumeret-files");
        std::string data;
        // The repeating alphabet makes a lost or reordered piece show up in the comparison, and
        // the length keeps a load unfinished after two slices, which the cancel test needs.
        for (int i = 0; i < 20000; i++)
            data += (char)('a' + i % 26);
        TEST_WriteFile(dir + "data.bin", data);
    }
    static void TearDownTestSuite() { TEST_RemoveTree(dir); }
    void SetUp() override
    {
        ASYNC_Init();
        TEST_ResetStreamRecord();
        job = TEST_JobWindow();
        request = REQ_New();
        // The wildcard sends content of whatever type to the recorder, provided the output format
        // set below is the same "www/test".
        FMT_RegisterConversion(request->conversions, "*/*", "www/test", TEST_RecordingConverter,
                               1.0f);
        request->outputFormat = ATOM_For("www/test");
    }
    void TearDown() override
    {
        URLREC_Free(request->address);
        REQ_Free(request);
    }
    /* Starts the load of the address; the thread. */
    AsyncThread *Start(const std::string &url)
    {
        // A test may run several loads in turn, so the address of the one before is released
        // first.
        URLREC_Free(request->address);
        request->address = URLREC_New(url.c_str());
        ProtocolParams *block = (ProtocolParams *)calloc(1, sizeof(ProtocolParams));
        block->request = request;
        block->result = &result;
        // Overwrites the answer of an earlier load, so that a load which never reports cannot pass
        // on a stale result.
        result = 12345;
        return ASYNC_StartThread(FILE_Load_Async, block, job);
    }
    int Run(const std::string &url)
    {
        AsyncThread *t = Start(url);
        // The limit on slices makes a stuck load fail its test instead of hanging it.
        for (int i = 0; i < 1000 && ASYNC_ThreadExists(t); i++)
            ASYNC_RunSlice();
        return result;
    }
};
std::string FileLoads::dir;

TEST_F(FileLoads, FileIsStreamedWholeAndTheStreamFreed)
{
    EXPECT_EQ(LOAD_DONE, Run(TEST_FileURL(dir + "data.bin")));
    EXPECT_EQ(TEST_ReadFile(dir + "data.bin"), std::string(TEST_Recorded(), gStreamRecord.length));
    EXPECT_EQ(1, gStreamRecord.frees);
    EXPECT_EQ(0, gStreamRecord.aborts);
    EXPECT_EQ(20000, request->contentLength);
    EXPECT_STREQ((dir + "data.bin").c_str(), request->localFile);
    EXPECT_EQ(ATOM_For("application/octet-stream"), request->contentType);
}

TEST_F(FileLoads, StreamThatRefusesDataFailsTheLoad)
{
    gStreamRecord.stopAfter = 100;
    EXPECT_EQ(LOAD_FAILED, Run(TEST_FileURL(dir + "data.bin")));
    EXPECT_EQ(1, gStreamRecord.aborts);
    // Code 0 tells a stream that failed from one that was cancelled, which gets STREAM_CANCELLED.
    // An aborted stream is not freed as well.
    EXPECT_EQ(0, gStreamRecord.abortCode);
    EXPECT_EQ(0, gStreamRecord.frees);
}

TEST_F(FileLoads, CancelledLoadAbortsItsStreamAsCancelled)
{
    AsyncThread *t = Start(TEST_FileURL(dir + "data.bin"));
    ASYNC_RunSlice();
    ASYNC_RunSlice();
    // Ending the thread only tests cancelling while the load is still under way, so stop here if
    // it has already finished.
    ASSERT_TRUE(ASYNC_ThreadExists(t));
    ASYNC_EndThread(t);
    EXPECT_EQ(LOAD_FAILED, result);
    EXPECT_EQ(1, gStreamRecord.aborts);
    EXPECT_EQ(STREAM_CANCELLED, gStreamRecord.abortCode);
}

TEST_F(FileLoads, OtherHostMovesToFtpAndASlashToTheNameWithout)
{
    EXPECT_EQ(LOAD_MOVED, Run("file://ftp.example.com/pub/x.txt"));
    EXPECT_STREQ("ftp://ftp.example.com/pub/x.txt", request->address->currentAddress);
    // The suite never creates "sub", so the move is answered from the trailing slash, ahead of any
    // not-found result.
    std::string folder = TEST_FileURL(dir + "sub") + "/";
    EXPECT_EQ(LOAD_MOVED, Run(folder));
    EXPECT_EQ(folder.substr(0, folder.size() - 1), request->address->currentAddress);
    EXPECT_EQ(0, gStreamRecord.made);
}

TEST_F(FileLoads, MissingFileIsNotFound)
{
    EXPECT_EQ(LOAD_NOT_FOUND, Run(TEST_FileURL(dir + "nothing.here")));
    EXPECT_EQ(ERR_SilentCode(20056), job->jobError);
    EXPECT_EQ(nullptr, request->localFile);
    EXPECT_EQ(LOAD_NO_MEMORY, Run(""));   // no address at all
}

/* Text files in windows: line ends become CR whatever they were, and an
 * empty file is an empty document. */
/* --- The launcher and the telnet hand-off. */

TEST(Launcher, ArgumentsAreQuotedAndNeverReadAsFormats)
{
    struct {
        const char *tmpl;
        const char *args[3];
        int result;
        const char *line;
    } cases[] = {
        {"telnet.exe %s %s", {"h.example:23", "bob"}, 0, "telnet.exe \"h.example:23\" \"bob\""},
        {"telnet.exe %s %s", {"h.example", ""}, 0, "telnet.exe \"h.example\" "},
        {"view.exe \"%s\"", {"C:\\a b\\c.gif"}, 0, "view.exe \"C:\\a b\\c.gif\""},
        {"view.exe %s", {"C:\\dir\\"}, 0, "view.exe \"C:\\dir\\\\\""},
        {"app %d %n 100%% %s", {"x"}, 0, "app %d %n 100% \"x\""},
        {"app %s %s %s", {"x"}, 0, "app \"x\"  "},
        {"app %s", {"a\" b"}, -1, ""},
        {"app %s", {"a\r\nb"}, -1, ""},
    };
    for (auto &c : cases) {
        char line[256];
        EXPECT_EQ(c.result, APP_FillCommand(line, sizeof line, c.tmpl, c.args, 3)) << c.tmpl;
        if (c.result == 0) {
            EXPECT_STREQ(c.line, line) << c.tmpl;
        }
    }
    char small[8];
    const char *arg[] = {"longer than eight"};
    // The filled line would need 22 bytes with its quotes and terminator, so it is refused and not
    // cut short.
    EXPECT_EQ(-1, APP_FillCommand(small, sizeof small, "x %s", arg, 1));
}

}  // namespace
