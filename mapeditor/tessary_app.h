// The editor's application object: start-up (single instance with hand-off
// of the command-line file to a running copy), the preferences record and
// its registry values, the document templates, opening documents by name
// (" /r" names maps kept in the registry), the file prompt, and the idle
// checks of the open maps.
#ifndef TESSARY_APP_H
#define TESSARY_APP_H

#include <vector>

#include "mapeditor/framework/framework.h"
#include "mapeditor/snap_grid.h"

class CTessaryDoc;

// The preferences: one 32-bit registry value per field in the section
// "General" of the application key.
struct TessaryPrefs {
    int defaultMapType = 0;         // 0 NCSA, 1 CERN, 2 client-side map
    int areaPrompt = 0;             // open the area's settings right after drawing it
    int requireDefault = 1;         // saving asks for a default URL
    int showHandles = 1;
    int trueNcsaCircles = 0;
    int neverShowWarning = 0;       // Test Map skips its note
    int fillArea = 0;
    int fillType = HS_DIAGCROSS;    // hatch style of the fill brush
    COLORREF fillColor = 0xFF0000;
    COLORREF defaultColor = 0xC0C0C0;
    COLORREF defaultBack = 0;
    COLORREF flybyColor = 0x00FF00;
    COLORREF flybyBack = 0;
    COLORREF selectedColor = 0x0000FF;
    COLORREF selectedBack = 0xFFFFFF;
    CSnapGrid snapGrid;
};

// A map template: a multiple-document template whose document strings come
// from a string of their own rather than from its resource id.
class CMapDocTemplate : public CMultiDocTemplate {
public:
    CMapDocTemplate(UINT nIDResource, UINT nIDStrings, const CRuntimeClass* pDocClass,
                    const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass);
    virtual ~CMapDocTemplate() {}
};

// The flag of the file prompt that makes it a picture prompt.
#define TESSARY_OFN_PICTURE 0x40000

// The key below HKEY_LOCAL_MACHINE under which maps kept in the registry live.
#define TESSARY_REGISTRY_MAP_ROOT "SOFTWARE\\Orlis\\WebServer\\CurrentVersion\\ImageMaps\\"

// The private message by which the main frame opens the names handed over
// by a second copy, after the hand-off itself has returned.
#define WM_TESSARY_OPEN_HANDOFF (WM_USER + 100)
// WM_COPYDATA tag of a hand-off block.
#define TESSARY_HANDOFF_TAG 0x46445354

class CTessaryApp : public CWinApp {
    DECLARE_MESSAGE_MAP()
public:
    CTessaryApp();
    virtual ~CTessaryApp();

    virtual BOOL InitApplication() override;
    virtual BOOL InitInstance() override;
    virtual BOOL OnIdle(LONG lCount) override;
    virtual int ExitInstance() override;
    virtual CDocument* OpenDocumentFile(LPCSTR lpszFileName) override;
    virtual void AddToRecentFileList(LPCSTR lpszPathName) override;

    CDocument* MatchAndOpenDocument(LPCSTR lpszFileName);
    // A GIF or JPEG name (quotes allowed), which opens as a new map on it.
    static BOOL IsPictureName(LPCSTR lpszFileName);
    // The picture a new map is made on without the prompt; empty otherwise.
    CString m_strStartPicture;
    BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                          CDocTemplate** ppTemplates, CTessaryDoc* pDocument);
    void AppendTemplateFilter(CString& filter, OPENFILENAMEA& ofn, CDocTemplate* pTemplate, CString* pstrDefaultExt);

    void LoadPreferences();
    void SavePreferences();
    BOOL GetProfileIntById(UINT nID, int* pValue, int nDefault);
    BOOL GetProfileStringById(UINT nID, CString* pValue, LPCSTR lpszDefault);
    BOOL WriteProfileIntById(UINT nID, int nValue);
    BOOL WriteProfileStringById(UINT nID, CString value);

    void OnFileNew();
    void OnFileOpen();
    void OnAppAbout();

    // Hand-off blocks: a DROPFILES layout (file list at offset 20, ANSI)
    // holding a command line, sized to the text.
    static std::vector<BYTE> BuildHandOffBlock(LPCSTR lpszCommandLine);
    // The names of a block received from another process; FALSE when the
    // block is malformed.
    static BOOL ParseHandOffBlock(const void* pData, DWORD cbData, std::vector<CString>& names);

    int m_nIdleCount = 0;
    CMapDocTemplate* m_pFirstMapTemplate = NULL;
    CMultiDocTemplate* m_pGifTemplate = NULL;
    CMultiDocTemplate* m_pJpgTemplate = NULL;
    CMultiDocTemplate* m_pImageTemplate = NULL;
    CDocTemplate* m_pImageTemplates[4] = { NULL, NULL, NULL, NULL };
    CString m_strSection;
    TessaryPrefs m_prefs;
    UINT m_nClipboardFormat = 0;
    CString m_strRegistryMapRoot;

protected:
    BOOL HandOffToRunningCopy();
    int LargestAreaCount() const;
    BOOL m_bCounted = FALSE;   // this copy is in the shared instance counter
    HANDLE m_hInstanceMutex = NULL;   // held while this copy runs
};

CTessaryApp* GetTessaryApp();

// Message boxes of the editor: a beep of the box's icon type first.
int BeepMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int BeepMessageBoxId(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);

#endif
