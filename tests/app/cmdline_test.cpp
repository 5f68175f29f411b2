// Command-line switches, the address that follows them, shortcut files and
// the quoting of programs started by command line.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "app/cmdline.h"
#include "core/app.h"
#include "core/program.h"

namespace {

// Checks how a command line sets the network, grab, splash and address globals, how an address
// naming a local file is resolved, and how a program's command line is split and started. Each
// ParseCase holds a line and the values the globals should have after it. The CommandLine fixture
// resets these globals before each test, since parsing can leave them as they were; the word and
// program tests do without it.
struct ParseCase {
    const char *line;
    int network;
    int grab;
    int nosplash;
    const char *url;
};

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        gNetworkEnabled = 1;
        gGrabImages = 0;
        gNoSplash = 0;
        gInitialURL[0] = 0;
    }
};

TEST_F(CommandLine, SwitchesAndAddress)
{
    const ParseCase cases[] = {
        {"", 1, 0, 0, ""},
        {"   ", 1, 0, 0, ""},
        {"http://a/b", 1, 0, 0, "http://a/b"},
        {"-local -nosplash http://a b c", 0, 0, 1, "http://a b c"},
        {"-localx page.htm", 0, 0, 0, "page.htm"},     // a longer word counts
        {"-LOCAL x", 1, 0, 0, "x"},                    // case counts
        {"-unknown -grab\tfile.htm", 1, 1, 0, "file.htm"},
        {"-nosplas x", 1, 0, 0, "x"},                  // shorter than the switch
        {"-local -grab -nosplash", 0, 1, 1, ""},       // words run out first
        {"  \t http://x/  -local", 1, 0, 0, "http://x/  -local"},
    };
    for (const ParseCase &c : cases) {
        // All rows run in one test, so the reset is repeated by hand; otherwise a switch from one
        // row would still be set in the next.
        SetUp();
        APP_ParseCommandLine(c.line);
        EXPECT_EQ(c.network, gNetworkEnabled) << c.line;
        EXPECT_EQ(c.grab, gGrabImages) << c.line;
        EXPECT_EQ(c.nosplash, gNoSplash) << c.line;
        EXPECT_STREQ(c.url, gInitialURL) << c.line;
    }
}

TEST_F(CommandLine, WordsRunOutLeaveTheAddressAsItWas)
{
    // With a switch and no word after it, the parser must not even empty the address.
    strcpy(gInitialURL, "kept");
    APP_ParseCommandLine("-local");
    EXPECT_STREQ("kept", gInitialURL);
}

TEST_F(CommandLine, TooLongAnAddressIsNotOpenedCutShort)
{
    static char line[3000];
    // 2999 letters without a blank form one word. The expected result is an empty address, not its
    // beginning.
    memset(line, 'a', sizeof line - 1);
    line[sizeof line - 1] = 0;
    APP_ParseCommandLine(line);
    EXPECT_STREQ("", gInitialURL);
}

TEST(NextWord, SkipsTheWordThenTheBlanks)
{
    // The second word starts at 5 and the third at 11, after a tab, a carriage return and a line
    // feed. Behind the third only a blank is left, so there is no next word.
    const char *text = "one  two\t\r\nthree ";
    EXPECT_EQ(text + 5, APP_NextWord(text));
    EXPECT_EQ(text + 11, APP_NextWord(text + 5));
    EXPECT_EQ(nullptr, APP_NextWord(text + 11));
    EXPECT_EQ(text + 5, APP_NextWord(text + 3));   // from a blank: the next word
    EXPECT_EQ(nullptr, APP_NextWord(nullptr));
    EXPECT_EQ(nullptr, APP_NextWord(""));
}

static void TempPath(char *out, const char *name)
{
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    // GetTempPathA ends the directory with a backslash, so the name can follow directly.
    snprintf(out, MAX_PATH, "%s%s", dir, name);
}

TEST_F(CommandLine, ShortcutFileGivesItsAddress)
{
    char path[MAX_PATH];
    TempPath(path, "lumeret_test.url");
    FILE *f = fopen(path, "w");
    ASSERT_TRUE(f);
    fputs("[InternetShortcut]\nURL=http://example.org/from/shortcut\n", f);
    fclose(f);
    // The temporary path begins with a drive letter, which is what makes the address count as a
    // file to resolve.
    snprintf(gInitialURL, sizeof gInitialURL, "%s", path);
    APP_ResolveShortcut();
    EXPECT_STREQ("http://example.org/from/shortcut", gInitialURL);
    DeleteFileA(path);
}

TEST_F(CommandLine, LocalPathBecomesFileAddress)
{
    strcpy(gInitialURL, "C:\\my dir\\page.htm");
    APP_ResolveShortcut();
    // The colon becomes a bar, backslashes become slashes and the blank becomes %20.
    EXPECT_STREQ("file:///C|/my%20dir/page.htm", gInitialURL);
}

TEST_F(CommandLine, OnlyDriveLetterPathsAreResolved)
{
    // The ending .url alone must not cause a file to be read.
    strcpy(gInitialURL, "http://a/b.url");
    APP_ResolveShortcut();
    EXPECT_STREQ("http://a/b.url", gInitialURL);
}

// Without quotes the program ends at the first blank, even inside a path; with them the blanks
// belong to it. The rebuilt line always quotes the program and keeps the arguments as given.
TEST(RunProgram, ProgramPartIsQuoted)
{
    struct {
        const char *line, *program, *built;
    } cases[] = {
        {"telnet host", "telnet", "\"telnet\" host"},
        {"C:\\Program Files\\x.exe arg", "C:\\Program", "\"C:\\Program\" Files\\x.exe arg"},
        {"\"C:\\Program Files\\x.exe\" \"a b\"", "C:\\Program Files\\x.exe",
         "\"C:\\Program Files\\x.exe\" \"a b\""},
        {"  notepad", "notepad", "\"notepad\""},
    };
    for (auto &c : cases) {
        char program[MAX_PATH], line[512];
        ASSERT_EQ(0, APP_SplitCommand(c.line, program, sizeof program, line, sizeof line)) << c.line;
        EXPECT_STREQ(c.program, program);
        EXPECT_STREQ(c.built, line);
    }
    char program[MAX_PATH], line[512];
    EXPECT_EQ(-1, APP_SplitCommand("", program, sizeof program, line, sizeof line));
    // Quotes with nothing between them name no program, just like an empty line.
    EXPECT_EQ(-1, APP_SplitCommand("\"\"", program, sizeof program, line, sizeof line));
}

TEST(RunProgram, MissingProgramAnswersMinusOne)
{
    EXPECT_EQ(-1, APP_RunProgram("Z:\\no\\such\\program_xyz.exe arg"));
}

TEST(RunProgram, StartsAProgram)
{
    // The 32 extra characters hold the text appended below, which takes 19 with its end.
    char cmd[MAX_PATH + 32];
    GetSystemDirectoryA(cmd, MAX_PATH);
    strcat(cmd, "\\cmd.exe /c exit 0");
    EXPECT_EQ(0, APP_RunProgram(cmd));
}

}  // namespace
