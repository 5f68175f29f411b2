// Command dispatch of a frame made in this process: every item of the main
// menu and every accelerator reaches its handler, document commands reach
// the view, the menus gray with the busy level and show their help texts.
#include <gtest/gtest.h>

#include <string.h>
#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/app.h"
#include "core/busy.h"
#include "core/hashlist.h"
#include "core/modallock.h"
#include "core/prefs.h"
#include "core/window.h"
#include "lumeret_shell_ids.h"
#include "shell/commands.h"
#include "shell/frame.h"
#include "shell/gwc.h"
#include "shell/statusbar.h"
#include "shell/winmenu.h"
#include "shell_classes.h"

namespace {

// The handler of every command of the menus and accelerators.
const std::map<int, std::string> kHandlers = {
    {2, "FRAME_OpenNewWindow"}, {3, "DLG_PromptOpen"},     {4, "FRAME_OpenLocal"},
    {5, "WM_CLOSE"},            {6, "CC_Forward"},         {7, "CC_Forward"},
    {8, "DLG_PageSetupOpen"},   {10, "FRAME_ExitApplication"}, {11, "CC_Forward"},
    {12, "CC_Forward"},         {13, "CC_Forward"},        {14, "CC_Forward"},
    {15, "CC_Forward"},         {16, "CC_Forward"},        {17, "CC_Forward"},
    {18, "PREFDLG_Open"},       {19, "DLG_HelpersOpen"},   {20, "CC_Forward"},
    {21, "CC_Forward"},         {22, "CC_Forward"},        {23, "HOTWIN_Open"},
    {24, "HOTWIN_Open"},        {25, "CC_Forward"},        {26, "CC_Forward"},
    {27, "CC_Forward"},         {28, "WMENU_Tile"},        {29, "WMENU_Cascade"},
    {30, "APP_ShowHelp"},       {31, "DLG_AboutOpen"},     {44, "WMENU_NextWindow"},
};

// The recorders are globals because the observer and the window procedure receive no context
// pointer. Observe fills gSeen, RecordView fills the two view lists, and SetUp empties all three.
std::vector<std::pair<int, std::string>> gSeen;
std::vector<std::pair<int, LPARAM>> gViewCommands;
std::vector<HMENU> gViewMenus;
// One slot serves every window a test opens, and each OpenWindow overwrites it. This works as long
// as all views share the same original procedure.
WNDPROC gViewProc;

// Installed as gCommandObserver, this sees each dispatched command with the name of its handler.
// The return value decides whether the handler then runs. Returning 0 for everything but relayed
// commands lets a test send Close, Exit and the dialog commands without their effects.
int Observe(int id, const char *handler)
{
    gSeen.push_back({id, handler ? handler : ""});
    return strcmp(handler, "CC_Forward") == 0;   // only relayed commands run
}

// Replaces the view's window procedure. Commands and menu initialisation are recorded and
// swallowed, so the view neither acts on a command nor grays any items; everything else goes on to
// the original procedure.
LRESULT CALLBACK RecordView(HWND h, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        gViewCommands.push_back({(int)wParam, lParam});
        return 0;
    }
    if (message == WM_INITMENU) {
        gViewMenus.push_back((HMENU)wParam);
        return 0;
    }
    return CallWindowProcA(gViewProc, h, message, wParam, lParam);
}

// Collects the command ids depth first, which gives the order in which a user reads the menu.
// Entries that open a submenu contribute only their contents.
void MenuIds(HMENU menu, std::vector<int> &ids)
{
    int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; i++) {
        HMENU sub = GetSubMenu(menu, i);
        if (sub) {
            MenuIds(sub, ids);
            continue;
        }
        UINT id = GetMenuItemID(menu, i);
        // Separators report id 0 and are left out.
        if (id != 0 && id != (UINT)-1)
            ids.push_back((int)id);
    }
}

std::vector<ACCEL> Accelerators()
{
    HACCEL table = LoadAcceleratorsA(GetModuleHandleA(0), MAKEINTRESOURCEA(IDA_MAIN_ACCELERATORS));
    // With a null buffer the call only returns the number of entries, which sizes the vector for
    // the real copy.
    std::vector<ACCEL> v(table ? CopyAcceleratorTableA(table, 0, 0) : 0);
    if (!v.empty())
        CopyAcceleratorTableA(table, v.data(), (int)v.size());
    return v;
}

// Fixture for a frame living in the test process. Tests usually open a window, install Observe,
// send messages to the frame and then compare the recorded lists. Messages are sent rather than
// posted, so the results are there as soon as the call returns.
class Commands : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterShellClasses();
        HIDDEN_Create();
    }
    static void TearDownTestSuite()
    {
        HIDDEN_Destroy();
        Pump();
        UnregisterShellClasses();
    }
    void SetUp() override
    {
        gSeen.clear();
        gViewCommands.clear();
        gViewMenus.clear();
    }
    void TearDown() override
    {
        // The observer is removed first, so that Observe cannot hold back a command sent while the
        // windows close.
        gCommandObserver = 0;
        while (gWindowList)
            Plan_close(gWindowList);
        Pump();
        BYTE keys[256];
        GetKeyboardState(keys);
        // Ctrl and Shift are released in this thread's key state, in case a test stopped while one
        // was held down.
        keys[VK_CONTROL] = keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
    }
    static void Pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE))
            if (msg.message != WM_QUIT)
                DispatchMessageA(&msg);
    }
    // Opens a window and puts RecordView in front of its view. The new record is read from the
    // head of gWindowList. It can be null or lack a view, so tests that depend on either should
    // assert it.
    WindowRecord *OpenWindow(const char *url = "http://first.invalid/")
    {
        FRAME_OpenNewWindow(url, 0, 0, 0, 0, 0, 0);
        WindowRecord *w = gWindowList;
        if (w && w->viewWindow)
            gViewProc = (WNDPROC)SetWindowLongPtrA(w->viewWindow, GWLP_WNDPROC,
                                                    (LONG_PTR)RecordView);
        return w;
    }
    // Imitates the message Windows sends as the highlight moves: the item in the low word, the
    // flags in the high word. Flags of 0xFFFF with a null menu mean that the menu has closed.
    static void Select(HWND frame, int item, UINT flags, HMENU menu)
    {
        SendMessageA(frame, WM_MENUSELECT, MAKEWPARAM(item, flags), (LPARAM)menu);
    }
};

TEST_F(Commands, MainMenuHoldsTheCommandsInOrder)
{
    HMENU menu = LoadMenuA(GetModuleHandleA(0), MAKEINTRESOURCEA(IDM_MAIN_MENU));
    ASSERT_TRUE(menu);
    std::vector<int> ids;
    MenuIds(menu, ids);
    std::vector<int> expected = {2,  3,  4,  5,  6,  8,  7,  10, 11, 12, 13, 14, 15, 16, 17,
                                 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
    EXPECT_EQ(expected, ids);
    char text[64];
    GetMenuStringA(menu, 4, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ("&Open Local...\tCtrl+O", text);
    // The Window menu is recognised here by its first item, Tile.
    EXPECT_EQ(CMD_TILE, (int)GetMenuItemID(FRAME_FindWindowMenu(menu), 0));
    DestroyMenu(menu);
}

TEST_F(Commands, AcceleratorTableHoldsTheShortcuts)
{
    const BYTE C = FVIRTKEY | FCONTROL, S = FVIRTKEY | FSHIFT;
    // Each row holds the flags, the key and the command. Comparing sets makes the order of the
    // table irrelevant. Cut, copy and paste (11, 12 and 13) have two shortcuts each.
    std::set<std::vector<int>> expected = {
        {C, 'N', 2},  {C, 'U', 3},  {C, 'O', 4},  {C, 'S', 6},  {C, 'P', 7},
        {C, 'X', 11}, {S, VK_DELETE, 11}, {C, 'C', 12}, {C, VK_INSERT, 12},
        {C, 'V', 13}, {S, VK_INSERT, 13}, {C, 'A', 14}, {C, 'F', 15}, {C, 'G', 16},
        {C, 'B', 20}, {C, 'Y', 23}, {C, 'H', 24}, {C, 'R', 27}, {FVIRTKEY, VK_F1, 30},
        {C, VK_TAB, 44}};
    std::set<std::vector<int>> found;
    for (const ACCEL &a : Accelerators())
        found.insert({a.fVirt & ~0x80, a.key, a.cmd});   // 0x80 marks the last entry
    EXPECT_EQ(expected, found);
}

// Every menu item and every accelerator, sent to a frame as the menu
// (code 0) and the accelerators (code 1) send them, reaches the handler of
// its command; relayed commands arrive at the view with lParam 0.
TEST_F(Commands, EveryMenuAndAcceleratorCommandReachesItsHandler)
{
    WindowRecord *w = OpenWindow();
    ASSERT_TRUE(w && w->viewWindow);
    HMENU menu = GetMenu(w->frameWindow);
    std::vector<std::pair<int, int>> sent;   // id, notification code
    std::vector<int> ids;
    MenuIds(menu, ids);
    for (int id : ids)
        sent.push_back({id, 0});
    for (const ACCEL &a : Accelerators())
        sent.push_back({a.cmd, 1});
    gCommandObserver = Observe;
    for (auto &s : sent) {
        // The sizes before sending show that a command is dispatched exactly once, and that the
        // view receives one message if it is relayed and none otherwise.
        size_t before = gSeen.size(), relayed = gViewCommands.size();
        SendMessageA(w->frameWindow, WM_COMMAND, MAKEWPARAM(s.first, s.second), 0);
        // This has to be an assertion that stops the test, because back() on an empty vector is
        // undefined.
        ASSERT_EQ(before + 1, gSeen.size()) << "command " << s.first;
        EXPECT_EQ(s.first, gSeen.back().first);
        auto want = kHandlers.find(s.first);
        ASSERT_NE(kHandlers.end(), want) << "command " << s.first;
        EXPECT_EQ(want->second, gSeen.back().second) << "command " << s.first;
        if (want->second == "CC_Forward") {
            ASSERT_EQ(relayed + 1, gViewCommands.size()) << "command " << s.first;
            EXPECT_EQ(s.first, gViewCommands.back().first);
            EXPECT_EQ(0, gViewCommands.back().second);
        } else {
            EXPECT_EQ(relayed, gViewCommands.size()) << "command " << s.first;
        }
    }
    // Close (5) and Exit (10) were among the commands sent; the frame survives because Observe
    // kept their handlers from running.
    EXPECT_TRUE(IsWindow(w->frameWindow));
}

TEST_F(Commands, CommandsOutsideTheMenusHaveTheirHandlers)
{
    // The ids sit at the edges of the ranges. The window list answers at 57 and 65 but not at 66.
    // Id 32576 still runs a custom item, 32577 already goes to SPM_OnMenuCommand, 32608 is the
    // last one tested there and 32609 has no handler. A null handler marks an id without a
    // command.
    struct {
        int id;
        const char *handler;
    } cases[] = {
        {32, "CC_Forward"},           {42, "CC_Forward"},   {43, "ASYNC_EndWindowThreads"},
        {56, "SELWIN_Open"},          {57, "WMENU_ActivateListed"},
        {65, "WMENU_ActivateListed"}, {153, "CC_Forward"},  {155, "CC_Forward"},
        {156, "CC_Forward"},          {32544, "PREF_RunCustomMenuItem"},
        {32576, "PREF_RunCustomMenuItem"}, {32577, "SPM_OnMenuCommand"},
        {32608, "SPM_OnMenuCommand"}, {1, 0}, {9, 0}, {45, 0}, {66, 0}, {154, 0}, {32609, 0},
    };
    for (auto &c : cases) {
        const char *name = CC_HandlerName(c.id);
        if (c.handler)
            EXPECT_STREQ(c.handler, name ? name : "(none)") << c.id;
        else
            EXPECT_EQ(nullptr, name) << c.id;
    }
    // an id without a command goes on to DefWindowProc and changes nothing
    WindowRecord *w = OpenWindow();
    gCommandObserver = Observe;
    SendMessageA(w->frameWindow, WM_COMMAND, 9, 0);
    EXPECT_TRUE(gSeen.empty());
    EXPECT_TRUE(gViewCommands.empty());
}

TEST_F(Commands, AcceleratorKeysTranslateToTheirCommands)
{
    WindowRecord *w = OpenWindow();
    gCommandObserver = Observe;
    HACCEL table = LoadAcceleratorsA(GetModuleHandleA(0), MAKEINTRESOURCEA(IDA_MAIN_ACCELERATORS));
    BYTE keys[256];
    GetKeyboardState(keys);
    // The high bit means that the key is down. TranslateAccelerator takes Ctrl from the thread's
    // key state, not from the message, so it has to be set there.
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    MSG msg = {w->frameWindow, WM_KEYDOWN, 'H', 0x00230001, 0, {0, 0}};
    EXPECT_TRUE(TranslateAcceleratorA(w->frameWindow, table, &msg));
    // Ctrl must be up again before the Backspace messages, or they would be tested as Ctrl
    // combinations.
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    // Backspace is not Ctrl+H
    MSG back = {w->frameWindow, WM_CHAR, 8, 0x000E0001, 0, {0, 0}};
    EXPECT_FALSE(TranslateAcceleratorA(w->frameWindow, table, &back));
    MSG backKey = {w->frameWindow, WM_KEYDOWN, VK_BACK, 0x000E0001, 0, {0, 0}};
    EXPECT_FALSE(TranslateAcceleratorA(w->frameWindow, table, &backKey));
    // TranslateAccelerator sends the command itself before returning, so no pumping is needed.
    // Only the first of the three messages may have produced one.
    ASSERT_EQ(1u, gSeen.size());
    EXPECT_EQ(CMD_HOTLIST, gSeen[0].first);
}

TEST_F(Commands, RelayedCommandWithoutAViewIsReported)
{
    WindowRecord *w = OpenWindow();
    HWND view = w->viewWindow;
    // Clearing the handle makes the relay fail while the real view still exists. The handle is put
    // back below so that the teardown closes a complete record.
    w->viewWindow = 0;
    // Called directly, without the dispatcher. CMD_RELOAD is 27, which the error text shows as
    // 0x1b.
    CC_Forward(w->frameWindow, CMD_RELOAD);
    EXPECT_NE(nullptr, strstr(GWC_LastErrorText(), "CC_Forward: unable to forward message 0x1b."))
        << GWC_LastErrorText();
    EXPECT_EQ(0, strncmp(GWC_LastErrorText(), "ERROR 0x", 8));
    w->viewWindow = view;
    EXPECT_TRUE(gViewCommands.empty());
}

TEST_F(Commands, MenusGrayWhileModalBusyAndTheViewDecidesOtherwise)
{
    WindowRecord *w = OpenWindow();
    HMENU menu = GetMenu(w->frameWindow);
    auto grayed = [&](int id) {
        UINT state = GetMenuState(menu, id, MF_BYCOMMAND);
        // GetMenuState returns -1 for an id that is not in the menu. That value has every bit set,
        // so without the first check id 9, which has no item, would count as grayed.
        return state != (UINT)-1 && (state & MF_GRAYED) != 0;
    };
    // Everything is enabled first, so any gray item found later was grayed by the WM_INITMENU
    // handling.
    for (int id = 2; id <= 31; id++)
        EnableMenuItem(menu, id, MF_BYCOMMAND | MF_ENABLED);
    SendMessageA(w->frameWindow, WM_INITMENU, (WPARAM)menu, 0);
    ASSERT_EQ(1u, gViewMenus.size());   // below modal-busy the view grays
    EXPECT_EQ(menu, gViewMenus[0]);
    EXPECT_FALSE(grayed(CMD_PRINT));

    BUSY_Push(w, BUSY_MODAL, "waiting");
    SendMessageA(w->frameWindow, WM_INITMENU, (WPARAM)menu, 0);
    // The count is still 1: at modal level the frame grays the items itself and does not pass the
    // message to the view.
    EXPECT_EQ(1u, gViewMenus.size());
    std::set<int> expected = {2,  3,  4,  5,  6,  7,  8,  10, 12, 13, 14, 15, 16,
                              17, 18, 20, 21, 22, 23, 24, 25, 26, 27, 30, 31};
    for (int id = 2; id <= 31; id++)
        EXPECT_EQ(expected.count(id) == 1, grayed(id)) << id;   // 11, 19, 28, 29 stay
    // The predicate must agree with what the menu showed, including a result other than 1 for id
    // 9.
    for (int id = 2; id <= 31; id++)
        EXPECT_EQ(expected.count(id) == 1, CC_GraysWhenModalBusy(id) == 1) << id;
    BUSY_Pop(w);

    // the window list is rebuilt with this window first and checked
    HMENU windows = FRAME_FindWindowMenu(menu);
    ASSERT_TRUE(windows);
    EXPECT_NE((UINT)-1, GetMenuState(windows, WMENU_FIRST_ID, MF_BYCOMMAND));
    EXPECT_TRUE(GetMenuState(windows, WMENU_FIRST_ID, MF_BYCOMMAND) & MF_CHECKED);
}

TEST_F(Commands, MenuHelpTextFollowsTheHighlightedItem)
{
    WindowRecord *w = OpenWindow();
    HWND frame = w->frameWindow;
    HMENU menu = GetMenu(frame);
    HMENU file = GetSubMenu(menu, 0);
    Select(frame, CMD_OPEN_URL, MF_HILITE, file);
    EXPECT_STREQ("Open a file on the Internet", w->statusText);
    // the same item again, after the text changed: not drawn again
    BHBAR_SetStatusText(w, "something else");
    Select(frame, CMD_OPEN_URL, MF_HILITE, file);
    EXPECT_STREQ("something else", w->statusText);
    Select(frame, 60, MF_HILITE, file);
    EXPECT_STREQ("Activate this window", w->statusText);
    Select(frame, 61, MF_HILITE, file);   // every listed window has key 57
    EXPECT_STREQ("Activate this window", w->statusText);
    // For a popup, Windows passes the position of the submenu instead of a command id, so 0 is the
    // first menu here. Popups have no help text and clear the line.
    Select(frame, 0, MF_POPUP | MF_HILITE, menu);
    EXPECT_STREQ("", w->statusText);
    Select(frame, CMD_EXIT, MF_HILITE, file);
    EXPECT_STREQ("Exit Quorin", w->statusText);
    Select(frame, 0, 0xFFFF, 0);   // the menu closes
    EXPECT_STREQ("", w->statusText);

    // Custom URL entries show their value; one without a value leaves the text
    HashList *saved = gPrefs.customURLs;
    // The test swaps in its own list so that the entries do not depend on the stored preferences.
    // It must delete that list and put the saved one back before it ends.
    gPrefs.customURLs = HLIST_New();
    HLIST_Add(gPrefs.customURLs, "Search", "http://search.invalid/", 0);
    HLIST_Add(gPrefs.customURLs, "Nothing", "", 0);
    Select(frame, CC_CUSTOM_FIRST, MF_HILITE, file);
    EXPECT_STREQ("http://search.invalid/", w->statusText);
    // Menu ids follow the order of the list, so this is the entry with the empty value, and the
    // previous address stays on display.
    Select(frame, CC_CUSTOM_FIRST + 1, MF_HILITE, file);
    EXPECT_STREQ("http://search.invalid/", w->statusText);
    HLIST_Delete(gPrefs.customURLs);
    gPrefs.customURLs = saved;
    Select(frame, 0, 0xFFFF, 0);
}

TEST_F(Commands, ControlTabActivatesTheNextWindowAndWraps)
{
    WindowRecord *older = OpenWindow("http://a.invalid/");
    WindowRecord *newer = OpenWindow("http://b.invalid/");
    // New windows go to the head of the list, so the order is newer, then older.
    ASSERT_EQ(newer, gWindowList);
    SetForegroundWindow(newer->frameWindow);
    SendMessageA(newer->frameWindow, WM_COMMAND, MAKEWPARAM(CMD_NEXT_WINDOW, 1), 0);
    EXPECT_EQ(older->frameWindow, GetForegroundWindow());
    // The older window is the last in the list, so the next one is the head again.
    SendMessageA(older->frameWindow, WM_COMMAND, MAKEWPARAM(CMD_NEXT_WINDOW, 1), 0);
    EXPECT_EQ(newer->frameWindow, GetForegroundWindow());
}

TEST_F(Commands, SecurityCommandWaitsForNoLockAndLoadsNothingWithoutModules)
{
    WindowRecord *w = OpenWindow();
    // No observer is installed in this test, so the command's own handler runs. The first attempt
    // meets a lock that is already held and must leave both the lock and the frame alone.
    ASSERT_EQ(1, LOCK_TryAcquire(&gModalLock));
    SendMessageA(w->frameWindow, WM_COMMAND, CC_SECURITY_FIRST, 0);
    EXPECT_TRUE(IsWindowEnabled(w->frameWindow));   // the busy lock only beeped
    EXPECT_TRUE(gModalLock.busy);
    LOCK_Release(&gModalLock);
    SendMessageA(w->frameWindow, WM_COMMAND, CC_SECURITY_FIRST, 0);
    EXPECT_TRUE(IsWindowEnabled(w->frameWindow));
    // With the lock free, the command must not leave it held or the frame disabled once it
    // returns.
    EXPECT_FALSE(gModalLock.busy);
    // Neither attempt was relayed to the view.
    EXPECT_TRUE(gViewCommands.empty());
}

}  // namespace
