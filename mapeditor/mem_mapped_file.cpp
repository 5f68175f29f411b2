// CMemMappedFile and the fault exceptions.
#include "mapeditor/mem_mapped_file.h"

#include <string.h>

// Maps a file whole into memory and checks the bounds of reads and writes made through its
// accessors. Open takes the file handle, the mapping and the view in that order; Close gives them
// back in reverse, with Truncate called between the mapping and the file. An accessor whose range
// leaves the view builds an access violation record and passes it to MemSeTranslator, so the
// caller gets the same exception type that the translator makes of a system fault.
CMemAccessException::CMemAccessException(const EXCEPTION_RECORD& record)
    : CMemException(record),
      m_bWrite(record.NumberParameters >= 1 && record.ExceptionInformation[0] != 0),
      m_pAddress(record.NumberParameters >= 2 ? (void*)record.ExceptionInformation[1] : NULL)
{
}

void MemSeTranslator(unsigned int code, EXCEPTION_POINTERS* pExceptionPointers)
{
    const EXCEPTION_RECORD& record = *pExceptionPointers->ExceptionRecord;
    if (code == EXCEPTION_ACCESS_VIOLATION)
        throw CMemAccessException(record);
    if (code == EXCEPTION_IN_PAGE_ERROR)
        throw CMemPagingException(record);
    ::UnhandledExceptionFilter(pExceptionPointers);
}

CMemMappedFile::CMemMappedFile()
{
}

CMemMappedFile::~CMemMappedFile()
{
    // Only the base's release runs here: an object destroyed open is never cut.
    if (m_bOpen)
        CMemMappedFile::Close();
}

BOOL CMemMappedFile::Open(LPCSTR lpszName, UINT nFlags, DWORD dwSize, DWORD dwAttributes)
{
    DWORD access;
    switch (nFlags & 3) {
    case CFile::modeRead:
        access = GENERIC_READ;
        break;
    case CFile::modeWrite:
        access = GENERIC_WRITE;
        break;
    default:
        access = GENERIC_READ | GENERIC_WRITE;
        break;
    }
    // Any other sharing value leaves this at 0, and then nobody else can open the file while it is
    // held.
    DWORD share = 0;
    switch (nFlags & 0x70) {
    case CFile::shareDenyWrite:
        share = FILE_SHARE_READ;
        break;
    case CFile::shareDenyRead:
        share = FILE_SHARE_WRITE;
        break;
    case CFile::shareDenyNone:
        share = FILE_SHARE_READ | FILE_SHARE_WRITE;
        break;
    }
    BOOL bCreate = (nFlags & CFile::modeCreate) != 0;
    // Without modeCreate the caller's size is dropped, so an existing file is mapped at its own
    // length and never grown. An empty file then fails to open, because Windows makes no mapping
    // of length 0.
    if (!bCreate)
        dwSize = 0;
    dwAttributes &= ~(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                      FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_COMPRESSED);
    dwAttributes |= FILE_ATTRIBUTE_NORMAL;
    BOOL bWrite = (access & GENERIC_WRITE) != 0;

    m_hFile = ::CreateFileA(lpszName, access, share, NULL, bCreate ? OPEN_ALWAYS : OPEN_EXISTING, dwAttributes, NULL);
    if (m_hFile != INVALID_HANDLE_VALUE) {
        // The size is read before the mapping exists, because a mapping larger than the file makes
        // the file grow: 500 bytes opened for writing with modeCreate and a size of 65432 become
        // 65432 bytes.
        DWORD fileSize = ::GetFileSize(m_hFile, NULL);
        m_hMapping = ::CreateFileMappingA(m_hFile, NULL, bWrite ? PAGE_READWRITE : PAGE_READONLY, 0, dwSize, NULL);
        if (m_hMapping != NULL) {
            m_pView = (BYTE*)::MapViewOfFile(m_hMapping, bWrite ? FILE_MAP_WRITE : FILE_MAP_READ, 0, 0, 0);
            // A mapping of a given size covers that much, whatever the file held.
            m_dwViewSize = dwSize != 0 ? dwSize : fileSize;
        }
    }
    if (m_hFile != INVALID_HANDLE_VALUE && m_hMapping != NULL && m_pView != NULL) {
        m_bOpen = TRUE;
        return TRUE;
    }
    ::GetLastError();
    Close();
    return FALSE;
}

DWORD CMemMappedFile::GetLength()
{
    if (m_hFile == INVALID_HANDLE_VALUE)
        return (DWORD)-1;
    return ::GetFileSize(m_hFile, NULL);
}

void CMemMappedFile::Flush()
{
    if (m_hMapping != NULL && m_pView != NULL)
        ::FlushViewOfFile(m_pView, 0);
}

void CMemMappedFile::Close()
{
    if (m_hMapping != NULL) {
        if (m_pView != NULL) {
            ::UnmapViewOfFile(m_pView);
            m_pView = NULL;
        }
        ::CloseHandle(m_hMapping);
        m_hMapping = NULL;
        // Windows refuses to shorten a file that still has a mapping, so this comes after both
        // releases above and while m_hFile is still open. If no mapping was made it is not called.
        Truncate();
    }
    if (m_hFile != INVALID_HANDLE_VALUE) {
        ::CloseHandle(m_hFile);
        m_hFile = INVALID_HANDLE_VALUE;
    }
    m_dwViewSize = 0;
    m_bOpen = FALSE;
}

BOOL CMemMappedFile::IsInView(const BYTE* p, DWORD nBytes) const
{
    if (m_pView == NULL || p < m_pView)
        return FALSE;
    DWORD offset = (DWORD)(p - m_pView);
    // Subtracting avoids the overflow that offset + nBytes could have. In a view of 100 bytes at
    // offset 98, 2 bytes pass and 3 do not.
    return offset <= m_dwViewSize && nBytes <= m_dwViewSize - offset;
}

void CMemMappedFile::RaiseAccessFault(const void* pAddress, BOOL bWrite) const
{
    EXCEPTION_RECORD record;
    memset(&record, 0, sizeof(record));
    record.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
    record.ExceptionAddress = __builtin_return_address(0);
    record.NumberParameters = 2;
    record.ExceptionInformation[0] = bWrite ? 1 : 0;
    record.ExceptionInformation[1] = (ULONG_PTR)pAddress;
    EXCEPTION_POINTERS pointers = { &record, NULL };
    MemSeTranslator(record.ExceptionCode, &pointers);
    throw CMemAccessException(record);   // not reached: the translator throws
}

BYTE CMemMappedFile::ReadByte(const BYTE* p) const
{
    if (!IsInView(p))
        RaiseAccessFault(p, FALSE);
    return *p;
}

void CMemMappedFile::ReadBytes(const BYTE* p, void* pOut, DWORD nBytes) const
{
    if (!IsInView(p, nBytes)) {
        // The fault is at the first byte that lies outside the view.
        const BYTE* pFault = p;
        while (IsInView(pFault))
            pFault++;
        RaiseAccessFault(pFault, FALSE);
    }
    memcpy(pOut, p, nBytes);
}

void CMemMappedFile::WriteByte(BYTE* p, BYTE value)
{
    if (!IsInView(p))
        RaiseAccessFault(p, TRUE);
    *p = value;
}

void CMemMappedFile::WriteBytes(BYTE* p, const void* pIn, DWORD nBytes)
{
    if (!IsInView(p, nBytes)) {
        // For 8 bytes at offset 96 of a 100-byte view this walks to offset 100 and reports that
        // address; none of the 8 bytes is written.
        BYTE* pFault = p;
        while (IsInView(pFault))
            pFault++;
        RaiseAccessFault(pFault, TRUE);
    }
    memcpy(p, pIn, nBytes);
}
