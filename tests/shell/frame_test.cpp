// Frames made in this process: the view's place when the frame is resized,
// the start-page fallback of a new window and a click on a disabled frame.
#include <gtest/gtest.h>

#include <string.h>
#include <windows.h>

#include "core/app.h"
#include "core/prefs.h"
#include "core/window.h"
#include "document/document.h"
#include "net/winrecord.h"
#include "shell/errorwin.h"
#include "shell/frame.h"
#include "shell/gwc.h"
#include "shell/hidden.h"
#include "shell/statusbar.h"
#include "shell/toolbar.h"
#include "shell/urlbar.h"
#include "shell/view.h"
#include "shell_fixture.h"

namespace {

class Frames : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TEST_StartShell(); }
    static void TearDownTestSuite() { TEST_StopShell(); }
    void TearDown() override { TEST_CloseAllWindows(); }
};

TEST_F(Frames, HeightOnlyResizeKeepsTheLayoutWidthChangeAsksForOne)
{
    FRAME_OpenNewWindow("http://example.invalid/", 0, 0, 0, 0, 0, 0);
    WindowRecord *w = gWindowList;
    ASSERT_TRUE(w && w->viewWindow);
    HWND frame = w->frameWindow;
    RECT view = FRAME_GetViewRect(frame);
    RECT client;
    GetClientRect(frame, &client);
    EXPECT_EQ(w->toolbarHeight, view.top);
    EXPECT_EQ(client.bottom - gApp.statusBarHeight, view.bottom);

    w->needsReformat = 0;
    w->scrollY = 40;
    RECT r;
    GetWindowRect(frame, &r);
    SetWindowPos(frame, 0, 0, 0, r.right - r.left, r.bottom - r.top - 50,
                 SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(0, w->needsReformat);
    EXPECT_EQ(40, w->scrollY);
    RECT moved;
    GetWindowRect(w->viewWindow, &moved);
    GetClientRect(frame, &client);
    EXPECT_EQ(client.bottom - gApp.statusBarHeight - w->toolbarHeight, moved.bottom - moved.top);

    SetWindowPos(frame, 0, 0, 0, r.right - r.left - 60, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(1, w->needsReformat);
}

TEST_F(Frames, HomePageThatCannotLoadFallsBackToTheStartPage)
{
    gPrefs.Home_Page[0] = 0;   // an empty home page cannot be loaded
    int result = FRAME_OpenNewWindow(0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(0, result);      // the start page's load started
    ASSERT_TRUE(gWindowList);
    EXPECT_TRUE(IsWindow(gWindowList->frameWindow));   // the window stays open
}

TEST_F(Frames, ErrorsOfAWindowWhoseFrameNeverCameUpOutliveItsRecord)
{
    // The frame could not be made: the error went to an Errors window of
    // its own, and the record is freed while that window stays open.
    WindowRecord *w = WIN_New(WINDOW_BROWSER);
    ASSERT_TRUE(w);
    ASSERT_EQ(1, ERRWIN_Append(w, "Cannot create window"));
    HWND errors = w->errorsWindow;
    ASSERT_TRUE(IsWindow(errors));
    EXPECT_EQ(w, ERRWIN_Owner(errors));
    FRAME_CloseRecord(w);
    ASSERT_TRUE(IsWindow(errors));
    EXPECT_EQ(nullptr, ERRWIN_Owner(errors));
    SendMessageA(errors, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(errors));
}

TEST_F(Frames, ClickOnAFrameDisabledByADialogBringsTheDialogForward)
{
    FRAME_OpenNewWindow("http://example.invalid/", 0, 0, 0, 0, 0, 0);
    HWND frame = gWindowList->frameWindow;
    HWND outer = CreateWindowA("STATIC", "outer", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, frame, 0,
                               gApp.instance, 0);
    HWND inner = CreateWindowA("STATIC", "inner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, outer, 0,
                               gApp.instance, 0);
    EnableWindow(frame, FALSE);
    EnableWindow(outer, FALSE);
    EXPECT_EQ(1, GWC_ActivateEnabledWindow(frame));
    EXPECT_EQ(inner, GetForegroundWindow());
    DestroyWindow(inner);
    EXPECT_EQ(0, GWC_ActivateEnabledWindow(frame));   // only a disabled dialog is left
    DestroyWindow(outer);
    EnableWindow(frame, TRUE);
}

TEST_F(Frames, ClosingOneOfTwoWindowsLeavesTheOther)
{
    FRAME_OpenNewWindow("http://a.invalid/", 0, 0, 0, 0, 0, 0);
    FRAME_OpenNewWindow("http://b.invalid/", 0, 0, 0, 0, 0, 0);
    WindowRecord *newest = gWindowList;
    WindowRecord *older = newest->next;
    HWND frame = newest->frameWindow;
    SendMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(older, gWindowList);
    EXPECT_EQ(nullptr, older->next);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, 0, WM_QUIT, WM_QUIT, PM_REMOVE));   // still running
}

}  // namespace
