// The generic gadget class hands its instances their own procedure from
// WM_CREATE on; the splash comes and goes with the start-up.
#include <gtest/gtest.h>

#include <string.h>
#include <windows.h>

#include "app/startup.h"
#include "core/app.h"
#include "shell/gwc.h"

namespace {

int gCreates;
LPARAM gCreateParam = 99;
int gAfterCreate;

LRESULT CALLBACK OwnProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_CREATE) {
        gCreates++;
        gCreateParam = l;
        return 0;
    }
    if (m == WM_USER + 7)
        return ++gAfterCreate;
    return DefWindowProcA(h, m, w, l);
}

TEST(GenericClass, InstanceProcedureTakesOverAtCreate)
{
    gApp.instance = GetModuleHandleA(0);
    GWC_InitFaceBrush();
    ASSERT_EQ(1, GWC_RegisterClass());
    EXPECT_GT(gApp.comboHeight, 0);
    WNDPROC own = OwnProc;
    HWND h = CreateWindowA("Quorin_GWC", "", WS_POPUP, 0, 0, 10, 10, 0, 0, gApp.instance, &own);
    ASSERT_TRUE(h);
    EXPECT_EQ(1, gCreates);
    EXPECT_EQ(0, gCreateParam);                     // WM_CREATE with lParam 0
    EXPECT_EQ(1, SendMessageA(h, WM_USER + 7, 0, 0));
    EXPECT_EQ((LONG_PTR)OwnProc, GetWindowLongPtrA(h, GWLP_WNDPROC));
    DestroyWindow(h);
    UnregisterClassA("Quorin_GWC", gApp.instance);
    APP_RunExitCallbacks();
}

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
    HBITMAP picture = LoadBitmapA(gApp.instance, MAKEINTRESOURCEA(352));
    ASSERT_TRUE(picture);
    GetObjectA(picture, sizeof bm, &bm);
    DeleteObject(picture);
    EXPECT_EQ(bm.bmWidth + 2, r.right - r.left);
    EXPECT_EQ(bm.bmHeight + 2, r.bottom - r.top);
    EXPECT_TRUE(GetWindowLongA(gSplashWindow, GWL_EXSTYLE) & WS_EX_TOPMOST);
    HWND splash = gSplashWindow;
    APP_DestroySplash();
    EXPECT_FALSE(IsWindow(splash));
    EXPECT_EQ(nullptr, gSplashWindow);
}

}  // namespace
