// Find in page, the conversion of documents to plain text and the hit test
// of client-side maps, on documents made element by element.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include "core/bytebuffer.h"
#include "core/window.h"
#include "document/clientmap.h"
#include "document/document.h"
#include "document/element.h"
#include "document/find.h"
#include "document/stylesheet.h"
#include "document/textpool.h"
#include "document/totext.h"

namespace {

// A window record with a document of text runs and other elements.
struct Page {
    WindowRecord window;
    Document doc;
    TextStyle fill, keep;
    StyleSheet sheet;

    // Builds the smallest document that the search and the text conversion can work on. There is
    // room for 64 elements, and Add does not enlarge the array, so a test must stay within that.
    Page()
    {
        memset(&window, 0, sizeof window);
        memset(&doc, 0, sizeof doc);
        memset(&sheet, 0, sizeof sheet);
        // Index 0 is the style Add uses by default, for text that may be wrapped; index 1 is for
        // text that must keep its lines.
        fill = TextStyle{1, 1, 0, 0, 0, 3, 0};
        keep = TextStyle{0, 0, 0, 0, 0, 3, 0};
        sheet.styles[0] = &fill;
        sheet.styles[1] = &keep;
        doc.styleSheet = &sheet;
        TXT_Init(&doc.text, 0);
        doc.elementCapacity = 64;
        doc.elements = (DocElement *)calloc(64, sizeof(DocElement));
        // An element of -1 means that nothing is highlighted.
        doc.highlightStart.element = doc.highlightEnd.element = -1;
        doc.lastElement = -1;
        window.currentDoc = &doc;
    }
    ~Page()
    {
        free(doc.elements);
        TXT_Free(&doc.text);
    }
    // Appends an element at the end of the chain and returns its index, which the tests use in a
    // TextPosition. Text goes into the shared pool, so runs added one after another also lie next
    // to each other there.
    int Add(int kind, const char *text = 0, int style = 0)
    {
        int i = doc.elementCount++;
        DocElement *e = &doc.elements[i];
        e->kind = (uint8_t)kind;
        e->style = (uint8_t)style;
        e->textOffset = -1;
        e->next = -1;
        e->prev = doc.lastElement;
        if (i > 0)
            doc.elements[i - 1].next = i;
        doc.lastElement = i;
        if (text) {
            // Must be read before the append, which moves used past the new text.
            e->textOffset = doc.text.used;
            e->textLength = (uint16_t)strlen(text);
            TXT_Append(&doc.text, text, (int)strlen(text), 0);
        }
        return i;
    }
    std::string Take(ByteBuffer *b)
    {
        std::string s = b ? std::string((const char *)BUF_Data(b), BUF_Length(b)) : "<none>";
        if (b)
            BUF_Delete(b);
        return s;
    }
};

// "ab" exists only across the border of "xa" and "by". A line break element between the two runs
// must keep it from matching.
TEST(Find, MatchesRunOnAcrossTouchingRunsOnly)
{
    struct {
        bool breakBetween;
        bool found;
    } cases[] = {{false, true}, {true, false}};
    for (auto &c : cases) {
        Page p;
        int xa = p.Add(ELEM_TEXT, "xa");
        if (c.breakBetween)
            p.Add(ELEM_BREAK);
        p.Add(ELEM_TEXT, "by");
        p.Add(ELEM_END);
        TextPosition start = {-1, 0}, found;
        EXPECT_EQ(c.found, FIND_Search(&p.doc, "ab", 0, &start, &found) == 1);
        if (c.found) {
            // The match is reported where it begins: in the first run, at its second character.
            EXPECT_EQ(xa, found.element);
            EXPECT_EQ(1, found.offset);
        }
    }
}

// FIND_Next takes the text and the case setting from the window, leaves the match in the
// document's highlight and goes on from there at the next call.
TEST(Find, NextSelectsOverlappingMatchesCaseAndWrapsAround)
{
    Page p;
    int run = p.Add(ELEM_TEXT, "aaa HELLO hello");
    p.Add(ELEM_END);
    strcpy(p.window.searchText, "aa");
    ASSERT_EQ(1, FIND_Next(&p.window));
    EXPECT_EQ(0, p.doc.highlightStart.offset);
    EXPECT_EQ(2, p.doc.highlightEnd.offset);
    ASSERT_EQ(1, FIND_Next(&p.window));   // overlaps the first from its second character
    EXPECT_EQ(1, p.doc.highlightStart.offset);
    ASSERT_EQ(1, FIND_Next(&p.window));   // starts over from the top
    EXPECT_EQ(0, p.doc.highlightStart.offset);

    strcpy(p.window.searchText, "hello");
    p.window.matchCase = 1;
    ASSERT_EQ(1, FIND_Next(&p.window));
    // "HELLO" at 4 differs in case and is passed over; "hello" fills 10 to 14, so the exclusive
    // end is 15.
    EXPECT_EQ(10, p.doc.highlightStart.offset);
    EXPECT_EQ(run, p.doc.highlightEnd.element);
    EXPECT_EQ(15, p.doc.highlightEnd.offset);   // the last character is inside
    p.window.matchCase = 0;
    // With the highlight cleared the search begins at the top again, where "HELLO" now matches.
    p.doc.highlightStart.element = p.doc.highlightEnd.element = -1;
    ASSERT_EQ(1, FIND_Next(&p.window));
    EXPECT_EQ(4, p.doc.highlightStart.offset);
}

TEST(PlainText, SelectionInsideOneRunAndAcrossRuns)
{
    Page p;
    int one = p.Add(ELEM_TEXT, "Hello world");
    p.Add(ELEM_BREAK);
    int two = p.Add(ELEM_TEXT, "second line");
    p.Add(ELEM_END);
    EXPECT_EQ("<none>", p.Take(PLAIN_SelectionToText(&p.window)));
    // The end offset is exclusive: 6 to 9 of "Hello world" gives the three characters "wor".
    p.doc.highlightStart = TextPosition{one, 6};
    p.doc.highlightEnd = TextPosition{one, 9};
    EXPECT_EQ("wor", p.Take(PLAIN_SelectionToText(&p.window)));
    // The break element between the two runs becomes the CR LF in the result.
    p.doc.highlightEnd = TextPosition{two, 6};
    EXPECT_EQ("world\r\nsecond", p.Take(PLAIN_SelectionToText(&p.window)));
}

TEST(PlainText, WrapsFilledTextKeepsPreformattedTextAndDrawsRules)
{
    // Wrapped lines may be 72 columns wide, plus the blank at which they were broken. Fourteen
    // words of five characters make 70 and a fifteenth does not fit, so the 500 characters give
    // seven full lines and a rest.
    Page p;
    std::string words;
    for (int i = 0; i < 100; i++)
        words += "word ";
    p.Add(ELEM_TEXT, words.c_str());
    p.Add(ELEM_RULE);
    std::string longWord(100, 'x');
    p.Add(ELEM_TEXT, longWord.c_str());
    p.Add(ELEM_BREAK);
    std::string pre(90, 'p');
    p.Add(ELEM_TEXT, pre.c_str(), 1);
    p.Add(ELEM_END);
    std::string text = p.Take(PLAIN_DocumentToText(&p.window));
    size_t at = 0;
    int wrapped = 0;
    while (true) {
        size_t end = text.find("\r\n", at);
        if (end == std::string::npos)
            break;
        std::string line = text.substr(at, end - at);
        // Only lines of the wrapped paragraph begin with "word"; the rule, the long word and the
        // preformatted run are checked after the loop.
        if (line.find("word") == 0) {
            EXPECT_LE(line.size(), 73u) << line;
            EXPECT_EQ(' ', line.back());
            wrapped++;
        }
        at = end + 2;
    }
    EXPECT_GE(wrapped, 6);
    EXPECT_NE(std::string::npos, text.find("\r\n" + std::string(72, '-') + "\r\n"));
    // A word without blanks has no place to break, so it is cut at column 72 and its other 28
    // characters follow on the next line.
    EXPECT_NE(std::string::npos, text.find(std::string(72, 'x') + "\r\n" + std::string(28, 'x')));
    EXPECT_NE(std::string::npos, text.find(pre));   // never wrapped
}

// The areas are tried in their order and the first that holds the point decides, even when it has
// no address and the answer is therefore NULL.
TEST(ClientMap, HitTestTakesTheFirstAreaThatHoldsThePoint)
{
    MapPoint triangle[] = {{0, 0}, {20, 0}, {0, 20}};
    MapArea areas[4] = {};
    areas[0].shape = MAP_SHAPE_RECT;
    areas[0].data.rect.left = 0;
    areas[0].data.rect.top = 0;
    areas[0].data.rect.right = 10;
    areas[0].data.rect.bottom = 10;
    areas[0].hrefOffset = -1;   // no address: hides what lies below
    areas[1].shape = MAP_SHAPE_CIRCLE;
    areas[1].data.circle.x = 50;
    areas[1].data.circle.y = 50;
    // The square of radius 10. The point (58,50) is 64 away in squared distance and inside;
    // (58,58) is 128 away and outside.
    areas[1].data.circle.radiusSquared = 100;
    areas[1].hrefOffset = 0;
    areas[2].shape = MAP_SHAPE_POLYGON;
    // The bounding box of the triangle. It is not enough for a hit: (15,15) lies in the box but
    // beyond the slanted edge, where x + y is 20, while (12,5) adds up to 17.
    areas[2].data.polygon.left = 0;
    areas[2].data.polygon.top = 0;
    areas[2].data.polygon.right = 20;
    areas[2].data.polygon.bottom = 20;
    areas[2].data.polygon.points = triangle;
    areas[2].data.polygon.count = 3;
    areas[2].hrefOffset = 2;
    // The addresses lie one after the other, each with its NUL, and hrefOffset is the start of
    // one: 0 for "c", 2 for "p".
    char pool[] = "c\0p";
    ClientMap map = {};
    map.state = MAP_READY;
    map.areaCount = 3;
    map.areas = areas;
    map.hrefPool = pool;
    map.hrefPoolUsed = sizeof pool;
    struct {
        int x, y;
        const char *href;
    } cases[] = {
        {5, 5, 0},      // inside the rectangle without address
        {10, 10, 0},    // its edges count
        {58, 50, "c"},  // inside the circle
        {58, 58, 0},    // outside it
        {12, 5, "p"},   // inside the triangle, right of the rectangle
        {15, 15, 0},    // past its slanted edge
    };
    for (auto &c : cases) {
        const char *got = MAP_HitTest(&map, c.x, c.y);
        EXPECT_STREQ(c.href ? c.href : "(null)", got ? got : "(null)") << c.x << "," << c.y;
    }
    // The point that hit the circle before finds nothing now, since a map that is not ready has no
    // areas to offer.
    map.state = MAP_NOT_LOADED;
    EXPECT_EQ(nullptr, MAP_HitTest(&map, 58, 50));
}

}  // namespace
