/* The viewer table: the MIME type table as the INI file keeps it, in
 * sections keyed by the content type ([Viewers] TYPE0, TYPE1... without
 * gaps and the helper commands, [TDI_Viewers], [Suffixes], [Encodings],
 * [MIME Descriptions]).  It is read at start-up and written back at once,
 * so the file always holds the table as the program understood it.
 *
 * Helper commands are user configuration kept as text; they are never used
 * as printf formats (the file writer substitutes the file name itself). */
#include "net/prefs_viewers.h"

#include <stdio.h>
#include <string.h>

#include "core/app.h"
#include "core/hashlist.h"
#include "core/prefs.h"
#include "net/mime.h"

static void readKey(const char *section, const char *key, char *value, int size)
{
    GetPrivateProfileStringA(section, key, "", value, (DWORD)size, gIniPath);
}

/* An older form of the commands wrote the file name as "%ls". */
static void dropLengthModifier(char *command)
{
    char *percent = strchr(command, '%');
    if (percent && percent[1] == 'l')
        memmove(percent + 1, percent + 2, strlen(percent + 2) + 1);
}

void PREF_ReadViewers(void)
{
    for (int n = 0;; n++) {
        char key[16], type[64], command[261], service[256], suffixes[256], encoding[32];
        char description[256];
        snprintf(key, sizeof key, "TYPE%d", n);
        readKey("Viewers", key, type, sizeof type);
        if (!type[0])
            break;
        readKey("Viewers", type, command, sizeof command);
        dropLengthModifier(command);
        readKey("TDI_Viewers", type, service, sizeof service);
        readKey("Suffixes", type, suffixes, sizeof suffixes);
        readKey("Encodings", type, encoding, sizeof encoding);
        if (!encoding[0])
            strcpy(encoding, "binary");
        readKey("MIME Descriptions", type, description, sizeof description);
        MIME_SetType(type, description, suffixes, encoding, command, 0, service);
    }
    PREF_WriteViewers();
}

static void writeKey(const char *section, const char *key, const char *value)
{
    WritePrivateProfileStringA(section, key, value, gIniPath);
}

void PREF_WriteViewers(void)
{
    const char *type;
    uintptr_t data;
    char key[16];
    int k = 0;

    for (int i = 0; HLIST_GetAt(gPrefs.mimeTypes, i, &type, 0, &data) == 0; i++) {
        const MimeType *row = (const MimeType *)data;
        const char *encoding;
        char name[64];
        if (!row || row->madeByRegistration)
            continue;
        encoding = ATOM_Name(row->encoding);
        /* A copy: the key points into the table's pool. */
        strncpy(name, type, sizeof name - 1);
        name[sizeof name - 1] = 0;
        snprintf(key, sizeof key, "TYPE%d", k++);
        writeKey("Viewers", key, name);
        writeKey("Viewers", name, row->helperCommand[0] ? row->helperCommand : NULL);
        writeKey("Suffixes", name, row->suffixes);
        writeKey("Encodings", name, encoding && *encoding ? encoding : NULL);
        if (strcmp(row->description, name) != 0)
            writeKey("MIME Descriptions", name, row->description);
        writeKey("TDI_Viewers", name, row->ddeService);
    }
    /* The reader stops at the first missing number; rows of a longer
     * table written before go as well. */
    for (;; k++) {
        char old[64];
        snprintf(key, sizeof key, "TYPE%d", k);
        readKey("Viewers", key, old, sizeof old);
        writeKey("Viewers", key, NULL);
        if (!old[0])
            break;
    }

    writeKey("Helpers", "mailto", gPrefs.mailto);
    writeKey("Helpers", "telnet", gPrefs.telnet);
}
