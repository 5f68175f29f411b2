// The editor's start-up under Wine: main frame, hand-off of a file to the
// running copy, preferences in the registry and the hand-off block.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>
#include <ddeml.h>

#include <string>

#include "mapeditor/tessary_app.h"
#include "tessary_ids.h"
#include "test_files.h"
#include "test_pictures.h"

namespace {

// A map file that opens: it names a picture that lies beside it.
bool WriteOpenableMap(const std::string& path)
{
    // The map names its picture without a directory, so both files must go into the same temporary
    // directory.
    std::string picture = TempFile("app test.gif");
    if (!WriteTempFile(picture, MakeGif(16, 16, 2, PatternPixels(16, 16, 4))))
        return false;
    std::string text = "#$GIF:app test.gif\r\nrect a.htm 1,1 5,5\r\n";
    return WriteTempFile(path, std::vector<BYTE>(text.begin(), text.end()));
}

// The map "Main" in the registry, on the same picture.
void WriteRegistryMap()
{
    // Unlike the map file, the registry entry holds the picture's full path, as it has no
    // directory of its own to start from.
    std::string picture = TempFile("app test.gif");
    WriteTempFile(picture, MakeGif(16, 16, 2, PatternPixels(16, 16, 4)));
    HKEY h;
    std::string key = std::string(TESSARY_REGISTRY_MAP_ROOT) + "Main";
    // Values left by an earlier run would otherwise stay beside the new ones.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, key.c_str());
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &h, NULL) != 0)
        return;
    RegSetValueExA(h, "Image", 0, REG_SZ, (const BYTE*)picture.c_str(), (DWORD)picture.size() + 1);
    // The size of a REG_SZ value includes the terminator: 19 characters and the NUL make 20.
    RegSetValueExA(h, "0001", 0, REG_SZ, (const BYTE*)"Rectangle a 1,1 5,5", 20);
    RegCloseKey(h);
}

// Lies under HKEY_CURRENT_USER; the tests look at its subkeys "General" and "Recent File List".
const char kAppKey[] = "Software\\Sablewood\\Tessary!";

// Turns a Unix path from the environment into one a Windows call accepts. Wine shows the Unix root
// as drive Z:, so "/build" with the tail "/tessary.exe" becomes "Z:\build\tessary.exe".
std::string WinePath(const char* envName, const char* tail)
{
    const char* unix = getenv(envName);
    std::string path = std::string("Z:") + (unix ? unix : "") + tail;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// The editor lies in the build directory, the parent of the tests' own.
std::string EditorPath()
{
    if (getenv("TEST_BINARY_DIR") != NULL)
        return WinePath("TEST_BINARY_DIR", "/tessary.exe");
    char self[MAX_PATH];
    // GetModuleFileNameA fills the buffer and returns the length before the string is constructed
    // from both.
    std::string path(self, GetModuleFileNameA(NULL, self, MAX_PATH));
    // The first cut removes the test program's name, the second its directory: "C:\b\tests\t.exe"
    // leads to "C:\b\tessary.exe".
    path = path.substr(0, path.rfind('\\'));
    return path.substr(0, path.rfind('\\')) + "\\tessary.exe";
}

// Returns the process handle, which the caller must close, or NULL when the process could not be
// created. It does not wait for the editor to be ready; WaitForMainFrame does that.
HANDLE StartEditor(const std::string& args)
{
    std::string exe = EditorPath();
    // The program's path is quoted because it may contain blanks. The arguments are added as they
    // are, so a caller must quote a file name itself.
    std::string cmd = "\"" + exe + "\"" + (args.empty() ? "" : " " + args);
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(exe.c_str(), &cmd[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
        return NULL;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

// Asks every 50 ms until the condition holds or the time is up. The condition runs many times, so
// it has to be repeatable.
template <typename F>
bool WaitFor(F condition, int ms)
{
    for (int t = 0; t < ms; t += 50) {
        if (condition())
            return true;
        Sleep(50);
    }
    // One more look after the last sleep, so that a change during it still counts.
    return condition();
}

// The running copy's main frame once it is shown, or NULL.
HWND WaitForMainFrame()
{
    HWND hMain = NULL;
    // The frame window exists before it is shown, so finding it is not enough. The lambda leaves
    // the last handle found in hMain.
    WaitFor([&] { return (hMain = FindWindowA("TessaryMainFrame", NULL)) != NULL && IsWindowVisible(hMain); }, 20000);
    // After a timeout hMain may hold a frame that was never shown, hence the second check.
    return hMain != NULL && IsWindowVisible(hMain) ? hMain : NULL;
}

// Finds a document window by its exact title. A NULL title matches any child, which is how a test
// asks whether anything is open.
HWND MdiChild(HWND hMain, const char* title)
{
    HWND hClient = FindWindowExA(hMain, NULL, "MDIClient", NULL);
    // Without the check a missing client would pass NULL as the parent, and the search would run
    // over the top-level windows of the desktop.
    return hClient ? FindWindowExA(hClient, NULL, NULL, title) : NULL;
}

// Reading the preferences creates their key; saving them writes the values.
bool PreferencesSaved()
{
    HKEY h;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, (std::string(kAppKey) + "\\General").c_str(), 0, KEY_READ, &h) != 0)
        return false;
    // Without a buffer the query only tells whether the value exists.
    bool saved = RegQueryValueExA(h, "Grid SizeX", NULL, NULL, NULL, NULL) == 0;
    RegCloseKey(h);
    return saved;
}

void DeletePreferencesKey()
{
    // Run before a copy exits, this makes PreferencesSaved report a new save and not the values of
    // an earlier one.
    RegDeleteKeyA(HKEY_CURRENT_USER, (std::string(kAppKey) + "\\General").c_str());
}

}  // namespace

TEST(EditorStart, ShowsMainFrameAndTakesSecondCopysFile)
{
    DeletePreferencesKey();
    HANDLE first = StartEditor("");
    ASSERT_NE(first, (HANDLE)NULL);
    HWND hMain = WaitForMainFrame();
    ASSERT_NE(hMain, (HWND)NULL);
    char title[256];
    GetWindowTextA(hMain, title, sizeof(title));
    EXPECT_STREQ(title, "Tessary!");
    EXPECT_EQ(MdiChild(hMain, NULL), (HWND)NULL);

    // A second start with a file (a path with a blank, in quotes) hands it over and ends.
    std::string file = TempFile("hand off.map");
    ASSERT_TRUE(WriteOpenableMap(file));
    HANDLE second = StartEditor("\"" + file + "\"");
    ASSERT_NE(second, (HANDLE)NULL);
    ASSERT_EQ(WaitForSingleObject(second, 20000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(second, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(second);
    // The first copy is still running here, so values found now could only have come from the
    // second.
    EXPECT_FALSE(PreferencesSaved()) << "a copy that is not the last saved the preferences";

    // The second copy's end does not prove that the first has already opened the file, so the
    // title is waited for.
    EXPECT_TRUE(WaitFor([&] { return MdiChild(hMain, "app test.gif / hand off.map") != NULL; }, 10000));
    EXPECT_EQ(FindWindowA("TessaryMainFrame", NULL), hMain) << "the second copy must not stay";

    // The last copy to exit writes the preferences.
    PostMessageA(hMain, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(first, 20000), WAIT_OBJECT_0);
    CloseHandle(first);
    EXPECT_TRUE(PreferencesSaved());
    DeleteFileA(file.c_str());
}

// A copy that died without exiting leaves its count and its window handle
// in the shared data: the next start must still run, and save on exit.
TEST(EditorStart, ACrashedCopyDoesNotSwallowTheNextStart)
{
    HANDLE crashed = StartEditor("");
    ASSERT_NE(crashed, (HANDLE)NULL);
    HWND hMain = WaitForMainFrame();
    ASSERT_NE(hMain, (HWND)NULL);
    // Ends the process at once, without letting it run its own exit code.
    TerminateProcess(crashed, 3);
    WaitForSingleObject(crashed, 10000);
    CloseHandle(crashed);
    // The dead copy's frame must be gone first, or WaitForMainFrame could take it for the frame of
    // the next copy.
    ASSERT_TRUE(WaitFor([&] { return FindWindowA("TessaryMainFrame", NULL) == NULL; }, 10000));

    DeletePreferencesKey();
    HANDLE next = StartEditor("");
    ASSERT_NE(next, (HANDLE)NULL);
    hMain = WaitForMainFrame();
    EXPECT_NE(hMain, (HWND)NULL) << "the new start handed off to a dead window";
    // A wait of zero only asks for the state: WAIT_TIMEOUT means the process is still running and
    // did not hand off and end.
    EXPECT_EQ(WaitForSingleObject(next, 0), (DWORD)WAIT_TIMEOUT);
    if (hMain != NULL)
        PostMessageA(hMain, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(next, 20000), WAIT_OBJECT_0);
    CloseHandle(next);
    EXPECT_TRUE(PreferencesSaved());
}

// Two starts at once: whichever copy counts itself first runs, the other
// waits for its frame and hands over what it was given; the one frame left
// shows the file.  Which of the two processes that is, is up to the system.
TEST(EditorStart, ASecondStartRightAfterTheFirstHandsItsFileOver)
{
    std::string file = TempFile("early.map");
    ASSERT_TRUE(WriteOpenableMap(file));
    // The second start follows without waiting for the first copy's frame, so the two really
    // compete.
    HANDLE copies[2] = { StartEditor(""), NULL };
    ASSERT_NE(copies[0], (HANDLE)NULL);
    copies[1] = StartEditor("\"" + file + "\"");
    ASSERT_NE(copies[1], (HANDLE)NULL);
    // With FALSE the wait returns as soon as one of the two ends, and the result tells which one.
    DWORD ended = WaitForMultipleObjects(2, copies, FALSE, 30000);
    if (ended != WAIT_OBJECT_0 && ended != WAIT_OBJECT_0 + 1) {
        // Two copies left running would take the next tests' starts.
        for (HANDLE copy : copies) {
            TerminateProcess(copy, 1);
            WaitForSingleObject(copy, 10000);
            CloseHandle(copy);
        }
        FAIL() << "neither copy handed over";
    }
    // The index of the ended copy is 0 or 1, and 1 minus it is the other: if copies[1] ended,
    // copies[0] survives.
    HANDLE survivor = copies[1 - (ended - WAIT_OBJECT_0)];
    CloseHandle(copies[ended - WAIT_OBJECT_0]);
    HWND hMain = WaitForMainFrame();
    // The assertion below leaves the test, so a survivor without a frame is ended first and cannot
    // take the starts of later tests.
    if (hMain == NULL)
        TerminateProcess(survivor, 1);
    ASSERT_NE(hMain, (HWND)NULL);
    EXPECT_TRUE(WaitFor([&] { return MdiChild(hMain, "app test.gif / early.map") != NULL; }, 10000));
    EXPECT_EQ(WaitForSingleObject(survivor, 0), (DWORD)WAIT_TIMEOUT);

    // The survivor is already up, so the value can only return through its save on exit.
    DeletePreferencesKey();
    PostMessageA(hMain, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(survivor, 20000), WAIT_OBJECT_0);
    CloseHandle(survivor);
    EXPECT_TRUE(PreferencesSaved()) << "the copy that stays is the last and saves";
    DeleteFileA(file.c_str());
}

namespace {

// Walks the direct children of the MDI client and counts those that are visible and whose class
// name begins with "FwWnd"; other windows there are no documents.
int CountMdiChildren(HWND hMain)
{
    HWND hClient = FindWindowExA(hMain, NULL, "MDIClient", NULL);
    int n = 0;
    for (HWND h = hClient ? GetWindow(hClient, GW_CHILD) : NULL; h != NULL; h = GetWindow(h, GW_HWNDNEXT)) {
        char cls[64];
        GetClassNameA(h, cls, sizeof(cls));
        n += IsWindowVisible(h) && strncmp(cls, "FwWnd", 5) == 0;
    }
    return n;
}

// Reads entry n of the list, counted from 1. A missing key, a missing value and one that does not
// fit the buffer all give an empty string.
std::string RecentFile(int n)
{
    HKEY h;
    std::string value;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, (std::string(kAppKey) + "\\Recent File List").c_str(), 0, KEY_READ, &h) == 0) {
        char buf[MAX_PATH] = "";
        DWORD size = sizeof(buf);
        if (RegQueryValueExA(h, ("File" + std::to_string(n)).c_str(), NULL, NULL, (BYTE*)buf, &size) == 0)
            value = buf;
        RegCloseKey(h);
    }
    return value;
}

}  // namespace

// Names of maps kept in the registry (" /r") are opened as they stand and
// never enter the recent-file list; a name already open is not opened twice.
TEST(EditorStart, RegistryNamesAndOpenDocuments)
{
    // Starts from an empty list, so that the entries checked at the end come from this run.
    RegDeleteKeyA(HKEY_CURRENT_USER, (std::string(kAppKey) + "\\Recent File List").c_str());
    std::string file = TempFile("recent.map");
    ASSERT_TRUE(WriteOpenableMap(file));
    WriteRegistryMap();

    HANDLE first = StartEditor("\"" + file + "\"");
    ASSERT_NE(first, (HANDLE)NULL);
    HWND hMain = WaitForMainFrame();
    ASSERT_NE(hMain, (HWND)NULL);
    ASSERT_TRUE(WaitFor([&] { return MdiChild(hMain, "app test.gif / recent.map") != NULL; }, 10000));
    // The order matters: the registry map opens a second window, then the file that is already
    // open is handed over again and must come back to the front. Each copy has to end before the
    // next starts.
    for (const std::string& args : { std::string("Main /r"), "\"" + file + "\"" }) {
        HANDLE second = StartEditor(args);
        ASSERT_NE(second, (HANDLE)NULL);
        ASSERT_EQ(WaitForSingleObject(second, 20000), WAIT_OBJECT_0);
        CloseHandle(second);
    }
    // The file handed over last is active once its hand-off has been taken.
    HWND hClient = FindWindowExA(hMain, NULL, "MDIClient", NULL);
    EXPECT_TRUE(WaitFor(
        [&] {
            HWND active = (HWND)SendMessageA(hClient, WM_MDIGETACTIVE, 0, 0);
            // MdiChild returns NULL for a window that is not there, and an absent active window is
            // NULL too. Without the test for NULL the two would compare equal.
            return MdiChild(hMain, "app test.gif / Main") != NULL && active != NULL &&
                   active == MdiChild(hMain, "app test.gif / recent.map");
        },
        10000));
    // One window for recent.map and one for Main; a repeated opening would make three.
    EXPECT_EQ(CountMdiChildren(hMain), 2) << "the open file was activated, not opened again";

    PostMessageA(hMain, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(first, 20000), WAIT_OBJECT_0);
    CloseHandle(first);
    EXPECT_NE(RecentFile(1).find("recent.map"), std::string::npos);
    // An empty second entry shows both that "Main" was kept out and that the file handed over
    // twice is listed once.
    EXPECT_EQ(RecentFile(2), "");
    DeleteFileA(file.c_str());
}

namespace {

// DdeInitializeA demands a callback. The test is a pure client and uses synchronous transactions,
// whose results come back from the call itself, so there is nothing to answer here.
HDDEDATA CALLBACK DdeCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR)
{
    return NULL;
}

}  // namespace

// The shell opens a registered document type by the DDE command of its
// registration, [open("%1")], to the program's "system" topic.
TEST(EditorStart, ShellDdeOpenReachesTheRunningCopy)
{
    HANDLE first = StartEditor("");
    ASSERT_NE(first, (HANDLE)NULL);
    HWND hMain = WaitForMainFrame();
    ASSERT_NE(hMain, (HWND)NULL);
    std::string file = TempFile("shell open.map");
    ASSERT_TRUE(WriteOpenableMap(file));

    DWORD inst = 0;
    ASSERT_EQ(DdeInitializeA(&inst, DdeCallback, APPCMD_CLIENTONLY, 0), (UINT)DMLERR_NO_ERROR);
    HSZ service = DdeCreateStringHandleA(inst, "tessary", CP_WINANSI);
    HSZ topic = DdeCreateStringHandleA(inst, "system", CP_WINANSI);
    // Gives NULL when no running program answers to this service and topic, so the main frame has
    // to be up before.
    HCONV conv = DdeConnect(inst, service, topic, NULL);
    ASSERT_NE(conv, (HCONV)NULL) << DdeGetLastError(inst);
    std::string command = "[open(\"" + file + "\")]";
    DWORD result = 0;
    // An execute transaction carries the command as its data, terminator included, and needs
    // neither item name nor format. The call blocks for up to 10 seconds; a result other than NULL
    // means that the server accepted the command.
    HDDEDATA done = DdeClientTransaction((LPBYTE)command.c_str(), (DWORD)command.size() + 1, conv, NULL, 0,
                                        XTYP_EXECUTE, 10000, &result);
    EXPECT_NE(done, (HDDEDATA)NULL) << DdeGetLastError(inst);
    DdeDisconnect(conv);
    DdeFreeStringHandle(inst, service);
    DdeFreeStringHandle(inst, topic);
    DdeUninitialize(inst);
    // Accepting the command and showing the document are separate events, so the window is waited
    // for.
    EXPECT_TRUE(WaitFor([&] { return MdiChild(hMain, "app test.gif / shell open.map") != NULL; }, 10000));

    PostMessageA(hMain, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(first, 20000), WAIT_OBJECT_0);
    CloseHandle(first);
    DeleteFileA(file.c_str());
}

namespace {

// One preference: the string resource with its value name, the member it is kept in, and two
// values. Exactly one of the two member pointers is set, and FieldOf relies on that.
struct PrefCase {
    UINT nameId;
    int TessaryPrefs::*field;   // NULL for the grid fields
    int CSnapGrid::*gridField;
    int defaultValue;
    // Must differ from the default and lie in the range that LoadPreferences accepts; otherwise a
    // value read back could not be told from a fallback.
    int otherValue;
};

// Returns a reference, so the tests both set and read a preference through it. A pointer to the
// first member of a class is not NULL either, so the choice holds for every field.
int& FieldOf(TessaryPrefs& p, const PrefCase& c)
{
    return c.field ? p.*(c.field) : p.snapGrid.*(c.gridField);
}

// Colours are COLORREF values with red in the lowest byte: 0xFF0000 is blue and 0x0000FF red. Fill
// type 5 is HS_DIAGCROSS. The offset of -3 checks that a sign survives the registry.
const PrefCase kPrefCases[] = {
    { IDS_PREF_DEFAULT_MAP_TYPE, &TessaryPrefs::defaultMapType, NULL, 0, 2 },
    { IDS_PREF_AREA_PROMPT, &TessaryPrefs::areaPrompt, NULL, 0, 1 },
    { IDS_PREF_REQUIRE_DEFAULT, &TessaryPrefs::requireDefault, NULL, 1, 0 },
    { IDS_PREF_SHOW_HANDLES, &TessaryPrefs::showHandles, NULL, 1, 0 },
    { IDS_PREF_TRUE_NCSA_CIRCLES, &TessaryPrefs::trueNcsaCircles, NULL, 0, 1 },
    { IDS_PREF_NEVER_SHOW_WARN, &TessaryPrefs::neverShowWarning, NULL, 0, 1 },
    { IDS_PREF_FILL_AREA, &TessaryPrefs::fillArea, NULL, 0, 1 },
    { IDS_PREF_FILL_TYPE, &TessaryPrefs::fillType, NULL, 5, 2 },
    { IDS_PREF_FILL_COLOR, (int TessaryPrefs::*)&TessaryPrefs::fillColor, NULL, 0xFF0000, 0x123456 },
    { IDS_PREF_DEFAULT_COLOR, (int TessaryPrefs::*)&TessaryPrefs::defaultColor, NULL, 0xC0C0C0, 0x010203 },
    { IDS_PREF_DEFAULT_BACK, (int TessaryPrefs::*)&TessaryPrefs::defaultBack, NULL, 0, 0x040506 },
    { IDS_PREF_FLYBY_COLOR, (int TessaryPrefs::*)&TessaryPrefs::flybyColor, NULL, 0x00FF00, 0x070809 },
    { IDS_PREF_FLYBY_BACK, (int TessaryPrefs::*)&TessaryPrefs::flybyBack, NULL, 0, 0x0A0B0C },
    { IDS_PREF_SELECTED_COLOR, (int TessaryPrefs::*)&TessaryPrefs::selectedColor, NULL, 0x0000FF, 0x0D0E0F },
    { IDS_PREF_SELECTED_BACK, (int TessaryPrefs::*)&TessaryPrefs::selectedBack, NULL, 0xFFFFFF, 0x101112 },
    { IDS_PREF_GRID_ENABLED, NULL, &CSnapGrid::m_bEnabled, 0, 1 },
    { IDS_PREF_GRID_VISIBLE, NULL, &CSnapGrid::m_nVisibility, 1, 2 },
    { IDS_PREF_GRID_SIZEX, NULL, &CSnapGrid::m_nSizeX, 15, 7 },
    { IDS_PREF_GRID_SIZEY, NULL, &CSnapGrid::m_nSizeY, 15, 9 },
    { IDS_PREF_GRID_OFFX, NULL, &CSnapGrid::m_nOffsetX, 0, -3 },
    { IDS_PREF_GRID_OFFY, NULL, &CSnapGrid::m_nOffsetY, 0, 4 },
};

// These tests call the application object inside the test process and start no editor. The key is
// deleted before and after each one, so none sees the values of another.
class Preferences : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeletePreferencesKey();
        // The section and the registry key decide where the profile functions read and write, so
        // both must be set before preferences are loaded or saved.
        app.m_strSection.LoadString(IDS_PREF_SECTION);
        app.SetRegistryKey(IDS_REGISTRY_KEY);
    }
    void TearDown() override { DeletePreferencesKey(); }
    // The object is shared by the whole process, so its m_prefs outlive a single test.
    CTessaryApp& app = *GetTessaryApp();
};

}  // namespace

TEST_F(Preferences, MissingKeyGivesEveryDefault)
{
    // Every field first gets a value that is not its default, so one that LoadPreferences leaves
    // alone is noticed.
    for (const PrefCase& c : kPrefCases)
        FieldOf(app.m_prefs, c) = c.otherValue;
    app.LoadPreferences();
    for (const PrefCase& c : kPrefCases)
        EXPECT_EQ(FieldOf(app.m_prefs, c), c.defaultValue) << "string " << c.nameId;
}

TEST_F(Preferences, WrittenValuesReadBackAsDwords)
{
    for (const PrefCase& c : kPrefCases)
        FieldOf(app.m_prefs, c) = c.otherValue;
    app.SavePreferences();
    // Clears what the save left in memory: the other values can only come back from the registry.
    app.m_prefs = TessaryPrefs();
    app.LoadPreferences();
    HKEY hKey;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, (std::string(kAppKey) + "\\General").c_str(), 0, KEY_READ, &hKey), 0);
    for (const PrefCase& c : kPrefCases) {
        EXPECT_EQ(FieldOf(app.m_prefs, c), c.otherValue) << "string " << c.nameId;
        CString name;
        name.LoadString(c.nameId);
        // The size is both input and output, so it is set again for each value.
        DWORD type = 0, value = 0, size = sizeof(value);
        EXPECT_EQ(RegQueryValueExA(hKey, name, NULL, &type, (BYTE*)&value, &size), 0) << (LPCSTR)name;
        EXPECT_EQ(type, (DWORD)REG_DWORD);
        // The DWORD holds the bits of the int: -3 is stored as 0xFFFFFFFD and becomes -3 again by
        // the cast.
        EXPECT_EQ((int)value, c.otherValue);
    }
    RegCloseKey(hKey);
}

TEST_F(Preferences, OutOfRangeValuesFallBackToDefaults)
{
    // Each value lies just or well outside its range: a grid needs a positive size, and 0x1000000
    // is one more than the largest 24-bit colour, 0xFFFFFF.
    const struct { UINT id; int value; } bad[] = {
        { IDS_PREF_GRID_SIZEX, 0 }, { IDS_PREF_GRID_SIZEY, -5 }, { IDS_PREF_FILL_TYPE, 9 },
        { IDS_PREF_DEFAULT_MAP_TYPE, 3 }, { IDS_PREF_GRID_VISIBLE, 7 }, { IDS_PREF_FILL_COLOR, 0x1000000 },
    };
    // Written directly under the names of the preferences, so the bad values reach the registry
    // without passing through m_prefs.
    for (const auto& b : bad)
        app.WriteProfileIntById(b.id, b.value);
    app.LoadPreferences();
    EXPECT_EQ(app.m_prefs.snapGrid.m_nSizeX, 15);
    EXPECT_EQ(app.m_prefs.snapGrid.m_nSizeY, 15);
    EXPECT_EQ(app.m_prefs.fillType, HS_DIAGCROSS);
    EXPECT_EQ(app.m_prefs.defaultMapType, 0);
    EXPECT_EQ(app.m_prefs.snapGrid.m_nVisibility, 1);
    EXPECT_EQ(app.m_prefs.fillColor, (COLORREF)0xFF0000);
}

// The command line travels as a single name and is not split at blanks, so quotes and the " /r"
// mark arrive unchanged. The 700 characters go well beyond MAX_PATH.
TEST(HandOffBlock, RoundTripsTheWholeCommandLine)
{
    const std::string cases[] = { "\"C:\\maps\\with blank.map\"", "Main /r", std::string(700, 'x') };
    for (const std::string& cmd : cases) {
        std::vector<BYTE> block = CTessaryApp::BuildHandOffBlock(cmd.c_str());
        // The size of the DROPFILES header: 4 bytes of offset, 8 for the point and 4 for each of
        // the two flags. The names start right behind it.
        EXPECT_EQ(((DROPFILES*)block.data())->pFiles, 20u);
        std::vector<CString> names;
        ASSERT_TRUE(CTessaryApp::ParseHandOffBlock(block.data(), (DWORD)block.size(), names));
        ASSERT_EQ(names.size(), 1u);
        EXPECT_STREQ(names[0], cmd.c_str());
    }
}

// Every case spoils one thing in a block that is otherwise good, so a refusal can be traced to
// that one check.
TEST(HandOffBlock, RefusesMalformedBlocks)
{
    std::vector<BYTE> good = CTessaryApp::BuildHandOffBlock("a.map");
    std::vector<CString> names;
    EXPECT_FALSE(CTessaryApp::ParseHandOffBlock(good.data(), 10, names));             // shorter than the header
    EXPECT_FALSE(CTessaryApp::ParseHandOffBlock(good.data(), (DWORD)good.size() - 2, names));  // list not ended
    // The flag announces two-byte characters, while the block is built from single bytes.
    std::vector<BYTE> wide = good;
    ((DROPFILES*)wide.data())->fWide = TRUE;
    EXPECT_FALSE(CTessaryApp::ParseHandOffBlock(wide.data(), (DWORD)wide.size(), names));
    // The names would begin at byte 4000, far behind the end of this short block.
    std::vector<BYTE> offset = good;
    ((DROPFILES*)offset.data())->pFiles = 4000;
    EXPECT_FALSE(CTessaryApp::ParseHandOffBlock(offset.data(), (DWORD)offset.size(), names));
}
