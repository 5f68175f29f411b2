// Preferences, the map test's note, the registry map list, the Save As
// HTML Map question and the About box, worked through their windows.
#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "map_test_util.h"
#include "mapeditor/html_map_reader.h"
#include "mapeditor/info_dialogs.h"
#include "mapeditor/multi_map_dlg.h"
#include "mapeditor/prefs_dlg.h"
#include "mapeditor/registry_dlg.h"
#include "mapeditor/static_ctl.h"
#include "mapeditor/test_map_dlg.h"
#include "mapeditor/tessary_app.h"
#include "tessary_dialog_ids.h"
#include "tessary_ids.h"

namespace {

// Points the application's profile at its registry key and section. It has to run before
// SavePreferences or StoredPref, so that both use the same place.
CTessaryApp* AppWithProfile()
{
    CTessaryApp* app = GetTessaryApp();
    app->m_strSection.LoadString(IDS_PREF_SECTION);
    app->SetRegistryKey(IDS_REGISTRY_KEY);
    return app;
}

// Reads a preference from the registry and not from m_prefs, which shows whether it was really
// written. The odd default makes a missing value differ from those the tests store.
int StoredPref(UINT id)
{
    int value = -12345;
    GetTessaryApp()->GetProfileIntById(id, &value, -12345);
    return value;
}

}  // namespace

TEST(PreferencesDialog, CancelKeepsEverythingAndOkWritesIt)
{
    // A dialog cannot be created while the window class of one of its controls is unknown, so the
    // class is registered first.
    RegisterTessaryCtlClass();
    CTessaryApp* app = AppWithProfile();
    TessaryPrefs saved = app->m_prefs;
    app->m_prefs.defaultMapType = 1;   // CERN: hidden, yet kept
    app->m_prefs.fillType = 2;
    app->SavePreferences();
    // Changed after the save, so memory and registry now differ. If the new colour turns up in the
    // registry later, the dialog has written it.
    app->m_prefs.flybyColor = 0x123456;   // not yet in the registry

    int sel = -1;
    bool cernShown = true;
    {
        CPrefsDlg dlg;
        // DoModal blocks this thread until the window closes, so the driver is set up before it
        // and the function works the window meanwhile. The checks wait until the inner scope has
        // ended and the driver is finished.
        DialogDriver driver("General Preferences", [&](HWND h) {
            sel = (int)SendMessageA(GetDlgItem(h, IDC_PREF_FILL_TYPE), CB_GETCURSEL, 0, 0);
            cernShown = DialogDriver::Visible(h, IDC_FORMAT_CERN);
            DialogDriver::Click(h, IDC_PREF_AREA_PROMPT);
            DialogDriver::Click(h, IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    EXPECT_EQ(sel, 2);
    EXPECT_FALSE(cernShown);
    // The click changed the check box in the dialog, and Cancel must not carry it over to the
    // preferences.
    EXPECT_EQ(app->m_prefs.areaPrompt, saved.areaPrompt);
    EXPECT_NE(StoredPref(IDS_PREF_FLYBY_COLOR), 0x123456) << "Cancel writes nothing";

    bool swatchTransparent = false;
    std::string colourTitle;
    {
        CPrefsDlg dlg;
        DialogDriver driver("General Preferences", [&](HWND h) {
            // A click on a swatch reaches the dialog, which opens the colour choice.
            HWND swatch = GetDlgItem(h, IDC_PREF_FLYBY_COLOR);
            RECT r;
            GetWindowRect(swatch, &r);
            // HTTRANSPARENT hands the mouse to the window beneath, here the dialog. This message
            // takes screen coordinates, whereas the button message below takes client coordinates
            // of the dialog, hence the conversion between them.
            swatchTransparent = SendMessageA(swatch, WM_NCHITTEST, 0, MAKELPARAM(r.left + 2, r.top + 2)) == HTTRANSPARENT;
            POINT p = { r.left + 4, r.top + 4 };
            ScreenToClient(h, &p);
            // Posted and not sent: a sent message would return only after the colour choice had
            // closed, and nobody would be left to close it.
            PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
            // Waits at most 200 * 20 ms = 4 seconds for the colour window. If it does not come,
            // the title stays empty and the check at the end fails.
            for (int i = 0; i < 200 && colourTitle.empty(); i++) {
                Sleep(20);
                HWND colour = FindWindowA(NULL, "Color");
                if (colour != NULL && IsWindowVisible(colour)) {
                    colourTitle = "Color";
                    Sleep(100);
                    // Cancelling leaves the colour at 0x123456, which the check of the stored
                    // value relies on.
                    PostMessageA(colour, WM_COMMAND, IDCANCEL, 0);
                    Sleep(100);
                }
            }
            DialogDriver::Click(h, IDC_PREF_AREA_PROMPT);
            HWND combo = GetDlgItem(h, IDC_PREF_FILL_TYPE);
            SendMessageA(combo, CB_SETCURSEL, 4, 0);
            // CB_SETCURSEL sends no notification to the parent, so the message that a user's
            // choice would cause is sent by hand.
            SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDC_PREF_FILL_TYPE, CBN_CLOSEUP), (LPARAM)combo);
            DialogDriver::Click(h, IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    EXPECT_TRUE(swatchTransparent);
    EXPECT_EQ(colourTitle, "Color");
    EXPECT_EQ(app->m_prefs.areaPrompt, saved.areaPrompt ? 0 : 1);
    EXPECT_EQ(app->m_prefs.fillType, 4);
    // The hidden map type must pass through OK unchanged and not fall back to a visible choice.
    EXPECT_EQ(app->m_prefs.defaultMapType, 1);
    EXPECT_EQ(StoredPref(IDS_PREF_FLYBY_COLOR), 0x123456) << "OK writes every value";
    EXPECT_EQ(StoredPref(IDS_PREF_FILL_TYPE), 4);
    EXPECT_EQ(StoredPref(IDS_PREF_DEFAULT_MAP_TYPE), 1);
    // Memory and registry are both put back, as later tests share them.
    app->m_prefs = saved;
    app->SavePreferences();
}

TEST(TestNoteDialog, NeverShowIsStoredOnlyOnOk)
{
    CTessaryApp* app = AppWithProfile();
    int saved = app->m_prefs.neverShowWarning;
    app->m_prefs.neverShowWarning = 0;
    app->SavePreferences();
    // Cancel comes first on purpose: the stored value is still 0 then. After OK it is 1, and a
    // Cancel that wrote nothing could not be told from one that did.
    for (int answer : { IDCANCEL, IDOK }) {
        CTestNoteDlg dlg;
        DialogDriver driver("Test The Map", [&](HWND h) {
            DialogDriver::Click(h, IDC_NEVER_SHOW);
            DialogDriver::Click(h, answer);
        });
        EXPECT_EQ(dlg.DoModal(), answer);
        EXPECT_EQ(StoredPref(IDS_PREF_NEVER_SHOW_WARN), answer == IDOK ? 1 : 0);
    }
    app->m_prefs.neverShowWarning = saved;
    app->SavePreferences();
}

// The test window answers with each area's own hit test, in the map's
// order: an ellipse answers, and a circle over its whole box (the corner
// here lies outside the round shape, over a rectangle drawn later).
TEST(TestMapWindow, AnswersWithEachAreasOwnHitTest)
{
    RegisterTessaryCtlClass();
    CTessaryDoc doc;
    AddRect(doc, areaEllipse, 10, 100, 70, 140, "e.htm");
    AddRect(doc, areaCircle, 80, 80, 120, 120, "c.htm");
    AddRect(doc, areaRect, 100, 100, 160, 160, "r.htm");
    struct Probe {
        int x, y;
        const char* url;
    };
    // (117,117) is 17 from the circle's centre both ways, about 24 in all against a radius of 20,
    // yet inside the box and ahead of the rectangle. (300,250) hits nothing and gets the default
    // URL. (60,104) lies just outside the curve of the ellipse, as (20/30)² + (16/20)² is 1.08,
    // and still answers. Neighbouring probes expect different URLs, so an old text cannot pass for
    // a new answer.
    const Probe probes[] = {
        { 40, 120, "e.htm" }, { 117, 117, "c.htm" }, { 150, 150, "r.htm" }, { 300, 250, "d.htm" }, { 60, 104, "e.htm" },
    };
    std::vector<std::string> shown, expected;
    CTestMapDlg dlg;
    // The dialog gets pointers into the document, which therefore has to outlive it and keep its
    // areas unchanged.
    dlg.m_ppAreas = doc.m_pAreas;
    dlg.m_pnAreaCount = &doc.m_nAreaCount;
    dlg.m_strDefaultURL = "d.htm";
    {
        DialogDriver driver("", [&](HWND h) {
            for (const Probe& p : probes) {
                // Probes are in picture coordinates. They are moved by the corner of the picture
                // in the window and then converted to the screen.
                POINT pt = { dlg.m_rcPicture.left + p.x, dlg.m_rcPicture.top + p.y };
                ClientToScreen(h, &pt);
                int w = GetSystemMetrics(SM_CXSCREEN), hgt = GetSystemMetrics(SM_CYSCREEN);
                INPUT in = {};
                in.type = INPUT_MOUSE;
                in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
                // Absolute mouse positions run from 0 to 65535 across the screen, and half the
                // divisor is added to round to the nearest. On a screen 1024 wide, x = 512 gives
                // (33553920 + 511) / 1023 = 32800.
                in.mi.dx = (pt.x * 65535 + (w - 1) / 2) / (w - 1);
                in.mi.dy = (pt.y * 65535 + (hgt - 1) / 2) / (hgt - 1);
                SendInput(1, &in, sizeof(in));
                std::string text;
                // Polls for up to 2 seconds, as the window handles the move in its own time. On a
                // timeout the last text is kept and the final comparison shows it.
                for (int i = 0; i < 100 && (text = DialogDriver::Text(h, IDC_TEST_URL)) != p.url; i++)
                    Sleep(20);
                shown.push_back(text);
            }
            DialogDriver::Click(h, IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    for (const Probe& p : probes)
        expected.push_back(p.url);
    EXPECT_EQ(shown, expected);
}

TEST(RegistryMapDialog, ListsPicksAndDeletesMaps)
{
    std::string root = TESSARY_REGISTRY_MAP_ROOT;
    // Two empty keys are enough to be listed. Creating them needs write access to the local
    // machine's part of the registry.
    for (const char* name : { "Alpha", "Beta" }) {
        HKEY h;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, (root + name).c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &h,
                                  NULL),
                  0);
        RegCloseKey(h);
    }
    std::vector<std::string> before, after;
    // Each flag starts with the opposite of what is expected, so a driver that did not get through
    // its steps cannot pass the test.
    bool okAtStart = true, deleteAtStart = true, okAfterPick = false, readOnly = false;
    std::string question, title;
    auto listOf = [](HWND h) {
        std::vector<std::string> items;
        HWND list = GetDlgItem(h, IDC_MAP_LIST);
        for (int i = 0; i < (int)SendMessageA(list, LB_GETCOUNT, 0, 0); i++) {
            char item[128] = "";
            SendMessageA(list, LB_GETTEXT, i, (LPARAM)item);
            items.push_back(item);
        }
        return items;
    };
    auto pick = [](HWND h, const char* name) {
        HWND list = GetDlgItem(h, IDC_MAP_LIST);
        int i = (int)SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)name);
        SendMessageA(list, LB_SETCURSEL, i, 0);
        // LB_SETCURSEL does not notify the parent either. Without this message the dialog would
        // not learn of the choice and its buttons would stay disabled.
        SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDC_MAP_LIST, LBN_SELCHANGE), (LPARAM)list);
        Sleep(30);
    };
    {
        CRegMapDlg dlg(TRUE, NULL);
        DialogDriver driver("Open Map from Registry", [&](HWND h) {
            title = DialogDriver::Title(h);
            before = listOf(h);
            okAtStart = DialogDriver::Enabled(h, IDOK);
            deleteAtStart = DialogDriver::Enabled(h, IDC_REGISTRY_DELETE);
            readOnly = (GetWindowLongA(GetDlgItem(h, IDC_MAP_NAME), GWL_STYLE) & ES_READONLY) != 0;
            pick(h, "Alpha");
            okAfterPick = DialogDriver::Enabled(h, IDOK);
            DialogDriver::Click(h, IDC_REGISTRY_DELETE);
            // The dialog asks before it deletes. The answer has to be given before the list is
            // read again, or Alpha would still be in it.
            question = driver.AnswerBox(IDYES);
            after = listOf(h);
            pick(h, "Beta");
            DialogDriver::Click(h, IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_STREQ(dlg.m_strResultName, "Beta");
    }
    // Other maps may exist in the registry of the machine, so the tests look for the two names
    // instead of comparing whole lists.
    auto has = [](const std::vector<std::string>& v, const char* s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    };
    EXPECT_TRUE(has(before, "Alpha") && has(before, "Beta"));
    EXPECT_FALSE(okAtStart);
    EXPECT_FALSE(deleteAtStart);
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(okAfterPick);
    EXPECT_EQ(question, "Permanently delete this image map from the registry?");
    EXPECT_FALSE(has(after, "Alpha"));
    EXPECT_TRUE(has(after, "Beta"));
    // Alpha was deleted through the dialog, so one key is left to clean up.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, (root + "Beta").c_str());
}

TEST(SaveHtmlMapDialog, AsksOnlyForAnExactListedName)
{
    std::string path = TempFile("save as html.htm");
    ASSERT_TRUE(WriteText(path, "<HTML><BODY><MAP NAME=\"Main\"></MAP><MAP NAME=\"Other\"></MAP></BODY></HTML>"));
    CHtmlMapReader reader;
    ASSERT_TRUE(reader.Open(path.c_str()));
    // The dialog lists the maps that the reader has found, so the parsing must come before it is
    // shown.
    reader.ParseHtml();
    struct Case {
        const char* name;
        bool asks;
    };
    // An exact name asks before replacing. A name that differs in case or is just the beginning of
    // a listed one counts as new and raises no question.
    for (const Case& c : { Case{ "Main", true }, Case{ "main", false }, Case{ "Mai", false } }) {
        SCOPED_TRACE(c.name);
        std::string question;
        int listed = 0;
        bool okWhenEmpty = true;
        CString result;
        {
            CSaveHtmlMapDlg dlg;
            // The reader is borrowed and serves all three rounds, so it is closed after the loop.
            dlg.m_pReader = &reader;
            dlg.m_strResultName = "proposal";
            DialogDriver driver("Save As HTML Map", [&](HWND h) {
                listed = (int)SendMessageA(GetDlgItem(h, IDC_MAP_LIST), LB_GETCOUNT, 0, 0);
                // The proposal is cleared first to see OK disabled, and the name typed next
                // enables it again.
                DialogDriver::Type(h, IDC_MAP_NAME, "");
                okWhenEmpty = DialogDriver::Enabled(h, IDOK);
                DialogDriver::Type(h, IDC_MAP_NAME, c.name);
                DialogDriver::Click(h, IDOK);
                // Waiting for a box is limited to the case that shows one. Otherwise the question
                // stays empty, which is what the check below expects.
                if (c.asks)
                    question = driver.AnswerBox(IDYES);
            });
            EXPECT_EQ(dlg.DoModal(), IDOK);
            // Copied out because the dialog ends with this scope, while the checks wait until the
            // driver no longer writes its variables.
            result = dlg.m_strResultName;
        }   // the driver has finished
        EXPECT_STREQ(result, c.name);
        EXPECT_FALSE(okWhenEmpty);
        EXPECT_EQ(listed, 2);
        EXPECT_EQ(question, c.asks ? "Replace existing map?" : "");
    }
    reader.Close();
    DeleteFileA(path.c_str());
}

TEST(AboutDialog, ShowsThePictureAtItsSizeAndClosesOnAClick)
{
    int width = 0, height = 0;
    CAboutDlg dlg;
    DialogDriver driver("", [&](HWND h) {
        // A client rectangle starts at 0,0, so its right and bottom are the width and height
        // themselves.
        RECT r;
        GetClientRect(h, &r);
        width = r.right;
        height = r.bottom;
        PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    });
    // A click inside the window ends the dialog with 0, which is neither IDOK nor IDCANCEL.
    EXPECT_EQ(dlg.DoModal(), 0);
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 120);
}
