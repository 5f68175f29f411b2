// Frame windows: CFrameWnd (menu, accelerators, title, layout of its bars
// and its view, command routing to the active view and the application),
// CMDIFrameWnd with its MDI client and Window menu, CMDIChildWnd (one per
// open view), and CControlBar, the base of the bars a frame lays out.
#ifndef FW_FRAME_H
#define FW_FRAME_H

#include <windows.h>

#include <vector>

#include "mapeditor/framework/fwdoc.h"
#include "mapeditor/framework/fwids.h"
#include "mapeditor/framework/fwwnd.h"

// Frame style: the title shows the active document's title.
#define FWS_ADDTOTITLE 0x00008000L

// Control-bar styles: where a bar sits and which of its edges have a border.
#define CBRS_BORDER_LEFT   0x0100L
#define CBRS_BORDER_TOP    0x0200L
#define CBRS_BORDER_RIGHT  0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_ALIGN_LEFT    0x1000L
#define CBRS_ALIGN_TOP     0x2000L
#define CBRS_ALIGN_RIGHT   0x4000L
#define CBRS_ALIGN_BOTTOM  0x8000L
#define CBRS_ALIGN_ANY     0xF000L
#define CBRS_TOOLTIPS      0x0010L
#define CBRS_FLYBY         0x0020L
#define CBRS_TOP    (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)
#define CBRS_LEFT   (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_RIGHT  (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)

class CFrameWnd;
class CMiniDockFrameWnd;

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
    DECLARE_MESSAGE_MAP()
public:
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM);
    DWORD GetBarStyle() const { return m_dwStyle; }
    virtual void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
    // Sides the bar may be docked to; a bar that may be docked may also
    // float in a small window of its own (CFrameWnd::FloatControlBar).
    void EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY; }
    DWORD m_dwDockStyle = 0;
    // The size the bar wants along the frame edge it is aligned to.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) { return CSize(0, 0); }
    // The size of its client area while it floats.
    virtual CSize CalcFloatingSize() { return CSize(200, CalcFixedLayout(TRUE, TRUE).cy); }
    BOOL IsFloating() const { return m_pMiniFrame != NULL; }
    // The frame whose commands the bar sends and whose update handlers it
    // follows, docked or floating.
    CFrameWnd* GetDockingFrame() const;
    CFrameWnd* m_pDockSite = NULL;
    CMiniDockFrameWnd* m_pMiniFrame = NULL;
    // Idle-time update of the bar's buttons or panes through the frame's route.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {}

    DWORD m_dwStyle = 0;
};

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
    DECLARE_MESSAGE_MAP()
public:
    static const CRect rectDefault;

    CFrameWnd() {}
    virtual ~CFrameWnd();

    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = NULL, CCreateContext* pContext = NULL);
    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                        const RECT& rect = rectDefault, CWnd* pParentWnd = NULL, LPCSTR lpszMenuName = NULL,
                        DWORD dwExStyle = 0, CCreateContext* pContext = NULL);
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);

    virtual CView* GetActiveView() const { return m_pViewActive; }
    virtual void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    virtual CFrameWnd* GetActiveFrame() { return this; }
    virtual void ActivateFrame(int nCmdShow = -1);
    virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    virtual void OnUpdateFrameMenu(HMENU hMenuAlt);
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    virtual void GetMessageString(UINT nID, CString& rMessage) const;
    void SetMessageText(LPCSTR lpszText);
    void EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle; }
    // Docks a bar to a side (AFX_IDW_DOCKBAR_TOP ... or 0 for the bar's own
    // alignment, else the first side both allow) and lays the frame out
    // again; a floating bar comes back into the frame.
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = NULL);
    // Takes the bar out of the frame into a small window of its own with
    // its top-left corner at the screen point.
    void FloatControlBar(CControlBar* pBar, CPoint point);
    std::vector<CControlBar*> m_floatingBars;

    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    virtual BOOL PreTranslateMessage(MSG* pMsg) override;
    virtual void PostNcDestroy() override { delete this; }
    // Tool tips of bar buttons: the text after the newline of the command's string.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    const CString& GetTitle() const { return m_strTitle; }
    void SetTitle(LPCSTR lpszTitle) { m_strTitle = lpszTitle; }

    int OnCreate(LPCREATESTRUCT lpcs);
    void OnDestroy();
    void OnClose();
    void OnSize(UINT nType, int cx, int cy);
    void OnDropFiles(HDROP hDropInfo);
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnSetFocus(CWnd* pOldWnd);
    void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    // View Toolbar and View Status Bar: show or hide the bar of that id.
    void OnBarCheck(UINT nID);
    void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM);
    void OnHelp();
    void OnHelpIndex();
    // The shell's DDE open requests to the main window (raw DDE, topic "system").
    LRESULT OnDDEInitiate(WPARAM wParam, LPARAM lParam);
    LRESULT OnDDEExecute(WPARAM wParam, LPARAM lParam);
    LRESULT OnDDETerminate(WPARAM wParam, LPARAM lParam);

    HMENU m_hMenuDefault = NULL;
    HACCEL m_hAccelTable = NULL;
    UINT m_nIDHelp = 0;
    CView* m_pViewActive = NULL;
    BOOL m_bAutoMenuEnable = TRUE;
    CString m_strTitle;
    DWORD m_dwDockStyle = 0;
    BOOL m_bInRecalcLayout = FALSE;

protected:
    // Lays out the control bars along the client edges; what is left goes to
    // the pane window (id AFX_IDW_PANE_FIRST).
    void RepositionBars(CRect& rcClient);
    CString LoadFrameTitle(UINT nIDResource);
};

// The small window a floating bar lives in.  Its commands and tool-tip
// requests go on to the bar's frame; closing it or double-clicking its
// caption docks the bar again.
class CMiniDockFrameWnd : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    BOOL Create(CFrameWnd* pDockSite, CControlBar* pBar, CPoint point);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    virtual void PostNcDestroy() override { delete this; }
    void OnClose();
    void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    // Moved onto an edge of its frame's client area, the bar docks there.
    LRESULT OnExitSizeMove(WPARAM, LPARAM);
    // The side of the frame the window's rectangle lies on (within a few
    // pixels of an inner edge), AFX_IDW_DOCKBAR_... or 0.
    static UINT DockSideFor(const CRect& rcWindow, const CRect& rcClient);
    void RecalcSize();

    CFrameWnd* m_pDockSite = NULL;
    CControlBar* m_pBar = NULL;
};

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
    DECLARE_MESSAGE_MAP()
public:
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    virtual BOOL PreTranslateMessage(MSG* pMsg) override;
    virtual CFrameWnd* GetActiveFrame() override;
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    virtual void OnUpdateFrameMenu(HMENU hMenuAlt) override;

    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = NULL) const;
    void MDIActivate(CWnd* pWndActivate) { ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, (WPARAM)pWndActivate->m_hWnd, 0); }
    void MDICascade() { ::SendMessageA(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }
    void MDITile(int nType = MDITILE_HORIZONTAL) { ::SendMessageA(m_hWndMDIClient, WM_MDITILE, nType, 0); }
    void MDIIconArrange() { ::SendMessageA(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); }
    // The Window menu of a menu bar: its second-to-last popup.
    static HMENU GetWindowMenuPopup(HMENU hMenuBar);

    void OnWindowCommand(UINT nID);
    void OnUpdateWindowCommand(CCmdUI* pCmdUI);

    HWND m_hWndMDIClient = NULL;
};

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
    DECLARE_MESSAGE_MAP()
public:
    virtual ~CMDIChildWnd();
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = NULL, CCreateContext* pContext = NULL) override;
    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                        const RECT& rect = rectDefault, CWnd* pParentWnd = NULL, LPCSTR lpszMenuName = NULL,
                        DWORD dwExStyle = 0, CCreateContext* pContext = NULL) override;
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual BOOL DestroyWindow() override;
    virtual void ActivateFrame(int nCmdShow = -1) override;
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    virtual BOOL PreTranslateMessage(MSG* pMsg) override;

    CMDIFrameWnd* GetMDIFrame() const;
    void MDIActivate();
    void MDIDestroy();

    int OnCreate(LPCREATESTRUCT lpcs);
    void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);

    HMENU m_hMenuShared = NULL;
};

#endif
