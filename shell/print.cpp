/* Printing and Page Setup.  One print at a time: the print dialog gives the
 * printer context, a small modeless dialog shows the page being printed
 * and lets the user cancel, and a copy of the document, laid out again for
 * the printer, is drawn page by page by the document painter between a
 * header and a footer line. */
#include "shell/print.h"

#include <commdlg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/error.h"
#include "core/prefs.h"
#include "core/res.h"
#include "core/strutil.h"
#include "core/window.h"
#include "document/document.h"
#include "document/element.h"
#include "document/font.h"
#include "document/painter.h"
#include "document/stylesheet.h"
#include "document/winlayout.h"
#include "lumeret_core_ids.h"
#include "lumeret_shell_ids.h"
#include "shell/gwc.h"
#include "shell/printlayout.h"
#include "shell/toolbar.h"
#include "shell/winmenu.h"

/* ---- Page Setup ---- */

static struct {
    // The dialog edits this copy. The caller's record is written only when the dialog is destroyed
    // after OK, so it must stay valid for as long as the dialog is open.
    PageSetupRecord working;
    PageSetupRecord *target;
    HWND dialog;
    int accepted;
} sSetup;

// The order left, top, right, bottom is that of Margin(), and kTextIds follows SetupText() in the
// same way; one loop index addresses both a control and its field.
static const int kMarginIds[4] = {IDC_MARGIN_LEFT, IDC_MARGIN_TOP, IDC_MARGIN_RIGHT,
                                  IDC_MARGIN_BOTTOM};
static const int kTextIds[4] = {IDC_HEADER_LEFT, IDC_HEADER_RIGHT, IDC_FOOTER_LEFT,
                                IDC_FOOTER_RIGHT};

static float *Margin(PageSetupRecord *s, int k)
{
    float *m[4] = {&s->marginLeft, &s->marginTop, &s->marginRight, &s->marginBottom};
    return m[k];
}

static char *SetupText(PageSetupRecord *s, int k)
{
    char *t[4] = {s->headerLeft, s->headerRight, s->footerLeft, s->footerRight};
    return t[k];
}

// OK and Cancel only record the answer and post WM_CLOSE; closing gives the other windows back,
// and WM_DESTROY stores the settings. Every way out thus passes through the same steps.
static INT_PTR CALLBACK PageSetupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        gModelessDialog = dialog;
        sSetup.dialog = dialog;
        sSetup.accepted = 0;
        for (int k = 0; k < 4; k++) {
            char number[32];
            // Two decimals are shown and read back on OK: a margin of 0.333 appears as 0.33 and is
            // then stored as 0.33.
            snprintf(number, sizeof number, "%4.2f", *Margin(&sSetup.working, k));
            SetDlgItemTextA(dialog, kMarginIds[k], number);
            SetDlgItemTextA(dialog, kTextIds[k], SetupText(&sSetup.working, k));
            // 64 characters and the zero make up the 65 bytes that WM_COMMAND reads into the
            // record.
            SendDlgItemMessageA(dialog, kTextIds[k], EM_LIMITTEXT, 64, 0);
        }
        return TRUE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
            gModelessDialog = dialog;
        else if (gModelessDialog == dialog)
            gModelessDialog = 0;
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            for (int k = 0; k < 4; k++) {
                char number[65];
                // atof reads as far as the text is a number: "1.5in" gives 1.5, and text that
                // starts with no number gives 0.
                GetDlgItemTextA(dialog, kMarginIds[k], number, sizeof number);
                *Margin(&sSetup.working, k) = (float)atof(number);
                GetDlgItemTextA(dialog, kTextIds[k], SetupText(&sSetup.working, k), 65);
            }
            sSetup.accepted = 1;
            PostMessageA(dialog, WM_CLOSE, 0, 0);
        } else if (LOWORD(wParam) == IDCANCEL) {
            sSetup.accepted = 0;
            PostMessageA(dialog, WM_CLOSE, 0, 0);
        }
        return TRUE;
    case WM_CLOSE:
        EnableWindow(dialog, FALSE);
        // The other windows are enabled before the dialog is destroyed, so that one of them can
        // become active in its place.
        WMENU_EnableAllWindows(1, 1);
        DestroyWindow(dialog);
        return TRUE;
    case WM_DESTROY:
        if (gModelessDialog == dialog)
            gModelessDialog = 0;
        sSetup.dialog = 0;
        // The caller's record is updated before the INI file is written, so that a record within
        // gPrefs is saved with its new values.
        if (sSetup.accepted && sSetup.target) {
            *sSetup.target = sSetup.working;
            PREF_WriteIni();
        }
        return FALSE;
    }
    return FALSE;
}

void DLG_PageSetupOpen(HWND owner, PageSetupRecord *setup)
{
    if (!setup)
        return;
    if (sSetup.dialog) {
        WMENU_ActivateWindow(sSetup.dialog);
        return;
    }
    // Filled before the dialog is made, because WM_INITDIALOG runs inside CreateDialogA and reads
    // the copy.
    sSetup.working = *setup;
    sSetup.target = setup;
    if (!WMENU_EnableAllWindows(0, 1))
        return;
    HWND dialog = CreateDialogA(gApp.instance, MAKEINTRESOURCEA(IDD_PAGE_SETUP), owner,
                                PageSetupProc);
    // The lock was already taken above, so this way out has to give it back; otherwise the other
    // windows would stay disabled.
    if (!dialog) {
        GWC_ReportError(0, IDS_CANNOT_CREATE_DIALOG, "Page Setup", 0);
        WMENU_EnableAllWindows(1, 1);
        return;
    }
    ShowWindow(dialog, SW_SHOW);
}

HWND DLG_PageSetupWindow(void)
{
    return sSetup.dialog;
}

/* ---- the print dialog ---- */

static struct {
    HDC dc;
    WindowRecord *window;
    HWND abortDialog;
    // Kept apart from failed: a print the user cancelled ends silently, a failed one is reported.
    int aborted;
    int failed;        /* the printer refused a page */
    int page;
    int pageCount;
    // Allocated for each print dialog. It owns the two memory handles that the dialog fills in,
    // and carries the printer context and the page range for the whole print.
    PRINTDLGA *setup;
} sPrint;

static char *sOutputName;

// Keeps its own copy, which goes to StartDocA as the output name of every later print until it is
// replaced; 0 returns to the printer's own port.
void PRINT_SetOutputName(const char *path)
{
    free(sOutputName);
    sOutputName = path ? _strdup(path) : 0;
}

// Does not delete the printer context; ReleasePrinter does that first. Clearing the pointer makes
// a second call harmless, which matters because this also runs as an exit callback.
void PRINT_FreePrintDlg(void)
{
    if (!sPrint.setup)
        return;
    if (sPrint.setup->hDevMode)
        GlobalFree(sPrint.setup->hDevMode);
    if (sPrint.setup->hDevNames)
        GlobalFree(sPrint.setup->hDevNames);
    free(sPrint.setup);
    sPrint.setup = 0;
}

int PRINT_ShowPrintDialog(WindowRecord *window, HWND owner, int returnDC)
{
    // The exit callback is added once, however often the dialog is shown.
    static int sOnExitList;
    if (!WMENU_EnableAllWindows(0, 1))
        return 0;
    if (!sOnExitList) {
        APP_AddExitCallback(PRINT_FreePrintDlg);
        sOnExitList = 1;
    }
    int held = sPrint.setup != 0;
    PRINT_FreePrintDlg();
    sPrint.setup = (PRINTDLGA *)calloc(1, sizeof(PRINTDLGA));
    if (!sPrint.setup) {
        WMENU_EnableAllWindows(1, 1);
        ERR_Report(window, IDS_NO_MEMORY, 0, 0);
        return 0;
    }
    PRINTDLGA *pd = sPrint.setup;
    pd->lStructSize = sizeof(PRINTDLGA);
    pd->hwndOwner = owner;
    // PD_USEDEVMODECOPIES leaves several copies to the printer driver, which is why the printing
    // code has no loop over copies.
    pd->Flags = PD_NOSELECTION | PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE;
    if (returnDC)
        pd->Flags |= PD_RETURNDC;
    // The number of pages is unknown until the document has been laid out, so the range accepts
    // everything a 16-bit page number can hold.
    pd->nFromPage = 1;
    pd->nToPage = 1;
    pd->nMinPage = 1;
    pd->nMaxPage = 65535;
    pd->nCopies = 1;
    BOOL confirmed = PrintDlgA(pd);
    // PrintDlgA returns FALSE for a cancel as well as for a failure; an extended error of 0 means
    // that the user cancelled.
    DWORD error = confirmed ? 0 : CommDlgExtendedError();
    WMENU_EnableAllWindows(1, 1);
    if (confirmed)
        return 1;
    /* Without any printer the dialog itself tells the user to install one. */
    if (error && error != PDERR_NODEFAULTPRN && error != PDERR_NODEVICES)
        ERR_Report(window, IDS_PRINT_FAILED, 0, 0);
    // A record that stays behind here is freed by the next call or at exit.
    if (!error && !held)
        PRINT_FreePrintDlg();
    return 0;
}

// The context belongs to the setup record, which must live until the print is over because
// PRINT_StartPage reads the page range from it. The caller ends with ReleasePrinter. A confirmed
// dialog that made no context counts as cancelled.
HDC PRINT_GetPrinterDC(WindowRecord *window, HWND owner)
{
    if (!PRINT_ShowPrintDialog(window, owner, 1))
        return 0;
    if (!sPrint.setup->hDC)
        PRINT_FreePrintDlg();
    return sPrint.setup ? sPrint.setup->hDC : 0;
}

/* Deletes the context the print dialog made and the setup around it. */
static void ReleasePrinter(HDC dc)
{
    // The record's hDC is cleared once the context is deleted, so that no deleted handle stays in
    // it.
    DeleteDC(dc);
    if (sPrint.setup)
        sPrint.setup->hDC = 0;
    PRINT_FreePrintDlg();
}

/* ---- the abort dialog ---- */

static void ShowPageText(HWND dialog)
{
    char text[128] = "";
    // Page 0 means that none has started; the text then stays empty.
    if (sPrint.page > 0)
        snprintf(text, sizeof text, RES_GetString(IDS_PRINT_PAGE), sPrint.page, sPrint.pageCount);
    SetDlgItemTextA(dialog, IDC_ABORT_PAGE, text);
    // Painted at once, because no messages are handled while the page is being drawn.
    UpdateWindow(GetDlgItem(dialog, IDC_ABORT_PAGE));
}

static INT_PTR CALLBACK AbortDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG: {
        WindowRecord *w = sPrint.window;
        ShowWindow(GetDlgItem(dialog, IDC_ABORT_ICON),
                   w && w->type == WINDOW_BROWSER ? SW_SHOW : SW_HIDE);
        sPrint.abortDialog = dialog;
        // With Close greyed, the dialog is left through its Cancel button.
        EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        char title[257] = "";
        if (w && w->frameWindow)
            GetWindowTextA(w->frameWindow, title, sizeof title);
        SetDlgItemTextA(dialog, IDC_ABORT_TITLE, title);
        ShowPageText(dialog);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            // The flag is set before AbortDoc, so that a page call failing because of it is taken
            // for a cancel and not for a printer error.
            sPrint.aborted = 1;
            AbortDoc(sPrint.dc);
            EnableWindow(dialog, FALSE);
            if (sPrint.window && sPrint.window->frameWindow)
                EnableWindow(sPrint.window->frameWindow, TRUE);
            // Cleared here so that the message loop stops offering messages to the dialog and
            // PRINT_Document does not destroy it a second time.
            sPrint.abortDialog = 0;
            DestroyWindow(dialog);
        }
        return TRUE;
    }
    return FALSE;
}

/* Lets the program run between pages: the abort dialog sees its Cancel,
 * the other windows their messages.  False once printing was aborted. */
static BOOL CALLBACK PRINT_AbortProc(HDC dc, int code)
{
    (void)dc;
    (void)code;
    MSG msg;
    // The flag is tested before each message, so the loop ends right after the message that
    // carried the Cancel.
    while (!sPrint.aborted && PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
        // The break is needed: the quit posted again would be fetched by the next PeekMessageA,
        // and the loop would never end.
        if (msg.message == WM_QUIT) {
            /* leave the quit to the main loop once the print has ended */
            PostQuitMessage((int)msg.wParam);
            break;
        }
        if (sPrint.abortDialog && IsDialogMessageA(sPrint.abortDialog, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return !sPrint.aborted;
}

/* ---- printing a document ---- */

int PRINT_Document(WindowRecord *w, PrintPagesFn pages)
{
    if (!w || !pages)
        return 0;
    HDC dc = PRINT_GetPrinterDC(w, w->frameWindow);
    if (!dc)
        return 0;
    // The print dialog took the lock and gave it back by itself, so it is taken anew for the
    // print. If that fails, the context just made has to be released.
    if (!WMENU_EnableAllWindows(0, 1)) {
        ReleasePrinter(dc);
        return 0;
    }
    sPrint.dc = dc;
    sPrint.window = w;
    // Reset before the abort dialog is made, because its WM_INITDIALOG already reads the window
    // and the page number.
    sPrint.page = 0;
    sPrint.pageCount = 0;
    sPrint.aborted = 0;
    sPrint.failed = 0;
    sPrint.abortDialog = 0;
    HWND abort = CreateDialogA(gApp.instance, MAKEINTRESOURCEA(IDD_PRINT_ABORT), w->viewWindow,
                               AbortDialogProc);
    // A missing abort dialog does not stop the print; it only leaves the user without page numbers
    // and Cancel.
    if (abort)
        ShowWindow(abort, SW_SHOW);
    SetAbortProc(dc, PRINT_AbortProc);

    char title[257] = "";
    if (w->frameWindow)
        GetWindowTextA(w->frameWindow, title, sizeof title);
    DOCINFOA info;
    memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    info.lpszDocName = title;
    info.lpszOutput = sOutputName;
    if (StartDocA(dc, &info) <= 0) {
        sPrint.failed = 1;
    } else {
        // The result of the callback is not used; sPrint tells how it went. After a Cancel neither
        // AbortDoc nor EndDoc is called here, because the dialog has already aborted the document.
        pages(dc, w);
        if (sPrint.failed)
            AbortDoc(dc);
        else if (!sPrint.aborted && EndDoc(dc) <= 0)
            sPrint.failed = 1;
    }
    ReleasePrinter(dc);
    sPrint.dc = 0;

    if (sPrint.abortDialog) {
        // The frame is enabled before the dialog is destroyed, so that it becomes active again.
        // After a Cancel the dialog has done both itself.
        EnableWindow(sPrint.abortDialog, FALSE);
        if (w->frameWindow)
            EnableWindow(w->frameWindow, TRUE);
        DestroyWindow(sPrint.abortDialog);
        sPrint.abortDialog = 0;
    }
    WMENU_EnableAllWindows(1, 1);
    sPrint.window = 0;
    // Reported only now, with the windows enabled and the lock given back.
    if (sPrint.failed && !sPrint.aborted)
        ERR_Report(w, IDS_PRINT_FAILED, 0, 0);
    return !sPrint.failed && !sPrint.aborted;
}

void PRINT_SetPageCount(int count)
{
    sPrint.pageCount = count;
}

// Returns 1 when the page is open for drawing, 0 when it lies outside the chosen range, and -1
// when printing must stop. Only after 1 may the page be drawn and PRINT_EndPage be called.
int PRINT_StartPage(WindowRecord *w, int top, int left, int bottom, int right, int pageHeight)
{
    if (sPrint.aborted || sPrint.failed)
        return -1;
    // Skipped pages are counted too: with the range 3 to 4, pages 1 and 2 return 0, and the first
    // sheet carries the number 3.
    sPrint.page++;
    PRINTDLGA *pd = sPrint.setup;
    if (pd && (pd->Flags & PD_PAGENUMS) && (sPrint.page < pd->nFromPage || sPrint.page > pd->nToPage))
        return 0;
    if (StartPage(sPrint.dc) <= 0) {
        sPrint.failed = 1;
        return -1;
    }
    if (sPrint.abortDialog)
        ShowPageText(sPrint.abortDialog);

    HDC dc = sPrint.dc;
    // currentDoc is the copy attached for the printer at this point, so the font comes out in the
    // printer's resolution.
    FontRecord *font = FONT_GetMonospace(w->currentDoc);
    HGDIOBJ oldFont = SelectObject(dc, font->font);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    int h = tm.tmHeight;
    SIZE blank = {0, 0};
    GetTextExtentPoint32A(dc, " ", 1, &blank);
    int s = blank.cx / 2;
    UINT oldAlign = GetTextAlign(dc);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    const PageSetupRecord *p = &gPrefs.pageSetup;
    const char *text;
    // The header needs a top margin of more than two line heights. With h = 100 and top = 300 the
    // text stands between 100 and 200, one line clear of the document; with top = 200 it is left
    // out.
    if (2 * h < top) {
        SetTextAlign(dc, TA_LEFT | TA_BOTTOM);
        text = PRINT_ExpandHeaderCodes(w, p->headerLeft, sPrint.page, sPrint.pageCount);
        TextOutA(dc, left + s, top - h, text, (int)strlen(text));
        SetTextAlign(dc, TA_RIGHT | TA_BOTTOM);
        text = PRINT_ExpandHeaderCodes(w, p->headerRight, sPrint.page, sPrint.pageCount);
        TextOutA(dc, right - s, top - h, text, (int)strlen(text));
    }
    if (2 * h + bottom < pageHeight) {
        // The footer mirrors this: it starts one line and the external leading below the document,
        // and is drawn only when more than two lines remain under it.
        int y = bottom + h + tm.tmExternalLeading;
        SetTextAlign(dc, TA_LEFT | TA_TOP);
        text = PRINT_ExpandHeaderCodes(w, p->footerLeft, sPrint.page, sPrint.pageCount);
        TextOutA(dc, left + s, y, text, (int)strlen(text));
        SetTextAlign(dc, TA_RIGHT | TA_TOP);
        text = PRINT_ExpandHeaderCodes(w, p->footerRight, sPrint.page, sPrint.pageCount);
        TextOutA(dc, right - s, y, text, (int)strlen(text));
    }
    // The context goes back to its former state, because the document painter draws into it next.
    SetBkMode(dc, oldMode);
    SetTextAlign(dc, oldAlign);
    SelectObject(dc, oldFont);
    return 1;
}

int PRINT_EndPage(void)
{
    // A Cancel has already ended the document through AbortDoc, so there is no page left to end.
    if (sPrint.aborted)
        return 0;
    if (EndPage(sPrint.dc) <= 0) {
        // Windows may call the abort procedure during EndPage, so the flag can have changed since
        // the test above.
        if (!sPrint.aborted)
            sPrint.failed = 1;
        return 0;
    }
    /* a Cancel pressed while the page went out is seen here */
    return PRINT_AbortProc(sPrint.dc, 0) ? 1 : 0;
}

/* What the record draws into between pages. */
struct PrintTarget {
    int scrollX, scrollY;
    HDC paintDC;
    Document *currentDoc;
};

static void PRINT_SaveTarget(WindowRecord *w, PrintTarget *t)
{
    t->scrollX = w->scrollX;
    t->scrollY = w->scrollY;
    t->paintDC = w->paintDC;
    t->currentDoc = w->currentDoc;
}

static void PRINT_AttachDC(WindowRecord *w, PrintTarget *t, HDC dc, Document *copy)
{
    // Saved before anything is replaced. Each attach needs its restore before messages are handled
    // again, since the window would otherwise paint the printer's copy into the printer context.
    PRINT_SaveTarget(w, t);
    w->scrollX = w->scrollY = 0;
    w->paintDC = dc;
    w->currentDoc = copy;
}

static void PRINT_RestoreTarget(WindowRecord *w, const PrintTarget *t)
{
    w->scrollX = t->scrollX;
    w->scrollY = t->scrollY;
    w->paintDC = t->paintDC;
    w->currentDoc = t->currentDoc;
}

int PRINT_Pages(HDC dc, WindowRecord *w)
{
    if (!w || !w->currentDoc)
        return 0;
    int pageWidth = GetDeviceCaps(dc, HORZRES), pageHeight = GetDeviceCaps(dc, VERTRES);
    int pixelsX = GetDeviceCaps(dc, LOGPIXELSX), pixelsY = GetDeviceCaps(dc, LOGPIXELSY);

    // The window's own document keeps its screen layout; sizes, fonts and style sheet are changed
    // only on the copy.
    Document *copy = DOC_Clone(w->currentDoc);
    if (!copy)
        return 0;
    StyleSheet *sheet = STY_ScaleStyleSheet(pixelsY);
    if (!sheet) {
        DOC_FreeClone(copy);
        ERR_Report(w, IDS_NO_MEMORY, 0, 0);
        return 0;
    }
    for (int i = 0; i < copy->elementCount; i++)
        if (copy->elements[i].kind == ELEM_TEXT)
            copy->elements[i].kindData2.font.fontIndex = -1;   /* made again for the printer */
    copy->styleSheet = sheet;
    copy->pixelsPerInch = pixelsY;
    copy->textSize = (unsigned char)FONT_TextSizeToPoints(gPrefs.Print_Text_Size);

    RECT area = PRINT_PrintableArea(&gPrefs.pageSetup, pageWidth, pageHeight, pixelsX, pixelsY);
    // The layout starts at 0,0 and is moved to the margins only when drawn: a printable area from
    // 300 to 2100 gives a page width of 1800.
    RECT page = {0, 0, area.right - area.left, area.bottom - area.top};
    LAY_LayoutForPrint(copy, &page);

    /* One page across: what is wider than the printable width is cut off
     * at the right margin. */
    int count = PRINT_CountPages(copy, area.top, area.bottom);
    PRINT_SetPageCount(count);

    // The paper position of the document's top. It starts at the top margin and moves up by the
    // height used on each page: from 300, a page using 2800 leaves -2500, and the next page is
    // drawn with scrollY 2500.
    int origin = area.top;
    for (int n = 0; n < count; n++) {
        PrintTarget saved;
        PRINT_AttachDC(w, &saved, dc, copy);
        int started = PRINT_StartPage(w, area.top, area.left, area.bottom, area.right, pageHeight);
        if (started < 0) {
            PRINT_RestoreTarget(w, &saved);
            break;
        }
        int used;
        // Runs for skipped pages too, since the origin must advance past them for the chosen range
        // to start at the right place.
        int cut = PRINT_CutPage(copy, origin, area.top, area.bottom, &used);
        if (started > 0) {
            // Clipping ends at the cut and not at the bottom margin, so that what moves to the
            // next page does not show here in part.
            HRGN clip = CreateRectRgn(area.left, area.top, area.right, cut);
            SelectClipRgn(dc, clip);
            w->scrollY = -origin;
            w->scrollX = -area.left;
            RECT drawn = {area.left, area.top, area.right, cut};
            DRAW_ElementList(w, &drawn, 1, DRAW_NONE, DRAW_NONE, 0, 1);
            // The clip is removed because the next page's header and footer lie outside it.
            // SelectClipRgn works on a copy, so the region can be deleted.
            SelectClipRgn(dc, 0);
            DeleteObject(clip);
        }
        // Must come before PRINT_EndPage, which handles messages and may let the window paint
        // itself.
        PRINT_RestoreTarget(w, &saved);
        if (started > 0 && !PRINT_EndPage())
            break;
        origin -= used;
    }
    TBAR_BroadcastRefresh(w);
    // The scaled sheet was made for this print alone: its contents are freed first, then the block
    // itself.
    STY_FreeStyles(sheet);
    free(sheet);
    DOC_FreeClone(copy);
    return 1;
}

/* ---- printing a picture ---- */

int PRINT_Picture(WindowRecord *w, HWND owner, const char *documentName,
                  const BITMAPINFO *header, const void *bits)
{
    // Works without the abort dialog and abort procedure of PRINT_Document; the picture is a
    // single page, placed at the top left of the printable area.
    if (!header || !bits)
        return 0;
    HDC dc = PRINT_GetPrinterDC(w, owner);
    if (!dc)
        return 0;
    int pixelsX = GetDeviceCaps(dc, LOGPIXELSX), pixelsY = GetDeviceCaps(dc, LOGPIXELSY);
    RECT area = PRINT_PrintableArea(&gPrefs.pageSetup, GetDeviceCaps(dc, HORZRES),
                                    GetDeviceCaps(dc, VERTRES), pixelsX, pixelsY);
    int width = header->bmiHeader.biWidth;
    // A negative height marks a bitmap stored from the top down; only its size matters here.
    int height = abs(header->bmiHeader.biHeight);
    DOCINFOA info;
    memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    info.lpszDocName = documentName ? documentName : "";
    info.lpszOutput = sOutputName;
    int ok = 0;
    if (StartDocA(dc, &info) > 0) {
        if (StartPage(dc) > 0) {
            // One picture pixel is taken as 1/72 inch: 144 pixels are 2 inches, or 1200 dots at
            // 600 dots per inch.
            int drawn = StretchDIBits(dc, area.left, area.top, MulDiv(width, pixelsX, 72),
                                      MulDiv(height, pixelsY, 72), 0, 0, width, height, bits,
                                      header, DIB_RGB_COLORS, SRCCOPY);
            ok = drawn != (int)GDI_ERROR && EndPage(dc) > 0;
        }
        // The document is completed only when the page went out whole; otherwise it is aborted. If
        // StartDocA failed, there is nothing to end.
        if (ok)
            ok = EndDoc(dc) > 0;
        else
            AbortDoc(dc);
    }
    ReleasePrinter(dc);
    if (!ok)
        ERR_Report(w, IDS_PRINT_FAILED, 0, 0);
    return ok;
}
