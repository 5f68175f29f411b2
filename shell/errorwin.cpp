/* The Errors window (dialog IDD_ERRORS): a read-only edit showing every
 * error text reported for its document window, one per line.  While it is
 * open its document window's frame is disabled; minimised, it shows the
 * program's icon.  Its data (the edit, the accumulated text and the
 * record) lives in the dialog's user word. */
#include "shell/errorwin.h"

#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "core/app.h"
#include "core/bytebuffer.h"
#include "core/res.h"
#include "core/window.h"
#include "lumeret_shell_ids.h"
#include "shell/frame.h"
#include "shell/gwc.h"
#include "shell/winmenu.h"

// Gathers error texts for a document window and shows them in a modeless dialog. ERRWIN_Append
// chooses the record, has ERRWIN_Open make or raise the dialog, adds the line to the accumulated
// text and puts the whole text into the edit again. The record and the dialog point at each other:
// errorsProc sets both links in WM_INITDIALOG, WM_NCDESTROY clears the record's side, and
// ERRWIN_Detach cuts both when the record goes first. Text that finds no target waits in sPending
// until a later append gets a dialog.
struct ErrorsWindow {
    HWND edit;
    ByteBuffer text;
    WindowRecord *window;
};

/* Errors reported while no document window exists. */
static ByteBuffer sPending;

static void appendLine(ByteBuffer *buffer, const char *text)
{
    BUF_PutBlock(buffer, text, (int)strlen(text));
    BUF_PutBlock(buffer, "\r\n", 2);
}

/* The buffer's text, terminated (the buffer itself keeps no NUL). */
static const char *terminated(ByteBuffer *buffer)
{
    // The NUL is written and then taken off the length again, so the next line goes over it and
    // the text stays one string. The pointer holds until the buffer is next changed.
    if (BUF_PutChar(buffer, 0) != 0)
        return 0;
    buffer->length--;
    return (const char *)BUF_Data(buffer);
}

static int isDocumentWindow(const WindowRecord *w)
{
    return w && w->type != WINDOW_JOB && w->frameWindow && IsWindow(w->frameWindow);
}

WindowRecord *ERRWIN_FindTarget(void)
{
    WindowRecord *target = 0, *w;
    // The last active frame is preferred, but only while a listed record still owns it; a frame
    // since destroyed matches nothing here.
    for (w = gWindowList; w && !target; w = w->next)
        if (isDocumentWindow(w) && w->frameWindow == gLastActiveFrame)
            target = w;
    /* Else the newest document window: windowless jobs have no frame. */
    for (w = gWindowList; w && !target; w = w->next)
        if (isDocumentWindow(w))
            target = w;
    if (target)
        SetForegroundWindow(target->frameWindow);
    return target;
}

static INT_PTR CALLBACK errorsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    ErrorsWindow *data = (ErrorsWindow *)GetWindowLongPtrA(dialog, DWLP_USER);
    GWC_ModelessDialogMessage(dialog, message, wParam);
    switch (message) {
    case WM_INITDIALOG: {
        WindowRecord *window = (WindowRecord *)lParam;
        RECT r;
        data = (ErrorsWindow *)calloc(1, sizeof(ErrorsWindow));
        if (!data || BUF_Init(&data->text) != 0) {
            /* No Errors window: the caller falls back to a message box. */
            free(data);
            // The user word is still 0 and the frame not yet disabled, so the posted WM_CLOSE has
            // only the dialog to destroy.
            PostMessageA(dialog, WM_CLOSE, 0, 0);
            return TRUE;
        }
        data->edit = GetDlgItem(dialog, IDC_ERRORS_TEXT);
        data->window = window;
        SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)data);
        window->errorsWindow = dialog;
        GetWindowRect(dialog, &r);
        // Shifts the dialog by one caption button and a border: with 18 and 1 pixels, a dialog at
        // 100,100 goes to 119,119.
        SetWindowPos(dialog, 0, r.left + GetSystemMetrics(SM_CXSIZE) + GetSystemMetrics(SM_CXBORDER),
                     r.top + GetSystemMetrics(SM_CYSIZE) + GetSystemMetrics(SM_CYBORDER), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(dialog, SW_SHOW);
        /* Modal to its own document window. */
        EnableWindow(window->frameWindow, FALSE);
        SetWindowTextA(data->edit, "");
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            PostMessageA(dialog, WM_CLOSE, 0, 0);
        return TRUE;
    case WM_CLOSE: {
        WindowRecord *window = data ? data->window : 0;
        EnableWindow(dialog, FALSE);
        // The frame is enabled before the dialog is destroyed, because Windows passes activation
        // on at that moment and would skip a disabled owner. A detached dialog has no frame to
        // enable.
        if (window)
            EnableWindow(window->frameWindow, TRUE);
        DestroyWindow(dialog);
        return TRUE;
    }
    case WM_NCDESTROY:
        if (data) {
            if (data->window && data->window->errorsWindow == dialog)
                data->window->errorsWindow = 0;
            BUF_FreeData(&data->text);
            free(data);
            SetWindowLongPtrA(dialog, DWLP_USER, 0);
        }
        return FALSE;
    case WM_SETCURSOR:
    case WM_QUERYDRAGICON:
    case WM_ERASEBKGND:
    case WM_PAINT:
        return GWC_ProgramDialogMessage(dialog, message, lParam);
    }
    return FALSE;
}

void ERRWIN_Open(WindowRecord *window)
{
    HINSTANCE instance = gApp.instance ? gApp.instance : GetModuleHandleA(NULL);
    if (!window)
        return;
    if (window->errorsWindow && IsWindow(window->errorsWindow)) {
        if (!IsWindowEnabled(window->errorsWindow))
            GWC_ActivateEnabledWindow(window->errorsWindow);
        else
            WMENU_ActivateWindow(window->errorsWindow);
        return;
    }
    // Drops a handle whose window is gone. CreateDialogParamA runs WM_INITDIALOG before it
    // returns, so a handle found here afterwards means that the dialog's data was set up.
    window->errorsWindow = 0;
    if (!CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_ERRORS), window->frameWindow, errorsProc,
                            (LPARAM)window)) {
        window->errorsWindow = 0;
        if (window->frameWindow)
            EnableWindow(window->frameWindow, TRUE);
    }
}

int ERRWIN_Append(WindowRecord *window, const char *text)
{
    ErrorsWindow *data;
    const char *shown;
    char caption[256];

    if (!text)
        text = "";
    if (!window)
        window = ERRWIN_FindTarget();
    if (!window) {
        if (!sPending.data)
            BUF_Init(&sPending);
        appendLine(&sPending, text);
        return 0;
    }
    ERRWIN_Open(window);
    data = window->errorsWindow
               ? (ErrorsWindow *)GetWindowLongPtrA(window->errorsWindow, DWLP_USER)
               : 0;
    if (!data) {
        RES_GetStringCopy(IDS_ERRORS_BOX_CAPTION, caption, sizeof caption);
        MessageBoxA(window->frameWindow, text, caption, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    // Pending text goes in ahead of the new line, which keeps the reports in order. After the
    // message box path above it stays pending for a later append.
    if (sPending.data) {
        BUF_PutBlock(&data->text, BUF_Data(&sPending), BUF_Length(&sPending));
        BUF_FreeData(&sPending);
    }
    appendLine(&data->text, text);
    shown = terminated(&data->text);
    // If there is no room for the NUL, the edit shows the newest text alone.
    SetWindowTextA(data->edit, shown ? shown : text);
    return 1;
}

void ERRWIN_FlushPending(WindowRecord *window)
{
    // The empty text makes ERRWIN_Append carry the pending lines over: with "A\r\n" waiting, a new
    // edit gets "A\r\n\r\n".
    if (sPending.data && BUF_Length(&sPending) > 0)
        ERRWIN_Append(window, "");
}

void ERRWIN_Detach(WindowRecord *window)
{
    if (!window || !window->errorsWindow || !IsWindow(window->errorsWindow))
        return;
    ErrorsWindow *data = (ErrorsWindow *)GetWindowLongPtrA(window->errorsWindow, DWLP_USER);
    // With this link at 0, WM_CLOSE and WM_NCDESTROY no longer touch the record, which the caller
    // is about to free.
    if (data && data->window == window)
        data->window = 0;
    window->errorsWindow = 0;
}

WindowRecord *ERRWIN_Owner(HWND errorsWindow)
{
    if (!errorsWindow || !IsWindow(errorsWindow))
        return 0;
    // The user word is read as an ErrorsWindow whatever the window's class, so callers must pass
    // an Errors window.
    ErrorsWindow *data = (ErrorsWindow *)GetWindowLongPtrA(errorsWindow, DWLP_USER);
    return data ? data->window : 0;
}
