// CSysInfo and its one program-wide instance.
#include "mapeditor/sys_info.h"

// Asks Windows for its version while this global is constructed, before WinMain runs, and SetFrom
// turns the answer into fields.
CSysInfo gSysInfo;

CSysInfo::CSysInfo()
{
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    // On failure the fields keep their zero defaults.
    if (::GetVersionExA(&info))
        SetFrom(info);
}

void CSysInfo::SetFrom(const OSVERSIONINFOA& info)
{
    m_nMajorVersion = (int)info.dwMajorVersion;
    m_nMinorVersion = (int)info.dwMinorVersion;
    m_bWin32s = info.dwPlatformId == VER_PLATFORM_WIN32s;
    m_bNewShell = info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS ||
                  (info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion > 3);
}
