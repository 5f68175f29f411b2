// CPrefsDlg.
#include "mapeditor/prefs_dlg.h"

#include "mapeditor/tessary_app.h"
#include "tessary_dialog_ids.h"

// Edits a private copy of the application's preferences. OnInitDialog copies them into the
// members, the controls and mouse clicks change only those members, and OnOK writes them back and
// saves them, so cancelling changes nothing. The colours are painted by the dialog itself over the
// rectangles of placeholder controls, and ColourOf links a swatch's ID to its member for both
// painting and clicking. The fill style travels as a list index that is also the hatch style.
BEGIN_MESSAGE_MAP(CPrefsDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
    ON_CBN_CLOSEUP(IDC_PREF_FILL_TYPE, OnFillTypeCloseUp)
END_MESSAGE_MAP()

CPrefsDlg::CPrefsDlg(CWnd* pParent) : CDialog(IDD_PREFERENCES, pParent)
{
}

void CPrefsDlg::DoDataExchange(CDataExchange* pDX)
{
    // The radio value is the index of the button within the group that starts at IDC_FORMAT_NCSA,
    // counted from 0, or -1 if none is set. Colours and fill style are not exchanged here;
    // OnInitDialog and OnOK carry them.
    DDX_Radio(pDX, IDC_FORMAT_NCSA, m_nMapType);
    DDX_Check(pDX, IDC_PREF_AREA_PROMPT, m_bAreaPrompt);
    DDX_Check(pDX, IDC_PREF_REQUIRE_DEFAULT, m_bRequireDefault);
    DDX_Check(pDX, IDC_PREF_FILL_AREA, m_bFillArea);
    DDX_Check(pDX, IDC_PREF_SHOW_HANDLES, m_bShowHandles);
    DDX_Check(pDX, IDC_PREF_TRUE_CIRCLES, m_bTrueNcsaCircles);
}

BOOL CPrefsDlg::OnInitDialog()
{
    CTessaryApp* pApp = GetTessaryApp();
    // This has to come before the base call, which copies the members into the controls. Without
    // an application object the members keep their initial zeros.
    if (pApp != NULL) {
        const TessaryPrefs& p = pApp->m_prefs;
        m_nMapType = p.defaultMapType;
        m_bAreaPrompt = p.areaPrompt;
        m_bRequireDefault = p.requireDefault;
        m_bFillArea = p.fillArea;
        m_bShowHandles = p.showHandles;
        m_bTrueNcsaCircles = p.trueNcsaCircles;
        m_clrSelected = p.selectedColor;
        m_clrFlyby = p.flybyColor;
        m_clrDefault = p.defaultColor;
        m_clrSelectedBack = p.selectedBack;
        m_clrFlybyBack = p.flybyBack;
        m_clrDefaultBack = p.defaultBack;
        m_clrFill = p.fillColor;
        m_nFillType = p.fillType;
    }
    CDialog::OnInitDialog();
    // The list stays the dialog's own window: its items are drawn here.
    for (int i = 0; i < 6; i++)
        ::SendDlgItemMessageA(m_hWnd, IDC_PREF_FILL_TYPE, CB_ADDSTRING, 0, (LPARAM)"..");
    ::SendDlgItemMessageA(m_hWnd, IDC_PREF_FILL_TYPE, CB_SETCURSEL, m_nFillType, 0);
    return TRUE;
}

void CPrefsDlg::OnOK()
{
    // A failed exchange keeps the dialog open and the stored preferences as they were.
    if (!UpdateData(TRUE))
        return;
    int sel = (int)::SendDlgItemMessageA(m_hWnd, IDC_PREF_FILL_TYPE, CB_GETCURSEL, 0, 0);
    if (sel >= 0)
        m_nFillType = sel;
    CTessaryApp* pApp = GetTessaryApp();
    if (pApp != NULL) {
        TessaryPrefs& p = pApp->m_prefs;
        p.defaultMapType = m_nMapType;
        p.areaPrompt = m_bAreaPrompt;
        p.requireDefault = m_bRequireDefault;
        p.fillArea = m_bFillArea;
        p.showHandles = m_bShowHandles;
        p.trueNcsaCircles = m_bTrueNcsaCircles;
        p.selectedColor = m_clrSelected;
        p.flybyColor = m_clrFlyby;
        p.defaultColor = m_clrDefault;
        p.selectedBack = m_clrSelectedBack;
        p.flybyBack = m_clrFlybyBack;
        p.defaultBack = m_clrDefaultBack;
        p.fillColor = m_clrFill;
        p.fillType = m_nFillType;
        pApp->SavePreferences();
    }
    EndDialog(IDOK);
}

// Gives a pointer so that OnLButtonDown can both read and replace the colour. OnPaint uses the
// result unchecked, so an ID added to its swatch list needs a case here.
COLORREF* CPrefsDlg::ColourOf(int nID)
{
    switch (nID) {
    case IDC_PREF_FLYBY_COLOR: return &m_clrFlyby;
    case IDC_PREF_FLYBY_BACK: return &m_clrFlybyBack;
    case IDC_PREF_SELECTED_COLOR: return &m_clrSelected;
    case IDC_PREF_SELECTED_BACK: return &m_clrSelectedBack;
    case IDC_PREF_DEFAULT_COLOR: return &m_clrDefault;
    case IDC_PREF_DEFAULT_BACK: return &m_clrDefaultBack;
    case IDC_PREF_FILL_SAMPLE: return &m_clrFill;
    default: return NULL;
    }
}

CRect CPrefsDlg::SampleRect(int nID)
{
    // A missing control yields this empty rectangle, which contains no point and so cannot be
    // clicked.
    CRect r(0, 0, 0, 0);
    if (CWnd* p = GetDlgItem(nID)) {
        p->GetWindowRect(&r);
        ScreenToClient(&r);
    }
    return r;
}

void CPrefsDlg::OnPaint()
{
    CPaintDC dc(this);
    HDC hdc = dc.m_hDC;
    const int swatches[] = { IDC_PREF_DEFAULT_COLOR, IDC_PREF_DEFAULT_BACK, IDC_PREF_SELECTED_COLOR,
                             IDC_PREF_SELECTED_BACK, IDC_PREF_FLYBY_COLOR,  IDC_PREF_FLYBY_BACK };
    for (int id : swatches) {
        CRect r = SampleRect(id);
        r.DeflateRect(3, 3);
        HBRUSH hBrush = ::CreateSolidBrush(*ColourOf(id));
        ::FillRect(hdc, &r, hBrush);
        ::DeleteObject(hBrush);
    }
    // The line samples look like an area's outline in the view.
    struct Line {
        int id;
        COLORREF colour, back;
    };
    const Line lines[] = { { IDC_PREF_DEFAULT_LINE, m_clrDefault, m_clrDefaultBack },
                           { IDC_PREF_SELECTED_LINE, m_clrSelected, m_clrSelectedBack },
                           { IDC_PREF_FLYBY_LINE, m_clrFlyby, m_clrFlybyBack } };
    for (const Line& l : lines) {
        CRect r = SampleRect(l.id);
        int y = r.top + r.Height() / 2;
        // The pen makes the dots, and the opaque background colour set below fills the gaps
        // between them, so one line shows both colours of a pair.
        HPEN hPen = ::CreatePen(PS_DOT, 0, l.colour);
        HGDIOBJ hOld = ::SelectObject(hdc, hPen);
        COLORREF oldBack = ::SetBkColor(hdc, l.back);
        int oldMode = ::SetBkMode(hdc, OPAQUE);
        int oldRop = ::SetROP2(hdc, R2_COPYPEN);
        ::MoveToEx(hdc, r.left + 3, y, NULL);
        ::LineTo(hdc, r.right - 3, y);
        ::SetROP2(hdc, oldRop);
        ::SetBkMode(hdc, oldMode);
        ::SetBkColor(hdc, oldBack);
        ::SelectObject(hdc, hOld);
        ::DeleteObject(hPen);
    }
    CRect fill = SampleRect(IDC_PREF_FILL_SAMPLE);
    fill.DeflateRect(3, 3);
    // m_nFillType serves directly as the GDI hatch style. The gaps take the DC's own background
    // colour, which the loop above has put back.
    HBRUSH hHatch = ::CreateHatchBrush(m_nFillType, m_clrFill);
    HGDIOBJ hOldBrush = ::SelectObject(hdc, hHatch);
    ::Rectangle(hdc, fill.left, fill.top, fill.right, fill.bottom);
    ::SelectObject(hdc, hOldBrush);
    ::DeleteObject(hHatch);
}

void CPrefsDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The swatch under the mouse (the group boxes around them do not count).
    const int swatches[] = { IDC_PREF_FLYBY_COLOR,   IDC_PREF_FLYBY_BACK,   IDC_PREF_SELECTED_COLOR,
                             IDC_PREF_SELECTED_BACK, IDC_PREF_DEFAULT_COLOR, IDC_PREF_DEFAULT_BACK,
                             IDC_PREF_FILL_SAMPLE };
    // If no swatch is hit this stays 0, ColourOf gives NULL and the click goes to the default
    // handling.
    int id = 0;
    for (int swatch : swatches)
        if (SampleRect(swatch).PtInRect(point))
            id = swatch;
    COLORREF* pColour = ColourOf(id);
    if (pColour == NULL) {
        Default();
        return;
    }
    CColorDialog dlg(*pColour, 0, this);
    dlg.m_cc.Flags &= ~(CC_FULLOPEN | CC_SHOWHELP | CC_ANYCOLOR);
    // Cancelling leaves the member alone. The whole dialog is repainted because a line or fill
    // sample may use the new colour too.
    if (dlg.DoModal() == IDOK) {
        *pColour = dlg.GetColor();
        ::InvalidateRect(m_hWnd, NULL, FALSE);
    }
}

// Windows asks for this size while the controls are being created, before OnInitDialog, so it must
// not depend on anything set there.
void CPrefsDlg::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    lpMeasureItemStruct->itemWidth = 45;
    lpMeasureItemStruct->itemHeight = 15;
}

void CPrefsDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    LPDRAWITEMSTRUCT d = lpDrawItemStruct;
    if (nIDCtl != IDC_PREF_FILL_TYPE || d->itemID == (UINT)-1 || d->itemID > 5) {
        Default();
        return;
    }
    // The item number is the hatch style, from 0 (horizontal) to 5 (diagonal cross), which is why
    // OnInitDialog adds six items.
    HBRUSH hHatch = ::CreateHatchBrush((int)d->itemID, m_clrFill);
    HGDIOBJ hOld = ::SelectObject(d->hDC, hHatch);
    COLORREF oldBack = ::SetBkColor(d->hDC, 0xFFFFFF);
    int oldMode = ::SetBkMode(d->hDC, OPAQUE);
    ::Rectangle(d->hDC, d->rcItem.left, d->rcItem.top, d->rcItem.right, d->rcItem.bottom);
    ::SetBkMode(d->hDC, oldMode);
    ::SetBkColor(d->hDC, oldBack);
    ::SelectObject(d->hDC, hOld);
    ::DeleteObject(hHatch);
}

void CPrefsDlg::OnFillTypeCloseUp()
{
    int sel = (int)::SendDlgItemMessageA(m_hWnd, IDC_PREF_FILL_TYPE, CB_GETCURSEL, 0, 0);
    if (sel >= 0)
        m_nFillType = sel;
    // The sample alone is invalidated and then painted at once, so the new style shows as soon as
    // the list closes.
    CRect fill = SampleRect(IDC_PREF_FILL_SAMPLE);
    ::InvalidateRect(m_hWnd, &fill, FALSE);
    ::UpdateWindow(m_hWnd);
}
