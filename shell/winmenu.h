/* Every top-level window the user works with, at once: enabling and
 * disabling them all (how the program's dialogs become modal to all its
 * windows) and their order for the Window menus. */
#ifndef SHELL_WINMENU_H
#define SHELL_WINMENU_H

#include <windows.h>

/* Enables or disables every frame and the hidden window.  With the lock
 * flag, disabling first takes gModalLock (a busy lock beeps and answers 0)
 * and enabling releases it afterwards.  1 otherwise. */
int WMENU_EnableAllWindows(int enable, int withLock);

/* "&%d " and the title, in one static buffer. */
const char *WMENU_FormatItem(const char *title, int number);

/* Brings a window to the foreground, restoring it when iconic. */
void WMENU_ActivateWindow(HWND window);

/* The frame after the given window in window-list order; the first
 * record's frame after the last one or for a window not found. */
HWND WMENU_NextWindow(HWND window);

/* Window-menu ids: 57 to 65 for the first nine windows, 56 for more. */
enum { WMENU_FIRST_ID = 57, WMENU_LAST_ID = 65, WMENU_MORE_ID = 56 };

/* Fills a Window popup (menu given) or a list box (menu 0) with the window
 * list: the current window first (checked, in a menu), then every other
 * frame in window-list order.  A menu takes nine windows and then
 * "&More Windows...". */
void WMENU_BuildWindowList(HWND current, HMENU menu, HWND listBox);

/* The window at a place of the list built without or with a current
 * window (0 is the current window itself); 0 when there is none. */
HWND WMENU_ListedWindow(HWND current, int index);

/* Activates a window chosen from a Window menu (id) or a list (index). */
void WMENU_ActivateListed(int id, int index, HWND dialog);

/* Whether cascade and tile move the window: a frame, not the hidden one. */
int WMENU_IsArrangeable(HWND window);

void WMENU_Cascade(void);
void WMENU_Tile(void);

/* The cell of window i of n when tiling an area width by height in which a
 * column holds at most rowsPerColumn windows. */
RECT WMENU_TileCell(int i, int n, int rowsPerColumn, int width, int height);

#endif
