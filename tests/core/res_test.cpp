/* Resource strings: the static buffer and the bounded copy. */
#include <gtest/gtest.h>

#include <string.h>

#include "core/res.h"
#include "lumeret_core_ids.h"

TEST(ResTest, GetStringReadsTheStringTable)
{
    EXPECT_STREQ("%s%s", RES_GetString(IDS_TEXT_PAIR));
    EXPECT_STREQ("hotlist.htm", RES_GetString(IDS_HOTLIST_FILE));
    // An id with no entry gives an empty string; a null pointer would fail this check.
    EXPECT_STREQ("", RES_GetString(31999));
}

TEST(ResTest, CopyIsCutToTheBufferAndTerminated)
{
    char small[8];
    // The 'x' filling holds no zero byte, so the terminator must come from the copy.
    memset(small, 'x', sizeof small);
    EXPECT_EQ(small, RES_GetStringCopy(IDS_HOTLIST_FILE, small, sizeof small));
    // Eight bytes hold seven characters and the terminator, so "hotlist.htm" ends after "hotlist".
    EXPECT_STREQ("hotlist", small);

    char big[300];
    memset(big, 'x', sizeof big);
    RES_GetStringCopy(IDS_NO_MEMORY, big, sizeof big);
    EXPECT_STREQ("Insufficient memory for requested operation.  Close unused applications and try again.", big);
    // The text ends long before this byte, yet the copy must have cleared it.
    EXPECT_EQ(0, big[299]);
}
