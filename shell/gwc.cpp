/* The generic window layer (see gwc.h).  It keeps no state of its own but
 * the face brush; the measured combo height lives in gApp. */
#include "shell/gwc.h"

#include <stdio.h>
#include <string.h>

#include "core/app.h"
#include "core/error.h"
#include "core/mainloop.h"
#include "core/res.h"
#include "core/window.h"
#include "document/document.h"
#include "lumeret_shell_ids.h"
#include "shell/frame.h"
#include "shell/hotwin.h"
#include "shell/messages.h"
#include "shell/statusbar.h"
#include "shell/view.h"

// Shared services for the program's windows: class registration, measured combo boxes, beveled
// text boxes, error texts, the face brush, the place of the view inside a frame, and the way
// activation moves between frames and dialogs. Registration copies the brush handle into the
// class, so the brush has to exist before GWC_RegisterClass runs. Errors pass through one
// formatter into one static buffer, which holds the latest message. Activation helpers follow
// window ownership down to a window that can take input, and the dialog helpers build on them.
HBRUSH gFaceBrush;
static int sFaceBrushMade;

// With a null combo a throwaway one is created, measured and destroyed. WS_CHILD is stripped
// because it has no parent, WS_VISIBLE so that it never shows. For a drop-down style the window
// rectangle is the closed field, not the height asked for. The size stays 0 by 0 when creation
// fails.
SIZE GWC_DDL_GetSize(HWND combo, const RECT *rect, DWORD style)
{
    SIZE size = {0, 0};
    HWND measured = combo;
    if (!measured)
        measured = CreateWindowA("COMBOBOX", "", style & ~(WS_CHILD | WS_VISIBLE), rect->left,
                                 rect->top, rect->right - rect->left, rect->bottom - rect->top, 0,
                                 0, gApp.instance, 0);
    if (measured) {
        RECT r;
        GetWindowRect(measured, &r);
        size.cx = r.right - r.left;
        size.cy = r.bottom - r.top;
        if (!combo)
            DestroyWindow(measured);
    }
    return size;
}

HWND GWC_DDL_Create(HWND parent, const RECT *rect, DWORD style)
{
    HWND combo = CreateWindowA("COMBOBOX", "", style, rect->left, rect->top,
                               rect->right - rect->left, rect->bottom - rect->top, parent, 0,
                               gApp.instance, 0);
    if (!combo) {
        GWC_ReportError(0, IDS_CANNOT_CREATE_WINDOW, "COMBOBOX", 0);
        return 0;
    }
    SendMessageA(combo, WM_SETFONT, (WPARAM)gStatusFont, 0);
    // The new font changes the height of the field, so the rectangle is applied again after it.
    MoveWindow(combo, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
               FALSE);
    return combo;
}

// The buffer must hold at least 64 bytes; a longer name is cut. It is returned so that the call
// can stand as an argument.
const char *GWC_ClassName(char *buffer, const char *suffix)
{
    snprintf(buffer, 64, "%s_%s", gAppName, suffix);
    return buffer;
}

int GWC_RegisterProgramClass(const char *name, UINT style, WNDPROC procedure, int windowBytes,
                             HICON icon, HBRUSH background, LPCSTR menu, int report)
{
    WNDCLASSA wc;
    memset(&wc, 0, sizeof wc);
    wc.style = style;
    wc.lpfnWndProc = procedure;
    wc.cbWndExtra = windowBytes;
    wc.hInstance = gApp.instance;
    wc.hIcon = icon;
    wc.hCursor = LoadCursorA(0, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszMenuName = menu;
    wc.lpszClassName = name;
    if (RegisterClassA(&wc))
        return 1;
    if (report)
        GWC_ReportError(0, IDS_CANNOT_REGISTER_CLASS, name, 0);
    return 0;
}

int GWC_RegisterClass(void)
{
    RECT r = {0, 0, 100, 100};
    SIZE s = GWC_DDL_GetSize(0, &r, CBS_DROPDOWNLIST | WS_VSCROLL);
    gApp.comboHeight = s.cy;
    char name[64];
    return GWC_RegisterProgramClass(GWC_ClassName(name, "GWC"), 0, GWC_WndProc, 0, 0, gFaceBrush,
                                    0, 1);
}

/* Until WM_CREATE every message goes to DefWindowProc; at WM_CREATE the
 * instance's own procedure (the first word of the creation parameters)
 * takes over and sees WM_CREATE with lParam 0. */
LRESULT CALLBACK GWC_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        CREATESTRUCTA *cs = (CREATESTRUCTA *)lParam;
        WNDPROC own = cs->lpCreateParams ? *(WNDPROC *)cs->lpCreateParams : 0;
        if (own) {
            // The procedure is swapped before the call, so messages that arrive while WM_CREATE is
            // being handled already reach the instance's own procedure. Its result is returned, so
            // -1 still cancels the creation.
            SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)own);
            return CallWindowProcA(own, window, WM_CREATE, wParam, 0);
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void GWC_DrawText(HDC dc, const BevelBox *box, const char *text, int length)
{
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    // ETO_OPAQUE fills the whole inner rectangle with the face colour, which erases a longer
    // earlier text; a null text just clears the box.
    ExtTextOutA(dc, box->inner.left + box->textX, box->inner.top + box->textY,
                ETO_OPAQUE | ETO_CLIPPED, &box->inner, text ? text : "", text ? length : 0, 0);
}

static void FillStrip(HDC dc, int left, int top, int right, int bottom, HBRUSH brush)
{
    RECT r = {left, top, right, bottom};
    FillRect(dc, &r, brush);
}

// Draws a sunken edge inside the outer rectangle. With outer 0,0,100,20 and border 2, the right
// strip starts at y 2 and the bottom strip at x 2, so the top right and bottom left corners keep
// the shadow and the bottom right one is light.
void GWC_DrawFrame(HDC dc, const BevelBox *box)
{
    const RECT &o = box->outer;
    int b = box->border;
    HBRUSH shadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    HBRUSH light = CreateSolidBrush(GetSysColor(COLOR_BTNHIGHLIGHT));
    FillStrip(dc, o.left, o.top, o.right, o.top + b, shadow);
    FillStrip(dc, o.left, o.top, o.left + b, o.bottom, shadow);
    FillStrip(dc, o.right - b, o.top + b, o.right, o.bottom, light);
    FillStrip(dc, o.left + b, o.bottom - b, o.right, o.bottom, light);
    DeleteObject(shadow);
    DeleteObject(light);
}

// STR_TEXT_TEXT joins the two texts without a prefix; any other id gives the error code prefix and
// then the resource string. A string with two places needs both texts, one with a single place
// takes whichever is given.
void GWC_FormatError(char *buffer, int size, DWORD lastError, int id, const char *first,
                     const char *second)
{
    if (size <= 0)
        return;
    buffer[0] = 0;
    if (id == STR_TEXT_TEXT) {
        snprintf(buffer, size, "%s%s", first ? first : "", second ? second : "");
        return;
    }
    char format[256];
    snprintf(buffer, size, RES_GetString(IDS_ERROR_CODE_PREFIX), (unsigned long)lastError);
    snprintf(format, sizeof format, "%s", RES_GetString(id));
    // Measured from the buffer rather than taken from snprintf's result, which would count cut
    // characters too; so room is at least 1.
    size_t used = strlen(buffer);
    char *rest = buffer + used;
    int room = size - (int)used;
    /* The formats are the program's own strings; the arguments are texts. */
    if (first && second)
        snprintf(rest, room, format, first, second);
    else if (first || second)
        snprintf(rest, room, format, first ? first : second);
    else
        snprintf(rest, room, "%s", format);
}

static char sLastErrorText[1024];

void GWC_ReportError(WindowRecord *window, int id, const char *first, const char *second)
{
    // Read first, since later calls may overwrite the thread's error code.
    DWORD lastError = GetLastError();
    GWC_FormatError(sLastErrorText, sizeof sLastErrorText, lastError, id, first, second);
    ERR_Report(window, STR_TEXT_TEXT, sLastErrorText, 0);
}

const char *GWC_LastErrorText(void)
{
    return sLastErrorText;
}

// Reads the first extra window word, so the window's class must reserve room for a pointer there.
WindowRecord *GWC_GetWindowRecord(HWND window)
{
    if (!window || !IsWindow(window))
        return 0;
    return (WindowRecord *)GetWindowLongPtrA(window, 0);
}

RECT FRAME_GetViewRect(HWND frame)
{
    RECT r;
    GetClientRect(frame, &r);
    WindowRecord *w = GWC_GetWindowRecord(frame);
    if (w)
        r.top += w->toolbarHeight;
    r.bottom -= gApp.statusBarHeight;
    // With a toolbar of 60 and a status bar of 20, a client height of 400 gives 60 to 380. A
    // height of 50 would give 60 to 30, so the bottom is raised to 60 and the view is empty, not
    // negative.
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

void FRAME_ResizeView(HWND frame)
{
    WindowRecord *w = GWC_GetWindowRecord(frame);
    if (!w || !w->viewWindow)
        return;
    RECT now;
    GetWindowRect(w->viewWindow, &now);
    RECT want = FRAME_GetViewRect(frame);
    int width = want.right - want.left, height = want.bottom - want.top;
    // One rectangle is in screen and the other in frame coordinates, so only their sizes can be
    // compared. A new width marks the document for reformatting, before the move because
    // MoveWindow can send messages to the view at once. A change of height alone keeps the layout
    // and just brings the scroll bars up to date.
    if (now.right - now.left != width) {
        w->needsReformat = 1;
        InvalidateRect(w->viewWindow, 0, TRUE);
        MoveWindow(w->viewWindow, want.left, want.top, width, height, TRUE);
    } else {
        if (w->currentDoc)
            GDOC_GetScrollArea(w, &w->currentDoc->viewArea);
        MoveWindow(w->viewWindow, want.left, want.top, width, height, TRUE);
        GDOC_UpdateScrollBars(w);
    }
}

void GWC_CreateFaceBrush(void)
{
    // A second call replaces the brush; the flag limits this deletion to one that was made here.
    if (sFaceBrushMade && gFaceBrush)
        DeleteObject(gFaceBrush);
    gFaceBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    gApp.faceBrush = gFaceBrush;
    sFaceBrushMade = gFaceBrush != 0;
}

void GWC_DeleteFaceBrush(void)
{
    if (gFaceBrush)
        DeleteObject(gFaceBrush);
    gFaceBrush = 0;
    gApp.faceBrush = 0;
    sFaceBrushMade = 0;
}

int GWC_InitFaceBrush(void)
{
    GWC_CreateFaceBrush();
    APP_AddExitCallback(GWC_DeleteFaceBrush);
    return 1;
}

void GWC_BroadcastColorChange(void)
{
    for (WindowRecord *w = gWindowList; w; w = w->next)
        if (w->viewWindow)
            SendMessageA(w->viewWindow, PM_SYSCOLOR_CHANGE, 0, 0);
}

void GWC_RefreshCursor(WindowRecord *window)
{
    if (!window || !window->frameWindow)
        return;
    POINT p;
    // Putting the pointer where it already is makes Windows ask for the cursor shape again.
    if (GetCursorPos(&p))
        SetCursorPos(p.x, p.y);
}

/* Looks, from the top of the Z order, for a top-level window owned by
 * owner; a disabled one becomes the owner looked for, so a chain of owned
 * dialogs is followed down to its enabled end. */
static int BringOwnedForward(HWND owner)
{
    // If a frame owns disabled dialog A and A owns enabled dialog B, the first pass moves on to A
    // and the second activates B. The limit of 64 ends the search if the chain doesn't.
    for (int depth = 0; owner && depth < 64; depth++) {
        HWND found = 0;
        for (HWND w = GetTopWindow(0); w; w = GetWindow(w, GW_HWNDNEXT))
            if (w != owner && GetParent(w) == owner) {
                found = w;
                break;
            }
        if (!found)
            return 0;
        if (IsWindowEnabled(found)) {
            SetForegroundWindow(found);
            return 1;
        }
        owner = found;
    }
    return 0;
}

int GWC_ActivateEnabledWindow(HWND window)
{
    /* Nothing found below the window: what the hotlist or the history
     * window keeps disabled comes next. */
    if (BringOwnedForward(window))
        return 1;
    HWND hotlist = HOTWIN_GetHotlistWindow();
    if (hotlist && hotlist != window && BringOwnedForward(hotlist))
        return 1;
    HWND history = HOTWIN_GetHistoryWindow();
    if (history && history != window && BringOwnedForward(history))
        return 1;
    return 0;
}

void GWC_ReturnActivation(HWND closing)
{
    // Must be called while the closing window is still active; otherwise the activation belongs
    // elsewhere and is left alone.
    if (!closing || GetActiveWindow() != closing)
        return;
    HWND to = gLastActiveFrame;
    if (!to || !IsWindow(to) || !IsWindowVisible(to)) {
        WindowRecord *top = FRAME_GetTopFrame();
        to = top ? top->frameWindow : 0;
    }
    if (!to || to == closing)
        return;
    // A disabled frame is held by a dialog, so that dialog gets the activation instead.
    if (!IsWindowEnabled(to))
        GWC_ActivateEnabledWindow(to);
    else
        SetForegroundWindow(to);
}

void GWC_ModelessDialogMessage(HWND dialog, UINT message, WPARAM wParam)
{
    switch (message) {
    case WM_INITDIALOG:
        gModelessDialog = dialog;
        break;
    case WM_ACTIVATE:
        // The window losing activation is told before the one gaining it, so a switch between two
        // such dialogs ends with the new one recorded.
        gModelessDialog = LOWORD(wParam) == WA_INACTIVE ? 0 : dialog;
        break;
    case WM_NCDESTROY:
        // Another dialog may have been recorded since, and its handle must survive.
        if (gModelessDialog == dialog)
            gModelessDialog = 0;
        break;
    case WM_ENTERIDLE:
        APP_PumpIdle(dialog);
        break;
    }
}

static HICON ProgramIcon(void)
{
    // Falls back to the module handle while gApp.instance is not set yet. LoadIconA returns a
    // shared icon, which nobody has to destroy.
    HINSTANCE instance = gApp.instance ? gApp.instance : GetModuleHandleA(NULL);
    return LoadIconA(instance, MAKEINTRESOURCEA(IDI_APPLICATION_ICON));
}

INT_PTR GWC_ProgramDialogMessage(HWND dialog, UINT message, LPARAM lParam)
{
    switch (message) {
    case WM_SETCURSOR:
        // A disabled window gets no button messages; a click on it shows up just here, with the
        // button message in the high word.
        if (!IsWindowEnabled(dialog) &&
            (HIWORD(lParam) == WM_LBUTTONDOWN || HIWORD(lParam) == WM_RBUTTONDOWN)) {
            GWC_ActivateEnabledWindow(dialog);
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        return FALSE;
    case WM_QUERYDRAGICON:
        // This message is one of the few whose result a dialog procedure returns directly; the
        // others here go through DWLP_MSGRESULT.
        return (INT_PTR)ProgramIcon();
    case WM_ERASEBKGND:
        if (IsIconic(dialog)) {
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        return FALSE;
    case WM_PAINT:
        if (IsIconic(dialog)) {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(dialog, &paint);
            DrawIcon(dc, 0, 0, ProgramIcon());
            EndPaint(dialog, &paint);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}
