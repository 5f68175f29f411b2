/* The splash window (see splash.h): a topmost bordered popup of the
 * picture's size plus two pixels each way, centred on the screen. */
#include "shell/splash.h"

#include <stdio.h>
#include <string.h>

#include "core/app.h"
#include "lumeret_shell_ids.h"
#include "shell/gwc.h"

// Loads the picture once at registration and keeps it and its size in statics that window creation
// and painting share. SPLASH_RegisterClass must therefore run before SPLASH_Create, and the window
// must be gone before SPLASH_Destroy, since a class with live windows cannot be unregistered.
// Without a bitmap the size stays zero and nothing is painted.
static HBITMAP sPicture;
static int sWidth, sHeight;

static LPCSTR ClassName(void)
{
    static char name[64];
    return GWC_ClassName(name, "Splash");
}

static LRESULT CALLBACK SplashProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
    case WM_DESTROY:
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (sPicture) {
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, sPicture);
            BitBlt(dc, 0, 0, sWidth, sHeight, memory, 0, 0, SRCCOPY);
            // The DC gets its old bitmap back before it is deleted, so that sPicture is left
            // selected nowhere and can be deleted later.
            SelectObject(memory, old);
            DeleteDC(memory);
        }
        EndPaint(h, &ps);
        return 0;
    }
    }
    return DefWindowProcA(h, message, wParam, lParam);
}

int SPLASH_RegisterClass(void)
{
    sPicture = LoadBitmapA(gApp.instance, MAKEINTRESOURCEA(IDB_SPLASH));
    BITMAP bm;
    if (sPicture && GetObjectA(sPicture, sizeof bm, &bm)) {
        sWidth = bm.bmWidth;
        sHeight = bm.bmHeight;
    }
    return GWC_RegisterProgramClass(ClassName(), CS_OWNDC, SplashProc, 0, 0,
                                    (HBRUSH)(COLOR_WINDOW + 1), 0, 0);
}

HWND SPLASH_Create(void)
{
    int x = GetSystemMetrics(SM_CXSCREEN) / 2 - sWidth / 2;
    int y = GetSystemMetrics(SM_CYSCREEN) / 2 - sHeight / 2;
    // The border takes one pixel per side: a 400 by 300 picture needs a 402 by 302 window.
    return CreateWindowExA(WS_EX_TOPMOST, ClassName(), gAppTitle,
                           WS_POPUP | WS_VISIBLE | WS_BORDER, x, y, sWidth + 2, sHeight + 2, 0,
                           0, gApp.instance, 0);
}

void SPLASH_Destroy(void)
{
    if (sPicture)
        DeleteObject(sPicture);
    sPicture = 0;
    UnregisterClassA(ClassName(), gApp.instance);
}
