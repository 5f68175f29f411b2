/* Type patterns, the standard conversions and the stream choice. */
#include <gtest/gtest.h>

#include <vector>

#include "alloc_counter.h"
#include "core/list.h"
#include "net/converter.h"
#include "net/filewriter.h"
#include "net/present.h"
#include "net/request.h"
#include "net_fixture.h"

TEST(TypePatterns, Table)
{
    struct Case {
        const char *pattern, *type;
        int match;
    } cases[] = {
        {"*", "text/html", 1},
        {"*", "nonsense", 1},
        {"*/*", "image/png", 1},
        {"*/*", "nonsense", 0},
        {"image/*", "image/gif", 1},
        {"image/*", "IMAGE/GIF", 1},
        {"image/*", "text/gif", 0},
        {"*/html", "text/html", 1},
        {"*/html", "text/HTML", 1},
        {"*/html", "text/plain", 0},
        {"text/html", "text/html", 0},  /* no pattern: equality is the caller's test */
        {"text/*", "text", 0},
        {"www/*", "www/present", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.type);
        EXPECT_EQ(FMT_MatchType(ATOM_For(c.pattern), ATOM_For(c.type)), c.match);
    }
    EXPECT_EQ(FMT_MatchType(0, ATOM_For("text/html")), 0);
    EXPECT_EQ(FMT_MatchType(ATOM_For("*/*"), 0), 0);
    EXPECT_EQ(FMT_MatchType(ATOM_For("*/*"), 999999), 0);
}

class StreamChoice : public ::testing::Test {
protected:
    Request *request;
    void SetUp() override
    {
        TEST_ResetStreamRecord();
        request = REQ_New();
        ASSERT_NE(request, nullptr);
    }
    void TearDown() override { REQ_Free(request); }
    void Add(const char *in, const char *out, Converter converter, float quality)
    {
        ASSERT_EQ(FMT_RegisterConversion(request->conversions, in, out, converter, quality), 0);
    }
};

/* A second recording converter, to tell which entry was chosen. */
static int gSecondCalls;
static Stream *SecondConverter(WindowRecord *window, Request *request, void *parameter,
                               Atom inputType, Atom outputFormat, Stream *sink)
{
    gSecondCalls++;
    return TEST_RecordingConverter(window, request, parameter, inputType, outputFormat, sink);
}

TEST_F(StreamChoice, HighestQualityWinsAndTiesGoToTheNewest)
{
    request->outputFormat = ATOM_For("www/present");
    Add("*/*", "www/present", TEST_RecordingConverter, 0.3f);
    Add("text/html", "www/present", SecondConverter, 1.0f);
    Add("text/*", "www/present", TEST_RecordingConverter, 0.5f);

    gSecondCalls = 0;
    Stream *stream = FMT_MakeStream(0, ATOM_For("text/html"), request);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(gSecondCalls, 1);
    EXPECT_EQ(gStreamRecord.inputType, ATOM_For("text/html"));
    EXPECT_EQ(gStreamRecord.outputFormat, ATOM_For("www/present"));
    stream->cls->free(stream);

    /* A type without an entry of its own falls to the wildcard. */
    gSecondCalls = 0;
    stream = FMT_MakeStream(0, ATOM_For("image/png"), request);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(gSecondCalls, 0);
    stream->cls->free(stream);

    /* Equal quality: the entry added last is met first and kept. */
    Add("image/png", "www/present", TEST_RecordingConverter, 0.7f);
    Add("image/png", "www/present", SecondConverter, 0.7f);
    gSecondCalls = 0;
    stream = FMT_MakeStream(0, ATOM_For("image/png"), request);
    EXPECT_EQ(gSecondCalls, 1);
    stream->cls->free(stream);
}

TEST_F(StreamChoice, OutputPatternsAndTheSink)
{
    Stream *sink = (Stream *)&gStreamRecord;  /* any distinct pointer */
    request->sink = sink;
    request->outputFormat = ATOM_For("www/inline_image");
    Add("image/*", "www/*", TEST_RecordingConverter, 1.0f);
    Stream *stream = FMT_MakeStream(0, ATOM_For("image/gif"), request);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(gStreamRecord.sink, sink);
    stream->cls->free(stream);

    /* No conversion is needed when the output is the type itself or any type. */
    request->outputFormat = ATOM_For("image/gif");
    EXPECT_EQ(FMT_MakeStream(0, ATOM_For("image/gif"), request), sink);
    request->outputFormat = ATOM_For("*/*");
    EXPECT_EQ(FMT_MakeStream(0, ATOM_For("text/html"), request), sink);

    /* Nothing fits. */
    request->outputFormat = ATOM_For("www/inline_image");
    EXPECT_EQ(FMT_MakeStream(0, ATOM_For("text/html"), request), nullptr);
}

TEST_F(StreamChoice, StandardConversions)
{
    ASSERT_EQ(FMT_RegisterStandardConversions(request->conversions), 0);
    int count = LIST_Count(request->conversions);
    EXPECT_GE(count, 7);  /* the presentation rows are always there */

    /* The oldest entry is the wildcard presentation at 0.3 (rows without a
     * converter in this program are left out), and html is presented at 1.0. */
    bool wildcardPresent = false, htmlPresent = false;
    for (ListNode *node = request->conversions->next; node; node = node->next) {
        ConverterEntry *entry = (ConverterEntry *)node->object;
        EXPECT_NE(entry->converter, nullptr);
        if (entry->inputType == ATOM_For("*/*") && entry->outputFormat == ATOM_For("www/present")) {
            wildcardPresent = true;
            EXPECT_FLOAT_EQ(entry->quality, 0.3f);
            EXPECT_EQ(entry->converter, MIME_Present);
        }
        if (entry->inputType == ATOM_For("text/html") && entry->outputFormat == ATOM_For("www/present")) {
            htmlPresent = true;
            EXPECT_FLOAT_EQ(entry->quality, 1.0f);
        }
    }
    EXPECT_TRUE(wildcardPresent);
    EXPECT_TRUE(htmlPresent);

    /* Inline images are never made from HTML. */
    request->outputFormat = ATOM_For("www/inline_image");
    EXPECT_EQ(FMT_MakeStream(0, ATOM_For("text/html"), request), nullptr);
}

/* The rows in their fixed order with the makers the layers above hand in at
 * start-up; a program without those makers has only the network's rows, in
 * the same order. */
TEST_F(StreamChoice, ListsAreFreedWithTheirEntries)
{
    TEST_WarmAtoms();
    ALLOC_Start();
    List *list = LIST_Create();
    ASSERT_EQ(FMT_RegisterStandardConversions(list), 0);
    ASSERT_EQ(FMT_RegisterConversion(list, "a/b", "c/d", TEST_RecordingConverter, 1.0f), 0);
    ((ConverterEntry *)list->next->object)->parameter = malloc(16);
    FMT_FreeConversions(list);
    FMT_FreeConversions(nullptr);

    /* Out of memory part way through leaves a list that frees cleanly. */
    for (int skip = 0; skip < 30; skip += 3) {
        list = LIST_Create();
        ALLOC_FailAfter(skip, 1);
        FMT_RegisterStandardConversions(list);
        ALLOC_FailAfter(0, 0);
        FMT_FreeConversions(list);
    }
    EXPECT_EQ(ALLOC_Live(), 0);
    EXPECT_EQ(ALLOC_DoubleFrees(), 0);
    ALLOC_Stop();
}
