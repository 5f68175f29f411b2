// Status-bar geometry and status text, the error box's text and the
// frame's busy rules, without real windows.
#include <gtest/gtest.h>

#include <string.h>

#include "core/window.h"
#include "shell/frame.h"
#include "shell/gwc.h"
#include "shell/statusbar.h"

namespace {

// Checks the numbers and texts that the status bar, error box and frame code compute, by calling
// them directly. BHBAR_Layout fills the gauge and status boxes of a zeroed WindowRecord from a
// width and height, GWC_FormatError writes into a caller's buffer, and the FRAME_ rules turn a
// busy state plus a hit code or key into a verdict. The tests share no state, so their order does
// not matter.
TEST(StatusBar, GeometryWideAndSmallScreen)
{
    WindowRecord w;
    memset(&w, 0, sizeof w);
    BHBAR_Layout(&w, 570, 25, 1, 0);
    EXPECT_EQ(566, w.gaugeBox.outer.right);
    EXPECT_EQ(565, w.gaugeBox.inner.right);
    EXPECT_EQ(465, w.gaugeBox.inner.left);
    EXPECT_EQ(464, w.gaugeBox.outer.left);
    EXPECT_EQ(460, w.statusBox.outer.right);
    EXPECT_EQ(4, w.statusBox.outer.left);
    EXPECT_EQ(5, w.statusBox.inner.left);
    EXPECT_EQ(4, w.statusBox.outer.top);
    EXPECT_EQ(22, w.statusBox.outer.bottom);
    EXPECT_EQ(21, w.statusBox.inner.bottom);
    // With the last argument set to 1 the gauge's inner width is halved, from 565 - 465 = 100 to
    // 50.
    BHBAR_Layout(&w, 570, 25, 1, 1);
    EXPECT_EQ(50, w.gaugeBox.inner.right - w.gaugeBox.inner.left);
}

TEST(StatusBar, NarrowFrameKeepsFortyBorderUnits)
{
    WindowRecord w;
    memset(&w, 0, sizeof w);
    BHBAR_Layout(&w, 110, 25, 1, 0);
    // By the spacing of the wide case the gauge starts at 110 - 106 = 4 and the status box ends at
    // 0, so keeping 40 units pushes its left edge below zero.
    EXPECT_EQ(40, w.statusBox.inner.right - w.statusBox.inner.left);
    EXPECT_LT(w.statusBox.outer.left, 0);
}

TEST(StatusBar, TextIsCutAndTheSameTextIsKept)
{
    WindowRecord w;
    memset(&w, 0, sizeof w);
    char longText[301];
    memset(longText, 'x', 300);
    longText[300] = 0;
    // 300 characters go in and 255 stay. A null text empties the field, and a gauge value of -1 is
    // held at 0.
    BHBAR_SetStatusText(&w, longText);
    EXPECT_EQ(255u, strlen(w.statusText));
    BHBAR_SetStatusText(&w, 0);
    EXPECT_STREQ("", w.statusText);
    BHBAR_UpdateGauge(&w, -1);
    EXPECT_EQ(0, w.gaugePercent);
}

TEST(ErrorBox, TextIsPrefixPlusFormattedString)
{
    char text[1024];
    GWC_FormatError(text, sizeof text, 0x57, 146, "COMBOBOX", 0);
    EXPECT_STREQ("ERROR 0x00000057 - Cannot create a window of class 'COMBOBOX'.", text);
    GWC_FormatError(text, sizeof text, 5, STR_TEXT_TEXT, "first", 0);
    EXPECT_STREQ("first", text);
    GWC_FormatError(text, sizeof text, 5, STR_TEXT_TEXT, 0, "second");
    EXPECT_STREQ("second", text);
    GWC_FormatError(text, sizeof text, 5, STR_TEXT_TEXT, "a", "b");
    EXPECT_STREQ("ab", text);
    std::string big(3000, 'y');
    GWC_FormatError(text, sizeof text, 5, STR_TEXT_TEXT, big.c_str(), 0);
    // Output stops at the buffer's size: 1024 bytes hold 1023 characters and the closing zero.
    EXPECT_EQ(1023u, strlen(text));
}

TEST(FrameRules, ModalBusyRefusesAllButStopScrollCaptionAndBorders)
{
    const int kept[] = {HTCAPTION, HTHSCROLL, HTVSCROLL, HTMINBUTTON, HTMAXBUTTON,
                        HTLEFT, HTBOTTOMRIGHT};
    for (int hit : kept)
        EXPECT_EQ(hit, FRAME_HitTestRule(3, hit));
    const int refused[] = {HTCLIENT, HTMENU, HTSYSMENU, HTNOWHERE};
    for (int hit : refused) {
        EXPECT_EQ(HTERROR, FRAME_HitTestRule(3, hit));
        // State 2 lets through unchanged the same codes that state 3 turns into HTERROR.
        EXPECT_EQ(hit, FRAME_HitTestRule(2, hit));
    }
    EXPECT_EQ(MA_ACTIVATEANDEAT, FRAME_MouseActivateRule(1, HTCLIENT, 0, 0));
    EXPECT_EQ(MA_ACTIVATE, FRAME_MouseActivateRule(1, HTCLIENT, 0, 1));
    EXPECT_EQ(-1, FRAME_MouseActivateRule(2, HTCAPTION, 0, 0));
    EXPECT_EQ(MA_ACTIVATE, FRAME_MouseActivateRule(3, HTCLIENT, 1, 0));
    EXPECT_EQ(MA_ACTIVATE, FRAME_MouseActivateRule(3, HTVSCROLL, 0, 1));
    EXPECT_EQ(MA_NOACTIVATEANDEAT, FRAME_MouseActivateRule(3, HTCLIENT, 0, 1));
    EXPECT_TRUE(FRAME_KeyAllowed(3, VK_ESCAPE));
    EXPECT_FALSE(FRAME_KeyAllowed(3, VK_TAB));
    EXPECT_TRUE(FRAME_KeyAllowed(2, VK_TAB));
}

}  // namespace
