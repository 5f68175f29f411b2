// CWnd: one C++ object per window, found from the window handle through a
// handle map.  Every window that the framework creates (or subclasses) runs
// through one window procedure that dispatches by the object's message map;
// messages without a handler go to the window's previous procedure.  Also
// CMenu and CCmdUI (the update request for one menu item or control).
#ifndef FW_WND_H
#define FW_WND_H

#include <windows.h>
#include <shellapi.h>

#include "mapeditor/framework/fwcmd.h"
#include "mapeditor/framework/fwgdi.h"
#include "mapeditor/framework/fwgeometry.h"
#include "mapeditor/framework/fwstring.h"

// Gives Win32 windows and menus C++ objects whose inline methods pass a stored handle to the
// matching system call, so a method is useful only while that handle is live. A handle coming back
// from the system is turned into an object by FromHandle. In the other direction, a message
// reaches a handler through table entries built by the ON_ macros at the end, each pairing a
// message number with a member function and a signature code. Handlers that a class does not
// replace end in Default(), which leads to the window's previous procedure kept through
// GetSuperWndProcAddr. Creation has its own order: the object must be known before the window
// exists, because messages arrive while the system call is still running.
class CWnd;
class CFrameWnd;
class CScrollBar;

class CMenu : public CObject {
public:
    HMENU m_hMenu = NULL;

    CMenu() {}
    // The object owns its menu handle: going out of scope runs DestroyMenu. A handle that must
    // live on, such as one given to a window, has to be taken out with Detach first, which leaves
    // NULL behind.
    virtual ~CMenu() { DestroyMenu(); }
    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }
    // Stores the handle without looking at the old one, so the object should be empty before the
    // call. A NULL handle is stored too and reported as FALSE, which is how CreatePopupMenu passes
    // on a failure.
    BOOL Attach(HMENU h) { m_hMenu = h; return h != NULL; }
    HMENU Detach() { HMENU h = m_hMenu; m_hMenu = NULL; return h; }
    BOOL LoadMenu(UINT nIDResource);
    BOOL CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
    BOOL DestroyMenu();
    static CMenu* FromHandle(HMENU h);
    static void DeleteTempMap();

    // The system call answers -1 on failure, which becomes 0xFFFFFFFF here; compare with (UINT)-1
    // before using the count as a loop limit.
    UINT GetMenuItemCount() const { return (UINT)::GetMenuItemCount(m_hMenu); }
    // An item that opens a submenu has no command number and gives (UINT)-1.
    UINT GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
    // A missing item gives (UINT)-1. For an item that opens a submenu the low byte holds the flags
    // and the high byte the number of items in it: a popup (0x10) with 5 items reads 0x0510.
    UINT GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
    int GetMenuString(UINT nID, CString& s, UINT nFlags) const;
    CMenu* GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }
    // The flags say both what to do and how nID is read: without MF_BYPOSITION it is a command
    // number, with it a zero-based position. The same holds for CheckMenuItem.
    UINT EnableMenuItem(UINT nID, UINT nEnable) { return ::EnableMenuItem(m_hMenu, nID, nEnable); }
    UINT CheckMenuItem(UINT nID, UINT nCheck) { return ::CheckMenuItem(m_hMenu, nID, nCheck); }
    // nID is pointer-sized because with MF_POPUP it carries the HMENU of the submenu instead of a
    // command number. The defaults let a separator be added with MF_SEPARATOR alone.
    BOOL AppendMenu(UINT nFlags, UINT_PTR nID = 0, LPCSTR s = NULL) { return ::AppendMenuA(m_hMenu, nFlags, nID, s); }
    BOOL InsertMenu(UINT nPos, UINT nFlags, UINT_PTR nID = 0, LPCSTR s = NULL) { return ::InsertMenuA(m_hMenu, nPos, nFlags, nID, s); }
    BOOL ModifyMenu(UINT nPos, UINT nFlags, UINT_PTR nID = 0, LPCSTR s = NULL) { return ::ModifyMenuA(m_hMenu, nPos, nFlags, nID, s); }
    // Takes the item out but leaves its submenu alive, so the caller still has to destroy or reuse
    // that submenu. DeleteMenu destroys the submenu along with the item.
    BOOL RemoveMenu(UINT nPos, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPos, nFlags); }
    BOOL DeleteMenu(UINT nPos, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPos, nFlags); }
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT r = NULL);
};

// One update request: the handler enables, checks or renames the item.
class CCmdUI {
public:
    UINT m_nID = 0;
    // Position of the item within its menu or bar, as opposed to m_nID, which is its command
    // number.
    UINT m_nIndex = 0;
    CMenu* m_pMenu = NULL;       // set for menu items
    CMenu* m_pSubMenu = NULL;    // set when the item opens a popup
    CWnd* m_pOther = NULL;       // set for controls and bar buttons
    UINT m_nIndexMax = 0;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    virtual ~CCmdUI() {}
    // The four setters are virtual so that a bar or control with its own way of showing state can
    // replace them, while the update handler keeps calling the same interface.
    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCSTR lpszText);
    // Called by a handler that has seen the request but wants later targets to have a turn as
    // well; it only raises the flag.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Routes the request to pTarget; with no handler the item is disabled
    // when bDisableIfNoHndler is set (menu commands nobody handles).
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

class CWnd : public CCmdTarget {
    // Creation by run-time class passes no arguments, so the default constructor must stay
    // available. It makes only the C++ object; m_hWnd remains NULL until a window is created or
    // attached.
    DECLARE_DYNCREATE(CWnd)
    DECLARE_MESSAGE_MAP()
public:
    HWND m_hWnd = NULL;

    CWnd() {}
    virtual ~CWnd();
    operator HWND() const { return m_hWnd; }
    // Reads the member directly, just like the conversion operator, so a CWnd pointer that may be
    // NULL has to be tested before either is used.
    HWND GetSafeHwnd() const { return m_hWnd; }

    static CWnd* FromHandle(HWND hWnd);
    static CWnd* FromHandlePermanent(HWND hWnd);
    // Objects made on the fly for handles without a CWnd of their own are short-lived. Keep the
    // HWND, not the pointer from FromHandle, when a window is needed again after later messages.
    static void DeleteTempMap();
    BOOL Attach(HWND hWnd);
    HWND Detach();

    // Creation: the object is attached to the window before its first message.
    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = NULL);
    // nIDorHMenu follows the system call's double use: a child window passes its control number
    // cast to HMENU, for example (HMENU)1001, while other windows pass a real menu or NULL.
    BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                  int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                  LPVOID lpParam = NULL);
    // The structure comes by reference so that an override can change style, size or class before
    // the window exists.
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);
    virtual BOOL DestroyWindow();
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();
    // Returns the address of the slot, not its value, so a caller can both read the previous
    // procedure and store a new one. Being virtual, it lets a class keep the slot somewhere other
    // than in each object.
    virtual WNDPROC* GetSuperWndProcAddr() { return &m_pfnSuper; }

    // Message processing.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Whether the message was handled is the return value, and the answer goes through pResult.
    // They are kept apart because 0 is a valid answer to many messages and could not also mean
    // "not handled".
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The low word of wParam is the command number and the high word the notification code; lParam
    // is the control's handle, or 0 when a menu or accelerator sent the command.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Does nothing here; a class whose objects live as long as their window can use it for its
    // final cleanup.
    virtual void PostNcDestroy() {}
    virtual void WinHelp(DWORD dwData, UINT nCmd = HELP_CONTEXT);
    // Takes no arguments, so it works from the message being processed. A handler that changes its
    // own copies of nFlags or point and then calls the base handler does not change what default
    // processing sees.
    LRESULT Default();
    static const MSG* GetCurrentMessage();

    // The A form is named explicitly here and in the other text-related calls, so strings stay
    // narrow whatever the build's UNICODE setting. The call returns only after the message has
    // been processed.
    LRESULT SendMessage(UINT m, WPARAM w = 0, LPARAM l = 0) const { return ::SendMessageA(m_hWnd, m, w, l); }
    // Returns at once, so anything lParam points to must still exist when the message is taken
    // from the queue; a local variable will not do.
    BOOL PostMessage(UINT m, WPARAM w = 0, LPARAM l = 0) const { return ::PostMessageA(m_hWnd, m, w, l); }
    void SendMessageToDescendants(UINT m, WPARAM w = 0, LPARAM l = 0, BOOL bDeep = TRUE);

    // Family.
    CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
    // Passing NULL makes the desktop the new parent. The result is the former parent, not this
    // window.
    CWnd* SetParent(CWnd* p) { return FromHandle(::SetParent(m_hWnd, p ? p->m_hWnd : NULL)); }
    CFrameWnd* GetParentFrame() const;
    CWnd* GetTopLevelParent() const;
    // Finds direct children only; a control inside a nested dialog must be asked for through that
    // dialog.
    CWnd* GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    CWnd* GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
    CWnd* GetLastActivePopup() const { return FromHandle(::GetLastActivePopup(m_hWnd)); }
    // True for descendants at any depth but not for the window itself. p is read without a test,
    // so it must not be NULL.
    BOOL IsChild(const CWnd* p) const { return ::IsChild(m_hWnd, p->m_hWnd); }
    static CWnd* GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
    // Focus, capture and active window belong to the calling thread's input state, so these report
    // none when another thread's window has them. GetForegroundWindow looks across the whole
    // desktop.
    static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
    static CWnd* GetCapture() { return FromHandle(::GetCapture()); }
    static CWnd* GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
    static CWnd* GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }

    // Dialog items.
    void SetDlgItemText(int nID, LPCSTR s) { ::SetDlgItemTextA(m_hWnd, nID, s); }
    int GetDlgItemText(int nID, CString& s) const;
    void SetDlgItemInt(int nID, UINT n, BOOL bSigned = TRUE) { ::SetDlgItemInt(m_hWnd, nID, n, bSigned); }
    // The result is unsigned even for signed text: "-5" comes back as 4294967291 and must be cast
    // to int. Since 0 is also the failure value, pass pTrans to tell an entered 0 from text that
    // is not a number.
    UINT GetDlgItemInt(int nID, BOOL* pTrans = NULL, BOOL bSigned = TRUE) const { return ::GetDlgItemInt(m_hWnd, nID, pTrans, bSigned); }
    void CheckDlgButton(int nID, UINT nCheck) { ::CheckDlgButton(m_hWnd, nID, nCheck); }
    UINT IsDlgButtonChecked(int nID) const { return ::IsDlgButtonChecked(m_hWnd, nID); }
    // Clears every button numbered from nFirst to nLast and then checks nCheck, so the group's
    // numbers must be consecutive with no unrelated button among them.
    void CheckRadioButton(int nFirst, int nLast, int nCheck) { ::CheckRadioButton(m_hWnd, nFirst, nLast, nCheck); }
    LRESULT SendDlgItemMessage(int nID, UINT m, WPARAM w = 0, LPARAM l = 0) const { return ::SendDlgItemMessageA(m_hWnd, nID, m, w, l); }

    // Text, state and geometry.
    void SetWindowText(LPCSTR s) { ::SetWindowTextA(m_hWnd, s); }
    void GetWindowText(CString& s) const;
    // May be larger than the true length, so use it to size a buffer, not as an exact count. The
    // ending zero is not included.
    int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
    // The window stores only the handle and does not take ownership, so the font must outlive its
    // use by the control. pFont must not be NULL.
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE) { SendMessage(WM_SETFONT, (WPARAM)pFont->m_hObject, bRedraw); }
    // The window answers NULL when it uses the system font.
    CFont* GetFont() const { return CFont::FromHandle((HFONT)SendMessage(WM_GETFONT)); }
    DWORD GetStyle() const { return (DWORD)::GetWindowLongA(m_hWnd, GWL_STYLE); }
    DWORD GetExStyle() const { return (DWORD)::GetWindowLongA(m_hWnd, GWL_EXSTYLE); }
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    // Left and top are 0, so right and bottom are the width and height. GetWindowRect, in
    // contrast, gives screen coordinates.
    void GetClientRect(LPRECT r) const { ::GetClientRect(m_hWnd, r); }
    void GetWindowRect(LPRECT r) const { ::GetWindowRect(m_hWnd, r); }
    void ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
    void ClientToScreen(LPRECT r) const;
    void ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
    void ScreenToClient(LPRECT r) const;
    void MoveWindow(int x, int y, int w, int h, BOOL bRepaint = TRUE) { ::MoveWindow(m_hWnd, x, y, w, h, bRepaint); }
    // Turns edges into a size: {10, 20, 110, 70} becomes position 10, 20 with width 100 and height
    // 50. For a child the rectangle is relative to the parent's client area, so one from
    // GetWindowRect must first be converted with the parent's ScreenToClient.
    void MoveWindow(LPCRECT r, BOOL bRepaint = TRUE) { MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint); }
    BOOL SetWindowPos(const CWnd* pAfter, int x, int y, int cx, int cy, UINT nFlags)
    {
        // NULL has the same value as HWND_TOP, so leaving out pAfter raises the window to the top
        // of the order unless nFlags has SWP_NOZORDER.
        return ::SetWindowPos(m_hWnd, pAfter ? pAfter->m_hWnd : NULL, x, y, cx, cy, nFlags);
    }
    void CenterWindow(CWnd* pAlternateOwner = NULL);
    // Tells whether the window was visible before, not whether the call succeeded.
    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
    // Paints at once if some area is marked invalid and otherwise does nothing. Invalidate only
    // marks the area, leaving the painting for when the queue is otherwise empty.
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, NULL, bErase); }
    void InvalidateRect(LPCRECT r, BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, r, bErase); }
    void InvalidateRgn(CRgn* pRgn, BOOL bErase = TRUE) { ::InvalidateRgn(m_hWnd, (HRGN)pRgn->m_hObject, bErase); }
    void ValidateRect(LPCRECT r) { ::ValidateRect(m_hWnd, r); }
    BOOL RedrawWindow(LPCRECT r = NULL, CRgn* pRgn = NULL, UINT nFlags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE)
    {
        // With both NULL the whole client area is redrawn; when a region is given, the rectangle
        // is ignored. RDW_UPDATENOW in the default flags makes the painting happen before the call
        // returns.
        return ::RedrawWindow(m_hWnd, r, pRgn ? (HRGN)pRgn->m_hObject : NULL, nFlags);
    }
    // Switching drawing back on does not repaint what changed meanwhile, so follow it with
    // Invalidate.
    void SetRedraw(BOOL bRedraw = TRUE) { SendMessage(WM_SETREDRAW, bRedraw); }
    // Nonzero means the window was disabled before, which makes it usable for restoring the old
    // state but not as a success test.
    BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
    CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
    // Using an nIDEvent already running on this window replaces that timer. With pfn NULL the
    // ticks arrive as WM_TIMER; with a callback they go to the callback instead.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC pfn = NULL) { return ::SetTimer(m_hWnd, nIDEvent, nElapse, pfn); }
    BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
    void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
    CMenu* GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
    // The window destroys its current menu when it is destroyed, but not one replaced by this
    // call. Detach the CMenu after a successful call, or its destructor also claims the handle.
    BOOL SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : NULL); }
    // Needed after changing items of the menu bar itself, which is not redrawn by the change.
    void DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
    // With bRevert TRUE the system menu is reset and the system call returns NULL, so there is no
    // menu to work on.
    CMenu* GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }
    CDC* GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
    // Each GetDC needs one matching call on the same window; pDC must still hold the handle it was
    // given.
    int ReleaseDC(CDC* pDC) { return ::ReleaseDC(m_hWnd, pDC->m_hDC); }
    // Positive values move the contents right and down. The uncovered strip is marked invalid, so
    // the paint handler fills it.
    void ScrollWindow(int dx, int dy, LPCRECT r = NULL, LPCRECT clip = NULL) { ::ScrollWindow(m_hWnd, dx, dy, r, clip); }
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE) { return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw); }
    int GetScrollPos(int nBar) const { return ::GetScrollPos(m_hWnd, nBar); }
    void SetScrollRange(int nBar, int nMin, int nMax, BOOL bRedraw = TRUE) { ::SetScrollRange(m_hWnd, nBar, nMin, nMax, bRedraw); }
    void GetScrollRange(int nBar, LPINT pMin, LPINT pMax) const { ::GetScrollRange(m_hWnd, nBar, pMin, pMax); }
    // Returns the thumb's position, not success, despite the BOOL type: a bar set to position 0
    // gives 0.
    BOOL SetScrollInfo(int nBar, LPSCROLLINFO p, BOOL bRedraw = TRUE) { return ::SetScrollInfo(m_hWnd, nBar, p, bRedraw); }
    BOOL GetScrollInfo(int nBar, LPSCROLLINFO p) const { return ::GetScrollInfo(m_hWnd, nBar, p); }
    void ShowScrollBar(UINT nBar, BOOL bShow = TRUE) { ::ShowScrollBar(m_hWnd, nBar, bShow); }
    int MessageBox(LPCSTR lpszText, LPCSTR lpszCaption = NULL, UINT nType = MB_OK);
    // The clipboard stays locked to other programs until ::CloseClipboard is called, so every
    // successful open needs that on each path out.
    BOOL OpenClipboard() { return ::OpenClipboard(m_hWnd); }
    void DragAcceptFiles(BOOL bAccept = TRUE) { ::DragAcceptFiles(m_hWnd, bAccept); }

    // Message handlers: default processing unless a class overrides them.
    int OnCreate(LPCREATESTRUCT lpcs) { return (int)Default(); }
    // These handlers are not virtual. A derived class declares one with the same name and adds the
    // map entry, whose macro takes the address through ThisClass; declaring it without the entry
    // has no effect on messages.
    void OnDestroy() { Default(); }
    void OnNcDestroy();
    void OnClose() { Default(); }
    // Default processing marks the area as painted. A replacement must do so too, normally through
    // BeginPaint, or WM_PAINT keeps coming back.
    void OnPaint() { Default(); }
    // Nonzero says the background is done; 0 leaves it marked for erasing at the next BeginPaint.
    BOOL OnEraseBkgnd(CDC* pDC) { return (BOOL)Default(); }
    void OnIconEraseBkgnd(CDC* pDC) { Default(); }
    void OnSize(UINT nType, int cx, int cy) { Default(); }
    void OnTimer(UINT nIDEvent) { Default(); }
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) { return (BOOL)Default(); }
    void OnMouseMove(UINT nFlags, CPoint point) { Default(); }
    void OnLButtonDown(UINT nFlags, CPoint point) { Default(); }
    void OnLButtonUp(UINT nFlags, CPoint point) { Default(); }
    void OnLButtonDblClk(UINT nFlags, CPoint point) { Default(); }
    void OnRButtonDown(UINT nFlags, CPoint point) { Default(); }
    void OnRButtonUp(UINT nFlags, CPoint point) { Default(); }
    void OnRButtonDblClk(UINT nFlags, CPoint point) { Default(); }
    void OnMButtonDown(UINT nFlags, CPoint point) { Default(); }
    void OnMButtonUp(UINT nFlags, CPoint point) { Default(); }
    void OnMButtonDblClk(UINT nFlags, CPoint point) { Default(); }
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { Default(); }
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) { Default(); }
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) { Default(); }
    void OnSetFocus(CWnd* pOldWnd) { Default(); }
    void OnKillFocus(CWnd* pNewWnd) { Default(); }
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) { Default(); }
    void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) { Default(); }
    // A replacement that does not pass the message on has to release hDropInfo with DragFinish.
    void OnDropFiles(HDROP hDropInfo) { Default(); }
    BOOL OnQueryNewPalette() { return (BOOL)Default(); }
    void OnPaletteChanged(CWnd* pFocusWnd) { Default(); }
    // pScrollBar stands for a scroll bar control; the message carries no handle when the window's
    // own bar is used. The message has 16 bits for the position, so beyond 65535 read it with
    // GetScrollInfo.
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) { Default(); }
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) { Default(); }
    // The system uses the returned brush after the handler ends and does not delete it, so it must
    // be a lasting one, not a local object.
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) { return (HBRUSH)Default(); }
    // Can arrive before WM_CREATE, so a replacement must not count on anything that OnCreate sets
    // up.
    void OnGetMinMaxInfo(MINMAXINFO* lpMMI) { Default(); }
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) { Default(); }
    void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) { Default(); }
    // The system uses the low four bits of nID itself, so mask before comparing: 0xF012 & 0xFFF0
    // gives 0xF010, which is SC_MOVE.
    void OnSysCommand(UINT nID, LPARAM lParam) { Default(); }
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS) { Default(); }
    void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMIS) { Default(); }
    void OnSysColorChange() { Default(); }
    // The point is in screen coordinates, unlike that of OnMouseMove and the client-area button
    // handlers.
    UINT OnNcHitTest(CPoint point) { return (UINT)Default(); }
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) { return (int)Default(); }
    // The data belongs to the sender and is valid only during the call; copy what is needed later.
    BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct) { return (BOOL)Default(); }
    void OnCancelMode() { Default(); }

protected:
    WNDPROC m_pfnSuper = NULL;
    friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend class CDialog;
    // Static because at this point only the window handle is known. Messages arrive before the
    // creating call returns its handle, so the waiting object must be recorded beforehand and
    // joined to the handle on the first message.
    static void AttachPending(HWND hWnd);
    void PrepareForCreation();
    void EndCreation();
};

// Every WM_CTLCOLOR* message reaches the one OnCtlColor entry under this number.
#define FW_WM_CTLCOLOR 0x0019

// Adds no behavior; it gives the scroll handlers a distinct pointer type. Without a run-time class
// declaration of its own it reports itself as CWnd.
class CScrollBar : public CWnd {
};

// A plain function, as the system requires, so it has no object of its own and must find one from
// hWnd. CWnd names it a friend to let it reach the protected members.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Registers a window class of the framework (window procedure DefWindowProc;
// the framework subclasses every window it creates) and returns its name.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = NULL, HBRUSH hbrBackground = NULL, HICON hIcon = NULL);

// Window message entries.
#define FW_MSG_PFN(sig, memberFn) ((AFX_PMSG)static_cast<sig>(&ThisClass::memberFn))
// The inner cast makes the compiler check the handler's parameters and return type; the outer one
// then erases them. sigId is all the entry keeps of the signature, so it must agree with sig, or
// the call is made with the wrong arguments.
#define FW_MSG(msg, sigId, sig, memberFn) { (UINT)(msg), 0, 0, 0, sigId, FW_MSG_PFN(sig, memberFn) },

// Expands to { WM_CREATE, 0, 0, 0, AfxSig_is, handler } and a comma, so entries follow one another
// without separators. The ON_WM_ macros need no arguments because the handler's name is fixed.
#define ON_WM_CREATE() FW_MSG(WM_CREATE, AfxSig_is, int (CWnd::*)(LPCREATESTRUCT), OnCreate)
#define ON_WM_DESTROY() FW_MSG(WM_DESTROY, AfxSig_vv, void (CWnd::*)(), OnDestroy)
#define ON_WM_NCDESTROY() FW_MSG(WM_NCDESTROY, AfxSig_vv, void (CWnd::*)(), OnNcDestroy)
#define ON_WM_CLOSE() FW_MSG(WM_CLOSE, AfxSig_vv, void (CWnd::*)(), OnClose)
#define ON_WM_PAINT() FW_MSG(WM_PAINT, AfxSig_vv, void (CWnd::*)(), OnPaint)
#define ON_WM_ERASEBKGND() FW_MSG(WM_ERASEBKGND, AfxSig_bD, BOOL (CWnd::*)(CDC*), OnEraseBkgnd)
#define ON_WM_ICONERASEBKGND() FW_MSG(WM_ICONERASEBKGND, AfxSig_vD, void (CWnd::*)(CDC*), OnIconEraseBkgnd)
// WM_SIZE packs both sizes into lParam, width in the low word: 0x00F00140 means 320 by 240.
#define ON_WM_SIZE() FW_MSG(WM_SIZE, AfxSig_vwii, void (CWnd::*)(UINT, int, int), OnSize)
#define ON_WM_TIMER() FW_MSG(WM_TIMER, AfxSig_vw, void (CWnd::*)(UINT), OnTimer)
#define ON_WM_SETCURSOR() FW_MSG(WM_SETCURSOR, AfxSig_bWww, BOOL (CWnd::*)(CWnd*, UINT, UINT), OnSetCursor)
#define ON_WM_MOUSEMOVE() FW_MSG(WM_MOUSEMOVE, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnMouseMove)
#define ON_WM_LBUTTONDOWN() FW_MSG(WM_LBUTTONDOWN, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnLButtonDown)
#define ON_WM_LBUTTONUP() FW_MSG(WM_LBUTTONUP, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() FW_MSG(WM_LBUTTONDBLCLK, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() FW_MSG(WM_RBUTTONDOWN, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnRButtonDown)
#define ON_WM_RBUTTONUP() FW_MSG(WM_RBUTTONUP, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() FW_MSG(WM_RBUTTONDBLCLK, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() FW_MSG(WM_MBUTTONDOWN, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnMButtonDown)
#define ON_WM_MBUTTONUP() FW_MSG(WM_MBUTTONUP, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() FW_MSG(WM_MBUTTONDBLCLK, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnMButtonDblClk)
#define ON_WM_KEYDOWN() FW_MSG(WM_KEYDOWN, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnKeyDown)
#define ON_WM_KEYUP() FW_MSG(WM_KEYUP, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnKeyUp)
#define ON_WM_CHAR() FW_MSG(WM_CHAR, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnChar)
#define ON_WM_SETFOCUS() FW_MSG(WM_SETFOCUS, AfxSig_vW, void (CWnd::*)(CWnd*), OnSetFocus)
#define ON_WM_KILLFOCUS() FW_MSG(WM_KILLFOCUS, AfxSig_vW, void (CWnd::*)(CWnd*), OnKillFocus)
#define ON_WM_ACTIVATE() FW_MSG(WM_ACTIVATE, AfxSig_vwWb, void (CWnd::*)(UINT, CWnd*, BOOL), OnActivate)
#define ON_WM_MDIACTIVATE() FW_MSG(WM_MDIACTIVATE, AfxSig_vbWW, void (CWnd::*)(BOOL, CWnd*, CWnd*), OnMDIActivate)
#define ON_WM_DROPFILES() FW_MSG(WM_DROPFILES, AfxSig_vHDROP, void (CWnd::*)(HDROP), OnDropFiles)
#define ON_WM_QUERYNEWPALETTE() FW_MSG(WM_QUERYNEWPALETTE, AfxSig_bv, BOOL (CWnd::*)(), OnQueryNewPalette)
#define ON_WM_PALETTECHANGED() FW_MSG(WM_PALETTECHANGED, AfxSig_vW, void (CWnd::*)(CWnd*), OnPaletteChanged)
#define ON_WM_HSCROLL() FW_MSG(WM_HSCROLL, AfxSig_vwwS, void (CWnd::*)(UINT, UINT, CScrollBar*), OnHScroll)
#define ON_WM_VSCROLL() FW_MSG(WM_VSCROLL, AfxSig_vwwS, void (CWnd::*)(UINT, UINT, CScrollBar*), OnVScroll)
#define ON_WM_CTLCOLOR() FW_MSG(FW_WM_CTLCOLOR, AfxSig_hDWw, HBRUSH (CWnd::*)(CDC*, CWnd*, UINT), OnCtlColor)
#define ON_WM_GETMINMAXINFO() FW_MSG(WM_GETMINMAXINFO, AfxSig_vMMI, void (CWnd::*)(MINMAXINFO*), OnGetMinMaxInfo)
#define ON_WM_INITMENUPOPUP() FW_MSG(WM_INITMENUPOPUP, AfxSig_vMwb, void (CWnd::*)(CMenu*, UINT, BOOL), OnInitMenuPopup)
#define ON_WM_MENUSELECT() FW_MSG(WM_MENUSELECT, AfxSig_vwwh, void (CWnd::*)(UINT, UINT, HMENU), OnMenuSelect)
#define ON_WM_SYSCOMMAND() FW_MSG(WM_SYSCOMMAND, AfxSig_vwl, void (CWnd::*)(UINT, LPARAM), OnSysCommand)
#define ON_WM_DRAWITEM() FW_MSG(WM_DRAWITEM, AfxSig_vOWNER, void (CWnd::*)(int, LPDRAWITEMSTRUCT), OnDrawItem)
// Shares its signature code with ON_WM_DRAWITEM although the structures differ, which works
// because both handlers take an int and one pointer.
#define ON_WM_MEASUREITEM() FW_MSG(WM_MEASUREITEM, AfxSig_vOWNER, void (CWnd::*)(int, LPMEASUREITEMSTRUCT), OnMeasureItem)
#define ON_WM_SYSCOLORCHANGE() FW_MSG(WM_SYSCOLORCHANGE, AfxSig_vv, void (CWnd::*)(), OnSysColorChange)
#define ON_WM_NCHITTEST() FW_MSG(WM_NCHITTEST, AfxSig_wp, UINT (CWnd::*)(CPoint), OnNcHitTest)
#define ON_WM_MOUSEACTIVATE() FW_MSG(WM_MOUSEACTIVATE, AfxSig_iWww, int (CWnd::*)(CWnd*, UINT, UINT), OnMouseActivate)
#define ON_WM_COPYDATA() FW_MSG(WM_COPYDATA, AfxSig_bWCDS, BOOL (CWnd::*)(CWnd*, COPYDATASTRUCT*), OnCopyData)
#define ON_WM_CANCELMODE() FW_MSG(WM_CANCELMODE, AfxSig_vv, void (CWnd::*)(), OnCancelMode)
// The handler gets wParam and lParam unsplit. msg must be a constant known when the table is
// built; numbers obtained at run time use ON_REGISTERED_MESSAGE.
#define ON_MESSAGE(msg, memberFn) FW_MSG(msg, AfxSig_lwl, LRESULT (CWnd::*)(WPARAM, LPARAM), memberFn)
// Matches on both the notification code and the control; id fills both ends of the number range,
// so the entry covers that one control. The handler returns nothing and answers through the
// LRESULT pointer.
#define ON_NOTIFY(code, id, memberFn) \
    { WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(id), AfxSig_vNMHDRpl, FW_MSG_PFN(void (CWnd::*)(NMHDR*, LRESULT*), memberFn) },
// A registered message: the entry's id field points at the UINT that holds
// the number RegisterWindowMessage gave.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFn) \
    { 0xC000, 0, (UINT)(UINT_PTR)&nMessageVariable, 0, AfxSig_lwl, FW_MSG_PFN(LRESULT (CWnd::*)(WPARAM, LPARAM), memberFn) },

#endif
