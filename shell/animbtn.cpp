/* The animated button (see animbtn.h).  Each window keeps its record in
 * window word 0; the timer only advances the frame and repaints, so a
 * window whose frames were dropped simply builds them again when drawn. */
#include "shell/animbtn.h"

#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/strutil.h"
#include "lumeret_shell_ids.h"
#include "media/imgdisplay.h"
#include "shell/gwc.h"

// Allocated by ANIMBTN_Create and handed to the window in WM_CREATE. WM_DESTROY frees it, so
// callers keep the window handle and never this pointer.
struct AnimatedButton {
    HWND window;
    int enabled;
    // Frame i is loaded from firstId + i, so the bitmaps need consecutive resource ids.
    int firstId;                      /* bitmap of frame 0 */
    int frame;                        /* 0 to 15 */
    HBITMAP frames[ANIMBTN_FRAMES];
    UINT_PTR timer;                   /* 0 when stopped */
    // Set after one pass of BuildFrames even if some pictures failed to load, so they are not
    // tried again at every paint. DropFrames clears it.
    int built;
};

static LPCSTR ClassName(void)
{
    static char name[64];
    return GWC_ClassName(name, "ANIMBTN");
}

// Checks the class name before reading window word 0, since in a window of another class that word
// is not a record. Also gives 0 for a button already past WM_DESTROY.
static AnimatedButton *Get(HWND button)
{
    char name[64];
    if (!button || !IsWindow(button) || !GetClassNameA(button, name, sizeof name) ||
        STR_CompareNoCase(name, ClassName()) != 0)
        return 0;
    return (AnimatedButton *)GetWindowLongPtrA(button, 0);
}

static void DropFrames(AnimatedButton *a)
{
    for (int i = 0; i < ANIMBTN_FRAMES; i++) {
        if (a->frames[i])
            DeleteObject(a->frames[i]);
        a->frames[i] = 0;
    }
    a->built = 0;
}

/* Each frame becomes a bitmap of the face colour with the picture drawn
 * over it, so that painting is one copy. */
static void BuildFrames(AnimatedButton *a, HDC dc)
{
    HDC memory = CreateCompatibleDC(dc);
    if (!memory)
        return;
    // The face colour becomes part of the frames. After a change of system colours they stay as
    // they are until ANIMBTN_ReloadFrames drops them.
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    for (int i = 0; i < ANIMBTN_FRAMES; i++) {
        HBITMAP picture = LoadBitmapA(gApp.instance, MAKEINTRESOURCEA(a->firstId + i));
        BITMAP bm;
        // A frame whose picture fails stays 0, and Paint then draws nothing for that step of the
        // animation.
        if (!picture || !GetObjectA(picture, sizeof bm, &bm)) {
            if (picture)
                DeleteObject(picture);
            continue;
        }
        // Made compatible with the window's context, because a new memory context holds a
        // monochrome bitmap and would give a monochrome frame.
        HBITMAP frame = CreateCompatibleBitmap(dc, bm.bmWidth, bm.bmHeight);
        if (frame) {
            HGDIOBJ old = SelectObject(memory, frame);
            RECT r = {0, 0, bm.bmWidth, bm.bmHeight};
            FillRect(memory, &r, face);
            DIB_BltTransparentBitmap(memory, picture, 0, 0, RGB(255, 255, 255));
            SelectObject(memory, old);
        }
        DeleteObject(picture);
        a->frames[i] = frame;
    }
    DeleteObject(face);
    DeleteDC(memory);
    a->built = 1;
}

static void Paint(HWND h, AnimatedButton *a, HDC dc)
{
    if (!a->built)
        BuildFrames(a, dc);
    HBITMAP frame = a->frames[a->frame];
    if (!frame)
        return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = memory ? SelectObject(memory, frame) : 0;
    if (!memory || !BitBlt(dc, 0, 0, ANIMBTN_SIZE, ANIMBTN_SIZE, memory, 0, 0, SRCCOPY))
        GWC_ReportError(0, IDS_CANNOT_BITBLT, 0, 0);
    if (memory) {
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    (void)h;
}

static void ShowNow(HWND h)
{
    InvalidateRect(h, 0, FALSE);
    UpdateWindow(h);
}

static LRESULT CALLBACK ANIMBTN_WndProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam)
{
    AnimatedButton *a = (AnimatedButton *)GetWindowLongPtrA(h, 0);
    // Messages sent before WM_CREATE find window word 0 still zero and go to the default procedure
    // through the test below.
    if (message == WM_CREATE) {
        a = (AnimatedButton *)((CREATESTRUCTA *)lParam)->lpCreateParams;
        SetWindowLongPtrA(h, 0, (LONG_PTR)a);
        if (!a)
            return -1;
        a->window = h;
        return 0;
    }
    if (!a)
        return DefWindowProcA(h, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        Paint(h, a, dc);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Claims the background as erased, so no blank flashes between two frames.
        return 1;
    case WM_TIMER:
        // KillTimer does not remove a WM_TIMER already in the queue. The test of timer drops such
        // a late one, so a stopped button stays on frame 0. After frame 15 the count returns to 0.
        if (wParam == ANIMBTN_TIMER && a->timer) {
            a->frame = (a->frame + 1) % ANIMBTN_FRAMES;
            ShowNow(h);
        }
        return 0;
    case WM_ENABLE:
        a->enabled = wParam ? 1 : 0;
        InvalidateRect(h, 0, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
        SetCapture(h);
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == h)
            ReleaseCapture();
        return 0;
    case WM_DESTROY:
        if (a->timer)
            KillTimer(h, ANIMBTN_TIMER);
        DropFrames(a);
        // WM_NCDESTROY still follows, so the word is cleared before the record is freed and that
        // message goes to the default procedure.
        SetWindowLongPtrA(h, 0, 0);
        free(a);
        return 0;
    }
    return DefWindowProcA(h, message, wParam, lParam);
}

static void NoCleanup(void)
{
}

int ANIMBTN_RegisterClass(void)
{
    // The extra window bytes asked for here are the window word 0 that holds the record.
    if (!GWC_RegisterProgramClass(ClassName(), CS_HREDRAW | CS_VREDRAW, ANIMBTN_WndProc,
                                  sizeof(LONG_PTR), 0, 0, 0, 1))
        return 0;
    APP_AddExitCallback(NoCleanup);
    return 1;
}

HWND ANIMBTN_Create(HWND parent, int x, int firstId)
{
    AnimatedButton *a = (AnimatedButton *)calloc(1, sizeof(AnimatedButton));
    if (!a) {
        GWC_ReportError(0, IDS_CANNOT_CREATE_WINDOW, ClassName(), 0);
        return 0;
    }
    a->enabled = 1;
    a->firstId = firstId;
    int border = gApp.borderHeight ? gApp.borderHeight : 1;
    int size = ANIMBTN_SIZE + 2 * border;
    RECT r;
    GetClientRect(parent, &r);
    // The added 1 rounds the centring up: a size of 25 in a parent 40 high gives (40 - 25 + 1) / 2
    // = 8.
    HWND button = CreateWindowA(ClassName(), "", WS_CHILD | WS_VISIBLE, x, (r.bottom - size + 1) / 2,
                                size, size, parent, 0, gApp.instance, a);
    if (!button) {
        if (!a->window)
            free(a);
        GWC_ReportError(0, IDS_CANNOT_CREATE_WINDOW, ClassName(), 0);
        return 0;
    }
    return button;
}

// Tells whether the animation was already running, not whether it started: 0 stands for a new
// start, a failed timer and a window that is no animated button.
int ANIMBTN_Start(HWND button)
{
    AnimatedButton *a = Get(button);
    if (!a)
        return 0;
    if (a->timer)
        return 1;
    a->timer = SetTimer(button, ANIMBTN_TIMER, ANIMBTN_INTERVAL, 0);
    return 0;
}

int ANIMBTN_Stop(HWND button)
{
    AnimatedButton *a = Get(button);
    if (!a)
        return 0;
    int was = a->timer != 0;
    if (was)
        KillTimer(button, ANIMBTN_TIMER);
    a->timer = 0;
    // Back to the first frame and painted at once, even if the timer was not running. The result
    // tells whether it was, so a caller can start it again.
    a->frame = 0;
    ShowNow(button);
    return was;
}

// Timer and current frame are left alone, so a running animation goes on from the same step with
// the new frames.
void ANIMBTN_ReloadFrames(HWND button)
{
    AnimatedButton *a = Get(button);
    if (!a)
        return;
    DropFrames(a);
    InvalidateRect(button, 0, FALSE);
}

int ANIMBTN_GetFrame(HWND button)
{
    AnimatedButton *a = Get(button);
    // -1 marks a handle that is no animated button, as 0 is a valid frame.
    return a ? a->frame : -1;
}
