// The three-dimensional control, the version text and the system facts.
#include <gtest/gtest.h>

#include <vector>

#include "mapeditor/static_ctl.h"
#include "mapeditor/sys_info.h"
#include "mapeditor/version_info.h"

// Checks three small helpers against tables of expected results. The version and system tests feed
// chosen numbers in and compare text or flags, apart from one that loads the running program's own
// resource. The control test creates real windows, reads painted pixels back from the screen and
// sends a click, so it needs a desktop to draw on.
TEST(VersionInfo, TextOfEveryKindOfVersion)
{
    // The third number follows the second with no dot, so 2, 10, 1 reads "2.101". A fourth number
    // of zero is left out, and a prerelease shows that number alone.
    const struct { int a, b, c, d; BOOL pre; const char* text; } cases[] = {
        { 1, 2, 0, 0, FALSE, "1.20" },
        { 1, 2, 3, 4, FALSE, "1.23.4" },
        { 1, 2, 3, 7, TRUE, "Beta 7" },
        { 2, 10, 1, 0, FALSE, "2.101" },
    };
    for (const auto& c : cases)
        EXPECT_STREQ(CVersionInfo::FormatText(c.a, c.b, c.c, c.d, c.pre), c.text);
}

TEST(VersionInfo, ReadsTheProgramsOwnResource)
{
    CVersionInfo info;
    // The expected values below come from the version resource linked into the test program and
    // must change together with it.
    ASSERT_TRUE(info.Load());
    EXPECT_EQ(info.m_nMajor, 1);
    EXPECT_EQ(info.m_nMinor, 0);
    EXPECT_STREQ(info.GetText(), "1.00");
}

TEST(SysInfo, PlatformsGiveWin32sAndNewShell)
{
    // The two NT rows differ in major version alone: 3 has the old shell, 4 the new one.
    const struct { DWORD platform, major; BOOL win32s, newShell; } cases[] = {
        { VER_PLATFORM_WIN32s, 1, TRUE, FALSE },
        { VER_PLATFORM_WIN32_WINDOWS, 4, FALSE, TRUE },
        { VER_PLATFORM_WIN32_NT, 3, FALSE, FALSE },
        { VER_PLATFORM_WIN32_NT, 4, FALSE, TRUE },
    };
    for (const auto& c : cases) {
        OSVERSIONINFOA v = {};
        v.dwPlatformId = c.platform;
        v.dwMajorVersion = c.major;
        v.dwMinorVersion = 30;
        CSysInfo info;
        // Filling the object from a made-up structure keeps the result independent of the system
        // running the test.
        info.SetFrom(v);
        EXPECT_EQ(info.m_bWin32s, c.win32s);
        EXPECT_EQ(info.m_bNewShell, c.newShell);
        EXPECT_EQ(info.m_nMajorVersion, (int)c.major);
        EXPECT_EQ(info.m_nMinorVersion, 30);
    }
}

namespace {

// A parent that records the mouse messages it receives.
class CRecordingParent : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The point is in this window's client coordinates; the message still goes on to the base
        // class.
        if (message == WM_LBUTTONDOWN)
            clicks.push_back(CPoint(lParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<CPoint> clicks;
};

}  // namespace

TEST(StaticCtl, StyleLettersAndFrames)
{
    // The window class must be registered before CreateWindowA can find it by name.
    ASSERT_TRUE(RegisterTessaryCtlClass());
    CRecordingParent parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0, NULL, (HBRUSH)(COLOR_WINDOW + 1)), "frames",
                                WS_POPUP | WS_VISIBLE, 10, 10, 400, 100, NULL, NULL));
    // Letter case makes no difference, digits work as well, and empty text falls back to raised.
    const struct { const char* text; int style; } cases[] = {
        { "W", ctlRaised }, { "B", ctlSunken }, { "b", ctlSunken }, { "1", ctlSunken }, { "g", ctlEtched },
        { "2", ctlEtched }, { "r", ctlRidge }, { "R", ctlRidge }, { "", ctlRaised },
    };
    std::vector<HWND> controls;
    int x = 5;
    for (const auto& c : cases) {
        HWND h = CreateWindowA(TESSARY_3D_CLASS, c.text, WS_CHILD | WS_VISIBLE, x, 10, 30, 20, parent.m_hWnd, NULL,
                               GetModuleHandleA(NULL), NULL);
        ASSERT_NE(h, (HWND)NULL) << c.text;
        // The test creates just a window handle; a permanent map entry shows that the control
        // attached its own object. The type check guards the cast below.
        CWnd* p = CWnd::FromHandlePermanent(h);
        ASSERT_TRUE(p != NULL && p->IsKindOf(RUNTIME_CLASS(MyStaticCtl))) << c.text;
        EXPECT_EQ(((MyStaticCtl*)p)->m_nStyle, c.style) << c.text;
        controls.push_back(h);
        x += 40;
    }
    // Paints at once: no message loop runs here, and the pixels are read next.
    parent.UpdateWindow();
    // Sunken ("B"): dark left edge, light right edge; raised the other way.
    HDC dc = GetDC(parent.m_hWnd);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
    // With equal system colours the edge checks could not tell raised from sunken.
    ASSERT_NE(light, dark);
    // The second control starts at 5 + 40 = 45 and is 30 wide, so its edges are columns 45 and 74;
    // row 20 is halfway down.
    EXPECT_EQ(GetPixel(dc, 45, 20), dark);
    EXPECT_EQ(GetPixel(dc, 45 + 29, 20), light);
    EXPECT_EQ(GetPixel(dc, 5, 20), light);
    EXPECT_EQ(GetPixel(dc, 5 + 29, 20), dark);
    ReleaseDC(parent.m_hWnd, dc);

    // A click inside a control reaches the parent at the parent's position.
    SendMessageA(controls[1], WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
    ASSERT_EQ(parent.clicks.size(), 1u);
    EXPECT_EQ(parent.clicks[0].x, 45 + 3);
    EXPECT_EQ(parent.clicks[0].y, 10 + 4);

    // Without a parent the control is not created; destroyed ones free themselves.
    EXPECT_EQ(CreateWindowA(TESSARY_3D_CLASS, "B", WS_POPUP, 0, 0, 10, 10, NULL, NULL, GetModuleHandleA(NULL), NULL),
              (HWND)NULL);
    // Destroying the parent destroys its child windows too, which must remove their objects from
    // the map.
    parent.DestroyWindow();
    EXPECT_EQ(CWnd::FromHandlePermanent(controls[0]), (CWnd*)NULL);
}
