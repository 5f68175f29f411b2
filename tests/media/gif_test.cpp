/* The GIF decoder: pixels against what was encoded (by ImageMagick or by
 * the test writer), the same pixels whatever the block boundaries, the
 * colour modes, interlacing, and malformed data. */
#include <gtest/gtest.h>

#include <string.h>

#include "gif_writer.h"
#include "media/gif.h"
#include "picture_files.h"

namespace {

// Runs the GIF decoder over pictures made by the test writer or read from files, and compares the
// results with the indices or colours that went in. Decode cuts a file into blocks, hands them to
// GIF_Decode one at a time and copies the outcome into a Decoded, rows turned top first, before it
// frees the decoder. Many tests decode one file several times with other cuts or options, because
// the decoder keeps its state between calls and must still reach the same pixels. One test feeds
// the decoder by hand to look at it halfway through a picture.
struct Decoded {
    int state = 0;
    int width = 0, height = 0, transparent = -1;
    std::vector<uint8_t> pixels;   /* top row first, width bytes a row */
    uint8_t table[256][4];
    int maxCodeSize = 0;
    int tableResets = 0;           /* clear codes seen after the first */
    int lastCompleteRow = 0;
};

// With no arguments the pixels stay palette indices, which can be compared directly with a plan's.
// The tests ask for dithering only together with the cube.
GifOptions Options(bool cube = false, bool dither = false, bool progressive = true)
{
    GifOptions options;
    options.cube = cube;
    options.dither = dither;
    options.progressive = progressive;
    return options;
}

/* Feeds the blocks one call each, then ends the data as the stream does. */
Decoded Decode(const std::string &file, const GifOptions &options, int blockSize = 0,
               unsigned seed = 7)
{
    Decoded out;
    GifDecoder *d = GIF_NewDecoder(&options, out.table);
    // A call with neither data nor the end mark must answer 1 and leave the decoder ready for the
    // first real block.
    GifSource empty = {NULL, 0, 0, 0};
    EXPECT_EQ(1, GIF_Decode(&empty, d));
    int lastFree = 0;
    for (const std::string &block : SplitData(file, blockSize, seed)) {
        GifSource s = {(const uint8_t *)block.data(), (int)block.size(), 0, 0};
        out.state = GIF_Decode(&s, d);
        // The LZW fields are read between calls, once the stack exists. A clear code sets the next
        // free entry back, so a drop since the last look counts as a reset; lastFree starts at 0,
        // so the first clear is not counted. Resets inside a long block can go unseen, which is
        // why the tests check these two counters with one-byte blocks.
        if (d->lzw.stack) {
            if (d->lzw.codeSize > out.maxCodeSize)
                out.maxCodeSize = d->lzw.codeSize;
            if (d->lzw.nextFree < lastFree)
                out.tableResets++;
            lastFree = d->lzw.nextFree;
        }
    }
    GifSource end = {NULL, 0, 0, 1};
    // The end is reported only if the decoder is not done yet. Its answer replaces the last one,
    // so for a cut file the state tells where decoding stopped.
    if (out.state != GIF_DONE)
        out.state = GIF_Decode(&end, d);
    out.width = d->width;
    out.height = d->height;
    out.transparent = d->transparent;
    out.lastCompleteRow = d->lastCompleteRow;
    // The decoder keeps the bottom row first and pads each row to the stride: with height 5, the
    // picture's top row starts at 4 * stride. If no pixels were ever made, the vector stays empty.
    for (int r = 0; d->pixels && r < d->height; r++) {
        const uint8_t *line = d->pixels + (size_t)(d->height - 1 - r) * d->stride;
        out.pixels.insert(out.pixels.end(), line, line + d->width);
    }
    GIF_FreeDecoder(d);
    return out;
}

Rgb ColorOf(const Decoded &d, int index)
{
    // Table entries hold blue, green, red in that order, so the components are swapped back here.
    return Rgb{d.table[index][2], d.table[index][1], d.table[index][0]};
}

// Index of the nearest colour in a 6 x 6 x 6 cube with levels 0, 51, ... 255. Adding 25 before the
// division rounds to the nearest level: 127 gives 152 / 51 = 2 (102), 128 gives 153 / 51 = 3
// (153). The largest index is 180 + 30 + 5 = 215, which leaves 216 free for the transparent
// colour.
int CubeIndex(Rgb c)
{
    auto level = [](int v) { return (v + 25) / 51; };
    return 36 * level(c.r) + 6 * level(c.g) + level(c.b);
}

/* A test picture whose index at (x, y) is a simple pattern. */
GifPlan Pattern(int width, int height, int colors)
{
    GifPlan plan;
    plan.width = width;
    plan.height = height;
    plan.globalColors = GifPalette(colors);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            plan.pixels.push_back((uint8_t)((x * 3 + y * 7 + (x * y) / 5) % colors));
    // The smallest code size whose range covers the colours, but at least 2, the format's minimum:
    // 2 colours give 2, 16 give 4, 256 give 8.
    int bits = 1;
    while ((1 << bits) < colors)
        bits++;
    plan.minCodeSize = bits < 2 ? 2 : bits;
    return plan;
}

}  // namespace

TEST(GifDecoder, NoisePicturesGiveTheirColoursInEveryBlockSize)
{
    const std::vector<Rgb> expected = NoiseColors();
    for (const char *name : {"noise.gif", "noise-interlaced.gif"}) {
        SCOPED_TRACE(name);
        std::string file = ReadPicture(name);
        ASSERT_FALSE(file.empty());
        Decoded whole = Decode(file, Options());
        ASSERT_EQ(GIF_DONE, whole.state);
        ASSERT_EQ(NOISE_SIZE, whole.width);
        ASSERT_EQ(NOISE_SIZE, whole.height);
        EXPECT_EQ(NOISE_SIZE, whole.lastCompleteRow);
        int wrong = 0;
        for (int i = 0; i < NOISE_SIZE * NOISE_SIZE; i++) {
            // Colours are compared rather than indices, since the order of the palette is up to
            // the program that encoded the file.
            Rgb c = ColorOf(whole, whole.pixels[i]);
            if (c.r != expected[i].r || c.g != expected[i].g || c.b != expected[i].b)
                wrong++;
        }
        EXPECT_EQ(0, wrong);
        for (int block : {1, 2, 3, 254, 255, 256, -40, -700}) {
            Decoded split = Decode(file, Options(), block);
            EXPECT_EQ(whole.pixels, split.pixels) << "block " << block;
            // After each single byte the decoder's width and table can be seen. Reaching 12 bits
            // and at least one reset proves that the file really exercises both.
            if (block == 1) {
                EXPECT_EQ(12, split.maxCodeSize);
                EXPECT_GE(split.tableResets, 1);
            }
        }
    }
}

TEST(GifDecoder, CubeModesDoNotDependOnBlockBoundaries)
{
    const std::vector<Rgb> expected = NoiseColors();
    for (const char *name : {"noise.gif", "noise-interlaced.gif"}) {
        SCOPED_TRACE(name);
        std::string file = ReadPicture(name);
        Decoded plain = Decode(file, Options(true, false));
        // Without dithering each pixel depends on its own colour alone, so a sample of every 97th
        // is compared with the nearest cube colour.
        for (int i = 0; i < NOISE_SIZE * NOISE_SIZE; i += 97)
            ASSERT_EQ(CubeIndex(expected[i]), plain.pixels[i]) << i;
        /* Each row is dithered exactly once, however the data is cut. */
        Decoded dithered = Decode(file, Options(true, true));
        for (int block : {1, 7, -300})
            EXPECT_EQ(dithered.pixels, Decode(file, Options(true, true), block).pixels);
        // The result without progressive display is compared only with another cut of the same
        // mode, not with the progressive pixels.
        Decoded flat = Decode(file, Options(true, true, false));
        EXPECT_EQ(flat.pixels, Decode(file, Options(true, true, false), 1).pixels);
        // This picture has no transparent colour, so index 216 must not appear.
        for (uint8_t v : dithered.pixels)
            ASSERT_LT(v, 216);
    }
}

TEST(GifDecoder, WrittenPicturesDecodeToTheirIndices)
{
    struct Case {
        const char *name;
        int width, height, colors;
        void (*adjust)(GifPlan &);
    };
    // Each adjust function changes one property of the plan before it is written. The small
    // interlaced heights leave passes empty: height 1 stores only row 0, and height 3 stores rows
    // 0, 2, 1 with nothing in the second pass.
    const Case cases[] = {
        {"87a, two colours", 9, 5, 2, [](GifPlan &s) { s.version87 = true; }},
        {"local table only", 6, 6, 16,
         [](GifPlan &s) {
             // The palette is moved, not copied, so that the colours can come from the local table
             // alone.
             s.localColors = s.globalColors;
             s.globalColors.clear();
         }},
        {"interlaced, height 1", 5, 1, 4, [](GifPlan &s) { s.interlaced = true; }},
        {"interlaced, height 3", 4, 3, 4, [](GifPlan &s) { s.interlaced = true; }},
        {"interlaced, height 21", 7, 21, 8, [](GifPlan &s) { s.interlaced = true; }},
        {"sub-blocks of one byte", 12, 9, 16, [](GifPlan &s) { s.subBlock = 1; }},
        {"sub-blocks of two bytes", 12, 9, 16, [](GifPlan &s) { s.subBlock = 2; }},
        {"clear code every 5 codes", 10, 10, 8, [](GifPlan &s) { s.clearEvery = 5; }},
        {"table full, no clear", 120, 90, 256, [](GifPlan &s) { s.clearWhenFull = false; }},
        {"table full, clear", 120, 90, 256, [](GifPlan &s) {}},
        {"comment and application blocks", 3, 3, 4,
         [](GifPlan &s) {
             // The lengths 7 and 19 are given because the blocks contain zero bytes, at which a
             // plain literal would end. The literals are split after a hex escape because a
             // following letter such as a would be read as part of it.
             s.beforeImage = std::string("\x21\xFE\x03" "abc\x00", 7) +
                             std::string("\x21\xFF\x0B" "LOOPTEST1.0\x03\x01\x00\x00\x00", 19);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GifPlan plan = Pattern(c.width, c.height, c.colors);
        // The multiplier scatters the values so that few strings repeat, and 10800 pixels are more
        // than enough to fill the 4096 codes. Bits 13 to 20 of the product are kept, so the result
        // is the same whether size_t has 32 or 64 bits.
        if (c.colors == 256)  /* many distinct strings: the table fills up */
            for (size_t i = 0; i < plan.pixels.size(); i++)
                plan.pixels[i] = (uint8_t)((i * 2654435761u) >> 13);
        c.adjust(plan);
        std::string file = GifFile(plan);
        Decoded whole = Decode(file, Options());
        ASSERT_EQ(GIF_DONE, whole.state);
        EXPECT_EQ(plan.pixels, whole.pixels);
        EXPECT_EQ(whole.pixels, Decode(file, Options(), 1).pixels);
        EXPECT_EQ(whole.pixels, Decode(file, Options(), -5).pixels);
        const std::vector<Rgb> &palette = plan.localColors.empty() ? plan.globalColors : plan.localColors;
        Rgb first = ColorOf(whole, plan.pixels[0]);
        EXPECT_EQ(palette[plan.pixels[0]].g, first.g);
        // Makes sure the two full-table cases do reach the widest code.
        if (c.colors == 256) {
            EXPECT_EQ(12, Decode(file, Options(), 1).maxCodeSize);
        }
    }
}

TEST(GifDecoder, LocalTableIsPreferredToTheGlobalOne)
{
    GifPlan plan = Pattern(4, 4, 4);
    // Both tables have four entries, so only the colour values can show which one was used.
    plan.localColors = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
    Decoded d = Decode(GifFile(plan), Options());
    Rgb c = ColorOf(d, 3);
    EXPECT_EQ(10, c.r);
    EXPECT_EQ(12, c.b);
    EXPECT_EQ(0, d.table[200][0] | d.table[200][1] | d.table[200][2]);  /* beyond the count: black */
}

TEST(GifDecoder, TransparentColourFromTheGraphicControlExtension)
{
    std::string file = ReadPicture("transparent.gif");
    ASSERT_FALSE(file.empty());
    for (int block : {0, 1}) {
        Decoded d = Decode(file, Options(), block);
        ASSERT_EQ(GIF_DONE, d.state);
        ASSERT_GE(d.transparent, 0);
        /* Magenta outside the two rectangles and the green point. */
        EXPECT_EQ(d.transparent, d.pixels[0]);
        // Pixels are addressed as y * 16 + x in this picture 16 wide: here x = 0, y = 11.
        EXPECT_EQ(d.transparent, d.pixels[11 * 16 + 0]);
        EXPECT_NE(d.transparent, d.pixels[3 * 16 + 3]);
        EXPECT_NE(d.transparent, d.pixels[15]);
        /* On the cube the transparent colour is 216. */
        Decoded cube = Decode(file, Options(true, false), block);
        EXPECT_EQ(216, cube.pixels[0]);
        // Pure blue is index 5 and yellow is 180 + 30 = 210; neither may be mistaken for the
        // transparent 216.
        EXPECT_EQ(CubeIndex({0, 0, 255}), cube.pixels[3 * 16 + 3]);
        EXPECT_EQ(CubeIndex({255, 255, 0}), cube.pixels[8 * 16 + 12]);
    }
}

TEST(GifDecoder, DitheringClearsTheErrorsAtATransparentPixel)
{
    /* Grey 128 lies between the cube levels 102 and 153: its error moves
     * right and down, except across a transparent pixel. */
    const Rgb grey = {128, 128, 128};
    auto decode = [&](int width, int height, std::vector<uint8_t> pixels) {
        GifPlan plan;
        plan.width = width;
        plan.height = height;
        plan.globalColors = {grey, {255, 0, 255}};
        plan.transparent = 1;
        plan.minCodeSize = 2;
        plan.pixels = pixels;
        return Decode(GifFile(plan), Options(true, true)).pixels;
    };
    // These are indices 129 and 86. Grey 128 is only just nearer to 153, so choosing 153 leaves an
    // error of -25, and a share of even -1 makes the next grey 127, which goes to 102.
    const int high = CubeIndex({153, 153, 153}), low = CubeIndex({102, 102, 102});
    // The error of the first pixel must not jump over the transparent one: the third is again a
    // fresh 128 and goes high. The next line shows the same grey going low when the two are
    // neighbours.
    EXPECT_EQ((std::vector<uint8_t>{(uint8_t)high, 216, (uint8_t)high}), decode(3, 1, {0, 1, 0}));
    EXPECT_EQ((std::vector<uint8_t>{(uint8_t)high, (uint8_t)low}), decode(2, 1, {0, 0}));
    // A transparent pixel above passes no error down, so the grey below it stays high; under
    // another grey it goes low.
    EXPECT_EQ((std::vector<uint8_t>{216, (uint8_t)high}), decode(1, 2, {1, 0}));
    EXPECT_EQ((std::vector<uint8_t>{(uint8_t)high, (uint8_t)low}), decode(1, 2, {0, 0}));
}

TEST(GifDecoder, InterlacedRowsAreCopiedDownWhileThePassesArrive)
{
    /* Rows of distinct values in short sub-blocks, so that the data
     * arrives a few pixels at a time. */
    GifPlan plan = Pattern(5, 16, 256);
    plan.subBlock = 2;
    // The values y * 10 + x are all different and at most 154. No pair repeats, so each 9-bit code
    // stands for a single pixel and one byte of input completes at most one.
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 5; x++)
            plan.pixels[(size_t)y * 5 + x] = (uint8_t)(y * 10 + x);
    plan.interlaced = true;
    std::string file = GifFile(plan);
    for (bool progressive : {true, false}) {
        SCOPED_TRACE(progressive ? "progressive" : "plain");
        uint8_t table[256][4];
        GifOptions options = Options(false, false, progressive);
        GifDecoder *d = GIF_NewDecoder(&options, table);
        /* Feed byte by byte until the first pass is over. */
        size_t at = 0;
        // State 11 is the one in which image data are read; pass means something only there. The
        // first pass of 16 rows is rows 0 and 8, so the loop stops about when row 8 is full.
        while (at < file.size() && !(d->state == 11 && d->pass >= 1)) {
            GifSource s = {(const uint8_t *)file.data() + at, 1, 0, 0};
            GIF_Decode(&s, d);
            at++;
        }
        // Stops the test here if the data ran out before the second pass began.
        ASSERT_EQ(1, d->pass);
        EXPECT_EQ(0, d->firstPass);
        EXPECT_EQ(0, d->band);
        for (int r = 0; r < 16; r++) {
            const uint8_t *line = d->pixels + (size_t)(15 - r) * d->stride;
            // Progressive decoding fills the rows below a decoded one with copies: row 13 shows
            // row 8, so column 2 holds 82. Without it row 13 is still 0, and only rows 0 and 8 are
            // set.
            int source = progressive ? r / 8 * 8 : r;
            int want = progressive || r % 8 == 0 ? source * 10 + 2 : 0;
            EXPECT_EQ(want, line[2]) << "row " << r;
        }
        // The copies of row 8 reach down to row 15, so all 16 rows count as ready; otherwise row 8
        // is the last.
        EXPECT_EQ(progressive ? 15 : 8, d->lastCompleteRow);
        // Continues at the first byte not yet fed and marks the end in the same call. Afterwards
        // each row must hold its own values, with no copies left over.
        GifSource rest = {(const uint8_t *)file.data() + at, (int)(file.size() - at), 0, 1};
        EXPECT_EQ(GIF_DONE, GIF_Decode(&rest, d));
        for (int r = 0; r < 16; r++)
            EXPECT_EQ(r * 10 + 4, d->pixels[(size_t)(15 - r) * d->stride + 4]);
        GIF_FreeDecoder(d);
    }
}

TEST(GifDecoder, OnlyTheFirstImageOfAnAnimationIsDecoded)
{
    GifPlan first = Pattern(6, 4, 4);
    GifPlan second = Pattern(30, 30, 4);
    // The second file loses its 13 header bytes, its 12 bytes of global table and its final
    // trailer byte, so that its image can follow the first. Its other size would show if it were
    // decoded.
    std::string secondFile = GifFile(second);
    /* The second frame's descriptor and data, as another image block. */
    first.afterImage = secondFile.substr(13 + 12, secondFile.size() - 13 - 12 - 1);
    std::string file = GifFile(first);
    Decoded d = Decode(file, Options(), 1);
    EXPECT_EQ(GIF_DONE, d.state);
    EXPECT_EQ(6, d.width);
    EXPECT_EQ(first.pixels, d.pixels);
}

TEST(GifDecoder, TruncatedDataKeepsTheRowsDecodedSoFar)
{
    GifPlan plan = Pattern(8, 8, 8);
    // Without a transparent colour and then with index 3, which decides what unreached rows
    // contain.
    for (int fill : {-1, 3}) {
        plan.transparent = fill;
        std::string file = GifFile(plan);
        // 13 bytes of header, 24 for eight colours, 8 for the graphic control block if there is
        // one, 10 for the image descriptor and 1 for the code size. The cut then falls in the
        // middle of the code data.
        size_t data = 13 + 24 + (fill < 0 ? 0 : 8) + 10 + 1;  /* after the code size byte */
        std::string cut = file.substr(0, data + (file.size() - data) / 2);
        Decoded d = Decode(cut, Options(), 3);
        // Data that end early are no failure: the decoder is still in the image data state and its
        // pixels are usable.
        EXPECT_EQ(11, d.state);
        ASSERT_GT(d.lastCompleteRow, 0);
        ASSERT_LT(d.lastCompleteRow, 7);
        // Rows from lastCompleteRow on are left out, as decoding may have stopped within them.
        for (int i = 0; i < 8 * d.lastCompleteRow; i++)
            ASSERT_EQ(plan.pixels[i], d.pixels[i]);
        // The last pixel was never reached, so it shows the initial fill: the transparent index,
        // or 0 without one.
        int fillValue = fill < 0 ? 0 : fill;
        EXPECT_EQ(fillValue, d.pixels.back());
        /* On the cube, rows never reached show the transparent colour. */
        Decoded cube = Decode(cut, Options(true, false), 3);
        EXPECT_EQ(fill < 0 ? 0 : 216, cube.pixels.back());
    }
}

TEST(GifDecoder, BadFilesFail)
{
    GifPlan good = Pattern(4, 4, 4);
    std::string file = GifFile(good);
    struct Case {
        const char *name;
        std::string data;
    };
    // Keeps the header and the global table of four colours, 25 bytes, and puts the trailer where
    // the image descriptor should begin.
    std::string noImage = file.substr(0, 13 + 12) + ";";
    std::string badVersion = file;
    badVersion[4] = '8';
    std::string zeroWidth = file;
    // The image descriptor starts at byte 25, with its width at offsets 5 and 6 and its height at
    // 7 and 8. The screen size in the header stays 4 x 4.
    zeroWidth[13 + 12 + 5] = 0;
    zeroWidth[13 + 12 + 6] = 0;
    std::string huge = file;
    for (int i = 5; i <= 8; i++)
        huge[13 + 12 + i] = (char)0xFF;
    const Case cases[] = {
        {"not a GIF", "JFIF......" + file.substr(10)},
        {"version 88a", badVersion},
        {"trailer before any image", noImage},
        {"zero width", zeroWidth},
        {"65535 x 65535", huge},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GIF_FAILED, Decode(c.data, Options()).state);
        EXPECT_EQ(GIF_FAILED, Decode(c.data, Options(), 1).state);
    }
    // The code size byte follows the 10 bytes of the descriptor. Sizes 1 to 11 are accepted, as
    // the garbage test below relies on; 0 and 12 upward must fail.
    for (int codeSize : {0, 12, 13, 31, 255}) {
        std::string bad = file;
        bad[13 + 12 + 10] = (char)codeSize;
        EXPECT_EQ(GIF_FAILED, Decode(bad, Options()).state) << codeSize;
    }
}

TEST(GifDecoder, MalformedCodesNeverCrash)
{
    GifPlan plan = Pattern(16, 16, 4);
    // With this size 4 is the clear code, 5 the end code and 6 the first free entry, all read with
    // 3 bits at first.
    plan.minCodeSize = 2;
    /* After the clear: a first code, then codes far beyond the table, a
     * code equal to the next free one, repeated clears and the end code. */
    std::vector<std::pair<int, int>> codes = {{4, 3}, {1, 3}, {7, 3}, {6, 3}, {4, 3}, {4, 3},
                                              {2, 3}, {3, 3}, {7, 3}, {7, 4}, {15, 4}, {5, 4}};
    Decoded d = Decode(GifFileWithCodes(plan, codes), Options());
    EXPECT_EQ(11, d.state);  /* the data ended before the last row */
    EXPECT_EQ(16 * 16u, d.pixels.size());

    /* Pixel values above 255 (code sizes of 9 to 11 bits, garbage data)
     * stay inside the colour map; random data never overruns. */
    unsigned seed = 99;
    for (int round = 0; round < 300; round++) {
        GifPlan random = Pattern(1 + round % 37, 1 + round % 23, 4);
        // Runs through 1 to 11, the sizes the decoder accepts.
        random.minCodeSize = 1 + round % 11;
        random.interlaced = round % 3 == 0;
        std::vector<std::pair<int, int>> garbage;
        for (int i = 0; i < 400; i++) {
            // A fixed seed and wrapping unsigned arithmetic give the same garbage in each run, so
            // a failing round can be repeated.
            seed = seed * 1103515245u + 12345u;
            garbage.push_back({(int)((seed >> 8) & 0xFFF), 12});
        }
        for (bool cube : {false, true}) {
            Decoded g = Decode(GifFileWithCodes(random, garbage), Options(cube, cube), round % 2 ? 1 : 0);
            // Bad codes alone must not make the decoder fail; it has to skip or absorb them.
            ASSERT_NE(GIF_FAILED, g.state);
            if (cube) {
                for (uint8_t v : g.pixels)
                    ASSERT_LE(v, 216);
            }
        }
    }
}

TEST(GifDecoder, MalformedCodesDecodeAlikeInTheFastAndTheStepwisePath)
{
    /* Indices are decoded by a run over the buffered codes, cube colours
     * code by code.  With a palette whose colour i is the cube's colour i,
     * both must give the same values for corrupt strings, codes beyond the
     * table and circular entries, however the data is cut. */
    unsigned seed = 7;
    int compared = 0;
    for (int round = 0; round < 160; round++) {
        GifPlan random = Pattern(3 + round % 41, 2 + round % 19, 4);
        // Sizes 2 to 7 mean at most 128 colours, fewer than the cube's 216, so each palette entry
        // has a cube index of its own.
        random.minCodeSize = 2 + round % 6;
        random.globalColors.clear();
        // The inverse of CubeIndex: i = 100 gives levels 2, 4, 4, the colour (102, 204, 204), and
        // 72 + 24 + 4 is 100 again.
        for (int i = 0; i < (1 << random.minCodeSize); i++)
            random.globalColors.push_back(
                Rgb{(uint8_t)(51 * (i / 36)), (uint8_t)(51 * (i / 6 % 6)), (uint8_t)(51 * (i % 6))});
        random.interlaced = round % 4 == 0;
        std::vector<std::pair<int, int>> garbage;
        for (int i = 0; i < 300; i++) {
            seed = seed * 1103515245u + 12345u;
            // Widths from 3 to 12 bits, with the value masked to fit so that it cannot spill into
            // the next code.
            int size = 3 + (int)((seed >> 20) % 10);
            garbage.push_back({(int)((seed >> 8) & ((1u << size) - 1)), size});
        }
        std::string file = GifFileWithCodes(random, garbage);
        for (int block : {0, 1, 5}) {
            Decoded indices = Decode(file, Options(), block);
            Decoded cube = Decode(file, Options(true, false), block);
            ASSERT_EQ(indices.state, cube.state) << "round " << round << ", block " << block;
            ASSERT_EQ(indices.pixels.size(), cube.pixels.size());
            for (size_t i = 0; i < indices.pixels.size(); i++) {
                if (indices.pixels[i] >= random.globalColors.size())
                    continue;   /* beyond the palette: no colour to compare */
                ASSERT_EQ(indices.pixels[i], cube.pixels[i])
                    << "round " << round << ", block " << block << ", pixel " << i;
                compared++;
            }
        }
    }
    // Guards against a loop that skips nearly everything and passes without comparing.
    EXPECT_GT(compared, 10000);
}

TEST(GifDecoder, DecodesAWholeFileFromMemory)
{
    GifPlan plan = Pattern(7, 5, 8);
    plan.transparent = 2;
    std::string file = GifFile(plan);
    int width = 0, height = 0, transparent = -1;
    uint8_t table[256][4];
    // On success the caller owns the pixels and releases them with free.
    uint8_t *pixels = GIF_DecodeMemory((const uint8_t *)file.data(), (int)file.size(), &width,
                                       &height, table, &transparent);
    ASSERT_NE(nullptr, pixels);
    EXPECT_EQ(7, width);
    EXPECT_EQ(5, height);
    EXPECT_EQ(2, transparent);
    EXPECT_EQ(plan.pixels[0], pixels[4 * 8]);  /* top row last, stride 8 */
    EXPECT_EQ(plan.globalColors[1].r, table[1][2]);
    free(pixels);
    // The signature alone holds no image, so the answer is null and there is nothing to free.
    EXPECT_EQ(nullptr, GIF_DecodeMemory((const uint8_t *)"GIF89a", 6, &width, &height, table,
                                        &transparent));
}
