/* The Configure File Type dialog (see filetype.h).  It exists once; its
 * state is a set of file globals.  The helper command is the user's own
 * configuration and is kept exactly as typed: only the launcher reads its
 * "%s" places, and it never serves as a printf format. */
#include "shell/filetype.h"

#include <commdlg.h>
#include <stdio.h>
#include <string.h>

#include "core/app.h"
#include "core/error.h"
#include "core/prefs.h"
#include "core/res.h"
#include "core/strutil.h"
#include "lumeret_shell_ids.h"
#include "net/mime.h"
#include "shell/gwc.h"
#include "shell/messages.h"
#include "shell/saveas.h"

// Lets the user edit one MIME type row in a modeless dialog and sends the answer to the owner by
// message. DLG_FileTypeOpen fills the globals before it creates the dialog, since OnInit reads
// them during creation and copies the caller's row into sWorking. OnOk takes the controls into
// that copy; an accepted OK and Cancel both post WM_CLOSE, where the row is copied back or
// dropped, the owner enabled and PM_DIALOG_DONE posted. The globals can serve one dialog at a
// time, so opening is refused while sWindow is set.
static HWND sWindow;
static HWND sOwner;
static MimeType *sCallerRow;   /* copied back on OK */
static int sIsNew;
// Starts at 0 and is set by an accepted OK, so closing from the title bar counts as Cancel.
static int sResult;
static MimeType sWorking;      /* what the owner's answer points to */

/* Remembered between the Browse choices. */
static char sHelperDirectory[MAX_PATH + 1];
static int sHelperFilterIndex = 1;

HWND DLG_FileTypeWindow(void)
{
    return sWindow;
}

void DLG_FileTypeHelperCommand(const char *program, char *command, int size)
{
    // The doubled percent sign leaves a plain %s in the result: C:\Apps\view.exe becomes
    // C:\Apps\view.exe %s, and C:\My Apps\view.exe becomes "C:\My Apps\view.exe" %s.
    if (strchr(program, ' '))
        snprintf(command, size, "\"%s\" %%s", program);
    else
        snprintf(command, size, "%s %%s", program);
}

int DLG_FileTypeBrowseHelper(HWND owner, char *buffer)
{
    char filter[256], file[MAX_PATH + 1] = "";
    if (!sHelperDirectory[0])
        PREF_GetProgramDir(sHelperDirectory);
    DLG_LoadFilter(IDS_HELPER_FILTER, filter, sizeof filter);
    OPENFILENAMEA ofn;
    DLG_FillFileDialog(&ofn, owner, filter, sHelperFilterIndex, file, sizeof file,
                       sHelperDirectory, "Select Helper Application",
                       OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY);
    // Cancelling leaves the caller's buffer and the remembered filter as they were.
    if (!GetOpenFileNameA(&ofn))
        return 0;
    // The file dialog reports index 0 for a custom filter, while the list itself counts from 1.
    sHelperFilterIndex = ofn.nFilterIndex > 0 ? (int)ofn.nFilterIndex : 1;
    STR_CopyN(sHelperDirectory, file, MAX_PATH);
    STR_StripFileName(sHelperDirectory);
    STR_CopyN(buffer, file, MAX_PATH);
    return 1;
}

static void ShowControl(HWND dialog, int id, int shown)
{
    ShowWindow(GetDlgItem(dialog, id), shown ? SW_SHOW : SW_HIDE);
}

static void SetEdit(HWND dialog, int id, const char *text, int limit)
{
    // The limits passed are one below the size of the buffer OnOk reads the control into, so typed
    // text comes back whole with its NUL. EM_LIMITTEXT holds for what the user enters, not for
    // text set by the program.
    SendDlgItemMessageA(dialog, id, EM_LIMITTEXT, limit, 0);
    SetDlgItemTextA(dialog, id, text);
}

static void OnInit(HWND dialog)
{
    sWindow = dialog;
    if (sOwner)
        EnableWindow(sOwner, FALSE);
    // Edits go to a copy, so Cancel leaves the caller's row alone.
    sWorking = *sCallerRow;
    const MimeType *w = &sWorking;
    SetEdit(dialog, IDC_FT_DESCRIPTION, w->description, sizeof w->description - 1);
    // 63 characters and the NUL fill the type[64] buffer in OnOk.
    SetEdit(dialog, IDC_FT_MIME_TYPE, "", 63);
    ShowControl(dialog, IDC_FT_MIME_TYPE, sIsNew);
    ShowControl(dialog, IDC_FT_TYPE_NAME, !sIsNew);
    if (sIsNew) {
        EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    } else {
        const char *name = ATOM_Name(w->type);
        SetDlgItemTextA(dialog, IDC_FT_TYPE_NAME, name ? name : "");
    }
    SetEdit(dialog, IDC_FT_SUFFIXES, w->suffixes, sizeof w->suffixes - 1);
    const char *encoding = ATOM_Name(w->encoding);
    // A new type starts as binary. For an existing row any other encoding, or none, selects the
    // text button.
    int binary = sIsNew || (encoding && strcmp(encoding, "binary") == 0);
    CheckRadioButton(dialog, IDC_FT_BINARY, IDC_FT_TEXT, binary ? IDC_FT_BINARY : IDC_FT_TEXT);
    SetEdit(dialog, IDC_FT_HELPER, w->helperCommand, sizeof w->helperCommand - 1);
    SetEdit(dialog, IDC_FT_SERVICE, w->ddeService, sizeof w->ddeService - 1);
    ShowControl(dialog, IDC_FT_BUILT_IN, w->builtinViewer != 0);
}

/* Takes the fields into the working row; 0 (after telling the user) when
 * a new type's text cannot be a MIME type. */
static int OnOk(HWND dialog)
{
    MimeType *w = &sWorking;
    if (sIsNew) {
        char type[64];
        GetDlgItemTextA(dialog, IDC_FT_MIME_TYPE, type, sizeof type);
        if (!type[0])
            return 0;   /* OK is disabled meanwhile */
        if (!MIME_IsTypeText(type)) {
            char text[512];
            ERR_FormatText(text, sizeof text, RES_GetString(IDS_BAD_MIME_TYPE), type, 0);
            MessageBoxA(dialog, text, gAppName, MB_OK | MB_ICONEXCLAMATION);
            HWND edit = GetDlgItem(dialog, IDC_FT_MIME_TYPE);
            // The dialog stays open with the rejected type selected, so that typing replaces it.
            SetFocus(edit);
            SendMessageA(edit, EM_SETSEL, 0, -1);
            return 0;
        }
        w->type = ATOM_For(type);
    }
    GetDlgItemTextA(dialog, IDC_FT_DESCRIPTION, w->description, sizeof w->description);
    GetDlgItemTextA(dialog, IDC_FT_SUFFIXES, w->suffixes, sizeof w->suffixes);
    GetDlgItemTextA(dialog, IDC_FT_HELPER, w->helperCommand, sizeof w->helperCommand);
    // Looked up after a new type has been stored above, so the test covers typed and existing
    // types alike.
    const char *name = ATOM_Name(w->type);
    if (name && strcmp(name, "application/octet-stream") == 0)
        w->helperCommand[0] = 0;   /* such data is only ever saved */
    // Two buttons give two stored values: a row whose encoding was neither of these names leaves
    // with "8bit" if the text button is on.
    w->encoding = ATOM_For(IsDlgButtonChecked(dialog, IDC_FT_BINARY) == BST_CHECKED ? "binary"
                                                                                  : "8bit");
    GetDlgItemTextA(dialog, IDC_FT_SERVICE, w->ddeService, sizeof w->ddeService);
    return 1;
}

static INT_PTR CALLBACK FileTypeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    GWC_ModelessDialogMessage(dialog, message, wParam);
    switch (message) {
    case WM_INITDIALOG:
        OnInit(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_FT_MIME_TYPE:
            if (HIWORD(wParam) == EN_CHANGE && sIsNew)
                EnableWindow(GetDlgItem(dialog, IDOK),
                             GetWindowTextLengthA(GetDlgItem(dialog, IDC_FT_MIME_TYPE)) > 0);
            return TRUE;
        case IDC_FT_BROWSE: {
            // The command is as large as the row's field, so text put into the edit by Browse fits
            // when OnOk reads it back.
            char program[MAX_PATH + 1], command[sizeof sWorking.helperCommand];
            if (DLG_FileTypeBrowseHelper(dialog, program)) {
                DLG_FileTypeHelperCommand(program, command, sizeof command);
                SetDlgItemTextA(dialog, IDC_FT_HELPER, command);
            }
            return TRUE;
        }
        case IDOK:
            if (OnOk(dialog)) {
                sResult = 1;
                PostMessageA(dialog, WM_CLOSE, 0, 0);
            }
            return TRUE;
        case IDCANCEL:
            sResult = 0;
            PostMessageA(dialog, WM_CLOSE, 0, 0);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        EnableWindow(dialog, FALSE);
        if (sOwner && IsWindow(sOwner))
            EnableWindow(sOwner, TRUE);
        // The copy back comes before the message is posted, so the owner finds its own row up to
        // date when it handles the answer.
        if (sResult == 1 && sWorking.type)
            *sCallerRow = sWorking;
        else
            sResult = 0;   /* a row without a type is no answer */
        // The message is handled after this dialog has gone, which is why lParam points to a
        // static row. The next opening overwrites it, so the owner must take what it needs before
        // then.
        if (sOwner && IsWindow(sOwner))
            PostMessageA(sOwner, PM_DIALOG_DONE, sResult, (LPARAM)&sWorking);
        DestroyWindow(dialog);
        return TRUE;
    case WM_NCDESTROY:
        if (sWindow == dialog)
            sWindow = 0;
        return FALSE;
    }
    return FALSE;
}

HWND DLG_FileTypeOpen(HWND owner, MimeType *row, int isNew)
{
    // Checked before anything else is touched: a second call raises the open dialog, returns 0 and
    // leaves its own row unchanged, even with isNew.
    if (sWindow) {
        SetForegroundWindow(sWindow);
        return 0;
    }
    if (!row)
        return 0;
    if (isNew)
        memset(row, 0, sizeof *row);
    sOwner = owner;
    // WM_CLOSE writes through this pointer, so the caller's row must stay valid until the dialog
    // has closed.
    sCallerRow = row;
    sIsNew = isNew;
    sResult = 0;
    HINSTANCE instance = gApp.instance ? gApp.instance : GetModuleHandleA(0);
    HWND dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_FILE_TYPE), owner,
                                     FileTypeProc, 0);
    if (!dialog) {
        // OnInit may have disabled the owner before creation failed, and no WM_CLOSE will come to
        // enable it.
        if (owner && IsWindow(owner))
            EnableWindow(owner, TRUE);
        GWC_ReportError(0, IDS_CANNOT_CREATE_DIALOG, "Configure File Type", 0);
        return 0;
    }
    ShowWindow(dialog, SW_SHOW);
    return dialog;
}
