// CMapArea's mouse gestures: creating, moving and resizing areas and plotting
// and editing polygons.  Each gesture is a loop of its own inside the view's
// mouse handler: it captures the mouse, reads the thread's messages itself,
// rubber-bands in exclusive-or mode on the view's DC, snaps every position
// to the grid and returns when the gesture ends.
#include "mapeditor/map_area.h"

#include <limits.h>

#include "mapeditor/mainfrm.h"

namespace {

// Edge factors of a move or resize by the hit that started it: 1 the edge
// follows the mouse, 0 it stays.  Order: top, left, bottom, right.
const int kEdgeFactors[9][4] = {
    { 1, 1, 0, 0 }, { 1, 0, 0, 1 }, { 0, 0, 1, 1 }, { 0, 1, 1, 0 },
    { 1, 0, 0, 0 }, { 0, 0, 0, 1 }, { 0, 0, 1, 0 }, { 0, 1, 0, 0 },
    { 1, 1, 1, 1 },
};

// Snapped positions stay far inside int, whatever the grid's offsets.
int ClampToView(long long v)
{
    // The limit is 2^30 - 1, so the difference of two clamped positions still fits an int; the
    // gesture loops subtract such positions without a check of their own.
    const long long kLimit = 0x3FFFFFFF;
    return (int)(v < -kLimit ? -kLimit : v > kLimit ? kLimit : v);
}

// Puts v on a grid line, dropping the remainder toward zero: with step 10, offset 3 and no scroll,
// 27 gives 24 / 10 * 10 + 3 = 23. A position already on the grid comes back unchanged, so a caller
// may snap twice, as CreateAt and TrackFromPoint do.
int Snap(int v, int nStep, int nOffset, int nScroll)
{
    // A step of zero or less counts as 1, which keeps every position and avoids a division by
    // zero.
    long long s = nStep > 0 ? nStep : 1;
    long long d = (long long)v - nOffset - nScroll;
    return ClampToView(d / s * s + nOffset + nScroll);
}

// A mouse position of a message: signed 16-bit words.
POINT MessagePoint(const MSG& msg)
{
    // With the mouse captured, positions left of or above the window arrive too; without the casts
    // -3 would read as 65533.
    POINT p = { (short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam) };
    return p;
}

BOOL SameWindow(HWND hCapture, CWnd* pView)
{
    // Without the NULL test, a view that has no window would match when nobody holds the capture.
    return hCapture != NULL && hCapture == pView->m_hWnd;
}

// One message for a gesture loop; FALSE ends the loop.  A WM_QUIT is put
// back for the application's own loop.
BOOL NextMessage(MSG* pMsg)
{
    BOOL r = ::GetMessageA(pMsg, NULL, 0, 0);
    if (r == 0) {
        ::PostQuitMessage((int)pMsg->wParam);
        return FALSE;
    }
    // GetMessage answers -1 on an error, which a plain truth test would take for a message
    // although pMsg was not filled.
    return r != -1;
}

void ShowDimensions(int w, int h)
{
    if (gpMapStatusBar != NULL)
        gpMapStatusBar->SetDimensions(w, h);
}

BOOL IsBlank(const CRect& r)
{
    // Only a zero width or height is blank. A rectangle with swapped edges is not, unlike with
    // IsRectEmpty.
    return r.left == r.right || r.top == r.bottom;
}

// Containment as the editor's hit tests use it.
BOOL Inside(const CRect& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

int CMapArea::SnapX(int x, int nScrollX)
{
    return Snap(x, s_nSnapX, s_nSnapOffsetX, nScrollX);
}

int CMapArea::SnapY(int y, int nScrollY)
{
    return Snap(y, s_nSnapY, s_nSnapOffsetY, nScrollY);
}

// Works from the rectangle at the start of the gesture and the whole distance since then, so
// rounding never adds up from step to step. Each edge, also one that stays, is cut to a multiple
// of the zoom: at zoom 4, left 10 moved by 5 gives 15 / 4 * 4 = 12. The result may have swapped
// edges when a handle is pulled past the opposite side.
CRect CMapArea::TrackedRect(const CRect& start, int nHit, int dx, int dy, int nZoom, int nKind)
{
    if (nHit < 0 || nHit > hitBody)
        return start;
    if (nZoom < 1)
        nZoom = 1;
    const int* f = kEdgeFactors[nHit];
    CRect r;
    r.top = (start.top + dy * f[0]) / nZoom * nZoom;
    r.left = (start.left + dx * f[1]) / nZoom * nZoom;
    r.bottom = (start.bottom + dy * f[2]) / nZoom * nZoom;
    r.right = (start.right + dx * f[3]) / nZoom * nZoom;
    // A resized circle needs a square box. Pulling the lower right corner of (0,0)-(40,40) by
    // 20,10 at zoom 1 gives 60 by 50; the height becomes 60 and the bottom edge 60, while the
    // upper left corner stays.
    if (nKind == areaCircle && nHit != hitBody) {
        int w = r.right - r.left, h = r.bottom - r.top;
        const int cx = r.left + w / 2, cy = r.top + h / 2;
        if (nHit < 4) {
            // The smaller side takes the larger's length, keeping its own sign.
            int aw = w < 0 ? -w : w, ah = h < 0 ? -h : h;
            if (aw < ah)
                w = w < 0 ? -ah : ah;
            else if (ah < aw)
                h = h < 0 ? -aw : aw;
        }
        switch (nHit) {
        case 0: r.top = r.bottom - h; r.left = r.right - w; break;
        case 1: r.top = r.bottom - h; r.right = r.left + w; break;
        case 2: r.bottom = r.top + h; r.right = r.left + w; break;
        case 3: r.bottom = r.top + h; r.left = r.right - w; break;
        // A side handle sets the diameter, and the other direction grows evenly about the centre:
        // top pulled from 0 to -10 over bottom 40 makes h 50, so with cx 20 the sides become -5
        // and 45.
        case 4: case 6: r.left = cx - h / 2; r.right = cx + h / 2; break;
        case 5: case 7: r.top = cy - w / 2; r.bottom = cy + w / 2; break;
        }
    }
    return r;
}

// Sets up the area from the press and runs the gesture for its kind. FALSE means that no area came
// about, but the members set on the way keep their new values. The limits are picture coordinates,
// right and bottom exclusive for the press.
BOOL CMapArea::CreateAt(CWnd* pView, int x, int y, int nKind, int nZoom, int nScrollX, int nScrollY,
                        int nLimitLeft, int nLimitTop, int nLimitRight, int nLimitBottom)
{
    m_nKind = nKind;
    m_nZoom = nZoom < 1 ? 1 : nZoom > 8 ? 8 : nZoom;
    // The order matters: SnapX and SnapY use the loaded snap values, and TrackFromPoint later
    // snaps with the stored scroll position.
    LoadSnapValues();
    m_nScrollX = nScrollX;
    m_nScrollY = nScrollY;
    x = SnapX(x, nScrollX);
    y = SnapY(y, nScrollY);
    m_rcView.SetRect(x, y, x, y);
    m_rcLimit.SetRect(nLimitLeft, nLimitTop, nLimitRight, nLimitBottom);
    // A press beside the picture makes no area there.
    POINT pic = { (x + nScrollX) / m_nZoom, (y + nScrollY) / m_nZoom };
    if (pic.x < nLimitLeft || pic.y < nLimitTop || pic.x >= nLimitRight || pic.y >= nLimitBottom)
        return FALSE;
    if (nKind == areaPoint) {
        // A point needs no drag and takes no capture. Its view box is 11 by 11, the size of the
        // bitmap cell that DrawTracking blits.
        m_rcView.SetRect(x - 5, y - 5, x + 6, y + 6);
        m_rcBounds.SetRect(x - 6, y - 6, x + 6, y + 6);
        GetRect();
        return TRUE;
    }
    if (nKind == areaPolygon)
        return PlotPolygon(pView, x, y);
    // A zero-sized box: the hit is the handle that the drag pulls.
    RecalcHandles();
    return TrackFromPoint(pView, x, y);
}

BOOL CMapArea::TrackFromPoint(CWnd* pView, int x, int y)
{
    LoadSnapValues();
    x = SnapX(x, m_nScrollX);
    y = SnapY(y, m_nScrollY);
    int hit = HitTestPoint(x, y);
    if (hit < 0)
        return FALSE;
    return TrackMoveResize(hit, pView, x, y);
}

// Runs a move or resize from the press at x,y, which must already be snapped. Returns TRUE only
// when the area really changed. For a polygon, m_nHitVertex must name the vertex to pull unless
// the hit is the body.
BOOL CMapArea::TrackMoveResize(int nHit, CWnd* pView, int x, int y)
{
    // A capture held by any window of this thread means another gesture is running, and SetCapture
    // would take the mouse from it.
    if (::GetCapture() != NULL)
        return FALSE;
    if (m_nKind == areaPolygon) {
        if (nHit == hitBody)
            return TrackPolygonMove(pView, x, y);
        int i = m_nHitVertex;
        if (i < 0 || i >= m_nPointCount)
            return FALSE;
        POINT prev = m_ptView[i > 0 ? i - 1 : m_nPointCount - 1];
        POINT next = m_ptView[i + 1];   // the closing copy after the last vertex
        POINT p = m_ptView[i];
        // The segment loop works on the copy p, so a cancel, a double click or a lost capture
        // leaves the stored vertex alone.
        if (TrackPolygonSegment(pView, &p, prev.x, prev.y, next.x, next.y, TRUE) != 0)
            return FALSE;
        SetPoint(i, p.x, p.y, TRUE);
        ClosePolygon();
        return TRUE;
    }
    if (nHit < 0 || nHit > hitBody)
        return FALSE;

    pView->SetCapture();
    pView->UpdateWindow();
    // The factors speak of top, left, bottom and right, so the edges must be in order before start
    // is taken and the handles are used.
    m_rcView.NormalizeRect();
    GetRect();
    RecalcHandles();
    const CRect start = m_rcView;
    HDC hDC = ::GetDC(pView->m_hWnd);
    // The CDC from FromHandle is temporary and does not own the DC, so hDC is kept for ReleaseDC.
    CDC* pDC = CDC::FromHandle(hDC);
    // An empty last rectangle tells DrawTracking that there is no band to take off yet.
    m_rcLastTrack.SetRectEmpty();
    BOOL drawn = FALSE;
    const int zoom = m_nZoom;
    MSG msg;
    for (;;) {
        // The capture is tested before every message. When it is lost, the loop ends as if
        // accepted, and the last tracked rectangle stays.
        if (!SameWindow(::GetCapture(), pView) || !NextMessage(&msg))
            break;
        if (msg.message == WM_KEYDOWN) {
            if (msg.wParam != VK_ESCAPE)
                continue;
        } else if (msg.message != WM_RBUTTONDOWN && msg.message != WM_MOUSEMOVE && msg.message != WM_LBUTTONUP) {
            ::DispatchMessageA(&msg);
            continue;
        }
        if (msg.message == WM_KEYDOWN || msg.message == WM_RBUTTONDOWN) {
            // Cancelled: the band goes and the area is as it was.
            if (drawn) {
                // With m_bTrackFinal set, DrawTracking inverts just the given rectangle, which
                // takes off the band that is on the view.
                m_bTrackFinal = TRUE;
                m_bTrackShown = TRUE;
                DrawTracking(m_rcView, pDC);
            }
            m_rcView = start;
            break;
        }
        const CRect prev = m_rcView;
        POINT pt = MessagePoint(msg);
        pt.x = SnapX(pt.x, m_nScrollX);
        pt.y = SnapY(pt.y, m_nScrollY);
        const int dx = pt.x - x, dy = pt.y - y;
        if (nHit == hitBody)
            ShowDimensions(pt.x, pt.y);
        else
            ShowDimensions(dx, dy);
        CRect r = TrackedRect(start, nHit, dx, dy, zoom, m_nKind);
        // The limit, in picture coordinates: a move step beyond it is
        // refused, a resize keeps every edge inside it.
        const int pl = (r.left + m_nScrollX) / zoom, pt2 = (r.top + m_nScrollY) / zoom;
        const int pr = (r.right + m_nScrollX) / zoom, pb = (r.bottom + m_nScrollY) / zoom;
        const CRect& lim = m_rcLimit;
        // Each edge is tested against both sides of the limit, because a resize may have swapped
        // left with right or top with bottom.
        BOOL outside = pl < lim.left || pt2 < lim.top || pr > lim.right || pb > lim.bottom || pl > lim.right ||
                       pr < lim.left || pt2 > lim.bottom || pb < lim.top;
        if (outside) {
            if (nHit == hitBody) {
                // A refused step falls back to the previous rectangle as a whole; clamping single
                // edges here would change the size of a moved area.
                r = prev;
            } else {
                auto clamp = [](int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; };
                // Clamped in picture units, then turned back into view units: at zoom 2, scroll 10
                // and limit 100, right 230 is (230 + 10) / 2 = 120, cut to 100, and becomes 2 *
                // 100 - 10 = 190.
                r.left = zoom * clamp(pl, lim.left, lim.right) - m_nScrollX;
                r.right = zoom * clamp(pr, lim.left, lim.right) - m_nScrollX;
                r.top = zoom * clamp(pt2, lim.top, lim.bottom) - m_nScrollY;
                r.bottom = zoom * clamp(pb, lim.top, lim.bottom) - m_nScrollY;
            }
        }
        m_rcView = r;
        m_bTrackFinal = msg.message == WM_LBUTTONUP;
        const BOOL changed = r != prev;
        if (changed || m_bTrackFinal) {
            // During a drag, this call erases and redraws the same band, and the call below then
            // replaces it by the new one. On the button's release DrawTracking inverts prev once,
            // so the band disappears.
            if (drawn) {
                m_bTrackShown = TRUE;
                DrawTracking(prev, pDC);
            }
            // A release does not count as drawn. A press and release with no drag between thus
            // leaves drawn FALSE, and the start rectangle is restored below.
            if (msg.message != WM_LBUTTONUP)
                drawn = TRUE;
            if (m_bTrackFinal)
                break;
        }
        if (changed) {
            m_bTrackShown = FALSE;
            DrawTracking(r, pDC);
        }
    }
    ::ReleaseDC(pView->m_hWnd, hDC);
    // Released only while still held here, or the capture another window took meanwhile would be
    // lost.
    if (SameWindow(::GetCapture(), pView))
        ::ReleaseCapture();
    if (!drawn)
        m_rcView = start;
    m_bTrackFinal = FALSE;
    m_bTrackShown = FALSE;
    m_rcView.NormalizeRect();
    GetRect();
    // A click that left the box at zero size is no change, so CreateAt reports that no area was
    // made.
    BOOL changed = m_rcView != start && !m_rcPicture.IsRectEmpty();
    RecalcHandles();
    return changed;
}

BOOL CMapArea::PlotPolygon(CWnd* pView, int x, int y)
{
    m_bPlotFull = FALSE;
    POINT current = { x, y };
    // A click in this box ends the polygon. The right and bottom edges are outside: for a start at
    // 100,100 a click at 101,99 closes, one at 102,100 adds a vertex.
    const CRect closing(x - 2, y - 2, x + 2, y + 2);
    for (;;) {
        const POINT previous = current;
        // A position equal to the last vertex is not added again; the count test also keeps the
        // index from becoming -1.
        if (m_nPointCount == 0 || m_ptView[m_nPointCount - 1].x != current.x ||
            m_ptView[m_nPointCount - 1].y != current.y)
            AddPoint(current.x, current.y);
        if (m_nPointCount >= AREA_MAX_VERTICES) {
            // The arrays are full: the polygon ends at its last point.
            m_bPlotFull = TRUE;
            break;
        }
        // Anchor and end are the same point, so a single line follows the mouse. The closing,
        // repeated, double or cancelling click leaves the loop before AddPoint and adds no vertex.
        int r = TrackPolygonSegment(pView, &current, current.x, current.y, current.x, current.y, FALSE);
        if (r != 0 || Inside(closing, current) || (current.x == previous.x && current.y == previous.y))
            break;
    }
    ClosePolygon();
    // The polygon stays as the user ended it, however few its points.
    return TRUE;
}

// Lets one point follow the mouse, joined to the anchor and, if different, to the end. Returns 0
// when the point was placed, 1 when cancelled, 2 on a double click and -1 when the capture was
// refused or lost or messages ended. Except on refusal, *pPoint receives the last position
// whatever the result, so callers must look at the result first.
int CMapArea::TrackPolygonSegment(CWnd* pView, POINT* pPoint, int nAnchorX, int nAnchorY, int nEndX, int nEndY,
                                  BOOL bEndOnButtonUp)
{
    if (::GetCapture() != NULL)
        return -1;
    pView->SetCapture();
    pView->UpdateWindow();
    HDC hDC = ::GetDC(pView->m_hWnd);
    CDC* pDC = CDC::FromHandle(hDC);
    // When plotting, this equals the anchor and the first move has nothing to undo. When editing,
    // it is the vertex's old place, so the first move also inverts the two old sides.
    POINT last = *pPoint;
    if (gpMapStatusBar != NULL) {
        gpMapStatusBar->SetCursorPos(pPoint->x, pPoint->y);
        gpMapStatusBar->SetDimensions(0, 0);
    }
    const POINT anchor = { nAnchorX, nAnchorY };
    const POINT end = { nEndX, nEndY };
    auto same = [](POINT a, POINT b) { return a.x == b.x && a.y == b.y; };
    int result = -1;
    MSG msg;
    for (;;) {
        if (!SameWindow(::GetCapture(), pView) || !NextMessage(&msg)) {
            result = -1;
            break;
        }
        if ((msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) || msg.message == WM_RBUTTONDOWN) {
            result = 1;
            break;
        }
        if (msg.message == WM_KEYDOWN)
            continue;
        if (msg.message == WM_MOUSEMOVE) {
            POINT p = MessagePoint(msg);
            p.x = SnapX(p.x, m_nScrollX);
            p.y = SnapY(p.y, m_nScrollY);
            ShowDimensions(pPoint->x - p.x, pPoint->y - p.y);
            int saved = pDC->SaveDC();
            pDC->SelectStockObject(BLACK_PEN);
            // R2_NOT inverts the pixels below, so drawing a segment a second time restores them.
            // The tests for equal points are the same for drawing and undoing, which keeps the
            // pairs complete.
            pDC->SetROP2(R2_NOT);
            if (!same(last, anchor))
                DrawSegment(pDC, anchor.x, anchor.y, last.x, last.y);
            if (!same(p, anchor))
                DrawSegment(pDC, anchor.x, anchor.y, p.x, p.y);
            if (!same(end, anchor)) {
                if (!same(last, end))
                    DrawSegment(pDC, end.x, end.y, last.x, last.y);
                if (!same(p, end))
                    DrawSegment(pDC, end.x, end.y, p.x, p.y);
            }
            pDC->RestoreDC(saved);
            last = p;
            continue;
        }
        if (msg.message == WM_LBUTTONDOWN || (msg.message == WM_LBUTTONUP && bEndOnButtonUp)) {
            // The button's own position, in case no move reported it.
            last = MessagePoint(msg);
            last.x = SnapX(last.x, m_nScrollX);
            last.y = SnapY(last.y, m_nScrollY);
            result = 0;
            break;
        }
        // While plotting, the release belongs to the click that began this segment and must not
        // end it.
        if (msg.message == WM_LBUTTONUP)
            continue;
        if (msg.message == WM_LBUTTONDBLCLK) {
            result = 2;
            break;
        }
        ::DispatchMessageA(&msg);
    }
    ::ReleaseDC(pView->m_hWnd, hDC);
    if (SameWindow(::GetCapture(), pView))
        ::ReleaseCapture();
    *pPoint = last;
    return result;
}

// Moves all vertices by the same distance, always counted from the saved positions.
// TrackMoveResize has already checked that the capture is free.
BOOL CMapArea::TrackPolygonMove(CWnd* pView, int x, int y)
{
    POINT saved[AREA_VERTEX_SLOTS];
    const int n = m_nPointCount < AREA_MAX_VERTICES ? m_nPointCount : AREA_MAX_VERTICES;
    // The <= takes in the closing copy after the last vertex, which has to move and be restored
    // with the others.
    for (int i = 0; i <= n; i++)
        saved[i] = m_ptView[i];
    pView->SetCapture();
    pView->UpdateWindow();
    HDC hDC = ::GetDC(pView->m_hWnd);
    CDC* pDC = CDC::FromHandle(hDC);
    m_bTrackShown = FALSE;
    MSG msg;
    for (;;) {
        if (!SameWindow(::GetCapture(), pView) || !NextMessage(&msg))
            break;
        if (msg.message == WM_MOUSEMOVE) {
            POINT p = MessagePoint(msg);
            p.x = SnapX(p.x, m_nScrollX);
            p.y = SnapY(p.y, m_nScrollY);
            ShowDimensions(p.x, p.y);
            // The old outline must be inverted before the points change, since DrawShape would
            // otherwise draw it at the new place.
            if (m_bTrackShown)
                DrawTracking(m_rcView, pDC);
            for (int i = 0; i <= n; i++) {
                m_ptView[i].x = saved[i].x + p.x - x;
                m_ptView[i].y = saved[i].y + p.y - y;
            }
            m_bTrackShown = TRUE;
            DrawTracking(m_rcView, pDC);
        } else if (msg.message == WM_LBUTTONUP) {
            break;
        } else if ((msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) || msg.message == WM_RBUTTONDOWN) {
            for (int i = 0; i <= n; i++)
                m_ptView[i] = saved[i];
            break;
        } else if (msg.message != WM_KEYDOWN) {
            ::DispatchMessageA(&msg);
        }
    }
    ::ReleaseDC(pView->m_hWnd, hDC);
    if (SameWindow(::GetCapture(), pView))
        ::ReleaseCapture();
    m_bTrackShown = FALSE;
    for (int i = 0; i < n; i++)
        SetPoint(i, m_ptView[i].x, m_ptView[i].y, TRUE);
    ClosePolygon();
    // All vertices share one shift, so comparing the first is enough.
    return n > 0 && (m_ptView[0].x != saved[0].x || m_ptView[0].y != saved[0].y);
}

// Inverts the tracking outline. For boxes and points it takes off the last rectangle and draws the
// new one, or only inverts the given one when m_bTrackFinal is set. A polygon is drawn once per
// call, so its caller must make the erasing call itself.
void CMapArea::DrawTracking(const CRect& rect, CDC* pDC)
{
    int saved = pDC->SaveDC();
    pDC->SelectStockObject(BLACK_PEN);
    pDC->SelectStockObject(NULL_BRUSH);
    pDC->SetROP2(R2_NOT);
    pDC->SetBkMode(OPAQUE);
    CRect last = m_rcLastTrack, now = rect;
    last.NormalizeRect();
    now.NormalizeRect();
    if (m_nKind == areaPolygon) {
        DrawShape(pDC, rect);
    } else if (m_nKind == areaPoint) {
        CDC memDC;
        if (memDC.CreateCompatibleDC(pDC)) {
            CBitmap* pOld = memDC.SelectObject(s_pPointBitmap);
            // The raster operation set above does not govern BitBlt; SRCINVERT gives the same
            // effect, a second blit restoring the view.
            if (!m_bTrackFinal && !IsBlank(last))
                pDC->BitBlt(last.left, last.top, 11, 11, &memDC, 22, 0, SRCINVERT);
            if (!IsBlank(now))
                pDC->BitBlt(now.left, now.top, 11, 11, &memDC, 22, 0, SRCINVERT);
            // The bitmap is shared, and GDI lets it be selected into one DC at a time, so it is
            // released before memDC goes.
            if (pOld != NULL)
                memDC.SelectObject(pOld);
        }
    } else {
        if (!m_bTrackFinal && !IsBlank(last))
            DrawShape(pDC, last);
        if (!IsBlank(now))
            DrawShape(pDC, now);
    }
    pDC->RestoreDC(saved);
    m_rcLastTrack = rect;
}

// Leaves the DC's current position as it was. LineTo omits the last pixel, so two sides meeting at
// the mouse do not both invert it.
void CMapArea::DrawSegment(CDC* pDC, int x1, int y1, int x2, int y2)
{
    POINT old;
    ::GetCurrentPositionEx(pDC->m_hDC, &old);
    pDC->MoveTo(x1, y1);
    pDC->LineTo(x2, y2);
    pDC->MoveTo(old.x, old.y);
}
