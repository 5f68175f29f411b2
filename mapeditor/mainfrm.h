// The editor's main frame (an MDI frame) and the frame of each map window.
#ifndef TESSARY_MAINFRM_H
#define TESSARY_MAINFRM_H

#include "mapeditor/framework/framework.h"

// The editor's status bar: the tools' prompts, the map check's indicator,
// the cursor position, the size of what is being drawn and the zoom.  The
// map check sets its indicator (0 map fine, 3 an area is hidden, 4 an area
// lacks a URL; 5 while Shift searches from the top) and the two numbers.
class CMapStatusBar : public CStatusBar {
    DECLARE_MESSAGE_MAP()
public:
    // Pane keys: the values by which the setters find their panes.
    enum { keyIndicator = 222, keyCursor = 2028, keySize = 2027, keyZoom = 2026 };
    enum { kIconWidth = 16, kIconHeight = 15 };
    // The indicator while Shift makes the view search from the top-most area.
    enum { indicatorTopFirst = 5 };

    CMapStatusBar();
    virtual ~CMapStatusBar();
    BOOL Create(CWnd* pParentWnd);
    void SetPaneTextById(LPCSTR lpszText);
    void SetCursorPos(int x, int y);
    void SetCursorPosText(int x, int y) { SetCursorPos(x, y); }
    void SetDimensions(int w, int h);
    void SetZoom(int nZoom);
    void SetIndicator(int nState);
    int FindPaneByKey(int nKey) const;
    // The tip of the indicator: which area is hidden or lacks a URL.
    CString IndicatorTip() const;

    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    virtual void DoPaint(CDC* pDC) override;
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* pTI, POINT* pTipPos) const override;

    // The pane texts, as pure functions of the values.
    static CString CursorText(int x, int y);
    static CString DimensionText(int w, int h);
    static CString ZoomText(int nZoom);

    int m_nIndicator = 0;
    int m_nMissingUrlArea = -1;
    int m_nObscuredArea = -1;
    CBitmap m_bmIcons;
    BITMAP m_bmInfo;
    POINT m_ptCursorIcon;
    POINT m_ptSizeIcon;

protected:
    void DrawIcon(CDC* pDC, int nPane, int nIconX);
};

// The one status bar, while the main frame has it.
extern CMapStatusBar* gpMapStatusBar;

class CMainFrame : public CMDIFrameWnd {
    DECLARE_DYNAMIC(CMainFrame)
    DECLARE_MESSAGE_MAP()
public:
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs) override;

    // A second copy's hand-off: the names are kept and opened once the
    // sender has been answered, so that a dialog of the open does not hold it.
    BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    LRESULT OnOpenHandOff(WPARAM, LPARAM);

    virtual ~CMainFrame();
    virtual void WinHelp(DWORD dwData, UINT nCmd = HELP_CONTEXT) override;
    // TRUE when the request opens the help's contents instead: the frame's
    // own topic, the map windows' and the framework commands'.
    static BOOL IsContentsRequest(DWORD dwData, UINT nCmd, UINT nFrameHelpId);
    int OnCreate(LPCREATESTRUCT lpcs);
    BOOL OnQueryNewPalette();
    void OnPaletteChanged(CWnd* pFocusWnd);
    void OnPreferences();
    // The view of the active map window, or NULL.
    CView* ActiveMapView() const;

    CMapStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;

protected:
    std::vector<CString> m_handOffNames;
};

class MyMDIChildWnd : public CMDIChildWnd {
    DECLARE_DYNCREATE(MyMDIChildWnd)
    DECLARE_MESSAGE_MAP()
public:
    void OnIconEraseBkgnd(CDC* pDC);
    void OnSize(UINT nType, int cx, int cy);

protected:
    void HideViewAreaList();
};

#endif
