/* The status bar at the bottom of every frame: one line of text in a sunken
 * field (the window's status text, else the top busy message) and a progress
 * gauge.  It owns the status font, which the URL bar and combo boxes use
 * too.  A window followed by a DDE progress application reports there
 * instead of drawing. */
#ifndef SHELL_STATUSBAR_H
#define SHELL_STATUSBAR_H

#include <windows.h>

struct WindowRecord;

enum { STATUSBAR_CHILD_ID = 32625 };

extern HFONT gStatusFont;
extern int gStatusFontLineHeight;   /* tmHeight + tmExternalLeading */
extern int gStatusFontAvgWidth;

int BHBAR_CreateFont(void);
int BHBAR_RegisterClass(void);
int BHBAR_Create(HWND frame);
void BHBAR_Move(HWND frame);
void BHBAR_SetStatusText(WindowRecord *window, const char *text);
void BHBAR_DrawStatusText(WindowRecord *window);
void BHBAR_UpdateGauge(WindowRecord *window, int percent);
LRESULT CALLBACK BHBAR_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

/* Lays out the text field and the gauge for a client width; small is the
 * small-screen flag and b the border unit. */
void BHBAR_Layout(WindowRecord *window, int clientWidth, int height, int b, int small);

/* The text the status line shows: the status text, else the top busy
 * message, else "". */
const char *BHBAR_ShownText(WindowRecord *window);

#endif
