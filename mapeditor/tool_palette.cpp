// CToolPalette.
#include "mapeditor/tool_palette.h"

#include "tessary_ids.h"

// Builds the toolbar from one table of buttons and holds the current tool and zoom factor for the
// view. Create must run before the tool and zoom are meaningful: the constructor leaves no tool
// chosen and the zoom at 0, and Create sets the arrow and zoom 1. After that SelectTool keeps one
// flag set at a time, and ZoomIn and ZoomOut stay within 1 to kMaxZoom.
BEGIN_MESSAGE_MAP(CToolPalette, CToolBar)
END_MESSAGE_MAP()

namespace {

struct PaletteButton {
    UINT nID;
    int iImage;      // for a separator its width
    UINT nStyle;
};

// The row order is the order on screen. Image numbers index the palette bitmap and need not follow
// it: the ellipse is third but uses image 13.
const PaletteButton kButtons[] = {
    { ID_TOOL_RECT, 0, TBBS_CHECKBOX },
    { ID_TOOL_CIRCLE, 1, TBBS_CHECKBOX },
    { ID_TOOL_ELLIPSE, 13, TBBS_CHECKBOX },
    { ID_TOOL_POINT, 14, TBBS_CHECKBOX },
    { ID_TOOL_POLYGON, 2, TBBS_CHECKBOX },
    { ID_TOOL_ARROW, 3, TBBS_CHECKBOX },
    { ID_SEPARATOR, 8, TBBS_SEPARATOR },
    { ID_EDIT_AREA_INFO, 4, TBBS_BUTTON },
    { ID_SEPARATOR, 8, TBBS_SEPARATOR },
    { ID_DELETE_AREA, 5, TBBS_BUTTON },
    { ID_SEPARATOR, 8, TBBS_SEPARATOR },
    { ID_AREA_LIST, 6, TBBS_CHECKBOX },
    { ID_SEPARATOR, 8, TBBS_SEPARATOR },
    { ID_FILE_SAVE, 12, TBBS_BUTTON },
    { ID_SEPARATOR, 8, TBBS_SEPARATOR },
    { ID_ZOOM_IN, 8, TBBS_BUTTON },
    { ID_ZOOM_OUT, 9, TBBS_BUTTON },
    { ID_SEPARATOR, 8, TBBS_SEPARATOR },
    { ID_MAP_INFO, 10, TBBS_BUTTON },
    { ID_SEPARATOR, 8, TBBS_SEPARATOR },
    { ID_TOGGLE_GRID, 11, TBBS_BUTTON },
    { ID_SEPARATOR, 8, TBBS_SEPARATOR },
    { ID_TEST_MAP, 7, TBBS_BUTTON },
};

}  // namespace

CToolPalette::CToolPalette() : m_nZoom(0)
{
    for (BOOL& b : m_bTool)
        b = FALSE;
}

BOOL CToolPalette::CreateInFrame(CView* pView)
{
    CFrameWnd* pFrame = pView->GetParentFrame();
    return pFrame != NULL && Create(pFrame);
}

BOOL CToolPalette::Create(CFrameWnd* pFrame)
{
    SelectArrowTool();
    m_nZoom = 1;
    if (!CToolBar::Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT, IDW_TOOL_PALETTE))
        return FALSE;
    const int n = (int)(sizeof(kButtons) / sizeof(kButtons[0]));
    UINT ids[n];
    for (int i = 0; i < n; i++)
        ids[i] = kButtons[i].nID;
    if (!LoadBitmap(IDB_PALETTE) || !SetButtons(ids, n))
        return FALSE;
    // SetButtons hands out images in sequence, so each button then gets its own image and style,
    // or width for a separator, from the table.
    for (int i = 0; i < n; i++)
        SetButtonInfo(i, kButtons[i].nID, kButtons[i].nStyle, kButtons[i].iImage);
    EnableDocking(CBRS_ALIGN_ANY);
    // The top alignment replaces the right one given at creation, and DockControlBar, called
    // without a bar ID, docks by it.
    SetBarStyle(CBRS_ALIGN_TOP | CBRS_BORDER_LEFT | CBRS_BORDER_TOP | CBRS_BORDER_RIGHT | CBRS_BORDER_BOTTOM |
                CBRS_TOOLTIPS | CBRS_FLYBY);
    pFrame->EnableDocking(CBRS_ALIGN_ANY);
    pFrame->DockControlBar(this);
    return TRUE;
}

void CToolPalette::SelectTool(int nTool)
{
    for (int i = 0; i < 6; i++)
        m_bTool[i] = i == nTool;
}

BOOL CToolPalette::IsDrawingTool() const
{
    // Relies on the arrow being numbered after all the drawing tools.
    for (int i = toolRect; i <= toolPolygon; i++)
        if (m_bTool[i])
            return TRUE;
    return FALSE;
}

void CToolPalette::ZoomIn()
{
    if (m_nZoom < kMaxZoom)
        m_nZoom++;
}

void CToolPalette::ZoomOut()
{
    if (m_nZoom > 1)
        m_nZoom--;
}
