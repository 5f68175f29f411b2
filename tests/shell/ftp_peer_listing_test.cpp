/* FTP directory listings from a scripted peer shown in browser windows:
 * only complete lines, sorted without case, and a line far too long left
 * out with a report. */
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "../net/alloc_counter.h"
#include "../net/ftp_fixture.h"
#include "../net/load_fixture.h"
#include "../net/net_fixture.h"
#include "../net/peer_fixture.h"
#include "../net/sock_fixture.h"
#include "core/async.h"
#include "core/busy.h"
#include "core/error.h"
#include "core/prefs.h"
#include "core/window.h"
#include "document/docdump.h"
#include "document/document.h"
#include "lumeret_ids.h"
#include "net/ftp.h"
#include "net/loadurl.h"
#include "net/netsock.h"
#include "net/request.h"
#include "net/response.h"
#include "net/stream.h"
#include "net/winrecord.h"
#include "shell/frame.h"

namespace {

/* The completion reply of a transfer is read before the load ends, so a
 * late one is not taken for the answer to the next load's command. */
TEST_F(FtpPeer, AListingKeepsOnlyCompleteLinesSortedWithoutCase)
{
    peer.Start([](TestPeer &p) {
        Converse(p, Join(kLogin, {"227", "200 Type set", "550 Not a file", "250 Changed",
                                  "150 Here comes the list", "!226 Done"}),
                 "b\r\nA\r\n\r\na\nlast without an end");
        p.Line(300);
    });
    WindowRecord *w = WIN_New(WINDOW_BROWSER);
    ASSERT_TRUE(w);
    ACC_LoadURL(w, Url("/dir").c_str(), 1, 0, 0, 0, 0, 0);
    EXPECT_TRUE(TEST_RunThreadsFor(10000));
    ASSERT_TRUE(w->currentDoc);
    std::string base = Url("/");
    EXPECT_EQ(TEST_Links(w->currentDoc), "Up to / -> ftp://127.0.0.1:" + std::to_string(peer.port) +
                                             "\nA -> " + base + "dir/A\na -> " + base +
                                             "dir/a\nb -> " + base + "dir/b\n");
    EXPECT_STREQ(w->currentDoc->title, "dir directory");
    Plan_close(w);
    TEST_RunThreadsFor(5000);
    peer.Close();
    peer.Wait();
    EXPECT_EQ(peer.lines.back(), "NLST");
}

TEST_F(FtpPeer, AListingLineFarTooLongIsLeftOutAndTheRestShown)
{
    peer.Start([](TestPeer &p) {
        Converse(p, Join(kLogin, {"227", "200 Type set", "550 Not a file", "250 Changed",
                                  "150 Here comes the list", "!226 Done"}),
                 "a\r\n" + std::string(FTP_MAX_LINE + 10, 'n') + "\r\nb\r\n");
        p.Line(300);
    });
    WindowRecord *w = WIN_New(WINDOW_BROWSER);
    ASSERT_TRUE(w);
    ACC_LoadURL(w, Url("/dir").c_str(), 1, 0, 0, 0, 0, 0);
    EXPECT_TRUE(TEST_RunThreadsFor(10000));
    EXPECT_EQ(TEST_ErrorsText(w), "");
    ASSERT_TRUE(w->currentDoc);
    std::string base = Url("/");
    EXPECT_EQ(TEST_Links(w->currentDoc), "Up to / -> ftp://127.0.0.1:" + std::to_string(peer.port) +
                                             "\na -> " + base + "dir/a\nb -> " + base + "dir/b\n");
    TEST_CloseErrors(w);
    Plan_close(w);
    TEST_RunThreadsFor(5000);
}

}  // namespace

namespace {

}  // namespace
