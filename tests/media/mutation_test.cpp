/* Damaged pictures and sounds: a few thousand mutated copies of the test
 * pictures, each decoded whole and fed in small blocks as a network load
 * feeds it, every block right before a page that may not be read, and of
 * AU and AIFF files read from disk.  Nothing may crash, hang or read past
 * its input; each case ends in a final state. */
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "core/app.h"
#include "media/gif.h"
#include "media/jpeg.h"
#include "media/soundfile.h"
#include "media/xbm.h"
#include "media_fixture.h"
#include "mutate.h"
#include "picture_files.h"

namespace {

enum { MUTANTS_PER_FILE = 300, MAX_BLOCK = 700 };

class DamagedPictures : public MediaFixture {
protected:
    void SetUp() override
    {
        // The base class runs first because it saves the screen depth; set earlier, 24 would be
        // taken for the original and put back at the end.
        MediaFixture::SetUp();
        gApp.screenDepth = 24;
    }
};

void GifWhole(const std::string &bytes)
{
    GuardedCopy copy(bytes);
    int width = 0, height = 0, transparent = -1;
    static uint8_t table[256][4];
    // Only the reading matters here, so the pixels are dropped at once. A failed decode returns
    // null, which free accepts.
    free(GIF_DecodeMemory(copy.data(), copy.length(), &width, &height, table, &transparent));
}

// Feeds the file in blocks of random size and returns the state after the closing call. The sizes
// come from the same generator as the mutations, so they repeat from run to run.
int GifBlocks(const std::string &bytes, Mutator &random)
{
    GifOptions options;
    GIF_CurrentOptions(&options);
    static uint8_t table[256][4];
    GifDecoder *d = GIF_NewDecoder(&options, table);
    if (!d)
        return GIF_FAILED;
    int state = 0;
    for (size_t at = 0; at < bytes.size() && state != GIF_FAILED && state != GIF_DONE;) {
        size_t n = 1 + random.Below(MAX_BLOCK);
        // The copy lives for one round only, so a decoder that kept a pointer into an earlier
        // block would be caught. At the end of the file substr returns just the bytes that are
        // left.
        GuardedCopy block(bytes.substr(at, n));
        GifSource source = {block.data(), block.length(), 0, 0};
        state = GIF_Decode(&source, d);
        at += n;
    }
    // An empty source with its last field set announces the end of the data. It is sent even after
    // a failure or a finished picture, so the decoder must accept a call in those states too.
    GifSource end = {0, 0, 0, 1};
    state = GIF_Decode(&end, d);
    GIF_FreeDecoder(d);
    return state;
}

void JpegWhole(const std::string &bytes, int mode)
{
    GuardedCopy copy(bytes);
    int width = 0, height = 0;
    free(JPG_DecodeMemory(copy.data(), copy.length(), &width, &height, mode));
}

int JpegBlocks(const std::string &bytes, int mode, Mutator &random)
{
    JpegDecoder *d = JPG_NewDecoder(mode);
    if (!d)
        return JPG_FAILED;
    // The first call brings no data, as in a load that starts before its first block has arrived.
    int state = JPG_Decode(NULL, 0, d);
    for (size_t at = 0; at < bytes.size() && state != JPG_FAILED && state != JPG_DONE;) {
        size_t n = 1 + random.Below(MAX_BLOCK);
        GuardedCopy block(bytes.substr(at, n));
        state = JPG_Decode(block.data(), block.length(), d);
        at += n;
    }
    // Unlike the GIF loop, this one announces the end only to a decoder still waiting for data.
    // That last call has to settle on done or failed.
    if (state != JPG_FAILED && state != JPG_DONE) {
        d->allData = 1;
        state = JPG_Decode(NULL, 0, d);
    }
    JPG_FreeDecoder(d);
    return state;
}

TEST_F(DamagedPictures, GifFiles)
{
    // A fixed seed makes the mutants the same in each run. To reach one mutant again, the ones
    // before it must run too, since they all draw from this generator.
    Mutator random(20261219);
    for (const char *name : {"noise.gif", "noise-interlaced.gif", "transparent.gif"}) {
        std::string good = ReadPicture(name);
        ASSERT_FALSE(good.empty()) << name;
        for (int i = 0; i < MUTANTS_PER_FILE; i++) {
            SCOPED_TRACE(std::string(name) + " mutant " + std::to_string(i));
            std::string bad = random.Mutate(good);
            GifWhole(bad);
            int state = GifBlocks(bad, random);
            // A positive state is accepted as well, because a damaged GIF may run out of data
            // before its picture is complete.
            EXPECT_TRUE(state == GIF_FAILED || state == GIF_DONE || state > 0) << state;
        }
    }
}

TEST_F(DamagedPictures, JpegFiles)
{
    Mutator random(4711);
    for (const char *name : {"baseline.jpg", "progressive.jpg", "grey.jpg"}) {
        std::string good = ReadPicture(name);
        ASSERT_FALSE(good.empty()) << name;
        for (int i = 0; i < MUTANTS_PER_FILE; i++) {
            SCOPED_TRACE(std::string(name) + " mutant " + std::to_string(i));
            std::string bad = random.Mutate(good);
            int mode = (int)random.Below(3);   /* cube, 16 colours, true colour */
            JpegWhole(bad, mode);
            int state = JpegBlocks(bad, mode, random);
            EXPECT_TRUE(state == JPG_FAILED || state == JPG_DONE) << state;
        }
    }
}

TEST_F(DamagedPictures, XbmTexts)
{
    const std::string good =
        "#define pic_width 16\n#define pic_height 3\nstatic char pic_bits[] = {\n"
        "   0xff, 0x00, 0x81, 0x42, 0x3c, 0x18 };\n";
    Mutator random(99);
    for (int i = 0; i < 3 * MUTANTS_PER_FILE; i++) {
        SCOPED_TRACE("mutant " + std::to_string(i));
        std::string bad = random.Mutate(good);
        // The terminator is added after the mutation, which could otherwise change or remove it.
        // It is the last byte before the guarded page, so reading past it faults.
        bad.push_back(0);   /* the parser reads a text */
        GuardedCopy copy(bad);
        int width = 0, height = 0;
        free(XBM_Parse((const char *)copy.data(), &width, &height));
    }
}

/* Big-endian words of the sound headers. */
void PutBE(std::string &s, uint32_t value, int bytes)
{
    // The highest byte goes first: 24 in 4 bytes becomes 00 00 00 18.
    for (int i = bytes - 1; i >= 0; i--)
        s.push_back((char)((value >> (8 * i)) & 0xFF));
}

std::string AuFile(uint32_t encoding, uint32_t channels)
{
    std::string s = ".snd";
    // The samples start at byte 24, after the four letters and five words of 4 bytes. The data is
    // 400 bytes long for any encoding and number of channels.
    PutBE(s, 24, 4);
    PutBE(s, 400, 4);
    PutBE(s, encoding, 4);
    PutBE(s, 8000, 4);
    PutBE(s, channels, 4);
    for (int i = 0; i < 400; i++)
        s.push_back((char)(i * 7));
    return s;
}

std::string AiffFile(int bits)
{
    std::string comm = "COMM";
    // The chunk length counts what follows it: 2 + 4 + 2 + 10 = 18.
    PutBE(comm, 18, 4);
    PutBE(comm, 2, 2);                 /* channels */
    PutBE(comm, 100, 4);               /* frames */
    PutBE(comm, bits, 2);
    /* 22050 as an 80-bit extended number */
    const unsigned char rate[10] = {0x40, 0x0D, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
    // The exponent 0x400D less the bias 0x3FFF is 14, and the mantissa starts with 0xAC44, or
    // 44100. 44100 / 32768 * 16384 gives 22050.
    comm.append((const char *)rate, 10);
    std::string ssnd = "SSND";
    int data = 100 * 2 * (bits / 8);
    // The 8 covers the two zero words before the samples. With 16 bits the data is 100 * 2 * 2 =
    // 400 bytes.
    PutBE(ssnd, 8 + data, 4);
    PutBE(ssnd, 0, 4);
    PutBE(ssnd, 0, 4);
    for (int i = 0; i < data; i++)
        ssnd.push_back((char)(i * 13));
    std::string s = "FORM";
    // The 4 stands for the letters AIFF. With 8-bit samples the length is 4 + 26 + 216 = 246.
    PutBE(s, 4 + comm.size() + ssnd.size(), 4);
    return s + "AIFF" + comm + ssnd;
}

TEST_F(DamagedPictures, SoundFiles)
{
    const struct {
        std::string bytes;
        int kind;
    } seeds[] = {
        {AuFile(1, 1), SND_KIND_AU}, {AuFile(2, 2), SND_KIND_AU}, {AuFile(3, 1), SND_KIND_AU},
        {AiffFile(8), SND_KIND_AIFF}, {AiffFile(16), SND_KIND_AIFF},
    };
    char path[MAX_PATH + 1], dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    snprintf(path, sizeof path, "%sdamaged-sound.bin", dir);
    Mutator random(8000);
    for (const auto &seed : seeds) {
        for (int i = 0; i < 150; i++) {
            SCOPED_TRACE("kind " + std::to_string(seed.kind) + " mutant " + std::to_string(i));
            std::string bad = random.Mutate(seed.bytes);
            FILE *f = fopen(path, "wb");
            ASSERT_TRUE(f);
            fwrite(bad.data(), 1, bad.size(), f);
            fclose(f);
            SoundRecord record;
            // Clearing the record leaves samples null, so the free below is harmless when the
            // reader gives up before allocating.
            memset(&record, 0, sizeof record);
            record.fileName = path;
            record.kind = seed.kind;
            int status = SND_ReadFile(&record);
            EXPECT_TRUE(status == SND_READ_OK || status == SND_READ_CORRUPT ||
                        status == SND_READ_NO_MEMORY) << status;
            if (status == SND_READ_OK)
                EXPECT_LE(record.loaded, record.bufferSize);
            free(record.samples);
        }
    }
    DeleteFileA(path);
}

}  // namespace
