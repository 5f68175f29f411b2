// CMultiMapDlg and CSaveHtmlMapDlg.
#include "mapeditor/multi_map_dlg.h"

#include "mapeditor/html_map_reader.h"
#include "mapeditor/tessary_app.h"
#include "tessary_dialog_ids.h"

// Multiple maps.

BEGIN_MESSAGE_MAP(CMultiMapDlg, CDialog)
    ON_WM_DRAWITEM()
    ON_LBN_DBLCLK(IDC_MULTI_MAP_LIST, OnDblClkList)
END_MESSAGE_MAP()

CMultiMapDlg::CMultiMapDlg(CWnd* pParent) : CDialog(IDD_MULTI_MAP, pParent)
{
    m_brHighlight.CreateSolidBrush(::GetSysColor(COLOR_HIGHLIGHT));
    m_brWindow.CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
    m_clrHighlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    m_clrWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
}

CMultiMapDlg::~CMultiMapDlg()
{
}

// Rows must be added before the dialog is shown, as OnInitDialog copies them into the list once.
// OnDrawItem and OnOK take a row apart again at its first TAB.
void CMultiMapDlg::AddMap(LPCSTR lpszMapName, LPCSTR lpszGraphic)
{
    m_rows.AddTail(CString(lpszMapName) + '\t' + lpszGraphic);
}

void CMultiMapDlg::DoDataExchange(CDataExchange* pDX)
{
    // The list stays the dialog's own window: its rows are drawn here.
}

BOOL CMultiMapDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    HWND hList = ::GetDlgItem(m_hWnd, IDC_MULTI_MAP_LIST);
    CRect list(0, 0, 0, 0), label;
    if (hList != NULL)
        ::GetWindowRect(hList, &list);
    if (CWnd* p = GetDlgItem(IDC_MULTI_MAP_NAME_LABEL)) {
        p->GetWindowRect(&label);
        // Both rectangles are in screen coordinates, so the difference is the column's offset
        // within the list wherever the dialog stands: a label at 130 over a list at 120 gives 9.
        m_nNameColumn = label.left - list.left - 1;
    }
    if (CWnd* p = GetDlgItem(IDC_MULTI_MAP_GRAPHIC_LABEL)) {
        p->GetWindowRect(&label);
        m_nGraphicColumn = label.left - list.left - 1;
    }
    ::SendMessageA(hList, LB_RESETCONTENT, 0, 0);
    POSITION pos = m_rows.GetHeadPosition();
    while (pos != NULL) {
        CString row = m_rows.GetNext(pos);
        ::SendMessageA(hList, LB_ADDSTRING, 0, (LPARAM)(LPCSTR)row);
    }
    ::SendMessageA(hList, LB_SETCURSEL, 0, 0);
    return TRUE;
}

void CMultiMapDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    LPDRAWITEMSTRUCT d = lpDrawItemStruct;
    // An item of -1 stands for an empty list, and a change of focus alone needs no redrawing; both
    // go to the default handling.
    if (nIDCtl != IDC_MULTI_MAP_LIST || d->itemID == (UINT)-1 || !(d->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        Default();
        return;
    }
    BOOL selected = (d->itemState & ODS_SELECTED) != 0;
    ::FillRect(d->hDC, &d->rcItem, (HBRUSH)(selected ? m_brHighlight : m_brWindow).m_hObject);
    COLORREF oldColour = ::SetTextColor(d->hDC, selected ? m_clrHighlightText : m_clrWindowText);
    int oldMode = ::SetBkMode(d->hDC, TRANSPARENT);
    // The text as long as it is: names from the file are not cut to a buffer.
    int length = (int)::SendMessageA(d->hwndItem, LB_GETTEXTLEN, d->itemID, 0);
    if (length > 0) {
        LPSTR p = m_strItemText.GetBuffer(length + 1);
        ::SendMessageA(d->hwndItem, LB_GETTEXT, d->itemID, (LPARAM)p);
        m_strItemText.ReleaseBuffer(length);
    } else {
        // m_strItemText outlives the call, so without this an empty row would show the text of the
        // row drawn before it.
        m_strItemText.Empty();
    }
    int tab = m_strItemText.Find('\t');
    CString name = tab >= 0 ? m_strItemText.Left(tab) : m_strItemText;
    CString graphic = tab >= 0 ? m_strItemText.Mid(tab + 1) : CString();
    RECT r = d->rcItem;
    r.left = d->rcItem.left + m_nNameColumn;
    // The name ends 5 pixels short of the picture column and DrawText clips it there: with columns
    // at 9 and 150 it gets 9 to 145. DT_NOPREFIX lets an ampersand in a name appear as it is.
    r.right = d->rcItem.left + m_nGraphicColumn - 5;
    ::DrawTextA(d->hDC, name, name.GetLength(), &r, DT_SINGLELINE | DT_NOPREFIX);
    r.left = d->rcItem.left + m_nGraphicColumn;
    r.right = d->rcItem.right;
    ::DrawTextA(d->hDC, graphic, graphic.GetLength(), &r, DT_SINGLELINE | DT_NOPREFIX);
    ::SetTextColor(d->hDC, oldColour);
    ::SetBkMode(d->hDC, oldMode);
    Default();
}

// The choice is read back from the list's own text, not from m_rows by index, so it does not
// depend on the order of the list. Without a selection or a TAB both result strings keep their
// values, and the dialog still ends with IDOK.
void CMultiMapDlg::OnOK()
{
    HWND hList = ::GetDlgItem(m_hWnd, IDC_MULTI_MAP_LIST);
    int sel = (int)::SendMessageA(hList, LB_GETCURSEL, 0, 0);
    if (sel >= 0) {
        CString row;
        int length = (int)::SendMessageA(hList, LB_GETTEXTLEN, sel, 0);
        if (length > 0) {
            ::SendMessageA(hList, LB_GETTEXT, sel, (LPARAM)row.GetBuffer(length + 1));
            row.ReleaseBuffer(length);
        }
        int tab = row.Find('\t');
        if (tab >= 0) {
            m_strMapName = row.Left(tab);
            m_strGraphic = row.Mid(tab + 1);
        }
    }
    EndDialog(IDOK);
}

// Save as HTML map.

BEGIN_MESSAGE_MAP(CSaveHtmlMapDlg, CDialog)
    ON_LBN_SELCHANGE(IDC_MAP_LIST, OnSelChangeList)
    ON_LBN_DBLCLK(IDC_MAP_LIST, OnDblClkList)
    ON_EN_CHANGE(IDC_MAP_NAME, OnChangeName)
END_MESSAGE_MAP()

CSaveHtmlMapDlg::CSaveHtmlMapDlg(CWnd* pParent) : CDialog(IDD_SAVE_HTML_MAP, pParent)
{
}

void CSaveHtmlMapDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDC_MAP_LIST, m_lstMaps);
    DDX_Text(pDX, IDC_MAP_NAME, m_strName);
}

BOOL CSaveHtmlMapDlg::OnInitDialog()
{
    // The proposal must be in m_strName before the base call, whose data exchange fills the name
    // field and attaches m_lstMaps and m_btnOK for the steps below.
    m_strName = m_strResultName;
    CDialog::OnInitDialog();
    m_lstMaps.ResetContent();
    if (m_pReader != NULL)
        for (int i = 0; i < m_pReader->m_nMapCount; i++)
            m_lstMaps.AddString(m_pReader->m_maps[i].name);
    OnChangeName();
    return TRUE;
}

void CSaveHtmlMapDlg::OnChangeName()
{
    // The field can report a change before the data exchange has attached the button; there is
    // nothing to enable yet.
    if (m_btnOK.m_hWnd == NULL)
        return;
    GetDlgItemText(IDC_MAP_NAME, m_strName);
    m_btnOK.EnableWindow(!m_strName.IsEmpty());
}

void CSaveHtmlMapDlg::OnSelChangeList()
{
    int sel = m_lstMaps.GetCurSel();
    if (sel >= 0) {
        m_lstMaps.GetText(sel, m_strName);
        SetDlgItemText(IDC_MAP_NAME, m_strName);
    }
    m_btnOK.EnableWindow(!m_strName.IsEmpty());
}

void CSaveHtmlMapDlg::OnDblClkList()
{
    // Puts the clicked name into the field first, because OnOK takes the name from there and not
    // from the list.
    OnSelChangeList();
    if (m_lstMaps.GetCurSel() >= 0)
        OnOK();
}

void CSaveHtmlMapDlg::OnOK()
{
    GetDlgItemText(IDC_MAP_NAME, m_strName);
    if (m_strName.IsEmpty())
        return;
    // The search respects case, so with Nav in the list, typing nav raises no question. Answering
    // No leaves the dialog open and m_strResultName untouched.
    for (int i = 0; i < m_lstMaps.GetCount(); i++) {
        CString listed;
        m_lstMaps.GetText(i, listed);
        if (lstrcmpA(listed, m_strName) == 0) {   // the same characters, case as it stands
            if (BeepMessageBox("Replace existing map?", MB_YESNO | MB_ICONQUESTION) != IDYES)
                return;
            break;
        }
    }
    m_strResultName = m_strName;
    EndDialog(IDOK);
}
