// Shell windows for the tests (see shell_fixture.h).
#include "shell_fixture.h"

#include <windows.h>

#include "core/window.h"
#include "shell/frame.h"
#include "shell/hidden.h"
#include "shell_classes.h"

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
    for (int y = 0; y < r.bottom; y++)
        for (int x = 0; x < r.right; x++)
            pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(window, dc);
    return pixels;
}
