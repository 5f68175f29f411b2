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

    // The area a click at the picture point would follow, as a web server
    // reads the map the editor writes in the format (0 NCSA, 1 CERN, 2
    // client-side): the first circle, rectangle or polygon that holds the
    // point, edges included; else, for NCSA and CERN maps, the nearest point
    // area; -1 (the default URL) when there is none.  Ellipses have no form
    // a server knows, and points none in a client-side map: they never answer.
    static int AreaAt(CMapArea* const* ppAreas, int nCount, int x, int y, int nFormat);
    // Whether the picture point lies in the area's shape (edges included).
    static BOOL ShapeHolds(CMapArea* pArea, int x, int y);

    ImageRecord* m_pImage = NULL;
    CPalette* m_pPalette = NULL;
    CMapArea** m_ppAreas = NULL;
    int* m_pnAreaCount = NULL;
    CString m_strDefaultURL;
    int m_nFormat = 0;
    CButton m_btnDone;
    CStatic m_stcURL;
    CEdit m_edtURL;
    CRect m_rcPicture;
    int m_nShownArea = -1;
};

#endif
