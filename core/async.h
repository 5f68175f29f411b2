/* Cooperative thread engine: every load, transfer and protocol exchange of
 * the browser runs as a thread of state functions on the one user-interface
 * thread.  The main loop runs one step (one call of one state function)
 * whenever no window message waits.
 *
 * A state function is called with the thread's window, the state of its
 * frame and the address of the frame's parameter-block slot; it does one
 * short piece of work and answers the state of its next call:
 *   ASYNC_INIT (0)      first call of a new frame;
 *   ASYNC_ABORT (-1)    the thread is being ended: release what is held;
 *   ASYNC_DONE (32767)  returned: this frame has finished.
 * Whatever the slot holds when the frame ends is freed with free(), so
 * parameter blocks are malloc'd (calloc'd) plain records.
 *
 * Every state 0 must be safe when it is followed at once by a -1 call: a
 * thread ended before a pushed frame ever ran gives that frame its state-0
 * call first, then its -1 call.
 *
 * A state function that answers ASYNC_ABORT itself (a step giving up) gets
 * one more call with ASYNC_ABORT at the next slice, for its clean-up; the
 * frame then ends whatever that call answers. */
#ifndef CORE_ASYNC_H
#define CORE_ASYNC_H

#include <stdint.h>

struct WindowRecord;

enum {
    ASYNC_INIT = 0,
    ASYNC_ABORT = -1,
    ASYNC_DONE = 32767
};

typedef int (*AsyncStateFn)(WindowRecord *window, int state, void **params);

/* One call on a thread's stack. */
struct AsyncFrame {
    AsyncFrame *caller;  /* the frame below; 0 at the bottom */
    AsyncStateFn fn;
    int state;           /* state of the next call; 0 for a frame never run */
    void *params;        /* owned by the frame; freed when the frame ends */
};

/* One cooperative thread.  The first six fields are the thread's public
 * facts; the rest is the engine's own bookkeeping. */
struct AsyncThread {
    uint32_t id;             /* serial number, from 1 after ASYNC_Init */
    WindowRecord *window;    /* the window it works for; 0 for windowless work */
    AsyncFrame *top;         /* top of its stack */
    AsyncThread *next;       /* next thread in gThreadList */
    int blocked;             /* non-zero while it may not run */
    uint32_t blockToken;     /* 0: plain block; else the token that unblocks it */
    int endSoon;             /* asked to end while it could not be freed */
    int inStep;              /* one of its steps is running now */
    int ending;              /* ASYNC_EndThread is working on it */
};

extern AsyncThread *gThreadList;  /* newest first */

void ASYNC_Init(void);

/* A new thread of one frame {fn, state 0, params}, runnable, at the head
 * of the list.  0 when memory fails: params then stays the caller's. */
AsyncThread *ASYNC_StartThread(AsyncStateFn fn, void *params, WindowRecord *window);

/* Inside a step only: pushes a sub-call on the current thread; the caller
 * returns the state in which it wants to resume after the sub-call has
 * finished.  The params block belongs to the engine from this call on: when
 * no frame can be made the memory message is reported, the block is freed
 * and nothing is pushed, so the caller resumes at once.  Callers that read
 * results from a sub-call preset them to a failure value. */
void ASYNC_DoCall(AsyncStateFn fn, void *params);

/* One scheduling step; 1 when a thread ran, 0 when none could. */
int ASYNC_RunSlice(void);

AsyncThread *ASYNC_CurrentThread(void);
WindowRecord *ASYNC_ThreadWindow(AsyncThread *thread);
int ASYNC_ThreadExists(AsyncThread *thread);
int ASYNC_AnyThreads(void);

/* Ends the thread now, or after its step when it is running. */
void ASYNC_EndThreadSoon(AsyncThread *thread);
void ASYNC_EndWindowThreads(WindowRecord *window);
void ASYNC_EndThread(AsyncThread *thread);

void ASYNC_Block(AsyncThread *thread);
int ASYNC_Unblock(AsyncThread *thread);             /* plain blocks only; 1 when unblocked */
void ASYNC_BlockOnToken(AsyncThread *thread, uint32_t token);
int ASYNC_UnblockOnToken(AsyncThread *thread, uint32_t token);
void ASYNC_BlockWindowThreads(WindowRecord *window);   /* token blocks become plain */
void ASYNC_UnblockWindowThreads(WindowRecord *window); /* token waits stay blocked */

#endif
