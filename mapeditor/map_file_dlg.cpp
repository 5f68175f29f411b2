// CMapFileDialog.
#include "mapeditor/map_file_dlg.h"

#include "mapeditor/html_map_reader.h"
#include "mapeditor/info_dialogs.h"
#include "mapeditor/multi_map_dlg.h"
#include "mapeditor/registry_dlg.h"
#include "mapeditor/tessary_app.h"
#include "mapeditor/tessary_doc.h"
#include "tessary_dialog_ids.h"

// Stock controls of the classic file dialog.
#define FILE_TYPE_LABEL 1089
#define FILE_TYPE_COMBO 1136
#define FILE_DRIVES_COMBO 1137

BEGIN_MESSAGE_MAP(CMapFileDialog, CFileDialog)
    ON_BN_CLICKED(IDC_FILE_REGISTRY, OnRegistry)
    ON_BN_CLICKED(IDC_FORMAT_NCSA, OnFormatNcsa)
    ON_BN_CLICKED(IDC_FORMAT_CERN, OnFormatCern)
    ON_BN_CLICKED(IDC_FORMAT_CSIM, OnFormatCsim)
    ON_BN_CLICKED(IDC_FILE_MAP_INFO, OnMapInfo)
    ON_CBN_SELCHANGE(FILE_TYPE_COMBO, OnFilterChange)
END_MESSAGE_MAP()

CMapFileDialog::CMapFileDialog(BOOL bOpenFileDialog, DWORD dwFlags, UINT nIDTitle)
    : CFileDialog(bOpenFileDialog, NULL, NULL, dwFlags, NULL, NULL), m_nIDTitle(nIDTitle)
{
}

// The result is in the dialog's client coordinates, so it can place a new child directly. A
// missing control gives an empty rectangle at 0,0, and callers calculate with it without a test.
static CRect ChildRect(CWnd* pDlg, int nID)
{
    CRect r(0, 0, 0, 0);
    if (CWnd* p = pDlg->GetDlgItem(nID)) {
        p->GetWindowRect(&r);
        pDlg->ScreenToClient(&r);
    }
    return r;
}

// WM_SETFONT passes on the font handle itself and makes no copy, so the font still belongs to the
// source control. Nothing happens when the source is missing or the new control has no window.
static void TakeFont(CWnd& control, CWnd* pFrom)
{
    if (pFrom != NULL && control.m_hWnd != NULL)
        control.SendMessage(WM_SETFONT, pFrom->SendMessage(WM_GETFONT), FALSE);
}

BOOL CMapFileDialog::OnInitDialog()
{
    // The base class runs first. The steps below measure the stock controls and add children
    // beside them.
    CFileDialog::OnInitDialog();
    m_nIDHelp = m_nIDTitle;
    if (!m_bPicturePrompt) {
        CRect r = ChildRect(this, IDCANCEL);
        // The button has the size of Cancel and sits 29 pixels lower; "Map Info..." later uses
        // twice that step.
        r.OffsetRect(0, 29);
        m_btnRegistry.Create("Re&gistry...", WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON, r, this,
                             IDC_FILE_REGISTRY);
        TakeFont(m_btnRegistry, GetDlgItem(IDCANCEL));
    }
    if (!m_bOpenFileDialog) {
        // The order matters here. The radios must exist before CheckFormat can set them, and they
        // must be checked before SelectFilterFor, which ends by reading the format back from them.
        CreateFormatControls();
        if (m_pMapInfo != NULL)
            m_nFormat = m_pMapInfo->format;
        CheckFormat(m_nFormat);
        // Until this is set, UpdateFormatButtons returns at once, so filter messages that arrive
        // during set-up cannot overwrite m_nFormat.
        m_bReady = TRUE;
        if (m_nFormat == 1)
            SelectFilterFor(".map", FALSE);
        else if (m_nFormat == 2)
            SelectFilterFor(".htm", FALSE);
        else
            SelectFilterFor(".map", TRUE);
        UpdateFormatButtons();
        // OnFileNameOK puts its own question, which depends on the format: a client-side map is
        // added to an HTML file, and the other formats replace the file.
        m_ofn.Flags &= ~OFN_OVERWRITEPROMPT;
    }
    Invalidate();
    return TRUE;
}

// The classic dialog keeps its buttons at the top right and the file-type
// list at the bottom left: the format group goes below the lists, across
// the file-type list and the drives list, the dialog growing to hold it, and
// "Map Info..." under "Registry...".
void CMapFileDialog::CreateFormatControls()
{
    CWnd* pLabel = GetDlgItem(FILE_TYPE_LABEL);
    CRect label = ChildRect(this, FILE_TYPE_LABEL);
    CRect combo = ChildRect(this, FILE_TYPE_COMBO);
    CRect drives = ChildRect(this, FILE_DRIVES_COMBO);
    CRect cancel = ChildRect(this, IDCANCEL);
    // With a list 21 pixels high that ends at 200, the height is 37 and the group runs from 208 to
    // 245.
    int height = combo.Height() + 16;
    CRect group(label.left, combo.bottom + 8, drives.right > combo.right ? drives.right : combo.right,
                combo.bottom + 8 + height);
    CRect window;
    GetWindowRect(&window);
    CRect client;
    GetClientRect(&client);
    // The growth is measured in client coordinates but added to the outer window height, which
    // works because the frame keeps its size. A group ending at 245 in a client area 240 high
    // gives 245 + 8 - 240 = 13. A dialog that is already tall enough is left alone.
    int grow = group.bottom + 8 - client.bottom;
    if (grow > 0)
        SetWindowPos(NULL, 0, 0, window.Width(), window.Height() + grow, SWP_NOMOVE | SWP_NOZORDER);

    m_grpFormat.Create("File Format", WS_CHILD | WS_VISIBLE | WS_GROUP | BS_GROUPBOX, group, this,
                       IDC_FILE_FORMAT_GROUP);
    // The radios are 16 pixels high and stand 4 pixels below the middle of the group. For a group
    // from 208 to 245 this gives 208 + 10 + 4 = 222.
    int top = group.top + (group.Height() - 16) / 2 + 4;
    CRect ncsa(group.left + 10, top, group.left + 65, top + 16);
    int middle = group.left + (group.Width() - 55) / 2;
    CRect centre(middle, top, middle + 55, top + 16);
    m_btnNcsa.Create("NSCA", WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, ncsa, this,
                     IDC_FORMAT_NCSA);
    // CERN takes the same rectangle as CSIM but lacks WS_VISIBLE, so the two do not cover each
    // other. It still holds a check, which UpdateFormatButtons reads as format 1.
    m_btnCern.Create("CERN", WS_CHILD | WS_DISABLED | BS_AUTORADIOBUTTON, centre, this, IDC_FORMAT_CERN);
    m_btnCsim.Create("CSIM", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON, centre, this, IDC_FORMAT_CSIM);
    // The owner must set m_pMapInfo before the dialog opens, or the button is not created.
    if (m_pMapInfo != NULL) {
        CRect r = cancel;
        r.OffsetRect(0, 2 * 29);
        m_btnMapInfo.Create("Map &Info...", WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON, r, this,
                            IDC_FILE_MAP_INFO);
        TakeFont(m_btnMapInfo, GetDlgItem(IDCANCEL));
    }
    for (CWnd* p : { (CWnd*)&m_grpFormat, (CWnd*)&m_btnNcsa, (CWnd*)&m_btnCern, (CWnd*)&m_btnCsim })
        TakeFont(*p, pLabel);
}

// All three radios are set in one go, so no old check survives. A value other than 1 or 2 checks
// NCSA. In an Open dialog the radios have no windows and the call does nothing.
void CMapFileDialog::CheckFormat(int nFormat)
{
    if (m_btnNcsa.m_hWnd == NULL)
        return;
    m_btnNcsa.SetCheck(nFormat != 1 && nFormat != 2);
    m_btnCern.SetCheck(nFormat == 1);
    m_btnCsim.SetCheck(nFormat == 2);
}

// The text is empty when the list is missing or nothing is selected, and FormatsOfFilter then
// allows no format.
CString CMapFileDialog::SelectedFilterText() const
{
    CString text;
    HWND hCombo = ::GetDlgItem(m_hWnd, FILE_TYPE_COMBO);
    int sel = hCombo != NULL ? (int)::SendMessageA(hCombo, CB_GETCURSEL, 0, 0) : -1;
    if (sel < 0)
        return text;
    int length = (int)::SendMessageA(hCombo, CB_GETLBTEXTLEN, sel, 0);
    // The test also catches CB_ERR, which is negative. The buffer has one more byte for the
    // closing zero that CB_GETLBTEXT writes.
    if (length > 0) {
        LPSTR p = text.GetBuffer(length + 1);
        ::SendMessageA(hCombo, CB_GETLBTEXT, sel, (LPARAM)p);
        text.ReleaseBuffer(length);
    }
    return text;
}

int CMapFileDialog::FormatsOfFilter(const CString& filterText)
{
    CString text = filterText;
    // The all-files pattern is treated as if it named both extensions, so it allows all three
    // formats (1 + 2 + 4 = 7). A filter with .map alone gives 3, one with .imp alone gives 1.
    if (text.Find("*.*") > 0)
        text += " .map.htm";
    int allowed = 0;
    if (text.Find(".map") > 0 || text.Find(".imp") > 0)
        allowed |= 1;
    if (text.Find(".map") > 0)
        allowed |= 2;
    if (text.Find(".htm") > 0)
        allowed |= 4;
    return allowed;
}

// The order of the tests lets one format pass through several steps: format 2 with only NCSA
// allowed (1) goes to 1 and then to 0. With only CSIM allowed (4), format 1 goes to 0 and then to
// 2. When nothing is allowed, the result is 2.
int CMapFileDialog::HandOn(int nFormat, int nAllowed)
{
    if (nFormat == 2 && !(nAllowed & 4))
        nFormat = 1;
    if (nFormat == 1 && !(nAllowed & 2))
        nFormat = 0;
    if (nFormat == 0 && !(nAllowed & 1))
        nFormat = 2;
    return nFormat;
}

// The caller checks the wanted radio first, because both the filter message and the last line here
// read the format from the radios. The current filter stays if it already names the extension, or
// if it names .imp and bKeepImp is set. When no entry fits, the selection is unchanged and the
// format may be handed on.
void CMapFileDialog::SelectFilterFor(LPCSTR lpszExt, BOOL bKeepImp)
{
    HWND hCombo = ::GetDlgItem(m_hWnd, FILE_TYPE_COMBO);
    CString text = SelectedFilterText();
    if (hCombo != NULL && !(bKeepImp && text.Find(".imp") > 0) && text.Find(lpszExt) < 0) {
        int count = (int)::SendMessageA(hCombo, CB_GETCOUNT, 0, 0);
        for (int i = 1; i < count; i++) {
            int length = (int)::SendMessageA(hCombo, CB_GETLBTEXTLEN, i, 0);
            CString item;
            if (length > 0) {
                LPSTR p = item.GetBuffer(length + 1);
                ::SendMessageA(hCombo, CB_GETLBTEXT, i, (LPARAM)p);
                item.ReleaseBuffer(length);
            }
            // CB_SETCURSEL does not notify the parent, so the selection message has to be sent by
            // hand. It also reaches OnFilterChange.
            if (item.Find(lpszExt) > 0) {
                ::SendMessageA(hCombo, CB_SETCURSEL, i, 0);
                // The dialog follows a choice made by the user: the list of
                // files shows the new filter.
                ::SendMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(FILE_TYPE_COMBO, CBN_SELCHANGE), (LPARAM)hCombo);
                break;
            }
        }
    }
    UpdateFormatButtons();
}

// This brings radios, filter and m_nFormat into line. The radios are the source and m_nFormat is
// the result, so a value written to m_nFormat alone is lost at the next call.
void CMapFileDialog::UpdateFormatButtons()
{
    if (!m_bReady || m_btnNcsa.m_hWnd == NULL)
        return;
    int allowed = FormatsOfFilter(SelectedFilterText());
    m_btnNcsa.EnableWindow((allowed & 1) != 0);
    m_btnCern.EnableWindow((allowed & 2) != 0);
    m_btnCsim.EnableWindow((allowed & 4) != 0);
    int format = m_btnCsim.GetCheck() == 1 ? 2 : m_btnCern.GetCheck() == 1 ? 1 : 0;
    int handed = HandOn(format, allowed);
    if (handed != format)
        CheckFormat(handed);
    m_nFormat = handed;
}

void CMapFileDialog::OnLBSelChangedNotify(UINT nIDBox, UINT iCurSel, UINT nCode)
{
    if (nIDBox == FILE_TYPE_COMBO)
        UpdateFormatButtons();
    CFileDialog::OnLBSelChangedNotify(nIDBox, iCurSel, nCode);
}

void CMapFileDialog::OnFilterChange()
{
    // The common dialog filters the file list first.
    Default();
    UpdateFormatButtons();
}

void CMapFileDialog::OnOK()
{
    // The format is settled once more before it is stored, so the map information gets one that
    // the final filter allows.
    UpdateFormatButtons();
    if (m_pMapInfo != NULL && !m_bOpenFileDialog)
        m_pMapInfo->format = m_nFormat;
    CFileDialog::OnOK();
}

void CMapFileDialog::OnMapInfo()
{
    if (m_pMapInfo == NULL)
        return;
    // The information dialog edits the format too, so it starts from the choice made here, and an
    // accepted change is read back below.
    m_pMapInfo->format = m_nFormat;
    CMapInfoDlg dlg(this);
    dlg.SetMapInfo(m_pMapInfo, "");
    if (dlg.DoModal() != IDOK)
        return;
    m_nFormat = m_pMapInfo->format;
    CheckFormat(m_nFormat);
    if (m_nFormat == 1)
        SelectFilterFor(".map", FALSE);
    else if (m_nFormat == 2)
        SelectFilterFor(".htm", FALSE);
    else
        SelectFilterFor(".map", TRUE);
    UpdateFormatButtons();
}

void CMapFileDialog::OnRegistry()
{
    CRegMapDlg dlg(TRUE, NULL, this);
    if (dlg.DoModal() != IDOK || dlg.m_strResultName.IsEmpty())
        return;
    m_strRegistryName = dlg.m_strResultName + " /r";
    // The dialog result will be a cancel, so this flag is what tells a registry choice from a real
    // one. The message is posted, not sent, so this handler finishes before the dialog closes.
    m_bRegistryChosen = TRUE;
    // The common dialog ends as cancelled; the prompt takes the registry choice.
    ::PostMessageA(m_hWnd, WM_COMMAND, IDCANCEL, 0);
}

// FALSE accepts the name and lets the dialog close; TRUE keeps it open for another choice. A path
// that does not exist yet needs no question.
BOOL CMapFileDialog::OnFileNameOK()
{
    if (m_bOpenFileDialog)
        return FALSE;
    CString path = GetPathName();
    DWORD attributes = ::GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return FALSE;
    UpdateFormatButtons();
    if (m_nFormat == 2) {
        HCURSOR hOld = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
        CHtmlMapReader reader;
        BOOL html = reader.Open(path);
        if (html)
            reader.ParseHtml();
        ::SetCursor(hOld);
        if (!html)
            return FALSE;   // no HTML: the writer makes the file anew
        // ParseHtml fills in m_nBodyEnd, so the test has to follow the parse.
        BOOL bodyEnd = reader.m_nBodyEnd > 0;
        if (!bodyEnd) {
            reader.Close();
            BeepMessageBox("This HTML file is malformed. Refusing to save into this file.", MB_ICONSTOP);
            return TRUE;
        }
        CSaveHtmlMapDlg dlg(this);
        dlg.m_pReader = &reader;
        dlg.m_strResultName = m_pMapInfo != NULL ? m_pMapInfo->title : CString();
        int result = dlg.DoModal();
        // The dialog holds a pointer to the reader, so the file stays open while it runs. It is
        // closed before either result is returned.
        reader.Close();
        if (result != IDOK)
            return TRUE;
        // The name confirmed for the map in the HTML file becomes the map's title.
        if (m_pMapInfo != NULL)
            m_pMapInfo->title = dlg.m_strResultName;
        return FALSE;
    }
    // The old file is not deleted here: the map writer replaces it once the
    // new map is complete, so a save that fails keeps it.
    CString question = path + "\nThis file aready exists.\nReplace existing file?";
    // No is the default button, and any answer but Yes keeps the dialog open.
    return BeepMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES;
}
