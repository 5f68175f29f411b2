// A memory context with a top-down 32-bit DIB section, for the painting
// tests: its pixels can be read and compared.
#ifndef TESTS_DOCUMENT_CANVAS_H
#define TESTS_DOCUMENT_CANVAS_H

#include <windows.h>
#include <stdint.h>
#include <string.h>

// A top-down 32-bit DIB section selected into a memory context.
struct Canvas {
    int width, height;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    uint32_t *pixels;

    Canvas(int w, int h) : width(w), height(h)
    {
        BITMAPINFO info;
        memset(&info, 0, sizeof info);
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void *bits = 0;
        bitmap = CreateDIBSection(0, &info, DIB_RGB_COLORS, &bits, 0, 0);
        pixels = (uint32_t *)bits;
        dc = CreateCompatibleDC(0);
        old = SelectObject(dc, bitmap);
        Clear();
    }
    ~Canvas()
    {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    void Clear()
    {
        RECT r = {0, 0, width, height};
        FillRect(dc, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
        GdiFlush();
    }
    COLORREF At(int x, int y) const
    {
        GdiFlush();
        uint32_t p = pixels[y * width + x];
        return RGB((p >> 16) & 255, (p >> 8) & 255, p & 255);
    }
    int Count(COLORREF colour, const RECT &r) const
    {
        int n = 0;
        for (int y = r.top < 0 ? 0 : r.top; y < r.bottom && y < height; y++)
            for (int x = r.left < 0 ? 0 : r.left; x < r.right && x < width; x++)
                n += At(x, y) == colour;
        return n;
    }
    int NotWhite() const
    {
        RECT all = {0, 0, width, height};
        return width * height - Count(RGB(255, 255, 255), all);
    }
    // The pixels that differ from another canvas of the same size, and the
    // leftmost column where one does.
    int Differences(const Canvas &other, int *firstColumn = 0) const
    {
        GdiFlush();
        int n = 0, first = width;
        for (int i = 0; i < width * height; i++)
            if ((pixels[i] & 0xFFFFFF) != (other.pixels[i] & 0xFFFFFF)) {
                n++;
                if (i % width < first)
                    first = i % width;
            }
        if (firstColumn)
            *firstColumn = first;
        return n;
    }
};

#endif
