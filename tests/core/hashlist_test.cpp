// Tests of the hashed string list: lookups, insertion order, removal and
// replacement with colliding keys, growth of pool and entries, sorting.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

#include "core/hashlist.h"

namespace {

// Exercises the hashed string list through its C functions, with a new list for each fixture test
// and caller-owned or null lists in the last one. Entries are numbered in insertion order, linked
// into one chain per hash bucket, and keep their texts in a shared pool that can move when it
// grows. The tests add, find, replace, remove and sort entries, then check that index, chain and
// text still agree, in places by reading the list's own fields. A refused call answers -1, while
// success is 0 or an index depending on the function.
struct HashListTest : ::testing::Test {
    HashList *list = nullptr;
    void SetUp() override
    {
        // When this assertion fails the test body is skipped but TearDown still runs; it then
        // passes a null list to HLIST_Delete, which accepts it.
        list = HLIST_New();
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override { HLIST_Delete(list); }

    std::string keyAt(int index)
    {
        const char *key = nullptr;
        if (HLIST_GetAt(list, index, &key, nullptr, nullptr) != 0)
            return "<none>";
        return key;
    }
};

// Several distinct keys that land in one bucket, found by search.
std::vector<std::string> collidingKeys(int wanted)
{
    std::vector<std::string> keys;
    // The search starts at "k0" itself, so "k0" is the first key found and the others are those
    // that share its bucket, 369 by the formula (107 * 3 + 48).
    int bucket = HLIST_Hash("k0");
    char name[16];
    // With 1023 buckets roughly one name in a thousand matches, so a few thousand tries are enough
    // for the handful wanted. The upper bound ends the search in any case, which is why callers
    // check the size they got.
    for (int i = 0; (int)keys.size() < wanted && i < 1000000; i++) {
        snprintf(name, sizeof name, "k%d", i);
        if (HLIST_Hash(name) == bucket)
            keys.push_back(name);
    }
    return keys;
}

TEST_F(HashListTest, FreshListIsEmpty)
{
    EXPECT_EQ(HLIST_Count(list), 0);
    // Both output pointers may be null when just the index is wanted.
    EXPECT_EQ(HLIST_Find(list, "a", nullptr, nullptr), -1);
    EXPECT_EQ(HLIST_GetAt(list, 0, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(HLIST_Find(list, nullptr, nullptr, nullptr), -1);
}

TEST_F(HashListTest, HashFollowsTheFormula)
{
    EXPECT_EQ(HLIST_Hash(""), 0);
    EXPECT_EQ(HLIST_Hash(nullptr), 0);
    EXPECT_EQ(HLIST_Hash("a"), 97);
    // Each step is h = (byte + 3 * h) % 1023, so "ab" gives 98 + 291 = 389.
    EXPECT_EQ(HLIST_Hash("ab"), (98 + 3 * 97) % 1023);
    // Bytes are taken as unsigned. Read as a signed char, 0xff would count as -1 and could lead to
    // a negative bucket.
    EXPECT_EQ(HLIST_Hash("\xff"), 255);
    for (const char *key : {"http://h/", "a long key with blanks", "\x80\xfe\xff"}) {
        EXPECT_GE(HLIST_Hash(key), 0);
        EXPECT_LT(HLIST_Hash(key), 1023);
    }
    // Every byte value after every remainder, against the formula itself.
    for (int first = 1; first < 256; first += 7) {
        // The first byte steps by 7 to vary the remainder that reaches the last byte, and the last
        // byte runs through all nonzero values. Zero is left out of both because it would end the
        // key early.
        for (int c = 1; c < 256; c++) {
            const char key[] = {(char)first, (char)0xff, (char)0xfe, (char)first, (char)c, 0};
            unsigned h = 0;
            for (const unsigned char *p = (const unsigned char *)key; *p; p++)
                h = (*p + 3 * h) % 1023;
            ASSERT_EQ(HLIST_Hash(key), (int)h) << first << " " << c;
        }
    }
}

TEST_F(HashListTest, KeysThatStartAlikeAreDistinct)
{
    // Neighbours of the stored keys in length and in their last bytes,
    // including one that would run past the last text of the pool.
    ASSERT_EQ(HLIST_Add(list, "http://h/p1.gif", nullptr, 1), 0);
    ASSERT_EQ(HLIST_Add(list, "http://h/p1.gi", nullptr, 2), 0);
    ASSERT_EQ(HLIST_Add(list, "ab", nullptr, 3), 0);
    // Covers keys that differ just in length or in one late byte, so a comparison that stops at
    // the shorter key, or skips the length, would give a wrong index here.
    const struct {
        const char *key;
        int index;
    } cases[] = {
        {"http://h/p1.gif", 0}, {"http://h/p1.gi", 1}, {"http://h/p1.g", -1},
        {"http://h/p1.gif2", -1}, {"http://h/p2.gif", -1}, {"ab", 2}, {"a", -1},
        {"abc", -1}, {"", -1}, {"xb", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HLIST_Find(list, c.key, nullptr, nullptr), c.index) << c.key;
    std::vector<std::string> keys = collidingKeys(3);
    ASSERT_EQ(keys.size(), 3u);
    for (size_t i = 0; i < keys.size(); i++) {
        // Three keys are already stored, so the colliding ones get 3, 4 and 5. The second call
        // must find the entry just made and not add another.
        EXPECT_EQ(HLIST_FindOrAdd(list, keys[i].c_str(), nullptr, i), 3 + (int)i);
        EXPECT_EQ(HLIST_FindOrAdd(list, keys[i].c_str(), nullptr, 9), 3 + (int)i);
    }
    for (size_t i = 0; i < keys.size(); i++)
        EXPECT_EQ(HLIST_Find(list, keys[i].c_str(), nullptr, nullptr), 3 + (int)i);
}

TEST_F(HashListTest, AddFindAndFindOrAdd)
{
    EXPECT_EQ(HLIST_Add(list, "key", "value", 7), 0);
    // Add refuses a key that is present and leaves its entry alone: the lookup below still gives
    // "value" and 7.
    EXPECT_EQ(HLIST_Add(list, "key", "other", 8), -1);
    EXPECT_EQ(HLIST_Add(list, nullptr, "v", 1), -1);
    EXPECT_EQ(HLIST_Add(list, "Key", nullptr, 9), 0);  // case counts

    const char *value = nullptr;
    uintptr_t data = 0;
    EXPECT_EQ(HLIST_Find(list, "key", &value, &data), 0);
    EXPECT_STREQ(value, "value");
    EXPECT_EQ(data, 7u);
    EXPECT_EQ(HLIST_Find(list, "Key", &value, &data), 1);
    // An entry stored without a value writes null to the output, so the pointer left from the
    // previous lookup does not survive.
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(data, 9u);

    EXPECT_EQ(HLIST_FindOrAdd(list, "new", "first", 1), 2);
    // For a known key the given value and data are ignored; "first" and 1 stay in place.
    EXPECT_EQ(HLIST_FindOrAdd(list, "new", "second", 2), 2);
    EXPECT_EQ(HLIST_Find(list, "new", &value, &data), 2);
    EXPECT_STREQ(value, "first");
    EXPECT_EQ(data, 1u);
    EXPECT_EQ(HLIST_Count(list), 3);
    // Insert answers the new entry's index, where Add answers 0 for success.
    EXPECT_EQ(HLIST_Insert(list, "fourth", "", 0), 3);

    const char *key = nullptr;
    // The reverse lookup goes by the data number: 9 belongs to "Key" at index 1. Its outputs may
    // be null as well.
    EXPECT_EQ(HLIST_FindByData(list, &key, &value, 9), 1);
    EXPECT_STREQ(key, "Key");
    EXPECT_EQ(HLIST_FindByData(list, nullptr, nullptr, 12345), -1);
}

TEST_F(HashListTest, HighBytesAreOrdinaryKeyBytes)
{
    EXPECT_EQ(HLIST_Add(list, "caf\xe9", "\xff\x80", 1), 0);
    EXPECT_EQ(HLIST_Add(list, "cafe", "plain", 2), 0);
    const char *value = nullptr;
    EXPECT_EQ(HLIST_Find(list, "caf\xe9", &value, nullptr), 0);
    EXPECT_STREQ(value, "\xff\x80");
    // 0xe9 and 0xc9 differ in bit 0x20 alone, the bit that separates ASCII upper and lower case,
    // so any case folding would make this lookup succeed.
    EXPECT_EQ(HLIST_Find(list, "caf\xc9", nullptr, nullptr), -1);
}

TEST_F(HashListTest, RemovingRenumbersLaterEntries)
{
    HLIST_Add(list, "k0", "v0", 0);
    HLIST_Add(list, "k1", "v1", 1);
    HLIST_Add(list, "k2", "v2", 2);
    // Entries behind the removed one move down by one, k2 from 2 to 1. An index kept from before a
    // removal may therefore name another entry.
    EXPECT_EQ(HLIST_RemoveAt(list, 1), 0);
    EXPECT_EQ(HLIST_Count(list), 2);
    EXPECT_EQ(HLIST_Find(list, "k2", nullptr, nullptr), 1);
    EXPECT_EQ(HLIST_Find(list, "k1", nullptr, nullptr), -1);
    EXPECT_EQ(keyAt(0), "k0");
    EXPECT_EQ(keyAt(1), "k2");
    // With two entries left, 2 is just past the end.
    EXPECT_EQ(HLIST_RemoveAt(list, 2), -1);
    EXPECT_EQ(HLIST_RemoveAt(list, -1), -1);
    // A removed key is free again, and adding it puts it at the end (index 2), not back in its old
    // place.
    EXPECT_EQ(HLIST_Add(list, "k1", "again", 5), 0);
    EXPECT_EQ(HLIST_Find(list, "k1", nullptr, nullptr), 2);
}

TEST_F(HashListTest, CollidingKeysSurviveRemovalAndReplacement)
{
    std::vector<std::string> keys = collidingKeys(5);
    ASSERT_EQ(keys.size(), 5u);
    // "other" takes index 0, so in this test an entry's index differs from its position in the
    // colliding chain.
    HLIST_Add(list, "other", nullptr, 0);
    for (size_t i = 0; i < keys.size(); i++)
        ASSERT_EQ(HLIST_Add(list, keys[i].c_str(), nullptr, i), 0);

    // Remove the chain's first, a middle one, then replace the last by a
    // key of another bucket and back.
    ASSERT_EQ(HLIST_RemoveAt(list, HLIST_Find(list, keys[0].c_str(), nullptr, nullptr)), 0);
    // The index is looked up afresh because the removal before it has renumbered the entries.
    // Afterwards the order is "other", keys[1], keys[3], keys[4], at 0 to 3.
    ASSERT_EQ(HLIST_RemoveAt(list, HLIST_Find(list, keys[2].c_str(), nullptr, nullptr)), 0);
    int last = HLIST_Find(list, keys[4].c_str(), nullptr, nullptr);
    // "moved" hashes to 1015 and the colliding keys to 369, so the entry has to leave one chain
    // and join another while its index stays 3.
    ASSERT_EQ(HLIST_Replace(list, last, "moved", "v", 44), 0);
    EXPECT_EQ(HLIST_Find(list, "moved", nullptr, nullptr), last);
    EXPECT_EQ(HLIST_Find(list, keys[4].c_str(), nullptr, nullptr), -1);
    int third = HLIST_Find(list, keys[3].c_str(), nullptr, nullptr);
    // keys[4] can be taken here because the replacement above released it. The entry at index 2
    // now leaves the shared chain as keys[3] and belongs to it again as keys[4].
    ASSERT_EQ(HLIST_Replace(list, third, keys[4].c_str(), nullptr, 3), 0);

    EXPECT_EQ(HLIST_Find(list, keys[1].c_str(), nullptr, nullptr), 1);
    EXPECT_EQ(HLIST_Find(list, keys[4].c_str(), nullptr, nullptr), third);
    EXPECT_EQ(HLIST_Find(list, keys[3].c_str(), nullptr, nullptr), -1);
    EXPECT_EQ(HLIST_Find(list, "other", nullptr, nullptr), 0);
    EXPECT_EQ(HLIST_Count(list), 4);
    // A new colliding key joins the chain after the survivors.
    EXPECT_EQ(HLIST_Add(list, keys[0].c_str(), nullptr, 0), 0);
    EXPECT_EQ(HLIST_Find(list, keys[0].c_str(), nullptr, nullptr), 4);
}

// A key added without the look-up joins its chain at the end like any
// other, so the chain stays in joining order and every key is found.
TEST_F(HashListTest, InsertNewJoinsTheChainInOrder)
{
    std::vector<std::string> keys = collidingKeys(4);
    ASSERT_EQ(keys.size(), 4u);
    ASSERT_EQ(HLIST_Insert(list, keys[0].c_str(), nullptr, 0), 0);
    // InsertNew is for a key known to be absent; like Insert it answers the new index.
    ASSERT_EQ(HLIST_InsertNew(list, keys[1].c_str(), "v", 1), 1);
    ASSERT_EQ(HLIST_Insert(list, keys[2].c_str(), nullptr, 2), 2);
    ASSERT_EQ(HLIST_InsertNew(list, keys[3].c_str(), nullptr, 3), 3);
    // The ordinary Insert must still see a key that came in through InsertNew.
    EXPECT_EQ(HLIST_Insert(list, keys[1].c_str(), nullptr, 9), -1);
    EXPECT_EQ(HLIST_InsertNew(list, nullptr, nullptr, 0), -1);

    // Looks at the chain itself: the bucket holds its length and first entry, next links the rest,
    // and -1 ends it.
    const HashBucket &bucket = list->buckets[HLIST_Hash(keys[0].c_str())];
    ASSERT_EQ(bucket.count, 4);
    int at = bucket.first;
    // The list holds these four keys and nothing else, so the position in the chain equals the
    // entry index.
    for (int i = 0; i < 4; i++, at = list->entries[at].next)
        EXPECT_EQ(at, i);
    EXPECT_EQ(at, -1);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(HLIST_Find(list, keys[i].c_str(), nullptr, nullptr), i);
}

TEST_F(HashListTest, ReplaceKeepsIndexAndRefusesTakenKeys)
{
    HLIST_Add(list, "a", "1", 1);
    HLIST_Add(list, "b", "2", 2);
    // An entry may be replaced under its own key; a key counts as taken just when another entry
    // holds it.
    EXPECT_EQ(HLIST_Replace(list, 0, "a", "new", 10), 0);
    const char *value = nullptr;
    uintptr_t data = 0;
    EXPECT_EQ(HLIST_Find(list, "a", &value, &data), 0);
    EXPECT_STREQ(value, "new");
    EXPECT_EQ(data, 10u);

    // Refused in turn: a key held by entry 1, an empty key, a null key, and an index equal to the
    // count.
    EXPECT_EQ(HLIST_Replace(list, 0, "b", "x", 3), -1);
    EXPECT_EQ(HLIST_Replace(list, 0, "", "x", 3), -1);
    EXPECT_EQ(HLIST_Replace(list, 0, nullptr, "x", 3), -1);
    EXPECT_EQ(HLIST_Replace(list, 2, "c", "x", 3), -1);
    // A refused replacement must leave the old key, value and data as they were.
    EXPECT_EQ(HLIST_Find(list, "a", &value, &data), 0);
    EXPECT_STREQ(value, "new");
    EXPECT_EQ(HLIST_Find(list, "b", nullptr, nullptr), 1);
}

TEST_F(HashListTest, SettersCheckTheIndex)
{
    HLIST_Add(list, "a", "1", 1);
    EXPECT_EQ(HLIST_SetData(list, 0, 99), 0);
    EXPECT_EQ(HLIST_SetValue(list, 0, nullptr), 0);
    // Starts as "x" so that the null seen below can only have been written by GetAt.
    const char *value = "x";
    uintptr_t data = 0;
    HLIST_GetAt(list, 0, nullptr, &value, &data);
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(data, 99u);
    EXPECT_EQ(HLIST_SetData(list, 1, 5), -1);
    EXPECT_EQ(HLIST_SetValue(list, -1, "v"), -1);
    EXPECT_EQ(HLIST_SetData(nullptr, 0, 5), -1);
}

TEST_F(HashListTest, PoolAndEntriesGrowKeepingIndexes)
{
    std::string big(20000, 'x');
    // This text alone exceeds 8192 bytes, so a single add has to make enough room for it, not just
    // take one fixed step.
    ASSERT_EQ(HLIST_Add(list, "big", big.c_str(), 1), 0);
    for (int i = 0; i < 3000; i++) {
        char key[32];
        snprintf(key, sizeof key, "entry number %d", i);
        // "big" sits at index 0, so entry i lands at i + 1 and keeps that index while the arrays
        // grow to hold 3001 entries.
        ASSERT_EQ(HLIST_Insert(list, key, key, (uintptr_t)i), i + 1);
    }
    EXPECT_GT(list->poolSize, 8192);
    EXPECT_GE(list->capacity, 3001);
    const char *value = nullptr;
    ASSERT_EQ(HLIST_Find(list, "big", &value, nullptr), 0);
    EXPECT_EQ(std::string(value), big);
    // A stride of 137 samples entries from the whole range, stored before and after the moves.
    for (int i = 0; i < 3000; i += 137) {
        char key[32];
        snprintf(key, sizeof key, "entry number %d", i);
        uintptr_t data = 0;
        EXPECT_EQ(HLIST_Find(list, key, &value, &data), i + 1);
        EXPECT_STREQ(value, key);
        EXPECT_EQ(data, (uintptr_t)i);
    }
}

// A key or value pointer handed out by the list may be passed back even when
// storing the other text grows (and moves) the pool.
TEST_F(HashListTest, PoolPointersCanBePassedBack)
{
    ASSERT_EQ(HLIST_Add(list, "source", "shared value", 1), 0);
    const char *value = nullptr;
    ASSERT_EQ(HLIST_Find(list, "source", &value, nullptr), 0);
    std::string longKey(10000, 'k');
    // The value argument points into the list's own pool while the 10000-byte key is being stored,
    // so the list must not read it through the old address after a move.
    ASSERT_EQ(HLIST_Add(list, longKey.c_str(), value, 2), 0);
    // The add may have moved the pool, so the pointer is fetched again before it is read.
    ASSERT_EQ(HLIST_Find(list, longKey.c_str(), &value, nullptr), 1);
    EXPECT_STREQ(value, "shared value");

    const char *key = nullptr;
    HLIST_GetAt(list, 0, &key, &value, nullptr);
    std::string longValue(40000, 'v');
    // The same with Replace, and crosswise: the key text of entry 0 becomes the value of entry 1.
    ASSERT_EQ(HLIST_Replace(list, 1, longValue.c_str(), key, 3), 0);
    ASSERT_EQ(HLIST_Find(list, longValue.c_str(), &value, nullptr), 1);
    EXPECT_STREQ(value, "source");
}

TEST_F(HashListTest, SortByDataIsUnsignedLargestFirst)
{
    HLIST_Add(list, "five", "5", 5);
    HLIST_Add(list, "seven", nullptr, 7);
    // As a signed 32-bit number 0x80000000 is negative and would sort last; compared unsigned it
    // is the largest and comes first.
    HLIST_Add(list, "top", "t", 0x80000000u);
    // Added and removed again so that the pool holds texts no entry uses when the sort rebuilds
    // it.
    HLIST_Add(list, "gone", "g", 6);
    HLIST_RemoveAt(list, 3);
    ASSERT_EQ(HLIST_SortByData(list), 0);
    EXPECT_EQ(keyAt(0), "top");
    EXPECT_EQ(keyAt(1), "seven");
    EXPECT_EQ(keyAt(2), "five");
    const char *value = "x";
    // Sorting changes the indexes, so the chains must be linked anew for a lookup by key to give
    // the new position. The null value must also stay null and not become an empty text.
    EXPECT_EQ(HLIST_Find(list, "seven", &value, nullptr), 1);
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(HLIST_Find(list, "five", &value, nullptr), 2);
    // 4 + 2 + 6 + 5 + 2 = 19 bytes, terminators included. The null value of "seven" takes no room.
    EXPECT_STREQ(value, "5");
    // Only live texts remain in the rebuilt pool.
    EXPECT_EQ(list->poolUsed, (int)(sizeof "top" + sizeof "t" + sizeof "seven" + sizeof "five" + sizeof "5"));
}

TEST(HashListRecord, InitClearAndNullLists)
{
    // The record belongs to the caller, so Init and Clear take the place of New and Delete. Clear
    // releases the contents but not the record, and Init makes it usable again.
    HashList embedded;
    ASSERT_EQ(HLIST_Init(&embedded), 0);
    EXPECT_EQ(HLIST_Add(&embedded, "k", "v", 1), 0);
    EXPECT_EQ(HLIST_Clear(&embedded), 0);
    EXPECT_EQ(embedded.pool, nullptr);
    EXPECT_EQ(embedded.count, 0);
    ASSERT_EQ(HLIST_Init(&embedded), 0);
    EXPECT_EQ(HLIST_Find(&embedded, "k", nullptr, nullptr), -1);
    HLIST_Clear(&embedded);

    // The null answers differ: Clear reports -1, while Delete treats null as nothing to do and
    // answers 0.
    EXPECT_EQ(HLIST_Clear(nullptr), -1);
    EXPECT_EQ(HLIST_Delete(nullptr), 0);
    EXPECT_EQ(HLIST_Count(nullptr), 0);
    EXPECT_EQ(HLIST_Add(nullptr, "k", "v", 1), -1);
    EXPECT_EQ(HLIST_AddText(nullptr, "k"), -1);
}

}  // namespace
