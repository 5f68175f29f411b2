// The About box and Support Information: one box at a time holding the
// modal lock, Support Information keeping it disabled, and the texts that
// Support Information shows and saves.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <windows.h>

#include <string>

#include "core/app.h"
#include "core/modallock.h"
#include "core/window.h"
#include "lumeret_shell_ids.h"
#include "net/http.h"
#include "net/socklib.h"
#include "shell/about.h"
#include "shell/commands.h"
#include "shell/frame.h"
#include "shell_classes.h"

namespace {

// The SupportTexts tests pass hand-filled Windows structures to the SUPPORT_ functions, so the
// expected strings do not depend on the machine. The AboutBox tests instead create real frames and
// dialogs in this process and drive them with sent messages. Those tests share the window list,
// the modal lock and the network flag, so each one has to leave them as it found them. The dialogs
// stack up: the About box disables its frame, and Support Information disables the About box.
TEST(SupportTexts, SoundDevicesAndTheBestFormatOfTheFirst)
{
    char text[512];
    // With no devices there is nothing to describe, so the caps pointer may be null.
    SUPPORT_FormatSound(text, sizeof text, 0, 0);
    EXPECT_STREQ("No sound output device.", text);
    WAVEOUTCAPSA caps;
    memset(&caps, 0, sizeof caps);
    caps.wChannels = 1;
    caps.dwFormats = WAVE_FORMAT_2M08;
    SUPPORT_FormatSound(text, sizeof text, 2, &caps);
    EXPECT_STREQ("2 sound output devices.  First device is:, 8 bit mono.\r\n"
                 "Maximum sampling rate of 22kHz.", text);
    caps.wChannels = 2;
    // The highest sampling rate wins over sample size and channels. The 44 kHz format offered is 8
    // bit mono, so the text says mono although wChannels is 2 and 16 bit stereo is offered at 22
    // kHz.
    caps.dwFormats = WAVE_FORMAT_1S16 | WAVE_FORMAT_4M08 | WAVE_FORMAT_2S16;
    SUPPORT_FormatSound(text, sizeof text, 1, &caps);
    EXPECT_STREQ("1 sound output device, 8 bit mono.\r\nMaximum sampling rate of 44kHz.", text);
    caps.dwFormats = 0;   // no format bit: 8 bits at 8 kHz, stereo unless one channel
    SUPPORT_FormatSound(text, sizeof text, 1, &caps);
    EXPECT_STREQ("1 sound output device, 8 bit stereo.\r\nMaximum sampling rate of 8kHz.", text);
    caps.wChannels = 1;
    SUPPORT_FormatSound(text, sizeof text, 3, &caps);
    EXPECT_STREQ("3 sound output devices.  First device is:, 8 bit mono.\r\n"
                 "Maximum sampling rate of 8kHz.", text);
}

TEST(SupportTexts, OperatingSystemByVersion)
{
    OSVERSIONINFOA ex;
    memset(&ex, 0, sizeof ex);
    ex.dwMajorVersion = 3;
    ex.dwMinorVersion = 10;
    // This is 67110161 in decimal, and its low 16 bits, 0x0511, are 1297. Both numbers appear in
    // the expected texts.
    ex.dwBuildNumber = 0x04000511;
    char text[256];
    // The version has the layout of GetVersion: major number in the low byte, minor in the next,
    // and the top bit clear on NT. So 0x80000A03 is 3.10 without NT and 0x00000A03 is NT. The
    // majors 4 and 5 both give Windows 95, whatever the top bit. The numbers in brackets come from
    // the structure, which is why version 4.0 is printed here with 3.10.1297.
    struct {
        DWORD version;
        bool haveEx;
        const char *expected;
    } cases[] = {
        {0x80000A03, false, "Windows 3.10 (Win32s version Unknown)"},
        {0x80000A03, true, "Windows 3.10 (Win32s version 3.10.67110161)"},
        {0x00000A03, true, "Windows NT (3.10.67110161)"},
        {0x00000A03, false, "Windows NT"},
        {0x80000004, true, "Windows 95 (3.10.1297)"},   // the low 16 bits of the build
        {0x00000105, false, "Windows 95"},
    };
    for (auto &c : cases) {
        // A null structure stands for details that could not be read; the text then says Unknown
        // or drops the brackets.
        SUPPORT_FormatSystem(text, sizeof text, c.version, c.haveEx ? &ex : 0);
        EXPECT_STREQ(c.expected, text);
    }
}

TEST(SupportTexts, VideoModeCountsColoursOfDeepScreens)
{
    char text[256];
    SUPPORT_FormatVideo(text, sizeof text, 1024, 768, 8, 1);
    EXPECT_STREQ("1024 x 768 at 8 bits (256 colors)", text);
    // Depth is bits per pixel times planes: 1 x 4 gives 4 bits, hence 2^4 = 16 colors.
    SUPPORT_FormatVideo(text, sizeof text, 640, 480, 1, 4);
    EXPECT_STREQ("640 x 480 at 4 bits (16 colors)", text);
    // 2^32 is one more than a 32-bit unsigned number can hold, so the count needs a wider type.
    SUPPORT_FormatVideo(text, sizeof text, 1024, 768, 32, 1);
    EXPECT_STREQ("1024 x 768 at 32 bits (4294967296 colors)", text);
}

TEST(SupportTexts, NetworkSupportOfTheSocketLibrary)
{
    WSADATA data;
    memset(&data, 0, sizeof data);
    data.wVersion = MAKEWORD(1, 1);
    strcpy(data.szDescription, "WinSock 2.0");
    strcpy(data.szSystemStatus, "Running");
    data.iMaxSockets = 256;
    data.iMaxUdpDg = 8192;
    char text[512];
    SUPPORT_FormatNetwork(text, sizeof text, 1, 1, &data);
    EXPECT_STREQ("[ver 1.1][desc WinSock 2.0][status Running][iMaxSockets 256][iMaxUdpDg 8192]",
                 text);
    // The structure stays filled in for all three calls, so the two flags alone choose the text.
    // The first must be set for the details to appear; when it is 0, the second decides between
    // missing support and disabled access.
    SUPPORT_FormatNetwork(text, sizeof text, 0, 1, &data);
    EXPECT_STREQ("No appropriate network support is available", text);
    SUPPORT_FormatNetwork(text, sizeof text, 0, 0, &data);
    EXPECT_STREQ("Network access disabled", text);
}

TEST(SupportTexts, SavedReportLayout)
{
    char dir[MAX_PATH], path[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    GetTempFileNameA(dir, "sup", 0, path);
    FILE *f = fopen(path, "w");
    ASSERT_TRUE(f);
    const char *labels[] = {"Operating System:", "Sound Support:"};
    // The second value already holds a CR LF pair. The file is open in text mode, where the
    // runtime writes each LF as CR LF, so the report writer must keep the pair from turning into
    // CR CR LF.
    const char *values[] = {"Windows 95 (5.1.2600)", "No sound\r\nat all"};
    SUPPORT_WriteReport(f, labels, values, 2);
    fclose(f);
    // Binary mode shows the line ends exactly as they are on disk.
    f = fopen(path, "rb");
    ASSERT_TRUE(f);
    char buffer[2048];
    // One byte is held back for the terminator added below.
    size_t n = fread(buffer, 1, sizeof buffer - 1, f);
    fclose(f);
    DeleteFileA(path);
    buffer[n] = 0;
    std::string expected = std::string(gAppTitle) + "\r\n" + gUserAgent + " (" + gAppBuildDate +
                           ")\r\n\r\nSupport Information\r\n" + std::string(79, '=') +
                           "\r\n\r\nOperating System:\r\nWindows 95 (5.1.2600)\r\n\r\n"
                           "Sound Support:\r\nNo sound\r\nat all\r\n\r\n";
    EXPECT_EQ(expected, buffer);
}

// Fixture for the dialog tests. The window classes and the hidden window live for the whole suite,
// while each test opens its own frames and the teardown closes them.
class AboutBox : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterShellClasses();
        HIDDEN_Create();
        SOCK_Unload();   // as after "-local": no socket library bound
    }
    static void TearDownTestSuite()
    {
        // Windows cannot unregister a class that still has windows, so the hidden window goes
        // first and the queue is drained before the classes are removed.
        HIDDEN_Destroy();
        Pump();
        UnregisterShellClasses();
    }
    void TearDown() override
    {
        // The box is closed while its owner frame still exists, so it can go through its own
        // closing before the frames are taken down.
        if (DLG_AboutWindow())
            SendMessageA(DLG_AboutWindow(), WM_CLOSE, 0, 0);
        // The loop relies on Plan_close taking the window off the head of gWindowList.
        while (gWindowList)
            Plan_close(gWindowList);
        Pump();
    }
    static void Pump()
    {
        MSG msg;
        // WM_QUIT is removed but not acted on, so a quit posted while windows close cannot reach a
        // later test.
        while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE))
            if (msg.message != WM_QUIT)
                DispatchMessageA(&msg);
    }
};

TEST_F(AboutBox, OpensOnceHoldingTheLockAndGivesItBack)
{
    FRAME_OpenNewWindow("http://first.invalid/", 0, 0, 0, 0, 0, 0);
    WindowRecord *w = gWindowList;
    ASSERT_TRUE(w && w->frameWindow);
    // SendMessage returns only after the command was handled, and the box is still open then: it
    // runs without a message loop of its own.
    SendMessageA(w->frameWindow, WM_COMMAND, CMD_ABOUT, 0);
    HWND about = DLG_AboutWindow();
    ASSERT_TRUE(about);
    EXPECT_TRUE(gModalLock.busy);
    EXPECT_FALSE(IsWindowEnabled(w->frameWindow));
    char caption[256];
    GetWindowTextA(about, caption, sizeof caption);
    EXPECT_STREQ("About Tarnwick Quorin", caption);
    GetDlgItemTextA(about, IDC_ABOUT_VERSION, caption, sizeof caption);
    EXPECT_STREQ("Version: 2.10", caption);
    // the OK button to the right of the picture
    BITMAP bm;
    // The layout follows the size of the picture, so the expected positions are computed from the
    // resource.
    HBITMAP picture = LoadBitmapA(gApp.instance, MAKEINTRESOURCEA(IDB_SPLASH));
    GetObjectA(picture, sizeof bm, &bm);
    DeleteObject(picture);
    RECT ok;
    GetWindowRect(GetDlgItem(about, IDOK), &ok);
    // Passing the RECT as two points converts both corners from screen to client coordinates.
    MapWindowPoints(0, about, (POINT *)&ok, 2);
    EXPECT_EQ(bm.bmWidth + 6, ok.left);
    EXPECT_EQ(6, ok.top);
    RECT client;
    GetClientRect(about, &client);
    // The 12 is the gap of 6 between picture and button plus a margin of 6 to the right of the
    // button.
    EXPECT_EQ(bm.bmWidth + (ok.right - ok.left) + 12, client.right);
    EXPECT_EQ(bm.bmHeight, client.bottom);

    DLG_AboutOpen(w->frameWindow);   // the second opening brings it forward
    EXPECT_EQ(about, DLG_AboutWindow());

    int networkWanted = gNetworkEnabled;
    gNetworkEnabled = 0;   // as after "-local"
    HWND support = DLG_SupportOpen(about);
    // The flag matters only while the dialog is being opened. The network text read further down
    // still says disabled after this restore.
    gNetworkEnabled = networkWanted;
    ASSERT_TRUE(support);
    EXPECT_FALSE(IsWindowEnabled(about));
    char text[512];
    GetDlgItemTextA(support, IDC_SUPPORT_VERSION_LABEL, text, sizeof text);
    EXPECT_STREQ("Quorin Version:", text);
    GetDlgItemTextA(support, IDC_SUPPORT_VERSION, text, sizeof text);
    EXPECT_EQ(std::string(gUserAgent) + " (Nov 14 1995)", text);
    GetDlgItemTextA(support, IDC_SUPPORT_OS, text, sizeof text);
    // Only the start is compared, because the numbers after the bracket depend on the system
    // running the test.
    EXPECT_EQ(0, strncmp(text, "Windows 95 (", 12)) << text;
    GetDlgItemTextA(support, IDC_SUPPORT_NETWORK, text, sizeof text);
    EXPECT_STREQ("Network access disabled", text);
    SendMessageA(support, WM_COMMAND, IDOK, 0);
    Pump();
    EXPECT_FALSE(IsWindow(support));
    EXPECT_TRUE(IsWindowEnabled(about));

    SendMessageA(about, WM_COMMAND, IDCANCEL, 0);
    Pump();
    EXPECT_EQ(nullptr, DLG_AboutWindow());
    EXPECT_FALSE(gModalLock.busy);
    EXPECT_TRUE(IsWindowEnabled(w->frameWindow));
}

TEST_F(AboutBox, OpensFromTheHiddenWindowsMenuForTheTopWindow)
{
    SendMessageA(gApp.hiddenWindow, WM_SYSCOMMAND, CMD_ABOUT, 0);
    EXPECT_EQ(nullptr, DLG_AboutWindow());   // no document window: nothing
    FRAME_OpenNewWindow("http://first.invalid/", 0, 0, 0, 0, 0, 0);
    SendMessageA(gApp.hiddenWindow, WM_SYSCOMMAND, CMD_ABOUT, 0);
    ASSERT_TRUE(DLG_AboutWindow());
    // The owner is the document frame, even though the command arrived at the hidden window.
    EXPECT_EQ(gWindowList->frameWindow, GetWindow(DLG_AboutWindow(), GW_OWNER));
}

TEST_F(AboutBox, DoesNotOpenWhileAnotherModalDialogHoldsTheLock)
{
    FRAME_OpenNewWindow("http://first.invalid/", 0, 0, 0, 0, 0, 0);
    // The test takes the lock itself, as another modal dialog would. The About box must then
    // neither open nor disable the frame.
    ASSERT_EQ(1, LOCK_TryAcquire(&gModalLock));
    DLG_AboutOpen(gWindowList->frameWindow);
    EXPECT_EQ(nullptr, DLG_AboutWindow());
    EXPECT_TRUE(IsWindowEnabled(gWindowList->frameWindow));
    // The lock belongs to this test, so no dialog will release it; left held, it would keep the
    // About box from opening in later tests.
    LOCK_Release(&gModalLock);
}

}  // namespace
