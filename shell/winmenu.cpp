/* Enabling all windows and the window order (see winmenu.h). */
#include "shell/winmenu.h"

#include <stdio.h>
#include <string.h>

#include "core/app.h"
#include "core/modallock.h"
#include "core/strutil.h"
#include "core/window.h"
#include "document/wintitle.h"
#include "shell/gwc.h"
#include "shell/hotwin.h"
#include "shell/sound.h"
#include "shell/viewer.h"

// Enables, lists, activates and arranges the program's top-level windows: frames, image viewers
// and sound players. AllWindows fixes their order and ListWindows moves the current window to the
// front. Building a menu and looking up the chosen item both use ListWindows, so an item finds its
// window only while the current window and the set of windows stay the same. Cascade and tile take
// the stacking order from Collect instead. When disabling under the lock, the lock is taken before
// any window is touched, so a refused call changes nothing.
int WMENU_EnableAllWindows(int enable, int withLock)
{
    if (withLock && !enable && !LOCK_TryAcquire(&gModalLock)) {
        MessageBeep(MB_ICONHAND);
        return 0;
    }
    for (WindowRecord *w = gWindowList; w; w = w->next)
        if (w->frameWindow)
            EnableWindow(w->frameWindow, enable ? TRUE : FALSE);
    HOTWIN_EnableAll(enable);
    for (HWND h = VIEWER_Enumerate(1); h; h = VIEWER_Enumerate(0))
        EnableWindow(h, enable ? TRUE : FALSE);
    for (HWND h = SND_NextWindow(1); h; h = SND_NextWindow(0))
        EnableWindow(h, enable ? TRUE : FALSE);
    if (gApp.hiddenWindow)
        EnableWindow(gApp.hiddenWindow, enable ? TRUE : FALSE);
    if (withLock && enable)
        LOCK_Release(&gModalLock);
    return 1;
}

const char *WMENU_FormatItem(const char *title, int number)
{
    static char text[512];
    // The ampersand makes the first digit the menu's access key: 3 and "News" give "&3 News". A
    // null title leaves just the number, and long text is cut to fit.
    snprintf(text, sizeof text, "&%d %s", number, title ? title : "");
    return text;
}

void WMENU_ActivateWindow(HWND window)
{
    if (!window || !IsWindow(window))
        return;
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
}

/* Every listed window in order: the frames in list order, then the image
 * viewers, then the sound players. */
static int AllWindows(HWND *out, int max)
{
    int n = 0;
    for (WindowRecord *w = gWindowList; w && n < max; w = w->next)
        if (w->frameWindow)
            out[n++] = w->frameWindow;
    for (HWND h = VIEWER_Enumerate(1); h && n < max; h = VIEWER_Enumerate(0))
        out[n++] = h;
    for (HWND h = SND_NextWindow(1); h && n < max; h = SND_NextWindow(0))
        out[n++] = h;
    return n;
}

HWND WMENU_NextWindow(HWND window)
{
    HWND all[256];
    int n = AllWindows(all, 256);
    // The last window is left out of the search, so it drops through to the first frame just as an
    // unknown window does.
    for (int i = 0; i + 1 < n; i++)
        if (all[i] == window)
            return all[i + 1];
    for (WindowRecord *w = gWindowList; w; w = w->next)
        if (w->frameWindow)
            return w->frameWindow;
    return 0;
}

/* The windows in list order with the current window first (skipped where
 * it occurs again). */
static int ListWindows(HWND current, HWND *out, int max)
{
    HWND all[256];
    int total = AllWindows(all, 256), n = 0;
    // The current window takes place 0 even if AllWindows does not hold it. Without one, place 0
    // is the first listed window.
    if (current && n < max)
        out[n++] = current;
    for (int i = 0; i < total && n < max; i++)
        if (all[i] != current)
            out[n++] = all[i];
    return n;
}

static void TitleOf(HWND window, char *buffer, int size)
{
    WindowRecord *w = GWC_GetWindowRecord(window);
    // The record is used for a title only if it is in the window list; other windows are asked for
    // their own text.
    if (WIN_IsListed(w))
        snprintf(buffer, size, "%s", STR_MakeWindowTitle(w));
    else
        GetWindowTextA(window, buffer, size < 255 ? size : 255);
}

void WMENU_BuildWindowList(HWND current, HMENU menu, HWND listBox)
{
    HWND windows[256];
    int n = ListWindows(current, windows, 256);
    if (menu) {
        // Old entries are removed by id, so the menu's other items stay. The loop can start at the
        // id for more windows because it lies just below the first window id.
        for (int id = WMENU_MORE_ID; id <= WMENU_LAST_ID; id++)
            DeleteMenu(menu, id, MF_BYCOMMAND);
    }
    for (int i = 0; i < n; i++) {
        char title[256];
        TitleOf(windows[i], title, sizeof title);
        if (!menu) {
            if (listBox)
                SendMessageA(listBox, LB_ADDSTRING, 0, (LPARAM)title);
            continue;
        }
        int id = WMENU_FIRST_ID + i;
        // Window 0 has id 57 and window 8 has id 65. Window 9 would get 66, so the item for more
        // windows is added in its place and the list ends.
        if (id > WMENU_LAST_ID) {
            AppendMenuA(menu, MF_STRING, WMENU_MORE_ID, "&More Windows...");
            break;
        }
        // The first entry is checked only when a current window was given, since otherwise it is
        // just the first in order.
        UINT flags = MF_STRING | (current && i == 0 ? MF_CHECKED : 0);
        AppendMenuA(menu, flags, id, WMENU_FormatItem(title, i + 1));
    }
}

HWND WMENU_ListedWindow(HWND current, int index)
{
    HWND windows[256];
    int n = ListWindows(current, windows, 256);
    return index >= 0 && index < n ? windows[index] : 0;
}

// The list is built anew here, so current must be the window it was built with. From a frame's
// menu, id 59 becomes index 2, the third window listed.
void WMENU_ActivateListed(int id, int index, HWND dialog)
{
    HWND current = 0;
    if (index == -1) {                 /* from a frame's Window menu */
        current = GetForegroundWindow();
        index = id - WMENU_FIRST_ID;
    } else if (id == -1) {             /* from the Select Window list */
        current = dialog ? GetWindow(dialog, GW_OWNER) : 0;
    } else {                           /* from the hidden window's menu */
        index = id - WMENU_FIRST_ID;
    }
    if (current && index == 0)
        return;                        /* the current window itself */
    HWND target = WMENU_ListedWindow(current, index);
    if (!target)
        return;
    BringWindowToTop(target);
    if (IsIconic(target))
        ShowWindow(target, SW_RESTORE);
}

int WMENU_IsArrangeable(HWND window)
{
    if (!window || window == gApp.hiddenWindow)
        return 0;
    char name[64], frameClass[64];
    // Frames are recognised by a class name made from gAppName, compared without regard to case.
    snprintf(frameClass, sizeof frameClass, "%s_Frame", gAppName);
    if (GetClassNameA(window, name, sizeof name) && STR_CompareNoCase(name, frameClass) == 0)
        return 1;
    return VIEWER_IsViewerWindow(window) || SND_IsSoundWindow(window);
}

/* The arrangeable top-level windows, bottom-most first. */
static int Collect(HWND *out, int max)
{
    int n = 0;
    for (HWND h = GetTopWindow(0); h && n < max; h = GetWindow(h, GW_HWNDNEXT))
        if (WMENU_IsArrangeable(h)) {
            // The walk goes from the top down, and putting each window in front of those found so
            // far turns the order round.
            memmove(out + 1, out, n * sizeof(HWND));
            out[0] = h;
            n++;
        }
    return n;
}

// Windows are placed from the bottom-most up without changing their stacking, so each lies over
// the one before and leaves its title bar in view.
void WMENU_Cascade(void)
{
    int stepX = GetSystemMetrics(SM_CXSIZE) + GetSystemMetrics(SM_CXFRAME);
    int stepY = GetSystemMetrics(SM_CYSIZE) + GetSystemMetrics(SM_CYFRAME);
    int width = GetSystemMetrics(SM_CXFULLSCREEN);
    // The height of one icon row stays free at the bottom.
    int height = GetSystemMetrics(SM_CYFULLSCREEN) - GetSystemMetrics(SM_CYICONSPACING);
    HWND windows[256];
    int n = Collect(windows, 256);
    int i = 0;
    for (int k = 0; k < n; k++) {
        if (IsIconic(windows[k]))
            continue;
        /* A sound player keeps its size. */
        SetWindowPos(windows[k], 0, i * stepX, i * stepY, width - 7 * stepX,
                     height - 7 * stepY, SWP_NOZORDER | SWP_NOACTIVATE |
                     (SND_IsSoundWindow(windows[k]) ? SWP_NOSIZE : 0));
        // Only placed windows advance the step, so iconic ones leave no gap, and the ninth starts
        // again at the corner. The size leaves room for seven steps: with a width of 800 and steps
        // of 20, windows are 660 wide and the eighth, at 140, ends at 800.
        i = (i + 1) % 8;
    }
}

RECT WMENU_TileCell(int i, int n, int rowsPerColumn, int width, int height)
{
    RECT r = {0, 0, 0, 0};
    // At least one row, so the remainder and division below never divide by zero.
    int R = rowsPerColumn > 0 ? rowsPerColumn : 1;
    int columns, column, row, rows;
    if (n <= 1) {
        columns = 1, column = 0, row = 0, rows = 1;
    } else if (n == 2) {
        columns = 2, column = i, row = 0, rows = 1;
    } else if (n < 3 * R) {
        columns = 3;
        // The first two columns get a third each and the last takes the rest. Seven windows with
        // room for four per column make 2, 2 and 3; window 5 lands in the last column, row 1 of 3.
        int first = n / 3;
        if (i < first)
            column = 0, row = i, rows = first;
        else if (i < 2 * first)
            column = 1, row = i - first, rows = first;
        else
            column = 2, row = i - 2 * first, rows = n - 2 * first;
    } else {
        columns = 3;
        // Windows beyond a full grid start over on the first cells: with two rows per column,
        // window 6 shares cell 0.
        int cell = i % (3 * R);
        column = cell / R, row = cell % R, rows = R;
    }
    // Whole-number division may leave a few pixels unused at the right and bottom.
    int cellWidth = width / columns, cellHeight = height / rows;
    r.left = column * cellWidth;
    r.top = row * cellHeight;
    r.right = r.left + cellWidth;
    r.bottom = r.top + cellHeight;
    return r;
}

void WMENU_Tile(void)
{
    int width = GetSystemMetrics(SM_CXFULLSCREEN);
    int height = GetSystemMetrics(SM_CYFULLSCREEN) - GetSystemMetrics(SM_CYICONSPACING);
    int minHeight = GetSystemMetrics(SM_CYMIN);
    int R = minHeight > 0 ? height / minHeight : 1;
    HWND all[256], windows[256];
    int total = Collect(all, 256), n = 0;
    // Iconic windows are dropped before the cells are computed, because the cell sizes depend on
    // the count.
    for (int k = 0; k < total; k++)
        if (!IsIconic(all[k]))
            windows[n++] = all[k];
    for (int k = 0; k < n; k++) {
        RECT r = WMENU_TileCell(k, n, R, width, height);
        SetWindowPos(windows[k], 0, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE |
                     (SND_IsSoundWindow(windows[k]) ? SWP_NOSIZE : 0));
    }
}
