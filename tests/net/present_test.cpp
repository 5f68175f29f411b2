/* The presentation dispatch, with the file writer and the DDE client stood
 * in by doubles that record what they were asked. */
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "core/window.h"
#include "net/mime.h"
#include "net/present.h"
#include "net/request.h"
#include "net_fixture.h"

/* What the doubles were asked. */
struct Asked {
    // Empty as long as no writer has run, which is how tests show that nothing was presented.
    std::string writer;      /* which file-writer constructor ran */
    int writerArguments;     /* the six arguments reached it unchanged */
    int checkCalls;
    std::string aliveAsked, launched;
};
// Its address also serves as the converter parameter, and assigning a fresh Asked to it does not
// change that address.
static Asked gAsked;
// What the doubles answer. All are 0 after SetUp, so a test turns on just the services it needs.
static int gViewerAlive, gServiceAlive, gLaunchWorks;
static Request *gExpectedRequest;
static WindowRecord *gExpectedWindow;
static Stream *gExpectedSink;
// Only the addresses of these two matter. They are no real streams, so nothing may be called
// through them, and a test must not free a stream equal to &gStreamObject.
static char gStreamObject, gSinkObject;

static Stream *Writer(const char *name, WindowRecord *window, Request *request, void *parameter,
                      Atom inputType, Atom outputFormat, Stream *sink)
{
    gAsked.writer = name;
    // The type differs from call to call and is checked for being nonzero only; the others are
    // compared with what SetUp stored and what Present passes.
    gAsked.writerArguments = window == gExpectedWindow && request == gExpectedRequest &&
                             parameter == (void *)&gAsked && outputFormat == ATOM_For("www/present") &&
                             sink == gExpectedSink && inputType != 0;
    return (Stream *)&gStreamObject;
}
// The constructors share one signature that does not tell which slot was called, so each double
// adds its own name before passing its arguments on to Writer.
#define WRITER_DOUBLE(fn, name)                                                                   \
    static Stream *fn(WindowRecord *w, Request *r, void *p, Atom i, Atom o, Stream *s)            \
    {                                                                                             \
        return Writer(name, w, r, p, i, o, s);                                                    \
    }
WRITER_DOUBLE(FakeUnknown, "unknown")
WRITER_DOUBLE(FakeRegisteredViewer, "registered viewer")
WRITER_DOUBLE(FakeViewerService, "viewer service")
WRITER_DOUBLE(FakeHelper, "helper")

static int FakeCheckViewerApp(Atom type)
{
    // Counted and answered whatever the type is, so gViewerAlive holds for every type in a test.
    gAsked.checkCalls++;
    return gViewerAlive;
}
static int FakeIsAppAlive(const char *service)
{
    // Keeps the last service asked about; an empty string means that no question was put.
    gAsked.aliveAsked = service;
    return gServiceAlive;
}
static int FakeLaunch(const char *command)
{
    gAsked.launched = command;
    return gLaunchWorks;
}

class Presentation : public ::testing::Test {
protected:
    WindowRecord *window = 0;
    Request *request = 0;
    PresentServices saved;   /* the program's own, given back afterwards */
    void SetUp() override
    {
        // The services are global to the program, so they are saved before the doubles replace
        // them and TearDown gives them back.
        saved = gPresentServices;
        // The values fill the fields by position: four file-writer constructors, then the viewer
        // check, the service check and the launch. A change in the order of PresentServices must
        // be followed here.
        gPresentServices = {FakeUnknown, FakeRegisteredViewer, FakeViewerService, FakeHelper,
                            FakeCheckViewerApp, FakeIsAppAlive, FakeLaunch};
        gAsked = Asked();
        gViewerAlive = gServiceAlive = gLaunchWorks = 0;
        TEST_ResetStreamRecord();
        window = TEST_JobWindow();
        request = REQ_New();
        request->sink = (Stream *)&gSinkObject;
        // The expected values are taken after the window, the request and its sink are set up,
        // because Writer compares against them.
        gExpectedRequest = request;
        gExpectedWindow = window;
        gExpectedSink = request->sink;
    }
    void TearDown() override
    {
        REQ_Free(request);
        gPresentServices = saved;
    }
    // Calls the dispatch with the same window, request, parameter and sink that Writer expects, so
    // the type is all that varies.
    Stream *Present(const char *type)
    {
        return MIME_Present(window, request, (void *)&gAsked, ATOM_For(type), ATOM_For("www/present"),
                            request->sink);
    }
};

TEST_F(Presentation, EachKind)
{
    // The three rows differ in what they offer: a converter alone, a helper command with a
    // converter, and neither. None names a service, which would bring in the DDE path.
    MIME_SetType("test/builtin", "Built in", ".tb1", "8bit", "", TEST_RecordingConverter, "");
    MIME_SetType("test/helper", "Helper", ".th1", "binary", "viewer.exe %s", TEST_RecordingConverter, "");
    MIME_SetType("test/save", "Saved", ".ts1", "binary", "", 0, "");

    /* Built-in viewer: called with the Request's sink. */
    Stream *stream = Present("test/builtin");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(gStreamRecord.made, 1);
    EXPECT_EQ(gStreamRecord.sink, request->sink);
    EXPECT_EQ(gStreamRecord.parameter, (void *)&gAsked);
    EXPECT_EQ(MIME_FindByName("test/builtin")->presentationKind, PRESENT_BUILTIN);
    EXPECT_EQ(window->presentedType, ATOM_For("test/builtin"));
    // This one came from TEST_RecordingConverter and is a real allocated stream, so it is freed,
    // unlike those the writer doubles return.
    stream->cls->free(stream);

    /* A helper command comes before the built-in viewer. */
    EXPECT_EQ(Present("test/helper"), (Stream *)&gStreamObject);
    EXPECT_EQ(gAsked.writer, "helper");
    EXPECT_TRUE(gAsked.writerArguments);
    // The kind is read back from the row, where the dispatch leaves its choice.
    EXPECT_EQ(MIME_FindByName("test/helper")->presentationKind, PRESENT_HELPER);

    /* Neither: saved to disk. */
    EXPECT_EQ(Present("test/save"), (Stream *)&gStreamObject);
    EXPECT_EQ(gAsked.writer, "unknown");
    EXPECT_EQ(MIME_FindByName("test/save")->presentationKind, PRESENT_SAVE);

    /* No row at all: the unknown-type writer, the row table untouched. */
    EXPECT_EQ(Present("test/no-such-row"), (Stream *)&gStreamObject);
    EXPECT_EQ(gAsked.writer, "unknown");
    EXPECT_TRUE(gAsked.writerArguments);
    EXPECT_EQ(MIME_FindByName("test/no-such-row"), nullptr);
    // The window notes the type even when no row exists for it.
    EXPECT_EQ(window->presentedType, ATOM_For("test/no-such-row"));
}

TEST_F(Presentation, ALiveRegisteredViewerComesFirst)
{
    // The row offers a helper command, a converter and a service as well, so the registered viewer
    // has to win over all three.
    MIME_SetType("test/registered", "Registered", ".tr1", "binary", "viewer.exe %s", TEST_RecordingConverter, "SVC");
    gViewerAlive = 1;
    EXPECT_EQ(Present("test/registered"), (Stream *)&gStreamObject);
    EXPECT_EQ(gAsked.writer, "registered viewer");
    EXPECT_TRUE(gAsked.writerArguments);
    EXPECT_EQ(MIME_FindByName("test/registered")->presentationKind, PRESENT_DDE_VIEWER);
    // The row's service "SVC" was not even asked about once the registered viewer had answered.
    EXPECT_EQ(gAsked.aliveAsked, "");
}

TEST_F(Presentation, ConfiguredViewerService)
{
    // The helper command serves here to start the service, and there is no converter to fall back
    // on.
    MimeType *row = MIME_SetType("test/service", "Service", ".tv1", "binary", "svcview.exe", 0, "SVCVIEW");
    ASSERT_NE(row, nullptr);

    /* Neither answering nor startable: nothing is presented. */
    EXPECT_EQ(Present("test/service"), nullptr);
    // The service is asked about and a launch is tried; both fail, and the row is not passed on to
    // the helper writer or saved instead.
    EXPECT_EQ(gAsked.aliveAsked, "SVCVIEW");
    EXPECT_EQ(gAsked.launched, "svcview.exe");
    EXPECT_EQ(gAsked.writer, "");

    /* Started through its helper command. */
    gLaunchWorks = 1;
    EXPECT_EQ(Present("test/service"), (Stream *)&gStreamObject);
    EXPECT_EQ(gAsked.writer, "viewer service");
    EXPECT_STREQ(MIME_FindByName("test/service")->ddeServiceInUse, "SVCVIEW");
    EXPECT_EQ(MIME_FindByName("test/service")->presentationKind, PRESENT_DDE_VIEWER);

    /* Already running: not started again. */
    gAsked = Asked();
    gServiceAlive = 1;
    EXPECT_EQ(Present("test/service"), (Stream *)&gStreamObject);
    EXPECT_EQ(gAsked.launched, "");
}

TEST_F(Presentation, AServiceWithoutAHelperCommandIsUsedWhenItAnswers)
{
    MIME_SetType("test/servonly", "Service only", ".to1", "binary", "", 0, "ONLYSVC");
    EXPECT_EQ(Present("test/servonly"), nullptr);
    // With an empty helper command there is nothing to start, so the launch double is not called
    // and a service that does not answer gives no stream.
    EXPECT_EQ(gAsked.launched, "");

    gServiceAlive = 1;
    EXPECT_EQ(Present("test/servonly"), (Stream *)&gStreamObject);
    EXPECT_EQ(gAsked.writer, "viewer service");
}

TEST_F(Presentation, WithoutTheServicesNothingIsMade)
{
    // Takes the doubles away again for this test; TearDown still puts the program's own services
    // back from saved.
    gPresentServices = PresentServices();
    MIME_SetType("test/helper2", "Helper", ".th2", "binary", "viewer.exe %s", 0, "");
    EXPECT_EQ(Present("test/helper2"), nullptr);
    EXPECT_EQ(Present("test/no-such-row-2"), nullptr);
    // The service path needs its own check, since it asks and launches before it reaches a writer.
    // The two above cover a helper command and a type without a row.
    MIME_SetType("test/service2", "Service", ".tv2", "binary", "svc.exe", 0, "SVC2");
    EXPECT_EQ(Present("test/service2"), nullptr);
}
