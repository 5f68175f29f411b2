// The document painter, drawing into a memory context: whole pages compared
// with reference pictures kept in tests/document/painter_ref (text and
// colours, rules, image placeholders, selection), and pixel checks of the
// rules that do not depend on fonts.  Text pixels are deterministic with the
// fonts of the test prefix; set LUMERET_UPDATE_REFERENCES=1 to write the
// reference pictures anew after a deliberate change of the painting.
#include <gtest/gtest.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "canvas.h"
#include "core/prefs.h"
#include "core/window.h"
#include "document/align.h"
#include "document/document.h"
#include "document/element.h"
#include "document/forms.h"
#include "document/painter.h"
#include "document/stylesheet.h"
#include "document/winlayout.h"
#include "layout_test.h"
#include "media/imagecache.h"

namespace {

// Paints laid-out documents into a memory canvas and judges the pixels, either against stored
// bitmaps or by counting colours inside element rectangles. The Painter fixture sets the global
// preferences to known colours before each test and restores them afterwards. A test loads a page
// or lends a hand-made document to the window, adjusts image flags, pictures or the selection, and
// then paints through the window's paintDC, which is set only around the drawing calls. The view
// and most canvases share this size, so layout coordinates serve directly as canvas coordinates.
const int kWidth = 220, kHeight = 140;

// Turns a Unix directory from the environment into a path on Wine's Z: drive, which stands for the
// root of the Unix file system: /src with the tail /a/b.bmp becomes Z:\src\a\b.bmp. When the
// variable is not set, "." takes the directory's place.
std::string WinePath(const char *variable, const std::string &tail)
{
    const char *unix = getenv(variable);
    std::string path = std::string("Z:") + (unix ? unix : ".") + tail;
    for (char &c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// 24-bit bottom-up BMP files of a canvas.
bool SaveBmp(const Canvas &c, const std::string &path)
{
    // Rows of a BMP file are padded to a multiple of four bytes. A width of 5 needs 15 bytes and
    // gets 16; the 220 of these tests needs 660 and gets no padding.
    int stride = (c.width * 3 + 3) & ~3;
    BITMAPFILEHEADER file;
    BITMAPINFOHEADER info;
    memset(&file, 0, sizeof file);
    memset(&info, 0, sizeof info);
    file.bfType = 0x4D42;
    // The pixels follow the two headers directly, since 24-bit bitmaps need no colour table.
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + stride * c.height;
    info.biSize = sizeof info;
    info.biWidth = c.width;
    info.biHeight = c.height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    fwrite(&file, sizeof file, 1, f);
    fwrite(&info, sizeof info, 1, f);
    // Filled with zeros, so that the padding bytes have a fixed value and equal canvases give
    // equal files.
    std::vector<unsigned char> row(stride, 0);
    // A positive biHeight means that the bottom row is stored first, so the rows are written from
    // the last to the first.
    for (int y = c.height - 1; y >= 0; y--) {
        for (int x = 0; x < c.width; x++) {
            COLORREF p = c.At(x, y);
            // The file keeps each pixel as blue, green, red.
            row[x * 3] = GetBValue(p);
            row[x * 3 + 1] = GetGValue(p);
            row[x * 3 + 2] = GetRValue(p);
        }
        fwrite(row.data(), 1, stride, f);
    }
    // Buffered data may not reach the disk until the file is closed, so the result of fclose
    // decides about success.
    return fclose(f) == 0;
}

// Compares the canvas with tests/document/painter_ref/<name>.bmp; answers
// the number of pixels that differ (-1 without a reference).
int CompareWithReference(const Canvas &c, const char *name)
{
    std::string ref = WinePath("TEST_SOURCE_DIR", std::string("/tests/document/painter_ref/") +
                                                      name + ".bmp");
    const char *update = getenv("LUMERET_UPDATE_REFERENCES");
    // In update mode the canvas becomes the new reference and nothing is compared; the answer is 0
    // if the file could be written.
    if (update && *update == '1')
        return SaveBmp(c, ref) ? 0 : -1;
    FILE *f = fopen(ref.c_str(), "rb");
    if (!f)
        return -1;
    BITMAPFILEHEADER file;
    BITMAPINFOHEADER info;
    // Both headers must be readable, and size and depth must match before any row is read.
    // Comparing biHeight with the positive canvas height also turns away files stored from the top
    // down.
    bool ok = fread(&file, sizeof file, 1, f) == 1 && fread(&info, sizeof info, 1, f) == 1 &&
              info.biWidth == c.width && info.biHeight == c.height && info.biBitCount == 24;
    int stride = (c.width * 3 + 3) & ~3;
    std::vector<unsigned char> row(stride);
    // A reference that does not fit counts as different in every pixel, 30800 for a 220 x 140
    // canvas, so the test fails plainly. A file that ends early is treated the same way below.
    int differ = ok ? 0 : c.width * c.height;
    for (int y = c.height - 1; ok && y >= 0; y--) {
        if (fread(row.data(), 1, stride, f) != (size_t)stride) {
            differ = c.width * c.height;
            break;
        }
        // Each comparison adds 0 or 1. The bytes are read back as blue, green, red, hence the
        // indexes in falling order.
        for (int x = 0; x < c.width; x++)
            differ += c.At(x, y) != RGB(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
    }
    fclose(f);
    // On a difference the painted picture is saved to the build directory, where it can be looked
    // at beside the reference. With no reference at all the function has already returned, so no
    // picture is written.
    if (differ)
        SaveBmp(c, WinePath("TEST_BINARY_DIR", std::string("/painter_") + name + "_actual.bmp"));
    return differ;
}

// The colours every painting test starts from.
class Painter : public ::testing::Test {
protected:
    Preferences saved;
    void SetUp() override
    {
        // The whole structure is copied before the first change, so TearDown can restore every
        // preference, including those a test alters itself.
        saved = gPrefs;
        gPrefs.Text_Color = RGB(0, 0, 0);
        gPrefs.Anchor_Color = RGB(0, 0, 255);
        gPrefs.Anchor_Color_Visited = RGB(128, 0, 128);
        gPrefs.Background_Color = RGB(255, 255, 255);
        // System colours and the switch that ignores a document's own colours are both off, so the
        // page's BODY and FONT colours count unless a test turns one of them on.
        gPrefs.Use_System_Colors = 0;
        gPrefs.Ignore_Document_Attributes = 0;
        gPrefs.Anchor_Underline = 1;
        gPrefs.Anchor_Visitation_Horizon = 0;
    }
    void TearDown() override { gPrefs = saved; }

    // Lays the page out in a view of the canvas's size and paints it.
    void Paint(WindowRecord *w, Canvas &c)
    {
        RECT area = {0, 0, c.width, c.height};
        // The painter draws into the window's paintDC. It is cleared after the call, so the window
        // keeps no context of a canvas that is about to go away.
        w->paintDC = c.dc;
        DRAW_ElementList(w, &area, 0, DRAW_NONE, DRAW_NONE, 0, 0);
        w->paintDC = 0;
    }
};

TEST_F(Painter, ReferencePages)
{
    struct Page {
        const char *name;
        const char *html;
    } pages[] = {
        {"text", "<BODY TEXT=#204080 LINK=#C00000><H2>Heading</H2>Plain <B>bold</B> <I>italic</I> "
                 "<A HREF=a.html>a link</A> and <FONT COLOR=#008000>green</FONT> words that wrap "
                 "over the width of the page.<PRE>pre  text</PRE>"},
        {"rule", "above<HR>between<HR NOSHADE SIZE=4 WIDTH=50%>and<HR SIZE=6 WIDTH=80 ALIGN=right>"
                 "<CENTER>centred</CENTER>"},
        {"image", "<A HREF=i.html><IMG SRC=ref-missing.gif ALT=\"not here\" BORDER=2></A> "
                  "<IMG SRC=ref-broken.gif ALT=broken> after<BR>"
                  "<IMG SRC=ref-float.gif ALT=float ALIGN=left WIDTH=40 HEIGHT=30>beside the "
                  "float and below it"},
    };
    for (const Page &page : pages) {
        WindowRecord *w = NewViewWindow(kWidth, kHeight);
        Document *d = LoadPage(w, page.html);
        // Nothing is really fetched here, so the broken state is set by hand, after the layout and
        // before the painting. The other images keep the state LoadPage left them in.
        if (strcmp(page.name, "image") == 0) {
            int broken = FindElement(d, ELEM_IMAGE, "broken");
            d->elements[broken].kindData2.image->flags = IMG_BROKEN;
        }
        Canvas c(kWidth, kHeight);
        Paint(w, c);
        EXPECT_EQ(0, CompareWithReference(c, page.name)) << page.name;
        FreeViewWindow(w);
    }
}

TEST_F(Painter, ReferenceSelection)
{
    WindowRecord *w = NewViewWindow(kWidth, kHeight);
    Document *d = LoadPage(w, "one two <B>three</B> four five six");
    // The bold word splits the text into three runs: "one two ", "three" and " four five six".
    // Offset 4 in the first and offset 3 in the last select "two three fo".
    int start = FindElement(d, ELEM_TEXT);
    int bold = FindElement(d, ELEM_TEXT, "three");
    int end = d->elements[bold].next;
    d->highlightStart.element = start;
    d->highlightStart.offset = 4;
    d->highlightEnd.element = end;
    d->highlightEnd.offset = 3;
    // This canvas is only 60 high, and its reference picture has to have the same height.
    Canvas c(kWidth, 60);
    Paint(w, c);
    EXPECT_EQ(0, CompareWithReference(c, "selection"));
    // The highlight colour covers "two ", "three" and " fo" only.
    const DocElement &s = d->elements[start];
    // The first three pixel columns of the first run lie within "one", in front of the selection,
    // so none of them may show the highlight.
    RECT head = {s.rect.left, s.rect.top, s.rect.left + 3, s.rect.bottom};
    EXPECT_EQ(0, c.Count(GetSysColor(COLOR_HIGHLIGHT), head));
    const DocElement &b = d->elements[bold];
    EXPECT_GT(c.Count(GetSysColor(COLOR_HIGHLIGHT), b.rect), 0);
    // While dragging, the painter leaves the highlight to the view.
    w->dragSelecting = 1;
    c.Clear();
    Paint(w, c);
    EXPECT_EQ(0, c.Count(GetSysColor(COLOR_HIGHLIGHT), b.rect));
    FreeViewWindow(w);
}

TEST_F(Painter, NothingIsPaintedWithoutAFinalLine)
{
    WindowRecord *w = NewViewWindow(kWidth, kHeight);
    DocMaker m;
    // The last element is held back while the document loads, so "first" is laid out on a line
    // that stays open. The painter stops at restartLine, and at -1 it has nothing to draw,
    // although "first" already has a rectangle.
    m.Text("first");
    m.Add(ELEM_BREAK);
    m.Text("still loading");
    w->currentDoc = m.doc;
    LAY_ReformatWindow(w);
    Canvas c(kWidth, kHeight);
    Paint(w, c);
    EXPECT_EQ(-1, m.doc->restartLine);
    EXPECT_EQ(0, c.NotWhite());
    w->currentDoc = 0;
    FreeViewWindow(w);
}

TEST_F(Painter, TheColourRule)
{
    DocMaker m;
    int run = m.Text("x");
    m.End();
    Document *d = m.doc;
    // The document's colours, the preferences and the FONT colour of 9, 9, 9 all differ, so the
    // colour that comes out tells which source was used.
    d->textColor = RGB(1, 1, 1);
    d->linkColor = RGB(2, 2, 2);
    d->visitedColor = RGB(3, 3, 3);
    // The field given holds the BODY colours the page has set. The second case matters most: a
    // visited link on a page with LINK but no VLINK takes the visited colour of the preferences,
    // not the page's link colour and not the unused visitedColor.
    struct Case {
        uint32_t flags;
        unsigned given;
        int ignore, system;
        COLORREF expected;
    } cases[] = {
        {EF_FONT_COLOR | EF_LINK, DOC_FLAG_LINK, 0, 0, RGB(9, 9, 9)},        // FONT colour first
        {EF_LINK | EF_VISITED, DOC_FLAG_LINK, 0, 0, RGB(128, 0, 128)},     // LINK without VLINK
        {EF_LINK | EF_VISITED, DOC_FLAG_VLINK, 0, 0, RGB(3, 3, 3)},
        {EF_LINK, DOC_FLAG_LINK, 0, 0, RGB(2, 2, 2)},
        {EF_LINK, DOC_FLAG_LINK, 1, 0, RGB(0, 0, 255)},                    // ignored
        {0, DOC_FLAG_TEXT, 0, 0, RGB(1, 1, 1)},
        {0, 0, 0, 1, GetSysColor(COLOR_WINDOWTEXT)},
        {0, DOC_FLAG_TEXT, 1, 0, RGB(0, 0, 0)},
    };
    Canvas c(4, 4);
    for (const Case &k : cases) {
        d->elements[run].flags = k.flags;
        // The run carries a FONT colour in every case, yet it may count only where EF_FONT_COLOR
        // is set.
        d->elements[run].kindData1.fontColor = RGB(9, 9, 9);
        d->docFlags = k.given;
        gPrefs.Ignore_Document_Attributes = k.ignore;
        gPrefs.Use_System_Colors = k.system;
        DRAW_SetElementTextColor(c.dc, &d->elements[run], d);
        EXPECT_EQ(k.expected, GetTextColor(c.dc)) << "flags " << k.flags << " given " << k.given;
    }
}

TEST_F(Painter, RulesAreSolidOrEngraved)
{
    WindowRecord *w = NewViewWindow(kWidth, kHeight);
    Document *d = LoadPage(w, "<HR SIZE=8><HR NOSHADE SIZE=6>");
    Canvas c(kWidth, kHeight);
    Paint(w, c);
    RECT engraved, solid;
    int first = FindElement(d, ELEM_RULE);
    // The element's rectangle is its place in the layout; LAY_RuleRect works out from it the part
    // where the rule is drawn.
    LAY_RuleRect(&engraved, &d->elements[first]);
    // The second rule follows the first directly in the chain, as there is no text between them.
    LAY_RuleRect(&solid, &d->elements[d->elements[first].next]);
    // The middle of the rule keeps the top and bottom samples clear of the corners, where shadow
    // and highlight meet.
    int x = (engraved.left + engraved.right) / 2;
    // The upper and left edges are dark and the lower and right ones light, which makes the rule
    // look sunk in. Right and bottom lie just outside the rectangle, so the last pixel is at - 1.
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), c.At(x, engraved.top));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), c.At(engraved.left, engraved.top + 3));
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), c.At(x, engraved.bottom - 1));
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), c.At(engraved.right - 1, engraved.top + 3));
    EXPECT_EQ(RGB(255, 255, 255), c.At(x, engraved.top + 3));   // hollow
    // Every pixel of the NOSHADE rule must be black: the count has to equal width times height.
    EXPECT_EQ((solid.right - solid.left) * (solid.bottom - solid.top),
              c.Count(RGB(0, 0, 0), solid));
    FreeViewWindow(w);
}

TEST_F(Painter, ImagePlaceholdersBordersAndCrosses)
{
    WindowRecord *w = NewViewWindow(kWidth, kHeight);
    Document *d = LoadPage(w, "<A HREF=x.html><IMG SRC=ph-border.gif ALT=alt BORDER=3></A>"
                              "<A HREF=y.html><IMG SRC=ph-noborder.gif ALT=alt BORDER=0></A>"
                              "<IMG SRC=ph-broken.gif ALT=alt><IMG SRC=ph-silent.gif ALT=\"\">"
                              "<IMG SRC=ph-docked.gif ALT=docked DOCK=left>");
    // The images are taken in the order of the page; each search goes on from the one before.
    int bordered = FindElement(d, ELEM_IMAGE);
    int plain = NextElement(d, bordered, ELEM_IMAGE);
    int broken = NextElement(d, plain, ELEM_IMAGE);
    int silent = NextElement(d, broken, ELEM_IMAGE);
    d->elements[broken].kindData2.image->flags = IMG_BROKEN;
    d->elements[silent].kindData2.image->flags = IMG_BROKEN;
    // A text length of 0 makes this a broken picture with nothing to say in its place, the case
    // that gets no cross.
    d->elements[silent].textLength = 0;
    Canvas c(kWidth, kHeight);
    Paint(w, c);
    const RECT &b = d->elements[bordered].rect;
    // Three-pixel bands in the link colour round the bordered placeholder.
    EXPECT_EQ(RGB(0, 0, 255), c.At(b.left, b.top));
    // Samples the innermost column of the left band, then the outer column of the right band at
    // the uppermost row of the lower one. Each would miss if its band were thinner or shifted.
    EXPECT_EQ(RGB(0, 0, 255), c.At(b.left + 2, (b.top + b.bottom) / 2));
    EXPECT_EQ(RGB(0, 0, 255), c.At(b.right - 1, b.bottom - 3));
    RECT inside = {b.left + 3, b.top + 3, b.right - 3, b.bottom - 3};
    // Looks at the one row right under the upper band, which shows that the band ends after three
    // pixels.
    EXPECT_EQ(0, c.Count(RGB(0, 0, 255), {inside.left, inside.top, inside.right, inside.top + 1}));
    // No border at BORDER=0; the text still shows.
    const RECT &p = d->elements[plain].rect;
    EXPECT_EQ(RGB(255, 255, 255), c.At(p.left, p.top));
    EXPECT_GT(c.NotWhite(), 0);
    // A broken picture with text gets a red cross; without text nothing.
    const RECT &k = d->elements[broken].rect;
    EXPECT_GT(c.Count(RGB(255, 0, 0), k), 4);
    // The cross starts one pixel in from the corner of the box.
    EXPECT_EQ(RGB(255, 0, 0), c.At(k.left + 1, k.top + 1));
    const RECT &s = d->elements[silent].rect;
    EXPECT_EQ(0, c.Count(RGB(255, 0, 0), s));
    FreeViewWindow(w);
}

// A 4 x 4 picture of one colour, as the decoders leave one.
struct Picture {
    BITMAPINFO header;
    // At 32 bits a pixel the rows need no padding, so 4 x 4 pixels are exactly 16 values.
    uint32_t bits[16];
    explicit Picture(COLORREF colour)
    {
        memset(&header, 0, sizeof header);
        header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        header.bmiHeader.biWidth = 4;
        header.bmiHeader.biHeight = 4;
        header.bmiHeader.biPlanes = 1;
        header.bmiHeader.biBitCount = 32;
        // The bitmap wants red in the high byte and blue in the low one, the reverse of a
        // COLORREF. RGB(255, 0, 0) is 0x0000FF and is stored as 0xFF0000.
        for (uint32_t &b : bits)
            b = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    }
    // Lends the picture to an image record as if it had finished loading. Only pointers are
    // passed, so this object must outlive the loan, and Take has to end it before the window and
    // its images are freed.
    void Give(ImageInfo *info)
    {
        info->flags = 0;
        info->width = info->height = 4;
        info->header = &header;
        info->bits = (uint8_t *)bits;
    }
    // Removes the borrowed pointers and marks the image as not loaded. Width and height keep their
    // last values.
    static void Take(ImageInfo *info)
    {
        info->header = 0;
        info->bits = 0;
        info->flags = IMG_NOT_LOADED;
    }
};

TEST_F(Painter, PicturesDrawOnlyWhenTheyFitTheirBox)
{
    WindowRecord *w = NewViewWindow(kWidth, kHeight);
    Document *d = LoadPage(w, "<IMG SRC=pic-fit.gif WIDTH=4 HEIGHT=4> <IMG SRC=pic-misfit.gif "
                              "ALT=misfit> <IMG SRC=pic-float.gif WIDTH=4 HEIGHT=60 ALIGN=left>"
                              "text<BR>more<BR>lines<BR>below");
    int fit = FindElement(d, ELEM_IMAGE);
    int misfit = FindElement(d, ELEM_IMAGE, "misfit");
    Picture red(RGB(255, 0, 0)), green(RGB(0, 255, 0));
    // The page gives this image a 4 x 4 box, the size of the picture, so all 16 pixels must
    // appear.
    red.Give(d->elements[fit].kindData2.image);
    green.Give(d->elements[misfit].kindData2.image);   // its box is still the text's
    Canvas c(kWidth, kHeight);
    Paint(w, c);
    const RECT &f = d->elements[fit].rect;
    EXPECT_EQ(16, c.Count(RGB(255, 0, 0), f));
    EXPECT_EQ(0, c.Count(RGB(0, 255, 0), d->elements[misfit].rect));
    EXPECT_GT(c.NotWhite(), 16);   // the misfit's text instead
    Picture::Take(d->elements[fit].kindData2.image);
    Picture::Take(d->elements[misfit].kindData2.image);

    // A float that starts above the painted rectangle is drawn into it.
    int flt = FindElement(d, ELEM_IMAGE);
    // Walks along the chain to the floating image. The page contains one, which is what ends the
    // loop.
    while (d->elements[flt].align != ALIGN_LEFT)
        flt = d->elements[flt].next;
    Picture blue(RGB(0, 0, 255));
    ImageInfo *info = d->elements[flt].kindData2.image;
    blue.Give(info);
    // Give has set the size to 4 x 4. The record must state the 4 x 60 of the float's box, or the
    // picture would count as a misfit and not be drawn; the bitmap behind it still has four rows.
    info->width = 4;
    info->height = 60;
    blue.header.bmiHeader.biHeight = 4;
    const RECT &r = d->elements[flt].rect;
    c.Clear();
    // Covers only the last 10 rows of the float, whose top lies 50 rows higher. A painter that
    // skipped elements starting above the area would leave them empty.
    RECT lower = {0, r.bottom - 10, kWidth, r.bottom};
    // Paint always covers the whole canvas, so the context is set and cleared by hand for this
    // smaller area.
    w->paintDC = c.dc;
    DRAW_ElementList(w, &lower, 0, DRAW_NONE, DRAW_NONE, 0, 0);
    w->paintDC = 0;
    EXPECT_GT(c.Count(RGB(0, 0, 255), {r.left, r.bottom - 10, r.right, r.bottom}), 0);
    Picture::Take(info);
    FreeViewWindow(w);
}

TEST_F(Painter, ProgressiveRowsDrawOnlyWhatArrived)
{
    WindowRecord *w = NewViewWindow(kWidth, kHeight);
    Document *d = LoadPage(w, "<IMG SRC=progressive.gif WIDTH=4 HEIGHT=4>");
    int image = FindElement(d, ELEM_IMAGE);
    ImageInfo *info = d->elements[image].kindData2.image;
    Picture red(RGB(255, 0, 0));
    red.Give(info);
    const RECT &r = d->elements[image].rect;
    Canvas c(kWidth, kHeight);
    w->paintDC = c.dc;
    // First pass, two of four rows decoded: the top two rows only.
    info->flags = IMG_LOADING;
    info->firstPass = 1;
    info->readyRow = 2;
    info->drawnRow = 0;
    DRAW_ImageRowsProgressive(w, image);
    EXPECT_EQ(8, c.Count(RGB(255, 0, 0), r));
    EXPECT_EQ(RGB(255, 255, 255), c.At(r.left, r.top + 2));
    // The painter draws a loading picture the same way.
    c.Clear();
    Paint(w, c);
    EXPECT_EQ(8, c.Count(RGB(255, 0, 0), r));
    // The next call adds only the rows since the last one.
    w->paintDC = c.dc;
    c.Clear();
    // Now only row 2 is due, which gives 4 pixels. As the canvas was cleared, the rows drawn
    // earlier must stay white.
    info->drawnRow = 2;
    info->readyRow = 3;
    DRAW_ImageRowsProgressive(w, image);
    EXPECT_EQ(4, c.Count(RGB(255, 0, 0), r));
    EXPECT_EQ(RGB(255, 0, 0), c.At(r.left, r.top + 2));
    // Without a drawing context nothing is drawn.
    w->paintDC = 0;
    DRAW_ImageRowsProgressive(w, image);
    Picture::Take(info);
    // Take knows nothing of the progress fields, so they are put back here.
    info->flags = IMG_NOT_LOADED;
    info->firstPass = 0;
    info->readyRow = info->drawnRow = 0;
    FreeViewWindow(w);
}

TEST_F(Painter, PrintedBordersScaleAndFieldsPrintTheirContent)
{
    WindowRecord *w = NewViewWindow(kWidth, kHeight);
    DocMaker m;
    // The image record lives on the stack and is lent to the document, so its pointer has to be
    // removed before the DocMaker goes.
    ImageInfo info;
    memset(&info, 0, sizeof info);
    info.flags = IMG_NOT_LOADED;
    int image = m.Add(ELEM_IMAGE, "x");
    m.doc->elements[image].kindData2.image = &info;
    m.doc->elements[image].border = 3;
    m.doc->elements[image].align = ALIGN_BOTTOM;
    m.doc->elements[image].flags = EF_LINK;
    m.doc->linkColor = RGB(0, 0, 255);
    // Real controls stand behind the form elements, because the fields print what their windows
    // hold. They are popups without WS_VISIBLE, so nothing appears on the screen.
    HWND edit = CreateWindowExA(0, "EDIT", "secret", WS_POPUP, 0, 0, 60, 20, 0, 0, 0, 0);
    HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_POPUP | CBS_DROPDOWNLIST, 0, 0, 60, 80,
                                 0, 0, 0, 0);
    // Two pixels of height are less than one row of text, so the number of whole rows that fit is
    // 0.
    HWND list = CreateWindowExA(0, "LISTBOX", "", WS_POPUP, 0, 0, 60, 2, 0, 0, 0, 0);
    FormControl password = {0, 0, 0, edit, 0}, select = {0, 0, 0, combo, 0},
                rows = {0, 0, 0, list, 0};
    // The combo box gets an entry but no selection, so there is a string that must not be printed.
    SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)"choice");
    SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)"row");
    int pw = m.Add(ELEM_INPUT_PASSWORD);
    m.doc->elements[pw].control = &password;
    int cb = m.Add(ELEM_SELECT_COMBO);
    m.doc->elements[cb].control = &select;
    int lb = m.Add(ELEM_SELECT_LIST);
    m.doc->elements[lb].control = &rows;
    m.End();
    StyleSheet *print = STY_ScaleStyleSheet(300);
    m.doc->styleSheet = print;
    RECT page = {0, 0, 2000, 3000};
    LAY_LayoutForPrint(m.doc, &page);
    const RECT &r = m.doc->elements[image].rect;
    w->currentDoc = m.doc;
    // The canvas is made after the layout because its size comes from the extents, with 10 pixels
    // to spare.
    Canvas c(m.doc->extentWidth + 10, m.doc->extentHeight + 10);
    w->paintDC = c.dc;
    RECT all = {0, 0, c.width, c.height};
    // The third and the last argument, both 0 when Paint draws for the screen, are 1 for this
    // printed page.
    DRAW_ElementList(w, &all, 1, DRAW_NONE, DRAW_NONE, 0, 1);
    // 3 x 300 / 72 = 12.5: twelve-pixel bands.
    int y = (r.top + r.bottom) / 2;
    // The band covers the columns 0 to 11 of the box, so 11 is still blue and 12 is already white.
    EXPECT_EQ(RGB(0, 0, 255), c.At(r.left + 11, y));
    EXPECT_EQ(RGB(255, 255, 255), c.At(r.left + 12, y));
    // A combo box without a selection prints nothing; a list whose window
    // holds no whole row prints its frame and does not fail.
    const RECT &cr = m.doc->elements[cb].rect;
    EXPECT_EQ(0, c.Count(RGB(0, 0, 0), {cr.left, cr.top, cr.right, cr.bottom}));
    const RECT &lr = m.doc->elements[lb].rect;
    EXPECT_EQ(RGB(0, 0, 0), c.At(lr.left, lr.top));
    // The window gives up the context and the document first, then the document gives up the
    // controls and the image record, all of which belong to this test.
    w->paintDC = 0;
    w->currentDoc = 0;
    for (int e : {pw, cb, lb})
        m.doc->elements[e].control = 0;
    m.doc->elements[image].kindData2.image = 0;
    // The default sheet goes back in before the scaled one is freed, so the document never points
    // at freed styles.
    m.doc->styleSheet = STY_GetDefault();
    STY_FreeStyles(print);
    free(print);
    DestroyWindow(edit);
    DestroyWindow(combo);
    DestroyWindow(list);
    FreeViewWindow(w);
}

TEST_F(Painter, SelectionRegionCoversTheSelectedPartsOnly)
{
    WindowRecord *w = NewViewWindow(kWidth, kHeight);
    Document *d = LoadPage(w, "alpha beta <B>gamma</B> delta");
    int first = FindElement(d, ELEM_TEXT);
    int bold = FindElement(d, ELEM_TEXT, "gamma");
    // Six characters into the first run is just behind "alpha ", and two into the bold run is
    // behind "ga". The element -1 stands for no position, and then there is no region to make.
    TextPosition none = {-1, 0}, start = {first, 6}, end = {bold, 2};
    EXPECT_EQ((HRGN)0, DRAW_SelectionRegion(w, none, end));
    HRGN region = DRAW_SelectionRegion(w, start, end);
    ASSERT_NE((HRGN)0, region);
    RECT box;
    GetRgnBox(region, &box);
    const DocElement &f = d->elements[first], &b = d->elements[bold];
    // The region starts where the skipped text ends. Both edges are measured in the font of their
    // own run, as bold letters have other widths.
    EXPECT_EQ(f.rect.left + RunTextWidth(d, first, "alpha "), box.left);
    EXPECT_EQ(b.rect.left + RunTextWidth(d, bold, "ga"), box.right);
    EXPECT_EQ(f.rect.top, box.top);
    // The caller owns the region and has to delete it.
    DeleteObject(region);
    FreeViewWindow(w);
}

}  // namespace
