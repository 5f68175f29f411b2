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

void IMG_InitCache(void)
{
    if (!gImageCacheReady && HLIST_Init(&gImageCache) == 0)
        gImageCacheReady = 1;
}

/* The cache key of an address: cut to what a record can hold. */
static void IMG_MakeKey(char *key, const char *address)
{
    strncpy(key, address, IMG_ADDRESS_MAX - 1);
    key[IMG_ADDRESS_MAX - 1] = '\0';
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
                IMG_FreeImage(old);
                HLIST_RemoveAt(&gImageCache, i);
                break;
            }
        }
    }
    return HLIST_Add(&gImageCache, address, NULL, (uintptr_t)record);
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
}
