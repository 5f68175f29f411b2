// Tests of the byte buffer and of the form encoder.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "core/bytebuffer.h"
#include "core/memgrow.h"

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

// The first byte of a block that MEM_Grow kept from the pattern fill, or -1.
long FirstDamaged(const unsigned char *p, size_t from, size_t to)
{
    for (size_t i = from; i < to; i++)
        if (p[i] != (unsigned char)(i * 7 + i / 4096))
            return (long)i;
    return -1;
}

void Fill(unsigned char *p, size_t from, size_t to)
{
    for (size_t i = from; i < to; i++)
        p[i] = (unsigned char)(i * 7 + i / 4096);
}

// Grows the blocks in turn through the sizes (each a page more than the one
// before it), checking that every byte stays and what is added is zero.
void GrowInTurn(unsigned char **blocks, int n)
{
    const size_t sizes[] = {512u << 10, 3u << 19, 3u << 20, 5u << 20, 12u << 20, 25u << 20};
    size_t had[2] = {0, 0};
    for (size_t size : sizes) {
        for (int k = 0; k < n; k++) {
            size_t want = size + (size_t)k * 4096;
            unsigned char *grown = (unsigned char *)MEM_Grow(blocks[k], had[k], want);
            ASSERT_TRUE(grown) << want;
            EXPECT_EQ(-1, FirstDamaged(grown, 0, had[k])) << want;
            EXPECT_EQ(want >= (1u << 20), MEM_IsRanged(grown) != 0) << want;
            if (MEM_IsRanged(grown)) {
                size_t zero = had[k];
                while (zero < want && grown[zero] == 0)
                    zero++;
                EXPECT_EQ(want, zero) << want;
            }
            Fill(grown, had[k], want);
            blocks[k] = grown;
            had[k] = want;
        }
    }
}

// Large blocks grow in reserved ranges: past their reservation into the
// addresses after it (one block alone), or to a new range where those are
// taken (two blocks growing in turn take each other's), keeping every byte
// and adding zeros; freeing gives the addresses back.
TEST(MemGrow, LargeBlocksKeepTheirBytesAndGetZeros)
{
    for (int n = 1; n <= 2; n++) {
        unsigned char *blocks[2] = {0, 0};
        GrowInTurn(blocks, n);
        for (int k = 0; k < n; k++) {
            MEM_Free(blocks[k]);
            MEMORY_BASIC_INFORMATION info;
            ASSERT_TRUE(VirtualQuery(blocks[k], &info, sizeof info));
            EXPECT_EQ((DWORD)MEM_FREE, info.State) << n;
        }
    }
}

// The room a block has in place is what it can grow to without moving.
TEST(MemGrow, TheRoomInPlaceKeepsTheBlockWhereItIs)
{
    unsigned char *a = (unsigned char *)MEM_Grow(0, 0, 3u << 19);
    unsigned char *b = (unsigned char *)MEM_Grow(0, 0, 3u << 19);  // likely just after a
    ASSERT_TRUE(a && b);
    Fill(a, 0, 3u << 19);
    size_t wanted = 200u << 20;
    size_t room = MEM_RoomInPlace(a, wanted);
    EXPECT_LE(room, wanted);
    EXPECT_GE(room, (size_t)(3u << 19));
    EXPECT_EQ(a, MEM_Grow(a, 3u << 19, room));
    EXPECT_EQ(-1, FirstDamaged(a, 0, 3u << 19));
    EXPECT_EQ(64u, MEM_RoomInPlace(0, 64));  // a heap block can have any size
    MEM_Free(a);
    MEM_Free(b);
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
