/* Client-side image maps: the map cache, the building of maps from MAP and
 * AREA elements, hit tests, and loading the maps of another HTML file.
 *
 * Page input is bounded where the records are narrow: coordinates are kept
 * to 16 bits where the shapes store 16 bits, a squared radius to 32 bits,
 * and a polygon to 32767 points. */
#include "document/clientmap.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/async.h"
#include "core/atom.h"
#include "core/busy.h"
#include "core/error.h"
#include "core/prefs.h"
#include "core/res.h"
#include "core/strutil.h"
#include "core/url.h"
#include "core/window.h"
#include "document/builder.h"
#include "document/document.h"
#include "document/htmldtd.h"
#include "document/sgml.h"
#include "lumeret_core_ids.h"
#include "lumeret_document_ids.h"
#include "net/protocol.h"
#include "net/request.h"

// Maps live in one global cache, keyed by page address, '#' and map name, and a record can exist
// there before its areas are known. A builder fills such a record in place: MAP_BeginMap marks it
// as building, MAP_AddArea appends shapes and addresses, and MAP_EndMap publishes it or
// MAP_AbortMap empties it again. Hit tests answer once the state is MAP_READY. For a map in
// another file, MAP_LoadStep requests that file, and an SGML parser drives the HtmlToMap object,
// whose element calls run the same builder. The use count and the building flag keep a record from
// being evicted meanwhile.
#define MAP_FIRST_AREAS 8
#define MAP_AREA_STEP 8
#define MAP_FIRST_POOL 4100
#define MAP_POOL_STEP 1025
#define MAP_POLYGON_MAX 32767
#define MAP_BUSY_TEXT_MAX 512

HashList gMapCache;
static int gMapCacheReady;

// May be called repeatedly; the list is set up once, and a failed setup is tried again on the next
// call.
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

// An unknown key gets an empty record in state MAP_NOT_LOADED, so an image can hold the pointer
// before the MAP element arrives; MAP_BeginMap with the same key later fills that very record. The
// use count is not raised here: until the caller raises it, a later MAP_AddToCache may evict and
// free the map.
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

// On success the cache owns the map; on -1 the caller still does and has to free it. At most one
// old record is dropped per call. With a limit of 10 and 10 records present, one idle record goes
// and the count returns to 10; if all 10 are in use it becomes 11.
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
                // Stopping here matters because the removal shifts the later indices.
                break;
            }
        }
    }
    return HLIST_Add(&gMapCache, key, NULL, (uintptr_t)map);
}

// Frees the contents but keeps the record, so pointers to the map stay valid and it can be loaded
// or built again. The use count and the building flag are left as they are.
void MAP_Clear(ClientMap *map)
{
    if (!map)
        return;
    for (int i = 0; i < map->areaCount; i++) {
        // The shape tells whether the area owns a point array, so an area whose polygon failed
        // must not keep the polygon shape.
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

// A map under construction is left alone: its builder remembers the capacities of the arrays, and
// freeing them here would make those figures false.
void MAP_Release(ClientMap *map)
{
    if (map && !map->building)
        MAP_Clear(map);
}

int MAP_IsReady(const ClientMap *map)
{
    return map && map->state == MAP_READY && map->areaCount > 0;
}

/* Crossings of a ray from the point to the right; an edge counts when its
 * ends lie on different sides of the point's row and it meets the row at
 * or right of the point. */
int MAP_PointInPolygon(const MapArea *area, int x, int y)
{
    // The bounding box settles most distant points cheaply, before the walk over the edges.
    if (x < area->data.polygon.left || x > area->data.polygon.right ||
        y < area->data.polygon.top || y > area->data.polygon.bottom)
        return 0;
    const MapPoint *p = area->data.polygon.points;
    int n = area->data.polygon.count;
    if (!p || n < 1)
        return 0;
    int crossings = 0;
    for (int i = 0; i < n; i++) {
        const MapPoint *a = &p[i];
        // The modulo joins the last point to the first, so the stored polygon needs no repeated
        // closing point.
        const MapPoint *b = &p[(i + 1) % n];
        // A point exactly on the row counts as lying on the >= side, so a corner shared by two
        // edges is not counted twice when the outline passes through the row. Horizontal edges are
        // skipped too, which keeps the divisor below from being zero.
        if ((a->y >= y) == (b->y >= y))
            continue;
        if (a->x >= x && b->x >= x) {
            crossings++;
        } else if (a->x >= x || b->x >= x) {
            // For the triangle (0,0), (10,0), (0,10) and the point (2,3), the edge from (10,0) to
            // (0,10) meets row 3 at 10 + 3 * -10 / 10 = 7, which is right of 2. The other two
            // edges do not count, so there is one crossing and the point is inside.
            double atRow = a->x + (double)(y - a->y) * (b->x - a->x) / (double)(b->y - a->y);
            if (atRow >= x)
                crossings++;
        }
    }
    return crossings & 1;
}

// Borders belong to the area for rectangles and circles. An invalid shape matches no case and
// falls through to 0.
static int AreaContains(const MapArea *area, int x, int y)
{
    switch (area->shape) {
    case MAP_SHAPE_RECT:
        return x >= area->data.rect.left && x <= area->data.rect.right &&
               y >= area->data.rect.top && y <= area->data.rect.bottom;
    case MAP_SHAPE_CIRCLE: {
        // The squares are summed in 64 bits, since the distance from a far point could exceed 32
        // bits.
        long long dx = x - area->data.circle.x, dy = y - area->data.circle.y;
        return dx * dx + dy * dy <= area->data.circle.radiusSquared;
    }
    case MAP_SHAPE_POLYGON:
        return MAP_PointInPolygon(area, x, y);
    }
    return 0;
}

// The first area in document order that contains the point decides. If it has no address the
// search ends with null, so an area without HREF masks those after it. The result points into the
// map's pool and is valid until the map is cleared or its pool is reallocated.
const char *MAP_HitTest(ClientMap *map, int x, int y)
{
    if (!map || map->state != MAP_READY || !map->areas)
        return 0;
    for (int i = 0; i < map->areaCount; i++) {
        const MapArea *area = &map->areas[i];
        if (!AreaContains(area, x, y))
            continue;
        if (area->hrefOffset < 0 || !map->hrefPool || area->hrefOffset >= map->hrefPoolUsed)
            return 0;
        return map->hrefPool + area->hrefOffset;
    }
    return 0;
}

/* --- building --------------------------------------------------------- */

MapBuilder *MAP_BeginMap(const char *name, const char *address, const char *base)
{
    MAP_InitCache();
    if (!name || !address)
        return NULL;
    char key[MAP_KEY_MAX + 1];
    int length = snprintf(key, sizeof(key), "%s#%s", address, name);
    // A cut key could coincide with that of another map, so a name that does not fit is refused.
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
        // A second MAP of the same name replaces the first. The record is reused rather than
        // replaced because images may hold its address. Clearing also sets the state to
        // MAP_NOT_LOADED, so hit tests find nothing until MAP_EndMap.
        MAP_Clear(map);
    }
    map->building = 1;
    builder->map = map;
    STR_CopyN(builder->baseURL, base ? base : "", MAP_BASE_URL_MAX);
    return builder;
}

/* --- areas ------------------------------------------------------------ */

static int MAP_IsBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Page numbers can exceed what the shapes store; 40000 becomes 32767 here instead of wrapping to a
// negative coordinate.
static int16_t MAP_Clamp16(long value)
{
    return (int16_t)(value < -0x8000 ? -0x8000 : value > 0x7FFF ? 0x7FFF : value);
}

/* Up to n comma-separated numbers of COORDS; the missing ones are 0. */
static void MAP_ReadNumbers(const char *coords, long *values, int n)
{
    for (int i = 0; i < n; i++) {
        values[i] = coords ? BLD_ReadNumber(coords) : 0;
        if (coords) {
            coords = strchr(coords, ',');
            if (coords)
                coords++;
        }
    }
}

// A missing or empty SHAPE means a rectangle. An unrecognised word gives an invalid shape.
static int MAP_ShapeOf(const char *shape)
{
    if (!shape || !*shape || STR_CompareNoCase(shape, "rect") == 0)
        return MAP_SHAPE_RECT;
    if (STR_CompareNoCase(shape, "circle") == 0)
        return MAP_SHAPE_CIRCLE;
    if (STR_CompareNoCase(shape, "polygon") == 0)
        return MAP_SHAPE_POLYGON;
    return MAP_SHAPE_INVALID;
}

/* The points of a polygon: an even number of at least 6 values, the last
 * point dropped when it repeats the first, at least 3 points left.  0
 * when the values make no polygon. */
static int MAP_ParsePolygon(MapArea *area, const char *coords)
{
    // Values are counted as commas plus one before anything is allocated. "0,0,10,0,10,10,0,0" has
    // 7 commas, thus 8 values and 4 points; the last repeats the first and is dropped, leaving 3.
    // A trailing comma adds a value and can make the count odd, which rejects the list.
    long values = 1;
    for (const char *c = coords; *c; c++)
        values += *c == ',';
    if (values < 6 || values % 2 != 0 || values / 2 > MAP_POLYGON_MAX)
        return 0;
    int count = (int)(values / 2);
    MapPoint *points = (MapPoint *)malloc((size_t)count * sizeof(MapPoint));
    if (!points)
        return 0;
    const char *at = coords;
    for (int i = 0; i < count; i++) {
        for (int k = 0; k < 2; k++) {
            // The very first value stands at the start of the text; the others begin after the
            // next comma.
            if (i + k > 0) {
                at = strchr(at, ',');
                if (!at) {
                    free(points);
                    return 0;
                }
                at++;
            }
            int16_t v = MAP_Clamp16(BLD_ReadNumber(at));
            if (k == 0)
                points[i].x = v;
            else
                points[i].y = v;
        }
    }
    if (points[count - 1].x == points[0].x && points[count - 1].y == points[0].y)
        count--;
    if (count < 3) {
        free(points);
        return 0;
    }
    // The box starts inside out at the 16-bit extremes. As the points were clamped to that range,
    // the first one already sets all four sides correctly.
    int32_t left = 0x7FFF, top = 0x7FFF, right = -0x8000, bottom = -0x8000;
    for (int i = 0; i < count; i++) {
        if (points[i].x < left)
            left = points[i].x;
        if (points[i].x > right)
            right = points[i].x;
        if (points[i].y < top)
            top = points[i].y;
        if (points[i].y > bottom)
            bottom = points[i].y;
    }
    area->data.polygon.left = left;
    area->data.polygon.top = top;
    area->data.polygon.right = right;
    area->data.polygon.bottom = bottom;
    // From here the area owns the array, and MAP_Clear frees it.
    area->data.polygon.points = points;
    area->data.polygon.count = (int16_t)count;
    return 1;
}

/* The shape's data from COORDS; an area whose numbers make no shape
 * becomes invalid (it never matches). */
static void MAP_ParseShape(MapArea *area, const char *coords)
{
    long v[4];
    switch (area->shape) {
    case MAP_SHAPE_RECT:
        MAP_ReadNumbers(coords, v, 4);
        area->data.rect.left = (int32_t)v[0];
        area->data.rect.top = (int32_t)v[1];
        area->data.rect.right = (int32_t)v[2];
        area->data.rect.bottom = (int32_t)v[3];
        // Missing numbers read as 0, so "10,10,50" has bottom 0 and makes no rectangle.
        if (v[2] == 0 || v[3] == 0)
            area->shape = MAP_SHAPE_INVALID;
        break;
    case MAP_SHAPE_CIRCLE: {
        MAP_ReadNumbers(coords, v, 3);
        // The square is taken in 64 bits and then capped. A radius of 46340 still fits 32 bits;
        // 46341 squares to 2147488281 and is stored as INT_MAX.
        long long squared = (long long)v[2] * v[2];
        area->data.circle.x = MAP_Clamp16(v[0]);
        area->data.circle.y = MAP_Clamp16(v[1]);
        area->data.circle.radiusSquared = (int32_t)(squared > INT_MAX ? INT_MAX : squared);
        if (squared == 0)
            area->shape = MAP_SHAPE_INVALID;
        break;
    }
    case MAP_SHAPE_POLYGON:
        if (!MAP_ParsePolygon(area, coords))
            area->shape = MAP_SHAPE_INVALID;
        break;
    default:
        break;
    }
}

/* Appends the address, NUL-terminated, to the map's pool; its offset, or
 * -1 when the pool cannot grow. */
static int MAP_AppendAddress(MapBuilder *builder, const char *address)
{
    ClientMap *map = builder->map;
    int length = (int)strlen(address) + 1;
    if (map->hrefPoolUsed + length > builder->poolCapacity) {
        int grow = builder->poolCapacity == 0 ? MAP_FIRST_POOL : MAP_POOL_STEP;
        // The step is enlarged when one address needs more. With 4090 of 4100 bytes used and 2000
        // to add, the shortfall is 1990, more than the step of 1025, so the pool grows to 6090.
        if (grow < map->hrefPoolUsed + length - builder->poolCapacity)
            grow = map->hrefPoolUsed + length - builder->poolCapacity;
        char *pool = (char *)realloc(map->hrefPool, (size_t)builder->poolCapacity + grow);
        if (!pool)
            return -1;
        map->hrefPool = pool;
        builder->poolCapacity += grow;
    }
    int offset = map->hrefPoolUsed;
    memcpy(map->hrefPool + offset, address, (size_t)length);
    map->hrefPoolUsed += length;
    return offset;
}

/* HREF cut of blanks at both ends and made absolute against the base. */
static int MAP_AddAddress(MapBuilder *builder, const char *href)
{
    while (MAP_IsBlank((unsigned char)*href))
        href++;
    int length = (int)strlen(href);
    while (length > 0 && MAP_IsBlank((unsigned char)href[length - 1]))
        length--;
    // The trimmed copy is needed because HREF is borrowed and cannot be cut in place. If either
    // string or the pool growth fails, the offset is -1 and the area remains, without an address.
    char *trimmed = STR_DupN(href, length);
    char *absolute = trimmed ? URL_Parse(trimmed, builder->baseURL, URLPART_ALL) : NULL;
    int offset = absolute ? MAP_AppendAddress(builder, absolute) : -1;
    free(absolute);
    free(trimmed);
    return offset;
}

// Without COORDS the element is ignored. An area whose numbers make no shape is still stored and
// counted, but matches no point. If the array cannot grow, the area is left out and the earlier
// ones remain.
void MAP_AddArea(MapBuilder *builder, const char *coords, const char *href, int nohref,
                 const char *shape)
{
    if (!builder || !builder->map || !coords || !*coords)
        return;
    ClientMap *map = builder->map;
    if (map->areaCount >= builder->areaCapacity) {
        int capacity = builder->areaCapacity == 0 ? MAP_FIRST_AREAS
                                                  : builder->areaCapacity + MAP_AREA_STEP;
        MapArea *areas = (MapArea *)realloc(map->areas, (size_t)capacity * sizeof(MapArea));
        if (!areas)
            return;
        map->areas = areas;
        builder->areaCapacity = capacity;
    }
    MapArea *area = &map->areas[map->areaCount];
    // The zeroed entry gives a polygon that fails to parse no stray point array.
    memset(area, 0, sizeof(*area));
    area->shape = MAP_ShapeOf(shape);
    MAP_ParseShape(area, coords);
    /* NOHREF needs nothing: an area without HREF has no address anyway */
    area->hrefOffset = href && *href ? MAP_AddAddress(builder, href) : -1;
    map->areaCount++;
}

// Gives back the spare capacity, publishes the map and frees the builder, which must not be used
// afterwards. The counts are tested first so that realloc is not asked for zero bytes. When
// shrinking fails, the larger block is simply kept.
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

// Drops what was collected but leaves the record in the cache as MAP_NOT_LOADED, so a later load
// or MAP may fill it.
void MAP_AbortMap(MapBuilder *builder)
{
    if (!builder)
        return;
    MAP_Clear(builder->map);
    builder->map->building = 0;
    free(builder);
}

// Frees the maps regardless of use counts and open builders, so no image, load or builder may
// touch its map afterwards. MAP_InitCache can set the cache up again.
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

/* --- loading the maps of another file ----------------------------------- */

/* The record that replaces the caller's block while a map file loads.  The
 * load holds a use of the map, so that the cache keeps it meanwhile. */
struct MapLoad {
    ClientMap *map;
    Request *request;
    int result;                /* of ACC_LoadRequest_Async: 1 loaded, 0 not */
    char *referrer;
    int busy;                  /* a busy entry was pushed */
};

// Undoes whatever part of the load was set up, by checking and resetting the fields, so it serves
// early failures as well as the normal end. The MapLoad itself is not freed; it stays in the
// params.
static int MAP_EndLoad(WindowRecord *window, MapLoad *load)
{
    if (load->request) {
        // The address and the referrer are detached before REQ_Free so that it sees neither. The
        // referrer string is shared with the load record, which frees it once just below.
        URLREC_Free(load->request->address);
        load->request->address = NULL;
        load->request->referrer = NULL;
        REQ_Free(load->request);
        load->request = NULL;
    }
    free(load->referrer);
    load->referrer = NULL;
    if (load->busy) {
        BUSY_Pop(window);
        load->busy = 0;
    }
    if (load->map && load->map->useCount > 0)
        load->map->useCount--;
    load->map = NULL;
    return ASYNC_DONE;
}

/* "Loading maps from " and the address, at most 512 characters in all. */
static void MAP_PushBusy(WindowRecord *window, MapLoad *load, const char *address)
{
    char text[MAP_BUSY_TEXT_MAX + 1];
    STR_CopyN(text, RES_GetString(IDS_LOADING_MAPS), MAP_BUSY_TEXT_MAX);
    STR_AppendMax(text, address, MAP_BUSY_TEXT_MAX);
    BUSY_Push(window, BUSY_MODAL, text);
    load->busy = 1;
}

// First call: validates the map, swaps the parameter block for a MapLoad, starts the request and
// returns 1 as the next state. A later call notes the outcome and cleans up. A map that is ready,
// failed or being built is not requested.
int MAP_LoadStep(WindowRecord *window, int state, void **params)
{
    if (state == ASYNC_INIT) {
        MAP_InitCache();
        MapLoadParams *block = (MapLoadParams *)*params;
        ClientMap *map = block ? block->map : NULL;
        const char *key = NULL;
        // The map's own cache key, address and name, serves as the URL to fetch, so a map that is
        // not in the cache cannot be loaded.
        if (!map || map->state != MAP_NOT_LOADED || map->building ||
            HLIST_FindByData(&gMapCache, &key, NULL, (uintptr_t)map) < 0 || !key)
            return ASYNC_DONE;
        MapLoad *load = (MapLoad *)calloc(1, sizeof(MapLoad));
        if (!load) {
            ERR_Report(window, IDS_NO_MEMORY, NULL, NULL);
            return ASYNC_DONE;
        }
        // Up to here the params still hold the caller's block; from here on later calls find the
        // MapLoad there.
        free(block);
        *params = load;
        load->map = map;
        // Taken before the steps that can fail, so that MAP_EndLoad has exactly one use to give
        // back.
        map->useCount++;
        URLRecord *address = URLREC_New(key);
        if (!address) {
            // A key that yields no address record is marked failed, which keeps later calls from
            // trying it again.
            map->state = MAP_FAILED;
            return MAP_EndLoad(window, load);
        }
        MAP_PushBusy(window, load, address->currentAddress ? address->currentAddress : "");
        load->request = REQ_NewForFormat(ATOM_For("www/map"));
        ProtocolParams *call = (ProtocolParams *)calloc(1, sizeof(ProtocolParams));
        if (window && window->currentDoc && window->currentDoc->url)
            load->referrer = STR_Dup(window->currentDoc->url);
        if (!load->request || !call) {
            // The address is not yet attached to the request, so it is released here; MAP_EndLoad
            // would not find it.
            URLREC_Free(address);
            free(call);
            ERR_Report(window, IDS_NO_MEMORY, NULL, NULL);
            return ASYNC_ABORT;
        }
        load->request->address = address;
        load->request->referrer = load->referrer;
        call->request = load->request;
        // The loader writes its result into the MapLoad, which must therefore outlive the call.
        call->result = &load->result;
        ASYNC_DoCall(ACC_LoadRequest_Async, call);
        return 1;
    }
    MapLoad *load = (MapLoad *)*params;
    if (!load)
        return ASYNC_DONE;
    /* The file was read but held no MAP of that name: the map failed.  A
     * load that did not succeed leaves it to be tried again. */
    if (state == 1 && load->result > 0 && load->map && load->map->state == MAP_NOT_LOADED)
        load->map->state = MAP_FAILED;
    return MAP_EndLoad(window, load);
}

/* --- the "HTMLToMap" object --------------------------------------------- */

struct HtmlToMap {
    const StructuredClass *cls;
    MapBuilder *open;
    char address[MAP_BASE_URL_MAX + 1];
    char baseURL[MAP_BASE_URL_MAX + 1];
};

static void MAP_HtmlEndOpen(HtmlToMap *h)
{
    if (h->open) {
        MAP_EndMap(h->open);
        h->open = NULL;
    }
}

// A MAP still open at the end of the file is completed with the areas read so far.
static void MAP_HtmlFree(void *object)
{
    HtmlToMap *h = (HtmlToMap *)object;
    MAP_HtmlEndOpen(h);
    free(h);
}

// Discards the half-read map; those closed earlier in the file stay ready.
static void MAP_HtmlAbort(void *object, int code)
{
    HtmlToMap *h = (HtmlToMap *)object;
    if (h->open)
        MAP_AbortMap(h->open);
    free(h);
}

// Text plays no part in a map, so the character, string, write and entity calls drop their input
// and report 1 like the element calls.
static int MAP_HtmlPutChar(void *object, int c)
{
    return 1;
}

static int MAP_HtmlPutString(void *object, const char *text)
{
    return 1;
}

static int MAP_HtmlWrite(void *object, const char *data, int length)
{
    return 1;
}

static int MAP_HtmlPutEntity(void *object, int entity)
{
    return 1;
}

// The value is read only when the attribute is marked present; otherwise the slot's content is not
// looked at.
static const char *MAP_Attribute(const int *present, const char *const *values, int attribute)
{
    return present && values && present[attribute] ? values[attribute] : NULL;
}

static int MAP_HtmlStartElement(void *object, int element, const int *present,
                         const char *const *values)
{
    HtmlToMap *h = (HtmlToMap *)object;
    switch (element) {
    case HTML_AREA:
        if (h->open)
            MAP_AddArea(h->open, MAP_Attribute(present, values, HTML_AREA_COORDS),
                        MAP_Attribute(present, values, HTML_AREA_HREF),
                        present && present[HTML_AREA_NOHREF],
                        MAP_Attribute(present, values, HTML_AREA_SHAPE));
        break;
    // MAP_BeginMap copies the base, so BASE affects maps opened after it, not one already open.
    case HTML_BASE: {
        const char *href = MAP_Attribute(present, values, HTML_BASE_HREF);
        if (href) {
            while (MAP_IsBlank((unsigned char)*href))
                href++;
            STR_CopyN(h->baseURL, href, MAP_BASE_URL_MAX);
            int length = (int)strlen(h->baseURL);
            while (length > 0 && MAP_IsBlank((unsigned char)h->baseURL[length - 1]))
                h->baseURL[--length] = '\0';
        }
        break;
    }
    case HTML_MAP: {
        // MAPs do not nest: a new one completes the one before. Without a NAME nothing is opened,
        // and the AREAs that follow are ignored.
        MAP_HtmlEndOpen(h);
        const char *name = MAP_Attribute(present, values, HTML_MAP_NAME);
        if (name)
            h->open = MAP_BeginMap(name, h->address, h->baseURL);
        break;
    }
    default:
        break;
    }
    return 1;
}

static int MAP_HtmlEndElement(void *object, int element)
{
    if (element == HTML_MAP)
        MAP_HtmlEndOpen((HtmlToMap *)object);
    return 1;
}

// The entries are positional and must keep the order of StructuredClass's members.
const StructuredClass gHtmlToMapClass = {
    "HTMLToMap",
    MAP_HtmlFree,
    MAP_HtmlAbort,
    MAP_HtmlPutChar,
    MAP_HtmlPutString,
    MAP_HtmlWrite,
    MAP_HtmlStartElement,
    MAP_HtmlEndElement,
    MAP_HtmlPutEntity,
    NULL,
    NULL,
    NULL,
};

// The requested address becomes the first half of the cache keys, so a map being loaded is filled
// in place when this address and its NAME give its key. Once SGML_Create succeeds, the object is
// released through the class's free or abort method; on failure it is freed here.
Stream *MAP_NewHTMLToMap(WindowRecord *window, Request *request, void *parameter, Atom inputType,
                         Atom outputFormat, Stream *sink)
{
    HtmlToMap *h = (HtmlToMap *)calloc(1, sizeof(HtmlToMap));
    if (!h)
        return NULL;
    h->cls = &gHtmlToMapClass;
    const char *address = request && request->address && request->address->requestedAddress
                              ? request->address->requestedAddress : "";
    STR_CopyN(h->address, address, MAP_BASE_URL_MAX);
    STR_CopyN(h->baseURL, address, MAP_BASE_URL_MAX);
    Stream *parser = SGML_Create(window, &gHtmlDtd, h, request);
    if (!parser)
        free(h);
    return parser;
}
