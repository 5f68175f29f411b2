/* The file writer: short names that stay plain whatever the address, the
 * file modes, handing a local file to a helper without a copy, and an
 * aborted writer that never leaves a partial file or deletes a file that
 * was only handed on. */
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <string>
#include <vector>

#include "core/async.h"
#include "core/prefs.h"
#include "core/tempfile.h"
#include "core/window.h"
#include "filewriter_fixture.h"
#include "load_fixture.h"
#include "net/filewriter.h"
#include "net/loadurl.h"
#include "net/mime.h"
#include "net/request.h"
#include "net/stream.h"
#include "net/winrecord.h"
#include "net_fixture.h"

namespace {

// A helper writes its file while the test polls it: wait for the whole line.
bool EndsLine(const std::string &text)
{
    // The size is tested first: for a text of one character, size() - 2 would wrap round to a huge
    // position and compare would throw.
    return text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0;
}

TEST(ShortNames, AreEightDotThreeOfPlainCharacters)
{
    TEST_LoadSettings();
    // The base ends at the first dot and is cut to eight characters, the extension to three:
    // "a.b.txt" gives "a.txt", "averyverylongname.gif" gives "averyver.gif". CON and LPT1 are
    // device names in Windows, whatever extension follows, so they get an underscore in front;
    // COM10 is no device name and stays as it is. A row whose name is 0 expects a made-up name.
    struct { const char *address, *type, *name; } cases[] = {
        {"http://h/dir/page.html", "text/html", "page.htm"},
        {"http://h/pic.jpeg", "image/jpeg", "pic.jpg"},
        {"http://h/a.b.txt", "text/plain", "a.txt"},
        {"http://h/averyverylongname.gif", "image/gif", "averyver.gif"},
        {"http://www.example.com/readme", "text/plain", "readme.txt"},
        {"http://h/x.y z", "text/html", "x.htm"},
        {"http://h/setup", "application/x-nothing-known", "setup.tmp"},
        {"http://h/a%20b\"&c|d.bat", "text/plain", "a_20b__c.bat"},
        {"http://h/..%5C..%5Cwin.ini", "text/plain", 0},   // no base: a made one
        {"http://h/con.txt", "text/plain", "_con.txt"},
        {"http://h/LPT1", "text/plain", "_LPT1.txt"},
        {"http://h/COM10.txt", "text/plain", "COM10.txt"},
    };
    for (auto &c : cases) {
        char name[FW_FILE_NAME_SIZE];
        FW_MakeFileName(name, c.address, ATOM_For(c.type));
        if (c.name) {
            EXPECT_STREQ(c.name, name) << c.address;
        } else {
            // The number after the prefix depends on how many names were made before, so it is
            // left out of the comparison.
            EXPECT_EQ(0, strncmp(name, "gtr", 3)) << name;
        }
        // Made names go through this check too. The loop stops at the terminator, which strchr
        // would otherwise find in any set.
        for (const char *p = name; *p; p++)
            EXPECT_TRUE(isalnum((unsigned char)*p) || strchr("_-.", *p)) << name;
    }
}

TEST(ShortNames, AddressesWithoutANameCountUp)
{
    char first[FW_FILE_NAME_SIZE], second[FW_FILE_NAME_SIZE];
    FW_MakeFileName(first, "http://h/dir/", ATOM_For("text/html"));
    FW_MakeFileName(second, "http://h/", ATOM_For("text/html"));
    // The count runs on from earlier tests, so the two numbers are compared with each other: after
    // "gtr4.htm" the next name must be "gtr5.htm", even though the address and its directory
    // differ.
    int a = -1, b = -1;
    ASSERT_EQ(1, sscanf(first, "gtr%d.htm", &a)) << first;
    ASSERT_EQ(1, sscanf(second, "gtr%d.htm", &b)) << second;
    EXPECT_EQ(a + 1, b);
}

using Writers = WriterFixture;

TEST_F(Writers, AViewerIsToldTheAddressFirstAskedFor)
{
    URLREC_Free(request->address);
    request->address = URLREC_New("http://h/asked.gif#part");
    // Moves the record on as a redirect does. The viewer must still get the first address, with
    // its fragment, and not the one the data came from.
    ASSERT_EQ(0, URLREC_SetAddress(request->address, "http://other/moved.gif"));
    char *shown = FW_ViewerAddress(request);
    EXPECT_STREQ("http://h/asked.gif#part", shown);
    // The address comes back as an allocated string that the caller frees.
    free(shown);
}

TEST_F(Writers, TextArrivingAs7bitIsWrittenInTextModeUnlessSaved)
{
    std::string target = dir + "text.txt";
    // The request borrows the string's buffer. The pointer is set back to 0 before the test ends,
    // so that REQ_Free in TearDown does not meet memory that belongs to a std::string.
    request->targetFile = (char *)target.c_str();
    request->encoding = ATOM_For("7bit");
    Feed(FW_CreateUnknown(w, request, 0, ATOM_For("text/plain"), 0, 0), "a\nb\n");
    EXPECT_EQ("a\r\nb\r\n", TEST_ReadFile(target));

    request->flags = REQ_FLAG_SAVE;   // a download is written as it came
    Feed(FW_CreateUnknown(w, request, 0, ATOM_For("text/plain"), 0, 0), "a\nb\n");
    EXPECT_EQ("a\nb\n", TEST_ReadFile(target));
    request->targetFile = 0;
}

// A download into the very file the load reads would empty it first.
TEST_F(Writers, ATargetThatIsTheLoadedFileIsRefusedHoweverSpelt)
{
    std::string local = dir + "loaded.txt";
    TEST_WriteFile(local, "the only copy");
    request->localFile = strdup(local.c_str());
    char upper[MAX_PATH];
    snprintf(upper, sizeof upper, "%s", local.c_str());
    CharUpperA(upper);
    for (std::string spelt : {std::string(upper), "\\\\?\\" + local}) {
        SCOPED_TRACE(spelt);
        request->targetFile = (char *)spelt.c_str();
        EXPECT_EQ(nullptr, FW_CreateUnknown(w, request, 0, ATOM_For("text/plain"), 0, 0));
        // A null stream alone would not prove the refusal came in time: opening the target for
        // writing would already have emptied the file.
        EXPECT_EQ("the only copy", TEST_ReadFile(local));
    }
    request->targetFile = 0;
    free(request->localFile);
    request->localFile = 0;
}

TEST_F(Writers, AbortDeletesWhatWasWrittenButNeverAHandedOnFile)
{
    std::string target = dir + "aborted.bin";
    request->targetFile = (char *)target.c_str();
    Told told = {};
    // The writer gets the Told as context and passes it back to Completed, which is how the abort
    // below becomes visible to the test.
    Stream *s = FW_CreateToFile(w, request, &told, ATOM_For("image/gif"), Completed);
    char data[] = "GIF89a";
    s->cls->write(s, data, 6);
    s->cls->abort(s, STREAM_CANCELLED);
    EXPECT_FALSE(TEST_FileExists(target));
    EXPECT_EQ(1, told.failed);
    EXPECT_EQ("http://h/dir/file.txt", told.address);
    // The target is cleared so that the second half runs with a local file alone, the case in
    // which the writer hands on a file it did not make.
    request->targetFile = 0;

    std::string local = dir + "local.gif";
    TEST_WriteFile(local, "GIF89a local");
    request->localFile = strdup(local.c_str());
    // Starts the count again, so that the one call expected below belongs to the second abort.
    told = Told();
    s = FW_CreateToFile(w, request, &told, ATOM_For("image/gif"), Completed);
    s->cls->abort(s, STREAM_CANCELLED);
    EXPECT_TRUE(TEST_FileExists(local));
    EXPECT_EQ(1, told.calls);
}

TEST_F(Writers, LocalFileOfAHelperTypeIsHandedToTheHelperAsItIs)
{
    std::string out = dir + "helper-saw.txt";
    std::string local = dir + "report.tdoc";
    TEST_WriteFile(local, "a document");
    char helper[600];
    // The doubled percent sign leaves a plain %s in the command for the helper's file name, while
    // the last %s is filled in here with the output path. The helper thus writes down the name it
    // was given.
    snprintf(helper, sizeof helper, "cmd.exe /c echo %%s>\"%s\"", out.c_str());
    ASSERT_TRUE(MIME_SetType("application/x-test-document", "Test document", ".tdoc", "binary",
                             helper, 0, ""));
    char temp[MAX_PATH];
    PREF_GetTempDir(sizeof temp, temp);
    // The name a temporary copy would get under the short-name rule: "report.tdoc" becomes
    // "report.tdo". Its absence later shows that no copy was made.
    std::string copy = std::string(temp) + "report.tdo";

    ACC_LoadURL(w, TEST_FileURL(local).c_str(), 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(1, TEST_RunUntilIdle());
    std::string written;
    // The helper is a process of its own, so an idle load does not mean that it has finished. The
    // wait is at most 100 rounds of 100 ms, about ten seconds; after that the comparison below
    // fails instead of the test hanging.
    for (int i = 0; i < 100 && !EndsLine(written); i++) {
        Sleep(100);
        written = TEST_ReadFile(out);
    }
    // echo repeats the quotes round its argument, so this also proves that the name was passed
    // quoted.
    EXPECT_EQ("\"" + local + "\"\r\n", written);
    EXPECT_TRUE(TEST_FileExists(local));   // never deleted, never copied
    EXPECT_FALSE(TEST_FileExists(copy));
    EXPECT_EQ(nullptr, w->currentDoc);
    EXPECT_EQ("", TEST_ErrorsText(w));
    // The type table outlives the test, so the row is taken out again for the tests that follow.
    MIME_Remove(ATOM_For("application/x-test-document"));
}

TEST_F(Writers, HelperCopyStaysInTheTemporaryDirectoryWhateverTheAddress)
{
    std::string out = dir + "helper-got.txt";
    char helper[600];
    snprintf(helper, sizeof helper, "cmd.exe /c echo %%s>\"%s\"", out.c_str());
    MimeType *row = MIME_SetType("application/x-test-document", "Test document", ".tdoc",
                                 "binary", helper, 0, "");
    ASSERT_TRUE(row);
    row->presentationKind = PRESENT_HELPER;   // as the presentation chose it
    char temp[MAX_PATH];
    PREF_GetTempDir(sizeof temp, temp);
    URLREC_Free(request->address);
    // As the server sends it, the name is a\..\..\x%20y.tdoc. The base stops at the first dot,
    // leaving "a\", whose backslash becomes an underscore; "tdoc" is cut to "tdo". The result is
    // "a_.tdo", with no step up to a parent directory left in it.
    request->address = URLREC_New("http://h/a\\..\\..\\x%20y.tdoc");
    Stream *s = FW_CreateForHelper(w, request, 0, ATOM_For("application/x-test-document"), 0, 0);
    ASSERT_TRUE(s);
    // The name is copied out now because Feed frees the writer that holds it.
    std::string written = ((FileWriter *)s)->fileName;
    EXPECT_EQ(std::string(temp) + "a_.tdo", written);
    Feed(s, "helper data");
    EXPECT_EQ("helper data", TEST_ReadFile(written));
    std::string seen;
    for (int i = 0; i < 100 && !EndsLine(seen); i++) {
        Sleep(100);
        seen = TEST_ReadFile(out);
    }
    EXPECT_EQ("\"" + written + "\"\r\n", seen);
    DeleteFileA(written.c_str());
    MIME_Remove(ATOM_For("application/x-test-document"));
}

// Files for helpers are new files of the temporary directory: a file of
// the same name there (the user's, or an earlier download's that a helper
// may still read) is neither written nor deleted at exit; only the files
// the writer made, and did not delete itself, are deleted then.
TEST_F(Writers, HelperFilesNeverTakeAFileThatIsThereAlready)
{
    // rem does nothing with its argument, so whatever happens to the files below is the work of
    // the writer and the temporary file list.
    MimeType *row = MIME_SetType("application/x-test-log", "Test log", ".tlg", "binary",
                                 "cmd.exe /c rem %s", 0, "");
    ASSERT_TRUE(row);
    row->presentationKind = PRESENT_HELPER;
    char temp[MAX_PATH];
    PREF_GetTempDir(sizeof temp, temp);
    std::string users = std::string(temp) + "victim.log";
    // Takes the very name the writer would choose for the address used below, so each download has
    // to find another one.
    TEST_WriteFile(users, "the user's own log");
    // The preference is shared by the whole program; its value is kept here and put back at the
    // end.
    int deleting = gPrefs.Delete_Temp_Files_On_Exit;
    gPrefs.Delete_Temp_Files_On_Exit = 1;
    TMP_Init();

    std::vector<std::string> made;
    for (const char *body : {"first download", "second download"}) {
        URLREC_Free(request->address);
        request->address = URLREC_New("http://h/logs/victim.log");
        Stream *s = FW_CreateForHelper(w, request, 0, ATOM_For("application/x-test-log"), 0, 0);
        ASSERT_TRUE(s);
        made.push_back(((FileWriter *)s)->fileName);
        Feed(s, body);
        EXPECT_EQ(body, TEST_ReadFile(made.back()));
        EXPECT_EQ(".log", made.back().substr(made.back().size() - 4));   // the helper's extension
    }
    EXPECT_NE(users, made[0]);
    EXPECT_NE(made[0], made[1]);
    // Read again after the second download, which had the same address and could have overwritten
    // the first file.
    EXPECT_EQ("first download", TEST_ReadFile(made[0]));
    EXPECT_EQ("the user's own log", TEST_ReadFile(users));

    // nor is a file put in the place of one that the writer deleted itself
    URLREC_Free(request->address);
    request->address = URLREC_New("http://h/logs/victim.log");
    Stream *s = FW_CreateForHelper(w, request, 0, ATOM_For("application/x-test-log"), 0, 0);
    ASSERT_TRUE(s);
    std::string aborted = ((FileWriter *)s)->fileName;
    s->cls->abort(s, 0);
    EXPECT_FALSE(TEST_FileExists(aborted));
    // The path is used again by a file the writer did not make. It survives TMP_DeleteAll only if
    // the abort also ended the writer's claim to that name, so it has to be written after the
    // abort and before the deletion.
    TEST_WriteFile(aborted, "put there since");
    TMP_DeleteAll();
    EXPECT_FALSE(TEST_FileExists(made[0]));
    EXPECT_FALSE(TEST_FileExists(made[1]));
    EXPECT_EQ("put there since", TEST_ReadFile(aborted));
    EXPECT_EQ("the user's own log", TEST_ReadFile(users));
    EXPECT_EQ("", TEST_ErrorsText(w));

    gPrefs.Delete_Temp_Files_On_Exit = deleting;
    TMP_Init();
    DeleteFileA(aborted.c_str());
    DeleteFileA(users.c_str());
    MIME_Remove(ATOM_For("application/x-test-log"));
}

}  // namespace
