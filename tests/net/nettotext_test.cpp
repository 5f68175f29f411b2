/* The NetToText stage: line ends become single CRs, also across blocks. */
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "alloc_counter.h"
#include "core/window.h"
#include "net/nettotext.h"
#include "net/request.h"
#include "net_fixture.h"

// Checks that the stage turns CR LF, LF and CR line ends into single CRs wherever the blocks are
// split, and that abort and the initial function reach its target. Each test puts the stage in
// front of a recording stream, drives it through its class table and reads the shared
// gStreamRecord, which must be reset before the recording stream is made. Convert does this for
// plain writes, giving each block as a writable copy, and reads the result after the stage is
// freed.
static std::string Convert(const std::vector<std::string> &blocks)
{
    TEST_ResetStreamRecord();
    Stream *target = TEST_RecordingConverter(0, 0, 0, 0, 0, 0);
    Stream *stage = FMT_NetToTextCreate(target);
    for (const std::string &block : blocks) {
        std::vector<char> copy(block.begin(), block.end());
        stage->cls->write(stage, copy.data(), (int)copy.size());
    }
    stage->cls->free(stage);
    return TEST_Recorded();
}

TEST(NetToText, LineEnds)
{
    // An LF directly after a CR belongs to it, even with an empty block between them: "a\r", "",
    // "\nb" gives one CR. A second CR is a line end of its own, so "a\r", "\r\n" gives two.
    struct Case {
        std::vector<std::string> blocks;
        const char *expected;
    } cases[] = {
        {{"a\r\nb\nc\r"}, "a\rb\rc\r"},
        {{"a\r", "\nb"}, "a\rb"},
        {{"a\r\n\n"}, "a\r\r"},
        {{"\n\n"}, "\r\r"},
        {{"a\r", "", "\nb"}, "a\rb"},
        {{"a\r", "\r\n"}, "a\r\r"},
        {{"\r\r\n"}, "\r\r"},
        {{"plain"}, "plain"},
    };
    for (const Case &c : cases) {
        std::string trace;
        for (const std::string &b : c.blocks)
            trace += "[" + b + "]";
        SCOPED_TRACE(trace);
        EXPECT_EQ(Convert(c.blocks), c.expected);
    }
}

TEST(NetToText, CharactersStringsAndEnds)
{
    TEST_ResetStreamRecord();
    // Counting starts before the two streams are made, so that both are included in the check for
    // live blocks below.
    ALLOC_Start();
    Stream *stage = FMT_NetToTextCreate(TEST_RecordingConverter(0, 0, 0, 0, 0, 0));
    ASSERT_NE(stage, nullptr);
    EXPECT_STREQ(stage->cls->name, "NetToText");
    EXPECT_STREQ(stage->cls->statusFormat, "Receiving test data: %s");
    EXPECT_STREQ(stage->cls->statusFormatLength, "Receiving test data (%s): %s");
    stage->cls->putChar(stage, 'x');
    stage->cls->putChar(stage, '\r');
    // This LF completes the CR before it and adds nothing, yet the call must still answer 1. The
    // LF after it stands alone, which gives the second CR behind the x.
    EXPECT_EQ(stage->cls->putChar(stage, '\n'), 1);
    stage->cls->putChar(stage, '\n');
    stage->cls->putString(stage, "y\r\nz\n");  /* a constant: must not be written to */
    EXPECT_STREQ(TEST_Recorded(), "x\r\ry\rz\r");
    // No free follows: abort has to pass its code to the target and release both streams, which
    // the live count of 0 confirms.
    stage->cls->abort(stage, STREAM_CANCELLED);
    EXPECT_EQ(gStreamRecord.aborts, 1);
    EXPECT_EQ(gStreamRecord.abortCode, STREAM_CANCELLED);
    EXPECT_EQ(ALLOC_Live(), 0);
    EXPECT_EQ(ALLOC_DoubleFrees(), 0);
    ALLOC_Stop();
    EXPECT_EQ(FMT_NetToTextCreate(nullptr), nullptr);
}

/* The stage's initial function runs the target's in its place. */
TEST(NetToText, RunsTheTargetsInitialFunction)
{
    TEST_ResetStreamRecord();
    gStreamRecord.withInit = 1;
    gStreamRecord.initResult = 1;
    Stream *stage = FMT_NetToTextCreate(TEST_RecordingConverter(0, 0, 0, 0, 0, 0));
    // Neither case expects -99, so a result that was never written would show.
    int result = -99;
    void *block = STREAM_NewInitBlock(stage, 0, &result);
    ASSERT_GT(TEST_RunThread(stage->cls->initialState, block, TEST_JobWindow(), 20), 0);
    EXPECT_EQ(gStreamRecord.initCalls, 1);
    EXPECT_EQ(result, 1);
    stage->cls->free(stage);

    // Now the target has no initial function. The stage's own must still end and report 1,
    // although the cleared initResult is 0.
    TEST_ResetStreamRecord();
    stage = FMT_NetToTextCreate(TEST_RecordingConverter(0, 0, 0, 0, 0, 0));
    result = -99;
    block = STREAM_NewInitBlock(stage, 0, &result);
    ASSERT_GT(TEST_RunThread(stage->cls->initialState, block, TEST_JobWindow(), 20), 0);
    EXPECT_EQ(result, 1);
    stage->cls->free(stage);
}
