// The text and registry map writer: the header, every kind of area line in
// NCSA and CERN syntax, description pieces, the file's length after a save
// over a longer one, maps larger than the mapped window, and the registry's
// values and their order.
#include <gtest/gtest.h>

#include <algorithm>

#include "map_test_util.h"
#include "mapeditor/tessary_app.h"

namespace {

// Saves through a real file and returns the bytes found on disk. The old file goes first, so
// nothing of an earlier save can stay in the result. A failed save is reported with EXPECT because
// ASSERT macros need a function that returns void.
std::string SaveText(CTessaryDoc& doc)
{
    std::string path = TempFile("writer test.map");
    DeleteFileA(path.c_str());
    EXPECT_TRUE(SaveMap(doc, path.c_str(), FALSE));
    std::string text = ReadWholeFile(path);
    DeleteFileA(path.c_str());
    return text;
}

// Saves the document and keeps the lines after the end of the header. The mark is searched for
// inside the line, since in CERN syntax each header line is wrapped in a dummy rect and does not
// begin with the mark.
std::vector<std::string> AreaLines(CTessaryDoc& doc)
{
    std::vector<std::string> lines = SplitLines(SaveText(doc));
    std::vector<std::string> after;
    bool header = true;
    for (const std::string& l : lines) {
        // The flag is tested before the mark is looked for, so the #$EOH line itself is left out
        // of the result.
        if (!header)
            after.push_back(l);
        if (l.find("#$EOH") != std::string::npos)
            header = false;
    }
    return after;
}

}  // namespace

TEST(MapWriter, NcsaFileHasTheHeaderThenDefaultThenAreas)
{
    CTessaryDoc doc;
    doc.m_mapInfo.title = "Home";
    doc.m_mapInfo.date = "Tue Nov 14 10:00:00 1995";
    doc.m_mapInfo.path = "D:\\PICS\\";
    doc.m_mapInfo.image = "home.gif";
    doc.m_mapInfo.defaultURL = "index.htm";
    AddRect(doc, areaRect, 10, 10, 50, 40, "logo.htm", "the logo");
    std::string text = SaveText(doc);
    // The notice texts come from the writer itself, so their wording may change without breaking
    // this test. Their number may not: the line indexes further down count on three.
    std::vector<CString> notice;
    CMapWriter::NoticeLines(notice);
    ASSERT_EQ(notice.size(), 3u);
    std::string expected = "#$TSIMFH\r\n";
    for (const CString& n : notice)
        expected += "#$-:" + std::string(n) + "\r\n";
    EXPECT_STREQ(CMapWriter::VersionText(), "1.00");
    // The order is part of the format checked here: header lines, the end mark, the default URL,
    // then the areas. The description of an area becomes a # line directly above it.
    expected += "#$VERSION:1.00\r\n#$TITLE:Home\r\n#$DATE:Tue Nov 14 10:00:00 1995\r\n#$PATH:D:\\PICS\\\r\n"
                "#$GIF:home.gif\r\n#$FORMAT:ncsa\r\n#$EOH\r\ndefault index.htm\r\n# the logo\r\n"
                "rect logo.htm 10,10 50,40\r\n";
    EXPECT_EQ(text, expected);

    // Nothing but the header lines that are always written.
    CTessaryDoc empty;
    empty.m_mapInfo.date = "Tue Nov 14 10:00:00 1995";
    std::vector<std::string> lines = SplitLines(SaveText(empty));
    // One signature line, three notice lines and four header lines make 8, so the version stands
    // at index 4. The unset title, path, image and default URL leave no line at all, not even an
    // empty one.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[4], "#$VERSION:1.00");
    EXPECT_EQ(lines[5], "#$DATE:Tue Nov 14 10:00:00 1995");
    EXPECT_EQ(lines[6], "#$FORMAT:ncsa");
    EXPECT_EQ(lines[7], "#$EOH");
}

TEST(MapWriter, AreaLinesOfEveryKind)
{
    // One circle in each notation. trueCircles matters for NCSA alone and is a preference of the
    // application, not of the document.
    struct Case {
        int format;
        bool trueCircles;
        const char* expected;
    };
    TessaryPrefs& prefs = GetTessaryApp()->m_prefs;
    // The box 10,10 to 21,20 has its centre at (10+21)/2 = 15 and (10+20)/2 = 15 in whole numbers,
    // with radius 5. NCSA names a point on the edge instead of the radius: 15+5 = 20 to the right
    // by default, or 5 below the centre with true circles. Two blanks follow the URL in both NCSA
    // forms.
    const Case circles[] = {
        { mapFormatNcsa, false, "circle a.htm  15,15 20,15" },
        { mapFormatNcsa, true, "circle a.htm  15,15 15,20" },
        { mapFormatCern, false, "circ (15,15) 5 a.htm" },
    };
    for (const Case& c : circles) {
        CTessaryDoc doc;
        doc.m_mapInfo.format = c.format;
        // The preference has to be set before AreaLines, because the save inside it reads the
        // application's preferences.
        prefs.trueNcsaCircles = c.trueCircles;
        AddRect(doc, areaCircle, 10, 10, 21, 20, "a.htm");
        std::vector<std::string> lines = AreaLines(doc);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], c.expected);
    }
    // The preferences object is shared by all tests in the process, so the default is put back for
    // those that follow.
    prefs.trueNcsaCircles = 0;

    const std::vector<POINT> triangle = { { 1, 1 }, { 5, 1 }, { 3, 4 } };
    CTessaryDoc ncsa;
    // A point is stored as a box and written as its centre: (95+106)/2 = 100 and (75+86)/2 = 80.
    AddRect(ncsa, areaPoint, 95, 75, 106, 86, "a.htm");
    AddPolygon(ncsa, triangle, "a.htm");
    AddRect(ncsa, areaEllipse, 1, 2, 30, 40, "e.htm");
    AddRect(ncsa, areaRect, -5, 0, 7, 8, "");
    std::vector<std::string> lines = AreaLines(ncsa);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "point a.htm 100,80");
    // The three corners are given open. The writer repeats the first one at the end to close the
    // outline.
    EXPECT_EQ(lines[1], "poly a.htm 1,1 5,1 3,4 1,1");
    EXPECT_EQ(lines[2], "ellipse e.htm 1,2 30,40");
    EXPECT_EQ(lines[3], "rect  -5,0 7,8") << "both blanks stay around a missing URL";

    CTessaryDoc cern;
    // CERN syntax has no comment lines, so header and description lines travel in rects at
    // 4096,4096 behind "ts:#". The same 4096,4096 prefix is expected for both.
    cern.m_mapInfo.format = mapFormatCern;
    cern.m_mapInfo.title = "T";
    AddPolygon(cern, triangle, "a.htm", "x");
    AddRect(cern, areaRect, 10, 10, 50, 40, "r.htm");
    AddRect(cern, areaPoint, 95, 75, 106, 86, "p.htm");
    std::string text = SaveText(cern);
    EXPECT_NE(text.find("rect (4096,4096) (4096,4096) ts:#$TITLE:T\r\n"), std::string::npos);
    EXPECT_NE(text.find("rect (4096,4096) (4096,4096) ts:#$FORMAT:cern\r\n"), std::string::npos);
    lines = AreaLines(cern);
    // Three areas give four lines, since the description "x" takes a line of its own before the
    // polygon. A point keeps the NCSA notation even here.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "rect (4096,4096) (4096,4096) ts:# x");
    EXPECT_EQ(lines[1], "poly (1,1) (5,1) (3,4) (1,1) a.htm");
    EXPECT_EQ(lines[2], "rect (10,10) (50,40) r.htm");
    EXPECT_EQ(lines[3], "point p.htm 100,80");
}

TEST(MapWriter, DescriptionsAreCutIntoPieces)
{
    std::string sixty(60, 'a');
    std::string sixtyOne = std::string(60, 'b') + " ";
    std::string long130(130, 'c');
    struct Case {
        std::string description;
        std::vector<std::string> pieces;
    };
    // A text of 60 characters stays whole, and a blank at place 61 is dropped rather than carried
    // into a second piece. A longer run without blanks is cut at 58: 130 = 58 + 58 + 14. Where
    // there is a blank, the cut falls on it and the blank disappears, as with the 50 and 20
    // letters.
    const Case cases[] = {
        { sixty, { sixty } },
        { sixtyOne, { std::string(60, 'b') } },
        { long130, { std::string(58, 'c'), std::string(58, 'c'), std::string(14, 'c') } },
        { "one two three", { "one two three" } },
        { std::string(50, 'd') + " " + std::string(20, 'e'), { std::string(50, 'd'), std::string(20, 'e') } },
        // A line break ends a piece: what follows stays a description line.
        { "first line\r\nrect evil.htm 0,0 9,9", { "first line", "rect evil.htm 0,0 9,9" } },
    };
    for (const Case& c : cases) {
        std::vector<CString> pieces;
        CMapWriter::SplitDescription(c.description.c_str(), pieces);
        // The count must match before the loop indexes both lists, so this one stops the test.
        ASSERT_EQ(pieces.size(), c.pieces.size()) << c.description;
        for (size_t i = 0; i < pieces.size(); i++)
            EXPECT_EQ(std::string(pieces[i]), c.pieces[i]);
    }
    CTessaryDoc doc;
    // A lone line feed splits the description just as the pair in the table above does. Without
    // the split, the second half would be read back as a rect area.
    doc.m_mapInfo.description = "first line\nrect evil.htm 0,0 9,9";
    doc.m_mapInfo.title = "a\r\nb";
    std::string text = SaveText(doc);
    EXPECT_NE(text.find("#$DESCRIPTION:first line\r\n#$DESCRIPTION:rect evil.htm 0,0 9,9\r\n"), std::string::npos);
    // The title is a single line, so it is not split: carriage return and line feed each turn into
    // a blank, which gives two blanks between a and b.
    EXPECT_NE(text.find("#$TITLE:a  b\r\n"), std::string::npos);
}

TEST(MapWriter, SavingOverALongerFileLeavesExactlyTheNewText)
{
    std::string path = TempFile("longer.map");
    // The filler letter x occurs nowhere in the text the save should produce, so one x left over
    // proves that the old content was not cut off.
    ASSERT_TRUE(WriteText(path, std::string(100000, 'x')));
    CTessaryDoc doc;
    AddRect(doc, areaRect, 1, 2, 3, 4, "a.htm");
    ASSERT_TRUE(SaveMap(doc, path.c_str(), FALSE));
    std::string text = ReadWholeFile(path);
    EXPECT_EQ(text.find('x'), std::string::npos);
    // The expected last line is 20 characters long with its line end, so the file has to stop
    // exactly there.
    EXPECT_EQ(text.substr(text.size() - 20), "rect a.htm 1,2 3,4\r\n");
    DeleteFileA(path.c_str());
}

TEST(MapWriter, MapsLargerThanTheWindowAreWrittenWhole)
{
    std::string path = TempFile("large.map");
    DeleteFileA(path.c_str());
    CTessaryDoc doc;
    // The hundred letters alone bring 1000 areas to over 100,000 bytes. The numbers appended below
    // make each URL different, so a lost or repeated area shows up.
    std::string url = "http://example.invalid/" + std::string(100, 'u');
    for (int i = 0; i < 1000; i++)
        AddRect(doc, areaRect, i, i, i + 10, i + 10, (url + std::to_string(i)).c_str(), "comment");
    ASSERT_TRUE(SaveMap(doc, path.c_str(), FALSE));
    std::string text = ReadWholeFile(path);
    // Guards the test itself: if the window were made larger than this map, the save would no
    // longer have to move it.
    EXPECT_GT(text.size(), (size_t)MAP_WRITE_WINDOW);
    CTessaryDoc back;
    ASSERT_TRUE(LoadMap(back, path.c_str(), FALSE));
    ASSERT_EQ(back.m_nAreaCount, 1000);
    // The last area is compared after reading the file back, as it lies behind every move of the
    // window.
    EXPECT_STREQ(back.m_pAreas[999]->m_strURL, (url + "999").c_str());
    DeleteFileA(path.c_str());
}

namespace {

// Lists name and data of each value under a map's key, in the order of the registry. A key that
// cannot be opened gives an empty list, so a missing map and a map without values look the same.
std::vector<std::pair<std::string, std::string>> RegistryValues(const char* map)
{
    std::vector<std::pair<std::string, std::string>> values;
    HKEY h;
    std::string path = std::string(TESSARY_REGISTRY_MAP_ROOT) + map;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &h) != 0)
        return values;
    for (DWORD i = 0;; i++) {
        char name[256], data[1024];
        // Both sizes are input and output of the call: they hold the buffer size before it and the
        // used length after it. They must be set afresh in each round.
        DWORD nameSize = sizeof(name), dataSize = sizeof(data), type;
        // Any result but success ends the list, the normal end included, so names and data in
        // these tests have to fit the two buffers.
        if (RegEnumValueA(h, i, name, &nameSize, NULL, &type, (BYTE*)data, &dataSize) != 0)
            break;
        EXPECT_EQ(type, (DWORD)REG_SZ);
        EXPECT_EQ(dataSize, strlen(data) + 1) << "the terminating zero is stored";
        values.push_back({ name, data });
    }
    RegCloseKey(h);
    return values;
}

}  // namespace

TEST(MapWriter, RegistryMapReplacesTheOldValues)
{
    const char* name = "Writer Test";
    CTessaryDoc old;
    for (int i = 0; i < 5; i++)
        AddRect(old, areaRect, 0, 0, 9, 9, "old.htm");
    ASSERT_TRUE(SaveMap(old, name, TRUE));
    // Five values describe the map, and they are stored even when empty, as here. Each of the five
    // areas adds two more, its description and its shape: 5 + 5 * 2 = 15.
    ASSERT_EQ(RegistryValues(name).size(), 5u + 10u);

    CTessaryDoc doc;
    doc.m_mapInfo.title = "Main";
    doc.m_mapInfo.author = "Ann";
    // In the registry a long description stays in one value. The cutting into pieces belongs to
    // the text file.
    doc.m_mapInfo.description = std::string(100, 'z').c_str();
    doc.m_mapInfo.path = "C:\\pics\\";
    doc.m_mapInfo.image = "a.gif";
    doc.m_mapInfo.defaultURL = "d.htm";
    doc.m_mapInfo.format = mapFormatCern;
    AddRect(doc, areaRect, 1, 2, 3, 4, "r.htm", "first");
    AddRect(doc, areaCircle, 10, 10, 21, 20, "c.htm");
    AddPolygon(doc, { { 1, 1 }, { 5, 1 }, { 3, 4 } }, "p.htm");
    ASSERT_TRUE(SaveMap(doc, name, TRUE));
    // The new map has 5 + 3 * 2 = 11 values, so D0004 to 0005 of the old one must be gone. Path
    // and image name are joined in "Image", an area without a description still gets an empty D
    // value, and the shape words differ from those of the text file.
    std::vector<std::pair<std::string, std::string>> expected = {
        { "Title", "Main" },
        { "Author", "Ann" },
        { "Description", std::string(100, 'z') },
        { "Image", "C:\\pics\\a.gif" },
        { "Default", "d.htm" },
        { "D0001", "first" },
        { "0001", "Rectangle (1,2) (3,4) r.htm" },
        { "D0002", "" },
        { "0002", "circ (15,15) 5 c.htm" },
        { "D0003", "" },
        { "0003", "Polygon (1,1) (5,1) (3,4) (1,1) p.htm" },
    };
    // The registry lists values in an order of its own: compare the sets.
    std::vector<std::pair<std::string, std::string>> values = RegistryValues(name);
    std::sort(values.begin(), values.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(values, expected);
    // Removes the key, so the next run starts without this map.
    CMapStore::DeleteRegKey(name);
}
