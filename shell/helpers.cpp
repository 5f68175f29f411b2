/* The Helpers dialog (see helpers.h).  Each line of the list keeps the
 * type atom of its row, so that rows with equal descriptions stay apart. */
#include "shell/helpers.h"

#include <string.h>

#include "core/app.h"
#include "core/hashlist.h"
#include "core/prefs.h"
#include "lumeret_shell_ids.h"
#include "net/mime.h"
#include "net/prefs_viewers.h"
#include "shell/filetype.h"
#include "shell/gwc.h"
#include "shell/messages.h"
#include "shell/winmenu.h"

// Lists the MIME table in a modeless dialog and turns its buttons into changes of that table.
// HelpersProc is the hub: Delete acts at once, while Edit hands a copy to Configure File Type,
// whose answer comes back later as PM_DIALOG_DONE and goes through Configured. Both kinds of
// change end in FillList, which rebuilds the lines and then, through UpdateTextAndButtons, the
// text and button states. Opening disables the other windows first, so a failed creation and
// WM_CLOSE must each enable them again.
HWND gHelpersDialog;
// Static because DLG_FileTypeOpen is given its address and the answer arrives in a later message,
// after Edit has returned.
static MimeType sEditedRow;   /* what Configure File Type edits */
static HWND sNotedFocus;      /* gets the focus back after the answer */

static const char kNoViewerType[] = "www/present";

static HWND TypeList(HWND dialog)
{
    return GetDlgItem(dialog, IDC_HELPERS_LIST);
}

// Looks the row up afresh by the atom FillList stored, so no row pointer is kept between messages.
// Null means no line is selected or the table has no such type; callers test for it.
static MimeType *SelectedType(HWND dialog)
{
    LRESULT line = SendMessageA(TypeList(dialog), LB_GETCURSEL, 0, 0);
    if (line == LB_ERR)
        return 0;
    return MIME_FindByAtom((Atom)SendMessageA(TypeList(dialog), LB_GETITEMDATA, line, 0));
}

static int IsNoViewerType(const MimeType *row)
{
    const char *name = ATOM_Name(row->type);
    return name && strcmp(name, kNoViewerType) == 0;
}

// The order of the tests decides: a row with both a helper command and a built-in viewer shows the
// command, yet its Delete button stays disabled. With no selection the text is empty and only Add
// is enabled.
static void UpdateTextAndButtons(HWND dialog)
{
    const MimeType *row = SelectedType(dialog);
    const char *text = "";
    if (row && IsNoViewerType(row))
        text = "You may not configure a viewer for this file type";
    else if (row && row->helperCommand[0])
        text = row->helperCommand;
    else if (row && row->builtinViewer)
        text = "Support for this file type is built in";
    SetDlgItemTextA(dialog, IDC_HELPERS_TEXT, text);
    EnableWindow(GetDlgItem(dialog, IDC_HELPERS_EDIT), row && !IsNoViewerType(row));
    EnableWindow(GetDlgItem(dialog, IDC_HELPERS_DELETE), row && !row->builtinViewer);
    EnableWindow(GetDlgItem(dialog, IDC_HELPERS_ADD), TRUE);
}

/* Lists every row in table order, selecting the one of the type (0:
 * none). */
static void FillList(HWND dialog, Atom selected)
{
    HWND list = TypeList(dialog);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    uintptr_t data;
    for (int i = 0; HLIST_GetAt(gPrefs.mimeTypes, i, 0, 0, &data) == 0; i++) {
        const MimeType *row = (const MimeType *)data;
        if (!row || row->madeByRegistration)
            continue;
        LRESULT line = SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)row->description);
        // Both list box errors, LB_ERR (-1) and LB_ERRSPACE (-2), are negative; such a row is left
        // out and the rest still listed.
        if (line < 0)
            continue;
        SendMessageA(list, LB_SETITEMDATA, line, (LPARAM)row->type);
        if (selected && row->type == selected)
            SendMessageA(list, LB_SETCURSEL, line, 0);
    }
    UpdateTextAndButtons(dialog);
}

static void NoteFocus(void)
{
    sNotedFocus = GetFocus();
}

static void Delete(HWND dialog)
{
    MimeType *row = SelectedType(dialog);
    if (!row || row->builtinViewer)
        return;
    const char *name = ATOM_Name(row->type);
    static const char *const kSections[] = {"Suffixes",  "Encodings",  "MIME Descriptions",
                                            "HowToPresent", "Viewers", "TDI_Viewers"};
    // A null value makes WritePrivateProfileStringA delete the key, so the type disappears from
    // each section while the rest of the section stays.
    for (const char *section : kSections)
        WritePrivateProfileStringA(section, name, 0, gIniPath);
    MIME_Remove(row->type);
    FillList(dialog, 0);
}

static void Edit(HWND dialog, int isNew)
{
    MimeType *row = isNew ? 0 : SelectedType(dialog);
    // A double click on the list gets here even while the Edit button is disabled, so the
    // conditions of that button are tested again.
    if (!isNew && (!row || IsNoViewerType(row)))
        return;
    NoteFocus();
    if (row)
        sEditedRow = *row;
    DLG_FileTypeOpen(dialog, &sEditedRow, isNew);
}

/* Configure File Type confirmed: the edited row replaces the type's
 * fields, its suffix list starting afresh. */
static void Configured(HWND dialog, const MimeType *edited)
{
    const char *name = ATOM_Name(edited->type);
    MimeType *old = MIME_FindByAtom(edited->type);
    // Emptying the table's row must not reach the edited data: edited needs suffix text of its
    // own, since that text is passed to MIME_SetType just below.
    if (old) {
        old->suffixes[0] = 0;
        old->suffixCount = 0;
    }
    MimeType *row = MIME_SetType(name, edited->description, edited->suffixes,
                                 ATOM_Name(edited->encoding), edited->helperCommand,
                                 edited->builtinViewer, edited->ddeService);
    FillList(dialog, row ? row->type : 0);
    // The noted control may be gone, or the focus may have been in another window, so it is
    // restored only to a living child of this dialog.
    if (sNotedFocus && IsWindow(sNotedFocus) && IsChild(dialog, sNotedFocus))
        SetFocus(sNotedFocus);
}

static INT_PTR CALLBACK HelpersProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    GWC_ModelessDialogMessage(dialog, message, wParam);
    switch (message) {
    case WM_INITDIALOG:
        gHelpersDialog = dialog;
        FillList(dialog, 0);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_HELPERS_LIST:
            if (HIWORD(wParam) == LBN_SELCHANGE)
                UpdateTextAndButtons(dialog);
            else if (HIWORD(wParam) == LBN_DBLCLK)
                Edit(dialog, 0);
            return TRUE;
        case IDC_HELPERS_ADD:
            Edit(dialog, 1);
            return TRUE;
        case IDC_HELPERS_EDIT:
            Edit(dialog, 0);
            return TRUE;
        case IDC_HELPERS_DELETE:
            NoteFocus();
            Delete(dialog);
            return TRUE;
        case IDC_HELPERS_CLOSE:
        case IDOK:
        case IDCANCEL:
            // Posted rather than sent, so the button's WM_COMMAND is finished before the dialog is
            // destroyed. Enter and Escape arrive here as IDOK and IDCANCEL.
            PostMessageA(dialog, WM_CLOSE, 0, 0);
            return TRUE;
        }
        return FALSE;
    case PM_DIALOG_DONE:
        if (wParam == 1 && lParam)
            Configured(dialog, (const MimeType *)lParam);
        return TRUE;
    case WM_SETCURSOR:
        // A disabled window still receives WM_SETCURSOR, with the mouse message in the high word
        // of lParam; this is how a click on it is noticed. The answer has to go through
        // DWLP_MSGRESULT, as a dialog procedure's own return only says that the message was
        // handled.
        if (!IsWindowEnabled(dialog) &&
            (HIWORD(lParam) == WM_LBUTTONDOWN || HIWORD(lParam) == WM_RBUTTONDOWN)) {
            GWC_ActivateEnabledWindow(dialog);
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        EnableWindow(dialog, FALSE);
        // Comes before DestroyWindow so that an enabled window is there to take the activation
        // when this one disappears.
        WMENU_EnableAllWindows(1, 1);
        DestroyWindow(dialog);
        return TRUE;
    case WM_NCDESTROY:
        if (gHelpersDialog == dialog) {
            gHelpersDialog = 0;
            PREF_WriteViewers();
        }
        return FALSE;
    }
    return FALSE;
}

void DLG_HelpersOpen(HWND owner)
{
    // While Configure File Type is up this dialog is itself disabled, and activating it would
    // leave the user at a window that takes no input; the window it waits for comes forward
    // instead.
    if (gHelpersDialog) {
        if (IsWindowEnabled(gHelpersDialog))
            WMENU_ActivateWindow(gHelpersDialog);
        else
            GWC_ActivateEnabledWindow(gHelpersDialog);
        return;
    }
    // A refusal means nothing was disabled, so returning leaves nothing to undo.
    if (!WMENU_EnableAllWindows(0, 1))
        return;
    HINSTANCE instance = gApp.instance ? gApp.instance : GetModuleHandleA(0);
    // gHelpersDialog is set by WM_INITDIALOG inside this call, so the list is already filled when
    // it returns.
    HWND dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_HELPERS), owner, HelpersProc, 0);
    if (!dialog) {
        WMENU_EnableAllWindows(1, 1);
        GWC_ReportError(0, IDS_CANNOT_CREATE_DIALOG, "Helpers", 0);
        return;
    }
    ShowWindow(dialog, SW_SHOW);
}
