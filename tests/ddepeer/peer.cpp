/*
 * Talks to the browser over DDEML in both directions from a single thread. Request and Poke go out
 * through Transact, while Callback files what the browser sends in gReceived, where Take picks it
 * up. DDEML delivers these callbacks through window messages, so nothing arrives unless a pump
 * loop or a synchronous transaction is running; a test that merely slept would receive nothing.
 * EnsureBrowser has to succeed first, since it creates the DDE instance, registers the service
 * name and leaves the browser's process in gBrowser.
 */
#include "peer.h"

#include <ddeml.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <map>

const char *const kPeer = "DDEPEER";

namespace {

DWORD gInstance;
HSZ gOwnService;
PROCESS_INFORMATION gBrowser;
std::vector<Notice> gReceived;
int gOpenIncoming;   // conversations the browser opened with us
// Topics found here are answered with their number, others fail; 4242 is thus the transaction
// number the browser gets for a load it forwards.
std::map<std::string, int> gAnswers = {
    {"WWW_OpenURL", 4242}, {"WWW_MakingProgress", 0}, {"WWW_CancelTransaction", 1}};

std::string HszText(HSZ hsz)
{
    char buffer[2048] = "";
    if (hsz)
        DdeQueryStringA(gInstance, hsz, buffer, sizeof buffer, CP_WINANSI);
    return buffer;
}

HDDEDATA CALLBACK Callback(UINT type, UINT format, HCONV conversation, HSZ hsz1, HSZ hsz2,
                           HDDEDATA data, ULONG_PTR, ULONG_PTR)
{
    (void)format;
    switch (type) {
    case XTYP_CONNECT:
        return (HDDEDATA)(UINT_PTR)(DdeCmpStringHandles(hsz2, gOwnService) == 0);
    case XTYP_CONNECT_CONFIRM:
        gOpenIncoming++;
        return 0;
    case XTYP_DISCONNECT: {
        CONVINFO info = {};
        info.cb = sizeof info;
        // Conversations we opened as client carry ST_CLIENT and were not counted on confirmation,
        // so taking them off would let Transact go ahead too early.
        if (DdeQueryConvInfo(conversation, QID_SYNC, &info) && !(info.wStatus & ST_CLIENT) &&
            gOpenIncoming > 0)
            gOpenIncoming--;
        return 0;
    }
    case XTYP_POKE:
    case XTYP_REQUEST: {
        Notice n;
        n.request = type == XTYP_REQUEST;
        n.topic = HszText(hsz1);
        n.item = HszText(hsz2);
        if (data) {
            DWORD size = DdeGetData(data, 0, 0, 0);
            std::string bytes(size, '\0');
            if (size)
                DdeGetData(data, (LPBYTE)&bytes[0], size, 0);
            n.data = bytes;
        }
        gReceived.push_back(n);
        if (getenv("DDEPEER_TRACE"))
            fprintf(stderr, "peer got %s %s at %lu\n", n.topic.c_str(), n.item.c_str(),
                    (unsigned long)GetTickCount());
        if (type == XTYP_POKE)
            return (HDDEDATA)DDE_FACK;
        auto answer = gAnswers.find(n.topic);
        if (answer == gAnswers.end())
            return 0;
        // The answer is the number's four bytes as they lie in memory, 4242 being 92 10 00 00,
        // although the format is named CF_TEXT.
        int value = answer->second;
        return DdeCreateDataHandle(gInstance, (LPBYTE)&value, 4, 0, hsz2, CF_TEXT, 0);
    }
    }
    return 0;
}

bool StartPeer()
{
    if (gInstance)
        return true;
    if (DdeInitializeA(&gInstance, (PFNCALLBACK)Callback, APPCLASS_STANDARD, 0) !=
        DMLERR_NO_ERROR)
        return false;
    gOwnService = DdeCreateStringHandleA(gInstance, kPeer, CP_WINANSI);
    return DdeNameService(gInstance, gOwnService, 0, DNS_REGISTER) != 0;
}

std::string ProgramPath()
{
    const char *dir = getenv("TEST_BINARY_DIR");
    std::string path = std::string("Z:") + (dir ? dir : ".") + "/lumeret.exe";
    for (char &c : path)
        if (c == '/')
            c = '\\';
    return path;
}

bool Running()
{
    return gBrowser.hProcess && WaitForSingleObject(gBrowser.hProcess, 0) == WAIT_TIMEOUT;
}

}  // namespace

// Reads little-endian bytes: FB FF FF FF gives -5. Index 1 needs at least 8 bytes; a shorter or
// failed answer gives 0x7fffffff, so a comparison with an expected number fails without a separate
// check of ok.
int Answer::Number(int index) const
{
    size_t at = (size_t)index * 4;
    if (bytes.size() < at + 4)
        return 0x7fffffff;
    const unsigned char *b = (const unsigned char *)bytes.data() + at;
    return (int)(b[0] | (b[1] << 8) | (b[2] << 16) | ((unsigned)b[3] << 24));
}

std::string Answer::Text() const
{
    return std::string(bytes.c_str());
}

bool EnsureBrowser()
{
    if (!StartPeer())
        return false;
    if (Running())
        return true;
    BrowserEnded();
    std::string line = "\"" + ProgramPath() + "\" -nosplash " + ServerUrl("/page.html");
    STARTUPINFOA si;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back(0);
    if (!CreateProcessA(0, buffer.data(), 0, 0, FALSE, 0, 0, 0, &si, &gBrowser))
        return false;
    // ready once the service answers and the first window shows its page
    return PumpUntil(
        [] {
            Answer a = Request("WWW_GetWindowInfo", "-1");
            return a.ok && a.Text().find("Test page") != std::string::npos;
        },
        30000);
}

HANDLE BrowserProcess()
{
    return gBrowser.hProcess;
}

void BrowserEnded()
{
    if (gBrowser.hProcess) {
        CloseHandle(gBrowser.hProcess);
        CloseHandle(gBrowser.hThread);
    }
    memset(&gBrowser, 0, sizeof gBrowser);
}

// Opens a conversation for one transaction and closes it again, so each call stands alone. A
// failed connection, a refusal and a time-out all come back as ok being false.
static Answer Transact(const std::string &topic, const std::string &item, UINT type)
{
    Answer a;
    if (!StartPeer())
        return a;
    // The browser closes the conversation of its last notice in a
    // synchronous call of its own: a call back into it before that is over
    // would stall both programs.
    PumpUntil([] { return gOpenIncoming == 0; }, 3000);
    DWORD began = GetTickCount();
    if (getenv("DDEPEER_TRACE"))
        fprintf(stderr, "peer asks %s %s at %lu\n", topic.c_str(), item.c_str(),
                (unsigned long)began);
    HSZ service = DdeCreateStringHandleA(gInstance, "QUORIN", CP_WINANSI);
    HSZ t = DdeCreateStringHandleA(gInstance, topic.c_str(), CP_WINANSI);
    // DDEML has no handle for an empty string: a blank stands for no arguments
    HSZ i = DdeCreateStringHandleA(gInstance, item.empty() ? " " : item.c_str(), CP_WINANSI);
    HCONV c = DdeConnect(gInstance, service, t, 0);
    if (c) {
        DWORD result = 0;
        static BYTE empty[1] = {0};
        // This waits up to 10 seconds in DDEML's own message loop, so Callback can run and add to
        // gReceived meanwhile. A poke carries one zero byte as data; its arguments travel in the
        // item name like those of a request.
        HDDEDATA d = DdeClientTransaction(type == XTYP_POKE ? empty : 0, type == XTYP_POKE ? 1 : 0,
                                          c, i, CF_TEXT, type, 10000, &result);
        if (type == XTYP_REQUEST && d) {
            DWORD size = DdeGetData(d, 0, 0, 0);
            a.bytes.assign(size, '\0');
            if (size)
                DdeGetData(d, (LPBYTE)&a.bytes[0], size, 0);
            DdeFreeDataHandle(d);
            a.ok = true;
        } else if (type == XTYP_POKE) {
            // For a poke d is only a success flag, not a data handle, so it must not be freed.
            a.ok = d != 0 && (result & DDE_FACK);
        }
        DdeDisconnect(c);
    }
    DdeFreeStringHandle(gInstance, service);
    DdeFreeStringHandle(gInstance, t);
    DdeFreeStringHandle(gInstance, i);
    if (getenv("DDEPEER_TRACE") && GetTickCount() - began > 300)
        fprintf(stderr, "%s %s: %lu ms, connected %d, error %x\n", topic.c_str(), item.c_str(),
                (unsigned long)(GetTickCount() - began), c != 0, DdeGetLastError(gInstance));
    return a;
}

Answer Request(const std::string &topic, const std::string &item)
{
    return Transact(topic, item, XTYP_REQUEST);
}

Answer Poke(const std::string &topic, const std::string &item)
{
    return Transact(topic, item, XTYP_POKE);
}

// Handles messages first, then tests, then looks at the clock, so done() is tried at least once
// even with ms 0. done() may itself send a request, and the time that takes can push the total
// past ms.
bool PumpUntil(const std::function<bool()> &done, int ms)
{
    DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (done())
            return true;
        // Unsigned subtraction survives the wrap of the tick count: from 0xfffffff0 to 0x10 is 32
        // ms.
        if ((int)(GetTickCount() - start) >= ms)
            return false;
        // Wakes after 20 ms even without a message, for conditions such as a process ending that
        // send none.
        MsgWaitForMultipleObjects(0, 0, FALSE, 20, QS_ALLINPUT);
    }
}

void Pump(int ms)
{
    PumpUntil([] { return false; }, ms);
}

std::vector<Notice> &Received()
{
    return gReceived;
}

// Removing the match lets a second Take find the next notice of the same kind. An empty prefix
// matches every item, and a comma in the prefix keeps 12 from matching 123. After a time-out the
// caller's notice is unchanged.
bool Take(const std::string &topic, const std::string &prefix, Notice *out, int ms)
{
    DWORD began = GetTickCount();
    bool found = PumpUntil(
        [&] {
            for (size_t i = 0; i < gReceived.size(); i++)
                if (gReceived[i].topic == topic && gReceived[i].item.compare(0, prefix.size(), prefix) == 0) {
                    if (out)
                        *out = gReceived[i];
                    gReceived.erase(gReceived.begin() + i);
                    return true;
                }
            return false;
        },
        ms);
    if (getenv("DDEPEER_TRACE"))
        fprintf(stderr, "Take %s %s: %d after %lu ms\n", topic.c_str(), prefix.c_str(), found,
                (unsigned long)(GetTickCount() - began));
    return found;
}

void AnswerRequests(const std::string &topic, int number)
{
    gAnswers[topic] = number;
}

void NoAnswer(const std::string &topic)
{
    gAnswers.erase(topic);
}

std::string ServerUrl(const std::string &path)
{
    const char *dir = getenv("TEST_BINARY_DIR");
    std::string text = ReadFileText(std::string("Z:") + (dir ? dir : ".") + "/servers/nginx/ports");
    size_t at = text.find("http=");
    // Steps over the five characters of "http="; without that entry the port is 0.
    int port = at == std::string::npos ? 0 : atoi(text.c_str() + at + 5);
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

std::string TempPath(const std::string &name)
{
    char directory[MAX_PATH] = "";
    GetTempPathA(sizeof directory, directory);
    char full[MAX_PATH] = "";
    if (!GetLongPathNameA(directory, full, sizeof full))
        strcpy(full, directory);
    std::string path = full;
    if (!path.empty() && path.back() != '\\')
        path += '\\';
    return path + name;
}

std::string ReadFileText(const std::string &path)
{
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return "";
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    fclose(f);
    return text;
}

bool WriteFileText(const std::string &path, const std::string &text)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose comes first so that the file is closed even after a short write, and buffered data
    // that cannot be written out counts as a failure.
    return fclose(f) == 0 && ok;
}

bool FileExists(const std::string &path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<int> ListWindows()
{
    std::vector<int> ids;
    Answer a = Request("WWW_ListWindows", "");
    if (!a.ok)
        return ids;
    // The answer is a count followed by that many ids: 2, 7, 5 gives 7 and 5.
    int count = a.Number(0);
    for (int i = 0; i < count; i++)
        ids.push_back(a.Number(i + 1));
    return ids;
}

// Only quotes get a backslash: a"b becomes "a\"b"; backslashes in the text pass unchanged.
std::string Quoted(const std::string &text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '\\';
        out += c;
    }
    return out + "\"";
}
