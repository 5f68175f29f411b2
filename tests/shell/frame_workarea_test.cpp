// A new frame is kept inside the screen's work area, so that its status bar
// can be seen.
#include <gtest/gtest.h>
#include <windows.h>

#include "shell/frame.h"

TEST(FrameWorkArea, AWindowReachingPastTheWorkAreaIsMovedAndShrunkIntoIt)
{
    RECT work;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    int workHeight = work.bottom - work.top;
    struct Case {
        int left, top, width, height;
    } cases[] = {
        {work.left + 20, work.top + 30, 400, workHeight},        // as tall as the screen, lower down
        {work.left + 10, work.bottom - 100, 300, 200},           // its bottom past the edge
        {work.left, work.top, 300, workHeight + 200},            // taller than the work area
    };
    for (const Case &c : cases) {
        HWND h = CreateWindowExA(0, "STATIC", "", WS_POPUP, c.left, c.top, c.width, c.height, 0,
                                 0, GetModuleHandleA(0), 0);
        ASSERT_TRUE(h != 0);
        FRAME_KeepInWorkArea(h);
        RECT r;
        GetWindowRect(h, &r);
        EXPECT_GE(r.top, work.top);
        EXPECT_LE(r.bottom, work.bottom) << c.top << " " << c.height;
        EXPECT_EQ(c.width, r.right - r.left);
        EXPECT_EQ(c.height < workHeight ? c.height : workHeight, r.bottom - r.top);
        DestroyWindow(h);
    }
}
