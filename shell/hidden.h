/* The hidden application window ("%s_Hidden"): owner of every frame, the
 * program's task-bar entry, receiver of the socket and host-lookup notices,
 * of DDE wait timers and of colour and palette changes, and the place where
 * modal calls run while every window is disabled. */
#ifndef SHELL_HIDDEN_H
#define SHELL_HIDDEN_H

#include <windows.h>

#include "core/modallock.h"

struct WindowRecord;

extern HWND gHiddenWindow;

int HIDDEN_RegisterClass(void);
int HIDDEN_Create(void);
void HIDDEN_Destroy(void);
LRESULT CALLBACK HIDDEN_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

/* The state function that carries a ModalCall (core/modallock.h) out
 * (started with ASYNC_DoCall). */
int HIDDEN_ModalCallStep(WindowRecord *window, int state, void **params);

#endif
