/* Shared helpers of the disk-cache tests. */
#include "dcache_fixture.h"

#include <stdio.h>
#include <string.h>
#include <algorithm>
#include <windows.h>

#include "core/app.h"
#include "core/hashlist.h"
#include "core/prefs.h"
#include "net/dcache.h"
#include "net/file.h"
#include "net/protocol.h"
#include "net/stream.h"
#include "net_fixture.h"

// Runs each disk-cache test against a scratch directory and INI file of its own and puts the
// global settings back afterwards. SetUp saves gPrefs and gIniPath, then overwrites them without
// starting the cache, so a test can still change settings before it calls Start. Cache stores a
// body through the real writer tee, and Addresses and the file listing show what was kept. The
// listing is sorted so that comparisons do not depend on the file system's order, and its
// directory must end in a backslash.
std::vector<std::string> TEST_ListFiles(const std::string &directory)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((directory + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

void DiskCacheTest::SetUp()
{
    static int serial;
    // The serial number gives each test in the process a new name, so copies left by one test
    // cannot turn up in the next.
    root = TEST_ScratchDir(("lumeret_dcache_" + std::to_string(++serial)).c_str());
    cache = root + "cache\\";

    strcpy(savedIni, gIniPath);
    strcpy(savedDirectory, gPrefs.DiskCache_Directory);
    savedEnable = gPrefs.Enable_Disk_Cache;
    savedSize = gPrefs.Size_Kilobytes;
    savedPolicy = gPrefs.Verify_Policy;
    savedClear = gPrefs.Clear_On_Exit;

    TEST_WarmAtoms();
    UseIni("");
    gPrefs.Enable_Disk_Cache = 1;
    strcpy(gPrefs.DiskCache_Directory, cache.c_str());
    gPrefs.Size_Kilobytes = 2048;
    gPrefs.Verify_Policy = 0;
    gPrefs.Clear_On_Exit = 0;
    gDiskCache.started = 0;
}

void DiskCacheTest::TearDown()
{
    // Shutdown comes before the settings are restored, because it acts on Clear_On_Exit as gPrefs
    // holds it at that moment.
    DCACHE_Shutdown();
    gDiskCache.started = 0;
    gDiskCacheLookups.lookup = 0;
    gDiskCacheLookups.lookupMirror = 0;
    gDiskCacheProtocol.fn = 0;
    gFileCacheSource = 0;
    strcpy(gIniPath, savedIni);
    strcpy(gPrefs.DiskCache_Directory, savedDirectory);
    gPrefs.Enable_Disk_Cache = savedEnable;
    gPrefs.Size_Kilobytes = savedSize;
    gPrefs.Verify_Policy = savedPolicy;
    gPrefs.Clear_On_Exit = savedClear;
}

void DiskCacheTest::Start()
{
    gDiskCache.started = 0;
    ASSERT_EQ(1, DCACHE_Init());
}

void DiskCacheTest::Reopen()
{
    DCACHE_Shutdown();
    Start();
}

void DiskCacheTest::UseIni(const std::string &text)
{
    std::string path = root + "lumeret.ini";
    TEST_WriteFile(path, text);
    strcpy(gIniPath, path.c_str());
}

CacheEntry *DiskCacheTest::Cache(const std::string &address, const std::string &body,
                                 long expected, const char *type)
{
    CacheEntry *entry = DCACHE_NewEntry(address.c_str(), ATOM_For(type), expected);
    if (!entry)
        return 0;
    TEST_ResetStreamRecord();
    Stream *target = TEST_RecordingConverter(0, 0, 0, 0, 0, 0);
    Stream *tee = DCACHE_WriterCreate(target, entry, address.c_str());
    if (!tee) {
        // Without a tee the target still belongs to this function.
        target->cls->free(target);
        return 0;
    }
    std::string copy = body;
    if (!copy.empty())
        tee->cls->write(tee, &copy[0], (int)copy.size());
    // Freeing the tee ends the transfer and commits the copy; the lookup then gives null if
    // nothing was kept, as with an empty body.
    tee->cls->free(tee);
    return DCACHE_Lookup(address.c_str(), 0, 0, 0);
}

std::vector<std::string> DiskCacheTest::Addresses()
{
    std::vector<std::string> addresses;
    int count = gDiskCache.table ? HLIST_Count(gDiskCache.table) : 0;
    for (int i = 0; i < count; i++) {
        const char *key = 0;
        HLIST_GetAt(gDiskCache.table, i, &key, 0, 0);
        addresses.push_back(key ? key : "");
    }
    return addresses;
}
