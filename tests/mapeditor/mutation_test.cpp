// Damaged map files: mutated copies of an NCSA, a CERN and a client-side
// HTML map, each read into a document.  Nothing may crash or hang; a box or
// dialog the reader shows is answered as a user would.
#include <gtest/gtest.h>

#include <string>

#include "dialog_answerer.h"
#include "map_test_util.h"
#include "mapeditor/tessary_app.h"
#include "mutate.h"

namespace {

const char* const kMaps[] = {
    "#$-:Image Map file created by Tessary\n#$-:Please do not edit lines starting with \"#$\"\n"
    "#$VERSION:1.5\n#$TITLE:Home\n#$DESCRIPTION:a map\n#$AUTHOR:Ann\n#$DATE:Tue Nov 14 10:00:00 1995\n"
    "#$PATH:D:\\PICS\\\n#$GIF:home.gif\n#$FORMAT:ncsa\ndefault index.htm\n"
    "#the logo\nrect logo.htm 10,10 50,40\ncircle round.htm 100,100 141,100\n"
    "poly poly.htm 1,1 50,1 30,40 2,30 1,1\npoint spot.htm 200,80\n",
    "#$VERSION:1.5\n#$GIF:home.gif\n#$FORMAT:cern\ndefault index.htm\n"
    "rectangle (10,10) (50,40) logo.htm\ncircle (100,100) 41 round.htm\n"
    "polygon (1,1) (50,1) (30,40) (2,30) poly.htm\n",
    "<HTML><BODY><!-- #$-:Image map file created by Tessary -->\n<!-- #$VERSION:1.5 -->\n"
    "<!-- #$GIF:home.gif -->\n<MAP NAME=\"home\">\n"
    "<AREA SHAPE=RECT COORDS=\"10,10,50,40\" HREF=\"logo.htm\" ALT=\"logo\">\n"
    "<AREA SHAPE=CIRCLE COORDS=\"100,100,41\" HREF=\"round.htm\">\n"
    "<AREA SHAPE=POLY COORDS=\"1,1,50,1,30,40,2,30\" HREF=\"poly.htm\">\n"
    "<AREA SHAPE=DEFAULT HREF=\"index.htm\">\n</MAP></BODY></HTML>\n",
};

TEST(DamagedMaps, AreReadWithoutHarm)
{
    DialogAnswerer answerer;
    Mutator random(1996);
    int index = 0;
    for (const char* good : kMaps) {
        std::string path = TempFile(index == 2 ? "damaged.htm" : "damaged.map");
        for (int i = 0; i < 200; i++) {
            SCOPED_TRACE("map " + std::to_string(index) + " mutant " + std::to_string(i));
            std::string bad = random.Mutate(good);
            ASSERT_TRUE(WriteText(path, bad));
            CTessaryDoc doc;
            LoadMap(doc, path.c_str(), FALSE);
            EXPECT_GE(doc.m_nAreaCount, 0);
        }
        DeleteFileA(path.c_str());
        index++;
    }
}

}  // namespace
