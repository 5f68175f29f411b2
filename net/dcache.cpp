/* The disk cache's table: starting and stopping, finding a copy or a mirror
 * for an address, counting uses, removing and evicting copies.
 *
 * The total counts the bytes of main-cache entries in the table only;
 * read-only entries are never removed, evicted or deleted. */
#include "net/dcache.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <windows.h>

#include "core/hashlist.h"
#include "core/prefs.h"
#include "core/strutil.h"
#include "core/url.h"
#include "net/dcache_internal.h"

DiskCache gDiskCache;

void DCACHE_FreeEntry(CacheEntry *entry)
{
    if (!entry)
        return;
    free(entry->file);
    free(entry);
}

static CacheEntry *EntryAt(int index, const char **address)
{
    uintptr_t data = 0;
    if (!gDiskCache.table || HLIST_GetAt(gDiskCache.table, index, address, 0, &data) != 0)
        return 0;
    return (CacheEntry *)data;
}

/* Start */

static int IsDirectory(const char *path)
{
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

/* Makes Directory usable: expanded, created level by level when missing,
 * ending in a backslash; emptied (the main cache is then off for this run)
 * when it cannot be made or its expansion does not fit the setting. */
static void MakeDirectory(void)
{
    char *directory = gPrefs.DiskCache_Directory;
    const int room = (int)sizeof gPrefs.DiskCache_Directory - 1;
    if (!directory[0])
        return;
    char *expanded = DCACHE_ExpandPath(directory);
    if (!expanded || (int)strlen(expanded) + 1 > room) {
        free(expanded);
        directory[0] = 0;
        return;
    }
    strcpy(directory, expanded);
    free(expanded);
    STR_AddTrailingBackslash(directory);
    if (!IsDirectory(directory)) {
        for (char *p = directory + 1; *p; p++) {
            if (*p != '\\' || (p == directory + 2 && directory[1] == ':'))
                continue;
            *p = 0;
            if (!IsDirectory(directory))
                CreateDirectoryA(directory, 0);
            *p = '\\';
        }
    }
    if (!IsDirectory(directory))
        directory[0] = 0;
}

int DCACHE_Init(void)
{
    if (gDiskCache.started)
        return 1;
    gDiskCache.started = 1;
    gDiskCache.total = 0;
    DCACHE_InstallLoader();
    if (!gPrefs.Enable_Disk_Cache)
        return 1;
    gDiskCache.table = HLIST_New();
    if (!gDiskCache.table)
        return 0;
    gDiskCache.mirrors = 0;
    DCACHE_FreeVariables(&gDiskCache.builtins);
    DCACHE_FreeVariables(&gDiskCache.cacheVariables);
    DCACHE_AddDriveVariables();
    MakeDirectory();
    DCACHE_LoadAll();
    DCACHE_MakeRoom(0);
    return 1;
}

/* Shutdown */

/* Every plain file of Directory with a name the cache gives its copies
 * that no main entry holds. */
static void RemoveStrayFiles(void)
{
    const char *directory = gPrefs.DiskCache_Directory;
    if (!directory[0])
        return;
    HashList *kept = HLIST_New();
    if (!kept)
        return;
    int count = gDiskCache.table ? HLIST_Count(gDiskCache.table) : 0;
    for (int i = 0; i < count; i++) {
        CacheEntry *entry = EntryAt(i, 0);
        char *lower = entry && entry->main ? STR_Dup(entry->file) : 0;
        if (lower)
            HLIST_Add(kept, STR_ToLower(lower), 0, 0);
        free(lower);
    }
    char *pattern = DCACHE_JoinPath(directory, "gtr*");
    WIN32_FIND_DATAA found;
    HANDLE search = pattern ? FindFirstFileA(pattern, &found) : INVALID_HANDLE_VALUE;
    free(pattern);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
                !DCACHE_IsTempName(found.cFileName))
                continue;
            char *path = DCACHE_JoinPath(directory, found.cFileName);
            char *lower = path ? STR_ToLower(STR_Dup(path)) : 0;
            if (lower && HLIST_Find(kept, lower, 0, 0) < 0)
                DeleteFileA(path);
            free(lower);
            free(path);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    HLIST_Delete(kept);
}

/* Every main copy and the index are deleted; so are leftovers of earlier
 * runs, so that nothing cached stays on the disk. */
static void DeleteAll(void)
{
    if (!gPrefs.DiskCache_Directory[0])
        return;
    for (int i = gDiskCache.table ? HLIST_Count(gDiskCache.table) - 1 : -1; i >= 0; i--)
        DCACHE_RemoveAt(i);
    char *index = DCACHE_IndexPath();
    if (index && index[0])
        DeleteFileA(index);
    free(index);
    RemoveStrayFiles();
}

static void FreeAll(void)
{
    int count = gDiskCache.table ? HLIST_Count(gDiskCache.table) : 0;
    for (int i = 0; i < count; i++)
        DCACHE_FreeEntry(EntryAt(i, 0));
    HLIST_Delete(gDiskCache.table);
    gDiskCache.table = 0;
    gDiskCache.total = 0;
    while (gDiskCache.mirrors) {
        CacheMirror *mirror = gDiskCache.mirrors;
        gDiskCache.mirrors = mirror->next;
        free(mirror->prefix);
        free(mirror->directory);
        free(mirror);
    }
    DCACHE_FreeVariables(&gDiskCache.builtins);
    DCACHE_FreeVariables(&gDiskCache.cacheVariables);
}

void DCACHE_Shutdown(void)
{
    if (gDiskCache.started && gPrefs.Enable_Disk_Cache && gDiskCache.table) {
        if (!gPrefs.Clear_On_Exit) {
            DCACHE_WriteIndex();
            RemoveStrayFiles();
        } else {
            DeleteAll();
        }
    }
    FreeAll();
}

void DCACHE_Restart(void)
{
    int clear = gPrefs.Clear_On_Exit;
    gPrefs.Clear_On_Exit = 1;
    DCACHE_Shutdown();
    gDiskCache.started = 0;
    DCACHE_Init();
    gPrefs.Clear_On_Exit = clear;
}

unsigned long DCACHE_GetTotalBytes(void)
{
    return gDiskCache.total;
}

/* Finding */

CacheEntry *DCACHE_Lookup(const char *address, Atom *type, unsigned long *size, char **file)
{
    if (type)
        *type = 0;
    if (size)
        *size = 0;
    if (file)
        *file = 0;
    uintptr_t data = 0;
    if (!gDiskCache.table || !address || HLIST_Find(gDiskCache.table, address, 0, &data) < 0)
        return 0;
    CacheEntry *entry = (CacheEntry *)data;
    if (type)
        *type = entry->type;
    if (size)
        *size = entry->size;
    if (file)
        *file = STR_Dup(entry->file);
    return entry;
}

/* 1 when the tail of an address, as a path, could climb out of the mirror's
 * directory: a segment of dots (".." and the forms Windows reads as it),
 * written plainly or escaped. */
static int ClimbsOut(const char *rest)
{
    char *plain = STR_Dup(rest);
    if (!plain)
        return 1;
    URL_Unescape(plain);
    int climbs = 0;
    for (char *segment = plain; segment && !climbs;) {
        char *end = strpbrk(segment, "/\\");
        size_t n = end ? (size_t)(end - segment) : strlen(segment);
        int dots = 0, others = 0;
        for (size_t i = 0; i < n; i++) {
            if (segment[i] == '.')
                dots++;
            else if (segment[i] != ' ')
                others++;
        }
        climbs = dots >= 2 && !others;
        segment = end ? end + 1 : 0;
    }
    free(plain);
    return climbs;
}

char *DCACHE_LookupMirror(const char *address, Atom *type, unsigned long *size, char **path)
{
    if (type)
        *type = 0;
    if (size)
        *size = 0;
    if (path)
        *path = 0;
    if (!address)
        return 0;
    for (CacheMirror *m = gDiskCache.mirrors; m; m = m->next) {
        size_t n = strlen(m->prefix);
        if (strncmp(address, m->prefix, n) != 0)
            continue;
        const char *rest = address + n;
        if (ClimbsOut(rest))
            return 0;
        char *full = (char *)malloc(strlen(m->directory) + strlen(rest) + 1);
        if (!full)
            return 0;
        strcpy(full, m->directory);
        strcat(full, rest);
        char *url = DCACHE_PathToFileURL(full);
        if (url && path)
            *path = full;
        else
            free(full);
        return url;
    }
    return 0;
}

char *DCACHE_MapURL(const char *address, Atom *type, unsigned long *size, char **file)
{
    CacheEntry *entry = DCACHE_Lookup(address, type, size, file);
    if (entry) {
        DCACHE_Touch(entry);
        return DCACHE_PathToFileURL(entry->file);
    }
    char *mapped = DCACHE_LookupMirror(address, type, size, file);
    return mapped ? mapped : STR_Dup(address);
}

void DCACHE_Touch(CacheEntry *entry)
{
    if (!entry)
        return;
    entry->hits++;
    entry->lastAccess = (unsigned long)time(0);
}

/* Removing and evicting */

int DCACHE_RemoveAt(int index)
{
    CacheEntry *entry = EntryAt(index, 0);
    if (!entry || !entry->main)
        return 0;
    gDiskCache.total -= entry->size;
    DeleteFileA(entry->file);
    DCACHE_FreeEntry(entry);
    HLIST_RemoveAt(gDiskCache.table, index);
    return 1;
}

int DCACHE_RemoveURL(const char *address)
{
    if (!gDiskCache.table || !address)
        return 0;
    int index = HLIST_Find(gDiskCache.table, address, 0, 0);
    if (index < 0)
        return 0;
    DCACHE_RemoveAt(index);
    return 1;
}

/* The main entry used least: fewest hits, then the oldest access, then the
 * first in the table; -1 when there is no main entry. */
static int PickVictim(void)
{
    int victim = -1;
    CacheEntry *best = 0;
    int count = gDiskCache.table ? HLIST_Count(gDiskCache.table) : 0;
    for (int i = 0; i < count; i++) {
        CacheEntry *entry = EntryAt(i, 0);
        if (!entry || !entry->main)
            continue;
        if (!best || entry->hits < best->hits ||
            (entry->hits == best->hits && entry->lastAccess < best->lastAccess)) {
            best = entry;
            victim = i;
        }
    }
    return victim;
}

int DCACHE_MakeRoom(unsigned long bytes)
{
    if (!gDiskCache.table)
        return 0;
    unsigned long long limit =
        (unsigned long long)(gPrefs.Size_Kilobytes > 0 ? gPrefs.Size_Kilobytes : 0) * 1024;
    while ((unsigned long long)gDiskCache.total + bytes > limit) {
        int victim = PickVictim();
        if (victim < 0)
            return 0;
        DCACHE_RemoveAt(victim);
    }
    return 1;
}
