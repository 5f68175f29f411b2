// The text and registry map reader: maps written by the writer read back
// whole; the lines the reader also accepts; escapes; registry maps; the
// limits of the document; and files cut short at every byte.
#include <gtest/gtest.h>

#include <algorithm>

#include "map_test_util.h"
#include "mapeditor/tessary_app.h"

namespace {

void FillSample(CTessaryDoc& doc, int format)
{
    doc.m_mapInfo.format = format;
    doc.m_mapInfo.title = "Home page";
    doc.m_mapInfo.author = "Ann Author";
    doc.m_mapInfo.description = "The description of the home page map, long enough to be cut into pieces at its blanks";
    doc.m_mapInfo.date = "Tue Nov 14 10:00:00 1995";
    doc.m_mapInfo.path = "D:\\PICS\\";
    doc.m_mapInfo.image = "home.gif";
    doc.m_mapInfo.defaultURL = "index.htm";
    AddRect(doc, areaRect, 10, 10, 50, 40, "logo.htm", "the logo");
    AddRect(doc, areaCircle, 100, 100, 141, 141, "round.htm", "odd circle");
    AddPolygon(doc, { { 1, 1 }, { 50, 1 }, { 30, 40 }, { 2, 30 } }, "poly.htm", "four corners");
    AddRect(doc, areaEllipse, 5, 6, 70, 30, "oval.htm");
    // An 11 by 11 box, the size the reader gives a point: 200,80 with 5 to the left and top and 6
    // to the right and bottom.
    AddRect(doc, areaPoint, 195, 75, 206, 86, "spot.htm", "a point");
    // The empty comment follows an area that has one, so a comment wrongly carried over to the
    // next area would show.
    AddRect(doc, areaRect, 0, 0, 300, 200, "http://host.invalid/a/b?c=d", "");
}

// Here a is the map that was written and b the one read back. A registry map returns with the
// folder joined to the picture name and an empty path, a text map with both as they were.
void ExpectSameMap(CTessaryDoc& a, CTessaryDoc& b, bool viaRegistry, int format)
{
    EXPECT_STREQ(b.m_mapInfo.title, a.m_mapInfo.title);
    EXPECT_STREQ(b.m_mapInfo.author, a.m_mapInfo.author);
    EXPECT_STREQ(b.m_mapInfo.description, a.m_mapInfo.description);
    EXPECT_STREQ(b.m_mapInfo.defaultURL, a.m_mapInfo.defaultURL);
    if (viaRegistry) {
        EXPECT_STREQ(b.m_mapInfo.image, a.m_mapInfo.path + a.m_mapInfo.image);
        EXPECT_STREQ(b.m_mapInfo.path, "");
    } else {
        EXPECT_STREQ(b.m_mapInfo.image, a.m_mapInfo.image);
        EXPECT_STREQ(b.m_mapInfo.path, a.m_mapInfo.path);
    }
    EXPECT_EQ(b.m_mapInfo.format, mapFormatNcsa) << "text and registry maps read as NCSA";
    ASSERT_EQ(b.m_nAreaCount, a.m_nAreaCount);
    for (int i = 0; i < a.m_nAreaCount; i++) {
        SCOPED_TRACE(i);
        CMapArea* x = a.m_pAreas[i];
        CMapArea* y = b.m_pAreas[i];
        EXPECT_EQ(y->m_nKind, x->m_nKind);
        EXPECT_STREQ(y->m_strURL, x->m_strURL);
        EXPECT_STREQ(y->m_strComment, x->m_strComment);
        if (x->m_nKind == areaPolygon) {
            EXPECT_EQ(PointsOf(y), PointsOf(x));
        } else if (x->m_nKind == areaCircle) {
            // A circle keeps its centre and the larger radius: both formats
            // give a centre and a radius (NCSA as a point on the circle).
            CRect r = x->GetRect();
            // The sample circle 100,100,141,141 is 41 wide. Halves round down, so centre 120,120
            // and radius 20 give 100,100,140,140, one less at the right and bottom than the
            // rectangle written.
            int cx = r.left + r.Width() / 2, cy = r.top + r.Height() / 2;
            int radius = std::max(r.Width() / 2, r.Height() / 2);
            EXPECT_EQ(RectOf(y), RectOf(x).substr(0, 0) + std::to_string(cx - radius) + "," +
                                     std::to_string(cy - radius) + "," + std::to_string(cx + radius) + "," +
                                     std::to_string(cy + radius));
        } else {
            EXPECT_EQ(RectOf(y), RectOf(x));
        }
    }
}

}  // namespace

TEST(MapReader, WhatTheWriterWritesReadsBack)
{
    for (int format : { mapFormatNcsa, mapFormatCern }) {
        SCOPED_TRACE(format);
        CTessaryDoc doc;
        FillSample(doc, format);
        std::string path = TempFile("round trip.map");
        DeleteFileA(path.c_str());
        ASSERT_TRUE(SaveMap(doc, path.c_str(), FALSE));
        CTessaryDoc back;
        ASSERT_TRUE(LoadMap(back, path.c_str(), FALSE));
        ExpectSameMap(doc, back, false, format);
        DeleteFileA(path.c_str());

        CTessaryDoc reg;
        FillSample(reg, format);
        ASSERT_TRUE(SaveMap(reg, "Round Trip", TRUE));
        CTessaryDoc regBack;
        ASSERT_TRUE(LoadMap(regBack, "Round Trip", TRUE));
        ExpectSameMap(reg, regBack, true, format);
        CMapStore::DeleteRegKey("Round Trip");
    }
}

// Rules the table fixes: without a header, lines with the URL first and lines with the coordinates
// first are both taken. FORMAT:cern makes URL-first lines drop out, but FORMAT:CERN does not match
// in a text file, so they are still read. A tab does not separate the shape from its URL. The 4096
// rectangles carry a comment or header line behind "ts:" and add no area. Of several comments the
// last one before an area wins, and it serves that area alone.
TEST(MapReader, LinesAsTheReaderTakesThem)
{
    struct Case {
        const char* text;
        const char* areas;   // kind:rect|points:url:comment; ...
    };
    // The radius for 330,120 360,160 is the root of 30*30 + 40*40, 50, hence 280,70,380,170. For
    // 10,10 11,11 it is 1.41, so 1, and for 10,10 15,30 it is 20.6, so 21. A last polygon point
    // that repeats the first is dropped, and two points make no area. A point at 100,80 becomes
    // 95,75,106,86.
    const Case cases[] = {
        // An NCSA circle's edge point lies on the circle, as web servers
        // read it; the radius is its distance from the centre, rounded.
        { "circle a.htm 330,120 360,160\n", "1:280,70,380,170:a.htm:" },
        { "circle a.htm 10,10 12,10\n", "1:8,8,12,12:a.htm:" },
        { "circle a.htm 10,10 11,11\n", "1:9,9,11,11:a.htm:" },
        { "circle a.htm 10,10 10,20\n", "1:0,0,20,20:a.htm:" },
        { "circle a.htm 10,10 15,30\n", "1:-11,-11,31,31:a.htm:" },
        { "poly a.htm 1,1 5,1 3,4 1,1\n", "2:1,1 5,1 3,4:a.htm:" },
        { "poly a.htm 1,1 5,1\n", "" },
        { "RECTANGLE a.htm 10,10 50,40\n", "0:10,10,50,40:a.htm:" },
        { "rect (10,10) (50,40) a.htm\nrect (1,1) (2,2) b.htm\ncircle (5,5) 3 c.htm\n",
          "0:10,10,50,40:a.htm:;0:1,1,2,2:b.htm:;1:2,2,8,8:c.htm:" },
        { "# %41BC\nrect a.htm 1,1 9,9\n", "0:1,1,9,9:a.htm:ABC" },
        { "# first\n# second\nrect a.htm 1,1 9,9\nrect b.htm 2,2 8,8\n",
          "0:1,1,9,9:a.htm:second;0:2,2,8,8:b.htm:" },
        { "rect\ta.htm 1,1 9,9\n", "" },
        { "#$FORMAT:cern\nrect (1,1) (2,2) b.htm\npoly (1,1) (5,1) (3,4) p.htm\n",
          "0:1,1,2,2:b.htm:;2:1,1 5,1 3,4:p.htm:" },
        { "#$FORMAT:cern\nrect a.htm 1,1 9,9\n", "" },
        { "#$FORMAT:CERN\nrect a.htm 1,1 9,9\n", "0:1,1,9,9:a.htm:" },
        { "point p.htm 100,80\nellipse e.htm 1,2 30,40\n", "4:95,75,106,86:p.htm:;3:1,2,30,40:e.htm:" },
        // Odd spacing, CR-only and mixed line ends, leading white space, a
        // comment after a degenerate circle waits for the next area.
        { "   rect   a.htm   1, 1   9, 9\r\r\n\n  # note\rcircle x 5,5 5,5\rdef  d.htm\r\npoly q 0,0 4,0 4,4\n",
          "0:1,1,9,9:a.htm:;2:0,0 4,0 4,4:q:note" },
        { "rect a.htm 1,1\nrect b.htm x,y 3,4\n", "" },
        { "rect (4096,4096) (4096,4096) ts:# %48i\nrect (4096,4096) (4096,4096) ts:#$TITLE:T%41\nrect u 1,1 2,2\n",
          "0:1,1,2,2:u:Hi" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CTessaryDoc doc;
        ReadMapText(doc, c.text);
        std::string got;
        // Builds the same text as the table; an empty string means that no area was read.
        for (int i = 0; i < doc.m_nAreaCount; i++) {
            CMapArea* a = doc.m_pAreas[i];
            got += (i ? ";" : "") + std::to_string(a->m_nKind) + ":" +
                   (a->m_nKind == areaPolygon ? PointsOf(a) : RectOf(a)) + ":" + std::string(a->m_strURL) + ":" +
                   std::string(a->m_strComment);
        }
        EXPECT_EQ(got, c.areas);
    }
    CTessaryDoc doc;
    // Leading blanks of a title are dropped and trailing ones kept; a second description line is
    // added after a blank instead of replacing the first.
    ReadMapText(doc, "def  d.htm\r\n#$TITLE: Home \n#$GIF:x.gif\n#$DESCRIPTION:a\n#$DESCRIPTION:b\n#$VERSION:9\n");
    EXPECT_STREQ(doc.m_mapInfo.defaultURL, "d.htm");
    EXPECT_STREQ(doc.m_mapInfo.title, "Home ");
    EXPECT_STREQ(doc.m_mapInfo.image, "x.gif");
    EXPECT_STREQ(doc.m_mapInfo.description, "a b");
}

TEST(MapReader, OlderFilesWithoutHeaderAndBlankFiles)
{
    // A hand-made .imp file of the server's own syntax.
    std::string path = TempFile("older.imp");
    // No header line names the format here. The comment goes to the first area, and the circle's
    // edge point 10 below its centre 50,50 gives 40,40,60,60.
    ASSERT_TRUE(WriteText(path, "# Older map\ndefault /index.html\nrect /a.html 0,0 10,10\n"
                                "circle /b.html 50,50 50,60\npoly /c.html 0,0 10,0 10,10 0,10\n"));
    CTessaryDoc doc;
    ASSERT_TRUE(LoadMap(doc, path.c_str(), FALSE));
    EXPECT_STREQ(doc.m_mapInfo.defaultURL, "/index.html");
    ASSERT_EQ(doc.m_nAreaCount, 3);
    EXPECT_STREQ(doc.m_pAreas[0]->m_strComment, "Older map");
    EXPECT_EQ(RectOf(doc.m_pAreas[1]), "40,40,60,60");
    DeleteFileA(path.c_str());

    CTessaryDoc blank;
    // A file of blank lines simply yields no areas, whereas a file of no bytes already fails in
    // Open, which is why a reader is used directly below.
    ReadMapText(blank, "\r\n\r\n   \n\t\n");
    EXPECT_EQ(blank.m_nAreaCount, 0);
    CMapReader empty(FALSE);
    ASSERT_TRUE(WriteText(path, ""));
    EXPECT_FALSE(empty.Open(path.c_str())) << "an empty file cannot be opened";
    DeleteFileA(path.c_str());
}

TEST(MapReader, Unescaping)
{
    // At most two characters after the percent sign are taken, and the small hex letters here
    // count as 0, as does a missing digit. So %2f is 0x20, a blank, %7e is 0x70, "p", and %4 is
    // 0x40, "@". A zero byte, from %00 or a percent sign at the end, ends the text.
    const char* cases[][2] = {
        { "%41BC", "ABC" }, { "a%2fb", "a b" }, { "%4", "@" }, { "end%", "end" }, { "x%00y", "x" },
        { "%7E%7e", "~p" },
    };
    for (const auto& c : cases)
        EXPECT_STREQ(CMapReader::Unescape(c[0]), c[1]) << c[0];
    EXPECT_EQ(CMapReader::Unescape(CString('q', 1000)).GetLength(), 255);
}

TEST(MapReader, RegistryMapsEndAtTheFirstMissingLine)
{
    const char* name = "Reader Gap";
    HKEY h;
    std::string key = std::string(TESSARY_REGISTRY_MAP_ROOT) + name;
    // The key is filled by hand with number 0003 left out. Reading goes by number, so 0004 and its
    // comment are not reached and two areas remain. A value with D before the number holds the
    // comment of that line.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &h, NULL), 0);
    auto set = [&](const char* n, const char* v) { RegSetValueExA(h, n, 0, REG_SZ, (const BYTE*)v, strlen(v) + 1); };
    set("Title", "Gap");
    set("0001", "Rectangle a.htm 1,1 5,5");
    set("D0002", "  second");
    set("0002", "Circle b.htm 10,10 10,20");
    set("0004", "Rectangle c.htm 1,1 5,5");
    set("D0004", std::string(600, 'v').c_str());
    RegCloseKey(h);
    CTessaryDoc doc;
    ASSERT_TRUE(LoadMap(doc, name, TRUE));
    EXPECT_STREQ(doc.m_mapInfo.title, "Gap");
    ASSERT_EQ(doc.m_nAreaCount, 2);
    EXPECT_STREQ(doc.m_pAreas[1]->m_strComment, "second");
    CMapStore::DeleteRegKey(name);

    CMapReader missing(TRUE);
    EXPECT_FALSE(missing.Open("No Such Map"));
    EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, (std::string(TESSARY_REGISTRY_MAP_ROOT) + "No Such Map").c_str(), 0,
                            KEY_READ, &h),
              0)
        << "looking for a map leaves no key behind";
}

TEST(MapReader, LimitsOfTheDocumentHold)
{
    std::string text;
    for (int i = 0; i < 2000; i++)
        text += "rect a" + std::to_string(i) + " 1,1 9,9\n";
    text += "poly big";
    // x grows by one and y jumps between 50 and 0, so no point equals another and none can be
    // dropped as a repeat.
    for (int i = 0; i < 100; i++)
        text += " " + std::to_string(i) + "," + std::to_string(i % 2 ? 0 : 50);
    text += "\n";
    CTessaryDoc doc;
    ReadMapText(doc, text);
    EXPECT_EQ(doc.m_nAreaCount, TESSARY_MAX_AREAS);
    CTessaryDoc poly;
    // A second document is needed because the first is already full. The text from "poly big" on
    // is just the last line, so the polygon is the sole area, and its comment of 1000 characters
    // is cut to 255.
    ReadMapText(poly, "# " + std::string(1000, 'k') + "\n" + text.substr(text.find("poly big")));
    ASSERT_EQ(poly.m_nAreaCount, 1);
    EXPECT_EQ(poly.m_pAreas[0]->GetPointCount(), AREA_MAX_VERTICES);
    EXPECT_EQ(poly.m_pAreas[0]->m_strComment.GetLength(), 255);
}

TEST(MapReader, AFileCutAtEveryByteEndsCleanly)
{
    CTessaryDoc doc;
    FillSample(doc, mapFormatCern);
    std::string path = TempFile("cut source.map");
    DeleteFileA(path.c_str());
    ASSERT_TRUE(SaveMap(doc, path.c_str(), FALSE));
    std::string full = ReadWholeFile(path);
    DeleteFileA(path.c_str());
    int last = 0;
    // Starts at one byte because an empty file cannot be opened. Each prefix is read into a new
    // document, so no area is left over from a shorter one.
    for (size_t n = 1; n <= full.size(); n++) {
        CTessaryDoc cut;
        ReadMapText(cut, full.substr(0, n));
        ASSERT_LE(cut.m_nAreaCount, doc.m_nAreaCount);
        // The count may fall by one against the prefix before, but not by more; at the first step
        // last is 0, so the bound is -1.
        ASSERT_GE(cut.m_nAreaCount, last - 1) << n;   // a cut line can drop the area it was
        last = cut.m_nAreaCount;
    }
    EXPECT_EQ(last, doc.m_nAreaCount);
}
