// The text pool: growth, copies, comparisons.
#include <gtest/gtest.h>

#include <string.h>
#include <string>

#include "document/textpool.h"

namespace {

// A full pool grows to one and a half times its capacity, or straight to the needed size when that
// is larger.
TEST(TextPool, GrowsByHalfOrToWhatIsNeeded)
{
    TextPool pool;
    ASSERT_EQ(0, TXT_Init(&pool, NULL));
    EXPECT_EQ(8192, pool.capacity);
    std::string text(8000, 'a');
    EXPECT_EQ(8000, TXT_Append(&pool, text.c_str(), 8000, 0));
    EXPECT_EQ(8192, pool.capacity);
    // 192 more would leave no free byte: the pool grows first.
    EXPECT_EQ(192, TXT_Append(&pool, text.c_str(), 192, 0));
    // 8192 plus its half, 4096, makes 12288.
    EXPECT_EQ(12288, pool.capacity);
    TXT_Free(&pool);
    EXPECT_EQ(NULL, pool.data);

    ASSERT_EQ(0, TXT_Init(&pool, "Face name longer than thirty-one characters"));
    EXPECT_EQ(31u, strlen(pool.face));
    std::string big(20000, 'b');
    // A length of 0 makes the append measure the string itself. 20000 exceeds one and a half times
    // 8192, so the capacity becomes exactly what is needed.
    EXPECT_EQ(20000, TXT_Append(&pool, big.c_str(), 0, 0));
    EXPECT_EQ(20000, pool.capacity);
    EXPECT_EQ(1, TXT_Append(&pool, "c", 1, 0));
    EXPECT_EQ(30000, pool.capacity);
    EXPECT_EQ(20001, TXT_Used(&pool));
    TXT_Free(&pool);
}

TEST(TextPool, AppendStopsAtANulAndKeepsZeros)
{
    TextPool pool;
    ASSERT_EQ(0, TXT_Init(&pool, NULL));
    // The return value and used count all 5 bytes asked for, though copying ends at the NUL; the
    // rest reads as zeros.
    EXPECT_EQ(5, TXT_Append(&pool, "ab\0cd", 5, 0));
    EXPECT_EQ(5, pool.used);
    EXPECT_EQ(0, memcmp(pool.data, "ab\0\0\0", 5));
    EXPECT_EQ(0, TXT_Append(&pool, "", 0, 0));
    char out[8];
    memset(out, 'x', sizeof(out));
    TXT_CopyOut(&pool, out, 0, 6);
    EXPECT_EQ(0, memcmp(out, "ab\0\0\0\0xx", 8));   // no terminator past n
    char text[16] = "<";
    TXT_CopyRunTo(text, &pool, 0, 2);
    EXPECT_STREQ("<ab", text);
    TXT_Free(&pool);
}

TEST(TextPool, SpacesAndComparisons)
{
    TextPool pool;
    ASSERT_EQ(0, TXT_Init(&pool, NULL));
    // Offsets: the space is at 1, the TAB at 3, and "Name" fills 4 to 7.
    TXT_Append(&pool, "a b\tName", 0, 0);
    EXPECT_TRUE(gTextPoolOps.isSpace(&pool, 1));
    EXPECT_FALSE(gTextPoolOps.isSpace(&pool, 3));    // TAB is no space
    EXPECT_FALSE(gTextPoolOps.isSpace(&pool, 100000));
    EXPECT_EQ(0, gTextPoolOps.compareRun(&pool, "Name", 4, 4));
    EXPECT_NE(0, gTextPoolOps.compareRun(&pool, "name", 4, 4));
    // The fifth byte compared lies past the end of "Name".
    EXPECT_NE(0, gTextPoolOps.compareRun(&pool, "Names", 4, 5));
    EXPECT_EQ(0, gTextPoolOps.compareRun(&pool, "Nam", 4, 3));
    EXPECT_EQ(4, gTextPoolOps.length("abcd"));
    TextPool copy;
    // The copied header points at the same data, so only one of the two may be freed.
    TXT_CopyHeader(&pool, &copy);
    EXPECT_EQ(pool.data, copy.data);
    EXPECT_EQ(&gTextPoolOps, copy.ops);
    TXT_Free(&pool);
}

}  // namespace
