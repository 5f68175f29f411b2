// The scroll view: bars only when the view does not fit, positions kept
// within the view, and the drawing origin following the position.
#include <gtest/gtest.h>

#include "mapeditor/framework/framework.h"

namespace {

class CTestScrollView : public CScrollView {
public:
    void PostNcDestroy() override {}   // lives on the stack
};

}  // namespace

TEST(ScrollView, BarsAndPositions)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "scroll", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, NULL, NULL));
    CTestScrollView view;
    ASSERT_TRUE(view.Create(NULL, NULL, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, CRect(0, 0, 200, 150), &parent, 1));
    view.SetScrollSizes(MM_TEXT, CSize(1000, 800));
    EXPECT_TRUE(view.GetStyle() & WS_HSCROLL);
    EXPECT_TRUE(view.GetStyle() & WS_VSCROLL);
    EXPECT_TRUE(view.OnScrollBy(CSize(50, 30)));
    EXPECT_EQ(view.GetDeviceScrollPosition(), CPoint(50, 30));
    view.OnScrollBy(CSize(5000, 5000));
    CRect rc;
    view.GetClientRect(&rc);
    EXPECT_EQ(view.GetDeviceScrollPosition(), CPoint(1000 - rc.Width(), 800 - rc.Height()));
    EXPECT_FALSE(view.OnScrollBy(CSize(10, 10))) << "nothing left to scroll";

    CClientDC dc(&view);
    view.OnPrepareDC(&dc);
    POINT origin;
    GetViewportOrgEx(dc, &origin);
    EXPECT_EQ(origin.x, -(1000 - rc.Width()));

    // A view that fits has no bars and no scroll position.
    view.SetScrollSizes(MM_TEXT, CSize(100, 100));
    EXPECT_FALSE(view.GetStyle() & WS_HSCROLL);
    EXPECT_FALSE(view.GetStyle() & WS_VSCROLL);
    EXPECT_EQ(view.GetDeviceScrollPosition(), CPoint(0, 0));
    view.DestroyWindow();
    parent.DestroyWindow();
}
