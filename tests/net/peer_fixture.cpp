/* Helpers of the FTP and Gopher tests (see peer_fixture.h). */
#include "peer_fixture.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "net/converter.h"
#include "net/protocol.h"
#include "net/request.h"
#include "net/socklib.h"
#include "net_fixture.h"
#include "sock_fixture.h"

/* --- The scripted peer. */

static void CloseIfOpen(SOCKET &s)
{
    // s refers to the caller's own variable, so it is marked closed there and closing it a second
    // time does nothing.
    if (s != INVALID_SOCKET)
        TEST_CloseGracefully(s);
    s = INVALID_SOCKET;
}

TestPeer::TestPeer()
{
    TEST_SocketsUp();
    listener = TEST_Listen("127.0.0.1", &port, 5, 0);
}

TestPeer::~TestPeer()
{
    // The script may use the sockets until its thread ends, so the wait comes before the closing.
    // Destroying a std::thread that is still joinable would also end the program.
    Wait();
    CloseIfOpen(data);
    CloseIfOpen(dataListener);
    CloseIfOpen(connection);
    CloseIfOpen(listener);
}

void TestPeer::Start(std::function<void(TestPeer &)> script)
{
    // The lambda keeps its own copy of the script but only a pointer to the peer, so the peer must
    // not move while it runs. A second Start needs a Wait before it, as assigning to a joinable
    // std::thread ends the program.
    thread = std::thread([this, script]() { script(*this); });
}

void TestPeer::Wait()
{
    if (thread.joinable())
        thread.join();
}

bool TestPeer::Accept(DWORD ms)
{
    // Unread bytes and the ended flag belong to one connection and are dropped with it; lines and
    // accepted go on across connections.
    CloseIfOpen(connection);
    pending.clear();
    ended = false;
    connection = TEST_Accept(listener, ms);
    if (connection == INVALID_SOCKET)
        return false;
    accepted++;
    return true;
}

std::string TestPeer::Line(DWORD ms)
{
    DWORD start = GetTickCount();
    for (;;) {
        // Bytes already received are searched before the clock or the socket is looked at. When
        // "A\r\nB\r\n" arrives at once, the first call returns "A" and the second returns "B"
        // without receiving.
        size_t end = pending.find('\n');
        if (end != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
            return line;
        }
        // The unsigned difference stays right when the tick counter wraps. ms limits the whole
        // line, not each receive.
        DWORD waited = GetTickCount() - start;
        if (connection == INVALID_SOCKET || waited >= ms) {
            ended = true;
            return "";
        }
        // left is at least 1 here because waited is below ms. That matters, since a receive
        // timeout of 0 would mean waiting without limit.
        DWORD left = ms - waited;
        SOCK_setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, (const char *)&left, sizeof left);
        char buffer[4096];
        int n = SOCK_recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) {
            ended = true;
            return "";
        }
        pending.append(buffer, n);
    }
}

void TestPeer::Send(const std::string &text)
{
    if (connection != INVALID_SOCKET)
        TEST_SendAll(connection, text.data(), (int)text.size());
}

void TestPeer::Close()
{
    CloseIfOpen(connection);
}

std::string TestPeer::OpenData(const char *address)
{
    CloseIfOpen(dataListener);
    unsigned short dataPort = 0;
    dataListener = TEST_Listen("127.0.0.1", &dataPort, 1, 0);
    char numbers[64];
    // PASV gives the port as its high and low byte: 50000 becomes 195,80, as 195 * 256 + 80 =
    // 50000. The address is mere text here; the listener stays on 127.0.0.1.
    snprintf(numbers, sizeof numbers, "%s,%d,%d", address, dataPort >> 8, dataPort & 0xFF);
    return numbers;
}

bool TestPeer::AcceptData(DWORD ms)
{
    CloseIfOpen(data);
    data = TEST_Accept(dataListener, ms);
    return data != INVALID_SOCKET;
}

void TestPeer::SendData(const std::string &bytes)
{
    if (data != INVALID_SOCKET)
        TEST_SendAll(data, bytes.data(), (int)bytes.size());
}

void TestPeer::CloseData()
{
    CloseIfOpen(data);
}

/* --- Server facts. */

std::string TEST_ServerFileText(const char *server, const char *name)
{
    const char *dir = getenv("TEST_BINARY_DIR");
    std::string path = std::string("Z:") + (dir ? dir : ".") + "/servers/" + server + "/" + name;
    std::string text;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    fclose(f);
    return text;
}

std::string TEST_ServerFact(const char *server, const char *name)
{
    // The newline put in front lets the first line match like the others, and starting the key
    // with one keeps "port" from matching inside "dataport=".
    std::string facts = "\n" + TEST_ServerFileText(server, "ports");
    std::string key = std::string("\n") + name + "=";
    size_t at = facts.find(key);
    if (at == std::string::npos)
        return "";
    at += key.size();
    // When the last line has no newline, find gives npos and the length is larger than what
    // remains, so substr stops at the end of the text.
    return facts.substr(at, facts.find('\n', at) - at);
}

/* --- Loads. */

void RecordedLoad::Make(const std::string &address)
{
    // An earlier request is released first, so one RecordedLoad can serve several loads in turn.
    Drop();
    TEST_ResetStreamRecord();
    request = REQ_New();
    FMT_RegisterConversion(request->conversions, "*/*", "www/present", TEST_RecordingConverter,
                           1.0f);
    request->flags = REQ_FLAG_SAVE;
    request->method = METHOD_GET;
    request->address = URLREC_New(address.c_str());
}

int RecordedLoad::Run(WindowRecord *window, DWORD ms)
{
    ProtocolParams *block = (ProtocolParams *)calloc(1, sizeof(ProtocolParams));
    block->request = request;
    // The thread writes through this pointer, so the RecordedLoad must outlive it. The -99 is set
    // before the thread starts and remains if no result arrives.
    block->result = &result;
    result = -99;
    AsyncThread *thread = ASYNC_StartThread(ACC_Dispatch_Async, block, window);
    TEST_RunUntilEnded(thread, ms);
    return result;
}

void RecordedLoad::Drop()
{
    if (!request)
        return;
    URLREC_Free(request->address);
    REQ_Free(request);
    // Clearing the pointer makes a later Drop harmless, such as the destructor's after an explicit
    // one.
    request = 0;
}

int TEST_RunThreadsFor(DWORD ms)
{
    DWORD start = GetTickCount();
    while (ASYNC_AnyThreads()) {
        if (GetTickCount() - start > ms)
            return 0;
        TEST_Pump(5);
    }
    // One more round follows the last thread's end, for messages that are still queued then.
    TEST_Pump(5);
    return 1;
}
