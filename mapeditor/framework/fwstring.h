// CString, the editor's text type (ANSI, value semantics), and CStringList.
#ifndef FW_STRING_H
#define FW_STRING_H

#include <windows.h>
#include <string>
#include <list>

// Gives the editor a text value that converts to a C string by itself, so it can be passed
// straight to Windows calls. The characters live in one std::string, and a null pointer converted,
// assigned or appended counts as empty text. Pointers from the conversion or from GetBuffer hold
// only until the string changes. The list type keeps such strings in a linked list, walked with
// positions that start at GetHeadPosition and become NULL after the last element.
class CString {
public:
    CString() {}
    CString(const CString& s) : m_str(s.m_str) {}
    CString(LPCSTR psz) : m_str(psz ? psz : "") {}
    // Takes exactly nLength bytes, NULs included; a count of zero or less gives empty text.
    CString(LPCSTR pch, int nLength) : m_str(pch, nLength > 0 ? nLength : 0) {}
    CString(char ch, int nRepeat = 1) : m_str(nRepeat > 0 ? nRepeat : 0, ch) {}

    int GetLength() const { return (int)m_str.size(); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    // The index is not checked; it may run from 0 to GetLength(), where the ending NUL is read.
    char GetAt(int nIndex) const { return m_str[nIndex]; }
    char operator[](int nIndex) const { return m_str[nIndex]; }
    void SetAt(int nIndex, char ch) { m_str[nIndex] = ch; }
    operator LPCSTR() const { return m_str.c_str(); }

    CString& operator=(const CString& s) { m_str = s.m_str; return *this; }
    CString& operator=(LPCSTR psz) { m_str = psz ? psz : ""; return *this; }
    CString& operator=(char ch) { m_str.assign(1, ch); return *this; }
    CString& operator+=(const CString& s) { m_str += s.m_str; return *this; }
    CString& operator+=(LPCSTR psz) { if (psz) m_str += psz; return *this; }
    CString& operator+=(char ch) { m_str += ch; return *this; }

    // Compares in the locale's word order, unlike the == and < operators below, which compare
    // bytes; the two can sort differently.
    int Compare(LPCSTR psz) const { return lstrcmpA(m_str.c_str(), psz); }
    int CompareNoCase(LPCSTR psz) const { return lstrcmpiA(m_str.c_str(), psz); }

    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanExcluding(LPCSTR pszCharSet) const;

    int Find(char ch, int nStart = 0) const;
    int Find(LPCSTR pszSub, int nStart = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(LPCSTR pszCharSet) const;

    void MakeUpper();
    void MakeLower();
    void TrimLeft();
    void TrimRight();

    void Format(LPCSTR pszFormat, ...);
    void FormatV(LPCSTR pszFormat, va_list args);
    BOOL LoadString(UINT nID);

    // Direct access for API calls that fill a buffer; ReleaseBuffer(-1)
    // takes the length from the terminating NUL.
    LPSTR GetBuffer(int nMinBufLength);
    LPSTR GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);

    friend CString operator+(const CString& a, const CString& b) { CString r(a); r += b; return r; }
    friend CString operator+(const CString& a, LPCSTR b) { CString r(a); r += b; return r; }
    friend CString operator+(LPCSTR a, const CString& b) { CString r(a); r += b; return r; }
    friend CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }
    friend CString operator+(char a, const CString& b) { CString r(a); r += b; return r; }
    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    // A null pointer equals empty text here, matching what the constructor makes of it.
    friend bool operator==(const CString& a, LPCSTR b) { return a.m_str == (b ? b : ""); }
    friend bool operator==(LPCSTR a, const CString& b) { return b == a; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, LPCSTR b) { return !(a == b); }
    friend bool operator!=(LPCSTR a, const CString& b) { return !(b == a); }
    friend bool operator<(const CString& a, const CString& b) { return a.m_str < b.m_str; }

private:
    std::string m_str;
};

// Opaque iteration position of the framework's lists.
typedef struct FW_POSITION_TAG* POSITION;

// A position is valid only in the list that gave it, and only while its element is still there.
class CStringList {
public:
    int GetCount() const { return (int)m_list.size(); }
    BOOL IsEmpty() const { return m_list.empty(); }
    void AddTail(const CString& s) { m_list.push_back(s); }
    void AddHead(const CString& s) { m_list.push_front(s); }
    void RemoveAll() { m_list.clear(); }
    POSITION GetHeadPosition() const;
    CString& GetNext(POSITION& pos);
    const CString& GetNext(POSITION& pos) const;
    // Needs a non-empty list, as does GetTail.
    CString& GetHead() { return m_list.front(); }
    CString& GetTail() { return m_list.back(); }

private:
    std::list<CString> m_list;
};

#endif
