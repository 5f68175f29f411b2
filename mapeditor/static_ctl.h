// The dialog control "TESSARY_3D": a frame in the system's button colours
// (raised, sunken, etched or ridge, chosen by the first letter of its text)
// whose inside is painted by its dialog (colour swatches, progress bars).
// Mouse messages go on to the dialog at the matching dialog position.
#ifndef TESSARY_STATIC_CTL_H
#define TESSARY_STATIC_CTL_H

#include "mapeditor/framework/framework.h"

#define TESSARY_3D_CLASS "TESSARY_3D"

enum { ctlRaised = 0, ctlSunken = 1, ctlEtched = 2, ctlRidge = 3 };

class MyStaticCtl : public CWnd {
    DECLARE_DYNCREATE(MyStaticCtl)
    DECLARE_MESSAGE_MAP()
public:
    virtual WNDPROC* GetSuperWndProcAddr() override { return &s_pfnSuper; }
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The style that a window text selects.
    static int StyleFromText(LPCSTR lpszText);

    int OnCreate(LPCREATESTRUCT lpcs);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnPaint();
    void OnNcDestroy();
    // Like a static control, clicks go through to the dialog below.
    UINT OnNcHitTest(CPoint point) { return HTTRANSPARENT; }

    int m_nStyle = ctlRaised;

protected:
    static WNDPROC s_pfnSuper;
};

// The window procedure of the class: makes the object on WM_NCCREATE.
LRESULT CALLBACK TessaryCtlWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Registers the class for every dialog of the program (once).
BOOL RegisterTessaryCtlClass();

#endif
