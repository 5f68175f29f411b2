// The map document: map names, titles, the idle map check, the checks a
// save must pass, and opening and saving maps with their pictures.
#include <gtest/gtest.h>

#include "dialog_answerer.h"
#include "dialog_driver.h"
#include "tessary_dialog_ids.h"
#include "map_test_util.h"
#include "mapeditor/mainfrm.h"
#include "mapeditor/static_ctl.h"
#include "mapeditor/tessary_app.h"
#include "test_pictures.h"

namespace {

// A scratch folder with a picture; removed with what is left in it.
struct MapFolder {
    // Ends in a backslash, so file names are appended to it directly.
    std::string dir;
    MapFolder()
    {
        RegisterTessaryCtlClass();
        dir = TempFile("doc test folder\\");
        CreateDirectoryA(dir.c_str(), NULL);
    }
    // DeleteFileA removes files only and RemoveDirectoryA an empty folder only, so a test that
    // makes a subfolder has to remove it itself before this runs. The search handle is closed
    // first because an open one would keep the folder in use.
    ~MapFolder()
    {
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((dir + "*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do
                DeleteFileA((dir + fd.cFileName).c_str());
            while (FindNextFileA(h, &fd));
            FindClose(h);
        }
        RemoveDirectoryA(dir.c_str());
    }
    std::string Picture(const char* name, int width = 40, int height = 30)
    {
        std::string path = dir + name;
        WriteTempFile(path, MakeGif(width, height, 4, PatternPixels(width, height, 16)));
        return path;
    }
};

// Drives one whole pass of the idle check, from step 0 to one past the area count. With two areas
// n runs 0, 1, 2, 3; with none it runs 0, 1.
void RunCheck(CTessaryDoc& doc)
{
    for (int n = 0; n <= doc.m_nAreaCount + 1; n++)
        doc.CheckStep(n);
}

}  // namespace

TEST(TessaryDoc, MapNamesAndTitles)
{
    struct Case {
        const char* given;
        bool registry;
        const char* name;
    };
    // Only a name ending in /r, in either case, is a registry name; a .map ending is then cut off
    // as well, in either case, while .html is kept. Without /r the name stays as given, .map
    // included.
    const Case cases[] = {
        { "Main /r", true, "Main" },        { "main.MAP /r", true, "main" },
        { "Home.map /R", true, "Home" },    { "C:\\maps\\a.map", false, "C:\\maps\\a.map" },
        { "odd.map", false, "odd.map" },    { "x.html /r", true, "x.html" },
    };
    for (const Case& c : cases) {
        CString name;
        EXPECT_EQ(CTessaryDoc::DecodeMapName(c.given, &name) != FALSE, c.registry) << c.given;
        EXPECT_STREQ(name, c.name);
    }
    CTessaryDoc doc;
    doc.m_strImagePath = "C:\\pics\\home.gif";
    doc.UpdateTitle();
    EXPECT_STREQ(doc.GetTitle(), "home.gif / <untitled.MAP>");
    EXPECT_STREQ(doc.m_strImageDirectory, "C:\\pics\\");
    doc.m_strImagePath.Empty();
    doc.m_strMapPath = "C:\\maps\\x.map";
    // The text passed in is ignored: the title is built from the two paths, with a placeholder for
    // the one that is empty.
    doc.SetTitle("anything MFC proposes");
    EXPECT_STREQ(doc.GetTitle(), "<untitled.GIF> / x.map");
}

TEST(TessaryDoc, IdleCheckFindsAreasWithoutUrlAndHiddenAreas)
{
    CMapStatusBar bar;
    // CheckStep reports through this global pointer, so it is set before the first pass and
    // cleared again before bar goes out of scope.
    gpMapStatusBar = &bar;
    {
        CTessaryDoc none;
        // A stale value is planted so that the 0 below shows that the pass really wrote the
        // indicator.
        bar.m_nIndicator = 7;
        RunCheck(none);
        EXPECT_EQ(bar.m_nIndicator, 0);
        // -1 stands for a map without areas; a map that has areas but none hidden gives 0, as the
        // third block shows.
        EXPECT_EQ(bar.m_nMissingUrlArea, -1);
        EXPECT_EQ(bar.m_nObscuredArea, -1);
    }
    {
        CTessaryDoc doc;   // area 2 lies wholly inside area 1
        AddRect(doc, areaRect, 0, 0, 100, 100, "a");
        AddRect(doc, areaCircle, 10, 10, 40, 40, "b");
        RunCheck(doc);
        EXPECT_EQ(bar.m_nIndicator, 3);
        EXPECT_EQ(bar.m_nObscuredArea, 2);
        EXPECT_EQ(doc.m_pCoveredRegion, (CRgn*)NULL) << "the region goes when the pass ends";
    }
    {
        CTessaryDoc doc;   // the other way round: the later area is drawn on top
        AddRect(doc, areaRect, 10, 10, 40, 40, "a");
        AddRect(doc, areaRect, 0, 0, 100, 100, "b");
        // The triangle reaches out to 200,200, past the second area's edge at 100, so it is only
        // partly covered and not reported.
        AddPolygon(doc, { { 50, 50 }, { 200, 50 }, { 200, 200 } }, "c");
        RunCheck(doc);
        EXPECT_EQ(bar.m_nIndicator, 0);
        EXPECT_EQ(bar.m_nObscuredArea, 0);
    }
    {
        CTessaryDoc doc;   // two areas cover a third together
        AddRect(doc, areaRect, 0, 0, 50, 100, "a");
        AddRect(doc, areaRect, 50, 0, 100, 100, "b");
        // This area spans 20 to 80 across; the first covers it up to 50 and the second from 50 on,
        // so only the two together hide it. Like the fourth it has no URL, and the lower number is
        // the one reported.
        AddRect(doc, areaRect, 20, 20, 80, 80, "");
        AddRect(doc, areaRect, 300, 300, 310, 310, "");
        RunCheck(doc);
        EXPECT_EQ(bar.m_nIndicator, 4) << "a missing URL outranks a hidden area";
        EXPECT_EQ(bar.m_nMissingUrlArea, 3);
        EXPECT_EQ(bar.m_nObscuredArea, 3);
    }
    gpMapStatusBar = NULL;
}

TEST(TessaryDoc, SaveChecksRefuseWhatCannotBeSaved)
{
    struct Case {
        int format;
        const char* path;
        bool ok;
    };
    const Case cases[] = {
        { mapFormatCern, "C:\\a.MAP", true },   { mapFormatCern, "C:\\a.txt", false },
        { mapFormatNcsa, "C:\\a.HTM", false },  { mapFormatNcsa, "C:\\a.imp", true },
        { mapFormatCsim, "C:\\a.html", true },  { mapFormatCsim, "C:\\a.map", false },
    };
    // Collects the messages of both answerers: the three refused extensions in the order of the
    // cases, then the refusal over missing URLs. The checks by index at the end rest on this
    // order.
    std::vector<std::string> texts;
    {
        DialogAnswerer answers;
        for (const Case& c : cases) {
            CTessaryDoc doc;
            doc.m_mapInfo.format = c.format;
            EXPECT_EQ(doc.CheckExtension(c.path) != FALSE, c.ok) << c.path;
        }
        texts = answers.Texts();
    }
    CTessaryDoc one;
    AddRect(one, areaRect, 0, 0, 9, 9, "a");
    AddRect(one, areaRect, 0, 0, 9, 9, "");
    {
        // One missing URL: its settings are shown; given a URL the save goes on.
        DialogDriver settings("Area #2 Settings", [](HWND dlg) {
            DialogDriver::Type(dlg, IDC_URL, "given.htm");
            DialogDriver::Click(dlg, IDOK);
        });
        EXPECT_TRUE(one.CheckAreaUrls());
        EXPECT_TRUE(settings.Seen());
    }
    EXPECT_STREQ(one.m_pAreas[1]->m_strURL, "given.htm");
    // Emptied again so that the cancelled run starts from the same single missing URL.
    one.m_pAreas[1]->m_strURL.Empty();
    {
        // Cancelled there, the area still has no URL and the save stops.
        DialogDriver settings("Area #2 Settings", [](HWND dlg) { DialogDriver::Click(dlg, IDCANCEL); });
        EXPECT_FALSE(one.CheckAreaUrls());
    }
    // Now areas 2 and 3 lack a URL. With more than one missing, the user gets a message instead of
    // the settings dialog, and the save is refused.
    AddRect(one, areaRect, 0, 0, 9, 9, "");
    {
        DialogAnswerer answers;
        EXPECT_FALSE(one.CheckAreaUrls());
        for (const std::string& t : answers.Texts())
            texts.push_back(t);
    }
    // Exactly four also shows that the accepted extensions gave no message.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "Saving a CERN-style image map without the .MAP extension is not allowed!");
    EXPECT_EQ(texts[1], "Saving a NCSA-style file into a HTML file is  not allowed!");
    EXPECT_EQ(texts[2], "Saving a Client Side Image Map file into a non-HTML file is not allowed!");
    EXPECT_EQ(texts[3], "You have some areas that do not have URL's. You will need to add them in before you "
                        "can save this map.");
}

TEST(TessaryDoc, OpenFindsThePictureAndSaveWritesNcsa)
{
    MapFolder folder;
    folder.Picture("pic.gif");
    std::string map = folder.dir + "old.map";
    // A CERN map whose picture was recorded in a folder that is gone.
    ASSERT_TRUE(WriteText(map, "rect (4096,4096) (4096,4096) ts:#$TITLE:Old\r\n"
                               "rect (4096,4096) (4096,4096) ts:#$PATH:Q:\\gone\r\n"
                               "rect (4096,4096) (4096,4096) ts:#$GIF:pic.gif\r\n"
                               "rect (4096,4096) (4096,4096) ts:#$FORMAT:cern\r\n"
                               "rect (10,10) (20,20) a.htm\r\ncirc (30,30) 5 b.htm\r\n"));
    // The picture lies beside the map file, which is how it is found although the recorded folder
    // is not there.
    CTessaryDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(map.c_str()));
    EXPECT_STREQ(doc.GetTitle(), "pic.gif / old.map");
    EXPECT_STREQ(doc.m_mapInfo.path, folder.dir.c_str()) << "the picture's place as found";
    EXPECT_EQ(doc.m_mapInfo.format, mapFormatNcsa);
    EXPECT_EQ(doc.m_nAreaCount, 2);
    ASSERT_NE(doc.m_pImage, (ImageRecord*)NULL);
    EXPECT_EQ(doc.m_sizeImage.cx, 40);
    EXPECT_EQ(doc.m_rcImage.bottom, 30);
    EXPECT_NE(doc.m_palette.GetSafeHandle(), (HGDIOBJ)NULL);
    EXPECT_STREQ(doc.GetPathName(), map.c_str());

    // Without a default URL (which the preferences require) the user says
    // to save anyway.
    GetTessaryApp()->m_prefs.requireDefault = 1;
    std::string saved = folder.dir + "new.map";
    {
        // Map Info is confirmed as it stands (still no default URL).
        DialogAnswerer answers({ IDOK, IDYES });
        // Two boxes come up in this order: Map Info, answered with OK, then the question about the
        // missing default URL, answered with Yes.
        ASSERT_TRUE(doc.DoSave(saved.c_str(), TRUE));
        ASSERT_EQ(answers.Texts().size(), 2u);
        EXPECT_EQ(answers.Texts()[1], "Do you really want to save without a default URL?");
    }
    EXPECT_FALSE(doc.IsModified());
    EXPECT_STREQ(doc.GetTitle(), "pic.gif / new.map");
    std::string text = ReadWholeFile(saved);
    EXPECT_NE(text.find("#$FORMAT:ncsa\r\n"), std::string::npos) << "a CERN map is saved as NCSA";
    // NCSA puts the URL before the coordinates, where the CERN line that was read had it last and
    // the corners in brackets.
    EXPECT_NE(text.find("rect a.htm 10,10 20,20\r\n"), std::string::npos);
    EXPECT_NE(text.find("#$PATH:" + folder.dir + "\r\n"), std::string::npos);
    EXPECT_NE(text.find("#$DATE:"), std::string::npos);

    // Cancel at the question keeps the map unsaved.
    doc.SetModifiedFlag(TRUE);
    {
        DialogAnswerer answers({ IDCANCEL, IDCANCEL });
        EXPECT_FALSE(doc.DoSave(saved.c_str(), TRUE));
    }
    // The first save had cleared the flag, so it was set again before this one; a refused save
    // must leave it set, or the changes would pass for saved.
    EXPECT_TRUE(doc.IsModified());

    // The saved map opens again, its picture found where it was recorded.
    CTessaryDoc again;
    ASSERT_TRUE(again.OnOpenDocument(saved.c_str()));
    EXPECT_EQ(again.m_nAreaCount, 2);
    // The circle with centre 30,30 and radius 5 is held as its bounding square, 30 - 5 to 30 + 5
    // each way, and comes through the change from CERN to NCSA unaltered.
    EXPECT_EQ(RectOf(again.m_pAreas[1]), "25,25,35,35");
}

TEST(TessaryDoc, PictureInTheCurrentFolderIsFoundWithoutAsking)
{
    MapFolder folder;
    MapFolder pictures;
    char old[MAX_PATH];
    // The current folder belongs to the whole process, so it is noted here and put back below.
    GetCurrentDirectoryA(MAX_PATH, old);
    std::string sub = folder.dir + "elsewhere\\";
    CreateDirectoryA(sub.c_str(), NULL);
    WriteTempFile(sub + "cur.gif", MakeGif(8, 8, 1, PatternPixels(8, 8, 2)));
    SetCurrentDirectoryA(sub.c_str());
    std::string map = folder.dir + "cur.map";
    // The picture is neither in the recorded folder nor beside the map, which leaves the current
    // folder. No answerer is set up, since no dialog is expected.
    ASSERT_TRUE(WriteText(map, "#$GIF:cur.gif\r\n#$PATH:Q:\\gone\\\r\nrect a 1,1 5,5\r\n"));
    CTessaryDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument(map.c_str()));
    EXPECT_STREQ(doc.m_strImagePath, (sub + "cur.gif").c_str());
    // The current folder must be left before sub can be removed, as Windows does not remove a
    // folder that a process has as its current one.
    SetCurrentDirectoryA(old);
    DeleteFileA((sub + "cur.gif").c_str());
    RemoveDirectoryA(sub.c_str());
}

TEST(TessaryDoc, FailedOpensSayWhy)
{
    MapFolder folder;
    std::string bad = folder.dir + "bad.gif";
    // A GIF starts with a 6-byte signature and a 7-byte screen description; this file breaks off
    // after 2 bytes of the latter.
    WriteTempFile(bad, { 'G', 'I', 'F', '8', '9', 'a', 0, 0 });
    std::string map = folder.dir + "bad picture.map";
    ASSERT_TRUE(WriteText(map, "#$GIF:bad.gif\r\n#$PATH:" + folder.dir + "\r\nrect a 1,1 5,5\r\n"));
    // One answerer serves all three failed opens, so the texts below stand in the order of the
    // opens.
    DialogAnswerer answers;
    CTessaryDoc badPicture;
    EXPECT_FALSE(badPicture.OnOpenDocument(map.c_str()));
    EXPECT_EQ(badPicture.m_pImage, (ImageRecord*)NULL);
    CTessaryDoc missing;
    EXPECT_FALSE(missing.OnOpenDocument((folder.dir + "none.map").c_str()));
    CTessaryDoc registry;
    EXPECT_FALSE(registry.OnOpenDocument("Not A Map /r"));
    std::vector<std::string> texts = answers.Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Unable to open image file: data format bad. Press OK to abort loading.");
    EXPECT_NE(texts[1].find("none.map"), std::string::npos);
    EXPECT_EQ(texts[2], "Unable to locate the registry entry \"Not A Map\"");
}

TEST(TessaryDoc, RegistryMapsSaveAndOpen)
{
    MapFolder folder;
    std::string picture = folder.Picture("reg.gif");
    CTessaryDoc doc;
    doc.m_strImagePath = picture.c_str();
    doc.UpdateTitle();
    doc.m_mapInfo.defaultURL = "d.htm";
    doc.m_mapInfo.title = "Registry";
    doc.m_mapInfo.image = "reg.gif";
    AddRect(doc, areaRect, 1, 2, 30, 20, "r.htm", "note");
    // The /r ending sends the save to the registry and is cut off before the name is kept.
    ASSERT_TRUE(doc.OnSaveDocument("Doc Test Map /r"));
    EXPECT_TRUE(doc.m_bRegistry);
    EXPECT_STREQ(doc.m_strRegistryName, "Doc Test Map");

    CTessaryDoc back;
    // Both the /r and the .map are taken off, so this finds the entry saved above as Doc Test Map.
    ASSERT_TRUE(back.OnOpenDocument("Doc Test Map.map /r"));
    EXPECT_STREQ(back.m_strImagePath, picture.c_str());
    EXPECT_STREQ(back.m_mapInfo.title, "Registry");
    ASSERT_EQ(back.m_nAreaCount, 1);
    EXPECT_STREQ(back.m_pAreas[0]->m_strComment, "note");
    EXPECT_STREQ(back.GetPathName(), "Doc Test Map");
    // Setting the path again must not turn the registry name into a file path.
    back.SetPathName(back.m_strMapPath, FALSE);   // as every open does
    EXPECT_STREQ(back.GetPathName(), "Doc Test Map");
    // The registry outlasts the test run and MapFolder clears files only, so the entry is removed
    // here.
    CMapStore::DeleteRegKey("Doc Test Map");
}

TEST(TessaryDoc, ClientSideMapsSaveIntoTheirPage)
{
    MapFolder folder;
    std::string picture = folder.Picture("page.gif");
    std::string page = folder.dir + "page.html";
    // The page is a single line without a line break, and its image already refers to nav, the
    // title the map gets below.
    ASSERT_TRUE(WriteText(page, "<HTML><BODY><IMG SRC=page.gif USEMAP=#nav></BODY></HTML>"));
    CTessaryDoc doc;
    doc.m_strImagePath = picture.c_str();
    doc.UpdateTitle();
    doc.m_mapInfo.format = mapFormatCsim;
    doc.m_mapInfo.title = "nav";
    doc.m_mapInfo.image = "page.gif";
    doc.m_mapInfo.defaultURL = "home.htm";
    AddRect(doc, areaRect, 1, 2, 30, 20, "r.htm");
    ASSERT_TRUE(doc.DoSave(page.c_str(), TRUE));
    std::string text = ReadWholeFile(page);
    // Position 0 means that the page's text up to and including the image is unchanged and that
    // the map follows straight after it.
    EXPECT_EQ(text.find("<HTML><BODY><IMG SRC=page.gif USEMAP=#nav><MAP NAME=\"nav\">"), 0u);
    EXPECT_NE(text.find("<AREA SHAPE=RECT COORDS=\"1,2,30,20\" HREF=r.htm>\r\n<AREA SHAPE=default HREF=home.htm>\r\n"
                        "</MAP></BODY></HTML>"),
              std::string::npos);

    CTessaryDoc back;
    ASSERT_TRUE(back.OnOpenDocument(page.c_str()));
    EXPECT_EQ(back.m_mapInfo.format, mapFormatCsim);
    EXPECT_STREQ(back.GetTitle(), "page.gif / page.html");
    // The page now holds two AREA tags, but the default one is not counted among the areas.
    EXPECT_EQ(back.m_nAreaCount, 1);
}

// With CERN as the default map type a new map is saved as CERN, through
// the Map Info dialog that asks for the default URL and the Save As dialog.
TEST(TessaryDoc, CernAsTheDefaultMapTypeSavesACernMap)
{
    MapFolder folder;
    std::string picture = folder.Picture("cern.gif");
    std::string target = folder.dir + "cern.map";
    CTessaryApp* app = GetTessaryApp();
    // The preferences are shared by the whole program, so they are copied here and put back after
    // the save.
    TessaryPrefs saved = app->m_prefs;
    app->m_prefs.defaultMapType = mapFormatCern;
    app->m_prefs.requireDefault = 1;
    // With a start picture set, OnNewDocument builds the map on it without a prompt. It is emptied
    // right after the call, before the assertion can end the test, so that later new maps do not
    // start on it.
    app->m_strStartPicture = picture.c_str();
    CTessaryDoc doc;
    BOOL made = doc.OnNewDocument();
    app->m_strStartPicture.Empty();
    ASSERT_TRUE(made);
    // The box from 10,10 to 21,20 is 11 wide and 10 high; halving in whole numbers gives the
    // radius 5 and the centre 15,15 expected in the file.
    AddRect(doc, areaCircle, 10, 10, 21, 20, "c.htm", "round");
    bool cernChecked = false;
    {
        DialogDriver info("Info about this Mapfile", [&](HWND h) {
            DialogDriver::Type(h, IDC_URL, "d.htm");
            DialogDriver::Click(h, IDOK);
        });
        // Both drivers are set up before DoSave because the two dialogs come up within that single
        // call.
        DialogDriver save("Save As", [&](HWND h) {
            // The button can be read only while the dialog is open, so its state is kept here and
            // checked after the save.
            cernChecked = DialogDriver::Checked(h, IDC_FORMAT_CERN);
            DialogDriver::Type(h, 1152, target.c_str());
            DialogDriver::Click(h, IDOK);
        });
        EXPECT_TRUE(doc.DoSave(NULL, TRUE));
    }
    app->m_prefs = saved;
    EXPECT_TRUE(cernChecked);
    std::string text = ReadWholeFile(target);
    EXPECT_NE(text.find("#$FORMAT:cern\r\n"), std::string::npos) << text;
    // The area's comment goes on a line of its own before the area, carried by a rectangle at
    // 4096,4096 just as the header lines of a CERN map are.
    EXPECT_NE(text.find("default d.htm\r\nrect (4096,4096) (4096,4096) ts:# round\r\ncirc (15,15) 5 c.htm\r\n"),
              std::string::npos)
        << text;
}

// A map that reading cannot hold as written (written by hand or by another
// program) is changed only with a word to the user, once, at open: before
// anything can be saved over it.
TEST(TessaryDoc, AMapChangedOnReadingIsReportedAtOpen)
{
    MapFolder folder;
    folder.Picture("pic.gif");
    // 150 corners, far over the 63 that are kept; x rises by 2 each time while y swings between 50
    // and 0, so no corner repeats.
    std::string big = "poly big.htm";
    for (int i = 0; i < 150; i++)
        big += " " + std::to_string(i * 2) + "," + std::to_string(i % 2 ? 0 : 50);
    // 70 corners written as one comma-separated list; the last pair closes the attribute and the
    // tag instead of adding a comma.
    std::string longPoly = "<AREA SHAPE=POLY HREF=p.htm COORDS=\"";
    for (int i = 0; i < 70; i++)
        longPoly += std::to_string(i * 2) + "," + std::to_string(i % 2 ? 0 : 50) + (i < 69 ? "," : "\">");
    struct Case {
        const char* name;
        std::string text;
        const char* message;   // "" for none
        int areas;
    };
    // hand.map has six areas: the two-corner polygon and the rectangle with a single point are
    // left out, which leaves four, and the 150-corner polygon is cut. In page.htm the shape
    // RECTANGLE is left out, which leaves two of three. clean.map must open without a word about
    // changes.
    const Case cases[] = {
        { "hand.map",
          "#$GIF:pic.gif\r\ncircle c.htm 330,120 360,160\r\ncircle r2.htm 100,100 102,100\r\n" + big +
              "\r\npoly tiny.htm 1,1 5,1\r\nrect short.htm 1,1\r\nrect r.htm 1,1 9,9\r\n",
          "Areas left out: 2\nPolygons cut to their first 63 points: 1\n", 4 },
        { "page.htm",
          "<HTML><BODY><IMG SRC=pic.gif USEMAP=#nav><MAP NAME=nav>" + longPoly + "<AREA SHAPE=RECTANGLE COORDS=1,1,9,9 HREF=r.htm>"
              "<AREA SHAPE=RECT COORDS=1,1,9,9 HREF=r.htm></MAP></BODY></HTML>",
          "Areas left out: 1\nPolygons cut to their first 63 points: 1\n", 2 },
        { "clean.map", "#$GIF:pic.gif\r\ncircle c.htm 330,120 380,120\r\nrect r.htm 1,1 9,9\r\n", "", 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string map = folder.dir + c.name;
        ASSERT_TRUE(WriteText(map, c.text));
        DialogAnswerer answers;
        CTessaryDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(map.c_str()));
        std::vector<std::string> texts = answers.Texts();
        // A bar is put after each matching message; when the first bar is also the last character,
        // there was exactly one.
        std::string said;
        for (const std::string& t : texts)
            if (t.find("changed on reading") != std::string::npos)
                said += t + "|";
        if (*c.message) {
            EXPECT_NE(said.find(c.message), std::string::npos) << said;
            EXPECT_EQ(said.find('|'), said.size() - 1) << "said once";
        } else {
            EXPECT_EQ(said, "");
        }
        ASSERT_EQ(doc.m_nAreaCount, c.areas);
        // Only hand.map ends with four areas, so this picks it out.
        if (c.areas == 4) {
            // The second point of an NCSA circle lies on its edge: from 330,120 to 360,160 is 30
            // across and 40 down, so the radius is 50 and the box runs from 280,70 to 380,170.
            EXPECT_EQ(RectOf(doc.m_pAreas[0]), "280,70,380,170");
            EXPECT_EQ(RectOf(doc.m_pAreas[1]), "98,98,102,102") << "a small circle is kept";
            EXPECT_EQ(doc.m_pAreas[2]->GetPointCount(), AREA_MAX_VERTICES);
        }
    }
}

TEST(TessaryDoc, NewMapEndsWhenTheUserSaysMaybeNot)
{
    RegisterTessaryCtlClass();
    // Cancel answers the first box; the single text below shows that nothing more was asked before
    // the new map was given up.
    DialogAnswerer answers({ IDCANCEL });
    CTessaryDoc doc;
    EXPECT_FALSE(doc.OnNewDocument());
    ASSERT_EQ(answers.Texts().size(), 1u);
    EXPECT_EQ(answers.Texts()[0], "You will need to select an existing image file to use as the map background area "
                                  "for your new Image Map file.");
}

TEST(TessaryDoc, AFileThatCannotBeWrittenIsReportedAndKept)
{
    MapFolder folder;
    std::string locked = folder.dir + "locked.map";
    ASSERT_TRUE(WriteText(locked, "rect a 1,1 5,5\r\n"));
    // Share mode 0 keeps out every other attempt to open the file, so the save fails while h is
    // open.
    HANDLE h = CreateFileA(locked.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CTessaryDoc doc;
    doc.SetModifiedFlag(TRUE);
    {
        DialogAnswerer answers;
        EXPECT_FALSE(doc.OnSaveDocument(locked.c_str()));
        ASSERT_EQ(answers.Texts().size(), 1u);
        EXPECT_NE(answers.Texts()[0].find("locked.map"), std::string::npos);
    }
    // Closed before the file is read back, since the lock would keep out the test's own read as
    // well.
    CloseHandle(h);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(ReadWholeFile(locked), "rect a 1,1 5,5\r\n");
}
