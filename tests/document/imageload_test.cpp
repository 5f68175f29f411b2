/* Loading a document's pictures through the thread engine: a test protocol
 * serves GIF files and holds each transfer until the test lets it go, so
 * that the number of transfers at once can be watched. */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "../media/gif_writer.h"
#include "../media/media_fixture.h"
#include "../media/picture_files.h"
#include "core/async.h"
#include "core/busy.h"
#include "core/prefs.h"
#include "core/window.h"
#include "document/clientmap.h"
#include "document/document.h"
#include "document/element.h"
#include "document/imageload.h"
#include "media/imagecache.h"
#include "net/alloc_counter.h"
#include "net/converter.h"
#include "net/file.h"
#include "net/protocol.h"
#include "net/request.h"
#include "net/stream.h"

namespace {

/* The test protocol "imgtest": files by address, each transfer blocked
 * while `hold` is set. */
struct TestServer {
    std::map<std::string, std::string> files;
    std::vector<AsyncThread *> held;
    std::vector<std::string> fetched;  /* addresses, in order */
    std::vector<std::string> referrers;
    int active = 0, maxActive = 0, transfers = 0;
    bool hold = false;
    bool record = true;  /* keep the addresses (off while allocations are counted) */
} gServer;

int TestProtocol(WindowRecord *window, int state, void **params)
{
    ProtocolParams *p = (ProtocolParams *)*params;
    if (state == ASYNC_INIT) {
        gServer.transfers++;
        if (gServer.record) {
            gServer.fetched.push_back(p->request->address->currentAddress);
            gServer.referrers.push_back(p->request->referrer ? p->request->referrer : "");
        }
        if (++gServer.active > gServer.maxActive)
            gServer.maxActive = gServer.active;
        if (gServer.hold) {
            ASYNC_Block(ASYNC_CurrentThread());
            gServer.held.push_back(ASYNC_CurrentThread());
        }
        return 1;
    }
    gServer.active--;
    if (state == ASYNC_ABORT) {
        *p->result = LOAD_FAILED;
        return ASYNC_DONE;
    }
    auto file = gServer.files.find(p->request->address->currentAddress);
    if (file == gServer.files.end()) {
        *p->result = LOAD_NOT_FOUND;
        return ASYNC_DONE;
    }
    Stream *stream = FMT_MakeStream(window, ATOM_For("image/gif"), p->request);
    if (!stream) {
        *p->result = LOAD_NO_CONVERTER;
        return ASYNC_DONE;
    }
    std::string data = file->second;
    stream->cls->write(stream, &data[0], (int)data.size());
    stream->cls->free(stream);
    *p->result = LOAD_DONE;
    return ASYNC_DONE;
}

ProtocolRecord gTestProtocol = {"imgtest", NULL, TestProtocol};

std::string SmallGif(int shade)
{
    GifPlan plan;
    plan.width = plan.height = 4;
    plan.globalColors = {{(uint8_t)shade, 0, 0}, {0, 0, 0}};
    plan.minCodeSize = 2;
    plan.pixels.assign(16, 0);
    return GifFile(plan);
}

class ImageLoading : public MediaFixture {
protected:
    Document page;
    WindowRecord *window = nullptr;

    void SetUp() override
    {
        MediaFixture::SetUp();
        gServer = TestServer();
        ACC_RegisterProtocol(&gTestProtocol);
        ATOM_For("image/gif");
        ATOM_For("www/inline_image");
        memset(&page, 0, sizeof page);
        page.pixelsPerInch = 72;
        window = TestWindow();
        window->currentDoc = &page;
        gPrefs.Reformat_Handling = 1;
    }
    void TearDown() override
    {
        ASYNC_EndWindowThreads(window);
        ACC_UnregisterProtocol(&gTestProtocol);
        MediaFixture::TearDown();
        free(page.elements);
        free(page.url);
    }

    /* The page's elements: n pictures (4 x 4 boxes) between text runs, the
     * picture of element i at the given address. */
    void Pictures(const std::vector<std::string> &addresses)
    {
        int n = (int)addresses.size() * 2;
        page.elementCount = n;
        page.elements = (DocElement *)calloc((size_t)n, sizeof(DocElement));
        for (int i = 0; i < n; i++) {
            DocElement &e = page.elements[i];
            e.next = i + 1 < n ? i + 1 : -1;
            e.kind = ELEM_TEXT;
            if (i % 2)
                continue;
            e.kind = i % 4 == 2 ? ELEM_INPUT_IMAGE : ELEM_IMAGE;
            SetRect(&e.rect, 0, i * 4, 4, i * 4 + 4);
            e.kindData2.image = IMG_GetImage(addresses[(size_t)i / 2].c_str(), 0, 0, &page, i);
        }
    }

    ImageInfo *PictureOf(int element) { return page.elements[element].kindData2.image; }

    /* Runs the engine until no thread can run. */
    void RunUntilIdle()
    {
        for (int i = 0; i < 100000 && ASYNC_RunSlice(); i++)
            ;
    }
    void Release()
    {
        std::vector<AsyncThread *> held;
        held.swap(gServer.held);
        for (AsyncThread *t : held)
            ASYNC_Unblock(t);
    }
    AsyncThread *StartDocumentLoad(int load, int reload)
    {
        /* As the page load builds it: three words. */
        int *block = (int *)calloc(3, sizeof(int));
        block[0] = (int)(intptr_t)window;
        block[1] = load;
        block[2] = reload;
        return ASYNC_StartThread(IMG_LoadDocumentImagesStep, block, window);
    }
};

std::string Address(int i)
{
    return "imgtest://h/" + std::to_string(i) + ".gif";
}

}  // namespace

TEST_F(ImageLoading, AtMostMaxConnectionsAtOnce)
{
    gPrefs.Max_Connections = 5;
    std::vector<std::string> addresses;
    for (int i = 0; i < 12; i++) {
        addresses.push_back(Address(i));
        gServer.files[Address(i)] = SmallGif(i * 20);
    }
    Pictures(addresses);
    gServer.hold = true;
    AsyncThread *loader = StartDocumentLoad(1, 0);
    RunUntilIdle();
    EXPECT_EQ(5, gServer.active);
    EXPECT_EQ(5, window->imageLoads);
    EXPECT_TRUE(ASYNC_ThreadExists(loader));
    ASSERT_NE(nullptr, window->busyStack);
    EXPECT_EQ(BUSY_BACKGROUND, window->busyStack->level);
    while (!gServer.held.empty()) {
        Release();
        RunUntilIdle();
        EXPECT_LE(gServer.active, 5);
    }
    EXPECT_EQ(5, gServer.maxActive);
    EXPECT_EQ(12u, gServer.fetched.size());
    EXPECT_FALSE(ASYNC_ThreadExists(loader));
    EXPECT_EQ(0, window->imageLoads);
    EXPECT_EQ(nullptr, window->busyStack);
    EXPECT_EQ(0, page.imagesIncomplete);
    for (int i = 0; i < 24; i += 2) {
        EXPECT_EQ(0u, PictureOf(i)->flags) << i;
        ASSERT_NE(nullptr, PictureOf(i)->header);
        EXPECT_EQ(4, PictureOf(i)->width);
    }
}

TEST_F(ImageLoading, OneAfterAnotherOverAKeptConnectionOrOneConnection)
{
    for (int keptAlive : {0, 1}) {
        SCOPED_TRACE(keptAlive ? "kept-alive connection" : "Max_Connections 1");
        gServer = TestServer();
        gPrefs.Max_Connections = keptAlive ? 5 : 1;
        window->connection.kind = keptAlive ? CONN_HTTP : CONN_NONE;
        std::vector<std::string> addresses;
        for (int i = 0; i < 4; i++) {
            addresses.push_back(Address(i));
            gServer.files[Address(i)] = SmallGif(50);
        }
        free(page.elements);
        Pictures(addresses);
        gServer.hold = true;
        StartDocumentLoad(1, 0);
        for (int round = 0; round < 4; round++) {
            RunUntilIdle();
            EXPECT_EQ(1, gServer.active);
            EXPECT_EQ(0, window->imageLoads);  /* no image threads at all */
            Release();
        }
        RunUntilIdle();
        EXPECT_EQ(1, gServer.maxActive);
        EXPECT_EQ(4u, gServer.fetched.size());
        EXPECT_EQ(nullptr, window->busyStack);
        IMG_FreeAll();
    }
    window->connection.kind = CONN_NONE;
}

TEST_F(ImageLoading, BackgroundFirstAndPicturesOnlyWhenShown)
{
    gPrefs.Max_Connections = 3;
    Pictures({Address(1), Address(2), Address(1)});  /* one picture twice */
    gServer.files[Address(1)] = SmallGif(10);
    gServer.files[Address(2)] = SmallGif(20);
    gServer.files["imgtest://h/bg.gif"] = SmallGif(30);
    page.background = IMG_GetImage("imgtest://h/bg.gif", 0, 0, NULL, -1);
    page.url = _strdup("http://h/page.html");

    /* Display Inline Images off: the background only. */
    StartDocumentLoad(0, 0);
    RunUntilIdle();
    ASSERT_EQ(1u, gServer.fetched.size());
    EXPECT_EQ("imgtest://h/bg.gif", gServer.fetched[0]);
    EXPECT_EQ("http://h/page.html", gServer.referrers[0]);
    EXPECT_EQ(0u, page.background->flags);
    EXPECT_EQ((uint32_t)IMG_NOT_LOADED, PictureOf(0)->flags);
    EXPECT_EQ(1, page.imagesIncomplete);

    /* The missing pictures: each fetched once, the shared one too. */
    StartDocumentLoad(1, 0);
    RunUntilIdle();
    EXPECT_EQ(3u, gServer.fetched.size());
    EXPECT_EQ(0u, PictureOf(4)->flags);
    EXPECT_EQ(PictureOf(0), PictureOf(4));
    EXPECT_EQ(0, page.imagesIncomplete);

    /* A reload resets what was loaded and fetches it again, past the cache. */
    EXPECT_EQ(1, IMG_ResetDocumentImages(&page, 0));
    EXPECT_EQ(0, IMG_ResetDocumentImages(&page, 0));
    StartDocumentLoad(1, 1);
    RunUntilIdle();
    EXPECT_EQ(5u, gServer.fetched.size());
    EXPECT_EQ(0u, PictureOf(2)->flags);
}

TEST_F(ImageLoading, LocalPagesSendNoReferrer)
{
    gPrefs.Max_Connections = 1;
    Pictures({Address(1)});
    gServer.files[Address(1)] = SmallGif(10);
    page.url = _strdup("file:///C|/Users/me/private/page.html");
    StartDocumentLoad(1, 0);
    RunUntilIdle();
    ASSERT_EQ(1u, gServer.referrers.size());
    EXPECT_EQ("", gServer.referrers[0]);
}

TEST_F(ImageLoading, FailuresAndSinglePictures)
{
    gPrefs.Max_Connections = 2;
    Pictures({Address(1), Address(2), Address(3)});
    gServer.files[Address(1)] = SmallGif(10);
    gServer.files[Address(3)] = "GIF89a not really";
    StartDocumentLoad(1, 0);
    RunUntilIdle();
    EXPECT_EQ(0u, PictureOf(0)->flags);
    EXPECT_EQ((uint32_t)IMG_BROKEN, PictureOf(2)->flags);  /* not found */
    EXPECT_EQ((uint32_t)IMG_BROKEN, PictureOf(4)->flags);  /* not a picture */
    EXPECT_EQ(0, page.imagesIncomplete);
    /* Broken pictures are not fetched again until the page is reset. */
    StartDocumentLoad(1, 0);
    RunUntilIdle();
    EXPECT_EQ(3u, gServer.fetched.size());

    /* One picture on request. */
    gServer.files[Address(2)] = SmallGif(90);
    PictureOf(2)->flags = IMG_NOT_LOADED;
    page.imagesIncomplete = 1;
    ImageSingleLoadParams *single = (ImageSingleLoadParams *)calloc(1, sizeof *single);
    single->window = window;
    single->element = 2;
    ASYNC_StartThread(IMG_LoadSingleImageStep, single, window);
    RunUntilIdle();
    EXPECT_EQ(4u, gServer.fetched.size());
    EXPECT_EQ(0u, PictureOf(2)->flags);
    EXPECT_EQ(0, page.imagesIncomplete);
    EXPECT_EQ(nullptr, window->busyStack);
}

TEST_F(ImageLoading, StoppingLeavesNothingBehind)
{
    gPrefs.Max_Connections = 3;
    std::vector<std::string> addresses;
    for (int i = 0; i < 6; i++) {
        addresses.push_back(Address(i));
        gServer.files[Address(i)] = SmallGif(70);
    }
    Pictures(addresses);
    gServer.hold = true;
    gServer.record = false;
    gServer.held.reserve(16);
    ALLOC_Start();
    StartDocumentLoad(1, 0);
    RunUntilIdle();
    EXPECT_EQ(3, window->imageLoads);
    EXPECT_EQ(3, gServer.transfers);
    ASYNC_EndWindowThreads(window);
    EXPECT_EQ(0, window->imageLoads);
    EXPECT_EQ(nullptr, window->busyStack);
    EXPECT_EQ(0, ALLOC_Live());
    EXPECT_EQ(0, ALLOC_DoubleFrees());
    ALLOC_Stop();
    for (int i = 0; i < 12; i += 2)
        EXPECT_EQ((uint32_t)IMG_NOT_LOADED, PictureOf(i)->flags) << i;  /* loadable again */
    EXPECT_EQ(1, page.imagesIncomplete);

    /* A load of a record being loaded elsewhere finishes at once. */
    gServer = TestServer();
    PictureOf(0)->flags |= IMG_LOADING;
    ImageSingleLoadParams *single = (ImageSingleLoadParams *)calloc(1, sizeof *single);
    single->window = window;
    single->element = 0;
    ASYNC_StartThread(IMG_LoadSingleImageStep, single, window);
    RunUntilIdle();
    EXPECT_TRUE(gServer.fetched.empty());
}

TEST_F(ImageLoading, AClientMapFromAnotherFileIsReadAfterItsPicture)
{
    gPrefs.Max_Connections = 1;
    Pictures({Address(1), Address(2)});
    gServer.files[Address(1)] = SmallGif(10);
    gServer.files[Address(2)] = SmallGif(20);
    ClientMap *map = MAP_GetMap("imgtest://h/maps.html#nav");
    ASSERT_NE(nullptr, map);
    page.elements[0].flags |= EF_USEMAP;
    page.elements[0].kindData3.map = map;
    StartDocumentLoad(1, 0);
    RunUntilIdle();
    ASSERT_EQ(3u, gServer.fetched.size());
    EXPECT_EQ(Address(1), gServer.fetched[0]);
    EXPECT_EQ("imgtest://h/maps.html", gServer.fetched[1]);  /* before the next picture */
    EXPECT_EQ(Address(2), gServer.fetched[2]);
    EXPECT_EQ(0u, PictureOf(0)->flags);
    EXPECT_EQ(nullptr, window->busyStack);
    MAP_FreeAll();
}

TEST_F(ImageLoading, LocalPicturesThroughTheFileProtocol)
{
    gPrefs.Max_Connections = 2;
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    std::vector<std::string> addresses;
    for (const char *name : {"noise-interlaced.gif", "progressive.jpg", "transparent.gif"}) {
        std::string path = std::string(dir) + "media-load-" + name;
        std::string data = ReadPicture(name);
        FILE *file = fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, file);
        fwrite(data.data(), 1, data.size(), file);
        fclose(file);
        char url[MAX_PATH + 16];
        strcpy(url, path.c_str());
        ASSERT_EQ(0, FILE_LocalPathToURL(url, sizeof url));
        addresses.push_back(std::string("file:///") + url);
    }
    Pictures(addresses);
    StartDocumentLoad(1, 0);
    RunUntilIdle();
    EXPECT_EQ(0u, PictureOf(0)->flags);
    EXPECT_EQ(NOISE_SIZE, PictureOf(0)->width);
    EXPECT_EQ((uint32_t)IMG_DISPLAY_FORMAT, PictureOf(2)->flags);
    EXPECT_EQ(32, PictureOf(2)->height);
    EXPECT_EQ(0u, PictureOf(4)->flags);
    EXPECT_GE(PictureOf(4)->transparent, 0);
    EXPECT_EQ(0, page.imagesIncomplete);
    for (const char *name : {"noise-interlaced.gif", "progressive.jpg", "transparent.gif"})
        DeleteFileA((std::string(dir) + "media-load-" + name).c_str());
}
