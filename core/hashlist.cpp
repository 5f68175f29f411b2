/* HashList: string-keyed table with insertion-order indexes.
 *
 * Invariants: keys are unique (byte for byte); an entry's index is its place
 * in the entry array; each bucket chain holds exactly its count entries in the
 * order they joined it, the last with next -1; texts are never taken out of
 * the pool, so an offset once handed out names the same text until the list
 * is cleared. */
#include "core/hashlist.h"

#include <stdlib.h>
#include <string.h>

/* Largest pool or entry array we let a list grow to; keeps the doubling
 * arithmetic inside 32 bits. */
#define HLIST_MAX_BYTES 0x40000000

int HLIST_Init(HashList *list)
{
    if (!list)
        return -1;
    memset(list, 0, sizeof(*list));
    list->pool = (char *)calloc(HLIST_INITIAL_POOL, 1);
    list->entries = (HashEntry *)calloc(HLIST_INITIAL_ENTRIES, sizeof(HashEntry));
    list->buckets = (HashBucket *)calloc(HLIST_BUCKETS, sizeof(HashBucket));
    if (!list->pool || !list->entries || !list->buckets) {
        free(list->pool);
        free(list->entries);
        free(list->buckets);
        memset(list, 0, sizeof(*list));
        return -1;
    }
    list->poolSize = HLIST_INITIAL_POOL;
    list->capacity = HLIST_INITIAL_ENTRIES;
    return 0;
}

HashList *HLIST_New(void)
{
    HashList *list = (HashList *)malloc(sizeof(HashList));
    if (!list)
        return 0;
    if (HLIST_Init(list) != 0) {
        free(list);
        return 0;
    }
    return list;
}

int HLIST_Clear(HashList *list)
{
    if (!list)
        return -1;
    free(list->pool);
    free(list->entries);
    free(list->buckets);
    memset(list, 0, sizeof(*list));
    return 0;
}

int HLIST_Delete(HashList *list)
{
    if (list) {
        HLIST_Clear(list);
        free(list);
    }
    return 0;
}

/* Offset of a text that already lies in the pool, else -1. */
static int pool_offset(HashList *list, const char *text)
{
    if (text && text >= list->pool && text < list->pool + list->poolUsed)
        return (int)(text - list->pool);
    return -1;
}

int HLIST_AddText(HashList *list, const char *text)
{
    if (!list || !list->pool || !text)
        return -1;
    /* A text that already lies in the pool (a key or value pointer the list
     * handed out) is reused where it stands: copying it would read from the
     * old pool after a growth had freed it.  Pool texts never change. */
    int resident = pool_offset(list, text);
    if (resident >= 0)
        return resident;

    size_t n = strlen(text);
    if (n >= (size_t)HLIST_MAX_BYTES - (size_t)list->poolUsed)
        return -1;
    if ((size_t)list->poolUsed + n >= (size_t)list->poolSize) {
        size_t need = (size_t)list->poolUsed + n + 1;
        size_t size = (size_t)list->poolSize;
        while (size < need)
            size *= 2;
        if (size > HLIST_MAX_BYTES)
            size = HLIST_MAX_BYTES;
        char *pool = (char *)calloc(size, 1);
        if (!pool)
            return -1;
        memcpy(pool, list->pool, (size_t)list->poolUsed);
        free(list->pool);
        list->pool = pool;
        list->poolSize = (int32_t)size;
    }
    int offset = list->poolUsed;
    memcpy(list->pool + offset, text, n + 1);
    list->poolUsed += (int32_t)(n + 1);
    return offset;
}

int HLIST_AddEntry(HashList *list, int keyOffset, int valueOffset, uintptr_t data)
{
    if (!list || !list->entries)
        return -1;
    if (list->count >= list->capacity) {
        if ((size_t)list->capacity * 2 * sizeof(HashEntry) > HLIST_MAX_BYTES)
            return -1;
        int capacity = list->capacity * 2;
        HashEntry *entries = (HashEntry *)calloc((size_t)capacity, sizeof(HashEntry));
        if (!entries)
            return -1;
        memcpy(entries, list->entries, (size_t)list->count * sizeof(HashEntry));
        free(list->entries);
        list->entries = entries;
        list->capacity = capacity;
    }
    int index = list->count++;
    HashEntry *e = &list->entries[index];
    e->keyOffset = keyOffset;
    e->valueOffset = valueOffset;
    e->data = data;
    e->next = -1;
    return index;
}

int HLIST_Hash(const char *key)
{
    unsigned h = 0;
    if (!key)
        return 0;
    /* h stays below the bucket count, so c + 3h is below 255 + 3 * 1023:
     * taking twice the count and then the count, where they fit, leaves the
     * remainder, cheaper than a division a byte. */
    for (const unsigned char *p = (const unsigned char *)key; *p; p++) {
        h = *p + 3 * h;
        if (h >= 2 * HLIST_BUCKETS)
            h -= 2 * HLIST_BUCKETS;
        if (h >= HLIST_BUCKETS)
            h -= HLIST_BUCKETS;
    }
    return (int)h;
}

static const char *entry_key(HashList *list, int index)
{
    return list->pool + list->entries[index].keyOffset;
}

static const char *entry_value(HashList *list, int index)
{
    int offset = list->entries[index].valueOffset;
    return offset < 0 ? 0 : list->pool + offset;
}

static int valid_index(HashList *list, int index)
{
    return list && list->entries && index >= 0 && index < list->count;
}

/* Whether the entry's key is the n bytes of key.  Keys of one bucket often
 * share a long start (the addresses of one site), so the length is checked
 * first, through the NUL that must follow, and the bytes from the end. */
static int key_is(HashList *list, int index, const char *key, size_t n)
{
    size_t offset = (size_t)list->entries[index].keyOffset;
    if (offset + n >= (size_t)list->poolUsed || list->pool[offset + n] != '\0')
        return 0;
    const char *text = list->pool + offset;
    for (size_t i = n; i-- > 0;)
        if (text[i] != key[i])
            return 0;
    return 1;
}

/* The chain walk of a lookup: the index of the key's entry, or -1; on a
 * miss *last gets the chain's last entry (-1 for an empty chain), where an
 * insertion of the key goes. */
static int chain_find(HashList *list, const char *key, int *last)
{
    HashBucket *b = &list->buckets[HLIST_Hash(key)];
    size_t n = strlen(key);
    int index = b->first, previous = -1;
    for (int step = 0; step < b->count && index >= 0; step++) {
        if (key_is(list, index, key, n))
            return index;
        previous = index;
        index = list->entries[index].next;
    }
    if (last)
        *last = previous;
    return -1;
}

int HLIST_Find(HashList *list, const char *key, const char **value, uintptr_t *data)
{
    if (!list || !list->buckets || !key)
        return -1;
    int index = chain_find(list, key, NULL);
    if (index >= 0) {
        if (value)
            *value = entry_value(list, index);
        if (data)
            *data = list->entries[index].data;
    }
    return index;
}

int HLIST_FindByData(HashList *list, const char **key, const char **value, uintptr_t data)
{
    if (!list || !list->entries)
        return -1;
    for (int i = 0; i < list->count; i++) {
        if (list->entries[i].data == data) {
            if (key)
                *key = entry_key(list, i);
            if (value)
                *value = entry_value(list, i);
            return i;
        }
    }
    return -1;
}

/* Puts an entry that is in no chain after last, the end of its key's bucket
 * chain (-1 when the chain is empty). */
static void chain_append_after(HashList *list, int index, int last)
{
    HashBucket *b = &list->buckets[HLIST_Hash(entry_key(list, index))];
    list->entries[index].next = -1;
    if (b->count == 0)
        b->first = index;
    else
        list->entries[last].next = index;
    b->count++;
}

/* Puts an entry that is in no chain at the end of its key's bucket chain. */
static void chain_append(HashList *list, int index)
{
    HashBucket *b = &list->buckets[HLIST_Hash(entry_key(list, index))];
    int last = b->first;
    for (int step = 1; step < b->count; step++)
        last = list->entries[last].next;
    chain_append_after(list, index, last);
}

/* Takes an entry out of its bucket chain. */
static void chain_unlink(HashList *list, int index)
{
    HashBucket *b = &list->buckets[HLIST_Hash(entry_key(list, index))];
    int next = list->entries[index].next;
    if (b->first == index) {
        b->first = next;
    } else {
        int at = b->first;
        for (int step = 1; step < b->count && at >= 0; step++) {
            if (list->entries[at].next == index) {
                list->entries[at].next = next;
                break;
            }
            at = list->entries[at].next;
        }
    }
    b->count--;
    list->entries[index].next = -1;
}

/* Stores a key and a value (null: none, offset -1).  Both are resolved
 * against the pool before anything is stored, because storing the first may
 * move the pool under a second one that points into it.  0, or -1. */
static int store_pair(HashList *list, const char *key, const char *value,
                      int *keyOffset, int *valueOffset)
{
    int k = pool_offset(list, key);
    int v = pool_offset(list, value);
    if (k < 0 && (k = HLIST_AddText(list, key)) < 0)
        return -1;
    if (value && v < 0 && (v = HLIST_AddText(list, value)) < 0)
        return -1;
    *keyOffset = k;
    *valueOffset = value ? v : -1;
    return 0;
}

/* Stores the texts and appends an entry for a key known to be absent, in
 * no chain yet; its index, or -1. */
static int add_unchained(HashList *list, const char *key, const char *value, uintptr_t data)
{
    int keyOffset, valueOffset;
    if (store_pair(list, key, value, &keyOffset, &valueOffset) != 0)
        return -1;
    return HLIST_AddEntry(list, keyOffset, valueOffset, data);
}

/* Adds an entry for a key known to be absent, after last, the end of its
 * chain as the missed lookup found it. */
static int insert_after(HashList *list, const char *key, const char *value, uintptr_t data,
                        int last)
{
    int index = add_unchained(list, key, value, data);
    if (index >= 0)
        chain_append_after(list, index, last);
    return index;
}

/* Adds an entry for a key known to be absent. */
static int insert_new(HashList *list, const char *key, const char *value, uintptr_t data)
{
    int index = add_unchained(list, key, value, data);
    if (index >= 0)
        chain_append(list, index);
    return index;
}

int HLIST_Insert(HashList *list, const char *key, const char *value, uintptr_t data)
{
    int last = -1;
    if (!list || !list->buckets || !key || chain_find(list, key, &last) >= 0)
        return -1;
    return insert_after(list, key, value, data, last);
}

int HLIST_InsertNew(HashList *list, const char *key, const char *value, uintptr_t data)
{
    if (!list || !list->buckets || !key)
        return -1;
    return insert_new(list, key, value, data);
}

int HLIST_Add(HashList *list, const char *key, const char *value, uintptr_t data)
{
    return HLIST_Insert(list, key, value, data) >= 0 ? 0 : -1;
}

int HLIST_FindOrAdd(HashList *list, const char *key, const char *value, uintptr_t data)
{
    int last = -1;
    if (!list || !list->buckets || !key)
        return -1;
    int index = chain_find(list, key, &last);
    if (index >= 0)
        return index;
    return insert_after(list, key, value, data, last);
}

int HLIST_Count(HashList *list)
{
    return list ? list->count : 0;
}

int HLIST_SetData(HashList *list, int index, uintptr_t data)
{
    if (!valid_index(list, index))
        return -1;
    list->entries[index].data = data;
    return 0;
}

int HLIST_SetValue(HashList *list, int index, const char *value)
{
    if (!valid_index(list, index))
        return -1;
    int offset = -1;
    if (value && (offset = HLIST_AddText(list, value)) < 0)
        return -1;
    list->entries[index].valueOffset = offset;
    return 0;
}

int HLIST_Replace(HashList *list, int index, const char *key, const char *value, uintptr_t data)
{
    if (!valid_index(list, index) || !key || !*key)
        return -1;
    int holder = HLIST_Find(list, key, 0, 0);
    if (holder >= 0 && holder != index)
        return -1;
    /* Texts first, so that running out of memory leaves the entry as it was. */
    int keyOffset, valueOffset;
    if (store_pair(list, key, value, &keyOffset, &valueOffset) != 0)
        return -1;
    chain_unlink(list, index);
    HashEntry *e = &list->entries[index];
    e->keyOffset = keyOffset;
    e->valueOffset = valueOffset;
    e->data = data;
    chain_append(list, index);
    return 0;
}

int HLIST_GetAt(HashList *list, int index, const char **key, const char **value, uintptr_t *data)
{
    if (!valid_index(list, index))
        return -1;
    if (key)
        *key = entry_key(list, index);
    if (value)
        *value = entry_value(list, index);
    if (data)
        *data = list->entries[index].data;
    return 0;
}

int HLIST_RemoveAt(HashList *list, int index)
{
    if (!valid_index(list, index))
        return -1;
    chain_unlink(list, index);
    for (int i = 0; i < list->count; i++)
        if (list->entries[i].next > index)
            list->entries[i].next--;
    for (int b = 0; b < HLIST_BUCKETS; b++)
        if (list->buckets[b].count > 0 && list->buckets[b].first > index)
            list->buckets[b].first--;
    memmove(&list->entries[index], &list->entries[index + 1],
            (size_t)(list->count - index - 1) * sizeof(HashEntry));
    list->count--;
    memset(&list->entries[list->count], 0, sizeof(HashEntry));
    return 0;
}

int HLIST_CompareData(const void *a, const void *b)
{
    uintptr_t da = ((const HashEntry *)a)->data;
    uintptr_t db = ((const HashEntry *)b)->data;
    if (db > da)
        return 1;
    if (db < da)
        return -1;
    return 0;
}

int HLIST_SortByData(HashList *list)
{
    if (!list || !list->entries)
        return -1;
    /* Everything the sort needs is obtained before the list is touched, so
     * that running out of memory leaves the list as it was. */
    HashList fresh;
    if (HLIST_Init(&fresh) != 0)
        return -1;
    HashEntry *sorted = (HashEntry *)malloc((size_t)(list->count ? list->count : 1) * sizeof(HashEntry));
    if (!sorted) {
        HLIST_Clear(&fresh);
        return -1;
    }
    memcpy(sorted, list->entries, (size_t)list->count * sizeof(HashEntry));
    qsort(sorted, (size_t)list->count, sizeof(HashEntry), HLIST_CompareData);
    for (int i = 0; i < list->count; i++) {
        const char *key = list->pool + sorted[i].keyOffset;
        const char *value = sorted[i].valueOffset < 0 ? 0 : list->pool + sorted[i].valueOffset;
        if (insert_new(&fresh, key, value, sorted[i].data) < 0) {
            free(sorted);
            HLIST_Clear(&fresh);
            return -1;
        }
    }
    free(sorted);
    HLIST_Clear(list);
    *list = fresh;
    return 0;
}
