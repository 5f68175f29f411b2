// Runs are drawn where the layout puts them: an independent check with GDI
// itself.  Each run that follows another on the same line starts where
// GDI's own extent of the previous run's text, in that run's font, ends;
// and a line of runs in one font paints the same pixels as its whole text
// drawn by one ExtTextOut call.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "canvas.h"
#include "core/atom.h"
#include "core/prefs.h"
#include "core/window.h"
#include "document/document.h"
#include "document/element.h"
#include "document/font.h"
#include "document/layout.h"
#include "document/painter.h"
#include "document/textpool.h"
#include "layout_test.h"

namespace {

// GDI's width of the text in a font made afresh from the run's LOGFONT on
// a screen context of its own (not through the layout's measuring).
int GdiWidth(const LOGFONTA &logFont, const std::string &text)
{
    HDC dc = GetDC(0);
    HFONT font = CreateFontIndirectA(&logFont);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, text.data(), (int)text.size(), &size);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(0, dc);
    return size.cx;
}

const char kMixedPage[] =
    "<P>This is a plain paragraph with <B>bold text</B> and <I>italic words</I>, "
    "<A HREF=x.html>a link here</A>, <TT>fixed pitch</TT>, <FONT SIZE=5>large</FONT> "
    "<FONT SIZE=1>small</FONT> <B><I>bold italic</I></B> <U>underlined</U> and a long tail of "
    "plain words after them all that goes on over several lines of the view."
    "<H2>A heading <I>with italics</I> inside</H2>"
    "<TABLE BORDER><TR><TD>cell with <B>bold</B> words<TD>another <I>cell</I> here"
    "<TR><TD>third <A HREF=y.html>linked</A> cell<TD>fourth</TABLE>"
    "<ADDRESS>an address line</ADDRESS>";

// Every pair of text runs next to each other on one line (the second
// directly after the first in the chain and at the same top): the second's
// left edge against the first's left edge plus GDI's extent.
struct Pair {
    int first, second;
};

std::vector<Pair> NeighbouringRuns(Document *d)
{
    std::vector<Pair> pairs;
    for (int i = 0; i >= 0 && i < d->elementCount; i = d->elements[i].next) {
        const DocElement &a = d->elements[i];
        int j = a.next;
        if (j < 0 || j >= d->elementCount)
            break;
        const DocElement &b = d->elements[j];
        if (a.kind == ELEM_TEXT && b.kind == ELEM_TEXT && a.textLength > 0 &&
            a.rect.top == b.rect.top && b.rect.left >= a.rect.left && a.rect.right > a.rect.left)
            pairs.push_back({i, j});
    }
    return pairs;
}

// The faces and colours a new user has.
class Placement : public ::testing::Test {
protected:
    Preferences saved;
    void SetUp() override
    {
        saved = gPrefs;
        PREF_SetDefaults();
        gPrefs.Anchor_Underline = 1;
        gPrefs.Text_Color = RGB(0, 0, 0);
        gPrefs.Background_Color = RGB(255, 255, 255);
        gPrefs.Use_System_Colors = 0;
    }
    void TearDown() override { gPrefs = saved; }
};

TEST_F(Placement, EachRunStartsWhereGdiEndsThePreviousOne)
{
    for (int width : {640, 300}) {
        WindowRecord *w = NewViewWindow(width, 400);
        Document *d = LoadPage(w, kMixedPage);
        std::vector<Pair> pairs = NeighbouringRuns(d);
        EXPECT_GT(pairs.size(), 12u) << DumpLines(d);
        std::vector<int> fonts;
        for (const Pair &p : pairs) {
            const DocElement &a = d->elements[p.first];
            std::string text = ElementText(d, p.first);
            const FontRecord *font = FONT_GetForRun(d, &d->elements[p.first]);
            int gdi = GdiWidth(font->logFont, text);
            EXPECT_EQ(a.rect.left + gdi, d->elements[p.second].rect.left)
                << "after \"" << text << "\" (" << font->logFont.lfFaceName << ", weight "
                << font->logFont.lfWeight << ", italic " << (int)font->logFont.lfItalic
                << ") at width " << width;
            EXPECT_EQ(a.rect.left + gdi, a.rect.right) << "\"" << text << "\"";
            fonts.push_back(d->elements[p.first].kindData2.font.fontIndex);
        }
        // The page reaches plain, bold, italic, link, fixed, sized fonts.
        std::sort(fonts.begin(), fonts.end());
        EXPECT_GE(std::unique(fonts.begin(), fonts.end()) - fonts.begin(), 7);
        FreeViewWindow(w);
    }
}

TEST_F(Placement, AdvanceWidthsAgreeWithGdiInEveryCachedFont)
{
    WindowRecord *w = NewViewWindow(640, 400);
    Document *d = LoadPage(w, kMixedPage);
    // Every run of the page against the extent of its text in its font.
    for (int i = 0; i >= 0 && i < d->elementCount; i = d->elements[i].next) {
        if (d->elements[i].kind != ELEM_TEXT || d->elements[i].textLength == 0)
            continue;
        const FontRecord *font = FONT_GetForRun(d, &d->elements[i]);
        std::string text = ElementText(d, i);
        SIZE size;
        HDC dc = GetDC(0);
        FONT_MeasureText(font, dc, text.data(), (int)text.size(), &size);
        ReleaseDC(0, dc);
        EXPECT_EQ(GdiWidth(font->logFont, text), size.cx) << "\"" << text << "\"";
    }
    // Every byte 32-255 in every font the cache holds.
    int fonts = 0;
    for (int f = 0; FONT_AtIndex(f); f++, fonts++) {
        const FontRecord *font = FONT_AtIndex(f);
        EXPECT_TRUE(font->advancesAgree) << font->logFont.lfFaceName << " " << font->logFont.lfHeight;
        int wrong = 0;
        for (int c = 32; c < 256; c++)
            wrong += GdiWidth(font->logFont, std::string(1, (char)c)) != font->advance[c];
        EXPECT_EQ(0, wrong) << font->logFont.lfFaceName << " " << font->logFont.lfHeight;
    }
    EXPECT_GE(fonts, 7);
    FreeViewWindow(w);
}

// A font record of a character set, made and measured on the screen's
// context as the cache makes one; the context keeps the font selected.
struct ScreenFont {
    FontRecord record;
    HDC dc;
    HGDIOBJ old;
    explicit ScreenFont(const char *charset)
    {
        memset(&record, 0, sizeof record);
        FontRequest request = {3, 0};
        FONT_BuildLogFont(&request, 12, ATOM_For(charset), 96, &record.logFont);
        record.font = CreateFontIndirectA(&record.logFont);
        dc = GetDC(0);
        old = SelectObject(dc, record.font);
        GetTextMetricsA(dc, &record.metrics);
    }
    ~ScreenFont()
    {
        SelectObject(dc, old);
        ReleaseDC(0, dc);
        DeleteObject(record.font);
    }
};

TEST_F(Placement, ADoubleByteFontIsMeasuredByTheExtentCall)
{
    // Shift-JIS text is measured by character pairs: the byte advances are
    // never used for it, and measuring falls back to GDI.
    ScreenFont font("x-sjis");
    FONT_FetchAdvances(&font.record, font.dc);
    EXPECT_FALSE(font.record.advancesAgree);
    const char text[] = "\x82\xa0\x82\xa2 ab";
    SIZE measured, gdi;
    FONT_MeasureText(&font.record, font.dc, text, (int)strlen(text), &measured);
    GetTextExtentPoint32A(font.dc, text, (int)strlen(text), &gdi);
    EXPECT_EQ(gdi.cx, measured.cx);
}

TEST_F(Placement, AdvancesThatDoNotSumToTheExtentAreNotUsed)
{
    // Spacing the context adds to every character shows in each extent but
    // not in the advance widths: the check must see it and keep measuring
    // through the extent call.
    ScreenFont font("iso-8859-1");
    FONT_FetchAdvances(&font.record, font.dc);
    EXPECT_TRUE(font.record.advancesAgree);
    int extra = SetTextCharacterExtra(font.dc, 2);
    FONT_FetchAdvances(&font.record, font.dc);
    EXPECT_FALSE(font.record.advancesAgree);
    SetTextCharacterExtra(font.dc, extra);
}

TEST_F(Placement, ALineOfRunsPaintsLikeOneTextCall)
{
    // Font colours the same as the text's cut the line into runs of one font.
    const char *page = "<P>Several runs <FONT COLOR=#000000>of one font</FONT> drawn "
                       "<FONT COLOR=#000000>side by side</FONT> with WAVY and AVAV pairs, "
                       "<FONT COLOR=#000000>fi fl</FONT> too.";
    const int kW = 600, kH = 60;
    WindowRecord *w = NewViewWindow(kW, kH);
    Document *d = LoadPage(w, page);
    ASSERT_GE(d->lineCount, 1);
    // The line with the most runs.
    std::string text;
    int runs = 0, lineIndex = 0;
    for (int k = 0; k < d->lineCount; k++) {
        std::string lineText;
        int n = 0;
        for (int i = d->lines[k].firstElement; i >= 0; i = d->elements[i].next) {
            if (d->elements[i].kind == ELEM_TEXT) {
                lineText += ElementText(d, i);
                n++;
            }
            if (i == d->lines[k].lastElement)
                break;
        }
        if (n > runs) {
            runs = n;
            text = lineText;
            lineIndex = k;
        }
    }
    ASSERT_GE(runs, 4) << DumpLines(d);
    const LineRecord &line = d->lines[lineIndex];

    Canvas painted(kW, kH), once(kW, kH);
    RECT area = {0, 0, kW, kH};
    w->paintDC = painted.dc;
    DRAW_ElementList(w, &area, 0, DRAW_NONE, DRAW_NONE, 0, 0);
    w->paintDC = 0;

    const DocElement &first = d->elements[line.firstElement];
    FontRecord *font = FONT_GetForRun(d, &d->elements[line.firstElement]);
    HGDIOBJ old = SelectObject(once.dc, font->font);
    SetBkMode(once.dc, TRANSPARENT);
    SetTextColor(once.dc, RGB(0, 0, 0));
    // Each character where GDI's own extents of the growing text put it
    // (GDI may draw without positions at other spacings than it measures).
    std::vector<INT> ends(text.size()), dx(text.size());
    INT fit = 0;
    SIZE all;
    GetTextExtentExPointA(once.dc, text.data(), (int)text.size(), 100000, &fit, ends.data(), &all);
    for (size_t i = 0; i < text.size(); i++)
        dx[i] = ends[i] - (i ? ends[i - 1] : 0);
    ExtTextOutA(once.dc, first.rect.left, first.rect.top, 0, 0, text.data(), (UINT)text.size(),
                dx.data());
    SelectObject(once.dc, old);
    int column = 0;
    EXPECT_EQ(0, painted.Differences(once, &column))
        << "\"" << text << "\" differs from x " << column << "\n" << DumpRects(d);
    FreeViewWindow(w);
}

}  // namespace
