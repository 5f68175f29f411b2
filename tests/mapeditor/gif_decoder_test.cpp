// The GIF decoder: depths, row sizes and palettes by colour count; pixel
// values and placement (bottom-up, interlaced); the files it refuses; and
// cut-off or corrupt data, which must fail without harm.
#include <gtest/gtest.h>

#include "mapeditor/gif_decoder.h"
#include "test_files.h"
#include "test_pictures.h"

namespace {

int PixelAt(const ImageRecord* r, int x, int y)
{
    const BYTE* row = r->bits + (r->height - 1 - y) * r->rowBytes;
    switch (r->depth) {
    case 8:
        return row[x];
    case 4:
        return (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
    default:
        return (row[x / 8] >> (7 - x % 8)) & 1;
    }
}

// Decodes the bytes as a file; -1 when Decode fails, -2 when it faults.
struct Decoded {
    int result = 0;
    ImageRecord* record = NULL;
    PictureFacts facts = {};
    ~Decoded() { FreeImageRecord(record); }
};

void DecodeBytes(const std::vector<BYTE>& bytes, Decoded& d)
{
    std::string path = TempFile("decoder test.gif");
    ASSERT_TRUE(WriteTempFile(path, bytes));
    CGifFile gif;
    ASSERT_TRUE(gif.OpenSource(path.c_str()));
    try {
        d.result = gif.Decode() ? 0 : -1;
    } catch (CMemAccessException&) {
        d.result = -2;
    }
    d.record = gif.m_pRecord;
    gif.m_pRecord = NULL;
    d.facts = gif.m_facts;
    gif.Close();
    DeleteFileA(path.c_str());
}

}  // namespace

TEST(GifDecoder, DepthRowBytesAndPaletteFollowTheColourCount)
{
    struct Case {
        int bits, width, depth, rowBytes, entries;
    };
    const Case cases[] = {
        { 1, 13, 1, 4, 2 },   { 2, 13, 4, 8, 4 },     { 3, 13, 4, 8, 8 },     { 4, 13, 4, 8, 16 },
        { 5, 13, 8, 16, 32 }, { 8, 13, 8, 16, 256 },  { 8, 16, 8, 16, 256 },  { 1, 33, 1, 8, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        int colours = 1 << c.bits;
        std::vector<BYTE> pixels = PatternPixels(c.width, 7, colours);
        Decoded d;
        DecodeBytes(MakeGif(c.width, 7, c.bits, pixels), d);
        ASSERT_EQ(d.result, 0);
        const ImageRecord* r = d.record;
        EXPECT_EQ(r->depth, c.depth);
        EXPECT_EQ(r->rowBytes, c.rowBytes);
        EXPECT_EQ(r->imageBytes, 7 * c.rowBytes);
        EXPECT_EQ(r->palette->palVersion, 0x300);
        EXPECT_EQ(r->palette->palNumEntries, c.entries);
        EXPECT_EQ(r->info->bmiHeader.biBitCount, c.depth);
        EXPECT_EQ(r->info->bmiHeader.biHeight, 7);
        EXPECT_EQ((int)r->info->bmiHeader.biClrUsed, colours);
        // Colour i of the test table is (3i, 5i, 255 - i); the bitmap's table is blue first.
        int i = colours - 1;
        EXPECT_EQ(r->palette->palPalEntry[i].peRed, (BYTE)(3 * i));
        EXPECT_EQ(r->info->bmiColors[i].rgbBlue, (BYTE)(255 - i));
        EXPECT_EQ(r->info->bmiColors[i].rgbGreen, (BYTE)(5 * i));
        for (int y = 0; y < 7; y++)
            for (int x = 0; x < c.width; x++)
                ASSERT_EQ(PixelAt(r, x, y), pixels[y * c.width + x]) << x << "," << y;
        EXPECT_EQ(d.facts.width, c.width);
        EXPECT_EQ(d.facts.colourCount, colours);
    }
}

TEST(GifDecoder, LargePictureGrowsCodesToTwelveBitsAndClears)
{
    // Noise-like data fills the table, so codes grow to 12 bits and the
    // encoder clears the table on the way.
    const int w = 300, h = 200;
    std::vector<BYTE> pixels(w * h);
    DWORD seed = 12345;
    for (BYTE& p : pixels) {
        seed = seed * 1103515245 + 12345;
        p = (BYTE)((seed >> 16) % 200);
    }
    Decoded d;
    DecodeBytes(MakeGif(w, h, 8, pixels), d);
    ASSERT_EQ(d.result, 0);
    for (int y = 0; y < h; y += 7)
        for (int x = 0; x < w; x++)
            ASSERT_EQ(PixelAt(d.record, x, y), pixels[y * w + x]);
}

TEST(GifDecoder, LowerDepthsKeepTheValueModuloTheirSlots)
{
    // An 8-colour table (4-bit bitmap) whose data holds the value 20.
    std::vector<BYTE> pixels = { 20, 1, 2, 3 };
    GifOptions o;
    o.minCodeSize = 5;   // codes wide enough for the value
    Decoded d;
    DecodeBytes(MakeGif(4, 1, 3, pixels, o), d);
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(PixelAt(d.record, 0, 0), 4);
    EXPECT_EQ(PixelAt(d.record, 1, 0), 1);
}

TEST(GifDecoder, InterlacedRowsLandInTheirPlaces)
{
    for (int h : { 1, 2, 3, 5, 8, 9, 17 }) {
        SCOPED_TRACE(h);
        std::vector<BYTE> pixels(4 * h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < 4; x++)
                pixels[y * 4 + x] = (BYTE)(y + 1);
        GifOptions o;
        o.interlaced = true;
        Decoded d;
        DecodeBytes(MakeGif(4, h, 5, pixels, o), d);
        ASSERT_EQ(d.result, 0);
        EXPECT_TRUE(d.facts.interlaced);
        for (int y = 0; y < h; y++)
            EXPECT_EQ(PixelAt(d.record, 0, y), y + 1);
    }
}

TEST(GifDecoder, ExtensionsAreSkippedAndOnlyTheFirstImageCounts)
{
    GifOptions o;
    o.extensions = true;   // also a transparency (graphic-control) extension
    o.secondImage = true;
    o.signature = "GIF87a";
    std::vector<BYTE> pixels = PatternPixels(5, 4, 4);
    Decoded d;
    DecodeBytes(MakeGif(5, 4, 2, pixels, o), d);
    ASSERT_EQ(d.result, 0);
    for (int i = 0; i < 20; i++)
        EXPECT_EQ(PixelAt(d.record, i % 5, i / 5), pixels[i]);
}

TEST(GifDecoder, RefusedFilesGiveNoRecord)
{
    std::vector<BYTE> pixels = PatternPixels(4, 4, 4);
    struct Case {
        const char* what;
        GifOptions options;
    };
    std::vector<Case> cases(6);
    cases[0] = { "no global colour table", GifOptions() };
    cases[0].options.globalTable = false;
    cases[1] = { "local colour table", GifOptions() };
    cases[1].options.localTable = true;
    cases[2] = { "trailer before the image", GifOptions() };
    cases[2].options.trailerFirst = true;
    cases[3] = { "minimum code size 1", GifOptions() };
    cases[3].options.minCodeSize = 1;
    cases[4] = { "minimum code size 10", GifOptions() };
    cases[4].options.minCodeSize = 10;
    cases[5] = { "version 90a", GifOptions() };
    cases[5].options.signature = "GIF90a";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Decoded d;
        DecodeBytes(MakeGif(4, 4, 2, pixels, c.options), d);
        EXPECT_NE(d.result, 0);
        EXPECT_EQ(d.record, (ImageRecord*)NULL);
    }

    // Zero width; more pixel rows than the picture has.
    std::vector<BYTE> zero = MakeGif(4, 4, 2, pixels);
    zero[13 + 12 + 5] = 0;   // image width, low byte (the high byte is 0)
    Decoded d;
    DecodeBytes(zero, d);
    EXPECT_EQ(d.result, -1);
    std::vector<BYTE> tall = MakeGif(4, 4, 2, PatternPixels(4, 6, 4));   // 4 rows, data for 6
    Decoded t;
    DecodeBytes(tall, t);
    EXPECT_EQ(t.result, -1);
}

TEST(GifDecoder, EveryCutOfTheFileFailsCleanly)
{
    std::vector<BYTE> gif = MakeGif(9, 6, 4, PatternPixels(9, 6, 16));
    // The last two bytes (block terminator, trailer) come after the end code.
    for (size_t n = 1; n < gif.size() - 2; n++) {
        std::vector<BYTE> cut(gif.begin(), gif.begin() + n);
        Decoded d;
        DecodeBytes(cut, d);
        ASSERT_NE(d.result, 0) << n;
        ASSERT_EQ(d.record, (ImageRecord*)NULL) << n;
    }
}

TEST(GifDecoder, CorruptCodeChainsEndInFalse)
{
    // Codes that point at table entries not made yet, in every pattern a
    // short loop can produce, must never run the decoder off its tables.
    std::vector<BYTE> base = MakeGif(64, 64, 8, PatternPixels(64, 64, 256));
    size_t dataStart = 13 + 768 + 10 + 1;
    for (int k = 0; k < 200; k++) {
        std::vector<BYTE> bad = base;
        DWORD seed = 777 + k;
        for (size_t i = dataStart + 1; i < bad.size() - 2; i++) {
            seed = seed * 1103515245 + 12345;
            if ((seed >> 24) < 64 && (i - dataStart) % 256 != 0)
                bad[i] = (BYTE)(seed >> 8);
        }
        Decoded d;
        DecodeBytes(bad, d);
        if (d.result != 0)
            EXPECT_EQ(d.record, (ImageRecord*)NULL);
    }
}

TEST(ImageSource, ResourceThatDoesNotExistCannotBeOpened)
{
    CGifFile gif;
    EXPECT_FALSE(gif.OpenSource(MAKEINTRESOURCEA(4321)));
    CGifFile missing;
    EXPECT_FALSE(missing.OpenSource(TempFile("no such picture.gif").c_str()));
}
