// CMapArea: geometry, handles, hit tests, regions, drawing and the
// clipboard record of one area.
#include "mapeditor/map_area.h"

#include <math.h>
#include <algorithm>
#include <string.h>

#include "mapeditor/tessary_app.h"
#include "tessary_ids.h"

// Keeps one map area in step between picture and view coordinates, and hit-tests it, draws it and
// packs it for the clipboard. Edits change the view geometry first; GetRect and SetPoint then
// derive picture values from it, while SetZoom goes the other way. Each geometry change ends in
// RecalcHandles or ClosePolygon, or in MoveBy shifting the same data, because hit tests and
// drawing read the stored handle and bounds rectangles. Pens, brushes, cursors and snap steps are
// static: the first area constructed creates the GDI objects and the last one destroyed deletes
// them.
int CMapArea::s_nInstances;
CBrush* CMapArea::s_pHandleBrush;
CBitmap* CMapArea::s_pPointBitmap;
CPen* CMapArea::s_pDefaultPen;
CPen* CMapArea::s_pSelectedPen;
CPen* CMapArea::s_pFlybyPen;
CBrush* CMapArea::s_pFillBrush;
BOOL CMapArea::s_bShowHandles;
BOOL CMapArea::s_bFillArea;
HCURSOR CMapArea::s_hCursors[10];
int CMapArea::s_nSnapX = 1;
int CMapArea::s_nSnapY = 1;
int CMapArea::s_nSnapOffsetX;
int CMapArea::s_nSnapOffsetY;

// Falls back to a function-static default set when there is no application object, so the returned
// reference is valid in both cases.
static const TessaryPrefs& CurrentPrefs()
{
    static const TessaryPrefs defaults;
    CTessaryApp* pApp = GetTessaryApp();
    return pApp != NULL ? pApp->m_prefs : defaults;
}

// Containment of the editor's hit tests: left and top edges in, right and
// bottom edges out.
static BOOL Holds(const RECT& r, int x, int y)
{
    // Expects a normalized rectangle; with left greater than right nothing is ever inside. For
    // edges 0 and 10, x = 0 is in and x = 10 is out.
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The count is raised before the resources are made because CreateSharedPens does nothing while it
// is 0. If creation throws, the destructor will not run for this object, so the catch block itself
// frees what was made and takes the count back.
CMapArea::CMapArea(CTessaryDoc* pDocument) : m_pDocument(pDocument), m_rcLimit(0, 0, 32000, 32000)
{
    memset(m_ptView, 0, sizeof(m_ptView));
    memset(m_ptPicture, 0, sizeof(m_ptPicture));
    if (s_nInstances++ == 0) {
        try {
            CreateSharedResources();
        } catch (...) {
            DestroySharedResources();
            s_nInstances--;
            throw;
        }
    }
    // The snap values are shared, so constructing any area switches snapping off for all of them
    // until LoadSnapValues is called again.
    s_nSnapX = s_nSnapY = 1;
    s_nSnapOffsetX = s_nSnapOffsetY = 0;
    RecalcHandles();
}

CMapArea::~CMapArea()
{
    if (--s_nInstances == 0)
        DestroySharedResources();
}

// Cursor slots match the hit codes: 0 to 3 corners, 4 to 7 edges, 8 body, 9 vertex. SetTrackCursor
// indexes the array directly with a hit result, so the two orders must change together. A missing
// cursor ends the process, while a failed bitmap or brush throws to the constructor.
void CMapArea::CreateSharedResources()
{
    static const LPCSTR kSystemCursors[9] = {
        IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENS, IDC_SIZEWE, IDC_SIZENS, IDC_SIZEWE,
        IDC_SIZEALL,
    };
    for (int i = 0; i < 9; i++)
        s_hCursors[i] = ::LoadCursor(NULL, kSystemCursors[i]);
    if (s_hCursors[8] == NULL)
        s_hCursors[8] = ::LoadCursor(NULL, IDC_SIZE);
    s_hCursors[9] = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_VERTEX));
    for (HCURSOR h : s_hCursors) {
        if (h == NULL) {
            BeepMessageBoxId(IDS_CURSOR_LOAD_FAILED, MB_ICONEXCLAMATION);
            ::ExitProcess((UINT)-1);
        }
    }

    // The pattern bitmap may go out of scope here, since a pattern brush does not depend on its
    // source bitmap once created.
    CBitmap pattern;
    s_pHandleBrush = new CBrush;
    if (!pattern.LoadBitmap(IDB_HANDLE_PATTERN) || !s_pHandleBrush->CreatePatternBrush(&pattern))
        AfxThrowResourceException();
    s_pPointBitmap = new CBitmap;
    if (!s_pPointBitmap->LoadBitmap(IDB_POINT))
        AfxThrowResourceException();
    CreateSharedPens();
}

// Also runs after a creation that failed halfway: pointers not yet filled are NULL, and deleting
// NULL does nothing. Clearing them afterwards lets a later first area start afresh.
void CMapArea::DestroySharedResources()
{
    delete s_pDefaultPen;
    delete s_pSelectedPen;
    delete s_pFlybyPen;
    delete s_pFillBrush;
    delete s_pHandleBrush;
    delete s_pPointBitmap;
    s_pDefaultPen = s_pSelectedPen = s_pFlybyPen = NULL;
    s_pFillBrush = s_pHandleBrush = NULL;
    s_pPointBitmap = NULL;
}

// Must be called again after the preferences change, because Draw uses the cached pens, brush and
// two flags. With no area alive it returns at once; the next first area builds the pens from the
// preferences current by then.
void CMapArea::CreateSharedPens()
{
    if (s_nInstances == 0)
        return;
    const TessaryPrefs& prefs = CurrentPrefs();
    delete s_pDefaultPen;
    delete s_pSelectedPen;
    delete s_pFlybyPen;
    delete s_pFillBrush;
    s_pDefaultPen = new CPen;
    s_pSelectedPen = new CPen;
    s_pFlybyPen = new CPen;
    s_pFillBrush = new CBrush;
    if (!s_pDefaultPen->CreatePen(PS_DOT, 1, prefs.defaultColor) ||
        !s_pSelectedPen->CreatePen(PS_DOT, 1, prefs.selectedColor) ||
        !s_pFlybyPen->CreatePen(PS_DOT, 1, prefs.flybyColor) ||
        !s_pFillBrush->CreateHatchBrush(prefs.fillType, prefs.fillColor))
        AfxThrowResourceException();
    s_bShowHandles = prefs.showHandles;
    s_bFillArea = prefs.fillArea;
}

void CMapArea::LoadSnapValues()
{
    const CSnapGrid& grid = CurrentPrefs().snapGrid;
    if (grid.m_bEnabled) {
        // A size of zero or less becomes 1, so a step is at least one pixel even when the grid is
        // enabled with unusable sizes.
        s_nSnapX = grid.m_nSizeX > 0 ? grid.m_nSizeX : 1;
        s_nSnapY = grid.m_nSizeY > 0 ? grid.m_nSizeY : 1;
        s_nSnapOffsetX = grid.m_nOffsetX;
        s_nSnapOffsetY = grid.m_nOffsetY;
    } else {
        s_nSnapX = s_nSnapY = 1;
        s_nSnapOffsetX = s_nSnapOffsetY = 0;
    }
}

// Geometry.

void CMapArea::SetImageRect(int left, int top, int right, int bottom)
{
    // Equal edges are pushed one apart so the area never has zero width or height: (5, 5, 5, 9)
    // becomes (5, 5, 6, 9). Reversed edges are left to NormalizeRect.
    if (right == left)
        right++;
    if (bottom == top)
        bottom++;
    m_rcView.SetRect(left, top, right, bottom);
    m_rcView.NormalizeRect();
    RecalcHandles();
}

// Handles 4 and 6 sit in the middle of the top and bottom edges, 5 and 7 in the middle of the
// right and left ones. Each counts only if its edge is longer than the handle size: with size 4, a
// view width of 4 hides 4 and 6 and a width of 5 shows them. Corner handles are active at any
// size.
BOOL CMapArea::IsHandleActive(int nHandle) const
{
    if (nHandle == 4 || nHandle == 6)
        return abs(m_rcView.Width()) > m_nHandleSize;
    if (nHandle == 5 || nHandle == 7)
        return abs(m_rcView.Height()) > m_nHandleSize;
    return nHandle >= 0 && nHandle < 4;
}

// Derives the eight handles and the bounds from m_rcView, so it has to follow every change of that
// rectangle, the kind or the zoom. Handles grow with the zoom: size 4 at zoom 2 gives squares of
// 8. The bounds of boxes and curves reach one handle beyond the view rectangle, because the hit
// tests reject everything outside the bounds before looking at a handle.
void CMapArea::RecalcHandles()
{
    const int b = m_nZoom * m_nHandleSize;
    const int l = m_rcView.left, t = m_rcView.top, r = m_rcView.right, bt = m_rcView.bottom;
    POINT corner[8];
    if (m_nKind == areaCircle || m_nKind == areaEllipse) {
        // Corner handles sit on the curve's box, an eighth in from its corners.
        const int w8 = (r - l) / 8, h8 = (bt - t) / 8;
        corner[0] = { l + w8 - b / 2, t + h8 - b / 2 };
        corner[1] = { r - w8, t + h8 };
        corner[2] = { r - w8 - b / 2, bt - h8 - b / 2 };
        corner[3] = { l + w8, bt - h8 };
    } else {
        corner[0] = { l - b, t - b };
        corner[1] = { r, t - b };
        corner[2] = { r, bt };
        corner[3] = { l - b, bt };
    }
    corner[4] = { (l + r - b) / 2, t - b };
    corner[5] = { r, (t + bt - b) / 2 };
    corner[6] = { (l + r - b) / 2, bt };
    corner[7] = { l - b, (t + bt - b) / 2 };
    for (int i = 0; i < 8; i++)
        m_rcHandles[i].SetRect(corner[i].x, corner[i].y, corner[i].x + b, corner[i].y + b);
    if (m_nKind == areaPolygon)
        m_rcBounds = m_rcView;   // derived from the vertices, as when closing
    else if (m_nKind == areaPoint)
        m_rcBounds.SetRect(l - 1, t - 1, r, bt);   // x-6, y-6, x+6, y+6 around the point
    else
        m_rcBounds.SetRect(l - b, t - b, r + b, bt + b);
}

// Accepts the closing slot 63 as well as real vertices and does not touch the count. Pass FALSE
// for bWithPicture when the view position was computed from the picture one; converting back would
// only risk losing precision. Truncation is real: view 7 at zoom 2 without scroll gives picture 3,
// which maps back to 6.
void CMapArea::SetPoint(int nIndex, int x, int y, BOOL bWithPicture)
{
    if (nIndex < 0 || nIndex >= AREA_VERTEX_SLOTS)
        return;
    m_ptView[nIndex] = { x, y };
    const int g = (m_nHandleSize / 2) * m_nZoom;
    m_rcVertexHandles[nIndex].SetRect(x - g, y - g, x + g, y + g);
    if (bWithPicture)
        m_ptPicture[nIndex] = { (x + m_nScrollX) / m_nZoom, (y + m_nScrollY) / m_nZoom };
}

BOOL CMapArea::AddPoint(int x, int y)
{
    // Repeating the last vertex reports success without adding one, even when the polygon is full.
    // Only the last vertex is compared, so a return to an earlier one is stored.
    if (m_nPointCount > 0 && m_ptView[m_nPointCount - 1].x == x && m_ptView[m_nPointCount - 1].y == y)
        return TRUE;
    if (m_nPointCount >= AREA_MAX_VERTICES)
        return FALSE;
    SetPoint(m_nPointCount, x, y, TRUE);
    m_nPointCount++;
    return TRUE;
}

// Rebuilds the closing copy and the rectangles after any vertex change. The copy goes into the
// slot just past the last vertex, which is why 63 vertices need 64 slots. With no vertices it
// returns and leaves the rectangles as they were.
void CMapArea::ClosePolygon()
{
    if (m_nPointCount <= 0)
        return;
    m_ptView[m_nPointCount] = m_ptView[0];
    CRgn rgn;
    CRect box;
    if (m_nPointCount >= 3 && rgn.CreatePolygonRgn(m_ptView, m_nPointCount, WINDING))
        rgn.GetRgnBox(&box);
    if (box.IsRectEmpty()) {
        // One or two vertices (a polygon being plotted) have no region:
        // their own box stands in for it.
        box.SetRect(m_ptView[0].x, m_ptView[0].y, m_ptView[0].x, m_ptView[0].y);
        for (int i = 1; i < m_nPointCount; i++) {
            box.left = std::min<LONG>(box.left, m_ptView[i].x);
            box.top = std::min<LONG>(box.top, m_ptView[i].y);
            box.right = std::max<LONG>(box.right, m_ptView[i].x);
            box.bottom = std::max<LONG>(box.bottom, m_ptView[i].y);
        }
    }
    // Two vertices (10, 10) and (50, 20) give the box (7, 7, 53, 23). CopyToClipboardRecord takes
    // the same margin of 3 off again, so both must agree.
    box.InflateRect(3, 3);
    m_rcView = box;
    m_rcBounds = box;
}

// An index out of range yields (0, 0), which looks the same as a vertex at the origin, so callers
// should check against GetPointCount.
POINT CMapArea::GetPoint(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nPointCount)
        return { 0, 0 };
    return m_ptPicture[nIndex];
}

// Not const, because it refreshes m_rcPicture from the view rectangle; that member is current only
// after such a call. For a polygon the result includes the margin added by ClosePolygon.
CRect CMapArea::GetRect()
{
    m_rcPicture.SetRect((m_rcView.left + m_nScrollX) / m_nZoom, (m_rcView.top + m_nScrollY) / m_nZoom,
                        (m_rcView.right + m_nScrollX) / m_nZoom, (m_rcView.bottom + m_nScrollY) / m_nZoom);
    m_rcPicture.NormalizeRect();
    return m_rcPicture;
}

void CMapArea::SetZoom(int nZoom)
{
    if (nZoom < 1)
        nZoom = 1;
    if (nZoom > 8)
        nZoom = 8;
    // Must run while m_nZoom still holds the old value, since it divides by it. For example, view
    // left 20 with scroll 10 at zoom 2 is picture 15; at zoom 4 that becomes 60 - 10 = 50.
    GetRect();
    m_nZoom = nZoom;
    if (m_nKind == areaPolygon && m_nPointCount > 0) {
        // Vertices are recomputed from their stored picture positions, so repeated zooming does
        // not accumulate rounding. m_nZoom is already the new value here because SetPoint sizes
        // the vertex handles with it.
        for (int i = 0; i < m_nPointCount; i++)
            SetPoint(i, nZoom * m_ptPicture[i].x - m_nScrollX, nZoom * m_ptPicture[i].y - m_nScrollY, FALSE);
        ClosePolygon();
        return;
    }
    m_rcView.SetRect(nZoom * m_rcPicture.left, nZoom * m_rcPicture.top, nZoom * m_rcPicture.right,
                     nZoom * m_rcPicture.bottom);
    m_rcView.NormalizeRect();
    m_rcView.OffsetRect(-m_nScrollX, -m_nScrollY);
    RecalcHandles();
}

// Shifts view geometry only; the picture vertices are left alone. That suits scrolling, where the
// area moves on screen but not in the picture.
void CMapArea::MoveBy(int dx, int dy)
{
    if (m_nKind == areaPolygon && m_nPointCount > 0) {
        for (int i = 0; i < m_nPointCount; i++) {
            m_ptView[i].x += dx;
            m_ptView[i].y += dy;
            m_rcVertexHandles[i].OffsetRect(dx, dy);
        }
        m_ptView[m_nPointCount] = m_ptView[0];
        m_rcView.OffsetRect(dx, dy);
        m_rcBounds = m_rcView;
    } else {
        m_rcView.OffsetRect(dx, dy);
        RecalcHandles();
    }
}

void CMapArea::SetScrollOffset(int x, int y)
{
    if (x == m_nScrollX && y == m_nScrollY)
        return;
    // The view moves against the scroll: going from 0 to 30 shifts the area by -30. The old
    // offsets are needed for the difference, so they are replaced only afterwards.
    MoveBy(m_nScrollX - x, m_nScrollY - y);
    m_nScrollX = x;
    m_nScrollY = y;
}

// Hit tests.

int CMapArea::HitTestPoint(int x, int y)
{
    // Cleared first so that the member names a vertex only when this call returns hitVertex.
    m_nHitVertex = -1;
    if (!Holds(m_rcBounds, x, y))
        return hitNone;
    if (m_nKind == areaPolygon && m_nPointCount > 0) {
        // Vertex handles are tried before the body, so a vertex can be grabbed where its handle
        // overlaps the interior. Where handles overlap each other, the lowest index wins.
        for (int i = 0; i < m_nPointCount; i++) {
            if (Holds(m_rcVertexHandles[i], x, y)) {
                m_nHitVertex = i;
                return hitVertex;
            }
        }
        if (!Holds(m_rcView, x, y) || m_nPointCount < 3)
            return hitNone;
        CRgn rgn;
        if (!rgn.CreatePolygonRgn(m_ptView, m_nPointCount, WINDING))
            return hitNone;
        return rgn.PtInRegion(x, y) ? hitBody : hitNone;
    }
    if (m_nKind != areaPoint) {
        for (int i = 0; i < 8; i++)
            if (IsHandleActive(i) && Holds(m_rcHandles[i], x, y))
                return i;
    }
    // Grown by one pixel to match the outline, which Draw also puts one pixel further out. A body
    // from 10 to 20 thus answers from 9 to 20 inclusive.
    CRect body = m_rcView;
    body.NormalizeRect();
    body.InflateRect(1, 1);
    return Holds(body, x, y) ? hitBody : hitNone;
}

// A point outside the bounds returns before HitTestPoint runs, so m_nHitVertex then keeps its
// earlier value; read it only after a hitVertex result.
int CMapArea::HitTest(int x, int y)
{
    if (!Holds(m_rcBounds, x, y))
        return hitNone;
    return HitTestPoint(x, y);
}

// Needs a closed polygon, because edge i runs from slot i to slot i + 1. The edge number can go
// straight to InsertPoint, which places the new vertex between those two.
BOOL CMapArea::HitTestPolygonEdge(int x, int y, int* pnEdge) const
{
    for (int i = 0; i < m_nPointCount; i++) {
        POINT p1 = m_ptView[i];
        POINT p2 = m_ptView[i + 1];   // the last edge ends at the closing copy
        CRect box(p1.x, p1.y, p2.x, p2.y);
        box.NormalizeRect();
        box.InflateRect(2, 2);
        if (!Holds(box, x, y))
            continue;
        if (p2.x == p1.x)
            p2.x++;
        if (p2.y == p1.y)
            p2.y++;
        // The point lies on the edge when the direction from the edge's end
        // to it, or from it to the edge's start, is the edge's direction.
        int a1 = (int)(10000.0 * atan2((double)(p1.y - p2.y), (double)(p1.x - p2.x)));
        // Angles are in ten-thousandths of a radian, so the limit of 1000 is 0.1 radian, nearly 6
        // degrees. For the edge (0, 0) to (0, 100) and the point (1, 50), a1 is -15807 and a2 is
        // -15707; they differ by 100 and the edge is hit.
        int a2 = (int)(10000.0 * atan2((double)(y - p2.y), (double)(x - p2.x)));
        int a3 = (int)(10000.0 * atan2((double)(p1.y - y), (double)(p1.x - x)));
        if (abs(a1 - a3) < 1000 || abs(a1 - a2) < 1000) {
            *pnEdge = i;
            return TRUE;
        }
    }
    return FALSE;
}

// Returns FALSE without setting a cursor when the mouse is outside the client area or misses the
// area, which leaves the choice to the caller.
BOOL CMapArea::SetTrackCursor(CWnd* pView, UINT nHitTest)
{
    if (nHitTest != HTCLIENT)
        return FALSE;
    POINT pt;
    ::GetCursorPos(&pt);
    pView->ScreenToClient(&pt);
    int hit = HitTest(pt.x, pt.y);
    if (hit < 0 || hit > 9)
        return FALSE;
    ::SetCursor(s_hCursors[hit]);
    return TRUE;
}

// Builds the region in picture coordinates, independent of zoom and scroll. Any region already
// held by pRgn is deleted first. Circles, ellipses and points share the elliptic case. When the
// final check finds an empty box the result is FALSE, although pRgn still holds the region just
// made.
BOOL CMapArea::CreateRegion(CRgn* pRgn)
{
    pRgn->DeleteObject();
    CRect rc = GetRect();
    // GDI may still make a one-pixel region of an empty box.
    if (m_nKind != areaPolygon && rc.IsRectEmpty())
        return FALSE;
    BOOL made;
    switch (m_nKind) {
    case areaRect:
        made = pRgn->CreateRectRgnIndirect(&rc);
        break;
    case areaPolygon:
        if (m_nPointCount < 3)
            return FALSE;
        made = pRgn->CreatePolygonRgn(m_ptPicture, m_nPointCount, WINDING);
        break;
    default:
        made = pRgn->CreateEllipticRgnIndirect(&rc);
        break;
    }
    if (!made)
        return FALSE;
    CRect box;
    pRgn->GetRgnBox(&box);
    box.NormalizeRect();
    return !box.IsRectEmpty();
}

// Drawing.

void CMapArea::Draw(CDC* pDC)
{
    int saved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetViewportOrg(0, 0);
    pDC->SetWindowOrg(0, 0);
    CRect rc = m_rcView;
    rc.InflateRect(1, 1);

    // Background colours are read from the preferences on each drawing, whereas the pens come from
    // the shared set.
    const TessaryPrefs& prefs = CurrentPrefs();
    CPen* pPen = s_pDefaultPen;
    COLORREF back = prefs.defaultBack;
    if (m_nHighlight == highlightFlyby) {
        pPen = s_pFlybyPen;
        back = prefs.flybyBack;
    } else if (m_nHighlight == highlightSelected) {
        pPen = s_pSelectedPen;
        back = prefs.selectedBack;
    }
    CPen* pOldPen = pDC->SelectObject(pPen);
    COLORREF oldBack = pDC->SetBkColor(back);
    CGdiObject* pOldBrush;
    int oldMode;
    if (!s_bFillArea) {
        // Opaque, so that the gaps of the dotted outline take the background colour.
        pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
        oldMode = pDC->SetBkMode(OPAQUE);
    } else {
        // The hatch stays fixed to the picture while scrolling.
        pDC->SetBrushOrg(m_nScrollX % 8, m_nScrollY % 8);
        pOldBrush = pDC->SelectObject(s_pFillBrush);
        oldMode = pDC->SetBkMode(TRANSPARENT);
    }
    int oldRop = pDC->SetROP2(R2_COPYPEN);
    // The background mode has to be set before this call, since DrawShape reads it to decide
    // whether a polygon is filled.
    DrawShape(pDC, rc);
    pDC->SetBkMode(oldMode);
    pDC->SetROP2(oldRop);

    if (s_bShowHandles) {
        if (m_nKind == areaPolygon) {
            for (int i = 0; i < m_nPointCount; i++)
                pDC->FillRect(&m_rcVertexHandles[i], s_pHandleBrush);
        } else if (m_nKind != areaPoint) {
            for (int i = 0; i < 8; i++)
                if (IsHandleActive(i))
                    pDC->FillRect(&m_rcHandles[i], s_pHandleBrush);
        }
    }
    // The shared pen and brush must not stay selected in the DC, because CreateSharedPens may
    // delete them later.
    if (pOldPen != NULL)
        pDC->SelectObject(pOldPen);
    if (pOldBrush != NULL)
        pDC->SelectObject(pOldBrush);
    pDC->SetBkColor(oldBack);
    // Brings back the mapping mode and both origins, which are not restored individually above.
    pDC->RestoreDC(saved);
}

void CMapArea::DrawShape(CDC* pDC, const CRect& rect)
{
    switch (m_nKind) {
    case areaRect:
        pDC->Rectangle(&rect);
        break;
    case areaCircle:
    case areaEllipse:
        pDC->Ellipse(&rect);
        break;
    case areaPolygon:
        // Transparent mode means filling is on, so Polygon paints the hatch; otherwise Polyline
        // draws just the outline. Polyline does not close a figure by itself and relies on the
        // closing copy, hence the count plus one.
        if (m_nPointCount > 0) {
            if (pDC->GetBkMode() == TRANSPARENT)
                pDC->Polygon(m_ptView, m_nPointCount + 1);
            else
                pDC->Polyline(m_ptView, m_nPointCount + 1);
        }
        break;
    case areaPoint: {
        // The bitmap holds two 11-pixel images side by side. The right one is ANDed first as a
        // mask that blacks out the marker's shape, then the left one is ORed into the gap, so the
        // picture shows through around the marker.
        CDC memDC;
        if (!memDC.CreateCompatibleDC(pDC))
            break;
        CBitmap* pOld = memDC.SelectObject(s_pPointBitmap);
        pDC->BitBlt(rect.left, rect.top, 11, 11, &memDC, 11, 0, SRCAND);
        pDC->BitBlt(rect.left, rect.top, 11, 11, &memDC, 0, 0, SRCPAINT);
        // A bitmap can be selected into only one memory DC at a time, so the shared one has to be
        // released before the next point is drawn.
        if (pOld != NULL)
            memDC.SelectObject(pOld);
        break;
    }
    }
}

// Polygon editing.

void CMapArea::DeletePoint(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nPointCount)
        return;
    // Only the view positions are shifted down; the SetPoint loop then rebuilds picture positions
    // and handles from them. Deleting vertex 1 of 4 moves slots 2 and 3 to 1 and 2.
    for (int i = nIndex; i < m_nPointCount - 1; i++)
        m_ptView[i] = m_ptView[i + 1];
    m_nPointCount--;
    for (int i = 0; i < m_nPointCount; i++)
        SetPoint(i, m_ptView[i].x, m_ptView[i].y, TRUE);
    ClosePolygon();
}

BOOL CMapArea::InsertPoint(int nIndex, int x, int y)
{
    if (nIndex < 0 || nIndex >= m_nPointCount || m_nPointCount >= AREA_MAX_VERTICES)
        return FALSE;
    m_nPointCount++;
    // Runs from the end downwards so that no vertex is overwritten before it is copied. With 3
    // vertices and nIndex 1, slot 2 moves to 3 and the new vertex takes slot 2. The old closing
    // copy is overwritten on the way and rebuilt by ClosePolygon.
    for (int i = m_nPointCount - 1; i > nIndex + 1; i--)
        m_ptView[i] = m_ptView[i - 1];
    m_ptView[nIndex + 1] = { x, y };
    for (int i = 0; i < m_nPointCount; i++)
        SetPoint(i, m_ptView[i].x, m_ptView[i].y, TRUE);
    ClosePolygon();
    return TRUE;
}

// The clipboard record.

// Texts longer than the record's fields are cut to 511 characters.
static void CopyText(char* out, const CString& text)
{
    lstrcpynA(out, text, AREA_CLIP_TEXT);
}

void CMapArea::CopyToClipboardRecord(AreaClipRecord* pRecord)
{
    // Zeroing first gives the bytes after each text and the unused vertex slots a defined value in
    // the record.
    memset(pRecord, 0, sizeof(*pRecord));
    pRecord->kind = m_nKind;
    CopyText(pRecord->url, m_strURL);
    CopyText(pRecord->comment, m_strComment);
    CRect rc = GetRect();
    pRecord->rect[0] = 0;
    pRecord->rect[1] = 0;
    pRecord->rect[2] = rc.Width();
    pRecord->rect[3] = rc.Height();
    pRecord->count = m_nKind == areaPolygon ? m_nPointCount : 0;
    for (int i = 0; i < pRecord->count; i++) {
        // Vertices are stored relative to the polygon's own top left corner. At zoom 1 a leftmost
        // vertex at x = 10 gives rc.left = 7, so it is stored as 0.
        pRecord->vertices[i][0] = m_ptPicture[i].x - (rc.left + 3);
        pRecord->vertices[i][1] = m_ptPicture[i].y - (rc.top + 3);
    }
}

// Guards the array accesses of a paste: 63 vertices still leave a slot for the closing copy, and a
// NUL within each field means that copying the text into a CString stops inside the record.
BOOL CMapArea::IsValidClipboardRecord(const AreaClipRecord* pRecord)
{
    if (pRecord->kind < areaRect || pRecord->kind > areaPoint)
        return FALSE;
    if (pRecord->count < 0 || pRecord->count > AREA_MAX_VERTICES)
        return FALSE;
    return memchr(pRecord->url, '\0', AREA_CLIP_TEXT) != NULL && memchr(pRecord->comment, '\0', AREA_CLIP_TEXT) != NULL;
}

BOOL CMapArea::PasteFromClipboardRecord(const AreaClipRecord* pRecord, int x, int y)
{
    // Checked before any member is written, so a rejected record leaves the area as it was.
    if (!IsValidClipboardRecord(pRecord))
        return FALSE;
    m_nKind = pRecord->kind;
    m_strURL = pRecord->url;
    m_strComment = pRecord->comment;
    m_rcPicture.SetRect(pRecord->rect[0], pRecord->rect[1], pRecord->rect[2], pRecord->rect[3]);
    m_rcView = m_rcPicture;
    m_rcView.OffsetRect(x, y);
    m_nPointCount = pRecord->count;
    for (int i = 0; i < m_nPointCount; i++)
        SetPoint(i, pRecord->vertices[i][0] + x, pRecord->vertices[i][1] + y, TRUE);
    // ClosePolygon comes first because it derives m_rcView for a polygon, and RecalcHandles builds
    // on that rectangle. For other kinds the count is normally 0, so ClosePolygon does nothing and
    // the pasted rectangle stands.
    ClosePolygon();
    RecalcHandles();
    return TRUE;
}
