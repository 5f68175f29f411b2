/* Error reporting: silent records and their codes, the formatting of
 * message texts, and where a shown text goes (the Errors window of the
 * window concerned, the thread's window, or the pending text). */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include "core/async.h"
#include "core/error.h"
#include "core/window.h"
#include "lumeret_core_ids.h"
#include "lumeret_shell_ids.h"
#include "shell/errorwin.h"

namespace {

/* A browser-window record with a real top-level frame. */
struct TestWindow {
    WindowRecord *record;
    TestWindow()
    {
        record = (WindowRecord *)calloc(1, sizeof(WindowRecord));
        record->type = WINDOW_BROWSER;
        record->frameWindow = CreateWindowA("STATIC", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                            NULL, NULL, GetModuleHandleA(NULL), NULL);
    }
    ~TestWindow()
    {
        if (record->errorsWindow)
            DestroyWindow(record->errorsWindow);
        DestroyWindow(record->frameWindow);
        free(record);
    }
    std::string errorsText() const
    {
        char text[4096] = "";
        if (record->errorsWindow)
            GetDlgItemTextA(record->errorsWindow, IDC_ERRORS_TEXT, text, sizeof text);
        return text;
    }
};

/* Moves whatever earlier tests left pending out of the way. */
void dropPending()
{
    TestWindow sink;
    ERRWIN_FlushPending(sink.record);
}

TEST(ErrorTest, SilentRecordsKeepACodeAndShowNothing)
{
    struct { int id, code; } cases[] = {
        {20056, -3}, {20061, -3}, {IDS_SERVER_PROBLEM, -3}, {20074, -4}, {IDS_NO_MEMORY, -16},
    };
    TestWindow job, answering;
    job.record->type = WINDOW_JOB;
    answering.record->ddeTransaction = 12;
    for (auto &c : cases) {
        ERR_Report(job.record, c.id, "x", 0);
        EXPECT_EQ(c.code, job.record->jobError) << c.id;
        ERR_Report(answering.record, c.id, "x", 0);
        EXPECT_EQ(c.code, answering.record->jobError) << c.id;
    }
    EXPECT_EQ(nullptr, job.record->errorsWindow);
    EXPECT_EQ(nullptr, answering.record->errorsWindow);
    EXPECT_EQ(-16, ERR_SilentCode(12345));
}

TEST(ErrorTest, FormatTakesTheGivenTextsInOrderAndNeverReadsThemAsFormats)
{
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
    EXPECT_EQ(15u, strlen(out));
    EXPECT_EQ('[', out[0]);
}

TEST(ErrorTest, TextsForAWindowAppearInItsErrorsWindowEachOnItsLine)
{
    dropPending();
    TestWindow w;
    ERR_Report(w.record, IDS_TEXT_PAIR, "first", 0);
    ERR_Report(w.record, IDS_TEXT_PAIR, "second ", "part");
    ASSERT_NE(nullptr, w.record->errorsWindow);
    EXPECT_EQ("first\r\nsecond part\r\n", w.errorsText());
    EXPECT_FALSE(IsWindowEnabled(w.record->frameWindow));

    /* Closing it enables the frame again and forgets it; the next error
     * opens a new, empty one. */
    SendMessageA(w.record->errorsWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(nullptr, w.record->errorsWindow);
    EXPECT_TRUE(IsWindowEnabled(w.record->frameWindow));
    ERR_Report(w.record, IDS_NO_MEMORY, 0, 0);
    EXPECT_EQ("Insufficient memory for requested operation.  Close unused applications and try again.\r\n",
              w.errorsText());
}

TEST(ErrorTest, TextsWithoutAnyWindowWaitForTheFirstWindow)
{
    dropPending();
    ERR_Report(0, IDS_TEXT_PAIR, "x%sy", 0);
    ERR_Report(0, IDS_TEXT_PAIR, "a", "b");
    TestWindow first;
    ERRWIN_FlushPending(first.record);
    EXPECT_EQ("x%sy\r\nab\r\n\r\n", first.errorsText());
    TestWindow second;
    ERRWIN_FlushPending(second.record);   /* nothing pending any more */
    EXPECT_EQ(nullptr, second.record->errorsWindow);
}

/* A step that reports with no window. */
int gReportId;
int Reporter_Async(WindowRecord *, int, void **)
{
    ERR_Report(0, gReportId, "step", 0);
    return ASYNC_DONE;
}

TEST(ErrorTest, ReportWithoutWindowInsideAStepConcernsTheThreadsWindow)
{
    dropPending();
    TestWindow w;
    ASYNC_Init();
    gReportId = IDS_TEXT_PAIR;
    ASYNC_StartThread(Reporter_Async, 0, w.record);
    ASYNC_RunSlice();
    EXPECT_EQ("step\r\n", w.errorsText());
}

TEST(ErrorTest, ReportWithoutWindowFromAWindowlessJobStaysSilent)
{
    dropPending();
    TestWindow job;
    job.record->type = WINDOW_JOB;
    ASYNC_Init();
    gReportId = 20061;
    ASYNC_StartThread(Reporter_Async, 0, job.record);
    ASYNC_RunSlice();
    EXPECT_EQ(-3, job.record->jobError);
    TestWindow later;
    ERRWIN_FlushPending(later.record);
    EXPECT_EQ(nullptr, later.record->errorsWindow);  /* nothing was kept */
}

}  // namespace
