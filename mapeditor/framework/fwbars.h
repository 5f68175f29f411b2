// The frame's bars: CStatusBar (panes of text drawn by the bar itself, the
// first one showing prompts) and CToolBar (buttons from a bitmap strip on
// the common toolbar control, with tool tips from the commands' strings).
// Both are laid out by their frame along the edge their style names; their
// panes and buttons follow the commands' update handlers at idle time.
#ifndef FW_BARS_H
#define FW_BARS_H

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "mapeditor/framework/fwframe.h"

// Pane styles.
#define SBPS_NORMAL    0x0000
#define SBPS_NOBORDERS 0x0100
#define SBPS_POPOUT    0x0200
#define SBPS_DISABLED  0x04000000
#define SBPS_STRETCH   0x08000000
#define ID_SEPARATOR   0

// Button styles of SetButtonInfo.
#define TBBS_BUTTON    0x00
#define TBBS_SEPARATOR 0x01
#define TBBS_CHECKBOX  0x02

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
    DECLARE_MESSAGE_MAP()
public:
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
    // One pane per id: a separator (0) stretches; any other id's string gives
    // the pane's text width.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
    int GetCount() const { return (int)m_panes.size(); }
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    UINT GetPaneStyle(int nIndex) const;
    void SetPaneStyle(int nIndex, UINT nStyle);
    CString GetPaneText(int nIndex) const;
    BOOL SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate = TRUE);

    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    // Draws the panes; derived bars draw more over them.
    virtual void DoPaint(CDC* pDC);

    void OnPaint();
    void OnSize(UINT nType, int cx, int cy);
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnDestroy();

    // Tool tips of the panes (with CBRS_TOOLTIPS): the id of the tip under
    // the point, -1 for none; pTI gets the tool's rectangle and pTipPos,
    // when given, where the tip is shown (screen coordinates).  The tip's
    // text is asked of OnChildNotify first (WM_NOTIFY, TTN_GETDISPINFO with
    // the tip's id), else it is the text after the newline of the string
    // of that id.
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* pTI, POINT* pTipPos) const { return -1; }
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    HWND GetToolTip() const { return m_hWndTip; }

    struct Pane {
        UINT nID;
        UINT nStyle;
        int cxText;
        CString strText;
    };
    std::vector<Pane> m_panes;

protected:
    void CalcPaneRects(std::vector<CRect>& rects) const;
    HFONT GetBarFont() const;
    HWND m_hWndTip = NULL;
    INT_PTR m_nTipId = -1;
    POINT m_ptTip = { 0, 0 };
};

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
    DECLARE_MESSAGE_MAP()
public:
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
    // The strip of 16 by 15 images.
    BOOL LoadBitmap(UINT nIDResource);
    // Buttons for the ids, 0 making a separator; images in order.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    int GetCount() const;
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    BOOL IsButtonChecked(UINT nID) const { return (BOOL)SendMessage(TB_ISBUTTONCHECKED, nID); }
    BOOL IsButtonEnabled(UINT nID) const { return (BOOL)SendMessage(TB_ISBUTTONENABLED, nID); }

    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    virtual CSize CalcFloatingSize() override;
    // The control leaves its background to its class, which has none.
    BOOL OnEraseBkgnd(CDC* pDC);
    // A double click beside the buttons floats a docked bar, or docks a
    // floating one.
    void OnLButtonDblClk(UINT nFlags, CPoint point);

protected:
    void InsertButton(int nIndex, UINT nID, UINT nStyle, int iImage);
    void SetVertical(BOOL bVertical);
    BOOL m_bVertical = FALSE;
};

#endif
