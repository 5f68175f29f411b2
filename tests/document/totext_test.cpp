// Conversion to plain text: a laid-out page with a heading, a long
// paragraph, lists, preformatted text, a rule and a table, at 72 columns;
// indent levels as TABs; the same text from a second conversion; selections.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "core/bytebuffer.h"
#include "core/window.h"
#include "document/document.h"
#include "document/element.h"
#include "document/totext.h"
#include "layout_test.h"

namespace {

std::string Take(ByteBuffer *buffer)
{
    if (!buffer)
        return "<none>";
    std::string text((const char *)BUF_Data(buffer), (size_t)BUF_Length(buffer));
    BUF_Delete(buffer);
    return text;
}

// The lines of the text, without their CR LF.
std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    lines.push_back(text.substr(at));
    return lines;
}

const char kPage[] =
    "<TITLE>t</TITLE><H1>Heading</H1>"
    "<P>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor "
    "incididunt ut labore et dolore magna aliqua. Ut enim ad minim veniam, quis nostrud "
    "exercitation ullamco laboris nisi ut aliquip ex ea commodo consequat."
    "<UL><LI>first item<LI>second item<UL><LI>nested item</UL></UL>"
    "<OL><LI>one<LI>two</OL>"
    "<PRE>pre   formatted\n  indented line that is longer than seventy-two characters, "
    "never wrapped at all</PRE>"
    "<HR>"
    "<TABLE BORDER><TR><TD>name<TD>value<TR><TD>alpha<TD>1</TABLE>"
    "<P>after the table";

TEST(PlainText, APageAtSeventyTwoColumns)
{
    WindowRecord *w = NewViewWindow(600, 400);
    LoadPage(w, kPage);
    std::string text = Take(PLAIN_DocumentToText(w));
    // Blank lines come out as many line ends as they count (the one after
    // a paragraph's text ends its line); a list mark goes before the TABs of
    // its item's level unless the line already had its indent.
    const char *expected =
        "\r\n"
        "Heading\r\n"
        "\r\n"
        "\r\n"
        "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod \r\n"
        "tempor incididunt ut labore et dolore magna aliqua. Ut enim ad minim \r\n"
        "veniam, quis nostrud exercitation ullamco laboris nisi ut aliquip ex ea \r\n"
        "commodo consequat.\r\n"
        "\x95\tfirst item\r\n"
        "\x95\tsecond item\r\n"
        "\t\x95nested item\r\n"
        "1\tone\r\n"
        "2\ttwo\r\n"
        "pre   formatted\r\n"
        "  indented line that is longer than seventy-two characters, never wrapped at all\r\n"
        "\r\n"
        "------------------------------------------------------------------------\r\n"
        "name value\r\n"
        "alpha 1\r\n"
        "\r\n"
        "after the table";
    EXPECT_EQ(expected, text);
    for (const std::string &line : Lines(text)) {
        if (line.find("indented") == std::string::npos) {
            EXPECT_LE(line.size(), 73u) << line;
        }
    }
    // A second conversion writes the same.
    EXPECT_EQ(text, Take(PLAIN_DocumentToText(w)));
    FreeViewWindow(w);
}

TEST(PlainText, LongWordsAreCutAndIndentLevelsBecomeTabs)
{
    WindowRecord *w = NewViewWindow(600, 400);
    std::string word(100, 'w');
    LoadPage(w, "<P>" + word + " tail<UL><UL><UL><UL><LI>four deep</UL></UL></UL></UL>");
    std::vector<std::string> lines = Lines(Take(PLAIN_DocumentToText(w)));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(std::string(72, 'w'), lines[1]);
    EXPECT_EQ(std::string(28, 'w') + " tail", lines[2]);
    // The mark of an item in four lists is written at indent level 4: two
    // TABs.
    bool found = false;
    for (const std::string &line : lines)
        if (line.find("four deep") != std::string::npos) {
            EXPECT_EQ("\t\t\x95" "four deep", line);
            found = true;
        }
    EXPECT_TRUE(found);
    // Forty lists: twenty.
    std::string deep;
    for (int i = 0; i < 40; i++)
        deep += "<UL>";
    LoadPage(w, deep + "<LI>forty deep");
    lines = Lines(Take(PLAIN_DocumentToText(w)));
    found = false;
    for (const std::string &line : lines)
        if (line.find("forty deep") != std::string::npos) {
            EXPECT_EQ(std::string(20, '\t'), line.substr(0, line.find_first_not_of('\t')));
            found = true;
        }
    EXPECT_TRUE(found);
    FreeViewWindow(w);
}

// A nested item's number stands apart from its text ("125.x" would read as
// one number); every other line is as before, bullets included.
TEST(PlainText, NestedNumbersStandApartFromTheirText)
{
    WindowRecord *w = NewViewWindow(600, 400);
    LoadPage(w, "<OL><LI>top<OL><LI>25.x<LI>b</OL><LI>next</OL>"
                "<UL><LI>u<UL><LI>deep</UL></UL>");
    std::string text = Take(PLAIN_DocumentToText(w));
    EXPECT_EQ("1\ttop\r\n"
              "\t1\t25.x\r\n"
              "\t2\tb\r\n"
              "2\tnext\r\n"
              "\x95\tu\r\n"
              "\t\x95" "deep\r\n",
              text.substr(text.find("1\ttop")));
    FreeViewWindow(w);
}

TEST(PlainText, TheSelection)
{
    WindowRecord *w = NewViewWindow(600, 400);
    Document *d = LoadPage(w, "<P>first paragraph<P>second <B>bold</B> words<HR>last");
    EXPECT_EQ("<none>", Take(PLAIN_SelectionToText(w)));
    int first = FindElement(d, ELEM_TEXT, "first paragraph");
    int last = FindElement(d, ELEM_TEXT, "last");
    ASSERT_GE(first, 0);
    ASSERT_GE(last, 0);
    d->highlightStart = TextPosition{first, 6};
    d->highlightEnd = TextPosition{first, 9};
    EXPECT_EQ("par", Take(PLAIN_SelectionToText(w)));
    d->highlightEnd = TextPosition{last, 2};
    EXPECT_EQ("paragraph\r\nsecond bold words\r\n" + std::string(72, '-') + "\r\nla",
              Take(PLAIN_SelectionToText(w)));
    FreeViewWindow(w);
}

}  // namespace
