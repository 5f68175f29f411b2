// Message maps and command routing.  Every class that receives window
// messages or commands derives from CCmdTarget and lists its handlers in a
// message map (BEGIN_MESSAGE_MAP ... END_MESSAGE_MAP); a map chains to its
// base class's map.  Commands (WM_COMMAND) travel along a route of targets
// (frame -> view -> document -> application) through OnCmdMsg, and so do the
// update requests (CN_UPDATE_COMMAND_UI) that decide whether a menu item or
// button is enabled.
#ifndef FW_CMD_H
#define FW_CMD_H

#include <windows.h>

#include "mapeditor/framework/fwobject.h"

class CCmdTarget;
class CCmdUI;

typedef void (CCmdTarget::*AFX_PMSG)();

// Handler signatures; the dispatcher casts the stored pointer back by these.
enum AfxSig {
    AfxSig_end = 0,
    AfxSig_vv,        // void ()
    AfxSig_bv,        // BOOL ()
    AfxSig_vw,        // void (UINT)
    AfxSig_cmdui,     // void (CCmdUI*)
    AfxSig_is,        // int (LPCREATESTRUCT)
    AfxSig_bD,        // BOOL (CDC*)
    AfxSig_vD,        // void (CDC*)
    AfxSig_vwp,       // void (UINT, CPoint)
    AfxSig_vwii,      // void (UINT, int, int)
    AfxSig_lwl,       // LRESULT (WPARAM, LPARAM)
    AfxSig_bWww,      // BOOL (CWnd*, UINT, UINT)
    AfxSig_vwww,      // void (UINT, UINT, UINT)
    AfxSig_vbWW,      // void (BOOL, CWnd*, CWnd*)
    AfxSig_vHDROP,    // void (HDROP)
    AfxSig_vW,        // void (CWnd*)
    AfxSig_vwwS,      // void (UINT, UINT, CScrollBar*)
    AfxSig_hDWw,      // HBRUSH (CDC*, CWnd*, UINT)
    AfxSig_vMMI,      // void (MINMAXINFO*)
    AfxSig_vMwb,      // void (CMenu*, UINT, BOOL)
    AfxSig_vwwh,      // void (UINT, UINT, HMENU)
    AfxSig_vwl,       // void (UINT, LPARAM)
    AfxSig_vwWb,      // void (UINT, CWnd*, BOOL)
    AfxSig_vOWNER,    // void (int, LPDRAWITEMSTRUCT or LPMEASUREITEMSTRUCT)
    AfxSig_wp,        // UINT (CPoint)
    AfxSig_iWww,      // int (CWnd*, UINT, UINT)
    AfxSig_vNMHDRpl,  // void (NMHDR*, LRESULT*)
    AfxSig_bWCDS,     // BOOL (CWnd*, COPYDATASTRUCT*)
    AfxSig_vwRange,   // void (UINT id) for an id range
    AfxSig_cmduiRange // void (CCmdUI*) for an id range
};

// Notification code of update requests routed like commands.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)-1)

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;   // window message, or WM_COMMAND / WM_NOTIFY
    UINT nCode;      // notification code for WM_COMMAND and WM_NOTIFY entries
    UINT nID;        // control or command id (first of a range)
    UINT nLastID;    // last id of the range
    UINT nSig;
    AFX_PMSG pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP() \
protected: \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    virtual const AFX_MSGMAP* GetMessageMap() const;

#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() \
    { \
        typedef theClass ThisClass; \
        typedef baseClass TheBaseClass; \
        (void)sizeof(ThisClass); \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP() \
            { 0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0 } \
        }; \
        static const AFX_MSGMAP messageMap = { &TheBaseClass::GetThisMessageMap, &_messageEntries[0] }; \
        return &messageMap; \
    }

// What a handler lookup found, for callers that only ask whether one exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    // Finds and calls the handler of command nID with notification nCode
    // (CN_COMMAND, a control notification, or CN_UPDATE_COMMAND_UI with the
    // CCmdUI in pExtra).  With pHandlerInfo set it only reports a handler.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // Wait cursor for long operations (nesting counted).
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

protected:
    static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode, UINT nID);
    BOOL DispatchCmdMsg(const AFX_MSGMAP_ENTRY* lpEntry, UINT nID, void* pExtra);
};

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    void Restore();
};

// Command entries.
#define FW_CMD_PFN(sig, memberFn) ((AFX_PMSG)static_cast<sig>(&ThisClass::memberFn))

#define ON_COMMAND(id, memberFn) \
    { WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), AfxSig_vv, FW_CMD_PFN(void (CCmdTarget::*)(), memberFn) },
#define ON_COMMAND_RANGE(id, idLast, memberFn) \
    { WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(idLast), AfxSig_vwRange, FW_CMD_PFN(void (CCmdTarget::*)(UINT), memberFn) },
#define ON_UPDATE_COMMAND_UI(id, memberFn) \
    { WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(id), AfxSig_cmdui, FW_CMD_PFN(void (CCmdTarget::*)(CCmdUI*), memberFn) },
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFn) \
    { WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(idLast), AfxSig_cmduiRange, FW_CMD_PFN(void (CCmdTarget::*)(CCmdUI*), memberFn) },
#define ON_CONTROL(code, id, memberFn) \
    { WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(id), AfxSig_vv, FW_CMD_PFN(void (CCmdTarget::*)(), memberFn) },
#define ON_BN_CLICKED(id, memberFn) ON_CONTROL(BN_CLICKED, id, memberFn)
#define ON_BN_DOUBLECLICKED(id, memberFn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFn)
#define ON_EN_CHANGE(id, memberFn) ON_CONTROL(EN_CHANGE, id, memberFn)
#define ON_EN_UPDATE(id, memberFn) ON_CONTROL(EN_UPDATE, id, memberFn)
#define ON_LBN_SELCHANGE(id, memberFn) ON_CONTROL(LBN_SELCHANGE, id, memberFn)
#define ON_LBN_DBLCLK(id, memberFn) ON_CONTROL(LBN_DBLCLK, id, memberFn)
#define ON_CBN_SELCHANGE(id, memberFn) ON_CONTROL(CBN_SELCHANGE, id, memberFn)
#define ON_CBN_CLOSEUP(id, memberFn) ON_CONTROL(CBN_CLOSEUP, id, memberFn)

#endif
