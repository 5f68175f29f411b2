// Tests of the string utilities: comparison tables, copies, trimming, field
// splitting, path helpers, shortened URLs and the window-title strings.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "core/strutil.h"
#include "lumeret_core_ids.h"

namespace {

// Reduces a result to -1, 0 or 1, for comparisons that may answer the distance between two
// letters.
int sign(int v)
{
    return v < 0 ? -1 : v > 0;
}

TEST(StrUtil, Comparisons)
{
    struct {
        const char *a, *b;
        // The first value is matched exactly, so STR_CompareNoCase must answer -1, 0 or 1 itself;
        // of STR_CaseCmp just the sign is compared.
        int noCase, caseCmp;  // signs
    } cases[] = {
        {"HTTP", "http", 0, 0},
        {"abc", "abd", -1, -1},
        {"abc", "ab", 1, 1},
        {"ab", "abc", -1, -1},
        {"b", "a", 1, 1},
        {"", "", 0, 0},
        {"", "a", -1, -1},
        {"\xe9t\xe9", "apple", -1, -1},  // bytes above 0x7F order first
        {"Zebra", "apple", 1, 1},
        {"[", "a", -1, -1},              // "[" is not a letter: 0x5B < 0x61
        {"abc\xe9", "abc", 1, 1},        // the longer text is the larger
    };
    for (const auto &c : cases) {
        EXPECT_EQ(STR_CompareNoCase(c.a, c.b), c.noCase) << c.a << " / " << c.b;
        EXPECT_EQ(sign(STR_CaseCmp(c.a, c.b)), c.caseCmp) << c.a << " / " << c.b;
    }
    EXPECT_EQ(STR_CaseCmp("b", "a"), 1);
    EXPECT_EQ(STR_CaseCmp("ab", "abc"), -1);
    // Where letters differ, the result is the difference of their lower-case forms: 'C' is folded
    // to 'c' first, which gives -1.
    EXPECT_EQ(STR_CaseCmp("abC", "abd"), 'c' - 'd');

    // Six characters cover "HTTP/1", which ties; eight reach the last digit, where '0' is below
    // '1'.
    EXPECT_EQ(STR_CompareNoCaseN("HTTP/1.0", "http/1.1", 6), 0);
    EXPECT_EQ(STR_CompareNoCaseN("HTTP/1.0", "http/1.1", 8), -1);
    EXPECT_EQ(STR_CompareNoCaseN("a", "b", 0), 0);
    // A negative count compares nothing, just like zero.
    EXPECT_EQ(STR_CompareNoCaseN("a", "b", -3), 0);
    EXPECT_EQ(STR_CompareNoCaseN("ab", "abc", 5), -1);
    EXPECT_EQ(STR_CaseCmpN("ISINDEX", "isindex prompt", 7), 0);
    // The shorter text ends within the count, so its terminator takes part as 0: 0 - 'c' here, and
    // 'c' - 0 with the arguments swapped.
    EXPECT_EQ(STR_CaseCmpN("ab", "abc", 5), -'c');
    EXPECT_EQ(STR_CaseCmpN("abc", "ab", 5), 'c');
    EXPECT_EQ(STR_CaseCmpN("Ab", "aC", 5), 'b' - 'c');

    EXPECT_EQ(STR_IsTrue("Yes"), 1);
    EXPECT_EQ(STR_IsTrue("TRUE"), 1);
    EXPECT_EQ(STR_IsTrue("yes"), 1);
    // Just the whole words "yes" and "true" count, in either case; a trailing space already spoils
    // the match.
    EXPECT_EQ(STR_IsTrue("on"), 0);
    EXPECT_EQ(STR_IsTrue("1"), 0);
    EXPECT_EQ(STR_IsTrue(""), 0);
    EXPECT_EQ(STR_IsTrue("yes "), 0);
    EXPECT_EQ(STR_IsTrue(nullptr), 0);
}

TEST(StrUtil, CopiesNeverWritePastTheirBound)
{
    char buffer[16];
    // The '#' filling makes a write beyond the bound visible.
    memset(buffer, '#', sizeof buffer);
    STR_CopyN(buffer, "0123456789", 4);
    EXPECT_STREQ(buffer, "0123");
    // The bound counts characters without the terminator: four characters fill 0 to 3, the
    // terminator goes to 4, and 5 must stay untouched.
    EXPECT_EQ(buffer[5], '#');
    // A null source empties the destination, while a null destination is answered with null.
    STR_CopyN(buffer, nullptr, 4);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(STR_CopyN(nullptr, "x", 4), nullptr);

    strcpy(buffer, "ab");
    // Here the number limits what is added: "ab" takes two more characters and becomes "abcd".
    STR_AppendN(buffer, "cdef", 2);
    EXPECT_STREQ(buffer, "abcd");
    memset(buffer, '#', sizeof buffer);
    strcpy(buffer, "abc");
    // Here the number limits the whole length: "abc" has room for "de" before reaching 5. The
    // terminator lands at index 5, so index 6 keeps its '#'.
    STR_AppendMax(buffer, "defgh", 5);
    EXPECT_STREQ(buffer, "abcde");
    EXPECT_EQ(buffer[6], '#');
    // The text is already longer than 3, so nothing is added and nothing is cut off.
    STR_AppendMax(buffer, "xyz", 3);
    EXPECT_STREQ(buffer, "abcde");

    strcpy(buffer, "abcdef");
    // Source and destination overlap, so the copy has to run from the front; starting at the end
    // would overwrite characters not yet read.
    STR_CopyDown(buffer, buffer + 2);
    EXPECT_STREQ(buffer, "cdef");
    // The end is the address of the terminator, four characters in for "cdef".
    EXPECT_EQ(STR_End(buffer), buffer + 4);

    char *dup = STR_Dup("text");
    EXPECT_STREQ(dup, "text");
    free(dup);
    dup = STR_DupN("abcdef", 3);
    EXPECT_STREQ(dup, "abc");
    free(dup);
    // The block contains a zero byte, so its length is passed along and memcmp checks all three
    // bytes; a string comparison would stop after "a".
    char *block = (char *)STR_MemDup("a\0b", 3);
    EXPECT_EQ(memcmp(block, "a\0b", 3), 0);
    free(block);
    EXPECT_EQ(STR_Dup(nullptr), nullptr);
}

TEST(StrUtil, TrimmingAndCase)
{
    char text[] = "  word\r\n";
    EXPECT_STREQ(STR_Trim(text), "word");
    char tabs[] = "\t\r\n";
    EXPECT_STREQ(STR_Trim(tabs), "");
    char right[] = "a \t  ";
    // This one removes spaces alone and stops at the tab, unlike STR_Trim, which also takes tabs
    // and line ends.
    EXPECT_STREQ(STR_TrimRight(right), "a \t");
    EXPECT_EQ(STR_Trim(nullptr), nullptr);
    EXPECT_EQ(STR_TrimRight(nullptr), nullptr);
    char mixed[] = "MiXeD \xC9";
    // Bytes above 0x7F are not folded, so \xC9 comes back unchanged.
    EXPECT_STREQ(STR_ToLower(mixed), "mixed \xC9");
}

TEST(StrUtil, NextFieldSplitsParameterLists)
{
    // A quote opening a field protects blanks up to the closing quote, and both are dropped. A
    // backslash keeps the next quote from closing the field, but stays in the result. Without a
    // closing quote the field runs to the end of the text.
    struct {
        const char *input;
        std::vector<std::string> fields;
    } cases[] = {
        {"one two", {"one", "two"}},
        {"  lead\ttab\r\nend  ", {"lead", "tab", "end"}},
        {"\"a b\" c", {"a b", "c"}},
        {"name=\"a b\"", {"name=\"a", "b\""}},  // a quote inside a field protects nothing
        {"\"x\\\"y\" z", {"x\\\"y", "z"}},
        {"\"unterminated field", {"unterminated field"}},
        {"\"ends\\", {"ends\\"}},
        {"caf\xe9 \xff", {"caf\xe9", "\xff"}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto &c : cases) {
        // The splitter needs writable text, so each case works on its own copy.
        std::string copy = c.input;
        char *cursor = &copy[0];
        std::vector<std::string> got;
        while (char *field = STR_NextField(&cursor)) {
            got.push_back(field);
            // No case has more than three fields, so this ends the loop if the cursor ever stops
            // advancing.
            if (got.size() > 10)
                break;
        }
        EXPECT_EQ(got, c.fields) << c.input;
        // Once null is answered, the cursor must rest on the terminator, with no text left over.
        EXPECT_EQ(*cursor, '\0');
    }
}

TEST(StrUtil, PathHelpers)
{
    char path[32] = "C:\\dir\\file.txt";
    // The backslash before the file name goes too, which is why the next call has one to add.
    STR_StripFileName(path);
    EXPECT_STREQ(path, "C:\\dir");
    STR_AddTrailingBackslash(path);
    EXPECT_STREQ(path, "C:\\dir\\");
    // A second call must not double the backslash.
    STR_AddTrailingBackslash(path);
    EXPECT_STREQ(path, "C:\\dir\\");
    char name[] = "file.txt";
    STR_StripFileName(name);
    // Without a backslash the whole text is the file name, so nothing remains; the empty path then
    // gets no backslash either.
    EXPECT_STREQ(name, "");
    STR_AddTrailingBackslash(name);
    EXPECT_STREQ(name, "");

    // The name is cut to eight characters and the extension to three. With several dots, the name
    // ends at the first and the extension starts at the last, so "a.b.c" gives "a.c".
    struct {
        const char *name, *shortName;
    } cases[] = {
        {"longfilename.html", "longfile.htm"},
        {"a.b.c", "a.c"},
        {"index.htm", "index.htm"},
        {"README", "README"},
        {"abcdefghij", "abcdefgh"},
        {".profile", ".pro"},
        {"f.", "f."},
    };
    for (const auto &c : cases) {
        // Exactly enough for the longest result: 8 characters, a dot, 3 characters and the
        // terminator.
        char out[13];
        memset(out, '#', sizeof out);
        STR_MakeShortName(out, c.name);
        EXPECT_STREQ(out, c.shortName) << c.name;
    }
}

TEST(StrUtil, ShortenURL)
{
    std::string server = "http://www.host.org";  // 19 characters
    std::string longURL = server + "/a/very/long/directory/name/file.html";
    ASSERT_EQ(longURL.size(), 56u);
    // 9 + 39 = 48 characters, the longest URL that is returned unchanged.
    std::string url48 = "http://h/" + std::string(39, 'x');
    std::string url49 = "http://host.example.org/d1/0123456789abcdef1.html";
    ASSERT_EQ(url49.size(), 49u);
    std::string noSlash = "http://h/" + std::string(60, 'y');
    std::string huge = "http://h/" + std::string(3000, 'z') + "/tail";

    // The preferred form keeps the server and as many trailing directories as fit: 19 + 4 + 25 =
    // 48 for the long URL, whose port 80 is dropped in the second variant. Otherwise "..." stands
    // before the last 45 characters, again 48 together.
    struct {
        std::string url, expected;
    } cases[] = {
        {"", ""},
        {url48, url48},
        {url49, "..." + url49.substr(4)},
        {longURL, server + "/.../directory/name/file.html"},
        {"http://www.host.org:80/a/very/long/directory/name/file.html",
         server + "/.../directory/name/file.html"},
        {noSlash, "..." + noSlash.substr(noSlash.size() - 45)},
        {huge, "..." + huge.substr(huge.size() - 45)},
        {"http://" + std::string(60, 'h') + "/a/b", "..." + std::string(41, 'h') + "/a/b"},
    };
    for (const auto &c : cases) {
        // The result is not freed here and is read before the next call.
        const char *got = STR_ShortenURL(c.url.c_str());
        EXPECT_EQ(std::string(got), c.expected) << c.url;
        EXPECT_LE(strlen(got), 48u);
    }
    EXPECT_EQ(std::string(STR_ShortenURL(longURL.c_str())).size(), 48u);
    EXPECT_STREQ(STR_ShortenURL(nullptr), "");
}

TEST(StrUtil, TextSizeToPoints)
{
    // Steps 0 to 4 have their own sizes; anything outside that range, negative steps included,
    // falls back to 9.
    const int expected[] = {6, 8, 9, 14, 18, 9, 9, 9};
    for (int step = 0; step < 8; step++)
        EXPECT_EQ(FONT_TextSizeToPoints(step), expected[step]) << step;
    EXPECT_EQ(FONT_TextSizeToPoints(-1), 9);
}

TEST(StrUtil, WindowTitleStringsAreInTheStringTable)
{
    char text[64];
    // LoadStringA answers 0 for a missing string, and the assertion then stops before the unfilled
    // buffer is read. The strings come from the running program, so its resources must contain
    // them.
    ASSERT_GT(LoadStringA(GetModuleHandleA(NULL), IDS_NO_DOCUMENT, text, sizeof text), 0);
    EXPECT_STREQ(text, "(No Document)");
    ASSERT_GT(LoadStringA(GetModuleHandleA(NULL), IDS_UNTITLED, text, sizeof text), 0);
    EXPECT_STREQ(text, "Untitled");
}

}  // namespace
