// One HTML tag taken apart in place: its name, whether it is an end tag,
// its attributes and, for a comment, the comment's text.  It knows no
// elements; the client-side map reader asks it for attributes by name.
// The text is read through a mapped file's bounds-checked accessors (or,
// without a file, up to its zero byte); its end stops a tag quietly.
#ifndef TESSARY_HTML_TAG_H
#define TESSARY_HTML_TAG_H

#include "mapeditor/mem_mapped_file.h"

#define HTML_TAG_MAX_ATTRIBUTES 16

class CHtmlTag : public CObject {
public:
    explicit CHtmlTag(const CMemMappedFile* pFile = NULL);
    virtual ~CHtmlTag();

    // FALSE, position unchanged, when the byte there is not "<"; else takes
    // the tag apart, leaves the position on its last character and gives
    // TRUE.  FALSE too when the end of the data cuts the tag (m_bFault).
    BOOL Parse(const BYTE** ppPosition);
    BOOL GetAttribute(LPCSTR lpszName, CString& value) const;
    BOOL IsNameChar(const BYTE* p) const;
    BOOL IsSpace(const BYTE* p) const;

    CString m_strName;
    CString m_strValue;
    BOOL m_bEndTag = FALSE;
    int m_nAttributes = 0;
    CString* m_pNames[HTML_TAG_MAX_ATTRIBUTES];
    CString* m_pValues[HTML_TAG_MAX_ATTRIBUTES];
    BOOL m_bFault = FALSE;   // the last Parse ran into the end of the data

protected:
    BYTE At(const BYTE* p) const { return m_pFile != NULL ? m_pFile->ReadByte(p) : *p; }
    void SkipSpace(const BYTE*& p) const;
    CString TakeTagName(const BYTE*& p) const;

    const CMemMappedFile* m_pFile;
};

#endif
