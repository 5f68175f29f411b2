// CAreaSettingsDlg, CGridSettingsDlg, CGuidesDlg and CAreasExistDlg.
#include "mapeditor/area_dialogs.h"

#include <stdlib.h>

#include "mapeditor/map_area.h"
#include "mapeditor/snap_grid.h"
#include "mapeditor/tessary_app.h"
#include "tessary_dialog_ids.h"
#include "tessary_ids.h"

// Area Settings.

BEGIN_MESSAGE_MAP(CAreaSettingsDlg, CDialog)
    ON_EN_CHANGE(IDC_URL, OnChangeUrl)
    ON_EN_UPDATE(IDC_URL, OnChangeUrl)
    ON_BN_CLICKED(IDC_AREA_UP, OnPrevArea)
    ON_BN_CLICKED(IDC_AREA_DOWN, OnNextArea)
    ON_BN_CLICKED(IDC_AREA_DELETE, OnDeleteArea)
END_MESSAGE_MAP()

CAreaSettingsDlg::CAreaSettingsDlg(CWnd* pParent) : CDialog(IDD_AREA_SETTINGS, pParent)
{
}

// Runs in both directions: UpdateData(FALSE) fills the controls, UpdateData(TRUE) reads them back.
// Either text over 128 characters makes the reading fail, which OnOK answers by staying open.
void CAreaSettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDC_AREA_UP, m_btnUp);
    DDX_Control(pDX, IDC_AREA_DOWN, m_btnDown);
    DDX_Control(pDX, IDC_URL, m_edtURL);
    DDX_Control(pDX, IDC_COMMENT, m_edtComment);
    DDX_Text(pDX, IDC_COMMENT, m_strComment);
    DDV_MaxChars(pDX, m_strComment, 128);
    DDX_Text(pDX, IDC_URL, m_strURL);
    DDV_MaxChars(pDX, m_strURL, 128);
    DDX_Text(pDX, IDC_AREA_DIMENSIONS, m_strDimensions);
    DDX_Text(pDX, IDC_AREA_POSITION, m_strPosition);
    DDX_Text(pDX, IDC_AREA_TYPE, m_strType);
}

BOOL CAreaSettingsDlg::OnInitDialog()
{
    // The base call attaches the button and edit members, so it must come before LimitText and
    // UpdateControls. It shows the strings as they are at that moment; the second
    // UpdateData(FALSE) below shows those taken from the area.
    CDialog::OnInitDialog();
    if (m_pArea != NULL) {
        CRect r = m_pArea->GetRect();
        m_strPosition.Format("(%d, %d) - (%d, %d)", r.left, r.top, r.right, r.bottom);
        switch (m_pArea->m_nKind) {
        case areaRect:
            m_strType.LoadString(IDS_KIND_RECT);
            m_strDimensions.Format("w=%d, h=%d", r.Width(), r.Height());
            break;
        case areaCircle:
            m_strType.LoadString(IDS_KIND_CIRCLE);
            // Half the rectangle in whole numbers: a width of 41 gives rX=20.
            m_strDimensions.Format("rX=%d, rY=%d", r.Width() / 2, r.Height() / 2);
            break;
        case areaPolygon:
            m_strType.LoadString(IDS_KIND_POLY);
            m_strDimensions.Format("points=%d", m_pArea->GetPointCount());
            break;
        case areaEllipse:
            m_strType.LoadString(IDS_KIND_ELLIPSE);
            m_strDimensions.Format("w=%d, h=%d", r.Width(), r.Height());
            break;
        case areaPoint:
            m_strType.LoadString(IDS_KIND_POINT);
            // A point shows the centre of its rectangle in place of the corners: (10, 10) - (14,
            // 14) reads "12, 12".
            m_strPosition.Format("%d, %d", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
            m_strDimensions = "not applicable";
            break;
        default:
            m_strType.LoadString(IDS_KIND_UNKNOWN);
            break;
        }
        m_strURL = m_pArea->m_strURL;
        m_strComment = m_pArea->m_strComment;
    }
    UpdateData(FALSE);
    m_edtURL.LimitText(128);
    m_edtComment.LimitText(128);
    UpdateControls();
    GotoDlgCtrl(&m_edtURL);
    // FALSE, because the focus was already set to the URL edit; TRUE would let the dialog manager
    // move it to the first control.
    return FALSE;
}

void CAreaSettingsDlg::UpdateControls()
{
    CString title;
    title.Format("Area #%d Settings", m_nNumber);
    SetWindowText(title);
    // Numbers run from 1 to m_nCount: of three areas, the first offers only Down and the last only
    // Up.
    m_btnUp.EnableWindow(m_nNumber > 1);
    m_btnDown.EnableWindow(m_nNumber < m_nCount);
    m_btnOK.EnableWindow(!m_strURL.IsEmpty());
}

void CAreaSettingsDlg::OnChangeUrl()
{
    if (m_edtURL.m_hWnd == NULL)
        return;   // the controls are still being filled
    BOOL wasEmpty = m_strURL.IsEmpty();
    m_edtURL.GetWindowText(m_strURL);
    // The buttons depend on the URL only by its being empty or not, so a refresh is due just when
    // the text starts from or reaches empty, not at every key.
    if (wasEmpty || m_strURL.IsEmpty())
        UpdateControls();
}

void CAreaSettingsDlg::OnPrevArea()
{
    if (m_nNumber > 1)
        m_nNumber--;
    UpdateControls();
}

void CAreaSettingsDlg::OnNextArea()
{
    if (m_nNumber < m_nCount)
        m_nNumber++;
    UpdateControls();
}

// The area is written only here, once both texts have passed their length checks, so leaving by
// Cancel keeps its old URL and comment.
void CAreaSettingsDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (m_strURL.IsEmpty())
        return;   // OK is not offered without a URL
    if (m_pArea != NULL) {
        m_pArea->m_strURL = m_strURL;
        m_pArea->m_strComment = m_strComment;
    }
    EndDialog(IDOK);
}

// Grid Settings.

CGridSettingsDlg::CGridSettingsDlg(CWnd* pParent) : CDialog(IDD_GRID_SETTINGS, pParent)
{
    CTessaryApp* pApp = GetTessaryApp();
    // Points into the application's live preferences, not at a copy: what OnOK writes takes effect
    // there at once, and SavePreferences then stores it.
    if (pApp != NULL)
        m_pGrid = &pApp->m_prefs.snapGrid;
}

void CGridSettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_GRID_ENABLED, m_bEnabled);
    DDX_Text(pDX, IDC_GRID_HEIGHT, m_strHeight);
    DDX_Text(pDX, IDC_GRID_OFFSET_X, m_strOffsetX);
    DDX_Text(pDX, IDC_GRID_OFFSET_Y, m_strOffsetY);
    DDX_Text(pDX, IDC_GRID_WIDTH, m_strWidth);
    // The value is the zero-based position of the chosen button in the group that starts at
    // IDC_GRID_HIDDEN, so m_nVisibility depends on the order of the buttons in the dialog
    // template.
    DDX_Radio(pDX, IDC_GRID_HIDDEN, m_nVisibility);
}

BOOL CGridSettingsDlg::OnInitDialog()
{
    // The members are filled before the base call, since it is that call's data exchange that puts
    // them into the controls.
    if (m_pGrid != NULL) {
        m_bEnabled = m_pGrid->m_bEnabled ? TRUE : FALSE;
        m_nVisibility = m_pGrid->m_nVisibility;
        m_strWidth.Format("%d", m_pGrid->m_nSizeX);
        m_strHeight.Format("%d", m_pGrid->m_nSizeY);
        m_strOffsetX.Format("%d", m_pGrid->m_nOffsetX);
        m_strOffsetY.Format("%d", m_pGrid->m_nOffsetY);
    }
    return CDialog::OnInitDialog();
}

void CGridSettingsDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (m_pGrid != NULL) {
        m_pGrid->m_bEnabled = m_bEnabled;
        m_pGrid->m_nVisibility = m_nVisibility;
        // A leading number, 0 for none; a grid step is at least 1.
        m_pGrid->m_nSizeX = atoi(m_strWidth);
        // An empty field, "abc" and "-5" all end as a step of 1, while "12px" gives 12. The
        // offsets below are not limited and may be zero or negative.
        if (m_pGrid->m_nSizeX <= 0)
            m_pGrid->m_nSizeX = 1;
        m_pGrid->m_nSizeY = atoi(m_strHeight);
        if (m_pGrid->m_nSizeY <= 0)
            m_pGrid->m_nSizeY = 1;
        m_pGrid->m_nOffsetX = atoi(m_strOffsetX);
        m_pGrid->m_nOffsetY = atoi(m_strOffsetY);
    }
    if (CTessaryApp* pApp = GetTessaryApp())
        pApp->SavePreferences();
    EndDialog(IDOK);
}

// Create Guides.

BEGIN_MESSAGE_MAP(CGuidesDlg, CDialog)
    ON_EN_UPDATE(IDC_GUIDE_ACROSS, OnEditUpdate)
    ON_EN_UPDATE(IDC_GUIDE_DOWN, OnEditUpdate)
    ON_EN_UPDATE(IDC_GUIDE_HEIGHT, OnEditUpdate)
    ON_EN_UPDATE(IDC_GUIDE_WIDTH, OnEditUpdate)
    ON_EN_UPDATE(IDC_GUIDE_TOP_START, OnEditUpdate)
    ON_EN_UPDATE(IDC_GUIDE_LEFT_START, OnEditUpdate)
    ON_EN_UPDATE(IDC_GUIDE_HORZ_GAP, OnEditUpdate)
    ON_EN_UPDATE(IDC_GUIDE_VERT_GAP, OnEditUpdate)
    ON_EN_CHANGE(IDC_GUIDE_ACROSS, OnEditChange)
    ON_EN_CHANGE(IDC_GUIDE_DOWN, OnEditChange)
    ON_EN_CHANGE(IDC_GUIDE_HEIGHT, OnEditChange)
    ON_EN_CHANGE(IDC_GUIDE_WIDTH, OnEditChange)
    ON_EN_CHANGE(IDC_GUIDE_TOP_START, OnEditChange)
    ON_EN_CHANGE(IDC_GUIDE_LEFT_START, OnEditChange)
    ON_EN_CHANGE(IDC_GUIDE_HORZ_GAP, OnEditChange)
    ON_EN_CHANGE(IDC_GUIDE_VERT_GAP, OnEditChange)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

// One row per number edit. The row's index also selects the number in GuideValue and the text in
// CGuidesText, so the three lists must keep the same order, and the loops over them count to 8. Go
// by position, not by name: the horizontal gap, for one, is stored under IDS_GUIDE_LEFT.
struct GuideField {
    UINT nameId;     // the registry value's name, by string id
    UINT controlId;
    int defaultValue;
};

// In the order the edits are checked.
const GuideField kGuideFields[] = {
    { IDS_GUIDE_ACROSS, IDC_GUIDE_ACROSS, 0 },   { IDS_GUIDE_DOWN, IDC_GUIDE_DOWN, 0 },
    { IDS_GUIDE_HEIGHT, IDC_GUIDE_HEIGHT, 32 },  { IDS_GUIDE_WIDTH, IDC_GUIDE_WIDTH, 32 },
    { IDS_GUIDE_YOFFSET, IDC_GUIDE_TOP_START, 0 }, { IDS_GUIDE_XOFFSET, IDC_GUIDE_LEFT_START, 0 },
    { IDS_GUIDE_LEFT, IDC_GUIDE_HORZ_GAP, 0 },  { IDS_GUIDE_TOP, IDC_GUIDE_VERT_GAP, 0 },
};

// Answers a pointer into s, so callers can both read and set the field. The index is not checked
// and must be 0 to 7.
int* GuideValue(GuideSettings& s, int i)
{
    int* values[] = { &s.across, &s.down, &s.height, &s.width, &s.topStart, &s.leftStart, &s.horizontalGap, &s.verticalGap };
    return values[i];
}

}  // namespace

CGuidesDlg::CGuidesDlg(CWnd* pParent) : CDialog(IDD_GUIDES, pParent)
{
    LoadSettings();
}

// The edit text belonging to row i of kGuideFields, as a pointer so that the data exchange can
// write to it; i must be 0 to 7.
CString* CGuidesText(CGuidesDlg* p, int i)
{
    CString* texts[] = { &p->m_strAcross, &p->m_strDown, &p->m_strHeight, &p->m_strWidth,
                         &p->m_strTopStart, &p->m_strLeftStart, &p->m_strHorizontalGap, &p->m_strVerticalGap };
    return texts[i];
}

void CGuidesDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDC_GUIDE_BOUNDS, m_stcBounds);
    for (int i = 0; i < 8; i++)
        DDX_Text(pDX, kGuideFields[i].controlId, *CGuidesText(this, i));
    DDX_Text(pDX, IDC_GUIDE_BOUNDS, m_strBounds);
    DDX_Text(pDX, IDC_GUIDE_PICTURE_SIZE, m_strPictureSize);
    DDX_Text(pDX, IDC_GUIDE_BASE_URL, m_strBaseURL);
}

// Fills m_settings and the edit strings but touches no control, so the constructor can call it
// before there is a window. OnInitDialog must follow it with UpdateData(FALSE). Without an
// application object the defaults stand: areas of 32 by 32 and 0 for the rest.
void CGuidesDlg::LoadSettings()
{
    CTessaryApp* pApp = GetTessaryApp();
    for (int i = 0; i < 8; i++) {
        int* value = GuideValue(m_settings, i);
        *value = kGuideFields[i].defaultValue;
        if (pApp != NULL)
            pApp->GetProfileIntById(kGuideFields[i].nameId, value, kGuideFields[i].defaultValue);
        CGuidesText(this, i)->Format("%d", *value);
    }
    m_settings.baseURL.Empty();
    if (pApp != NULL)
        pApp->GetProfileStringById(IDS_GUIDE_BASE_URL, &m_settings.baseURL, "");
    m_strBaseURL = m_settings.baseURL;
}

// Works from the edit strings, so UpdateData(TRUE) must have run first. Only the low 12 bits of
// each number are kept, so stored values lie between 0 and 4095.
void CGuidesDlg::SaveSettings()
{
    CTessaryApp* pApp = GetTessaryApp();
    for (int i = 0; i < 8; i++) {
        int* value = GuideValue(m_settings, i);
        *value = atoi(*CGuidesText(this, i)) & 0xFFF;
        if (pApp != NULL)
            pApp->WriteProfileIntById(kGuideFields[i].nameId, *value);
    }
    m_settings.baseURL = m_strBaseURL;
    if (pApp != NULL)
        pApp->WriteProfileStringById(IDS_GUIDE_BASE_URL, m_strBaseURL);
}

BOOL CGuidesDlg::OnInitDialog()
{
    // Filling the edits makes them report changes: those wait until all is in.
    m_bFilling = TRUE;
    CDialog::OnInitDialog();
    m_strPictureSize.Format("%d x %d", m_nPictureWidth, m_nPictureHeight);
    // Reads the stored values anew, replacing anything put into m_settings since the constructor
    // ran.
    LoadSettings();
    UpdateData(FALSE);
    m_bFilling = FALSE;
    // Stands in for the reports ignored during filling: it sets the bounds text, its colour and
    // the state of OK for the loaded values.
    OnEditChange();
    return TRUE;
}

// Looks at the first four characters only and drops what is no digit among them: "12a45" gives
// "124".
CString CGuidesDlg::DigitsOnly(const CString& text)
{
    CString digits;
    for (int i = 0; i < text.GetLength() && i < 4; i++)
        if (text[i] >= '0' && text[i] <= '9')
            digits += text[i];
    return digits;
}

// An update of any one edit checks all eight. A minus sign is dropped like any other non-digit, so
// "-5" turns into "5".
void CGuidesDlg::OnEditUpdate()
{
    for (const GuideField& f : kGuideFields) {
        CWnd* pEdit = GetDlgItem(f.controlId);
        if (pEdit == NULL)
            continue;
        CString text;
        pEdit->GetWindowText(text);
        CString first = text.Left(4);
        CString digits = DigitsOnly(first);
        // SetWindowText makes the edit report another update, which leads back here. Writing only
        // when a character was dropped ends that: the cleaned text passes the next check
        // unchanged.
        if (digits.GetLength() != first.GetLength())
            pEdit->SetWindowText(digits);
    }
}

// Computes the guides' far corner and answers whether they can be made; the text is filled in
// either case. Three areas across of width 32 with a gap of 4, starting at 10, reach (32 + 4) * 3
// + 10 = 118; the gap after the last area is counted too.
BOOL CGuidesDlg::Bounds(const GuideSettings& s, int pictureWidth, int pictureHeight, CString* pText)
{
    int right = (s.width + s.horizontalGap) * s.across + s.leftStart;
    int bottom = (s.height + s.verticalGap) * s.down + s.topStart;
    int n = s.across * s.down;
    pText->Format("%d,%d to %d,%d (%d areas)", s.leftStart, s.topStart, right, bottom, n);
    // An edge may touch the picture's border but not pass it, and 1024 areas are still accepted.
    // The product comes last, when both edges are known to lie within the picture. It refuses the
    // default values, whose edges are both 0.
    return !(right > pictureWidth || bottom > pictureHeight || n > 1024 || right * bottom < 1);
}

void CGuidesDlg::OnEditChange()
{
    if (m_btnOK.m_hWnd == NULL || m_bFilling)
        return;   // the controls are still being filled
    UpdateData(TRUE);
    // The check runs on a copy, so m_settings keeps the loaded values until OnOK saves.
    GuideSettings s = m_settings;
    for (int i = 0; i < 8; i++)
        *GuideValue(s, i) = atoi(*CGuidesText(this, i));
    BOOL valid = Bounds(s, m_nPictureWidth, m_nPictureHeight, &m_strBounds);
    // The exclusive or below flips only the red byte of the colour: black 0x000000 becomes red
    // 0x0000FF, while white text 0xFFFFFF would become cyan 0xFFFF00.
    m_clrBounds = ::GetSysColor(COLOR_WINDOWTEXT);
    if (!valid)
        m_clrBounds ^= 0xFF;   // red on the usual black text
    m_btnOK.EnableWindow(valid);
    m_stcBounds.SetWindowText(m_strBounds);
    // The colour is applied in OnCtlColor, that is, only while the control paints, so a repaint is
    // requested for a changed m_clrBounds to show.
    m_stcBounds.Invalidate();
}

HBRUSH CGuidesDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hBrush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // Compares window handles, not CWnd pointers, because MFC may pass a temporary object for the
    // control. The brush stays the base class's; only the text colour changes.
    if (pWnd != NULL && pWnd->m_hWnd == m_stcBounds.m_hWnd)
        pDC->SetTextColor(m_clrBounds);
    return hBrush;
}

void CGuidesDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Needs the strings just read by UpdateData. It also brings m_settings up to date, so the
    // caller finds the accepted values there after the dialog closes.
    SaveSettings();
    EndDialog(IDOK);
}

// Areas Existing.

BEGIN_MESSAGE_MAP(CAreasExistDlg, CDialog)
    ON_BN_CLICKED(IDC_GUIDES_REPLACE, OnReplace)
END_MESSAGE_MAP()

CAreasExistDlg::CAreasExistDlg(CWnd* pParent) : CDialog(IDD_AREAS_EXIST, pParent)
{
}

void CAreasExistDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_AREAS_EXIST_TEXT, m_strText);
}

BOOL CAreasExistDlg::OnInitDialog()
{
    // The control's own text in the dialog resource serves as the format string. It must hold an
    // integer specifier followed by a string one, to match the arguments below.
    UpdateData(TRUE);   // the template
    // Formatting overwrites m_strText, so the template is held in a string of its own. The second
    // argument is the plural ending: empty for 1 area, "s" for 2.
    CString format = m_strText;
    m_strText.Format(format, m_nCount, m_nCount > 1 ? "s" : "");
    UpdateData(FALSE);
    return TRUE;
}
