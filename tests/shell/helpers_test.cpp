// The Helpers and Configure File Type dialogs through their real windows:
// the list (types of DDE viewers left out, equal descriptions kept apart),
// the text and buttons of a selection, adding, editing and deleting a type
// with the INI file following, the viewer table written at close, Browse,
// and Configure Helper of the Unhandled File Type dialog on a real load,
// whose new helper opens the next load of the type too.
#include <gtest/gtest.h>

#include <string.h>
#include <windows.h>

#include <string>

#include "core/app.h"
#include "core/async.h"
#include "core/hashlist.h"
#include "core/modallock.h"
#include "core/prefs.h"
#include "core/window.h"
#include "lumeret_shell_ids.h"
#include "net/load_fixture.h"
#include "net/loadurl.h"
#include "net/mime.h"
#include "prefdlg_fixture.h"
#include "shell/filetype.h"
#include "shell/frame.h"
#include "shell/helpers.h"
#include "shell_fixture.h"

namespace {

// Works the dialogs by messages, as a user would with the mouse, and checks each step in up to
// three places: the controls, the MIME table in memory and the INI file. Open shows the Helpers
// dialog; its Add and Edit buttons bring up the Configure File Type dialog, which is reached
// through DLG_FileTypeWindow until it closes. The fixture gives every test a scratch INI file and
// a new browser window, while the shell itself is started once for the suite. The test of the
// Unhandled File Type dialog stands outside the fixture and does its own starting and stopping.
std::string ListLine(HWND dialog, int line)
{
    char text[256] = "";
    SendDlgItemMessageA(dialog, IDC_HELPERS_LIST, LB_GETTEXT, line, (LPARAM)text);
    return text;
}

int ListCount(HWND dialog)
{
    return (int)SendDlgItemMessageA(dialog, IDC_HELPERS_LIST, LB_GETCOUNT, 0, 0);
}

// Gives the first line with exactly this text, or -1. Of several equal descriptions it finds only
// the topmost.
int LineOf(HWND dialog, const char *description)
{
    for (int i = 0; i < ListCount(dialog); i++)
        if (ListLine(dialog, i) == description)
            return i;
    return -1;
}

// LB_SETCURSEL does not notify the parent window, so the LBN_SELCHANGE that a click would cause is
// sent by hand. Without it the text and buttons would still belong to the earlier selection.
void SelectLine(HWND dialog, int line)
{
    SendDlgItemMessageA(dialog, IDC_HELPERS_LIST, LB_SETCURSEL, line, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_HELPERS_LIST, LBN_SELCHANGE),
                 (LPARAM)GetDlgItem(dialog, IDC_HELPERS_LIST));
}

class Helpers : public ::testing::Test {
protected:
    WindowRecord *w = 0;
    static void SetUpTestSuite() { TEST_StartShell(); }
    static void TearDownTestSuite() { TEST_StopShell(); }
    void SetUp() override
    {
        // The MIME table is global and the tests add to it and delete from it, so the settings are
        // loaded again before and after each test.
        TEST_LoadSettings();
        ASYNC_Init();
        UseScratchIni("lumeret-helpers.ini");
        FRAME_OpenNewWindow("about:blank", 0, 0, 0, 0, 0, 0);
        w = gWindowList;
        ASSERT_TRUE(w && w->frameWindow);
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion can leave dialogs open. The inner one is
        // cancelled first, since the Helpers dialog is disabled while it is up.
        if (DLG_FileTypeWindow())
            PressButton(DLG_FileTypeWindow(), IDCANCEL);
        if (gHelpersDialog)
            PressButton(gHelpersDialog, IDC_HELPERS_CLOSE);
        TEST_CloseAllWindows();
        // Closing the Helpers dialog writes the INI file, so the file is deleted only after that.
        DeleteFileA(gIniPath);
        TEST_LoadSettings();
    }
    // DLG_HelpersOpen returns while the dialog is still up, which lets the test go on to press its
    // buttons.
    HWND Open()
    {
        DLG_HelpersOpen(w->frameWindow);
        PumpMessages();
        return gHelpersDialog;
    }
};

TEST_F(Helpers, ListsTheTableWithoutDdeViewersAndSetsTextAndButtons)
{
    MimeType *dde = MIME_SetType("application/x-dde", "Registered Viewer", "", "binary", "", 0, "");
    // This mark keeps the type out of the list; its name and description play no part in that.
    dde->madeByRegistration = 1;
    MIME_SetType("www/present", "Presentation", "", "binary", "", 0, "");
    MIME_SetType("video/x-test", "Test Video", ".tvid", "binary", "player.exe %s", 0, "");
    HWND dialog = Open();
    ASSERT_TRUE(dialog);
    // The dialog acts as a modal one: while it is open its frame is disabled and the modal lock is
    // held.
    EXPECT_FALSE(IsWindowEnabled(w->frameWindow));
    EXPECT_TRUE(gModalLock.busy);
    EXPECT_EQ("HTML Documents", ListLine(dialog, 0));   // table order
    EXPECT_EQ(-1, LineOf(dialog, "Registered Viewer"));
    // Just the one registered type is missing, so the presentation type is listed although it
    // cannot be configured.
    EXPECT_EQ(HLIST_Count(gPrefs.mimeTypes) - 1, ListCount(dialog));
    EXPECT_FALSE(Enabled(dialog, IDC_HELPERS_EDIT));   // nothing selected
    EXPECT_FALSE(Enabled(dialog, IDC_HELPERS_DELETE));
    EXPECT_TRUE(Enabled(dialog, IDC_HELPERS_ADD));

    // Editing and deleting are allowed separately: the presentation type can be deleted but not
    // edited, and a type with built-in support can be edited but not deleted.
    struct { const char *line, *text; bool edit, del; } cases[] = {
        {"Presentation", "You may not configure a viewer for this file type", false, true},
        {"HTML Documents", "Support for this file type is built in", true, false},
        {"Test Video", "player.exe %s", true, true},
        {"GIF Images", "Support for this file type is built in", true, false},   // the image viewer
    };
    for (auto &c : cases) {
        SelectLine(dialog, LineOf(dialog, c.line));
        EXPECT_EQ(c.text, ControlText(dialog, IDC_HELPERS_TEXT)) << c.line;
        EXPECT_EQ(c.edit, Enabled(dialog, IDC_HELPERS_EDIT)) << c.line;
        EXPECT_EQ(c.del, Enabled(dialog, IDC_HELPERS_DELETE)) << c.line;
    }
    // Edit on the presentation type opens nothing.
    SelectLine(dialog, LineOf(dialog, "Presentation"));
    PressButton(dialog, IDC_HELPERS_EDIT);
    EXPECT_FALSE(DLG_FileTypeWindow());

    // The viewer table is written at close even when nothing changed.
    EXPECT_FALSE(IniExists());
    PressButton(dialog, IDC_HELPERS_CLOSE);
    EXPECT_FALSE(gHelpersDialog);
    EXPECT_TRUE(IsWindowEnabled(w->frameWindow));
    EXPECT_FALSE(gModalLock.busy);
    // The Viewers section holds numbered TYPE entries that name the types, TYPE0 being the first
    // of the table, and for each helper an entry under the type's own name.
    EXPECT_EQ("text/html", IniValue("Viewers", "TYPE0"));
    EXPECT_EQ("player.exe %s", IniValue("Viewers", "video/x-test"));
}

TEST_F(Helpers, AddEditAndDeleteATypeThroughConfigureFileType)
{
    HWND dialog = Open();
    ASSERT_TRUE(dialog);
    int lines = ListCount(dialog);

    // Add: OK only with a type; a text that is no type is refused.
    PressButton(dialog, IDC_HELPERS_ADD);
    HWND edit = DLG_FileTypeWindow();
    ASSERT_TRUE(edit);
    EXPECT_FALSE(IsWindowEnabled(dialog));
    // Adding shows a field to type the MIME type into; editing shows the type as fixed text in its
    // place.
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(edit, IDC_FT_MIME_TYPE)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(edit, IDC_FT_TYPE_NAME)));
    EXPECT_TRUE(Checked(edit, IDC_FT_BINARY));
    EXPECT_FALSE(Enabled(edit, IDOK));
    SetDlgItemTextA(edit, IDC_FT_MIME_TYPE, "not a type");
    // Any text enables OK; whether it is a MIME type is checked only when OK is pressed.
    EXPECT_TRUE(Enabled(edit, IDOK));
    {
        // The watcher has to exist before the button is pressed, because the message box holds up
        // PressButton until it is answered.
        MessageBoxWatcher boxes;
        PressButton(edit, IDOK);
        EXPECT_EQ(1, MessageBoxWatcher::count);
        EXPECT_EQ(0u, MessageBoxWatcher::lastText.find("'not a type' is not a MIME type"))
            << MessageBoxWatcher::lastText;
    }
    ASSERT_EQ(edit, DLG_FileTypeWindow());   // still open
    SetDlgItemTextA(edit, IDC_FT_MIME_TYPE, "application/x-sheet");
    SetDlgItemTextA(edit, IDC_FT_DESCRIPTION, "Spread Sheets");
    // The suffixes are stored in lower case with a blank after each one, so this becomes ".sht
    // .sheet ".
    SetDlgItemTextA(edit, IDC_FT_SUFFIXES, ".sht .SHEET");
    CheckRadioButton(edit, IDC_FT_BINARY, IDC_FT_TEXT, IDC_FT_TEXT);
    // Stored exactly as typed: the launcher alone reads the "%s".
    const char *command = "\"C:\\Program Files\\Sheets\\sheet.exe\" /view %s %d %n";
    SetDlgItemTextA(edit, IDC_FT_HELPER, command);
    PressButton(edit, IDOK);
    EXPECT_FALSE(DLG_FileTypeWindow());
    EXPECT_TRUE(IsWindowEnabled(dialog));
    MimeType *row = MIME_FindByName("application/x-sheet");
    ASSERT_TRUE(row);
    EXPECT_STREQ("Spread Sheets", row->description);
    EXPECT_STREQ(".sht .sheet ", row->suffixes);
    // The Text button is stored as the encoding "8bit".
    EXPECT_STREQ("8bit", ATOM_Name(row->encoding));
    EXPECT_STREQ(command, row->helperCommand);
    EXPECT_EQ(lines + 1, ListCount(dialog));
    // The new type is also selected, so its command shows in the Helpers dialog without a click.
    LRESULT selected = SendDlgItemMessageA(dialog, IDC_HELPERS_LIST, LB_GETCURSEL, 0, 0);
    EXPECT_EQ("Spread Sheets", ListLine(dialog, (int)selected));
    EXPECT_EQ(command, ControlText(dialog, IDC_HELPERS_TEXT));

    // Edit: the suffix list is replaced, not added to; Cancel keeps all.
    PressButton(dialog, IDC_HELPERS_EDIT);
    edit = DLG_FileTypeWindow();
    ASSERT_TRUE(edit);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(edit, IDC_FT_MIME_TYPE)));
    EXPECT_EQ("application/x-sheet", ControlText(edit, IDC_FT_TYPE_NAME));
    EXPECT_EQ(".sht .sheet ", ControlText(edit, IDC_FT_SUFFIXES));
    EXPECT_TRUE(Checked(edit, IDC_FT_TEXT));
    EXPECT_TRUE(Enabled(edit, IDOK));
    SetDlgItemTextA(edit, IDC_FT_SUFFIXES, ".changed");
    PressButton(edit, IDCANCEL);
    EXPECT_STREQ(".sht .sheet ", row->suffixes);
    PressButton(dialog, IDC_HELPERS_EDIT);
    edit = DLG_FileTypeWindow();
    SetDlgItemTextA(edit, IDC_FT_SUFFIXES, ".xs");
    SetDlgItemTextA(edit, IDC_FT_HELPER, "viewer.exe %s");
    PressButton(edit, IDOK);
    // The row is looked up again, so the test does not depend on the edit keeping the same record.
    row = MIME_FindByName("application/x-sheet");
    EXPECT_STREQ(".xs ", row->suffixes);
    EXPECT_STREQ("viewer.exe %s", row->helperCommand);
    EXPECT_EQ(row, MIME_FindBySuffix("xs"));
    // Replacing the list must also take the old suffix out of the lookup, or files ending in .sht
    // would still be given this type.
    EXPECT_EQ(nullptr, MIME_FindBySuffix("sht"));

    // Written at close; deleting then removes its entries at once.
    PressButton(dialog, IDC_HELPERS_CLOSE);
    EXPECT_EQ(".xs", IniValue("Suffixes", "application/x-sheet"));   // the reader drops the blank
    EXPECT_EQ("viewer.exe %s", IniValue("Viewers", "application/x-sheet"));
    EXPECT_EQ("Spread Sheets", IniValue("MIME Descriptions", "application/x-sheet"));
    // This entry is written by hand so that the deletion has something to remove from this section
    // as well.
    WritePrivateProfileStringA("HowToPresent", "application/x-sheet", "helper", gIniPath);
    dialog = Open();
    SelectLine(dialog, LineOf(dialog, "Spread Sheets"));
    PressButton(dialog, IDC_HELPERS_DELETE);
    EXPECT_EQ(nullptr, MIME_FindByName("application/x-sheet"));
    EXPECT_EQ(-1, LineOf(dialog, "Spread Sheets"));
    EXPECT_FALSE(Enabled(dialog, IDC_HELPERS_DELETE));
    for (const char *section : {"Suffixes", "Encodings", "MIME Descriptions", "HowToPresent"})
        EXPECT_EQ("<missing>", IniValue(section, "application/x-sheet")) << section;
    PressButton(dialog, IDC_HELPERS_CLOSE);
    // The numbered entries are written again at close, so the deleted type must not turn up under
    // any number from TYPE0 to TYPE19.
    for (int i = 0; i < 20; i++)
        EXPECT_NE("application/x-sheet", IniValue("Viewers", ("TYPE" + std::to_string(i)).c_str()));
}

TEST_F(Helpers, OctetStreamKeepsNoHelperAndEqualDescriptionsStayApart)
{
    MIME_SetType("application/octet-stream", "Binary Data", "", "binary", "", 0, "");
    MIME_SetType("application/x-one", "Same Words", ".one", "binary", "", 0, "");
    MIME_SetType("application/x-two", "Same Words", ".two", "binary", "", 0, "");
    HWND dialog = Open();
    SelectLine(dialog, LineOf(dialog, "Binary Data"));
    PressButton(dialog, IDC_HELPERS_EDIT);
    HWND edit = DLG_FileTypeWindow();
    ASSERT_TRUE(edit);
    SetDlgItemTextA(edit, IDC_FT_HELPER, "dump.exe %s");
    PressButton(edit, IDOK);
    // OK is accepted, but the command is dropped: a helper for this type would be given every kind
    // of unknown data.
    EXPECT_STREQ("", MIME_FindByName("application/octet-stream")->helperCommand);

    int first = LineOf(dialog, "Same Words");
    // The two types were added one after the other and the list follows the table, so their lines
    // are neighbours.
    SelectLine(dialog, first + 1);   // the second line of that description
    PressButton(dialog, IDC_HELPERS_EDIT);
    edit = DLG_FileTypeWindow();
    ASSERT_TRUE(edit);
    // The type must come from the position of the line; a search by description would find
    // application/x-one.
    EXPECT_EQ("application/x-two", ControlText(edit, IDC_FT_TYPE_NAME));
    SetDlgItemTextA(edit, IDC_FT_HELPER, "two.exe %s");
    PressButton(edit, IDOK);
    EXPECT_STREQ("two.exe %s", MIME_FindByName("application/x-two")->helperCommand);
    EXPECT_STREQ("", MIME_FindByName("application/x-one")->helperCommand);
}

TEST(HelperCommand, ChosenProgramIsQuotedOnlyWhenItHoldsABlank)
{
    char command[260];
    DLG_FileTypeHelperCommand("C:\\bin\\view.exe", command, sizeof command);
    EXPECT_STREQ("C:\\bin\\view.exe %s", command);
    // The quotes go around the path alone and "%s" stays outside them, so the file name remains an
    // argument of its own.
    DLG_FileTypeHelperCommand("C:\\Program Files\\View\\view.exe", command, sizeof command);
    EXPECT_STREQ("\"C:\\Program Files\\View\\view.exe\" %s", command);
}

// A timer procedure gets no pointer from its caller, so the path is handed over in a global.
std::string gProgram;
// Runs from the message loop of the file dialog while the test is held up in PressButton. As long
// as the box is not there it returns and tries again at the next tick.
void CALLBACK ChooseProgram(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND box = FindWindowA("#32770", "Select Helper Application");
    if (!box)
        return;
    // Stopped before the box is filled in, so that a later tick does not do it a second time.
    KillTimer(0, timer);
    SetDlgItemTextA(box, 0x480, gProgram.c_str());   // old and explorer-style name fields
    SetDlgItemTextA(box, 0x47c, gProgram.c_str());
    // Posted and not sent, so that this procedure returns before the dialog handles OK and closes.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

TEST_F(Helpers, BrowseFillsTheHelperWithTheChosenProgram)
{
    // The blank in the directory name makes the path one that has to be quoted.
    std::string dir = TEST_ScratchDir("lumeret browse");
    gProgram = dir + "tool.exe";
    TEST_WriteFile(gProgram, "MZ");
    HWND dialog = Open();
    PressButton(dialog, IDC_HELPERS_ADD);
    HWND edit = DLG_FileTypeWindow();
    ASSERT_TRUE(edit);
    // Must be set before Browse is pressed, as that call does not return until the file dialog has
    // closed.
    UINT_PTR timer = SetTimer(0, 0, 100, ChooseProgram);
    PressButton(edit, IDC_FT_BROWSE);
    // Stops the timer if the box was never found; otherwise it is already gone and the call
    // changes nothing.
    KillTimer(0, timer);
    EXPECT_EQ("\"" + gProgram + "\" %s", ControlText(edit, IDC_FT_HELPER));
    TEST_RemoveTree(dir);
}

// --- Configure Helper of the Unhandled File Type dialog.

HWND WaitForDialog(const char *title)
{
    // The dialog is opened by the load, so each round has to handle messages and also run a slice
    // of the load. After 2000 rounds without the dialog the result is 0.
    for (int i = 0; i < 2000; i++) {
        HWND dialog = FindWindowA("#32770", title);
        if (dialog && IsWindowVisible(dialog))
            return dialog;
        PumpMessages();
        ASYNC_RunSlice();
    }
    return 0;
}

std::string WaitForLine(const std::string &path)
{
    std::string text;
    // The helper is a process of its own and may still be writing, so the file counts as complete
    // only when it ends in a line end. After 100 waits of 100 ms, about ten seconds, whatever is
    // there is returned.
    for (int i = 0; i < 100 && (text.empty() || text.back() != '\n'); i++) {
        Sleep(100);
        text = TEST_ReadFile(path);
    }
    return text;
}

TEST(UnhandledConfigure, NewHelperOpensThisLoadAndTheNextOfTheType)
{
    TEST_StartShell();
    TEST_LoadSettings();
    ASYNC_Init();
    UseScratchIni("lumeret-configure.ini");
    std::string dir = TEST_ScratchDir("lumeret-configure");
    std::string local = dir + "data.ity";
    std::string out = dir + "helper-saw.txt";
    TEST_WriteFile(local, "data of no viewer");
    // The type is known but has no helper, which is what brings up the Unhandled File Type dialog.
    ASSERT_TRUE(MIME_SetType("application/x-ity", "Ity Data", ".ity", "binary", "", 0, ""));

    FRAME_OpenNewWindow(TEST_FileURL(local).c_str(), 0, 0, 0, 0, 0, 0);
    WindowRecord *w = gWindowList;
    HWND unhandled = WaitForDialog("Unhandled File Type");
    ASSERT_TRUE(unhandled);
    PressButton(unhandled, IDC_UNHANDLED_CONFIGURE);
    HWND edit = DLG_FileTypeWindow();
    ASSERT_TRUE(edit);
    EXPECT_FALSE(IsWindowEnabled(unhandled));
    EXPECT_EQ("application/x-ity", ControlText(edit, IDC_FT_TYPE_NAME));
    EXPECT_TRUE(Enabled(edit, IDOK));
    // This helper writes the file name it was given into a file, where the test can read it.
    std::string command = "cmd.exe /c echo %s>\"" + out + "\"";
    SetDlgItemTextA(edit, IDC_FT_HELPER, command.c_str());
    PressButton(edit, IDOK);
    EXPECT_EQ(1, TEST_RunUntilIdle());
    EXPECT_FALSE(IsWindow(unhandled));
    EXPECT_EQ(command, MIME_FindByName("application/x-ity")->helperCommand);
    // Written without a Helpers dialog being closed, so this way in has to save the viewer table
    // itself.
    EXPECT_EQ(command, IniValue("Viewers", "application/x-ity"));
    std::string seen = WaitForLine(out);
    EXPECT_NE(std::string::npos, seen.find(".it")) << seen;   // a copy of the data
    EXPECT_EQ("", TEST_ErrorsText(w));

    // The next load of the type goes to the helper without asking.
    DeleteFileA(out.c_str());
    // The first output file was deleted just before, so the line read below can only come from
    // this second load.
    ACC_LoadURL(w, TEST_FileURL(local).c_str(), 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(1, TEST_RunUntilIdle());
    EXPECT_FALSE(FindWindowA("#32770", "Unhandled File Type"));
    // This time the helper gets the path of the local file itself; the quotes around it were added
    // in place of "%s", as the command has none there.
    EXPECT_EQ("\"" + local + "\"\r\n", WaitForLine(out));

    TEST_StopShell();
    TEST_RemoveTree(dir);
    DeleteFileA(gIniPath);
    TEST_LoadSettings();
}

}  // namespace
