/* The cooperative thread engine.
 *
 * Threads are kept in one list, newest first; a round-robin cursor says
 * where the next search for a runnable thread starts, so threads take turns
 * in list order.  A slice runs exactly one call of one state function.
 *
 * Re-entrancy is the hard part: a step may end, start, block or unblock
 * threads, and a step may show a message box whose modal loop runs further
 * slices through the idle pump.  The rules that keep this safe:
 *  - a thread whose step (or ending) is running is never run again and
 *    never freed under it: it is only flagged (endSoon) and ended when the
 *    step returns;
 *  - the cursor is moved past a thread before that thread is unlinked;
 *  - a sub-call is always pushed on the current thread, which during an
 *    ending is the thread being ended. */
#include "core/async.h"

#include <stdlib.h>

#include "core/error.h"
#include "lumeret_core_ids.h"

AsyncThread *gThreadList;

static AsyncThread *sCurrent;  /* the thread whose step or ending runs now */
static AsyncThread *sCursor;   /* where the next search starts; 0: the head */
static uint32_t sNextId = 1;

/* A -1 handler that starts a thread of the same window again and again
 * would keep ASYNC_EndWindowThreads walking for ever; after this many walks
 * it stops. */
enum { MAX_END_WALKS = 32 };

void ASYNC_Init(void)
{
    gThreadList = 0;
    sCurrent = 0;
    sCursor = 0;
    sNextId = 1;
}

AsyncThread *ASYNC_StartThread(AsyncStateFn fn, void *params, WindowRecord *window)
{
    AsyncThread *thread = (AsyncThread *)calloc(1, sizeof(AsyncThread));
    AsyncFrame *frame = (AsyncFrame *)calloc(1, sizeof(AsyncFrame));
    if (!thread || !frame) {
        free(thread);
        free(frame);
        return 0;
    }
    frame->fn = fn;
    frame->params = params;
    thread->id = sNextId++;
    thread->window = window;
    thread->top = frame;
    thread->next = gThreadList;
    gThreadList = thread;
    return thread;
}

void ASYNC_DoCall(AsyncStateFn fn, void *params)
{
    AsyncFrame *frame;
    if (!sCurrent) {
        free(params);
        return;
    }
    frame = (AsyncFrame *)calloc(1, sizeof(AsyncFrame));
    if (!frame) {
        free(params);
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        return;
    }
    frame->caller = sCurrent->top;
    frame->fn = fn;
    frame->params = params;
    sCurrent->top = frame;
}

/* Takes frame f out of the thread's stack and frees it with its block; a
 * frame pushed above f returns to f's caller in its place. */
static void endFrame(AsyncThread *thread, AsyncFrame *f)
{
    if (thread->top == f) {
        thread->top = f->caller;
    } else {
        AsyncFrame *above = thread->top;
        while (above && above->caller != f)
            above = above->caller;
        if (above)
            above->caller = f->caller;
    }
    free(f->params);
    free(f);
}

static int isRunnable(const AsyncThread *t)
{
    return !t->blocked && !t->inStep && !t->ending && t->top;
}

int ASYNC_RunSlice(void)
{
    AsyncThread *previous = sCurrent;
    AsyncThread *thread;
    AsyncFrame *frame;
    int state, result;

    if (!sCursor)
        sCursor = gThreadList;
    if (!sCursor)
        return 0;
    for (thread = sCursor; thread && !isRunnable(thread); thread = thread->next)
        ;
    if (!thread) {
        for (thread = gThreadList; thread != sCursor && !isRunnable(thread); thread = thread->next)
            ;
        if (thread == sCursor)
            return 0;
    }

    sCurrent = thread;
    frame = thread->top;
    state = frame->state;
    thread->inStep = 1;
    result = frame->fn(thread->window, state, &frame->params);
    thread->inStep = 0;
    frame->state = result;
    /* A frame that gave up by answering -1 has now had its -1 call. */
    if (result == ASYNC_DONE || state == ASYNC_ABORT)
        endFrame(thread, frame);

    sCursor = thread->next;
    if (!thread->top || thread->endSoon)
        ASYNC_EndThread(thread);
    sCurrent = previous;
    return 1;
}

AsyncThread *ASYNC_CurrentThread(void)
{
    return sCurrent;
}

WindowRecord *ASYNC_ThreadWindow(AsyncThread *thread)
{
    return thread ? thread->window : 0;
}

int ASYNC_ThreadExists(AsyncThread *thread)
{
    AsyncThread *t;
    if (!thread)
        return 0;
    for (t = gThreadList; t; t = t->next)
        if (t == thread)
            return 1;
    return 0;
}

int ASYNC_AnyThreads(void)
{
    return gThreadList != 0;
}

void ASYNC_EndThread(AsyncThread *thread)
{
    AsyncThread *previous = sCurrent;
    AsyncFrame *frame;

    if (!thread || thread->ending || !ASYNC_ThreadExists(thread))
        return;
    if (thread->inStep) {
        thread->endSoon = 1;
        return;
    }
    thread->ending = 1;
    sCurrent = thread;
    while ((frame = thread->top) != 0) {
        thread->inStep = 1;
        if (frame->state == ASYNC_INIT)
            frame->state = frame->fn(thread->window, ASYNC_INIT, &frame->params);
        if (thread->top == frame) {
            if (frame->state != ASYNC_DONE)
                frame->fn(thread->window, ASYNC_ABORT, &frame->params);
            endFrame(thread, frame);
        }
        thread->inStep = 0;
    }

    if (sCursor == thread)
        sCursor = thread->next;
    if (gThreadList == thread) {
        gThreadList = thread->next;
    } else {
        AsyncThread *t = gThreadList;
        while (t && t->next != thread)
            t = t->next;
        if (t)
            t->next = thread->next;
    }
    free(thread);
    sCurrent = previous;
}

void ASYNC_EndThreadSoon(AsyncThread *thread)
{
    if (!ASYNC_ThreadExists(thread))
        return;
    if (thread == sCurrent || thread->inStep || thread->ending) {
        thread->endSoon = 1;
        return;
    }
    ASYNC_EndThread(thread);
}

void ASYNC_EndWindowThreads(WindowRecord *window)
{
    int walk;
    for (walk = 0; walk < MAX_END_WALKS; walk++) {
        AsyncThread *head = gThreadList;
        AsyncThread *t = gThreadList;
        int restarted = 0;
        while (t) {
            AsyncThread *next = t->next;
            if (t->window == window) {
                ASYNC_EndThreadSoon(t);
                /* Ending t may have ended its neighbour as well. */
                if (next && !ASYNC_ThreadExists(next)) {
                    restarted = 1;
                    break;
                }
            }
            t = next;
        }
        if (!restarted && gThreadList == head)
            return;
    }
}

void ASYNC_Block(AsyncThread *thread)
{
    if (!thread)
        return;
    thread->blocked = 1;
    thread->blockToken = 0;
}

int ASYNC_Unblock(AsyncThread *thread)
{
    if (!thread || thread->blockToken != 0)
        return 0;
    thread->blocked = 0;
    return 1;
}

void ASYNC_BlockOnToken(AsyncThread *thread, uint32_t token)
{
    if (!thread)
        return;
    thread->blocked = 1;
    thread->blockToken = token;
}

int ASYNC_UnblockOnToken(AsyncThread *thread, uint32_t token)
{
    if (!thread || thread->blockToken != token)
        return 0;
    thread->blocked = 0;
    thread->blockToken = 0;
    return 1;
}

void ASYNC_BlockWindowThreads(WindowRecord *window)
{
    AsyncThread *t;
    for (t = gThreadList; t; t = t->next)
        if (t->window == window)
            ASYNC_Block(t);
}

void ASYNC_UnblockWindowThreads(WindowRecord *window)
{
    AsyncThread *t;
    for (t = gThreadList; t; t = t->next)
        if (t->window == window)
            ASYNC_Unblock(t);
}
