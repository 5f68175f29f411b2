// CMissingImageDlg, CForeignMapDlg, CMapInfoDlg and CAboutDlg.
#include "mapeditor/info_dialogs.h"

#include "mapeditor/tessary_app.h"
#include "mapeditor/tessary_doc.h"
#include "tessary_dialog_ids.h"

CMissingImageDlg::CMissingImageDlg(CWnd* pParent) : CDialog(IDD_MISSING_IMAGE, pParent)
{
}

CString CMissingImageDlg::Sentence(const CString& format, const CString& imageName)
{
    CString place = imageName.IsEmpty() ? CString(" ") : " '" + imageName + "' ";
    // The name goes in as text, never as part of the format.
    int at = format.Find("%s");
    if (at < 0)
        return format;
    return format.Left(at) + place + format.Mid(at + 2);
}

BOOL CMissingImageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CWnd* pText = GetDlgItem(IDC_MISSING_TEXT);
    if (pText != NULL) {
        CString format;
        pText->GetWindowText(format);
        pText->SetWindowText(Sentence(format, m_strImageName));
    }
    return TRUE;
}

CForeignMapDlg::CForeignMapDlg(CWnd* pParent) : CDialog(IDD_FOREIGN_MAP, pParent)
{
}

CMapInfoDlg::CMapInfoDlg(CWnd* pParent) : CDialog(IDD_MAP_INFO, pParent)
{
}

void CMapInfoDlg::SetMapInfo(MapInfo* pInfo, LPCSTR lpszFileName)
{
    m_pInfo = pInfo;
    m_strFileName = lpszFileName != NULL && *lpszFileName ? lpszFileName : "<untitled>";
}

void CMapInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_FORMAT_NCSA, m_btnNcsa);
    DDX_Control(pDX, IDC_FORMAT_CERN, m_btnCern);
    DDX_Control(pDX, IDC_FORMAT_CSIM, m_btnCsim);
    DDX_Text(pDX, IDC_INFO_AUTHOR, m_strAuthor);
    DDX_Text(pDX, IDC_INFO_DESCRIPTION, m_strDescription);
    DDX_Text(pDX, IDC_INFO_FILENAME, m_strFileNameText);
    DDX_Text(pDX, IDC_INFO_IMAGE, m_strImageNameText);
    DDX_Text(pDX, IDC_INFO_TITLE, m_strTitle);
    DDX_Text(pDX, IDC_URL, m_strDefaultURL);
}

BOOL CMapInfoDlg::OnInitDialog()
{
    if (m_pInfo != NULL) {
        m_strAuthor = m_pInfo->author;
        m_strDescription = m_pInfo->description;
        m_strTitle = m_pInfo->title;
        m_strDefaultURL = m_pInfo->defaultURL;
        m_strImageNameText = m_pInfo->image;
    }
    if (m_strFileName.IsEmpty())
        m_strFileName = "<untitled>";
    m_strFileNameText = m_strFileName;
    CDialog::OnInitDialog();   // the texts go into the controls
    int format = m_pInfo != NULL ? m_pInfo->format : 0;
    CButton& checked = format == 2 ? m_btnCsim : format == 1 ? m_btnCern : m_btnNcsa;
    checked.SetCheck(1);
    return TRUE;
}

void CMapInfoDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    BOOL csim = m_btnCsim.GetCheck() == 1;
    if (csim && m_strTitle.IsEmpty()) {
        BeepMessageBox("Client Side Image Maps (CSIMs) require a title!", MB_ICONEXCLAMATION);
        return;
    }
    if (m_pInfo != NULL) {
        m_pInfo->author = m_strAuthor;
        m_pInfo->description = m_strDescription;
        m_pInfo->title = m_strTitle;
        m_pInfo->defaultURL = m_strDefaultURL;
        m_pInfo->format = csim ? 2 : 0;
    }
    EndDialog(IDOK);
}
