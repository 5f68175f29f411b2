// What the tests of the settings dialogs share: pumping messages, pressing
// buttons, reading controls, a scratch INI file and answering the message
// boxes that refuse a typed value.
#ifndef TESTS_SHELL_PREFDLG_FIXTURE_H
#define TESTS_SHELL_PREFDLG_FIXTURE_H

#include <stdio.h>
#include <windows.h>

#include <string>

#include "core/app.h"

// Dispatches every waiting message.
inline void PumpMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

inline void PressButton(HWND dialog, int id)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
    PumpMessages();
}

inline std::string ControlText(HWND dialog, int id)
{
    char text[2048] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

inline bool Checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

inline bool Enabled(HWND dialog, int id)
{
    return IsWindowEnabled(GetDlgItem(dialog, id)) != 0;
}

// Points gIniPath at a new, empty file of the temporary directory.
inline std::string UseScratchIni(const char *name)
{
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    std::string path = std::string(dir) + name;
    DeleteFileA(path.c_str());
    snprintf(gIniPath, sizeof gIniPath, "%s", path.c_str());
    return path;
}

inline std::string IniValue(const char *section, const char *key)
{
    char value[2048];
    GetPrivateProfileStringA(section, key, "<missing>", value, sizeof value, gIniPath);
    return value;
}

inline bool IniExists()
{
    return GetFileAttributesA(gIniPath) != INVALID_FILE_ATTRIBUTES;
}

// Message boxes of the program (caption "Quorin") are answered with OK
// while the watcher runs; it counts them and keeps the text of the last.
struct MessageBoxWatcher {
    static inline int count = 0;
    static inline std::string lastText;
    UINT_PTR timer;
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        HWND box = FindWindowA("#32770", "Quorin");
        if (!box)
            return;
        char text[512] = "";
        // the text control of the box: 0xFFFF, or 100 in Wine's own template
        if (!GetDlgItemTextA(box, 0xFFFF, text, sizeof text))
            GetDlgItemTextA(box, 100, text, sizeof text);
        lastText = text;
        count++;
        EndDialog(box, IDOK);
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
    MessageBoxWatcher()
    {
        count = 0;
        lastText.clear();
        timer = SetTimer(0, 0, 50, Tick);
    }
    ~MessageBoxWatcher() { KillTimer(0, timer); }
};

#endif
