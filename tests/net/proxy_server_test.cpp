/* Proxied HTTP through a real squid on 127.0.0.1 (tests/servers/squid.sh)
 * to the run's nginx: GET, POST, a connection to the proxy kept for the
 * next load, No_Proxy hosts going direct, and the proxy's own error
 * pages. */
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <string>

#include "core/prefs.h"
#include "core/window.h"
#include "load_fixture.h"
#include "net/protocol.h"
#include "net/request.h"
#include "net_fixture.h"
#include "server_fixture.h"
#include "sock_fixture.h"

namespace {

std::string SquidFile(const char *name)
{
    const char *dir = getenv("TEST_BINARY_DIR");
    return std::string("Z:") + (dir ? dir : ".") + "/servers/squid/" + name;
}

int SquidPort()
{
    std::string ports = TEST_ReadFile(SquidFile("ports"));
    size_t at = ports.find("proxy=");
    return at == std::string::npos ? 0 : atoi(ports.c_str() + at + 6);
}

/* The proxy's log lines of the address: "client:port METHOD url status
 * result", waiting a moment for the line to be written. */
std::string ProxyLog(const std::string &url)
{
    std::string found;
    for (int tries = 0; tries < 50; tries++) {
        std::string log = TEST_ReadFile(SquidFile("run/access.log"));
        found.clear();
        for (size_t at = 0; (at = log.find(" " + url + " ", at)) != std::string::npos; at++) {
            size_t start = log.rfind('\n', at);
            start = start == std::string::npos ? 0 : start + 1;
            found += log.substr(start, log.find('\n', at) - start) + "\n";
        }
        if (!found.empty())
            break;
        Sleep(20);
    }
    return found;
}

struct ProxiedLoads : testing::Test, ServerLoads {
    using ServerLoads::Run;
    void SetUp() override
    {
        Open();
        ASSERT_GT(SquidPort(), 0) << "the squid fixture did not start";
        snprintf(gPrefs.HTTP_Proxy_Server, sizeof gPrefs.HTTP_Proxy_Server,
                 "http://127.0.0.1:%d/", SquidPort());
        gPrefs.No_Proxy[0] = 0;
    }
    void TearDown() override
    {
        Close();
        gPrefs.HTTP_Proxy_Server[0] = gPrefs.No_Proxy[0] = 0;
    }
};

/* Through an HTTP proxy no connection is kept: every load asks the proxy
 * afresh, and the proxy keeps its own connections to the server. */
TEST_F(ProxiedLoads, GetAndPostGoThroughTheProxyEachOnItsOwnConnection)
{
    std::string page = TEST_ReadFile(TEST_ServerFile("www/page.html"));
    std::string first = TEST_ServerUrl("/page.html?proxied");
    EXPECT_EQ(Load(first), LOAD_DONE);
    EXPECT_EQ(std::string(TEST_Recorded()), page);
    EXPECT_EQ(request->keptAlive, 0);
    EXPECT_EQ(window.connection.kind, CONN_NONE);
    std::string line = ProxyLog(first);
    ASSERT_NE(line.find(" GET " + first + " 200 "), std::string::npos) << line;

    Make(TEST_ServerUrl("/echo"), METHOD_POST);
    request->postData = strdup("a=1&b=two");
    request->contentType = ATOM_For("application/x-www-form-urlencoded");
    ASSERT_TRUE(Run(ACC_Dispatch_Async));
    EXPECT_EQ(result, LOAD_DONE);
    EXPECT_EQ(std::string(TEST_Recorded()), "POST application/x-www-form-urlencoded 9 [a=1&b=two]");
    std::string post = ProxyLog(TEST_ServerUrl("/echo"));
    ASSERT_NE(post.find(" POST "), std::string::npos) << post;
    EXPECT_NE(line.substr(0, line.find(' ')), post.substr(0, post.find(' ')));
}

TEST_F(ProxiedLoads, NoProxyHostsGoDirect)
{
    strcpy(gPrefs.No_Proxy, "127.0.0.1");
    std::string url = TEST_ServerUrl("/other.html?direct");
    EXPECT_EQ(Load(url), LOAD_DONE);
    EXPECT_EQ(std::string(TEST_Recorded()), "Second page.\n");
    EXPECT_NE(TEST_ServerLogStatus("GET /other.html?direct HTTP/1.0"), 0);
    Sleep(100);
    EXPECT_EQ(ProxyLog(url), "");
}

TEST_F(ProxiedLoads, TheProxysErrorPage)
{
    /* Nobody listens behind the proxy: the proxy answers for the server. */
    std::string url = "http://127.0.0.1:" + std::to_string(TEST_ClosedPort()) + "/gone";
    gPrefs.Show_Server_Errors = 1;
    EXPECT_EQ(Load(url), LOAD_DONE);
    EXPECT_NE(std::string(TEST_Recorded()).find("The requested URL could not be retrieved"),
              std::string::npos);
    gPrefs.Show_Server_Errors = 0;
    EXPECT_EQ(Load(url), LOAD_DONE);   /* the message instead of the page */
    EXPECT_EQ(gStreamRecord.made, 0);
    EXPECT_NE(window.jobError, 0);
    EXPECT_NE(ProxyLog(url).find(" 503 "), std::string::npos);
}

}  // namespace
