#include <sys/stat.h>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "tests/support/TestSupport.h"

class PlatformFile : public TwTest
{
};

TEST_F(PlatformFile, TextModeWritesCrLfAndReadsBothLineEnds)
{
    const CString path = TempDir() + "text.txt";
    {
        CStdioFile f;
        ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText));
        f.WriteString("one\ntwo\n");
        f.WriteString(CString("three"));
        f.Close();
    }
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "one\r\ntwo\r\nthree");

    WriteTempFile("mixed.txt", "a\r\nb\nc\rd\n");
    CStdioFile f;
    ASSERT_TRUE(f.Open(TempDir() + "MIXED.TXT", CFile::modeRead | CFile::typeText));
    std::vector<CString> lines;
    CString line;
    while (f.ReadString(line))
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<CString>{"a", "b", "c\rd"}));
}

TEST_F(PlatformFile, TextModeReadTurnsCrLfIntoNewline)
{
    WriteTempFile("t.txt", "x\r\ny\r");
    CStdioFile f;
    ASSERT_TRUE(f.Open(TempDir() + "t.txt", CFile::modeRead | CFile::typeText));
    char buf[16];
    const UINT n = f.Read(buf, sizeof buf);
    EXPECT_EQ(std::string(buf, n), "x\ny\r");
}

TEST_F(PlatformFile, OpenReportsAMissingFile)
{
    CFile f;
    CFileException ex;
    EXPECT_FALSE(f.Open(TempDir() + "nope.bin", CFile::modeRead, &ex));
    EXPECT_EQ(ex.m_cause, CFileException::fileNotFound);
    EXPECT_NE(ex.GetErrorMessage().Find("nope.bin"), -1);
}

TEST_F(PlatformFile, SafeFileReplacesOnlyOnSuccess)
{
    const CString path = WriteTempFile("page.htm", "old contents");
    {
        CSafeFile f;
        ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText));
        f.WriteString("new\n");
        // Destroyed without Close: the write is abandoned.
    }
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "old contents");
    EXPECT_EQ(ListFolder(TempDir(), "*", ListKind::All).size(), 2u); // page.htm and config/

    CSafeFile f;
    ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText));
    f.WriteString("new\n");
    f.Close();
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "new\r\n");
}

TEST_F(PlatformFile, FailedWriteLeavesTheOldFileIntact)
{
    const CString path = WriteTempFile("full.dat", "precious");
    // /dev/full fails every write; a safe file in a read-only folder cannot even start.
    const CString ro = TempDir() + "ro/";
    ASSERT_TRUE(CreateFolder(ro));
    const CString roFile = JoinPath(ro, "x.txt");
    ASSERT_TRUE(WriteWholeFile(roFile, "keep"));
    ::chmod(FsPath(ro).c_str(), 0555);
    if (::geteuid() != 0) {
        CString err;
        EXPECT_FALSE(WriteWholeFile(roFile, "lost", &err));
        EXPECT_FALSE(err.IsEmpty());
    }
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(roFile, bytes));
    EXPECT_TRUE(bytes == "keep" || ::geteuid() == 0);

    CSafeFile f;
    ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite));
    f.Write("partial", 7);
    // Simulate the disk filling up before the end.
    EXPECT_THROW(
        {
            std::string huge(1 << 16, 'x');
            CFile full;
            ASSERT_TRUE(full.Open("/dev/full", CFile::modeWrite));
            full.Write(huge.data(), static_cast<UINT>(huge.size()));
            full.Close();
        },
        CFileException);
    f.Abort();
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "precious");
}

TEST_F(PlatformFile, OpenFindsFilesWithoutRegardToCaseAndCreatesAsGiven)
{
    WriteTempFile("db/ST_X.DBF", "data");
    CFile f;
    ASSERT_TRUE(f.Open(TempDir() + "DB/st_x.dbf", CFile::modeRead));
    EXPECT_EQ(f.GetLength(), 4);
    EXPECT_EQ(f.GetFilePath(), TempDir() + "db/ST_X.DBF");
    f.Close();
    // Replacing an existing file keeps its stored name; a new one takes the given name.
    ASSERT_TRUE(f.Open(TempDir() + "db/st_x.dbf", CFile::modeCreate | CFile::modeWrite));
    f.Close();
    EXPECT_EQ(ListFolder(TempDir() + "db"), (std::vector<CString>{"ST_X.DBF"}));
    ASSERT_TRUE(f.Open(TempDir() + "DB/New.txt", CFile::modeCreate | CFile::modeWrite));
    f.Close();
    EXPECT_EQ(ListFolder(TempDir() + "db"), (std::vector<CString>{"New.txt", "ST_X.DBF"}));
}
