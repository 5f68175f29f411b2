/* The mail client's parts that no real server shows: the recipient fields,
 * the transparency of the text across blocks, and dialogues with a
 * scripted server (replies of several lines, a refused greeting, replies
 * cut short or without end). */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "../net/load_fixture.h"
#include "../net/net_fixture.h"
#include "../net/peer_fixture.h"
#include "../net/sock_fixture.h"
#include "core/async.h"
#include "core/prefs.h"
#include "core/window.h"
#include "net/netsock.h"
#include "net/request.h"
#include "net/response.h"
#include "net/smtp.h"
#include "net/winrecord.h"
#include "shell/frame.h"
#include "shell/mailwin.h"

namespace {

std::string Addresses(SmtpRecipient *list)
{
    std::string out;
    for (; list; list = list->next)
        out += std::string(list->address) + ";";
    return out;
}

struct Smtp : testing::Test {
    WindowRecord *w = 0;
    void SetUp() override
    {
        ASYNC_Init();
        TEST_LoadSettings();
        w = WIN_New(WINDOW_BROWSER);
        ASSERT_TRUE(w);
        /* The mail thread has no window: its reports go to the window
         * shown, which needs a frame for that. */
        w->frameWindow = CreateWindowA("STATIC", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0, 0,
                                       GetModuleHandleA(0), 0);
    }
    void TearDown() override
    {
        // The errors window and the browser window are closed first; then whatever threads remain
        // get up to five seconds to finish, so that none runs on into the next test.
        TEST_CloseErrors(w);
        Plan_close(w);
        TEST_RunThreadsFor(5000);
    }
};

TEST_F(Smtp, RecipientFieldsGiveTheAddressesInReverse)
{
    struct Case {
        const char *text, *addresses;
        bool invalid;
    } cases[] = {
        {"ann@example.org", "ann@example.org;", false},
        {"ann@example.org, bob@example.org", "bob@example.org;ann@example.org;", false},
        {"Ann Writer <ann@example.org>,bob@example.org (Bob)", "bob@example.org;ann@example.org;", false},
        {"  ann@example.org ,  , ", "ann@example.org;", false},
        {"", "", false},
        {" , ", "", false},
        {"%41nn@example.org", "%41nn@example.org;", false},
        {"(only a comment)", "", true},
        {"Ann ann@example.org>", "", true},
        {"ann@example.org, Ann <>", "", true},
        {"ann @example.org", "", true},
        {"ann@example.org>\r\nRCPT TO:<eve@example.org", "", true},
        {"Ann\r\nBcc: eve@example.org <ann@example.org>", "", true},
        {"ann@example.org\nDATA", "", true},
        {"ann@example.org,\r\nBcc:eve@example.org", "", true},
        {"ann@example.org\r\n", "", true},
        {"\tann@example.org\t,\tbob@example.org", "bob@example.org;ann@example.org;", false},
    };
    for (const Case &c : cases) {
        // Starting from -1 shows that the parser writes the flag itself in both outcomes, since a
        // value left untouched would equal neither 0 nor 1.
        int invalid = -1;
        SmtpRecipient *list = SMTP_ParseRecipients(c.text, &invalid);
        EXPECT_EQ(Addresses(list), c.addresses) << c.text;
        EXPECT_EQ(invalid, c.invalid ? 1 : 0) << c.text;
        SMTP_FreeRecipients(list);
    }
    /* The report names the text from the bad entry on. */
    EXPECT_NE(TEST_ErrorsText(w).find("The recipient name '(only a comment)' is invalid."),
              std::string::npos);
    EXPECT_NE(TEST_ErrorsText(w).find("The recipient name 'Ann <>' is invalid."), std::string::npos);
}

TEST_F(Smtp, DotsThatBeginLinesAreDoubledAcrossBlocks)
{
    // Two rules are mixed here: a bare "\n" becomes "\r\n" while an existing "\r\n" stays as it
    // is, and a dot at the start of a line gets one more dot. In the fifth case the pair is split
    // between blocks, "a\r" and then "\n.", so the encoder must remember the "\r" to avoid sending
    // it twice, and must still see that the dot begins a line.
    struct Case {
        std::vector<std::string> blocks;
        std::string sent;
    } cases[] = {
        {{".\n"}, "..\r\n"},
        {{"a\n.b\n", "..\n"}, "a\r\n..b\r\n...\r\n"},
        {{"a\n", ".b"}, "a\r\n..b"},
        {{"a.\n", "b."}, "a.\r\nb."},
        {{"a\r", "\n.", "\r\n"}, "a\r\n..\r\n"},
        {{"x\r\n.\r\n"}, "x\r\n..\r\n"},
    };
    for (const Case &c : cases) {
        SmtpSession session = {};
        // The text begins at a line start, so this is set by hand; without it the leading dot of
        // the first case would go out single. From then on the encoder carries its state from
        // block to block in the session.
        session.atLineStart = 1;
        std::string sent;
        for (const std::string &block : c.blocks) {
            int n = 0;
            char *out = SMTP_EncodeBlock(&session, block.data(), (int)block.size(), &n);
            ASSERT_TRUE(out);
            // The block is taken by its returned length and not as a terminated string. It belongs
            // to the caller, which frees it after each round.
            sent.append(out, n);
            free(out);
        }
        EXPECT_EQ(sent, c.sent) << c.blocks[0];
    }
}

/* A session as the Send Mail window fills it, without a window. */
SmtpSession *NewSession(const std::string &server, const char *to, const char *text)
{
    // The zeroed memory leaves the fields not set below null, mailWindow among them. The strings
    // are heap copies, and the tests do not touch or free the session once a thread has been
    // started with it.
    SmtpSession *s = (SmtpSession *)calloc(1, sizeof(SmtpSession));
    s->result = (int *)calloc(1, sizeof(int));
    s->sender = strdup("me@example.org");
    s->server = strdup(server.c_str());
    s->messageText = strdup(text);
    // The parser returns the list in reverse, so for "ann, bob" the server is told of bob before
    // ann.
    s->recipients = SMTP_ParseRecipients(to);
    s->attachment = strdup("");
    return s;
}

struct SmtpPeer : Smtp {
    TestPeer peer;
    void SetUp() override
    {
        ASSERT_TRUE(TEST_SocketsUp());
        ASSERT_NE(peer.port, 0);
        Smtp::SetUp();
        gNetReceive = NET_Recv_Async;
    }
    void TearDown() override
    {
        // The client's windows and threads go first, while the peer still exists; then the peer's
        // sockets are closed, which lets its script come to an end before the wait for it.
        Smtp::TearDown();
        peer.Close();
        peer.Wait();
    }
    std::string Server() { return "127.0.0.1:" + std::to_string(peer.port); }
    void Send(const char *to, const char *text)
    {
        // The transfer runs on its own thread, and TEST_RunThreadsFor has to report success within
        // 15 seconds. A client that hangs on a reply therefore fails here and does not block the
        // run.
        ASSERT_TRUE(ASYNC_StartThread(SMTP_SendMail_Async, NewSession(Server(), to, text), 0));
        EXPECT_TRUE(TEST_RunThreadsFor(15000));
    }
};

TEST_F(SmtpPeer, RepliesOfSeveralLinesAreReadWhole)
{
    peer.Start([](TestPeer &p) {
        if (!p.Accept())
            return;
        // A hyphen after the code announces a further line and a space marks the last one. Were
        // only "220-mail.test" taken as the greeting, the next line would be read as the answer to
        // HELO and all later replies would be off by one.
        p.Send("220-mail.test welcomes you\r\n220-second line\r\n220 ready\r\n");
        p.Line();
        p.Send("250-mail.test\r\n250-SIZE 1000\r\n250 HELP\r\n");
        p.Line();
        p.Send("250 sender ok\r\n");
        p.Line();
        p.Send("251 will forward\r\n");
        p.Line();
        p.Send("250 ok\r\n");
        p.Line();
        p.Send("354 go ahead\r\n");
        // Reads the text up to the line that holds a single dot. The text's own dot line arrives
        // as ".." and so does not stop the loop; p.ended stops it when the client goes away early.
        while (!p.ended && p.Line() != ".") {
        }
        p.Send("250-queued\r\n250 as 12\r\n");
        p.Line();
        p.Send("221 bye\r\n");
        p.Line(2000);
    });
    Send("ann@example.org, bob@example.org", "Subject: x\n\n.\nend\n");
    // The script fills peer.lines while it runs, so it must have finished before the lines are
    // compared.
    peer.Close();
    peer.Wait();
    std::vector<std::string> expected = {
        "HELO " + std::string(DNS_LocalHostName()), "MAIL FROM:<me@example.org>",
        "RCPT TO:<bob@example.org>", "RCPT TO:<ann@example.org>", "DATA", "Subject: x", "",
        "..", "end", ".", "QUIT"};
    // The script's last read, after the reply to QUIT, may leave an entry beyond the expected
    // ones, so only the part up to QUIT is compared.
    ASSERT_GE(peer.lines.size(), expected.size());
    peer.lines.resize(expected.size());
    EXPECT_EQ(peer.lines, expected);
    EXPECT_EQ(TEST_ErrorsText(w), "");
}

TEST_F(SmtpPeer, WrongAndMissingRepliesAreReportedWithTheirMessage)
{
    // A null answer ends the dialogue: the peer closes the connection in place of replying. The
    // fourth case sends "250 ok" without a line end before closing, and such a reply counts as a
    // failure although its code is a good one.
    struct Case {
        const char *answers[3];   /* to the greeting, HELO and MAIL FROM */
        const char *message;
    } cases[] = {
        {{"554 not for you\r\n"}, "The server name '%s' is invalid."},
        {{"220 ok\r\n", "500 what?\r\n"}, "Connection to host '%s' could not be established."},
        {{"220 ok\r\n", "250 ok\r\n", "553 who are you\r\n"}, "The sender name 'me@example.org' is invalid."},
        {{"220 ok\r\n", "250 ok\r\n", "250 ok"}, "The sender name 'me@example.org' is invalid."},
        {{"220 ok\r\n", 0}, "Connection to host '%s' could not be established."},
        {{"220 ok\r\n", "250"}, "Connection to host '%s' could not be established."},
    };
    /* No server listens there. */
    ASSERT_TRUE(ASYNC_StartThread(SMTP_SendMail_Async,
                                  NewSession("127.0.0.1:1", "ann@example.org", "x\n"), 0));
    // Nothing answers on port 1, so this run covers the refused connection before the scripted
    // cases begin.
    EXPECT_TRUE(TEST_RunThreadsFor(15000));
    EXPECT_EQ(TEST_ErrorsText(w), "Connection to host '127.0.0.1:1' could not be established.\r\n");
    for (const Case &c : cases) {
        TEST_CloseErrors(w);
        peer.Start([&c](TestPeer &p) {
            if (!p.Accept())
                return;
            // The greeting goes out unasked; before each later answer one command is read, so that
            // the reply meets the command it belongs to.
            for (int i = 0; i < 3 && c.answers[i]; i++) {
                if (i > 0)
                    p.Line(3000);
                p.Send(c.answers[i]);
                if (strcmp(c.answers[i], "250") == 0)
                    p.Send(std::string(100000, '-'));   /* a line without end */
            }
            p.Close();
        });
        Send("ann@example.org", "Subject: x\n\nbody\n");
        peer.Wait();
        std::string message = c.message;
        size_t at = message.find("%s");
        if (at != std::string::npos)
            message.replace(at, 2, Server());
        EXPECT_NE(TEST_ErrorsText(w).find(message), std::string::npos)
            << c.answers[0] << " -> " << TEST_ErrorsText(w);
        // A dialogue that failed this early must never reach the text of the message.
        for (const std::string &line : peer.lines)
            EXPECT_NE(line, "DATA");
        peer.lines.clear();
    }
}

TEST_F(SmtpPeer, AnEndedTransferGivesTheWindowItsTitleBack)
{
    peer.Start([](TestPeer &p) {
        if (!p.Accept())
            return;
        p.Line(5000);   /* no greeting ever comes; the client closes */
    });
    HWND mail = MAILWIN_Open(w, "ann@example.org");
    ASSERT_TRUE(mail);
    SmtpSession *session = NewSession(Server(), "ann@example.org", "Subject: x\n\nbody\n");
    session->mailWindow = mail;
    AsyncThread *thread = ASYNC_StartThread(SMTP_SendMail_Async, session, 0);
    ASSERT_TRUE(thread);
    char caption[64] = "";
    DWORD start = GetTickCount();
    // The transfer has to be caught in the middle, so the messages are pumped until the caption
    // shows that it is under way, for five seconds at most.
    while (strcmp(caption, "Connecting to mail server") != 0 && GetTickCount() - start < 5000) {
        TEST_Pump(5);
        GetWindowTextA(mail, caption, sizeof caption);
    }
    EXPECT_STREQ(caption, "Connecting to mail server");
    // Ends the thread while it still waits for the greeting. The checks below show that nothing of
    // it remains, neither thread nor wait slot, and that the mail window stays open with its own
    // title.
    ASYNC_EndThread(thread);
    EXPECT_FALSE(ASYNC_AnyThreads());
    EXPECT_EQ(TEST_WaitSlotsInUse(), 0);
    GetWindowTextA(mail, caption, sizeof caption);
    EXPECT_STREQ(caption, "Send Mail");
    EXPECT_TRUE(IsWindow(mail));
    DestroyWindow(mail);
    peer.Wait();
    EXPECT_TRUE(peer.ended);
}

}  // namespace
