// The hidden window's modal calls and DDE wait timers, the window list and
// the tile layout.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "core/app.h"
#include "core/async.h"
#include "core/busy.h"
#include "core/mainloop.h"
#include "core/modallock.h"
#include "core/prefs.h"
#include "core/window.h"
#include "media/imagecache.h"
#include "media/imgdisplay.h"
#include "net/winrecord.h"
#include "shell/frame.h"
#include "shell/hidden.h"
#include "shell/selwin.h"
#include "shell/winmenu.h"

namespace {

// The counters carry results out of the thread functions and callbacks below, which have no
// fixture to write to. The tests drive the hidden window and the asynchronous threads by hand and
// then read them. SetUp clears the first two; gEnabledDuringCall has a meaning once CountCall has
// run.
int gCalls;
int gResult;
int gEnabledDuringCall;

// Adds the int behind the argument instead of a fixed 1, so gCalls == 1 shows both that the call
// ran once and that the argument pointer arrived.
void CountCall(void *argument)
{
    gCalls += *(int *)argument;
    gEnabledDuringCall = IsWindowEnabled(gHiddenWindow);
}

int gArgument = 1;

// A thread function is re-entered with the state it returned last: ASYNC_INIT hands over the modal
// call and returns 1, and state 1 follows when the call is over. Another state, such as one for an
// early end, falls through to ASYNC_DONE without posting a quit.
int Requester(WindowRecord *window, int state, void **params)
{
    (void)params;
    if (state == ASYNC_INIT) {
        // On the heap because this function returns while the call may still be waiting for the
        // lock. calloc leaves the fields not set here at zero.
        ModalCall *call = (ModalCall *)calloc(1, sizeof(ModalCall));
        call->result = &gResult;
        call->function = CountCall;
        call->argument = &gArgument;
        call->message = "Preprocessing Client Request";
        ASYNC_DoCall(HIDDEN_ModalCallStep, call);
        return 1;
    }
    // This WM_QUIT with code 0 is what brings APP_MessageLoop back in the modal call test.
    if (state == 1)
        PostQuitMessage(0);
    return ASYNC_DONE;
}

class Hidden : public ::testing::Test {
protected:
    WindowRecord w;
    void SetUp() override
    {
        gApp.instance = GetModuleHandleA(0);
        // The record does not come from WIN_New; zeroing gives busyDepth 0 and busyStack null, the
        // values the tests expect to find again at the end.
        memset(&w, 0, sizeof w);
        ASYNC_Init();
        LOCK_Init(&gModalLock);
        HIDDEN_RegisterClass();
        ASSERT_EQ(1, HIDDEN_Create());
        gCalls = 0;
        gResult = 0;
    }
    void TearDown() override
    {
        // The window goes first: UnregisterClass fails while a window of the class exists. The
        // queue is emptied because the tests share one thread, and a WM_QUIT left over would end
        // the next test's loop.
        HIDDEN_Destroy();
        MSG msg;
        while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE))
            ;
        UnregisterClassA("Quorin_Hidden", gApp.instance);
    }
};

TEST_F(Hidden, ModalCallRunsOnceWithEveryWindowDisabled)
{
    ASSERT_TRUE(ASYNC_StartThread(Requester, 0, &w));
    EXPECT_EQ(0, APP_MessageLoop());
    EXPECT_EQ(1, gCalls);
    EXPECT_EQ(1, gResult);
    EXPECT_FALSE(gEnabledDuringCall);
    EXPECT_TRUE(IsWindowEnabled(gHiddenWindow));
    EXPECT_EQ(0, w.busyDepth);
    EXPECT_EQ(nullptr, w.busyStack);
    // A lock that was still held would give 0 here. Taking it means giving it back as well.
    ASSERT_EQ(1, LOCK_TryAcquire(&gModalLock));   // released again
    LOCK_Release(&gModalLock);
}

TEST_F(Hidden, EndedWhileWaitingForTheLockLeavesNothingBehind)
{
    ASSERT_EQ(1, LOCK_TryAcquire(&gModalLock));   // someone else holds it
    ASSERT_TRUE(ASYNC_StartThread(Requester, 0, &w));
    // Ten slices are ample for the thread to start and reach its wait; the lock stays held, so it
    // can get no further.
    for (int i = 0; i < 10; i++)
        ASYNC_RunSlice();
    EXPECT_EQ(1, BUSY_GetLevel(&w));              // waiting, with its busy entry
    ASYNC_EndWindowThreads(&w);
    EXPECT_FALSE(ASYNC_AnyThreads());
    EXPECT_EQ(0, gCalls);
    // -1 tells a call that was ended from one not yet run, which still has the 0 from SetUp.
    EXPECT_EQ(-1, gResult);
    EXPECT_EQ(0, w.busyDepth);
    LOCK_Release(&gModalLock);
    // The second acquisition shows that the ended waiter did not receive the lock when this test
    // let go of it.
    ASSERT_EQ(1, LOCK_TryAcquire(&gModalLock));
    LOCK_Release(&gModalLock);
}

// Blocks itself in its first state, so it stays alive over the slices until something wakes or
// ends it.
int Waiter(WindowRecord *window, int state, void **params)
{
    (void)window;
    (void)params;
    if (state == ASYNC_INIT) {
        ASYNC_Block(ASYNC_CurrentThread());
        return 1;
    }
    return ASYNC_DONE;
}

// The timer's id is the transaction number. SendMessage calls the window procedure directly, so no
// real timer is needed and the effect is complete on return.
TEST_F(Hidden, DdeWaitTimerEndsTheThreadsOfItsTransaction)
{
    WindowRecord *record = WIN_New(WINDOW_JOB);
    ASSERT_TRUE(record);
    record->ddeTransaction = 77;
    ASSERT_TRUE(ASYNC_StartThread(Waiter, 0, record));
    ASYNC_RunSlice();
    ASSERT_TRUE(ASYNC_AnyThreads());
    SendMessageA(gHiddenWindow, WM_TIMER, 78, 0);  // no such transaction
    EXPECT_TRUE(ASYNC_AnyThreads());
    SendMessageA(gHiddenWindow, WM_TIMER, 77, 0);
    EXPECT_FALSE(ASYNC_AnyThreads());
    // Taking the head off the list is enough because the record was added last and is still the
    // first. Its document cache is emptied before the record that holds it is freed.
    gWindowList = record->next;
    HLIST_Clear(&record->docCache);
    free(record);
}

TEST_F(Hidden, ColourChangeGivesTransparentPixelsTheNewBackground)
{
    if (gApp.screenDepth == 8)
        GTEST_SKIP() << "palette screens change the palette's user colours instead";
    IMG_InitCache();
    ImageInfo *r = IMG_GetImage("http://h/t.gif", 0, 0, NULL, -1);
    ASSERT_TRUE(r);
    r->width = r->height = 2;
    // Eight bytes hold 2 x 2 pixels at one byte each: a DIB row is padded to four bytes, and there
    // are two rows.
    r->bits = (uint8_t *)calloc(8, 1);
    // LOGPALETTE already contains one entry, so three more make the four announced in
    // palNumEntries.
    LOGPALETTE *colors = (LOGPALETTE *)calloc(1, sizeof(LOGPALETTE) + 3 * sizeof(PALETTEENTRY));
    colors->palVersion = 0x300;
    colors->palNumEntries = 4;
    r->palette = CreatePalette(colors);
    free(colors);
    r->transparent = 1;
    ASSERT_EQ(0, DIB_BuildDisplayHeader(NULL, r));
    COLORREF old = gPrefs.Background_Color;
    gPrefs.Background_Color = RGB(12, 34, 56);
    SendMessageA(gHiddenWindow, WM_SYSCOLORCHANGE, 0, 0);
    ASSERT_TRUE(r->header);
    // Red and blue are both checked because a COLORREF keeps red in its lowest byte while an
    // RGBQUAD starts with blue; a plain copy would swap 12 and 56.
    EXPECT_EQ(12, r->header->bmiColors[1].rgbRed);
    EXPECT_EQ(56, r->header->bmiColors[1].rgbBlue);
    gPrefs.Background_Color = old;
    IMG_FreeAll();
}

// With four windows on 900 x 600 a column is 900 / 3 = 300 wide. Window 2 starts the third column
// at 600 and shares it with window 3, so each is 300 high and window 3 begins at 300.
TEST(WindowList, TileCells)
{
    // four windows: columns of one, one and two
    RECT a = WMENU_TileCell(0, 4, 10, 900, 600);
    RECT c = WMENU_TileCell(2, 4, 10, 900, 600);
    RECT d = WMENU_TileCell(3, 4, 10, 900, 600);
    EXPECT_EQ(0, a.left);
    EXPECT_EQ(600, a.bottom);
    EXPECT_EQ(600, c.left);
    EXPECT_EQ(300, c.bottom);
    EXPECT_EQ(300, d.top);
    RECT one = WMENU_TileCell(0, 1, 10, 900, 600);
    EXPECT_EQ(900, one.right);
    EXPECT_EQ(600, one.bottom);
    // more than fit: three columns of R, wrapping to the first cell
    RECT wrap = WMENU_TileCell(6, 7, 2, 900, 600);
    // Three columns of two give six cells, so index 6 wraps to 6 - 6 = 0, the top left one.
    EXPECT_EQ(0, wrap.left);
    EXPECT_EQ(0, wrap.top);
    EXPECT_STREQ("&3 Page", WMENU_FormatItem("Page", 3));
}

}  // namespace

namespace {

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    return DefWindowProcA(h, m, w, l);
}

class TwelveWindows : public ::testing::Test {
protected:
    WindowRecord *records[12];
    void SetUp() override
    {
        gApp.instance = GetModuleHandleA(0);
        WNDCLASSA wc;
        memset(&wc, 0, sizeof wc);
        wc.lpfnWndProc = PlainProc;
        // Room for the pointer to the window's record, which SetUp stores at offset 0.
        wc.cbWndExtra = sizeof(LONG_PTR);
        wc.hInstance = gApp.instance;
        wc.lpszClassName = "TestFrameForList";
        RegisterClassA(&wc);
        for (int i = 0; i < 12; i++) {
            records[i] = WIN_New(WINDOW_BROWSER);
            HWND h = CreateWindowA("TestFrameForList", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0,
                                   0, gApp.instance, 0);
            SetWindowLongPtrA(h, 0, (LONG_PTR)records[i]);
            records[i]->frameWindow = h;
        }
        LOCK_Init(&gModalLock);
    }
    void TearDown() override
    {
        // The windows go before the records, since their extra bytes still point at them.
        for (int i = 0; i < 12; i++)
            DestroyWindow(records[i]->frameWindow);
        while (gWindowList) {
            WindowRecord *w = gWindowList;
            w->frameWindow = 0;
            gWindowList = w->next;
            HLIST_Clear(&w->docCache);
            free(w);
        }
        UnregisterClassA("TestFrameForList", gApp.instance);
    }
};

// Nine of the twelve windows get the ids 57 to 65, the current one first and checked; the tenth
// item, 56, stands for the rest.
TEST_F(TwelveWindows, MenuShowsNineThenMoreWindows)
{
    HMENU menu = CreatePopupMenu();
    HWND current = records[5]->frameWindow;
    WMENU_BuildWindowList(current, menu, 0);
    ASSERT_EQ(10, GetMenuItemCount(menu));
    EXPECT_EQ(57u, GetMenuItemID(menu, 0));
    EXPECT_EQ(65u, GetMenuItemID(menu, 8));
    EXPECT_EQ(56u, GetMenuItemID(menu, 9));
    EXPECT_TRUE(GetMenuState(menu, 57, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(menu, 58, MF_BYCOMMAND) & MF_CHECKED);
    char text[64];
    GetMenuStringA(menu, 58, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ("&2 (No Document)", text);
    WMENU_BuildWindowList(current, menu, 0);   // built again: not doubled
    EXPECT_EQ(10, GetMenuItemCount(menu));
    DestroyMenu(menu);
    EXPECT_EQ(current, WMENU_ListedWindow(current, 0));
    EXPECT_EQ(records[11]->frameWindow, WMENU_ListedWindow(current, 1));  // newest record next
    // Twelve windows have the indexes 0 to 11, so 12 is the first one past the end.
    EXPECT_EQ(nullptr, WMENU_ListedWindow(current, 12));
}

TEST_F(TwelveWindows, SelectWindowListsAllAndGivesTheLockBack)
{
    HWND owner = records[0]->frameWindow;
    SELWIN_Open(owner);
    HWND dialog = gModelessDialog;
    ASSERT_TRUE(dialog);
    HWND list = GetDlgItem(dialog, 101);
    EXPECT_EQ(12, (int)SendMessageA(list, LB_GETCOUNT, 0, 0));
    // Index 9 is the tenth line, one past the nine windows that the menu numbers.
    EXPECT_EQ(9, (int)SendMessageA(list, LB_GETCURSEL, 0, 0));
    EXPECT_FALSE(IsWindowEnabled(owner));
    EXPECT_EQ(0, LOCK_TryAcquire(&gModalLock));     // held while open
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    MSG msg;
    while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(nullptr, gModelessDialog);
    EXPECT_TRUE(IsWindowEnabled(owner));
    ASSERT_EQ(1, LOCK_TryAcquire(&gModalLock));
    LOCK_Release(&gModalLock);
}

}  // namespace

namespace {

// A job has no frame whose closing could end the loop, so the exit has to post WM_QUIT itself. The
// test removes that message and resets the exiting flag, which is global and would reach later
// tests.
TEST(Exit, EndsTheLoopAlsoWithOnlyWindowlessJobsLeft)
{
    WindowRecord *job = WIN_New(WINDOW_JOB);
    ASSERT_TRUE(job);
    FRAME_ExitApplication();
    EXPECT_EQ(nullptr, gWindowList);
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, 0, WM_QUIT, WM_QUIT, PM_REMOVE));
    gApp.exiting = 0;
}

}  // namespace
