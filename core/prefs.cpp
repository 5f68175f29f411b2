/* The preferences record: its built-in defaults and reading the INI file.
 *
 * Every key is read with the field's current value as its default, so a
 * missing key keeps what the defaults put there.  Values that would break
 * the program (a count, size or time-out of 0 or less) are kept in a safe
 * range in the record; the value the file holds is remembered so that
 * writing the settings back puts the user's own text there again instead
 * of the substitute (see prefs_ini.h). */
#include "core/prefs.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/prefs_ini.h"
#include "core/res.h"
#include "core/strutil.h"
#include "lumeret_core_ids.h"

Preferences gPrefs;
PrefsAbove gPrefsAbove;

PrefSubstitute gPrefSubstitutes[PREF_SUBSTITUTE_SLOTS];

enum { PREF_VALUE_SIZE = 65 };

void PREF_DefaultPageSetup(PageSetupRecord *setup)
{
    if (!setup)
        return;
    setup->marginLeft = 0.75f;
    setup->marginTop = 0.75f;
    setup->marginRight = 0.75f;
    setup->marginBottom = 0.75f;
    STR_CopyN(setup->headerLeft, "&w", sizeof setup->headerLeft - 1);
    STR_CopyN(setup->headerRight, "Page &p of &P", sizeof setup->headerRight - 1);
    STR_CopyN(setup->footerLeft, "&D", sizeof setup->footerLeft - 1);
    STR_CopyN(setup->footerRight, "&t", sizeof setup->footerRight - 1);
}

COLORREF PREF_GetBackgroundColor(void)
{
    return gPrefs.Background_Color;
}

COLORREF PREF_GetTextColor(void)
{
    return gPrefs.Text_Color;
}

#define SET_TEXT(field, text) STR_CopyN(field, text, sizeof(field) - 1)

void PREF_SetDefaults(void)
{
    /* The tables belong to the record: free them before it is cleared. */
    PREF_FreeAtExit();
    memset(&gPrefs, 0, sizeof gPrefs);
    memset(gPrefSubstitutes, 0, sizeof gPrefSubstitutes);

    gPrefs.Size_Kilobytes = 2048;
    SET_TEXT(gPrefs.Fonts_Main, "Times New Roman");
    SET_TEXT(gPrefs.Fonts_Header, "Arial");
    SET_TEXT(gPrefs.Fonts_Monospace, "Courier New");
    SET_TEXT(gPrefs.Default_Character_Set, "iso-8859-1");
    gPrefs.Display_Inline_Images = 1;
    gPrefs.Dither_Colors = 1;
    gPrefs.Display_Images_Progressively = 1;
    gPrefs.Delete_Temp_Files_On_Exit = 1;
    gPrefs.Use_Async_DNS = 1;
    gPrefs.Anchor_Underline = 1;
    gPrefs.Anchor_Color = RGB(0, 0, 255);
    gPrefs.Anchor_Color_Visited = RGB(0, 128, 128);
    gPrefs.Text_Color = GetSysColor(COLOR_WINDOWTEXT);
    gPrefs.Background_Color = GetSysColor(COLOR_WINDOW);
    SET_TEXT(gPrefs.Help_File, "help/topics.htm");
    SET_TEXT(gPrefs.Hotlist_File, RES_GetString(IDS_HOTLIST_FILE));
    SET_TEXT(gPrefs.GlobHist_File, RES_GetString(IDS_GLOBHIST_FILE));
    SET_TEXT(gPrefs.Home_Page, "initial.htm");
    gPrefs.Max_Connections = 5;
    gPrefs.Reformat_Handling = 1;
    gPrefs.Display_Text_Size = 2;
    gPrefs.Print_Text_Size = 1;
    gPrefs.Document_Caching_Number = 4;
    gPrefs.Image_Caching_Number = 50;
    gPrefs.Anchor_Visitation_Horizon = 1;
    gPrefs.History_Expire_Days = 60;
    gPrefs.Socket_Connect_Timeout = 120;
    gPrefs.Document_Window_Width = 500;
    gPrefs.Document_Window_Height = 400;
    gPrefs.Document_Window_X = CW_USEDEFAULT;
    gPrefs.Document_Window_Y = 0;
    PREF_DefaultPageSetup(&gPrefs.pageSetup);

    if (gPrefsAbove.setViewerDefaults)
        gPrefsAbove.setViewerDefaults();
    if (gPrefsAbove.setButtonDefaults)
        gPrefsAbove.setButtonDefaults();
}

/* --- Reading one key of each kind. */

static void readText(const char *section, const char *key, char *field, int size)
{
    char *value = (char *)malloc((size_t)size);
    if (!value)
        return;
    GetPrivateProfileStringA(section, key, field, value, (DWORD)size, gIniPath);
    STR_CopyN(field, value, size - 1);
    free(value);
}

#define READ_TEXT(section, key, field) readText(section, key, field, (int)sizeof(field))

static void readBool(const char *section, const char *key, int *field)
{
    char value[PREF_VALUE_SIZE];
    GetPrivateProfileStringA(section, key, *field ? "yes" : "no", value, sizeof value, gIniPath);
    *field = STR_IsTrue(value) ? 1 : 0;
}

static void readInt(const char *section, const char *key, int *field)
{
    *field = (int)GetPrivateProfileIntA(section, key, *field, gIniPath);
}

/* Reads an int that must be at least `least`; a value below it is replaced
 * by `substitute`, and the text the file held is kept for writing back. */
static void readAtLeast(const char *section, const char *key, int *field, int least, int substitute)
{
    readInt(section, key, field);
    if (*field >= least)
        return;
    for (int i = 0; i < PREF_SUBSTITUTE_SLOTS; i++) {
        PrefSubstitute *s = &gPrefSubstitutes[i];
        if (!s->field || s->field == field) {
            s->field = field;
            s->substitute = substitute;
            GetPrivateProfileStringA(section, key, "", s->fileText, sizeof s->fileText, gIniPath);
            break;
        }
    }
    *field = substitute;
}

static void readColor(const char *section, const char *key, COLORREF *field)
{
    char value[PREF_VALUE_SIZE], current[PREF_VALUE_SIZE];
    int red = GetRValue(*field), green = GetGValue(*field), blue = GetBValue(*field);
    snprintf(current, sizeof current, "%d,%d,%d", red, green, blue);
    GetPrivateProfileStringA(section, key, current, value, sizeof value, gIniPath);
    /* Components that the text does not give keep their current value. */
    sscanf(value, "%d,%d,%d", &red, &green, &blue);
    if (red < 0 || red > 255)
        red = 0;
    if (green < 0 || green > 255)
        green = 0;
    if (blue < 0 || blue > 255)
        blue = 255;
    *field = RGB(red, green, blue);
}

static void readMargin(const char *key, float *field)
{
    char value[PREF_VALUE_SIZE], current[PREF_VALUE_SIZE];
    snprintf(current, sizeof current, "%g", (double)*field);
    GetPrivateProfileStringA("PageSetup", key, current, value, sizeof value, gIniPath);
    *field = (float)strtod(value, NULL);
}

static void readDocumentWindow(void)
{
    Preferences *p = &gPrefs;
    readAtLeast("Document Windows", "width", &p->Document_Window_Width, 1, 500);
    readAtLeast("Document Windows", "height", &p->Document_Window_Height, 1, 400);
    readInt("Document Windows", "x", &p->Document_Window_X);
    readInt("Document Windows", "y", &p->Document_Window_Y);
    if (p->Document_Window_X < 0 || p->Document_Window_X > GetSystemMetrics(SM_CXSCREEN) ||
        p->Document_Window_Y < 0 || p->Document_Window_Y > GetSystemMetrics(SM_CYSCREEN)) {
        p->Document_Window_X = CW_USEDEFAULT;
        p->Document_Window_Y = 0;
    }
}

static void readPageSetup(void)
{
    PageSetupRecord *s = &gPrefs.pageSetup;
    readMargin("margin_left", &s->marginLeft);
    readMargin("margin_right", &s->marginRight);
    readMargin("margin_top", &s->marginTop);
    readMargin("margin_bottom", &s->marginBottom);
    READ_TEXT("PageSetup", "header_left", s->headerLeft);
    READ_TEXT("PageSetup", "header_right", s->headerRight);
    READ_TEXT("PageSetup", "footer_left", s->footerLeft);
    READ_TEXT("PageSetup", "footer_right", s->footerRight);
}

void PREF_ReadIni(void)
{
    Preferences *p = &gPrefs;
    int reformat;

    readBool("Main", "Enable_Disk_Cache", &p->Enable_Disk_Cache);
    READ_TEXT("MainDiskCache", "Directory", p->DiskCache_Directory);
    readAtLeast("MainDiskCache", "Size_Kilobytes", &p->Size_Kilobytes, 0, 0);
    readInt("MainDiskCache", "Verify_Policy", &p->Verify_Policy);
    readBool("MainDiskCache", "Clear_On_Exit", &p->Clear_On_Exit);
    readBool("Main", "Use_System_Colors", &p->Use_System_Colors);
    readBool("Main", "Ignore_Document_Attributes", &p->Ignore_Document_Attributes);
    READ_TEXT("Fonts", "Main", p->Fonts_Main);
    READ_TEXT("Fonts", "Header", p->Fonts_Header);
    READ_TEXT("Fonts", "Monospace", p->Fonts_Monospace);
    READ_TEXT("Main", "Accept_Language_Header", p->Accept_Language_Header);
    READ_TEXT("Mailto", "Email_Address", p->Email_Address);
    /* The older key first, so that SMTP_Server wins when both are there. */
    READ_TEXT("Mailto", "Email_Server", p->SMTP_Server);
    READ_TEXT("Mailto", "SMTP_Server", p->SMTP_Server);
    READ_TEXT("Main", "Default_Character_Set", p->Default_Character_Set);
    readBool("Main", "Display Inline Images", &p->Display_Inline_Images);
    readBool("Main", "Disable_KeepAlive", &p->Disable_KeepAlive);
    readBool("Main", "Dither_Colors", &p->Dither_Colors);
    readBool("Main", "Display_Images_Progressively", &p->Display_Images_Progressively);
    readBool("Main", "Strict_HTML", &p->Strict_HTML);
    READ_TEXT("Main", "Temp_Directory", p->Temp_Directory);
    readBool("Main", "Delete_Temp_Files_On_Exit", &p->Delete_Temp_Files_On_Exit);
    readBool("Main", "Save_Session_History_On_Exit", &p->Save_Session_History_On_Exit);
    readBool("Services", "Use_Halvex", &p->Use_Halvex);
    readBool("Services", "Use_Async_DNS", &p->Use_Async_DNS);
    readBool("Main", "Anchor Underline", &p->Anchor_Underline);
    readBool("Main", "Show Toolbar", &p->Show_Toolbar);
    readColor("Settings", "Anchor Color", &p->Anchor_Color);
    readColor("Settings", "Anchor Color Visited", &p->Anchor_Color_Visited);
    readColor("Settings", "Text_Color", &p->Text_Color);
    readColor("Settings", "Background_Color", &p->Background_Color);
    READ_TEXT("Main", "Help_File", p->Help_File);
    READ_TEXT("Main", "Hotlist_File", p->Hotlist_File);
    READ_TEXT("Main", "GlobHist_File", p->GlobHist_File);
    READ_TEXT("Services", "NNTP_Server", p->NNTP_Server);
    /* One proxy for all three schemes, unless a scheme names its own. */
    READ_TEXT("Services", "Proxy_Server", p->HTTP_Proxy_Server);
    if (p->HTTP_Proxy_Server[0]) {
        SET_TEXT(p->Gopher_Proxy_Server, p->HTTP_Proxy_Server);
        SET_TEXT(p->FTP_Proxy_Server, p->HTTP_Proxy_Server);
    }
    READ_TEXT("Services", "HTTP_Proxy_Server", p->HTTP_Proxy_Server);
    READ_TEXT("Services", "Gopher_Proxy_Server", p->Gopher_Proxy_Server);
    READ_TEXT("Services", "FTP_Proxy_Server", p->FTP_Proxy_Server);
    READ_TEXT("Services", "No_Proxy", p->No_Proxy);
    READ_TEXT("Main", "Home Page", p->Home_Page);
    readBool("Main", "Show Server Errors", &p->Show_Server_Errors);
    readAtLeast("Main", "Max_Connections", &p->Max_Connections, 1, 1);
    reformat = p->Reformat_Handling;
    readInt("Main", "Reformat_Handling", &reformat);
    p->Reformat_Handling = (unsigned char)reformat;
    readInt("Main", "Display_Text_Size", &p->Display_Text_Size);
    readInt("Main", "Print_Text_Size", &p->Print_Text_Size);
    readAtLeast("Document Caching", "Number", &p->Document_Caching_Number, 1, 1);
    readAtLeast("Image Caching", "Number", &p->Image_Caching_Number, 1, 1);
    readInt("Main", "Anchor_Visitation_Horizon", &p->Anchor_Visitation_Horizon);
    readInt("Main", "History_Expire_Days", &p->History_Expire_Days);
    readAtLeast("Main", "Socket_Connect_Timeout", &p->Socket_Connect_Timeout, 1, 120);
    readDocumentWindow();
    readPageSetup();
    READ_TEXT("Helpers", "mailto", p->mailto);
    READ_TEXT("Helpers", "telnet", p->telnet);

    PREF_ReadCustomMenu();
    if (gPrefsAbove.readViewers)
        gPrefsAbove.readViewers();
}
