// The editor's main frame (an MDI frame) and the frame of each map window.
#ifndef TESSARY_MAINFRM_H
#define TESSARY_MAINFRM_H

#include "mapeditor/framework/framework.h"

// The editor's status bar.  The map check sets its indicator (0 map fine,
// 3 an area is hidden, 4 an area lacks a URL) and the two area numbers.
class CMapStatusBar : public CStatusBar {
public:
    void SetIndicator(int nState);

    int m_nIndicator = 0;
    int m_nMissingUrlArea = -1;
    int m_nObscuredArea = -1;
};

// The one status bar, while the main frame has it.
extern CMapStatusBar* gpMapStatusBar;

class CMainFrame : public CMDIFrameWnd {
    DECLARE_DYNAMIC(CMainFrame)
    DECLARE_MESSAGE_MAP()
public:
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs) override;

    // A second copy's hand-off: the names are kept and opened once the
    // sender has been answered, so that a dialog of the open does not hold it.
    BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    LRESULT OnOpenHandOff(WPARAM, LPARAM);

protected:
    std::vector<CString> m_handOffNames;
};

class MyMDIChildWnd : public CMDIChildWnd {
    DECLARE_DYNCREATE(MyMDIChildWnd)
};

#endif
