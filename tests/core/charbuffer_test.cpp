// Tests of the character buffer: stepwise growth, termination and clearing.
#include <gtest/gtest.h>

#include <string.h>

#include "core/charbuffer.h"

namespace {

TEST(CharBuffer, GrowsByItsStep)
{
    CharBuffer *buffer = CBUF_Create(128);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->data, nullptr);
    // At a step of 128 the 300 characters need three steps: 128, 256, then 384.
    for (int i = 0; i < 300; i++)
        ASSERT_EQ(CBUF_PutChar(buffer, (char)('a' + i % 26)), 0);
    EXPECT_EQ(buffer->size, 300);
    EXPECT_EQ(buffer->allocated, 384);
    EXPECT_EQ(CBUF_Terminate(buffer), 0);
    // The NUL is counted in size, so 300 becomes 301 while strlen still gives 300.
    EXPECT_EQ(buffer->size, 301);
    EXPECT_EQ(strlen(buffer->data), 300u);

    // Clearing gives up the storage but keeps the step, so the next character allocates 128 again,
    // not 384.
    CBUF_Clear(buffer);
    EXPECT_EQ(buffer->size, 0);
    EXPECT_EQ(buffer->data, nullptr);
    CBUF_PutChar(buffer, 'x');
    EXPECT_EQ(buffer->allocated, 128);
    CBUF_Free(buffer);
}

TEST(CharBuffer, PutStringAppendsWithoutTheNul)
{
    CharBuffer *buffer = CBUF_Create(4);
    EXPECT_EQ(CBUF_PutString(buffer, "hello, "), 0);
    EXPECT_EQ(CBUF_PutString(buffer, ""), 0);
    EXPECT_EQ(CBUF_PutString(buffer, nullptr), 0);
    CBUF_PutString(buffer, "world");
    // 7 + 0 + 0 + 5: the empty string and the null pointer both succeed and add nothing.
    EXPECT_EQ(buffer->size, 12);
    EXPECT_EQ(buffer->allocated % 4, 0);
    CBUF_Terminate(buffer);
    EXPECT_STREQ(buffer->data, "hello, world");
    CBUF_Free(buffer);
}

TEST(CharBuffer, StepBelowOneStillGrows)
{
    // A step of 0 taken literally would never make room for a character.
    CharBuffer *buffer = CBUF_Create(0);
    ASSERT_NE(buffer, nullptr);
    CBUF_PutString(buffer, "abc");
    CBUF_Terminate(buffer);
    EXPECT_STREQ(buffer->data, "abc");
    CBUF_Free(buffer);
    EXPECT_EQ(CBUF_PutChar(nullptr, 'a'), -1);
    // Returning without a crash is the whole check for these two calls.
    CBUF_Free(nullptr);
    CBUF_Clear(nullptr);
}

}  // namespace
