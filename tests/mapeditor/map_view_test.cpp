// The map window as a user meets it: the picture painted at every zoom
// (against the pixels ImageMagick decodes from the same file), areas of
// every kind drawn with the palette's tools and the real mouse, selected,
// moved, resized and cancelled, the area list's order, copy and paste,
// deleting a polygon's point from its context menu, the vertex limit, and
// the status bar's fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "dialog_driver.h"
#include "map_test_util.h"
#include "mapeditor/mainfrm.h"
#include "mapeditor/static_ctl.h"
#include "mapeditor/tessary_app.h"
#include "mapeditor/tessary_view.h"
#include "test_pictures.h"
#include "tessary_dialog_ids.h"
#include "tessary_ids.h"

namespace {

std::string SourcePicture(const std::string& name)
{
    const char* unix = getenv("TEST_SOURCE_DIR");
    std::string path = std::string("Z:") + (unix ? unix : "") + "/tests/mapeditor/pictures/" + name;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Runs the thread's messages for a while.
void Pump(int ms)
{
    DWORD end = GetTickCount() + ms;
    do {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(5);
    } while ((int)(end - GetTickCount()) > 0);
}

// Runs the thread's messages until the state is reached, for at most a while.
bool PumpUntil(const std::function<bool()>& reached, int ms = 2000)
{
    DWORD end = GetTickCount() + ms;
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (reached())
            return true;
        if ((int)(end - GetTickCount()) <= 0)
            return false;
        MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
    }
}

// The user: a second thread moves the real mouse and presses its buttons
// and keys while this thread runs the editor's messages.
void AsUser(const std::function<void()>& gestures)
{
    std::atomic<bool> done{ false };
    std::thread user([&] {
        Sleep(50);
        gestures();
        Sleep(50);
        done = true;
    });
    while (!done)
        Pump(10);
    user.join();
    Pump(150);
}

void SendMouse(DWORD flags, int sx = 0, int sy = 0)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
        in.mi.dx = (sx * 65535 + (w - 1) / 2) / (w - 1);
        in.mi.dy = (sy * 65535 + (h - 1) / 2) / (h - 1);
    }
    SendInput(1, &in, sizeof(in));
    Sleep(25);
}

// Mouse gestures at client positions of a window.
struct Mouse {
    HWND hWnd;
    void MoveTo(int x, int y) const
    {
        POINT p = { x, y };
        ClientToScreen(hWnd, &p);
        SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, p.x, p.y);
    }
    void Click(int x, int y) const
    {
        MoveTo(x, y);
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        SendMouse(MOUSEEVENTF_LEFTUP);
    }
    void Drag(int x0, int y0, int x1, int y1) const
    {
        MoveTo(x0, y0);
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        MoveTo((x0 + x1) / 2, (y0 + y1) / 2);
        MoveTo(x1, y1);
        SendMouse(MOUSEEVENTF_LEFTUP);
    }
    void RightClick(int x, int y) const
    {
        MoveTo(x, y);
        SendMouse(MOUSEEVENTF_RIGHTDOWN);
        SendMouse(MOUSEEVENTF_RIGHTUP);
    }
};

void SendKey(WORD vk, DWORD flags)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = flags;
    SendInput(1, &in, sizeof(in));
    Sleep(30);
}

void Key(WORD vk)
{
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = vk;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
    Sleep(40);
}

// The window's client pixels, top row first, as 0xRRGGBB.
struct Pixels {
    int w = 0, h = 0;
    std::vector<DWORD> px;
    DWORD At(int x, int y) const { return px[y * w + x]; }
};

Pixels Grab(HWND hWnd)
{
    Pixels out;
    RECT rc;
    GetClientRect(hWnd, &rc);
    out.w = rc.right;
    out.h = rc.bottom;
    HDC hdc = GetDC(hWnd);
    HDC mem = CreateCompatibleDC(hdc);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = out.w;
    bi.bmiHeader.biHeight = -out.h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    HBITMAP dib = CreateDIBSection(hdc, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, out.w, out.h, hdc, 0, 0, SRCCOPY);
    GdiFlush();
    out.px.assign((DWORD*)bits, (DWORD*)bits + out.w * out.h);
    for (DWORD& p : out.px)
        p &= 0xFFFFFF;
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
    ReleaseDC(hWnd, hdc);
    return out;
}

DWORD Rgb(COLORREF c)
{
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// How many pixels of the column (or row) between a and b have the colour.
int CountOnColumn(const Pixels& p, int x, int y0, int y1, DWORD colour)
{
    int n = 0;
    for (int y = y0; y <= y1; y++)
        n += p.At(x, y) == colour;
    return n;
}

int CountOnRow(const Pixels& p, int y, int x0, int x1, DWORD colour)
{
    int n = 0;
    for (int x = x0; x <= x1; x++)
        n += p.At(x, y) == colour;
    return n;
}

// Answers the message boxes of this thread with the given buttons (then
// OK) and keeps their texts.  It reads windows without sending them
// messages, so that it never waits on this thread while it joins.
class BoxAnswerer {
public:
    explicit BoxAnswerer(std::vector<int> answers = {}) : m_answers(std::move(answers)), m_tid(GetCurrentThreadId())
    {
        m_thread = std::thread([this] { Run(); });
    }
    ~BoxAnswerer()
    {
        m_stop = true;
        m_thread.join();
    }
    std::vector<std::string> Texts()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_texts;
    }

private:
    static BOOL CALLBACK FindBox(HWND h, LPARAM lp)
    {
        char cls[32];
        WCHAR title[64];
        GetClassNameA(h, cls, sizeof(cls));
        InternalGetWindowText(h, title, 64);
        if (strcmp(cls, "#32770") == 0 && IsWindowVisible(h) && lstrcmpW(title, L"Area List") != 0) {
            *(HWND*)lp = h;
            return FALSE;
        }
        return TRUE;
    }
    static BOOL CALLBACK FindText(HWND h, LPARAM lp)
    {
        char cls[32];
        WCHAR text[1024];
        GetClassNameA(h, cls, sizeof(cls));
        int n = InternalGetWindowText(h, text, 1024);
        std::string* best = (std::string*)lp;
        if (lstrcmpiA(cls, "Static") == 0 && n > (int)best->size()) {
            char narrow[1024];
            WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof(narrow), NULL, NULL);
            *best = narrow;
        }
        return TRUE;
    }
    void Run()
    {
        HWND last = NULL;
        while (!m_stop) {
            HWND box = NULL;
            EnumThreadWindows(m_tid, FindBox, (LPARAM)&box);
            if (box != NULL && box != last) {
                std::string text;
                EnumChildWindows(box, FindText, (LPARAM)&text);
                std::lock_guard<std::mutex> lock(m_mutex);
                m_texts.push_back(text);
                int answer = m_next < m_answers.size() ? m_answers[m_next++] : IDOK;
                PostMessageA(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
                last = box;
            }
            Sleep(20);
        }
    }
    std::vector<int> m_answers;
    size_t m_next = 0;
    std::vector<std::string> m_texts;
    std::mutex m_mutex;
    std::atomic<bool> m_stop{ false };
    DWORD m_tid;
    std::thread m_thread;
};

CString ListLine(CTessaryView* pView, int i)
{
    CString s;
    pView->m_areaList.m_list.GetText(i, s);
    return s;
}

class MapWindow : public ::testing::Test {
protected:
    static CMainFrame* s_pFrame;
    static CMultiDocTemplate* s_pTemplate;

    static void SetUpTestSuite()
    {
        RegisterTessaryCtlClass();
        CTessaryApp* pApp = GetTessaryApp();
        pApp->m_prefs = TessaryPrefs();
        if (pApp->m_nClipboardFormat == 0)
            pApp->m_nClipboardFormat = RegisterClipboardFormatA("ZO-Rudiviv");
        s_pFrame = new CMainFrame;
        ASSERT_TRUE(s_pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        pApp->m_pMainWnd = s_pFrame;
        s_pFrame->MoveWindow(0, 0, 900, 700);
        s_pFrame->ShowWindow(SW_SHOW);
        s_pFrame->SetForegroundWindow();
        s_pTemplate = new CMultiDocTemplate(IDR_MAPTYPE, RUNTIME_CLASS(CTessaryDoc), RUNTIME_CLASS(MyMDIChildWnd),
                                            RUNTIME_CLASS(CTessaryView));
        Pump(100);
    }
    static void TearDownTestSuite()
    {
        s_pFrame->DestroyWindow();
        GetTessaryApp()->m_pMainWnd = NULL;
        delete s_pTemplate;
        Pump(50);
    }

    CTessaryView* m_pView = NULL;
    CTessaryDoc* m_pDoc = NULL;
    std::string m_map;

    void TearDown() override
    {
        if (m_pDoc != NULL) {
            m_pDoc->SetModifiedFlag(FALSE);
            m_pDoc->OnCloseDocument();
            Pump(50);
        }
        if (!m_map.empty())
            DeleteFileA(m_map.c_str());
    }

    // Opens a map on the picture with the given areas (map file lines) in
    // a map window of 500 by 400 pixels.
    void Open(const std::string& picture, const std::string& lines = "")
    {
        m_map = TempFile("view test.map");
        ASSERT_TRUE(WriteText(m_map, "#$GIF:" + picture + "\r\n" + lines));
        m_pDoc = static_cast<CTessaryDoc*>(s_pTemplate->OpenDocumentFile(m_map.c_str()));
        ASSERT_NE(m_pDoc, (CTessaryDoc*)NULL);
        POSITION pos = m_pDoc->GetFirstViewPosition();
        m_pView = static_cast<CTessaryView*>(m_pDoc->GetNextView(pos));
        ASSERT_NE(m_pView, (CTessaryView*)NULL);
        CFrameWnd* pChild = m_pView->GetParentFrame();
        pChild->MoveWindow(0, 0, 560, 460);
        s_pFrame->MDIActivate(pChild);
        Pump(150);
    }

    // A 200 by 150 picture of stripes beside the map.
    void OpenDrawingPicture(const std::string& lines = "")
    {
        std::string picture = TempFile("view test.gif");
        ASSERT_TRUE(WriteTempFile(picture, MakeGif(200, 150, 4, PatternPixels(200, 150, 16))));
        Open(picture, lines);
    }

    Mouse ViewMouse() const { return Mouse{ m_pView->m_hWnd }; }

    // Presses the palette's button of the command with the real mouse.
    void PressPaletteButton(UINT nID)
    {
        CToolPalette& palette = m_pView->m_palette;
        CRect rc;
        palette.GetItemRect(palette.CommandToIndex(nID), &rc);
        Mouse m{ palette.m_hWnd };
        AsUser([&] { m.Click(rc.CenterPoint().x, rc.CenterPoint().y); });
    }

    void Command(UINT nID)
    {
        m_pView->GetParentFrame()->SendMessage(WM_COMMAND, nID);
        Pump(50);
    }

    CMapArea* Area(int i) const { return m_pDoc->m_pAreas[i]; }
};

CMainFrame* MapWindow::s_pFrame = NULL;
CMultiDocTemplate* MapWindow::s_pTemplate = NULL;

}  // namespace

// The picture as shown at zoom 1, 2 and 3 is ImageMagick's decoding of it,
// each picture pixel a zoom-by-zoom block; zoom stops at 8 and at 1.
TEST_F(MapWindow, PaintsThePictureAtEveryZoom)
{
    Open(SourcePicture("im256.gif"));
    std::string rgb = ReadWholeFile(SourcePicture("im256.rgb"));
    const int w = 45, h = 31;
    ASSERT_EQ((int)rgb.size(), w * h * 3);
    ASSERT_NE(gpMapStatusBar, (CMapStatusBar*)NULL);
    for (int zoom = 1; zoom <= 3; zoom++) {
        if (zoom == 2)
            PressPaletteButton(ID_ZOOM_IN);
        else if (zoom > 2)
            Command(ID_ZOOM_IN);
        m_pView->UpdateWindow();
        Pump(50);
        EXPECT_EQ(m_pView->m_palette.GetZoom(), zoom);
        EXPECT_STREQ(gpMapStatusBar->GetPaneText(gpMapStatusBar->FindPaneByKey(2026)), CMapStatusBar::ZoomText(zoom));
        Pixels p = Grab(m_pView->m_hWnd);
        int wrong = 0;
        for (int y = 0; y < std::min(p.h, h * zoom); y++) {
            for (int x = 0; x < std::min(p.w, w * zoom); x++) {
                const BYTE* e = (const BYTE*)&rgb[3 * ((y / zoom) * w + x / zoom)];
                wrong += p.At(x, y) != (DWORD)((e[0] << 16) | (e[1] << 8) | e[2]);
            }
        }
        EXPECT_EQ(wrong, 0) << "at zoom " << zoom;
    }
    for (int i = 0; i < 10; i++)
        Command(ID_ZOOM_IN);
    EXPECT_EQ(m_pView->m_palette.GetZoom(), 8);
    for (int i = 0; i < 10; i++)
        Command(ID_ZOOM_OUT);
    EXPECT_EQ(m_pView->m_palette.GetZoom(), 1);
}

// Each of the five tools, chosen on the palette, draws its kind with the
// mouse; the outlines follow the zoom.
TEST_F(MapWindow, DrawsEveryKindWithThePaletteAndTheMouse)
{
    OpenDrawingPicture();
    Mouse m = ViewMouse();
    EXPECT_TRUE(m_pView->m_palette.IsArrowTool()) << "a new window starts with the arrow";

    PressPaletteButton(ID_TOOL_RECT);
    ASSERT_TRUE(m_pView->m_palette.IsRectTool());
    AsUser([&] { m.Drag(20, 20, 60, 50); });
    PressPaletteButton(ID_TOOL_CIRCLE);
    AsUser([&] { m.Drag(100, 20, 130, 30); });   // a 30 by 10 box makes a 30 by 30 circle
    PressPaletteButton(ID_TOOL_ELLIPSE);
    AsUser([&] { m.Drag(70, 100, 20, 80); });    // up and to the left
    PressPaletteButton(ID_TOOL_POINT);
    AsUser([&] { m.Click(150, 100); });
    PressPaletteButton(ID_TOOL_POLYGON);
    AsUser([&] {
        m.Click(100, 80);
        m.MoveTo(120, 85);
        m.Click(140, 90);
        m.MoveTo(130, 110);
        m.Click(120, 130);
        m.MoveTo(110, 100);
        m.Click(101, 81);   // inside the first point's closing box
    });
    ASSERT_EQ(m_pDoc->m_nAreaCount, 5);
    EXPECT_TRUE(m_pDoc->IsModified());
    const struct {
        int kind;
        const char* rect;
    } expected[] = {
        { areaRect, "20,20,60,50" },
        { areaCircle, "100,20,130,50" },
        { areaEllipse, "20,80,70,100" },
        { areaPoint, "145,95,156,106" },
        { areaPolygon, "98,78,143,133" }   // GDI's box of the region, grown by 3,
    };
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(Area(i)->m_nKind, expected[i].kind) << i;
        EXPECT_EQ(RectOf(Area(i)), expected[i].rect) << i;
    }
    EXPECT_EQ(PointsOf(Area(4)), "100,80 140,90 120,130");

    // The rectangle's dotted outline lies one pixel outside it, at every zoom.
    const DWORD outline = Rgb(GetTessaryApp()->m_prefs.defaultColor);
    m_pView->UpdateWindow();
    Pump(50);
    Pixels p = Grab(m_pView->m_hWnd);
    EXPECT_GT(CountOnColumn(p, 19, 22, 48, outline), 8);
    EXPECT_GT(CountOnRow(p, 19, 22, 58, outline), 12);
    EXPECT_EQ(CountOnColumn(p, 25, 22, 48, outline), 0);
    Command(ID_ZOOM_IN);
    m_pView->UpdateWindow();
    Pump(50);
    p = Grab(m_pView->m_hWnd);
    EXPECT_GT(CountOnColumn(p, 39, 44, 96, outline), 16);
    EXPECT_EQ(CountOnColumn(p, 19, 22, 48, outline), 0) << "the unzoomed outline is gone";
    EXPECT_EQ(RectOf(Area(0)), "20,20,60,50") << "zooming keeps the picture geometry";
    Command(ID_ZOOM_OUT);
}

// With the arrow an area is selected, moved by its body and resized by a
// handle; Escape gives the resize back; a drag past the picture stops at it.
TEST_F(MapWindow, SelectsMovesAndResizesWithTheArrow)
{
    OpenDrawingPicture("rect a.htm 20,20 60,50\r\ncircle b.htm 150,50 160,50\r\n");
    Mouse m = ViewMouse();
    PressPaletteButton(ID_TOOL_ARROW);
    ASSERT_TRUE(m_pView->m_palette.IsArrowTool());

    AsUser([&] { m.Drag(40, 35, 50, 45); });
    EXPECT_EQ(m_pView->m_nSelected, 0);
    EXPECT_EQ(RectOf(Area(0)), "30,30,70,60");
    EXPECT_TRUE(m_pDoc->IsModified());

    AsUser([&] { m.Drag(71, 61, 91, 71); });   // the bottom-right handle
    EXPECT_EQ(RectOf(Area(0)), "30,30,90,70");

    AsUser([&] {
        m.MoveTo(91, 71);
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        m.MoveTo(120, 100);
        Key(VK_ESCAPE);
        SendMouse(MOUSEEVENTF_LEFTUP);
    });
    EXPECT_EQ(RectOf(Area(0)), "30,30,90,70") << "Escape restores the starting rectangle";

    // A move across the picture's right edge stops inside it.
    AsUser([&] { m.Drag(60, 50, 400, 50); });
    CRect rc = Area(0)->GetRect();
    EXPECT_LE(rc.right, 200);
    EXPECT_EQ(rc.Width(), 60);

    // Tab goes to the next area, and from the last back to the first.
    m_pView->SetFocus();
    AsUser([&] { Key(VK_TAB); });
    EXPECT_EQ(m_pView->m_nSelected, 1);
    AsUser([&] { Key(VK_TAB); });
    EXPECT_EQ(m_pView->m_nSelected, 0);
    AsUser([&] { Key(VK_LEFT); });
    EXPECT_EQ(m_pView->m_nSelected, 1);

    // Resting on the circle names it in the status bar.
    AsUser([&] {
        m.MoveTo(148, 52);
        m.MoveTo(150, 50);
        Sleep(400);
    });
    EXPECT_EQ(m_pView->m_nFlyby, 1);
    EXPECT_STREQ(gpMapStatusBar->GetPaneText(0), "2: Circle URL=b.htm");
    EXPECT_STREQ(gpMapStatusBar->GetPaneText(gpMapStatusBar->FindPaneByKey(CMapStatusBar::keyCursor)), " 150,  50");
}

// The area list shows the areas in order; its Down button moves the
// selected one; copy and paste step by 10 pixels; Delete removes.
TEST_F(MapWindow, AreaListOrderAndTheClipboard)
{
    OpenDrawingPicture("rect a.htm 20,20 60,50\r\ncircle b.htm 150,50 160,50\r\n");
    AddPolygon(*m_pDoc, { { 100, 80 }, { 140, 90 }, { 120, 130 } }, "", "the third");
    Command(ID_AREA_LIST);
    CAreaListDlg& list = m_pView->m_areaList;
    ASSERT_TRUE(list.IsWindowVisible());
    CRect viewRect, listRect;
    m_pView->GetWindowRect(&viewRect);
    list.GetWindowRect(&listRect);
    EXPECT_EQ(listRect.left, viewRect.right + 3);
    ASSERT_EQ(list.m_list.GetCount(), 3);
    EXPECT_STREQ(ListLine(m_pView, 0), " 1: rect - a.htm");
    EXPECT_STREQ(ListLine(m_pView, 1), " 2: circle - b.htm");
    EXPECT_STREQ(ListLine(m_pView, 2), " 3: poly - the third");
    EXPECT_EQ(list.m_list.GetItemData(2), 1u) << "no URL";
    EXPECT_FALSE(list.m_btnUp.IsWindowEnabled());

    // The user picks the first line and presses Down.
    CRect item, down;
    list.m_list.GetItemRect(0, &item);
    list.m_btnDown.GetWindowRect(&down);
    list.ScreenToClient(&down);
    Mouse inList{ list.m_list.m_hWnd }, inDialog{ list.m_hWnd };
    AsUser([&] { inList.Click(item.left + 20, item.CenterPoint().y); });
    EXPECT_EQ(m_pView->m_nSelected, 0);
    EXPECT_TRUE(list.m_btnDown.IsWindowEnabled());
    AsUser([&] { inDialog.Click(down.CenterPoint().x, down.CenterPoint().y); });
    EXPECT_STREQ(ListLine(m_pView, 0), " 1: circle - b.htm");
    EXPECT_STREQ(ListLine(m_pView, 1), " 2: rect - a.htm");
    EXPECT_EQ(m_pView->m_nSelected, 1);
    EXPECT_TRUE(list.m_btnUp.IsWindowEnabled());

    // Copy the rectangle, paste twice: 10 and 20 pixels down and right.
    Command(ID_EDIT_COPY);
    Command(ID_EDIT_PASTE);
    Command(ID_EDIT_PASTE);
    ASSERT_EQ(m_pDoc->m_nAreaCount, 5);
    EXPECT_EQ(RectOf(Area(3)), "30,30,70,60");
    EXPECT_EQ(RectOf(Area(4)), "40,40,80,70");
    EXPECT_STREQ(Area(4)->m_strURL, "a.htm");
    EXPECT_EQ(m_pView->m_nSelected, 4);
    EXPECT_EQ(list.m_list.GetCount(), 5);

    // A record of another program that no editor writes is refused.
    AreaClipRecord bad = {};
    bad.kind = areaPolygon;
    bad.count = 500;
    ASSERT_TRUE(OpenClipboard(m_pView->m_hWnd));
    EmptyClipboard();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof(bad));
    memcpy(GlobalLock(h), &bad, sizeof(bad));
    GlobalUnlock(h);
    SetClipboardData(GetTessaryApp()->m_nClipboardFormat, h);
    CloseClipboard();
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(m_pDoc->m_nAreaCount, 5);

    // Minimising the map window hides its list.
    CFrameWnd* pChild = m_pView->GetParentFrame();
    pChild->ShowWindow(SW_MINIMIZE);
    Pump(50);
    EXPECT_FALSE(list.IsWindowVisible());
    pChild->ShowWindow(SW_RESTORE);
    s_pFrame->MDIActivate(pChild);
    Pump(50);
    Command(ID_AREA_LIST);
    ASSERT_TRUE(list.IsWindowVisible());

    Command(ID_DELETE_AREA);
    EXPECT_EQ(m_pDoc->m_nAreaCount, 4);
    EXPECT_EQ(m_pView->m_nSelected, -1);
    EXPECT_FALSE(list.m_btnDelete.IsWindowEnabled());
    Command(ID_AREA_LIST);
    EXPECT_FALSE(list.IsWindowVisible());
}

// Overlapping areas: a click takes the earlier, Shift the later (and the
// indicator shows the search from the top); with a drawing tool a click
// inside an area draws anew and Ctrl moves it; the grid is drawn and snaps.
TEST_F(MapWindow, SearchOrderModifiersAndTheGrid)
{
    OpenDrawingPicture("rect a.htm 20,20 80,80\r\nrect b.htm 50,50 110,110\r\n");
    Mouse m = ViewMouse();
    m_pView->m_palette.SelectArrowTool();
    AsUser([&] { m.Click(65, 65); });
    EXPECT_EQ(m_pView->m_nSelected, 0);
    AsUser([&] {
        SendKey(VK_SHIFT, 0);
        m.Click(65, 65);
    });
    EXPECT_EQ(m_pView->m_nSelected, 1);
    EXPECT_EQ(gpMapStatusBar->m_nIndicator, 5);
    AsUser([&] { SendKey(VK_SHIFT, KEYEVENTF_KEYUP); });
    EXPECT_EQ(gpMapStatusBar->m_nIndicator, 0) << "letting Shift go takes the indicator back";
    AsUser([&] { m.Click(65, 65); });
    EXPECT_EQ(m_pView->m_nSelected, 0);

    m_pView->m_palette.SelectRectTool();
    AsUser([&] { m.Drag(30, 30, 45, 45); });
    ASSERT_EQ(m_pDoc->m_nAreaCount, 3) << "a plain drag inside an area draws a new one";
    EXPECT_EQ(RectOf(Area(2)), "30,30,45,45");
    // Wine takes Ctrl's state from the X server at the next mouse event,
    // which an injected key does not reach: this drag is posted.
    HWND h = m_pView->m_hWnd;
    PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(100, 100));
    PostMessageA(h, WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, MAKELPARAM(110, 105));
    PostMessageA(h, WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(110, 105));
    Pump(200);
    EXPECT_EQ(m_pDoc->m_nAreaCount, 3);
    EXPECT_EQ(RectOf(Area(1)), "60,55,120,115") << "Ctrl moves the area under the mouse";

    // The grid: dotted grey lines every 15 pixels; new corners snap to it.
    CSnapGrid& grid = GetTessaryApp()->m_prefs.snapGrid;
    const CSnapGrid saved = grid;
    grid.m_nSizeX = grid.m_nSizeY = 15;
    grid.m_nOffsetX = grid.m_nOffsetY = 0;
    grid.m_nVisibility = CSnapGrid::lines;
    grid.m_bEnabled = FALSE;
    Command(ID_TOGGLE_GRID);
    EXPECT_TRUE(grid.m_bEnabled);
    m_pView->UpdateWindow();
    Pump(50);
    Pixels p = Grab(m_pView->m_hWnd);
    EXPECT_GT(CountOnColumn(p, 135, 0, 149, 0x808080), 30);
    EXPECT_EQ(CountOnColumn(p, 137, 121, 134, 0x808080), 0);
    AsUser([&] { m.Drag(142, 127, 188, 143); });
    ASSERT_EQ(m_pDoc->m_nAreaCount, 4);
    EXPECT_EQ(RectOf(Area(3)), "135,120,180,135");
    // The last line lies just below the 150-row picture; turning the grid
    // off takes it away with the others.
    EXPECT_GT(CountOnRow(p, 150, 0, 199, 0x808080), 50);
    Command(ID_TOGGLE_GRID);
    EXPECT_FALSE(grid.m_bEnabled);
    m_pView->UpdateWindow();
    p = Grab(m_pView->m_hWnd);
    EXPECT_EQ(CountOnRow(p, 150, 0, 199, 0x808080), 0);
    EXPECT_EQ(CountOnColumn(p, 135, 0, 149, 0x808080), 0);
    grid = saved;
}

// Shift held over the map shows the search order's red arrow in the status
// bar, without a click; the map check leaves it there until Shift is let go.
TEST_F(MapWindow, ShiftOverTheMapShowsTheSearchOrder)
{
    OpenDrawingPicture("rect a.htm 20,20 80,80\r\nrect b.htm 50,50 110,110\r\n");
    Mouse m = ViewMouse();
    m_pView->m_palette.SelectArrowTool();
    auto mapCheck = [&] {
        for (int n = 0; n <= m_pDoc->m_nAreaCount; n++)
            m_pDoc->CheckStep(n);
    };
    auto redInIndicator = [] {
        CRect rc;
        gpMapStatusBar->GetItemRect(gpMapStatusBar->FindPaneByKey(CMapStatusBar::keyIndicator), &rc);
        Pixels p = Grab(gpMapStatusBar->m_hWnd);
        int n = 0;
        for (int y = rc.top; y < rc.bottom && y < p.h; y++)
            n += CountOnRow(p, y, rc.left, std::min((int)rc.right, p.w) - 1, 0xFF0000);
        return n;
    };
    AsUser([&] { m.MoveTo(30, 30); });
    mapCheck();
    ASSERT_EQ(gpMapStatusBar->m_nIndicator, 0);
    EXPECT_EQ(redInIndicator(), 0);
    // Shift pressed over the areas, as the mouse rests there.  (A mouse
    // move here would take Shift's state back from the X server, which the
    // injected key does not reach.)
    AsUser([&] {
        m.MoveTo(65, 65);
        SendKey(VK_SHIFT, 0);
    });
    EXPECT_TRUE(PumpUntil([] { return gpMapStatusBar->m_nIndicator == CMapStatusBar::indicatorTopFirst; }));
    mapCheck();
    EXPECT_EQ(gpMapStatusBar->m_nIndicator, CMapStatusBar::indicatorTopFirst) << "the map check keeps it";
    EXPECT_GT(redInIndicator(), 40);
    AsUser([&] { SendKey(VK_SHIFT, KEYEVENTF_KEYUP); });
    EXPECT_TRUE(PumpUntil([] { return gpMapStatusBar->m_nIndicator == 0; }));
    EXPECT_EQ(redInIndicator(), 0);
}

// A new map window, fitted to its picture in a frame of the default size,
// shows the picture's whole width (a picture too tall for it scrolls only
// up and down) and every button of its palette.
TEST_F(MapWindow, NewWindowShowsThePictureAndTheWholePalette)
{
    CRect saved;
    s_pFrame->GetWindowRect(&saved);
    s_pFrame->MoveWindow(0, 0, 768, 576);
    const struct {
        int w, h;
    } pictures[] = { { 400, 300 }, { 200, 150 } };
    for (const auto& pic : pictures) {
        std::string gif = TempFile("fit test.gif");
        ASSERT_TRUE(WriteTempFile(gif, MakeGif(pic.w, pic.h, 4, PatternPixels(pic.w, pic.h, 16))));
        std::string map = TempFile("fit test.map");
        ASSERT_TRUE(WriteText(map, "#$GIF:" + gif + "\r\n"));
        CDocument* pDoc = s_pTemplate->OpenDocumentFile(map.c_str());
        ASSERT_NE(pDoc, (CDocument*)NULL);
        POSITION pos = pDoc->GetFirstViewPosition();
        CTessaryView* pView = static_cast<CTessaryView*>(pDoc->GetNextView(pos));
        CRect client, button, bar;
        pView->GetClientRect(&client);
        CToolPalette& palette = pView->m_palette;
        palette.GetItemRect(palette.CommandToIndex(ID_TEST_MAP), &button);
        palette.GetClientRect(&bar);
        const BOOL hbar = (pView->GetStyle() & WS_HSCROLL) != 0, vbar = (pView->GetStyle() & WS_VSCROLL) != 0;
        pDoc->OnCloseDocument();
        DeleteFileA(map.c_str());
        DeleteFileA(gif.c_str());
        EXPECT_FALSE(hbar) << pic.w << "x" << pic.h;
        EXPECT_GE(client.Width(), pic.w) << pic.w << "x" << pic.h;
        EXPECT_EQ(vbar, client.Height() < pic.h) << pic.w << "x" << pic.h;
        EXPECT_LE(button.right, bar.right) << "Test Map is cut off at " << pic.w << "x" << pic.h;
    }
    s_pFrame->MoveWindow(&saved);
}

// The Window menu names every map window by its title, the active one too.
TEST_F(MapWindow, WindowMenuNamesEveryMap)
{
    OpenDrawingPicture();
    std::string second = TempFile("second view test.map");
    ASSERT_TRUE(WriteText(second, "#$GIF:" + TempFile("view test.gif") + "\r\n"));
    CDocument* pSecond = s_pTemplate->OpenDocumentFile(second.c_str());
    ASSERT_NE(pSecond, (CDocument*)NULL);
    std::vector<std::string> titles, items;
    for (CDocument* pDoc : { (CDocument*)m_pDoc, pSecond }) {
        POSITION pos = pDoc->GetFirstViewPosition();
        CString title;
        pDoc->GetNextView(pos)->GetParentFrame()->GetWindowText(title);
        titles.push_back((LPCSTR)title);
    }
    HMENU bar = GetMenu(s_pFrame->m_hWnd);
    HMENU windows = GetSubMenu(bar, GetMenuItemCount(bar) - 2);
    for (int i = 0; i < GetMenuItemCount(windows); i++) {
        char text[256] = "";
        if (GetMenuItemID(windows, i) >= AFX_IDM_FIRST_MDICHILD &&
            GetMenuStringA(windows, i, text, sizeof(text), MF_BYPOSITION) > 0)
            items.push_back(text);
    }
    pSecond->OnCloseDocument();
    DeleteFileA(second.c_str());
    ASSERT_FALSE(titles[0].empty());
    EXPECT_EQ(items, (std::vector<std::string>{ "&1 " + titles[0], "&2 " + titles[1] }));
}

// URLs given one after another through the area list, with a drawing tool
// current: each edited area goes back to its own outline.
TEST_F(MapWindow, AreaListEditsOneAfterAnother)
{
    OpenDrawingPicture("rect a.htm 20,20 60,50\r\nrect b.htm 80,20 120,50\r\n");
    m_pView->m_palette.SelectRectTool();
    Command(ID_AREA_LIST);
    CAreaListDlg& list = m_pView->m_areaList;
    ASSERT_TRUE(list.IsWindowVisible());
    const DWORD red = Rgb(GetTessaryApp()->m_prefs.selectedColor);
    Mouse inList{ list.m_list.m_hWnd }, inDialog{ list.m_hWnd };
    CRect edit;
    list.m_btnEdit.GetWindowRect(&edit);
    list.ScreenToClient(&edit);
    for (int i = 0; i < 2; i++) {
        // Under Wine the main window, active again after the dialog, can
        // cover the list: the user brings it forward.
        ::SetWindowPos(list.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        CRect item;
        list.m_list.GetItemRect(i, &item);
        const std::string url = "given" + std::to_string(i) + ".htm";
        DialogDriver settings("Area #" + std::to_string(i + 1) + " Settings", [&](HWND h) {
            DialogDriver::Type(h, IDC_URL, url.c_str());
            DialogDriver::Click(h, IDOK);
        });
        AsUser([&] {
            inList.Click(item.left + 20, item.CenterPoint().y);
            inDialog.Click(edit.CenterPoint().x, edit.CenterPoint().y);
        });
        ASSERT_TRUE(PumpUntil([&] { return Area(i)->m_strURL == url.c_str(); })) << i;
        m_pView->UpdateWindow();
        Pixels p = Grab(m_pView->m_hWnd);
        const int left = 20 + 60 * i - 1;
        EXPECT_EQ(CountOnRow(p, 19, left, left + 42, red) + CountOnColumn(p, left, 19, 51, red), 0) << i;
    }
}

// The palette floats in a window of its own, still choosing the view's
// tools, and docks again.
TEST_F(MapWindow, PaletteFloatsAndDocks)
{
    OpenDrawingPicture();
    CToolPalette& palette = m_pView->m_palette;
    CFrameWnd* pChild = m_pView->GetParentFrame();
    CRect viewBefore;
    m_pView->GetWindowRect(&viewBefore);
    CRect rc;
    palette.GetItemRect(palette.GetCount() - 1, &rc);
    Mouse onBar{ palette.m_hWnd };
    AsUser([&] {
        onBar.MoveTo(rc.right + 20, rc.CenterPoint().y);   // beside the last button
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        SendMouse(MOUSEEVENTF_LEFTUP);
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        SendMouse(MOUSEEVENTF_LEFTUP);
    });
    ASSERT_TRUE(palette.IsFloating());
    EXPECT_NE(GetParent(palette.m_hWnd), pChild->m_hWnd);
    EXPECT_TRUE(IsWindowVisible(GetParent(palette.m_hWnd)));
    CRect viewFloating;
    m_pView->GetWindowRect(&viewFloating);
    EXPECT_LT(viewFloating.top, viewBefore.top) << "the view takes the palette's room";

    PressPaletteButton(ID_TOOL_ELLIPSE);
    EXPECT_TRUE(m_pView->m_palette.IsEllipseTool()) << "a floating palette's buttons reach the view";

    // Moved onto the window's left edge, it docks there, one button a row.
    HWND hMini = GetParent(palette.m_hWnd);
    CRect client;
    pChild->GetClientRect(&client);
    pChild->ClientToScreen(&client);
    SetWindowPos(hMini, NULL, client.left + 2, client.top + 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SendMessageA(hMini, WM_EXITSIZEMOVE, 0, 0);
    Pump(50);
    EXPECT_FALSE(palette.IsFloating());
    EXPECT_FALSE(IsWindow(hMini));
    CRect bar, view;
    palette.GetWindowRect(&bar);
    m_pView->GetWindowRect(&view);
    EXPECT_GT(bar.Height(), bar.Width());
    EXPECT_EQ(view.left, bar.right) << "the view lies beside the palette";
    CRect first, second;
    palette.GetItemRect(0, &first);
    palette.GetItemRect(1, &second);
    EXPECT_GT(second.top, first.top);
    PressPaletteButton(ID_TOOL_CIRCLE);
    EXPECT_TRUE(m_pView->m_palette.IsCircleTool());

    // Floating once more and closed: docked again where it was.
    pChild->FloatControlBar(&palette, CPoint(600, 300));
    SendMessageA(GetParent(palette.m_hWnd), WM_CLOSE, 0, 0);
    Pump(50);
    EXPECT_FALSE(palette.IsFloating());
    EXPECT_EQ(GetParent(palette.m_hWnd), pChild->m_hWnd);
    // Floating again, then closing the map: the small window goes too.
    pChild->FloatControlBar(&palette, CPoint(600, 400));
    hMini = GetParent(palette.m_hWnd);
    ASSERT_TRUE(IsWindow(hMini));
    m_pDoc->SetModifiedFlag(FALSE);
    m_pDoc->OnCloseDocument();
    m_pDoc = NULL;
    Pump(50);
    EXPECT_FALSE(IsWindow(hMini));
}

// A right click on a polygon's vertex with the arrow opens its menu; the
// user takes Delete Point with the keyboard.
TEST_F(MapWindow, DeletesAPolygonPointFromItsMenu)
{
    OpenDrawingPicture("poly a.htm 50,50 150,50 150,120 50,120\r\n");
    Mouse m = ViewMouse();
    m_pView->m_palette.SelectArrowTool();
    AsUser([&] {
        m.RightClick(150, 50);
        Sleep(200);
        Key(VK_DOWN);
        Key(VK_RETURN);
    });
    EXPECT_EQ(m_pView->m_nLastContextMenu, (UINT)IDM_ARROW_POINT_MENU);
    EXPECT_EQ(PointsOf(Area(0)), "50,50 150,120 50,120");
    EXPECT_TRUE(m_pDoc->IsModified());

    // A triangle asks first; No keeps it.
    {
        BoxAnswerer answers({ IDNO });
        AsUser([&] {
            m.RightClick(50, 50);
            Sleep(200);
            Key(VK_DOWN);
            Key(VK_RETURN);
            Sleep(300);
        });
        ASSERT_EQ(answers.Texts().size(), 1u);
        EXPECT_EQ(answers.Texts()[0].substr(0, 44), "Warning! If you delete this point, the polyg");
    }
    EXPECT_EQ(m_pDoc->m_nAreaCount, 1);
    EXPECT_EQ(Area(0)->GetPointCount(), 3);
}

// A polygon at its 63rd point takes no more: plotting ends there and says so.
TEST_F(MapWindow, PolygonStopsAtItsVertexLimit)
{
    OpenDrawingPicture();
    m_pView->m_palette.SelectPolygonTool();
    HWND h = m_pView->m_hWnd;
    // Clicks along a zigzag, posted as the mouse would send them.
    for (int i = 0; i < AREA_MAX_VERTICES; i++) {
        LPARAM at = MAKELPARAM(5 + 3 * i, i % 2 ? 40 : 20);
        PostMessageA(h, WM_MOUSEMOVE, 0, at);
        PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageA(h, WM_LBUTTONUP, 0, at);
    }
    BoxAnswerer answers;
    Pump(800);
    ASSERT_EQ(m_pDoc->m_nAreaCount, 1);
    EXPECT_EQ(Area(0)->GetPointCount(), AREA_MAX_VERTICES);
    ASSERT_EQ(answers.Texts().size(), 1u);
    EXPECT_EQ(answers.Texts()[0], "A polygon can have no more than 63 points. The polygon has been closed at its 63rd point.");

    // Escape after two clicks ends the polygon with its two points.
    PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 100));
    PostMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 100));
    PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 100));
    PostMessageA(h, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(PumpUntil([&] { return m_pDoc->m_nAreaCount == 2; }));
    EXPECT_EQ(Area(1)->m_nKind, areaPolygon);
    EXPECT_EQ(PointsOf(Area(1)), "20,100 60,100");
    EXPECT_EQ(m_pView->m_areaList.m_list.GetCount(), 2);
}

// At the largest zoom a drag to the farthest positions a mouse message can
// carry stops at the picture's edges; a move that far is refused.
// Ends the map test's window, as a user's click on Done would.
BOOL CALLBACK PressDoneIfTestWindow(HWND h, LPARAM)
{
    char name[32] = "", text[16] = "";
    GetClassNameA(h, name, sizeof(name));
    GetWindowTextA(GetDlgItem(h, IDOK), text, sizeof(text));
    if (strcmp(name, "#32770") == 0 && IsWindowVisible(h) && strcmp(text, "Done") == 0)
        PostMessageA(h, WM_COMMAND, IDOK, 0);
    return TRUE;
}

VOID CALLBACK PressDoneOfTestWindow(HWND, UINT, UINT_PTR, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), PressDoneIfTestWindow, 0);
}

TEST_F(MapWindow, TrackingStopsAtThePictureAtTheLargestZoom)
{
    OpenDrawingPicture("rect a.htm 10,10 20,20\r\n");
    for (int i = 0; i < 7; i++)
        Command(ID_ZOOM_IN);
    ASSERT_EQ(m_pView->m_palette.GetZoom(), 8);
    m_pView->ScrollToPosition(CPoint(0, 0));
    CMapArea* a = Area(0);
    a->m_rcLimit.SetRect(0, 0, 200, 150);
    HWND h = m_pView->m_hWnd;
    auto drag = [&](int hit, int x0, int y0, int x1, int y1) {
        PostMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x1, y1));
        PostMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(x1, y1));
        return a->TrackMoveResize(hit, m_pView, x0, y0);
    };
    EXPECT_TRUE(drag(2, 160, 160, 32767, 32767));
    EXPECT_EQ(RectOf(a), "10,10,200,150");
    EXPECT_TRUE(drag(0, 80, 80, -32768, -32768));
    EXPECT_EQ(RectOf(a), "0,0,200,150");
    EXPECT_TRUE(drag(2, 1600, 1200, 800, 800));
    EXPECT_EQ(RectOf(a), "0,0,100,100");
    EXPECT_FALSE(drag(hitBody, 400, 400, 32767, 400)) << "a move past the edge is refused";
    EXPECT_EQ(RectOf(a), "0,0,100,100");

    // A map test gives the areas back as they were shown.  The test window
    // runs its own loop: a timer of this thread presses its Done button.
    GetTessaryApp()->m_prefs.neverShowWarning = 1;
    UINT_PTR done = SetTimer(NULL, 0, 300, PressDoneOfTestWindow);
    Command(ID_TEST_MAP);
    KillTimer(NULL, done);
    GetTessaryApp()->m_prefs.neverShowWarning = 0;
    EXPECT_EQ(a->m_nZoom, 8);
    EXPECT_EQ(a->m_rcView, CRect(0, 0, 800, 800));
    for (int i = 0; i < 7; i++)
        Command(ID_ZOOM_OUT);
}

// Snapping and the tracked edges, at the picture's edges and the largest zoom.
TEST(AreaTracking, SnapAndEdgeArithmetic)
{
    CSnapGrid& grid = GetTessaryApp()->m_prefs.snapGrid;
    CSnapGrid saved = grid;
    grid.m_bEnabled = FALSE;
    CMapArea::LoadSnapValues();
    EXPECT_EQ(CMapArea::SnapX(22, 0), 22);
    grid.m_bEnabled = TRUE;
    grid.m_nSizeX = grid.m_nSizeY = 15;
    grid.m_nOffsetX = grid.m_nOffsetY = 0;
    CMapArea::LoadSnapValues();
    EXPECT_EQ(CMapArea::SnapX(22, 0), 15);
    EXPECT_EQ(CMapArea::SnapY(37, 0), 30);
    EXPECT_EQ(CMapArea::SnapX(22, 4), 19) << "the scroll offset counts";
    // Offsets no dialog would allow, from an edited profile.
    grid.m_nOffsetX = INT_MAX;
    grid.m_nSizeX = 0;
    CMapArea::LoadSnapValues();
    int v = CMapArea::SnapX(-32768, INT_MAX);
    EXPECT_EQ(v, -32768) << "a step of 0 is taken as 1, and nothing wraps round";
    grid = saved;
    CMapArea::LoadSnapValues();

    const CRect start(10, 10, 10, 10);
    EXPECT_EQ(CMapArea::TrackedRect(start, 2, 30, 10, 1, areaCircle), CRect(10, 10, 40, 40));
    const CRect circle(0, 0, 20, 20);
    CRect r = CMapArea::TrackedRect(circle, 5, 20, 0, 1, areaCircle);
    EXPECT_EQ(r.Width(), 40);
    EXPECT_EQ(r.Height(), 40);
    EXPECT_EQ(r.CenterPoint().y, 10) << "about its vertical centre";
    r = CMapArea::TrackedRect(CRect(3, 6, 30, 33), 8, 7, 5, 3, areaRect);
    EXPECT_EQ(r.left % 3 + r.top % 3 + r.right % 3 + r.bottom % 3, 0) << "every edge on a multiple of the zoom";
}

// Status bar fields as the view sets them.
TEST(MapStatusBar, FieldsAndIndicatorTips)
{
    const struct {
        int a, b;
        const char* cursor;
        const char* size;
    } cases[] = {
        { 0, 0, "   0,   0", "" },
        { -1, 5, "", "  -1x   5" },
        { 5, -3, "", "   5x  -3" },
        { 12, 2048, "  12,2048", "  12x2048" },
        { -4, -4, "", "" },
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(CMapStatusBar::CursorText(c.a, c.b), c.cursor) << c.a << "," << c.b;
        EXPECT_STREQ(CMapStatusBar::DimensionText(c.a, c.b), c.size) << c.a << "," << c.b;
    }
    EXPECT_STREQ(CMapStatusBar::ZoomText(0), "");
    EXPECT_STREQ(CMapStatusBar::ZoomText(8), "8:1");

    CMapStatusBar bar;
    const struct {
        int state, missing, obscured;
        const char* tip;
    } tips[] = {
        { 0, -1, -1, "" },
        { 3, 0, 2, "Area 2 is obscured" },
        { 4, 5, 0, "Area 5 missing URL" },
        { 5, 1, 1, "" },
    };
    for (const auto& t : tips) {
        bar.m_nIndicator = t.state;
        bar.m_nMissingUrlArea = t.missing;
        bar.m_nObscuredArea = t.obscured;
        EXPECT_STREQ(bar.IndicatorTip(), t.tip) << t.state;
    }
    EXPECT_EQ(bar.FindPaneByKey(CMapStatusBar::keyIndicator), 1);

    // Help requests that open the contents.
    const struct {
        DWORD data;
        UINT cmd;
        BOOL contents;
    } help[] = {
        { 0x20080, HELP_CONTEXT, TRUE },   // the main frame (128)
        { 0x20081, HELP_CONTEXT, TRUE },   // a map window (129)
        { 0x1E000, HELP_CONTEXT, TRUE },   // the framework's commands
        { 0x1EFFF, HELP_CONTEXT, TRUE },
        { 0x1F000, HELP_CONTEXT, FALSE },
        { 0x200E6, HELP_CONTEXT, FALSE },  // a dialog's own topic
        { 0x20080, HELP_CONTENTS, FALSE },
    };
    for (const auto& c : help)
        EXPECT_EQ(CMainFrame::IsContentsRequest(c.data, c.cmd, IDR_MAINFRAME), c.contents) << std::hex << c.data;
    EXPECT_EQ(bar.FindPaneByKey(CMapStatusBar::keyZoom), 8);
}

// The status bar's tips: the indicator's names the area, the others come
// from their strings; panes without a tip give none.
TEST_F(MapWindow, StatusBarTips)
{
    OpenDrawingPicture("rect a.htm 20,20 60,50\r\n");
    CMapStatusBar& bar = *gpMapStatusBar;
    bar.SetIndicator(4);
    bar.m_nMissingUrlArea = 2;
    CRect pane;
    bar.GetItemRect(bar.FindPaneByKey(CMapStatusBar::keyIndicator), &pane);
    Mouse m{ bar.m_hWnd };
    AsUser([&] { m.MoveTo(pane.CenterPoint().x, pane.CenterPoint().y); });
    ASSERT_NE(bar.GetToolTip(), (HWND)NULL);
    auto tip = [&](UINT id) {
        NMTTDISPINFOA info = {};
        info.hdr.hwndFrom = bar.GetToolTip();
        info.hdr.idFrom = id;
        info.hdr.code = TTN_GETDISPINFOA;
        bar.SendMessage(WM_NOTIFY, 0, (LPARAM)&info);
        return std::string(info.lpszText != NULL ? info.lpszText : "");
    };
    EXPECT_EQ(tip(IDS_PANE_INDICATOR), "Area 2 missing URL");
    EXPECT_EQ(tip(IDS_TIP_CURSOR), "Cursor Position");
    EXPECT_EQ(tip(IDS_TIP_ZOOM), "Zoom Level");
    CRect cursorPane, iconPane;
    bar.GetItemRect(3, &cursorPane);
    bar.GetItemRect(2, &iconPane);
    TOOLINFOA ti = {};
    POINT at;
    EXPECT_EQ(bar.OnToolHitTest(cursorPane.CenterPoint(), &ti, &at), (INT_PTR)IDS_TIP_CURSOR);
    POINT centre = cursorPane.CenterPoint();
    bar.ClientToScreen(&centre);
    EXPECT_EQ(at.x, centre.x) << "the tip stands over the pane's centre";
    EXPECT_EQ(bar.OnToolHitTest(iconPane.CenterPoint(), &ti, &at), -1);
    bar.SetIndicator(0);
    EXPECT_EQ(tip(IDS_PANE_INDICATOR), "");
}

// Which context menu a right click opens, by tool and place.
TEST(MapViewMenus, ContextMenuByToolAndPlace)
{
    const struct {
        BOOL arrow, polygon;
        int place;
        UINT menu;
    } cases[] = {
        { TRUE, FALSE, CTessaryView::placeVertex, IDM_ARROW_POINT_MENU },
        { TRUE, FALSE, CTessaryView::placeEdge, IDM_ARROW_EDGE_MENU },
        { TRUE, FALSE, CTessaryView::placeBody, IDM_AREA_MENU },
        { TRUE, FALSE, CTessaryView::placeNone, IDM_MAP_MENU },
        { FALSE, TRUE, CTessaryView::placeVertex, IDM_POLY_POINT_MENU },
        { FALSE, TRUE, CTessaryView::placeEdge, IDM_POLY_EDGE_MENU },
        { FALSE, TRUE, CTessaryView::placeBody, IDM_MAP_MENU },
        { FALSE, FALSE, CTessaryView::placeBody, IDM_MAP_MENU },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTessaryView::ContextMenuFor(c.arrow, c.polygon, c.place), c.menu) << c.arrow << c.polygon << c.place;

    EXPECT_STREQ(CTessaryView::GuideURL("a%db.htm", 6), "a6b.htm");
    EXPECT_STREQ(CTessaryView::GuideURL("a%d%%b.htm", 6), "a%d%%b.htm");
    EXPECT_STREQ(CTessaryView::GuideURL("plain.htm", 6), "plain.htm");
    EXPECT_STREQ(CTessaryView::GuideURL("a%sb", 6), "a%sb");
}
