/* The font cache through real GDI: sizes, the LOGFONT a request builds,
 * reuse by request and the underline of link runs.  No test pins a metric
 * of a font. */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include "core/hashlist.h"
#include "core/prefs.h"
#include "document/document.h"
#include "document/element.h"
#include "document/font.h"

namespace {

/* Puts back the settings a test found, so that the program's other tests
 * keep theirs; the tables that PREF_SetDefaults made anew stay, since it
 * freed the ones that were saved. */
void restorePrefs(const Preferences &saved)
{
    // The saved copy still points to the tables that were freed. The present pointers are kept
    // aside while the struct is overwritten and then put back.
    HashList *mimeTypes = gPrefs.mimeTypes, *customURLs = gPrefs.customURLs;
    gPrefs = saved;
    gPrefs.mimeTypes = mimeTypes;
    gPrefs.customURLs = customURLs;
}

TEST(FontTest, ScaledSizes)
{
    // At base 9 the sizes 1, 0 and -5 all come to 9 points, so a size below 1 makes the text no
    // smaller. The large sizes likewise stay at a bounded result.
    struct { int size, base, points; } cases[] = {
        {3, 9, 12}, {2, 9, 10}, {3, 8, 10}, {1, 9, 9}, {0, 9, 9}, {-5, 9, 9},
        {7, 9, 36}, {13, 9, 14}, {14, 9, 14}, {200, 18, 28}, {4, 14, 21},
    };
    for (auto &c : cases)
        EXPECT_EQ(c.points, FONT_ScaleSize(c.size, c.base)) << c.size << " at " << c.base;
}

TEST(FontTest, RequestBuildsItsLogFont)
{
    Preferences saved = gPrefs;
    PREF_SetDefaults();
    LOGFONTA lf;
    FontRequest bold = {3, FONT_BOLD | FONT_ITALIC | FONT_UNDERLINE | FONT_STRIKE};
    FONT_BuildLogFont(&bold, 12, ATOM_For("iso-8859-1"), 96, &lf);
    // 12 points at 96 pixels per inch are 12 * 96 / 72 = 16 pixels. The minus sign asks GDI for
    // the height of the characters, without the internal leading.
    EXPECT_EQ(-16, lf.lfHeight);
    EXPECT_EQ(700, lf.lfWeight);
    EXPECT_TRUE(lf.lfItalic && lf.lfUnderline && lf.lfStrikeOut);
    EXPECT_EQ(ANSI_CHARSET, lf.lfCharSet);
    EXPECT_STREQ("Times New Roman", lf.lfFaceName);

    FontRequest fixed = {3, FONT_FIXED}, header = {8, FONT_HEADER_FACE};
    // lf still holds the bold request's values, so the checks below also show that weight and
    // style flags are written each time and not only when set. At 72 pixels per inch points equal
    // pixels.
    FONT_BuildLogFont(&fixed, 10, ATOM_For("x-sjis"), 72, &lf);
    EXPECT_EQ(400, lf.lfWeight);
    EXPECT_FALSE(lf.lfItalic || lf.lfUnderline || lf.lfStrikeOut);
    EXPECT_EQ(SHIFTJIS_CHARSET, lf.lfCharSet);
    EXPECT_STREQ("Courier New", lf.lfFaceName);
    FONT_BuildLogFont(&header, 24, 0, 72, &lf);
    EXPECT_STREQ("Arial", lf.lfFaceName);
    EXPECT_EQ(-24, lf.lfHeight);

    // lfFaceName has room for 32 characters with the terminator, so the longer name has to be cut
    // to 31.
    memset(gPrefs.Fonts_Main, 'F', 63);
    FONT_BuildLogFont(&bold, 12, 0, 96, &lf);
    EXPECT_EQ(31u, strlen(lf.lfFaceName));
    restorePrefs(saved);
}

// Fields not set here are zero. The caller releases the document with plain free, which leaves the
// fonts to the cache that owns them.
Document *newDocument(int textSize, const char *charset)
{
    Document *d = (Document *)calloc(1, sizeof(Document));
    d->textSize = (unsigned char)textSize;
    d->charset = ATOM_For(charset);
    d->pixelsPerInch = 96;
    return d;
}

DocElement textRun(int size, int style, unsigned flags)
{
    DocElement e;
    memset(&e, 0, sizeof e);
    e.kind = ELEM_TEXT;
    e.flags = flags;
    e.kindData2.font.fontKey = (uint8_t)size;
    e.kindData2.font.charFlags = (uint8_t)style;
    // -1 means that no font has been looked up yet. The zero left by memset would be a usable
    // cache index.
    e.kindData2.font.fontIndex = -1;
    return e;
}

class FontCacheTest : public ::testing::Test {
protected:
    Preferences saved;
    void SetUp() override
    {
        // The settings are saved before the defaults replace them, and the cache is emptied so
        // that each test counts only its own fonts.
        saved = gPrefs;
        PREF_SetDefaults();
        FONT_FreeAll();
    }
    void TearDown() override
    {
        // Fonts made under the test's settings go first, so none of them stays cached once the old
        // settings are back.
        FONT_FreeAll();
        restorePrefs(saved);
    }
};

TEST_F(FontCacheTest, SameRequestReusesOneFont)
{
    FontRequest r = {3, 0}, bold = {3, FONT_BOLD};
    Atom latin = ATOM_For("iso-8859-1");
    int a = FONT_Get(&r, 9, latin, 96);
    ASSERT_GE(a, 0);
    EXPECT_EQ(a, FONT_Get(&r, 9, latin, 96));
    EXPECT_NE(a, FONT_Get(&bold, 9, latin, 96));
    EXPECT_NE(a, FONT_Get(&r, 9, latin, 72));
    EXPECT_NE(a, FONT_Get(&r, 9, ATOM_For("x-sjis"), 96));
    // Each request above differs from the first in one respect: style, resolution or charset.
    // Together with the first that makes 4 entries, and the repeated request added none.
    EXPECT_EQ(4, HLIST_Count(gFontCache));
    FontRecord *record = FONT_AtIndex(a);
    ASSERT_NE(nullptr, record);
    EXPECT_NE(nullptr, record->font);
    EXPECT_GT(record->metrics.tmHeight, 0);
    // Size 3 at base 9 is 12 points, and 12 * 96 / 72 gives 16 pixels.
    EXPECT_EQ(-16, record->logFont.lfHeight);
}

TEST_F(FontCacheTest, DocumentsWithTheSameSettingsShareFonts)
{
    Document *one = newDocument(9, "iso-8859-1"), *two = newDocument(9, "iso-8859-1");
    Document *big = newDocument(14, "iso-8859-1");
    EXPECT_EQ(FONT_GetDefault(one), FONT_GetDefault(two));
    EXPECT_NE(FONT_GetDefault(one), FONT_GetDefault(big));
    EXPECT_NE(FONT_GetDefault(one), FONT_GetMonospace(one));
    EXPECT_STREQ("Courier New", FONT_GetMonospace(one)->logFont.lfFaceName);
    /* The fixed-pitch size 3 uses the size-2 entry: 10 points. */
    EXPECT_EQ(-MulDiv(10, 96, 72), FONT_GetMonospace(one)->logFont.lfHeight);
    // Without a document there is still a default font.
    EXPECT_NE(nullptr, FONT_GetDefault(nullptr));
    free(one);
    free(two);
    free(big);
}

TEST_F(FontCacheTest, LinkRunsAreUnderlinedOnlyWhenAsked)
{
    Document *doc = newDocument(9, "iso-8859-1");
    DocElement plain = textRun(3, 0, 0), link = textRun(3, 0, EF_LINK);
    gPrefs.Anchor_Underline = 1;
    FontRecord *p = FONT_GetForRun(doc, &plain);
    FontRecord *l = FONT_GetForRun(doc, &link);
    EXPECT_NE(p, l);
    EXPECT_TRUE(l->logFont.lfUnderline);
    EXPECT_GE(plain.kindData2.font.fontIndex, 0);
    EXPECT_EQ(p, FONT_GetForRun(doc, &plain));   /* the kept index */

    // The runs keep their cache index, which means nothing once the cache is emptied, so both are
    // set back to -1 by hand before the next look-up.
    FONT_FreeAll();
    gPrefs.Anchor_Underline = 0;
    plain.kindData2.font.fontIndex = link.kindData2.font.fontIndex = -1;
    // With underlining off the link flag changes nothing in the request, so both runs get the same
    // record.
    EXPECT_EQ(FONT_GetForRun(doc, &plain), FONT_GetForRun(doc, &link));

    // An element that isn't text carries no font of its own and gets the document's default.
    DocElement rule;
    memset(&rule, 0, sizeof rule);
    rule.kind = ELEM_RULE;
    EXPECT_EQ(FONT_GetDefault(doc), FONT_GetForRun(doc, &rule));
    free(doc);
}

TEST_F(FontCacheTest, FreeingEmptiesTheCache)
{
    FontRequest r = {3, 0};
    FONT_Get(&r, 9, 0, 96);
    FONT_FreeAll();
    EXPECT_EQ(nullptr, gFontCache);
    EXPECT_EQ(nullptr, FONT_AtIndex(0));
    // The cache is already null here, so a repeated call has nothing to free.
    FONT_FreeAll();
}

}  // namespace
