/* The viewer table in the INI file: read at start-up into the MIME table
 * and written back at once, renumbered without gaps. */
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "core/app.h"
#include "core/prefs.h"
#include "ini_fixture.h"
#include "net/mime.h"
#include "net/prefs_viewers.h"

namespace {

// The order matters: the file is put in place first, the defaults fill the tables, and reading
// then lays the file's rows over them. Reading also writes the viewer table back, so a test can
// look at the file with iniValue right after this call.
void start(const char *ini)
{
    useIni(ini);
    PREF_SetDefaults();
    PREF_ReadIni();
}

TEST(ViewersTest, FileWithoutViewersGetsTheBuiltInTable)
{
    start("[Main]\nHome Page=x.htm\n");
    const char *types[] = {"text/html", "text/plain", "image/jpeg", "image/gif", "audio/basic", "audio/x-aiff"};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(types[i], iniValue("Viewers", ("TYPE" + std::to_string(i)).c_str()));
    // A key that is absent reads as "<missing>", while a key with nothing after the equals sign
    // reads as "". The checks below depend on that difference: the six built-in rows end at TYPE5,
    // and a row without a DDE service still gets an empty key.
    EXPECT_EQ("<missing>", iniValue("Viewers", "TYPE6"));
    EXPECT_EQ(".htm .html", iniValue("Suffixes", "text/html"));
    EXPECT_EQ("7bit", iniValue("Encodings", "text/plain"));
    EXPECT_EQ("JPEG Images", iniValue("MIME Descriptions", "image/jpeg"));
    EXPECT_EQ("", iniValue("TDI_Viewers", "image/gif"));
    EXPECT_EQ("<missing>", iniValue("Viewers", "text/html"));   /* no helper */
    EXPECT_EQ("", iniValue("Helpers", "mailto"));
}

TEST(ViewersTest, ConfiguredTypesAreReadAndKeptInOrder)
{
    start("[Viewers]\nTYPE0=text/html\nTYPE1=video/mpeg\nTYPE2=application/x-old\n"
          "video/mpeg=C:\\bin\\player.exe %ls\napplication/x-old=view %s %ld\n"
          "[Suffixes]\nvideo/mpeg=.MPG, .mpeg\n"
          "[Encodings]\napplication/x-old=\n"
          "[TDI_Viewers]\nvideo/mpeg=MPEGSVC\n"
          "[MIME Descriptions]\nvideo/mpeg=Movies\n"
          "[Helpers]\ntelnet=telnet.exe %s\n");
    MimeType *video = MIME_FindByName("video/mpeg");
    ASSERT_NE(nullptr, video);
    EXPECT_STREQ("C:\\bin\\player.exe %s", video->helperCommand);
    // Suffixes are brought to one form, in lower case with a blank after each: ".MPG, .mpeg"
    // becomes ".mpg .mpeg ".
    EXPECT_STREQ(".mpg .mpeg ", video->suffixes);
    EXPECT_STREQ("MPEGSVC", video->ddeService);
    EXPECT_STREQ("Movies", video->description);
    // The file gives this type an empty encoding, which is read as "binary".
    EXPECT_EQ(std::string("binary"), ATOM_Name(MIME_FindByName("application/x-old")->encoding));
    /* Only the first percent sign loses an 'l'. */
    EXPECT_STREQ("view %s %ld", MIME_FindByName("application/x-old")->helperCommand);
    EXPECT_STREQ("telnet.exe %s", gPrefs.telnet);

    /* Written back: the built-in rows first (table order), then the new
     * ones, with the helper fixed up. */
    EXPECT_EQ("text/html", iniValue("Viewers", "TYPE0"));
    EXPECT_EQ("audio/x-aiff", iniValue("Viewers", "TYPE5"));
    // The file had this type as TYPE1, but six built-in rows take TYPE0 to TYPE5, so the first new
    // one becomes TYPE6.
    EXPECT_EQ("video/mpeg", iniValue("Viewers", "TYPE6"));
    EXPECT_EQ("application/x-old", iniValue("Viewers", "TYPE7"));
    EXPECT_EQ("<missing>", iniValue("Viewers", "TYPE8"));
    EXPECT_EQ("C:\\bin\\player.exe %s", iniValue("Viewers", "video/mpeg"));
    EXPECT_EQ("<missing>", iniValue("MIME Descriptions", "application/x-old"));
}

TEST(ViewersTest, RegisteredRowsAreNotWrittenAndTheRestIsRenumbered)
{
    start("");
    // Three rows follow the six built-in ones. The registered row in the middle takes no number,
    // so the third is written as TYPE7 and not TYPE8.
    MIME_SetType("video/a", 0, ".va", "binary", "a.exe %s", 0, "");
    MIME_SetType("video/registered", 0, ".vr", "binary", "", 0, "REG")->madeByRegistration = 1;
    MIME_SetType("video/b", 0, ".vb", "binary", "", 0, "");
    PREF_WriteViewers();
    EXPECT_EQ("video/a", iniValue("Viewers", "TYPE6"));
    EXPECT_EQ("video/b", iniValue("Viewers", "TYPE7"));
    EXPECT_EQ("<missing>", iniValue("Viewers", "TYPE8"));
    EXPECT_EQ("<missing>", iniValue("Suffixes", "video/registered"));

    /* A shrunk table leaves no old rows to be read again. */
    PREF_SetDefaults();
    // The defaults dropped the added rows, so this write has only the built-in six and must delete
    // the TYPE6 and TYPE7 left by the write before.
    PREF_WriteViewers();
    EXPECT_EQ("<missing>", iniValue("Viewers", "TYPE6"));
    EXPECT_EQ("<missing>", iniValue("Viewers", "TYPE7"));

    /* A helper removed in the program deletes its key. */
    MIME_SetType("video/a", 0, ".va", "binary", "a.exe %s", 0, "");
    PREF_WriteViewers();
    EXPECT_EQ("a.exe %s", iniValue("Viewers", "video/a"));
    // An empty helper text, unlike a null one, replaces the command. The next write then removes
    // the key instead of leaving it with an empty value.
    MIME_SetType("video/a", 0, 0, 0, "", 0, 0);
    PREF_WriteViewers();
    EXPECT_EQ("<missing>", iniValue("Viewers", "video/a"));
}

TEST(ViewersTest, TypesThatWouldBreakTheFileAreNotTaken)
{
    // The name with a blank is passed over without ending the reading: the entry after it is still
    // taken, with its suffix.
    start("[Viewers]\nTYPE0=bad type\nTYPE1=image/png\n[Suffixes]\nimage/png=.png\n");
    EXPECT_EQ(nullptr, MIME_FindByName("bad type"));
    EXPECT_NE(nullptr, MIME_FindByName("image/png"));
}

}  // namespace
