/* Directory listing over a real directory. */
#include <gtest/gtest.h>

#include <stdio.h>
#include <windows.h>

#include <map>
#include <string>

#include "core/dirlist.h"

TEST(DirListTest, ListsEveryNameWithSizeAndKind)
{
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    // GetTempPathA ends its result with a backslash, so the name can follow directly.
    std::string root = std::string(dir) + "lumeret_dirlist";
    CreateDirectoryA(root.c_str(), NULL);
    CreateDirectoryA((root + "\\sub").c_str(), NULL);
    FILE *f = fopen((root + "\\five.txt").c_str(), "wb");
    // fputs writes no NUL, so the file holds exactly 5 bytes.
    fputs("12345", f);
    // Closed before listing, since a directory entry can show an old size while the file is being
    // written.
    fclose(f);

    EXPECT_TRUE(DIR_IsDirectory(root.c_str()));
    EXPECT_FALSE(DIR_IsDirectory((root + "\\five.txt").c_str()));
    DirListing *listing = DIR_Open(root.c_str());   /* no trailing backslash */
    ASSERT_NE(nullptr, listing);
    std::map<std::string, DirEntry> seen;
    // Keyed by name, because the order of a listing is not fixed.
    DirEntry e;
    while (DIR_Next(listing, &e))
        seen[e.name] = e;
    DIR_Close(listing);

    // Counted before the lookups below: operator[] adds an entry for a missing name, which would
    // hide a short listing.
    EXPECT_EQ(4u, seen.size());
    EXPECT_EQ(DIR_IS_DIRECTORY, seen["."].flags);
    EXPECT_EQ(DIR_IS_DIRECTORY, seen[".."].flags);
    EXPECT_EQ(DIR_IS_DIRECTORY, seen["sub"].flags);
    EXPECT_EQ(DIR_IS_FILE, seen["five.txt"].flags);
    EXPECT_EQ(5u, seen["five.txt"].size);

    // RemoveDirectoryA takes only an empty directory, so the contents go first.
    DeleteFileA((root + "\\five.txt").c_str());
    RemoveDirectoryA((root + "\\sub").c_str());
    RemoveDirectoryA(root.c_str());
}

TEST(DirListTest, MissingDirectoryGivesNoListing)
{
    EXPECT_EQ(nullptr, DIR_Open("C:\\no\\such\\directory"));
    EXPECT_FALSE(DIR_IsDirectory("C:\\no\\such\\directory"));
    EXPECT_EQ(0, DIR_Next(nullptr, nullptr));
    DIR_Close(nullptr);
}
