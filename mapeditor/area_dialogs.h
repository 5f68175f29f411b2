// The dialogs about areas and their layout: "Area Settings" (one area's URL
// and comment and its place in the list), "Grid Settings" (the snap grid),
// "Create Guides" (a grid of rectangular guide areas) and "Areas Existing"
// (whether guides are added to the areas there or replace them).
#ifndef TESSARY_AREA_DIALOGS_H
#define TESSARY_AREA_DIALOGS_H

#include "mapeditor/framework/framework.h"

class CMapArea;
class CSnapGrid;

// Area Settings ends with IDC_AREA_DELETE when the user asks to delete the
// area, Areas Existing with IDC_GUIDES_REPLACE for "Replace".
#include "tessary_dialog_ids.h"

class CAreaSettingsDlg : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    explicit CAreaSettingsDlg(CWnd* pParent = NULL);
    virtual BOOL OnInitDialog() override;
    virtual void OnOK() override;
    virtual void DoDataExchange(CDataExchange* pDX) override;
    void OnChangeUrl();
    void OnPrevArea();
    void OnNextArea();
    void OnDeleteArea() { EndDialog(IDC_AREA_DELETE); }
    // Title and the enabled states of Up, Down and OK.
    void UpdateControls();

    CMapArea* m_pArea = NULL;
    int m_nNumber = 0;   // the area's number (index + 1)
    int m_nCount = 0;    // the number of areas
    CButton m_btnOK, m_btnUp, m_btnDown;
    CEdit m_edtURL, m_edtComment;
    CString m_strComment;
    CString m_strURL;
    CString m_strDimensions, m_strPosition, m_strType;
};

class CGridSettingsDlg : public CDialog {
public:
    explicit CGridSettingsDlg(CWnd* pParent = NULL);
    virtual BOOL OnInitDialog() override;
    virtual void OnOK() override;
    virtual void DoDataExchange(CDataExchange* pDX) override;

    int m_bEnabled = FALSE;
    CString m_strHeight, m_strOffsetX, m_strOffsetY, m_strWidth;
    int m_nVisibility = -1;
    CSnapGrid* m_pGrid = NULL;
};

// The layout of a grid of guides; the field names say what the registry
// values "Left"/"Top" (the gaps) and "XOffset"/"YOffset" (the start) hold.
struct GuideSettings {
    int across = 0, down = 0, height = 32, width = 32;
    int topStart = 0, leftStart = 0, horizontalGap = 0, verticalGap = 0;
    CString baseURL;
};

class CGuidesDlg : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    explicit CGuidesDlg(CWnd* pParent = NULL);
    virtual BOOL OnInitDialog() override;
    virtual void OnOK() override;
    virtual void DoDataExchange(CDataExchange* pDX) override;
    void OnEditUpdate();
    void OnEditChange();
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void LoadSettings();
    void SaveSettings();
    // The bounds text of a layout; FALSE when the layout cannot be confirmed.
    static BOOL Bounds(const GuideSettings& s, int pictureWidth, int pictureHeight, CString* pText);
    // The decimal digits among the first four characters.
    static CString DigitsOnly(const CString& text);

    GuideSettings m_settings;
    int m_nPictureWidth = 0, m_nPictureHeight = 0;
    CButton m_btnOK;
    CStatic m_stcBounds;
    CString m_strAcross, m_strDown, m_strHeight, m_strWidth;
    CString m_strTopStart, m_strLeftStart, m_strHorizontalGap, m_strVerticalGap;
    CString m_strBounds, m_strPictureSize, m_strBaseURL;
    COLORREF m_clrBounds = 0;
    BOOL m_bFilling = FALSE;
};

class CAreasExistDlg : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    explicit CAreasExistDlg(CWnd* pParent = NULL);
    virtual BOOL OnInitDialog() override;
    virtual void DoDataExchange(CDataExchange* pDX) override;
    void OnReplace() { EndDialog(IDC_GUIDES_REPLACE); }
    CString m_strText;
    int m_nCount = 0;
};

#endif
