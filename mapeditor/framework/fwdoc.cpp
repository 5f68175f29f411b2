// CDocument, CView and the document templates.
#include "mapeditor/framework/fwdoc.h"

#include "mapeditor/framework/fwapp.h"
#include "mapeditor/framework/fwframe.h"
#include "mapeditor/framework/fwids.h"
#include "mapeditor/framework/fwposition.h"

// Runs the life of a document from its creation by a template to its deletion. The template
// creates the document, then a frame whose creation context leads CView::OnCreate to attach the
// view; after that the document is filled, titled and shown. View and document point at each
// other, as do document and template, so these links are set and cleared in pairs. When the last
// view leaves, an auto-delete document closes and deletes itself, which also takes it off the
// template's list. Commands pass from view to document to template.
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

template <class T>
static void EraseValue(std::vector<T*>& list, T* value)
{
    for (size_t i = 0; i < list.size(); i++) {
        if (list[i] == value) {
            list.erase(list.begin() + i);
            return;
        }
    }
}

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument()
{
}

CDocument::~CDocument()
{
    if (m_pDocTemplate != NULL)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::UpdateFrameTitles()
{
    for (CView* pView : m_viewList) {
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame != NULL)
            pFrame->OnUpdateFrameTitle(TRUE);
    }
}

void CDocument::SetTitle(LPCSTR lpszTitle)
{
    m_strTitle = lpszTitle;
    UpdateFrameTitles();
}

void CDocument::SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU)
{
    CString path(lpszPathName);
    // Names of maps kept in the registry (" /r") are not file names.
    if (!(path.GetLength() >= 3 && path.Right(3) == " /r")) {
        char full[MAX_PATH];
        if (AfxFullPath(full, lpszPathName))
            path = full;
    }
    m_strPathName = path;
    // In C:\maps\a.map the last backslash is at 7, so the title is a.map. Without a backslash
    // slash is -1, and the whole name becomes the title.
    int slash = path.ReverseFind('\\');
    SetTitle(path.Mid(slash + 1));
    if (bAddToMRU)
        AfxGetApp()->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* pView)
{
    m_viewList.push_back(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView)
{
    EraseValue(m_viewList, pView);
    pView->m_pDocument = NULL;
    // This comes last because it may delete the document: the view must already be unlinked, and
    // nothing here may run after it.
    OnChangedViewList();
}

void CDocument::OnChangedViewList()
{
    if (m_viewList.empty() && m_bAutoDelete) {
        OnCloseDocument();
        return;
    }
    UpdateFrameTitles();
}

POSITION CDocument::GetFirstViewPosition() const
{
    return FwFirstPosition(m_viewList);
}

CView* CDocument::GetNextView(POSITION& pos) const
{
    return FwNextAt(m_viewList, pos);
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // OnUpdate must not add or remove views, since the loop walks m_viewList itself. A NULL
    // pSender updates all views.
    for (CView* pView : m_viewList)
        if (pView != pSender)
            pView->OnUpdate(pSender, lHint, pHint);
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Reads nothing: it empties the document and clears the modified flag, so a derived class has to
// load the file itself.
BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName)
{
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR lpszPathName)
{
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    // Destroying the frames removes the views; keep the document alive
    // until all of them are gone.
    BOOL bAutoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    // A frame can take several views with it, so the front is read afresh in each round.
    while (!m_viewList.empty()) {
        CView* pView = m_viewList.front();
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame != NULL)
            pFrame->DestroyWindow();
        else
            pView->DestroyWindow();
        // pView may be deleted by now, so just its address is compared. A view still in front is
        // removed by hand so that the loop can end.
        if (!m_viewList.empty() && m_viewList.front() == pView)
            RemoveView(pView);   // the window was already gone
    }
    // The flag is restored for the decision below. The deletion is the last step, as no member may
    // be used after it.
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg)
{
    // A view in another frame keeps the document open, so closing this frame needs no question.
    for (CView* pView : m_viewList)
        if (pView->GetParentFrame() != pFrameArg)
            return TRUE;
    return SaveModified();
}

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString name = m_strPathName;
    if (name.IsEmpty())
        name = m_strTitle;
    CString prompt;
    AfxFormatString1(prompt, AFX_IDP_ASK_TO_SAVE, name);
    // Cancel stops the close. Yes passes on the result of the save, so cancelling the file name
    // prompt stops it too. No drops the changes.
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoFileSave();
    default:
        return TRUE;
    }
}

BOOL CDocument::DoFileSave()
{
    DWORD attributes = ::GetFileAttributesA(m_strPathName);
    // No file yet, or one that cannot be written: ask for a name.
    if (m_strPathName.IsEmpty() || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY))
        return DoSave(NULL);
    return DoSave(m_strPathName);
}

CString CDocument::ProposedFileName() const
{
    CString name = m_strTitle;
    // The space is in the set too: Map 2 is cut at 3 to Map, and with .map as the extension the
    // proposal is Map.map.
    int bad = name.FindOneOf(" #%;/\\");
    if (bad >= 0)
        name = name.Left(bad);
    CString ext;
    if (m_pDocTemplate != NULL && m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt))
        name += ext;
    return name;
}

// An empty name asks the user, starting from the current path. With bReplace FALSE the document
// keeps its path and title, as for writing a copy, and no name is proposed for an untitled
// document.
BOOL CDocument::DoSave(LPCSTR lpszPathName, BOOL bReplace)
{
    CString newName = lpszPathName;
    if (newName.IsEmpty()) {
        newName = m_strPathName;
        if (bReplace && newName.IsEmpty())
            newName = ProposedFileName();
        if (!AfxGetApp()->DoPromptFileName(newName, AFX_IDS_SAVEFILE, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE,
                                           m_pDocTemplate))
            return FALSE;
    }
    CWaitCursor wait;
    if (!OnSaveDocument(newName)) {
        if (lpszPathName == NULL)
            ::DeleteFileA(newName);
        return FALSE;
    }
    if (bReplace)
        SetPathName(newName);
    return TRUE;
}

void CDocument::OnFileClose()
{
    if (!SaveModified())
        return;
    OnCloseDocument();
}

void CDocument::OnFileSave()
{
    DoFileSave();
}

void CDocument::OnFileSaveAs()
{
    DoSave(NULL);
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate != NULL && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Views.

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_MOUSEACTIVATE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

CView::~CView()
{
    if (m_pDocument != NULL)
        m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (cs.lpszClass == NULL)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
    cs.style |= WS_CLIPSIBLINGS;
    return TRUE;
}

int CView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    // lpCreateParams must be NULL or point to a CCreateContext, because the cast is unchecked.
    CCreateContext* pContext = (CCreateContext*)lpcs->lpCreateParams;
    if (pContext != NULL && pContext->m_pCurrentDoc != NULL)
        pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    // The frame must let go of this view before the window is gone, or it would keep a pointer to
    // an object that PostNcDestroy deletes.
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL && pFrame->GetActiveView() == this)
        pFrame->SetActiveView(NULL, FALSE);
    CWnd::OnDestroy();
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    int nResult = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL)
        pFrame->SetActiveView(this);
    return nResult;
}

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    if (bActivate && pActivateView == this)
        SetFocus();
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM)
{
    OnInitialUpdate();
    return 0;
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument != NULL && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Templates.

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                           const CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
    m_strDocStrings.LoadString(nIDResource);
}

CDocTemplate::~CDocTemplate()
{
    if (m_hMenuShared != NULL)
        ::DestroyMenu(m_hMenuShared);
    if (m_hAccelTable != NULL)
        ::DestroyAcceleratorTable(m_hAccelTable);
}

void CDocTemplate::LoadTemplate()
{
    // A handle already loaded is kept, so the method can be called repeatedly; a load that failed
    // is tried again on the next call.
    if (m_hMenuShared == NULL)
        m_hMenuShared = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nIDResource));
    if (m_hAccelTable == NULL)
        m_hAccelTable = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nIDResource));
}

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const
{
    int start = 0;
    // Skips as many line feeds as index says, then reads up to the next one or the end. In
    // "A\nMap\n\n" docName skips one, start becomes 2 and end 5, which gives Map; fileNewName is
    // empty there and returns FALSE, just like a missing part.
    for (int i = 0; i < (int)index; i++) {
        int nl = m_strDocStrings.Find('\n', start);
        if (nl < 0) {
            rString.Empty();
            return FALSE;
        }
        start = nl + 1;
    }
    int end = m_strDocStrings.Find('\n', start);
    rString = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
    return !rString.IsEmpty();
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCSTR lpszPathName, CDocument*& rpDocMatch)
{
    rpDocMatch = NULL;
    POSITION pos = GetFirstDocPosition();
    while (pos != NULL) {
        CDocument* pDoc = GetNextDoc(pos);
        if (pDoc->GetPathName().CompareNoCase(lpszPathName) == 0) {
            rpDocMatch = pDoc;
            return yesAlreadyOpen;
        }
    }
    CString ext;
    if (GetDocString(ext, filterExt)) {
        CString path(lpszPathName);
        int dot = path.ReverseFind('.');
        // The dot must follow the last backslash: in C:\v1.2\map the dot is at 5 and the backslash
        // at 7, so the file has no extension.
        if (dot >= 0 && dot > path.ReverseFind('\\') && path.Mid(dot).CompareNoCase(ext) == 0)
            return yesAttemptNative;
    }
    return yesAttemptForeign;
}

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    pDoc->m_pDocTemplate = NULL;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    if (m_pDocClass == NULL)
        return NULL;
    CDocument* pDoc = (CDocument*)m_pDocClass->CreateObject();
    if (pDoc != NULL)
        AddDocument(pDoc);
    return pDoc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    // The context lives on the stack, so it may be used during LoadFrame but not kept.
    // CView::OnCreate reads m_pCurrentDoc from it.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CFrameWnd* pFrame = m_pFrameClass ? (CFrameWnd*)m_pFrameClass->CreateObject() : NULL;
    if (pFrame == NULL)
        return NULL;
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, NULL, &context))
        return NULL;   // the frame deleted itself with its window
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

BOOL CDocTemplate::SaveAllModified()
{
    POSITION pos = GetFirstDocPosition();
    while (pos != NULL)
        if (!GetNextDoc(pos)->SaveModified())
            return FALSE;
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL bEndSession)
{
    // Closing an auto-delete document removes it from the list through its destructor, so the
    // first one is taken anew until none is left. The loop relies on that removal to end.
    while (GetFirstDocPosition() != NULL) {
        POSITION pos = GetFirstDocPosition();
        GetNextDoc(pos)->OnCloseDocument();
    }
}

void CDocTemplate::OnIdle()
{
    POSITION pos = GetFirstDocPosition();
    while (pos != NULL)
        GetNextDoc(pos)->OnIdle();
}

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                                     const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // Deleting a document makes its destructor call RemoveDocument, which shortens the list. This
    // has to happen here, while the virtual call still reaches this class and not the base.
    while (!m_docList.empty())
        delete m_docList.front();
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const
{
    return FwFirstPosition(m_docList);
}

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const
{
    return FwNextAt(m_docList, rPos);
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    m_docList.push_back(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc)
{
    EraseValue(m_docList, pDoc);
    CDocTemplate::RemoveDocument(pDoc);
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString name;
    if (!GetDocString(name, docName))
        name.LoadString(AFX_IDS_UNTITLED);
    CString title;
    // The number is one above the count of new documents made so far, so with a docName of Map the
    // first is Map1. The count grows after OnNewDocument succeeds, so a failure leaves the number
    // free.
    title.Format("%s%u", (LPCSTR)name, m_nUntitledCount + 1);
    pDocument->SetTitle(title);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* pDoc = CreateNewDocument();
    if (pDoc == NULL)
        return NULL;
    BOOL bAutoDelete = pDoc->m_bAutoDelete;
    pDoc->m_bAutoDelete = FALSE;   // the frame may fail before any view exists
    CFrameWnd* pFrame = CreateNewFrame(pDoc, NULL);
    pDoc->m_bAutoDelete = bAutoDelete;
    if (pFrame == NULL) {
        // With no frame there is no view left whose removal would delete the document, so it is
        // deleted by hand.
        delete pDoc;
        return NULL;
    }
    if (lpszPathName == NULL) {
        SetDefaultTitle(pDoc);
        if (!pDoc->OnNewDocument()) {
            // Destroying the frame removes the last view, and with it the auto-delete document, so
            // pDoc must not be used or deleted here.
            pFrame->DestroyWindow();
            return NULL;
        }
        m_nUntitledCount++;
    } else {
        CWaitCursor wait;
        if (!pDoc->OnOpenDocument(lpszPathName)) {
            pFrame->DestroyWindow();
            return NULL;
        }
        // The path is set after loading succeeds, so a file that fails to load does not enter the
        // recent file list.
        pDoc->SetPathName(lpszPathName);
    }
    InitialUpdateFrame(pFrame, pDoc, bMakeVisible);
    return pDoc;
}
