/* The hidden application window and modal calls (see hidden.h).
 *
 * A modal call is posted to this window with its ModalCall block, which is
 * freed with the step's frame.  The step keeps the blocks it has posted in
 * a small table and takes them out when its frame ends, so a message whose
 * call was ended meanwhile finds nothing and does nothing. */
#include "shell/hidden.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/async.h"
#include "core/busy.h"
#include "core/mainloop.h"
#include "core/modallock.h"
#include "core/program.h"
#include "core/palette.h"
#include "core/res.h"
#include "core/window.h"
#include "lumeret_shell_ids.h"
#include "media/imgdisplay.h"
#include "net/netsock.h"
#include "shell/about.h"
#include "shell/commands.h"
#include "shell/frame.h"
#include "shell/gwc.h"
#include "shell/hotwin.h"
#include "shell/messages.h"
#include "shell/openlocal.h"
#include "shell/selwin.h"
#include "shell/soundplayer.h"
#include "shell/toolbar.h"
#include "shell/viewer.h"
#include "shell/winmenu.h"

// Creates a permanently minimised window that receives what belongs to the whole program rather
// than to one frame: its system menu, timers, colour and palette changes, socket events and modal
// calls. For a modal call, HIDDEN_ModalCallStep takes gModalLock, enters the block in sPosted and
// posts it here; RunModalCall runs the function with the windows disabled and unblocks the waiting
// threads, after which the step cleans up. The class must be registered before HIDDEN_Create, and
// the window must exist before a modal call is posted.
HWND gHiddenWindow;

// When all 16 places are taken Remember answers 0 and the step ends its call with result -1.
enum { MAX_POSTED_CALLS = 16 };
static ModalCall *sPosted[MAX_POSTED_CALLS];

// Compares addresses without reading the block, so it may be asked about one already freed. The
// null test matters because free places are null and would match a null call.
static int IsPosted(const ModalCall *call)
{
    for (int i = 0; i < MAX_POSTED_CALLS; i++)
        if (call && sPosted[i] == call)
            return 1;
    return 0;
}

static int Remember(ModalCall *call)
{
    for (int i = 0; i < MAX_POSTED_CALLS; i++)
        if (!sPosted[i]) {
            sPosted[i] = call;
            return 1;
        }
    return 0;
}

// A block that was not entered changes nothing, so the abort path can call this whatever stage the
// step had reached.
static void Forget(const ModalCall *call)
{
    for (int i = 0; i < MAX_POSTED_CALLS; i++)
        if (sPosted[i] == call)
            sPosted[i] = 0;
}

static HMENU sWindowPopup;
static int sFirstWindowMenu = 1;

static LPCSTR ClassName(void)
{
    // Static because the pointer is returned; each call writes the same name again.
    static char name[64];
    return GWC_ClassName(name, "Hidden");
}

int HIDDEN_RegisterClass(void)
{
    HICON icon = LoadIconA(gApp.instance, MAKEINTRESOURCEA(IDI_APPLICATION_ICON));
    // The system takes a colour index plus one in place of a brush handle, since zero would mean
    // no background brush.
    return GWC_RegisterProgramClass(ClassName(), 0, HIDDEN_WndProc, 0, icon,
                                    (HBRUSH)(COLOR_WINDOWTEXT + 1), 0, 1);
}

int HIDDEN_Create(void)
{
    // WM_CREATE arrives inside this call, before gHiddenWindow is set, which is why the menu is
    // built from the handle the procedure receives.
    HWND h = CreateWindowA(ClassName(), gAppTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, gApp.instance, 0);
    if (!h) {
        GWC_ReportError(0, IDS_CANNOT_CREATE_WINDOW, ClassName(), 0);
        return 0;
    }
    gHiddenWindow = h;
    gApp.hiddenWindow = h;
    // CloseWindow minimises a window and does not destroy it; the next call shows the icon without
    // taking the activation.
    CloseWindow(h);
    ShowWindow(h, SW_SHOWMINNOACTIVE);
    return 1;
}

// Destroying the window posts WM_QUIT through WM_DESTROY. It may already be gone, hence the
// IsWindow test, and both copies of the handle are cleared either way.
void HIDDEN_Destroy(void)
{
    if (gHiddenWindow && IsWindow(gHiddenWindow))
        DestroyWindow(gHiddenWindow);
    gHiddenWindow = 0;
    gApp.hiddenWindow = 0;
}

static void BuildSystemMenu(HWND h)
{
    // FALSE yields this window's own copy of the system menu, so the changes touch no other
    // window. The items added here report as WM_SYSCOMMAND, not WM_COMMAND, and Close stays in the
    // menu, leading to WM_CLOSE.
    HMENU system = GetSystemMenu(h, FALSE);
    if (!system)
        return;
    DeleteMenu(system, SC_RESTORE, MF_BYCOMMAND);
    DeleteMenu(system, SC_SIZE, MF_BYCOMMAND);
    DeleteMenu(system, SC_MAXIMIZE, MF_BYCOMMAND);
    DeleteMenu(system, SC_MINIMIZE, MF_BYCOMMAND);
    AppendMenuA(system, MF_SEPARATOR, 0, 0);
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, CMD_NEW_WINDOW, "&New Window\tCtrl+N");
    AppendMenuA(file, MF_STRING, CMD_OPEN_URL, "Open &URL...\tCtrl+U");
    AppendMenuA(file, MF_STRING, CMD_OPEN_LOCAL, "&Open Local...\tCtrl+O");
    AppendMenuA(system, MF_POPUP, (UINT_PTR)file, "&File");
    HMENU navigate = CreatePopupMenu();
    AppendMenuA(navigate, MF_STRING, CMD_HISTORY, "H&istory...\tCtrl+Y");
    AppendMenuA(navigate, MF_STRING, CMD_HOTLIST, "&Hotlist...\tCtrl+H");
    AppendMenuA(system, MF_POPUP, (UINT_PTR)navigate, "&Navigate");
    sWindowPopup = CreatePopupMenu();
    sFirstWindowMenu = 1;
    AppendMenuA(system, MF_POPUP, (UINT_PTR)sWindowPopup, "&Window");
    HMENU help = CreatePopupMenu();
    AppendMenuA(help, MF_STRING, CMD_HELP, "Quorin &Help Page\tF1");
    AppendMenuA(help, MF_STRING, CMD_ABOUT, "&About Quorin...");
    AppendMenuA(system, MF_POPUP, (UINT_PTR)help, "&Help");
}

/* Answers 1 when the program may end now (asking first while loads run). */
static int ConfirmEnd(void)
{
    if (!FRAME_MayExit())
        return 0;
    FRAME_ExitApplication();
    return 1;
}

/* On an 8-bit screen: selects and realizes the shared palette into the
 * first view and repaints every view.  1 when that was done. */
static LRESULT RealizeSharedPalette(void)
{
    // Only 8-bit screens share one hardware palette among windows; at other depths, or with no
    // browser window, the caller gets 0 and nothing is repainted.
    if (gApp.screenDepth != 8 || !gWindowList)
        return 0;
    WindowRecord *first = gWindowList;
    if (first->viewWindow) {
        HDC dc = GetDC(first->viewWindow);
        PAL_Select(dc);
        ReleaseDC(first->viewWindow, dc);
    }
    for (WindowRecord *w = gWindowList; w; w = w->next)
        if (w->viewWindow)
            InvalidateRect(w->viewWindow, 0, TRUE);
    // An argument of 1 starts the walk over the viewers and 0 goes on to the next, until null.
    for (HWND viewer = VIEWER_Enumerate(1); viewer; viewer = VIEWER_Enumerate(0))
        InvalidateRect(viewer, 0, TRUE);
    return 1;
}

static void RunModalCall(ModalCall *call)
{
    if (!IsPosted(call))
        return;   /* its thread was ended before the call came round */
    // Copied before the function runs: it may handle messages meanwhile, the step may be ended in
    // that time, and the block is then freed.
    WindowRecord *window = call->window;
    void (*function)(void *) = call->function;
    void *argument = call->argument;
    // The window may have been closed while the message waited, so it is used only if still
    // listed. The answer is kept so that the animation is restarted only when this was nonzero.
    int animated = WIN_IsListed(window) ? TBAR_SetBusyAnimation(window, 0) : 0;
    WMENU_EnableAllWindows(0, 0);
    if (function)
        function(argument);
    // Done even if the call was ended meanwhile, since the disabling above has to be matched in
    // every case.
    WMENU_EnableAllWindows(1, 0);
    // Asked a second time because the function may have outlived its step. If so, the step's own
    // clean-up has run and no thread is waiting to be unblocked.
    if (IsPosted(call)) {
        if (animated && WIN_IsListed(window))
            TBAR_SetBusyAnimation(window, 1);
        ASYNC_UnblockWindowThreads(window);
    }
}

LRESULT CALLBACK HIDDEN_WndProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        BuildSystemMenu(h);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_CLOSE:
        // Returning without DefWindowProc keeps the window when the user declines, as the default
        // handling would destroy it.
        ConfirmEnd();
        return 0;
    case WM_QUERYENDSESSION:
        // A 0 here refuses the end of the Windows session.
        return ConfirmEnd();
    // Sent when the icon is about to be opened. Answering 0 keeps this window minimised, and the
    // top browser window is restored in its place.
    case WM_QUERYOPEN: {
        WindowRecord *top = FRAME_GetTopFrame();
        if (top)
            FRAME_Restore(top->frameWindow);
        return 0;
    }
    case WM_SYSCOMMAND:
        if (wParam == CMD_NEW_WINDOW) {
            FRAME_OpenNewWindow(0, 0, 0, 0, 0, 0, 0);
            return 0;
        }
        if (wParam >= WMENU_FIRST_ID && wParam <= WMENU_LAST_ID) {
            WMENU_ActivateListed((int)wParam, (int)wParam, 0);
            return 0;
        }
        if (wParam == CMD_SELECT_WINDOW || wParam == CMD_HELP || wParam == CMD_OPEN_URL ||
            wParam == CMD_OPEN_LOCAL || wParam == CMD_ABOUT) {
            /* these act for the top document window, when there is one */
            WindowRecord *top = FRAME_GetTopFrame();
            // With no browser window these commands do nothing. Otherwise the frame is restored
            // first, so that what opens for it does not belong to a minimised window.
            if (top) {
                HWND frame = top->frameWindow;
                FRAME_Restore(frame);
                if (wParam == CMD_HELP)
                    APP_ShowHelp(frame);
                else if (wParam == CMD_OPEN_URL)
                    CC_OpenURLPrompt(frame);
                else if (wParam == CMD_OPEN_LOCAL)
                    FRAME_OpenLocal(frame);
                else if (wParam == CMD_ABOUT)
                    DLG_AboutOpen(frame);
                else
                    SELWIN_Open(frame);
            }
            return 0;
        }
        if (wParam == CMD_HISTORY || wParam == CMD_HOTLIST) {
            HOTWIN_Open(wParam == CMD_HISTORY ? HOTWIN_HISTORY : HOTWIN_HOTLIST);
            return 0;
        }
        if (wParam == CMD_TILE || wParam == CMD_CASCADE) {
            if (wParam == CMD_TILE)
                WMENU_Tile();
            else
                WMENU_Cascade();
            return 1;
        }
        // Commands not taken above, such as Close and Move, must reach DefWindowProc to work.
        break;
    case WM_INITMENUPOPUP:
        if ((HMENU)wParam == sWindowPopup) {
            // Tile, Cascade and the separator are added at the first opening only; without the
            // flag they would pile up each time, while the window list is brought up to date at
            // every opening.
            if (sFirstWindowMenu) {
                AppendMenuA(sWindowPopup, MF_STRING, CMD_TILE, "&Tile");
                AppendMenuA(sWindowPopup, MF_STRING, CMD_CASCADE, "&Cascade");
                AppendMenuA(sWindowPopup, MF_SEPARATOR, 0, 0);
                sFirstWindowMenu = 0;
            }
            WMENU_BuildWindowList(0, sWindowPopup, 0);
        }
        break;
    case WM_TIMER: {
        if (lParam == (LPARAM)NET_ConnectTimerProc) {
            /* a connect attempt's time-out (its id is a socket, not a
             * transaction), should it come here rather than to its procedure */
            NET_ConnectTimerProc(h, message, wParam, GetTickCount());
            return 0;
        }
        // Windows timers repeat until killed, so this makes it a single time-out. A transaction
        // that has ended meanwhile finds no record and nothing more happens.
        KillTimer(h, wParam);
        /* the record is found by its transaction, never from the timer id */
        WindowRecord *w = WIN_FindByTransaction((unsigned)wParam);
        if (w)
            ASYNC_EndWindowThreads(w);
        return 0;
    }
    case WM_SYSCOLORCHANGE:
        // The brush is renewed before the broadcast, so windows repainting in answer to it find
        // the new colour.
        GWC_CreateFaceBrush();
        GWC_BroadcastColorChange();
        if (gApp.screenDepth == 8)
            PAL_UpdateUserColors();
        else
            DIB_RefreshBackground();   /* transparent pixels show the new background */
        SND_RefreshButtons();
        return 0;
    case WM_PALETTECHANGED:
        if ((HWND)wParam == h)
            return 0;
        return RealizeSharedPalette();
    case WM_QUERYNEWPALETTE:
        return RealizeSharedPalette();
    // Sent while a modal dialog or menu owned by this window is idle; pumping here keeps
    // background work going although the main loop is not running.
    case WM_ENTERIDLE:
        APP_PumpIdle(h);
        break;
    case PM_MODAL_CALL:
        RunModalCall((ModalCall *)lParam);
        return 0;
    case PM_SOCKET_EVENT:
        return NET_OnSocketEvent(wParam, lParam);
    case PM_LOOKUP_DONE:
        return NET_OnLookupDone(wParam, lParam);
    }
    return DefWindowProcA(h, message, wParam, lParam);
}

// Either nonzero stage means that the step has a busy entry up; ASYNC_ABORT relies on this, and 0
// means there is none to take down.
enum { STAGE_WAITING = 1, STAGE_POSTED = 2 };

// Runs as a state machine whose return value is the next state. A successful call goes ASYNC_INIT,
// 1, 2, done, with stage 1, then 2, then 0, and result 1; one that cannot get the lock or a place
// in the table ends in state 1 with result -1. The caller must supply the block with acquired and
// stage at 0.
int HIDDEN_ModalCallStep(WindowRecord *window, int state, void **params)
{
    ModalCall *call = params ? (ModalCall *)*params : 0;
    if (!call)
        return ASYNC_DONE;
    switch (state) {
    case ASYNC_INIT: {
        BUSY_Push(window, -1, RES_GetString(IDS_WAITING_MODAL));
        call->stage = STAGE_WAITING;
        // If memory runs out no lock call is made, acquired stays 0, and state 1 treats it like a
        // lock that was not obtained.
        LockAcquireParams *wait = (LockAcquireParams *)calloc(1, sizeof(LockAcquireParams));
        if (wait) {
            wait->result = &call->acquired;
            wait->lock = &gModalLock;
            ASYNC_DoCall(LOCK_Acquire_Async, wait);
        }
        return 1;
    }
    case 1:
        // Remember runs only once the lock is held, so a failure with acquired set means the table
        // was full, and the lock must be given back.
        if (!call->acquired || !Remember(call)) {
            if (call->acquired) {
                LOCK_Release(&gModalLock);
                call->acquired = 0;
            }
            if (call->result)
                *call->result = -1;
            BUSY_Pop(window);
            call->stage = 0;
            return ASYNC_DONE;
        }
        BUSY_SetMessage(window, -1, call->message);
        // Blocking comes before posting, so that the unblocking in RunModalCall has something to
        // undo and state 2 waits for the function. The window is stored before the post too,
        // because RunModalCall reads it from the block.
        ASYNC_BlockWindowThreads(window);
        call->window = window;
        call->stage = STAGE_POSTED;
        PostMessageA(gHiddenWindow, PM_MODAL_CALL, 0, (LPARAM)call);
        return 2;
    case 2:
        // Taken out before the step ends, because the block is freed with its frame and a stale
        // address in the table would pass IsPosted.
        Forget(call);
        BUSY_Pop(window);
        LOCK_Release(&gModalLock);
        call->acquired = 0;
        call->stage = 0;
        if (call->result)
            *call->result = 1;
        return ASYNC_DONE;
    case ASYNC_ABORT:
        /* ended while waiting for the lock or for the hidden window: leave
         * no busy entry behind and do not keep the lock */
        Forget(call);
        // Stage 0 means that ASYNC_INIT never pushed a busy entry, and popping then would remove
        // someone else's.
        if (call->stage)
            BUSY_Pop(window);
        if (call->acquired) {
            LOCK_Release(&gModalLock);
            call->acquired = 0;
        }
        // Only an undecided result of 0 becomes -1; a value already set stays as it is.
        if (call->result && *call->result == 0)
            *call->result = -1;
        call->stage = 0;
        return ASYNC_DONE;
    }
    return ASYNC_DONE;
}
