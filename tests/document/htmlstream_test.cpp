// HTML and plain text in, element array out: pages built through the
// "text/html" and "text/plain" converters, compared as readable dumps.
#include <gtest/gtest.h>

#include <string>

#include "core/atom.h"
#include "core/hashlist.h"
#include "core/window.h"
#include "docdump.h"
#include "document/clientmap.h"
#include "document/document.h"
#include "document/element.h"
#include "document/htmldtd.h"
#include "document/htmlstream.h"
#include "document/stylesheet.h"
#include "media/imagecache.h"
#include "net/converter.h"
#include "net/mime.h"
#include "net/request.h"
#include "net/stream.h"
#include "net/winrecord.h"

namespace {

// One case of the table: markup and the element dump it must give. A page added to the table is
// run by both Pages tests.
struct Page {
    // Printed when a comparison fails, and not used otherwise.
    const char *name;
    const char *html;
    // In a TEXT line s is the style, k the font key, and the letters are the character flags. For
    // example <BASEFONT SIZE=5><FONT SIZE=+1> gives k6, since 5 + 1 = 6. Every dump starts with
    // the BREAK at element 0 and closes with END.
    const char *dump;
};

// Line ends inside the browser are single CRs.
const Page kPages[] = {
    {"white space and headings",
     "<H1>Head</H1>\r\r<P>Hello   world\r<B> bold</B> end",
     "BREAK\n"
     "BREAK\nBLANK 1\nTEXT s1 k8 BH \"Head\"\n"
     "BREAK\nBLANK 1\nBLANK 1\n"
     "TEXT s0 k3 \"Hello world \"\nTEXT s0 k3 B \" bold\"\nTEXT s0 k3 \" end\"\n"
     "END\n"},
    {"empty document", "", "BREAK\nEND\n"},
    {"preformatted",
     "<PRE>a\tb\r\rc <A HREF=x>l\ri</A></PRE>\r after",
     "BREAK\nBREAK\n"
     "TEXT s11 k3 F \"a\"\nTAB\nTEXT s11 k3 F \"b\"\nBREAK\nBREAK\nTEXT s11 k3 F \"c \"\n"
     "TEXT s11 k3 F \"l i\" link=\"http://h/d/x\"\n"
     "BREAK\nTEXT s0 k3 \"after\"\nEND\n"},
    {"lists",
     "<UL><LI>one<LI>two</UL><OL><LI>x<LI>y</OL><DL><DT>t<DD>d<DD>e</DL>",
     "BREAK\n"
     "BREAK\nLIST_BEGIN\n"
     "BREAK\nTEXT s0 k3 \"\\x95\"\nITEM_BEGIN\nTEXT s0 k3 \"one\"\n"
     "BREAK\nITEM_END\nTEXT s0 k3 \"\\x95\"\nITEM_BEGIN\nTEXT s0 k3 \"two\"\n"
     "ITEM_END\nBREAK\nLIST_END\n"
     "BREAK\nLIST_BEGIN\n"
     "BREAK\nTEXT s0 k3 \"1\"\nITEM_BEGIN\nTEXT s0 k3 \"x\"\n"
     "BREAK\nITEM_END\nTEXT s0 k3 \"2\"\nITEM_BEGIN\nTEXT s0 k3 \"y\"\n"
     "ITEM_END\nBREAK\nLIST_END\n"
     "BREAK\nLIST_BEGIN\nBREAK\nTEXT s0 k3 \"t\"\n"
     "BREAK\nINDENT_BEGIN\nTEXT s0 k3 \"d\"\nBREAK\nTEXT s0 k3 \"e\"\n"
     "INDENT_END\nBREAK\nLIST_END\nEND\n"},
    {"fonts and colours",
     "<BASEFONT SIZE=5><FONT SIZE=+1>a<FONT COLOR=red>b</FONT></FONT>"
     "<FONT SIZE=-9>c</FONT><FONT SIZE=9>d</FONT><KBD>k</KBD><STRONG>s</B>n",
     "BREAK\n"
     "TEXT s0 k6 \"a\"\nTEXT s0 k6 \"b\" color=02ed0000\nTEXT s0 k1 \"c\"\nTEXT s0 k7 \"d\"\n"
     "TEXT s0 k3 BF \"k\"\nTEXT s0 k3 B \"s\"\nTEXT s0 k3 \"n\"\nEND\n"},
    {"images",
     "<IMG SRC=a.gif><A HREF=x.html><IMG SRC=b.gif ALT=Bee WIDTH=10 HEIGHT=20 ALIGN=left "
     "HSPACE=5 VSPACE=0></A><IMG SRC=c.gif WIDTH=5 BORDER=300 ALIGN=middle><IMG ALT=none>"
     "<IMG SRC=d.gif ISMAP DOCK=top ALIGN=right>",
     "BREAK\n"
     "IMAGE \"(Image)\" align=3 border=0 space=2,2 src=http://h/d/a.gif 0x0\n"
     "IMAGE \"Bee\" align=4 border=2 space=5,0 src=http://h/d/b.gif 10x20 "
     "link=\"http://h/d/x.html\"\n"
     "IMAGE \"(Image)\" align=2 border=255 space=2,2 src=http://h/d/c.gif 0x0\n"
     "IMAGE \"(Image)\" align=7 border=0 space=2,2 src=http://h/d/d.gif 0x0 ismap\n"
     "END\n"},
    {"rules",
     "<HR><HR SIZE=5 WIDTH=50% ALIGN=left NOSHADE><HR WIDTH=100 ALIGN=RIGHT>",
     "BREAK\nRULE size=2 width=0 align=11\nRULE size=5 width=50% align=4 noshade\n"
     "RULE size=2 width=100px align=5\nEND\n"},
    {"anchors and names",
     "<A NAME=top></A><P>x<A HREF=#part>p</A> <A HREF=\" ../up.html \">u</A>"
     "<HL>h</HL><A NAME=img><IMG SRC=i.gif>",
     "BREAK\nBLANK 1\n"
     "TEXT s0 k3 \"x\" name=\"top\"\nTEXT s0 k3 \"p\" link=\"#part\"\nTEXT s0 k3 \" \"\n"
     "TEXT s0 k3 \"u\" link=\"http://h/up.html\"\nTEXT s0 k3 \"h\" hl\n"
     "IMAGE \"(Image)\" align=3 border=0 space=2,2 src=http://h/d/i.gif 0x0 name=\"img\"\n"
     "END\n"},
    {"base",
     "<BASE HREF=\"http://o/base/\"><A HREF=rel.html>r</A><IMG SRC=i.gif USEMAP=#m>"
     "<FORM>f</FORM><FORM ACTION=go METHOD=post></FORM>",
     "BREAK\nTEXT s0 k3 \"r\" link=\"http://o/base/rel.html\"\n"
     "IMAGE \"(Image)\" align=3 border=0 space=2,2 src=http://o/base/i.gif 0x0 usemap\n"
     "FORM_BEGIN action=\"http://o/base/\" method=1\nTEXT s0 k3 \"f\"\nFORM_END\n"
     "FORM_BEGIN action=\"http://o/base/go\" method=2\nFORM_END\nEND\n"},
    {"blocks and breaks",
     "<BLOCKQUOTE>q</BLOCKQUOTE>n<P ALIGN=center>c<P>p<BR CLEAR>b<BR CLEAR=left><CENTER>m"
     "</CENTER>",
     "BREAK\n"
     "BREAK\nINDENT_BEGIN\nTEXT s13 k3 I \"q\"\n"
     "BREAK\nINDENT_END\nTEXT s0 k3 \"n\"\n"
     "BLANK 1\nCENTER_BEGIN\nTEXT s0 k3 \"c\"\n"
     "BLANK 1\nCENTER_END\nTEXT s0 k3 \"p\"\n"
     "BREAK\nCLEAR_ALL\nTEXT s0 k3 \"b\"\nBREAK\nCLEAR_LEFT\n"
     "CENTER_BEGIN\nTEXT s0 k3 \"m\"\nCENTER_END\nEND\n"},
    {"form fields",
     "<FORM><INPUT NAME=t VALUE=v><INPUT TYPE=checkbox NAME=c><INPUT TYPE=SUBMIT>"
     "<INPUT TYPE=reset VALUE=R><INPUT TYPE=odd NAME=o><SELECT NAME=s><OPTION>one "
     "<OPTION SELECTED> two </SELECT><TEXTAREA NAME=a>x\ry</TEXTAREA>after</FORM>",
     "BREAK\nFORM_BEGIN action=\"http://h/d/page.html\" method=1\n"
     "INPUT_TEXT name=\"t\" \"v\"\nINPUT_CHECKBOX name=\"c\" \"on\"\n"
     "INPUT_SUBMIT name=\"\" \"Submit\"\nINPUT_RESET name=\"\" \"\"\nINPUT_TEXT name=\"o\" \"\"\n"
     "SELECT_COMBO name=\"s\" \"two\"\nTEXTAREA name=\"a\" \"x\\x0d\\x0ay\"\n"
     "TEXT s0 k3 \"after\"\nFORM_END\nEND\n"},
    {"index",
     "<ISINDEX>",
     "BREAK\nRULE size=2 width=0 align=11\n"
     "TEXT s0 k3 \"This is a searchable index. Enter keyword(s): \"\n"
     "FORM_BEGIN action=\"http://h/d/page.html\" method=1\nINPUT_TEXT name=\"isindex\" \"\"\n"
     "FORM_END\nRULE size=2 width=0 align=11\nEND\n"},
};

// The value parameter is a row of kPages, so each test below runs once per row and reports them
// separately.
class Pages : public ::testing::TestWithParam<Page> {};

TEST_P(Pages, BuildTheElements)
{
    WindowRecord *window = BuildDocument(GetParam().html, true);
    EXPECT_EQ(GetParam().dump, DumpDocument(window->currentDoc)) << GetParam().name;
    // The stream has been ended inside BuildDocument, and that is what marks the document
    // complete.
    EXPECT_TRUE(window->currentDoc->complete);
    TestWindowFree(window);
}

TEST_P(Pages, BuildTheSameInAnyBlocks)
{
    // With blocks of 1 a write ends after each byte, so tags, attribute values and text are cut at
    // every possible place. The parser has to carry its state from one write to the next for the
    // dump to stay the same.
    for (size_t block : {1, 3, 7}) {
        // The block size is the parameter after the address, so the address is written out. It
        // equals the default, which keeps the links in the expected dumps valid.
        WindowRecord *window = BuildDocument(GetParam().html, true, "http://h/d/page.html", block);
        EXPECT_EQ(GetParam().dump, DumpDocument(window->currentDoc)) << "blocks of " << block;
        TestWindowFree(window);
    }
}

INSTANTIATE_TEST_SUITE_P(Html, Pages, ::testing::ValuesIn(kPages));

TEST(HtmlStream, TitleTurnsLineBreaksIntoSpaces)
{
    // Both the CR and the tab in the title come out as a space. The heading after it shows that
    // the title is kept apart from the text of the page.
    WindowRecord *window = BuildDocument("<TITLE>A\rtitle\tx</TITLE><H2>b</H2>", true);
    // Stops the test on a missing title, so that the comparison below has a string to read.
    ASSERT_TRUE(window->currentDoc->title != NULL);
    EXPECT_STREQ("A title x", window->currentDoc->title);
    TestWindowFree(window);
}

TEST(HtmlStream, ImageWithoutSourceMakesNothing)
{
    // Neither tag has a SRC, and ALT or WIDTH alone isn't enough to make an element. Only the
    // opening BREAK and END are left.
    WindowRecord *window = BuildDocument("<IMG ALT=x><IMAGE WIDTH=3>", true);
    EXPECT_EQ("BREAK\nEND\n", DumpDocument(window->currentDoc));
    TestWindowFree(window);
}

TEST(HtmlStream, UsemapOfTheDocumentIgnoresBase)
{
    // The first USEMAP is only a fragment, with a space before it. It belongs to the page's own
    // address in spite of BASE. The second names another page and is resolved against BASE like
    // other links.
    WindowRecord *window = BuildDocument(
        "<BASE HREF=\"http://o/\"><IMG SRC=i.gif USEMAP=\" #own\"><IMG SRC=j.gif USEMAP=m.html#x>",
        true, "http://h/d/usemap.html");
    // The look-up answers an index, and 0 is a valid one, so found means zero or more.
    EXPECT_GE(HLIST_Find(&gMapCache, "http://h/d/usemap.html#own", NULL, NULL), 0);
    EXPECT_GE(HLIST_Find(&gMapCache, "http://o/m.html#x", NULL, NULL), 0);
    Document *doc = window->currentDoc;
    // Element 0 is the opening BREAK, so the element after it in the chain is the first picture.
    int image = doc->elements[0].next;
    ASSERT_EQ(ELEM_IMAGE, doc->elements[image].kind);
    ASSERT_TRUE(doc->elements[image].kindData3.map != NULL);
    // Two pictures name a map, but different ones, so this map has a single user.
    EXPECT_EQ(1, doc->elements[image].kindData3.map->useCount);
    TestWindowFree(window);
}

TEST(HtmlStream, MapElementFillsTheCache)
{
    WindowRecord *window = BuildDocument("<MAP NAME=nav><AREA COORDS=1,2,3,4 HREF=a></MAP>", true,
                                         "http://h/d/map.html");
    // The look-up stores the entry's data here as an integer, which is cast back to the map below.
    // The ASSERT keeps the cast from running on 0 if the entry is missing.
    uintptr_t data = 0;
    ASSERT_GE(HLIST_Find(&gMapCache, "http://h/d/map.html#nav", NULL, &data), 0);
    // The map has to be usable as soon as the stream has ended, with no building left open,
    // although no picture on the page asks for it.
    EXPECT_EQ(MAP_READY, ((ClientMap *)data)->state);
    EXPECT_EQ(0, ((ClientMap *)data)->building);
    TestWindowFree(window);
}

TEST(HtmlStream, BodyColoursAndBackground)
{
    WindowRecord *window = BuildDocument(
        "<BODY BGCOLOR=#FFFFFF TEXT=red LINK=\"0000FF\" BACKGROUND=bg.gif>x", true);
    Document *doc = window->currentDoc;
    EXPECT_EQ(0x02FFFFFFu, doc->backgroundColor);
    EXPECT_EQ(0x02ED0000u, doc->textColor);
    // The value is accepted without a leading #. "0000FF" has its blue byte last, and blue takes
    // the high one of the three colour bytes, as in a Windows COLORREF, which gives FF0000 below
    // the leading 02.
    EXPECT_EQ(0x02FF0000u, doc->linkColor);
    // Compared for equality, so just these three flags may be set. The background picture adds
    // none and is found through its own pointer.
    EXPECT_EQ((unsigned)(DOC_FLAG_BGCOLOR | DOC_FLAG_TEXT | DOC_FLAG_LINK), doc->docFlags);
    ASSERT_TRUE(doc->background != NULL);
    EXPECT_STREQ("http://h/d/bg.gif", doc->background->address);
    TestWindowFree(window);
}

TEST(HtmlStream, FloatingImagesAreListed)
{
    WindowRecord *window = BuildDocument(
        "<IMG SRC=l.gif ALIGN=left>x<IMG SRC=m.gif><IMG SRC=r.gif ALIGN=RIGHT>", true);
    Document *doc = window->currentDoc;
    // Checked before the lines below follow the pointers.
    ASSERT_TRUE(doc->floats && doc->floats->next);
    // There are three pictures but two entries, as the one without ALIGN doesn't float.
    EXPECT_EQ(NULL, doc->floats->next->next);
    // The newest float is at the head of the list. The right-hand picture comes last in the page
    // and is found first, and the left-hand one follows it.
    EXPECT_EQ(ALIGN_RIGHT, doc->elements[doc->floats->element].align);
    EXPECT_EQ(ALIGN_LEFT, doc->elements[doc->floats->next->element].align);
    TestWindowFree(window);
}

TEST(HtmlStream, GeneratedPagesMayPassNoAttributes)
{
    // What a directory listing writes: slots called directly, null arrays.
    HtmlLoad load = OpenHtmlLoad("file:///C|/dir/");
    HtmlStream *h = load.html;
    ASSERT_TRUE(h != NULL);
    gHtmlClass.startElement(h, HTML_HR, NULL, NULL);
    gHtmlClass.startElement(h, HTML_DIR, NULL, NULL);
    // The item is never ended by the test. Ending the DIR closes it, which is why ITEM_END comes
    // before LIST_END in the dump. An item of a DIR also gets no bullet text, unlike one of a UL.
    gHtmlClass.startElement(h, HTML_LI, NULL, NULL);
    // Starts the link from a finished address instead of from attributes. The matching end is the
    // ordinary end of HTML_A, and the text put in between becomes the link's text.
    HTML_EmitAnchorStart(h, NULL, "file:///C|/dir/a.txt");
    gHtmlClass.putString(h, "a.txt");
    gHtmlClass.endElement(h, HTML_A);
    gHtmlClass.endElement(h, HTML_DIR);
    // Ends the object and with it the document, so the dump is taken after this call and load.html
    // isn't used again.
    gHtmlClass.free(h);
    EXPECT_EQ("BREAK\nRULE size=2 width=0 align=11\nBREAK\nLIST_BEGIN\nBREAK\nITEM_BEGIN\n"
              "TEXT s0 k3 \"a.txt\" link=\"file:///C|/dir/a.txt\"\nITEM_END\nBREAK\nLIST_END\n"
              "END\n",
              DumpDocument(load.window->currentDoc));
    CloseHtmlLoad(&load);
}

TEST(PlainText, BecomesOnePreformattedDocument)
{
    // A tab at the start of a line becomes a TAB element and the two spaces stay two. The tag and
    // the entity are kept letter for letter, since nothing in plain text is read as markup.
    WindowRecord *window = BuildDocument("line 1\r\tx  y\r\r<B>&amp;", false);
    EXPECT_EQ("BREAK\nTEXT s11 k3 F \"line 1\"\nBREAK\nTAB\nTEXT s11 k3 F \"x  y\"\nBREAK\n"
              "BREAK\nTEXT s11 k3 F \"<B>&amp;\"\nEND\n",
              DumpDocument(window->currentDoc));
    EXPECT_TRUE(window->currentDoc->complete);
    TestWindowFree(window);
}

TEST(PlainText, EachPairOfCrAndLfIsOneLineEnd)
{
    // CR LF (a page's kept source, as View Source shows it) and LF CR are
    // one line end each; a blank line between two pairs stays.
    WindowRecord *window = BuildDocument("a\r\nb\n\rc\r\n\r\nd\n\ne", false);
    EXPECT_EQ("BREAK\nTEXT s11 k3 F \"a\"\nBREAK\nTEXT s11 k3 F \"b\"\nBREAK\n"
              "TEXT s11 k3 F \"c\"\nBREAK\nBREAK\nTEXT s11 k3 F \"d\"\nBREAK\nBREAK\n"
              "TEXT s11 k3 F \"e\"\nEND\n",
              DumpDocument(window->currentDoc));
    TestWindowFree(window);
}

TEST(HtmlStream, DestroyingTheDocumentReleasesItsPictures)
{
    WindowRecord *window = BuildDocument(
        "<BODY BACKGROUND=rel-bg.gif><IMG SRC=rel-a.gif><IMG SRC=rel-a.gif USEMAP=#m>"
        "<FORM><INPUT TYPE=image SRC=rel-b.gif NAME=go></FORM>",
        true, "http://h/d/release.html");
    Document *doc = window->currentDoc;
    // Each look-up makes the test itself a user of the picture. That keeps the records alive past
    // the end of the document, so their counts can still be read.
    ImageInfo *a = IMG_GetImage("http://h/d/rel-a.gif", 0, 0, NULL, -1);
    ImageInfo *b = IMG_GetImage("http://h/d/rel-b.gif", 0, 0, NULL, -1);
    ImageInfo *bg = IMG_GetImage("http://h/d/rel-bg.gif", 0, 0, NULL, -1);
    EXPECT_EQ(3, a->useCount);    // two elements and this look-up
    // One use is the image button of the form and the other is this look-up. The background count
    // below is made up the same way, with the document as its user.
    EXPECT_EQ(2, b->useCount);
    EXPECT_EQ(2, bg->useCount);
    EXPECT_EQ(doc->background, bg);
    // The document gives back its own uses, two of rel-a.gif and one of each of the others, which
    // leaves the test's look-ups at 1. The window is closed later, so it must no longer hold the
    // document after this call.
    DOC_Destroy(window, doc);
    EXPECT_EQ(1, a->useCount);
    EXPECT_EQ(1, b->useCount);
    EXPECT_EQ(1, bg->useCount);
    // The pointer now serves only as a name to look for. The answer -1 says that the picture has
    // no such user any more.
    EXPECT_EQ(-1, IMG_RemoveUser(a, doc, 1));
    TestWindowFree(window);
}

TEST(Converters, HtmlAndPlainTextArePresentedThroughTheRegistry)
{
    // The converters have to be registered before FMT_MakeStream can find one for a content type.
    MIME_InitDefaults();
    const char *types[] = {"text/html", "text/plain"};
    const char *classes[] = {"SGMLParser", "PlainText"};
    // Both types get the same body. As HTML the tag turns into the B flag on "x", and as plain
    // text it stays part of the run.
    const char *dumps[] = {"BREAK\nTEXT s0 k3 B \"x\"\nEND\n",
                           "BREAK\nTEXT s11 k3 F \"<B>x\"\nEND\n"};
    for (int i = 0; i < 2; i++) {
        WindowRecord *window = WIN_New(WINDOW_BROWSER);
        ASSERT_TRUE(window != NULL);
        // Uses the request that the window owns, so only the address is made and freed here.
        Request *request = window->pageRequest;
        request->address = URLREC_New("http://h/d/registry");
        Stream *stream = FMT_MakeStream(window, ATOM_For(types[i]), request);
        ASSERT_TRUE(stream != NULL) << types[i];
        EXPECT_STREQ(classes[i], stream->cls->name);
        // An array and not a pointer to a literal, because write takes changeable characters. The
        // count 4 leaves out the terminator.
        char body[] = "<B>x";
        stream->cls->write(stream, body, 4);
        stream->cls->free(stream);
        EXPECT_EQ(dumps[i], DumpDocument(window->currentDoc)) << types[i];
        URLREC_Free(request->address);
        // The request lives on until the window is closed, so it must not keep the pointer to the
        // freed address.
        request->address = NULL;
        TestWindowFree(window);
    }
}

}  // namespace
