// CFile: the open-mode flags that the editor's file classes take, and the
// file operations the editor calls by name.
#ifndef FW_FILE_H
#define FW_FILE_H

#include <windows.h>

#include "mapeditor/framework/fwobject.h"

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    explicit CFileException(LONG lOsError = 0) : m_lOsError(lOsError) {}
    LONG m_lOsError;
};

class CFile : public CObject {
public:
    enum OpenFlags {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
    };

    // Deletes a file; throws CFileException when it cannot.
    static void Remove(LPCSTR lpszFileName);
};

#endif
