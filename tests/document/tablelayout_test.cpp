// Table layout: column boundaries from minimum and maximum widths, the
// columns and rows of small tables laid out in a window (pictures of given
// sizes make the content widths exact), spans, empty cells, vertical
// alignment in cells, nested tables, tables wider than the window, and the
// painter's geometry.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "core/window.h"
#include "document/document.h"
#include "document/element.h"
#include "document/layout.h"
#include "document/linelayout.h"
#include "document/stylesheet.h"
#include "document/tablelayout.h"
#include "document/tables.h"
#include "document/winlayout.h"
#include "layout_test.h"
#include "media/imagecache.h"

namespace {

const int kLeft = 10;    // the page margin of the default style sheet
const int kPad = 2;      // cell padding on the screen

std::vector<int> Values(const IntArray &a)
{
    return std::vector<int>(a.values, a.values + a.count);
}

void SetValues(IntArray *a, const std::vector<int> &values)
{
    BLD_IntArrayClear(a);
    for (int v : values)
        BLD_IntArrayPush(a, v);
}

// A picture of the given size, in a cell of its own when td is given.
std::string Pic(int width, int height, const char *td = "<TD>")
{
    static int n = 0;
    char html[160];
    snprintf(html, sizeof html, "%s<IMG SRC=tl%d.gif WIDTH=%d HEIGHT=%d>", td ? td : "", n++,
             width, height);
    return html;
}

// The nth table-begin element and the nth cell-begin element of the chain.
int NthOfKind(Document *d, int kind, int n)
{
    for (int i = 0; i >= 0; i = d->elements[i].next)
        if (d->elements[i].kind == kind && n-- == 0)
            return i;
    return -1;
}

const TableRecord *TableOfBegin(Document *d, int begin)
{
    return &d->tables.records[d->elements[begin].kindData1.index];
}

// Column boundaries relative to the first one.
std::vector<int> Relative(const IntArray &a)
{
    std::vector<int> out;
    for (int i = 0; i < a.count; i++)
        out.push_back(a.values[i] - a.values[0]);
    return out;
}

TEST(TableLayout, ColumnsTakeMinimumMaximumOrAShareOfTheRoom)
{
    TableRecord t = {};
    SetValues(&t.columnX, {0, 0, 0});
    SetValues(&t.minWidth, {50, 100, 0});
    SetValues(&t.maxWidth, {150, 300, 0});
    struct {
        int room;
        std::vector<int> boundaries;
    } cases[] = {
        {400, {0, 134, 400}},     // 50 + ceil(247 * 100 / 300), 100 + ceil(247 * 200 / 300)
        {1000, {0, 151, 452}},    // the maximum widths
        {150, {0, 51, 152}},      // the minimum widths, wider than the room
        {153, {0, 51, 152}},      // exactly the minimum total
        {453, {0, 151, 452}},     // exactly the maximum total
    };
    for (const auto &c : cases) {
        LAY_ComputeColumnX(&t, 20, 20 + c.room);
        EXPECT_EQ(20, t.columnX.values[0]);
        EXPECT_EQ(c.boundaries, Relative(t.columnX)) << "room " << c.room;
    }
    // Widths that overflow 32 bits when multiplied still share correctly.
    SetValues(&t.minWidth, {0, 0, 0});
    SetValues(&t.maxWidth, {200000, 200000, 0});
    LAY_ComputeColumnX(&t, 0, 200003);
    EXPECT_EQ((std::vector<int>{0, 100001, 200002}), Values(t.columnX));
    BLD_IntArrayFree(&t.columnX);
    BLD_IntArrayFree(&t.minWidth);
    BLD_IntArrayFree(&t.maxWidth);
}

TEST(TableLayout, RowsStackTheirHeightsFromTheLineTop)
{
    TableRecord t = {};
    SetValues(&t.rowY, {0, 0, 0, 0});
    SetValues(&t.rowHeight, {10, 0, 25, 0});
    LayoutState s = {};
    s.lineTop = 40;
    LAY_ComputeRowY(&t, &s);
    EXPECT_EQ((std::vector<int>{40, 51, 52, 78}), Values(t.rowY));
    BLD_IntArrayFree(&t.rowY);
    BLD_IntArrayFree(&t.rowHeight);
}

TEST(TableLayout, ASmallTableOfPictures)
{
    WindowRecord *w = NewViewWindow(400, 300);
    Document *d = LoadPage(w, "before<TABLE BORDER><TR>" + Pic(50, 20) + Pic(100, 30) +
                                  "<TR>" + Pic(30, 10) + "<TD></TABLE>after");
    int begin = NthOfKind(d, ELEM_TABLE_BEGIN, 0);
    const TableRecord *t = TableOfBegin(d, begin);
    EXPECT_EQ(TABLE_DONE, t->tablePass);
    // Columns as wide as their widest content with padding on both sides,
    // one pixel per boundary; rows likewise.
    EXPECT_EQ((std::vector<int>{kLeft, kLeft + 55, kLeft + 55 + 105}), Values(t->columnX));
    int top = t->rowY.values[0];
    EXPECT_EQ((std::vector<int>{top, top + 35, top + 35 + 15}), Values(t->rowY));
    EXPECT_EQ((std::vector<int>{54, 104, 0}), Values(t->maxWidth));
    EXPECT_EQ((std::vector<int>{54, 104, 0}), Values(t->minWidth));
    EXPECT_EQ((std::vector<int>{34, 14, 0}), Values(t->rowHeight));
    // The table is one line below "before", and "after" follows below it.
    int before = FindElement(d, ELEM_TEXT, "before");
    int after = FindElement(d, ELEM_TEXT, "after");
    EXPECT_LE(d->elements[before].rect.bottom, top);
    EXPECT_GE(d->elements[after].rect.top, top + 50);
    RECT r = d->elements[begin].rect;
    EXPECT_EQ(kLeft, r.left);
    EXPECT_EQ(kLeft + 160, r.right);
    EXPECT_EQ(top, r.top);
    EXPECT_EQ(top + 50, r.bottom);
    EXPECT_TRUE(EqualRect(&r, &d->elements[d->elements[begin].kindData2.index].rect));
    // Cells get their grid rectangle; content starts inside the padding.
    int cell = NthOfKind(d, ELEM_CELL_BEGIN, 1);
    RECT c = d->elements[cell].rect;
    EXPECT_EQ(kLeft + 55, c.left);
    EXPECT_EQ(kLeft + 160, c.right);
    EXPECT_EQ(top, c.top);
    EXPECT_EQ(top + 35, c.bottom);
    int image = d->elements[cell].next;
    ASSERT_EQ(ELEM_IMAGE, d->elements[image].kind);
    EXPECT_EQ(c.left + kPad, d->elements[image].rect.left);
    EXPECT_EQ(c.top + kPad, d->elements[image].rect.top);
    // The empty cell measured 1 x 1: it widened no column and no row.
    int empty = NthOfKind(d, ELEM_CELL_BEGIN, 3);
    EXPECT_EQ(kLeft + 55, d->elements[empty].rect.left);
    EXPECT_EQ(1, d->elements[empty].kindData3.index);
    EXPECT_EQ(0, d->elements[empty].border);
    RECT cellRect;
    LAY_CellBorders(d, empty, &cellRect);
    EXPECT_TRUE(EqualRect(&cellRect, &d->elements[empty].rect));
    FreeViewWindow(w);
}

TEST(TableLayout, WidthAttributesDoNotEnterLayout)
{
    WindowRecord *w = NewViewWindow(400, 300);
    Document *d = LoadPage(w, "<TABLE WIDTH=100% CELLPADDING=20 CELLSPACING=9><TR>" +
                                  Pic(50, 20, "<TD WIDTH=300>") + Pic(60, 20, "<TD WIDTH=\"80%\">") +
                                  "</TABLE>");
    const TableRecord *t = TableOfBegin(d, NthOfKind(d, ELEM_TABLE_BEGIN, 0));
    EXPECT_EQ((std::vector<int>{kLeft, kLeft + 55, kLeft + 55 + 65}), Values(t->columnX));
    FreeViewWindow(w);
}

TEST(TableLayout, ASpanIsSharedOutOverItsColumnsAndRows)
{
    WindowRecord *w = NewViewWindow(400, 300);
    // 100 + 4 of padding over three columns: at least 35 each.
    Document *d = LoadPage(w, "<TABLE><TR>" + Pic(100, 10, "<TD COLSPAN=3>") +
                                  Pic(10, 41, "<TD ROWSPAN=2>") + "<TR>" + Pic(10, 10) +
                                  Pic(40, 10) + Pic(10, 10) + "</TABLE>");
    const TableRecord *t = TableOfBegin(d, NthOfKind(d, ELEM_TABLE_BEGIN, 0));
    EXPECT_EQ((std::vector<int>{35, 44, 35, 14, 0}), Values(t->maxWidth));
    // The cell two rows tall (41 + 4) raises each of its rows to 23.
    EXPECT_EQ((std::vector<int>{23, 23, 0}), Values(t->rowHeight));
    FreeViewWindow(w);
}

TEST(TableLayout, CellsAreAlignedInTheirRows)
{
    WindowRecord *w = NewViewWindow(400, 300);
    Document *d = LoadPage(w, "<TABLE><TR>" + Pic(10, 45) + Pic(10, 16, "<TD VALIGN=top>") +
                                  Pic(10, 16, "<TD VALIGN=bottom>") + Pic(10, 16) + "</TABLE>");
    // Row boundaries 50 pixels apart: content of 20 starts 30 lower at the
    // bottom, 15 in the middle (the default), none at the top.
    int tops[3];
    for (int k = 0; k < 3; k++) {
        int cell = NthOfKind(d, ELEM_CELL_BEGIN, k + 1);
        EXPECT_EQ(20, d->elements[cell].kindData3.index);
        tops[k] = d->elements[d->elements[cell].next].rect.top - d->elements[cell].rect.top;
    }
    EXPECT_EQ(kPad, tops[0]);
    EXPECT_EQ(kPad + 30, tops[1]);
    EXPECT_EQ(kPad + 15, tops[2]);
    FreeViewWindow(w);
}

TEST(TableLayout, TextWrapsInsideItsColumn)
{
    WindowRecord *w = NewViewWindow(200, 300);
    Document *d = LoadPage(w, "<TABLE><TR><TD>one two three four five six seven eight nine ten"
                              "<TD>eleven twelve thirteen fourteen fifteen</TABLE>");
    int begin = NthOfKind(d, ELEM_TABLE_BEGIN, 0);
    const TableRecord *t = TableOfBegin(d, begin);
    // Room for neither at its widest: both columns get more than their
    // narrowest and the table takes the whole line.
    EXPECT_EQ(kLeft, t->columnX.values[0]);
    EXPECT_EQ(190, t->columnX.values[2]);
    for (int c = 0; c < 2; c++)
        EXPECT_GT(t->columnX.values[c + 1] - t->columnX.values[c] - 1, t->minWidth.values[c]);
    for (int i = begin; i >= 0; i = d->elements[i].next) {
        const DocElement *e = &d->elements[i];
        if (e->kind == ELEM_TEXT) {
            EXPECT_GE(e->rect.left, kLeft + kPad);
            EXPECT_LE(e->rect.right, 190);
        }
    }
    FreeViewWindow(w);
}

TEST(TableLayout, TheNarrowestPassLeavesNoPiecesOfItsRuns)
{
    // The narrowest content puts every word on a line of its own; the runs
    // are whole again afterwards, so a cell that fits on one line stays one
    // run, and a reformat neither adds elements nor moves anything.
    WindowRecord *w = NewViewWindow(600, 300);
    Document *d = LoadPage(w, "<TABLE BORDER><TR><TD>one two three four<TD>five six"
                              "<TR><TD COLSPAN=2><TABLE><TR><TD>seven eight nine</TABLE>"
                              "</TABLE><P>after the table");
    int runs = 0, count = d->elementCount;
    std::vector<RECT> rects;
    for (int i = 0; i >= 0; i = d->elements[i].next) {
        runs += d->elements[i].kind == ELEM_TEXT;
        rects.push_back(d->elements[i].rect);
    }
    EXPECT_EQ(4, runs);
    LAY_ReformatWindow(w);
    EXPECT_EQ(count, d->elementCount);
    size_t k = 0;
    for (int i = 0; i >= 0; i = d->elements[i].next, k++) {
        ASSERT_LT(k, rects.size());
        EXPECT_TRUE(EqualRect(&rects[k], &d->elements[i].rect)) << "element " << i;
    }
    EXPECT_EQ(rects.size(), k);
    FreeViewWindow(w);
}

TEST(TableLayout, ATableWiderThanTheWindowOverflowsIt)
{
    WindowRecord *w = NewViewWindow(300, 300);
    Document *d = LoadPage(w, "<TABLE><TR>" + Pic(200, 10) + Pic(200, 10) + "</TABLE>");
    const TableRecord *t = TableOfBegin(d, NthOfKind(d, ELEM_TABLE_BEGIN, 0));
    EXPECT_EQ((std::vector<int>{kLeft, kLeft + 205, kLeft + 410}), Values(t->columnX));
    EXPECT_GE(d->extentWidth, kLeft + 410);
    FreeViewWindow(w);
}

TEST(TableLayout, ANestedTableIsAsWideAsItsContent)
{
    WindowRecord *w = NewViewWindow(400, 300);
    Document *d = LoadPage(w, "<TABLE><TR><TD><TABLE><TR>" + Pic(40, 10) + Pic(60, 10) +
                                  "</TABLE>" + Pic(20, 10) + "</TABLE>");
    int outer = NthOfKind(d, ELEM_TABLE_BEGIN, 0);
    int inner = NthOfKind(d, ELEM_TABLE_BEGIN, 1);
    const TableRecord *o = TableOfBegin(d, outer);
    const TableRecord *n = TableOfBegin(d, inner);
    EXPECT_EQ(TABLE_DONE, o->tablePass);
    EXPECT_EQ(TABLE_DONE, n->tablePass);
    // The inner table: columns 44 and 64 wide and 110 from its first
    // boundary to its last; the outer cell holds it and its padding.
    EXPECT_EQ((std::vector<int>{0, 45, 110}), Relative(n->columnX));
    EXPECT_EQ((std::vector<int>{114, 24, 0}), Values(o->maxWidth));
    EXPECT_EQ(o->columnX.values[0] + kPad, n->columnX.values[0]);
    EXPECT_EQ(o->rowY.values[0] + kPad, n->rowY.values[0]);
    // Laid out again (a new run), the same.
    std::string first = DumpRects(d);
    LAY_ReformatWindowFromTop(w);
    EXPECT_EQ(first, DumpRects(d));
    FreeViewWindow(w);
}

TEST(TableLayout, EveryRunMeasuresTheTableAfresh)
{
    WindowRecord *w = NewViewWindow(400, 300);
    Document *d = LoadPage(w, "<TABLE><TR>" + Pic(50, 20) + Pic(60, 20) + "</TABLE>");
    const TableRecord *t = TableOfBegin(d, NthOfKind(d, ELEM_TABLE_BEGIN, 0));
    EXPECT_EQ(kLeft + 55, t->columnX.values[1]);
    // The picture's size changes; the next run's stamp happens to be the one
    // the table was last measured with.
    int image = FindElement(d, ELEM_IMAGE);
    d->elements[image].kindData2.image->width = 120;
    gLayoutStamp = t->maxStamp;
    LAY_ReformatWindowFromTop(w);
    EXPECT_EQ(kLeft + 125, t->columnX.values[1]);
    gLayoutStamp = t->minStamp;
    d->elements[image].kindData2.image->width = 80;
    LAY_ReformatWindowFromTop(w);
    EXPECT_EQ(kLeft + 85, t->columnX.values[1]);
    FreeViewWindow(w);
}

TEST(TableLayout, ACaptionIsLeftOutOfTheBody)
{
    WindowRecord *w = NewViewWindow(400, 300);
    Document *d = LoadPage(w, "<TABLE BORDER><CAPTION>" + Pic(30, 10, 0) + "</CAPTION><TR>" +
                                  Pic(50, 20) + "</TABLE><TABLE BORDER><CAPTION ALIGN=bottom>" +
                                  Pic(30, 10, 0) + "</CAPTION><TR>" + Pic(50, 20) + "</TABLE>");
    for (int k = 0; k < 2; k++) {
        int begin = NthOfKind(d, ELEM_TABLE_BEGIN, k);
        const TableRecord *t = TableOfBegin(d, begin);
        ASSERT_EQ(3, t->rowY.count);
        RECT body;
        LAY_TableBodyRect(d, begin, &body);
        EXPECT_EQ(t->columnX.values[0], body.left);
        EXPECT_EQ(t->columnX.values[1], body.right);
        EXPECT_EQ(k == 0 ? t->rowY.values[1] : t->rowY.values[0], body.top);
        EXPECT_EQ(k == 0 ? t->rowY.values[2] : t->rowY.values[1], body.bottom);
    }
    FreeViewWindow(w);
}

TEST(TableLayout, AnIncompleteTableWaitsAndTheTextBeforeItShows)
{
    WindowRecord *w = NewViewWindow(400, 300);
    Document *d = LoadPage(w, "before<TABLE><TR>" + Pic(50, 20), 0, true);
    // The end of the document closes the table: it is laid out then.
    const TableRecord *t = TableOfBegin(d, NthOfKind(d, ELEM_TABLE_BEGIN, 0));
    EXPECT_EQ(TABLE_DONE, t->tablePass);
    EXPECT_EQ(kLeft + 55, t->columnX.values[1]);
    FreeViewWindow(w);

    // While it arrives, layout stops before the table and goes on when the
    // table ends.
    w = NewViewWindow(400, 300);
    std::string page = "before<TABLE><TR>" + Pic(50, 20) + "</TABLE>after<P>more";
    d = LoadPage(w, page, 8, true);
    EXPECT_EQ(TABLE_DONE, TableOfBegin(d, NthOfKind(d, ELEM_TABLE_BEGIN, 0))->tablePass);
    std::string blocks = DumpRects(d);
    FreeViewWindow(w);
    w = NewViewWindow(400, 300);
    d = LoadPage(w, page);
    EXPECT_EQ(blocks, DumpRects(d));    // the same places as in one block
    FreeViewWindow(w);
}

TEST(TableLayout, CellPaddingFollowsTheResolution)
{
    WindowRecord *w = NewViewWindow(400, 300);
    Document *d = LoadPage(w, "<TABLE><TR><TD></TABLE>");
    int cell = NthOfKind(d, ELEM_CELL_BEGIN, 0);
    RECT box = {0, 0, 0, 0};
    int width = 0, height = 0;
    LAY_LayoutCell(d, &box, cell, LAYPASS_MIN, 0, &width, &height);
    EXPECT_EQ(1, width);
    EXPECT_EQ(1, height);
    StyleSheet *screen = d->styleSheet;
    StyleSheet *printer = STY_ScaleStyleSheet(300);
    ASSERT_TRUE(printer != NULL);
    d->styleSheet = printer;
    LAY_LayoutCell(d, &box, cell, LAYPASS_MIN, 0, &width, &height);
    d->styleSheet = screen;
    EXPECT_EQ(7, width);    // 2 x 300 / 72 = 8, less the 1 of no content
    EXPECT_EQ(7, height);
    STY_FreeStyles(printer);
    free(printer);
    FreeViewWindow(w);
}

TEST(TableLayout, DeeplyNestedTablesAreLaidOut)
{
    WindowRecord *w = NewViewWindow(400, 300);
    std::string html;
    for (int i = 0; i < 200; i++)
        html += "<TABLE BORDER><TR><TD>";
    html += Pic(20, 20, 0);
    for (int i = 0; i < 200; i++)
        html += "</TABLE>";
    Document *d = LoadPage(w, html + "after");
    ASSERT_EQ(32, d->tables.count);
    for (int k = 0; k < d->tables.count; k++)
        EXPECT_EQ(TABLE_DONE, d->tables.records[k].tablePass);
    // Each level adds its padding and boundary round the picture.
    const TableRecord *outer = TableOfBegin(d, NthOfKind(d, ELEM_TABLE_BEGIN, 0));
    EXPECT_EQ(20 + 32 * (2 * kPad + 1), outer->columnX.values[1] - outer->columnX.values[0]);
    EXPECT_GE(d->elements[FindElement(d, ELEM_TEXT, "after")].rect.top,
              outer->rowY.values[1]);
    FreeViewWindow(w);
}

TEST(TableLayout, PrintCopiesKeepTheirOwnTables)
{
    WindowRecord *w = NewViewWindow(400, 300);
    Document *d = LoadPage(w, "<TABLE><TR>" + Pic(50, 20) + Pic(60, 20) + "</TABLE>");
    Document *copy = DOC_Clone(d);
    ASSERT_TRUE(copy != NULL);
    ASSERT_EQ(d->tables.count, copy->tables.count);
    RECT page = {0, 0, 1000, 1000};
    LAY_LayoutForPrint(copy, &page);
    const TableRecord *original = &d->tables.records[0];
    const TableRecord *printed = &copy->tables.records[0];
    EXPECT_EQ(kLeft, original->columnX.values[0]);
    EXPECT_EQ(Relative(original->columnX), Relative(printed->columnX));
    EXPECT_NE(original->columnX.values, printed->columnX.values);
    DOC_FreeClone(copy);
    FreeViewWindow(w);
}

}  // namespace
