/* The XBM reader and the "XBM" stream. */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "core/busy.h"
#include "core/window.h"
#include "media/imagecache.h"
#include "media/xbm.h"
#include "media/xbmstream.h"
#include "media_fixture.h"
#include "net/request.h"
#include "net/stream.h"

namespace {

/* A 10 x 3 picture: pixels 0 and 9 of row 0, 3 of row 1, 5 of row 2. */
const char kX11[] =
    "#define x_width 10\n"
    "#define x_height 3\n"
    "static char x_bits[] = {\n"
    "  0x01, 0x02, 0x08, 0x00, 0x20, 0x00, };\n";

// When the text is refused, bits stays empty. The sizes have no start value here: HeaderVariants
// relies on XBM_Parse setting both to 0 for such a text.
struct Parsed {
    bool ok;
    int width, height;
    std::string bits;  /* as stored: bottom-up, padded rows */
};

Parsed Parse(const std::string &text)
{
    Parsed p;
    uint8_t *bits = XBM_Parse(text.c_str(), &p.width, &p.height);
    p.ok = bits != NULL;
    if (bits) {
        // Rows take whole bytes, rounded up to a multiple of four. A width of 10 needs 2 bytes and
        // gets 4; a width of 33 needs 5 and gets 8.
        int stride = ((p.width + 7) / 8 + 3) & ~3;
        p.bits.assign((const char *)bits, (size_t)stride * p.height);
        // The caller owns the block that XBM_Parse returns, so it is released once the bytes are
        // copied.
        free(bits);
    }
    return p;
}

// Taking ints allows values such as 0x80 in the braces, which would be a narrowing error for char,
// and zero bytes do not end the string as they would in a literal.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += (char)v;
    return s;
}

std::string Replace(std::string text, const std::string &from, const std::string &to)
{
    // The search goes on behind the inserted text. Otherwise changing "\n" to "\r\n" would find
    // the same line end again and never finish. For the same reason the text to replace must not
    // be empty.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

TEST(XbmReader, ReadsBothFormsIntoOneBitRows)
{
    // XBM puts the leftmost pixel in the lowest bit, so the bits of each byte come out reversed.
    // Row 0 turns from 0x01, 0x02 into 0x80, 0x40, row 1 from 0x08 into 0x10 and row 2 from 0x20
    // into 0x04.
    Parsed x11 = Parse(kX11);
    ASSERT_TRUE(x11.ok);
    EXPECT_EQ(10, x11.width);
    EXPECT_EQ(3, x11.height);
    /* Two data bytes and two padding bytes a row, row 0 last, leftmost
     * pixel in the top bit. */
    EXPECT_EQ(Bytes({0x04, 0x00, 0, 0, 0x10, 0x00, 0, 0, 0x80, 0x40, 0, 0}), x11.bits);

    /* The same picture 20 pixels wide in both forms. */
    const char x11Wide[] = "#define w_width 20\n#define w_height 2\nstatic unsigned char w_bits[] = {\n"
                           "0x01, 0x80, 0x0f, 0xff, 0x00, 0x02 };\n";
    // Each X10 word holds its low byte first: 0x8001, 0x000f stands for the bytes 0x01, 0x80, 0x0f
    // and one unused byte, the same row as in the X11 text.
    const char x10Wide[] = "#define w_width 20\n#define w_height 2\nstatic short w_bits[] = {\n"
                           "0x8001, 0x000f, 0x00ff, 0x0002 };\n";
    Parsed a = Parse(x11Wide), b = Parse(x10Wide);
    ASSERT_TRUE(a.ok);
    ASSERT_TRUE(b.ok);
    /* X10 rows are two words, the last high byte padding. */
    EXPECT_EQ(Bytes({0xFF, 0x00, 0x40, 0, 0x80, 0x01, 0xF0, 0}), a.bits);
    EXPECT_EQ(Bytes({0xFF, 0x00, 0x40, 0, 0x80, 0x01, 0xF0, 0}), b.bits);
}

TEST(XbmReader, HeaderVariants)
{
    struct Case {
        const char *name;
        std::string text;
        bool ok;
    };
    std::string crlf = Replace(kX11, "\n", "\r\n");
    std::string plainNames = Replace(Replace(kX11, "x_width", "width"), "x_height", "height");
    std::string longLine = std::string(700, ' ') + "\n" + kX11;
    // Each entry changes kX11 in one respect or leaves a part out. The accepted ones must give the
    // same bitmap as kX11 itself. The one that is too big would need 8192 bytes for each of 65535
    // rows, about 512 MB.
    const Case cases[] = {
        {"CR LF line ends", crlf, true},
        {"names without prefix", plainNames, true},
        {"image_ prefix", Replace(Replace(kX11, "x_width", "image_width"), "x_height", "image_height"), true},
        {"a long line first", longLine, true},
        {"pointer array", Replace(kX11, "x_bits[]", "*x_bits[]"), false},
        {"no declaration", "#define x_width 10\n#define x_height 3\n", false},
        {"no width", Replace(kX11, "x_width", "x_depth"), false},
        {"width 0", Replace(kX11, "x_width 10", "x_width 0"), false},
        {"negative height", Replace(kX11, "x_height 3", "x_height -3"), false},
        {"too big", Replace(Replace(kX11, "x_width 10", "x_width 65535"), "x_height 3", "x_height 65535"), false},
        {"int array", Replace(kX11, "static char", "static int"), false},
        {"empty", "", false},
    };
    Parsed reference = Parse(kX11);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Parsed p = Parse(c.text);
        EXPECT_EQ(c.ok, p.ok);
        if (c.ok)
            EXPECT_EQ(reference.bits, p.bits);
        else
            EXPECT_EQ(0, p.width + p.height);
    }
}

TEST(XbmReader, DataValues)
{
    // The text ends without a line break, so each case decides what still stands on the
    // declaration line. Eight pixels make one data byte and three padding bytes a row, 16 bytes in
    // all.
    const std::string head = "#define a_width 8\n#define a_height 4\nstatic char a_bits[] = {";
    struct Case {
        const char *name;
        std::string data;
        std::string bits;  /* bottom-up */
    };
    // Values are read as hex with or without 0x, and only the low byte counts: 0x102 gives 0x02,
    // stored reversed as 0x40, and 10 gives 0x10, stored as 0x08. A bad value still uses up its
    // place, so in that case 0x01 lands in row 2, the second row stored.
    const Case cases[] = {
        {"values on the declaration line are not read", " 0xff, 0xff,\n0x01, 0x02, 0x03, 0x04 };",
         Bytes({0x20, 0, 0, 0, 0xC0, 0, 0, 0, 0x40, 0, 0, 0, 0x80, 0, 0, 0})},
        {"short data leaves zeros", "\n0x01 };", Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0})},
        {"values without 0x and wider than a byte", "\n1,  0x102,ff,10};",
         Bytes({0x08, 0, 0, 0, 0xFF, 0, 0, 0, 0x40, 0, 0, 0, 0x80, 0, 0, 0})},
        {"bad hex counts as 0", "\n0xZZ, zz, 0x01, };",
         Bytes({0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"nothing after the declaration", "", std::string(16, '\0')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Parsed p = Parse(head + c.data);
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(c.bits, p.bits);
    }
}

/* --- The stream ----------------------------------------------------------- */

TEST_F(MediaFixture, XbmStreamHandsTheBitmapToTheRecord)
{
    // The stream is given only the request; the test sees the outcome in the record made for the
    // same address.
    ImageInfo *record = CachedRecord("http://t/a.xbm");
    Request *request = ImageRequest("http://t/a.xbm");
    Stream *stream = XBM_NewStream(NULL, request, NULL, 0, 0, NULL);
    ASSERT_NE(nullptr, stream);
    /* The text by characters and blocks. */
    std::string text = kX11;
    // The first 20 characters end just after the # of the second line, so the change from putChar
    // to write falls inside a directive.
    for (size_t i = 0; i < 20; i++)
        EXPECT_EQ(1, stream->cls->putChar(stream, text[i]));
    std::string rest = text.substr(20);
    EXPECT_EQ(1, stream->cls->write(stream, &rest[0], (int)rest.size()));
    EXPECT_EQ(0, stream->cls->putString(stream, "ignored"));
    // This is the normal end of a stream, after which the record must hold the picture. The stream
    // pointer is not to be used afterwards.
    stream->cls->free(stream);
    EXPECT_EQ((uint32_t)IMG_ONE_BIT, record->flags);
    EXPECT_EQ(10, record->width);
    EXPECT_EQ(3, record->height);
    EXPECT_EQ(-1, record->transparent);
    ASSERT_NE(nullptr, record->bits);
    // Row 0 is the last of three rows of 4 bytes, so it starts at byte 8.
    EXPECT_EQ(0x80, record->bits[8]);
    // A copy is kept because the second run delivers its bitmap to the same record.
    std::vector<uint8_t> inBlocks(record->bits, record->bits + 12);

    /* The same text one character at a time gives the same picture. */
    stream = XBM_NewStream(NULL, request, NULL, 0, 0, NULL);
    for (char c : text)
        stream->cls->putChar(stream, c);
    stream->cls->free(stream);
    EXPECT_EQ(inBlocks, std::vector<uint8_t>(record->bits, record->bits + 12));
    FreeImageRequest(request);
}

TEST_F(MediaFixture, XbmStreamOutcomes)
{
    struct Case {
        const char *name;
        std::string text;
        int abortCode;      /* 1: ended normally */
        uint32_t flags;
    };
    // The last two cases send a complete, valid picture, so the flags can come only from the way
    // the stream ends. In all three the record must be left without a bitmap.
    const Case cases[] = {
        {"parse failure", "#define x_width 10\n", 1, IMG_BROKEN},
        {"interrupted", kX11, STREAM_CANCELLED, IMG_NOT_LOADED},
        {"failed", kX11, 0, IMG_BROKEN},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ImageInfo *record = CachedRecord("http://t/b.xbm");
        Request *request = ImageRequest("http://t/b.xbm");
        Stream *stream = XBM_NewStream(NULL, request, NULL, 0, 0, NULL);
        std::string text = c.text;
        stream->cls->write(stream, &text[0], (int)text.size());
        // The 1 is only this table's mark for a normal end and is never passed to abort.
        if (c.abortCode == 1)
            stream->cls->free(stream);
        else
            stream->cls->abort(stream, c.abortCode);
        EXPECT_EQ(c.flags, record->flags);
        EXPECT_EQ(nullptr, record->bits);
        FreeImageRequest(request);
    }
}

TEST_F(MediaFixture, XbmStreamBufferFollowsTheLength)
{
    WindowRecord *window = TestWindow();
    BUSY_Push(window, 1, "loading");
    Request *request = ImageRequest("http://t/c.xbm");
    request->contentLength = 300;
    XbmStream *s = (XbmStream *)XBM_NewStream(window, request, NULL, 0, 0, NULL);
    ASSERT_NE(nullptr, s);
    // The announced 300 bytes and one for the terminator.
    EXPECT_EQ(301, s->capacity);
    std::string text(150, ' ');
    s->cls->write((Stream *)s, &text[0], 150);
    // 150 of the announced 300 bytes are in, which the busy gauge maps to 50.
    EXPECT_EQ(150u, window->busyStack->position);
    EXPECT_EQ(50, BUSY_MapPosition(window->busyStack, window->busyStack->position));
    /* Past the announced length the buffer grows, keeping room for the
     * terminator, by blocks and by characters. */
    std::string more(400, ' ');
    EXPECT_EQ(1, s->cls->write((Stream *)s, &more[0], 400));
    EXPECT_GT(s->capacity, s->received);
    for (int i = 0; i < 40000; i++)
        ASSERT_EQ(1, s->cls->putChar((Stream *)s, ' '));
    EXPECT_GT(s->capacity, s->received);
    // 150 and 400 bytes by blocks and 40000 by characters.
    EXPECT_EQ(40550, s->received);
    s->cls->abort((Stream *)s, STREAM_CANCELLED);
    BUSY_Pop(window);

    /* A length from the server does not decide how much is allocated. */
    request->contentLength = 0x7FFFFFFF;
    // This is the largest 32-bit int, so adding one for the terminator would overflow, and taking
    // it at its word would ask for 2 GB. The first buffer has to stop at XBM_BUFFER_FIRST_MAX.
    s = (XbmStream *)XBM_NewStream(NULL, request, NULL, 0, 0, NULL);
    EXPECT_EQ(XBM_BUFFER_FIRST_MAX, s->capacity);
    s->cls->abort((Stream *)s, 0);
    FreeImageRequest(request);
}
