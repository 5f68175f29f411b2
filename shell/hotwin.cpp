/* The Hotlist and History windows and Edit Hotlist Entry (see hotwin.h).
 *
 * Each line of a window's list keeps a copy of its entry's key (the
 * address, or a folder's title), so that a command acts on the entry the
 * user sees even when the list changed since it was filled (the start-up
 * load adds entries without redrawing).  A folder of the hotlist's top
 * folder is listed as "[title]"; it cannot be opened or edited, and
 * deleting it deletes its whole tree. */
#include "shell/hotwin.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/res.h"
#include "core/strutil.h"
#include "core/window.h"
#include "lumeret_shell_ids.h"
#include "net/loadurl.h"
#include "shell/frame.h"
#include "shell/globhist.h"
#include "shell/gwc.h"
#include "shell/hotlist.h"
#include "shell/hotlist_file.h"
#include "shell/messages.h"
#include "shell/saveas.h"
#include "shell/winmenu.h"

// Runs the Hotlist and History windows with one dialog template and one procedure, told apart by
// kind, and a small editor for a hotlist entry. HOTWIN_Open creates a window, InitWindow attaches
// its HotlistWindowData and FillList copies the entries into the list box. Command passes buttons
// on to GoTo, Delete, Edit and Export, which find their entry through SelectedEntry; after a
// change the list box is filled anew. The editor is modeless: Edit returns at once, and the editor
// later posts PM_DIALOG_DONE, on which EditDone makes the change. Selection and place are kept per
// kind outside the window data.
#define HOTWIN_TITLE_SIZE 256
// HOT_URL_MAX characters and the terminator.
#define HOTWIN_URL_SIZE 1025
// Stands for a place not in the settings file. Being negative, it is moved to the edge by
// HOTWIN_ClampPosition: with width 400 on a screen of 1024, -100 + 400 does not pass the right
// edge, and -100 is below 0, so x becomes 0.
#define HOTWIN_MISSING_PLACE (-100)

// Belongs to one window: made by InitWindow, reached through DWLP_USER and freed on WM_NCDESTROY.
// The kind also indexes the two-element arrays below, so its values must stay 0 for the hotlist
// and 1 for the history.
struct HotlistWindowData {
    int kind;
    HWND list, deleteButton, editButton, exportButton, gotoButton, urlText, closeButton;
    /* The entry being edited: its key when the edit began, and its data. */
    char editKey[HOTWIN_URL_SIZE + 1];
    uintptr_t editData;
    // The editor writes into these two buffers after Edit has returned, so they must live as long
    // as the window.
    char titleBuffer[HOTWIN_TITLE_SIZE];
    char urlBuffer[HOTWIN_URL_SIZE];
};

HWND gHotlistWindow;
HWND gHistoryWindow;
// Line to select at the next FillList, by kind. Whoever refills the list sets it first.
static int sSelection[2];
// Last place on the screen, by kind, followed on WM_MOVE and written to the settings file on
// WM_CLOSE.
static POINT sPlace[2];

static const char *const kSection[2] = {"Hotlist Window", "History Window"};

static HINSTANCE Instance(void)
{
    return gApp.instance ? gApp.instance : GetModuleHandleA(0);
}

static HWND *WindowSlot(int kind)
{
    return kind == HOTWIN_HISTORY ? &gHistoryWindow : &gHotlistWindow;
}

static HotlistWindowData *DataOf(HWND dialog)
{
    // Null until InitWindow has stored the data, so messages that come before WM_INITDIALOG must
    // be able to do without it.
    return dialog ? (HotlistWindowData *)GetWindowLongPtrA(dialog, DWLP_USER) : 0;
}

int HOTWIN_HotlistIsOpen(void)
{
    return gHotlistWindow != 0;
}

int HOTWIN_HistoryIsOpen(void)
{
    return gHistoryWindow != 0;
}

HWND HOTWIN_GetHotlistWindow(void)
{
    return gHotlistWindow;
}

HWND HOTWIN_GetHistoryWindow(void)
{
    return gHistoryWindow;
}

// Moves a window back onto the screen, each axis by itself. With width 400 on a screen of 1024, x
// 900 would end at 1300 and becomes 624; a negative x becomes 0.
POINT HOTWIN_ClampPosition(int x, int y, int width, int height, int screenWidth,
                           int screenHeight)
{
    POINT p;
    p.x = x + width > screenWidth ? screenWidth - width : x < 0 ? 0 : x;
    p.y = y + height > screenHeight ? screenHeight - height : y < 0 ? 0 : y;
    return p;
}

/* --- the list ----------------------------------------------------------- */

static HashList *ListOf(int kind)
{
    return kind == HOTWIN_HISTORY ? &gGlobalHistory : HOT_GetCurrentFolder();
}

/* A folder of the hotlist (a history entry's data word is its time). */
static int IsFolder(const HotlistWindowData *d, const char *key, uintptr_t data)
{
    return d->kind == HOTWIN_HOTLIST && HOT_IsFolderEntry(key, data);
}

// Releases the key copies kept as item data. Each is then set to 0, so that a second pass over the
// same lines frees nothing twice.
static void FreeLineKeys(HWND list)
{
    int n = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++) {
        LRESULT key = SendMessageA(list, LB_GETITEMDATA, i, 0);
        if (key != LB_ERR)
            free((char *)key);
        SendMessageA(list, LB_SETITEMDATA, i, 0);
    }
}

static void AddLine(HWND list, const char *key, const char *value, int folder)
{
    char text[HOTWIN_TITLE_SIZE + 8];
    // The precision cuts a long title to 256 characters, so the closing bracket still fits: 258
    // and the terminator in 264.
    if (folder)
        snprintf(text, sizeof text, "[%.*s]", HOTWIN_TITLE_SIZE, key);
    else
        STR_CopyN(text, value && *value ? value : key, (int)sizeof text - 1);
    LRESULT line = SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)text);
    // The copy is made only for a line that was really added; otherwise nothing would own it.
    if (line >= 0)
        SendMessageA(list, LB_SETITEMDATA, line, (LPARAM)STR_Dup(key));
}

/* The entry of the selected line (its index in the list it belongs to), or
 * -1 when no line is selected or its entry is gone. */
static int SelectedEntry(HotlistWindowData *d, const char **key, const char **value,
                         uintptr_t *data)
{
    int line = (int)SendMessageA(d->list, LB_GETCURSEL, 0, 0);
    if (line < 0)
        return -1;
    LRESULT lineKey = SendMessageA(d->list, LB_GETITEMDATA, line, 0);
    // A line whose key could not be copied has 0 here and counts as having no entry.
    if (lineKey == LB_ERR || !lineKey)
        return -1;
    HashList *list = ListOf(d->kind);
    // Looked up by key because line numbers and list positions differ: the hotlist is shown
    // backwards and may have grown since.
    int index = HLIST_Find(list, (const char *)lineKey, 0, 0);
    // The pointers given back belong to the list, so use or copy them before the list changes.
    if (index >= 0)
        HLIST_GetAt(list, index, key, value, data);
    return index;
}

static void ShowSelectedURL(HotlistWindowData *d)
{
    const char *key = 0;
    uintptr_t data = 0;
    int index = SelectedEntry(d, &key, 0, &data);
    const char *shown = "";
    if (index >= 0 && !IsFolder(d, key, data))
        shown = STR_ShortenURL(key);
    SetWindowTextA(d->urlText, shown);
}

/* Go To, Delete and Edit as the selected line allows; its address shown. */
static void EnableForSelection(HotlistWindowData *d)
{
    const char *key = 0;
    uintptr_t data = 0;
    int selected = SelectedEntry(d, &key, 0, &data) >= 0;
    int folder = selected && IsFolder(d, key, data);
    EnableWindow(d->gotoButton, selected && !folder);
    EnableWindow(d->deleteButton, selected);
    EnableWindow(d->editButton, d->kind == HOTWIN_HOTLIST && selected && !folder);
    ShowSelectedURL(d);
}

// Rebuilds the list box from the list and selects the line in sSelection. It ends by setting the
// buttons, so callers need not do that themselves.
static void FillList(HotlistWindowData *d)
{
    SendMessageA(d->list, WM_SETREDRAW, FALSE, 0);
    // Must come before LB_RESETCONTENT, after which the key pointers could no longer be reached.
    FreeLineKeys(d->list);
    SendMessageA(d->list, LB_RESETCONTENT, 0, 0);
    HashList *list = ListOf(d->kind);
    if (d->kind == HOTWIN_HISTORY)
        GH_Sort();
    int n = HLIST_Count(list);
    for (int k = 0; k < n; k++) {
        int i = d->kind == HOTWIN_HISTORY ? k : n - 1 - k;
        const char *key = 0, *value = 0;
        uintptr_t data = 0;
        if (HLIST_GetAt(list, i, &key, &value, &data) != 0)
            continue;
        if (d->kind == HOTWIN_HOTLIST && data != 0 && !HOT_IsFolderEntry(key, data))
            continue;   /* the parent entry of a folder below the top */
        AddLine(d->list, key, value, IsFolder(d, key, data));
    }
    int lines = (int)SendMessageA(d->list, LB_GETCOUNT, 0, 0);
    if (lines > 0) {
        int selection = sSelection[d->kind];
        SendMessageA(d->list, LB_SETCURSEL, selection < lines ? selection : lines - 1, 0);
    }
    SendMessageA(d->list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(d->list, 0, TRUE);

    EnableWindow(d->exportButton, lines > 0);
    EnableForSelection(d);
}

static void Refresh(HWND dialog)
{
    HotlistWindowData *d = DataOf(dialog);
    if (!d)
        return;
    // The selection is kept by line number, not by entry, so an entry added above moves it to a
    // neighbour. With no line selected the first one is taken.
    int line = (int)SendMessageA(d->list, LB_GETCURSEL, 0, 0);
    sSelection[d->kind] = line < 0 ? 0 : line;
    FillList(d);
}

void HOTWIN_RefreshHotlist(void)
{
    Refresh(gHotlistWindow);
}

void HOTWIN_RefreshHistory(void)
{
    Refresh(gHistoryWindow);
}

void HOTWIN_RefreshHistoryIfOpen(void)
{
    if (gHistoryWindow)
        HOTWIN_RefreshHistory();
}

void HOTWIN_EnableAll(int enable)
{
    if (gHotlistWindow)
        EnableWindow(gHotlistWindow, enable ? TRUE : FALSE);
    if (gHistoryWindow)
        EnableWindow(gHistoryWindow, enable ? TRUE : FALSE);
}

/* --- the commands ------------------------------------------------------- */

static int IsRecordFrame(HWND window)
{
    WindowRecord *w = window && IsWindow(window) ? GWC_GetWindowRecord(window) : 0;
    // A window may lead to a record without being its frame, so the handles are compared too.
    return WIN_IsListed(w) && w->frameWindow == window;
}

/* The document window the commands work on, brought forward: the last
 * active frame, else the first frame below this window in the Z order. */
static HWND FindTarget(HWND dialog)
{
    HWND target = IsRecordFrame(gLastActiveFrame) ? gLastActiveFrame : 0;
    for (HWND h = GetWindow(dialog, GW_HWNDNEXT); h && !target; h = GetWindow(h, GW_HWNDNEXT))
        if (IsRecordFrame(h))
            target = h;
    // Finding a target also activates it, so the document window comes forward even if the command
    // then stops.
    if (target)
        WMENU_ActivateWindow(target);
    return target;
}

static void GoTo(HWND dialog, HotlistWindowData *d)
{
    HWND target = FindTarget(dialog);
    if (!target)
        return;
    // During the start-up load this writes nothing; the save is put off until the load has ended.
    if (d->kind == HOTWIN_HOTLIST)
        HOT_Save();
    const char *key = 0;
    uintptr_t data = 0;
    if (SelectedEntry(d, &key, 0, &data) < 0 || IsFolder(d, key, data))
        return;
    // A copy, so that the address does not depend on the list entry while the load is being
    // started.
    char *url = STR_Dup(key);
    if (url)
        ACC_LoadURL(GWC_GetWindowRecord(target), url, 1, 0, 0, 0, 0, 0);
    free(url);
}

static void Delete(HotlistWindowData *d)
{
    int line = (int)SendMessageA(d->list, LB_GETCURSEL, 0, 0);
    // Line, scroll position and count are read before anything is removed, as FillList loses them.
    int top = (int)SendMessageA(d->list, LB_GETTOPINDEX, 0, 0);
    int lines = (int)SendMessageA(d->list, LB_GETCOUNT, 0, 0);
    const char *key = 0;
    uintptr_t data = 0;
    int index = SelectedEntry(d, &key, 0, &data);
    if (line < 0 || index < 0)
        return;
    if (d->kind == HOTWIN_HOTLIST) {
        /* The folder the load is filling cannot go before the load ends. */
        if (IsFolder(d, key, data) && HOT_IsLoading()) {
            MessageBeep(MB_ICONHAND);
            return;
        }
        HOT_DeleteItem(index);
    } else {
        GH_RemoveAt(index);
    }
    sSelection[d->kind] = line == lines - 1 && line >= 1 ? line - 1 : line;
    // HOT_DeleteItem does not redraw the window, so it is done here.
    FillList(d);
    SendMessageA(d->list, LB_SETTOPINDEX, top, 0);
}

static void Edit(HWND dialog, HotlistWindowData *d)
{
    const char *key = 0, *value = 0;
    uintptr_t data = 0;
    if (d->kind != HOTWIN_HOTLIST || SelectedEntry(d, &key, &value, &data) < 0 ||
        IsFolder(d, key, data))
        return;
    char title[HOTWIN_TITLE_SIZE];
    // The key is remembered instead of the index, since the list may change while the editor is
    // open.
    STR_CopyN(d->editKey, key, HOTWIN_URL_SIZE);
    STR_CopyN(title, value ? value : key, (int)sizeof title - 1);
    d->editData = data;
    // Returns while the editor is still open. This window is disabled until then, and the outcome
    // arrives as PM_DIALOG_DONE.
    HOTWIN_EditEntryDialog(dialog, title, d->editKey, d->titleBuffer, d->urlBuffer,
                           HOTWIN_TITLE_SIZE, HOTWIN_URL_SIZE);
}

/* Edit Hotlist Entry ended with OK: the entry gets the new address and
 * title in its place; nothing changes when the address is another
 * entry's. */
static void EditDone(HotlistWindowData *d)
{
    HashList *folder = HOT_GetCurrentFolder();
    // The entry may have been removed while the editor was open; the edit is then dropped.
    int index = HLIST_Find(folder, d->editKey, 0, 0);
    if (index < 0)
        return;
    char *url = STR_Trim(d->urlBuffer);
    const char *title = d->titleBuffer;
    while (*title == ' ' || *title == '\t')
        title++;
    // A title of blanks is replaced by the address, as in HOT_AddItem, so that the line has
    // something to show.
    if (!*title)
        title = url;
    if (HLIST_Replace(folder, index, url, title, d->editData) != 0)
        return;
    // Nothing was added or removed, so the same line number still belongs to the edited entry.
    int line = (int)SendMessageA(d->list, LB_GETCURSEL, 0, 0);
    sSelection[HOTWIN_HOTLIST] = line < 0 ? 0 : line;
    HOT_Save();
    FillList(d);
}

static void Export(HWND dialog, HotlistWindowData *d)
{
    // Asked for before the file name, since the written file is opened in that window: without
    // one, nothing is exported.
    HWND target = FindTarget(dialog);
    if (!target)
        return;
    char path[MAX_PATH + 1] = "";
    int title = d->kind == HOTWIN_HISTORY ? IDS_EXPORT_HISTORY : IDS_EXPORT_HOTLIST;
    char caption[128];
    RES_GetStringCopy(title, caption, sizeof caption);
    if (DLG_SaveAs(dialog, 0, path, SAVEAS_HTML, caption) < 0 || !path[0])
        return;
    int written = d->kind == HOTWIN_HISTORY ? GH_WriteFile(path, -1) : HOT_WriteFile(path);
    if (written != 0) {
        HFILE_ReportFailure(path);
        return;
    }
    FRAME_OpenLocalFile(target, path);
}

static void Command(HWND dialog, HotlistWindowData *d, int id, int code)
{
    // Lets button clicks (0) and the list's selection change (1) and double click (2) through, and
    // drops other notices such as focus changes, which would otherwise run a button's command
    // again.
    if (code != 0 && code != 1 && code != 2)
        return;
    switch (id) {
    case IDC_HOTLIST_LIST:
        if (code == LBN_DBLCLK)
            GoTo(dialog, d);
        else
            EnableForSelection(d);
        break;
    // Enter sends IDOK, so it goes to the selected page like the Go To button.
    case IDOK:
    case IDC_HOTLIST_GOTO:
        GoTo(dialog, d);
        break;
    case IDC_HOTLIST_DELETE:
        Delete(d);
        break;
    case IDC_HOTLIST_EDIT:
        Edit(dialog, d);
        break;
    case IDC_HOTLIST_EXPORT:
        Export(dialog, d);
        break;
    case IDCANCEL:
        // Goes through WM_CLOSE so that the window's place is written before it is destroyed.
        SendMessageA(dialog, WM_CLOSE, 0, 0);
        break;
    }
}

/* --- the window --------------------------------------------------------- */

static RECT ControlRect(HWND dialog, HWND control)
{
    RECT r;
    GetWindowRect(control, &r);
    // Two points are the rectangle's two corners, turned from screen into dialog coordinates, as
    // SetWindowPos expects for a child.
    MapWindowPoints(0, dialog, (POINT *)&r, 2);
    return r;
}

static void MoveControl(HWND control, RECT to)
{
    SetWindowPos(control, 0, to.left, to.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

static int ReadPlace(const char *section, const char *key)
{
    return (int)GetPrivateProfileIntA(section, key, HOTWIN_MISSING_PLACE, gIniPath);
}

static void WritePlace(int kind)
{
    char text[32];
    snprintf(text, sizeof text, "%d", (int)sPlace[kind].x);
    WritePrivateProfileStringA(kSection[kind], "x", text, gIniPath);
    snprintf(text, sizeof text, "%d", (int)sPlace[kind].y);
    WritePrivateProfileStringA(kSection[kind], "y", text, gIniPath);
}

static BOOL InitWindow(HWND dialog, int kind)
{
    *WindowSlot(kind) = dialog;
    HotlistWindowData *d = (HotlistWindowData *)calloc(1, sizeof(HotlistWindowData));
    if (!d) {
        // Posted, because the dialog is still being created. The slot is already set; WM_NCDESTROY
        // clears it without window data.
        PostMessageA(dialog, WM_CLOSE, 0, 0);
        return TRUE;
    }
    d->kind = kind;
    SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)d);
    d->list = GetDlgItem(dialog, IDC_HOTLIST_LIST);
    d->deleteButton = GetDlgItem(dialog, IDC_HOTLIST_DELETE);
    d->editButton = GetDlgItem(dialog, IDC_HOTLIST_EDIT);
    d->exportButton = GetDlgItem(dialog, IDC_HOTLIST_EXPORT);
    d->gotoButton = GetDlgItem(dialog, IDC_HOTLIST_GOTO);
    d->urlText = GetDlgItem(dialog, IDC_HOTLIST_URL);
    d->closeButton = GetDlgItem(dialog, IDCANCEL);
    FillList(d);   /* on the line selected when the window was last open */
    SetWindowTextA(dialog, kind == HOTWIN_HISTORY ? "History" : "Hotlist");
    // Reset after the list has been filled, which is where the old value was used.
    sSelection[kind] = 0;
    if (kind == HOTWIN_HISTORY) {
        // The history has no Edit button, so Export takes its place and Close takes that of
        // Export. Both rectangles are read before anything moves.
        RECT editPlace = ControlRect(dialog, d->editButton);
        RECT exportPlace = ControlRect(dialog, d->exportButton);
        ShowWindow(d->editButton, SW_HIDE);
        MoveControl(d->closeButton, exportPlace);
        MoveControl(d->exportButton, editPlace);
    }
    RECT r;
    GetWindowRect(dialog, &r);
    // The screen may have become smaller since the place was stored, so it is clamped on each
    // opening.
    POINT place = HOTWIN_ClampPosition(ReadPlace(kSection[kind], "x"),
                                       ReadPlace(kSection[kind], "y"), r.right - r.left,
                                       r.bottom - r.top, GetSystemMetrics(SM_CXSCREEN),
                                       GetSystemMetrics(SM_CYSCREEN));
    SetWindowPos(dialog, 0, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    sPlace[kind] = place;
    ShowWindow(dialog, SW_SHOW);
    return TRUE;
}

static INT_PTR CALLBACK HotlistWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    HotlistWindowData *d = DataOf(dialog);
    GWC_ModelessDialogMessage(dialog, message, wParam);
    switch (message) {
    case WM_INITDIALOG:
        // HOTWIN_Open passes the kind as the creation parameter; an unknown value means the
        // hotlist.
        return InitWindow(dialog, (int)lParam == HOTWIN_HISTORY ? HOTWIN_HISTORY : HOTWIN_HOTLIST);
    case WM_COMMAND:
        if (d)
            Command(dialog, d, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case PM_DIALOG_DONE:
        // 1 means that the editor ended with OK. After Cancel the buffers are left unused.
        if (d && wParam == 1)
            EditDone(d);
        return TRUE;
    case WM_MOVE:
        // A minimized window reports the place of its icon, which must not be stored as the
        // window's own.
        if (d && !IsIconic(dialog)) {
            RECT r;
            GetWindowRect(dialog, &r);
            sPlace[d->kind].x = r.left;
            sPlace[d->kind].y = r.top;
        }
        return FALSE;
    case WM_CLOSE:
        if (d)
            WritePlace(d->kind);
        // Done while the window still exists, before its destruction makes the system choose
        // another active window.
        GWC_ReturnActivation(dialog);
        DestroyWindow(dialog);
        return TRUE;
    case WM_NCDESTROY:
        if (d) {
            // Compared first, so that the slot is not cleared if it already holds another window.
            if (*WindowSlot(d->kind) == dialog)
                *WindowSlot(d->kind) = 0;
            FreeLineKeys(d->list);
            free(d);
            SetWindowLongPtrA(dialog, DWLP_USER, 0);
        } else if (gHotlistWindow == dialog) {
            // Without window data the kind is unknown, so the slot is found by comparing handles.
            gHotlistWindow = 0;
        } else if (gHistoryWindow == dialog) {
            gHistoryWindow = 0;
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

void HOTWIN_Open(int kind)
{
    kind = kind == HOTWIN_HISTORY ? HOTWIN_HISTORY : HOTWIN_HOTLIST;
    HWND open = *WindowSlot(kind);
    if (open && IsWindow(open)) {
        // An open window is disabled while its editor is up, so the activation is left to
        // GWC_ActivateEnabledWindow.
        if (!IsWindowEnabled(open))
            GWC_ActivateEnabledWindow(open);
        else
            WMENU_ActivateWindow(open);
        return;
    }
    *WindowSlot(kind) = 0;
    // InitWindow runs inside this call and stores the handle in the slot, so success needs nothing
    // more here.
    if (!CreateDialogParamA(Instance(), MAKEINTRESOURCEA(IDD_HOTLIST), gApp.hiddenWindow,
                            HotlistWindowProc, (LPARAM)kind)) {
        *WindowSlot(kind) = 0;
        GWC_ReportError(0, IDS_CANNOT_CREATE_DIALOG, "Hotlist", 0);
    }
}

/* --- Edit Hotlist Entry ------------------------------------------------- */

static HWND sEditDialog;
// Window to disable while the editor is open and to tell the result; null for none. This state is
// static, so just one editor can be open at a time.
static HWND sEditOwner;
static HWND sTitleEdit, sURLEdit;
static const char *sInitialTitle, *sInitialURL;
// The caller's buffers, which must stay valid until the editor has closed. They are written on OK
// alone.
static char *sTitleOut, *sURLOut;
static int sTitleLimit, sURLLimit;
static int sEditResult;

static INT_PTR CALLBACK EditEntryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    GWC_ModelessDialogMessage(dialog, message, wParam);
    switch (message) {
    case WM_INITDIALOG:
        sEditDialog = dialog;
        if (sEditOwner)
            EnableWindow(sEditOwner, FALSE);
        // Closing the window without OK or Cancel leaves this 0 and so counts as Cancel.
        sEditResult = 0;
        sTitleEdit = GetDlgItem(dialog, IDC_EDIT_ENTRY_TITLE);
        sURLEdit = GetDlgItem(dialog, IDC_EDIT_ENTRY_URL);
        // One less than the buffer size, leaving room for the terminator: 255 characters for a
        // title buffer of 256.
        SendMessageA(sTitleEdit, EM_LIMITTEXT, sTitleLimit - 1, 0);
        SendMessageA(sURLEdit, EM_LIMITTEXT, sURLLimit - 1, 0);
        SetWindowTextA(sTitleEdit, sInitialTitle ? sInitialTitle : "");
        SetWindowTextA(sURLEdit, sInitialURL ? sInitialURL : "");
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            // Read now, while the edit fields exist; the owner looks at the buffers after the
            // editor is gone.
            GetWindowTextA(sTitleEdit, sTitleOut, sTitleLimit);
            GetWindowTextA(sURLEdit, sURLOut, sURLLimit);
            sEditResult = 1;
            PostMessageA(dialog, WM_CLOSE, 0, 0);
        } else if (LOWORD(wParam) == IDCANCEL) {
            sEditResult = 0;
            PostMessageA(dialog, WM_CLOSE, 0, 0);
        }
        return TRUE;
    case WM_CLOSE:
        EnableWindow(dialog, FALSE);
        if (sEditOwner && IsWindow(sEditOwner)) {
            // Enabled before the editor is destroyed. Otherwise the system would find the owner
            // disabled and could activate another program's window.
            EnableWindow(sEditOwner, TRUE);
            // Posted, not sent, so that the owner acts on the result after this window has been
            // destroyed.
            PostMessageA(sEditOwner, PM_DIALOG_DONE, (WPARAM)sEditResult, 0);
        }
        DestroyWindow(dialog);
        return TRUE;
    case WM_NCDESTROY:
        if (sEditDialog == dialog) {
            sEditDialog = 0;
            sEditOwner = 0;
        }
        return FALSE;
    }
    return FALSE;
}

int HOTWIN_EditEntryDialog(HWND owner, const char *title, const char *url, char *titleBuffer,
                           char *urlBuffer, int titleLimit, int urlLimit)
{
    // A second call would overwrite the static state of the open editor, so that one is brought
    // forward instead.
    if (sEditDialog && IsWindow(sEditDialog)) {
        WMENU_ActivateWindow(sEditDialog);
        return -1;
    }
    if (!titleBuffer || !urlBuffer || titleLimit < 1 || urlLimit < 1)
        return -1;
    sEditOwner = owner;
    sInitialTitle = title;
    sInitialURL = url;
    sTitleOut = titleBuffer;
    sURLOut = urlBuffer;
    sTitleLimit = titleLimit;
    sURLLimit = urlLimit;
    HWND dialog = CreateDialogParamA(Instance(), MAKEINTRESOURCEA(IDD_EDIT_HOTLIST_ENTRY), owner,
                                     EditEntryProc, 0);
    // WM_INITDIALOG has run inside the creation call and copied the texts into the fields. The
    // pointers must not be kept, as Edit passes a local array for the title.
    sInitialTitle = sInitialURL = 0;
    if (!dialog) {
        // WM_INITDIALOG may already have disabled the owner before the creation failed.
        if (owner)
            EnableWindow(owner, TRUE);
        sEditOwner = 0;
        GWC_ReportError(0, IDS_CANNOT_CREATE_DIALOG, "Edit Hotlist Entry", 0);
        return -1;
    }
    ShowWindow(dialog, SW_SHOW);
    return 0;
}
