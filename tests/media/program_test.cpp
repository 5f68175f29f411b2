/* The browser itself opens pictures and sounds named on its command line
 * (and handed over to the running copy) in the image viewer and the sound
 * player, and closes them when it ends. */
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <string>
#include <vector>

#include "gif_writer.h"

namespace {

// Runs the built browser as separate processes and watches it from outside through its top-level
// windows. The test writes a small GIF to the temporary directory, starts one process on it, then
// a second one with a sound, whose dialog must appear while the first still runs. WaitFor polls
// for a window, WaitForExit polls for the end of a process, and an Ender cleans up even when a
// failed ASSERT leaves the test early.
std::string WindowsPath(std::string path)
{
    for (char &c : path)
        if (c == '/')
            c = '\\';
    return path;
}

std::string BuildPath(const char *name)
{
    const char *dir = getenv("TEST_BINARY_DIR");
    return WindowsPath(std::string("Z:") + (dir ? dir : ".") + "/" + name);
}

PROCESS_INFORMATION Start(const std::string &arguments)
{
    std::string line = "\"" + BuildPath("lumeret.exe") + "\" " + arguments;
    STARTUPINFOA si;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    memset(&pi, 0, sizeof pi);
    // CreateProcessA takes the command line through a non-const pointer, so the text is copied to
    // a writable buffer with its own terminating zero.
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back(0);
    // The result is not looked at here: a failed start leaves hProcess 0, and the test asserts on
    // that.
    CreateProcessA(0, buffer.data(), 0, 0, FALSE, 0, 0, 0, &si, &pi);
    return pi;
}

struct Found {
    const char *part;
    HWND window;
};

BOOL CALLBACK FindPlayer(HWND window, LPARAM lParam)
{
    Found *found = (Found *)lParam;
    char name[64] = "", title[512] = "";
    GetClassNameA(window, name, sizeof name);
    GetWindowTextA(window, title, sizeof title);
    // #32770 is the system's class for dialog boxes, so the title has to tell the player from
    // other dialogs. Returning FALSE ends the enumeration at the first match.
    if (strcmp(name, "#32770") == 0 && strstr(title, found->part) && IsWindowVisible(window)) {
        found->window = window;
        return FALSE;
    }
    return TRUE;
}

/* Ends a browser that a failed test left running, and closes its handles. */
struct Ender {
    PROCESS_INFORMATION *process;
    ~Ender()
    {
        // A timeout of 0 only asks for the state, and WAIT_TIMEOUT means still running. This needs
        // the handle, so it comes before the handles are closed.
        if (process->hProcess && WaitForSingleObject(process->hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(process->hProcess, 1);
        CloseHandle(process->hProcess);
        CloseHandle(process->hThread);
    }
};

/* Answers Yes when the browser asks whether to exit (it asks while a
 * load is still running). */
BOOL CALLBACK ConfirmExit(HWND window, LPARAM process)
{
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    // The Yes button tells the exit question from other dialogs of the same process.
    if (owner == (DWORD)process && strcmp(name, "#32770") == 0 && GetDlgItem(window, IDYES))
        PostMessageA(window, WM_COMMAND, IDYES, 0);
    return TRUE;
}

bool WaitForExit(PROCESS_INFORMATION *process, int ms)
{
    // The question may come up at any time during the wait, so each round looks for it again. With
    // ms 20000 there are at most 200 rounds of 100 ms.
    for (int t = 0; t < ms; t += 100) {
        if (WaitForSingleObject(process->hProcess, 100) == WAIT_OBJECT_0)
            return true;
        EnumWindows(ConfirmExit, (LPARAM)process->dwProcessId);
    }
    return false;
}

template <typename F> HWND WaitFor(F find, int ms)
{
    for (int t = 0; t < ms; t += 100) {
        HWND h = find();
        if (h)
            return h;
        Sleep(100);
    }
    return 0;
}

TEST(Program, OpensAPictureAndASoundFromItsCommandLine)
{
    ASSERT_EQ(nullptr, FindWindowA("Quorin_Frame", 0)) << "a browser is already running";
    GifPlan plan;
    plan.width = 160;
    plan.height = 90;
    plan.globalColors = {{255, 0, 0}, {0, 0, 255}};
    // Row plus column, divided by 10, gives diagonal bands of the two colours: row 3, column 9
    // gives 12 / 10 % 2 = 1, blue.
    for (int i = 0; i < 160 * 90; i++)
        plan.pixels.push_back((uint8_t)((i / 160 + i % 160) / 10 % 2));
    std::string gif = GifFile(plan);
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    std::string picture = std::string(dir) + "program_picture.gif";
    FILE *f = fopen(picture.c_str(), "wb");
    ASSERT_TRUE(f);
    fwrite(gif.data(), 1, gif.size(), f);
    fclose(f);

    PROCESS_INFORMATION browser = Start("-nosplash " + picture);
    ASSERT_TRUE(browser.hProcess);
    Ender ender = {&browser};
    HWND viewer = WaitFor([] { return FindWindowA("Quorin_Viewer", 0); }, 30000);
    ASSERT_TRUE(viewer) << "no viewer window appeared";
    // FindWindowA also finds hidden windows, so the viewer gets up to 5 more seconds to show
    // itself.
    for (int t = 0; t < 50 && !IsWindowVisible(viewer); t++)
        Sleep(100);
    RECT client;
    GetClientRect(viewer, &client);
    EXPECT_EQ(160, client.right);
    EXPECT_EQ(90, client.bottom);
    char title[256] = "";
    GetWindowTextA(viewer, title, sizeof title);
    EXPECT_NE(nullptr, strstr(title, "program_picture.gif")) << title;

    // a second start hands the sound over to the running browser
    PROCESS_INFORMATION second = Start(BuildPath("media_sounds/play_half.au"));
    ASSERT_TRUE(second.hProcess);
    Ender secondEnder = {&second};
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(second.hProcess, 15000));
    Found found = {"play_half.au", 0};
    HWND player = WaitFor([&] {
        EnumWindows(FindPlayer, (LPARAM)&found);
        return found.window;
    }, 20000);
    ASSERT_TRUE(player) << "no player window appeared";
    char length[64] = "";
    GetDlgItemTextA(player, 104, length, sizeof length);
    EXPECT_STREQ("0.5 seconds", length);

    // Exit from the viewer's menu ends the browser, viewer and player too
    PostMessageA(viewer, WM_COMMAND, 10, 0);
    EXPECT_TRUE(WaitForExit(&browser, 20000));
    // 99 is a value the check below refuses, in case the call does not fill in the code.
    DWORD code = 99;
    GetExitCodeProcess(browser.hProcess, &code);
    EXPECT_EQ(0u, code);
    EXPECT_FALSE(IsWindow(viewer));
    EXPECT_FALSE(IsWindow(player));
    DeleteFileA(picture.c_str());
}

}  // namespace
