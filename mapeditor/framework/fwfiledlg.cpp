// CFileDialog.
#include "mapeditor/framework/fwfiledlg.h"

#include "mapeditor/framework/fwapp.h"

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                         LPCSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog)
{
    m_pParentWnd = pParentWnd;
    m_szFileName[0] = '\0';
    m_szFileTitle[0] = '\0';
    if (lpszFileName != NULL)
        lstrcpynA(m_szFileName, lpszFileName, MAX_PATH);
    ZeroMemory(&m_ofn, sizeof(m_ofn));
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = MAX_PATH;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = sizeof(m_szFileTitle);
    m_ofn.lpstrDefExt = lpszDefExt;
    m_ofn.Flags = dwFlags;
    if (lpszFilter != NULL) {
        // "name|pattern|...": the separators become NULs.
        m_strFilter = lpszFilter;
        LPSTR p = m_strFilter.GetBuffer(m_strFilter.GetLength() + 1);
        for (; *p; p++)
            if (*p == '|')
                *p = '\0';
        m_ofn.lpstrFilter = m_strFilter;
    }
}

int CFileDialog::DoModal()
{
    if (m_ofn.hwndOwner == NULL)
        m_ofn.hwndOwner = ParentForDialog();
    BOOL ok = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
    return ok ? IDOK : IDCANCEL;
}
