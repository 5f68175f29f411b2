// The document view in a real frame under Xvfb, with documents laid out by
// hand: scroll ranges and units, scrolling by keys and bars, selection by
// drag and its text on the clipboard, the click road, hover texts, the
// pop-up menu and the commands.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <string>
#include <vector>

#include "core/app.h"
#include "core/bytebuffer.h"
#include "core/prefs.h"
#include "core/window.h"
#include "document/clientmap.h"
#include "document/document.h"
#include "document/element.h"
#include "document/font.h"
#include "document/forms.h"
#include "document/formsubmit.h"
#include "document/htmlstream.h"
#include "document/measure.h"
#include "document/stylesheet.h"
#include "document/textpool.h"
#include "lumeret_core_ids.h"
#include "lumeret_net_ids.h"
#include "lumeret_shell_ids.h"
#include "media/imagecache.h"
#include "net/request.h"
#include "net/stream.h"
#include "net/winrecord.h"
#include "shell/frame.h"
#include "shell/gwc.h"
#include "shell/hidden.h"
#include "shell/messages.h"
#include "shell/statusbar.h"
#include "shell/toolbar.h"
#include "shell/urlbar.h"
#include "shell/view.h"
#include "shell_classes.h"
#include "view_recorder.h"

namespace {

// A document made element by element, at rectangles chosen by the test.
struct HandDoc {
    // Owned by this object. It comes from calloc, so each field the constructor does not set is
    // zero, and it goes back through free.
    Document *d;
    // The document points at this member, so a HandDoc must not be copied and has to outlive each
    // use of d.
    StyleSheet sheet;

    HandDoc()
    {
        d = (Document *)calloc(1, sizeof(Document));
        TXT_Init(&d->text, 0);
        d->elementCapacity = 64;
        d->elements = (DocElement *)calloc(d->elementCapacity, sizeof(DocElement));
        d->url = strdup("http://h/dir/a.htm");
        d->scrollUnit = 1;
        // Zero is a valid element index, so after calloc the indexes that mean "none" have to be
        // set to -1 by hand.
        d->highlightStart.element = d->highlightEnd.element = -1;
        d->hoverElement = -1;
        d->topVisibleElement = 0;
        d->lastElement = -1;
        d->textSize = 12;
        d->pixelsPerInch = 96;
        memset(&sheet, 0, sizeof sheet);
        // This 20 returns in the expected scroll values: the vertical limit is the extent minus
        // the layout bottom plus 20.
        sheet.metric[STY_TOP_MARGIN] = 20;
        d->styleSheet = &sheet;
    }
    // Releases only what the constructor and Offset() allocated. Images, maps, controls and a
    // source buffer that a test hangs on the document stay the test's own to release.
    ~HandDoc()
    {
        free(d->elements);
        TXT_Free(&d->text);
        free(d->url);
        free(d);
    }
    // Puts a string into the text pool and returns where it starts. The position has to be read
    // before the append, which moves the used count on.
    int Offset(const char *s)
    {
        int at = d->text.used;
        // The count leaves out the closing zero, so callers store the length beside the offset.
        TXT_Append(&d->text, s, (int)strlen(s), 0);
        return at;
    }
    // Appends an element and ties it into the list by index, not by pointer. The third call, for
    // example, gets i = 2 and prev = 1, and sets elements[1].next to 2.
    DocElement *Add(int kind, RECT r)
    {
        int i = d->elementCount++;
        DocElement *e = &d->elements[i];
        e->kind = (uint8_t)kind;
        e->rect = r;
        // Offset 0 can be the first string in the pool, so a missing text, address or name is
        // marked by -1.
        e->textOffset = e->hrefOffset = e->nameOffset = -1;
        e->next = -1;
        e->prev = d->lastElement;
        if (i > 0)
            d->elements[i - 1].next = i;
        d->lastElement = i;
        e->kindData2.font.fontKey = 3;
        e->kindData2.font.fontIndex = -1;
        return e;
    }
    // Returns the element's index, which tests use in a TextPosition or as contextElement. The
    // length is kept in 16 bits, so a text must stay below 65536 characters.
    int Text(RECT r, const char *text, const char *href = 0)
    {
        DocElement *e = Add(ELEM_TEXT, r);
        e->textOffset = Offset(text);
        e->textLength = (uint16_t)strlen(text);
        if (href)
            Link(e, href);
        return d->elementCount - 1;
    }
    void Link(DocElement *e, const char *href)
    {
        e->flags |= EF_LINK;
        e->hrefOffset = Offset(href);
        e->hrefLength = (uint16_t)strlen(href);
    }
    // The image is borrowed: the element keeps the caller's pointer, and nothing here frees it.
    int Image(RECT r, ImageInfo *image, unsigned flags, const char *href)
    {
        DocElement *e = Add(ELEM_IMAGE, r);
        e->kindData2.image = image;
        if (href)
            Link(e, href);
        e->flags |= flags;
        return d->elementCount - 1;
    }
    // The end marker is an element like the others, so it takes an index and counts in
    // elementCount.
    void End()
    {
        RECT r = {0, 0, 0, 0};
        Add(ELEM_END, r);
    }
};

RECT Rect(int l, int t, int r, int b)
{
    RECT x = {l, t, r, b};
    return x;
}

// Packs a client position as mouse messages carry it: x in the low 16 bits, y in the high 16.
LPARAM Point(int x, int y)
{
    return MAKELPARAM(x, y);
}

// Gives each test a new browser window and an empty HandDoc. A test adds elements, calls Show() to
// make the document current, sends messages to the view and then reads the window and document
// records. The fixture's members are destroyed after TearDown, so the window is closed before the
// document is freed.
class View : public ::testing::Test {
protected:
    WindowRecord *w = 0;
    HandDoc doc;

    static void SetUpTestSuite()
    {
        // Done once for all tests here and undone in reverse order. The classes go last, as
        // Windows does not unregister a class that still has a window.
        RegisterShellClasses();
        HIDDEN_Create();
        gApp.windowsMajor = 4;
        STY_Init();
    }
    static void TearDownTestSuite()
    {
        STY_Destroy();
        HIDDEN_Destroy();
        MSG msg;
        while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE))
            ;
        UnregisterShellClasses();
    }
    void SetUp() override
    {
        // The empty-document test leaves this at 3, so each test starts by putting back 4.
        gApp.windowsMajor = 4;
        w = WIN_New(WINDOW_BROWSER);
        ASSERT_TRUE(w);
        ASSERT_TRUE(FRAME_CreateDocumentWindow(w));
        SetForegroundWindow(w->frameWindow);
        // This record is global and outlives the window, so a press left by an earlier test is
        // wiped here.
        memset(&gViewPress, 0, sizeof gViewPress);
    }
    void TearDown() override
    {
        // Stopped first, so that whatever closing the windows calls reaches the real functions.
        gRecorder.Stop();
        // HandDoc's destructor frees the hand-made document after this method, so the window has
        // to let go of it before closing.
        w->currentDoc = 0;
        // Takes in windows beyond w too. Each close has to remove its window from gWindowList, or
        // the loop would not end.
        while (gWindowList)
            Plan_close(gWindowList);
        MSG msg;
        // Leftover messages are removed without being dispatched, so they do not run into the next
        // test.
        while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE))
            ;
        BYTE keys[256];
        GetKeyboardState(keys);
        // SetKeys() changes the thread's key state, which outlasts the window; a Shift or Control
        // left down would change the next test's clicks.
        keys[VK_SHIFT] = keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
    }
    // Shows the document with the given extent, laid out for the view.
    void Show(int width, int height)
    {
        doc.d->extentWidth = width;
        doc.d->extentHeight = height;
        // Using the view's present area as the layout rectangle makes the document match this
        // window, and the expected scroll limits are worked out from the same rectangle.
        GDOC_GetScrollArea(w, &doc.d->layoutRect);
        w->currentDoc = doc.d;
        // Has to come after the extents and the current document are set, since the range, the
        // unit and the limits follow from them.
        GDOC_UpdateScrollBars(w);
    }
    int ClientHeight()
    {
        RECT r;
        GetClientRect(w->viewWindow, &r);
        return r.bottom - r.top;
    }
    SCROLLINFO Bar(int bar)
    {
        SCROLLINFO si;
        memset(&si, 0, sizeof si);
        // GetScrollInfo needs the structure's size and the wanted fields filled in before the
        // call.
        si.cbSize = sizeof si;
        si.fMask = SIF_ALL;
        GetScrollInfo(w->viewWindow, bar, &si);
        return si;
    }
    // SendMessage returns after the view has handled the message, so a test can check the result
    // on the next line. Commands sent this way go straight to the view and pass by the frame.
    void Send(UINT message, WPARAM wParam, LPARAM lParam)
    {
        SendMessageA(w->viewWindow, message, wParam, lParam);
    }
    // The width of the first n characters of a run in its own font.
    int Width(int element, int n)
    {
        DocElement *e = &doc.d->elements[element];
        HDC dc = GetDC(w->viewWindow);
        // Tests build their x positions from this measurement instead of fixed pixel numbers, so
        // they do not depend on which font the system picks.
        HGDIOBJ old = SelectObject(dc, FONT_GetForRun(doc.d, e)->font);
        SIZE size;
        LAY_MeasureText(dc, TXT_At(&doc.d->text, e->textOffset), n, &size);
        SelectObject(dc, old);
        ReleaseDC(w->viewWindow, dc);
        return size.cx;
    }
    // Returns a marker text when the clipboard cannot be opened, so that failure looks different
    // from a clipboard without text, which gives an empty string.
    std::string Clipboard()
    {
        std::string text;
        if (!OpenClipboard(0))
            return "<no clipboard>";
        HANDLE h = GetClipboardData(CF_TEXT);
        if (h) {
            const char *p = (const char *)GlobalLock(h);
            // The text is copied while the block is locked. The block stays the clipboard's
            // property, so it is unlocked but not freed.
            if (p)
                text = p;
            GlobalUnlock(h);
        }
        CloseClipboard();
        return text;
    }
    static void SetKeys(bool shift, bool control)
    {
        BYTE keys[256];
        GetKeyboardState(keys);
        // In this table the high bit, 0x80, means that the key is down.
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        keys[VK_CONTROL] = control ? 0x80 : 0;
        SetKeyboardState(keys);
    }
};

// The range end is extent plus top margin, divided by the unit: 100020 / 4 = 25005. A unit of 3
// would give 33340, which is past 32767.
TEST_F(View, TallDocumentScrollsInUnitsThatKeepTheThumbRangeBelow32768)
{
    Show(100, 100000);
    EXPECT_EQ(4, doc.d->scrollUnit);
    EXPECT_EQ(25005, Bar(SB_VERT).nMax);
    // The message carries the thumb position in 16 bits and in scroll units, so position 100 with
    // unit 4 stands for pixel 400.
    Send(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 100), 0);
    EXPECT_EQ(400, w->scrollY);
    EXPECT_EQ(100000 - doc.d->layoutRect.bottom + 20, doc.d->maxScrollY);
}

TEST_F(View, EmptyDocumentHasNoVerticalRangeOnEitherSystem)
{
    // With a zero extent the top margin of 20 must not open a range of its own, whichever system
    // number is set.
    for (int major : {4, 3}) {
        gApp.windowsMajor = major;
        Show(0, 0);
        EXPECT_EQ(0, doc.d->maxScrollY) << major;
        EXPECT_EQ(0, Bar(SB_VERT).nMax) << major;
        EXPECT_EQ(1, doc.d->scrollUnit) << major;
    }
}

TEST_F(View, KeysAndBarsMoveByTheirStepsAndStopAtTheEnds)
{
    Show(3000, 5000);
    // A line is an eighth of the height plus one, and a page is the rest, so paging keeps one line
    // of the old view. With s = 401, line is 50 and page is 351.
    int s = ClientHeight() + 1, line = s / 8, page = s - line;
    struct {
        UINT message;
        int code;
        int expectY;
    } steps[] = {
        {PM_KEY_VSCROLL, SB_LINEUP, 0},            // already at the top
        {PM_KEY_VSCROLL, SB_LINEDOWN, line},
        {PM_KEY_VSCROLL, SB_PAGEDOWN, line + page},
        {PM_KEY_VSCROLL, SB_PAGEUP, line},
        {PM_KEY_VSCROLL, SB_BOTTOM, doc.d->maxScrollY},
        {PM_KEY_VSCROLL, SB_LINEDOWN, doc.d->maxScrollY},   // stops at the end
        {PM_KEY_VSCROLL, SB_PAGEDOWN, doc.d->maxScrollY},
        {WM_VSCROLL, SB_TOP, 0},
    };
    for (auto &step : steps) {
        int before = w->scrollY;
        // Paints whatever is pending, so that the update region tested below can only come from
        // this step.
        UpdateWindow(w->viewWindow);
        Send(step.message, step.code, 0);
        if (before == step.expectY)   // an unchanged offset repaints nothing
            EXPECT_FALSE(GetUpdateRect(w->viewWindow, 0, FALSE)) << step.code;
        EXPECT_EQ(step.expectY, w->scrollY) << step.code;
        // Position and pixel offset can be compared directly because 5020 fits the range with a
        // scroll unit of 1.
        EXPECT_EQ(w->scrollY, Bar(SB_VERT).nPos);
    }
    RECT r;
    GetClientRect(w->viewWindow, &r);
    Send(PM_KEY_HSCROLL, SB_LINERIGHT, 0);
    EXPECT_EQ((r.right - r.left + 1) / 8, w->scrollX);
    Send(WM_HSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(doc.d->maxScrollX, w->scrollX);
    // Unlike the vertical limit, the horizontal one has no margin added.
    EXPECT_EQ(3000 - doc.d->layoutRect.right, doc.d->maxScrollX);
    Send(PM_KEY_HSCROLL, SB_LINELEFT, 0);
    EXPECT_EQ(doc.d->maxScrollX - (r.right - r.left + 1) / 8, w->scrollX);
}

// The answer is 1 when the element ends up at the top edge of the view and 0 when the end of the
// scroll range stops it earlier.
TEST_F(View, ScrollToElementAnswersWhetherTheTopWasReached)
{
    doc.Text(Rect(0, 0, 50, 20), "top");   // element 0 stands for the top
    int a = doc.Text(Rect(0, 500, 50, 520), "a");
    int b = doc.Text(Rect(0, 4990, 50, 5010), "b");
    doc.End();
    Show(100, 300);   // shorter than the view
    // A document shorter than the view cannot scroll, so an element at 500 stays out of reach and
    // the offset remains 0.
    EXPECT_EQ(0, GDOC_ScrollToElement(w, a));
    EXPECT_EQ(0, w->scrollY);
    Show(100, 5000);
    // A sideways offset is set on purpose, to show that scrolling to an element puts it back to 0.
    w->scrollX = 7;
    EXPECT_EQ(1, GDOC_ScrollToElement(w, a));
    EXPECT_EQ(500, w->scrollY);
    EXPECT_EQ(0, w->scrollX);
    // The element at 4990 lies past the limit, so the view stops at maxScrollY and the answer is
    // 0.
    EXPECT_EQ(0, GDOC_ScrollToElement(w, b));
    EXPECT_EQ(doc.d->maxScrollY, w->scrollY);
    EXPECT_EQ(1, GDOC_ScrollToElement(w, 0));
    EXPECT_EQ(0, w->scrollY);
}

TEST_F(View, HitTestsAndPositionOrder)
{
    int one = doc.Text(Rect(10, 10, 110, 30), "Hello world");
    int two = doc.Text(Rect(10, 30, 80, 50), "second");
    doc.End();
    Show(200, 100);
    // One pixel past the width of the first four characters, so the point falls at offset 4.
    int k = 4, x = 10 + Width(one, k) + 1;
    // The start and end tests answer differently outside a run. Left of "second" the start is
    // offset 0 of that run, while the end falls back to offset 11, the end of "Hello world" on the
    // line above.
    struct {
        POINT p;
        int startElement, startOffset, endElement, endOffset;
    } cases[] = {
        {{20, 2}, one, 0, one, 0},            // above the first run
        {{x, 15}, one, k, one, k},            // inside it
        {{2, 35}, two, 0, one, 11},           // left of the second run, on its line
        {{150, 80}, two, 0, two, 6},          // below everything
    };
    for (auto &c : cases) {
        TextPosition s, e;
        GDOC_HitTestTextStart(w, doc.d, c.p, &s);
        GDOC_HitTestTextEnd(w, doc.d, c.p, &e);
        EXPECT_EQ(c.startElement, s.element) << c.p.x << "," << c.p.y;
        EXPECT_EQ(c.startOffset, s.offset) << c.p.x << "," << c.p.y;
        EXPECT_EQ(c.endElement, e.element) << c.p.x << "," << c.p.y;
        EXPECT_EQ(c.endOffset, e.offset) << c.p.x << "," << c.p.y;
    }
    // The element decides first and the offset second, so {one, 5} comes before {two, 0}. A
    // position with element -1 sorts after the real ones, whichever side it is given on.
    TextPosition a = {one, 3}, b = {one, 5}, c = {two, 0}, none = {-1, 0};
    EXPECT_EQ(-1, GDOC_ComparePositions(doc.d, &a, &b));
    EXPECT_EQ(1, GDOC_ComparePositions(doc.d, &b, &a));
    EXPECT_EQ(0, GDOC_ComparePositions(doc.d, &a, &a));
    EXPECT_EQ(-1, GDOC_ComparePositions(doc.d, &b, &c));
    EXPECT_EQ(-1, GDOC_ComparePositions(doc.d, &c, &none));
    EXPECT_EQ(1, GDOC_ComparePositions(doc.d, &none, &c));
}

TEST_F(View, ExtendingTheSelectionRepaintsOnlyWhatChanged)
{
    doc.Text(Rect(0, 0, 300, 20), "abcdefghijklmnopqrstuvwxyz");
    doc.End();
    Show(300, 100);
    // The document has a single run, so only the offset varies and the element is 0.
    auto pos = [](int offset) { return TextPosition{0, offset}; };
    // "plain" marks a part that loses its highlight and "lit" one that gains it. Going from 5-10
    // to 7-15 unlights 5-7 and lights 10-15, and the shared 7-10 is left alone. When the new range
    // reaches past the old one on both sides, as 1-20 does, one call repaints all of it.
    struct {
        int oldStart, oldEnd;   // -1: no old selection
        int anchor, moving;
        const char *expect;     // kind from-to, ...
    } rows[] = {
        {-1, -1, 5, 10, "lit 5-10"},
        {5, 10, 5, 12, "lit 10-12"},           // equal start, end after
        {5, 10, 5, 8, "plain 8-10"},           // equal start, end before
        {5, 10, 3, 10, "lit 3-10"},            // start earlier, equal end
        {5, 10, 7, 10, "plain 5-7"},           // start later, equal end
        {5, 10, 12, 15, "plain 5-10 lit 12-15"},
        {5, 10, 7, 15, "plain 5-7 lit 10-15"},
        {5, 10, 1, 20, "lit 1-20"},
        {5, 10, 7, 8, "plain 5-7 plain 8-10"},
        {5, 10, 10, 2, "lit 2-10"},            // backwards from the old end
    };
    for (auto &row : rows) {
        doc.d->highlightStart = pos(row.oldStart);
        doc.d->highlightEnd = pos(row.oldEnd);
        // pos() fills in element 0, but a missing selection is marked by element -1, so it is set
        // afterwards.
        if (row.oldStart < 0)
            doc.d->highlightStart.element = doc.d->highlightEnd.element = -1;
        // Start() empties the list, so each row sees only its own repaints.
        gRecorder.Start();
        TextPosition a = pos(row.anchor), b = pos(row.moving);
        GDOC_ExtendSelection(w, &a, &b, 0, 0);
        gRecorder.Stop();
        std::string got;
        for (const ViewCall &c : gRecorder.calls)
            if (c.what == "lit" || c.what == "plain")
                got += (got.empty() ? "" : " ") + c.what + " " + std::to_string(c.c) + "-" +
                       std::to_string(c.d);
        EXPECT_EQ(row.expect, got) << row.anchor << ".." << row.moving;
        // The stored selection is in document order even when the pointer moved backwards: 10 to 2
        // is kept as 2-10, and selectionFlag is 0 to tell that the anchor is the later end.
        int lo = row.anchor < row.moving ? row.anchor : row.moving;
        int hi = row.anchor < row.moving ? row.moving : row.anchor;
        EXPECT_EQ(lo, doc.d->highlightStart.offset);
        EXPECT_EQ(hi, doc.d->highlightEnd.offset);
        EXPECT_EQ(row.anchor <= row.moving ? 1 : 0, doc.d->selectionFlag);
    }
}

TEST_F(View, DragSelectsPastTheThresholdAndCopiesTheSelectedText)
{
    int one = doc.Text(Rect(10, 10, 200, 30), "The quick brown fox");
    int two = doc.Text(Rect(10, 30, 200, 50), "jumps over the dog");
    doc.End();
    Show(300, 100);
    int x0 = 10 + Width(one, 4) + 1;   // after "The "
    // The press only prepares the drag. dragSelecting is set at once, but no selection exists
    // until the pointer has moved far enough.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, Point(x0, 15));
    EXPECT_EQ(1, w->dragSelecting);
    Send(WM_MOUSEMOVE, MK_LBUTTON, Point(x0 + 3, 19));   // squared distance 25
    EXPECT_FALSE(GDOC_HasSelection(w));
    Send(WM_MOUSEMOVE, MK_LBUTTON, Point(x0 + 3, 20));   // 3² + 5² = 34
    ASSERT_TRUE(GDOC_HasSelection(w));
    EXPECT_EQ(one, doc.d->highlightStart.element);
    // One pixel past the fifth character, so that the end of the selection lands at offset 5.
    int x1 = 10 + Width(two, 5) + 1;   // after "jumps"
    Send(WM_MOUSEMOVE, MK_LBUTTON, Point(x1, 40));
    Send(WM_LBUTTONUP, 0, Point(x1, 40));
    EXPECT_EQ(0, w->dragSelecting);
    EXPECT_EQ(one, doc.d->highlightStart.element);
    EXPECT_EQ(two, doc.d->highlightEnd.element);
    EXPECT_EQ(5, doc.d->highlightEnd.offset);
    int start = doc.d->highlightStart.offset;
    // The press lies just past the fourth character, so the start may settle on either side of the
    // next one; the expected text below uses the offset actually found.
    EXPECT_GE(start, 4);
    EXPECT_LE(start, 5);

    Send(WM_COMMAND, CMD_COPY, 0);
    // The runs are joined without a line break although they stand on different lines: a start of
    // 4 gives "quick brown foxjumps".
    std::string expect = std::string("The quick brown fox").substr(start) + "jumps";
    EXPECT_EQ(expect, Clipboard());

    // Select All takes every character, the last one included.
    Send(WM_COMMAND, CMD_SELECT_ALL, 0);
    Send(WM_COMMAND, CMD_COPY, 0);
    EXPECT_EQ("The quick brown foxjumps over the dog", Clipboard());
}

TEST_F(View, HoldingThePointerBelowTheViewKeepsScrollingTheSelection)
{
    for (int i = 0; i < 100; i++)
        doc.Text(Rect(10, 10 + 20 * i, 200, 30 + 20 * i), "line of text");
    doc.End();
    Show(300, 2100);
    // Dragging outside the view scrolls by an eighth of the client height, taken here without the
    // extra 1 of the keyboard steps.
    int step = ClientHeight() / 8;
    Send(WM_LBUTTONDOWN, MK_LBUTTON, Point(20, 15));
    // Six pixels to the right give a squared distance of 36, which is past the 25 that does not
    // yet count as a drag.
    Send(WM_MOUSEMOVE, MK_LBUTTON, Point(26, 15));   // the drag starts
    ASSERT_TRUE(GDOC_HasSelection(w));
    int below = ClientHeight() + 30;
    Send(WM_MOUSEMOVE, MK_LBUTTON, Point(20, below));
    EXPECT_EQ(step, w->scrollY);
    // The tick is sent by hand, so the test need not wait. The pointer has not moved since, so the
    // view has to use the position it remembers.
    Send(WM_TIMER, VIEW_DRAG_TIMER, 0);
    EXPECT_EQ(2 * step, w->scrollY);
    EXPECT_GT(doc.d->highlightEnd.element, 5);
    // The release ends the drag, so the tick sent after it must leave the offset at two steps.
    Send(WM_LBUTTONUP, 0, Point(20, below));
    Send(WM_TIMER, VIEW_DRAG_TIMER, 0);   // released: the timer stops itself
    EXPECT_EQ(2 * step, w->scrollY);
    EXPECT_EQ(0, doc.d->highlightStart.element);
}

TEST_F(View, CopyWithoutASelectionReportsThatNothingWasCopied)
{
    doc.Text(Rect(0, 0, 100, 20), "text");
    doc.End();
    Show(100, 100);
    // While recording, the report is stored and does not reach ERR_Report; its id is in field a.
    gRecorder.Start();
    Send(WM_COMMAND, CMD_COPY, 0);
    auto reports = gRecorder.Of("report");
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ(IDS_CANNOT_COPY, reports[0].a);
}

// Asks for the click decision directly, without mouse messages, for one point per kind of target:
// server map, client map, image without a usable map, text link, edges and submit image.
TEST_F(View, ClickTargets)
{
    ImageInfo loaded = {}, missing = {};
    loaded.width = 40;
    loaded.height = 30;
    missing.flags = IMG_NOT_LOADED;
    ClientMap map = {};
    MapArea area = {};
    area.shape = MAP_SHAPE_RECT;
    area.data.rect.left = 0;
    area.data.rect.top = 0;
    area.data.rect.right = 10;
    area.data.rect.bottom = 10;
    // Offsets in an area count from the start of the map's own hrefPool, not from the document's
    // text pool.
    area.hrefOffset = 0;
    char pool[] = "/area.htm";
    map.state = MAP_READY;
    map.areaCount = 1;
    map.areas = &area;
    map.hrefPool = pool;
    map.hrefPoolUsed = sizeof pool;

    int ismap = doc.Image(Rect(100, 100, 140, 130), &loaded, EF_ISMAP, "/cgi/map");
    // The border is taken off before the position is added to the address: (110 - 100 - 2, 105 -
    // 100 - 2) gives "?8,3".
    doc.d->elements[ismap].border = 2;
    int usemap = doc.Image(Rect(200, 100, 240, 130), &loaded, EF_USEMAP, 0);
    // This element has no border, so (205, 105) is (5, 5) in the map and inside the 10 x 10 area,
    // while (230, 125) is (30, 25) and meets no area.
    doc.d->elements[usemap].kindData3.map = &map;
    int unloaded = doc.Image(Rect(300, 100, 340, 130), &missing, EF_USEMAP, 0);
    int link = doc.Text(Rect(10, 10, 60, 30), "link", "/next.htm");
    // Added right after the text link, which is why the table expects it at link + 1.
    DocElement *input = doc.Add(ELEM_INPUT_IMAGE, Rect(400, 100, 420, 120));
    input->flags |= EF_LINK;
    doc.End();
    Show(500, 500);

    struct {
        POINT p;
        int action;
        int element;
        const char *url;
    } cases[] = {
        {{110, 105}, CLICK_FOLLOW, ismap, "/cgi/map?8,3"},
        {{205, 105}, CLICK_FOLLOW, usemap, "/area.htm"},
        {{230, 125}, CLICK_NO_AREA, usemap, ""},
        {{305, 105}, CLICK_UNUSABLE_MAP, unloaded, ""},
        {{20, 20}, CLICK_FOLLOW, link, "/next.htm"},
        {{60, 20}, CLICK_NO_LINK, -1, ""},   // right edge excluded
        {{20, 30}, CLICK_NO_LINK, -1, ""},   // bottom edge excluded
        {{410, 110}, CLICK_SUBMIT, link + 1, ""},
    };
    for (auto &c : cases) {
        int element;
        // One byte more than the longest address, for the closing zero.
        char url[VIEW_URL_MAX + 1];
        int action = GDOC_ClickTarget(w, c.p, &element, url);
        EXPECT_EQ(c.action, action) << c.p.x << "," << c.p.y;
        EXPECT_EQ(c.element, element) << c.p.x << "," << c.p.y;
        // The buffer is compared only for CLICK_FOLLOW; for the other actions the table has no
        // address to expect.
        if (action == CLICK_FOLLOW) {
            EXPECT_STREQ(c.url, url);
        }
    }
    // The images are locals of this test while the document lives until the fixture is destroyed,
    // so their pointers are cleared here.
    for (int i = 0; i < doc.d->elementCount; i++)
        doc.d->elements[i].kindData2.image = 0;
}

TEST_F(View, ClickOnALinkLoadsShiftOpensAWindowCtrlDownloads)
{
    doc.Text(Rect(10, 10, 60, 30), "part", "#part");
    doc.Text(Rect(10, 40, 60, 60), "next", "next.htm");
    doc.End();
    Show(300, 100);
    gRecorder.Start();
    // Press and release at the same point make a click; without movement it does not turn into a
    // selection.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, Point(20, 45));
    Send(WM_LBUTTONUP, 0, Point(20, 45));
    auto loads = gRecorder.Of("load");
    ASSERT_EQ(1u, loads.size());
    EXPECT_EQ("next.htm", loads[0].url);
    EXPECT_EQ("http://h/dir/a.htm", loads[0].referrer);
    EXPECT_EQ(1, loads[0].b);   // added to the history
    EXPECT_EQ(0, loads[0].a);   // not a reload

    // The messages carry no MK_SHIFT or MK_CONTROL, so the view can learn of these keys only from
    // the keyboard state set here.
    SetKeys(true, false);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, Point(20, 15));
    Send(WM_LBUTTONUP, 0, Point(20, 15));
    auto windows = gRecorder.Of("newwindow");
    ASSERT_EQ(1u, windows.size());
    // A new window is given the full address, while the load and the download are given the link
    // as it is written in the document.
    EXPECT_EQ("http://h/dir/a.htm#part", windows[0].url);

    SetKeys(false, true);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, Point(20, 45));
    Send(WM_LBUTTONUP, 0, Point(20, 45));
    auto downloads = gRecorder.Of("download");
    ASSERT_EQ(1u, downloads.size());
    EXPECT_EQ("next.htm", downloads[0].url);
    // The count is still 1, so neither click with a key held also loaded the link in this window.
    EXPECT_EQ(1u, gRecorder.Of("load").size());
}

TEST_F(View, ADragThatEndsOnALinkDoesNotFollowIt)
{
    doc.Text(Rect(10, 10, 200, 30), "plain text here");
    doc.Text(Rect(10, 40, 200, 60), "a link", "next.htm");
    doc.End();
    Show(300, 100);
    gRecorder.Start();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, Point(20, 15));
    // The move covers 10 across and 30 down, a squared distance of 1000, so the release ends a
    // selection even though it happens over the link.
    Send(WM_MOUSEMOVE, MK_LBUTTON, Point(30, 45));
    Send(WM_LBUTTONUP, 0, Point(30, 45));
    EXPECT_TRUE(gRecorder.Of("load").empty());
    EXPECT_TRUE(GDOC_HasSelection(w));
}

TEST_F(View, HoverShowsTheLinkAndLeavingClearsIt)
{
    doc.Text(Rect(10, 10, 60, 30), "link", "http://h/next.htm");
    doc.Text(Rect(10, 40, 60, 60), "plain");
    doc.End();
    Show(300, 100);
    // With no button in wParam the move counts as hovering and cannot start a drag.
    Send(WM_MOUSEMOVE, 0, Point(20, 20));
    EXPECT_STREQ("Link: http://h/next.htm", w->statusText);
    EXPECT_EQ(1, w->pointerOnLink);
    Send(WM_MOUSEMOVE, 0, Point(20, 45));   // plain text
    EXPECT_STREQ("", w->statusText);
    EXPECT_EQ(0, w->pointerOnLink);
    Send(WM_MOUSEMOVE, 0, Point(200, 90));   // nothing there
    EXPECT_EQ(-1, doc.d->hoverElement);
}

TEST_F(View, ContextMenuEnablesTheItemsOfTheElementUnderThePointer)
{
    ImageInfo loading = {};
    loading.width = 40;
    loading.height = 30;
    // A partly loaded image already has its size, so the menu text can show 40x30, but copying is
    // still greyed and loading is offered.
    loading.flags = IMG_PARTIAL;
    int link = doc.Text(Rect(10, 10, 60, 30), "link", "next.htm");
    int image = doc.Image(Rect(100, 10, 140, 40), &loading, 0, 0);
    doc.End();
    Show(300, 100);
    // GetMenuState answers -1 for an id that is not in the menu, and that has the MF_GRAYED bit
    // set, so an absent item counts as greyed here.
    auto state = [](HMENU m, int id) { return GetMenuState(m, id, MF_BYCOMMAND) & MF_GRAYED; };

    // The builder takes its element from contextElement, so this has to be set before each call.
    w->contextElement = link;
    HMENU m = GDOC_BuildContextMenu(w);
    ASSERT_TRUE(m);
    EXPECT_FALSE(state(m, CMD_CLONE_WINDOW));
    EXPECT_TRUE(state(m, CMD_SET_HOME_PAGE));
    EXPECT_TRUE(state(m, CMD_COPY_IMAGE));
    EXPECT_TRUE(state(m, CMD_LOAD_IMAGE));
    for (int id : {CMD_OPEN_LINK, CMD_OPEN_LINK_NEW_WINDOW, CMD_DOWNLOAD_LINK,
                   CMD_ADD_LINK_TO_HOTLIST})
        EXPECT_FALSE(state(m, id)) << id;
    // The caller owns the menu that was built and must destroy it.
    DestroyMenu(m);

    w->contextElement = image;
    m = GDOC_BuildContextMenu(w);
    ASSERT_TRUE(m);
    char text[64];
    GetMenuStringA(m, CMD_COPY_IMAGE, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ("Copy Image (40x30)", text);
    EXPECT_TRUE(state(m, CMD_COPY_IMAGE));
    EXPECT_FALSE(state(m, CMD_LOAD_IMAGE));
    EXPECT_FALSE(state(m, CMD_SET_HOME_PAGE));
    EXPECT_TRUE(state(m, CMD_OPEN_LINK));
    DestroyMenu(m);
    // The image is a local of this test, so the element must not keep its address.
    doc.d->elements[image].kindData2.image = 0;
}

// The pop-up menu opens on the right button's release; choosing its first
// item sends "Clone Window" to the frame, which hands it to the view.
WNDPROC gFrameProcedure;
// The last command id the frame received; a window procedure takes no extra argument, so the
// result is passed through a global.
int gFrameCommand;
// Notes the id of each WM_COMMAND and then hands every message to the frame's own procedure, so
// the frame goes on working as usual.
LRESULT CALLBACK CommandSpy(HWND frame, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        gFrameCommand = LOWORD(wParam);
    return CallWindowProcA(gFrameProcedure, frame, message, wParam, lParam);
}

// Timer callback that plays the user's part. It runs from the menu's own message loop, because the
// call that opened the menu has not returned yet. Until a window of the system's menu class
// "#32768" exists it does nothing and waits for the next tick.
void CALLBACK ChooseFirstItem(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND menu = FindWindowA("#32768", 0);
    if (!menu)
        return;
    // The timer is stopped before the keys are posted, so they are sent only once. Down marks the
    // first item and Return chooses it.
    KillTimer(0, id);
    PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0);
}

TEST_F(View, ThePopUpMenuSendsTheChosenCommandToTheFrame)
{
    doc.Text(Rect(10, 10, 60, 30), "link", "next.htm");
    doc.End();
    Show(300, 100);
    gFrameCommand = 0;
    gFrameProcedure = (WNDPROC)SetWindowLongPtrA(w->frameWindow, GWLP_WNDPROC,
                                                 (LONG_PTR)CommandSpy);
    // Has to be started before the right button's release is sent, since that call does not return
    // while the menu is open.
    UINT_PTR timer = SetTimer(0, 0, 50, ChooseFirstItem);
    gRecorder.Start();
    Send(WM_RBUTTONUP, 0, Point(20, 20));
    // Stops the timer if no menu ever appeared; otherwise the callback has already done so.
    KillTimer(0, timer);
    MSG msg;
    // The chosen command is posted to the frame, so it has to be dispatched while the spy is still
    // in place.
    while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    SetWindowLongPtrA(w->frameWindow, GWLP_WNDPROC, (LONG_PTR)gFrameProcedure);
    // The link is the first element, so the release must have set the context element to index 0.
    EXPECT_EQ(0, w->contextElement);
    EXPECT_EQ(CMD_CLONE_WINDOW, gFrameCommand);
    auto windows = gRecorder.Of("newwindow");
    ASSERT_EQ(1u, windows.size());
    // Cloning opens the document's own address, not that of the link under the pointer.
    EXPECT_EQ("http://h/dir/a.htm", windows[0].url);
}

TEST_F(View, TheFrameMenuFollowsTheDocumentAndTheSelection)
{
    doc.Text(Rect(0, 0, 100, 20), "text");
    doc.End();
    HMENU menu = GetMenu(w->frameWindow);
    ASSERT_TRUE(menu);
    // An id missing from the menu gives -1, whose grey bit is set, so it counts as not enabled.
    auto enabled = [&](int id) { return !(GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED); };
    SetFocus(w->frameWindow);
    // The item states are worked out when a menu is about to open, so the message is sent again
    // after each change before they are read.
    Send(WM_INITMENU, (WPARAM)menu, 0);   // no document
    EXPECT_FALSE(enabled(CMD_SAVE_AS));
    EXPECT_FALSE(enabled(CMD_SELECT_ALL));
    EXPECT_TRUE(enabled(CMD_NEW_WINDOW));

    Show(100, 100);
    Send(WM_INITMENU, (WPARAM)menu, 0);
    EXPECT_TRUE(enabled(CMD_SAVE_AS));
    EXPECT_TRUE(enabled(CMD_SELECT_ALL));
    EXPECT_FALSE(enabled(CMD_COPY));         // nothing selected
    EXPECT_FALSE(enabled(CMD_FIND_AGAIN));   // nothing searched yet
    EXPECT_FALSE(enabled(CMD_VIEW_SOURCE));  // no source kept

    // Selecting "te" should enable Copy, and a remembered search text should enable Find Again;
    // both were greyed just above.
    TextPosition a = {0, 0}, b = {0, 2};
    GDOC_ExtendSelection(w, &a, &b, 0, 0);
    strcpy(w->searchText, "te");
    Send(WM_INITMENU, (WPARAM)menu, 0);
    EXPECT_TRUE(enabled(CMD_COPY));
    EXPECT_TRUE(enabled(CMD_FIND_AGAIN));
    w->searchText[0] = 0;
}

TEST_F(View, MenuCommandsReachTheirHandlers)
{
    int link = doc.Text(Rect(10, 10, 60, 30), "The title", "#sec");
    doc.End();
    Show(300, 100);
    // The link commands act on contextElement, which a right click would have set.
    w->contextElement = link;
    gRecorder.Start();
    Send(WM_COMMAND, CMD_OPEN_LINK, 0);
    Send(WM_COMMAND, CMD_OPEN_LINK_NEW_WINDOW, 0);
    Send(WM_COMMAND, CMD_DOWNLOAD_LINK, 0);
    Send(WM_COMMAND, CMD_CLONE_WINDOW, 0);
    // No handler has this number. The view must report it, with its own function's name and the
    // number in the text, instead of ignoring it.
    Send(WM_COMMAND, 999, 0);
    auto loads = gRecorder.Of("load");
    ASSERT_EQ(1u, loads.size());
    EXPECT_EQ("#sec", loads[0].url);
    EXPECT_EQ(1, loads[0].a);   // open link reloads
    auto windows = gRecorder.Of("newwindow");
    // One window comes from the link and one from the clone command, in the order sent.
    ASSERT_EQ(2u, windows.size());
    EXPECT_EQ("http://h/dir/a.htm#sec", windows[0].url);
    EXPECT_EQ("http://h/dir/a.htm", windows[1].url);   // the clone
    ASSERT_EQ(1u, gRecorder.Of("download").size());
    auto reports = gRecorder.Of("report");
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ(IDS_TEXT_PAIR, reports[0].a);
    EXPECT_NE(std::string::npos, reports[0].url.find(
                                     "Function 'GDOC_OnCommand' is not implemented for window "
                                     "type '999'."));

    // The link's address once in the hotlist; a second time is refused.
    gRecorder.Start();
    Send(WM_COMMAND, CMD_ADD_TO_HOTLIST, 0);
    Send(WM_COMMAND, CMD_ADD_TO_HOTLIST, 0);
    reports = gRecorder.Of("report");
    // Two commands give a single report, so the first one was accepted without a message.
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ(IDS_HOTLIST_DUPLICATE, reports[0].a);
}

TEST_F(View, BackgroundFollowsTheDocumentColourUnlessAttributesAreIgnored)
{
    doc.End();
    doc.d->docFlags |= DOC_FLAG_BGCOLOR;
    doc.d->backgroundColor = RGB(0, 128, 255);
    Show(100, 100);
    gPrefs.Background_Color = RGB(255, 255, 0);
    // The document's colour wins while its attributes count; with them ignored the colour from the
    // preferences is used.
    struct {
        int ignore;
        COLORREF expect;
    } cases[] = {{0, RGB(0, 128, 255)}, {1, RGB(255, 255, 0)}};
    for (auto &c : cases) {
        gPrefs.Ignore_Document_Attributes = c.ignore;
        gPrefs.Use_System_Colors = 0;
        // Asks for the background to be erased as well, and UpdateWindow paints at once, so the
        // pixel read below shows the new colour.
        InvalidateRect(w->viewWindow, 0, TRUE);
        UpdateWindow(w->viewWindow);
        HDC dc = GetDC(w->viewWindow);
        // The document holds only its end marker, so any point of the view shows plain background.
        COLORREF got = GetPixel(dc, 5, 5);
        ReleaseDC(w->viewWindow, dc);
        EXPECT_EQ(c.expect, got) << c.ignore;
    }
    // The preferences are global, so later tests must find document attributes in force again.
    gPrefs.Ignore_Document_Attributes = 0;
}

TEST_F(View, FormsSubmitTheirFieldsAsEncodedPairs)
{
    Show(300, 300);
    FormControl controls[6] = {};
    // Adds one form element with its name, value and control. With a windowText it also makes a
    // real child window, whose content or check mark is what gets submitted; the two buttons go
    // without one.
    auto field = [&](int kind, const char *name, const char *value, FormControl *control,
                     const char *windowText) {
        // The count is read before Add() raises it, so each element lies 10 pixels lower than the
        // one before: element 1 spans 10 to 18.
        DocElement *e = doc.Add(kind, Rect(10, 10 * doc.d->elementCount, 60, 10 * doc.d->elementCount + 8));
        if (name) {
            e->nameOffset = doc.Offset(name);
            e->nameLength = (uint16_t)strlen(name);
        }
        if (value) {
            e->textOffset = doc.Offset(value);
            e->textLength = (uint16_t)strlen(value);
        }
        e->control = control;
        // Ties the control to the form by element index, so the form's begin element has to be the
        // first one added.
        control->formElement = 0;
        if (windowText)
            control->controlWindow = CreateWindowA(
                kind == ELEM_INPUT_CHECKBOX ? "BUTTON" : "EDIT", windowText,
                WS_CHILD | (kind == ELEM_INPUT_CHECKBOX ? BS_AUTOCHECKBOX : 0), 0, 0, 10, 10,
                w->viewWindow, 0, gApp.instance, 0);
        return doc.d->elementCount - 1;
    };
    // The pointer stays usable while fields are added, because Add() never moves the element
    // array; the method is changed through it further down.
    DocElement *form = doc.Add(ELEM_FORM_BEGIN, Rect(0, 0, 0, 0));
    form->hrefOffset = doc.Offset("http://h/cgi/find?x=1");
    form->hrefLength = (uint16_t)strlen("http://h/cgi/find?x=1");
    // With method 1 the pairs go into the address; method 2, set further down, sends them as the
    // body.
    form->method = 1;
    field(ELEM_INPUT_TEXT, "q", 0, &controls[0], "a b&c=d");
    int box = field(ELEM_INPUT_CHECKBOX, "opt", 0, &controls[1], "");
    field(ELEM_INPUT_TEXT, 0, 0, &controls[2], "");   // no name, empty
    int submit = field(ELEM_INPUT_SUBMIT, "go", "Search", &controls[3], 0);
    int image = field(ELEM_INPUT_IMAGE, "map", 0, &controls[4], 0);
    doc.d->elements[image].border = 2;
    doc.Add(ELEM_FORM_END, Rect(0, 0, 0, 0));
    doc.End();
    // The checkbox has no value of its own, so while checked it is sent as "opt=on"; unchecked, it
    // gives no pair at all.
    SendMessageA(controls[1].controlWindow, BM_SETCHECK, BST_CHECKED, 0);

    gRecorder.Start();
    FORM_Submit(w, submit, 0);
    SendMessageA(controls[1].controlWindow, BM_SETCHECK, BST_UNCHECKED, 0);
    const DocElement *img = &doc.d->elements[image];
    // The border of 2 is added here because the submission takes it off again, which leaves
    // map.x=12 and map.y=7.
    POINT p = {img->rect.left + 2 + 12, img->rect.top + 2 + 7};
    FORM_Submit(w, image, &p);
    form->method = 2;
    FORM_Submit(w, box, 0);   // Enter in a field: no button pair
    auto loads = gRecorder.Of("load");
    ASSERT_EQ(3u, loads.size());
    // The pairs follow another "?" even though the action already has a query. A space becomes
    // "+", "&" becomes %26 and "=" becomes %3D. The field without name or content still gives a
    // bare "=", and only the button that was pressed adds its pair.
    EXPECT_EQ("http://h/cgi/find?x=1?q=a+b%26c%3Dd&opt=on&=&go=Search", loads[0].url);
    EXPECT_EQ("http://h/cgi/find?x=1?q=a+b%26c%3Dd&=&map.x=12&map.y=7", loads[1].url);
    EXPECT_EQ("http://h/cgi/find?x=1", loads[2].url);   // POST: the action as it stands
    EXPECT_EQ("q=a+b%26c%3Dd&=", loads[2].body);
    EXPECT_EQ("http://h/dir/a.htm", loads[2].referrer);
    for (auto &c : controls)
        if (c.controlWindow)
            DestroyWindow(c.controlWindow);
}

TEST_F(View, SaveAsWritesTheSourceAsItCameOrTheText)
{
    doc.Text(Rect(0, 0, 100, 20), "Hello");
    doc.End();
    Show(100, 100);
    char dir[MAX_PATH], path[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    // A unique number of 0 makes Windows choose the name and create the file, so it exists from
    // here on and is deleted at the end.
    GetTempFileNameA(dir, "vst", 0, path);
    gRecorder.Start();
    // The last argument chooses the form: 1 saves the HTML source, 0 the document's text. Without
    // a source the call returns 0 and reports it.
    EXPECT_EQ(0, GDOC_SaveDocument(w, path, 1));   // no source kept
    ByteBuffer *source = BUF_New();
    // The two kinds of line end are mixed on purpose, so any conversion while saving would show.
    const char html[] = "<P>one\r\ntwo\n";
    // The size of the array includes the closing zero, which is not part of the source.
    BUF_PutBlock(source, html, sizeof html - 1);
    doc.d->source = source;
    EXPECT_EQ(1, GDOC_SaveDocument(w, path, 1));
    auto read = [&]() {
        std::string text;
        // Opened in binary mode, since text mode would turn "\r\n" into "\n" on reading and hide a
        // change.
        FILE *f = fopen(path, "rb");
        char buffer[256];
        size_t n;
        while (f && (n = fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, n);
        if (f)
            fclose(f);
        return text;
    };
    EXPECT_EQ(std::string(html), read());   // line ends as they came
    EXPECT_EQ(1, GDOC_SaveDocument(w, path, 0));
    EXPECT_EQ("Hello", read());
    EXPECT_EQ(0, GDOC_SaveDocument(w, "Z:\\no\\such\\dir\\x.htm", 1));
    auto reports = gRecorder.Of("report");
    ASSERT_EQ(2u, reports.size());
    EXPECT_EQ(IDS_NO_HTML_SOURCE, reports[0].a);
    EXPECT_EQ(IDS_CANNOT_SAVE, reports[1].a);
    EXPECT_EQ("Z:\\no\\such\\dir\\x.htm", reports[1].url);
    // HandDoc does not free a source buffer, so the test detaches its own and deletes it.
    doc.d->source = 0;
    BUF_Delete(source);
    DeleteFileA(path);
}

TEST_F(View, ImagesGoToTheClipboardAsPackedBitmaps)
{
    // The number of colour table entries that belong to each depth; a 24-bit picture has none.
    struct {
        int bits, colours;
    } depths[] = {{1, 2}, {4, 16}, {8, 256}, {24, 0}};
    for (auto &depth : depths) {
        int width = 13, height = 3;
        // Rows are rounded up to 4 bytes. For 13 pixels that gives 4, 8, 16 and 40 bytes at 1, 4,
        // 8 and 24 bits.
        int row = (width * depth.bits + 31) / 32 * 4;
        // There is always room for 256 colours, and all are filled in, so copying too many for the
        // depth would put the pixels in the wrong place.
        std::vector<unsigned char> header(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        BITMAPINFO *info = (BITMAPINFO *)header.data();
        info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info->bmiHeader.biWidth = width;
        info->bmiHeader.biHeight = height;
        info->bmiHeader.biPlanes = 1;
        info->bmiHeader.biBitCount = (WORD)depth.bits;
        for (int i = 0; i < 256; i++)
            info->bmiColors[i].rgbRed = (BYTE)i;
        std::vector<unsigned char> bits(row * height);
        for (size_t i = 0; i < bits.size(); i++)
            bits[i] = (unsigned char)(i * 7);
        ImageInfo image = {};
        image.header = info;
        image.bits = bits.data();
        HGLOBAL packed = GDOC_PackImageDIB(&image);
        ASSERT_TRUE(packed);
        size_t colours = depth.colours * sizeof(RGBQUAD);
        // Only a lower bound is checked, because GlobalSize may be larger than the size asked for.
        ASSERT_LE(sizeof(BITMAPINFOHEADER) + colours + bits.size(), GlobalSize(packed))
            << depth.bits;
        const unsigned char *p = (const unsigned char *)GlobalLock(packed);
        // The packed form is header, colour table and pixels without gaps; at 1 bit the pixels
        // start at 40 + 2 * 4 = 48.
        EXPECT_EQ(0, memcmp(p, info, sizeof(BITMAPINFOHEADER) + colours));
        EXPECT_EQ(0, memcmp(p + sizeof(BITMAPINFOHEADER) + colours, bits.data(), bits.size()));
        GlobalUnlock(packed);
        // This block was never given to the clipboard, so the test has to free it.
        GlobalFree(packed);
        EXPECT_EQ(1, GDOC_CopyImageToClipboard(w->viewWindow, &image));
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    }
}

// A page through the real converter, builder and layout into this window.
void Load(WindowRecord *w, const std::string &html)
{
    Request *request = REQ_New();
    request->address = URLREC_New("http://h/page.htm");
    Stream *stream = HTML_ToPresent(w, request, NULL, 0, 0, NULL);
    // The stream's write function takes a writable buffer, so it is given a copy of the page.
    std::string copy = html;
    stream->cls->write(stream, &copy[0], (int)copy.size());
    // Ends the stream; callers look at w->currentDoc only after this.
    stream->cls->free(stream);
    // The address is reached through the request, so it has to be freed first.
    URLREC_Free(request->address);
    REQ_Free(request);
}

TEST_F(View, ALoadedDocumentIsLaidOutForTheViewAndPaintedOnItsColour)
{
    std::string html = "<BODY BGCOLOR=#00FF00><H1>Title</H1>";
    // Two hundred paragraphs make the page taller than the view, so there is a range to scroll.
    for (int i = 0; i < 200; i++)
        html += "<P>Paragraph " + std::to_string(i);
    Load(w, html);
    ASSERT_TRUE(w->currentDoc);
    Document *d = w->currentDoc;
    RECT area;
    GDOC_GetScrollArea(w, &area);
    // The page must have been laid out for the area the view has now, or the text would be wrapped
    // for another width.
    EXPECT_TRUE(EqualRect(&area, &d->layoutRect));
    EXPECT_GT(d->maxScrollY, 0);
    int extra = d->styleSheet->metric[STY_TOP_MARGIN];
    // The same rule as for the hand-made tall document, here with the extent the real layout
    // found.
    EXPECT_EQ((d->extentHeight + extra) / d->scrollUnit, Bar(SB_VERT).nMax);
    Send(PM_KEY_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(d->maxScrollY, w->scrollY);
    InvalidateRect(w->viewWindow, 0, TRUE);
    UpdateWindow(w->viewWindow);
    HDC dc = GetDC(w->viewWindow);
    // The paragraphs are short, so a point close to the right edge shows only the page's
    // background.
    EXPECT_EQ(RGB(0, 255, 0), GetPixel(dc, area.right - 2, area.bottom - 20));
    ReleaseDC(w->viewWindow, dc);
    EXPECT_EQ(0, w->needsReformat);
}

// The top-left part of the view's client area (at most 400 x 160) as
// 32-bit pixels, top row first.
std::vector<uint32_t> Capture(HWND view, int *width, int *height)
{
    RECT r;
    GetClientRect(view, &r);
    *width = r.right < 400 ? r.right : 400;
    *height = r.bottom < 160 ? r.bottom : 160;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = *width;
    // A negative height asks for the top row first, which is the order the comparison uses.
    info.bmiHeader.biHeight = -*height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *bits = 0;
    HDC screen = GetDC(view);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, 0, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, *width, *height, screen, 0, 0, SRCCOPY);
    // GDI may hold drawing back, so it is flushed before the bitmap's memory is read directly.
    GdiFlush();
    // The pixels are copied out here because deleting the bitmap also frees the memory behind
    // bits.
    std::vector<uint32_t> pixels((uint32_t *)bits, (uint32_t *)bits + *width * *height);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(view, screen);
    // The fourth byte of a 32-bit pixel carries no colour, so it is cleared to keep it out of the
    // comparison.
    for (uint32_t &p : pixels)
        p &= 0xFFFFFF;
    return pixels;
}

// Turns a Unix directory from the environment into a path on Wine's Z: drive: "/src" with "/a.bmp"
// becomes "Z:\src\a.bmp". An unset variable is replaced by ".".
std::string WinePath(const char *variable, const std::string &tail)
{
    const char *unix = getenv(variable);
    std::string path = std::string("Z:") + (unix ? unix : ".") + tail;
    for (char &c : path)
        if (c == '/')
            c = '\\';
    return path;
}

bool SaveBmp(const std::string &path, const std::vector<uint32_t> &pixels, int width, int height)
{
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    // Pixels of 4 bytes need no row padding, so 400 x 160 gives 54 + 256000 = 256054 bytes.
    file.bfSize = file.bfOffBits + 4 * width * height;
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = -height;
    info.biPlanes = 1;
    info.biBitCount = 32;
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    fwrite(&file, sizeof file, 1, f);
    fwrite(&info, sizeof info, 1, f);
    fwrite(pixels.data(), 4, pixels.size(), f);
    // Buffered data may only be written at the close, so its result decides whether the save
    // succeeded.
    return fclose(f) == 0;
}

// Pixels that differ from tests/shell/view_ref/<name>.bmp (all of them
// without a reference).  LUMERET_UPDATE_REFERENCES=1 writes it anew.
int DifferFromReference(const std::vector<uint32_t> &pixels, int width, int height,
                        const char *name)
{
    std::string ref = WinePath("TEST_SOURCE_DIR", std::string("/tests/shell/view_ref/") + name +
                                                      ".bmp");
    const char *update = getenv("LUMERET_UPDATE_REFERENCES");
    // A failed write gives -1, which is not 0 either, so the calling test fails instead of passing
    // without a reference.
    if (update && *update == '1')
        return SaveBmp(ref, pixels, width, height) ? 0 : -1;
    // Starts with all pixels counted as different. Only a reference that can be read in full and
    // has the same width and height resets this to 0 and is compared pixel by pixel.
    int differ = width * height;
    FILE *f = fopen(ref.c_str(), "rb");
    if (f) {
        BITMAPFILEHEADER file;
        BITMAPINFOHEADER info;
        std::vector<uint32_t> want(pixels.size());
        if (fread(&file, sizeof file, 1, f) == 1 && fread(&info, sizeof info, 1, f) == 1 &&
            info.biWidth == width && info.biHeight == -height &&
            fread(want.data(), 4, want.size(), f) == want.size()) {
            differ = 0;
            for (size_t i = 0; i < want.size(); i++)
                differ += (want[i] & 0xFFFFFF) != pixels[i];
        }
        fclose(f);
    }
    // On a difference the picture just painted is saved in the build directory, so it can be laid
    // beside the reference.
    if (differ)
        SaveBmp(WinePath("TEST_BINARY_DIR", std::string("/view_") + name + "_actual.bmp"), pixels,
                width, height);
    return differ;
}

TEST_F(View, APageMadeCurrentIsPaintedWithItsSelection)
{
    // The reference picture depends on these colours and on the underline, so they are fixed for
    // the test and the old preferences are put back at the end.
    Preferences saved = gPrefs;
    gPrefs.Text_Color = RGB(0, 0, 0);
    gPrefs.Anchor_Color = RGB(0, 0, 255);
    gPrefs.Background_Color = RGB(255, 255, 255);
    gPrefs.Use_System_Colors = 0;
    gPrefs.Ignore_Document_Attributes = 0;
    gPrefs.Anchor_Underline = 1;
    Load(w, "<TITLE>Page</TITLE><H1>A heading</H1><P>Some text with <A HREF=\"next.htm\">a "
            "link</A> in it.<HR><UL><LI>one<LI>two</UL><PRE>fixed   text</PRE>");
    ASSERT_TRUE(w->currentDoc);
    Document *d = w->currentDoc;
    // select from the start of the paragraph's first run to inside the link
    int first = -1, link = -1;
    // Follows the next indexes until -1 and keeps the first run that starts with "Some" and the
    // first text run that is a link.
    for (int i = 0; i >= 0; i = d->elements[i].next) {
        if (d->elements[i].kind == ELEM_TEXT && first < 0 &&
            std::string(TXT_At(&d->text, d->elements[i].textOffset), 4) == "Some")
            first = i;
        if (d->elements[i].kind == ELEM_TEXT && (d->elements[i].flags & EF_LINK) && link < 0)
            link = i;
    }
    ASSERT_GE(first, 0);
    ASSERT_GE(link, 0);
    // From the "t" of "text" to just after the "a" of "a link", so the highlight crosses from
    // plain text into a link.
    TextPosition a = {first, 5}, b = {link, 1};
    GDOC_ExtendSelection(w, &a, &b, 0, 0);
    // Repaints the whole view, so the picture comes from a full paint and not from the partial
    // repaint of the selection call.
    InvalidateRect(w->viewWindow, 0, TRUE);
    UpdateWindow(w->viewWindow);
    int width, height;
    std::vector<uint32_t> pixels = Capture(w->viewWindow, &width, &height);
    EXPECT_EQ(0, DifferFromReference(pixels, width, height, "page"));
    gPrefs = saved;
}

}  // namespace
