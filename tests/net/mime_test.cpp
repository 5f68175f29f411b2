/* The MIME type table: built-in rows, suffix lists and look-ups, the rules
 * of MIME_SetType and the type guess from file names. */
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "core/hashlist.h"
#include "core/prefs.h"
#include "mime_fixture.h"
#include "net/mime.h"

namespace {

// The fixture fills the table anew before each test, so changes made to rows in one test do not
// reach the next.
TEST_F(MimeTest, SuffixLookUpsIgnoreCaseAndDots)
{
    EXPECT_EQ(MIME_FindByName("text/html"), MIME_FindBySuffix("HTM"));
    EXPECT_EQ(MIME_FindByName("text/html"), MIME_FindBySuffix(".html"));
    // Dots are dropped wherever they stand, so "j.p.g" is looked up as "jpg". The suffix must
    // match whole: "ht" does not find "htm".
    EXPECT_EQ(MIME_FindByName("image/jpeg"), MIME_FindBySuffix("j.p.g"));
    EXPECT_EQ(nullptr, MIME_FindBySuffix("ht"));
    EXPECT_EQ(nullptr, MIME_FindBySuffix(""));
    EXPECT_EQ(nullptr, MIME_FindBySuffix(nullptr));

    EXPECT_STREQ("htm", MIME_SuffixOfType(ATOM_For("text/html")));
    EXPECT_STREQ("jpg", MIME_SuffixOfType(ATOM_For("image/jpeg")));
    EXPECT_STREQ("aiff", MIME_SuffixOfType(ATOM_For("audio/x-aiff")));
    EXPECT_EQ(nullptr, MIME_SuffixOfType(ATOM_For("no/row")));

    char buffer[32];
    // Index 3 is the last suffix of text/plain. An index past the end returns -1 and empties the
    // buffer, so no earlier suffix is left in it; a negative index is refused as well.
    EXPECT_EQ(0, MIME_GetSuffix(buffer, MIME_FindByName("text/plain"), 3));
    EXPECT_STREQ("ini", buffer);
    EXPECT_EQ(-1, MIME_GetSuffix(buffer, MIME_FindByName("text/plain"), 4));
    EXPECT_STREQ("", buffer);
    EXPECT_EQ(-1, MIME_GetSuffix(buffer, MIME_FindByName("text/plain"), -1));
}

TEST_F(MimeTest, SuffixesAreAddedOnceInLowerCase)
{
    MimeType *row = MIME_SetType("application/x-test", 0, "list: .ABC, .Def .ghi", "binary", 0, 0, 0);
    ASSERT_NE(nullptr, row);
    // Words without a dot and commas are passed over. Each suffix is stored with its dot in front
    // and a blank behind, which keeps neighbours such as .htm and .html apart.
    EXPECT_STREQ(".abc .def .ghi ", row->suffixes);
    EXPECT_EQ(3, row->suffixCount);
    MIME_AddSuffixes(row, "list: .ABC, .Def .ghi");
    EXPECT_EQ(3, row->suffixCount);
    MIME_AddSuffixes(row, "no dots here");
    MIME_AddSuffixes(row, ". .");
    EXPECT_EQ(3, row->suffixCount);

    MimeType *longRow = MIME_SetType("application/x-long", 0, 0, 0, 0, 0, 0);
    MIME_AddSuffixes(longRow, ("." + std::string(40, 'q')).c_str());
    // A suffix is cut to 31 characters, so with its dot and blank this one takes 33 places in the
    // list.
    EXPECT_EQ("." + std::string(31, 'q') + " ", longRow->suffixes);
    /* The list holds 255 characters: a suffix that does not fit is left out. */
    for (int i = 0; i < 40; i++)
        MIME_AddSuffixes(longRow, ("." + std::to_string(100000 + i)).c_str());
    EXPECT_LE(strlen(longRow->suffixes), 255u);
    // Each numbered suffix, such as ".100000 ", takes 8 places. (255 - 33) / 8 leaves room for 27
    // of them, which makes 28 with the long one and fills 249 places; the next would need 257.
    EXPECT_EQ(1 + (255 - 33) / 8, longRow->suffixCount);
}

// A second call for the same type updates the existing row. Null leaves a text as it was. An empty
// text clears the helper, the DDE service and the encoding, but leaves the description alone.
TEST_F(MimeTest, SetTypeRules)
{
    MimeType *row = MIME_SetType("video/mpeg", "", ".mpg", "binary", "player.exe %s", 0, "MPEGSVC");
    ASSERT_NE(nullptr, row);
    EXPECT_STREQ("video/mpeg", row->description);   /* none given: the type */
    EXPECT_EQ(row, MIME_SetType("video/mpeg", "Movies", 0, 0, 0, 0, 0));
    EXPECT_STREQ("Movies", row->description);
    EXPECT_STREQ("player.exe %s", row->helperCommand);
    MIME_SetType("video/mpeg", "", 0, 0, "", 0, "");
    EXPECT_STREQ("Movies", row->description);
    EXPECT_STREQ("", row->helperCommand);
    EXPECT_STREQ("", row->ddeService);
    EXPECT_EQ("binary", typeName(row->encoding));
    MIME_SetType("video/mpeg", 0, 0, "", 0, 0, 0);
    EXPECT_EQ(0, row->encoding);

    /* A built-in row keeps its viewer when the INI file names it again. */
    MimeType *html = MIME_FindByName("text/html");
    // Remembered before the call, because the row is changed in place and the old pointer could
    // not be compared afterwards.
    Converter viewer = html->builtinViewer;
    MIME_SetType("text/html", "", ".shtml", "8bit", "", 0, "");
    EXPECT_EQ(viewer, html->builtinViewer);
    EXPECT_STREQ(".htm .html .shtml ", html->suffixes);
    EXPECT_STREQ("HTML Documents", html->description);

    std::string longHelper(400, 'h');
    MIME_SetType("video/mpeg", 0, 0, 0, longHelper.c_str(), 0, 0);
    // A longer helper command is cut to 259 characters, not refused.
    EXPECT_EQ(259u, strlen(row->helperCommand));
}

// A type needs a slash and may not hold blanks, tabs, semicolons, or the equals sign and brackets
// that have a meaning in INI files. The count at the end shows that no refused text left a row
// behind the six built-in ones.
TEST_F(MimeTest, TextsThatCannotBeATypeAreRefused)
{
    const char *bad[] = {"", "plain", "text/ht ml", "a/b=c.exe", "a/b]", "[x]/y", "a/b;q=1", "a/\tb"};
    for (const char *type : bad)
        EXPECT_EQ(nullptr, MIME_SetType(type, 0, ".x", 0, 0, 0, 0)) << type;
    EXPECT_EQ(nullptr, MIME_SetType(nullptr, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(6, HLIST_Count(gPrefs.mimeTypes));
}

// The suffix starts at the last dot after the last slash, so the dot in "dir.d/file" does not
// count. A query is not cut off: "cgi?img=a.gif" ends in a known suffix, while "a.gif?x=1" has the
// unknown suffix "gif?x=1". A known suffix brings its row's encoding, 7bit for notes.txt, but a
// name without a dot gets 8bit.
TEST_F(MimeTest, TypeFromFileName)
{
    struct { const char *name, *type, *encoding; } cases[] = {
        {"http://host/dir/", "text/html", "8bit"},
        {"README", "text/plain", "8bit"},
        {"/pub/archive.tar", "application/octet-stream", ""},
        {"file.", "application/octet-stream", ""},
        {"C:/pages/INDEX.HTM", "text/html", "8bit"},
        {"http://h/cgi?img=a.gif", "image/gif", "binary"},
        {"http://h/a.gif?x=1", "application/octet-stream", ""},
        {"notes.txt", "text/plain", "7bit"},
        {"dir.d/file", "text/plain", "8bit"},
    };
    for (auto &c : cases) {
        // Reset for each case, so that an encoding left from the one before cannot pass as this
        // one's result.
        Atom encoding = -1;
        EXPECT_EQ(c.type, typeName(MIME_TypeFromFileName(c.name, &encoding))) << c.name;
        EXPECT_EQ(c.encoding, typeName(encoding)) << c.name;
    }
    EXPECT_EQ("application/octet-stream", typeName(MIME_TypeFromFileName(nullptr, nullptr)));
}

TEST_F(MimeTest, EncodingAndRemoval)
{
    // A type without a row counts as "binary", while a row that was given no encoding answers 0.
    // Callers can therefore tell the two apart.
    EXPECT_EQ("binary", typeName(MIME_EncodingOfType(ATOM_For("no/row"))));
    EXPECT_EQ("7bit", typeName(MIME_EncodingOfType(ATOM_For("text/plain"))));
    MIME_SetType("x-app/registered", 0, ".reg", 0, 0, 0, 0);
    EXPECT_EQ(0, MIME_EncodingOfType(ATOM_For("x-app/registered")));
    EXPECT_EQ(0, MIME_Remove(ATOM_For("x-app/registered")));
    EXPECT_EQ(nullptr, MIME_FindByName("x-app/registered"));
    // Removing a type that has no row returns -1 and changes nothing, so the count is back at the
    // six built-in rows.
    EXPECT_EQ(-1, MIME_Remove(ATOM_For("x-app/registered")));
    EXPECT_EQ(6, HLIST_Count(gPrefs.mimeTypes));
}

}  // namespace
