// The Preferences dialog through its real windows: each page shows the
// settings, OK stores them, writes the INI file (which reads back to the
// same settings) and the program uses them at once; Cancel changes nothing
// and writes nothing; typed values out of range are refused with a message
// and nothing at all is stored; the proxy and language rules; the Link
// Color picker and Select Directory.
#include <gtest/gtest.h>

#include <string.h>
#include <windows.h>

#include <string>

#include "core/app.h"
#include "core/async.h"
#include "core/modallock.h"
#include "core/prefs.h"
#include "core/window.h"
#include "document/font.h"
#include "lumeret_shell_ids.h"
#include "net/dcache.h"
#include "net/load_fixture.h"
#include "net/proxy.h"
#include "net/request.h"
#include "prefdlg_fixture.h"
#include "shell/frame.h"
#include "shell/prefdlg.h"
#include "shell_fixture.h"

namespace {

// Works the settings dialog through window messages and then compares gPrefs, the INI file and the
// running program. Open brings the dialog up, Page gives the window of one page, a test changes
// controls there, and PressButton with OK or Cancel ends it. The settings, the INI path and the
// page shown last are globals that outlive a dialog, so SetUp sets them afresh for each test,
// while the shell is started once for the suite. TearDown cancels a dialog left open before it
// closes the browser windows.
class PrefDialog : public ::testing::Test {
protected:
    WindowRecord *w = 0;
    static void SetUpTestSuite() { TEST_StartShell(); }
    static void TearDownTestSuite() { TEST_StopShell(); }
    void SetUp() override
    {
        TEST_LoadSettings();
        ASYNC_Init();
        // Leaves gIniPath naming a file that does not exist, so IniExists tells later whether the
        // dialog wrote anything.
        UseScratchIni("lumeret-prefdlg.ini");
        FRAME_OpenNewWindow("about:blank", 0, 0, 0, 0, 0, 0);
        w = gWindowList;
        ASSERT_TRUE(w && w->frameWindow);
        // The dialog opens on the page it showed last, so without this a test would start where
        // the one before it ended.
        gPrefPage = PREF_PAGE_DISPLAY;
    }
    void TearDown() override
    {
        // An ASSERT that fails leaves its test at once, possibly with the dialog still up and the
        // frame window disabled.
        if (PREFDLG_Window())
            PressButton(PREFDLG_Window(), IDCANCEL);
        TEST_CloseAllWindows();
        DeleteFileA(gIniPath);
    }
    // PREFDLG_Open returns while the dialog is still up, which lets the test go on to work its
    // controls. The result is null when no dialog opened.
    HWND Open()
    {
        PREFDLG_Open(w->frameWindow);
        PumpMessages();
        return PREFDLG_Window();
    }
    static HWND Page(int page) { return PREFDLG_Page(page); }
    // CB_SETCURSEL sends the page no CBN_SELCHANGE. That is enough for lists that are read at OK;
    // a test that needs the notification sends it itself.
    static void Choose(HWND page, int id, int line)
    {
        SendDlgItemMessageA(page, id, CB_SETCURSEL, line, 0);
    }
    static std::string ComboText(HWND page, int id)
    {
        char text[256] = "";
        // CB_GETCURSEL answers -1 when no line is selected, and the text then stays empty.
        LRESULT line = SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0);
        if (line >= 0)
            SendDlgItemMessageA(page, id, CB_GETLBTEXT, line, (LPARAM)text);
        return text;
    }
    // The page the dialog shows.
    static int ShownPage()
    {
        // IsWindowVisible also looks at the parents, so the answer is -1 too when the dialog
        // itself is hidden.
        for (int i = 0; i < PREF_PAGE_COUNT; i++)
            if (IsWindowVisible(Page(i)))
                return i;
        return -1;
    }
};

TEST_F(PrefDialog, OpensWithEveryPageShowingItsSettingsAndEveryWindowDisabled)
{
    // Set before Open, because the controls take their values as the dialog opens.
    gPrefs.Reformat_Handling = 2;
    gPrefs.Dither_Colors = 1;
    gPrefs.Display_Text_Size = 3;
    strcpy(gPrefs.Fonts_Main, "no such face at all");
    gPrefs.Size_Kilobytes = 1234;
    strcpy(gPrefs.HTTP_Proxy_Server, "http://proxy.example:8080/");
    strcpy(gPrefs.FTP_Proxy_Server, "http://ftp.example/");
    strcpy(gPrefs.Gopher_Proxy_Server, "http://");   // shorter than 8
    strcpy(gPrefs.Home_Page, "http://home.example/");
    strcpy(gPrefs.Accept_Language_Header, "de");
    gPrefs.Max_Connections = 3;

    HWND dialog = Open();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(IsWindowEnabled(w->frameWindow));
    EXPECT_TRUE(gModalLock.busy);
    EXPECT_EQ(PREF_PAGE_DISPLAY, ShownPage());
    for (int i = 0; i < PREF_PAGE_COUNT; i++)
        ASSERT_TRUE(Page(i)) << i;
    RECT frame, page;
    GetWindowRect(dialog, &frame);
    GetWindowRect(Page(PREF_PAGE_CACHE), &page);
    // The page's corner is in screen coordinates and has to be turned into the dialog's own before
    // it can be compared with the margin of 10.
    POINT at = {page.left, page.top};
    ScreenToClient(dialog, &at);
    EXPECT_EQ(10, at.x);
    EXPECT_EQ(10, at.y);

    EXPECT_FALSE(Checked(Page(PREF_PAGE_DISPLAY), IDC_DISPLAY_REFORMAT_ONCE));
    EXPECT_TRUE(Checked(Page(PREF_PAGE_DISPLAY), IDC_DISPLAY_REFORMAT_EACH));
    EXPECT_TRUE(Checked(Page(PREF_PAGE_DISPLAY), IDC_DISPLAY_DITHER));
    HWND fonts = Page(PREF_PAGE_FONTS);
    // The lines count from 0, so text size 3 is the fourth line.
    EXPECT_EQ("Large", ComboText(fonts, IDC_FONTS_DISPLAY_SIZE));
    EXPECT_EQ(0, SendDlgItemMessageA(fonts, IDC_FONTS_MAIN, CB_GETCURSEL, 0, 0));   // not installed
    EXPECT_GT(SendDlgItemMessageA(fonts, IDC_FONTS_MAIN, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ("1234", ControlText(Page(PREF_PAGE_CACHE), IDC_CACHE_SIZE));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(Page(PREF_PAGE_CACHE), IDC_CACHE_DIRECTORY)));
    HWND proxies = Page(PREF_PAGE_PROXIES);
    EXPECT_EQ("proxy.example", ControlText(proxies, IDC_PROXY_HTTP_HOST));
    EXPECT_EQ("8080", ControlText(proxies, IDC_PROXY_HTTP_PORT));
    EXPECT_EQ("ftp.example", ControlText(proxies, IDC_PROXY_FTP_HOST));
    // The FTP setting names no port, and the page fills in 80.
    EXPECT_EQ("80", ControlText(proxies, IDC_PROXY_FTP_PORT));
    EXPECT_EQ("", ControlText(proxies, IDC_PROXY_GOPHER_HOST));
    EXPECT_EQ("", ControlText(proxies, IDC_PROXY_GOPHER_PORT));
    HWND misc = Page(PREF_PAGE_MISC);
    EXPECT_EQ("http://home.example/", ControlText(misc, IDC_MISC_HOME_PAGE));
    EXPECT_EQ("German (de)", ComboText(misc, IDC_MISC_LANGUAGE));
    EXPECT_TRUE(Checked(misc, IDC_MISC_CONNECTIONS));

    // Another settings dialog cannot open meanwhile.
    PREFDLG_Open(w->frameWindow);
    EXPECT_EQ(dialog, PREFDLG_Window());

    PressButton(dialog, IDOK);   // nothing changed: only the connections rule applies
    EXPECT_FALSE(PREFDLG_Window());
    EXPECT_TRUE(IsWindowEnabled(w->frameWindow));
    EXPECT_FALSE(gModalLock.busy);
    // The box has only two states: checked stores 5 and unchecked stores 1. The 3 set above showed
    // as checked, so OK turns it into 5 although nobody touched the box.
    EXPECT_EQ(5, gPrefs.Max_Connections);
    EXPECT_STRNE("no such face at all", gPrefs.Fonts_Main);   // the first family now
    EXPECT_STREQ("http://proxy.example:8080/", gPrefs.HTTP_Proxy_Server);
    EXPECT_STREQ("http://", gPrefs.Gopher_Proxy_Server);   // fields left alone: kept as it was
    EXPECT_EQ("5", IniValue("Main", "Max_Connections"));
}

TEST_F(PrefDialog, OkStoresEveryPageWritesTheIniAndTheProgramUsesIt)
{
    gPrefs.Use_System_Colors = 0;
    // The toolbar has to be there at first, so that its buttons can be seen to go after OK.
    gPrefs.Show_Toolbar = 1;
    HWND dialog = Open();
    ASSERT_TRUE(dialog);

    HWND display = Page(PREF_PAGE_DISPLAY);
    CheckRadioButton(display, IDC_DISPLAY_REFORMAT_ONCE, IDC_DISPLAY_REFORMAT_EACH,
                     IDC_DISPLAY_REFORMAT_EACH);
    CheckDlgButton(display, IDC_DISPLAY_LOAD_IMAGES, BST_UNCHECKED);

    HWND fonts = Page(PREF_PAGE_FONTS);
    Choose(fonts, IDC_FONTS_DISPLAY_SIZE, 4);
    // The installed fonts differ between machines, so the test takes the last line of the list,
    // whatever it is, and remembers its text for the checks below.
    int last = (int)SendDlgItemMessageA(fonts, IDC_FONTS_MAIN, CB_GETCOUNT, 0, 0) - 1;
    Choose(fonts, IDC_FONTS_MAIN, last);
    std::string face = ComboText(fonts, IDC_FONTS_MAIN);

    HWND cache = Page(PREF_PAGE_CACHE);
    SetDlgItemTextA(cache, IDC_CACHE_SIZE, "2048");
    Choose(cache, IDC_CACHE_VERIFY, 2);
    CheckDlgButton(cache, IDC_CACHE_CLEAR_ON_EXIT, BST_CHECKED);

    HWND proxies = Page(PREF_PAGE_PROXIES);
    SetDlgItemTextA(proxies, IDC_PROXY_HTTP_HOST, "proxy.example");
    SetDlgItemTextA(proxies, IDC_PROXY_HTTP_PORT, "3128");
    SetDlgItemTextA(proxies, IDC_PROXY_FTP_HOST, "ftpproxy");   // no port: 80
    SetDlgItemTextA(proxies, IDC_PROXY_BYPASS, "local.example");

    HWND misc = Page(PREF_PAGE_MISC);
    SetDlgItemTextA(misc, IDC_MISC_HOME_PAGE, "http://home.example/start.htm");
    SetDlgItemTextA(misc, IDC_MISC_EMAIL, "user@mail.example");
    SetDlgItemTextA(misc, IDC_MISC_EMAIL_SERVER, "smtp.example");
    SetDlgItemTextA(misc, IDC_MISC_NEWS_SERVER, "news.example");
    Choose(misc, IDC_MISC_LANGUAGE, 3);
    CheckDlgButton(misc, IDC_MISC_SHOW_TOOLBAR, BST_UNCHECKED);
    CheckDlgButton(misc, IDC_MISC_CONNECTIONS, BST_UNCHECKED);
    ASSERT_TRUE(w->buttonBarWindow);

    // One press stores all the pages, including those that were never shown.
    PressButton(dialog, IDOK);
    ASSERT_FALSE(PREFDLG_Window());

    EXPECT_EQ(2, gPrefs.Reformat_Handling);
    EXPECT_EQ(0, gPrefs.Display_Inline_Images);
    EXPECT_EQ(4, gPrefs.Display_Text_Size);
    EXPECT_EQ(face, gPrefs.Fonts_Main);
    EXPECT_EQ(2048, gPrefs.Size_Kilobytes);
    EXPECT_EQ(2, gPrefs.Verify_Policy);
    EXPECT_EQ(1, gPrefs.Clear_On_Exit);
    // Host and port are joined into one address with a scheme and a closing slash; the FTP host,
    // typed without a port, gets 80.
    EXPECT_STREQ("http://proxy.example:3128/", gPrefs.HTTP_Proxy_Server);
    EXPECT_STREQ("http://ftpproxy:80/", gPrefs.FTP_Proxy_Server);
    EXPECT_STREQ("fr", gPrefs.Accept_Language_Header);
    EXPECT_EQ(1, gPrefs.Max_Connections);

    // The INI file holds it, in the form the program reads at start.
    EXPECT_EQ("2", IniValue("Main", "Reformat_Handling"));
    EXPECT_EQ("no", IniValue("Main", "Display Inline Images"));
    EXPECT_EQ(face, IniValue("Fonts", "Main"));
    EXPECT_EQ("2048", IniValue("MainDiskCache", "Size_Kilobytes"));
    EXPECT_EQ("http://proxy.example:3128/", IniValue("Services", "HTTP_Proxy_Server"));
    EXPECT_EQ("local.example", IniValue("Services", "No_Proxy"));
    EXPECT_EQ("http://home.example/start.htm", IniValue("Main", "Home Page"));
    // The page has one field for the mail server, and its value is written under two keys.
    EXPECT_EQ("smtp.example", IniValue("Mailto", "SMTP_Server"));
    EXPECT_EQ("smtp.example", IniValue("Mailto", "Email_Server"));
    EXPECT_EQ("news.example", IniValue("Services", "NNTP_Server"));
    EXPECT_EQ("fr", IniValue("Main", "Accept_Language_Header"));
    EXPECT_EQ("no", IniValue("Main", "Show Toolbar"));
    // The defaults overwrite gPrefs before the file is read, so values that match the copy must
    // have come from the INI file and not from memory.
    Preferences stored = gPrefs;
    PREF_SetDefaults();
    PREF_ReadIni();
    EXPECT_EQ(stored.Size_Kilobytes, gPrefs.Size_Kilobytes);
    EXPECT_STREQ(stored.Fonts_Main, gPrefs.Fonts_Main);
    EXPECT_STREQ(stored.Home_Page, gPrefs.Home_Page);
    EXPECT_STREQ(stored.FTP_Proxy_Server, gPrefs.FTP_Proxy_Server);
    EXPECT_EQ(stored.Display_Text_Size, gPrefs.Display_Text_Size);
    EXPECT_EQ(stored.Max_Connections, gPrefs.Max_Connections);

    // And the program uses it at once.
    EXPECT_EQ(nullptr, w->buttonBarWindow);   // the toolbar was rebuilt without buttons
    char home[1025];
    PREF_GetHomePageURL(home);
    EXPECT_STREQ("http://home.example/start.htm", home);
    EXPECT_EQ(PROXY_HTTP, ACC_ProxyKindForURL("http://any.example/"));
    // This host is on the bypass list typed above, so the HTTP proxy does not apply to it.
    EXPECT_EQ(PROXY_NONE, ACC_ProxyKindForURL("http://local.example/"));
    EXPECT_EQ(PROXY_FTP, ACC_ProxyKindForURL("ftp://files.example/"));
    EXPECT_STREQ(face.c_str(), FONT_GetDefault(0)->logFont.lfFaceName);
    std::string cacheDir = TEST_ScratchDir("lumeret-prefcache");
    strcpy(gPrefs.DiskCache_Directory, cacheDir.c_str());
    gPrefs.Enable_Disk_Cache = 1;
    DCACHE_Restart();   // empty: the limit alone decides
    // The limit of 2048 kilobytes is 2048 * 1024 = 2097152 bytes: a file of just that size fits
    // and one byte more does not.
    EXPECT_EQ(1, DCACHE_MakeRoom(2048 * 1024));
    EXPECT_EQ(0, DCACHE_MakeRoom(2048 * 1024 + 1));
    // The cache is turned off and restarted before its directory is removed, so that later tests
    // do not run with a cache whose directory is gone.
    gPrefs.Enable_Disk_Cache = 0;
    DCACHE_Restart();
    TEST_RemoveTree(cacheDir);
}

TEST_F(PrefDialog, CancelAfterChangingEveryPageChangesNothingAndWritesNothing)
{
    // Copied before the dialog opens, so a setting changed by the mere opening would be noticed as
    // well.
    Preferences before = gPrefs;
    HWND dialog = Open();
    ASSERT_TRUE(dialog);
    CheckRadioButton(Page(PREF_PAGE_DISPLAY), IDC_DISPLAY_REFORMAT_ONCE, IDC_DISPLAY_REFORMAT_EACH,
                     IDC_DISPLAY_REFORMAT_EACH);
    Choose(Page(PREF_PAGE_FONTS), IDC_FONTS_PRINT_SIZE, 4);
    CheckDlgButton(Page(PREF_PAGE_COLORS), IDC_COLORS_SYSTEM, BST_CHECKED);
    SetDlgItemTextA(Page(PREF_PAGE_CACHE), IDC_CACHE_SIZE, "77");
    SetDlgItemTextA(Page(PREF_PAGE_PROXIES), IDC_PROXY_HTTP_HOST, "proxy.example");
    SetDlgItemTextA(Page(PREF_PAGE_MISC), IDC_MISC_HOME_PAGE, "http://elsewhere.example/");
    PressButton(dialog, IDCANCEL);
    EXPECT_FALSE(PREFDLG_Window());
    EXPECT_TRUE(IsWindowEnabled(w->frameWindow));
    EXPECT_FALSE(gModalLock.busy);
    // Compares the whole structure, which also catches a change in a setting that no line here
    // names.
    EXPECT_EQ(0, memcmp(&before, &gPrefs, sizeof before));
    EXPECT_FALSE(IniExists());
}

TEST_F(PrefDialog, BadTypedValuesAreRefusedWithAMessageAndNothingIsStored)
{
    // Only the beginning of the message is compared, so a case may give just its first words. Each
    // text is typed into one control of an otherwise valid dialog.
    struct Case {
        int page, id;
        const char *text, *message;
    } cases[] = {
        {PREF_PAGE_CACHE, IDC_CACHE_SIZE, "lots", "'lots' is not a whole number from 1 to 4194303."},
        {PREF_PAGE_CACHE, IDC_CACHE_SIZE, "0", "'0' is not a whole number from 1 to 4194303."},
        {PREF_PAGE_CACHE, IDC_CACHE_SIZE, "99999999", "'99999999' is not a whole number"},
        {PREF_PAGE_CACHE, IDC_CACHE_DIRECTORY, "Q:\\no\\such\\drive",
         "The directory 'Q:\\no\\such\\drive' does not exist and cannot be made."},
        {PREF_PAGE_PROXIES, IDC_PROXY_HTTP_PORT, "http", "'http' is not a port"},
        {PREF_PAGE_PROXIES, IDC_PROXY_GOPHER_PORT, "70000", "'70000' is not a port"},
        {PREF_PAGE_PROXIES, IDC_PROXY_FTP_HOST, "http://x", "'http://x' is not a host name"},
    };
    for (const Case &c : cases) {
        Preferences before = gPrefs;
        HWND dialog = Open();
        ASSERT_TRUE(dialog);
        // A good change on an earlier page must not be stored either.
        CheckDlgButton(Page(PREF_PAGE_DISPLAY), IDC_DISPLAY_DITHER,
                       gPrefs.Dither_Colors ? BST_UNCHECKED : BST_CHECKED);
        HWND proxies = Page(PREF_PAGE_PROXIES);
        // Gives all three proxies a valid host, so that in the port cases only the port is wrong.
        // The text of the case goes in afterwards, because the last case replaces one of these
        // hosts.
        for (int id : {IDC_PROXY_HTTP_HOST, IDC_PROXY_GOPHER_HOST, IDC_PROXY_FTP_HOST})
            SetDlgItemTextA(proxies, id, "proxy.example");
        SetDlgItemTextA(Page(c.page), c.id, c.text);
        // The message box runs its own message loop inside PressButton, and the watcher's timer
        // answers it from there. Without the watcher the press of OK would not return.
        MessageBoxWatcher boxes;
        PressButton(dialog, IDOK);
        EXPECT_EQ(1, MessageBoxWatcher::count) << c.text;
        EXPECT_EQ(0u, MessageBoxWatcher::lastText.find(c.message)) << MessageBoxWatcher::lastText;
        EXPECT_EQ(dialog, PREFDLG_Window()) << c.text;   // still open, on the page at fault
        // The dialog was opened on the Display page and has to turn to the page of the bad value
        // by itself, with the focus in that control.
        EXPECT_EQ(c.page, ShownPage()) << c.text;
        EXPECT_EQ(GetDlgItem(Page(c.page), c.id), GetFocus()) << c.text;
        EXPECT_EQ(0, memcmp(&before, &gPrefs, sizeof before)) << c.text;
        EXPECT_FALSE(IniExists()) << c.text;
        // The dialog stays open after a refusal, so it is cancelled here before the next case
        // opens a new one.
        PressButton(dialog, IDCANCEL);
    }
}

TEST_F(PrefDialog, ProxyFieldsSplitAndJoin)
{
    struct { const char *setting, *host, *port; } splits[] = {
        {"http://proxy.example:8080/", "proxy.example", "8080"},
        {"http://proxy.example/", "proxy.example", "80"},
        {"http://proxy.example", "proxy.example", "80"},
        {"http://a", "a", "80"},
        {"http://", "", ""},
        {"", "", ""},
    };
    for (auto &s : splits) {
        char host[1025], port[16];
        PREFDLG_SplitProxy(s.setting, host, port);
        EXPECT_STREQ(s.host, host) << s.setting;
        EXPECT_STREQ(s.port, port) << s.setting;
    }
    // An empty port and a port of 0 both become 80, while an empty host gives an empty setting
    // whatever the port.
    struct { const char *host, *port, *setting; } joins[] = {
        {"proxy.example", "8080", "http://proxy.example:8080/"},
        {"proxy.example", "", "http://proxy.example:80/"},
        {"proxy.example", "0", "http://proxy.example:80/"},
        {"", "8080", ""},
    };
    for (auto &j : joins) {
        char setting[1025];
        PREFDLG_JoinProxy(j.host, j.port, setting);
        EXPECT_STREQ(j.setting, setting) << j.host << ":" << j.port;
    }
    // The host alone is longer than the buffer. The result is cut to 1024 characters, which with
    // the closing zero fill the 1025 bytes.
    std::string longHost(1100, 'h');
    char setting[1025];
    PREFDLG_JoinProxy(longHost.c_str(), "80", setting);
    EXPECT_EQ(1024u, strlen(setting));

    // Through the page: a cleared host stores no proxy; one written by
    // hand in a form the fields cannot show stays when they are untouched.
    strcpy(gPrefs.HTTP_Proxy_Server, "http://proxy.example:8080/");
    strcpy(gPrefs.FTP_Proxy_Server, "ftpproxy.example:21");
    HWND dialog = Open();
    // The port field still holds 8080; the empty host alone decides that no proxy is stored.
    SetDlgItemTextA(Page(PREF_PAGE_PROXIES), IDC_PROXY_HTTP_HOST, "");
    PressButton(dialog, IDOK);
    EXPECT_STREQ("", gPrefs.HTTP_Proxy_Server);
    EXPECT_STREQ("ftpproxy.example:21", gPrefs.FTP_Proxy_Server);
    EXPECT_EQ("", IniValue("Services", "HTTP_Proxy_Server"));
}

TEST_F(PrefDialog, LanguageLinesAndAnUnlistedLanguageKept)
{
    // The whole code has to match: "en-us" is not taken for "en", nor "e" for the start of it. An
    // empty setting counts as the first line, as "en" does.
    struct { const char *setting; int line; } lines[] = {
        {"", 0}, {"en", 0}, {"de", 1}, {"zh", 9}, {"en-us", -1}, {"e", -1}};
    for (auto &l : lines)
        EXPECT_EQ(l.line, PREFDLG_LanguageLine(l.setting)) << l.setting;
    char code[32];
    PREFDLG_LanguageCode(7, code);
    EXPECT_STREQ("pt", code);

    strcpy(gPrefs.Accept_Language_Header, "en-us");
    HWND dialog = Open();
    // An unlisted language leaves the list without a selection, and OK with no selection leaves
    // the setting as it was.
    EXPECT_EQ("", ComboText(Page(PREF_PAGE_MISC), IDC_MISC_LANGUAGE));
    PressButton(dialog, IDOK);
    EXPECT_STREQ("en-us", gPrefs.Accept_Language_Header);
}

TEST_F(PrefDialog, ReopeningShowsThePageShownLast)
{
    HWND dialog = Open();
    SendDlgItemMessageA(dialog, IDC_PREF_CHOOSER, CB_SETCURSEL, PREF_PAGE_PROXIES, 0);
    // Sent by hand, as a real choice by the user would do; setting the selection alone does not
    // tell the dialog to change the page.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_PREF_CHOOSER, CBN_SELCHANGE),
                 (LPARAM)GetDlgItem(dialog, IDC_PREF_CHOOSER));
    EXPECT_EQ(PREF_PAGE_PROXIES, ShownPage());
    // The page is remembered even when the dialog is cancelled, unlike the settings.
    PressButton(dialog, IDCANCEL);
    dialog = Open();
    EXPECT_EQ(PREF_PAGE_PROXIES, ShownPage());
    char line[64];
    GetDlgItemTextA(dialog, IDC_PREF_CHOOSER, line, sizeof line);
    EXPECT_STREQ("Proxies", line);
}

TEST_F(PrefDialog, LinkColorPickerAnswersOnlyItsOwnSwatch)
{
    gPrefs.Background_Color = RGB(0, 128, 128);
    gPrefs.Text_Color = RGB(0, 0, 0);
    gPrefs.Anchor_Color = RGB(0, 0, 255);
    HWND dialog = Open();
    HWND colors = Page(PREF_PAGE_COLORS);
    PressButton(colors, IDC_COLORS_BACKGROUND_SET);
    HWND picker = FindWindowA("#32770", "Link Color");
    ASSERT_TRUE(picker);
    EXPECT_FALSE(IsWindowEnabled(dialog));   // waits for the picker
    // The picker opens with the focus on the swatch of the present colour, here the seventh.
    EXPECT_EQ(GetDlgItem(picker, IDC_SWATCH_FIRST + 6), GetFocus());   // (0,128,128)
    // A press on a swatch only marks it; the choice reaches the Colors page with the picker's OK.
    PressButton(picker, IDC_SWATCH_FIRST + 11);   // yellow
    PressButton(picker, IDOK);
    EXPECT_FALSE(IsWindow(picker));
    EXPECT_TRUE(IsWindowEnabled(dialog));

    // Cancel in the picker changes nothing.
    PressButton(colors, IDC_COLORS_TEXT_SET);
    // Looked up again, because the first picker's window was destroyed by its OK.
    picker = FindWindowA("#32770", "Link Color");
    ASSERT_TRUE(picker);
    PressButton(picker, IDC_SWATCH_FIRST + 9);
    PressButton(picker, IDCANCEL);
    // The yellow chosen in the first picker is still held by the dialog and reaches gPrefs only
    // with the dialog's own OK.
    EXPECT_EQ(RGB(0, 128, 128), gPrefs.Background_Color);   // not before OK

    PressButton(dialog, IDOK);
    EXPECT_EQ(RGB(255, 255, 0), gPrefs.Background_Color);
    EXPECT_EQ(RGB(0, 0, 0), gPrefs.Text_Color);
    EXPECT_EQ(RGB(0, 0, 255), gPrefs.Anchor_Color);
    // The INI file holds a colour as its red, green and blue values in decimal, with commas
    // between them.
    EXPECT_EQ("255,255,0", IniValue("Settings", "Background_Color"));
    EXPECT_EQ(RGB(255, 255, 0), PREF_GetBackgroundColor());
}

TEST_F(PrefDialog, FlushCacheEmptiesTheCacheAndShowsTheNewSizeInKilobytes)
{
    std::string cacheDir = TEST_ScratchDir("lumeret-flush");
    strcpy(gPrefs.DiskCache_Directory, cacheDir.c_str());
    gPrefs.Enable_Disk_Cache = 1;
    DCACHE_Restart();
    CacheEntry *entry = DCACHE_NewEntry("http://h.example/a.htm", ATOM_For("text/html"), 5000);
    ASSERT_TRUE(entry);
    // The name is copied, so that the check after the flush does not have to go through the entry.
    std::string file = entry->file;
    TEST_WriteFile(file, std::string(5000, 'x'));
    DCACHE_CommitEntry(entry, "http://h.example/a.htm");

    HWND dialog = Open();
    HWND cache = Page(PREF_PAGE_CACHE);
    // 5000 / 1024 is 4.88, and the fraction is dropped.
    EXPECT_EQ("4", ControlText(cache, IDC_CACHE_CURRENT));   // 5000 bytes, whole kilobytes
    // Acts at once and does not wait for OK: the file is gone while the dialog is still open, and
    // the Cancel below does not bring it back.
    PressButton(cache, IDC_CACHE_FLUSH);
    EXPECT_EQ("0", ControlText(cache, IDC_CACHE_CURRENT));
    EXPECT_FALSE(TEST_FileExists(file));
    PressButton(dialog, IDCANCEL);
    gPrefs.Enable_Disk_Cache = 0;
    DCACHE_Restart();
    TEST_RemoveTree(cacheDir);
}

TEST_F(PrefDialog, HeldLockBeepsAndOpensNothing)
{
    // Takes the lock as another modal dialog would hold it. The frame window has to stay enabled,
    // since no dialog comes up that would enable it again.
    ASSERT_TRUE(LOCK_TryAcquire(&gModalLock));
    PREFDLG_Open(w->frameWindow);
    EXPECT_FALSE(PREFDLG_Window());
    EXPECT_TRUE(IsWindowEnabled(w->frameWindow));
    // The lock is global, so if it stayed held no later test could open the dialog.
    LOCK_Release(&gModalLock);
}

// Answers the Select Directory dialog once it is open: confirms the name
// it proposes.
std::string gSeenLabel;
// Called from the message loop of the open dialog, while DLG_SelectDirectory has not yet returned.
// Ticks that come before the window exists do nothing; the first that finds it stops the timer, so
// the dialog is answered once.
void CALLBACK ConfirmSelectDirectory(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND box = FindWindowA("#32770", "Select Directory");
    if (!box)
        return;
    KillTimer(0, timer);
    gSeenLabel = ControlText(box, 0x442);
    // Posted and not sent, so that this callback returns before the dialog begins to close.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

TEST_F(PrefDialog, SelectDirectoryAnswersTheDirectoryConfirmed)
{
    std::string dir = TEST_ScratchDir("lumeret-selectdir");
    char chosen[MAX_PATH + 1];
    // The buffer serves both ways: it holds the directory to start from and receives the one
    // confirmed.
    strcpy(chosen, dir.c_str());
    gSeenLabel.clear();
    UINT_PTR timer = SetTimer(0, 0, 100, ConfirmSelectDirectory);
    int answer = DLG_SelectDirectory(w->frameWindow, chosen);
    // Stops the timer when the callback never found the dialog; if it is already stopped, the call
    // merely fails.
    KillTimer(0, timer);
    EXPECT_EQ(1, answer);
    // The scratch directory's name ends in a backslash and the answer comes without it.
    EXPECT_EQ(dir.substr(0, dir.size() - 1), chosen);
    EXPECT_EQ("File &NOT:", gSeenLabel);
    TEST_RemoveTree(dir);
}

TEST(PreferenceChecks, NumbersAndDirectories)
{
    long value = -1;
    EXPECT_TRUE(PREFDLG_ParseNumber(" 42 ", 1, 100, &value));
    EXPECT_EQ(42, value);
    // 0 and 101 lie just outside the range of 1 to 100, and the last text is too large for a long;
    // it has to be refused and not cut down to some number that fits.
    for (const char *bad : {"", "-3", "4x", "101", "0", "99999999999999999999"})
        EXPECT_FALSE(PREFDLG_ParseNumber(bad, 1, 100, &value)) << bad;
    std::string dir = TEST_ScratchDir("lumeret-makedir");
    // Neither a nor b exists yet, so the missing parents have to be made along with the last
    // directory.
    EXPECT_TRUE(PREFDLG_MakeDirectory((dir + "a\\b\\c").c_str()));
    EXPECT_TRUE(PREFDLG_MakeDirectory(dir.c_str()));   // exists
    TEST_WriteFile(dir + "file", "x");
    // A file of that name does not count as an existing directory.
    EXPECT_FALSE(PREFDLG_MakeDirectory((dir + "file").c_str()));
    EXPECT_FALSE(PREFDLG_MakeDirectory(""));
    TEST_RemoveTree(dir);
}

}  // namespace
