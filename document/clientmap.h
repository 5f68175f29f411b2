/* Client-side image maps: MAP elements with AREA elements, kept in one
 * program-wide cache keyed "%s#%s" by the map file's address and the map's
 * name, shared by all documents and windows.  A map is filled while its own
 * document is parsed or by loading its file. */
#ifndef DOCUMENT_CLIENTMAP_H
#define DOCUMENT_CLIENTMAP_H

#include <stdint.h>

#include "core/atom.h"
#include "core/hashlist.h"

struct Request;
struct Stream;
struct StructuredClass;
struct WindowRecord;

#define MAP_BASE_URL_MAX 1024
#define MAP_KEY_MAX 1027

/* Map states. */
enum { MAP_READY = 0, MAP_FAILED = 2, MAP_NOT_LOADED = 4 };

/* Area shapes. */
enum { MAP_SHAPE_INVALID = 0, MAP_SHAPE_RECT = 1, MAP_SHAPE_CIRCLE = 2, MAP_SHAPE_POLYGON = 3 };

struct MapPoint {
    int16_t x, y;
};

struct MapArea {
    int shape;
    union {
        struct { int32_t left, top, right, bottom; } rect;
        struct { int16_t x, y; int32_t radiusSquared; } circle;
        struct {
            int32_t left, top, right, bottom;  /* bounding box */
            MapPoint *points;
            int16_t count;
        } polygon;
    } data;
    int hrefOffset;            /* in the map's pool, -1 without an address */
};

struct ClientMap {
    int useCount;              /* images that refer to it */
    int state;                 /* MAP_READY, MAP_FAILED, MAP_NOT_LOADED */
    int areaCount;
    MapArea *areas;            /* in document order */
    char *hrefPool;            /* the areas' addresses, each NUL-terminated */
    int hrefPoolUsed;
    int building;              /* a MAP element is being read into it */
};

/* One MAP element being read. */
struct MapBuilder {
    ClientMap *map;
    int areaCapacity;
    int poolCapacity;
    char baseURL[MAP_BASE_URL_MAX + 1];
};

extern HashList gMapCache;

/* Creates the cache once. */
void MAP_InitCache(void);
/* The cached map of the key; a new map (not loaded) when there is none.
 * The caller counts its use.  Null when memory runs out. */
ClientMap *MAP_GetMap(const char *key);
/* Adds the map under the key, first evicting a map no image uses (and not
 * being built) when the cache is full; 0, or -1. */
int MAP_AddToCache(const char *key, ClientMap *map);
/* Frees the areas and the pool; the map becomes not loaded. */
void MAP_Clear(ClientMap *map);
/* MAP_Clear unless the map is being built. */
void MAP_Release(ClientMap *map);
/* 1 when the map is ready and has an area. */
int MAP_IsReady(const ClientMap *map);

/* The address of the first area that holds the point (picture
 * coordinates), or null: also when that area has no address.  The text
 * lives in the map's pool. */
const char *MAP_HitTest(ClientMap *map, int x, int y);
int MAP_PointInPolygon(const MapArea *area, int x, int y);

/* A builder for the map NAME of the document at address; null when the key
 * is too long, memory runs out or that map is being built already. */
MapBuilder *MAP_BeginMap(const char *name, const char *address, const char *base);
void MAP_AddArea(MapBuilder *builder, const char *coords, const char *href, int nohref,
                 const char *shape);
/* The map is ready; frees the builder. */
void MAP_EndMap(MapBuilder *builder);
/* The map is cleared (not loaded); frees the builder. */
void MAP_AbortMap(MapBuilder *builder);

/* The parameter block of MAP_LoadStep: the map whose file is to be read.
 * Only map is read; the step replaces the block by its own record. */
struct MapLoadParams {
    ClientMap *map;
    Request *request;
    int result;
};

/* State function: loads the file of a map that is not loaded (its key's
 * address) with the output format "www/map", so that the file's MAP
 * elements fill their maps.  A file read without that map leaves the map
 * failed; a load that fails leaves it to be tried again. */
int MAP_LoadStep(WindowRecord *window, int state, void **params);

/* The converter from "text/html" to "www/map": a tokenizer feeding the
 * "HTMLToMap" object, which reads the MAP, AREA and BASE elements of the
 * file at the request's address.  Null when memory runs out. */
Stream *MAP_NewHTMLToMap(WindowRecord *window, Request *request, void *parameter, Atom inputType,
                         Atom outputFormat, Stream *sink);
extern const StructuredClass gHtmlToMapClass;

/* At shutdown: every cached map and the cache. */
void MAP_FreeAll(void);

#endif
