// The snap grid settings, kept inside the preferences and saved with them:
// whether points snap, how the grid is drawn, its spacing and its offset.
#ifndef TESSARY_SNAP_GRID_H
#define TESSARY_SNAP_GRID_H

#include "mapeditor/framework/framework.h"

class CSnapGrid : public CObject {
public:
    CSnapGrid() {}
    CSnapGrid(const CSnapGrid& other) { *this = other; }
    CSnapGrid& operator=(const CSnapGrid& other)
    {
        m_bEnabled = other.m_bEnabled;
        m_nVisibility = other.m_nVisibility;
        m_nSizeX = other.m_nSizeX;
        m_nSizeY = other.m_nSizeY;
        m_nOffsetX = other.m_nOffsetX;
        m_nOffsetY = other.m_nOffsetY;
        return *this;
    }
    virtual ~CSnapGrid() {}

    enum { hidden = 0, lines = 1, crosses = 2 };

    BOOL m_bEnabled = FALSE;   // points and areas snap to the grid
    int m_nVisibility = lines;
    int m_nSizeX = 15;         // spacing in view pixels (picture pixels at zoom 1), at least 1
    int m_nSizeY = 15;
    int m_nOffsetX = 0;        // position of the first grid line
    int m_nOffsetY = 0;
};

#endif
