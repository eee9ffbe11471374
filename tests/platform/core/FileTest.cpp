#include <sys/stat.h>

#include <atomic>
#include <thread>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cctype>
#include <memory>
#include <optional>
#include <set>
#include <vector>
#include <string>
#include <utility>

#include "platform/core/CopyFile.h"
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

TEST_F(PlatformFile, SpeedLineEndsAreConvertedWholeLinesAtATime)
{
    // Every line feed gets its carriage return, wherever it stands, and nothing else changes.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"no line end", "no line end"},
        {"\n", "\r\n"},
        {"\n\n", "\r\n\r\n"},
        {"a\nb", "a\r\nb"},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\r\nb", "a\r\r\nb"},
        {std::string("n\0l\n", 4), std::string("n\0l\r\n", 5)},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ToCrLf(text), expected);
        EXPECT_EQ(FromCrLf(ToCrLf(text)), text);
    }
    // A long page: each of its many lines keeps its text.
    std::string page, written;
    for (int i = 0; i < 20000; ++i) {
        const std::string line = "<p>line " + std::to_string(i) + "</p>";
        page += line + "\n";
        written += line + "\r\n";
    }
    EXPECT_EQ(ToCrLf(page), written);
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

namespace {

ino_t InodeOf(const CString& path)
{
    struct stat st;
    return ::stat(FsPath(path).c_str(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

// A save of the bytes the file already holds leaves the file alone (the same file, not a copy
// renamed over it); a save that differs anywhere (first byte, last byte, either side of a block
// edge, length) puts the new bytes in place, inside a batch of saves or not.
TEST_F(PlatformFile, SpeedSameBytesAreKeptAndAnyDifferenceIsWritten)
{
    std::string big(200 * 1024 + 17, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>('a' + (i * 7) % 26);
    const std::string blocks = big.substr(0, 128 * 1024);
    auto flip = [](std::string s, std::size_t at) {
        s[at] = s[at] == 'Z' ? 'Y' : 'Z';
        return s;
    };
    const struct
    {
        const char* what;
        std::string before, after;
    } cases[] = {
        {"small, same", "<p>same</p>", "<p>same</p>"},
        {"empty, same", "", ""},
        {"several blocks, same", big, big},
        {"whole blocks, same", blocks, blocks},
        {"first byte", big, flip(big, 0)},
        {"last byte", big, flip(big, big.size() - 1)},
        {"last byte of a block", big, flip(big, 64 * 1024 - 1)},
        {"first byte of a block", big, flip(big, 64 * 1024)},
        {"last byte of whole blocks", blocks, flip(blocks, blocks.size() - 1)},
        {"one byte longer", blocks, blocks + "x"},
        {"one byte shorter", big, big.substr(0, big.size() - 1)},
        {"emptied", "<p>x</p>", ""},
        {"filled", "", "<p>x</p>"},
    };
    int n = 0;
    for (const bool batched : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (batched ? ", batched" : ""));
            const CString path = TempDir() + CString("page" + std::to_string(n++) + ".htm");
            ASSERT_TRUE(WriteWholeFile(path, c.before));
            const ino_t before = InodeOf(path);
            ASSERT_NE(before, 0u);
            {
                std::unique_ptr<CSafeSaveBatch> batch(batched ? new CSafeSaveBatch : nullptr);
                ASSERT_TRUE(WriteWholeFile(path, c.after));
            }
            std::string now;
            EXPECT_TRUE(ReadWholeFile(path, now));
            EXPECT_EQ(now, c.after);
            EXPECT_EQ(InodeOf(path) == before, c.before == c.after);
            EXPECT_EQ(ListFolder(TempDir(), ".*", ListKind::Files).size(), 0u) << "no temporary file left";
        }
    }
}

// The bytes on the disk under exactly this name ("" when there is none), past the program's look-up.
std::string DiskBytes(const CString& path)
{
    std::ifstream in(FsPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The hidden files of a folder, counted straight from the disk (a listing through the program
// would put waiting saves in place).
size_t TemporaryFilesIn(const CString& folder)
{
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(FsPath(folder)))
        if (entry.path().filename().string().front() == '.') ++count;
    return count;
}

// A batch puts every save in place when it ends, whether it holds a few (each synced on its own)
// or many (synced with their file system): until then each target keeps its old bytes on the disk
// while reading it through the program gives the new ones; afterwards every target has its new
// bytes and its old permissions, and no temporary file is left.
TEST_F(PlatformFile, BatchPutsEverySaveInPlaceWhateverItsSize)
{
    // The largest batches have their files written to the disk while they go on; in the last
    // one every file is saved twice, so saves again meet files already being written.
    for (const int files : {1, 16, 17, 300, 700}) {
        SCOPED_TRACE(std::to_string(files) + " files");
        const CString folder = TempDir() + CString("batch" + std::to_string(files) + "/");
        ASSERT_TRUE(CreateFolder(folder));
        auto name = [&](int i) { return folder + CString("page" + std::to_string(i) + ".htm"); };
        // Every other file is there before, read-only to others.
        for (int i = 0; i < files; i += 2) {
            ASSERT_TRUE(WriteWholeFile(name(i), "old"));
            ASSERT_EQ(::chmod(FsPath(name(i)).c_str(), 0640), 0);
        }
        {
            CSafeSaveBatch batch;
            if (files > 300) {
                for (int i = 0; i < files; ++i)
                    ASSERT_TRUE(WriteWholeFile(name(i), "blank " + std::string(size_t(i), 'x')));
            }
            for (int i = 0; i < files; ++i)
                ASSERT_TRUE(WriteWholeFile(name(i), "new " + std::to_string(i)));
            for (int i = 0; i < files; ++i) {
                EXPECT_EQ(DiskBytes(name(i)), i % 2 == 0 ? "old" : "") << "on the disk before the commit: " << i;
                std::string seen;
                EXPECT_TRUE(ReadWholeFile(name(i), seen));
                EXPECT_EQ(seen, "new " + std::to_string(i)) << "through the program: " << i;
            }
        }
        for (int i = 0; i < files; ++i) {
            EXPECT_EQ(DiskBytes(name(i)), "new " + std::to_string(i)) << i;
            struct stat st;
            ASSERT_EQ(::stat(FsPath(name(i)).c_str(), &st), 0);
            if (i % 2 == 0) {
                EXPECT_EQ(st.st_mode & 0777, 0640u) << i;
            }
        }
        EXPECT_EQ(ListFolder(folder, ".*", ListKind::Files).size(), 0u) << "no temporary file left";
        EXPECT_EQ(ListFolder(folder, "*", ListKind::Files).size(), static_cast<size_t>(files));
    }
}

// A saved file that did not exist gets the permissions of any new file (0666 less the creation
// mask in force), saved alone or in a batch; one that did keeps its own.
TEST_F(PlatformFile, SavedFileTakesTheCreationMaskOrKeepsItsMode)
{
    struct Case
    {
        mode_t mask;
        bool batched;
    };
    const Case cases[] = {{022, false}, {077, false}, {002, true}, {027, true}};
    const mode_t before = ::umask(022);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("mask " + std::to_string(c.mask) + (c.batched ? " batched" : " alone"));
        ::umask(c.mask);
        const CString fresh = TempDir() + CString("fresh" + std::to_string(n) + ".htm");
        const CString kept = TempDir() + CString("kept" + std::to_string(n) + ".htm");
        ++n;
        ASSERT_TRUE(WriteWholeFile(kept, "old"));
        ASSERT_EQ(::chmod(FsPath(kept).c_str(), 0604), 0);
        {
            std::unique_ptr<CSafeSaveBatch> batch;
            if (c.batched) batch = std::make_unique<CSafeSaveBatch>();
            ASSERT_TRUE(WriteWholeFile(fresh, "new"));
            ASSERT_TRUE(WriteWholeFile(kept, "newer"));
        }
        struct stat st;
        ASSERT_EQ(::stat(FsPath(fresh).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0666u & ~c.mask);
        ASSERT_EQ(::stat(FsPath(kept).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0604u);
        EXPECT_EQ(DiskBytes(fresh), "new");
        EXPECT_EQ(DiskBytes(kept), "newer");
    }
    ::umask(before);
}

// While a save is being written its temporary file sits beside the target under the name the
// clean-up of stale saves knows: "." + the name + "." + six letters or digits.
TEST_F(PlatformFile, SaveWritesBesideTheTargetUnderAHiddenName)
{
    const CString target = TempDir() + "page.htm";
    std::set<std::string> names;
    for (int i = 0; i < 3; ++i) {
        CSafeFile f;
        ASSERT_TRUE(f.Open(target, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
        const std::vector<CString> temps = ListFolder(TempDir(), ".page.htm.*", ListKind::Files);
        ASSERT_EQ(temps.size(), 1u);
        const std::string name = FsPath(temps[0]);
        ASSERT_EQ(name.size(), std::string(".page.htm.~").size() + 6) << name;
        EXPECT_EQ(name.rfind(".page.htm.~", 0), 0u) << name;
        for (size_t k = name.size() - 6; k < name.size(); ++k)
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(name[k]))) << name;
        names.insert(name);
        f.Write("x", 1);
        f.Close();
        EXPECT_TRUE(ListFolder(TempDir(), ".page.htm.*", ListKind::Files).empty()) << "renamed into place";
    }
    EXPECT_EQ(names.size(), 3u) << "each save names its temporary file anew";
}

// FileExists answers the same inside a batch, for saves still waiting and files on the disk,
// whatever the case the name is given in.
TEST_F(PlatformFile, FileExistsSeesWaitingSavesAndOtherCases)
{
    ASSERT_TRUE(WriteWholeFile(TempDir() + "Disk.htm", "on disk"));
    ASSERT_TRUE(CreateFolder(TempDir() + "sub/"));
    struct Case
    {
        const char* name;
        bool exists;
    };
    const Case cases[] = {
        {"Disk.htm", true},     {"DISK.HTM", true}, {"waiting.htm", true}, {"Disk.htm/", false},
        {"missing.htm", false}, {"sub", false},     {"SUB", false},        {"sub/none.htm", false},
    };
    CSafeSaveBatch batch;
    ASSERT_TRUE(WriteWholeFile(TempDir() + "waiting.htm", "waiting"));
    ASSERT_TRUE(WriteWholeFile(TempDir() + "Disk.htm", "replaced"));
    for (const Case& c : cases)
        EXPECT_EQ(FileExists(TempDir() + c.name), c.exists) << c.name;
    EXPECT_EQ(DiskBytes(TempDir() + "waiting.htm"), "") << "still waiting for the batch";
}

// A target saved again while its first save waits for the batch ends with the last save's bytes,
// longer or shorter than the waiting ones, back to the bytes on the disk or the same again; no
// second temporary file is left beside it, and the disk keeps the old bytes until the commit.
TEST_F(PlatformFile, SavingAgainInABatchEndsWithTheLastBytes)
{
    struct Case
    {
        const char* name;
        const char* onDisk; // null: no file before the batch
        std::vector<std::string> saves;
    };
    const std::string longer(200000, 'x');
    const Case cases[] = {
        {"grows", "old", {"first", longer}},    {"shrinks", "old", {longer, "short"}},
        {"again", nullptr, {"blank", "built"}}, {"same", "old", {"same bytes", "same bytes"}},
        {"back", "old", {"changed", "old"}},    {"thrice", nullptr, {"a", "bb", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CString folder = TempDir() + c.name + "/";
        ASSERT_TRUE(CreateFolder(folder));
        const CString target = folder + "page.htm";
        if (c.onDisk) {
            ASSERT_TRUE(WriteWholeFile(target, c.onDisk));
            ASSERT_EQ(::chmod(FsPath(target).c_str(), 0640), 0);
        }
        {
            CSafeSaveBatch batch;
            for (const std::string& bytes : c.saves) {
                ASSERT_TRUE(WriteWholeFile(target, bytes));
                std::string seen;
                ASSERT_TRUE(ReadWholeFile(target, seen));
                EXPECT_EQ(seen, bytes) << "read back within the batch";
                EXPECT_LE(TemporaryFilesIn(folder), 1u);
            }
            EXPECT_EQ(DiskBytes(target), c.onDisk ? c.onDisk : "") << "the disk waits for the commit";
        }
        EXPECT_EQ(DiskBytes(target), c.saves.back());
        EXPECT_EQ(TemporaryFilesIn(folder), 0u) << "no temporary file left";
        if (c.onDisk) {
            struct stat st;
            ASSERT_EQ(::stat(FsPath(target).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0640u);
        }
    }
}

// Threads of a build saving their own pages again, side by side in one batch, while the others
// look their files up: every page ends with its last bytes, and no temporary file is left.
TEST_F(PlatformFile, SavingAgainSideBySideInABatchKeepsEachPagesLastBytes)
{
    const CString folder = TempDir() + "sidebyside/";
    ASSERT_TRUE(CreateFolder(folder));
    constexpr int kThreads = 4, kPages = 60;
    auto name = [&](int t, int i) {
        return folder + CString("p" + std::to_string(t) + "_" + std::to_string(i) + ".htm");
    };
    auto built = [](int t, int i) {
        return "built " + std::to_string(t) + "/" + std::to_string(i) + std::string(size_t(i * 97), 'b');
    };
    std::atomic<int> failures{0};
    {
        CSafeSaveBatch batch;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < kPages; ++i) {
                    if (!WriteWholeFile(name(t, i), "blank " + std::string(size_t(500 - i), 'x'))) ++failures;
                    // A neighbour's page, made or not yet: its look-up runs beside the saves.
                    (void)FileExists(name((t + 1) % kThreads, i));
                    if (!WriteWholeFile(name(t, i), built(t, i))) ++failures;
                }
            });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(failures.load(), 0);
    }
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kPages; ++i)
            EXPECT_EQ(DiskBytes(name(t, i)), built(t, i)) << t << "/" << i;
    EXPECT_EQ(TemporaryFilesIn(folder), 0u);
}

// A save begun while an earlier save of its target waits, and closed after the batch has
// committed, still puts its bytes in place.
TEST_F(PlatformFile, SaveOutlivingItsBatchCommitStillLands)
{
    const CString target = TempDir() + "page.htm";
    {
        CSafeSaveBatch batch;
        ASSERT_TRUE(WriteWholeFile(target, "first"));
        CSafeFile f;
        ASSERT_TRUE(f.Open(target, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
        f.Write("second", 6);
        ASSERT_TRUE(batch.Commit().ok());
        EXPECT_EQ(DiskBytes(target), "first");
        f.Close();
        std::string seen;
        ASSERT_TRUE(ReadWholeFile(target, seen));
        EXPECT_EQ(seen, "second");
    }
    EXPECT_EQ(DiskBytes(target), "second");
    EXPECT_EQ(TemporaryFilesIn(TempDir()), 0u) << "no temporary file left";
}

// The file calls given a path already looked up (CResolvedPath) use it as found instead of looking
// it up again, for a new name, a name there in another case, a name with a letter outside ASCII
// (named on the disk in UTF-8) and a file saved again while its first save waits in a batch.
TEST_F(PlatformFile, CallsGivenALookedUpPathLookNothingUpAgain)
{
    const struct
    {
        const char* name;
        const char* onDisk; // the name on the disk before (UTF-8), or null
        const char* after;  // the name on the disk after (UTF-8)
        bool inBatch;
    } cases[] = {
        {"new.htm", nullptr, "new.htm", false},
        {"page.htm", "Page.HTM", "Page.HTM", false},
        {"Caf\xe9.htm", nullptr, "Caf\xc3\xa9.htm", false},
        {"again.htm", "again.htm", "again.htm", true},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        const CString folder = TempDir() + "resolved" + std::to_string(++round).c_str() + "/";
        ASSERT_TRUE(CreateFolder(folder));
        if (c.onDisk) std::ofstream(FsPath(folder) + c.onDisk) << "old";
        const CString source = WriteTempFile(CString("source") + std::to_string(round).c_str(), "copied");
        {
            std::optional<CSafeSaveBatch> batch;
            if (c.inBatch) batch.emplace();
            const CResolvedPath from = CResolvedPath::Existing(source);
            const CResolvedPath sub = CResolvedPath::ForCreate(folder + "sub/");
            CResolvedPath target = CResolvedPath::ForCreate(folder + c.name);
            if (c.inBatch) {
                ASSERT_TRUE(WriteWholeFile(target, "first"));
                // Looked up again, the target is found in the save that waits for the batch.
                target = CResolvedPath::ForCreate(folder + c.name);
            }
            CPathLookupCounter lookups("");
            CString error;
            ASSERT_TRUE(WriteWholeFile(target, "written", &error)) << error.c_str();
            long long size = 0, mtime = 0;
            if (!c.inBatch) {
                // A waiting save's target is on the disk only once the batch commits.
                ASSERT_TRUE(GetFileInfo(CResolvedPath::Existing(folder + c.name), size, mtime));
                EXPECT_EQ(size, 7);
            }
            EXPECT_TRUE(CopyFileKeepStatus(from, target, FALSE).ok());
            CSafeFile file;
            ASSERT_TRUE(file.Open(target, CFile::modeCreate | CFile::modeWrite));
            file.Write("saved", 5);
            file.Close();
            EXPECT_TRUE(CreateFolder(sub));
            EXPECT_EQ(lookups.Count(), c.inBatch ? 0 : 1) << "only the look-up the test asked for";
        }
        EXPECT_EQ(DiskBytes(folder + c.after), "saved");
        EXPECT_TRUE(std::filesystem::is_directory(FsPath(folder) + "sub"));
        EXPECT_EQ(TemporaryFilesIn(folder), 0u) << "no temporary file left";
        // Nothing was made under another spelling of the name.
        size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(FsPath(folder)))
            files += entry.is_regular_file() ? 1 : 0;
        EXPECT_EQ(files, 1u);
    }
}
