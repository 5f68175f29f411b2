// CFileDialog: the common Open and Save As dialogs around an OPENFILENAME
// (m_ofn), which callers may adjust before DoModal.
#ifndef FW_FILEDLG_H
#define FW_FILEDLG_H

#include <windows.h>
#include <commdlg.h>

#include "mapeditor/framework/fwdialog.h"

class CFileDialog : public CDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = NULL, LPCSTR lpszFileName = NULL,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = NULL,
                CWnd* pParentWnd = NULL);

    virtual int DoModal() override;
    CString GetPathName() const { return CString(m_ofn.lpstrFile); }

    OPENFILENAMEA m_ofn;
    BOOL m_bOpenFileDialog;

protected:
    char m_szFileName[MAX_PATH];
    char m_szFileTitle[64];
    CString m_strFilter;
};

#endif
