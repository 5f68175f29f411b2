// CMapWriter.
#include "mapeditor/map_writer.h"

#include "mapeditor/csim_writer.h"
#include "mapeditor/map_area.h"
#include "mapeditor/tessary_app.h"
#include "mapeditor/tessary_doc.h"
#include "mapeditor/version_info.h"
#include "tessary_ids.h"

CMapWriter::CMapWriter(BOOL bRegistry) : CMapStore(bRegistry)
{
}

// Gives up whatever Close has not finished. Close clears m_bKeyCreated and m_strTempFile, so a
// stored map is not touched here.
CMapWriter::~CMapWriter()
{
    delete m_pCsimWriter;
    if (m_bRegistry && m_hKey != NULL && m_bKeyCreated) {
        // The base Close only lets go of the key; this class's own Close would store the
        // unfinished map.
        CMapStore::Close();
        DeleteRegKey(m_strTarget);   // a new map given up before Close
    }
    if (!m_strTempFile.IsEmpty())
        ::DeleteFileA(m_strTempFile);   // a writer given up before Close
}

// Prepares the target without changing its content. FALSE means that nothing can be written; after
// TRUE the caller writes the header, default and areas, and Close makes them permanent.
BOOL CMapWriter::Open(LPCSTR lpszName)
{
    if (m_bRegistry) {
        // The old values stay until the new map is complete (Close): a save
        // given up or failing on the way leaves the old map whole.
        KeyOutcome outcome = CreateRegKey(lpszName);
        if (outcome == keyFailed)
            return FALSE;
        m_strTarget = lpszName;
        // Remembered because a failed save may delete only a key made here, never one that held a
        // map before.
        m_bKeyCreated = outcome == keyCreated;
        return TRUE;
    }
    // The old file is only read: the new text goes to a temporary file
    // beside it, which replaces it when it is complete (Close).  Whatever
    // fails on the way, the old file stays as it was.
    m_strTarget = lpszName;
    DWORD attributes = ::GetFileAttributesA(lpszName);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        // A directory or read-only file could not be replaced in the end, so it is refused before
        // any work is done.
        if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
            return FALSE;
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!::GetFileAttributesExA(lpszName, GetFileExInfoStandard, &data) || data.nFileSizeHigh != 0)
            return FALSE;
        // An empty file cannot be mapped, and has nothing to keep.
        if (data.nFileSizeLow > 0 && !OpenFile(lpszName, CFile::modeRead | CFile::shareDenyWrite, 0))
            return FALSE;
    }
    char full[MAX_PATH];
    LPSTR pFilePart = NULL;
    DWORD n = ::GetFullPathNameA(lpszName, sizeof(full), full, &pFilePart);
    // GetFullPathName returns 0 on failure and the size needed when the buffer is too small. A
    // name ending in a backslash has no file part.
    if (n == 0 || n >= sizeof(full) || pFilePart == NULL) {
        CMapStore::Close();
        return FALSE;
    }
    *pFilePart = 0;   // the target's folder
    char temp[MAX_PATH];
    // The third argument 0 makes Windows create the file at once, so from here on it has to be
    // deleted or moved. Being in the target's folder, it is on the same volume and can replace the
    // target by a rename.
    if (::GetTempFileNameA(full, "tsy", 0, temp) == 0) {
        CMapStore::Close();
        return FALSE;
    }
    m_strTempFile = temp;
    m_bFileOpen = TRUE;
    return TRUE;
}

// Collects pieces until the end of the line. In a file they go straight to m_output; in the
// registry the full line becomes one value named by the line counter, so counter 7 gives "0007".
// The counter is not raised here but in WriteArea. NULL or empty text adds nothing but can still
// end a line.
BOOL CMapWriter::WriteText(LPCSTR lpszText, BOOL bEndOfLine)
{
    if (lpszText != NULL && *lpszText != 0) {
        if (m_bRegistry)
            m_strRegLine += lpszText;
        else
            m_output += lpszText;
    }
    if (bEndOfLine) {
        if (m_bRegistry) {
            CString name;
            name.Format("%04d", m_nLineCounter);
            BOOL ok = SetRegValue(name, m_strRegLine);
            m_strRegLine.Empty();
            if (!ok)
                return FALSE;
        } else {
            m_output += "\r\n";
        }
    }
    return TRUE;
}

// Only queues the value; the registry is not touched before CommitRegistry. A missing key sets
// m_bFailed, which stays set and keeps Close from storing anything.
BOOL CMapWriter::SetRegValue(LPCSTR lpszName, LPCSTR lpszValue)
{
    if (m_hKey == NULL) {
        m_bFailed = TRUE;
        return FALSE;
    }
    // Stored with the terminating zero; kept until Close stores the map whole.
    m_regValues.push_back({ lpszName, REG_SZ, std::string(lpszValue, lstrlenA(lpszValue) + 1) });
    return TRUE;
}

// Every value of the key, in the registry's order.
static BOOL ReadRegValues(HKEY hKey, std::vector<CMapWriter::RegValue>& values)
{
    values.clear();
    DWORD maxName = 0, maxData = 0;
    if (::RegQueryInfoKeyA(hKey, NULL, NULL, NULL, NULL, NULL, NULL, NULL, &maxName, &maxData, NULL, NULL) !=
        ERROR_SUCCESS)
        return FALSE;
    // The reported name length leaves out the terminating zero, hence the extra room; it also
    // keeps both buffers from being empty.
    std::vector<char> name(maxName + 2);
    std::vector<BYTE> data(maxData + 1);
    for (DWORD i = 0;; i++) {
        // RegEnumValue overwrites both sizes with the actual lengths, so they are set anew for
        // each value.
        DWORD nameSize = (DWORD)name.size(), dataSize = (DWORD)data.size(), type = 0;
        LONG rc = ::RegEnumValueA(hKey, i, name.data(), &nameSize, NULL, &type, data.data(), &dataSize);
        if (rc == ERROR_NO_MORE_ITEMS)
            return TRUE;
        if (rc != ERROR_SUCCESS)
            return FALSE;
        // Type and bytes are kept raw, so values that are not strings can also be put back
        // unchanged.
        values.push_back({ CString(name.data(), (int)nameSize), type, std::string((char*)data.data(), dataSize) });
    }
}

// Deletes by the names read beforehand, as deleting while enumerating would shift the indexes. A
// refused value does not stop the rest, but makes the result FALSE.
static BOOL ClearRegValues(HKEY hKey, const std::vector<CMapWriter::RegValue>& values)
{
    BOOL ok = TRUE;
    for (const CMapWriter::RegValue& v : values)
        if (::RegDeleteValueA(hKey, v.name) != ERROR_SUCCESS)
            ok = FALSE;
    return ok;
}

static BOOL StoreRegValues(HKEY hKey, const std::vector<CMapWriter::RegValue>& values)
{
    for (const CMapWriter::RegValue& v : values)
        if (::RegSetValueExA(hKey, v.name, 0, v.type, (const BYTE*)v.data.data(), (DWORD)v.data.size()) !=
            ERROR_SUCCESS)
            return FALSE;
    return TRUE;
}

// Replaces the old values of the map's key by the new ones, in the order
// written; when the registry refuses any step, the old values go back.
BOOL CMapWriter::CommitRegistry()
{
    std::vector<RegValue> old;
    // Without a complete copy of the old values there is no way back, so nothing is deleted.
    if (!ReadRegValues(m_hKey, old))
        return FALSE;
    if (ClearRegValues(m_hKey, old) && StoreRegValues(m_hKey, m_regValues))
        return TRUE;
    std::vector<RegValue> now;
    // Read again because the failure may have come at any point: if one of three new values was
    // stored, that one is removed before the old ones return. The results are ignored, since the
    // save has failed either way.
    ReadRegValues(m_hKey, now);
    ClearRegValues(m_hKey, now);
    StoreRegValues(m_hKey, old);
    return FALSE;
}

BOOL CMapWriter::WriteKeywordLine(Keyword keyword)
{
    if (m_nFormat == mapFormatCern && !WriteString(GetKeyword(kwCernPrefix)))
        return FALSE;
    return WriteString(GetKeyword(kwHeaderStart)) && WriteText(GetKeyword(keyword), TRUE);
}

// Writes a line such as "#$-:text" for a notice. An empty value writes no line and counts as
// success, so optional fields can be passed unchecked.
BOOL CMapWriter::WriteKeywordValue(Keyword keyword, LPCSTR lpszValue)
{
    if (lpszValue == NULL || *lpszValue == 0)
        return TRUE;
    if (m_nFormat == mapFormatCern && !WriteString(GetKeyword(kwCernPrefix)))
        return FALSE;
    return WriteString(GetKeyword(kwHeaderStart)) && WriteString(GetKeyword(keyword)) && WriteString(":") &&
           WriteText(OneLine(lpszValue), TRUE);
}

// A line break inside a value would begin a new line of the map, which a reader would take for a
// header line or an area. Each break character becomes a blank, so CR LF gives two and the length
// stays.
CString CMapWriter::OneLine(const CString& text)
{
    CString s = text;
    for (int i = 0; i < s.GetLength(); i++)
        if (s[i] == '\r' || s[i] == '\n')
            s.SetAt(i, ' ');
    return s;
}

// Cuts the description into pieces of at most 60 characters, each for one header line. Breaks in
// the text also end a piece, and empty lines are dropped.
void CMapWriter::SplitDescription(const CString& description, std::vector<CString>& pieces)
{
    pieces.clear();
    CString all = description;
    while (!all.IsEmpty()) {
        int br = all.FindOneOf("\r\n");
        CString text = br < 0 ? all : all.Left(br);
        if (br < 0) {
            all.Empty();
        } else {
            int skip = br + 1;
            // CR LF is one break; the length test guards a CR at the very end.
            if (all[br] == '\r' && skip < all.GetLength() && all[skip] == '\n')
                skip++;
            all = all.Mid(skip);
        }
        while (text.GetLength() > 60) {
            // The search starts at index 60, so a blank there still gives a full piece of 60; the
            // blank itself is dropped. It stops before index 0, where the piece would be empty.
            // Without a blank the cut is at 58: 130 unbroken characters give 58, 58 and 14.
            int i = 60;
            while (i >= 1 && text[i] != ' ')
                i--;
            if (i >= 1) {
                pieces.push_back(text.Left(i));
                text = text.Mid(i + 1);
            } else {
                pieces.push_back(text.Left(58));
                text = text.Mid(58);
            }
        }
        if (!text.IsEmpty())
            pieces.push_back(text);
    }
}

// Splits the notice at line feeds, skipping empty lines. Text after the last line feed is not
// returned.
void CMapWriter::NoticeLines(std::vector<CString>& lines)
{
    lines.clear();
    CString text;
    text.LoadString(IDS_MAP_NOTICE_TEXT);
    int lf;
    while ((lf = text.Find('\n')) >= 0) {
        if (lf > 0)
            lines.push_back(text.Left(lf));
        text = text.Mid(lf + 1);
    }
}

// Empty when the version cannot be loaded; WriteKeywordValue then leaves the line out.
CString CMapWriter::VersionText()
{
    CVersionInfo version;
    if (!version.Load())
        return CString();
    return version.GetText();
}

// Must come before WriteDefault and WriteArea, as it settles the format and whether a CCsimWriter
// takes over. The registry gets named values instead of header lines, with the description in one
// piece.
BOOL CMapWriter::WriteHeader(MapInfo* pInfo)
{
    m_nFormat = pInfo->format;
    if (m_bRegistry) {
        return SetRegValue("Title", pInfo->title) && SetRegValue("Author", pInfo->author) &&
               SetRegValue("Description", pInfo->description) && SetRegValue("Image", pInfo->path + pInfo->image);
    }
    // A target that already holds HTML gets a client-side map.
    try {
        const BYTE* p = GetData();
        BYTE b;
        while ((b = ReadByte(p)) == '\n' || b == '\r' || b == '\t' || b == ' ')
            p++;
        // This overrides the format asked for. When reading ends in a CMemException instead, that
        // format stays.
        if (b == '<')
            m_nFormat = mapFormatCsim;
    } catch (CMemException&) {
    }
    if (m_nFormat == mapFormatCsim) {
        // From here on the header, default and areas go to this writer, and Close fetches its
        // text. The delete covers a second call.
        delete m_pCsimWriter;
        m_pCsimWriter = new CCsimWriter(this, pInfo->title);
        return m_pCsimWriter->WriteHeader(pInfo);
    }

    if (!WriteKeywordLine(kwFileHeader))
        return FALSE;
    std::vector<CString> lines;
    NoticeLines(lines);
    for (const CString& line : lines)
        if (!WriteKeywordValue(kwNotice, line))
            return FALSE;
    if (pInfo->version != 0 && !WriteKeywordValue(kwVersion, VersionText()))
        return FALSE;
    if (!WriteKeywordValue(kwTitle, pInfo->title))
        return FALSE;
    SplitDescription(pInfo->description, lines);
    for (const CString& piece : lines)
        if (!WriteKeywordValue(kwDescription, piece))
            return FALSE;
    // Only two format names follow kwFormatNcsa, so anything but CERN is named NCSA to keep the
    // index within them.
    int format = m_nFormat == mapFormatCern ? mapFormatCern : mapFormatNcsa;
    return WriteKeywordValue(kwAuthor, pInfo->author) && WriteKeywordValue(kwDate, pInfo->date) &&
           WriteKeywordValue(kwPath, pInfo->path) && WriteKeywordValue(kwGif, pInfo->image) &&
           WriteKeywordValue(kwFormat, GetKeyword((Keyword)(kwFormatNcsa + format))) &&
           WriteKeywordLine(kwEndOfHeader);
}

BOOL CMapWriter::WriteDefault(LPCSTR lpszURL)
{
    if (m_bRegistry)
        return SetRegValue("Default", lpszURL);
    if (m_pCsimWriter != NULL)
        return m_pCsimWriter->WriteDefault(lpszURL);
    if (lpszURL == NULL || *lpszURL == 0)
        return TRUE;
    return WriteString(GetKeyword(kwDefault)) && WriteString(" ") && WriteText(OneLine(lpszURL), TRUE);
}

// Writes the comment and then the shape. The single write results are not checked: a refused
// registry value sets m_bFailed, file text only grows in memory, and Close decides whether the map
// is stored.
BOOL CMapWriter::WriteArea(CMapArea* pArea)
{
    if (m_bRegistry) {
        // Raised once per area, before both values, so comment "D0003" and shape line "0003"
        // belong together.
        m_nLineCounter++;
        CString name;
        name.Format("D%04d", m_nLineCounter);
        SetRegValue(name, pArea->m_strComment);
    } else if (m_pCsimWriter != NULL) {
        return m_pCsimWriter->WriteArea(pArea);
    } else if (!pArea->m_strComment.IsEmpty()) {
        if (m_nFormat == mapFormatCern)
            WriteString(GetKeyword(kwCernPrefix));
        WriteString("# ");
        WriteText(OneLine(pArea->m_strComment), TRUE);
    }

    BOOL cern = m_nFormat == mapFormatCern;
    CString url = OneLine(pArea->m_strURL);
    CRect r = pArea->GetRect();
    CString s;
    switch (pArea->m_nKind) {
    case areaRect:
        WriteString(GetKeyword(m_bRegistry ? kwRectangle : kwRect));
        WriteString(" ");
        // CERN puts the coordinates in brackets before the URL, the other form puts the URL first:
        // "(10,20) (30,40) url" against "url 10,20 30,40".
        if (cern) {
            s.Format("(%d,%d) (%d,%d)", r.left, r.top, r.right, r.bottom);
            WriteString(s);
            WriteString(" ");
            WriteText(url, TRUE);
        } else {
            WriteString(url);
            WriteString(" ");
            s.Format("%d,%d %d,%d", r.left, r.top, r.right, r.bottom);
            WriteText(s, TRUE);
        }
        break;
    case areaCircle: {
        // For the box (10,20)-(50,50) the centre is 30,35, the half sides are 20 and 15, and the
        // radius is the larger, 20. CERN gets "(30,35) 20"; otherwise the edge point is 50,35, or
        // 30,55 when trueNcsaCircles is set.
        int cx = r.left + (r.right - r.left) / 2, cy = r.top + (r.bottom - r.top) / 2;
        int rx = (r.right - r.left) / 2, ry = (r.bottom - r.top) / 2;
        int radius = rx > ry ? rx : ry;
        WriteString(GetKeyword(cern ? kwCirc : kwCircle));
        WriteString(" ");
        if (cern) {
            s.Format("(%d,%d) %d", cx, cy, radius);
            WriteString(s);
            WriteString(" ");
            WriteText(url, TRUE);
        } else {
            // The edge point is a point on the circle, as web servers read it.
            int x = cx + radius, y = cy;
            CTessaryApp* pApp = GetTessaryApp();
            if (pApp != NULL && pApp->m_prefs.trueNcsaCircles) {
                x = cx;
                y = cy + radius;
            }
            WriteString(url);
            WriteString(" ");
            s.Format(" %d,%d %d,%d", cx, cy, x, y);
            WriteText(s, TRUE);
        }
        break;
    }
    case areaPolygon: {
        int n = pArea->GetPointCount();
        WriteString(GetKeyword(m_bRegistry ? kwPolygon : kwPoly));
        WriteString(" ");
        if (!cern)
            WriteString(url);
        // Runs one step past the last vertex and repeats the first, so three vertices give four
        // pairs. The n > 0 test keeps an empty polygon from asking for point 0.
        for (int i = 0; i <= n && n > 0; i++) {
            POINT pt = pArea->GetPoint(i < n ? i : 0);
            // The blank leads where the URL has gone before and trails where it is still to come.
            s.Format(cern ? "(%d,%d) " : " %d,%d", pt.x, pt.y);
            WriteString(s);
        }
        WriteText(cern ? (LPCSTR)url : "", TRUE);
        break;
    }
    case areaEllipse:
        WriteString(GetKeyword(kwEllipse));
        WriteString(" ");
        WriteString(url);
        WriteString(" ");
        s.Format("%d,%d %d,%d", r.left, r.top, r.right, r.bottom);
        WriteText(s, TRUE);
        break;
    case areaPoint:
        WriteString(GetKeyword(kwPoint));
        WriteString(" ");
        WriteString(url);
        WriteString(" ");
        s.Format("%d,%d", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        WriteText(s, TRUE);
        break;
    default:
        // No shape line is written for an unknown kind, though its comment may already be out.
        return FALSE;
    }
    return TRUE;
}

// Makes the map permanent or drops it whole. In a file store a second call does nothing, because
// m_bFileOpen is cleared first.
void CMapWriter::Close()
{
    if (m_bRegistry) {
        if (m_hKey != NULL && !m_bFailed && !CommitRegistry())
            m_bFailed = TRUE;
        if (m_hKey != NULL && m_bFailed && m_bKeyCreated) {
            CMapStore::Close();
            DeleteRegKey(m_strTarget);   // no map was there, and none is stored
        }
        // Cleared also after success, or the destructor would delete the key just stored.
        m_bKeyCreated = FALSE;
        CMapStore::Close();
        return;
    }
    if (!m_bFileOpen)
        return;
    m_bFileOpen = FALSE;
    if (m_pCsimWriter != NULL) {
        // The client-side writer must finish its text before it is swapped into m_output, and its
        // failure becomes this writer's.
        m_pCsimWriter->Close();
        m_output.swap(m_pCsimWriter->m_output);
        if (!m_pCsimWriter->Succeeded())
            m_bFailed = TRUE;
        delete m_pCsimWriter;
        m_pCsimWriter = NULL;
    }
    CMapStore::Close();   // the old file is no longer held
    // Comes after the base Close because Windows does not replace a file while a view of it is
    // mapped.
    if (!m_bFailed && !CommitFile())
        m_bFailed = TRUE;
    // CommitFile empties the name on success, so a name left here means a temporary file that
    // replaced nothing.
    if (!m_strTempFile.IsEmpty()) {
        ::DeleteFileA(m_strTempFile);
        m_strTempFile.Empty();
    }
}

// Writes the text into the temporary file and puts it in the old file's place.
BOOL CMapWriter::CommitFile()
{
    HANDLE hFile = ::CreateFileA(m_strTempFile, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD written = 0;
    // Empty text skips the write. The count is compared to catch a short write, and the flush puts
    // the text on disk before the old file is given up.
    BOOL ok = (m_output.empty() ||
               (::WriteFile(hFile, m_output.data(), (DWORD)m_output.size(), &written, NULL) &&
                written == m_output.size())) &&
              ::FlushFileBuffers(hFile);
    ::CloseHandle(hFile);
    if (!ok)
        return FALSE;
    if (!::MoveFileExA(m_strTempFile, m_strTarget, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return FALSE;
    // The temporary file is now the target; with the name kept, Close would try to delete it.
    m_strTempFile.Empty();
    return TRUE;
}
