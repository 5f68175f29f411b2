// CTessaryDoc and CNewMapDlg.
#include "mapeditor/tessary_doc.h"

#include <stdlib.h>
#include <time.h>

#include "mapeditor/area_dialogs.h"
#include "mapeditor/image_loader.h"
#include "mapeditor/info_dialogs.h"
#include "mapeditor/mainfrm.h"
#include "mapeditor/map_area.h"
#include "mapeditor/map_reader.h"
#include "mapeditor/map_writer.h"
#include "mapeditor/tessary_app.h"
#include "tessary_ids.h"

// Keeps one image map in memory and carries it from a new picture or a stored map to a saved one.
// Opening decodes the name, parses the map into the map information and area list, then searches
// for the picture before loading it; saving runs the URL and extension checks first and only then
// writes. The two path strings are the source for the title, the names and the directories, so
// UpdateTitle must run after either path changes and before the derived strings are read. The
// document owns its areas and its picture. In idle time it tests one area per call and reports to
// the status bar.
CNewMapDlg::CNewMapDlg(CWnd* pParent) : CDialog(IDD_NEW_MAP, pParent)
{
}

BOOL CNewMapDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}

IMPLEMENT_DYNCREATE(CTessaryDoc, CDocument)

BEGIN_MESSAGE_MAP(CTessaryDoc, CDocument)
END_MESSAGE_MAP()

CTessaryDoc::CTessaryDoc()
{
    // Only slots below m_nAreaCount hold areas. The rest are kept NULL, here and again whenever an
    // area is removed.
    for (CMapArea*& p : m_pAreas)
        p = NULL;
}

CTessaryDoc::~CTessaryDoc()
{
    // A check pass that was cut short leaves its region allocated, so it is deleted here too.
    // After a finished pass the pointer is NULL and the delete does nothing.
    DeleteAllAreas();
    FreeImage();
    delete m_pCoveredRegion;
}

// On TRUE the document owns the area and deletes it later. On FALSE the caller still owns it and
// has to delete it, as the view does.
BOOL CTessaryDoc::AddArea(CMapArea* pArea)
{
    if (m_nAreaCount >= TESSARY_MAX_AREAS)
        return FALSE;
    m_pAreas[m_nAreaCount++] = pArea;
    return TRUE;
}

void CTessaryDoc::RemoveLastArea()
{
    if (m_nAreaCount <= 0)
        return;
    // The count drops before the delete, so the list never counts an area that is being destroyed.
    m_nAreaCount--;
    delete m_pAreas[m_nAreaCount];
    m_pAreas[m_nAreaCount] = NULL;
}

void CTessaryDoc::DeleteAllAreas()
{
    // Areas go from last to first, each through RemoveLastArea, which keeps count and slots in
    // step.
    while (m_nAreaCount > 0)
        RemoveLastArea();
}

void CTessaryDoc::FreeImage()
{
    FreeImageRecord(m_pImage);
    // NULL stands for "no picture": the view tests it before it paints, and a later FreeImage does
    // not see the old record again.
    m_pImage = NULL;
}

// Names and titles.

void CTessaryDoc::SplitPath(LPCSTR lpszPath, CString* pName, CString* pDirectory)
{
    char drive[_MAX_DRIVE], dir[_MAX_DIR], name[_MAX_FNAME], ext[_MAX_EXT];
    // "C:\maps\port.gif" gives the name "port.gif" and the directory "C:\maps\" with its backslash
    // kept. An empty path clears both results, and a bare registry name gives an empty directory.
    if (lpszPath == NULL || *lpszPath == 0) {
        pName->Empty();
        pDirectory->Empty();
        return;
    }
    _splitpath(lpszPath, drive, dir, name, ext);
    *pName = CString(name) + ext;
    *pDirectory = CString(drive) + dir;
}

void CTessaryDoc::UpdateTitle()
{
    // Splitting comes first because the title is built from the fresh names, for example "port.gif
    // / port.map". A path that is empty shows its untitled text instead.
    SplitPath(m_strImagePath, &m_strImageName, &m_strImageDirectory);
    SplitPath(m_strMapPath, &m_strMapName, &m_strMapDirectory);
    m_strTitleText = (m_strImagePath.IsEmpty() ? CString("<untitled.GIF>") : m_strImageName) + " / " +
                     (m_strMapPath.IsEmpty() ? CString("<untitled.MAP>") : m_strMapName);
    // The base class is called by name. The override of SetTitle calls UpdateTitle, so going
    // through it would recurse without end.
    CDocument::SetTitle(m_strTitleText);
}

void CTessaryDoc::SetTitle(LPCSTR)
{
    // The title passed in is ignored, since the title follows from the picture and map paths
    // alone.
    UpdateTitle();
}

// A map in the registry is named by its bare registry name, which is no
// file name: it must not become a path in the current folder.
void CTessaryDoc::SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU)
{
    CString bare;
    if (m_bRegistry && !DecodeMapName(lpszPathName, &bare)) {
        // The bare name is stored as it stands and the base class is not called, so nothing can
        // expand it to a full path. bAddToMRU has no effect on this route.
        m_strPathName = lpszPathName;
        SetTitle(lpszPathName);
        return;
    }
    CDocument::SetPathName(lpszPathName, bAddToMRU);
}

BOOL CTessaryDoc::DecodeMapName(LPCSTR lpszName, CString* pName)
{
    CString name(lpszName);
    CString lower = name;
    lower.MakeLower();
    BOOL registry = FALSE;
    // "Harbour.MAP /r" has 14 characters: the suffix takes it to 11 and ".map" to 7, so the result
    // is "Harbour" and TRUE. The tests run on the lower-case copy, which serves only for its
    // length; the result is cut from the original and keeps its case. "Harbour.map" without the
    // suffix comes back whole, with FALSE.
    if (lower.GetLength() >= 3 && lower.Right(3) == " /r") {
        registry = TRUE;
        lower = lower.Left(lower.GetLength() - 3);
        if (lower.GetLength() >= 4 && lower.Right(4) == ".map")
            lower = lower.Left(lower.GetLength() - 4);
    }
    *pName = name.Left(lower.GetLength());
    return registry;
}

static void ResetMapInfo(MapInfo& info)
{
    // Assigning a fresh MapInfo clears what an earlier map left behind, so fields the reader does
    // not set are empty. The format starts from the user's preference, or as NCSA when there is no
    // application object.
    info = MapInfo();
    info.version = TESSARY_MAP_VERSION;
    CTessaryApp* pApp = GetTessaryApp();
    info.format = pApp != NULL ? pApp->m_prefs.defaultMapType : 0;
}

static BOOL FileExists(LPCSTR lpszPath)
{
    DWORD attributes = ::GetFileAttributesA(lpszPath);
    // A folder of that name does not count as a file.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

static CString WithBackslash(const CString& directory)
{
    // An empty directory stays empty. A lone backslash in front of a file name would point to the
    // root of the drive instead of the current folder.
    if (!directory.IsEmpty() && directory[directory.GetLength() - 1] != '\\')
        return directory + "\\";
    return directory;
}

// New maps and opening.

static BOOL PromptForPicture(CString& path)
{
    CTessaryApp* pApp = GetTessaryApp();
    // OFN_FILEMUSTEXIST makes the dialog refuse names of files that do not exist. FALSE means that
    // no picture was chosen, and the callers then give up the whole operation.
    return pApp->DoPromptFileName(path, IDS_OPEN_IMAGE_TITLE,
                                  OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | TESSARY_OFN_PICTURE, TRUE,
                                  pApp->m_pImageTemplates, NULL);
}

BOOL CTessaryDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument()) {
        BeepMessageBoxId(IDS_NEW_DOC_FAILED, MB_ICONEXCLAMATION);
        return FALSE;
    }
    ResetMapInfo(m_mapInfo);
    m_strMapPath.Empty();
    m_strImagePath.Empty();
    CTessaryApp* pApp = GetTessaryApp();
    // A picture named on the command line skips both dialogs. Otherwise cancelling either of them
    // abandons the new map.
    if (pApp != NULL && !pApp->m_strStartPicture.IsEmpty()) {
        m_strImagePath = pApp->m_strStartPicture;   // named on the command line
    } else {
        CNewMapDlg dlg;
        if (dlg.DoModal() != IDOK)
            return FALSE;
        if (!PromptForPicture(m_strImagePath))
            return FALSE;
    }
    // With no path name the first save has to ask for one, because SaveWithPrompt prompts when it
    // is given an empty name.
    m_strPathName.Empty();
    UpdateTitle();
    // These two are filled by UpdateTitle from the picture path, so they may be copied only after
    // it has run.
    m_mapInfo.image = m_strImageName;
    m_mapInfo.path = m_strImageDirectory;
    return LoadImage();
}

BOOL CTessaryDoc::OnOpenDocument(LPCSTR lpszPathName)
{
    CString name;
    // The registry flag is settled before the reader is made, because the reader is constructed
    // with it. From here on the name is used without its " /r".
    m_bRegistry = DecodeMapName(lpszPathName, &name);
    m_strRegistryName = name;
    CMapReader reader(m_bRegistry);
    ResetMapInfo(m_mapInfo);
    m_strMapPath.Empty();
    m_strImagePath.Empty();
    if (!reader.Open(name)) {
        CString text;
        if (m_bRegistry)
            text.Format("Unable to locate the registry entry \"%s\"", (LPCSTR)name);
        else
            text.Format("Unable to open the map file \"%s\". It may be missing, empty or in use by another program.",
                        (LPCSTR)name);
        BeepMessageBox(text, MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The reader fills the map information and is handed the document itself as well. It is closed
    // before the result is looked at, so a failed parse does not leave it open.
    BOOL parsed = reader.Parse(&m_mapInfo, this);
    reader.Close();
    if (!parsed)
        return FALSE;
    if (reader.m_nDroppedAreas > 0 || reader.m_nCutPolygons > 0) {
        // Said before the user can save over the file what it held.
        CString format, text;
        format.LoadString(IDS_MAP_READ_CHANGED);
        text.Format(format, reader.m_nDroppedAreas, reader.m_nCutPolygons);
        BeepMessageBox(text, MB_ICONEXCLAMATION);
    }
    // Any format other than a client-side map goes on as NCSA, whatever the reader or the
    // preference had put there. CheckExtension and the ellipse and point tools go by this value.
    if (m_mapInfo.format != mapFormatCsim)
        m_mapInfo.format = mapFormatNcsa;
    m_strMapPath = name;
    m_strPathName = m_strMapPath;
    // "C:\maps" and "port.gif" join to "C:\maps\port.gif". If the map stores no directory, the
    // bare file name is left and is looked up from the current folder.
    m_strImagePath = WithBackslash(m_mapInfo.path) + m_mapInfo.image;
    if (m_mapInfo.image.IsEmpty())
        m_strImagePath.Empty();   // the map names no picture
    // LocateImage reads the picture's name and the map's directory, which this call derives from
    // the two paths. The second call below takes in the place where the picture was really found.
    UpdateTitle();
    if (!LocateImage())
        return FALSE;
    UpdateTitle();
    m_mapInfo.image = m_strImageName;
    m_mapInfo.path = m_strImageDirectory;
    if (!LoadImage())
        return FALSE;
    // Reading the map and correcting the picture's place do not count as edits, so the flag is
    // cleared last.
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CTessaryDoc::LocateImage()
{
    BOOL prompt = FALSE;
    // Without a picture name there is nothing to search for, so the user is sent straight to the
    // file dialog, with the map's own directory as the starting point.
    if (m_strImagePath.IsEmpty()) {
        m_strImageDirectory = m_strMapDirectory;
        CForeignMapDlg dlg;
        if (dlg.DoModal() != IDOK)
            return FALSE;
        prompt = TRUE;
    } else if (!FileExists(m_strImagePath)) {
        char current[256];
        DWORD n = ::GetCurrentDirectoryA(sizeof(current), current);
        // GetCurrentDirectory returns 0 on failure and the needed size when the buffer is too
        // small. In both cases the directory stays empty and the bare name is tried, which Windows
        // resolves against the current folder anyway.
        m_strImageDirectory = WithBackslash(n > 0 && n < sizeof(current) ? CString(current) : CString());
        m_strImagePath = m_strImageDirectory + m_strImageName;
        if (!FileExists(m_strImagePath)) {
            // The order of the search is the stored path, the current folder, then the folder of
            // the map file. Only when all three miss is the user asked, and cancelling there ends
            // the opening.
            m_strImageDirectory = WithBackslash(m_strMapDirectory);
            m_strImagePath = m_strImageDirectory + m_strImageName;
            if (!FileExists(m_strImagePath)) {
                CMissingImageDlg dlg;
                dlg.m_strImageName = m_strImageName;
                if (dlg.DoModal() != IDOK)
                    return FALSE;
                prompt = TRUE;
            }
        }
    }
    if (!prompt)
        return TRUE;
    // Whichever way the prompt was reached, this is the map's directory. Making it current lets
    // the file dialog start from there.
    if (!m_strImageDirectory.IsEmpty())
        ::SetCurrentDirectoryA(m_strImageDirectory);
    if (!PromptForPicture(m_strImagePath))
        return FALSE;
    UpdateTitle();
    m_mapInfo.image = m_strImageName;
    m_mapInfo.path = m_strImageDirectory;
    return TRUE;
}

BOOL CTessaryDoc::LoadImage()
{
    // The old picture goes first, so after any failure below m_pImage is NULL and not a leftover
    // of another map.
    FreeImage();
    if (m_strImagePath.IsEmpty()) {
        ReportImageError(imageNameEmpty);
        return FALSE;
    }
    {
        // The loader lives only in this block. The document keeps the loaded record beyond it and
        // releases it through FreeImage.
        CImageLoader loader;
        loader.Create();
        if (loader.Load(m_strImagePath) == 0)
            m_pImage = loader.m_pRecord;
    }
    if (m_pImage == NULL) {
        ReportImageError(imageDataBad);
        return FALSE;
    }
    // The palette object must be empty before CreatePalette attaches a new handle. A picture
    // without palette entries leaves it empty, which the view's palette code tests for.
    m_palette.DeleteObject();
    if (m_pImage->palette != NULL && m_pImage->palette->palNumEntries > 0)
        m_palette.CreatePalette(m_pImage->palette);
    m_rcImage.SetRect(0, 0, m_pImage->width, m_pImage->height);
    m_sizeImage = CSize(m_pImage->width, m_pImage->height);
    return TRUE;
}

int CTessaryDoc::ReportImageError(int nReason)
{
    CString text = CString("Unable to open image file: ") +
                   (nReason == imageNameEmpty ? "filename is empty." : "data format bad.") +
                   " Press OK to abort loading.";
    BeepMessageBox(text, MB_ICONEXCLAMATION);
    // The picture is dropped as well as reported, so the document never keeps one that was
    // refused.
    FreeImage();
    return 0;
}

// Saving.

BOOL CTessaryDoc::EditMapInfo()
{
    CMapInfoDlg dlg;
    // The dialog works on the document's own map information through the pointer. Only OK marks
    // the map as modified.
    dlg.SetMapInfo(&m_mapInfo, m_strMapPath);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL CTessaryDoc::CheckAreaUrls()
{
    int missing = 0, last = -1;
    for (int i = 0; i < m_nAreaCount; i++) {
        if (m_pAreas[i]->m_strURL.IsEmpty()) {
            missing++;
            last = i;
        }
    }
    if (missing == 0)
        return TRUE;
    // One missing URL can be mended on the spot, several cannot. If only the third of five areas
    // lacks one, last is 2 and the dialog is told number 3 of 5.
    if (missing > 1) {
        BeepMessageBoxId(IDS_AREAS_WITHOUT_URL, MB_ICONEXCLAMATION);
        return FALSE;
    }
    CAreaSettingsDlg dlg;
    dlg.m_pArea = m_pAreas[last];
    dlg.m_nNumber = last + 1;
    dlg.m_nCount = m_nAreaCount;
    // Only a URL given there lets the save go on.
    return dlg.DoModal() == IDOK && !m_pAreas[last]->m_strURL.IsEmpty();
}

BOOL CTessaryDoc::CheckExtension(LPCSTR lpszPath)
{
    char drive[_MAX_DRIVE], dir[_MAX_DIR], name[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath(lpszPath, drive, dir, name, ext);
    // The extension includes its dot and is compared without regard to case. CERN takes only
    // ".map", a client-side map only ".htm" or ".html", and NCSA anything but those two:
    // "port.txt" passes for NCSA and is refused for the others.
    BOOL html = lstrcmpiA(ext, ".htm") == 0 || lstrcmpiA(ext, ".html") == 0;
    UINT refusal = 0;
    if (m_mapInfo.format == mapFormatCern) {
        if (lstrcmpiA(ext, ".map") != 0)
            refusal = IDS_CERN_NEEDS_MAP;
    } else if (m_mapInfo.format == mapFormatCsim) {
        if (!html)
            refusal = IDS_CSIM_NEEDS_HTML;
    } else if (html) {
        refusal = IDS_NCSA_NOT_HTML;
    }
    if (refusal == 0)
        return TRUE;
    BeepMessageBoxId(refusal, MB_ICONERROR);
    return FALSE;
}

BOOL CTessaryDoc::DoSave(LPCSTR lpszPathName, BOOL bReplace)
{
    CTessaryApp* pApp = GetTessaryApp();
    // The loop ends when a default URL is there or the user answers Yes to going on without one.
    // No shows the dialog again, and Cancel gives up the save before anything is written.
    if (m_mapInfo.defaultURL.IsEmpty() && pApp != NULL && pApp->m_prefs.requireDefault) {
        for (;;) {
            CMapInfoDlg dlg;
            dlg.SetMapInfo(&m_mapInfo, m_strMapPath);
            if (dlg.DoModal() == IDOK)
                SetModifiedFlag(TRUE);
            if (!m_mapInfo.defaultURL.IsEmpty())
                break;
            int answer = BeepMessageBoxId(IDS_ASK_NO_DEFAULT_URL, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
            if (answer == IDCANCEL)
                return FALSE;
            if (answer == IDYES)
                break;
        }
    }
    if (!CheckAreaUrls())
        return FALSE;
    m_strTitle = "*";
    BOOL result = SaveWithPrompt(lpszPathName, bReplace);
    // The real title comes back whether the save succeeded or not, replacing the "*" set above.
    UpdateTitle();
    return result;
}

CString CTessaryDoc::ProposedMapName() const
{
    // A new map is named after its picture, never as the picture itself.
    CString name = m_strImageName;
    // Only the last ending is cut: "port.v2.gif" becomes "port.v2.map", or "port.v2.htm" for a
    // client-side map. A dot in first place is kept, because cutting there would leave no name.
    int dot = name.ReverseFind('.');
    if (dot > 0)
        name = name.Left(dot);
    if (name.IsEmpty())
        return name;
    return name + (m_mapInfo.format == mapFormatCsim ? ".htm" : ".map");
}

BOOL CTessaryDoc::SaveWithPrompt(LPCSTR lpszPathName, BOOL bReplace)
{
    CString newName = lpszPathName != NULL ? lpszPathName : "";
    // An empty name means that the user must choose one. The registry flag is then cleared, since
    // the new choice decides afresh where the map goes.
    BOOL prompted = newName.IsEmpty();
    if (prompted) {
        newName = m_strPathName;
        m_bRegistry = FALSE;
        if (bReplace && newName.IsEmpty())
            newName = ProposedMapName();
        CString file, directory;
        // The dialog gets only the file name. The directory is made current instead, so the name
        // is resolved there.
        SplitPath(newName, &file, &directory);
        if (!directory.IsEmpty())
            ::SetCurrentDirectoryA(directory);
        newName = file;
        CTessaryApp* pApp = GetTessaryApp();
        if (!pApp->DoPromptFileName(newName, AFX_IDS_SAVEFILE, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, NULL,
                                    this))
            return FALSE;
        if (newName.GetLength() >= 3 && newName.Right(3) == " /r") {
            m_bRegistry = TRUE;
            newName = newName.Left(newName.GetLength() - 3);
        }
    }
    if (m_bRegistry)
        newName += " /r";
    else if (!CheckExtension(newName))
        return FALSE;

    // Only a file this save made is taken away again when the save fails:
    // a file that was there before is never deleted for a failure.
    BOOL existed = !m_bRegistry && ::GetFileAttributesA(newName) != INVALID_FILE_ATTRIBUTES;
    HCURSOR hOld = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
    BOOL saved = OnSaveDocument(newName);
    ::SetCursor(hOld);
    if (!saved) {
        // Three things must hold before the file is removed: the name was asked for in this call,
        // it is a file, and nothing of that name existed earlier. A failed save over an existing
        // map therefore leaves that file in place.
        if (prompted && !m_bRegistry && !existed) {
            try {
                CFile::Remove(newName);
            } catch (CException&) {
            }
        }
        return FALSE;
    }
    // With bReplace FALSE the map is written under the new name but the document's path name is
    // not set to it.
    if (bReplace)
        SetPathName(newName);
    return TRUE;
}

BOOL CTessaryDoc::OnSaveDocument(LPCSTR lpszPathName)
{
    CString name;
    m_bRegistry = DecodeMapName(lpszPathName, &name);
    if (m_bRegistry)
        m_strRegistryName = name;
    CMapWriter writer(m_bRegistry);
    if (!writer.Open(name)) {
        // Without a word the user would take the map for saved.
        CString text;
        text.Format(m_bRegistry ? "Unable to store the map \"%s\" in the registry."
                                : "Unable to write the map file \"%s\". It may be read-only or in use by another "
                                  "program.",
                    (LPCSTR)name);
        BeepMessageBox(text, MB_ICONEXCLAMATION);
        return FALSE;
    }
    m_strMapPath = name;
    UpdateTitle();
    m_mapInfo.path = m_strImageDirectory;
    time_t now = time(NULL);
    CString date = asctime(localtime(&now));
    // asctime ends its text with a line feed, which would otherwise end up inside the map's
    // header.
    date.TrimRight();
    m_mapInfo.date = date;

    writer.WriteHeader(&m_mapInfo);
    // In an HTML client-side map the first matching area wins, so a default written first would
    // take the clicks meant for the areas. It goes last there, and before the areas in the other
    // formats.
    if (writer.m_nFormat != mapFormatCsim) {
        writer.WriteDefault(m_mapInfo.defaultURL);
        for (int i = 0; i < m_nAreaCount; i++)
            writer.WriteArea(m_pAreas[i]);
    } else {
        for (int i = 0; i < m_nAreaCount; i++)
            writer.WriteArea(m_pAreas[i]);
        writer.WriteDefault(m_mapInfo.defaultURL);
    }
    writer.Close();
    // Success is asked for only after Close, so trouble while closing can still count. On failure
    // the modified flag stays set and the changes are still known to be unsaved.
    if (!writer.Succeeded()) {
        // A map that was not stored whole is not reported as saved.
        CString text;
        text.Format("Unable to write the map \"%s\" completely. The map has not been saved.", (LPCSTR)name);
        BeepMessageBox(text, MB_ICONEXCLAMATION);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

// The map check: one area per idle count.

void CTessaryDoc::OnIdle()
{
    CTessaryApp* pApp = GetTessaryApp();
    // Idle count 0 starts a pass, each further count tests one more area, and the count equal to
    // the number of areas reports. With three areas that is 0, 1 and 2 for the tests and 3 for the
    // report.
    CheckStep(pApp != NULL ? pApp->m_nIdleCount : 0);
}

// Shift's indicator in the status bar stands until the view takes it back.
void CTessaryDoc::CheckStep(int n)
{
    CMapStatusBar* pBar = gpMapStatusBar;
    // With no areas there is nothing to test. Both area numbers become -1, while 0 after a full
    // pass means that no such area was found.
    if (m_nAreaCount == 0) {
        if (pBar != NULL) {
            if (pBar->m_nIndicator != CMapStatusBar::indicatorTopFirst)
                pBar->SetIndicator(0);
            pBar->m_nMissingUrlArea = -1;
            pBar->m_nObscuredArea = -1;
        }
        return;
    }
    if (n == 0) {
        m_bAllHaveUrls = TRUE;
        m_bNoneObscured = TRUE;
        m_nFirstWithoutUrl = 0;
        m_nFirstObscured = 0;
        if (m_pCoveredRegion == NULL)
            m_pCoveredRegion = new CRgn;
    }
    if (n < m_nAreaCount) {
        if (m_pCoveredRegion == NULL)
            return;   // a pass that did not start at 0
        CMapArea* pArea = m_pAreas[n];
        // Only the first area without a URL is kept, and its number is counted from 1.
        if (m_bAllHaveUrls && pArea->m_strURL.IsEmpty()) {
            m_bAllHaveUrls = FALSE;
            m_nFirstWithoutUrl = n + 1;
        }
        if (m_bNoneObscured) {
            CRgn region;
            BOOL hasRegion = pArea->CreateRegion(&region);
            if (n == 0) {
                // CreateRectRgn needs an object without a handle, so the old region goes first.
                // CopyRgn in turn needs an existing region to copy into, hence the empty
                // rectangle.
                m_pCoveredRegion->DeleteObject();
                if (hasRegion) {
                    m_pCoveredRegion->CreateRectRgn(0, 0, 0, 0);
                    m_pCoveredRegion->CopyRgn(&region);
                } else {
                    m_pCoveredRegion->CreateRectRgn(0, 0, 0, 0);
                }
            } else if (hasRegion) {
                // Wholly covered: nothing of the area is left outside the
                // areas before it.  (Comparing the intersection with the
                // area's region says the same, but depends on how GDI bands
                // the two regions.)
                CRgn outside;
                outside.CreateRectRgn(0, 0, 0, 0);
                // If the first area spans 0,0 to 100,100 and the second 10,10 to 50,50, nothing
                // remains of the second and number 2 is kept. After that the region work stops for
                // the rest of the pass.
                if (outside.CombineRgn(&region, m_pCoveredRegion, RGN_DIFF) == NULLREGION) {
                    m_bNoneObscured = FALSE;
                    m_nFirstObscured = n + 1;
                } else {
                    m_pCoveredRegion->CombineRgn(m_pCoveredRegion, &region, RGN_OR);
                }
            }
        }
    } else if (n == m_nAreaCount) {
        if (pBar != NULL) {
            // A missing URL takes precedence over a hidden area when both were found. The region
            // is freed afterwards, and the next pass makes a new one at count 0.
            if (pBar->m_nIndicator != CMapStatusBar::indicatorTopFirst)
                pBar->SetIndicator(!m_bAllHaveUrls ? 4 : !m_bNoneObscured ? 3 : 0);
            pBar->m_nMissingUrlArea = m_nFirstWithoutUrl;
            pBar->m_nObscuredArea = m_nFirstObscured;
        }
        delete m_pCoveredRegion;
        m_pCoveredRegion = NULL;
    }
}
