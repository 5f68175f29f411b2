/* The block, header and body readers over a scripted receive step, and the
 * transfer status texts. */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "alloc_counter.h"
#include "core/busy.h"
#include "core/window.h"
#include "net/converter.h"
#include "net/recvbuf.h"
#include "net/request.h"
#include "net/response.h"
#include "net_fixture.h"

/* Reads a header block from the scripted chunks; the first buffer and the
 * result are left for the test to look at. */
struct HeaderRead {
    RecvBuffer *first = NET_RecvBufNew(5);
    int result = -99;
    int slices = 0;
    // Joins only the bytes between read and end of each buffer, so text already taken by the line
    // readers is missing; call it before them.
    std::string Chained() const
    {
        std::string all;
        for (RecvBuffer *b = first; b; b = b->next)
            all.append(b->read, b->end - b->read);
        return all;
    }
    int Buffers() const
    {
        int n = 0;
        for (RecvBuffer *b = first; b; b = b->next)
            n++;
        return n;
    }
    // The block is not freed here: the zero live count that tests check after a run shows that the
    // job releases it.
    void Run()
    {
        HeaderReadParams *block = (HeaderReadParams *)calloc(1, sizeof(HeaderReadParams));
        block->first = first;
        block->result = &result;
        slices = TEST_RunThread(NET_ReadHeader_Async, block, TEST_JobWindow(), 100000);
    }
    // Frees first and the buffers the reader linked behind it. Tests that check ALLOC_Live keep
    // the HeaderRead in an inner scope, so that this has run by then.
    ~HeaderRead() { NET_RecvBufFreeChain(first); }
};

TEST(HeaderReader, EndFoundOverThreeReads)
{
    // The closing \r\n\r\n is split after its third character and the name Content-Type is split
    // too, so both the search for the end and the line reading must carry on over a buffer
    // boundary.
    const char *chunks[] = {"HTTP/1.0 200 OK\r\nContent-", "Type: text/html\r\n\r", "\nbody bytes"};
    TEST_ScriptReceive(chunks, 3);
    ALLOC_Start();
    {
        HeaderRead read;
        read.Run();
        ASSERT_GT(read.slices, 0);
        EXPECT_GT(read.result, 0);
        EXPECT_EQ(read.Buffers(), 3);
        EXPECT_EQ(read.Chained(), std::string(chunks[0]) + chunks[1] + chunks[2]);
        char *status = NET_ReadStatusLine(read.first);
        EXPECT_STREQ(status, "HTTP/1.0 200 OK");
        char *field = NET_ReadHeaderLine(read.first);
        EXPECT_STREQ(field, "Content-Type: text/html");
        char *blank = NET_ReadHeaderLine(read.first);
        EXPECT_STREQ(blank, "");
        free(status);
        free(field);
        free(blank);
        // The body arrived in the third chunk but is expected in the first buffer, so a caller can
        // go on with its pointer to first once the header lines are used up.
        EXPECT_EQ(std::string(read.first->read, read.first->end - read.first->read), "body bytes");
    }
    EXPECT_EQ(ALLOC_Live(), 0);
    EXPECT_EQ(ALLOC_DoubleFrees(), 0);
    ALLOC_Stop();
}

TEST(HeaderReader, BareLineFeedsEndTheHeaderToo)
{
    const char *chunks[] = {"HTTP/1.0 200 OK\nA: b\n", "\nrest"};
    TEST_ScriptReceive(chunks, 2);
    HeaderRead read;
    read.Run();
    EXPECT_GT(read.result, 0);
    EXPECT_EQ(read.Buffers(), 2);
    EXPECT_EQ(TEST_ReceiveCalls(), 2);
}

TEST(HeaderReader, ABinaryFirstBlockEndsAtOnce)
{
    // With bytes that are not text in the first block the reader does not wait for an empty line:
    // one receive call, and "more" stays unread.
    const char *chunks[] = {"GIF89a\x01\x02\x80\x81 no header here", "more"};
    TEST_ScriptReceive(chunks, 2);
    HeaderRead read;
    read.Run();
    EXPECT_GT(read.result, 0);
    EXPECT_EQ(read.Buffers(), 1);
    EXPECT_EQ(TEST_ReceiveCalls(), 1);
}

TEST(HeaderReader, ClosedBeforeTheEndKeepsWhatCame)
{
    const char *chunks[] = {"HTTP/1.0 200 OK\r\n", "Server: x\r\n"};
    TEST_ScriptReceive(chunks, 2);
    ALLOC_Start();
    {
        HeaderRead read;
        read.Run();
        // A close before the blank line gives 0 and keeps the chain, whereas a failure gives -1
        // and empties it.
        EXPECT_EQ(read.result, 0);
        EXPECT_EQ(read.Buffers(), 2);  /* the empty buffer of the last read is dropped */
        EXPECT_EQ(read.Chained(), std::string(chunks[0]) + chunks[1]);
    }
    EXPECT_EQ(ALLOC_Live(), 0);
    ALLOC_Stop();
}

TEST(HeaderReader, AHeaderThatNeverEndsFails)
{
    static char line[4096];
    memset(line, 'x', sizeof line);
    // Newlines fall at 80, 160 and so on up to 4080, each after an 'a', so no two are adjacent,
    // even where copies of the block join. Starting at 80 keeps line[i - 1] inside the array.
    for (int i = 80; i < (int)sizeof line; i += 80)
        line[i] = '\n', line[i - 1] = 'a';
    // Static storage keeps the bytes alive for the scripted receive, and filling the string before
    // ALLOC_Start keeps its memory out of the count.
    static std::string endless;
    endless.clear();
    for (int i = 0; i < 64; i++)
        endless.append(line, sizeof line);
    TEST_ScriptReceiveBytes(endless.data(), (int)endless.size(), 4096);
    ALLOC_Start();
    {
        HeaderRead read;
        read.Run();
        ASSERT_GT(read.slices, 0);
        EXPECT_EQ(read.result, -1);
        // On failure the later buffers are gone but first stays, emptied, since its owner still
        // frees it.
        EXPECT_EQ(read.Buffers(), 1);
        EXPECT_EQ(read.first->read, read.first->end);
        EXPECT_LE(TEST_ReceiveCalls(), NET_MAX_HEADER / 4096 + 1);
    }
    EXPECT_EQ(ALLOC_Live(), 0);
    ALLOC_Stop();
}

TEST(HeaderReader, EndingTheThreadFreesTheChain)
{
    const char *chunks[] = {"HTTP/1.0 200 OK\r\n", "A: b\r\n"};
    TEST_ScriptReceive(chunks, 2);
    ALLOC_Start();
    RecvBuffer *first = NET_RecvBufNew(5);
    int result = 0;
    HeaderReadParams *block = (HeaderReadParams *)calloc(1, sizeof(HeaderReadParams));
    block->first = first;
    block->result = &result;
    TEST_ReceiveWaitsAtEnd();
    AsyncThread *thread = ASYNC_StartThread(NET_ReadHeader_Async, block, TEST_JobWindow());
    TEST_RunSlices(20);
    EXPECT_EQ(TEST_ReceiveCalls() > 2, true);
    ASSERT_TRUE(ASYNC_ThreadExists(thread));
    ASYNC_EndThread(thread);
    EXPECT_EQ(result, -1);
    // Ending the thread frees what the reader added, but first belongs to the caller; freeing it
    // there as well would show in ALLOC_DoubleFrees.
    EXPECT_EQ(first->next, nullptr);
    EXPECT_EQ(first->read, first->end);
    NET_RecvBufFree(first);
    EXPECT_EQ(ALLOC_Live(), 0);
    EXPECT_EQ(ALLOC_DoubleFrees(), 0);
    ALLOC_Stop();
}

/* Body reading into a recording stream chosen by the converters. */
class BodyReader : public ::testing::Test {
protected:
    Request *request = 0;
    URLRecord *address = 0;
    int result = -99;
    // What is made here exists before a test calls ALLOC_Start, so a live count of zero speaks
    // only of the run. Only text/plain gets a converter, which is why image/png finds none.
    void SetUp() override
    {
        TEST_ResetStreamRecord();
        TEST_WarmAtoms();
        request = REQ_New();
        address = URLREC_New("ftp://h/file.txt");
        request->address = address;
        FMT_RegisterConversion(request->conversions, "text/plain", "www/present",
                               TEST_RecordingConverter, 1.0f);
    }
    void TearDown() override
    {
        REQ_Free(request);
        URLREC_Free(address);
    }
    // Each run needs a block of its own, as the job consumes it. The result is not reset here; a
    // test with several runs does that itself where it matters.
    BodyReadParams *Block(const char *type)
    {
        BodyReadParams *block = (BodyReadParams *)calloc(1, sizeof(BodyReadParams));
        block->contentType = ATOM_For(type);
        block->socket = 9;
        block->request = request;
        block->result = &result;
        return block;
    }
    void Run(const char *type) { ASSERT_GT(TEST_RunThread(NET_ReadBody_Async, Block(type), TEST_JobWindow(), 10000), 0); }
};

TEST_F(BodyReader, ReadsUntilClosedThroughNetToText)
{
    // With 7bit, \r\n is passed on as \r. The last pair is split over two reads, so dropping its
    // \n depends on remembering the \r that ended the previous chunk.
    const char *chunks[] = {"line one\r\nline ", "two\r", "\n"};
    TEST_ScriptReceive(chunks, 3);
    request->encoding = ATOM_For("7bit");
    ALLOC_Start();
    Run("text/plain");
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(TEST_Recorded(), "line one\rline two\r");
    EXPECT_EQ(gStreamRecord.frees, 1);
    EXPECT_EQ(gStreamRecord.aborts, 0);
    EXPECT_EQ(ALLOC_Live(), 0);
    EXPECT_EQ(ALLOC_DoubleFrees(), 0);
    ALLOC_Stop();
}

TEST_F(BodyReader, SavedDataPassesUnchangedAndStopsAtTheLength)
{
    // Chunks of 6 and 4 bytes make up the content length of 10, so the reader stops after two
    // receives without waiting for a close, and the \r\n stays as sent.
    const char *chunks[] = {"12\r\n45", "6789", "never read"};
    TEST_ScriptReceive(chunks, 3);
    request->encoding = ATOM_For("8bit");
    request->flags = REQ_FLAG_SAVE;
    request->contentLength = 10;
    Run("text/plain");
    EXPECT_GT(result, 0);
    EXPECT_STREQ(TEST_Recorded(), "12\r\n456789");
    EXPECT_EQ(TEST_ReceiveCalls(), 2);
    EXPECT_EQ(gStreamRecord.frees, 1);
}

TEST_F(BodyReader, AStreamThatStopsIsEndedNormally)
{
    const char *chunks[] = {"abcd", "efgh", "ijkl"};
    TEST_ScriptReceive(chunks, 3);
    // After 4 bytes the mark of 6 is not reached, after 8 it is passed: the second chunk is still
    // recorded whole and the third is not received.
    gStreamRecord.stopAfter = 6;
    Run("text/plain");
    EXPECT_STREQ(TEST_Recorded(), "abcdefgh");
    EXPECT_EQ(gStreamRecord.frees, 1);
    EXPECT_EQ(TEST_ReceiveCalls(), 2);
}

TEST_F(BodyReader, FailuresAbortTheStream)
{
    // The null chunk scripts a failed receive. Its abort code 0 sets it apart from a cancel, which
    // passes STREAM_CANCELLED.
    const char *chunks[] = {"abcd", nullptr};
    TEST_ScriptReceive(chunks, 2);
    ALLOC_Start();
    Run("text/plain");
    EXPECT_EQ(result, -1);
    EXPECT_EQ(gStreamRecord.aborts, 1);
    EXPECT_EQ(gStreamRecord.abortCode, 0);
    EXPECT_EQ(ALLOC_Live(), 0);
    ALLOC_Stop();

    TEST_ResetStreamRecord();
    Run("image/png");
    EXPECT_EQ(result, LOAD_NO_CONVERTER);
    EXPECT_EQ(gStreamRecord.made, 0);
}

TEST_F(BodyReader, TheStreamsInitialFunctionDecides)
{
    const char *chunks[] = {"data"};
    // An initial result of 1 lets the data flow, 0 frees the stream before any data, and -1 aborts
    // it.
    struct Case {
        int initResult, frees, aborts;
        const char *data;
    } cases[] = {{1, 1, 0, "data"}, {0, 1, 0, ""}, {-1, 0, 1, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.initResult);
        TEST_ResetStreamRecord();
        gStreamRecord.withInit = 1;
        gStreamRecord.initResult = c.initResult;
        TEST_ScriptReceive(chunks, 1);
        ALLOC_Start();
        Run("text/plain");
        EXPECT_EQ(gStreamRecord.initCalls, 1);
        EXPECT_EQ(gStreamRecord.frees, c.frees);
        EXPECT_EQ(gStreamRecord.aborts, c.aborts);
        EXPECT_STREQ(TEST_Recorded(), c.data);
        EXPECT_EQ(ALLOC_Live(), 0);
        ALLOC_Stop();
    }
}

TEST_F(BodyReader, CancelAbortsWithTheCancelCode)
{
    const char *chunks[] = {"part"};
    TEST_ScriptReceive(chunks, 1);
    ALLOC_Start();
    TEST_ReceiveWaitsAtEnd();
    AsyncThread *thread = ASYNC_StartThread(NET_ReadBody_Async, Block("text/plain"), TEST_JobWindow());
    TEST_RunSlices(20);
    ASSERT_TRUE(ASYNC_ThreadExists(thread));
    ASYNC_EndThread(thread);
    EXPECT_STREQ(TEST_Recorded(), "part");
    EXPECT_EQ(gStreamRecord.aborts, 1);
    EXPECT_EQ(gStreamRecord.abortCode, STREAM_CANCELLED);
    EXPECT_EQ(ALLOC_Live(), 0);
    EXPECT_EQ(ALLOC_DoubleFrees(), 0);
    ALLOC_Stop();
}

TEST_F(BodyReader, OutOfMemoryAtAnyStepLeavesNothing)
{
    const char *chunks[] = {"abc\r\n", "def"};
    request->encoding = ATOM_For("7bit");
    // Each pass lets one more allocation succeed before a single one fails, which moves the
    // failure from the first allocation of the run to later ones.
    for (int skip = 0; skip < 12; skip++) {
        SCOPED_TRACE(skip);
        TEST_ResetStreamRecord();
        TEST_ScriptReceive(chunks, 2);
        result = -99;
        // Made before failures are armed, since Block writes through the calloc result unchecked.
        BodyReadParams *block = Block("text/plain");
        ALLOC_Start();
        ALLOC_FailAfter(skip, 1);
        TEST_RunThread(NET_ReadBody_Async, block, TEST_JobWindow(), 10000);
        ALLOC_FailAfter(0, 0);
        // A stream that was made must be ended once, by free or by abort; when the failure comes
        // before there is a stream, both sides are 0.
        EXPECT_EQ(gStreamRecord.made, gStreamRecord.frees + gStreamRecord.aborts);
        EXPECT_EQ(ALLOC_Live(), 0);
        EXPECT_EQ(ALLOC_DoubleFrees(), 0);
        ALLOC_Stop();
    }
}

TEST(TransferStatus, SizeTexts)
{
    // Plain bytes are used up to 9998; 9999 / 1024 then gives 9 KB. Fractions are cut, not
    // rounded: one byte under 999 * 1024 is 998.999 KB and shows 998, and 999 * 1024 itself is
    // 0.976 MB and shows 0.9.
    struct Case {
        long n;
        const char *text;
    } cases[] = {
        {999, "999 bytes"},
        {1000, "1,000 bytes"},
        {9998, "9,998 bytes"},
        {9999, "9 KB"},
        {999L * 1024 - 1, "998 KB"},
        {999L * 1024, "0.9 MB"},
        {1048576 + 524288, "1.5 MB"},
    };
    for (const Case &c : cases) {
        char text[64];
        NET_FormatSize(text, sizeof text, c.n);
        EXPECT_STREQ(text, c.text) << c.n;
    }
}

TEST(TransferStatus, ReplacesTheBusyMessage)
{
    WindowRecord *window = TEST_JobWindow();
    Request *request = REQ_New();
    URLRecord *address = URLREC_New("ftp://h/pub/file.txt");
    request->address = address;
    TEST_ResetStreamRecord();
    Stream *stream = TEST_RecordingConverter(0, 0, 0, 0, 0, 0);

    // The status replaces this message in place and keeps its level, so the single BUSY_Pop below
    // matches this push.
    BUSY_Push(window, 3, "Accessing URL: ftp://h/pub/file.txt");
    NET_ShowTransferStatus(window, stream, request);
    ASSERT_NE(window->busyStack, nullptr);
    EXPECT_STREQ(window->busyStack->message, "Receiving test data: ftp://h/pub/file.txt");
    EXPECT_EQ(window->busyStack->level, 3);

    request->contentLength = 1536;
    NET_ShowTransferStatus(window, stream, request);
    EXPECT_STREQ(window->busyStack->message, "Receiving test data (1,536 bytes): ftp://h/pub/file.txt");
    EXPECT_EQ(window->busyStack->range, 1536u);
    EXPECT_EQ(window->busyStack->high, 100);
    BUSY_Pop(window);

    stream->cls->free(stream);
    REQ_Free(request);
    URLREC_Free(address);
}
