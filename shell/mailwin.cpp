/* The Send Mail window (see mailwin.h): the dialog's procedure, its
 * resizing, and the message it hands to the mail client. */
#include "shell/mailwin.h"

#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/async.h"
#include "core/error.h"
#include "core/prefs.h"
#include "core/strutil.h"
#include "lumeret_ids.h"
#include "net/http.h"
#include "net/smtp.h"
#include "shell/gwc.h"
#include "shell/hidden.h"

/* Shared by every Send Mail window: how far the edits end before the
 * window's right edge (measured on the first window), and the title. */
static int gMailRightMargin = -1;
// Taken from each new dialog in OnInit, before a status text can replace its title. At most 31
// characters are kept, and MAILWIN_SetStatus puts them back for a null or empty text.
static char gMailCaption[MAILWIN_CAPTION + 1];

// The address travels as the creation parameter to OnInit, which runs before CreateDialogParamA
// returns and copies it into the To field. The caller's string is not needed after this call.
HWND MAILWIN_Open(WindowRecord *window, const char *address)
{
    HINSTANCE instance = gApp.instance ? gApp.instance : GetModuleHandleA(0);
    HWND dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_SEND_MAIL), gHiddenWindow,
                                     MAILWIN_Proc, (LPARAM)address);
    if (!dialog) {
        ERR_Report(0, IDS_CANNOT_CREATE_DIALOG, "Send Mail", 0);
        return 0;
    }
    ShowWindow(dialog, SW_SHOW);
    return dialog;
}

// The session holds only the window's handle, so the user may close the window while a mail is
// still under way; a call for a destroyed window then does nothing.
void MAILWIN_SetStatus(HWND window, const char *text)
{
    if (!window || !IsWindow(window))
        return;
    SetWindowTextA(window, text && text[0] ? text : gMailCaption);
}

// WM_CLOSE is posted, not sent, so the caller does not wait and the window is destroyed from its
// own message loop.
void MAILWIN_Close(HWND window)
{
    if (window && IsWindow(window))
        PostMessageA(window, WM_CLOSE, 0, 0);
}

/* --- The message. */

char *MAILWIN_MessageText(const char *to, const char *cc, const char *subject, const char *body)
{
    // The labels, line feeds and terminator need 34 bytes when Cc is present (5 for To, 5 for Cc,
    // 22 for Subject and X-Mailer, 2 at the end), so 64 covers them. A longer label or a new
    // header line must be counted here.
    size_t n = strlen(to) + strlen(cc) + strlen(subject) + strlen(body) + strlen(gUserAgent) + 64;
    char *text = (char *)malloc(n);
    if (!text)
        return 0;
    char *out = text;
    out += sprintf(out, "To: %s\n", to);
    if (cc[0])
        out += sprintf(out, "Cc: %s\n", cc);
    // The empty line after X-Mailer ends the header, so whatever the body contains is read as
    // body.
    out += sprintf(out, "Subject: %s\nX-Mailer: %s\n\n", subject, gUserAgent);
    sprintf(out, "%s\n", body);
    return text;
}

/* The text of a control as a new string (empty for none). */
static char *ControlText(HWND window, int id)
{
    // A missing control counts as empty text, so a null result means only that memory ran out. The
    // caller frees the string.
    HWND control = GetDlgItem(window, id);
    int n = control ? GetWindowTextLengthA(control) : 0;
    char *text = (char *)malloc((size_t)n + 1);
    if (!text)
        return 0;
    text[0] = 0;
    if (control)
        GetWindowTextA(control, text, n + 1);
    return text;
}

// Gives the session its own copy, which FreeSession releases. The length is capped at
// SMTP_SETTING, so a setting without a terminator is not read past that.
static char *SettingCopy(const char *setting)
{
    return STR_DupN(setting, (int)strnlen(setting, SMTP_SETTING));
}

// Also used on a session that is only partly filled: calloc left the unset pointers null, which
// free accepts.
static void FreeSession(SmtpSession *session)
{
    SMTP_FreeRecipients(session->recipients);
    free(session->sender);
    free(session->server);
    free(session->messageText);
    free(session->attachment);
    free(session->result);
    free(session);
}

// Collects the fields, checks them, builds the session and starts the thread. Each failure before
// the start jumps to done, where the session and the local strings are freed; the window stays
// open with its text.
int MAILWIN_Send(HWND window)
{
    SmtpSession *session = (SmtpSession *)calloc(1, sizeof(SmtpSession));
    char *to = ControlText(window, IDC_MAIL_TO);
    char *cc = ControlText(window, IDC_MAIL_CC);
    char *subject = ControlText(window, IDC_MAIL_SUBJECT);
    char *body = ControlText(window, IDC_MAIL_BODY);
    // The 2 extra bytes are the comma and the terminator: "a" and "b" become "a,b" in 4 bytes. It
    // stays null when either field is null, so the test below need not name them.
    char *both = to && cc ? (char *)malloc(strlen(to) + strlen(cc) + 2) : 0;
    int started = 0;
    if (!session || !subject || !body || !both) {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        goto done;
    }
    /* To and Cc go into the header as they stand, and a mailto: link fills
     * To: a line break there would add header lines and recipients. */
    if (!SMTP_IsPlainText(to) || !SMTP_IsPlainText(cc)) {
        ERR_Report(0, IDS_MAIL_BAD_RECIPIENTS, 0, 0);
        goto done;
    }
    sprintf(both, "%s,%s", to, cc);
    session->recipients = SMTP_ParseRecipients(both);
    if (!session->recipients)
        goto done;   /* nothing to send to: an invalid entry has been reported */
    // The subject is a header line as well, so it gets the same test as To and Cc. The body may
    // hold line breaks.
    if (!SMTP_IsPlainText(subject)) {
        ERR_Report(0, IDS_MAIL_BAD_SUBJECT, 0, 0);
        goto done;
    }
    session->attachment = ControlText(window, IDC_MAIL_ATTACHMENT);
    session->messageText = MAILWIN_MessageText(to, cc, subject, body);
    session->result = (int *)calloc(1, sizeof(int));
    session->mailWindow = window;
    session->sender = SettingCopy(gPrefs.Email_Address);
    session->server = SettingCopy(gPrefs.SMTP_Server);
    if (!session->attachment || !session->messageText || !session->result || !session->sender ||
        !session->server) {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        goto done;
    }
    if (!ASYNC_StartThread(SMTP_SendMail_Async, session, 0)) {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        goto done;
    }
    // The running thread now owns the session; clearing the pointer keeps the cleanup below from
    // freeing it during use.
    session = 0;
    started = 1;
done:
    if (session)
        FreeSession(session);
    free(to);
    free(cc);
    free(subject);
    free(body);
    free(both);
    return started;
}

/* --- The window. */

static RECT ScreenRect(HWND window, int id)
{
    RECT r = {0, 0, 0, 0};
    HWND control = GetDlgItem(window, id);
    if (control)
        GetWindowRect(control, &r);
    return r;
}

/* Moves a control to the screen rectangle (client coordinates of the
 * window) and repaints it. */
static void PlaceControl(HWND window, int id, RECT r)
{
    HWND control = GetDlgItem(window, id);
    if (!control)
        return;
    // The rectangle is converted as two points, its top left and bottom right corners. It was
    // passed by value, so the caller's copy keeps screen coordinates.
    MapWindowPoints(HWND_DESKTOP, window, (POINT *)&r, 2);
    MoveWindow(control, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

// Left and top edges stay where they are. The four edits only change width, while the body grows
// both ways. With the frame's right edge at 600 and a margin of 20, an edit starting at 90 ends at
// 580 and is 490 wide.
static void Resize(HWND window)
{
    RECT frame;
    GetWindowRect(window, &frame);
    static const int kEdits[] = {IDC_MAIL_TO, IDC_MAIL_CC, IDC_MAIL_SUBJECT, IDC_MAIL_ATTACHMENT};
    for (int id : kEdits) {
        RECT r = ScreenRect(window, id);
        r.right = frame.right - gMailRightMargin;
        // In a very narrow window the edge could fall left of the edit's start; the width then
        // becomes 0, not negative.
        if (r.right < r.left)
            r.right = r.left;
        PlaceControl(window, id, r);
    }
    RECT body = ScreenRect(window, IDC_MAIL_BODY);
    // The body takes the window's width less both side borders: 500 wide with borders of 4 gives
    // 492.
    body.right = body.left + (frame.right - frame.left) - 2 * GetSystemMetrics(SM_CXFRAME);
    body.bottom = frame.bottom - GetSystemMetrics(SM_CYFRAME);
    if (body.bottom < body.top)
        body.bottom = body.top;
    PlaceControl(window, IDC_MAIL_BODY, body);
}

static void OnInit(HWND window, const char *address)
{
    gModelessDialog = window;
    if (address)
        SetDlgItemTextA(window, IDC_MAIL_TO, address);
    // A negative margin means not yet measured. It has to be taken while the dialog still has its
    // original layout, because Resize derives each later position from it.
    if (gMailRightMargin < 0) {
        RECT frame, subject = ScreenRect(window, IDC_MAIL_SUBJECT);
        GetWindowRect(window, &frame);
        gMailRightMargin = frame.right - subject.right;
    }
    GetWindowTextA(window, gMailCaption, sizeof gMailCaption);
}

INT_PTR CALLBACK MAILWIN_Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInit(window, (const char *)lParam);
        return TRUE;
    case WM_COMMAND:
        // A button click carries notification code 0; other codes, such as an edit's change
        // notices, are left alone.
        if (HIWORD(wParam) != 0)
            return FALSE;
        if (LOWORD(wParam) == IDCANCEL)
            PostMessageA(window, WM_CLOSE, 0, 0);
        else if (LOWORD(wParam) == IDC_MAIL_SEND)
            MAILWIN_Send(window);
        return TRUE;
    case WM_CLOSE:
        // This needs the window to exist still, so it comes before DestroyWindow.
        GWC_ReturnActivation(window);
        DestroyWindow(window);
        return TRUE;
    case WM_DESTROY:
        // Prevents a stale handle from staying behind, without clearing the entry of another
        // dialog that has since become active.
        if (gModelessDialog == window)
            gModelessDialog = 0;
        return FALSE;
    case WM_SIZE:
        // A minimized window has no room to lay out, and sizes that arrive before OnInit has
        // measured the margin are ignored.
        if (wParam != SIZE_MINIMIZED && gMailRightMargin >= 0)
            Resize(window);
        return TRUE;
    case WM_PAINT:
        // BeginPaint is called only for the icon. It clears the update region, which the default
        // painting still needs in the normal state.
        if (IsIconic(window)) {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            HINSTANCE instance = gApp.instance ? gApp.instance : GetModuleHandleA(0);
            DrawIcon(dc, 0, 0, LoadIconA(instance, MAKEINTRESOURCEA(IDI_APPLICATION_ICON)));
            EndPaint(window, &paint);
            return TRUE;
        }
        return FALSE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (gModelessDialog == window)
                gModelessDialog = 0;
        } else {
            gModelessDialog = window;
        }
        return FALSE;
    }
    return FALSE;
}
