// The splash comes and goes with the start-up.
#include <gtest/gtest.h>

#include <windows.h>

#include "app/startup.h"
#include "core/app.h"

namespace {

// Shows the splash with the switch set and then unset, and checks its size, its topmost style and
// its removal.
TEST(Splash, ShownUnlessSwitchedOff)
{
    gApp.instance = GetModuleHandleA(0);
    gNoSplash = 1;
    APP_ShowSplash();
    EXPECT_EQ(nullptr, gSplashWindow);
    gNoSplash = 0;
    APP_ShowSplash();
    ASSERT_TRUE(gSplashWindow);
    RECT r;
    GetWindowRect(gSplashWindow, &r);
    BITMAP bm;
    // The expected size is taken from the picture resource itself, so it follows the bitmap.
    HBITMAP picture = LoadBitmapA(gApp.instance, MAKEINTRESOURCEA(352));
    ASSERT_TRUE(picture);
    GetObjectA(picture, sizeof bm, &bm);
    DeleteObject(picture);
    EXPECT_EQ(bm.bmWidth + 2, r.right - r.left);
    EXPECT_EQ(bm.bmHeight + 2, r.bottom - r.top);
    EXPECT_TRUE(GetWindowLongA(gSplashWindow, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Destroying the splash clears the global, so the handle is kept to ask about the window
    // afterwards.
    HWND splash = gSplashWindow;
    APP_DestroySplash();
    EXPECT_FALSE(IsWindow(splash));
    EXPECT_EQ(nullptr, gSplashWindow);
}

}  // namespace
