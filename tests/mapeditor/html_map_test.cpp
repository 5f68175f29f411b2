// Client-side maps: the tag tokenizer, the HTML map reader and the
// client-side writer, which must keep every other byte of the HTML file.
#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "map_test_util.h"
#include "tessary_dialog_ids.h"
#include "mapeditor/html_map_reader.h"
#include "mapeditor/html_tag.h"

namespace {

// Parses one tag from the text (which ends at its zero byte).
bool ParseTag(CHtmlTag& tag, const char* text, size_t* consumed = NULL)
{
    const BYTE* p = (const BYTE*)text;
    bool ok = tag.Parse(&p) != FALSE;
    // Set on failure too, so a test can check how far a refused text was read.
    if (consumed)
        *consumed = (const char*)p - text;
    return ok;
}

// Walks the text as a file's mapped view.
struct HtmlFile {
    std::string path;
    CMapReader file{ FALSE };
    CHtmlMapReader reader;
    explicit HtmlFile(const std::string& text, const char* name = "walk.htm") : path(TempFile(name))
    {
        // The order matters: the text must be on disk before it is opened, and GetData gives the
        // start of the view only once the file is open. ParseHtml then walks from there, so the
        // object is ready for checks as soon as it is constructed.
        WriteText(path, text);
        file.Open(path.c_str());
        reader.SetSource(&file, file.GetData());
        reader.ParseHtml();
    }
    ~HtmlFile()
    {
        // Closed before the delete, because Windows does not delete a file while a view of it is
        // mapped. Positions the reader took from the view are usable only until here.
        file.Close();
        DeleteFileA(path.c_str());
    }
};

}  // namespace

TEST(HtmlTag, TakesTagsApart)
{
    CHtmlTag tag;
    size_t n;
    // Tag and attribute names come out in capitals, while attribute values keep their case. The x
    // behind the tag shows that reading stops at the tag's own end.
    ASSERT_TRUE(ParseTag(tag, "<area shape=rect coords=\"1,2,3,4\" href=a.htm>x", &n));
    EXPECT_STREQ(tag.m_strName, "AREA");
    EXPECT_FALSE(tag.m_bEndTag);
    ASSERT_EQ(tag.m_nAttributes, 3);
    EXPECT_STREQ(*tag.m_pNames[1], "COORDS");
    EXPECT_STREQ(*tag.m_pValues[1], "1,2,3,4");
    CString v;
    EXPECT_TRUE(tag.GetAttribute("href", v));
    EXPECT_STREQ(v, "a.htm");
    EXPECT_TRUE(tag.GetAttribute("SHAPE", v));
    EXPECT_STREQ(v, "rect");
    EXPECT_FALSE(tag.GetAttribute("alt", v));
    // A missing attribute empties the result, which still held "rect" from the call before, so a
    // caller cannot mistake an old value for a new one.
    EXPECT_STREQ(v, "");
    EXPECT_EQ(n, strlen("<area shape=rect coords=\"1,2,3,4\" href=a.htm")) << "left on the closing >";

    ASSERT_TRUE(ParseTag(tag, "</MAP>"));
    EXPECT_STREQ(tag.m_strName, "MAP");
    EXPECT_TRUE(tag.m_bEndTag);
    EXPECT_EQ(tag.m_nAttributes, 0);

    // With a space after the opening dashes the comment's text lands in m_strValue, without the
    // surrounding spaces and the closing dashes. The final position is again on the closing
    // bracket, hence the length minus one.
    const char* comment = "<!-- #$TITLE:Home -->";
    ASSERT_TRUE(ParseTag(tag, comment, &n));
    EXPECT_STREQ(tag.m_strName, "!--");
    EXPECT_STREQ(tag.m_strValue, "#$TITLE:Home");
    EXPECT_EQ(n, strlen(comment) - 1);

    ASSERT_TRUE(ParseTag(tag, "<BR>"));
    EXPECT_STREQ(tag.m_strName, "BR");
    EXPECT_EQ(tag.m_nAttributes, 0);
    // A value attached to the tag name itself goes to m_strValue in capitals, unlike an
    // attribute's value.
    ASSERT_TRUE(ParseTag(tag, "<TAG=value>"));
    EXPECT_STREQ(tag.m_strName, "TAG");
    EXPECT_STREQ(tag.m_strValue, "VALUE");
    // Without a space after the opening dashes the whole run up to the bracket counts as the tag
    // name, so this is not taken as a comment with a value.
    ASSERT_TRUE(ParseTag(tag, "<!--x-->"));
    EXPECT_STREQ(tag.m_strName, "!--X--");

    // An unclosed double quote swallows the rest of the text, bracket and all, and the tag still
    // counts as parsed.
    ASSERT_TRUE(ParseTag(tag, "<img alt=\"never closed src=x.gif>more", &n));
    EXPECT_TRUE(tag.GetAttribute("ALT", v));
    EXPECT_STREQ(v, "never closed src=x.gif>more");
    // Single quotes do not delimit a value: it ends at the first space and keeps the opening
    // quote.
    ASSERT_TRUE(ParseTag(tag, "<a title='one two'>"));
    EXPECT_TRUE(tag.GetAttribute("TITLE", v));
    EXPECT_STREQ(v, "'one");

    // Text that does not begin with a tag is refused without moving the position.
    EXPECT_FALSE(ParseTag(tag, "x<b>", &n));
    EXPECT_EQ(n, 0u);
}

TEST(HtmlTag, ManyAttributesAndHighBytesStayInBounds)
{
    std::string text = "<img";
    // Forty attributes go past the tag's tables. A15 is found and A16 is not, so the first sixteen
    // are kept and the rest are read over without being stored.
    for (int i = 0; i < 40; i++)
        text += " a" + std::to_string(i) + "=v" + std::to_string(i);
    // Bytes above 0x7F are negative where char is signed, so a name or value holding them
    // exercises the character tests with such values.
    text += " \xE9t\xE9=\"\xFF\xFE\">";
    CHtmlTag tag;
    size_t n;
    ASSERT_TRUE(ParseTag(tag, text.c_str(), &n));
    EXPECT_EQ(tag.m_nAttributes, HTML_TAG_MAX_ATTRIBUTES);
    CString v;
    EXPECT_TRUE(tag.GetAttribute("A15", v));
    EXPECT_STREQ(v, "v15");
    EXPECT_FALSE(tag.GetAttribute("A16", v));
}

TEST(HtmlTag, EndOfTheViewStopsATag)
{
    const char* cases[] = { "<MAP NAME=\"x", "<!-- open comment", "<AREA SHAPE=rect", "<" };
    for (const char* text : cases) {
        std::string path = TempFile("cut tag.htm");
        WriteText(path, text);
        CMemMappedFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead, 0, 0));
        // A tag given the mapped file stops at the end of its view. All four texts end before
        // their closing bracket, so Parse fails and m_bFault is set.
        CHtmlTag tag(&file);
        const BYTE* p = file.GetData();
        EXPECT_FALSE(tag.Parse(&p)) << text;
        EXPECT_TRUE(tag.m_bFault);
        // The address just past the last byte belongs to no character class, so loops that skip
        // spaces or collect name characters end there.
        EXPECT_FALSE(tag.IsSpace(file.GetData() + file.GetViewSize()));
        EXPECT_FALSE(tag.IsNameChar(file.GetData() + file.GetViewSize()));
        file.Close();
        DeleteFileA(path.c_str());
    }
}

TEST(HtmlMapReader, RecordsImagesMapsAndTheBodyEnd)
{
    // Of the ten AREA tags in the first map four become areas: the rectangle, the circle with
    // coordinates, the three-point polygon and the one without a SHAPE, which counts as a
    // rectangle. The default entry only supplies the default URL. The circle without coordinates,
    // the two-point polygon and the spellings RECTANGLE, CIRC and POLYGON are dropped.
    std::string text =
        "<HTML><BODY><IMG SRC=a.gif USEMAP=#nav><img src=b.gif usemap=#Other>\n"
        "<!-- #$AUTHOR:Outside -->\n"
        "<map name=nav><!-- #$AUTHOR:Ann --><AREA SHAPE=rect COORDS=1,2,30,40 HREF=x.htm ALT=Home>"
        "<AREA SHAPE=default HREF=d.htm><AREA SHAPE=circle HREF=nocoords.htm>"
        "<AREA SHAPE=CIRCLE COORDS=\"10,10,5\"><AREA SHAPE=POLY COORDS=\"1, 1, 5, 1, 3, 4\" HREF=p.htm>"
        "<AREA SHAPE=POLY COORDS=\"1,1,5,1\"><AREA SHAPE=RECTANGLE COORDS=\"1,1,2,2\">"
        "<AREA SHAPE=CIRC COORDS=\"1,1,2\">"
        "<AREA SHAPE=POLYGON COORDS=\"1,1,5,1,3,4\"><AREA COORDS=\"0,0,9,9\" HREF=plain.htm></MAP>\n"
        "<MAP NAME=Nav><AREA SHAPE=POLY COORDS=\"1,1,5,1,3,4,1,1\"></MAP>\n"
        "<MAP NAME=open><AREA COORDS=1,1,2,2></BODY>x</BODY></HTML>";
    HtmlFile f(text);
    CHtmlMapReader& r = f.reader;
    // The third map has no end tag and is not counted.
    ASSERT_EQ(r.m_nMapCount, 2);
    EXPECT_STREQ(r.m_maps[0].name, "nav");
    EXPECT_EQ(r.m_maps[0].start, (int)text.find("<map name=nav>"));
    // The end is one past the closing bracket, so start and end enclose the whole map, tags
    // included. The writer's tests rely on the same extent being replaced.
    EXPECT_EQ(r.m_maps[0].end, (int)(text.find("</MAP>") + 6));
    EXPECT_STREQ(r.m_maps[1].name, "Nav");
    // The comment in front of the map is left out; only the one between its tags counts.
    EXPECT_EQ(r.m_maps[0].commentCount, 1);
    EXPECT_EQ(r.m_nImageCount, 2);
    // The page has two body end tags, and the last one is recorded.
    EXPECT_EQ(r.m_nBodyEnd, (int)text.rfind("</BODY>"));
    EXPECT_EQ((int)(r.m_pPosition - r.m_pTextStart), (int)text.size());
    EXPECT_STREQ(r.RelatedGraphic(0), "a.gif");
    EXPECT_STREQ(r.RelatedGraphic(1), "<unknown>") << "USEMAP=#nav is not the map Nav";

    CTessaryDoc doc;
    CMapReader owner(FALSE);
    owner.m_pDocument = &doc;
    // This reader gets its document from the owner and its bytes from the file already open.
    // ParseHtml has to run before LoadMap, whose argument is an index into the table of maps that
    // parsing fills.
    CHtmlMapReader load(owner, &doc.m_mapInfo);
    load.SetSource(&f.file, f.file.GetData());
    load.ParseHtml();
    load.LoadMap(0);
    EXPECT_STREQ(doc.m_mapInfo.title, "nav");
    EXPECT_STREQ(doc.m_mapInfo.image, "a.gif");
    EXPECT_STREQ(doc.m_mapInfo.author, "Ann");
    EXPECT_STREQ(doc.m_mapInfo.defaultURL, "d.htm");
    EXPECT_EQ(doc.m_mapInfo.format, mapFormatCsim);
    ASSERT_EQ(doc.m_nAreaCount, 4);
    EXPECT_EQ(RectOf(doc.m_pAreas[0]), "1,2,30,40");
    EXPECT_STREQ(doc.m_pAreas[0]->m_strURL, "x.htm");
    EXPECT_STREQ(doc.m_pAreas[0]->m_strComment, "Home");
    EXPECT_EQ(doc.m_pAreas[1]->m_nKind, areaCircle);
    // Centre 10,10 and radius 5 give the box from 10 - 5 to 10 + 5 on both axes.
    EXPECT_EQ(RectOf(doc.m_pAreas[1]), "5,5,15,15");
    EXPECT_EQ(PointsOf(doc.m_pAreas[2]), "1,1 5,1 3,4");
    EXPECT_STREQ(doc.m_pAreas[3]->m_strURL, "plain.htm");

    CTessaryDoc second;
    owner.m_pDocument = &second;
    CHtmlMapReader load2(owner, &second.m_mapInfo);
    load2.SetSource(&f.file, f.file.GetData());
    load2.ParseHtml();
    load2.LoadMap(1);
    ASSERT_EQ(second.m_nAreaCount, 1);
    // The file lists four points, the last equal to the first; the closing point is dropped on
    // loading. The writer adds it again.
    EXPECT_EQ(PointsOf(second.m_pAreas[0]), "1,1 5,1 3,4");
    // The text "<unknown>" is for display only; the document's image name stays empty when no
    // picture refers to the map.
    EXPECT_STREQ(second.m_mapInfo.image, "");
}

TEST(HtmlMapReader, TablesAreBoundedAndCutFilesEndCleanly)
{
    // Twenty maps, each with 300 areas, 300 comments and an image behind it, reach the limit of
    // each table. The counts must stop there while the walk goes on to the end of the page.
    std::string text = "<BODY>";
    for (int m = 0; m < 20; m++) {
        text += "<MAP NAME=m" + std::to_string(m) + ">";
        for (int a = 0; a < 300; a++)
            text += "<AREA COORDS=1,1,2,2><!-- #$DESCRIPTION:x -->";
        text += "</MAP><IMG SRC=x USEMAP=#m" + std::to_string(m) + ">";
    }
    text += "</BODY>";
    HtmlFile f(text);
    EXPECT_EQ(f.reader.m_nMapCount, HTML_MAX_MAPS);
    EXPECT_EQ(f.reader.m_maps[0].areaCount, HTML_MAX_AREAS);
    EXPECT_EQ(f.reader.m_maps[0].commentCount, HTML_MAX_COMMENTS);
    EXPECT_EQ(f.reader.m_nImageCount, HTML_MAX_IMAGES);

    std::string page = "<HTML><BODY><IMG SRC=a.gif USEMAP=#nav><MAP NAME=nav><!-- #$AUTHOR:Ann -->"
                       "<AREA SHAPE=RECT COORDS=\"1,2,3,4\" HREF=a.htm ALT=\"x\"></MAP></BODY></HTML>";
    // Tries each length of the page, with a new document each time so that nothing carries over.
    // The area may appear only once the closing bracket of the map's end tag is included.
    for (size_t n = 1; n <= page.size(); n++) {
        CTessaryDoc doc;
        ReadMapText(doc, page.substr(0, n));
        ASSERT_LE(doc.m_nAreaCount, 1);
        if (n < page.find("</MAP>") + 6)
            ASSERT_EQ(doc.m_nAreaCount, 0) << "a map without its end tag is not read";
    }
}

TEST(HtmlMapReader, OpenAndParseThroughTheMapReader)
{
    std::string path = TempFile("two maps.html");
    // Spaces and line ends in front of the first tag do not stop the file from counting as HTML.
    ASSERT_TRUE(WriteText(path, "  \r\n<HTML><MAP NAME=first><AREA COORDS=1,1,5,5 HREF=a></MAP>"
                                "<MAP NAME=second><AREA COORDS=2,2,6,6 HREF=b></MAP></HTML>"));
    CTessaryDoc doc;
    // The user is asked which map: the rows in file order, the first selected.
    std::vector<std::string> rows;
    int selected = -1;
    {
        // LoadMap blocks while its dialog is open, so the driver must exist before the call; its
        // callback then works the dialog by window title.
        DialogDriver driver("Multiple Maps in HTML File", [&](HWND h) {
            HWND list = GetDlgItem(h, IDC_MULTI_MAP_LIST);
            // Read before the callback changes the selection, to catch the row the dialog itself
            // chose.
            selected = (int)SendMessageA(list, LB_GETCURSEL, 0, 0);
            for (int i = 0; i < (int)SendMessageA(list, LB_GETCOUNT, 0, 0); i++) {
                char row[128] = "";
                SendMessageA(list, LB_GETTEXT, i, (LPARAM)row);
                rows.push_back(row);
            }
            SendMessageA(list, LB_SETCURSEL, 1, 0);
            DialogDriver::Click(h, IDOK);
        });
        ASSERT_TRUE(LoadMap(doc, path.c_str(), FALSE));
    }
    EXPECT_EQ(selected, 0);
    // A row is the map's name, a tab and its picture; the page has no IMG tag, so both pictures
    // are unknown.
    EXPECT_EQ(rows, (std::vector<std::string>{ "first\t<unknown>", "second\t<unknown>" }));
    EXPECT_STREQ(doc.m_mapInfo.title, "second") << "the chosen map is read";
    EXPECT_EQ(doc.m_mapInfo.format, mapFormatCsim);
    {
        CTessaryDoc cancelled;
        DialogDriver driver("Multiple Maps in HTML File", [&](HWND h) { DialogDriver::Click(h, IDCANCEL); });
        // Cancelling the choice makes the whole load fail, just as a file without a map does
        // further down.
        EXPECT_FALSE(LoadMap(cancelled, path.c_str(), FALSE));
    }
    CHtmlMapReader html;
    EXPECT_TRUE(html.Open(path.c_str()));
    html.Close();
    ASSERT_TRUE(WriteText(path, "<HTML><BODY>no map here</BODY></HTML>"));
    CTessaryDoc none;
    EXPECT_FALSE(LoadMap(none, path.c_str(), FALSE));
    // Words in front of the first tag make Open refuse the file, although a complete map follows.
    ASSERT_TRUE(WriteText(path, "text first <MAP NAME=x></MAP>"));
    CHtmlMapReader notHtml;
    EXPECT_FALSE(notHtml.Open(path.c_str()));
    DeleteFileA(path.c_str());
}

namespace {

// Saves the document over a file with the given content and returns the bytes that result. Empty
// content still creates a file, so the writer meets an existing file of zero length and not a
// missing one.
std::string SaveInto(const std::string& before, CTessaryDoc& doc, const char* name = "csim.htm")
{
    std::string path = TempFile(name);
    DeleteFileA(path.c_str());
    if (!before.empty())
        WriteText(path, before);
    else
        WriteText(path, "");
    // ASSERT_TRUE cannot be used here, since it returns without a value and this function returns
    // a string.
    EXPECT_TRUE(SaveMap(doc, path.c_str(), FALSE));
    std::string after = ReadWholeFile(path);
    DeleteFileA(path.c_str());
    return after;
}

// Fills a document with each case the writer must tell apart: areas with and without a URL or
// comment, and an ellipse and a point, which are left out on saving. The circle's box is 11 wide
// and 10 high, so rounding shows: it is written as centre 15,15 with radius 6.
void NavMap(CTessaryDoc& doc, const char* title = "nav")
{
    doc.m_mapInfo.format = mapFormatCsim;
    doc.m_mapInfo.title = title;
    doc.m_mapInfo.author = "Ann";
    doc.m_mapInfo.date = "Tue Nov 14 10:00:00 1995";
    doc.m_mapInfo.defaultURL = "d.htm";
    AddRect(doc, areaRect, 10, 10, 50, 40, "a.htm", "Logo");
    AddRect(doc, areaCircle, 10, 10, 21, 20, "c.htm");
    AddPolygon(doc, { { 1, 1 }, { 5, 1 }, { 3, 4 } }, "p.htm");
    AddRect(doc, areaEllipse, 1, 1, 9, 9, "e.htm");
    AddRect(doc, areaPoint, 95, 75, 106, 86, "pt.htm");
    AddRect(doc, areaRect, 0, 0, 5, 5, "");
}

// Builds the exact text expected for NavMap's document. The notice comes from the writer itself,
// so its wording can change without touching the tests. The polygon is closed by repeating its
// first point, the area without a URL has no HREF, and the default URL comes last. No line end
// follows the end tag, so text behind the map stays directly attached.
std::string MapLines(CTessaryDoc& doc)
{
    std::vector<CString> notice;
    CMapWriter::NoticeLines(notice);
    std::string s = "<MAP NAME=\"" + std::string(doc.m_mapInfo.title) + "\">\r\n";
    for (const CString& n : notice)
        s += "<!-- #$-:" + std::string(n) + " -->\r\n";
    s += "<!-- #$VERSION:1.00 -->\r\n<!-- #$AUTHOR:Ann -->\r\n<!-- #$DATE:Tue Nov 14 10:00:00 1995 -->\r\n"
         "<AREA SHAPE=RECT COORDS=\"10,10,50,40\" HREF=a.htm ALT=\"Logo\">\r\n"
         "<AREA SHAPE=CIRCLE COORDS=\"15,15,6\" HREF=c.htm>\r\n"
         "<AREA SHAPE=POLY COORDS=\"1,1,5,1,3,4,1,1\" HREF=p.htm>\r\n"
         "<AREA SHAPE=RECT COORDS=\"0,0,5,5\">\r\n"
         "<AREA SHAPE=default HREF=d.htm>\r\n</MAP>";
    return s;
}

}  // namespace

TEST(CsimWriter, SplicesTheMapIntoTheFile)
{
    CTessaryDoc doc;
    NavMap(doc);
    // An empty file gets a body around the map; a page that has one gets the map directly in front
    // of the body's end tag.
    EXPECT_EQ(SaveInto("", doc), "<BODY>\r\n" + MapLines(doc) + "</BODY>\r\n");
    EXPECT_EQ(SaveInto("<HTML><BODY>text</BODY></HTML>", doc),
              "<HTML><BODY>text" + MapLines(doc) + "</BODY></HTML>");

    // Saving again replaces the map of that name and keeps what is around it.
    std::string page = "<HTML><BODY>before<MAP NAME=\"nav\"><AREA COORDS=1,1,2,2></MAP>between"
                       "<MAP NAME=Nav><AREA COORDS=3,3,4,4></MAP>after</BODY>tail</HTML>";
    // Names are matched with case, so "nav" is replaced where it stands and "Nav" is kept as it
    // is.
    std::string once = SaveInto(page, doc);
    EXPECT_EQ(once, "<HTML><BODY>before" + MapLines(doc) +
                        "between<MAP NAME=Nav><AREA COORDS=3,3,4,4></MAP>after</BODY>tail</HTML>");
    // Saving a second time must change no byte, so repeated saves do not make the page grow.
    EXPECT_EQ(SaveInto(once, doc), once);

    // A file that is not HTML keeps its text in front of the new body.
    EXPECT_EQ(SaveInto("plain words", doc), "plain words<BODY>\r\n" + MapLines(doc) + "</BODY>\r\n");
}

TEST(CsimWriter, KeepsTheTailOfLargeFilesAndReadsBack)
{
    std::string big = "<HTML><BODY>";
    for (int i = 0; i < 3000; i++)
        big += "<P>paragraph " + std::to_string(i) + " with some text to make the page long</P>\r\n";
    big += "</BODY></HTML>\r\n";
    // Guards the test's own premise: the page must be large enough for the copying of a long file
    // to be exercised.
    ASSERT_GT(big.size(), 100000u);
    CTessaryDoc doc;
    NavMap(doc);
    std::string after = SaveInto(big, doc, "big.htm");
    size_t body = big.rfind("</BODY>");
    // The part in front of the last body end tag and the part from it onward must both survive
    // byte for byte.
    EXPECT_EQ(after, big.substr(0, body) + MapLines(doc) + big.substr(body));

    CTessaryDoc back;
    ReadMapText(back, after);
    EXPECT_STREQ(back.m_mapInfo.title, "nav");
    EXPECT_STREQ(back.m_mapInfo.author, "Ann");
    EXPECT_STREQ(back.m_mapInfo.defaultURL, "d.htm");
    ASSERT_EQ(back.m_nAreaCount, 4) << "ellipses and points have no client-side form";
    EXPECT_STREQ(back.m_pAreas[0]->m_strComment, "Logo");
    // Centre 15,15 and radius 6 give 9 to 21. The box saved was 10,10,21,20, so a circle whose
    // sides differ does not return exactly.
    EXPECT_EQ(RectOf(back.m_pAreas[1]), "9,9,21,21");
}

// A zero byte in the page is text like any other: every byte that is not
// the map being replaced stays, and a map or end tag behind it is found.
TEST(CsimWriter, ZeroBytesInThePageAreKept)
{
    using namespace std::string_literals;
    CTessaryDoc doc;
    NavMap(doc);
    const std::string map = MapLines(doc);
    struct Case {
        std::string before, after;
    };
    // The zero bytes stand behind the last tag, inside the body text, and directly in front of the
    // map to be replaced. The s suffix keeps them, since a string made from a plain literal would
    // end at the first one.
    const Case cases[] = {
        { "<HTML><BODY>text</BODY></HTML>\0\0pad"s, "<HTML><BODY>text"s + map + "</BODY></HTML>\0\0pad"s },
        { "<HTML><BODY>a\0b</BODY></HTML>"s, "<HTML><BODY>a\0b"s + map + "</BODY></HTML>"s },
        { "<HTML><BODY>a\0<MAP NAME=\"nav\"><AREA COORDS=1,1,2,2></MAP>b</BODY>\0"s,
          "<HTML><BODY>a\0"s + map + "b</BODY>\0"s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.size());
        EXPECT_EQ(SaveInto(c.before, doc), c.after);
    }
    // Reading must get past the zero byte as well, because the map comes after it.
    CTessaryDoc back;
    ReadMapText(back, cases[1].after);
    EXPECT_STREQ(back.m_mapInfo.title, "nav");
    EXPECT_EQ(back.m_nAreaCount, 4);
}

TEST(CsimWriter, ValuesCannotBreakOutOfTheirAttributes)
{
    CTessaryDoc doc;
    doc.m_mapInfo.format = mapFormatCsim;
    doc.m_mapInfo.title = "q\"m";
    AddRect(doc, areaRect, 1, 1, 2, 2, "a b.htm", "say \"hi\" onmouseover=\"x\"");
    // This URL tries to end both the value and the tag. Its quote is written as &quot; and the
    // bracket stays as it is, harmless inside a quoted value. The URL with a space is quoted too,
    // since an unquoted value would end at the space.
    AddRect(doc, areaRect, 1, 1, 2, 2, "x.htm\">", "");
    std::string after = SaveInto("", doc);
    EXPECT_NE(after.find("<MAP NAME=\"q&quot;m\">"), std::string::npos);
    EXPECT_NE(after.find("HREF=\"a b.htm\" ALT=\"say &quot;hi&quot; onmouseover=&quot;x&quot;\">"),
              std::string::npos);
    EXPECT_NE(after.find("HREF=\"x.htm&quot;>\">"), std::string::npos);
    CTessaryDoc back;
    ReadMapText(back, after);
    // Two areas come back, so no value was taken for markup, and the URL keeps what follows its
    // space.
    ASSERT_EQ(back.m_nAreaCount, 2);
    EXPECT_STREQ(back.m_pAreas[0]->m_strURL, "a b.htm");
}
