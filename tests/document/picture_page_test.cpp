/* Pictures on the page of the document a window shows: what shows through
 * a transparent picture (the document's colour or its tiled background),
 * and rows drawn progressively in every window showing the picture. */
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "../media/display_fixture.h"
#include "../media/gif_writer.h"
#include "../media/media_fixture.h"
#include "core/app.h"
#include "core/atom.h"
#include "core/palette.h"
#include "core/prefs.h"
#include "core/window.h"
#include "document/document.h"
#include "document/element.h"
#include "media/imagecache.h"
#include "media/imgdisplay.h"
#include "net/converter.h"
#include "net/request.h"
#include "net/stream.h"

namespace {

struct Page {
    Document document;
    Page() { memset(&document, 0, sizeof document); }
};

using Display = DisplayFixture;
using ImageStreams = ImageStreamFixture;

}  // namespace

TEST_F(Display, OpaqueAndTransparentDrawing)
{
    gApp.screenDepth = 24;
    ImageInfo *r = IndexedRecord("http://h/t.gif", 2);
    ASSERT_EQ(0, DIB_BuildDisplayHeader(NULL, r));
    WindowRecord *w = TestWindow();
    Page page;
    page.document.docFlags = DOC_FLAG_BGCOLOR;
    page.document.backgroundColor = RGB(1, 2, 3);
    w->currentDoc = &page.document;
    w->scrollX = 10;
    w->scrollY = 20;

    PictureCanvas c(12, 12, RGB(255, 255, 255));
    Draw(w, c, r, 12, 22, 1);  /* document (13, 23) is canvas (3, 3) */
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 4; x++) {
            int index = (x + y) % 4;
            COLORREF want = index == 2 ? RGB(1, 2, 3) : kColors[index];
            EXPECT_EQ(want, c.At(3 + x, 3 + y)) << x << "," << y;
        }
    }
    EXPECT_EQ(RGB(255, 255, 255), c.At(2, 2));  /* the border is not painted */
    EXPECT_EQ(RGB(255, 255, 255), c.At(7, 7));

    /* What shows through: the page colour unless documents may not choose
     * colours, else the setting or the system's window colour. */
    gPrefs.Ignore_Document_Attributes = 1;
    Draw(w, c, r, 10, 20);
    EXPECT_EQ(RGB(10, 20, 30), c.At(2, 0));
    gPrefs.Use_System_Colors = 1;
    Draw(w, c, r, 10, 20);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), c.At(2, 0));
    gPrefs.Use_System_Colors = 0;
    Draw(NULL, c, r, 0, 0);
    EXPECT_EQ(RGB(10, 20, 30), c.At(2, 0));

    /* Without transparency the picture is copied as it is; an index
     * outside the colour table has nothing to hide. */
    r->transparent = -1;
    DIB_BuildDisplayHeader(NULL, r);
    Draw(NULL, c, r, 0, 0);
    EXPECT_EQ(kColors[2], c.At(2, 0));
    r->transparent = 300;
    DIB_BuildDisplayHeader(NULL, r);
    Draw(NULL, c, r, 0, 0);
    EXPECT_EQ(kColors[2], c.At(2, 0));
}

TEST_F(Display, TransparentPixelsShowTheTilesOfThePage)
{
    gApp.screenDepth = 24;
    /* A 3 x 2 background of six colours, tiled from the document's corner. */
    ImageInfo *tile = IMG_GetImage("http://h/bg.gif", 0, 0, NULL, -1);
    tile->width = 3;
    tile->height = 2;
    tile->bits = (uint8_t *)calloc(8, 1);
    uint8_t rows[2][3] = {{0, 1, 2}, {3, 1, 0}};
    for (int y = 0; y < 2; y++)
        memcpy(tile->bits + (1 - y) * 4, rows[y], 3);
    tile->palette = FourColorPalette();
    tile->transparent = -1;
    tile->flags = 0;
    ASSERT_EQ(0, DIB_BuildDisplayHeader(NULL, tile));
    auto tileColor = [&](int x, int y) { return kColors[rows[((y % 2) + 2) % 2][((x % 3) + 3) % 3]]; };

    WindowRecord *w = TestWindow();
    Page page;
    page.document.background = tile;
    w->currentDoc = &page.document;
    w->scrollX = 2;
    w->scrollY = 3;

    PictureCanvas c(16, 16, RGB(255, 255, 255));
    DIB_TileBackground(w, c.dc, 2, 3, 18, 19, w->scrollX, w->scrollY);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            ASSERT_EQ(tileColor(x + 2, y + 3), c.At(x, y)) << x << "," << y;

    /* A transparent picture at document (5, 7): its holes show the tiles
     * lined up with the page, not with the picture's corner. */
    PictureCanvas d(16, 16, RGB(255, 255, 255));
    ImageInfo *r = IndexedRecord("http://h/over.gif", 1);
    ASSERT_EQ(0, DIB_BuildDisplayHeader(NULL, r));
    Draw(w, d, r, 5, 7);
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 4; x++) {
            int index = (x + y) % 4;
            COLORREF want = index == 1 ? tileColor(5 + x, 7 + y) : kColors[index];
            EXPECT_EQ(want, d.At(3 + x, 4 + y)) << x << "," << y;
        }
    }
}

TEST_F(ImageStreams, RowsAreDrawnInEveryWindowShowingThePicture)
{
    gPrefs.Display_Images_Progressively = 1;
    gPrefs.Reformat_Handling = 1;
    /* A page with the picture twice, shown in one window and drawn into a
     * memory bitmap; rows appear as they are decoded. */
    Document page;
    memset(&page, 0, sizeof page);
    page.elementCount = 3;
    page.elements = (DocElement *)calloc(3, sizeof(DocElement));
    page.pixelsPerInch = 72;
    ImageInfo *record = IMG_GetImage("http://h/rows.gif", 0, 0, &page, 0);
    IMG_GetImage("http://h/rows.gif", 0, 0, &page, 2);
    for (int i : {0, 2}) {
        page.elements[i].kind = ELEM_IMAGE;
        page.elements[i].kindData2.image = record;
        SetRect(&page.elements[i].rect, i * 10, 0, i * 10 + 8, 16);
    }
    page.elements[1].kind = ELEM_TEXT;

    HDC dc = CreateCompatibleDC(NULL);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 32;
    info.bmiHeader.biHeight = -16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    uint32_t *pixels;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, (void **)&pixels, NULL, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    memset(pixels, 0xFF, 32 * 16 * 4);
    WindowRecord *w = TestWindow();
    w->currentDoc = &page;
    w->paintDC = dc;
    w->next = gWindowList;
    gWindowList = w;

    GifPlan plan;
    plan.width = 8;
    plan.height = 16;
    plan.globalColors = {{0, 0, 0}, {0, 0, 200}};
    plan.minCodeSize = 2;
    plan.subBlock = 1;
    plan.pixels.assign(8 * 16, 1);
    for (int i = 0; i < 8 * 16; i += 3)
        plan.pixels[i] = 0;
    std::string gif = GifFile(plan);
    Request *request = ImageRequest("http://h/rows.gif");
    Stream *stream = Open(request, "image/gif");
    size_t fed = 0;
    while (fed < gif.size() && record->readyRow < 4) {
        stream->cls->putChar(stream, gif[fed]);
        fed++;
    }
    std::string rest = gif.substr(fed);
    GdiFlush();
    int rows = record->readyRow;
    ASSERT_GT(rows, 0);
    ASSERT_LT(rows, 16);
    EXPECT_EQ(rows, record->drawnRow);
    auto at = [&](int x, int y) { return pixels[y * 32 + x] & 0xFFFFFF; };
    EXPECT_EQ(0x0000C8u, at(1, 0));   /* drawn, in both places */
    EXPECT_EQ(0x0000C8u, at(21, 0));
    EXPECT_EQ(0xFFFFFFu, at(1, 15));  /* not decoded yet */
    EXPECT_EQ(0xFFFFFFu, at(9, 0));   /* between the pictures */
    stream->cls->write(stream, &rest[0], (int)rest.size());
    stream->cls->free(stream);
    GdiFlush();
    EXPECT_EQ(0x0000C8u, at(21, 15));
    EXPECT_EQ(0u, at(20, 15));  /* a black pixel of the pattern */

    gWindowList = w->next;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    FreeImageRequest(request);
    IMG_FreeAll();
    free(page.elements);
}
