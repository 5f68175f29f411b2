/* The cooperative thread engine: scheduling order, sub-calls, ending (each
 * frame's -1 call exactly once, each params block freed), blocking and
 * tokens, and re-entrant ends from inside a step. */
#include <gtest/gtest.h>

#include <malloc.h>
#include <stdlib.h>
#include <string.h>

#include "core/async.h"

namespace {

WindowRecord *const kWinA = (WindowRecord *)0x1000;
WindowRecord *const kWinB = (WindowRecord *)0x2000;

/* A log of calls "name:state" kept in a fixed buffer, so that nothing is
 * allocated while a scenario runs (the heap is counted around it). */
char gLog[2048];

void logCall(const char *name, int state)
{
    char item[64];
    snprintf(item, sizeof item, "%s%s:%d", gLog[0] ? " " : "", name, state);
    strncat(gLog, item, sizeof gLog - strlen(gLog) - 1);
}

/* Number of blocks of the C heap in use. */
int usedHeapBlocks()
{
    _HEAPINFO info;
    int used = 0;
    info._pentry = NULL;
    while (_heapwalk(&info) == _HEAPOK)
        if (info._useflag == _USEDENTRY)
            used++;
    return used;
}

/* A params block that names its function in the log. */
struct Named {
    const char *name;
    int steps;    /* states to walk through before finishing */
};

void *named(const char *name, int steps = 0)
{
    Named *p = (Named *)calloc(1, sizeof(Named));
    p->name = name;
    p->steps = steps;
    return p;
}

int Walker_Async(WindowRecord *, int state, void **params)
{
    Named *p = (Named *)*params;
    logCall(p->name, state);
    if (state == ASYNC_ABORT)
        return ASYNC_DONE;
    return state < p->steps ? state + 1 : ASYNC_DONE;
}

/* Runs the same state for ever. */
int Spinner_Async(WindowRecord *, int state, void **params)
{
    Named *p = (Named *)*params;
    logCall(p->name, state);
    return state == ASYNC_ABORT ? ASYNC_DONE : 1;
}

/* State 0 pushes a walker; state 1 ends. */
int Caller_Async(WindowRecord *, int state, void **params)
{
    Named *p = (Named *)*params;
    logCall(p->name, state);
    if (state == 0) {
        ASYNC_DoCall(Walker_Async, named("sub", 1));
        return 1;
    }
    return ASYNC_DONE;
}

/* Pushes a sub-call and finishes in the same step. */
int Handoff_Async(WindowRecord *, int state, void **params)
{
    Named *p = (Named *)*params;
    logCall(p->name, state);
    if (state == 0)
        ASYNC_DoCall(Walker_Async, named("tail", 0));
    return ASYNC_DONE;
}

/* Pushes a sub-call (never run before the end) and waits. */
int Pusher_Async(WindowRecord *, int state, void **params)
{
    Named *p = (Named *)*params;
    logCall(p->name, state);
    if (state == 0) {
        ASYNC_DoCall(Spinner_Async, named("pushed"));
        return 5;
    }
    return state == ASYNC_ABORT ? ASYNC_DONE : 5;
}

class AsyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASYNC_Init();
        gLog[0] = 0;
    }
    void TearDown() override
    {
        while (gThreadList)
            ASYNC_EndThread(gThreadList);
    }
};

TEST_F(AsyncTest, ThreadsTakeTurnsNewestFirstAndSkipBlockedOnes)
{
    AsyncThread *a = ASYNC_StartThread(Spinner_Async, named("A"), kWinA);
    AsyncThread *b = ASYNC_StartThread(Spinner_Async, named("B"), kWinB);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(1u, a->id);
    EXPECT_EQ(2u, b->id);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(1, ASYNC_RunSlice());
    EXPECT_STREQ("B:0 A:0 B:1 A:1", gLog);

    gLog[0] = 0;
    ASYNC_Block(b);
    ASYNC_RunSlice();
    ASYNC_RunSlice();
    EXPECT_STREQ("A:1 A:1", gLog);

    ASYNC_Block(a);
    EXPECT_EQ(0, ASYNC_RunSlice());
    EXPECT_TRUE(ASYNC_AnyThreads());
}

TEST_F(AsyncTest, EmptyListRunsNothing)
{
    EXPECT_EQ(0, ASYNC_RunSlice());
    EXPECT_FALSE(ASYNC_AnyThreads());
    EXPECT_EQ(nullptr, ASYNC_CurrentThread());
    EXPECT_EQ(nullptr, ASYNC_ThreadWindow(nullptr));
}

TEST_F(AsyncTest, SubCallRunsBeforeTheCallerResumes)
{
    AsyncThread *t = ASYNC_StartThread(Caller_Async, named("caller"), kWinA);
    while (ASYNC_RunSlice())
        ;
    EXPECT_STREQ("caller:0 sub:0 sub:1 caller:1", gLog);
    EXPECT_FALSE(ASYNC_ThreadExists(t));
}

TEST_F(AsyncTest, SubCallPushedByAFinishingStepReturnsToTheCallersCaller)
{
    /* outer -> caller-like frame that hands off to "tail" -> back to outer */
    struct Outer {
        static int fn(WindowRecord *, int state, void **params)
        {
            logCall("outer", state);
            if (state == 0) {
                ASYNC_DoCall(Handoff_Async, named("handoff"));
                return 1;
            }
            return ASYNC_DONE;
        }
    };
    ASYNC_StartThread(Outer::fn, 0, kWinA);
    while (ASYNC_RunSlice())
        ;
    EXPECT_STREQ("outer:0 handoff:0 tail:0 outer:1", gLog);
}

TEST_F(AsyncTest, EndingCallsEveryUnfinishedFrameOnceTopDownAndFreesEveryBlock)
{
    int before = usedHeapBlocks();
    AsyncThread *t = ASYNC_StartThread(Pusher_Async, named("bottom"), kWinA);
    ASYNC_RunSlice();            /* bottom:0 pushes "pushed", never run */
    ASYNC_EndThread(t);
    int after = usedHeapBlocks();
    EXPECT_STREQ("bottom:0 pushed:0 pushed:-1 bottom:-1", gLog);
    EXPECT_EQ(before, after);
    EXPECT_FALSE(ASYNC_AnyThreads());
}

TEST_F(AsyncTest, NeverRunFrameThatFinishesInStateZeroGetsNoAbortCall)
{
    AsyncThread *t = ASYNC_StartThread(Walker_Async, named("w", 0), kWinA);
    ASYNC_EndThread(t);
    EXPECT_STREQ("w:0", gLog);
}

TEST_F(AsyncTest, StepGivingUpWithMinusOneGetsOneCleanUpCallThenEnds)
{
    struct GiveUp {
        static int fn(WindowRecord *, int state, void **)
        {
            logCall("g", state);
            return ASYNC_ABORT;
        }
    };
    int before = usedHeapBlocks();
    ASYNC_StartThread(GiveUp::fn, malloc(16), kWinA);
    while (ASYNC_RunSlice())
        ;
    int after = usedHeapBlocks();
    EXPECT_STREQ("g:0 g:-1", gLog);
    EXPECT_EQ(before, after);
}

TEST_F(AsyncTest, ReplacedBlockIsTheOneFreed)
{
    struct Swap {
        static int fn(WindowRecord *, int state, void **params)
        {
            free(*params);
            *params = malloc(100);
            return ASYNC_DONE;
        }
    };
    int before = usedHeapBlocks();
    ASYNC_StartThread(Swap::fn, malloc(8), kWinA);
    ASYNC_RunSlice();
    EXPECT_EQ(before, usedHeapBlocks());
}

TEST_F(AsyncTest, TokenBlockSurvivesPlainUnblocks)
{
    AsyncThread *t = ASYNC_StartThread(Spinner_Async, named("t"), kWinA);
    ASYNC_BlockOnToken(t, 7);
    EXPECT_EQ(0, ASYNC_Unblock(t));
    ASYNC_UnblockWindowThreads(kWinA);
    EXPECT_TRUE(t->blocked);
    EXPECT_EQ(0, ASYNC_UnblockOnToken(t, 8));
    EXPECT_EQ(1, ASYNC_UnblockOnToken(t, 7));
    EXPECT_FALSE(t->blocked);

    ASYNC_BlockOnToken(t, 7);
    ASYNC_BlockWindowThreads(kWinA);   /* becomes a plain block */
    EXPECT_EQ(0u, t->blockToken);
    ASYNC_UnblockWindowThreads(kWinA);
    EXPECT_FALSE(t->blocked);
}

TEST_F(AsyncTest, WindowBlocksTouchOnlyThatWindowsThreads)
{
    AsyncThread *a = ASYNC_StartThread(Spinner_Async, named("a"), kWinA);
    AsyncThread *b = ASYNC_StartThread(Spinner_Async, named("b"), kWinB);
    ASYNC_BlockWindowThreads(kWinA);
    EXPECT_TRUE(a->blocked);
    EXPECT_FALSE(b->blocked);
    ASYNC_RunSlice();
    ASYNC_RunSlice();
    EXPECT_STREQ("b:0 b:1", gLog);
}

/* The step of the first thread of window A ends all of A's threads. */
int EndMyWindow_Async(WindowRecord *window, int state, void **params)
{
    Named *p = (Named *)*params;
    logCall(p->name, state);
    if (state == 0) {
        ASYNC_EndWindowThreads(window);
        logCall("after-end", 0);
        return 1;
    }
    return ASYNC_DONE;
}

TEST_F(AsyncTest, EndingOwnWindowFromAStepEndsOthersNowAndItselfAfterTheStep)
{
    AsyncThread *other = ASYNC_StartThread(Spinner_Async, named("other"), kWinA);
    AsyncThread *keep = ASYNC_StartThread(Spinner_Async, named("keep"), kWinB);
    AsyncThread *self = ASYNC_StartThread(EndMyWindow_Async, named("self"), kWinA);
    ASYNC_RunSlice();   /* runs "self" (newest) */
    EXPECT_STREQ("self:0 other:0 other:-1 after-end:0 self:-1", gLog);
    EXPECT_FALSE(ASYNC_ThreadExists(self));
    EXPECT_FALSE(ASYNC_ThreadExists(other));
    EXPECT_TRUE(ASYNC_ThreadExists(keep));
    /* The cursor stays valid: the next slice runs the survivor. */
    gLog[0] = 0;
    EXPECT_EQ(1, ASYNC_RunSlice());
    EXPECT_STREQ("keep:0", gLog);
}

/* Thread A's step ends thread B, whose -1 call ends B's own window again:
 * only B may end, not the thread whose step is running. */
int EndsOtherWindow_Async(WindowRecord *, int state, void **params)
{
    Named *p = (Named *)*params;
    logCall(p->name, state);
    if (state == 0) {
        ASYNC_EndWindowThreads(kWinB);
        return 1;
    }
    return state == ASYNC_ABORT ? ASYNC_DONE : 1;
}

int EndsOwnWindowOnAbort_Async(WindowRecord *window, int state, void **params)
{
    Named *p = (Named *)*params;
    logCall(p->name, state);
    if (state == ASYNC_ABORT) {
        ASYNC_EndWindowThreads(window);
        return ASYNC_DONE;
    }
    return 1;
}

TEST_F(AsyncTest, AbortHandlerEndingItsOwnWindowDoesNotEndTheRunningThread)
{
    ASYNC_StartThread(EndsOwnWindowOnAbort_Async, named("b"), kWinB);
    AsyncThread *a = ASYNC_StartThread(EndsOtherWindow_Async, named("a"), kWinA);
    ASYNC_RunSlice();
    EXPECT_TRUE(ASYNC_ThreadExists(a));
    EXPECT_EQ(a, gThreadList);
    EXPECT_EQ(nullptr, a->next);
}

TEST_F(AsyncTest, EndThreadSoonOfAnotherThreadMovesTheCursorPastIt)
{
    AsyncThread *a = ASYNC_StartThread(Spinner_Async, named("a"), kWinA);
    AsyncThread *b = ASYNC_StartThread(Spinner_Async, named("b"), kWinA);
    ASYNC_StartThread(Spinner_Async, named("c"), kWinA);
    ASYNC_RunSlice();         /* c runs; the cursor is now at b */
    ASYNC_EndThreadSoon(b);
    gLog[0] = 0;
    ASYNC_RunSlice();
    EXPECT_STREQ("a:0", gLog);
    EXPECT_TRUE(ASYNC_ThreadExists(a));
}

/* A -1 handler that starts a new thread of its window each time (up to a
 * limit far above the engine's bound): ending the window's threads still
 * comes to an end. */
int gRespawns;

int Respawner_Async(WindowRecord *window, int state, void **params)
{
    if (state == ASYNC_ABORT && gRespawns < 1000) {
        gRespawns++;
        ASYNC_StartThread(Respawner_Async, 0, window);
    }
    return state == ASYNC_ABORT ? ASYNC_DONE : 1;
}

TEST_F(AsyncTest, EndingWindowThreadsIsBoundedAgainstRespawningHandlers)
{
    gRespawns = 0;
    ASYNC_StartThread(Respawner_Async, 0, kWinA);
    ASYNC_EndWindowThreads(kWinA);
    EXPECT_LT(gRespawns, 1000);
    int n = 0;
    for (AsyncThread *t = gThreadList; t; t = t->next)
        n++;
    EXPECT_EQ(1, n);  /* the last one started is left */
    gRespawns = 1000;
}

TEST_F(AsyncTest, WindowlessThreadsRun)
{
    ASYNC_StartThread(Walker_Async, named("mail", 1), 0);
    while (ASYNC_RunSlice())
        ;
    EXPECT_STREQ("mail:0 mail:1", gLog);
}

/* A step that runs slices itself (a message box's modal loop pumping idle
 * time) never runs its own thread again inside its step. */
int Nested_Async(WindowRecord *, int state, void **params)
{
    Named *p = (Named *)*params;
    logCall(p->name, state);
    if (state == 0) {
        ASYNC_RunSlice();
        ASYNC_RunSlice();
        return 1;
    }
    return ASYNC_DONE;
}

TEST_F(AsyncTest, NestedSlicesSkipTheThreadWhoseStepIsRunning)
{
    ASYNC_StartThread(Walker_Async, named("w", 3), kWinB);
    AsyncThread *n = ASYNC_StartThread(Nested_Async, named("n"), kWinA);
    ASYNC_RunSlice();
    EXPECT_STREQ("n:0 w:0 w:1", gLog);
    EXPECT_TRUE(ASYNC_ThreadExists(n));
    EXPECT_EQ(nullptr, ASYNC_CurrentThread());
}

}  // namespace
