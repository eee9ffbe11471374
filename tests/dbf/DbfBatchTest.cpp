// Bulk appends in one batch: the table file's lock is taken once for all of them, the record count
// reaches the header now and then and at the end, and never ahead of the records on disk, so a
// writer killed half-way leaves a table that python3-dbfread and this library read whole, and an
// index that says it is behind and is rebuilt to agree with the records on the next change.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "DbfTestTables.h"
#include "platform/dbase/CdxIndex.h"
#include "platform/dbase/DbfShared.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr uint32_t kEvery = DbfShared::kBatchCountEvery;

// The record count the header on disk claims, whether the file holds that many records, and
// whether it ends with them and the end-of-file mark.
struct OnDisk
{
    uint32_t count = 0;
    bool holdsThem = false;
    bool endsAfterThem = false;
};

OnDisk HeaderOnDisk(const CString& dbf)
{
    std::string bytes = FileBytes(dbf);
    OnDisk d;
    if (bytes.size() < 12) return d;
    d.count = static_cast<uint32_t>(Le32At(bytes, 4));
    const size_t headerLength = Le16At(bytes, 8);
    const size_t recordLength = Le16At(bytes, 10);
    const size_t end = headerLength + static_cast<size_t>(d.count) * recordLength;
    d.holdsThem = bytes.size() >= end;
    d.endsAfterThem = bytes.size() == end + 1 && bytes[end] == '\x1A';
    return d;
}

// Whether `listing` starts with `head` (the listings are long: a failure says only their sizes).
::testing::AssertionResult StartsWith(const std::string& listing, const std::string& head)
{
    if (listing.compare(0, head.size(), head) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "a listing of " << listing.size() << " bytes does not start with the "
                                         << head.size() << " expected";
}
::testing::AssertionResult Same(const std::string& listing, const std::string& expected)
{
    if (listing == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "a listing of " << listing.size() << " bytes instead of the "
                                         << expected.size() << " expected";
}

// Record i's values: IDs in order, names in another order, so the two tags sort differently.
std::string NameOf(long id)
{
    return "guest " + std::to_string(id * 7919 % 10007);
}

class DbaseBatch : public TwTest
{
protected:
    // ID (numeric tag) and NAME (tag without deleted records), `records` records in it.
    CString MakeTable(const char* file, long records)
    {
        Code4 code;
        Field4info fields(code);
        fields.add("ID", 'N', 8, 0);
        fields.add("NAME", 'C', 20, 0);
        Tag4info tags(code);
        tags.add("ID_TAG", "ID", nullptr, 0, 0);
        tags.add("NAME_TAG", "NAME", ".NOT. DELETED()", 0, 0);
        code.safety = 0;
        CString path = TempDir() + file;
        Data4* t = TableCreate(code, path, fields, &tags);
        EXPECT_NE(t, nullptr) << code.lastDetail();
        if (!t) return path;
        for (long id = 1; id <= records; ++id)
            EXPECT_EQ(AppendRow(t, {std::to_string(id), NameOf(id)}), 0);
        EXPECT_EQ(TableClose(t), 0);
        return path;
    }

    static CString IndexPath(const CString& dbf) { return CString(dbf.str().substr(0, dbf.str().size() - 4) + ".cdx"); }

    // Every record of 1..count, as "ID NAME" lines, the way each reader below prints them.
    static std::string ExpectedRecords(long count)
    {
        std::ostringstream out;
        for (long id = 1; id <= count; ++id)
            out << id << " " << NameOf(id) << "\n";
        return out.str();
    }

    std::string ReadByDbfread(const CString& dbf)
    {
        return PythonOutput(TempDir(), "import dbfread\n"
                                       "t = dbfread.DBF('" +
                                           std::string(dbf.str()) +
                                           "')\n"
                                           "for r in t:\n"
                                           "    print(int(r['ID']), r['NAME'])\n");
    }

    static std::string ReadByLibrary(Code4& code, const CString& dbf, long& count)
    {
        Data4* t = TableOpen(code, dbf);
        EXPECT_NE(t, nullptr) << code.lastDetail();
        if (!t) return std::string();
        count = TableRecordCount(t);
        std::ostringstream out;
        for (int rc = TableTop(t); rc == 0 && !TableEof(t); rc = TableSkip(t, 1))
            out << std::atol(FieldText(t, 1).c_str()) << " " << Trimmed(FieldText(t, 2)) << "\n";
        EXPECT_EQ(TableClose(t), 0);
        return out.str();
    }

    // index_dump's listing of a tag ("key recno" per line), and what it must be for records 1..count.
    static std::string Dump(const CString& cdx, const char* tag, const char* type)
    {
        std::string out;
        int rc = RunCommand(std::string("index_dump --type=") + type + " " + cdx.str() + " " + tag + " 2>&1", &out);
        EXPECT_EQ(rc, 0) << out;
        return out;
    }
    static std::string ExpectedDump(const char* tag, long count)
    {
        std::vector<std::pair<std::string, long>> byName;
        std::ostringstream out;
        for (long id = 1; id <= count; ++id) {
            if (std::string(tag) == "ID_TAG")
                out << id << " " << id << "\n";
            else
                byName.push_back({NameOf(id), id});
        }
        std::sort(byName.begin(), byName.end());
        for (const auto& [name, recno] : byName)
            out << name << " " << recno << "\n";
        return out.str();
    }
};

struct CountCase
{
    const char* name;
    bool batch;
};

// A batch costs one lock and a count every kEvery records; record by record, each append locks
// and writes the count. Halfway through the batch the header counts only whole kEvery runs, all
// of them on disk, and its end counts every record.
TEST_F(DbaseBatch, ABatchLocksOnceAndWritesTheCountNowAndThen)
{
    const long kRecords = 3 * kEvery + 100;
    const CountCase cases[] = {{"in a batch", true}, {"one by one", false}};
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        CString path = MakeTable(c.batch ? "batch.dbf" : "single.dbf", 0);
        Code4 code;
        Data4* t = TableOpen(code, path);
        ASSERT_NE(t, nullptr) << code.lastDetail();
        const DbfShared::WriteCounts before = t->shared().Counts();
        {
            std::unique_ptr<TableBatch> batch;
            if (c.batch) {
                batch = std::make_unique<TableBatch>(t);
                ASSERT_EQ(batch->Result(), 0);
            }
            for (long id = 1; id <= kRecords; ++id) {
                ASSERT_EQ(AppendRow(t, {std::to_string(id), NameOf(id)}), 0);
                if (id == kEvery + 5) {
                    OnDisk mid = HeaderOnDisk(path);
                    EXPECT_EQ(mid.count, c.batch ? kEvery : kEvery + 5);
                    EXPECT_TRUE(mid.endsAfterThem) << "the records written are the ones counted";
                }
            }
            if (batch) {
                EXPECT_EQ(batch->End(), 0);
            }
        }
        // Counted before any flush, by the batch's end or by each append.
        EXPECT_EQ(HeaderOnDisk(path).count, static_cast<uint32_t>(kRecords));
        const DbfShared::WriteCounts& after = t->shared().Counts();
        if (c.batch) {
            EXPECT_EQ(after.dataWrites - before.dataWrites, static_cast<uint64_t>(kRecords / kEvery + 1));
            EXPECT_EQ(after.locks - before.locks, 1u);
            EXPECT_EQ(after.countWrites - before.countWrites, static_cast<uint64_t>(kRecords / kEvery + 1));
            EXPECT_LE(after.headerReads - before.headerReads, 1u);
        } else {
            EXPECT_EQ(after.dataWrites - before.dataWrites, static_cast<uint64_t>(kRecords));
            EXPECT_EQ(after.locks - before.locks, static_cast<uint64_t>(kRecords));
            EXPECT_EQ(after.countWrites - before.countWrites, static_cast<uint64_t>(kRecords));
        }
        ASSERT_EQ(TableClose(t), 0);
        EXPECT_TRUE(Same(ReadByDbfread(path), ExpectedRecords(kRecords)));
        EXPECT_TRUE(Same(Dump(IndexPath(path), "NAME_TAG", "char"), ExpectedDump("NAME_TAG", kRecords)));
    }
}

// Records a batch still holds are there for this process: read back, changed and walked through
// before the batch ends, and every handle on the table sees them.
TEST_F(DbaseBatch, RecordsHeldByABatchReadAndChangeLikeWrittenOnes)
{
    CString path = MakeTable("held.dbf", 3);
    Code4 code;
    Data4* t = TableOpen(code, path);
    Data4* other = TableOpen(code, path);
    ASSERT_TRUE(t && other) << code.lastDetail();
    {
        TableBatch batch(t);
        ASSERT_EQ(batch.Result(), 0);
        for (long id = 4; id <= 10; ++id)
            ASSERT_EQ(AppendRow(t, {std::to_string(id), NameOf(id)}), 0);
        EXPECT_EQ(HeaderOnDisk(path).count, 3u) << "held, not yet counted";
        ASSERT_EQ(TableGo(other, 6), 0);
        EXPECT_EQ(Trimmed(FieldText(other, 2)), NameOf(6));
        ASSERT_EQ(TableGo(t, 8), 0);
        ASSERT_EQ(TableField(t, 2)->assign("changed in the batch"), 0);
        ASSERT_EQ(TableGo(t, 9), 0); // writes record 8 back
        ASSERT_EQ(AppendRow(t, {"11", NameOf(11)}), 0);
        EXPECT_EQ(batch.End(), 0);
    }
    ASSERT_EQ(TableClose(other), 0);
    ASSERT_EQ(TableClose(t), 0);
    std::string expected = ExpectedRecords(11);
    const std::string eighth = "8 " + NameOf(8) + "\n";
    expected.replace(expected.find(eighth), eighth.size(), "8 changed in the batch\n");
    EXPECT_EQ(ReadByDbfread(path), expected);
    long count = 0;
    EXPECT_EQ(ReadByLibrary(code, path, count), expected);
    EXPECT_EQ(count, 11);
}

struct KillCase
{
    const char* name;
    bool keepsAppending; // else it waits, its latest records not counted yet, until it is killed
};

// A bulk append killed with SIGKILL: the header counts no record that is not wholly on disk,
// dbfread and the library read every counted record as written, and the index, which cannot
// hold the records it did not see saved, says it is behind; the next change rebuilds it to list
// exactly the records.
TEST_F(DbaseBatch, ABulkAppendKilledHalfWayLeavesAWholeTable)
{
    const long kBefore = 50;
    const long kSignalAfter = 2 * kEvery + 300;
    const KillCase cases[] = {{"killed while it waits", false}, {"killed while it appends", true}};
    for (const KillCase& c : cases) {
        SCOPED_TRACE(c.name);
        CString path = MakeTable(c.keepsAppending ? "running.dbf" : "waiting.dbf", kBefore);
        CString cdx = IndexPath(path);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            Code4 code;
            Data4* t = TableOpen(code, path);
            if (!t) _exit(2);
            TableBatch batch(t);
            if (batch.Result() != 0) _exit(3);
            // Far more than can be written before the signal comes; the cap only keeps a disk
            // from filling should it never come.
            for (long id = kBefore + 1; id <= 4000000; ++id) {
                if (AppendRow(t, {std::to_string(id), NameOf(id)}) != 0) _exit(4);
                if (id == kBefore + kSignalAfter) {
                    if (write(ready[1], "r", 1) != 1) _exit(5);
                    if (!c.keepsAppending)
                        for (;;)
                            pause();
                }
            }
            _exit(0);
        }
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;

        const OnDisk disk = HeaderOnDisk(path);
        EXPECT_TRUE(disk.holdsThem);
        EXPECT_GE(disk.count, static_cast<uint32_t>(kBefore + 2 * kEvery));
        if (!c.keepsAppending) {
            EXPECT_EQ(disk.count, static_cast<uint32_t>(kBefore + 2 * kEvery));
        }
        const long count = static_cast<long>(disk.count);

        // dbfread reads up to the end-of-file mark, not the count: should the signal come between
        // a batch's write of records and that of their count, it reads those records too, whole.
        const std::string byDbfread = ReadByDbfread(path);
        if (c.keepsAppending) {
            EXPECT_TRUE(StartsWith(byDbfread, ExpectedRecords(count)));
            EXPECT_TRUE(StartsWith(ExpectedRecords(count + kEvery), byDbfread));
        } else {
            EXPECT_TRUE(Same(byDbfread, ExpectedRecords(count)));
        }
        EXPECT_TRUE(CdxOutOfStep(FileBytes(cdx), disk.count)) << "the index must not claim records it never saw";
        Code4 code;
        long libraryCount = -1;
        EXPECT_TRUE(Same(ReadByLibrary(code, path, libraryCount), ExpectedRecords(count)));
        EXPECT_EQ(libraryCount, count);

        // The next change rebuilds the index from the records, the uncounted ones left out.
        Data4* t = TableOpen(code, path);
        ASSERT_NE(t, nullptr) << code.lastDetail();
        ASSERT_EQ(AppendRow(t, {std::to_string(count + 1), NameOf(count + 1)}), 0);
        ASSERT_EQ(TableClose(t), 0);
        EXPECT_FALSE(CdxOutOfStep(FileBytes(cdx), static_cast<uint32_t>(count + 1)));
        EXPECT_TRUE(Same(Dump(cdx, "ID_TAG", "num"), ExpectedDump("ID_TAG", count + 1)));
        EXPECT_TRUE(Same(Dump(cdx, "NAME_TAG", "char"), ExpectedDump("NAME_TAG", count + 1)));
        EXPECT_TRUE(Same(ReadByDbfread(path), ExpectedRecords(count + 1)));
    }
}

} // namespace
