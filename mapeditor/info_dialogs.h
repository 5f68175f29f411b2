// The notices and the Map Info dialog the map document runs: "Missing
// Image", "I didn't do it!" (a map not made by this editor) and "Info about
// this Mapfile", which edits the map information; and the About box.
#ifndef TESSARY_INFO_DIALOGS_H
#define TESSARY_INFO_DIALOGS_H

#include "mapeditor/framework/framework.h"

struct MapInfo;

class CMissingImageDlg : public CDialog {
public:
    explicit CMissingImageDlg(CWnd* pParent = NULL);
    virtual BOOL OnInitDialog() override;
    // The sentence of the notice: the name in quotes between blanks, or one blank.
    static CString Sentence(const CString& format, const CString& imageName);
    CString m_strImageName;
};

class CForeignMapDlg : public CDialog {
public:
    explicit CForeignMapDlg(CWnd* pParent = NULL);
};

class CMapInfoDlg : public CDialog {
public:
    explicit CMapInfoDlg(CWnd* pParent = NULL);
    // The map information edited and the map's file name ("<untitled>" when empty).
    void SetMapInfo(MapInfo* pInfo, LPCSTR lpszFileName);
    virtual BOOL OnInitDialog() override;
    virtual void OnOK() override;
    virtual void DoDataExchange(CDataExchange* pDX) override;

    CButton m_btnNcsa, m_btnCern, m_btnCsim;
    CString m_strAuthor;
    CString m_strDescription;
    CString m_strFileNameText;
    CString m_strImageNameText;
    CString m_strTitle;
    CString m_strDefaultURL;
    MapInfo* m_pInfo = NULL;
    CString m_strFileName;
};

// The About box: the About picture, borderless, with the version drawn on it.
class CAboutDlg : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    explicit CAboutDlg(CWnd* pParent = NULL);
    virtual BOOL OnInitDialog() override;
    virtual void DrawContents(CDC* pDC);
    void OnPaint();
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { EndDialog(0); }
    void OnLButtonDown(UINT nFlags, CPoint point) { EndDialog(0); }
    void OnRButtonDown(UINT nFlags, CPoint point) { EndDialog(0); }

    CString m_strVersion;
    CBitmap m_bitmap;
    int m_nWidth = 0;
    int m_nHeight = 0;
    CFont m_font;
};

#endif
