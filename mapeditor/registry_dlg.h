// "Open Map from Registry": lists the maps kept in the registry below the
// web server's image-map key, lets the user pick one or delete one, and
// hands back the picked name.
#ifndef TESSARY_REGISTRY_DLG_H
#define TESSARY_REGISTRY_DLG_H

#include "mapeditor/framework/framework.h"

class CRegMapDlg : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    CRegMapDlg(BOOL bOpen, LPCSTR lpszName, CWnd* pParent = NULL);
    virtual BOOL OnInitDialog() override;
    virtual void OnOK() override;
    virtual void DoDataExchange(CDataExchange* pDX) override;
    void OnSelChangeList();
    void OnDblClkList();
    void OnDelete();
    // Lists the maps again and sets the buttons.
    void FillList();
    void UpdateButtons();

    BOOL m_bOpen = TRUE;
    CString m_strResultName;
    CButton m_btnOK, m_btnDelete;
    CListBox m_lstMaps;
    CString m_strName;
};

#endif
