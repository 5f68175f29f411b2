// Pictures made by another encoder (ImageMagick, tests/mapeditor/pictures/
// make_pictures.sh) decode to the pixels that encoder's own decoder gives.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "map_test_util.h"
#include "mapeditor/image_loader.h"

namespace {

// The variable holds a Unix path, so the Z: drive, which Wine maps to the Unix root by default, is
// put in front and the slashes are turned. With the variable unset the path starts at the root of
// Z: instead.
std::string PicturePath(const std::string& name)
{
    const char* unix = getenv("TEST_SOURCE_DIR");
    std::string path = std::string("Z:") + (unix ? unix : "") + "/tests/mapeditor/pictures/" + name;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::vector<BYTE> ReadAll(const std::string& path)
{
    std::string text = ReadWholeFile(path);
    return std::vector<BYTE>(text.begin(), text.end());
}

// The largest difference of a colour component between the record and the
// expected RGB dump; -1 when the sizes differ.
int LargestDifference(const ImageRecord* r, const std::vector<BYTE>& rgb)
{
    // This check comes first because the loop below indexes rgb by the record's width and height,
    // three bytes for each pixel.
    if ((int)rgb.size() != r->width * r->height * 3)
        return -1;
    int bits = r->info->bmiHeader.biBitCount;
    // Rows of a DIB are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which
    // round up to 4 words, 16 bytes for 15 bytes of colour.
    int rowBytes = ((r->width * bits + 31) / 32) * 4;
    int largest = 0;
    for (int y = 0; y < r->height; y++) {
        // The bitmap is stored bottom row first and the dump top row first, so y = 0 reads the
        // last stored row.
        const BYTE* row = r->bits + (r->height - 1 - y) * rowBytes;
        for (int x = 0; x < r->width; x++) {
            int red, green, blue;
            if (bits == 24) {
                blue = row[3 * x];
                green = row[3 * x + 1];
                red = row[3 * x + 2];
            } else {
                // The leftmost pixel sits in the highest bits: at 4 bits x = 0 takes the upper
                // half of the byte and x = 1 the lower, at 1 bit x = 0 takes bit 7.
                int v = bits == 8   ? row[x]
                        : bits == 4 ? (row[x / 2] >> (x % 2 ? 0 : 4)) & 15
                                    : (row[x / 8] >> (7 - x % 8)) & 1;
                const RGBQUAD& q = r->info->bmiColors[v];
                red = q.rgbRed;
                green = q.rgbGreen;
                blue = q.rgbBlue;
            }
            const BYTE* e = &rgb[3 * (y * r->width + x)];
            largest = std::max({ largest, abs(red - e[0]), abs(green - e[1]), abs(blue - e[2]) });
        }
    }
    return largest;
}

}  // namespace

TEST(PictureFiles, PicturesOfAnotherEncoderDecodeToItsPixels)
{
    struct Case {
        const char* name;
        int depth;       // 0: as the display gives
        int tolerance;   // JPEG decoders may round differently
    };
    const Case cases[] = {
        { "im256.gif", 24, 0 }, { "im256i.gif", 24, 0 }, { "im16.gif", 24, 0 }, { "im2.gif", 24, 0 },
        { "imtrans.gif", 24, 0 }, { "imbase.jpg", 24, 8 }, { "improg.jpg", 24, 8 }, { "imgrey.jpg", 24, 8 },
        { "imbase.jpg", 8, 64 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CJpegFile::s_nDisplayDepth = c.depth;
        CImageLoader loader;
        ASSERT_EQ(loader.Load(PicturePath(c.name).c_str()), 0);
        std::string dump = std::string(c.name).substr(0, strlen(c.name) - 4) + ".rgb";
        int difference = LargestDifference(loader.m_pRecord, ReadAll(PicturePath(dump)));
        // A size mismatch gives -1, which would pass the upper limit, so the lower one is checked
        // too.
        EXPECT_GE(difference, 0);
        EXPECT_LE(difference, c.tolerance);
        FreeImageRecord(loader.m_pRecord);
    }
    CJpegFile::s_nDisplayDepth = 0;
}
