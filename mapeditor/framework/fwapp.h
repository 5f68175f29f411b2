// The application object: start-up and the message pump with idle
// processing, the document templates, the recent-file list, settings in the
// registry (profile functions), shell registration and the global helpers
// AfxGetApp, AfxMessageBox and AfxFullPath.  The program defines exactly one
// object of a class derived from CWinApp; the framework's WinMain drives it.
#ifndef FW_APP_H
#define FW_APP_H

#include <windows.h>
#include <vector>

#include "mapeditor/framework/fwcmd.h"
#include "mapeditor/framework/fwstring.h"

class CWnd;
class CDocument;
class CDocTemplate;

// The most recently used files, newest first, kept in the registry under
// the application key ("Recent File List", values "File1" ...).
class CRecentFileList {
public:
    CRecentFileList(UINT nStart, LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize);
    int GetSize() const { return (int)m_arrNames.size(); }
    const CString& operator[](int nIndex) const { return m_arrNames[nIndex]; }
    void Add(LPCSTR lpszPathName);
    void Remove(int nIndex);
    void ReadList();
    void WriteList();
    // Rewrites the menu items from the first MRU item on.
    void UpdateMenu(class CCmdUI* pCmdUI);

    UINT m_nStart;
    CString m_strSectionName;
    CString m_strEntryFormat;
    int m_nSize;
    std::vector<CString> m_arrNames;
    CString m_strOriginal;   // the menu's placeholder text
};

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
    DECLARE_MESSAGE_MAP()
public:
    explicit CWinApp(LPCSTR lpszAppName = NULL);
    virtual ~CWinApp();

    // Start-up and the pump.
    virtual BOOL InitApplication() { return TRUE; }
    virtual BOOL InitInstance() { return TRUE; }
    virtual int Run();
    virtual BOOL PumpMessage();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Called while no message waits, with 0, 1, 2, ... until it returns FALSE;
    // any message that is not an idle message starts the count again.
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL IsIdleMessage(MSG* pMsg);
    virtual int ExitInstance();

    // Documents.
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    virtual CDocument* OpenDocumentFile(LPCSTR lpszFileName);
    virtual void AddToRecentFileList(LPCSTR lpszPathName);
    // The template that claims a path best (the first of equals); an open
    // document with that path is returned in rpOpenDoc.
    CDocTemplate* MatchTemplate(LPCSTR lpszPath, CDocument*& rpOpenDoc);
    // Brings the frame of a document's first view (and the main window) forward.
    void ActivateDocument(CDocument* pDoc);
    // Opens a full path with the template that claims it best, or activates
    // the document already open with it; when no template answers, shows
    // "Failed to open document." (with a beep of its icon when asked).
    CDocument* OpenMatchingDocument(LPCSTR lpszPath, UINT nFailType, BOOL bBeep);
    BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);
    BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog, CDocTemplate* pTemplate);

    // Settings in the registry under HKEY_CURRENT_USER\Software\<key>\<profile>.
    void SetRegistryKey(LPCSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);
    HKEY GetAppRegistryKey();
    HKEY GetSectionKey(LPCSTR lpszSection);
    UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);
    CString GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault = NULL);
    BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();

    // Shell integration.
    void Enable3dControls() {}
    void EnableShellOpen();
    void RegisterShellFileTypes();
    // A DDE execute string from the shell ([open("name")]).
    virtual BOOL OnDDECommand(LPCSTR lpszCommand);

    // Commands.
    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();
    void OnHelp();
    void OnHelpIndex();
    void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
    void OnOpenRecentFile(UINT nID);
    virtual void WinHelp(DWORD dwData, UINT nCmd = HELP_CONTEXT);

    // Resources of the program and of the system.
    HCURSOR LoadCursor(UINT nIDResource) const { return ::LoadCursorA(m_hInstance, MAKEINTRESOURCEA(nIDResource)); }
    HCURSOR LoadStandardCursor(LPCSTR lpszCursorName) const { return ::LoadCursorA(NULL, lpszCursorName); }
    HICON LoadIcon(UINT nIDResource) const { return ::LoadIconA(m_hInstance, MAKEINTRESOURCEA(nIDResource)); }
    HICON LoadStandardIcon(LPCSTR lpszIconName) const { return ::LoadIconA(NULL, lpszIconName); }

    HINSTANCE m_hInstance = NULL;
    LPSTR m_lpCmdLine = NULL;
    int m_nCmdShow = SW_SHOWNORMAL;
    CWnd* m_pMainWnd = NULL;
    LPCSTR m_pszAppName = NULL;
    LPCSTR m_pszRegistryKey = NULL;
    LPCSTR m_pszProfileName = NULL;
    LPCSTR m_pszHelpFilePath = NULL;
    LPCSTR m_pszExeName = NULL;
    CRecentFileList* m_pRecentFileList = NULL;
    std::vector<CDocTemplate*> m_templateList;

    MSG m_msgCur = {};
    ATOM m_atomApp = 0;
    ATOM m_atomSystemTopic = 0;

protected:
    POINT m_ptCursorLast = { -1, -1 };
    UINT m_nMsgLast = 0;
    CString m_strAppName;
    CString m_strRegistryKey;
    CString m_strHelpFilePath;
    CString m_strExeName;
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
LPCSTR AfxGetAppName();
CWnd* AfxGetMainWnd();
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);
// Makes a path full (GetFullPathName) and returns FALSE when it cannot.
BOOL AfxFullPath(LPSTR lpszPathOut, LPCSTR lpszFileIn);
// Replaces "%1" in the string resource with the argument.
void AfxFormatString1(CString& rString, UINT nIDS, LPCSTR lpsz1);
// The program's WinMain calls this.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

#endif
