/* Sounds: the AU and AIFF readers against Python's own readers
 * (tests/media/make_sounds.py), and the numbers they convert with. */
#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../net/alloc_counter.h"
#include "media/soundfile.h"
#include "picture_files.h"

namespace {

// Checks the sound readers on files in media_sounds below TEST_BINARY_DIR. Cases takes the
// expected status and format of each sound from cases.txt, a FileRecord carries the file through
// SND_ReadFile, and the samples must equal the bytes of the .pcm file of the same name. The
// allocation counter shows whether a refused file leaves memory behind. The last test checks the
// number conversions without files.
std::string SoundDir()
{
    const char *dir = getenv("TEST_BINARY_DIR");
    return std::string("Z:") + (dir ? dir : ".") + "/media_sounds/";
}

struct SoundCase {
    std::string name, kind;
    int status;
    unsigned rate, channels;
    int width;
};

std::vector<SoundCase> Cases()
{
    std::vector<SoundCase> cases;
    std::ifstream in(SoundDir() + "cases.txt");
    SoundCase c;
    // Reading stops at the first incomplete entry. A missing cases.txt gives an empty list, which
    // the test's minimum of 30 cases turns into a failure.
    while (in >> c.name >> c.kind >> c.status >> c.rate >> c.channels >> c.width)
        cases.push_back(c);
    return cases;
}

std::string PathOf(const std::string &name, const std::string &kind)
{
    return SoundDir() + name + "." + kind;
}

/* A record for a file, as the presenter makes it. */
struct FileRecord {
    SoundRecord record;
    char name[MAX_PATH + 1];
    FileRecord(const std::string &path, int kind)
    {
        memset(&record, 0, sizeof record);
        snprintf(name, sizeof name, "%s", path.c_str());
        // The record points into this object's own name array and the destructor frees the
        // samples, so a FileRecord must stay in place and not be copied.
        record.fileName = name;
        record.kind = kind;
    }
    ~FileRecord() { free(record.samples); }
};

TEST(SoundFiles, ReadersGiveTheSamplesPythonsReadersGive)
{
    std::vector<SoundCase> cases = Cases();
    ASSERT_GE(cases.size(), 30u) << "sound files missing (tests/media/make_sounds.py)";
    for (const SoundCase &c : cases) {
        SCOPED_TRACE(c.name);
        FileRecord f(PathOf(c.name, c.kind), c.kind == "au" ? SND_KIND_AU : SND_KIND_AIFF);
        // Counting starts after the FileRecord is made and stops before the expected samples are
        // loaded, so it covers the reader and not the test's own data.
        ALLOC_Start();
        int status = SND_ReadFile(&f.record);
        ASSERT_EQ(c.status, status);
        if (status != SND_READ_OK) {
            EXPECT_EQ(nullptr, f.record.samples);
            EXPECT_EQ(0, ALLOC_Live());   // nothing kept from a refused file
            ALLOC_Stop();
            continue;
        }
        ALLOC_Stop();
        std::string expected = ReadWholeFile(SoundDir() + c.name + ".pcm");
        EXPECT_EQ(c.rate, f.record.auHeader[AU_RATE]);
        EXPECT_EQ(c.channels, f.record.auHeader[AU_CHANNELS]);
        EXPECT_EQ(c.width, f.record.bytesPerSample);
        ASSERT_EQ(expected.size(), f.record.loaded);
        EXPECT_LE(f.record.loaded, f.record.bufferSize);
        EXPECT_EQ(0, memcmp(expected.data(), f.record.samples, expected.size()));
    }
}

TEST(SoundFiles, AFileThatCannotBeOpenedIsNotRead)
{
    FileRecord f(SoundDir() + "missing.au", SND_KIND_AU);
    EXPECT_EQ(SND_READ_NO_FILE, SND_ReadFile(&f.record));
}

TEST(SoundFiles, ExtendedRatesAndTheMuLawTable)
{
    // The bytes are big-endian 80-bit numbers: sign and exponent in the first two, then the
    // mantissa with its leading 1 written out. For 400BFA00... the exponent is 0x400B - 0x3FFF =
    // 12 and the mantissa 1.953125, so the value is 1.953125 * 4096 = 8000.
    struct { const char *bytes; double value; } rates[] = {
        {"400BFA00000000000000", 8000},     {"400CAC44000000000000", 11025},
        {"400DAC44000000000000", 22050},    {"400EAC44000000000000", 44100},
        {"400EBB80000000000000", 48000},    {"00000000000000000000", 0},
        {"C00BFA00000000000000", -8000},    {"3FFF8000000000000000", 1},
        {"3FFFC000000000000000", 1.5},
    };
    for (auto &r : rates) {
        uint8_t b[10];
        for (int i = 0; i < 10; i++)
            sscanf(r.bytes + 2 * i, "%2hhx", &b[i]);
        EXPECT_EQ(r.value, SND_ExtendedToDouble(b)) << r.bytes;
    }
    // The highest exponent with nothing but the leading mantissa bit is infinity; the seven bytes
    // not listed are 0.
    uint8_t infinite[10] = {0x7F, 0xFF, 0x80};
    EXPECT_TRUE(isinf(SND_ExtendedToDouble(infinite)));
    // Mu-law bytes are stored inverted, so 0 is the largest negative value and 128 the largest
    // positive one, while 127 and 255 are the two zeros.
    EXPECT_EQ(-32124, gMuLawTable[0]);
    EXPECT_EQ(0, gMuLawTable[127]);
    EXPECT_EQ(32124, gMuLawTable[128]);
    EXPECT_EQ(0, gMuLawTable[255]);
}

}  // namespace
