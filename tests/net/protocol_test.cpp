/* The protocol choice, dispatch and redirect following, with scripted
 * protocols and a disk cache stood in by lookups of the test. */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "alloc_counter.h"
#include "core/bytebuffer.h"
#include "core/error.h"
#include "core/prefs.h"
#include "core/window.h"
#include "lumeret_ids.h"
#include "net/converter.h"
#include "net/dcache.h"
#include "net/http.h"
#include "net/protocol.h"
#include "net/request.h"
#include "net/stream.h"
#include "net_fixture.h"

static char *Copy(const char *text)
{
    char *copy = (char *)malloc(strlen(text) + 1);
    strcpy(copy, text);
    return copy;
}

/* The disk cache double: one entry and one mirror prefix. */
static CacheEntry gEntry;
static std::string gCachedAddress, gMirrorPrefix;

static CacheEntry *FakeLookup(const char *address, Atom *type, unsigned long *size, char **file)
{
    return gCachedAddress == address ? &gEntry : 0;
}

static char *FakeMirror(const char *address, Atom *type, unsigned long *size, char **path)
{
    if (gMirrorPrefix.empty() || strncmp(address, gMirrorPrefix.c_str(), gMirrorPrefix.size()) != 0)
        return 0;
    return Copy("file:///d|/mirror/x.html");
}

/* A scripted protocol: each load takes the next step of the script. */
enum StepKind { DELIVER, MOVE, MOVE_SAME, FAIL, WAIT, HEAD_TEXT };
struct Step {
    StepKind kind;
    const char *address;
};
static std::vector<Step> gScript;
static size_t gNextStep;

/* What each load saw of its Request. */
struct Seen {
    int method, flags;
    const char *targetFile, *referrer, *postData;
    Stream *sink;
    Atom output;
    std::string address;
    Request *request;
};
static std::vector<Seen> gSeen;

/* The protocol's own record, which replaces the standard block. */
struct ScriptedLoad {
    ProtocolParams params;
    Step step;
};

static int Scripted_Async(WindowRecord *window, int state, void **slot)
{
    if (state == ASYNC_INIT) {
        ProtocolParams *block = (ProtocolParams *)*slot;
        ScriptedLoad *load = (ScriptedLoad *)calloc(1, sizeof(ScriptedLoad));
        if (!load) {
            *block->result = LOAD_FAILED;
            return ASYNC_DONE;
        }
        load->params = *block;
        free(block);
        *slot = load;
        Request *r = load->params.request;
        gSeen.push_back({r->method, r->flags, r->targetFile, r->referrer, r->postData, r->sink,
                         r->outputFormat, r->address->currentAddress, r});
        load->step = gNextStep < gScript.size() ? gScript[gNextStep++] : Step{FAIL, 0};
    }
    ScriptedLoad *load = (ScriptedLoad *)*slot;
    Request *request = load->params.request;
    int *result = load->params.result;
    if (state == ASYNC_ABORT) {
        *result = LOAD_FAILED;
        return ASYNC_DONE;
    }
    switch (load->step.kind) {
    case DELIVER: {
        Stream *stream = FMT_MakeStream(window, ATOM_For("text/plain"), request);
        if (!stream) {
            *result = LOAD_NO_CONVERTER;
            return ASYNC_DONE;
        }
        char text[] = "delivered";
        stream->cls->write(stream, text, (int)strlen(text));
        stream->cls->free(stream);
        *result = LOAD_DONE;
        return ASYNC_DONE;
    }
    case MOVE:
        *result = URLREC_SetAddress(request->address, load->step.address) < 0 ? LOAD_FAILED : LOAD_MOVED;
        return ASYNC_DONE;
    case MOVE_SAME:
        *result = LOAD_MOVED;
        return ASYNC_DONE;
    case HEAD_TEXT:
        free(request->headText);
        request->headText = Copy("HTTP/1.0 200 OK\r\nServer: test\r\n");
        *result = LOAD_DONE;
        return ASYNC_DONE;
    case WAIT:
        return 1;
    case FAIL:
    default:
        *result = LOAD_FAILED;
        return ASYNC_DONE;
    }
}

static int gSyncCalls;
static int SyncLoad(Request *request, WindowRecord *window)
{
    gSyncCalls++;
    return LOAD_NOT_FOUND;
}

static ProtocolRecord gHttp = {"http", 0, Scripted_Async};
static ProtocolRecord gTest = {"test", 0, Scripted_Async};
static ProtocolRecord gSync = {"sync", SyncLoad, 0};
static ProtocolRecord gLong = {"abcdefghijklmno", SyncLoad, 0};
static ProtocolRecord gLonger = {"abcdefghijklmnop", SyncLoad, 0};

class Protocols : public ::testing::Test {
protected:
    Request *request = 0;
    URLRecord *address = 0;
    WindowRecord *window = 0;
    int outcome = -99;

    void SetUp() override
    {
        ACC_FreeProtocols();
        ACC_RegisterProtocol(&gHttp);
        ACC_RegisterProtocol(&gTest);
        ACC_RegisterProtocol(&gSync);
        ACC_RegisterProtocol(&gLong);
        ACC_RegisterProtocol(&gLonger);
        gDiskCacheLookups.lookup = FakeLookup;
        gDiskCacheLookups.lookupMirror = FakeMirror;
        gDiskCacheProtocol.fn = Scripted_Async;
        gCachedAddress.clear();
        gMirrorPrefix.clear();
        memset(&gEntry, 0, sizeof gEntry);
        gPrefs.Enable_Disk_Cache = 0;
        gPrefs.Verify_Policy = 0;
        gScript.clear();
        gNextStep = 0;
        gSeen.clear();
        gSeen.reserve(256);  /* no growth while allocations are counted */
        gSyncCalls = 0;
        TEST_ResetStreamRecord();
        window = TEST_JobWindow();
        TEST_WarmAtoms();
    }
    void TearDown() override
    {
        REQ_Free(request);
        URLREC_Free(address);
        gDiskCacheLookups.lookup = 0;
        gDiskCacheLookups.lookupMirror = 0;
        gDiskCacheProtocol.fn = 0;
        gPrefs.Enable_Disk_Cache = 0;
        ACC_FreeProtocols();
    }
    void Make(const char *url)
    {
        REQ_Free(request);
        URLREC_Free(address);
        request = REQ_NewForFormat(ATOM_For("www/present"));
        address = URLREC_New(url);
        request->address = address;
        FMT_RegisterConversion(request->conversions, "text/plain", "*", TEST_RecordingConverter, 5.0f);
    }
    /* Frees the Request and the URLRecord now, so that what they hold is not
     * counted as live. */
    void Drop()
    {
        REQ_Free(request);
        URLREC_Free(address);
        request = 0;
        address = 0;
    }
    ProtocolRecord *Choice(const char *url)
    {
        Make(url);
        return ACC_FindProtocol(request, address);
    }
    /* Runs a state function on the Request; the caller's int ends in outcome. */
    int Run(AsyncStateFn fn, int maxSlices = 1000)
    {
        ProtocolParams *block = (ProtocolParams *)calloc(1, sizeof(ProtocolParams));
        block->request = request;
        block->result = &outcome;
        outcome = -99;
        return TEST_RunThread(fn, block, window, maxSlices);
    }
};

TEST_F(Protocols, ChoiceByScheme)
{
    EXPECT_EQ(Choice("http://h/"), &gHttp);
    EXPECT_EQ(Choice("test:x"), &gTest);
    EXPECT_EQ(Choice("HTTP://h/"), nullptr);
    EXPECT_EQ(Choice("abcdefghijklmno:x"), &gLong);
    EXPECT_EQ(Choice("abcdefghijklmnop:x"), nullptr);
    EXPECT_EQ(Choice("no-colon"), nullptr);
    EXPECT_EQ(Choice(":empty"), nullptr);
    EXPECT_EQ(ACC_FindProtocol(request, nullptr), nullptr);

    /* Every proxied address goes to the HTTP client. */
    Make("ftp://h/f");
    address->proxyKind = PROXY_FTP;
    EXPECT_EQ(ACC_FindProtocol(request, address), &gHttp);

    /* A source text selects the source view whatever the address. */
    Make("test:x");
    ByteBuffer *source = BUF_New();
    request->sourceText = source;
    EXPECT_EQ(ACC_FindProtocol(request, address), &gViewSourceProtocol);
    BUF_Delete(source);
    request->sourceText = 0;
}

TEST_F(Protocols, RecordsAddedLaterAreSearchedFirst)
{
    static ProtocolRecord other = {"test", SyncLoad, 0};
    ACC_RegisterProtocol(&other);
    EXPECT_EQ(Choice("test:x"), &other);
    ACC_UnregisterProtocol(&other);
    EXPECT_EQ(Choice("test:x"), &gTest);

    /* A registration made before the list exists is found. */
    ACC_FreeProtocols();
    ACC_RegisterProtocol(&other);
    EXPECT_EQ(Choice("test:x"), &other);
    ASSERT_NE(Choice("http://h/"), nullptr);
    EXPECT_EQ(Choice("http://h/")->fn, HTTP_Load_Async);
}

TEST_F(Protocols, ChoiceOfTheDiskCache)
{
    struct Case {
        int enabled, policy, main, used, reload;
        bool cache;
    } cases[] = {
        {1, 0, 1, 0, 0, true},
        {1, 0, 1, 0, 1, false},
        {0, 0, 1, 0, 0, false},
        {1, 1, 1, 0, 0, false},
        {1, 1, 1, 1, 0, true},
        {1, 2, 1, 1, 0, false},
        {1, 2, 0, 0, 0, true},  /* read-only caches are never revalidated */
        {1, 1, 0, 0, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << " policy " << c.policy << " main "
                                        << c.main << " used " << c.used << " reload " << c.reload);
        gPrefs.Enable_Disk_Cache = c.enabled;
        gPrefs.Verify_Policy = c.policy;
        gEntry.main = c.main;
        gEntry.usedSinceStartup = c.used;
        gCachedAddress = "http://h/cached";
        Make("http://h/cached");
        if (c.reload)
            request->flags |= REQ_FLAG_RELOAD;
        EXPECT_EQ(ACC_FindProtocol(request, address), c.cache ? &gDiskCacheProtocol : &gHttp);
    }

    /* Without the cache's loader the address goes to its protocol. */
    gPrefs.Enable_Disk_Cache = 1;
    gPrefs.Verify_Policy = 0;
    gDiskCacheProtocol.fn = 0;
    EXPECT_EQ(Choice("http://h/cached"), &gHttp);
    gDiskCacheProtocol.fn = Scripted_Async;

    gMirrorPrefix = "http://mirrored/";
    ALLOC_Start();
    EXPECT_EQ(Choice("http://mirrored/a/b.html"), &gDiskCacheProtocol);
    EXPECT_EQ(Choice("http://elsewhere/"), &gHttp);
    Drop();
    EXPECT_EQ(ALLOC_Live(), 0);
    ALLOC_Stop();
}

TEST_F(Protocols, DispatchOfEachKindOfRecord)
{
    Make("nosuch://h/");
    ASSERT_GT(Run(ACC_Dispatch_Async), 0);
    EXPECT_EQ(outcome, LOAD_DONE);
    EXPECT_EQ(window->jobError, ERR_SilentCode(IDS_UNSUPPORTED_PROTOCOL));
    EXPECT_EQ(request->method, METHOD_GET);

    Make("sync:x");
    ASSERT_GT(Run(ACC_Dispatch_Async), 0);
    EXPECT_EQ(outcome, LOAD_NOT_FOUND);
    EXPECT_EQ(gSyncCalls, 1);

    gScript = {{DELIVER, 0}};
    Make("test:x");
    request->method = METHOD_POST;
    ASSERT_GT(Run(ACC_Dispatch_Async), 0);
    EXPECT_EQ(outcome, LOAD_DONE);
    EXPECT_EQ(gSeen.back().method, METHOD_POST);
    EXPECT_STREQ(TEST_Recorded(), "delivered");
}

TEST_F(Protocols, LoadNoRedirectLeavesRedirectsToItsCaller)
{
    Make("");
    ASSERT_GT(Run(ACC_LoadNoRedirect_Async), 0);
    EXPECT_EQ(outcome, LOAD_NOTHING);
    EXPECT_TRUE(gSeen.empty());

    gScript = {{MOVE, "test:elsewhere"}};
    Make("test:x");
    request->outputFormat = 0;
    ASSERT_GT(Run(ACC_LoadNoRedirect_Async), 0);
    EXPECT_EQ(outcome, LOAD_MOVED);
    EXPECT_EQ(gSeen.back().output, ATOM_For("www/present"));
    EXPECT_STREQ(address->currentAddress, "test:elsewhere");
}

TEST_F(Protocols, LoadRequestOutcomes)
{
    struct Case {
        std::vector<Step> script;
        int outcome;
        size_t loads;
    } cases[] = {
        {{{DELIVER, 0}}, 1, 1},
        {{{FAIL, 0}}, 0, 1},
        {{{MOVE, "test:b"}, {MOVE, "test:c"}, {DELIVER, 0}}, 1, 3},
        {{{MOVE, "test:b"}, {FAIL, 0}}, 0, 2},
        {{{MOVE_SAME, 0}}, 0, 1},
        {{{MOVE, "nosuch:x"}}, 1, 1},  /* reported as unsupported: handled */
        {{{MOVE, ""}}, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "case with " << c.loads << " loads");
        gScript = c.script;
        gNextStep = 0;
        gSeen.clear();
        Make("test:a");
        ALLOC_Start();
        ASSERT_GT(Run(ACC_LoadRequest_Async), 0);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(gSeen.size(), c.loads);
        Drop();
        EXPECT_EQ(ALLOC_Live(), 0);
        EXPECT_EQ(ALLOC_DoubleFrees(), 0);
        ALLOC_Stop();
    }

    Make("");
    ASSERT_GT(Run(ACC_LoadRequest_Async), 0);
    EXPECT_EQ(outcome, 0);
}

TEST_F(Protocols, RedirectLoopsEnd)
{
    for (int i = 0; i < 100; i++)
        gScript.push_back({MOVE, i % 2 ? "test:a" : "test:b"});
    Make("test:a");
    ALLOC_Start();
    ASSERT_GT(Run(ACC_LoadRequest_Async, 100000), 0);
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(gSeen.size(), (size_t)ACC_MAX_REDIRECTS + 1);
    Drop();
    EXPECT_EQ(ALLOC_Live(), 0);
    ALLOC_Stop();
}

TEST_F(Protocols, FollowUpsKeepWhatTheCallerAskedFor)
{
    static char referrer[] = "http://h/from", target[] = "C:\\downloads\\f.zip", post[] = "q=1";
    static char sinkObject;
    gScript = {{MOVE, "test:b"}, {MOVE, "test:c"}, {DELIVER, 0}};
    Make("test:a");
    request->method = METHOD_POST;
    request->flags = REQ_FLAG_SAVE | REQ_FLAG_QUIET | REQ_FLAG_FROM_CACHE;
    request->outputFormat = ATOM_For("www/unknown");
    request->referrer = referrer;
    request->targetFile = target;
    request->postData = post;
    request->sink = (Stream *)&sinkObject;
    ASSERT_GT(Run(ACC_LoadRequest_Async), 0);
    EXPECT_EQ(outcome, 1);
    ASSERT_EQ(gSeen.size(), 3u);
    EXPECT_EQ(gSeen[0].request, request);
    EXPECT_EQ(gSeen[0].method, METHOD_POST);
    for (size_t i = 1; i < gSeen.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_NE(gSeen[i].request, request);
        EXPECT_EQ(gSeen[i].method, METHOD_GET);
        EXPECT_EQ(gSeen[i].flags, REQ_FLAG_SAVE | REQ_FLAG_QUIET);
        EXPECT_EQ(gSeen[i].targetFile, target);
        EXPECT_EQ(gSeen[i].sink, request->sink);
        EXPECT_EQ(gSeen[i].output, ATOM_For("www/unknown"));
        EXPECT_EQ(gSeen[i].referrer, nullptr);
        EXPECT_EQ(gSeen[i].postData, nullptr);
    }
    EXPECT_EQ(gSeen[2].address, "test:c");
    EXPECT_STREQ(address->requestedAddress, "test:a");
    EXPECT_STREQ(TEST_Recorded(), "delivered");
}

TEST_F(Protocols, ARedirectedHeadStaysHeadAndItsTextReachesTheCaller)
{
    gScript = {{MOVE, "test:b"}, {HEAD_TEXT, 0}};
    Make("test:a");
    request->method = METHOD_HEAD;
    ALLOC_Start();
    ASSERT_GT(Run(ACC_LoadRequest_Async), 0);
    EXPECT_EQ(outcome, 1);
    ASSERT_EQ(gSeen.size(), 2u);
    EXPECT_EQ(gSeen[1].method, METHOD_HEAD);
    ASSERT_NE(request->headText, nullptr);
    EXPECT_STREQ(request->headText, "HTTP/1.0 200 OK\r\nServer: test\r\n");
    Drop();
    EXPECT_EQ(ALLOC_Live(), 0);
    ALLOC_Stop();
}

TEST_F(Protocols, CancelDuringARedirect)
{
    gScript = {{MOVE, "test:b"}, {WAIT, 0}};
    Make("test:a");
    ALLOC_Start();
    ProtocolParams *block = (ProtocolParams *)calloc(1, sizeof(ProtocolParams));
    block->request = request;
    block->result = &outcome;
    AsyncThread *thread = ASYNC_StartThread(ACC_LoadRequest_Async, block, window);
    TEST_RunSlices(20);
    ASSERT_TRUE(ASYNC_ThreadExists(thread));
    ASSERT_EQ(gSeen.size(), 2u);
    ASYNC_EndThread(thread);
    EXPECT_EQ(outcome, 0);
    Drop();
    EXPECT_EQ(ALLOC_Live(), 0);
    EXPECT_EQ(ALLOC_DoubleFrees(), 0);
    ALLOC_Stop();
}

TEST_F(Protocols, OutOfMemoryAnywhereInARedirectChain)
{
    for (int skip = 0; skip < 60; skip++) {
        SCOPED_TRACE(skip);
        gScript = {{MOVE, "test:b"}, {MOVE, "test:c"}, {DELIVER, 0}};
        gNextStep = 0;
        TEST_ResetStreamRecord();
        Make("test:a");
        ProtocolParams *block = (ProtocolParams *)calloc(1, sizeof(ProtocolParams));
        block->request = request;
        block->result = &outcome;
        outcome = -99;
        ALLOC_Start();
        ALLOC_FailAfter(skip, 1);
        AsyncThread *thread = ASYNC_StartThread(ACC_LoadRequest_Async, block, window);
        if (!thread) {
            ALLOC_Stop();
            free(block);
            continue;
        }
        TEST_RunSlices(200);
        ALLOC_FailAfter(0, 0);
        EXPECT_FALSE(ASYNC_ThreadExists(thread));
        EXPECT_TRUE(outcome == 0 || outcome == 1) << outcome;
        EXPECT_EQ(gStreamRecord.made, gStreamRecord.frees + gStreamRecord.aborts);
        Drop();
        EXPECT_EQ(ALLOC_Live(), 0);
        EXPECT_EQ(ALLOC_DoubleFrees(), 0);
        ALLOC_Stop();
    }
}

TEST_F(Protocols, SourceView)
{
    Make("http://h/page.html");
    ByteBuffer *source = BUF_New();
    BUF_PutBlock(source, "<p>source</p>", 13);
    request->sourceText = source;
    ASSERT_GT(Run(ACC_LoadRequest_Async), 0);
    EXPECT_EQ(outcome, 1);
    EXPECT_STREQ(TEST_Recorded(), "<p>source</p>");
    EXPECT_EQ(gStreamRecord.frees, 1);
    EXPECT_EQ(gStreamRecord.initCalls, 0);
    EXPECT_TRUE(gSeen.empty());

    /* No stream for plain text: the view fails. */
    REQ_Free(request);
    request = REQ_New();
    request->address = address;
    request->sourceText = source;
    request->outputFormat = ATOM_For("www/inline_image");
    EXPECT_EQ(ACC_LoadViewSource(request, window), LOAD_FAILED);
    BUF_Delete(source);
    request->sourceText = 0;
}
