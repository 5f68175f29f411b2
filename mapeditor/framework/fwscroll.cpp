// CScrollView.
#include "mapeditor/framework/fwscroll.h"

#include <algorithm>

#include "mapeditor/framework/fwframe.h"

// Shows a picture larger than its window by moving the drawing origin with the scroll bars. The
// scroll position is kept in the bars themselves; drawing, stepping and resizing read it back from
// there. SetScrollSizes stores the size and steps, and UpdateBars turns the size into bar ranges
// when it or the window changes. Bar messages pass through OnHScroll or OnVScroll to OnScroll and
// then OnScrollBy, which limits the position and moves the pixels.
IMPLEMENT_DYNAMIC(CScrollView, CView)

const SIZE CScrollView::sizeDefault = { 0, 0 };

BEGIN_MESSAGE_MAP(CScrollView, CView)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine)
{
    m_nMapMode = nMapMode;
    m_totalDev = sizeTotal;
    // Defaults: a tenth of the total per page and a tenth of a page per line.
    m_pageDev = sizePage.cx != 0 || sizePage.cy != 0 ? CSize(sizePage) : CSize(sizeTotal.cx / 10, sizeTotal.cy / 10);
    m_lineDev = sizeLine.cx != 0 || sizeLine.cy != 0 ? CSize(sizeLine) : CSize(m_pageDev.cx / 10, m_pageDev.cy / 10);
    // A small picture rounds the line step down to nothing: a total of 60 gives a page of 6 and a
    // line of 6 / 10 = 0, and the arrows would not move at all.
    if (m_lineDev.cx < 1)
        m_lineDev.cx = 1;
    if (m_lineDev.cy < 1)
        m_lineDev.cy = 1;
    if (m_hWnd != NULL) {
        UpdateBars();
        Invalidate(TRUE);
    }
}

CPoint CScrollView::GetDeviceScrollPosition() const
{
    return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
}

void CScrollView::OnPrepareDC(CDC* pDC)
{
    CPoint pos = GetDeviceScrollPosition();
    pDC->SetMapMode(m_nMapMode);
    // With the position at (30, 50), picture point (30, 50) is drawn at the client's top left
    // corner.
    pDC->SetViewportOrg(-pos.x, -pos.y);
}

void CScrollView::UpdateBars()
{
    // Showing or hiding a bar changes the client area and so sends WM_SIZE, whose handler calls
    // this method again; the flag stops that recursion.
    if (m_bInsideUpdate)
        return;
    m_bInsideUpdate = TRUE;
    // Bars appear only when the view does not fit; showing one narrows the
    // room for the other, so decide twice.
    CRect rc;
    GetClientRect(&rc);
    CSize client = rc.Size();
    DWORD style = GetStyle();
    if (style & WS_VSCROLL)
        client.cx += ::GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL)
        client.cy += ::GetSystemMetrics(SM_CYHSCROLL);
    // client is now the room without bars. With 17-pixel bars, a 500 x 390 picture in 480 x 400
    // needs the horizontal bar; that leaves 400 - 17 = 383 rows for 390, so the vertical one is
    // needed too.
    BOOL bHorz = m_totalDev.cx > client.cx;
    BOOL bVert = m_totalDev.cy > client.cy;
    if (bHorz && !bVert)
        bVert = m_totalDev.cy > client.cy - ::GetSystemMetrics(SM_CYHSCROLL);
    if (bVert && !bHorz)
        bHorz = m_totalDev.cx > client.cx - ::GetSystemMetrics(SM_CXVSCROLL);
    if (bVert)
        client.cx -= ::GetSystemMetrics(SM_CXVSCROLL);
    if (bHorz)
        client.cy -= ::GetSystemMetrics(SM_CYHSCROLL);

    CPoint pos = GetDeviceScrollPosition();
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // The range ends at total - 1 and the page is the client size, so the last reachable position
    // is total - client: 500 - 463 = 37. A position beyond it, left from a smaller window, is
    // pulled back.
    si.nMax = bHorz ? m_totalDev.cx - 1 : 0;
    si.nPage = bHorz ? client.cx : 0;
    si.nPos = bHorz ? std::min<int>(pos.x, m_totalDev.cx - client.cx) : 0;
    int newX = si.nPos;
    SetScrollInfo(SB_HORZ, &si, TRUE);
    si.nMax = bVert ? m_totalDev.cy - 1 : 0;
    si.nPage = bVert ? client.cy : 0;
    si.nPos = bVert ? std::min<int>(pos.y, m_totalDev.cy - client.cy) : 0;
    int newY = si.nPos;
    SetScrollInfo(SB_VERT, &si, TRUE);
    ShowScrollBar(SB_HORZ, bHorz);
    ShowScrollBar(SB_VERT, bVert);
    // A position changed here was not scrolled on screen, so the pixels are in the wrong place and
    // everything is repainted.
    if (newX != pos.x || newY != pos.y)
        Invalidate(TRUE);
    m_bInsideUpdate = FALSE;
}

void CScrollView::ScrollToPosition(POINT pt)
{
    CPoint pos = GetDeviceScrollPosition();
    OnScrollBy(CSize(pt.x - pos.x, pt.y - pos.y), TRUE);
}

// Returns whether the position would change; with bDoScroll FALSE it only tests that. A direction
// without a bar stays where it is.
BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    DWORD style = GetStyle();
    int x = GetScrollPos(SB_HORZ), y = GetScrollPos(SB_VERT);
    int newX = x, newY = y;
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE;
    if ((style & WS_HSCROLL) && GetScrollInfo(SB_HORZ, &si)) {
        int maxPos = si.nMax - (int)si.nPage + 1;
        newX = std::max(0, std::min(x + (int)sizeScroll.cx, maxPos));
    }
    if ((style & WS_VSCROLL) && GetScrollInfo(SB_VERT, &si)) {
        int maxPos = si.nMax - (int)si.nPage + 1;
        newY = std::max(0, std::min(y + (int)sizeScroll.cy, maxPos));
    }
    if (newX == x && newY == y)
        return FALSE;
    if (bDoScroll) {
        ScrollWindow(x - newX, y - newY);
        if (newX != x)
            SetScrollPos(SB_HORZ, newX);
        if (newY != y)
            SetScrollPos(SB_VERT, newY);
    }
    return TRUE;
}

BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    // Low byte: the horizontal bar's code; high byte: the vertical one's.
    int x = GetScrollPos(SB_HORZ), y = GetScrollPos(SB_VERT);
    int dx = 0, dy = 0;
    switch (LOBYTE(nScrollCode)) {
    case SB_TOP: dx = -x; break;
    // The whole size overshoots the end; OnScrollBy cuts it to the last position.
    case SB_BOTTOM: dx = m_totalDev.cx; break;
    case SB_LINEUP: dx = -m_lineDev.cx; break;
    case SB_LINEDOWN: dx = m_lineDev.cx; break;
    case SB_PAGEUP: dx = -m_pageDev.cx; break;
    case SB_PAGEDOWN: dx = m_pageDev.cx; break;
    case SB_THUMBTRACK: dx = (int)nPos - x; break;
    }
    switch (HIBYTE(nScrollCode)) {
    case SB_TOP: dy = -y; break;
    case SB_BOTTOM: dy = m_totalDev.cy; break;
    case SB_LINEUP: dy = -m_lineDev.cy; break;
    case SB_LINEDOWN: dy = m_lineDev.cy; break;
    case SB_PAGEUP: dy = -m_pageDev.cy; break;
    case SB_PAGEDOWN: dy = m_pageDev.cy; break;
    case SB_THUMBTRACK: dy = (int)nPos - y; break;
    }
    return OnScrollBy(CSize(dx, dy), bDoScroll);
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (nSBCode == SB_THUMBTRACK || nSBCode == SB_THUMBPOSITION) {
        // The 16-bit position of the message is too small for big pictures.
        SCROLLINFO si = { sizeof(si), SIF_TRACKPOS };
        if (GetScrollInfo(SB_HORZ, &si))
            nPos = si.nTrackPos;
        // OnScroll has no case for the final thumb position, so it is handled as one more tracking
        // step.
        nSBCode = SB_THUMBTRACK;
    }
    // 0xFF matches no case in OnScroll, so the other direction gets a step of 0.
    OnScroll(MAKEWORD(nSBCode, 0xFF), nPos);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (nSBCode == SB_THUMBTRACK || nSBCode == SB_THUMBPOSITION) {
        SCROLLINFO si = { sizeof(si), SIF_TRACKPOS };
        if (GetScrollInfo(SB_VERT, &si))
            nPos = si.nTrackPos;
        nSBCode = SB_THUMBTRACK;
    }
    OnScroll(MAKEWORD(0xFF, nSBCode), nPos);
}

void CScrollView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    UpdateBars();
}

// The frame changes by the difference between wanted and present client size, so its borders and
// bars keep their room. Shrinking a 500 x 600 client to a 300 x 900 picture with 17-pixel bars
// gives 300 x 600, then 317 x 600 to fit the vertical bar, so the frame gets 183 narrower.
void CScrollView::ResizeParentToFit(BOOL bShrinkOnly)
{
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame == NULL)
        return;
    // The client as it would be without scroll bars.
    CRect rcView;
    GetClientRect(&rcView);
    CSize client = rcView.Size();
    if (GetStyle() & WS_VSCROLL)
        client.cx += ::GetSystemMetrics(SM_CXVSCROLL);
    if (GetStyle() & WS_HSCROLL)
        client.cy += ::GetSystemMetrics(SM_CYHSCROLL);
    CSize want = m_totalDev;
    if (bShrinkOnly) {
        want.cx = std::min((int)want.cx, (int)client.cx);
        want.cy = std::min((int)want.cy, (int)client.cy);
    }
    // A direction that still scrolls keeps room for its bar, so that the
    // other direction need not scroll too.
    if (want.cy < m_totalDev.cy)
        want.cx += ::GetSystemMetrics(SM_CXVSCROLL);
    if (want.cx < m_totalDev.cx)
        want.cy += ::GetSystemMetrics(SM_CYHSCROLL);
    if (bShrinkOnly) {
        want.cx = std::min((int)want.cx, (int)client.cx);
        want.cy = std::min((int)want.cy, (int)client.cy);
    }
    CRect rcFrame;
    pFrame->GetWindowRect(&rcFrame);
    pFrame->SetWindowPos(NULL, 0, 0, rcFrame.Width() + want.cx - client.cx, rcFrame.Height() + want.cy - client.cy,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
