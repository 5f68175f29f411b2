/* The status bar (see statusbar.h).  Text and gauge are drawn at once into
 * the bar's own device context rather than through invalidation, because
 * progress arrives with every block of network data. */
#include "shell/statusbar.h"

#include <stdio.h>
#include <string.h>

#include "core/app.h"
#include "core/busy.h"
#include "core/res.h"
#include "core/window.h"
#include "lumeret_shell_ids.h"
#include "shell/ddeclient.h"
#include "shell/gwc.h"

// Shows a text field and a percentage gauge at the bottom of a frame, with all state in the
// frame's WindowRecord. The font comes first, because its line height sets the bar's height; then
// the class is registered and a bar is created per frame. A new text only marks its field for the
// next WM_PAINT, while a new percentage is painted immediately. When progressApp is set, both go
// to that DDE partner instead of the screen.
HFONT gStatusFont;
int gStatusFontLineHeight;
int gStatusFontAvgWidth;

static const char kStatusFace[] = "MS Sans Serif";

static void DeleteStatusFont(void)
{
    if (gStatusFont)
        DeleteObject(gStatusFont);
    gStatusFont = 0;
}

int BHBAR_CreateFont(void)
{
    int points = gApp.smallScreen ? 6 : 8;
    HDC screen = GetDC(0);
    // The negative height asks for character height without internal leading: 8 points at 96 dpi
    // give -11, 6 points give -8.
    int height = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
    gStatusFont = CreateFontA(height, 0, 0, 0, 700, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                              kStatusFace);
    if (!gStatusFont) {
        ReleaseDC(0, screen);
        char text[256];
        snprintf(text, sizeof text, RES_GetString(IDS_CANNOT_CREATE_FONT), height,
                 kStatusFace);
        GWC_ReportError(0, STR_TEXT_TEXT, text, 0);
        return 0;
    }
    HGDIOBJ old = SelectObject(screen, gStatusFont);
    TEXTMETRICA tm;
    GetTextMetricsA(screen, &tm);
    SelectObject(screen, old);
    ReleaseDC(0, screen);
    gStatusFontLineHeight = tm.tmHeight + tm.tmExternalLeading;
    gStatusFontAvgWidth = tm.tmAveCharWidth;
    // Nine border units are what SetBoxVertical takes off the height, 5 above and 4 below the
    // inner box, so exactly one text line fits inside.
    gApp.statusBarHeight = 9 * gApp.borderHeight + gStatusFontLineHeight;
    APP_AddExitCallback(DeleteStatusFont);
    return 1;
}

static LPCSTR ClassName(void)
{
    static char name[64];
    return GWC_ClassName(name, "BHBar");
}

// The extra window bytes hold the WindowRecord pointer that BHBAR_WndProc keeps at offset 0. The
// redraw styles repaint the whole bar on a resize, which is needed because both boxes are placed
// from the right edge.
int BHBAR_RegisterClass(void)
{
    return GWC_RegisterProgramClass(ClassName(), CS_OWNDC | CS_HREDRAW | CS_VREDRAW, BHBAR_WndProc,
                                    sizeof(LONG_PTR), 0, (HBRUSH)(COLOR_BTNFACE + 1), 0, 1);
}

int BHBAR_Create(HWND frame)
{
    WindowRecord *w = GWC_GetWindowRecord(frame);
    RECT r;
    GetClientRect(frame, &r);
    int h = w ? w->statusHeight : gApp.statusBarHeight;
    // WM_CREATE runs inside this call and receives w as its creation parameter, so the boxes are
    // laid out before the bar is shown. A frame without a record still gets a bar, of the default
    // height.
    HWND bar = CreateWindowA(ClassName(), "", WS_CHILD, 0, r.bottom - h, r.right, h, frame,
                             (HMENU)(INT_PTR)STATUSBAR_CHILD_ID, gApp.instance, w);
    if (!bar) {
        GWC_ReportError(w, IDS_CANNOT_CREATE_WINDOW, ClassName(), 0);
        return 0;
    }
    if (w)
        w->statusWindow = bar;
    ShowWindow(bar, SW_SHOW);
    return 1;
}

void BHBAR_Move(HWND frame)
{
    WindowRecord *w = GWC_GetWindowRecord(frame);
    if (!w || !w->statusWindow)
        return;
    RECT r;
    GetClientRect(frame, &r);
    // A changed size brings WM_SIZE, which lays the boxes out again.
    MoveWindow(w->statusWindow, 0, r.bottom - w->statusHeight, r.right, w->statusHeight, TRUE);
}

static void SetBoxVertical(BevelBox *box, int height, int b)
{
    box->border = b;
    box->outer.top = 4 * b;
    box->inner.top = 5 * b;
    box->outer.bottom = height - 3 * b;
    box->inner.bottom = height - 4 * b;
    box->textX = 0;
    box->textY = 0;
}

// Works from right to left: the gauge has a fixed width and the text field gets what remains. With
// b = 1 and a client width of 600, the gauge's inner box spans 495 to 595 and the text's inner box
// 5 to 489.
void BHBAR_Layout(WindowRecord *w, int clientWidth, int height, int b, int small)
{
    SetBoxVertical(&w->statusBox, height, b);
    SetBoxVertical(&w->gaugeBox, height, b);
    BevelBox &g = w->gaugeBox;
    int innerWidth = small ? 50 : 100;
    g.outer.right = clientWidth - 4 * b;
    g.inner.right = g.outer.right - b;
    g.inner.left = g.inner.right - innerWidth;
    g.outer.left = g.inner.left - b;
    BevelBox &t = w->statusBox;
    t.outer.right = g.outer.left - 4 * b;
    t.inner.right = t.outer.right - b;
    if (5 * b < t.inner.right) {
        t.outer.left = 4 * b;
        t.inner.left = 5 * b;
    } else {
        // Too narrow for text: the box keeps a positive width but moves off the left edge. At
        // width 110 and b = 1 its inner box spans -41 to -1.
        t.inner.left = t.inner.right - 40 * b;
        t.outer.left = t.inner.left - b;
    }
}

// An explicit status text wins over the message on top of the busy stack, which shows again once
// the text is cleared. The result is never null, so callers can take its length.
const char *BHBAR_ShownText(WindowRecord *w)
{
    if (!w)
        return "";
    if (w->statusText[0])
        return w->statusText;
    if (w->busyStack && w->busyStack->message)
        return w->busyStack->message;
    return "";
}

static void DrawText(WindowRecord *w, HDC dc)
{
    const char *text = BHBAR_ShownText(w);
    // The DDE branch returns before dc is used, which is why BHBAR_DrawStatusText may pass 0.
    if (w->progressApp[0]) {
        if (w->busyStack)
            DDE_SendMakingProgress(w, w->progressApp, w->ddeTransaction, text,
                                   BUSY_MapPosition(w->busyStack, w->busyStack->position));
        return;
    }
    HGDIOBJ old = SelectObject(dc, gStatusFont);
    GWC_DrawText(dc, &w->statusBox, text, (int)strlen(text));
    SelectObject(dc, old);
}

static void DrawGauge(WindowRecord *w, HDC dc, int percent)
{
    if (w->progressApp[0]) {
        if (w->busyStack)
            DDE_SendMakingProgress(w, w->progressApp, w->ddeTransaction, w->busyStack->message,
                                   percent);
        return;
    }
    if (percent < 0)
        percent = 0;
    if (percent > 100)
        percent = 100;
    const RECT &in = w->gaugeBox.inner;
    int width = in.right - in.left;
    // Integer division rounds down: 37 percent fills 37 pixels of a 100 pixel gauge, but 18 of a
    // 50 pixel one.
    int filledRight = in.left + width * percent / 100;
    RECT filled = {in.left, in.top, filledRight, in.bottom};
    FillRect(dc, &filled, (HBRUSH)(COLOR_WINDOWTEXT + 1));
    // Only a falling value needs background painted; a rising one just extends the bar over what
    // is there.
    if (w->gaugePercent > percent) {
        RECT rest = {percent ? filledRight + 1 : in.left, in.top, in.right, in.bottom};
        FillRect(dc, &rest, (HBRUSH)(COLOR_BTNFACE + 1));
    }
    w->gaugePercent = percent;
}

void BHBAR_SetStatusText(WindowRecord *w, const char *text)
{
    if (!w)
        return;
    if (text && text[0]) {
        /* compare the form that is stored, so that a long text set twice is
         * recognised as unchanged */
        char stored[256];
        snprintf(stored, sizeof stored, "%s", text);
        if (strcmp(stored, w->statusText) == 0)
            return;
        memcpy(w->statusText, stored, sizeof stored);
    } else {
        // Clearing redraws even if the text was already empty, since the busy message shown in its
        // place may have changed.
        w->statusText[0] = 0;
    }
    BHBAR_DrawStatusText(w);
}

void BHBAR_DrawStatusText(WindowRecord *w)
{
    if (!w)
        return;
    // The DDE partner is told even when there is no bar window; without either, the stored text
    // waits for a later paint.
    if (w->progressApp[0] || !w->statusWindow) {
        if (w->progressApp[0])
            DrawText(w, 0);
        return;
    }
    /* A page of many pictures changes the text several times a picture:
     * the field is drawn once, by the paint the next look at the message
     * queue brings, with the text of that moment. */
    if (w->statusPaintPending)
        return;
    w->statusPaintPending = 1;
    InvalidateRect(w->statusWindow, &w->statusBox.inner, FALSE);
}

// Without a window the clamped value is only remembered. With one, the value is clamped before the
// comparison, so 120 on a full gauge paints nothing.
void BHBAR_UpdateGauge(WindowRecord *w, int percent)
{
    if (!w)
        return;
    if (w->progressApp[0] || !w->statusWindow) {
        if (w->progressApp[0])
            DrawGauge(w, 0, percent);
        else
            w->gaugePercent = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
        return;
    }
    /* Every push and pop of the busy stack sets the gauge, mostly to what
     * it shows already. */
    int shown = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
    if (shown == w->gaugePercent)
        return;
    HDC dc = GetDC(w->statusWindow);
    DrawGauge(w, dc, percent);
    ReleaseDC(w->statusWindow, dc);
}

static void Paint(HWND bar, WindowRecord *w)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(bar, &ps);
    // Cleared before the text is drawn, so that a later change can invalidate the field again;
    // left set, it would block every further text update.
    if (w)
        w->statusPaintPending = 0;
    RECT r;
    GetClientRect(bar, &r);
    int b = gApp.borderHeight ? gApp.borderHeight : 1;
    RECT line = {0, 0, r.right, b};
    FillRect(dc, &line, (HBRUSH)(COLOR_WINDOWTEXT + 1));
    line.top = b;
    line.bottom = 2 * b;
    FillRect(dc, &line, (HBRUSH)(COLOR_BTNHIGHLIGHT + 1));
    line.top = r.bottom - b;
    line.bottom = r.bottom;
    FillRect(dc, &line, (HBRUSH)(COLOR_BTNSHADOW + 1));
    if (w) {
        DrawText(w, dc);
        GWC_DrawFrame(dc, &w->statusBox);
        GWC_DrawFrame(dc, &w->gaugeBox);
        int percent = w->gaugePercent;
        w->gaugePercent = 0;   /* the box is freshly erased: paint the filled part only */
        DrawGauge(w, dc, percent);
    }
    EndPaint(bar, &ps);
}

LRESULT CALLBACK BHBAR_WndProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null for messages that arrive before WM_CREATE has stored the record, and for a bar made
    // without one, hence the checks below.
    WindowRecord *w = (WindowRecord *)GetWindowLongPtrA(bar, 0);
    switch (message) {
    case WM_CREATE: {
        CREATESTRUCTA *cs = (CREATESTRUCTA *)lParam;
        w = (WindowRecord *)cs->lpCreateParams;
        SetWindowLongPtrA(bar, 0, (LONG_PTR)w);
        if (w) {
            BHBAR_Layout(w, cs->cx, cs->cy, gApp.borderHeight ? gApp.borderHeight : 1,
                         gApp.smallScreen);
            w->gaugePercent = 0;
            w->statusPaintPending = 0;
        }
        return 0;
    }
    case WM_SIZE:
        if (w)
            BHBAR_Layout(w, LOWORD(lParam), HIWORD(lParam),
                         gApp.borderHeight ? gApp.borderHeight : 1, gApp.smallScreen);
        return 0;
    case WM_PAINT:
        Paint(bar, w);
        return 0;
    }
    return DefWindowProcA(bar, message, wParam, lParam);
}
