/* The browser against misbehaving servers (tests/servers/hostile.sh): pages
 * that never end stop at the most a document may hold and stay on screen
 * while the frame keeps answering and memory stays bounded, pages cut short
 * are shown as incomplete and never cached, and a group page takes time in
 * proportion to its articles. */
#include <gtest/gtest.h>
#include <string.h>
#include <windows.h>

#include <string>
#include <vector>

#include "../net/dcache_fixture.h"
#include "../net/load_fixture.h"
#include "../net/net_fixture.h"
#include "../net/peer_fixture.h"
#include "../net/sock_fixture.h"
#include "core/async.h"
#include "core/prefs.h"
#include "core/window.h"
#include "document/builder.h"
#include "document/docdump.h"
#include "document/document.h"
#include "lumeret_shell_ids.h"
#include "net/dcache.h"
#include "net/loadurl.h"
#include "net/netsock.h"
#include "net/response.h"
#include "net/winrecord.h"
#include "load_window_fixture.h"
#include "shell/frame.h"

namespace {

// Looks up a port the hostile servers announced; an empty answer means they did not start. Both
// halves of the tests get their addresses here: HostileBrowser starts the real program and watches
// it from another process, HostilePeer runs the loading code in this one, slice by slice, where
// documents and caches can be inspected.
std::string Port(const char *name)
{
    return TEST_ServerFact("hostile", name);
}

// The path is appended straight after the port, so it has to begin with a slash.
std::string HttpUrl(const char *path)
{
    return "http://127.0.0.1:" + Port("http") + path;
}

/* --- The real browser, watched from outside. */

const char kTooLarge[] = "is too large to be shown whole";

struct Watched {
    DWORD longestAnswer = 0;     /* ms the frame took for a WM_NULL, the longest */
    bool unanswered = false;     /* a WM_NULL got no answer within a second */
    SIZE_T peakMemory = 0;       /* private committed bytes, the most seen */
};

/* The private memory the process has committed (its heaps among it). */
SIZE_T CommittedMemory(HANDLE process)
{
    SIZE_T total = 0;
    MEMORY_BASIC_INFORMATION region;
    const char *at = 0;
    // The walk goes from region to region and ends when VirtualQueryEx fills in less than a whole
    // record, as it does past the last address it can describe.
    while (VirtualQueryEx(process, at, &region, sizeof region) == sizeof region) {
        // Mapped files and program images are left out, so the size of the loaded libraries does
        // not count against the bound.
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            total += region.RegionSize;
        const char *next = (const char *)region.BaseAddress + region.RegionSize;
        // At the top of the address space the sum can wrap to a low address; without this check
        // the walk would begin again and not end.
        if (next <= at)
            break;
        at = next;
    }
    return total;
}

// Runs the browser as a process of its own. SetUp points the news server setting at the hostile
// server before a test calls Start, and TearDown ends the process before it puts the setting back.
struct HostileBrowser : testing::Test {
    PROCESS_INFORMATION pi = {};
    HWND frame = 0;
    std::string ini, savedServer;

    void SetUp() override
    {
        ASSERT_FALSE(Port("news").empty()) << "the hostile servers did not start";
        ASSERT_EQ(nullptr, FindWindowA("Quorin_Frame", 0)) << "a browser is already running";
        char path[MAX_PATH];
        GetWindowsDirectoryA(path, sizeof path);
        ini = std::string(path) + "\\lumeret.ini";
        // A key that does not exist reads as "". TearDown then passes a null value, which removes
        // the key again instead of leaving an empty one.
        char saved[300] = "";
        GetPrivateProfileStringA("Services", "NNTP_Server", "", saved, sizeof saved, ini.c_str());
        savedServer = saved;
        WritePrivateProfileStringA("Services", "NNTP_Server", ("127.0.0.1:" + Port("news")).c_str(),
                                   ini.c_str());
    }
    void TearDown() override
    {
        Stop();
        WritePrivateProfileStringA("Services", "NNTP_Server",
                                   savedServer.empty() ? 0 : savedServer.c_str(), ini.c_str());
    }
    // Asks the frame to close as a user would and gives it 20 seconds; a browser that hangs is a
    // failure and is killed, so that it cannot disturb the next case. Without a process it does
    // nothing, which lets TearDown call it after a test already has.
    void Stop()
    {
        if (!pi.hProcess)
            return;
        PostMessageA(frame, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0) {
            ADD_FAILURE() << "the browser did not end";
            TerminateProcess(pi.hProcess, 3);
        }
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
        // The cleared handles make a second Stop harmless, and Start searches for a frame only
        // while this field is 0.
        pi = {};
        frame = 0;
    }
    void Start(const std::string &url)
    {
        const char *dir = getenv("TEST_BINARY_DIR");
        // Z: is the drive under which Wine shows the host's root directory, so a Unix build path
        // works once its slashes are turned round.
        std::string program = "Z:" + std::string(dir ? dir : ".") + "/lumeret.exe";
        for (char &c : program)
            if (c == '/')
                c = '\\';
        std::string line = "\"" + program + "\" -nosplash " + url;
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        // CreateProcess takes the command line as a writable buffer, hence the copy and the zero
        // added at its end.
        std::vector<char> buffer(line.begin(), line.end());
        buffer.push_back(0);
        ASSERT_TRUE(CreateProcessA(0, buffer.data(), 0, 0, FALSE, 0, 0, 0, &si, &pi)) << line;
        // Up to 300 looks 100 ms apart, about 30 seconds. The process id picks out this browser's
        // frame among the windows of the same class.
        for (int t = 0; t < 300 && !frame; t++) {
            for (HWND h = FindWindowA("Quorin_Frame", 0); h && !frame;
                 h = FindWindowExA(0, h, "Quorin_Frame", 0)) {
                DWORD owner = 0;
                GetWindowThreadProcessId(h, &owner);
                if (owner == pi.dwProcessId)
                    frame = h;
            }
            if (!frame)
                Sleep(100);
        }
        ASSERT_TRUE(frame) << "no frame of the browser";
    }
    // #32770 is the class of every standard dialog, so the title and the process id are both
    // needed to find the right one.
    HWND ErrorsWindow()
    {
        for (HWND h = FindWindowA("#32770", "Errors"); h; h = FindWindowExA(0, h, "#32770", "Errors")) {
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            if (owner == pi.dwProcessId)
                return h;
        }
        return 0;
    }
    /* The text of the browser's Errors window, "" while it has none. */
    std::string Errors(DWORD ms)
    {
        if (HWND h = ErrorsWindow()) {
            // Static because 65536 wide characters take 128 KB, a lot for a stack. The text of one
            // call is overwritten by the next.
            static wchar_t wide[65536];
            wide[0] = 0;
            DWORD_PTR got = 0;
            // The timeout keeps a browser that hangs from hanging the test too; its text then
            // counts as empty.
            if (!SendMessageTimeoutW(GetDlgItem(h, IDC_ERRORS_TEXT), WM_GETTEXT, 65536, (LPARAM)wide,
                                     SMTO_NORMAL, ms, &got))
                return "";
            std::string text(wcslen(wide), ' ');
            // Characters outside ASCII become '?', so searches in the result work for ASCII text
            // alone.
            for (size_t i = 0; i < text.size(); i++)
                text[i] = wide[i] < 128 ? (char)wide[i] : '?';
            return text;
        }
        return "";
    }
    void CloseErrors()
    {
        DWORD_PTR result = 0;
        if (HWND h = ErrorsWindow())
            SendMessageTimeoutA(h, WM_CLOSE, 0, 0, SMTO_NORMAL, 5000, &result);
    }
    // For a window of another process GetWindowText reads the caption kept by the system and sends
    // no message, so this returns even if the browser hangs.
    std::string Title()
    {
        char text[256] = "";
        GetWindowTextA(frame, text, sizeof text);
        return text;
    }
    /* Sends WM_NULL to the frame every 50 ms, noting how long each answer
     * took and the memory the process holds, until the Errors window holds
     * the text or ms passed; then goes on for linger ms. */
    Watched Watch(const char *text, DWORD ms, DWORD linger)
    {
        Watched w;
        DWORD start = GetTickCount(), found = 0;
        // found is both flag and time stamp. The limit ms also covers the lingering: with 60000
        // and 3000, a text seen at 10 s ends the watch at about 13 s, one seen at 59 s at 60 s.
        while (GetTickCount() - start < ms && (!found || GetTickCount() - found < linger)) {
            DWORD sent = GetTickCount();
            DWORD_PTR result = 0;
            // A missed answer still enters longestAnswer, with about the 1000 ms of the timeout.
            if (!SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &result))
                w.unanswered = true;
            DWORD took = GetTickCount() - sent;
            if (took > w.longestAnswer)
                w.longestAnswer = took;
            SIZE_T memory = CommittedMemory(pi.hProcess);
            if (memory > w.peakMemory)
                w.peakMemory = memory;
            if (!found && Errors(1000).find(text) != std::string::npos)
                found = GetTickCount();
            Sleep(50);
        }
        EXPECT_TRUE(found) << "no \"" << text << "\" in " << ms << " ms: " << Errors(1000);
        return w;
    }
};

/* What the program holds beside one full document: itself, the layout of
 * the page, receive buffers. */
const SIZE_T kMargin = 64u << 20;

// Each case gets a new process, so that its peak memory is its own and not left over from the page
// before.
TEST_F(HostileBrowser, HostilePagesThatNeverEndStopAtTheBoundAndTheFrameAnswersThroughout)
{
    struct Case {
        std::string url, title;
    } cases[] = {
        {"news:endless@hostile.example", "An article that never ends"},
        {"news:*", "Available Newsgroups"},
        {HttpUrl("/endless.html"), "Endless page"},
        {HttpUrl("/endless.txt"), ""},
        {"news:big/1-300000", "Newsgroup big (Articles 1 - 300000)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        Start(c.url);
        // An ASSERT that fails inside Start leaves Start alone; this check is what leaves the
        // test.
        if (HasFatalFailure())
            return;
        // Three more seconds after the message show whether memory keeps growing once the document
        // has been cut.
        Watched w = Watch(kTooLarge, 60000, 3000);
        EXPECT_FALSE(w.unanswered) << "longest answer " << w.longestAnswer << " ms";
        EXPECT_LT(w.peakMemory, (SIZE_T)BLD_MAX_DOCUMENT + kMargin);
        printf("%s: longest WM_NULL answer %lu ms, peak private memory %lu MB\n", c.url.c_str(),
               w.longestAnswer, (unsigned long)(w.peakMemory >> 20));
        // The plain text page brings no title of its own, so its caption is not checked.
        if (!c.title.empty()) {
            EXPECT_EQ(Title(), c.title);
        }
        Stop();
    }
}

// Returning FALSE stops the enumeration at the first visible match. With no match the caller's
// handle keeps its 0.
BOOL CALLBACK FindView(HWND window, LPARAM found)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    if (strstr(name, "HTML") && IsWindowVisible(window)) {
        *(HWND *)found = window;
        return FALSE;
    }
    return TRUE;
}

/* Pixels of the window that differ from its top left one (the page's
 * background). */
int DrawnPixels(HWND window)
{
    RECT r;
    GetClientRect(window, &r);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    // The pixels come from the screen and not from the window, so whatever lies in front of it is
    // counted too.
    HDC screen = GetDC(0), copy = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right, r.bottom);
    HGDIOBJ old = SelectObject(copy, bitmap);
    BitBlt(copy, 0, 0, r.right, r.bottom, screen, origin.x, origin.y, SRCCOPY);
    COLORREF background = GetPixel(copy, 0, 0);
    int drawn = 0;
    // Every second pixel in both directions is sampled, a quarter of them; a result of 100 stands
    // for roughly 400 drawn pixels.
    for (int y = 0; y < r.bottom; y += 2)
        for (int x = 0; x < r.right; x += 2)
            drawn += GetPixel(copy, x, y) != background;
    // A bitmap cannot be deleted while it is selected into a device context.
    SelectObject(copy, old);
    DeleteObject(bitmap);
    DeleteDC(copy);
    ReleaseDC(0, screen);
    return drawn;
}

TEST_F(HostileBrowser, APageCutShortIsShownWithWhatArrived)
{
    for (const char *path : {"/short.html", "/reset.html"}) {
        SCOPED_TRACE(path);
        Start(HttpUrl(path));
        if (HasFatalFailure())
            return;
        Watch("the page is incomplete", 20000, 500);
        // A page cut short is reported as incomplete, which must not come with a report that the
        // load failed.
        EXPECT_EQ(Errors(1000).find("failed"), std::string::npos) << Errors(1000);
        EXPECT_EQ(Title(), "Cut short");
        CloseErrors();   /* nothing in front of the page */
        HWND view = 0;
        EnumChildWindows(frame, FindView, (LPARAM)&view);
        ASSERT_TRUE(view);
        int drawn = 0;
        // The page may be painted some time after the message appears, so the test looks up to 50
        // times with 100 ms between.
        for (int t = 0; t < 50 && drawn < 100; t++, Sleep(100))
            drawn = DrawnPixels(view);
        EXPECT_GE(drawn, 100) << "the page area is blank";
        Stop();
    }
}

/* --- In the test program. */

struct HostilePeer : DiskCacheTest {
    WindowRecord *w = 0;
    void SetUp() override
    {
        ASSERT_TRUE(TEST_SocketsUp());
        ASSERT_FALSE(Port("http").empty()) << "the hostile servers did not start";
        TEST_LoadSettings();
        DiskCacheTest::SetUp();
        Start();
        ASYNC_Init();
        TEST_WarmAtoms();
        gNetReceive = NET_Recv_Async;
        // The settings loaded above may name a proxy and another news server; both are overridden
        // after the loading, or the requests would not reach the hostile servers.
        gPrefs.HTTP_Proxy_Server[0] = 0;
        snprintf(gPrefs.NNTP_Server, sizeof gPrefs.NNTP_Server, "127.0.0.1:%s",
                 Port("news").c_str());
        w = WIN_New(WINDOW_BROWSER);
        ASSERT_TRUE(w);
    }
    void TearDown() override
    {
        // The window and its document go before the cache directory they were loaded with.
        TEST_CloseLoadWindow(w, true);
        DiskCacheTest::TearDown();
    }
    /* Runs the window's threads to their end, slice by slice; the longest
     * slice in ms. */
    DWORD Run(const std::string &url, DWORD ms)
    {
        ACC_LoadURL(w, url.c_str(), 1, 0, 0, 0, 0, 0);
        DWORD start = GetTickCount(), longest = 0;
        while (ASYNC_AnyThreads() && GetTickCount() - start < ms) {
            // The slice alone is timed; dispatching the messages that came in meanwhile does not
            // count.
            DWORD before = GetTickCount();
            ASYNC_RunSlice();
            if (GetTickCount() - before > longest)
                longest = GetTickCount() - before;
            MSG msg;
            while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
        }
        // The loop also ends when the time is up, so threads that are left mean a load that did
        // not finish.
        EXPECT_FALSE(ASYNC_AnyThreads()) << url << " still loading after " << ms << " ms";
        return longest;
    }
};

// The two paths end the connection early in different ways but must have the same outcome: the
// text that arrived is shown, while neither the window's cache nor the one on disk may offer it
// later as a whole page.
TEST_F(HostilePeer, ABodyCutShortIsShownAsIncompleteAndNeverCached)
{
    for (const char *path : {"/short.html", "/reset.html"}) {
        SCOPED_TRACE(path);
        std::string url = HttpUrl(path);
        Run(url, 20000);
        std::string errors = TEST_ErrorsText(w);
        EXPECT_EQ(errors.find("failed"), std::string::npos) << errors;
        EXPECT_NE(errors.find("The connection ended before all of '" + url +
                              "' had arrived: the page is incomplete."),
                  std::string::npos)
            << errors;
        TEST_CloseErrors(w);
        Document *d = w->currentDoc;
        ASSERT_TRUE(d);
        EXPECT_STREQ(d->title, "Cut short");
        EXPECT_NE(TEST_Texts(d).find("What arrived before the end."), std::string::npos);
        EXPECT_FALSE(d->complete) << "kept in the window's cache as if whole";
        EXPECT_EQ(DCACHE_Lookup(url.c_str(), 0, 0, 0), nullptr) << "kept on disk as if whole";
    }
}

TEST_F(HostilePeer, AMenuThatNeverEndsStopsAtTheBoundAndStays)
{
    std::string url = "gopher://127.0.0.1:" + Port("gopher") + "/1/";
    // Type 1 in a gopher address is a menu, so the page is built from item lines and not from a
    // document the server sends.
    Run(url, 60000);
    EXPECT_NE(TEST_ErrorsText(w).find(kTooLarge), std::string::npos) << TEST_ErrorsText(w);
    Document *d = w->currentDoc;
    ASSERT_TRUE(d);
    // Item 1000 shows that a long stretch of the menu was kept, not just the message about its
    // size.
    EXPECT_NE(TEST_Texts(d).find("Item 1000 of a menu that never ends"), std::string::npos);
    EXPECT_FALSE(d->complete) << "a page cut at the bound is kept as if whole";
}

/* Each Subject and From line finds its article at once: ten times the
 * articles take about ten times as long, not a hundred (the subjects come
 * newest first; the larger page stops at the bound). */
TEST_F(HostilePeer, AGroupPageTakesTimeInProportionToItsArticles)
{
    DWORD times[2];
    const int sizes[2] = {30000, 300000};
    for (int i = 0; i < 2; i++) {
        std::string range = "1-" + std::to_string(sizes[i]);
        DWORD start = GetTickCount();
        Run("news:big/" + range, 120000);
        times[i] = GetTickCount() - start;
        TEST_CloseErrors(w);
        Document *d = w->currentDoc;
        ASSERT_TRUE(d);
        // Position 1 is the hyphen, as the range begins with the single digit 1: "1-30000" becomes
        // "1 - 30000". This changes range itself, so it has to come after the load.
        EXPECT_EQ(std::string(d->title), "Newsgroup big (Articles " + range.replace(1, 1, " - ") + ")");
        std::string links = TEST_Links(d);
        for (int n : {1, 2, 20000}) {
            std::string entry = "#" + std::to_string(n) + " \"Subject of article " +
                                std::to_string(n) + "\" - Writer -> news:art" + std::to_string(n) +
                                "@big.example\n";
            EXPECT_NE(links.find(entry), std::string::npos) << entry;
        }
    }
    printf("%d articles: %lu ms, %d articles: %lu ms\n", sizes[0], times[0], sizes[1], times[1]);
    // 30 lies between the 10 of linear growth and the 100 of quadratic growth, with room for
    // uneven timing: if the small page takes 1 s, the large one must stay below 30 s.
    EXPECT_LT(times[1], 30 * times[0]);
}

}  // namespace
