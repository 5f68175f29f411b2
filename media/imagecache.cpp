/* The inline image cache: records by address, their users, eviction, the
 * decoders' hand-over and the reset before a reload.  Entries stand in
 * insertion order, so the oldest unused record is the first one found. */
#include "media/imagecache.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include "core/prefs.h"
#include "media/imgdisplay.h"
#include "net/request.h"

HashList gImageCache;
static int gImageCacheReady;
/* Every record before this index is in use: the search for one to evict
 * starts here, so that a page of many pictures, all in use, does not scan the
 * whole cache for each new one.  A record's last use going (IMG_ReleaseImage,
 * IMG_RemoveUser) moves it back; a load's end does not need to, since the
 * search never steps past a record that is only held by its load. */
static int gFirstUnknown;

/* A second index of the records by address, beside the cache's own: the
 * list's hash puts the addresses of one site's pictures into few buckets,
 * so a page of thousands of pictures walks long chains on every look-up.
 * Open addressing by a hash of the whole address, at most half full;
 * records that left the cache are taken out at once.  Should it ever fail
 * to hold every record (no memory, a key that is not the record's own
 * address), look-ups go back to the list until the cache is cleared. */
static ImageInfo **gIndex;
static unsigned gIndexSize;     /* slots, a power of two, or 0 */
static unsigned gIndexCount;
static int gIndexIncomplete;

static unsigned IMG_IndexHash(const char *key)
{
    unsigned h = 2166136261u;
    for (const unsigned char *p = (const unsigned char *)key; *p; p++)
        h = (h ^ *p) * 16777619u;
    return h;
}

static void IMG_IndexPut(ImageInfo **slots, unsigned size, ImageInfo *record)
{
    unsigned i = IMG_IndexHash(record->address) & (size - 1);
    while (slots[i])
        i = (i + 1) & (size - 1);
    slots[i] = record;
}

static void IMG_IndexAdd(ImageInfo *record)
{
    if (gIndexIncomplete)
        return;
    if (2 * (gIndexCount + 1) > gIndexSize) {
        unsigned size = gIndexSize ? 2 * gIndexSize : 1024;
        ImageInfo **slots = (ImageInfo **)calloc(size, sizeof(ImageInfo *));
        if (!slots || size < gIndexSize) {
            free(slots);
            gIndexIncomplete = 1;
            return;
        }
        for (unsigned i = 0; i < gIndexSize; i++)
            if (gIndex[i])
                IMG_IndexPut(slots, size, gIndex[i]);
        free(gIndex);
        gIndex = slots;
        gIndexSize = size;
    }
    IMG_IndexPut(gIndex, gIndexSize, record);
    gIndexCount++;
}

static ImageInfo *IMG_IndexFind(const char *key)
{
    if (!gIndexSize)
        return NULL;
    for (unsigned i = IMG_IndexHash(key) & (gIndexSize - 1); gIndex[i];
         i = (i + 1) & (gIndexSize - 1))
        if (strcmp(gIndex[i]->address, key) == 0)
            return gIndex[i];
    return NULL;
}

/* Takes the record out, moving up the later records of its run that
 * would no longer be reached past the freed slot. */
static void IMG_IndexRemove(ImageInfo *record)
{
    if (!gIndexSize)
        return;
    unsigned mask = gIndexSize - 1;
    unsigned hole = IMG_IndexHash(record->address) & mask;
    while (gIndex[hole] && gIndex[hole] != record)
        hole = (hole + 1) & mask;
    if (!gIndex[hole])
        return;
    gIndex[hole] = NULL;
    gIndexCount--;
    for (unsigned i = (hole + 1) & mask; gIndex[i]; i = (i + 1) & mask) {
        unsigned home = IMG_IndexHash(gIndex[i]->address) & mask;
        /* It stays unless its home lies cyclically in (hole, i]. */
        if (((i - home) & mask) >= ((i - hole) & mask)) {
            gIndex[hole] = gIndex[i];
            gIndex[i] = NULL;
            hole = i;
        }
    }
}

void IMG_InitCache(void)
{
    if (!gImageCacheReady && HLIST_Init(&gImageCache) == 0)
        gImageCacheReady = 1;
}

/* The cache key of an address: cut to what a record can hold.  Only the
 * address is copied: the key is asked for once a picture. */
static void IMG_MakeKey(char *key, const char *address)
{
    size_t length = strnlen(address, IMG_ADDRESS_MAX - 1);
    memcpy(key, address, length);
    key[length] = '\0';
}

static ImageInfo *IMG_NewRecord(const char *address, int widthHint, int heightHint)
{
    size_t length = address ? strnlen(address, IMG_ADDRESS_MAX - 1) : 0;
    ImageInfo *record = (ImageInfo *)calloc(1, offsetof(ImageInfo, address) + length + 1);
    if (!record)
        return NULL;
    record->flags = IMG_NOT_LOADED;
    record->width = widthHint;
    record->height = heightHint;
    record->transparent = -1;
    /* Written through a plain pointer: the array's declared length is more
     * than was allocated. */
    char *key = (char *)record + offsetof(ImageInfo, address);
    memcpy(key, address ? address : "", length);
    key[length] = '\0';
    return record;
}

ImageInfo *IMG_FindImage(const char *address)
{
    char key[IMG_ADDRESS_MAX];
    uintptr_t data = 0;
    if (!address || !gImageCacheReady)
        return NULL;
    IMG_MakeKey(key, address);
    if (!gIndexIncomplete)
        return IMG_IndexFind(key);
    if (HLIST_Find(&gImageCache, key, NULL, &data) < 0)
        return NULL;
    return (ImageInfo *)data;
}

ImageInfo *IMG_GetImage(const char *address, int widthHint, int heightHint, Document *document,
                        int element)
{
    ImageInfo *record = NULL;
    IMG_InitCache();
    if (!address) {
        record = IMG_NewRecord(NULL, widthHint, heightHint);
    } else {
        record = IMG_FindImage(address);
        if (record) {
            if (record->width == 0 && widthHint && heightHint) {
                record->width = widthHint;
                record->height = heightHint;
            }
        } else {
            record = IMG_NewRecord(address, widthHint, heightHint);
            if (record && IMG_AddToCache(record->address, record) != 0) {
                IMG_FreeImage(record);
                record = NULL;
            }
        }
    }
    if (!record)
        return NULL;
    if (element >= 0)
        IMG_AddUser(record, document, element);
    record->useCount++;
    return record;
}

int IMG_AddToCache(const char *address, ImageInfo *record)
{
    IMG_InitCache();
    if (!gImageCacheReady)
        return -1;
    int count = HLIST_Count(&gImageCache);
    if (gFirstUnknown > count)
        gFirstUnknown = count;
    if (count >= gPrefs.Image_Caching_Number) {
        for (int i = gFirstUnknown; i < count; i++) {
            uintptr_t data = 0;
            HLIST_GetAt(&gImageCache, i, NULL, NULL, &data);
            ImageInfo *old = (ImageInfo *)data;
            if (old && old->useCount > 0) {
                if (i == gFirstUnknown)
                    gFirstUnknown++;
                continue;
            }
            /* A record a load owns may have a decoder writing into it. */
            if (old && !(old->flags & IMG_LOADING)) {
                IMG_IndexRemove(old);
                IMG_FreeImage(old);
                HLIST_RemoveAt(&gImageCache, i);
                break;
            }
        }
    }
    /* While the index holds every record, it alone says whether the
     * address is new: the list's chains need not be searched as well. */
    int ownAddress = record && address && strcmp(address, record->address) == 0;
    if (ownAddress && !gIndexIncomplete && gIndexSize) {
        if (IMG_IndexFind(address) || HLIST_InsertNew(&gImageCache, address, NULL, (uintptr_t)record) < 0)
            return -1;
    } else if (HLIST_Add(&gImageCache, address, NULL, (uintptr_t)record) != 0) {
        return -1;
    }
    if (!ownAddress)
        gIndexIncomplete = 1;
    else
        IMG_IndexAdd(record);
    return 0;
}

/* The record's last use has gone: the eviction search must see it again. */
static void IMG_NoteUnused(ImageInfo *record)
{
    if (!gImageCacheReady || record->useCount > 0 || !record->address[0])
        return;
    int index = HLIST_Find(&gImageCache, record->address, NULL, NULL);
    if (index >= 0 && index < gFirstUnknown)
        gFirstUnknown = index;
}

void IMG_ReleaseImage(ImageInfo *record)
{
    if (!record || record->useCount <= 0)
        return;
    record->useCount--;
    IMG_NoteUnused(record);
}

int IMG_AddUser(ImageInfo *record, Document *document, int element)
{
    if (!record->users) {
        record->users = LIST_Create();
        if (!record->users)
            return -1;
    }
    ImageUser *user = (ImageUser *)malloc(sizeof(ImageUser));
    if (!user)
        return -1;
    user->document = document;
    user->element = element;
    if (LIST_Add(record->users, user) != 0) {
        free(user);
        return -1;
    }
    return 0;
}

int IMG_RemoveUser(ImageInfo *record, Document *document, int element)
{
    if (!record || !record->users)
        return -1;
    for (ListNode *node = record->users->next; node; node = node->next) {
        ImageUser *user = (ImageUser *)node->object;
        if (user->document == document && user->element == element) {
            LIST_Remove(record->users, user);
            free(user);
            record->useCount--;
            IMG_NoteUnused(record);
            return 0;
        }
    }
    return -1;
}

ImageInfo *IMG_SetImage(Request *request, uint8_t *bits, int width, int height, HPALETTE palette,
                        int transparent, uint32_t flags)
{
    if (!request || !request->address || !request->address->requestedAddress)
        return NULL;
    ImageInfo *record = IMG_FindImage(request->address->requestedAddress);
    if (!record)
        return NULL;
    uint32_t loading = record->flags & IMG_LOADING;
    DIB_FreeDisplayData(record);
    if (width != 0) {
        record->width = width;
        record->height = height;
        record->bits = bits;
        record->palette = palette;
        record->transparent = transparent;
        record->flags = flags | loading;
    } else {
        /* Only the two failure bits may come through the height: any other
         * value would set bits (such as IMG_LOADING) for good. */
        uint32_t failure = (uint32_t)height == IMG_NOT_LOADED ? IMG_NOT_LOADED : IMG_BROKEN;
        record->width = 0;
        record->height = 0;
        record->transparent = -1;
        record->flags = failure | loading;
    }
    record->readyRow = 0;
    record->drawnRow = 0;
    record->readyPass = 0;
    record->drawnPass = 0;
    record->firstPass = 0;
    return record;
}

void IMG_FreeImage(ImageInfo *record)
{
    if (!record)
        return;
    if (record->users) {
        void *user;
        while ((user = LIST_RemoveLastAdded(record->users)) != NULL)
            free(user);
        LIST_Free(record->users);
    }
    DIB_FreeDisplayData(record);
    free(record);
}

void IMG_FreeAll(void)
{
    if (!gImageCacheReady)
        return;
    for (int i = 0; i < HLIST_Count(&gImageCache); i++) {
        uintptr_t data = 0;
        HLIST_GetAt(&gImageCache, i, NULL, NULL, &data);
        IMG_FreeImage((ImageInfo *)data);
    }
    HLIST_Clear(&gImageCache);
    gImageCacheReady = 0;
    gFirstUnknown = 0;
    free(gIndex);
    gIndex = NULL;
    gIndexSize = gIndexCount = 0;
    gIndexIncomplete = 0;
}
