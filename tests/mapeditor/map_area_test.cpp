// Map areas: handles, hit tests, zoom and scroll, polygon editing, regions,
// drawing and the clipboard record, as tables of cases.
#include <gtest/gtest.h>

#include "mapeditor/map_area.h"
#include "mapeditor/tessary_app.h"

namespace {

// Compares edge by edge, so a failure names the edge that is off as well as the case.
void ExpectRect(const RECT& r, int l, int t, int rr, int b, const char* what)
{
    EXPECT_EQ(r.left, l) << what;
    EXPECT_EQ(r.top, t) << what;
    EXPECT_EQ(r.right, rr) << what;
    EXPECT_EQ(r.bottom, b) << what;
}

// The caller owns the area. ClosePolygon comes after the last vertex because it stores a copy of
// the first one behind it. At zoom 1 without scrolling, the points given are both picture and view
// coordinates.
CMapArea* MakePolygon(std::initializer_list<POINT> points)
{
    CMapArea* p = new CMapArea(NULL);
    p->m_nKind = areaPolygon;
    for (POINT pt : points)
        p->AddPoint(pt.x, pt.y);
    p->ClosePolygon();
    return p;
}

}  // namespace

TEST(MapArea, NewAreaDefaults)
{
    CMapArea area(NULL);
    EXPECT_EQ(area.m_nKind, areaRect);
    EXPECT_EQ(area.m_nZoom, 1);
    EXPECT_EQ(area.m_nHandleSize, 4);
    EXPECT_EQ(area.m_nHitVertex, -1);
    ExpectRect(area.m_rcLimit, 0, 0, 32000, 32000, "limit");
    EXPECT_TRUE(area.m_rcView.IsRectNull());
    EXPECT_EQ(CMapArea::s_nSnapX, 1);
    EXPECT_EQ(CMapArea::s_nSnapOffsetX, 0);
}

// Handles 0 to 3 are the corners, clockwise from the top left; 4 to 7 are the middles of the top,
// right, bottom and left sides. Their size is 4 times the zoom, and the bounds are the view box
// grown by that size: at zoom 2, left 10 becomes 10 - 8 = 2.
TEST(MapArea, HandlesOfRectanglesAndCurves)
{
    struct Case {
        int kind, zoom;
        RECT view;
        RECT handles[8];
        RECT bounds;
    };
    // A rectangle's middle handle is centred on its side: the top one, between 10 and 30, has its
    // centre at 20 and runs from 18 to 22. For the circle, 80 wide, the inset is 80 / 8 = 10.
    // Handles 0 and 2 are centred on the inset corner, 18 to 22 around 20, while 1 and 3 have that
    // corner as their own top left, as in 80, 30.
    const Case cases[] = {
        { areaRect, 1, { 10, 20, 30, 50 },
          { { 6, 16, 10, 20 }, { 30, 16, 34, 20 }, { 30, 50, 34, 54 }, { 6, 50, 10, 54 },
            { 18, 16, 22, 20 }, { 30, 33, 34, 37 }, { 18, 50, 22, 54 }, { 6, 33, 10, 37 } },
          { 6, 16, 34, 54 } },
        { areaRect, 2, { 10, 20, 30, 50 },
          { { 2, 12, 10, 20 }, { 30, 12, 38, 20 }, { 30, 50, 38, 58 }, { 2, 50, 10, 58 },
            { 16, 12, 24, 20 }, { 30, 31, 38, 39 }, { 16, 50, 24, 58 }, { 2, 31, 10, 39 } },
          { 2, 12, 38, 58 } },
        // Corner handles of curves lie an eighth inside the box; middle ones outside it.
        { areaCircle, 1, { 10, 20, 90, 100 },
          { { 18, 28, 22, 32 }, { 80, 30, 84, 34 }, { 78, 88, 82, 92 }, { 20, 90, 24, 94 },
            { 48, 16, 52, 20 }, { 90, 58, 94, 62 }, { 48, 100, 52, 104 }, { 6, 58, 10, 62 } },
          { 6, 16, 94, 104 } },
        { areaEllipse, 1, { 0, 0, 16, 8 },
          { { 0, -1, 4, 3 }, { 14, 1, 18, 5 }, { 12, 5, 16, 9 }, { 2, 7, 6, 11 },
            { 6, -4, 10, 0 }, { 16, 2, 20, 6 }, { 6, 8, 10, 12 }, { -4, 2, 0, 6 } },
          { -4, -4, 20, 12 } },
    };
    for (const Case& c : cases) {
        CMapArea area(NULL);
        area.m_nKind = c.kind;
        area.m_nZoom = c.zoom;
        // The view box is set directly, which leaves the handles stale until RecalcHandles runs.
        area.m_rcView = c.view;
        area.RecalcHandles();
        for (int i = 0; i < 8; i++) {
            std::string what = "kind " + std::to_string(c.kind) + " zoom " + std::to_string(c.zoom) + " handle " +
                               std::to_string(i);
            const RECT& h = c.handles[i];
            ExpectRect(area.m_rcHandles[i], h.left, h.top, h.right, h.bottom, what.c_str());
        }
        ExpectRect(area.m_rcBounds, c.bounds.left, c.bounds.top, c.bounds.right, c.bounds.bottom, "bounds");
    }
}

TEST(MapArea, MiddleHandlesNeedMoreThanTheHandleSize)
{
    CMapArea area(NULL);
    // Handles 4 and 6 depend on the width, 5 and 7 on the height: 3 is too small for the first
    // pair, 10 is enough for the second.
    area.SetImageRect(0, 0, 3, 10);   // 3 wide at zoom 1
    EXPECT_FALSE(area.IsHandleActive(4));
    EXPECT_FALSE(area.IsHandleActive(6));
    EXPECT_TRUE(area.IsHandleActive(5));
    EXPECT_TRUE(area.IsHandleActive(7));
    area.SetZoom(2);                  // 6 wide: compared with 4, not 8
    EXPECT_TRUE(area.IsHandleActive(4));
    // A side of exactly 4 is not enough, and the zoom, still 2 here, does not double it. Corner
    // handles stay active at any of these sizes.
    area.SetImageRect(0, 0, 4, 4);
    for (int i = 4; i < 8; i++)
        EXPECT_FALSE(area.IsHandleActive(i)) << i;
    for (int i = 0; i < 4; i++)
        EXPECT_TRUE(area.IsHandleActive(i)) << i;
}

// HitTest answers 0 to 7 for a handle, 8 for the body, 9 for a polygon's vertex and -1 for
// nothing.
TEST(MapArea, HitTestsOfARectangle)
{
    CMapArea area(NULL);
    area.SetImageRect(10, 10, 50, 30);   // bounds 6, 6, 54, 34
    // The body is the box grown by 1, from 9, 9 up to but not including 51, 31; that is why 50 and
    // 9 hit while 51 and 8 miss. Being inside the bounds is not enough: 52, 25 lies within them
    // but on no handle and not on the body.
    const struct { int x, y, hit; } cases[] = {
        { 52, 20, 5 },     // just outside the right edge: right-middle handle
        { 52, 25, -1 },    // outside, beside no handle
        { 50, 25, 8 },     // within 1 pixel of the edge
        { 51, 25, -1 },
        { 9, 25, 8 },
        { 8, 25, -1 },
        { 8, 8, 0 },
        { 52, 8, 1 },
        { 52, 32, 2 },
        { 8, 32, 3 },
        { 30, 8, 4 },
        { 30, 32, 6 },
        { 8, 20, 7 },
        { 30, 20, 8 },
        { 54, 20, -1 },    // right edge of the bounds is out
        { 6, 6, 0 },       // left and top edges are in
    };
    for (const auto& c : cases)
        EXPECT_EQ(area.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;

    // Without its middle handles, a narrow rectangle answers with the body.
    CMapArea narrow(NULL);
    // The width of 3 switches the top-middle handle off. It would cover 11, 8, which now misses,
    // and the row just above the edge, 9, falls to the body.
    narrow.SetImageRect(10, 10, 13, 30);
    EXPECT_EQ(narrow.HitTest(11, 8), -1);
    EXPECT_EQ(narrow.HitTest(11, 9), 8);
}

TEST(MapArea, LowerHandleNumberWinsWhereHandlesOverlap)
{
    CMapArea area(NULL);
    area.m_nZoom = 2;                  // handles of 8 on a 5-wide rectangle overlap
    // Handle 0 spans 2 to 10 across, handle 4 spans 8 to 16, and both span 2 to 10 down, so 9, 5
    // lies in both. The width of 5 is just enough to keep handle 4 active.
    area.m_rcView = CRect(10, 10, 15, 15);
    area.RecalcHandles();
    ASSERT_TRUE(area.m_rcHandles[0].PtInRect(CPoint(9, 5)));
    ASSERT_TRUE(area.m_rcHandles[4].PtInRect(CPoint(9, 5)));
    EXPECT_EQ(area.HitTest(9, 5), 0);
}

TEST(MapArea, HitTestsOfCirclesPointsAndPolygons)
{
    CMapArea circle(NULL);
    circle.m_nKind = areaCircle;
    circle.SetImageRect(10, 20, 90, 100);
    EXPECT_EQ(circle.HitTest(19, 29), 0);    // corner handle inside the box
    EXPECT_EQ(circle.HitTest(11, 21), 8);    // the body is the whole box
    // Inside the bounds, which start at 6, but beyond the one-pixel margin of the box and on no
    // handle.
    EXPECT_EQ(circle.HitTest(7, 21), -1);

    CMapArea point(NULL);
    point.m_nKind = areaPoint;
    // The box is 11 wide and its middle, (45 + 56) / 2, rounds down to 50. The bounds gain a pixel
    // at the left and top only, so 44 hits and 56 misses.
    point.SetImageRect(45, 45, 56, 56);      // a point at 50, 50
    ExpectRect(point.m_rcBounds, 44, 44, 56, 56, "point bounds");
    EXPECT_EQ(point.HitTest(44, 44), 8);     // no handles, only the body
    EXPECT_EQ(point.HitTest(55, 50), 8);
    EXPECT_EQ(point.HitTest(56, 50), -1);

    std::unique_ptr<CMapArea> poly(MakePolygon({ { 10, 10 }, { 100, 10 }, { 100, 100 }, { 12, 12 } }));
    // Vertex handles reach 2 pixels to each side: vertex 0 covers 8 to 12 and vertex 3 covers 10
    // to 14, so 11, 11 is in both.
    EXPECT_EQ(poly->HitTest(11, 11), 9);     // two close vertices: the lower index
    EXPECT_EQ(poly->m_nHitVertex, 0);
    EXPECT_EQ(poly->HitTest(101, 99), 9);
    EXPECT_EQ(poly->m_nHitVertex, 2);
    EXPECT_EQ(poly->HitTest(90, 30), 8);
    // A hit on the body clears the vertex remembered from the test before, so m_nHitVertex always
    // belongs to the latest answer here.
    EXPECT_EQ(poly->m_nHitVertex, -1);
    EXPECT_EQ(poly->HitTest(30, 90), -1);    // in the box, outside the polygon
}

TEST(MapArea, PolygonEdgeTest)
{
    struct Case {
        POINT from, to, at;
        bool hit;
    };
    // The edge's direction matters: near the right end, at 95, edge 0 answers only when it runs
    // from right to left. Off the line, 50, 52 is about 1.4 pixels from the diagonal and hits,
    // while 50, 80 is about 21 away and misses.
    const Case cases[] = {
        { { 0, 0 }, { 100, 0 }, { 50, 0 }, true },
        { { 0, 0 }, { 100, 0 }, { 5, 0 }, true },
        { { 0, 0 }, { 100, 0 }, { 95, 0 }, false },
        { { 100, 0 }, { 0, 0 }, { 50, 0 }, true },
        { { 100, 0 }, { 0, 0 }, { 5, 0 }, true },
        { { 100, 0 }, { 0, 0 }, { 95, 0 }, true },
        { { 0, 0 }, { 100, 100 }, { 50, 50 }, true },
        { { 0, 0 }, { 100, 100 }, { 50, 52 }, true },
        { { 0, 0 }, { 100, 100 }, { 50, 80 }, false },
    };
    for (const Case& c : cases) {
        CMapArea area(NULL);
        area.m_nKind = areaPolygon;
        // A two-vertex polygon: edge 0 is the one under test.
        area.AddPoint(c.from.x, c.from.y);
        area.AddPoint(c.to.x, c.to.y);
        area.ClosePolygon();
        int edge = -1;
        BOOL hit = area.HitTestPolygonEdge(c.at.x, c.at.y, &edge);
        if (hit && edge != 0)
            hit = FALSE;   // the closing edge runs back along the same line
        EXPECT_EQ(hit != FALSE, c.hit) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y << " at "
                                       << c.at.x << "," << c.at.y;
    }
}

// A view coordinate is the picture's times the zoom, less the scroll offset, and the offset itself
// is not scaled. For the left edge 10 and offset 5 that gives 5 at zoom 1 and 2 * 10 - 5 = 15 at
// zoom 2.
TEST(MapArea, ZoomingAScrolledViewKeepsPictureGeometry)
{
    CMapArea rect(NULL);
    rect.SetImageRect(10, 20, 30, 40);
    rect.SetScrollOffset(5, 7);
    ExpectRect(rect.m_rcView, 5, 13, 25, 33, "scrolled");
    rect.SetZoom(2);
    ExpectRect(rect.m_rcView, 15, 33, 55, 73, "zoom 2");
    // The way back adds the offset before dividing: (15 + 5) / 2 = 10. Dividing first would lose
    // the odd half.
    CRect pic = rect.GetRect();
    ExpectRect(pic, 10, 20, 30, 40, "picture at zoom 2");
    rect.SetZoom(1);
    ExpectRect(rect.GetRect(), 10, 20, 30, 40, "picture back at zoom 1");

    // The odd coordinates 31 and 47 would show a rounding loss on the way to zoom 2 and back.
    std::unique_ptr<CMapArea> poly(MakePolygon({ { 10, 10 }, { 50, 12 }, { 31, 47 } }));
    poly->SetScrollOffset(3, 4);
    poly->SetZoom(2);
    EXPECT_EQ(poly->m_ptView[1].x, 2 * 50 - 3);
    EXPECT_EQ(poly->m_ptView[1].y, 2 * 12 - 4);
    poly->SetZoom(1);
    const POINT expected[] = { { 10, 10 }, { 50, 12 }, { 31, 47 } };
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(poly->GetPoint(i).x, expected[i].x);
        EXPECT_EQ(poly->GetPoint(i).y, expected[i].y);
    }
    // Entry 3 lies behind the three vertices and repeats vertex 0; it has to be moved along with
    // them at every zoom.
    EXPECT_EQ(poly->m_ptView[3].x, poly->m_ptView[0].x) << "closing copy kept";
}

TEST(MapArea, PolygonVerticesAndLimits)
{
    std::unique_ptr<CMapArea> poly(MakePolygon({ { 10, 10 }, { 50, 10 }, { 50, 10 }, { 30, 40 } }));
    EXPECT_EQ(poly->GetPointCount(), 3) << "a repeat of the last vertex is not added";
    ExpectRect(poly->m_rcView, 7, 7, 53, 43, "region box grown by 3");
    // An index outside the polygon yields a zero point instead of reading a neighbouring entry;
    // index 3 would otherwise give the closing copy.
    EXPECT_EQ(poly->GetPoint(-1).x, 0);
    EXPECT_EQ(poly->GetPoint(3).y, 0);
    ExpectRect(poly->m_rcVertexHandles[1], 48, 8, 52, 12, "vertex handle");

    // The new vertex goes behind the given index, so inserting at 0 makes it vertex 1 and pushes
    // 50, 10 up to 2.
    ASSERT_TRUE(poly->InsertPoint(0, 30, 5));
    EXPECT_EQ(poly->GetPointCount(), 4);
    EXPECT_EQ(poly->GetPoint(1).x, 30);
    EXPECT_EQ(poly->GetPoint(2).x, 50);
    EXPECT_FALSE(poly->InsertPoint(4, 1, 1)) << "index outside 0 to count - 1";
    poly->DeletePoint(1);
    EXPECT_EQ(poly->GetPointCount(), 3);
    EXPECT_EQ(poly->GetPoint(1).x, 50);
    // An index past the end is ignored and the count stays.
    poly->DeletePoint(7);
    EXPECT_EQ(poly->GetPointCount(), 3);

    CMapArea full(NULL);
    full.m_nKind = areaPolygon;
    // Neighbouring vertices differ in x by 3, so none is dropped as a repeat and the polygon
    // really fills up.
    for (int i = 0; i < AREA_MAX_VERTICES; i++)
        ASSERT_TRUE(full.AddPoint(i * 3, (i % 2) * 50));
    EXPECT_FALSE(full.AddPoint(500, 500)) << "the 64th vertex is refused";
    EXPECT_FALSE(full.InsertPoint(10, 1, 1));
    full.ClosePolygon();
    EXPECT_EQ(full.GetPointCount(), AREA_MAX_VERTICES);
    // The closing copy of a full polygon sits at index AREA_MAX_VERTICES, so the vertex array
    // needs one entry more than the limit.
    EXPECT_EQ(full.m_ptView[AREA_MAX_VERTICES].x, 0);
}

TEST(MapArea, Regions)
{
    CRgn rgn;
    CMapArea rect(NULL);
    rect.SetImageRect(0, 0, 10, 10);
    EXPECT_TRUE(rect.CreateRegion(&rgn));
    EXPECT_TRUE(rgn.PtInRegion(5, 5));

    CMapArea flat(NULL);
    flat.m_nKind = areaEllipse;
    // A box without width encloses nothing, so no region can be made from it.
    flat.m_rcView = CRect(10, 10, 10, 40);   // zero width
    EXPECT_FALSE(flat.CreateRegion(&rgn));

    // Two vertices enclose no area either; a third is needed. The triangle below reuses the same
    // CRgn, so CreateRegion has to cope with one that already holds an earlier shape.
    std::unique_ptr<CMapArea> two(MakePolygon({ { 0, 0 }, { 50, 50 } }));
    EXPECT_FALSE(two->CreateRegion(&rgn));
    std::unique_ptr<CMapArea> tri(MakePolygon({ { 0, 0 }, { 50, 0 }, { 0, 50 } }));
    EXPECT_TRUE(tri->CreateRegion(&rgn));
    EXPECT_TRUE(rgn.PtInRegion(10, 10));
    // Inside the triangle's box but beyond its long side, where x + y = 50.
    EXPECT_FALSE(rgn.PtInRegion(40, 40));
}

TEST(MapArea, ClipboardRecordRoundTrip)
{
    std::unique_ptr<CMapArea> tri(MakePolygon({ { 20, 30 }, { 80, 30 }, { 50, 90 } }));
    tri->m_strURL = "http://example.org/a";
    tri->m_strComment = "the triangle";
    AreaClipRecord rec;
    tri->CopyToClipboardRecord(&rec);
    EXPECT_EQ(rec.kind, areaPolygon);
    EXPECT_EQ(rec.count, 3);
    // The record holds vertices relative to the polygon's top left, here vertex 0 itself, so a
    // paste can put the shape anywhere.
    EXPECT_EQ(rec.vertices[0][0], 0);
    EXPECT_EQ(rec.vertices[0][1], 0);
    EXPECT_EQ(rec.vertices[3][0], 0) << "entries past the count are zero";

    CMapArea pasted(NULL);
    ASSERT_TRUE(pasted.PasteFromClipboardRecord(&rec, 100, 200));
    EXPECT_EQ(pasted.m_nKind, areaPolygon);
    EXPECT_STREQ(pasted.m_strURL, "http://example.org/a");
    EXPECT_STREQ(pasted.m_strComment, "the triangle");
    ASSERT_EQ(pasted.GetPointCount(), 3);
    int minX = 1 << 30, minY = 1 << 30;
    // Distances from vertex 0 compare the shape without regard to its place; the smallest x and y
    // then show that the top left of the box, not the centre, lands on the paste position.
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(pasted.GetPoint(i).x - pasted.GetPoint(0).x, tri->GetPoint(i).x - tri->GetPoint(0).x);
        EXPECT_EQ(pasted.GetPoint(i).y - pasted.GetPoint(0).y, tri->GetPoint(i).y - tri->GetPoint(0).y);
        minX = std::min<int>(minX, pasted.GetPoint(i).x);
        minY = std::min<int>(minY, pasted.GetPoint(i).y);
    }
    EXPECT_EQ(minX, 100);
    EXPECT_EQ(minY, 200);

    CMapArea rect(NULL);
    rect.m_nKind = areaEllipse;
    rect.SetImageRect(10, 20, 40, 60);
    rect.m_strURL = CString('u', 700);   // cut to the record's 511 characters
    rect.CopyToClipboardRecord(&rec);
    // The URL field keeps its last byte for the closing NUL, so a longer address is shortened and
    // the copy still succeeds.
    EXPECT_EQ(strlen(rec.url), 511u);
    EXPECT_EQ(rec.count, 0);
    CMapArea pastedRect(NULL);
    ASSERT_TRUE(pastedRect.PasteFromClipboardRecord(&rec, 5, 6));
    EXPECT_EQ(pastedRect.m_nKind, areaEllipse);
    // The size is kept and only the corner moves: 30 by 40 placed at 5, 6 ends at 35, 46.
    ExpectRect(pastedRect.m_rcView, 5, 6, 35, 46, "pasted rectangle");
}

TEST(MapArea, MalformedClipboardRecordsAreRefused)
{
    // One good record is the base for all cases, and each case spoils a single field of a fresh
    // copy, so a refusal can be put down to that field.
    AreaClipRecord good;
    CMapArea source(NULL);
    source.SetImageRect(0, 0, 10, 10);
    source.m_strURL = "x";
    source.CopyToClipboardRecord(&good);
    struct Case {
        const char* what;
        void (*spoil)(AreaClipRecord&);
    };
    // A count of 64 is one above what a polygon can hold. A text without its NUL would let a
    // string copy run on past the end of the field.
    const Case cases[] = {
        { "kind", [](AreaClipRecord& r) { r.kind = 5; } },
        { "negative kind", [](AreaClipRecord& r) { r.kind = -1; } },
        { "count", [](AreaClipRecord& r) { r.count = 64; } },
        { "negative count", [](AreaClipRecord& r) { r.count = -2; } },
        { "url without NUL", [](AreaClipRecord& r) { memset(r.url, 'a', sizeof(r.url)); } },
        { "comment without NUL", [](AreaClipRecord& r) { memset(r.comment, 'a', sizeof(r.comment)); } },
    };
    for (const Case& c : cases) {
        AreaClipRecord bad = good;
        c.spoil(bad);
        CMapArea area(NULL);
        area.m_strURL = "kept";
        EXPECT_FALSE(area.PasteFromClipboardRecord(&bad, 0, 0)) << c.what;
        // The whole record is checked before anything is taken over, so a refused paste leaves the
        // area as it was.
        EXPECT_STREQ(area.m_strURL, "kept") << c.what;
    }
}

namespace {

// A white 24-bit bitmap in a memory DC, to draw areas into.
struct Canvas {
    Canvas(int w, int h) : width(w), height(h)
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = w;
        // The negative height makes the rows run from the top down, so pixel x, y is bits[y *
        // width + x]. At 32 bits a pixel the rows need no padding.
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        dc.CreateCompatibleDC(NULL);
        // The pixels belong to the bitmap, and bits is valid only until the bitmap is deleted.
        bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, (void**)&bits, NULL, 0);
        old = SelectObject(dc, bitmap);
        for (int i = 0; i < w * h; i++)
            bits[i] = 0xFFFFFF;
    }
    ~Canvas()
    {
        // A bitmap cannot be deleted while a DC has it selected, so the old one goes back first.
        // The DC is a member and outlives this body.
        SelectObject(dc, old);
        DeleteObject(bitmap);
    }
    int Count(COLORREF c) const
    {
        // A COLORREF has red in its lowest byte, the bitmap's pixels have blue there, so the bytes
        // are swapped: RGB(255, 0, 0) is 0x0000FF and is looked for as 0xFF0000. The top byte of a
        // pixel carries no colour and is masked off below.
        DWORD want = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        int n = 0;
        for (int i = 0; i < width * height; i++)
            n += (bits[i] & 0xFFFFFF) == want;
        return n;
    }
    CDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    DWORD* bits;
    int width, height;
};

}  // namespace

TEST(MapArea, FillSwitchDrawsThePolygonFilledOrAsAnOutline)
{
    // The preferences belong to the application and are shared with the other tests, so a copy is
    // kept and put back at the end.
    TessaryPrefs& prefs = GetTessaryApp()->m_prefs;
    const TessaryPrefs saved = prefs;
    prefs.showHandles = 0;
    prefs.fillColor = RGB(0, 0, 255);
    prefs.defaultColor = RGB(255, 0, 0);
    for (int fill = 0; fill <= 1; fill++) {
        prefs.fillArea = fill;
        std::unique_ptr<CMapArea> tri(MakePolygon({ { 10, 10 }, { 90, 10 }, { 50, 90 } }));
        // The shared pens follow the preferences only when they are made anew, so this comes after
        // the changes and before Draw.
        CMapArea::CreateSharedPens();
        Canvas canvas(100, 100);
        tri->Draw(&canvas.dc);
        // The three sides cover about 240 pixels and the dots colour only a part of them, so 50 is
        // a low bar that does not depend on the dot pattern.
        EXPECT_GT(canvas.Count(RGB(255, 0, 0)), 50) << "the dotted outline, fill " << fill;
        if (fill)
            EXPECT_GT(canvas.Count(RGB(0, 0, 255)), 100) << "the hatch inside";
        else
            EXPECT_EQ(canvas.Count(RGB(0, 0, 255)), 0) << "outline only";
    }
    prefs = saved;
    // The areas of the loop are gone by now, so this one is alive while the shared pens are made
    // again from the restored preferences for later tests.
    CMapArea one(NULL);
    CMapArea::CreateSharedPens();
}

TEST(MapArea, HandlesAreDrawnWhenTheSwitchIsOn)
{
    TessaryPrefs& prefs = GetTessaryApp()->m_prefs;
    const TessaryPrefs saved = prefs;
    prefs.showHandles = 1;
    prefs.fillArea = 0;
    CMapArea area(NULL);
    CMapArea::CreateSharedPens();
    // At zoom 1 the top-left handle covers 16 to 20 both ways, wholly outside the box, so the
    // black pixels counted below cannot come from the outline that starts at 20.
    area.SetImageRect(20, 20, 60, 60);
    Canvas canvas(100, 100);
    area.Draw(&canvas.dc);
    // The handle pattern is black and white: the top-left handle has black pixels.
    int black = 0;
    for (int y = 16; y < 20; y++)
        for (int x = 16; x < 20; x++)
            black += (canvas.bits[y * 100 + x] & 0xFFFFFF) == 0;
    EXPECT_GT(black, 0);
    prefs = saved;
    CMapArea::CreateSharedPens();
}
