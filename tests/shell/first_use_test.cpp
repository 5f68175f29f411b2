// The browser window as a new user meets it, in real windows under Xvfb:
// closing one of the program's own windows gives the activation back to the
// browser window; a new page paints the whole view in its background, also
// the strip a scroll bar would take; the URL bar's globe is drawn after the
// window is maximised; with pictures not loaded automatically the commands
// that load them are offered; F1 opens the help pages shipped next to the
// program; and Open Local lists ".html" files beside ".htm" ones.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "core/app.h"
#include "core/async.h"
#include "core/prefs.h"
#include "core/window.h"
#include "document/document.h"
#include "lumeret_shell_ids.h"
#include "net/load_fixture.h"
#include "net/loadurl.h"
#include "shell/buttonbar.h"
#include "shell/frame.h"
#include "shell/hotwin.h"
#include "shell/mailwin.h"
#include "shell/openlocal.h"
#include "shell/sound.h"
#include "shell_fixture.h"

namespace {

// Runs messages (keys through the program's accelerators, as its main loop
// does) and thread slices until the condition holds, at most ms.
bool WaitUntil(const std::function<bool()> &done, int ms = 3000)
{
    DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
            if (TranslateAcceleratorA(msg.hwnd, gApp.accelerators, &msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (done())
            return true;
        if ((int)(GetTickCount() - start) > ms)
            return false;
        if (ASYNC_AnyThreads())
            ASYNC_RunSlice();
        else
            MsgWaitForMultipleObjects(0, 0, FALSE, 10, QS_ALLINPUT);
    }
}

class FirstUse : public ::testing::Test {
protected:
    static std::string dir;
    WindowRecord *w = 0;

    static void SetUpTestSuite()
    {
        TEST_LoadSettings();
        TEST_StartShell();
        if (!gApp.accelerators)
            gApp.accelerators = LoadAcceleratorsA(GetModuleHandleA(0),
                                                  MAKEINTRESOURCEA(IDA_MAIN_ACCELERATORS));
        dir = TEST_ScratchDir("lumeret-first-use");
    }
    static void TearDownTestSuite()
    {
        TEST_StopShell();
        TEST_RemoveTree(dir);
    }
    void TearDown() override
    {
        gPrefs.Display_Inline_Images = 1;
        TEST_CloseAllWindows();
    }
    std::string Page(const char *name, const std::string &html)
    {
        TEST_WriteFile(dir + name, html);
        return TEST_FileURL(dir + name);
    }
    // A browser window on the page, in front.
    void Open(const std::string &url)
    {
        ASYNC_Init();
        FRAME_OpenNewWindow(url.c_str(), 0, 0, 0, 0, 0, 0);
        w = gWindowList;
        ASSERT_TRUE(w && w->frameWindow);
        ASSERT_EQ(1, TEST_RunUntilIdle());
        ASSERT_TRUE(w->currentDoc);
        TEST_CloseErrors(w);
        ASSERT_TRUE(Activate(w->frameWindow));
    }
    void Show(const std::string &url)
    {
        ACC_LoadURL(w, url.c_str(), 1, 0, 0, 0, 0, 0);
        ASSERT_EQ(1, TEST_RunUntilIdle());
        UpdateWindow(w->frameWindow);
    }
    static bool Activate(HWND window)
    {
        return WaitUntil([&] {
            if (GetForegroundWindow() != window)
                SetForegroundWindow(window);
            return GetForegroundWindow() == window && GetActiveWindow() == window;
        });
    }
};
std::string FirstUse::dir;

// An AU sound of a tenth of a second of silence (8-bit linear, 8000 Hz).
std::string SilentSound()
{
    std::string au(".snd", 4);
    for (unsigned v : {24u, 800u, 2u, 8000u, 1u})
        for (int shift = 24; shift >= 0; shift -= 8)
            au += (char)((v >> shift) & 0xFF);
    return au + std::string(800, '\0');
}

TEST_F(FirstUse, ClosingAWindowOfTheProgramActivatesTheBrowserWindowAgain)
{
    std::string page = Page("page.htm", "<TITLE>Page</TITLE><P>text");
    std::string sound = Page("quiet.au", SilentSound());
    struct Case {
        const char *name;
        std::function<HWND(WindowRecord *)> open;
        std::function<void(HWND)> close;
    } cases[] = {
        {"Hotlist",
         [](WindowRecord *w) {
             SendMessageA(w->frameWindow, WM_COMMAND, CMD_HOTLIST, 0);
             return HOTWIN_GetHotlistWindow();
         },
         [](HWND h) { PostMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"History",
         [](WindowRecord *w) {
             SendMessageA(w->frameWindow, WM_COMMAND, CMD_HISTORY, 0);
             return HOTWIN_GetHistoryWindow();
         },
         [](HWND h) { PostMessageA(h, WM_COMMAND, IDCANCEL, 0); }},
        // what the mail client does once the server has taken the message
        {"Send Mail", [](WindowRecord *w) { return MAILWIN_Open(w, "someone@example.org"); },
         [](HWND h) { MAILWIN_Close(h); }},
        {"Sound player",
         [&](WindowRecord *w) {
             ACC_LoadURL(w, sound.c_str(), 1, 0, 0, 0, 0, 0);
             TEST_RunUntilIdle();
             EXPECT_EQ("", TEST_ErrorsText(w));
             return SND_NextWindow(1);
         },
         [](HWND h) { PostMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    Open(page);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Activate(w->frameWindow));
        HWND window = c.open(w);
        ASSERT_TRUE(window && IsWindow(window));
        ASSERT_TRUE(Activate(window));
        c.close(window);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(window); }));
        // the frame is active and has the keys, not the hidden window
        EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == w->frameWindow; }))
            << "active: " << GetForegroundWindow() << " hidden: " << gApp.hiddenWindow;
        EXPECT_EQ(w->frameWindow, GetActiveWindow());
        HWND focus = GetFocus();
        EXPECT_TRUE(focus == w->frameWindow || IsChild(w->frameWindow, focus));
        // CTRL+F opens the Find window at once
        INPUT keys[4] = {};
        for (INPUT &k : keys)
            k.type = INPUT_KEYBOARD;
        keys[0].ki.wVk = keys[3].ki.wVk = VK_CONTROL;
        keys[1].ki.wVk = keys[2].ki.wVk = 'F';
        keys[2].ki.dwFlags = keys[3].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(4, keys, sizeof(INPUT));
        HWND find = 0;
        EXPECT_TRUE(WaitUntil([&] { return (find = FindWindowA("#32770", "Find")) != 0; }));
        if (find) {
            PostMessageA(find, WM_COMMAND, IDCANCEL, 0);
            WaitUntil([&] { return !IsWindow(find); });
        }
    }
}

TEST_F(FirstUse, ANewPagePaintsTheWholeViewInItsBackground)
{
    Open(Page("red.htm", "<BODY BGCOLOR=#FF0000><P>red"));
    Show(Page("green.htm", "<BODY BGCOLOR=#00FF00><P>green"));
    RECT client;
    GetClientRect(w->viewWindow, &client);
    ASSERT_EQ(0, GetWindowLongA(w->viewWindow, GWL_STYLE) & WS_VSCROLL);   // a short page
    HDC dc = GetDC(w->viewWindow);
    // the view's right edge, where a scroll bar would stand, and the middle
    for (int x : {(int)client.right - 1, (int)client.right - 8, (int)client.right - 16,
                  (int)client.right / 2})
        EXPECT_EQ(RGB(0, 255, 0), GetPixel(dc, x, client.bottom / 2)) << "x " << x;
    ReleaseDC(w->viewWindow, dc);
}

TEST_F(FirstUse, TheURLBarsGlobeIsDrawnAfterMaximiseAndCascade)
{
    Open(Page("page.htm", "<TITLE>Page</TITLE><P>text"));
    MoveWindow(w->frameWindow, 0, 0, 500, 400, TRUE);
    UpdateWindow(w->frameWindow);
    HWND globe = FindWindowExA(w->urlBarWindow, 0, "Quorin_ANIMBTN", 0);
    ASSERT_TRUE(globe);
    InvalidateRect(globe, 0, TRUE);
    UpdateWindow(globe);
    std::vector<COLORREF> drawn = TEST_WindowPixels(globe);
    int faceOnly = 0;
    for (COLORREF c : drawn)
        faceOnly += c == GetSysColor(COLOR_BTNFACE);
    ASSERT_LT(faceOnly, (int)drawn.size() * 9 / 10);   // a picture, not an empty face

    ShowWindow(w->frameWindow, SW_MAXIMIZE);
    WaitUntil([&] { return !GetQueueStatus(QS_PAINT); }, 500);
    UpdateWindow(w->frameWindow);
    EXPECT_TRUE(IsWindowVisible(globe));
    EXPECT_EQ(drawn, TEST_WindowPixels(globe)) << "maximised";

    ShowWindow(w->frameWindow, SW_RESTORE);
    SendMessageA(w->frameWindow, WM_COMMAND, CMD_CASCADE, 0);
    WaitUntil([&] { return !GetQueueStatus(QS_PAINT); }, 500);
    UpdateWindow(w->frameWindow);
    EXPECT_EQ(drawn, TEST_WindowPixels(globe)) << "cascaded";
}

TEST_F(FirstUse, PicturesNotLoadedAutomaticallyCanBeLoadedFromTheMenuAndTheToolbar)
{
    std::string plain = Page("plain.htm", "<P>no pictures");
    std::string pictured = Page("pictured.htm", "<P>a picture <IMG SRC=\"pic.gif\" ALT=pic>");
    gPrefs.Display_Inline_Images = 0;
    Open(plain);
    HWND button = 0;
    for (int i = 0; i < gPrefs.buttonCount; i++)
        if (gPrefs.buttons[i].command == CMD_LOAD_IMAGES)
            button = w->buttons[i];
    ASSERT_TRUE(button);
    auto menuEnabled = [&] {
        HMENU menu = GetMenu(w->frameWindow);
        SendMessageA(w->frameWindow, WM_INITMENU, (WPARAM)menu, 0);
        return !(GetMenuState(menu, CMD_LOAD_IMAGES, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
    };
    UpdateWindow(button);
    std::vector<COLORREF> grey = TEST_WindowPixels(button);
    EXPECT_FALSE(menuEnabled());   // nothing to load

    Show(pictured);
    EXPECT_TRUE(menuEnabled());
    UpdateWindow(button);
    EXPECT_NE(grey, TEST_WindowPixels(button)) << "the toolbar's button is still grey";
    // also when the page comes back from the window's own list of pages
    Show(plain);
    EXPECT_FALSE(menuEnabled());
    SendMessageA(w->frameWindow, WM_COMMAND, CMD_BACK, 0);
    ASSERT_EQ(1, TEST_RunUntilIdle());
    EXPECT_EQ(pictured, std::string(w->currentDoc->url));
    EXPECT_TRUE(menuEnabled());
    // and in a new window of its own
    FRAME_OpenNewWindow(pictured.c_str(), 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(1, TEST_RunUntilIdle());
    w = gWindowList;
    EXPECT_TRUE(menuEnabled());
}

// F1 opens the help pages next to the program (here the build tree's
// copy) in a browser window, and every page they link to is there too.
TEST_F(FirstUse, HelpOpensTheShippedHelpPagesAndTheirLinksWork)
{
    Open(Page("page.htm", "<TITLE>Page</TITLE><P>text"));
    const char *build = getenv("TEST_BINARY_DIR");
    ASSERT_TRUE(build);
    std::string program = std::string("Z:") + build;
    for (char &c : program)
        if (c == '/')
            c = '\\';
    char *kept = gApp.programDir;
    gApp.programDir = &program[0];
    INPUT f1[2] = {};
    f1[0].type = f1[1].type = INPUT_KEYBOARD;
    f1[0].ki.wVk = f1[1].ki.wVk = VK_F1;
    f1[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, f1, sizeof(INPUT));
    bool opened = WaitUntil([&] { return gWindowList != w && gWindowList->currentDoc; });
    gApp.programDir = kept;
    ASSERT_TRUE(opened);
    WindowRecord *help = gWindowList;
    TEST_RunUntilIdle();
    EXPECT_EQ("", TEST_ErrorsText(help));
    EXPECT_STREQ("Tarnwick Quorin Help", help->currentDoc->title);

    std::string page = TEST_ReadFile(program + "\\help\\topics.htm");
    std::regex link("HREF=\"([^\"]+)\"");
    int links = 0;
    for (std::sregex_iterator m(page.begin(), page.end(), link), end; m != end; ++m, links++) {
        std::string target = program + "\\help\\" + (*m)[1].str();
        SCOPED_TRACE(target);
        Show(TEST_FileURL(target));
        EXPECT_EQ("", TEST_ErrorsText(w));
        ASSERT_TRUE(w->currentDoc);
        EXPECT_STRNE("", w->currentDoc->title);
        // and back to the topics from each
        EXPECT_NE(std::string::npos, TEST_ReadFile(target).find("HREF=\"topics.htm\""));
    }
    EXPECT_EQ(4, links);
}

// The list view of the file dialog: the names it shows.
std::vector<std::string> ListedFiles(HWND dialog)
{
    std::vector<std::string> names;
    HWND view = FindWindowExA(FindWindowExA(dialog, 0, "SHELLDLL_DefView", 0), 0,
                              "SysListView32", 0);
    int n = view ? (int)SendMessageA(view, LVM_GETITEMCOUNT, 0, 0) : 0;
    for (int i = 0; i < n; i++) {
        char text[MAX_PATH] = "";
        LVITEMA item = {};
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(view, LVM_GETITEMTEXTA, i, (LPARAM)&item);
        names.push_back(text);
    }
    return names;
}

// What the Open Local dialog listed; read by a timer of this thread while
// the modal dialog runs, which then cancels it.
std::vector<std::string> gListed;

void CALLBACK ReadOpenLocal(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dialog = FindWindowA("#32770", "Open Local");
    if (!dialog)
        return;
    gListed = ListedFiles(dialog);
    if (gListed.empty())
        return;   // still filling
    KillTimer(0, id);
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(FirstUse, OpenLocalListsHtmlFilesOfBothEndings)
{
    std::string folder = TEST_ScratchDir("lumeret-open-local");
    TEST_WriteFile(folder + "short.htm", "<P>s");
    TEST_WriteFile(folder + "long.html", "<P>l");
    TEST_WriteFile(folder + "notes.txt", "n");
    Open(Page("page.htm", "<TITLE>Page</TITLE><P>text"));
    FRAME_OpenLocalChosen(w->frameWindow, (folder + "short.htm").c_str(), 1);   // its folder
    TEST_RunUntilIdle();
    gListed.clear();
    UINT_PTR timer = SetTimer(0, 0, 100, ReadOpenLocal);
    FRAME_OpenLocal(w->frameWindow);
    KillTimer(0, timer);
    std::sort(gListed.begin(), gListed.end());
    EXPECT_EQ((std::vector<std::string>{"long.html", "short.htm"}), gListed);
    TEST_RemoveTree(folder);
}

}  // namespace
