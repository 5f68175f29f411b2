// "Test The Map": the note shown before a map test, and the test window,
// which covers the screen with the map's picture and shows, while the mouse
// moves, the URL that a click at that place would follow on the web.
#ifndef TESSARY_TEST_MAP_DLG_H
#define TESSARY_TEST_MAP_DLG_H

#include "mapeditor/framework/framework.h"
#include "mapeditor/image_record.h"

class CMapArea;

class CTestNoteDlg : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    explicit CTestNoteDlg(CWnd* pParent = NULL);
    virtual BOOL OnInitDialog() override;
    virtual void OnOK() override;
    virtual void DoDataExchange(CDataExchange* pDX) override;
    int m_bNeverShow = FALSE;
};

class CTestMapDlg : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    explicit CTestMapDlg(CWnd* pParent = NULL);
    virtual BOOL OnInitDialog() override;
    void OnPaint();
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);

    // The area a click at the picture point would follow: the first area,
    // in the map's order, whose own hit test answers there (areas set to
    // picture coordinates); -1 (the default URL) when none does.
    static int AreaAt(CMapArea* const* ppAreas, int nCount, int x, int y);

    ImageRecord* m_pImage = NULL;
    CPalette* m_pPalette = NULL;
    CMapArea** m_ppAreas = NULL;
    int* m_pnAreaCount = NULL;
    CString m_strDefaultURL;
    CButton m_btnDone;
    CStatic m_stcURL;
    CEdit m_edtURL;
    CRect m_rcPicture;
    int m_nShownArea = -1;
};

#endif
