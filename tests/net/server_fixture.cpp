/* Helpers of the tests that talk to the run's nginx. */
#include "net/winrecord.h"
#include "server_fixture.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

#include <map>

#include "core/prefs.h"
#include "load_fixture.h"
#include "net/converter.h"
#include "net/netsock.h"
#include "net/protocol.h"
#include "net/request.h"
#include "net/response.h"
#include "net_fixture.h"
#include "sock_fixture.h"

// Wine maps Z: to the root of the Unix file system, so with TEST_BINARY_DIR set to /b the name
// "ports" becomes Z:/b/servers/nginx/ports.
std::string TEST_ServerFile(const char *name)
{
    const char *dir = getenv("TEST_BINARY_DIR");
    return std::string("Z:") + (dir ? dir : ".") + "/servers/nginx/" + name;
}

static std::map<std::string, int> gPorts;

// The name=number lines are read at the first call only: the lookup at the end adds an entry even
// for an unknown name, so gPorts is not empty again. An unknown name gives 0 plus offset.
int TEST_ServerPort(const char *name, int offset)
{
    if (gPorts.empty()) {
        std::string text = TEST_ReadFile(TEST_ServerFile("ports"));
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
            size_t eq = line.find('=');
            if (eq != std::string::npos)
                gPorts[line.substr(0, eq)] = atoi(line.c_str() + eq + 1);
            at = end == std::string::npos ? text.size() : end + 1;
        }
    }
    return gPorts[name] + offset;
}

std::string TEST_ServerUrl(const char *path, int port)
{
    return "http://127.0.0.1:" + std::to_string(port ? port : TEST_ServerPort("http")) + path;
}

/* The last access-log line of the request, waiting for it a while. */
static std::string LogLine(const char *requestLine)
{
    std::string quoted = std::string("\"") + requestLine + "\"", found;
    // Looks up to 100 times, 20 ms apart, and returns an empty string when nothing turns up. An
    // older line of the same request ends the wait at once.
    for (int tries = 0; found.empty() && tries < 100; tries++) {
        if (tries)
            Sleep(20);
        std::string log = TEST_ReadFile(TEST_ServerFile("access.log"));
        for (size_t at = 0; (at = log.find(quoted, at)) != std::string::npos; at++) {
            size_t start = log.rfind('\n', at);
            start = start == std::string::npos ? 0 : start + 1;
            found = log.substr(start, log.find('\n', at) - start);
        }
    }
    return found;
}

std::string TEST_ServerLogEntry(const char *requestLine)
{
    std::string line = LogLine(requestLine);
    // Cuts at the second blank. For an empty line npos + 1 wraps to 0, and the result is empty
    // too.
    return line.substr(0, line.find(' ', line.find(' ') + 1));
}

int TEST_ServerLogStatus(const char *requestLine)
{
    std::string line = LogLine(requestLine);
    size_t blank = line.rfind(' ');
    return blank == std::string::npos ? 0 : atoi(line.c_str() + blank + 1);
}

void ServerLoads::Open()
{
    ASSERT_TRUE(TEST_SocketsUp());
    ASSERT_GT(TEST_ServerPort("http"), 0) << "the nginx fixture did not start";
    ASYNC_Init();
    TEST_WarmAtoms();
    gNetReceive = NET_Recv_Async;  /* other tests script it */
    gPrefs.Show_Server_Errors = 0;
    gPrefs.Disable_KeepAlive = 0;
    gPrefs.HTTP_Proxy_Server[0] = gPrefs.Gopher_Proxy_Server[0] = gPrefs.FTP_Proxy_Server[0] = 0;
    window.type = WINDOW_JOB;
    // Zero is not INVALID_SOCKET and could pass for an open connection, so the empty state is set
    // explicitly before any load or Close looks at it.
    window.connection.socket = INVALID_SOCKET;
}

void ServerLoads::Close()
{
    Drop();
    WIN_CloseCachedConnection(&window.connection);
    gPrefs.Show_Server_Errors = 0;
}

void ServerLoads::Drop()
{
    if (!request)
        return;
    // The address goes first, while the request still leads to it. Clearing the pointer afterwards
    // lets Close or Make call Drop again with no effect.
    URLREC_Free(request->address);
    REQ_Free(request);
    request = 0;
}

// Clears the previous request, the stream record and the job error, so that what a test sees
// belongs to this load. The window's connection is left alone, so successive loads can share it.
void ServerLoads::Make(const std::string &address, int method)
{
    Drop();
    TEST_ResetStreamRecord();
    request = REQ_New();
    FMT_RegisterConversion(request->conversions, "*/*", "www/present", TEST_RecordingConverter,
                           1.0f);
    request->flags = REQ_FLAG_SAVE;
    request->method = method;
    request->address = URLREC_New(address.c_str());
    window.jobError = 0;
}

int ServerLoads::Run(AsyncStateFn entry)
{
    ProtocolParams *block = (ProtocolParams *)calloc(1, sizeof(ProtocolParams));
    block->request = request;
    block->result = &result;
    // Set before the thread starts, so that a load that never writes its result can be told from
    // one that did.
    result = -99;
    AsyncThread *thread = ASYNC_StartThread(entry, block, &window);
    return TEST_RunUntilEnded(thread, 20000);
}

int ServerLoads::Load(const std::string &address, int method)
{
    Make(address, method);
    EXPECT_TRUE(Run(ACC_Dispatch_Async)) << address;
    return result;
}
