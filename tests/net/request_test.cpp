/* Atoms, method names, URL records and the ownership of a Request. */
#include <gtest/gtest.h>
#include <string.h>

#include "alloc_counter.h"
#include "core/atom.h"
#include "core/list.h"
#include "net/request.h"
#include "net_fixture.h"

TEST(Atoms, AreExactAndStable)
{
    Atom html = ATOM_For("text/html");
    EXPECT_GT(html, 0);
    EXPECT_EQ(html, ATOM_For("text/html"));
    EXPECT_NE(html, ATOM_For("TEXT/HTML"));
    EXPECT_EQ(ATOM_Name(0), nullptr);
    EXPECT_EQ(ATOM_Name(-3), nullptr);
    EXPECT_EQ(ATOM_Name(1000000), nullptr);
    EXPECT_EQ(ATOM_For(nullptr), 0);

    /* A name handed out stays valid while the table grows past its first
     * text pool. */
    const char *name = ATOM_Name(html);
    char text[64];
    for (int i = 0; i < 2000; i++) {
        snprintf(text, sizeof text, "multipart/x-boundary-%04d-padding-padding", i);
        ATOM_For(text);
    }
    EXPECT_EQ(name, ATOM_Name(html));
    EXPECT_STREQ(name, "text/html");
    EXPECT_STREQ(ATOM_Name(ATOM_For(text)), text);
}

TEST(Requests, MethodNames)
{
    EXPECT_STREQ(REQ_MethodName(0), "INVALID-METHOD");
    EXPECT_STREQ(REQ_MethodName(1), "GET");
    EXPECT_STREQ(REQ_MethodName(2), "POST");
    EXPECT_STREQ(REQ_MethodName(3), "HEAD");
    EXPECT_STREQ(REQ_MethodName(4), "INVALID-METHOD");
    EXPECT_STREQ(REQ_MethodName(-1), "INVALID-METHOD");
    EXPECT_EQ(REQ_MethodFromName("GET"), METHOD_GET);
    EXPECT_EQ(REQ_MethodFromName("POST"), METHOD_POST);
    EXPECT_EQ(REQ_MethodFromName("HEAD"), METHOD_HEAD);
    EXPECT_EQ(REQ_MethodFromName("get"), 0);
    EXPECT_EQ(REQ_MethodFromName("INVALID-METHOD"), 0);
    EXPECT_EQ(REQ_MethodFromName(nullptr), 0);
}

static void ExpectText(const char *actual, const char *expected)
{
    if (!expected)
        EXPECT_EQ(actual, nullptr);
    else
        EXPECT_STREQ(actual, expected);
}

TEST(URLRecords, SplitAtTheLastHash)
{
    struct Case {
        const char *address, *part, *fragment;
    } cases[] = {
        {"http://h/a.html", "http://h/a.html", nullptr},
        {"http://h/a.html#top", "http://h/a.html", "top"},
        {"http://h/q?x#1#2", "http://h/q?x#1", "2"},
        {"http://h/a.html#", "http://h/a.html", ""},
        {"#only", "", "only"},
        {"", "", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        URLRecord *record = URLREC_New(c.address);
        ASSERT_NE(record, nullptr);
        ExpectText(record->requestedAddress, c.part);
        ExpectText(record->currentAddress, c.part);
        ExpectText(record->requestedFragment, c.fragment);
        ExpectText(record->currentFragment, c.fragment);
        EXPECT_NE(record->requestedAddress, record->currentAddress);
        URLREC_Free(record);
    }
}

TEST(URLRecords, SetAddressKeepsWhatWasRequested)
{
    ALLOC_Start();
    URLRecord *record = URLREC_New("http://h/first#sec");
    ASSERT_NE(record, nullptr);

    EXPECT_EQ(URLREC_SetAddress(record, "http://h/second"), PROXY_NONE);
    EXPECT_STREQ(record->currentAddress, "http://h/second");
    EXPECT_STREQ(record->currentFragment, "sec");
    EXPECT_STREQ(record->requestedAddress, "http://h/first");

    URLREC_SetAddress(record, "http://h/third#other");
    EXPECT_STREQ(record->currentAddress, "http://h/third");
    EXPECT_STREQ(record->currentFragment, "other");
    EXPECT_STREQ(record->requestedFragment, "sec");

    URLRecord *plain = URLREC_New("http://h/x");
    URLREC_SetAddress(plain, "http://h/y");
    EXPECT_EQ(plain->currentFragment, nullptr);

    URLREC_Free(record);
    URLREC_Free(plain);
    URLREC_Free(nullptr);
    EXPECT_EQ(ALLOC_Live(), 0);
    EXPECT_EQ(ALLOC_DoubleFrees(), 0);
    ALLOC_Stop();
}

TEST(URLRecords, OutOfMemoryLeavesNothingBehind)
{
    ALLOC_Start();
    for (int skip = 0; skip < 5; skip++) {
        ALLOC_FailAfter(skip, 1);
        URLRecord *record = URLREC_New("http://h/a#b");
        URLREC_Free(record);
    }
    URLRecord *record = URLREC_New("http://h/a#b");
    ASSERT_NE(record, nullptr);
    ALLOC_FailAfter(0, 1);
    EXPECT_EQ(URLREC_SetAddress(record, "http://h/c"), -1);
    EXPECT_STREQ(record->currentAddress, "http://h/a");
    URLREC_Free(record);
    EXPECT_EQ(ALLOC_Live(), 0);
    EXPECT_EQ(ALLOC_DoubleFrees(), 0);
    ALLOC_Stop();
}

TEST(Requests, FreeReleasesOnlyWhatTheRequestOwns)
{
    TEST_WarmAtoms();

    static char referrer[] = "http://h/ref", target[] = "C:\\out.bin", post[] = "a=1";
    ALLOC_Start();
    Request *request = REQ_NewForFormat(ATOM_For("www/inline_image"));
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->outputFormat, ATOM_For("www/inline_image"));
    EXPECT_GT(LIST_Count(request->conversions), 0);
    EXPECT_EQ(request->method, 0);
    request->referrer = referrer;
    request->targetFile = target;
    request->postData = post;
    request->localFile = (char *)malloc(8);
    request->headText = (char *)malloc(8);
    URLRecord *address = URLREC_New("http://h/");
    request->address = address;
    REQ_Free(request);
    REQ_Free(nullptr);
    URLREC_Free(address);
    EXPECT_EQ(ALLOC_Live(), 0);
    EXPECT_EQ(ALLOC_DoubleFrees(), 0);

    Request *plain = REQ_New();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->outputFormat, ATOM_For("www/present"));
    EXPECT_EQ(LIST_Count(plain->conversions), 0);
    REQ_Free(plain);
    EXPECT_EQ(ALLOC_Live(), 0);
    ALLOC_Stop();
}
