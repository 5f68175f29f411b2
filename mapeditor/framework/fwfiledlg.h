// CFileDialog: the common Open and Save As dialogs around an OPENFILENAME
// (m_ofn), which callers may adjust before DoModal.  The dialog is the
// classic hooked one: the object is attached to the dialog window when it
// starts, so derived classes can add controls in OnInitDialog, handle their
// commands in a message map, refuse a name in OnFileNameOK and follow the
// list boxes in OnLBSelChangedNotify.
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
    CString GetFileName() const;
    CString GetFileExt() const;

    // TRUE refuses the chosen name and keeps the dialog open.
    virtual BOOL OnFileNameOK() { return FALSE; }
    virtual void OnLBSelChangedNotify(UINT nIDBox, UINT iCurSel, UINT nCode) {}
    // The dialog's own buttons are the common dialog's business.
    virtual void OnOK() override { Default(); }
    virtual void OnCancel() override { Default(); }

    OPENFILENAMEA m_ofn;
    BOOL m_bOpenFileDialog;

protected:
    static UINT_PTR CALLBACK HookProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
    char m_szFileName[MAX_PATH];
    char m_szFileTitle[64];
    CString m_strFilter;
};

class CColorDialog : public CDialog {
public:
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = NULL);
    virtual int DoModal() override;
    COLORREF GetColor() const { return m_cc.rgbResult; }

    CHOOSECOLORA m_cc;
    static COLORREF s_customColors[16];
};

#endif
