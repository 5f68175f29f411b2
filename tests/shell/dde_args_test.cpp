// The DDE server's argument scanner and quoting, the status a load result
// reports, and long items sent through a file: in this process, without a
// peer.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "shell/ddeclient.h"
#include "shell/ddeserver.h"

namespace {

struct Token {
    bool wantsString;
    const char *expected;   // null: the argument fails
    unsigned number;
};

struct ScanCase {
    const char *text;
    std::vector<Token> tokens;
};

TEST(DdeArguments, ScannerReadsStringsAndNumbersWithBounds)
{
    const ScanCase cases[] = {
        {"\"a\",\"b\"", {{true, "a", 0}, {true, "b", 0}, {true, 0, 0}}},
        {"", {{true, "", 0}, {false, 0, 0}}},
        {",,", {{false, "", 0}, {true, "", 0}, {false, "", 0}, {false, 0, 0}}},
        {"  \"x y\"  , 12 ", {{true, "x y", 0}, {false, "12 ", 12}}},
        {"\"a\\\"b\"", {{true, "a\"b", 0}}},                 // backslash-quote
        {"\"a\\b\\\\c\"", {{true, "a\\b\\\\c", 0}}},         // other backslashes stay
        {"\"in,side\",2", {{true, "in,side", 0}, {false, "2", 2}}},
        {"plain", {{true, 0, 0}}},                          // an unquoted string
        {"\"open", {{true, 0, 0}}},
        {"\"ends\\\"", {{true, 0, 0}}},
        {"\"a\"b", {{true, 0, 0}}},
        {"0x10,010,-1,99999999999,12abc", {{false, "0x10", 16}, {false, "010", 8},
                                         {false, "-1", 0xFFFFFFFFu},
                                         {false, "99999999999", 0xFFFFFFFFu},
                                         {false, "12abc", 12}}},
        {"\"5\",5\"", {{false, 0, 0}, {false, 0, 0}}},       // quoted numbers fail
        // a text that ends in backslashes: they are doubled before the quote
        {"\"C:\\\\\"", {{true, "C:\\", 0}}},
        {"\"C:\\\\\" , \"\\\\\\\\\",1", {{true, "C:\\", 0}, {true, "\\\\", 0}, {false, "1", 1}}},
        {"\"a\\\\\\\",b\"", {{true, "a\\\",b", 0}}},   // odd: the quote is text
        // runs before a quote that goes on read as before
        {"\"a\\\\\"b\"", {{true, "a\\\"b", 0}}},
        {"\"a\\\\\\\"\"", {{true, "a\\\\\"", 0}}},
    };
    for (const ScanCase &c : cases) {
        for (size_t i = 0; i < c.tokens.size(); i++) {
            unsigned number = 7;
            const char *got = DDE_NextArgument(i == 0 ? c.text : 0, &number, c.tokens[i].wantsString);
            std::string what = std::string(c.text) + " #" + std::to_string(i);
            if (!c.tokens[i].expected) {
                EXPECT_EQ(nullptr, got) << what;
                continue;
            }
            ASSERT_NE(nullptr, got) << what;
            if (c.tokens[i].wantsString)
                EXPECT_STREQ(c.tokens[i].expected, got) << what;
            else
                EXPECT_EQ(c.tokens[i].number, number) << what;
        }
    }
    // a token stays valid while the same string is scanned
    const char *first = DDE_NextArgument("\"one\",\"two\"", 0, 1);
    const char *second = DDE_NextArgument(0, 0, 1);
    EXPECT_STREQ("one", first);
    EXPECT_STREQ("two", second);
    DDE_FreeArguments();
    EXPECT_EQ(nullptr, DDE_NextArgument(0, 0, 1)) << "nothing to continue";
}

TEST(DdeArguments, QuotedTextsReadBackAsTheyWere)
{
    // texts that read as before are written as before
    const char *cases[][2] = {
        {"plain", "\"plain\""}, {"a\"b", "\"a\\\"b\""}, {"c:\\x", "\"c:\\x\""}, {"", "\"\""},
        {"a\\\"b", "\"a\\\\\"b\""}, {"C:\\", "\"C:\\\\\""}, {"x\\\\", "\"x\\\\\\\\\""},
        {"a\\\",b", "\"a\\\\\\\",b\""}};
    for (auto &c : cases) {
        char *q = DDE_QuoteString(c[0]);
        EXPECT_STREQ(c[1], q) << c[0];
        free(q);
    }
    // any text reads back as it was, as the last argument and before others
    const char *texts[] = {"plain", "C:\\", "\\", "\\\\\\", "\"", "a\\\"b", "a\\\",b", "q\" ,x",
                           "\\\\\" ,", "end\\\"", "a\\ b\\", "\\\",\\\"", ""};
    for (const char *t : texts) {
        char *q = DDE_QuoteString(t);
        ASSERT_NE(nullptr, q);
        EXPECT_STREQ(t, DDE_NextArgument(q, 0, 1)) << q;
        std::string item = std::string(q) + " ," + q + ",7";
        EXPECT_STREQ(t, DDE_NextArgument(item.c_str(), 0, 1)) << item;
        EXPECT_STREQ(t, DDE_NextArgument(0, 0, 1)) << item;
        unsigned number = 0;
        EXPECT_NE(nullptr, DDE_NextArgument(0, &number, 0)) << item;
        EXPECT_EQ(7u, number) << item;
        free(q);
    }
    char *none = DDE_QuoteString(0);
    EXPECT_STREQ("\"\"", none);
    free(none);
    DDE_FreeArguments();
}

// Failures never report a window id, which would read as success.
TEST(DdeResults, LoadStatusTellsFailuresApart)
{
    EXPECT_EQ(5, DDE_LoadStatus(0, 5, 1));
    EXPECT_EQ(0, DDE_LoadStatus(0, 0, 1));     // a windowless download
    EXPECT_EQ(-3, DDE_LoadStatus(-3, 5, 0));
    EXPECT_EQ(-4, DDE_LoadStatus(-4, 5, 0));
    EXPECT_EQ(-1, DDE_LoadStatus(-1, 5, 1));   // a viewer application has the type
    EXPECT_EQ(-16, DDE_LoadStatus(-16, 5, 0));
    EXPECT_EQ(-16, DDE_LoadStatus(0, 5, 0));
    EXPECT_EQ(-16, DDE_LoadStatus(0, 0, 0));
}

// Items of 256 characters or more go through a file only to applications
// that declared version 1 or later.
TEST(DdeResults, LongItemsGoThroughAFileForVersionOneApplications)
{
    std::string item(300, 'x');
    char *direct = DDE_MakeItemText("NEVERDECLARED", item.c_str());
    EXPECT_EQ(item, direct);
    free(direct);

    DDEAppVersion v = {};
    snprintf(v.application, sizeof v.application, "%s", "DECLARED");
    v.major = 1;
    gDDEAppVersions = &v;
    char *shortItem = DDE_MakeItemText("declared", "1,2");
    EXPECT_STREQ("1,2", shortItem);
    free(shortItem);
    char *viaFile = DDE_MakeItemText("declared", item.c_str());
    ASSERT_NE(nullptr, viaFile);
    ASSERT_EQ('^', viaFile[0]);
    FILE *f = fopen(viaFile + 1, "rb");
    ASSERT_NE(nullptr, f);
    char buffer[512] = "";
    size_t n = fread(buffer, 1, sizeof buffer, f);
    fclose(f);
    EXPECT_EQ(item, std::string(buffer, n)) << "the item without its NUL";
    // our own server reads such a file back and deletes it
    char *back = DDE_ReadArgumentFile(viaFile + 1);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(item, back);
    free(back);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(viaFile + 1));
    free(viaFile);
    gDDEAppVersions = 0;
    DDE_ClientShutdown();
}

}  // namespace
