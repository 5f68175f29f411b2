// The style sheet: defaults, copies and print scaling.
#include <gtest/gtest.h>

#include "document/stylesheet.h"

namespace {

// Fills sheets on the stack with defaults, scales one for a printer and checks that the default
// sheet exists from STY_Init until STY_Destroy. STY_ScaleStyleSheet takes only a resolution and
// reads its source from gStyleSheet, so the tests that replace this shared pointer save it first
// and put it back.
TEST(StyleSheet, DefaultsOfTheStyles)
{
    StyleSheet sheet = {};
    ASSERT_EQ(0, STY_SetDefaults(&sheet));
    const int metrics[] = {10, 20, 4, 4, 12, 20, 30, 2, 72, 20};
    for (int i = 0; i < STY_METRIC_COUNT; i++)
        EXPECT_EQ(metrics[i], sheet.metric[i]) << i;
    const TextStyle *h1 = sheet.styles[STYLE_H1];
    EXPECT_EQ(8, h1->fontKey);
    EXPECT_EQ(0x21, h1->charFlags);
    EXPECT_EQ(1, h1->before);
    EXPECT_EQ(13, sheet.styles[STYLE_H6]->fontKey);
    EXPECT_EQ(0, sheet.styles[STYLE_H7]->charFlags);
    EXPECT_EQ(0, sheet.styles[STYLE_PRE]->fill);
    EXPECT_EQ(0, sheet.styles[STYLE_PRE]->wrap);
    EXPECT_EQ(1, sheet.styles[STYLE_XMP]->wrap);
    EXPECT_EQ(8, sheet.styles[STYLE_LISTING]->charFlags);
    EXPECT_EQ(1, sheet.styles[STYLE_BLOCKQUOTE]->indent);
    EXPECT_EQ(2, sheet.styles[STYLE_BLOCKQUOTE]->charFlags);
    // Ids off either end of the table give the very pointer of STYLE_NORMAL, not a copy of it.
    EXPECT_EQ(sheet.styles[STYLE_NORMAL], STY_GetStyle(&sheet, 99));
    EXPECT_EQ(sheet.styles[STYLE_NORMAL], STY_GetStyle(&sheet, -1));
    EXPECT_EQ(1, STY_GetStyle(NULL, STYLE_H3)->before);
    STY_FreeStyles(&sheet);
}

TEST(StyleSheet, ScalingForA300DpiPrinter)
{
    // The expected size is 49 although 12 * 300 / 72 is exactly 50.
    EXPECT_EQ(49, STY_ScaleSize(12, 300));
    EXPECT_EQ(12, STY_ScaleSize(12, 72));
    StyleSheet *saved = gStyleSheet;
    StyleSheet sheet = {};
    ASSERT_EQ(0, STY_SetDefaults(&sheet));
    sheet.metric[STY_TAB_WIDTH] = 64;
    gStyleSheet = &sheet;
    StyleSheet *print = STY_ScaleStyleSheet(300);
    // Restored before the copy is asserted on: a failed ASSERT returns at once and would leave the
    // global pointing at this local.
    gStyleSheet = saved;
    ASSERT_TRUE(print != NULL);
    EXPECT_EQ(41, print->metric[STY_PAGE_MARGIN]);
    EXPECT_EQ(83, print->metric[STY_TOP_MARGIN]);
    EXPECT_EQ(16, print->metric[STY_CONTROL_GAP]);
    EXPECT_EQ(49, print->metric[STY_LINE_UNIT]);
    EXPECT_EQ(83, print->metric[STY_INDENT_STEP]);
    EXPECT_EQ(266, print->metric[STY_TAB_WIDTH]);
    EXPECT_EQ(300, print->metric[STY_RESOLUTION]);
    // The copy is deep: changing it leaves the original alone.
    ASSERT_NE(sheet.styles[STYLE_PRE], print->styles[STYLE_PRE]);
    print->styles[STYLE_PRE]->fill = 1;
    EXPECT_EQ(0, sheet.styles[STYLE_PRE]->fill);
    // STY_FreeStyles releases the styles but not the sheet, so it also suits sheets on the stack;
    // the scaled copy needs free as well.
    STY_FreeStyles(print);
    free(print);
    STY_FreeStyles(&sheet);
}

TEST(StyleSheet, DefaultSheetLivesFromInitToDestroy)
{
    StyleSheet *saved = gStyleSheet;
    gStyleSheet = NULL;
    STY_Init();
    ASSERT_TRUE(STY_GetDefault() != NULL);
    EXPECT_GE(STY_GetDefault()->metric[STY_TAB_WIDTH], 1);
    STY_Destroy();
    EXPECT_EQ(NULL, STY_GetDefault());
    gStyleSheet = saved;
}

}  // namespace
