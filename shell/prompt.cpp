/* The Prompt Dialog (see prompt.h). */
#include "shell/prompt.h"

#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/strutil.h"
#include "lumeret_shell_ids.h"
#include "shell/gwc.h"

// Asks for one line of text in a modeless dialog, with a heap request carrying the state from
// opening to destruction. The opener fills the request and hands it to the dialog procedure, which
// keeps it in DWLP_USER. OK and Cancel only record the answer and post WM_CLOSE; that handler
// gives the owner back its input and destroys the window. WM_NCDESTROY then runs the callback for
// a confirmed answer and frees the request.
static void FreeRequest(PromptRequest *request)
{
    if (!request)
        return;
    free(request->prompt);
    free(request->defaultText);
    free(request->title);
    free(request);
}

// Two bytes hold one character and the terminator, which is enough to tell an empty field from a
// filled one.
static void EnableOk(HWND dialog)
{
    char first[2] = "";
    GetDlgItemTextA(dialog, IDC_PROMPT_EDIT, first, sizeof first);
    EnableWindow(GetDlgItem(dialog, IDOK), first[0] != 0);
}

static INT_PTR CALLBACK PromptProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    PromptRequest *request = (PromptRequest *)GetWindowLongPtrA(dialog, DWLP_USER);
    GWC_ModelessDialogMessage(dialog, message, wParam);
    switch (message) {
    case WM_INITDIALOG:
        request = (PromptRequest *)lParam;
        if (request->owner)
            EnableWindow(request->owner, FALSE);
        SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)request);
        SetDlgItemTextA(dialog, IDC_PROMPT_TEXT, request->prompt);
        // The limit leaves room for the terminator. It binds typing only, not the default text set
        // next; GetDlgItemTextA cuts a longer text to size on OK.
        SendDlgItemMessageA(dialog, IDC_PROMPT_EDIT, EM_LIMITTEXT, request->size - 1, 0);
        SetDlgItemTextA(dialog, IDC_PROMPT_EDIT, request->defaultText);
        SetWindowTextA(dialog, request->title ? request->title : gAppName);
        EnableOk(dialog);
        return TRUE;
    case WM_COMMAND:
        // Messages that arrive before WM_INITDIALOG has stored the request find 0 here.
        if (!request)
            return FALSE;
        if (LOWORD(wParam) == IDC_PROMPT_EDIT && HIWORD(wParam) == EN_CHANGE) {
            EnableOk(dialog);
        } else if (LOWORD(wParam) == IDOK) {
            GetDlgItemTextA(dialog, IDC_PROMPT_EDIT, request->result, request->size);
            STR_TrimRight(request->result);
            request->ok = 1;
            PostMessageA(dialog, WM_CLOSE, 0, 0);
        } else if (LOWORD(wParam) == IDCANCEL) {
            request->ok = 0;
            PostMessageA(dialog, WM_CLOSE, 0, 0);
        }
        return TRUE;
    case WM_CLOSE:
        // The owner must be enabled again before the dialog is destroyed, or Windows would
        // activate some other window. Closing from the title bar also comes here, with ok still 0
        // from calloc.
        EnableWindow(dialog, FALSE);
        if (request && request->owner)
            EnableWindow(request->owner, TRUE);
        DestroyWindow(dialog);
        return TRUE;
    case WM_NCDESTROY:
        if (request) {
            // Cleared before the callback and the free, so a later message cannot pick up the old
            // pointer.
            SetWindowLongPtrA(dialog, DWLP_USER, 0);
            if (request->ok && request->callback)
                request->callback(request->owner);
            FreeRequest(request);
        }
        return FALSE;
    }
    return FALSE;
}

// Returns while the question is still open, so the result buffer must stay valid until the dialog
// is gone; it is written only on OK.
HWND DLG_PromptOpen(HWND owner, const char *title, const char *prompt, const char *defaultText,
                    char *result, int size, PromptCallback callback)
{
    PromptRequest *request = (PromptRequest *)calloc(1, sizeof(PromptRequest));
    HWND dialog = 0;
    if (request && result && size > 0) {
        request->prompt = STR_Dup(prompt ? prompt : "");
        request->defaultText = STR_Dup(defaultText ? defaultText : "");
        request->title = title ? STR_Dup(title) : 0;
        request->result = result;
        request->size = size;
        request->callback = callback;
        request->owner = owner;
        // A missing title is fine, but a title that was given and could not be copied counts as a
        // failure.
        if (request->prompt && request->defaultText && (!title || request->title)) {
            HINSTANCE instance = gApp.instance ? gApp.instance : GetModuleHandleA(0);
            dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_PROMPT), owner, PromptProc,
                                        (LPARAM)request);
            if (dialog) {
                ShowWindow(dialog, SW_SHOW);
                return dialog;
            }
        }
    }
    FreeRequest(request);
    GWC_ReportError(0, IDS_CANNOT_CREATE_DIALOG, "Prompt Dialog", 0);
    return 0;
}
