/* INI file fixtures for the preferences tests. */
#include "ini_fixture.h"

#include <stdio.h>
#include <windows.h>

#include "core/app.h"

void useIni(const char *text)
{
    // Counts the calls, so each fixture in a run gets its own file and no key of an earlier one
    // shows through; "w" empties a leftover from a previous run.
    static int fixture;
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    snprintf(gIniPath, sizeof gIniPath, "%slumeret_ini_%d.ini", dir, ++fixture);
    FILE *f = fopen(gIniPath, "w");
    fputs(text, f);
    fclose(f);
}

std::string iniValue(const char *section, const char *key)
{
    char value[1100];
    GetPrivateProfileStringA(section, key, "<missing>", value, sizeof value, gIniPath);
    return value;
}
