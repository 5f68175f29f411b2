// The DDE peer of the automation tests: a program of its own, in a process
// of its own, that starts the real browser, talks to its service "QUORIN"
// as a client and serves "DDEPEER" for the notices, results and requests
// that the browser sends back.
#ifndef TESTS_DDEPEER_PEER_H
#define TESTS_DDEPEER_PEER_H

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Our service name, as the tests register it with the browser.
extern const char *const kPeer;

// One transaction the browser made with us.
struct Notice {
    bool request;          // XTYP_REQUEST, else a poke
    std::string topic;
    std::string item;
    std::string data;      // a poke's data
};

// The answer of one transaction we made.
struct Answer {
    bool ok = false;       // a request answered, a poke acknowledged
    std::string bytes;
    int Number(int index = 0) const;   // the index-th 32-bit number
    std::string Text() const;          // up to the NUL
};

// Starts the browser when none runs (on the nginx test page) and the peer's
// DDE instance; false when either cannot be had.
bool EnsureBrowser();
// The browser's process, while it runs.
HANDLE BrowserProcess();
// Forgets the process after it ended (its exit code is the caller's).
void BrowserEnded();

Answer Request(const std::string &topic, const std::string &item);
Answer Poke(const std::string &topic, const std::string &item);

// Handles messages (and so incoming transactions) for up to ms, until the
// predicate holds; whether it did.
bool PumpUntil(const std::function<bool()> &done, int ms);
void Pump(int ms);

// The transactions received so far; Take removes the first one of the
// topic whose item begins with the prefix, waiting up to ms for it.
std::vector<Notice> &Received();
bool Take(const std::string &topic, const std::string &prefix, Notice *out, int ms = 15000);

// What a request of the browser on the topic is answered (a 32-bit number,
// or nothing when not set).
void AnswerRequests(const std::string &topic, int number);
void NoAnswer(const std::string &topic);

// The nginx fixture's address of a path.
std::string ServerUrl(const std::string &path);
// A Windows path for a file in the temporary directory.
std::string TempPath(const std::string &name);
std::string ReadFileText(const std::string &path);
bool WriteFileText(const std::string &path, const std::string &text);
bool FileExists(const std::string &path);

// The ids of the browser's document windows, newest first.
std::vector<int> ListWindows();
std::string Quoted(const std::string &text);

#endif
