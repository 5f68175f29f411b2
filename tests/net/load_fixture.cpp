/* Helpers of the window-load tests (see load_fixture.h). */
#include "load_fixture.h"

#include <stdio.h>
#include <windows.h>

#include "core/app.h"
#include "core/async.h"
#include "core/prefs.h"
#include "core/window.h"
#include "lumeret_shell_ids.h"
#include "net/file.h"

// Works depth first, because Windows removes a directory only when it is empty. A path that does
// not exist finds nothing and passes quietly, so TEST_ScratchDir can call this on its first run.
void TEST_RemoveTree(const std::string &path)
{
    std::string base = path;
    if (!base.empty() && base.back() != '\\')
        base += '\\';
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((base + "*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string name = data.cFileName;
            // Following these two entries would recurse into the same directory or climb into its
            // parent.
            if (name == "." || name == "..")
                continue;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                TEST_RemoveTree(base + name);
            else
                DeleteFileA((base + name).c_str());
        } while (FindNextFileA(find, &data));
        // The search handle keeps the directory in use, so it is closed before the directory is
        // removed.
        FindClose(find);
    }
    RemoveDirectoryA(base.c_str());
}

std::string TEST_ScratchDir(const char *name)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    // GetTempPathA ends its result with a backslash, so the name follows directly.
    std::string path = std::string(temp) + name + "\\";
    TEST_RemoveTree(path);
    CreateDirectoryA(path.c_str(), 0);
    return path;
}

void TEST_WriteFile(const std::string &path, const std::string &bytes)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

std::string TEST_ReadFile(const std::string &path)
{
    std::string out;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        out.append(buffer, n);
    fclose(f);
    return out;
}

bool TEST_FileExists(const std::string &path)
{
    // Directories have attributes as well, so they count as existing.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string TEST_FileURL(const std::string &path)
{
    char buffer[2048];
    // The conversion works in place, hence the copy; a path beyond 2047 characters is cut.
    snprintf(buffer, sizeof buffer, "%s", path.c_str());
    FILE_LocalPathToURL(buffer, sizeof buffer);
    return std::string("file:///") + buffer;
}

// Pending messages are handled before each slice, so that windows keep up with the threads. With
// no threads at all it returns 1 without running a slice.
int TEST_RunUntilIdle(int maxSlices)
{
    for (int i = 0; i < maxSlices; i++) {
        MSG msg;
        while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (!ASYNC_AnyThreads())
            return 1;
        ASYNC_RunSlice();
    }
    // The last permitted slice may have ended the last thread, so the state is asked once more.
    return !ASYNC_AnyThreads();
}

std::string TEST_ErrorsText(WindowRecord *window)
{
    if (!window || !window->errorsWindow)
        return "";
    char text[8192] = "";
    GetDlgItemTextA(window->errorsWindow, IDC_ERRORS_TEXT, text, sizeof text);
    return text;
}

void TEST_CloseErrors(WindowRecord *window)
{
    // SendMessageA returns after the window has handled the message, so the caller can go on at
    // once.
    if (window && window->errorsWindow)
        SendMessageA(window->errorsWindow, WM_CLOSE, 0, 0);
}

void TEST_LoadSettings(void)
{
    gApp.instance = GetModuleHandleA(0);
    PREF_SetDefaults();
}
