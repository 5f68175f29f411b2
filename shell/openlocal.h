/* Open Local: the file dialog that opens a local file in a window.  It
 * starts, for the program's run, in the directory of the file opened last
 * (the program's directory at first) with the filter used last. */
#ifndef SHELL_OPENLOCAL_H
#define SHELL_OPENLOCAL_H

#include <windows.h>

/* Runs the dialog for the frame (every window disabled, under the modal
 * lock; a beep when the lock is busy) and opens the chosen file in it. */
void FRAME_OpenLocal(HWND frame);

/* What a chosen file does: the filter index and the file's directory are
 * remembered and the file is opened in the frame's window. */
void FRAME_OpenLocalChosen(HWND frame, const char *path, int filterIndex);

/* The directory the next Open Local starts in (empty before the first). */
const char *FRAME_OpenLocalDirectory(void);

#endif
