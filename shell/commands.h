/* Command dispatch of the document windows: every command of the main menu,
 * the accelerators, the button bar and the Custom URL and Security popups
 * arrives at its frame as WM_COMMAND and is carried out here, relayed to
 * the document view, or handed to the dialog or window that owns it.  While
 * a menu is open the frame shows each item's help text in the status bar,
 * and when the menu bar opens the window list is rebuilt and the commands
 * that the busy state forbids are grayed. */
#ifndef SHELL_COMMANDS_H
#define SHELL_COMMANDS_H

#include <windows.h>

enum {
    CC_CUSTOM_FIRST = 32544,    /* the Custom URL popup: entry id - 32544 */
    CC_CUSTOM_LAST = 32576,
    CC_SECURITY_FIRST = 32577,  /* the "&Security" popup */
    CC_SECURITY_LAST = 32608,
    CC_HELP_CLEAR = 32630       /* menu-help key: an empty status line */
};

/* The frame's WM_COMMAND: 1 when the id has a command, 0 when the frame
 * gives it to DefWindowProc. */
int CC_OnCommand(HWND frame, int id, HWND control, int code);

/* Relays a document command to the frame's view (string 152 when the
 * frame has no view). */
void CC_Forward(HWND frame, int command);

/* The frame's WM_MENUSELECT: the item's help text in the status bar. */
void CC_OnMenuSelect(HWND frame, HMENU menu, int item, UINT flags);

/* The frame's WM_INITMENU: the window list, then graying by busy level
 * (the view grays by document state below modal-busy). */
void CC_OnInitMenu(HWND frame, HMENU menu);

/* The Window popup of a menu bar: the first popup whose first item is Tile;
 * 0 when there is none. */
HMENU FRAME_FindWindowMenu(HMENU menu);

/* Rebuilds the window list of the menu bar's Window popup and redraws the
 * frame's menu bar. */
void FRAME_UpdateWindowMenu(HWND frame, HMENU menu);

/* The Open URL prompt for the frame's window (the command, and the hidden
 * window's menu). */
void CC_OpenURLPrompt(HWND frame);

/* Which help text a WM_MENUSELECT shows: CC_HELP_CLEAR when the menu
 * closes, for the system menu and for popups; 57 for every window-list
 * item; else the item's id. */
int CC_MenuHelpKey(HMENU menu, int item, UINT flags);

/* Whether the menu item is grayed while the window is modal-busy. */
int CC_GraysWhenModalBusy(int id);

/* The name of the handler that carries out a command, or 0 for an id
 * without one. */
const char *CC_HandlerName(int id);

/* Called with each command and its handler's name before the handler runs;
 * the handler runs only when it answers non-zero.  0 when nobody watches. */
extern int (*gCommandObserver)(int id, const char *handler);

#endif
