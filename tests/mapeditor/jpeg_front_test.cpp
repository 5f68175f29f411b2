// The JPEG front end: baseline, progressive and greyscale pictures, the
// bitmap it builds for deep and 8-bit displays, the width cut, and files
// that are no JPEG or are cut short.
#include <gtest/gtest.h>

#include "mapeditor/jpeg_front.h"
#include "test_files.h"
#include "test_pictures.h"

namespace {

// Owns the record and frees it however a test ends, also when it is still NULL after a failed
// decode. Pass it by reference: a copy would hold the same pointer and free it twice.
struct JpegResult {
    BOOL ok = FALSE;
    ImageRecord* record = NULL;
    PictureFacts facts = {};
    ~JpegResult() { FreeImageRecord(record); }
};

// Hands its result back through r because the ASSERT macros work only in functions that return
// void. A cut or spoilt file must still open here; its failure is expected from Decode.
void DecodeJpeg(const std::vector<BYTE>& bytes, int displayDepth, JpegResult& r)
{
    std::string path = TempFile("front test.jpg");
    ASSERT_TRUE(WriteTempFile(path, bytes));
    // The depth is static, shared by every CJpegFile, so it is set before decoding and put back to
    // 0 afterwards.
    CJpegFile::s_nDisplayDepth = displayDepth;
    CJpegFile jpeg;
    ASSERT_TRUE(jpeg.OpenSource(path.c_str()));
    r.ok = jpeg.Decode();
    r.record = jpeg.m_pRecord;
    // Ownership moves to r, so the pointer is cleared before the decoder closes and goes out of
    // scope; otherwise two owners would hold one record.
    jpeg.m_pRecord = NULL;
    r.facts = jpeg.m_facts;
    jpeg.Close();
    CJpegFile::s_nDisplayDepth = 0;
    DeleteFileA(path.c_str());
}

}  // namespace

TEST(JpegFront, ColourPictureOnADeepDisplayIsBlueGreenRed)
{
    for (bool progressive : { false, true }) {
        SCOPED_TRACE(progressive);
        // Left half red, right half blue.
        std::vector<BYTE> rgb;
        // The colours meet at column 16, a border of JPEG blocks, so no block mixes red with blue
        // and the compression loss stays small.
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 32; x++) {
                rgb.push_back(x < 16 ? 250 : 0);
                rgb.push_back(0);
                rgb.push_back(x < 16 ? 0 : 250);
            }
        JpegResult r;
        DecodeJpeg(MakeJpeg(32, 16, rgb, false, progressive), 24, r);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.record->info->bmiHeader.biBitCount, 24);
        EXPECT_EQ(r.record->info->bmiHeader.biClrUsed, 0u);
        EXPECT_EQ(r.record->palette->palNumEntries, 0);
        EXPECT_EQ(r.record->width, 32);
        EXPECT_EQ(r.record->height, 16);
        // A row takes 32 * 3 = 96 bytes, already a multiple of four, so there is no padding and
        // row 8 starts at byte 768.
        const BYTE* row = r.record->bits + 8 * 32 * 3;   // a middle row
        EXPECT_GT(row[2 * 3 + 2], 200);                  // red at offset 2
        EXPECT_LT(row[2 * 3 + 0], 50);
        EXPECT_GT(row[28 * 3 + 0], 200);                 // blue at offset 0
        EXPECT_EQ(r.facts.colourCount, 256);
        EXPECT_EQ(r.record->rowBytes, 0) << "the size fields stay 0";
    }
}

TEST(JpegFront, EightBitDisplaysAndGreyPicturesGetAColourTable)
{
    JpegResult colour;
    DecodeJpeg(MakeJpeg(24, 8, SolidRgb(24, 8, 0, 200, 0), false), 8, colour);
    ASSERT_TRUE(colour.ok);
    const BITMAPINFO* bmi = colour.record->info;
    EXPECT_EQ(bmi->bmiHeader.biBitCount, 8);
    EXPECT_EQ(bmi->bmiHeader.biClrUsed, 256u);
    // A one-colour picture may need few palette entries, so only the range is fixed, while
    // biClrUsed above stays at 256.
    int entries = colour.record->palette->palNumEntries;
    EXPECT_GE(entries, 1);
    EXPECT_LE(entries, 256);
    BYTE index = colour.record->bits[3 * 24 + 5];
    EXPECT_GT(bmi->bmiColors[index].rgbGreen, 150);
    EXPECT_LT(bmi->bmiColors[index].rgbRed, 60);
    // The logical palette and the bitmap's colour table must agree entry by entry, as pixels index
    // both.
    EXPECT_EQ(colour.record->palette->palPalEntry[index].peGreen, bmi->bmiColors[index].rgbGreen);

    // Bottom-up: the picture's top row (dark) is the last row in memory.
    std::vector<BYTE> grey(16 * 8);
    // Dark and light meet inside an 8 by 8 block, where the compression blurs the edge; hence the
    // wide limits 40 and 210 for the greys 10 and 240.
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 16; x++)
            grey[y * 16 + x] = y < 4 ? 10 : 240;
    for (int depth : { 8, 32 }) {
        JpegResult g;
        DecodeJpeg(MakeJpeg(16, 8, grey, true), depth, g);
        ASSERT_TRUE(g.ok);
        EXPECT_EQ(g.record->info->bmiHeader.biBitCount, 8);
        // Picture row 0 is memory row 7, so its column 3 is byte 7 * 16 + 3 = 115; the bottom
        // row's is byte 3.
        const RGBQUAD& top = g.record->info->bmiColors[g.record->bits[7 * 16 + 3]];
        const RGBQUAD& bottom = g.record->info->bmiColors[g.record->bits[0 * 16 + 3]];
        EXPECT_LT(top.rgbRed, 40);
        EXPECT_GT(bottom.rgbRed, 210);
        EXPECT_EQ(top.rgbRed, top.rgbBlue);
        EXPECT_EQ(g.record->info->bmiColors[200].rgbGreen, 200) << "entry j is the grey j";
    }
}

TEST(JpegFront, WidthIsCutToAMultipleOfFour)
{
    // The width is rounded down, never up: 643 loses three columns, 644 none. Rows of such a width
    // end on a bitmap's four-byte boundary at both 8 and 24 bits.
    const int cases[][2] = { { 641, 640 }, { 643, 640 }, { 644, 644 }, { 5, 4 } };
    for (const auto& c : cases) {
        JpegResult r;
        DecodeJpeg(MakeJpeg(c[0], 3, SolidRgb(c[0], 3, 9, 9, 9), false), 24, r);
        ASSERT_TRUE(r.ok) << c[0];
        EXPECT_EQ(r.record->width, c[1]);
        EXPECT_EQ(r.record->info->bmiHeader.biWidth, c[1]);
        EXPECT_EQ(r.facts.width, c[1]);
    }
    JpegResult narrow;
    DecodeJpeg(MakeJpeg(3, 3, SolidRgb(3, 3, 9, 9, 9), false), 24, narrow);
    EXPECT_FALSE(narrow.ok) << "nothing would be left of a picture narrower than 4";
}

TEST(JpegFront, NonJpegAndCutFilesFail)
{
    std::vector<BYTE> good = MakeJpeg(40, 30, SolidRgb(40, 30, 1, 2, 3), false, true);
    std::vector<BYTE> bad = good;
    // Turns the start-of-image marker FF D8 into FF D9 and leaves the rest of the file good.
    bad[1] = 0xD9;
    JpegResult r;
    DecodeJpeg(bad, 24, r);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.record, (ImageRecord*)NULL);
    // Tries lengths 1, 8, 15 and so on, and stops while at least three bytes are missing, more
    // than the two-byte end marker. The picture is progressive, so a cut after an early scan
    // leaves a coarse but whole image, which must fail too.
    for (size_t n = 1; n + 2 < good.size(); n += 7) {
        JpegResult cut;
        DecodeJpeg(std::vector<BYTE>(good.begin(), good.begin() + n), 24, cut);
        ASSERT_FALSE(cut.ok) << n;
        ASSERT_EQ(cut.record, (ImageRecord*)NULL);
    }
}
