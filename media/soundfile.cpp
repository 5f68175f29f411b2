/* The AU and AIFF readers (see soundfile.h). */
#include "media/soundfile.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>


/* --- The mu-law table, made by the G.711 expansion rule. */

static constexpr int16_t MuLawValue(int byte)
{
    // Mu-law bytes are stored complemented. Byte 0xF0 becomes 0x0F: (15 << 3) + 0x84 is 252, the
    // shift is 0, and taking 0x84 (132) off again gives 120. Byte 0 becomes 0xFF: 252 << 7 is
    // 32256, and the set sign bit gives 132 - 32256 = -32124.
    int b = ~byte & 0xFF;
    int t = (((b & 0x0F) << 3) + 0x84) << ((b & 0x70) >> 4);
    return (int16_t)((b & 0x80) ? (0x84 - t) : (t - 0x84));
}

// Computes all 256 values in a constexpr constructor, so the table needs no set-up call at
// start-up.
struct MuLawTable {
    int16_t v[256];
    constexpr MuLawTable() : v()
    {
        for (int i = 0; i < 256; i++)
            v[i] = MuLawValue(i);
    }
};
static constexpr MuLawTable kMuLaw;
// A plain array cannot be initialised from another array, so the macros spell out the elements: R8
// lists eight, R64 lists eight groups of eight, and four of those make 256.
const int16_t gMuLawTable[256] = {
#define R8(i) kMuLaw.v[i], kMuLaw.v[i + 1], kMuLaw.v[i + 2], kMuLaw.v[i + 3], \
              kMuLaw.v[i + 4], kMuLaw.v[i + 5], kMuLaw.v[i + 6], kMuLaw.v[i + 7]
#define R64(i) R8(i), R8(i + 8), R8(i + 16), R8(i + 24), R8(i + 32), R8(i + 40), R8(i + 48), \
               R8(i + 56)
    R64(0), R64(64), R64(128), R64(192)
#undef R64
#undef R8
};

/* --- Words. */

uint16_t SND_Swap16(uint16_t value)
{
    // 0x1234 becomes 0x3412; the cast drops the bits that the left shift pushes above 16.
    return (uint16_t)((value >> 8) | (value << 8));
}

uint32_t SND_Swap32(uint32_t value)
{
    // 0x11223344 becomes 0x44332211. The masks keep each middle byte from bringing its neighbours
    // along.
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

int SND_ReadBE16(FILE *file, uint16_t *value)
{
    // Built from single bytes, so the result does not depend on the machine's byte order. On a
    // short read the caller's value stays unchanged.
    uint8_t b[2];
    if (fread(b, 1, 2, file) != 2)
        return 0;
    *value = (uint16_t)((b[0] << 8) | b[1]);
    return 1;
}

int SND_ReadBE32(FILE *file, uint32_t *value)
{
    uint8_t b[4];
    // The bytes are widened to unsigned before shifting, since a top byte of 0x80 or more would
    // overflow a signed int.
    if (fread(b, 1, 4, file) != 4)
        return 0;
    *value = ((uint32_t)b[0] << 24) | ((uint32_t)b[1] << 16) | ((uint32_t)b[2] << 8) | b[3];
    return 1;
}

double SND_ExtendedToDouble(const uint8_t bytes[10])
{
    int exponent = ((bytes[0] & 0x7F) << 8) | bytes[1];
    uint32_t hi = ((uint32_t)bytes[2] << 24) | ((uint32_t)bytes[3] << 16) |
                  ((uint32_t)bytes[4] << 8) | bytes[5];
    uint32_t lo = ((uint32_t)bytes[6] << 24) | ((uint32_t)bytes[7] << 16) |
                  ((uint32_t)bytes[8] << 8) | bytes[9];
    double value;
    // The two mantissa halves are scaled separately, the low one 32 binary places further down.
    // For 44100 the bytes start 40 0E AC 44: the exponent is 16398, so the high half 0xAC440000 is
    // scaled by 2^-16 and gives 44100. An infinite result is later refused as a rate by
    // RateAndChannelsValid.
    if (exponent == 0 && hi == 0 && lo == 0)
        value = 0;
    else if (exponent == 0x7FFF)
        value = HUGE_VAL;
    else
        value = ldexp((double)hi, exponent - 16383 - 31) + ldexp((double)lo, exponent - 16383 - 63);
    return (bytes[0] & 0x80) ? -value : value;
}

int SND_ReadExtended(FILE *file, double *value)
{
    uint8_t b[10];
    if (fread(b, 1, 10, file) != 10)
        return 0;
    *value = SND_ExtendedToDouble(b);
    return 1;
}

/* --- Files. */

static long FileLength(FILE *file)
{
    // The position is remembered and restored, so the header readers can ask for the length in the
    // middle of reading.
    long here = ftell(file);
    if (here < 0 || fseek(file, 0, SEEK_END) != 0)
        return -1;
    long length = ftell(file);
    fseek(file, here, SEEK_SET);
    return length;
}

/* Moves on by count bytes when the file holds them. */
static int Skip(FILE *file, long length, uint64_t count)
{
    long here = ftell(file);
    // Added in 64 bits, so a count near 4 GB cannot wrap round and pass. The check is needed
    // because fseek itself accepts positions past the end; landing exactly on the end is allowed.
    if (here < 0 || (uint64_t)here + count > (uint64_t)length)
        return 0;
    return fseek(file, (long)(here + (long)count), SEEK_SET) == 0;
}

static void ResetFormat(SoundRecord *record)
{
    // Used both before a read and after a failed one. The sample pointer must be null or come from
    // malloc, and it is cleared after the free so that a second reset does no harm.
    record->sampleFormat = SND_FORMAT_LINEAR;
    record->bytesPerSample = 0;
    record->swap = 0;
    free(record->samples);
    record->samples = 0;
    record->bufferSize = 0;
    record->auHeader[AU_SIZE] = 0xFFFFFFFFu;
    record->loaded = 0;
}

static int RateAndChannelsValid(double rate, uint32_t channels)
{
    // Written as conditions to be met, so zero channels, negative and infinite rates all fail.
    return rate >= 1 && rate <= SND_MAX_RATE && channels >= 1 && channels <= SND_MAX_CHANNELS;
}

/* --- AU. */

int SND_ReadAUHeader(SoundRecord *record, FILE *file)
{
    uint8_t b[24];
    if (fread(b, 1, 24, file) != 24)
        return 0;
    uint32_t words[6];
    for (int i = 0; i < 6; i++)
        words[i] = (uint32_t)b[4 * i] | ((uint32_t)b[4 * i + 1] << 8) |
                   ((uint32_t)b[4 * i + 2] << 16) | ((uint32_t)b[4 * i + 3] << 24);
    // The words were assembled as little-endian, so the usual ".snd" bytes 2E 73 6E 64 appear as
    // 0x646E732E and mean a big-endian header. The mirrored values mean the words are already in
    // this machine's order.
    if (words[0] == 0x646E732Eu || words[0] == 0x0064732Eu)
        record->swap = 1;
    else if (words[0] == 0x2E736E64u || words[0] == 0x2E736400u)
        record->swap = 0;
    else
        return 0;
    record->auHeader[AU_MAGIC] = words[0];
    for (int i = 1; i < 6; i++)
        record->auHeader[i] = record->swap ? SND_Swap32(words[i]) : words[i];

    // Only 8-bit mu-law and linear samples of 8 or 16 bits are read; other encodings refuse the
    // file.
    switch (record->auHeader[AU_ENCODING]) {
    case 1: record->sampleFormat = SND_FORMAT_MULAW, record->bytesPerSample = 1; break;
    case 2: record->sampleFormat = SND_FORMAT_LINEAR, record->bytesPerSample = 1; break;
    case 3: record->sampleFormat = SND_FORMAT_LINEAR, record->bytesPerSample = 2; break;
    default: return 0;
    }
    if (!RateAndChannelsValid(record->auHeader[AU_RATE], record->auHeader[AU_CHANNELS]))
        return 0;
    long length = FileLength(file);
    uint32_t offset = record->auHeader[AU_OFFSET];
    // The negative length is tested before the cast to unsigned. An offset of at least 24 keeps
    // the subtractions below from wrapping, as 24 bytes have been read already.
    if (length < 0 || offset < 24 || offset > (uint32_t)length)
        return 0;
    if (!Skip(file, length, offset - 24))
        return 0;
    /* A size that is unknown, or larger than the file holds, is what is
     * there. */
    uint32_t rest = (uint32_t)length - offset;
    // In a file of 1000 bytes with offset 32, 968 bytes remain, so an announced 5000 becomes 968.
    uint32_t size = record->auHeader[AU_SIZE];
    if (size == 0 || size == 0xFFFFFFFFu || size > rest)
        record->auHeader[AU_SIZE] = rest;
    return 1;
}

int SND_AllocSamples(SoundRecord *record)
{
    // Held in 64 bits so that doubling a large size cannot overflow before the limit is tested.
    uint64_t size = record->auHeader[AU_SIZE];
    if (record->sampleFormat == SND_FORMAT_MULAW || record->bytesPerSample == 2)
        size *= 2;
    record->loaded = 0;
    if (size > 0x7FFFFFF0u)
        return 0;
    // An empty sound still gets one byte, so a null pointer can only mean that memory ran out.
    record->samples = (uint8_t *)malloc(size ? (size_t)size : 1);
    if (!record->samples)
        return 0;
    record->bufferSize = (uint32_t)size;
    return 1;
}

static void ConvertAU(SoundRecord *record, FILE *file)
{
    uint32_t size = record->auHeader[AU_SIZE];
    uint8_t *s = record->samples;
    if (record->sampleFormat == SND_FORMAT_MULAW) {
        // Each byte is decoded, cut to its high 8 bits and moved to unsigned, in place. Byte 0
        // gives -32124 / 256 = -125, stored as 3; byte 128 gives 125, stored as 253.
        size_t n = fread(s, 1, size, file);
        for (size_t i = 0; i < n; i++)
            s[i] = (uint8_t)((int8_t)(gMuLawTable[s[i]] / 256)) ^ 0x80;
        record->loaded = (uint32_t)n;
    } else if (record->bytesPerSample == 1) {
        // Flipping the top bit turns signed samples into unsigned ones: -128 becomes 0 and silence
        // becomes 128.
        size_t n = fread(s, 1, size, file);
        for (size_t i = 0; i < n; i++)
            s[i] ^= 0x80;
        record->loaded = (uint32_t)n;
    } else {
        // Both the request and the result are rounded down to even, so half a sample at the end is
        // dropped: 7 bytes count as 6.
        size_t n = fread(s, 1, size & ~1u, file) & ~(size_t)1;
        /* Samples of a little-endian file are already in the order the
         * device takes. */
        if (record->swap)
            for (size_t i = 0; i < n; i += 2) {
                uint8_t t = s[i];
                s[i] = s[i + 1];
                s[i + 1] = t;
            }
        record->loaded = (uint32_t)n;
    }
}

/* --- AIFF. */

static int ReadId(FILE *file, char id[4])
{
    // The four characters get no terminator, so callers compare them with memcmp.
    return fread(id, 1, 4, file) == 4;
}

int SND_ReadAIFFHeader(SoundRecord *record, FILE *file)
{
    char id[4];
    uint32_t size;
    long length = FileLength(file);
    // The size after "FORM" is read only to get past it; the later checks use the real file
    // length.
    if (length < 0 || !ReadId(file, id) || memcmp(id, "FORM", 4) != 0 || !SND_ReadBE32(file, &size) ||
        !ReadId(file, id))
        return 0;
    int compressed = memcmp(id, "AIFC", 4) == 0;
    if (!compressed && memcmp(id, "AIFF", 4) != 0)
        return 0;

    int haveComm = 0;
    uint16_t channels = 0, bits = 0;
    uint32_t frames = 0;
    double rate = 0;
    // Walks the chunks until the sample data. COMM has to come before SSND, because the walk stops
    // there, and a file that ends first is refused.
    for (;;) {
        if (!ReadId(file, id) || !SND_ReadBE32(file, &size))
            return 0;
        // Chunks are padded to an even length, so a size of 5 occupies 6 bytes. The 64-bit sum
        // keeps the largest size from wrapping to 0.
        uint64_t padded = (uint64_t)size + (size & 1);
        if (memcmp(id, "SSND", 4) == 0)
            break;
        if (memcmp(id, "COMM", 4) == 0) {
            long start = ftell(file);
            // The four fields take 2 + 4 + 2 + 10 = 18 bytes; the compression kind of an AIFC file
            // brings that to 22.
            if (size < 18 || !SND_ReadBE16(file, &channels) || !SND_ReadBE32(file, &frames) ||
                !SND_ReadBE16(file, &bits) || !SND_ReadExtended(file, &rate))
                return 0;
            if (compressed) {
                /* An AIFC file is read only when its samples are stored as
                 * in AIFF. */
                char kind[4];
                if (size < 22 || !ReadId(file, kind) || memcmp(kind, "NONE", 4) != 0)
                    return 0;
            }
            haveComm = 1;
            // Goes back to the chunk's start and skips it whole, so trailing fields that were not
            // read are passed over too.
            if (start < 0 || fseek(file, start, SEEK_SET) != 0 || !Skip(file, length, padded))
                return 0;
            continue;
        }
        if (!Skip(file, length, padded))
            return 0;
    }
    // The SSND body starts with two words, then offset bytes to pass over before the first sample.
    // Block-aligned data is refused.
    uint32_t ssndSize = size, offset, blockSize;
    if (!haveComm || !SND_ReadBE32(file, &offset) || !SND_ReadBE32(file, &blockSize) ||
        blockSize != 0 || !Skip(file, length, offset))
        return 0;
    if (bits == 8)
        record->bytesPerSample = 1;
    else if (bits == 16)
        record->bytesPerSample = 2;
    else
        return 0;
    // Checked before the rate is cast to an integer below, since converting a value out of range
    // is undefined.
    if (!RateAndChannelsValid(rate, channels))
        return 0;
    record->swap = 1;   /* this machine is little-endian */
    record->sampleFormat = SND_FORMAT_LINEAR;
    record->auHeader[AU_RATE] = (uint32_t)rate;
    record->auHeader[AU_CHANNELS] = channels;
    record->auHeader[AU_SIZE] = 0;

    /* The whole sound as announced, but no more than the file holds. */
    uint64_t wanted = (uint64_t)frames * channels * record->bytesPerSample;
    long here = ftell(file);
    uint64_t rest = here >= 0 && here <= length ? (uint64_t)(length - here) : 0;
    if (wanted > rest)
        wanted = rest;
    // With 2000 bytes announced, 1500 left in the file and a chunk size of 1008 at offset 0, the
    // result is 1000. The first test keeps the subtraction from wrapping when the chunk is too
    // small for its own header and offset.
    if ((uint64_t)ssndSize >= 8 + (uint64_t)offset && wanted > ssndSize - 8 - (uint64_t)offset)
        wanted = ssndSize - 8 - (uint64_t)offset;   /* not into the chunks after it */
    // For now this is the number of bytes to read; ConvertAIFF replaces it with what it really
    // got.
    record->loaded = (uint32_t)wanted;
    record->samples = (uint8_t *)malloc(wanted ? (size_t)wanted : 1);
    if (!record->samples)
        return -1;
    record->bufferSize = (uint32_t)wanted;
    return 1;
}

static void ConvertAIFF(SoundRecord *record, FILE *file)
{
    uint8_t *s = record->samples;
    size_t n = fread(s, 1, record->loaded, file);
    // As in ConvertAU, 16-bit data loses an odd last byte and is swapped, while 8-bit data has its
    // sign bit flipped.
    if (record->bytesPerSample == 2) {
        n &= ~(size_t)1;
        if (record->swap)
            for (size_t i = 0; i < n; i += 2) {
                uint8_t t = s[i];
                s[i] = s[i + 1];
                s[i + 1] = t;
            }
    } else {
        for (size_t i = 0; i < n; i++)
            s[i] ^= 0x80;
    }
    record->loaded = (uint32_t)n;
}

/* --- Whole files. */

static int ReadOpenFile(SoundRecord *record, FILE *file)
{
    // The AU buffer is allocated between header and conversion because its size depends on the
    // encoding. The AIFF header reader allocates its own, hence its third result.
    if (record->kind == SND_KIND_AU) {
        if (SND_ReadAUHeader(record, file) != 1)
            return SND_READ_CORRUPT;
        if (!SND_AllocSamples(record))
            return SND_READ_NO_MEMORY;
        ConvertAU(record, file);
        return SND_READ_OK;
    }
    int header = SND_ReadAIFFHeader(record, file);
    if (header < 0)
        return SND_READ_NO_MEMORY;
    if (header == 0)
        return SND_READ_CORRUPT;
    ConvertAIFF(record, file);
    return SND_READ_OK;
}

int SND_ReadFile(SoundRecord *record)
{
    // Done before the file is opened, so even a missing file leaves no samples from an earlier
    // read.
    ResetFormat(record);
    FILE *file = record->fileName ? fopen(record->fileName, "rb") : 0;
    if (!file)
        return SND_READ_NO_FILE;
    int result = ReadOpenFile(record, file);
    fclose(file);
    // Frees whatever a failed read left behind, so the caller does not find a half-filled format.
    if (result != SND_READ_OK)
        ResetFormat(record);
    return result;
}
