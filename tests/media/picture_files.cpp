/* Test pictures of the media tests. */
#include "picture_files.h"

#include <stdio.h>
#include <stdlib.h>

// Loads test files as byte strings and makes test data that is the same in each run. ReadPicture
// turns a name into a path below TEST_SOURCE_DIR, or the current directory without that variable,
// and passes it to ReadWholeFile. A file that cannot be opened gives the same empty string as an
// empty file. NoiseColors and SplitData step the same linear congruential generator, so equal
// seeds give equal results.
std::string ReadPicture(const char *name)
{
    const char *dir = getenv("TEST_SOURCE_DIR");
    std::string path = std::string("Z:") + (dir ? dir : ".") + "/tests/media/pictures/" + name;
    for (char &c : path)
        if (c == '/')
            c = '\\';
    return ReadWholeFile(path);
}

std::string ReadWholeFile(const std::string &path)
{
    std::string data;
    FILE *file = fopen(path.c_str(), "rb");
    if (!file)
        return data;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
        data.append(buffer, n);
    fclose(file);
    return data;
}

std::vector<Rgb> NoiseColors(void)
{
    std::vector<Rgb> colors;
    unsigned seed = 12345;
    for (int n = 0; n < NOISE_SIZE * NOISE_SIZE; n++) {
        seed = (seed * 1103515245u + 12345u) & 0x7fffffffu;
        unsigned i = (seed >> 16) & 255;
        colors.push_back(Rgb{(uint8_t)((i * 37) & 255), (uint8_t)((i * 91 + 17) & 255),
                             (uint8_t)((i * 53 + 101) & 255)});
    }
    return colors;
}

std::vector<std::string> SplitData(const std::string &data, int blockSize, unsigned seed)
{
    std::vector<std::string> blocks;
    if (blockSize == 0) {
        blocks.push_back(data);
        return blocks;
    }
    for (size_t at = 0; at < data.size();) {
        size_t n = (size_t)blockSize;
        if (blockSize < 0) {
            seed = seed * 1103515245u + 12345u;
            // With blockSize -10 this gives lengths from 1 to 10. The shift drops the low bits,
            // which repeat after few steps in a generator of this kind.
            n = 1 + (seed >> 8) % (unsigned)(-blockSize);
        }
        if (n > data.size() - at)
            n = data.size() - at;
        blocks.push_back(data.substr(at, n));
        at += n;
    }
    return blocks;
}
