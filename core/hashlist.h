/* HashList: the browser's general table of string-keyed entries.
 *
 * Each entry has a unique key text (case counts), an optional value text and
 * one data word whose meaning belongs to the caller (a pointer, a time, a
 * count).  Entries are found by key through 1023 hash buckets and are also
 * addressed by an index that follows insertion order; removing an entry moves
 * every later entry down by one.
 *
 * All key and value texts live back to back in one pool.  Pointers handed out
 * (key and value outs) point into that pool and stay valid only until the next
 * text is stored in the same list: copy a text you keep.  A pointer obtained
 * from the list may itself be passed back as a key or value.  The list never
 * owns what a data word points to. */
#ifndef CORE_HASHLIST_H
#define CORE_HASHLIST_H

#include <stdint.h>

#define HLIST_BUCKETS 1023
#define HLIST_INITIAL_POOL 8192
#define HLIST_INITIAL_ENTRIES 1024

struct HashEntry {
    int32_t keyOffset;    /* position of the key text in the pool */
    int32_t valueOffset;  /* position of the value text, -1 when there is none */
    uintptr_t data;       /* the caller's word; 32 bits on the target */
    int32_t next;         /* next entry of the same bucket, -1 at the end */
};

struct HashBucket {
    int32_t first;        /* first entry of the chain; meaningless when count is 0 */
    int32_t count;        /* entries in the chain */
};

struct HashList {
    char *pool;           /* every key and value text, NUL-terminated, back to back */
    int32_t poolUsed;
    int32_t poolSize;
    HashEntry *entries;   /* in index (insertion) order */
    int32_t count;
    int32_t capacity;
    HashBucket *buckets;  /* exactly HLIST_BUCKETS */
};

/* Fills a caller-owned record with empty storage; 0, or -1 (nothing kept). */
int HLIST_Init(HashList *list);
/* A new, initialised list, or null. */
HashList *HLIST_New(void);
/* Frees the storage and zeroes the record; it must be initialised again
 * before use.  0, or -1 for a null list. */
int HLIST_Clear(HashList *list);
/* Clears and frees the record; null is accepted.  0. */
int HLIST_Delete(HashList *list);

/* Stores a text in the pool; its offset, or -1 (null text, no memory). */
int HLIST_AddText(HashList *list, const char *text);
/* Appends an entry outside any bucket chain; its index, or -1. */
int HLIST_AddEntry(HashList *list, int keyOffset, int valueOffset, uintptr_t data);
/* The bucket 0-1022 of a key; 0 for null. */
int HLIST_Hash(const char *key);

/* Index of the entry with that key, or -1.  The outs may be null; the value
 * out gets null for an entry without a value. */
int HLIST_Find(HashList *list, const char *key, const char **value, uintptr_t *data);
/* Index of the first entry whose data word equals the given one, or -1. */
int HLIST_FindByData(HashList *list, const char **key, const char **value, uintptr_t data);

/* Adds a new entry; its index, or -1 for a null or present key or no memory. */
int HLIST_Insert(HashList *list, const char *key, const char *value, uintptr_t data);
/* As HLIST_Insert for a key the caller knows is absent (an index of its own
 * says so): no key of the bucket is compared.  A present key must not be
 * passed. */
int HLIST_InsertNew(HashList *list, const char *key, const char *value, uintptr_t data);
/* As HLIST_Insert: 0 when added, -1 otherwise. */
int HLIST_Add(HashList *list, const char *key, const char *value, uintptr_t data);
/* Index of the entry with the key, adding it when absent (a found entry is
 * left unchanged); -1 for a null key or no memory. */
int HLIST_FindOrAdd(HashList *list, const char *key, const char *value, uintptr_t data);
int HLIST_Count(HashList *list);

/* Set an entry's data word or value (null: no value); 0, or -1 for a null
 * list or an index outside 0..count-1. */
int HLIST_SetData(HashList *list, int index, uintptr_t data);
int HLIST_SetValue(HashList *list, int index, const char *value);
/* Gives the entry a new key, value and data word, keeping its index; -1 for
 * a bad index, a null or empty key, a key held by another entry, or no memory
 * (the entry is then unchanged). */
int HLIST_Replace(HashList *list, int index, const char *key, const char *value, uintptr_t data);
/* Fills the outs of the entry at the index; 0, or -1 for a bad index. */
int HLIST_GetAt(HashList *list, int index, const char **key, const char **value, uintptr_t *data);
/* Removes the entry; later entries move down by one.  0, or -1. */
int HLIST_RemoveAt(HashList *list, int index);

/* qsort ordering of two HashEntry records: largest data word first
 * (unsigned comparison). */
int HLIST_CompareData(const void *a, const void *b);
/* Reorders the entries by data word, largest first, and rebuilds the pool
 * with only live texts.  0, or -1 when memory runs out (the list is then
 * unchanged). */
int HLIST_SortByData(HashList *list);

#endif
