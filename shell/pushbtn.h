/* Push buttons of the bars ("%s_PUSHBTN"): a window that draws one of three
 * bitmaps (up, pressed, grayed), tracks the mouse while pressed, shows its
 * command's help text in the status bar while the mouse rests on it and
 * sends its command to the frame when released over it.  The button bar's
 * buttons and the URL bar's Back and Forward are push buttons. */
#ifndef SHELL_PUSHBTN_H
#define SHELL_PUSHBTN_H

#include <windows.h>

struct WindowRecord;

enum {
    PUSHBTN_HELP_TIMER = 43970,   /* clears the help text once the mouse left */
    PUSHBTN_HELP_DELAY = 150      /* ms */
};

/* One push-button window (in its window word 0). */
struct PushButton {
    HWND window;
    int enabled;
    int command;          /* sent to the owner's frame */
    HBITMAP up;
    HBITMAP down;
    HBITMAP disabled;     /* may be the shared grayed bitmap */
    int width;            /* of the bitmaps, in pixels */
    int height;
    WindowRecord *owner;
};

/* Registers the class, loads the shared grayed bitmap (deleted by the exit
 * list) and clears the shared tracking state.  Reports string 145. */
int PUSHBTN_RegisterClass(void);

/* A visible child of parent at x, centred vertically, bitmap size plus a
 * border unit on each side; disabledId 0 takes the shared grayed bitmap.
 * 0 after reporting string 146 for the owner. */
HWND PUSHBTN_Create(WindowRecord *owner, HWND parent, int x, int command, int upId, int downId,
                    int disabledId, int width, int height);

/* Grays or enables the face (the window itself stays enabled, so a grayed
 * button still shows its help). */
void PUSHBTN_SetEnabled(HWND button, int enabled);

/* The button's record, or 0 for a window that is not a push button. */
PushButton *PUSHBTN_Get(HWND button);

/* Whether a point in the button's client coordinates counts as inside:
 * 1 <= x < width and 1 <= y < height. */
int PUSHBTN_IsInside(int x, int y, int width, int height);

#endif
