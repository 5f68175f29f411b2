/* The FTP client against a real vsftpd on 127.0.0.1 (started for the run by
 * tests/servers/vsftpd.sh): text and binary files into the stream stack,
 * the kept control connection, a named user, failed logins and missing
 * files. */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "alloc_counter.h"
#include "core/async.h"
#include "core/prefs.h"
#include "core/window.h"
#include "load_fixture.h"
#include "net/ftp.h"
#include "net/loadurl.h"
#include "net/netsock.h"
#include "net/protocol.h"
#include "net/request.h"
#include "net/response.h"
#include "net/stream.h"
#include "net/winrecord.h"
#include "ftp_fixture.h"
#include "net_fixture.h"
#include "peer_fixture.h"
#include "sock_fixture.h"

namespace {

std::string ServedFile(const char *name)
{
    return TEST_ServerFileText("vsftpd", (std::string("anon/") + name).c_str());
}

/* How often the server's log holds the text since the mark. */
int LogCount(const std::string &text, size_t from)
{
    std::string log = TEST_ServerFileText("vsftpd", "vsftpd.log");
    int n = 0;
    for (size_t at = from; (at = log.find(text, at)) != std::string::npos; at++)
        n++;
    return n;
}

size_t LogMark()
{
    Sleep(50);   /* the server writes its lines a moment after it answers */
    return TEST_ServerFileText("vsftpd", "vsftpd.log").size();
}

TEST_F(FtpServer, FilesArriveWholeAndTheConnectionServesTheNextLoad)
{
    size_t mark = LogMark();
    struct Case {
        const char *path, *type, *transfer;
    } cases[] = {
        {"/readme.txt", "text/plain", "TYPE A"},
        {"/pub/data.bin", "application/octet-stream", "TYPE I"},
        {"/README", "text/plain", "TYPE A"},
        {"/pub/big.txt", "text/plain", "TYPE A"},
    };
    for (const Case &c : cases) {
        size_t before = LogMark();
        std::string served = ServedFile(c.path + 1);
        EXPECT_EQ(load.Load(&window, Url(c.path)), LOAD_DONE) << c.path;
        ASSERT_FALSE(served.empty());
        EXPECT_EQ(gStreamRecord.length, (int)served.size()) << c.path;
        EXPECT_TRUE(std::string(gStreamRecord.data, gStreamRecord.length) == served) << c.path;
        EXPECT_EQ(gStreamRecord.inputType, ATOM_For(c.type)) << c.path;
        EXPECT_EQ(gStreamRecord.frees, 1);
        EXPECT_EQ(load.request->contentLength, (long)served.size()) << c.path;
        EXPECT_EQ(window.connection.kind, CONN_FTP);
        EXPECT_EQ(LogCount(std::string("\"") + c.transfer + "\"", before), 1) << c.path;
        EXPECT_EQ(LogCount(std::string("\"RETR ") + c.path + "\"", before), 1);
    }
    /* One login served all four. */
    EXPECT_EQ(LogCount("CONNECT:", mark), 1);
    EXPECT_EQ(LogCount("\"USER anonymous\"", mark), 1);
    EXPECT_EQ(LogCount("\"PASV\"", mark), 4);

    /* Everything a load and its kept connection hold is freed with them. */
    ALLOC_Start();
    EXPECT_EQ(load.Load(&window, Url("/readme.txt")), LOAD_DONE);
    load.Drop();
    WIN_CloseCachedConnection(&window.connection);
    EXPECT_EQ(ALLOC_Live(), 0);
    EXPECT_EQ(ALLOC_DoubleFrees(), 0);
    ALLOC_Stop();
}

TEST_F(FtpServer, MissingFilesAndFailedLoginsFail)
{
    size_t mark = LogMark();
    ALLOC_Start();
    EXPECT_EQ(load.Load(&window, Url("/nothing.txt")), LOAD_FAILED);
    EXPECT_EQ(gStreamRecord.made, 0);
    EXPECT_EQ(window.connection.kind, CONN_NONE);
    load.Drop();
    EXPECT_EQ(ALLOC_Live(), 0);
    ALLOC_Stop();
    EXPECT_EQ(LogCount("\"CWD /nothing.txt\"", mark), 1);   /* tried as a directory too */

    std::string user = TEST_ServerFact("vsftpd", "user");
    if (user.empty())
        GTEST_SKIP() << "no test account: the FTP server script could not set its password";
    EXPECT_EQ(load.Load(&window, Url("/private.txt", user + ":wrong@")), LOAD_FAILED);
    EXPECT_EQ(gStreamRecord.made, 0);
    EXPECT_EQ(load.Load(&window, Url("/private.txt", "nobody-here:x@")), LOAD_FAILED);
    EXPECT_EQ(window.connection.kind, CONN_NONE);
    EXPECT_EQ(window.jobError, 0);   /* the page load reports these */
}

TEST_F(FtpServer, ANamedUserLogsInAndKeepsItsOwnConnection)
{
    std::string user = TEST_ServerFact("vsftpd", "user");
    std::string password = TEST_ServerFact("vsftpd", "password");
    if (user.empty())
        GTEST_SKIP() << "no test account: the FTP server script could not set its password";
    size_t mark = LogMark();
    EXPECT_EQ(load.Load(&window, Url("/readme.txt")), LOAD_DONE);
    EXPECT_EQ(load.Load(&window, Url("/private.txt", user + ":" + password + "@")), LOAD_DONE);
    EXPECT_STREQ(TEST_Recorded(), "for the test user only\n");
    /* The anonymous connection was not taken for the user. */
    EXPECT_EQ(LogCount("CONNECT:", mark), 2);
    EXPECT_EQ(LogCount("\"USER " + user + "\"", mark), 1);
    EXPECT_EQ(LogCount("\"PASS <password>\"", mark), 1);
    EXPECT_EQ(LogCount(password, mark), 0);
    EXPECT_EQ(load.Load(&window, Url("/private.txt", user + ":" + password + "@")), LOAD_DONE);
    EXPECT_EQ(LogCount("CONNECT:", mark), 2);
    /* Back to anonymous: a new login again. */
    EXPECT_EQ(load.Load(&window, Url("/readme.txt")), LOAD_DONE);
    EXPECT_EQ(LogCount("CONNECT:", mark), 3);
}

}  // namespace
