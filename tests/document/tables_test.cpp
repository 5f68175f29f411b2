// Table building: pages with tables as readable dumps of their tables, rows,
// cells, spans and captions, and table markup that is unclosed, misplaced,
// nested very deep or asks for huge spans.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>

#include <string>

#include "core/window.h"
#include "docdump.h"
#include "document/document.h"
#include "document/element.h"
#include "document/tables.h"

namespace {

// Builds pages from HTML strings and compares their tables with text dumps or with fields of the
// table records. TablesOf does the whole round: it builds a window, has DumpTables turn the
// element chain into text, checks the same chain with ExpectSoundChain and frees the window. A
// dump shows only what the next links reach, so elements that left the chain are absent from it.
// The parameterised cases pair a page with its dump; the later tests cover array sizes, unclosed
// tables, limits on spans, rows and nesting, malformed markup and IntArray itself.
std::string Indent(int depth)
{
    // Two blanks per level. The depth must not be negative, since the cast would turn it into a
    // huge length.
    return std::string((size_t)depth * 2, ' ');
}

// The chain from element 0 with every table element on a line of its own:
//   TABLE 2x2 border=1 style=0
//     CELL 0-1 0-1 border=1 align=4 valign=2 "a"
//   /TABLE
// Text inside cells follows its cell on the same line; other elements of a
// cell are named in brackets, e.g. [CENTER_BEGIN].
std::string DumpTables(Document *doc)
{
    std::string out;
    char line[160];
    // Open tables and open cells both count as a level, so a table nested in a cell is indented by
    // four blanks more than the table round it.
    int depth = 0;
    // True while the last line written is a cell's and still lacks its newline. It is not the same
    // as being inside a cell: after a nested table it is false although the outer cell goes on.
    bool inCell = false;
    // Bounds the walk, so that a chain linked into a circle gives a wrong dump and not an endless
    // loop.
    int guard = doc->elementCount + 1;
    for (int i = 0; i >= 0 && i < doc->elementCount && guard-- > 0; i = doc->elements[i].next) {
        const DocElement *e = &doc->elements[i];
        switch (e->kind) {
        case ELEM_TABLE_BEGIN: {
            // A nested table starts while its cell's line is still open, so that line is ended
            // first.
            if (inCell)
                out += "\n";
            // The element holds an index into the document's table records; the grid size and
            // border style come from the record, the border from the element.
            const TableRecord *t = &doc->tables.records[e->kindData1.index];
            snprintf(line, sizeof(line), "TABLE %dx%d border=%d style=%d\n", t->columns, t->rows,
                     e->border, t->borderStyle);
            // The table's own line uses the depth before the increment, and its cells the depth
            // after it.
            out += Indent(depth++) + line;
            inCell = false;
            break;
        }
        case ELEM_TABLE_END:
            if (inCell)
                out += "\n";
            // Decremented first, so that the closing line is indented like the opening one.
            out += Indent(--depth) + "/TABLE\n";
            inCell = false;
            break;
        case ELEM_CELL_BEGIN: {
            if (inCell)
                out += "\n";
            // A cell refers back to the begin element of its table, and that element holds the
            // index of its caption cell. Comparing it with i tells the caption from ordinary
            // cells.
            const DocElement *table = &doc->elements[e->kindData2.index];
            // Both grid ranges are half open, columns first: "0-2 1-2" covers columns 0 and 1 of
            // row 1.
            snprintf(line, sizeof(line), "CELL %d-%d %d-%d border=%d align=%d valign=%d%s",
                     e->grid[0], e->grid[1], e->grid[2], e->grid[3], e->border, e->cellAlign,
                     e->cellVAlign, table->kindData3.index == i ? " caption" : "");
            out += Indent(depth++) + line;
            inCell = true;
            break;
        }
        case ELEM_CELL_END:
            if (inCell)
                out += "\n";
            // The end of a cell prints nothing but the pending newline. After a nested table that
            // newline is already out, and only the depth changes.
            inCell = false;
            depth--;
            break;
        case ELEM_TEXT: {
            // Text outside tables is left out, which is why the page "</TABLE><TR><TD>x..." is
            // expected to give an empty dump.
            if (depth == 0)
                break;
            std::string text = PoolText(doc, e->textOffset, e->textLength);
            // Asterisks make bold text visible in the dump, as in header cells and captions.
            if (e->kindData2.font.charFlags & CHAR_BOLD)
                text = "*" + text + "*";
            // Text goes on the cell's line while that is open. In NestedTables the "d" after the
            // inner table finds it closed and gets a line of its own, indented by four blanks at
            // depth 2.
            out += (depth > 0 && inCell ? " \"" : Indent(depth) + "\"") + text + "\"";
            if (!inCell)
                out += "\n";
            break;
        }
        case ELEM_END:
            break;
        default:
            if (depth == 0)
                break;    // only the elements inside tables are shown
            out += std::string(inCell ? " [" : Indent(depth) + "[") +
                   KindName(e->kind) + "]";
            if (!inCell)
                out += "\n";
            break;
        }
    }
    // Ends the line of a cell whose end element the walk never reached.
    if (inCell)
        out += "\n";
    return out;
}

// The chain is linked both ways from element 0 to the end marker, the last
// element; elements that left it (blanks next to cell borders) are the only
// ones it misses.
void ExpectSoundChain(Document *doc)
{
    // The first element must have -1 as its prev, the same value that ends the chain when it
    // stands in next.
    int previous = -1, seen = 0;
    for (int i = 0; i >= 0 && i < doc->elementCount; i = doc->elements[i].next) {
        ASSERT_EQ(previous, doc->elements[i].prev);
        // More steps than there are elements mean a circle. The assertion leaves the function at
        // once, so the loop needs no other guard.
        ASSERT_LE(++seen, doc->elementCount);
        previous = i;
    }
    // The walk must stop at the element the document records as its last; a chain cut short would
    // end elsewhere.
    EXPECT_EQ(doc->lastElement, previous);
    EXPECT_EQ(ELEM_END, doc->elements[previous].kind);
    // No table may stay open once the document is complete, even when the page never closed it.
    EXPECT_EQ(0, doc->openTables.count);
}

std::string TablesOf(const std::string &html)
{
    // The check that uses ASSERT is a function of its own because those macros need a void return
    // type, and this function returns a string.
    WindowRecord *window = BuildDocument(html, true);
    // The dump is a string of its own and stays valid after the window is freed.
    std::string dump = DumpTables(window->currentDoc);
    ExpectSoundChain(window->currentDoc);
    TestWindowFree(window);
    return dump;
}

// One page and its expected dump. The name becomes part of the test's name, so it must be unique
// and made of letters, digits and underscores.
struct TableCase {
    const char *name;
    const char *html;
    const char *dump;
};

// In these dumps align is 4 for left or when nothing is given, 5 for right and 11 for centred
// captions; valign is 1 for top, 2 when nothing is given, 3 for bottom and 255 for captions. Style
// is 0 without BORDERSTYLE, 1 for all, 2 for none and 3 for frame. Cells come in chain order, not
// grid order: a caption at the bottom is listed first but has the last row. As an example of a
// span, "a" with ROWSPAN=2 takes column 0 of rows 0 and 1, so "c", the first cell of the next row,
// starts at column 1.
const TableCase kCases[] = {
    {"NoEndTagsButTheTables",
     "<TABLE><TR><TD>a<TD>b<TR><TD>c</TABLE>",
     "TABLE 2x2 border=0 style=0\n"
     "  CELL 0-1 0-1 border=0 align=4 valign=2 \"a\"\n"
     "  CELL 1-2 0-1 border=0 align=4 valign=2 \"b\"\n"
     "  CELL 0-1 1-2 border=0 align=4 valign=2 \"c\"\n"
     "/TABLE\n"},
    {"EndTagsOfRowsAndCells",
     "<TABLE BORDER><TR><TD>a</TD><TD>b</TD></TR><TR><TD>c</TD></TR></TABLE>",
     "TABLE 2x2 border=1 style=0\n"
     "  CELL 0-1 0-1 border=1 align=4 valign=2 \"a\"\n"
     "  CELL 1-2 0-1 border=1 align=4 valign=2 \"b\"\n"
     "  CELL 0-1 1-2 border=1 align=4 valign=2 \"c\"\n"
     "/TABLE\n"},
    {"RowSpanPushesTheNextRowOn",
     "<TABLE><TR><TD ROWSPAN=2>a<TD>b<TR><TD>c<TD>d</TABLE>",
     "TABLE 3x2 border=0 style=0\n"
     "  CELL 0-1 0-2 border=0 align=4 valign=2 \"a\"\n"
     "  CELL 1-2 0-1 border=0 align=4 valign=2 \"b\"\n"
     "  CELL 1-2 1-2 border=0 align=4 valign=2 \"c\"\n"
     "  CELL 2-3 1-2 border=0 align=4 valign=2 \"d\"\n"
     "/TABLE\n"},
    {"ColSpanStopsAtAColumnTakenFromAbove",
     "<TABLE><TR><TD>a<TD>b<TD ROWSPAN=2>c<TR><TD COLSPAN=3>d<TD>e</TABLE>",
     "TABLE 4x2 border=0 style=0\n"
     "  CELL 0-1 0-1 border=0 align=4 valign=2 \"a\"\n"
     "  CELL 1-2 0-1 border=0 align=4 valign=2 \"b\"\n"
     "  CELL 2-3 0-2 border=0 align=4 valign=2 \"c\"\n"
     "  CELL 0-2 1-2 border=0 align=4 valign=2 \"d\"\n"
     "  CELL 3-4 1-2 border=0 align=4 valign=2 \"e\"\n"
     "/TABLE\n"},
    {"SpansBelowOneAndPastTheLastRowCountAsFarAsTheyCan",
     "<TABLE><TR><TD COLSPAN=0 ROWSPAN=-3>a<TD ROWSPAN=9>b<TD COLSPAN=\"\">c</TABLE>",
     "TABLE 3x1 border=0 style=0\n"
     "  CELL 0-1 0-1 border=0 align=4 valign=2 \"a\"\n"
     "  CELL 1-2 0-1 border=0 align=4 valign=2 \"b\"\n"
     "  CELL 2-3 0-1 border=0 align=4 valign=2 \"c\"\n"
     "/TABLE\n"},
    {"CaptionAboveIsRowZero",
     "<TABLE><CAPTION>cap</CAPTION><TR><TD>a<TD>b</TABLE>",
     "TABLE 2x2 border=0 style=0\n"
     "  CELL 0-2 0-1 border=0 align=11 valign=255 caption [CENTER_BEGIN] \"*cap*\" "
     "[CENTER_END]\n"
     "  CELL 0-1 1-2 border=0 align=4 valign=2 \"a\"\n"
     "  CELL 1-2 1-2 border=0 align=4 valign=2 \"b\"\n"
     "/TABLE\n"},
    {"CaptionAtTheBottomTakesTheRowAfterTheLast",
     "<TABLE><CAPTION ALIGN=bottom>cap</CAPTION><TR><TD>a<TR><TD>b</TABLE>",
     "TABLE 1x3 border=0 style=0\n"
     "  CELL 0-1 2-3 border=0 align=11 valign=255 caption [CENTER_BEGIN] \"*cap*\" "
     "[CENTER_END]\n"
     "  CELL 0-1 0-1 border=0 align=4 valign=2 \"a\"\n"
     "  CELL 0-1 1-2 border=0 align=4 valign=2 \"b\"\n"
     "/TABLE\n"},
    {"CaptionAfterTheFirstRowGoesBelow",
     "<TABLE><TR><TD>a<TD>b<CAPTION ALIGN=left>cap</TABLE>",
     "TABLE 2x2 border=0 style=0\n"
     "  CELL 0-1 0-1 border=0 align=4 valign=2 \"a\"\n"
     "  CELL 1-2 0-1 border=0 align=4 valign=2 \"b\"\n"
     "  CELL 0-2 1-2 border=0 align=4 valign=255 caption \"*cap*\"\n"
     "/TABLE\n"},
    {"HeaderCellsAreBoldAndCentred",
     "<TABLE><TR ALIGN=right VALIGN=top><TH>h<TD>d<TH ALIGN=left VALIGN=bottom>l</TABLE>",
     "TABLE 3x1 border=0 style=0\n"
     "  CELL 0-1 0-1 border=0 align=5 valign=1 [RIGHT_BEGIN] \"*h*\" [RIGHT_END]\n"
     "  CELL 1-2 0-1 border=0 align=5 valign=1 [RIGHT_BEGIN] \"d\" [RIGHT_END]\n"
     "  CELL 2-3 0-1 border=0 align=4 valign=3 \"*l*\"\n"
     "/TABLE\n"},
    {"BordersOfEmptyCells",
     "<TABLE BORDER=2><TR><TD>a<TD> <TD></TABLE>"
     "<TABLE BORDER=0><TR><TD>a</TABLE>"
     "<TABLE BORDER=00 BORDERSTYLE=all><TR><TD>a</TABLE>"
     "<TABLE BORDER=\" 0\" BORDERSTYLE=ALL><TR><TD></TABLE>",
     "TABLE 3x1 border=1 style=0\n"
     "  CELL 0-1 0-1 border=1 align=4 valign=2 \"a\"\n"
     "  CELL 1-2 0-1 border=0 align=4 valign=2\n"
     "  CELL 2-3 0-1 border=0 align=4 valign=2\n"
     "/TABLE\n"
     "TABLE 1x1 border=0 style=0\n"
     "  CELL 0-1 0-1 border=0 align=4 valign=2 \"a\"\n"
     "/TABLE\n"
     "TABLE 1x1 border=0 style=1\n"
     "  CELL 0-1 0-1 border=0 align=4 valign=2 \"a\"\n"
     "/TABLE\n"
     "TABLE 1x1 border=1 style=1\n"
     "  CELL 0-1 0-1 border=1 align=4 valign=2\n"
     "/TABLE\n"},
    {"BorderStylesNoneAndFrame",
     "<TABLE BORDER BORDERSTYLE=none><TR><TD>a</TABLE>"
     "<TABLE BORDER BORDERSTYLE=frame><TR><TD>a</TABLE>",
     "TABLE 1x1 border=0 style=2\n"
     "  CELL 0-1 0-1 border=0 align=4 valign=2 \"a\"\n"
     "/TABLE\n"
     "TABLE 1x1 border=1 style=3\n"
     "  CELL 0-1 0-1 border=0 align=4 valign=2 \"a\"\n"
     "/TABLE\n"},
    {"TextBeforeTheFirstCellOpensOne",
     "<TABLE>text<TR><TD>x</TABLE><TABLE> \n <TR><TD>y</TABLE>",
     "TABLE 1x2 border=0 style=0\n"
     "  CELL 0-1 0-1 border=0 align=4 valign=2 \"text\"\n"
     "  CELL 0-1 1-2 border=0 align=4 valign=2 \"x\"\n"
     "/TABLE\n"
     "TABLE 1x1 border=0 style=0\n"
     "  CELL 0-1 0-1 border=0 align=4 valign=2 \"y\"\n"
     "/TABLE\n"},
    {"BlanksAtTheBordersOfCellsLeaveTheChain",
     "<TABLE><TR><TD> <BR> a b <BR><P> </TD> <TD><P>c<BR></TABLE>",
     "TABLE 2x1 border=0 style=0\n"
     "  CELL 0-1 0-1 border=0 align=4 valign=2 \"a b \"\n"
     "  CELL 1-2 0-1 border=0 align=4 valign=2 \"c\"\n"
     "/TABLE\n"},
    {"NestedTables",
     "<TABLE><TR><TD>a<TABLE><TR><TD>b<TD>c</TABLE>d<TD>e</TABLE>",
     "TABLE 2x1 border=0 style=0\n"
     "  CELL 0-1 0-1 border=0 align=4 valign=2 \"a\"\n"
     "    TABLE 2x1 border=0 style=0\n"
     "      CELL 0-1 0-1 border=0 align=4 valign=2 \"b\"\n"
     "      CELL 1-2 0-1 border=0 align=4 valign=2 \"c\"\n"
     "    /TABLE\n"
     "    \"d\"\n"
     "  CELL 1-2 0-1 border=0 align=4 valign=2 \"e\"\n"
     "/TABLE\n"},
    {"ATableStraightInATableGetsACell",
     "<TABLE><TABLE><TR><TD>in</TABLE></TABLE>",
     "TABLE 1x1 border=0 style=0\n"
     "  CELL 0-1 0-1 border=0 align=4 valign=2\n"
     "    TABLE 1x1 border=0 style=0\n"
     "      CELL 0-1 0-1 border=0 align=4 valign=2 \"in\"\n"
     "    /TABLE\n"
     "/TABLE\n"},
    {"UnclosedTablesAreClosedAtTheEnd",
     "<TABLE><TR><TD>a<TABLE><TR><TD>b",
     "TABLE 1x1 border=0 style=0\n"
     "  CELL 0-1 0-1 border=0 align=4 valign=2 \"a\"\n"
     "    TABLE 1x1 border=0 style=0\n"
     "      CELL 0-1 0-1 border=0 align=4 valign=2 \"b\"\n"
     "    /TABLE\n"
     "/TABLE\n"},
    {"PreformattedTextGetsACellToo",
     "<PRE><TABLE>x<TR><TD>y</TABLE></PRE>",
     "TABLE 1x2 border=0 style=0\n"
     "  CELL 0-1 0-1 border=0 align=4 valign=2 \"x\"\n"
     "  CELL 0-1 1-2 border=0 align=4 valign=2 \"y\"\n"
     "/TABLE\n"},
    {"TableMarkupOutsideATableIsIgnored",
     "</TABLE><TR><TD>x</TR></TD><CAPTION>y</CAPTION><TH>z",
     ""},
    {"AnEndedRowIsReusedByTheNext",
     "<TABLE><TR><TD>a</TR></TR><TR><TD>b</TR></TABLE>",
     "TABLE 1x2 border=0 style=0\n"
     "  CELL 0-1 0-1 border=0 align=4 valign=2 \"a\"\n"
     "  CELL 0-1 1-2 border=0 align=4 valign=2 \"b\"\n"
     "/TABLE\n"},
    {"ASecondCaptionIsAnOrdinaryCell",
     "<TABLE><CAPTION>one<CAPTION>two<TR><TD>a</TABLE>",
     "TABLE 1x3 border=0 style=0\n"
     "  CELL 0-1 0-1 border=0 align=11 valign=255 caption [CENTER_BEGIN] \"*one*\" "
     "[CENTER_END]\n"
     "  CELL 0-1 1-2 border=0 align=11 valign=255 [CENTER_BEGIN] \"*two*\" [CENTER_END]\n"
     "  CELL 0-1 2-3 border=0 align=4 valign=2 \"a\"\n"
     "/TABLE\n"},
    {"ACaptionOnlyTable",
     "<TABLE BORDER><CAPTION>only</CAPTION></TABLE>",
     "TABLE 1x1 border=1 style=0\n"
     "  CELL 0-1 0-1 border=0 align=11 valign=255 caption [CENTER_BEGIN] \"*only*\" "
     "[CENTER_END]\n"
     "/TABLE\n"},
    {"AnEmptyTable",
     "<TABLE BORDER></TABLE>after",
     "TABLE 0x0 border=1 style=0\n"
     "/TABLE\n"},
};

// An empty fixture that only carries the parameter type. Its tests run under Pages/TableBuilding,
// apart from the plain tests below that use the same name.
class TableBuilding : public ::testing::TestWithParam<TableCase> {};

TEST_P(TableBuilding, Dump)
{
    // The page is added to the message, so a failure shows the markup next to the two dumps.
    EXPECT_EQ(GetParam().dump, TablesOf(GetParam().html)) << GetParam().html;
}

INSTANTIATE_TEST_SUITE_P(Pages, TableBuilding, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TableCase> &info) {
                             // Without this function the cases would be named by their position,
                             // and a new case in the middle would rename those after it.
                             return std::string(info.param.name);
                         });

TEST(TableBuilding, TheLayoutArraysAreSizedWhenTheTableEnds)
{
    // The single COLSPAN=3 cell makes three columns, though no row has more than one cell.
    WindowRecord *window =
        BuildDocument("<TABLE><CAPTION ALIGN=bottom>c<TR><TD COLSPAN=3>a<TR><TD>b</TABLE>", true);
    Document *doc = window->currentDoc;
    ASSERT_EQ(1, doc->tables.count);
    const TableRecord *t = &doc->tables.records[0];
    EXPECT_EQ(3, t->columns);
    EXPECT_EQ(3, t->rows);    // two rows and the caption's
    // Each array has one entry more than its columns or rows: three columns and three rows both
    // give 4. The extra entry of columnX and rowY is the closing boundary.
    EXPECT_EQ(4, t->columnX.count);
    EXPECT_EQ(4, t->minWidth.count);
    EXPECT_EQ(4, t->maxWidth.count);
    EXPECT_EQ(4, t->rowY.count);
    EXPECT_EQ(4, t->rowHeight.count);
    TestWindowFree(window);
}

TEST(TableBuilding, TextAfterAnUnclosedTableStaysInIt)
{
    // After the end of its row the text gets a cell of its own.
    EXPECT_EQ("TABLE 1x2 border=0 style=0\n"
              "  CELL 0-1 0-1 border=0 align=4 valign=2 \"a\"\n"
              "  CELL 0-1 1-2 border=0 align=4 valign=2 \"after the table\"\n"
              "/TABLE\n",
              TablesOf("<TABLE><TR><TD>a</TD></TR><P>after the table"));
    // Here only the cell was ended, not the row, and the text goes on in the same cell. The blank
    // from the paragraph now stands between two texts and stays in the chain, unlike one next to a
    // cell border.
    EXPECT_EQ("TABLE 1x1 border=0 style=0\n"
              "  CELL 0-1 0-1 border=0 align=4 valign=2 \"a\" [BLANK] \"after\"\n"
              "/TABLE\n",
              TablesOf("<TABLE><TR><TD>a</TD><P>after"));
}

TEST(TableBuilding, HugeSpansAreBounded)
{
    // The first span is the largest 32-bit int, so adding it to a start column past 0 would
    // overflow. It is cut to 1000 columns; the next cell finds none free and gets the last one,
    // 999-1000, which it shares with the first. The row span shrinks to the one row there is.
    std::string dump = TablesOf("<TABLE><TR><TD COLSPAN=2147483647 ROWSPAN=99999999>a"
                                "<TD COLSPAN=100000000>b</TABLE>");
    EXPECT_EQ("TABLE 1000x1 border=0 style=0\n"
              "  CELL 0-1000 0-1 border=0 align=4 valign=2 \"a\"\n"
              "  CELL 999-1000 0-1 border=0 align=4 valign=2 \"b\"\n"
              "/TABLE\n",
              dump);
}

TEST(TableBuilding, ManyRowsShareTheLastGridRow)
{
    std::string html = "<TABLE>";
    // A thousand rows more than the grid holds.
    for (int i = 0; i < 33000; i++)
        html += "<TR><TD>x";
    html += "</TABLE>";
    WindowRecord *window = BuildDocument(html, true);
    Document *doc = window->currentDoc;
    ASSERT_EQ(1, doc->tables.count);
    EXPECT_EQ(32000, doc->tables.records[0].rows);
    for (int i = 0; i >= 0; i = doc->elements[i].next) {
        const DocElement *e = &doc->elements[i];
        if (e->kind == ELEM_CELL_BEGIN) {
            // Rows past the limit must still get a valid range: not negative, at least one row
            // high and ending no later than 32000.
            ASSERT_GE(e->grid[2], 0);
            ASSERT_LT(e->grid[2], e->grid[3]);
            ASSERT_LE(e->grid[3], 32000);
        }
    }
    ExpectSoundChain(doc);
    TestWindowFree(window);
}

TEST(TableBuilding, DeepNestingIsBounded)
{
    std::string html;
    // Far more levels than the 32 that become tables; the other 268 begin tags and as many end
    // tags must leave no trace in the chain.
    for (int i = 0; i < 300; i++)
        html += "<TABLE><TR><TD>x";
    html += "deep";
    for (int i = 0; i < 300; i++)
        html += "</TABLE>";
    html += "after";
    WindowRecord *window = BuildDocument(html, true);
    Document *doc = window->currentDoc;
    EXPECT_EQ(32, doc->tables.count);
    int depth = 0, deepest = 0;
    std::string text;
    for (int i = 0; i >= 0; i = doc->elements[i].next) {
        const DocElement *e = &doc->elements[i];
        // The depth rises only for table begins, because the second operand is evaluated only when
        // the first holds.
        if (e->kind == ELEM_TABLE_BEGIN && ++depth > deepest)
            deepest = depth;
        if (e->kind == ELEM_TABLE_END)
            depth--;
        if (e->kind == ELEM_TEXT)
            text += PoolText(doc, e->textOffset, e->textLength);
    }
    EXPECT_EQ(32, deepest);
    EXPECT_EQ(0, depth);
    // The content of the tables past the limit flows in the innermost cell;
    // their ends close no table of their own level, so "after" follows the
    // outermost table.
    EXPECT_EQ(std::string(300, 'x') + "deepafter", text);
    // The element before the end marker must be the text "after", and the one before that a table
    // end. Were the text still inside a cell, a cell end and a table end would follow it.
    int last = doc->elements[doc->lastElement].prev;
    EXPECT_EQ(ELEM_TEXT, doc->elements[last].kind);
    EXPECT_EQ(ELEM_TABLE_END, doc->elements[doc->elements[last].prev].kind);
    ExpectSoundChain(doc);
    TestWindowFree(window);
}

// These pages mix misplaced captions, stray end tags, overlapping spans, lists, forms and image
// maps with tables. No dump is compared: each page must only build, leave a sound chain with no
// open table, and be freed.
TEST(TableBuilding, MalformedTableMarkupBuilds)
{
    const char *pages[] = {
        "<TD>a<TABLE><CAPTION><CAPTION ALIGN=bottom><TH ROWSPAN=3 COLSPAN=3></CAPTION></TD>",
        "<TABLE><TR><TD><TABLE></TD></TR></TABLE></TABLE></TABLE>x",
        "<TABLE><CAPTION><TABLE><CAPTION>c</TABLE>",
        "<TABLE><TR><TD ROWSPAN=2 COLSPAN=2><TR><TD><TD><TD ROWSPAN=2><TR><TD COLSPAN=9></TABLE>",
        "<TABLE><TR><TD><UL><LI>a<TABLE><TR><LI>b</UL></TABLE><P>c",
        "<TABLE><TR><TD><FORM><SELECT><OPTION>x<TD>y</SELECT></FORM></TABLE>",
        "<PRE><TABLE>\n <TR>\n  <TD> a\n</TABLE></PRE>",
        "<TABLE><TR><TD><TEXTAREA>t<TD>u</TABLE>",
        "<TABLE><MAP NAME=m><AREA COORDS=1,2,3,4></MAP><TR><TD><IMG SRC=x.gif></TABLE>",
    };
    for (const char *page : pages) {
        WindowRecord *window = BuildDocument(page, true);
        ExpectSoundChain(window->currentDoc);
        TestWindowFree(window);
    }
}

TEST(TableBuilding, IntArraysGrowAndSetWithZeros)
{
    // All zeros is a valid empty array; the first push allocates room for ten values.
    IntArray a = {0, 0, 0};
    EXPECT_EQ(0, BLD_IntArrayPush(&a, 7));
    EXPECT_EQ(10, a.capacity);
    // Setting index 24 extends the array to 25 values and fills the gap, indices 1 to 23, with
    // zeros. The capacity goes to 40, as ten doubled once would not hold 25.
    BLD_IntArraySet(&a, 24, 3);
    EXPECT_EQ(25, a.count);
    EXPECT_EQ(40, a.capacity);
    // Starts at -1 so that the zero read from the gap must have been written by the call.
    int v = -1;
    EXPECT_EQ(1, BLD_IntArrayGet(&a, 23, &v));
    EXPECT_EQ(0, v);
    EXPECT_EQ(3, BLD_IntArrayTop(&a));
    // Index 25 equals the count and is the first one out of range, so the call reports 0.
    EXPECT_EQ(0, BLD_IntArrayGet(&a, 25, &v));
    // A negative index is ignored and leaves the count as it was.
    BLD_IntArraySet(&a, -1, 5);
    EXPECT_EQ(25, a.count);
    BLD_IntArrayPop(&a);
    EXPECT_EQ(24, a.count);
    BLD_IntArrayClear(&a);
    EXPECT_TRUE(BLD_IntArrayIsEmpty(&a));
    BLD_IntArrayFree(&a);
}

}  // namespace
