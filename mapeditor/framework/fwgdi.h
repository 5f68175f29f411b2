// Thin GDI wrappers: pens, brushes, bitmaps, palettes, fonts, regions and
// device contexts.  An object owns its handle and deletes it when destroyed;
// FromHandle gives a temporary wrapper that owns nothing and lives until the
// next idle time.
#ifndef FW_GDI_H
#define FW_GDI_H

#include <windows.h>

#include "mapeditor/framework/fwgeometry.h"
#include "mapeditor/framework/fwobject.h"

// Ties the lifetime of GDI handles to C++ scope. A drawing routine builds a DC object, selects
// pens, brushes, fonts or bitmaps into it, draws, and then selects the previous ones back. That
// last step must come before its own objects are destroyed, because GDI does not properly delete
// an object still selected in a DC. The previous objects arrive as temporary wrappers, to be used
// within the current message and not stored. The create and load methods of the object classes end
// in Attach, so on failure they return FALSE and leave an earlier handle in place.
class CWnd;

class CGdiObject : public CObject {
    DECLARE_DYNAMIC(CGdiObject)
public:
    // NULL means empty: DeleteObject then returns FALSE without calling GDI.
    HGDIOBJ m_hObject = NULL;

    CGdiObject() {}
    virtual ~CGdiObject() { DeleteObject(); }
    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL Attach(HGDIOBJ h);
    // Gives up ownership: the caller must see to the returned handle, and the wrapper is empty
    // afterwards.
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int nCount, LPVOID lpObject) const { return ::GetObjectA(m_hObject, nCount, lpObject); }
    BOOL CreateStockObject(int nIndex);
    static CGdiObject* FromHandle(HGDIOBJ h);
    // Pointers obtained from FromHandle dangle after this call, so it must run when no handler
    // still uses one.
    static void DeleteTempMap();
};

class CPen : public CGdiObject {
public:
    CPen() {}
    // A constructor cannot return failure; test m_hObject for NULL where it matters. A width of 0
    // gives a one-pixel pen in every mapping mode.
    CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
    operator HPEN() const { return (HPEN)m_hObject; }
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor) { return Attach(::CreatePen(nPenStyle, nWidth, crColor)); }
    static CPen* FromHandle(HPEN h) { return (CPen*)CGdiObject::FromHandle(h); }
};

class CBrush : public CGdiObject {
public:
    CBrush() {}
    // Explicit, because COLORREF is a plain integer and would otherwise turn silently into a
    // brush.
    explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
    operator HBRUSH() const { return (HBRUSH)m_hObject; }
    BOOL CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
    BOOL CreateHatchBrush(int nIndex, COLORREF crColor) { return Attach(::CreateHatchBrush(nIndex, crColor)); }
    BOOL CreatePatternBrush(class CBitmap* pBitmap);
    // Makes a new brush from the current system colour, so the wrapper may delete it like its
    // other handles. It does not follow later changes of the colour scheme.
    BOOL CreateSysColorBrush(int nIndex) { return Attach(::CreateSolidBrush(::GetSysColor(nIndex))); }
    static CBrush* FromHandle(HBRUSH h) { return (CBrush*)CGdiObject::FromHandle(h); }
};

class CBitmap : public CGdiObject {
public:
    operator HBITMAP() const { return (HBITMAP)m_hObject; }
    BOOL LoadBitmap(UINT nIDResource);
    BOOL CreateCompatibleBitmap(class CDC* pDC, int nWidth, int nHeight);
    // Each row in lpBits is padded to a 16-bit boundary: a monochrome bitmap 17 pixels wide takes
    // 4 bytes a row, not 3.
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
    {
        return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
    }
    int GetBitmap(BITMAP* pBitMap) const { return GetObject(sizeof(BITMAP), pBitMap); }
    static CBitmap* FromHandle(HBITMAP h) { return (CBitmap*)CGdiObject::FromHandle(h); }
};

class CPalette : public CGdiObject {
public:
    operator HPALETTE() const { return (HPALETTE)m_hObject; }
    BOOL CreatePalette(LPLOGPALETTE lpLogPalette) { return Attach(::CreatePalette(lpLogPalette)); }
    static CPalette* FromHandle(HPALETTE h) { return (CPalette*)CGdiObject::FromHandle(h); }
};

class CFont : public CGdiObject {
public:
    operator HFONT() const { return (HFONT)m_hObject; }
    // GDI looks for the nearest real font only when this one is selected, so success here does not
    // prove that the named face exists.
    BOOL CreateFontIndirect(const LOGFONTA* lpLogFont) { return Attach(::CreateFontIndirectA(lpLogFont)); }
    static CFont* FromHandle(HFONT h) { return (CFont*)CGdiObject::FromHandle(h); }
};

// The Create methods replace the handle, while SetRectRgn, CombineRgn and CopyRgn rewrite the
// region already held. Those three therefore need one to exist, for example from CreateRectRgn(0,
// 0, 0, 0).
class CRgn : public CGdiObject {
public:
    operator HRGN() const { return (HRGN)m_hObject; }
    // The right and bottom edges lie outside: (0, 0, 10, 10) covers pixels 0 to 9 each way.
    BOOL CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }
    BOOL CreateRectRgnIndirect(LPCRECT r) { return Attach(::CreateRectRgnIndirect(r)); }
    BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateEllipticRgn(x1, y1, x2, y2)); }
    BOOL CreateEllipticRgnIndirect(LPCRECT r) { return Attach(::CreateEllipticRgnIndirect(r)); }
    BOOL CreatePolygonRgn(const POINT* pts, int nCount, int nMode) { return Attach(::CreatePolygonRgn(pts, nCount, nMode)); }
    void SetRectRgn(int x1, int y1, int x2, int y2) { ::SetRectRgn((HRGN)m_hObject, x1, y1, x2, y2); }
    // With RGN_COPY only the first operand is read, so b may be NULL. The result is a region type,
    // NULLREGION when empty and ERROR on failure, not a BOOL.
    int CombineRgn(CRgn* a, CRgn* b, int nMode) { return ::CombineRgn((HRGN)m_hObject, (HRGN)a->m_hObject, b ? (HRGN)b->m_hObject : NULL, nMode); }
    int CopyRgn(CRgn* src) { return ::CombineRgn((HRGN)m_hObject, (HRGN)src->m_hObject, NULL, RGN_COPY); }
    BOOL EqualRgn(CRgn* other) const { return ::EqualRgn((HRGN)m_hObject, (HRGN)other->m_hObject); }
    int GetRgnBox(LPRECT r) const { return ::GetRgnBox((HRGN)m_hObject, r); }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion((HRGN)m_hObject, x, y); }
    BOOL PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
    static CRgn* FromHandle(HRGN h) { return (CRgn*)CGdiObject::FromHandle(h); }
};

class CDC : public CObject {
    DECLARE_DYNAMIC(CDC)
public:
    HDC m_hDC = NULL;

    CDC() {}
    virtual ~CDC();
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    BOOL Attach(HDC hDC);
    HDC Detach();
    BOOL DeleteDC();
    // A NULL pDC gives a memory DC that matches the screen. Its initial bitmap is a single pixel,
    // so select a real one before drawing.
    BOOL CreateCompatibleDC(CDC* pDC) { return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : NULL)); }
    static CDC* FromHandle(HDC hDC);
    static void DeleteTempMap();

    int SaveDC() { return ::SaveDC(m_hDC); }
    // Takes the number SaveDC returned, or -1 for the latest saved state. States saved after the
    // restored one are discarded.
    BOOL RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }
    int GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hDC, nIndex); }
    int SetMapMode(int nMapMode) { return ::SetMapMode(m_hDC, nMapMode); }
    CPoint SetViewportOrg(int x, int y);
    CPoint SetWindowOrg(int x, int y);
    CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(POINT p) { return SetBrushOrg(p.x, p.y); }
    void LPtoDP(LPPOINT p, int n = 1) const { ::LPtoDP(m_hDC, p, n); }
    void DPtoLP(LPPOINT p, int n = 1) const { ::DPtoLP(m_hDC, p, n); }

    CGdiObject* SelectStockObject(int nIndex);
    // Selecting replaces the object of the same kind, so passing a pen gives back the former pen.
    // For a NULL or empty wrapper the result is NULL and the DC stays unchanged.
    CPen* SelectObject(CPen* pPen) { return (CPen*)SelectGdiObject(pPen); }
    CBrush* SelectObject(CBrush* pBrush) { return (CBrush*)SelectGdiObject(pBrush); }
    CBitmap* SelectObject(CBitmap* pBitmap) { return (CBitmap*)SelectGdiObject(pBitmap); }
    CFont* SelectObject(CFont* pFont) { return (CFont*)SelectGdiObject(pFont); }
    CGdiObject* SelectObject(CGdiObject* pObject) { return SelectGdiObject(pObject); }
    // GDI clips with a copy, so pRgn may be changed or destroyed straight after. The result is a
    // region type, so the old clip region cannot be restored from it.
    int SelectObject(CRgn* pRgn) { return ::SelectClipRgn(m_hDC, (HRGN)pRgn->m_hObject); }
    CPalette* SelectPalette(CPalette* pPalette, BOOL bForceBackground);
    // Acts on the palette last passed to SelectPalette, so that call must come first.
    UINT RealizePalette() { return ::RealizePalette(m_hDC); }

    COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    int SetBkMode(int nMode) { return ::SetBkMode(m_hDC, nMode); }
    int GetBkMode() const { return ::GetBkMode(m_hDC); }
    COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
    int SetROP2(int nDrawMode) { return ::SetROP2(m_hDC, nDrawMode); }
    int GetROP2() const { return ::GetROP2(m_hDC); }
    // NULL removes the clip region set earlier.
    int SelectClipRgn(CRgn* pRgn) { return ::SelectClipRgn(m_hDC, pRgn ? (HRGN)pRgn->m_hObject : NULL); }
    // Can only shrink the clip region. To widen it again, restore a saved DC state or call
    // SelectClipRgn.
    int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
    int IntersectClipRect(LPCRECT p) { return IntersectClipRect(p->left, p->top, p->right, p->bottom); }
    int ExcludeClipRect(LPCRECT p) { return ::ExcludeClipRect(m_hDC, p->left, p->top, p->right, p->bottom); }
    int GetClipBox(LPRECT p) const { return ::GetClipBox(m_hDC, p); }

    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    // Starts at the current position and moves it to (x, y), but leaves the end pixel undrawn: a
    // one-pixel pen going from (0, 0) to (5, 0) sets x 0 to 4.
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    // The current pen draws the outline and the current brush fills it, so select both first.
    BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    BOOL Rectangle(LPCRECT p) { return Rectangle(p->left, p->top, p->right, p->bottom); }
    BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
    BOOL Ellipse(LPCRECT p) { return Ellipse(p->left, p->top, p->right, p->bottom); }
    BOOL Polygon(const POINT* pts, int n) { return ::Polygon(m_hDC, pts, n); }
    // Leaves the figure open, unlike Polygon; repeat the first point at the end to close it.
    BOOL Polyline(const POINT* pts, int n) { return ::Polyline(m_hDC, pts, n); }
    void FillRect(LPCRECT p, CBrush* pBrush) { ::FillRect(m_hDC, p, (HBRUSH)pBrush->m_hObject); }
    void FrameRect(LPCRECT p, CBrush* pBrush) { ::FrameRect(m_hDC, p, (HBRUSH)pBrush->m_hObject); }
    void FillSolidRect(LPCRECT p, COLORREF c);
    // A second call with the same rectangle restores the pixels.
    void InvertRect(LPCRECT p) { ::InvertRect(m_hDC, p); }
    void DrawFocusRect(LPCRECT p) { ::DrawFocusRect(m_hDC, p); }
    BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
    // pSrc may be NULL only for raster operations that read no source, such as PATCOPY or
    // BLACKNESS.
    BOOL BitBlt(int x, int y, int w, int h, CDC* pSrc, int xSrc, int ySrc, DWORD rop)
    {
        return ::BitBlt(m_hDC, x, y, w, h, pSrc ? pSrc->m_hDC : NULL, xSrc, ySrc, rop);
    }
    BOOL StretchBlt(int x, int y, int w, int h, CDC* pSrc, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop)
    {
        return ::StretchBlt(m_hDC, x, y, w, h, pSrc ? pSrc->m_hDC : NULL, xSrc, ySrc, wSrc, hSrc, rop);
    }
    int StretchDIBits(int x, int y, int w, int h, int xSrc, int ySrc, int wSrc, int hSrc, const void* lpBits,
                      const BITMAPINFO* lpbmi, UINT iUsage, DWORD rop)
    {
        return ::StretchDIBits(m_hDC, x, y, w, h, xSrc, ySrc, wSrc, hSrc, lpBits, lpbmi, iUsage, rop);
    }
    int SetDIBitsToDevice(int x, int y, DWORD w, DWORD h, int xSrc, int ySrc, UINT uStartScan, UINT cScanLines,
                          const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage)
    {
        return ::SetDIBitsToDevice(m_hDC, x, y, w, h, xSrc, ySrc, uStartScan, cScanLines, lpBits, lpbmi, iUsage);
    }
    // Governs StretchBlt and StretchDIBits. After choosing HALFTONE, set the brush origin again
    // with SetBrushOrg, or brushes may be misaligned.
    int SetStretchBltMode(int nMode) { return ::SetStretchBltMode(m_hDC, nMode); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    UINT SetTextAlign(UINT nFlags) { return ::SetTextAlign(m_hDC, nFlags); }
    BOOL RectVisible(LPCRECT p) const { return ::RectVisible(m_hDC, p); }
    // With BF_ADJUST in nFlags, p is shrunk to the area inside the edge.
    BOOL DrawEdge(LPRECT p, UINT nEdge, UINT nFlags) { return ::DrawEdge(m_hDC, p, nEdge, nFlags); }
    BOOL TextOut(int x, int y, LPCSTR s, int n) { return ::TextOutA(m_hDC, x, y, s, n); }
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT p, LPCSTR s, UINT n, const INT* lpDx = NULL)
    {
        return ::ExtTextOutA(m_hDC, x, y, nOptions, p, s, n, lpDx);
    }
    // An n of -1 reads s up to its terminator. With DT_CALCRECT nothing is drawn and p is resized
    // to fit the text.
    int DrawText(LPCSTR s, int n, LPRECT p, UINT nFormat) { return ::DrawTextA(m_hDC, s, n, p, nFormat); }
    CSize GetTextExtent(LPCSTR s, int n) const;
    BOOL GetTextMetrics(LPTEXTMETRICA p) const { return ::GetTextMetricsA(m_hDC, p); }

protected:
    CGdiObject* SelectGdiObject(CGdiObject* pObject);
};

// The DC of a WM_PAINT: BeginPaint at construction, EndPaint at destruction.
class CPaintDC : public CDC {
public:
    // For use while handling WM_PAINT. BeginPaint validates the update region; without that,
    // Windows would keep sending the message.
    explicit CPaintDC(CWnd* pWnd);
    virtual ~CPaintDC();
    // Kept for the object's whole life because EndPaint needs the structure BeginPaint filled. Its
    // rcPaint is the area to redraw.
    PAINTSTRUCT m_ps;

protected:
    HWND m_hWnd;
};

// Draws outside WM_PAINT, with the origin at the top left of the client area. The DC is borrowed,
// so the destructor ends it with ReleaseDC, not DeleteDC.
class CClientDC : public CDC {
public:
    // A NULL pWnd gives a DC for the whole screen.
    explicit CClientDC(CWnd* pWnd);
    virtual ~CClientDC();

protected:
    // Saved because ReleaseDC must be given the window the DC came from.
    HWND m_hWnd;
};

// Like CClientDC, but the origin is the corner of the whole window, so the caption and borders can
// be drawn on too.
class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* pWnd);
    virtual ~CWindowDC();

protected:
    HWND m_hWnd;
};

#endif
