/* Shared helpers of the network tests. */
#include "net_fixture.h"

#include <stdlib.h>
#include <string.h>

#include "core/async.h"
#include "core/busy.h"
#include "core/hashlist.h"
#include "core/window.h"
#include "net/history.h"
#include "net/recvbuf.h"
#include "net/request.h"
#include "net/response.h"
#include "net/winrecord.h"

/* The job window */

static WindowRecord gJob;

// Every call hands out the same static record, so a pointer from an earlier call sees its fields
// wiped. It must not go to TEST_CloseWindow, which ends by calling free on the record.
WindowRecord *TEST_JobWindow(void)
{
    memset(&gJob, 0, sizeof gJob);
    gJob.type = WINDOW_JOB;
    return &gJob;
}

void TEST_UnlistWindow(WindowRecord *window)
{
    ASYNC_EndWindowThreads(window);
    // p walks the links and not the records, so removing the first window updates gWindowList
    // itself without a special case. A window that is not listed leaves the list as it was.
    for (WindowRecord **p = &gWindowList; *p; p = &(*p)->next)
        if (*p == window) {
            *p = window->next;
            break;
        }
}

void TEST_FreeWindowRecord(WindowRecord *window)
{
    REQ_Free(window->pageRequest);
    REQ_Free(window->postRequest);
    REQ_Free(window->imageRequest);
    HIST_Free(window);
    WIN_CloseCachedConnection(&window->connection);
    while (window->busyStack) {
        BusyEntry *e = window->busyStack;
        // The next entry is read before this one is freed, as the link lives inside the entry.
        window->busyStack = e->next;
        free(e->message);
        free(e);
    }
    free(window->pendingURL);
    free(window);
}

void TEST_CloseWindow(WindowRecord *window)
{
    if (!window)
        return;
    // The threads have to end first, because they may still use the requests and the connection
    // that the last step frees.
    TEST_UnlistWindow(window);
    HLIST_Clear(&window->docCache);
    TEST_FreeWindowRecord(window);
}

void TEST_WarmAtoms(void)
{
    static const char *const names[] = {
        "www/present", "www/unknown", "www/inline_image", "www/map", "www/hotlist",
        "www/global_history", "*/*", "*", "7bit", "8bit", "binary", "text/plain", "text/html",
        "image/gif", "image/jpeg", "image/x-xbitmap", "audio/basic", "audio/x-aiff", "a/b", "c/d",
    };
    for (const char *name : names)
        ATOM_For(name);
}

RecvBuffer *TEST_Chain(const std::vector<std::string> &texts)
{
    // link is the place where the next buffer's address belongs: first to begin with, then the
    // next field of the last buffer. With no texts, first stays null and is returned.
    RecvBuffer *first = 0, **link = &first;
    for (const std::string &text : texts) {
        RecvBuffer *buffer = NET_RecvBufNew(7);
        // Each text must fit into the data of one buffer. end points just past the last byte used,
        // so an empty text gives end equal to data.
        memcpy(buffer->data, text.data(), text.size());
        buffer->end = buffer->data + text.size();
        *link = buffer;
        link = &buffer->next;
    }
    return first;
}

int TEST_RunThread(AsyncStateFn fn, void *params, WindowRecord *window, int maxSlices)
{
    AsyncThread *thread = ASYNC_StartThread(fn, params, window);
    if (!thread)
        return -1;
    // Counting starts at 1, so a thread that ends in its first slice gives 1. The thread is looked
    // up again after each slice, because it may be gone by then. A thread that could not be
    // started gives -1 as well.
    for (int n = 1; n <= maxSlices; n++) {
        ASYNC_RunSlice();
        if (!ASYNC_ThreadExists(thread))
            return n;
    }
    return -1;
}

void TEST_RunSlices(int n)
{
    for (int i = 0; i < n; i++)
        ASYNC_RunSlice();
}

/* The scripted receive step */

#define MAX_CHUNKS 4096

// The chunks are borrowed and not copied, so the caller's bytes must stay in place until the last
// read.
static const char *gChunks[MAX_CHUNKS];
static int gChunkLengths[MAX_CHUNKS];
// Both script functions clear these counters and flags, so a test must ask for waiting after it
// has installed its script.
static int gChunkCount, gNextChunk, gWaiting, gWaitAtEnd, gReceiveCalls;

static int ScriptedReceive_Async(WindowRecord *window, int state, void **params)
{
    NetRecvParams *recv = (NetRecvParams *)*params;
    if (state == ASYNC_ABORT) {
        *recv->result = -1;
        return ASYNC_DONE;
    }
    // Every call but an abort is counted, including those that find nothing and wait, so the count
    // can exceed the number of chunks.
    gReceiveCalls++;
    // Answering 1 instead of ASYNC_DONE leaves the step unfinished. This comes before a chunk is
    // taken, so nothing is lost while waiting and the next chunk is still there once the flag is
    // cleared.
    if (gWaiting || (gWaitAtEnd && gNextChunk >= gChunkCount))
        return 1;
    if (gNextChunk >= gChunkCount) {
        *recv->result = 0;
        return ASYNC_DONE;
    }
    const char *chunk = gChunks[gNextChunk];
    int length = gChunkLengths[gNextChunk];
    gNextChunk++;
    if (!chunk) {
        *recv->result = -1;
        return ASYNC_DONE;
    }
    // One read uses up one chunk, whatever its size: with maxLength 4, a chunk of 10 bytes
    // delivers its first 4 and the next read starts at the following chunk. An empty chunk gives
    // 0, the same result as a closed connection.
    if (length > recv->maxLength)
        length = recv->maxLength;
    memcpy(recv->buffer, chunk, length);
    *recv->result = length;
    return ASYNC_DONE;
}

void TEST_ScriptReceive(const char *const *chunks, int count)
{
    gChunkCount = count < MAX_CHUNKS ? count : MAX_CHUNKS;
    for (int i = 0; i < gChunkCount; i++) {
        gChunks[i] = chunks[i];
        // The length comes from strlen, so a chunk with a zero byte inside needs
        // TEST_ScriptReceiveBytes. A null chunk keeps its place in the script, as it stands for a
        // failing read.
        gChunkLengths[i] = chunks[i] ? (int)strlen(chunks[i]) : 0;
    }
    gNextChunk = gReceiveCalls = gWaiting = gWaitAtEnd = 0;
    gNetReceive = ScriptedReceive_Async;
}

void TEST_ScriptReceiveBytes(const char *data, int length, int chunkSize)
{
    gChunkCount = 0;
    for (int at = 0; at < length && gChunkCount < MAX_CHUNKS; at += chunkSize) {
        gChunks[gChunkCount] = data + at;
        // The last chunk takes what is left: 10 bytes with a chunkSize of 4 become chunks of 4, 4
        // and 2.
        gChunkLengths[gChunkCount] = length - at < chunkSize ? length - at : chunkSize;
        gChunkCount++;
    }
    gNextChunk = gReceiveCalls = gWaiting = gWaitAtEnd = 0;
    gNetReceive = ScriptedReceive_Async;
}

void TEST_ReceiveWaits(int waiting)
{
    gWaiting = waiting;
}

void TEST_ReceiveWaitsAtEnd(void)
{
    gWaitAtEnd = 1;
}

int TEST_ReceiveCalls(void)
{
    return gReceiveCalls;
}

/* The recording stream */

StreamRecord gStreamRecord;

// The stream holds nothing but its class pointer. Its data goes to the shared gStreamRecord and
// can still be read after the stream has been freed.
struct RecordingStream {
    const StreamClass *cls;
};

static void Take(const char *data, int length)
{
    // One byte is held back for the terminating zero, so an empty record has room for 4194303
    // bytes. What exceeds the room is cut off without a sign to the writer.
    int room = (int)sizeof gStreamRecord.data - 1 - gStreamRecord.length;
    if (length > room)
        length = room;
    memcpy(gStreamRecord.data + gStreamRecord.length, data, length);
    gStreamRecord.length += length;
    gStreamRecord.data[gStreamRecord.length] = 0;
}

static int GoOn(void)
{
    // The callers take the data first and ask afterwards. With stopAfter 5, a write that brings
    // the length to 4 answers 1, and one that brings it to 7 answers 0 although its bytes were
    // recorded.
    return gStreamRecord.stopAfter == 0 || gStreamRecord.length < gStreamRecord.stopAfter;
}

static void RecFree(Stream *stream)
{
    gStreamRecord.frees++;
    free(stream);
}

static void RecAbort(Stream *stream, int code)
{
    // Abort releases the stream itself, so no free may follow. It counts in aborts and not in
    // frees, which lets a test tell the two ends apart.
    gStreamRecord.aborts++;
    gStreamRecord.abortCode = code;
    free(stream);
}

static int RecPutChar(Stream *stream, char c)
{
    Take(&c, 1);
    return GoOn();
}

static int RecPutString(Stream *stream, const char *text)
{
    Take(text, (int)strlen(text));
    return GoOn();
}

static int RecWrite(Stream *stream, char *data, int length)
{
    Take(data, length);
    return GoOn();
}

static int RecInit_Async(WindowRecord *window, int state, void **params)
{
    StreamInitParams *block = (StreamInitParams *)*params;
    // The result is written in the first state alone; an abort leaves the caller's value
    // untouched.
    if (state == ASYNC_INIT) {
        gStreamRecord.initCalls++;
        *block->result = gStreamRecord.initResult;
    }
    return ASYNC_DONE;
}

// This class has a null initial function; the one below differs from it in that field alone.
static const StreamClass kRecordingClass = {
    "Recording", "Receiving test data: %s", "Receiving test data (%s): %s", 0,
    RecFree, RecAbort, RecPutChar, RecPutString, RecWrite,
};
static const StreamClass kRecordingInitClass = {
    "Recording", "Receiving test data: %s", "Receiving test data (%s): %s", RecInit_Async,
    RecFree, RecAbort, RecPutChar, RecPutString, RecWrite,
};

void TEST_ResetStreamRecord(void)
{
    // This also clears the settings stopAfter, initResult and withInit, so they must be set after
    // the reset and before the converter runs.
    memset(&gStreamRecord, 0, sizeof gStreamRecord);
}

Stream *TEST_RecordingConverter(WindowRecord *window, Request *request, void *parameter,
                                Atom inputType, Atom outputFormat, Stream *sink)
{
    // The arguments are noted before the allocation, so they are there even when no stream could
    // be made, while made counts successes only.
    gStreamRecord.inputType = inputType;
    gStreamRecord.outputFormat = outputFormat;
    gStreamRecord.sink = sink;
    gStreamRecord.parameter = parameter;
    RecordingStream *stream = (RecordingStream *)malloc(sizeof(RecordingStream));
    if (!stream)
        return 0;
    stream->cls = gStreamRecord.withInit ? &kRecordingInitClass : &kRecordingClass;
    gStreamRecord.made++;
    return (Stream *)stream;
}

Stream *TEST_NoStreamConverter(WindowRecord *window, Request *request, void *parameter,
                               Atom inputType, Atom outputFormat, Stream *sink)
{
    return 0;
}

const char *TEST_Recorded(void)
{
    return gStreamRecord.data;
}
