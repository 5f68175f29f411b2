/* Proxy kinds per scheme and the No_Proxy exemptions. */
#include <gtest/gtest.h>
#include <string.h>

#include "core/prefs.h"
#include "net/proxy.h"
#include "net/request.h"

class ProxyChoice : public ::testing::Test {
protected:
    void SetUp() override { Set("proxy:8080", "proxy:8080", "proxy:8080", ""); }
    void TearDown() override { Set("", "", "", ""); }
    static void Set(const char *http, const char *gopher, const char *ftp, const char *noProxy)
    {
        strcpy(gPrefs.HTTP_Proxy_Server, http);
        strcpy(gPrefs.Gopher_Proxy_Server, gopher);
        strcpy(gPrefs.FTP_Proxy_Server, ftp);
        strcpy(gPrefs.No_Proxy, noProxy);
    }
};

TEST_F(ProxyChoice, SchemesAreComparedWhole)
{
    struct Case {
        const char *address;
        int kind;
    } cases[] = {
        {"http://h/", PROXY_HTTP},
        {"gopher://h/", PROXY_GOPHER},
        {"ftp://h/f", PROXY_FTP},
        {"h:\\docs\\x.htm", PROXY_NONE},  /* a drive letter is no leading part of "http" */
        {"ht://h/", PROXY_NONE},
        {"HTTP://h/", PROXY_NONE},
        {"https://h/", PROXY_NONE},
        {"file:///c|/x", PROXY_NONE},
        {"no scheme", PROXY_NONE},
        {":x", PROXY_NONE},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ACC_ProxyKindForURL(c.address), c.kind) << c.address;

    Set("proxy:8080", "", "", "");
    EXPECT_EQ(ACC_ProxyKindForURL("ftp://h/f"), PROXY_NONE);
    EXPECT_EQ(ACC_ProxyKindForURL("http://h/"), PROXY_HTTP);
}

TEST_F(ProxyChoice, URLRecordsTakeTheirKindFromTheCurrentAddress)
{
    URLRecord *record = URLREC_New("ftp://h/f#x");
    EXPECT_EQ(record->proxyKind, PROXY_FTP);
    EXPECT_EQ(URLREC_SetAddress(record, "file:///c|/x"), PROXY_NONE);
    EXPECT_EQ(record->proxyKind, PROXY_NONE);
    URLREC_Free(record);
}

TEST_F(ProxyChoice, NoProxyEntries)
{
    struct Case {
        const char *noProxy, *address;
        int exempt;
    } cases[] = {
        {"example.com", "http://example.com/", 1},
        {"example.com", "http://www.example.com/", 1},
        {"example.com", "http://badexample.com/", 0},
        {".example.com", "http://www.example.com/", 1},
        {".example.com", "http://example.com/", 0},
        {"example.com", "http://example.com:8080/", 1},
        {"example.com:8080", "http://example.com:8080/", 1},
        {"example.com:8080", "http://example.com/", 0},
        {"example.com:80", "http://example.com/", 1},
        {"example.com:70", "gopher://example.com/", 1},
        {"example.com:21", "ftp://example.com/", 1},
        {":8080", "http://anything.org:8080/", 1},
        {":8080", "http://anything.org/", 0},
        {"a.org, b.org\tc.org", "http://c.org/", 1},
        {"a.org, b.org,  ", "http://org/", 0},
        {"a.org, b.org,  ", "http://xb.org/", 0},
        {"localhost", "ftp://user:secret@localhost/f", 1},
        {"secret", "ftp://user:secret@localhost/f", 0},
        {"", "http://h/", 0},
        {"h", "", 0},
    };
    for (const auto &c : cases) {
        Set("proxy:8080", "proxy:8080", "proxy:8080", c.noProxy);
        EXPECT_EQ(ACC_IsNoProxyHost(c.address), c.exempt) << "[" << c.noProxy << "] " << c.address;
    }

    Set("proxy:8080", "proxy:8080", "proxy:8080", "intranet.example");
    EXPECT_EQ(ACC_ProxyKindForURL("http://www.intranet.example/"), PROXY_NONE);
    EXPECT_EQ(ACC_ProxyKindForURL("http://www.internet.example/"), PROXY_HTTP);
}
