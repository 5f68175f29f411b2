/* The URL bar (see urlbar.h).  The bar is an instance of the generic gadget
 * class inside the toolbar; it finds its window record through the toolbar
 * and keeps its own record in the window record.  The combo box's edit
 * field runs through a procedure of ours in front of the system's, so that
 * TAB, ENTER, ESC and the editing accelerators act on the address. */
#include "shell/urlbar.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/list.h"
#include "core/prefs.h"
#include "core/secreturl.h"
#include "core/strutil.h"
#include "core/window.h"
#include "document/document.h"
#include "lumeret_shell_ids.h"
#include "net/loadurl.h"
#include "shell/animbtn.h"
#include "shell/frame.h"
#include "shell/gwc.h"
#include "shell/messages.h"
#include "shell/pushbtn.h"
#include "shell/statusbar.h"

enum { ARROW_SIZE = 20 };

// One set of positions shared by all URL bars. URLBAR_ComputeMetrics has to fill it before a bar
// is made, since OnCreate places the controls from it.
static URLBarMetrics sMetrics;
static WNDPROC sEditProc;   /* the system's edit procedure, one for all fields */

static const char kAddressLabel[] = "URL:";
static const char kGoToLabel[] = "Go to:";

// Pure arithmetic from left to right: back arrow, forward arrow, label, combo. With b = 1, a
// dialog unit of 8, a label width of 40 and a combo height of 24, the arrows start at 8 and 34,
// the label spans 68 to 116, the combo spans 116 to 216 and the bar is 36 high.
URLBarMetrics URLBAR_MeasureFor(int b, int dialogUnit, int labelWidth, int comboHeight)
{
    URLBarMetrics m;
    m.backX = 8 * b;
    m.forwardX = 14 * b + ARROW_SIZE;
    // The 28 borders are the gaps of 8, 6 and 14 around the arrows, and 40 is the width of both
    // arrows.
    m.label.left = 28 * b + 40;
    m.label.top = 8 * b;
    m.label.right = m.label.left + 8 * b + labelWidth;
    m.label.bottom = 8 * b + comboHeight;
    m.combo.left = m.label.left + 8 * b + labelWidth;
    m.combo.top = 8 * b;
    // Fifty horizontal dialog units, multiplied before the division so that no fraction is lost
    // early. This is only the starting width; OnSize stretches the combo to the bar.
    m.combo.right = m.combo.left + 50 * dialogUnit / 4;
    m.combo.bottom = 8 * b + comboHeight;
    m.height = 4 * b + 32;
    return m;
}

const URLBarMetrics *URLBAR_Metrics(void)
{
    return &sMetrics;
}

void URLBAR_ComputeMetrics(void)
{
    int b = gApp.borderHeight ? gApp.borderHeight : 1;
    int dialogUnit = LOWORD(GetDialogBaseUnits());
    SIZE text = {0, 0};
    HDC screen = GetDC(0);
    if (screen) {
        HGDIOBJ old = gStatusFont ? SelectObject(screen, gStatusFont) : 0;
        // "Go to:" is measured for both captions, so the label rectangle and the combo stay put
        // when the caption changes. The 6 is its length. Without a screen DC the width stays 0.
        GetTextExtentPoint32A(screen, kGoToLabel, 6, &text);
        if (old)
            SelectObject(screen, old);
        ReleaseDC(0, screen);
    }
    sMetrics = URLBAR_MeasureFor(b, dialogUnit, text.cx, gApp.comboHeight);
    // TBAR_Height and BarTop read the bar's height from here, so the metrics must be computed
    // before a toolbar is laid out.
    gApp.toolbarMetrics[0] = sMetrics.height;
}

int URLBAR_Init(void)
{
    URLBAR_ComputeMetrics();
    return 1;
}

static WindowRecord *RecordOfBar(HWND bar)
{
    return GWC_GetWindowRecord(GetParent(bar));
}

// Answers null for a null record and once the bar has been destroyed; the public functions rely on
// this to do nothing then.
static URLBarData *DataOf(WindowRecord *w)
{
    return w ? w->urlBarData : 0;
}

// Never null, but the text may belong to the document, so a caller that starts a load must copy it
// first, as URLBAR_Go does.
static const char *CurrentAddress(WindowRecord *w)
{
    Document *d = w ? w->currentDoc : 0;
    return d && d->url ? d->url : "";
}

static void DrawLabel(HWND bar, URLBarData *d, HDC dc)
{
    const char *text = d->label ? kGoToLabel : kAddressLabel;
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    // The opaque option fills the whole label rectangle with the face color, so the shorter "URL:"
    // leaves nothing of "Go to:" behind.
    ExtTextOutA(dc, sMetrics.label.left, sMetrics.label.top, ETO_OPAQUE | ETO_CLIPPED,
                &sMetrics.label, text, (UINT)strlen(text), 0);
    (void)bar;
}

// Draws at once through a window DC, without waiting for the next WM_PAINT, which draws the same
// label from the same flag.
static void DrawLabelNow(WindowRecord *w, URLBarData *d)
{
    HWND bar = w->urlBarWindow;
    if (!bar)
        return;
    HDC dc = GetDC(bar);
    if (dc) {
        DrawLabel(bar, d, dc);
        ReleaseDC(bar, dc);
    }
}

/* --- The edit field of the combo. */

/* The editing accelerators that act on the field; the others do nothing
 * while it has the focus. */
struct EditCommand {
    int command;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

static const EditCommand kEditCommands[] = {
    {CMD_CUT, WM_CUT, 0, 0},          {CMD_COPY, WM_COPY, 0, 0},
    {CMD_PASTE, WM_PASTE, 0, 0},      {CMD_SELECT_ALL, EM_SETSEL, 0, 32767},
    {CMD_UNDO, WM_UNDO, 0, 0},
};

static LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND combo = GetParent(edit);
    HWND bar = combo ? GetParent(combo) : 0;
    HWND toolbar = bar ? GetParent(bar) : 0;
    HWND frame = toolbar ? GetParent(toolbar) : 0;
    // The record is reached through the chain edit, combo, bar, toolbar, frame. A record that is
    // not in the window list is treated as null, which the calls below must accept.
    WindowRecord *w = GWC_GetWindowRecord(frame);
    if (!WIN_IsListed(w))
        w = 0;
    switch (message) {
    case WM_SETFOCUS:
        if (toolbar)
            SendMessageA(toolbar, PM_CHILD_FOCUS, 0, (LPARAM)w);
        break;
    case WM_SETCURSOR:
        if (frame && GetForegroundWindow() != frame)
            return TRUE;
        break;
    case WM_KEYDOWN:
        if (wParam == VK_TAB) {
            // TAB selects the whole address and goes no further, so the focus stays in the field.
            SendMessageA(edit, EM_SETSEL, 0, -1);
            return 0;
        }
        if (wParam == VK_RETURN) {
            if (toolbar)
                SendMessageA(toolbar, PM_KEY_ENTER, (WPARAM)combo, (LPARAM)w);
            return 0;
        }
        if (wParam == VK_ESCAPE) {
            // The document's address comes back before the focus leaves the field.
            URLBAR_ResetLabel(w, 1);
            if (frame)
                SetFocus(frame);
            return 0;
        }
        break;
    case WM_KEYUP:
        // The releases of the three keys are swallowed like their presses, so the system's
        // procedure sees neither half.
        if (wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE)
            return 0;
        break;
    case WM_CHAR:
        /* Ctrl+ENTER types a line feed */
        if (wParam == '\t' || wParam == '\r' || wParam == '\n' || wParam == 27)
            return 0;
        break;
    case WM_COMMAND:
        if (HIWORD(wParam) == 1)   /* an accelerator */
            for (const EditCommand &c : kEditCommands)
                if (c.command == LOWORD(wParam)) {
                    SendMessageA(edit, c.message, c.wParam, c.lParam);
                    return 0;
                }
        break;
    }
    return sEditProc ? CallWindowProcA(sEditProc, edit, message, wParam, lParam)
                     : DefWindowProcA(edit, message, wParam, lParam);
}

/* --- The bar. */

static LRESULT OnCreate(HWND bar)
{
    // URLBAR_Create has attached the data to the record before the window is made, so it can be
    // found here. After an answer of -1 the window is destroyed, and WM_DESTROY frees the data.
    WindowRecord *w = RecordOfBar(bar);
    URLBarData *d = DataOf(w);
    if (!d)
        return -1;
    d->combo = GWC_DDL_Create(bar, &sMetrics.combo,
                              WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP |
                                  CBS_AUTOHSCROLL | CBS_DROPDOWN);
    if (!d->combo)
        return -1;
    d->back = PUSHBTN_Create(w, bar, sMetrics.backX, CMD_BACK, IDB_BACK, IDB_BACK_DOWN,
                             IDB_BACK_GRAYED, ARROW_SIZE, ARROW_SIZE);
    d->forward = PUSHBTN_Create(w, bar, sMetrics.forwardX, CMD_FORWARD, IDB_FORWARD,
                                IDB_FORWARD_DOWN, IDB_FORWARD_GRAYED, ARROW_SIZE, ARROW_SIZE);
    // The starting place is provisional; OnSize moves the animation to the right edge.
    d->animation = ANIMBTN_Create(bar, sMetrics.forwardX, IDB_BUSY_FIRST);
    if (!d->back || !d->forward || !d->animation)
        return -1;
    /* the combo's only child is its edit field */
    HWND edit = FindWindowExA(d->combo, 0, "Edit", 0);
    if (edit) {
        WNDPROC old = (WNDPROC)SetWindowLongPtrA(edit, GWLP_WNDPROC, (LONG_PTR)EditProc);
        // The first field supplies the system procedure for all later ones. EditProc itself must
        // never be stored here, or it would call itself without end.
        if (!sEditProc && old != EditProc)
            sEditProc = old;
    }
    SendMessageA(d->combo, CB_LIMITTEXT, URLBAR_TEXT_LIMIT, 0);
    return 0;
}

static void OnSize(URLBarData *d, int width, int height)
{
    int b = gApp.borderHeight ? gApp.borderHeight : 1;
    // The 48 pixels on the right are kept for the animation. With a width of 800 and the combo at
    // 116, the combo gets 636; in a very narrow frame the result is negative and counts as 0.
    int comboWidth = width - sMetrics.combo.left - 48;
    if (d->combo) {
        // For a drop-down combo the height of 100 includes the opened list, not just the field.
        MoveWindow(d->combo, sMetrics.combo.left, 8 * b, comboWidth > 0 ? comboWidth : 0, 100,
                   TRUE);
        InvalidateRect(d->combo, 0, TRUE);
    }
    if (d->animation) {
        MoveWindow(d->animation, width - 36, (height - 32) / 2 - 1, ANIMBTN_SIZE, ANIMBTN_SIZE,
                   TRUE);
        /* the toolbar erases its whole face when it grows, the globe too */
        InvalidateRect(d->animation, 0, TRUE);
    }
}

/* The bar sits two thirds of the way down the space below the button
 * bar, or in the middle of the toolbar without one. */
static int BarTop(HWND toolbar)
{
    RECT r;
    GetClientRect(toolbar, &r);
    int urlBar = gApp.toolbarMetrics[0], buttonBar = gApp.toolbarMetrics[1];
    // With metrics of 36 and 40 and a toolbar height of 79 the bar starts at 40 + 3 * 2 / 3 = 42;
    // without the button bar and a height of 38 it starts at 1.
    if (gPrefs.Show_Toolbar)
        return buttonBar + (r.bottom - buttonBar - urlBar) * 2 / 3;
    return (r.bottom - urlBar) / 2;
}

static void OnComboNotify(WindowRecord *w, URLBarData *d, int code)
{
    switch (code) {
    case CBN_EDITCHANGE:
    case CBN_SELCHANGE:
        d->edited = 1;
        // Only the first change after a reset redraws the caption; later keystrokes find the label
        // already at 1.
        if (d->label == 0) {
            d->label = 1;
            DrawLabelNow(w, d);
        }
        break;
    case CBN_DROPDOWN: {
        /* the open list starts with the present text */
        char text[URLBAR_TEXT_LIMIT + 1];
        GetWindowTextA(d->combo, text, sizeof text);
        LRESULT at = SendMessageA(d->combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
        // An entry that is already first stays, and a text missing from the list is not added;
        // otherwise the match is deleted and inserted again at the top.
        if (at != CB_ERR && at != 0) {
            SendMessageA(d->combo, CB_DELETESTRING, (WPARAM)at, 0);
            SendMessageA(d->combo, CB_INSERTSTRING, 0, (LPARAM)text);
        }
        break;
    }
    }
}

static LRESULT CALLBACK URLBAR_WndProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord *w = RecordOfBar(bar);
    URLBarData *d = DataOf(w);
    switch (message) {
    case WM_CREATE:
        return OnCreate(bar);
    case WM_DESTROY:
        if (w && d) {
            // The record lets go of the data before it is freed. focusList must go too, because it
            // points at the combo field inside that data.
            w->urlBarData = 0;
            w->focusList = 0;
            if (w->urlBarWindow == bar)
                w->urlBarWindow = 0;
            free(d);
        }
        return 0;
    }
    // From here on d is set, which means w is set as well, so the cases below use both untested.
    if (!d)
        return DefWindowProcA(bar, message, wParam, lParam);
    switch (message) {
    case WM_SIZE:
        OnSize(d, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(bar, &ps);
        DrawLabel(bar, d, dc);
        EndPaint(bar, &ps);
        return 0;
    }
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
        SetBkColor((HDC)wParam, GetSysColor(COLOR_BTNFACE));
        return (LRESULT)gFaceBrush;
    case WM_COMMAND:
        if ((HWND)lParam == d->combo)
            OnComboNotify(w, d, HIWORD(wParam));
        return 0;
    case PM_RELAYOUT: {
        HWND toolbar = GetParent(bar);
        RECT r;
        GetClientRect(toolbar, &r);
        // A change of size brings WM_SIZE, and OnSize then places the combo and the animation.
        MoveWindow(bar, r.left, BarTop(toolbar), r.right - r.left, gApp.toolbarMetrics[0], TRUE);
        return 0;
    }
    case PM_GADGET_INIT:
        URLBAR_Refresh(w);
        ShowWindow(bar, SW_SHOW);
        return 0;
    case PM_GADGET_REFRESH:
        URLBAR_Refresh(w);
        return 0;
    case PM_KEY_ENTER:
        // URLBAR_Go ignores an unedited address, so marking it edited lets ENTER load the same
        // address again.
        d->edited = 1;
        d->label = 0;
        InvalidateRect(bar, &sMetrics.label, FALSE);
        // The focus leaves the combo before the load, since URLBAR_Refresh copies the combo's text
        // to gLastTypedURL while the focus is there.
        if (w->frameWindow)
            SetFocus(w->frameWindow);
        URLBAR_Go(w);
        return 1;
    case PM_MENU_INIT:
        return 0;
    case PM_BUSY_ANIM_START:
        return ANIMBTN_Start(d->animation);
    case PM_BUSY_ANIM_STOP:
        return ANIMBTN_Stop(d->animation);
    }
    return DefWindowProcA(bar, message, wParam, lParam);
}

// URLBAR_Create passes the address of this constant as the creation parameter, so it needs storage
// that outlasts the call.
static const WNDPROC kBarProc = URLBAR_WndProc;

int URLBAR_Create(HWND toolbar)
{
    WindowRecord *w = GWC_GetWindowRecord(toolbar);
    char name[64];
    GWC_ClassName(name, "GWC");
    if (!w)
        return 0;
    URLBarData *d = (URLBarData *)calloc(1, sizeof(URLBarData));
    if (!d) {
        GWC_ReportError(w, IDS_CANNOT_CREATE_WINDOW, name, 0);
        return 0;
    }
    // Must come before CreateWindowA, because OnCreate runs inside that call and fails without the
    // data.
    w->urlBarData = d;
    RECT r;
    GetClientRect(toolbar, &r);
    HWND bar = CreateWindowA(name, "", WS_CHILD | WS_CLIPCHILDREN, r.left, BarTop(toolbar),
                             r.right - r.left, gApp.toolbarMetrics[0], toolbar,
                             (HMENU)(INT_PTR)URLBAR_CHILD_ID, gApp.instance, (LPVOID)&kBarProc);
    if (!bar) {
        /* a bar that was made and failed has freed its record already */
        if (w->urlBarData == d) {
            free(d);
            w->urlBarData = 0;
        }
        GWC_ReportError(w, IDS_CANNOT_CREATE_WINDOW, name, 0);
        return 0;
    }
    w->urlBarWindow = bar;
    w->focusList = &d->combo;
    return 1;
}

void URLBAR_Refresh(WindowRecord *w)
{
    URLBarData *d = DataOf(w);
    if (!d || !d->combo)
        return;
    HWND focus = GetFocus();
    // Text being typed is saved before the document's address replaces it. The focus normally sits
    // in the edit field, whose parent is the combo.
    if (focus && (focus == d->combo || GetParent(focus) == d->combo))
        GetWindowTextA(d->combo, gLastTypedURL, sizeof gLastTypedURL);
    EnableWindow(d->combo, TRUE);
    SetWindowTextA(d->combo, CurrentAddress(w));
    SendMessageA(d->combo, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    /* after the text, so that no notice of the change counts as an edit */
    d->enabled = 1;
    d->edited = 0;
    d->label = 0;
    if (w->urlBarWindow)
        InvalidateRect(w->urlBarWindow, &sMetrics.label, FALSE);
    int count = LIST_Count(w->history);
    // Index 0 is the newest entry. With three entries, index 0 allows only Back, index 1 both, and
    // index 2 only Forward.
    PUSHBTN_SetEnabled(d->back, count > w->historyIndex + 1);
    PUSHBTN_SetEnabled(d->forward, w->historyIndex > 0);
}

void URLBAR_Go(WindowRecord *w)
{
    URLBarData *d = DataOf(w);
    // Nothing loads until URLBAR_Refresh has enabled the bar once.
    if (!d || !d->combo || !d->enabled || !d->edited)
        return;
    GetWindowTextA(d->combo, gLastTypedURL, sizeof gLastTypedURL);
    STR_TrimRight(gLastTypedURL);
    /* the load may change what both texts live in */
    char address[sizeof gLastTypedURL];
    char referrer[2048];
    STR_CopyN(address, gLastTypedURL, sizeof address - 1);
    STR_CopyN(referrer, CurrentAddress(w), sizeof referrer - 1);
    const char *from = referrer[0] ? referrer : 0;
    // A negative state means the key is down. SHIFT opens a new window and wins over CTRL, which
    // downloads; with neither, this window loads the address.
    if (GetKeyState(VK_SHIFT) < 0)
        FRAME_OpenNewWindow(address, from, 0, 0, 0, 0, 0);
    else if (GetKeyState(VK_CONTROL) < 0)
        ACC_DownloadURL(w, address, from);
    else
        ACC_LoadURL(w, address, 1, 0, 0, 0, 0, from);
}

void URLBAR_AddToHistory(WindowRecord *w, const char *url)
{
    URLBarData *d = DataOf(w);
    /* a form's password stays out of the list: Back and Forward have it */
    if (!url || !url[0] || !d || !d->combo || SECRET_IsSecretAddress(url))
        return;
    // Removing the old copy first keeps each address in the list once: adding B to A, B, C gives
    // B, A, C.
    LRESULT at = SendMessageA(d->combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)url);
    if (at != CB_ERR)
        SendMessageA(d->combo, CB_DELETESTRING, (WPARAM)at, 0);
    /* a full list gives up its oldest entries; an empty one that still
     * has no room gives up the address */
    while (SendMessageA(d->combo, CB_INSERTSTRING, 0, (LPARAM)url) == CB_ERRSPACE) {
        LRESULT count = SendMessageA(d->combo, CB_GETCOUNT, 0, 0);
        if (count <= 0)
            break;
        // New entries go in at the top, so the last is the oldest. Each round removes one, so the
        // loop ends at the latest when the list is empty.
        SendMessageA(d->combo, CB_DELETESTRING, (WPARAM)(count - 1), 0);
    }
}

void URLBAR_ResetLabel(WindowRecord *w, int restore)
{
    URLBarData *d = DataOf(w);
    if (!d || !d->combo)
        return;
    // The text is replaced only while the label says "Go to:". The flag is cleared after the text
    // is set, so a change notice cannot bring that caption back.
    if (restore && d->label == 1) {
        SetWindowTextA(d->combo, CurrentAddress(w));
        SendMessageA(d->combo, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    }
    d->label = 0;
    DrawLabelNow(w, d);
}

void URLBAR_ReloadAnimation(WindowRecord *w)
{
    URLBarData *d = DataOf(w);
    if (d)
        ANIMBTN_ReloadFrames(d->animation);
}
