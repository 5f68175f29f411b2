/* Helpers of the FTP and Gopher tests: a scripted peer on 127.0.0.1 for
 * dialogues no real server gives (a thread runs the test's script with
 * plain blocking sockets), the facts a server fixture wrote (its port, a
 * password), loads of a Request whose data goes to the recording stream,
 * and running a window's loads to their end. */
#ifndef TESTS_NET_PEER_FIXTURE_H
#define TESTS_NET_PEER_FIXTURE_H

#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/async.h"

struct Request;
struct WindowRecord;

class TestPeer {
public:
    TestPeer();    /* listens on 127.0.0.1, on a port of its choosing */
    ~TestPeer();   /* waits for the script and closes everything */
    unsigned short port = 0;
    /* Runs the script on the peer's thread. */
    void Start(std::function<void(TestPeer &)> script);
    /* Waits for the script to end. */
    void Wait();

    /* For scripts: the connection (a new one closes the one before). */
    bool Accept(DWORD ms = 5000);
    /* The next line without its CR LF; "" when the connection ended or
     * nothing came in time (then ended is set). */
    std::string Line(DWORD ms = 5000);
    void Send(const std::string &text);
    void Close();
    /* A data listener of its own; the PASV numbers "127,0,0,1,p1,p2" of it
     * with another address when asked. */
    std::string OpenData(const char *address = "127,0,0,1");
    bool AcceptData(DWORD ms = 5000);
    void SendData(const std::string &bytes);
    void CloseData();

    std::vector<std::string> lines;   /* every line read, in order */
    bool ended = false;
    int accepted = 0;                 /* connections accepted */

private:
    SOCKET listener = INVALID_SOCKET, connection = INVALID_SOCKET;
    SOCKET dataListener = INVALID_SOCKET, data = INVALID_SOCKET;
    std::string pending;
    std::thread thread;
};

/* "name=value" lines a server fixture wrote to build/servers/<server>/ports. */
std::string TEST_ServerFact(const char *server, const char *name);
/* A file of the server's directory, read whole ("" when missing). */
std::string TEST_ServerFileText(const char *server, const char *name);

/* One load of the address through ACC_Dispatch_Async on the window, its
 * data going unchanged to the recording stream; the result, -99 when it
 * did not end in ms. */
struct RecordedLoad {
    Request *request = 0;
    int result = -99;
    void Make(const std::string &address);
    int Run(WindowRecord *window, DWORD ms = 20000);
    int Load(WindowRecord *window, const std::string &address) { Make(address); return Run(window); }
    void Drop();
    ~RecordedLoad() { Drop(); }
};

/* Pumps messages and runs slices until no thread is left or ms passed. */
int TEST_RunThreadsFor(DWORD ms);


#endif
