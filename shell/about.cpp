/* The About box and Support Information (see about.h).  Both are modeless
 * dialogs that register themselves as the active modeless dialog, so that
 * the main loop routes their keyboard input.  The texts of Support
 * Information are made by functions of the facts they show, apart from the
 * calls that gather those facts. */
#include "shell/about.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/error.h"
#include "core/mainloop.h"
#include "core/prefs.h"
#include "core/res.h"
#include "core/strutil.h"
#include "lumeret_net_ids.h"
#include "lumeret_shell_ids.h"
#include "net/http.h"
#include "net/socklib.h"
#include "shell/gwc.h"
#include "shell/saveas.h"
#include "shell/winmenu.h"

// Set in WM_INITDIALOG and cleared in WM_NCDESTROY, both in AboutProc, so it is valid for as long
// as the window exists.
static HWND sAbout;            /* the open About box */
// Must be loaded before the dialog is created, because LayOutAbout reads its size during
// WM_INITDIALOG. AboutProc deletes it when the window goes.
static HBITMAP sAboutPicture;  /* loaded for each opening */

/* --- Texts. */

void SUPPORT_FormatSystem(char *out, int size, DWORD getVersion, const OSVERSIONINFOA *ex)
{
    // GetVersion packs the major version in the lowest byte and the minor in the next: 0x0A03
    // gives major 3, minor 10. The top bit is clear on Windows NT.
    int major = (int)(getVersion & 0xFF), minor = (int)((getVersion >> 8) & 0xFF);
    int nt = (getVersion & 0x80000000u) == 0;
    if (major < 4 && !nt) {
        char version[64], tail[128];
        if (ex)
            snprintf(version, sizeof version, "%d.%d.%d", (int)ex->dwMajorVersion,
                     (int)ex->dwMinorVersion, (int)ex->dwBuildNumber);
        else
            snprintf(version, sizeof version, "Unknown");
        // The resource string is the format here and must hold one %s for the version. The
        // finished tail is then passed on as an argument, so a percent sign in it does no harm.
        snprintf(tail, sizeof tail, RES_GetString(IDS_WIN32S_VERSION), version);
        snprintf(out, size, "Windows %d.%d%s", major, minor, tail);
    } else if (major < 4) {
        if (ex)
            snprintf(out, size, "Windows NT (%d.%d.%d)", (int)ex->dwMajorVersion,
                     (int)ex->dwMinorVersion, (int)ex->dwBuildNumber);
        else
            snprintf(out, size, "Windows NT");
    } else {
        // On Windows 95 the high word of the build number repeats the major and minor version, so
        // the mask keeps the build alone: 0x040003B6 becomes 950.
        if (ex)
            snprintf(out, size, "Windows 95 (%d.%d.%d)", (int)ex->dwMajorVersion,
                     (int)ex->dwMinorVersion, (int)(ex->dwBuildNumber & 0xFFFF));
        else
            snprintf(out, size, "Windows 95");
    }
}

void SUPPORT_FormatVideo(char *out, int size, int width, int height, int bits, int planes)
{
    // Displays describe their depth either way. A 16-colour screen with 1 bit per pixel and 4
    // planes gives depth 4, and a true-colour one with 24 bits and 1 plane gives 24.
    int depth = bits > planes ? bits : planes;
    if (depth < 0)
        depth = 0;
    // 1LL << 62 is the largest power of two that a signed 64-bit number holds, so the shift below
    // stays defined for whatever the driver reports.
    if (depth > 62)
        depth = 62;
    /* 32 bits give more colours than an int holds: the count goes in as a
     * number of its own */
    char format[256], colors[32];
    RES_GetStringCopy(IDS_VIDEO_MODE, format, sizeof format);
    snprintf(colors, sizeof colors, "%lld", 1LL << depth);
    // Finds the last %d of the template and turns it into %s, as the colour count is passed as
    // text. Depth 32, for example, gives 4294967296. The template must therefore hold width,
    // height, depth and colours in this order.
    char *last = 0;
    for (char *p = strstr(format, "%d"); p; p = strstr(p + 2, "%d"))
        last = p;
    if (last)
        last[1] = 's';
    snprintf(out, size, format, width, height, depth, colors);
}

// One wave format flag with the bits per sample, the channels (1 for stereo) and the rate in whole
// kHz, so that 44.1 is kept as 44.
struct SoundFormat {
    DWORD flag;
    int bits, stereo, kHz;
};

/* The best format first. */
static const SoundFormat kSoundFormats[] = {
    {WAVE_FORMAT_4S16, 16, 1, 44}, {WAVE_FORMAT_4M16, 16, 0, 44}, {WAVE_FORMAT_4S08, 8, 1, 44},
    {WAVE_FORMAT_4M08, 8, 0, 44},  {WAVE_FORMAT_2S16, 16, 1, 22}, {WAVE_FORMAT_2M16, 16, 0, 22},
    {WAVE_FORMAT_2S08, 8, 1, 22},  {WAVE_FORMAT_2M08, 8, 0, 22},  {WAVE_FORMAT_1S16, 16, 1, 11},
    {WAVE_FORMAT_1M16, 16, 0, 11}, {WAVE_FORMAT_1S08, 8, 1, 11},  {WAVE_FORMAT_1M08, 8, 0, 11},
};

void SUPPORT_FormatSound(char *out, int size, int devices, const WAVEOUTCAPSA *first)
{
    // A count without abilities also ends here, since the rest reads the first device's channels
    // and formats.
    if (devices <= 0 || !first) {
        RES_GetStringCopy(IDS_NO_SOUND_DEVICE, out, size);
        return;
    }
    char count[256], format[256], line[512];
    if (devices == 1)
        RES_GetStringCopy(IDS_ONE_SOUND_DEVICE, count, sizeof count);
    else
        snprintf(count, sizeof count, RES_GetString(IDS_SOUND_DEVICES), devices);
    // Stands when the device reports none of the flags in the table: 8 bits at 8 kHz, with stereo
    // taken from the channel count.
    SoundFormat best = {0, 8, first->wChannels != 1, 8};
    // The first flag that matches wins, so the table's order decides: rate before bits, bits
    // before channels. A device with 4M08 and 2S16 is shown as 44 kHz, 8 bits, mono, because 4M08
    // stands earlier.
    for (const SoundFormat &f : kSoundFormats)
        if (first->dwFormats & f.flag) {
            best = f;
            break;
        }
    snprintf(line, sizeof line, RES_GetString(IDS_SOUND_BITS), count, best.bits);
    STR_AppendMax(line, RES_GetString(best.stereo ? IDS_SOUND_STEREO : IDS_SOUND_MONO),
                  sizeof line - 1);
    RES_GetStringCopy(IDS_SOUND_RATE, format, sizeof format);
    snprintf(out, size, format, line, best.kHz);
}

void SUPPORT_FormatNetwork(char *out, int size, int available, int networkEnabled,
                           const WSADATA *data)
{
    // A bound library wins over networkEnabled, which only chooses between the two texts of the
    // unbound case. The low byte of wVersion is the major number, so 0x0101 reads as 1.1. The
    // template must take two numbers, two strings and two numbers.
    if (available && data) {
        snprintf(out, size, RES_GetString(IDS_NETWORK_SUPPORT), LOBYTE(data->wVersion),
                 HIBYTE(data->wVersion), data->szDescription, data->szSystemStatus,
                 (int)data->iMaxSockets, (int)data->iMaxUdpDg);
        return;
    }
    RES_GetStringCopy(networkEnabled ? IDS_NO_NETWORK_SUPPORT : IDS_NETWORK_DISABLED, out, size);
}

/* A value as the file shows it: the dialog's line breaks become the text
 * file's own. */
static void WriteText(FILE *file, const char *text)
{
    // The report is opened in text mode, where the C library on Windows writes each line feed as
    // CR LF. Keeping the CR would give CR CR LF. A CR without a line feed after it is kept, and
    // p[1] at the last character reads the terminator.
    for (const char *p = text; *p; p++)
        if (!(p[0] == '\r' && p[1] == '\n'))
            fputc(*p, file);
}

// Labels and values are parallel arrays with at least the given number of pairs. The file stays
// open, and the caller closes it and checks for errors.
void SUPPORT_WriteReport(FILE *file, const char *const *labels, const char *const *values,
                         int pairs)
{
    fprintf(file, "%s\n", gAppTitle);
    fprintf(file, "%s (%s)\n\n", gUserAgent, gAppBuildDate);
    fputs(RES_GetString(IDS_SUPPORT_HEADING), file);
    for (int i = 0; i < 79; i++)
        fputc('=', file);
    fputs("\n\n", file);
    for (int i = 0; i < pairs; i++) {
        WriteText(file, labels[i]);
        fputc('\n', file);
        WriteText(file, values[i]);
        fputs("\n\n", file);
    }
}

/* --- Support Information. */

enum { SAVED_PAIRS = 5 };

// Entry i here is the label of entry i in kSavedValues, and this order is the order in the saved
// file. A new pair needs an entry in both arrays and a higher SAVED_PAIRS. The version field is
// left out because SUPPORT_WriteReport writes the version itself.
static const int kSavedLabels[SAVED_PAIRS] = {IDC_SUPPORT_OS_LABEL, IDC_SUPPORT_VIDEO_LABEL,
                                             IDC_SUPPORT_DRIVER_LABEL, IDC_SUPPORT_SOUND_LABEL,
                                             IDC_SUPPORT_NETWORK_LABEL};
static const int kSavedValues[SAVED_PAIRS] = {IDC_SUPPORT_OS, IDC_SUPPORT_VIDEO,
                                             IDC_SUPPORT_DRIVER, IDC_SUPPORT_SOUND,
                                             IDC_SUPPORT_NETWORK};

static void FillSystem(HWND dialog)
{
    typedef BOOL(WINAPI * VersionExFn)(OSVERSIONINFOA *);
    OSVERSIONINFOA ex;
    memset(&ex, 0, sizeof ex);
    // GetVersionExA reads this size to learn which structure it was given, and fails if it is not
    // set.
    ex.dwOSVersionInfoSize = sizeof ex;
    HMODULE kernel = GetModuleHandleA("Kernel32");
    // Looked up at run time, so the program still starts on a system whose kernel lacks the
    // function. SUPPORT_FormatSystem then gets 0 and leaves out the exact version.
    VersionExFn versionEx = kernel ? (VersionExFn)GetProcAddress(kernel, "GetVersionExA") : 0;
    int haveEx = versionEx && versionEx(&ex);
    char text[256];
    SUPPORT_FormatSystem(text, sizeof text, GetVersion(), haveEx ? &ex : 0);
    SetDlgItemTextA(dialog, IDC_SUPPORT_OS, text);
}

static void FillDisplay(HWND dialog)
{
    HDC screen = GetDC(0);
    char text[512];
    SUPPORT_FormatVideo(text, sizeof text, GetDeviceCaps(screen, HORZRES),
                        GetDeviceCaps(screen, VERTRES), GetDeviceCaps(screen, BITSPIXEL),
                        GetDeviceCaps(screen, PLANES));
    SetDlgItemTextA(dialog, IDC_SUPPORT_VIDEO, text);
    // Emptied because on NT the driver block is skipped, and strlen below must then find 0 so that
    // the numbers start the text.
    text[0] = 0;
    if (!gApp.isNT) {
        char windows[MAX_PATH], ini[MAX_PATH + 16], driver[32];
        GetWindowsDirectoryA(windows, sizeof windows);
        snprintf(ini, sizeof ini, "%s\\SYSTEM.INI", windows);
        // The driver's description comes from the [boot.description] section of SYSTEM.INI, with
        // "unknown" when the entry is absent. At most 31 characters of it are kept.
        GetPrivateProfileStringA("boot.description", "display.drv", "unknown", driver,
                                 sizeof driver, ini);
        snprintf(text, sizeof text, "%s\r\n", driver);
    }
    size_t used = strlen(text);
    snprintf(text + used, sizeof text - used, "[ver 0x%08x][text 0x%08x][line 0x%08x]\r\n[cap 0x%08x]",
             (unsigned)GetDeviceCaps(screen, DRIVERVERSION), (unsigned)GetDeviceCaps(screen, TEXTCAPS),
             (unsigned)GetDeviceCaps(screen, LINECAPS), (unsigned)GetDeviceCaps(screen, RASTERCAPS));
    ReleaseDC(0, screen);
    SetDlgItemTextA(dialog, IDC_SUPPORT_DRIVER, text);
}

static void FillSound(HWND dialog)
{
    WAVEOUTCAPSA caps;
    int devices = (int)waveOutGetNumDevs();
    // Device 0 speaks for all of them. When its query fails, caps is not filled, so 0 is passed on
    // in its place.
    int known = devices > 0 && waveOutGetDevCapsA(0, &caps, sizeof caps) == MMSYSERR_NOERROR;
    char text[512];
    SUPPORT_FormatSound(text, sizeof text, devices, known ? &caps : 0);
    SetDlgItemTextA(dialog, IDC_SUPPORT_SOUND, text);
}

static void FillNetwork(HWND dialog)
{
    WSADATA data;
    memset(&data, 0, sizeof data);
    int available = SOCK_IsAvailable();
    if (available)
        SOCK_GetWSAData(&data);
    char text[512];
    SUPPORT_FormatNetwork(text, sizeof text, available, gNetworkEnabled, &data);
    SetDlgItemTextA(dialog, IDC_SUPPORT_NETWORK, text);
}

// Runs once, from WM_INITDIALOG. The facts are those of the moment the dialog opened, and
// SaveSupport later reads them back from the controls without gathering them again.
static void FillSupport(HWND dialog)
{
    char text[512];
    snprintf(text, sizeof text, RES_GetString(IDS_PRODUCT_VERSION_LABEL), gAppName);
    SetDlgItemTextA(dialog, IDC_SUPPORT_VERSION_LABEL, text);
    snprintf(text, sizeof text, "%s (%s)", gUserAgent, gAppBuildDate);
    SetDlgItemTextA(dialog, IDC_SUPPORT_VERSION, text);
    FillSystem(dialog);
    FillDisplay(dialog);
    FillSound(dialog);
    FillNetwork(dialog);
}

static void SaveSupport(HWND dialog)
{
    char filter[129], title[256], directory[MAX_PATH + 1], path[260];
    DLG_LoadFilter(IDS_SAVE_FILTER_TEXT, filter, sizeof filter);
    RES_GetStringCopy(IDS_SAVE_SUPPORT_TITLE, title, sizeof title);
    PREF_GetTempDir(sizeof directory, directory);
    // The file dialog takes this buffer as the name to suggest, so it must be a valid string
    // before the call. Empty means no suggestion.
    path[0] = 0;
    OPENFILENAMEA ofn;
    memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = dialog;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    ofn.lpstrInitialDir = directory[0] ? directory : 0;
    ofn.lpstrTitle = title;
    /* a new file is the usual choice here, so the file need not exist */
    ofn.Flags = OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    // Cancel and a failure of the dialog look the same here, and both end without a message.
    if (!GetSaveFileNameA(&ofn))
        return;
    FILE *file = fopen(path, "w");
    if (!file) {
        ERR_Report(0, IDS_CANNOT_SAVE, path, 0);
        return;
    }
    char labels[SAVED_PAIRS][64], values[SAVED_PAIRS][512];
    const char *labelTexts[SAVED_PAIRS], *valueTexts[SAVED_PAIRS];
    for (int i = 0; i < SAVED_PAIRS; i++) {
        // Taken from the controls, so the file holds what the user sees. The 512 bytes match the
        // buffers the Fill functions format into, so a value is not cut here.
        GetDlgItemTextA(dialog, kSavedLabels[i], labels[i], sizeof labels[i]);
        GetDlgItemTextA(dialog, kSavedValues[i], values[i], sizeof values[i]);
        labelTexts[i] = labels[i];
        valueTexts[i] = values[i];
    }
    SUPPORT_WriteReport(file, labelTexts, valueTexts, SAVED_PAIRS);
    // Written text may wait in the stream's buffer until it is closed, so a full disk can show up
    // first at this point.
    if (fclose(file) != 0)
        ERR_Report(0, IDS_CANNOT_SAVE, path, 0);
}

/* What both dialogs do with activation, clicks on them while disabled,
 * idle time, OK and Cancel; 1 when the message was taken. */
static int ModelessMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                           INT_PTR *answer)
{
    // Both dialog procedures call this before their own switch. A result of 0 sends the message on
    // to that switch, while 1 ends it with the value in answer.
    switch (message) {
    case WM_ACTIVATE:
        // The handle is cleared only while it is still this dialog's. If the other dialog has
        // already registered itself, its entry must stay.
        if (LOWORD(wParam) != WA_INACTIVE)
            gModelessDialog = dialog;
        else if (gModelessDialog == dialog)
            gModelessDialog = 0;
        *answer = 0;
        return 1;
    case WM_SETCURSOR:
        // A disabled window gets no mouse messages, but a click on it still sends WM_SETCURSOR
        // with the button message in the high word of lParam. That is how a click on the blocked
        // About box is noticed.
        if (!IsWindowEnabled(dialog) &&
            (HIWORD(lParam) == WM_LBUTTONDOWN || HIWORD(lParam) == WM_RBUTTONDOWN)) {
            GWC_ActivateEnabledWindow(dialog);
            // A dialog procedure's return value only says that the message was handled. The result
            // of WM_SETCURSOR itself goes through DWLP_MSGRESULT, and TRUE stops further
            // processing.
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
            *answer = TRUE;
            return 1;
        }
        return 0;
    case WM_ENTERIDLE:
        // Sent to the owner while a modal dialog or menu waits in its own message loop, as the
        // file dialog of SaveSupport does. The main loop does not run then, so idle work is done
        // from here.
        APP_PumpIdle(dialog);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL)
            return 0;
        // OK, Cancel and the close box all end in the WM_CLOSE case of each dialog, so the windows
        // are enabled again in one place.
        PostMessageA(dialog, WM_CLOSE, 0, 0);
        *answer = TRUE;
        return 1;
    }
    return 0;
}

static INT_PTR CALLBACK SupportProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR answer = 0;
    if (ModelessMessage(dialog, message, wParam, lParam, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG:
        gModelessDialog = dialog;
        // The owner, the About box, stays disabled until WM_CLOSE, or until DLG_SupportOpen finds
        // that creation failed.
        if (GetWindow(dialog, GW_OWNER))
            EnableWindow(GetWindow(dialog, GW_OWNER), FALSE);
        FillSupport(dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) != IDC_SUPPORT_SAVE)
            return FALSE;
        SaveSupport(dialog);
        return TRUE;
    case WM_CLOSE: {
        HWND owner = GetWindow(dialog, GW_OWNER);
        EnableWindow(dialog, FALSE);
        // The owner must be enabled before this window is destroyed. Windows cannot activate a
        // disabled window and would bring another one to the front.
        if (owner)
            EnableWindow(owner, TRUE);
        DestroyWindow(dialog);
        return TRUE;
    }
    case WM_NCDESTROY:
        // Covers the end of the window by any route, such as the owner being destroyed, so the
        // main loop is not left with a dead handle.
        if (gModelessDialog == dialog)
            gModelessDialog = 0;
        return FALSE;
    }
    return FALSE;
}

HWND DLG_SupportOpen(HWND owner)
{
    HWND dialog = CreateDialogParamA(gApp.instance, MAKEINTRESOURCEA(IDD_SUPPORT), owner,
                                     SupportProc, 0);
    if (!dialog) {
        GWC_ReportError(0, IDS_CANNOT_CREATE_DIALOG, "Support Information", 0);
        // WM_INITDIALOG may already have disabled the owner before creation failed, and nothing
        // else would enable it again.
        if (owner)
            EnableWindow(owner, TRUE);
        return 0;
    }
    ShowWindow(dialog, SW_SHOW);
    return dialog;
}

/* --- The About box. */

static SIZE PictureSize(void)
{
    // Without a picture the size is 0 by 0, and the layout closes up around the column of buttons.
    SIZE s = {0, 0};
    BITMAP bm;
    if (sAboutPicture && GetObjectA(sAboutPicture, sizeof bm, &bm)) {
        s.cx = bm.bmWidth;
        s.cy = bm.bmHeight;
    }
    return s;
}

/* The picture on the left, the buttons and the version to its right, all
 * of the OK button's size; the box in the middle of the screen. */
static void LayOutAbout(HWND dialog)
{
    SIZE picture = PictureSize();
    HWND ok = GetDlgItem(dialog, IDOK);
    RECT button = {0, 0, 0, 0};
    if (ok)
        GetWindowRect(ok, &button);
    int bw = button.right - button.left, bh = button.bottom - button.top;
    RECT window, client;
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
    // Window size less client size is the frame and caption, which is added to the wanted client
    // area. With a 300 by 200 picture and 75 by 23 buttons the client is 387 by 200, the buttons
    // start at x 306, Support at y 35 and the version at y 171.
    int width = (window.right - window.left - client.right) + picture.cx + bw + 12;
    int height = (window.bottom - window.top - client.bottom) + picture.cy;
    int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    MoveWindow(dialog, x, y, width, height, FALSE);
    MoveWindow(ok, picture.cx + 6, 6, bw, bh, FALSE);
    MoveWindow(GetDlgItem(dialog, IDC_ABOUT_SUPPORT), picture.cx + 6, bh + 12, bw, bh, FALSE);
    MoveWindow(GetDlgItem(dialog, IDC_ABOUT_VERSION), picture.cx + 6, picture.cy - 6 - bh, bw, bh,
               FALSE);
}

static void PaintAbout(HWND dialog)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    RECT r;
    GetClientRect(dialog, &r);
    FillRect(dc, &r, (HBRUSH)GetStockObject(LTGRAY_BRUSH));
    if (sAboutPicture) {
        SIZE picture = PictureSize();
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, sAboutPicture);
        BitBlt(dc, 0, 0, picture.cx, picture.cy, memory, 0, 0, SRCCOPY);
        // A bitmap can be selected into one device context at a time and cannot be deleted while
        // selected, so the old one goes back before the context is deleted.
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    EndPaint(dialog, &ps);
}

static INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR answer = 0;
    if (ModelessMessage(dialog, message, wParam, lParam, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: {
        gModelessDialog = dialog;
        sAbout = dialog;
        char text[512];
        snprintf(text, sizeof text, RES_GetString(IDS_ABOUT_CAPTION), gAppTitle);
        SetWindowTextA(dialog, text);
        LayOutAbout(dialog);
        snprintf(text, sizeof text, RES_GetString(IDS_ABOUT_VERSION), gAppVersion);
        SetDlgItemTextA(dialog, IDC_ABOUT_VERSION, text);
        return TRUE;
    }
    case WM_PAINT:
        PaintAbout(dialog);
        return TRUE;
    case WM_CTLCOLORSTATIC:
        // The version text is drawn over the grey that PaintAbout laid down. The brush is returned
        // directly, as this message is an exception to the DWLP_MSGRESULT rule, and a stock brush
        // is never deleted.
        SetBkMode((HDC)wParam, TRANSPARENT);
        return (INT_PTR)GetStockObject(NULL_BRUSH);
    case WM_COMMAND:
        if (LOWORD(wParam) != IDC_ABOUT_SUPPORT)
            return FALSE;
        DLG_SupportOpen(dialog);
        return TRUE;
    case WM_CLOSE:
        EnableWindow(dialog, FALSE);
        // Undoes the call in DLG_AboutOpen. It comes before DestroyWindow so that an enabled
        // window is there to take the activation.
        WMENU_EnableAllWindows(1, 1);
        DestroyWindow(dialog);
        return TRUE;
    case WM_NCDESTROY:
        // Zeroed after deletion, so that the failure path of DLG_AboutOpen does not delete the
        // picture a second time if the window had been created and destroyed again.
        if (sAboutPicture)
            DeleteObject(sAboutPicture);
        sAboutPicture = 0;
        sAbout = 0;
        if (gModelessDialog == dialog)
            gModelessDialog = 0;
        return FALSE;
    }
    return FALSE;
}

HWND DLG_AboutWindow(void)
{
    return sAbout && IsWindow(sAbout) ? sAbout : 0;
}

void DLG_AboutOpen(HWND owner)
{
    if (DLG_AboutWindow()) {
        WMENU_ActivateWindow(sAbout);
        return;
    }
    // Taken before anything is loaded, so a refusal leaves nothing to release. From here on, each
    // way out must either leave the box open or enable the windows again.
    if (!WMENU_EnableAllWindows(0, 1))
        return;   /* another modal dialog is open: it beeped */
    sAboutPicture = LoadBitmapA(gApp.instance, MAKEINTRESOURCEA(IDB_SPLASH));
    HWND dialog = CreateDialogParamA(gApp.instance, MAKEINTRESOURCEA(IDD_ABOUT), owner, AboutProc, 0);
    if (!dialog) {
        /* nothing keeps the windows disabled now */
        if (sAboutPicture)
            DeleteObject(sAboutPicture);
        sAboutPicture = 0;
        sAbout = 0;
        WMENU_EnableAllWindows(1, 1);
        char name[512];
        snprintf(name, sizeof name, RES_GetString(IDS_ABOUT_CAPTION), gAppTitle);
        GWC_ReportError(0, IDS_CANNOT_CREATE_DIALOG, name, 0);
        return;
    }
    ShowWindow(dialog, SW_SHOW);
}
