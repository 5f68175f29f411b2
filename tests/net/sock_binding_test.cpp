// The socket library binding: the system's library under Wine, the network
// switched off, the alternative library (complete, incomplete, absent) and
// the Win32s probe.  Loads run inside a windowless job's step, so that a
// report shows as the job's error code.
#include <gtest/gtest.h>

#include <string.h>
#include <windows.h>

#include <string>

#include "core/app.h"
#include "core/async.h"
#include "core/prefs.h"
#include "core/window.h"
#include "net/socklib.h"
#include "net_fixture.h"
#include "sock_fixture.h"

namespace {

struct LoadCall {
    int wanted;
    int result;
} gCall;

int Load_Async(WindowRecord *, int, void **)
{
    gCall.result = SOCK_Load(gCall.wanted);
    return ASYNC_DONE;
}

/* SOCK_Load(wanted) in a job step; the job's error code afterwards. */
int LoadInJob(int wanted)
{
    WindowRecord *job = TEST_JobWindow();
    gCall.wanted = wanted;
    gCall.result = 12345;
    EXPECT_GT(TEST_RunThread(Load_Async, malloc(1), job, 5), 0);
    return job->jobError;
}

std::string ProgramDir()
{
    char path[MAX_PATH];
    GetModuleFileNameA(0, path, sizeof path);
    *strrchr(path, '\\') = 0;
    return path;
}

/* Puts one stand-in library in place as the alternative one, or removes it
 * (variant 0). */
void PlaceAlternative(const char *variant)
{
    std::string target = ProgramDir() + "\\halvex.dll";
    DeleteFileA(target.c_str());
    if (variant) {
        std::string source = ProgramDir() + "\\sockfake_" + variant + ".dll";
        ASSERT_TRUE(CopyFileA(source.c_str(), target.c_str(), FALSE)) << source;
    }
}

class SockBinding : public ::testing::Test {
protected:
    void SetUp() override { TEST_SocketsUp(); }
    void TearDown() override
    {
        SOCK_Unload();
        gPrefs.Use_Halvex = 0;
        PlaceAlternative(0);
        DWORD version = GetVersion();
        gApp.isNT = (version & 0x80000000u) == 0;
        gApp.windowsMajor = LOBYTE(LOWORD(version));
        SOCK_Load(1);   // the system library again, for the tests after these
    }
};

TEST_F(SockBinding, SystemLibraryStartsForVersionOneOne)
{
    SOCK_Unload();
    EXPECT_EQ(0, LoadInJob(1));
    EXPECT_EQ(0, gCall.result);
    EXPECT_EQ(1, SOCK_IsAvailable());
    unsigned char record[SOCK_WSADATA_SIZE];
    memset(record, 0xEE, sizeof record);
    SOCK_GetWSAData(record);
    EXPECT_EQ(0x0101, ((WSADATA *)record)->wVersion);
    SOCK_GetWSAData(0);   // nothing to copy into: nothing happens
    EXPECT_EQ(SOCK_htons(0x1234), 0x3412);
    EXPECT_EQ(SOCK_inet_addr("127.0.0.1"), TEST_Loopback(1));
    SOCKET s = SOCK_socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    EXPECT_NE(INVALID_SOCKET, s);
    SOCK_closesocket(s);

    EXPECT_EQ(0, SOCK_Unload());
    EXPECT_EQ(0, SOCK_IsAvailable());
    // released: every call fails as a stub does
    EXPECT_EQ(INVALID_SOCKET, SOCK_socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    EXPECT_EQ(0, SOCK_Unload());
}

TEST_F(SockBinding, NetworkOffBindsStubsSilently)
{
    EXPECT_EQ(0, LoadInJob(0));   // no report
    EXPECT_EQ(0, gCall.result);
    EXPECT_EQ(0, SOCK_IsAvailable());
    EXPECT_EQ(INVALID_SOCKET, SOCK_socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    EXPECT_EQ(0u, SOCK_inet_addr("127.0.0.1"));   // every host reads as address 0
    EXPECT_EQ(nullptr, SOCK_gethostbyname("localhost"));
    EXPECT_EQ(nullptr, SOCK_WSAAsyncGetHostByName(0, 0, "localhost", 0, 0));
    EXPECT_EQ(-1, SOCK_connect(0, 0, 0));
    EXPECT_EQ(-1, SOCK_WSAStartup(0x0101, 0));
    EXPECT_EQ(0, SOCK_Unload());   // nothing bound: nothing to clean up
}

TEST_F(SockBinding, AlternativeLibraryIsTheOneBound)
{
    PlaceAlternative("full");
    gPrefs.Use_Halvex = 1;
    // it starts with an error: reported once, by the loader; the library
    // stays bound and counted as available
    EXPECT_EQ(-16, LoadInJob(1));
    EXPECT_EQ(-1, gCall.result);
    EXPECT_EQ(1, SOCK_IsAvailable());
    char record[SOCK_WSADATA_SIZE];
    SOCK_GetWSAData(record);
    EXPECT_STREQ("fake socket library", record + 4);
    EXPECT_EQ(77, SOCK_Unload());   // its own WSACleanup
}

TEST_F(SockBinding, AlternativeLibraryMissingAnEntryPointCountsAsAbsent)
{
    PlaceAlternative("partial");
    gPrefs.Use_Halvex = 1;
    EXPECT_EQ(0, LoadInJob(1));   // the start-up tells the user, not the loader
    EXPECT_EQ(0, gCall.result);
    EXPECT_EQ(0, SOCK_IsAvailable());
    EXPECT_EQ(INVALID_SOCKET, SOCK_socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    EXPECT_EQ(nullptr, GetModuleHandleA("halvex.dll"));   // released at once
}

TEST_F(SockBinding, AbsentAlternativeLibraryHasNoFallBack)
{
    PlaceAlternative(0);
    gPrefs.Use_Halvex = 1;
    EXPECT_EQ(0, LoadInJob(1));
    EXPECT_EQ(0, SOCK_IsAvailable());
    EXPECT_EQ(INVALID_SOCKET, SOCK_socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
}

TEST_F(SockBinding, AlternativeLibraryIsNotTakenFromTheCurrentDirectory)
{
    // the same file in the current directory only: not loaded
    char previous[MAX_PATH];
    GetCurrentDirectoryA(sizeof previous, previous);
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string dir = std::string(temp) + "sockbind_cwd";
    CreateDirectoryA(dir.c_str(), 0);
    std::string source = ProgramDir() + "\\sockfake_full.dll";
    std::string planted = dir + "\\halvex.dll";
    ASSERT_TRUE(CopyFileA(source.c_str(), planted.c_str(), FALSE));
    SetCurrentDirectoryA(dir.c_str());
    gPrefs.Use_Halvex = 1;
    LoadInJob(1);
    EXPECT_EQ(0, SOCK_IsAvailable());
    SetCurrentDirectoryA(previous);
    DeleteFileA(planted.c_str());
    RemoveDirectoryA(dir.c_str());
}

TEST_F(SockBinding, Win32sWithoutItsSixteenBitLibraryLoadsNothing)
{
    HMODULE probe = LoadLibraryA("winsock.dll");
    if (probe) {
        FreeLibrary(probe);
        GTEST_SKIP() << "this system loads winsock.dll";
    }
    PlaceAlternative("full");
    gPrefs.Use_Halvex = 1;
    gApp.isNT = 0;
    gApp.windowsMajor = 3;
    EXPECT_EQ(0, LoadInJob(1));
    EXPECT_EQ(0, SOCK_IsAvailable());
    EXPECT_EQ(0, SOCK_Unload());   // the 32-bit library was never loaded
}

}  // namespace
