// Form fields as a user meets them: pages with every kind of field, from a
// file and from the run's nginx, in a real browser window under Xvfb.  The
// field windows sit on their elements, have the sizes and first states the
// page asks for, take typed keys, move the focus with TAB, send the form
// with ENTER, a button or a click on an image input, and reset.  The server
// records every request line and body it receives (form.log of
// tests/servers/nginx.sh), and those bytes are compared with a table.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/app.h"
#include "core/async.h"
#include "core/hashlist.h"
#include "core/prefs.h"
#include "core/strutil.h"
#include "core/window.h"
#include "document/document.h"
#include "document/element.h"
#include "document/forms.h"
#include "document/formsubmit.h"
#include "document/painter.h"
#include "document/textpool.h"
#include "lumeret_shell_ids.h"
#include "net/history.h"
#include "net/load_fixture.h"
#include "net/loadurl.h"
#include "net/netsock.h"
#include "net/socklib.h"
#include "shell/frame.h"
#include "shell/globhist.h"
#include "shell/hidden.h"
#include "shell/view.h"
#include "shell_fixture.h"
#include "view_recorder.h"

namespace {

std::string ServerDir()
{
    const char *dir = getenv("TEST_BINARY_DIR");
    return std::string("Z:") + (dir ? dir : ".") + "/servers/nginx/";
}

int ServerPort()
{
    std::string ports = TEST_ReadFile(ServerDir() + "ports");
    size_t at = ports.find("http=");
    return at == std::string::npos ? 0 : atoi(ports.c_str() + at + 5);
}

std::string ServerUrl(const std::string &path)
{
    return "http://127.0.0.1:" + std::to_string(ServerPort()) + path;
}

// The lines form.log holds: "request line" content-type [body].
std::vector<std::string> FormLog()
{
    std::vector<std::string> lines;
    std::string log = TEST_ReadFile(ServerDir() + "form.log");
    for (size_t at = 0; at < log.size();) {
        size_t end = log.find('\n', at);
        if (end == std::string::npos)
            break;
        lines.push_back(log.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// Dispatches the messages that arrive within the time.
void Pump(int ms = 50)
{
    DWORD until = GetTickCount() + ms;
    do {
        MSG msg;
        while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (ASYNC_AnyThreads())
            ASYNC_RunSlice();
        else
            Sleep(5);
    } while ((int)(GetTickCount() - until) < 0);
}

// Real keyboard input, as the system delivers a user's keys.
void Keys(const std::vector<WORD> &keys, bool up = true)
{
    std::vector<INPUT> in;
    for (WORD k : keys) {
        INPUT i = {};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = k;
        in.push_back(i);
        if (up) {
            i.ki.dwFlags = KEYEVENTF_KEYUP;
            in.push_back(i);
        }
    }
    SendInput((UINT)in.size(), in.data(), sizeof(INPUT));
    Pump();
}

void KeyUp(WORD key)
{
    INPUT i = {};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = key;
    i.ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(1, &i, sizeof i);
    Pump();
}

void Type(const char *text)
{
    for (const char *p = text; *p; p++) {
        SHORT scan = VkKeyScanA(*p);
        std::vector<WORD> keys;
        if (scan & 0x100) {
            INPUT i = {};
            i.type = INPUT_KEYBOARD;
            i.ki.wVk = VK_SHIFT;
            SendInput(1, &i, sizeof i);
        }
        Keys({(WORD)(scan & 0xFF)});
        if (scan & 0x100)
            KeyUp(VK_SHIFT);
    }
}

// A real click of the left button at a point of the view's client area.
void Click(HWND view, POINT p)
{
    ClientToScreen(view, &p);
    SetCursorPos(p.x, p.y);
    Pump(20);
    INPUT in[2] = {};
    for (INPUT &i : in)
        i.type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof(INPUT));
    Pump(100);
}

std::string WindowText(HWND h)
{
    char text[4096] = "";
    GetWindowTextA(h, text, sizeof text);
    return text;
}

class Forms : public ::testing::Test {
protected:
    static std::string dir;
    WindowRecord *w = 0;

    static void SetUpTestSuite()
    {
        TEST_LoadSettings();
        TEST_StartShell();
        dir = TEST_ScratchDir("lumeret-forms");
        // the picture of the image inputs, for the pages read from files
        TEST_WriteFile(dir + "btn.gif", TEST_ReadFile(ServerDir() + "www/btn.gif"));
    }
    static void TearDownTestSuite()
    {
        TEST_StopShell();
        TEST_RemoveTree(dir);
    }
    void TearDown() override
    {
        gRecorder.Stop();
        KeyUp(VK_SHIFT);
        TEST_CloseAllWindows();
    }
    void Open(const std::string &url)
    {
        ASYNC_Init();
        FRAME_OpenNewWindow(url.c_str(), 0, 0, 0, 0, 0, 0);
        w = gWindowList;
        ASSERT_TRUE(w && w->frameWindow);
        ASSERT_EQ(1, TEST_RunUntilIdle());
        ASSERT_TRUE(w->currentDoc);
        ASSERT_EQ("", TEST_ErrorsText(w));
        SetForegroundWindow(w->frameWindow);
        UpdateWindow(w->frameWindow);
        Pump();
    }
    void OpenFile(const char *name, const std::string &html)
    {
        TEST_WriteFile(dir + name, html);
        Open(TEST_FileURL(dir + name));
    }
    Document *D() { return w->currentDoc; }
    std::string Name(int i)
    {
        const DocElement *e = &D()->elements[i];
        return e->nameLength ? std::string(TXT_At(&D()->text, e->nameOffset), e->nameLength) : "";
    }
    // The n-th field (0 first) of a kind with that NAME, in document order.
    int Field(int kind, const char *name, int n = 0)
    {
        for (int i = 0; i < D()->elementCount; i++)
            if (D()->elements[i].kind == kind && Name(i) == name && n-- == 0)
                return i;
        ADD_FAILURE() << "no field " << name;
        return -1;
    }
    HWND Window(int i)
    {
        const FormControl *c = i >= 0 ? D()->elements[i].control : 0;
        return c ? c->controlWindow : 0;
    }
    HWND Window(int kind, const char *name, int n = 0) { return Window(Field(kind, name, n)); }
    // The action of a field's form.
    std::string ActionOf(int field)
    {
        const DocElement *f = &D()->elements[D()->elements[field].control->formElement];
        return std::string(TXT_At(&D()->text, f->hrefOffset), f->hrefLength);
    }
    // The element whose window has the focus, -1 for none.
    int Focused()
    {
        HWND focus = GetFocus();
        for (int i = 0; i < D()->elementCount; i++)
            if (focus && Window(i) == focus)
                return i;
        return -1;
    }
    // The frame in front and the field focused, once the activation that
    // the display may still deliver has passed.
    void FocusField(HWND h)
    {
        for (int tries = 0;
             tries < 40 && (GetFocus() != h || GetForegroundWindow() != w->frameWindow);
             tries++) {
            SetForegroundWindow(w->frameWindow);
            Pump(10);
            SetFocus(h);
            Pump(25);
        }
        ASSERT_EQ(h, GetFocus());
    }
};
std::string Forms::dir;

// Width and height of a window.
SIZE Size(HWND h)
{
    RECT r;
    GetWindowRect(h, &r);
    SIZE s = {r.right - r.left, r.bottom - r.top};
    return s;
}

TEXTMETRICA Metrics(HWND h)
{
    TEXTMETRICA tm;
    HDC dc = GetDC(h);
    GetTextMetricsA(dc, &tm);
    ReleaseDC(h, dc);
    return tm;
}

TEST_F(Forms, FieldsGetTheSizesLimitsAndFirstStatesThePageAsks)
{
    std::string many = "<SELECT NAME=many>";
    for (int i = 0; i < 3000; i++)
        many += "<OPTION>option " + std::to_string(i);
    many += "</SELECT>";
    std::string thirty = "<SELECT NAME=thirty>";
    for (int i = 0; i < 30; i++)
        thirty += "<OPTION VALUE=v" + std::to_string(i) + ">o" + std::to_string(i);
    thirty += "</SELECT>";
    ASSERT_NO_FATAL_FAILURE(OpenFile("sizes.htm",
             "<TITLE>Sizes</TITLE><FORM>"
             "<INPUT NAME=grid SIZE=\"30,5\"><INPUT TYPE=password NAME=pw SIZE=\"30,5\">"
             "<INPUT TYPE=bogus NAME=odd><INPUT NAME=plain>"
             "<INPUT NAME=huge SIZE=\"99999999,99999999\" "
             "MAXLENGTH=4><INPUT NAME=wide MAXLENGTH=999999999999>"
             "<INPUT TYPE=checkbox NAME=on><INPUT TYPE=radio NAME=r>"
             "<INPUT TYPE=submit><INPUT TYPE=reset><INPUT TYPE=hidden NAME=h VALUE=x>"
             "<SELECT NAME=drop><OPTION>a<OPTION>bb</SELECT>"
             "<SELECT NAME=multi MULTIPLE SIZE=1><OPTION>a</SELECT>"
             "<SELECT NAME=none MULTIPLE SIZE=0><OPTION>a</SELECT>"
             "<SELECT NAME=list SIZE=3><OPTION>x<OPTION VALUE=\"a long value of the option\">y"
             "<OPTION SELECTED>   trailing   </SELECT>"
             "<SELECT NAME=dup SIZE=2><OPTION VALUE=a>one<OPTION VALUE=a>two"
             "<OPTION VALUE=b SELECTED>three</SELECT>" +
                 thirty + many +
             "<TEXTAREA NAME=area>two\nlines</TEXTAREA><TEXTAREA NAME=crlf>a\r\nb\r\rc</TEXTAREA>"
             "<TEXTAREA NAME=big COLS=123456789 "
             "ROWS=-3></TEXTAREA></FORM>"));
    HWND grid = Window(ELEM_INPUT_TEXT, "grid");
    TEXTMETRICA tm = Metrics(grid);
    int avg = tm.tmAveCharWidth, h = tm.tmHeight;
    EXPECT_TRUE(GetWindowLongA(grid, GWL_STYLE) & ES_MULTILINE);
    EXPECT_EQ(avg * 32, Size(grid).cx);
    EXPECT_EQ(h * 5 + 10, Size(grid).cy);
    HWND pw = Window(ELEM_INPUT_PASSWORD, "pw");
    EXPECT_FALSE(GetWindowLongA(pw, GWL_STYLE) & ES_MULTILINE);
    EXPECT_TRUE(GetWindowLongA(pw, GWL_STYLE) & ES_PASSWORD);
    EXPECT_EQ(avg * 32, Size(pw).cx);
    EXPECT_EQ(h + 10, Size(pw).cy);
    EXPECT_EQ(avg * 22, Size(Window(ELEM_INPUT_TEXT, "odd")).cx);   // unknown TYPE: text
    EXPECT_EQ(avg * 22, Size(Window(ELEM_INPUT_TEXT, "plain")).cx);
    // far beyond any screen: bounded, and the window still works
    HWND huge = Window(ELEM_INPUT_TEXT, "huge");
    EXPECT_EQ(avg * 1002, Size(huge).cx);
    EXPECT_EQ(h * 200 + 10, Size(huge).cy);
    SetWindowTextA(huge, "abcdef");
    FocusField(huge);
    SendMessageA(huge, EM_SETSEL, 0, -1);
    Type("abcdef");
    EXPECT_EQ("abcd", WindowText(huge));   // MAXLENGTH 4
    HWND wide = Window(ELEM_INPUT_TEXT, "wide");
    EXPECT_GE((int)SendMessageA(wide, EM_GETLIMITTEXT, 0, 0), 1000);

    // check box and radio button: one picture of the system's check boxes
    const DocElement *on = &D()->elements[Field(ELEM_INPUT_CHECKBOX, "on")];
    EXPECT_EQ("on", std::string(TXT_At(&D()->text, on->textOffset), on->textLength));
    EXPECT_EQ(Size(on->control->controlWindow).cx, Size(Window(ELEM_INPUT_RADIO, "r")).cx);
    EXPECT_GT(Size(on->control->controlWindow).cx, 5);
    // buttons: their labels
    HWND submit = Window(ELEM_INPUT_SUBMIT, ""), reset = Window(ELEM_INPUT_RESET, "");
    EXPECT_EQ("Submit", WindowText(submit));
    EXPECT_EQ("Reset", WindowText(reset));
    const DocElement *r = &D()->elements[Field(ELEM_INPUT_RESET, "")];
    EXPECT_EQ(0, r->textLength);   // the reset label is not the element's text
    EXPECT_EQ(nullptr, Window(ELEM_INPUT_HIDDEN, "h"));

    // selections: kinds, rows, widths and the first option selected
    HWND drop = Window(ELEM_SELECT_COMBO, "drop");
    EXPECT_EQ(0, SendMessageA(drop, CB_GETCURSEL, 0, 0));
    EXPECT_EQ(avg * 15, Size(drop).cx);   // at least 10 characters
    HWND multi = Window(ELEM_SELECT_MULTI, "multi");
    EXPECT_TRUE(GetWindowLongA(multi, GWL_STYLE) & LBS_EXTENDEDSEL);
    int item = (int)SendMessageA(multi, LB_GETITEMHEIGHT, 0, 0);
    RECT client;
    GetClientRect(multi, &client);
    EXPECT_EQ(4, client.bottom / item);   // MULTIPLE with SIZE 1: four rows
    EXPECT_EQ(1, SendMessageA(multi, LB_GETSEL, 0, 0));
    GetClientRect(Window(ELEM_SELECT_MULTI, "none"), &client);
    EXPECT_EQ(4, client.bottom / item);
    HWND list = Window(ELEM_SELECT_LIST, "list");
    GetClientRect(list, &client);
    EXPECT_EQ(3, client.bottom / item);
    EXPECT_EQ(2, SendMessageA(list, LB_GETCURSEL, 0, 0));
    char text[64];
    SendMessageA(list, LB_GETTEXT, 2, (LPARAM)text);
    EXPECT_STREQ("trailing", text);   // blanks dropped at both ends
    EXPECT_EQ(avg * (26 + 5), Size(list).cx);   // the longest value
    // a drop-down list is as high as 16 options at most, and two lines more
    auto droppedHeight = [](HWND h) {
        RECT r;
        SendMessageA(h, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&r);
        return (int)(r.bottom - r.top);
    };
    HWND thirtyBox = Window(ELEM_SELECT_COMBO, "thirty");
    EXPECT_EQ((16 - 2) * h, droppedHeight(thirtyBox) - droppedHeight(drop));
    HWND manyBox = Window(ELEM_SELECT_COMBO, "many");
    EXPECT_EQ(droppedHeight(thirtyBox), droppedHeight(manyBox));
    EXPECT_EQ(3000, SendMessageA(manyBox, CB_GETCOUNT, 0, 0));
    const FormControl *manyControl = D()->elements[Field(ELEM_SELECT_COMBO, "many")].control;
    EXPECT_EQ(3000, HLIST_Count(manyControl->optionValues));

    // a repeated value keeps the options in line with the list's items
    HWND dup = Window(ELEM_SELECT_LIST, "dup");
    EXPECT_EQ(3, SendMessageA(dup, LB_GETCOUNT, 0, 0));
    EXPECT_EQ(2, SendMessageA(dup, LB_GETCURSEL, 0, 0));
    gRecorder.Start();
    FORM_Submit(w, Field(ELEM_SELECT_LIST, "dup"), 0);
    SendMessageA(dup, LB_SETCURSEL, 1, 0);
    FORM_Submit(w, Field(ELEM_SELECT_LIST, "dup"), 0);
    auto loads = gRecorder.Of("load");
    gRecorder.Stop();
    ASSERT_EQ(2u, loads.size());
    EXPECT_NE(std::string::npos, loads[0].url.find("&dup=b&"));
    EXPECT_NE(std::string::npos, loads[1].url.find("&dup=a&"));

    HWND area = Window(ELEM_TEXTAREA, "area");
    EXPECT_EQ(avg * 40, Size(area).cx);
    EXPECT_EQ(h * 4 + 26, Size(area).cy);
    EXPECT_EQ("two\r\nlines", WindowText(area));
    // one break per line end
    EXPECT_EQ("a\r\nb\r\n\r\nc", WindowText(Window(ELEM_TEXTAREA, "crlf")));
    HWND big = Window(ELEM_TEXTAREA, "big");
    EXPECT_EQ(avg * 1000, Size(big).cx);
    EXPECT_EQ(h + 26, Size(big).cy);
}

// Size changes of check boxes and radio buttons, seen by a hook.
static int gBoxResizes;
static LRESULT CALLBACK CountBoxResizes(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT *m = (const CWPSTRUCT *)lParam;
    if (code == HC_ACTION && m->message == WM_WINDOWPOSCHANGING &&
        !(((const WINDOWPOS *)m->lParam)->flags & SWP_NOSIZE)) {
        char name[16] = "";
        LONG type = GetWindowLongA(m->hwnd, GWL_STYLE) & BS_TYPEMASK;
        if (GetClassNameA(m->hwnd, name, sizeof name) && _stricmp(name, "Button") == 0 &&
            (type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON))
            gBoxResizes++;
    }
    return CallNextHookEx(0, code, wParam, lParam);
}

// A long form of check boxes: each box is made at its size, as moving it
// after the making costs a third as much again.
TEST_F(Forms, CheckBoxesAreMadeAtTheirSize)
{
    std::string page = "<TITLE>Boxes</TITLE><FORM>";
    for (int i = 0; i < 40; i++)
        page += "<INPUT TYPE=" + std::string(i % 4 ? "checkbox" : "radio") + " NAME=b" +
                std::to_string(i) + (i % 3 ? "" : " CHECKED") + "> option<BR>";
    page += "</FORM>";
    gBoxResizes = 0;
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, CountBoxResizes, 0, GetCurrentThreadId());
    ASSERT_NE(nullptr, hook);
    OpenFile("boxes.htm", page);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(0, gBoxResizes);
    HWND box = Window(ELEM_INPUT_CHECKBOX, "b1");
    EXPECT_EQ(Size(box).cx, Size(Window(ELEM_INPUT_RADIO, "b0")).cx);
    EXPECT_GT(Size(box).cx, 5);
    EXPECT_EQ(BST_CHECKED, SendMessageA(Window(ELEM_INPUT_CHECKBOX, "b3"), BM_GETCHECK, 0, 0));
}

// A form of thousands of fields: the first thousand get windows, the rest
// are kept with their values but not shown, and the page stays usable.
TEST_F(Forms, AFormOfThousandsOfFieldsStaysWithinItsWindowLimit)
{
    std::string page = "<TITLE>Many</TITLE><FORM ACTION=\"http://h/x\">";
    for (int i = 0; i < 1500; i++)
        page += "<INPUT NAME=n" + std::to_string(i) + " VALUE=" + std::to_string(i) + ">";
    page += "<INPUT TYPE=checkbox NAME=last CHECKED></FORM>";
    DWORD start = GetTickCount();
    ASSERT_NO_FATAL_FAILURE(OpenFile("many.htm", page));
    DWORD took = GetTickCount() - start;
    int windows = 0;
    for (int i = 0; i < D()->elementCount; i++)
        windows += Window(i) != 0;
    EXPECT_EQ(1000, windows);
    EXPECT_LT(took, 15000u);
    // moving the shown fields costs no more than making them did
    start = GetTickCount();
    GDOC_ScrollTo(w->viewWindow, 0, D()->maxScrollY / 2);
    UpdateWindow(w->viewWindow);
    EXPECT_LT(GetTickCount() - start, std::max(took, 2000ul));
    gRecorder.Start();
    HWND first = Window(ELEM_INPUT_TEXT, "n0");
    SetWindowTextA(first, "typed");
    FocusField(first);
    Keys({VK_RETURN});
    auto loads = gRecorder.Of("load");
    ASSERT_EQ(1u, loads.size());
    EXPECT_EQ(0u, loads[0].url.find("http://h/x?n0=typed&n1=1&"));
    EXPECT_NE(std::string::npos, loads[0].url.find("&n1499=1499&last=on"));
}

// The page of the key, placement and submission tests.  Its addresses are
// relative: from nginx they go to its recording location.
const char kPage[] =
    "<TITLE>Forms</TITLE><INPUT NAME=loose VALUE=outside>"
    "<FORM ACTION=\"/form\">"
    "<INPUT NAME=q VALUE=\"a b\"> <INPUT TYPE=password NAME=pw> <BR>"
    "<INPUT TYPE=checkbox NAME=c1> <INPUT TYPE=checkbox NAME=c2 VALUE=yes CHECKED>"
    "<INPUT TYPE=radio NAME=r VALUE=1 CHECKED> <INPUT TYPE=radio NAME=r VALUE=2>"
    "<INPUT TYPE=radio NAME=other VALUE=o CHECKED><BR>"
    "<SELECT NAME=s><OPTION>red<OPTION VALUE=g>green</SELECT>"
    "<SELECT NAME=m MULTIPLE><OPTION>x<OPTION SELECTED>y<OPTION>z z</SELECT>"
    "<SELECT NAME=l SIZE=3><OPTION>p<OPTION>q</SELECT>"
    "<TEXTAREA NAME=t ROWS=2 COLS=20>one\ntwo</TEXTAREA>"
    "<INPUT TYPE=hidden NAME=h VALUE=\"x&y\">"
    "<INPUT TYPE=submit NAME=go VALUE=Send> <INPUT TYPE=reset>"
    "<INPUT TYPE=image NAME=map SRC=btn.gif>"
    "</FORM><P>between the forms"
    "<FORM ACTION=\"/form\" METHOD=POST>"
    "<INPUT NAME=p1> <INPUT TYPE=radio NAME=r VALUE=3> <TEXTAREA NAME=p2></TEXTAREA>"
    "<INPUT TYPE=submit> <INPUT TYPE=image SRC=btn.gif>"
    "</FORM><ISINDEX ACTION=\"/form?old=1\">";

TEST_F(Forms, FieldWindowsSitOnTheirElementsAlsoAfterScrolling)
{
    std::string page = kPage;
    for (int i = 0; i < 60; i++)
        page += "<P>filler " + std::to_string(i) + "<INPUT NAME=f" + std::to_string(i) + ">";
    ASSERT_NO_FATAL_FAILURE(OpenFile("place.htm", page));
    auto check = [&](const char *when) {
        int fields = 0;
        for (int i = 0; i < D()->elementCount; i++) {
            HWND h = Window(i);
            if (!h)
                continue;
            fields++;
            const DocElement *e = &D()->elements[i];
            RECT r;
            GetWindowRect(h, &r);
            MapWindowPoints(HWND_DESKTOP, w->viewWindow, (POINT *)&r, 2);
            RECT expect = e->rect;
            OffsetRect(&expect, -w->scrollX, -w->scrollY);
            EXPECT_TRUE(EqualRect(&expect, &r))
                << when << " " << Name(i) << ": window " << r.left << "," << r.top << " "
                << r.right << "," << r.bottom << " element " << expect.left << ","
                << expect.top << " " << expect.right << "," << expect.bottom;
            EXPECT_TRUE(IsWindowVisible(h)) << Name(i);
        }
        EXPECT_EQ(14 + 4 + 1 + 60, fields);
    };
    check("at the top");
    ASSERT_GT(D()->maxScrollY, 100);
    GDOC_ScrollTo(w->viewWindow, 0, 137);
    Pump();
    check("scrolled");
    // TAB to a field below the view scrolls it into view, the least that
    // shows it whole with two pixels to spare
    GDOC_ScrollTo(w->viewWindow, 0, 0);
    Pump();
    RECT client;
    GetClientRect(w->viewWindow, &client);
    int below = -1;
    for (int i = 0; i < D()->elementCount && below < 0; i++)
        if (Window(i) && D()->elements[i].rect.bottom > client.bottom)
            below = i;
    ASSERT_GT(below, 0);
    int before = D()->elements[below].prev;
    while (!Window(before))
        before = D()->elements[before].prev;
    FocusField(Window(before));
    Keys({VK_TAB});
    EXPECT_EQ(below, Focused());
    EXPECT_EQ(D()->elements[below].rect.bottom - client.bottom + 2, w->scrollY);
    check("scrolled to the field");
    // a narrower view lays the page out again and the fields follow
    RECT frame;
    GetWindowRect(w->frameWindow, &frame);
    MoveWindow(w->frameWindow, frame.left, frame.top, 300, frame.bottom - frame.top, TRUE);
    Pump(100);
    UpdateWindow(w->viewWindow);
    check("narrower");
}

TEST_F(Forms, TabAndShiftTabMoveThroughTheFieldsInDocumentOrder)
{
    ASSERT_NO_FATAL_FAILURE(OpenFile("tab.htm", kPage));
    std::vector<std::string> order = {"loose", "q", "pw", "c1", "c2", "r", "r", "other", "s",
                                      "m", "l", "t", "go", "", "p1", "r", "p2", "", "isindex"};
    FocusField(Window(ELEM_INPUT_TEXT, "loose"));
    std::vector<std::string> seen;
    for (size_t i = 0; i < order.size(); i++) {
        int f = Focused();
        seen.push_back(f < 0 ? "<none>" : Name(f));
        Keys({VK_TAB});
    }
    EXPECT_EQ(order, seen);
    // past the last field of the last form: the first field of that form
    EXPECT_EQ("isindex", Name(Focused()));
    // the last field of the first form goes on into the next form
    FocusField(Window(ELEM_INPUT_RESET, ""));
    Keys({VK_TAB});
    EXPECT_EQ("p1", Name(Focused()));
    // Shift+TAB: back within the form, and from its first field to its last
    Keys({VK_SHIFT}, false);
    Keys({VK_TAB});
    EXPECT_EQ(ELEM_INPUT_SUBMIT, D()->elements[Focused()].kind);
    EXPECT_EQ(Field(ELEM_INPUT_SUBMIT, ""), Focused());
    KeyUp(VK_SHIFT);
    FocusField(Window(ELEM_INPUT_PASSWORD, "pw"));
    Keys({VK_SHIFT}, false);
    Keys({VK_TAB});
    EXPECT_EQ("q", Name(Focused()));
    Keys({VK_TAB});
    EXPECT_EQ(Field(ELEM_INPUT_RESET, ""), Focused());   // the form's last field
    // the field before any FORM: its form runs from the top to the first end
    FocusField(Window(ELEM_INPUT_TEXT, "loose"));
    Keys({VK_TAB});
    EXPECT_EQ(Field(ELEM_INPUT_RESET, ""), Focused());
    KeyUp(VK_SHIFT);
    // ESC hands the focus back to the frame
    Keys({VK_ESCAPE});
    EXPECT_EQ(w->frameWindow, GetFocus());
}

// A check box or radio button has no label to draw the focus around: the
// box itself shows it while it has the focus, also after SPACE checks it,
// and looks as before once TAB has moved on.
TEST_F(Forms, ACheckBoxOrRadioButtonReachedWithTabShowsThatItHasTheFocus)
{
    OpenFile("boxes.htm", "<FORM><INPUT NAME=t> <INPUT TYPE=checkbox NAME=c> "
                          "<INPUT TYPE=radio NAME=r VALUE=1> <INPUT NAME=u></FORM>");
    HWND box = Window(ELEM_INPUT_CHECKBOX, "c"), radio = Window(ELEM_INPUT_RADIO, "r");
    FocusField(Window(ELEM_INPUT_TEXT, "t"));
    UpdateWindow(w->viewWindow);
    std::vector<COLORREF> boxPlain = TEST_WindowPixels(box);
    Keys({VK_TAB});
    ASSERT_EQ(box, GetFocus());
    UpdateWindow(box);
    EXPECT_NE(boxPlain, TEST_WindowPixels(box)) << "no focus mark on the check box";
    Keys({VK_SPACE});
    ASSERT_EQ(BST_CHECKED, SendMessageA(box, BM_GETCHECK, 0, 0));
    std::vector<COLORREF> boxFocused = TEST_WindowPixels(box);
    Keys({VK_TAB});
    ASSERT_EQ(radio, GetFocus());
    UpdateWindow(radio);
    UpdateWindow(box);
    EXPECT_NE(boxFocused, TEST_WindowPixels(box)) << "the mark stayed after the focus left";
    std::vector<COLORREF> radioFocused = TEST_WindowPixels(radio);
    Keys({VK_TAB});
    UpdateWindow(radio);
    EXPECT_NE(radioFocused, TEST_WindowPixels(radio)) << "no focus mark on the radio button";
}

TEST_F(Forms, TypedKeysAndEnterSendTheFormOrAnIndexSearch)
{
    ASSERT_NO_FATAL_FAILURE(OpenFile("keys.htm", kPage));
    std::string self = D()->url;
    std::string action = ActionOf(Field(ELEM_INPUT_TEXT, "q"));
    std::string search = ActionOf(Field(ELEM_INPUT_TEXT, "isindex"));
    ASSERT_NE(std::string::npos, search.find("?old=1"));
    search = search.substr(0, search.find('?'));
    gRecorder.Start();
    HWND q = Window(ELEM_INPUT_TEXT, "q");
    FocusField(q);
    SendMessageA(q, EM_SETSEL, 0, -1);
    Type("Hi there");
    EXPECT_EQ("Hi there", WindowText(q));
    // the edit commands of the accelerators act on the field
    SendMessageA(q, WM_COMMAND, MAKEWPARAM(CMD_SELECT_ALL, 1), 0);
    DWORD from = 0, to = 0;
    SendMessageA(q, EM_GETSEL, (WPARAM)&from, (LPARAM)&to);
    EXPECT_EQ(0u, from);
    EXPECT_EQ(8u, to);
    SendMessageA(q, EM_SETSEL, 8, 8);
    Keys({VK_SHIFT}, false);
    Keys({VK_RETURN});   // Shift+ENTER sends nothing
    KeyUp(VK_SHIFT);
    EXPECT_EQ(0u, gRecorder.Of("load").size());
    Keys({VK_RETURN});
    auto loads = gRecorder.Of("load");
    ASSERT_EQ(1u, loads.size());
    EXPECT_EQ(action + "?q=Hi+there&pw=&c2=yes&r=1&other=o&s=red&m=y&l=p&t=one%0D%0Atwo&h=x%26y",
              loads[0].url);
    EXPECT_EQ(w->frameWindow, GetFocus());

    // ENTER in a text area is a line break
    HWND t = Window(ELEM_TEXTAREA, "t");
    FocusField(t);
    SendMessageA(t, EM_SETSEL, 3, 3);
    Keys({VK_RETURN});
    EXPECT_EQ("one\r\n\r\ntwo", WindowText(t));
    EXPECT_EQ(1u, gRecorder.Of("load").size());
    // ENTER on a check box sends its form, without a button pair
    FocusField(Window(ELEM_INPUT_CHECKBOX, "c1"));
    Keys({VK_SPACE});
    Keys({VK_RETURN});
    loads = gRecorder.Of("load");
    ASSERT_EQ(2u, loads.size());
    EXPECT_NE(std::string::npos, loads[1].url.find("&c1=on&c2=yes&"));
    EXPECT_EQ(std::string::npos, loads[1].url.find("go="));
    // ENTER in a field before any FORM sends those fields to the page's own
    // address, as a FORM without ACTION would
    FocusField(Window(ELEM_INPUT_TEXT, "loose"));
    Keys({VK_RETURN});
    loads = gRecorder.Of("load");
    ASSERT_EQ(3u, loads.size());
    EXPECT_EQ(self + "?loose=outside&q=Hi+there&pw=&c1=on&c2=yes&r=1&other=o&s=red&m=y&l=p"
                     "&t=one%0D%0A%0D%0Atwo&h=x%26y",
              loads[2].url);
    // ENTER in the ISINDEX field searches, the action's own query cut off
    HWND index = Window(ELEM_INPUT_TEXT, "isindex");
    FocusField(index);
    Type("two words");
    Keys({VK_RETURN});
    loads = gRecorder.Of("load");
    ASSERT_EQ(4u, loads.size());
    EXPECT_EQ(search + "?two+words", loads[3].url);
    EXPECT_EQ("", loads[3].body);
}

TEST_F(Forms, ResetRestoresTheFirstStatesAndRadioGroupsFollowTheirNames)
{
    ASSERT_NO_FATAL_FAILURE(OpenFile("reset.htm", kPage));
    HWND q = Window(ELEM_INPUT_TEXT, "q"), t = Window(ELEM_TEXTAREA, "t");
    HWND c1 = Window(ELEM_INPUT_CHECKBOX, "c1"), c2 = Window(ELEM_INPUT_CHECKBOX, "c2");
    HWND r1 = Window(ELEM_INPUT_RADIO, "r", 0), r2 = Window(ELEM_INPUT_RADIO, "r", 1);
    HWND r3 = Window(ELEM_INPUT_RADIO, "r", 2), other = Window(ELEM_INPUT_RADIO, "other");
    HWND s = Window(ELEM_SELECT_COMBO, "s"), m = Window(ELEM_SELECT_MULTI, "m");
    HWND l = Window(ELEM_SELECT_LIST, "l");
    // a click on a radio button: its name's group, across forms, and no other
    auto centre = [&](HWND h) {
        RECT r;
        GetWindowRect(h, &r);
        POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ScreenToClient(w->viewWindow, &p);
        return p;
    };
    Click(w->viewWindow, centre(r3));
    EXPECT_EQ(BST_UNCHECKED, SendMessageA(r1, BM_GETCHECK, 0, 0));
    EXPECT_EQ(BST_CHECKED, SendMessageA(r3, BM_GETCHECK, 0, 0));
    EXPECT_EQ(BST_CHECKED, SendMessageA(other, BM_GETCHECK, 0, 0));
    Click(w->viewWindow, centre(r2));
    EXPECT_EQ(BST_CHECKED, SendMessageA(r2, BM_GETCHECK, 0, 0));
    EXPECT_EQ(BST_UNCHECKED, SendMessageA(r3, BM_GETCHECK, 0, 0));
    EXPECT_EQ(BST_CHECKED, SendMessageA(other, BM_GETCHECK, 0, 0));
    Click(w->viewWindow, centre(c1));
    EXPECT_EQ(BST_CHECKED, SendMessageA(c1, BM_GETCHECK, 0, 0));

    SetWindowTextA(q, "changed");
    SetWindowTextA(t, "changed too");
    SendMessageA(c2, BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessageA(s, CB_SETCURSEL, 1, 0);
    SendMessageA(m, LB_SETSEL, TRUE, 0);
    SendMessageA(m, LB_SETSEL, FALSE, 1);
    SendMessageA(l, LB_SETCURSEL, 1, 0);
    SetWindowTextA(Window(ELEM_INPUT_TEXT, "p1"), "second form");
    Click(w->viewWindow, centre(Window(ELEM_INPUT_RESET, "")));
    EXPECT_EQ("a b", WindowText(q));
    EXPECT_EQ("one\r\ntwo", WindowText(t));
    EXPECT_EQ(BST_UNCHECKED, SendMessageA(c1, BM_GETCHECK, 0, 0));
    EXPECT_EQ(BST_CHECKED, SendMessageA(c2, BM_GETCHECK, 0, 0));
    EXPECT_EQ(BST_CHECKED, SendMessageA(r1, BM_GETCHECK, 0, 0));
    EXPECT_EQ(BST_UNCHECKED, SendMessageA(r2, BM_GETCHECK, 0, 0));
    EXPECT_EQ(0, SendMessageA(s, CB_GETCURSEL, 0, 0));
    EXPECT_EQ(0, SendMessageA(m, LB_GETSEL, 0, 0));
    EXPECT_EQ(1, SendMessageA(m, LB_GETSEL, 1, 0));
    EXPECT_EQ(0, SendMessageA(l, LB_GETCURSEL, 0, 0));
    // the reset is the first form's: the second form keeps its text, and
    // the field before any FORM belongs to the first form's reset too
    EXPECT_EQ("second form", WindowText(Window(ELEM_INPUT_TEXT, "p1")));
}

// Printing draws pictures of the fields from the controls' live content:
// every field shows something, a checked box its cross, a password its
// stars and no letter of it.
TEST_F(Forms, PrintedFieldPicturesShowTheLiveContent)
{
    ASSERT_NO_FATAL_FAILURE(OpenFile("print.htm", kPage));
    SetWindowTextA(Window(ELEM_INPUT_PASSWORD, "pw"), "secret");
    RECT area;
    GetClientRect(w->viewWindow, &area);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = area.right;
    bi.bmiHeader.biHeight = -area.bottom;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void *bits = 0;
    HDC dc = CreateCompatibleDC(0);
    HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, 0, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    auto print = [&]() {
        FillRect(dc, &area, (HBRUSH)GetStockObject(WHITE_BRUSH));
        HDC kept = w->paintDC;
        w->paintDC = dc;
        DRAW_ElementList(w, &area, 1, DRAW_NONE, DRAW_NONE, 0, 1);
        w->paintDC = kept;
        GdiFlush();
    };
    auto inked = [&](int i) {
        RECT r = D()->elements[i].rect;
        OffsetRect(&r, -w->scrollX, -w->scrollY);
        int n = 0;
        for (int y = r.top; y < r.bottom && y < area.bottom; y++)
            for (int x = r.left; x < r.right && x < area.right; x++)
                n += (((DWORD *)bits)[y * area.right + x] & 0xFFFFFF) != 0xFFFFFF;
        return n;
    };
    print();
    for (int i = 0; i < D()->elementCount; i++) {
        if (Window(i) && D()->elements[i].rect.bottom < area.bottom) {
            EXPECT_GT(inked(i), 0) << Name(i);
        }
    }
    int c1 = Field(ELEM_INPUT_CHECKBOX, "c1");
    int empty = inked(c1);
    SendMessageA(Window(c1), BM_SETCHECK, BST_CHECKED, 0);
    print();
    EXPECT_GT(inked(c1), empty);
    // the password's picture is the one of as many stars
    int pw = Field(ELEM_INPUT_PASSWORD, "pw");
    int stars = inked(pw);
    SetWindowTextA(Window(pw), "******");
    print();
    EXPECT_EQ(stars, inked(pw));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// The fields live with their document: hidden while another page is shown,
// back with what was typed when the page is shown again.
TEST_F(Forms, FieldsKeepTheirContentWhileAnotherPageIsShown)
{
    ASSERT_NO_FATAL_FAILURE(OpenFile("first.htm", kPage));
    Document *first = D();
    HWND q = Window(ELEM_INPUT_TEXT, "q");
    SetWindowTextA(q, "typed before leaving");
    TEST_WriteFile(dir + "second.htm", "<TITLE>Second</TITLE><INPUT NAME=other>");
    ACC_LoadURL(w, TEST_FileURL(dir + "second.htm").c_str(), 1, 0, 0, 0, 0, 0);
    ASSERT_EQ(1, TEST_RunUntilIdle());
    ASSERT_NE(first, D());
    EXPECT_FALSE(IsWindowVisible(q));
    HWND other = Window(ELEM_INPUT_TEXT, "other");
    EXPECT_TRUE(IsWindowVisible(other));
    HIST_Back(w);
    ASSERT_EQ(1, TEST_RunUntilIdle());
    ASSERT_EQ(first, D());
    EXPECT_TRUE(IsWindowVisible(q));
    EXPECT_FALSE(IsWindowVisible(other));
    EXPECT_EQ("typed before leaving", WindowText(q));
}

// The whole road to a real server: the page comes from nginx, the fields
// are filled in, the form goes out by ENTER, by its buttons and by clicks
// on image inputs, and the server's record of each request is compared.
// The network for the tests that send to the server: the other tests run
// without one.
struct Network {
    Preferences saved = gPrefs;
    int wasUp = SOCK_IsAvailable();
    Network()
    {
        gApp.instance = GetModuleHandleA(0);
        DWORD version = GetVersion();
        gApp.isNT = (version & 0x80000000u) == 0;
        gApp.windowsMajor = LOBYTE(LOWORD(version));
        gPrefs.Use_Halvex = 0;
        gPrefs.Use_Async_DNS = 1;
        if (!gPrefs.Socket_Connect_Timeout)
            gPrefs.Socket_Connect_Timeout = 120;
        if (!wasUp)
            SOCK_Load(1);
    }
    ~Network()
    {
        TEST_CloseAllWindows();
        if (!wasUp)
            SOCK_Unload();
        gPrefs = saved;
    }
};

TEST_F(Forms, TheServerReceivesTheFormDataSet)
{
    ASSERT_GT(ServerPort(), 0) << "the nginx fixture did not start";
    Network network;
    ASSERT_TRUE(SOCK_IsAvailable());
    NET_InitWaitTable();
    TEST_WriteFile(ServerDir() + "www/forms.html", kPage);
    size_t before = FormLog().size();
    auto page = [&]() {
        ASSERT_NO_FATAL_FAILURE(Open(ServerUrl("/forms.html")));
        ASSERT_EQ(ELEM_INPUT_IMAGE, D()->elements[Field(ELEM_INPUT_IMAGE, "map")].kind);
    };
    auto imagePoint = [&](int n, int dx, int dy) {
        int i = -1;
        for (int k = 0, seen = 0; k < D()->elementCount; k++)
            if (D()->elements[k].kind == ELEM_INPUT_IMAGE && seen++ == n)
                i = k;
        const DocElement *e = &D()->elements[i];
        POINT p = {e->rect.left + e->border + dx - w->scrollX,
                   e->rect.top + e->border + dy - w->scrollY};
        return p;
    };
    std::vector<std::string> expected;

    ASSERT_NO_FATAL_FAILURE(page());
    SetWindowTextA(Window(ELEM_INPUT_TEXT, "q"), "caf\xe9 & more=1");
    SetWindowTextA(Window(ELEM_INPUT_PASSWORD, "pw"), "s3cret");
    SendMessageA(Window(ELEM_INPUT_CHECKBOX, "c1"), BM_CLICK, 0, 0);
    SendMessageA(Window(ELEM_SELECT_COMBO, "s"), CB_SETCURSEL, 1, 0);
    HWND m = Window(ELEM_SELECT_MULTI, "m");
    SendMessageA(m, LB_SETSEL, TRUE, 0);
    SendMessageA(m, LB_SETSEL, TRUE, 2);
    SetWindowTextA(Window(ELEM_TEXTAREA, "t"), "line 1\r\nline 2");
    FocusField(Window(ELEM_INPUT_TEXT, "q"));
    Keys({VK_RETURN});
    ASSERT_EQ(1, TEST_RunUntilIdle());
    expected.push_back("\"GET /form?q=caf%E9+%26+more%3D1&pw=s3cret&c1=on&c2=yes&r=1&other=o&s=g"
                       "&m=x&m=y&m=z+z&l=p&t=line+1%0D%0Aline+2&h=x%26y HTTP/1.0\" - [-]");

    ASSERT_NO_FATAL_FAILURE(page());
    Click(w->viewWindow, imagePoint(0, 12, 7));
    ASSERT_EQ(1, TEST_RunUntilIdle());
    expected.push_back("\"GET /form?q=a+b&pw=&c2=yes&r=1&other=o&s=red&m=y&l=p&t=one%0D%0Atwo"
                       "&h=x%26y&map.x=12&map.y=7 HTTP/1.0\" - [-]");

    ASSERT_NO_FATAL_FAILURE(page());
    SendMessageA(Window(ELEM_INPUT_SUBMIT, "go"), BM_CLICK, 0, 0);
    ASSERT_EQ(1, TEST_RunUntilIdle());
    expected.push_back("\"GET /form?q=a+b&pw=&c2=yes&r=1&other=o&s=red&m=y&l=p&t=one%0D%0Atwo"
                       "&h=x%26y&go=Send HTTP/1.0\" - [-]");

    // POST: the body; an unnamed submit button adds nothing
    ASSERT_NO_FATAL_FAILURE(page());
    SetWindowTextA(Window(ELEM_INPUT_TEXT, "p1"), "x\r\nHost: evil");
    SendMessageA(Window(ELEM_INPUT_RADIO, "r", 2), BM_CLICK, 0, 0);
    SetWindowTextA(Window(ELEM_TEXTAREA, "p2"), "a\r\nb");
    SendMessageA(Window(ELEM_INPUT_SUBMIT, "", 0), BM_CLICK, 0, 0);
    ASSERT_EQ(1, TEST_RunUntilIdle());
    expected.push_back("\"POST /form HTTP/1.0\" application/x-www-form-urlencoded "
                       "[p1=x%0D%0AHost%3A+evil&r=3&p2=a%0D%0Ab]");

    // an unnamed image input sends x and y (its picture has no border)
    ASSERT_NO_FATAL_FAILURE(page());
    Click(w->viewWindow, imagePoint(1, 3, 4));
    ASSERT_EQ(1, TEST_RunUntilIdle());
    expected.push_back("\"POST /form HTTP/1.0\" application/x-www-form-urlencoded "
                       "[p1=&p2=&x=3&y=4]");

    ASSERT_NO_FATAL_FAILURE(page());
    FocusField(Window(ELEM_INPUT_TEXT, "isindex"));
    Type("find me");
    Keys({VK_RETURN});
    ASSERT_EQ(1, TEST_RunUntilIdle());
    expected.push_back("\"GET /form?find+me HTTP/1.0\" - [-]");

    std::vector<std::string> got;
    for (int tries = 0; tries < 500 && got.size() < expected.size(); tries++) {
        std::vector<std::string> log = FormLog();
        got.assign(log.begin() + (long)before, log.end());
        if (got.size() < expected.size())
            Sleep(20);
    }
    EXPECT_EQ(expected, got);
    // the answer to the last one is the page shown
    ASSERT_TRUE(D());
    EXPECT_EQ(ServerUrl("/form?find+me"), D()->url);
}

// The addresses a window's URL bar offers in its list.
std::vector<std::string> UrlBarList(WindowRecord *w)
{
    std::vector<std::string> list;
    HWND combo = FindWindowExA(w->urlBarWindow, 0, "ComboBox", 0);
    int n = combo ? (int)SendMessageA(combo, CB_GETCOUNT, 0, 0) : 0;
    for (int i = 0; i < n; i++) {
        char text[2048] = "";
        SendMessageA(combo, CB_GETLBTEXT, i, (LPARAM)text);
        list.push_back(text);
    }
    return list;
}

bool AnyHolds(const std::vector<std::string> &texts, const std::string &part)
{
    for (const std::string &t : texts)
        if (t.find(part) != std::string::npos)
            return true;
    return false;
}

std::vector<std::string> HistoryAddresses()
{
    std::vector<std::string> keys;
    for (int i = 0; i < HLIST_Count(&gGlobalHistory); i++) {
        const char *key = 0;
        HLIST_GetAt(&gGlobalHistory, i, &key, 0, 0);
        keys.push_back(key);
    }
    return keys;
}

// A password typed into a form sent by GET travels in the address: that
// address is shown and kept for Back and Forward, but neither the global
// history (and its file) nor the URL bar's list takes it.
TEST_F(Forms, APasswordSentInTheAddressIsKeptForBackAndForwardOnly)
{
    ASSERT_GT(ServerPort(), 0) << "the nginx fixture did not start";
    Network network;
    ASSERT_TRUE(SOCK_IsAvailable());
    NET_InitWaitTable();
    std::string history = dir + "globhist.htm";
    STR_CopyN(gPrefs.GlobHist_File, history.c_str(), sizeof gPrefs.GlobHist_File - 1);
    TEST_WriteFile(history, "");
    GH_Load();
    TEST_RunUntilIdle();
    TEST_WriteFile(ServerDir() + "www/login.html",
                   "<TITLE>Login</TITLE><FORM ACTION=\"/form\">"
                   "<INPUT NAME=user VALUE=ann><INPUT TYPE=password NAME=pw>"
                   "<INPUT TYPE=submit NAME=go VALUE=In></FORM>"
                   "<FORM ACTION=\"/form\"><INPUT NAME=find VALUE=open></FORM>");
    Open(ServerUrl("/login.html"));
    SetWindowTextA(Window(ELEM_INPUT_PASSWORD, "pw"), "pa ss&1");
    SendMessageA(Window(ELEM_INPUT_SUBMIT, "go"), BM_CLICK, 0, 0);
    ASSERT_EQ(1, TEST_RunUntilIdle());
    std::string secret = ServerUrl("/form?user=ann&pw=pa+ss%261&go=In");
    ASSERT_TRUE(D());
    EXPECT_EQ(secret, D()->url) << "the page is shown under its address";

    // a form without a password is remembered as before
    FRAME_OpenURL(w, ServerUrl("/login.html").c_str(), 0);
    ASSERT_EQ(1, TEST_RunUntilIdle());
    FocusField(Window(ELEM_INPUT_TEXT, "find"));
    Keys({VK_RETURN});
    ASSERT_EQ(1, TEST_RunUntilIdle());
    std::string open = ServerUrl("/form?find=open");
    EXPECT_EQ(open, D()->url);

    EXPECT_TRUE(AnyHolds(HistoryAddresses(), open));
    EXPECT_FALSE(AnyHolds(HistoryAddresses(), "pa+ss"));
    EXPECT_TRUE(AnyHolds(UrlBarList(w), open));
    EXPECT_FALSE(AnyHolds(UrlBarList(w), "pa+ss"));
    ASSERT_EQ(0, GH_Save());
    EXPECT_NE(std::string::npos, TEST_ReadFile(history).find("find=open"));
    EXPECT_EQ(std::string::npos, TEST_ReadFile(history).find("pa+ss"));

    // Back and Forward still reach it
    for (int step = 0; step < 2; step++) {
        SendMessageA(w->frameWindow, WM_COMMAND, CMD_BACK, 0);
        ASSERT_EQ(1, TEST_RunUntilIdle());
    }
    EXPECT_EQ(secret, D()->url);
    SendMessageA(w->frameWindow, WM_COMMAND, CMD_FORWARD, 0);
    ASSERT_EQ(1, TEST_RunUntilIdle());
    EXPECT_EQ(ServerUrl("/login.html"), D()->url);
    SendMessageA(w->frameWindow, WM_COMMAND, CMD_BACK, 0);
    ASSERT_EQ(1, TEST_RunUntilIdle());
    EXPECT_EQ(secret, D()->url);
    EXPECT_FALSE(AnyHolds(HistoryAddresses(), "pa+ss"));
    GH_Destroy();
}

}  // namespace
