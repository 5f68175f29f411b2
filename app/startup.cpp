/* Start-up and shutdown (see startup.h). */
#include "app/startup.h"

#include <stdio.h>
#include <string.h>

#include "app/cmdline.h"
#include "core/app.h"
#include "core/async.h"
#include "core/atom.h"
#include "core/error.h"
#include "core/mainloop.h"
#include "core/modallock.h"
#include "core/palette.h"
#include "core/prefs.h"
#include "core/program.h"
#include "core/res.h"
#include "core/strutil.h"
#include "core/tempfile.h"
#include "document/clientmap.h"
#include "document/font.h"
#include "document/serve.h"
#include "document/stylesheet.h"
#include "lumeret_core_ids.h"
#include "lumeret_shell_ids.h"
#include "media/imagecache.h"
#include "media/serve.h"
#include "net/converter.h"
#include "net/dcache.h"
#include "net/netsock.h"
#include "net/protocol.h"
#include "net/serve.h"
#include "net/socklib.h"
#include "net/spm.h"
#include "shell/animbtn.h"
#include "shell/buttonbar.h"
#include "shell/ddeserver.h"
#include "shell/frame.h"
#include "shell/globhist.h"
#include "shell/gwc.h"
#include "shell/hidden.h"
#include "shell/hotlist.h"
#include "shell/pushbtn.h"
#include "shell/sound.h"
#include "shell/serve.h"
#include "shell/splash.h"
#include "shell/statusbar.h"
#include "shell/toolbar.h"
#include "shell/urlbar.h"
#include "shell/view.h"
#include "shell/viewer.h"

// Takes the program from its global set-up to its exit code, with start-up and shutdown held as
// tables of named steps. APP_Run fills the lower layers' tables, finds the program directory,
// reads the command line and then the settings, and shows the splash before the two chains run.
// RunChain stops at a required step that answers 0 and leaves its name in sFailedStep, which the
// failure message falls back on. Whether the message loop ran or the start failed, control ends in
// APP_Shutdown, which walks the shutdown table from its first row.
void (*gStartupTrace)(const char *stepName);
HWND gSplashWindow;
static UINT_PTR sSplashTimer;
static const char *sFailedStep;

/* --- Steps of modules that hold nothing yet. */

static int SocketLoad(void)
{
    SOCK_Load(gNetworkEnabled);
    return 1;   /* its result is not examined: the network may be off */
}

static int WaitTableInit(void)
{
    NET_InitWaitTable();
    return 1;
}

static void SocketUnload(void)
{
    SOCK_Unload();
}

/* --- First chain. */

const StartupStep gFirstChain[] = {
    {"BHBAR_CreateFont", BHBAR_CreateFont, 1},
    {"GWC_InitFaceBrush", GWC_InitFaceBrush, 1},
    {"FRAME_RegisterClass", FRAME_RegisterClass, 1},
    {"HIDDEN_RegisterClass", HIDDEN_RegisterClass, 1},
    {"GWC_RegisterClass", GWC_RegisterClass, 1},
    {"URLBAR_Init", URLBAR_Init, 1},
    {"BBAR_Init", BBAR_Init, 1},
    {"TBAR_RegisterClass", TBAR_RegisterClass, 1},
    {"BHBAR_RegisterClass", BHBAR_RegisterClass, 1},
    {"GDOC_RegisterClass", GDOC_RegisterClass, 1},
    {"PUSHBTN_RegisterClass", PUSHBTN_RegisterClass, 1},
    {"ANIMBTN_RegisterClass", ANIMBTN_RegisterClass, 1},
    {"DDE_Init", DDE_Init, 1},
    {"DCACHE_Init", DCACHE_Init, 1},
};
// Taken from the table itself, so a row added above is run without any other edit.
const int gFirstChainCount = sizeof gFirstChain / sizeof gFirstChain[0];

/* --- Second chain. */

static int Step_ASYNC_Init(void)
{
    ASYNC_Init();
    return 1;
}

/* A history or hotlist file that cannot be read is copied from the program
 * directory, or else created holding the empty-file comment. */
static void SeedFile(const char *path, const char *settingName)
{
    // Being able to open the file for reading is the whole test. A file that exists but cannot be
    // opened also goes on to the steps below, yet keeps its contents: CopyFileA with TRUE and
    // CREATE_NEW both refuse to replace an existing file.
    HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, 0, OPEN_EXISTING, 0, 0);
    if (f != INVALID_HANDLE_VALUE) {
        CloseHandle(f);
        return;
    }
    char source[MAX_PATH * 2];
    snprintf(source, sizeof source, "%s\\%s", gProgramPath, settingName ? settingName : "");
    if (settingName && settingName[0] && CopyFileA(source, path, TRUE)) {
        // CopyFileA carries the source's attributes over, so a read-only original would otherwise
        // give the user a read-only copy.
        SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
        return;
    }
    f = CreateFileA(path, GENERIC_WRITE, 0, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, 0);
    if (f == INVALID_HANDLE_VALUE)
        return;
    const char *text = RES_GetString(IDS_EMPTY_FILE);
    DWORD written = 0;
    WriteFile(f, text, (DWORD)strlen(text), &written, 0);
    WriteFile(f, "\r\n", 2, &written, 0);
    CloseHandle(f);
}

static int HistoryFile(void)
{
    char path[MAX_PATH * 2];
    PREF_GetGlobHistPath(path);
    // Seeding comes before loading, so that a first run already finds a file to load. A failed
    // seeding is not reported and the step still answers 1.
    SeedFile(path, gPrefs.GlobHist_File);
    GH_Load();
    return 1;
}

static int HotlistFile(void)
{
    char path[MAX_PATH * 2];
    PREF_GetHotlistPath(path);
    SeedFile(path, gPrefs.Hotlist_File);
    HOT_Load();
    return 1;
}

static int Step_STY_Init(void)
{
    STY_Init();
    return 1;
}

static int Step_TMP_Init(void)
{
    TMP_Init();
    return 1;
}

const StartupStep gSecondChain[] = {
    {"HIDDEN_Create", HIDDEN_Create, 1},
    {"SOCK_Load", SocketLoad, 0},
    {"NET_InitWaitTable", WaitTableInit, 0},
    {"ASYNC_Init", Step_ASYNC_Init, 0},
    {"GlobalHistoryFile", HistoryFile, 0},
    {"HotlistFile", HotlistFile, 0},
    {"STY_Init", Step_STY_Init, 0},
    {"TMP_Init", Step_TMP_Init, 0},
    {"PAL_Init", PAL_Init, 0},
};
const int gSecondChainCount = sizeof gSecondChain / sizeof gSecondChain[0];

static int RunChain(const StartupStep *steps, int count)
{
    for (int i = 0; i < count; i++) {
        if (gStartupTrace)
            gStartupTrace(steps[i].name);
        // run() has to stand first in the condition: with the operands swapped, a step whose
        // required is 0, such as SOCK_Load, would never be called.
        if (!steps[i].run() && steps[i].required) {
            sFailedStep = steps[i].name;
            return 0;
        }
    }
    return 1;
}

int APP_InitWindowsAndServices(void)
{
    return RunChain(gFirstChain, gFirstChainCount);
}

int APP_InitNetworkAndFiles(void)
{
    return RunChain(gSecondChain, gSecondChainCount);
}

/* --- Shutdown. */

static void Step_SPM(void)
{
    /* the security modules' schemes, then the modules */
    SPM_FreeSchemes();
    SPM_UnloadAll(0);
}

static void Step_HotlistAndHistory(void)
{
    HOT_FreeFolder(0);
    GH_Destroy();
}

const ShutdownStep gShutdownSteps[] = {
    {"VIEWER_CloseAll", VIEWER_CloseAll},
    {"SND_CloseAll", SND_CloseAll},
    {"DDE_Terminate", DDE_Terminate},
    {"DCACHE_Shutdown", DCACHE_Shutdown},
    {"SPM_UnloadAll", Step_SPM},
    {"IMG_FreeAll", IMG_FreeAll},
    {"MAP_FreeAll", MAP_FreeAll},
    {"HOT_FreeFolder+GH_Destroy", Step_HotlistAndHistory},
    {"FONT_FreeAll", FONT_FreeAll},
    {"STY_Destroy", STY_Destroy},
    {"ATOM_FreeAll", ATOM_FreeAll},
    {"FMT_FreeGlobalConversions", FMT_FreeGlobalConversions},
    {"ACC_FreeProtocols", ACC_FreeProtocols},
    {"PAL_Free", PAL_Free},
    {"TMP_DeleteAll", TMP_DeleteAll},
    {"APP_QuitHelp", APP_QuitHelp},
    {"PREF_FreeAtExit", PREF_FreeAtExit},
    {"SOCK_Unload", SocketUnload},
    {"HIDDEN_Destroy", HIDDEN_Destroy},
    {"APP_RunExitCallbacks", APP_RunExitCallbacks},
};
const int gShutdownStepCount = sizeof gShutdownSteps / sizeof gShutdownSteps[0];

void APP_Shutdown(void)
{
    for (int i = 0; i < gShutdownStepCount; i++) {
        if (gStartupTrace)
            gStartupTrace(gShutdownSteps[i].name);
        // A shutdown step answers nothing, so none can keep the later ones from running.
        gShutdownSteps[i].run();
    }
}

/* --- Splash. */

void APP_ShowSplash(void)
{
    if (gNoSplash || !SPLASH_RegisterClass())
        return;
    gSplashWindow = SPLASH_Create();
    if (!gSplashWindow)
        return;
    InvalidateRect(gSplashWindow, 0, TRUE);
    // Paints the splash at once instead of leaving the paint queued: APP_MessageLoop starts only
    // after both chains are through.
    UpdateWindow(gSplashWindow);
    // The timer procedure is called when messages are dispatched, so 3000 ms is the shortest time
    // before it takes the splash down; a longer start-up can keep it up until the loop runs.
    sSplashTimer = SetTimer(gSplashWindow, 1, 3000, APP_SplashTimerProc);
}

void CALLBACK APP_SplashTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time)
{
    (void)message;
    (void)time;
    // A timer set by SetTimer repeats until it is killed, and one call is enough here.
    KillTimer(window, id);
    APP_DestroySplash();
}

void APP_DestroySplash(void)
{
    if (gNoSplash)
        return;
    // The handle may outlive its window, so it is checked before use; SPLASH_Destroy below runs in
    // either case.
    if (gSplashWindow && IsWindow(gSplashWindow))
        DestroyWindow(gSplashWindow);
    SPLASH_Destroy();
    // Cleared so that the test in APP_Run's failure branch does not take the splash down a second
    // time.
    gSplashWindow = 0;
}

/* --- The whole start-up. */

static void FindIniFile(void)
{
    PREF_GetIniDir(gIniPath);
    // No separator is put in between, so the directory has to arrive with its trailing backslash,
    // unlike gProgramPath below, which has none.
    STR_AppendMax(gIniPath, gAppFileName, sizeof gIniPath);
    STR_AppendMax(gIniPath, ".ini", sizeof gIniPath);
    HANDLE f = CreateFileA(gIniPath, GENERIC_READ, FILE_SHARE_READ, 0, OPEN_EXISTING, 0, 0);
    if (f != INVALID_HANDLE_VALUE) {
        CloseHandle(f);
        return;
    }
    char seed[MAX_PATH * 2];
    snprintf(seed, sizeof seed, "%s\\%s.ini", gProgramPath, gAppFileName);
    if (CopyFileA(seed, gIniPath, TRUE))
        SetFileAttributesA(gIniPath, FILE_ATTRIBUTE_NORMAL);
}

/* On Win32s 1.30 up to build 159 asynchronous host lookups do not work. */
static void CheckWin32s(void)
{
    // Needs isNT, set in WinMain, and windowsMajor, set earlier in APP_Run.
    if (gApp.isNT || gApp.windowsMajor >= 4)
        return;
    typedef BOOL(WINAPI * GetVersionExFn)(OSVERSIONINFOA *);
    // Looked up at run time, because a direct import would keep the program from loading where
    // kernel32 lacks the function.
    GetVersionExFn getVersionEx =
        (GetVersionExFn)GetProcAddress(GetModuleHandleA("kernel32"), "GetVersionExA");
    OSVERSIONINFOA info;
    memset(&info, 0, sizeof info);
    info.dwOSVersionInfoSize = sizeof info;
    // Version 1.30 with build 159 turns the setting off, while build 160 leaves it as read. The
    // mask keeps the build's low word.
    if (getVersionEx && getVersionEx(&info) && info.dwMajorVersion == 1 &&
        info.dwMinorVersion == 30 && (info.dwBuildNumber & 0xFFFF) <= 159)
        gPrefs.Use_Async_DNS = 0;
}

const char *APP_StartupFailureText(void)
{
    return GWC_LastErrorText();
}

static void TellStartupFailure(void)
{
    char text[2048];
    const char *detail = GWC_LastErrorText();
    // The resource string is the format, so it must take two strings in this order: the title,
    // then the detail. The detail is the last reported error, else the failed step's name, else
    // empty.
    snprintf(text, sizeof text, RES_GetString(IDS_STARTUP_FAILED), gAppTitle,
             detail && detail[0] ? detail : (sFailedStep ? sFailedStep : ""));
    MessageBoxA(0, text, gAppTitle, MB_OK | MB_ICONSTOP);
}

int APP_Run(HINSTANCE instance, HINSTANCE previous, const char *commandLine)
{
    /* The lower layers reach the layers above them only through these
     * tables: filled before anything can report or read settings. */
    NET_ServeLowerLayers();
    MEDIA_ServeLowerLayers();
    DOC_ServeLowerLayers();
    SHELL_ServeLowerLayers();
    gExitCallbacks = 0;
    gApp.instance = instance;
    gApp.accelerators = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(IDA_MAIN_ACCELERATORS));
    LOCK_Init(&gModalLock);

    GetModuleFileNameA(0, gProgramPath, sizeof gProgramPath);
    gProgramPath[sizeof gProgramPath - 1] = 0;
    // "C:\Apps\x.exe" becomes "C:\Apps": the backslash goes too, which is why the paths built from
    // gProgramPath add their own.
    char *slash = strrchr(gProgramPath, '\\');
    if (slash)
        *slash = 0;
    gApp.programDir = gProgramPath;

    // Needs gProgramPath cut to its directory, and must come before PREF_ReadIni so that a copied
    // settings file is there on the first run.
    FindIniFile();
    gApp.borderHeight = GetSystemMetrics(SM_CYBORDER);
    // The low byte of the low word is the major version: a low word of 0x0A04 gives 4.
    gApp.windowsMajor = LOBYTE(LOWORD(GetVersion()));
    gApp.printSetup = 0;
    // A full-screen client width of 800 still counts as small.
    gApp.smallScreen = GetSystemMetrics(SM_CXFULLSCREEN) < 801;
    if (previous)
        GWC_ReportError(0, IDS_PREVIOUS_INSTANCE, 0, 0);

    // Set before parsing, because "-local" clears it.
    gNetworkEnabled = 1;
    APP_ParseCommandLine(commandLine);
    PREF_SetDefaults();
    PREF_ReadIni();
    // Comes after the defaults and the settings file, so that neither can turn asynchronous
    // lookups back on.
    CheckWin32s();
    SPM_LoadAll(0);
    // An address from the command line wins over the home page, and only such an address is
    // resolved as a shortcut or local file.
    if (!gInitialURL[0])
        PREF_GetHomePageURL(gInitialURL);
    else
        APP_ResolveShortcut();
    APP_ShowSplash();

    int exitCode = 0;
    // When the first chain fails the second is not run, so sFailedStep keeps the name of the step
    // that stopped the start.
    int started = APP_InitWindowsAndServices() && APP_InitNetworkAndFiles();
    if (started) {
        /* told once, whether the library is missing, incomplete or would
         * not start (that case was told by the loader, which leaves the
         * library counted as available); never after "-local" */
        if (gNetworkEnabled && !SOCK_IsAvailable())
            ERR_Report(0, IDS_NO_NETWORK, 0, 0);
        FRAME_OpenNewWindow(gInitialURL, 0, 0, 0, 0, 0, 0);
        exitCode = APP_MessageLoop();
    } else {
        // The splash goes first, so that it does not stay up beside the message box, which waits
        // for the user.
        if (gSplashWindow)
            APP_DestroySplash();
        TellStartupFailure();
        exitCode = 1;
    }
    APP_Shutdown();
    return exitCode;
}
