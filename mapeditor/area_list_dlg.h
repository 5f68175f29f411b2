// The "Area List" of a map view: a modeless window listing the map's areas
// in drawing order (number, kind, comment or URL), marking those without a
// URL, showing the selected area's URL, with Up, Down, Edit and Delete
// buttons.  It keeps no copy of the areas and changes nothing itself: it
// reads the document's array through the view's pointers, selecting an entry
// selects the area in the view, and the buttons post the view's commands.
#ifndef TESSARY_AREA_LIST_DLG_H
#define TESSARY_AREA_LIST_DLG_H

#include "mapeditor/framework/framework.h"

class CMapArea;
class CTessaryView;
class CAreaListDlg;

// The owner-drawn list; its entries are drawn by the dialog.
class CAreaListBox : public CListBox {
public:
    CAreaListDlg* m_pDialog = NULL;
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
};

class CAreaListDlg : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    CAreaListDlg();
    virtual ~CAreaListDlg();

    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual BOOL OnInitDialog() override;
    virtual BOOL Create(CTessaryView* pView);

    void FillList();
    void UpdateButtons(int nIndex);
    void PlaceWindow(BOOL bShow, int x, int y);
    // The text of entry i as the list shows it.
    CString EntryText(int nIndex) const;
    void DrawEntry(LPDRAWITEMSTRUCT lpDIS);

    void OnSelChange();
    void OnDblClk();
    void OnEdit();
    void OnDelete();
    void OnDown();
    void OnUp();
    void OnSysColorChange();
    // A modeless window: Escape or the close box hide it instead.
    virtual void OnCancel() override { ShowWindow(SW_HIDE); }
    virtual void OnOK() override {}

    CButton m_btnDown;
    CButton m_btnUp;
    CButton m_btnEdit;
    CButton m_btnDelete;
    CAreaListBox m_list;
    CEdit m_editURL;
    CMapArea** m_pAreas = NULL;
    int* m_pCount = NULL;
    int m_nCurrent = 0;
    CTessaryView* m_pView = NULL;
    CBrush m_brSelection;
    CBrush m_brWindow;
    CBrush m_brWarning;
    COLORREF m_crSelectedText;
    COLORREF m_crText;
    CBitmap m_bmWarning;
    int m_cxIcon = 0;
    int m_cyIcon = 0;
    CDC m_dcIcon;
    CString m_strKind[6];

protected:
    void MakeColours();
    void PostToView(UINT nID);
    int Count() const { return m_pCount != NULL ? *m_pCount : 0; }
};

#endif
