/* The disk cache's files: path variables, the index files (reading the main
 * and read-only indexes, writing the main one) and the "file:" form of a
 * path.
 *
 * An index is a text file of TAB-separated lines: "F" lines describe one
 * cached document, "R" lines a mirror.  Reading never trusts it further
 * than the cache's own rules: a main entry must name a file the cache made
 * in its own directory and have the recorded length; a line too long, too
 * short or otherwise malformed is skipped, and the rest still loads. */
#include "net/dcache.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "core/app.h"
#include "core/error.h"
#include "core/hashlist.h"
#include "core/prefs.h"
#include "core/strutil.h"
#include "lumeret_core_ids.h"
#include "net/dcache_internal.h"

enum { INDEX_LINE_MAX = 4096, INDEX_FIELDS = 10 };

/* Path variables */

int DCACHE_AddVariable(const char *name, const char *value, int builtin)
{
    CacheVariable *variable = (CacheVariable *)calloc(1, sizeof(CacheVariable));
    char *fullName = (char *)malloc(strlen(name) + 4);
    char *copy = STR_Dup(value);
    if (!variable || !fullName || !copy) {
        free(variable);
        free(fullName);
        free(copy);
        return 0;
    }
    sprintf(fullName, "$(%s)", name);
    variable->name = fullName;
    variable->value = copy;
    CacheVariable **list = builtin ? &gDiskCache.builtins : &gDiskCache.cacheVariables;
    variable->next = *list;
    *list = variable;
    return 1;
}

void DCACHE_FreeVariables(CacheVariable **list)
{
    while (*list) {
        CacheVariable *variable = *list;
        *list = variable->next;
        free(variable->name);
        free(variable->value);
        free(variable);
    }
}

static const CacheVariable *VariableAtStart(const CacheVariable *list, const char *text)
{
    for (; list; list = list->next)
        if (strncmp(text, list->name, strlen(list->name)) == 0)
            return list;
    return 0;
}

char *DCACHE_ExpandPath(const char *text)
{
    if (!text)
        return 0;
    const CacheVariable *variable = VariableAtStart(gDiskCache.builtins, text);
    if (!variable)
        variable = VariableAtStart(gDiskCache.cacheVariables, text);
    if (!variable)
        return STR_Dup(text);
    const char *rest = text + strlen(variable->name);
    char *out = (char *)malloc(strlen(variable->value) + strlen(rest) + 1);
    if (!out)
        return 0;
    strcpy(out, variable->value);
    strcat(out, rest);
    for (char *p = out; *p; p++)
        if (*p == '/')
            *p = '\\';
    return out;
}

/* One variable per CD-ROM drive, numbered in drive order, and the program's
 * directory. */
void DCACHE_AddDriveVariables(void)
{
    int count = 0;
    for (char letter = 'C'; letter <= 'Z'; letter++) {
        char root[4] = {letter, ':', '\\', 0};
        if (GetDriveTypeA(root) != DRIVE_CDROM)
            continue;
        char name[16];
        sprintf(name, "CDROM%d", ++count);
        if (!DCACHE_AddVariable(name, root, 1))
            ERR_Report(0, IDS_NO_MEMORY, 0, 0);
    }
    if (!DCACHE_AddVariable("EXEDIR", gProgramPath, 1))
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
}

/* Paths */

char *DCACHE_JoinPath(const char *directory, const char *name)
{
    size_t n = strlen(directory);
    char *path = (char *)malloc(n + strlen(name) + 2);
    if (!path)
        return 0;
    strcpy(path, directory);
    if (n && directory[n - 1] != '\\')
        strcat(path, "\\");
    strcat(path, name);
    return path;
}

char *DCACHE_PathToFileURL(const char *path)
{
    char *url = (char *)malloc(strlen(path) + 9);
    if (!url)
        return 0;
    strcpy(url, "file:///");
    char *p = url + 8;
    strcpy(p, path);
    /* Only a drive letter's colon takes the "|" form: a colon further on
     * belongs to the name. */
    if (((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':')
        p[1] = '|';
    for (; *p; p++)
        if (*p == '\\')
            *p = '/';
    return url;
}

int DCACHE_IsTempName(const char *name)
{
    /* GetTempFileNameA writes the suffix in either case, and file names
     * compare without case. */
    size_t n = name ? strlen(name) : 0;
    return n >= 7 && STR_CompareNoCaseN(name, "gtr", 3) == 0 &&
           STR_CompareNoCase(name + n - 4, ".TMP") == 0;
}

int DCACHE_IsInCacheDirectory(const char *path)
{
    const char *directory = gPrefs.DiskCache_Directory;
    int n = (int)strlen(directory);
    if (!n || !path || STR_CompareNoCaseN(path, directory, n) != 0)
        return 0;
    const char *name = path + n;
    return !strpbrk(name, "\\/:") && DCACHE_IsTempName(name);
}

long DCACHE_FileLength(const char *path)
{
    FILE *f = fopen(path, "rb");
    if (!f)
        return -1;
    long length = -1;
    if (fseek(f, 0, SEEK_END) == 0)
        length = ftell(f);
    fclose(f);
    return length;
}

char *DCACHE_IndexPath(void)
{
    if (!gPrefs.DiskCache_Directory[0])
        return STR_Dup("");
    return DCACHE_JoinPath(gPrefs.DiskCache_Directory, DCACHE_INDEX_NAME);
}

/* Reading an index */

/* A number from its leading digits; none gives 0. */
static unsigned long LeadingNumber(const char *text)
{
    unsigned long value = 0;
    for (; text && *text >= '0' && *text <= '9'; text++)
        value = value * 10 + (unsigned long)(*text - '0');
    return value;
}

/* Splits the line in place at runs of TABs; empty fields do not count. */
static int SplitFields(char *line, char **fields, int most)
{
    int count = 0;
    char *p = line;
    while (*p && count < most) {
        while (*p == '\t')
            p++;
        if (!*p)
            break;
        fields[count++] = p;
        while (*p && *p != '\t')
            p++;
        if (*p)
            *p++ = 0;
    }
    return count;
}

/* The full path of an entry's file: a bare name lies in the index's own
 * directory, anything else goes through the path variables. */
static char *EntryFilePath(const char *indexDirectory, const char *file)
{
    if (!strchr(file, '\\'))
        return DCACHE_JoinPath(indexDirectory, file);
    return DCACHE_ExpandPath(file);
}

static void LoadEntryLine(char **fields, int count, const char *indexDirectory, int main)
{
    CacheEntry *entry = (CacheEntry *)calloc(1, sizeof(CacheEntry));
    char *file = entry ? EntryFilePath(indexDirectory, fields[7]) : 0;
    if (!entry || !file) {
        free(entry);
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        return;
    }
    entry->size = LeadingNumber(fields[2]);
    entry->lastModified = LeadingNumber(fields[3]);
    entry->expires = LeadingNumber(fields[4]);
    entry->lastAccess = LeadingNumber(fields[5]);
    entry->type = ATOM_For(fields[6]);
    entry->file = file;
    entry->main = main;
    entry->hits = count > 8 ? LeadingNumber(fields[8]) : 0;
    entry->reserved = count > 9 ? LeadingNumber(fields[9]) : 0;

    /* A main copy is the cache's own file, whole; a read-only cache is
     * taken as it was prepared. */
    int accepted = !main || (DCACHE_IsInCacheDirectory(file) &&
                             DCACHE_FileLength(file) == (long)entry->size);
    if (accepted && HLIST_Find(gDiskCache.table, fields[1], 0, 0) < 0 &&
        HLIST_Insert(gDiskCache.table, fields[1], 0, (uintptr_t)entry) >= 0) {
        if (main)
            gDiskCache.total += entry->size;
        return;
    }
    DCACHE_FreeEntry(entry);
}

static void LoadMirrorLine(char **fields)
{
    CacheMirror *mirror = (CacheMirror *)calloc(1, sizeof(CacheMirror));
    char *prefix = STR_Dup(fields[1]);
    char *directory = DCACHE_ExpandPath(fields[2]);
    if (!mirror || !prefix || !directory) {
        free(mirror);
        free(prefix);
        free(directory);
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        return;
    }
    mirror->prefix = prefix;
    mirror->directory = directory;
    mirror->next = gDiskCache.mirrors;
    gDiskCache.mirrors = mirror;
}

/* Reads one line of at most INDEX_LINE_MAX - 1 characters without its line
 * end; 0 at the end of the file.  A longer line is skipped whole (*line is
 * then empty), so that its tail is never read as a line of its own. */
static int ReadIndexLine(FILE *f, char *line)
{
    if (!fgets(line, INDEX_LINE_MAX, f))
        return 0;
    size_t n = strlen(line);
    if (n && line[n - 1] == '\n') {
        line[--n] = 0;
        if (n && line[n - 1] == '\r')
            line[--n] = 0;
        return 1;
    }
    if (n == INDEX_LINE_MAX - 1) {
        int c;
        while ((c = fgetc(f)) != EOF && c != '\n')
            ;
        line[0] = 0;
    }
    return 1;
}

void DCACHE_LoadIndex(const char *indexPath, int main)
{
    if (!gDiskCache.table || !indexPath || !indexPath[0])
        return;
    char *path = DCACHE_ExpandPath(indexPath);
    char *line = (char *)malloc(INDEX_LINE_MAX);
    if (!path || !line) {
        free(path);
        free(line);
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        return;
    }
    FILE *f = fopen(path, "r");
    if (f) {
        char *slash = strrchr(path, '\\');
        if (slash)
            slash[1] = 0;
        else
            path[0] = 0;
        while (ReadIndexLine(f, line)) {
            char *fields[INDEX_FIELDS];
            int count = SplitFields(line, fields, INDEX_FIELDS);
            if (count >= 8 && strcmp(fields[0], "F") == 0)
                LoadEntryLine(fields, count, path, main);
            else if (count >= 3 && strcmp(fields[0], "R") == 0)
                LoadMirrorLine(fields);
        }
        fclose(f);
    }
    free(line);
    free(path);
}

/* A whole section of the INI file as "key=value" texts, each ended by a
 * NUL, the last by two; null for an empty section or no memory. */
char *DCACHE_ReadSection(const char *section)
{
    DWORD size = 1024;
    for (;;) {
        char *buffer = (char *)malloc(size);
        if (!buffer)
            return 0;
        DWORD n = GetPrivateProfileSectionA(section, buffer, size, gIniPath);
        if (n == 0) {
            free(buffer);
            return 0;
        }
        if (n < size - 2)
            return buffer;
        free(buffer);
        size *= 2;
    }
}

/* The main index, then every read-only cache of [DiskCaches] with the
 * variables of its own section. */
void DCACHE_LoadAll(void)
{
    if (gPrefs.DiskCache_Directory[0]) {
        char *index = DCACHE_IndexPath();
        if (index)
            DCACHE_LoadIndex(index, 1);
        free(index);
    }
    char *caches = DCACHE_ReadSection("DiskCaches");
    for (char *line = caches; line && *line; line += strlen(line) + 1) {
        char *equals = strchr(line, '=');
        if (!equals)
            continue;
        *equals = 0;
        DCACHE_FreeVariables(&gDiskCache.cacheVariables);
        char *variables = DCACHE_ReadSection(line);
        for (char *v = variables; v && *v; v += strlen(v) + 1) {
            char *eq = strchr(v, '=');
            if (!eq)
                continue;
            *eq = 0;
            if (!DCACHE_AddVariable(v, eq + 1, 0))
                ERR_Report(0, IDS_NO_MEMORY, 0, 0);
            *eq = '=';
        }
        free(variables);
        DCACHE_LoadIndex(equals + 1, 0);
        *equals = '=';
    }
    free(caches);
    DCACHE_FreeVariables(&gDiskCache.cacheVariables);
}

/* Writing the main index */

/* A field the reader can split off again: not empty, no TAB or line end. */
static int IsIndexField(const char *text)
{
    return text && text[0] && !strpbrk(text, "\t\r\n");
}

int DCACHE_WriteIndex(void)
{
    if (!gDiskCache.table || !gPrefs.DiskCache_Directory[0])
        return 0;
    char *path = DCACHE_IndexPath();
    FILE *f = path ? fopen(path, "w") : 0;
    free(path);
    if (!f)
        return 0;
    int count = HLIST_Count(gDiskCache.table);
    for (int i = 0; i < count; i++) {
        const char *address = 0;
        uintptr_t data = 0;
        HLIST_GetAt(gDiskCache.table, i, &address, 0, &data);
        CacheEntry *entry = (CacheEntry *)data;
        const char *type = entry ? ATOM_Name(entry->type) : 0;
        if (!entry || !entry->main || !IsIndexField(address) || !IsIndexField(type) ||
            !IsIndexField(entry->file))
            continue;
        fprintf(f, "F\t%s\t%lu\t%lu\t%lu\t%lu\t%s\t%s\t%lu\t%lu\n", address, entry->size,
                entry->lastModified, entry->expires, entry->lastAccess, type, entry->file,
                entry->hits, entry->reserved);
    }
    return fclose(f) == 0;
}
