/* Image display: headers for each screen depth and kind of picture,
 * drawing into memory bitmaps, the colour refresh, the button blits and BMP
 * files read back by the system. */
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "core/app.h"
#include "core/palette.h"
#include "core/prefs.h"
#include "core/window.h"
#include "media/imagecache.h"
#include "media/imgdisplay.h"
#include "display_fixture.h"
#include "media_fixture.h"
#include "picture_files.h"

namespace {

// Reads four bytes as a little-endian number, low byte first: 46 04 00 00 gives 0x446, which is
// 1094. The uint8_t casts keep bytes above 0x7F from being sign-extended. The caller must make
// sure that at + 3 lies inside the string, since nothing is checked here.
uint32_t Word32(const std::string &s, size_t at)
{
    return (uint8_t)s[at] | ((uint8_t)s[at + 1] << 8) | ((uint8_t)s[at + 2] << 16) |
           ((uint32_t)(uint8_t)s[at + 3] << 24);
}

/* The system's own reading of a BMP file, as 32-bit pixels. */
std::vector<COLORREF> LoadBmp(const char *path, int width, int height)
{
    std::vector<COLORREF> colors;
    // With zero sizes the bitmap keeps the file's own dimensions, and LR_CREATEDIBSECTION keeps
    // its pixel format instead of converting it to the screen's.
    HBITMAP bitmap = (HBITMAP)LoadImageA(NULL, path, IMAGE_BITMAP, 0, 0,
                                         LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    // An unreadable file gives an empty vector, so callers check the size before they index it.
    if (!bitmap)
        return colors;
    PictureCanvas c(width, height, 0);
    HDC source = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(source, bitmap);
    BitBlt(c.dc, 0, 0, width, height, source, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a device context, so the old object
    // goes back first.
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(bitmap);
    // Pixels are stored from the top row down, so pixel (x, y) is element y * width + x whatever
    // the row order in the file.
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            colors.push_back(c.At(x, y));
    return colors;
}

std::string TempPath(const char *name)
{
    char dir[MAX_PATH];
    // The path from GetTempPathA ends in a backslash, so the name can follow directly.
    GetTempPathA(sizeof dir, dir);
    return std::string(dir) + name;
}

using Display = DisplayFixture;

}  // namespace

TEST_F(Display, HeadersForEachScreen)
{
    struct Case {
        int depth;
        uint32_t flags;
        int bitCount, colors, transparentAfter;
        bool shared;
    };
    // The same flags give different headers by depth. An unflagged picture has 256 colours on all
    // the screens tried, while IMG_DISPLAY_FORMAT means 256 on an 8-bit screen, 16 on a 4-bit one
    // and no table at 24 bits. Only the 8-bit cases share the palette.
    const Case cases[] = {
        {8, 0, 8, 256, 216, true},                    /* GIF on the cube */
        {8, IMG_DISPLAY_FORMAT, 8, 256, 3, true},     /* JPEG */
        {8, IMG_ONE_BIT, 1, 2, -1, true},             /* XBM keeps -1 */
        {4, 0, 8, 256, 3, false},
        {4, IMG_DISPLAY_FORMAT, 8, 16, 3, false},
        {4, IMG_ONE_BIT, 1, 2, -1, false},
        {24, 0, 8, 256, 3, false},
        {24, IMG_DISPLAY_FORMAT, 24, 0, 3, false},
        {32, IMG_ONE_BIT, 1, 2, -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << " flags " << c.flags);
        gApp.screenDepth = c.depth;
        ImageInfo *r = IndexedRecord("http://h/h.gif", c.flags & IMG_ONE_BIT ? -1 : 3);
        r->width = 20;
        r->flags = c.flags;
        ASSERT_EQ(0, DIB_BuildDisplayHeader(NULL, r));
        const BITMAPINFOHEADER &h = r->header->bmiHeader;
        EXPECT_EQ(40u, h.biSize);
        EXPECT_EQ(4, h.biHeight);
        EXPECT_EQ(c.bitCount, h.biBitCount);
        // One-bit rows are padded to whole 32-bit units and the header gives the padded width, so
        // 20 pixels become 32.
        EXPECT_EQ(c.flags & IMG_ONE_BIT ? 32 : 20, h.biWidth);
        EXPECT_EQ(c.colors, DIB_ColorCount(&h));
        EXPECT_EQ(c.transparentAfter, r->transparent);
        EXPECT_EQ(c.shared, (r->flags & IMG_SHARED_PALETTE) != 0);
        if (c.shared && c.bitCount == 8) {
            // With the shared palette the colour table holds 16-bit palette indices instead of RGB
            // quads, hence the cast. Entries 0 to 217 stand for themselves and those after them
            // are 0.
            const WORD *indices = (const WORD *)r->header->bmiColors;
            EXPECT_EQ(217, indices[217]);
            EXPECT_EQ(0, indices[218]);
        } else if (c.shared) {
            const WORD *indices = (const WORD *)r->header->bmiColors;
            // The two colours of a one-bit picture are the palette entries behind the 216 cube
            // colours: 216 for the background and 217 for the text.
            EXPECT_EQ(216, indices[0]);
            EXPECT_EQ(217, indices[1]);
        } else if (c.flags & IMG_ONE_BIT) {
            EXPECT_EQ(30, r->header->bmiColors[0].rgbBlue);  /* background */
            EXPECT_EQ(240, r->header->bmiColors[1].rgbRed);  /* text */
        } else if (c.colors == 256) {
            EXPECT_EQ(150, r->header->bmiColors[1].rgbGreen);
            EXPECT_EQ(10, r->header->bmiColors[3].rgbRed);   /* transparent: background */
        } else if (c.colors == 16) {
            EXPECT_EQ(128, r->header->bmiColors[1].rgbRed);
            EXPECT_EQ(192, r->header->bmiColors[8].rgbBlue);
        }
        // The cases reuse one address, so the cache is emptied between them. This has to come
        // after the last check, because h refers to memory of the record.
        IMG_FreeAll();
    }
}

TEST_F(Display, EightAndFourBitScreens)
{
    PaletteScreen();
    /* Cube pixels through the shared palette, 216 left transparent. */
    ImageInfo *r = IMG_GetImage("http://h/cube.gif", 0, 0, NULL, -1);
    r->width = r->height = 4;
    r->bits = (uint8_t *)malloc(16);
    // A cube index is 36 * red + 6 * green + blue with levels from 0 to 5: 180 is pure red, 35 is
    // green and blue at full, and 216 is the first value beyond the cube.
    const uint8_t cube[4] = {0, 36 * 5, 6 * 5 + 5, 216};
    for (int i = 0; i < 16; i++)
        r->bits[i] = cube[i % 4];
    r->flags = 0;
    ASSERT_EQ(0, DIB_BuildDisplayHeader(NULL, r));
    EXPECT_EQ(216, r->transparent);
    PictureCanvas c(4, 4, RGB(255, 255, 255));
    // The header holds palette indices, which Windows looks up in the palette of the target
    // context. It must be selected and realized before the drawing.
    SelectPalette(c.dc, gPalette, FALSE);
    RealizePalette(c.dc);
    Draw(NULL, c, r, 0, 0);
    EXPECT_EQ(RGB(0, 0, 0), c.At(0, 0));
    EXPECT_EQ(RGB(255, 0, 0), c.At(1, 0));
    EXPECT_EQ(RGB(0, 255, 255), c.At(2, 0));
    EXPECT_EQ(RGB(10, 20, 30), c.At(3, 0));  /* entry 216, the background */

    /* A 4-bit screen: JPEG pixels index the fixed 16 colours. */
    PAL_Free();
    gApp.screenDepth = 4;
    ImageInfo *j = IMG_GetImage("http://h/j.jpg", 0, 0, NULL, -1);
    j->width = j->height = 4;
    j->bits = (uint8_t *)malloc(16);
    // Each pixel gets its own index. Counted from the top, pixel (x, y) holds (3 - y) * 4 + x, so
    // (1, 1) is 9 and (3, 0) is 15.
    for (int i = 0; i < 16; i++)
        j->bits[i] = (uint8_t)i;
    j->flags = IMG_DISPLAY_FORMAT;
    ASSERT_EQ(0, DIB_BuildDisplayHeader(NULL, j));
    PictureCanvas d(4, 4, RGB(255, 255, 255));
    Draw(NULL, d, j, 0, 0);
    EXPECT_EQ(RGB(0, 0, 0), d.At(0, 3));      /* bits row 0 is the bottom */
    EXPECT_EQ(RGB(255, 0, 0), d.At(1, 1));    /* index 9 */
    EXPECT_EQ(RGB(255, 255, 255), d.At(3, 0));
}

TEST_F(Display, StretchDrawBuildsItsOwnHeader)
{
    struct Case {
        int depth;
        uint32_t flags;
        COLORREF first;   /* what pixel value 0 / the first BGR pixel shows */
    };
    gApp.screenDepth = 24;
    ImageInfo *jpeg = IMG_GetImage("http://h/s.jpg", 0, 0, NULL, -1);
    jpeg->width = 2;
    jpeg->height = 2;
    // Two BGR pixels take 6 bytes, padded to a row of 8. The rows run from the bottom up, so the
    // top row starts at byte 8.
    jpeg->bits = (uint8_t *)calloc(16, 1);
    jpeg->bits[8] = 200;   /* top row, first pixel: blue 200 */
    jpeg->bits[10] = 100;  /* red 100 */
    jpeg->flags = IMG_DISPLAY_FORMAT;
    PictureCanvas c(4, 4, RGB(255, 255, 255));
    // No header has been built for this record. The result is the number of source rows, 2, not
    // the 4 rows they are stretched over.
    EXPECT_EQ(2, DIB_StretchDraw(c.dc, 0, 0, 4, 4, 0, 0, 2, 2, jpeg));
    EXPECT_EQ(RGB(100, 0, 200), c.At(0, 0));
    EXPECT_EQ(RGB(0, 0, 0), c.At(3, 3));

    /* On the cube the transparent entry prints white, and a one-bit
     * picture gets white and black. */
    PaletteScreen();
    ImageInfo *gif = IndexedRecord("http://h/p.gif", -1);
    // The first eight bytes are the two lower rows, so the transparent value 216 shows at (0, 3)
    // and red, 180, at (0, 0).
    for (int i = 0; i < 16; i++)
        gif->bits[i] = i < 8 ? 216 : 36 * 5;
    ASSERT_EQ(0, DIB_BuildDisplayHeader(NULL, gif));
    DIB_StretchDraw(c.dc, 0, 0, 4, 4, 0, 0, 4, 4, gif);
    EXPECT_EQ(RGB(255, 0, 0), c.At(0, 0));
    EXPECT_EQ(RGB(255, 255, 255), c.At(0, 3));
    ImageInfo *xbm = IMG_GetImage("http://h/x.xbm", 0, 0, NULL, -1);
    xbm->width = 3;
    xbm->height = 1;
    xbm->bits = (uint8_t *)calloc(4, 1);
    // The highest bit is the leftmost pixel: 0x40 is 01000000, which sets the second one. Both
    // pixels checked below were red after the previous drawing, so white and black can only come
    // from this one.
    xbm->bits[0] = 0x40;  /* pixel 1 set */
    xbm->flags = IMG_ONE_BIT;
    ASSERT_EQ(0, DIB_BuildDisplayHeader(NULL, xbm));
    DIB_StretchDraw(c.dc, 0, 0, 3, 1, 0, 0, 3, 1, xbm);
    EXPECT_EQ(RGB(255, 255, 255), c.At(0, 0));
    EXPECT_EQ(RGB(0, 0, 0), c.At(1, 0));
}

TEST_F(Display, RefreshGivesTransparentColoursTheNewBackground)
{
    gApp.screenDepth = 24;
    ImageInfo *r = IndexedRecord("http://h/r.gif", 2);
    ImageInfo *opaque = IndexedRecord("http://h/o.gif", -1);
    DIB_BuildDisplayHeader(NULL, r);
    DIB_BuildDisplayHeader(NULL, opaque);
    BITMAPINFO *kept = opaque->header;
    // The background changes only after both headers exist, so they still hold the old colour when
    // the refresh runs.
    gPrefs.Background_Color = RGB(77, 88, 99);
    DIB_RefreshBackground();
    ASSERT_NE(nullptr, r->header);
    EXPECT_EQ(77, r->header->bmiColors[2].rgbRed);
    EXPECT_EQ(99, r->header->bmiColors[2].rgbBlue);
    PALETTEENTRY entry;
    // The new colour has to reach the record's logical palette as well as its header, or the two
    // would disagree about entry 2.
    ASSERT_EQ(1u, GetPaletteEntries(r->palette, 2, 1, &entry));
    EXPECT_EQ(88, entry.peGreen);
    // An unchanged pointer shows that the header of a picture without a transparent colour was not
    // built anew.
    EXPECT_EQ(kept, opaque->header);  /* nothing to refresh */
}

TEST_F(Display, ButtonBlits)
{
    PictureCanvas target(4, 4, RGB(0, 0, 255));
    HDC screen = GetDC(NULL);
    // The bitmap is made from the screen's context because a fresh memory context holds a
    // monochrome bitmap, and one compatible with that would lose the red.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
    ReleaseDC(NULL, screen);
    {
        PictureCanvas paint(4, 4, RGB(255, 255, 255));
        HDC dc = CreateCompatibleDC(NULL);
        HGDIOBJ old = SelectObject(dc, bitmap);
        BitBlt(dc, 0, 0, 4, 4, paint.dc, 0, 0, SRCCOPY);
        SetPixel(dc, 1, 1, RGB(255, 0, 0));
        // A bitmap can be selected into only one context at a time, so it is released here before
        // the blit functions get it.
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    // White is the colour to leave out, so of the 16 pixels only the red one at (1, 1) is drawn.
    DIB_BltTransparentBitmap(target.dc, bitmap, 0, 0, RGB(255, 255, 255));
    EXPECT_EQ(RGB(255, 0, 0), target.At(1, 1));
    EXPECT_EQ(RGB(0, 0, 255), target.At(0, 0));  /* white left the target alone */
    // The plain blit copies white too, but only the 2 x 2 corner, so (3, 3) stays blue.
    DIB_BltBitmap(target.dc, bitmap, 0, 0, 2, 2);
    EXPECT_EQ(RGB(255, 255, 255), target.At(0, 0));
    EXPECT_EQ(RGB(0, 0, 255), target.At(3, 3));
    /* The source bitmap is as it was. */
    DIB_BltTransparentBitmap(target.dc, bitmap, 0, 0, RGB(255, 0, 0));
    // With red left out, the white pixels are drawn. This one was blue until now, so the white
    // comes from a bitmap that the earlier calls left intact.
    EXPECT_EQ(RGB(255, 255, 255), target.At(3, 3));
    DeleteObject(bitmap);
}

TEST_F(Display, SavedBmpFiles)
{
    gApp.screenDepth = 24;
    // All the pictures are saved under this one path. The exact sizes checked below also show that
    // a shorter file leaves nothing of the longer one before it.
    std::string path = TempPath("media-save.bmp");

    /* 8 bits: 1,078 bytes before the pixels. */
    ImageInfo *r = IndexedRecord("http://h/b.gif", -1);
    // The fourth byte of each row becomes padding, so the pixel data keeps its 16 bytes.
    r->width = 3;  /* rows stay 4 bytes */
    DIB_BuildDisplayHeader(NULL, r);
    ASSERT_EQ(1, DIB_SaveAsBMP(path.c_str(), r->header, r->bits));
    std::string file = ReadWholeFile(path);
    // 14 bytes of file header, 40 of picture header and 256 table entries of 4 bytes make 1078;
    // four rows of 4 bytes follow.
    ASSERT_EQ(1078u + 16, file.size());
    EXPECT_EQ("BM", file.substr(0, 2));
    // The file header has the total size at byte 2 and the offset of the pixels at byte 10. The
    // picture header starts at byte 14 with its own size.
    EXPECT_EQ(1094u, Word32(file, 2));
    EXPECT_EQ(1078u, Word32(file, 10));
    EXPECT_EQ(40u, Word32(file, 14));
    // Table entries start at byte 54 and are stored as blue, green, red and a spare byte, so green
    // is at offset 1 and red at offset 2.
    EXPECT_EQ(150, (uint8_t)file[54 + 4 + 1]);  /* entry 1, green */
    std::vector<COLORREF> read = LoadBmp(path.c_str(), 3, 4);
    ASSERT_EQ(12u, read.size());
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 3; x++)
            EXPECT_EQ(kColors[(x + y) % 4], read[(size_t)y * 3 + x]);

    /* 24 bits: no table. */
    ImageInfo *j = IMG_GetImage("http://h/b.jpg", 0, 0, NULL, -1);
    j->width = 2;
    j->height = 1;
    j->bits = (uint8_t *)calloc(8, 1);
    j->bits[3] = 255;  /* second pixel blue */
    j->flags = IMG_DISPLAY_FORMAT;
    DIB_BuildDisplayHeader(NULL, j);
    ASSERT_EQ(1, DIB_SaveAsBMP(path.c_str(), j->header, j->bits));
    file = ReadWholeFile(path);
    EXPECT_EQ(54u + 8, file.size());
    EXPECT_EQ(54u, Word32(file, 10));
    read = LoadBmp(path.c_str(), 2, 1);
    ASSERT_EQ(2u, read.size());
    EXPECT_EQ(RGB(0, 0, 255), read[1]);

    /* One bit: the two colours are written so that readers agree. */
    ImageInfo *x = IMG_GetImage("http://h/b.xbm", 0, 0, NULL, -1);
    x->width = 20;
    x->height = 1;
    x->bits = (uint8_t *)calloc(4, 1);
    // The top bit sets only the first pixel, which must read back in the text colour; the second
    // shows the background.
    x->bits[0] = 0x80;
    x->flags = IMG_ONE_BIT;
    DIB_BuildDisplayHeader(NULL, x);
    ASSERT_EQ(1, DIB_SaveAsBMP(path.c_str(), x->header, x->bits));
    file = ReadWholeFile(path);
    // The table has just two entries: 14 + 40 + 2 * 4 = 62. The 20 pixels are padded to 32 bits, 4
    // bytes.
    EXPECT_EQ(62u + 4, file.size());
    read = LoadBmp(path.c_str(), 2, 1);
    ASSERT_EQ(2u, read.size());
    EXPECT_EQ(RGB(240, 230, 220), read[0]);
    EXPECT_EQ(RGB(10, 20, 30), read[1]);

    /* On an 8-bit screen the file carries the shared palette. */
    PaletteScreen();
    ImageInfo *cube = IMG_GetImage("http://h/c.gif", 0, 0, NULL, -1);
    cube->width = 2;
    cube->height = 1;
    cube->bits = (uint8_t *)calloc(4, 1);
    cube->bits[1] = 36 * 5 + 5;  /* magenta */
    cube->flags = 0;
    DIB_BuildDisplayHeader(NULL, cube);
    ASSERT_EQ(1, DIB_SaveAsBMP(path.c_str(), cube->header, cube->bits));
    file = ReadWholeFile(path);
    EXPECT_EQ(1078u + 4, file.size());
    // The header has only palette indices, which mean nothing outside the program, so the file
    // must hold real colours: entry 185 has full red, and 230, past the entries in use, is black.
    EXPECT_EQ(255, (uint8_t)file[54 + 4 * 185 + 2]);  /* red of entry 185 */
    EXPECT_EQ(10, (uint8_t)file[54 + 4 * 216 + 2]);   /* entry 216: the background */
    EXPECT_EQ(0, (uint8_t)file[54 + 4 * 230 + 2]);
    read = LoadBmp(path.c_str(), 2, 1);
    ASSERT_EQ(2u, read.size());
    EXPECT_EQ(RGB(255, 0, 255), read[1]);

    /* A file that cannot be made is reported as a failure. */
    EXPECT_EQ(0, DIB_SaveAsBMP("Z:\\no\\such\\dir\\x.bmp", cube->header, cube->bits));
    DeleteFileA(path.c_str());
}
