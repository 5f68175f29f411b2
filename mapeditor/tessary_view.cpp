// CTessaryView.
#include "mapeditor/tessary_view.h"

IMPLEMENT_DYNCREATE(CTessaryView, CView)
