// The editor's file prompt: the common Open or Save As dialog with a
// "Re&gistry..." button (a map kept in the registry) and, when saving, the
// map's format (NCSA or client-side HTML, kept in step with the file-type
// filter) and a "Map &Info..." button.  Before it closes it checks the
// chosen file: an existing file is replaced only after a question, and a
// client-side map goes into an existing HTML file only when the file is
// well formed and the user has named the map there.
#ifndef TESSARY_MAP_FILE_DLG_H
#define TESSARY_MAP_FILE_DLG_H

#include "mapeditor/framework/framework.h"

struct MapInfo;

class CMapFileDialog : public CFileDialog {
    DECLARE_MESSAGE_MAP()
public:
    CMapFileDialog(BOOL bOpenFileDialog, DWORD dwFlags, UINT nIDTitle);

    virtual BOOL OnInitDialog() override;
    virtual void OnOK() override;
    virtual BOOL OnFileNameOK() override;
    virtual void OnLBSelChangedNotify(UINT nIDBox, UINT iCurSel, UINT nCode) override;
    void OnRegistry();
    // The radio pressed holds the check alone: the hidden CERN radio is no
    // group member that a pressed radio would clear.
    void OnFormatNcsa() { CheckFormat(0); SelectFilterFor(".map", TRUE); }
    void OnFormatCern() { CheckFormat(1); SelectFilterFor(".map", FALSE); }
    void OnFormatCsim() { CheckFormat(2); SelectFilterFor(".htm", FALSE); }
    void OnMapInfo();
    void OnFilterChange();

    void SelectFilterFor(LPCSTR lpszExt, BOOL bKeepImp);
    void UpdateFormatButtons();
    // Which formats a filter's text allows (bits 0 NCSA, 1 CERN, 2 CSIM).
    static int FormatsOfFilter(const CString& filterText);
    // The format left checked when the filter allows only the given formats
    // and the format was checked before; checks hand on CSIM to CERN, CERN
    // to NCSA, NCSA to CSIM.
    static int HandOn(int nFormat, int nAllowed);

    int m_nFormat = 0;
    MapInfo* m_pMapInfo = NULL;
    UINT m_nIDTitle;
    BOOL m_bPicturePrompt = FALSE;
    BOOL m_bRegistryChosen = FALSE;
    CString m_strRegistryName;
    CButton m_btnRegistry, m_btnMapInfo, m_grpFormat, m_btnNcsa, m_btnCern, m_btnCsim;
    BOOL m_bReady = FALSE;

protected:
    CString SelectedFilterText() const;
    void CheckFormat(int nFormat);
    void CreateFormatControls();
};

#endif
