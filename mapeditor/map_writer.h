// Writes one image map: an NCSA or CERN text map file, a map kept in the
// registry below the web server's image-map key, or (when the map's format
// is client-side or the target file already holds HTML) a client-side map
// spliced into that HTML file by the client-side writer.  The order of the
// calls is fixed: Open, WriteHeader, WriteDefault and WriteArea (the default
// line last for client-side output), Close.
//
// File output is gathered in memory; at Close it goes into a temporary file
// beside the target, which then replaces the target.  The old file is only
// read (an HTML file keeps its other text), so a save that fails anywhere
// leaves it as it was.  A registry map's values are gathered too and replace
// the old ones at Close, which puts the old ones back if the registry
// refuses any of the new.
#ifndef TESSARY_MAP_WRITER_H
#define TESSARY_MAP_WRITER_H

#include <string>
#include <vector>

#include "mapeditor/map_store.h"

class CMapArea;
class CCsimWriter;
struct MapInfo;

// The size of the window in which earlier versions saw an existing file.
#define MAP_WRITE_WINDOW 65432

class CMapWriter : public CMapStore {
public:
    explicit CMapWriter(BOOL bRegistry);
    virtual ~CMapWriter();

    virtual BOOL Open(LPCSTR lpszName);
    virtual BOOL WriteHeader(MapInfo* pInfo);
    virtual BOOL WriteDefault(LPCSTR lpszURL);
    // FALSE for an area of a kind the output has no form for.
    virtual BOOL WriteArea(CMapArea* pArea);
    virtual void Close() override;

    // FALSE once anything could not be stored (a registry value, the file).
    BOOL Succeeded() const { return !m_bFailed; }

    BOOL WriteText(LPCSTR lpszText, BOOL bEndOfLine);
    BOOL WriteString(LPCSTR lpszText) { return WriteText(lpszText, FALSE); }
    BOOL WriteKeywordLine(Keyword keyword);
    // Writes nothing (and gives TRUE) for an empty value.
    BOOL WriteKeywordValue(Keyword keyword, LPCSTR lpszValue);
    BOOL SetRegValue(LPCSTR lpszName, LPCSTR lpszValue);

    // The pieces in which a description is written: at most 60 characters,
    // cut at the last blank (without one, 58 characters); a line break in
    // the description always ends a piece.
    static void SplitDescription(const CString& description, std::vector<CString>& pieces);
    // The lines of the editor's notice (string-table text cut at line feeds).
    static void NoticeLines(std::vector<CString>& lines);
    // The editor's version text for the VERSION line.
    static CString VersionText();
    // A value on one line: line breaks become blanks.
    static CString OneLine(const CString& text);

    // One registry value as it is stored.
    struct RegValue {
        CString name;
        DWORD type;
        std::string data;
    };

    int m_nLineCounter = 0;
    CString m_strRegLine;
    CCsimWriter* m_pCsimWriter = NULL;
    std::string m_output;   // the file's new text
    BOOL m_bFailed = FALSE;
    CString m_strTarget;     // the file the map goes to
    CString m_strTempFile;   // where it is written first
    BOOL m_bFileOpen = FALSE;
    std::vector<RegValue> m_regValues;   // a registry map's new values, in order
    BOOL m_bKeyCreated = FALSE;          // the map's key did not exist before this save

protected:
    BOOL CommitFile();
    BOOL CommitRegistry();
};

#endif
