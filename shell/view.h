/* The document view of a frame (class "%s_HTML"): the child window in which
 * the current document is painted, scrolled and clicked. */
#ifndef SHELL_VIEW_H
#define SHELL_VIEW_H

#include <windows.h>

struct WindowRecord;

enum { VIEW_CHILD_ID = 32626 };

int GDOC_RegisterClass(void);
int GDOC_Create(WindowRecord *window);
LRESULT CALLBACK GDOC_WndProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam);
void GDOC_GetScrollArea(WindowRecord *window, RECT *area);
void GDOC_UpdateScrollBars(WindowRecord *window);
void GDOC_RefreshToolbarState(WindowRecord *window);
void GDOC_InvalidateAll(WindowRecord *window);

#endif
