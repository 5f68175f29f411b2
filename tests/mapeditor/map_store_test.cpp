// The map store: its vocabulary in file and registry mode, and the keys of
// maps kept in the registry.
#include <gtest/gtest.h>

#include "mapeditor/map_store.h"

TEST(MapStore, VocabularyFollowsTheMode)
{
    struct Case {
        CMapStore::Keyword keyword;
        const char* file;
        const char* registry;
    };
    // The format names and the long area words change with the mode: "ncsa" and "rectangle" in
    // files, "NCSA" and "Rectangle" in the registry. The header words and the short forms rect,
    // circ, poly and def are the same in both.
    const Case cases[] = {
        { CMapStore::kwFileHeader, "TSIMFH", "TSIMFH" },
        { CMapStore::kwNotice, "-", "-" },
        { CMapStore::kwVersion, "VERSION", "VERSION" },
        { CMapStore::kwTitle, "TITLE", "TITLE" },
        { CMapStore::kwDescription, "DESCRIPTION", "DESCRIPTION" },
        { CMapStore::kwAuthor, "AUTHOR", "AUTHOR" },
        { CMapStore::kwDate, "DATE", "DATE" },
        { CMapStore::kwPath, "PATH", "PATH" },
        { CMapStore::kwGif, "GIF", "GIF" },
        { CMapStore::kwFormat, "FORMAT", "FORMAT" },
        { CMapStore::kwEndOfHeader, "EOH", "EOH" },
        { CMapStore::kwHeaderStart, "#$", "#$" },
        { CMapStore::kwCernPrefix, "rect (4096,4096) (4096,4096) ts:", "rect (4096,4096) (4096,4096) ts:" },
        { CMapStore::kwFormatNcsa, "ncsa", "NCSA" },
        { CMapStore::kwFormatCern, "cern", "CERN" },
        { CMapStore::kwRect, "rect", "rect" },
        { CMapStore::kwRectangle, "rectangle", "Rectangle" },
        { CMapStore::kwCircle, "circle", "Circle" },
        { CMapStore::kwCirc, "circ", "circ" },
        { CMapStore::kwPoly, "poly", "poly" },
        { CMapStore::kwPolygon, "polygon", "Polygon" },
        { CMapStore::kwDefault, "default", "Default" },
        { CMapStore::kwDef, "def", "def" },
        { CMapStore::kwEllipse, "ellipse", "Ellipse" },
        { CMapStore::kwPoint, "point", "Point" },
    };
    // Both stores live at the same time, so the words of one mode must not overwrite those of the
    // other.
    CMapStore file(FALSE), registry(TRUE);
    for (const Case& c : cases) {
        EXPECT_STREQ(file.GetKeyword(c.keyword), c.file);
        EXPECT_STREQ(registry.GetKeyword(c.keyword), c.registry);
    }
    EXPECT_EQ(file.m_nFormat, mapFormatNcsa);
    EXPECT_EQ(file.m_pPosition, (BYTE*)NULL);
}

TEST(MapStore, KeyNamesStayBelowTheImageMapKey)
{
    struct Case {
        const char* name;
        bool ok;
        const char* path;
    };
    // The second row is \\Home in plain characters: leading backslashes are dropped. A backslash
    // further in refuses the name, so it cannot reach a subkey or another branch. A name that is
    // empty, or has nothing after its backslash, is refused too.
    const Case cases[] = {
        { "Home", true, "SOFTWARE\\Orlis\\WebServer\\CurrentVersion\\ImageMaps\\Home" },
        { "\\\\Home", true, "SOFTWARE\\Orlis\\WebServer\\CurrentVersion\\ImageMaps\\Home" },
        { "a\\b", false, "" },
        { "..\\..\\Run", false, "" },
        { "\\", false, "" },
        { "", false, "" },
    };
    for (const Case& c : cases) {
        CString path;
        EXPECT_EQ(CMapStore::GetRegKeyPath(c.name, path) != FALSE, c.ok) << c.name;
        // A refused row has no path to compare; its empty string just fills the column.
        if (c.ok) {
            EXPECT_STREQ(path, c.path);
        }
    }
}

TEST(MapStore, CreatingAKeyTellsNewFromExisting)
{
    // Removes a key left by an earlier run, or the first create would report an opened key. The
    // result is ignored because there may be nothing to delete.
    CMapStore::DeleteRegKey("TessaryTestMap");
    {
        CMapStore store(TRUE);
        EXPECT_FALSE(store.OpenRegKey("TessaryTestMap")) << "reading never creates the key";
        EXPECT_EQ(store.CreateRegKey("TessaryTestMap"), CMapStore::keyCreated);
        EXPECT_EQ(store.m_dwDisposition, (DWORD)REG_CREATED_NEW_KEY);
        // Five bytes: "Home" and its terminating zero. The next block reads the value to tell that
        // the key was kept.
        ASSERT_EQ(RegSetValueExA(store.m_hKey, "Title", 0, REG_SZ, (const BYTE*)"Home", 5), 0);
        store.Close();
        EXPECT_EQ(store.m_hKey, (HKEY)NULL);
    }
    {
        CMapStore store(TRUE);
        // With leading backslashes the name still means the same key, so it is opened and not
        // created.
        EXPECT_EQ(store.CreateRegKey("\\\\TessaryTestMap"), CMapStore::keyOpened);
        store.Close();
        ASSERT_TRUE(store.OpenRegKey("TessaryTestMap"));
        char title[16] = "";
        DWORD size = sizeof(title);
        EXPECT_EQ(RegQueryValueExA(store.m_hKey, "Title", NULL, NULL, (BYTE*)title, &size), 0);
        EXPECT_STREQ(title, "Home") << "opening an existing key keeps it as it was";
        // A read-only key refuses writes.
        EXPECT_NE(RegSetValueExA(store.m_hKey, "Title", 0, REG_SZ, (const BYTE*)"x", 2), 0);
        store.Close();
    }
    {
        CMapStore store(TRUE);
        // The path rule refuses the inner backslash, and the store reports that as
        // ERROR_INVALID_NAME.
        EXPECT_EQ(store.CreateRegKey("a\\b"), CMapStore::keyFailed);
        EXPECT_EQ(store.m_lRegError, (LONG)ERROR_INVALID_NAME);
    }
    // Zero is success: the key was still there and is now deleted.
    EXPECT_EQ(CMapStore::DeleteRegKey("TessaryTestMap"), 0);
}
