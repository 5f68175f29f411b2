// The tool palette of a map window: a toolbar docked in the map's frame
// whose buttons send the drawing tools, area, save, zoom, map-info, grid and
// test commands to the active view.  It also keeps the view's current tool
// and zoom factor.
#ifndef TESSARY_TOOL_PALETTE_H
#define TESSARY_TOOL_PALETTE_H

#include "mapeditor/framework/framework.h"

class CToolPalette : public CToolBar {
    DECLARE_MESSAGE_MAP()
public:
    // Tool flags; their order is the palette's, not the area kinds'.
    enum { toolRect = 0, toolCircle = 1, toolEllipse = 2, toolPoint = 3, toolPolygon = 4, toolArrow = 5 };
    enum { kMaxZoom = 8 };

    CToolPalette();
    virtual ~CToolPalette() {}

    BOOL CreateInFrame(CView* pView);
    virtual BOOL Create(CFrameWnd* pFrame);

    void SelectRectTool() { SelectTool(toolRect); }
    void SelectCircleTool() { SelectTool(toolCircle); }
    void SelectEllipseTool() { SelectTool(toolEllipse); }
    void SelectPointTool() { SelectTool(toolPoint); }
    void SelectPolygonTool() { SelectTool(toolPolygon); }
    void SelectArrowTool() { SelectTool(toolArrow); }
    BOOL IsRectTool() const { return m_bTool[toolRect]; }
    BOOL IsCircleTool() const { return m_bTool[toolCircle]; }
    BOOL IsEllipseTool() const { return m_bTool[toolEllipse]; }
    BOOL IsPointTool() const { return m_bTool[toolPoint]; }
    BOOL IsPolygonTool() const { return m_bTool[toolPolygon]; }
    BOOL IsArrowTool() const { return m_bTool[toolArrow]; }
    BOOL IsDrawingTool() const;

    int GetZoom() const { return m_nZoom; }
    void ZoomIn();
    void ZoomOut();

    BOOL m_bTool[6];
    int m_nZoom;

protected:
    void SelectTool(int nTool);
};

#endif
