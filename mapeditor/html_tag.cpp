// CHtmlTag.
#include "mapeditor/html_tag.h"

#include <ctype.h>

// Splits one HTML tag at a given position into name, value, attributes and end-tag flag. Parse
// moves a local pointer through At, and the helpers advance that same pointer; a read beyond the
// view throws, which Parse turns into m_bFault. The caller's position changes only on success.
// Results stay in the object until a later Parse finds another "<", and GetAttribute searches them
// by name.
static BOOL IsTagNameByte(BYTE b)
{
    return isalnum(b) || b == '!' || b == '-';
}

CHtmlTag::CHtmlTag(const CMemMappedFile* pFile) : m_pFile(pFile)
{
    // NULL marks a slot without strings; Parse creates them on first use and reuses them for later
    // tags.
    for (int i = 0; i < HTML_TAG_MAX_ATTRIBUTES; i++)
        m_pNames[i] = m_pValues[i] = NULL;
}

CHtmlTag::~CHtmlTag()
{
    for (int i = 0; i < HTML_TAG_MAX_ATTRIBUTES; i++) {
        delete m_pNames[i];
        delete m_pValues[i];
    }
}

// Unlike the helpers used by Parse, this answers FALSE at the end of the view instead of letting
// the exception out.
BOOL CHtmlTag::IsNameChar(const BYTE* p) const
{
    try {
        return isalnum(At(p)) != 0;
    } catch (CMemException&) {
        return FALSE;
    }
}

BOOL CHtmlTag::IsSpace(const BYTE* p) const
{
    try {
        return isspace(At(p)) != 0;
    } catch (CMemException&) {
        return FALSE;
    }
}

void CHtmlTag::SkipSpace(const BYTE*& p) const
{
    while (isspace(At(p)))
        p++;
}

CString CHtmlTag::TakeTagName(const BYTE*& p) const
{
    CString s;
    while (IsTagNameByte(At(p)))
        s += (char)*p++;
    // Upper case lets callers compare names with plain literals such as "AREA", however the file
    // spells them.
    s.MakeUpper();
    return s;
}

BOOL CHtmlTag::Parse(const BYTE** ppPosition)
{
    const BYTE* p = *ppPosition;
    m_bFault = FALSE;
    try {
        if (At(p) != '<')
            return FALSE;
        m_strName.Empty();
        m_strValue.Empty();
        m_bEndTag = FALSE;
        m_nAttributes = 0;
        p++;
        if (At(p) == '/') {
            m_bEndTag = TRUE;
            p++;
        }
        m_strName = TakeTagName(p);
        SkipSpace(p);
        if (At(p) == '=') {
            p++;
            SkipSpace(p);
            m_strValue = TakeTagName(p);
            SkipSpace(p);
        }
        if (m_strName == "!--") {
            SkipSpace(p);
            const BYTE* start = p;
            // Stops at the closing "-->", or when a zero byte lies two places ahead.
            while (!(At(p) == '-' && At(p + 1) == '-' && At(p + 2) == '>') && At(p + 2) != 0)
                p++;
            BOOL found = At(p) == '-' && At(p + 1) == '-' && At(p + 2) == '>';
            CString text((LPCSTR)start, (int)(p - start));
            text.TrimLeft();
            text.TrimRight();
            m_strValue = text;
            // Moves from the first "-" to the ">", the tag's last character.
            if (found)
                p += 2;
        } else {
            while (At(p) != 0 && At(p) != '>') {
                SkipSpace(p);
                // A byte that cannot begin a name, such as the "/" of "/>", ends the list with the
                // position left on it. Otherwise at least one byte is taken, so the loop always
                // advances.
                if (!isalnum(At(p)))
                    break;
                // Attributes past the table are read over and not kept.
                int slot = m_nAttributes < HTML_TAG_MAX_ATTRIBUTES ? m_nAttributes : -1;
                CString name = TakeTagName(p);
                CString value;
                SkipSpace(p);
                if (At(p) == '=') {
                    p++;
                    SkipSpace(p);
                    if (At(p) == '"') {
                        p++;
                        // Within quotes, blanks and ">" belong to the value; without quotes either
                        // one ends it.
                        while (At(p) != 0 && At(p) != '"')
                            value += (char)*p++;
                        if (At(p) == '"') {
                            p++;
                            SkipSpace(p);
                        }
                    } else {
                        while (At(p) != 0 && !isspace(At(p)) && At(p) != '>')
                            value += (char)*p++;
                    }
                }
                if (slot >= 0) {
                    if (m_pNames[slot] == NULL) {
                        m_pNames[slot] = new CString;
                        m_pValues[slot] = new CString;
                    }
                    *m_pNames[slot] = name;
                    *m_pValues[slot] = value;
                    // Raised after both strings are stored, so every index below the count has
                    // valid pointers.
                    m_nAttributes++;
                }
            }
        }
    } catch (CMemException&) {
        m_bFault = TRUE;
        return FALSE;
    }
    *ppPosition = p;
    return TRUE;
}

// The first of several equal names wins. An attribute written without "=" gives TRUE and an empty
// value.
BOOL CHtmlTag::GetAttribute(LPCSTR lpszName, CString& value) const
{
    CString name(lpszName);
    name.MakeUpper();
    for (int i = 0; i < m_nAttributes; i++) {
        if (*m_pNames[i] == name) {
            value = *m_pValues[i];
            return TRUE;
        }
    }
    value.Empty();
    return FALSE;
}
