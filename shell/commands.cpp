/* Command dispatch and the menus (see commands.h).  The commands are one
 * table of id ranges and their handlers, so that every id of the menus and
 * accelerators can be checked against it; an id without a row is not a
 * command of the frame. */
#include "shell/commands.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/async.h"
#include "core/busy.h"
#include "core/hashlist.h"
#include "core/prefs.h"
#include "core/program.h"
#include "core/res.h"
#include "core/window.h"
#include "lumeret_shell_ids.h"
#include "net/spm.h"
#include "shell/about.h"
#include "shell/frame.h"
#include "shell/gwc.h"
#include "shell/helpers.h"
#include "shell/hotwin.h"
#include "shell/openlocal.h"
#include "shell/prefdlg.h"
#include "shell/print.h"
#include "shell/prompt.h"
#include "shell/selwin.h"
#include "shell/statusbar.h"
#include "shell/winmenu.h"

// Carries a command from its id to the code that performs it: CC_OnCommand finds the row of
// kCommands whose range holds the id, lets gCommandObserver veto it, and runs the row's handler
// with the frame's record. The handlers are thin: they open a dialog, call another module, or pass
// the id to the document view through CC_Forward. The menu side works on the same ids,
// CC_OnMenuSelect turning an item into a status text and CC_OnInitMenu rebuilding the window list
// before it grays. RecordOf looks the record up afresh on each entry and may give null, so code
// that uses the record has to allow for that.
int (*gCommandObserver)(int id, const char *handler);

/* The help text last shown for a menu item, for the whole program. */
static int sLastHelpKey;

// Null when the record is no longer in the window list, so callers never work on a record that is
// merely still attached to its frame.
static WindowRecord *RecordOf(HWND frame)
{
    WindowRecord *w = GWC_GetWindowRecord(frame);
    return WIN_IsListed(w) ? w : 0;
}

void CC_Forward(HWND frame, int command)
{
    // SendMessageA returns only after the view has carried out the command. The error path below
    // also covers a frame without a record, and then w is null.
    WindowRecord *w = RecordOf(frame);
    if (w && w->viewWindow) {
        SendMessageA(w->viewWindow, WM_COMMAND, (WPARAM)command, 0);
        return;
    }
    char prefix[64], body[256];
    snprintf(prefix, sizeof prefix, RES_GetString(IDS_ERROR_CODE_PREFIX),
             (unsigned long)GetLastError());
    snprintf(body, sizeof body, RES_GetString(IDS_CANNOT_FORWARD), command);
    GWC_ReportError(w, STR_TEXT_TEXT, prefix, body);
}

/* --- The handlers. */

static void Forward(HWND frame, WindowRecord *, int id)
{
    CC_Forward(frame, id);
}

static void NewWindow(HWND, WindowRecord *, int)
{
    FRAME_OpenNewWindow(0, 0, 0, 0, 0, 0, 0);
}

// Runs when the prompt is answered, by which time the window may have gone, so it gets the frame
// handle and looks up the record again instead of keeping a pointer.
static void OpenTypedURL(HWND owner)
{
    WindowRecord *w = RecordOf(owner);
    FRAME_OpenURL(w, gLastTypedURL, 0);
}

void CC_OpenURLPrompt(HWND frame)
{
    char prompt[256];
    RES_GetStringCopy(IDS_ENTER_URL, prompt, sizeof prompt);
    // gLastTypedURL goes in twice, as the text to start from and as the buffer; OpenTypedURL reads
    // the address from there, so the next prompt starts with the last one typed.
    DLG_PromptOpen(frame, "Open URL", prompt, gLastTypedURL, gLastTypedURL, sizeof gLastTypedURL,
                   OpenTypedURL);
}

static void OpenURL(HWND frame, WindowRecord *, int)
{
    CC_OpenURLPrompt(frame);
}

static void OpenLocal(HWND frame, WindowRecord *, int)
{
    FRAME_OpenLocal(frame);
}

static void Close(HWND frame, WindowRecord *, int)
{
    // Posted rather than sent, so the frame handles the close after this command has returned and
    // not while its handler is still running.
    PostMessageA(frame, WM_CLOSE, 0, 0);
}

static void PageSetup(HWND frame, WindowRecord *, int)
{
    DLG_PageSetupOpen(frame, &gPrefs.pageSetup);
}

static void Exit(HWND, WindowRecord *, int)
{
    // The question comes first; a zero answer leaves the program running with nothing changed.
    if (FRAME_MayExit())
        FRAME_ExitApplication();
}

static void Preferences(HWND frame, WindowRecord *, int)
{
    PREFDLG_Open(frame);
}

static void Helpers(HWND frame, WindowRecord *, int)
{
    DLG_HelpersOpen(frame);
}

static void HistoryWindow(HWND, WindowRecord *, int)
{
    HOTWIN_Open(HOTWIN_HISTORY);
}

static void HotlistWindow(HWND, WindowRecord *, int)
{
    HOTWIN_Open(HOTWIN_HOTLIST);
}

static void Tile(HWND, WindowRecord *, int)
{
    WMENU_Tile();
}

static void Cascade(HWND, WindowRecord *, int)
{
    WMENU_Cascade();
}

static void Help(HWND frame, WindowRecord *, int)
{
    APP_ShowHelp(frame);
}

static void About(HWND frame, WindowRecord *, int)
{
    DLG_AboutOpen(frame);
}

static void Stop(HWND, WindowRecord *w, int)
{
    if (w)
        ASYNC_EndWindowThreads(w);
}

static void NextWindow(HWND frame, WindowRecord *, int)
{
    WMENU_ActivateWindow(WMENU_NextWindow(frame));
}

static void SelectWindow(HWND frame, WindowRecord *, int)
{
    SELWIN_Open(frame);
}

static void ListedWindow(HWND, WindowRecord *, int id)
{
    WMENU_ActivateListed(id, -1, 0);
}

static void CustomURL(HWND, WindowRecord *w, int id)
{
    // The popup's ids follow the order of the entries: id 32546 runs entry 32546 - 32544 = 2.
    PREF_RunCustomMenuItem(w, id - CC_CUSTOM_FIRST);
}

/* A security module's menu command, with every window disabled under the
 * modal lock; a module may answer with an address to open here. */
static void Security(HWND, WindowRecord *w, int id)
{
    if (!WMENU_EnableAllWindows(0, 1))
        return;   /* another modal call holds the lock: it beeped */
    // The module is told which window asked; w may be null here, as for any handler.
    SpmCallContext context = {w, 0};
    char *url = 0;
    uint32_t answer = SPM_OnMenuCommand(&context, (unsigned)id, &url);
    // The windows are enabled again before the answer is looked at, so an address is opened only
    // after the modal lock has been given back.
    WMENU_EnableAllWindows(1, 1);
    if (answer != SPM_ANS_OPEN_URL)
        return;
    // The window may have closed while the module had control, so its record is checked against
    // the list again before it is used.
    if (url && url[0] && WIN_IsListed(w))
        FRAME_OpenURL(w, url, 0);
    free(url);
}

// One inclusive range of ids that share a handler. The name is what CC_HandlerName returns and the
// observer sees; the handler gets the id itself, so one function can serve a whole range.
struct CommandRow {
    int first, last;
    const char *handler;
    void (*run)(HWND frame, WindowRecord *window, int id);
};

// The ranges rely on the numeric order of the ids: an id numbered between the first and last of a
// row belongs to that row whether or not it is named here. The rows are searched from the top and
// the first match wins, so ranges must not overlap.
static const CommandRow kCommands[] = {
    {CMD_NEW_WINDOW, CMD_NEW_WINDOW, "FRAME_OpenNewWindow", NewWindow},
    {CMD_OPEN_URL, CMD_OPEN_URL, "DLG_PromptOpen", OpenURL},
    {CMD_OPEN_LOCAL, CMD_OPEN_LOCAL, "FRAME_OpenLocal", OpenLocal},
    {CMD_CLOSE, CMD_CLOSE, "WM_CLOSE", Close},
    {CMD_SAVE_AS, CMD_PRINT, "CC_Forward", Forward},
    {CMD_PAGE_SETUP, CMD_PAGE_SETUP, "DLG_PageSetupOpen", PageSetup},
    {CMD_EXIT, CMD_EXIT, "FRAME_ExitApplication", Exit},
    {CMD_CUT, CMD_VIEW_SOURCE, "CC_Forward", Forward},
    {CMD_PREFERENCES, CMD_PREFERENCES, "PREFDLG_Open", Preferences},
    {CMD_HELPERS, CMD_HELPERS, "DLG_HelpersOpen", Helpers},
    {CMD_BACK, CMD_HOME, "CC_Forward", Forward},
    {CMD_HISTORY, CMD_HISTORY, "HOTWIN_Open", HistoryWindow},
    {CMD_HOTLIST, CMD_HOTLIST, "HOTWIN_Open", HotlistWindow},
    {CMD_ADD_TO_HOTLIST, CMD_RELOAD, "CC_Forward", Forward},
    {CMD_TILE, CMD_TILE, "WMENU_Tile", Tile},
    {CMD_CASCADE, CMD_CASCADE, "WMENU_Cascade", Cascade},
    {CMD_HELP, CMD_HELP, "APP_ShowHelp", Help},
    {CMD_ABOUT, CMD_ABOUT, "DLG_AboutOpen", About},
    {CMD_LOAD_IMAGE, CMD_SET_HOME_PAGE, "CC_Forward", Forward},
    {CMD_STOP, CMD_STOP, "ASYNC_EndWindowThreads", Stop},
    {CMD_NEXT_WINDOW, CMD_NEXT_WINDOW, "WMENU_NextWindow", NextWindow},
    {CMD_SELECT_WINDOW, CMD_SELECT_WINDOW, "SELWIN_Open", SelectWindow},
    {WMENU_FIRST_ID, WMENU_LAST_ID, "WMENU_ActivateListed", ListedWindow},
    {CMD_UNDO, CMD_UNDO, "CC_Forward", Forward},
    {CMD_VIEW_BACKGROUND, CMD_BACKGROUND_WALLPAPER, "CC_Forward", Forward},
    {CC_CUSTOM_FIRST, CC_CUSTOM_LAST, "PREF_RunCustomMenuItem", CustomURL},
    {CC_SECURITY_FIRST, CC_SECURITY_LAST, "SPM_OnMenuCommand", Security},
};

static const CommandRow *FindRow(int id)
{
    for (const CommandRow &row : kCommands)
        if (id >= row.first && id <= row.last)
            return &row;
    return 0;
}

const char *CC_HandlerName(int id)
{
    const CommandRow *row = FindRow(id);
    return row ? row->handler : 0;
}

int CC_OnCommand(HWND frame, int id, HWND control, int code)
{
    (void)control;
    (void)code;
    const CommandRow *row = FindRow(id);
    if (!row)
        return 0;
    // A vetoed command still counts as handled, which keeps the frame from giving it to
    // DefWindowProc.
    if (gCommandObserver && !gCommandObserver(id, row->handler))
        return 1;
    row->run(frame, RecordOf(frame), id);
    return 1;
}

/* --- Menu help and graying. */

int CC_MenuHelpKey(HMENU menu, int item, UINT flags)
{
    if (!menu && flags == 0xFFFF)
        return CC_HELP_CLEAR;   /* the menu closes */
    if (flags & (MF_SYSMENU | MF_POPUP))
        return CC_HELP_CLEAR;
    if (item >= WMENU_FIRST_ID && item <= WMENU_LAST_ID)
        return WMENU_FIRST_ID;   /* one text for every listed window */
    return item;
}

void CC_OnMenuSelect(HWND frame, HMENU menu, int item, UINT flags)
{
    // Moving between two items with the same key, such as two listed windows, stops here and does
    // not set the text again.
    int key = CC_MenuHelpKey(menu, item, flags);
    if (key == sLastHelpKey)
        return;
    sLastHelpKey = key;
    WindowRecord *w = RecordOf(frame);
    if (!w)
        return;
    if (key == CC_HELP_CLEAR) {
        BHBAR_SetStatusText(w, "");
    } else if (key >= CC_CUSTOM_FIRST && key <= CC_CUSTOM_LAST) {
        const char *value = 0;
        /* an entry without a value leaves the text as it is */
        if (gPrefs.customURLs &&
            HLIST_GetAt(gPrefs.customURLs, key - CC_CUSTOM_FIRST, 0, &value, 0) == 0 && value &&
            value[0])
            BHBAR_SetStatusText(w, value);
    } else if (key >= CC_SECURITY_FIRST && key <= CC_SECURITY_LAST) {
        // The help text belongs to the module; without one the status line keeps what it shows.
        const char *help = SPM_GetMenuHelp((unsigned)key);
        if (help && help[0])
            BHBAR_SetStatusText(w, help);
    } else {
        char text[257];
        RES_GetStringCopy(key, text, sizeof text);
        BHBAR_SetStatusText(w, text);
    }
}

// The commands that are grayed in the modal-busy state. Ids left out, CMD_STOP among them, are not
// touched, so a running load can still be stopped from the menu.
static const int kGrayedWhenModal[] = {
    CMD_NEW_WINDOW, CMD_OPEN_URL,   CMD_OPEN_LOCAL,  CMD_CLOSE,   CMD_SAVE_AS,
    CMD_PRINT,      CMD_PAGE_SETUP, CMD_EXIT,        CMD_COPY,    CMD_PASTE,
    CMD_SELECT_ALL, CMD_FIND,       CMD_FIND_AGAIN,  CMD_VIEW_SOURCE, CMD_PREFERENCES,
    CMD_BACK,       CMD_FORWARD,    CMD_HOME,        CMD_HISTORY, CMD_HOTLIST,
    CMD_ADD_TO_HOTLIST, CMD_LOAD_IMAGES, CMD_RELOAD, CMD_HELP,    CMD_ABOUT,
};

int CC_GraysWhenModalBusy(int id)
{
    for (int grayed : kGrayedWhenModal)
        if (grayed == id)
            return 1;
    return 0;
}

HMENU FRAME_FindWindowMenu(HMENU menu)
{
    // A null menu counts as empty. GetMenuItemID gives -1 for a first item that opens a submenu,
    // so such a popup is passed over.
    int n = menu ? GetMenuItemCount(menu) : 0;
    for (int i = 0; i < n; i++) {
        HMENU popup = GetSubMenu(menu, i);
        if (popup && GetMenuItemID(popup, 0) == CMD_TILE)
            return popup;
    }
    return 0;
}

void FRAME_UpdateWindowMenu(HWND frame, HMENU menu)
{
    HMENU popup = FRAME_FindWindowMenu(menu);
    if (popup)
        WMENU_BuildWindowList(frame, popup, 0);
    // The bar is redrawn even when it has no Window popup.
    DrawMenuBar(frame);
}

void CC_OnInitMenu(HWND frame, HMENU menu)
{
    FRAME_UpdateWindowMenu(frame, menu);
    WindowRecord *w = RecordOf(frame);
    if (!w)
        return;
    // While modal-busy the view is not asked at all, so it cannot enable an item that was just
    // grayed here.
    if (BUSY_GetLevel(w) >= BUSY_MODAL) {
        for (int id : kGrayedWhenModal)
            EnableMenuItem(menu, (UINT)id, MF_BYCOMMAND | MF_GRAYED);
        return;
    }
    // Sent, not posted: the view must have set its items before the menu is drawn.
    if (w->viewWindow)
        SendMessageA(w->viewWindow, WM_INITMENU, (WPARAM)menu, 0);
}
