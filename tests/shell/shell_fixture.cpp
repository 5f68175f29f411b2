// Shell windows for the tests (see shell_fixture.h).
#include "shell_fixture.h"

#include <stdlib.h>
#include <windows.h>

#include "core/window.h"
#include "shell/frame.h"
#include "shell/hidden.h"
#include "shell_classes.h"

// Starts and stops what real shell windows need, and gives tests a bare framed record, a message
// pump and a pixel reader. TEST_StartShell registers the classes before it makes the hidden
// window. TEST_StopShell goes the other way, with the classes last, since Windows does not
// unregister a class that still has windows.
void TEST_StartShell(void)
{
    RegisterShellClasses();
    HIDDEN_Create();
}

void TEST_CloseAllWindows(void)
{
    while (gWindowList)
        Plan_close(gWindowList);
    MSG msg;
    while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE))
        ;
}

void TEST_StopShell(void)
{
    TEST_CloseAllWindows();
    HIDDEN_Destroy();
    MSG msg;
    while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE))
        ;
    UnregisterShellClasses();
}

std::vector<COLORREF> TEST_WindowPixels(HWND window)
{
    RECT r;
    GetClientRect(window, &r);
    std::vector<COLORREF> pixels;
    HDC dc = GetDC(window);
    // Row by row, so the pixel at x, y has the index y * r.right + x.
    for (int y = 0; y < r.bottom; y++)
        for (int x = 0; x < r.right; x++)
            pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(window, dc);
    return pixels;
}

FramedWindow::FramedWindow()
{
    record = (WindowRecord *)calloc(1, sizeof(WindowRecord));
    record->type = WINDOW_BROWSER;
    record->frameWindow = CreateWindowA("STATIC", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                        NULL, NULL, GetModuleHandleA(NULL), NULL);
}

FramedWindow::~FramedWindow()
{
    if (record->errorsWindow)
        DestroyWindow(record->errorsWindow);
    DestroyWindow(record->frameWindow);
    free(record);
}

void TEST_PumpMessages(int ms)
{
    // The signed difference below stays right when the tick count wraps to zero, and the queue is
    // emptied at least once even for ms 0.
    DWORD end = GetTickCount() + (DWORD)ms;
    do {
        MSG msg;
        while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(5);
    } while ((int)(end - GetTickCount()) > 0);
}
