// The small dialogs of the browser window: the size texts and the
// Unhandled File Type dialog on a real download (cancel, save through the
// Save As dialog, the thread ended meanwhile, a dialog that cannot be
// made), the Prompt Dialog, the Errors window and Open Local's memory.
#include <gtest/gtest.h>

#include <string.h>
#include <windows.h>

#include <string>

#include "core/app.h"
#include "core/async.h"
#include "core/error.h"
#include "core/window.h"
#include "document/docdump.h"
#include "document/document.h"
#include "lumeret_core_ids.h"
#include "lumeret_shell_ids.h"
#include "net/load_fixture.h"
#include "net/loadurl.h"
#include "net/winrecord.h"
#include "shell/errorwin.h"
#include "shell/frame.h"
#include "shell/openlocal.h"
#include "shell/prompt.h"
#include "shell/unhandled.h"
#include "shell_fixture.h"

namespace {

// The limits are tight on both sides: 9,998 is still written in bytes while 9,999 turns to KB, and
// 9,999 / 1024 = 9.76 shows as 9 because fractions are cut, not rounded. At the upper end
// 1,022,975 / 1024 is just under 999 and shows as 998 KB; one byte more makes it exactly 999, and
// from there the text is in MB with one cut decimal, 0.97 giving 0.9.
TEST(SizeText, FollowsTheTableOfRanges)
{
    TEST_LoadSettings();
    struct { long n; const char *text; } cases[] = {
        {0, "(unknown size?)"},      {-5, "(unknown size?)"},  {999, "999 bytes"},
        {1000, "1,000 bytes"},       {9998, "9,998 bytes"},    {9999, "9 KB"},
        {1022975, "998 KB"},         {1022976, "0.9 MB"},      {1048576, "1.0 MB"},
    };
    for (auto &c : cases) {
        char text[64];
        DLG_UnhandledTypeFormatSize(text, sizeof text, c.n);
        EXPECT_STREQ(c.text, text) << c.n;
    }
}

HWND FindDialog(const char *title)
{
    // "#32770" is the window class Windows gives its standard dialogs, so a frame or page with the
    // same title is not taken for the dialog.
    return FindWindowA("#32770", title);
}

// Pumps messages and thread slices until the dialog with the title is
// open; 0 when it does not come.
HWND WaitForDialog(const char *title)
{
    // The limit counts rounds, not time. Each round empties the message queue and then runs one
    // slice, because the dialog is opened by a load step and needs messages to be shown.
    for (int i = 0; i < 2000; i++) {
        HWND dialog = FindDialog(title);
        // A dialog that exists but is still hidden does not count yet.
        if (dialog && IsWindowVisible(dialog))
            return dialog;
        MSG msg;
        while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        ASYNC_RunSlice();
    }
    return 0;
}

void Click(HWND dialog, int id)
{
    // The same message a real button sends: id and notification in wParam, the control in lParam.
    // It is sent, not posted, so the dialog has handled the click when this returns, and any modal
    // loop the handler starts runs inside this call.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 (LPARAM)GetDlgItem(dialog, id));
}

class UnhandledType : public ::testing::Test {
protected:
    static std::string dir;
    WindowRecord *w = 0;

    static void SetUpTestSuite()
    {
        TEST_StartShell();
        dir = TEST_ScratchDir("lumeret-unhandled");
        TEST_WriteFile(dir + "data.xyz", "0123456789");
    }
    static void TearDownTestSuite()
    {
        TEST_StopShell();
        TEST_RemoveTree(dir);
    }
    void SetUp() override
    {
        ASYNC_Init();
        // Only starts the load. The tests drive it on through WaitForDialog, up to the point where
        // it asks what to do with the file.
        FRAME_OpenNewWindow(TEST_FileURL(dir + "data.xyz").c_str(), 0, 0, 0, 0, 0, 0);
        w = gWindowList;
        ASSERT_TRUE(w && w->frameWindow);
    }
    void TearDown() override { TEST_CloseAllWindows(); }
};
std::string UnhandledType::dir;

TEST_F(UnhandledType, CancelEndsTheLoadWithoutAMessage)
{
    HWND dialog = WaitForDialog("Unhandled File Type");
    ASSERT_TRUE(dialog);
    char text[512];
    GetDlgItemTextA(dialog, IDC_UNHANDLED_TEXT, text, sizeof text);
    // The .xyz file comes out as application/octet-stream, and the 10 bytes are the ten digits
    // written in SetUpTestSuite.
    EXPECT_STREQ("Choose How to Handle:\r\n\r\napplication/octet-stream -- 10 bytes", text);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_UNHANDLED_CONFIGURE)));
    EXPECT_FALSE(IsWindowEnabled(w->frameWindow));   // the frame waits for the answer
    // The load's thread stays alive while the question is open.
    EXPECT_TRUE(ASYNC_AnyThreads());

    Click(dialog, IDCANCEL);
    // The click only gives the answer; the load acts on it in its next slices, so the checks below
    // need this run first.
    EXPECT_EQ(1, TEST_RunUntilIdle());
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(IsWindowEnabled(w->frameWindow));
    EXPECT_EQ("", TEST_ErrorsText(w));
    EXPECT_EQ(nullptr, w->currentDoc);
}

// A timer callback takes no parameter of its own, so the test passes the path through this global.
std::string gSaveTarget;

// Fills in the Save As dialog once it is open (it runs its own loop).
void CALLBACK AnswerSaveAs(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND saveAs = FindDialog("Save As");
    // The timer may fire before the dialog is there. Returning without killing it means another
    // try at the next tick.
    if (!saveAs)
        return;
    // Killed before the answer is given, so a later tick cannot fill in the dialog and confirm it
    // a second time.
    KillTimer(0, timer);
    // the name field of the old and of the explorer-style dialog
    SetDlgItemTextA(saveAs, 0x480, gSaveTarget.c_str());
    // Only one of the two ids belongs to the dialog shown; setting the text of an id that is not
    // there just fails.
    SetDlgItemTextA(saveAs, 0x47c, gSaveTarget.c_str());
    // Posted, so that this callback returns to the dialog's own loop before OK closes the dialog.
    PostMessageA(saveAs, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

TEST_F(UnhandledType, SaveAsWritesACopyOfTheData)
{
    HWND dialog = WaitForDialog("Unhandled File Type");
    ASSERT_TRUE(dialog);
    gSaveTarget = dir + "copy.bin";
    // The timer has to run before the click: Click does not return while Save As is open, and it
    // is that dialog's loop that dispatches the timer to AnswerSaveAs.
    UINT_PTR timer = SetTimer(0, 0, 100, AnswerSaveAs);
    Click(dialog, IDOK);
    // Stops the timer if Save As never came up; after a normal answer it is already gone and the
    // call does nothing.
    KillTimer(0, timer);
    EXPECT_EQ(1, TEST_RunUntilIdle());
    EXPECT_EQ("0123456789", TEST_ReadFile(gSaveTarget));
    // The source file keeps its contents: the data is copied, not moved.
    EXPECT_EQ("0123456789", TEST_ReadFile(dir + "data.xyz"));
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ("", TEST_ErrorsText(w));
}

TEST_F(UnhandledType, LoadEndedWhileTheDialogIsOpenLeavesItHarmless)
{
    HWND dialog = WaitForDialog("Unhandled File Type");
    ASSERT_TRUE(dialog);
    // Ends the load from outside, with no button pressed, while its dialog still waits for an
    // answer.
    ASYNC_EndWindowThreads(w);
    EXPECT_FALSE(ASYNC_AnyThreads());
    TEST_RunUntilIdle();
    EXPECT_FALSE(IsWindow(dialog));   // it closed with the load
    // The frame was disabled for the dialog, so closing it this way has to enable the frame again,
    // as an answer does.
    EXPECT_TRUE(IsWindowEnabled(w->frameWindow));
}

TEST(UnhandledTypeFailure, DialogThatCannotBeMadeCancelsInsteadOfWaiting)
{
    TEST_LoadSettings();
    ASYNC_Init();
    std::string dir = TEST_ScratchDir("lumeret-nodialog");
    TEST_WriteFile(dir + "data.xyz", "0123456789");
    WindowRecord *w = WIN_New(WINDOW_BROWSER);
    // Creating and destroying a window gives a handle that was real but no longer names a window,
    // so creating a dialog under it fails.
    HWND gone = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, 0);
    DestroyWindow(gone);
    w->viewWindow = gone;   // no dialog can have it as parent
    ACC_LoadURL(w, TEST_FileURL(dir + "data.xyz").c_str(), 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(1, TEST_RunUntilIdle(2000));
    std::string errors = TEST_ErrorsText(w);
    // The failure is told by the dialog's title, and the load still comes to an end although
    // nobody could answer.
    EXPECT_NE(std::string::npos, errors.find("Cannot create dialog 'Unhandled File Type'."))
        << errors;
    EXPECT_EQ(std::string::npos, errors.find("The attempt to load"));   // cancelled quietly
    // The dead handle is taken out of the record before closing, so that Plan_close does not work
    // on it.
    w->viewWindow = 0;
    Plan_close(w);
    TEST_RemoveTree(dir);
}

// --- The Prompt Dialog.

HWND gCalledWith;
// The counter shows both that the callback ran and that it ran once; the tests set it to 0 before
// the first opening.
int gCalls;
void Answered(HWND owner)
{
    gCalledWith = owner;
    gCalls++;
}

TEST(PromptDialog, ConfirmedTextLosesTrailingBlanksAndCallsBackWhenGone)
{
    // Set by hand because this test runs without TEST_StartShell.
    gApp.instance = GetModuleHandleA(0);
    HWND owner = CreateWindowA("STATIC", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, 0, 0, 0, 0);
    char result[16] = "";
    gCalls = 0;
    HWND dialog = DLG_PromptOpen(owner, 0, "Open URL:", "", result, sizeof result, Answered);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));   // nothing typed yet
    EXPECT_FALSE(IsWindowEnabled(owner));
    char caption[64];
    GetWindowTextA(dialog, caption, sizeof caption);
    // A null title gives the default caption; the second opening below passes its own.
    EXPECT_STREQ("Quorin", caption);

    // Setting the text makes the edit control send its change notice, as typing does, and OK
    // follows it. These 25 characters are replaced before OK is pressed, so they never reach the
    // result.
    SetDlgItemTextA(dialog, IDC_PROMPT_EDIT, "a longer text than fits  ");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    // 12 characters and 3 blanks fill the 16 bytes of result exactly, with the NUL. Only the 12
    // are left after the trailing blanks are cut.
    SetDlgItemTextA(dialog, IDC_PROMPT_EDIT, "host.example   ");
    Click(dialog, IDOK);
    EXPECT_EQ(0, gCalls);   // not before the dialog is gone
    TEST_RunUntilIdle();
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(1, gCalls);
    EXPECT_EQ(owner, gCalledWith);
    EXPECT_STREQ("host.example", result);
    EXPECT_TRUE(IsWindowEnabled(owner));

    // Opened with a text already in the field, so OK is enabled at once. Cancel then neither calls
    // back nor touches result, which keeps the text of the first round.
    dialog = DLG_PromptOpen(owner, "Title", "Open URL:", "kept", result, sizeof result, Answered);
    GetWindowTextA(dialog, caption, sizeof caption);
    EXPECT_STREQ("Title", caption);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    Click(dialog, IDCANCEL);
    TEST_RunUntilIdle();
    EXPECT_EQ(1, gCalls);
    EXPECT_STREQ("host.example", result);
    DestroyWindow(owner);
}

// --- The Errors window and Open Local.

class ShellWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TEST_StartShell(); }
    static void TearDownTestSuite() { TEST_StopShell(); }
    void TearDown() override { TEST_CloseAllWindows(); }
};

TEST_F(ShellWindows, ErrorsBeforeAnyWindowWaitForTheFirstOne)
{
    // The early report only has to wait if no window exists, so a window left by another test
    // would spoil this one.
    ASSERT_EQ(nullptr, gWindowList);
    ERR_Report(0, IDS_TEXT_PAIR, "reported early", 0);
    FRAME_OpenNewWindow("about:blank", 0, 0, 0, 0, 0, 0);
    WindowRecord *w = gWindowList;
    ASSERT_TRUE(w);
    // Each text ends its own line, and the block of waiting texts is followed by one empty line,
    // hence the second line end.
    EXPECT_EQ("reported early\r\n\r\n", TEST_ErrorsText(w));
    EXPECT_FALSE(IsWindowEnabled(w->frameWindow));   // modal to its own window

    ERR_Report(w, IDS_TEXT_PAIR, "first", 0);
    ERR_Report(w, IDS_TEXT_PAIR, "second", 0);
    // Reports made while the window is open are added to it in order, behind what it already
    // shows.
    EXPECT_EQ("reported early\r\n\r\nfirst\r\nsecond\r\n", TEST_ErrorsText(w));
    HWND errors = w->errorsWindow;
    // Windows sends this message when a minimized window without a class icon is dragged. The
    // answer is not checked; the window just has to take it.
    SendMessageA(errors, WM_QUERYDRAGICON, 0, 0);
    TEST_CloseErrors(w);
    EXPECT_FALSE(IsWindow(errors));
    EXPECT_EQ(nullptr, w->errorsWindow);
    EXPECT_TRUE(IsWindowEnabled(w->frameWindow));
    ERR_Report(w, IDS_TEXT_PAIR, "third", 0);   // a new, empty one
    EXPECT_EQ("third\r\n", TEST_ErrorsText(w));
}

TEST_F(ShellWindows, OpenLocalRemembersTheDirectoryOfTheFileOpened)
{
    std::string dir = TEST_ScratchDir("lumeret-openlocal");
    TEST_WriteFile(dir + "a.htm", "<TITLE>Opened</TITLE>");
    FRAME_OpenNewWindow("about:blank", 0, 0, 0, 0, 0, 0);
    WindowRecord *w = gWindowList;
    // Texts still waiting from earlier reports would show up in this first window and leave its
    // frame disabled.
    TEST_CloseErrors(w);
    FRAME_OpenLocalChosen(w->frameWindow, (dir + "a.htm").c_str(), 2);
    // The scratch directory ends in a backslash, and the remembered one is expected without it.
    EXPECT_EQ(dir.substr(0, dir.size() - 1), FRAME_OpenLocalDirectory());
    EXPECT_EQ(1, TEST_RunUntilIdle());
    EXPECT_EQ(w, gWindowList);   // opened in this window
    ASSERT_TRUE(w->currentDoc);
    EXPECT_STREQ("Opened", w->currentDoc->title);
    TEST_RemoveTree(dir);
}

TEST_F(ShellWindows, SourceViewShowsTheSourceAsTextInANewWindow)
{
    std::string dir = TEST_ScratchDir("lumeret-source");
    TEST_WriteFile(dir + "s.htm", "<TITLE>T</TITLE><P>a &amp; b");
    FRAME_OpenNewWindow(TEST_FileURL(dir + "s.htm").c_str(), 0, 0, 0, 0, 0, 0);
    WindowRecord *page = gWindowList;
    // The page has to be loaded completely before its source can be asked for.
    EXPECT_EQ(1, TEST_RunUntilIdle());
    ASSERT_TRUE(page->currentDoc);
    ACC_ViewSource(page);
    // New windows go to the head of the list, so the head is now the source window and no longer
    // the page.
    WindowRecord *source = gWindowList;
    ASSERT_NE(page, source);
    EXPECT_EQ(1, TEST_RunUntilIdle());
    ASSERT_TRUE(source->currentDoc);
    EXPECT_EQ(0, HLIST_Count(&source->docCache));   // never cached
    std::string dump = DumpDocument(source->currentDoc);
    // Read as HTML, the entity would have become a plain "&". Finding it spelled out shows that
    // the source was taken as text.
    EXPECT_NE(std::string::npos, dump.find("&amp;")) << dump;
    EXPECT_EQ("", TEST_ErrorsText(source));
    TEST_RemoveTree(dir);
}

/* Refuses to make document views, as when the system is out of windows. */
LRESULT CALLBACK RefuseViews(int code, WPARAM wParam, LPARAM lParam)
{
    char name[64] = "";
    // For this code wParam is the window being created, and a nonzero return makes its creation
    // fail. Other codes and other classes are passed on.
    if (code == HCBT_CREATEWND) {
        GetClassNameA((HWND)wParam, name, sizeof name);
        size_t n = strlen(name);
        // Only the end of the class name is compared. The length is checked first, since name + n
        // - 5 would point before the buffer for a shorter name.
        if (n >= 5 && strcmp(name + n - 5, "_HTML") == 0)
            return 1;
    }
    return CallNextHookEx(0, code, wParam, lParam);
}

TEST_F(ShellWindows, SourceViewWhoseWindowCannotBeMadeSaysSoInThePage)
{
    std::string dir = TEST_ScratchDir("lumeret-source2");
    TEST_WriteFile(dir + "s.htm", "<P>text");
    FRAME_OpenNewWindow(TEST_FileURL(dir + "s.htm").c_str(), 0, 0, 0, 0, 0, 0);
    WindowRecord *page = gWindowList;
    EXPECT_EQ(1, TEST_RunUntilIdle());
    ASSERT_TRUE(page->currentDoc);
    // Clears the page's Errors window, so that the text looked for below can only come from the
    // source view.
    TEST_CloseErrors(page);
    // Installed for this thread only, and after the page has its own view, so the view refused is
    // that of the new source window.
    HHOOK hook = SetWindowsHookExA(WH_CBT, RefuseViews, 0, GetCurrentThreadId());
    ASSERT_TRUE(hook);
    ACC_ViewSource(page);
    // Removed before the checks, so that a failing one cannot leave the hook in place for later
    // tests.
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(page, gWindowList);   // the new window went again
    EXPECT_NE(std::string::npos, TEST_ErrorsText(page).find("The attempt to load")) << TEST_ErrorsText(page);
    TEST_RemoveTree(dir);
}

}  // namespace
