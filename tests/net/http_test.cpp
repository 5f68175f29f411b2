/* The HTTP client's request text for each kind of load (accept lines,
 * proxies, POST, referrers, bytes that could break a line), the module
 * host service that retargets a request, and the security-module offers
 * with no module loaded. */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "core/list.h"
#include "core/prefs.h"
#include "core/window.h"
#include "net/converter.h"
#include "net/http.h"
#include "net/httpmsg.h"
#include "net/request.h"
#include "net/spm.h"
#include "net_fixture.h"

namespace {

const char kAcceptPage[] =
    "Accept: */*; q=0.300\r\nAccept: audio/x-aiff\r\nAccept: audio/basic\r\n"
    "Accept: image/jpeg\r\nAccept: image/gif\r\nAccept: text/plain\r\nAccept: text/html\r\n";
const char kAgent[] = "User-Agent: Tarnwick_Quorin/2.10 Win32 Harbeck/1\r\n";

/* The request text of a Request for the address. */
struct Built {
    Request *request;
    Built(const char *address, Atom format = 0)
    {
        TEST_WarmAtoms();
        request = REQ_NewForFormat(format ? format : ATOM_For("www/present"));
        request->address = URLREC_New(address);
    }
    ~Built()
    {
        URLREC_Free(request->address);
        REQ_Free(request);
    }
    std::string Text(std::string *host = 0)
    {
        HttpMessage *message = HTTP_BuildRequest(request);
        if (!message)
            return "<none>";
        char *text = HDR_WriteMessage(message);
        std::string out = text ? text : "<unwritable>";
        if (host)
            *host = message->host ? message->host : "<none>";
        free(text);
        HDR_FreeMessage(message);
        return out;
    }
};

struct HttpRequestText : testing::Test {
    void SetUp() override
    {
        gPrefs.Disable_KeepAlive = 0;
        gPrefs.Accept_Language_Header[0] = 0;
        strcpy(gPrefs.HTTP_Proxy_Server, "http://proxy.example:3128/");
        strcpy(gPrefs.FTP_Proxy_Server, "http://ftpproxy/");
        gPrefs.No_Proxy[0] = 0;
    }
    void TearDown() override
    {
        gPrefs.HTTP_Proxy_Server[0] = gPrefs.FTP_Proxy_Server[0] = 0;
        gPrefs.Accept_Language_Header[0] = 0;
        gPrefs.Disable_KeepAlive = 0;
    }
};

TEST_F(HttpRequestText, PageAndInlineImage)
{
    std::string host;
    Built page("http://www.example:8080/dir/a b.html?q=1");
    page.request->address->proxyKind = PROXY_NONE;
    EXPECT_EQ(page.Text(&host), std::string("GET /dir/a%20b.html?q=1 HTTP/1.0\r\n") + kAcceptPage +
                                    kAgent + "Connection: Keep-Alive\r\n\r\n");
    EXPECT_EQ(host, "www.example:8080");

    /* The picture decoders' rows, as the standard conversions add them. */
    Built image("http://h", ATOM_For("www/inline_image"));
    image.request->address->proxyKind = PROXY_NONE;
    FMT_FreeConversions(image.request->conversions);
    image.request->conversions = LIST_Create();
    FMT_RegisterConversion(image.request->conversions, "image/gif", "www/inline_image",
                           TEST_RecordingConverter, 1.0f);
    FMT_RegisterConversion(image.request->conversions, "image/jpeg", "www/inline_image",
                           TEST_RecordingConverter, 1.0f);
    FMT_RegisterConversion(image.request->conversions, "image/x-xbitmap", "www/inline_image",
                           TEST_RecordingConverter, 0.8f);
    FMT_RegisterConversion(image.request->conversions, "text/html", "www/present",
                           TEST_RecordingConverter, 1.0f);
    EXPECT_EQ(image.Text(), std::string("GET / HTTP/1.0\r\n"
                                        "Accept: image/x-xbitmap; q=0.800\r\nAccept: image/jpeg\r\n"
                                        "Accept: image/gif\r\n") +
                                kAgent + "Connection: Keep-Alive\r\n\r\n");
}

TEST_F(HttpRequestText, Proxies)
{
    std::string host;
    /* Through the HTTP proxy: the whole address, no Connection header; a
     * reload asks the proxy not to answer from its cache. */
    Built viaHttp("http://h/p.html");
    viaHttp.request->address->proxyKind = PROXY_HTTP;
    viaHttp.request->flags |= REQ_FLAG_RELOAD;
    EXPECT_EQ(viaHttp.Text(&host), std::string("GET http://h/p.html HTTP/1.0\r\n") + kAcceptPage +
                                       kAgent + "Pragma: no-cache\r\n\r\n");
    EXPECT_EQ(host, "proxy.example:3128");

    /* Through the FTP proxy the connection may stay. */
    Built viaFtp("ftp://files/x.txt");
    viaFtp.request->address->proxyKind = PROXY_FTP;
    EXPECT_EQ(viaFtp.Text(&host), std::string("GET ftp://files/x.txt HTTP/1.0\r\n") + kAcceptPage +
                                      kAgent + "Connection: Keep-Alive\r\n\r\n");
    EXPECT_EQ(host, "ftpproxy");
}

TEST_F(HttpRequestText, PostLanguageAndKeepAliveSetting)
{
    gPrefs.Disable_KeepAlive = 1;
    strcpy(gPrefs.Accept_Language_Header, "de, en");
    Built post("http://h/form");
    post.request->address->proxyKind = PROXY_NONE;
    post.request->method = METHOD_POST;
    post.request->contentType = ATOM_For("application/x-www-form-urlencoded");
    static char data[] = "a=b";
    post.request->postData = data;
    EXPECT_EQ(post.Text(), std::string("POST /form HTTP/1.0\r\n") + kAcceptPage + kAgent +
                               "Accept-Language: de, en\r\n"
                               "Content-type: application/x-www-form-urlencoded\r\n"
                               "Content-length: 3\r\n\r\na=b\r\n");
}

TEST_F(HttpRequestText, ReferrersThatStayPrivate)
{
    struct Case {
        const char *referrer, *sent;
    } cases[] = {
        {"http://from/page.html", "Referer: http://from/page.html\r\n"},
        {"http://from/a b", "Referer: http://from/a%20b\r\n"},
        {"file:///C|/secret/notes.html", ""},
        {"FILE:C:\\x.html", ""},
        {"ftp://user:password@from/dir/", ""},
        {"http://user@from/", ""},
        {"", ""},
    };
    for (const Case &c : cases) {
        Built b("http://h/");
        b.request->address->proxyKind = PROXY_NONE;
        b.request->referrer = (char *)c.referrer;
        EXPECT_EQ(b.Text(), std::string("GET / HTTP/1.0\r\n") + kAcceptPage + kAgent +
                                "Connection: Keep-Alive\r\n" + c.sent + "\r\n")
            << c.referrer;
    }
}

TEST_F(HttpRequestText, BytesThatWouldBreakTheLineAreEscaped)
{
    Built b("http://h/a\r\nInjected: 1\x7f\t");
    b.request->address->proxyKind = PROXY_NONE;
    b.request->referrer = (char *)"http://from/\r\nX-Evil: 1";
    std::string text = b.Text();
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "GET /a%0D%0AInjected:%201%7F%09 HTTP/1.0");
    EXPECT_NE(text.find("Referer: http://from/%0D%0AX-Evil:%201\r\n"), std::string::npos);
    EXPECT_EQ(text.find("\r\nInjected"), std::string::npos);
    EXPECT_EQ(text.find("\r\nX-Evil"), std::string::npos);
}

TEST(HttpRetarget, TheModuleServiceMovesTheRequest)
{
    TEST_WarmAtoms();
    Request *request = REQ_New();
    request->address = URLREC_New("http://old/a.html#part");
    request->address->proxyKind = PROXY_NONE;
    WindowRecord *window = TEST_JobWindow();
    HttpMessage *message = HDR_NewMessage();
    HDR_SetRequestLine(message, "POST", "/a.html", "HTTP/1.0");
    HDR_SetHost(message, "old");

    SpmCallContext context = {window, request};
    SpmRetarget retarget = {"http://new:81/b c.html", message};
    EXPECT_EQ(SPM_HostCallback(&context, SPM_HOST_SET_HEADERS, &retarget, 0), (uint32_t)SPM_SERVICE_OK);
    EXPECT_STREQ(request->address->currentAddress, "http://new:81/b c.html");
    EXPECT_STREQ(message->method, "POST");
    EXPECT_STREQ(message->uri, "/b%20c.html");
    EXPECT_STREQ(message->host, "new:81");

    SpmCallContext noWindow = {0, request};
    EXPECT_EQ(SPM_HostCallback(&noWindow, SPM_HOST_SET_HEADERS, &retarget, 0),
              (uint32_t)SPM_SERVICE_MISSING);
    EXPECT_EQ(SPM_HostCallback(&context, SPM_HOST_SET_HEADERS, 0, 0), (uint32_t)SPM_SERVICE_MISSING);
    HDR_FreeMessage(message);
    URLREC_Free(request->address);
    REQ_Free(request);
}

TEST(SecurityModules, NoModuleLoaded)
{
    WindowRecord *window = TEST_JobWindow();
    SpmCallContext context = {window, 0};
    HttpMessage *message = HDR_NewMessage();
    HttpMessage *replacement = 0;
    SpmInfo *module = 0;
    EXPECT_EQ(SPM_LoadAll(0), 1);
    EXPECT_EQ(gSpmModules, nullptr);
    EXPECT_EQ(SPM_ListAbilitiesAll(&context, message), (uint32_t)SPM_ANS_NONE);
    EXPECT_EQ(SPM_PreprocessAll(&context, message, &replacement, &module), (uint32_t)SPM_ANS_NONE);
    EXPECT_EQ(module, nullptr);
    EXPECT_EQ(SPM_SendCheck200(&context, 0, 0, message, message), (uint32_t)SPM_ANS_NOT_HANDLED);
    EXPECT_EQ(SPM_OnMenuCommand(&context, SPM_FIRST_MENU_ID, 0), (uint32_t)SPM_ANS_NOT_HANDLED);
    EXPECT_EQ(SPM_GetMenuHelp(SPM_FIRST_MENU_ID), nullptr);
    HDR_FreeMessage(message);
    SPM_UnloadAll(0);

    /* Error answers: bits 8 to 15 holding 0x40 and 0x01. */
    EXPECT_TRUE(SPM_IsError(SPM_ANS_NOT_HANDLED));
    EXPECT_TRUE(SPM_IsError(SPM_ANS_FAULT));
    EXPECT_TRUE(SPM_IsError(SPM_ANS_DIALOG_FAILED));
    EXPECT_FALSE(SPM_IsError(SPM_ANS_NONE));
    EXPECT_FALSE(SPM_IsError(SPM_ANS_NEED_DIALOG));
}

TEST(SecurityModules, SchemesAndHostServices)
{
    SpmInfo first = {}, second = {};
    WindowRecord *window = TEST_JobWindow();
    SpmCallContext context = {window, 0};
    SpmSchemeRequest basic = {&first, "WWW-Authenticate", "basic"};
    SpmSchemeRequest any = {&second, "www-authenticate", 0};
    SpmSchemeRequest noName = {&first, 0, 0};
    EXPECT_EQ(SPM_HostCallback(&context, SPM_HOST_REGISTER_SCHEME, &basic, 0), (uint32_t)SPM_SERVICE_OK);
    EXPECT_EQ(SPM_HostCallback(&context, SPM_HOST_REGISTER_SCHEME, &any, 0), (uint32_t)SPM_SERVICE_OK);
    EXPECT_EQ(SPM_HostCallback(&context, SPM_HOST_REGISTER_SCHEME, &noName, 0),
              (uint32_t)SPM_SERVICE_MISSING);

    struct Case {
        const char *name, *value;
        SpmInfo *module;
    } cases[] = {
        {"WWW-Authenticate", "Basic realm=x", &first},   /* registered first wins */
        {"www-authenticate", "Digest realm=x", &second},
        {"WWW-Authenticate", 0, &second},                 /* no value: only a prefix-less one */
        {"Server", "basic", 0},
    };
    for (const Case &c : cases) {
        HeaderField field = {0, (char *)c.name, (char *)c.value, 0, 0};
        EXPECT_EQ(SPM_MatchScheme(&field), c.module) << c.name << " " << (c.value ? c.value : "");
    }

    /* The first response header that a module claims; none reports for
     * 401 and 402 only. */
    HttpMessage *response = HDR_NewMessage();
    HDR_AddField(response, "Server", "x");
    HeaderField *claimed = HDR_AddField(response, "WWW-Authenticate", "Basic realm=y");
    HeaderField *header = 0;
    EXPECT_EQ(SPM_FindSchemeModule(-401, response, &header), &first);
    EXPECT_EQ(header, claimed);
    SPM_FreeSchemes();
    EXPECT_EQ(gSpmSchemes, nullptr);
    EXPECT_EQ(SPM_FindSchemeModule(200, response, &header), nullptr);
    HDR_FreeMessage(response);

    /* Memory, parsing and unknown services. */
    unsigned long size = 16, zero = 0;
    void *block = 0;
    EXPECT_EQ(SPM_HostCallback(&context, SPM_HOST_ALLOC_ZEROED, &size, &block), (uint32_t)SPM_SERVICE_OK);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(((char *)block)[15], 0);
    EXPECT_EQ(SPM_HostCallback(&context, SPM_HOST_FREE, block, 0), (uint32_t)SPM_SERVICE_OK);
    EXPECT_EQ(SPM_HostCallback(&context, SPM_HOST_ALLOC, &zero, &block), (uint32_t)SPM_SERVICE_MISSING);
    HeaderField source = {0, (char *)"Content-Type", (char *)"text/html; charset=x", 0, 0};
    HeaderField *parsed = 0;
    EXPECT_EQ(SPM_HostCallback(&context, SPM_HOST_PARSE_HEADER, &source, &parsed), (uint32_t)SPM_SERVICE_OK);
    ASSERT_NE(parsed, nullptr);
    EXPECT_STREQ(parsed->value, "text/html");
    HDR_FreeFields(parsed);
    uint32_t word = 7;
    EXPECT_EQ(SPM_HostCallback(&context, SPM_HOST_INIT, &word, 0), (uint32_t)SPM_SERVICE_OK);
    EXPECT_EQ(word, 0u);
    EXPECT_EQ(SPM_HostCallback(&context, SPM_HOST_INIT, 0, 0), (uint32_t)SPM_SERVICE_MISSING);
    EXPECT_EQ(SPM_HostCallback(&context, 0x1002, 0, 0), (uint32_t)SPM_SERVICE_UNKNOWN);
    EXPECT_EQ(SPM_HostCallback(&context, 0x1007, 0, 0), (uint32_t)SPM_SERVICE_UNKNOWN);
}

}  // namespace
