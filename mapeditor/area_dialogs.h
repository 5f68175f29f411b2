// "Area Settings": the URL and comment of one area.  For now the dialog
// closes at once as if cancelled; the caller's fields are its interface.
#ifndef TESSARY_AREA_DIALOGS_H
#define TESSARY_AREA_DIALOGS_H

#include "mapeditor/framework/framework.h"

class CMapArea;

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

#endif
