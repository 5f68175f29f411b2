// The map view: one view of a map document in its MDI window.  It shows the
// picture enlarged by the zoom factor, the snap grid and every area in its
// highlight; owns the window's tool palette and area list; turns clicks into
// the creation, selection, moving and resizing of areas; shows the area under
// the resting mouse in the status bar; and carries the map's commands (the
// area list, context menus, clipboard, grid, guides and test in
// view_commands.cpp).
#ifndef TESSARY_VIEW_H
#define TESSARY_VIEW_H

#include "mapeditor/area_list_dlg.h"
#include "mapeditor/framework/framework.h"
#include "mapeditor/tool_palette.h"

class CMapArea;
class CSnapGrid;
class CTessaryDoc;
struct GuideSettings;

class CTessaryView : public CScrollView {
    DECLARE_DYNCREATE(CTessaryView)
    DECLARE_MESSAGE_MAP()
public:
    enum { kFlybyTimer = 7, kFlybyDelay = 125 };

    CTessaryView();
    virtual ~CTessaryView();

    CTessaryDoc* GetDocument() const;
    virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;
    virtual void OnInitialUpdate() override;
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    virtual void OnDraw(CDC* pDC) override {}

    void SelectArea(int nIndex);
    void HideAreaList();
    void DrawAreas(CDC* pDC);
    void PaintMap(const CRect& rect, CDC* pDC);
    int AreaCount() const { return m_pnAreaCount != NULL ? *m_pnAreaCount : 0; }
    // The area under the point in search order (Shift: from the top), or -1.
    void ShowSearchOrder(BOOL bShift);
    void InvalidateGrid();
    void KeepPaletteWhole();
    int FindAreaUnderMouse(int x, int y, BOOL bShift, BOOL bCtrl, int* pnHit = NULL);
    BOOL IsAreaUnderMouse(int nIndex, int x, int y, BOOL bCtrl, int* pnHit = NULL);
    // The highlight rule: flyby first, then the selection.
    int HighlightOf(int nIndex) const;

    // Message handlers.
    BOOL OnQueryNewPalette();
    void OnPaletteChanged(CWnd* pFocusWnd);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnToolRect();
    void OnToolCircle();
    void OnToolPolygon();
    void OnToolArrow();
    void OnToolEllipse();
    void OnToolPoint();
    void OnUpdateToolRect(CCmdUI* pCmdUI);
    void OnUpdateToolCircle(CCmdUI* pCmdUI);
    void OnUpdateToolPolygon(CCmdUI* pCmdUI);
    void OnUpdateToolArrow(CCmdUI* pCmdUI);
    void OnUpdateToolEllipse(CCmdUI* pCmdUI);
    void OnUpdateToolPoint(CCmdUI* pCmdUI);
    void OnUpdateWithSelection(CCmdUI* pCmdUI);
    void OnUpdateAreaList(CCmdUI* pCmdUI);
    void OnZoomIn();
    void OnZoomOut();
    void OnUpdateZoomIn(CCmdUI* pCmdUI);
    void OnUpdateZoomOut(CCmdUI* pCmdUI);
    void OnLButtonDown(UINT nFlags, CPoint point);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnPaint();
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnSize(UINT nType, int cx, int cy);
    void OnUpdateFileSave(CCmdUI* pCmdUI);
    void OnUpdateMoveDown(CCmdUI* pCmdUI);
    void OnUpdateMoveUp(CCmdUI* pCmdUI);
    void OnTimer(UINT nIDEvent);
    void OnUpdateToggleGrid(CCmdUI* pCmdUI);
    void OnUpdateEditPaste(CCmdUI* pCmdUI);
    void OnDestroy();

    // The map commands (view_commands.cpp).
    void OnAreaList();
    void OnDeleteArea();
    void OnEditAreaInfo();
    void OnMoveUp();
    void OnMoveDown();
    void OnMapInfo();
    void OnRButtonDown(UINT nFlags, CPoint point);
    BOOL ShowContextMenu(int nIndex, int x, int y);
    void TrackPopup(UINT nMenuID, int x, int y);
    void OnDeletePoint();
    void OnInsertPoint();
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnGridSettings();
    void OnToggleGrid();
    void OnCreateGuides();
    void MakeGuides(const GuideSettings& settings);
    void OnTestMap();
    // The guide URL of area number n: the base formatted when it holds one
    // "%d" and no other "%", else the base itself.
    static CString GuideURL(const CString& base, int nNumber);
    // The menu a right click with that tool over that place shows.
    enum { placeNone, placeBody, placeVertex, placeEdge };
    static UINT ContextMenuFor(BOOL bArrowTool, BOOL bPolygonTool, int nPlace);

    BOOL m_bActive = FALSE;
    CToolPalette m_palette;
    CAreaListDlg m_areaList;
    CMapArea** m_pAreas = NULL;
    int* m_pnAreaCount = NULL;
    int m_nSelected = -1;
    int m_nFlyby = -1;
    int m_nScaledWidth = 0;
    int m_nScaledHeight = 0;
    CRect m_rcExtent;
    CSnapGrid* m_pGrid = NULL;
    int m_nContextPolygon = -1;
    int m_nContextVertex = -1;
    CPoint m_ptContext;
    CPoint m_ptPaste;
    // The menu the last context click chose (for tests), 0 before any.
    UINT m_nLastContextMenu = 0;

protected:
    void Refit();
    void ClearHighlights();
    void SetAllScrollOffsets();
    void RedrawAreas();
    void ShowPrompt(UINT nID);
    void ClearFlyby();
    void InvalidateArea(int nIndex);
    void DeleteAreaAt(int nIndex);
    BOOL RealizeDocPalette(CDC* pDC);
    void LayoutFrame();
    BOOL CanDraw() const;
    void ApplyZoom(BOOL bErase);
    // The selected area one place later (1) or earlier (-1) in the list.
    void MoveSelection(int nStep);
};

#endif
