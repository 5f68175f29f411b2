/* Image display: device-independent bitmap headers that fit the screen
 * depth, drawing (opaque, with one transparent colour, tiled as a document
 * background), small bitmap blits for buttons, and BMP files.
 *
 * The screen depth is gApp.screenDepth.  On 8-bit screens everything is
 * drawn through the shared palette (core/palette.h): headers then hold
 * 16-bit palette indices (DIB_PAL_COLORS).  Every header is a
 * BITMAPINFOHEADER (positive height: bottom-up rows) and its colour table in
 * one malloc'd block, freed with free(); one-bit headers are 16-pixel
 * aligned in width. */
#ifndef MEDIA_IMGDISPLAY_H
#define MEDIA_IMGDISPLAY_H

#include <windows.h>

struct ImageInfo;
struct WindowRecord;

/* The 16 fixed colours of 4-bit screens, {red, green, blue} in index order;
 * the JPEG decoder quantises to the same table. */
extern const unsigned char gFixedColors16[16][3];

/* Header makers; null when out of memory. */
/* 8 bits: 256 shared-palette indices (i for i below 218, else 0); one bit:
 * 216 (background) for 0 and 217 (text) for 1. */
BITMAPINFO *DIB_MakeMaskOrCubeHeader(int width, int height, int oneBit);
/* 8 bits: the palette's 256 colours with the transparent entry the
 * Background_Color; one bit: Background_Color and Text_Color. */
BITMAPINFO *DIB_MakeImageHeader(int width, int height, HPALETTE palette, int transparent,
                                int oneBit);
/* For printing: the palette's colours with the transparent entry white;
 * one bit: white and black. */
BITMAPINFO *DIB_MakePaletteHeader(int width, int height, HPALETTE palette, int transparent,
                                  int oneBit);
BITMAPINFO *DIB_Make16ColorHeader(int width, int height);
BITMAPINFO *DIB_Make24BitHeader(int width, int height);

/* Replaces the record's display header by one for the screen (on 8-bit
 * screens marking IMG_SHARED_PALETTE); 0, or non-zero when none could be
 * made. */
int DIB_BuildDisplayHeader(WindowRecord *window, ImageInfo *record);
/* Deletes the palette and frees the display header and the bits. */
void DIB_FreeDisplayData(ImageInfo *record);

/* Draws the source rectangle of a picture into left..bottom (document
 * coordinates) shrunk by the border on each side, shifted by the window's
 * scroll offsets (none without a window).  A transparent index other than
 * -1 leaves the page visible through that colour.  Scan lines drawn. */
int DIB_DrawImage(WindowRecord *window, HDC dc, int left, int top, int right, int bottom,
                  int border, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                  const void *bits, BITMAPINFO *header, UINT usage, DWORD rop, int transparent);
/* The transparent path of DIB_DrawImage; the destination is in document
 * coordinates.  Drawn opaque when no memory bitmap can be made. */
int DIB_DrawTransparent(WindowRecord *window, HDC dc, int x, int y, int width, int height,
                        int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                        const void *bits, BITMAPINFO *header, UINT usage, DWORD rop,
                        int transparent);
/* Draws a record at device coordinates through a header made for the
 * purpose (RGB colours, so that it suits printers too).  Scan lines drawn. */
int DIB_StretchDraw(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY,
                    int sourceWidth, int sourceHeight, ImageInfo *record);
/* Tiles the window's current document's background picture over the
 * rectangle (document coordinates); tiles lie on multiples of the picture's
 * size in the document and are drawn less the origin. */
void DIB_TileBackground(WindowRecord *window, HDC dc, int left, int top, int right, int bottom,
                        int originX, int originY);
/* After a system colour change (not on 8-bit screens): the transparent
 * colours and one-bit pictures of every cached record take the current
 * Background_Color. */
void DIB_RefreshBackground(void);

/* Draws a device bitmap with one colour left transparent. */
void DIB_BltTransparentBitmap(HDC dc, HBITMAP bitmap, int x, int y, COLORREF transparent);
void DIB_BltBitmap(HDC dc, HBITMAP bitmap, int x, int y, int width, int height);

/* Writes a BMP file of the header and bits; 1 when the whole file was
 * written, else 0 after reporting string IDS_SAVE_FAILED (a partly written
 * file is removed). */
int DIB_SaveAsBMP(const char *path, BITMAPINFO *header, const void *bits);

/* Bytes of one row of pixels of the header, padded to 4. */
int DIB_RowBytes(const BITMAPINFOHEADER *header);
/* Entries of the header's colour table. */
int DIB_ColorCount(const BITMAPINFOHEADER *header);

#endif
