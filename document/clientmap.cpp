/* Client-side image maps: the map cache and the building of maps from MAP
 * elements.  Reading an AREA's COORDS into shapes, hit tests and loading
 * map files from other documents are still to come: an AREA adds nothing
 * yet, so every map stays without areas. */
#include "document/clientmap.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/prefs.h"
#include "core/strutil.h"

HashList gMapCache;
static int gMapCacheReady;

void MAP_InitCache(void)
{
    if (!gMapCacheReady && HLIST_Init(&gMapCache) == 0)
        gMapCacheReady = 1;
}

static ClientMap *MAP_New(void)
{
    ClientMap *map = (ClientMap *)calloc(1, sizeof(ClientMap));
    if (map)
        map->state = MAP_NOT_LOADED;
    return map;
}

static ClientMap *MAP_Cached(const char *key)
{
    uintptr_t data = 0;
    if (!gMapCacheReady || HLIST_Find(&gMapCache, key, NULL, &data) < 0)
        return NULL;
    return (ClientMap *)data;
}

ClientMap *MAP_GetMap(const char *key)
{
    MAP_InitCache();
    if (!key)
        return NULL;
    ClientMap *map = MAP_Cached(key);
    if (map)
        return map;
    map = MAP_New();
    if (map && MAP_AddToCache(key, map) != 0) {
        free(map);
        map = NULL;
    }
    return map;
}

int MAP_AddToCache(const char *key, ClientMap *map)
{
    MAP_InitCache();
    if (!gMapCacheReady)
        return -1;
    if (HLIST_Count(&gMapCache) >= gPrefs.Image_Caching_Number) {
        /* Only a map that no image uses and no MAP element is filling may
         * go; when every map is in use the cache grows. */
        for (int i = 0; i < HLIST_Count(&gMapCache); i++) {
            uintptr_t data = 0;
            HLIST_GetAt(&gMapCache, i, NULL, NULL, &data);
            ClientMap *old = (ClientMap *)data;
            if (old && old->useCount == 0 && !old->building) {
                MAP_Clear(old);
                free(old);
                HLIST_RemoveAt(&gMapCache, i);
                break;
            }
        }
    }
    return HLIST_Add(&gMapCache, key, NULL, (uintptr_t)map);
}

void MAP_Clear(ClientMap *map)
{
    if (!map)
        return;
    for (int i = 0; i < map->areaCount; i++) {
        if (map->areas[i].shape == MAP_SHAPE_POLYGON)
            free(map->areas[i].data.polygon.points);
    }
    free(map->areas);
    free(map->hrefPool);
    map->areas = NULL;
    map->hrefPool = NULL;
    map->areaCount = 0;
    map->hrefPoolUsed = 0;
    map->state = MAP_NOT_LOADED;
}

void MAP_Release(ClientMap *map)
{
    if (map && !map->building)
        MAP_Clear(map);
}

int MAP_IsReady(const ClientMap *map)
{
    return map && map->state == MAP_READY && map->areaCount > 0;
}

MapBuilder *MAP_BeginMap(const char *name, const char *address, const char *base)
{
    MAP_InitCache();
    if (!name || !address)
        return NULL;
    char key[MAP_KEY_MAX + 1];
    int length = snprintf(key, sizeof(key), "%s#%s", address, name);
    if (length < 0 || length > MAP_KEY_MAX)
        return NULL;
    ClientMap *map = MAP_Cached(key);
    if (map && map->building)
        return NULL;    /* a MAP of that name is still open */
    MapBuilder *builder = (MapBuilder *)calloc(1, sizeof(MapBuilder));
    if (!builder)
        return NULL;
    if (!map) {
        map = MAP_New();
        if (!map || MAP_AddToCache(key, map) != 0) {
            free(map);
            free(builder);
            return NULL;
        }
    } else {
        MAP_Clear(map);
    }
    map->building = 1;
    builder->map = map;
    STR_CopyN(builder->baseURL, base ? base : "", MAP_BASE_URL_MAX);
    return builder;
}

void MAP_AddArea(MapBuilder *builder, const char *coords, const char *href, int nohref,
                 const char *shape)
{
}

void MAP_EndMap(MapBuilder *builder)
{
    if (!builder)
        return;
    ClientMap *map = builder->map;
    if (map->areaCount > 0 && map->areaCount < builder->areaCapacity) {
        MapArea *areas = (MapArea *)realloc(map->areas, (size_t)map->areaCount * sizeof(MapArea));
        if (areas)
            map->areas = areas;
    }
    if (map->hrefPoolUsed > 0 && map->hrefPoolUsed < builder->poolCapacity) {
        char *pool = (char *)realloc(map->hrefPool, (size_t)map->hrefPoolUsed);
        if (pool)
            map->hrefPool = pool;
    }
    map->state = MAP_READY;
    map->building = 0;
    free(builder);
}

void MAP_AbortMap(MapBuilder *builder)
{
    if (!builder)
        return;
    MAP_Clear(builder->map);
    builder->map->building = 0;
    free(builder);
}

void MAP_FreeAll(void)
{
    if (!gMapCacheReady)
        return;
    for (int i = 0; i < HLIST_Count(&gMapCache); i++) {
        uintptr_t data = 0;
        HLIST_GetAt(&gMapCache, i, NULL, NULL, &data);
        MAP_Clear((ClientMap *)data);
        free((ClientMap *)data);
    }
    HLIST_Clear(&gMapCache);
    gMapCacheReady = 0;
}
