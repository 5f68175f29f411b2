/* The animated button ("%s_ANIMBTN"): the busy animation at the right end of
 * the URL bar, sixteen bitmap frames shown in turn every 100 ms while its
 * window is busy.  The frames are built at the first paint, drawn over the
 * button face with white transparent, and built again after a system colour
 * change. */
#ifndef SHELL_ANIMBTN_H
#define SHELL_ANIMBTN_H

#include <windows.h>

enum {
    ANIMBTN_FRAMES = 16,
    ANIMBTN_SIZE = 32,        /* frames are 32 by 32 pixels */
    ANIMBTN_TIMER = 1,
    ANIMBTN_INTERVAL = 100    /* ms */
};

/* Registers the class (string 145 on failure). */
int ANIMBTN_RegisterClass(void);

/* A visible child of parent at x, centred vertically, 32 pixels and a
 * border unit on each side; its frames are the bitmaps firstId to
 * firstId + 15.  0 after reporting string 146. */
HWND ANIMBTN_Create(HWND parent, int x, int firstId);

/* 1 when it was already running (nothing changes); else starts the timer
 * and answers 0. */
int ANIMBTN_Start(HWND button);

/* 1 when it was running (its timer is killed), else 0; frame 0 is shown at
 * once in both cases. */
int ANIMBTN_Stop(HWND button);

/* Drops the frames so that the next paint builds them in the present
 * colours. */
void ANIMBTN_ReloadFrames(HWND button);

/* The frame shown now (0 to 15), or -1 for a window that is not an
 * animated button. */
int ANIMBTN_GetFrame(HWND button);

#endif
