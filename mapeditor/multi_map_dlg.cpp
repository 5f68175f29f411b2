// CMultiMapDlg.
#include "mapeditor/multi_map_dlg.h"

CMultiMapDlg::CMultiMapDlg(CWnd* pParent) : CDialog(244, pParent)
{
}

void CMultiMapDlg::AddMap(LPCSTR lpszMapName, LPCSTR lpszGraphic)
{
    m_rows.AddTail(CString(lpszMapName) + '\t' + lpszGraphic);
}

int CMultiMapDlg::DoModal()
{
    if (m_rows.IsEmpty())
        return IDCANCEL;
    CString row = m_rows.GetHead();
    int tab = row.Find('\t');
    m_strMapName = row.Left(tab);
    m_strGraphic = row.Mid(tab + 1);
    return IDOK;
}
