/* FTP loads of the tests: a job window and a load against the run's vsftpd
 * (tests/servers/vsftpd.sh) or against a scripted peer. */
#ifndef TESTS_NET_FTP_FIXTURE_H
#define TESTS_NET_FTP_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/window.h"
#include "peer_fixture.h"

/* The job window of a load, with the settings loaded, no FTP proxy and the
 * real receive step.  Its load is dropped and its kept connection closed at
 * the end. */
struct FtpLoads : testing::Test {
    WindowRecord window = {};
    RecordedLoad load;

    void ReadyWindow();
    void TearDown() override;
};

/* The run's vsftpd: its port, and an address on it. */
std::string Port();
std::string Url(const std::string &path, const std::string &login = "");

struct FtpServer : FtpLoads {
    void SetUp() override;
};

/* Plays one FTP dialogue on the peer: the first reply is the greeting;
 * every other one answers the next command, except those marked "!" (sent
 * at once) and "~" (sent at once after a pause).  "227" alone becomes a
 * passive reply naming a data listener of the peer ("227 a,b,c,d" names
 * that address instead); after a reply of class 1 the body is sent on the
 * data connection, which is then closed; "CLOSE" closes the control
 * connection. */
void Converse(TestPeer &p, const std::vector<std::string> &replies, const std::string &body,
              bool accept = true);

struct FtpPeer : FtpLoads {
    TestPeer peer;

    void SetUp() override;
    void TearDown() override;
    std::string Url(const std::string &path, const std::string &login = "");
};

/* The replies of an anonymous login. */
extern const std::vector<std::string> kLogin;
/* a, then b. */
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string> &b);

#endif
