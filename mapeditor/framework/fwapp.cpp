// CWinApp: the pump with idle processing, templates, recent files, registry
// profile, shell registration; the global helpers.
#include "mapeditor/framework/fwapp.h"

#include <commdlg.h>

#include "mapeditor/framework/fwdoc.h"
#include "mapeditor/framework/fwframe.h"
#include "mapeditor/framework/fwids.h"
#include "mapeditor/framework/fwposition.h"
#include "mapeditor/framework/fwwnd.h"

// Runs the program around a single CWinApp object, which the constructor records in gpApp for the
// global helpers to find. AfxWinMain fills in the start-up values, calls the two initialisation
// hooks and enters Run, which alternates between pumping messages and idle work until WM_QUIT.
// Files named by the open dialog, the recent list or a DDE command go through OpenDocumentFile,
// which asks the templates which of them fits best. Settings and the recent list live in the
// registry under the key named by SetRegistryKey, so that call must precede any use of the profile
// functions.
IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

static CWinApp* gpApp;

// The result is NULL before the application object is constructed and after it is destroyed.
CWinApp* AfxGetApp()
{
    return gpApp;
}

HINSTANCE AfxGetInstanceHandle()
{
    return gpApp != NULL && gpApp->m_hInstance != NULL ? gpApp->m_hInstance : ::GetModuleHandleA(NULL);
}

HINSTANCE AfxGetResourceHandle()
{
    return AfxGetInstanceHandle();
}

LPCSTR AfxGetAppName()
{
    return gpApp != NULL && gpApp->m_pszAppName != NULL ? gpApp->m_pszAppName : "";
}

CWnd* AfxGetMainWnd()
{
    return gpApp != NULL ? gpApp->m_pMainWnd : NULL;
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT nIDHelp)
{
    HWND hOwner = NULL;
    CWnd* pMain = AfxGetMainWnd();
    // The last active popup becomes the owner, so that a message raised while a dialog is open
    // blocks that dialog too. A hidden main window is not used as an owner.
    if (pMain != NULL && pMain->m_hWnd != NULL && ::IsWindowVisible(pMain->m_hWnd))
        hOwner = ::GetLastActivePopup(pMain->m_hWnd);
    return ::MessageBoxA(hOwner, lpszText, AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    text.LoadString(nIDPrompt);
    return AfxMessageBox(text, nType, nIDHelp == (UINT)-1 ? nIDPrompt : nIDHelp);
}

// lpszPathOut must have room for MAX_PATH characters. It is filled even on failure, with the name
// as given, cut to fit.
BOOL AfxFullPath(LPSTR lpszPathOut, LPCSTR lpszFileIn)
{
    LPSTR filePart;
    DWORD n = ::GetFullPathNameA(lpszFileIn, MAX_PATH, lpszPathOut, &filePart);
    // For a buffer that is too small the call returns the size it needs, so a result of MAX_PATH
    // or more is also a failure.
    if (n == 0 || n >= MAX_PATH) {
        lstrcpynA(lpszPathOut, lpszFileIn, MAX_PATH);
        return FALSE;
    }
    return TRUE;
}

// Replaces just the first "%1": "Cannot open %1." with a.map becomes "Cannot open a.map." A text
// without the mark stays as loaded.
void AfxFormatString1(CString& rString, UINT nIDS, LPCSTR lpsz1)
{
    rString.LoadString(nIDS);
    int p = rString.Find("%1");
    if (p >= 0)
        rString = rString.Left(p) + lpsz1 + rString.Mid(p + 2);
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    // The application object has to exist already, normally as a global variable, since its
    // constructor sets what AfxGetApp returns.
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return -1;
    pApp->m_hInstance = hInstance;
    pApp->m_lpCmdLine = lpCmdLine;
    pApp->m_nCmdShow = nCmdShow;
    if (!pApp->InitApplication() || !pApp->InitInstance()) {
        // Initialisation may fail after the main window was made, so the window is destroyed
        // before ExitInstance supplies the exit code.
        if (pApp->m_pMainWnd != NULL && pApp->m_pMainWnd->m_hWnd != NULL)
            pApp->m_pMainWnd->DestroyWindow();
        return pApp->ExitInstance();
    }
    return pApp->Run();
}

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
    ON_COMMAND_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCSTR lpszAppName)
{
    // Set first, so that the global helpers already find this object during the rest of the
    // construction.
    gpApp = this;
    m_hInstance = ::GetModuleHandleA(NULL);
    if (lpszAppName != NULL)
        m_strAppName = lpszAppName;
    else
        m_strAppName.LoadString(AFX_IDS_APP_TITLE);
    // The m_psz pointers refer to the text inside the CString members, so changing one of those
    // strings later means setting its pointer again.
    m_pszAppName = m_strAppName;
    m_pszProfileName = m_pszAppName;
    char path[MAX_PATH];
    DWORD n = ::GetModuleFileNameA(NULL, path, MAX_PATH);
    CString exe(path, (int)n);
    // For C:\Maps\Edit.exe this gives Edit.exe, then Edit without the extension, and
    // C:\Maps\Edit.HLP as the help file. Without a backslash ReverseFind returns -1, and Mid(0)
    // keeps the whole name.
    m_strExeName = exe.Mid(exe.ReverseFind('\\') + 1);
    int dot = m_strExeName.ReverseFind('.');
    if (dot > 0)
        m_strExeName = m_strExeName.Left(dot);
    m_pszExeName = m_strExeName;
    int exeDot = exe.ReverseFind('.');
    m_strHelpFilePath = (exeDot > 0 ? exe.Left(exeDot) : exe) + ".HLP";
    m_pszHelpFilePath = m_strHelpFilePath;
}

// The application owns its templates and the recent file list. gpApp is cleared only if it still
// refers to this object.
CWinApp::~CWinApp()
{
    for (CDocTemplate* p : m_templateList)
        delete p;
    m_templateList.clear();
    delete m_pRecentFileList;
    if (m_atomApp != 0)
        ::GlobalDeleteAtom(m_atomApp);
    if (m_atomSystemTopic != 0)
        ::GlobalDeleteAtom(m_atomSystemTopic);
    if (gpApp == this)
        gpApp = NULL;
}

// The pump.  While no message waits, OnIdle runs with a growing count until
// it says there is nothing more to do; then GetMessage sleeps.
int CWinApp::Run()
{
    // Starting as TRUE gives one round of idle work before the first message is fetched.
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    MSG msg;
    for (;;) {
        while (bIdle && !::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE)) {
            // OnIdle returns TRUE for count 0 and FALSE for count 1, so unless overridden it runs
            // twice after each burst of activity.
            if (!OnIdle(lIdleCount++))
                bIdle = FALSE;
        }
        // The queue is emptied before idle work is considered again. PumpMessage waits in
        // GetMessage when nothing is queued.
        do {
            if (!PumpMessage())
                return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinApp::PumpMessage()
{
    BOOL r = ::GetMessageA(&m_msgCur, NULL, 0, 0);
    // 0 means WM_QUIT and -1 an error; both end the pump. The quit message stays in m_msgCur,
    // where ExitInstance reads the exit code.
    if (r == 0 || r == -1)
        return FALSE;
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

// Offers the message to the target window and then to each parent up to the main window, stopping
// at the first that handles it. TRUE means that PumpMessage must not dispatch it.
BOOL CWinApp::PreTranslateMessage(MSG* pMsg)
{
    HWND hMain = m_pMainWnd != NULL ? m_pMainWnd->m_hWnd : NULL;
    BOOL bMainSeen = FALSE;
    for (HWND h = pMsg->hwnd; h != NULL; h = ::GetParent(h)) {
        // Only windows with a permanent wrapper object are asked; a plain child control is passed
        // over on the way up.
        CWnd* pWnd = CWnd::FromHandlePermanent(h);
        if (pWnd != NULL && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (h == hMain) {
            bMainSeen = TRUE;
            break;
        }
    }
    // The walk can end without meeting the main window, for example from an unowned top-level
    // window, so the main window gets its turn here. Thread messages, which have no window, are
    // left out.
    if (!bMainSeen && hMain != NULL && pMsg->hwnd != NULL && m_pMainWnd->PreTranslateMessage(pMsg))
        return TRUE;
    return FALSE;
}

BOOL CWinApp::IsIdleMessage(MSG* pMsg)
{
    // Moves to the same place, paints and the caret's system timer do not
    // count as activity.
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        // Position and message must both match. A change from client to non-client movement at the
        // same point still counts as activity.
        if (m_ptCursorLast.x == pMsg->pt.x && m_ptCursorLast.y == pMsg->pt.y && pMsg->message == m_nMsgLast)
            return FALSE;
        m_ptCursorLast = pMsg->pt;
        m_nMsgLast = pMsg->message;
        return TRUE;
    }
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118;
}

// Count 0 refreshes the command states of the main window and its descendants and gives the
// templates their turn; count 1 frees the temporary wrappers. Returning TRUE for 0 is what makes
// Run come back with 1.
BOOL CWinApp::OnIdle(LONG lCount)
{
    if (lCount <= 0) {
        if (m_pMainWnd != NULL && m_pMainWnd->m_hWnd != NULL && ::IsWindowVisible(m_pMainWnd->m_hWnd)) {
            m_pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
            m_pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
        }
        for (CDocTemplate* p : m_templateList)
            p->OnIdle();
        return TRUE;
    }
    if (lCount == 1) {
        // Pointers obtained from FromHandle may refer to these temporary objects, so they must not
        // be kept beyond the message being handled.
        CWnd::DeleteTempMap();
        CGdiObject::DeleteTempMap();
        CDC::DeleteTempMap();
        CMenu::DeleteTempMap();
    }
    return FALSE;
}

// The exit code is the wParam of the last message, which for WM_QUIT is the value given to
// PostQuitMessage.
int CWinApp::ExitInstance()
{
    SaveStdProfileSettings();
    return (int)m_msgCur.wParam;
}

// The application takes ownership and deletes the template in its destructor. Order counts:
// OnFileNew uses the first template, and MatchTemplate prefers the earlier one on a tie.
void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    pTemplate->LoadTemplate();
    m_templateList.push_back(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return FwFirstPosition(m_templateList);
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    return FwNextAt(m_templateList, pos);
}

CDocTemplate* CWinApp::MatchTemplate(LPCSTR lpszPath, CDocument*& rpOpenDoc)
{
    CDocTemplate* pBest = NULL;
    CDocTemplate::Confidence best = CDocTemplate::noAttempt;
    rpOpenDoc = NULL;
    for (CDocTemplate* p : m_templateList) {
        CDocument* pDoc = NULL;
        CDocTemplate::Confidence c = p->MatchDocType(lpszPath, pDoc);
        // Only a strictly better answer replaces the current choice. If no template rises above
        // noAttempt, the result is NULL.
        if (c > best) {
            best = c;
            pBest = p;
        }
        // A document that is already open settles the search, so the remaining templates are not
        // asked.
        if (c == CDocTemplate::yesAlreadyOpen) {
            rpOpenDoc = pDoc;
            break;
        }
    }
    return pBest;
}

// Brings the frame of the document's first view to the front; a document without a view or frame
// is left alone.
void CWinApp::ActivateDocument(CDocument* pDoc)
{
    POSITION pos = pDoc->GetFirstViewPosition();
    CView* pView = pos != NULL ? pDoc->GetNextView(pos) : NULL;
    CFrameWnd* pFrame = pView != NULL ? pView->GetParentFrame() : NULL;
    if (pFrame == NULL)
        return;
    pFrame->ActivateFrame();
    // When the document has a frame of its own inside or beside the main window, both are
    // activated. The cast requires the main window to be a CFrameWnd.
    if (m_pMainWnd != NULL && (CWnd*)pFrame != m_pMainWnd)
        ((CFrameWnd*)m_pMainWnd)->ActivateFrame();
}

CDocument* CWinApp::OpenMatchingDocument(LPCSTR lpszPath, UINT nFailType, BOOL bBeep)
{
    CDocument* pOpen = NULL;
    CDocTemplate* pTemplate = MatchTemplate(lpszPath, pOpen);
    // A file that is already open is brought to the front instead of being loaded a second time.
    if (pOpen != NULL) {
        ActivateDocument(pOpen);
        return pOpen;
    }
    if (pTemplate == NULL) {
        if (bBeep)
            ::MessageBeep(nFailType & 0xF0);
        AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC, nFailType);
        return NULL;
    }
    return pTemplate->OpenDocumentFile(lpszPath, TRUE);
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR lpszFileName)
{
    char path[MAX_PATH];
    // The path is made absolute first, so that a relative name can match an open document. The
    // result is not needed, as the buffer is filled either way.
    AfxFullPath(path, lpszFileName);
    return OpenMatchingDocument(path, MB_OK, FALSE);
}

void CWinApp::AddToRecentFileList(LPCSTR lpszPathName)
{
    if (m_pRecentFileList != NULL)
        m_pRecentFileList->Add(lpszPathName);
}

// Stops at the first template that returns FALSE, so the templates after it are not asked.
BOOL CWinApp::SaveAllModified()
{
    for (CDocTemplate* p : m_templateList)
        if (!p->SaveAllModified())
            return FALSE;
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    for (CDocTemplate* p : m_templateList)
        p->CloseAllDocuments(bEndSession);
}

// Appends "name\0*.ext\0" for a template that has both strings.
static void AppendFilter(CString& filter, CDocTemplate* pTemplate)
{
    CString name, ext;
    // Both strings are needed. The name Maps with the extension .map adds "Maps", a newline,
    // "*.map" and another newline.
    if (pTemplate->GetDocString(name, CDocTemplate::filterName) && pTemplate->GetDocString(ext, CDocTemplate::filterExt)) {
        filter += name;
        filter += '\n';
        filter += "*" + ext;
        filter += '\n';
    }
}

// fileName is both the name first shown and the result; it stays unchanged when the dialog is
// cancelled or fails. With a template only its own filter is offered, without one those of all
// templates, and the all-files filter comes last in both cases.
BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate)
{
    CString filter;
    if (pTemplate != NULL)
        AppendFilter(filter, pTemplate);
    else
        for (CDocTemplate* p : m_templateList)
            AppendFilter(filter, p);
    CString all;
    all.LoadString(AFX_IDS_ALLFILTER);
    filter += all + "\n*.*\n";
    // The filter's separators become NULs (a CString cannot hold them while it is built).
    CString title;
    title.LoadString(nIDSTitle);
    char file[MAX_PATH];
    lstrcpynA(file, fileName, MAX_PATH);
    LPSTR pFilter = filter.GetBuffer(filter.GetLength() + 1);
    // The newline at the very end becomes a NUL just before the string's own, giving the double
    // NUL that must end the filter list.
    for (LPSTR p = pFilter; *p; p++)
        if (*p == '\n')
            *p = '\0';
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = m_pMainWnd != NULL ? m_pMainWnd->m_hWnd : NULL;
    ofn.lpstrFilter = pFilter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrTitle = title;
    ofn.Flags = lFlags;
    BOOL ok = bOpenFileDialog ? ::GetOpenFileNameA(&ofn) : ::GetSaveFileNameA(&ofn);
    if (ok)
        fileName = file;
    return ok;
}

void CWinApp::OnFileNew()
{
    if (!m_templateList.empty())
        m_templateList.front()->OpenDocumentFile(NULL);
}

void CWinApp::OnFileOpen()
{
    CString name;
    if (DoPromptFileName(name, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, NULL))
        OpenDocumentFile(name);
}

void CWinApp::OnAppExit()
{
    // Sending WM_CLOSE makes the Exit command take the same path as closing the main window.
    if (m_pMainWnd != NULL)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::OnHelp()
{
    CWnd* pMain = m_pMainWnd;
    if (pMain != NULL && pMain->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        pMain->WinHelp(((CFrameWnd*)pMain)->m_nIDHelp + 0x20000, HELP_CONTEXT);
}

void CWinApp::OnHelpIndex()
{
    WinHelp(0, HELP_CONTENTS);
}

void CWinApp::WinHelp(DWORD dwData, UINT nCmd)
{
    if (m_pMainWnd != NULL)
        m_pMainWnd->WinHelp(dwData, nCmd);
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    if (m_pRecentFileList == NULL)
        pCmdUI->Enable(FALSE);
    else
        m_pRecentFileList->UpdateMenu(pCmdUI);
}

void CWinApp::OnOpenRecentFile(UINT nID)
{
    if (m_pRecentFileList == NULL)
        return;
    int index = (int)(nID - ID_FILE_MRU_FILE1);
    if (index < 0 || index >= m_pRecentFileList->GetSize())
        return;
    // The name is a copy, so changes to the list during the opening cannot affect it.
    CString name = (*m_pRecentFileList)[index];
    // An entry that cannot be opened is dropped from the list.
    if (OpenDocumentFile(name) == NULL)
        m_pRecentFileList->Remove(index);
}

// Registry profile.

void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey)
{
    m_strRegistryKey = lpszRegistryKey;
    m_pszRegistryKey = m_strRegistryKey;
    m_pszProfileName = m_pszAppName;
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    CString key;
    key.LoadString(nIDRegistryKey);
    SetRegistryKey(key);
}

// Opens the application's key below Software in HKEY_CURRENT_USER and creates it if needed. The
// result is NULL until SetRegistryKey has been called; otherwise the caller must close the key.
HKEY CWinApp::GetAppRegistryKey()
{
    if (m_pszRegistryKey == NULL || m_pszProfileName == NULL)
        return NULL;
    CString path = CString("Software\\") + m_pszRegistryKey + "\\" + m_pszProfileName;
    HKEY hKey = NULL;
    DWORD disposition;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, NULL,
                          &hKey, &disposition) != ERROR_SUCCESS)
        return NULL;
    return hKey;
}

// Creates the section if it does not exist, even for a read. The application key is closed here;
// the returned key is the caller's to close.
HKEY CWinApp::GetSectionKey(LPCSTR lpszSection)
{
    HKEY hApp = GetAppRegistryKey();
    if (hApp == NULL)
        return NULL;
    HKEY hKey = NULL;
    DWORD disposition;
    LONG r = ::RegCreateKeyExA(hApp, lpszSection, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, NULL, &hKey,
                               &disposition);
    ::RegCloseKey(hApp);
    return r == ERROR_SUCCESS ? hKey : NULL;
}

UINT CWinApp::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault)
{
    HKEY hKey = GetSectionKey(lpszSection);
    if (hKey == NULL)
        return nDefault;
    DWORD value = 0, type = 0, size = sizeof(value);
    LONG r = ::RegQueryValueExA(hKey, lpszEntry, NULL, &type, (LPBYTE)&value, &size);
    ::RegCloseKey(hKey);
    // A value of another type or size gives the default, just like a missing one.
    if (r != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(value))
        return nDefault;
    // A negative number survives the round trip: -1 is stored as 0xFFFFFFFF and is -1 again once
    // the caller converts it to int.
    return value;
}

BOOL CWinApp::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue)
{
    HKEY hKey = GetSectionKey(lpszSection);
    if (hKey == NULL)
        return FALSE;
    DWORD value = (DWORD)nValue;
    LONG r = ::RegSetValueExA(hKey, lpszEntry, 0, REG_DWORD, (const BYTE*)&value, sizeof(value));
    ::RegCloseKey(hKey);
    return r == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault)
{
    CString result(lpszDefault);
    HKEY hKey = GetSectionKey(lpszSection);
    if (hKey == NULL)
        return result;
    DWORD type = 0, size = 0;
    if (::RegQueryValueExA(hKey, lpszEntry, NULL, &type, NULL, &size) == ERROR_SUCCESS && type == REG_SZ) {
        CString value;
        // One byte more than the stored size leaves room for a NUL of our own, as registry strings
        // need not end with one. "abc" stored with its NUL has size 4, so buf[4] is the last of 5
        // bytes, and ReleaseBuffer cuts the text at the first NUL.
        LPSTR buf = value.GetBufferSetLength((int)size + 1);
        if (::RegQueryValueExA(hKey, lpszEntry, NULL, &type, (LPBYTE)buf, &size) == ERROR_SUCCESS) {
            buf[size] = '\0';
            value.ReleaseBuffer();
            result = value;
        }
    }
    ::RegCloseKey(hKey);
    return result;
}

BOOL CWinApp::WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue)
{
    // A NULL entry deletes the whole section, whereas a NULL value below deletes just that entry.
    if (lpszEntry == NULL) {
        HKEY hApp = GetAppRegistryKey();
        if (hApp == NULL)
            return FALSE;
        LONG r = ::RegDeleteKeyA(hApp, lpszSection);
        ::RegCloseKey(hApp);
        return r == ERROR_SUCCESS;
    }
    HKEY hKey = GetSectionKey(lpszSection);
    if (hKey == NULL)
        return FALSE;
    LONG r;
    if (lpszValue == NULL)
        r = ::RegDeleteValueA(hKey, lpszEntry);
    else
        r = ::RegSetValueExA(hKey, lpszEntry, 0, REG_SZ, (const BYTE*)lpszValue, lstrlenA(lpszValue) + 1);
    ::RegCloseKey(hKey);
    return r == ERROR_SUCCESS;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    // Without a list the recent file item stays disabled, and the other methods that use the list
    // do nothing.
    if (nMaxMRU == 0)
        return;
    delete m_pRecentFileList;
    m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", (int)nMaxMRU);
    m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList != NULL)
        m_pRecentFileList->WriteList();
}

// Shell registration: the document types of the templates that name one,
// opened with the program ("%1" quoted) or by the DDE command [open("%1")].
void CWinApp::EnableShellOpen()
{
    // RegisterShellFileTypes writes the DDE entries only when this atom exists, so EnableShellOpen
    // has to be called before it.
    if (m_atomApp == 0)
        m_atomApp = ::GlobalAddAtomA(m_pszExeName);
    if (m_atomSystemTopic == 0)
        m_atomSystemTopic = ::GlobalAddAtomA("system");
}

static void SetClassesValue(LPCSTR key, LPCSTR value)
{
    ::RegSetValueA(HKEY_CLASSES_ROOT, key, REG_SZ, value, lstrlenA(value));
}

void CWinApp::RegisterShellFileTypes()
{
    char exe[MAX_PATH];
    ::GetModuleFileNameA(m_hInstance, exe, MAX_PATH);
    for (CDocTemplate* p : m_templateList) {
        CString typeId, typeName, ext;
        // A template without a file type id is not registered at all.
        if (!p->GetDocString(typeId, CDocTemplate::regFileTypeId))
            continue;
        if (p->GetDocString(typeName, CDocTemplate::regFileTypeName))
            SetClassesValue(typeId, typeName);
        SetClassesValue(typeId + "\\DefaultIcon", CString(exe) + ",0");
        // Both paths are quoted, so that spaces in them do not split the command line.
        SetClassesValue(typeId + "\\shell\\open\\command", CString("\"") + exe + "\" \"%1\"");
        if (m_atomApp != 0) {
            SetClassesValue(typeId + "\\shell\\open\\ddeexec", "[open(\"%1\")]");
            SetClassesValue(typeId + "\\shell\\open\\ddeexec\\application", m_pszExeName);
            SetClassesValue(typeId + "\\shell\\open\\ddeexec\\topic", "system");
        }
        // The extension is tied to the type only when it is a single one such as ".map"; a list
        // with semicolons is not a valid key name for this purpose.
        if (p->GetDocString(ext, CDocTemplate::filterExt) && ext[0] == '.' && ext.Find(';') < 0)
            SetClassesValue(ext, typeId);
    }
}

BOOL CWinApp::OnDDECommand(LPCSTR lpszCommand)
{
    // [open("name")]: the name between the quotes.
    CString command(lpszCommand);
    // The prefix is 7 characters long and is compared without regard to case. For
    // [open("C:\a.map")] the closing part is found at 15, so the name is the 8 characters from 7
    // on. FALSE tells the caller that this is not an open command.
    if (command.Left(7).CompareNoCase("[open(\"") != 0)
        return FALSE;
    int end = command.Find("\")]", 7);
    if (end < 0)
        return FALSE;
    CString name = command.Mid(7, end - 7);
    if (m_pMainWnd != NULL && m_pMainWnd->IsIconic())
        m_pMainWnd->ShowWindow(SW_RESTORE);
    OpenDocumentFile(name);
    return TRUE;
}

// Recent files.

CRecentFileList::CRecentFileList(UINT nStart, LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize)
    : m_nStart(nStart), m_strSectionName(lpszSection), m_strEntryFormat(lpszEntryFormat), m_nSize(nSize)
{
}

// Puts the name first and removes an earlier entry that differs at most in case. With room for
// four, adding C to A B C D gives C A B D, and adding E to A B C D gives E A B C.
void CRecentFileList::Add(LPCSTR lpszPathName)
{
    for (size_t i = 0; i < m_arrNames.size(); i++) {
        if (m_arrNames[i].CompareNoCase(lpszPathName) == 0) {
            m_arrNames.erase(m_arrNames.begin() + i);
            break;
        }
    }
    m_arrNames.insert(m_arrNames.begin(), CString(lpszPathName));
    if ((int)m_arrNames.size() > m_nSize)
        m_arrNames.resize(m_nSize);
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex >= 0 && nIndex < (int)m_arrNames.size())
        m_arrNames.erase(m_arrNames.begin() + nIndex);
}

void CRecentFileList::ReadList()
{
    m_arrNames.clear();
    for (int i = 0; i < m_nSize; i++) {
        CString entry;
        // Entries are numbered from 1, so the first is File1. Empty or missing ones are skipped,
        // which closes gaps.
        entry.Format(m_strEntryFormat, i + 1);
        CString name = AfxGetApp()->GetProfileString(m_strSectionName, entry, "");
        if (!name.IsEmpty())
            m_arrNames.push_back(name);
    }
}

void CRecentFileList::WriteList()
{
    for (int i = 0; i < m_nSize; i++) {
        CString entry;
        entry.Format(m_strEntryFormat, i + 1);
        AfxGetApp()->WriteProfileString(m_strSectionName, entry,
                                        i < (int)m_arrNames.size() ? (LPCSTR)m_arrNames[i] : NULL);
    }
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI)
{
    CMenu* pMenu = pCmdUI->m_pMenu;
    // Without a menu there is nothing to rebuild, so the command is simply enabled or disabled.
    if (pMenu == NULL) {
        pCmdUI->Enable(!m_arrNames.empty());
        return;
    }
    // The item's original text is saved before the first deletion, because the empty list needs it
    // again as a greyed placeholder.
    if (m_strOriginal.IsEmpty())
        pMenu->GetMenuString(pCmdUI->m_nID, m_strOriginal, MF_BYCOMMAND);
    UINT firstID = pCmdUI->m_nID;
    // All possible slots are deleted, since the list may have been longer at the last update.
    for (int i = 0; i < m_nSize; i++)
        pMenu->DeleteMenu(firstID + i, MF_BYCOMMAND);
    if (m_arrNames.empty()) {
        pMenu->InsertMenu(pCmdUI->m_nIndex, MF_BYPOSITION | MF_STRING | MF_GRAYED, firstID, m_strOriginal);
        pCmdUI->m_nIndexMax = pMenu->GetMenuItemCount();
        pCmdUI->m_bEnableChanged = TRUE;
        return;
    }
    for (size_t i = 0; i < m_arrNames.size(); i++) {
        // Ampersands in names must not become mnemonics.
        CString name;
        for (int k = 0; k < m_arrNames[i].GetLength(); k++) {
            if (m_arrNames[i][k] == '&')
                name += '&';
            name += m_arrNames[i][k];
        }
        CString text;
        // The ampersand makes the digit the mnemonic, so the first file can be chosen with 1.
        text.Format("&%d %s", (int)i + 1, (LPCSTR)name);
        pMenu->InsertMenu(pCmdUI->m_nIndex + (UINT)i, MF_BYPOSITION | MF_STRING, firstID + (UINT)i, text);
    }
    // The index moves to the last inserted item, so that an update loop continues behind the
    // names: three names from position 5 on fill 5 to 7 and leave it at 7. The item count is read
    // again because the menu has changed length.
    pCmdUI->m_nIndex += (UINT)m_arrNames.size() - 1;
    pCmdUI->m_nIndexMax = pMenu->GetMenuItemCount();
    pCmdUI->m_bEnableChanged = TRUE;
}
