// Alignment and floating images: centred and right-aligned lines, images and
// controls on a line, text flowing round left and right floats, clearing,
// and the drawn rectangle of rules.
#include <gtest/gtest.h>
#include <string.h>

#include "core/window.h"
#include "document/align.h"
#include "document/document.h"
#include "document/element.h"
#include "document/forms.h"
#include "document/layout.h"
#include "document/measure.h"
#include "document/stylesheet.h"
#include "document/winlayout.h"
#include "layout_test.h"
#include "media/imagecache.h"

namespace {

const int kWidth = 400;          // view area; the text column is 10 to 390
const int kRight = kWidth - 10;

// The line record holding the element.
int LineOf(Document *d, int element)
{
    for (int k = 0; k < d->lineCount; k++)
        for (int i = d->lines[k].firstElement; i >= 0; i = d->elements[i].next) {
            if (i == element)
                return k;
            if (i == d->lines[k].lastElement)
                break;
        }
    return -1;
}

TEST(Align, CentredAndRightAlignedLines)
{
    WindowRecord *w = NewViewWindow(kWidth, 300);
    Document *d = LoadPage(w, "<CENTER>in the middle</CENTER><P ALIGN=right>at the right"
                              "<P>back at the left");
    int middle = FindElement(d, ELEM_TEXT, "in the middle");
    int right = FindElement(d, ELEM_TEXT, "at the right");
    int left = FindElement(d, ELEM_TEXT, "back at the left");
    const RECT &m = d->elements[middle].rect;
    int width = m.right - m.left;
    EXPECT_EQ(10 + (kRight - 10 - width) / 2, m.left);
    EXPECT_EQ(kRight, d->elements[right].rect.right);
    EXPECT_EQ(10, d->elements[left].rect.left);
    FreeViewWindow(w);
}

TEST(Align, IndentedLinesAlignWithTheirIndent)
{
    WindowRecord *w = NewViewWindow(kWidth, 300);
    Document *d = LoadPage(w, "<P ALIGN=right><UL><LI>an item</UL><P>"
                              "<CENTER><UL><LI>centred item</UL></CENTER>");
    // A right-aligned item ends at the right margin; a centred one is
    // centred together with its indent.
    int item = FindElement(d, ELEM_TEXT, "an item");
    EXPECT_EQ(kRight, d->elements[item].rect.right) << DumpRects(d);
    int centred = FindElement(d, ELEM_TEXT, "centred item");
    int right = d->elements[centred].rect.right;
    int unshifted = 10 + 40 + (d->elements[centred].rect.right - d->elements[centred].rect.left);
    EXPECT_EQ((kRight - unshifted) / 2, right - unshifted);
    FreeViewWindow(w);
}

TEST(Align, ACentredLineWiderThanTheRoomDoesNotMove)
{
    WindowRecord *w = NewViewWindow(60, 300);
    Document *d = LoadPage(w, "<CENTER>unbreakablewordthatistoowide</CENTER>");
    EXPECT_EQ(10, d->elements[FindElement(d, ELEM_TEXT)].rect.left);
    FreeViewWindow(w);
}

TEST(Align, ImagesSitOnTheLineAndAMiddleImageAloneStaysAtTheTop)
{
    WindowRecord *w = NewViewWindow(kWidth, 300);
    Document *d = LoadPage(w, "text <IMG SRC=align-bottom.gif WIDTH=20 HEIGHT=60> more"
                              "<BR><IMG SRC=align-middle.gif WIDTH=20 HEIGHT=30 ALIGN=middle>");
    int text = FindElement(d, ELEM_TEXT, "text ");
    int image = FindElement(d, ELEM_IMAGE);
    int more = FindElement(d, ELEM_TEXT, " more");
    const RECT &t = d->elements[text].rect, &i = d->elements[image].rect;
    // A bottom-aligned image sits on the text's bottom, and the line grows
    // upwards so that the image touches its top.
    EXPECT_EQ(t.bottom, i.bottom);
    EXPECT_EQ(20, i.top);
    EXPECT_EQ(d->elements[text].baseline, d->elements[more].baseline);
    EXPECT_EQ(i.bottom, d->lines[LineOf(d, image)].bottom);
    int second = NextElement(d, image, ELEM_IMAGE);
    const RECT &s = d->elements[second].rect;
    EXPECT_EQ(d->lines[LineOf(d, second)].top, s.top);
    EXPECT_EQ(30, s.bottom - s.top);
    FreeViewWindow(w);
}

TEST(Align, ControlsKeepTheirGapInsideTheLine)
{
    DocMaker m;
    HWND field = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 60, 20, 0, 0, 0, 0);
    FormControl control;
    memset(&control, 0, sizeof control);
    control.controlWindow = field;
    int text = m.Text("label ");
    int input = m.Add(ELEM_INPUT_TEXT);
    m.doc->elements[input].control = &control;
    int after = m.Text(" after");
    m.End();
    RECT page = {0, 0, 420, 1000};
    LAY_LayoutForPrint(m.doc, &page);
    const int gap = 4;
    const RECT &c = m.doc->elements[input].rect;
    EXPECT_EQ(60, c.right - c.left);
    EXPECT_EQ(m.doc->elements[text].rect.right, c.left);
    EXPECT_EQ(c.right + gap, m.doc->elements[after].rect.left);
    EXPECT_EQ(ALIGN_BOTTOM, m.doc->elements[input].align);
    EXPECT_EQ(20 + gap, c.top);
    EXPECT_GE(m.doc->lines[0].bottom, c.bottom + gap);
    EXPECT_EQ(m.doc->elements[text].baseline, m.doc->elements[after].baseline);
    m.doc->elements[input].control = 0;
    DestroyWindow(field);
}

TEST(Align, TextFlowsRoundALeftFloatAndComesBackBelowIt)
{
    WindowRecord *w = NewViewWindow(kWidth, 600);
    std::string words;
    for (int i = 0; i < 150; i++)
        words += "word ";
    Document *d = LoadPage(w, "<IMG SRC=float-left.gif WIDTH=100 HEIGHT=70 HSPACE=2 ALIGN=left>" +
                              words);
    int image = FindElement(d, ELEM_IMAGE);
    const RECT &f = d->elements[image].rect;
    EXPECT_EQ(10, f.left);
    EXPECT_EQ(20, f.top);
    EXPECT_EQ(110, f.right);
    EXPECT_EQ(90, f.bottom);
    // The float ends its (empty) line at once; lines that start at or above
    // its bottom begin at 112, the first line below it at the margin again.
    EXPECT_EQ(image, d->lines[0].lastElement);
    int beside = 0, below = 0;
    for (int k = 1; k < d->lineCount; k++) {
        const DocElement *e = &d->elements[d->lines[k].firstElement];
        if (e->kind != ELEM_TEXT)
            continue;
        if (d->lines[k].top <= f.bottom) {
            EXPECT_EQ(112, e->rect.left) << "line " << k;
            beside++;
        } else {
            EXPECT_EQ(10, e->rect.left) << "line " << k;
            below++;
        }
        EXPECT_LE(e->rect.right, kRight + 30);
    }
    EXPECT_GT(beside, 2);
    EXPECT_GT(below, 2);
    FreeViewWindow(w);
}

TEST(Align, RightFloatsNarrowTheRightMarginWithoutHspace)
{
    WindowRecord *w = NewViewWindow(kWidth, 600);
    std::string words;
    for (int i = 0; i < 60; i++)
        words += "word ";
    Document *d = LoadPage(w, "start <IMG SRC=float-right.gif WIDTH=100 HEIGHT=40 HSPACE=2 "
                              "ALIGN=right>" + words);
    int image = FindElement(d, ELEM_IMAGE);
    const RECT &f = d->elements[image].rect;
    EXPECT_EQ(kRight - 100, f.left);
    EXPECT_EQ(kRight, f.right);
    // The float follows text on its line, so it starts below that line.
    EXPECT_EQ(d->lines[1].top, f.top);
    for (int k = 1; k < d->lineCount; k++) {
        int last = d->lines[k].lastElement;
        if (d->elements[last].kind != ELEM_TEXT)
            continue;
        // Without its trailing blank, each line ends before the margin in
        // force: the float's left edge beside it.
        int limit = d->lines[k].top <= f.bottom ? kRight - 100 : kRight;
        EXPECT_LE(d->elements[last].rect.right - 4, limit) << "line " << k;
    }
    FreeViewWindow(w);
}

TEST(Align, TwoLeftFloatsComeBackOneLineAtATimeAndClearGoesBelowBoth)
{
    WindowRecord *w = NewViewWindow(kWidth, 600);
    Document *d = LoadPage(w, "<IMG SRC=two-a.gif WIDTH=50 HEIGHT=5 HSPACE=0 ALIGN=left>"
                              "<IMG SRC=two-b.gif WIDTH=30 HEIGHT=5 HSPACE=0 ALIGN=left>"
                              "one<BR>two<BR>three<BR>four<BR>five"
                              "<IMG SRC=two-c.gif WIDTH=50 HEIGHT=90 ALIGN=left><BR CLEAR=left>"
                              "cleared");
    // The second float stands beside the first; both bottoms are above the
    // third text line, which gets back one margin, the next line the other.
    int a = FindElement(d, ELEM_IMAGE);
    int b = d->elements[a].next;
    EXPECT_EQ(60, d->elements[b].rect.left);
    EXPECT_EQ(d->elements[a].rect.bottom, d->elements[b].rect.bottom);
    std::string lefts;
    for (const char *word : {"one", "two", "three", "four", "five"})
        lefts += std::to_string(d->elements[FindElement(d, ELEM_TEXT, word)].rect.left) + " ";
    EXPECT_EQ("90 60 10 10 10 ", lefts);
    // BR CLEAR=left: the line after it starts at the float's bottom.
    int c = FindElement(d, ELEM_IMAGE);
    while (d->elements[c].kind != ELEM_IMAGE || d->elements[c].kindData2.image->height != 90)
        c = d->elements[c].next;
    int cleared = FindElement(d, ELEM_TEXT, "cleared");
    EXPECT_EQ(d->elements[c].rect.bottom, d->elements[cleared].rect.top);
    EXPECT_EQ(10, d->elements[cleared].rect.left);
    FreeViewWindow(w);
}

TEST(Align, FloatStacksHoldSixteenPerSide)
{
    WindowRecord *w = NewViewWindow(2000, 300);
    std::string html;
    for (int i = 0; i < 17; i++)
        html += "<IMG SRC=stack" + std::to_string(i) + ".gif WIDTH=10 HEIGHT=50 HSPACE=0 "
                "ALIGN=left>";
    Document *d = LoadPage(w, html + "text");
    // The seventeenth float is placed but leaves the margin as it is.
    EXPECT_EQ(16, d->layoutState->leftFloats.count);
    int text = FindElement(d, ELEM_TEXT, "text");
    EXPECT_EQ(10 + 16 * 10, d->elements[text].rect.left);
    FreeViewWindow(w);
}

TEST(Align, RuleRectangles)
{
    struct Case {
        int size, width;
        uint32_t flags;
        int align;
        RECT expected;
    } cases[] = {
        {5, 0, 0, 0, {10, 24, 410, 28}},                        // SIZE 5: middle - 2 to middle + 2
        {5, 50, EF_RULE_PERCENT, 0, {10, 24, 210, 28}},        // 50 % of 400
        {2, 50, EF_RULE_PERCENT, ALIGN_CENTER, {110, 25, 310, 27}},
        {2, 120, EF_RULE_PIXELS, ALIGN_RIGHT, {290, 25, 410, 27}},
        {0, 0, 0, 0, {10, 26, 410, 26}},
    };
    for (const Case &c : cases) {
        DocElement rule;
        memset(&rule, 0, sizeof rule);
        rule.kind = ELEM_RULE;
        SetRect(&rule.rect, 10, 20, 410, 32);
        rule.kindData1.rule.size = (uint16_t)c.size;
        rule.kindData1.rule.width = (uint16_t)c.width;
        rule.flags = c.flags;
        rule.align = (uint8_t)c.align;
        RECT out;
        LAY_RuleRect(&out, &rule);
        EXPECT_TRUE(EqualRect(&out, &c.expected))
            << c.size << "/" << c.width << ": " << out.left << "," << out.top << "," << out.right
            << "," << out.bottom;
    }
}

}  // namespace
