// Facts about the running system that start-up and the file dialog consult,
// read once when the program starts.
#ifndef TESSARY_SYS_INFO_H
#define TESSARY_SYS_INFO_H

#include "mapeditor/framework/framework.h"

class CSysInfo : public CObject {
public:
    CSysInfo();
    // Fills the fields from an OSVERSIONINFO (separate so that every platform can be tried).
    void SetFrom(const OSVERSIONINFOA& info);

    BOOL m_bNewShell = FALSE;   // Windows 95, or Windows NT 4 and later
    BOOL m_bWin32s = FALSE;
    int m_nMajorVersion = 0;
    int m_nMinorVersion = 0;
};

extern CSysInfo gSysInfo;

#endif
