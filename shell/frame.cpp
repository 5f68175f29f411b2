/* The frame window (see frame.h).  A frame keeps its window record in
 * window word 0; records are always looked up through the window list, so
 * a message that names a record which has gone finds nothing. */
#include "shell/frame.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/async.h"
#include "core/busy.h"
#include "core/error.h"
#include "core/list.h"
#include "core/mainloop.h"
#include "core/prefs.h"
#include "core/res.h"
#include "core/strutil.h"
#include "core/window.h"
#include "document/doccache.h"
#include "document/document.h"
#include "document/windoc.h"
#include "lumeret_core_ids.h"
#include "lumeret_shell_ids.h"
#include "net/file.h"
#include "net/history.h"
#include "net/loadurl.h"
#include "net/request.h"
#include "net/spm.h"
#include "net/winrecord.h"
#include "shell/commands.h"
#include "shell/ddeclient.h"
#include "shell/errorwin.h"
#include "shell/globhist.h"
#include "shell/gwc.h"
#include "shell/hotlist.h"
#include "shell/hotwin.h"
#include "shell/messages.h"
#include "shell/statusbar.h"
#include "shell/toolbar.h"
#include "shell/view.h"
#include "shell/winmenu.h"

HWND gLastActiveFrame;
char gLastTypedURL[1024];

static HCURSOR sWaitCursor;
static HCURSOR sBackgroundCursor;
static HCURSOR sLinkCursor;

static LPCSTR ClassName(void)
{
    static char name[64];
    return GWC_ClassName(name, "Frame");
}

static void NoCleanup(void)
{
}

int FRAME_RegisterClass(void)
{
    sWaitCursor = LoadCursorA(0, IDC_WAIT);
    sBackgroundCursor = LoadCursorA(gApp.instance, MAKEINTRESOURCEA(IDC_BACKGROUND_WORK));
    sLinkCursor = LoadCursorA(gApp.instance, MAKEINTRESOURCEA(IDC_OVER_LINK));
    HICON icon = LoadIconA(gApp.instance, MAKEINTRESOURCEA(IDI_APPLICATION_ICON));
    if (!GWC_RegisterProgramClass(ClassName(), CS_OWNDC, FRAME_WndProc, sizeof(LONG_PTR), icon, 0,
                                  MAKEINTRESOURCEA(IDM_MAIN_MENU), 1))
        return 0;
    APP_AddExitCallback(NoCleanup);
    return 1;
}

void FRAME_MakeCaption(WindowRecord *w, char *buffer, int size)
{
    Document *d = w ? w->currentDoc : 0;
    if (d)
        snprintf(buffer, size, "%s - [%s]", gAppTitle,
                 d->title && d->title[0] ? d->title : RES_GetString(IDS_UNTITLED));
    else
        snprintf(buffer, size, RES_GetString(IDS_NO_DOCUMENT_CAPTION), gAppTitle);
}

int FRAME_Create(WindowRecord *w)
{
    char caption[512];
    FRAME_MakeCaption(w, caption, sizeof caption);
    w->statusHeight = gApp.statusBarHeight;
    /* frames open at the system's default place; the remembered position
     * goes back to that default */
    gPrefs.Document_Window_X = CW_USEDEFAULT;
    gPrefs.Document_Window_Y = 0;
    HWND frame = CreateWindowA(ClassName(), caption, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                               CW_USEDEFAULT, FRAME_WIDTH, GetSystemMetrics(SM_CYFULLSCREEN),
                               gApp.hiddenWindow, 0, gApp.instance, w);
    if (!frame) {
        GWC_ReportError(w, IDS_CANNOT_CREATE_WINDOW, ClassName(), 0);
        return 0;
    }
    FRAME_KeepInWorkArea(frame);
    return 1;
}

void FRAME_KeepInWorkArea(HWND frame)
{
    RECT work, r;
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0) || !GetWindowRect(frame, &r))
        return;
    int width = r.right - r.left, height = r.bottom - r.top;
    if (height > work.bottom - work.top)
        height = work.bottom - work.top;
    if (width > work.right - work.left)
        width = work.right - work.left;
    int left = r.left, top = r.top;
    if (top + height > work.bottom)
        top = work.bottom - height;
    if (left + width > work.right)
        left = work.right - width;
    if (top < work.top)
        top = work.top;
    if (left < work.left)
        left = work.left;
    if (left != r.left || top != r.top || width != r.right - r.left || height != r.bottom - r.top)
        SetWindowPos(frame, 0, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

int FRAME_CreateDocumentWindow(WindowRecord *w)
{
    if (!FRAME_Create(w))
        return 0;
    if (!GDOC_Create(w))
        return 0;
    ShowWindow(w->frameWindow, SW_SHOW);
    UpdateWindow(w->frameWindow);
    ERRWIN_FlushPending(w);
    return 1;
}

/* A new window whose first load fails at once stays open, so that the
 * failure can be read in it (closing it would end the program when it is
 * the only window). */
int FRAME_OpenNewWindow(const char *url, const char *referrer, unsigned ddeTransaction,
                        int reload, int reloadImages, char *postData, const char *progressApp)
{
    WindowRecord *w = WIN_New(WINDOW_BROWSER);
    if (!w) {
        free(postData);
        return -1;
    }
    w->ddeTransaction = ddeTransaction;
    if (progressApp && progressApp[0])
        snprintf(w->progressApp, sizeof w->progressApp, "%s", progressApp);
    if (!FRAME_CreateDocumentWindow(w)) {
        free(postData);
        FRAME_CloseRecord(w);
        return -1;
    }
    if (url)
        return ACC_LoadURL(w, url, 1, 0, reload, reloadImages, postData, referrer);
    char home[1025];
    PREF_GetHomePageURL(home);
    int result = ACC_LoadURL(w, home, 1, 0, reload, reloadImages, postData, 0);
    if (result < 0) {
        char start[1100];
        PREF_GetStartPageURL(start);
        if (STR_CompareNoCase(start, home) != 0 && WIN_IsListed(w))
            result = ACC_LoadURL(w, start, 1, 0, reload, reloadImages, 0, 0);
    }
    return result;
}

int FRAME_OpenURL(WindowRecord *w, const char *url, const char *referrer)
{
    if (w)
        return ACC_LoadURL(w, url, 1, 0, 0, 0, 0, referrer);
    return FRAME_OpenNewWindow(url, referrer, 0, 0, 0, 0, 0);
}

int FRAME_OpenLocalFile(HWND frame, const char *path)
{
    char address[1100];
    char converted[1028];
    snprintf(converted, sizeof converted, "%s", path ? path : "");
    if (FILE_LocalPathToURL(converted, sizeof converted) < 0)
        return -1;
    snprintf(address, sizeof address, "file:///%s", converted);
    WindowRecord *w = frame ? GWC_GetWindowRecord(frame) : 0;
    return FRAME_OpenURL(WIN_IsListed(w) ? w : 0, address, 0);
}

void FRAME_SetTitle(WindowRecord *w, const char *text)
{
    if (!w || !w->frameWindow)
        return;
    /* A page sets its title several times while it loads; each change
     * goes out to the window system, an unchanged one is not sent. */
    const char *wanted = text ? text : "";
    char shown[512];
    int n = GetWindowTextA(w->frameWindow, shown, sizeof shown);
    if (n < (int)sizeof shown - 1 && strcmp(shown, wanted) == 0)
        return;
    SetWindowTextA(w->frameWindow, wanted);
}

WindowRecord *FRAME_GetTopFrame(void)
{
    char name[64];
    for (HWND h = GetTopWindow(0); h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (GetClassNameA(h, name, sizeof name) && STR_CompareNoCase(name, ClassName()) == 0) {
            WindowRecord *w = GWC_GetWindowRecord(h);
            if (WIN_IsListed(w))
                return w;
        }
    }
    return 0;
}

void FRAME_Restore(HWND frame)
{
    if (!frame)
        return;
    if (IsIconic(frame))
        ShowWindow(frame, SW_RESTORE);
    SetForegroundWindow(frame);
}

void FRAME_UnlinkRecord(WindowRecord *w)
{
    for (WindowRecord **p = &gWindowList; *p; p = &(*p)->next)
        if (*p == w) {
            *p = w->next;
            w->next = 0;
            return;
        }
}

/* Closing frees the documents while the view (the parent of their form
 * fields) still exists, then destroys the frame; the frame's WM_DESTROY
 * posts WM_QUIT when the list has become empty. */
int Plan_close(WindowRecord *w)
{
    if (!w)
        return 0;
    ASYNC_EndWindowThreads(w);
    if (w->type != WINDOW_JOB)
        DDE_SendWindowClose(w);
    FRAME_UnlinkRecord(w);
    int known = w->type == WINDOW_BROWSER || w->type == WINDOW_JOB;
    if (known) {
        WIN_ReleaseCurrentDoc(w->currentDoc, w);
        DOCCACHE_FreeAll(w);
    }
    if (w->frameWindow && IsWindow(w->frameWindow)) {
        HWND frame = w->frameWindow;
        SetWindowLongPtrA(frame, 0, 0);
        DestroyWindow(frame);
    }
    w->frameWindow = w->viewWindow = w->statusWindow = w->toolbarWindow = 0;
    if (known) {
        REQ_Free(w->pageRequest);
        REQ_Free(w->postRequest);
        REQ_Free(w->imageRequest);
        HIST_Free(w);
        WIN_CloseCachedConnection(&w->connection);
    } else {
        char prefix[64], body[256];
        snprintf(prefix, sizeof prefix, RES_GetString(IDS_ERROR_CODE_PREFIX),
                 (unsigned long)GetLastError());
        snprintf(body, sizeof body, RES_GetString(IDS_NOT_IMPLEMENTED_FOR_TYPE), "Plan_close",
                 (int)w->type);
        GWC_ReportError(0, STR_TEXT_TEXT, prefix, body);
    }
    while (w->busyStack) {
        BusyEntry *e = w->busyStack;
        w->busyStack = e->next;
        free(e->message);
        free(e);
    }
    free(w->pendingURL);
    /* An Errors window of a window whose frame never came up is a window of
     * its own, and outlives the record. */
    ERRWIN_Detach(w);
    free(w);
    return 0;
}

int FRAME_CloseRecord(WindowRecord *w)
{
    return Plan_close(w);
}

/* The start-up reads of the history and hotlist files are run to their
 * end: the lists written at exit then hold what the files held as well as
 * this session's changes. */
enum { PENDING_STEPS_MS = 500 };

static void FinishListReads(void)
{
    while ((GH_IsLoading() || HOT_IsLoading()) && ASYNC_RunSlice())
        ;
}

static BOOL CALLBACK MarkHidden(HWND window, LPARAM covered)
{
    LONG style = GetWindowLongA(window, GWL_STYLE);
    if (!(style & WS_VISIBLE))
        return TRUE;
    RECT r;
    if (!IsIconic(window) && GetWindowRect(window, &r))
        UnionRect((RECT *)covered, (RECT *)covered, &r);
    SetWindowLongA(window, GWL_STYLE, style & ~WS_VISIBLE);
    return TRUE;
}

/* Under Wine each shown window that is hidden or destroyed waits up to 2 s
 * for a window manager to take it off the screen.  At exit every window of
 * the program is marked hidden at once instead, and what they covered is
 * repainted; they are then destroyed without being taken off one by one. */
static void LeaveScreenAtOnce(void)
{
    RECT covered;
    SetRectEmpty(&covered);
    EnumThreadWindows(GetCurrentThreadId(), MarkHidden, (LPARAM)&covered);
    if (!IsRectEmpty(&covered))
        RedrawWindow(0, &covered, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

int FRAME_ExitApplication(void)
{
    DDE_SendAppClose();
    gApp.exiting = 1;
    HWND keep = (gLastActiveFrame && IsWindow(gLastActiveFrame))
                    ? gLastActiveFrame
                    : (gWindowList ? gWindowList->frameWindow : 0);
    if (keep && IsWindow(keep))
        PREF_SaveWindowGeometry(keep);
    FinishListReads();
    LeaveScreenAtOnce();
    while (gWindowList)
        Plan_close(gWindowList);
    if (HOTWIN_GetHotlistWindow())
        SendMessageA(HOTWIN_GetHotlistWindow(), WM_CLOSE, 0, 0);
    if (HOTWIN_GetHistoryWindow())
        SendMessageA(HOTWIN_GetHistoryWindow(), WM_CLOSE, 0, 0);
    GH_Save();
    /* the last frame's destruction ends the loop; with only windowless jobs
     * left there was no frame, and the program must end all the same */
    PostQuitMessage(0);
    return 0;
}

int FRAME_ConfirmExit(void)
{
    WMENU_EnableAllWindows(0, 0);
    int answer = MessageBoxA(0, RES_GetString(IDS_CONFIRM_EXIT), gAppTitle, MB_YESNO);
    WMENU_EnableAllWindows(1, 0);
    return answer == IDYES;
}

/* Work that can go on at once (the last steps of a page shown, say) is
 * given its turn for a moment before the exit asks about it; work that
 * waits for the network, or goes on and on, is asked about. */
static void RunPendingSteps(void)
{
    DWORD start = GetTickCount();
    while (ASYNC_AnyThreads() && GetTickCount() - start < PENDING_STEPS_MS && ASYNC_RunSlice())
        ;
}

int FRAME_MayExit(void)
{
    FinishListReads();
    RunPendingSteps();
    return !ASYNC_AnyThreads() || FRAME_ConfirmExit();
}

static void OnClose(WindowRecord *w)
{
    if (!WIN_IsListed(w))
        return;
    int only = gWindowList == w && !w->next;
    if (only && !FRAME_MayExit())
        return;
    if (only)
        FRAME_ExitApplication();
    else
        Plan_close(w);
}

/* A second start's address, handed over in a WM_COPYDATA block: copied
 * with a bound and opened in a new window brought to the front. */
static LRESULT OnHandOffData(HWND frame, const COPYDATASTRUCT *data)
{
    if (!data || data->dwData != HANDOFF_COPYDATA_TAG)
        return 0;
    char url[1025];
    size_t n = data->lpData ? data->cbData : 0;
    if (n > sizeof url - 1)
        n = sizeof url - 1;
    if (n)
        memcpy(url, data->lpData, n);
    url[n] = 0;
    if (!url[0]) {
        FRAME_Restore(frame);
        return 1;
    }
    FRAME_OpenNewWindow(url, 0, 0, 0, 0, 0, 0);
    if (gWindowList && gWindowList->frameWindow)
        FRAME_Restore(gWindowList->frameWindow);
    return 1;
}

int FRAME_HitTestRule(int level, int hit)
{
    if (level < BUSY_MODAL)
        return hit;
    if (hit == HTCAPTION || (hit >= HTHSCROLL && hit <= HTBOTTOMRIGHT))
        return hit;
    return HTERROR;
}

/* -1: default processing. */
int FRAME_MouseActivateRule(int level, int hit, int overStopButton, int isActive)
{
    if (level < BUSY_MODAL) {
        if (hit != HTCLIENT)
            return -1;
        return isActive ? MA_ACTIVATE : MA_ACTIVATEANDEAT;
    }
    if (overStopButton || hit == HTHSCROLL || hit == HTVSCROLL)
        return MA_ACTIVATE;
    return MA_NOACTIVATEANDEAT;
}

int FRAME_KeyAllowed(int level, WPARAM key)
{
    return level < BUSY_MODAL || key == VK_ESCAPE;
}

static int IsSizingBorder(int hit)
{
    return hit >= HTLEFT && hit <= HTBOTTOMRIGHT;
}

/* TRUE when a cursor was set; -1 for default processing. */
static int OnSetCursor(HWND frame, WindowRecord *w, HWND under, int hit, int mouse)
{
    if (!IsWindowEnabled(frame)) {
        if (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN) {
            GWC_ActivateEnabledWindow(frame);
            return TRUE;
        }
        return -1;
    }
    if (!w)
        return -1;
    int level = BUSY_GetLevel(w);
    if (level <= BUSY_WORKING) {
        if (!w->pointerOnLink)
            return -1;
        if (under != w->viewWindow || hit != HTCLIENT) {
            w->pointerOnLink = 0;
            if (w->currentDoc)
                w->currentDoc->hoverElement = -1;
            BHBAR_SetStatusText(w, "");
        }
        return TRUE;
    }
    if (level == BUSY_MODAL) {
        if (hit == HTCAPTION || hit == HTMINBUTTON || hit == HTMAXBUTTON) {
            SetCursor(IsIconic(frame) ? sBackgroundCursor : LoadCursorA(0, IDC_ARROW));
            return TRUE;
        }
        if (hit == HTHSCROLL || hit == HTVSCROLL || IsSizingBorder(hit))
            return -1;
        SetCursor(sWaitCursor);
        return TRUE;
    }
    if (IsSizingBorder(hit))
        return -1;
    SetCursor(w->pointerOnLink ? sLinkCursor : sBackgroundCursor);
    return TRUE;
}

static void OnKeyDown(WindowRecord *w, WPARAM key)
{
    if (!FRAME_KeyAllowed(BUSY_GetLevel(w), key))
        return;
    switch (key) {
    case VK_TAB:
        if (w->toolbarWindow)
            SendMessageA(w->toolbarWindow, PM_FOCUS_TOOLBAR, 0, (LPARAM)w);
        break;
    case VK_ESCAPE:
        ASYNC_EndWindowThreads(w);
        break;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_UP:
    case VK_DOWN: {
        int code = key == VK_PRIOR ? SB_PAGEUP
                   : key == VK_NEXT ? SB_PAGEDOWN
                   : key == VK_END  ? SB_BOTTOM
                   : key == VK_HOME ? SB_TOP
                   : key == VK_UP   ? SB_LINEUP
                                    : SB_LINEDOWN;
        if (w->viewWindow)
            SendMessageA(w->viewWindow, PM_KEY_VSCROLL, code, 0);
        break;
    }
    case VK_LEFT:
    case VK_RIGHT:
        if (w->viewWindow)
            SendMessageA(w->viewWindow, PM_KEY_HSCROLL,
                         key == VK_LEFT ? SB_LINELEFT : SB_LINERIGHT, 0);
        break;
    }
}

LRESULT CALLBACK FRAME_WndProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord *w = (WindowRecord *)GetWindowLongPtrA(frame, 0);
    if (w && !WIN_IsListed(w) && message != WM_CREATE)
        w = 0;
    switch (message) {
    case WM_CREATE: {
        w = (WindowRecord *)((CREATESTRUCTA *)lParam)->lpCreateParams;
        SetWindowLongPtrA(frame, 0, (LONG_PTR)w);
        if (!w)
            return -1;
        w->frameWindow = frame;
        if (!TBAR_Create(frame) || !BHBAR_Create(frame))
            return -1;
        PREF_BuildCustomMenu(GetMenu(frame));
        SPM_AddSecurityMenu(GetMenu(frame), CMD_PREFERENCES);
        return 0;
    }
    case WM_DESTROY:
        if (!gWindowList)
            PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        if (w && !IsIconic(frame)) {
            TBAR_Layout(frame);
            BHBAR_Move(frame);
            FRAME_ResizeView(frame);
        }
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
            gLastActiveFrame = frame;
        break;
    case WM_CLOSE:
        if (w)
            OnClose(w);
        else
            DestroyWindow(frame);
        return 0;
    case WM_SETCURSOR: {
        int r = OnSetCursor(frame, w, (HWND)wParam, (short)LOWORD(lParam), HIWORD(lParam));
        if (r != -1)
            return r;
        break;
    }
    case WM_MOUSEACTIVATE: {
        if (!w)
            break;
        POINT p;
        GetCursorPos(&p);
        HWND under = WindowFromPoint(p);
        int level = BUSY_GetLevel(w);
        int r = FRAME_MouseActivateRule(level, (short)LOWORD(lParam),
                                        w->stopButton && under == w->stopButton,
                                        GetActiveWindow() == frame);
        if (r == MA_NOACTIVATEANDEAT)
            SetActiveWindow(frame);
        if (r != -1)
            return r;
        break;
    }
    case WM_NCHITTEST: {
        LRESULT hit = DefWindowProcA(frame, message, wParam, lParam);
        return w ? FRAME_HitTestRule(BUSY_GetLevel(w), (int)hit) : hit;
    }
    case WM_NCLBUTTONDOWN: {
        HWND focus = GetFocus();
        char name[32];
        if (focus && GetClassNameA(focus, name, sizeof name) &&
            STR_CompareNoCase(name, "COMBOBOX") == 0)
            SendMessageA(focus, CB_SHOWDROPDOWN, FALSE, 0);
        break;
    }
    case WM_KEYDOWN:
        if (w)
            OnKeyDown(w, wParam);
        return 0;
    case WM_COMMAND:
        if (CC_OnCommand(frame, LOWORD(wParam), (HWND)lParam, HIWORD(wParam)))
            return 0;
        break;
    case WM_INITMENU:
        CC_OnInitMenu(frame, (HMENU)wParam);
        return 0;
    case WM_MENUSELECT:
        CC_OnMenuSelect(frame, (HMENU)lParam, LOWORD(wParam), HIWORD(wParam));
        break;
    case WM_ENTERIDLE:
        APP_PumpIdle(frame);
        break;
    case PM_INSTANCE_HANDOFF:
        /* a second start without an address: this frame comes forward */
        FRAME_Restore(frame);
        return 1;
    case WM_COPYDATA:
        return OnHandOffData(frame, (const COPYDATASTRUCT *)lParam);
    }
    return DefWindowProcA(frame, message, wParam, lParam);
}
