// The map view: one view of a map document in its MDI window.
#ifndef TESSARY_VIEW_H
#define TESSARY_VIEW_H

#include "mapeditor/framework/framework.h"

class CTessaryView : public CView {
    DECLARE_DYNCREATE(CTessaryView)
public:
    virtual void OnDraw(CDC* pDC) override {}
};

#endif
