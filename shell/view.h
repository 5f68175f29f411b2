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
/* Scrolls the view so that the element's top is at the top of the view,
 * within the document's scroll range; 1 when that top was reached, 0 when
 * the range limited it or the document has no scroll range yet. */
int GDOC_ScrollToElement(WindowRecord *window, int element);

#endif
