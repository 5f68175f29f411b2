/* The modal-call lock: one holder at a time, waiters in arrival order,
 * woken only by a release, and a waiter whose thread ends leaves the queue. */
#include <gtest/gtest.h>

#include <stdlib.h>

#include "core/async.h"
#include "core/modallock.h"

namespace {

WindowRecord *const kWinA = (WindowRecord *)0x1000;
WindowRecord *const kWinB = (WindowRecord *)0x2000;

ModalLock gLock;

/* A thread that waits for the lock and keeps the answer. */
struct Waiter {
    int result;     /* -5 until the wait has answered */
    int answered;
};

int Wait_Async(WindowRecord *, int state, void **params)
{
    Waiter *w = *(Waiter **)*params;
    if (state == 0) {
        LockAcquireParams *p = (LockAcquireParams *)calloc(1, sizeof *p);
        p->result = &w->result;
        p->lock = &gLock;
        ASYNC_DoCall(LOCK_Acquire_Async, p);
        return 1;
    }
    if (state == 1)
        w->answered = 1;
    return ASYNC_DONE;
}

/* Parameter block: a pointer to the test's Waiter. */
AsyncThread *startWaiter(Waiter *w, WindowRecord *window)
{
    w->result = -5;
    w->answered = 0;
    Waiter **block = (Waiter **)malloc(sizeof(Waiter *));
    *block = w;
    return ASYNC_StartThread(Wait_Async, block, window);
}

void runAll()
{
    while (ASYNC_RunSlice())
        ;
}

/* The test holds the lock; a (window A) and then b (window B) queue for
 * it.  Answers a's thread. */
AsyncThread *queueBehindHolder(Waiter *a, Waiter *b)
{
    EXPECT_EQ(1, LOCK_TryAcquire(&gLock));
    AsyncThread *ta = startWaiter(a, kWinA);
    runAll();
    startWaiter(b, kWinB);
    runAll();
    return ta;
}

class LockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASYNC_Init();
        LOCK_Init(&gLock);
    }
    void TearDown() override
    {
        while (gThreadList)
            ASYNC_EndThread(gThreadList);
    }
};

TEST_F(LockTest, TryAcquireAndRelease)
{
    EXPECT_EQ(0, LOCK_TryAcquire(nullptr));
    EXPECT_EQ(1, LOCK_TryAcquire(&gLock));
    EXPECT_EQ(0, LOCK_TryAcquire(&gLock));
    LOCK_Release(&gLock);
    EXPECT_EQ(0, gLock.busy);
    LOCK_Release(&gLock);          /* not busy: nothing */
    LOCK_Release(nullptr);
    EXPECT_EQ(1, LOCK_TryAcquire(&gLock));
}

TEST_F(LockTest, FreeLockIsTakenAtOnce)
{
    Waiter w;
    startWaiter(&w, kWinA);
    runAll();
    EXPECT_EQ(1, w.answered);
    EXPECT_EQ(1, w.result);
    EXPECT_EQ(1, gLock.busy);
}

TEST_F(LockTest, WaiterBlocksItsWindowAndIsHandedTheLockOnRelease)
{
    Waiter w;
    AsyncThread *other = ASYNC_StartThread(
        [](WindowRecord *, int, void **) { return 1; }, 0, kWinA);
    ASSERT_EQ(1, LOCK_TryAcquire(&gLock));
    startWaiter(&w, kWinA);
    runAll();                      /* queued: every thread of A is blocked */
    EXPECT_EQ(0, w.answered);
    EXPECT_TRUE(other->blocked);
    EXPECT_EQ(0, ASYNC_RunSlice());

    LOCK_Release(&gLock);
    /* Handed over: nobody can slip in before the waiter runs. */
    EXPECT_EQ(1, gLock.busy);
    EXPECT_EQ(0, LOCK_TryAcquire(&gLock));
    EXPECT_FALSE(other->blocked);
    for (int i = 0; i < 6 && !w.answered; i++)
        ASYNC_RunSlice();
    EXPECT_EQ(1, w.answered);
    EXPECT_EQ(1, w.result);

    LOCK_Release(&gLock);
    EXPECT_EQ(0, gLock.busy);
}

TEST_F(LockTest, WaitersAreServedInArrivalOrder)
{
    Waiter a, b;
    queueBehindHolder(&a, &b);
    LOCK_Release(&gLock);
    runAll();
    EXPECT_EQ(1, a.result);
    EXPECT_EQ(-5, b.result);
    EXPECT_EQ(0, b.answered);

    LOCK_Release(&gLock);
    runAll();
    EXPECT_EQ(1, b.result);
}

TEST_F(LockTest, WakeUpByAnythingButAReleaseKeepsWaiting)
{
    Waiter w;
    ASSERT_EQ(1, LOCK_TryAcquire(&gLock));
    startWaiter(&w, kWinA);
    runAll();
    ASYNC_UnblockWindowThreads(kWinA);   /* e.g. another modal call ending */
    runAll();
    EXPECT_EQ(0, w.answered);
    EXPECT_EQ(-5, w.result);
    EXPECT_EQ(1, gLock.busy);

    LOCK_Release(&gLock);
    runAll();
    EXPECT_EQ(1, w.result);
}

TEST_F(LockTest, EndedWaiterLeavesTheQueue)
{
    Waiter a, b;
    AsyncThread *ta = queueBehindHolder(&a, &b);
    ASYNC_EndThread(ta);
    EXPECT_EQ(0, a.result);
    LOCK_Release(&gLock);        /* goes to b, not to the ended waiter */
    runAll();
    EXPECT_EQ(1, b.result);

    LOCK_Release(&gLock);
    EXPECT_EQ(0, gLock.busy);
    EXPECT_EQ(nullptr, gLock.head);
    EXPECT_EQ(nullptr, gLock.tail);
}

TEST_F(LockTest, WaiterEndedAfterBeingHandedTheLockPassesItOn)
{
    Waiter a, b;
    AsyncThread *ta = queueBehindHolder(&a, &b);
    LOCK_Release(&gLock);        /* handed to a, which has not run yet */
    ASYNC_EndThread(ta);
    runAll();
    EXPECT_EQ(0, a.result);
    EXPECT_EQ(1, b.result);
    EXPECT_EQ(1, gLock.busy);

    LOCK_Release(&gLock);
    EXPECT_EQ(0, gLock.busy);
}

TEST_F(LockTest, LastWaiterEndedAfterHandOverFreesTheLock)
{
    Waiter a;
    ASSERT_EQ(1, LOCK_TryAcquire(&gLock));
    AsyncThread *ta = startWaiter(&a, kWinA);
    runAll();
    LOCK_Release(&gLock);
    ASYNC_EndThread(ta);
    EXPECT_EQ(0, gLock.busy);
    EXPECT_EQ(1, LOCK_TryAcquire(&gLock));
}

}  // namespace
