/* Image display: headers for the screen depth, opaque and transparent
 * drawing, background tiling, colour refresh, button blits and BMP files.
 *
 * Transparent drawing composes the picture in a memory bitmap over what
 * lies behind it (the tiled background, lined up with the page's tiles, or
 * the page colour) with two passes: a mask table that is white only at the
 * transparent entry (AND), then the picture with that entry black (OR). */
#include "media/imgdisplay.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/error.h"
#include "core/palette.h"
#include "core/prefs.h"
#include "core/window.h"
#include "lumeret_core_ids.h"
#include "lumeret_media_ids.h"
#include "media/imagecache.h"
#include "media/imgprogress.h"

// DIB_Make16ColorHeader copies the rows in this order, so a pixel value is also a row number:
// value 12 shows {0, 0, 255}. Reordering the rows would recolour pixels already quantised to the
// table.
const unsigned char gFixedColors16[16][3] = {
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
    {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {128, 128, 128},
    {192, 192, 192}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

// Shared-palette indices that DIB_SetMaskEntry writes as the two mask values. The white one lies
// just below entry 216, which is kept for the background.
enum { CUBE_WHITE = 215, CUBE_BLACK = 0 };

// Depth 8 is the one depth at which DIB_BuildDisplayHeader stores palette indices instead of
// colours, so filling, tiling, BMP writing and the background refresh branch on this test too.
static int DIB_PaletteScreen(void)
{
    return gApp.screenDepth == 8;
}

int DIB_RowBytes(const BITMAPINFOHEADER *header)
{
    // The product is formed in 64 bits, so a wide picture does not overflow int before the
    // division. Rounding is up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31)
    // / 32 gives 4 units, so 16 bytes.
    return (int)(((long long)header->biWidth * header->biBitCount + 31) / 32 * 4);
}

int DIB_ColorCount(const BITMAPINFOHEADER *header)
{
    // A header that names its count wins, as the 16-colour one does. With 0 the depth decides: 256
    // entries for 8 bits, 2 for one bit, and none above 8 bits, where pixels carry their colour
    // directly.
    if (header->biClrUsed)
        return (int)header->biClrUsed;
    return header->biBitCount <= 8 ? 1 << header->biBitCount : 0;
}

/* A zeroed header with room for `colors` table entries. */
static BITMAPINFO *DIB_NewHeader(int width, int height, int bitCount, int colors)
{
    // With 0 colours the block ends right after the BITMAPINFOHEADER, so bmiColors of such a
    // header must not be read or written. The caller owns the block.
    BITMAPINFO *info =
        (BITMAPINFO *)calloc(1, sizeof(BITMAPINFOHEADER) + (size_t)colors * sizeof(RGBQUAD));
    if (!info)
        return NULL;
    BITMAPINFOHEADER *h = &info->bmiHeader;
    h->biSize = sizeof(BITMAPINFOHEADER);
    // One-bit widths are rounded up to 16 pixels, so 20 becomes 32. The header can therefore be
    // wider than the record, and drawing code has to take the visible width from the record or
    // from its source rectangle.
    h->biWidth = bitCount == 1 ? (width + 15) / 16 * 16 : width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = (WORD)bitCount;
    h->biCompression = BI_RGB;
    return info;
}

// A COLORREF keeps red in its lowest byte while an RGBQUAD starts with blue, so the channels are
// moved one by one; copying the value whole would swap red and blue.
static RGBQUAD DIB_Quad(COLORREF color)
{
    RGBQUAD q;
    q.rgbBlue = GetBValue(color);
    q.rgbGreen = GetGValue(color);
    q.rgbRed = GetRValue(color);
    q.rgbReserved = 0;
    return q;
}

/* The palette's first 256 entries, the rest zero. */
static void DIB_PaletteEntries(HPALETTE palette, PALETTEENTRY entries[256])
{
    // Clearing first defines the entries a short or missing palette does not supply: they come out
    // black instead of holding stack contents.
    memset(entries, 0, 256 * sizeof(PALETTEENTRY));
    if (palette)
        GetPaletteEntries(palette, 0, 256, entries);
}

/* The shared palette's colours (computed when it was never made), the
 * entries beyond its 218 zero. */
static void DIB_SharedEntries(PALETTEENTRY entries[256])
{
    memset(entries, 0, 256 * sizeof(PALETTEENTRY));
    if (gPalette) {
        GetPaletteEntries(gPalette, 0, PAL_ENTRY_COUNT, entries);
        return;
    }
    // Without a realised gPalette the same colours are taken from a freshly made logical palette,
    // which is freed here. If that fails too, the entries stay black.
    LOGPALETTE *shared = PAL_MakeBrowserLogPalette();
    if (shared) {
        memcpy(entries, shared->palPalEntry, PAL_ENTRY_COUNT * sizeof(PALETTEENTRY));
        free(shared);
    }
}

/* An 8-bit header coloured from palette entries, with the transparent
 * entry (when 0 to 255) given its own colour. */
static BITMAPINFO *DIB_HeaderFromEntries(int width, int height, const PALETTEENTRY entries[256],
                                         int transparent, COLORREF transparentColor)
{
    BITMAPINFO *info = DIB_NewHeader(width, height, 8, 256);
    if (!info)
        return NULL;
    for (int i = 0; i < 256; i++)
        info->bmiColors[i] = DIB_Quad(RGB(entries[i].peRed, entries[i].peGreen, entries[i].peBlue));
    // The range check lets callers pass -1 for no transparency; the table then keeps the palette's
    // own colours.
    if (transparent >= 0 && transparent < 256)
        info->bmiColors[transparent] = DIB_Quad(transparentColor);
    return info;
}

// Pixel bits of 0 take the first colour and bits of 1 the second, so the argument order decides
// which part of a one-bit picture is foreground.
static BITMAPINFO *DIB_TwoColorHeader(int width, int height, COLORREF zero, COLORREF one)
{
    BITMAPINFO *info = DIB_NewHeader(width, height, 1, 2);
    if (!info)
        return NULL;
    info->bmiColors[0] = DIB_Quad(zero);
    info->bmiColors[1] = DIB_Quad(one);
    return info;
}

BITMAPINFO *DIB_MakeMaskOrCubeHeader(int width, int height, int oneBit)
{
    BITMAPINFO *info = DIB_NewHeader(width, height, oneBit ? 1 : 8, oneBit ? 2 : 256);
    if (!info)
        return NULL;
    // For DIB_PAL_COLORS the table is an array of 16-bit indices laid over bmiColors. The block is
    // sized for RGBQUADs, so the indices fill just its first half. Reading these entries as
    // colours would give nonsense, so the header must be drawn with the matching usage.
    WORD *indices = (WORD *)info->bmiColors;
    if (oneBit) {
        indices[0] = PAL_BACKGROUND_ENTRY;
        indices[1] = PAL_TEXT_ENTRY;
    } else {
        // Indices from 218 on would point past the shared palette, so they fall back to entry 0.
        for (int i = 0; i < 256; i++)
            indices[i] = (WORD)(i < PAL_ENTRY_COUNT ? i : 0);
    }
    return info;
}

BITMAPINFO *DIB_MakeImageHeader(int width, int height, HPALETTE palette, int transparent,
                                int oneBit)
{
    // A one-bit picture ignores both the palette and the transparent index: its colours come from
    // the preferences as they are now, which is why DIB_RefreshBackground has to rebuild such
    // headers later.
    if (oneBit)
        return DIB_TwoColorHeader(width, height, gPrefs.Background_Color, gPrefs.Text_Color);
    PALETTEENTRY entries[256];
    DIB_PaletteEntries(palette, entries);
    return DIB_HeaderFromEntries(width, height, entries, transparent, gPrefs.Background_Color);
}

// Works like DIB_MakeImageHeader but with fixed black and white in place of the preference
// colours, so the user's screen colours do not reach paper.
BITMAPINFO *DIB_MakePaletteHeader(int width, int height, HPALETTE palette, int transparent,
                                  int oneBit)
{
    if (oneBit)
        return DIB_TwoColorHeader(width, height, RGB(255, 255, 255), RGB(0, 0, 0));
    PALETTEENTRY entries[256];
    DIB_PaletteEntries(palette, entries);
    return DIB_HeaderFromEntries(width, height, entries, transparent, RGB(255, 255, 255));
}

BITMAPINFO *DIB_Make16ColorHeader(int width, int height)
{
    BITMAPINFO *info = DIB_NewHeader(width, height, 8, 16);
    if (!info)
        return NULL;
    // Pixels are 8 bits wide but the block has room for 16 entries. Setting the count makes
    // DIB_ColorCount return 16 instead of 256, which keeps the table loops in DIB_DrawTransparent
    // inside the block.
    info->bmiHeader.biClrUsed = 16;
    for (int i = 0; i < 16; i++)
        info->bmiColors[i] = DIB_Quad(RGB(gFixedColors16[i][0], gFixedColors16[i][1],
                                          gFixedColors16[i][2]));
    return info;
}

BITMAPINFO *DIB_Make24BitHeader(int width, int height)
{
    return DIB_NewHeader(width, height, 24, 0);
}

// Chooses the table by depth and pixel kind: indices on 8-bit screens; for pixels already in
// display format the 16 fixed colours at depth 4 and 24-bit rows at other depths; otherwise the
// picture's own palette. Size, flags, palette and transparent index must be set in the record
// before the call.
int DIB_BuildDisplayHeader(WindowRecord *window, ImageInfo *record)
{
    if (!record)
        return 1;
    // The old header goes before the new one is made, so after a failure the record has none.
    // DIB_TileBackground and DIB_FillBehind test for that.
    free(record->header);
    record->header = NULL;
    int oneBit = (record->flags & IMG_ONE_BIT) != 0;
    int display = (record->flags & IMG_DISPLAY_FORMAT) != 0;
    BITMAPINFO *header;
    if (DIB_PaletteScreen()) {
        header = DIB_MakeMaskOrCubeHeader(record->width, record->height, oneBit);
        /* Cube pixels leave 216 for the transparent colour.  A one-bit
         * picture keeps its -1: its two-entry table has no entry 216. */
        if (!display && !oneBit)
            record->transparent = PAL_BACKGROUND_ENTRY;
        // The flag tells later drawing to pass DIB_PAL_COLORS, so it is set only when an index
        // table really exists.
        if (header)
            record->flags |= IMG_SHARED_PALETTE;
    } else if (display) {
        header = gApp.screenDepth == 4 ? DIB_Make16ColorHeader(record->width, record->height)
                                       : DIB_Make24BitHeader(record->width, record->height);
    } else {
        header = DIB_MakeImageHeader(record->width, record->height, record->palette,
                                     record->transparent, oneBit);
    }
    record->header = header;
    return header ? 0 : 1;
}

// The record itself stays allocated. Its pointers are cleared so that drawing sees a picture
// without data and a repeated call finds nothing left to release.
void DIB_FreeDisplayData(ImageInfo *record)
{
    if (!record)
        return;
    if (record->palette)
        DeleteObject(record->palette);
    free(record->header);
    free(record->bits);
    record->palette = NULL;
    record->header = NULL;
    record->bits = NULL;
}

/* The page of the document the window shows; 0 when it shows none. */
static int DIB_PageOf(WindowRecord *window, PicturePage *page)
{
    // Clearing first leaves a page without background or colour when there is no window or no
    // current document, since pageOf is then not called.
    memset(page, 0, sizeof *page);
    return window && window->currentDoc && gPictureDocuments.pageOf(window, page);
}

/* The colour behind a picture on the document's page (null: no page). */
static COLORREF DIB_PageColor(const PicturePage *page)
{
    // The document's own colour comes first unless the user ignores document attributes; then the
    // system window colour if that preference is set, and last the Background_Color preference.
    if (page && !gPrefs.Ignore_Document_Attributes && page->hasColor)
        return page->color;
    if (gPrefs.Use_System_Colors)
        return GetSysColor(COLOR_WINDOW);
    return gPrefs.Background_Color;
}

// Fills from the DC's origin, which suits the memory bitmaps whose top left corner stands for the
// picture's corner. Nothing is painted when no brush can be made.
static void DIB_FillRect(HDC dc, int width, int height, COLORREF color)
{
    RECT area = {0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(color);
    if (brush) {
        FillRect(dc, &area, brush);
        DeleteObject(brush);
    }
}

/* A colour as a brush colour of the screen: on 8-bit screens the nearest
 * entry of the shared palette, so that it is not dithered. */
static COLORREF DIB_ScreenColor(COLORREF color)
{
    if (DIB_PaletteScreen())
        return PAL_PaletteRGB(GetRValue(color), GetGValue(color), GetBValue(color));
    return color;
}

/* What shows through a transparent picture at x, y (document coordinates)
 * of size width x height, into a memory DC whose origin is x, y. */
static void DIB_FillBehind(WindowRecord *window, HDC dc, int x, int y, int width, int height)
{
    PicturePage page;
    if (!DIB_PageOf(window, &page)) {
        // Without a page the background entry is addressed by its index on 8-bit screens, so the
        // fill follows whatever colour that entry currently holds.
        if (DIB_PaletteScreen())
            DIB_FillRect(dc, width, height, PALETTEINDEX(PAL_BACKGROUND_ENTRY));
        else
            DIB_FillRect(dc, width, height, gPrefs.Background_Color);
        return;
    }
    ImageInfo *background = page.background;
    // A background still without header or bits counts as absent, and the page colour is used
    // until it has both.
    if (!gPrefs.Ignore_Document_Attributes && background && background->header &&
        background->bits) {
        // The area is given in document coordinates and x, y is passed as the origin, so tiles
        // keep their place on the page while the drawing lands at 0, 0 of the memory DC.
        DIB_TileBackground(window, dc, x, y, x + width, y + height, x, y);
        return;
    }
    DIB_FillRect(dc, width, height, DIB_ScreenColor(DIB_PageColor(&page)));
}

int DIB_DrawImage(WindowRecord *window, HDC dc, int left, int top, int right, int bottom,
                  int border, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                  const void *bits, BITMAPINFO *header, UINT usage, DWORD rop, int transparent)
{
    if (!dc || !bits || !header)
        return 0;
    // The border is taken off both sides: left 10, right 110 and border 2 give x = 12 and width
    // 96. A border that uses up the whole box leaves nothing to draw.
    int x = left + border, y = top + border;
    int width = right - left - 2 * border, height = bottom - top - 2 * border;
    if (width <= 0 || height <= 0)
        return 0;
    // Goes on in document coordinates, without the scroll shift, because DIB_DrawTransparent needs
    // the page position to line up the background tiles and subtracts the scroll itself.
    if (transparent != -1)
        return DIB_DrawTransparent(window, dc, x, y, width, height, sourceX, sourceY,
                                   sourceWidth, sourceHeight, bits, header, usage, rop,
                                   transparent);
    int shiftX = window ? window->scrollX : 0, shiftY = window ? window->scrollY : 0;
    return StretchDIBits(dc, x - shiftX, y - shiftY, width, height, sourceX, sourceY, sourceWidth,
                         sourceHeight, bits, header, usage, rop);
}

/* One entry of a mask table: black, or white for the transparent entry
 * (on the cube 0 and 215). */
static void DIB_SetMaskEntry(BITMAPINFO *header, UINT usage, int index, int white)
{
    if (usage == DIB_PAL_COLORS) {
        ((WORD *)header->bmiColors)[index] = (WORD)(white ? CUBE_WHITE : CUBE_BLACK);
    } else {
        BYTE level = white ? 255 : 0;
        RGBQUAD entry = {level, level, level, 0};
        header->bmiColors[index] = entry;
    }
}

// Composes off screen and copies the finished result once, so the half-built picture does not
// appear on the DC. The caller's header is changed during the two passes and restored before the
// return, so nothing else may draw with that header meanwhile.
int DIB_DrawTransparent(WindowRecord *window, HDC dc, int x, int y, int width, int height,
                        int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                        const void *bits, BITMAPINFO *header, UINT usage, DWORD rop,
                        int transparent)
{
    int shiftX = window ? window->scrollX : 0, shiftY = window ? window->scrollY : 0;
    int colors = DIB_ColorCount(&header->bmiHeader);
    HDC memory = NULL;
    HBITMAP bitmap = NULL;
    /* An index outside the colour table has nothing to make transparent. */
    if (transparent >= 0 && transparent < colors) {
        memory = CreateCompatibleDC(dc);
        bitmap = memory ? CreateCompatibleBitmap(dc, width, height) : NULL;
    }
    // Reached for an index outside the table as well as for a failed DC or bitmap. The picture is
    // then drawn opaque, and a DC made before the bitmap failed is deleted first.
    if (!bitmap) {
        if (memory)
            DeleteDC(memory);
        return StretchDIBits(dc, x - shiftX, y - shiftY, width, height, sourceX, sourceY,
                             sourceWidth, sourceHeight, bits, header, usage, rop);
    }
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    HPALETTE oldPalette = NULL;
    if (DIB_PaletteScreen() && gPalette) {
        oldPalette = SelectPalette(memory, gPalette, FALSE);
        RealizePalette(memory);
    }
    // Must come before the two passes, since they combine the picture with what already lies in
    // the bitmap.
    DIB_FillBehind(window, memory, x, y, width, height);

    /* The table holds 16-bit palette indices or RGBQUAD entries. */
    size_t entrySize = usage == DIB_PAL_COLORS ? sizeof(WORD) : sizeof(RGBQUAD);
    // Room for the largest table, 256 RGBQUADs; index tables need half of it.
    unsigned char saved[256 * sizeof(RGBQUAD)];
    memcpy(saved, header->bmiColors, (size_t)colors * entrySize);
    for (int i = 0; i < colors; i++)
        DIB_SetMaskEntry(header, usage, i, 0);
    DIB_SetMaskEntry(header, usage, transparent, 1);
    // Combining with black clears the pixels the picture will cover, while white at the
    // transparent entry keeps what lies behind. Over a background level of 0x80 a covered pixel
    // becomes 0x80 & 0x00 = 0 and a transparent one stays 0x80 & 0xFF = 0x80.
    StretchDIBits(memory, 0, 0, width, height, sourceX, sourceY, sourceWidth, sourceHeight, bits,
                  header, usage, SRCAND);
    // The real colours return with the transparent entry black, so the OR adds the picture to the
    // cleared pixels and leaves the others alone: 0 | 0x20 = 0x20 where covered, 0x80 | 0 = 0x80
    // where transparent.
    memcpy(header->bmiColors, saved, (size_t)colors * entrySize);
    DIB_SetMaskEntry(header, usage, transparent, 0);
    int lines = StretchDIBits(memory, 0, 0, width, height, sourceX, sourceY, sourceWidth,
                              sourceHeight, bits, header, usage, SRCPAINT);
    // The transparent entry is the one entry still different from the caller's table, so putting
    // it back completes the restoration.
    memcpy((unsigned char *)header->bmiColors + (size_t)transparent * entrySize,
           saved + (size_t)transparent * entrySize, entrySize);

    // The caller's raster operation applies to this final copy; the passes before it need their
    // fixed AND and OR.
    BitBlt(dc, x - shiftX, y - shiftY, width, height, memory, 0, 0, rop);
    if (oldPalette)
        SelectPalette(memory, oldPalette, FALSE);
    // The bitmap has to leave the DC before DeleteObject, as GDI does not delete a bitmap that is
    // still selected.
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return lines;
}

// Leaves record->header alone and builds a temporary RGB table instead, because palette indices
// mean nothing on a DC that lacks the shared palette. The pixels are read according to how they
// were decoded for the screen, so the choice follows the screen depth and the record's flags, not
// the target DC.
int DIB_StretchDraw(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY,
                    int sourceWidth, int sourceHeight, ImageInfo *record)
{
    if (!dc || !record || !record->bits || record->width <= 0 || record->height <= 0)
        return 0;
    int oneBit = (record->flags & IMG_ONE_BIT) != 0;
    int display = (record->flags & IMG_DISPLAY_FORMAT) != 0;
    BITMAPINFO *header;
    if (DIB_PaletteScreen() && (record->flags & IMG_SHARED_PALETTE)) {
        /* Shared-palette pixels; a one-bit picture has only 0 and 1. */
        if (oneBit) {
            header = DIB_MakePaletteHeader(record->width, record->height, NULL, -1, 1);
        } else {
            PALETTEENTRY entries[256];
            // The pixels are shared-palette indices here, so the colours come from that palette;
            // the background entry turns white to match paper.
            DIB_SharedEntries(entries);
            header = DIB_HeaderFromEntries(record->width, record->height, entries,
                                           PAL_BACKGROUND_ENTRY, RGB(255, 255, 255));
        }
    } else if (display && gApp.screenDepth == 4) {
        header = DIB_Make16ColorHeader(record->width, record->height);
    } else if (display && gApp.screenDepth != 8) {
        header = DIB_Make24BitHeader(record->width, record->height);
    } else {
        header = DIB_MakePaletteHeader(record->width, record->height, record->palette,
                                       record->transparent, oneBit);
    }
    if (!header)
        return 0;
    int lines = StretchDIBits(dc, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight,
                              record->bits, header, DIB_RGB_COLORS, SRCCOPY);
    free(header);
    return lines;
}

/* Largest multiple of step at or below value (also for negative values). */
static int DIB_FloorMultiple(int value, int step)
{
    int q = value / step;
    // Integer division truncates toward zero, so negative values with a remainder need one step
    // more: -5 with step 4 gives q = -1, corrected to -2, hence -8. The step must be positive.
    if (value % step != 0 && value < 0)
        q--;
    return q * step;
}

// First gives the transparent entry the page colour, then makes one device bitmap and repeats it.
// Starting at a multiple of the tile size keeps the pattern fixed to the document whatever part is
// repainted: for top 130 and height 50 the first row starts at 100, and with originY 130 it is
// drawn at -30.
void DIB_TileBackground(WindowRecord *window, HDC dc, int left, int top, int right, int bottom,
                        int originX, int originY)
{
    PicturePage page;
    int shown = DIB_PageOf(window, &page);
    ImageInfo *picture = shown ? page.background : NULL;
    if (!dc || !picture || !picture->header || !picture->bits || picture->width <= 0 ||
        picture->height <= 0)
        return;
    UINT usage = (picture->flags & IMG_SHARED_PALETTE) ? DIB_PAL_COLORS : DIB_RGB_COLORS;

    if (picture->transparent != -1) {
        COLORREF behind = DIB_PageColor(&page);
        if (usage == DIB_PAL_COLORS) {
            PALETTEENTRY entry;
            // On 8-bit screens the header has no colours of its own, so the shared palette's entry
            // is changed instead. Comparing first avoids setting and realising the palette again
            // when the colour is already right.
            if (gPalette && picture->transparent < PAL_ENTRY_COUNT &&
                GetPaletteEntries(gPalette, (UINT)picture->transparent, 1, &entry) == 1 &&
                RGB(entry.peRed, entry.peGreen, entry.peBlue) != behind) {
                entry.peRed = GetRValue(behind);
                entry.peGreen = GetGValue(behind);
                entry.peBlue = GetBValue(behind);
                entry.peFlags = 0;
                SetPaletteEntries(gPalette, (UINT)picture->transparent, 1, &entry);
                RealizePalette(dc);
            }
        } else if (picture->transparent < DIB_ColorCount(&picture->header->bmiHeader)) {
            // This has to happen before CreateDIBitmap, which converts the pixels with the table
            // as it stands at that moment.
            picture->header->bmiColors[picture->transparent] = DIB_Quad(behind);
        }
    }

    HBITMAP tile = CreateDIBitmap(dc, &picture->header->bmiHeader, CBM_INIT, picture->bits,
                                  picture->header, usage);
    HDC memory = tile ? CreateCompatibleDC(dc) : NULL;
    HGDIOBJ oldBitmap = NULL;
    HPALETTE oldPalette = NULL;
    if (memory) {
        oldBitmap = SelectObject(memory, tile);
        if (DIB_PaletteScreen() && gPalette) {
            oldPalette = SelectPalette(memory, gPalette, FALSE);
            RealizePalette(memory);
        }
    }
    int w = picture->width, h = picture->height;
    for (int ty = DIB_FloorMultiple(top, h); ty <= bottom; ty += h) {
        for (int tx = DIB_FloorMultiple(left, w); tx <= right; tx += w) {
            // Without a memory DC each tile is converted from the device-independent bits again,
            // which is slower but covers the same area. Both paths use the record's width, so the
            // padding columns of a one-bit header are not shown.
            if (memory)
                BitBlt(dc, tx - originX, ty - originY, w, h, memory, 0, 0, SRCCOPY);
            else
                StretchDIBits(dc, tx - originX, ty - originY, w, h, 0, 0, w, h, picture->bits,
                              picture->header, usage, SRCCOPY);
        }
    }
    if (memory) {
        if (oldPalette)
            SelectPalette(memory, oldPalette, FALSE);
        SelectObject(memory, oldBitmap);
        DeleteDC(memory);
    }
    if (tile)
        DeleteObject(tile);
}

void DIB_RefreshBackground(void)
{
    // On 8-bit screens the headers hold indices, so a colour change concerns the shared palette
    // and not the cached headers.
    if (DIB_PaletteScreen())
        return;
    for (int i = 0; i < HLIST_Count(&gImageCache); i++) {
        uintptr_t data = 0;
        HLIST_GetAt(&gImageCache, i, NULL, NULL, &data);
        ImageInfo *record = (ImageInfo *)data;
        int oneBit = record && (record->flags & IMG_ONE_BIT);
        // Affected are pictures with a palette and a transparent entry, and one-bit pictures,
        // whose header contains the preference colours. The rest keep their headers.
        if (!record || !((record->palette && record->transparent != -1) || oneBit))
            continue;
        free(record->header);
        record->header = NULL;
        if (record->palette) {
            LOGPALETTE *colors = PAL_NewLogPalette(256);
            // The entries are read before the old palette is deleted; the new palette is then made
            // from this copy with the transparent entry replaced.
            if (colors)
                DIB_PaletteEntries(record->palette, colors->palPalEntry);
            DeleteObject(record->palette);
            record->palette = NULL;
            if (colors && record->transparent >= 0 && record->transparent < 256) {
                PALETTEENTRY *entry = &colors->palPalEntry[record->transparent];
                entry->peRed = GetRValue(gPrefs.Background_Color);
                entry->peGreen = GetGValue(gPrefs.Background_Color);
                entry->peBlue = GetBValue(gPrefs.Background_Color);
            }
            if (colors)
                record->palette = CreatePalette(colors);
            // Covers both a failed copy and a failed CreatePalette. The loop carries on, and the
            // header below is then built from a null palette, with black for the entries other
            // than the transparent one.
            if (!record->palette)
                ERR_Report(NULL, IDS_NO_MEMORY, NULL, NULL);
            free(colors);
        }
        if (record->width > 0 && record->height > 0)
            record->header = DIB_MakeImageHeader(record->width, record->height, record->palette,
                                                 record->transparent, oneBit);
    }
}

/* A memory DC for the button blits, with the shared palette on 8-bit
 * screens. */
static HDC DIB_BlitDC(HDC dc)
{
    HDC memory = CreateCompatibleDC(dc);
    if (memory && DIB_PaletteScreen() && gPalette) {
        SelectPalette(memory, gPalette, FALSE);
        RealizePalette(memory);
    }
    return memory;
}

// Splits the bitmap by a mask: the destination keeps its pixels where the transparent colour lies,
// the bitmap keeps its pixels elsewhere, and an OR joins the two. The caller's bitmap serves as
// scratch space, so it is saved first and restored at the end; it must not be selected into
// another DC during the call.
void DIB_BltTransparentBitmap(HDC dc, HBITMAP bitmap, int x, int y, COLORREF transparent)
{
    BITMAP info;
    if (!dc || !bitmap || !GetObject(bitmap, sizeof info, &info))
        return;
    POINT size = {info.bmWidth, info.bmHeight};
    HDC source = DIB_BlitDC(dc), back = DIB_BlitDC(dc), object = DIB_BlitDC(dc);
    HDC work = DIB_BlitDC(dc), save = DIB_BlitDC(dc);
    HGDIOBJ oldSource = NULL;
    if (source)
        oldSource = SelectObject(source, bitmap);
    if (source)
        SetMapMode(source, GetMapMode(dc));
    DPtoLP(dc, &size, 1);
    HBITMAP backMask = CreateBitmap(size.x, size.y, 1, 1, NULL);
    HBITMAP objectMask = CreateBitmap(size.x, size.y, 1, 1, NULL);
    HBITMAP workBitmap = CreateCompatibleBitmap(dc, size.x, size.y);
    HBITMAP saveBitmap = CreateCompatibleBitmap(dc, size.x, size.y);
    if (source && back && object && work && save && backMask && objectMask && workBitmap &&
        saveBitmap) {
        HGDIOBJ oldBack = SelectObject(back, backMask);
        HGDIOBJ oldObject = SelectObject(object, objectMask);
        HGDIOBJ oldWork = SelectObject(work, workBitmap);
        HGDIOBJ oldSave = SelectObject(save, saveBitmap);
        BitBlt(save, 0, 0, size.x, size.y, source, 0, 0, SRCCOPY);
        // Blitting colour to monochrome turns pixels equal to the source's background colour white
        // and the others black, so object becomes white exactly where the bitmap is transparent.
        COLORREF oldColor = SetBkColor(source, transparent);
        BitBlt(object, 0, 0, size.x, size.y, source, 0, 0, SRCCOPY);
        // The old background colour must return before the mask is blitted into source below:
        // going from monochrome to colour, GDI paints the 1 bits in the target DC's background
        // colour, and the AND needs its default white there.
        SetBkColor(source, oldColor);
        BitBlt(back, 0, 0, size.x, size.y, object, 0, 0, NOTSRCCOPY);
        BitBlt(work, 0, 0, size.x, size.y, dc, x, y, SRCCOPY);
        // Blackens the copied destination where the picture will go. The next step does the
        // opposite to the bitmap, blackening its transparent pixels, so the OR meets black on one
        // side at each pixel.
        BitBlt(work, 0, 0, size.x, size.y, object, 0, 0, SRCAND);
        BitBlt(source, 0, 0, size.x, size.y, back, 0, 0, SRCAND);
        BitBlt(work, 0, 0, size.x, size.y, source, 0, 0, SRCPAINT);
        BitBlt(dc, x, y, size.x, size.y, work, 0, 0, SRCCOPY);
        // Undoes the AND on the caller's bitmap, which would otherwise stay black in its
        // transparent areas and fail to match the colour the next time.
        BitBlt(source, 0, 0, size.x, size.y, save, 0, 0, SRCCOPY);
        SelectObject(back, oldBack);
        SelectObject(object, oldObject);
        SelectObject(work, oldWork);
        SelectObject(save, oldSave);
    }
    HGDIOBJ made[] = {backMask, objectMask, workBitmap, saveBitmap};
    for (HGDIOBJ o : made)
        if (o)
            DeleteObject(o);
    // Releases the caller's bitmap from the DC so that it can be selected elsewhere; it is not
    // deleted, as it belongs to the caller.
    if (source && oldSource)
        SelectObject(source, oldSource);
    HDC dcs[] = {source, back, object, work, save};
    for (HDC d : dcs)
        if (d)
            DeleteDC(d);
}

// Copies at the bitmap's own scale from its top left corner; width and height limit the part shown
// and do not stretch it.
void DIB_BltBitmap(HDC dc, HBITMAP bitmap, int x, int y, int width, int height)
{
    HDC memory = dc && bitmap ? DIB_BlitDC(dc) : NULL;
    if (!memory)
        return;
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(dc, x, y, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

// BMP fields are little-endian, so the bytes are written lowest first by shifting, independent of
// how the machine stores integers.
static int DIB_Put16(FILE *file, unsigned value)
{
    unsigned char b[2] = {(unsigned char)value, (unsigned char)(value >> 8)};
    return fwrite(b, 1, 2, file) == 2;
}

// For example 1078, which is 0x436, is written as 36 04 00 00.
static int DIB_Put32(FILE *file, unsigned long value)
{
    unsigned char b[4] = {(unsigned char)value, (unsigned char)(value >> 8),
                          (unsigned char)(value >> 16), (unsigned char)(value >> 24)};
    return fwrite(b, 1, 4, file) == 4;
}

/* The colour table a BMP file carries for the header: 8-bit pictures 256
 * entries (the shared palette's colours on 8-bit screens), one-bit pictures
 * their two colours; 0 entries otherwise. */
static int DIB_FileColors(const BITMAPINFO *header, RGBQUAD table[256])
{
    int bitCount = header->bmiHeader.biBitCount;
    int entries = bitCount == 8 ? 256 : bitCount == 1 ? 2 : 0;
    memset(table, 0, 256 * sizeof(RGBQUAD));
    if (!entries)
        return 0;
    // On 8-bit screens the header's table holds indices, so the colours are looked up in the
    // shared palette. One-bit pictures take entries 216 and 217, the same pair
    // DIB_MakeMaskOrCubeHeader assigns to bits 0 and 1.
    if (DIB_PaletteScreen()) {
        PALETTEENTRY shared[256];
        DIB_SharedEntries(shared);
        for (int i = 0; i < entries; i++) {
            const PALETTEENTRY *e = &shared[bitCount == 1 ? PAL_BACKGROUND_ENTRY + i : i];
            table[i] = DIB_Quad(RGB(e->peRed, e->peGreen, e->peBlue));
        }
    } else {
        // Copies no more than the header holds: a 16-colour header supplies 16 entries and the
        // other 240 stay zero.
        int held = DIB_ColorCount(&header->bmiHeader);
        if (held > entries)
            held = entries;
        memcpy(table, header->bmiColors, (size_t)held * sizeof(RGBQUAD));
    }
    return entries;
}

int DIB_SaveAsBMP(const char *path, BITMAPINFO *header, const void *bits)
{
    FILE *file = path ? fopen(path, "wb") : NULL;
    if (!file) {
        ERR_Report(NULL, IDS_SAVE_FAILED, path, NULL);
        return 0;
    }
    const BITMAPINFOHEADER *h = &header->bmiHeader;
    RGBQUAD table[256];
    int entries = DIB_FileColors(header, table);
    // A negative height marks top-down rows; the row count needs its absolute value.
    unsigned long rows = (unsigned long)(h->biHeight < 0 ? -h->biHeight : h->biHeight);
    unsigned long pixelBytes = (unsigned long)DIB_RowBytes(h) * rows;
    // The pixels follow the 14-byte file header, the 40-byte info header and the table: 14 + 40 +
    // 256 * 4 = 1078 for 8-bit pictures, 54 for 24-bit ones.
    unsigned long offset = 14 + sizeof(BITMAPINFOHEADER) + (unsigned long)entries * 4;
    // The chain writes the parts in file order and stops at the first failure, so nothing is
    // written after a gap.
    int ok = fwrite("BM", 1, 2, file) == 2 && DIB_Put32(file, offset + pixelBytes) &&
             DIB_Put16(file, 0) && DIB_Put16(file, 0) && DIB_Put32(file, offset) &&
             fwrite(h, sizeof(BITMAPINFOHEADER), 1, file) == 1 &&
             (entries == 0 || fwrite(table, sizeof(RGBQUAD), (size_t)entries, file) ==
                                  (size_t)entries) &&
             (pixelBytes == 0 || fwrite(bits, 1, pixelBytes, file) == pixelBytes);
    // Buffered data may reach the disk only on closing, so a full disk can show up here first; the
    // file must also be closed before it is removed.
    if (fclose(file) != 0)
        ok = 0;
    if (!ok) {
        remove(path);
        ERR_Report(NULL, IDS_SAVE_FAILED, path, NULL);
        return 0;
    }
    return 1;
}
