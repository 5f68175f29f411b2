/* Shared helpers of the network tests: a silent job window, running a
 * thread to its end, a scripted receive step standing in for the socket
 * layer, and a stream that records what it was given. */
#ifndef TESTS_NET_NET_FIXTURE_H
#define TESTS_NET_NET_FIXTURE_H

#include <string>
#include <vector>

#include "core/async.h"
#include "core/atom.h"
#include "net/stream.h"

struct RecvBuffer;
struct Request;
struct WindowRecord;

/* A zeroed windowless job record (type 4): reports for it are kept as its
 * jobError instead of being shown.  Cleared by every call. */
WindowRecord *TEST_JobWindow(void);

/* Frees what closing a window frees of a record without windows whose
 * document cache is empty: its threads, its place in the list, requests,
 * history, connection and busy stack. */
void TEST_CloseWindow(WindowRecord *window);
/* Its two halves, between which a higher layer frees the documents: ending
 * the threads and leaving the list; then the requests, history, connection,
 * busy stack and the record itself. */
void TEST_UnlistWindow(WindowRecord *window);
void TEST_FreeWindowRecord(WindowRecord *window);
/* Interns the atoms the network code and these tests use, so that the atom
 * table's own allocations are made before allocations are counted. */
void TEST_WarmAtoms(void);

/* A chain of receive buffers holding the texts, one buffer each; freed
 * with NET_RecvBufFreeChain. */
RecvBuffer *TEST_Chain(const std::vector<std::string> &texts);

/* Starts a thread and runs slices until it has ended; the number of slices,
 * or -1 when it was still running after maxSlices (it is then left). */
int TEST_RunThread(AsyncStateFn fn, void *params, WindowRecord *window, int maxSlices);
/* Runs n slices. */
void TEST_RunSlices(int n);

/* The scripted receive step, installed as gNetReceive.  Each read takes the
 * next chunk; a null chunk fails the read (-1); after the last chunk every
 * read answers 0 (closed).  With waiting set, reads never complete. */
void TEST_ScriptReceive(const char *const *chunks, int count);
void TEST_ScriptReceiveBytes(const char *data, int length, int chunkSize);
void TEST_ReceiveWaits(int waiting);
/* After the last chunk, reads wait instead of answering 0. */
void TEST_ReceiveWaitsAtEnd(void);
int TEST_ReceiveCalls(void);

/* What the recording streams saw (one record for all of them). */
struct StreamRecord {
    char data[1 << 22];   /* bytes written, put characters and strings included */
    int length;
    int made;           /* streams made by TEST_RecordingConverter */
    int frees;
    int aborts;
    int abortCode;
    int initCalls;
    Atom inputType;     /* the converter's arguments, last call */
    Atom outputFormat;
    Stream *sink;
    void *parameter;
    int stopAfter;      /* write answers 0 once this many bytes were taken (0: never) */
    int initResult;     /* result of the initial function, when withInit */
    int withInit;       /* streams made get an initial state function */
};
extern StreamRecord gStreamRecord;
void TEST_ResetStreamRecord(void);
/* A converter making a recording stream (null when out of memory). */
Stream *TEST_RecordingConverter(WindowRecord *window, Request *request, void *parameter,
                                Atom inputType, Atom outputFormat, Stream *sink);
/* A converter that never makes a stream. */
Stream *TEST_NoStreamConverter(WindowRecord *window, Request *request, void *parameter,
                               Atom inputType, Atom outputFormat, Stream *sink);
/* The recorded bytes as a C string. */
const char *TEST_Recorded(void);

#endif
