// CMapReader.
#include "mapeditor/map_reader.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include "mapeditor/html_map_reader.h"
#include "mapeditor/map_area.h"
#include "mapeditor/multi_map_dlg.h"
#include "mapeditor/tessary_doc.h"

// A reader takes its bytes from its own view unless m_pSource is pointed elsewhere.
CMapReader::CMapReader(BOOL bRegistry) : CMapStore(bRegistry), m_pSource(this)
{
}

CMapReader::~CMapReader()
{
}

BOOL CMapReader::Open(LPCSTR lpszName)
{
    if (m_bRegistry)
        return OpenRegKey(lpszName);
    return OpenFile(lpszName, CFile::modeRead | CFile::shareExclusive, 0);
}

static BOOL IsLineSpace(BYTE b)
{
    return b == '\n' || b == '\r' || b == '\t' || b == ' ';
}

// Leading white space is skipped, line ends included, so blank lines are never returned. A tab
// ends a line just as a line end does: "a", tab, "b" comes back as two lines. Blanks at the end of
// a line are kept.
BOOL CMapReader::ReadLine(CString& line)
{
    line.Empty();
    if (m_pPosition == NULL)
        return FALSE;
    const BYTE* p = m_pPosition;
    try {
        BYTE b;
        while (IsLineSpace(b = m_pSource->ReadByte(p)))
            p++;
        while (b != 0 && b != '\n' && b != '\r' && b != '\t') {
            line += (char)b;
            b = m_pSource->ReadByte(++p);
        }
    } catch (CMemException&) {
        // The end of the view: what was read is the last line.
    }
    // The position stays on the byte that ended the line. At a zero byte or the end of the view,
    // the next call therefore finds nothing and returns FALSE.
    m_pPosition = (BYTE*)p;
    return !line.IsEmpty();
}

BOOL CMapReader::MatchKeyword(CString& line, LPCSTR lpszKeyword)
{
    int n = lstrlenA(lpszKeyword);
    // An empty keyword matches nothing; otherwise a string that failed to load would match every
    // line. The line is changed only on a match.
    if (n == 0 || line.GetLength() < n || line.Left(n).CompareNoCase(lpszKeyword) != 0)
        return FALSE;
    CString rest = line.Mid(n);
    rest.TrimLeft();
    if (!rest.IsEmpty() && rest[0] == ':')
        rest = rest.Mid(1);
    rest.TrimLeft();
    line = rest;
    return TRUE;
}

// A position past the end of the text counts as 0, so a cut escape such as "%2" still decodes, to
// 32, a blank.
static int HexDigit(const CString& text, int i)
{
    if (i >= text.GetLength())
        return 0;
    int d = (BYTE)text[i] - '0';
    // The letters A to F lie 7 places beyond the digits in the character set: "C" is 67 - 48 - 7 =
    // 12, so "%2C" gives 2 * 16 + 12 = 44, a comma.
    if (d > 9)
        d -= 7;
    return d < 0 || d > 15 ? 0 : d;
}

CString CMapReader::Unescape(const CString& text)
{
    CString out;
    int n = text.GetLength();
    for (int i = 0; i < n && out.GetLength() < MAP_ESCAPE_BYTES - 1; i++) {
        char ch = text[i];
        if (ch == '%') {
            ch = (char)(16 * HexDigit(text, i + 1) + HexDigit(text, i + 2));
            i += 2;
            // An escape for a zero byte ends the text, as a zero would in a C string.
            if (ch == 0)
                break;
        }
        out += ch;
    }
    return out;
}

BOOL CMapReader::ParseHeaderLine(CString& line, MapInfo* pInfo)
{
    // Once the header mark is found the line is used up, even when no known word follows. The TRUE
    // at the end keeps ParseOneLine from taking such a line for a comment.
    if (!MatchKeyword(line, GetKeyword(kwHeaderStart)))
        return FALSE;
    if (MatchKeyword(line, GetKeyword(kwTitle))) {
        pInfo->title = line;
    } else if (MatchKeyword(line, GetKeyword(kwAuthor))) {
        pInfo->author = line;
    } else if (MatchKeyword(line, GetKeyword(kwGif))) {
        pInfo->image = line;
    } else if (MatchKeyword(line, GetKeyword(kwPath))) {
        pInfo->path = line;
    } else if (MatchKeyword(line, GetKeyword(kwDescription))) {
        // Several description lines are joined with one blank between them.
        if (!pInfo->description.IsEmpty())
            pInfo->description += ' ';
        pInfo->description += line;
    } else if (MatchKeyword(line, GetKeyword(kwFormat))) {
        // The format named in the file goes to m_nFormat, where it steers how ParseAreaLine reads
        // the shapes. The map information is set to NCSA whatever the file says.
        m_nFormat = line == GetKeyword(kwFormatCern) ? mapFormatCern : mapFormatNcsa;
        pInfo->format = mapFormatNcsa;
    }
    return TRUE;
}

// "a.htm 1,2 3,4" gives "a.htm" and leaves "1,2 3,4". Without a blank the whole text is the URL
// and the rest becomes empty.
CString TakeUrlToken(CString& rest)
{
    rest.TrimLeft();
    int blank = rest.Find(' ');
    CString url;
    if (blank < 0) {
        url = rest;
        rest.Empty();
    } else {
        url = rest.Left(blank);
        rest = rest.Mid(blank + 1);
    }
    return url;
}

// The URL is copied at this moment, so callers set m_strCurrentURL first. When the map is full,
// the pending comment is not used up.
CMapArea* CMapReader::NewArea(int nKind)
{
    if (m_pDocument == NULL || m_pDocument->m_nAreaCount >= TESSARY_MAX_AREAS) {
        m_nDroppedAreas++;
        return NULL;
    }
    CMapArea* pArea = new CMapArea(m_pDocument);
    pArea->m_nKind = nKind;
    pArea->m_strURL = m_strCurrentURL;
    pArea->m_strComment = m_strPendingComment;
    m_strPendingComment.Empty();
    m_pDocument->AddArea(pArea);
    return pArea;
}

// The caller keeps bCut for one polygon, so several refused vertices raise the count by one.
void CMapReader::AddVertex(CMapArea* pArea, int x, int y, BOOL& bCut)
{
    if (!pArea->AddPoint(x, y) && !bCut) {
        bCut = TRUE;
        m_nCutPolygons++;
    }
}

// The closing copy is dropped before the vertices are counted: a triangle given with 4 points
// keeps 3, while two points and a copy of the first leave 2 and no area. RemoveLastArea takes the
// end of the list, so no other area may be added between NewArea and this call.
void CMapReader::FinishPolygon(CMapArea* pArea)
{
    int n = pArea->m_nPointCount;
    if (n > 1 && pArea->m_ptPicture[n - 1].x == pArea->m_ptPicture[0].x &&
        pArea->m_ptPicture[n - 1].y == pArea->m_ptPicture[0].y)
        pArea->m_nPointCount = --n;
    if (n >= 3) {
        pArea->ClosePolygon();
    } else {
        m_pDocument->RemoveLastArea();
        m_nDroppedAreas++;
    }
}

BOOL CMapReader::ParseAreaLine(CString& line, MapInfo* pInfo)
{
    enum { kindDefault = -1 };
    struct Word {
        Keyword keyword;
        int kind;
        int cern;   // 0 never, 1 rest begins with "(", 2 that or the format is CERN
    };
    // The first match wins and MatchKeyword compares only the beginning of a line, so a longer
    // word must stand before its short form. With "rect" first, "rectangle" would match it and
    // leave "angle" in the rest.
    static const Word kWords[] = {
        { kwRectangle, areaRect, 1 }, { kwRect, areaRect, 2 },       { kwEllipse, areaEllipse, 0 },
        { kwPoint, areaPoint, 0 },    { kwCircle, areaCircle, 2 },   { kwCirc, areaCircle, 1 },
        { kwPolygon, areaPolygon, 1 }, { kwPoly, areaPolygon, 2 },   { kwDefault, kindDefault, 0 },
        { kwDef, kindDefault, 0 },
    };
    const Word* pWord = NULL;
    for (const Word& w : kWords) {
        if (MatchKeyword(line, GetKeyword(w.keyword))) {
            pWord = &w;
            break;
        }
    }
    if (pWord == NULL)
        return FALSE;
    CString rest = line;
    BOOL cern = (pWord->cern >= 1 && !rest.IsEmpty() && rest[0] == '(') ||
                (pWord->cern == 2 && m_nFormat == mapFormatCern);
    // One CERN line switches the format for the lines after it, so the words marked 2 are then
    // read as CERN without a test for the bracket.
    if (cern)
        m_nFormat = mapFormatCern;

    if (pWord->kind == kindDefault) {
        pInfo->defaultURL = TakeUrlToken(rest);
        return TRUE;
    }
    int a = 0, b = 0, c = 0, d = 0, n = 0;
    // NCSA puts the URL before the numbers and CERN puts it behind them, so a CERN line gets its
    // URL after the numbers are read.
    if (!cern)
        m_strCurrentURL = TakeUrlToken(rest);
    switch (pWord->kind) {
    case areaRect:
    case areaEllipse: {
        // The %n is not part of the count returned, and it is stored only when the last bracket
        // matched, so n still at 0 shows that the bracket is missing. For "(1,2) (3,4) a.htm" n is
        // 11 and the URL follows from there.
        int got = cern ? sscanf(rest, "(%d,%d) (%d,%d)%n", &a, &b, &c, &d, &n)
                       : sscanf(rest, "%d,%d %d,%d", &a, &b, &c, &d);
        if (got < 4 || (cern && n <= 0)) {
            m_nDroppedAreas++;   // a line without its numbers gives no area
            return TRUE;
        }
        if (cern) {
            rest = rest.Mid(n);
            m_strCurrentURL = TakeUrlToken(rest);
        }
        if (CMapArea* pArea = NewArea(pWord->kind))
            pArea->SetImageRect(a, b, c, d);
        break;
    }
    case areaPoint:
        if (sscanf(rest, "%d,%d", &a, &b) < 2) {
            m_nDroppedAreas++;
            return TRUE;
        }
        // A point becomes a small rectangle around it: 20,30 gives 15,25 to 26,36.
        if (CMapArea* pArea = NewArea(areaPoint))
            pArea->SetImageRect(a - 5, b - 5, a + 6, b + 6);
        break;
    case areaCircle:
        if (cern) {
            // A CERN circle gives centre and radius: "(50,40) 10" becomes the rectangle 40,30 to
            // 60,50.
            if (sscanf(rest, "(%d,%d) %d%n", &a, &b, &c, &n) < 3 || n <= 0) {
                m_nDroppedAreas++;
                return TRUE;
            }
            rest = rest.Mid(n);
            m_strCurrentURL = TakeUrlToken(rest);
            if (CMapArea* pArea = NewArea(areaCircle))
                pArea->SetImageRect(a - c, b - c, a + c, b + c);
        } else {
            if (sscanf(rest, "%d,%d %d,%d", &a, &b, &c, &d) < 4) {
                m_nDroppedAreas++;
                return TRUE;
            }
            // A web server's circle: the edge point lies on it, whatever its
            // direction from the centre.
            double dx = c - a, dy = d - b;
            // The distance is rounded to the nearest whole number. Centre 10,10 and edge 13,14
            // give 5, so the rectangle is 5,5 to 15,15. An edge point equal to the centre gives 0
            // and no area.
            int radius = (int)floor(sqrt(dx * dx + dy * dy) + 0.5);
            if (radius < 1) {
                m_nDroppedAreas++;   // the pending comment waits for the next area
                return TRUE;
            }
            if (CMapArea* pArea = NewArea(areaCircle))
                pArea->SetImageRect(a - radius, b - radius, a + radius, b + radius);
        }
        break;
    case areaPolygon: {
        // The area is made before its vertices are read, and FinishPolygon removes it again if too
        // few follow.
        CMapArea* pArea = NewArea(areaPolygon);
        if (pArea == NULL)
            return TRUE;
        BOOL cut = FALSE;
        if (cern) {
            while (!rest.IsEmpty() && rest[0] == '(') {
                n = 0;
                if (sscanf(rest, "(%d,%d)%n", &a, &b, &n) < 2 || n <= 0)
                    break;
                AddVertex(pArea, a, b, cut);
                rest = rest.Mid(n);
                rest.TrimLeft();
            }
            // The area already exists here, so the URL is written into it directly; setting
            // m_strCurrentURL would come too late.
            pArea->m_strURL = TakeUrlToken(rest);
        } else {
            // The shortest pair, such as "1,2", has 3 characters. A pair that cannot be read ends
            // the loop, and the vertices before it are kept.
            while (rest.GetLength() > 2) {
                n = 0;
                if (sscanf(rest, "%d,%d%n", &a, &b, &n) < 2 || n <= 0)
                    break;
                AddVertex(pArea, a, b, cut);
                rest = rest.Mid(n);
                rest.TrimLeft();
            }
        }
        FinishPolygon(pArea);
        break;
    }
    }
    return TRUE;
}

void CMapReader::ParseOneLine(CString& line, MapInfo* pInfo)
{
    // Shorter lines are passed over, including short comments.
    if (line.GetLength() < 5)
        return;
    if (MatchKeyword(line, GetKeyword(kwCernPrefix)))
        line = Unescape(line);
    // Header lines are tried before comments because their mark also begins with "#". The CERN
    // prefix has to come off before either test.
    if (ParseHeaderLine(line, pInfo))
        return;
    if (MatchKeyword(line, "#")) {
        CString comment = Unescape(line);
        comment.TrimLeft();
        // A later comment replaces an earlier one, so an area gets the last comment before it.
        m_strPendingComment = comment;
        return;
    }
    ParseAreaLine(line, pInfo);
}

CString CMapReader::ReadRegistryValue(LPCSTR lpszName)
{
    char buffer[MAP_REGISTRY_VALUE_BYTES];
    // One byte is held back for the closing zero, since registry data may come without one. A
    // value longer than 511 bytes makes the query fail and reads as empty.
    DWORD size = MAP_REGISTRY_VALUE_BYTES - 1;
    DWORD type = 0;
    if (m_hKey == NULL || ::RegQueryValueExA(m_hKey, lpszName, NULL, &type, (BYTE*)buffer, &size) != ERROR_SUCCESS)
        return CString();
    if (size >= MAP_REGISTRY_VALUE_BYTES)
        size = MAP_REGISTRY_VALUE_BYTES - 1;
    buffer[size] = 0;
    return CString(buffer);
}

BOOL CMapReader::Parse(MapInfo* pInfo, CTessaryDoc* pDocument)
{
    m_pDocument = pDocument;
    // The document is emptied before anything is read, so the old areas are gone even when Parse
    // returns FALSE.
    pDocument->DeleteAllAreas();
    if (m_bRegistry) {
        pInfo->title = ReadRegistryValue("Title");
        pInfo->author = ReadRegistryValue("Author");
        pInfo->description = ReadRegistryValue("Description");
        pInfo->image = ReadRegistryValue("Image");
        pInfo->defaultURL = ReadRegistryValue("Default");
        pInfo->path.Empty();
        // Areas are numbered from 0001 without gaps, each with its comment under the same number
        // after a "D". The first missing or empty area value ends the map.
        for (int n = 1;; n++) {
            CString name;
            name.Format("D%04d", n);
            CString comment = ReadRegistryValue(name);
            name.Format("%04d", n);
            CString line = ReadRegistryValue(name);
            if (line.IsEmpty())
                break;
            comment.TrimLeft();
            m_strPendingComment = comment;
            ParseOneLine(line, pInfo);
        }
    } else {
        CString first;
        BYTE* start = m_pPosition;
        BOOL hasLine = ReadLine(first);
        // The first line is only looked at, to tell HTML from a text map. The position goes back
        // so that the real reading starts at the top.
        m_pPosition = start;
        if (hasLine && first[0] == '<') {
            CHtmlMapReader html(*this, pInfo);
            html.ParseHtml();
            if (html.m_nMapCount == 0)
                return FALSE;
            int chosen = 0;
            if (html.m_nMapCount > 1) {
                CMultiMapDlg dlg;
                for (int i = 0; i < html.m_nMapCount; i++)
                    dlg.AddMap(html.m_maps[i].name, html.RelatedGraphic(i));
                if (dlg.DoModal() != IDOK || dlg.m_strMapName.IsEmpty())
                    return FALSE;
                chosen = -1;
                // If several maps share the chosen name, the first one is loaded.
                for (int i = 0; i < html.m_nMapCount && chosen < 0; i++)
                    if (html.m_maps[i].name == dlg.m_strMapName)
                        chosen = i;
                if (chosen < 0)
                    return FALSE;
            }
            html.LoadMap(chosen);
            // The HTML reader counts for itself, so its counts are copied here for the caller.
            m_nDroppedAreas = html.m_nDroppedAreas;
            m_nCutPolygons = html.m_nCutPolygons;
            return TRUE;
        }
        CString line;
        while (ReadLine(line))
            ParseOneLine(line, pInfo);
    }
    // A CERN format was needed only to read the lines; the loaded map starts out as NCSA.
    m_nFormat = mapFormatNcsa;
    pInfo->format = mapFormatNcsa;
    return TRUE;
}
