/* The display palette: on 8-bit (palette) screens everything is drawn
 * through one shared logical palette, a 6x6x6 colour cube (to which the
 * decoders dither pictures) plus the user's background and text colours.
 * On deeper screens no palette exists. */
#ifndef CORE_PALETTE_H
#define CORE_PALETTE_H

#include <windows.h>

enum {
    PAL_CUBE_LEVELS = 6,
    PAL_BACKGROUND_ENTRY = 216,
    PAL_TEXT_ENTRY = 217,
    PAL_ENTRY_COUNT = 218
};

extern HPALETTE gPalette;  /* 0 unless the screen has 8 bits */

/* Records the screen depth in gApp and, on 8-bit screens, makes the
 * palette; answers 1. */
int PAL_Init(void);

/* On an 8-bit screen selects the palette into the DC (foreground) and
 * realises it: 1 when realising worked; 0 on any other screen. */
int PAL_Select(HDC dc);

/* Puts the current background and text colours into entries 216 and 217. */
void PAL_UpdateUserColors(void);

void PAL_Free(void);

/* A zeroed LOGPALETTE of n entries (version 0x300), or 0. */
LOGPALETTE *PAL_NewLogPalette(int n);

/* The palette's 218 entries: entry r*36 + g*6 + b holds the levels r, g, b
 * of 0, 51 ... 255; entries 216 and 217 the background and text colours. */
LOGPALETTE *PAL_MakeBrowserLogPalette(void);

/* A palette-relative colour. */
COLORREF PAL_PaletteRGB(int red, int green, int blue);

#endif
