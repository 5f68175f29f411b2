/* HTTP response evaluation: status lines, header fields read into the
 * Request, the three date forms, the type of a response without a status
 * line and the redirects followed. */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "core/prefs.h"
#include "core/window.h"
#include "net/http.h"
#include "net/httpeval.h"
#include "net/httpmsg.h"
#include "net/mime.h"
#include "net/recvbuf.h"
#include "net/request.h"
#include "http_fixture.h"
#include "net_fixture.h"

namespace {

// A status line gives its number whatever the case of the protocol name and with or without a
// reason phrase. Text where the number belongs and a null line both give 0, so 0 means that no
// status could be read.
TEST(HttpStatus, StatusLines)
{
    EXPECT_EQ(HTTP_ParseStatus("HTTP/1.0 404 Not Found"), 404);
    EXPECT_EQ(HTTP_ParseStatus("http/1.1 200"), 200);
    EXPECT_EQ(HTTP_ParseStatus("HTTP/1.0 abc"), 0);
    EXPECT_EQ(HTTP_ParseStatus(0), 0);
}

// One header block carries each kind of field once. HTTP_ProcessHeaders returns the type as an
// atom and leaves the other values in the Request, so it has to run before the request's fields
// are compared.
TEST(HttpHeaders, FieldsFillTheRequest)
{
    TEST_WarmAtoms();
    Evaluated e("http://h/doc",
                "Content-Type: TEXT/HTML; charset=ISO-8859-1; boundary=\"b;1\"\r\n"
                "Content-Length: 1234xyz\r\n"
                "Connection: keep-alive\r\n"
                "Last-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\n"
                "Expires: Sunday, 06-Nov-94 08:49:38 GMT\r\n"
                "Content-Transfer-Encoding: 8bit\r\n"
                "Location: http://other/place\r\n\r\n");
    EXPECT_EQ(HTTP_ProcessHeaders(&e.load), ATOM_For("text/html"));
    EXPECT_EQ(e.request->charset, ATOM_For("ISO-8859-1"));
    // The quotes are removed, and the semicolon between them stays part of the boundary instead of
    // starting another parameter.
    EXPECT_EQ(e.request->boundary, ATOM_For("b;1"));
    // Digits are read up to the first other character, so "1234xyz" counts as 1234.
    EXPECT_EQ(e.request->contentLength, 1234);
    EXPECT_EQ(e.request->keptAlive, 1);
    // The two dates use different forms and lie one second apart, so a swap of lastModified and
    // expires would show here.
    EXPECT_EQ(e.request->lastModified, 784111777ul);
    EXPECT_EQ(e.request->expires, 784111778ul);
    EXPECT_EQ(e.request->encoding, ATOM_For("8bit"));
    /* A Location moves the address whatever the status. */
    EXPECT_STREQ(e.request->address->currentAddress, "http://other/place");
}

TEST(HttpHeaders, MissingAndOddFields)
{
    TEST_WarmAtoms();
    MIME_InitDefaults();
    {
        /* No type: the suffix decides; no charset parameter: the default. */
        Evaluated e("http://h/picture.gif", "Content-Length: 99999999999999\r\n\r\n");
        // Set beforehand so that the 0 expected below proves that a response without a Connection
        // field clears the flag.
        e.request->keptAlive = 1;
        EXPECT_EQ(HTTP_ProcessHeaders(&e.load), ATOM_For("image/gif"));
        EXPECT_EQ(e.request->keptAlive, 0);
        // The length sent does not fit in 32 bits. The result just has to stay positive; its exact
        // value is left open.
        EXPECT_GT(e.request->contentLength, 0);
    }
    {
        // The Content-Type holds a parameter but no type. The type then comes from the suffix
        // .txt, while the charset is still taken from the field. A Connection value with a further
        // item after Keep-Alive does not count as kept alive.
        Evaluated e("http://h/a.txt", "Content-Type: charset=x\r\nConnection: Keep-Alive, x\r\n\r\n");
        EXPECT_EQ(HTTP_ProcessHeaders(&e.load), ATOM_For("text/plain"));
        EXPECT_EQ(e.request->charset, ATOM_For("x"));
        EXPECT_EQ(e.request->keptAlive, 0);
    }
    {
        /* A relative Location is completed against the address. */
        Evaluated e("http://h/dir/a.html", "Location: ../b.html\r\n\r\n");
        HTTP_ProcessHeaders(&e.load);
        EXPECT_STREQ(e.request->address->currentAddress, "http://h/b.html");
    }
}

// An FTP proxy's text/plain or application/octet-stream gives way to the type of a known suffix.
// Without a known suffix the sent type stays: "readme" remains application/octet-stream, although
// MIME_TypeFromFileName would call a name without a dot text/plain. The last two rows show that a
// direct response and one through an HTTP proxy keep their type even when the suffix disagrees.
TEST(HttpHeaders, ProxiedTypesAreGuessedAgainFromTheSuffix)
{
    TEST_WarmAtoms();
    MIME_InitDefaults();
    struct Case {
        int proxyKind;
        const char *address, *type, *expected;
    } cases[] = {
        {PROXY_FTP, "ftp://h/pic.gif", "application/octet-stream", "image/gif"},
        {PROXY_FTP, "ftp://h/page.html", "text/plain", "text/html"},
        {PROXY_FTP, "ftp://h/file.unknownsuffix", "text/plain", "text/plain"},
        {PROXY_FTP, "ftp://h/readme", "application/octet-stream", "application/octet-stream"},
        {PROXY_NONE, "http://h/pic.gif", "text/plain", "text/plain"},
        {PROXY_HTTP, "http://h/pic.gif", "image/jpeg", "image/jpeg"},
    };
    for (const Case &c : cases) {
        std::string headers = std::string("Content-Type: ") + c.type + "\r\n\r\n";
        Evaluated e(c.address, headers.c_str());
        // The proxy kind is set by hand after the fixture has built the request, and must be in
        // place before the headers are processed.
        e.request->address->proxyKind = c.proxyKind;
        EXPECT_EQ(HTTP_ProcessHeaders(&e.load), ATOM_For(c.expected)) << c.address;
    }
}

TEST(HttpDates, ThreeFormsAndBadTexts)
{
    const unsigned long when = 784111777ul;  /* 1994-11-06 08:49:37 GMT */
    EXPECT_EQ(HTTP_ParseDate("Sun, 06 Nov 1994 08:49:37 GMT"), when);
    EXPECT_EQ(HTTP_ParseDate("Sunday, 06-Nov-94 08:49:37 GMT"), when);
    EXPECT_EQ(HTTP_ParseDate("Sun Nov  6 08:49:37 1994"), when);
    // Names match in any case, the day may have one digit, and the zone does not shift the result:
    // the +0200 text gives the same second as the GMT one.
    EXPECT_EQ(HTTP_ParseDate("sun, 6 NOV 1994 08:49:37 +0200"), when);
    /* Two-digit years after 1999. */
    EXPECT_EQ(HTTP_ParseDate("Thursday, 01-Jan-04 00:00:00 GMT"), 1072915200ul);
    EXPECT_EQ(HTTP_ParseDate("Thu, 01 Jan 2004 00:00:00 GMT"), 1072915200ul);
    // Each text lacks a part or has one out of range: an unknown month, no time, no seconds, no
    // year, day 32, hour 25, or a year before 1970, which an unsigned count of seconds from 1970
    // cannot hold. The answer for all of them is 0, so callers can treat 0 as "no date".
    const char *bad[] = {
        "no digits at all", "", "Sun, 06 Foo 1994 08:49:37 GMT", "Sun, 06 Nov 1994",
        "Sun, 06 Nov 1994 08:49", "Sun Nov  6 08:49:37", "Sun, 32 Nov 1994 08:49:37 GMT",
        "Sun, 06 Nov 1969 08:49:37 GMT", "0", "Sun, 06 Nov 1994 25:49:37 GMT",
    };
    for (const char *text : bad)
        EXPECT_EQ(HTTP_ParseDate(text), 0ul) << text;
    EXPECT_EQ(HTTP_ParseDate(0), 0ul);
    EXPECT_EQ(HTTP_MonthIndex("Dec"), 11);
    // The first three letters decide, in any case, and the index counts from 0 for January. Text
    // that is no month gives -1, since 0 is a valid month.
    EXPECT_EQ(HTTP_MonthIndex("jAnuary"), 0);
    EXPECT_EQ(HTTP_MonthIndex("xyz"), -1);
}

// The address is tried first: a known suffix, a name without a dot and a closing slash each settle
// the type. With an unknown suffix the received bytes decide, as the last two rows show: same
// address, but markup gives text/html and the bytes of a PNG header give application/octet-stream.
TEST(HttpGuess, ResponsesWithoutStatusLine)
{
    TEST_WarmAtoms();
    MIME_InitDefaults();
    struct Case {
        const char *address, *data, *type;
    } cases[] = {
        {"http://h/pic.gif", "GIF89a", "image/gif"},
        {"http://h/readme", "some words", "text/plain"},
        {"http://h/", "<html>", "text/html"},
        {"http://h/x.unknownsuffix", "<html>ascii only", "text/html"},
        {"http://h/x.unknownsuffix", "\x89PNG\r\n\x1a\n", "application/octet-stream"},
    };
    for (const Case &c : cases) {
        Request *request = REQ_New();
        RecvBuffer *first = TEST_Chain({c.data});
        EXPECT_EQ(HTTP_GuessType(c.address, request, first), ATOM_For(c.type)) << c.address;
        // Each chain is built from a single text, so freeing one buffer releases it all.
        NET_RecvBufFree(first);
        REQ_Free(request);
    }
}

}  // namespace

// The scheme is compared as a whole word and without regard to case, so "httpx:" is refused
// although it begins with "http". An address that names a local file or a terminal session is not
// followed on a server's word, and an empty or null address is refused too.
TEST(HttpRedirects, OnlyNetworkSchemesAreFollowed)
{
    const struct {
        const char *address;
        int allowed;
    } cases[] = {
        {"http://h/x", 1}, {"HTTP://h/x", 1}, {"ftp://h/f", 1}, {"gopher://h/1", 1},
        {"news:comp.lang", 1}, {"file:///C:/windows/win.ini", 0}, {"telnet://h/", 0},
        {"rlogin://h", 0}, {"tn3270://h", 0}, {"mailto:a@b", 0}, {"about:blank", 0},
        {"httpx://h/", 0}, {"", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.allowed, HTTP_RedirectAllowed(c.address)) << c.address;
    EXPECT_EQ(0, HTTP_RedirectAllowed(nullptr));
}
