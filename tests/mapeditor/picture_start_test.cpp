// The editor started with a picture on its command line makes a new map on
// that picture at once: no picture prompt, no notice, and Save As proposes
// a map name rather than the picture's own.
#include <gtest/gtest.h>

#include <cstdlib>

#include "map_test_util.h"
#include "mapeditor/tessary_app.h"
#include "test_pictures.h"

namespace {

std::string EditorExe()
{
    const char* unix = getenv("TEST_BINARY_DIR");
    std::string path = std::string("Z:") + (unix ? unix : "") + "/tessary.exe";
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

struct Seen {
    DWORD process;
    std::vector<std::string> dialogs;
};

// Called by EnumWindows for each top-level window, with the Seen record passed as lp. It keeps the
// titles of visible windows of the system dialog class #32770 that belong to the started process,
// and returns TRUE so that the enumeration goes on.
BOOL CALLBACK NoteDialog(HWND h, LPARAM lp)
{
    Seen* seen = (Seen*)lp;
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    char cls[32], title[256];
    GetClassNameA(h, cls, sizeof(cls));
    GetWindowTextA(h, title, sizeof(title));
    // The picture loader's progress box is no question to the user.
    if (pid == seen->process && strcmp(cls, "#32770") == 0 && IsWindowVisible(h) && strcmp(title, "Loading Image") != 0)
        seen->dialogs.push_back(title);
    return TRUE;
}

}  // namespace

TEST(PictureStart, APictureOnTheCommandLineStartsAMapOnIt)
{
    std::string picture = TempFile("start pic.gif");
    ASSERT_TRUE(WriteTempFile(picture, MakeGif(16, 12, 2, PatternPixels(16, 12, 4))));
    std::string exe = EditorExe();
    // Both paths are quoted because the picture's name has a space in it and would otherwise reach
    // the editor as two arguments.
    std::string cmd = "\"" + exe + "\" \"" + picture + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessA(exe.c_str(), &cmd[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi));
    CloseHandle(pi.hThread);

    HWND child = NULL, main = NULL;
    Seen seen = { pi.dwProcessId, {} };
    // Polls every 100 ms for at most 20 seconds, ending early when the child window or a dialog
    // appears.
    for (int t = 0; t < 20000 && child == NULL; t += 100) {
        Sleep(100);
        seen.dialogs.clear();
        EnumWindows(NoteDialog, (LPARAM)&seen);
        if (!seen.dialogs.empty())
            break;   // a prompt or notice: the fault
        main = FindWindowA("TessaryMainFrame", NULL);
        HWND client = main ? FindWindowExA(main, NULL, "MDIClient", NULL) : NULL;
        // The exact title covers both halves of the check: the picture's name and a map that has
        // no file name yet.
        child = client ? FindWindowExA(client, NULL, NULL, "start pic.gif / <untitled.MAP>") : NULL;
    }
    EXPECT_TRUE(seen.dialogs.empty()) << "dialog shown: " << (seen.dialogs.empty() ? "" : seen.dialogs[0]);
    EXPECT_NE(child, (HWND)NULL);
    if (main != NULL)
        PostMessageA(main, WM_CLOSE, 0, 0);
    // An editor that has not ended after 10 seconds, or that got no WM_CLOSE because its main
    // window was not found, is ended by force so that it does not outlive the test.
    if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
    DeleteFileA(picture.c_str());

    // Quotes around the name and the case of the extension do not matter, but the extension must
    // end the name: .gif before .map or inside a folder name does not count.
    EXPECT_TRUE(CTessaryApp::IsPictureName("\"C:\\a b\\pic.JPEG\""));
    EXPECT_TRUE(CTessaryApp::IsPictureName("pic.gif"));
    EXPECT_FALSE(CTessaryApp::IsPictureName("pic.gif.map"));
    EXPECT_FALSE(CTessaryApp::IsPictureName("C:\\x.gif\\map"));

    CTessaryDoc doc;
    doc.m_strImageName = "start pic.gif";
    EXPECT_STREQ(doc.ProposedMapName(), "start pic.map");
    doc.m_mapInfo.format = mapFormatCsim;
    EXPECT_STREQ(doc.ProposedMapName(), "start pic.htm");
}
