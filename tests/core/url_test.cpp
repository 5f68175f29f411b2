// Tests of URL parsing, resolution, simplification, escaping and unescaping,
// as tables of cases, and of bad input: over-long names, stray "%", high
// bytes.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "core/url.h"

namespace {

// Copies the allocated result into a string and frees it, so the tables can compare by value. A
// null result becomes "<null>", which no case expects.
std::string parse(const char *name, const char *related, int wanted)
{
    char *result = URL_Parse(name, related, wanted);
    if (!result)
        return "<null>";
    std::string s = result;
    free(result);
    return s;
}

std::string simplify(std::string path)
{
    // URL_Simplify rewrites its argument in place, so it gets a writable, terminated copy; the
    // text is read back from the same buffer.
    std::vector<char> buffer(path.begin(), path.end());
    buffer.push_back('\0');
    URL_Simplify(buffer.data());
    return buffer.data();
}

std::string escape(const char *text, int mask, int kept)
{
    char *result = URL_Escape(text, mask, kept);
    std::string s = result ? result : "<null>";
    // Freeing is right for null as well, where free does nothing.
    free(result);
    return s;
}

std::string unescape(std::string text)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    // Reads the text through the returned pointer, which must therefore not be null for a valid
    // buffer.
    return URL_Unescape(buffer.data());
}

std::string orNull(const char *p)
{
    return p ? p : "<null>";
}

TEST(Url, ScanSplitsInPlace)
{
    // A part that is absent stays null. In "a:b:c/d" the first colon ends the access name and the
    // path begins after the last, so "b" belongs to no part. A colon after "?" separates nothing,
    // as "rel/x?q=a:b" shows.
    struct {
        const char *text, *access, *host, *absolute, *relative, *anchor;
    } cases[] = {
        {"http://h/a/b#x#y", "http", "h", "a/b", nullptr, "x"},
        {"http://h", "http", "h", nullptr, nullptr, nullptr},
        {"http://h#top", "http", "h", nullptr, nullptr, "top"},
        {"file:///C|/f.htm", "file", "", "C|/f.htm", nullptr, nullptr},
        {"a:b:c/d", "a", nullptr, nullptr, "c/d", nullptr},
        {"/abs/x", nullptr, nullptr, "abs/x", nullptr, nullptr},
        {"rel/x?q=a:b", nullptr, nullptr, nullptr, "rel/x?q=a:b", nullptr},
        {"#f", nullptr, nullptr, nullptr, nullptr, "f"},
        {"//h", nullptr, "h", nullptr, nullptr, nullptr},
        {"news:comp.lang", "news", nullptr, nullptr, "comp.lang", nullptr},
        {"", nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        // The scan needs writable text, and this copy outlives all the checks on the parts.
        std::string copy = c.text;
        URLParts parts;
        URL_Scan(&copy[0], &parts);
        EXPECT_EQ(orNull(parts.access), orNull(c.access)) << c.text;
        EXPECT_EQ(orNull(parts.host), orNull(c.host)) << c.text;
        EXPECT_EQ(orNull(parts.absolute), orNull(c.absolute)) << c.text;
        EXPECT_EQ(orNull(parts.relative), orNull(c.relative)) << c.text;
        EXPECT_EQ(orNull(parts.anchor), orNull(c.anchor)) << c.text;
    }
}

TEST(Url, ResolutionWithAllParts)
{
    struct {
        const char *name, *related, *expected;
    } cases[] = {
        {"b2.html", "http://h/d/b1.html", "http://h/d/b2.html"},
        {"../x.html", "http://h/d/e/f.html", "http://h/d/x.html"},
        {"#frag", "http://h/d/f.html", "http://h/d/f.html#frag"},
        {"?q=1", "http://h/d/f.html", "http://h/d/?q=1"},
        {"x.html", "http://h/d/f.html?a/b", "http://h/d/x.html"},
        {"//other/x", "http://h/d/", "http://other/x"},
        {"ftp://other/x", "http://h/d/", "ftp://other/x"},
        {"http://h", "", "http://h/"},
        {"http://h:80/a", "", "http://h/a"},
        {"http://h:8080/a", "", "http://h:8080/a"},
        // Another document does not take over the related fragment.
        {"page2.html", "http://h/page1.html#sec", "http://h/page2.html"},
        {"/abs.html", "http://h/d/f.html#sec", "http://h/abs.html"},
        {"", "http://h/d/f.html#sec", "http://h/d/f.html#sec"},
        {"#new", "http://h/f.html#old", "http://h/f.html#new"},
        // Default ports go only when exactly given; a host's final dot stays.
        {"gopher://h:70/1x", "", "gopher://h/1x"},
        {"https://h:80/", "", "https://h:80/"},
        {"http://h:800/", "", "http://h:800/"},
        {"http://h.:8080/a", "", "http://h.:8080/a"},
        {"http://h.:80/a", "", "http://h./a"},
        {"http://user:pw@h:80/", "", "http://user:pw@h/"},
        {"http://H.Example.COM/A", "", "http://H.Example.COM/A"},
        // Completing and simplifying.
        {"http://h#x", "", "http://h/#x"},
        {"x.html", "http://h", "http://h/x.html"},
        {"./x", "http://h/d/f", "http://h/d/x"},
        {"a/b/../c.html", "http://h/d/", "http://h/d/a/c.html"},
        {"../../../x", "http://h/a/b", "http://h/x"},
        {"//other", "http://h/d/", "http://other/"},
        {"mailto:joe@h", "http://h/d/", "mailto:joe@h"},
        {"news:comp.lang", "", "news:comp.lang"},
        {"file:///C|/dir/f.htm", "", "file:///C|/dir/f.htm"},
        {"x.html", "", "x.html"},
        {"", "", "/"},
        {"http://h/caf\xe9 \xff", "", "http://h/caf\xe9 \xff"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parse(c.name, c.related, URLPART_ALL), c.expected) << c.name << " | " << c.related;
    // Null counts as an empty name: without a related URL just "/" remains, and with one that URL
    // comes back whole.
    EXPECT_EQ(parse(nullptr, nullptr, URLPART_ALL), "/");
    EXPECT_EQ(parse(nullptr, "http://h/a", URLPART_ALL), "http://h/a");
}

TEST(Url, SelectedParts)
{
    struct {
        const char *name;
        int wanted;
        const char *expected;
    } cases[] = {
        {"http://h:8080/a", 25, "http://h:8080"},
        {"http://h:8080/a", 8, "h:8080"},
        {"http://h:8080/a", 16, "http"},
        {"http://h:8080/a", 5, "/a"},
        {"http://h:8080/a", 4, "a"},
        {"http://h/a?q#frag", 2, "frag"},
        {"http://h/a?q#frag", 3, "#frag"},
        {"http://h/a?q#frag", 5, "/a?q"},
        {"http://h:80/a", 9, "//h"},
        {"news:comp.lang", 25, "news:"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parse(c.name, "", c.wanted), c.expected) << c.name << " parts " << c.wanted;
}

TEST(Url, OverLongNamesAreCutNeverOverrun)
{
    std::string longPath = "http://h/" + std::string(3000, 'p');
    std::string result = parse(longPath.c_str(), "", URLPART_ALL);
    // Results hold at most 1024 characters: of these 3009 the first 1024 remain, with no error
    // reported.
    EXPECT_EQ(result, longPath.substr(0, 1024));

    // The prefix has 9 characters, so 1015 more reach the limit exactly and nothing may be cut.
    std::string exact = "http://h/" + std::string(1024 - 9, 'e');
    EXPECT_EQ(parse(exact.c_str(), "", URLPART_ALL), exact);

    // Both names at their limit, the relative one appended to the related
    // path, plus both anchors: still at most 1024 characters.
    std::string base = "http://" + std::string(500, 'h') + "/" + std::string(500, 'd') + "/f#" +
                       std::string(3000, 'a');
    std::string rel = std::string(2000, 'r') + "#" + std::string(2000, 'b');
    result = parse(rel.c_str(), base.c_str(), URLPART_ALL);
    EXPECT_LE(result.size(), 1024u);
    EXPECT_EQ(result.substr(0, 508), "http://" + std::string(500, 'h') + "/");

    std::string longHost = "http://" + std::string(2000, 'h');
    // The host alone exceeds the limit, and both arguments are over-long at once.
    result = parse(longHost.c_str(), longHost.c_str(), URLPART_ALL);
    EXPECT_EQ(result, longHost.substr(0, 1024));
    result = parse("x", longHost.c_str(), URLPART_ALL);
    // The related host already fills the result, so nothing of "x" fits.
    EXPECT_EQ(result.size(), 1024u);
}

TEST(Url, Simplify)
{
    // A ".." removes the directory before it. With nothing left to remove it vanishes behind a
    // host, but stays in a bare path: "/a/../../b" gives "/../b". Leading ".." steps stay too.
    // Names that merely begin with dots, such as "..b", are ordinary, and "%2e" is not decoded
    // into a dot.
    struct {
        const char *path, *expected;
    } cases[] = {
        {"/a/b/../c", "/a/c"},
        {"/a/..", "/"},
        {"a/./b", "a/b"},
        {"/a/././b", "/a/./b"},
        {"../../x", "../../x"},
        {"http://h/../x", "http://h/x"},
        {"http://h/../../x", "http://h/x"},
        {"/a/b/c/../../d", "/a/d"},
        {"/a/../../b", "/../b"},
        {"a/.", "a"},
        {"/./a", "/./a"},
        {"/a/..b/c", "/a/..b/c"},
        {"/a/.b", "/a/.b"},
        {"/%2e%2e/x", "/%2e%2e/x"},
        {"a/../b", "a/../b"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(simplify(c.path), c.expected) << c.path;
    // Null must be tolerated; the call just has to return.
    URL_Simplify(nullptr);
}

TEST(Url, Escape)
{
    struct {
        const char *text;
        // The mask picks the set of characters left alone: 4 spares both "/" and "+", 2 spares "+"
        // but not "/", and 1 spares neither. The second number names one more character to keep,
        // such as "|" in drive paths. It is given as 0xe9 for a high byte, so the text's bytes
        // must be matched as unsigned values.
        int mask, kept;
        const char *expected;
    } cases[] = {
        {"D|/dir/f.htm", 4, '|', "D|/dir/f.htm"},
        {"D|/my dir/f.htm", 4, '|', "D|/my%20dir/f.htm"},
        {"D|/dir", 2, 0, "D%7C%2Fdir"},
        {"a+b", 4, 0, "a+b"},
        {"a+b", 2, 0, "a+b"},
        {"a+b", 1, 0, "a%2Bb"},
        {"*-.@_", 1, 0, "*-.@_"},
        {"100%", 4, 0, "100%25"},
        {"\x01\x1f\x7f\x80\xff", 4, 0, "%01%1F%7F%80%FF"},
        {"\xe9", 4, 0xe9, "\xe9"},
        {"~#?&=", 4, 0, "%7E%23%3F%26%3D"},
        {"", 4, 0, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(escape(c.text, c.mask, c.kept), c.expected) << c.text;
    EXPECT_EQ(URL_Escape(nullptr, 4, 0), nullptr);
}

TEST(Url, UnescapeDecodesOnlyWholeEscapes)
{
    // Decoding needs "%" and two hex digits; anything else is copied as it stands. In "%%41" the
    // first "%" fails this test and stays, then "%41" becomes "A". "%00" is left alone, as a
    // decoded zero would end the text early. A "+" does not turn into a space.
    struct {
        const char *text, *expected;
    } cases[] = {
        {"%41%2f", "A/"},
        {"%e9t%C3%A9", "\xe9t\xc3\xa9"},
        {"100%", "100%"},
        {"50% off", "50% off"},
        {"%zz", "%zz"},
        {"%4", "%4"},
        {"%4g", "%4g"},
        {"%%41", "%A"},
        {"%00x", "%00x"},
        {"a+b", "a+b"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(unescape(c.text), c.expected) << c.text;
    EXPECT_EQ(URL_Unescape(nullptr), nullptr);

    // Every byte but NUL survives escaping and unescaping.
    std::string all;
    // Starts at 1, because a zero byte would end the C string passed on.
    for (int c = 1; c < 256; c++)
        all += (char)c;
    // This works because "%" is itself escaped, to "%25"; left bare, it could join the characters
    // after it into a false escape.
    EXPECT_EQ(unescape(escape(all.c_str(), 1, 0)), all);
}

TEST(Url, HexValue)
{
    // Just the ends of the three digit ranges are tried; both letter cases give 10 to 15, so "%2f"
    // and "%2F" decode alike.
    EXPECT_EQ(URL_HexValue('0'), 0);
    EXPECT_EQ(URL_HexValue('9'), 9);
    EXPECT_EQ(URL_HexValue('A'), 10);
    EXPECT_EQ(URL_HexValue('F'), 15);
    EXPECT_EQ(URL_HexValue('a'), 10);
    EXPECT_EQ(URL_HexValue('f'), 15);
}

}  // namespace
