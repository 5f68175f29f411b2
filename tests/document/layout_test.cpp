// The line layout: line breaks at the width, baselines of mixed fonts,
// vertical spacing, preformatted text, lists and tab stops, rules, and the
// measuring and splitting it relies on.  Also the shared support of the
// layout and painter tests (layout_test.h).
#include "layout_test.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/window.h"
#include "docdump.h"
#include "document/document.h"
#include "document/element.h"
#include "document/font.h"
#include "document/htmlstream.h"
#include "document/layout.h"
#include "document/linelayout.h"
#include "document/measure.h"
#include "document/stylesheet.h"
#include "document/textpool.h"
#include "document/winlayout.h"
#include "media/imagecache.h"
#include "net/request.h"
#include "net/stream.h"
#include "net/winrecord.h"

// ---- support ----

void EnsureLayoutGlobals()
{
    if (!STY_GetDefault())
        STY_Init();
}

WindowRecord *NewViewWindow(int width, int height)
{
    EnsureLayoutGlobals();
    WindowRecord *window = WIN_New(WINDOW_BROWSER);
    window->viewWindow = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0,
                                         width + GetSystemMetrics(SM_CXVSCROLL), height, 0, 0,
                                         GetModuleHandleA(0), 0);
    return window;
}

void FreeViewWindow(WindowRecord *window)
{
    HWND view = window->viewWindow;
    TestWindowFree(window);
    if (view)
        DestroyWindow(view);
}

Document *LoadPage(WindowRecord *window, const std::string &html, size_t block,
                   bool layoutEachBlock)
{
    Request *request = REQ_New();
    request->address = URLREC_New("http://layout.test/page.html");
    Stream *stream = HTML_ToPresent(window, request, NULL, 0, 0, NULL);
    std::string copy = html;
    if (block == 0)
        block = copy.size() ? copy.size() : 1;
    for (size_t at = 0; at < copy.size(); at += block) {
        size_t n = copy.size() - at < block ? copy.size() - at : block;
        stream->cls->write(stream, &copy[at], (int)n);
        if (layoutEachBlock)
            LAY_ReformatWindow(window);
    }
    stream->cls->free(stream);
    URLREC_Free(request->address);
    REQ_Free(request);
    LAY_ReformatWindow(window);
    return window->currentDoc;
}

DocMaker::DocMaker()
{
    EnsureLayoutGlobals();
    doc = (Document *)calloc(1, sizeof(Document));
    TXT_Init(&doc->text, 0);
    doc->elementCapacity = 8;
    doc->elements = (DocElement *)calloc(doc->elementCapacity, sizeof(DocElement));
    doc->lastElement = -1;
    doc->restartLine = -1;
    doc->styleSheet = STY_GetDefault();
    doc->textSize = 10;
    HDC screen = GetDC(0);
    doc->pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(0, screen);
    doc->highlightStart.element = doc->highlightEnd.element = -1;
}

DocMaker::~DocMaker()
{
    DOC_Destroy(0, doc);
    free(doc);
}

int DocMaker::Add(int kind, const char *text, int style)
{
    if (doc->elementCount == doc->elementCapacity)
        ELEM_GrowArray(&doc->elements, &doc->elementCapacity);
    int index = doc->elementCount++;
    DocElement *e = &doc->elements[index];
    memset(e, 0, sizeof *e);
    e->kind = (uint8_t)kind;
    e->style = (uint8_t)style;
    e->next = -1;
    e->prev = doc->lastElement;
    e->textOffset = -1;
    e->hrefOffset = e->nameOffset = -1;
    if (kind == ELEM_TEXT) {
        e->kindData2.font.fontKey = 3;
        e->kindData2.font.charFlags = (uint8_t)STY_GetStyle(doc->styleSheet, style)->charFlags;
        e->kindData2.font.fontIndex = -1;
    }
    if (text) {
        e->textOffset = doc->text.used;
        e->textLength = (uint16_t)strlen(text);
        doc->text.ops->append(&doc->text, text, (int)strlen(text), 0);
    }
    if (doc->lastElement >= 0)
        doc->elements[doc->lastElement].next = index;
    doc->lastElement = index;
    return index;
}

void DocMaker::End(bool complete)
{
    Add(ELEM_END);
    doc->complete = complete;
}

std::string ElementText(Document *d, int element)
{
    const DocElement *e = &d->elements[element];
    if (e->textOffset < 0 || e->textLength == 0)
        return "";
    return std::string(TXT_At(&d->text, e->textOffset), e->textLength);
}

std::string DumpLines(Document *d, bool positions)
{
    std::string out;
    char head[64];
    for (int k = 0; k < d->lineCount; k++) {
        const LineRecord *line = &d->lines[k];
        if (positions)
            snprintf(head, sizeof head, "L%d %d-%d:", k, line->top, line->bottom);
        else
            snprintf(head, sizeof head, "L%d:", k);
        out += head;
        for (int i = line->firstElement; i >= 0; i = d->elements[i].next) {
            const DocElement *e = &d->elements[i];
            if (e->kind == ELEM_TEXT)
                out += " \"" + ElementText(d, i) + "\"";
            else if (e->kind == ELEM_IMAGE)
                out += " [img]";
            else if (e->kind == ELEM_RULE)
                out += " [hr]";
            if (i == line->lastElement)
                break;
        }
        out += "\n";
    }
    return out;
}

std::string DumpRects(Document *d)
{
    std::string out;
    char line[128];
    for (int i = 0; i >= 0 && i < d->elementCount; i = d->elements[i].next) {
        const DocElement *e = &d->elements[i];
        if (e->kind == ELEM_TABLE_DONE)
            continue;   // added only when a layout waited for the table
        snprintf(line, sizeof line, "%d (%ld,%ld,%ld,%ld)", e->kind, (long)e->rect.left,
                 (long)e->rect.top, (long)e->rect.right, (long)e->rect.bottom);
        out += line;
        if (e->kind == ELEM_TEXT) {
            snprintf(line, sizeof line, " b%d", e->baseline);
            out += line + std::string(" \"") + ElementText(d, i) + "\"";
        }
        out += "\n";
    }
    return out;
}

int RunTextWidth(Document *d, int element, const char *text)
{
    FontRecord *font = FONT_GetForRun(d, &d->elements[element]);
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, font->font);
    SIZE size;
    LAY_MeasureText(dc, text, (int)strlen(text), &size);
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    return size.cx;
}

int FindElement(Document *d, int kind, const char *text)
{
    for (int i = 0; i >= 0 && i < d->elementCount; i = d->elements[i].next)
        if (d->elements[i].kind == kind && (!text || ElementText(d, i) == text))
            return i;
    return -1;
}

int NextElement(Document *d, int after, int kind)
{
    for (int i = d->elements[after].next; i >= 0 && i < d->elementCount; i = d->elements[i].next)
        if (d->elements[i].kind == kind)
            return i;
    return -1;
}

int LinesBrokenPast(Document *d, int right)
{
    int n = 0;
    for (int k = 0; k < d->lineCount; k++) {
        const DocElement *e = &d->elements[d->lines[k].lastElement];
        if (e->kind == ELEM_TEXT && e->next >= 0 &&
            (d->elements[e->next].flags & EF_SPLIT_TAIL) && e->rect.right > right)
            n++;
    }
    return n;
}

// ---- tests ----

namespace {

// Lays a hand-made document out as the print layout does, on a page whose
// text column (between the page margins) is width pixels wide.
void LayOut(Document *d, int width)
{
    RECT page = {0, 0, width + 2 * LAY_Metric(d, STY_PAGE_MARGIN), 10000};
    LAY_LayoutForPrint(d, &page);
}

const int kLeft = 10;   // page margin
const int kTop = 20;    // top margin
const int kUnit = 12;   // line unit

// The gap below a line whose first measured font is the run's.
int Leading(Document *d, int run)
{
    return FONT_GetForRun(d, &d->elements[run])->metrics.tmExternalLeading;
}

// Growing keeps every record and the room beyond them reads as zero, up to
// a long document's size; a large array mostly grows where it is (each move
// copies it whole and has two arrays at once).
TEST(ElementArray, GrowingKeepsTheRecordsAndMostlyStaysInPlace)
{
    int32_t capacity = 8;
    DocElement *elements = (DocElement *)calloc((size_t)capacity, sizeof(DocElement));
    ASSERT_TRUE(elements != NULL);
    int used = 0, largeGrowths = 0, moves = 0;
    while (capacity < 300000) {
        for (; used < capacity; used++) {
            memset(&elements[used], used & 0xFF, sizeof(DocElement));
            elements[used].next = used;
        }
        int32_t before = capacity;
        const DocElement *was = elements;
        ASSERT_EQ(0, ELEM_GrowArray(&elements, &capacity));
        ASSERT_EQ((int64_t)before * 3 / 2, capacity);
        for (int i = before; i < capacity; i++)
            ASSERT_EQ(0, elements[i].next | elements[i].kind | elements[i].rect.left) << i;
        if ((size_t)before * sizeof(DocElement) >= (1u << 20)) {
            largeGrowths++;
            moves += elements != was;
        }
    }
    EXPECT_GE(largeGrowths, 6);
    EXPECT_LE(moves * 3, largeGrowths) << moves << " moves in " << largeGrowths;
    for (int i = 0; i < used; i++)
        ASSERT_TRUE(elements[i].next == i && elements[i].kind == (i & 0xFF)) << i;
    ELEM_FreeArray(elements);

    // A long document grown so is laid out and freed with it.
    DocMaker page;
    for (int i = 0; i < 20000; i++)
        page.Text(i % 2 ? "word " : "other ");
    page.End();
    ASSERT_GE((size_t)page.doc->elementCapacity * sizeof(DocElement), (size_t)(1u << 20));
    LayOut(page.doc, 400);
    EXPECT_GT(page.doc->lineCount, 100);   // lines of short words, runs split among them
}

TEST(LineLayout, WordsWrapAfterTheLastBlankThatFits)
{
    DocMaker m;
    int run = m.Text("aaaa bbbb cccc dddd eeee");
    m.End();
    int w3 = RunTextWidth(m.doc, run, "aaaa bbbb cccc ");
    // Room for three words and their blanks, one pixel short of the fourth.
    LayOut(m.doc, RunTextWidth(m.doc, run, "aaaa bbbb cccc dddd ") - 1);
    EXPECT_EQ("L0: \"aaaa bbbb cccc \"\nL1: \"dddd eeee\"\n", DumpLines(m.doc, false));
    const DocElement *head = &m.doc->elements[0];
    EXPECT_EQ(kLeft, head->rect.left);
    EXPECT_EQ(kLeft + w3, head->rect.right);   // the trailing blank counts
    const DocElement *tail = &m.doc->elements[head->next];
    EXPECT_TRUE(tail->flags & EF_SPLIT_TAIL);
    EXPECT_EQ(kLeft, tail->rect.left);
    // The next line starts below this one's bottom and its font's leading.
    EXPECT_EQ(head->rect.bottom + Leading(m.doc, 0), tail->rect.top);
    EXPECT_EQ(m.doc->lines[0].bottom, head->rect.bottom);
}

TEST(LineLayout, FitBoundaryAndOverwideWords)
{
    {
        // A run exactly as wide as the room stays on the line.
        DocMaker m;
        int run = m.Text("aaaa bbbb");
        m.End();
        LayOut(m.doc, RunTextWidth(m.doc, run, "aaaa bbbb"));
        EXPECT_EQ(kLeft + RunTextWidth(m.doc, run, "aaaa bbbb"), m.doc->elements[run].rect.right);
        EXPECT_EQ(m.doc->lines[0].lastElement, m.doc->elements[run].next);  // not split
    }
    {
        // A word wider than the page is alone on its line and overflows; the
        // next word starts a new line.
        DocMaker m;
        int run = m.Text("wwwwwwwwwwww xx yy");
        m.End();
        LayOut(m.doc, RunTextWidth(m.doc, run, "wwww"));
        EXPECT_EQ("wwwwwwwwwwww ", ElementText(m.doc, run));
        EXPECT_GT(m.doc->elements[run].rect.right, kLeft + RunTextWidth(m.doc, run, "wwww"));
        int tail = m.doc->elements[run].next;
        EXPECT_EQ("xx yy", ElementText(m.doc, tail));
        EXPECT_EQ(m.doc->elements[run].rect.bottom + Leading(m.doc, run),
                  m.doc->elements[tail].rect.top);
    }
    {
        // A word without any blank is placed whole, overflowing.
        DocMaker m;
        int run = m.Text("wwwwwwwwwwww");
        m.End();
        LayOut(m.doc, 10);
        EXPECT_EQ("wwwwwwwwwwww", ElementText(m.doc, run));
        EXPECT_EQ(kLeft + RunTextWidth(m.doc, run, "wwwwwwwwwwww"), m.doc->elements[run].rect.right);
    }
}

TEST(LineLayout, ASequenceBreaksInAnEarlierRun)
{
    // Bold "aa bb" followed directly by plain "cc": only the bold run fits,
    // so the line breaks after the bold run's blank and "bb" goes down with
    // "cc".
    DocMaker m;
    int bold = m.Text("aa bb");
    m.doc->elements[bold].kindData2.font.charFlags = CHAR_BOLD;
    int plain = m.Text("cc");
    m.End();
    LayOut(m.doc, RunTextWidth(m.doc, bold, "aa bb") + 2);
    EXPECT_EQ("L0 20-" + std::to_string(m.doc->lines[0].bottom) + ": \"aa \"\n",
              DumpLines(m.doc).substr(0, DumpLines(m.doc).find('\n') + 1));
    int tail = m.doc->elements[bold].next;
    EXPECT_EQ("bb", ElementText(m.doc, tail));
    EXPECT_EQ(plain, m.doc->elements[tail].next);
    EXPECT_EQ(kLeft, m.doc->elements[tail].rect.left);
    EXPECT_EQ(m.doc->elements[tail].rect.right, m.doc->elements[plain].rect.left);
    EXPECT_EQ(kLeft + RunTextWidth(m.doc, bold, "aa "), m.doc->elements[bold].rect.right);
}

TEST(LineLayout, ImagesStartANewLineUnlessPreformatted)
{
    WindowRecord *w = NewViewWindow(200, 300);
    Document *d = LoadPage(w, "<IMG SRC=fit-a.gif WIDTH=250 HEIGHT=10><IMG SRC=fit-b.gif WIDTH=80 "
                              "HEIGHT=10><IMG SRC=fit-c.gif WIDTH=80 HEIGHT=10>"
                              "<PRE><IMG SRC=fit-d.gif WIDTH=150 HEIGHT=10>"
                              "<IMG SRC=fit-e.gif WIDTH=150 HEIGHT=10></PRE>");
    int a = FindElement(d, ELEM_IMAGE);
    int b = NextElement(d, a, ELEM_IMAGE), c = NextElement(d, b, ELEM_IMAGE);
    int pa = NextElement(d, c, ELEM_IMAGE), pb = NextElement(d, pa, ELEM_IMAGE);
    // Wider than the page but first on its line: placed, overflowing.
    EXPECT_EQ(kLeft, d->elements[a].rect.left);
    EXPECT_EQ(kLeft + 250, d->elements[a].rect.right);
    // The next one does not fit after it and starts a line; the third fits
    // beside the second.
    EXPECT_EQ(kLeft, d->elements[b].rect.left);
    EXPECT_EQ(d->elements[a].rect.bottom, d->elements[b].rect.top);
    EXPECT_EQ(d->elements[b].rect.right, d->elements[c].rect.left);
    // In preformatted text nothing wraps.
    EXPECT_EQ(d->elements[pa].rect.top, d->elements[pb].rect.top);
    EXPECT_EQ(d->elements[pa].rect.right, d->elements[pb].rect.left);
    FreeViewWindow(w);
}

TEST(LineLayout, MixedFontsShareOneBaseline)
{
    DocMaker m;
    int small = m.Text("small ");
    int big = m.Text("BIG");
    m.doc->elements[big].kindData2.font.fontKey = 7;
    m.End();
    LayOut(m.doc, 1000);
    const DocElement *s = &m.doc->elements[small], *b = &m.doc->elements[big];
    EXPECT_EQ(s->baseline, b->baseline);
    EXPECT_EQ(kTop, b->rect.top);                // the tallest touches the line top
    EXPECT_GT(s->rect.top, b->rect.top);        // the small run moved down
    EXPECT_EQ(b->rect.bottom, m.doc->lines[0].bottom);
    EXPECT_EQ(kTop, m.doc->lines[0].top);
    EXPECT_EQ(s->rect.right, b->rect.left);
}

TEST(LineLayout, VerticalSpaceDoesNotAddUp)
{
    // Blank lines at the top add nothing; 1 then 2 units between two
    // paragraphs give 2 units, not 3.
    DocMaker m;
    int top = m.Add(ELEM_BLANK_LINES);
    m.doc->elements[top].blankLines = 2;
    int a = m.Text("a");
    m.Add(ELEM_BREAK);
    int one = m.Add(ELEM_BLANK_LINES);
    m.doc->elements[one].blankLines = 1;
    int two = m.Add(ELEM_BLANK_LINES);
    m.doc->elements[two].blankLines = 2;
    int b = m.Text("b");
    m.End();
    LayOut(m.doc, 500);
    EXPECT_EQ(kTop, m.doc->elements[a].rect.top);
    EXPECT_EQ(m.doc->elements[a].rect.bottom + Leading(m.doc, a) + 2 * kUnit,
              m.doc->elements[b].rect.top);
}

TEST(LineLayout, BreaksInFilledAndPreformattedText)
{
    // A break at the start of a line takes no room in a filled paragraph and
    // leaves an empty line of one unit in preformatted text.
    for (int style : {STYLE_NORMAL, STYLE_PRE}) {
        DocMaker m;
        int a = m.Text("a", style);
        m.Add(ELEM_BREAK, 0, style);
        m.Add(ELEM_BREAK, 0, style);
        int b = m.Text("b", style);
        m.End();
        LayOut(m.doc, 500);
        int gap = m.doc->elements[b].rect.top - m.doc->elements[a].rect.bottom -
                  Leading(m.doc, a);
        EXPECT_EQ(style == STYLE_PRE ? kUnit : 0, gap) << "style " << style;
    }
}

TEST(LineLayout, PreformattedTextDoesNotWrapButFilledTextAfterItDoes)
{
    WindowRecord *w = NewViewWindow(120 + 2 * kLeft, 300);
    Document *d = LoadPage(w, "<PRE>a long preformatted line that never wraps\nnext</PRE>"
                              "then a filled paragraph that wraps at the width");
    std::string lines = DumpLines(d);
    EXPECT_NE(std::string::npos, lines.find(": \"a long preformatted line that never wraps\"\n"))
        << lines;
    int pre = FindElement(d, ELEM_TEXT, "a long preformatted line that never wraps");
    EXPECT_GT(d->elements[pre].rect.right, 120 + kLeft);
    EXPECT_EQ(0, LinesBrokenPast(d, 120 + kLeft)) << lines;
    EXPECT_GT(d->elementCount - 1, FindElement(d, ELEM_END));   // tails were appended
    FreeViewWindow(w);
}

TEST(LineLayout, ListsIndentItemsAndNeverGoBelowZero)
{
    WindowRecord *w = NewViewWindow(400, 300);
    Document *d = LoadPage(w, "<UL><LI>one<LI>two<UL><LI>deep</UL></UL></UL></UL>after");
    // Each list level indents its lines by 20; a list mark stands at the
    // line's start and its item's text at the next indent stop.  Surplus
    // list ends leave the indent at 0.
    std::string starts;
    for (int i = 0; i >= 0; i = d->elements[i].next)
        if (d->elements[i].kind == ELEM_TEXT)
            starts += std::to_string(d->elements[i].rect.left) + " " +
                      (ElementText(d, i) == "\x95" ? std::string("*") : ElementText(d, i)) + "|";
    EXPECT_EQ("30 *|50 one|30 *|50 two|70 *|90 deep|10 after|", starts);
    FreeViewWindow(w);
}

TEST(LineLayout, TabStopsAndRules)
{
    DocMaker m;
    int tab1 = m.Add(ELEM_TAB);
    int x1 = m.Text("x");
    m.Add(ELEM_BREAK);
    int pad = m.Text("12345", STYLE_PRE);
    m.Add(ELEM_TAB, 0, STYLE_PRE);
    int x2 = m.Text("y", STYLE_PRE);
    int rule = m.Add(ELEM_RULE);
    m.doc->elements[rule].kindData1.rule.size = 30;
    int after = m.Text("z");
    m.End();
    (void)tab1;
    LayOut(m.doc, 300);
    int tab = LAY_Metric(m.doc, STY_TAB_WIDTH);
    ASSERT_GT(tab, 0);
    // A tab at x0 moves to the first stop; one after some text to the next.
    EXPECT_EQ(kLeft + tab, m.doc->elements[x1].rect.left);
    int padWidth = m.doc->elements[pad].rect.right - kLeft;
    EXPECT_EQ(kLeft + (padWidth / tab + 1) * tab, m.doc->elements[x2].rect.left);
    // The rule is alone on its line, as high as its SIZE, ending a pixel
    // before the right margin.
    const DocElement *r = &m.doc->elements[rule];
    EXPECT_EQ(kLeft, r->rect.left);
    EXPECT_EQ(kLeft + 300 - 1, r->rect.right);
    EXPECT_EQ(30, r->rect.bottom - r->rect.top);
    EXPECT_EQ(m.doc->elements[x2].rect.bottom, r->rect.top);
    EXPECT_EQ(r->rect.bottom, m.doc->elements[after].rect.top);
}

TEST(Measure, FindBreakAndSplitKeepTheChain)
{
    DocMaker m;
    int run = m.Text("ab cd ef");
    int end = m.Add(ELEM_END);
    TextPool *pool = &m.doc->text;
    int off = m.doc->elements[run].textOffset;
    EXPECT_EQ(off + 3, LAY_FindBreak(pool, off, off + 8, 1));
    EXPECT_EQ(off + 6, LAY_FindBreak(pool, off, off + 8, 0));
    EXPECT_EQ(-1, LAY_FindBreak(pool, off, off + 2, 1));
    // Splitting the last run before the end marker links the tail between.
    LAY_SplitText(m.doc, run, off + 3);
    int tail = m.doc->elements[run].next;
    EXPECT_EQ(run, m.doc->elements[tail].prev);
    EXPECT_EQ(end, m.doc->elements[tail].next);
    EXPECT_EQ(tail, m.doc->elements[end].prev);
    EXPECT_EQ("ab ", ElementText(m.doc, run));
    EXPECT_EQ("cd ef", ElementText(m.doc, tail));
    EXPECT_EQ((uint32_t)EF_SPLIT_TAIL, m.doc->elements[tail].flags & EF_SPLIT_TAIL);
    // At or past the end nothing happens.
    int count = m.doc->elementCount;
    LAY_SplitText(m.doc, tail, off + 8);
    EXPECT_EQ(count, m.doc->elementCount);
}

TEST(Measure, GrowingArraysMoveButKeepEverything)
{
    DocMaker m;
    int first = m.Text("x y");
    while (m.doc->elementCount < m.doc->elementCapacity)
        m.Text("filler");
    int capacity = m.doc->elementCapacity;
    int tail = LAY_SplitElement(m.doc, first);
    EXPECT_EQ(capacity, tail);
    EXPECT_EQ(capacity * 3 / 2, m.doc->elementCapacity);
    EXPECT_EQ(tail, m.doc->elements[first].next);
    EXPECT_EQ(0, m.doc->elements[m.doc->elementCapacity - 1].kind);   // new slots zeroed

    for (int i = 0; i < 21; i++) {
        ASSERT_EQ(1, LAY_GrowLines(m.doc));
        m.doc->lineCount++;
    }
    EXPECT_EQ(40, m.doc->lineCapacity);
}

TEST(Measure, ImagesOfUnknownSizeTakeTheirText)
{
    DocMaker m;
    ImageInfo info;
    memset(&info, 0, sizeof info);
    int image = m.Add(ELEM_IMAGE, "(Image)");
    m.doc->elements[image].kindData2.image = &info;
    m.End();
    LayoutState s;
    memset(&s, 0, sizeof s);
    s.dc = GetDC(0);
    s.lineGap = -1;
    SIZE size, text;
    LAY_ScaledImageSize(m.doc, &s, &m.doc->elements[image], &size);
    SelectObject(s.dc, FONT_GetDefault(m.doc)->font);
    LAY_MeasureText(s.dc, "(Image)", 7, &text);
    EXPECT_EQ(text.cx, size.cx);
    EXPECT_EQ(text.cy, size.cy);
    m.doc->elements[image].border = 2;
    LAY_ScaledImageSize(m.doc, &s, &m.doc->elements[image], &size);
    EXPECT_EQ(text.cx + 8, size.cx);
    info.width = 30;
    info.height = 20;
    LAY_ScaledImageSize(m.doc, &s, &m.doc->elements[image], &size);
    EXPECT_EQ(30, size.cx);
    EXPECT_EQ(20, size.cy);
    ReleaseDC(0, s.dc);
    m.doc->elements[image].kindData2.image = 0;
}

}  // namespace
