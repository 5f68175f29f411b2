// Tests of the byte buffer and of the form encoder.
#include <gtest/gtest.h>

#include <string>

#include "core/bytebuffer.h"

namespace {

std::string formEncoded(const std::string &input)
{
    ByteBuffer *buffer = BUF_New();
    EXPECT_EQ(BUF_PutFormEncoded(buffer, input.data(), (int)input.size()), 0);
    std::string out((const char *)BUF_Data(buffer), BUF_Length(buffer));
    BUF_Delete(buffer);
    return out;
}

TEST(ByteBuffer, FormEncodingTable)
{
    struct {
        std::string input, expected;
    } cases[] = {
        {"a b+c", "a+b%2Bc"},
        {"x/y?z=1&w", "x%2Fy%3Fz%3D1%26w"},
        {"~", "%7E"},
        {"\xe9", "%E9"},
        {"\x7f", "%7F"},
        {std::string("a\0b", 3), "a%00b"},
        {"\r\n\t", "%0D%0A%09"},
        {"AZaz09@._-*", "AZaz09@._-*"},
        {"\"#$%'(),:;<>[\\]^`{|}!", "%22%23%24%25%27%28%29%2C%3A%3B%3C%3E%5B%5C%5D%5E%60%7B%7C%7D%21"},
        {"\x80\xff", "%80%FF"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formEncoded(c.input), c.expected) << c.input;
}

TEST(ByteBuffer, GrowsByDoubling)
{
    ByteBuffer *buffer = BUF_New();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->capacity, 8192);
    std::string block(8192, 'q');
    EXPECT_EQ(BUF_PutBlock(buffer, block.data(), 8192), 0);
    EXPECT_EQ(buffer->capacity, 8192);
    EXPECT_EQ(BUF_PutChar(buffer, 'r'), 0);
    EXPECT_EQ(buffer->capacity, 16384);
    EXPECT_EQ(BUF_Length(buffer), 8193);
    EXPECT_EQ(BUF_Data(buffer)[8191], 'q');
    EXPECT_EQ(BUF_Data(buffer)[8192], 'r');
    EXPECT_EQ(BUF_Data(buffer)[8193], 0);  // the grown part is zeroed

    EXPECT_EQ(BUF_Clear(buffer), 0);
    EXPECT_EQ(BUF_Length(buffer), 0);
    EXPECT_EQ(BUF_Data(buffer)[0], 0);
    EXPECT_EQ(buffer->capacity, 16384);
    // A block larger than several steps.
    std::string large(30000, 'z');
    EXPECT_EQ(BUF_PutBlock(buffer, large.data(), (int)large.size()), 0);
    EXPECT_EQ(BUF_Length(buffer), 30000);
    EXPECT_EQ(buffer->capacity, 32768);
    EXPECT_EQ(BUF_Delete(buffer), 0);
}

TEST(ByteBuffer, HexDigitsAndNullBuffers)
{
    EXPECT_EQ(BUF_HexDigit(0), '0');
    EXPECT_EQ(BUF_HexDigit(9), '9');
    EXPECT_EQ(BUF_HexDigit(10), 'A');
    EXPECT_EQ(BUF_HexDigit(15), 'F');
    EXPECT_EQ(BUF_HexDigit(16), '0');
    EXPECT_EQ(BUF_HexDigit(-1), '0');

    EXPECT_EQ(BUF_Data(nullptr), nullptr);
    EXPECT_EQ(BUF_Length(nullptr), 0);
    EXPECT_EQ(BUF_FreeData(nullptr), -1);
    EXPECT_EQ(BUF_Delete(nullptr), 0);
    EXPECT_EQ(BUF_PutChar(nullptr, 'a'), -1);
    EXPECT_EQ(BUF_PutBlock(nullptr, "a", 1), -1);

    ByteBuffer embedded;
    ASSERT_EQ(BUF_Init(&embedded), 0);
    BUF_PutBlock(&embedded, "abc", 3);
    EXPECT_EQ(BUF_FreeData(&embedded), 0);
    EXPECT_EQ(embedded.data, nullptr);
    EXPECT_EQ(embedded.capacity, 0);
    // After its data is freed the buffer grows again from nothing.
    EXPECT_EQ(BUF_PutChar(&embedded, 'x'), 0);
    EXPECT_EQ(embedded.capacity, 8192);
    BUF_FreeData(&embedded);
}

}  // namespace
