/*
 * Checks that the test program runs under Win32 by fetching its own module handle.
 */
#include <gtest/gtest.h>
#include <windows.h>

TEST(Platform, RunsUnderWin32)
{
    EXPECT_NE(GetModuleHandleA(NULL), (HMODULE)NULL);
}
