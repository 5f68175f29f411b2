/* The image viewer under Xvfb: pictures opened through the presenter show
 * in a window whose pixels are the picture's, sized to the picture or to
 * the screen with scroll bars; Save As writes a copy or a BMP file that
 * reads back equal; Copy, the print geometry, temporary files, reuse and
 * duplicates of an address. */
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "../media/gif_writer.h"
#include "../media/picture_files.h"
#include "core/app.h"
#include "core/atom.h"
#include "core/hashlist.h"
#include "core/prefs.h"
#include "core/window.h"
#include "lumeret_ids.h"
#include "media/jpeg.h"
#include "net/filewriter.h"
#include "net/request.h"
#include "net/stream.h"
#include "shell/auxwindow.h"
#include "shell/viewer.h"
#include "shell/winmenu.h"
#include "shell_fixture.h"

namespace {

// GetTempPathA gives the directory with its closing backslash, so the name is joined on without a
// separator.
std::string TempPath(const char *name)
{
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    return std::string(dir) + name;
}

// A directory of that name counts as existing too, since the attributes are merely asked for, not
// looked into.
bool Exists(const std::string &path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// ASSERT_TRUE returns from this function alone. When the file cannot be opened the failure is
// recorded, but the calling test runs on.
void WriteFile(const std::string &path, const std::string &data)
{
    // Binary mode keeps the C library from turning 0x0A bytes of picture data into CR LF pairs,
    // which would spoil the byte for byte comparisons.
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
}

// Green falls by one per index, so the 256 colours all differ and a wrong index shows as a wrong
// colour. Red and blue wrap at 256: index 100 gives red 500 - 256 = 244, green 155 and blue 1100 -
// 1024 = 76.
Rgb ColorOf(int index)
{
    return Rgb{(uint8_t)(index * 5), (uint8_t)(255 - index), (uint8_t)((index * 11) & 255)};
}

/* A GIF of a pattern over a 256-colour table. */
std::string PatternGif(int width, int height)
{
    GifPlan plan;
    plan.width = width;
    plan.height = height;
    for (int i = 0; i < 256; i++)
        plan.globalColors.push_back(ColorOf(i));
    // Blocks of 4 by 3 pixels share an index, and the indexes wrap at 256. At x = 9, y = 7 the
    // index is 2 * 7 + 2 * 13 = 40. PatternAt repeats this formula, so the two must be changed
    // together.
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            plan.pixels.push_back((uint8_t)((x / 4 * 7 + y / 3 * 13) & 255));
    return GifFile(plan);
}

// Gives the expected colour without reading the GIF back, so a test that compares with it checks
// the viewer's decoding and painting as well.
Rgb PatternAt(int x, int y)
{
    return ColorOf((x / 4 * 7 + y / 3 * 13) & 255);
}

/* The client area as it is on the screen, top row first. */
std::vector<Rgb> ClientPixels(HWND window, int width, int height)
{
    // The pixels are copied from the window's own DC, where a window lying above would leave its
    // mark. The window is therefore raised first, without moving or resizing it.
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // RDW_UPDATENOW has the window painted before the call returns, so the copy below does not
    // catch an old or half-drawn picture.
    RedrawWindow(window, 0, 0, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    TEST_PumpMessages(100);
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes a top-down bitmap, so the first row in memory is the top row of the
    // window.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *bits = 0;
    HDC screen = GetDC(window);
    // The bits belong to the section and go with it at DeleteObject, which is why they are copied
    // into the vector before the clean-up.
    HBITMAP section = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, 0, 0);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, section);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    // GDI may hold drawing calls back in a batch. The section's memory may be read directly only
    // after the batch is flushed.
    GdiFlush();
    std::vector<Rgb> pixels;
    const uint8_t *p = (const uint8_t *)bits;
    // At 32 bits a pixel the rows need no padding, so one running index covers the whole picture.
    // The bytes lie as blue, green, red and one unused.
    for (int i = 0; i < width * height; i++)
        pixels.push_back(Rgb{p[4 * i + 2], p[4 * i + 1], p[4 * i]});
    // A bitmap still selected into a DC cannot be deleted, so the old one is put back first.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(section);
    ReleaseDC(window, screen);
    return pixels;
}

/* The pixels of a BMP file, top row first; empty when it is no BMP of
 * 8 or 24 bits. */
std::vector<Rgb> BmpPixels(const std::string &file, int *width, int *height)
{
    std::vector<Rgb> pixels;
    // 54 bytes are the 14 of the file header and the 40 of the info header. On this return the
    // width and height are left as the caller set them.
    if (file.size() < 54 || file.compare(0, 2, "BM") != 0)
        return pixels;
    const BITMAPFILEHEADER *fh = (const BITMAPFILEHEADER *)file.data();
    const BITMAPINFOHEADER *ih = (const BITMAPINFOHEADER *)(file.data() + 14);
    *width = ih->biWidth;
    *height = ih->biHeight;
    int bits = ih->biBitCount;
    // BMP rows are padded to a multiple of four bytes. Five pixels of 24 bits are 120 bits, (120 +
    // 31) / 32 = 4 whole words, so 16 bytes.
    int row = ((ih->biWidth * bits + 31) / 32) * 4;
    // The colour table follows the info header, whose own size field says where it ends. It is
    // read only for 8-bit files.
    const RGBQUAD *table = (const RGBQUAD *)(file.data() + 14 + ih->biSize);
    // Checking the last row's end against the file size here lets the loops below read rows
    // without a test of their own.
    if ((bits != 8 && bits != 24) || fh->bfOffBits + (size_t)row * ih->biHeight > file.size())
        return pixels;
    for (int y = 0; y < ih->biHeight; y++) {
        // The rows are stored bottom first: in a file of 150 rows, y = 0 reads stored row 149.
        const uint8_t *line = (const uint8_t *)file.data() + fh->bfOffBits +
                              (size_t)(ih->biHeight - 1 - y) * row;
        for (int x = 0; x < ih->biWidth; x++) {
            if (bits == 8) {
                RGBQUAD q = table[line[x]];
                pixels.push_back(Rgb{q.rgbRed, q.rgbGreen, q.rgbBlue});
            } else {
                pixels.push_back(Rgb{line[3 * x + 2], line[3 * x + 1], line[3 * x]});
            }
        }
    }
    return pixels;
}

// Counts the pixels that differ. Pictures of different sizes give -1 and not 0, so an empty vector
// from BmpPixels fails against a real picture.
int Mismatches(const std::vector<Rgb> &a, const std::vector<Rgb> &b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b)
            n++;
    return n;
}

// Gives the tests a listed owner record to open viewers from, a fixed screen depth, and a list of
// scratch files that are deleted whatever the outcome of the test.
class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PREF_SetDefaults();
        savedDepth = gApp.screenDepth;
        // The depth decides the format a picture is held in, as the clipboard test shows with 24
        // and 4. Fixing it here keeps the pixel comparisons independent of the display.
        gApp.screenDepth = 24;
        memset(&owner, 0, sizeof owner);
        owner.type = WINDOW_BROWSER;
        owner.next = gWindowList;   // a listed window without windows
        gWindowList = &owner;
    }
    // The viewers are closed while the owner they were opened from is still listed, and the files
    // are deleted last, when no viewer shows them.
    void TearDown() override
    {
        VIEWER_CloseAll();
        if (owner.errorsWindow)
            DestroyWindow(owner.errorsWindow);
        // Walking the links rather than the records lets the head and a later entry be unlinked
        // the same way. The owner is a member of the fixture, so leaving it listed would leave a
        // pointer to a dead object.
        for (WindowRecord **w = &gWindowList; *w; w = &(*w)->next)
            if (*w == &owner) {
                *w = owner.next;
                break;
            }
        gApp.screenDepth = savedDepth;
        for (const std::string &f : files)
            DeleteFileA(f.c_str());
    }
    // The path is noted before the file is made, so a test that stops halfway still has it
    // deleted. Deleting a path that was not written simply fails. The newest path is files.back(),
    // which some tests use as the expected name.
    std::string Scratch(const char *name)
    {
        files.push_back(TempPath(name));
        return files.back();
    }
    /* A picture file opened as a load of a local file opens it; the
     * viewer's record, or null. */
    ViewerRecord *Open(const std::string &path, const char *type, const std::string &url)
    {
        Request *request = REQ_New();
        request->address = URLREC_New(url.c_str());
        // The request gets its own heap copy of the path, with room for the closing zero.
        request->localFile = (char *)malloc(path.size() + 1);
        strcpy(request->localFile, path.c_str());
        Stream *stream = VIEWER_HandleDownload(&owner, request, 0, ATOM_For(type), 0, 0);
        // No data is written to the stream: the picture comes from the file named in the request.
        // Freeing the stream ends the load.
        if (stream)
            stream->cls->free(stream);
        // The address is freed and cleared before the request goes, so REQ_Free does not meet a
        // pointer to freed memory.
        URLREC_Free(request->address);
        request->address = 0;
        REQ_Free(request);
        return Last();
    }
    // New viewers are added at the end of the list, so the last entry is the newest. It does not
    // tell whether the latest load succeeded: null comes back only when no viewer is listed, so a
    // test for a failed load must start with none open.
    ViewerRecord *Last()
    {
        if (!gViewerList || HLIST_Count(gViewerList) == 0)
            return 0;
        uintptr_t data = 0;
        HLIST_GetAt(gViewerList, HLIST_Count(gViewerList) - 1, 0, 0, &data);
        return (ViewerRecord *)data;
    }
    // Reads the message text out of the record's errors window. A null record or one without that
    // window gives an empty string, which tests use to show that nothing was reported.
    std::string Errors(WindowRecord *record)
    {
        char text[2048] = "";
        if (record && record->errorsWindow)
            GetDlgItemTextA(record->errorsWindow, IDC_ERRORS_TEXT, text, sizeof text);
        return text;
    }
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    SIZE Client(HWND window)
    {
        RECT r;
        GetClientRect(window, &r);
        return SIZE{r.right, r.bottom};
    }
    // Entry 0 of rgstate is the state of the bar as a whole, the others being its parts. A hidden
    // bar and a greyed one both count as not enabled.
    bool BarEnabled(HWND window, LONG which)
    {
        SCROLLBARINFO info;
        memset(&info, 0, sizeof info);
        info.cbSize = sizeof info;
        GetScrollBarInfo(window, which, &info);
        return !(info.rgstate[0] & (STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_INVISIBLE));
    }
    WindowRecord owner;
    int savedDepth = 0;
    std::vector<std::string> files;
};

TEST_F(ViewerTest, AGifShowsItsPixelsInAWindowOfItsSize)
{
    std::string path = Scratch("viewer_pattern.gif");
    WriteFile(path, PatternGif(240, 150));
    ViewerRecord *v = Open(path, "image/gif", "http://example.test/pattern.gif");
    ASSERT_NE(nullptr, v) << Errors(&owner);
    ASSERT_TRUE(IsWindowVisible(v->window));
    EXPECT_TRUE(VIEWER_IsViewerWindow(v->window));
    char title[256];
    GetWindowTextA(v->window, title, sizeof title);
    EXPECT_STREQ("http://example.test/pattern.gif", title);
    SIZE client = Client(v->window);
    EXPECT_EQ(240, client.cx);
    EXPECT_EQ(150, client.cy);
    EXPECT_FALSE(BarEnabled(v->window, OBJID_HSCROLL));
    EXPECT_FALSE(BarEnabled(v->window, OBJID_VSCROLL));

    std::vector<Rgb> expected;
    for (int y = 0; y < 150; y++)
        for (int x = 0; x < 240; x++)
            expected.push_back(PatternAt(x, y));
    EXPECT_EQ(0, Mismatches(expected, ClientPixels(v->window, 240, 150)));

    // Save As with the bitmap filter: a BMP file of the same pixels
    char bmp[MAX_PATH + 1];
    // The name goes in a writable buffer because VIEWER_SaveTo puts the final name back into it,
    // here with ".BMP" added. That final name is noted for deletion too, since Scratch knows only
    // the typed one.
    snprintf(bmp, sizeof bmp, "%s", Scratch("viewer_saved").c_str());
    files.push_back(std::string(bmp) + ".BMP");
    ASSERT_EQ(1, VIEWER_SaveTo(v, bmp, 2));
    EXPECT_EQ(files.back(), bmp);
    int w = 0, h = 0;
    std::vector<Rgb> saved = BmpPixels(ReadWholeFile(bmp), &w, &h);
    EXPECT_EQ(240, w);
    EXPECT_EQ(150, h);
    EXPECT_EQ(0, Mismatches(expected, saved));

    // an open address is brought forward, not loaded again
    EXPECT_EQ(1, VIEWER_ActivateForURL("http://example.test/pattern.gif"));
    EXPECT_EQ(0, VIEWER_ActivateForURL("http://example.test/other.gif"));
}

TEST_F(ViewerTest, AJpegShowsTheDecodedPictureAndSavesAsBmp)
{
    std::string data = ReadPicture("viewer.jpg");
    ASSERT_FALSE(data.empty());
    std::string path = Scratch("viewer_photo.jpg");
    WriteFile(path, data);
    ViewerRecord *v = Open(path, "image/jpeg", "http://example.test/photo.jpg");
    ASSERT_NE(nullptr, v) << Errors(&owner);
    EXPECT_EQ(320, v->width);
    EXPECT_EQ(200, v->height);
    SIZE client = Client(v->window);
    EXPECT_EQ(320, client.cx);
    EXPECT_EQ(200, client.cy);

    int w = 0, h = 0;
    // The same data is decoded directly, so the test checks that the viewer shows and saves what
    // the decoder gives, without fixed colours for a lossy format.
    uint8_t *bits = JPG_DecodeMemoryTrue((const uint8_t *)data.data(), (int)data.size(), &w, &h);
    ASSERT_TRUE(bits);
    std::vector<Rgb> decoded;
    // Rows are rounded up to four bytes. For 320 pixels the 960 bytes need no padding.
    int row = (w * 3 + 3) & ~3;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // The decoder's rows run bottom first with blue, green, red in each pixel, so row h -
            // 1 - y is read and the bytes are swapped.
            const uint8_t *p = bits + (size_t)(h - 1 - y) * row + 3 * x;
            decoded.push_back(Rgb{p[2], p[1], p[0]});
        }
    free(bits);
    EXPECT_EQ(0, Mismatches(decoded, ClientPixels(v->window, 320, 200)));

    char name[MAX_PATH + 1];
    snprintf(name, sizeof name, "%s", Scratch("viewer_photo_saved.bmp").c_str());
    ASSERT_EQ(1, VIEWER_SaveTo(v, name, 1));   // ".bmp" typed in lower case: a BMP
    EXPECT_EQ(files.back(), name);
    std::vector<Rgb> saved = BmpPixels(ReadWholeFile(name), &w, &h);
    EXPECT_EQ(0, Mismatches(decoded, saved));
}

TEST_F(ViewerTest, SaveAsNamesAndTheFilesTheyWrite)
{
    std::string path = Scratch("viewer_small.gif");
    std::string gif = PatternGif(200, 120);
    WriteFile(path, gif);
    ViewerRecord *v = Open(path, "image/gif", "http://example.test/dir/small.gif");
    ASSERT_NE(nullptr, v);
    // The typed ending outranks the filter, and only the last ending counts: "viewer_c.bmp.gif" is
    // a GIF copy even under the bitmap filter. The filter decides when the name has no ending.
    struct { const char *typed; int filter; const char *written; bool bmp; } rows[] = {
        {"viewer_a", 1, "viewer_a.GIF", false},            // own format: a copy
        {"viewer_b", 2, "viewer_b.BMP", true},
        {"viewer_c.bmp.gif", 2, "viewer_c.bmp.gif", false},  // ends in .gif: a copy
        {"viewer_d.Gif", 2, "viewer_d.Gif", false},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.typed);
        char name[MAX_PATH + 1];
        snprintf(name, sizeof name, "%s", Scratch(r.typed).c_str());
        // The name written may differ from the one typed, so it is noted for deletion separately.
        files.push_back(TempPath(r.written));
        ASSERT_EQ(1, VIEWER_SaveTo(v, name, r.filter));
        EXPECT_EQ(TempPath(r.written), name);
        std::string written = ReadWholeFile(name);
        if (r.bmp)
            EXPECT_EQ(0, written.compare(0, 2, "BM"));
        else
            EXPECT_EQ(gif, written);   // byte for byte the downloaded file
    }
    // a name ending in another extension is refused with the message
    char wrong[MAX_PATH + 1];
    // The ending is judged by its last part, so ".gif" in the middle does not help. The message
    // goes to the viewer's own window record, not to the owner's.
    snprintf(wrong, sizeof wrong, "%s", Scratch("viewer_e.gif.txt").c_str());
    EXPECT_EQ(0, VIEWER_SaveTo(v, wrong, 1));
    EXPECT_FALSE(Exists(wrong));
    EXPECT_NE(std::string::npos, Errors(v->windowRecord).find("Unable to save"));

    // the name Save As proposes: the file writer's short name before its "."
    char proposed[MAX_PATH + 1];
    AUX_ProposeName(proposed, "http://example.test/dir/small.gif", ATOM_For("image/gif"));
    EXPECT_STREQ("small", proposed);

}

std::string gSaveAsTarget;   // typed into the next Save As dialog, then cleared
// Set when a dialog with a Yes button was answered. The test clears it beforehand, so it proves
// that the question was put.
bool gReplaceAsked;

/* Answers the thread's open dialogs: the file name into Save As, Yes to
 * "replace it?". */
BOOL CALLBACK AnswerDialog(HWND window, LPARAM)
{
    char name[16] = "";
    GetClassNameA(window, name, sizeof name);
    // "#32770" is the class Windows gives its dialogs. A dialog not yet visible is left for a
    // later tick. Returning TRUE goes on to the next window, FALSE ends this round after one
    // answer.
    if (strcmp(name, "#32770") != 0 || !IsWindowVisible(window))
        return TRUE;
    if (GetDlgItem(window, IDYES)) {
        gReplaceAsked = true;
        // The click is posted, not sent, so the dialog closes from its own message loop after this
        // callback has returned.
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
        return FALSE;
    }
    if (!gSaveAsTarget.empty() && (GetDlgItem(window, 0x47c) || GetDlgItem(window, 0x480))) {
        // the name field of the explorer-style and of the old dialog
        SetDlgItemTextA(window, 0x47c, gSaveAsTarget.c_str());
        // One of the two fields may be missing, in which case setting its text just fails, so both
        // are tried without asking which dialog it is.
        SetDlgItemTextA(window, 0x480, gSaveAsTarget.c_str());
        // Clearing the target keeps later ticks from typing again and tells the test that the
        // dialog came.
        gSaveAsTarget.clear();
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return FALSE;
    }
    return TRUE;
}

// Runs as a timer callback, so it is called from the message loop of whatever modal dialog is open
// while the test itself is blocked.
void CALLBACK AnswerDialogs(HWND, UINT, UINT_PTR, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), AnswerDialog, 0);
}

// The first match comes with the opening of the search, so counting starts at 1. No match gives an
// invalid handle and 0.
int CountFiles(const std::string &pattern)
{
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(pattern.c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    int n = 1;
    while (FindNextFileA(h, &found))
        n++;
    FindClose(h);
    return n;
}

// The source and the target are one file here. Opening the target for writing before the source
// was read would empty both.
TEST_F(ViewerTest, SaveAsOntoTheShownFileLeavesItWhole)
{
    std::string path = Scratch("viewer_self.gif");
    std::string gif = PatternGif(64, 40);
    WriteFile(path, gif);
    ViewerRecord *v = Open(path, "image/gif", "file:///viewer_self.gif");
    ASSERT_NE(nullptr, v) << Errors(&owner);
    // Other programs may have such files in the same directory, so the count is compared before
    // and after and not with zero.
    int temporaries = CountFiles(TempPath("sav*.tmp"));

    // the menu's Save As onto the file itself, Yes to replacing it
    gSaveAsTarget = path;
    gReplaceAsked = false;
    UINT_PTR timer = SetTimer(0, 0, 50, AnswerDialogs);
    // SendMessageA does not return until the dialogs are done, so the timer has to be running
    // before this call.
    SendMessageA(v->window, WM_COMMAND, CMD_SAVE_AS, 0);
    KillTimer(0, timer);
    EXPECT_TRUE(gSaveAsTarget.empty()) << "the Save As dialog never came";
    EXPECT_TRUE(gReplaceAsked);
    // Compared inside EXPECT_TRUE so that a failure prints the size and not the binary data.
    EXPECT_TRUE(gif == ReadWholeFile(path)) << ReadWholeFile(path).size() << " bytes";

    // the same file however the name is spelt
    char upper[MAX_PATH + 1];
    snprintf(upper, sizeof upper, "%s", path.c_str());
    CharUpperA(upper);
    char directory[MAX_PATH], saved[MAX_PATH];
    GetTempPathA(sizeof directory, directory);
    GetCurrentDirectoryA(sizeof saved, saved);
    // The bare file name in the list below is resolved against the current directory, so that is
    // the temporary directory for the loop and is restored after it.
    SetCurrentDirectoryA(directory);
    // Upper case, the "\\?\" prefix and a relative name lead to the same file though the strings
    // differ, so comparing names as text would not be enough.
    for (std::string spelt : {std::string(upper), "\\\\?\\" + path, std::string("viewer_self.gif")}) {
        SCOPED_TRACE(spelt);
        char name[MAX_PATH + 1];
        snprintf(name, sizeof name, "%s", spelt.c_str());
        EXPECT_EQ(1, VIEWER_SaveTo(v, name, 1));
        EXPECT_TRUE(gif == ReadWholeFile(path)) << ReadWholeFile(path).size() << " bytes";
    }
    SetCurrentDirectoryA(saved);

    // another file is replaced whole, through a temporary file that goes
    std::string other = Scratch("viewer_other.gif");
    WriteFile(other, "an older file");
    char name[MAX_PATH + 1];
    snprintf(name, sizeof name, "%s", other.c_str());
    EXPECT_EQ(1, VIEWER_SaveTo(v, name, 1));
    EXPECT_TRUE(gif == ReadWholeFile(other)) << ReadWholeFile(other).size() << " bytes";
    EXPECT_EQ(temporaries, CountFiles(TempPath("sav*.tmp")));
    EXPECT_EQ("", Errors(v->windowRecord));
}

TEST_F(ViewerTest, APictureLargerThanTheScreenScrolls)
{
    std::string path = Scratch("viewer_large.gif");
    // The test needs a screen smaller than this picture both ways, yet wide enough for a client
    // area of more than 900 pixels.
    WriteFile(path, PatternGif(1400, 1000));
    ViewerRecord *v = Open(path, "image/gif", "http://example.test/large.gif");
    ASSERT_NE(nullptr, v);
    RECT r;
    GetWindowRect(v->window, &r);
    EXPECT_EQ(0, r.left);
    EXPECT_EQ(0, r.top);
    SIZE client = Client(v->window);
    EXPECT_LT(client.cx, 1400);
    EXPECT_LT(client.cy, 1000);
    EXPECT_GT(client.cx, 900);
    GetWindowRect(v->window, &r);   // the whole window, with its bars, on the screen
    EXPECT_LE(r.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(r.bottom, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_TRUE(BarEnabled(v->window, OBJID_HSCROLL));
    EXPECT_TRUE(BarEnabled(v->window, OBJID_VSCROLL));

    // The excess is the part of the picture that does not fit, and so the largest scroll position.
    // Page Down moves by half of it and an arrow by a fifth. With a client height of 700 the
    // excess is 300: 150 after the page, 210 after the arrow, then held at 300.
    int excessY = 1000 - client.cy;
    SendMessageA(v->window, WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(excessY / 2, v->scrollY);
    SendMessageA(v->window, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(excessY / 2 + excessY / 5, v->scrollY);
    for (int i = 0; i < 5; i++)
        SendMessageA(v->window, WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(excessY, v->scrollY);   // held at the end
    SendMessageA(v->window, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ((1400 - client.cx) / 5, v->scrollX);
    // what shows is the picture from the scroll position
    std::vector<Rgb> shown = ClientPixels(v->window, 100, 50), expected;
    for (int y = 0; y < 50; y++)
        for (int x = 0; x < 100; x++)
            expected.push_back(PatternAt(x + v->scrollX, y + v->scrollY));
    EXPECT_EQ(0, Mismatches(expected, shown));
    // a bigger window takes the position back so that no space shows
    SetWindowPos(v->window, 0, 0, 0, 600, 400, SWP_NOMOVE | SWP_NOZORDER);
    for (int i = 0; i < 5; i++)
        SendMessageA(v->window, WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(1000 - Client(v->window).cy, v->scrollY);
    // At the end of the picture a taller window would reach past its bottom edge. If the client
    // height grew from 350 to 650, the position would have to fall from 650 to 350.
    SetWindowPos(v->window, 0, 0, 0, 1000, 700, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(1000 - Client(v->window).cy, v->scrollY);
}

TEST_F(ViewerTest, CopyPutsTheDibOfTheScreenDepthOnTheClipboard)
{
    std::string path = Scratch("viewer_copy.jpg");
    WriteFile(path, ReadPicture("viewer.jpg"));
    // A 24-bit screen gives 24-bit pixels with no table. A 4-bit screen gives one byte a pixel
    // with a table of 16 colours.
    struct { int depth, bits, colors; } rows[] = {{24, 24, 0}, {4, 8, 16}};
    for (auto &row : rows) {
        SCOPED_TRACE(row.depth);
        // Set before Open, so that the picture is loaded for this depth. TearDown puts the real
        // depth back.
        gApp.screenDepth = row.depth;
        ViewerRecord *v = Open(path, "image/jpeg", "http://example.test/copy.jpg");
        ASSERT_NE(nullptr, v);
        ASSERT_EQ(1, VIEWER_Copy(v));
        ASSERT_TRUE(OpenClipboard(0));
        // The handle stays the clipboard's property: it is locked, read and unlocked before
        // CloseClipboard, and not freed here.
        HANDLE data = GetClipboardData(CF_DIB);
        ASSERT_TRUE(data);
        const BITMAPINFOHEADER *h = (const BITMAPINFOHEADER *)GlobalLock(data);
        EXPECT_EQ(320, h->biWidth);
        EXPECT_EQ(200, h->biHeight);
        EXPECT_EQ(row.bits, h->biBitCount);
        EXPECT_EQ((DWORD)row.colors, h->biClrUsed);
        size_t rowBytes = ((320 * row.bits / 8) + 3) & ~3;
        // With a 40-byte header the block is 40 + 960 * 200 = 192040 bytes at 24 bits, and 40 + 64
        // + 320 * 200 = 64104 at 8 bits.
        EXPECT_EQ(h->biSize + row.colors * 4 + rowBytes * 200, GlobalSize(data));
        EXPECT_EQ(0, memcmp((const uint8_t *)h + h->biSize + row.colors * 4, v->bits, rowBytes * 200));
        GlobalUnlock(data);
        CloseClipboard();
        DestroyWindow(v->window);
    }
}

TEST_F(ViewerTest, PrintGeometry)
{
    PageSetupRecord setup;
    memset(&setup, 0, sizeof setup);
    setup.marginLeft = 0.5f;
    setup.marginTop = 0.75f;
    setup.marginRight = 0.5f;
    setup.marginBottom = 0.5f;
    // At 600 dots an inch the page of 5100 x 6600 is 8.5 by 11 inches. The margins give 0.5 * 600
    // = 300 and 0.75 * 600 = 450, and a picture pixel counts as 1/72 inch, so the width is 300 *
    // 600 / 72 = 2500.
    RECT r = VIEWER_PrintRect(300, 200, &setup, 600, 600, 5100, 6600);
    EXPECT_EQ(300, r.left);
    EXPECT_EQ(450, r.top);
    EXPECT_EQ(2500, r.right - r.left);
    EXPECT_EQ(1667, r.bottom - r.top);   // 200 x 600 / 72 rounded
    setup.marginLeft = setup.marginRight = 9;   // no room: from the edge
    // Side margins of 18 inches together exceed the page width, so the left edge falls back to 0.
    // The top margin still fits and is kept.
    r = VIEWER_PrintRect(300, 200, &setup, 600, 600, 5100, 6600);
    EXPECT_EQ(0, r.left);
    EXPECT_EQ(450, r.top);
}

TEST_F(ViewerTest, TemporaryFilesDuplicatesAndBadPictures)
{
    // a download goes to a temporary file, deleted when the viewer closes
    Request *request = REQ_New();
    request->address = URLREC_New("http://example.test/fetched.gif");
    Stream *stream = VIEWER_HandleDownload(&owner, request, 0, ATOM_For("image/gif"), 0, 0);
    ASSERT_NE(nullptr, stream);
    // The name is copied now because the request is freed before the file is checked.
    std::string temporary = request->targetFile ? request->targetFile : "";
    ASSERT_FALSE(temporary.empty());
    std::string gif = PatternGif(200, 100);
    ASSERT_TRUE(stream->cls->write(stream, &gif[0], (int)gif.size()));
    // Freeing the stream ends the download, and the viewer is there afterwards. The request can
    // then go, since the viewer does not need it to keep the file.
    stream->cls->free(stream);
    URLREC_Free(request->address);
    request->address = 0;
    REQ_Free(request);
    ViewerRecord *fetched = Last();
    ASSERT_NE(nullptr, fetched);
    // Zero marks a file the viewer made itself and deletes on closing. That is why this path is
    // not noted for TearDown.
    EXPECT_EQ(0, fetched->foreign);
    EXPECT_TRUE(Exists(temporary));
    DestroyWindow(fetched->window);
    EXPECT_FALSE(Exists(temporary));

    // a user's own file stays; a reload's second viewer of an address is
    // listed too, and closing it leaves the first one listed
    std::string path = Scratch("viewer_own.gif");
    WriteFile(path, gif);
    ViewerRecord *first = Open(path, "image/gif", "http://example.test/own.gif");
    ViewerRecord *second = Open(path, "image/gif", "http://example.test/own.gif");
    ASSERT_TRUE(first && second && first != second);
    // An argument of 1 starts from the first viewer, 0 goes on to the next, and null marks the
    // end. The order is that of opening.
    EXPECT_EQ(first->window, VIEWER_Enumerate(1));
    EXPECT_EQ(second->window, VIEWER_Enumerate(0));
    EXPECT_EQ(nullptr, VIEWER_Enumerate(0));
    // The handle is kept apart because the record must not be read once its window has been
    // destroyed.
    HWND firstWindow = first->window;
    DestroyWindow(second->window);
    EXPECT_EQ(1, VIEWER_ActivateForURL("http://example.test/own.gif"));
    EXPECT_EQ(firstWindow, VIEWER_Enumerate(1));
    // Besides checking the closing, this empties the list, without which Open would return an
    // older viewer for the bad picture below.
    VIEWER_CloseAll();
    EXPECT_FALSE(IsWindow(firstWindow));
    EXPECT_TRUE(Exists(path));

    // a file that is no picture: the message, no window
    std::string bad = Scratch("viewer_bad.gif");
    // The signature is right but what follows is no picture, so the failure comes from decoding
    // and not from the type check.
    WriteFile(bad, "GIF89a not really");
    EXPECT_EQ(nullptr, Open(bad, "image/gif", "http://example.test/bad.gif"));
    // No viewer came into being, so the message is looked for in the owner's errors window.
    EXPECT_NE(std::string::npos,
              Errors(&owner).find("The image could not be shown. Its format may be invalid."));
    EXPECT_TRUE(Exists(bad));
}

}  // namespace

namespace {

TEST_F(ViewerTest, ViewersTakePartInTheWindowListAndItsArrangement)
{
    std::string path = Scratch("viewer_listed.gif");
    WriteFile(path, PatternGif(200, 100));
    ViewerRecord *a = Open(path, "image/gif", "http://example.test/a.gif");
    ViewerRecord *b = Open(path, "image/gif", "http://example.test/b.gif");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(WMENU_IsArrangeable(a->window));
    // The owner is in the window list as well but has no window, so stepping on from a leads
    // straight to b.
    EXPECT_EQ(b->window, WMENU_NextWindow(a->window));
    // the list from b: b itself first, then the other windows
    EXPECT_EQ(b->window, WMENU_ListedWindow(b->window, 0));
    EXPECT_EQ(a->window, WMENU_ListedWindow(b->window, 1));
    EXPECT_EQ(nullptr, WMENU_ListedWindow(b->window, 2));
    HMENU menu = CreatePopupMenu();
    WMENU_BuildWindowList(a->window, menu, 0);
    char text[256] = "";
    // The list built for a has a as its first item, so b is the second, with the id one past
    // WMENU_FIRST_ID and the digit 2 as its access key.
    GetMenuStringA(menu, WMENU_FIRST_ID + 1, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ("&2 http://example.test/b.gif", text);
    DestroyMenu(menu);
    // a program-modal dialog disables them with the frames
    ASSERT_EQ(1, WMENU_EnableAllWindows(0, 0));
    EXPECT_FALSE(IsWindowEnabled(a->window));
    EXPECT_FALSE(IsWindowEnabled(b->window));
    // Enabling again matters beyond the check, as the disabled state would otherwise outlast the
    // dialog it stands for.
    WMENU_EnableAllWindows(1, 0);
    EXPECT_TRUE(IsWindowEnabled(a->window));
}

// Needs no fixture, as only a string in a buffer is worked on. A name without an ending gets the
// extension. One with an ending keeps it, even a foreign one such as "x.gif.txt".
TEST(SaveAsNames, ExtensionsAreFoundWhateverTheirCase)
{
    struct { const char *typed, *extension, *result; } rows[] = {
        {"tune", ".AU", "tune.AU"},      {"tune.au", ".AU", "tune.au"},
        {"TUNE.Au", ".AU", "TUNE.Au"},   {"song.aif", ".AIF", "song.aif"},
        {"song.aiff", ".AIF", "song.aiff"}, {"x.gif.txt", ".GIF", "x.gif.txt"},
    };
    for (auto &r : rows) {
        // The extension is added in place, so the buffer is sized for a full path and not for the
        // typed name.
        char path[MAX_PATH + 1];
        snprintf(path, sizeof path, "%s", r.typed);
        AUX_AddExtension(path, r.extension);
        EXPECT_STREQ(r.result, path);
    }
}

}  // namespace
