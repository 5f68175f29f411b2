// CFrameWnd, CMDIFrameWnd, CMDIChildWnd and CControlBar.
#include "mapeditor/framework/fwframe.h"

#include <commctrl.h>

#include <algorithm>
#include <dde.h>

#include "mapeditor/framework/fwapp.h"
#include "mapeditor/framework/fwids.h"

// Runs the top-level and MDI windows of the program: creation from resources, layout of bars
// around a central pane, floating and docking, command routing, menus, titles, DDE and dropped
// files. Creation goes from LoadFrame through Create to OnCreate, where OnCreateClient makes the
// pane that RecalcLayout then fits between the bars. A docked bar is a child of its frame; a
// floating one is a child of a CMiniDockFrameWnd and is listed in m_floatingBars. FloatControlBar
// and DockControlBar move it between the two states. Commands try the active MDI child and its
// view before the main frame.
IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

// Titles are set only when they change, so that idle updates do not flicker.
static BOOL SetTitleIfChanged(CWnd* pWnd, const CString& title)
{
    CString old;
    pWnd->GetWindowText(old);
    // The result matters to CMDIChildWnd::OnUpdateFrameTitle, which refreshes the Window menu only
    // after a real change.
    if (old == title)
        return FALSE;
    pWnd->SetWindowText(title);
    return TRUE;
}

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CFrameWnd* CControlBar::GetDockingFrame() const
{
    // The Win32 parent of a floating bar is its mini frame, so m_pDockSite is what leads back to
    // the frame that handles its commands. A bar that was never docked or floated falls back to
    // its parent frame.
    return m_pDockSite != NULL ? m_pDockSite : GetParentFrame();
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    // The target is the frame and not the bar, so that button states come from the same handlers
    // that will receive the commands. Hidden bars are skipped and catch up at the first idle
    // update after they are shown.
    CFrameWnd* pTarget = GetDockingFrame();
    if (pTarget != NULL && IsWindowVisible())
        OnUpdateCmdUI(pTarget, (BOOL)wParam);
    return 0;
}

// Floating bars.

#define WM_FW_NCLBUTTONDBLCLK_ENTRY \
    { WM_NCLBUTTONDBLCLK, 0, 0, 0, AfxSig_vwp, FW_MSG_PFN(void (CWnd::*)(UINT, CPoint), OnNcLButtonDblClk) },

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CWnd)
    ON_WM_CLOSE()
    WM_FW_NCLBUTTONDBLCLK_ENTRY
    ON_MESSAGE(WM_EXITSIZEMOVE, OnExitSizeMove)
END_MESSAGE_MAP()

UINT CMiniDockFrameWnd::DockSideFor(const CRect& rcWindow, const CRect& rcClient)
{
    // Both rectangles must be in the same coordinates. They have to overlap, and the sides are
    // tried in the order top, bottom, left, right, so a corner goes to the top or bottom. With a
    // client area of (0,0)-(800,600), a window at (10,5)-(110,45) is within 16 pixels of both the
    // top and the left edge, and the result is the top dock bar. A window well inside gives 0 and
    // stays floating.
    const int kNear = 16;
    CRect both;
    if (!both.IntersectRect(&rcWindow, &rcClient))
        return 0;
    if (abs(rcWindow.top - rcClient.top) <= kNear)
        return AFX_IDW_DOCKBAR_TOP;
    if (abs(rcWindow.bottom - rcClient.bottom) <= kNear)
        return AFX_IDW_DOCKBAR_BOTTOM;
    if (abs(rcWindow.left - rcClient.left) <= kNear)
        return AFX_IDW_DOCKBAR_LEFT;
    if (abs(rcWindow.right - rcClient.right) <= kNear)
        return AFX_IDW_DOCKBAR_RIGHT;
    return 0;
}

// Runs once when the user lets go of the window after a drag, so a bar docks on release and not
// while it is passing an edge.
LRESULT CMiniDockFrameWnd::OnExitSizeMove(WPARAM, LPARAM)
{
    if (m_pDockSite == NULL || m_pBar == NULL)
        return 0;
    CRect rcWindow, rcClient;
    GetWindowRect(&rcWindow);
    m_pDockSite->GetClientRect(&rcClient);
    // GetWindowRect gives screen coordinates and GetClientRect client ones; DockSideFor can
    // compare them only after this conversion.
    m_pDockSite->ClientToScreen(&rcClient);
    UINT side = DockSideFor(rcWindow, rcClient);
    // The ID of the dock bar is translated to its alignment bit, because m_dwDockStyle holds the
    // sides the bar accepts as CBRS_ALIGN_ bits.
    if (side != 0 && (m_pBar->m_dwDockStyle & (side == AFX_IDW_DOCKBAR_TOP      ? CBRS_ALIGN_TOP
                                               : side == AFX_IDW_DOCKBAR_BOTTOM ? CBRS_ALIGN_BOTTOM
                                               : side == AFX_IDW_DOCKBAR_LEFT   ? CBRS_ALIGN_LEFT
                                                                                : CBRS_ALIGN_RIGHT)))
        m_pDockSite->DockControlBar(m_pBar, side);   // this window goes
    return 0;
}

BOOL CMiniDockFrameWnd::Create(CFrameWnd* pDockSite, CControlBar* pBar, CPoint point)
{
    // Both links are set before the window exists, so that messages sent during CreateEx already
    // find them.
    m_pDockSite = pDockSite;
    m_pBar = pBar;
    // Owned by the top-level window, so that it stays above it.
    CWnd* pOwner = pDockSite->GetTopLevelParent();
    CString title;
    pBar->GetWindowText(title);
    LPCSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
    // The 10 by 10 size is a placeholder. RecalcSize gives the window its real size once the bar
    // has been moved into it.
    if (!CreateEx(WS_EX_TOOLWINDOW, lpszClass, title, WS_POPUP | WS_CAPTION | WS_SYSMENU, point.x, point.y, 10, 10,
                  pOwner != NULL ? pOwner->m_hWnd : NULL, NULL))
        return FALSE;
    return TRUE;
}

void CMiniDockFrameWnd::RecalcSize()
{
    if (m_pBar == NULL || m_pBar->m_hWnd == NULL)
        return;
    // The bar's floating size is the client area wanted. AdjustWindowRectEx adds the caption and
    // borders for the outer window, while the bar itself keeps the unadjusted size and fills the
    // client area from its corner.
    CSize size = m_pBar->CalcFloatingSize();
    CRect rc(0, 0, size.cx, size.cy);
    ::AdjustWindowRectEx(&rc, GetStyle(), FALSE, GetExStyle());
    SetWindowPos(NULL, 0, 0, rc.Width(), rc.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_pBar->MoveWindow(0, 0, size.cx, size.cy);
}

// A bar sends its commands to its parent, which is this window while it floats. They are passed on
// to the docking frame, so handlers there work the same for docked and floating bars. The command
// counts as handled whatever the frame answers.
BOOL CMiniDockFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (m_pDockSite == NULL)
        return FALSE;
    m_pDockSite->SendMessage(WM_COMMAND, wParam, lParam);
    return TRUE;
}

// Sent and not posted, since lParam points to a structure of the sender and the frame's answer has
// to come back through pResult.
BOOL CMiniDockFrameWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (m_pDockSite == NULL)
        return FALSE;
    *pResult = m_pDockSite->SendMessage(WM_NOTIFY, wParam, lParam);
    return TRUE;
}

void CMiniDockFrameWnd::OnClose()
{
    // Closing a floating bar docks it again instead of destroying it. DockControlBar takes the bar
    // out and then destroys this window, so no DestroyWindow is needed here, and members must not
    // be used after the call.
    if (m_pDockSite != NULL && m_pBar != NULL)
        m_pDockSite->DockControlBar(m_pBar);
}

void CMiniDockFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    // No side is given, so DockControlBar prefers the one the bar had before it floated; m_dwStyle
    // keeps that side meanwhile. Double clicks outside the caption go on to the system.
    if (nHitTest == HTCAPTION && m_pDockSite != NULL && m_pBar != NULL)
        m_pDockSite->DockControlBar(m_pBar);
    else
        Default();
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point)
{
    if (pBar == NULL || pBar->m_hWnd == NULL)
        return;
    // A bar that already floats is only moved. A second mini frame would leave the first one
    // without its bar.
    if (pBar->m_pMiniFrame != NULL) {
        pBar->m_pMiniFrame->SetWindowPos(NULL, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        return;
    }
    CMiniDockFrameWnd* pMini = new CMiniDockFrameWnd;
    if (!pMini->Create(this, pBar, point)) {
        delete pMini;
        return;
    }
    // From here on the bar is floating: both links, the Win32 parent and the list entry have to
    // agree, since DockControlBar and OnDestroy undo them together. RecalcSize comes after the
    // change of parent, because it places the bar in the mini frame's client coordinates.
    pBar->m_pDockSite = this;
    pBar->m_pMiniFrame = pMini;
    ::SetParent(pBar->m_hWnd, pMini->m_hWnd);
    m_floatingBars.push_back(pBar);
    pMini->RecalcSize();
    pMini->ShowWindow(SW_SHOWNA);
    // The bar is no longer a child of the frame, so this layout hands its strip back to the pane.
    RecalcLayout();
}

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_DROPFILES()
    ON_WM_INITMENUPOPUP()
    ON_WM_ERASEBKGND()
    ON_WM_SETFOCUS()
    ON_WM_MENUSELECT()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_COMMAND(ID_HELP_INDEX, OnHelpIndex)
    ON_COMMAND_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
    ON_MESSAGE(WM_DDE_INITIATE, OnDDEInitiate)
    ON_MESSAGE(WM_DDE_EXECUTE, OnDDEExecute)
    ON_MESSAGE(WM_DDE_TERMINATE, OnDDETerminate)
END_MESSAGE_MAP()

CFrameWnd::~CFrameWnd()
{
    // The table is owned by the frame that loaded it in LoadFrame. A derived class that borrows
    // one must clear the member first, as ~CMDIChildWnd does.
    if (m_hAccelTable != NULL)
        ::DestroyAcceleratorTable(m_hAccelTable);
}

CMDIChildWnd::~CMDIChildWnd()
{
    // This destructor runs before ~CFrameWnd, which destroys any table still held. Without this
    // line the first child to close would destroy the accelerators used by every other child of
    // the same template.
    m_hAccelTable = NULL;   // the template's
}

CString CFrameWnd::LoadFrameTitle(UINT nIDResource)
{
    CString s;
    s.LoadString(nIDResource);
    // The resource string holds several fields separated by newlines, and the title is the first.
    // "Editor\nMap" gives "Editor"; a string without a newline is used whole.
    int nl = s.Find('\n');
    return nl >= 0 ? s.Left(nl) : s;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    // One resource ID names the title string, the icon, the menu and the accelerator table, and it
    // also serves as the help context in OnHelp.
    m_nIDHelp = nIDResource;
    m_strTitle = LoadFrameTitle(nIDResource);
    HICON hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
    LPCSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1),
                                           hIcon ? hIcon : ::LoadIcon(NULL, IDI_APPLICATION));
    if (!Create(lpszClass, m_strTitle, dwDefaultStyle, rectDefault, pParentWnd, MAKEINTRESOURCEA(nIDResource), 0,
                pContext))
        return FALSE;
    m_hAccelTable = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
    // With a creation context the initial update is left to InitialUpdateFrame, which also picks
    // the active view. Without one it is sent here, after the whole window tree exists.
    if (pContext == NULL)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    return TRUE;
}

BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    HMENU hMenu = NULL;
    if (lpszMenuName != NULL)
        hMenu = ::LoadMenuA(AfxGetResourceHandle(), lpszMenuName);
    // Must be set before CreateEx: WM_CREATE arrives during that call, and
    // CMDIFrameWnd::OnCreateClient looks up the Window menu in m_hMenuDefault.
    m_hMenuDefault = hMenu;
    if (m_strTitle.IsEmpty())
        m_strTitle = lpszWindowName;
    int x = rect.left, y = rect.top, cx = rect.right - rect.left, cy = rect.bottom - rect.top;
    // rectDefault is a marker compared by value. Its zero right and bottom cannot be turned into a
    // size, so all four numbers are replaced and the system chooses place and size.
    if (EqualRect(&rect, &rectDefault))
        x = y = cx = cy = CW_USEDEFAULT;
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy,
                  pParentWnd ? pParentWnd->m_hWnd : NULL, hMenu, pContext)) {
        // If creation failed after the window had taken the menu, the menu was destroyed along
        // with the window. IsMenu tells whether it is still there to be freed.
        if (hMenu != NULL && ::IsMenu(hMenu))
            ::DestroyMenu(hMenu);
        return FALSE;
    }
    return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    // The frame-style bits are ours, not the window manager's.
    cs.style &= ~FWS_ADDTOTITLE;
    cs.dwExStyle |= WS_EX_WINDOWEDGE;
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    // The client comes before RecalcLayout, which can only place a pane that exists. A result of
    // -1 makes the system abandon the window, and CreateEx then fails.
    if (!OnCreateClient(lpcs, (CCreateContext*)lpcs->lpCreateParams))
        return -1;
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext)
{
    // A frame without a view class in its context is still valid; it just has no pane.
    // CMDIFrameWnd overrides this to make the MDI client instead.
    if (pContext != NULL && pContext->m_pNewViewClass != NULL)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != NULL;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    CWnd* pView = (CWnd*)pContext->m_pNewViewClass->CreateObject();
    if (pView == NULL)
        return NULL;
    // The empty rectangle is enough, since OnCreate calls RecalcLayout right after and sizes the
    // pane by its ID.
    if (!pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, nID, pContext))
        return NULL;   // the view deleted itself with its window
    return pView;
}

void CFrameWnd::OnDestroy()
{
    // Floating bars go with their frame.
    std::vector<CControlBar*> floating;
    // The list is emptied before any window is destroyed, so nothing called meanwhile can walk or
    // change the list this loop is using.
    floating.swap(m_floatingBars);
    for (CControlBar* pBar : floating) {
        CMiniDockFrameWnd* pMini = pBar->m_pMiniFrame;
        // The links are cut on both sides first, so that the mini frame no longer reaches for a
        // bar while it is being destroyed. The bar's window is its child and goes with it.
        pBar->m_pMiniFrame = NULL;
        pBar->m_pDockSite = NULL;
        if (pMini != NULL) {
            pMini->m_pBar = NULL;
            pMini->DestroyWindow();
        }
    }
    // Menus shared with a template belong to the template: put our own back
    // so that destroying the window destroys only that one.
    if (m_hMenuDefault != NULL && ::GetMenu(m_hWnd) != m_hMenuDefault && !(GetStyle() & WS_CHILD))
        ::SetMenu(m_hWnd, m_hMenuDefault);
    CWinApp* pApp = AfxGetApp();
    // WinHelp is shared by the whole program, so only the main window tells it to quit; closing a
    // child frame leaves help open.
    if (pApp != NULL && pApp->m_pMainWnd == this)
        ::WinHelpA(m_hWnd, NULL, HELP_QUIT, 0);
    CWnd::OnDestroy();
}

// The main window asks about all modified documents before it closes any, so cancelling leaves
// everything as it was. Another frame asks only its own document. If that document has views in
// other frames, just this frame goes; if this is its last frame, the document itself is closed.
void CFrameWnd::OnClose()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->m_pMainWnd == this) {
        if (!pApp->SaveAllModified())
            return;
        pApp->CloseAllDocuments(FALSE);
        DestroyWindow();
        return;
    }
    CDocument* pDoc = GetActiveDocument();
    if (pDoc != NULL && !pDoc->CanCloseFrame(this))
        return;
    if (pDoc != NULL && pDoc->m_bAutoDelete) {
        BOOL bOtherFrame = FALSE;
        for (CView* pView : pDoc->m_viewList)
            if (pView->GetParentFrame() != this)
                bOtherFrame = TRUE;
        if (!bOtherFrame) {
            // The frame is not destroyed here: closing it is left to the document, and
            // DestroyWindow below is skipped.
            pDoc->OnCloseDocument();
            return;
        }
    }
    DestroyWindow();
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    Default();
    // A minimised window has no useful client area, and laying out in it would squeeze the pane to
    // nothing. Restoring sends another WM_SIZE.
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC)
{
    // The view or the MDI client covers the client area.
    if (GetDlgItem(AFX_IDW_PANE_FIRST) != NULL)
        return TRUE;
    return (BOOL)Default();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    // Keyboard input belongs to the view, so focus given to the frame, for instance on activation,
    // is handed on.
    if (m_pViewActive != NULL)
        m_pViewActive->SetFocus();
    else
        Default();
}

void CFrameWnd::OnDropFiles(HDROP hDropInfo)
{
    ::SetActiveWindow(m_hWnd);
    // An index of -1 asks for the number of files instead of a name.
    UINT nFiles = ::DragQueryFileA(hDropInfo, (UINT)-1, NULL, 0);
    for (UINT i = 0; i < nFiles; i++) {
        char name[MAX_PATH];
        ::DragQueryFileA(hDropInfo, i, name, MAX_PATH);
        AfxGetApp()->OpenDocumentFile(name);
    }
    ::DragFinish(hDropInfo);
}

void CFrameWnd::OnInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSysMenu)
{
    Default();
    if (bSysMenu)
        return;
    // Brings each item of a popup up to date just before it is shown, by sending its ID through
    // the same routing as the command. The system menu is left alone.
    CCmdUI state;
    state.m_pMenu = pMenu;
    state.m_nIndexMax = pMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        state.m_nID = pMenu->GetMenuItemID(state.m_nIndex);
        if (state.m_nID == 0 || state.m_nID == (UINT)-1)
            continue;   // separators and popups
        state.m_pSubMenu = NULL;
        // With m_bAutoMenuEnable set, a command without a handler is greyed. IDs from 0xF000 up
        // are left out, as that is the range of the system's SC_ commands.
        state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
        // An update may insert or remove items (the recent-file list).
        UINT nCount = pMenu->GetMenuItemCount();
        if (nCount < state.m_nIndexMax) {
            // If 12 items became 10 while index 6 was updated, the index drops to 4 and then steps
            // over entries that still carry the ID just handled. This keeps the loop in step with
            // the items that moved up.
            state.m_nIndex -= state.m_nIndexMax - nCount;
            while (state.m_nIndex < nCount && pMenu->GetMenuItemID(state.m_nIndex) == state.m_nID)
                state.m_nIndex++;
        }
        state.m_nIndexMax = nCount;
    }
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    if (GetStyle() & WS_VISIBLE)
        OnUpdateFrameTitle(TRUE);
    // Floating bars are not among the frame's children.
    for (CControlBar* pBar : m_floatingBars)
        if (pBar->m_hWnd != NULL)
            pBar->SendMessage(WM_IDLEUPDATECMDUI, wParam, 0);
    return 0;
}

void CFrameWnd::OnHelp()
{
    CWinApp* pApp = AfxGetApp();
    // The base moves resource IDs to a help range of their own: frame resource 128 asks for
    // context 0x20080.
    if (pApp != NULL)
        pApp->WinHelp(m_nIDHelp + 0x20000, HELP_CONTEXT);
}

void CFrameWnd::OnHelpIndex()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL)
        pApp->WinHelp(0, HELP_CONTENTS);
}

LRESULT CFrameWnd::OnDDEInitiate(WPARAM wParam, LPARAM lParam)
{
    CWinApp* pApp = AfxGetApp();
    // Only the main window answers, so that a client's broadcast gets one reply from the program
    // and not one from every frame.
    if (pApp == NULL || pApp->m_pMainWnd != this || pApp->m_atomApp == 0)
        return 0;
    ATOM aApp = LOWORD(lParam), aTopic = HIWORD(lParam);
    // A zero atom in the request matches any application or any topic; other values must match
    // ours exactly.
    if ((aApp != 0 && aApp != pApp->m_atomApp) || (aTopic != 0 && aTopic != pApp->m_atomSystemTopic))
        return 0;
    // The client deletes the atoms of the answer: make new ones.
    char app[256], topic[256];
    ::GlobalGetAtomNameA(pApp->m_atomApp, app, sizeof(app));
    ::GlobalGetAtomNameA(pApp->m_atomSystemTopic, topic, sizeof(topic));
    ::SendMessageA((HWND)wParam, WM_DDE_ACK, (WPARAM)m_hWnd,
                   MAKELPARAM(::GlobalAddAtomA(app), ::GlobalAddAtomA(topic)));
    return 0;
}

LRESULT CFrameWnd::OnDDEExecute(WPARAM wParam, LPARAM lParam)
{
    UINT_PTR lo = 0, hi = 0;
    ::UnpackDDElParam(WM_DDE_EXECUTE, lParam, &lo, &hi);
    // For WM_DDE_EXECUTE the high part carries the handle of the command text. The handle goes
    // back to the client in the acknowledgement, so it is only locked and copied here, never
    // freed.
    HGLOBAL hCommands = (HGLOBAL)hi;
    BOOL bDone = FALSE;
    LPCSTR pCommand = hCommands != NULL ? (LPCSTR)::GlobalLock(hCommands) : NULL;
    CString command;
    if (pCommand != NULL) {
        // The command is text of at most the block's size.
        SIZE_T size = ::GlobalSize(hCommands);
        // The length is bounded by the block, since its text need not end in a zero. The copy lets
        // the block be unlocked before the command runs.
        command = CString(pCommand, (int)strnlen(pCommand, size));
        ::GlobalUnlock(hCommands);
    }
    ::FreeDDElParam(WM_DDE_EXECUTE, lParam);
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && !command.IsEmpty())
        bDone = pApp->OnDDECommand(command);
    ::PostMessageA((HWND)wParam, WM_DDE_ACK, (WPARAM)m_hWnd,
                   ::PackDDElParam(WM_DDE_ACK, bDone ? 0x8000 : 0, (UINT_PTR)hCommands));
    return 0;
}

LRESULT CFrameWnd::OnDDETerminate(WPARAM wParam, LPARAM lParam)
{
    ::PostMessageA((HWND)wParam, WM_DDE_TERMINATE, (WPARAM)m_hWnd, 0);
    return 0;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld)
        return;
    // The member changes before either view is told, so a handler that asks for the active view
    // already gets the new one. The old view is notified first, then the new. Choosing the view
    // that is already active sends nothing.
    m_pViewActive = pViewNew;
    if (bNotify && pViewOld != NULL)
        pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    if (bNotify && pViewNew != NULL)
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* pView = GetActiveView();
    // A frame has no document of its own; it is found through the active view, and without one
    // there is none.
    return pView != NULL ? pView->GetDocument() : NULL;
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    // -1 means "as needed": a hidden frame is shown, a minimised one restored, and any other is
    // left as it is, so a maximised frame stays maximised.
    if (nCmdShow == -1) {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1)
        ShowWindow(nCmdShow);
    ::BringWindowToTop(m_hWnd);
    // An open dialog owned by the frame must end up above it, or the user would see a disabled
    // window with nothing to answer.
    HWND hPopup = ::GetLastActivePopup(m_hWnd);
    if (hPopup != m_hWnd)
        ::BringWindowToTop(hPopup);
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    CView* pView = NULL;
    if (GetActiveView() == NULL) {
        CWnd* pPane = CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST));
        if (pPane != NULL && pPane->IsKindOf(RUNTIME_CLASS(CView))) {
            pView = (CView*)pPane;
            // The view is chosen silently, because it has not had its initial update yet.
            // OnActivateView follows below, once the data is loaded and the frame is shown. pView
            // stays NULL if the frame already had an active view, which then gets no second
            // notice.
            SetActiveView(pView, FALSE);
        }
    }
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    if (bMakeVisible) {
        ActivateFrame();
        if (pView != NULL)
            pView->OnActivateView(TRUE, pView, pView);
    }
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CString title = m_strTitle;
    CDocument* pDoc = GetActiveDocument();
    if (bAddToTitle && pDoc != NULL && !pDoc->GetTitle().IsEmpty())
        title += " - " + pDoc->GetTitle();
    SetTitleIfChanged(this, title);
}

void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    HMENU hMenu = hMenuAlt ? hMenuAlt : m_hMenuDefault;
    // Setting the same menu again would redraw the menu bar for nothing.
    if (hMenu != NULL && ::GetMenu(m_hWnd) != hMenu)
        ::SetMenu(m_hWnd, hMenu);
}

void CFrameWnd::RepositionBars(CRect& rc)
{
    // Each visible bar cuts its strip from rc, and the next bar gets what is left, so the z-order
    // decides which bars span the full width. In 800 by 600, a top bar of 28 and a bottom bar of
    // 20 leave a left bar 552 high; if that is 100 wide, the pane gets 700 by 552. Floating bars
    // are children of their mini frames and do not appear here.
    for (HWND h = ::GetTopWindow(m_hWnd); h != NULL; h = ::GetNextWindow(h, GW_HWNDNEXT)) {
        CWnd* p = CWnd::FromHandlePermanent(h);
        // A bar's own visibility counts: its frame may not be shown yet.
        if (p == NULL || !p->IsKindOf(RUNTIME_CLASS(CControlBar)) || !(::GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE))
            continue;
        CControlBar* pBar = (CControlBar*)p;
        DWORD align = pBar->m_dwStyle & CBRS_ALIGN_ANY;
        BOOL bHorz = (align & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
        CSize size = pBar->CalcFixedLayout(TRUE, bHorz);
        if (align & CBRS_ALIGN_TOP) {
            pBar->MoveWindow(rc.left, rc.top, rc.Width(), size.cy);
            rc.top += size.cy;
        } else if (align & CBRS_ALIGN_BOTTOM) {
            pBar->MoveWindow(rc.left, rc.bottom - size.cy, rc.Width(), size.cy);
            rc.bottom -= size.cy;
        } else if (align & CBRS_ALIGN_LEFT) {
            pBar->MoveWindow(rc.left, rc.top, size.cx, rc.Height());
            rc.left += size.cx;
        } else if (align & CBRS_ALIGN_RIGHT) {
            pBar->MoveWindow(rc.right - size.cx, rc.top, size.cx, rc.Height());
            rc.right -= size.cx;
        }
    }
    // The pane is either a view or the MDI client; both are created with AFX_IDW_PANE_FIRST, so
    // one lookup serves both kinds of frame.
    HWND hPane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
    if (hPane != NULL)
        ::MoveWindow(hPane, rc.left, rc.top, rc.Width() > 0 ? rc.Width() : 0, rc.Height() > 0 ? rc.Height() : 0, TRUE);
}

void CFrameWnd::RecalcLayout(BOOL bNotify)
{
    // Moving the bars and the pane sends them messages whose handlers may ask for a layout again.
    // Such nested calls are dropped, as the outer one is already placing everything.
    if (m_bInRecalcLayout || m_hWnd == NULL)
        return;
    m_bInRecalcLayout = TRUE;
    CRect rc;
    GetClientRect(&rc);
    RepositionBars(rc);
    m_bInRecalcLayout = FALSE;
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const
{
    // A command's prompt is the text before the newline of its string.
    rMessage.LoadString(nID);
    int nl = rMessage.Find('\n');
    if (nl >= 0)
        rMessage = rMessage.Left(nl);
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    // The prompt of the item under the cursor; the idle text when the menu closes.
    CString text;
    // Flags of 0xFFFF with no menu handle are how WM_MENUSELECT reports a closed menu. Popups and
    // separators have no prompt and clear the text.
    if (nFlags == 0xFFFF && hSysMenu == NULL)
        text.LoadString(AFX_IDS_IDLEMESSAGE);
    else if (!(nFlags & (MF_POPUP | MF_SEPARATOR)) && nItemID != 0)
        GetMessageString(nItemID, text);
    SetMessageText(text);
}

BOOL CFrameWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pHdr = (NMHDR*)lParam;
    if (pHdr->code == TTN_GETDISPINFOA || pHdr->code == TTN_GETDISPINFOW) {
        NMTTDISPINFOA* pInfoA = (NMTTDISPINFOA*)pHdr;
        if (pInfoA->uFlags & TTF_IDISHWND)
            return CWnd::OnNotify(wParam, lParam, pResult);
        CString tip;
        tip.LoadString((UINT)pHdr->idFrom);
        // A command's string holds the prompt and the tip: "Open a map\nOpen" shows "Open" in the
        // tooltip and "Open a map" in the status bar. Without a newline the whole string is the
        // prompt and the tip is empty.
        int nl = tip.Find('\n');
        CString prompt = nl >= 0 ? tip.Left(nl) : tip;
        tip = nl >= 0 ? tip.Mid(nl + 1) : CString();
        if (pHdr->code == TTN_GETDISPINFOA)
            lstrcpynA(pInfoA->szText, tip, sizeof(pInfoA->szText));
        else
            ::MultiByteToWideChar(CP_ACP, 0, tip, -1, ((NMTTDISPINFOW*)pHdr)->szText, 80);
        pInfoA->lpszText = pHdr->code == TTN_GETDISPINFOA ? pInfoA->szText : (LPSTR)((NMTTDISPINFOW*)pHdr)->szText;
        pInfoA->hinst = NULL;
        SetMessageText(prompt);   // the prompt meanwhile in the status bar
        *pResult = 0;
        return TRUE;
    }
    if (pHdr->code == TTN_POP) {
        CString idle;
        idle.LoadString(AFX_IDS_IDLEMESSAGE);
        SetMessageText(idle);
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}

void CFrameWnd::OnBarCheck(UINT nID)
{
    // The ID of the menu command is also the control ID of the bar, so one handler serves the
    // whole range.
    CWnd* pBar = GetDlgItem(nID);
    if (pBar == NULL)
        return;
    pBar->ShowWindow(pBar->IsWindowVisible() ? SW_HIDE : SW_SHOWNA);
    RecalcLayout();
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    CWnd* pBar = GetDlgItem(pCmdUI->m_nID);
    if (pBar == NULL) {
        // With no such child here, another handler further along the route may still set the
        // item's state.
        pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->SetCheck(pBar->IsWindowVisible());
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect)
{
    if (pBar->m_pMiniFrame != NULL) {
        CMiniDockFrameWnd* pMini = pBar->m_pMiniFrame;
        // The links are cut and the bar is moved back to the frame before the mini frame is
        // destroyed. Destroying a window destroys its children, so the bar would be lost if it
        // were still inside.
        pBar->m_pMiniFrame = NULL;
        pMini->m_pBar = NULL;
        ::SetParent(pBar->m_hWnd, m_hWnd);
        m_floatingBars.erase(std::remove(m_floatingBars.begin(), m_floatingBars.end(), pBar), m_floatingBars.end());
        pMini->DestroyWindow();
    }
    pBar->m_pDockSite = this;
    DWORD align = 0;
    switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP: align = CBRS_ALIGN_TOP; break;
    case AFX_IDW_DOCKBAR_BOTTOM: align = CBRS_ALIGN_BOTTOM; break;
    case AFX_IDW_DOCKBAR_LEFT: align = CBRS_ALIGN_LEFT; break;
    case AFX_IDW_DOCKBAR_RIGHT: align = CBRS_ALIGN_RIGHT; break;
    default: {
        // Without a dock bar ID the side must suit both bar and frame, where a zero style means
        // any side. The bar's present side is kept if allowed; otherwise the first allowed one is
        // taken in the order below. A bar at the top that accepts only left and right thus goes to
        // the left, if the frame permits it.
        DWORD allowed = (pBar->m_dwDockStyle ? pBar->m_dwDockStyle : CBRS_ALIGN_ANY) &
                        (m_dwDockStyle ? m_dwDockStyle : CBRS_ALIGN_ANY);
        align = pBar->m_dwStyle & CBRS_ALIGN_ANY & allowed;
        if (align == 0) {
            const DWORD order[] = { CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT };
            for (DWORD side : order)
                if (allowed & side) {
                    align = side;
                    break;
                }
        }
        break;
    }
    }
    // Keeps only the lowest bit set: 0x3000 & ~0x2FFF is 0x1000. Zero stays zero. RepositionBars
    // takes one side per bar.
    align &= ~(align - 1);   // one side
    pBar->m_dwStyle = (pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | align;
    RecalcLayout();
}

void CFrameWnd::SetMessageText(LPCSTR lpszText)
{
    CWnd* pBar = GetDlgItem(AFX_IDW_STATUS_BAR);
    if (pBar != NULL)
        pBar->SetWindowText(lpszText);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The view is asked first, then the frame, then the application, and the first to handle the
    // command ends the search.
    CView* pView = GetActiveView();
    if (pView != NULL && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp != NULL && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable != NULL &&
        ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, pMsg))
        return TRUE;
    return FALSE;
}

// MDI frame.

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_COMMAND_RANGE(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_VERT, OnWindowCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_VERT, OnUpdateWindowCommand)
END_MESSAGE_MAP()

HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar)
{
    if (hMenuBar == NULL)
        return NULL;
    // The Window menu is found by position, as the last popup but one. With File, Edit, Window and
    // Help the count is 4 and index 2 is Window. A bar with fewer than two items has none.
    int n = ::GetMenuItemCount(hMenuBar);
    return n >= 2 ? ::GetSubMenu(hMenuBar, n - 2) : NULL;
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext)
{
    CLIENTCREATESTRUCT ccs;
    // The client lists its children in this popup, with IDs counted up from idFirstChild. Other
    // commands must stay clear of that range.
    ccs.hWindowMenu = GetWindowMenuPopup(m_hMenuDefault);
    ccs.idFirstChild = AFX_IDM_FIRST_MDICHILD;
    m_hWndMDIClient = ::CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", NULL,
                                        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0, 0, 0, 0,
                                        m_hWnd, (HMENU)AFX_IDW_PANE_FIRST, AfxGetInstanceHandle(), &ccs);
    return m_hWndMDIClient != NULL;
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // MDI frames need DefFrameProc in place of DefWindowProc; it handles the Window menu's child
    // items and keeps the client informed.
    return ::DefFrameProcA(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    if (m_hWndMDIClient == NULL)
        return NULL;
    BOOL bMax = FALSE;
    HWND h = (HWND)::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0, (LPARAM)&bMax);
    if (pbMaximized != NULL)
        *pbMaximized = bMax;
    CWnd* p = CWnd::FromHandlePermanent(h);
    // The type is checked because the active window in the client need not be a CMDIChildWnd; such
    // a window counts as no active child.
    return p != NULL && p->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)) ? (CMDIChildWnd*)p : NULL;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* pChild = MDIGetActive();
    return pChild != NULL ? (CFrameWnd*)pChild : (CFrameWnd*)this;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    CMDIChildWnd* pChild = MDIGetActive();
    // A child that uses CFrameWnd::OnCmdMsg ends its own route at the application, so while one is
    // active the application's handlers come before those of the main frame.
    if (pChild != NULL && pChild->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // The active child's keys win over the others. Next come the MDI keys of the system, such as
    // Ctrl+F4, and last the main frame's own table.
    CMDIChildWnd* pChild = MDIGetActive();
    if (pChild != NULL && pChild->PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWndMDIClient != NULL &&
        ::TranslateMDISysAccel(m_hWndMDIClient, pMsg))
        return TRUE;
    return CFrameWnd::PreTranslateMessage(pMsg);
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    BOOL bMax = FALSE;
    CMDIChildWnd* pChild = MDIGetActive(&bMax);
    CString title = m_strTitle;
    CDocument* pDoc = pChild != NULL ? pChild->GetActiveDocument() : NULL;
    // A maximised child's title is shown by the system in brackets.
    if (bAddToTitle && pDoc != NULL && !bMax && !pDoc->GetTitle().IsEmpty())
        title += " - " + pDoc->GetTitle();
    SetTitleIfChanged(this, title);
}

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    HMENU hMenu = hMenuAlt ? hMenuAlt : m_hMenuDefault;
    // The menu goes through the client and not through SetMenu, so that the client can move the
    // list of open children into the new menu's Window popup.
    if (hMenu == NULL || m_hWndMDIClient == NULL)
        return;
    ::SendMessageA(m_hWndMDIClient, WM_MDISETMENU, (WPARAM)hMenu, (LPARAM)GetWindowMenuPopup(hMenu));
    ::DrawMenuBar(m_hWnd);
}

void CMDIFrameWnd::OnWindowCommand(UINT nID)
{
    switch (nID) {
    case ID_WINDOW_ARRANGE:
        MDIIconArrange();
        break;
    case ID_WINDOW_CASCADE:
        MDICascade();
        break;
    case ID_WINDOW_TILE_HORZ:
        MDITile(MDITILE_HORIZONTAL);
        break;
    case ID_WINDOW_TILE_VERT:
        MDITile(MDITILE_VERTICAL);
        break;
    }
}

void CMDIFrameWnd::OnUpdateWindowCommand(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(MDIGetActive() != NULL);
}

// MDI child.

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_MDIACTIVATE()
END_MESSAGE_MAP()

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    CString title = LoadFrameTitle(nIDResource);
    HICON hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
    LPCSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1),
                                           hIcon ? hIcon : ::LoadIcon(NULL, IDI_APPLICATION));
    // Menu and accelerators are borrowed from the template, so all its children share one copy.
    // That is why no menu name is passed to Create and why the destructor clears m_hAccelTable.
    if (pContext != NULL && pContext->m_pNewDocTemplate != NULL) {
        m_hMenuShared = pContext->m_pNewDocTemplate->m_hMenuShared;
        m_hAccelTable = pContext->m_pNewDocTemplate->m_hAccelTable;
    }
    if (!Create(lpszClass, title, dwDefaultStyle, rectDefault, pParentWnd, NULL, 0, pContext))
        return FALSE;
    return TRUE;
}

BOOL CMDIChildWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CWnd* pParentWnd, LPCSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    // The parent is the MDI main frame and not the client window; the client is taken from it.
    // Without a main frame or client no child can be made.
    CMDIFrameWnd* pFrame = (CMDIFrameWnd*)(pParentWnd != NULL ? pParentWnd : AfxGetMainWnd());
    if (pFrame == NULL || pFrame->m_hWndMDIClient == NULL)
        return FALSE;
    MDICREATESTRUCTA mcs;
    mcs.szClass = lpszClassName;
    mcs.szTitle = lpszWindowName;
    mcs.hOwner = AfxGetInstanceHandle();
    mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
    // Shown by ActivateFrame once the view is ready.
    mcs.style = dwStyle & ~(WS_MAXIMIZE | WS_VISIBLE | FWS_ADDTOTITLE);
    // The context travels in lParam, as the client puts its own structure in lpCreateParams.
    // OnCreate unpacks it again.
    mcs.lParam = (LPARAM)pContext;
    PrepareForCreation();
    HWND hWnd = (HWND)::SendMessageA(pFrame->m_hWndMDIClient, WM_MDICREATE, 0, (LPARAM)&mcs);
    EndCreation();
    return hWnd != NULL;
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    // CFrameWnd::OnCreate is bypassed on purpose: it would read lpCreateParams as the context
    // itself, whereas here it points to the MDICREATESTRUCT.
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    MDICREATESTRUCTA* pmcs = (MDICREATESTRUCTA*)lpcs->lpCreateParams;
    CCreateContext* pContext = pmcs != NULL ? (CCreateContext*)pmcs->lParam : NULL;
    if (!OnCreateClient(lpcs, pContext))
        return -1;
    RecalcLayout();
    return 0;
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefMDIChildProcA(m_hWnd, message, wParam, lParam);
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    // The direct parent is the MDI client, so the main frame is two levels up.
    HWND hClient = ::GetParent(m_hWnd);
    CWnd* p = CWnd::FromHandlePermanent(::GetParent(hClient));
    return p != NULL && p->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)) ? (CMDIFrameWnd*)p : NULL;
}

void CMDIChildWnd::MDIActivate()
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame != NULL)
        pFrame->MDIActivate(this);
}

void CMDIChildWnd::MDIDestroy()
{
    ::SendMessageA(::GetParent(m_hWnd), WM_MDIDESTROY, (WPARAM)m_hWnd, 0);
}

BOOL CMDIChildWnd::DestroyWindow()
{
    if (m_hWnd == NULL)
        return FALSE;
    // An MDI child must be closed by its client, which then activates the next child and updates
    // the Window menu. A plain DestroyWindow would leave the client's records wrong.
    MDIDestroy();
    return TRUE;
}

void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    BOOL bMax = FALSE;
    if (pFrame != NULL)
        pFrame->MDIGetActive(&bMax);
    if (nCmdShow == -1) {
        if (!IsWindowVisible())
            nCmdShow = bMax ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1)
        ShowWindow(nCmdShow);
    MDIActivate();
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CDocument* pDoc = GetActiveDocument();
    CString title = pDoc != NULL ? pDoc->GetTitle() : m_strTitle;
    // The Window menu lists the children by title; the system does not
    // rename an item when its child's title changes.
    if (SetTitleIfChanged(this, title))
        ::SendMessageA(::GetParent(m_hWnd), WM_MDIREFRESHMENU, 0, 0);
    // The main frame's title contains the document of the active child, so it is brought up to
    // date along with this one.
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame != NULL)
        pFrame->OnUpdateFrameTitle(TRUE);
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg)
{
    // The child's accelerators raise commands at the main frame, which
    // routes them back here through the active child.
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable != NULL && pFrame != NULL &&
        ::TranslateAcceleratorA(pFrame->m_hWnd, m_hAccelTable, pMsg))
        return TRUE;
    // CFrameWnd::PreTranslateMessage is not called, since it would translate the same table with
    // the child as the target.
    return FALSE;
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd)
{
    Default();
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame != NULL) {
        // When one child replaces another, the one going leaves the menu alone and the newcomer
        // sets its own, which avoids a flash of the default menu. Only when no child follows does
        // the frame get its default menu back.
        if (bActivate)
            pFrame->OnUpdateFrameMenu(m_hMenuShared);
        else if (pActivateWnd == NULL)
            pFrame->OnUpdateFrameMenu(NULL);
    }
    CView* pView = GetActiveView();
    if (pView != NULL)
        pView->OnActivateView(bActivate, bActivate ? pView : NULL, bActivate ? NULL : pView);
    if (pFrame != NULL)
        pFrame->OnUpdateFrameTitle(TRUE);
}
