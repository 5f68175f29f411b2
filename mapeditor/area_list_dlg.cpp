// CAreaListDlg.
#include "mapeditor/area_list_dlg.h"

#include <vector>

#include "mapeditor/map_area.h"
#include "mapeditor/tessary_view.h"
#include "tessary_ids.h"

// Shows a map's areas as an owner-drawn list on behalf of a view. FillList reads the areas through
// m_pAreas and m_pCount and notes in the item data which entries have no URL; DrawEntry reads that
// note to choose the red background and the icon. UpdateButtons keeps m_nCurrent, the selection,
// the URL box and the buttons in step. User actions go back to the view, directly for a selection
// and as posted commands for the rest.
void CAreaListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    if (m_pDialog != NULL)
        m_pDialog->DrawEntry(lpDIS);
}

BEGIN_MESSAGE_MAP(CAreaListDlg, CDialog)
    ON_LBN_SELCHANGE(IDC_AREA_LIST, OnSelChange)
    ON_LBN_DBLCLK(IDC_AREA_LIST, OnDblClk)
    ON_BN_CLICKED(ID_EDIT_AREA_INFO, OnEdit)
    ON_BN_CLICKED(ID_DELETE_AREA, OnDelete)
    ON_BN_CLICKED(ID_MOVE_DOWN, OnDown)
    ON_BN_CLICKED(ID_MOVE_UP, OnUp)
    ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

CAreaListDlg::CAreaListDlg()
{
    m_list.m_pDialog = this;
    if (m_bmWarning.LoadBitmap(IDB_WARNING)) {
        BITMAP bm;
        m_bmWarning.GetBitmap(&bm);
        // The bitmap holds two equal halves, the image on the left and its mask on the right, so a
        // 32 by 16 bitmap gives a 16 by 16 icon.
        m_cxIcon = bm.bmWidth / 2;
        m_cyIcon = bm.bmHeight;
    }
    m_dcIcon.CreateCompatibleDC(NULL);
    // EntryText uses the area's kind as the index into m_strKind, so this order must match the
    // kind values; slot 5 serves any other value.
    static const UINT kKinds[5] = { IDS_KIND_RECT, IDS_KIND_CIRCLE, IDS_KIND_POLY, IDS_KIND_ELLIPSE, IDS_KIND_POINT };
    for (int i = 0; i < 5; i++) {
        m_strKind[i].LoadString(kKinds[i]);
        m_strKind[i].MakeLower();
    }
    m_strKind[5].LoadString(IDS_KIND_UNKNOWN);
    MakeColours();
}

CAreaListDlg::~CAreaListDlg()
{
    if (m_hWnd != NULL)
        DestroyWindow();
}

void CAreaListDlg::MakeColours()
{
    // This runs again after a colour change, so the old brushes are released before new ones are
    // created.
    m_brSelection.DeleteObject();
    m_brWindow.DeleteObject();
    m_brWarning.DeleteObject();
    m_brSelection.CreateSysColorBrush(COLOR_HIGHLIGHT);
    m_brWindow.CreateSysColorBrush(COLOR_WINDOW);
    m_brWarning.CreateSolidBrush(RGB(255, 0, 0));
    m_crSelectedText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    m_crText = ::GetSysColor(COLOR_WINDOWTEXT);
}

BOOL CAreaListDlg::Create(CTessaryView* pView)
{
    m_pView = pView;
    return CDialog::Create(IDD_AREA_LIST, pView);
}

void CAreaListDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, ID_MOVE_DOWN, m_btnDown);
    DDX_Control(pDX, ID_MOVE_UP, m_btnUp);
    DDX_Control(pDX, ID_EDIT_AREA_INFO, m_btnEdit);
    DDX_Control(pDX, ID_DELETE_AREA, m_btnDelete);
    DDX_Control(pDX, IDC_AREA_LIST, m_list);
    DDX_Control(pDX, IDC_AREA_LIST_URL, m_editURL);
}

BOOL CAreaListDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    UpdateData(FALSE);
    return TRUE;
}

// nIndex must be valid and m_pAreas set. A comment wins over a URL: the first area, with the
// comment Home, reads " 1: ", its kind, then " - Home".
CString CAreaListDlg::EntryText(int nIndex) const
{
    const CMapArea* pArea = m_pAreas[nIndex];
    CString text;
    text.Format("%2d: ", nIndex + 1);
    int kind = pArea->m_nKind;
    text += m_strKind[kind >= areaRect && kind <= areaPoint ? kind : 5];
    if (!pArea->m_strComment.IsEmpty())
        text += " - " + pArea->m_strComment;
    else if (!pArea->m_strURL.IsEmpty())
        text += " - " + pArea->m_strURL;
    return text;
}

// Entries must keep the array's order, because OnSelChange takes a list index as an area index.
// ResetContent drops the selection, so UpdateButtons restores it, or clears it when m_nCurrent is
// now past the last area.
void CAreaListDlg::FillList()
{
    if (m_hWnd == NULL || m_pAreas == NULL)
        return;
    UpdateData(FALSE);
    m_list.SetRedraw(FALSE);
    m_list.ResetContent();
    for (int i = 0; i < Count(); i++) {
        int n = m_list.AddString(EntryText(i));
        m_list.SetItemData(n, m_pAreas[i]->m_strURL.IsEmpty() ? 1 : 0);
    }
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
    UpdateButtons(m_nCurrent);
}

void CAreaListDlg::UpdateButtons(int nIndex)
{
    if (m_hWnd == NULL)
        return;
    int count = Count();
    // An index outside the array, such as -1, means that nothing is selected. SetCurSel sends no
    // LBN_SELCHANGE, so this does not come back through OnSelChange.
    if (nIndex < 0 || nIndex >= count || m_pAreas == NULL) {
        m_nCurrent = -1;
        m_list.SetCurSel(-1);
        m_editURL.SetWindowText("");
        m_btnEdit.EnableWindow(FALSE);
        m_btnDelete.EnableWindow(FALSE);
        m_btnUp.EnableWindow(FALSE);
        m_btnDown.EnableWindow(FALSE);
        return;
    }
    m_nCurrent = nIndex;
    m_list.SetCurSel(nIndex);
    m_editURL.SetWindowText(m_pAreas[nIndex]->m_strURL);
    m_btnEdit.EnableWindow(TRUE);
    m_btnDelete.EnableWindow(TRUE);
    m_btnDown.EnableWindow(nIndex < count - 1);
    m_btnUp.EnableWindow(nIndex > 0);
}

void CAreaListDlg::PlaceWindow(BOOL bShow, int x, int y)
{
    if (m_hWnd == NULL)
        return;
    if (!bShow) {
        ShowWindow(SW_HIDE);
        return;
    }
    CRect desk, rc;
    CWnd::GetDesktopWindow()->GetWindowRect(&desk);
    desk.DeflateRect(2, 2);
    GetWindowRect(&rc);
    if (x < desk.left)
        x = desk.left;
    if (y < desk.top)
        y = desk.top;
    // With desk.right at 1022, a window 200 wide asked for at x = 900 would end at 1100, so it
    // moves to 821.
    if (x + rc.Width() > desk.right)
        x = desk.right - rc.Width() - 1;
    if (y + rc.Height() > desk.bottom)
        y = desk.bottom - rc.Height() - 1;
    MoveWindow(x, y, rc.Width(), rc.Height(), TRUE);
    ShowWindow(SW_SHOW);
}

void CAreaListDlg::PostToView(UINT nID)
{
    // Posted, not sent, so the button's handler returns before the view acts on the command.
    if (m_pView != NULL && m_pView->m_hWnd != NULL)
        m_pView->PostMessage(WM_COMMAND, nID, 0);
}

void CAreaListDlg::OnSelChange()
{
    int sel = m_list.GetCurSel();
    if (sel < 0 || sel >= Count())
        return;
    if (m_pView != NULL)
        m_pView->SelectArea(sel);
    UpdateButtons(sel);
}

void CAreaListDlg::OnDblClk()
{
    PostToView(ID_EDIT_AREA_INFO);
}

void CAreaListDlg::OnEdit()
{
    PostToView(ID_EDIT_AREA_INFO);
}

void CAreaListDlg::OnDelete()
{
    PostToView(ID_DELETE_AREA);
}

void CAreaListDlg::OnDown()
{
    PostToView(ID_MOVE_DOWN);
}

void CAreaListDlg::OnUp()
{
    PostToView(ID_MOVE_UP);
}

void CAreaListDlg::OnSysColorChange()
{
    MakeColours();
    Default();
}

void CAreaListDlg::DrawEntry(LPDRAWITEMSTRUCT lpDIS)
{
    // Windows passes -1 as the item when the list is empty and only the focus needs drawing.
    int i = (int)lpDIS->itemID;
    if (i < 0 || i >= Count())
        return;
    // The whole line, however long its comment or URL.
    int len = m_list.GetTextLen(i);
    // LB_GETTEXT takes no buffer size, so the buffer must fit the text and its NUL; a failed
    // length leaves an empty string.
    std::vector<char> text(len > 0 ? len + 1 : 1, '\0');
    if (len > 0)
        m_list.SendMessage(LB_GETTEXT, i, (LPARAM)text.data());
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    BOOL selected = (lpDIS->itemState & ODS_SELECTED) != 0;
    BOOL noUrl = lpDIS->itemData == 1;
    CRect rc = lpDIS->rcItem;
    pDC->FillRect(&rc, selected ? &m_brSelection : noUrl ? &m_brWarning : &m_brWindow);
    int oldMode = pDC->SetBkMode(TRANSPARENT);
    COLORREF oldColour = pDC->SetTextColor(selected ? m_crSelectedText : m_crText);
    if (noUrl && m_bmWarning.m_hObject != NULL) {
        CBitmap* pOld = m_dcIcon.SelectObject(&m_bmWarning);
        // The mask half first blacks out the icon's shape and keeps the background elsewhere; the
        // image half is then ORed into the gap.
        pDC->BitBlt(rc.left, rc.top, m_cxIcon, m_cyIcon, &m_dcIcon, m_cxIcon, 0, SRCAND);
        pDC->BitBlt(rc.left, rc.top, m_cxIcon, m_cyIcon, &m_dcIcon, 0, 0, SRCPAINT);
        if (pOld != NULL)
            m_dcIcon.SelectObject(pOld);
        rc.left += m_cxIcon + 1;
    }
    // DT_NOPREFIX shows an ampersand in a URL as it is instead of underlining the next letter.
    pDC->DrawText(text.data(), -1, &rc, DT_SINGLELINE | DT_NOPREFIX);
    pDC->SetTextColor(oldColour);
    pDC->SetBkMode(oldMode);
}
