/* The Custom URL menu: a top-level menu of addresses and command lines
 * that the user defines in the INI file's [Custom_URL_Menu] section (which
 * the program never writes).  Entries are kept in gPrefs.customURLs in INI
 * order: key the menu text, value an address, "+" and a command line, or
 * "-" for a separator. */
#include "core/prefs.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/error.h"
#include "core/hashlist.h"
#include "core/prefs_ini.h"
#include "core/res.h"
#include "core/strutil.h"
#include "lumeret_core_ids.h"

static const char kSection[] = "Custom_URL_Menu";

static void readKey(const char *key, const char *fallback, char *value, int size)
{
    GetPrivateProfileStringA(kSection, key, fallback, value, (DWORD)size, gIniPath);
}

/* Adds an entry; a menu text that is already taken gets " (2)", " (3)"...
 * so that no entry of the file is lost. */
static void addEntry(const char *title, const char *value)
{
    char key[300];
    STR_CopyN(key, title, 255);
    for (int n = 2; HLIST_Add(gPrefs.customURLs, key, value, 0) != 0; n++) {
        if (HLIST_Find(gPrefs.customURLs, key, 0, 0) < 0 || n > PREF_CUSTOM_MAX + 1)
            return;  /* out of memory */
        snprintf(key, sizeof key, "%.255s (%d)", title, n);
    }
}

void PREF_ReadCustomMenu(void)
{
    char value[64];
    int count;

    snprintf(value, sizeof value, "%s", gPrefs.Custom_URL_Enable ? "yes" : "no");
    readKey("Enable", value, value, sizeof value);
    gPrefs.Custom_URL_Enable = STR_IsTrue(value) ? 1 : 0;
    if (!gPrefs.Custom_URL_Enable)
        return;
    if (gPrefs.customURLs)
        HLIST_Delete(gPrefs.customURLs);
    gPrefs.customURLs = HLIST_New();
    if (!gPrefs.customURLs) {
        gPrefs.Custom_URL_Enable = 0;
        return;
    }
    readKey("Name", "", gPrefs.Custom_URL_Name, sizeof gPrefs.Custom_URL_Name);
    if (!gPrefs.Custom_URL_Name[0])
        strcpy(gPrefs.Custom_URL_Name, "URL");
    readKey("Count", "0", value, sizeof value);
    count = atoi(value);
    if (count > PREF_CUSTOM_MAX)
        count = PREF_CUSTOM_MAX;

    for (int i = 0; i < count; i++) {
        char key[32], title[256], url[1025], command[262];
        snprintf(key, sizeof key, "Title_%d", i + 1);
        readKey(key, "", title, sizeof title);
        snprintf(key, sizeof key, "URL_%d", i + 1);
        readKey(key, "", url, sizeof url);
        if (url[0]) {
            addEntry(title[0] ? title : url, url);
            continue;
        }
        snprintf(key, sizeof key, "command_%d", i + 1);
        command[0] = '+';
        readKey(key, "", command + 1, sizeof command - 1);
        if (command[1]) {
            addEntry(title, command);
            continue;
        }
        snprintf(title, sizeof title, "__CustomURLSeparator%d", i);
        addEntry(title, "-");
    }
}

void PREF_BuildCustomMenu(HMENU menuBar)
{
    const char *key, *value;
    HMENU popup;
    if (!gPrefs.Custom_URL_Enable || !gPrefs.customURLs || !menuBar)
        return;
    popup = CreatePopupMenu();
    if (!popup)
        return;
    for (int i = 0; HLIST_GetAt(gPrefs.customURLs, i, &key, &value, 0) == 0; i++) {
        if (!value || strcmp(value, "-") == 0)
            AppendMenuA(popup, MF_SEPARATOR, 0, NULL);
        else
            AppendMenuA(popup, MF_STRING, PREF_CUSTOM_MENU_FIRST + i, key);
    }
    InsertMenuA(menuBar, 3, MF_BYPOSITION | MF_POPUP, (UINT_PTR)popup, gPrefs.Custom_URL_Name);
}

void PREF_RunCustomMenuItem(WindowRecord *window, int index)
{
    const char *value = 0;
    char *copy;
    if (HLIST_GetAt(gPrefs.customURLs, index, 0, &value, 0) != 0 || !value)
        return;
    /* The list's texts may move while the entry is used. */
    copy = STR_Dup(value);
    if (!copy) {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        return;
    }
    if (copy[0] == '+') {
        const char *command = copy + 1;
        if (WinExec(command, SW_SHOW) < 32) {
            char format[256], text[1400];
            RES_GetStringCopy(strchr(command, '\\') ? IDS_LAUNCH_FAILED_DIR : IDS_LAUNCH_FAILED_PATH,
                              format, sizeof format);
            ERR_FormatText(text, sizeof text, format, command, 0);
            ERR_Report(0, IDS_TEXT_PAIR, text, 0);
        }
    } else if (strcmp(copy, "-") != 0 && gPrefsAbove.openURL) {
        gPrefsAbove.openURL(window, copy);
    }
    free(copy);
}
