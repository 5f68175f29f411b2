// One clickable area of an image map: its kind, URL and comment, its
// geometry in picture coordinates and in the coordinates of the view that
// shows it (zoomed and scrolled), the handles by which it is resized, hit
// tests, drawing, and the record that carries it through the clipboard.
//
// Coordinates: view = zoom x picture - scroll offset; back by truncating
// division.  For rectangles, circles, ellipses and points the view
// rectangle is the master while the area is edited; a polygon keeps each
// vertex in both systems and derives its view rectangle from the vertices.
#ifndef TESSARY_MAP_AREA_H
#define TESSARY_MAP_AREA_H

#include "mapeditor/framework/framework.h"

class CTessaryDoc;

// Area kinds.
enum { areaRect = 0, areaCircle = 1, areaPolygon = 2, areaEllipse = 3, areaPoint = 4 };
// Highlight states, set by the view before each drawing.
enum { highlightNormal = 0, highlightFlyby = 1, highlightSelected = 2 };
// Hit-test results besides the handle numbers 0 to 7.
enum { hitNone = -1, hitBody = 8, hitVertex = 9 };

// 63 vertices and the closing copy of vertex 0.
#define AREA_MAX_VERTICES 63
#define AREA_VERTEX_SLOTS 64
#define AREA_CLIP_TEXT 512

// One area on the clipboard (format "ZO-Rudiviv"), 1,560 bytes.
struct AreaClipRecord {
    INT32 kind;
    char url[AREA_CLIP_TEXT];
    char comment[AREA_CLIP_TEXT];
    INT32 rect[4];                        // the picture rectangle moved to 0, 0
    INT32 count;                          // polygon vertices, 0 for other kinds
    INT32 vertices[AREA_VERTEX_SLOTS][2]; // picture vertex - (left + 3, top + 3)
};
static_assert(sizeof(AreaClipRecord) == 1560, "clipboard record layout");

class CMapArea : public CObject {
public:
    explicit CMapArea(CTessaryDoc* pDocument);
    virtual ~CMapArea();

    void SetImageRect(int left, int top, int right, int bottom);
    // FALSE when the polygon already holds AREA_MAX_VERTICES vertices.
    BOOL AddPoint(int x, int y);
    void ClosePolygon();
    void SetPoint(int nIndex, int x, int y, BOOL bWithPicture);
    int GetPointCount() const { return m_nPointCount; }
    POINT GetPoint(int nIndex) const;
    CRect GetRect();
    CRect GetBounds() const { return m_rcBounds; }
    void RecalcHandles();
    void SetZoom(int nZoom);
    void SetScrollOffset(int x, int y);
    BOOL IsHandleActive(int nHandle) const;

    int HitTestPoint(int x, int y);
    int HitTest(int x, int y);
    BOOL HitTestPolygonEdge(int x, int y, int* pnEdge) const;
    BOOL SetTrackCursor(CWnd* pView, UINT nHitTest);
    BOOL CreateRegion(CRgn* pRgn);
    void Draw(CDC* pDC);
    void DrawShape(CDC* pDC, const CRect& rect);
    void DeletePoint(int nIndex);
    // FALSE when the polygon is full or the index is outside 0 to count - 1.
    BOOL InsertPoint(int nIndex, int x, int y);

    void CopyToClipboardRecord(AreaClipRecord* pRecord);
    // FALSE (and the area unchanged) for a record no editor would write:
    // unknown kind, vertex count outside 0 to 63, text without its NUL.
    BOOL PasteFromClipboardRecord(const AreaClipRecord* pRecord, int x, int y);
    static BOOL IsValidClipboardRecord(const AreaClipRecord* pRecord);

    // Gestures of the mouse, each a loop of its own that captures the mouse
    // and rubber-bands on the view's DC (map_tracker.cpp).  Positions are
    // view coordinates; the snap values are copied from the grid at start.
    BOOL CreateAt(CWnd* pView, int x, int y, int nKind, int nZoom, int nScrollX, int nScrollY, int nLimitLeft,
                  int nLimitTop, int nLimitRight, int nLimitBottom);
    BOOL TrackFromPoint(CWnd* pView, int x, int y);
    BOOL TrackMoveResize(int nHit, CWnd* pView, int x, int y);
    BOOL PlotPolygon(CWnd* pView, int x, int y);
    // 0 clicked (or released with bEndOnButtonUp), 1 cancelled, 2 double
    // click, -1 capture unavailable or lost; pPoint gets the last position.
    int TrackPolygonSegment(CWnd* pView, POINT* pPoint, int nAnchorX, int nAnchorY, int nEndX, int nEndY,
                            BOOL bEndOnButtonUp);
    BOOL TrackPolygonMove(CWnd* pView, int x, int y);
    void DrawTracking(const CRect& rect, CDC* pDC);
    static void DrawSegment(CDC* pDC, int x1, int y1, int x2, int y2);
    // A view position snapped to the grid (the scroll offset included).
    static int SnapX(int x, int nScrollX);
    static int SnapY(int y, int nScrollY);
    // The edges of a move or resize from its start rectangle by d (view
    // pixels), each kept on a multiple of the zoom; circles stay round.
    static CRect TrackedRect(const CRect& start, int nHit, int dx, int dy, int nZoom, int nKind);
    // TRUE (and the polygon closed) when the last plot stopped at the limit.
    BOOL m_bPlotFull = FALSE;

    // Rebuilds the outline pens and the fill brush from the preferences.
    static void CreateSharedPens();
    // Copies the snap grid's steps and offsets (1, 1, 0, 0 when it is off).
    static void LoadSnapValues();

    int m_nKind = areaRect;
    int m_nHighlight = highlightNormal;
    CString m_strURL;
    CString m_strComment;
    CTessaryDoc* m_pDocument;
    int m_nZoom = 1;
    CRect m_rcPicture;
    int m_nScrollX = 0;
    int m_nScrollY = 0;
    CRect m_rcLimit;
    CRect m_rcLastTrack;
    int m_bTrackShown = 0;
    int m_bTrackFinal = 0;
    CRect m_rcHandles[8];
    CRect m_rcBounds;
    CRect m_rcView;
    int m_nHandleSize = 4;
    int m_nHitVertex = -1;
    int m_nPointCount = 0;
    POINT m_ptView[AREA_VERTEX_SLOTS];
    POINT m_ptPicture[AREA_VERTEX_SLOTS];
    CRect m_rcVertexHandles[AREA_VERTEX_SLOTS];

    // Resources shared by every area, alive from the first area to the last.
    static int s_nInstances;
    static CBrush* s_pHandleBrush;
    static CBitmap* s_pPointBitmap;
    static CPen* s_pDefaultPen;
    static CPen* s_pSelectedPen;
    static CPen* s_pFlybyPen;
    static CBrush* s_pFillBrush;
    static BOOL s_bShowHandles;
    static BOOL s_bFillArea;
    static HCURSOR s_hCursors[10];
    static int s_nSnapX, s_nSnapY, s_nSnapOffsetX, s_nSnapOffsetY;

protected:
    static void CreateSharedResources();
    static void DestroySharedResources();
    void MoveBy(int dx, int dy);
};

#endif
