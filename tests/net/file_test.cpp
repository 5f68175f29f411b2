/* Local paths in address form. */
#include <gtest/gtest.h>

#include <string.h>

#include "net/file.h"

TEST(FileTest, LocalPathBecomesAnAddressPath)
{
    struct { const char *path, *url; } cases[] = {
        {"C:\\dir\\p.htm", "C|/dir/p.htm"},
        {"C:\\my pages\\a b.htm", "C|/my%20pages/a%20b.htm"},
        {"relative\\x.txt", "relative/x.txt"},
        {"", ""},
    };
    for (auto &c : cases) {
        char buffer[128];
        strcpy(buffer, c.path);
        EXPECT_EQ(0, FILE_LocalPathToURL(buffer, sizeof buffer)) << c.path;
        EXPECT_STREQ(c.url, buffer) << c.path;
    }
}

TEST(FileTest, ResultThatDoesNotFitLeavesThePath)
{
    char buffer[12] = "C:\\a b c d";
    EXPECT_EQ(-1, FILE_LocalPathToURL(buffer, sizeof buffer));
    EXPECT_STREQ("C:\\a b c d", buffer);
}
