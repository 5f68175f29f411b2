// Helpers of the map format tests: areas of a test document, reading back
// what a writer wrote, and running the reader over a file or registry map.
#ifndef TESSARY_MAP_TEST_UTIL_H
#define TESSARY_MAP_TEST_UTIL_H

#include <string>
#include <vector>

#include "mapeditor/map_area.h"
#include "mapeditor/map_reader.h"
#include "mapeditor/map_writer.h"
#include "mapeditor/tessary_doc.h"
#include "test_files.h"

// The area is complete before AddArea gets it and is not deleted here; the pointer is returned so
// that a test can go on using it.
inline CMapArea* AddRect(CTessaryDoc& doc, int kind, int l, int t, int r, int b, const char* url,
                         const char* comment = "")
{
    CMapArea* a = new CMapArea(&doc);
    a->m_nKind = kind;
    a->SetImageRect(l, t, r, b);
    a->m_strURL = url;
    a->m_strComment = comment;
    doc.AddArea(a);
    return a;
}

inline CMapArea* AddPolygon(CTessaryDoc& doc, const std::vector<POINT>& points, const char* url,
                            const char* comment = "")
{
    CMapArea* a = new CMapArea(&doc);
    a->m_nKind = areaPolygon;
    for (const POINT& p : points)
        a->AddPoint(p.x, p.y);
    // Closed once all points are in, so callers list each corner once without repeating the first.
    a->ClosePolygon();
    a->m_strURL = url;
    a->m_strComment = comment;
    doc.AddArea(a);
    return a;
}

// Returns an empty string if the file cannot be opened, so a missing file looks like an empty one.
inline std::string ReadWholeFile(const std::string& path)
{
    std::string s;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return s;
    char buf[4096];
    DWORD n;
    // At the end of the file ReadFile succeeds with a count of 0, so both conditions are needed.
    // Appending by count keeps zero bytes.
    while (ReadFile(h, buf, sizeof(buf), &n, NULL) && n > 0)
        s.append(buf, n);
    CloseHandle(h);
    return s;
}

inline bool WriteText(const std::string& path, const std::string& text)
{
    return WriteTempFile(path, std::vector<BYTE>(text.begin(), text.end()));
}

// Cuts at CR LF only; a lone LF stays inside its line. "a\r\n\r\nb\r\n" gives "a", "" and "b",
// with no empty line for the end.
inline std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Saves the document's areas as the document's own save does.
inline bool SaveMap(CTessaryDoc& doc, const char* name, BOOL registry)
{
    CMapWriter writer(registry);
    if (!writer.Open(name))
        return false;
    writer.WriteHeader(&doc.m_mapInfo);
    // The default goes after the areas in a CSIM map and before them in the other formats. The
    // writer's format is asked only after WriteHeader has been given the map info.
    if (writer.m_nFormat != mapFormatCsim) {
        writer.WriteDefault(doc.m_mapInfo.defaultURL);
        for (int i = 0; i < doc.m_nAreaCount; i++)
            writer.WriteArea(doc.m_pAreas[i]);
    } else {
        for (int i = 0; i < doc.m_nAreaCount; i++)
            writer.WriteArea(doc.m_pAreas[i]);
        writer.WriteDefault(doc.m_mapInfo.defaultURL);
    }
    writer.Close();
    return writer.Succeeded() != FALSE;
}

// Reads a map into the document, from its start values.
inline bool LoadMap(CTessaryDoc& doc, const char* name, BOOL registry)
{
    // Resets the map info, so a field the map does not name shows its start value. The areas are
    // not cleared, so callers pass a document without any.
    doc.m_mapInfo = MapInfo();
    CMapReader reader(registry);
    if (!reader.Open(name))
        return false;
    BOOL ok = reader.Parse(&doc.m_mapInfo, &doc);
    reader.Close();
    return ok != FALSE;
}

// A failed write or read is not reported; if the file cannot be opened, the map info has its start
// values and no areas are added. The returned path names a file that is already deleted.
inline std::string ReadMapText(CTessaryDoc& doc, const std::string& text)
{
    std::string path = TempFile("reader test.map");
    WriteText(path, text);
    LoadMap(doc, path.c_str(), FALSE);
    DeleteFileA(path.c_str());
    return path;
}

// The area's picture rectangle as text, "l,t,r,b".
inline std::string RectOf(CMapArea* a)
{
    CRect r = a->GetRect();
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Gives the points in their stored order, as "1,1 5,1 3,4", and an empty string for an area
// without points.
inline std::string PointsOf(CMapArea* a)
{
    std::string s;
    for (int i = 0; i < a->GetPointCount(); i++) {
        POINT p = a->GetPoint(i);
        s += (i ? " " : "") + std::to_string(p.x) + "," + std::to_string(p.y);
    }
    return s;
}

#endif
