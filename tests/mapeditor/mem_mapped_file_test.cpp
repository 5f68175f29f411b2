// The mapped file: opening modes, reads and writes at and past the end,
// closing and destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mapeditor/mem_mapped_file.h"
#include "test_files.h"

namespace {

// Asks the file system without opening the file. A missing file gives (DWORD)-1. The low half of
// the size is enough for the small files used here.
DWORD FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return (DWORD)-1;
    return data.nFileSizeLow;
}

// Counts the calls of the hook that a writer uses to cut its file.
class CCountingFile : public CMemMappedFile {
public:
    // The base version is not called, so the file keeps its size and the count is the one effect.
    void Truncate() override { (*m_pTruncates)++; }
    void Close() override
    {
        (*m_pCloses)++;
        // The base class does the real release and calls Truncate on its way, which is how both
        // counters move on one Close.
        CMemMappedFile::Close();
    }
    // The counters belong to the test, so they can still be read after the object is gone. Both
    // pointers must be set before Open, because a failed open already calls Close.
    int* m_pTruncates;
    int* m_pCloses;
};

// CFile::modeRead is zero, so naming the sharing alone means reading.
const UINT kReaderFlags = CFile::shareExclusive;
const UINT kWriterFlags = CFile::modeCreate | CFile::shareExclusive | CFile::modeReadWrite;

}  // namespace

TEST(MemMappedFile, ClosedObjectHasNoLength)
{
    CMemMappedFile file;
    // (DWORD)-1 stands for "not open", as zero could be taken for the length of an empty file.
    EXPECT_EQ(file.GetLength(), (DWORD)-1);
    EXPECT_EQ(file.GetData(), (BYTE*)NULL);
}

TEST(MemMappedFile, MissingAndEmptyFilesDoNotOpenForReading)
{
    std::string missing = TempFile("tessary_missing.map");
    DeleteFileA(missing.c_str());
    std::string empty = TempFile("tessary_empty.map");
    ASSERT_TRUE(WriteTempFile(empty));
    // Windows cannot map a file of zero length, so an empty file has to fail just like a missing
    // one and leave the object in its closed state.
    for (const std::string& path : { missing, empty }) {
        int truncates = 0, closes = 0;
        CCountingFile file;
        file.m_pTruncates = &truncates;
        file.m_pCloses = &closes;
        EXPECT_FALSE(file.Open(path.c_str(), kReaderFlags, 0, 0)) << path;
        EXPECT_EQ(file.GetData(), (BYTE*)NULL);
        EXPECT_EQ(file.GetLength(), (DWORD)-1);
        EXPECT_EQ(closes, 1) << "a failed open releases through the derived Close";
    }
    DeleteFileA(empty.c_str());
}

TEST(MemMappedFile, CreatingMakesAFileOfTheMappedSize)
{
    std::string path = TempFile("tessary_new.map");
    DeleteFileA(path.c_str());
    {
        CMemMappedFile file;
        // With nothing on disk, the mapped size decides the length: creating the mapping extends
        // the file to 65432 bytes. The base class does not cut it on closing, so that size
        // remains.
        ASSERT_TRUE(file.Open(path.c_str(), kWriterFlags, 65432, 0));
        EXPECT_EQ(file.GetLength(), 65432u);
        EXPECT_EQ(file.GetViewSize(), 65432u);
        file.Close();
    }
    EXPECT_EQ(FileSize(path), 65432u);
    DeleteFileA(path.c_str());
}

TEST(MemMappedFile, CreatingOverALongerFileKeepsItsContent)
{
    std::string path = TempFile("tessary_long.map");
    std::vector<BYTE> bytes(100000);
    // The bytes change from place to place, so a view that starts at the wrong offset would not
    // compare equal.
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = (BYTE)(i * 7);
    ASSERT_TRUE(WriteTempFile(path, bytes));
    CMemMappedFile file;
    // modeCreate does not empty an existing file here. The view covers the first 65432 bytes,
    // while GetLength still reports the 100000 of the whole file.
    ASSERT_TRUE(file.Open(path.c_str(), kWriterFlags, 65432, 0));
    EXPECT_EQ(file.GetViewSize(), 65432u);
    EXPECT_EQ(memcmp(file.GetData(), bytes.data(), 65432), 0);
    EXPECT_EQ(file.GetLength(), 100000u);
    file.Close();
    EXPECT_EQ(FileSize(path), 100000u);
    DeleteFileA(path.c_str());
}

TEST(MemMappedFile, ReadingAtAndPastTheEnd)
{
    std::string path = TempFile("tessary_read.map");
    ASSERT_TRUE(WriteTempFile(path, { 'a', 'b', 'c' }));
    CMemMappedFile file;
    ASSERT_TRUE(file.Open(path.c_str(), kReaderFlags, 0, 0));
    const BYTE* p = file.GetData();
    EXPECT_EQ(file.ReadByte(p + 2), 'c');
    BYTE two[2];
    file.ReadBytes(p + 1, two, 2);
    EXPECT_EQ(two[1], 'c');
    try {
        // The memory page behind the three bytes is mapped as a whole, so the processor would not
        // fault at p + 3. The exception has to come from a check of the range.
        file.ReadByte(p + 3);
        FAIL() << "no exception past the end";
    } catch (CMemAccessException& e) {
        EXPECT_FALSE(e.m_bWrite);
        EXPECT_EQ(e.m_pAddress, (void*)(p + 3));
        EXPECT_EQ(e.m_record.ExceptionCode, (DWORD)EXCEPTION_ACCESS_VIOLATION);
    }
    try {
        // Three bytes from p + 1 end at p + 3, and that first address outside is the one reported,
        // not the start of the read.
        file.ReadBytes(p + 1, two, 3);
        FAIL() << "no exception for a read that runs past the end";
    } catch (CMemException& e) {
        EXPECT_EQ(static_cast<CMemAccessException&>(e).m_pAddress, (void*)(p + 3));
    }
    // The range is checked at its lower end too.
    EXPECT_THROW(file.ReadByte(p - 1), CMemAccessException);
    file.Close();
    DeleteFileA(path.c_str());
}

TEST(MemMappedFile, WritingAtAndPastTheMappedSize)
{
    std::string path = TempFile("tessary_write.map");
    DeleteFileA(path.c_str());
    CMemMappedFile file;
    ASSERT_TRUE(file.Open(path.c_str(), kWriterFlags, 16, 0));
    BYTE* p = file.GetData();
    // With 16 bytes mapped, p + 15 is the last valid place and p + 16 the first invalid one.
    file.WriteByte(p + 15, 'z');
    EXPECT_EQ(p[15], 'z');
    try {
        file.WriteByte(p + 16, 'x');
        FAIL() << "no exception past the mapped size";
    } catch (CMemAccessException& e) {
        EXPECT_TRUE(e.m_bWrite);
        EXPECT_EQ(e.m_pAddress, (void*)(p + 16));
    }
    // The block starts inside the range but would reach p + 19, so it is refused although its
    // first six bytes would fit.
    EXPECT_THROW(file.WriteBytes(p + 10, "0123456789", 10), CMemAccessException);
    file.Close();
    DeleteFileA(path.c_str());
}

TEST(MemMappedFile, CloseCutsThroughTheHookAndDestructionDoesNot)
{
    std::string path = TempFile("tessary_close.map");
    ASSERT_TRUE(WriteTempFile(path, { 1, 2, 3, 4 }));
    int truncates = 0, closes = 0;
    {
        // This scope ends with the file open for the second time, which makes the destructor do
        // the release.
        CCountingFile file;
        file.m_pTruncates = &truncates;
        file.m_pCloses = &closes;
        ASSERT_TRUE(file.Open(path.c_str(), kReaderFlags, 0, 0));
        file.Close();
        EXPECT_EQ(truncates, 1);
        file.Close();   // releases nothing twice
        EXPECT_EQ(truncates, 1);
        ASSERT_TRUE(file.Open(path.c_str(), kReaderFlags, 0, 0));
    }
    // While the base destructor runs, virtual calls no longer reach CCountingFile, so the count
    // stays at the 1 of the explicit Close.
    EXPECT_EQ(truncates, 1) << "an object destroyed open is not cut";
    // The handles were released: the file can be opened exclusively again.
    CMemMappedFile again;
    // An exclusive open succeeds only when no other handle is left.
    EXPECT_TRUE(again.Open(path.c_str(), kReaderFlags, 0, 0));
    again.Close();
    DeleteFileA(path.c_str());
}
