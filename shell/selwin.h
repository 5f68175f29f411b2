/* The Select Window dialog: every window of the program in one list, for
 * when a Window menu cannot show them all. */
#ifndef SHELL_SELWIN_H
#define SHELL_SELWIN_H

#include <windows.h>

/* Opens the dialog owned by the frame, holding the modal-call lock with
 * every window disabled while it is open; nothing opens (a beep) when the
 * lock is busy. */
void SELWIN_Open(HWND frame);

#endif
