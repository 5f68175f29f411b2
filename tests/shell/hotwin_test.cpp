// The Hotlist and History windows and Edit Hotlist Entry as real windows
// of this process: their lines, Go To into a document window, Delete,
// Edit, Export, their places on the screen, and how modal work and the
// program's exit treat them.
#include <gtest/gtest.h>

#include <string.h>
#include <time.h>
#include <windows.h>

#include <string>
#include <vector>

#include "core/app.h"
#include "core/async.h"
#include "core/hashlist.h"
#include "core/prefs.h"
#include "core/strutil.h"
#include "core/window.h"
#include "document/document.h"
#include "lumeret_shell_ids.h"
#include "net/load_fixture.h"
#include "shell/frame.h"
#include "shell/globhist.h"
#include "shell/gwc.h"
#include "shell/hotlist.h"
#include "shell/hotwin.h"
#include "shell/winmenu.h"
#include "shell_fixture.h"

namespace {

// Reads the list box from top to bottom, in the order a user sees. The tests play the user with
// this and the next few helpers, sending the windows the messages that their controls would send,
// and compare the lines with the lists in memory and their files.
std::vector<std::string> Lines(HWND window)
{
    std::vector<std::string> lines;
    HWND list = GetDlgItem(window, IDC_HOTLIST_LIST);
    int n = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++) {
        // LB_GETTEXT is not told the size of the buffer, so the lines of a test have to stay below
        // 600 characters.
        char text[600] = "";
        SendMessageA(list, LB_GETTEXT, i, (LPARAM)text);
        lines.push_back(text);
    }
    return lines;
}

// Gives LB_ERR, which is -1, when no line is selected.
int Selection(HWND window)
{
    return (int)SendDlgItemMessageA(window, IDC_HOTLIST_LIST, LB_GETCURSEL, 0, 0);
}

// LB_SETCURSEL sends no notification. Without the LBN_SELCHANGE sent here the window would not
// learn of the new line, and its address field and buttons would still belong to the old one.
void Select(HWND window, int line)
{
    SendDlgItemMessageA(window, IDC_HOTLIST_LIST, LB_SETCURSEL, line, 0);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_HOTLIST_LIST, LBN_SELCHANGE),
                 (LPARAM)GetDlgItem(window, IDC_HOTLIST_LIST));
}

// Sends the button's command straight to the window. This gets through even when the button is
// disabled, so the tests check Enabled separately.
void Click(HWND window, int id)
{
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(window, id));
}

bool Enabled(HWND window, int id)
{
    return IsWindowEnabled(GetDlgItem(window, id)) != 0;
}

std::string Text(HWND window, int id)
{
    char text[1100] = "";
    GetDlgItemTextA(window, id, text, sizeof text);
    return text;
}

// Turns the screen rectangle into client coordinates of the window, treating it as two points, so
// that places in two different windows can be compared.
RECT Place(HWND window, int id)
{
    RECT r;
    GetWindowRect(GetDlgItem(window, id), &r);
    MapWindowPoints(0, window, (POINT *)&r, 2);
    return r;
}

// The scratch directory and the shell last for the whole suite, while the preferences, both lists
// and their files start afresh for each test.
class ListWindows : public ::testing::Test {
protected:
    static std::string dir;
    static char savedIni[sizeof gIniPath];
    WindowRecord *w = 0;

    static void SetUpTestSuite()
    {
        TEST_LoadSettings();
        TEST_StartShell();
        dir = TEST_ScratchDir("lumeret-listwindows");
        memcpy(savedIni, gIniPath, sizeof gIniPath);
        // From here on the windows save their places in the scratch directory and not in the
        // user's own file. The size less one leaves room for the terminating zero.
        STR_CopyN(gIniPath, (dir + "lumeret.ini").c_str(), sizeof gIniPath - 1);
        TEST_WriteFile(dir + "first.htm", "<title>First page</title><p>one");
        TEST_WriteFile(dir + "second.htm", "<title>Second page</title><p>two");
    }
    static void TearDownTestSuite()
    {
        // The shell stops before the lists it shows are released, and the directory goes last,
        // when the paths no longer point into it.
        TEST_StopShell();
        HOT_FreeFolder(0);
        GH_Destroy();
        memcpy(gIniPath, savedIni, sizeof gIniPath);
        PREF_SetDefaults();
        TEST_RemoveTree(dir);
    }
    void SetUp() override
    {
        ASYNC_Init();
        PREF_SetDefaults();
        // The defaults are set first because they would overwrite these paths, and the paths must
        // stand before the two loads that read them. The empty files give each test empty lists.
        STR_CopyN(gPrefs.Hotlist_File, (dir + "hotlist.htm").c_str(), sizeof gPrefs.Hotlist_File - 1);
        STR_CopyN(gPrefs.GlobHist_File, (dir + "globhist.htm").c_str(), sizeof gPrefs.GlobHist_File - 1);
        TEST_WriteFile(dir + "hotlist.htm", "");
        TEST_WriteFile(dir + "globhist.htm", "");
        HOT_Load();
        GH_Load();
        TEST_RunUntilIdle();
    }
    void TearDown() override
    {
        // Either handle may be null, since a test may not have opened the window or may have
        // closed it already.
        for (HWND h : {HOTWIN_GetHotlistWindow(), HOTWIN_GetHistoryWindow()})
            if (h)
                SendMessageA(h, WM_CLOSE, 0, 0);
        TEST_CloseAllWindows();
        TEST_RunUntilIdle();
        // Comes after the windows are closed because closing writes their places. A place left in
        // the file would move the windows of the next test.
        DeleteFileA(gIniPath);
    }
    HWND Open(int kind)
    {
        HOTWIN_Open(kind);
        TEST_RunUntilIdle();
        return kind == HOTWIN_HISTORY ? HOTWIN_GetHistoryWindow() : HOTWIN_GetHotlistWindow();
    }
    // A document window showing the page, the one the windows work on.
    void OpenDocumentWindow(const char *page)
    {
        FRAME_OpenNewWindow(Url(page).c_str(), 0, 0, 0, 0, 0, 0);
        // The newest window is at the head of the list.
        w = gWindowList;
        ASSERT_TRUE(w && w->frameWindow);
        TEST_RunUntilIdle();
        // Set by hand so that the test does not depend on which window the system made active. Go
        // To and Export then load into this one.
        gLastActiveFrame = w->frameWindow;
    }
    std::string Url(const char *name) { return TEST_FileURL(dir + name); }
};
std::string ListWindows::dir;
char ListWindows::savedIni[sizeof gIniPath];

TEST_F(ListWindows, HotlistListsNewestFirstAndDeletesTheEntryShown)
{
    HOT_AddItem("Alpha", "http://a.example/");
    HOT_AddItem("Beta", "http://b.example/");
    HOT_AddItem("Gamma", "http://c.example/");
    HWND window = Open(HOTWIN_HOTLIST);
    ASSERT_TRUE(window);
    EXPECT_TRUE(HOTWIN_HotlistIsOpen());
    // A window is destroyed together with its owner; owned by the hidden window, the hotlist
    // outlives the document windows.
    EXPECT_EQ(gApp.hiddenWindow, GetWindow(window, GW_OWNER));
    char caption[64];
    GetWindowTextA(window, caption, sizeof caption);
    EXPECT_STREQ("Hotlist", caption);
    EXPECT_EQ((std::vector<std::string>{"Gamma", "Beta", "Alpha"}), Lines(window));
    EXPECT_EQ(0, Selection(window));
    EXPECT_EQ("http://c.example/", Text(window, IDC_HOTLIST_URL));
    for (int id : {IDC_HOTLIST_GOTO, IDC_HOTLIST_DELETE, IDC_HOTLIST_EDIT, IDC_HOTLIST_EXPORT})
        EXPECT_TRUE(Enabled(window, id)) << id;

    // an entry added elsewhere shows at once; long addresses are shortened
    std::string longURL = "http://long.example/" + std::string(60, 'p') + "/end.htm";
    HOT_AddItem("Long", longURL.c_str());
    EXPECT_EQ((std::vector<std::string>{"Long", "Gamma", "Beta", "Alpha"}), Lines(window));
    Select(window, 0);
    EXPECT_EQ(STR_ShortenURL(longURL.c_str()), Text(window, IDC_HOTLIST_URL));
    EXPECT_LE(Text(window, IDC_HOTLIST_URL).size(), 48u);

    // deleting the first line deletes the newest entry
    Click(window, IDC_HOTLIST_DELETE);
    EXPECT_EQ((std::vector<std::string>{"Gamma", "Beta", "Alpha"}), Lines(window));
    EXPECT_LT(HLIST_Find(&gHotlist, longURL.c_str(), 0, 0), 0);
    // Deleting from the hotlist rewrites its file at once, unlike deleting from the history.
    EXPECT_EQ(std::string::npos, TEST_ReadFile(dir + "hotlist.htm").find("long.example"));
    EXPECT_EQ(0, Selection(window));
    // deleting the last line leaves the new last line selected
    Select(window, 2);
    Click(window, IDC_HOTLIST_DELETE);
    EXPECT_EQ((std::vector<std::string>{"Gamma", "Beta"}), Lines(window));
    EXPECT_EQ(1, Selection(window));
    EXPECT_GE(HLIST_Find(&gHotlist, "http://c.example/", 0, 0), 0);
    // No Select is needed between the two deletions, as each one leaves a line selected while
    // there is one.
    Click(window, IDC_HOTLIST_DELETE);
    Click(window, IDC_HOTLIST_DELETE);
    EXPECT_TRUE(Lines(window).empty());
    for (int id : {IDC_HOTLIST_GOTO, IDC_HOTLIST_DELETE, IDC_HOTLIST_EDIT, IDC_HOTLIST_EXPORT})
        EXPECT_FALSE(Enabled(window, id)) << id;
    EXPECT_EQ("", Text(window, IDC_HOTLIST_URL));

    // a second opening brings the same window forward
    HOTWIN_Open(HOTWIN_HOTLIST);
    EXPECT_EQ(window, HOTWIN_GetHotlistWindow());
    Click(window, IDCANCEL);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(HOTWIN_HotlistIsOpen());
}

TEST_F(ListWindows, AFolderIsListedWhateverItsTitle)
{
    TEST_WriteFile(dir + "hotlist.htm",
                   "<h3>PARENT</h3><dl><a href=\"http://a.example/\">Alpha</a></dl>"
                   "<a href=\"http://b.example/\">Beta</a>");
    HOT_Load();
    TEST_RunUntilIdle();
    HWND window = Open(HOTWIN_HOTLIST);
    ASSERT_TRUE(window);
    // The folder comes first in the file and so stands last in the list. The brackets set it apart
    // from a page of the same title.
    EXPECT_EQ((std::vector<std::string>{"Beta", "[PARENT]"}), Lines(window));
    Select(window, 1);
    EXPECT_FALSE(Enabled(window, IDC_HOTLIST_GOTO)) << "a folder is no page";
    EXPECT_TRUE(Enabled(window, IDC_HOTLIST_DELETE));
}

TEST_F(ListWindows, GoToLoadsThePageAndTheHistoryWindowFollowsTheVisits)
{
    OpenDocumentWindow("first.htm");
    ASSERT_TRUE(w->currentDoc);
    HWND history = Open(HOTWIN_HISTORY);
    ASSERT_TRUE(history);
    char caption[64];
    GetWindowTextA(history, caption, sizeof caption);
    EXPECT_STREQ("History", caption);
    EXPECT_EQ((std::vector<std::string>{"First page"}), Lines(history));
    HOT_AddItem("Second", Url("second.htm").c_str());
    HWND hotlist = Open(HOTWIN_HOTLIST);
    ASSERT_TRUE(hotlist);
    // no Edit in the history window; Export and Close move up in its place
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(history, IDC_HOTLIST_EDIT)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(hotlist, IDC_HOTLIST_EDIT)));
    EXPECT_EQ(Place(hotlist, IDC_HOTLIST_EDIT).top, Place(history, IDC_HOTLIST_EXPORT).top);
    EXPECT_EQ(Place(hotlist, IDC_HOTLIST_EXPORT).top, Place(history, IDCANCEL).top);
    Select(hotlist, 0);
    Click(hotlist, IDC_HOTLIST_GOTO);
    // The page is loaded by threads, so currentDoc is the new one only after they have run to
    // their end.
    EXPECT_EQ(1, TEST_RunUntilIdle());
    ASSERT_TRUE(w->currentDoc);
    EXPECT_EQ(Url("second.htm"), w->currentDoc->url);
    EXPECT_EQ((std::vector<std::string>{"Second page", "First page"}), Lines(history));

    // a double click goes there too
    SetFocus(history);
    Select(history, 1);
    SendMessageA(history, WM_COMMAND, MAKEWPARAM(IDC_HOTLIST_LIST, LBN_DBLCLK),
                 (LPARAM)GetDlgItem(history, IDC_HOTLIST_LIST));
    EXPECT_EQ(1, TEST_RunUntilIdle());
    EXPECT_EQ(Url("first.htm"), w->currentDoc->url);
    // Visiting a page again moves its line to the top and adds no second one, so there are still
    // two lines.
    EXPECT_EQ((std::vector<std::string>{"First page", "Second page"}), Lines(history));

    // deleting in the history window leaves its file until the exit
    std::string file = TEST_ReadFile(dir + "globhist.htm");
    Select(history, 0);
    Click(history, IDC_HOTLIST_DELETE);
    EXPECT_EQ((std::vector<std::string>{"Second page"}), Lines(history));
    EXPECT_LT(HLIST_Find(&gGlobalHistory, Url("first.htm").c_str(), 0, 0), 0);
    EXPECT_EQ(file, TEST_ReadFile(dir + "globhist.htm"));
}

TEST_F(ListWindows, EditHotlistEntryChangesTheEntryInItsPlace)
{
    OpenDocumentWindow("first.htm");
    HOT_AddItem("One", "http://one.example/");
    HOT_AddItem("Two", "http://two.example/");
    HWND window = Open(HOTWIN_HOTLIST);
    ASSERT_TRUE(window);
    Select(window, 1);   // "One"
    Click(window, IDC_HOTLIST_EDIT);
    // Click has returned with the dialog still open: it does not run a loop of its own but keeps
    // its owner disabled until it is answered.
    HWND edit = FindWindowA("#32770", "Edit Hotlist Entry");
    ASSERT_TRUE(edit);
    EXPECT_EQ(window, GetWindow(edit, GW_OWNER));
    EXPECT_FALSE(IsWindowEnabled(window));
    EXPECT_EQ("One", Text(edit, IDC_EDIT_ENTRY_TITLE));
    EXPECT_EQ("http://one.example/", Text(edit, IDC_EDIT_ENTRY_URL));
    // a click on a window that owns nothing brings the dialog forward through
    // the hotlist window that it keeps disabled
    EXPECT_EQ(1, GWC_ActivateEnabledWindow(w->frameWindow));
    SetDlgItemTextA(edit, IDC_EDIT_ENTRY_TITLE, "Uno");
    SetDlgItemTextA(edit, IDC_EDIT_ENTRY_URL, "http://uno.example/");
    Click(edit, IDOK);
    TEST_RunUntilIdle();
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_TRUE(IsWindowEnabled(window));
    EXPECT_EQ((std::vector<std::string>{"Two", "Uno"}), Lines(window));
    EXPECT_EQ(0, HLIST_Find(&gHotlist, "http://uno.example/", 0, 0));   // in its place
    EXPECT_NE(std::string::npos, TEST_ReadFile(dir + "hotlist.htm").find(
                                     "<a href=\"http://uno.example/\">Uno</a>"));

    // an address that another entry has changes nothing; Cancel neither
    for (int ok : {1, 0}) {
        Select(window, 0);
        Click(window, IDC_HOTLIST_EDIT);
        edit = FindWindowA("#32770", "Edit Hotlist Entry");
        ASSERT_TRUE(edit);
        SetDlgItemTextA(edit, IDC_EDIT_ENTRY_TITLE, "Changed");
        SetDlgItemTextA(edit, IDC_EDIT_ENTRY_URL, "http://uno.example/");
        Click(edit, ok ? IDOK : IDCANCEL);
        TEST_RunUntilIdle();
        EXPECT_EQ((std::vector<std::string>{"Two", "Uno"}), Lines(window)) << ok;
    }
}

void CALLBACK AnswerExport(HWND, UINT, UINT_PTR timer, DWORD);
// Globals, because a timer callback gets no argument of the test's own.
std::string gExportTarget;
std::string gExportTitle;

// The save dialog is modal, so the click on Export does not return until it is answered. The timer
// fires inside the dialog's message loop and answers it from there; until the dialog exists, each
// tick returns and the next one looks again.
void CALLBACK AnswerExport(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND saveAs = FindWindowA("#32770", gExportTitle.c_str());
    if (!saveAs)
        return;
    KillTimer(0, timer);
    // The path goes to two control ids; SetDlgItemText merely fails for one that the dialog does
    // not have.
    SetDlgItemTextA(saveAs, 0x480, gExportTarget.c_str());
    SetDlgItemTextA(saveAs, 0x47c, gExportTarget.c_str());
    // Posted, so that this callback has returned before the dialog begins to close.
    PostMessageA(saveAs, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

TEST_F(ListWindows, ExportWritesEveryVisitAndShowsTheFile)
{
    OpenDocumentWindow("first.htm");
    gPrefs.History_Expire_Days = 1;
    // The visit is 90 days old with an expiry of one day, yet the export has to contain it.
    GH_AddVisit("http://old.example/", "Old visit", time(0) - 90 * 86400);
    HWND history = Open(HOTWIN_HISTORY);
    ASSERT_TRUE(history);
    gExportTarget = dir + "exported.htm";
    gExportTitle = "Export History";
    UINT_PTR timer = SetTimer(0, 0, 100, AnswerExport);
    Click(history, IDC_HOTLIST_EXPORT);
    // Ends the timer if the dialog never came up; otherwise the callback has already done so and
    // this call just fails.
    KillTimer(0, timer);
    EXPECT_EQ(1, TEST_RunUntilIdle());
    std::string text = TEST_ReadFile(gExportTarget);
    EXPECT_NE(std::string::npos, text.find("http://old.example/"));
    EXPECT_NE(std::string::npos, text.find("First page"));
    ASSERT_TRUE(w->currentDoc);
    EXPECT_EQ(TEST_FileURL(gExportTarget), w->currentDoc->url);
    EXPECT_STREQ("Global History", w->currentDoc->title);
    EXPECT_TRUE(IsWindowEnabled(history));
}

// The largest allowed place is the screen less the window: 1024 - 300 = 724 and 768 - 200 = 568.
// 1500 and 900 are cut down to these, negative values rise to 0, and a window that just fits is
// left alone.
TEST_F(ListWindows, WindowsKeepTheirPlaceOnTheScreen)
{
    struct {
        int x, y, w, h, sw, sh, ex, ey;
    } cases[] = {
        {-100, -100, 300, 200, 1024, 768, 0, 0},      // never placed: top-left corner
        {1500, 900, 300, 200, 1024, 768, 724, 568},   // from a larger screen
        {-20, 50, 300, 200, 1024, 768, 0, 50},
        {724, 568, 300, 200, 1024, 768, 724, 568},
    };
    for (auto &c : cases) {
        POINT p = HOTWIN_ClampPosition(c.x, c.y, c.w, c.h, c.sw, c.sh);
        EXPECT_EQ(c.ex, p.x) << c.x;
        EXPECT_EQ(c.ey, p.y) << c.y;
    }
    HWND window = Open(HOTWIN_HISTORY);
    ASSERT_TRUE(window);
    RECT r;
    GetWindowRect(window, &r);
    // No place has been saved yet, so the window opens in the top left corner.
    EXPECT_EQ(0, r.left);
    EXPECT_EQ(0, r.top);
    SetWindowPos(window, 0, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SendMessageA(window, WM_CLOSE, 0, 0);
    // The default of -1 differs from the expected number, so a key that was not written fails the
    // check.
    EXPECT_EQ(40u, GetPrivateProfileIntA("History Window", "x", -1, gIniPath));
    EXPECT_EQ(30u, GetPrivateProfileIntA("History Window", "y", -1, gIniPath));
    WritePrivateProfileStringA("Hotlist Window", "x", "5000", gIniPath);
    WritePrivateProfileStringA("Hotlist Window", "y", "70", gIniPath);
    window = Open(HOTWIN_HOTLIST);
    GetWindowRect(window, &r);
    // 5000 lies beyond the screen, so the window is pushed back until its right edge meets the
    // screen's. Its width is not known here, hence the check of the right side.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), r.right);
    EXPECT_EQ(70, r.top);
    window = Open(HOTWIN_HISTORY);
    GetWindowRect(window, &r);
    EXPECT_EQ(40, r.left);
    EXPECT_EQ(30, r.top);
}

TEST_F(ListWindows, ModalWorkDisablesThemAndTheExitClosesThem)
{
    OpenDocumentWindow("first.htm");
    HWND hotlist = Open(HOTWIN_HOTLIST), history = Open(HOTWIN_HISTORY);
    ASSERT_TRUE(hotlist && history);
    ASSERT_EQ(1, WMENU_EnableAllWindows(0, 0));
    EXPECT_FALSE(IsWindowEnabled(hotlist));
    EXPECT_FALSE(IsWindowEnabled(history));
    WMENU_EnableAllWindows(1, 0);
    EXPECT_TRUE(IsWindowEnabled(hotlist));
    EXPECT_TRUE(IsWindowEnabled(history));

    FRAME_ExitApplication();
    EXPECT_FALSE(IsWindow(hotlist));
    EXPECT_FALSE(IsWindow(history));
    EXPECT_EQ(nullptr, gWindowList);
    // The exit has emptied the window list, so the pointer no longer leads to a record.
    w = 0;
    // the history was written at the exit
    EXPECT_NE(std::string::npos, TEST_ReadFile(dir + "globhist.htm").find("First page"));
    MSG msg;
    while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE))
        ;   // the exit's WM_QUIT
    // The flag is global and outlives the test; left set, later tests would run in a program that
    // is ending.
    gApp.exiting = 0;
}

}  // namespace
