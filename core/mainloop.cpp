/* The message loop and the idle pump (see mainloop.h).  A message that the
 * active modeless dialog takes is also offered to the accelerators, aimed at
 * that dialog, so that the program's shortcuts keep working in it. */
#include "core/mainloop.h"

#include "core/app.h"
#include "core/async.h"

/* A burst long enough for several small transfers to end within it: each
 * ask for a message may draw a paint of every window a transfer changed,
 * and fewer asks let those changes be drawn together. */
enum { BURST_SLICES = 256, BURST_MILLISECONDS = 15 };

int APP_RunSliceBurst(void)
{
    if (!ASYNC_RunSlice())
        return 0;
    DWORD start = GetTickCount();
    for (int i = 1; i < BURST_SLICES && GetTickCount() - start < BURST_MILLISECONDS; i++)
        if (!ASYNC_RunSlice())
            break;
    return 1;
}

int APP_MessageLoop(void)
{
    MSG msg;
    for (;;) {
        if (!PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
            if (!APP_RunSliceBurst())
                WaitMessage();
            continue;
        }
        if (msg.message == WM_QUIT)
            return (int)msg.wParam;
        if (gModelessDialog && IsWindow(gModelessDialog) &&
            IsDialogMessageA(gModelessDialog, &msg)) {
            if (gModelessDialog && gApp.accelerators)
                TranslateAcceleratorA(gModelessDialog, gApp.accelerators, &msg);
            continue;
        }
        if (!gApp.accelerators || !TranslateAcceleratorA(msg.hwnd, gApp.accelerators, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

void APP_PumpIdle(HWND window)
{
    (void)window;
    MSG msg;
    while (!PeekMessageA(&msg, 0, 0, 0, PM_NOREMOVE))
        if (!APP_RunSliceBurst())
            break;
}
