// Documents, views and document templates.  A template knows the document,
// frame and view classes of one kind of document and the document strings
// (window title, names, file filter, shell registration); it creates a
// document with its frame and view, and keeps the list of its open documents.
#ifndef FW_DOC_H
#define FW_DOC_H

#include <windows.h>
#include <vector>

#include "mapeditor/framework/fwwnd.h"

// Declares the objects that tie one open file to its windows. A template creates the document and
// then the frame, handing the document and the view class down in a creation context; views
// register with the document as their windows are created. The document does not own its views: a
// view deletes itself with its window, while a document deletes itself when its last view goes,
// unless m_bAutoDelete is FALSE. Derived classes supply the content by overriding the open, save,
// draw and update hooks.
class CDocument;
class CView;
class CDocTemplate;
class CFrameWnd;

// Private messages of the framework (below the editor's WM_USER range).
#define WM_IDLEUPDATECMDUI 0x0363
// CView answers this message by calling OnInitialUpdate.
#define WM_INITIALUPDATE 0x0364

// Travels as the window's creation parameter to CView::OnCreate, and has to live until the frame's
// creation has ended.
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = NULL;
    CDocument* m_pCurrentDoc = NULL;
    CDocTemplate* m_pNewDocTemplate = NULL;
    CView* m_pLastView = NULL;
    CFrameWnd* m_pCurrentFrame = NULL;
};

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
    DECLARE_MESSAGE_MAP()
public:
    CDocument();
    virtual ~CDocument();

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCSTR lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    void AddView(CView* pView);
    void RemoveView(CView* pView);
    POSITION GetFirstViewPosition() const;
    CView* GetNextView(POSITION& pos) const;
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = NULL);

    // Runs before a new or opened document is filled and again on closing, so an override must
    // cope with a document that is already empty.
    virtual void DeleteContents() {}
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCSTR lpszPathName);
    virtual BOOL OnSaveDocument(LPCSTR lpszPathName);
    virtual void OnCloseDocument();
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    virtual BOOL SaveModified();
    virtual BOOL DoSave(LPCSTR lpszPathName, BOOL bReplace = TRUE);
    virtual BOOL DoFileSave();
    // The name a first save proposes: the title up to the first character
    // that cannot stand in a file name, then the template's extension.
    CString ProposedFileName() const;
    virtual void OnIdle() {}
    // May delete the document when the list is empty, so callers must touch no member afterwards.
    virtual void OnChangedViewList();
    void UpdateFrameTitles();
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = NULL;
    // Not owned. AddView and RemoveView keep it in step with the m_pDocument of the views.
    std::vector<CView*> m_viewList;
    BOOL m_bModified = FALSE;
    // FALSE holds the document alive without views: OpenDocumentFile uses it while the frame is
    // created, OnCloseDocument while the frames are destroyed.
    BOOL m_bAutoDelete = TRUE;
};

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
    DECLARE_MESSAGE_MAP()
public:
    CDocument* GetDocument() const { return m_pDocument; }
    CFrameWnd* GetParentFrame() const { return CWnd::GetParentFrame(); }

    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    virtual void OnDraw(CDC* pDC) {}
    virtual void OnPrepareDC(CDC* pDC) {}
    virtual void OnInitialUpdate() { OnUpdate(NULL, 0, NULL); }
    // By default the hint is ignored and the whole client area is repainted; an override can use
    // the hint to redraw just the changed part.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) { Invalidate(TRUE); }
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // The view must be made with new, as it deletes itself once its window is gone.
    virtual void PostNcDestroy() override { delete this; }
    virtual ~CView();

    int OnCreate(LPCREATESTRUCT lpcs);
    void OnDestroy();
    void OnPaint();
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);

    // NULL before AddView and after RemoveView.
    CDocument* m_pDocument = NULL;
};

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    // The value is the number of line feeds to skip in m_strDocStrings, so the order must match
    // the resource string; filterExt is 4, the fifth part.
    enum DocStringIndex {
        windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName
    };
    // Runs from the weakest to the strongest match; CDocTemplate::MatchDocType returns just the
    // last three.
    enum Confidence {
        noAttempt, maybeAttemptForeign, maybeAttemptNative, yesAttemptForeign, yesAttemptNative, yesAlreadyOpen
    };

    CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                 const CRuntimeClass* pViewClass);
    virtual ~CDocTemplate();

    virtual BOOL GetDocString(CString& rString, DocStringIndex index) const;
    virtual Confidence MatchDocType(LPCSTR lpszPathName, CDocument*& rpDocMatch);
    virtual CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);
    virtual void SetDefaultTitle(CDocument* pDocument) = 0;
    virtual CDocument* CreateNewDocument();
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);
    virtual void OnIdle();
    virtual void LoadTemplate();

    // One ID serves the strings, the menu, the accelerators and the frame.
    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
    CString m_strDocStrings;
    HMENU m_hMenuShared = NULL;
    HACCEL m_hAccelTable = NULL;
};

class CMultiDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    CMultiDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                      const CRuntimeClass* pViewClass);
    virtual ~CMultiDocTemplate();

    virtual CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    virtual POSITION GetFirstDocPosition() const override;
    virtual CDocument* GetNextDoc(POSITION& rPos) const override;
    virtual void AddDocument(CDocument* pDoc) override;
    virtual void RemoveDocument(CDocument* pDoc) override;
    virtual void SetDefaultTitle(CDocument* pDocument) override;

    // The template owns these documents: its destructor deletes those still open.
    std::vector<CDocument*> m_docList;
    UINT m_nUntitledCount = 0;
};

#endif
