// The SGML tokenizer: markup in, element-level events out, recorded as text
// by a structured object of the test's own.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdlib.h>
#include <string.h>
#include <string>

#include "core/prefs.h"
#include "document/htmldtd.h"
#include "document/sgml.h"
#include "net/stream.h"

namespace {

// Records the calls it receives: text as "quoted", starts as <A HREF=x NAME>,
// ends as </A>, references as {amp}.
struct Recorder {
    const StructuredClass *cls;
    std::string log;
    std::string text;
    std::string source;
    int freed;
    int aborted;
    int blocks;
};

void Flush(Recorder *r)
{
    if (!r->text.empty()) {
        r->log += "\"" + r->text + "\"";
        r->text.clear();
    }
}

void RecFree(void *o) { Flush((Recorder *)o); ((Recorder *)o)->freed++; }
void RecAbort(void *o, int) { Flush((Recorder *)o); ((Recorder *)o)->aborted++; }
int RecPutChar(void *o, int c) { ((Recorder *)o)->text += (char)c; return 1; }
int RecPutString(void *o, const char *t) { ((Recorder *)o)->text += t; return 1; }
int RecWrite(void *o, const char *d, int n) { ((Recorder *)o)->text.append(d, n); return 1; }

int RecStart(void *o, int n, const int *present, const char *const *values)
{
    Recorder *r = (Recorder *)o;
    Flush(r);
    const DtdElement &e = gHtmlElements[n];
    r->log += std::string("<") + e.name;
    for (int i = 0; i < e.attributeCount; i++) {
        if (!present[i])
            continue;
        r->log += std::string(" ") + e.attributes[i];
        if (values[i])
            r->log += std::string("=") + values[i];
    }
    r->log += ">";
    return 1;
}

int RecEnd(void *o, int n)
{
    Recorder *r = (Recorder *)o;
    Flush(r);
    r->log += std::string("</") + gHtmlElements[n].name + ">";
    return 1;
}

int RecEntity(void *o, int n)
{
    Recorder *r = (Recorder *)o;
    Flush(r);
    r->log += std::string("{") + gHtmlEntityNames[n] + "}";
    return 1;
}

int RecSource(void *o, const char *d, int n) { ((Recorder *)o)->source.append(d, n); return 0; }
int RecBlock(void *o) { ((Recorder *)o)->blocks++; return 1; }

const StructuredClass kRecorderClass = {
    "Recorder", RecFree, RecAbort, RecPutChar, RecPutString, RecWrite,
    RecStart, RecEnd, RecEntity, RecSource, RecBlock, NULL,
};

// Feeds the input in blocks cut at the given offsets and returns the log.
std::string Tokenize(const std::string &input, std::string *source = NULL, int cut = -1)
{
    Recorder r = {&kRecorderClass, "", "", "", 0, 0, 0};
    Stream *s = SGML_Create(NULL, &gHtmlDtd, &r, NULL);
    EXPECT_TRUE(s != NULL);
    std::string copy = input;
    if (cut < 0) {
        s->cls->write(s, &copy[0], (int)copy.size());
    } else {
        s->cls->write(s, &copy[0], cut);
        s->cls->write(s, &copy[0] + cut, (int)copy.size() - cut);
    }
    s->cls->free(s);
    EXPECT_EQ(1, r.freed);
    if (source)
        *source = r.source;
    return r.log;
}

struct Case {
    const char *input;
    const char *events;
};

class TokenizerCases : public ::testing::TestWithParam<Case> {};

TEST_P(TokenizerCases, GivesTheEvents)
{
    gPrefs.Strict_HTML = 0;
    EXPECT_EQ(GetParam().events, Tokenize(GetParam().input)) << "input: " << GetParam().input;
}

TEST_P(TokenizerCases, SplitAtEveryByteGivesTheSameEvents)
{
    gPrefs.Strict_HTML = 0;
    std::string input = GetParam().input;
    std::string whole = Tokenize(input);
    for (size_t cut = 0; cut <= input.size(); cut++)
        ASSERT_EQ(whole, Tokenize(input, NULL, (int)cut)) << "cut at " << cut << " of " << input;
}

const Case kCases[] = {
    // a '<' followed by a blank starts an unknown tag, skipped to the '>'
    {"a < b > c", "\"a  c\""},
    // the blank that ends a recognised reference is consumed
    {"&amp b", "{amp}\"b\""},
    // the '<' ends the numeric reference and is consumed
    {"&#65<B>", "\"AB>\""},
    {"&foo;", "\"&foo;\""},
    {"&AMP;", "\"&AMP;\""},
    {"& b", "\"& b\""},
    {"x&#0;y&#x41;z", "\"xyz\""},
    {"&#8217;&#321;&#99999999999999999999;", "\"\x92??\""},
    {"&shy;&lt;", "{shy}{lt}"},
    // references inside values
    {"<A HREF=a&amp;b>", "<A HREF=a&b>"},
    {"<A HREF=\"&#65;\">", "<A HREF=A>"},
    {"<A HREF=\"&nosuch;\">", "<A HREF=&nosuch;>"},
    // a '>' inside a quoted value ends the tag while Strict_HTML is off
    {"<A HREF=\"x>y\">z", "<A HREF=x>\"y\">z\""},
    // a backslash quotes like a double quote; single quotes do not
    {"<IMG SRC=\\a b\\>", "<IMG SRC=a b>"},
    {"<IMG SRC='a b'>", "<IMG SRC='a>"},
    // present without a value; unknown attributes and elements are dropped
    {"<HR NOSHADE>", "<HR NOSHADE>"},
    {"<HR FOO=1 SIZE=2 noshade>", "<HR NOSHADE SIZE=2>"},
    {"<hr size = 3 >", "<HR SIZE=3>"},
    {"<FOO BAR=1>x</FOO>", "\"x\""},
    {"<a href=X name=n>", "<A HREF=X NAME=n>"},
    // a value of one tag never shows through in the next: a longer one, one
    // present without a value, one absent
    {"<IMG SRC=a ALT=x><IMG SRC=\"a much longer address than the one before\" ALT><IMG ALT=yy>",
     "<IMG ALT=x SRC=a><IMG ALT SRC=a much longer address than the one before><IMG ALT=yy>"},
    // literal elements: tags and references are text up to the own end tag
    {"<XMP><B>&amp;</xmp>x", "<XMP>\"<B>&amp;\"</XMP>\"x\""},
    {"<XMP>a</XM>b</XMP>", "<XMP>\"a</XM>b\"</XMP>"},
    {"<LISTING>a<</LISTING>b", "<LISTING>\"a<\"</LISTING>\"b\""},
    {"<PLAINTEXT>a</PLAIN TEXT>", "<PLAINTEXT>\"a</PLAIN TEXT>\""},
    // end tags
    {"<UL><LI>a</>b", "<UL><LI>\"a\"</UL>\"b\""},
    {"</UL>x", "\"x\""},
    {"</B></P>", "</B></P>"},
    {"<UL><OL>x</UL>y", "<UL><OL>\"x\"</OL></UL>\"y\""},
    {"<OL>x</OL junk>y", "<OL>\"x\"</OL>\"y\""},
    // an empty element's end tag is ignored: <br/> is no break
    {"a<br/>b<BR>", "\"ab\"<BR>"},
    // declarations and comments
    {"<!DOCTYPE html PUBLIC \"-//x\">x", "\"x\""},
    {"<!-- a -- b -->x", "\"x\""},
    {"<!-->x-->y", "\"y\""},
    {"<!--a--->b", "\"b\""},
    {"<!x>y", "\"y\""},
};

INSTANTIATE_TEST_SUITE_P(Table, TokenizerCases, ::testing::ValuesIn(kCases));

TEST(Tokenizer, StrictHtmlKeepsTheQuotedValue)
{
    gPrefs.Strict_HTML = 1;
    EXPECT_EQ("<A HREF=x>y>\"z\"", Tokenize("<A HREF=\"x>y\">z"));
    gPrefs.Strict_HTML = 0;
}

TEST(Tokenizer, QuotedAndUnquotedValuesAreCut)
{
    std::string longValue(3000, 'v');
    EXPECT_EQ("<A HREF=" + std::string(1024, 'v') + ">",
              Tokenize("<A HREF=\"" + longValue + "\">"));
    EXPECT_EQ("<A HREF=" + std::string(1024, 'v') + ">", Tokenize("<A HREF=" + longValue + ">"));
}

TEST(Tokenizer, NulAfterALiteralEndTagNameIsText)
{
    std::string input("<XMP>a</XMP\0>b</XMP>c", 21);
    EXPECT_EQ(std::string("<XMP>\"a</XMP\0>b\"</XMP>\"c\"", 25), Tokenize(input));
}

TEST(Tokenizer, SourceKeepsEveryByteOnceWithCrLf)
{
    std::string source;
    Tokenize("&foo;<B>a\rb", &source);
    EXPECT_EQ("&foo;<B>a\r\nb", source);
    // Input that has CR LF keeps it once, also when a block ends between
    // the two; a LF alone stays alone.
    for (int cut : {-1, 2, 3, 4}) {
        Tokenize("a\r\nb\nc\r\r\nd", &source, cut);
        EXPECT_EQ("a\r\nb\nc\r\n\r\nd", source) << "cut at " << cut;
    }
}

TEST(Tokenizer, WriteCallsBlockDoneAfterEachBlock)
{
    Recorder r = {&kRecorderClass, "", "", "", 0, 0, 0};
    Stream *s = SGML_Create(NULL, &gHtmlDtd, &r, NULL);
    char block[] = "ab";
    s->cls->write(s, block, 2);
    s->cls->putChar(s, 'c');
    s->cls->write(s, block, 2);
    EXPECT_EQ(2, r.blocks);
    s->cls->abort(s, -10000);
    EXPECT_EQ(1, r.aborted);
    EXPECT_EQ(0, r.freed);
}

TEST(Tokenizer, FailingSourceStopsTheStream)
{
    static const StructuredClass failing = {
        "Failing", RecFree, RecAbort, RecPutChar, RecPutString, RecWrite, RecStart,
        RecEnd, RecEntity, [](void *, const char *, int) { return -1; }, RecBlock, NULL,
    };
    Recorder r = {&failing, "", "", "", 0, 0, 0};
    Stream *s = SGML_Create(NULL, &gHtmlDtd, &r, NULL);
    char block[] = "abc";
    EXPECT_EQ(0, s->cls->write(s, block, 3));
    EXPECT_EQ(0, s->cls->putString(s, "x"));
    EXPECT_EQ("", r.text);
    s->cls->free(s);
}

TEST(Tokenizer, TablesAreSortedForTheirSearches)
{
    for (int i = 1; i < gHtmlDtd.elementCount; i++)
        EXPECT_LT(_stricmp(gHtmlElements[i - 1].name, gHtmlElements[i].name), 0) << i;
    for (int i = 1; i < gHtmlDtd.entityCount; i++)
        EXPECT_LT(strcmp(gHtmlEntityNames[i - 1], gHtmlEntityNames[i]), 0) << i;
    for (int i = 0; i < gHtmlDtd.elementCount; i++) {
        EXPECT_EQ(&gHtmlElements[i], SGML_FindElement(&gHtmlDtd, gHtmlElements[i].name));
        EXPECT_LE(gHtmlElements[i].attributeCount, SGML_MAX_ATTRIBUTES);
    }
    EXPECT_EQ(75, gHtmlDtd.elementCount);
    EXPECT_EQ(71, gHtmlDtd.entityCount);
    EXPECT_EQ(HTML_XMP, SGML_FindElement(&gHtmlDtd, "xmp") - gHtmlElements);
    EXPECT_EQ(-1, SGML_FindEntity(&gHtmlDtd, "AMP"));
}

TEST(Tokenizer, DeepAndMalformedMarkupTakesLinearTime)
{
    // 100000 open lists, then 100000 end tags of a list that is not open,
    // then the end of the outer list, which closes them all: each end tag
    // costs constant time.
    std::string input = "<DL>";
    for (int i = 0; i < 100000; i++)
        input += "<UL>";
    for (int i = 0; i < 100000; i++)
        input += "</OL>";
    input += "</DL>";
    input += std::string(1 << 20, 'x');   // a megabyte without a blank
    input += "<" + std::string(100000, 'A');
    DWORD start = GetTickCount();
    std::string log = Tokenize(input);
    EXPECT_LT(GetTickCount() - start, 10000u);
    EXPECT_EQ(4 + 100000u * 4 + 100000u * 5 + 5 + (1u << 20) + 2, log.size());
}

}  // namespace
