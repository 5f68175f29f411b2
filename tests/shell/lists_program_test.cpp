// The hotlist and the history survive a restart of the real program: pages
// visited in one run are in the history file, newest first, when it ends,
// and the next run lists them in its History window; a page added to the
// hotlist in one run is in the next run's Hotlist window.  A long history
// file is still being read when the History window opens or the program is
// told to exit; and the exit takes no time for each window it closes.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <windows.h>

#include <string>
#include <vector>

#include "lumeret_shell_ids.h"
#include "net/load_fixture.h"

namespace {

std::string WindowsFile(const char *name)
{
    char path[MAX_PATH];
    GetWindowsDirectoryA(path, sizeof path);
    return std::string(path) + "\\" + name;
}

struct BrowserRun {
    PROCESS_INFORMATION pi = {};
    HWND frame = 0;
    // a test that stopped early leaves no program behind for the next one
    ~BrowserRun()
    {
        if (!pi.hProcess)
            return;
        TerminateProcess(pi.hProcess, 3);
        WaitForSingleObject(pi.hProcess, 5000);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
};

HWND FindFrameOf(DWORD process)
{
    for (HWND h = FindWindowA("Quorin_Frame", 0); h; h = FindWindowExA(0, h, "Quorin_Frame", 0)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(h, &owner);
        if (owner == process)
            return h;
    }
    return 0;
}

bool WaitForTitle(HWND frame, const char *title)
{
    char text[256] = "";
    for (int t = 0; t < 150; t++) {
        GetWindowTextA(frame, text, sizeof text);
        if (strcmp(text, title) == 0)
            return true;
        Sleep(100);
    }
    return false;
}

bool Start(BrowserRun &run, const std::string &url)
{
    const char *dir = getenv("TEST_BINARY_DIR");
    std::string program = std::string("Z:") + (dir ? dir : ".") + "/lumeret.exe";
    for (char &c : program)
        if (c == '/')
            c = '\\';
    std::string line = "\"" + program + "\" -nosplash " + url;
    STARTUPINFOA si;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back(0);
    if (!CreateProcessA(0, buffer.data(), 0, 0, FALSE, 0, 0, 0, &si, &run.pi))
        return false;
    for (int t = 0; t < 300 && !run.frame; t++) {
        run.frame = FindFrameOf(run.pi.dwProcessId);
        if (!run.frame)
            Sleep(100);
    }
    return run.frame != 0;
}

// The dialog of that caption that the program made.
HWND WaitForDialog(const BrowserRun &run, const char *caption)
{
    for (int t = 0; t < 100; t++) {
        for (HWND h = FindWindowA("#32770", caption); h; h = FindWindowExA(0, h, "#32770", caption)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            if (owner == run.pi.dwProcessId && IsWindowVisible(h))
                return h;
        }
        Sleep(100);
    }
    return 0;
}

std::string Line(HWND window, int i)
{
    // across processes the text comes back in the wide form
    wchar_t wide[600] = L"";
    char text[600] = "";
    SendMessageW(GetDlgItem(window, IDC_HOTLIST_LIST), LB_GETTEXT, i, (LPARAM)wide);
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, 0, 0);
    return text;
}

int LineCount(HWND window)
{
    return (int)SendMessageA(GetDlgItem(window, IDC_HOTLIST_LIST), LB_GETCOUNT, 0, 0);
}

std::vector<std::string> Lines(HWND window)
{
    std::vector<std::string> lines;
    for (int i = 0, n = LineCount(window); i < n; i++)
        lines.push_back(Line(window, i));
    return lines;
}

struct Shown {
    DWORD process;
    std::string text;
};

BOOL CALLBACK AddShown(HWND h, LPARAM lParam)
{
    Shown *s = (Shown *)lParam;
    DWORD owner = 0;
    GetWindowThreadProcessId(h, &owner);
    char caption[200] = "", cls[64] = "";
    if (owner == s->process && IsWindowVisible(h)) {
        GetWindowTextA(h, caption, sizeof caption);
        GetClassNameA(h, cls, sizeof cls);
        s->text += std::string(" [") + cls + " \"" + caption + "\"]";
    }
    return TRUE;
}

// The windows the program shows, for a failure's message.
std::string ShownBy(const BrowserRun &run)
{
    Shown s = {run.pi.dwProcessId, ""};
    EnumWindows(AddShown, (LPARAM)&s);
    return s.text;
}

// Waits for the program to end after it was told to; one still running
// after 20 s is reported with the windows it shows, and ended.
DWORD WaitForEnd(BrowserRun &run)
{
    DWORD code = 99;
    if (WaitForSingleObject(run.pi.hProcess, 20000) != WAIT_OBJECT_0) {
        Shown s = {run.pi.dwProcessId, ""};
        EnumWindows(AddShown, (LPARAM)&s);
        ADD_FAILURE() << "still running, showing" << s.text;
        TerminateProcess(run.pi.hProcess, 3);
    }
    GetExitCodeProcess(run.pi.hProcess, &code);
    CloseHandle(run.pi.hProcess);
    CloseHandle(run.pi.hThread);
    run.pi = PROCESS_INFORMATION();
    return code;
}

DWORD Quit(BrowserRun &run)
{
    PostMessageA(run.frame, WM_COMMAND, CMD_EXIT, 0);
    return WaitForEnd(run);
}

bool WaitForFileText(const std::string &path, const char *text)
{
    for (int t = 0; t < 100; t++) {
        if (TEST_ReadFile(path).find(text) != std::string::npos)
            return true;
        Sleep(50);
    }
    return false;
}

// Visit times are whole seconds: a visit after this one is newer.
void WaitForTheNextSecond()
{
    time_t now = time(0);
    while (time(0) == now)
        Sleep(20);
}

// The number of the window's lines once it lists count of them (at most
// 30 s).
int WaitForLineCount(HWND window, int count)
{
    for (int t = 0; t < 600 && LineCount(window) < count; t++)
        Sleep(50);
    return LineCount(window);
}

std::string Visit(const char *address, const char *title, unsigned long when)
{
    char line[300];
    snprintf(line, sizeof line, "<a href=\"%s\" name=\"%lu\">%s</a><p>\n", address, when, title);
    return line;
}

// The history and hotlist files of the Windows directory, put back after
// each test; every test starts from no files.
class ListsAcrossRuns : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(nullptr, FindWindowA("Quorin_Frame", 0)) << "a browser is already running";
        dir = TEST_ScratchDir("lumeret-restart");
        history = WindowsFile("globhist.htm");
        hotlist = WindowsFile("hotlist.htm");
        oldHistory = TEST_ReadFile(history);
        oldHotlist = TEST_ReadFile(hotlist);
        DeleteFileA(history.c_str());
        DeleteFileA(hotlist.c_str());
    }
    void TearDown() override
    {
        TEST_WriteFile(history, oldHistory);
        TEST_WriteFile(hotlist, oldHotlist);
        TEST_RemoveTree(dir);
    }
    // Starts the program on a page while it reads a history file of
    // kLongHistory recent visits, one second apart ("Old 0" the newest).
    bool StartDuringALongRead(BrowserRun &run)
    {
        std::string text = "<title>Global History</title>\n<h1>Global History Page</h1>\n";
        unsigned long now = (unsigned long)time(0);
        for (int i = 0; i < kLongHistory; i++) {
            std::string n = std::to_string(i);
            text += Visit(("file:///C|/old/" + n + ".htm").c_str(), ("Old " + n).c_str(),
                          now - 10 - i);
        }
        TEST_WriteFile(history, text);
        TEST_WriteFile(dir + "two.htm", "<title>Page two</title><p>two");
        return Start(run, TEST_FileURL(dir + "two.htm"));
    }
    // long enough to be read for a good part of a second
    static const int kLongHistory = 60000;
    std::string dir, history, hotlist, oldHistory, oldHotlist;
};

TEST_F(ListsAcrossRuns, HistoryAndHotlistSurviveARestart)
{
    TEST_WriteFile(dir + "one.htm", "<title>Page & one</title><a href=\"two.htm\">two</a>");
    TEST_WriteFile(dir + "two.htm", "<title>Page two</title><p>two");

    BrowserRun first;
    ASSERT_TRUE(Start(first, TEST_FileURL(dir + "one.htm")));
    ASSERT_TRUE(WaitForTitle(first.frame, "Page & one"));
    PostMessageA(first.frame, WM_COMMAND, CMD_ADD_TO_HOTLIST, 0);
    EXPECT_TRUE(WaitForFileText(hotlist, "Page &amp; one")) << "showing" << ShownBy(first);   // saved at once
    EXPECT_EQ(0u, Quit(first));
    std::string written = TEST_ReadFile(history);
    EXPECT_NE(std::string::npos, written.find(">Page &amp; one</a><p>\r\n")) << written;
    EXPECT_NE(std::string::npos,
              TEST_ReadFile(hotlist).find("\">Page &amp; one</a><br>\r\n"));

    WaitForTheNextSecond();
    BrowserRun second;
    ASSERT_TRUE(Start(second, TEST_FileURL(dir + "two.htm")));
    ASSERT_TRUE(WaitForTitle(second.frame, "Page two"));
    PostMessageA(second.frame, WM_COMMAND, CMD_HISTORY, 0);
    HWND window = WaitForDialog(second, "History");
    ASSERT_TRUE(window);
    EXPECT_EQ((std::vector<std::string>{"Page two", "Page & one"}), Lines(window))
        << TEST_ReadFile(history);
    PostMessageA(second.frame, WM_COMMAND, CMD_HOTLIST, 0);
    window = WaitForDialog(second, "Hotlist");
    ASSERT_TRUE(window);
    EXPECT_EQ((std::vector<std::string>{"Page & one"}), Lines(window));
    EXPECT_EQ(0u, Quit(second));
    written = TEST_ReadFile(history);
    size_t two = written.find(">Page two</a>"), one = written.find(">Page &amp; one</a>");
    EXPECT_NE(std::string::npos, two);
    EXPECT_NE(std::string::npos, one);
    EXPECT_LT(two, one);   // newest first
    // the windows were closed with the program and remembered their places
    char ini[MAX_PATH];
    GetWindowsDirectoryA(ini, sizeof ini);
    strcat(ini, "\\lumeret.ini");
    EXPECT_NE(-1, (int)GetPrivateProfileIntA("History Window", "x", -1, ini));
    EXPECT_NE(-1, (int)GetPrivateProfileIntA("Hotlist Window", "x", -1, ini));
}

// The History window opened while the file is read lists the whole file
// once the read is over, not only what had been read when it opened.
TEST_F(ListsAcrossRuns, TheHistoryWindowOpenedDuringTheReadListsTheWholeFile)
{
    BrowserRun run;
    ASSERT_TRUE(StartDuringALongRead(run));
    PostMessageA(run.frame, WM_COMMAND, CMD_HISTORY, 0);
    HWND window = WaitForDialog(run, "History");
    ASSERT_TRUE(window);
    ASSERT_EQ(kLongHistory + 1, WaitForLineCount(window, kLongHistory + 1));
    EXPECT_EQ("Page two", Line(window, 0));
    EXPECT_EQ("Old 0", Line(window, 1));
    EXPECT_EQ("Old " + std::to_string(kLongHistory - 1), Line(window, kLongHistory));
    EXPECT_EQ(0u, Quit(run));
}

// Told to exit while the file is read, the program ends without asking
// anything, and the file it writes holds the visits read and this one.
TEST_F(ListsAcrossRuns, AnExitDuringTheReadEndsAndKeepsEveryVisit)
{
    BrowserRun run;
    ASSERT_TRUE(StartDuringALongRead(run));
    EXPECT_EQ(0u, Quit(run));
    std::string written = TEST_ReadFile(history);
    EXPECT_NE(std::string::npos, written.find(">Page two</a>"));
    EXPECT_NE(std::string::npos, written.find(">Old 0</a>"));
    EXPECT_NE(std::string::npos,
              written.find(">Old " + std::to_string(kLongHistory - 1) + "</a>"));
}

// Wine's own setting for the browser's windows, set for one test and put
// back: with Managed on, Wine waits up to 2 s for a window manager each
// time a shown window is taken off the screen, and on this display there is
// none.
class ManagedWindows {
public:
    ManagedWindows()
    {
        RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, 0, 0, KEY_ALL_ACCESS, 0, &key, 0);
        DWORD size = sizeof old;
        had = key && RegQueryValueExA(key, "Managed", 0, 0, (BYTE *)old, &size) == ERROR_SUCCESS;
        if (key)
            RegSetValueExA(key, "Managed", 0, REG_SZ, (const BYTE *)"Y", 2);
    }
    ~ManagedWindows()
    {
        if (!key)
            return;
        if (had)
            RegSetValueExA(key, "Managed", 0, REG_SZ, (const BYTE *)old, (DWORD)strlen(old) + 1);
        else
            RegDeleteValueA(key, "Managed");
        RegCloseKey(key);
    }
    bool Set() const { return key != 0; }

private:
    static constexpr const char *kKey = "Software\\Wine\\AppDefaults\\lumeret.exe\\X11 Driver";
    HKEY key = 0;
    bool had = false;
    char old[16] = "";
};

// Closing the one frame with the Hotlist and History windows open ends
// the program at once: no window is taken off the screen one by one.
TEST_F(ListsAcrossRuns, TheExitTakesNoTimeForTheWindowsItCloses)
{
    ManagedWindows managed;
    ASSERT_TRUE(managed.Set());
    TEST_WriteFile(dir + "two.htm", "<title>Page two</title><p>two");
    // the same program's exit with no window but its frame sets the measure
    BrowserRun alone;
    ASSERT_TRUE(Start(alone, TEST_FileURL(dir + "two.htm")));
    ASSERT_TRUE(WaitForTitle(alone.frame, "Page two"));
    DWORD start = GetTickCount();
    PostMessageA(alone.frame, WM_CLOSE, 0, 0);
    ASSERT_EQ(0u, WaitForEnd(alone));
    DWORD frameOnly = GetTickCount() - start;
    BrowserRun run;
    ASSERT_TRUE(Start(run, TEST_FileURL(dir + "two.htm")));
    ASSERT_TRUE(WaitForTitle(run.frame, "Page two"));
    PostMessageA(run.frame, WM_COMMAND, CMD_HISTORY, 0);
    ASSERT_TRUE(WaitForDialog(run, "History"));
    PostMessageA(run.frame, WM_COMMAND, CMD_HOTLIST, 0);
    ASSERT_TRUE(WaitForDialog(run, "Hotlist"));
    start = GetTickCount();
    PostMessageA(run.frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, WaitForEnd(run));
    // each window taken off the screen alone would add 2 s
    EXPECT_LT(GetTickCount() - start, frameOnly + 1500u) << "the frame alone took " << frameOnly << " ms";
    EXPECT_NE(std::string::npos, TEST_ReadFile(history).find(">Page two</a>"));
}

}  // namespace
