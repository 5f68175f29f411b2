/* The Preferences dialog (see prefdlg.h): the frame with its page chooser,
 * OK and Cancel, and the text rules of the proxy and language fields.  The
 * pages themselves are in prefdlg_pages.cpp. */
#include "shell/prefdlg.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/error.h"
#include "core/prefs.h"
#include "core/strutil.h"
#include "core/window.h"
#include "lumeret_core_ids.h"
#include "lumeret_shell_ids.h"
#include "shell/gwc.h"
#include "shell/messages.h"
#include "shell/prefdlg_pages.h"
#include "shell/winmenu.h"

// Runs the Preferences dialog, a modeless window that acts as a modal one by holding the modal
// lock while it is open. PREFDLG_Open allocates this record, WM_INITDIALOG attaches it to the
// dialog and WM_NCDESTROY frees it. The chooser shows one child page at a time. OK has the pages
// check their values, then store them, and writes the INI file; OK and Cancel both end in
// WM_CLOSE, which gives the lock back. The text helpers work without the dialog.
struct PrefDialogData {
    int page;                      /* the page shown */
    HWND pages[PREF_PAGE_COUNT];   /* in table order; 0 when not made */
};

// OnInit shows this page first and takes page 0 if the value is out of range.
int gPrefPage = PREF_PAGE_DISPLAY;
static HWND sDialog;
static int sInits;   /* dialogs that took their data */

// The order must match the page numbers, since the chooser's line is used directly as the page
// index.
static const char *const kPageNames[PREF_PAGE_COUNT] = {
    "Display", "Fonts", "Colors", "Cache", "Proxies", "Miscellaneous"};

// PREFDLG_LanguageLine and PREFDLG_LanguageCode rely on the code standing in parentheses in each
// entry.
const char *const gPrefLanguages[PREF_LANGUAGES] = {
    "English (en)", "German (de)",   "Spanish (es)",    "French (fr)",  "Italian (it)",
    "Japanese (ja)", "Korean (ko)", "Portuguese (pt)", "Swedish (sv)", "Chinese (zh)"};

HWND PREFDLG_Window(void)
{
    return sDialog;
}

HWND PREFDLG_Page(int page)
{
    if (!sDialog || page < 0 || page >= PREF_PAGE_COUNT)
        return 0;
    PrefDialogData *data = (PrefDialogData *)GetWindowLongPtrA(sDialog, DWLP_USER);
    return data ? data->pages[page] : 0;
}

/* --- Text rules. */

void PREFDLG_SplitProxy(const char *setting, char *host, char *port)
{
    host[0] = port[0] = 0;
    // Seven characters of prefix and at least one of host are needed; anything shorter leaves both
    // results empty.
    if (!setting || strlen(setting) < 8)
        return;
    const char *p = setting + 7;   /* past the "http://" of the join */
    size_t n = strcspn(p, ":/");
    STR_CopyN(host, p, (int)(n < 1024 ? n : 1024));
    p += n;
    if (*p == ':') {
        p++;
        n = strcspn(p, "/");
        STR_CopyN(port, p, (int)(n < 15 ? n : 15));
    } else {
        strcpy(port, "80");
    }
}

// An empty host gives an empty setting. A port that is missing, not a number or outside 1 to 65535
// becomes 80, so "70000" is written as 80. The buffer must hold 1025 bytes.
void PREFDLG_JoinProxy(const char *host, const char *port, char *setting)
{
    setting[0] = 0;
    if (!host || !host[0])
        return;
    long number = port ? strtol(port, 0, 10) : 0;
    if (number <= 0 || number > 65535)
        number = 80;
    snprintf(setting, 1025, "http://%s:%ld/", host, number);
}

int PREFDLG_LanguageLine(const char *setting)
{
    char wanted[40];
    // The parentheses keep a code from matching inside a name: plain "en" would also be found in
    // "French". No setting counts as "en", and an unknown code gives -1.
    snprintf(wanted, sizeof wanted, "(%s)", setting && setting[0] ? setting : "en");
    int found = -1;
    for (int i = 0; i < PREF_LANGUAGES; i++)
        if (strstr(gPrefLanguages[i], wanted))
            found = i;
    return found;
}

void PREFDLG_LanguageCode(int line, char *code)
{
    code[0] = 0;
    if (line < 0 || line >= PREF_LANGUAGES)
        return;
    const char *open = strchr(gPrefLanguages[line], '(');
    const char *close = open ? strchr(open, ')') : 0;
    if (open && close)
        STR_CopyN(code, open + 1, (int)(close - open - 1));
}

// Accepts digits with spaces around them: " 42 " gives 42, while "4x", "-4" and "" are refused.
// The value is written only on success.
int PREFDLG_ParseNumber(const char *text, long low, long high, long *value)
{
    if (!text)
        return 0;
    while (*text == ' ')
        text++;
    if (*text < '0' || *text > '9')
        return 0;
    char *end;
    // strtol sets errno on overflow but does not reset it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    long number = strtol(text, &end, 10);
    while (*end == ' ')
        end++;
    if (*end || errno == ERANGE || number < low || number > high)
        return 0;
    *value = number;
    return 1;
}

// Returns 1 if the directory exists already or could be made, and 0 if a file has that name. After
// a failure, parents made so far remain.
int PREFDLG_MakeDirectory(const char *directory)
{
    char path[MAX_PATH + 1];
    if (!directory || !directory[0] || strlen(directory) > MAX_PATH)
        return 0;
    STR_CopyN(path, directory, MAX_PATH);
    size_t n = strlen(path);
    // Stops at three characters so that a root such as "C:\" keeps its backslash.
    while (n > 3 && (path[n - 1] == '\\' || path[n - 1] == '/'))
        path[--n] = 0;
    DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    /* Each missing parent first, from the top down. */
    for (char *p = path + 1; *p; p++) {
        if (*p != '\\' && *p != '/')
            continue;
        // The part before this separator is only a drive such as "C:", which cannot be created.
        // For "C:\a\b" the loop makes "C:\a", and the last call makes "C:\a\b".
        if (p[-1] == ':')
            continue;
        char kept = *p;
        *p = 0;
        if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES && !CreateDirectoryA(path, 0)) {
            *p = kept;
            return 0;
        }
        *p = kept;
    }
    return CreateDirectoryA(path, 0) != 0;
}

/* --- The dialog. */

static void ShowPage(HWND dialog, PrefDialogData *data, int page)
{
    if (page < 0 || page >= PREF_PAGE_COUNT)
        page = 0;
    if (data->page != page && data->pages[data->page])
        ShowWindow(data->pages[data->page], SW_HIDE);
    data->page = page;
    // Setting the selection by message sends no CBN_SELCHANGE, so this does not call ShowPage
    // again.
    SendDlgItemMessageA(dialog, IDC_PREF_CHOOSER, CB_SETCURSEL, page, 0);
    HWND shown = data->pages[page];
    if (!shown)
        return;
    ShowWindow(shown, SW_SHOW);
    SetFocus(GetNextDlgTabItem(shown, 0, FALSE));
}

static void OnInit(HWND dialog, PrefDialogData *data)
{
    SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)data);
    sDialog = dialog;
    // Tells PREFDLG_Open that the record now belongs to the dialog.
    sInits++;
    HWND chooser = GetDlgItem(dialog, IDC_PREF_CHOOSER);
    for (int i = 0; i < PREF_PAGE_COUNT; i++)
        SendMessageA(chooser, CB_ADDSTRING, 0, (LPARAM)kPageNames[i]);
    for (int i = 0; i < PREF_PAGE_COUNT; i++) {
        data->pages[i] = PREFPAGE_Create(dialog, i);
        if (!data->pages[i])
            break;   /* the later ones are missing too; the chooser lists them */
        SetWindowPos(data->pages[i], 0, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    data->page = gPrefPage >= 0 && gPrefPage < PREF_PAGE_COUNT ? gPrefPage : 0;
    ShowPage(dialog, data, data->page);
}

/* Every page checks its typed values first: one refused value shows its
 * page and stores nothing at all. */
static void OnOk(HWND dialog, PrefDialogData *data)
{
    for (int i = 0; i < PREF_PAGE_COUNT; i++) {
        if (!data->pages[i])
            continue;
        if (!PREFPAGE_Check(data->pages[i], i)) {
            // The check may have put the focus on the refused field. ShowPage moves it to the
            // page's first control, so it is put back if it was on this page.
            HWND focus = GetFocus();
            ShowPage(dialog, data, i);
            if (focus && IsChild(data->pages[i], focus))
                SetFocus(focus);
            return;
        }
    }
    for (int i = 0; i < PREF_PAGE_COUNT; i++)
        if (data->pages[i])
            SendMessageA(data->pages[i], PM_PREF_STORE, 0, 0);
    PREF_WriteIni();
    /* Colours and underlining are read when painting. */
    for (WindowRecord *w = gWindowList; w; w = w->next)
        if (w->viewWindow)
            InvalidateRect(w->viewWindow, 0, TRUE);
    PostMessageA(dialog, WM_CLOSE, 0, 0);
}

static INT_PTR CALLBACK PrefDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has attached the record, so commands arriving during creation are
    // ignored.
    PrefDialogData *data = (PrefDialogData *)GetWindowLongPtrA(dialog, DWLP_USER);
    GWC_ModelessDialogMessage(dialog, message, wParam);
    switch (message) {
    case WM_INITDIALOG:
        OnInit(dialog, (PrefDialogData *)lParam);
        return FALSE;   /* the page has the focus */
    case WM_COMMAND:
        if (!data)
            return FALSE;
        switch (LOWORD(wParam)) {
        case IDOK:
            OnOk(dialog, data);
            return TRUE;
        case IDCANCEL:
            PostMessageA(dialog, WM_CLOSE, 0, 0);
            return TRUE;
        case IDC_PREF_CHOOSER:
            if (HIWORD(wParam) == CBN_SELCHANGE)
                ShowPage(dialog, data,
                         (int)SendDlgItemMessageA(dialog, IDC_PREF_CHOOSER, CB_GETCURSEL, 0, 0));
            return TRUE;
        }
        return FALSE;
    case WM_SETCURSOR:
        // A disabled window gets no mouse clicks but still receives WM_SETCURSOR, with the button
        // message in the high word. A click here thus brings the enabled window forward.
        if (!IsWindowEnabled(dialog) &&
            (HIWORD(lParam) == WM_LBUTTONDOWN || HIWORD(lParam) == WM_RBUTTONDOWN)) {
            GWC_ActivateEnabledWindow(dialog);
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        EnableWindow(dialog, FALSE);
        // The other windows are enabled before this one goes, so that Windows finds one of them to
        // activate.
        WMENU_EnableAllWindows(1, 1);
        DestroyWindow(dialog);
        return TRUE;
    // The last message a window gets, so the record is freed here however the dialog ends.
    case WM_NCDESTROY:
        if (sDialog == dialog)
            sDialog = 0;
        free(data);
        SetWindowLongPtrA(dialog, DWLP_USER, 0);
        return FALSE;
    }
    return FALSE;
}

void PREFDLG_Open(HWND owner)
{
    if (!WMENU_EnableAllWindows(0, 1))
        return;   /* another modal dialog runs: it beeped */
    PrefDialogData *data = (PrefDialogData *)calloc(1, sizeof(PrefDialogData));
    if (!data) {
        WMENU_EnableAllWindows(1, 1);
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        return;
    }
    HINSTANCE instance = gApp.instance ? gApp.instance : GetModuleHandleA(0);
    int inits = sInits;
    HWND dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_PREFERENCES), owner,
                                     PrefDialogProc, (LPARAM)data);
    if (!dialog) {
        // An unchanged count means WM_INITDIALOG never ran and the record is still ours. Otherwise
        // WM_NCDESTROY has freed it, and freeing it here would be a second time.
        if (sInits == inits)
            free(data);   /* never attached: WM_NCDESTROY did not free it */
        WMENU_EnableAllWindows(1, 1);
        GWC_ReportError(0, IDS_CANNOT_CREATE_DIALOG, "Preferences", 0);
        return;
    }
    ShowWindow(dialog, SW_SHOW);
}
