/* The URL bar of the toolbar: the Back and Forward buttons, the label
 * "URL:" or "Go to:", the address combo box with the list of addresses
 * visited in this window, and the busy animation at its right end.  ENTER
 * in the address field loads what it holds (Shift: in a new window; Ctrl:
 * to disk). */
#ifndef SHELL_URLBAR_H
#define SHELL_URLBAR_H

#include <windows.h>

struct WindowRecord;

enum { URLBAR_CHILD_ID = 32628, URLBAR_TEXT_LIMIT = 1024 };

/* The URL bar's record (allocated zeroed with the bar, freed with it).
 * combo and terminator form the bar's focus list {combo, 0}. */
struct URLBarData {
    HWND back;          /* push button of command 20 */
    HWND forward;       /* push button of command 21 */
    HWND animation;
    int edited;         /* changed by the user, or ENTER pressed, since the last refresh */
    int enabled;        /* the field accepts input (set by every refresh) */
    int label;          /* 0 shows "URL:", 1 "Go to:" */
    HWND combo;
    HWND terminator;    /* always 0 */
};

/* Where the bar's parts go, from the border unit b, the horizontal dialog
 * base unit, the width of "Go to:" in the status font and the height of a
 * drop-down combo box. */
struct URLBarMetrics {
    int backX;
    int forwardX;
    RECT label;
    RECT combo;
    int height;
};

URLBarMetrics URLBAR_MeasureFor(int b, int dialogUnit, int labelWidth, int comboHeight);

/* The metrics in use (computed by URLBAR_ComputeMetrics). */
const URLBarMetrics *URLBAR_Metrics(void);

/* Computes the metrics once at start-up, the URL-bar height into gApp. */
void URLBAR_ComputeMetrics(void);

/* Start-up step: URLBAR_ComputeMetrics; 1. */
int URLBAR_Init(void);

/* Makes the bar in the toolbar (string 146 on failure). */
int URLBAR_Create(HWND toolbar);

/* The field shows the current document's address again, "URL:", and Back
 * and Forward follow the session history. */
void URLBAR_Refresh(WindowRecord *window);

/* Loads what the field holds (only when enabled and edited). */
void URLBAR_Go(WindowRecord *window);

/* Puts an address first in the visited list (once). */
void URLBAR_AddToHistory(WindowRecord *window, const char *url);

/* "URL:" again; with restore, a field showing "Go to:" gets the current
 * address back, all of it selected. */
void URLBAR_ResetLabel(WindowRecord *window, int restore);

/* Drops the animation's frames so that they are rebuilt in the present
 * system colours. */
void URLBAR_ReloadAnimation(WindowRecord *window);

#endif
