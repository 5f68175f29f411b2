/* Pictures drawn in the tests: a memory bitmap to draw into, a 4 x 4
 * record of a four-colour palette, and the fixtures of the display and of
 * the picture streams the converter registry makes. */
#ifndef TESTS_MEDIA_DISPLAY_FIXTURE_H
#define TESTS_MEDIA_DISPLAY_FIXTURE_H

#include <windows.h>
#include <stdint.h>

#include "media_fixture.h"

struct ImageInfo;
struct Request;
struct Stream;
struct WindowRecord;

/* A 32-bit top-down memory bitmap in a memory DC. */
struct PictureCanvas {
    HDC dc = NULL;
    HBITMAP bitmap = NULL;
    HGDIOBJ old = NULL;
    uint32_t *pixels = NULL;
    int width = 0, height = 0;
    PictureCanvas(int w, int h, COLORREF fill);
    ~PictureCanvas();
    COLORREF At(int x, int y) const;
};

/* The colours of the four-colour palette, in index order. */
extern const COLORREF kColors[4];
HPALETTE FourColorPalette(void);
/* A 4 x 4 record of palette indices: index (x + y) % 4, bottom-up rows. */
ImageInfo *IndexedRecord(const char *address, int transparent);
/* Draws the record's bits at (left, top) inside the border. */
void Draw(WindowRecord *w, PictureCanvas &c, ImageInfo *r, int left, int top, int border = 0);

/* Known page colours; the shared palette is freed at the end. */
class DisplayFixture : public MediaFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    /* Pretends to be on an 8-bit screen with the shared palette. */
    void PaletteScreen();
};

/* A 24-bit screen and the picture types' atoms made beforehand. */
class ImageStreamFixture : public MediaFixture {
protected:
    void SetUp() override;
    /* The stream the registry picks for the type, as a load makes it. */
    Stream *Open(Request *request, const char *type);
};

#endif
