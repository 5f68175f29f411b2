// CFile.
#include "mapeditor/framework/fwfile.h"

// Turns a failed file deletion into a thrown exception that holds the Windows error.
IMPLEMENT_DYNAMIC(CFileException, CException)

void CFile::Remove(LPCSTR lpszFileName)
{
    if (!::DeleteFileA(lpszFileName))
        throw new CFileException((LONG)::GetLastError());
}
