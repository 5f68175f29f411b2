/* The Select Window dialog (see selwin.h).  Its list box widens its
 * horizontal extent to the longest title added, and the tenth window (the
 * first one a Window menu cannot show) is selected at the start. */
#include "shell/selwin.h"

#include "core/app.h"
#include "lumeret_shell_ids.h"
#include "shell/gwc.h"
#include "shell/winmenu.h"

// Runs one list dialog from opening to closing. SELWIN_Open takes the lock through
// WMENU_EnableAllWindows and creates the dialog; SelectProc puts ListProc in front of the list
// box's own procedure before filling it, so that the titles are measured as they are added. OK and
// a double click set sChosen and post WM_CLOSE, as Cancel does without the flag, and WM_CLOSE
// activates the choice and gives the lock back. Both statics serve a single open dialog.
static WNDPROC sListProc;
static int sChosen;

static LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT r = CallWindowProcA(sListProc, list, message, wParam, lParam);
    if (message == LB_ADDSTRING && lParam) {
        HDC dc = GetDC(list);
        // A fresh DC holds the system font, so the list's own font goes in for the measuring.
        HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(list, WM_GETFONT, 0, 0));
        SIZE size;
        TEXTMETRICA tm;
        const char *text = (const char *)lParam;
        GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
        GetTextMetricsA(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(list, dc);
        int wanted = size.cx + tm.tmAveCharWidth;
        // The extent grows but does not shrink, so a short title added later keeps the room of a
        // longer one.
        if (wanted > (int)SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0))
            SendMessageA(list, LB_SETHORIZONTALEXTENT, wanted, 0);
    }
    return r;
}

static INT_PTR CALLBACK SelectProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND list = GetDlgItem(dialog, IDC_SELWIN_LIST);
    switch (message) {
    case WM_INITDIALOG:
        gModelessDialog = dialog;
        sChosen = 0;
        sListProc = (WNDPROC)SetWindowLongPtrA(list, GWLP_WNDPROC, (LONG_PTR)ListProc);
        WMENU_BuildWindowList(GetWindow(dialog, GW_OWNER), 0, list);
        // With fewer than ten entries this fails and leaves nothing selected.
        SendMessageA(list, LB_SETCURSEL, 9, 0);
        SetFocus(list);
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK ||
            (LOWORD(wParam) == IDC_SELWIN_LIST && HIWORD(wParam) == LBN_DBLCLK)) {
            sChosen = 1;
            PostMessageA(dialog, WM_CLOSE, 0, 0);
        } else if (LOWORD(wParam) == IDCANCEL) {
            PostMessageA(dialog, WM_CLOSE, 0, 0);
        }
        return TRUE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
            gModelessDialog = dialog;
        return FALSE;
    case WM_CLOSE: {
        if (sListProc)
            SetWindowLongPtrA(list, GWLP_WNDPROC, (LONG_PTR)sListProc);
        sListProc = 0;
        int selection = (int)SendMessageA(list, LB_GETCURSEL, 0, 0);
        // Without a selection LB_GETCURSEL gives -1, and OK then just closes the dialog.
        if (sChosen && selection >= 0)
            WMENU_ActivateListed(-1, selection, dialog);
        EnableWindow(dialog, FALSE);
        // The other windows are enabled before the dialog goes, or Windows would find none of them
        // to activate.
        WMENU_EnableAllWindows(1, 1);
        DestroyWindow(dialog);
        return TRUE;
    }
    case WM_DESTROY:
        // Another dialog may have taken the variable since; its entry must stay.
        if (gModelessDialog == dialog)
            gModelessDialog = 0;
        return FALSE;
    }
    return FALSE;
}

void SELWIN_Open(HWND frame)
{
    if (!WMENU_EnableAllWindows(0, 1))
        return;
    HWND dialog = CreateDialogA(gApp.instance, MAKEINTRESOURCEA(IDD_SELECT_WINDOW), frame,
                                SelectProc);
    if (!dialog) {
        GWC_ReportError(0, IDS_CANNOT_CREATE_DIALOG, "Select Window", 0);
        /* give the windows and the lock back, or nothing would */
        WMENU_EnableAllWindows(1, 1);
        return;
    }
    ShowWindow(dialog, SW_SHOW);
}
