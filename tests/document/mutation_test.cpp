// Damaged pages: mutated copies of a page that uses most of the markup the
// builder knows (tables in tables, lists, forms, client-side maps, entities,
// preformatted text, comments), each fed in blocks of random size and laid
// out, some after every block.  Nothing may crash or hang.
#include <gtest/gtest.h>

#include <string>

#include "core/window.h"
#include "document/document.h"
#include "layout_test.h"
#include "mutate.h"

namespace {

// Feeds 500 mutated copies of one page rich in markup through the builder and the window layout,
// each in a window of its own, and passes when every run comes back with a document. A single
// random source decides the damage, the window width, the block size and whether to lay out after
// each block, so the runs depend on the order of its draws.
const char kPage[] =
    "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n"
    "<HTML><HEAD><TITLE>All &amp; sundry</TITLE><BASE HREF=\"http://h/d/\"></HEAD>\n"
    "<BODY BGCOLOR=\"#ffffcc\" TEXT=#000000 LINK=blue>\n"
    "<H1 ALIGN=center>Heading <I>one</I></H1><!-- a comment -- -- with parts -->\n"
    "<P>Plain text, <B>bold</B>, <A HREF=\"a.html#x\">a link</A> &lt;&gt;&quot;&#233;&eacute;&#9999999;</P>\n"
    "<UL><LI>one<LI>two<OL START=3><LI>three<LI>four</OL></UL><DL><DT>term<DD>definition</DL>\n"
    "<TABLE BORDER=3 CELLPADDING=4 CELLSPACING=2 WIDTH=100%><CAPTION>Caption</CAPTION>\n"
    "<TR><TH COLSPAN=2>head</TH><TD ROWSPAN=3 BGCOLOR=red>tall</TD></TR>\n"
    "<TR><TD>a<TD><TABLE><TR><TD>inner<TD NOWRAP>cell with more words</TABLE></TR>\n"
    "<TR><TD WIDTH=40>b</TD><TD ALIGN=right VALIGN=bottom>c</TD></TR></TABLE>\n"
    "<FORM ACTION=\"/cgi\" METHOD=POST><INPUT NAME=q SIZE=20 MAXLENGTH=40 VALUE=\"x\">\n"
    "<INPUT TYPE=checkbox NAME=c CHECKED><INPUT TYPE=radio NAME=r VALUE=1><INPUT TYPE=radio NAME=r VALUE=2>\n"
    "<SELECT NAME=s MULTIPLE SIZE=3><OPTION>one<OPTION SELECTED VALUE=2>two</SELECT>\n"
    "<TEXTAREA NAME=t ROWS=3 COLS=30>text\nlines</TEXTAREA><INPUT TYPE=submit><INPUT TYPE=reset></FORM>\n"
    "<IMG SRC=\"pic.gif\" ALT=\"picture\" WIDTH=40 HEIGHT=30 USEMAP=\"#m\" ALIGN=left BORDER=2>\n"
    "<MAP NAME=m><AREA SHAPE=rect COORDS=\"0,0,10,10\" HREF=r.html><AREA SHAPE=circle COORDS=\"20,20,5\" HREF=c.html>\n"
    "<AREA SHAPE=poly COORDS=\"1,1,30,1,15,20\" HREF=p.html><AREA SHAPE=default NOHREF></MAP>\n"
    "<PRE>pre\tformatted\n  text</PRE><BLOCKQUOTE>quoted<BR CLEAR=all><HR SIZE=4 WIDTH=50%></BLOCKQUOTE>\n"
    "<ADDRESS>address</ADDRESS><ISINDEX PROMPT=\"Search:\"><FONT SIZE=+2>big</FONT><CENTER>centred</CENTER>\n"
    "</BODY></HTML>\n";

TEST(DamagedPages, AreBuiltAndLaidOut)
{
    // The fixed seed makes the sequence repeatable, so the mutant number in a failure message
    // leads back to the same page.
    Mutator random(1995);
    const std::string good = kPage;
    for (int i = 0; i < 500; i++) {
        SCOPED_TRACE("mutant " + std::to_string(i));
        std::string bad = random.Mutate(good);
        // The width varies from 300 to 699, which makes the same markup wrap and share out its
        // table columns differently.
        WindowRecord *window = NewViewWindow(300 + (int)random.Below(400), 300);
        ASSERT_TRUE(window);
        // The added 1 keeps the block size from being 0, which LoadPage takes as the whole page in
        // one block. About one run in four is laid out after every block.
        Document *d = LoadPage(window, bad, 1 + random.Below(700), random.Below(4) == 0);
        // A failure here does not end the test, so the window is still freed and the remaining
        // mutants still run.
        EXPECT_TRUE(d);
        FreeViewWindow(window);
    }
}

}  // namespace
