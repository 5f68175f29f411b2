// Window and print layout: incremental layout while a page arrives, the
// restart after resized images and width changes, print layout at printer
// resolution, visited links and selection positions.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include "core/prefs.h"
#include "core/window.h"
#include "document/document.h"
#include "document/element.h"
#include "document/layout.h"
#include "document/measure.h"
#include "document/stylesheet.h"
#include "document/textpool.h"
#include "document/winlayout.h"
#include "layout_test.h"
#include "media/imagecache.h"

namespace {

// Runs the window and print layouts over parsed pages and over element chains built by hand, then
// checks the lines, rectangles, restartLine and extents they leave in the Document. The window
// tests turn on restartLine, the index of the last line that is final: a later call lays out again
// from behind it, and -1 means that no line is final yet. Chains from DocMaker are lent to a
// window through currentDoc and taken back before FreeViewWindow, which frees the documents the
// window holds. The print tests work on a PrintCopy, so the screen document keeps its own layout.
const char kPage[] =
    "<TITLE>t</TITLE><H1>A heading</H1>"
    "<P>A paragraph of text long enough to wrap over several lines of the view, "
    "with <B>bold words</B> and <I>italic ones</I> and <A HREF=x.html>a link</A>."
    "<IMG SRC=incr-left.gif WIDTH=60 HEIGHT=50 ALIGN=left>"
    "Text flows round the picture on the left for a few lines until it has passed "
    "the bottom of the picture and returns to the margin."
    "<UL><LI>first item<LI>second item with more words in it<UL><LI>nested</UL></UL>"
    "<PRE>pre  formatted\n\n  text\tand a tab</PRE>"
    "<TABLE BORDER><TR><TD>cell one<TD>cell two with words<TR><TD COLSPAN=2>wide cell"
    "<TABLE><TR><TD>nested</TABLE></TABLE>after the table "
    "<CENTER>centred text here</CENTER><HR><P ALIGN=right>right aligned"
    "<IMG SRC=incr-right.gif WIDTH=40 HEIGHT=40 ALIGN=right> after the right float, "
    "more words to wrap beside it and below it for a while longer."
    "<BR CLEAR=all>cleared <IMG SRC=incr-inline.gif WIDTH=30 HEIGHT=30> end.";

TEST(WindowLayout, LayingOutAsDataArrivesGivesTheSameAsOnePass)
{
    WindowRecord *once = NewViewWindow(300, 400);
    // The single pass is the yardstick: its dumps are taken first, and once stays open to the end
    // because its extents are compared as well.
    std::string expected = DumpRects(LoadPage(once, kPage));
    std::string expectedLines = DumpLines(once->currentDoc);
    // The page is complete here, so even the last line is final; a document still loading would
    // stop one line earlier.
    EXPECT_EQ(once->currentDoc->lineCount - 1, once->currentDoc->restartLine);
    // Blocks of one byte cut through every tag and word, while 7 and 64 put the cuts in other
    // places. Each size gets a fresh window, so no layout state carries over from the run before.
    for (size_t block : {1, 7, 64}) {
        WindowRecord *w = NewViewWindow(300, 400);
        Document *d = LoadPage(w, kPage, block, true);
        EXPECT_EQ(expected, DumpRects(d)) << "blocks of " << block;
        EXPECT_EQ(expectedLines, DumpLines(d)) << "blocks of " << block;
        // The extent kept from call to call is the one a single pass finds.
        EXPECT_EQ(once->currentDoc->extentWidth, d->extentWidth) << "blocks of " << block;
        EXPECT_EQ(once->currentDoc->extentHeight, d->extentHeight) << "blocks of " << block;
        FreeViewWindow(w);
    }
    FreeViewWindow(once);
}

TEST(WindowLayout, ALoadingDocumentKeepsItsLastLineOpen)
{
    // The chain has no end marker, so the document counts as still loading. Its last element is
    // left out of the layout because more of it may yet arrive.
    WindowRecord *w = NewViewWindow(300, 400);
    DocMaker m;
    m.Text("one");
    m.Add(ELEM_BREAK);
    int two = m.Text("two");
    m.Add(ELEM_BREAK);
    m.Text("still arriving");   // the newest element: never laid out yet
    w->currentDoc = m.doc;
    LAY_ReformatWindow(w);
    // Lines "one" and "two" are laid out; only the first is final.
    EXPECT_EQ(2, m.doc->lineCount);
    EXPECT_EQ(0, m.doc->restartLine);
    EXPECT_EQ(0, m.doc->layoutState->stateRestartLine);
    // Despite its name, this is the rectangle of "two", the open line. That line is laid out anew
    // by the second call and has to land on the same spot.
    RECT first = m.doc->elements[two].rect;
    EXPECT_GT(m.doc->extentHeight, 0);
    // The next call lays the open line out again, from the kept state.
    LAY_ReformatWindow(w);
    EXPECT_EQ(0, m.doc->restartLine);
    EXPECT_TRUE(EqualRect(&first, &m.doc->elements[two].rect));
    // The document belongs to the DocMaker, so the window lets go of it before it is freed.
    w->currentDoc = 0;
    FreeViewWindow(w);

    // With a single line nothing is final: the extent stays empty.
    WindowRecord *w1 = NewViewWindow(300, 400);
    DocMaker one;
    one.Text("only line");
    one.Text("arriving");
    w1->currentDoc = one.doc;
    LAY_ReformatWindow(w1);
    // The extent covers final lines only. The one line laid out here is still open, so both
    // extents stay 0 although "only line" already has a place.
    EXPECT_EQ(-1, one.doc->restartLine);
    EXPECT_EQ(0, one.doc->extentWidth);
    EXPECT_EQ(0, one.doc->extentHeight);
    w1->currentDoc = 0;
    FreeViewWindow(w1);
}

TEST(WindowLayout, AnIncompleteTableHoldsTheLayoutBackWithoutShiftingIt)
{
    // Lines "a" and "b" come before a table whose end element is absent. The layout has to stop at
    // the table and flag it in tablePending instead of placing half of it.
    WindowRecord *w = NewViewWindow(300, 400);
    DocMaker m;
    int a = m.Text("a");
    m.Add(ELEM_BREAK);
    int b = m.Text("b");
    m.Add(ELEM_BREAK);
    m.Add(ELEM_TABLE_BEGIN);   // its end has not arrived
    m.Text("in the table");
    m.Text("arriving");
    w->currentDoc = m.doc;
    LAY_ReformatWindow(w);
    EXPECT_EQ(1, m.doc->tablePending);
    std::string first = DumpLines(m.doc);
    RECT ra = m.doc->elements[a].rect, rb = m.doc->elements[b].rect;
    // Each call meets the same unfinished table again. Repeating it three times shows up a shift
    // that adds up from call to call, such as spacing applied anew every time.
    for (int i = 0; i < 3; i++) {
        LAY_ReformatWindow(w);
        EXPECT_EQ(first, DumpLines(m.doc));
        EXPECT_TRUE(EqualRect(&ra, &m.doc->elements[a].rect));
        EXPECT_TRUE(EqualRect(&rb, &m.doc->elements[b].rect));
    }
    w->currentDoc = 0;
    FreeViewWindow(w);
}

TEST(WindowLayout, ANewWidthLaysEverythingOutAgain)
{
    WindowRecord *w = NewViewWindow(400, 300);
    Document *d = LoadPage(w, kPage);
    int wide = d->lineCount;
    // The window is made 200 wide plus the width of a scroll bar, and layoutRect.right is then
    // expected to be 200: the layout area leaves the bar out.
    SetWindowPos(w->viewWindow, 0, 0, 0, 200 + GetSystemMetrics(SM_CXVSCROLL), 300,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    LAY_ReformatWindow(w);
    EXPECT_GT(d->lineCount, wide);
    EXPECT_EQ(200, d->layoutRect.right);
    // With a margin of 10 on the right, text in a 200 wide area must end by 190.
    EXPECT_EQ(0, LinesBrokenPast(d, 190)) << DumpLines(d);
    FreeViewWindow(w);
}

TEST(WindowLayout, AResizedImageRestartsBeforeItsLine)
{
    WindowRecord *w = NewViewWindow(300, 400);
    std::string html;
    // Seven lines, numbered 0 to 6, precede the image's line, so there are final lines in front of
    // it to restart from.
    for (int i = 0; i < 7; i++)
        html += "line " + std::to_string(i) + "<BR>";
    html += "<IMG SRC=resized.gif WIDTH=10 HEIGHT=10 ALIGN=top> seven<BR>";
    for (int i = 8; i < 20; i++)
        html += "line " + std::to_string(i) + "<BR>";
    html += "<IMG SRC=docked.gif WIDTH=10 HEIGHT=10 DOCK=left>";
    Document *d = LoadPage(w, html);
    // Finds the first image in the chain, resized.gif; the docked one comes at the end of the
    // page.
    int image = FindElement(d, ELEM_IMAGE);
    ImageInfo *info = d->elements[image].kindData2.image;
    int line = -1;
    // A line covers its elements from firstElement to lastElement inclusive, so the image's line
    // is the one whose range contains its index.
    for (int k = 0; k < d->lineCount; k++)
        if (d->lines[k].firstElement <= image && image <= d->lines[k].lastElement)
            line = k;
    // The restart goes to line - 1, so the image must not be on the first line for that to name a
    // real line.
    ASSERT_GT(line, 0);
    // Kept to show that the calls which find nothing to do leave the restart point alone.
    int finalLine = d->restartLine;
    // Still loading, or the same size: nothing to do (docked images have no
    // box and are never counted as resized).
    info->flags = IMG_LOADING;
    EXPECT_EQ(0, LAY_ImageSizeChanged(d, image));
    info->flags = 0;
    EXPECT_EQ(0, LAY_ImageSizeChanged(d, image));
    EXPECT_EQ(0, LAY_FindResizedImage(d));
    EXPECT_EQ(finalLine, d->restartLine);
    // The real size: the layout restarts after the line before the image.
    info->width = 80;
    info->height = 60;
    EXPECT_EQ(1, LAY_ImageSizeChanged(d, image));
    EXPECT_EQ(line - 1, d->restartLine);
    LAY_ReformatWindow(w);
    EXPECT_EQ(80, d->elements[image].rect.right - d->elements[image].rect.left);
    // Once the box has taken the new size, the search must find no difference, or every later
    // check would start another layout.
    EXPECT_EQ(0, LAY_FindResizedImage(d));
    FreeViewWindow(w);
}

TEST(WindowLayout, EmptyDocumentsAreNotLaidOut)
{
    WindowRecord *w = NewViewWindow(300, 400);
    DocMaker m;
    w->currentDoc = m.doc;
    LAY_ReformatWindow(w);
    // Without elements the call returns before it makes a layout state, and restartLine keeps the
    // value for no final line.
    EXPECT_EQ(0, (int)(m.doc->layoutState != 0));
    EXPECT_EQ(-1, m.doc->restartLine);
    w->currentDoc = 0;
    FreeViewWindow(w);
}

TEST(WindowLayout, SelectionPositionsFollowSplitRuns)
{
    DocMaker m;
    int head = m.Text("abcdefghijkl");
    m.Add(ELEM_BREAK);
    int other = m.Text("xyz");
    m.End();
    // Splitting gives a second element for the same text; the test sets the ranges itself. The
    // head keeps the first 6 of the 12 characters, and the tail starts 6 further on in the text
    // pool with the other 6.
    int tail = LAY_SplitElement(m.doc, head);
    m.doc->elements[head].textLength = 6;
    m.doc->elements[tail].textOffset += 6;
    m.doc->elements[tail].textLength = 6;
    // Offsets count from the start of the given element and are carried along the chain. From the
    // head, 8 - 6 = 2 falls in the tail, and 13 - 6 - 6 = 1 falls in "xyz", as the break between
    // them has no characters. 40 leaves 28, more than "xyz" holds, so it is cut to 3.
    struct Case {
        int element, offset, wantElement, wantOffset;
    } cases[] = {
        {head, 8, tail, 2},     // past the head: into the tail
        {head, 6, head, 6},     // the end of the head stays
        {head, 13, other, 1},   // on over non-text elements
        {head, 40, other, 3},   // past the last run: its end
        {-1, 5, -1, 5},         // no position
    };
    for (const Case &c : cases) {
        TextPosition p = {c.element, c.offset};
        LAY_NormalizeTextPos(m.doc, &p);
        EXPECT_EQ(c.wantElement, p.element) << c.offset;
        EXPECT_EQ(c.wantOffset, p.offset) << c.offset;
    }
}

// A print copy of the document: its style sheet scaled to the resolution
// and its fonts made for it.
struct PrintCopy {
    Document *copy;
    PrintCopy(Document *d, int resolution)
    {
        // The clone starts with the screen's style sheet, so it must be given the scaled one
        // before any layout. A fontIndex chosen for the screen sheet would not suit the new one;
        // -1 marks the font of each run as still to be chosen.
        copy = DOC_Clone(d);
        copy->styleSheet = STY_ScaleStyleSheet(resolution);
        copy->pixelsPerInch = resolution;
        for (int i = 0; i < copy->elementCount; i++)
            if (copy->elements[i].kind == ELEM_TEXT)
                copy->elements[i].kindData2.font.fontIndex = -1;
    }
    ~PrintCopy()
    {
        // The scaled sheet was made for this copy alone: STY_FreeStyles releases what it holds,
        // and free releases the structure.
        STY_FreeStyles(copy->styleSheet);
        free(copy->styleSheet);
        DOC_FreeClone(copy);
    }
};

TEST(PrintLayout, SizesScaleExactlyAt300Dpi)
{
    WindowRecord *w = NewViewWindow(300, 400);
    Document *d = LoadPage(w, "<IMG SRC=print-a.gif WIDTH=100 HEIGHT=50 BORDER=3><BR>"
                              "<P><IMG SRC=print-b.gif WIDTH=30 HEIGHT=30>"
                              "<UL><LI><IMG SRC=print-c.gif WIDTH=7 HEIGHT=7></UL><HR SIZE=1>");
    // Gives the expected printer size, v x 300 / 72 rounded down: s(10) is 41 and s(500) is 2083.
    auto s = [](int v) { return STY_ScaleSize(v, 300); };
    PrintCopy print(d, 300);
    RECT page = {0, 0, s(500), s(700)};
    LAY_LayoutForPrint(print.copy, &page);
    Document *p = print.copy;
    int a = FindElement(p, ELEM_IMAGE);
    int b = NextElement(p, a, ELEM_IMAGE);
    int c = NextElement(p, b, ELEM_IMAGE);
    int rule = FindElement(p, ELEM_RULE);
    // Margins, picture sizes, borders, blank lines, indents and rules, each
    // scaled from its 72-dpi size and truncated: 3 x 300 / 72 gives 12.
    const RECT &ra = p->elements[a].rect, &rb = p->elements[b].rect;
    const RECT &rc = p->elements[c].rect, &rr = p->elements[rule].rect;
    EXPECT_EQ(s(10), ra.left);
    EXPECT_EQ(s(20), ra.top);
    // The border stands on both sides of the picture: 416 + 2 x 12 = 440.
    EXPECT_EQ(s(100) + 2 * 12, ra.right - ra.left);
    EXPECT_EQ(s(50) + 2 * 12, ra.bottom - ra.top);
    EXPECT_EQ(ra.bottom + s(12), rb.top);   // one blank line
    EXPECT_EQ(s(30), rb.right - rb.left);
    // Each indent is rounded down before they are added: 41 + 2 x 83 = 207, whereas scaling the
    // sum of 50 at once would give 208.
    EXPECT_EQ(s(10) + 2 * s(20), rc.left);  // the list and item indents
    EXPECT_EQ(s(7), rc.bottom - rc.top);
    EXPECT_EQ(s(10), rr.left);
    EXPECT_EQ(s(500) - s(10) - 1, rr.right);
    EXPECT_EQ(s(12), rr.bottom - rr.top);
    EXPECT_EQ(p->lineCount - 1, p->restartLine);
    EXPECT_EQ(rr.right, p->extentWidth);
    // The screen document itself is untouched.
    EXPECT_EQ(10, d->elements[FindElement(d, ELEM_IMAGE)].rect.left);
    FreeViewWindow(w);
}

TEST(PrintLayout, TextWrapsAtThePageWidthInPrinterPixels)
{
    WindowRecord *w = NewViewWindow(300, 400);
    Document *d = LoadPage(w, kPage);
    PrintCopy print(d, 300);
    // 300 x 300 / 72 makes the page 1250 wide. The margin of 41 then puts the right limit for text
    // at 1209.
    RECT page = {0, 0, STY_ScaleSize(300, 300), 100000};
    LAY_LayoutForPrint(print.copy, &page);
    Document *p = print.copy;
    int right = STY_ScaleSize(300, 300) - STY_ScaleSize(10, 300);
    EXPECT_EQ(0, LinesBrokenPast(p, right)) << DumpLines(p);
    for (int k = 1; k < p->lineCount; k++)
        EXPECT_GE(p->lines[k].top, p->lines[k - 1].bottom);
    // Sizes grow by about 4.17, so a factor of 3 leaves room for lines that wrap differently in
    // the printer's fonts.
    EXPECT_GT(p->extentHeight, d->extentHeight * 3);
    FreeViewWindow(w);
}

TEST(WindowLayout, VisitedLinksAreMarked)
{
    DocMaker m;
    int link = m.Text("here");
    m.doc->elements[link].flags |= EF_LINK;
    // The offset has to be read before the append, which moves text.used past the new characters.
    m.doc->elements[link].hrefOffset = m.doc->text.used;
    m.doc->text.ops->append(&m.doc->text, "#top", 4, 0);   // a link within the page
    m.doc->elements[link].hrefLength = 4;
    int plain = m.Text("plain");
    m.End();
    int horizon = gPrefs.Anchor_Visitation_Horizon;
    gPrefs.Anchor_Visitation_Horizon = 30;
    LAY_MarkVisitedLinks(m.doc);
    // The horizon is a global preference, so it is put back straight after the call, ahead of the
    // checks.
    gPrefs.Anchor_Visitation_Horizon = horizon;
    EXPECT_TRUE(m.doc->elements[link].flags & EF_VISITED);
    EXPECT_FALSE(m.doc->elements[plain].flags & EF_VISITED);
}

}  // namespace
