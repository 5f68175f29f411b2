/* The temporary-file registry with real files. */
#include <gtest/gtest.h>

#include <stdio.h>
#include <windows.h>

#include "core/hashlist.h"
#include "core/prefs.h"
#include "core/tempfile.h"

namespace {

std::string makeFile(const char *name)
{
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    std::string path = std::string(dir) + name;
    FILE *f = fopen(path.c_str(), "w");
    fputs("x", f);
    // Closed before returning, because Windows would refuse to delete a file still held open this
    // way.
    fclose(f);
    return path;
}

bool exists(const std::string &path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

TEST(TempFileTest, RegisteredFilesAreDeletedOnceWhenAsked)
{
    std::string a = makeFile("lumeret_tmp_a.htm"), b = makeFile("lumeret_tmp_b.gif");
    gPrefs.Delete_Temp_Files_On_Exit = 1;
    TMP_Init();
    TMP_Register(a.c_str());
    // Registering a path again adds no second entry, hence the count of 2 after three calls.
    TMP_Register(a.c_str());
    TMP_Register(b.c_str());
    EXPECT_EQ(2, HLIST_Count(gTempFiles));
    TMP_DeleteAll();
    EXPECT_FALSE(exists(a));
    EXPECT_FALSE(exists(b));
    // Deleting also ends the registry, so TMP_Init has to come before further registrations.
    EXPECT_EQ(nullptr, gTempFiles);
}

TEST(TempFileTest, FilesStayWhenDeletingIsOffButTheRegistryEmpties)
{
    std::string a = makeFile("lumeret_tmp_keep.htm");
    gPrefs.Delete_Temp_Files_On_Exit = 0;
    TMP_Init();
    // The preference decides about the file alone; the registry is given up either way.
    TMP_Register(a.c_str());
    TMP_DeleteAll();
    EXPECT_TRUE(exists(a));
    EXPECT_EQ(nullptr, gTempFiles);
    TMP_DeleteAll();   /* also when never started */
    // The registry left the file in place, so the test removes it itself.
    DeleteFileA(a.c_str());
}
