// CWnd: handle maps, creation through a CBT hook (so that the object sees the
// window's first message), the shared window procedure and message-map
// dispatch; CMenu and CCmdUI.
#include "mapeditor/framework/fwwnd.h"

#include <map>
#include <vector>

#include "mapeditor/framework/fwapp.h"
#include "mapeditor/framework/fwframe.h"

// Ties window handles to C++ objects and routes messages to their handlers. CreateEx marks the
// object as pending, the CBT hook attaches it and installs AfxWndProc, and AfxWndProc then finds
// the object in the permanent map and calls WindowProc. OnWndMsg offers the message to a child
// control, then to the command route, the notification route or the message map; what nobody takes
// goes to the previous window procedure. WM_NCDESTROY detaches the object and calls PostNcDestroy,
// which may delete it. Handles without an object get temporary wrappers that live until
// DeleteTempMap.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

// The editor has one user-interface thread, so the maps and the creation
// state are plain globals.
static std::map<HWND, CWnd*> gPermanentWnds;
// Wrappers made by FromHandle for windows that have no object of their own; they are owned here
// and freed by DeleteTempMap, so callers must not keep them.
static std::map<HWND, CWnd*> gTempWnds;
static std::map<HMENU, CMenu*> gTempMenus;
// The object that the next window created on this thread will belong to; NULL once the hook has
// claimed it.
static CWnd* gPendingWnd;
static HHOOK gCbtHook;
static MSG gCurrentMsg;

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    auto it = gPermanentWnds.find(hWnd);
    return it == gPermanentWnds.end() ? NULL : it->second;
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (hWnd == NULL)
        return NULL;
    CWnd* p = FromHandlePermanent(hWnd);
    if (p != NULL)
        return p;
    auto it = gTempWnds.find(hWnd);
    if (it != gTempWnds.end())
        return it->second;
    p = new CWnd;
    p->m_hWnd = hWnd;
    gTempWnds[hWnd] = p;
    return p;
}

void CWnd::DeleteTempMap()
{
    for (auto& e : gTempWnds) {
        // With the handle cleared, the destructor leaves the real window alone.
        e.second->m_hWnd = NULL;
        delete e.second;
    }
    gTempWnds.clear();
}

BOOL CWnd::Attach(HWND hWnd)
{
    if (hWnd == NULL)
        return FALSE;
    m_hWnd = hWnd;
    gPermanentWnds[hWnd] = this;
    // A temporary wrapper made before the window was attached is now stale.
    auto it = gTempWnds.find(hWnd);
    if (it != gTempWnds.end()) {
        // Pointers to this wrapper obtained earlier from FromHandle become invalid here.
        it->second->m_hWnd = NULL;
        delete it->second;
        gTempWnds.erase(it);
    }
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    if (h != NULL) {
        auto it = gPermanentWnds.find(h);
        // If another object has since attached the same handle, the entry is that object's and
        // must stay.
        if (it != gPermanentWnds.end() && it->second == this)
            gPermanentWnds.erase(it);
    }
    m_hWnd = NULL;
    return h;
}

CWnd::~CWnd()
{
    // Only the object that holds the map entry destroys the window; a temporary wrapper does not.
    // Derived parts are already gone here, so messages sent during destruction reach CWnd's own
    // versions of virtual functions; a class that needs its handlers must destroy its window
    // earlier.
    if (m_hWnd != NULL && FromHandlePermanent(m_hWnd) == this) {
        if (::IsWindow(m_hWnd))
            ::DestroyWindow(m_hWnd);
        Detach();
    }
}

static void SubclassNow(CWnd* pWnd, HWND hWnd, WNDPROC* pSuper)
{
    WNDPROC old = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
    // Storing AfxWndProc as its own predecessor would make DefWindowProc call back into AfxWndProc
    // without end.
    if (old != AfxWndProc)
        *pSuper = old;
}

static LRESULT CALLBACK CbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && gPendingWnd != NULL) {
        CWnd* pWnd = gPendingWnd;
        // Cleared at once, so a window created while this one handles its early messages is not
        // taken for the same object.
        gPendingWnd = NULL;
        HWND hWnd = (HWND)wParam;
        pWnd->Attach(hWnd);
        SubclassNow(pWnd, hWnd, pWnd->GetSuperWndProcAddr());
    }
    return ::CallNextHookEx(gCbtHook, code, wParam, lParam);
}

void CWnd::PrepareForCreation()
{
    gPendingWnd = this;
    if (gCbtHook == NULL)
        gCbtHook = ::SetWindowsHookExA(WH_CBT, CbtFilterHook, NULL, ::GetCurrentThreadId());
}

void CWnd::EndCreation()
{
    // Still pending means the hook never claimed the object, as when CreateWindowEx failed early;
    // it is dropped so that a later window does not get it.
    if (gPendingWnd == this)
        gPendingWnd = NULL;
    if (gPendingWnd == NULL && gCbtHook != NULL) {
        ::UnhookWindowsHookEx(gCbtHook);
        gCbtHook = NULL;
    }
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    CREATESTRUCTA cs;
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs)) {
        // No window means no WM_NCDESTROY, so the cleanup is called by hand; it may delete the
        // object, and nothing may touch members after it.
        PostNcDestroy();
        return FALSE;
    }
    // A creation inside another's first messages needs the hook again.
    CWnd* pOuterPending = gPendingWnd;
    PrepareForCreation();
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y,
                                  cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    EndCreation();
    gPendingWnd = pOuterPending;
    return hWnd != NULL;
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : NULL,
                    (HMENU)(UINT_PTR)nID, lpParam);
}

BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == NULL)
        return FALSE;
    return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd))
        return FALSE;
    SubclassNow(this, hWnd, GetSuperWndProcAddr());
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    HWND hWnd = ::GetDlgItem(pParent->m_hWnd, nID);
    return hWnd != NULL && SubclassWindow(hWnd);
}

HWND CWnd::UnsubclassWindow()
{
    // The old procedure goes back in before Detach, which clears the handle it is set on.
    WNDPROC* pSuper = GetSuperWndProcAddr();
    if (*pSuper != NULL)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)*pSuper);
    *pSuper = NULL;
    return Detach();
}

// After WM_NCDESTROY: the object lets go of its window and may delete itself.
static void FinishNcDestroy(CWnd* pWnd, WNDPROC super)
{
    // The end of the main window ends the program.
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->m_pMainWnd == pWnd) {
        pApp->m_pMainWnd = NULL;
        ::PostQuitMessage(0);
    }
    // The handle is taken out first and super came in by value, because PostNcDestroy below may
    // delete the object and is therefore the last step.
    HWND hWnd = pWnd->Detach();
    // Other code may have put its own procedure on top since; then the chain is left as it is.
    if (super != NULL && (WNDPROC)::GetWindowLongPtrA(hWnd, GWLP_WNDPROC) == AfxWndProc)
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)super);
    pWnd->PostNcDestroy();
}

void CWnd::OnNcDestroy()
{
    // The window's own procedure must see WM_NCDESTROY while the object still has its handle. The
    // Detach that follows also keeps AfxWndProc from finishing a second time.
    Default();
    FinishNcDestroy(this, *GetSuperWndProcAddr());
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == NULL)
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    // Handlers can send messages that come back through here before they return; saving and
    // restoring gives the outer handler its own message again for Default(). Only the window,
    // message and parameters are filled in, not time or pt.
    MSG saved = gCurrentMsg;
    gCurrentMsg.hwnd = hWnd;
    gCurrentMsg.message = message;
    gCurrentMsg.wParam = wParam;
    gCurrentMsg.lParam = lParam;
    // Read beforehand, since handling WM_NCDESTROY may delete the object.
    WNDPROC super = *pWnd->GetSuperWndProcAddr();
    LRESULT lResult = pWnd->WindowProc(message, wParam, lParam);
    gCurrentMsg = saved;
    // The map is asked, not the object, which may be gone. An entry still there means that
    // OnNcDestroy did not run for this window.
    if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == pWnd)
        FinishNcDestroy(pWnd, super);
    return lResult;
}

const MSG* CWnd::GetCurrentMessage()
{
    return &gCurrentMsg;
}

LRESULT CWnd::Default()
{
    // Uses the stored parameters, so a handler that changed its arguments still passes on the
    // original message. It makes sense only while a message is being handled.
    return DefWindowProc(gCurrentMsg.message, gCurrentMsg.wParam, gCurrentMsg.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC super = *GetSuperWndProcAddr();
    if (super != NULL)
        return ::CallWindowProcA(super, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

BOOL CWnd::PreTranslateMessage(MSG* pMsg)
{
    return FALSE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return FALSE;
}

// A notification that comes from a child window of ours is offered to that
// child's object first (OnChildNotify), as controls with behaviour of their
// own expect.
static BOOL ReflectToChild(CWnd* pParent, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    HWND hChild = NULL;
    switch (message) {
    case WM_COMMAND:
        hChild = (HWND)lParam;
        break;
    case WM_NOTIFY:
        hChild = ((NMHDR*)lParam)->hwndFrom;
        break;
    case WM_DRAWITEM:
        // A wParam of 0 means a menu item, which has no child window.
        if (wParam != 0)
            hChild = ((DRAWITEMSTRUCT*)lParam)->hwndItem;
        break;
    case WM_MEASUREITEM:
        // MEASUREITEMSTRUCT carries no window handle, so the control is found by its ID.
        if (wParam != 0)
            hChild = ::GetDlgItem(pParent->m_hWnd, (int)wParam);
        break;
    default:
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
            hChild = (HWND)lParam;
        break;
    }
    if (hChild == NULL || hChild == pParent->m_hWnd)
        return FALSE;
    // Only children with an attached object are asked; no temporary wrapper is made.
    CWnd* pChild = CWnd::FromHandlePermanent(hChild);
    return pChild != NULL && pChild->OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    int nCode = HIWORD(wParam);
    if (lParam == 0) {
        // Menus and accelerators: a command whose update handler disables it
        // is not carried out.
        nCode = CN_COMMAND;
        struct CTestCmdUI : public CCmdUI {
            // Starts as enabled, so a command without an update handler is carried out.
            BOOL m_bEnabled = TRUE;
            void Enable(BOOL bOn) override { m_bEnabled = bOn; m_bEnableChanged = TRUE; }
            void SetCheck(int) override {}
            void SetRadio(BOOL) override {}
            void SetText(LPCSTR) override {}
        } state;
        state.m_nID = nID;
        OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, NULL);
        // TRUE means handled, so the disabled command does not go on to DefWindowProc.
        if (!state.m_bEnabled)
            return TRUE;
    }
    return OnCmdMsg(nID, nCode, NULL, NULL);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pHdr = (NMHDR*)lParam;
    // Goes from the most derived class to its bases, so a derived handler hides one for the same
    // code and ID further up.
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != NULL;
         pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : NULL) {
        const AFX_MSGMAP_ENTRY* e = FindMessageEntry(pMap->lpEntries, WM_NOTIFY, pHdr->code, (UINT)pHdr->idFrom);
        if (e != NULL) {
            union {
                AFX_PMSG pfn;
                void (CWnd::*pfn_notify)(NMHDR*, LRESULT*);
            } mmf;
            mmf.pfn = e->pfn;
            (this->*mmf.pfn_notify)(pHdr, pResult);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The child goes first: if it takes the message, this window's handlers do not see it.
    if (ReflectToChild(this, message, wParam, lParam, pResult))
        return TRUE;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY)
        return OnNotify(wParam, lParam, pResult);

    UINT lookup = message;
    // The seven WM_CTLCOLOR messages share one kind of map entry; the control type is worked out
    // again at the call.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
        lookup = FW_WM_CTLCOLOR;
    const AFX_MSGMAP_ENTRY* lpEntry = NULL;
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != NULL && lpEntry == NULL;
         pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : NULL) {
        for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->nSig != AfxSig_end; e++) {
            if (e->nMessage == WM_COMMAND || e->nMessage == WM_NOTIFY)
                continue;
            // 0xC000 marks an entry for a registered message, whose number is known only at run
            // time: nID then holds the address of the variable with that number. The first test
            // excludes the marker, so that a real message numbered 0xC000 does not match every
            // such entry.
            if ((e->nMessage == lookup && e->nMessage != 0xC000) ||
                (e->nMessage == 0xC000 && message >= 0xC000 && *(UINT*)(UINT_PTR)e->nID == message)) {
                lpEntry = e;
                break;
            }
        }
    }
    if (lpEntry == NULL)
        return FALSE;

    // Handlers are stored under one general pointer type, and nSig tells which member here has the
    // real signature. A wrong nSig would call the handler with the wrong arguments.
    union {
        AFX_PMSG pfn;
        void (CWnd::*pfn_vv)();
        BOOL (CWnd::*pfn_bv)();
        void (CWnd::*pfn_vw)(UINT);
        int (CWnd::*pfn_is)(LPCREATESTRUCT);
        BOOL (CWnd::*pfn_bD)(CDC*);
        void (CWnd::*pfn_vD)(CDC*);
        void (CWnd::*pfn_vwp)(UINT, CPoint);
        void (CWnd::*pfn_vwii)(UINT, int, int);
        LRESULT (CWnd::*pfn_lwl)(WPARAM, LPARAM);
        BOOL (CWnd::*pfn_bWww)(CWnd*, UINT, UINT);
        void (CWnd::*pfn_vwww)(UINT, UINT, UINT);
        void (CWnd::*pfn_vbWW)(BOOL, CWnd*, CWnd*);
        void (CWnd::*pfn_vHDROP)(HDROP);
        void (CWnd::*pfn_vW)(CWnd*);
        void (CWnd::*pfn_vwwS)(UINT, UINT, CScrollBar*);
        HBRUSH (CWnd::*pfn_hDWw)(CDC*, CWnd*, UINT);
        void (CWnd::*pfn_vMMI)(MINMAXINFO*);
        void (CWnd::*pfn_vMwb)(CMenu*, UINT, BOOL);
        void (CWnd::*pfn_vwwh)(UINT, UINT, HMENU);
        void (CWnd::*pfn_vwl)(UINT, LPARAM);
        void (CWnd::*pfn_vwWb)(UINT, CWnd*, BOOL);
        void (CWnd::*pfn_vOWNER)(int, LPVOID);
        UINT (CWnd::*pfn_wp)(CPoint);
        int (CWnd::*pfn_iWww)(CWnd*, UINT, UINT);
        BOOL (CWnd::*pfn_bWCDS)(CWnd*, COPYDATASTRUCT*);
    } mmf;
    mmf.pfn = lpEntry->pfn;
    // Stays 0 for handlers that return nothing, except the owner-draw ones.
    LRESULT lResult = 0;
    switch (lpEntry->nSig) {
    case AfxSig_vv:
        (this->*mmf.pfn_vv)();
        break;
    case AfxSig_bv:
        lResult = (this->*mmf.pfn_bv)();
        break;
    case AfxSig_vw:
        (this->*mmf.pfn_vw)((UINT)wParam);
        break;
    case AfxSig_is:
        lResult = (this->*mmf.pfn_is)((LPCREATESTRUCT)lParam);
        break;
    case AfxSig_bD:
        lResult = (this->*mmf.pfn_bD)(CDC::FromHandle((HDC)wParam));
        break;
    case AfxSig_vD:
        (this->*mmf.pfn_vD)(CDC::FromHandle((HDC)wParam));
        break;
    case AfxSig_vwp:
        (this->*mmf.pfn_vwp)((UINT)wParam, CPoint(lParam));
        break;
    // The casts through short keep negative coordinates: 0xFFF6 becomes -10, not 65526.
    case AfxSig_vwii:
        (this->*mmf.pfn_vwii)((UINT)wParam, (short)LOWORD(lParam), (short)HIWORD(lParam));
        break;
    case AfxSig_lwl:
        lResult = (this->*mmf.pfn_lwl)(wParam, lParam);
        break;
    case AfxSig_bWww:
        lResult = (this->*mmf.pfn_bWww)(FromHandle((HWND)wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_vwww:
        (this->*mmf.pfn_vwww)((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_vbWW:
        // The child receives (deactivated, activated); tell it whether it is the one activated.
        (this->*mmf.pfn_vbWW)((HWND)lParam == m_hWnd, FromHandle((HWND)lParam), FromHandle((HWND)wParam));
        break;
    case AfxSig_vHDROP:
        (this->*mmf.pfn_vHDROP)((HDROP)wParam);
        break;
    case AfxSig_vW:
        (this->*mmf.pfn_vW)(FromHandle((HWND)wParam));
        break;
    case AfxSig_vwwS:
        (this->*mmf.pfn_vwwS)(LOWORD(wParam), (short)HIWORD(wParam), (CScrollBar*)FromHandle((HWND)lParam));
        break;
    case AfxSig_hDWw: {
        // The messages and the CTLCOLOR_ codes have the same order: WM_CTLCOLOREDIT (0x133) minus
        // WM_CTLCOLORMSGBOX (0x132) is 1, which is CTLCOLOR_EDIT.
        UINT nCtlColor = message >= WM_CTLCOLORMSGBOX ? message - WM_CTLCOLORMSGBOX : CTLCOLOR_STATIC;
        lResult = (LRESULT)(this->*mmf.pfn_hDWw)(CDC::FromHandle((HDC)wParam), FromHandle((HWND)lParam), nCtlColor);
        break;
    }
    case AfxSig_vMMI:
        (this->*mmf.pfn_vMMI)((MINMAXINFO*)lParam);
        break;
    case AfxSig_vMwb:
        (this->*mmf.pfn_vMwb)(CMenu::FromHandle((HMENU)wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_vwwh:
        (this->*mmf.pfn_vwwh)(LOWORD(wParam), HIWORD(wParam), (HMENU)lParam);
        break;
    case AfxSig_vwl:
        (this->*mmf.pfn_vwl)((UINT)wParam, lParam);
        break;
    case AfxSig_vwWb:
        (this->*mmf.pfn_vwWb)(LOWORD(wParam), FromHandle((HWND)lParam), HIWORD(wParam));
        break;
    case AfxSig_vOWNER:
        (this->*mmf.pfn_vOWNER)((int)wParam, (LPVOID)lParam);
        lResult = TRUE;
        break;
    case AfxSig_wp: {
        CPoint point(lParam);
        lResult = (this->*mmf.pfn_wp)(point);
        break;
    }
    case AfxSig_iWww:
        lResult = (this->*mmf.pfn_iWww)(FromHandle((HWND)wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_bWCDS:
        lResult = (this->*mmf.pfn_bWCDS)(FromHandle((HWND)wParam), (COPYDATASTRUCT*)lParam);
        break;
    default:
        return FALSE;
    }
    *pResult = lResult;
    return TRUE;
}

void CWnd::SendMessageToDescendants(UINT m, WPARAM w, LPARAM l, BOOL bDeep)
{
    // Covers the direct children in Z order; bDeep goes on into children that have children.
    // FromHandle may make temporary wrappers on the way.
    for (HWND h = ::GetTopWindow(m_hWnd); h != NULL; h = ::GetNextWindow(h, GW_HWNDNEXT)) {
        ::SendMessageA(h, m, w, l);
        if (bDeep && ::GetTopWindow(h) != NULL)
            FromHandle(h)->SendMessageToDescendants(m, w, l, TRUE);
    }
}

CFrameWnd* CWnd::GetParentFrame() const
{
    // Starts at the parent, so a frame does not find itself. GetParent gives the owner for a popup
    // window, so the search also passes from a dialog to its owner.
    for (HWND h = ::GetParent(m_hWnd); h != NULL; h = ::GetParent(h)) {
        CWnd* p = FromHandlePermanent(h);
        if (p != NULL && p->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return (CFrameWnd*)p;
    }
    return NULL;
}

CWnd* CWnd::GetTopLevelParent() const
{
    HWND h = m_hWnd;
    // Stops at the first window without WS_CHILD, so a control in a dialog gives the dialog, not
    // the frame that owns it.
    while ((::GetWindowLongA(h, GWL_STYLE) & WS_CHILD) && ::GetParent(h) != NULL)
        h = ::GetParent(h);
    return FromHandle(h);
}

int CWnd::GetDlgItemText(int nID, CString& s) const
{
    HWND h = ::GetDlgItem(m_hWnd, nID);
    if (h == NULL) {
        s.Empty();
        return 0;
    }
    FromHandle(h)->GetWindowText(s);
    return s.GetLength();
}

void CWnd::GetWindowText(CString& s) const
{
    // One byte more than the text, for the NUL: "abc" gives n = 3 and a buffer of 4, and
    // ReleaseBuffer cuts the length back to 3.
    int n = ::GetWindowTextLengthA(m_hWnd);
    ::GetWindowTextA(m_hWnd, s.GetBufferSetLength(n + 1), n + 1);
    s.ReleaseBuffer();
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD style = GetStyle();
    // A bit in both masks ends up set, because adding comes last.
    DWORD newStyle = (style & ~dwRemove) | dwAdd;
    if (style == newStyle)
        return FALSE;
    ::SetWindowLongA(m_hWnd, GWL_STYLE, newStyle);
    // Some style changes, such as borders, show only after SetWindowPos with SWP_FRAMECHANGED,
    // which the caller can pass in nFlags.
    if (nFlags != 0)
        ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

// A RECT has the layout of two POINTs, so its corners are converted one after the other.
void CWnd::ClientToScreen(LPRECT r) const
{
    ::ClientToScreen(m_hWnd, (LPPOINT)r);
    ::ClientToScreen(m_hWnd, ((LPPOINT)r) + 1);
}

void CWnd::ScreenToClient(LPRECT r) const
{
    ::ScreenToClient(m_hWnd, (LPPOINT)r);
    ::ScreenToClient(m_hWnd, ((LPPOINT)r) + 1);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    CRect rcArea;
    HWND hCenter = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    // A child is centred on its parent whatever pAlternateOwner says.
    if (GetStyle() & WS_CHILD)
        hCenter = ::GetParent(m_hWnd);
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcArea, 0);
    CRect rcCenter = rcArea;
    if (hCenter != NULL && ::IsWindowVisible(hCenter) && !::IsIconic(hCenter))
        ::GetWindowRect(hCenter, &rcCenter);
    CRect rc;
    GetWindowRect(&rc);
    int x = (rcCenter.left + rcCenter.right) / 2 - rc.Width() / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - rc.Height() / 2;
    // Right and bottom are corrected before left and top, so a window that is too large keeps its
    // top left corner in view: a width of 1200 centred in 0 to 1000 gives -100, then -200, then 0.
    if (x + rc.Width() > rcArea.right)
        x = rcArea.right - rc.Width();
    if (x < rcArea.left)
        x = rcArea.left;
    if (y + rc.Height() > rcArea.bottom)
        y = rcArea.bottom - rc.Height();
    if (y < rcArea.top)
        y = rcArea.top;
    // SetWindowPos expects a child's position in its parent's client coordinates, while the sums
    // above are in screen coordinates.
    if (GetStyle() & WS_CHILD) {
        POINT p = { x, y };
        ::ScreenToClient(hCenter, &p);
        x = p.x;
        y = p.y;
    }
    ::SetWindowPos(m_hWnd, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    return ::MessageBoxA(m_hWnd, lpszText, lpszCaption ? lpszCaption : AfxGetAppName(), nType);
}

void CWnd::WinHelp(DWORD dwData, UINT nCmd)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->m_pszHelpFilePath != NULL)
        ::WinHelpA(m_hWnd, pApp->m_pszHelpFilePath, nCmd, dwData);
}

LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    static std::vector<CString> names;
    CString name;
    // The name is built from the settings, so asking again for the same ones finds the class
    // already registered: style 3, brush 6 and no cursor or icon give FwWnd:3:0:6:0.
    name.Format("FwWnd:%x:%x:%x:%x", nClassStyle, (UINT)(UINT_PTR)hCursor, (UINT)(UINT_PTR)hbrBackground,
                (UINT)(UINT_PTR)hIcon);
    for (const CString& n : names)
        if (n == name)
            return n;
    WNDCLASSA wc = {};
    wc.style = nClassStyle;
    // SubclassNow replaces this in windows made through CreateEx and keeps it as the procedure for
    // unhandled messages.
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hIcon = hIcon;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.lpszClassName = name;
    if (!::RegisterClassA(&wc))
        AfxThrowResourceException();
    names.push_back(name);
    return names.back();
}

// Menus.

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    return Attach(::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource)));
}

BOOL CMenu::DestroyMenu()
{
    if (m_hMenu == NULL)
        return FALSE;
    // Detach empties the object before the handle dies, so a second call finds nothing to destroy.
    return ::DestroyMenu(Detach());
}

CMenu* CMenu::FromHandle(HMENU h)
{
    if (h == NULL)
        return NULL;
    // Only temporary wrappers are known here: a menu loaded into a CMenu gets a second, different
    // object, so compare handles rather than pointers.
    auto it = gTempMenus.find(h);
    if (it != gTempMenus.end())
        return it->second;
    CMenu* p = new CMenu;
    p->m_hMenu = h;
    gTempMenus[h] = p;
    return p;
}

void CMenu::DeleteTempMap()
{
    for (auto& e : gTempMenus) {
        e.second->m_hMenu = NULL;
        delete e.second;
    }
    gTempMenus.clear();
}

int CMenu::GetMenuString(UINT nID, CString& s, UINT nFlags) const
{
    int n = ::GetMenuStringA(m_hMenu, nID, NULL, 0, nFlags);
    ::GetMenuStringA(m_hMenu, nID, s.GetBufferSetLength(n + 1), n + 1, nFlags);
    s.ReleaseBuffer();
    return s.GetLength();
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT r)
{
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd->m_hWnd, r);
}

// Update requests.

void CCmdUI::Enable(BOOL bOn)
{
    if (m_pMenu != NULL) {
        // An item that opens a submenu is not a command and keeps its state.
        if (m_pSubMenu == NULL)
            m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther != NULL) {
        // A control losing its enabled state while focused hands the focus on.
        if (!bOn && ::GetFocus() == m_pOther->m_hWnd)
            ::SendMessageA(::GetParent(m_pOther->m_hWnd), WM_NEXTDLGCTL, 0, FALSE);
        m_pOther->EnableWindow(bOn);
    }
    // Set on every path, so DoUpdate knows that the handler has decided.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pMenu != NULL) {
        if (m_pSubMenu == NULL)
            m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther != NULL) {
        m_pOther->SendMessage(BM_SETCHECK, nCheck);
    }
}

void CCmdUI::SetRadio(BOOL bOn)
{
    SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(LPCSTR lpszText)
{
    if (m_pMenu != NULL) {
        if (m_pSubMenu == NULL) {
            // ModifyMenu replaces the item's state as well, so the grey and check marks are read
            // first and passed along.
            UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
            m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, lpszText);
        }
    } else if (m_pOther != NULL) {
        m_pOther->SetWindowText(lpszText);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    m_bEnableChanged = FALSE;
    BOOL bResult = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, NULL);
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info = { NULL };
        // Nobody called Enable, so the item follows whether pTarget has a handler for the command
        // at all.
        BOOL bHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, NULL, &info);
        Enable(bHandler);
    }
    return bResult;
}
