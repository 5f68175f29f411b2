/* Browser windows of the tests that load over real sockets. */
#include "load_window_fixture.h"

#include "../net/load_fixture.h"
#include "../net/sock_fixture.h"
#include "core/window.h"
#include "document/docdump.h"
#include "net/loadurl.h"
#include "net/winrecord.h"
#include "shell/frame.h"

// Starts loads in a window and pumps the program's threads up to a deadline, until they end or the
// page shows a text. PeerWindow builds on this: SetUp checks the sockets and the peer's port, has
// the derived class fill in the settings, and only then makes the window. TearDown closes that
// window before it stops the peer.
int TEST_LoadInWindow(WindowRecord *w, const std::string &url, DWORD ms)
{
    ACC_LoadURL(w, url.c_str(), 1, 0, 0, 0, 0, 0);
    return TEST_RunThreadsFor(ms);
}

bool TEST_WaitForShownText(WindowRecord *w, const char *text, DWORD ms)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (w->currentDoc && TEST_Texts(w->currentDoc).find(text) != std::string::npos)
            return true;
        // The unsigned difference stays right when the tick count wraps. With ms 0 the text is
        // still looked for once.
        if (GetTickCount() - start >= ms)
            return false;
        TEST_Pump(5);
    }
}

void TEST_CloseLoadWindow(WindowRecord *w, bool closeErrors)
{
    if (w) {
        if (closeErrors)
            TEST_CloseErrors(w);
        Plan_close(w);
    }
    TEST_RunThreadsFor(5000);
}

void PeerWindow::SetUp()
{
    ASSERT_TRUE(TEST_SocketsUp());
    ASSERT_NE(peer.port, 0);
    TEST_ReadyLoads();
    PointAtPeer();
    w = WIN_New(WINDOW_BROWSER);
    ASSERT_TRUE(w);
}

void PeerWindow::TearDown()
{
    TEST_CloseLoadWindow(w, true);
    peer.Close();
    peer.Wait();
}

Document *PeerWindow::Show(const std::string &url, DWORD ms)
{
    EXPECT_TRUE(TEST_LoadInWindow(w, url, ms)) << url;
    return w->currentDoc;
}

bool PeerWindow::Failed(const std::string &url)
{
    return TEST_ErrorsText(w).find("The attempt to load '" + url + "' failed.") !=
           std::string::npos;
}
