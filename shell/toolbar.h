/* The toolbar at the top of every frame (class "%s_TBar", child 32627): it
 * holds the URL bar and, while Show Toolbar is on, the button bar above it,
 * lays them out, forwards refresh and focus requests to them and draws the
 * lines that separate them. */
#ifndef SHELL_TOOLBAR_H
#define SHELL_TOOLBAR_H

#include <windows.h>

struct WindowRecord;

enum { TOOLBAR_CHILD_ID = 32627 };

int TBAR_RegisterClass(void);

/* Makes the frame's toolbar with its gadgets (string 146 on failure). */
int TBAR_Create(HWND frame);

/* The toolbar's height with or without the button bar. */
int TBAR_Height(int showButtons);

/* Moves the toolbar to the top of the frame and its gadgets into place. */
void TBAR_Layout(HWND frame);

/* The gadgets show the window's present state again. */
void TBAR_BroadcastRefresh(WindowRecord *window);

/* Tells the gadgets that a menu of the view opens (they ignore it). */
void TBAR_BroadcastMenuInit(HWND view, HMENU menu);

/* Starts or stops the URL bar's busy animation; answers whether it was
 * running (0 without a URL bar). */
int TBAR_SetBusyAnimation(WindowRecord *window, int on);

/* After Show Toolbar changed: every window's toolbar takes the new height,
 * its button bar comes or goes, and its view moves. */
void TBAR_RebuildAll(void);

#endif
