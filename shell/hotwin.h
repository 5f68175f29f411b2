/* The Hotlist and History windows: one modeless window of each kind, made
 * from the same dialog and owned by the hidden application window, listing
 * the hotlist's top folder (newest first) or the global history (newest
 * visit first).  Entries are opened in a document window, deleted, exported
 * as an HTML file and, in the hotlist, edited through the small modeless
 * dialog Edit Hotlist Entry.  Each window remembers its place in the INI
 * file ("Hotlist Window" / "History Window", keys "x" and "y"). */
#ifndef SHELL_HOTWIN_H
#define SHELL_HOTWIN_H

#include <windows.h>

enum { HOTWIN_HOTLIST = 0, HOTWIN_HISTORY = 1 };

/* The open windows; 0 when closed. */
extern HWND gHotlistWindow;
extern HWND gHistoryWindow;

/* Opens the window of that kind, or brings the open one forward (a
 * disabled one brings forward the window that keeps it disabled). */
void HOTWIN_Open(int kind);

int HOTWIN_HotlistIsOpen(void);
int HOTWIN_HistoryIsOpen(void);
HWND HOTWIN_GetHotlistWindow(void);
HWND HOTWIN_GetHistoryWindow(void);

/* Fill the window's list again, keeping the selected line; nothing when
 * the window is closed. */
void HOTWIN_RefreshHotlist(void);
void HOTWIN_RefreshHistory(void);
void HOTWIN_RefreshHistoryIfOpen(void);

/* Enables or disables both windows when they exist. */
void HOTWIN_EnableAll(int enable);

/* Opens Edit Hotlist Entry, owned (and meanwhile disabled) by owner, on the
 * title and address; OK copies the edits into the two buffers (at most
 * their limits less one characters).  The owner is then sent
 * PM_DIALOG_DONE with wParam 1 (OK) or 0.  0, or -1 when the dialog
 * cannot be made (reported). */
int HOTWIN_EditEntryDialog(HWND owner, const char *title, const char *url, char *titleBuffer,
                           char *urlBuffer, int titleLimit, int urlLimit);

/* Keeps a window of that size on a screen of that size: a place beyond the
 * right or bottom edge is pulled back, a negative one becomes 0. */
POINT HOTWIN_ClampPosition(int x, int y, int width, int height, int screenWidth,
                           int screenHeight);

#endif
