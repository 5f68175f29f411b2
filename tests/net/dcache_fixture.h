/* Shared helpers of the disk-cache tests: a fresh cache directory and INI
 * file per test, the cache's settings saved and restored, and small file
 * helpers. */
#ifndef TESTS_NET_DCACHE_FIXTURE_H
#define TESTS_NET_DCACHE_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "load_fixture.h"
#include "server_fixture.h"

struct CacheEntry;

/* The plain files of a directory, by name. */
std::vector<std::string> TEST_ListFiles(const std::string &directory);

struct DiskCacheTest : testing::Test {
    std::string root;    /* fresh directory of this test, ends in "\" */
    std::string cache;   /* root + "cache\", the main cache directory */
    char savedIni[260];
    int savedEnable, savedSize, savedPolicy, savedClear;
    char savedDirectory[261];

    void SetUp() override;
    void TearDown() override;

    /* Starts the cache afresh with the settings as they are. */
    void Start();
    /* Shuts it down (index written or cleared) and starts it again. */
    void Reopen();
    /* The INI file's text (gIniPath points at it). */
    void UseIni(const std::string &text);
    /* Caches body under the address as a response of the type would; the
     * committed entry, or null. */
    CacheEntry *Cache(const std::string &address, const std::string &body, long expected = 0,
                      const char *type = "text/html");
    /* The table's addresses, in order. */
    std::vector<std::string> Addresses();
};

#endif
