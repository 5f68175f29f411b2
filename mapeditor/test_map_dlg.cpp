// CTestNoteDlg and CTestMapDlg.
#include "mapeditor/test_map_dlg.h"

#include <algorithm>

#include "mapeditor/map_area.h"
#include "mapeditor/tessary_app.h"
#include "tessary_dialog_ids.h"

// Backs a map test with two dialogs: a note whose check box is kept in the application's
// preferences, and a window that looks up areas under the mouse. OnInitDialog reads the picture
// and the default URL, so both must be set before the test window opens. It computes m_rcPicture,
// which OnPaint fills and OnSetCursor uses to turn the mouse position into a picture point for
// AreaAt. m_nShownArea remembers whose URL is in the edit box.
BEGIN_MESSAGE_MAP(CTestNoteDlg, CDialog)
END_MESSAGE_MAP()

CTestNoteDlg::CTestNoteDlg(CWnd* pParent) : CDialog(IDD_TEST_NOTE, pParent)
{
}

BOOL CTestNoteDlg::OnInitDialog()
{
    CTessaryApp* pApp = GetTessaryApp();
    // Set before the base call, because CDialog::OnInitDialog runs DoDataExchange, which copies
    // this value into the check box.
    m_bNeverShow = pApp != NULL ? pApp->m_prefs.neverShowWarning : FALSE;
    return CDialog::OnInitDialog();
}

void CTestNoteDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_NEVER_SHOW, m_bNeverShow);
}

void CTestNoteDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    CTessaryApp* pApp = GetTessaryApp();
    // Both sides are reduced to true or false, so the preferences are saved only when the choice
    // really changed.
    if (pApp != NULL && (m_bNeverShow != 0) != (pApp->m_prefs.neverShowWarning != 0)) {
        pApp->m_prefs.neverShowWarning = m_bNeverShow ? 1 : 0;
        pApp->SavePreferences();
    }
    EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CTestMapDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CTestMapDlg::CTestMapDlg(CWnd* pParent) : CDialog(IDD_TEST_MAP, pParent)
{
}

int CTestMapDlg::AreaAt(CMapArea* const* ppAreas, int nCount, int x, int y)
{
    // The lowest index wins where areas overlap: if areas 1 and 3 both cover the point, the result
    // is 1. Null entries are skipped.
    for (int i = 0; i < nCount; i++)
        if (ppAreas[i] != NULL && ppAreas[i]->HitTest(x, y) != hitNone)
            return i;
    return -1;
}

BOOL CTestMapDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_btnDone.SubclassDlgItem(IDOK, this);
    m_stcURL.SubclassDlgItem(IDC_TEST_URL_LABEL, this);
    m_edtURL.SubclassDlgItem(IDC_TEST_URL, this);
    CWnd* pFrame = GetDlgItem(IDC_TEST_FRAME);

    CRect before, desktop;
    GetWindowRect(&before);
    CWnd::GetDesktopWindow()->GetWindowRect(&desktop);
    MoveWindow(&desktop);
    // The growth in size drives the child layout: a 400x300 dialog on a 1024x768 desktop gives dx
    // 624 and dy 468. The button moves by both, the label only down, the URL box also widens, and
    // the frame grows.
    int dx = desktop.Width() - before.Width(), dy = desktop.Height() - before.Height();
    auto moveChild = [this](CWnd* pChild, int mx, int my, int gx, int gy) {
        if (pChild == NULL || pChild->m_hWnd == NULL)
            return;
        CRect r;
        pChild->GetWindowRect(&r);
        // MoveWindow on a child takes the parent's client coordinates, while GetWindowRect gives
        // screen ones.
        ScreenToClient(&r);
        pChild->MoveWindow(r.left + mx, r.top + my, r.Width() + gx, r.Height() + gy);
    };
    moveChild(&m_btnDone, dx, dy, 0, 0);
    moveChild(&m_stcURL, 0, dy, 0, 0);
    moveChild(&m_edtURL, 0, dy, dx, 0);
    moveChild(pFrame, 0, 0, dx, dy);

    // Outside every area (and before the mouse moves) the default URL shows.
    m_edtURL.SetWindowText(m_strDefaultURL);
    m_nShownArea = -1;
    Invalidate();
    // Being posted, this reaches OnSetCursor only after m_rcPicture is set below, and updates the
    // URL without waiting for the mouse to move.
    PostMessage(WM_SETCURSOR, 1, 1234);

    CRect frame(0, 0, 0, 0);
    if (pFrame != NULL) {
        pFrame->GetWindowRect(&frame);
        ScreenToClient(&frame);
    }
    frame.DeflateRect(4, 4);
    int w = frame.Width(), h = frame.Height();
    // A picture larger than the frame is cropped, not shrunk; a smaller one is centred. In a
    // 600x400 frame a 200x500 picture shows 200x400, starting 200 pixels in from the left.
    if (m_pImage != NULL) {
        w = std::min(w, (int)m_pImage->width);
        h = std::min(h, (int)m_pImage->height);
    }
    int left = frame.left + (frame.Width() - w) / 2, top = frame.top + (frame.Height() - h) / 2;
    m_rcPicture.SetRect(left, top, left + w, top + h);
    return TRUE;
}

void CTestMapDlg::OnPaint()
{
    CPaintDC dc(this);
    if (m_pImage == NULL || m_pImage->info == NULL)
        return;
    HPALETTE hOld = NULL;
    if (m_pPalette != NULL && m_pPalette->m_hObject != NULL) {
        hOld = ::SelectPalette(dc.m_hDC, (HPALETTE)m_pPalette->m_hObject, FALSE);
        ::RealizePalette(dc.m_hDC);
    }
    // The top rows of the bottom-up bitmap: the part the hit test measures from.
    int w = m_rcPicture.Width(), h = m_rcPicture.Height();
    ::StretchDIBits(dc.m_hDC, m_rcPicture.left, m_rcPicture.top, w, h, 0, m_pImage->height - h, w, h,
                    m_pImage->bits, m_pImage->info, DIB_RGB_COLORS, SRCCOPY);
    if (hOld != NULL)
        ::SelectPalette(dc.m_hDC, hOld, FALSE);
}

BOOL CTestMapDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    POINT pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    int index = -1;
    int count = m_pnAreaCount != NULL ? *m_pnAreaCount : 0;
    if (m_rcPicture.PtInRect(pt) && count > 0 && m_ppAreas != NULL)
        index = AreaAt(m_ppAreas, count, pt.x - m_rcPicture.left, pt.y - m_rcPicture.top);
    // The text is rewritten only when the area changes, not on each mouse message.
    if (index != m_nShownArea) {
        m_edtURL.SetWindowText(index >= 0 ? (LPCSTR)m_ppAreas[index]->m_strURL : (LPCSTR)m_strDefaultURL);
        m_nShownArea = index;
    }
    return (BOOL)Default();
}
