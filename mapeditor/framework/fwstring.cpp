// CString and CStringList.
#include "mapeditor/framework/fwstring.h"

#include <stdarg.h>
#include <stdio.h>
#include <vector>

#include "mapeditor/framework/fwapp.h"

// Implements the text operations on top of std::string and walks the string list by position.
// Out-of-range arguments to the cutting functions shrink to what exists instead of failing, and
// searches return -1 when nothing is found. GetBuffer and ReleaseBuffer form a pair: between them
// the length may include unused bytes.
CString CString::Mid(int nFirst) const
{
    return Mid(nFirst, GetLength() - nFirst);
}

// "abcdef" with nFirst 4 and nCount 10 gives "ef", since substr stops at the end. Going through
// c_str() also ends the result at the first NUL.
CString CString::Mid(int nFirst, int nCount) const
{
    if (nFirst < 0)
        nFirst = 0;
    if (nFirst >= GetLength() || nCount <= 0)
        return CString();
    return CString(m_str.substr(nFirst, nCount).c_str());
}

CString CString::Left(int nCount) const
{
    return Mid(0, nCount);
}

CString CString::Right(int nCount) const
{
    if (nCount >= GetLength())
        return *this;
    return Mid(GetLength() - nCount, nCount);
}

CString CString::SpanExcluding(LPCSTR pszCharSet) const
{
    size_t n = m_str.find_first_of(pszCharSet);
    return n == std::string::npos ? *this : Left((int)n);
}

int CString::Find(char ch, int nStart) const
{
    size_t n = m_str.find(ch, nStart < 0 ? 0 : nStart);
    return n == std::string::npos ? -1 : (int)n;
}

int CString::Find(LPCSTR pszSub, int nStart) const
{
    size_t n = m_str.find(pszSub, nStart < 0 ? 0 : nStart);
    return n == std::string::npos ? -1 : (int)n;
}

int CString::ReverseFind(char ch) const
{
    size_t n = m_str.rfind(ch);
    return n == std::string::npos ? -1 : (int)n;
}

int CString::FindOneOf(LPCSTR pszCharSet) const
{
    size_t n = m_str.find_first_of(pszCharSet);
    return n == std::string::npos ? -1 : (int)n;
}

void CString::MakeUpper()
{
    if (!m_str.empty())
        CharUpperBuffA(&m_str[0], (DWORD)m_str.size());
}

void CString::MakeLower()
{
    if (!m_str.empty())
        CharLowerBuffA(&m_str[0], (DWORD)m_str.size());
}

static bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

void CString::TrimLeft()
{
    size_t n = 0;
    while (n < m_str.size() && IsBlank(m_str[n]))
        n++;
    m_str.erase(0, n);
}

void CString::TrimRight()
{
    size_t n = m_str.size();
    while (n > 0 && IsBlank(m_str[n - 1]))
        n--;
    m_str.erase(n);
}

void CString::FormatV(LPCSTR pszFormat, va_list args)
{
    va_list copy;
    // The first vsnprintf uses up its argument list, so it measures with a copy and args stays
    // whole for the second pass.
    va_copy(copy, args);
    int n = vsnprintf(NULL, 0, pszFormat, copy);
    va_end(copy);
    if (n < 0) {
        m_str.clear();
        return;
    }
    std::vector<char> buf(n + 1);
    vsnprintf(buf.data(), buf.size(), pszFormat, args);
    // The text was built in a separate buffer, so an argument may point into this very string.
    m_str.assign(buf.data(), n);
}

void CString::Format(LPCSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

BOOL CString::LoadString(UINT nID)
{
    // String resources are at most 4,095 characters; grow until it fits.
    for (int size = 256; size <= 8192; size *= 2) {
        std::vector<char> buf(size);
        int n = ::LoadStringA(AfxGetResourceHandle(), nID, buf.data(), size);
        // A result of size - 1 may be a cut-off string, so 255 characters in the first buffer of
        // 256 lead to another try with 512. A missing string gives 0, which empties the text and
        // returns FALSE.
        if (n < size - 1) {
            m_str.assign(buf.data(), n);
            return n > 0;
        }
    }
    return FALSE;
}

LPSTR CString::GetBuffer(int nMinBufLength)
{
    // Existing text stays, and the added room is filled with NULs that count towards the length
    // until ReleaseBuffer.
    if ((int)m_str.size() < nMinBufLength)
        m_str.resize(nMinBufLength);
    return &m_str[0];
}

LPSTR CString::GetBufferSetLength(int nNewLength)
{
    m_str.resize(nNewLength);
    return &m_str[0];
}

void CString::ReleaseBuffer(int nNewLength)
{
    if (nNewLength < 0)
        nNewLength = (int)strnlen(m_str.c_str(), m_str.size());
    m_str.resize(nNewLength);
}

POSITION CStringList::GetHeadPosition() const
{
    if (m_list.empty())
        return NULL;
    // std::list keeps its elements in place, so a position survives additions and removals
    // elsewhere in the list.
    return (POSITION)&m_list.front();
}

// A position is the address of the element; the next one is found by walking,
// which is fine for the short lists the editor keeps.
CString& CStringList::GetNext(POSITION& pos)
{
    // The position must come from this list, which must not be empty.
    for (auto it = m_list.begin(); it != m_list.end(); ++it) {
        if ((POSITION)&*it == pos) {
            auto next = it;
            ++next;
            pos = next == m_list.end() ? NULL : (POSITION)&*next;
            return *it;
        }
    }
    pos = NULL;
    return m_list.back();
}

const CString& CStringList::GetNext(POSITION& pos) const
{
    return const_cast<CStringList*>(this)->GetNext(pos);
}
