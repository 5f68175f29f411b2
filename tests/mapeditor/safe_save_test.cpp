// Saves that cannot finish leave the old file as it was, and what the
// writers put into files cannot be misread by the programs that read them
// (browsers reading a client-side map's comments, the editor reading a
// large HTML file back).
#include <gtest/gtest.h>

#include "map_test_util.h"
#include "mapeditor/csim_writer.h"

namespace {

// Files in the temporary folder whose name begins with the prefix.
int CountFiles(const char* pattern)
{
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(TempFile(pattern).c_str(), &data);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    int n = 0;
    do
        n++;
    while (FindNextFileA(h, &data));
    FindClose(h);
    return n;
}

void FillMap(CTessaryDoc& doc)
{
    doc.m_mapInfo.title = "main";
    doc.m_mapInfo.defaultURL = "http://example.invalid/";
    AddRect(doc, areaRect, 10, 10, 50, 40, "http://example.invalid/rect", "a rectangle");
    AddRect(doc, areaCircle, 80, 80, 120, 120, "http://example.invalid/circle");
}

}  // namespace

TEST(SafeSave, FailedSavesLeaveTheOldFileByteForByte)
{
    const std::string oldText = "# the old map\r\nrect http://old.invalid/ 1,1 5,5\r\n";
    struct Case {
        const char* what;
        const char* name;
        int format;
    };
    const Case cases[] = {
        { "NCSA", "safe save.map", mapFormatNcsa },
        { "CERN", "safe save.map", mapFormatCern },
        { "client-side", "safe save.htm", mapFormatCsim },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = TempFile(c.name);
        CTessaryDoc doc;
        FillMap(doc);
        doc.m_mapInfo.format = c.format;

        // A read-only target.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ASSERT_TRUE(WriteText(path, oldText));
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
        EXPECT_FALSE(SaveMap(doc, path.c_str(), FALSE));
        EXPECT_EQ(ReadWholeFile(path), oldText);
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);

        // A target that another program holds so that it cannot be replaced
        // (as when the disk is full, the new text never takes its place).
        HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(SaveMap(doc, path.c_str(), FALSE));
        CloseHandle(h);
        EXPECT_EQ(ReadWholeFile(path), oldText);

        // A target held exclusively cannot even be read.
        h = CreateFileA(path.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(SaveMap(doc, path.c_str(), FALSE));
        CloseHandle(h);
        EXPECT_EQ(ReadWholeFile(path), oldText);

        // No temporary file is left behind, and a free target is replaced.
        EXPECT_EQ(CountFiles("tsy*.tmp"), 0);
        EXPECT_TRUE(SaveMap(doc, path.c_str(), FALSE));
        EXPECT_NE(ReadWholeFile(path), oldText);
        EXPECT_EQ(CountFiles("tsy*.tmp"), 0);
        DeleteFileA(path.c_str());
    }
}

TEST(SafeSave, AWriterGivenUpLeavesNothingBehind)
{
    std::string path = TempFile("given up.map");
    DeleteFileA(path.c_str());
    {
        CMapWriter writer(FALSE);
        ASSERT_TRUE(writer.Open(path.c_str()));
        CTessaryDoc doc;
        FillMap(doc);
        writer.WriteHeader(&doc.m_mapInfo);
    }
    EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(CountFiles("tsy*.tmp"), 0);
}

// A registry map is stored only whole: a save given up on the way (an
// error, the program ending) leaves the old map as it was, and a new map
// given up leaves no key behind.
TEST(SafeSave, ARegistrySaveGivenUpLeavesTheOldMapWhole)
{
    const char* name = "Safe Save Map";
    const char* fresh = "Safe Save New Map";
    CMapStore::DeleteRegKey(name);
    CMapStore::DeleteRegKey(fresh);
    CTessaryDoc old;
    old.m_mapInfo.title = "old";
    for (int i = 0; i < 3; i++)
        AddRect(old, areaRect, i, i, 9, 9, ("http://old.invalid/" + std::to_string(i)).c_str());
    ASSERT_TRUE(SaveMap(old, name, TRUE));

    CTessaryDoc doc;
    FillMap(doc);
    for (const char* target : { name, fresh }) {
        CMapWriter writer(TRUE);
        ASSERT_TRUE(writer.Open(target));
        writer.WriteHeader(&doc.m_mapInfo);
        writer.WriteDefault(doc.m_mapInfo.defaultURL);
        writer.WriteArea(doc.m_pAreas[0]);
    }
    CTessaryDoc back;
    ASSERT_TRUE(LoadMap(back, name, TRUE));
    EXPECT_STREQ(back.m_mapInfo.title, "old");
    EXPECT_STREQ(back.m_mapInfo.defaultURL, "");
    ASSERT_EQ(back.m_nAreaCount, 3);
    for (int i = 0; i < 3; i++)
        EXPECT_STREQ(back.m_pAreas[i]->m_strURL, ("http://old.invalid/" + std::to_string(i)).c_str());
    CMapStore probe(TRUE);
    EXPECT_FALSE(probe.OpenRegKey(fresh)) << "no map is left where none was";

    // Saved whole, the new map takes the old one's place.
    ASSERT_TRUE(SaveMap(doc, name, TRUE));
    CTessaryDoc now;
    ASSERT_TRUE(LoadMap(now, name, TRUE));
    EXPECT_STREQ(now.m_mapInfo.title, "main");
    EXPECT_EQ(now.m_nAreaCount, 2);
    CMapStore::DeleteRegKey(name);
}

TEST(SafeSave, CommentTextCannotEndTheComment)
{
    EXPECT_STREQ(CCsimWriter::CommentSafe("a --> b"), "a - -> b");
    EXPECT_STREQ(CCsimWriter::CommentSafe("---"), "- - - ");
    EXPECT_STREQ(CCsimWriter::CommentSafe("ends -"), "ends - ");
    EXPECT_STREQ(CCsimWriter::CommentSafe("plain - text"), "plain - text");

    std::string path = TempFile("comment.htm");
    ASSERT_TRUE(WriteText(path, "<HTML><BODY>\r\n<P>page</P>\r\n</BODY></HTML>\r\n"));
    CTessaryDoc doc;
    FillMap(doc);
    doc.m_mapInfo.format = mapFormatCsim;
    doc.m_mapInfo.description = "nice --><SCRIPT>alert(1)</SCRIPT><!-- map";
    doc.m_mapInfo.author = "me --!> you";
    ASSERT_TRUE(SaveMap(doc, path.c_str(), FALSE));
    std::string text = ReadWholeFile(path);
    // Every comment that opens closes on its own line: nothing of the
    // description stands outside a comment.
    for (const std::string& line : SplitLines(text)) {
        if (line.compare(0, 4, "<!--") != 0)
            continue;
        SCOPED_TRACE(line);
        EXPECT_EQ(line.find("--", 4), line.size() - 3);
        EXPECT_EQ(line.substr(line.size() - 3), "-->");
    }
    EXPECT_EQ(text.find("--><SCRIPT>"), std::string::npos);
    DeleteFileA(path.c_str());
}

// An HTML file of 65,432 bytes or more whose last tag runs to the end of
// the file: the map goes in, and every byte of the old text stays.
TEST(SafeSave, LargeHtmlFileWithCutLastTagKeepsItsText)
{
    for (size_t size : { (size_t)65431, (size_t)65432, (size_t)70000 }) {
        SCOPED_TRACE(size);
        std::string head = "<HTML><BODY>\r\n<P>";
        std::string tail = "</BODY></HTML>\r\n<A HREF=\"cut";
        std::string text = head + std::string(size - head.size() - tail.size(), 'x') + tail;
        ASSERT_EQ(text.size(), size);
        std::string path = TempFile("large.htm");
        ASSERT_TRUE(WriteText(path, text));
        CTessaryDoc doc;
        FillMap(doc);
        doc.m_mapInfo.format = mapFormatCsim;
        ASSERT_TRUE(SaveMap(doc, path.c_str(), FALSE));
        std::string saved = ReadWholeFile(path);
        size_t map = saved.find("<MAP NAME=\"main\">");
        ASSERT_NE(map, std::string::npos);
        size_t end = saved.find("</MAP>", map);
        ASSERT_NE(end, std::string::npos);
        end += 6;
        // The map stands in front of "</BODY>"; without it the text is the old one.
        EXPECT_EQ(saved.substr(0, map) + saved.substr(end), text);
        EXPECT_EQ(saved.substr(end, 7), "</BODY>");
        DeleteFileA(path.c_str());
    }
}
