// "General Preferences": the default map type, the area options, the
// outline and fill colours and the fill style, written to the registry
// when confirmed.
#ifndef TESSARY_PREFS_DLG_H
#define TESSARY_PREFS_DLG_H

#include "mapeditor/framework/framework.h"

class CPrefsDlg : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    explicit CPrefsDlg(CWnd* pParent = NULL);
    virtual BOOL OnInitDialog() override;
    virtual void OnOK() override;
    virtual void DoDataExchange(CDataExchange* pDX) override;
    void OnPaint();
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    void OnFillTypeCloseUp();
    // The colour field a swatch control stands for, or NULL.
    COLORREF* ColourOf(int nID);

    int m_nMapType = 0;
    int m_bAreaPrompt = 0, m_bRequireDefault = 0, m_bFillArea = 0, m_bShowHandles = 0, m_bTrueNcsaCircles = 0;
    COLORREF m_clrSelected = 0, m_clrFlyby = 0, m_clrDefault = 0;
    COLORREF m_clrSelectedBack = 0, m_clrFlybyBack = 0, m_clrDefaultBack = 0;
    COLORREF m_clrFill = 0;
    int m_nFillType = 0;

protected:
    CRect SampleRect(int nID);
};

#endif
