// The generic gadget class hands its instances their own procedure from
// WM_CREATE on.
#include <gtest/gtest.h>

#include <string.h>
#include <windows.h>

#include "core/app.h"
#include "shell/gwc.h"

namespace {

// Creates one window whose create parameter points to a variable holding OwnProc, and counts the
// messages that reach it to show when the class hands over.
int gCreates;
// Starts at 99, so that the 0 expected later must come from a WM_CREATE that really arrived.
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
    // The window goes first, because Windows does not unregister a class that still has windows.
    DestroyWindow(h);
    UnregisterClassA("Quorin_GWC", gApp.instance);
    APP_RunExitCallbacks();
}

}  // namespace
