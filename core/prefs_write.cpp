/* Writing the user-changeable settings back to the INI file, the window
 * geometry, and freeing the preference tables at exit.  Settings that the
 * program never changes (the disk-cache switch, the charset, the file
 * names, the caching numbers, the connect time-out...) are never written. */
#include "core/prefs.h"

#include <stdio.h>

#include "core/app.h"
#include "core/hashlist.h"
#include "core/prefs_ini.h"

static void writeText(const char *section, const char *key, const char *text)
{
    WritePrivateProfileStringA(section, key, text, gIniPath);
}

static void writeBool(const char *section, const char *key, int value)
{
    writeText(section, key, value ? "yes" : "no");
}

static void writeNumber(const char *section, const char *key, int number)
{
    char value[16];
    snprintf(value, sizeof value, "%d", number);
    writeText(section, key, value);
}

/* A setting: the file's own text while the field holds its substitute. */
static void writeInt(const char *section, const char *key, const int *field)
{
    for (int i = 0; i < PREF_SUBSTITUTE_SLOTS; i++) {
        const PrefSubstitute *s = &gPrefSubstitutes[i];
        if (s->field == field && *field == s->substitute) {
            writeText(section, key, s->fileText);
            return;
        }
    }
    writeNumber(section, key, *field);
}

static void writeColor(const char *section, const char *key, COLORREF color)
{
    char value[40];
    snprintf(value, sizeof value, "%d,%d,%d", GetRValue(color), GetGValue(color), GetBValue(color));
    writeText(section, key, value);
}

static void writeMargin(const char *key, float margin)
{
    char value[40];
    snprintf(value, sizeof value, "%f", (double)margin);
    writeText("PageSetup", key, value);
}

void PREF_WriteIni(void)
{
    const Preferences *p = &gPrefs;
    const PageSetupRecord *s = &p->pageSetup;
    int reformat = p->Reformat_Handling;

    writeInt("MainDiskCache", "Size_Kilobytes", &p->Size_Kilobytes);
    writeInt("MainDiskCache", "Verify_Policy", &p->Verify_Policy);
    writeBool("MainDiskCache", "Clear_On_Exit", p->Clear_On_Exit);
    writeText("MainDiskCache", "Directory", p->DiskCache_Directory);

    writeBool("Main", "Use_System_Colors", p->Use_System_Colors);
    writeBool("Main", "Ignore_Document_Attributes", p->Ignore_Document_Attributes);
    writeInt("Main", "Reformat_Handling", &reformat);
    writeInt("Main", "Max_Connections", &p->Max_Connections);
    writeInt("Main", "Display_Text_Size", &p->Display_Text_Size);
    writeInt("Main", "Print_Text_Size", &p->Print_Text_Size);

    writeText("Fonts", "Main", p->Fonts_Main);
    writeText("Fonts", "Header", p->Fonts_Header);
    writeText("Fonts", "Monospace", p->Fonts_Monospace);

    writeBool("Main", "Show Server Errors", p->Show_Server_Errors);
    writeBool("Main", "Display Inline Images", p->Display_Inline_Images);
    writeBool("Main", "Dither_Colors", p->Dither_Colors);
    writeBool("Main", "Display_Images_Progressively", p->Display_Images_Progressively);
    writeBool("Main", "Anchor Underline", p->Anchor_Underline);
    writeBool("Main", "Delete_Temp_Files_On_Exit", p->Delete_Temp_Files_On_Exit);
    writeInt("Main", "History_Expire_Days", &p->History_Expire_Days);
    writeInt("Main", "Anchor_Visitation_Horizon", &p->Anchor_Visitation_Horizon);
    writeText("Main", "Accept_Language_Header", p->Accept_Language_Header);

    writeText("Mailto", "Email_Address", p->Email_Address);
    writeText("Mailto", "Email_Server", p->SMTP_Server);
    writeText("Mailto", "SMTP_Server", p->SMTP_Server);

    writeText("Services", "HTTP_Proxy_Server", p->HTTP_Proxy_Server);
    writeText("Services", "Gopher_Proxy_Server", p->Gopher_Proxy_Server);
    writeText("Services", "FTP_Proxy_Server", p->FTP_Proxy_Server);
    writeText("Services", "NNTP_Server", p->NNTP_Server);
    writeText("Services", "No_Proxy", p->No_Proxy);

    writeText("Main", "Home Page", p->Home_Page);

    writeColor("Settings", "Anchor Color", p->Anchor_Color);
    writeColor("Settings", "Anchor Color Visited", p->Anchor_Color_Visited);
    writeColor("Settings", "Text_Color", p->Text_Color);
    writeColor("Settings", "Background_Color", p->Background_Color);

    writeBool("Main", "Show Toolbar", p->Show_Toolbar);

    writeMargin("margin_left", s->marginLeft);
    writeMargin("margin_top", s->marginTop);
    writeMargin("margin_right", s->marginRight);
    writeMargin("margin_bottom", s->marginBottom);
    writeText("PageSetup", "header_left", s->headerLeft);
    writeText("PageSetup", "header_right", s->headerRight);
    writeText("PageSetup", "footer_left", s->footerLeft);
    writeText("PageSetup", "footer_right", s->footerRight);

    if (gPrefsAbove.writeViewers)
        gPrefsAbove.writeViewers();
}

void PREF_SaveWindowGeometry(HWND frame)
{
    RECT r;
    Preferences *p = &gPrefs;
    if (!frame || IsIconic(frame) || !GetWindowRect(frame, &r))
        return;
    p->Document_Window_Width = r.right - r.left;
    p->Document_Window_Height = r.bottom - r.top;
    p->Document_Window_X = r.left;
    p->Document_Window_Y = r.top;
    writeNumber("Document Windows", "width", p->Document_Window_Width);
    writeNumber("Document Windows", "height", p->Document_Window_Height);
    writeNumber("Document Windows", "x", p->Document_Window_X);
    writeNumber("Document Windows", "y", p->Document_Window_Y);
}

void PREF_FreeAtExit(void)
{
    if (gPrefs.customURLs) {
        HLIST_Delete(gPrefs.customURLs);
        gPrefs.customURLs = 0;
    }
    if (gPrefsAbove.freeViewers)
        gPrefsAbove.freeViewers();
}
