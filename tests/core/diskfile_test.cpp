/* Replacing a saved file by its new text while another program reads it. */
#include <gtest/gtest.h>

#include <stdio.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/diskfile.h"

namespace {

std::string TempPath(const char *name)
{
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    return std::string(dir) + name;
}

void Write(const std::string &path, const char *text)
{
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    fputs(text, f);
    fclose(f);
}

std::string Read(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Opened as a reader does (no delete sharing), which keeps the file from
// being replaced.
HANDLE Hold(const std::string &path)
{
    return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, 0,
                       OPEN_EXISTING, 0, 0);
}

// Writes the new text beside the target and commits it.
int Save(const std::string &path, const char *text, std::string *temp)
{
    char name[MAX_PATH];
    if (DISK_MakeTempBeside(name, path.c_str()) != 0)
        return -2;
    *temp = name;
    FILE *f = fopen(name, "wb");
    if (!f)
        return -2;
    fputs(text, f);
    return DISK_Commit(f, name, path.c_str());
}

struct Release {
    HANDLE file;
    DWORD after;
};

DWORD WINAPI ReleaseLater(void *arg)
{
    Release *r = (Release *)arg;
    Sleep(r->after);
    CloseHandle(r->file);
    return 0;
}

TEST(DiskCommit, AFileReadByAnotherIsReplacedOnceItLetsGo)
{
    std::string path = TempPath("diskfile_held.htm"), temp;
    Write(path, "old");
    Release r = {Hold(path), 200};
    ASSERT_NE(INVALID_HANDLE_VALUE, r.file);
    HANDLE thread = CreateThread(0, 0, ReleaseLater, &r, 0, 0);
    ASSERT_NE(nullptr, thread);
    EXPECT_EQ(0, Save(path, "new", &temp));
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_EQ("new", Read(path));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(temp.c_str()));
    DeleteFileA(path.c_str());
}

TEST(DiskCommit, AFileThatCannotBeReplacedIsLeftAsItWas)
{
    std::string path = TempPath("diskfile_kept.htm"), temp;

    // held for longer than the save waits
    Write(path, "old");
    HANDLE held = Hold(path);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_EQ(-1, Save(path, "new", &temp));
    CloseHandle(held);
    EXPECT_EQ("old", Read(path));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(temp.c_str()));

    DeleteFileA(path.c_str());

    // a folder of that name: refused at once, not waited for
    ASSERT_TRUE(CreateDirectoryA(path.c_str(), 0));
    DWORD start = GetTickCount();
    EXPECT_EQ(-1, Save(path, "new", &temp));
    EXPECT_LT(GetTickCount() - start, 500u);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(temp.c_str()));
    RemoveDirectoryA(path.c_str());
}

}  // namespace
