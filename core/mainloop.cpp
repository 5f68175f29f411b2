/* The message loop and the idle pump (see mainloop.h).  A message that the
 * active modeless dialog takes is also offered to the accelerators, aimed at
 * that dialog, so that the program's shortcuts keep working in it. */
#include "core/mainloop.h"

#include "core/app.h"
#include "core/async.h"

int APP_MessageLoop(void)
{
    MSG msg;
    for (;;) {
        if (!PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
            if (!ASYNC_RunSlice())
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
        if (!ASYNC_RunSlice())
            break;
}
