/* Helpers of the tests that talk to the run's nginx on 127.0.0.1
 * (tests/servers/nginx.sh): its files and ports, its access log, and
 * loads run through the access manager in a silent job window. */
#ifndef TESTS_NET_SERVER_FIXTURE_H
#define TESTS_NET_SERVER_FIXTURE_H

#include <string>

#include "core/async.h"
#include "core/window.h"
#include "load_fixture.h"

struct Request;

/* A path of the server's directory as the test program sees it. */
std::string TEST_ServerFile(const char *name);
/* A port the server listens on ("http", "raw"), plus offset. */
int TEST_ServerPort(const char *name, int offset = 0);
/* "http://127.0.0.1:<port><path>", the HTTP port unless one is given. */
std::string TEST_ServerUrl(const char *path, int port = 0);
/* "connection requests" of the last access-log line of the request; the
 * server may write the line a moment after the client has read the reply. */
std::string TEST_ServerLogEntry(const char *requestLine);
/* The status of the last access-log line of the request, 0 when none. */
int TEST_ServerLogStatus(const char *requestLine);

/* A job window and one Request at a time, loaded from the server with the
 * body going unchanged to the recording stream of net_fixture.h. */
struct ServerLoads {
    WindowRecord window = {};
    Request *request = 0;
    int result = -99;

    /* Sockets up, the server there, default settings for the client. */
    void Open();
    void Close();
    void Drop();
    void Make(const std::string &address, int method = 1 /* METHOD_GET */);
    /* Runs one load through the entry point; 1 when it ended in time. */
    int Run(AsyncStateFn entry);
    int Load(const std::string &address, int method = 1 /* METHOD_GET */);
};

#endif
