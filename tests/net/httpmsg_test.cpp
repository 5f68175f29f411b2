/* HTTP messages: reading header blocks, parsing values into tokens and
 * parameters, writing requests, and freeing what a module might build. */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "alloc_counter.h"
#include "core/window.h"
#include "net/httpmsg.h"
#include "net/recvbuf.h"
#include "net_fixture.h"

namespace {

/* "name=value|name=value" of a message's fields. */
std::string Fields(const HttpMessage *message)
{
    std::string out;
    for (HeaderField *f = message->firstHeader; f; f = f->next) {
        if (!out.empty())
            out += "|";
        out += std::string(f->name ? f->name : "<none>") + "=" + (f->value ? f->value : "<none>");
    }
    return out;
}

std::string Text(const char *s)
{
    return s ? s : "<none>";
}

/* "[sep]name=value" of each parameter, nested lists in braces. */
std::string Params(const HeaderParam *param)
{
    std::string out;
    for (; param; param = param->next) {
        out += "[" + Text(param->separator) + "]" + Text(param->name) + "=" + Text(param->value);
        if (param->firstSub)
            out += "{" + Params(param->firstSub) + "}";
        out += " ";
    }
    return out;
}

/* Runs fn inside a thread of a silent job window, so that reports made
 * without a window land in its error code. */
void (*gJobBody)(void);
int JobStep_Async(WindowRecord *, int state, void **)
{
    if (state == ASYNC_INIT)
        gJobBody();
    return ASYNC_DONE;
}
WindowRecord *RunInJob(void (*fn)(void))
{
    WindowRecord *job = TEST_JobWindow();
    gJobBody = fn;
    ASYNC_Init();
    TEST_RunThread(JobStep_Async, 0, job, 10);
    return job;
}

TEST(HeaderBlock, ReadTable)
{
    struct Case {
        std::vector<std::string> chunks;
        const char *fields;
        const char *rest;  /* what the chain holds after the block */
    } cases[] = {
        /* A continuation keeps its leading blank or tab. */
        {{"X-A: one\r\n two\r\nX-B: a\r\n\tb\r\n\r\nbody"}, "X-A=one two|X-B=a\tb", "body"},
        /* Empty values and lines without a colon are skipped; names and
         * values are trimmed; duplicates stay apart, in order. */
        {{"Content-Length:\r\nno colon here\r\nSet : 1 \r\nSet: 2\r\n\r\n"}, "Set=1|Set=2", ""},
        {{": value\r\nName:   \r\nOk: yes\r\n\r\n"}, "Ok=yes", ""},
        /* Bare LF line ends, and a block spread over buffers. */
        {{"Content-Type: te", "xt/html\nServer: x\n\nabc", "def"}, "Content-Type=text/html|Server=x",
         "abcdef"},
        /* The data ends without an empty line; a NUL ends the block too. */
        {{"A: 1\r\nB: 2"}, "A=1|B=2", ""},
        {{std::string("A: 1\r\n\0B: 2\r\n\r\n", 15)}, "A=1", "B: 2\r\n\r\n"},
    };
    ALLOC_Start();
    for (const Case &c : cases) {
        RecvBuffer *chain = TEST_Chain(c.chunks);
        HttpMessage *message = HDR_ReadBlock(chain);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(Fields(message), c.fields) << c.chunks[0];
        std::string rest;
        for (RecvBuffer *b = chain; b; b = b->next)
            rest.append(b->read, b->end - b->read);
        EXPECT_EQ(rest, c.rest) << c.chunks[0];
        HDR_FreeMessage(message);
        NET_RecvBufFreeChain(chain);
    }
    EXPECT_EQ(ALLOC_Live(), 0);
    ALLOC_Stop();
}

TEST(HeaderBlock, FindIgnoresCase)
{
    RecvBuffer *chain = TEST_Chain({"content-TYPE: a/b\r\nContent-Type: c/d\r\n\r\n"});
    HttpMessage *message = HDR_ReadBlock(chain);
    HeaderField *found = HDR_Find(message, "Content-Type");
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->value, "a/b");
    EXPECT_EQ(HDR_Find(message, "Content"), nullptr);
    EXPECT_EQ(HDR_Find(0, "x"), nullptr);
    HDR_FreeMessage(message);
    NET_RecvBufFreeChain(chain);
}

TEST(HeaderValue, ParseTable)
{
    struct Case {
        const char *value;
        const char *token;
        const char *params;
    } cases[] = {
        {"text/html; charset=iso-8859-1", "text/html", "[;]charset=iso-8859-1 "},
        {"TEXT/HTML;charset=ISO-8859-1", "TEXT/HTML", "[;]charset=ISO-8859-1 "},
        {"Keep-Alive", "Keep-Alive", ""},
        /* No first token: every item is a parameter, separated as it came. */
        {"a=1, b=2;c = 3", "<none>", "[<none>]a=1 [,]b=2 [;]c=3 "},
        /* Quotes only at the start of a value keep ; , and = inside. */
        {"Basic realm=\"a;b,c=d\" , x=\"open", "Basic", "[<none>]realm=a;b,c=d [,]x=open "},
        {"attachment; name=a\"b\"", "attachment", "[;]name=a\"b\" "},
        /* Names without values, and a blank ending the token. */
        {"no-cache, private ;max", "no-cache", "[,]private=<none> [;]max=<none> "},
        {"token rest=1", "token", "[<none>]rest=1 "},
        /* A backslash has no special meaning. */
        {"x; p=\"a\\\"b", "x", "[;]p=a\\ [<none>]b=<none> "},
        {"   ", "   ", ""},
    };
    ALLOC_Start();
    for (const Case &c : cases) {
        HeaderField source = {0, (char *)"Name", (char *)c.value, 0, 0};
        HeaderField *parsed = HDR_ParseValue(&source);
        ASSERT_NE(parsed, nullptr) << c.value;
        EXPECT_STREQ(parsed->name, "Name");
        EXPECT_EQ(Text(parsed->value), c.token) << c.value;
        EXPECT_EQ(Params(parsed->firstParam), c.params) << c.value;
        EXPECT_STREQ(source.value, c.value);
        HDR_FreeFields(parsed);
    }
    EXPECT_EQ(ALLOC_Live(), 0);
    ALLOC_Stop();
}

TEST(RequestText, ExactBytes)
{
    ALLOC_Start();
    HttpMessage *message = HDR_NewMessage();
    ASSERT_TRUE(HDR_SetRequestLine(message, "GET", "/a%20b", "HTTP/1.0"));
    ASSERT_TRUE(HDR_SetHost(message, "example:81"));
    HDR_AddField(message, "User-Agent", "x/1");
    HeaderField *accept = HDR_AddField(message, "Accept", "*/*");
    HDR_AddParam(accept, ";", "q", "0.300");
    char *text = HDR_WriteMessage(message);
    EXPECT_STREQ(text, "GET /a%20b HTTP/1.0\r\nUser-Agent: x/1\r\nAccept: */*; q=0.300\r\n\r\n");
    free(text);

    /* A body follows the empty line with CR LF after it; parameters of a
     * field without value are written without a leading separator, nested
     * ones after their parameter. */
    HDR_SetString(&message->body, "a=b");
    HeaderField *auth = HDR_AddField(message, "Authorization", 0);
    HDR_AddParam(auth, ",", "user", "u");
    HeaderParam *realm = HDR_AddParam(auth, ",", "realm", "r");
    HeaderParam *sub = HDR_NewParam();
    HDR_SetParam(sub, "s", "1", ";");
    HDR_AppendSubParam(realm, sub);
    text = HDR_WriteMessage(message);
    EXPECT_STREQ(text,
                 "GET /a%20b HTTP/1.0\r\nUser-Agent: x/1\r\nAccept: */*; q=0.300\r\n"
                 "Authorization: user=u, realm=r; s=1\r\n\r\na=b\r\n");
    free(text);
    HDR_FreeMessage(message);
    EXPECT_EQ(ALLOC_Live(), 0);
    ALLOC_Stop();
}

TEST(RequestText, LongHeadersAreWrittenWhole)
{
    HttpMessage *message = HDR_NewMessage();
    std::string uri = "/" + std::string(9000, 'u');
    HDR_SetRequestLine(message, "GET", uri.c_str(), "HTTP/1.0");
    std::string value(5000, 'v');
    for (int i = 0; i < 4; i++)
        HDR_AddField(message, "X-Long", value.c_str());
    char *text = HDR_WriteMessage(message);
    ASSERT_NE(text, nullptr);
    std::string expected = "GET " + uri + " HTTP/1.0\r\n";
    for (int i = 0; i < 4; i++)
        expected += "X-Long: " + value + "\r\n";
    expected += "\r\n";
    EXPECT_EQ(std::string(text), expected);
    free(text);
    HDR_FreeMessage(message);
}

TEST(RequestText, LineBreaksInTextsAreRefused)
{
    const char *bad[] = {"a\r\nInjected: 1", "a\nb", "a\rb"};
    for (const char *text : bad) {
        for (int where = 0; where < 4; where++) {
            HttpMessage *message = HDR_NewMessage();
            HDR_SetRequestLine(message, "GET", where == 0 ? text : "/", "HTTP/1.0");
            HeaderField *field = HDR_AddField(message, where == 1 ? text : "N", where == 2 ? text : "v");
            HDR_AddParam(field, ";", "p", where == 3 ? text : "1");
            EXPECT_EQ(HDR_WriteMessage(message), nullptr) << where;
            HDR_FreeMessage(message);
        }
    }
}

TEST(MessageRecords, SettersAppendsAndFrees)
{
    ALLOC_Start();
    HttpMessage *message = HDR_NewMessage();
    /* Empty texts are never stored. */
    EXPECT_TRUE(HDR_SetRequestLine(message, "GET", "", 0));
    EXPECT_STREQ(message->method, "GET");
    EXPECT_EQ(message->uri, nullptr);
    EXPECT_EQ(message->version, nullptr);
    EXPECT_FALSE(HDR_SetRequestLine(0, "GET", "/", "HTTP/1.0"));
    EXPECT_FALSE(HDR_SetNameValue(0, "a", "b"));
    EXPECT_FALSE(HDR_SetParam(0, "a", "b", ";"));

    /* Missing records or containers append nothing. */
    HeaderField *loose = HDR_NewField();
    EXPECT_EQ(HDR_AppendField(0, loose), loose);
    EXPECT_EQ(HDR_AppendField(message, 0), nullptr);
    EXPECT_EQ(message->firstHeader, nullptr);
    EXPECT_EQ(HDR_AppendParam(0, 0), nullptr);

    /* A deep nest as a module might build it, freed with the message. */
    HDR_AppendField(message, loose);
    HDR_SetNameValue(loose, "Deep", "1");
    HeaderParam *level = HDR_AddParam(loose, ";", "p", "v");
    for (int i = 0; i < 5; i++) {
        HeaderParam *sub = HDR_NewParam();
        HDR_SetParam(sub, "s", "t", ",");
        HDR_AppendSubParam(level, sub);
        HDR_AppendSubParam(level, HDR_NewParam());
        level = sub;
    }
    HDR_AddField(message, "Second", "2");
    EXPECT_EQ(Fields(message), "Deep=1|Second=2");
    HDR_FreeMessage(message);
    HDR_FreeMessage(0);
    EXPECT_EQ(ALLOC_Live(), 0);
    EXPECT_EQ(ALLOC_DoubleFrees(), 0);
    ALLOC_Stop();
}

TEST(MessageRecords, LowMemoryFreesWhatWasBuilt)
{
    TEST_WarmAtoms();
    /* Every allocation of reading and parsing fails in turn: nothing is
     * left behind, and the failure shows as the low-memory report. */
    static int failures;
    failures = 0;
    WindowRecord *job = RunInJob([] {
        for (int skip = 0; skip < 40; skip++) {
            RecvBuffer *chain = TEST_Chain({"A: 1\r\nContent-Type: text/html; charset=x; q=\"1\"\r\n\r\n"});
            ALLOC_Start();
            ALLOC_FailAfter(skip, 1);
            HttpMessage *message = HDR_ReadBlock(chain);
            HeaderField *parsed = message ? HDR_ParseValue(message->lastHeader) : 0;
            char *text = message ? HDR_WriteMessage(message) : 0;
            ALLOC_FailAfter(0, 0);
            failures += !message || !parsed || !text;
            free(text);
            HDR_FreeFields(parsed);
            HDR_FreeMessage(message);
            NET_RecvBufFreeChain(chain);
            EXPECT_EQ(ALLOC_Live(), 0) << skip;
            ALLOC_Stop();
        }
    });
    EXPECT_GT(failures, 10);
    EXPECT_EQ(job->jobError, -16);
}

}  // namespace
