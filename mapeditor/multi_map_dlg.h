// Choices among the client-side maps of an HTML file: "Multiple Maps in
// HTML File" (which map of a file being opened) and "Save As HTML Map"
// (the name under which a map goes into an existing HTML file).
#ifndef TESSARY_MULTI_MAP_DLG_H
#define TESSARY_MULTI_MAP_DLG_H

#include "mapeditor/framework/framework.h"

class CHtmlMapReader;

class CMultiMapDlg : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    explicit CMultiMapDlg(CWnd* pParent = NULL);
    virtual ~CMultiMapDlg();

    // One row per map: its name, a TAB and the picture that uses it.
    void AddMap(LPCSTR lpszMapName, LPCSTR lpszGraphic);
    virtual BOOL OnInitDialog() override;
    virtual void OnOK() override;
    virtual void DoDataExchange(CDataExchange* pDX) override;
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    void OnDblClkList() { OnOK(); }

    CString m_strMapName;
    CString m_strGraphic;
    CStringList m_rows;
    CBrush m_brHighlight, m_brWindow;
    COLORREF m_clrHighlightText, m_clrWindowText;
    int m_nNameColumn = 0, m_nGraphicColumn = 0;
    CString m_strItemText;
};

class CSaveHtmlMapDlg : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    explicit CSaveHtmlMapDlg(CWnd* pParent = NULL);
    virtual BOOL OnInitDialog() override;
    virtual void OnOK() override;
    virtual void DoDataExchange(CDataExchange* pDX) override;
    void OnSelChangeList();
    void OnDblClkList();
    void OnChangeName();

    CString m_strResultName;   // the proposal before, the chosen name after OK
    CHtmlMapReader* m_pReader = NULL;
    CButton m_btnOK;
    CListBox m_lstMaps;
    CString m_strName;
};

#endif
