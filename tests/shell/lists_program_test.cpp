// The hotlist and the history survive a restart of the real program: pages
// visited in one run are in the history file, newest first, when it ends,
// and the next run lists them in its History window; a page added to the
// hotlist in one run is in the next run's Hotlist window.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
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
    PROCESS_INFORMATION pi;
    HWND frame = 0;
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

std::vector<std::string> Lines(HWND window)
{
    std::vector<std::string> lines;
    HWND list = GetDlgItem(window, IDC_HOTLIST_LIST);
    int n = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++) {
        // across processes the text comes back in the wide form
        wchar_t wide[600] = L"";
        char text[600] = "";
        SendMessageW(list, LB_GETTEXT, i, (LPARAM)wide);
        WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, 0, 0);
        lines.push_back(text);
    }
    return lines;
}

DWORD Quit(BrowserRun &run)
{
    PostMessageA(run.frame, WM_COMMAND, CMD_EXIT, 0);
    DWORD code = 99;
    if (WaitForSingleObject(run.pi.hProcess, 20000) != WAIT_OBJECT_0)
        TerminateProcess(run.pi.hProcess, 3);
    GetExitCodeProcess(run.pi.hProcess, &code);
    CloseHandle(run.pi.hProcess);
    CloseHandle(run.pi.hThread);
    return code;
}

TEST(ListsAcrossRuns, HistoryAndHotlistSurviveARestart)
{
    ASSERT_EQ(nullptr, FindWindowA("Quorin_Frame", 0)) << "a browser is already running";
    std::string dir = TEST_ScratchDir("lumeret-restart");
    TEST_WriteFile(dir + "one.htm", "<title>Page & one</title><a href=\"two.htm\">two</a>");
    TEST_WriteFile(dir + "two.htm", "<title>Page two</title><p>two");
    std::string history = WindowsFile("globhist.htm"), hotlist = WindowsFile("hotlist.htm");
    std::string oldHistory = TEST_ReadFile(history), oldHotlist = TEST_ReadFile(hotlist);
    DeleteFileA(history.c_str());
    DeleteFileA(hotlist.c_str());

    BrowserRun first;
    ASSERT_TRUE(Start(first, TEST_FileURL(dir + "one.htm")));
    ASSERT_TRUE(WaitForTitle(first.frame, "Page & one"));
    PostMessageA(first.frame, WM_COMMAND, CMD_ADD_TO_HOTLIST, 0);
    Sleep(300);
    EXPECT_EQ(0u, Quit(first));
    std::string written = TEST_ReadFile(history);
    EXPECT_NE(std::string::npos, written.find(">Page &amp; one</a><p>\r\n")) << written;
    EXPECT_NE(std::string::npos,
              TEST_ReadFile(hotlist).find("\">Page &amp; one</a><br>\r\n"));

    Sleep(1100);   // the next visit is a second later: newer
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

    TEST_WriteFile(history, oldHistory);
    TEST_WriteFile(hotlist, oldHotlist);
    TEST_RemoveTree(dir);
}

}  // namespace
