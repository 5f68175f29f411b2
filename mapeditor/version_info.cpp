// CVersionInfo.
#include "mapeditor/version_info.h"

#include <stdlib.h>
#include <string.h>

// Reads the program's version resource and turns it into a short display text. Load fills the
// number fields and m_szText only once every query has succeeded, so before that the text stays
// empty. The object owns the m_pData block and frees it in the destructor.
CVersionInfo::CVersionInfo()
{
    m_szText[0] = '\0';
    memset(&m_fixedInfo, 0, sizeof(m_fixedInfo));
}

CVersionInfo::~CVersionInfo()
{
    free(m_pData);
}

CString CVersionInfo::FormatText(int nMajor, int nMinor, int nThird, int nFourth, BOOL bPreRelease)
{
    CString text;
    if (bPreRelease) {
        text.Format("Beta %d", nFourth);
        return text;
    }
    // No dot parts the second and third numbers: 1, 2, 3, 0 gives "1.23", and a fourth number of 4
    // gives "1.23.4".
    text.Format("%d.%d%d", nMajor, nMinor, nThird);
    if (nFourth > 0) {
        CString fourth;
        fourth.Format(".%d", nFourth);
        text += fourth;
    }
    return text;
}

BOOL CVersionInfo::Load()
{
    char path[MAX_PATH];
    DWORD n = ::GetModuleFileNameA(NULL, path, MAX_PATH);
    // Rejects a path too short for the three-character overwrite below, or one cut off at
    // MAX_PATH.
    if (n < 3 || n >= MAX_PATH)
        return FALSE;
    memcpy(path + n - 3, "EXE", 3);
    DWORD handle = 0;
    DWORD size = ::GetFileVersionInfoSizeA(path, &handle);
    if (size == 0)
        return FALSE;
    // Releases the block of an earlier Load, so repeated calls do not leak.
    free(m_pData);
    m_pData = malloc(size);
    if (m_pData == NULL || !::GetFileVersionInfoA(path, handle, size, m_pData))
        return FALSE;
    VS_FIXEDFILEINFO* pFixed = NULL;
    UINT len = 0;
    if (!::VerQueryValueA(m_pData, "\\", (void**)&pFixed, &len) || pFixed == NULL || len < sizeof(VS_FIXEDFILEINFO))
        return FALSE;
    m_fixedInfo = *pFixed;
    // Each DWORD packs two numbers: 0x00010002 gives major 1 and minor 2.
    m_nMajor = HIWORD(m_fixedInfo.dwFileVersionMS);
    m_nMinor = LOWORD(m_fixedInfo.dwFileVersionMS);
    m_nThird = HIWORD(m_fixedInfo.dwFileVersionLS);
    m_nFourth = LOWORD(m_fixedInfo.dwFileVersionLS);
    m_bPreRelease = (m_fixedInfo.dwFileFlags & VS_FF_PRERELEASE) != 0;
    lstrcpynA(m_szText, FormatText(m_nMajor, m_nMinor, m_nThird, m_nFourth, m_bPreRelease), sizeof(m_szText));
    return TRUE;
}
