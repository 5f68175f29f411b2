// The busy and progress stack of a window: levels, nested ranges, the
// forward-only gauge and the balance of pushes and pops.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include "core/busy.h"
#include "core/window.h"
#include "shell/statusbar.h"

namespace {

// These tests drive the busy stack on a zeroed WindowRecord that has no real window behind it.
// They push entries, change the top one through the BUSY_ calls and read the outcome straight from
// the record. The stack is a linked list with the newest entry at its head, so w.busyStack is the
// entry that the calls act on first. A test may end with entries still pushed, because the
// teardown unwinds them.
class Busy : public ::testing::Test {
protected:
    WindowRecord w;
    void SetUp() override { memset(&w, 0, sizeof w); }
    void TearDown() override
    {
        // The loop ends only because each pop lowers busyDepth.
        while (w.busyDepth > 0)
            BUSY_Pop(&w);
    }
};

TEST_F(Busy, LevelsInheritAndNeverDrop)
{
    EXPECT_EQ(0, BUSY_GetLevel(&w));
    BUSY_Push(&w, -1, "one");
    EXPECT_EQ(1, BUSY_GetLevel(&w));       // -1 on an empty stack
    BUSY_Push(&w, 3, "two");
    EXPECT_EQ(3, BUSY_GetLevel(&w));
    BUSY_Push(&w, 2, "three");
    EXPECT_EQ(3, BUSY_GetLevel(&w));       // 2 over 3 stays 3
    BUSY_Push(&w, -1, 0);
    EXPECT_STREQ("three", w.busyStack->message);   // no text: the one below
    EXPECT_EQ(4, w.busyDepth);
    BUSY_Pop(&w);
    BUSY_Pop(&w);
    EXPECT_EQ(3, BUSY_GetLevel(&w));
    BUSY_Pop(&w);
    BUSY_Pop(&w);
    EXPECT_EQ(0, BUSY_GetLevel(&w));
    EXPECT_EQ(nullptr, w.busyStack);
    BUSY_Pop(&w);                           // empty: nothing
    EXPECT_EQ(0, w.busyDepth);
    EXPECT_EQ(0, BUSY_GetLevel(nullptr));
    BUSY_Push(nullptr, 3, "x");             // no window: nothing
}

TEST_F(Busy, SetLevelReachesTheTopEntries)
{
    BUSY_Push(&w, 3, "a");
    BUSY_Push(&w, 3, "b");
    BUSY_Push(&w, 3, "c");
    // Unlike a push, this call can lower a level: all three entries go from 3 to 2. The last
    // argument is how many entries to change, counted from the top.
    BUSY_SetLevel(&w, 2, BUSY_ALL_ENTRIES);
    for (BusyEntry *e = w.busyStack; e; e = e->next)
        EXPECT_EQ(2, e->level);
    BUSY_SetLevel(&w, 1, 1);
    EXPECT_EQ(1, w.busyStack->level);
    EXPECT_EQ(2, w.busyStack->next->level);
}

TEST_F(Busy, NestedRangeStartsWhereItsParentStands)
{
    BUSY_Push(&w, -1, "outer");
    BusyEntry *outer = w.busyStack;
    outer->low = 20;
    outer->high = 60;
    outer->range = 1000;
    BUSY_Push(&w, -1, "inner");
    // The outer position is still 0 of 1000, which maps to its low end of 20.
    EXPECT_EQ(20, w.busyStack->low);
    EXPECT_EQ(100, w.busyStack->high);      // the child's end is not mapped
    EXPECT_EQ(20, BUSY_MapPosition(w.busyStack, 0));
}

TEST_F(Busy, RangeAndForwardOnlyPosition)
{
    BUSY_Push(&w, -1, "load");
    BUSY_SetRange(&w, 0, 100, 0);
    EXPECT_EQ(1u, w.busyStack->range);      // range 0 is range 1
    BUSY_SetRange(&w, 0, 100, 1000);
    BUSY_SetPosition(&w, 9);                // 0.9 %: not stored
    EXPECT_EQ(0u, w.busyStack->position);
    BUSY_SetPosition(&w, 500);
    EXPECT_EQ(500u, w.busyStack->position);
    EXPECT_EQ(50, w.gaugePercent);
    BUSY_SetPosition(&w, 200);              // never back
    EXPECT_EQ(500u, w.busyStack->position);
    EXPECT_EQ(50, w.gaugePercent);
    BUSY_SetRange(&w, 150, 120, 10);        // low clamped to 99; high below low
    EXPECT_EQ(99, w.busyStack->low);
    EXPECT_EQ(100, w.busyStack->high);
}

TEST_F(Busy, MessageAtModalLevelClearsTheStatusText)
{
    BUSY_Push(&w, 1, "short");
    strcpy(w.statusText, "link text");
    // Level -1 keeps the entry at level 1, so the status text survives and is shown in preference
    // to the busy message.
    BUSY_SetMessage(&w, -1, "a much longer message than before");
    EXPECT_STREQ("a much longer message than before", w.busyStack->message);
    EXPECT_STREQ("link text", w.statusText);
    EXPECT_STREQ("link text", BHBAR_ShownText(&w));
    BUSY_SetMessage(&w, 3, "modal");
    EXPECT_EQ(3, w.busyStack->level);
    EXPECT_STREQ("", w.statusText);
    EXPECT_STREQ("modal", BHBAR_ShownText(&w));
}

}  // namespace
