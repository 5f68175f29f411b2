/* A small GIF writer for the media tests: pictures made by code, with the
 * LZW stream under the test's control (code size, clear codes, sub-block
 * length) or given code by code for malformed data. */
#ifndef TESTS_MEDIA_GIF_WRITER_H
#define TESTS_MEDIA_GIF_WRITER_H

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

struct Rgb {
    uint8_t r, g, b;
};

struct GifPlan {
    int width = 4, height = 4;
    std::vector<uint8_t> pixels;       /* width x height indices, top row first */
    std::vector<Rgb> globalColors;     /* empty: no global table */
    std::vector<Rgb> localColors;      /* empty: no local table */
    int transparent = -1;              /* written in a Graphic Control Extension */
    bool interlaced = false;
    bool version87 = false;
    int minCodeSize = 8;
    int subBlock = 255;                /* data sub-block length */
    int clearEvery = 0;                /* a clear code after this many codes; 0 none */
    bool clearWhenFull = true;         /* false: go on with a full table */
    std::string beforeImage;           /* extra blocks after the screen descriptor */
    std::string afterImage;            /* extra blocks before the trailer */
};

/* The whole file. */
std::string GifFile(const GifPlan &plan);
/* The image data of the plan (code size byte not included) as codes of
 * {value, bits}. */
std::vector<std::pair<int, int>> GifCodes(const GifPlan &plan);
/* Codes packed least significant bit first into sub-blocks of the given
 * length, with the terminator. */
std::string GifSubBlocks(const std::vector<std::pair<int, int>> &codes, int subBlock);
/* A file whose image data are the given codes after the code size byte. */
std::string GifFileWithCodes(const GifPlan &plan, const std::vector<std::pair<int, int>> &codes);

/* Rows in the order an interlaced file stores them. */
std::vector<int> GifInterlaceOrder(int height);

/* A palette of n distinct colours. */
std::vector<Rgb> GifPalette(int n);

#endif
