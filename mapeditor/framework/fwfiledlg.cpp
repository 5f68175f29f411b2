// CFileDialog and CColorDialog.
#include "mapeditor/framework/fwfiledlg.h"

#include "mapeditor/framework/fwapp.h"

// Wraps the Windows common dialogs for files and colours in dialog objects. The constructors fill
// a Windows structure that callers can still change, DoModal runs the dialog, and the results are
// read back from the structure. For files, the structure carries the object's address to HookProc,
// which attaches the object to the window at WM_INITDIALOG and then forwards the registered
// notifications to virtual methods.
IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

static UINT gFileOkMessage;
static UINT gSelChangeMessage;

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
    // The size of the classic structure: the dialog keeps its classic look.
    m_ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = MAX_PATH;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = sizeof(m_szFileTitle);
    // The pointer is stored, not the text, so the caller's string must live until DoModal returns.
    m_ofn.lpstrDefExt = lpszDefExt;
    m_ofn.Flags = dwFlags;
    if (lpszFilter != NULL) {
        // "name|pattern|...": the separators become NULs.
        m_strFilter = lpszFilter;
        LPSTR p = m_strFilter.GetBuffer(m_strFilter.GetLength() + 1);
        for (; *p; p++)
            if (*p == '|')
                *p = '\0';
        // Maps|*.map| becomes Maps, NUL, *.map, NUL, and the string's own terminator adds the
        // second NUL that must end the list, so the filter has to end in a bar.
        m_ofn.lpstrFilter = m_strFilter;
    }
}

UINT_PTR CALLBACK CFileDialog::HookProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        CFileDialog* pDlg = (CFileDialog*)((OPENFILENAMEA*)lParam)->lCustData;
        if (pDlg == NULL || CWnd::FromHandlePermanent(hDlg) != NULL)
            return TRUE;
        pDlg->SubclassWindow(hDlg);
        return pDlg->OnInitDialog();
    }
    CWnd* pWnd = CWnd::FromHandlePermanent(hDlg);
    if (pWnd == NULL || !pWnd->IsKindOf(RUNTIME_CLASS(CFileDialog)))
        return 0;
    CFileDialog* pDlg = (CFileDialog*)pWnd;
    // A failed registration leaves 0, which equals WM_NULL, so 0 is ruled out.
    if (message == gFileOkMessage && gFileOkMessage != 0)
        return pDlg->OnFileNameOK();
    if (message == gSelChangeMessage && gSelChangeMessage != 0)
        pDlg->OnLBSelChangedNotify((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
    return 0;
}

int CFileDialog::DoModal()
{
    if (gFileOkMessage == 0)
        gFileOkMessage = ::RegisterWindowMessageA(FILEOKSTRINGA);
    if (gSelChangeMessage == 0)
        gSelChangeMessage = ::RegisterWindowMessageA(LBSELCHSTRINGA);
    if (m_ofn.hwndOwner == NULL)
        m_ofn.hwndOwner = ParentForDialog();
    m_ofn.Flags |= OFN_ENABLEHOOK;
    // Without OFN_EXPLORER the hook gets the messages of the dialog itself, not of a child window,
    // so attaching the object to hDlg works.
    m_ofn.Flags &= ~OFN_EXPLORER;
    m_ofn.lpfnHook = HookProc;
    m_ofn.lCustData = (LPARAM)this;
    m_bModal = TRUE;
    BOOL ok = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
    m_bModal = FALSE;
    if (m_hWnd != NULL)
        UnsubclassWindow();
    return ok ? IDOK : IDCANCEL;
}

CString CFileDialog::GetFileName() const
{
    CString path = GetPathName();
    return path.Mid(path.ReverseFind('\\') + 1);
}

CString CFileDialog::GetFileExt() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot >= 0 ? name.Mid(dot + 1) : CString();
}

// Shared by the colour dialogs, so custom colours the user mixes reappear until the program ends.
COLORREF CColorDialog::s_customColors[16] = {
    0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
    0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
};

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd)
{
    m_pParentWnd = pParentWnd;
    ZeroMemory(&m_cc, sizeof(m_cc));
    m_cc.lStructSize = sizeof(m_cc);
    m_cc.rgbResult = clrInit;
    m_cc.lpCustColors = s_customColors;
    // A start colour of 0 is black, where the dialog begins anyway, so the flag is left out.
    m_cc.Flags = dwFlags | (clrInit != 0 ? CC_RGBINIT : 0);
}

int CColorDialog::DoModal()
{
    if (m_cc.hwndOwner == NULL)
        m_cc.hwndOwner = ParentForDialog();
    return ::ChooseColorA(&m_cc) ? IDOK : IDCANCEL;
}
