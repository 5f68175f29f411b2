/* The modal-call lock: lets a cooperative thread wait until no other modal
 * operation (a module dialog, a modal call on the hidden window, a modal
 * dialog of the user interface) is running.  One holder at a time; waiters
 * queue in arrival order, and while a window waits all its threads stay
 * blocked. */
#ifndef CORE_MODALLOCK_H
#define CORE_MODALLOCK_H

#include "core/async.h"

/* One queued waiter: the window whose threads are blocked for it, and the
 * thread running the wait. */
struct ModalWaiter {
    WindowRecord *window;
    ModalWaiter *next;
    AsyncThread *thread;
};

struct ModalLock {
    int busy;
    ModalWaiter *head;
    ModalWaiter *tail;
    /* The waiter's thread that a release has handed the lock to and that
     * has not run since; the lock stays busy for it. */
    AsyncThread *handedTo;
};

/* Parameter block of LOCK_Acquire_Async. */
struct LockAcquireParams {
    int *result;      /* 1 when the lock was obtained, 0 when not */
    ModalLock *lock;
};

extern ModalLock gModalLock;

/* A function that a cooperative thread needs run while every window is
 * disabled, one at a time under gModalLock (the hidden window runs it).
 * Made zeroed by the caller and freed with the step's frame. */
struct ModalCall {
    WindowRecord *window;     /* recorded by the step */
    int *result;              /* 1: the function ran; -1: the lock was not obtained */
    int acquired;             /* written by the lock's acquiring step */
    void (*function)(void *argument);
    void *argument;
    const char *message;      /* busy message while the function runs */
    int stage;                /* the step's own progress */
};

void LOCK_Init(ModalLock *lock);
int LOCK_TryAcquire(ModalLock *lock);  /* 1 when taken; 0 when busy or null */

/* Gives the lock to the oldest waiter (waking its window's threads) or,
 * with none waiting, makes it free. */
void LOCK_Release(ModalLock *lock);

/* State function (params LockAcquireParams): takes the lock, waiting in the
 * queue when it is busy; *result tells the caller whether it holds it. */
int LOCK_Acquire_Async(WindowRecord *window, int state, void **params);

#endif
