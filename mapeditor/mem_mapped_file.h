// A file mapped whole into memory, read and written through the view with
// bounds-checked accessors.  A read past the end of the view, or a write past
// the mapped size, raises CMemAccessException (the map readers take it as the
// end of the data); the exceptions carry the fault record a system fault
// would have, so that readers need not care where the fault came from.
#ifndef TESSARY_MEM_MAPPED_FILE_H
#define TESSARY_MEM_MAPPED_FILE_H

#include "mapeditor/framework/framework.h"

class CMemException {
public:
    explicit CMemException(const EXCEPTION_RECORD& record) : m_record(record) {}
    virtual ~CMemException() {}
    EXCEPTION_RECORD m_record;
};

class CMemAccessException : public CMemException {
public:
    explicit CMemAccessException(const EXCEPTION_RECORD& record);
    BOOL m_bWrite;        // the faulting access was a write
    void* m_pAddress;     // the inaccessible data address
};

class CMemPagingException : public CMemException {
public:
    explicit CMemPagingException(const EXCEPTION_RECORD& record) : CMemException(record) {}
};

// Turns a fault record into the exception of its kind and throws it:
// access violations and in-page errors; for any other code the system's
// unhandled-exception filter reports it and nothing is thrown.
void MemSeTranslator(unsigned int code, EXCEPTION_POINTERS* pExceptionPointers);

class CMemMappedFile : public CObject {
public:
    CMemMappedFile();
    virtual ~CMemMappedFile();

    // flags are CFile open flags: access (flags & 3), sharing (flags & 0x70),
    // CFile::modeCreate (open or create, never truncating).  size is the
    // mapping's size when creating; 0 maps the whole file.
    virtual BOOL Open(LPCSTR lpszName, UINT nFlags, DWORD dwSize, DWORD dwAttributes);
    // The file's size, or (DWORD)-1 when no file is open.
    virtual DWORD GetLength();
    virtual void Flush();
    virtual void Close();
    // Runs inside Close, after the view is gone and before the file handle
    // is closed; a writer cuts the file to its length here.
    virtual void Truncate() {}
    BYTE* GetData() const { return m_pView; }
    // Bytes that may be read or written through the view.
    DWORD GetViewSize() const { return m_dwViewSize; }

    BOOL IsInView(const BYTE* p, DWORD nBytes = 1) const;
    BYTE ReadByte(const BYTE* p) const;
    void ReadBytes(const BYTE* p, void* pOut, DWORD nBytes) const;
    void WriteByte(BYTE* p, BYTE value);
    void WriteBytes(BYTE* p, const void* pIn, DWORD nBytes);

protected:
    [[noreturn]] void RaiseAccessFault(const void* pAddress, BOOL bWrite) const;

    HANDLE m_hFile = INVALID_HANDLE_VALUE;
    HANDLE m_hMapping = NULL;
    BOOL m_bOpen = FALSE;
    BYTE* m_pView = NULL;
    DWORD m_dwViewSize = 0;
};

#endif
