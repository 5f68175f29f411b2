// Reads one image map into a document: a text map file in NCSA or CERN
// syntax (with or without the editor's "#$" header lines; .map and the older
// .imp files), a map kept in the registry below the web server's image-map
// key, or an HTML file, whose client-side maps go to the HTML map reader.
// The end of the data (a zero byte, or the end of the mapped view) ends the
// reading quietly, also in the middle of a line.
#ifndef TESSARY_MAP_READER_H
#define TESSARY_MAP_READER_H

#include "mapeditor/map_store.h"

class CTessaryDoc;
class CMapArea;
struct MapInfo;

#define MAP_REGISTRY_VALUE_BYTES 512
#define MAP_ESCAPE_BYTES 256

class CMapReader : public CMapStore {
public:
    explicit CMapReader(BOOL bRegistry);
    virtual ~CMapReader();

    // A file: opened read-only and exclusive, mapped whole (an empty file
    // cannot be).  A registry map: its key must exist; looking for a map
    // that does not exist leaves no key behind.
    virtual BOOL Open(LPCSTR lpszName);
    // Fills what it reads of the map information and appends the areas to
    // the document (whose area count it first sets to 0).  FALSE only for an
    // HTML file from which no map was loaded.
    BOOL Parse(MapInfo* pInfo, CTessaryDoc* pDocument);
    BOOL ReadLine(CString& line);
    // The keyword rule: the line begins with the keyword (any case); the
    // keyword, white space, one ":" and white space again are removed.
    static BOOL MatchKeyword(CString& line, LPCSTR lpszKeyword);
    BOOL ParseHeaderLine(CString& line, MapInfo* pInfo);
    // %XX escapes of comments and CERN-prefixed lines; the result is held
    // in 255 characters.
    static CString Unescape(const CString& text);

    CTessaryDoc* m_pDocument = NULL;
    CString m_strPendingComment;
    CString m_strCurrentURL;
    // What reading changed: areas of the source that the map does not hold
    // (lines without their numbers, degenerate shapes, unknown shapes, past
    // the document's limit) and polygons cut at the vertex limit.
    int m_nDroppedAreas = 0;
    int m_nCutPolygons = 0;
    // Whose view the read position points into (this reader's own, or that
    // of the reader or writer that made this one).
    const CMemMappedFile* m_pSource;

protected:
    // One area or default line; FALSE when it matched no kind word.
    BOOL ParseAreaLine(CString& line, MapInfo* pInfo);
    void ParseOneLine(CString& line, MapInfo* pInfo);
    // A new area at the end of the document's list with the current URL and
    // the pending comment (then emptied); NULL when the map is full.
    CMapArea* NewArea(int nKind);
    // Adds a vertex; one past the polygon's limit is not stored and the
    // polygon counts as cut (once).
    void AddVertex(CMapArea* pArea, int x, int y, BOOL& bCut);
    // Drops a closing copy of the first vertex; a polygon of fewer than 3
    // vertices is taken off the document again.
    void FinishPolygon(CMapArea* pArea);
    CString ReadRegistryValue(LPCSTR lpszName);
};

// The URL at the front of a rest of line (NCSA order); the rest keeps what
// follows the blank behind it.
CString TakeUrlToken(CString& rest);

#endif
