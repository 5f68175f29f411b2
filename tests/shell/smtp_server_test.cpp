/* Mail through the Send Mail window to a real aiosmtpd on 127.0.0.1
 * (started for the run by tests/servers/aiosmtpd.sh): "mailto:" links open
 * the window, Send delivers what was typed, and the server's envelope,
 * headers and body are compared with a table; refusals of the server keep
 * the window open with the message reported. */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "../net/alloc_counter.h"
#include "../net/load_fixture.h"
#include "../net/net_fixture.h"
#include "../net/peer_fixture.h"
#include "../net/sock_fixture.h"
#include "core/async.h"
#include "core/prefs.h"
#include "core/window.h"
#include "lumeret_ids.h"
#include "net/http.h"
#include "net/loadurl.h"
#include "net/netsock.h"
#include "net/response.h"
#include "net/smtp.h"
#include "net/winrecord.h"
#include "shell/frame.h"
#include "shell/mailwin.h"

namespace {

// Drives the Send Mail window from link to delivery and reads the outcome from the server's files,
// the envelope as json and the message as eml. Open loads a link and returns its new dialog, Send
// fills in the fields, clicks the button and runs the threads, and Stored fetches a numbered file.
// The member delivered is the number of the newest message: a test raises it after a successful
// send, and expects number delivered + 1 to be missing where nothing may arrive. The last test
// skips the window and starts the transfer on a session built by hand.
std::string Port()
{
    return TEST_ServerFact("aiosmtpd", "smtp");
}

// "#32770" is the class Windows gives to dialogs in general, so a match counts only if it is
// visible and has the mail body control. The search goes through the top-level windows in z-order,
// so the topmost mail window comes first in the result.
std::vector<HWND> MailWindows()
{
    std::vector<HWND> found;
    HWND window = 0;
    while ((window = FindWindowExA(0, window, "#32770", 0)) != 0) {
        char caption[64] = "";
        GetWindowTextA(window, caption, sizeof caption);
        if (GetDlgItem(window, IDC_MAIL_BODY) && IsWindowVisible(window))
            found.push_back(window);
    }
    return found;
}

std::string Text(HWND window, int id)
{
    char text[1024] = "";
    GetDlgItemTextA(window, id, text, sizeof text);
    return text;
}

std::string Caption(HWND window)
{
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

struct MailServer : testing::Test {
    WindowRecord *w = 0;
    int delivered = 0;   /* messages the server held when the test began */

    void SetUp() override
    {
        ASSERT_TRUE(TEST_SocketsUp());
        ASSERT_FALSE(Port().empty()) << "the aiosmtpd fixture did not start";
        TEST_ReadyLoads();
        strcpy(gPrefs.Email_Address, "me@example.org");
        snprintf(gPrefs.SMTP_Server, sizeof gPrefs.SMTP_Server, "127.0.0.1:%s", Port().c_str());
        w = WIN_New(WINDOW_BROWSER);
        ASSERT_TRUE(w);
        /* The mail thread has no window: its reports go to the window
         * shown, which needs a frame for that. */
        w->frameWindow = CreateWindowA("STATIC", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0, 0,
                                       GetModuleHandleA(0), 0);
        // The server runs on from test to test and keeps its messages, so the files are probed
        // from 001 up to the first gap. With 001 to 003 present, delivered becomes 3 and the next
        // mail is looked for as 004.
        while (!Stored(delivered + 1, "json").empty())
            delivered++;
    }
    void TearDown() override
    {
        for (HWND mail : MailWindows())
            DestroyWindow(mail);
        // TearDown runs even when an assertion ended SetUp early, and w is still null then.
        if (w) {
            TEST_CloseErrors(w);
            Plan_close(w);
        }
        TEST_RunThreadsFor(5000);
    }
    static std::string Stored(int n, const char *kind)
    {
        char name[32];
        // Numbers are padded to three digits: message 7 has its envelope in mail/007.json and its
        // text in mail/007.eml.
        snprintf(name, sizeof name, "mail/%03d.%s", n, kind);
        return TEST_ServerFileText("aiosmtpd", name);
    }
    /* Opens the window for the link, as a click on it does. */
    HWND Open(const std::string &link)
    {
        // The count before the load tells a new window from those a test already has open. If none
        // was added the result is 0, which callers assert on before they use the handle.
        size_t before = MailWindows().size();
        ACC_LoadURL(w, link.c_str(), 1, 0, 0, 0, 0, 0);
        EXPECT_TRUE(TEST_RunThreadsFor(5000));
        std::vector<HWND> windows = MailWindows();
        EXPECT_EQ(windows.size(), before + 1) << link;
        return windows.size() > before ? windows.front() : 0;
    }
    /* Types the fields and presses Send; runs until the transfer ends. */
    void Send(HWND mail, const char *cc, const char *subject, const char *body)
    {
        // To is left alone, as the link has filled it in already.
        SetDlgItemTextA(mail, IDC_MAIL_CC, cc);
        SetDlgItemTextA(mail, IDC_MAIL_SUBJECT, subject);
        SetDlgItemTextA(mail, IDC_MAIL_BODY, body);
        SendMessageA(GetDlgItem(mail, IDC_MAIL_SEND), BM_CLICK, 0, 0);
        EXPECT_TRUE(TEST_RunThreadsFor(15000));
        TEST_RunThreadsFor(100);
    }
};

TEST_F(MailServer, WhatIsTypedIsDeliveredAsTyped)
{
    std::string mailer = std::string("X-Mailer: ") + gUserAgent + "\r\n";
    // The second case holds most of the rules. The envelope has bare addresses, Cc first and then
    // To from last to first, while the headers keep the names and order as typed. SMTP ends a
    // message at a line with a single dot, so the body's "." and "..two" arrive unchanged only if
    // leading dots are doubled on the way out. The other cases show that an empty Cc gives no
    // header line, and that a body without a final line break gets one.
    struct Case {
        const char *link, *cc, *subject, *body;
        const char *envelope;   /* the recipients as the server got them */
        std::string data;
    } cases[] = {
        {"mailto:ann@example.org", "", "Hello", "One line",
         "[\"ann@example.org\"]",
         "To: ann@example.org\r\nSubject: Hello\r\n" + mailer + "\r\nOne line\r\n"},
        {"mailto:Ann <ann@example.org>, bob@example.org (Bob)", "carol@example.org", "Dots",
         ".\r\n..two\r\n.end.\r\n\r\nlast",
         "[\"carol@example.org\", \"bob@example.org\", \"ann@example.org\"]",
         "To: Ann <ann@example.org>, bob@example.org (Bob)\r\nCc: carol@example.org\r\n"
         "Subject: Dots\r\n" + mailer + "\r\n.\r\n..two\r\n.end.\r\n\r\nlast\r\n"},
        {"mailto:dan@example.org", "", "", "", "[\"dan@example.org\"]",
         "To: dan@example.org\r\nSubject: \r\n" + mailer + "\r\n\r\n"},
    };
    for (const Case &c : cases) {
        HWND mail = Open(c.link);
        ASSERT_TRUE(mail);
        // The 7 characters skipped are "mailto:"; the rest has to appear in To unchanged, names
        // and commas included.
        EXPECT_EQ(Text(mail, IDC_MAIL_TO), std::string(c.link + 7));
        Send(mail, c.cc, c.subject, c.body);
        EXPECT_FALSE(IsWindow(mail)) << c.link;   /* closed once the mail was taken */
        EXPECT_EQ(TEST_ErrorsText(w), "") << c.link;
        // Raised before the files are read, because the mail just sent has the next number.
        delivered++;
        EXPECT_EQ(Stored(delivered, "json"),
                  std::string("{\"helo\": \"") + DNS_LocalHostName() +
                      "\", \"from\": \"me@example.org\", \"to\": " + c.envelope + "}")
            << c.link;
        EXPECT_EQ(Stored(delivered, "eml"), c.data) << c.link;
    }
}

TEST_F(MailServer, AnAttachedFileFollowsTheText)
{
    /* 70000 bytes: three blocks, lines that begin with a dot among them. */
    std::string file;
    for (int i = 0; file.size() < 70000; i++)
        file += i % 7 == 0 ? ".dot line\r\n" : "line " + std::to_string(i) + "\r\n";
    // Cut to 69998 bytes and closed with a line break, the file is exactly 70000 bytes long and
    // ends a line. Nothing then has to be added at its end, and the comparison below can be exact.
    file.resize(70000 - 2);
    file += "\r\n";
    std::string path = TEST_ScratchDir("mailattach") + "file.txt";
    TEST_WriteFile(path, file);
    HWND mail = Open("mailto:ann@example.org");
    ASSERT_TRUE(mail);
    SetDlgItemTextA(mail, IDC_MAIL_ATTACHMENT, path.c_str());
    Send(mail, "", "File", "See below.");
    EXPECT_FALSE(IsWindow(mail));
    delivered++;
    std::string data = Stored(delivered, "eml");
    // The typed text has no line break of its own; one is added before the file starts, so the
    // file begins right after this string.
    std::string text = "See below.\r\n";
    ASSERT_NE(data.find(text), std::string::npos);
    // Compared inside EXPECT_TRUE so that a failure prints the size received and not two texts of
    // 70000 bytes.
    EXPECT_TRUE(data.substr(data.find(text) + text.size()) == file) << data.size();
}

TEST_F(MailServer, RefusalsKeepTheWindowOpen)
{
    struct Case {
        const char *link, *cc, *subject, *message;
    } cases[] = {
        {"mailto:ann@example.org, unknown@example.org", "", "Hi",
         "The recipient name 'unknown@example.org' is unknown.\r\n"},
        {"mailto:ann@example.org", "", "reject me", "Connection to host '127.0.0.1:%s' could not be established.\r\n"},
        {"mailto:(nobody)", "", "Hi", "The recipient name '(nobody),' is invalid.\r\n"},
        {"mailto:ann@example.org", "", "Hi\r\nBcc: eve@example.org", "The subject may not hold a line break.\r\n"},
        /* a line break in To or Cc would add header lines and recipients */
        {"mailto:ann@example.org,\r\nBcc:eve@example.org", "", "Hi",
         "The recipients may not hold a line break.\r\n"},
        {"mailto:ann@example.org", "bob@example.org\r\nBcc: eve@example.org", "Hi",
         "The recipients may not hold a line break.\r\n"},
        {"mailto:ann@example.org", "bob@example.org\n", "Hi",
         "The recipients may not hold a line break.\r\n"},
        {"mailto:", "", "Hi", ""},
    };
    // Each case gets its own window, which has to survive the refusal with its caption unchanged.
    // The last link names no recipient: nothing is reported, but the window stays as well.
    for (const Case &c : cases) {
        HWND mail = Open(c.link);
        ASSERT_TRUE(mail);
        EXPECT_EQ(Text(mail, IDC_MAIL_TO), std::string(c.link + 7));
        std::string caption = Caption(mail);
        Send(mail, c.cc, c.subject, "Text");
        std::string message = c.message;
        // The port is known only when the test runs, so the message with "%s" gets it here.
        size_t at = message.find("%s");
        if (at != std::string::npos)
            message.replace(at, 2, Port());
        EXPECT_EQ(TEST_ErrorsText(w), message) << c.link;
        // Closed after each case, so that the next comparison sees only its own report.
        TEST_CloseErrors(w);
        EXPECT_TRUE(IsWindow(mail)) << c.link;
        EXPECT_EQ(Caption(mail), caption);
        EXPECT_EQ(caption, "Send Mail");
        DestroyWindow(mail);
    }
    // One check covers all the cases, as any delivery would have taken this number. It includes
    // the first one, where a single unknown recipient keeps the mail from ann too.
    EXPECT_TRUE(Stored(delivered + 1, "json").empty());

    /* Nor may the sender setting hold one: MAIL FROM and a header line. */
    strcpy(gPrefs.Email_Address, "me@example.org\r\nBcc: eve@example.org");
    HWND from = Open("mailto:ann@example.org");
    ASSERT_TRUE(from);
    Send(from, "", "Hi", "Text");
    EXPECT_EQ(TEST_ErrorsText(w),
              "The sender name 'me@example.org\r\nBcc: eve@example.org' is invalid.\r\n");
    TEST_CloseErrors(w);
    EXPECT_TRUE(IsWindow(from));
    EXPECT_TRUE(Stored(delivered + 1, "json").empty());
    // Put back so that the last part fails for the missing server and not for the sender.
    strcpy(gPrefs.Email_Address, "me@example.org");

    /* Without a server nothing is sent at all. */
    gPrefs.SMTP_Server[0] = 0;
    HWND mail = Open("mailto:ann@example.org");
    ASSERT_TRUE(mail);
    Send(mail, "", "Hi", "Text");
    EXPECT_EQ(TEST_ErrorsText(w), "There is no mail server configured.\r\n");
    EXPECT_TRUE(IsWindow(mail));
}

TEST_F(MailServer, EachLinkOpensAWindowThatKeepsItsEditsAlongItsEdges)
{
    HWND first = Open("mailto:ann@example.org");
    // A second link leaves the first window open, and its "%25" is shown in To as written, not
    // decoded to "%".
    HWND second = Open("mailto:100%25@example.org");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(Text(second, IDC_MAIL_TO), "100%25@example.org");

    RECT frame, subject;
    GetWindowRect(first, &frame);
    GetWindowRect(GetDlgItem(first, IDC_MAIL_SUBJECT), &subject);
    // Window rectangles are in screen coordinates, so this is the gap between the field and the
    // window's right edge. After the window grows by 120 pixels the gap has to be the same for all
    // three fields, which means that their right edges moved along.
    int margin = frame.right - subject.right;
    MoveWindow(first, frame.left, frame.top, frame.right - frame.left + 120,
               frame.bottom - frame.top + 80, TRUE);
    GetWindowRect(first, &frame);
    for (int id : {IDC_MAIL_TO, IDC_MAIL_CC, IDC_MAIL_SUBJECT}) {
        RECT r;
        GetWindowRect(GetDlgItem(first, id), &r);
        EXPECT_EQ(frame.right - r.right, margin) << id;
    }
    RECT body;
    GetWindowRect(GetDlgItem(first, IDC_MAIL_BODY), &body);
    // The body fills the width between the two sizing borders and reaches down to the lower one,
    // with no margin.
    EXPECT_EQ(body.right - body.left, frame.right - frame.left - 2 * GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(body.bottom, frame.bottom - GetSystemMetrics(SM_CYFRAME));

    /* Cancel closes the window and sends nothing. */
    SendMessageA(GetDlgItem(first, IDCANCEL), BM_CLICK, 0, 0);
    TEST_RunThreadsFor(200);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(Stored(delivered + 1, "json").empty());
}

TEST_F(MailServer, EveryEndOfATransferFreesWhatItHeld)
{
    /* Each allocation of a transfer fails once in turn; whatever the
     * transfer gets to, it ends and leaves nothing behind. */
    int calls = 0;
    // Round 0 runs without a failure and counts the allocations. Round n then lets n - 1 succeed
    // and fails the next: for skip 3 two go through and the third fails.
    for (int skip = 0; skip == 0 || skip <= calls; skip++) {
        // The session is built before ALLOC_Start, so its own blocks are not among the allocations
        // made to fail. The test does not free them after the thread has been started with them.
        SmtpSession *s = (SmtpSession *)calloc(1, sizeof(SmtpSession));
        s->result = (int *)calloc(1, sizeof(int));
        s->sender = strdup(gPrefs.Email_Address);
        s->server = strdup(gPrefs.SMTP_Server);
        s->messageText = strdup("Subject: memory\n\nbody\n");
        s->recipients = SMTP_ParseRecipients("ann@example.org");
        s->attachment = strdup("");
        ALLOC_Start();
        ASSERT_TRUE(ASYNC_StartThread(SMTP_SendMail_Async, s, 0));
        // Armed only once the thread exists, so that the failure falls into the transfer and not
        // into ASYNC_StartThread.
        if (skip > 0)
            ALLOC_FailAfter(skip - 1, 1);
        EXPECT_TRUE(TEST_RunThreadsFor(10000)) << skip;
        // Disarmed before the clean-up below, which must not meet a failure meant for the
        // transfer.
        ALLOC_FailAfter(0, 0);
        if (skip == 0)
            calls = ALLOC_Calls();
        TEST_CloseErrors(w);
        // Both figures are taken after the Errors window is closed and before counting stops. They
        // are checked only afterwards, so that the test framework's own allocations stay out of
        // them.
        int live = ALLOC_Live(), doubles = ALLOC_DoubleFrees();
        ALLOC_Stop();
        EXPECT_EQ(live, 0) << "allocation " << skip;
        EXPECT_EQ(doubles, 0) << "allocation " << skip;
    }
    // Without this a transfer that ended at once would pass, since a low count leaves hardly any
    // rounds to run.
    EXPECT_GT(calls, 10) << calls;
}

}  // namespace
