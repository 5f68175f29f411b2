/* The pages of the Preferences dialog (see prefdlg_pages.h).  Each page
 * fills its controls from gPrefs when it is made and writes them back only
 * on PM_PREF_STORE, which the dialog sends after every page has passed its
 * check.  The dialog exists once, so the working state of the pages (the
 * colours, the proxy fields as shown) is kept in file globals. */
#include "shell/prefdlg_pages.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/error.h"
#include "core/prefs.h"
#include "core/res.h"
#include "core/strutil.h"
#include "core/window.h"
#include "document/font.h"
#include "lumeret_shell_ids.h"
#include "net/dcache.h"
#include "shell/messages.h"
#include "shell/prefdlg.h"
#include "shell/toolbar.h"
#include "shell/winfonts.h"

/* The largest cache limit: its bytes must fit the cache's 32-bit count. */
static const long kMaxCacheKilobytes = 4194303;

// A line's index is the stored text size, 0 to 4, so reordering the lines would change the meaning
// of saved settings. The verify lines below work the same way, with 0 to 2.
static const char *const kSizeLines[] = {"Very Small", "Small", "Medium", "Large", "Very Large"};
static const char *const kVerifyLines[] = {"Never", "Once Per Session", "Always"};

/* --- Helpers of every page. */

static void SetCheck(HWND page, int id, int on)
{
    CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// Exactly 1 or 0, which MiscStore needs when it compares the answer with the old toolbar setting.
static int GetCheck(HWND page, int id)
{
    return IsDlgButtonChecked(page, id) == BST_CHECKED;
}

// EM_LIMITTEXT restricts typing only, not text set by the program. Callers pass one less than the
// size of the buffer that later receives the text, which leaves room for the terminating zero.
static void SetEdit(HWND page, int id, const char *text, int limit)
{
    SendDlgItemMessageA(page, id, EM_LIMITTEXT, limit, 0);
    SetDlgItemTextA(page, id, text);
}

// GetDlgItemTextA cuts the text to size - 1 characters and ends it with a zero, so the size passed
// must be that of the whole field.
static void GetEdit(HWND page, int id, char *field, int size)
{
    GetDlgItemTextA(page, id, field, size);
}

// The stores take the line number as the value, so the combo must keep the lines in the order they
// are added; a sorting style in the template would break that. Selecting -1 leaves no line
// selected.
static void FillCombo(HWND page, int id, const char *const *lines, int count, int selected)
{
    HWND combo = GetDlgItem(page, id);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < count; i++)
        SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)lines[i]);
    SendMessageA(combo, CB_SETCURSEL, selected, 0);
}

// CB_ERR, which is -1, when no line is selected; callers test for it and leave the setting alone.
static int Selected(HWND page, int id)
{
    return (int)SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0);
}

static int Clamp(int value, int low, int high)
{
    return value < low ? low : value > high ? high : value;
}

/* Tells the user why a typed value cannot be stored and puts the focus on
 * its field; always 0, the answer of a failed check. */
static int Refuse(HWND page, int id, int stringId, const char *first, const char *second)
{
    // Large enough for the longest text refused, a host of 1024 characters, together with a format
    // of up to 255.
    char text[1400];
    char format[256];
    RES_GetStringCopy(stringId, format, sizeof format);
    ERR_FormatText(text, sizeof text, format, first, second);
    // The message box is owned by the top-level dialog, not the child page, so the whole dialog is
    // disabled until it is answered.
    HWND root = GetAncestor(page, GA_ROOT);
    MessageBoxA(root ? root : page, text, gAppName, MB_OK | MB_ICONEXCLAMATION);
    HWND field = GetDlgItem(page, id);
    SetFocus(field);
    // Selects the whole text, so that typing replaces the refused value.
    SendMessageA(field, EM_SETSEL, 0, -1);
    return 0;
}

/* --- Display. */

static void DisplayFill(HWND page)
{
    const Preferences *p = &gPrefs;
    // Only the value 1 selects the first button; every other value shows as the second and is
    // stored as 2 on OK.
    SetCheck(page, IDC_DISPLAY_REFORMAT_ONCE, p->Reformat_Handling == 1);
    SetCheck(page, IDC_DISPLAY_REFORMAT_EACH, p->Reformat_Handling != 1);
    SetCheck(page, IDC_DISPLAY_LOAD_IMAGES, p->Display_Inline_Images);
    SetCheck(page, IDC_DISPLAY_PROGRESSIVE, p->Display_Images_Progressively);
    SetCheck(page, IDC_DISPLAY_DITHER, p->Dither_Colors);
}

static void DisplayStore(HWND page)
{
    Preferences *p = &gPrefs;
    p->Reformat_Handling = GetCheck(page, IDC_DISPLAY_REFORMAT_ONCE) ? 1 : 2;
    p->Display_Inline_Images = GetCheck(page, IDC_DISPLAY_LOAD_IMAGES);
    p->Display_Images_Progressively = GetCheck(page, IDC_DISPLAY_PROGRESSIVE);
    p->Dither_Colors = GetCheck(page, IDC_DISPLAY_DITHER);
}

/* --- Fonts. */

static int CALLBACK AddFamily(const LOGFONTA *font, const TEXTMETRICA *, DWORD type, LPARAM combo)
{
    // Called once for each family of the enumeration. Only TrueType faces with the ANSI character
    // set are listed, and the exact search from the top (-1) keeps a name from appearing twice.
    // Returning 1 continues the enumeration.
    if ((type & TRUETYPE_FONTTYPE) && font->lfCharSet == ANSI_CHARSET &&
        SendMessageA((HWND)combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)font->lfFaceName) ==
            CB_ERR)
        SendMessageA((HWND)combo, CB_ADDSTRING, 0, (LPARAM)font->lfFaceName);
    return 1;
}

static void FillFaces(HWND page, HDC dc, int id, const char *face)
{
    HWND combo = GetDlgItem(page, id);
    EnumFontFamiliesA(dc, 0, AddFamily, (LPARAM)combo);
    LRESULT line = SendMessageA(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)face);
    SendMessageA(combo, CB_SETCURSEL, line == CB_ERR ? 0 : line, 0);
}

static void FontsFill(HWND page)
{
    const Preferences *p = &gPrefs;
    FillCombo(page, IDC_FONTS_DISPLAY_SIZE, kSizeLines, 5, Clamp(p->Display_Text_Size, 0, 4));
    FillCombo(page, IDC_FONTS_PRINT_SIZE, kSizeLines, 5, Clamp(p->Print_Text_Size, 0, 4));
    // One device context of the page serves all three lists, so they offer the families of the
    // screen; it has to be released once they are filled.
    HDC dc = GetDC(page);
    FillFaces(page, dc, IDC_FONTS_MAIN, p->Fonts_Main);
    FillFaces(page, dc, IDC_FONTS_HEADER, p->Fonts_Header);
    FillFaces(page, dc, IDC_FONTS_MONOSPACE, p->Fonts_Monospace);
    ReleaseDC(page, dc);
}

static void StoreFace(HWND page, int id, char *field, int size)
{
    int line = Selected(page, id);
    char face[LF_FACESIZE + 1];
    // CB_GETLBTEXT copies without knowing the buffer's size, so the length is asked for first. The
    // buffer has 33 bytes: a name of 32 characters still fits with its zero, one of 33 is left
    // out.
    if (line < 0 || SendDlgItemMessageA(page, id, CB_GETLBTEXTLEN, line, 0) >= (LRESULT)sizeof face)
        return;   /* no family listed: the face stays */
    SendDlgItemMessageA(page, id, CB_GETLBTEXT, line, (LPARAM)face);
    STR_CopyN(field, face, size - 1);
}

static void FontsStore(HWND page)
{
    Preferences *p = &gPrefs;
    int size = Selected(page, IDC_FONTS_DISPLAY_SIZE);
    if (size >= 0)
        p->Display_Text_Size = size;
    size = Selected(page, IDC_FONTS_PRINT_SIZE);
    if (size >= 0)
        p->Print_Text_Size = size;
    StoreFace(page, IDC_FONTS_MAIN, p->Fonts_Main, sizeof p->Fonts_Main);
    StoreFace(page, IDC_FONTS_HEADER, p->Fonts_Header, sizeof p->Fonts_Header);
    StoreFace(page, IDC_FONTS_MONOSPACE, p->Fonts_Monospace, sizeof p->Fonts_Monospace);
    // The order matters: the new sizes and faces are in gPrefs first, then the existing fonts are
    // dropped, and only then are the windows refreshed, so that they do not pick up fonts made
    // from the old settings.
    FONT_FreeAll();
    WIN_RefreshAllFonts();
}

/* --- Colors: working copies in the order of the swatches' ids (link,
 * visited link, background, text), each swatch's "Set..." one id after. */

static COLORREF sColors[4];

// Swatch and button of a pair share a slot: the visited link's "Set..." is 3 ids after the first,
// and 3 / 2 gives slot 1. The range test is needed besides the division, because an id one below
// the first gives -1 / 2, which is 0 in C.
static int ColorSlot(int id)
{
    int slot = (id - IDC_COLORS_LINK) / 2;
    return id >= IDC_COLORS_LINK && id <= IDC_COLORS_TEXT_SET ? slot : -1;
}

static void ColorsFill(HWND page)
{
    const Preferences *p = &gPrefs;
    // The picker changes only these copies. Cancelling the dialog needs no undo, since the next
    // opening loads them from gPrefs again.
    sColors[0] = p->Anchor_Color;
    sColors[1] = p->Anchor_Color_Visited;
    sColors[2] = p->Background_Color;
    sColors[3] = p->Text_Color;
    SetCheck(page, IDC_COLORS_IGNORE_DOCUMENT, p->Ignore_Document_Attributes);
    SetCheck(page, IDC_COLORS_SYSTEM, p->Use_System_Colors);
}

static void ColorsStore(HWND page)
{
    Preferences *p = &gPrefs;
    p->Anchor_Color = sColors[0];
    p->Anchor_Color_Visited = sColors[1];
    p->Background_Color = sColors[2];
    p->Text_Color = sColors[3];
    p->Ignore_Document_Attributes = GetCheck(page, IDC_COLORS_IGNORE_DOCUMENT);
    p->Use_System_Colors = GetCheck(page, IDC_COLORS_SYSTEM);
}

// Shrinks the caller's rectangle by the pixel just drawn, so that calls in a row nest their
// frames.
static void FrameWith(HDC dc, RECT *r, int stockBrush)
{
    FrameRect(dc, r, (HBRUSH)GetStockObject(stockBrush));
    InflateRect(r, -1, -1);
}

/* A black frame, a white one inside it, and the colour 2 pixels further in. */
static void DrawSwatch(const DRAWITEMSTRUCT *item)
{
    int slot = ColorSlot((int)item->CtlID);
    if (slot < 0)
        return;
    // Each side loses 1 + 1 + 2 pixels before the colour: a swatch 20 pixels wide shows 12 pixels
    // of it. The white fill covers the gap in between.
    RECT r = item->rcItem;
    FrameWith(item->hDC, &r, BLACK_BRUSH);
    FrameWith(item->hDC, &r, WHITE_BRUSH);
    FillRect(item->hDC, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
    InflateRect(&r, -2, -2);
    HBRUSH brush = CreateSolidBrush(sColors[slot]);
    FillRect(item->hDC, &r, brush);
    DeleteObject(brush);
}

static void ColorsCommand(HWND page, int id)
{
    // The button's id travels as the reply id: the picker posts it back to this page, and
    // ColorChosen finds the slot from it. A click on the swatch itself does nothing.
    if (id == IDC_COLORS_LINK_SET || id == IDC_COLORS_VISITED_SET ||
        id == IDC_COLORS_BACKGROUND_SET || id == IDC_COLORS_TEXT_SET)
        PREFDLG_ColorPickerOpen(page, sColors[ColorSlot(id)], id);
}

static void ColorChosen(HWND page, int replyId, COLORREF colour)
{
    // This test also guards the array, since ColorSlot gives -1 for the 0 of a cancelled picker.
    if (replyId != IDC_COLORS_LINK_SET && replyId != IDC_COLORS_VISITED_SET &&
        replyId != IDC_COLORS_BACKGROUND_SET && replyId != IDC_COLORS_TEXT_SET)
        return;   /* 0: cancelled */
    sColors[ColorSlot(replyId)] = colour;
    // The swatch is the control one id before its button; only it has to be painted again.
    InvalidateRect(GetDlgItem(page, replyId - 1), 0, TRUE);
}

/* --- Cache.  The size is checked and stored only when it was changed: a
 * limit out of range in the INI file does not block OK on other pages. */

static char sShownSize[32];

static void ShowCacheSize(HWND page)
{
    char text[32];
    // Whole kilobytes, rounded down: 1023 bytes show as 0, 2047 as 1.
    snprintf(text, sizeof text, "%lu", DCACHE_GetTotalBytes() / 1024);
    SetDlgItemTextA(page, IDC_CACHE_CURRENT, text);
}

static void CacheFill(HWND page)
{
    const Preferences *p = &gPrefs;
    char number[32];
    SetEdit(page, IDC_CACHE_DIRECTORY, p->DiskCache_Directory, sizeof p->DiskCache_Directory - 1);
    snprintf(number, sizeof number, "%d", p->Size_Kilobytes);
    // The text exactly as shown is kept, because CacheCheck and CacheStore detect a change by
    // comparing texts, not numbers.
    STR_CopyN(sShownSize, number, sizeof sShownSize - 1);
    SetEdit(page, IDC_CACHE_SIZE, number, 24);
    ShowCacheSize(page);
    FillCombo(page, IDC_CACHE_VERIFY, kVerifyLines, 3, Clamp(p->Verify_Policy, 0, 2));
    SetCheck(page, IDC_CACHE_CLEAR_ON_EXIT, p->Clear_On_Exit);
}

static int CacheCheck(HWND page)
{
    char text[32], directory[MAX_PATH + 1];
    long kilobytes;
    GetEdit(page, IDC_CACHE_SIZE, text, sizeof text);
    // The upper limit of 4194303 KB is 4294966272 bytes, the last whole kilobyte below 2^32; one
    // more would be 2^32 itself. Text that still equals what was shown is not parsed at all.
    if (strcmp(text, sShownSize) != 0 && !PREFDLG_ParseNumber(text, 1, kMaxCacheKilobytes, &kilobytes)) {
        char high[16];
        snprintf(high, sizeof high, "%ld", kMaxCacheKilobytes);
        return Refuse(page, IDC_CACHE_SIZE, IDS_BAD_NUMBER, text, high);
    }
    GetEdit(page, IDC_CACHE_DIRECTORY, directory, sizeof directory);
    // A changed directory is made right here, during the check, so it can exist afterwards even
    // when a later page refuses its values and nothing is stored.
    if (strcmp(directory, gPrefs.DiskCache_Directory) != 0 && !PREFDLG_MakeDirectory(directory))
        return Refuse(page, IDC_CACHE_DIRECTORY, IDS_BAD_DIRECTORY, directory, 0);
    return 1;
}

static void CacheStore(HWND page)
{
    Preferences *p = &gPrefs;
    char text[32];
    long kilobytes;
    GetEdit(page, IDC_CACHE_DIRECTORY, p->DiskCache_Directory, sizeof p->DiskCache_Directory);
    int verify = Selected(page, IDC_CACHE_VERIFY);
    if (verify >= 0)
        p->Verify_Policy = verify;
    p->Clear_On_Exit = GetCheck(page, IDC_CACHE_CLEAR_ON_EXIT);
    // 25 bytes hold the 24 characters that the field lets the user type, and the terminating zero.
    GetEdit(page, IDC_CACHE_SIZE, text, 25);
    // The number is parsed again because the check does not hand it over. Unchanged text leaves
    // Size_Kilobytes as it was, even when that value is out of range.
    if (strcmp(text, sShownSize) != 0 && PREFDLG_ParseNumber(text, 1, kMaxCacheKilobytes, &kilobytes))
        p->Size_Kilobytes = (int)kilobytes;
}

static void CacheCommand(HWND page, int id)
{
    // Flushing acts at once and is not undone by Cancel. Browsing only changes the text of the
    // field, which is checked and stored on OK like a typed one.
    if (id == IDC_CACHE_FLUSH) {
        DCACHE_Restart();
        ShowCacheSize(page);
    } else if (id == IDC_CACHE_BROWSE) {
        char directory[MAX_PATH + 1];
        GetEdit(page, IDC_CACHE_DIRECTORY, directory, sizeof directory);
        if (DLG_SelectDirectory(page, directory))
            SetDlgItemTextA(page, IDC_CACHE_DIRECTORY, directory);
    }
}

/* --- Proxies.  A setting is written again only when its fields were
 * changed: one that the fields cannot show as it is (typed into the INI
 * file by hand) then stays as it was. */

struct ProxyFields {
    // One proxy's row: its two controls, the setting inside gPrefs that they edit, and the texts
    // last put into them. Check and store compare with those texts to see whether the user changed
    // anything.
    int hostId, portId;
    char *setting;
    char shownHost[1025];
    char shownPort[16];
};

// The settings are arrays within gPrefs, so their addresses are fixed and the table can point
// straight at them; each must have the 1025 bytes that PREFDLG_JoinProxy may fill.
static ProxyFields sProxies[3] = {
    {IDC_PROXY_HTTP_HOST, IDC_PROXY_HTTP_PORT, gPrefs.HTTP_Proxy_Server, "", ""},
    {IDC_PROXY_GOPHER_HOST, IDC_PROXY_GOPHER_PORT, gPrefs.Gopher_Proxy_Server, "", ""},
    {IDC_PROXY_FTP_HOST, IDC_PROXY_FTP_PORT, gPrefs.FTP_Proxy_Server, "", ""},
};

static void ProxiesFill(HWND page)
{
    for (ProxyFields &f : sProxies) {
        PREFDLG_SplitProxy(f.setting, f.shownHost, f.shownPort);
        SetEdit(page, f.hostId, f.shownHost, 1024);
        SetEdit(page, f.portId, f.shownPort, 15);
    }
    SetEdit(page, IDC_PROXY_BYPASS, gPrefs.No_Proxy, 1024);
}

static int IsHostName(const char *host)
{
    for (const char *p = host; *p; p++)
        if (!((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') ||
              *p == '.' || *p == '-' || *p == '_'))
            return 0;
    return 1;
}

static int ProxiesCheck(HWND page)
{
    for (ProxyFields &f : sProxies) {
        char host[1025], port[16];
        long number;
        GetEdit(page, f.hostId, host, sizeof host);
        GetEdit(page, f.portId, port, sizeof port);
        if (strcmp(host, f.shownHost) == 0 && strcmp(port, f.shownPort) == 0)
            continue;
        if (!host[0])
            continue;   /* no proxy: the port does not matter */
        if (!IsHostName(host))
            return Refuse(page, f.hostId, IDS_BAD_HOST, host, 0);
        // An empty port passes, because joining turns it into 80; "0" and "65536" are refused.
        if (port[0] && !PREFDLG_ParseNumber(port, 1, 65535, &number))
            return Refuse(page, f.portId, IDS_BAD_PORT, port, 0);
    }
    return 1;
}

static void ProxiesStore(HWND page)
{
    for (ProxyFields &f : sProxies) {
        char host[1025], port[16];
        GetEdit(page, f.hostId, host, sizeof host);
        GetEdit(page, f.portId, port, sizeof port);
        // A change in either field writes the whole setting again. Clearing the host empties it,
        // whatever the port says.
        if (strcmp(host, f.shownHost) != 0 || strcmp(port, f.shownPort) != 0)
            PREFDLG_JoinProxy(host, port, f.setting);
    }
    GetEdit(page, IDC_PROXY_BYPASS, gPrefs.No_Proxy, sizeof gPrefs.No_Proxy);
}

/* --- Miscellaneous. */

static void MiscFill(HWND page)
{
    const Preferences *p = &gPrefs;
    SetEdit(page, IDC_MISC_HOME_PAGE, p->Home_Page, sizeof p->Home_Page - 1);
    SetEdit(page, IDC_MISC_EMAIL, p->Email_Address, sizeof p->Email_Address - 1);
    SetEdit(page, IDC_MISC_EMAIL_SERVER, p->SMTP_Server, sizeof p->SMTP_Server - 1);
    SetEdit(page, IDC_MISC_NEWS_SERVER, p->NNTP_Server, sizeof p->NNTP_Server - 1);
    FillCombo(page, IDC_MISC_LANGUAGE, gPrefLanguages, PREF_LANGUAGES,
              PREFDLG_LanguageLine(p->Accept_Language_Header));
    SetCheck(page, IDC_MISC_SHOW_TOOLBAR, p->Show_Toolbar);
    SetCheck(page, IDC_MISC_SERVER_MESSAGES, p->Show_Server_Errors);
    SetCheck(page, IDC_MISC_UNDERLINE, p->Anchor_Underline);
    // The box shows only whether more than one connection is allowed. A count of 3 appears as
    // checked and becomes 5 on OK, because MiscStore knows just 5 and 1.
    SetCheck(page, IDC_MISC_CONNECTIONS, p->Max_Connections > 1);
}

static void MiscStore(HWND page)
{
    Preferences *p = &gPrefs;
    GetEdit(page, IDC_MISC_HOME_PAGE, p->Home_Page, sizeof p->Home_Page);
    GetEdit(page, IDC_MISC_EMAIL, p->Email_Address, sizeof p->Email_Address);
    GetEdit(page, IDC_MISC_EMAIL_SERVER, p->SMTP_Server, sizeof p->SMTP_Server);
    GetEdit(page, IDC_MISC_NEWS_SERVER, p->NNTP_Server, sizeof p->NNTP_Server);
    int toolbar = GetCheck(page, IDC_MISC_SHOW_TOOLBAR);
    // Compared before the setting is overwritten; the != 0 reduces the old value to 0 or 1, so
    // that another nonzero value does not count as a change.
    int toolbarChanged = toolbar != (p->Show_Toolbar != 0);
    p->Show_Toolbar = toolbar;
    p->Show_Server_Errors = GetCheck(page, IDC_MISC_SERVER_MESSAGES);
    p->Anchor_Underline = GetCheck(page, IDC_MISC_UNDERLINE);
    p->Max_Connections = GetCheck(page, IDC_MISC_CONNECTIONS) ? 5 : 1;
    /* A language the list does not hold selects no line and stays. */
    int line = Selected(page, IDC_MISC_LANGUAGE);
    if (line >= 0)
        PREFDLG_LanguageCode(line, p->Accept_Language_Header);
    // Rebuilt last, with the new setting already in gPrefs, and only when the box was really
    // changed.
    if (toolbarChanged)
        TBAR_RebuildAll();
}

/* --- The page table. */

struct PageKind {
    // What PageProc needs to run a page without knowing it. A page without a check passes, and one
    // without a command handler ignores clicks; fill and store are called untested, so every row
    // must have them.
    int templateId;
    void (*fill)(HWND page);
    int (*check)(HWND page);   /* 0: nothing typed to check */
    void (*store)(HWND page);
    void (*command)(HWND page, int id);
};

// Indexed by PREF_PAGE_*, so the rows must stay in the order of that enum.
static const PageKind kPages[PREF_PAGE_COUNT] = {
    {IDD_PREF_DISPLAY, DisplayFill, 0, DisplayStore, 0},
    {IDD_PREF_FONTS, FontsFill, 0, FontsStore, 0},
    {IDD_PREF_COLORS, ColorsFill, 0, ColorsStore, ColorsCommand},
    {IDD_PREF_CACHE, CacheFill, CacheCheck, CacheStore, CacheCommand},
    {IDD_PREF_PROXIES, ProxiesFill, ProxiesCheck, ProxiesStore, 0},
    {IDD_PREF_MISC, MiscFill, 0, MiscStore, 0},
};

static INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The window keeps its page number plus one. Before WM_INITDIALOG the slot is 0, which gives
    // index -1 and no kind, so messages that arrive earlier reach no page's functions.
    int index = (int)GetWindowLongPtrA(page, DWLP_USER) - 1;
    const PageKind *kind = index >= 0 && index < PREF_PAGE_COUNT ? &kPages[index] : 0;
    switch (message) {
    case WM_INITDIALOG:
        index = (int)lParam;
        SetWindowLongPtrA(page, DWLP_USER, index + 1);
        kPages[index].fill(page);
        // FALSE leaves the focus where it is; a page being made must not take it from the dialog.
        return FALSE;
    case WM_SHOWWINDOW:
        // Remembered as soon as a page is shown, so it holds even when the dialog is cancelled.
        if (wParam && kind)
            gPrefPage = index;   /* the page the next opening shows */
        return FALSE;
    case WM_COMMAND:
        // Notifications with another code, such as a changed edit field or combo line, are not
        // commands of the page.
        if (kind && kind->command && HIWORD(wParam) == BN_CLICKED)
            kind->command(page, LOWORD(wParam));
        return TRUE;
    case WM_DRAWITEM:
        if (index == PREF_PAGE_COLORS)
            DrawSwatch((const DRAWITEMSTRUCT *)lParam);
        return TRUE;
    case PM_DIALOG_DONE:
        // The picker's answer arrives here, because ColorsCommand named the page as its owner.
        if (index == PREF_PAGE_COLORS)
            ColorChosen(page, (int)wParam, (COLORREF)lParam);
        return TRUE;
    case PM_PREF_STORE:
        if (kind)
            kind->store(page);
        return TRUE;
    }
    return FALSE;
}

HWND PREFPAGE_Create(HWND dialog, int page)
{
    if (page < 0 || page >= PREF_PAGE_COUNT)
        return 0;
    HINSTANCE instance = gApp.instance ? gApp.instance : GetModuleHandleA(0);
    // The page number reaches WM_INITDIALOG as lParam, so the controls are already filled when
    // this call returns.
    return CreateDialogParamA(instance, MAKEINTRESOURCEA(kPages[page].templateId), dialog,
                              PageProc, page);
}

int PREFPAGE_Check(HWND window, int page)
{
    if (page < 0 || page >= PREF_PAGE_COUNT || !kPages[page].check)
        return 1;
    return kPages[page].check(window);
}
