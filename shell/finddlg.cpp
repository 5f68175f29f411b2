/* The Find dialog (see finddlg.h).  The search runs only when the dialog's
 * window is finally destroyed, so that the view it scrolls and repaints is
 * no longer covered by the dialog's owner being disabled. */
#include "shell/finddlg.h"

#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/error.h"
#include "core/strutil.h"
#include "core/window.h"
#include "document/document.h"
#include "document/find.h"
#include "lumeret_core_ids.h"
#include "lumeret_shell_ids.h"
#include "shell/gwc.h"

// Asks for a search text and runs the search after the dialog has gone. DLG_FindOpen allocates a
// FindRequest and passes it to the dialog, which keeps it in its user word. DLG_FindOnInit fills
// the controls from it, and OK reads them back and marks it accepted before posting WM_CLOSE.
// WM_CLOSE enables the owner and destroys the dialog; WM_NCDESTROY then has DLG_FindOnOK do the
// search and frees the request.
static HWND OwnerOf(const FindRequest *request)
{
    return request->window ? request->window->frameWindow : 0;
}

static void EnableOk(HWND dialog, const FindRequest *request)
{
    EnableWindow(GetDlgItem(dialog, IDOK), GetWindowTextLengthA(request->textEdit) > 0);
}

void DLG_FindOnInit(HWND dialog, FindRequest *request)
{
    // Stored first, because setting the edit's text below sends EN_CHANGE, and DLG_FindProc drops
    // commands while the user word is 0.
    SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)request);
    request->textEdit = GetDlgItem(dialog, IDC_FIND_TEXT);
    request->matchCaseBox = GetDlgItem(dialog, IDC_FIND_MATCH_CASE);
    request->fromTopBox = GetDlgItem(dialog, IDC_FIND_FROM_TOP);
    if (OwnerOf(request))
        EnableWindow(OwnerOf(request), FALSE);
    // The limit is 511 characters, which with the NUL fill the request's text.
    SendMessageA(request->textEdit, EM_LIMITTEXT, sizeof request->text - 1, 0);
    CheckDlgButton(dialog, IDC_FIND_MATCH_CASE, request->matchCase ? BST_CHECKED : BST_UNCHECKED);
    // Starting from the top is preset at each opening; unlike the case choice, it is not kept in
    // the window's record.
    CheckDlgButton(dialog, IDC_FIND_FROM_TOP, BST_CHECKED);
    SetWindowTextA(request->textEdit, request->text);
    EnableOk(dialog, request);
}

void DLG_FindOnCommand(HWND dialog, FindRequest *request, int id, int code)
{
    switch (id) {
    case IDC_FIND_TEXT:
        if (code == EN_CHANGE)
            EnableOk(dialog, request);
        return;
    case IDOK:
        if (GetWindowTextLengthA(request->textEdit) == 0)
            return;   /* Enter in an empty edit: OK is disabled */
        request->fromTop = IsDlgButtonChecked(dialog, IDC_FIND_FROM_TOP) == BST_CHECKED;
        request->matchCase = IsDlgButtonChecked(dialog, IDC_FIND_MATCH_CASE) == BST_CHECKED;
        GetWindowTextA(request->textEdit, request->text, sizeof request->text);
        // The request is zeroed when allocated, so a dialog closed without OK or Cancel counts as
        // not accepted.
        request->accepted = 1;
        PostMessageA(dialog, WM_CLOSE, 0, 0);
        return;
    case IDCANCEL:
        request->accepted = 0;
        PostMessageA(dialog, WM_CLOSE, 0, 0);
        return;
    }
}

void DLG_FindOnOK(FindRequest *request)
{
    WindowRecord *w = request->window;
    // The window may have been closed while the dialog was open. Plan_close takes a record off the
    // list before it destroys the frame, so a search for it stops here.
    if (!request->accepted || !WIN_IsListed(w))
        return;
    // Text and case choice are kept even when there is no document or the search misses.
    STR_CopyN(w->searchText, request->text, sizeof w->searchText - 1);
    w->matchCase = request->matchCase;
    Document *d = w->currentDoc;
    if (!d)
        return;
    TextPosition start = d->highlightStart, end = d->highlightEnd;
    int forward = d->selectionFlag;
    if (request->fromTop) {
        // Positions of -1 stand for no selection, so the search does not go on from the old one.
        d->highlightStart.element = d->highlightStart.offset = -1;
        d->highlightEnd.element = d->highlightEnd.offset = -1;
        d->selectionFlag = 1;
    }
    // After a miss the saved selection is put back, but only into the same document: if the window
    // shows another one by now, d may no longer be valid.
    if (!FIND_Next(w) && w->currentDoc == d) {
        d->highlightStart = start;
        d->highlightEnd = end;
        d->selectionFlag = forward;
    }
}

INT_PTR CALLBACK DLG_FindProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    FindRequest *request = (FindRequest *)GetWindowLongPtrA(dialog, DWLP_USER);
    GWC_ModelessDialogMessage(dialog, message, wParam);
    switch (message) {
    case WM_INITDIALOG:
        DLG_FindOnInit(dialog, (FindRequest *)lParam);
        return TRUE;
    case WM_COMMAND:
        if (request)
            DLG_FindOnCommand(dialog, request, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_CLOSE:
        EnableWindow(dialog, FALSE);
        // Enabled before DestroyWindow, so that Windows can give activation back to the owner.
        if (request && OwnerOf(request) && IsWindow(OwnerOf(request)))
            EnableWindow(OwnerOf(request), TRUE);
        DestroyWindow(dialog);
        return TRUE;
    case WM_NCDESTROY:
        if (request) {
            // Cleared before the search, so a message arriving from here on finds no request that
            // is about to be freed.
            SetWindowLongPtrA(dialog, DWLP_USER, 0);
            DLG_FindOnOK(request);
            free(request);
        }
        return FALSE;
    }
    return FALSE;
}

HWND DLG_FindOpen(WindowRecord *window)
{
    FindRequest *request = (FindRequest *)calloc(1, sizeof(FindRequest));
    if (!request) {
        ERR_Report(window, IDS_NO_MEMORY, 0, 0);
        return 0;
    }
    request->window = window;
    // Without a window the dialog opens with an empty text and OK disabled.
    if (window) {
        request->matchCase = window->matchCase;
        STR_CopyN(request->text, window->searchText, sizeof request->text - 1);
    }
    HINSTANCE instance = gApp.instance ? gApp.instance : GetModuleHandleA(0);
    HWND dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_FIND),
                                     window ? window->viewWindow : 0, DLG_FindProc,
                                     (LPARAM)request);
    if (!dialog) {
        free(request);
        GWC_ReportError(window, IDS_CANNOT_CREATE_DIALOG, "Find", 0);
        return 0;
    }
    ShowWindow(dialog, SW_SHOW);
    return dialog;
}
