/* The Unhandled File Type dialog (see unhandled.h).
 *
 * The dialog and the file writer's work block live apart: the block
 * belongs to the writer's frame, which may end while the dialog is open
 * (Stop, a new load, the window closing).  The dialog therefore writes its
 * answer only while it is still attached to the block, and the writer
 * detaches it when its frame ends; once answered the dialog is detached
 * too, so the answer is given exactly once. */
#include "shell/unhandled.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "core/app.h"
#include "core/async.h"
#include "core/res.h"
#include "core/strutil.h"
#include "core/window.h"
#include "lumeret_shell_ids.h"
#include "net/filewriter.h"
#include "net/mime.h"
#include "net/response.h"
#include "shell/filetype.h"
#include "shell/gwc.h"
#include "shell/messages.h"
#include "shell/saveas.h"

struct UnhandledDialog {
    HWND frame;              /* disabled while the dialog is open */
    FileWriterWork *work;    /* null once answered or detached */
    AsyncThread *thread;     /* waits for the answer */
    char typeName[256];
    long length;
    int inSaveAs;            /* the Save As dialog runs from here */
    int closePending;        /* a close asked for meanwhile */
    MimeType editedRow;      /* what Configure File Type edits */
};

void DLG_UnhandledTypeFormatSize(char *buffer, int size, long length)
{
    if (length < 1)
        RES_GetStringCopy(IDS_UNKNOWN_SIZE, buffer, size);
    else
        NET_FormatSize(buffer, size, length);
}

/* Gives the answer once and lets the writer's thread go on. */
static void Decide(UnhandledDialog *data, int answer, const char *path)
{
    FileWriterWork *work = data->work;
    if (!work)
        return;
    work->answer = answer;
    if (path)
        STR_CopyN(work->fileName, path, sizeof work->fileName - 1);
    work->decided = 1;
    work->dialog = 0;
    data->work = 0;
    ASYNC_Unblock(data->thread);
}

static void ShowChoice(HWND dialog, UnhandledDialog *data)
{
    char size[64], text[1024];
    DLG_UnhandledTypeFormatSize(size, sizeof size, data->length);
    RES_GetStringCopy(IDS_CHOOSE_HANDLING, text, sizeof text);
    MimeType *row = MIME_FindByName(data->typeName);
    size_t n = strlen(text);
    if (row && row->description[0])
        snprintf(text + n, sizeof text - n, "%s (%s) -- %s", data->typeName, row->description,
                 size);
    else
        snprintf(text + n, sizeof text - n, "%s -- %s", data->typeName, size);
    SetDlgItemTextA(dialog, IDC_UNHANDLED_TEXT, text);
    if (strcmp(data->typeName, "application/octet-stream") == 0)
        EnableWindow(GetDlgItem(dialog, IDC_UNHANDLED_CONFIGURE), FALSE);
}

static void SaveAs(HWND dialog, UnhandledDialog *data)
{
    char path[MAX_PATH + 1];
    STR_CopyN(path, data->work ? data->work->fileName : "", MAX_PATH);
    data->inSaveAs = 1;
    int chosen = DLG_SaveAs(dialog, 0, path, SAVEAS_ALL, RES_GetString(IDS_SAVE_AS_TITLE));
    data->inSaveAs = 0;
    if (chosen >= 1)
        Decide(data, FW_ANSWER_SAVE, path);
    else
        Decide(data, FW_ANSWER_CANCEL, 0);
    PostMessageA(dialog, WM_CLOSE, 0, 0);
}

static void ConfigureHelper(HWND dialog, UnhandledDialog *data)
{
    MimeType *row = MIME_FindByName(data->typeName);
    if (!row)
        row = MIME_SetType(data->typeName, 0, "", "binary", "", 0, "");
    if (!row)
        return;
    data->editedRow = *row;
    DLG_FileTypeOpen(dialog, &data->editedRow, 0);
}

static void Configured(HWND dialog, UnhandledDialog *data, const MimeType *row)
{
    MIME_SetType(ATOM_Name(row->type), row->description, row->suffixes, ATOM_Name(row->encoding),
                 row->helperCommand, row->builtinViewer, row->ddeService);
    Decide(data, FW_ANSWER_CONFIGURED, 0);
    PostMessageA(dialog, WM_CLOSE, 0, 0);
}

static INT_PTR CALLBACK UnhandledProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    UnhandledDialog *data = (UnhandledDialog *)GetWindowLongPtrA(dialog, DWLP_USER);
    GWC_ModelessDialogMessage(dialog, message, wParam);   /* loads go on under Save As */
    switch (message) {
    case WM_INITDIALOG:
        data = (UnhandledDialog *)lParam;
        SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)data);
        if (data->frame)
            EnableWindow(data->frame, FALSE);
        ShowChoice(dialog, data);
        return TRUE;
    case WM_COMMAND:
        if (!data || HIWORD(wParam) != BN_CLICKED)
            return FALSE;
        switch (LOWORD(wParam)) {
        case IDOK:
            SaveAs(dialog, data);
            return TRUE;
        case IDCANCEL:
            Decide(data, FW_ANSWER_CANCEL, 0);
            PostMessageA(dialog, WM_CLOSE, 0, 0);
            return TRUE;
        case IDC_UNHANDLED_CONFIGURE:
            ConfigureHelper(dialog, data);
            return TRUE;
        }
        return FALSE;
    case PM_DIALOG_DONE:
        if (data && wParam && lParam)
            Configured(dialog, data, (const MimeType *)lParam);
        return TRUE;
    case WM_CLOSE:
        if (data && data->inSaveAs) {
            data->closePending = 1;   /* SaveAs closes when its dialog is done */
            return TRUE;
        }
        EnableWindow(dialog, FALSE);
        if (data && data->frame)
            EnableWindow(data->frame, TRUE);
        DestroyWindow(dialog);
        return TRUE;
    case WM_NCDESTROY:
        if (data) {
            Decide(data, FW_ANSWER_CANCEL, 0);   /* closed in any other way */
            free(data);
            SetWindowLongPtrA(dialog, DWLP_USER, 0);
        }
        return FALSE;
    }
    return FALSE;
}

void DLG_UnhandledTypeOpen(WindowRecord *window, FileWriterWork *work, AsyncThread *thread)
{
    work->answer = FW_ANSWER_CANCEL;
    work->decided = 0;
    work->dialog = 0;
    UnhandledDialog *data = (UnhandledDialog *)calloc(1, sizeof(UnhandledDialog));
    HWND dialog = 0;
    if (data) {
        data->frame = window ? window->frameWindow : 0;
        data->work = work;
        data->thread = thread;
        data->length = work->expectedLength;
        const char *type = ATOM_Name(work->contentType);
        STR_CopyN(data->typeName, type ? type : "", sizeof data->typeName - 1);
        HINSTANCE instance = gApp.instance ? gApp.instance : GetModuleHandleA(0);
        dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_UNHANDLED_TYPE),
                                    window ? window->viewWindow : 0, UnhandledProc, (LPARAM)data);
    }
    if (!dialog) {
        if (work->decided)
            return;   /* made and gone again: WM_NCDESTROY answered and freed */
        free(data);
        GWC_ReportError(window, IDS_CANNOT_CREATE_DIALOG, "Unhandled File Type", 0);
        work->answer = FW_ANSWER_CANCEL;
        work->decided = 1;
        ASYNC_Unblock(thread);
        return;
    }
    if (data->work)
        work->dialog = dialog;
    ShowWindow(dialog, SW_SHOW);
}

void DLG_UnhandledTypeDetach(FileWriterWork *work)
{
    HWND dialog = work ? (HWND)work->dialog : 0;
    if (!dialog)
        return;
    work->dialog = 0;
    if (!IsWindow(dialog))
        return;
    UnhandledDialog *data = (UnhandledDialog *)GetWindowLongPtrA(dialog, DWLP_USER);
    if (data && data->work == work)
        data->work = 0;
    PostMessageA(dialog, WM_CLOSE, 0, 0);
}
