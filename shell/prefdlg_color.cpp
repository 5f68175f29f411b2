/* The Link Color picker and the Select Directory dialog of the
 * Preferences pages (see prefdlg.h).  The picker exists once; its state is
 * a set of file globals. */
#include <windows.h>

#include <commdlg.h>
#include <string.h>

#include "core/app.h"
#include "core/res.h"
#include "core/strutil.h"
#include "lumeret_shell_ids.h"
#include "shell/gwc.h"
#include "shell/messages.h"
#include "shell/prefdlg.h"
#include "shell/saveas.h"

// An index into this table stands for one colour throughout the picker: entry i belongs to the
// control IDC_SWATCH_FIRST + i, is painted there, is remembered in sPickerChosen on a click and is
// looked up again for the answer. Entries and control ids must therefore keep the same order.
const COLORREF gSwatchColors[PREF_SWATCHES] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(128, 128, 128),
    RGB(192, 192, 192), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};

// Set in WM_INITDIALOG and cleared in WM_NCDESTROY; while it is nonzero no second picker is made.
static HWND sPicker;
static HWND sPickerOwner;        /* gets the answer */
static int sPickerReply;         /* 0 once cancelled */
static int sPickerChosen;        /* index into gSwatchColors */
static COLORREF sPickerStart;
static HWND sSwatches[PREF_SWATCHES];

/* The owner may be a page inside a dialog: the window that must wait is
 * the top-level one. */
static HWND WaitingWindow(void)
{
    HWND root = sPickerOwner ? GetAncestor(sPickerOwner, GA_ROOT) : 0;
    return root ? root : sPickerOwner;
}

static void DrawSwatch(const DRAWITEMSTRUCT *item)
{
    // The colour lies two pixels inside the edge: the focus frame takes the outer pixel, and one
    // white pixel stays between them, so the frame shows even around the black swatch.
    int index = (int)item->CtlID - IDC_SWATCH_FIRST;
    if (index < 0 || index >= PREF_SWATCHES)
        return;
    RECT r = item->rcItem;
    FillRect(item->hDC, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
    if (item->itemState & ODS_FOCUS)
        FrameRect(item->hDC, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
    InflateRect(&r, -2, -2);
    HBRUSH brush = CreateSolidBrush(gSwatchColors[index]);
    FillRect(item->hDC, &r, brush);
    DeleteObject(brush);
}

static INT_PTR CALLBACK PickerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    GWC_ModelessDialogMessage(dialog, message, wParam);
    switch (message) {
    case WM_INITDIALOG: {
        sPicker = dialog;
        if (WaitingWindow())
            EnableWindow(WaitingWindow(), FALSE);
        // Index 0 stands when the start colour is not in the table; otherwise its entry gets the
        // choice and the focus.
        sPickerChosen = 0;
        for (int i = PREF_SWATCHES - 1; i >= 0; i--) {
            sSwatches[i] = GetDlgItem(dialog, IDC_SWATCH_FIRST + i);
            if (gSwatchColors[i] == sPickerStart)
                sPickerChosen = i;
        }
        SetFocus(sSwatches[sPickerChosen]);
        // FALSE because the focus was set by hand; TRUE would let the dialog manager move it to
        // its own default control.
        return FALSE;
    }
    case WM_MEASUREITEM: {
        MEASUREITEMSTRUCT *m = (MEASUREITEMSTRUCT *)lParam;
        m->itemWidth = m->itemHeight = 16;
        return TRUE;
    }
    case WM_DRAWITEM:
        DrawSwatch((const DRAWITEMSTRUCT *)lParam);
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id >= IDC_SWATCH_FIRST && id < IDC_SWATCH_FIRST + PREF_SWATCHES) {
            sPickerChosen = id - IDC_SWATCH_FIRST;
            return TRUE;
        }
        // Cancel clears only the reply id. A colour is still posted, and the 0 tells the owner to
        // ignore it.
        if (id == IDCANCEL)
            sPickerReply = 0;
        if (id == IDOK || id == IDCANCEL)
            PostMessageA(dialog, WM_CLOSE, 0, 0);
        return TRUE;
    }
    case WM_CLOSE:
        // The waiting window is enabled before the picker goes; with its owner still disabled,
        // Windows could activate another program's window instead.
        if (WaitingWindow() && IsWindow(WaitingWindow()))
            EnableWindow(WaitingWindow(), TRUE);
        DestroyWindow(dialog);
        return TRUE;
    case WM_NCDESTROY:
        // The answer is posted, not sent, and sPicker is cleared first, so the owner handles it
        // after the picker is gone and may open a new one.
        if (sPicker == dialog) {
            sPicker = 0;
            if (sPickerOwner && IsWindow(sPickerOwner))
                PostMessageA(sPickerOwner, PM_DIALOG_DONE, sPickerReply,
                             (LPARAM)gSwatchColors[sPickerChosen]);
        }
        return FALSE;
    }
    return FALSE;
}

HWND PREFDLG_ColorPickerOpen(HWND owner, COLORREF colour, int replyId)
{
    // A call while the picker is open keeps the first owner, colour and reply id; the new
    // arguments are dropped.
    if (sPicker) {
        SetForegroundWindow(sPicker);
        return sPicker;
    }
    // These must be set before the dialog is made, because WM_INITDIALOG runs inside
    // CreateDialogParamA and reads them.
    sPickerOwner = owner;
    sPickerStart = colour;
    sPickerReply = replyId;
    HINSTANCE instance = gApp.instance ? gApp.instance : GetModuleHandleA(0);
    HWND dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_LINK_COLOR), owner,
                                     PickerProc, 0);
    if (!dialog) {
        GWC_ReportError(0, IDS_CANNOT_CREATE_DIALOG, "Link Color", 0);
        return 0;
    }
    ShowWindow(dialog, SW_SHOW);
    return dialog;
}

int DLG_SelectDirectory(HWND owner, char *directory)
{
    // The made-up file name gives the file dialog something to return without the user picking a
    // file; only the path in front of it is used.
    char filter[256], title[128], file[MAX_PATH + 1] = "not.txt", start[MAX_PATH + 1];
    DLG_LoadFilter(IDS_SAVE_FILTER_ALL, filter, sizeof filter);
    RES_GetStringCopy(IDS_SELECT_DIRECTORY_TITLE, title, sizeof title);
    STR_CopyN(start, directory ? directory : "", MAX_PATH);
    OPENFILENAMEA ofn;
    DLG_FillFileDialog(&ofn, owner, filter, 1, file, sizeof file, start, title,
                       OFN_ENABLETEMPLATE | OFN_NOCHANGEDIR | OFN_HIDEREADONLY);
    ofn.hInstance = gApp.instance ? gApp.instance : GetModuleHandleA(0);
    ofn.lpTemplateName = MAKEINTRESOURCEA(IDD_SELECT_DIRECTORY);
    if (!GetOpenFileNameA(&ofn))
        return 0;
    STR_StripFileName(file);   /* the separator goes with the name... */
    // "C:\not.txt" is stripped to "C:", which would mean the current directory of that drive, so
    // it becomes "C:\".
    if (strlen(file) == 2 && file[1] == ':')
        strcat(file, "\\");   /* ...but a drive's root keeps it */
    STR_CopyN(directory, file, MAX_PATH);
    return 1;
}
