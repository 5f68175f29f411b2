/* The toolbar at the top of every frame (class "%s_TBar"): it holds the URL
 * bar and, while Show Toolbar is on, the button bar. */
#ifndef SHELL_TOOLBAR_H
#define SHELL_TOOLBAR_H

#include <windows.h>

struct WindowRecord;

enum { TOOLBAR_CHILD_ID = 32627 };

int TBAR_RegisterClass(void);
int TBAR_Create(HWND frame);
void TBAR_Layout(HWND frame);
void TBAR_BroadcastRefresh(WindowRecord *window);

/* Starts or stops the URL bar's busy animation; answers whether it was
 * running (0 without a URL bar). */
int TBAR_SetBusyAnimation(WindowRecord *window, int on);

#endif
