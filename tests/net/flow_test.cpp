/* A load from ACC_LoadRequest_Async through the protocol choice, a header
 * and a body read over the scripted receive step, the standard conversions
 * and the presentation dispatch, into a built-in viewer; done, failed,
 * cancelled and redirected, with every allocation accounted for. */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include "alloc_counter.h"
#include "core/window.h"
#include "net/mime.h"
#include "net/present.h"
#include "net/protocol.h"
#include "net/recvbuf.h"
#include "net/request.h"
#include "net/response.h"
#include "net_fixture.h"

/* A small protocol over the readers: a status line and header fields, a
 * "Location" field making it a redirect, then the body for "Content-Type". */
struct FlowLoad {
    // A copy of the caller's parameters, whose heap block is freed as soon as the load exists.
    ProtocolParams params;
    RecvBuffer *header;
    // Where the header read and then the body read store their result. They get its address, so
    // the load must stay in place while either runs.
    int step;
    Atom type;
};

// The state to resume in once the nested read has ended.
enum { FLOW_HEADER = 1, FLOW_BODY = 2 };

// Runs as a state machine: ASYNC_INIT starts the header read, FLOW_HEADER parses the fields and
// starts the body read, and FLOW_BODY turns the outcome of that read into the load's result. Each
// nested call is followed by returning the state that handles its end.
static int Flow_Async(WindowRecord *window, int state, void **slot)
{
    if (state == ASYNC_INIT) {
        ProtocolParams *block = (ProtocolParams *)*slot;
        FlowLoad *load = (FlowLoad *)calloc(1, sizeof(FlowLoad));
        if (!load) {
            *block->result = LOAD_FAILED;
            return ASYNC_DONE;
        }
        load->params = *block;
        // From here on the slot carries the load instead of the block, and later states and an
        // abort find it there.
        free(block);
        *slot = load;
    }
    FlowLoad *load = (FlowLoad *)*slot;
    Request *request = load->params.request;
    int *result = load->params.result;
    if (state == ASYNC_ABORT) {
        // During the body read the header is already freed and its pointer is 0, so an abort there
        // does not free it twice.
        NET_RecvBufFree(load->header);
        *result = LOAD_FAILED;
        return ASYNC_DONE;
    }
    if (state == ASYNC_INIT) {
        load->header = NET_RecvBufNew(3);
        HeaderReadParams *read = (HeaderReadParams *)calloc(1, sizeof(HeaderReadParams));
        // Either allocation may have failed alone, so both are given back before the load fails.
        if (!load->header || !read) {
            free(read);
            NET_RecvBufFree(load->header);
            *result = LOAD_FAILED;
            return ASYNC_DONE;
        }
        read->first = load->header;
        read->result = &load->step;
        ASYNC_DoCall(NET_ReadHeader_Async, read);
        return FLOW_HEADER;
    }
    if (state == FLOW_HEADER) {
        int moved = 0;
        // The status line is read to get past it and then dropped: a redirect is recognised by its
        // Location field, not by its 302.
        free(NET_ReadStatusLine(load->header));
        char *line = 0;
        // A failed header read leaves step at 0 or below, and then no line is taken. Otherwise the
        // fields end at the first empty line or when no line is left.
        while (load->step > 0 && (line = NET_ReadHeaderLine(load->header)) != 0 && line[0]) {
            // 14 is the length of "Content-Type: ", so line + 14 is the bare type. The match needs
            // this exact case and one space.
            if (strncmp(line, "Content-Type: ", 14) == 0)
                load->type = ATOM_For(line + 14);
            if (strncmp(line, "Location: ", 10) == 0)
                moved = URLREC_SetAddress(request->address, line + 10) >= 0;
            free(line);
        }
        // The loop leaves the empty line that stopped it unfreed, or a null pointer, which free
        // accepts.
        free(line);
        NET_RecvBufFree(load->header);
        load->header = 0;
        if (load->step <= 0 || moved) {
            *result = moved ? LOAD_MOVED : LOAD_FAILED;
            return ASYNC_DONE;
        }
        BodyReadParams *body = (BodyReadParams *)calloc(1, sizeof(BodyReadParams));
        if (!body) {
            *result = LOAD_FAILED;
            return ASYNC_DONE;
        }
        body->contentType = load->type;
        body->socket = 3;
        body->request = request;
        body->result = &load->step;
        // step still holds the positive value of the header read, which would count as LOAD_DONE
        // if the body read ended without storing a result.
        load->step = -1;
        ASYNC_DoCall(NET_ReadBody_Async, body);
        return FLOW_BODY;
    }
    *result = load->step >= 0 ? LOAD_DONE : load->step == LOAD_NO_CONVERTER ? LOAD_NO_CONVERTER : LOAD_FAILED;
    return ASYNC_DONE;
}

static ProtocolRecord gFlow = {"flow", 0, Flow_Async};

class Flow : public ::testing::Test {
protected:
    Request *request = 0;
    URLRecord *address = 0;
    // Differs from the 0 and 1 the tests expect, so a load that stores no result is noticed.
    int outcome = -99;
    void SetUp() override
    {
        ACC_FreeProtocols();
        ACC_RegisterProtocol(&gFlow);
        // Atoms and the type row are made before a test calls ALLOC_Start. They outlast the load
        // and would otherwise be counted as live allocations.
        TEST_WarmAtoms();
        ATOM_For("text/x-flow");
        ATOM_For("application/x-nobody");
        MIME_SetType("text/x-flow", "Flow text", ".flow", "7bit", "", TEST_RecordingConverter, "");
        TEST_ResetStreamRecord();
    }
    void TearDown() override { ACC_FreeProtocols(); }
    /* Loads flow:first with the received bytes split into chunks; the
     * thread is left running after maxSlices (for cancelling). */
    AsyncThread *Start(const char *const *chunks, int count, bool waitAtEnd = false)
    {
        TEST_ScriptReceive(chunks, count);
        if (waitAtEnd)
            TEST_ReceiveWaitsAtEnd();
        request = REQ_NewForFormat(ATOM_For("www/present"));
        address = URLREC_New("flow:first#part");
        request->address = address;
        request->encoding = ATOM_For("7bit");
        // The block passes to the thread; nothing here frees it, and the live count of 0 in the
        // tests includes it.
        ProtocolParams *block = (ProtocolParams *)calloc(1, sizeof(ProtocolParams));
        block->request = request;
        block->result = &outcome;
        return ASYNC_StartThread(ACC_LoadRequest_Async, block, TEST_JobWindow());
    }
    void Finish(AsyncThread *thread)
    {
        // The limit makes a load that is stuck fail the test rather than hang it.
        for (int i = 0; i < 1000 && ASYNC_ThreadExists(thread); i++)
            ASYNC_RunSlice();
        EXPECT_FALSE(ASYNC_ThreadExists(thread));
    }
    void Drop()
    {
        // The request does not own its address record, so both are freed.
        REQ_Free(request);
        URLREC_Free(address);
        request = 0;
        address = 0;
    }
};

TEST_F(Flow, DeliveredToTheViewer)
{
    // The split falls inside the word "two", so the converter must carry text across two receives.
    // The viewer gets "one\rtwo\r": each CR LF pair has become a single CR.
    const char *chunks[] = {"HTTP/1.0 200 OK\r\nContent-Type: text/x-flow\r\n\r\n", "one\r\ntw", "o\r\n"};
    ALLOC_Start();
    Finish(Start(chunks, 3));
    EXPECT_EQ(outcome, 1);
    EXPECT_STREQ(TEST_Recorded(), "one\rtwo\r");
    EXPECT_EQ(gStreamRecord.frees, 1);
    EXPECT_EQ(gStreamRecord.inputType, ATOM_For("text/x-flow"));
    Drop();
    EXPECT_EQ(ALLOC_Live(), 0);
    EXPECT_EQ(ALLOC_DoubleFrees(), 0);
    ALLOC_Stop();
}

TEST_F(Flow, RedirectedThenDelivered)
{
    // The first chunk makes Flow_Async return LOAD_MOVED, and the load starts again with the next
    // two. The new address has no fragment, so "part" of the first one is kept.
    const char *chunks[] = {"HTTP/1.0 302 Moved\r\nLocation: flow:second\r\n\r\n",
                            "HTTP/1.0 200 OK\r\nContent-Type: text/x-flow\r\n\r\n", "body"};
    ALLOC_Start();
    Finish(Start(chunks, 3));
    EXPECT_EQ(outcome, 1);
    EXPECT_STREQ(address->currentAddress, "flow:second");
    EXPECT_STREQ(address->currentFragment, "part");
    EXPECT_STREQ(TEST_Recorded(), "body");
    Drop();
    EXPECT_EQ(ALLOC_Live(), 0);
    ALLOC_Stop();
}

TEST_F(Flow, FailedWhileReceivingTheBody)
{
    // The null chunk makes the receive fail after "partial" has reached the viewer. The stream is
    // then ended by abort with code 0 and gets no free as well.
    const char *chunks[] = {"HTTP/1.0 200 OK\r\nContent-Type: text/x-flow\r\n\r\n", "partial", nullptr};
    ALLOC_Start();
    Finish(Start(chunks, 3));
    EXPECT_EQ(outcome, 0);
    EXPECT_STREQ(TEST_Recorded(), "partial");
    EXPECT_EQ(gStreamRecord.aborts, 1);
    EXPECT_EQ(gStreamRecord.abortCode, 0);
    EXPECT_EQ(gStreamRecord.frees, 0);
    Drop();
    EXPECT_EQ(ALLOC_Live(), 0);
    ALLOC_Stop();
}

TEST_F(Flow, NothingPresentsTheType)
{
    const char *chunks[] = {"HTTP/1.0 200 OK\r\nContent-Type: application/x-nobody\r\n\r\n", "data"};
    PresentServices saved = gPresentServices;
    // Empty services leave no fallback that could present the unknown type, so no stream is made.
    // The saved ones are put back at the end.
    gPresentServices = PresentServices();
    ALLOC_Start();
    Finish(Start(chunks, 2));
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(gStreamRecord.made, 0);
    Drop();
    EXPECT_EQ(ALLOC_Live(), 0);
    ALLOC_Stop();
    gPresentServices = saved;
}

TEST_F(Flow, CancelledWhileReceivingTheBody)
{
    const char *chunks[] = {"HTTP/1.0 200 OK\r\nContent-Type: text/x-flow\r\n\r\n", "some"};
    ALLOC_Start();
    // Waiting at the end keeps the load inside the body read after "some"; otherwise it would
    // finish before it could be cancelled.
    AsyncThread *thread = Start(chunks, 2, true);
    TEST_RunSlices(50);
    ASSERT_TRUE(ASYNC_ThreadExists(thread));
    EXPECT_STREQ(TEST_Recorded(), "some");
    // Ending the thread runs the abort path, which changes outcome from -99 to 0 and aborts the
    // stream with STREAM_CANCELLED instead of 0.
    ASYNC_EndThread(thread);
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(gStreamRecord.aborts, 1);
    EXPECT_EQ(gStreamRecord.abortCode, STREAM_CANCELLED);
    Drop();
    EXPECT_EQ(ALLOC_Live(), 0);
    EXPECT_EQ(ALLOC_DoubleFrees(), 0);
    ALLOC_Stop();
}
