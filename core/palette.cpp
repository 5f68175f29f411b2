/* The display palette. */
#include "core/palette.h"

#include <stdlib.h>

#include "core/app.h"
#include "core/prefs.h"

// On a screen of 8 bits, PAL_Init builds a logical palette from the colour cube and the user's two
// colours and makes a GDI palette from it. The GDI palette is what PAL_Select puts into a DC,
// while the logical one stays in memory as its readable copy. PAL_UpdateUserColors changes both,
// and PAL_Free releases both. The colours come from the preferences, so these must be read before
// PAL_Init.
HPALETTE gPalette;
static LOGPALETTE *sLogPalette;

static int paletteScreen(void)
{
    return gApp.screenDepth == 8;
}

LOGPALETTE *PAL_NewLogPalette(int n)
{
    LOGPALETTE *palette;
    if (n < 1)
        return 0;
    // LOGPALETTE already contains one entry, so 218 entries need room for 217 more. The caller
    // releases the block with free.
    palette = (LOGPALETTE *)calloc(1, sizeof(LOGPALETTE) + (size_t)(n - 1) * sizeof(PALETTEENTRY));
    if (!palette)
        return 0;
    palette->palVersion = 0x300;
    palette->palNumEntries = (WORD)n;
    return palette;
}

static void setEntry(PALETTEENTRY *entry, COLORREF color)
{
    entry->peRed = GetRValue(color);
    entry->peGreen = GetGValue(color);
    entry->peBlue = GetBValue(color);
    entry->peFlags = 0;
}

LOGPALETTE *PAL_MakeBrowserLogPalette(void)
{
    LOGPALETTE *palette = PAL_NewLogPalette(PAL_ENTRY_COUNT);
    int i = 0;
    if (!palette)
        return 0;
    // Blue runs fastest: levels 1, 2, 3 land in entry 36 + 12 + 3 = 51 as RGB(51, 102, 153). The
    // loops end with i at 216, just before the user's colours.
    for (int r = 0; r < PAL_CUBE_LEVELS; r++)
        for (int g = 0; g < PAL_CUBE_LEVELS; g++)
            for (int b = 0; b < PAL_CUBE_LEVELS; b++)
                setEntry(&palette->palPalEntry[i++], RGB(r * 51, g * 51, b * 51));
    setEntry(&palette->palPalEntry[PAL_BACKGROUND_ENTRY], PREF_GetBackgroundColor());
    setEntry(&palette->palPalEntry[PAL_TEXT_ENTRY], PREF_GetTextColor());
    return palette;
}

int PAL_Init(void)
{
    HDC screen = GetDC(NULL);
    int bits = GetDeviceCaps(screen, BITSPIXEL);
    int planes = GetDeviceCaps(screen, PLANES);
    ReleaseDC(NULL, screen);
    gApp.screenDepth = bits > planes ? bits : planes;
    if (!paletteScreen())
        return 1;
    sLogPalette = PAL_MakeBrowserLogPalette();
    gPalette = sLogPalette ? CreatePalette(sLogPalette) : 0;
    return 1;
}

int PAL_Select(HDC dc)
{
    if (!paletteScreen() || !gPalette)
        return 0;
    SelectPalette(dc, gPalette, FALSE);
    return RealizePalette(dc) != GDI_ERROR;
}

void PAL_UpdateUserColors(void)
{
    PALETTEENTRY entries[2];
    if (!paletteScreen() || !gPalette)
        return;
    setEntry(&entries[0], PREF_GetBackgroundColor());
    setEntry(&entries[1], PREF_GetTextColor());
    SetPaletteEntries(gPalette, PAL_BACKGROUND_ENTRY, 2, entries);
    if (sLogPalette) {
        sLogPalette->palPalEntry[PAL_BACKGROUND_ENTRY] = entries[0];
        sLogPalette->palPalEntry[PAL_TEXT_ENTRY] = entries[1];
    }
}

void PAL_Free(void)
{
    free(sLogPalette);
    sLogPalette = 0;
    if (gPalette)
        DeleteObject(gPalette);
    gPalette = 0;
}

COLORREF PAL_PaletteRGB(int red, int green, int blue)
{
    // The high byte 2 makes GDI match the colour against the DC's logical palette; 255, 128, 0
    // gives 0x020080FF.
    return (COLORREF)((red & 0xff) | ((green & 0xff) << 8) | ((blue & 0xff) << 16) | 0x02000000);
}
