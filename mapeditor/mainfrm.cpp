// CMainFrame and MyMDIChildWnd.
#include "mapeditor/mainfrm.h"

#include "mapeditor/tessary_app.h"
#include "tessary_ids.h"

CMapStatusBar* gpMapStatusBar = NULL;

void CMapStatusBar::SetIndicator(int nState)
{
    m_nIndicator = nState;
    if (m_hWnd != NULL)
        Invalidate(FALSE);
}

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)
IMPLEMENT_DYNCREATE(MyMDIChildWnd, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_WM_COPYDATA()
    ON_MESSAGE(WM_TESSARY_OPEN_HANDOFF, OnOpenHandOff)
END_MESSAGE_MAP()

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!CMDIFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // A class name of our own lets a second copy recognise a live main frame.
    static const char kClass[] = "TessaryMainFrame";
    WNDCLASSA wc;
    if (!::GetClassInfoA(AfxGetInstanceHandle(), kClass, &wc)) {
        ZeroMemory(&wc, sizeof(wc));
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hIcon = ::LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
        if (wc.hIcon == NULL)
            wc.hIcon = ::LoadIcon(NULL, IDI_APPLICATION);
        wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
        wc.lpszClassName = kClass;
        if (!::RegisterClassA(&wc))
            return FALSE;
    }
    cs.lpszClass = kClass;
    return TRUE;
}

BOOL CMainFrame::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct)
{
    if (pCopyDataStruct == NULL || pCopyDataStruct->dwData != TESSARY_HANDOFF_TAG)
        return FALSE;
    std::vector<CString> names;
    if (!CTessaryApp::ParseHandOffBlock(pCopyDataStruct->lpData, pCopyDataStruct->cbData, names))
        return FALSE;
    m_handOffNames.insert(m_handOffNames.end(), names.begin(), names.end());
    PostMessage(WM_TESSARY_OPEN_HANDOFF);
    return TRUE;
}

LRESULT CMainFrame::OnOpenHandOff(WPARAM, LPARAM)
{
    std::vector<CString> names;
    names.swap(m_handOffNames);
    ::SetActiveWindow(m_hWnd);
    for (const CString& name : names) {
        // Names longer than a path are cut, as a dropped file's would be.
        AfxGetApp()->OpenDocumentFile(name.Left(MAX_PATH - 1));
    }
    return 0;
}
