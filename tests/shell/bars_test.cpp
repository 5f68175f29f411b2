// The bars of a document window, made in this process under Xvfb: the
// toolbar's layout with and without the button bar, typing in the URL field
// and ENTER, the visited list, the push buttons' pressing and help texts,
// graying by busy level and document state, and the busy animation.
#include <gtest/gtest.h>

#include <string.h>
#include <windows.h>

#include <string>
#include <vector>

#include "core/app.h"
#include "core/busy.h"
#include "core/list.h"
#include "core/prefs.h"
#include "core/window.h"
#include "document/document.h"
#include "lumeret_shell_ids.h"
#include "shell/animbtn.h"
#include "shell/buttonbar.h"
#include "shell/frame.h"
#include "shell/messages.h"
#include "shell/pushbtn.h"
#include "shell/toolbar.h"
#include "shell/urlbar.h"
#include "shell_classes.h"

namespace {

// --- Pure layout and rules.

TEST(BarLayout, DefaultButtonsSitAtTheirPlaces)
{
    // The layout writes each x into the entries it is given, so it works on a copy and the
    // preferences keep their own.
    ButtonBarEntry entries[BBAR_DEFAULT_COUNT];
    BBAR_SetDefaultButtons();
    memcpy(entries, gPrefs.buttons, sizeof entries);
    // Both heights checked here fit the picture size plus eight border units: 24 + 8 * 1 = 32, and
    // 25 + 8 * 2 = 41, which is raised to 42.
    EXPECT_EQ(32, BBAR_ComputeLayout(entries, BBAR_DEFAULT_COUNT, 24, 1));
    // Neighbours are 25 apart, one less than a button's width of 24 + 2, so their borders overlap
    // by a pixel. A new group starts 36 after the last button, which leaves 11 pixels more: 58 +
    // 36 = 94.
    const int expected[] = {8, 33, 58, 94, 119, 155, 180, 216, 241, 277, 302, 338, 363};
    for (int i = 0; i < BBAR_DEFAULT_COUNT; i++)
        EXPECT_EQ(expected[i], entries[i].x) << i;
    EXPECT_EQ(42, BBAR_ComputeLayout(entries, BBAR_DEFAULT_COUNT, 25, 2));   // 41 made even
}

TEST(BarLayout, URLBarMetricsFollowTheBorderUnitAndLabelWidth)
{
    // The arguments are the border unit, the dialog's character width, the label's text width and
    // its height. The label starts at 28 units plus 40, so 68 here and 96 with a unit of 2, and is
    // the text width plus 8 wide: 68 + 38 = 106.
    URLBarMetrics m = URLBAR_MeasureFor(1, 8, 30, 21);
    EXPECT_EQ(8, m.backX);
    EXPECT_EQ(34, m.forwardX);
    EXPECT_EQ(68, m.label.left);
    EXPECT_EQ(8, m.label.top);
    EXPECT_EQ(106, m.label.right);
    EXPECT_EQ(29, m.label.bottom);
    EXPECT_EQ(106, m.combo.left);
    EXPECT_EQ(206, m.combo.right);   // 50 dialog units of 8 pixels / 4
    // The height is four units plus the 32 pixels of the animation: 36 here, and 40 with a unit of
    // 2.
    EXPECT_EQ(36, m.height);
    m = URLBAR_MeasureFor(2, 8, 30, 21);
    EXPECT_EQ(16, m.backX);
    EXPECT_EQ(48, m.forwardX);
    EXPECT_EQ(96, m.label.left);
    EXPECT_EQ(40, m.height);
}

TEST(BarRules, ButtonsGrayByLevelAndDocument)
{
    // The rows stand in pairs around the point where a rule changes. Save As is allowed at level 1
    // and refused at 2, while Back and Home last until level 2 and stop at 3. Back needs an
    // earlier page but no document, and Stop looks only at whether anything is busy.
    struct Case {
        int command;
        ButtonState state;   // level, document, images missing, source, search, back, busy
        int enabled;
    } cases[] = {
        {CMD_SAVE_AS, {1, 1, 0, 0, 0, 0, 1}, 1},
        {CMD_SAVE_AS, {2, 1, 0, 0, 0, 0, 1}, 0},
        {CMD_PRINT, {0, 0, 0, 0, 0, 0, 0}, 0},
        {CMD_FIND, {0, 1, 0, 0, 0, 0, 0}, 1},
        {CMD_FIND_AGAIN, {0, 1, 0, 0, 0, 0, 0}, 0},
        {CMD_FIND_AGAIN, {1, 1, 0, 0, 1, 0, 1}, 1},
        {CMD_BACK, {2, 0, 0, 0, 0, 1, 1}, 1},
        {CMD_BACK, {3, 1, 0, 0, 0, 1, 1}, 0},
        {CMD_BACK, {0, 1, 0, 0, 0, 0, 0}, 0},
        {CMD_HOME, {2, 1, 0, 0, 0, 0, 1}, 1},
        {CMD_HOME, {3, 1, 0, 0, 0, 0, 1}, 0},
        {CMD_HOME, {0, 0, 0, 0, 0, 0, 0}, 0},
        {CMD_ADD_TO_HOTLIST, {2, 1, 0, 0, 0, 0, 1}, 1},
        {CMD_LOAD_IMAGES, {1, 1, 1, 0, 0, 0, 1}, 1},
        {CMD_LOAD_IMAGES, {1, 1, 0, 0, 0, 0, 1}, 0},
        {CMD_LOAD_IMAGES, {2, 1, 1, 0, 0, 0, 1}, 0},
        {CMD_RELOAD, {2, 1, 0, 0, 0, 0, 1}, 1},
        {CMD_RELOAD, {0, 1, 0, 1, 0, 0, 0}, 0},   // a source view cannot be reloaded
        {CMD_STOP, {0, 1, 0, 0, 0, 0, 0}, 0},
        {CMD_STOP, {3, 0, 0, 0, 0, 0, 1}, 1},
        {CMD_OPEN_URL, {3, 0, 0, 0, 0, 0, 1}, 1},   // no rule: always
        {CMD_HELP, {3, 0, 0, 0, 0, 0, 1}, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.enabled, BBAR_IsEnabled(c.command, &c.state))
            << "command " << c.command << " level " << c.state.level;
}

// --- Live windows.

LRESULT CALLBACK RecordCommands(HWND, UINT, WPARAM, LPARAM);

// The window classes and the hidden window are made once for the suite, while each test opens its
// own frames and lends them mDoc as their page. The tests send messages directly to the controls
// and read back texts, places and pixels, pumping the queue only where timers or posted messages
// have to arrive.
class Bars : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterShellClasses();
        HIDDEN_Create();
    }
    static void TearDownTestSuite()
    {
        HIDDEN_Destroy();
        // Messages still waiting are delivered while their window procedures are registered; a
        // class cannot be unregistered while a window of it exists.
        Pump(0);
        UnregisterShellClasses();
    }
    void SetUp() override
    {
        gPrefs.Show_Toolbar = 1;
        sCommands.clear();
        // The document is a bare record owned by the fixture, with a literal as its address.
        // Nothing in the program may free it, which is why TearDown takes it away from the windows
        // first.
        memset(&mDoc, 0, sizeof mDoc);
        mDoc.url = (char *)"http://here.invalid/page.htm";
    }
    void TearDown() override
    {
        // Each window lets go of the fixture's document before any is closed, so that closing
        // cannot touch or free it.
        for (WindowRecord *w = gWindowList; w; w = w->next)
            if (w->currentDoc == &mDoc)
                w->currentDoc = 0;
        // The loop ends only because closing takes the window off the list; a close that is
        // refused would keep it running for ever.
        while (gWindowList)
            Plan_close(gWindowList);
        Pump(0);
        // The key state belongs to the thread and outlives a test. A test that stopped at an
        // assertion with Shift held would otherwise change what ENTER does in the next one.
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_SHIFT] = keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
    }

    // With 0 the queue is emptied once and the call returns; with a time it goes on emptying it,
    // resting 10 ms between rounds, so that timers can fire.
    static void Pump(int ms)
    {
        // The end is compared by a signed difference, which stays right when the tick count wraps
        // round to zero.
        DWORD end = GetTickCount() + ms;
        MSG msg;
        do {
            while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
                // Closing the last window may post a quit message. It is dropped here, since the
                // tests that follow use the same thread and queue.
                if (msg.message == WM_QUIT)
                    continue;
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            if (ms)
                Sleep(10);
        } while ((int)(end - GetTickCount()) > 0);
    }

    WindowRecord *OpenWindow()
    {
        FRAME_OpenNewWindow("http://first.invalid/", 0, 0, 0, 0, 0, 0);
        // A new window is put at the front of the list, so the head is the one just opened.
        // Callers check it, as the list may be empty when opening failed.
        WindowRecord *w = gWindowList;
        if (w && w->frameWindow) {
            // Focus and hover texts are tested on the active window, so the frame is brought
            // forward and the messages this causes are handled before the test starts.
            SetForegroundWindow(w->frameWindow);
            Pump(0);
        }
        return w;
    }

    // The field that takes the typing is the combo box's own child, so keys go to this window and
    // not to the combo.
    static HWND Edit(WindowRecord *w) { return FindWindowExA(w->urlBarData->combo, 0, "Edit", 0); }

    static std::string ComboText(WindowRecord *w)
    {
        char text[1100];
        GetWindowTextA(w->urlBarData->combo, text, sizeof text);
        return text;
    }

    // The strings come in list order, so element 0 is the newest address.
    static std::vector<std::string> Visited(WindowRecord *w)
    {
        std::vector<std::string> list;
        HWND combo = w->urlBarData->combo;
        int n = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; i++) {
            char text[1100];
            // This message copies without a limit, so an entry has to fit the buffer together with
            // its ending zero.
            SendMessageA(combo, CB_GETLBTEXT, i, (LPARAM)text);
            list.push_back(text);
        }
        return list;
    }

    static void Type(HWND edit, const char *text)
    {
        // The cast keeps a character above 127 from being passed as a negative number.
        for (const char *p = text; *p; p++)
            SendMessageA(edit, WM_CHAR, (unsigned char)*p, 1);
    }

    // A sent key press does not go through TranslateMessage, so the character it would have made
    // is sent by hand between the press and the release.
    static void PressKey(HWND window, int key)
    {
        SendMessageA(window, WM_KEYDOWN, key, 1);
        SendMessageA(window, WM_CHAR, key == VK_RETURN ? '\r' : key, 1);
        SendMessageA(window, WM_KEYUP, key, 0xC0000001);
    }

    // The high bit marks a key as held. This changes the state GetKeyState reports to this thread,
    // not the real keyboard, and it stays until it is set again, so tests release the keys right
    // after the press.
    static void HoldKeys(int shift, int control)
    {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        keys[VK_CONTROL] = control ? 0x80 : 0;
        SetKeyboardState(keys);
    }

    static RECT ChildRect(HWND child)
    {
        RECT r;
        GetWindowRect(child, &r);
        // The rectangle is converted as two points, from the screen to the parent's client area,
        // so the results compare directly with the layout's numbers.
        MapWindowPoints(0, GetParent(child), (POINT *)&r, 2);
        return r;
    }

    // The colour is read from the screen, so the window has to be visible and already painted for
    // the answer to mean anything.
    static COLORREF PixelAt(HWND window, int x, int y)
    {
        HDC dc = GetDC(window);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(window, dc);
        return c;
    }

public:
    // These are static and public because the window procedure that uses them is a plain function
    // with no fixture at hand.
    static std::vector<int> sCommands;
    static WNDPROC sFrameProc;

protected:
    Document mDoc;
};

std::vector<int> Bars::sCommands;
WNDPROC Bars::sFrameProc;

// Commands are noted and go no further, so a pressed button does not really load, print or stop
// anything. All other messages reach the frame's own procedure, which has to be stored in
// sFrameProc before this one is used.
LRESULT CALLBACK RecordCommands(HWND h, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        Bars::sCommands.push_back(LOWORD(wParam));
        return 0;
    }
    return CallWindowProcA(Bars::sFrameProc, h, message, wParam, lParam);
}

TEST_F(Bars, ToolbarLaysOutItsGadgetsByTheMetrics)
{
    WindowRecord *w = OpenWindow();
    ASSERT_TRUE(w && w->toolbarWindow && w->urlBarWindow && w->buttonBarWindow);
    int b = gApp.borderHeight;
    int urlBar = gApp.toolbarMetrics[0], buttonBar = gApp.toolbarMetrics[1];
    EXPECT_EQ(4 * b + 32, urlBar);
    // Beside the two bars there are three border units to share out, and the checks below give
    // about a third each to the space above, between and below them.
    EXPECT_EQ(urlBar + 2 * b + buttonBar + b, w->toolbarHeight);
    RECT client;
    GetClientRect(w->toolbarWindow, &client);
    EXPECT_EQ(w->toolbarHeight, client.bottom);

    RECT bbar = ChildRect(w->buttonBarWindow);
    // With a unit of 1 the free space is 3 pixels: the button bar starts at 3 / 3 - 1 = 0, and the
    // URL bar at 3 * 2 / 3 = 2 below the button bar's height.
    EXPECT_EQ((client.bottom - buttonBar - urlBar) / 3 - 1, bbar.top);
    EXPECT_EQ(buttonBar, bbar.bottom - bbar.top);
    RECT ubar = ChildRect(w->urlBarWindow);
    EXPECT_EQ(buttonBar + (client.bottom - buttonBar - urlBar) * 2 / 3, ubar.top);
    EXPECT_EQ(client.right, ubar.right - ubar.left);

    // the button bar: one button per entry, at its x, the stop button known
    for (int i = 0; i < gPrefs.buttonCount; i++) {
        ASSERT_TRUE(w->buttons[i]);
        RECT r = ChildRect(w->buttons[i]);
        EXPECT_EQ(gPrefs.buttons[i].x, r.left) << i;
        EXPECT_EQ(24 + 2 * b, r.right - r.left);
        // The button is centred with an odd pixel rounded up: in a bar of 32 with buttons of 26 it
        // starts at 7 / 2 = 3.
        EXPECT_EQ((buttonBar - (24 + 2 * b) + 1) / 2, r.top);
    }
    EXPECT_EQ(w->buttons[BBAR_DEFAULT_COUNT - 1], w->stopButton);

    // the URL bar: Back, Forward, the combo after the label, the animation
    const URLBarMetrics *m = URLBAR_Metrics();
    URLBarData *d = w->urlBarData;
    EXPECT_EQ(8 * b, ChildRect(d->back).left);
    EXPECT_EQ(14 * b + 20, ChildRect(d->forward).left);
    RECT combo = ChildRect(d->combo);
    EXPECT_EQ(m->combo.left, combo.left);
    EXPECT_EQ(8 * b, combo.top);
    // The 48 pixels kept free on the right hold a gap of 12, the animation's 32 and a margin of 4,
    // so the combo takes whatever width the window leaves.
    EXPECT_EQ(client.right - m->combo.left - 48, combo.right - combo.left);
    RECT anim = ChildRect(d->animation);
    EXPECT_EQ(client.right - 36, anim.left);
    EXPECT_EQ((urlBar - 32) / 2 - 1, anim.top);
    EXPECT_EQ(32, anim.right - anim.left);
    EXPECT_EQ(w->focusList[0], d->combo);
    // A null ends the list of windows that take the focus, and the combo is the only one in it.
    EXPECT_EQ(nullptr, w->focusList[1]);
}

TEST_F(Bars, WithoutTheButtonBarTheURLBarIsCentred)
{
    WindowRecord *w = OpenWindow();
    ASSERT_TRUE(w && w->buttonBarWindow);
    // The old handle is kept to show that the bar was destroyed and not just hidden.
    HWND oldBar = w->buttonBarWindow;
    gPrefs.Show_Toolbar = 0;
    TBAR_RebuildAll();
    int b = gApp.borderHeight, urlBar = gApp.toolbarMetrics[0];
    EXPECT_FALSE(IsWindow(oldBar));
    EXPECT_EQ(nullptr, w->buttonBarWindow);
    EXPECT_EQ(nullptr, w->stopButton);
    // Only the URL bar and two border units remain, so centring leaves one unit above it. The
    // page's view has to move up to the new height, or a gap would stay where the buttons were.
    EXPECT_EQ(urlBar + 2 * b, w->toolbarHeight);
    RECT ubar = ChildRect(w->urlBarWindow);
    EXPECT_EQ((w->toolbarHeight - urlBar) / 2, ubar.top);
    RECT view = ChildRect(w->viewWindow);
    EXPECT_EQ(w->toolbarHeight, view.top);

    // a window made while it is off has none either
    WindowRecord *second = OpenWindow();
    EXPECT_EQ(nullptr, second->buttonBarWindow);
    EXPECT_EQ(urlBar + 2 * b, second->toolbarHeight);

    gPrefs.Show_Toolbar = 1;
    // One call rebuilds both windows, including the one that never had a button bar, and the
    // pointer to the stop button must name the new button.
    TBAR_RebuildAll();
    ASSERT_TRUE(w->buttonBarWindow && second->buttonBarWindow);
    EXPECT_EQ(w->buttons[BBAR_DEFAULT_COUNT - 1], w->stopButton);
    EXPECT_EQ(TBAR_Height(1), w->toolbarHeight);
}

TEST_F(Bars, TypingSwitchesTheLabelAndEnterLoadsTheTrimmedText)
{
    WindowRecord *w = OpenWindow();
    ASSERT_TRUE(w && w->urlBarData);
    URLBarData *d = w->urlBarData;
    HWND edit = Edit(w);
    ASSERT_TRUE(edit);
    SendMessageA(w->frameWindow, WM_KEYDOWN, VK_TAB, 1);   // TAB in the frame focuses the field
    EXPECT_EQ(edit, GetFocus());
    SetWindowTextA(d->combo, "");
    // Both marks are cleared by hand, so that what is checked below can come only from the typing.
    d->label = 0;
    d->edited = 0;
    Type(edit, "  http://typed.invalid/a   ");
    EXPECT_EQ(1, d->label);   // "Go to:"
    EXPECT_EQ(1, d->edited);
    PressKey(edit, VK_RETURN);
    EXPECT_EQ(0, d->label);
    EXPECT_STREQ("  http://typed.invalid/a", gLastTypedURL);   // leading blanks stay
    ASSERT_FALSE(Visited(w).empty());
    EXPECT_EQ("  http://typed.invalid/a", Visited(w)[0]);
    EXPECT_EQ(w->frameWindow, GetFocus());

    // ENTER loads the text even when it was not changed
    URLBAR_Refresh(w);
    EXPECT_EQ(0, d->edited);
    SetWindowTextA(d->combo, "http://again.invalid/");
    // The message that ENTER causes is sent straight to the toolbar, with no typing before it, so
    // the edited mark is still clear when the text is loaded.
    SendMessageA(w->toolbarWindow, PM_KEY_ENTER, (WPARAM)d->combo, (LPARAM)w);
    EXPECT_EQ("http://again.invalid/", Visited(w)[0]);
}

TEST_F(Bars, EscapeRestoresTheAddressAndFocusesTheFrame)
{
    WindowRecord *w = OpenWindow();
    ASSERT_TRUE(w && w->urlBarData);
    w->currentDoc = &mDoc;
    URLBAR_Refresh(w);
    // A refresh copies the document's address into the field; this is the text that Escape has to
    // bring back.
    EXPECT_EQ(mDoc.url, ComboText(w));
    HWND edit = Edit(w);
    SetFocus(edit);
    Type(edit, "xyz");
    EXPECT_EQ(1, w->urlBarData->label);
    PressKey(edit, VK_ESCAPE);
    EXPECT_EQ(0, w->urlBarData->label);
    EXPECT_EQ(mDoc.url, ComboText(w));
    EXPECT_EQ(w->frameWindow, GetFocus());

    // the editing accelerators act on the field
    SetFocus(edit);
    // The 1 in the high word marks the command as coming from an accelerator, as the system sends
    // it.
    SendMessageA(edit, WM_COMMAND, MAKEWPARAM(CMD_SELECT_ALL, 1), 0);
    DWORD from = 0, to = 0;
    SendMessageA(edit, EM_GETSEL, (WPARAM)&from, (LPARAM)&to);
    EXPECT_EQ(0u, from);
    EXPECT_EQ(strlen(mDoc.url), to);
}

TEST_F(Bars, ShiftEnterOpensANewWindowControlEnterDownloads)
{
    WindowRecord *w = OpenWindow();
    ASSERT_TRUE(w && w->urlBarData);
    HWND edit = Edit(w);
    SetFocus(edit);
    SetWindowTextA(w->urlBarData->combo, "http://shift.invalid/");
    // The keys are set before the press and released straight after it, because the handler looks
    // at their state while ENTER is being handled.
    HoldKeys(1, 0);
    PressKey(edit, VK_RETURN);
    HoldKeys(0, 0);
    ASSERT_NE(w, gWindowList);   // a new window, in front of the list
    EXPECT_EQ(w, gWindowList->next);
    EXPECT_EQ("http://shift.invalid/", Visited(gWindowList)[0]);

    // with both held a new window opens too
    SetFocus(edit);
    SetWindowTextA(w->urlBarData->combo, "http://both.invalid/");
    HoldKeys(1, 1);
    PressKey(edit, VK_RETURN);
    HoldKeys(0, 0);
    EXPECT_EQ("http://both.invalid/", Visited(gWindowList)[0]);

    // Ctrl alone downloads: no window, and the address is not loaded here
    WindowRecord *front = gWindowList;
    SetFocus(edit);
    SetWindowTextA(w->urlBarData->combo, "http://control.invalid/");
    HoldKeys(0, 1);
    PressKey(edit, VK_RETURN);
    HoldKeys(0, 0);
    // The head of the list is unchanged, so no window was added, and the address must not stand
    // first in this window's visited list as a loaded one would.
    EXPECT_EQ(front, gWindowList);
    std::vector<std::string> visited = Visited(w);
    EXPECT_TRUE(visited.empty() || visited[0] != "http://control.invalid/");
}

TEST_F(Bars, VisitedListHoldsEachAddressOnceNewestFirst)
{
    WindowRecord *w = OpenWindow();
    ASSERT_TRUE(w && w->urlBarData);
    // Opening the window may already have put its first address in the list, so the list is
    // emptied to know exactly what it holds.
    SendMessageA(w->urlBarData->combo, CB_RESETCONTENT, 0, 0);
    URLBAR_AddToHistory(w, "http://a.invalid/");
    URLBAR_AddToHistory(w, "http://b.invalid/");
    // An empty address adds nothing, and the address repeated after it moves to the top instead of
    // standing twice: a, b, a gives a, b.
    URLBAR_AddToHistory(w, "");
    URLBAR_AddToHistory(w, "http://a.invalid/");
    std::vector<std::string> expected = {"http://a.invalid/", "http://b.invalid/"};
    EXPECT_EQ(expected, Visited(w));

    // opening the list puts the present text on top
    SetWindowTextA(w->urlBarData->combo, "http://b.invalid/");
    // Opening the list notifies the toolbar, which is where the present text is moved to the top;
    // closing it again leaves the order as it is.
    SendMessageA(w->urlBarData->combo, CB_SHOWDROPDOWN, TRUE, 0);
    SendMessageA(w->urlBarData->combo, CB_SHOWDROPDOWN, FALSE, 0);
    expected = {"http://b.invalid/", "http://a.invalid/"};
    EXPECT_EQ(expected, Visited(w));

    URLBAR_AddToHistory(0, "http://none.invalid/");   // no window: nothing
}

TEST_F(Bars, BackAndForwardFollowTheSessionHistory)
{
    WindowRecord *w = OpenWindow();
    ASSERT_TRUE(w && w->urlBarData && w->history);
    // Only the number of entries matters here, so the addresses of three integers serve as history
    // records.
    static int a, b, c;
    while (LIST_Count(w->history))
        LIST_RemoveLastAdded(w->history);
    LIST_Add(w->history, &a);
    LIST_Add(w->history, &b);
    LIST_Add(w->history, &c);
    // Positions count back from the newest entry: at 0 one can only go back, at 2, the oldest of
    // three, only forward, and at 1 both ways.
    struct {
        int position, back, forward;
    } cases[] = {{0, 1, 0}, {1, 1, 1}, {2, 0, 1}};
    for (auto &k : cases) {
        w->historyIndex = k.position;
        URLBAR_Refresh(w);
        EXPECT_EQ(k.back, PUSHBTN_Get(w->urlBarData->back)->enabled) << k.position;
        EXPECT_EQ(k.forward, PUSHBTN_Get(w->urlBarData->forward)->enabled) << k.position;
    }
    // The false records are taken out again before TearDown closes the window, which would
    // otherwise find integers where history entries belong.
    while (LIST_Count(w->history))
        LIST_RemoveLastAdded(w->history);
    w->historyIndex = 0;
}

TEST_F(Bars, ButtonsGrayWithTheBusyLevel)
{
    WindowRecord *w = OpenWindow();
    ASSERT_TRUE(w && w->buttons);
    w->currentDoc = &mDoc;
    // A command with no button gives -1, which matches neither 0 nor 1, so a missing button fails
    // the check instead of passing as grayed.
    auto enabled = [&](int command) {
        for (int i = 0; i < gPrefs.buttonCount; i++)
            if (gPrefs.buttons[i].command == command)
                return PUSHBTN_Get(w->buttons[i])->enabled;
        return -1;
    };
    TBAR_BroadcastRefresh(w);
    EXPECT_EQ(1, enabled(CMD_PRINT));
    EXPECT_EQ(1, enabled(CMD_RELOAD));
    EXPECT_EQ(0, enabled(CMD_STOP));   // nothing on the busy stack
    EXPECT_EQ(0, enabled(CMD_FIND_AGAIN));
    // The background level grays Print but leaves Reload, and the modal level below grays Reload
    // and Home too. Stop and Open URL stay usable throughout, in line with the table of rules
    // above.
    BUSY_Push(w, BUSY_BACKGROUND, "loading");
    TBAR_BroadcastRefresh(w);
    EXPECT_EQ(0, enabled(CMD_PRINT));
    EXPECT_EQ(1, enabled(CMD_RELOAD));
    EXPECT_EQ(1, enabled(CMD_STOP));
    BUSY_Push(w, BUSY_MODAL, "waiting");
    TBAR_BroadcastRefresh(w);
    EXPECT_EQ(0, enabled(CMD_RELOAD));
    EXPECT_EQ(0, enabled(CMD_HOME));
    EXPECT_EQ(1, enabled(CMD_STOP));
    EXPECT_EQ(1, enabled(CMD_OPEN_URL));
    BUSY_Pop(w);
    BUSY_Pop(w);
    EXPECT_EQ(0, enabled(CMD_STOP));   // the busy stack grays Stop itself
}

TEST_F(Bars, PressedButtonSendsItsCommandOnlyWhenReleasedInside)
{
    WindowRecord *w = OpenWindow();
    ASSERT_TRUE(w && w->buttons);
    HWND home = w->buttons[0];
    ASSERT_EQ(CMD_HOME, PUSHBTN_Get(home)->command);
    // Home is grayed without a document, so one is lent before the press, and the frame is painted
    // so that the pixels read below are current.
    w->currentDoc = &mDoc;
    TBAR_BroadcastRefresh(w);
    UpdateWindow(w->frameWindow);
    // The recorder is put in only now, after the window is set up, and has to be taken out at the
    // end so that the frame closes through its own procedure.
    sFrameProc = (WNDPROC)SetWindowLongPtrA(w->frameWindow, GWLP_WNDPROC, (LONG_PTR)RecordCommands);
    int b = gApp.borderHeight;
    // The pixel just inside the border tells the state: white for the light edge of a raised
    // button, gray for a pressed one.
    const COLORREF upCorner = RGB(255, 255, 255), downCorner = RGB(128, 128, 128);
    const LPARAM inside = MAKELPARAM(5, 5), outside = MAKELPARAM(-5, 40);

    SendMessageA(home, WM_LBUTTONDOWN, MK_LBUTTON, inside);
    EXPECT_EQ(downCorner, PixelAt(home, b, b));
    // While the mouse button is held, leaving lets the button up and clears its help text, and
    // coming back presses it again. The x of -5 has to be read as a signed number, or the point
    // would seem far to the right.
    SendMessageA(home, WM_MOUSEMOVE, MK_LBUTTON, outside);
    EXPECT_EQ(upCorner, PixelAt(home, b, b));
    EXPECT_STREQ("", w->statusText);
    SendMessageA(home, WM_MOUSEMOVE, MK_LBUTTON, inside);
    EXPECT_EQ(downCorner, PixelAt(home, b, b));
    EXPECT_STREQ("Go to home page", w->statusText);
    SendMessageA(home, WM_MOUSEMOVE, MK_LBUTTON, outside);
    // Released outside, the button sends nothing but must still give up the mouse capture.
    SendMessageA(home, WM_LBUTTONUP, 0, outside);
    EXPECT_TRUE(sCommands.empty());
    EXPECT_NE(home, GetCapture());

    SendMessageA(home, WM_LBUTTONDOWN, MK_LBUTTON, inside);
    SendMessageA(home, WM_LBUTTONUP, 0, inside);
    EXPECT_EQ(std::vector<int>{CMD_HOME}, sCommands);
    EXPECT_EQ(upCorner, PixelAt(home, b, b));
    EXPECT_STREQ("", w->statusText);

    // a grayed button cannot be pressed
    sCommands.clear();
    // Taking the document away grays Home, and the same press and release that sent the command
    // before must now send none.
    w->currentDoc = 0;
    TBAR_BroadcastRefresh(w);
    SendMessageA(home, WM_LBUTTONDOWN, MK_LBUTTON, inside);
    SendMessageA(home, WM_LBUTTONUP, 0, inside);
    EXPECT_TRUE(sCommands.empty());
    SetWindowLongPtrA(w->frameWindow, GWLP_WNDPROC, (LONG_PTR)sFrameProc);
}

TEST_F(Bars, HelpTextShowsOnHoverButNotWhileModalBusy)
{
    WindowRecord *w = OpenWindow();
    ASSERT_TRUE(w && w->buttons);
    ASSERT_EQ(w->frameWindow, GetForegroundWindow());
    // The numbers are places in the default order of buttons. No document is set, so both buttons
    // are grayed and still show their texts.
    HWND find = w->buttons[5], print = w->buttons[7];
    SendMessageA(find, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_STREQ("Search for a word or phrase in the current document", w->statusText);
    SendMessageA(print, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_STREQ("Print current window", w->statusText);   // grayed buttons show theirs too
    // the help timer clears the text once the pointer is elsewhere
    SetCursorPos(0, 0);
    Pump(400);
    EXPECT_STREQ("", w->statusText);

    BUSY_Push(w, BUSY_MODAL, "waiting");
    // The text is emptied after the push, so that anything found there after the mouse move could
    // only come from the button.
    BHBAR_SetStatusText(w, "");
    SendMessageA(find, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_STREQ("", w->statusText);
    // but the stop button still works
    sFrameProc = (WNDPROC)SetWindowLongPtrA(w->frameWindow, GWLP_WNDPROC, (LONG_PTR)RecordCommands);
    SendMessageA(w->stopButton, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(w->stopButton, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(std::vector<int>{CMD_STOP}, sCommands);
    SetWindowLongPtrA(w->frameWindow, GWLP_WNDPROC, (LONG_PTR)sFrameProc);
    BUSY_Pop(w);
}

// Pictures of a page push and pop the busy stack one after another at the
// same level: neither the pointer (each refresh is a mouse move) nor the
// Stop button (a repaint) is touched until the level really changes.
TEST_F(Bars, BusyStepsAtOneLevelLeaveThePointerAndStopAlone)
{
    WindowRecord *w = OpenWindow();
    ASSERT_TRUE(w && w->viewWindow && w->stopButton);
    RECT view;
    GetWindowRect(w->viewWindow, &view);
    // The pointer rests over the page, so that refreshing it would queue a mouse move for this
    // thread, where it can be counted.
    SetCursorPos((view.left + view.right) / 2, (view.top + view.bottom) / 2);
    Pump(0);
    // The first push really changes the level. Its mouse moves and paints are handled here, before
    // the counting starts.
    BUSY_Push(w, BUSY_BACKGROUND, "loading pictures");
    Pump(0);
    // What one round of pushes and pops queued: mouse moves and paints of Stop.
    auto queued = [&](int *moves, int *stopPaints) {
        // Messages are counted as they are taken out and then dispatched as usual. Paints have to
        // be dispatched, since an unpainted window would go on giving WM_PAINT and the loop would
        // not end.
        MSG msg;
        while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
            *moves += msg.message == WM_MOUSEMOVE;
            *stopPaints += msg.message == WM_PAINT && msg.hwnd == w->stopButton;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    };
    int moves = 0, stopPaints = 0;
    for (int i = 0; i < 10; i++) {
        BUSY_Push(w, BUSY_BACKGROUND, "fetching a picture");
        BUSY_SetMessage(w, -1, "reading a picture");
        BUSY_Pop(w);
        queued(&moves, &stopPaints);
    }
    // A stray move or two is allowed for, while one for each step would give at least ten over the
    // ten rounds.
    EXPECT_LE(moves, 2);
    EXPECT_EQ(0, stopPaints);
    BUSY_Pop(w);
    EXPECT_EQ(BUSY_IDLE, w->busyCursor);
}

TEST_F(Bars, AnimationRunsWhileTheWindowIsBusy)
{
    WindowRecord *w = OpenWindow();
    ASSERT_TRUE(w && w->urlBarData);
    HWND anim = w->urlBarData->animation;
    EXPECT_EQ(0, ANIMBTN_GetFrame(anim));
    BUSY_Push(w, -1, "loading");
    // The wait is long enough for at least two steps of the animation. The range is wide because
    // timer messages can come late on a busy machine.
    Pump(450);
    int frame = ANIMBTN_GetFrame(anim);
    EXPECT_GE(frame, 2);
    EXPECT_LE(frame, 8);
    EXPECT_EQ(1, TBAR_SetBusyAnimation(w, 1));   // already running
    BUSY_Pop(w);
    EXPECT_EQ(0, ANIMBTN_GetFrame(anim));
    // Popping sets the first frame at once; the further wait shows that no timer is left to move
    // it on.
    Pump(250);
    EXPECT_EQ(0, ANIMBTN_GetFrame(anim));   // stopped
    EXPECT_EQ(0, TBAR_SetBusyAnimation(w, 0));

    // frames dropped after a colour change are built again on the next paint
    URLBAR_ReloadAnimation(w);
    // This paints only if something was marked for painting, so it also shows that dropping the
    // frames invalidated the animation's window.
    UpdateWindow(anim);
    COLORREF corner = PixelAt(anim, 0, 0);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), corner);   // white drawn transparent over the face
}

}  // namespace
