// MyStaticCtl and the "TESSARY_3D" window class.
#include "mapeditor/static_ctl.h"

// Makes a frame control that owns itself. When a window of the registered class receives
// WM_NCCREATE, the class procedure creates an object and subclasses the window with it, so later
// messages reach the object first. Creation fixes the frame style from the window text, painting
// draws only the edges, and the object goes away with its window.
IMPLEMENT_DYNCREATE(MyStaticCtl, CWnd)

WNDPROC MyStaticCtl::s_pfnSuper;

BEGIN_MESSAGE_MAP(MyStaticCtl, CWnd)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_NCDESTROY()
    ON_WM_NCHITTEST()
END_MESSAGE_MAP()

LRESULT CALLBACK TessaryCtlWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE && CWnd::FromHandlePermanent(hWnd) == NULL) {
        MyStaticCtl* pCtl = (MyStaticCtl*)RUNTIME_CLASS(MyStaticCtl)->CreateObject();
        if (pCtl == NULL)
            return 0;
        if (!pCtl->SubclassWindow(hWnd)) {
            // No window owns the object yet, so it is freed here; returning 0 makes the window's
            // creation fail.
            delete pCtl;
            return 0;
        }
    }
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

BOOL RegisterTessaryCtlClass()
{
    WNDCLASSA wc;
    HINSTANCE hInstance = AfxGetInstanceHandle();
    // A repeated call finds the class and succeeds without registering it twice.
    if (::GetClassInfoA(hInstance, TESSARY_3D_CLASS, &wc))
        return TRUE;
    ZeroMemory(&wc, sizeof(wc));
    wc.style = CS_GLOBALCLASS | CS_PARENTDC;
    wc.lpfnWndProc = TessaryCtlWndProc;
    wc.hInstance = hInstance;
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = TESSARY_3D_CLASS;
    return ::RegisterClassA(&wc) != 0;
}

int MyStaticCtl::StyleFromText(LPCSTR lpszText)
{
    // Only the first character counts: "Green" gives etched, while NULL or empty text gives
    // raised.
    switch (lpszText != NULL ? lpszText[0] : '\0') {
    case '1':
    case 'B':
    case 'b':
        return ctlSunken;
    case '2':
    case 'G':
    case 'g':
        return ctlEtched;
    case '3':
    case 'R':
    case 'r':
        return ctlRidge;
    default:
        return ctlRaised;
    }
}

int MyStaticCtl::OnCreate(LPCREATESTRUCT lpcs)
{
    if (::GetParent(m_hWnd) == NULL || CWnd::OnCreate(lpcs) == -1)
        return -1;
    CString text;
    GetWindowText(text);
    m_nStyle = StyleFromText(text);
    return 0;
}

BOOL MyStaticCtl::OnEraseBkgnd(CDC* pDC)
{
    return TRUE;   // whoever paints inside the frame paints its background
}

void MyStaticCtl::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    const int w = rc.Width(), h = rc.Height();
    // Outer rectangle through its corners, and the one a pixel lower right.
    const POINT outer[5] = { { 0, h - 1 }, { 0, 0 }, { w - 1, 0 }, { w - 1, h - 1 }, { 0, h - 1 } };
    // With w = 10 the right edge lies at x = 10, one past the client area; CS_PARENTDC clips to
    // the parent instead of the control.
    const POINT inner[5] = { { 1, h }, { 1, 1 }, { w, 1 }, { w, h }, { 1, h } };
    CPen light(PS_SOLID, 0, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen dark(PS_SOLID, 0, ::GetSysColor(COLOR_BTNSHADOW));
    CPen* pOld = dc.SelectObject(&light);
    switch (m_nStyle) {
    case ctlSunken:
    case ctlRaised:
        // Left and top edges, then right and bottom edges.
        dc.SelectObject(m_nStyle == ctlRaised ? &light : &dark);
        dc.Polyline(outer, 3);
        dc.SelectObject(m_nStyle == ctlRaised ? &dark : &light);
        // Polyline leaves out its final pixel, so the top right corner takes this pen and the
        // bottom left keeps the first.
        dc.Polyline(outer + 2, 3);
        break;
    case ctlEtched:
        dc.SelectObject(&dark);
        dc.Polyline(outer, 5);
        dc.SelectObject(&light);
        dc.Polyline(inner, 5);
        break;
    case ctlRidge:
        dc.SelectObject(&dark);
        dc.Polyline(inner, 5);
        dc.SelectObject(&light);
        dc.Polyline(outer, 5);
        break;
    }
    dc.SelectObject(pOld);
}

LRESULT MyStaticCtl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) {
        HWND hParent = ::GetParent(m_hWnd);
        // The casts keep the sign: a low word of 0xFFFB is -5, which maps to 15 if the control
        // starts at x = 20.
        POINT pt = { (short)LOWORD(lParam), (short)HIWORD(lParam) };
        ::MapWindowPoints(m_hWnd, hParent, &pt, 1);
        return ::SendMessageA(hParent, message, wParam, MAKELPARAM(pt.x, pt.y));
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void MyStaticCtl::OnNcDestroy()
{
    CWnd::OnNcDestroy();
    // The object came from CreateObject, and the base handler still needs it, so this must stay
    // last.
    delete this;
}
