// CMainFrame and MyMDIChildWnd.
#include "mapeditor/mainfrm.h"

#include <commctrl.h>

#include "mapeditor/area_dialogs.h"
#include "mapeditor/map_area.h"
#include "mapeditor/prefs_dlg.h"
#include "mapeditor/tessary_app.h"
#include "mapeditor/tessary_view.h"
#include "tessary_ids.h"

// Runs the editor's main window with its toolbar and status bar, and the map windows inside it.
// One table describes the status bar's panes, and creation, lookup by key, icons and tool tips all
// work from it. The frame passes palette messages to the active map view and queues file names
// received from another copy, opening them later from a posted message. gpMapStatusBar is set once
// the bar has been created and goes back to NULL when the bar or the frame is destroyed. A map
// window hides its view's area list when it turns into an icon.
CMapStatusBar* gpMapStatusBar = NULL;

// Status bar.

namespace {

// The panes: indicator string, key, tool-tip string, width (-1: from the
// string) and style (-1: the bar's default).
struct PaneLayout {
    UINT nIndicator;
    int nKey;
    UINT nTip;
    int cxWidth;
    int nStyle;
};

// The order is the order on screen, and pane 0 takes the message text. Key 0 marks panes that are
// not looked up by key, tip 0 those without a tool tip.
const PaneLayout kPanes[] = {
    { ID_SEPARATOR, 0, 0, -1, -1 },
    { IDS_PANE_BLANK, CMapStatusBar::keyIndicator, IDS_PANE_INDICATOR, 30, SBPS_NOBORDERS },
    { IDS_PANE_BLANK, 1, 0, 15, SBPS_NOBORDERS },
    { IDS_PANE_CURSOR, CMapStatusBar::keyCursor, IDS_TIP_CURSOR, -1, -1 },
    { IDS_PANE_BLANK, 0, 0, 3, SBPS_NOBORDERS },
    { IDS_PANE_BLANK, 2, 0, 15, SBPS_NOBORDERS },
    { IDS_PANE_SIZE, CMapStatusBar::keySize, IDS_TIP_SIZE, -1, -1 },
    { IDS_PANE_BLANK, 0, 0, 2, SBPS_NOBORDERS },
    { IDS_PANE_ZOOM, CMapStatusBar::keyZoom, IDS_TIP_ZOOM, -1, -1 },
};
const int kPaneCount = (int)(sizeof(kPanes) / sizeof(kPanes[0]));
// Positions in kPanes of the two panes with fixed icons; adjust them when rows are inserted or
// moved.
const int kCursorIconPane = 2;
const int kSizeIconPane = 5;

}  // namespace

BEGIN_MESSAGE_MAP(CMapStatusBar, CStatusBar)
END_MESSAGE_MAP()

CMapStatusBar::CMapStatusBar()
{
    memset(&m_bmInfo, 0, sizeof(m_bmInfo));
    m_ptCursorIcon = { 0, 0 };
    m_ptSizeIcon = { 0, 0 };
}

CMapStatusBar::~CMapStatusBar()
{
    // Compared first, so that destroying one bar does not clear a pointer to another.
    if (gpMapStatusBar == this)
        gpMapStatusBar = NULL;
}

BOOL CMapStatusBar::Create(CWnd* pParentWnd)
{
    if (!CStatusBar::Create(pParentWnd, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR))
        return FALSE;
    UINT ids[kPaneCount];
    for (int i = 0; i < kPaneCount; i++)
        ids[i] = kPanes[i].nIndicator;
    if (!SetIndicators(ids, kPaneCount))
        return FALSE;
    for (int i = 0; i < kPaneCount; i++) {
        UINT id, style;
        int width;
        // Yields the width measured from the indicator string, which stays in force where the
        // table has -1.
        GetPaneInfo(i, id, style, width);
        if (kPanes[i].cxWidth >= 0)
            width = kPanes[i].cxWidth;
        if (kPanes[i].nStyle >= 0)
            style = (UINT)kPanes[i].nStyle;
        // Id 0: the idle update leaves the panes to their setters.
        SetPaneInfo(i, 0, style, width);
        // The strings have done their work once the widths are known, so the panes start empty
        // until a setter writes to them.
        SetPaneText(i, "");
    }
    // A missing icon bitmap does not fail the creation; DrawIcon then draws nothing.
    if (m_bmIcons.LoadBitmap(IDB_STATUS_ICONS))
        m_bmIcons.GetBitmap(&m_bmInfo);
    return TRUE;
}

int CMapStatusBar::FindPaneByKey(int nKey) const
{
    // The first match wins. Key 0 is shared by several panes and would find pane 0, so use it for
    // no lookup.
    for (int i = 0; i < kPaneCount; i++)
        if (kPanes[i].nKey == nKey)
            return i;
    return -1;
}

CString CMapStatusBar::CursorText(int x, int y)
{
    CString text;
    // (12, 7) gives "  12,   7", padded to keep the text from jumping as the mouse moves. A
    // negative coordinate empties the pane.
    if (x >= 0 && y >= 0)
        text.Format("%4d,%4d", x, y);
    return text;
}

CString CMapStatusBar::DimensionText(int w, int h)
{
    CString text;
    // One side above zero is enough, so a flat shape 5 wide and 0 high still shows as "   5x   0".
    if (w > 0 || h > 0)
        text.Format("%4dx%4d", w, h);
    return text;
}

CString CMapStatusBar::ZoomText(int nZoom)
{
    CString text;
    // 2 gives "2:1"; zero or less empties the pane.
    if (nZoom > 0)
        text.Format("%d:1", nZoom);
    return text;
}

void CMapStatusBar::SetPaneTextById(LPCSTR lpszText)
{
    // Writes to the first pane, with NULL taken as empty text.
    SetPaneText(0, lpszText != NULL ? lpszText : "");
}

void CMapStatusBar::SetCursorPos(int x, int y)
{
    SetPaneText(FindPaneByKey(keyCursor), CursorText(x, y));
}

void CMapStatusBar::SetDimensions(int w, int h)
{
    SetPaneText(FindPaneByKey(keySize), DimensionText(w, h));
}

void CMapStatusBar::SetZoom(int nZoom)
{
    SetPaneText(FindPaneByKey(keyZoom), ZoomText(nZoom));
}

void CMapStatusBar::DrawIcon(CDC* pDC, int nPane, int nIconX)
{
    // The icon must lie wholly inside the strip, so an indicator state without a picture draws
    // nothing. The test also catches the -1 of a failed pane lookup.
    if (m_bmIcons.m_hObject == NULL || nPane < 0 || nIconX < 0 || nIconX + kIconWidth > m_bmInfo.bmWidth)
        return;
    CRect rc;
    GetItemRect(nPane, &rc);
    CDC mem;
    if (!mem.CreateCompatibleDC(pDC))
        return;
    // The old bitmap goes back in before mem is destroyed, leaving m_bmIcons free to be selected
    // the next time.
    CBitmap* pOld = mem.SelectObject(&m_bmIcons);
    pDC->BitBlt(rc.left, rc.top, kIconWidth, kIconHeight, &mem, nIconX, 0, SRCCOPY);
    if (pOld != NULL)
        mem.SelectObject(pOld);
}

void CMapStatusBar::SetIndicator(int nState)
{
    // Stored before the window test, so a state set early is drawn by the first DoPaint. Later
    // changes are drawn at once without waiting for a paint message.
    m_nIndicator = nState;
    if (m_hWnd == NULL)
        return;
    CClientDC dc(this);
    DrawIcon(&dc, FindPaneByKey(keyIndicator), nState * kIconWidth);
}

void CMapStatusBar::DoPaint(CDC* pDC)
{
    // The base class paints the panes first; icons drawn before it would be covered.
    CStatusBar::DoPaint(pDC);
    CRect rc;
    GetItemRect(kCursorIconPane, &rc);
    m_ptCursorIcon = rc.TopLeft();
    GetItemRect(kSizeIconPane, &rc);
    m_ptSizeIcon = rc.TopLeft();
    DrawIcon(pDC, FindPaneByKey(keyIndicator), m_nIndicator * kIconWidth);
    // 16 and 32 are pixel offsets into the icon strip, not icon numbers.
    DrawIcon(pDC, kCursorIconPane, 16);
    DrawIcon(pDC, kSizeIconPane, 32);
}

INT_PTR CMapStatusBar::OnToolHitTest(CPoint point, TOOLINFOA* pTI, POINT* pTipPos) const
{
    // The base class has the first say; the panes are searched when it reports -1, meaning no hit.
    INT_PTR hit = CStatusBar::OnToolHitTest(point, pTI, pTipPos);
    if (hit != -1)
        return hit;
    for (int i = 0; i < kPaneCount; i++) {
        CRect rc;
        GetItemRect(i, &rc);
        if (!rc.PtInRect(point))
            continue;
        if (kPanes[i].nTip == 0)
            return -1;
        if (pTI != NULL)
            pTI->rect = rc;
        if (pTipPos != NULL) {
            // Centres the tip on the pane and lifts it two thirds of a menu's height above it: a
            // menu height of 20 gives 13 pixels. The point is in client coordinates until
            // ClientToScreen converts it.
            POINT p = { (rc.left + rc.right) / 2, rc.top - ::GetSystemMetrics(SM_CYMENU) * 2 / 3 };
            ClientToScreen(&p);
            *pTipPos = p;
        }
        return (INT_PTR)kPanes[i].nTip;
    }
    return -1;
}

CString CMapStatusBar::IndicatorTip() const
{
    CString text;
    // 3 and 4 are the states with a text of their own, each naming its area; the others give an
    // empty tip.
    if (m_nIndicator == 3)
        text.Format("Area %d is obscured", m_nObscuredArea);
    else if (m_nIndicator == 4)
        text.Format("Area %d missing URL", m_nMissingUrlArea);
    return text;
}

BOOL CMapStatusBar::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pHdr = (NMHDR*)lParam;
    // The message is tested first, because lParam points to an NMHDR in WM_NOTIFY and may be
    // something else in other messages.
    if (message == WM_NOTIFY && pHdr != NULL && pHdr->idFrom == IDS_PANE_INDICATOR &&
        pHdr->code == TTN_GETDISPINFOA) {
        NMTTDISPINFOA* pInfo = (NMTTDISPINFOA*)pHdr;
        // Copies at most what szText holds, with the closing zero, as the returned string dies at
        // the end of the statement.
        lstrcpynA(pInfo->szText, IndicatorTip(), sizeof(pInfo->szText));
        pInfo->lpszText = pInfo->szText;
        if (pResult != NULL)
            *pResult = 0;
        return TRUE;
    }
    return CStatusBar::OnChildNotify(message, wParam, lParam, pResult);
}

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)
IMPLEMENT_DYNCREATE(MyMDIChildWnd, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_WM_QUERYNEWPALETTE()
    ON_WM_PALETTECHANGED()
    ON_COMMAND(ID_PREFERENCES, OnPreferences)
    ON_COMMAND(ID_DEFAULT_HELP, OnHelpIndex)
    ON_WM_COPYDATA()
    ON_MESSAGE(WM_TESSARY_OPEN_HANDOFF, OnOpenHandOff)
END_MESSAGE_MAP()

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!CMDIFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // A class name of our own lets a second copy recognise a live main frame.
    static const char kClass[] = "TessaryMainFrame";
    WNDCLASSA wc;
    // A class can be registered once per process, so an existing registration is used again.
    if (!::GetClassInfoA(AfxGetInstanceHandle(), kClass, &wc)) {
        ZeroMemory(&wc, sizeof(wc));
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hIcon = ::LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
        if (wc.hIcon == NULL)
            wc.hIcon = ::LoadIcon(NULL, IDI_APPLICATION);
        wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
        // Windows takes a system colour plus 1 in place of a brush handle.
        wc.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
        wc.lpszClassName = kClass;
        if (!::RegisterClassA(&wc))
            return FALSE;
    }
    cs.lpszClass = kClass;
    return TRUE;
}

BOOL CMainFrame::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct)
{
    // Other programs can send WM_COPYDATA as well, so blocks without our tag are refused.
    if (pCopyDataStruct == NULL || pCopyDataStruct->dwData != TESSARY_HANDOFF_TAG)
        return FALSE;
    std::vector<CString> names;
    if (!CTessaryApp::ParseHandOffBlock(pCopyDataStruct->lpData, pCopyDataStruct->cbData, names))
        return FALSE;
    // The sender's block is valid during this message only, so the names are kept as copies.
    // Opening is left to a posted message, because the sender is blocked until this handler
    // returns.
    m_handOffNames.insert(m_handOffNames.end(), names.begin(), names.end());
    PostMessage(WM_TESSARY_OPEN_HANDOFF);
    return TRUE;
}

LRESULT CMainFrame::OnOpenHandOff(WPARAM, LPARAM)
{
    std::vector<CString> names;
    // Empties the queue before opening anything. Names that arrive while a document opens go into
    // the fresh list and do not disturb the loop; if two hand-offs were queued, the first message
    // opens both and the second finds nothing.
    names.swap(m_handOffNames);
    ::SetActiveWindow(m_hWnd);
    for (const CString& name : names) {
        // Names longer than a path are cut, as a dropped file's would be.
        AfxGetApp()->OpenDocumentFile(name.Left(MAX_PATH - 1));
    }
    return 0;
}

// Main frame.

namespace {

// The main toolbar's buttons, 0 making a separator.
const UINT kToolbarButtons[] = {
    ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_SEPARATOR, ID_PREFERENCES, ID_SEPARATOR, ID_EDIT_CUT,
    ID_EDIT_COPY, ID_EDIT_PASTE, ID_SEPARATOR, ID_FILE_PRINT, ID_SEPARATOR, ID_APP_ABOUT, ID_HELP_INDEX,
    ID_SEPARATOR, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ,
};

}  // namespace

CMainFrame::~CMainFrame()
{
    if (gpMapStatusBar == &m_wndStatusBar)
        gpMapStatusBar = NULL;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    // Returning -1 from here on makes Windows destroy the window again.
    if (CMDIFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    if (!m_wndToolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadBitmap(IDB_TOOLBAR) ||
        !m_wndToolBar.SetButtons(kToolbarButtons, (int)(sizeof(kToolbarButtons) / sizeof(kToolbarButtons[0]))))
        return -1;
    if (!m_wndStatusBar.Create(this))
        return -1;
    gpMapStatusBar = &m_wndStatusBar;
    // Both the bar and the frame must allow docking before DockControlBar is called.
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);
    // Adds the tool tip styles to those the bar already has; setting them alone would drop its
    // alignment.
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    m_wndStatusBar.SetBarStyle(m_wndStatusBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    RecalcLayout();
    return 0;
}

CView* CMainFrame::ActiveMapView() const
{
    CMDIChildWnd* pChild = MDIGetActive();
    // NULL when no map window is open, which the callers must test.
    return pChild != NULL ? pChild->GetActiveView() : NULL;
}

BOOL CMainFrame::OnQueryNewPalette()
{
    CView* pView = ActiveMapView();
    // The view's answer is the frame's answer; without a view, FALSE says that no palette was
    // realised.
    return pView != NULL ? (BOOL)pView->SendMessage(WM_QUERYNEWPALETTE) : FALSE;
}

void CMainFrame::OnPaletteChanged(CWnd* pFocusWnd)
{
    // The view also gets the handle of the window that changed the palette, so it can tell its own
    // change from another's.
    CView* pView = ActiveMapView();
    if (pView != NULL)
        pView->SendMessage(WM_PALETTECHANGED, (WPARAM)(pFocusWnd != NULL ? pFocusWnd->m_hWnd : NULL));
}

// With a frame help id of 0x80, 0x20080 leads to the contents, as does 0x1E100 from the
// framework's command range. 0x18005 keeps its topic, and so does any request other than
// HELP_CONTEXT.
BOOL CMainFrame::IsContentsRequest(DWORD dwData, UINT nCmd, UINT nFrameHelpId)
{
    // The frame, the map windows and the framework's own commands have no
    // topics of their own.
    return nCmd == HELP_CONTEXT && (dwData == nFrameHelpId + 0x20000 || dwData == 0x20000 + IDR_MAPTYPE ||
                                    (dwData >= 0x1E000 && dwData <= 0x1EFFF));
}

void CMainFrame::WinHelp(DWORD dwData, UINT nCmd)
{
    if (IsContentsRequest(dwData, nCmd, m_nIDHelp)) {
        nCmd = HELP_CONTENTS;
        dwData = 0;
    }
    CMDIFrameWnd::WinHelp(dwData, nCmd);
}

void CMainFrame::OnPreferences()
{
    CPrefsDlg dlg(this);
    // Cancel ends here and leaves the shared pens as they are.
    if (dlg.DoModal() != IDOK)
        return;
    CMapArea::CreateSharedPens();
    CView* pView = ActiveMapView();
    if (pView != NULL)
        pView->UpdateWindow();
}

// Map window frame.

BEGIN_MESSAGE_MAP(MyMDIChildWnd, CMDIChildWnd)
    ON_WM_ICONERASEBKGND()
    ON_WM_SIZE()
END_MESSAGE_MAP()

void MyMDIChildWnd::HideViewAreaList()
{
    // The cast gives NULL both for a missing view and for one of another class, so one test covers
    // the two.
    CTessaryView* pView = dynamic_cast<CTessaryView*>(GetActiveView());
    if (pView != NULL)
        pView->HideAreaList();
}

void MyMDIChildWnd::OnIconEraseBkgnd(CDC* pDC)
{
    HideViewAreaList();
    // Hands the message on to the default handling, which still has to erase the icon's
    // background.
    Default();
}

void MyMDIChildWnd::OnSize(UINT nType, int cx, int cy)
{
    // Not every window manager erases an icon's background: minimising
    // hides the area list too.
    if (nType == SIZE_MINIMIZED)
        HideViewAreaList();
    CMDIChildWnd::OnSize(nType, cx, cy);
}
