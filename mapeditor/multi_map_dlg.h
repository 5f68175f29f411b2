// "Multiple Maps in HTML File": the user picks one of the client-side maps
// of an HTML file being opened.  For now the dialog takes the first map
// without asking; the rows and the chosen map are its real interface.
#ifndef TESSARY_MULTI_MAP_DLG_H
#define TESSARY_MULTI_MAP_DLG_H

#include "mapeditor/framework/framework.h"

class CMultiMapDlg : public CDialog {
public:
    explicit CMultiMapDlg(CWnd* pParent = NULL);

    // One row per map: its name, a TAB and the picture that uses it.
    void AddMap(LPCSTR lpszMapName, LPCSTR lpszGraphic);
    virtual int DoModal() override;

    CString m_strMapName;
    CString m_strGraphic;
    CStringList m_rows;
};

#endif
