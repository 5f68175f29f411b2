/* The Send Mail window: where the user writes a message for a "mailto:"
 * link.  Each call of MAILWIN_Open makes another modeless window, owned by
 * the hidden application window.  Send hands the message to the mail
 * client's thread, which shows its progress in the window's title and
 * closes the window when the mail has been handed over; after a failure
 * the window stays open so that the user can send again. */
#ifndef SHELL_MAILWIN_H
#define SHELL_MAILWIN_H

#include <windows.h>

struct WindowRecord;

/* The title kept of a window as made, shown again with an empty status. */
#define MAILWIN_CAPTION 31

/* A new Send Mail window with the address (or none) in its To field; 0
 * when it cannot be made.  The window record is not used. */
HWND MAILWIN_Open(WindowRecord *window, const char *address);
/* While the window exists: its title becomes the text, or its own title
 * again for an empty text. */
void MAILWIN_SetStatus(HWND window, const char *text);
/* While the window exists: posts it WM_CLOSE. */
void MAILWIN_Close(HWND window);

/* The message text the window sends for its fields, each line ending in a
 * line feed; a new string, or null when memory runs out. */
char *MAILWIN_MessageText(const char *to, const char *cc, const char *subject, const char *body);
/* What Send does: 1 when the mail client's thread was started. */
int MAILWIN_Send(HWND window);

INT_PTR CALLBACK MAILWIN_Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#endif
