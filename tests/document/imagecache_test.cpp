/* The inline image cache: use counts and users, eviction, the decoders'
 * hand-over and the reset before a reload. */
#include <gtest/gtest.h>

#include <malloc.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "../media/media_fixture.h"
#include "core/prefs.h"
#include "document/clientmap.h"
#include "document/document.h"
#include "document/element.h"
#include "document/imageload.h"
#include "media/imagecache.h"
#include "net/alloc_counter.h"
#include "net/request.h"

namespace {

/* A document whose elements are the given kinds, with the given records. */
struct TestDocument {
    Document document;
    TestDocument(std::initializer_list<int> kinds)
    {
        memset(&document, 0, sizeof document);
        document.elementCount = (int)kinds.size();
        document.elements = (DocElement *)calloc(kinds.size(), sizeof(DocElement));
        int i = 0;
        for (int kind : kinds) {
            document.elements[i].kind = (uint8_t)kind;
            document.elements[i].next = i + 1 < (int)kinds.size() ? i + 1 : -1;
            i++;
        }
    }
    ~TestDocument() { free(document.elements); }
    DocElement &operator[](int i) { return document.elements[i]; }
};

/* Gives the record a picture of its own (bits, header, palette). */
void Load(ImageInfo *record, uint32_t flags)
{
    record->width = record->height = 2;
    record->bits = (uint8_t *)malloc(8);
    record->header = (BITMAPINFO *)malloc(sizeof(BITMAPINFOHEADER));
    record->flags = flags;
}

}  // namespace

TEST_F(MediaFixture, UseCountsAndUsers)
{
    Document *doc = (Document *)this;  /* only compared, never read */
    ImageInfo *a = IMG_GetImage("http://h/a.gif", 0, 0, doc, 3);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ((uint32_t)IMG_NOT_LOADED, a->flags);
    EXPECT_EQ(-1, a->transparent);
    EXPECT_STREQ("http://h/a.gif", a->address);
    EXPECT_EQ(a, IMG_GetImage("http://h/a.gif", 0, 0, doc, 5));
    EXPECT_EQ(a, IMG_GetImage("http://h/a.gif", 0, 0, NULL, -1));  /* a background */
    EXPECT_EQ(3, a->useCount);
    EXPECT_EQ(2, LIST_Count(a->users));
    EXPECT_EQ(5, ((ImageUser *)a->users->next->object)->element);  /* newest first */

    EXPECT_EQ(-1, IMG_RemoveUser(a, doc, 4));
    EXPECT_EQ(3, a->useCount);
    EXPECT_EQ(0, IMG_RemoveUser(a, doc, 3));
    EXPECT_EQ(2, a->useCount);
    EXPECT_EQ(-1, IMG_RemoveUser(a, doc, 3));
    ImageInfo *fresh = CachedRecord("http://h/fresh.gif");
    EXPECT_EQ(-1, IMG_RemoveUser(fresh, doc, 0));  /* no users list */

    /* Hints fill a size that is still unknown, and only both together. */
    ImageInfo *b = IMG_GetImage("http://h/b.gif", 0, 0, NULL, -1);
    IMG_GetImage("http://h/b.gif", 40, 0, NULL, -1);
    EXPECT_EQ(0, b->width);
    IMG_GetImage("http://h/b.gif", 40, 30, NULL, -1);
    EXPECT_EQ(40, b->width);
    EXPECT_EQ(30, b->height);
    IMG_GetImage("http://h/b.gif", 10, 10, NULL, -1);
    EXPECT_EQ(40, b->width);

    /* Addresses are cut to what a record holds and stay one key. */
    std::string longAddress = "http://h/" + std::string(1500, 'x');
    ImageInfo *l = IMG_GetImage(longAddress.c_str(), 0, 0, NULL, -1);
    EXPECT_EQ(1023u, strlen(l->address));
    EXPECT_EQ(l, IMG_GetImage((longAddress + "more").c_str(), 0, 0, NULL, -1));

    /* No address: a record of its own, outside the cache. */
    int count = HLIST_Count(&gImageCache);
    ImageInfo *loose = IMG_GetImage(NULL, 5, 6, NULL, -1);
    ASSERT_NE(nullptr, loose);
    EXPECT_EQ(count, HLIST_Count(&gImageCache));
    EXPECT_EQ(5, loose->width);
    IMG_FreeImage(loose);
}

TEST_F(MediaFixture, EvictionTakesTheOldestUnusedRecord)
{
    gPrefs.Image_Caching_Number = 3;
    ImageInfo *a = CachedRecord("http://h/1");
    ImageInfo *b = CachedRecord("http://h/2");
    ImageInfo *c = CachedRecord("http://h/3");
    /* All in use: the cache grows. */
    CachedRecord("http://h/4");
    EXPECT_EQ(4, HLIST_Count(&gImageCache));
    /* The oldest unused goes; a record a load owns is never taken. */
    IMG_ReleaseImage(a);
    a->flags |= IMG_LOADING;
    IMG_ReleaseImage(b);
    IMG_ReleaseImage(c);
    CachedRecord("http://h/5");
    EXPECT_EQ(4, HLIST_Count(&gImageCache));
    EXPECT_EQ(a, IMG_FindImage("http://h/1"));
    EXPECT_EQ(nullptr, IMG_FindImage("http://h/2"));
    EXPECT_EQ(c, IMG_FindImage("http://h/3"));
    CachedRecord("http://h/6");
    EXPECT_EQ(nullptr, IMG_FindImage("http://h/3"));
    EXPECT_EQ(a, IMG_FindImage("http://h/1"));
}

TEST_F(MediaFixture, LookUpsFollowManyEvictions)
{
    /* Records come and go in a full cache, unused in a scattered order:
     * what is found by address is exactly what the cache holds. */
    gPrefs.Image_Caching_Number = 600;
    char address[64];
    for (int i = 0; i < 4000; i++) {
        snprintf(address, sizeof address, "http://h/pictures/e%d.gif", i);
        ImageInfo *record = CachedRecord(address);
        ASSERT_NE(nullptr, record);
        if (i % 3 != 1)
            IMG_ReleaseImage(record);
    }
    int found = 0;
    for (int i = 0; i < 4000; i++) {
        snprintf(address, sizeof address, "http://h/pictures/e%d.gif", i);
        ImageInfo *record = IMG_FindImage(address);
        uintptr_t data = 0;
        int index = HLIST_Find(&gImageCache, address, NULL, &data);
        EXPECT_EQ((uintptr_t)record, data) << address;
        EXPECT_EQ(index >= 0, record != nullptr) << address;
        found += record != nullptr;
        if (i % 3 == 1) {
            EXPECT_NE(nullptr, record) << "a record in use went: " << address;
        }
    }
    EXPECT_EQ(HLIST_Count(&gImageCache), found);
}

/* Seconds to cache that many distinct addresses, all kept in use, in a
 * cache already full of records in use (the best of three). */
static double SecondsToCache(int count)
{
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    double best = 1e9;
    for (int round = 0; round < 3; round++) {
        IMG_FreeAll();
        char address[64];
        QueryPerformanceCounter(&start);
        for (int i = 0; i < count; i++) {
            snprintf(address, sizeof address, "http://h/pictures/%d-%d.gif", round, i);
            IMG_GetImage(address, 0, 0, NULL, -1);
        }
        QueryPerformanceCounter(&end);
        double took = (double)(end.QuadPart - start.QuadPart) / (double)frequency.QuadPart;
        best = took < best ? took : best;
    }
    return best;
}

TEST_F(MediaFixture, ManyPicturesInUseCostInProportionToTheirNumber)
{
    /* Four times the pictures: about four times the time (a search of the
     * whole cache for each new picture makes it sixteen). */
    double small = SecondsToCache(5000);
    double large = SecondsToCache(20000);
    EXPECT_EQ(20000, HLIST_Count(&gImageCache));
    EXPECT_LT(large, 10 * small + 0.005) << small << " s for 5000, " << large << " s for 20000";
    /* Each record is as long as its address, not a kilobyte. */
    ImageInfo *some = IMG_FindImage("http://h/pictures/2-7.gif");
    ASSERT_NE(nullptr, some);
    EXPECT_LT(_msize(some), offsetof(ImageInfo, address) + 64);
    /* A record whose last use goes is the one evicted next. */
    ImageInfo *old = IMG_FindImage("http://h/pictures/2-100.gif");
    IMG_ReleaseImage(old);
    CachedRecord("http://h/pictures/new.gif");
    EXPECT_EQ(nullptr, IMG_FindImage("http://h/pictures/2-100.gif"));
    EXPECT_EQ(20000, HLIST_Count(&gImageCache));
}

TEST_F(MediaFixture, HandOverFromADecoder)
{
    ImageInfo *record = CachedRecord("http://h/pic.gif");
    Request *request = ImageRequest("http://h/pic.gif#part");
    Request *other = ImageRequest("http://h/other.gif");
    ALLOC_Start();

    /* Nobody waits for that address: nothing is taken or changed. */
    uint8_t *bits = (uint8_t *)malloc(16);
    EXPECT_EQ(nullptr, IMG_SetImage(other, bits, 4, 4, NULL, 1, 0));
    free(bits);

    /* A picture replaces the flags (a running load stays marked) and
     * clears the progress. */
    record->flags = IMG_NOT_LOADED | IMG_LOADING;
    record->readyRow = record->drawnRow = record->readyPass = record->firstPass = 3;
    uint8_t *first = (uint8_t *)malloc(16);
    EXPECT_EQ(record, IMG_SetImage(request, first, 4, 4, NULL, 2, IMG_DISPLAY_FORMAT));
    EXPECT_EQ((uint32_t)(IMG_DISPLAY_FORMAT | IMG_LOADING), record->flags);
    EXPECT_EQ(first, record->bits);
    EXPECT_EQ(2, record->transparent);
    EXPECT_EQ(0, record->readyRow + record->drawnRow + record->readyPass + record->firstPass);

    /* A second picture releases the first once. */
    record->flags = 0;
    uint8_t *second = (uint8_t *)malloc(16);
    IMG_SetImage(request, second, 2, 8, NULL, -1, IMG_ONE_BIT);
    EXPECT_EQ((uint32_t)IMG_ONE_BIT, record->flags);
    EXPECT_EQ(8, record->height);

    /* Failures: the height carries the flag; anything but "not loaded"
     * is broken, so no stray bit can stick. */
    struct Case {
        int height;
        uint32_t flags;
    };
    const Case failures[] = {{0, IMG_BROKEN}, {IMG_BROKEN, IMG_BROKEN}, {IMG_NOT_LOADED, IMG_NOT_LOADED},
                             {256, IMG_BROKEN}, {IMG_LOADING | IMG_NOT_LOADED, IMG_BROKEN}};
    for (const Case &c : failures) {
        IMG_SetImage(request, NULL, 0, c.height, NULL, -1, 0);
        EXPECT_EQ(c.flags, record->flags) << c.height;
        EXPECT_EQ(nullptr, record->bits);
        EXPECT_EQ(0, record->width + record->height);
        EXPECT_EQ(-1, record->transparent);
    }
    EXPECT_EQ(0, ALLOC_Live());
    EXPECT_EQ(0, ALLOC_DoubleFrees());
    ALLOC_Stop();
    FreeImageRequest(request);
    FreeImageRequest(other);
}

TEST_F(MediaFixture, ResetBeforeAReload)
{
    TestDocument doc({ELEM_IMAGE, ELEM_TEXT, ELEM_INPUT_IMAGE, ELEM_IMAGE, ELEM_IMAGE, ELEM_IMAGE});
    ImageInfo *loaded = CachedRecord("http://h/loaded");
    ImageInfo *input = CachedRecord("http://h/input");
    ImageInfo *broken = CachedRecord("http://h/broken");
    ImageInfo *loading = CachedRecord("http://h/loading");
    ImageInfo *waiting = CachedRecord("http://h/waiting");
    Load(loaded, 0);
    Load(input, IMG_DISPLAY_FORMAT);
    broken->flags = IMG_BROKEN;
    Load(loading, IMG_LOADING);
    waiting->width = 30;  /* a hint */
    doc[0].kindData2.image = loaded;
    doc[2].kindData2.image = input;
    doc[3].kindData2.image = broken;
    doc[4].kindData2.image = loading;
    doc[5].kindData2.image = waiting;
    ClientMap *map = MAP_GetMap("http://h/page#m");
    map->state = MAP_READY;
    map->hrefPool = (char *)malloc(8);
    doc[0].flags |= EF_USEMAP;
    doc[0].kindData3.map = map;

    EXPECT_EQ(1, IMG_ResetDocumentImages(&doc.document, 0));
    for (ImageInfo *r : {loaded, input, broken}) {
        EXPECT_EQ((uint32_t)IMG_NOT_LOADED, r->flags);
        EXPECT_EQ(nullptr, r->bits);
        EXPECT_EQ(nullptr, r->header);
        EXPECT_EQ(0, r->width);
    }
    /* A decoder may still be writing into a loading record's bits. */
    EXPECT_EQ((uint32_t)IMG_LOADING, loading->flags);
    EXPECT_NE(nullptr, loading->bits);
    EXPECT_EQ(30, waiting->width);
    EXPECT_EQ(MAP_READY, map->state);

    EXPECT_EQ(0, IMG_ResetDocumentImages(&doc.document, 1));
    EXPECT_EQ(MAP_NOT_LOADED, map->state);
    EXPECT_EQ(nullptr, map->hrefPool);
}
