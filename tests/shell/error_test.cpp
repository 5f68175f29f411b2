/* Where a reported text goes: the Errors window of the window concerned,
 * the thread's window, or the pending text. */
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
#include "shell_fixture.h"

namespace {

/* A framed browser-window record whose Errors window can be read. */
struct TestWindow : FramedWindow {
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
