// Message-map search and command dispatch of CCmdTarget; the wait cursor.
#include "mapeditor/framework/fwcmd.h"

#include "mapeditor/framework/fwwnd.h"

// Searches a chain of static handler tables, from the most derived class's map up to the root map,
// whose base pointer is NULL. OnCmdMsg walks the chain, FindMessageEntry scans one table, and
// DispatchCmdMsg casts the stored pointer back to its real signature and calls it. The wait cursor
// stands apart: a nesting count and a saved cursor, both file-wide, are shared by every target.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = { { 0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0 } };
    static const AFX_MSGMAP map = { NULL, &entries[0] };
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode, UINT nID)
{
    // Only the AfxSig_end entry stops the scan, so each table must end with one. Where id ranges
    // overlap, the earlier entry wins.
    for (; lpEntry->nSig != AfxSig_end; lpEntry++) {
        if (lpEntry->nMessage == nMsg && lpEntry->nCode == nCode && nID >= lpEntry->nID && nID <= lpEntry->nLastID)
            return lpEntry;
    }
    return NULL;
}

BOOL CCmdTarget::DispatchCmdMsg(const AFX_MSGMAP_ENTRY* lpEntry, UINT nID, void* pExtra)
{
    union {
        AFX_PMSG pfn;
        void (CCmdTarget::*pfn_vv)();
        void (CCmdTarget::*pfn_vw)(UINT);
        void (CCmdTarget::*pfn_cmdui)(CCmdUI*);
    } mmf;
    mmf.pfn = lpEntry->pfn;
    switch (lpEntry->nSig) {
    case AfxSig_vv:
        (this->*mmf.pfn_vv)();
        return TRUE;
    case AfxSig_vwRange:
        (this->*mmf.pfn_vw)(nID);
        return TRUE;
    case AfxSig_cmdui:
    case AfxSig_cmduiRange: {
        CCmdUI* pCmdUI = (CCmdUI*)pExtra;
        // Cleared before the call, so a handler that sets it again makes this return FALSE and the
        // command can travel on.
        pCmdUI->m_bContinueRouting = FALSE;
        (this->*mmf.pfn_cmdui)(pCmdUI);
        return !pCmdUI->m_bContinueRouting;
    }
    default:
        return FALSE;
    }
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != NULL;
         pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : NULL) {
        const AFX_MSGMAP_ENTRY* lpEntry = FindMessageEntry(pMap->lpEntries, WM_COMMAND, (UINT)nCode, nID);
        if (lpEntry == NULL)
            continue;
        if (pHandlerInfo != NULL) {
            pHandlerInfo->pTarget = this;
            return TRUE;
        }
        // The first match ends the search: even when the dispatch returns FALSE, the base class
        // maps are not tried.
        return DispatchCmdMsg(lpEntry, nID, pExtra);
    }
    return FALSE;
}

static int gWaitCursorCount;
static HCURSOR gCursorBeforeWait;

void CCmdTarget::BeginWaitCursor()
{
    // Two nested calls take the count from 0 to 2, but only the first saves the cursor; otherwise
    // the second would save the hourglass itself.
    if (gWaitCursorCount++ == 0)
        gCursorBeforeWait = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
}

void CCmdTarget::EndWaitCursor()
{
    if (gWaitCursorCount > 0 && --gWaitCursorCount == 0)
        ::SetCursor(gCursorBeforeWait ? gCursorBeforeWait : ::LoadCursor(NULL, IDC_ARROW));
}

void CCmdTarget::RestoreWaitCursor()
{
    if (gWaitCursorCount > 0)
        ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
}

CWaitCursor::CWaitCursor()
{
    // A temporary target will do, since the count and the saved cursor belong to no object.
    CCmdTarget().BeginWaitCursor();
}

CWaitCursor::~CWaitCursor()
{
    CCmdTarget().EndWaitCursor();
}

void CWaitCursor::Restore()
{
    CCmdTarget().RestoreWaitCursor();
}
