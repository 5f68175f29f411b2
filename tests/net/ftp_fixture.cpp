/* FTP loads of the tests against the run's vsftpd or a scripted peer. */
#include "ftp_fixture.h"

#include "core/async.h"
#include "core/prefs.h"
#include "load_fixture.h"
#include "net/netsock.h"
#include "net/winrecord.h"
#include "net_fixture.h"
#include "sock_fixture.h"

// Prepares a job window for FTP loads and plays the server's side of a dialogue when no real
// server is used. The SetUp methods bring up sockets and then call ReadyWindow, which clears the
// proxy so that loads connect directly. Converse walks through a list of replies, waiting for a
// command before each unless it is marked otherwise, and Join builds such lists from kLogin and a
// test's own replies.
void FtpLoads::ReadyWindow()
{
    TEST_ReadyLoads();
    gPrefs.FTP_Proxy_Server[0] = 0;
    window.type = WINDOW_JOB;
    window.connection.socket = INVALID_SOCKET;
}

void FtpLoads::TearDown()
{
    load.Drop();
    WIN_CloseCachedConnection(&window.connection);
}

std::string Port()
{
    return TEST_ServerFact("vsftpd", "ftp");
}

std::string Url(const std::string &path, const std::string &login)
{
    return "ftp://" + login + "127.0.0.1:" + Port() + path;
}

void FtpServer::SetUp()
{
    ASSERT_TRUE(TEST_SocketsUp());
    ASSERT_FALSE(Port().empty()) << "the vsftpd fixture did not start";
    ReadyWindow();
}

void Converse(TestPeer &p, const std::vector<std::string> &replies, const std::string &body,
              bool accept)
{
    if (accept && !p.Accept())
        return;
    bool greeting = accept;
    for (std::string reply : replies) {
        bool now = greeting || reply[0] == '!' || reply[0] == '~' || reply == "CLOSE";
        greeting = false;
        // A reply that is not due at once first takes one command; if the client has gone, the
        // dialogue ends here.
        if (!now && (p.Line(), p.ended))
            return;
        if (reply[0] == '~')
            Sleep(300);
        if (reply[0] == '!' || reply[0] == '~')
            reply.erase(0, 1);
        if (reply == "CLOSE") {
            p.Close();
            return;
        }
        // "227" alone gets the default address, a longer one the text from position 4. A reply
        // that already has a parenthesis is sent as written.
        if (reply.compare(0, 3, "227") == 0 && reply.find('(') == std::string::npos)
            reply = "227 Entering Passive Mode (" +
                    p.OpenData(reply.size() > 4 ? reply.c_str() + 4 : "127,0,0,1") + ").";
        p.Send(reply + "\r\n");
        // The reply after the body, such as a 226, still waits for a command unless it is marked
        // "!".
        if (reply[0] == '1') {
            p.AcceptData();
            p.SendData(body);
            p.CloseData();
        }
    }
}

void FtpPeer::SetUp()
{
    ASSERT_TRUE(TEST_SocketsUp());
    ASSERT_NE(peer.port, 0);
    ReadyWindow();
}

void FtpPeer::TearDown()
{
    FtpLoads::TearDown();
    peer.Close();
    peer.Wait();
}

std::string FtpPeer::Url(const std::string &path, const std::string &login)
{
    return "ftp://" + login + "127.0.0.1:" + std::to_string(peer.port) + path;
}

const std::vector<std::string> kLogin = {"220 ready", "331 Password please", "230 Logged in"};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
