// Loads started over DDE and what the browser tells the peer about them:
// results, progress, URL echoes, heads, forwarded loads of a scheme the
// peer took over, viewer registrations, window and application close, and
// the exit code after WWW_Exit.
#include <gtest/gtest.h>

#include <stdlib.h>

#include "peer.h"

namespace {

// The last eight arguments of WWW_OpenURL after the URL.
std::string OpenItem(const std::string &url, int window, const std::string &result,
                     const std::string &progress = "", const std::string &file = "")
{
    return Quoted(url) + "," + Quoted(file) + "," + std::to_string(window) + ",0,\"\",\"\"," +
           Quoted(progress) + "," + Quoted(result);
}

// The status of the transaction's result, waiting for it.
bool ResultOf(const std::string &topic, int transaction, int *status, Notice *n = 0)
{
    Notice got;
    if (!Take(topic, std::to_string(transaction) + ",", &got))
        return false;
    *status = atoi(got.item.c_str() + got.item.find(',') + 1);
    if (n)
        *n = got;
    return true;
}

TEST(DdeLoads, OpenURLReportsResultsEchoesAndProgress)
{
    ASSERT_TRUE(EnsureBrowser());
    Received().clear();
    ASSERT_EQ(1, Request("WWW_RegisterURLEcho", Quoted(kPeer)).Number());
    std::string page = ServerUrl("/page.html"), other = ServerUrl("/other.html");

    // into a new window, followed by the peer
    Answer a = Request("WWW_OpenURL", OpenItem(page, 0, kPeer, kPeer));
    ASSERT_TRUE(a.ok);
    int t = a.Number();
    EXPECT_GT(t, 0);
    int window = 0;
    ASSERT_TRUE(ResultOf("WWW_OpenURLResult", t, &window));
    EXPECT_GT(window, 0);
    std::vector<int> ids = ListWindows();
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(window, ids.front()) << "the new window is the newest";
    Notice echo;
    ASSERT_TRUE(Take("WWW_URLEcho", Quoted(page), &echo));
    EXPECT_EQ(Quoted(page) + ",\"text/html\"," + std::to_string(window) + ",\"\"", echo.item);
    EXPECT_FALSE(echo.request);
    EXPECT_TRUE(Take("WWW_BeginProgress", std::to_string(t) + ",", 0, 2000));
    EXPECT_TRUE(Take("WWW_SetProgressRange", std::to_string(t) + ",100", 0, 2000));
    EXPECT_TRUE(Take("WWW_EndProgress", std::to_string(t), 0, 5000));
    EXPECT_EQ(Quoted(page) + ",\"Test page\"",
              Request("WWW_GetWindowInfo", std::to_string(window)).Text());

    // into that window again: the next transaction, the same window
    a = Request("WWW_OpenURL", OpenItem(other, window, kPeer));
    EXPECT_EQ(t + 1, a.Number());
    int status = 0;
    ASSERT_TRUE(ResultOf("WWW_OpenURLResult", t + 1, &status));
    EXPECT_EQ(window, status);
    EXPECT_TRUE(Take("WWW_URLEcho", Quoted(other), 0));
    EXPECT_EQ(ids, ListWindows());

    // without a result application: -2, the window opens all the same
    a = Request("WWW_OpenURL", OpenItem(page, 0, ""));
    EXPECT_EQ(-2, a.Number());
    EXPECT_TRUE(PumpUntil([&] { return ListWindows().size() == ids.size() + 1; }, 10000));
    EXPECT_TRUE(Take("WWW_URLEcho", Quoted(page), 0));

    // a load that fails in its own window closes it and reports a failure
    a = Request("WWW_OpenURL", OpenItem("http://127.0.0.1:1/refused", 0, kPeer));
    int failed = a.Number();
    EXPECT_GT(failed, t + 1);
    ASSERT_TRUE(ResultOf("WWW_OpenURLResult", failed, &status));
    EXPECT_LT(status, 0);
    EXPECT_TRUE(PumpUntil([&] { return ListWindows().size() == ids.size() + 1; }, 10000))
        << "the failed load's window closed";
    Request("WWW_UnRegisterURLEcho", Quoted(kPeer));
}

// A progress application that answers WWW_MakingProgress with a non-zero
// number cancels the load; the bracket is closed once.
TEST(DdeLoads, AProgressApplicationCancelsTheLoad)
{
    ASSERT_TRUE(EnsureBrowser());
    Received().clear();
    AnswerRequests("WWW_MakingProgress", 1);
    Answer a = Request("WWW_OpenURL", OpenItem(ServerUrl("/big.html"), 0, kPeer, kPeer));
    ASSERT_TRUE(a.ok);
    std::string t = std::to_string(a.Number());
    EXPECT_TRUE(Take("WWW_MakingProgress", t + ",", 0));
    EXPECT_TRUE(Take("WWW_EndProgress", t, 0));
    Pump(1500);
    AnswerRequests("WWW_MakingProgress", 0);
    int more = 0;
    for (const Notice &n : Received())
        more += n.topic == "WWW_EndProgress" || n.topic == "WWW_MakingProgress";
    EXPECT_EQ(0, more) << "nothing is reported after the cancel";
}

TEST(DdeLoads, DownloadsToAFileAndHeadsReportTheirResults)
{
    ASSERT_TRUE(EnsureBrowser());
    Received().clear();
    std::string target = TempPath("ddepeer-download.html");
    DeleteFileA(target.c_str());
    Answer a = Request("WWW_OpenURL", OpenItem(ServerUrl("/page.html"), 0, kPeer, "", target));
    ASSERT_TRUE(a.ok);
    int status = -99;
    ASSERT_TRUE(ResultOf("WWW_OpenURLResult", a.Number(), &status));
    EXPECT_EQ(0, status) << "a windowless download has window id 0";
    EXPECT_NE(std::string::npos, ReadFileText(target).find("Hello from the test server."));
    DeleteFileA(target.c_str());

    // a download the server refuses fails as a refused connection does, and
    // leaves no file
    for (const char *refused : {"/no-such-page.html", "/broken", "/forbidden"}) {
        a = Request("WWW_OpenURL", OpenItem(ServerUrl(refused), 0, kPeer, "", target));
        ASSERT_TRUE(a.ok) << refused;
        status = 0;
        ASSERT_TRUE(ResultOf("WWW_OpenURLResult", a.Number(), &status)) << refused;
        EXPECT_EQ(-16, status) << refused;
        EXPECT_FALSE(FileExists(target)) << refused;
        DeleteFileA(target.c_str());
    }
    a = Request("WWW_OpenURL", OpenItem("http://127.0.0.1:1/refused", 0, kPeer, "", target));
    ASSERT_TRUE(ResultOf("WWW_OpenURLResult", a.Number(), &status));
    EXPECT_EQ(-16, status);
    EXPECT_FALSE(FileExists(target));

    a = Request("WWW_GetHTTPHead", Quoted(ServerUrl("/page.html")) + "," + Quoted(kPeer));
    ASSERT_TRUE(a.ok);
    Notice head;
    ASSERT_TRUE(ResultOf("WWW_GetHTTPHeadResult", a.Number(), &status, &head));
    EXPECT_EQ(0, status);
    EXPECT_NE(std::string::npos, head.data.find("Content-Type: text/html")) << head.data;
    EXPECT_NE(std::string::npos, head.data.find("Last-Modified")) << head.data;
}

// A scheme taken over by the peer: WWW_OpenURL of it, and a load of it in a
// window (here the address a second start hands over), reach the peer as
// WWW_OpenURL requests; the peer's result is relayed; cancelling asks the
// peer.
TEST(DdeProtocols, ATakenSchemeReachesTheApplication)
{
    ASSERT_TRUE(EnsureBrowser());
    Received().clear();
    ASSERT_TRUE(Request("WWW_RegisterProtocol", Quoted(kPeer) + ",\"peerx\"").ok);

    Answer a = Request("WWW_OpenURL", OpenItem("peerx:item-one", 0, kPeer, kPeer));
    int t = a.Number();
    EXPECT_GT(t, 0);
    Notice forwarded;
    ASSERT_TRUE(Take("WWW_OpenURL", "\"peerx:item-one\"", &forwarded));
    EXPECT_TRUE(forwarded.request);
    EXPECT_EQ("\"peerx:item-one\",\"\",0,0,\"\",\"\",\"QUORIN\",\"QUORIN\"", forwarded.item);
    // the peer (answered 4242) reports the outcome; it goes to the requester,
    // here the peer itself, once the peer's own call is over (a call back
    // into it before would stall both until the time-out)
    DWORD before = GetTickCount();
    EXPECT_FALSE(Request("WWW_OpenURLResult", "4242,7").ok) << "answers none";
    EXPECT_LT(GetTickCount() - before, 2000u);
    int status = 0;
    ASSERT_TRUE(ResultOf("WWW_OpenURLResult", t, &status));
    EXPECT_EQ(7, status);

    // cancelling a forwarded load asks the protocol application
    a = Request("WWW_OpenURL", OpenItem("peerx:item-two", 0, kPeer));
    ASSERT_TRUE(Take("WWW_OpenURL", "\"peerx:item-two\"", 0));
    before = GetTickCount();
    EXPECT_EQ(1, Request("WWW_CancelTransaction", std::to_string(a.Number())).Number());
    EXPECT_LT(GetTickCount() - before, 2000u);
    Notice cancel;
    ASSERT_TRUE(Take("WWW_CancelTransaction", "", &cancel));
    EXPECT_EQ("4242", cancel.item);

    // a load of the scheme in a window goes through the scheme's loader
    const char *dir = getenv("TEST_BINARY_DIR");
    std::string line = std::string("\"Z:") + (dir ? dir : ".") + "/lumeret.exe\" peerx:from-a-window";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back(0);
    ASSERT_TRUE(CreateProcessA(0, buffer.data(), 0, 0, FALSE, 0, 0, 0, &si, &pi));
    Notice fromWindow;
    EXPECT_TRUE(Take("WWW_OpenURL", "\"peerx:from-a-window\"", &fromWindow, 20000));
    int newest = ListWindows().front();
    EXPECT_EQ("\"peerx:from-a-window\",\"\"," + std::to_string(newest) +
                  ",0,\"\",\"\",\"QUORIN\",\"QUORIN\"",
              fromWindow.item);
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);

    Request("WWW_UnRegisterProtocol", Quoted(kPeer) + ",\"peerx\"");
    EXPECT_EQ(-5, Request("WWW_OpenURL", OpenItem("peerx:item-three", 0, kPeer)).Number());
}

TEST(DdeViewers, AViewerTakesATypeUntilItGivesItBack)
{
    ASSERT_TRUE(EnsureBrowser());
    Received().clear();
    std::string type = "application/x-ddepeer";
    std::string show = "\"C:\\\\nowhere.bin\"," + Quoted(type) + ",999999,\"\"";
    EXPECT_EQ(-1, Request("WWW_ShowFile", show).Number()) << "an unknown type";
    EXPECT_EQ(1, Request("WWW_RegisterViewer", Quoted(kPeer) + "," + Quoted(type) + ",0").Number());
    EXPECT_FALSE(Request("WWW_RegisterViewer", "\"DDEPEER-OTHER\"," + Quoted(type) + ",0").ok);
    EXPECT_FALSE(Request("WWW_ShowFile", show).ok) << "a known type, but no window 999999";
    Request("WWW_UnRegisterViewer", "\"DDEPEER-OTHER\"," + Quoted(type));
    EXPECT_FALSE(Request("WWW_RegisterViewer", "\"DDEPEER-OTHER\"," + Quoted(type) + ",0").ok)
        << "only the viewer itself gives the type back";
    Request("WWW_UnRegisterViewer", Quoted(kPeer) + "," + Quoted(type));
    EXPECT_EQ(-1, Request("WWW_ShowFile", show).Number()) << "the type made for it is gone";
}

TEST(DdeViewers, ShowFileShowsALocalFileUnderTheGivenAddress)
{
    ASSERT_TRUE(EnsureBrowser());
    Received().clear();
    std::string file = TempPath("ddepeer-shown.htm");
    ASSERT_TRUE(WriteFileText(file, "<title>Shown file</title><p>shown</p>"));
    int w = ListWindows().back();
    Answer a = Request("WWW_ShowFile", Quoted(file) + ",\"text/html\"," + std::to_string(w) +
                                           ",\"http://shown.example/x.html\"," + Quoted(kPeer));
    ASSERT_TRUE(a.ok);
    int status = 0;
    ASSERT_TRUE(ResultOf("WWW_ShowFileResult", a.Number(), &status));
    EXPECT_EQ(w, status);
    EXPECT_EQ("\"http://shown.example/x.html\",\"Shown file\"",
              Request("WWW_GetWindowInfo", std::to_string(w)).Text());

    // an address and a title that end in a backslash keep it and their end
    ASSERT_TRUE(WriteFileText(file, "<title>In C:\\dir\\</title><p>shown</p>"));
    a = Request("WWW_ShowFile", Quoted(file) + ",\"text/html\"," + std::to_string(w) +
                                    ",\"http://shown.example/dir\\\\\"," + Quoted(kPeer));
    ASSERT_TRUE(a.ok);
    ASSERT_TRUE(ResultOf("WWW_ShowFileResult", a.Number(), &status));
    EXPECT_EQ(w, status);
    EXPECT_EQ("\"http://shown.example/dir\\\\\",\"In C:\\dir\\\\\"",
              Request("WWW_GetWindowInfo", std::to_string(w)).Text());
    DeleteFileA(file.c_str());
}

// A document of a type the peer took over goes to the peer: asked whether
// it shows it from its cache, asked for a file name, told when the file
// written for it is complete.
TEST(DdeViewers, ADocumentOfATakenTypeGoesToTheViewer)
{
    ASSERT_TRUE(EnsureBrowser());
    Received().clear();
    ASSERT_EQ(1, Request("WWW_RegisterViewer", Quoted(kPeer) + ",\"text/plain\",0").Number());
    std::string url = ServerUrl("/plain.txt");
    Answer a = Request("WWW_OpenURL", OpenItem(url, 0, kPeer));
    ASSERT_TRUE(a.ok);
    int status = 0;
    ASSERT_TRUE(ResultOf("WWW_OpenURLResult", a.Number(), &status));
    Notice cache, query, file;
    ASSERT_TRUE(Take("WWW_ViewDocCache", Quoted(url), &cache));
    EXPECT_TRUE(cache.request);
    std::string window = cache.item.substr(cache.item.rfind(',') + 1);
    EXPECT_GT(atoi(window.c_str()), 0);
    ASSERT_TRUE(Take("WWW_QueryViewer", Quoted(url), &query));
    EXPECT_EQ(Quoted(url) + ",\"text/plain\"", query.item);
    ASSERT_TRUE(Take("WWW_ViewDocFile", "\"", &file));
    EXPECT_FALSE(file.request);
    size_t end = file.item.find("\",", 1);
    ASSERT_NE(std::string::npos, end);
    std::string written = file.item.substr(1, end - 1);
    EXPECT_EQ(Quoted(written) + "," + Quoted(url) + ",\"text/plain\"," + window, file.item);
    std::string text = ReadFileText(written);
    EXPECT_NE(std::string::npos, text.find("plain text")) << text;
    EXPECT_NE(std::string::npos, text.find("line two")) << text;
    Request("WWW_UnRegisterViewer", Quoted(kPeer) + ",\"text/plain\"");
    EXPECT_EQ(1, Request("WWW_RegisterViewer", Quoted(kPeer) + ",\"text/plain\",0").Number())
        << "a built-in type keeps its row";
    Request("WWW_UnRegisterViewer", Quoted(kPeer) + ",\"text/plain\"");
}

// Runs last of this program's tests (the browser is started again should
// another follow).
TEST(DdeZNotices, WindowCloseAppCloseAndExitWithZero)
{
    ASSERT_TRUE(EnsureBrowser());
    Received().clear();
    Answer a = Request("WWW_OpenURL", OpenItem(ServerUrl("/other.html"), 0, kPeer));
    int window = 0;
    ASSERT_TRUE(ResultOf("WWW_OpenURLResult", a.Number(), &window));
    // the topmost window, named as -1, is registered under its own number
    EXPECT_EQ(window, Request("WWW_Activate", std::to_string(window)).Number());
    EXPECT_EQ(window, Request("WWW_RegisterWindowClose", Quoted(kPeer) + ",-1").Number());
    HWND frame = FindWindowA("Quorin_Frame", 0);
    ASSERT_TRUE(frame);
    PostMessageA(frame, WM_CLOSE, 0, 0);
    Notice closed;
    ASSERT_TRUE(Take("WWW_WindowClose", std::to_string(window) + ",", &closed));
    EXPECT_EQ(std::to_string(window) + ",0", closed.item);

    std::vector<int> left = ListWindows();
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(1, Request("WWW_RegisterAppClose", Quoted(kPeer)).Number());
    EXPECT_EQ(left.back(),
              Request("WWW_RegisterWindowClose", Quoted(kPeer) + "," + std::to_string(left.back()))
                  .Number());
    EXPECT_FALSE(Request("WWW_Exit", "").ok) << "answers none";
    Notice app;
    EXPECT_TRUE(Take("WWW_AppClose", "", &app));
    EXPECT_EQ("QUORIN", app.item);
    EXPECT_TRUE(Take("WWW_WindowClose", std::to_string(left.back()) + ",", &closed));
    EXPECT_EQ(std::to_string(left.back()) + ",1", closed.item) << "while the program exits";
    HANDLE process = BrowserProcess();
    DWORD code = 99;
    bool ended = PumpUntil([&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, 15000);
    EXPECT_TRUE(ended);
    if (!ended)
        TerminateProcess(process, 3);
    GetExitCodeProcess(process, &code);
    EXPECT_EQ(0u, code);
    BrowserEnded();
}

// Whatever a test left running ends with the program.
class BrowserEnvironment : public ::testing::Environment {
public:
    void TearDown() override
    {
        HANDLE process = BrowserProcess();
        if (!process || WaitForSingleObject(process, 0) == WAIT_OBJECT_0) {
            BrowserEnded();
            return;
        }
        Request("WWW_Exit", "");
        if (!PumpUntil([&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, 10000))
            TerminateProcess(process, 3);
        BrowserEnded();
    }
};

const ::testing::Environment *const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new BrowserEnvironment);

}  // namespace
