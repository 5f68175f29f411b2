// Reads the client-side image maps of an HTML file.  One walk over the
// file, tag by tag, records the pictures that use a map, every complete MAP
// element with its place, its AREA entries and its "#$" comments, and the
// place of the last "</BODY>"; LoadMap turns one recorded map into the
// document's areas and map information.  The walk runs to the end of the
// mapped view (a zero byte does not end it); its final position is the
// length of the existing text, which the client-side writer keeps.
#ifndef TESSARY_HTML_MAP_READER_H
#define TESSARY_HTML_MAP_READER_H

#include "mapeditor/map_reader.h"

class CHtmlTag;

#define HTML_MAX_IMAGES 16
#define HTML_MAX_MAPS 16
#define HTML_MAX_AREAS 256
#define HTML_MAX_COMMENTS 64

struct HtmlAreaEntry {
    CString shape;   // upper case
    CString coords;
    CString href;
    CString alt;
};

struct HtmlMapRecord {
    CString name;
    int start = 0;     // offset of the "<" of its "<MAP"
    int end = -1;      // offset just behind the ">" of its "</MAP>"; -1 while open
    int areaCount = 0;
    int areasOver = 0;   // AREA entries past the table, not recorded
    int commentCount = 0;
    HtmlAreaEntry areas[HTML_MAX_AREAS];
    CString comments[HTML_MAX_COMMENTS];
};

class CHtmlMapReader : public CMapReader {
public:
    // A reader of its own file (Open) or, after SetSource, of another's view.
    CHtmlMapReader();
    // Over a map reader's view and document, filling the map information.
    CHtmlMapReader(CMapReader& reader, MapInfo* pInfo);
    virtual ~CHtmlMapReader();

    // The first line of the file must begin with "<".
    virtual BOOL Open(LPCSTR lpszName) override;
    void SetSource(const CMemMappedFile* pFile, BYTE* pPosition);
    void ParseHtml();
    void OnTag(const CHtmlTag& tag, const BYTE* pTagStart);
    void LoadMap(int nIndex);
    // The picture of map i for the user's choice: the SRC of the first IMG
    // that uses it, else the value of its "#$GIF" comment, else "<unknown>".
    CString RelatedGraphic(int nIndex) const;
    // The index of the first map of that name (case counts), or -1.
    int FindMap(LPCSTR lpszName) const;

    int m_nImageCount = 0;
    CString m_strImageMaps[HTML_MAX_IMAGES];
    CString m_strImageSources[HTML_MAX_IMAGES];
    int m_nMapCount = 0;
    HtmlMapRecord* m_maps;   // HTML_MAX_MAPS records
    int m_nBodyEnd = 0;
    BYTE* m_pTextStart = NULL;
    MapInfo* m_pInfo = NULL;
    BOOL m_bInsideMap = FALSE;
    CString m_strMapName;
    HtmlMapRecord* m_pCurrentMap = NULL;   // NULL while a map beyond the table is read over
    HtmlAreaEntry* m_pCurrentArea = NULL;
};

#endif
