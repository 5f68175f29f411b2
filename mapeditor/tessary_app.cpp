// CTessaryApp: start-up, single instance, preferences, templates, opening
// documents by name, the file prompt and idle processing.
#include "mapeditor/tessary_app.h"

#include <malloc.h>
#include <shlobj.h>

#include "mapeditor/info_dialogs.h"
#include "mapeditor/mainfrm.h"
#include "mapeditor/map_file_dlg.h"
#include "mapeditor/static_ctl.h"
#include "mapeditor/sys_info.h"
#include "mapeditor/tessary_doc.h"
#include "mapeditor/tessary_view.h"
#include "tessary_ids.h"

// Shared by every running copy of the program: the number of copies minus
// one, and the main frame of the copy that finished starting last.
struct SharedInstanceData {
    LONG instanceCounter;
    HWND mainWindow;
};
static volatile SharedInstanceData gSharedInstance __attribute__((section(".shared"), shared)) = { -1, NULL };

// The main frame's window class, which tells a live copy from a stale handle.
static const char kMainFrameClass[] = "TessaryMainFrame";
// Held by every running copy.
static const char kInstanceMutexName[] = "TessaryRunningCopy";
// Held by a copy while it decides whether it is the first.
static const char kStartLockName[] = "TessaryStartingCopy";

CTessaryApp* GetTessaryApp()
{
    return (CTessaryApp*)AfxGetApp();
}

int BeepMessageBox(LPCSTR lpszText, UINT nType, UINT nIDHelp)
{
    if (nType & 0xF0)
        ::MessageBeep(nType & 0xF0);
    return AfxMessageBox(lpszText, nType, nIDHelp);
}

int BeepMessageBoxId(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    if (nType & 0xF0)
        ::MessageBeep(nType & 0xF0);
    return AfxMessageBox(nIDPrompt, nType, nIDHelp);
}

CMapDocTemplate::CMapDocTemplate(UINT nIDResource, UINT nIDStrings, const CRuntimeClass* pDocClass,
                                 const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass)
    : CMultiDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
    m_strDocStrings.LoadString(nIDStrings);
}

BEGIN_MESSAGE_MAP(CTessaryApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_COMMAND(ID_HELP_INDEX, OnHelpIndex)
END_MESSAGE_MAP()

CTessaryApp::CTessaryApp()
{
    m_strRegistryMapRoot = TESSARY_REGISTRY_MAP_ROOT;
}

CTessaryApp::~CTessaryApp()
{
    // The image templates were never added to the template list.
    delete m_pGifTemplate;
    delete m_pJpgTemplate;
    delete m_pImageTemplate;
}

// Preferences.  Values read back are kept in the range the editor can use:
// a stale or hand-edited registry must not give a grid of size 0 or an
// unknown hatch style.
namespace {
struct PrefField {
    UINT nameId;
    int* value;
    int defaultValue;
    int minValue;
    int maxValue;
};
}

static std::vector<PrefField> PrefFields(TessaryPrefs& p)
{
    const TessaryPrefs d;   // the defaults
    return {
        { IDS_PREF_DEFAULT_MAP_TYPE, &p.defaultMapType, d.defaultMapType, 0, 2 },
        { IDS_PREF_AREA_PROMPT, &p.areaPrompt, d.areaPrompt, 0, 1 },
        { IDS_PREF_REQUIRE_DEFAULT, &p.requireDefault, d.requireDefault, 0, 1 },
        { IDS_PREF_SHOW_HANDLES, &p.showHandles, d.showHandles, 0, 1 },
        { IDS_PREF_TRUE_NCSA_CIRCLES, &p.trueNcsaCircles, d.trueNcsaCircles, 0, 1 },
        { IDS_PREF_NEVER_SHOW_WARN, &p.neverShowWarning, d.neverShowWarning, 0, 1 },
        { IDS_PREF_FILL_AREA, &p.fillArea, d.fillArea, 0, 1 },
        { IDS_PREF_FILL_TYPE, &p.fillType, d.fillType, HS_HORIZONTAL, HS_DIAGCROSS },
        { IDS_PREF_FILL_COLOR, (int*)&p.fillColor, (int)d.fillColor, 0, 0xFFFFFF },
        { IDS_PREF_DEFAULT_COLOR, (int*)&p.defaultColor, (int)d.defaultColor, 0, 0xFFFFFF },
        { IDS_PREF_DEFAULT_BACK, (int*)&p.defaultBack, (int)d.defaultBack, 0, 0xFFFFFF },
        { IDS_PREF_FLYBY_COLOR, (int*)&p.flybyColor, (int)d.flybyColor, 0, 0xFFFFFF },
        { IDS_PREF_FLYBY_BACK, (int*)&p.flybyBack, (int)d.flybyBack, 0, 0xFFFFFF },
        { IDS_PREF_SELECTED_COLOR, (int*)&p.selectedColor, (int)d.selectedColor, 0, 0xFFFFFF },
        { IDS_PREF_SELECTED_BACK, (int*)&p.selectedBack, (int)d.selectedBack, 0, 0xFFFFFF },
        { IDS_PREF_GRID_ENABLED, &p.snapGrid.m_bEnabled, d.snapGrid.m_bEnabled, 0, 1 },
        { IDS_PREF_GRID_VISIBLE, &p.snapGrid.m_nVisibility, d.snapGrid.m_nVisibility, 0, 2 },
        { IDS_PREF_GRID_SIZEX, &p.snapGrid.m_nSizeX, d.snapGrid.m_nSizeX, 1, 32000 },
        { IDS_PREF_GRID_SIZEY, &p.snapGrid.m_nSizeY, d.snapGrid.m_nSizeY, 1, 32000 },
        { IDS_PREF_GRID_OFFX, &p.snapGrid.m_nOffsetX, d.snapGrid.m_nOffsetX, -32000, 32000 },
        { IDS_PREF_GRID_OFFY, &p.snapGrid.m_nOffsetY, d.snapGrid.m_nOffsetY, -32000, 32000 },
    };
}

void CTessaryApp::LoadPreferences()
{
    for (const PrefField& f : PrefFields(m_prefs)) {
        GetProfileIntById(f.nameId, f.value, f.defaultValue);
        if (*f.value < f.minValue || *f.value > f.maxValue)
            *f.value = f.defaultValue;
    }
}

void CTessaryApp::SavePreferences()
{
    for (const PrefField& f : PrefFields(m_prefs))
        WriteProfileIntById(f.nameId, *f.value);
}

BOOL CTessaryApp::GetProfileIntById(UINT nID, int* pValue, int nDefault)
{
    CString name;
    name.LoadString(nID);
    *pValue = (int)GetProfileInt(m_strSection, name, nDefault);
    return TRUE;
}

BOOL CTessaryApp::GetProfileStringById(UINT nID, CString* pValue, LPCSTR lpszDefault)
{
    CString name;
    name.LoadString(nID);
    *pValue = GetProfileString(m_strSection, name, lpszDefault);
    return TRUE;
}

BOOL CTessaryApp::WriteProfileIntById(UINT nID, int nValue)
{
    CString name;
    name.LoadString(nID);
    return WriteProfileInt(m_strSection, name, nValue);
}

BOOL CTessaryApp::WriteProfileStringById(UINT nID, CString value)
{
    CString name;
    name.LoadString(nID);
    return WriteProfileString(m_strSection, name, value);
}

// Start-up.

std::vector<BYTE> CTessaryApp::BuildHandOffBlock(LPCSTR lpszCommandLine)
{
    size_t len = strlen(lpszCommandLine);
    std::vector<BYTE> block(20 + len + 2, 0);   // header, text, its NUL, the list's NUL
    DROPFILES* pDrop = (DROPFILES*)block.data();
    pDrop->pFiles = 20;
    memcpy(block.data() + 20, lpszCommandLine, len);
    return block;
}

BOOL CTessaryApp::ParseHandOffBlock(const void* pData, DWORD cbData, std::vector<CString>& names)
{
    names.clear();
    if (pData == NULL || cbData < 22)
        return FALSE;
    const DROPFILES* pDrop = (const DROPFILES*)pData;
    if (pDrop->pFiles != 20 || pDrop->fWide)
        return FALSE;
    // The list must end (two NULs) inside the block.
    const char* p = (const char*)pData + 20;
    const char* end = (const char*)pData + cbData;
    while (p < end && *p != '\0') {
        const char* nul = (const char*)memchr(p, '\0', end - p);
        if (nul == NULL) {
            names.clear();
            return FALSE;
        }
        names.push_back(CString(p, (int)(nul - p)));
        p = nul + 1;
    }
    if (p >= end) {
        names.clear();
        return FALSE;
    }
    return TRUE;
}

// A running copy is a live window of our main-frame class; a handle left
// behind by a copy that crashed is not.
static BOOL IsLiveMainFrame(HWND hWnd)
{
    char name[64];
    return hWnd != NULL && ::IsWindow(hWnd) && ::GetClassNameA(hWnd, name, sizeof(name)) > 0 &&
           lstrcmpA(name, kMainFrameClass) == 0;
}

BOOL CTessaryApp::HandOffToRunningCopy()
{
    HWND hMain = gSharedInstance.mainWindow;
    HWND hTarget = ::GetLastActivePopup(hMain);
    if (hTarget == NULL)
        hTarget = hMain;
    ::BringWindowToTop(hTarget);
    if (::IsIconic(hTarget))
        ::ShowWindow(hTarget, SW_RESTORE);
    CString cmd(m_lpCmdLine);
    cmd.TrimRight();
    if (cmd.IsEmpty())
        return TRUE;
    // Window messages cannot carry a memory handle to another process, so
    // the block travels as WM_COPYDATA to the main frame.
    std::vector<BYTE> block = BuildHandOffBlock(cmd);
    COPYDATASTRUCT cds;
    cds.dwData = TESSARY_HANDOFF_TAG;
    cds.cbData = (DWORD)block.size();
    cds.lpData = block.data();
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutA(hMain, WM_COPYDATA, 0, (LPARAM)&cds, SMTO_ABORTIFHUNG, 10000, &result) && result;
}

BOOL CTessaryApp::InitApplication()
{
    // Dialog templates use the three-dimensional control by class name.
    RegisterTessaryCtlClass();
    return CWinApp::InitApplication();
}

BOOL CTessaryApp::InitInstance()
{
    // 1. Win32s older than 1.25 cannot run the editor.
    if (gSysInfo.m_bWin32s && gSysInfo.m_nMajorVersion <= 1 && gSysInfo.m_nMinorVersion < 25) {
        ::MessageBoxA(NULL,
                      "Tessary requires at least version 1.25 of Win32s\nPlease refer to the README.TXT file for "
                      "where to find this.",
                      "Wrong Win32s Version", MB_SETFOREGROUND | MB_TASKMODAL | MB_ICONERROR);
        return FALSE;
    }

    // 2. One copy at a time: a second start hands its file to the first.
    // Every copy holds the named mutex while it runs; the system closes it
    // for a copy that dies, so it tells a live copy (perhaps one still
    // starting, before its frame is published) from a count that crashed
    // copies left behind.  Two copies started at once must not both find
    // the mutex new and the count taken, or both would run: the look at the
    // mutex and the count are one step under the start-up lock.  A copy
    // that died holding the lock leaves it abandoned, which still hands it on.
    HANDLE hStartLock = ::CreateMutexA(NULL, FALSE, kStartLockName);
    if (hStartLock != NULL)
        ::WaitForSingleObject(hStartLock, INFINITE);
    m_hInstanceMutex = ::CreateMutexA(NULL, FALSE, kInstanceMutexName);
    BOOL anotherRuns = m_hInstanceMutex != NULL && ::GetLastError() == ERROR_ALREADY_EXISTS;
    m_bCounted = TRUE;
    LONG n = ::InterlockedIncrement((LONG*)&gSharedInstance.instanceCounter);
    if (n != 0 && !anotherRuns) {
        // Left by copies that crashed: count again from this copy, so
        // that it saves the preferences on exit.
        ::InterlockedExchange((LONG*)&gSharedInstance.instanceCounter, 0);
        gSharedInstance.mainWindow = NULL;
        n = 0;
    }
    if (hStartLock != NULL) {
        ::ReleaseMutex(hStartLock);
        ::CloseHandle(hStartLock);
    }
    if (n != 0) {
        // A copy still starting publishes its frame shortly.
        for (int waited = 0; !IsLiveMainFrame(gSharedInstance.mainWindow) && waited < 10000; waited += 50)
            ::Sleep(50);
        if (IsLiveMainFrame(gSharedInstance.mainWindow)) {
            HandOffToRunningCopy();
            return FALSE;
        }
    }

    Enable3dControls();
    m_strRegistryMapRoot = TESSARY_REGISTRY_MAP_ROOT;
    m_nClipboardFormat = ::RegisterClipboardFormatA("ZO-Rudiviv");

    m_strSection.LoadString(IDS_PREF_SECTION);
    SetRegistryKey(IDS_REGISTRY_KEY);
    LoadStdProfileSettings(4);
    LoadPreferences();

    const CRuntimeClass* pDoc = RUNTIME_CLASS(CTessaryDoc);
    const CRuntimeClass* pFrame = RUNTIME_CLASS(MyMDIChildWnd);
    const CRuntimeClass* pView = RUNTIME_CLASS(CTessaryView);
    m_pFirstMapTemplate = new CMapDocTemplate(IDR_MAPTYPE, IDS_MAPTYPE_ALL, pDoc, pFrame, pView);
    AddDocTemplate(m_pFirstMapTemplate);
    AddDocTemplate(new CMapDocTemplate(IDR_MAPTYPE, IDS_MAPTYPE_MAP, pDoc, pFrame, pView));
    AddDocTemplate(new CMapDocTemplate(IDR_MAPTYPE, IDS_MAPTYPE_HTML, pDoc, pFrame, pView));
    AddDocTemplate(new CMapDocTemplate(IDR_MAPTYPE, IDS_MAPTYPE_IMP, pDoc, pFrame, pView));
    m_pGifTemplate = new CMultiDocTemplate(IDR_IMAGETYPE_GIF, pDoc, pFrame, pView);
    m_pJpgTemplate = new CMultiDocTemplate(IDR_IMAGETYPE_JPG, pDoc, pFrame, pView);
    m_pImageTemplate = new CMultiDocTemplate(IDR_IMAGETYPE_ALL, pDoc, pFrame, pView);
    m_pImageTemplates[0] = m_pImageTemplate;
    m_pImageTemplates[1] = m_pGifTemplate;
    m_pImageTemplates[2] = m_pJpgTemplate;
    m_pImageTemplates[3] = NULL;

    CMainFrame* pMainFrame = new CMainFrame;
    if (!pMainFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE))
        return FALSE;
    m_pMainWnd = pMainFrame;

    EnableShellOpen();
    RegisterShellFileTypes();

    CString cmd(m_lpCmdLine);
    cmd.TrimLeft();
    cmd.TrimRight();
    if (!cmd.IsEmpty())
        OpenDocumentFile(cmd);

    pMainFrame->DragAcceptFiles(TRUE);
    gSharedInstance.mainWindow = pMainFrame->m_hWnd;
    pMainFrame->ShowWindow(m_nCmdShow);
    pMainFrame->UpdateWindow();
    return TRUE;
}

int CTessaryApp::ExitInstance()
{
    if (!m_bCounted)
        return 0;   // start-up ended before this copy was counted
    m_bCounted = FALSE;
    if (::InterlockedDecrement((LONG*)&gSharedInstance.instanceCounter) < 0) {
        gSharedInstance.mainWindow = NULL;
        SavePreferences();
        return CWinApp::ExitInstance();
    }
    return 0;
}

// Opening documents.

BOOL CTessaryApp::IsPictureName(LPCSTR lpszFileName)
{
    CString name(lpszFileName);
    name.TrimRight();
    if (name.GetLength() >= 2 && name[0] == '"' && name[name.GetLength() - 1] == '"')
        name = name.Mid(1, name.GetLength() - 2);
    int dot = name.ReverseFind('.');
    if (dot < 0 || name.Find('\\', dot) >= 0)
        return FALSE;
    CString ext = name.Mid(dot);
    ext.MakeLower();
    return ext == ".gif" || ext == ".jpg" || ext == ".jpeg";
}

CDocument* CTessaryApp::OpenDocumentFile(LPCSTR lpszFileName)
{
    // A picture starts a new map on it, without asking for it again.
    if (IsPictureName(lpszFileName) && m_pFirstMapTemplate != NULL) {
        CString name(lpszFileName);
        name.TrimRight();
        if (name.GetLength() >= 2 && name[0] == '"')
            name = name.Mid(1, name.GetLength() - 2);
        char full[MAX_PATH];
        AfxFullPath(full, name);
        m_strStartPicture = full;
        CDocument* pDoc = m_pFirstMapTemplate->OpenDocumentFile(NULL);
        m_strStartPicture.Empty();
        return pDoc;
    }
    CDocument* pDoc = MatchAndOpenDocument(lpszFileName);
    if (pDoc != NULL && pDoc->IsKindOf(RUNTIME_CLASS(CTessaryDoc)))
        pDoc->SetPathName(((CTessaryDoc*)pDoc)->m_strMapPath, FALSE);
    return pDoc;
}

static BOOL IsRegistryName(const CString& name)
{
    return name.GetLength() >= 3 && (name.Right(3) == " /r" || name.Right(3) == " \\r");
}

void CTessaryApp::AddToRecentFileList(LPCSTR lpszPathName)
{
    if (!IsRegistryName(lpszPathName))
        CWinApp::AddToRecentFileList(lpszPathName);
}

CDocument* CTessaryApp::MatchAndOpenDocument(LPCSTR lpszFileName)
{
    CString name(lpszFileName);
    int first = name.Find('"');
    int last = name.ReverseFind('"');
    if (first >= 0 && last > first)
        name = name.Mid(first + 1, last - first - 1);

    CString path = name;
    if (!(name.GetLength() >= 3 && name.Right(3) == " /r")) {
        char full[MAX_PATH];
        AfxFullPath(full, name);
        path = full;
    }

    return OpenMatchingDocument(path, MB_ICONEXCLAMATION, TRUE);
}

// The file prompt.

void CTessaryApp::AppendTemplateFilter(CString& filter, OPENFILENAMEA& ofn, CDocTemplate* pTemplate,
                                       CString* pstrDefaultExt)
{
    CString name, ext;
    if (!pTemplate->GetDocString(name, CDocTemplate::filterName) ||
        !pTemplate->GetDocString(ext, CDocTemplate::filterExt))
        return;
    if (pstrDefaultExt != NULL) {
        *pstrDefaultExt = ext.Mid(1);
        ofn.lpstrDefExt = *pstrDefaultExt;
        ofn.nFilterIndex = ofn.nMaxCustFilter + 1;
    }
    // NULs cannot live in a CString while it is built: '\n' stands for them.
    filter += name + "\n*" + ext + "\n";
    ofn.nMaxCustFilter++;
}

BOOL CTessaryApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                   CDocTemplate** ppTemplates, CTessaryDoc* pDocument)
{
    CString title;
    title.LoadString(nIDSTitle);
    CMapFileDialog dlg(bOpenFileDialog, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nIDSTitle);
    dlg.m_ofn.Flags |= lFlags & ~TESSARY_OFN_PICTURE;
    dlg.m_bPicturePrompt = (lFlags & TESSARY_OFN_PICTURE) != 0;
    dlg.m_pMapInfo = pDocument != NULL ? &pDocument->m_mapInfo : NULL;
    if (!bOpenFileDialog)
        dlg.m_ofn.Flags &= ~OFN_OVERWRITEPROMPT;

    CString filter, defaultExt;
    dlg.m_ofn.nMaxCustFilter = 0;
    if (ppTemplates != NULL) {
        for (int i = 0; ppTemplates[i] != NULL; i++)
            AppendTemplateFilter(filter, dlg.m_ofn, ppTemplates[i], i == 0 ? &defaultExt : NULL);
    } else {
        for (CDocTemplate* p : m_templateList)
            AppendTemplateFilter(filter, dlg.m_ofn, p, NULL);
    }
    CString all;
    all.LoadString(AFX_IDS_ALLFILTER);
    filter += all + "\n*.*\n";
    LPSTR pFilter = filter.GetBuffer(filter.GetLength() + 1);
    for (LPSTR p = pFilter; *p; p++)
        if (*p == '\n')
            *p = '\0';
    dlg.m_ofn.lpstrFilter = pFilter;
    dlg.m_ofn.lpstrTitle = title;
    char file[MAX_PATH];
    lstrcpynA(file, fileName, MAX_PATH);
    dlg.m_ofn.lpstrFile = file;
    dlg.m_ofn.nMaxFile = MAX_PATH;
    if (!defaultExt.IsEmpty())
        dlg.m_ofn.lpstrDefExt = defaultExt;
    BOOL ok = dlg.DoModal() == IDOK;
    if (dlg.m_bRegistryChosen) {
        fileName = dlg.m_strRegistryName;   // "name /r"
        return TRUE;
    }
    if (ok)
        fileName = file;
    return ok;
}

// Commands.

void CTessaryApp::OnFileNew()
{
    if (m_pFirstMapTemplate != NULL)
        m_pFirstMapTemplate->OpenDocumentFile(NULL);
}

void CTessaryApp::OnFileOpen()
{
    CString name;
    if (DoPromptFileName(name, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, NULL, NULL))
        OpenDocumentFile(name);
}

void CTessaryApp::OnAppAbout()
{
    CAboutDlg dlg;
    dlg.DoModal();
}

// Idle time: each open map checks one area per idle count (0, 1, 2, ...).
// The count only goes on while some map still has areas left to check, so
// an idle editor sleeps in GetMessage instead of spinning.
int CTessaryApp::LargestAreaCount() const
{
    int largest = 0;
    for (CDocTemplate* p : m_templateList) {
        POSITION pos = p->GetFirstDocPosition();
        while (pos != NULL) {
            CDocument* pDoc = p->GetNextDoc(pos);
            if (pDoc->IsKindOf(RUNTIME_CLASS(CTessaryDoc)) && ((CTessaryDoc*)pDoc)->m_nAreaCount > largest)
                largest = ((CTessaryDoc*)pDoc)->m_nAreaCount;
        }
    }
    return largest;
}

BOOL CTessaryApp::OnIdle(LONG lCount)
{
    m_nIdleCount = (int)lCount;
    if (lCount == 0 && _heapchk() != _HEAPOK) {
        ::MessageBoxA(NULL, "The heap is corrupted! Punch OK to exit!", "Mega Error", MB_SETFOREGROUND | MB_ICONERROR);
        ::ExitProcess((UINT)-1);
    }
    BOOL bMore = FALSE;
    if (lCount <= 1)
        bMore = CWinApp::OnIdle(lCount);   // at 0 this runs the documents' idle hooks too
    if (lCount == 1)
        _heapmin();
    if (lCount >= 1) {
        for (CDocTemplate* p : m_templateList)
            p->OnIdle();
    }
    return bMore || lCount < LargestAreaCount();
}
