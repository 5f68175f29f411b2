/* The inline image cache: records by address, their users and eviction.
 * The decoders fill the pictures in; until they do, every record stays
 * "not loaded" and documents show their alternative texts. */
#include "media/imagecache.h"

#include <stdlib.h>
#include <string.h>

#include "core/prefs.h"

HashList gImageCache;
static int gImageCacheReady;

void IMG_InitCache(void)
{
    if (!gImageCacheReady && HLIST_Init(&gImageCache) == 0)
        gImageCacheReady = 1;
}

static ImageInfo *IMG_NewRecord(const char *address, int widthHint, int heightHint)
{
    ImageInfo *record = (ImageInfo *)calloc(1, sizeof(ImageInfo));
    if (!record)
        return NULL;
    record->flags = IMG_NOT_LOADED;
    record->width = widthHint;
    record->height = heightHint;
    record->transparent = -1;
    if (address) {
        strncpy(record->address, address, IMG_ADDRESS_MAX - 1);
        record->address[IMG_ADDRESS_MAX - 1] = '\0';
    }
    return record;
}

ImageInfo *IMG_GetImage(const char *address, int widthHint, int heightHint, Document *document,
                        int element)
{
    ImageInfo *record = NULL;
    IMG_InitCache();
    if (!address) {
        record = IMG_NewRecord(NULL, widthHint, heightHint);
    } else {
        char key[IMG_ADDRESS_MAX];
        uintptr_t data = 0;
        strncpy(key, address, IMG_ADDRESS_MAX - 1);
        key[IMG_ADDRESS_MAX - 1] = '\0';
        if (gImageCacheReady && HLIST_Find(&gImageCache, key, NULL, &data) >= 0) {
            record = (ImageInfo *)data;
            if (record->width == 0 && widthHint && heightHint) {
                record->width = widthHint;
                record->height = heightHint;
            }
        } else {
            record = IMG_NewRecord(key, widthHint, heightHint);
            if (record && IMG_AddToCache(key, record) != 0) {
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
    if (HLIST_Count(&gImageCache) >= gPrefs.Image_Caching_Number) {
        for (int i = 0; i < HLIST_Count(&gImageCache); i++) {
            uintptr_t data = 0;
            HLIST_GetAt(&gImageCache, i, NULL, NULL, &data);
            ImageInfo *old = (ImageInfo *)data;
            if (old && old->useCount == 0) {
                IMG_FreeImage(old);
                HLIST_RemoveAt(&gImageCache, i);
                break;
            }
        }
    }
    return HLIST_Add(&gImageCache, address, NULL, (uintptr_t)record);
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
            return 0;
        }
    }
    return -1;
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
    if (record->palette)
        DeleteObject(record->palette);
    free(record->header);
    free(record->bits);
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
}
