/* Push buttons (see pushbtn.h).  Only one button can be pressed or hovered
 * at a time, so the tracking state is shared by all of them: whether a
 * button holds the mouse capture, whether the pointer is inside it, which
 * button's help text the status bar shows and the timer that clears that
 * text once the pointer has left. */
#include "shell/pushbtn.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/busy.h"
#include "core/res.h"
#include "core/strutil.h"
#include "core/window.h"
#include "lumeret_shell_ids.h"
#include "shell/gwc.h"
#include "shell/messages.h"
#include "shell/statusbar.h"

// Implements bitmap buttons as child windows, each with a heap record whose pointer sits in the
// window's extra bytes. The class has to be registered first, which also loads the grayed face
// shared by buttons without their own. Mouse messages drive the shared tracking state, and a
// release inside the button sends its command to the owner's frame window. Hovering shows help in
// the status bar until a polling timer finds the pointer gone. WM_DESTROY frees the record and its
// own bitmaps.
static HBITMAP sGrayed;          /* the shared grayed face */
static int sTracking;            /* a button holds the capture */
static int sInside;              /* the pointer is inside the tracking button */
static HWND sHelpButton;         /* the button whose help text is shown */
static HWND sTimerWindow;        /* where the help timer runs; 0 when none */

// Registration, creation and the check in PUSHBTN_Get all take the name from here, so they cannot
// drift apart.
static LPCSTR ClassName(void)
{
    static char name[64];
    return GWC_ClassName(name, "PUSHBTN");
}

// Resets the handle as well, since this runs both on registration and at exit and must not delete
// the same bitmap twice.
static void DeleteGrayed(void)
{
    if (sGrayed)
        DeleteObject(sGrayed);
    sGrayed = 0;
}

// The class is compared first because the extra bytes hold a PushButton pointer only in windows of
// this class; other handles give 0.
PushButton *PUSHBTN_Get(HWND button)
{
    char name[64];
    if (!button || !IsWindow(button) || !GetClassNameA(button, name, sizeof name) ||
        STR_CompareNoCase(name, ClassName()) != 0)
        return 0;
    return (PushButton *)GetWindowLongPtrA(button, 0);
}

// The leftmost column and top row count as outside: for a width of 26, x may be 1 to 25.
int PUSHBTN_IsInside(int x, int y, int width, int height)
{
    return x >= 1 && x < width && y >= 1 && y < height;
}

// Being disabled wins over being pressed. The result may be 0 when a bitmap was not loaded.
static HBITMAP FaceOf(const PushButton *b, int pressed)
{
    if (!b->enabled)
        return b->disabled;
    return pressed ? b->down : b->up;
}

static void Paint(HWND h, PushButton *b, HDC dc, int pressed)
{
    RECT r;
    GetClientRect(h, &r);
    // Fills the whole client area; the face is then drawn inset, so this colour remains visible as
    // the border.
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    HBITMAP face = FaceOf(b, pressed);
    if (!face)
        return;
    // Must agree with the border PUSHBTN_Create adds to the window size: a 24 pixel face with
    // border 1 gets a 26 pixel window.
    int border = gApp.borderHeight ? gApp.borderHeight : 1;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = memory ? SelectObject(memory, face) : 0;
    if (!memory || !BitBlt(dc, border, border, b->width, b->height, memory, 0, 0, SRCCOPY))
        GWC_ReportError(b->owner, IDS_CANNOT_BITBLT, 0, 0);
    if (memory) {
        // The face has to leave the memory context before that is deleted, because a bitmap still
        // selected into a context cannot be deleted later.
        SelectObject(memory, old);
        DeleteDC(memory);
    }
}

// Draws at once instead of invalidating, so the face follows the pointer without waiting for
// WM_PAINT.
static void Redraw(HWND h, PushButton *b, int pressed)
{
    HDC dc = GetDC(h);
    if (dc) {
        Paint(h, b, dc, pressed);
        ReleaseDC(h, dc);
    }
}

// The command number doubles as the string resource id of the help text.
static void ShowHelp(PushButton *b)
{
    char text[257];
    RES_GetStringCopy(b->command, text, sizeof text);
    BHBAR_SetStatusText(b->owner, text);
}

static void StopHelpTimer(void)
{
    if (sTimerWindow && IsWindow(sTimerWindow))
        KillTimer(sTimerWindow, PUSHBTN_HELP_TIMER);
    sTimerWindow = 0;
}

/* Mouse moves count only while the window is not modal-busy and its frame
 * is the foreground window. */
static int HoverAllowed(const PushButton *b)
{
    WindowRecord *w = b->owner;
    return w && BUSY_GetLevel(w) < BUSY_MODAL && w->frameWindow &&
           GetForegroundWindow() == w->frameWindow;
}

// Without a press this is hovering, which shows help and starts the timer. During a press it
// follows the pointer in and out of the button that holds the capture.
static void OnMouseMove(HWND h, PushButton *b, WPARAM keys, int x, int y)
{
    if (!HoverAllowed(b))
        return;
    if (!sTracking) {
        if (sHelpButton != h)
            ShowHelp(b);
        sHelpButton = h;
        // One timer serves all the buttons. When the pointer slides to a neighbour it keeps
        // running on the first window, which is why WM_TIMER looks at sHelpButton and not at its
        // own window.
        if (!sTimerWindow && SetTimer(h, PUSHBTN_HELP_TIMER, PUSHBTN_HELP_DELAY, 0))
            sTimerWindow = h;
        return;
    }
    if (!(keys & MK_LBUTTON))
        return;
    RECT r;
    GetClientRect(h, &r);
    int inside = PUSHBTN_IsInside(x, y, r.right, r.bottom);
    if (inside) {
        ShowHelp(b);
    } else {
        sHelpButton = 0;
        BHBAR_SetStatusText(b->owner, "");
    }
    // Only crossing the edge repaints; moves that stay on one side leave the face alone.
    if (inside != sInside) {
        sInside = inside;
        Redraw(h, b, inside);
    }
}

/* Ends a press: the capture goes, the face comes up, the help text is
 * cleared.  Answers whether the pointer was inside. */
static int EndTracking(HWND h, PushButton *b)
{
    // Saved before the reset, because the redraw and the answer below still need it.
    int wasInside = sInside;
    sTracking = 0;
    sInside = 0;
    if (GetCapture() == h)
        ReleaseCapture();
    if (wasInside)
        Redraw(h, b, 0);
    BHBAR_SetStatusText(b->owner, "");
    return wasInside;
}

// Messages sent before WM_CREATE has stored the record, or after WM_DESTROY has cleared it, find 0
// and get the default handling.
static LRESULT CALLBACK PUSHBTN_WndProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam)
{
    PushButton *b = (PushButton *)GetWindowLongPtrA(h, 0);
    if (message == WM_CREATE) {
        b = (PushButton *)((CREATESTRUCTA *)lParam)->lpCreateParams;
        SetWindowLongPtrA(h, 0, (LONG_PTR)b);
        if (b)
            b->window = h;
        // Answering -1 makes CreateWindowA fail, so no button exists without a record.
        return b ? 0 : -1;
    }
    if (!b)
        return DefWindowProcA(h, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        // A repaint in the middle of a press keeps the down face only while the pointer is inside.
        Paint(h, b, dc, sTracking && sInside && GetCapture() == h);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Paint covers the whole client area, so erasing first would only add flicker.
        return 1;
    case WM_LBUTTONDOWN: {
        if (!b->enabled)
            return 0;
        SetCapture(h);
        sTracking = 1;
        RECT r;
        GetClientRect(h, &r);
        sInside = PUSHBTN_IsInside((short)LOWORD(lParam), (short)HIWORD(lParam), r.right, r.bottom);
        Redraw(h, b, sInside);
        return 0;
    }
    case WM_MOUSEMOVE:
        // With the capture held the pointer can lie left of or above the button. The short casts
        // keep the sign: an x of -5 arrives as 65531 and becomes -5 again.
        OnMouseMove(h, b, wParam, (short)LOWORD(lParam), (short)HIWORD(lParam));
        return 0;
    case WM_TIMER:
        if (wParam != PUSHBTN_HELP_TIMER)
            return 0;
        if (sHelpButton && IsWindow(sHelpButton)) {
            POINT p;
            RECT r;
            GetCursorPos(&p);
            ScreenToClient(sHelpButton, &p);
            GetClientRect(sHelpButton, &r);
            // The pointer is still over the button, so the timer goes on and asks again at the
            // next tick.
            if (PtInRect(&r, p))
                return 0;
            // The button showing help may belong to another window than the one running the timer,
            // so the text is cleared for its own owner.
            PushButton *shown = PUSHBTN_Get(sHelpButton);
            StopHelpTimer();
            sHelpButton = 0;
            BHBAR_SetStatusText(shown ? shown->owner : b->owner, "");
        } else {
            StopHelpTimer();
            sHelpButton = 0;
        }
        return 0;
    case WM_LBUTTONUP: {
        // A release whose press did not begin on this button sends no command.
        if (!sTracking || GetCapture() != h)
            return 0;
        EndTracking(h, b);
        RECT r;
        GetClientRect(h, &r);
        // Tested again from the release point, since sInside misses the moves that HoverAllowed
        // turned away.
        int x = (short)LOWORD(lParam), y = (short)HIWORD(lParam);
        /* the command may close the frame and this button with it, so it
         * goes last */
        if (PUSHBTN_IsInside(x, y, r.right, r.bottom) && b->owner && b->owner->frameWindow)
            SendMessageA(b->owner->frameWindow, WM_COMMAND, (WPARAM)b->command, 0);
        return 0;
    }
    // The system cancels the press, for instance when a dialog opens: the face comes up and no
    // command is sent.
    case WM_CANCELMODE:
        if (sTracking && GetCapture() == h)
            EndTracking(h, b);
        return 0;
    case WM_SETCURSOR:
        if (b->command == CMD_STOP) {
            /* the stop button never shows the busy cursor */
            SetCursor(LoadCursorA(0, IDC_ARROW));
            return TRUE;
        }
        break;
    case PM_PUSHBTN_ENABLE:
        /* the busy stack enables Stop at every push: only a change repaints */
        if (b->enabled != (wParam ? 1 : 0)) {
            b->enabled = wParam ? 1 : 0;
            InvalidateRect(h, 0, FALSE);
        }
        return 0;
    case WM_DESTROY:
        // The shared state must not keep naming a window that is going away.
        if (sHelpButton == h)
            sHelpButton = 0;
        if (sTimerWindow == h)
            StopHelpTimer();
        if (GetCapture() == h) {
            sTracking = 0;
            sInside = 0;
        }
        if (b->up)
            DeleteObject(b->up);
        if (b->down)
            DeleteObject(b->down);
        // The shared grayed face stays, as other buttons may still draw it.
        if (b->disabled && b->disabled != sGrayed)
            DeleteObject(b->disabled);
        // Cleared before the record is freed, so the messages that follow WM_DESTROY do not reach
        // it.
        SetWindowLongPtrA(h, 0, 0);
        free(b);
        return 0;
    }
    return DefWindowProcA(h, message, wParam, lParam);
}

int PUSHBTN_RegisterClass(void)
{
    if (!GWC_RegisterProgramClass(ClassName(), CS_HREDRAW | CS_VREDRAW, PUSHBTN_WndProc,
                                  sizeof(LONG_PTR), 0, 0, 0, 1))
        return 0;
    // Registering again replaces the face loaded earlier instead of leaking it; the first time
    // there is nothing to delete.
    DeleteGrayed();
    sGrayed = LoadBitmapA(gApp.instance, MAKEINTRESOURCEA(IDB_BUTTON_GRAYED));
    sTracking = sInside = 0;
    sHelpButton = sTimerWindow = 0;
    APP_AddExitCallback(DeleteGrayed);
    return 1;
}

static HBITMAP LoadFace(int id)
{
    return id ? LoadBitmapA(gApp.instance, MAKEINTRESOURCEA(id)) : 0;
}

HWND PUSHBTN_Create(WindowRecord *owner, HWND parent, int x, int command, int upId, int downId,
                    int disabledId, int width, int height)
{
    PushButton *b = (PushButton *)calloc(1, sizeof(PushButton));
    if (!b) {
        GWC_ReportError(owner, IDS_CANNOT_CREATE_WINDOW, ClassName(), 0);
        return 0;
    }
    b->enabled = 1;
    b->command = command;
    b->up = LoadFace(upId);
    b->down = LoadFace(downId);
    // Without a disabled picture of its own the button borrows the shared face, hence the
    // comparisons with sGrayed wherever bitmaps are deleted.
    b->disabled = disabledId ? LoadFace(disabledId) : sGrayed;
    b->width = width;
    b->height = height;
    b->owner = owner;
    int border = gApp.borderHeight ? gApp.borderHeight : 1;
    int w = width + 2 * border, h = height + 2 * border;
    RECT r;
    GetClientRect(parent, &r);
    // Centres the button vertically in the parent; an odd spare pixel goes above it. A height of
    // 24 in a parent of 31 gives (31 - 24 + 1) / 2 = 4, leaving 3 below. The record goes along as
    // the creation parameter for WM_CREATE.
    HWND button = CreateWindowA(ClassName(), "", WS_CHILD, x, (r.bottom - h + 1) / 2, w, h,
                                parent, 0, gApp.instance, b);
    if (!button) {
        /* a window that was made and failed has freed the record itself */
        if (!b->window) {
            if (b->up)
                DeleteObject(b->up);
            if (b->down)
                DeleteObject(b->down);
            if (b->disabled && b->disabled != sGrayed)
                DeleteObject(b->disabled);
            free(b);
        }
        GWC_ReportError(owner, IDS_CANNOT_CREATE_WINDOW, ClassName(), 0);
        return 0;
    }
    ShowWindow(button, SW_SHOW);
    return button;
}

// The window itself is not disabled, so it still receives mouse moves and shows its help text
// while grayed; only presses are ignored.
void PUSHBTN_SetEnabled(HWND button, int enabled)
{
    if (button)
        SendMessageA(button, PM_PUSHBTN_ENABLE, enabled ? 1 : 0, 0);
}
