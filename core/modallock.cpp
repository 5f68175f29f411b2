/* The modal-call lock.
 *
 * Hand-over: a release that finds a waiter does not free the lock; it hands
 * it to the oldest waiter and keeps it busy, so that nobody can take it with
 * LOCK_TryAcquire between the release and the waiter's next step (two
 * holders at once).  The waiter learns that it was chosen from handedTo,
 * not merely from being woken: its window's threads can also be unblocked
 * by something else (a modal call ending, a DDE handshake), and such a
 * wake-up puts the waiter's own thread back to sleep.  A waiter whose
 * thread is ended while it waits leaves the queue in its -1 call; one that
 * had already been handed the lock passes it on. */
#include "core/modallock.h"

#include <stdlib.h>

ModalLock gModalLock;

void LOCK_Init(ModalLock *lock)
{
    if (!lock)
        return;
    lock->busy = 0;
    lock->head = 0;
    lock->tail = 0;
    lock->handedTo = 0;
}

int LOCK_TryAcquire(ModalLock *lock)
{
    if (!lock || lock->busy)
        return 0;
    lock->busy = 1;
    return 1;
}

static ModalWaiter *popHead(ModalLock *lock)
{
    ModalWaiter *w = lock->head;
    if (w) {
        lock->head = w->next;
        if (lock->tail == w)
            lock->tail = 0;
    }
    return w;
}

void LOCK_Release(ModalLock *lock)
{
    ModalWaiter *w;
    if (!lock || !lock->busy)
        return;
    lock->handedTo = 0;
    while ((w = popHead(lock)) != 0) {
        AsyncThread *thread = w->thread;
        WindowRecord *window = w->window;
        free(w);
        if (ASYNC_ThreadExists(thread)) {
            lock->handedTo = thread;
            ASYNC_UnblockWindowThreads(window);
            ASYNC_Unblock(thread);
            return;  /* still busy: it now belongs to that waiter */
        }
    }
    lock->busy = 0;
}

/* Removes the waiter of the given thread from the queue, if it is there. */
static void dequeue(ModalLock *lock, AsyncThread *thread)
{
    ModalWaiter *prev = 0, *w = lock->head;
    while (w && w->thread != thread) {
        prev = w;
        w = w->next;
    }
    if (!w)
        return;
    if (prev)
        prev->next = w->next;
    else
        lock->head = w->next;
    if (lock->tail == w)
        lock->tail = prev;
    free(w);
}

int LOCK_Acquire_Async(WindowRecord *window, int state, void **params)
{
    LockAcquireParams *p = (LockAcquireParams *)*params;
    AsyncThread *self = ASYNC_CurrentThread();
    ModalWaiter *w;

    if (!p)
        return ASYNC_DONE;
    switch (state) {
    case ASYNC_INIT:
        if (LOCK_TryAcquire(p->lock)) {
            *p->result = 1;
            return ASYNC_DONE;
        }
        w = p->lock ? (ModalWaiter *)calloc(1, sizeof(ModalWaiter)) : 0;
        if (!w) {
            *p->result = 0;
            return ASYNC_DONE;
        }
        w->window = window;
        w->thread = self;
        if (p->lock->tail)
            p->lock->tail->next = w;
        else
            p->lock->head = w;
        p->lock->tail = w;
        ASYNC_BlockWindowThreads(window);
        return 1;
    case 1:
        if (p->lock->handedTo == self) {
            p->lock->handedTo = 0;
            *p->result = 1;
            return ASYNC_DONE;
        }
        /* Woken by someone else: still queued, wait again. */
        ASYNC_Block(self);
        return 1;
    case ASYNC_ABORT:
        if (p->lock) {
            if (p->lock->handedTo == self)
                LOCK_Release(p->lock);
            else
                dequeue(p->lock, self);
        }
        *p->result = 0;
        return ASYNC_DONE;
    default:
        return ASYNC_DONE;
    }
}
