/* The thread engine's ownership of parameter blocks, under the counting
 * allocator of the network tests: every block is freed exactly once, on
 * every path, also when a sub-call's frame cannot be made. */
#include <gtest/gtest.h>

#include <stdlib.h>

#include "alloc_counter.h"
#include "core/async.h"
#include "core/window.h"

namespace {

/* A silent record: the memory report of a failed sub-call becomes a code. */
WindowRecord gJob;

struct Result {
    int value;   /* preset to failure before the sub-call */
};

int Leaf_Async(WindowRecord *, int state, void **params)
{
    if (state == 0) {
        ((Result *)*params)->value = 1;
        return 1;   /* waits one slice */
    }
    return ASYNC_DONE;
}

int gResumedWith;

/* Pushes two nested sub-calls; in state 1 it keeps what it finds in its
 * own block. */
int Parent_Async(WindowRecord *, int state, void **params)
{
    int *seen = (int *)*params;
    if (state == 0) {
        Result *r = (Result *)calloc(1, sizeof(Result));
        if (r)
            ASYNC_DoCall(Leaf_Async, r);
        return 1;
    }
    if (state == 1)
        gResumedWith = *seen;
    return ASYNC_DONE;
}

void *newBlock(int size)
{
    return calloc(1, (size_t)size);
}

TEST(AsyncAllocTest, EveryBlockIsFreedOnceWhetherFramesFinishOrAreEnded)
{
    ASYNC_Init();
    ALLOC_Start();
    for (int endAfter = 0; endAfter < 4; endAfter++) {
        AsyncThread *t = ASYNC_StartThread(Parent_Async, newBlock(sizeof(int)), &gJob);
        ASSERT_NE(nullptr, t);
        for (int i = 0; i < endAfter; i++)
            ASYNC_RunSlice();
        if (ASYNC_ThreadExists(t))
            ASYNC_EndThread(t);
    }
    while (ASYNC_RunSlice())
        ;
    ALLOC_Stop();
    EXPECT_EQ(0, ALLOC_Live());
    EXPECT_EQ(0, ALLOC_DoubleFrees());
}

TEST(AsyncAllocTest, SubCallWithoutMemoryFreesItsBlockAndResumesTheCaller)
{
    struct Caller {
        static int fn(WindowRecord *, int state, void **params)
        {
            Result *mine = (Result *)*params;
            if (state == 0) {
                Result *r = (Result *)calloc(1, sizeof(Result));
                ALLOC_FailAfter(0, 1);          /* the frame cannot be made */
                ASYNC_DoCall(Leaf_Async, r);
                ALLOC_FailAfter(0, 0);
                return 1;
            }
            mine->value = 7;                    /* resumed at once */
            gResumedWith = mine->value;
            return ASYNC_DONE;
        }
    };
    ASYNC_Init();
    gJob.type = WINDOW_JOB;
    gJob.jobError = 0;
    gResumedWith = 0;
    ALLOC_Start();
    ASYNC_StartThread(Caller::fn, newBlock(sizeof(Result)), &gJob);
    ASYNC_RunSlice();
    ASYNC_RunSlice();
    EXPECT_FALSE(ASYNC_AnyThreads());
    ALLOC_Stop();
    EXPECT_EQ(7, gResumedWith);
    EXPECT_EQ(-16, gJob.jobError);   /* the memory message, kept silent */
    EXPECT_EQ(0, ALLOC_Live());
    EXPECT_EQ(0, ALLOC_DoubleFrees());
}

TEST(AsyncAllocTest, ThreadWithoutMemoryLeavesTheBlockToTheCaller)
{
    ASYNC_Init();
    ALLOC_Start();
    void *block = newBlock(8);
    ALLOC_FailAfter(0, -1);
    EXPECT_EQ(nullptr, ASYNC_StartThread(Parent_Async, block, &gJob));
    ALLOC_FailAfter(0, 0);
    free(block);
    ALLOC_Stop();
    EXPECT_EQ(0, ALLOC_Live());
    EXPECT_EQ(0, ALLOC_DoubleFrees());
}

}  // namespace
