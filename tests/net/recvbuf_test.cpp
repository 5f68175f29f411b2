/* Receive buffers and the line, header-line and status-line readers. */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "alloc_counter.h"
#include "net/recvbuf.h"
#include "net_fixture.h"

/* Reads lines until the data ends; "<null>" marks a null line. */
static std::vector<std::string> Lines(RecvBuffer *buffer, int join, int max = 10)
{
    std::vector<std::string> lines;
    for (int i = 0; i < max; i++) {
        char *line = NET_ReadLine(buffer, join);
        if (!line)
            break;
        lines.push_back(line);
        free(line);
    }
    return lines;
}

TEST(LineReader, LinesAcrossBuffers)
{
    std::vector<std::string> expected = {"first", "second", "third", "last"};
    std::vector<std::string> lines;
    lines.reserve(8);
    ALLOC_Start();
    RecvBuffer *chain = TEST_Chain({"first\r\nsec", "ond\nthi", "rd\r", "\nlast"});
    for (char *line; (line = NET_ReadLine(chain, 0)) != nullptr; free(line))
        lines.push_back(line);
    NET_RecvBufFreeChain(chain);
    EXPECT_EQ(ALLOC_Live(), 0);
    EXPECT_EQ(ALLOC_DoubleFrees(), 0);
    EXPECT_EQ(lines, expected);
    ALLOC_Stop();
}

TEST(LineReader, CarriageReturnsInsideALineStay)
{
    RecvBuffer *chain = TEST_Chain({"a\rb\r\r\n\n"});
    std::vector<std::string> expected = {"a\rb\r", ""};
    EXPECT_EQ(Lines(chain, 0), expected);
    NET_RecvBufFreeChain(chain);
}

TEST(LineReader, ANulByteEndsWithNone)
{
    std::string data("ab\0cd\nnext\n", 11);
    RecvBuffer *chain = TEST_Chain({data});
    EXPECT_EQ(NET_ReadLine(chain, 0), nullptr);
    NET_RecvBufFreeChain(chain);
}

TEST(LineReader, ContinuationLinesAreJoined)
{
    RecvBuffer *chain =
        TEST_Chain({"Subject: one\r\n\ttwo\r\n", " three\r\nNext: x\r\n\r\nbody"});
    std::vector<std::string> expected = {"Subject: one\ttwo three", "Next: x", ""};
    EXPECT_EQ(Lines(chain, 1, 3), expected);
    char *rest = NET_ReadLine(chain, 0);
    EXPECT_STREQ(rest, "body");
    free(rest);
    NET_RecvBufFreeChain(chain);

    /* Without joining the continuation is a line of its own. */
    chain = TEST_Chain({"A: 1\n b\n"});
    std::vector<std::string> separate = {"A: 1", " b"};
    EXPECT_EQ(Lines(chain, 0), separate);
    NET_RecvBufFreeChain(chain);
}

TEST(StatusLine, RecognisedOnlyWithVersionAndNumber)
{
    struct Case {
        const char *data;
        const char *line;
    } cases[] = {
        {"HTTP/1.0 200 OK\r\nServer: x\r\n", "HTTP/1.0 200 OK"},
        {"http/1.1 404 Not Found\n", "http/1.1 404 Not Found"},
        {"HTTP/1.0\r\n200\r\n", "HTTP/1.0"},
        {"<html><body>HTTP/1.0 200</body>", nullptr},
        {"HTTP/1.0 OK\r\n", nullptr},
        {"HTTP/1.0                 200 OK\r\n", nullptr},  /* the number lies past 20 bytes */
        {"HTTP/", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data);
        RecvBuffer *chain = TEST_Chain({c.data});
        char *line = NET_ReadStatusLine(chain);
        if (c.line) {
            EXPECT_STREQ(line, c.line);
        } else {
            EXPECT_EQ(line, nullptr);
            EXPECT_EQ(chain->read, chain->data);  /* nothing consumed */
        }
        free(line);
        NET_RecvBufFreeChain(chain);
    }

    /* The first 20 bytes may span buffers; a long first word is bounded. */
    RecvBuffer *chain = TEST_Chain({"HTT", "P/1.0 3", "02 Moved\r\n"});
    char *line = NET_ReadStatusLine(chain);
    EXPECT_STREQ(line, "HTTP/1.0 302 Moved");
    free(line);
    NET_RecvBufFreeChain(chain);

    std::string longWord = "HTTP/" + std::string(4000, 'x') + " 200\r\n";
    chain = TEST_Chain({longWord});
    EXPECT_EQ(NET_ReadStatusLine(chain), nullptr);
    NET_RecvBufFreeChain(chain);
}

TEST(RecvBuffers, LooksBinaryAndNext)
{
    RecvBuffer *chain = TEST_Chain({"GIF89a\x80\x01", "next"});
    EXPECT_EQ(NET_LooksBinary(chain), 1);
    std::string text(19, 'a');
    RecvBuffer *plain = TEST_Chain({text + "\xff"});
    EXPECT_EQ(NET_LooksBinary(plain), 1);
    RecvBuffer *late = TEST_Chain({std::string(20, 'a') + "\xff"});
    EXPECT_EQ(NET_LooksBinary(late), 0);

    chain->read = chain->end;
    EXPECT_EQ(NET_RecvBufNext(chain), 4);
    EXPECT_EQ(std::string(chain->read, chain->end - chain->read), "next");
    EXPECT_EQ(chain->socket, 7u);
    EXPECT_EQ(NET_RecvBufNext(chain), -1);
    NET_RecvBufFreeChain(chain);
    NET_RecvBufFreeChain(plain);
    NET_RecvBufFreeChain(late);
}
