/* The one message loop of the browser, which also steps the cooperative
 * threads whenever no window message is waiting. */
#ifndef CORE_MAINLOOP_H
#define CORE_MAINLOOP_H

#include <windows.h>

/* Runs a short burst of thread slices (15 milliseconds at most, fewer
 * when no thread can run): asking the window system whether a message
 * waits costs more than a slice of a fast transfer, so it is asked once per
 * burst.  1 when a slice ran. */
int APP_RunSliceBurst(void);

/* Runs until WM_QUIT and answers its wParam. */
int APP_MessageLoop(void);

/* Runs thread slices while no message waits and a thread can run; called
 * on WM_ENTERIDLE while a menu or modal dialog runs its own loop.  The
 * window is not used. */
void APP_PumpIdle(HWND window);

#endif
