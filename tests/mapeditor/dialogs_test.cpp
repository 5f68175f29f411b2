// The editor's dialogs worked through their real windows: what each shows,
// what it refuses, and what its buttons leave behind.
#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "map_test_util.h"
#include "mapeditor/area_dialogs.h"
#include "mapeditor/info_dialogs.h"
#include "mapeditor/snap_grid.h"
#include "mapeditor/static_ctl.h"
#include "mapeditor/tessary_app.h"
#include "tessary_dialog_ids.h"
#include "tessary_ids.h"

// Runs the real dialogs modally on the test's thread while a DialogDriver works them from a helper
// thread. The driver has to exist before DoModal, which blocks until the driver's steps close the
// window, and it finds the dialog by its exact title. The steps copy what they see into locals
// before the closing click, and the test compares these once DoModal has returned. The grid and
// guides tests also go through the stored preferences, so they set up the app's profile first.
TEST(MapInfoDialog, ShowsTheMapAndRefusesAClientSideMapWithoutTitle)
{
    MapInfo info;
    info.format = mapFormatCern;   // can come from the preferences
    info.author = "Ann";
    info.image = "HOME.GIF";
    info.defaultURL = "http://example.invalid/";
    std::string shown[4], boxText;
    bool cernVisible = true, ncsaChecked = false;
    {
        CMapInfoDlg dlg;
        // The dialog keeps the pointer: OK writes its results into info itself, which the checks
        // below read. The empty path is what shows as "<untitled>".
        dlg.SetMapInfo(&info, "");
        // The steps can use driver although it is still being constructed here, because they run
        // only once the dialog is found, and that needs the DoModal below.
        DialogDriver driver("Info about this Mapfile", [&](HWND h) {
            shown[0] = DialogDriver::Text(h, IDC_INFO_FILENAME);
            shown[1] = DialogDriver::Text(h, IDC_INFO_IMAGE);
            shown[2] = DialogDriver::Text(h, IDC_INFO_AUTHOR);
            shown[3] = DialogDriver::Text(h, IDC_URL);
            cernVisible = DialogDriver::Visible(h, IDC_FORMAT_CERN);
            // A client-side map needs a title: the dialog stays open.
            DialogDriver::Click(h, IDC_FORMAT_CSIM);
            // The click is posted, so the helper does not wait for it and is free to answer the
            // box that the refused OK opens.
            DialogDriver::Click(h, IDOK);
            boxText = driver.AnswerBox(IDOK);
            DialogDriver::Type(h, IDC_INFO_TITLE, "main");
            DialogDriver::Type(h, IDC_INFO_DESCRIPTION, "two\r\nlines");
            DialogDriver::Click(h, IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    EXPECT_EQ(shown[0], "<untitled>");
    EXPECT_EQ(shown[1], "HOME.GIF");
    EXPECT_EQ(shown[2], "Ann");
    EXPECT_EQ(shown[3], "http://example.invalid/");
    EXPECT_FALSE(cernVisible);
    EXPECT_EQ(boxText, "Client Side Image Maps (CSIMs) require a title!");
    EXPECT_EQ(info.format, mapFormatCsim);
    EXPECT_STREQ(info.title, "main");
    EXPECT_STREQ(info.description, "two\r\nlines");

    // A CERN map stays CERN until another format is pressed; with NCSA an
    // empty title is accepted.
    info.title.Empty();
    for (bool pressNcsa : { false, true }) {
        info.format = mapFormatCern;
        CMapInfoDlg dlg;
        dlg.SetMapInfo(&info, "C:\\maps\\a.map");
        DialogDriver driver("Info about this Mapfile", [&](HWND h) {
            shown[0] = DialogDriver::Text(h, IDC_INFO_FILENAME);
            ncsaChecked = DialogDriver::Checked(h, IDC_FORMAT_NCSA);
            if (pressNcsa)
                DialogDriver::Click(h, IDC_FORMAT_NCSA);
            DialogDriver::Click(h, IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(shown[0], "C:\\maps\\a.map");
        EXPECT_FALSE(ncsaChecked) << "the hidden CERN radio holds the check";
        EXPECT_EQ(info.format, pressNcsa ? mapFormatNcsa : mapFormatCern);
    }

    // Cancel changes nothing.
    {
        CMapInfoDlg dlg;
        dlg.SetMapInfo(&info, "a.map");
        DialogDriver driver("Info about this Mapfile", [&](HWND h) {
            DialogDriver::Type(h, IDC_INFO_AUTHOR, "Bob");
            DialogDriver::Click(h, IDCANCEL);
        });
        // "Bob" was in the edit when Cancel was pressed, so the author below shows that edits
        // reach info through OK alone.
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    EXPECT_STREQ(info.author, "Ann");
}

TEST(MissingImageDialog, NamesThePictureOrLeavesOneBlank)
{
    // The format has no blanks around %s, so the inserted part brings its own: a quoted name with
    // a blank on each side, or a single blank when there is no name.
    const char* format = "I'm unable to locate the image file%sthat goes with this map.";
    EXPECT_STREQ(CMissingImageDlg::Sentence(format, "HOME.GIF"),
                 "I'm unable to locate the image file 'HOME.GIF' that goes with this map.");
    EXPECT_STREQ(CMissingImageDlg::Sentence(format, ""), "I'm unable to locate the image file that goes with this map.");
    // Percent signs in a file name must come out as they stand; using the name as a format string
    // would read arguments that do not exist.
    EXPECT_STREQ(CMissingImageDlg::Sentence(format, "%s%n.gif"),
                 "I'm unable to locate the image file '%s%n.gif' that goes with this map.");
    std::string text;
    CMissingImageDlg dlg;
    dlg.m_strImageName = "HOME.GIF";
    DialogDriver driver("Missing Image", [&](HWND h) {
        text = DialogDriver::Text(h, IDC_MISSING_TEXT);
        DialogDriver::Click(h, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(text, "I'm unable to locate the image file 'HOME.GIF' that goes with this map. You will have to "
                    "manually find it for me!");
}

TEST(AreaSettingsDialog, KindTextsButtonsAndResults)
{
    CTessaryDoc doc;
    CMapArea* circle = AddRect(doc, areaCircle, 10, 20, 51, 61, "", "old");
    CMapArea* point = AddRect(doc, areaPoint, 95, 75, 106, 86, "p.htm");
    CMapArea* poly = AddPolygon(doc, { { 1, 1 }, { 9, 1 }, { 5, 7 } }, "t.htm");
    struct Shown {
        std::string title, type, position, dimensions;
        bool ok, up, down;
    };
    auto look = [](HWND h) {
        // Shown is filled by position, so this order must follow its members; two swapped flags
        // would still compile.
        return Shown{ DialogDriver::Title(h),
                      DialogDriver::Text(h, IDC_AREA_TYPE),
                      DialogDriver::Text(h, IDC_AREA_POSITION),
                      DialogDriver::Text(h, IDC_AREA_DIMENSIONS),
                      DialogDriver::Enabled(h, IDOK),
                      DialogDriver::Enabled(h, IDC_AREA_UP),
                      DialogDriver::Enabled(h, IDC_AREA_DOWN) };
    };

    // Number 4 of 5, no URL yet: OK waits for one; Down goes to 5, the last.
    Shown first, typed, down;
    {
        CAreaSettingsDlg dlg;
        dlg.m_pArea = circle;
        dlg.m_nNumber = 4;
        dlg.m_nCount = 5;
        // Down changes the title to "Area #5 Settings", but the driver goes on with the window
        // handle it found under the first title.
        DialogDriver driver("Area #4 Settings", [&](HWND h) {
            first = look(h);
            DialogDriver::Type(h, IDC_URL, "c.htm");
            typed = look(h);
            DialogDriver::Click(h, IDC_AREA_DOWN);
            down = look(h);
            DialogDriver::Type(h, IDC_COMMENT, "new comment");
            DialogDriver::Click(h, IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        // Down changes only the number, which is left here for the caller. The dialog stays on the
        // same area, so the URL and comment typed before and after the click both end up in
        // circle.
        EXPECT_EQ(dlg.m_nNumber, 5);
    }
    EXPECT_EQ(first.type, "Circle");
    EXPECT_EQ(first.position, "(10, 20) - (51, 61)");
    // The box is 51 - 10 = 41 wide and as high; half of that is 20.5, and the radius is shown as a
    // whole 20.
    EXPECT_EQ(first.dimensions, "rX=20, rY=20");
    EXPECT_FALSE(first.ok);
    EXPECT_TRUE(first.up);
    EXPECT_TRUE(first.down);
    EXPECT_TRUE(typed.ok);
    EXPECT_EQ(down.title, "Area #5 Settings");
    EXPECT_TRUE(down.up);
    EXPECT_FALSE(down.down);
    EXPECT_STREQ(circle->m_strURL, "c.htm");
    EXPECT_STREQ(circle->m_strComment, "new comment");

    // The only area: neither Up nor Down; clearing the URL takes OK away.
    Shown only, cleared;
    {
        CAreaSettingsDlg dlg;
        dlg.m_pArea = point;
        dlg.m_nNumber = 1;
        dlg.m_nCount = 1;
        DialogDriver driver("Area #1 Settings", [&](HWND h) {
            only = look(h);
            DialogDriver::Type(h, IDC_URL, "");
            cleared = look(h);
            DialogDriver::Click(h, IDOK);   // disabled: nothing happens
            DialogDriver::Click(h, IDC_AREA_DELETE);
        });
        // Delete ends the dialog with its own id. Had the click on the disabled OK closed it
        // first, the result would be IDOK.
        EXPECT_EQ(dlg.DoModal(), IDC_AREA_DELETE);
    }
    EXPECT_EQ(only.type, "Point");
    // Midway between 95 and 106 is 100.5, and between 75 and 86 it is 80.5; a point shows the
    // whole numbers, not its box.
    EXPECT_EQ(only.position, "100, 80");
    EXPECT_EQ(only.dimensions, "not applicable");
    EXPECT_TRUE(only.ok);
    EXPECT_FALSE(only.up);
    EXPECT_FALSE(only.down);
    EXPECT_FALSE(cleared.ok);
    EXPECT_STREQ(point->m_strURL, "p.htm") << "Delete stores nothing";

    // Longer texts than 128 characters cannot be typed in.
    std::string longURL(200, 'u'), kept;
    {
        CAreaSettingsDlg dlg;
        dlg.m_pArea = poly;
        dlg.m_nNumber = 2;
        dlg.m_nCount = 3;
        DialogDriver driver("Area #2 Settings", [&](HWND h) {
            kept = DialogDriver::Text(h, IDC_AREA_DIMENSIONS);
            // An edit's length limit does not apply to WM_SETTEXT, so Type would get past it.
            // Replacing the selection is held to the limit as typing is.
            SendMessageA(GetDlgItem(h, IDC_URL), EM_REPLACESEL, TRUE, (LPARAM)longURL.c_str());
            DialogDriver::Click(h, IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    EXPECT_EQ(kept, "points=3");
    // Only the upper bound is checked, as the text already in the edit may take part of the room.
    EXPECT_LE(poly->m_strURL.GetLength(), 128);
}

namespace {

// Sends the shared app's profile calls to the registry, under the section the preferences use. A
// test must call this before it makes a dialog that loads or saves settings.
CTessaryApp* AppWithProfile()
{
    CTessaryApp* app = GetTessaryApp();
    app->m_strSection.LoadString(IDS_PREF_SECTION);
    app->SetRegistryKey(IDS_REGISTRY_KEY);
    return app;
}

}  // namespace

TEST(GridSettingsDialog, SizesAreAtLeastOneAndOffsetsAsTyped)
{
    CTessaryApp* app = AppWithProfile();
    // A copy, taken before anything is changed: it gives the expected start values and is put back
    // at the end.
    CSnapGrid saved = app->m_prefs.snapGrid;
    // Set here so that the radio checked at the start does not depend on the preferences in force.
    app->m_prefs.snapGrid.m_nVisibility = CSnapGrid::crosses;
    std::string width;
    bool crossesChecked = false;
    {
        CGridSettingsDlg dlg;
        DialogDriver driver("Grid Settings", [&](HWND h) {
            width = DialogDriver::Text(h, IDC_GRID_WIDTH);
            crossesChecked = DialogDriver::Checked(h, IDC_GRID_CROSSES);
            // This click toggles the box, so the check below expects the opposite of the saved
            // state, whichever that was.
            DialogDriver::Click(h, IDC_GRID_ENABLED);
            DialogDriver::Click(h, IDC_GRID_HIDDEN);
            // "0" is below the smallest size and "abc" holds no number; both must end as 1.
            // Offsets have no such floor: -7 stays, and "12px" counts as its leading 12.
            DialogDriver::Type(h, IDC_GRID_WIDTH, "0");
            DialogDriver::Type(h, IDC_GRID_HEIGHT, "abc");
            DialogDriver::Type(h, IDC_GRID_OFFSET_X, "-7");
            DialogDriver::Type(h, IDC_GRID_OFFSET_Y, "12px");
            DialogDriver::Click(h, IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    // A reference to the live preferences, so the checks through it have to come before the saved
    // grid is put back.
    const CSnapGrid& g = app->m_prefs.snapGrid;
    EXPECT_EQ(width, std::to_string(saved.m_nSizeX));
    EXPECT_TRUE(crossesChecked);
    EXPECT_EQ(g.m_bEnabled, !saved.m_bEnabled);
    EXPECT_EQ(g.m_nVisibility, CSnapGrid::hidden);
    EXPECT_EQ(g.m_nSizeX, 1);
    EXPECT_EQ(g.m_nSizeY, 1);
    EXPECT_EQ(g.m_nOffsetX, -7);
    EXPECT_EQ(g.m_nOffsetY, 12);
    int stored = 0;
    // The default of 0 differs from -7, so a value that was never stored fails the check.
    app->GetProfileIntById(IDS_PREF_GRID_OFFX, &stored, 0);
    EXPECT_EQ(stored, -7) << "the preferences are saved at once";
    app->m_prefs.snapGrid = saved;
    // Without this second save the registry would keep the test's grid, though the one in memory
    // is restored.
    app->SavePreferences();
}

TEST(GuidesDialog, BoundsDigitsAndTheStoredLayout)
{
    GuideSettings s;
    s.width = 32;
    s.height = 32;
    s.across = 4;
    s.down = 3;
    CString text;
    // 4 x 32 = 128 and 3 x 32 = 96: the guides end exactly on the picture's edges, which is still
    // allowed. A fifth column would reach 160.
    EXPECT_TRUE(CGuidesDlg::Bounds(s, 128, 96, &text));
    EXPECT_STREQ(text, "0,0 to 128,96 (12 areas)");
    s.across = 5;
    EXPECT_FALSE(CGuidesDlg::Bounds(s, 128, 96, &text)) << "leaves the picture";
    s.across = 0;
    EXPECT_FALSE(CGuidesDlg::Bounds(s, 128, 96, &text)) << "empty";
    s.width = s.height = 1;
    // 33 x 33 = 1,089 guides of one pixel fit well inside the picture, so only the limit on their
    // number can refuse them.
    s.across = s.down = 33;
    EXPECT_FALSE(CGuidesDlg::Bounds(s, 128, 96, &text)) << "more than 1,024 guides";
    EXPECT_STREQ(CGuidesDlg::DigitsOnly("1a2"), "12");
    EXPECT_STREQ(CGuidesDlg::DigitsOnly("12345"), "1234");

    AppWithProfile();
    std::string size, bounds, filtered;
    // Both flags start as the opposite of what is expected, so a read that did not happen cannot
    // pass.
    bool okInvalid = true, okValid = false;
    {
        CGuidesDlg dlg;
        dlg.m_nPictureWidth = 128;
        dlg.m_nPictureHeight = 96;
        DialogDriver driver("Create Guides", [&](HWND h) {
            size = DialogDriver::Text(h, IDC_GUIDE_PICTURE_SIZE);
            // Each number is typed, even the zeros, because the dialog starts with the values
            // stored by an earlier run.
            DialogDriver::Type(h, IDC_GUIDE_WIDTH, "32");
            DialogDriver::Type(h, IDC_GUIDE_HEIGHT, "32");
            DialogDriver::Type(h, IDC_GUIDE_HORZ_GAP, "0");
            DialogDriver::Type(h, IDC_GUIDE_VERT_GAP, "0");
            DialogDriver::Type(h, IDC_GUIDE_LEFT_START, "0");
            DialogDriver::Type(h, IDC_GUIDE_TOP_START, "0");
            DialogDriver::Type(h, IDC_GUIDE_DOWN, "3");
            DialogDriver::Type(h, IDC_GUIDE_ACROSS, "5");
            okInvalid = DialogDriver::Enabled(h, IDOK);
            DialogDriver::Type(h, IDC_GUIDE_ACROSS, "4");
            // Keys sends the letter as a key press, so it meets the edit's own filter; "4" has to
            // remain and OK has to stay enabled.
            DialogDriver::Keys(h, IDC_GUIDE_ACROSS, "a");
            filtered = DialogDriver::Text(h, IDC_GUIDE_ACROSS);
            bounds = DialogDriver::Text(h, IDC_GUIDE_BOUNDS);
            okValid = DialogDriver::Enabled(h, IDOK);
            DialogDriver::Type(h, IDC_GUIDE_BASE_URL, "http://example.invalid/");
            DialogDriver::Click(h, IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_settings.across, 4);
        EXPECT_EQ(dlg.m_settings.down, 3);
    }
    EXPECT_EQ(size, "128 x 96");
    EXPECT_FALSE(okInvalid);
    EXPECT_EQ(filtered, "4");
    EXPECT_EQ(bounds, "0,0 to 128,96 (12 areas)");
    EXPECT_TRUE(okValid);
    // Nothing is typed into this second dialog, so its values can only come from what OK stored.
    CGuidesDlg again;   // reads the registry
    EXPECT_EQ(again.m_settings.across, 4);
    EXPECT_STREQ(again.m_settings.baseURL, "http://example.invalid/");
}

TEST(AreasExistDialog, CountsAreasAndReplaces)
{
    // One area and three cover both the singular and the plural wording, and each pass leaves by a
    // different button whose id must come back from DoModal.
    for (int count : { 1, 3 }) {
        std::string text;
        CAreasExistDlg dlg;
        dlg.m_nCount = count;
        DialogDriver driver("Areas Existing", [&](HWND h) {
            text = DialogDriver::Text(h, IDC_AREAS_EXIST_TEXT);
            DialogDriver::Click(h, count == 1 ? IDC_GUIDES_REPLACE : IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), count == 1 ? IDC_GUIDES_REPLACE : IDOK);
        EXPECT_EQ(text, count == 1 ? "You already have 1 area existing!" : "You already have 3 areas existing!");
    }
}
