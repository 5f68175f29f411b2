/* Writing the user-changeable settings back to the INI file, the window
 * geometry, and freeing the preference tables at exit.  Settings that the
 * program never changes (the disk-cache switch, the charset, the file
 * names, the caching numbers, the connect time-out...) are never written. */
#include "core/prefs.h"

#include <stdio.h>

#include "core/app.h"
#include "core/hashlist.h"
#include "core/prefs_ini.h"

// Saves the settings to the INI file at gIniPath. PREF_WriteIni walks gPrefSettings in order,
// writeSetting picks a formatter by kind, and the formatters pass finished text to writeText. The
// viewers' part follows through a hook in gPrefsAbove. The window geometry goes its own way:
// PREF_SaveWindowGeometry updates gPrefs and writes the four numbers at once.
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
    // The longest int, "-2147483648", takes 12 bytes with its terminator.
    snprintf(value, sizeof value, "%d", number);
    writeText(section, key, value);
}

/* A setting: the file's own text while the field holds its substitute. */
static void writeInt(const char *section, const char *key, const int *field)
{
    // Slots are matched by the field's address. If "0" in the file was replaced by 10, the field
    // still at 10 writes "0" again, while a field changed to 20 finds no match and writes "20".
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
    // A COLORREF holds red in its lowest byte, so 0x000080FF becomes "255,128,0".
    snprintf(value, sizeof value, "%d,%d,%d", GetRValue(color), GetGValue(color), GetBValue(color));
    writeText(section, key, value);
}

static void writeMargin(const char *section, const char *key, float margin)
{
    char value[40];
    // "%f" gives six decimals: 0.75 is written as "0.750000".
    snprintf(value, sizeof value, "%f", (double)margin);
    writeText(section, key, value);
}

static void writeSetting(const PrefSetting *s)
{
    // The flag lies above the PREF_KIND mask, so it has to be tested before the mask drops it.
    if (s->kind & PREF_READ_ONLY)
        return;
    // PREF_ALL_PROXIES has no case here, so a setting of that kind is not written.
    switch (s->kind & PREF_KIND) {
    case PREF_TEXT:
        writeText(s->section, s->key, (const char *)s->field);
        break;
    case PREF_BOOL:
        writeBool(s->section, s->key, *(const int *)s->field);
        break;
    case PREF_INT:
    case PREF_AT_LEAST:
        writeInt(s->section, s->key, (const int *)s->field);
        break;
    // Read as one byte; reading an int here would take in the neighbouring fields.
    case PREF_BYTE:
        writeNumber(s->section, s->key, *(const unsigned char *)s->field);
        break;
    case PREF_COLOR:
        writeColor(s->section, s->key, *(const COLORREF *)s->field);
        break;
    case PREF_MARGIN:
        writeMargin(s->section, s->key, *(const float *)s->field);
        break;
    }
}

void PREF_WriteIni(void)
{
    for (int i = 0; i < gPrefSettingCount; i++)
        writeSetting(&gPrefSettings[i]);

    if (gPrefsAbove.writeViewers)
        gPrefsAbove.writeViewers();
}

void PREF_SaveWindowGeometry(HWND frame)
{
    RECT r;
    Preferences *p = &gPrefs;
    // A minimised window reports a parked position, not its usual one, so the stored geometry is
    // kept then.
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
    // Clearing the pointer lets a second call pass without deleting the list twice.
    if (gPrefs.customURLs) {
        HLIST_Delete(gPrefs.customURLs);
        gPrefs.customURLs = 0;
    }
    if (gPrefsAbove.freeViewers)
        gPrefsAbove.freeViewers();
}
