/* Local files and telnet links loaded into browser windows: text files
 * with any line ends become documents, and the telnet hand-off reports
 * where to connect or starts the program. */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <string>

#include "../net/load_fixture.h"
#include "../net/net_fixture.h"
#include "core/async.h"
#include "core/error.h"
#include "core/prefs.h"
#include "core/program.h"
#include "core/window.h"
#include "document/docdump.h"
#include "document/document.h"
#include "net/converter.h"
#include "net/file.h"
#include "net/loadurl.h"
#include "net/protocol.h"
#include "net/request.h"
#include "net/stream.h"
#include "net/telnet.h"
#include "net/winrecord.h"
#include "shell/frame.h"

namespace {

/* Text files in windows: line ends become CR whatever they were, and an
 * empty file is an empty document. */
TEST(TextFiles, LineEndsAreReadAlikeAndAnEmptyFileGivesAnEmptyDocument)
{
    TEST_LoadSettings();
    ASYNC_Init();
    std::string dir = TEST_ScratchDir("lumeret-text");
    // CR LF and a lone LF in one file, against lone CRs in the next: the same three lines in both.
    TEST_WriteFile(dir + "mixed.txt", "one\r\ntwo\nthree\r\n");
    TEST_WriteFile(dir + "plain.txt", "one\rtwo\rthree\r");
    TEST_WriteFile(dir + "empty.txt", "");
    std::string dumps[3];
    const char *names[] = {"mixed.txt", "plain.txt", "empty.txt"};
    for (int i = 0; i < 3; i++) {
        WindowRecord *w = WIN_New(WINDOW_BROWSER);
        ACC_LoadURL(w, TEST_FileURL(dir + names[i]).c_str(), 1, 0, 0, 0, 0, 0);
        EXPECT_EQ(1, TEST_RunUntilIdle());
        ASSERT_TRUE(w->currentDoc) << names[i];
        EXPECT_TRUE(w->currentDoc->complete);
        // The dump is kept as a string because the comparison comes after the windows are closed.
        dumps[i] = DumpDocument(w->currentDoc);
        EXPECT_EQ("", TEST_ErrorsText(w));
        Plan_close(w);
    }
    // Equal dumps mean that CR LF counts as one line end; taken as two, it would add empty lines
    // to the first file only.
    EXPECT_EQ(dumps[1], dumps[0]);
    // Guards the comparison above, which two empty documents would pass as well.
    EXPECT_NE(std::string::npos, dumps[0].find("\"one\""));
    // An empty file still gives a complete document, just one without any text element.
    EXPECT_EQ(std::string::npos, dumps[2].find("TEXT"));
    TEST_RemoveTree(dir);
}

/* --- The launcher and the telnet hand-off. */

TEST(Telnet, OnlyPlainHostsAndUsersReachTheProgram)
{
    EXPECT_TRUE(TELNET_IsPlainHost("host.example.com"));
    EXPECT_TRUE(TELNET_IsPlainHost("10.0.0.1:2323"));
    EXPECT_FALSE(TELNET_IsPlainHost(""));
    // A leading hyphen would make the program read the host as an option; the same goes for the
    // user "-l" below.
    EXPECT_FALSE(TELNET_IsPlainHost("-e.example"));
    EXPECT_FALSE(TELNET_IsPlainHost("host example"));
    // "&" separates commands for the command interpreter.
    EXPECT_FALSE(TELNET_IsPlainHost("host&calc"));
    // Once there is a colon, a port of digits only has to follow: neither an empty one nor "23x"
    // passes.
    EXPECT_FALSE(TELNET_IsPlainHost("host:"));
    EXPECT_FALSE(TELNET_IsPlainHost("host:23x"));
    // A link may name no user at all, so null is accepted, whereas a host is required.
    EXPECT_TRUE(TELNET_IsPlainUser(0));
    EXPECT_TRUE(TELNET_IsPlainUser("guest_1.x-y"));
    EXPECT_FALSE(TELNET_IsPlainUser("-l"));
    EXPECT_FALSE(TELNET_IsPlainUser("a b"));
    // The user is passed in quotes, and a quote inside would end the argument early.
    EXPECT_FALSE(TELNET_IsPlainUser("a\"b"));
}

class TelnetLinks : public ::testing::Test {
protected:
    WindowRecord *w = 0;
    void SetUp() override
    {
        TEST_LoadSettings();
        ASYNC_Init();
        w = WIN_New(WINDOW_BROWSER);
    }
    void TearDown() override
    {
        Plan_close(w);
        // The preferences are global, so a program set by one test would otherwise be started by
        // the next.
        gPrefs.telnet[0] = 0;
    }
    // Follows a link to its end. With or without a program the load succeeds and leaves the window
    // without a document.
    void Follow(const char *url)
    {
        ACC_LoadURL(w, url, 1, 0, 0, 0, 0, 0);
        EXPECT_EQ(1, TEST_RunUntilIdle());
        EXPECT_EQ(nullptr, w->currentDoc);
    }
};

TEST_F(TelnetLinks, WithoutAProgramTheUserIsToldWhereToConnect)
{
    // The port stays with the host in the message, and the user goes into a sentence of its own.
    Follow("telnet://bob@host.example:23/");
    // Without a user the message ends after the host.
    Follow("tn3270://mainframe.example");
    // Blanks in host and user do not matter here: the text only tells a person where to connect,
    // and no program is started.
    Follow("rlogin://x y@bad host/");
    EXPECT_EQ("This link requires a telnet program.  To follow this link, run your telnet "
              "program, and connect to 'host.example:23'.  Then log in as 'bob'.\r\n"
              "This link requires a telnet program.  To follow this link, run your telnet "
              "program, and connect to 'mainframe.example'.\r\n"
              "This link requires a telnet program.  To follow this link, run your telnet "
              "program, and connect to 'bad host'.  Then log in as 'x y'.\r\n",
              TEST_ErrorsText(w));
}

TEST_F(TelnetLinks, TheProgramGetsHostAndUserAsTwoArguments)
{
    std::string dir = TEST_ScratchDir("lumeret-telnet");
    std::string out = dir + "args.txt";
    // "%%s" comes out of snprintf as "%s", leaving two places for host and user, while the last
    // "%s" takes the output path now. The command writes its arguments to that file.
    snprintf(gPrefs.telnet, sizeof gPrefs.telnet, "cmd.exe /c echo %%s %%s>\"%s\"", out.c_str());
    Follow("telnet://bob@host.example:23/");
    std::string written;
    // The program runs on its own after the load has ended, so the file is polled, for at most 100
    // times 100 ms, about 10 seconds.
    for (int i = 0; i < 100 && written.empty(); i++) {
        Sleep(100);
        written = TEST_ReadFile(out);
    }
    // The quotes are part of what echo prints, which shows that host and user arrive as two
    // separately quoted arguments.
    EXPECT_EQ("\"host.example:23\" \"bob\"\r\n", written);
    EXPECT_EQ("", TEST_ErrorsText(w));

    // a host that would add arguments is not handed over
    DeleteFileA(out.c_str());
    Follow("telnet://h.example%20-e%20cmd/");
    Follow("telnet://h&calc/");
    // Gives a program started after all the time to write its file; the old one was deleted above,
    // so a new one would be noticed.
    Sleep(300);
    EXPECT_FALSE(TEST_FileExists(out));
    // A refused host falls back to the message of a missing program, so the user can still connect
    // by hand.
    EXPECT_NE(std::string::npos, TEST_ErrorsText(w).find("connect to 'h&calc'"));
    TEST_RemoveTree(dir);
}

}  // namespace
