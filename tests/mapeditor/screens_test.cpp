// Not part of the run: shows one dialog (named by TESSARY_SHOW) for a few
// seconds, for a look at it on the screen.
//   shot.sh out.png 5 wine mapeditor_tests.exe --gtest_also_run_disabled_tests
//       --gtest_filter=DISABLED_Screens.*    (with TESSARY_SHOW=mapinfo)
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "dialog_driver.h"
#include "map_test_util.h"
#include "mapeditor/area_dialogs.h"
#include "mapeditor/info_dialogs.h"
#include "mapeditor/prefs_dlg.h"
#include "mapeditor/static_ctl.h"
#include "mapeditor/tessary_app.h"
#include "mapeditor/test_map_dlg.h"
#include "tessary_ids.h"
#include "test_pictures.h"

TEST(DISABLED_Screens, ShowOneDialog)
{
    RegisterTessaryCtlClass();
    const char* which = getenv("TESSARY_SHOW");
    // With the variable unset the map info dialog is shown; a name that matches no branch shows
    // nothing and the test still passes.
    std::string name = which ? which : "mapinfo";
    // Runs with the dialog's window handle: it leaves the dialog up for 8 seconds, then posts
    // Cancel and a mouse click.
    auto closeLater = [](HWND h) {
        Sleep(8000);
        PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
        PostMessageA(h, WM_LBUTTONDOWN, 0, 0);
    };
    CTessaryDoc doc;
    CMapArea* area = AddRect(doc, areaCircle, 10, 20, 51, 61, "http://example.invalid/", "a circle");
    MapInfo info;
    info.title = "main";
    info.image = "HOME.GIF";
    info.format = 2;
    info.description = "The map of the home page.";
    if (name == "mapinfo") {
        CMapInfoDlg dlg;
        dlg.SetMapInfo(&info, "C:\\maps\\home.map");
        // The driver must exist before DoModal, which returns only once the dialog is closed; the
        // other branches keep the same order.
        DialogDriver d("Info about this Mapfile", closeLater);
        dlg.DoModal();
    } else if (name == "area") {
        CAreaSettingsDlg dlg;
        dlg.m_pArea = area;
        dlg.m_nNumber = 2;
        dlg.m_nCount = 3;
        // The title waited for carries the number set in m_nNumber above, so the two must change
        // together.
        DialogDriver d("Area #2 Settings", closeLater);
        dlg.DoModal();
    } else if (name == "guides") {
        CGuidesDlg dlg;
        dlg.m_nPictureWidth = 128;
        dlg.m_nPictureHeight = 96;
        DialogDriver d("Create Guides", [&](HWND h) {
            DialogDriver::Type(h, IDC_GUIDE_ACROSS, "9");   // too wide: the bounds turn red
            closeLater(h);
        });
        dlg.DoModal();
    } else if (name == "grid") {
        CGridSettingsDlg dlg;
        DialogDriver d("Grid Settings", closeLater);
        dlg.DoModal();
    } else if (name == "prefs") {
        CPrefsDlg dlg;
        DialogDriver d("General Preferences", closeLater);
        dlg.DoModal();
    } else if (name == "about") {
        CAboutDlg dlg;
        DialogDriver d("", closeLater);
        dlg.DoModal();
    } else if (name == "save") {
        CString file;
        doc.m_mapInfo = info;
        DialogDriver d("Save As", closeLater);
        GetTessaryApp()->DoPromptFileName(file, AFX_IDS_SAVEFILE, OFN_HIDEREADONLY, FALSE, NULL, &doc);
    } else if (name == "readchanged") {
        std::string dir = TempFile("");
        WriteTempFile(dir + "shown.gif", MakeGif(40, 30, 4, PatternPixels(40, 30, 16)));
        // The polygon has only two corners, so it is left out on reading and the open reports it;
        // that message box, titled with the application's name, is what gets shown.
        WriteText(dir + "shown.map", "#$GIF:shown.gif\r\npoly tiny.htm 1,1 5,1\r\nrect r.htm 1,1 9,9\r\n");
        CTessaryDoc opened;
        DialogDriver d(AfxGetAppName(), closeLater);
        opened.OnOpenDocument((dir + "shown.map").c_str());
    } else if (name == "testmap") {
        AddRect(doc, areaEllipse, 60, 20, 160, 80, "http://example.invalid/ellipse");
        CTestMapDlg dlg;
        // The dialog is handed the document's own area array and a pointer to its count, so doc
        // has to outlive it.
        dlg.m_ppAreas = doc.m_pAreas;
        dlg.m_pnAreaCount = &doc.m_nAreaCount;
        DialogDriver d("", [&](HWND h) {
            // The ellipse spans 60 to 160 across and 20 to 80 down, so its centre is 110,50 from
            // the picture's corner. SetCursorPos takes screen coordinates, hence the conversion.
            POINT pt = { dlg.m_rcPicture.left + 110, dlg.m_rcPicture.top + 50 };
            ClientToScreen(h, &pt);
            SetCursorPos(pt.x, pt.y);
            closeLater(h);
        });
        dlg.DoModal();
    } else if (name == "missing") {
        CMissingImageDlg dlg;
        dlg.m_strImageName = "HOME.GIF";
        DialogDriver d("Missing Image", closeLater);
        dlg.DoModal();
    }
}
