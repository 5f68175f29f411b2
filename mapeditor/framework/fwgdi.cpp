// GDI wrappers and their temporary handle maps.
#include "mapeditor/framework/fwgdi.h"

#include <map>

#include "mapeditor/framework/fwapp.h"
#include "mapeditor/framework/fwwnd.h"

// Carries out the ownership and lookup rules behind the GDI wrappers. Creation calls pass their
// new handle to Attach, so a failed call, which yields NULL, turns into FALSE. FromHandle and the
// select calls hand out borrowed wrappers kept in two static maps, one for objects and one for
// device contexts, until DeleteTempMap empties them. The paint, client and window DCs take their
// handle at construction, and their destructors give it back to Windows and clear it before the
// CDC destructor runs.
IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CDC, CObject)

// Temporary wrappers handed out by FromHandle; they own nothing and are
// freed at idle time (CWinApp::OnIdle).
static std::map<HGDIOBJ, CGdiObject*> gTempGdiObjects;
static std::map<HDC, CDC*> gTempDCs;

BOOL CGdiObject::Attach(HGDIOBJ h)
{
    if (h == NULL)
        return FALSE;
    // The new handle must differ from the one already held, because that one is deleted before h
    // is stored.
    DeleteObject();
    m_hObject = h;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    m_hObject = NULL;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == NULL)
        return FALSE;
    BOOL ok = ::DeleteObject(m_hObject);
    m_hObject = NULL;
    return ok;
}

BOOL CGdiObject::CreateStockObject(int nIndex)
{
    // Stock objects are never deleted: keep them unowned.
    Detach();
    m_hObject = ::GetStockObject(nIndex);
    return m_hObject != NULL;
}

// Looks among temporary wrappers only. Until the map is cleared, one handle gives one pointer, but
// not the address of the CPen or CBrush that owns it.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ h)
{
    if (h == NULL)
        return NULL;
    auto it = gTempGdiObjects.find(h);
    if (it != gTempGdiObjects.end())
        return it->second;
    CGdiObject* p = new CGdiObject;
    p->m_hObject = h;
    gTempGdiObjects[h] = p;
    return p;
}

void CGdiObject::DeleteTempMap()
{
    for (auto& e : gTempGdiObjects) {
        // Cleared first, since the destructor would otherwise delete a handle that belongs to
        // someone else.
        e.second->m_hObject = NULL;
        delete e.second;
    }
    gTempGdiObjects.clear();
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    return Attach(::CreatePatternBrush((HBITMAP)pBitmap->m_hObject));
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    return Attach(::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource)));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    // The format follows the bitmap selected in pDC. A fresh memory DC holds a monochrome one, so
    // pass a window's DC to get colour.
    return Attach(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}

CDC::~CDC()
{
    if (m_hDC != NULL)
        ::DeleteDC(Detach());
}

BOOL CDC::Attach(HDC hDC)
{
    if (hDC == NULL)
        return FALSE;
    // Unlike CGdiObject::Attach, this releases nothing, so the wrapper must be empty beforehand.
    m_hDC = hDC;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC h = m_hDC;
    m_hDC = NULL;
    return h;
}

BOOL CDC::DeleteDC()
{
    if (m_hDC == NULL)
        return FALSE;
    return ::DeleteDC(Detach());
}

CDC* CDC::FromHandle(HDC hDC)
{
    if (hDC == NULL)
        return NULL;
    auto it = gTempDCs.find(hDC);
    if (it != gTempDCs.end())
        return it->second;
    CDC* p = new CDC;
    p->m_hDC = hDC;
    gTempDCs[hDC] = p;
    return p;
}

void CDC::DeleteTempMap()
{
    for (auto& e : gTempDCs) {
        e.second->m_hDC = NULL;
        delete e.second;
    }
    gTempDCs.clear();
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    // Stays (0, 0) if the call below fails.
    POINT old = { 0, 0 };
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT old = { 0, 0 };
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}

CPoint CDC::SetBrushOrg(int x, int y)
{
    POINT old = { 0, 0 };
    ::SetBrushOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT old = { 0, 0 };
    ::MoveToEx(m_hDC, x, y, &old);
    return CPoint(old);
}

CGdiObject* CDC::SelectGdiObject(CGdiObject* pObject)
{
    if (pObject == NULL || pObject->m_hObject == NULL)
        return NULL;
    return CGdiObject::FromHandle(::SelectObject(m_hDC, pObject->m_hObject));
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(nIndex)));
}

CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground)
{
    return CPalette::FromHandle(::SelectPalette(m_hDC, (HPALETTE)pPalette->m_hObject, bForceBackground));
}

void CDC::FillSolidRect(LPCRECT p, COLORREF c)
{
    // With ETO_OPAQUE and no characters, the text call just paints the rectangle in the background
    // colour, so no brush is needed.
    COLORREF old = ::SetBkColor(m_hDC, c);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, p, NULL, 0, NULL);
    ::SetBkColor(m_hDC, old);
}

CSize CDC::GetTextExtent(LPCSTR s, int n) const
{
    SIZE size = { 0, 0 };
    ::GetTextExtentPoint32A(m_hDC, s, n, &size);
    return CSize(size);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd)
{
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC()
{
    ::EndPaint(m_hWnd, &m_ps);
    // EndPaint has already given the DC back; dropping the handle keeps ~CDC from deleting it.
    Detach();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : NULL)
{
    Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : NULL)
{
    Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}
