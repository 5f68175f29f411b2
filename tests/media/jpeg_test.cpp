/* The JPEG decoder and its data sources: the same pixels from memory and
 * from data arriving in pieces of any size, the three display modes,
 * progressive files, skipped markers and corrupt data. */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <set>
#include <string>
#include <vector>

#include "media/jpeg.h"
#include "picture_files.h"

namespace {

struct Result {
    int state = 0;
    int width = 0, height = 0, stride = 0;
    std::vector<uint8_t> pixels;  /* as stored */
    std::set<int> bands;          /* output scans seen while rows were pending */
    bool firstPassEnded = false;  /* seen before the end */
};

Result Take(JpegDecoder *d, Result r)
{
    r.width = d->width;
    r.height = d->height;
    r.stride = d->stride;
    if (d->pixels)
        r.pixels.assign(d->pixels, d->pixels + (size_t)d->stride * d->height);
    JPG_FreeDecoder(d);
    return r;
}

/* As the stream feeds it: an empty first call, the blocks, then the end. */
Result Incremental(const std::string &file, int mode, int blockSize)
{
    Result r;
    JpegDecoder *d = JPG_NewDecoder(mode);
    EXPECT_EQ(1, JPG_Decode(NULL, 0, d));
    for (const std::string &block : SplitData(file, blockSize)) {
        d->allData = 0;
        r.state = JPG_Decode((const uint8_t *)block.data(), (int)block.size(), d);
        if (r.state == 5) {
            r.bands.insert(d->band);
            if (d->firstPass == 0)
                r.firstPassEnded = true;
        }
    }
    d->allData = 1;
    if (r.state != JPG_DONE)
        r.state = JPG_Decode(NULL, 0, d);
    return Take(d, r);
}

Result Memory(const std::string &file, int mode)
{
    Result r;
    JpegDecoder *d = JPG_NewDecoder(mode);
    d->wholeFile = 1;
    d->allData = 1;
    r.state = JPG_Decode((const uint8_t *)file.data(), (int)file.size(), d);
    return Take(d, r);
}

/* The file with a comment marker of n bytes right after the start. */
std::string WithComment(const std::string &file, int n)
{
    std::string marker = "\xFF\xFE";
    marker += (char)((n + 2) >> 8);
    marker += (char)((n + 2) & 0xFF);
    for (int i = 0; i < n; i++)
        marker += (char)('a' + i % 26);
    return file.substr(0, 2) + marker + file.substr(2);
}

size_t FindMarker(const std::string &file, unsigned char code, size_t from = 0)
{
    for (size_t i = from; i + 1 < file.size(); i++)
        if ((unsigned char)file[i] == 0xFF && (unsigned char)file[i + 1] == code)
            return i;
    return std::string::npos;
}

}  // namespace

TEST(JpegDecoder, SamePixelsFromMemoryAndInPiecesOfEverySize)
{
    for (const char *name : {"baseline.jpg", "progressive.jpg", "grey.jpg"}) {
        std::string file = ReadPicture(name);
        ASSERT_FALSE(file.empty()) << name;
        for (int mode : {JPG_MODE_CUBE, JPG_MODE_16, JPG_MODE_TRUE}) {
            SCOPED_TRACE(std::string(name) + " mode " + std::to_string(mode));
            Result whole = Memory(file, mode);
            ASSERT_EQ(JPG_DONE, whole.state);
            ASSERT_FALSE(whole.pixels.empty());
            for (int block : {0, 1, 2, 7, 64, 4096, -50, -3000}) {
                Result pieces = Incremental(file, mode, block);
                EXPECT_EQ(JPG_DONE, pieces.state) << "block " << block;
                EXPECT_EQ(whole.pixels, pieces.pixels) << "block " << block;
            }
        }
    }
}

TEST(JpegDecoder, DisplayModes)
{
    std::string colour = ReadPicture("baseline.jpg");  /* red at the top, blue at the bottom */
    Result rgb = Memory(colour, JPG_MODE_TRUE);
    ASSERT_EQ(48, rgb.width);
    ASSERT_EQ(32, rgb.height);
    EXPECT_EQ(144, rgb.stride);
    const uint8_t *top = &rgb.pixels[(size_t)31 * rgb.stride];  /* bottom-up */
    const uint8_t *bottom = &rgb.pixels[0];
    EXPECT_LT(top[0], 40);      /* blue, green, red */
    EXPECT_GT(top[2], 215);
    EXPECT_GT(bottom[0], 215);
    EXPECT_LT(bottom[2], 40);

    Result cube = Memory(colour, JPG_MODE_CUBE);
    EXPECT_EQ(48, cube.stride);
    for (uint8_t v : cube.pixels)
        ASSERT_LT(v, 216);
    Result sixteen = Memory(colour, JPG_MODE_16);
    for (uint8_t v : sixteen.pixels)
        ASSERT_LT(v, 16);
    /* The top row is mostly pure red: cube 180, fixed colour 9. */
    int cubeRed = 0, fixedRed = 0;
    for (int x = 0; x < 48; x++) {
        cubeRed += cube.pixels[(size_t)31 * 48 + x] == 5 * 36;
        fixedRed += sixteen.pixels[(size_t)31 * 48 + x] == 9;
    }
    EXPECT_GT(cubeRed, 40);
    EXPECT_GT(fixedRed, 40);

    std::string grey = ReadPicture("grey.jpg");
    std::set<int> levels;
    for (uint8_t v : Memory(grey, JPG_MODE_CUBE).pixels)
        levels.insert(v);
    for (int v : levels)
        EXPECT_EQ(0, v % 43) << v;
    EXPECT_GE(levels.size(), 5u);
    levels.clear();
    for (uint8_t v : Memory(grey, JPG_MODE_16).pixels)
        levels.insert(v);
    EXPECT_EQ((std::set<int>{0, 7, 15}), levels);
    Result greyRgb = Memory(grey, JPG_MODE_TRUE);
    for (int x = 0; x < greyRgb.width; x++) {
        const uint8_t *p = &greyRgb.pixels[(size_t)5 * greyRgb.stride + 3 * x];
        ASSERT_EQ(p[0], p[1]);
        ASSERT_EQ(p[1], p[2]);
    }
}

TEST(JpegDecoder, ProgressiveFileIsRefinedScanByScan)
{
    std::string file = ReadPicture("progressive.jpg");
    unsigned long interval = gJpegPassInterval;
    gJpegPassInterval = 0;   /* as when the scans arrive slowly */
    Result pieces = Incremental(file, JPG_MODE_TRUE, 1);
    gJpegPassInterval = interval;
    EXPECT_EQ(JPG_DONE, pieces.state);
    EXPECT_TRUE(pieces.firstPassEnded);
    EXPECT_GE(pieces.bands.size(), 3u);  /* one output pass per scan that arrived */
    EXPECT_EQ(Memory(file, JPG_MODE_TRUE).pixels, pieces.pixels);

    /* Arriving faster than a pass per interval: the first pass, then the
     * last scan once the data is complete, and the same picture. */
    gJpegPassInterval = 60000;
    Result fast = Incremental(file, JPG_MODE_TRUE, 1);
    gJpegPassInterval = interval;
    EXPECT_EQ(JPG_DONE, fast.state);
    EXPECT_EQ(1u, fast.bands.size());
    EXPECT_EQ(Memory(file, JPG_MODE_TRUE).pixels, fast.pixels);

    /* Once all data is there the last scan is shown at once. */
    JpegDecoder *d = JPG_NewDecoder(JPG_MODE_TRUE);
    JPG_Decode(NULL, 0, d);
    d->allData = 1;
    EXPECT_EQ(JPG_DONE, JPG_Decode((const uint8_t *)file.data(), (int)file.size(), d));
    EXPECT_EQ(d->height, d->lastCompleteRow);
    EXPECT_EQ(0, d->firstPass);
    JPG_FreeDecoder(d);
}

TEST(JpegDecoder, MissingEndMarkerStillDecodes)
{
    for (const char *name : {"baseline.jpg", "progressive.jpg"}) {
        std::string file = ReadPicture(name);
        ASSERT_EQ(JPEG_EOI, (unsigned char)file[file.size() - 1]);
        std::string cut = file.substr(0, file.size() - 2);
        Result full = Memory(file, JPG_MODE_TRUE);
        EXPECT_EQ(full.pixels, Memory(cut, JPG_MODE_TRUE).pixels) << name;
        Result pieces = Incremental(cut, JPG_MODE_TRUE, 100);
        EXPECT_EQ(JPG_DONE, pieces.state);
        EXPECT_EQ(full.pixels, pieces.pixels) << name;
    }
}

TEST(JpegDecoder, SkippedMarkersAcrossBlocks)
{
    /* A 20,000-byte comment is skipped, not kept: the skip outlives many
     * blocks and ends inside a block, at its end or at a block's start. */
    std::string file = WithComment(ReadPicture("baseline.jpg"), 20000);
    Result whole = Memory(file, JPG_MODE_TRUE);
    ASSERT_EQ(JPG_DONE, whole.state);
    for (int block : {1, 500, 4096, 6144, 6145, 10001, 20006, 20007, 100000, -9000}) {
        Result pieces = Incremental(file, JPG_MODE_TRUE, block);
        EXPECT_EQ(JPG_DONE, pieces.state) << block;
        EXPECT_EQ(whole.pixels, pieces.pixels) << block;
    }
}

TEST(JpegDecoder, PendingSkipIsTakenFromTheDataThatArrives)
{
    jpeg_decompress_struct object;
    jpeg_error_mgr error;
    object.err = jpeg_std_error(&error);
    jpeg_create_decompress(&object);
    JPG_SetIncrementalSource(&object, JPG_BLOCK_SIZE);
    jpeg_source_mgr *src = object.src;
    JpegSource *source = (JpegSource *)src;
    EXPECT_EQ(6144u, source->capacity);

    auto text = [&]() { return std::string((const char *)src->next_input_byte, src->bytes_in_buffer); };
    ASSERT_EQ(1, JPG_AppendData(&object, (const uint8_t *)"0123456789", 10, 0));
    src->next_input_byte += 4;  /* the library consumed four bytes */
    src->bytes_in_buffer -= 4;
    ASSERT_EQ(1, JPG_AppendData(&object, (const uint8_t *)"ab", 2, 0));
    EXPECT_EQ("456789ab", text());  /* unread bytes kept in front */
    src->skip_input_data(&object, 3);
    EXPECT_EQ("789ab", text());
    src->skip_input_data(&object, 12);  /* 7 beyond the data */
    EXPECT_EQ(7u, source->pendingSkip);
    ASSERT_EQ(1, JPG_AppendData(&object, (const uint8_t *)"ABC", 3, 0));
    EXPECT_EQ("", text());
    EXPECT_EQ(4u, source->pendingSkip);
    ASSERT_EQ(1, JPG_AppendData(&object, (const uint8_t *)"DEFG", 4, 0));
    EXPECT_EQ("", text());  /* ended exactly at the block's end */
    EXPECT_EQ(0u, source->pendingSkip);
    src->skip_input_data(&object, 2);
    ASSERT_EQ(1, JPG_AppendData(&object, (const uint8_t *)"HIJKL", 5, 0));
    EXPECT_EQ("JKL", text());  /* ended inside the block */
    /* Without all the data the library is told to wait; with it the data
     * ends in an end-of-image marker. */
    EXPECT_FALSE(src->fill_input_buffer(&object));
    ASSERT_EQ(1, JPG_AppendData(&object, NULL, 0, 1));
    src->bytes_in_buffer = 0;
    EXPECT_TRUE(src->fill_input_buffer(&object));
    EXPECT_EQ(std::string("\xFF\xD9"), text());
    /* A block larger than the buffer makes it grow. */
    std::string big(20000, 'x');
    ASSERT_EQ(1, JPG_AppendData(&object, (const uint8_t *)big.data(), (int)big.size(), 0));
    EXPECT_EQ(20002u, src->bytes_in_buffer);
    free(source->buffer);
    jpeg_destroy_decompress(&object);
}

TEST(JpegDecoder, CorruptFiles)
{
    std::string file = ReadPicture("baseline.jpg");
    size_t sof = FindMarker(file, 0xC0);
    ASSERT_NE(std::string::npos, sof);
    struct Case {
        const char *name;
        std::string data;
    };
    std::string badPrecision = file;
    badPrecision[sof + 4] = 3;
    std::string zeroHeight = file;
    zeroHeight[sof + 5] = zeroHeight[sof + 6] = 0;
    std::string huge = file;
    for (int i = 5; i <= 8; i++)
        huge[sof + i] = (char)0xFF;
    std::string noTables = file.substr(0, 2) + file.substr(FindMarker(file, 0xDA));
    const Case cases[] = {
        {"not a JPEG", "GIF89a" + file},
        {"sample precision 3", badPrecision},
        {"height 0", zeroHeight},
        {"65535 x 65535", huge},
        {"no frame header", noTables},
        {"empty", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JPG_FAILED, Memory(c.data, JPG_MODE_TRUE).state);
        Result pieces = Incremental(c.data, JPG_MODE_TRUE, 3);
        EXPECT_EQ(JPG_FAILED, pieces.state);
        EXPECT_TRUE(pieces.pixels.empty());
    }

    /* Damaged or missing scan data is filled in; nothing overruns. */
    unsigned seed = 5;
    for (const char *name : {"baseline.jpg", "progressive.jpg"}) {
        std::string good = ReadPicture(name);
        size_t scan = FindMarker(good, 0xDA);
        for (int round = 0; round < 60; round++) {
            std::string bad = good;
            for (int k = 0; k < 1 + round % 5; k++) {
                seed = seed * 1103515245u + 12345u;
                bad[scan + 10 + (seed >> 8) % (bad.size() - scan - 10)] = (char)(seed >> 3);
            }
            if (round % 4 == 0)
                bad.resize(scan + (bad.size() - scan) / 2);
            for (int mode : {JPG_MODE_CUBE, JPG_MODE_16, JPG_MODE_TRUE}) {
                Result m = Memory(bad, mode);
                Result p = Incremental(bad, mode, 1 + round % 9);
                EXPECT_EQ(m.state, p.state);
                if (m.state == JPG_DONE) {
                    EXPECT_EQ(m.pixels, p.pixels);
                }
            }
        }
    }
}

TEST(JpegDecoder, MemoryDecodeForEachScreen)
{
    std::string file = ReadPicture("baseline.jpg");
    int width = 0, height = 0;
    uint8_t *(*decoders[])(const uint8_t *, int, int *, int *) = {
        JPG_DecodeMemory256, JPG_DecodeMemory16, JPG_DecodeMemoryTrue};
    int strides[] = {48, 48, 144};
    for (int i = 0; i < 3; i++) {
        uint8_t *pixels = decoders[i]((const uint8_t *)file.data(), (int)file.size(), &width, &height);
        ASSERT_NE(nullptr, pixels);
        EXPECT_EQ(48, width);
        EXPECT_EQ(32, height);
        EXPECT_EQ(0, memcmp(pixels, Memory(file, i).pixels.data(), (size_t)strides[i] * height));
        free(pixels);
    }
    EXPECT_EQ(nullptr, JPG_DecodeMemoryTrue((const uint8_t *)"xx", 2, &width, &height));
}
