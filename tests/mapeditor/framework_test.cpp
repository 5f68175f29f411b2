// The framework: strings, command routing with update handlers, window
// message dispatch, the recent-file list and the registry profile.
#include <gtest/gtest.h>

#include "mapeditor/framework/framework.h"
#include "mapeditor/tessary_app.h"

// Google Test cases that call the framework's classes directly and compare the outcome with exact
// values. The command tests hand IDs to plain command targets, with no window involved, while the
// message test creates a real window so that its messages pass through Windows. The recent-file
// and profile tests share the application object from GetTessaryApp and call SetRegistryKey before
// they touch the profile. Each of the two uses its own section and deletes it by writing a null
// entry name, so that later reads find nothing from this run.
TEST(FrameworkString, EditingOperations)
{
    CString s("  Image Map  ");
    s.TrimLeft();
    s.TrimRight();
    EXPECT_STREQ(s, "Image Map");
    EXPECT_STREQ(s.Left(5), "Image");
    EXPECT_STREQ(s.Mid(6), "Map");
    EXPECT_STREQ(s.Right(3), "Map");
    // A count longer than the text gives the whole string, and a start past its end gives an empty
    // one; neither is an error.
    EXPECT_STREQ(s.Right(30), "Image Map");
    EXPECT_STREQ(s.Mid(20), "");
    // Searches respect case: in "Image Map" the small m at index 1 is passed over for the M at 6,
    // and "map" is not found at all.
    EXPECT_EQ(s.Find('M'), 6);
    EXPECT_EQ(s.Find("map"), -1);
    EXPECT_EQ(s.Find("Map"), 6);
    EXPECT_EQ(s.ReverseFind('a'), 7);
    EXPECT_EQ(s.FindOneOf(" #"), 5);
    EXPECT_STREQ(s.SpanExcluding(" "), "Image");
    s.MakeLower();
    EXPECT_STREQ(s, "image map");
    EXPECT_EQ(s.CompareNoCase("IMAGE MAP"), 0);
    CString f;
    f.Format("%4d,%4d", 3, -12);
    EXPECT_STREQ(f, "   3, -12");
    CString big;
    // 5000 characters show that Format does not cut its result at a small fixed size. The
    // temporary string lives until the end of the statement, so its c_str() pointer is valid
    // throughout the call.
    big.Format("%s", std::string(5000, 'x').c_str());
    EXPECT_EQ(big.GetLength(), 5000);
    CString title;
    EXPECT_TRUE(title.LoadString(AFX_IDS_APP_TITLE));
    EXPECT_STREQ(title, "Tessary!");
}

namespace {

// A target with a handler, an update handler that disables a command, and
// one command nobody handles.
class CTarget : public CCmdTarget {
    DECLARE_MESSAGE_MAP()
public:
    void OnRun() { runs++; }
    // Reports the flag the test sets, so one target can answer both enabled and disabled for
    // command 100.
    void OnUpdateRun(CCmdUI* pCmdUI) { pCmdUI->Enable(enabled); }
    void OnRange(UINT nID) { lastRange = nID; }
    int runs = 0;
    BOOL enabled = TRUE;
    // Keeps the ID that arrived, because one handler serves the whole range and its parameter
    // alone tells the commands apart.
    UINT lastRange = 0;
};

BEGIN_MESSAGE_MAP(CTarget, CCmdTarget)
    ON_COMMAND(100, OnRun)
    ON_UPDATE_COMMAND_UI(100, OnUpdateRun)
    ON_COMMAND_RANGE(200, 210, OnRange)
END_MESSAGE_MAP()

// A derived target chains to its base's map and adds its own entry.
class CDerivedTarget : public CTarget {
    DECLARE_MESSAGE_MAP()
public:
    void OnOwn() { own++; }
    int own = 0;
};

BEGIN_MESSAGE_MAP(CDerivedTarget, CTarget)
    ON_COMMAND(300, OnOwn)
END_MESSAGE_MAP()

struct CRecordingCmdUI : public CCmdUI {
    // Replaces the base Enable, so it has to set m_bEnableChanged itself. Command 100 has an
    // ordinary handler too, and the update handler's answer must stand against it.
    void Enable(BOOL bOn) override
    {
        enabled = bOn;
        m_bEnableChanged = TRUE;
    }
    // Neither TRUE nor FALSE, so a test in which Enable is never called fails whichever value it
    // expects.
    BOOL enabled = -1;
};

}  // namespace

TEST(FrameworkCommands, RoutingAndUpdateHandlers)
{
    CDerivedTarget t;
    // The return value tells whether an entry took the command. IDs 100 and 205 are found in the
    // base's map and 300 in the derived one; 211, one past the range, is found in neither.
    EXPECT_TRUE(t.OnCmdMsg(100, CN_COMMAND, NULL, NULL));
    EXPECT_EQ(t.runs, 1);
    EXPECT_TRUE(t.OnCmdMsg(205, CN_COMMAND, NULL, NULL));
    EXPECT_EQ(t.lastRange, 205u);
    EXPECT_TRUE(t.OnCmdMsg(300, CN_COMMAND, NULL, NULL));
    EXPECT_EQ(t.own, 1);
    EXPECT_FALSE(t.OnCmdMsg(211, CN_COMMAND, NULL, NULL));

    CRecordingCmdUI ui;
    ui.m_nID = 100;
    t.enabled = FALSE;
    ui.DoUpdate(&t, TRUE);
    EXPECT_EQ(ui.enabled, FALSE) << "the update handler decides";
    CRecordingCmdUI handled;
    handled.m_nID = 300;
    handled.DoUpdate(&t, TRUE);
    EXPECT_EQ(handled.enabled, TRUE) << "a handled command without update handler is enabled";
    CRecordingCmdUI orphan;
    orphan.m_nID = 400;
    orphan.DoUpdate(&t, TRUE);
    EXPECT_EQ(orphan.enabled, FALSE) << "a command nobody handles is disabled";
}

namespace {

class CMessageWnd : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    void OnLButtonDown(UINT nFlags, CPoint point) { clicked = point; }
    void OnSize(UINT nType, int cx, int cy) { size = CSize(cx, cy); }
    // Returns a sum so that the test can see both parameters arrive and the result travel back: 2
    // and 3 give 5 from SendMessage.
    LRESULT OnPrivate(WPARAM wParam, LPARAM lParam) { return (LRESULT)(wParam + lParam); }
    void OnCommand7() { commands++; }
    void OnUpdateCommand7(CCmdUI* pCmdUI) { pCmdUI->Enable(enabled); }
    CPoint clicked;
    CSize size;
    int commands = 0;
    BOOL enabled = TRUE;
};

BEGIN_MESSAGE_MAP(CMessageWnd, CWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_SIZE()
    ON_MESSAGE(WM_USER + 7, OnPrivate)
    ON_COMMAND(7, OnCommand7)
    ON_UPDATE_COMMAND_UI(7, OnUpdateCommand7)
END_MESSAGE_MAP()

}  // namespace

TEST(FrameworkWindows, MessagesReachTheirHandlers)
{
    CMessageWnd wnd;
    // A popup without WS_VISIBLE stays off the screen yet receives messages. SendMessage returns
    // only after the handler has run, so each result can be checked at once.
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "msg", WS_POPUP, 0, 0, 50, 40, NULL, NULL));
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
    // The low word holds 0xFFFD here; read as unsigned it would give x = 65533 instead of -3.
    wnd.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(-3, 9));   // coordinates are signed words
    EXPECT_EQ(wnd.clicked.x, -3);
    EXPECT_EQ(wnd.clicked.y, 9);
    wnd.MoveWindow(0, 0, 120, 80);
    CRect rc;
    wnd.GetClientRect(&rc);
    // WM_SIZE carries the client area's size, so the width is compared with the client rectangle
    // and not with the 120 passed to MoveWindow.
    EXPECT_EQ(wnd.size.cx, rc.Width());
    EXPECT_EQ(wnd.SendMessage(WM_USER + 7, 2, 3), 5);
    wnd.SendMessage(WM_COMMAND, 7, 0);
    EXPECT_EQ(wnd.commands, 1);
    wnd.enabled = FALSE;   // a disabled menu command or accelerator is not carried out
    wnd.SendMessage(WM_COMMAND, 7, 0);
    EXPECT_EQ(wnd.commands, 1);
    // The handle is copied first because m_hWnd is NULL after DestroyWindow, and the lookup by the
    // old handle must find no object either.
    HWND h = wnd.m_hWnd;
    wnd.DestroyWindow();
    EXPECT_EQ(wnd.m_hWnd, (HWND)NULL);
    EXPECT_EQ(CWnd::FromHandlePermanent(h), (CWnd*)NULL);
}

TEST(FrameworkRecentFiles, OrderSizeAndMenu)
{
    CRecentFileList list(0, "Recent File List Test", "File%d", 4);
    // Newest first, the list goes a; b a; c b a; then A.MAP matches a.map regardless of case and
    // moves up in its new spelling: A c b. Adding d fills the four places and e&f pushes b out,
    // leaving e&f, d, A, c.
    for (const char* name : { "C:\\a.map", "C:\\b.map", "C:\\c.map", "C:\\A.MAP", "C:\\d.map", "C:\\e&f.map" })
        list.Add(name);
    ASSERT_EQ(list.GetSize(), 4);
    EXPECT_STREQ(list[0], "C:\\e&f.map");
    EXPECT_STREQ(list[1], "C:\\d.map");
    EXPECT_STREQ(list[2], "C:\\A.MAP") << "a name added again moves to the top";
    EXPECT_STREQ(list[3], "C:\\c.map");

    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_FILE_OPEN, "&Open");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_GRAYED, ID_FILE_MRU_FILE1, "Recent File");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_APP_EXIT, "E&xit");
    CCmdUI ui;
    ui.m_pMenu = &menu;
    // The position of the placeholder among the five items. UpdateMenu puts the four names in its
    // place, at 2 to 5, which makes eight items.
    ui.m_nIndex = 2;
    ui.m_nID = ID_FILE_MRU_FILE1;
    ui.m_nIndexMax = menu.GetMenuItemCount();
    list.UpdateMenu(&ui);
    EXPECT_EQ(menu.GetMenuItemCount(), 8u);
    CString text;
    menu.GetMenuString(2, text, MF_BYPOSITION);
    // The digit gets an ampersand as its shortcut, while one inside the name is doubled, since a
    // menu would otherwise take it as a shortcut mark.
    EXPECT_STREQ(text, "&1 C:\\e&&f.map");
    menu.GetMenuString(5, text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&4 C:\\c.map");
    EXPECT_EQ(menu.GetMenuItemID(5), (UINT)ID_FILE_MRU_FILE4);
    // The index is left on the last name inserted, 2 + 3 = 5, so a loop over the menu goes on
    // behind the new items.
    EXPECT_EQ(ui.m_nIndex, 5u);

    // Written and read back through the registry.
    CTessaryApp* pApp = GetTessaryApp();
    pApp->SetRegistryKey("Sablewood");
    list.WriteList();
    // A fresh list, so its names can only have come from the registry.
    CRecentFileList again(0, "Recent File List Test", "File%d", 4);
    again.ReadList();
    ASSERT_EQ(again.GetSize(), 4);
    EXPECT_STREQ(again[2], "C:\\A.MAP");
    pApp->WriteProfileString("Recent File List Test", NULL, NULL);
    CRecentFileList empty(0, "Recent File List Test", "File%d", 4);
    empty.ReadList();
    EXPECT_EQ(empty.GetSize(), 0);

    // An empty list leaves the placeholder, disabled.
    empty.UpdateMenu(&ui);
}

TEST(FrameworkProfile, StringsAndMissingValues)
{
    CTessaryApp* pApp = GetTessaryApp();
    pApp->SetRegistryKey("Sablewood");
    EXPECT_TRUE(pApp->WriteProfileString("Profile Test", "GuideBaseUrl", "http://x/%d.html"));
    EXPECT_STREQ(pApp->GetProfileString("Profile Test", "GuideBaseUrl", "none"), "http://x/%d.html");
    EXPECT_STREQ(pApp->GetProfileString("Profile Test", "Missing", "none"), "none");
    EXPECT_EQ(pApp->GetProfileInt("Profile Test", "GuideBaseUrl", 42), 42u) << "a string is not a number";
    EXPECT_TRUE(pApp->WriteProfileInt("Profile Test", "Across", -4));
    // GetProfileInt returns an unsigned value; the cast brings -4 back.
    EXPECT_EQ((int)pApp->GetProfileInt("Profile Test", "Across", 0), -4);
    pApp->WriteProfileString("Profile Test", NULL, NULL);
    EXPECT_EQ(pApp->GetProfileInt("Profile Test", "Across", 7), 7u);
}
