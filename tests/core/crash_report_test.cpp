// A deliberate crash, run on its own by the crash_report ctest entry (it is
// disabled in the ordinary run): the program must end at once and say which
// test crashed, even with a window open.
#include <windows.h>
#include <gtest/gtest.h>

TEST(CrashReport, DISABLED_AReadThroughNullEndsTheProgramAtOnce)
{
    HWND window = CreateWindowA("STATIC", "crash", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, 0, 0,
                                GetModuleHandleA(0), 0);
    ASSERT_TRUE(window != 0);
    volatile int *nowhere = 0;
    EXPECT_EQ(0, *nowhere);
}
