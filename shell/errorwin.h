/* The Errors window: the per-window modeless list into which every error
 * message of the program is written.  Messages reported while no document
 * window exists wait in one pending text and appear in the first window's
 * Errors window as soon as that window is made. */
#ifndef SHELL_ERRORWIN_H
#define SHELL_ERRORWIN_H

#include <windows.h>

struct WindowRecord;

/* Shows an error text in the window's Errors window (opened on demand);
 * without a record, in that of the last active document window; with no
 * document window at all the text is kept pending.  When no Errors window
 * can be made the text goes to a message box.  1 when the text reached an
 * Errors window. */
int ERRWIN_Append(WindowRecord *window, const char *text);

/* Moves a pending text into the window's Errors window, followed by an
 * empty line (when a document window has been made). */
void ERRWIN_FlushPending(WindowRecord *window);

/* Opens or brings forward the window's Errors window. */
void ERRWIN_Open(WindowRecord *window);

/* The document window that errors without a window go to (its frame is
 * brought forward), or 0 when there is none. */
WindowRecord *ERRWIN_FindTarget(void);

/* Called before a window record is freed: its Errors window stays open to
 * be read, but no longer refers to the record. */
void ERRWIN_Detach(WindowRecord *window);

/* The window record an Errors window belongs to, or 0. */
WindowRecord *ERRWIN_Owner(HWND errorsWindow);

#endif
