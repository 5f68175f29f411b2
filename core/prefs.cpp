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

// The record is filled in two passes: PREF_SetDefaults clears it and puts in the built-in values,
// then PREF_ReadIni lays the INI file over them. The second pass walks a table in which each row
// names a key, a kind and the address of a field, and readSetting picks the reader for that kind.
// Since the readers hand the field's current value to Windows as the default, the passes must run
// in this order. The window geometry, the custom menu and the viewer table have readers of their
// own, which run after the table.
Preferences gPrefs;
// Hooks of the layers above. PREF_SetDefaults does not clear them, but it calls them, so they must
// be filled in before it runs for their tables to get defaults.
PrefsAbove gPrefsAbove;

// A slot whose field is 0 is free. Otherwise it ties a field to the value put in its place and to
// the text found in the file.
PrefSubstitute gPrefSubstitutes[PREF_SUBSTITUTE_SLOTS];

// Room for 64 characters and the terminator; a longer number, colour or yes/no text is cut to this
// before it is interpreted.
enum { PREF_VALUE_SIZE = 65 };

// Sets all eight fields of the given record, which need not be the one in gPrefs; a null pointer
// is ignored.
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

// The field must be a real array, because sizeof of a pointer would give the pointer's size as the
// limit. One byte is left for the terminator.
#define SET_TEXT(field, text) STR_CopyN(field, text, sizeof(field) - 1)

void PREF_SetDefaults(void)
{
    /* The tables belong to the record: free them before it is cleared. */
    PREF_FreeAtExit();
    memset(&gPrefs, 0, sizeof gPrefs);
    // The remembered texts belong to the values just cleared. Left in place, they would describe
    // substitutions that no longer hold.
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
    // These two are a snapshot of the Windows colours at this moment; the Text_Color and
    // Background_Color keys can replace them later.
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

    // The hooks run last, because tables stored in gPrefs any earlier would be wiped by the memset
    // and their memory lost.
    if (gPrefsAbove.setViewerDefaults)
        gPrefsAbove.setViewerDefaults();
    if (gPrefsAbove.setButtonDefaults)
        gPrefsAbove.setButtonDefaults();
}

/* --- Reading one key of each kind. */

static void readText(const char *section, const char *key, char *field, int size)
{
    // The field serves as the default text while the result is being written, so the result needs
    // a buffer of its own. If there is no memory for it, the field keeps its value.
    char *value = (char *)malloc((size_t)size);
    if (!value)
        return;
    GetPrivateProfileStringA(section, key, field, value, (DWORD)size, gIniPath);
    STR_CopyN(field, value, size - 1);
    free(value);
}

static void readBool(const char *section, const char *key, int *field)
{
    char value[PREF_VALUE_SIZE];
    // Windows takes the default as text, so the current value is spelled out and goes through the
    // same test as a value from the file.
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
    // Text that is no number reads as 0. With a least value of 1 and a substitute of 120, a
    // time-out of "abc" becomes 120 and "abc" is remembered.
    if (*field >= least)
        return;
    // Takes the first slot that is free or already belongs to this field, so reading again reuses
    // the slot. When neither is found, the substitute still applies but the text is not
    // remembered.
    for (int i = 0; i < PREF_SUBSTITUTE_SLOTS; i++) {
        PrefSubstitute *s = &gPrefSubstitutes[i];
        if (!s->field || s->field == field) {
            s->field = field;
            s->substitute = substitute;
            // The key is read a second time, as text, because the number alone cannot give back
            // what the user wrote.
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
    // The current colour is written in the form that is parsed below, so a missing key yields the
    // same colour again: blue goes out as "0,0,255" and comes back unchanged.
    snprintf(current, sizeof current, "%d,%d,%d", red, green, blue);
    GetPrivateProfileStringA(section, key, current, value, sizeof value, gIniPath);
    /* Components that the text does not give keep their current value. */
    sscanf(value, "%d,%d,%d", &red, &green, &blue);
    // RGB keeps only the low byte of a component, so 300 would turn into 44. The check comes
    // first, and "300,20,30" gives 0, 20, 30.
    if (red < 0 || red > 255)
        red = 0;
    if (green < 0 || green > 255)
        green = 0;
    if (blue < 0 || blue > 255)
        blue = 255;
    *field = RGB(red, green, blue);
}

static void readMargin(const char *section, const char *key, float *field)
{
    char value[PREF_VALUE_SIZE], current[PREF_VALUE_SIZE];
    // The margin makes a round trip through text when the key is missing: 0.75 is passed as "0.75"
    // and parsed back. Parsing stops at the first character that does not fit, so "0.5in" gives
    // 0.5, and text without a number gives 0.
    snprintf(current, sizeof current, "%g", (double)*field);
    GetPrivateProfileStringA(section, key, current, value, sizeof value, gIniPath);
    *field = (float)strtod(value, NULL);
}

static void readDocumentWindow(void)
{
    // These four keys are read outside the table because the position is judged as a pair, once
    // both coordinates are known.
    Preferences *p = &gPrefs;
    readAtLeast("Document Windows", "width", &p->Document_Window_Width, 1, 500);
    readAtLeast("Document Windows", "height", &p->Document_Window_Height, 1, 400);
    readInt("Document Windows", "x", &p->Document_Window_X);
    readInt("Document Windows", "y", &p->Document_Window_Y);
    // One bad coordinate discards both. CW_USEDEFAULT is negative as an int, so a file without an
    // x key also ends here, and a y given alone is dropped. The limits are those of the primary
    // screen, so a position on a monitor to its left falls back to default placement too.
    if (p->Document_Window_X < 0 || p->Document_Window_X > GetSystemMetrics(SM_CXSCREEN) ||
        p->Document_Window_Y < 0 || p->Document_Window_Y > GetSystemMetrics(SM_CYSCREEN)) {
        p->Document_Window_X = CW_USEDEFAULT;
        p->Document_Window_Y = 0;
    }
}

// Stores the array's address together with its full size, terminator included, which readText uses
// as its limit.
#define TEXT_KEY(section, key, kind, field) \
    {section, key, kind, gPrefs.field, (int)sizeof gPrefs.field, 0, 0}
#define FIELD_KEY(section, key, kind, field) {section, key, kind, &gPrefs.field, 0, 0, 0}
#define AT_LEAST_KEY(section, key, kind, field, least, substitute) \
    {section, key, kind, &gPrefs.field, 0, least, substitute}
// The trailing bar lets the flag stand as a prefix: READ_ONLY PREF_BOOL becomes PREF_READ_ONLY |
// PREF_BOOL.
#define READ_ONLY PREF_READ_ONLY |

// Rows are read from top to bottom, and where two rows share a field the later one starts from
// what the earlier one left, so their order matters. The kind must match the field's C type, since
// the address is cast by kind alone: an int kind on the one-byte Reformat_Handling would overwrite
// the bytes after it.
const PrefSetting gPrefSettings[] = {
    FIELD_KEY("Main", "Enable_Disk_Cache", READ_ONLY PREF_BOOL, Enable_Disk_Cache),
    AT_LEAST_KEY("MainDiskCache", "Size_Kilobytes", PREF_AT_LEAST, Size_Kilobytes, 0, 0),
    FIELD_KEY("MainDiskCache", "Verify_Policy", PREF_INT, Verify_Policy),
    FIELD_KEY("MainDiskCache", "Clear_On_Exit", PREF_BOOL, Clear_On_Exit),
    TEXT_KEY("MainDiskCache", "Directory", PREF_TEXT, DiskCache_Directory),

    FIELD_KEY("Main", "Use_System_Colors", PREF_BOOL, Use_System_Colors),
    FIELD_KEY("Main", "Ignore_Document_Attributes", PREF_BOOL, Ignore_Document_Attributes),
    FIELD_KEY("Main", "Reformat_Handling", PREF_BYTE, Reformat_Handling),
    AT_LEAST_KEY("Main", "Max_Connections", PREF_AT_LEAST, Max_Connections, 1, 1),
    FIELD_KEY("Main", "Display_Text_Size", PREF_INT, Display_Text_Size),
    FIELD_KEY("Main", "Print_Text_Size", PREF_INT, Print_Text_Size),

    TEXT_KEY("Fonts", "Main", PREF_TEXT, Fonts_Main),
    TEXT_KEY("Fonts", "Header", PREF_TEXT, Fonts_Header),
    TEXT_KEY("Fonts", "Monospace", PREF_TEXT, Fonts_Monospace),

    FIELD_KEY("Main", "Show Server Errors", PREF_BOOL, Show_Server_Errors),
    FIELD_KEY("Main", "Display Inline Images", PREF_BOOL, Display_Inline_Images),
    FIELD_KEY("Main", "Dither_Colors", PREF_BOOL, Dither_Colors),
    FIELD_KEY("Main", "Display_Images_Progressively", PREF_BOOL, Display_Images_Progressively),
    FIELD_KEY("Main", "Anchor Underline", PREF_BOOL, Anchor_Underline),
    FIELD_KEY("Main", "Delete_Temp_Files_On_Exit", PREF_BOOL, Delete_Temp_Files_On_Exit),
    FIELD_KEY("Main", "History_Expire_Days", PREF_INT, History_Expire_Days),
    FIELD_KEY("Main", "Anchor_Visitation_Horizon", PREF_INT, Anchor_Visitation_Horizon),
    TEXT_KEY("Main", "Accept_Language_Header", PREF_TEXT, Accept_Language_Header),

    TEXT_KEY("Mailto", "Email_Address", PREF_TEXT, Email_Address),
    /* The older key first, so that SMTP_Server wins when both are there. */
    TEXT_KEY("Mailto", "Email_Server", PREF_TEXT, SMTP_Server),
    TEXT_KEY("Mailto", "SMTP_Server", PREF_TEXT, SMTP_Server),

    /* One proxy for all three schemes, unless a scheme names its own. */
    TEXT_KEY("Services", "Proxy_Server", READ_ONLY PREF_ALL_PROXIES, HTTP_Proxy_Server),
    TEXT_KEY("Services", "HTTP_Proxy_Server", PREF_TEXT, HTTP_Proxy_Server),
    TEXT_KEY("Services", "Gopher_Proxy_Server", PREF_TEXT, Gopher_Proxy_Server),
    TEXT_KEY("Services", "FTP_Proxy_Server", PREF_TEXT, FTP_Proxy_Server),
    TEXT_KEY("Services", "NNTP_Server", PREF_TEXT, NNTP_Server),
    TEXT_KEY("Services", "No_Proxy", PREF_TEXT, No_Proxy),

    TEXT_KEY("Main", "Home Page", PREF_TEXT, Home_Page),

    FIELD_KEY("Settings", "Anchor Color", PREF_COLOR, Anchor_Color),
    FIELD_KEY("Settings", "Anchor Color Visited", PREF_COLOR, Anchor_Color_Visited),
    FIELD_KEY("Settings", "Text_Color", PREF_COLOR, Text_Color),
    FIELD_KEY("Settings", "Background_Color", PREF_COLOR, Background_Color),

    FIELD_KEY("Main", "Show Toolbar", PREF_BOOL, Show_Toolbar),

    FIELD_KEY("PageSetup", "margin_left", PREF_MARGIN, pageSetup.marginLeft),
    FIELD_KEY("PageSetup", "margin_top", PREF_MARGIN, pageSetup.marginTop),
    FIELD_KEY("PageSetup", "margin_right", PREF_MARGIN, pageSetup.marginRight),
    FIELD_KEY("PageSetup", "margin_bottom", PREF_MARGIN, pageSetup.marginBottom),
    TEXT_KEY("PageSetup", "header_left", PREF_TEXT, pageSetup.headerLeft),
    TEXT_KEY("PageSetup", "header_right", PREF_TEXT, pageSetup.headerRight),
    TEXT_KEY("PageSetup", "footer_left", PREF_TEXT, pageSetup.footerLeft),
    TEXT_KEY("PageSetup", "footer_right", PREF_TEXT, pageSetup.footerRight),

    TEXT_KEY("Main", "Default_Character_Set", READ_ONLY PREF_TEXT, Default_Character_Set),
    FIELD_KEY("Main", "Disable_KeepAlive", READ_ONLY PREF_BOOL, Disable_KeepAlive),
    FIELD_KEY("Main", "Strict_HTML", READ_ONLY PREF_BOOL, Strict_HTML),
    TEXT_KEY("Main", "Temp_Directory", READ_ONLY PREF_TEXT, Temp_Directory),
    FIELD_KEY("Main", "Save_Session_History_On_Exit", READ_ONLY PREF_BOOL,
              Save_Session_History_On_Exit),
    FIELD_KEY("Services", "Use_Halvex", READ_ONLY PREF_BOOL, Use_Halvex),
    FIELD_KEY("Services", "Use_Async_DNS", READ_ONLY PREF_BOOL, Use_Async_DNS),
    TEXT_KEY("Main", "Help_File", READ_ONLY PREF_TEXT, Help_File),
    TEXT_KEY("Main", "Hotlist_File", READ_ONLY PREF_TEXT, Hotlist_File),
    TEXT_KEY("Main", "GlobHist_File", READ_ONLY PREF_TEXT, GlobHist_File),
    AT_LEAST_KEY("Document Caching", "Number", READ_ONLY PREF_AT_LEAST, Document_Caching_Number,
                 1, 1),
    AT_LEAST_KEY("Image Caching", "Number", READ_ONLY PREF_AT_LEAST, Image_Caching_Number, 1, 1),
    AT_LEAST_KEY("Main", "Socket_Connect_Timeout", READ_ONLY PREF_AT_LEAST,
                 Socket_Connect_Timeout, 1, 120),
    TEXT_KEY("Helpers", "mailto", READ_ONLY PREF_TEXT, mailto),
    TEXT_KEY("Helpers", "telnet", READ_ONLY PREF_TEXT, telnet),
};

const int gPrefSettingCount = (int)(sizeof gPrefSettings / sizeof gPrefSettings[0]);

static void readSetting(const PrefSetting *s)
{
    // The mask removes the read-only flag, which makes no difference to reading.
    switch (s->kind & PREF_KIND) {
    case PREF_TEXT:
        readText(s->section, s->key, (char *)s->field, s->size);
        break;
    case PREF_BOOL:
        readBool(s->section, s->key, (int *)s->field);
        break;
    case PREF_INT:
        readInt(s->section, s->key, (int *)s->field);
        break;
    case PREF_AT_LEAST:
        readAtLeast(s->section, s->key, (int *)s->field, s->least, s->substitute);
        break;
    case PREF_BYTE: {
        unsigned char *field = (unsigned char *)s->field;
        // readInt writes a whole int, so the byte goes through a local variable. Only the low byte
        // is stored: 257 becomes 1.
        int value = *field;
        readInt(s->section, s->key, &value);
        *field = (unsigned char)value;
        break;
    }
    case PREF_COLOR:
        readColor(s->section, s->key, (COLORREF *)s->field);
        break;
    case PREF_MARGIN:
        readMargin(s->section, s->key, (float *)s->field);
        break;
    case PREF_ALL_PROXIES:
        readText(s->section, s->key, (char *)s->field, s->size);
        // The copies become the defaults for the scheme rows that follow in the table. With
        // Proxy_Server=a:80 and FTP_Proxy_Server=b:21, HTTP and Gopher use a:80 and FTP uses b:21.
        // Without a shared proxy, the other two fields are left alone.
        if (gPrefs.HTTP_Proxy_Server[0]) {
            SET_TEXT(gPrefs.Gopher_Proxy_Server, gPrefs.HTTP_Proxy_Server);
            SET_TEXT(gPrefs.FTP_Proxy_Server, gPrefs.HTTP_Proxy_Server);
        }
        break;
    }
}

void PREF_ReadIni(void)
{
    // PREF_SetDefaults must have run before this, or missing keys would keep whatever the record
    // held.
    for (int i = 0; i < gPrefSettingCount; i++)
        readSetting(&gPrefSettings[i]);
    readDocumentWindow();

    PREF_ReadCustomMenu();
    if (gPrefsAbove.readViewers)
        gPrefsAbove.readViewers();
}
