// CCsimWriter.
#include "mapeditor/csim_writer.h"

#include <ctype.h>

#include "mapeditor/html_map_reader.h"
#include "mapeditor/map_area.h"
#include "mapeditor/tessary_doc.h"

// Builds a new HTML text in m_output from the parent writer's text and one MAP element.
// WriteHeader must come first: it parses the source, settles which bytes the MAP replaces, copies
// the text in front of them and opens the element. WriteArea and WriteDefault then add lines, and
// Close ends the element and copies the remaining text. m_pSource points into the parent's data
// throughout, so that data must stay in place until Close has run.
CCsimWriter::CCsimWriter(CMapWriter* pParent, LPCSTR lpszMapName)
    : CMapWriter(FALSE), m_strMapName(lpszMapName), m_pSource(pParent->GetData()), m_pParent(pParent)
{
    m_pPosition = pParent->GetData();
    m_nFormat = mapFormatCsim;
    pParent->m_nFormat = mapFormatCsim;
}

CCsimWriter::~CCsimWriter()
{
}

CString CCsimWriter::QuoteSafe(const CString& value)
{
    CString s;
    for (int i = 0; i < value.GetLength(); i++) {
        if (value[i] == '"')
            s += "&quot;";
        else
            s += value[i];
    }
    return s;
}

CString CCsimWriter::UrlValue(const CString& url)
{
    for (int i = 0; i < url.GetLength(); i++) {
        // The cast matters because isspace is undefined for negative values, which a plain char
        // above 127 can be.
        BYTE b = (BYTE)url[i];
        if (isspace(b) || b == '>' || b == '"')
            return "\"" + QuoteSafe(url) + "\"";
    }
    return url;
}

CString CCsimWriter::CommentSafe(const CString& value)
{
    CString s = value;
    int i;
    // Each pass parts one pair, so "---" becomes "- --" and then "- - -".
    while ((i = s.Find("--")) >= 0)
        s = s.Left(i + 1) + " " + s.Mid(i + 1);
    if (!s.IsEmpty() && s[s.GetLength() - 1] == '-')
        s += " ";   // "-" next to the closing "-->" would make "--->"
    return s;
}

BOOL CCsimWriter::WriteComment(Keyword keyword, LPCSTR lpszValue)
{
    // An empty value writes nothing yet counts as success, which lets WriteHeader chain optional
    // fields with &&.
    if (lpszValue == NULL || *lpszValue == 0)
        return TRUE;
    return WriteString("<!-- ") && WriteString(GetKeyword(kwHeaderStart)) && WriteString(GetKeyword(keyword)) &&
           WriteString(":") && WriteString(CommentSafe(OneLine(lpszValue))) && WriteText(" -->", TRUE);
}

BOOL CCsimWriter::WriteHeader(MapInfo* pInfo)
{
    m_bNoBody = FALSE;
    m_output.clear();
    m_pInfo = pInfo;

    CHtmlMapReader reader;
    reader.SetSource(m_pParent, (BYTE*)m_pSource);
    reader.ParseHtml();
    // The source length is the distance to where parsing stopped; Close needs it to find the text
    // behind the MAP.
    m_nSourceLength = m_pSource != NULL ? (int)(reader.m_pPosition - m_pSource) : 0;

    int found = reader.FindMap(m_strMapName);
    if (found >= 0) {
        // For a MAP at bytes 100 to 180 of a 300-byte file, 100 bytes are copied here and Close
        // appends the 120 from offset 180 on.
        m_nReplaceStart = reader.m_maps[found].start;
        m_nReplaceEnd = reader.m_maps[found].end;
    } else if (reader.m_nBodyEnd > 0) {
        // Start and end are equal, so the MAP is inserted and no text is dropped.
        m_nReplaceStart = m_nReplaceEnd = reader.m_nBodyEnd;
    } else {
        m_bNoBody = TRUE;
        m_nReplaceStart = m_nReplaceEnd = 0;
    }

    if (m_bNoBody) {
        // Text that is there already is kept in front of the new body.
        if (m_nSourceLength > 0)
            m_output.append((const char*)m_pSource, m_nSourceLength);
        if (!WriteText("<BODY>", TRUE))
            return FALSE;
    } else {
        m_output.append((const char*)m_pSource, m_nReplaceStart);
    }
    CString tag;
    tag.Format("<MAP NAME=\"%s\">", (LPCSTR)QuoteSafe(m_strMapName));
    if (!WriteText(tag, TRUE))
        return FALSE;
    std::vector<CString> lines;
    NoticeLines(lines);
    for (const CString& line : lines)
        if (!WriteComment(kwNotice, line))
            return FALSE;
    if (pInfo->version != 0 && !WriteComment(kwVersion, VersionText()))
        return FALSE;
    SplitDescription(pInfo->description, lines);
    for (const CString& piece : lines)
        if (!WriteComment(kwDescription, piece))
            return FALSE;
    return WriteComment(kwAuthor, pInfo->author) && WriteComment(kwDate, pInfo->date) &&
           WriteComment(kwPath, pInfo->path) && WriteComment(kwGif, pInfo->image);
}

BOOL CCsimWriter::WriteArea(CMapArea* pArea)
{
    CRect r = pArea->GetRect();
    CString shape;
    switch (pArea->m_nKind) {
    case areaRect:
        shape.Format("RECT COORDS=\"%d,%d,%d,%d\"", r.left, r.top, r.right, r.bottom);
        break;
    case areaCircle: {
        // The centre is rounded down and the radius is the larger distance to the right or bottom
        // edge. The rectangle 10,20,31,40 gives the centre 20,30 and the distances 11 and 10, so
        // the radius is 11.
        int cx = r.left + (r.right - r.left) / 2, cy = r.top + (r.bottom - r.top) / 2;
        int radius = r.right - cx > r.bottom - cy ? r.right - cx : r.bottom - cy;
        shape.Format("CIRCLE COORDS=\"%d,%d,%d\"", cx, cy, radius);
        break;
    }
    case areaPolygon: {
        int n = pArea->GetPointCount();
        shape = "POLY COORDS=\"";
        CString s;
        for (int i = 0; i < n; i++) {
            POINT pt = pArea->GetPoint(i);
            s.Format("%d,%d,", pt.x, pt.y);
            shape += s;
        }
        // The first point is repeated to close the outline, and it also follows the comma the loop
        // left behind: 0,0 10,0 0,10 is written as "0,0,10,0,0,10,0,0".
        POINT first = pArea->GetPoint(0);
        s.Format("%d,%d\"", first.x, first.y);
        shape += s;
        break;
    }
    default:
        return FALSE;
    }
    CString line = "<AREA SHAPE=" + shape;
    CString url = OneLine(pArea->m_strURL);
    if (!url.IsEmpty())
        line += " HREF=" + UrlValue(url);
    if (!pArea->m_strComment.IsEmpty())
        line += " ALT=\"" + QuoteSafe(OneLine(pArea->m_strComment)) + "\"";
    line += ">";
    return WriteText(line, TRUE);
}

BOOL CCsimWriter::WriteDefault(LPCSTR lpszURL)
{
    CString url = OneLine(lpszURL);
    if (url.IsEmpty())
        return TRUE;
    return WriteText("<AREA SHAPE=default HREF=" + UrlValue(url) + ">", TRUE);
}

void CCsimWriter::Close()
{
    WriteText("</MAP>", FALSE);
    if (m_bNoBody) {
        WriteText("</BODY>", TRUE);
    } else if (m_nSourceLength > 0 && m_nReplaceEnd > 0 && m_nSourceLength > m_nReplaceEnd) {
        m_output.append((const char*)m_pSource + m_nReplaceEnd, m_nSourceLength - m_nReplaceEnd);
    }
}
