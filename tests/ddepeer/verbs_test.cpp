// Every verb of the automation server with its arguments, bad ones among
// them, against the real browser: the answer is a number, a run of
// numbers, a text, or nothing (the request fails).
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "peer.h"

namespace {

const char *const kAgent = "\"Tarnwick_Quorin/2.10 Win32 Harbeck/1\"";

// NONE expects the request itself to fail, which is not the same as an empty text or a zero.
enum Kind { NONE, NUMBER, TEXT };

// kind decides which of number and text is compared; the other is a filler. item may hold %W, %X
// or %O, standing for the first window's id, which is known only at run time.
struct Row {
    const char *topic;
    std::string item;
    Kind kind;
    int number;
    std::string text;
};

// Each search starts again at the beginning, so the replacement must not contain the text searched
// for, or the loop would not end.
std::string Replace(std::string text, const std::string &from, const std::string &to)
{
    for (size_t at; (at = text.find(from)) != std::string::npos;)
        text.replace(at, from.size(), to);
    return text;
}

// Sends the rows in table order to a single running browser, so a row may see what the ones before
// it left behind; the progress verbs on 0, for example, arrive as begin, range, step and end. The
// rows are expected to leave the set of windows alone, which the last comparison checks.
TEST(DdeVerbs, EveryVerbAnswersItsTableEntry)
{
    ASSERT_TRUE(EnsureBrowser());
    std::vector<int> windows = ListWindows();
    ASSERT_FALSE(windows.empty());
    int w = windows.back();   // the first window
    char hex[32], octal[32];
    // Gives the same id in C notation for the rows with %X and %O: a window 10 is sent as 0xa and
    // 012 and has to be answered with 10.
    snprintf(hex, sizeof hex, "0x%x", w);
    snprintf(octal, sizeof octal, "0%o", w);
    std::string page = ServerUrl("/page.html");

    // Two layers of escapes meet in the items, that of C++ and that of the argument syntax. Four
    // backslashes after x in the source are two in the item and stand for one in the argument's
    // value, so the quote behind them closes the argument.
    const Row rows[] = {
        {"WWW_QueryVersion", "2,0", TEXT, 0, std::string("1,0,") + kAgent},
        {"WWW_QueryVersion", "0,3", TEXT, 0, std::string("0,9,") + kAgent},
        {"WWW_QueryVersion", "1,0,\"DDEPEER-VERSION\"", TEXT, 0, std::string("1,0,") + kAgent},
        {"WWW_QueryVersion", "\"2\",0", NONE, 0, ""},          // a quoted number
        {"WWW_QueryVersion", "", NONE, 0, ""},                 // the minor is missing
        {"WWW_ParseAnchor", "\"http://h.example/a/b.html\",\"../c.html#top\"", TEXT, 0,
         "\"http://h.example/c.html#top\""},
        // a backslash before a quote stands for it; other backslashes stay
        {"WWW_ParseAnchor", "\"http://h.example/\",\"q\\\"z\\n.html\"", TEXT, 0,
         "\"http://h.example/q\\\"z\\n.html\""},
        {"WWW_ParseAnchor", " \"http://h.example/a/\" , \"b.html\",\"ignored\"", TEXT, 0,
         "\"http://h.example/a/b.html\""},
        {"WWW_ParseAnchor", "http://h.example/,\"x\"", NONE, 0, ""},   // unquoted string
        {"WWW_ParseAnchor", "\"http://h.example/\"", NONE, 0, ""},     // missing argument
        {"WWW_ParseAnchor", "\"http://h.example/\",\"open, never closed", NONE, 0, ""},
        {"WWW_ParseAnchor", "\"http://h.example/\",\"ends in \\\"", NONE, 0, ""},
        // a text may end in a backslash: written doubled before the quote
        {"WWW_ParseAnchor", "\"http://h.example/\",\"x\\\\\"", TEXT, 0,
         "\"http://h.example/x\\\\\""},
        {"WWW_ParseAnchor", "\"http://h.example/\",\"x\\\\\" , \"ignored\\\\\"", TEXT, 0,
         "\"http://h.example/x\\\\\""},
        {"WWW_GetHTTPHead", "\"ftp://h.example/\",\"DDEPEER\"", NUMBER, -5, ""},
        {"WWW_GetHTTPHead", "\"HTTP://h.example/\",\"\"", NUMBER, -5, ""},
        {"WWW_GetHTTPHead", "\"http://h.example/\"", NONE, 0, ""},
        {"WWW_ShowFile", "\"C:\\\\none.txt\",\"no/such-type\",0,\"\"", NUMBER, -1, ""},
        {"WWW_ShowFile", "\"C:\\\\none.txt\",\"text/html\",999999,\"\",\"DDEPEER\"", NONE, 0, ""},
        {"WWW_Activate", "999999,0", NUMBER, 0, ""},
        {"WWW_Activate", "%W,0", NUMBER, w, ""},
        {"WWW_Activate", "%X", NUMBER, w, ""},
        {"WWW_Activate", "%O", NUMBER, w, ""},
        {"WWW_Activate", "\"%W\"", NONE, 0, ""},
        {"WWW_GetWindowInfo", "999999", NONE, 0, ""},
        {"WWW_GetWindowInfo", "%W", TEXT, 0, Quoted(page) + ",\"Test page\""},
        {"WWW_OpenURL", "\"nosuch:x\",\"\",0,0,\"\",\"\",\"\",\"DDEPEER\"", NUMBER, -5, ""},
        {"WWW_OpenURL", "\"http://h.example/\",\"\",999999,0,\"\",\"\",\"\",\"DDEPEER\"", NUMBER, 0,
         ""},
        {"WWW_OpenURL", "\"http://h.example/\",\"\",0", NONE, 0, ""},
        {"WWW_OpenURL", "\"http://h.example/\",\"relative.html\",0,0,\"\",\"\",\"\",\"DDEPEER\"",
         NONE, 0, ""},
        {"WWW_OpenURLResult", "77777,1", NONE, 0, ""},
        {"WWW_OpenURLResult", "0,1", NONE, 0, ""},
        {"WWW_CancelTransaction", "987654", NUMBER, 0, ""},
        {"WWW_CancelTransaction", "", NUMBER, 0, ""},
        {"WWW_BeginProgress", "0,\"Working\"", NUMBER, 1, ""},
        {"WWW_SetProgressRange", "0,50", NUMBER, 1, ""},
        {"WWW_MakingProgress", "0,\"Half way\",25", NUMBER, 0, ""},
        {"WWW_MakingProgress", "0,Half way,25", NONE, 0, ""},
        {"WWW_EndProgress", "0", NUMBER, 1, ""},
        {"WWW_RegisterDone", "12345", NONE, 0, ""},
        {"WWW_RegisterURLEcho", "\"\"", NONE, 0, ""},
        {"WWW_UnRegisterURLEcho", "\"DDEPEER-NOBODY\"", NONE, 0, ""},
        {"WWW_RegisterWindowClose", "\"DDEPEER\",999999", NONE, 0, ""},
        {"WWW_UnRegisterWindowClose", "\"DDEPEER\",999999", NONE, 0, ""},
        {"WWW_RegisterProtocol", "\"DDEPEER\",\"bad scheme\"", NONE, 0, ""},
        {"WWW_RegisterViewer", "\"DDEPEER\",\"\",0", NONE, 0, ""},
        {"WWW_UnRegisterViewer", "\"DDEPEER\",\"application/x-never\"", NONE, 0, ""},
        {"WWW_UnRegisterProtocol", "\"DDEPEER\",\"never\"", NONE, 0, ""},
        {"WWW_UnRegisterAppClose", "\"DDEPEER-NOBODY\"", NONE, 0, ""},
        {"WWW_NoSuchVerb", "1", NONE, 0, ""},
        // beyond 32 bits is the topmost window
        {"WWW_Activate", "99999999999999", NUMBER, w, ""},
        {"WWW_Activate", "-1", NUMBER, w, ""},
    };
    for (const Row &row : rows) {
        std::string item = Replace(Replace(Replace(row.item, "%W", std::to_string(w)), "%X", hex),
                                   "%O", octal);
        Answer a = Request(row.topic, item);
        std::string what = std::string(row.topic) + " " + item;
        if (row.kind == NONE) {
            EXPECT_FALSE(a.ok) << what << " answered " << a.bytes.size() << " bytes";
        } else if (row.kind == NUMBER) {
            // A failed request ends the whole test here, since there would be no answer to
            // compare; a wrong value only marks the test failed and the next row still runs.
            ASSERT_TRUE(a.ok) << what;
            // Number() reads the first four bytes of a longer answer too, so the length is checked
            // on its own.
            EXPECT_EQ(4u, a.bytes.size()) << what;
            EXPECT_EQ(row.number, a.Number()) << what;
        } else {
            ASSERT_TRUE(a.ok) << what;
            EXPECT_EQ(row.text, a.Text()) << what;
            // Text() stops at the first NUL and would hide bytes after it; a text of 5 characters
            // must come as 6 bytes.
            EXPECT_EQ(row.text.size() + 1, a.bytes.size()) << what << ": the text ends in its NUL";
        }
    }
    std::vector<int> listed = ListWindows();
    EXPECT_EQ(windows, listed) << "no verb of the table opened or closed a window";
}

// Each kind of registration is accepted, refused while it is held, and taken back. The answers to
// unregistering are ignored, so its effect shows only in what a later request is told. Names are
// given back so that they don't stay registered for later tests.
TEST(DdeVerbs, RegistrationsAnswerOnceAndUnregister)
{
    ASSERT_TRUE(EnsureBrowser());
    EXPECT_EQ(1, Request("WWW_RegisterURLEcho", "\"DDEPEER-ECHO\"").Number());
    EXPECT_FALSE(Request("WWW_RegisterURLEcho", "\"ddepeer-echo\"").ok) << "names ignore case";
    Request("WWW_UnRegisterURLEcho", "\"DDEPEER-ECHO\"");
    EXPECT_EQ(1, Request("WWW_RegisterURLEcho", "\"DDEPEER-ECHO\"").Number());
    Request("WWW_UnRegisterURLEcho", "\"DDEPEER-ECHO\"");

    EXPECT_EQ(1, Request("WWW_RegisterAppClose", "\"DDEPEER-CLOSE\"").Number());
    EXPECT_FALSE(Request("WWW_RegisterAppClose", "\"DDEPEER-CLOSE\"").ok);
    Request("WWW_UnRegisterAppClose", "\"DDEPEER-CLOSE\"");

    int w = ListWindows().back();
    EXPECT_EQ(w, Request("WWW_RegisterWindowClose", "\"DDEPEER-W\"," + std::to_string(w)).Number());
    EXPECT_FALSE(Request("WWW_RegisterWindowClose", "\"DDEPEER-W\"," + std::to_string(w)).ok);
    Request("WWW_UnRegisterWindowClose", "\"DDEPEER-W\"," + std::to_string(w));
    EXPECT_EQ(w, Request("WWW_RegisterWindowClose", "\"DDEPEER-W\"," + std::to_string(w)).Number());
    Request("WWW_UnRegisterWindowClose", "\"DDEPEER-W\"," + std::to_string(w));

    // the protocol counter goes up by one (shifted by 16) per registration
    Answer first = Request("WWW_RegisterProtocol", "\"DDEPEER-P\",\"peerone\"");
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(0, first.Number() & 0xffff);
    EXPECT_FALSE(Request("WWW_RegisterProtocol", "\"DDEPEER-Q\",\"peerone\"").ok)
        << "a taken scheme, whoever asks";
    Answer second = Request("WWW_RegisterProtocol", "\"DDEPEER-Q\",\"peertwo\"");
    // The refused attempt in between does not use up a number: if the first answer is 0x30000,
    // this one is 0x40000.
    EXPECT_EQ(first.Number() + 65536, second.Number());
    std::string load = ",\"\",0,0,\"\",\"\",\"\",\"DDEPEER\"";
    Request("WWW_UnRegisterProtocol", "\"DDEPEER-Q\",\"peerone\"");   // not its scheme
    Request("WWW_UnRegisterProtocol", "\"DDEPEER-Q\",\"peertwo\"");
    EXPECT_EQ(-5, Request("WWW_OpenURL", "\"peertwo:x\"" + load).Number());
    Request("WWW_UnRegisterProtocol", "\"DDEPEER-P\",\"peerone\"");
    EXPECT_EQ(-5, Request("WWW_OpenURL", "\"peerone:x\"" + load).Number());
    // The list is shared by all tests of the program, so anything still in it could be taken for a
    // later test's notice.
    Received().clear();
}

// ok is the acknowledgement alone here, as a poke brings no answer back. The arguments are in the
// item, and the last two verbs fail as they do when sent as requests in the table.
TEST(DdeVerbs, PokesAreAcknowledgedWhenTheVerbAnswers)
{
    ASSERT_TRUE(EnsureBrowser());
    int w = ListWindows().back();
    EXPECT_TRUE(Poke("WWW_Activate", std::to_string(w)).ok);
    EXPECT_FALSE(Poke("WWW_GetWindowInfo", "999999").ok);
    EXPECT_FALSE(Poke("WWW_NoSuchVerb", "").ok);
}

// An item "^name" names a file in the temporary directory that holds the
// arguments: read without its line breaks and deleted.  Other files are
// neither read nor deleted.
TEST(DdeVerbs, ArgumentFilesAreReadAndDeletedOnlyFromTheTemporaryDirectory)
{
    ASSERT_TRUE(EnsureBrowser());
    std::string inTemp = TempPath("ddepeer-args.txt");
    ASSERT_TRUE(WriteFileText(inTemp, "\"http://h.example/a/\",\r\n\"b.html\"\r\n"));
    Answer a = Request("WWW_ParseAnchor", "^" + inTemp);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ("\"http://h.example/a/b.html\"", a.Text());
    EXPECT_FALSE(FileExists(inTemp));

    EXPECT_FALSE(Request("WWW_ParseAnchor", "^" + inTemp).ok) << "a missing file fails";

    const char *dir = getenv("TEST_BINARY_DIR");
    std::string outside = std::string("Z:") + (dir ? dir : ".") + "\\ddepeer-args.txt";
    // The content is valid, so it is the file's place that has to make the request fail.
    ASSERT_TRUE(WriteFileText(outside, "\"http://h.example/\",\"c.html\""));
    EXPECT_FALSE(Request("WWW_ParseAnchor", "^" + outside).ok);
    EXPECT_TRUE(FileExists(outside));
    DeleteFileA(outside.c_str());
    // Begins with the temporary directory's own path yet lies one level above it, so comparing the
    // beginning of the name alone would let it through.
    std::string sneaky = TempPath("..\\ddepeer-args.txt");
    ASSERT_TRUE(WriteFileText(sneaky, "\"http://h.example/\",\"c.html\""));
    EXPECT_FALSE(Request("WWW_ParseAnchor", "^" + sneaky).ok);
    EXPECT_TRUE(FileExists(sneaky));
    DeleteFileA(sneaky.c_str());

    // a file may hold more than an item can, but no argument is cut short
    std::string longPath = "\"http://h.example/" + std::string(3000, 'p') + "\"";
    // Too long an argument fails the request, but the file counts as used and is deleted, unlike
    // the files outside the directory.
    ASSERT_TRUE(WriteFileText(inTemp, longPath + ",\"x\""));
    EXPECT_FALSE(Request("WWW_ParseAnchor", "^" + inTemp).ok);
    EXPECT_FALSE(FileExists(inTemp));
    // 300 characters get through whole. The slash at the end makes x resolve below them; without
    // it x would replace the run of p's.
    std::string fits = "\"http://h.example/" + std::string(300, 'p') + "/\"";
    ASSERT_TRUE(WriteFileText(inTemp, fits + ",\"x\""));
    a = Request("WWW_ParseAnchor", "^" + inTemp);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ("\"http://h.example/" + std::string(300, 'p') + "/x\"", a.Text());
}

// A Unix symbolic link put into the temporary directory under an argument
// file's name is no file of that directory: the file it leads to is
// neither read nor deleted (nor is the link).
TEST(DdeVerbs, ALinkInTheTemporaryDirectoryIsNoArgumentFile)
{
    ASSERT_TRUE(EnsureBrowser());
    const char *dir = getenv("TEST_BINARY_DIR");
    // There is no fallback to "." here: a relative target of a symbolic link is looked up from the
    // link's own directory, not from ours.
    ASSERT_TRUE(dir);
    std::string elsewhere = std::string(dir) + "/ddepeer-linked.txt";
    // The same file in Windows spelling: /build/ddepeer-linked.txt becomes
    // Z:\build\ddepeer-linked.txt.
    std::string target = "Z:" + Replace(elsewhere, "/", "\\");
    ASSERT_TRUE(WriteFileText(target, "\"http://h.example/\",\"secret.html\""));
    std::string link = TempPath("ddepeer-link.txt");
    // made from the Unix side, as another program of the user could (a
    // Windows call on the link would reach the file it leads to)
    char directory[MAX_PATH];
    GetTempPathA(sizeof directory, directory);
    // Starts a command and returns without waiting for it; true means only that it started. The
    // effect therefore has to be polled for with PumpUntil.
    auto unix = [&](const std::string &command) {
        STARTUPINFOA si;
        memset(&si, 0, sizeof si);
        si.cb = sizeof si;
        PROCESS_INFORMATION pi;
        std::vector<char> line(command.begin(), command.end());
        line.push_back(0);
        if (!CreateProcessA(0, line.data(), 0, 0, FALSE, 0, 0, directory, &si, &pi))
            return false;
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
        return true;
    };
    // Looks for the link's own entry in the directory listing, whereas FileExists asks about the
    // file it leads to.
    auto listed = [&] {
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA(link.c_str(), &found);
        if (h != INVALID_HANDLE_VALUE)
            FindClose(h);
        return h != INVALID_HANDLE_VALUE;
    };
    ASSERT_TRUE(unix("/bin/ln -sf " + elsewhere + " ddepeer-link.txt"));
    ASSERT_TRUE(PumpUntil([&] { return FileExists(link); }, 10000)) << "no link was made";

    EXPECT_FALSE(Request("WWW_ParseAnchor", "^" + link).ok);
    // ReadFileText gives an empty text for a deleted file, so this one comparison covers both
    // deletion and change.
    EXPECT_EQ("\"http://h.example/\",\"secret.html\"", ReadFileText(target));
    EXPECT_TRUE(listed());
    ASSERT_TRUE(unix("/bin/rm -f ddepeer-link.txt"));
    EXPECT_TRUE(PumpUntil([&] { return !listed(); }, 10000));
    DeleteFileA(target.c_str());
}

}  // namespace
