// Start-up and shutdown: the two chains and the shutdown run in their fixed
// order in this process, and the real program starts under Wine on its
// start page without the network, takes a second start's address over and
// ends with exit code 0 when its last window closes.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "core/app.h"
#include "core/async.h"
#include "core/mainloop.h"
#include "core/window.h"
#include "shell/frame.h"

namespace {

// Checks start-up and shutdown from inside and from outside. The StartupOrder tests call the
// chains in this process with Record set as gStartupTrace, which collects the step names in gTrace
// for comparison with the step tables. The Program test starts the real executable twice and
// watches it through window classes, titles, exit codes and the INI file. The tests in this
// process have to unregister the window classes they leave behind, because a later start here
// registers the same names again.
std::vector<std::string> gTrace;

void Record(const char *name)
{
    gTrace.push_back(name);
}

std::vector<std::string> Names(const StartupStep *steps, int count)
{
    std::vector<std::string> v;
    for (int i = 0; i < count; i++)
        v.push_back(steps[i].name);
    return v;
}

TEST(StartupOrder, TablesHoldTheFixedOrder)
{
    std::vector<std::string> first = {
        "BHBAR_CreateFont",     "GWC_InitFaceBrush",   "FRAME_RegisterClass",
        "HIDDEN_RegisterClass", "GWC_RegisterClass",   "URLBAR_Init",
        "BBAR_Init",            "TBAR_RegisterClass",  "BHBAR_RegisterClass",
        "GDOC_RegisterClass",   "PUSHBTN_RegisterClass", "ANIMBTN_RegisterClass",
        "DDE_Init",             "DCACHE_Init"};
    EXPECT_EQ(first, Names(gFirstChain, gFirstChainCount));
    std::vector<std::string> second = {"HIDDEN_Create", "SOCK_Load", "NET_InitWaitTable",
                                       "ASYNC_Init", "GlobalHistoryFile", "HotlistFile",
                                       "STY_Init", "TMP_Init", "PAL_Init"};
    EXPECT_EQ(second, Names(gSecondChain, gSecondChainCount));
    // Only the first step of the second chain, the hidden window, is marked as required.
    for (int i = 0; i < gSecondChainCount; i++)
        EXPECT_EQ(i == 0, gSecondChain[i].required != 0) << gSecondChain[i].name;
    std::vector<std::string> down;
    for (int i = 0; i < gShutdownStepCount; i++)
        down.push_back(gShutdownSteps[i].name);
    std::vector<std::string> expected = {
        "VIEWER_CloseAll", "SND_CloseAll", "DDE_Terminate", "DCACHE_Shutdown",
        "SPM_UnloadAll", "IMG_FreeAll", "MAP_FreeAll", "HOT_FreeFolder+GH_Destroy",
        "FONT_FreeAll", "STY_Destroy", "ATOM_FreeAll", "FMT_FreeGlobalConversions",
        "ACC_FreeProtocols", "PAL_Free", "TMP_DeleteAll", "APP_QuitHelp", "PREF_FreeAtExit",
        "SOCK_Unload", "HIDDEN_Destroy", "APP_RunExitCallbacks"};
    EXPECT_EQ(expected, down);
}

// The whole life of the program in this process: both chains, a first
// window, its close (which ends the loop with 0) and every shutdown step.
TEST(StartupOrder, ChainsWindowLoopAndShutdownRunInOrder)
{
    // The module handle has to be set before the chains run, as the classes are registered under
    // it.
    gApp.instance = GetModuleHandleA(0);
    gApp.borderHeight = GetSystemMetrics(SM_CYBORDER);
    gTrace.clear();
    gStartupTrace = Record;
    ASSERT_EQ(1, APP_InitWindowsAndServices());
    ASSERT_EQ(1, APP_InitNetworkAndFiles());
    ASSERT_TRUE(gApp.hiddenWindow);
    std::vector<std::string> started(gTrace);
    // Each step is traced once: 14 from the first chain and 9 from the second make 23.
    EXPECT_EQ(Names(gFirstChain, gFirstChainCount).size() + gSecondChainCount, started.size());

    // Names under .invalid are reserved and never resolve, so the test depends on no real host.
    FRAME_OpenNewWindow("http://example.invalid/", 0, 0, 0, 0, 0, 0);
    ASSERT_TRUE(gWindowList && gWindowList->frameWindow);
    char title[256];
    GetWindowTextA(gWindowList->frameWindow, title, sizeof title);
    EXPECT_STREQ("Tarnwick Quorin - [No Document]", title);
    char cls[64];
    GetClassNameA(gWindowList->frameWindow, cls, sizeof cls);
    EXPECT_STREQ("Quorin_Frame", cls);
    // The hidden window owns the frame.
    EXPECT_EQ(gApp.hiddenWindow, GetWindow(gWindowList->frameWindow, GW_OWNER));
    EXPECT_TRUE(gWindowList->statusWindow && gWindowList->viewWindow &&
                gWindowList->toolbarWindow);

    // its load is ended first, and the reading of the history and hotlist
    // files runs to its end: a window closing while work runs asks first
    ASYNC_EndWindowThreads(gWindowList);
    // The number of slices is limited, so work that never ends cannot hang the test here.
    for (int i = 0; i < 10000 && ASYNC_AnyThreads(); i++)
        ASYNC_RunSlice();
    // The message is posted, not sent, so that the loop below handles the close itself and ends
    // because of it.
    PostMessageA(gWindowList->frameWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, APP_MessageLoop());
    EXPECT_EQ(nullptr, gWindowList);

    // The start-up names are dropped, leaving only shutdown steps to compare.
    gTrace.clear();
    APP_Shutdown();
    gStartupTrace = 0;
    // The sizes must agree before the names are compared, or the loop could read past the end of
    // the trace.
    ASSERT_EQ((size_t)gShutdownStepCount, gTrace.size());
    for (int i = 0; i < gShutdownStepCount; i++)
        EXPECT_EQ(gShutdownSteps[i].name, gTrace[i]);
    EXPECT_EQ(nullptr, gApp.hiddenWindow);
    EXPECT_EQ(nullptr, gExitCallbacks);
    MSG msg;
    // A quit message left in the queue would end the next message loop of this process at once.
    while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE))
        ;   // the hidden window's WM_QUIT
    // every class is gone with the program's record of them: a new start
    // in this process registers them again
    UnregisterClassA("Quorin_Frame", gApp.instance);
    UnregisterClassA("Quorin_Hidden", gApp.instance);
    UnregisterClassA("Quorin_GWC", gApp.instance);
    UnregisterClassA("Quorin_TBar", gApp.instance);
    UnregisterClassA("Quorin_BHBar", gApp.instance);
    UnregisterClassA("Quorin_HTML", gApp.instance);
    UnregisterClassA("Quorin_PUSHBTN", gApp.instance);
    UnregisterClassA("Quorin_ANIMBTN", gApp.instance);
}

TEST(StartupOrder, FailingClassRegistrationStopsTheFirstChain)
{
    gApp.instance = GetModuleHandleA(0);
    WNDCLASSA wc;
    memset(&wc, 0, sizeof wc);
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = gApp.instance;
    wc.lpszClassName = "Quorin_Frame";
    // With the name already taken in this module, the program's own registration of the class must
    // fail.
    ASSERT_TRUE(RegisterClassA(&wc));
    gTrace.clear();
    gStartupTrace = Record;
    EXPECT_EQ(0, APP_InitWindowsAndServices());
    gStartupTrace = 0;
    ASSERT_FALSE(gTrace.empty());
    // The failing step is traced too, and nothing may follow it. It is the third of the chain, so
    // the chain stops well before its end.
    EXPECT_EQ("FRAME_RegisterClass", gTrace.back());
    EXPECT_NE(nullptr, strstr(APP_StartupFailureText(), "Cannot register class 'Quorin_Frame'."));
    UnregisterClassA("Quorin_Frame", gApp.instance);
    // The shutdown, whose last step this is, does not run in this test, so it is called directly.
    APP_RunExitCallbacks();
}

// --- The program itself.

std::string ProgramPath()
{
    const char *dir = getenv("TEST_BINARY_DIR");
    // Wine maps drive Z to the root of the host's file system, so a Unix path becomes usable by
    // putting the drive in front. Without the variable the current directory is used.
    std::string path = std::string("Z:") + (dir ? dir : ".") + "/lumeret.exe";
    for (char &c : path)
        if (c == '/')
            c = '\\';
    return path;
}

struct Process {
    PROCESS_INFORMATION pi;
    bool ok;
};

// The caller closes both handles when ok is set.
Process Start(const std::string &arguments)
{
    // The quotes keep a path with blanks together as one program name.
    std::string line = "\"" + ProgramPath() + "\" " + arguments;
    STARTUPINFOA si;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    Process p;
    memset(&p.pi, 0, sizeof p.pi);
    // CreateProcessA takes a writable buffer, so the line is copied and given its own terminating
    // zero.
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back(0);
    p.ok = CreateProcessA(0, buffer.data(), 0, 0, FALSE, 0, 0, 0, &si, &p.pi) != 0;
    return p;
}

int CountFrames()
{
    int n = 0;
    // Each search goes on behind the window found last, so no frame is counted twice.
    for (HWND h = FindWindowA("Quorin_Frame", 0); h; h = FindWindowExA(0, h, "Quorin_Frame", 0))
        n++;
    return n;
}

// Looks every 100 ms, so 30000 allows about 300 tries. The result is the first frame found, not
// necessarily the newest, and null when time runs out.
HWND WaitForFrames(int count, int ms)
{
    for (int t = 0; t < ms; t += 100) {
        if (CountFrames() >= count)
            return FindWindowA("Quorin_Frame", 0);
        Sleep(100);
    }
    return 0;
}

// False means the file's attributes could not be read; time and size then keep their old values.
bool IniStamp(FILETIME *time, DWORD *size)
{
    char path[MAX_PATH];
    GetWindowsDirectoryA(path, sizeof path);
    strcat(path, "\\lumeret.ini");
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return false;
    *time = data.ftLastWriteTime;
    *size = data.nFileSizeLow;
    return true;
}

TEST(Program, StartsHandsOverAndEndsWithZero)
{
    // A copy already running would take over the address of the first start, and its frames would
    // be counted as well.
    ASSERT_EQ(nullptr, FindWindowA("Quorin_Frame", 0)) << "a browser is already running";
    Process first = Start("-nosplash -local");
    ASSERT_TRUE(first.ok);
    HWND frame = WaitForFrames(1, 30000);
    ASSERT_TRUE(frame) << "no frame window appeared";
    for (int t = 0; t < 100 && !IsWindowVisible(frame); t++)
        Sleep(100);   // found while it is being made: it shows once complete
    EXPECT_TRUE(IsWindowVisible(frame));
    // without the network the first window shows the start page shipped
    // next to the program (the default home page)
    char title[256] = "";
    // The page loads after the window appears, so the title is polled for about ten seconds.
    for (int t = 0; t < 100 && strcmp(title, "Start Page") != 0; t++) {
        GetWindowTextA(frame, title, sizeof title);
        Sleep(100);
    }
    EXPECT_STREQ("Start Page", title);

    FILETIME before = {0, 0}, after = {0, 0};
    DWORD sizeBefore = 0, sizeAfter = 0;
    // The stamp is taken while the first copy runs, so that a write by the second start shows up
    // as a change. A file that did not exist before must not appear either.
    bool existed = IniStamp(&before, &sizeBefore);
    // The pause separates the stamp from the second start, so that a rewrite would carry a later
    // time.
    Sleep(50);
    Process second = Start("http://example.invalid/handed/over");
    ASSERT_TRUE(second.ok);
    // The second process has to end by itself once its address is handed over; the window it asked
    // for belongs to the first process.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(second.pi.hProcess, 15000));
    DWORD code = 99;
    GetExitCodeProcess(second.pi.hProcess, &code);
    EXPECT_EQ(0u, code);
    CloseHandle(second.pi.hProcess);
    CloseHandle(second.pi.hThread);
    EXPECT_TRUE(WaitForFrames(2, 10000)) << "the running copy opened no second window";
    bool exists = IniStamp(&after, &sizeAfter);
    EXPECT_EQ(existed, exists);
    if (existed && exists) {
        EXPECT_EQ(0, CompareFileTime(&before, &after)) << "the second start wrote the INI file";
        EXPECT_EQ(sizeBefore, sizeAfter);
    }

    // closing every window ends the program
    for (HWND h; (h = FindWindowA("Quorin_Frame", 0)) != 0;) {
        PostMessageA(h, WM_CLOSE, 0, 0);
        // The frame gets about five seconds to close before the next one is looked up.
        for (int t = 0; t < 50 && IsWindow(h); t++)
            Sleep(100);
        // A frame that stays open would be found again and again, so the loop gives up and the
        // wait below reports the failure.
        if (IsWindow(h))
            break;
    }
    DWORD waited = WaitForSingleObject(first.pi.hProcess, 15000);
    EXPECT_EQ(WAIT_OBJECT_0, waited);
    // A value other than 0, so that a failed query cannot pass for a clean exit.
    code = 99;
    GetExitCodeProcess(first.pi.hProcess, &code);
    // A process that did not end is stopped, so that it does not remain as a running copy for the
    // next run. Its exit code was read before, so the 3 does not reach the check.
    if (waited != WAIT_OBJECT_0)
        TerminateProcess(first.pi.hProcess, 3);
    EXPECT_EQ(0u, code);
    CloseHandle(first.pi.hProcess);
    CloseHandle(first.pi.hThread);
}

}  // namespace
