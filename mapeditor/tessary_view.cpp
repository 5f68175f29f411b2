// CTessaryView: state, painting, zoom and scrolling, the mouse, the keyboard
// and the tools.
#include "mapeditor/tessary_view.h"

#include "mapeditor/mainfrm.h"
#include "mapeditor/map_area.h"
#include "mapeditor/tessary_app.h"
#include "mapeditor/tessary_doc.h"
#include "tessary_ids.h"

// Shows the document's picture with its areas and turns mouse, keyboard and commands into changes
// of them. The view works directly on the document's area array and count, and the tool palette
// holds the zoom and the current tool. Areas carry their own zoom and scroll offset, so both must
// be sent to them again after every change. A press either drags the area it hits or draws a new
// one; moving the mouse only sets the cursor and the flyby highlight, which a timer follows with a
// status text. Selected and flyby area are indexes, with -1 for none.
IMPLEMENT_DYNCREATE(CTessaryView, CScrollView)

BEGIN_MESSAGE_MAP(CTessaryView, CScrollView)
    ON_WM_QUERYNEWPALETTE()
    ON_WM_PALETTECHANGED()
    ON_WM_ERASEBKGND()
    ON_COMMAND(ID_TOOL_RECT, OnToolRect)
    ON_UPDATE_COMMAND_UI(ID_TOOL_RECT, OnUpdateToolRect)
    ON_COMMAND(ID_TOOL_CIRCLE, OnToolCircle)
    ON_UPDATE_COMMAND_UI(ID_TOOL_CIRCLE, OnUpdateToolCircle)
    ON_COMMAND(ID_TOOL_POLYGON, OnToolPolygon)
    ON_UPDATE_COMMAND_UI(ID_TOOL_POLYGON, OnUpdateToolPolygon)
    ON_COMMAND(ID_TOOL_ARROW, OnToolArrow)
    ON_UPDATE_COMMAND_UI(ID_TOOL_ARROW, OnUpdateToolArrow)
    ON_COMMAND(ID_TOOL_ELLIPSE, OnToolEllipse)
    ON_UPDATE_COMMAND_UI(ID_TOOL_ELLIPSE, OnUpdateToolEllipse)
    ON_COMMAND(ID_TOOL_POINT, OnToolPoint)
    ON_UPDATE_COMMAND_UI(ID_TOOL_POINT, OnUpdateToolPoint)
    ON_COMMAND(ID_DELETE_AREA, OnDeleteArea)
    ON_UPDATE_COMMAND_UI(ID_DELETE_AREA, OnUpdateWithSelection)
    ON_COMMAND(ID_AREA_LIST, OnAreaList)
    ON_UPDATE_COMMAND_UI(ID_AREA_LIST, OnUpdateAreaList)
    ON_COMMAND(ID_ZOOM_IN, OnZoomIn)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_IN, OnUpdateZoomIn)
    ON_COMMAND(ID_ZOOM_OUT, OnZoomOut)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_OUT, OnUpdateZoomOut)
    ON_WM_LBUTTONDOWN()
    ON_WM_SETCURSOR()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_PAINT()
    ON_WM_LBUTTONDBLCLK()
    ON_COMMAND(ID_EDIT_AREA_INFO, OnEditAreaInfo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_AREA_INFO, OnUpdateWithSelection)
    ON_WM_RBUTTONDOWN()
    ON_WM_SIZE()
    ON_COMMAND(ID_MAP_INFO, OnMapInfo)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
    ON_COMMAND(ID_MOVE_DOWN, OnMoveDown)
    ON_UPDATE_COMMAND_UI(ID_MOVE_DOWN, OnUpdateMoveDown)
    ON_COMMAND(ID_MOVE_UP, OnMoveUp)
    ON_UPDATE_COMMAND_UI(ID_MOVE_UP, OnUpdateMoveUp)
    ON_WM_TIMER()
    ON_COMMAND(ID_GRID_SETTINGS, OnGridSettings)
    ON_COMMAND(ID_TOGGLE_GRID, OnToggleGrid)
    ON_UPDATE_COMMAND_UI(ID_TOGGLE_GRID, OnUpdateToggleGrid)
    ON_COMMAND(ID_CREATE_GUIDES, OnCreateGuides)
    ON_COMMAND(ID_INSERT_POINT, OnInsertPoint)
    ON_COMMAND(ID_DELETE_POINT, OnDeletePoint)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateWithSelection)
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateWithSelection)
    ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
    ON_COMMAND(ID_TEST_MAP, OnTestMap)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CTessaryView::CTessaryView()
{
    CTessaryApp* pApp = GetTessaryApp();
    // The view points at the grid in the application's preferences and keeps no copy, so a change
    // made there shows at the next paint.
    if (pApp != NULL)
        m_pGrid = &pApp->m_prefs.snapGrid;
    m_rcExtent.SetRectEmpty();
}

CTessaryView::~CTessaryView() {}

CTessaryDoc* CTessaryView::GetDocument() const
{
    return static_cast<CTessaryDoc*>(m_pDocument);
}

// State.

int CTessaryView::HighlightOf(int nIndex) const
{
    // The flyby wins when the same area is also selected.
    if (nIndex == m_nFlyby)
        return highlightFlyby;
    if (nIndex == m_nSelected)
        return highlightSelected;
    return highlightNormal;
}

void CTessaryView::LayoutFrame()
{
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL) {
        pFrame->RecalcLayout();
        pFrame->RecalcLayout();
    }
}

// A map window fitted to a narrow picture stays wide enough for every
// button of the palette along its top or bottom.
void CTessaryView::KeepPaletteWhole()
{
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame == NULL || m_palette.m_hWnd == NULL || m_palette.IsFloating() ||
        !(m_palette.GetBarStyle() & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)))
        return;
    // The window grows by exactly what the client area lacks, so its borders are kept. With need
    // 300, a client width of 220 and a window width of 228, the new width is 308.
    const int need = m_palette.CalcFloatingSize().cx;
    CRect client, window;
    pFrame->GetClientRect(&client);
    if (client.Width() >= need)
        return;
    pFrame->GetWindowRect(&window);
    pFrame->SetWindowPos(NULL, 0, 0, window.Width() + need - client.Width(), window.Height(),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    LayoutFrame();
}

void CTessaryView::SetAllScrollOffsets()
{
    // Each area keeps its own scroll offset for drawing and hit testing. An area left with an old
    // one would no longer match the picture beneath it.
    CPoint scroll = GetDeviceScrollPosition();
    for (int i = 0; i < AreaCount(); i++)
        m_pAreas[i]->SetScrollOffset(scroll.x, scroll.y);
}

void CTessaryView::Refit()
{
    CTessaryDoc* pDoc = GetDocument();
    const ImageRecord* pImage = pDoc != NULL ? pDoc->m_pImage : NULL;
    // A palette that has no zoom yet counts as zoom 1. A picture of 320 by 200 at zoom 3 gives an
    // extent of 960 by 600, in screen pixels and without the scroll position.
    int zoom = m_palette.GetZoom() > 0 ? m_palette.GetZoom() : 1;
    m_nScaledWidth = pImage != NULL ? pImage->width * zoom : 0;
    m_nScaledHeight = pImage != NULL ? pImage->height * zoom : 0;
    m_rcExtent.SetRect(0, 0, m_nScaledWidth, m_nScaledHeight);
    // The extent is brought up to date even without a window, but scroll sizes need both a window
    // and a picture. Offsets are sent last, because new scroll sizes can move the scroll position.
    if (pImage == NULL || m_hWnd == NULL)
        return;
    SetScrollSizes(MM_TEXT, CSize(m_nScaledWidth, m_nScaledHeight));
    SetAllScrollOffsets();
}

void CTessaryView::ShowPrompt(UINT nID)
{
    if (gpMapStatusBar == NULL)
        return;
    CString text;
    // An ID of 0 leaves the text empty and so clears the pane.
    if (nID != 0)
        text.LoadString(nID);
    gpMapStatusBar->SetPaneTextById(text);
}

void CTessaryView::DrawAreas(CDC* pDC)
{
    // Areas are drawn in list order, so later ones lie on top. The highlight is set right before
    // drawing and always matches the current selection and flyby.
    for (int i = 0; i < AreaCount(); i++) {
        m_pAreas[i]->m_nHighlight = HighlightOf(i);
        m_pAreas[i]->Draw(pDC);
    }
}

void CTessaryView::RedrawAreas()
{
    if (AreaCount() == 0 || m_hWnd == NULL)
        return;
    // The outlines are drawn straight into the window, without invalidating it, so a changed
    // highlight does not repaint the whole picture.
    CClientDC dc(this);
    // Outlines stay on the picture.
    CPoint scroll = GetDeviceScrollPosition();
    CRect pic = m_rcExtent;
    pic.OffsetRect(-scroll.x, -scroll.y);
    dc.IntersectClipRect(&pic);
    DrawAreas(&dc);
}

void CTessaryView::InvalidateArea(int nIndex)
{
    // An index of -1 is let through quietly, so SelectArea can pass the old and the new selection
    // without testing them.
    if (nIndex < 0 || nIndex >= AreaCount() || m_hWnd == NULL)
        return;
    CRect rc = m_pAreas[nIndex]->GetBounds();
    rc.NormalizeRect();
    // Vertex handles reach past a polygon's bounds when zoomed.
    int zoom = m_palette.GetZoom() > 0 ? m_palette.GetZoom() : 1;
    // At zoom 2 the rectangle grows by 6 pixels on each side.
    rc.InflateRect(2 * zoom + 2, 2 * zoom + 2);
    InvalidateRect(&rc, FALSE);
}

void CTessaryView::SelectArea(int nIndex)
{
    // The old area is invalidated before the index changes and the new one after it, so both are
    // repainted with their right highlight.
    InvalidateArea(m_nSelected);
    m_nSelected = nIndex;
    m_areaList.UpdateButtons(nIndex);
    InvalidateArea(nIndex);
}

void CTessaryView::HideAreaList()
{
    if (m_areaList.m_hWnd != NULL && m_areaList.IsWindowVisible())
        m_areaList.PlaceWindow(FALSE, 0, 0);
}

void CTessaryView::ClearFlyby()
{
    // The cursor handler calls this for every move outside the areas, so it must cost nothing when
    // there is no flyby.
    if (m_nFlyby == -1)
        return;
    m_nFlyby = -1;
    RedrawAreas();
}

void CTessaryView::ClearHighlights()
{
    // The timer is stopped before the text is cleared, or a late flyby text could overwrite the
    // prompt of the action that follows.
    KillTimer(kFlybyTimer);
    ShowPrompt(0);
    if (m_nSelected != -1 || m_nFlyby != -1) {
        m_nSelected = -1;
        m_nFlyby = -1;
        m_areaList.UpdateButtons(-1);
        RedrawAreas();
    }
}

// Life cycle.

void CTessaryView::OnInitialUpdate()
{
    CTessaryDoc* pDoc = GetDocument();
    // The palette comes first because Refit asks it for the zoom.
    m_palette.CreateInFrame(this);
    if (pDoc != NULL) {
        // Array and count are shared through pointers, with the area list as well. Areas added or
        // removed by the document are seen at once, and the pointers hold only as long as the
        // document lives.
        m_pAreas = pDoc->m_pAreas;
        m_pnAreaCount = &pDoc->m_nAreaCount;
        m_areaList.m_pAreas = pDoc->m_pAreas;
        m_areaList.m_pCount = &pDoc->m_nAreaCount;
    }
    LayoutFrame();
    // ResizeParentToFit measures by the scroll sizes, so they must be set before it. Only after
    // the frame has shrunk to the picture can KeepPaletteWhole tell whether it became too narrow.
    Refit();
    LayoutFrame();
    ResizeParentToFit(TRUE);
    KeepPaletteWhole();
    CScrollView::OnInitialUpdate();
    m_areaList.Create(this);
    m_areaList.FillList();
    if (gpMapStatusBar != NULL)
        gpMapStatusBar->SetZoom(m_palette.GetZoom());
    if (pDoc != NULL)
        pDoc->UpdateTitle();
}

void CTessaryView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // The picture may have changed, so sizes and offsets are renewed before the base class
    // repaints.
    Refit();
    CScrollView::OnUpdate(pSender, lHint, pHint);
}

void CTessaryView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    // Only an active view paints grid and areas and realizes its palette. Activation therefore
    // invalidates the window to bring them in.
    m_bActive = bActivate;
    CScrollView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    if (bActivate)
        Invalidate(TRUE);
}

void CTessaryView::OnDestroy()
{
    KillTimer(kFlybyTimer);
    // The status bar is shared by the whole program, so indicator, zoom, position and dimensions
    // of this view are taken back before it goes.
    if (gpMapStatusBar != NULL) {
        gpMapStatusBar->SetIndicator(0);
        gpMapStatusBar->SetZoom(0);
        gpMapStatusBar->SetCursorPosText(-1, -1);
        gpMapStatusBar->SetDimensions(-1, -1);
    }
    if (m_areaList.m_hWnd != NULL)
        m_areaList.DestroyWindow();
    if (m_palette.m_hWnd != NULL)
        m_palette.DestroyWindow();
    CScrollView::OnDestroy();
}

// Painting.

BOOL CTessaryView::RealizeDocPalette(CDC* pDC)
{
    CTessaryDoc* pDoc = GetDocument();
    if (pDoc == NULL || pDoc->m_palette.m_hObject == NULL)
        return FALSE;
    // For a palette GetObject delivers just the number of entries, as a WORD. A palette without
    // entries is not selected.
    WORD entries = 0;
    ::GetObjectA(pDoc->m_palette.m_hObject, sizeof(entries), &entries);
    if (entries == 0)
        return FALSE;
    pDC->SelectPalette(&pDoc->m_palette, FALSE);
    // RealizePalette returns how many entries changed. OnQueryNewPalette repaints only when this
    // is TRUE.
    return pDC->RealizePalette() != 0;
}

void CTessaryView::PaintMap(const CRect& rect, CDC* pDC)
{
    CTessaryDoc* pDoc = GetDocument();
    const ImageRecord* pImage = pDoc != NULL ? pDoc->m_pImage : NULL;
    if (pImage == NULL || pImage->bits == NULL || pImage->info == NULL)
        return;
    // Clipping and palette selection below change the caller's DC, so every way out after this
    // line restores it.
    int saved = pDC->SaveDC();
    pDC->IntersectClipRect(&rect);
    CRect box;
    if (pDC->GetClipBox(&box) == NULLREGION || box.IsRectEmpty()) {
        pDC->RestoreDC(saved);
        return;
    }
    if (m_bActive)
        RealizeDocPalette(pDC);
    CPoint scroll = GetDeviceScrollPosition();
    // The whole picture is stretched and clipping picks the visible part. At zoom 2 and scroll
    // position 50,30 a 320 by 200 picture is drawn at -50,-30 with 640 by 400 pixels.
    pDC->StretchDIBits(-scroll.x, -scroll.y, m_nScaledWidth, m_nScaledHeight, 0, 0, pImage->width, pImage->height,
                       pImage->bits, pImage->info, DIB_RGB_COLORS, SRCCOPY);
    if (m_bActive) {
        const CSnapGrid* pGrid = m_pGrid;
        if (pGrid != NULL && pGrid->m_bEnabled && pGrid->m_nVisibility != CSnapGrid::hidden) {
            CPen pen(PS_DOT, 0, RGB(128, 128, 128));
            CPen* pOld = pDC->SelectObject(&pen);
            pDC->SetBkMode(TRANSPARENT);
            // A step of zero would divide by zero in the remainder below and never end the loops,
            // so the smallest step is 1.
            const int sx = pGrid->m_nSizeX > 0 ? pGrid->m_nSizeX : 1;
            const int sy = pGrid->m_nSizeY > 0 ? pGrid->m_nSizeY : 1;
            // The lines lie where points snap to, over the picture as shown.
            auto first = [](long long offset, long long scroll, long long step) {
                // The remainder keeps the sign of the sum: -3 with step 10 gives -3, which becomes
                // 7, the first line at or after the edge. Adding in long long keeps large offsets
                // from overflowing.
                long long v = (offset + scroll) % step;
                return (int)(v < 0 ? v + step : v);
            };
            const int right = m_nScaledWidth - scroll.x, bottom = m_nScaledHeight - scroll.y;
            const int x0 = first(pGrid->m_nOffsetX, scroll.x, sx), y0 = first(pGrid->m_nOffsetY, scroll.y, sy);
            if (pGrid->m_nVisibility == CSnapGrid::lines) {
                for (int x = x0; x <= right; x += sx) {
                    pDC->MoveTo(x, 0);
                    pDC->LineTo(x, bottom);
                }
                for (int y = y0; y <= bottom; y += sy) {
                    pDC->MoveTo(0, y);
                    pDC->LineTo(right, y);
                }
            } else {
                for (int x = x0; x <= right; x += sx) {
                    for (int y = y0; y <= bottom; y += sy) {
                        // LineTo leaves out its end point, so -4 to +5 draws nine pixels with the
                        // grid point in the middle.
                        pDC->MoveTo(x - 4, y);
                        pDC->LineTo(x + 5, y);
                        pDC->MoveTo(x, y - 4);
                        pDC->LineTo(x, y + 5);
                    }
                }
            }
            // The pen is a local object and must not be selected in the DC when it is destroyed.
            if (pOld != NULL)
                pDC->SelectObject(pOld);
        }
        // Areas are drawn after the grid, so their outlines stay on top of it.
        DrawAreas(pDC);
    }
    pDC->RestoreDC(saved);
}

void CTessaryView::OnPaint()
{
    CRect update;
    // The update rectangle is read while it still exists, since BeginPaint clears it. Without one
    // the whole client area is painted.
    if (!::GetUpdateRect(m_hWnd, &update, FALSE))
        GetClientRect(&update);
    {
        CClientDC dc(this);
        PaintMap(update, &dc);
    }
    // The map is already on screen here. This pair validates the window, and BeginPaint sends the
    // erase message if erasing is due, which is why OnEraseBkgnd must spare the picture.
    PAINTSTRUCT ps;
    ::BeginPaint(m_hWnd, &ps);
    ::EndPaint(m_hWnd, &ps);
}

BOOL CTessaryView::OnEraseBkgnd(CDC* pDC)
{
    CTessaryDoc* pDoc = GetDocument();
    if (pDoc == NULL || pDoc->m_pImage == NULL)
        return (BOOL)Default();
    CFrameWnd* pFrame = GetParentFrame();
    CRect frame;
    if (pFrame != NULL)
        pFrame->GetClientRect(&frame);
    else
        GetClientRect(&frame);
    CPoint scroll = GetDeviceScrollPosition();
    CRect picture = m_rcExtent;
    picture.OffsetRect(-scroll.x, -scroll.y);
    CRect client;
    GetClientRect(&client);
    // If the picture covers both the client area and the frame there is no background to see, and
    // skipping the erase avoids flicker.
    if (picture.left <= client.left && picture.top <= client.top && picture.right >= client.right &&
        picture.bottom >= client.bottom && m_rcExtent.right >= frame.right && m_rcExtent.bottom >= frame.bottom)
        return TRUE;
    int saved = pDC->SaveDC();
    // Taking the picture out of the clip region lets the default erase fill only the margin around
    // it.
    pDC->ExcludeClipRect(&picture);
    Default();
    SetAllScrollOffsets();
    PaintMap(frame, pDC);
    pDC->RestoreDC(saved);
    return TRUE;
}

BOOL CTessaryView::OnQueryNewPalette()
{
    CTessaryDoc* pDoc = GetDocument();
    // An inactive view leaves the palette alone, so it does not compete with the active one for
    // the system colours.
    if (pDoc != NULL && pDoc->m_pImage != NULL && m_bActive) {
        CClientDC dc(this);
        if (RealizeDocPalette(&dc))
            Invalidate(TRUE);
    }
    return TRUE;
}

void CTessaryView::OnPaletteChanged(CWnd* pFocusWnd)
{
    // A change this window caused itself is ignored. Answering it would realize the palette again
    // and could go on in a circle.
    if (pFocusWnd == NULL || pFocusWnd->m_hWnd != m_hWnd)
        OnQueryNewPalette();
}

BOOL CTessaryView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    BOOL scrolled = CScrollView::OnScrollBy(sizeScroll, bDoScroll);
    // With bDoScroll FALSE the base class only tests whether scrolling is possible, so the areas
    // get new offsets only after a real scroll.
    if (scrolled && bDoScroll && AreaCount() > 0)
        SetAllScrollOffsets();
    return scrolled;
}

void CTessaryView::OnSize(UINT nType, int cx, int cy)
{
    CScrollView::OnSize(nType, cx, cy);
    Refit();
    // Size messages can arrive before the palette has a zoom, and then there is none to show.
    if (gpMapStatusBar != NULL && m_palette.GetZoom() > 0)
        gpMapStatusBar->SetZoom(m_palette.GetZoom());
}

// Zoom.

void CTessaryView::ApplyZoom(BOOL bErase)
{
    // Sizes and scroll position are settled before the areas get the new zoom. The repaint comes
    // last, when picture, areas and status bar agree.
    Refit();
    LayoutFrame();
    for (int i = 0; i < AreaCount(); i++)
        m_pAreas[i]->SetZoom(m_palette.GetZoom());
    if (gpMapStatusBar != NULL)
        gpMapStatusBar->SetZoom(m_palette.GetZoom());
    Invalidate(bErase);
}

void CTessaryView::OnZoomIn()
{
    m_palette.ZoomIn();
    // The larger picture covers the old one completely, so no erase is needed.
    ApplyZoom(FALSE);
}

void CTessaryView::OnZoomOut()
{
    // The smaller picture leaves room to erase.
    m_palette.ZoomOut();
    ApplyZoom(TRUE);
}

void CTessaryView::OnUpdateZoomIn(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_palette.GetZoom() < CToolPalette::kMaxZoom);
}

void CTessaryView::OnUpdateZoomOut(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_palette.GetZoom() > 1);
}

// Tools.

void CTessaryView::OnToolRect()
{
    // Every tool command first drops the selection, the flyby and the prompt, so no highlight of
    // the previous tool remains on screen.
    ClearHighlights();
    m_palette.SelectRectTool();
}

void CTessaryView::OnToolCircle()
{
    ClearHighlights();
    m_palette.SelectCircleTool();
}

void CTessaryView::OnToolPolygon()
{
    ClearHighlights();
    m_palette.SelectPolygonTool();
}

void CTessaryView::OnToolArrow()
{
    ClearHighlights();
    m_palette.SelectArrowTool();
}

void CTessaryView::OnToolEllipse()
{
    ClearHighlights();
    m_palette.SelectEllipseTool();
}

void CTessaryView::OnToolPoint()
{
    ClearHighlights();
    m_palette.SelectPointTool();
}

BOOL CTessaryView::CanDraw() const
{
    // This is the same limit that AddArea enforces, tested early so that drawing tools are
    // disabled and a press starts nothing in a full map.
    return AreaCount() < TESSARY_MAX_AREAS;
}

static BOOL IsNcsaMap(CTessaryDoc* pDoc)
{
    // Ellipses and points are offered for this format only.
    return pDoc != NULL && pDoc->m_mapInfo.format == 0;
}

void CTessaryView::OnUpdateToolRect(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_palette.IsRectTool());
    pCmdUI->Enable(CanDraw());
}

void CTessaryView::OnUpdateToolCircle(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_palette.IsCircleTool());
    pCmdUI->Enable(CanDraw());
}

void CTessaryView::OnUpdateToolPolygon(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_palette.IsPolygonTool());
    pCmdUI->Enable(CanDraw());
}

void CTessaryView::OnUpdateToolArrow(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_palette.IsArrowTool());
    // The arrow works on existing areas, so it needs at least one, while the drawing tools need
    // room for one more.
    pCmdUI->Enable(AreaCount() > 0);
}

void CTessaryView::OnUpdateToolEllipse(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_palette.IsEllipseTool());
    pCmdUI->Enable(CanDraw() && IsNcsaMap(GetDocument()));
}

void CTessaryView::OnUpdateToolPoint(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_palette.IsPointTool());
    pCmdUI->Enable(CanDraw() && IsNcsaMap(GetDocument()));
}

void CTessaryView::OnUpdateWithSelection(CCmdUI* pCmdUI)
{
    // Deleting, editing, copying and cutting share this handler, as each acts on the selected
    // area.
    pCmdUI->Enable(m_nSelected >= 0);
}

void CTessaryView::OnUpdateAreaList(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_areaList.m_hWnd != NULL && m_areaList.IsWindowVisible());
}

void CTessaryView::OnUpdateFileSave(CCmdUI* pCmdUI)
{
    CTessaryDoc* pDoc = GetDocument();
    pCmdUI->Enable(pDoc != NULL && pDoc->IsModified());
}

void CTessaryView::OnUpdateMoveDown(CCmdUI* pCmdUI)
{
    // The last area cannot move further down and the first cannot move up. With four areas, index
    // 3 disables this command and index 0 the other.
    pCmdUI->Enable(m_nSelected >= 0 && m_nSelected < AreaCount() - 1);
}

void CTessaryView::OnUpdateMoveUp(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nSelected > 0);
}

void CTessaryView::OnUpdateToggleGrid(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_pGrid != NULL && m_pGrid->m_bEnabled);
}

void CTessaryView::OnUpdateEditPaste(CCmdUI* pCmdUI)
{
    CTessaryApp* pApp = GetTessaryApp();
    // Paste needs both a registered format, which is 0 when there is none, and data of that format
    // on the clipboard.
    pCmdUI->Enable(pApp != NULL && pApp->m_nClipboardFormat != 0 &&
                   ::IsClipboardFormatAvailable(pApp->m_nClipboardFormat));
}

// The mouse.

BOOL CTessaryView::IsAreaUnderMouse(int nIndex, int x, int y, BOOL bCtrl, int* pnHit)
{
    int hit = m_pAreas[nIndex]->HitTest(x, y);
    // The hit code is stored even when the answer turns out FALSE, so a caller may rely on it only
    // after TRUE.
    if (pnHit != NULL)
        *pnHit = hit;
    if (hit < 0)
        return FALSE;
    // With a drawing tool a click inside an area draws anew; its handles
    // and vertices still edit it.  Ctrl makes the body count too.
    return !(m_palette.IsDrawingTool() && hit == hitBody && !bCtrl);
}

// The indicator shows while Shift makes the search start at the top-most area.
void CTessaryView::ShowSearchOrder(BOOL bShift)
{
    if (gpMapStatusBar == NULL)
        return;
    // Without Shift only the indicator set here is taken back. The ones the idle check has set for
    // missing URLs or hidden areas stay.
    if (bShift)
        gpMapStatusBar->SetIndicator(CMapStatusBar::indicatorTopFirst);
    else if (gpMapStatusBar->m_nIndicator == CMapStatusBar::indicatorTopFirst)
        gpMapStatusBar->SetIndicator(0);
}

int CTessaryView::FindAreaUnderMouse(int x, int y, BOOL bShift, BOOL bCtrl, int* pnHit)
{
    ShowSearchOrder(bShift);
    const int count = AreaCount();
    for (int k = 0; k < count; k++) {
        // With three areas the order is 0, 1, 2, and with Shift 2, 1, 0. The normal order agrees
        // with the map check, where an earlier area hides a later one.
        int i = bShift ? count - 1 - k : k;
        if (IsAreaUnderMouse(i, x, y, bCtrl, pnHit))
            return i;
    }
    return -1;
}

void CTessaryView::OnLButtonDown(UINT nFlags, CPoint point)
{
    ClearHighlights();
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) {
        Default();
        return;
    }
    CTessaryDoc* pDoc = GetDocument();
    const BOOL shift = (nFlags & MK_SHIFT) != 0, ctrl = (nFlags & MK_CONTROL) != 0;
    int found = AreaCount() > 0 ? FindAreaUnderMouse(point.x, point.y, shift, ctrl) : -1;
    if (found >= 0) {
        CMapArea* pArea = m_pAreas[found];
        // Areas read from a file or pasted move inside the picture too.
        if (pDoc != NULL && pDoc->m_pImage != NULL)
            pArea->m_rcLimit.SetRect(0, 0, pDoc->m_pImage->width, pDoc->m_pImage->height);
        ShowPrompt(IDS_PROMPT_DRAG_AREA);
        // Only a drag that reports TRUE marks the map as modified; a plain click on an area need
        // not.
        if (pArea->TrackFromPoint(this, point.x, point.y))
            pDoc->SetModifiedFlag();
        ShowPrompt(0);
        // A drawing tool may adjust an area by its handles, but only the arrow selects it.
        if (m_palette.IsArrowTool()) {
            m_nSelected = found;
            m_areaList.UpdateButtons(found);
        }
        // The rubber band may have run anywhere in the view.
        Invalidate(FALSE);
    } else if (pDoc != NULL && pDoc->m_pImage != NULL && CanDraw() && m_palette.IsDrawingTool()) {
        // A rectangle is the starting value, and the other tools replace the kind and, where they
        // work differently, the prompt.
        int kind = areaRect;
        UINT prompt = IDS_PROMPT_DRAG_CORNER;
        if (m_palette.IsCircleTool()) {
            kind = areaCircle;
        } else if (m_palette.IsEllipseTool()) {
            kind = areaEllipse;
        } else if (m_palette.IsPointTool()) {
            kind = areaPoint;
            prompt = IDS_PROMPT_PLACE_POINT;
        } else if (m_palette.IsPolygonTool()) {
            kind = areaPolygon;
            prompt = IDS_PROMPT_PLOT_POLYGON;
        }
        // The area joins the document before it is drawn, so it already has its place at the end
        // of the list. If the document refuses it, it still belongs to this method and is deleted
        // here.
        CMapArea* pArea = new CMapArea(pDoc);
        if (!pDoc->AddArea(pArea)) {
            delete pArea;
            return;
        }
        ShowPrompt(prompt);
        CPoint scroll = GetDeviceScrollPosition();
        BOOL made = pArea->CreateAt(this, point.x, point.y, kind, m_palette.GetZoom(), scroll.x, scroll.y, 0, 0,
                                    pDoc->m_pImage->width, pDoc->m_pImage->height);
        ShowPrompt(0);
        // This is read now because RemoveLastArea below deletes the area when nothing was made,
        // and pArea must not be used after that.
        BOOL full = pArea->m_bPlotFull;
        if (made) {
            pDoc->SetModifiedFlag();
            m_areaList.FillList();
            CTessaryApp* pApp = GetTessaryApp();
            if (pApp != NULL && pApp->m_prefs.areaPrompt) {
                // The new area is the last one. Its dialog is posted, not called, so this mouse
                // message and its repaint finish before the dialog opens.
                m_nSelected = AreaCount() - 1;
                PostMessage(WM_COMMAND, ID_EDIT_AREA_INFO);
            }
        } else {
            pDoc->RemoveLastArea();
        }
        Invalidate(FALSE);
        RedrawAreas();
        // The message waits until the list and the picture show the final state, because the box
        // holds up this method.
        if (full)
            BeepMessageBoxId(IDS_PROMPT_POLYGON_FULL, MB_ICONINFORMATION);
    }
    m_areaList.FillList();
}

void CTessaryView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // The first click of the pair has already selected the area when the arrow is in use. With no
    // selection the message goes to the default handling.
    if (m_nSelected >= 0)
        PostMessage(WM_COMMAND, ID_EDIT_AREA_INFO);
    else
        Default();
}

BOOL CTessaryView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    POINT p;
    ::GetCursorPos(&p);
    // The message carries no position, so the cursor is asked for it and converted to client
    // coordinates.
    ScreenToClient(&p);
    if (gpMapStatusBar != NULL) {
        gpMapStatusBar->SetCursorPos(p.x, p.y);
        gpMapStatusBar->SetDimensions(-1, -1);
    }
    // Each move stops the timer and clears the text, so the flyby text appears only once the mouse
    // has rested on an area.
    KillTimer(kFlybyTimer);
    ShowPrompt(0);
    if (m_bActive && AreaCount() > 0) {
        const BOOL shift = ::GetKeyState(VK_SHIFT) < 0, ctrl = ::GetKeyState(VK_CONTROL) < 0;
        ShowSearchOrder(shift);
        const int count = AreaCount();
        for (int k = 0; k < count; k++) {
            int i = shift ? count - 1 - k : k;
            int hit;
            // An area that does not set a cursor is passed over, and the search goes on with the
            // next one in order.
            if (!IsAreaUnderMouse(i, p.x, p.y, ctrl, &hit) || !m_pAreas[i]->SetTrackCursor(this, nHitTest))
                continue;
            if (hit == hitBody) {
                // Outlines are redrawn only when the mouse enters another area, not for each move
                // within the same one.
                if (m_nFlyby != i) {
                    m_nFlyby = i;
                    RedrawAreas();
                }
                SetTimer(kFlybyTimer, kFlybyDelay);
            } else {
                // Handles and vertices show their cursor but neither highlight nor text, since
                // they are there for editing.
                KillTimer(kFlybyTimer);
                ClearFlyby();
            }
            return TRUE;
        }
    }
    KillTimer(kFlybyTimer);
    ClearFlyby();
    if (m_bActive && !m_palette.IsArrowTool()) {
        // The tool cursor appears where no area claimed the mouse. If its resource cannot be
        // loaded, the default handling chooses the cursor.
        UINT id = IDC_TOOL_RECT;
        if (m_palette.IsCircleTool())
            id = IDC_TOOL_CIRCLE;
        else if (m_palette.IsEllipseTool())
            id = IDC_TOOL_ELLIPSE;
        else if (m_palette.IsPointTool())
            id = IDC_TOOL_POINT;
        else if (m_palette.IsPolygonTool())
            id = IDC_TOOL_POLYGON;
        HCURSOR h = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
        if (h != NULL) {
            ::SetCursor(h);
            return TRUE;
        }
    }
    return (BOOL)Default();
}

void CTessaryView::OnTimer(UINT nIDEvent)
{
    if (nIDEvent != kFlybyTimer) {
        Default();
        return;
    }
    // A Windows timer repeats until it is stopped, while the text is wanted once for each rest of
    // the mouse.
    KillTimer(kFlybyTimer);
    ShowPrompt(0);
    // Areas may have been removed since the timer was set, so the index is tested again before
    // use.
    if (m_nFlyby >= 0 && m_nFlyby < AreaCount()) {
        const CMapArea* pArea = m_pAreas[m_nFlyby];
        // The kind is the index into this table, so the order of the names must follow the kind
        // values from areaRect to areaPoint. A kind outside that range gets the unknown name.
        static const UINT kNames[5] = { IDS_KIND_RECTANGLE, IDS_KIND_CIRCLE, IDS_KIND_POLYGON, IDS_KIND_ELLIPSE,
                                        IDS_KIND_POINT };
        CString kind;
        kind.LoadString(pArea->m_nKind >= areaRect && pArea->m_nKind <= areaPoint ? kNames[pArea->m_nKind]
                                                                                   : IDS_KIND_UNKNOWN);
        CString text;
        // Numbers are shown counted from 1, so index 2 with the URL "a.html" gives "3: ", the kind
        // and " URL=a.html".
        text.Format("%d: ", m_nFlyby + 1);
        text += kind;
        if (!pArea->m_strURL.IsEmpty())
            text += " URL=" + pArea->m_strURL;
        if (gpMapStatusBar != NULL)
            gpMapStatusBar->SetPaneTextById(text);
    }
}

// The keyboard.

void CTessaryView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const int count = AreaCount();
    if (m_palette.IsArrowTool() && count > 0) {
        switch (nChar) {
        case VK_BACK:
        case VK_DELETE:
            // Commands are posted, so an area is deleted or edited only after this key message has
            // been dealt with.
            PostMessage(WM_COMMAND, ID_DELETE_AREA);
            break;
        case VK_TAB:
        case VK_RIGHT:
            // The selection runs in a circle. With four areas it goes from 3 to 0, and with none
            // selected it starts at 0.
            SelectArea(m_nSelected < 0 || m_nSelected + 1 >= count ? 0 : m_nSelected + 1);
            break;
        case VK_LEFT:
            // Going backwards, 0 leads to the last area, and so does having no selection.
            SelectArea(m_nSelected <= 0 || m_nSelected > count ? count - 1 : m_nSelected - 1);
            break;
        case VK_RETURN:
        case VK_SPACE:
            PostMessage(WM_COMMAND, ID_EDIT_AREA_INFO);
            break;
        }
    }
    // The cursor and the flyby follow Shift and Ctrl.
    PostMessage(WM_SETCURSOR, (WPARAM)m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    Default();
}

void CTessaryView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Letting go of Shift or Ctrl changes which area is found, so the cursor handler runs again
    // although the mouse has not moved.
    PostMessage(WM_SETCURSOR, (WPARAM)m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    Default();
}
