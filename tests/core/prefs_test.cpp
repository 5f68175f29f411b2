/* The preferences store against real INI files read and written through
 * the profile functions: defaults, each kind of key, unusable values, the
 * write-back (and the keys it must leave alone), the Custom URL menu and
 * the file locations. */
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "core/app.h"
#include "core/error.h"
#include "core/hashlist.h"
#include "core/prefs.h"
#include "core/window.h"
#include "ini_fixture.h"

namespace {

// Runs the preferences code on real INI files: a test writes a file, loads it into the global
// gPrefs, and compares the fields or the file after a write-back. Loading means defaults first and
// the file on top. The tests share gPrefs, gIniPath and the hook tables, so each sets up what it
// needs, and those that replace hooks or the program path put the old ones back. The later tests
// build menus, paths, page addresses and launch reports from the loaded values.
void readWith(const char *text)
{
    useIni(text);
    // Without this step a key missing from the text would keep what an earlier test left in
    // gPrefs.
    PREF_SetDefaults();
    PREF_ReadIni();
}

TEST(PrefsTest, MissingFileGivesTheDefaults)
{
    // The directory does not exist, so each profile read falls back to the default it is given.
    strcpy(gIniPath, "C:\\no\\such\\dir\\lumeret.ini");
    PREF_SetDefaults();
    PREF_ReadIni();
    const Preferences &p = gPrefs;
    EXPECT_EQ(0, p.Enable_Disk_Cache);
    EXPECT_EQ(2048, p.Size_Kilobytes);
    EXPECT_STREQ("Times New Roman", p.Fonts_Main);
    EXPECT_STREQ("Courier New", p.Fonts_Monospace);
    EXPECT_STREQ("iso-8859-1", p.Default_Character_Set);
    EXPECT_EQ(1, p.Display_Inline_Images);
    EXPECT_EQ(1, p.Use_Async_DNS);
    EXPECT_EQ(RGB(0, 0, 255), p.Anchor_Color);
    EXPECT_EQ(RGB(0, 128, 128), p.Anchor_Color_Visited);
    // This default is the user's system colour, not a fixed one, so the expected value has to be
    // asked of Windows too.
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), p.Background_Color);
    EXPECT_STREQ("hotlist.htm", p.Hotlist_File);
    EXPECT_STREQ("globhist.htm", p.GlobHist_File);
    EXPECT_STREQ("initial.htm", p.Home_Page);
    EXPECT_EQ(5, p.Max_Connections);
    EXPECT_EQ(1, p.Reformat_Handling);
    EXPECT_EQ(4, p.Document_Caching_Number);
    EXPECT_EQ(50, p.Image_Caching_Number);
    EXPECT_EQ(120, p.Socket_Connect_Timeout);
    // CW_USEDEFAULT as x leaves the placement to Windows; the y of 0 stands for no choice of its
    // own.
    EXPECT_EQ(CW_USEDEFAULT, p.Document_Window_X);
    EXPECT_EQ(0, p.Document_Window_Y);
    EXPECT_EQ(500, p.Document_Window_Width);
    EXPECT_FLOAT_EQ(0.75f, p.pageSetup.marginBottom);
    EXPECT_STREQ("Page &p of &P", p.pageSetup.headerRight);
    EXPECT_STREQ("&t", p.pageSetup.footerRight);
    EXPECT_EQ(0, p.Custom_URL_Enable);
    EXPECT_EQ(nullptr, p.customURLs);
}

/* The defaults of tables kept above the settings are asked of their layers. */
int gViewerDefaults, gButtonDefaults;
void countViewerDefaults() { gViewerDefaults++; }
void countButtonDefaults() { gButtonDefaults++; }

TEST(PrefsTest, DefaultsOfTheTablesAboveAreAskedOfTheirLayers)
{
    // The table is global, so it is copied here and put back at the end; otherwise later calls of
    // PREF_SetDefaults would go on counting.
    PrefsAbove kept = gPrefsAbove;
    gPrefsAbove.setViewerDefaults = countViewerDefaults;
    gPrefsAbove.setButtonDefaults = countButtonDefaults;
    gViewerDefaults = gButtonDefaults = 0;
    PREF_SetDefaults();
    EXPECT_EQ(1, gViewerDefaults);
    EXPECT_EQ(1, gButtonDefaults);
    gPrefsAbove = kept;
}

TEST(PrefsTest, BooleansAreYesOrTrueInAnyCase)
{
    // Words other than yes and true mean off, even "1" and "on". Inline images default to 1, so
    // their 0 shows that such a word is read as no and not ignored.
    readWith("[Main]\nDisplay Inline Images=1\nDither_Colors=TRUE\nStrict_HTML=Yes\n"
             "Enable_Disk_Cache=on\n[Services]\nUse_Async_DNS=no\n");
    EXPECT_EQ(0, gPrefs.Display_Inline_Images);
    EXPECT_EQ(1, gPrefs.Dither_Colors);
    EXPECT_EQ(1, gPrefs.Strict_HTML);
    EXPECT_EQ(0, gPrefs.Enable_Disk_Cache);
    EXPECT_EQ(0, gPrefs.Use_Async_DNS);
    EXPECT_EQ(1, gPrefs.Anchor_Underline);  /* missing: default kept */
}

TEST(PrefsTest, ColoursAreKeptInRange)
{
    readWith("[Settings]\nAnchor Color=300,20,-5\nAnchor Color Visited=1,2,3\n"
             "Text_Color=7,8\nBackground_Color=junk\n");
    // A component out of range keeps its default and is not clamped: 300 gives way to the default
    // red 0, -5 to the default blue 255, and 20 is taken.
    EXPECT_EQ(RGB(0, 20, 255), gPrefs.Anchor_Color);
    EXPECT_EQ(RGB(1, 2, 3), gPrefs.Anchor_Color_Visited);
    COLORREF text = GetSysColor(COLOR_WINDOWTEXT), back = GetSysColor(COLOR_WINDOW);
    // With two numbers given, the third comes from the default colour; with none readable the
    // whole default stays.
    EXPECT_EQ(RGB(7, 8, GetBValue(text)), gPrefs.Text_Color);
    EXPECT_EQ(back, gPrefs.Background_Color);
}

TEST(PrefsTest, OneProxyServesEverySchemeUnlessOneIsNamed)
{
    readWith("[Services]\nProxy_Server=http://proxy:8080/\n");
    EXPECT_STREQ("http://proxy:8080/", gPrefs.HTTP_Proxy_Server);
    EXPECT_STREQ("http://proxy:8080/", gPrefs.Gopher_Proxy_Server);
    EXPECT_STREQ("http://proxy:8080/", gPrefs.FTP_Proxy_Server);

    // An FTP key that is present but empty means no proxy for FTP, unlike a missing key, which
    // falls back to Proxy_Server as Gopher does here.
    readWith("[Services]\nProxy_Server=http://proxy:8080/\nFTP_Proxy_Server=\n"
             "HTTP_Proxy_Server=http://other/\n");
    EXPECT_STREQ("http://other/", gPrefs.HTTP_Proxy_Server);
    EXPECT_STREQ("http://proxy:8080/", gPrefs.Gopher_Proxy_Server);
    EXPECT_STREQ("", gPrefs.FTP_Proxy_Server);
}

TEST(PrefsTest, MailServerFromEitherKeyTheNewerWinning)
{
    readWith("[Mailto]\nEmail_Server=old.example\n");
    EXPECT_STREQ("old.example", gPrefs.SMTP_Server);
    // SMTP_Server wins when both keys are there; Email_Server counts when it stands alone.
    readWith("[Mailto]\nEmail_Server=old.example\nSMTP_Server=new.example\n");
    EXPECT_STREQ("new.example", gPrefs.SMTP_Server);
}

TEST(PrefsTest, WindowPlacementOffTheScreenIsTheDefaultPlacement)
{
    char text[200];
    // One pixel past the screen width, whatever the display, so the x is unusable and the valid y
    // of 10 is dropped with it.
    snprintf(text, sizeof text, "[Document Windows]\nx=%d\ny=10\n", GetSystemMetrics(SM_CXSCREEN) + 1);
    readWith(text);
    EXPECT_EQ(CW_USEDEFAULT, gPrefs.Document_Window_X);
    EXPECT_EQ(0, gPrefs.Document_Window_Y);
    // Without an x the position is the default one, but the width is judged separately and still
    // taken.
    readWith("[Document Windows]\ny=10\nwidth=640\n");
    EXPECT_EQ(CW_USEDEFAULT, gPrefs.Document_Window_X);
    EXPECT_EQ(640, gPrefs.Document_Window_Width);
    readWith("[Document Windows]\nx=20\ny=30\n");
    EXPECT_EQ(20, gPrefs.Document_Window_X);
    EXPECT_EQ(30, gPrefs.Document_Window_Y);
    // A negative y rejects the x of 20 as well: the two coordinates are used together or not at
    // all.
    readWith("[Document Windows]\nx=20\ny=-1\n");
    EXPECT_EQ(CW_USEDEFAULT, gPrefs.Document_Window_X);
}

TEST(PrefsTest, MarginsAndTextsOfThePageSetup)
{
    // A margin is read as far as it looks like a number: "1.5in" gives 1.5, and "abc" gives 0, not
    // the default. Just a missing key, as for the right margin, leaves 0.75.
    readWith("[PageSetup]\nmargin_left=abc\nmargin_top=1.5in\nheader_left=My header\n");
    EXPECT_FLOAT_EQ(0.0f, gPrefs.pageSetup.marginLeft);
    EXPECT_FLOAT_EQ(1.5f, gPrefs.pageSetup.marginTop);
    EXPECT_FLOAT_EQ(0.75f, gPrefs.pageSetup.marginRight);
    EXPECT_STREQ("My header", gPrefs.pageSetup.headerLeft);
}

TEST(PrefsTest, LongTextsAreCutToTheirFields)
{
    std::string face(100, 'F');
    readWith(("[Fonts]\nMain=" + face + "\n").c_str());
    // The field holds 64 bytes, so 63 characters and the terminator remain of the 100.
    EXPECT_EQ(63u, strlen(gPrefs.Fonts_Main));
}

TEST(PrefsTest, UnusableNumbersAreReplacedButNeverWrittenBack)
{
    readWith("[Main]\nMax_Connections=0\nSocket_Connect_Timeout=-4\n"
             "[Document Caching]\nNumber=0\n[Image Caching]\nNumber=x\n"
             "[MainDiskCache]\nSize_Kilobytes=-1\n");
    // Each kind of number has its own repair: counts below 1 become 1, a negative timeout becomes
    // the default 120, and a negative size becomes 0. The text "x" is no number and also ends up
    // as 1.
    EXPECT_EQ(1, gPrefs.Max_Connections);
    EXPECT_EQ(120, gPrefs.Socket_Connect_Timeout);
    EXPECT_EQ(1, gPrefs.Document_Caching_Number);
    EXPECT_EQ(1, gPrefs.Image_Caching_Number);
    EXPECT_EQ(0, gPrefs.Size_Kilobytes);

    PREF_WriteIni();
    // The repaired value is in use, but the file keeps what the user wrote as long as the setting
    // has not been changed since it was read.
    EXPECT_EQ("0", iniValue("Main", "Max_Connections"));
    EXPECT_EQ("-1", iniValue("MainDiskCache", "Size_Kilobytes"));

    /* A value the user then chooses is written as it is. */
    gPrefs.Max_Connections = 3;
    // 3 differs from the repaired 1, so it counts as a choice and replaces the 0 in the file.
    PREF_WriteIni();
    EXPECT_EQ("3", iniValue("Main", "Max_Connections"));
}

TEST(PrefsTest, WrittenSettingsReadBackAndOthersAreLeftAlone)
{
    // The file begins with values that the write must not disturb, among them settings changed in
    // memory further down.
    useIni("[Main]\nEnable_Disk_Cache=yes\nTemp_Directory=D:\\tmp\nStrict_HTML=yes\n"
           "[Services]\nProxy_Server=http://old/\nUse_Async_DNS=no\n");
    PREF_SetDefaults();
    Preferences &p = gPrefs;
    // The values differ from the defaults, for instance 77 against 2048, so a setting that was not
    // written or not read back cannot pass by chance.
    p.Size_Kilobytes = 77;
    p.Verify_Policy = 2;
    p.Clear_On_Exit = 1;
    strcpy(p.DiskCache_Directory, "C:\\cache");
    p.Use_System_Colors = 1;
    p.Ignore_Document_Attributes = 1;
    p.Reformat_Handling = 3;
    p.Max_Connections = 9;
    p.Display_Text_Size = 4;
    p.Print_Text_Size = 0;
    strcpy(p.Fonts_Main, "Main Face");
    strcpy(p.Fonts_Header, "Header Face");
    strcpy(p.Fonts_Monospace, "Mono Face");
    p.Show_Server_Errors = 1;
    p.Display_Inline_Images = 0;
    p.Dither_Colors = 0;
    p.Display_Images_Progressively = 0;
    p.Anchor_Underline = 0;
    p.Delete_Temp_Files_On_Exit = 0;
    p.History_Expire_Days = 9;
    p.Anchor_Visitation_Horizon = 0;
    strcpy(p.Accept_Language_Header, "de");
    strcpy(p.Email_Address, "me@example.org");
    strcpy(p.SMTP_Server, "mail.example.org");
    strcpy(p.HTTP_Proxy_Server, "http://h/");
    strcpy(p.Gopher_Proxy_Server, "http://g/");
    // The file starts with a Proxy_Server, which would fill in for a missing FTP key. This setting
    // must nevertheless come back empty.
    strcpy(p.FTP_Proxy_Server, "");
    strcpy(p.NNTP_Server, "news.example.org");
    strcpy(p.No_Proxy, "localhost");
    strcpy(p.Home_Page, "http://home/");
    p.Anchor_Color = RGB(1, 2, 3);
    p.Anchor_Color_Visited = RGB(4, 5, 6);
    p.Text_Color = RGB(7, 8, 9);
    p.Background_Color = RGB(10, 11, 12);
    p.Show_Toolbar = 0;
    p.pageSetup.marginLeft = 1.25f;
    p.pageSetup.marginBottom = 0.5f;
    strcpy(p.pageSetup.footerLeft, "foot");
    /* Never written: */
    p.Enable_Disk_Cache = 0;
    p.Strict_HTML = 0;
    strcpy(p.Temp_Directory, "E:\\other");
    p.Socket_Connect_Timeout = 5;
    // A copy, because p refers to gPrefs itself, which is overwritten before the comparison.
    Preferences written = p;

    PREF_WriteIni();
    // The mail server must also be found under the older key name.
    EXPECT_EQ("mail.example.org", iniValue("Mailto", "Email_Server"));
    EXPECT_EQ("1,2,3", iniValue("Settings", "Anchor Color"));
    // Margins are written with six decimals, enough to bring 1.25 and 0.5 back exactly.
    EXPECT_EQ("1.250000", iniValue("PageSetup", "margin_left"));
    EXPECT_EQ("yes", iniValue("Main", "Enable_Disk_Cache"));
    EXPECT_EQ("D:\\tmp", iniValue("Main", "Temp_Directory"));
    // A setting that is never written must not be added to the file either, though memory holds 5.
    EXPECT_EQ("<missing>", iniValue("Main", "Socket_Connect_Timeout"));
    EXPECT_EQ("no", iniValue("Services", "Use_Async_DNS"));

    // Wipes the values set above, so what is compared below can only have come through the file.
    PREF_SetDefaults();
    PREF_ReadIni();
    const Preferences &r = gPrefs;
    EXPECT_EQ(written.Size_Kilobytes, r.Size_Kilobytes);
    EXPECT_EQ(written.Verify_Policy, r.Verify_Policy);
    EXPECT_EQ(written.Clear_On_Exit, r.Clear_On_Exit);
    EXPECT_STREQ(written.DiskCache_Directory, r.DiskCache_Directory);
    EXPECT_EQ(written.Use_System_Colors, r.Use_System_Colors);
    EXPECT_EQ(written.Ignore_Document_Attributes, r.Ignore_Document_Attributes);
    EXPECT_EQ(written.Reformat_Handling, r.Reformat_Handling);
    EXPECT_EQ(written.Max_Connections, r.Max_Connections);
    EXPECT_EQ(written.Display_Text_Size, r.Display_Text_Size);
    EXPECT_EQ(written.Print_Text_Size, r.Print_Text_Size);
    EXPECT_STREQ(written.Fonts_Main, r.Fonts_Main);
    EXPECT_STREQ(written.Fonts_Header, r.Fonts_Header);
    EXPECT_STREQ(written.Fonts_Monospace, r.Fonts_Monospace);
    EXPECT_EQ(written.Show_Server_Errors, r.Show_Server_Errors);
    EXPECT_EQ(written.Display_Inline_Images, r.Display_Inline_Images);
    EXPECT_EQ(written.Dither_Colors, r.Dither_Colors);
    EXPECT_EQ(written.Display_Images_Progressively, r.Display_Images_Progressively);
    EXPECT_EQ(written.Anchor_Underline, r.Anchor_Underline);
    EXPECT_EQ(written.Delete_Temp_Files_On_Exit, r.Delete_Temp_Files_On_Exit);
    EXPECT_EQ(written.History_Expire_Days, r.History_Expire_Days);
    EXPECT_EQ(written.Anchor_Visitation_Horizon, r.Anchor_Visitation_Horizon);
    EXPECT_STREQ(written.Accept_Language_Header, r.Accept_Language_Header);
    EXPECT_STREQ(written.Email_Address, r.Email_Address);
    EXPECT_STREQ(written.SMTP_Server, r.SMTP_Server);
    EXPECT_STREQ(written.HTTP_Proxy_Server, r.HTTP_Proxy_Server);
    EXPECT_STREQ(written.Gopher_Proxy_Server, r.Gopher_Proxy_Server);
    EXPECT_STREQ(written.FTP_Proxy_Server, r.FTP_Proxy_Server);
    EXPECT_STREQ(written.NNTP_Server, r.NNTP_Server);
    EXPECT_STREQ(written.No_Proxy, r.No_Proxy);
    EXPECT_STREQ(written.Home_Page, r.Home_Page);
    EXPECT_EQ(written.Anchor_Color, r.Anchor_Color);
    EXPECT_EQ(written.Anchor_Color_Visited, r.Anchor_Color_Visited);
    EXPECT_EQ(written.Text_Color, r.Text_Color);
    EXPECT_EQ(written.Background_Color, r.Background_Color);
    EXPECT_EQ(written.Show_Toolbar, r.Show_Toolbar);
    // Compares all bytes of the page setup, including those behind the end of each text, so it
    // asks for more than equal strings and margins.
    EXPECT_EQ(0, memcmp(&written.pageSetup, &r.pageSetup, sizeof r.pageSetup));
    /* The never-written ones come from the file as it was. */
    EXPECT_EQ(1, r.Enable_Disk_Cache);
    EXPECT_EQ(1, r.Strict_HTML);
    EXPECT_STREQ("D:\\tmp", r.Temp_Directory);
    // The 5 in memory never reached the file, so the default returns.
    EXPECT_EQ(120, r.Socket_Connect_Timeout);
}

TEST(PrefsTest, WindowGeometryIsSavedUnlessMinimised)
{
    useIni("");
    PREF_SetDefaults();
    HWND frame = CreateWindowA("STATIC", "frame", WS_OVERLAPPEDWINDOW, 30, 40, 300, 200, NULL, NULL,
                               GetModuleHandleA(NULL), NULL);
    // The geometry is taken from the window as it stands, so it is shown in its normal state first
    // and the expected numbers are read back from Windows.
    ShowWindow(frame, SW_SHOWNORMAL);
    RECT r;
    GetWindowRect(frame, &r);
    PREF_SaveWindowGeometry(frame);
    EXPECT_EQ(std::to_string(r.right - r.left), iniValue("Document Windows", "width"));
    EXPECT_EQ(std::to_string(r.left), iniValue("Document Windows", "x"));
    // Saving updates the settings in memory as well as the file.
    EXPECT_EQ(r.top, gPrefs.Document_Window_Y);

    // A null key name deletes the whole section, so a width found afterwards could only come from
    // the second save.
    WritePrivateProfileStringA("Document Windows", NULL, NULL, gIniPath);
    ShowWindow(frame, SW_MINIMIZE);
    PREF_SaveWindowGeometry(frame);
    EXPECT_EQ("<missing>", iniValue("Document Windows", "width"));
    DestroyWindow(frame);
}

TEST(PrefsTest, CustomMenuEntriesFromTheFile)
{
    // Count asks for 40 entries but the menu stops at 32. Number 3 has neither title, URL nor
    // command, and the two entries called Home test a repeated title.
    std::string ini = "[Custom_URL_Menu]\nEnable=yes\nCount=40\n"
                      "Title_1=Home\nURL_1=http://home/\n"
                      "URL_2=http://untitled/\n"
                      "Title_4=Editor\ncommand_4=notepad.exe\n"
                      "Title_5=Home\nURL_5=http://second-home/\n";
    readWith(ini.c_str());
    ASSERT_NE(nullptr, gPrefs.customURLs);
    EXPECT_STREQ("URL", gPrefs.Custom_URL_Name);
    EXPECT_EQ(32, HLIST_Count(gPrefs.customURLs));
    // File numbers start at 1 and list indexes at 0. Without a title the URL serves as one, a
    // command is stored with a leading '+', and an empty number becomes a separator. Keys in the
    // list must be unique, so separators carry their index and the second Home becomes "Home (2)".
    struct { int index; const char *key, *value; } cases[] = {
        {0, "Home", "http://home/"},
        {1, "http://untitled/", "http://untitled/"},
        {2, "__CustomURLSeparator2", "-"},
        {3, "Editor", "+notepad.exe"},
        {4, "Home (2)", "http://second-home/"},
        {31, "__CustomURLSeparator31", "-"},
    };
    for (auto &c : cases) {
        const char *key, *value;
        ASSERT_EQ(0, HLIST_GetAt(gPrefs.customURLs, c.index, &key, &value, 0)) << c.index;
        EXPECT_STREQ(c.key, key) << c.index;
        EXPECT_STREQ(c.value, value) << c.index;
    }

    HMENU bar = CreateMenu();
    // Gives the bar positions 0 to 3, since the custom menu is expected at position 3.
    for (int i = 0; i < 4; i++)
        AppendMenuA(bar, MF_STRING, 100 + i, "top");
    PREF_BuildCustomMenu(bar);
    HMENU popup = GetSubMenu(bar, 3);
    ASSERT_NE(nullptr, popup);
    char title[64];
    GetMenuStringA(bar, 3, title, sizeof title, MF_BYPOSITION);
    EXPECT_STREQ("URL", title);
    EXPECT_EQ(PREF_CUSTOM_MENU_FIRST + 0, (int)GetMenuItemID(popup, 0));
    // The command id is the first id plus the list index. The separator at 2 uses up a number too,
    // so an id leads straight back to its entry.
    EXPECT_EQ(PREF_CUSTOM_MENU_FIRST + 3, (int)GetMenuItemID(popup, 3));
    // Windows needs the structure size in the first field before it fills in the item type.
    MENUITEMINFOA info = {sizeof info, MIIM_FTYPE};
    GetMenuItemInfoA(popup, 2, TRUE, &info);
    EXPECT_TRUE(info.fType & MFT_SEPARATOR);
    // Destroying the bar also destroys the popups attached to it.
    DestroyMenu(bar);

    // With the menu disabled the entries are not read, and the list from the load above is gone
    // too.
    readWith("[Custom_URL_Menu]\nEnable=no\nCount=3\nURL_1=http://x/\n");
    EXPECT_EQ(nullptr, gPrefs.customURLs);
}

TEST(PrefsTest, HotlistAndHistoryFilesGoToTheIniDirectoryUnlessAPathIsGiven)
{
    char windows[MAX_PATH], path[MAX_PATH];
    PREF_GetWindowsDir(windows);
    // The directory comes with its trailing backslash, so a file name can be appended directly.
    ASSERT_EQ('\\', windows[strlen(windows) - 1]);
    PREF_SetDefaults();
    strcpy(gPrefs.Hotlist_File, "hot.htm");
    PREF_GetHotlistPath(path);
    EXPECT_EQ(std::string(windows) + "hot.htm", path);
    strcpy(gPrefs.Hotlist_File, "D:\\x\\hot.htm");
    PREF_GetHotlistPath(path);
    EXPECT_STREQ("D:\\x\\hot.htm", path);
    // Any backslash makes the name a path, even a relative one, and it is then used unchanged.
    strcpy(gPrefs.GlobHist_File, "sub\\hist.htm");
    PREF_GetGlobHistPath(path);
    EXPECT_STREQ("sub\\hist.htm", path);
}

TEST(PrefsTest, HomeAndStartPagesAsAddresses)
{
    char saved[260];
    // The program path is global and is replaced by a fixed one so the expected addresses do not
    // depend on where the test runs.
    strcpy(saved, gProgramPath);
    strcpy(gProgramPath, "C:\\prog");
    PREF_SetDefaults();
    // A setting that is already an address stays as it is. A bare name is looked for in the
    // program directory, and a path with a drive is used directly. In file addresses the drive
    // colon becomes '|', backslashes become slashes and a blank becomes %20.
    struct { const char *setting, *url; } cases[] = {
        {"http://h/", "http://h/"},
        {"index.htm", "file:///C|/prog/index.htm"},
        {"my page.htm", "file:///C|/prog/my%20page.htm"},
        {"C:\\pages\\a.htm", "file:///C|/pages/a.htm"},
        {"C:/pages/a.htm", "file:///C|/pages/a.htm"},
    };
    for (auto &c : cases) {
        char url[1025];
        strcpy(gPrefs.Home_Page, c.setting);
        PREF_GetHomePageURL(url);
        EXPECT_STREQ(c.url, url) << c.setting;
    }
    char start[1025];
    // Home_Page still holds the last case here, so the result shows that the start page does not
    // follow that setting.
    PREF_GetStartPageURL(start);
    EXPECT_STREQ("file:///C|/prog/initial.htm", start);
    strcpy(gProgramPath, saved);
}

TEST(PrefsTest, TemporaryDirectoryEndsWithABackslash)
{
    char buffer[MAX_PATH];
    PREF_SetDefaults();
    strcpy(gPrefs.Temp_Directory, "D:\\temp");
    // The seven characters of the setting plus the added backslash make 8; the terminator is not
    // counted.
    EXPECT_EQ(8, PREF_GetTempDir(sizeof buffer, buffer));
    EXPECT_STREQ("D:\\temp\\", buffer);

    char small[8];
    // The result needs 9 bytes with its terminator and the buffer has 8. The answer is 0 with an
    // empty text, never a shortened path.
    EXPECT_EQ(0, PREF_GetTempDir(sizeof small, small));   /* does not fit */
    EXPECT_STREQ("", small);

    // With no directory set, another one is supplied, and it must end with a backslash too.
    gPrefs.Temp_Directory[0] = 0;
    int n = PREF_GetTempDir(sizeof buffer, buffer);
    ASSERT_GT(n, 0);
    EXPECT_EQ('\\', buffer[n - 1]);
}

}  // namespace

namespace {

/* The texts that failed launches reported, each on its line, as the
 * windows were asked to show them. */
std::string gReported;
int keepReport(WindowRecord *, const char *text)
{
    gReported += text;
    gReported += "\r\n";
    return 1;
}

TEST(PrefsTest, CustomCommandThatCannotStartIsReported)
{
    ErrorWindows kept = gErrorWindows;
    // Clears the table first, so that show is the one hook installed by this test.
    gErrorWindows = ErrorWindows();
    gErrorWindows.show = keepReport;
    gReported.clear();
    useIni("[Custom_URL_Menu]\nEnable=yes\nCount=2\nTitle_1=A\ncommand_1=no_such_program_42.exe\n"
           "Title_2=B\ncommand_2=C:\\nowhere\\tool.exe %s\n");
    PREF_SetDefaults();
    PREF_ReadIni();
    // Items are addressed by list index, so 0 and 1 are the file's entries 1 and 2.
    PREF_RunCustomMenuItem(0, 0);
    PREF_RunCustomMenuItem(0, 1);
    PREF_RunCustomMenuItem(0, 7);   /* no such entry: nothing */
    // The advice depends on the command: a bare program name points to the path, one with a
    // directory to that directory. The %s of the second command appears as typed, because the text
    // is inserted into the message and not read as a format.
    EXPECT_EQ("Unable to launch program 'no_such_program_42.exe'.  Please make sure it is in your path.\r\n"
              "Unable to launch program 'C:\\nowhere\\tool.exe %s'.  Please make sure it exists in the "
              "specified directory.\r\n",
              gReported);
    gErrorWindows = kept;
}

}  // namespace
