// CImageSource.
#include "mapeditor/image_source.h"

#include <string.h>

CImageSource::CImageSource()
{
}

CImageSource::~CImageSource()
{
    if (m_bResource && m_hResourceData != NULL)
        ::FreeResource(m_hResourceData);
}

DWORD CImageSource::GetLength()
{
    if (m_bResource)
        return m_dwLength;
    return CMemMappedFile::GetLength();
}

BOOL CImageSource::OpenSource(LPCSTR lpszNameOrResource)
{
    if ((UINT_PTR)lpszNameOrResource > 0xFFFF) {
        if (!Open(lpszNameOrResource, CFile::modeRead | CFile::shareExclusive, 0, 0))
            return FALSE;
        m_dwLength = GetLength();
        // The view may be shorter than the file only if the file grew since.
        if (m_dwLength > GetViewSize())
            m_dwLength = GetViewSize();
        m_pStart = m_pCursor = GetData();
        return TRUE;
    }
    HMODULE hModule = AfxGetResourceHandle();
    m_bResource = TRUE;
    m_hResource = ::FindResourceA(hModule, lpszNameOrResource, "GIF!");
    // The resource compiler of this build cannot name the type "GIF!": the
    // pictures may stand as raw data under the same number.
    if (m_hResource == NULL)
        m_hResource = ::FindResourceA(hModule, lpszNameOrResource, MAKEINTRESOURCEA(10) /* RT_RCDATA */);
    if (m_hResource == NULL)
        return FALSE;
    m_dwLength = ::SizeofResource(hModule, m_hResource);
    m_hResourceData = ::LoadResource(hModule, m_hResource);
    m_pStart = m_pCursor = m_hResourceData != NULL ? (const BYTE*)::LockResource(m_hResourceData) : NULL;
    return m_pStart != NULL;
}

void CImageSource::ReadByte(DWORD* pValue)
{
    if (m_pStart == NULL || m_pCursor < m_pStart || m_pCursor >= m_pStart + m_dwLength)
        RaiseAccessFault(m_pCursor, FALSE);
    *pValue = *m_pCursor++;
}

void CImageSource::ReadBytes(void* pDest, DWORD nBytes)
{
    if (m_pStart == NULL || m_pCursor < m_pStart || nBytes > (DWORD)(m_pStart + m_dwLength - m_pCursor))
        RaiseAccessFault(m_pStart == NULL ? NULL : m_pStart + m_dwLength, FALSE);
    memcpy(pDest, m_pCursor, nBytes);
    m_pCursor += nBytes;
}
