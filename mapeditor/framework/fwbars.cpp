// CStatusBar and CToolBar.
#include "mapeditor/framework/fwbars.h"

#include <commctrl.h>

#include "mapeditor/framework/fwapp.h"

// Implements a status bar that draws its own text panes and a toolbar that wraps the Windows
// toolbar control. The status bar keeps its panes in a list. Setters change that list and
// invalidate, and painting and hit rectangles both come from one layout calculation. The toolbar
// keeps its buttons in the control and reads or changes them by messages, so the control must be
// created before images or buttons are added. Both bars refresh command state through small CCmdUI
// adapters that turn a handler's Enable, SetCheck or SetText into a pane or button change.
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

// Room around the panes and between them, in pixels.
static const int kBarBorder = 2;
static const int kPaneGap = 2;

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // The bar styles live in the low word; the window takes only the high one.
    m_dwStyle = dwStyle & 0xFFFF;
    // The class gets no redraw-on-resize style, which is why OnSize invalidates the bar itself.
    // The window starts with zero size and has to be placed by a later layout.
    LPCSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
    return CreateEx(0, lpszClass, NULL, (dwStyle & 0xFFFF0000) | WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                    pParentWnd->m_hWnd, (HMENU)(UINT_PTR)nID);
}

// Measuring and drawing must both use this font, or the pane widths would not fit their text. The
// result is a stock object, so callers never delete it.
HFONT CStatusBar::GetBarFont() const
{
    HFONT hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    return hFont != NULL ? hFont : (HFONT)::GetStockObject(ANSI_VAR_FONT);
}

// Replaces all panes, taking each pane's first text from the string resource with the pane's ID
// and fixing its width to that text. A later SetPaneText does not widen the pane, so the resource
// string should be as long as the longest text expected.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    m_panes.clear();
    HDC hDC = ::GetDC(m_hWnd);
    HGDIOBJ hOld = ::SelectObject(hDC, GetBarFont());
    BOOL ok = TRUE;
    for (int i = 0; i < nIDCount; i++) {
        Pane pane;
        pane.nID = lpIDArray[i];
        pane.nStyle = SBPS_NORMAL;
        pane.cxText = 0;
        if (pane.nID == ID_SEPARATOR) {
            // A separator becomes the frameless pane that absorbs the spare width, with no text of
            // its own.
            pane.nStyle = SBPS_NOBORDERS | SBPS_STRETCH;
        } else if (pane.strText.LoadString(pane.nID)) {
            SIZE size;
            ::GetTextExtentPoint32A(hDC, pane.strText, pane.strText.GetLength(), &size);
            pane.cxText = size.cx;
        } else {
            // A missing string makes the result FALSE, but the pane is still added, empty and with
            // zero width, so that pane indexes keep matching the caller's array.
            ok = FALSE;
        }
        m_panes.push_back(pane);
    }
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(m_hWnd, hDC);
    Invalidate();
    return ok;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (size_t i = 0; i < m_panes.size(); i++)
        if (m_panes[i].nID == nIDFind)
            return (int)i;
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[nIndex].nID : 0;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    // An index out of range leaves the three outputs untouched, so callers should set them
    // beforehand.
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    nID = m_panes[nIndex].nID;
    nStyle = m_panes[nIndex].nStyle;
    cxWidth = m_panes[nIndex].cxText;
}

// cxWidth is the width of the text alone; CalcPaneRects adds the frame for bordered panes. The
// pane's text stays as it was.
void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    m_panes[nIndex].nID = nID;
    m_panes[nIndex].nStyle = nStyle;
    m_panes[nIndex].cxText = cxWidth;
    Invalidate();
}

UINT CStatusBar::GetPaneStyle(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[nIndex].nStyle : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    // An unchanged style returns early. The command updates set styles over and over, and this
    // keeps them from repainting the bar each time.
    if (nIndex < 0 || nIndex >= GetCount() || m_panes[nIndex].nStyle == nStyle)
        return;
    m_panes[nIndex].nStyle = nStyle;
    Invalidate();
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[nIndex].strText : CString();
}

// Returns FALSE only for an index out of range; setting the text it already has counts as success
// but repaints nothing. With bUpdate FALSE the text is stored and shows up at the next repaint.
BOOL CStatusBar::SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    CString text(lpszNewText);
    if (m_panes[nIndex].strText == text)
        return TRUE;
    m_panes[nIndex].strText = text;
    // Panes can be filled before the window exists; only the repaint needs the handle. Since the
    // text does not affect the layout, invalidating this one pane is enough.
    if (bUpdate && m_hWnd != NULL) {
        CRect rc;
        GetItemRect(nIndex, &rc);
        InvalidateRect(&rc);
    }
    return TRUE;
}

// Works in two passes: the first adds up the room of the fixed panes and the gaps, the second
// places the panes from left to right. The result has one rectangle per pane, in pane order, which
// DoPaint and GetItemRect rely on.
void CStatusBar::CalcPaneRects(std::vector<CRect>& rects) const
{
    CRect client;
    GetClientRect(&client);
    client.DeflateRect(kBarBorder, kBarBorder);
    // Bordered panes take room for their frame; the stretching pane takes what is left.
    int fixed = 0, stretch = -1;
    for (size_t i = 0; i < m_panes.size(); i++) {
        const Pane& p = m_panes[i];
        // Only the first pane with SBPS_STRETCH stretches; a further one is counted and placed at
        // its own text width.
        if ((p.nStyle & SBPS_STRETCH) && stretch < 0)
            stretch = (int)i;
        else
            fixed += p.cxText + ((p.nStyle & SBPS_NOBORDERS) ? 0 : 2 * kBarBorder);
        if (i > 0)
            fixed += kPaneGap;
    }
    rects.clear();
    int x = client.left;
    for (size_t i = 0; i < m_panes.size(); i++) {
        const Pane& p = m_panes[i];
        int width = p.cxText + ((p.nStyle & SBPS_NOBORDERS) ? 0 : 2 * kBarBorder);
        // For a client 400 wide the inner width is 396. With a stretching separator and bordered
        // panes of text width 50 and 40, fixed is 54 + 44 + 2 gaps of 2 = 102, so the separator
        // gets 294 and the panes span 2-296, 298-352 and 354-398. In a narrow window the
        // stretching pane stops shrinking at its text width and the later panes run past the right
        // edge.
        if ((int)i == stretch)
            width = client.Width() - fixed > p.cxText ? client.Width() - fixed : p.cxText;
        rects.push_back(CRect(x, client.top, x + width, client.bottom));
        x += width + kPaneGap;
    }
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    std::vector<CRect> rects;
    CalcPaneRects(rects);
    if (nIndex >= 0 && nIndex < (int)rects.size())
        *lpRect = rects[nIndex];
    else
        ::SetRectEmpty(lpRect);
}

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    HDC hDC = ::GetDC(m_hWnd);
    HGDIOBJ hOld = ::SelectObject(hDC, GetBarFont());
    TEXTMETRICA tm;
    ::GetTextMetricsA(hDC, &tm);
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(m_hWnd, hDC);
    // The width 32767 stands for as wide as the frame allows. The height follows the font: a text
    // height of 13 gives 13 + 4 + 4 = 21.
    return CSize(32767, tm.tmHeight + 2 * kBarBorder + 4);
}

void CStatusBar::DoPaint(CDC* pDC)
{
    std::vector<CRect> rects;
    CalcPaneRects(rects);
    HGDIOBJ hOld = ::SelectObject(pDC->m_hDC, GetBarFont());
    pDC->SetBkMode(TRANSPARENT);
    for (size_t i = 0; i < m_panes.size(); i++) {
        const Pane& p = m_panes[i];
        CRect rc = rects[i];
        if (!(p.nStyle & SBPS_NOBORDERS))
            ::DrawEdge(pDC->m_hDC, &rc, (p.nStyle & SBPS_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
        // Takes the frame's share off both sides; for a bordered pane this leaves exactly cxText,
        // the width CalcPaneRects allotted to the text.
        rc.DeflateRect(kBarBorder, 0);
        pDC->SetTextColor(::GetSysColor((p.nStyle & SBPS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
        // DT_NOPREFIX shows an ampersand in the text as it is instead of underlining the next
        // letter.
        pDC->DrawText(p.strText, p.strText.GetLength(), &rc, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    ::SelectObject(pDC->m_hDC, hOld);
}

void CStatusBar::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    ::FillRect(dc.m_hDC, &rc, ::GetSysColorBrush(COLOR_BTNFACE));
    DoPaint(&dc);
}

void CStatusBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    // A new width moves the stretching pane's edge and every pane after it, so the whole bar is
    // redrawn, not just the newly exposed strip.
    Invalidate();
}

LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam)
{
    // The bar's text is its first pane's.
    return GetCount() > 0 && SetPaneText(0, (LPCSTR)lParam);
}

// Feeds a tooltip window that is created on the first mouse move over a bar with CBRS_TOOLTIPS.
// The tip holds at most one tool, the one OnToolHitTest reports, and m_nTipId remembers it, with
// -1 for none.
void CStatusBar::OnMouseMove(UINT nFlags, CPoint point)
{
    Default();
    if (!(m_dwStyle & CBRS_TOOLTIPS))
        return;
    if (m_hWndTip == NULL) {
        m_hWndTip = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, NULL, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                      0, 0, 0, 0, m_hWnd, NULL, AfxGetInstanceHandle(), NULL);
        if (m_hWndTip == NULL)
            return;
    }
    TOOLINFOA ti = {};
    ti.cbSize = sizeof(ti);
    ti.hwnd = m_hWnd;
    POINT pos = { 0, 0 };
    INT_PTR id = OnToolHitTest(point, &ti, &pos);
    if (id != m_nTipId) {
        // One tool at a time: the pane under the mouse.
        if (m_nTipId != -1) {
            // The tip control identifies a tool by its window and uId together, so both must match
            // the values used when it was added.
            TOOLINFOA old = {};
            old.cbSize = sizeof(old);
            old.hwnd = m_hWnd;
            old.uId = (UINT_PTR)m_nTipId;
            ::SendMessageA(m_hWndTip, TTM_DELTOOL, 0, (LPARAM)&old);
        }
        m_nTipId = id;
        if (id != -1) {
            ti.uId = (UINT_PTR)id;
            ti.uFlags = 0;
            // The text is not stored in the tool; the tip asks for it with TTN_GETDISPINFO, which
            // OnNotify answers.
            ti.lpszText = LPSTR_TEXTCALLBACKA;
            ::SendMessageA(m_hWndTip, TTM_ADDTOOL, 0, (LPARAM)&ti);
        }
    }
    // Kept for OnNotify, which places the tip there when it is about to show.
    m_ptTip = pos;
    // The tool is added without TTF_SUBCLASS, so the tip sees no mouse messages unless they are
    // relayed. This comes after the change of tool so that the tip judges the move against the
    // current pane.
    MSG msg = { m_hWnd, WM_MOUSEMOVE, (WPARAM)nFlags, MAKELPARAM(point.x, point.y), 0, { 0, 0 } };
    ::SendMessageA(m_hWndTip, TTM_RELAYEVENT, 0, (LPARAM)&msg);
}

void CStatusBar::OnDestroy()
{
    if (m_hWndTip != NULL)
        ::DestroyWindow(m_hWndTip);
    // Clearing the handle and the tool ID lets a window created later for the same object start
    // with a fresh tip.
    m_hWndTip = NULL;
    m_nTipId = -1;
    Default();
}

// Handles only notifications from the bar's own tip; everything else goes to the base class.
BOOL CStatusBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pHdr = (NMHDR*)lParam;
    if (pHdr == NULL || m_hWndTip == NULL || pHdr->hwndFrom != m_hWndTip)
        return CControlBar::OnNotify(wParam, lParam, pResult);
    if (pHdr->code == TTN_GETDISPINFOA) {
        // OnChildNotify is asked first and can supply its own text; the string resource is used
        // only when it declines.
        if (OnChildNotify(WM_NOTIFY, wParam, lParam, pResult))
            return TRUE;
        NMTTDISPINFOA* pInfo = (NMTTDISPINFOA*)pHdr;
        CString tip;
        tip.LoadString((UINT)pHdr->idFrom);
        // The tool ID doubles as a string resource ID, and the tip is the part after the first
        // newline: "Ready\nProgram state" gives "Program state". A string without a newline, or a
        // missing one, gives an empty tip.
        int nl = tip.Find('\n');
        tip = nl >= 0 ? tip.Mid(nl + 1) : CString();
        // Copies into the notification's own buffer because the local string is gone once this
        // returns; longer text is cut to fit, including the terminating zero.
        lstrcpynA(pInfo->szText, tip, sizeof(pInfo->szText));
        pInfo->lpszText = pInfo->szText;
        *pResult = 0;
        return TRUE;
    }
    // m_ptTip must be in screen coordinates, as the tip is a popup window. A tip of 80 by 20 with
    // m_ptTip at (300, 500) gets its top left corner at (260, 490). The TRUE result tells the
    // control that the tip has been placed, so it does not apply its own position.
    if (pHdr->code == TTN_SHOW) {
        // Centred over the pane, above the bar.
        CRect rc;
        ::GetWindowRect(m_hWndTip, &rc);
        ::SetWindowPos(m_hWndTip, NULL, m_ptTip.x - rc.Width() / 2, m_ptTip.y - rc.Height() / 2, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        *pResult = TRUE;
        return TRUE;
    }
    return TRUE;
}

namespace {

// Update requests of a pane: its enabled state and its text.
class CStatusCmdUI : public CCmdUI {
public:
    CStatusBar* m_pBar;
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        // Clears only the disabled bit and sets it again if needed, so borders, stretching and the
        // raised look survive.
        UINT style = m_pBar->GetPaneStyle(m_nIndex) & ~SBPS_DISABLED;
        m_pBar->SetPaneStyle(m_nIndex, bOn ? style : style | SBPS_DISABLED);
    }
    // A checked pane is drawn with a raised edge instead of a sunken one; any nonzero nCheck
    // counts as checked.
    void SetCheck(int nCheck) override
    {
        UINT style = m_pBar->GetPaneStyle(m_nIndex) & ~SBPS_POPOUT;
        m_pBar->SetPaneStyle(m_nIndex, nCheck ? style | SBPS_POPOUT : style);
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn); }
    void SetText(LPCSTR lpszText) override { m_pBar->SetPaneText(m_nIndex, lpszText); }
};

// Update requests of a toolbar button.
class CToolCmdUI : public CCmdUI {
public:
    CToolBar* m_pBar;
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        // The message is sent only when the state differs, so repeated updates do not make the
        // button flicker.
        if (m_pBar->IsButtonEnabled(m_nID) != bOn)
            m_pBar->SendMessage(TB_ENABLEBUTTON, m_nID, MAKELONG(bOn != FALSE, 0));
    }
    void SetCheck(int nCheck) override
    {
        if ((m_pBar->IsButtonChecked(m_nID) != 0) != (nCheck != 0))
            m_pBar->SendMessage(TB_CHECKBUTTON, m_nID, MAKELONG(nCheck != 0, 0));
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn); }
    // A button's picture does not depend on command text, so text updates are dropped.
    void SetText(LPCSTR) override {}
};

}  // namespace

// Runs one command update per pane, with the pane's ID as the command. The pane count is read
// once, so a handler must not shorten the pane list during the pass.
void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CStatusCmdUI state;
    state.m_pBar = this;
    state.m_pOther = this;
    state.m_nIndexMax = (UINT)GetCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        state.m_nID = m_panes[state.m_nIndex].nID;
        // Separators carry no command. FALSE is passed instead of bDisableIfNoHndler, so a pane
        // that merely shows text is not greyed for want of a handler.
        if (state.m_nID != ID_SEPARATOR)
            state.DoUpdate(pTarget, FALSE);
    }
}

// Toolbar.

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CSize CToolBar::CalcFloatingSize()
{
    // The size is that of a single row, so a column is first laid out flat; otherwise the last
    // button's right edge would give the width of one button only.
    if (m_bVertical)
        SetVertical(FALSE);
    DWORD size = (DWORD)SendMessage(TB_GETBUTTONSIZE);
    CRect last(0, 0, 0, 0);
    int n = GetCount();
    if (n > 0)
        GetItemRect(n - 1, &last);
    // With the last button ending at 200 and buttons 22 high, the result is 204 by 26.
    return CSize(last.right + 4, HIWORD(size) + 4);
}

void CToolBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    POINT p = { point.x, point.y };
    // TB_HITTEST gives zero or more on a real button and a negative value on a separator or empty
    // space. Double clicks on buttons, or on a bar that cannot dock, stay with the control; the
    // others switch between docked and floating.
    if (m_dwDockStyle == 0 || SendMessage(TB_HITTEST, 0, (LPARAM)&p) >= 0) {
        Default();
        return;
    }
    CFrameWnd* pFrame = GetDockingFrame();
    if (pFrame == NULL)
        return;
    if (IsFloating()) {
        pFrame->DockControlBar(this);
    } else {
        CRect rc;
        GetWindowRect(&rc);
        // The floating bar appears at the same left edge, 8 pixels below where it was docked.
        pFrame->FloatControlBar(this, CPoint(rc.left, rc.bottom + 8));
    }
}

BOOL CToolBar::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    ::FillRect(pDC->m_hDC, &rc, ::GetSysColorBrush(COLOR_BTNFACE));
    return TRUE;
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    static BOOL bInit = FALSE;
    if (!bInit) {
        INITCOMMONCONTROLSEX icc = { sizeof(icc), ICC_BAR_CLASSES };
        ::InitCommonControlsEx(&icc);
        bInit = TRUE;
    }
    m_dwStyle = dwStyle & 0xFFFF;
    // The frame lays the bar out: the control must not place itself.
    DWORD style = (dwStyle & 0xFFFF0000) | WS_CHILD | WS_CLIPSIBLINGS | TBSTYLE_TOOLTIPS | CCS_NORESIZE |
                  CCS_NOPARENTALIGN | CCS_NODIVIDER;
    if (!CreateEx(0, TOOLBARCLASSNAMEA, NULL, style, 0, 0, 0, 0, pParentWnd->m_hWnd, (HMENU)(UINT_PTR)nID))
        return FALSE;
    // The control must know the size of TBBUTTON before any button is added, and the image size
    // before any bitmap is.
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELONG(16, 15));
    return TRUE;
}

BOOL CToolBar::LoadBitmap(UINT nIDResource)
{
    HBITMAP hBitmap = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
    if (hBitmap == NULL)
        return FALSE;
    // The bitmap is loaded here only to be measured, then freed; the control loads its own copy
    // from the resource. Images are 16 pixels wide, so a strip of 160 pixels holds 10.
    BITMAP bm;
    ::GetObjectA(hBitmap, sizeof(bm), &bm);
    ::DeleteObject(hBitmap);
    TBADDBITMAP tb = { AfxGetResourceHandle(), nIDResource };
    return SendMessage(TB_ADDBITMAP, bm.bmWidth / 16, (LPARAM)&tb) != -1;
}

// For a separator iImage is its width in pixels, not an image number, and nID is ignored in favour
// of command 0. A new button starts enabled and unchecked.
void CToolBar::InsertButton(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    TBBUTTON b = {};
    b.idCommand = (int)nID;
    b.fsState = TBSTATE_ENABLED;
    if (nStyle & TBBS_SEPARATOR) {
        b.fsStyle = TBSTYLE_SEP;
        b.iBitmap = iImage;   // the separator's width
        b.idCommand = 0;
    } else {
        b.fsStyle = (nStyle & TBBS_CHECKBOX) ? TBSTYLE_CHECK : TBSTYLE_BUTTON;
        b.iBitmap = iImage;
    }
    SendMessage(TB_INSERTBUTTON, nIndex, (LPARAM)&b);
}

// Replaces all buttons. Images are numbered in order over the real buttons only: the IDs A, B,
// ID_SEPARATOR, C get images 0 and 1, an 8 pixel gap, then image 2. The bitmap strip must
// therefore have no empty cell for a separator.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    while (GetCount() > 0)
        SendMessage(TB_DELETEBUTTON, 0);
    int image = 0;
    for (int i = 0; i < nIDCount; i++) {
        if (lpIDArray[i] == ID_SEPARATOR)
            InsertButton(i, 0, TBBS_SEPARATOR, 8);
        else
            InsertButton(i, lpIDArray[i], TBBS_BUTTON, image++);
    }
    SendMessage(TB_AUTOSIZE);
    return TRUE;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    // The button is deleted and inserted anew, so its earlier enabled and checked state is not
    // carried over.
    SendMessage(TB_DELETEBUTTON, nIndex);
    InsertButton(nIndex, nID, nStyle, iImage);
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const
{
    TBBUTTON b = {};
    // On a bad index the outputs keep the caller's values.
    if (!SendMessage(TB_GETBUTTON, nIndex, (LPARAM)&b))
        return;
    nID = (UINT)b.idCommand;
    nStyle = (b.fsStyle & TBSTYLE_SEP) ? TBBS_SEPARATOR : (b.fsStyle & TBSTYLE_CHECK) ? TBBS_CHECKBOX : TBBS_BUTTON;
    iImage = b.iBitmap;
}

int CToolBar::GetCount() const
{
    return (int)SendMessage(TB_BUTTONCOUNT);
}

int CToolBar::CommandToIndex(UINT nIDFind) const
{
    return (int)SendMessage(TB_COMMANDTOINDEX, nIDFind);
}

UINT CToolBar::GetItemID(int nIndex) const
{
    TBBUTTON b = {};
    // Returns 0 for a bad index and also for a separator, which InsertButton stores with command
    // 0.
    return SendMessage(TB_GETBUTTON, nIndex, (LPARAM)&b) ? (UINT)b.idCommand : 0;
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    if (!SendMessage(TB_GETITEMRECT, nIndex, (LPARAM)lpRect))
        ::SetRectEmpty(lpRect);
}

void CToolBar::SetVertical(BOOL bVertical)
{
    // Docked on a left or right edge the buttons stand in one column:
    // every button ends a row.
    int n = GetCount();
    for (int i = 0; i < n; i++) {
        TBBUTTON b = {};
        if (!SendMessage(TB_GETBUTTON, i, (LPARAM)&b))
            continue;
        BYTE state = bVertical ? (BYTE)(b.fsState | TBSTATE_WRAP) : (BYTE)(b.fsState & ~TBSTATE_WRAP);
        // Buttons already in the wanted state are left alone, which saves needless messages and
        // redraws.
        if (state == b.fsState)
            continue;
        if (b.fsStyle & TBSTYLE_SEP) {
            // Separators have no command to address: put them back whole.
            b.fsState = state;
            // Deleting and then inserting at the same index keeps the count and the positions of
            // the remaining buttons valid for the loop.
            SendMessage(TB_DELETEBUTTON, i);
            SendMessage(TB_INSERTBUTTON, i, (LPARAM)&b);
        } else {
            SendMessage(TB_SETSTATE, b.idCommand, MAKELONG(state, 0));
        }
    }
    m_bVertical = bVertical;
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // m_bVertical and bHorz are opposites when the layout already fits; equal values mean the bar
    // has to be turned. The comparison needs both to be plain TRUE or FALSE.
    if (m_bVertical == bHorz)
        SetVertical(!bHorz);
    DWORD size = (DWORD)SendMessage(TB_GETBUTTONSIZE);
    // The long side is given as 32767, as much as the frame allows, and the short side is one
    // button plus 4 pixels: buttons 23 by 22 give a row 26 high or a column 27 wide.
    if (bHorz)
        return CSize(32767, HIWORD(size) + 4);
    return CSize(LOWORD(size) + 4, 32767);
}

// Reads each button back from the control to learn its command, skipping separators. Unlike the
// status bar it passes bDisableIfNoHndler on, so the caller decides what happens to buttons
// without a handler.
void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CToolCmdUI state;
    state.m_pBar = this;
    state.m_pOther = this;
    state.m_nIndexMax = (UINT)GetCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        TBBUTTON b = {};
        if (!SendMessage(TB_GETBUTTON, state.m_nIndex, (LPARAM)&b) || (b.fsStyle & TBSTYLE_SEP))
            continue;
        state.m_nID = (UINT)b.idCommand;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}
