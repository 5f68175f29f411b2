/* Helpers of the socket tests (and of any network test that talks to a
 * real peer): the real socket library and the hidden window, a loop that
 * pumps messages and runs thread slices to a deadline, and peers on
 * 127.0.0.x built from plain blocking sockets. */
#ifndef TESTS_NET_SOCK_FIXTURE_H
#define TESTS_NET_SOCK_FIXTURE_H

#include <windows.h>

#include <functional>

#include "core/async.h"

struct WindowRecord;

/* Binds the system's socket library (when it is not bound), creates the
 * hidden window once and clears the wait table.  1 when both are there. */
int TEST_SocketsUp(void);
/* Gets a test ready for loads over real sockets: the thread table, the
 * settings as at start-up, the atoms interned beforehand and the real
 * receive step. */
void TEST_ReadyLoads(void);

/* Pumps messages and runs slices until the thread has ended or ms have
 * passed; 1 when it ended. */
int TEST_RunUntilEnded(AsyncThread *thread, DWORD ms);
/* Pumps messages and runs slices for ms. */
void TEST_Pump(DWORD ms);
/* Pumps messages and runs slices until done() holds or ms have passed; 1
 * when it holds.  A busy machine may run few slices in a fixed time. */
int TEST_PumpUntil(const std::function<bool()> &done, DWORD ms);

/* A listening socket on address (dotted, e.g. "127.0.0.1") and *port (host
 * order; 0: any, and *port gets the one chosen).  A small receive buffer and backlog when asked.
 * INVALID_SOCKET on failure. */
SOCKET TEST_Listen(const char *address, unsigned short *port, int backlog, int receiveBuffer);
/* Accepts one connection from a listener, waiting at most ms. */
SOCKET TEST_Accept(SOCKET listener, DWORD ms);
/* Sends all of data from a plain socket; 1 when all was sent. */
int TEST_SendAll(SOCKET s, const char *data, int length);
/* Closes with a clean end of stream (no reset). */
void TEST_CloseGracefully(SOCKET s);
/* A port on 127.0.0.1 on which nothing listens (opened and closed). */
unsigned short TEST_ClosedPort(void);

/* Wait-table slots that hold a socket or a lookup. */
int TEST_WaitSlotsInUse(void);

/* 127.0.0.x in network order. */
unsigned long TEST_Loopback(int last);

/* Counts of the steps' waits: how often a wrapped slot answered "would
 * block", by operation, and how often notices were switched (WSAAsyncSelect
 * calls).  TEST_CountWouldBlock installs the wrappers. */
struct WouldBlockCounts {
    int connect;
    int send;
    int recv;
    int selects;
};
extern WouldBlockCounts gWouldBlock;
void TEST_CountWouldBlock(int on);

#endif
