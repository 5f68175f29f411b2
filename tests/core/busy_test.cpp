/* The busy stack below the windows: kept without any window code, and what
 * it asks of the windows, in the order the windows must see it. */
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "core/busy.h"
#include "core/window.h"

namespace {

/* Stand-ins for the windows: each call leaves a mark in gSeen. */
std::string gSeen;
// Records one call in gSeen. The closing "|" keeps neighbouring marks apart, so a whole run
// compares as one string, and a missing, repeated or reordered call fails the test.
void mark(const std::string &what)
{
    gSeen += what;
    gSeen += "|";
}
void updateGauge(WindowRecord *, int percent) { mark("gauge " + std::to_string(percent)); }
void drawStatusText(WindowRecord *) { mark("draw"); }
void setStatusText(WindowRecord *, const char *text) { mark(std::string("text '") + text + "'"); }
void enableStopButton(HWND, int enabled) { mark(enabled ? "stop on" : "stop off"); }
int setBusyAnimation(WindowRecord *, int on)
{
    mark(on ? "anim on" : "anim off");
    return 0;
}
// Reads busyCursor at the moment of the call, so the mark shows the new value only if the stack
// stores it before asking for the refresh.
void refreshCursor(WindowRecord *w) { mark("cursor " + std::to_string(w->busyCursor)); }
void beginProgress(const char *app, unsigned transaction, const char *message)
{
    mark(std::string("begin ") + app + " " + std::to_string(transaction) + " " + message);
}
void setProgressRange(const char *, unsigned, int range) { mark("range " + std::to_string(range)); }
void endProgress(const char *app, unsigned) { mark(std::string("end ") + app); }

class BusyStack : public ::testing::Test {
protected:
    WindowRecord w;
    void SetUp() override
    {
        memset(&w, 0, sizeof w);
        gSeen.clear();
    }
    void TearDown() override
    {
        // Pops whatever a failed assertion left pushed, while the table still holds the functions
        // that test used.
        while (w.busyDepth > 0)
            BUSY_Pop(&w);
        // The table is global: a zeroed one is what the test without windows relies on, whatever
        // ran before it.
        memset(&gBusyWindows, 0, sizeof gBusyWindows);
    }
};

TEST_F(BusyStack, WithoutWindowsTheStackIsKeptAndNothingShows)
{
    strcpy(w.progressApp, "PEER");
    w.stopButton = (HWND)1;   // never touched: nobody shows the stack
    BUSY_Push(&w, BUSY_MODAL, "Loading");
    // Position 100 of 200 would be halfway, yet gaugePercent stays 0 below because the gauge is
    // worked out only for windows.
    BUSY_SetRange(&w, 0, 100, 200);
    BUSY_SetPosition(&w, 100);
    // With -1 the message changes but the level stays BUSY_MODAL.
    BUSY_SetMessage(&w, -1, "Still loading");
    EXPECT_EQ(BUSY_MODAL, BUSY_GetLevel(&w));
    EXPECT_EQ(100u, w.busyStack->position);
    EXPECT_STREQ("Still loading", w.busyStack->message);
    EXPECT_EQ(0, w.gaugePercent);
    BUSY_Pop(&w);
    EXPECT_EQ(nullptr, w.busyStack);
    EXPECT_STREQ("", w.progressApp);   // the report ends even with nobody to tell
}

TEST_F(BusyStack, TheWindowsSeeEachStepInOrder)
{
    // Filled by position, so the order here must match the order of the table's fields.
    gBusyWindows = {updateGauge,      drawStatusText, setStatusText,
                    enableStopButton, setBusyAnimation, refreshCursor,
                    beginProgress,    setProgressRange, endProgress};
    // Both values must be in place before the first push, whose "begin" mark carries them.
    strcpy(w.progressApp, "PEER");
    w.ddeTransaction = 7;
    w.stopButton = (HWND)1;
    BUSY_Push(&w, BUSY_WORKING, "Loading");
    BUSY_Push(&w, BUSY_MODAL, 0);
    BUSY_SetRange(&w, 0, 100, 4);
    BUSY_SetPosition(&w, 1);
    BUSY_Pop(&w);
    BUSY_Pop(&w);
    // Position 1 of 4 gives 1 * 100 / 4 = 25. The inner pop goes back to the outer entry, so the
    // stop button stays on; only the last pop ends the report and sends gauge -1.
    EXPECT_EQ("begin PEER 7 Loading|range 100|"
              "gauge 0|draw|stop on|anim on|"
              "cursor 3|gauge 0|text ''|stop on|anim on|"
              "gauge 0|gauge 25|"
              "cursor 0|gauge 0|draw|stop on|anim on|"
              "end PEER|gauge -1|draw|stop off|anim off|",
              gSeen);
}

}  // namespace
