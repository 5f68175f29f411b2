// CMapStore.
#include "mapeditor/map_store.h"

#include "mapeditor/tessary_app.h"
#include "tessary_ids.h"

// The position in this table is the keyword's number in the enum, so both must be changed together
// and in the same order. Entries from kwFormatNcsa onward are lower-cased for files.
static const UINT kKeywordIds[CMapStore::kwCount] = {
    IDS_MAP_FILE_HEADER, IDS_MAP_NOTICE, IDS_MAP_VERSION, IDS_MAP_TITLE, IDS_MAP_DESCRIPTION, IDS_MAP_AUTHOR,
    IDS_MAP_DATE, IDS_MAP_PATH, IDS_MAP_GIF, IDS_MAP_FORMAT, IDS_MAP_END_OF_HEADER, IDS_MAP_HEADER_START,
    IDS_MAP_CERN_PREFIX, IDS_FORMAT_NCSA, IDS_FORMAT_CERN, IDS_KIND_RECT, IDS_KIND_RECTANGLE, IDS_KIND_CIRCLE,
    IDS_KIND_CIRC, IDS_KIND_POLY, IDS_KIND_POLYGON, IDS_KIND_DEFAULT, IDS_KIND_DEF, IDS_KIND_ELLIPSE, IDS_KIND_POINT,
};

CMapStore::CMapStore(BOOL bRegistry) : m_bRegistry(bRegistry)
{
    for (int i = 0; i < kwCount; i++) {
        m_strKeywords[i].LoadString(kKeywordIds[i]);
        if (!bRegistry && i >= kwFormatNcsa)
            m_strKeywords[i].MakeLower();
    }
}

CMapStore::~CMapStore()
{
    if (m_hKey != NULL)
        ::RegCloseKey(m_hKey);
}

BOOL CMapStore::OpenFile(LPCSTR lpszName, UINT nFlags, DWORD dwSize)
{
    if (!Open(lpszName, nFlags, dwSize, 0))
        return FALSE;
    // Reading or writing starts at the beginning of the view; after a failed open the old position
    // stays.
    m_pPosition = GetData();
    return TRUE;
}

void CMapStore::Close()
{
    if (m_bRegistry) {
        if (m_hKey != NULL) {
            ::RegCloseKey(m_hKey);
            // Clearing the handle keeps the destructor from closing the key a second time.
            m_hKey = NULL;
        }
        return;
    }
    CMemMappedFile::Close();
}

// Leading backslashes are dropped, so "\name" and "name" mean the same map. An inner backslash is
// refused, which keeps each map one level below the root. An empty name is refused too, because
// the path would then be the root itself, and DeleteRegKey uses this path.
BOOL CMapStore::GetRegKeyPath(LPCSTR lpszMapName, CString& path)
{
    CString name(lpszMapName);
    int skip = 0;
    while (skip < name.GetLength() && name[skip] == '\\')
        skip++;
    name = name.Mid(skip);
    if (name.IsEmpty() || name.Find('\\') >= 0)
        return FALSE;
    path = CString(TESSARY_REGISTRY_MAP_ROOT) + name;
    return TRUE;
}

CMapStore::KeyOutcome CMapStore::CreateRegKey(LPCSTR lpszMapName)
{
    CString path;
    if (!GetRegKeyPath(lpszMapName, path)) {
        m_lRegError = ERROR_INVALID_NAME;
        return keyFailed;
    }
    // An object holds one key at a time, so a key from an earlier call is closed before its handle
    // is overwritten.
    if (m_hKey != NULL) {
        ::RegCloseKey(m_hKey);
        m_hKey = NULL;
    }
    m_lRegError = ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, (LPSTR) "", REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                    NULL, &m_hKey, &m_dwDisposition);
    if (m_lRegError != ERROR_SUCCESS) {
        m_hKey = NULL;
        return keyFailed;
    }
    // The disposition tells a new map from one that already existed under this name.
    return m_dwDisposition == REG_CREATED_NEW_KEY ? keyCreated : keyOpened;
}

BOOL CMapStore::OpenRegKey(LPCSTR lpszMapName)
{
    CString path;
    if (!GetRegKeyPath(lpszMapName, path)) {
        m_lRegError = ERROR_INVALID_NAME;
        return FALSE;
    }
    if (m_hKey != NULL) {
        ::RegCloseKey(m_hKey);
        m_hKey = NULL;
    }
    // Unlike CreateRegKey, this fails when the key does not exist, and it asks for read access
    // only.
    m_lRegError = ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &m_hKey);
    if (m_lRegError != ERROR_SUCCESS) {
        m_hKey = NULL;
        return FALSE;
    }
    return TRUE;
}

// The error code is returned directly and m_lRegError keeps its value. A key held open by this
// object is not closed here.
LONG CMapStore::DeleteRegKey(LPCSTR lpszMapName)
{
    CString path;
    if (!GetRegKeyPath(lpszMapName, path))
        return ERROR_INVALID_NAME;
    return ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, path);
}
