/* Error reporting: silent records and their codes, the formatting of
 * message texts, and what a shown text asks of the windows. */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include "core/error.h"
#include "core/window.h"
#include "lumeret_core_ids.h"

namespace {

/* A browser-window record, no window needed. */
struct TestWindow {
    WindowRecord *record;
    TestWindow()
    {
        // calloc zeroes the record, so jobError and ddeTransaction start at 0 and a test sets just
        // the fields that make its record special.
        record = (WindowRecord *)calloc(1, sizeof(WindowRecord));
        record->type = WINDOW_BROWSER;
    }
    ~TestWindow() { free(record); }
};

/* Stand-ins for the windows: what was shown and how the busy animation went. */
std::string gShown;
int gAnimating;
std::string gAnimationSteps;
int keepText(WindowRecord *, const char *text)
{
    gShown += text;
    // The bar closes each text, so a pair joined into one message ("first part|") can be told from
    // two separate messages.
    gShown += "|";
    return 1;
}
int setAnimation(WindowRecord *, int on)
{
    // Answers the state before the call, so that whoever pauses the animation can put back what it
    // found.
    int was = gAnimating;
    gAnimating = on;
    gAnimationSteps += on ? "1" : "0";
    return was;
}

TEST(ErrorTest, SilentRecordsKeepACodeAndShowNothing)
{
    struct { int id, code; } cases[] = {
        {20056, -3}, {20061, -3}, {IDS_SERVER_PROBLEM, -3}, {20074, -4}, {IDS_NO_MEMORY, -16},
    };
    // Two kinds of silent record: one whose type is WINDOW_JOB, and a browser record with a
    // nonzero ddeTransaction. Either one alone is enough to keep the code in jobError.
    TestWindow job, answering;
    job.record->type = WINDOW_JOB;
    answering.record->ddeTransaction = 12;
    for (auto &c : cases) {
        ERR_Report(job.record, c.id, "x", 0);
        EXPECT_EQ(c.code, job.record->jobError) << c.id;
        ERR_Report(answering.record, c.id, "x", 0);
        EXPECT_EQ(c.code, answering.record->jobError) << c.id;
    }
    // An id outside the table gets -16, the same code as IDS_NO_MEMORY.
    EXPECT_EQ(-16, ERR_SilentCode(12345));
}

TEST(ErrorTest, FormatTakesTheGivenTextsInOrderAndNeverReadsThemAsFormats)
{
    // A null text counts as empty. A conversion beyond the two texts yields nothing, a lone % at
    // the end is dropped, and numeric conversions such as %03ld take their digits from a text.
    struct { const char *format, *first, *second, *expected; } cases[] = {
        {"%s%s", "a", "b", "ab"},
        {"'%s' could not be found.", "x%sy", 0, "'x%sy' could not be found."},
        {"%s and %s", 0, "second", "second and "},
        {"Could not execute command (error %d): %s", "2", "cmd", "Could not execute command (error 2): cmd"},
        {"100%% of %.3s", "abcdef", 0, "100% of abc"},
        {"%ld,%03ld bytes", "1", "234", "1,234 bytes"},
        {"no conversions", "unused", 0, "no conversions"},
        {"%s%s%s", "a", "b", "ab"},
        {"trailing %", "a", 0, "trailing "},
    };
    for (auto &c : cases) {
        char out[128];
        ERR_FormatText(out, sizeof out, c.format, c.first, c.second);
        EXPECT_STREQ(c.expected, out) << c.format;
    }
}

TEST(ErrorTest, FormatIsCutToTheBuffer)
{
    std::string big(5000, 'z');
    char out[16];
    ERR_FormatText(out, sizeof out, "[%s]", big.c_str(), 0);
    // Of the 16 bytes one is the terminator, which leaves '[' and 14 of the 5000 z's; the closing
    // bracket is cut off.
    EXPECT_EQ(15u, strlen(out));
    EXPECT_EQ('[', out[0]);
}

TEST(ErrorTest, ShownTextsGoToTheWindowsWithTheBusyAnimationPaused)
{
    gShown.clear();
    gAnimationSteps.clear();
    // The animation starts out running, so each shown text must log a stop and a restart: "01" per
    // text, "0101" for the two.
    gAnimating = 1;
    gErrorWindows.show = keepText;
    gErrorWindows.setBusyAnimation = setAnimation;
    TestWindow w;
    EXPECT_EQ(1, ERR_Show(w.record, IDS_TEXT_PAIR, "first ", "part"));
    ERR_Report(w.record, IDS_NO_MEMORY, 0, 0);
    EXPECT_EQ("first part|Insufficient memory for requested operation.  Close unused applications "
              "and try again.|",
              gShown);
    EXPECT_EQ("0101", gAnimationSteps);
    EXPECT_EQ(1, gAnimating);

    /* Without windows a text is shown nowhere. */
    gErrorWindows = ErrorWindows();
    EXPECT_EQ(0, ERR_Show(w.record, IDS_NO_MEMORY, 0, 0));
}

}  // namespace
