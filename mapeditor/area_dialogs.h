// The dialogs the map view and the main frame open: "Area Settings" (the URL
// and comment of one area), "Grid Settings", "Create Guides", "Areas
// Existing", "General Preferences", "Test The Map" and the test window.  For
// now each closes at once as if cancelled; the callers' fields are their
// interface.
#ifndef TESSARY_AREA_DIALOGS_H
#define TESSARY_AREA_DIALOGS_H

#include "mapeditor/framework/framework.h"

class CMapArea;
class CSnapGrid;

// Area Settings ends with this when the user asks to delete the area.
#define IDC_AREA_DELETE 1012

class CAreaSettingsDlg : public CDialog {
public:
    explicit CAreaSettingsDlg(CWnd* pParent = NULL) : CDialog(230, pParent) {}
    virtual int DoModal() override { return IDCANCEL; }
    CMapArea* m_pArea = NULL;
    int m_nNumber = 0;   // the area's number (index + 1)
    int m_nCount = 0;    // the number of areas
    CString m_strComment;
    CString m_strURL;
};

class CGridSettingsDlg : public CDialog {
public:
    explicit CGridSettingsDlg(CSnapGrid* pGrid, CWnd* pParent = NULL) : CDialog(238, pParent), m_pGrid(pGrid) {}
    virtual int DoModal() override { return IDCANCEL; }
    CSnapGrid* m_pGrid;
};

// The layout of guides: a grid of rectangles over the picture.
struct GuideSettings {
    int across = 0;
    int down = 0;
    int height = 0;
    int width = 0;
    int topStart = 0;
    int leftStart = 0;
    int horizontalGap = 0;
    int verticalGap = 0;
    CString baseURL;   // every guide's URL, or a format with one "%d"
};

class CGuidesDlg : public CDialog {
public:
    CGuidesDlg(int nImageWidth, int nImageHeight, CWnd* pParent = NULL)
        : CDialog(239, pParent), m_nImageWidth(nImageWidth), m_nImageHeight(nImageHeight) {}
    virtual int DoModal() override { return IDCANCEL; }
    int m_nImageWidth;
    int m_nImageHeight;
    GuideSettings m_settings;
};

// "Areas Existing" ends with this when the guides replace the areas.
#define IDC_AREAS_REPLACE 1031

class CAreasExistDlg : public CDialog {
public:
    explicit CAreasExistDlg(int nCount, CWnd* pParent = NULL) : CDialog(240, pParent), m_nCount(nCount) {}
    virtual int DoModal() override { return IDCANCEL; }
    int m_nCount;
};

class CPreferencesDlg : public CDialog {
public:
    explicit CPreferencesDlg(CWnd* pParent = NULL) : CDialog(242, pParent) {}
    virtual int DoModal() override { return IDCANCEL; }
};

class CTestNoteDlg : public CDialog {
public:
    explicit CTestNoteDlg(CWnd* pParent = NULL) : CDialog(246, pParent) {}
    virtual int DoModal() override { return IDCANCEL; }
    BOOL m_bNeverShow = FALSE;
};

class CTestMapDlg : public CDialog {
public:
    explicit CTestMapDlg(CWnd* pParent = NULL) : CDialog(247, pParent) {}
    virtual int DoModal() override { return IDCANCEL; }
    struct ImageRecord* m_pImage = NULL;
    CPalette* m_pPalette = NULL;
    CMapArea** m_pAreas = NULL;
    int m_nAreaCount = 0;
    CString m_strDefaultURL;
};

#endif
