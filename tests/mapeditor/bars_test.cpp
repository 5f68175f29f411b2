// Frame bars: layout along the frame's edges, panes and their texts, the
// buttons' states from update handlers, tool tips and prompts.
#include <gtest/gtest.h>

#include "mapeditor/framework/framework.h"
#include "tessary_ids.h"

namespace {

const UINT kUnhandled = 4242;

class CBarFrame : public CFrameWnd {
    DECLARE_MESSAGE_MAP()
public:
    int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        static const UINT buttons[] = { ID_FILE_NEW, ID_SEPARATOR, ID_FILE_SAVE, kUnhandled };
        static const UINT panes[] = { ID_SEPARATOR, AFX_IDS_APP_TITLE };
        if (!toolbar.Create(this) || !toolbar.LoadBitmap(IDB_POINT) || !toolbar.SetButtons(buttons, 4) ||
            !status.Create(this) || !status.SetIndicators(panes, 2))
            return -1;
        toolbar.SetButtonInfo(0, ID_FILE_NEW, TBBS_CHECKBOX, 0);
        toolbar.SetBarStyle(toolbar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
        EnableDocking(CBRS_ALIGN_ANY);
        toolbar.EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&toolbar);
        return 0;
    }
    void OnNew() {}
    void OnUpdateNew(CCmdUI* pCmdUI) { pCmdUI->SetCheck(checked); }
    void OnSave() {}
    void OnUpdateSave(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    CToolBar toolbar;
    CStatusBar status;
    BOOL checked = TRUE;
};

BEGIN_MESSAGE_MAP(CBarFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_FILE_NEW, OnNew)
    ON_UPDATE_COMMAND_UI(ID_FILE_NEW, OnUpdateNew)
    ON_COMMAND(ID_FILE_SAVE, OnSave)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateSave)
END_MESSAGE_MAP()

}  // namespace

TEST(FrameBars, LayoutPanesButtonsAndTips)
{
    CBarFrame* pFrame = new CBarFrame;   // deletes itself with its window
    ASSERT_TRUE(pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW));
    pFrame->MoveWindow(0, 0, 500, 300);
    pFrame->ShowWindow(SW_SHOW);
    pFrame->RecalcLayout();

    CRect client, bar, status;
    pFrame->GetClientRect(&client);
    pFrame->toolbar.GetWindowRect(&bar);
    pFrame->ScreenToClient(&bar);
    pFrame->status.GetWindowRect(&status);
    pFrame->ScreenToClient(&status);
    EXPECT_EQ(bar.top, 0);
    EXPECT_EQ(bar.Width(), client.Width());
    EXPECT_EQ(status.bottom, client.bottom);
    EXPECT_GT(status.Height(), 10);

    // Panes: the separator stretches, the indicator has its string's width.
    EXPECT_STREQ(pFrame->status.GetPaneText(1), "Tessary!");
    CRect pane0, pane1;
    pFrame->status.GetItemRect(0, &pane0);
    pFrame->status.GetItemRect(1, &pane1);
    EXPECT_LT(pane0.right, pane1.left);
    EXPECT_GT(pane0.Width(), pane1.Width());
    UINT id, style;
    int width;
    pFrame->status.GetPaneInfo(0, id, style, width);
    EXPECT_TRUE(style & SBPS_STRETCH);
    pFrame->SetMessageText("a prompt");
    EXPECT_STREQ(pFrame->status.GetPaneText(0), "a prompt");
    pFrame->status.SetPaneInfo(1, 0, SBPS_NOBORDERS, 30);
    pFrame->status.GetItemRect(1, &pane1);
    EXPECT_EQ(pane1.Width(), 30);

    // Idle update: check and enabled states follow the handlers; nobody's command is off.
    pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
    EXPECT_TRUE(pFrame->toolbar.IsButtonChecked(ID_FILE_NEW));
    EXPECT_FALSE(pFrame->toolbar.IsButtonEnabled(ID_FILE_SAVE));
    EXPECT_FALSE(pFrame->toolbar.IsButtonEnabled(kUnhandled));
    EXPECT_TRUE(pFrame->toolbar.IsButtonEnabled(ID_FILE_NEW));
    pFrame->checked = FALSE;
    pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
    EXPECT_FALSE(pFrame->toolbar.IsButtonChecked(ID_FILE_NEW));
    EXPECT_EQ(pFrame->toolbar.CommandToIndex(ID_FILE_SAVE), 2);

    // A tool tip is the text after the newline; the prompt goes to the status bar.
    NMTTDISPINFOA info = {};
    info.hdr.hwndFrom = pFrame->toolbar.m_hWnd;
    info.hdr.idFrom = ID_FILE_OPEN;
    info.hdr.code = TTN_GETDISPINFOA;
    pFrame->SendMessage(WM_NOTIFY, 0, (LPARAM)&info);
    EXPECT_STREQ(info.szText, "Open");
    EXPECT_STREQ(pFrame->status.GetPaneText(0), "Open an existing image map");

    // View Status Bar hides the bar and gives its room back.
    pFrame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR, 0);
    EXPECT_FALSE(pFrame->status.IsWindowVisible());
    pFrame->DestroyWindow();
}
