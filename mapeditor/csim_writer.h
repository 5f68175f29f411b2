// Writes an image map as a client-side map (a MAP element with AREA
// elements and the header as "#$" comments) into an HTML file, keeping the
// rest of the file: a MAP of the same name is replaced where it stands,
// else the new MAP goes in front of the last "</BODY>", else the map gets a
// body of its own behind whatever the file held.  It works on the text of
// the map writer that made it and hands the finished file back to it.
#ifndef TESSARY_CSIM_WRITER_H
#define TESSARY_CSIM_WRITER_H

#include "mapeditor/map_writer.h"

class CCsimWriter : public CMapWriter {
public:
    CCsimWriter(CMapWriter* pParent, LPCSTR lpszMapName);
    virtual ~CCsimWriter();

    virtual BOOL WriteHeader(MapInfo* pInfo) override;
    virtual BOOL WriteDefault(LPCSTR lpszURL) override;
    // FALSE (and no line) for ellipses and points, which have no such form.
    virtual BOOL WriteArea(CMapArea* pArea) override;
    virtual void Close() override;

    // A value inside double quotes: a double quote in it cannot end the
    // attribute early.
    static CString QuoteSafe(const CString& value);
    // A URL as an attribute value: as it stands, or in quotes when it holds
    // something that would end an unquoted value.
    static CString UrlValue(const CString& url);
    // Text inside a comment: no "--" in it, so it cannot end the comment
    // and put the rest into the page.
    static CString CommentSafe(const CString& value);

    CString m_strMapName;
    const BYTE* m_pSource;
    MapInfo* m_pInfo = NULL;
    BOOL m_bNoBody = FALSE;
    int m_nReplaceStart = 0;
    int m_nReplaceEnd = 0;
    int m_nSourceLength = 0;

protected:
    CMapWriter* m_pParent;
    BOOL WriteComment(Keyword keyword, LPCSTR lpszValue);
};

#endif
