// The document builder on malformed, deeply nested and very large pages, and
// when the element array cannot grow.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "core/window.h"
#include "docdump.h"
#include "document/builder.h"
#include "document/document.h"
#include "document/element.h"
#include "document/htmlstream.h"
#include "document/stylesheet.h"
#include "net/request.h"

namespace {

// Follows the next links from element 0 instead of scanning the array, so an element that is
// stored but not linked is not counted.
int Count(Document *doc, int kind)
{
    int n = 0;
    // A negative next ends the walk, and the upper bound keeps a bad link from reading past the
    // elements in use.
    for (int i = 0; i >= 0 && i < doc->elementCount; i = doc->elements[i].next)
        n += doc->elements[i].kind == kind;
    return n;
}

std::string Repeat(const std::string &text, int n)
{
    std::string out;
    for (int i = 0; i < n; i++)
        out += text;
    return out;
}

// The chain from element 0 reaches every element once, in order, and ends
// at the document's last element, which is the end marker.
void ExpectSoundChain(Document *doc)
{
    int seen = 0, previous = -1;
    for (int i = 0; i >= 0 && i < doc->elementCount; i = doc->elements[i].next) {
        // This also makes the loop end on a circular chain: an element reached a second time has a
        // prev that names its first predecessor, not the one just left. ASSERT returns from this
        // helper only, so the caller still goes on to free its window.
        ASSERT_EQ(previous, doc->elements[i].prev);
        ASSERT_LE(doc->elements[i].textOffset + doc->elements[i].textLength, doc->text.used);
        previous = i;
        seen++;
    }
    EXPECT_EQ(doc->elementCount, seen);
    EXPECT_EQ(doc->lastElement, previous);
    EXPECT_EQ(ELEM_END, doc->elements[previous].kind);
}

TEST(Builder, NestingPastTheStacksKeepsBeginsAndEndsBalanced)
{
    // 40 lists, 40 FONTs and 70 block elements deep.
    std::string html = Repeat("<UL><LI>i", 40) + Repeat("<FONT SIZE=7>", 40) +
                       "<PRE>" + Repeat("<CODE>", 70) + "a" + Repeat("</CODE>", 70) +
                       "b\rc</PRE>" + Repeat("</FONT>", 40) + "d" + Repeat("</UL>", 40) + "e";
    // The whole page is built before the checks start, so they see the finished chain with its end
    // marker.
    WindowRecord *window = BuildDocument(html, true);
    Document *doc = window->currentDoc;
    EXPECT_EQ(40, Count(doc, ELEM_LIST_BEGIN));
    EXPECT_EQ(40, Count(doc, ELEM_LIST_END));
    EXPECT_EQ(Count(doc, ELEM_ITEM_BEGIN), Count(doc, ELEM_ITEM_END));
    // Back inside PRE after the 70 ends (CODE's end cleared fixed pitch): the
    // CR still breaks the line.
    int last = doc->lastElement;
    // The last element is the end marker, so the one before it holds the final text.
    const DocElement *e = &doc->elements[doc->elements[last].prev];
    EXPECT_EQ("e", PoolText(doc, e->textOffset, e->textLength));
    EXPECT_EQ(3, e->kindData2.font.fontKey);   // every FONT ended
    // The F is on "a" alone, inside CODE. "b\rc" has to come out as two runs with a break between
    // them.
    EXPECT_NE(std::string::npos, DumpDocument(doc).find("TEXT s11 k7 F \"a\"\nTEXT s11 k7 \"b\"\n"
                                                        "BREAK\nTEXT s11 k7 \"c\"\n"));
    ExpectSoundChain(doc);
    TestWindowFree(window);
}

TEST(Builder, MalformedPagesBuild)
{
    const char *pages[] = {
        "<B><I><UL><LI>x</OL></TABLE></P></B></I></UL></UL></DL></FORM></SELECT>",
        "<TABLE><TR><TD>a<TD>b<TR><TD>c</TABLE>",
        "<SELECT><OPTION>a<FORM>b</SELECT>c",
        "<TEXTAREA>never closed <B>x</B>",
        "<A HREF=x><A HREF=y>z</A></A></A><A NAME=n>",
        "<DL><DD><DD><UL><DD></DL></DL>",
        "<TITLE>" "<TITLE>x</TITLE></TITLE>",
        "<MAP NAME=a><MAP NAME=a><AREA></MAP></MAP>",
        "<P ALIGN=right><P ALIGN=center><CENTER></CENTER></CENTER>",
        "<H1><H2><H3>x</H1></H2>",
        "\x01\x7f\xff\x80 <\xe9> &\xe9; &#;",
    };
    for (const char *page : pages) {
        WindowRecord *window = BuildDocument(page, true);
        // Only the links and text ranges are checked here, not which elements each page yields.
        ExpectSoundChain(window->currentDoc);
        TestWindowFree(window);
    }
}

TEST(Builder, AMegabyteWithoutABlankIsSplitIntoRuns)
{
    std::string text(1 << 20, 'x');
    DWORD start = GetTickCount();
    WindowRecord *window = BuildDocument("<P>" + text + "<PRE>" + text + "</PRE>", true,
                                         "http://h/big.html", 4096);
    // Unsigned subtraction gives the right span even if the tick counter wraps between the two
    // readings.
    EXPECT_LT(GetTickCount() - start, 20000u);
    Document *doc = window->currentDoc;
    std::string rebuilt;
    int runs = 0;
    for (int i = 0; i >= 0; i = doc->elements[i].next) {
        const DocElement *e = &doc->elements[i];
        if (e->kind != ELEM_TEXT)
            continue;
        EXPECT_LE(e->textLength, ELEM_MAX_TEXT);
        // Joining the runs in chain order shows whether a split lost, repeated or moved a
        // character.
        rebuilt += PoolText(doc, e->textOffset, e->textLength);
        runs++;
    }
    EXPECT_EQ(text + text, rebuilt);
    // Sixteen runs would have to hold 65536 characters each, so a seventeenth means that a run
    // holds fewer.
    EXPECT_EQ(2 * 17, runs);    // 1048576 characters make 17 runs each
    ExpectSoundChain(doc);
    TestWindowFree(window);
}

TEST(Builder, AFullElementArrayWritesIntoNoOtherElement)
{
    // The stream stays open here, so the test can change the document between writes and call the
    // builder directly.
    HtmlLoad load = OpenHtmlLoad("http://h/full.html");
    HtmlStream *h = load.html;
    ASSERT_TRUE(h != NULL);
    Document *doc = load.window->currentDoc;
    BLD_AddImage(h->builder, "http://h/i.gif", NULL, NULL, NULL, 0, NULL, "alt", NULL, NULL,
                 NULL, NULL);
    // A copy by value, taken while the counts are still true.
    DocElement before = doc->elements[doc->lastElement];
    int count = doc->elementCount;
    int capacity = doc->elementCapacity;
    // An array so large that it cannot grow any more on this machine.
    doc->elementCapacity = doc->elementCount = 0x7FFFFFFF / (int)sizeof(DocElement) - 50;
    HTML_PutString(h, "text after the image");
    BLD_AddRule(h->builder, NULL, NULL, NULL, 0);
    EXPECT_EQ(0x7FFFFFFF / (int)sizeof(DocElement) - 50, doc->elementCount);
    // Both true values must be back before the next write, which would otherwise place its element
    // by the false count.
    doc->elementCount = count;
    doc->elementCapacity = capacity;
    EXPECT_EQ(0, memcmp(&before, &doc->elements[doc->lastElement], sizeof(before)));
    // Building goes on once there is room again.
    HTML_PutString(h, "more");
    // Freeing the stream ends the document and appends the end marker that ExpectSoundChain
    // requires, so it comes first.
    gHtmlClass.free(h);
    ExpectSoundChain(doc);
    // The match needs a run of "more" alone, so the refused text may not be joined to it.
    EXPECT_NE(std::string::npos, DumpDocument(doc).find("TEXT s0 k3 \"more\"\nEND\n"));
    CloseHtmlLoad(&load);
}

TEST(Builder, StyleOutsideTheTableIsNormal)
{
    HtmlLoad load = OpenHtmlLoad("http://h/style.html");
    HtmlStream *h = load.html;
    ASSERT_TRUE(h != NULL);
    Document *doc = load.window->currentDoc;
    // Starting from another style proves that 99 resets it, rather than leaving an initial value
    // in place.
    BLD_SetParagraphStyle(h->builder, STYLE_PRE);
    BLD_SetParagraphStyle(h->builder, 99);
    EXPECT_EQ(STYLE_NORMAL, h->builder->style);
    BLD_SetParagraphStyle(h->builder, -1);
    EXPECT_EQ(STYLE_NORMAL, h->builder->style);
    // An aborted document still gets its end marker but is not marked complete.
    gHtmlClass.abort(h, -10000);
    EXPECT_FALSE(doc->complete);
    EXPECT_EQ(ELEM_END, doc->elements[doc->lastElement].kind);
    CloseHtmlLoad(&load);
}

TEST(Builder, ColoursAreHexadecimalOnly)
{
    EXPECT_EQ(0x02FFFFFFu, BLD_ParseColor("#FFFFFF"));
    EXPECT_EQ(0x02FFFFFFu, BLD_ParseColor("FFFFFF"));
    // The result holds blue, green and red from high to low byte. Here "ed" fills the lowest two
    // digits, which are blue, and "r" adds nothing.
    EXPECT_EQ(0x02ED0000u, BLD_ParseColor("red"));
    EXPECT_EQ(0x02000000u, BLD_ParseColor("zzz"));
    EXPECT_EQ(0x02563412u, BLD_ParseColor("#123456"));
    // With eight digits the last six count: 34, 56 and 78 remain and the leading 12 is dropped.
    EXPECT_EQ(0x02785634u, BLD_ParseColor("#12345678"));
}

TEST(Builder, NumbersSaturate)
{
    EXPECT_EQ(12, BLD_ReadNumber(" 12px"));
    EXPECT_EQ(-9, BLD_ReadNumber("-9"));
    EXPECT_EQ(1, BLD_ReadNumber("+1"));
    EXPECT_EQ(0, BLD_ReadNumber("x"));
    // Only the sign is checked, which would catch a sum that wrapped to a negative number.
    EXPECT_GT(BLD_ReadNumber("99999999999999999999"), 0);
}

}  // namespace
