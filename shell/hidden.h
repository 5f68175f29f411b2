/* The hidden application window ("%s_Hidden"): owner of every frame, the
 * program's task-bar entry, receiver of the socket and host-lookup notices,
 * of DDE wait timers and of colour and palette changes, and the place where
 * modal calls run while every window is disabled. */
#ifndef SHELL_HIDDEN_H
#define SHELL_HIDDEN_H

#include <windows.h>

struct WindowRecord;

extern HWND gHiddenWindow;

/* A function that a cooperative thread needs run while every window is
 * disabled, one at a time under gModalLock.  Made zeroed by the caller and
 * freed with the step's frame. */
struct ModalCall {
    WindowRecord *window;     /* recorded by the step */
    int *result;              /* 1: the function ran; -1: the lock was not obtained */
    int acquired;             /* written by the lock's acquiring step */
    void (*function)(void *argument);
    void *argument;
    const char *message;      /* busy message while the function runs */
    int stage;                /* the step's own progress */
};

int HIDDEN_RegisterClass(void);
int HIDDEN_Create(void);
void HIDDEN_Destroy(void);
LRESULT CALLBACK HIDDEN_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

/* The state function that carries a ModalCall out (started with
 * ASYNC_DoCall). */
int HIDDEN_ModalCallStep(WindowRecord *window, int state, void **params);

#endif
