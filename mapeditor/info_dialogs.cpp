// CMissingImageDlg, CForeignMapDlg, CMapInfoDlg and CAboutDlg.
#include "mapeditor/info_dialogs.h"

#include "mapeditor/gif_decoder.h"
#include "mapeditor/tessary_app.h"
#include "mapeditor/tessary_doc.h"
#include "mapeditor/version_info.h"
#include "tessary_dialog_ids.h"

// Runs the notices and the Map Info dialog on data the caller sets beforehand, and paints the
// About box. Map Info copies the caller's MapInfo into its own strings, which data exchange moves
// to and from the controls, and writes back once OK has passed the title check. The About box
// builds its version text, font and bitmap while it initialises; painting then draws from these
// members.
CMissingImageDlg::CMissingImageDlg(CWnd* pParent) : CDialog(IDD_MISSING_IMAGE, pParent)
{
}

CString CMissingImageDlg::Sentence(const CString& format, const CString& imageName)
{
    // The blanks belong to the inserted text: "Picture%sis gone" becomes "Picture 'a.gif' is
    // gone", or "Picture is gone" without a name.
    CString place = imageName.IsEmpty() ? CString(" ") : " '" + imageName + "' ";
    // The name goes in as text, never as part of the format.
    int at = format.Find("%s");
    // A text without a placeholder is shown as it stands, and the name is dropped.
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
    // The strings must be filled before the base call below, which copies them into the controls;
    // later changes would not show.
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
    // The buttons are attached by the data exchange in the base call, so the check has to wait
    // until here. 2 picks CSIM, 1 CERN, and any other value NCSA, as does a missing MapInfo.
    CButton& checked = format == 2 ? m_btnCsim : format == 1 ? m_btnCern : m_btnNcsa;
    checked.SetCheck(1);
    return TRUE;
}

void CMapInfoDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    BOOL csim = m_btnCsim.GetCheck() == 1;
    // Returning without EndDialog keeps the dialog open with what was typed, and the MapInfo is
    // still untouched.
    if (csim && m_strTitle.IsEmpty()) {
        BeepMessageBox("Client Side Image Maps (CSIMs) require a title!", MB_ICONEXCLAMATION);
        return;
    }
    if (m_pInfo != NULL) {
        m_pInfo->author = m_strAuthor;
        m_pInfo->description = m_strDescription;
        m_pInfo->title = m_strTitle;
        m_pInfo->defaultURL = m_strDefaultURL;
        // A CERN map (from the default map type, or the file dialog's
        // filters) stays CERN unless another format was pressed; the hidden
        // CERN radio keeps its check when a visible one is pressed.
        BOOL cern = m_btnCern.GetCheck() == 1 && m_btnNcsa.GetCheck() != 1;
        // CSIM wins over both others. A map loaded as 1 and left alone stays 1; with NCSA pressed
        // as well it becomes 0.
        m_pInfo->format = csim ? 2 : cern ? 1 : 0;
    }
    EndDialog(IDOK);
}

// About.

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(CWnd* pParent) : CDialog(IDD_ABOUT, pParent)
{
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CVersionInfo version;
    if (version.Load())
        m_strVersion = version.GetText();
    LOGFONTA lf;
    HFONT hFont = (HFONT)SendMessage(WM_GETFONT);
    // The version is drawn in the dialog's own font at normal weight. If this fails, m_font stays
    // empty and DrawContents uses whatever font the device context has.
    if (hFont != NULL && ::GetObjectA(hFont, sizeof(lf), &lf) == sizeof(lf)) {
        lf.lfWeight = FW_NORMAL;
        m_font.CreateFontIndirect(&lf);
    }
    HWND hDesktop = ::GetDesktopWindow();
    HDC hScreen = ::GetDC(hDesktop);
    // Colour depth is bits times planes: four planes of 1 bit give 4 and the 16-colour picture,
    // while 8 or more gives the 256-colour one.
    int bits = ::GetDeviceCaps(hScreen, BITSPIXEL) * ::GetDeviceCaps(hScreen, PLANES);
    CGifFile gif;
    UINT picture = bits > 7 ? IDR_ABOUT_GIF_256 : IDR_ABOUT_GIF_16;
    try {
        if (gif.OpenSource(MAKEINTRESOURCEA(picture)) && gif.Decode() && gif.m_pRecord != NULL) {
            ImageRecord* r = gif.m_pRecord;
            // CreateDIBitmap copies the pixels into a bitmap of its own, which is why the record
            // can be freed right after it.
            HBITMAP hBitmap = ::CreateDIBitmap(hScreen, &r->info->bmiHeader, CBM_INIT, r->bits, r->info, DIB_RGB_COLORS);
            if (hBitmap != NULL)
                m_bitmap.Attach(hBitmap);
            FreeImageRecord(r);
            gif.m_pRecord = NULL;
        }
    } catch (CMemException&) {
    }
    ::ReleaseDC(hDesktop, hScreen);
    BITMAP bm;
    if (m_bitmap.m_hObject != NULL && m_bitmap.GetBitmap(&bm)) {
        m_nWidth = bm.bmWidth;
        m_nHeight = bm.bmHeight;
    }
    // Hidden while it is resized and centred, so that the moves are not seen.
    ShowWindow(SW_HIDE);
    // Grows the picture's size by the window's borders, so that the client area comes out exactly
    // as large as the picture.
    CRect client(0, 0, m_nWidth, m_nHeight);
    ::AdjustWindowRectEx(&client, (DWORD)::GetWindowLongA(m_hWnd, GWL_STYLE), FALSE,
                         (DWORD)::GetWindowLongA(m_hWnd, GWL_EXSTYLE));
    SetWindowPos(NULL, 0, 0, client.Width(), client.Height(), SWP_NOMOVE | SWP_NOZORDER);
    CenterWindow();
    ShowWindow(SW_SHOW);
    return TRUE;
}

void CAboutDlg::OnPaint()
{
    CPaintDC dc(this);
    DrawContents(&dc);
}

void CAboutDlg::DrawContents(CDC* pDC)
{
    HDC hdc = pDC->m_hDC;
    if (m_bitmap.m_hObject != NULL) {
        HDC hMem = ::CreateCompatibleDC(hdc);
        HGDIOBJ hOld = ::SelectObject(hMem, m_bitmap.m_hObject);
        ::BitBlt(hdc, 0, 0, m_nWidth, m_nHeight, hMem, 0, 0, SRCCOPY);
        ::SelectObject(hMem, hOld);
        ::DeleteDC(hMem);
    }
    HGDIOBJ hOldFont = m_font.m_hObject != NULL ? ::SelectObject(hdc, m_font.m_hObject) : NULL;
    COLORREF oldColour = ::GetTextColor(hdc);
    int oldMode = ::SetBkMode(hdc, TRANSPARENT);
    // Black text on a white rim, readable on any part of the picture.
    ::SetTextColor(hdc, 0xFFFFFF);
    // Nine white copies, shifted by -1 to 1 pixel each way, form the rim; the black text then
    // covers the middle one.
    for (int dy = -1; dy <= 1; dy++) {
        for (int dx = -1; dx <= 1; dx++) {
            RECT r = { 344 + dx, 57 + dy, 382 + dx, 100 + dy };
            ::DrawTextA(hdc, m_strVersion, -1, &r, DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
        }
    }
    ::SetTextColor(hdc, 0);
    // The box is 38 pixels wide, but DT_NOCLIP lets a longer version text run past it.
    RECT r = { 344, 57, 382, 100 };
    ::DrawTextA(hdc, m_strVersion, -1, &r, DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    if (hOldFont != NULL)
        ::SelectObject(hdc, hOldFont);
    ::SetTextColor(hdc, oldColour);
    ::SetBkMode(hdc, oldMode);
    ValidateRect(NULL);
}
