// The notices and the Map Info dialog the map document runs: "Missing
// Image", "I didn't do it!" (a map not made by this editor) and "Info about
// this Mapfile".  For now the two notices go straight on to the picture
// prompt and Map Info leaves the map information as it is.
#ifndef TESSARY_INFO_DIALOGS_H
#define TESSARY_INFO_DIALOGS_H

#include "mapeditor/framework/framework.h"

struct MapInfo;

class CMissingImageDlg : public CDialog {
public:
    explicit CMissingImageDlg(CWnd* pParent = NULL) : CDialog(235, pParent) {}
    virtual int DoModal() override { return IDOK; }
    CString m_strImageName;
};

class CForeignMapDlg : public CDialog {
public:
    explicit CForeignMapDlg(CWnd* pParent = NULL) : CDialog(234, pParent) {}
    virtual int DoModal() override { return IDOK; }
};

class CMapInfoDlg : public CDialog {
public:
    explicit CMapInfoDlg(CWnd* pParent = NULL) : CDialog(233, pParent) {}
    // The map information edited and the map's file name ("<untitled>" when empty).
    void SetMapInfo(MapInfo* pInfo, LPCSTR lpszFileName)
    {
        m_pInfo = pInfo;
        m_strFileName = lpszFileName != NULL && *lpszFileName ? lpszFileName : "<untitled>";
    }
    virtual int DoModal() override { return IDCANCEL; }
    MapInfo* m_pInfo = NULL;
    CString m_strFileName;
};

#endif
