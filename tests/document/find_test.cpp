// Find in page: matches that run on across the runs a layout split and the
// runs of different formats, but across nothing else; case; the end of the
// document; what Find Again does after the last match; text that is not
// there; and the selection of HL runs.
#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>

#include <string>

#include "core/window.h"
#include "docdump.h"
#include "document/document.h"
#include "document/element.h"
#include "document/find.h"
#include "document/layout.h"
#include "layout_test.h"
#include "net/winrecord.h"

namespace {

// A windowless record showing the document: a report that the text was not
// found becomes its error code instead of a message.
struct Finder {
    WindowRecord *window;
    explicit Finder(Document *doc)
    {
        window = WIN_New(WINDOW_JOB);
        window->currentDoc = doc;
    }
    ~Finder()
    {
        window->currentDoc = 0;
        TestWindowFree(window);
    }
    int Next(const char *text, int matchCase = 0)
    {
        strcpy(window->searchText, text);
        window->matchCase = matchCase;
        return FIND_Next(window);
    }
    Finder(const Finder &) = delete;
    Finder &operator=(const Finder &) = delete;
};

// The selected text, element by element along the chain.
std::string Selected(Document *d)
{
    TextPosition s = d->highlightStart, e = d->highlightEnd;
    std::string out;
    for (int i = s.element; i >= 0; i = d->elements[i].next) {
        std::string text = ElementText(d, i);
        int from = i == s.element ? s.offset : 0;
        int to = i == e.element ? e.offset : (int)text.size();
        if (d->elements[i].kind == ELEM_TEXT && to > from)
            out += text.substr(from, to - from);
        if (i == e.element)
            break;
    }
    return out;
}

TEST(Find, AMatchRunsOnOnlyIntoTheRunDirectlyAfter)
{
    DocMaker m;
    int xa = m.Text("xa");
    int by = m.Text("by");
    m.Add(ELEM_BREAK);
    int cd = m.Text("cd");
    m.Add(ELEM_CELL_END);
    m.Text("ef");
    m.End();
    struct {
        const char *text;
        int element, offset;
    } cases[] = {
        {"ab", xa, 1},
        {"xaby", xa, 0},
        {"yc", -1, 0},     // a break between
        {"de", -1, 0},     // a cell boundary between
        {"cd", cd, 0},
        {"f", cd + 2, 1},
        {"", xa, 0},       // empty text: at the start at once
    };
    for (const auto &c : cases) {
        TextPosition start = {-1, 0}, found = {7, 7};
        EXPECT_EQ(c.element >= 0, FIND_Search(m.doc, c.text, 0, &start, &found) == 1) << c.text;
        EXPECT_EQ(c.element, found.element) << c.text;
        if (c.element >= 0) {
            EXPECT_EQ(c.offset, found.offset) << c.text;
        }
    }
    // Advancing: within a run, into the touching run, past the break.
    TextPosition p = {xa, 1};
    EXPECT_EQ(1, FIND_Advance(m.doc, &p));
    EXPECT_EQ(by, p.element);
    EXPECT_EQ(0, p.offset);
    p.offset = 1;
    EXPECT_EQ(0, FIND_Advance(m.doc, &p));
    EXPECT_EQ(cd, p.element);
    EXPECT_EQ(0, p.offset);
}

TEST(Find, CaseIsFoldedForAsciiLettersOnly)
{
    DocMaker m;
    m.Text("HELLO caf\xc9 caf\xe9");
    m.End();
    Finder f(m.doc);
    EXPECT_EQ(1, f.Next("hello"));
    EXPECT_EQ(0, m.doc->highlightStart.offset);
    EXPECT_EQ(0, f.Next("hello", 1));
    EXPECT_EQ(1, f.Next("CAF\xe9"));
    EXPECT_EQ(11, m.doc->highlightStart.offset);   // not the 0xC9 one
}

TEST(Find, AcrossTheRunsOfAWrappedParagraph)
{
    WindowRecord *w = NewViewWindow(150, 400);
    Document *d = LoadPage(w, "<P>alpha beta gamma delta epsilon <B>zeta</B> eta theta iota kappa "
                              "lambda mu nu xi omicron pi rho sigma tau upsilon");
    ASSERT_GT(d->lineCount, 3);
    Finder f(d);
    const char *phrases[] = {"gamma delta epsilon zeta eta", "kappa lambda mu", "tau upsilon"};
    for (const char *phrase : phrases) {
        d->highlightStart.element = d->highlightEnd.element = -1;
        ASSERT_EQ(1, f.Next(phrase)) << phrase;
        EXPECT_EQ(phrase, Selected(d));
    }
    EXPECT_EQ(1, d->selectionFlag);
    // The last word of the document: the end of the selection is the end of
    // the last run.
    TextPosition end = d->highlightEnd;
    ASSERT_GE(end.element, 0);
    EXPECT_EQ(d->elements[end.element].textLength, end.offset);
    FreeViewWindow(w);
}

TEST(Find, FindAgainGoesOnAndStartsOverAfterTheLast)
{
    DocMaker m;
    int one = m.Text("abab");
    m.Add(ELEM_BREAK);
    int two = m.Text("ab");
    m.End();
    Finder f(m.doc);
    int starts[][2] = {{one, 0}, {one, 2}, {two, 0}, {one, 0}};
    for (const auto &s : starts) {
        ASSERT_EQ(1, f.Next("ab"));
        EXPECT_EQ(s[0], m.doc->highlightStart.element);
        EXPECT_EQ(s[1], m.doc->highlightStart.offset);
    }
    EXPECT_EQ(0, f.window->jobError);
}

TEST(Find, TextThatIsNotThereIsReportedAndTheSelectionStays)
{
    DocMaker m;
    int run = m.Text("short");
    m.End();
    Finder f(m.doc);
    ASSERT_EQ(1, f.Next("ort"));
    EXPECT_EQ(0, f.Next("shorter"));
    EXPECT_EQ(-16, f.window->jobError);    // "The text '%s' was not found."
    EXPECT_EQ(run, m.doc->highlightStart.element);
    EXPECT_EQ(2, m.doc->highlightStart.offset);
    EXPECT_EQ(5, m.doc->highlightEnd.offset);
    // An empty text only beeps.
    f.window->jobError = 0;
    EXPECT_EQ(0, f.Next(""));
    EXPECT_EQ(0, f.window->jobError);
    // A document without text.
    DocMaker empty;
    empty.Add(ELEM_BREAK);
    empty.End();
    Finder g(empty.doc);
    EXPECT_EQ(0, g.Next("x"));
    EXPECT_EQ(-1, empty.doc->highlightStart.element);
}

TEST(Find, HLRunsAreSelectedForwardAndBackward)
{
    DocMaker m;
    m.Text("plain");
    int a1 = m.Text("first");
    int a2 = m.Text(" run");
    m.Add(ELEM_BREAK);
    int b = m.Text("second");
    m.Text("plain again");
    m.End();
    for (int i : {a1, a2, b})
        m.doc->elements[i].flags |= EF_HL;
    Finder f(m.doc);
    ASSERT_EQ(1, FIND_SelectHLRun(f.window, 0));
    EXPECT_EQ(a1, m.doc->highlightStart.element);
    EXPECT_EQ(0, m.doc->highlightStart.offset);
    EXPECT_EQ(a2, m.doc->highlightEnd.element);
    EXPECT_EQ(4, m.doc->highlightEnd.offset);
    ASSERT_EQ(1, FIND_SelectHLRun(f.window, 0));
    EXPECT_EQ(b, m.doc->highlightStart.element);
    EXPECT_EQ(b, m.doc->highlightEnd.element);
    EXPECT_EQ(0, FIND_SelectHLRun(f.window, 0));    // none after the last
    ASSERT_EQ(1, FIND_SelectHLRun(f.window, 1));    // the last one before it
    EXPECT_EQ(a1, m.doc->highlightStart.element);
    EXPECT_EQ(a2, m.doc->highlightEnd.element);
    EXPECT_EQ(0, FIND_SelectHLRun(f.window, 1));
}

}  // namespace
