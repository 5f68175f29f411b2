// CRegMapDlg.
#include "mapeditor/registry_dlg.h"

#include "mapeditor/tessary_app.h"
#include "tessary_dialog_ids.h"

// Lists the maps kept as subkeys of the image-map key in HKEY_LOCAL_MACHINE and lets the user pick
// or delete one. FillList reads the names from the registry, a selection copies its name into the
// read-only field, and UpdateButtons sets the buttons from the field and the selection. OnOK hands
// over the field's text in m_strResultName, while OnDelete works on the list's selection and fills
// the list again.
BEGIN_MESSAGE_MAP(CRegMapDlg, CDialog)
    ON_LBN_SELCHANGE(IDC_MAP_LIST, OnSelChangeList)
    ON_LBN_DBLCLK(IDC_MAP_LIST, OnDblClkList)
    ON_BN_CLICKED(IDC_REGISTRY_DELETE, OnDelete)
END_MESSAGE_MAP()

CRegMapDlg::CRegMapDlg(BOOL bOpen, LPCSTR lpszName, CWnd* pParent)
    : CDialog(IDD_REGISTRY_MAP, pParent), m_bOpen(bOpen)
{
    if (lpszName != NULL)
        m_strResultName = lpszName;
}

void CRegMapDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDC_REGISTRY_DELETE, m_btnDelete);
    DDX_Control(pDX, IDC_MAP_LIST, m_lstMaps);
    DDX_Text(pDX, IDC_MAP_NAME, m_strName);
}

BOOL CRegMapDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText("Open Map from Registry");
    // A name can only come from the list.
    ::SendMessageA(::GetDlgItem(m_hWnd, IDC_MAP_NAME), EM_SETREADONLY, TRUE, 0);
    FillList();
    return TRUE;
}

void CRegMapDlg::FillList()
{
    m_lstMaps.ResetContent();
    HKEY hKey;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, TESSARY_REGISTRY_MAP_ROOT, 0, KEY_ENUMERATE_SUB_KEYS, &hKey) !=
        ERROR_SUCCESS) {
        BeepMessageBox("Failed to open ImageMaps key.", MB_ICONSTOP);
    } else {
        for (DWORD i = 0;; i++) {
            char name[64];
            // Must be set anew on each pass, because the call overwrites it with the length of the
            // name found: after nav it would be 3, too small for the next name. 64 bytes hold 63
            // characters and the final null.
            DWORD length = sizeof(name);
            if (::RegEnumKeyExA(hKey, i, name, &length, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
                break;   // the end, or a name longer than the list takes
            m_lstMaps.AddString(name);
        }
        ::RegCloseKey(hKey);
    }
    UpdateButtons();
}

void CRegMapDlg::UpdateButtons()
{
    GetDlgItemText(IDC_MAP_NAME, m_strName);
    m_btnOK.EnableWindow(!m_strName.IsEmpty());
    m_btnDelete.EnableWindow(m_lstMaps.GetCurSel() >= 0);
}

void CRegMapDlg::OnSelChangeList()
{
    int sel = m_lstMaps.GetCurSel();
    if (sel >= 0) {
        m_lstMaps.GetText(sel, m_strName);
        SetDlgItemText(IDC_MAP_NAME, m_strName);
    }
    UpdateButtons();
}

void CRegMapDlg::OnDblClkList()
{
    OnSelChangeList();
    if (m_lstMaps.GetCurSel() >= 0)
        OnOK();
}

void CRegMapDlg::OnOK()
{
    GetDlgItemText(IDC_MAP_NAME, m_strName);
    m_strResultName = m_strName;
    EndDialog(IDOK);
}

void CRegMapDlg::OnDelete()
{
    int sel = m_lstMaps.GetCurSel();
    if (sel < 0)
        return;
    if (BeepMessageBox("Permanently delete this image map from the registry?", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The entry is appended to the root path, so an empty one would name the image-map key itself.
    CString entry;
    m_lstMaps.GetText(sel, entry);
    // Only a name of the list, below the image-map key.
    if (!entry.IsEmpty() && entry.Find('\\') < 0)
        ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, CString(TESSARY_REGISTRY_MAP_ROOT) + entry);
    // Reading the registry again brings back a key that could not be deleted. It also drops the
    // selection, which disables Delete.
    FillList();
}
