// CHtmlMapReader.
#include "mapeditor/html_map_reader.h"

#include <stdio.h>

#include "mapeditor/html_tag.h"
#include "mapeditor/map_area.h"
#include "mapeditor/tessary_doc.h"

// Collects the client-side image maps of an HTML text and loads a chosen one into the document.
// ParseHtml walks the bytes with a CHtmlTag and passes each parsed tag to OnTag, which fills fixed
// tables of pictures and maps and tracks whether a MAP element is open. FindMap, RelatedGraphic
// and LoadMap read those tables, so they are useful only after a walk. Places are kept as offsets
// from the position where the walk began.
CHtmlMapReader::CHtmlMapReader() : CMapReader(FALSE), m_maps(new HtmlMapRecord[HTML_MAX_MAPS])
{
}

// Works on the other reader's document and view from its current position, and marks both readers
// as client-side format.
CHtmlMapReader::CHtmlMapReader(CMapReader& reader, MapInfo* pInfo)
    : CMapReader(FALSE), m_maps(new HtmlMapRecord[HTML_MAX_MAPS]), m_pInfo(pInfo)
{
    m_pDocument = reader.m_pDocument;
    m_pSource = reader.m_pSource;
    m_pPosition = reader.m_pPosition;
    m_nFormat = mapFormatCsim;
    reader.m_nFormat = mapFormatCsim;
}

CHtmlMapReader::~CHtmlMapReader()
{
    delete[] m_maps;
}

BOOL CHtmlMapReader::Open(LPCSTR lpszName)
{
    if (!CMapReader::Open(lpszName))
        return FALSE;
    CString first;
    BYTE* start = m_pPosition;
    // Only a peek: the position is put back afterwards so that parsing still sees the first line.
    // Leading blanks before the "<" make the file refused.
    BOOL hasLine = ReadLine(first);
    m_pPosition = start;
    if (!hasLine || first[0] != '<') {
        Close();
        return FALSE;
    }
    return TRUE;
}

// The position given here becomes offset 0 of every place that ParseHtml records.
void CHtmlMapReader::SetSource(const CMemMappedFile* pFile, BYTE* pPosition)
{
    m_pSource = pFile;
    m_pPosition = pPosition;
}

void CHtmlMapReader::ParseHtml()
{
    m_pTextStart = m_pPosition;
    // The counts decide which table entries are valid; old records stay in memory and are
    // overwritten as their slots are used again.
    m_nImageCount = 0;
    m_nMapCount = 0;
    m_nBodyEnd = 0;
    m_bInsideMap = FALSE;
    m_pCurrentMap = &m_maps[0];
    m_pCurrentArea = &m_pCurrentMap->areas[0];
    if (m_pPosition == NULL)
        return;
    // The text runs to the end of the file: a zero byte in it is passed
    // over like any other byte, so no map or end tag behind it is missed and
    // a writer keeps all of it.
    CHtmlTag tag(m_pSource);
    const BYTE* p = m_pPosition;
    const BYTE* end = m_pSource->GetData() + m_pSource->GetViewSize();
    try {
        while (p < end) {
            const BYTE* start = p;
            if (tag.Parse(&p))
                OnTag(tag, start);
            else if (tag.m_bFault)
                break;   // a tag cut off by the end of the view
            // After a parsed tag this steps off its last character; otherwise it moves one byte on
            // to look for the next "<".
            p++;
        }
    } catch (CMemException&) {
    }
    // Set to the end of the view even when the walk stopped early at a cut tag.
    m_pPosition = (BYTE*)end;
}

void CHtmlMapReader::OnTag(const CHtmlTag& tag, const BYTE* pTagStart)
{
    int offset = (int)(pTagStart - m_pTextStart);
    CString value;
    if (tag.m_strName == "IMG") {
        // Only references into the same file, such as "#menu", are recorded, and the name is
        // stored without its "#".
        if (!tag.m_bEndTag && tag.GetAttribute("USEMAP", value) && !value.IsEmpty() && value[0] == '#' &&
            m_nImageCount < HTML_MAX_IMAGES) {
            m_strImageMaps[m_nImageCount] = value.Mid(1);
            tag.GetAttribute("SRC", m_strImageSources[m_nImageCount]);
            m_nImageCount++;
        }
        return;
    }
    if (tag.m_strName == "MAP") {
        // A MAP start tag inside an open map is ignored, and so is an end tag outside one.
        if (!m_bInsideMap) {
            if (tag.m_bEndTag)
                return;
            m_bInsideMap = TRUE;
            tag.GetAttribute("NAME", m_strMapName);
            // With the table full the map is still followed to its end tag, so its AREA entries
            // are not credited to another map.
            m_pCurrentMap = m_nMapCount < HTML_MAX_MAPS ? &m_maps[m_nMapCount] : NULL;
            if (m_pCurrentMap != NULL) {
                m_pCurrentMap->name = m_strMapName;
                m_pCurrentMap->start = offset;
                m_pCurrentMap->end = -1;
                m_pCurrentMap->areaCount = 0;
                m_pCurrentMap->areasOver = 0;
                m_pCurrentMap->commentCount = 0;
                m_pCurrentArea = &m_pCurrentMap->areas[0];
            }
        } else if (tag.m_bEndTag) {
            m_bInsideMap = FALSE;
            if (m_pCurrentMap != NULL) {
                // The tokenizer leaves the position on the tag's ">".
                const BYTE* p = pTagStart;
                while (m_pSource->ReadByte(p) != '>' && m_pSource->ReadByte(p) != 0)
                    p++;
                // One past the ">": an end tag "</MAP>" at offset 250 has its ">" at 255, so the
                // end is 256.
                m_pCurrentMap->end = (int)(p - m_pTextStart) + 1;
                // Counted only here, so a map that is never closed stays invisible to FindMap and
                // LoadMap.
                m_nMapCount++;
            }
        }
        return;
    }
    if (tag.m_strName == "AREA") {
        if (!m_bInsideMap || m_pCurrentMap == NULL || tag.m_bEndTag)
            return;
        if (m_pCurrentMap->areaCount >= HTML_MAX_AREAS) {
            m_pCurrentMap->areasOver++;
            return;
        }
        // Filled in place but counted only if it has coordinates or is the default; otherwise the
        // next AREA overwrites the slot. GetAttribute empties missing values, so nothing of an
        // earlier entry shows through.
        HtmlAreaEntry& e = m_pCurrentMap->areas[m_pCurrentMap->areaCount];
        tag.GetAttribute("SHAPE", e.shape);
        e.shape.MakeUpper();
        tag.GetAttribute("COORDS", e.coords);
        tag.GetAttribute("HREF", e.href);
        tag.GetAttribute("ALT", e.alt);
        if (!e.coords.IsEmpty() || e.shape == "DEFAULT") {
            m_pCurrentMap->areaCount++;
            if (m_pCurrentMap->areaCount < HTML_MAX_AREAS)
                m_pCurrentArea = &m_pCurrentMap->areas[m_pCurrentMap->areaCount];
        }
        return;
    }
    if (tag.m_strName == "!--") {
        if (m_bInsideMap && m_pCurrentMap != NULL && tag.m_strValue.Left(2) == "#$" &&
            m_pCurrentMap->commentCount < HTML_MAX_COMMENTS)
            m_pCurrentMap->comments[m_pCurrentMap->commentCount++] = tag.m_strValue;
        return;
    }
    if (tag.m_bEndTag && tag.m_strName == "BODY")
        m_nBodyEnd = offset;
}

int CHtmlMapReader::FindMap(LPCSTR lpszName) const
{
    for (int i = 0; i < m_nMapCount; i++)
        if (m_maps[i].name == lpszName)
            return i;
    return -1;
}

// The index is not checked: it must lie between 0 and m_nMapCount - 1.
CString CHtmlMapReader::RelatedGraphic(int nIndex) const
{
    const HtmlMapRecord& map = m_maps[nIndex];
    for (int i = 0; i < m_nImageCount; i++)
        if (m_strImageMaps[i] == map.name)
            return m_strImageSources[i];
    // Mid(6) drops the keyword and one separator: "#$GIF:pic.gif" gives "pic.gif".
    for (int i = 0; i < map.commentCount; i++)
        if (map.comments[i].Left(5) == "#$GIF")
            return map.comments[i].Mid(6);
    return "<unknown>";
}

void CHtmlMapReader::LoadMap(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nMapCount || m_pInfo == NULL || m_pDocument == NULL)
        return;
    m_pCurrentMap = &m_maps[nIndex];
    const HtmlMapRecord& map = *m_pCurrentMap;
    for (int i = 0; i < map.commentCount; i++) {
        CString line = map.comments[i];
        ParseHeaderLine(line, m_pInfo);
    }
    // Assigned after the header comments, so the MAP tag's name and the IMG source win over what
    // those lines set. Without a matching IMG the image stays as it was.
    m_pInfo->title = map.name;
    m_pInfo->format = mapFormatCsim;
    for (int i = 0; i < m_nImageCount; i++) {
        if (m_strImageMaps[i] == map.name) {
            m_pInfo->image = m_strImageSources[i];
            break;
        }
    }
    // Starts from the entries that found no room in the table; unreadable coordinates and unknown
    // shapes are added below.
    m_nDroppedAreas = map.areasOver;
    for (int i = 0; i < map.areaCount; i++) {
        const HtmlAreaEntry& e = map.areas[i];
        m_strCurrentURL = e.href;
        m_strPendingComment = e.alt;
        int a, b, c, d;
        // An AREA without SHAPE is a rectangle, as in HTML.
        if (e.shape == "RECT" || e.shape.IsEmpty()) {
            if (sscanf(e.coords, "%d,%d,%d,%d", &a, &b, &c, &d) != 4)
                m_nDroppedAreas++;
            else if (CMapArea* pArea = NewArea(areaRect))
                pArea->SetImageRect(a, b, c, d);
        } else if (e.shape == "CIRCLE") {
            // Centre and radius become the enclosing square: "50,40,10" gives 40, 30, 60, 50.
            if (sscanf(e.coords, "%d,%d,%d", &a, &b, &c) != 3)
                m_nDroppedAreas++;
            else if (CMapArea* pArea = NewArea(areaCircle))
                pArea->SetImageRect(a - c, b - c, a + c, b + c);
        } else if (e.shape == "POLY") {
            CMapArea* pArea = NewArea(areaPolygon);
            if (pArea == NULL)
                continue;
            CString rest = e.coords;
            BOOL cut = FALSE;
            // Takes one pair per turn; the shortest, "1,2", has three characters. For
            // "10,20,30,40" n is 5, the comma makes it 6, and "30,40" remains. sscanf does not
            // count %n in its result, hence the test against 2.
            while (rest.GetLength() > 2) {
                int n = 0;
                if (sscanf(rest, "%d,%d%n", &a, &b, &n) < 2 || n <= 0)
                    break;
                AddVertex(pArea, a, b, cut);
                if (n < rest.GetLength() && rest[n] == ',')
                    n++;
                rest = rest.Mid(n);
                rest.TrimLeft();
            }
            FinishPolygon(pArea);
        } else if (e.shape == "DEFAULT") {
            // Makes no area; with several default entries the last one stays.
            m_pInfo->defaultURL = e.href;
        } else {
            m_nDroppedAreas++;   // a shape the map cannot hold
        }
    }
    // Keeps the last ALT text from staying pending after the load.
    m_strPendingComment.Empty();
}
