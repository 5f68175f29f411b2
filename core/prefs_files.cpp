/* Where the program's files are: the program, Windows and temporary
 * directories, the hotlist and global-history files, and the home and
 * start pages as addresses. */
#include "core/prefs.h"

#include <string.h>

#include "core/app.h"
#include "core/res.h"
#include "core/strutil.h"
#include "core/url.h"
#include "lumeret_core_ids.h"

enum { PREF_PATH = MAX_PATH, PREF_URL = 1025 };

static const char kFileScheme[] = "file:///";

void PREF_GetProgramDir(char *buffer)
{
    const char *dir = gApp.programDir ? gApp.programDir : gProgramPath;
    if (!buffer)
        return;
    if (dir[0]) {
        STR_CopyN(buffer, dir, PREF_PATH - 2);
    } else {
        /* Before start-up has filled it in: the directory of the module. */
        if (!GetModuleFileNameA(NULL, buffer, PREF_PATH - 1))
            buffer[0] = 0;
        buffer[PREF_PATH - 1] = 0;
        STR_StripFileName(buffer);
    }
    STR_AddTrailingBackslash(buffer);
}

void PREF_GetHelpDir(char *buffer)
{
    PREF_GetProgramDir(buffer);
}

int PREF_GetWindowsDir(char *buffer)
{
    UINT n;
    if (!buffer)
        return 0;
    n = GetWindowsDirectoryA(buffer, PREF_PATH - 1);
    if (n == 0 || n >= PREF_PATH - 1) {
        PREF_GetProgramDir(buffer);
        return 1;
    }
    STR_AddTrailingBackslash(buffer);
    return (int)strlen(buffer);
}

int PREF_GetIniDir(char *buffer)
{
    return PREF_GetWindowsDir(buffer);
}

/* A setting too long for the caller's buffer gives 0 and an empty buffer,
 * never an unset one that a caller could create files in. */
int PREF_GetTempDir(int size, char *buffer)
{
    const char *setting = gPrefs.Temp_Directory;
    size_t length;
    if (!buffer || size <= 0)
        return 0;
    if (setting[0]) {
        length = strlen(setting);
        if (setting[length - 1] != '\\')
            length++;
        if (length >= (size_t)size) {
            buffer[0] = 0;
            return 0;
        }
        strcpy(buffer, setting);
    } else {
        DWORD n = GetTempPathA((DWORD)size, buffer);
        if (n == 0 || n >= (DWORD)size - 1) {
            buffer[0] = 0;
            return 0;
        }
    }
    STR_AddTrailingBackslash(buffer);
    return (int)strlen(buffer);
}

/* A bare file name is placed in the INI directory; a path is kept. */
static void settingPath(char *buffer, const char *setting)
{
    if (strchr(setting, ':') || strchr(setting, '\\')) {
        STR_CopyN(buffer, setting, PREF_PATH - 1);
        return;
    }
    PREF_GetIniDir(buffer);
    STR_AppendMax(buffer, setting, PREF_PATH - 1);
}

void PREF_GetHotlistPath(char *buffer)
{
    if (buffer)
        settingPath(buffer, gPrefs.Hotlist_File);
}

void PREF_GetGlobHistPath(char *buffer)
{
    if (buffer)
        settingPath(buffer, gPrefs.GlobHist_File);
}

/* "file:///" followed by the local path in address form. */
static void fileURL(char *buffer, const char *path)
{
    char converted[PREF_URL];
    STR_CopyN(converted, path, sizeof converted - 1);
    if (FILE_LocalPathToURL(converted, sizeof converted) != 0)
        converted[0] = 0;
    strcpy(buffer, kFileScheme);
    STR_AppendMax(buffer, converted, PREF_URL - 1);
}

/* A drive letter and a colon ("C:/pages/a.htm", "C:\pages\a.htm"). */
static int startsWithDrive(const char *text)
{
    return ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z')) &&
           text[1] == ':';
}

void PREF_GetHomePageURL(char *buffer)
{
    const char *home = gPrefs.Home_Page;
    char path[PREF_URL];
    if (!buffer)
        return;
    if (strchr(home, ':') && strchr(home, '/') && !startsWithDrive(home)) {
        STR_CopyN(buffer, home, PREF_URL - 1);
    } else if (!strchr(home, '\\') && !startsWithDrive(home)) {
        PREF_GetProgramDir(path);
        STR_AppendMax(path, home, sizeof path - 1);
        fileURL(buffer, path);
    } else {
        fileURL(buffer, home);
    }
}

void PREF_GetStartPageURL(char *buffer)
{
    char path[PREF_URL];
    if (!buffer)
        return;
    PREF_GetProgramDir(path);
    STR_AppendMax(path, RES_GetString(IDS_START_PAGE_FILE), sizeof path - 1);
    fileURL(buffer, path);
}
