// Client-side image maps: AREA elements read into shapes and hit-tested
// (rectangles, circles, polygons, shapes that are not known, malformed
// coordinates), maps of a page, the map cache, and loading the maps of
// another file through the converter "text/html" to "www/map".
#include <gtest/gtest.h>
#include <windows.h>

#include <stdlib.h>

#include <string>

#include "core/async.h"
#include "core/busy.h"
#include "core/hashlist.h"
#include "core/prefs.h"
#include "core/window.h"
#include "docdump.h"
#include "document/clientmap.h"
#include "document/document.h"
#include "document/element.h"
#include "net/converter.h"
#include "net/protocol.h"
#include "net/request.h"
#include "net/stream.h"
#include "net/winrecord.h"

namespace {

// The cached map of the key, or null.
ClientMap *Cached(const std::string &key)
{
    uintptr_t data = 0;
    if (HLIST_Find(&gMapCache, key.c_str(), NULL, &data) < 0)
        return NULL;
    return (ClientMap *)data;
}

struct Area {
    const char *shape;
    const char *coords;
    const char *href;
};

// A ready map of the areas under a key of its own.
ClientMap *MakeMap(const char *name, std::initializer_list<Area> areas)
{
    MapBuilder *b = MAP_BeginMap(name, "http://maps.test/d/page.html", "http://maps.test/d/");
    if (!b)
        return NULL;
    ClientMap *map = b->map;
    for (const Area &a : areas)
        MAP_AddArea(b, a.coords, a.href, 0, a.shape);
    MAP_EndMap(b);
    return map;
}

std::string Hit(ClientMap *map, int x, int y)
{
    const char *address = MAP_HitTest(map, x, y);
    return address ? address : "-";
}

struct HitCase {
    const char *shape;
    const char *coords;
    int x, y;
    bool hit;
};

const HitCase kHits[] = {
    // Rectangles, edges included; SHAPE absent, empty or in any case.
    {NULL, "10,20,50,60", 10, 20, true},
    {NULL, "10,20,50,60", 50, 60, true},
    {"", "10,20,50,60", 51, 60, false},
    {"RECT", "10,20,50,60", 30, 61, false},
    {"rect", " 10 , 20 , 50 , 60 ", 30, 40, true},
    {"rect", "-5,-5,5,5", -5, 0, true},
    {"rect", "10,,50,60", 30, 0, true},        // an empty number is 0
    {"rect", "50,60,10,20", 30, 40, false},    // left past right holds no point
    {"rect", "10,20,0,60", 5, 30, false},      // a right edge of 0 is no rectangle
    {"rect", "10,20,50", 30, 10, false},       // nor is a missing bottom
    {"rect", "a,b,c,d", 0, 0, false},
    {"rect", "0,0,3000000000,40", 2000000, 10, true},
    // Circles: the radius counts, squared.
    {"circle", "100,100,200", 300, 100, true},
    {"circle", "100,100,200", 301, 100, false},
    {"CIRCLE", "100,100,200", 241, 241, true},     // 141^2 * 2 = 39762
    {"circle", "100,100,200", 242, 242, false},
    {"circle", "100,100,0", 100, 100, false},
    {"circle", "100,100,-5", 104, 100, true},
    {"circle", "0,0,70000", 30000, 30000, true},   // the square does not overflow
    {"circle", "40000,0,10", 32767, 0, true},      // centres are kept to 16 bits
    {"circ", "100,100,200", 100, 100, false},
    // Polygons: a closing point equal to the first is dropped.
    {"polygon", "0,0,10,0,10,10,0,0", 8, 2, true},
    {"polygon", "0,0,10,0,10,10,0,0", 2, 8, false},
    {"polygon", "0,0,10,0,10,10", 10, 5, true},
    {"polygon", "0,0,10,0,0,0", 1, 0, false},      // two points are no polygon
    {"polygon", "0,0,10,0,10,10,0", 5, 1, false},  // an odd number of values
    {"polygon", "0,0,20,0,20,20,10,5,0,20", 10, 10, false},   // in the notch
    {"polygon", "0,0,20,0,20,20,10,5,0,20", 3, 10, true},
    {"polygon", "0,0,20,0,20,20,10,5,0,20", 21, 10, false},   // outside the box
    // Other shapes never match.
    {"default", "0,0,100,100", 5, 5, false},
    {"poly", "0,0,10,0,10,10", 8, 2, false},
};

TEST(ClientMap, AreasAreHitTested)
{
    int n = 0;
    for (const HitCase &c : kHits) {
        std::string name = "hit" + std::to_string(n++);
        ClientMap *map = MakeMap(name.c_str(), {{c.shape, c.coords, "x.html"}});
        ASSERT_TRUE(map != NULL);
        EXPECT_EQ(c.hit ? "http://maps.test/d/x.html" : "-", Hit(map, c.x, c.y))
            << (c.shape ? c.shape : "(none)") << " " << c.coords << " at " << c.x << "," << c.y;
        EXPECT_EQ(1, map->areaCount);    // invalid areas count too
    }
}

TEST(ClientMap, TheFirstAreaThatHoldsThePointDecides)
{
    ClientMap *map = MakeMap("first", {{"rect", "0,0,10,10", NULL},
                                       {"rect", "0,0,100,100", " \tall.html\r\n"},
                                       {"circle", "50,50,10", "circle.html"},
                                       {"rect", "", "never.html"}});
    ASSERT_TRUE(map != NULL);
    EXPECT_EQ(3, map->areaCount);    // no COORDS, no area
    EXPECT_EQ("-", Hit(map, 5, 5));  // the first area has no address
    EXPECT_EQ("http://maps.test/d/all.html", Hit(map, 50, 50));
    EXPECT_EQ("-", Hit(map, 101, 50));
    EXPECT_EQ(1, MAP_IsReady(map));
}

TEST(ClientMap, AddressesAreResolvedAgainstTheBase)
{
    MapBuilder *b = MAP_BeginMap("base", "http://maps.test/d/page.html", "http://other.test/x/");
    ASSERT_TRUE(b != NULL);
    ClientMap *map = b->map;
    std::string many;
    for (int i = 0; i < 300; i++)
        MAP_AddArea(b, "0,0,10,10", ("../area" + std::to_string(i) + ".html").c_str(), 0, NULL);
    MAP_AddArea(b, "20,0,30,10", "mailto:a@b.test", 1, NULL);
    MAP_AddArea(b, "40,0,50,10", NULL, 1, NULL);
    MAP_EndMap(b);
    EXPECT_EQ(302, map->areaCount);
    EXPECT_EQ("http://other.test/area0.html", Hit(map, 5, 5));
    EXPECT_EQ("http://other.test/area299.html",
              std::string(map->hrefPool + map->areas[299].hrefOffset));
    EXPECT_EQ("mailto:a@b.test", Hit(map, 25, 5));
    EXPECT_EQ("-", Hit(map, 45, 5));
    EXPECT_EQ(MAP_READY, map->state);
    EXPECT_EQ(0, map->building);
}

TEST(ClientMap, APolygonOfTooManyPointsIsNone)
{
    std::string coords = "0,0,100,0,100,100";
    for (int i = 0; i < 33000; i++)
        coords += ",0,100";
    ClientMap *map = MakeMap("huge", {{"polygon", coords.c_str(), "h.html"},
                                      {"rect", "0,0,100,100", "r.html"}});
    ASSERT_TRUE(map != NULL);
    EXPECT_EQ(MAP_SHAPE_INVALID, map->areas[0].shape);
    EXPECT_EQ("http://maps.test/d/r.html", Hit(map, 50, 50));
}

TEST(ClientMap, MapsOfAPageAndItsPictures)
{
    // The picture names its map before the map arrives.
    WindowRecord *window = BuildDocument(
        "<IMG SRC=p.gif USEMAP=#nav><MAP NAME=nav><AREA SHAPE=circle COORDS=\"20,20,10\" "
        "HREF=c.html><AREA COORDS=0,0,100,100 NOHREF></MAP><MAP NAME=nav><AREA "
        "COORDS=0,0,5,5 HREF=again.html></MAP>",
        true, "http://maps.test/page/one.html");
    Document *doc = window->currentDoc;
    ClientMap *map = Cached("http://maps.test/page/one.html#nav");
    ASSERT_TRUE(map != NULL);
    int image = -1;
    for (int i = 0; i >= 0; i = doc->elements[i].next)
        if (doc->elements[i].kind == ELEM_IMAGE)
            image = i;
    ASSERT_GE(image, 0);
    EXPECT_EQ(map, doc->elements[image].kindData3.map);
    EXPECT_EQ(1, map->useCount);
    // A second MAP of the same name rebuilds the map.
    EXPECT_EQ(1, map->areaCount);
    EXPECT_EQ("http://maps.test/page/again.html", Hit(map, 2, 2));
    TestWindowFree(window);
    EXPECT_EQ(0, map->useCount);
}

TEST(ClientMap, TheCacheEvictsOnlyMapsNoPictureUsesNorIsBuilding)
{
    MAP_FreeAll();
    int saved = gPrefs.Image_Caching_Number;
    gPrefs.Image_Caching_Number = 3;
    ClientMap *used = MAP_GetMap("http://c.test/a#used");
    used->useCount = 1;
    MapBuilder *building = MAP_BeginMap("open", "http://c.test/a", "http://c.test/");
    ClientMap *idle = MAP_GetMap("http://c.test/a#idle");
    ASSERT_TRUE(used && building && idle);
    EXPECT_EQ(3, HLIST_Count(&gMapCache));
    ClientMap *fourth = MAP_GetMap("http://c.test/a#fourth");
    EXPECT_EQ(3, HLIST_Count(&gMapCache));
    EXPECT_EQ(NULL, Cached("http://c.test/a#idle"));
    EXPECT_EQ(used, Cached("http://c.test/a#used"));
    EXPECT_EQ(building->map, Cached("http://c.test/a#open"));
    // With every map in use or being built the cache grows.
    fourth->useCount = 1;
    ClientMap *fifth = MAP_GetMap("http://c.test/a#fifth");
    EXPECT_EQ(4, HLIST_Count(&gMapCache));
    EXPECT_EQ(fifth, Cached("http://c.test/a#fifth"));
    // A MAP of the name of one still open is ignored.
    EXPECT_EQ(NULL, MAP_BeginMap("open", "http://c.test/a", "http://c.test/"));
    MAP_AddArea(building, "0,0,9,9", "b.html", 0, NULL);
    MAP_EndMap(building);
    EXPECT_EQ("http://c.test/b.html", Hit(Cached("http://c.test/a#open"), 1, 1));
    // A key that is too long makes no map.
    std::string longName(1100, 'n');
    EXPECT_EQ(NULL, MAP_BeginMap(longName.c_str(), "http://c.test/a", ""));
    gPrefs.Image_Caching_Number = saved;
    MAP_FreeAll();
}

// --- loading a map file ---------------------------------------------------

// A scheme of the test whose loader hands the body (or the failure) to the
// stream that the Request's output format asks for.
std::string gBody;
int gLoadResult = LOAD_DONE;
int gLoads = 0;

int LoadTestFile(Request *request, WindowRecord *window)
{
    gLoads++;
    if (gLoadResult != LOAD_DONE)
        return gLoadResult;
    Stream *stream = FMT_MakeStream(window, ATOM_For("text/html"), request);
    if (!stream)
        return LOAD_NO_CONVERTER;
    stream->cls->write(stream, &gBody[0], (int)gBody.size());
    stream->cls->free(stream);
    return LOAD_DONE;
}

ProtocolRecord gTestScheme = {"maptest", LoadTestFile, 0};

// A scheme whose load never ends by itself.
int LoadForever(WindowRecord *window, int state, void **params)
{
    if (state == ASYNC_ABORT) {
        *((ProtocolParams *)*params)->result = LOAD_FAILED;
        return ASYNC_DONE;
    }
    return 1;
}

ProtocolRecord gWaitingScheme = {"mapwait", 0, LoadForever};

class MapFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ACC_RegisterProtocol(&gTestScheme);
        ACC_RegisterProtocol(&gWaitingScheme);
        window = WIN_New(WINDOW_BROWSER);
        gLoads = 0;
        gLoadResult = LOAD_DONE;
    }
    void TearDown() override
    {
        TestWindowFree(window);
        ACC_UnregisterProtocol(&gWaitingScheme);
        ACC_UnregisterProtocol(&gTestScheme);
    }
    // Runs MAP_LoadStep for the map on a thread of the window to its end.
    void Load(ClientMap *map)
    {
        MapLoadParams *params = (MapLoadParams *)calloc(1, sizeof(MapLoadParams));
        params->map = map;
        ASSERT_TRUE(ASYNC_StartThread(MAP_LoadStep, params, window) != NULL);
        for (int i = 0; i < 1000 && ASYNC_AnyThreads(); i++)
            ASYNC_RunSlice();
        EXPECT_FALSE(ASYNC_AnyThreads());
    }
    WindowRecord *window;
};

TEST_F(MapFile, TheFileFillsItsMaps)
{
    gBody = "<HTML><BODY><P>Some text<MAP NAME=other><AREA COORDS=0,0,9,9 HREF=o.html></MAP>"
            "<BASE HREF=\" http://base.test/b/ \"><MAP NAME=nav><AREA SHAPE=polygon "
            "COORDS=0,0,10,0,10,10 HREF=p.html><AREA COORDS=20,20,30,30 HREF=/r.html>"
            "</MAP></BODY></HTML>";
    ClientMap *map = MAP_GetMap("maptest://files.test/maps.html#nav");
    map->useCount++;
    Load(map);
    EXPECT_EQ(1, gLoads);
    EXPECT_EQ(MAP_READY, map->state);
    EXPECT_EQ(1, map->useCount);
    EXPECT_EQ("http://base.test/b/p.html", Hit(map, 9, 1));
    EXPECT_EQ("http://base.test/r.html", Hit(map, 25, 25));
    // The other map of the file was read too, against the file's address.
    ClientMap *other = Cached("maptest://files.test/maps.html#other");
    ASSERT_TRUE(other != NULL);
    EXPECT_EQ("maptest://files.test/o.html", Hit(other, 1, 1));
    // A ready map is not loaded again.
    Load(map);
    EXPECT_EQ(1, gLoads);
}

TEST_F(MapFile, AFileWithoutTheMapLeavesItFailed)
{
    gBody = "<MAP NAME=else><AREA COORDS=0,0,9,9 HREF=e.html></MAP>";
    ClientMap *map = MAP_GetMap("maptest://files.test/none.html#m");
    Load(map);
    EXPECT_EQ(MAP_FAILED, map->state);
    EXPECT_EQ("-", Hit(map, 1, 1));
    Load(map);
    EXPECT_EQ(1, gLoads);
}

TEST_F(MapFile, AFailedLoadMayBeTriedAgain)
{
    ClientMap *map = MAP_GetMap("maptest://files.test/later.html#m");
    gLoadResult = LOAD_FAILED;
    Load(map);
    EXPECT_EQ(MAP_NOT_LOADED, map->state);
    gLoadResult = LOAD_DONE;
    gBody = "<MAP NAME=m><AREA COORDS=0,0,9,9 HREF=l.html></MAP>";
    Load(map);
    EXPECT_EQ(2, gLoads);
    EXPECT_EQ(MAP_READY, map->state);
}

TEST_F(MapFile, AnUnfinishedMapOfTheFileIsEndedWithIt)
{
    gBody = "<MAP NAME=m><AREA COORDS=0,0,9,9 HREF=u.html>";
    ClientMap *map = MAP_GetMap("maptest://files.test/unfinished.html#m");
    Load(map);
    EXPECT_EQ(MAP_READY, map->state);
    EXPECT_EQ(0, map->building);
    EXPECT_EQ("maptest://files.test/u.html", Hit(map, 1, 1));
}

TEST_F(MapFile, EndingTheThreadMidwayLeavesTheMapToLoadLater)
{
    ClientMap *map = MAP_GetMap("mapwait://files.test/ended.html#m");
    MapLoadParams *params = (MapLoadParams *)calloc(1, sizeof(MapLoadParams));
    params->map = map;
    AsyncThread *thread = ASYNC_StartThread(MAP_LoadStep, params, window);
    ASSERT_TRUE(thread != NULL);
    for (int i = 0; i < 20; i++)
        ASYNC_RunSlice();    // the load waits
    EXPECT_EQ(1, map->useCount);    // held by the load meanwhile
    EXPECT_EQ(BUSY_MODAL, BUSY_GetLevel(window));
    ASYNC_EndThread(thread);
    EXPECT_FALSE(ASYNC_AnyThreads());
    EXPECT_EQ(MAP_NOT_LOADED, map->state);
    EXPECT_EQ(0, map->useCount);
    EXPECT_EQ(0, BUSY_GetLevel(window));
}

TEST(ClientMap, MalformedMapsBuild)
{
    const char *pages[] = {
        "<AREA COORDS=1,2,3,4 HREF=x></MAP><MAP><AREA COORDS=1,2,3,4>",
        "<MAP NAME=a><AREA SHAPE=polygon COORDS=\",,,,,,,\"><AREA SHAPE=circle COORDS=,,>",
        "<MAP NAME=\"\"><AREA COORDS=\"1,2,3,4\" HREF=\"\"></MAP>",
        "<TABLE><TR><TD><MAP NAME=t><AREA COORDS=0,0,1,1 HREF=t></TABLE></MAP>",
        "<MAP NAME=b><AREA SHAPE=polygon COORDS=\"99999999999,-99999999999,1,1,2,2\">",
    };
    for (const char *page : pages) {
        WindowRecord *window = BuildDocument(page, true, "http://maps.test/bad.html");
        TestWindowFree(window);
    }
    ClientMap *map = Cached("http://maps.test/bad.html#b");
    ASSERT_TRUE(map != NULL);
    EXPECT_EQ(MAP_READY, map->state);
    EXPECT_EQ(1, map->areaCount);
    EXPECT_EQ(-0x8000, map->areas[0].data.polygon.top);
}

}  // namespace
