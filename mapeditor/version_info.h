// The program's version as text ("1.20", "1.23.4", "Beta 7"), read from
// its own version resource; shown in the About box and written into maps.
#ifndef TESSARY_VERSION_INFO_H
#define TESSARY_VERSION_INFO_H

#include "mapeditor/framework/framework.h"

class CVersionInfo : public CObject {
public:
    CVersionInfo();
    virtual ~CVersionInfo();

    BOOL Load();
    LPCSTR GetText() const { return m_szText; }
    // The text of a version: "Beta %d" with the fourth part for a
    // pre-release, else "%d.%d%d" and ".%d" when the fourth part is above 0.
    static CString FormatText(int nMajor, int nMinor, int nThird, int nFourth, BOOL bPreRelease);

    char m_szText[64];
    void* m_pData = NULL;
    VS_FIXEDFILEINFO m_fixedInfo;
    int m_nMajor = 0, m_nMinor = 0, m_nThird = 0, m_nFourth = 0;
    BOOL m_bPreRelease = FALSE;
};

#endif
