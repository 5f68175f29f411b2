// CTessaryView's map commands: the area list, deleting and reordering areas,
// the context menus and their polygon point commands, the clipboard, the
// snap grid, the guides, Map Info and the map test.
#include "mapeditor/tessary_view.h"

#include "mapeditor/area_dialogs.h"
#include "mapeditor/test_map_dlg.h"
#include "mapeditor/map_area.h"
#include "mapeditor/snap_grid.h"
#include "mapeditor/tessary_app.h"
#include "mapeditor/tessary_doc.h"
#include "tessary_ids.h"

// These handlers change the document's areas through one shared array, m_pAreas, whose order gives
// each area its number, and m_nSelected holds the index most commands act on. Commands that change
// the areas repaint what is affected, mark the document as modified and refill the area list. A
// right click on a polygon stores the polygon, the vertex or edge and the point, which the point
// commands read once a menu item is chosen. Copying and right clicking both set m_ptPaste, where
// the next paste lands.
void CTessaryView::OnAreaList()
{
    // Without a created list window there is nothing to show or hide.
    if (m_areaList.m_hWnd == NULL)
        return;
    if (!m_areaList.IsWindowVisible()) {
        CRect rc;
        GetWindowRect(&rc);
        // The list opens 3 pixels right of the view, level with its top.
        m_areaList.PlaceWindow(TRUE, rc.right + 3, rc.top);
    } else {
        m_areaList.PlaceWindow(FALSE, 0, 0);
    }
    m_areaList.FillList();
}

// Frees one area and closes the gap, so the order of the others stays. With 4 areas, deleting
// index 1 moves 2 and 3 to 1 and 2, clears slot 3 and leaves a count of 3.
void CTessaryView::DeleteAreaAt(int nIndex)
{
    CTessaryDoc* pDoc = GetDocument();
    int count = AreaCount();
    if (pDoc == NULL || nIndex < 0 || nIndex >= count)
        return;
    // This must come before the delete: afterwards the index names the next area, or none.
    InvalidateArea(nIndex);
    ClearHighlights();
    delete m_pAreas[nIndex];
    for (int i = nIndex; i < count - 1; i++)
        m_pAreas[i] = m_pAreas[i + 1];
    // The local count still holds the old number, so this is the slot left over at the end.
    m_pAreas[count - 1] = NULL;
    (*m_pnAreaCount)--;
    pDoc->SetModifiedFlag();
}

// Also the last step of cutting, of the settings dialog's delete button and of removing a
// polygon's last points; each relies on m_nSelected naming the area to go.
void CTessaryView::OnDeleteArea()
{
    if (m_nSelected >= 0)
        DeleteAreaAt(m_nSelected);
    m_areaList.FillList();
}

void CTessaryView::OnEditAreaInfo()
{
    CTessaryDoc* pDoc = GetDocument();
    const int count = AreaCount();
    if (m_nSelected < 0 || m_nSelected >= count || pDoc == NULL)
        return;
    CAreaSettingsDlg dlg(this);
    dlg.m_pArea = m_pAreas[m_nSelected];
    dlg.m_nNumber = m_nSelected + 1;
    dlg.m_nCount = count;
    int result = dlg.DoModal();
    if (result == IDOK) {
        // The dialog counts from 1, the array from 0. With 5 areas, index 1 selected and number 4
        // entered, to is 3: areas 2 and 3 move to 1 and 2, and the selected one goes to 3. A
        // number out of range leaves the order alone.
        int to = dlg.m_nNumber - 1;
        if (to >= 0 && to < count && to != m_nSelected) {
            // The areas between shift one place toward the old place.
            CMapArea* pMoved = m_pAreas[m_nSelected];
            // Each loop starts at the old place, whose pointer is kept in pMoved, so no pointer is
            // overwritten before it has been copied.
            if (to > m_nSelected)
                for (int i = m_nSelected; i < to; i++)
                    m_pAreas[i] = m_pAreas[i + 1];
            else
                for (int i = m_nSelected; i > to; i--)
                    m_pAreas[i] = m_pAreas[i - 1];
            m_pAreas[to] = pMoved;
            m_nSelected = to;
            m_areaList.UpdateButtons(to);
            InvalidateArea(to);
        }
        // OK counts as a change even when the number stays the same.
        pDoc->SetModifiedFlag();
        m_areaList.FillList();
    } else if (result == IDC_AREA_DELETE) {
        OnDeleteArea();
    }
    // Only the arrow tool keeps a selection after the dialog.
    if (!m_palette.IsArrowTool()) {
        // The area loses its selected outline too.
        InvalidateArea(m_nSelected);
        m_nSelected = -1;
    }
}

// Swaps the selected area with its neighbour, and the selection follows it. With nothing selected,
// or at either end of the array, the range check returns before anything changes: index 0 with
// step -1 gives -1.
void CTessaryView::MoveSelection(int nStep)
{
    const int from = m_nSelected, to = m_nSelected + nStep;
    if (from < 0 || from >= AreaCount() || to < 0 || to >= AreaCount())
        return;
    InvalidateArea(from);
    m_nSelected = to;
    m_areaList.UpdateButtons(to);
    InvalidateArea(to);
    CMapArea* p = m_pAreas[from];
    m_pAreas[from] = m_pAreas[to];
    m_pAreas[to] = p;
    m_areaList.FillList();
    GetDocument()->SetModifiedFlag();
}

void CTessaryView::OnMoveDown()
{
    MoveSelection(1);
}

void CTessaryView::OnMoveUp()
{
    MoveSelection(-1);
}

void CTessaryView::OnMapInfo()
{
    CTessaryDoc* pDoc = GetDocument();
    if (pDoc != NULL)
        pDoc->EditMapInfo();
}

// Context menus.

UINT CTessaryView::ContextMenuFor(BOOL bArrowTool, BOOL bPolygonTool, int nPlace)
{
    // The arrow tool wins if both flags are set.
    if (nPlace == placeVertex && (bArrowTool || bPolygonTool))
        return bArrowTool ? IDM_ARROW_POINT_MENU : IDM_POLY_POINT_MENU;
    if (nPlace == placeEdge && (bArrowTool || bPolygonTool))
        return bArrowTool ? IDM_ARROW_EDGE_MENU : IDM_POLY_EDGE_MENU;
    if (nPlace == placeBody && bArrowTool)
        return IDM_AREA_MENU;
    // Also the answer for a vertex or an edge when neither tool is active.
    return IDM_MAP_MENU;
}

void CTessaryView::OnRButtonDown(UINT nFlags, CPoint point)
{
    m_ptPaste = point;
    const BOOL arrow = m_palette.IsArrowTool(), polygon = m_palette.IsPolygonTool();
    // Areas are tried from index 0 up, so where polygons overlap the lowest index gets the menu.
    if (arrow || polygon) {
        for (int i = 0; i < AreaCount(); i++)
            if (ShowContextMenu(i, point.x, point.y))
                return;
    }
    UINT menu = IDM_MAP_MENU;
    // The area menu's commands work on m_nSelected, so the area has to be selected before the menu
    // opens.
    if (arrow && m_nFlyby >= 0 && m_nFlyby < AreaCount()) {
        SelectArea(m_nFlyby);
        menu = IDM_AREA_MENU;
    }
    TrackPopup(menu, point.x, point.y);
}

// Returns TRUE once a menu was put up for this area, FALSE to let the caller try the next one.
BOOL CTessaryView::ShowContextMenu(int nIndex, int x, int y)
{
    CMapArea* pArea = m_pAreas[nIndex];
    if (pArea->m_nKind != areaPolygon)
        return FALSE;
    int place;
    int edge = -1;
    // Vertices are tested first because each is also the end of an edge and would otherwise be
    // taken for one.
    if (pArea->HitTest(x, y) == hitVertex) {
        m_nContextVertex = pArea->m_nHitVertex;
        place = placeVertex;
    } else if (pArea->HitTestPolygonEdge(x, y, &edge)) {
        // For an edge this field holds the edge's index, which OnInsertPoint passes on to
        // InsertPoint.
        m_nContextVertex = edge;
        place = placeEdge;
    } else {
        return FALSE;
    }
    m_nContextPolygon = nIndex;
    m_ptContext = CPoint(x, y);
    TrackPopup(ContextMenuFor(m_palette.IsArrowTool(), m_palette.IsPolygonTool(), place), x, y);
    return TRUE;
}

void CTessaryView::TrackPopup(UINT nMenuID, int x, int y)
{
    m_nLastContextMenu = nMenuID;
    CMenu menu;
    if (!menu.LoadMenu(nMenuID))
        return;
    // A menu resource loads as a bar; the part that can pop up is its first submenu.
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == NULL)
        return;
    POINT p = { x, y };
    // Mouse messages give client coordinates, while TrackPopupMenu expects screen coordinates.
    ClientToScreen(&p);
    // The frame's command update enables and marks the items.
    CFrameWnd* pFrame = GetParentFrame();
    CWnd* pTarget = pFrame != NULL ? (CWnd*)pFrame : (CWnd*)this;
    // The popup's owner is the view, so the frame would not get this message by itself. It is sent
    // by hand before the menu shows.
    pTarget->SendMessage(WM_INITMENUPOPUP, (WPARAM)pPopup->m_hMenu, 0);
    // Submenus one level down get the same update, with their position as the message's lParam.
    for (UINT i = 0; i < pPopup->GetMenuItemCount(); i++) {
        CMenu* pSub = pPopup->GetSubMenu((int)i);
        if (pSub != NULL && pSub->m_hMenu != NULL)
            pTarget->SendMessage(WM_INITMENUPOPUP, (WPARAM)pSub->m_hMenu, i);
    }
    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, p.x, p.y, this);
}

void CTessaryView::OnDeletePoint()
{
    CTessaryDoc* pDoc = GetDocument();
    // The stored index may be older than the latest change to the areas, so both range and kind
    // are checked again.
    if (m_nContextPolygon < 0 || m_nContextPolygon >= AreaCount())
        return;
    CMapArea* pArea = m_pAreas[m_nContextPolygon];
    if (pArea->m_nKind != areaPolygon)
        return;
    // A polygon keeps at least 3 points: with 4 one may go, with 3 the user is asked whether to
    // delete the whole area.
    if (pArea->GetPointCount() > 3) {
        pArea->DeletePoint(m_nContextVertex);
        pDoc->SetModifiedFlag();
        Invalidate(FALSE);
        return;
    }
    if (BeepMessageBoxId(IDS_ASK_DELETE_LAST_POINTS, MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
        // OnDeleteArea removes the selected area, so the polygon must be the selection first.
        SelectArea(m_nContextPolygon);
        OnDeleteArea();
        // Otherwise the index would name the area that moved into the freed slot.
        m_nContextPolygon = -1;
        Invalidate(FALSE);
    }
}

void CTessaryView::OnInsertPoint()
{
    if (m_nContextPolygon < 0 || m_nContextPolygon >= AreaCount())
        return;
    CMapArea* pArea = m_pAreas[m_nContextPolygon];
    if (pArea->m_nKind != areaPolygon)
        return;
    // A refusal is explained only when the polygon is full; otherwise the command ends silently.
    if (!pArea->InsertPoint(m_nContextVertex, m_ptContext.x, m_ptContext.y)) {
        if (pArea->GetPointCount() >= AREA_MAX_VERTICES)
            BeepMessageBoxId(IDS_PROMPT_POLYGON_FULL, MB_ICONINFORMATION);
        return;
    }
    GetDocument()->SetModifiedFlag();
    Invalidate(FALSE);
}

// The clipboard.

void CTessaryView::OnEditCopy()
{
    CTessaryApp* pApp = GetTessaryApp();
    // OpenClipboard stands last so that no other failed check can leave the clipboard open.
    if (m_nSelected < 0 || m_nSelected >= AreaCount() || pApp == NULL || !OpenClipboard())
        return;
    ::EmptyClipboard();
    CMapArea* pArea = m_pAreas[m_nSelected];
    CRect rc = pArea->GetRect();
    CPoint scroll = GetDeviceScrollPosition();
    // The paste point is in window coordinates: a left edge at 200 with a scroll of 150 gives 60,
    // 10 pixels right of the original.
    m_ptPaste = CPoint(rc.left - scroll.x + 10, rc.top - scroll.y + 10);
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, sizeof(AreaClipRecord));
    AreaClipRecord* pRecord = h != NULL ? (AreaClipRecord*)::GlobalLock(h) : NULL;
    if (pRecord != NULL) {
        pArea->CopyToClipboardRecord(pRecord);
        ::GlobalUnlock(h);
        // After success the system owns the memory; only a refused handle is still ours to free.
        if (::SetClipboardData(pApp->m_nClipboardFormat, h) == NULL)
            ::GlobalFree(h);
    } else if (h != NULL) {
        ::GlobalFree(h);
    }
    ::CloseClipboard();
}

void CTessaryView::OnEditCut()
{
    if (m_nSelected < 0)
        return;
    OnEditCopy();
    OnDeleteArea();
}

void CTessaryView::OnEditPaste()
{
    CTessaryApp* pApp = GetTessaryApp();
    CTessaryDoc* pDoc = GetDocument();
    if (pApp == NULL || pDoc == NULL || pApp->m_nClipboardFormat == 0 ||
        !::IsClipboardFormatAvailable(pApp->m_nClipboardFormat) || AreaCount() >= TESSARY_MAX_AREAS)
        return;
    if (!OpenClipboard())
        return;
    // The handle belongs to the clipboard, so it is unlocked after use but not freed.
    HGLOBAL h = ::GetClipboardData(pApp->m_nClipboardFormat);
    // Another program may have put anything there: only a whole record
    // that the area accepts becomes an area.
    const AreaClipRecord* pRecord = NULL;
    // GlobalSize may report more than was asked for, hence the test for at least one record rather
    // than an exact size.
    if (h != NULL && ::GlobalSize(h) >= sizeof(AreaClipRecord))
        pRecord = (const AreaClipRecord*)::GlobalLock(h);
    if (pRecord != NULL) {
        CMapArea* pArea = new CMapArea(pDoc);
        // The record is checked before AddArea, so a bad one never puts an area into the document.
        // If either step fails, the new area is deleted below.
        if (CMapArea::IsValidClipboardRecord(pRecord) && pDoc->AddArea(pArea)) {
            InvalidateArea(m_nSelected);
            m_nSelected = AreaCount() - 1;
            pArea->PasteFromClipboardRecord(pRecord, m_ptPaste.x, m_ptPaste.y);
            pArea->SetZoom(m_palette.GetZoom());
            CPoint scroll = GetDeviceScrollPosition();
            pArea->SetScrollOffset(scroll.x, scroll.y);
            m_areaList.UpdateButtons(m_nSelected);
            InvalidateArea(m_nSelected);
            m_areaList.FillList();
            RedrawAreas();
            // Repeated pastes step down and right instead of covering each other: after (60, 40)
            // comes (70, 50).
            m_ptPaste.Offset(10, 10);
            pDoc->SetModifiedFlag();
        } else {
            delete pArea;
        }
        ::GlobalUnlock(h);
    }
    ::CloseClipboard();
}

// The snap grid.

void CTessaryView::OnGridSettings()
{
    CGridSettingsDlg dlg(this);
    if (m_pGrid != NULL)
        dlg.m_pGrid = m_pGrid;
    if (dlg.DoModal() == IDOK)
        InvalidateGrid();
}

// The grid's last lines lie just past the picture, where only erasing
// paints them over.
void CTessaryView::InvalidateGrid()
{
    Invalidate(TRUE);
}

void CTessaryView::OnToggleGrid()
{
    if (m_pGrid == NULL)
        return;
    m_pGrid->m_bEnabled = !m_pGrid->m_bEnabled;
    InvalidateGrid();
}

// Guides.

CString CTessaryView::GuideURL(const CString& base, int nNumber)
{
    // The first and last percent sign must be the same one and must begin "%d". "page%d.htm" with
    // 3 gives "page3.htm", while "a%20b%d" has two signs and comes back unchanged.
    int first = base.Find('%');
    int last = base.ReverseFind('%');
    if (first < 0 || first != last || base.Find("%d") != first)
        return base;
    // One "%d" and nothing else for the format: put the number in its place.
    CString number;
    number.Format("%d", nNumber);
    return base.Left(first) + number + base.Mid(first + 2);
}

void CTessaryView::OnCreateGuides()
{
    CTessaryDoc* pDoc = GetDocument();
    if (pDoc == NULL || pDoc->m_pImage == NULL)
        return;
    CGuidesDlg dlg(this);
    dlg.m_nPictureWidth = pDoc->m_pImage->width;
    dlg.m_nPictureHeight = pDoc->m_pImage->height;
    if (dlg.DoModal() != IDOK)
        return;
    // Runs again only when the user declines the warning about too many areas and confirms new
    // settings; s refers to the dialog's own settings, so it sees the new values.
    for (;;) {
        const GuideSettings& s = dlg.m_settings;
        // Widened before multiplying, so a large grid cannot overflow an int.
        long long n = (long long)s.across * s.down;
        if (n < 1)
            return;
        if (AreaCount() > 0) {
            if (AreaCount() + n > TESSARY_MAX_AREAS) {
                // Yes goes on to delete the existing areas below, just as Replace does.
                if (BeepMessageBoxId(IDS_TOO_MANY_GUIDES, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
                    if (dlg.DoModal() != IDOK)
                        return;
                    continue;
                }
            } else {
                CAreasExistDlg ask(this);
                ask.m_nCount = AreaCount();
                int answer = ask.DoModal();
                if (answer == IDCANCEL)
                    return;
                // Any answer other than Cancel and Replace keeps the existing areas and adds the
                // guides after them.
                if (answer != IDC_GUIDES_REPLACE)
                    break;
            }
            CWaitCursor wait;
            ClearHighlights();
            pDoc->DeleteAllAreas();
            m_areaList.FillList();
        }
        break;
    }
    MakeGuides(dlg.m_settings);
}

void CTessaryView::MakeGuides(const GuideSettings& s)
{
    CTessaryDoc* pDoc = GetDocument();
    if (pDoc == NULL || s.across == 0 || s.down == 0 || s.height == 0 || s.width == 0)
        return;
    CWaitCursor wait;
    for (int r = 0; r < s.down; r++) {
        // Rows lie one height plus one gap apart: a start of 10, height 20 and gap 5 give 10, 35
        // and 60.
        const int y = s.topStart + r * (s.height + s.verticalGap);
        for (int c = 0; c < s.across; c++) {
            // Leaves only the inner loop; the remaining rows then stop here at once, so the grid
            // is cut off at the limit.
            if (AreaCount() >= TESSARY_MAX_AREAS)
                break;
            const int x = s.leftStart + c * (s.width + s.horizontalGap);
            CMapArea* pArea = new CMapArea(pDoc);
            pArea->m_nKind = areaRect;
            // Numbering goes on from the areas already there: with 4 present, the first guide gets
            // 5.
            pArea->m_strURL = GuideURL(s.baseURL, AreaCount() + 1);
            pArea->SetImageRect(x, y, x + s.width, y + s.height);
            if (!pDoc->AddArea(pArea))
                delete pArea;
        }
    }
    Refit();
    SetAllScrollOffsets();
    LayoutFrame();
    CPoint scroll = GetDeviceScrollPosition();
    // Covers the older areas as well as the new guides, so all share one zoom and scroll.
    for (int i = 0; i < AreaCount(); i++) {
        m_pAreas[i]->SetZoom(m_palette.GetZoom());
        m_pAreas[i]->SetScrollOffset(scroll.x, scroll.y);
    }
    Invalidate(FALSE);
    m_areaList.FillList();
    pDoc->SetModifiedFlag();
}

// The map test.

void CTessaryView::OnTestMap()
{
    CTessaryApp* pApp = GetTessaryApp();
    CTessaryDoc* pDoc = GetDocument();
    if (pDoc == NULL)
        return;
    // Cancelling the note returns before any area's zoom or scroll is touched.
    if (pApp == NULL || !pApp->m_prefs.neverShowWarning) {
        CTestNoteDlg note(this);
        if (note.DoModal() != IDOK)
            return;
    }
    // The test window shows the picture unzoomed and unscrolled: so are the
    // areas while it runs.
    for (int i = 0; i < AreaCount(); i++) {
        m_pAreas[i]->SetScrollOffset(0, 0);
        m_pAreas[i]->SetZoom(1);
    }
    CTestMapDlg dlg(this);
    dlg.m_pImage = pDoc->m_pImage;
    dlg.m_pPalette = &pDoc->m_palette;
    // The test works on the view's own array and the document's own count, not on copies, which is
    // why the areas must be put back afterwards.
    dlg.m_ppAreas = m_pAreas;
    dlg.m_pnAreaCount = &pDoc->m_nAreaCount;
    dlg.m_strDefaultURL = pDoc->m_mapInfo.defaultURL;
    dlg.DoModal();
    // DoModal returns only when the test window has closed, so the palette's zoom and the scroll
    // offsets can be restored here.
    for (int i = 0; i < AreaCount(); i++)
        m_pAreas[i]->SetZoom(m_palette.GetZoom());
    SetAllScrollOffsets();
}
