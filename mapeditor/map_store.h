// The common base of the map readers and writers: where a map lives (a file,
// or a key below the web server's image-map key in the registry), the read or
// write position in the mapped view, the map's format, and the vocabulary of
// the map formats from the string table.
#ifndef TESSARY_MAP_STORE_H
#define TESSARY_MAP_STORE_H

#include "mapeditor/mem_mapped_file.h"

// Map formats, numbered alike everywhere.
enum MapFormat { mapFormatNcsa = 0, mapFormatCern = 1, mapFormatCsim = 2 };

class CMapStore : public CMemMappedFile {
public:
    // The vocabulary, in the order of the table; the entries from
    // kwFormatNcsa on are lower case in a file store.
    enum Keyword {
        kwFileHeader,       // "TSIMFH", first header line
        kwNotice,           // "-", keyword of the notice lines
        kwVersion,
        kwTitle,
        kwDescription,
        kwAuthor,
        kwDate,
        kwPath,
        kwGif,              // the picture's file name
        kwFormat,
        kwEndOfHeader,      // "EOH"
        kwHeaderStart,      // "#$", start of every header line
        kwCernPrefix,       // prefix of CERN header and comment lines
        kwFormatNcsa,       // format names, indexed by the format
        kwFormatCern,
        kwRect,             // short form (file lines)
        kwRectangle,        // long form (registry lines)
        kwCircle,           // NCSA form
        kwCirc,             // CERN form
        kwPoly,
        kwPolygon,
        kwDefault,          // written
        kwDef,              // also read
        kwEllipse,
        kwPoint,
        kwCount
    };

    // What CreateRegKey did.  An error is never one of the dispositions.
    enum KeyOutcome {
        keyFailed = 0,
        keyCreated = REG_CREATED_NEW_KEY,
        keyOpened = REG_OPENED_EXISTING_KEY
    };

    explicit CMapStore(BOOL bRegistry);
    virtual ~CMapStore();

    virtual void Close() override;
    virtual BOOL OpenFile(LPCSTR lpszName, UINT nFlags, DWORD dwSize);

    // The key path of a map below HKEY_LOCAL_MACHINE; FALSE for a name that
    // would reach another key (a backslash after the leading ones) or none.
    static BOOL GetRegKeyPath(LPCSTR lpszMapName, CString& path);
    // Creates or opens the map's key with full access (for writing).
    KeyOutcome CreateRegKey(LPCSTR lpszMapName);
    // Opens an existing map's key for reading only.
    BOOL OpenRegKey(LPCSTR lpszMapName);
    // Deletes the map's key; the registry's result.
    static LONG DeleteRegKey(LPCSTR lpszMapName);

    const CString& GetKeyword(Keyword k) const { return m_strKeywords[k]; }

    int m_nFormat = mapFormatNcsa;
    BOOL m_bRegistry;
    HKEY m_hKey = NULL;
    DWORD m_dwDisposition = 0;
    LONG m_lRegError = ERROR_SUCCESS;   // the registry's answer to the last key operation
    BYTE* m_pPosition = NULL;
    CString m_strKeywords[kwCount];
};

#endif
