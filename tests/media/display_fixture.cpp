/* Pictures drawn in the tests. */
#include "display_fixture.h"

#include <stdlib.h>

#include "core/app.h"
#include "core/atom.h"
#include "core/palette.h"
#include "core/prefs.h"
#include "media/imagecache.h"
#include "media/imgdisplay.h"
#include "net/converter.h"

// Lets tests draw a small known picture into memory and read single pixels back. IndexedRecord
// fills a cache record with palette indices, Draw passes it to DIB_DrawImage, and
// PictureCanvas::At reports the resulting colour. The fixtures set the globals this depends on,
// such as the screen depth, so they must run before drawing.
PictureCanvas::PictureCanvas(int w, int h, COLORREF fill) : width(w), height(h)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A negative height puts the top row first, so At can index by y directly.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc = CreateCompatibleDC(NULL);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, (void **)&pixels, NULL, 0);
    old = SelectObject(dc, bitmap);
    // COLORREF keeps red in the low byte, the bitmap keeps blue there: RGB(10, 20, 30) is stored
    // as 0x0A141E.
    for (int i = 0; i < w * h; i++)
        pixels[i] = (GetRValue(fill) << 16) | (GetGValue(fill) << 8) | GetBValue(fill);
}

PictureCanvas::~PictureCanvas()
{
    // A bitmap cannot be deleted while selected, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

COLORREF PictureCanvas::At(int x, int y) const
{
    // GDI may batch drawing calls; flushing completes them before memory is read.
    GdiFlush();
    uint32_t p = pixels[(size_t)y * width + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

const COLORREF kColors[4] = {RGB(200, 0, 0), RGB(0, 150, 0), RGB(0, 0, 250), RGB(90, 90, 90)};

HPALETTE FourColorPalette(void)
{
    LOGPALETTE *lp = PAL_NewLogPalette(256);
    for (int i = 0; i < 4; i++) {
        lp->palPalEntry[i].peRed = GetRValue(kColors[i]);
        lp->palPalEntry[i].peGreen = GetGValue(kColors[i]);
        lp->palPalEntry[i].peBlue = GetBValue(kColors[i]);
    }
    // CreatePalette copies the entries, so the log palette can be freed.
    HPALETTE palette = CreatePalette(lp);
    free(lp);
    return palette;
}

ImageInfo *IndexedRecord(const char *address, int transparent)
{
    ImageInfo *r = IMG_GetImage(address, 0, 0, NULL, -1);
    r->width = r->height = 4;
    r->bits = (uint8_t *)malloc(16);
    // The top left index 0 lands in bits[12]. Rows of 4 bytes already meet the DIB alignment and
    // need no padding.
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            r->bits[(3 - y) * 4 + x] = (uint8_t)((x + y) % 4);
    r->palette = FourColorPalette();
    r->transparent = transparent;
    r->flags = 0;
    return r;
}

void Draw(WindowRecord *w, PictureCanvas &c, ImageInfo *r, int left, int top, int border)
{
    // On an 8-bit screen the colour table is read as palette indices, so the depth must be set
    // before drawing.
    UINT usage = gApp.screenDepth == 8 ? DIB_PAL_COLORS : DIB_RGB_COLORS;
    // The target grows by the border on both sides: a 4 x 4 record with border 2 takes 8 x 8.
    DIB_DrawImage(w, c.dc, left, top, left + r->width + 2 * border, top + r->height + 2 * border,
                  border, 0, 0, r->width, r->height, r->bits, r->header, usage, SRCCOPY,
                  r->transparent);
}

void DisplayFixture::SetUp()
{
    MediaFixture::SetUp();
    gPrefs.Background_Color = RGB(10, 20, 30);
    gPrefs.Text_Color = RGB(240, 230, 220);
}

void DisplayFixture::TearDown()
{
    PAL_Free();
    MediaFixture::TearDown();
}

void DisplayFixture::PaletteScreen()
{
    gApp.screenDepth = 8;
    LOGPALETTE *lp = PAL_MakeBrowserLogPalette();
    gPalette = CreatePalette(lp);
    free(lp);
}

void ImageStreamFixture::SetUp()
{
    MediaFixture::SetUp();
    gApp.screenDepth = 24;
    // Called for the side effect of making the atoms; the results are not kept.
    for (const char *type : {"image/gif", "image/jpeg", "www/inline_image"})
        ATOM_For(type);
}

Stream *ImageStreamFixture::Open(Request *request, const char *type)
{
    return FMT_MakeStream(NULL, ATOM_For(type), request);
}
