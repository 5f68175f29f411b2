// The picture loader: the decoder chosen by the file name, failed loads,
// the Loading dialog's texts and its progress bar.
#include <gtest/gtest.h>

#include "mapeditor/image_loader.h"
#include "mapeditor/static_ctl.h"
#include "test_files.h"
#include "test_pictures.h"
#include "tessary_ids.h"

namespace {

// Writes the bytes under the given name and loads them from there, so name and content can
// disagree on purpose. Returns what Load returns, 0 for a picture and -1 for a failed load; -99
// means the temporary file could not be written, and no test expects it.
int LoadAs(const char* name, const std::vector<BYTE>& bytes, bool withDialog = false)
{
    std::string path = TempFile(name);
    if (!WriteTempFile(path, bytes))
        return -99;
    CImageLoader loader;
    if (withDialog)
        loader.Create();
    int result = loader.Load(path.c_str());
    // The record is the caller's to free after Load.
    FreeImageRecord(loader.m_pRecord);
    DeleteFileA(path.c_str());
    return result;
}

}  // namespace

TEST(ImageLoader, TheNameChoosesTheDecoder)
{
    std::vector<BYTE> gif = MakeGif(8, 8, 2, PatternPixels(8, 8, 4));
    std::vector<BYTE> jpeg = MakeJpeg(8, 8, SolidRgb(8, 8, 50, 60, 70), false);
    EXPECT_EQ(LoadAs("a.GIF", gif), 0);
    EXPECT_EQ(LoadAs("a.gif", gif), 0);
    EXPECT_EQ(LoadAs("a.Gif", gif), 0);
    EXPECT_EQ(LoadAs("b.jpg", jpeg), 0);
    EXPECT_EQ(LoadAs("b.jpeg", jpeg), 0);
    EXPECT_EQ(LoadAs("b.bmp", gif), -1) << "tried as JPEG, fails at the start-of-image check";
    // Sound bytes under the other kind's name fail both ways round, so the content is not used to
    // pick a decoder.
    EXPECT_EQ(LoadAs("c.jpg", gif), -1);
    EXPECT_EQ(LoadAs("c.gif", jpeg), -1);
}

TEST(ImageLoader, MissingAndCutPicturesAreFailedLoads)
{
    CImageLoader loader;
    EXPECT_EQ(loader.Load(TempFile("not there.gif").c_str()), -1);
    EXPECT_EQ(loader.m_pRecord, (ImageRecord*)NULL);
    std::vector<BYTE> gif = MakeGif(30, 30, 8, PatternPixels(30, 30, 256));
    // Only the end of the file goes; the signature and the size at its start stay whole.
    gif.resize(gif.size() - 40);
    EXPECT_EQ(LoadAs("cut.gif", gif), -1);
    EXPECT_EQ(LoadAs("empty.gif", {}), -1);
}

TEST(ImageLoader, DialogShowsTheFactsAndMovesItsBar)
{
    // Creating a dialog fails if its template names an unregistered window class, so this comes
    // before Create.
    RegisterTessaryCtlClass();
    std::vector<BYTE> gif = MakeGif(640, 100, 8, PatternPixels(640, 100, 256));
    std::string path = TempFile("loading.gif");
    ASSERT_TRUE(WriteTempFile(path, gif));
    CImageLoader loader;
    ASSERT_TRUE(loader.Create());
    // With a zero width the position checks below would hold even for a bar that never moved.
    ASSERT_GT(loader.m_nBarWidth, 0);
    EXPECT_EQ(loader.m_nPainted, -1);
    ASSERT_EQ(loader.Load(path.c_str()), 0);
    ASSERT_NE(loader.m_pRecord, (ImageRecord*)NULL);
    EXPECT_STREQ(loader.m_strSize, "640 by 100, 256 colors");
    CString expected;
    expected.Format("GIF format, %d bytes long", (int)gif.size());
    EXPECT_STREQ(loader.m_strFormat, expected);
    char text[128];
    // Reads the text back from the control, since the member string alone does not show that the
    // dialog received it.
    GetDlgItemTextA(loader.m_hWnd, IDC_LOADING_SIZE, text, sizeof(text));
    EXPECT_STREQ(text, "640 by 100, 256 colors");
    // 100 rows: the bar ends at its full width; one row is 1 % of it.
    EXPECT_EQ(loader.m_nPainted, loader.m_rcBar.left + loader.m_nBarWidth);
    // Needs the finished load, as the position depends on the picture's height. The division drops
    // the fraction: a bar 250 wide would stand at 2 after one of 100 rows.
    EXPECT_EQ(loader.BarPosition(1), loader.m_rcBar.left + loader.m_nBarWidth / 100);
    FreeImageRecord(loader.m_pRecord);
    DeleteFileA(path.c_str());

    // JPEG pictures always show 256 colours.
    std::vector<BYTE> jpeg = MakeJpeg(64, 48, SolidRgb(64, 48, 10, 20, 30), false);
    path = TempFile("loading.jpg");
    ASSERT_TRUE(WriteTempFile(path, jpeg));
    CImageLoader jpegLoader;
    ASSERT_TRUE(jpegLoader.Create());
    ASSERT_EQ(jpegLoader.Load(path.c_str()), 0);
    EXPECT_STREQ(jpegLoader.m_strSize, "64 by 48, 256 colors");
    expected.Format("JPG format, %d bytes long", (int)jpeg.size());
    EXPECT_STREQ(jpegLoader.m_strFormat, expected);
    FreeImageRecord(jpegLoader.m_pRecord);
    DeleteFileA(path.c_str());
}
