/* The display palette: the colour cube and the user colours it holds, and
 * a deeper screen (the test display) that has no palette at all. */
#include <gtest/gtest.h>

#include <stdlib.h>

#include "core/app.h"
#include "core/palette.h"
#include "core/prefs.h"

// Checks the 218-entry palette built for palette displays, that the palette calls do nothing on a
// deeper screen, and how palette-relative colours are packed.
TEST(PaletteTest, BrowserPaletteIsTheCubeAndTheUserColours)
{
    gPrefs.Background_Color = RGB(10, 20, 30);
    gPrefs.Text_Color = RGB(40, 50, 60);
    LOGPALETTE *p = PAL_MakeBrowserLogPalette();
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0x300, p->palVersion);
    EXPECT_EQ(218, p->palNumEntries);
    // The cube has six levels per channel in steps of 51, at index 36 * r + 6 * g + b. So 77 = 2 *
    // 36 + 0 * 6 + 5 is (102, 0, 255), and 215 is white. The background and text colours follow at
    // 216 and 217.
    struct { int index, r, g, b; } cases[] = {
        {0, 0, 0, 0}, {77, 102, 0, 255}, {215, 255, 255, 255}, {1, 0, 0, 51},
        {216, 10, 20, 30}, {217, 40, 50, 60},
    };
    for (auto &c : cases) {
        const PALETTEENTRY &e = p->palPalEntry[c.index];
        EXPECT_EQ(c.r, e.peRed) << c.index;
        EXPECT_EQ(c.g, e.peGreen) << c.index;
        EXPECT_EQ(c.b, e.peBlue) << c.index;
        EXPECT_EQ(0, e.peFlags) << c.index;
    }
    // The palette block is handed to the caller, who frees it.
    free(p);
}

TEST(PaletteTest, DeepScreenHasNoPalette)
{
    EXPECT_EQ(1, PAL_Init());
    // The checks below hold just for a display of more than 8 bits, so the test stops here on any
    // other.
    ASSERT_GT(gApp.screenDepth, 8);
    EXPECT_EQ(nullptr, gPalette);
    HDC dc = GetDC(NULL);
    EXPECT_EQ(0, PAL_Select(dc));
    ReleaseDC(NULL, dc);
    PAL_UpdateUserColors();
    PAL_Free();
}

TEST(PaletteTest, PaletteRelativeColour)
{
    // The top byte 2 marks the colour as palette-relative; blue, green and red follow below it.
    EXPECT_EQ(0x02030201u, PAL_PaletteRGB(1, 2, 3));
    EXPECT_EQ(0x02FF0000u, PAL_PaletteRGB(0, 0, 255));
}
