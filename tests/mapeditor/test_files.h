// Scratch files of the editor's tests, in the temporary directory.
#ifndef TESSARY_TEST_FILES_H
#define TESSARY_TEST_FILES_H

#include <windows.h>

#include <string>
#include <vector>

inline std::string TempFile(const char* name)
{
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    return std::string(dir) + name;
}

// Writes the bytes (none: an empty file); false when the file cannot be made.
inline bool WriteTempFile(const std::string& path, const std::vector<BYTE>& bytes = {})
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD n = 0;
    bool ok = bytes.empty() || (::WriteFile(h, bytes.data(), (DWORD)bytes.size(), &n, NULL) && n == bytes.size());
    CloseHandle(h);
    return ok;
}

#endif
