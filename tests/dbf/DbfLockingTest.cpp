// Changes of one table by several programs at once: each change happens under the table file's
// lock, so appends of different programs never land on the same record, a program that cannot
// have the lock in time changes nothing and says why, and reading takes no write lock.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <set>
#include <sstream>

#include "DbfTestTables.h"
#include "platform/dbase/CdxIndex.h"
#include "platform/dbase/TableFileLock.h"
#include "tests/support/TestSupport.h"

namespace {

// A child process running `body`; it waits for a byte on `go` first when go >= 0. Its exit code
// is body's result.
pid_t Spawn(int go, const std::function<int()>& body)
{
    pid_t pid = fork();
    if (pid != 0) return pid;
    char c = 0;
    if (go >= 0 && read(go, &c, 1) != 1) _exit(90);
    _exit(body());
}

int ExitCode(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

bool TakeWriteLock(int fd)
{
    struct flock lock
    {
    };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

class DbaseLocking : public TwTest
{
protected:
    std::string Python(const std::string& script) { return PythonOutput(TempDir(), script); }

    // NAME (unique tag), SEQ and, when asked, a memo.
    CString MakeTable(const char* file, bool memo)
    {
        Code4 code;
        Field4info fields(code);
        fields.add("NAME", 'C', 10, 0);
        fields.add("SEQ", 'N', 6, 0);
        if (memo) fields.add("NOTE", 'M', 10, 0);
        Tag4info tags(code);
        tags.add("NAME", "NAME", nullptr, r4unique);
        code.safety = 0;
        CString path = TempDir() + file;
        Data4* t = TableCreate(code, path, fields, &tags);
        EXPECT_NE(t, nullptr) << code.lastDetail();
        if (t) TableClose(t);
        return path;
    }

    // Whether every byte of the table's files is as it was.
    std::string Snapshot(const CString& dbf)
    {
        std::string base = dbf.str().substr(0, dbf.str().size() - 4);
        return FileBytes(dbf) + "|" + FileBytes(CString(base + ".fpt")) + "|" + FileBytes(CString(base + ".cdx"));
    }
};

struct WriterCase
{
    const char* name;
    bool memo;
    bool flushEach; // as the record editor does; else once at the end, as an import does
};

TEST_F(DbaseLocking, ProcessesAppendingAtOnceKeepEveryRecord)
{
    const WriterCase cases[] = {
        {"flushed after each record", false, true},
        {"flushed once, with memos", true, false},
    };
    const int kWriters = 3;
    const int kRecords = 150;
    for (const WriterCase& c : cases) {
        SCOPED_TRACE(c.name);
        CString path = MakeTable(c.flushEach ? "each.dbf" : "once.dbf", c.memo);
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        std::vector<pid_t> writers;
        for (int w = 0; w < kWriters; ++w) {
            writers.push_back(Spawn(pipeFds[0], [&, w] {
                Code4 code;
                code.lockWait = 20000; // the test is about what is written, not how long it waits
                Data4* t = TableOpen(code, path.str().c_str());
                if (!t) return 10;
                for (int i = 0; i < kRecords; ++i) {
                    std::string name = "w" + std::to_string(w) + "-" + std::to_string(i);
                    std::vector<std::string> values{name, std::to_string(w * 1000 + i)};
                    if (c.memo) values.push_back("memo of " + name + std::string(static_cast<size_t>(i % 90), '.'));
                    if (AppendRow(t, values) != 0) return 11;
                    if (c.flushEach && TableFlush(t) != 0) return 12;
                }
                return TableClose(t) == 0 ? 0 : 13;
            }));
        }
        close(pipeFds[0]);
        // All start together.
        ASSERT_EQ(write(pipeFds[1], std::string(kWriters, 'g').data(), kWriters), kWriters);
        close(pipeFds[1]);
        for (pid_t pid : writers)
            EXPECT_EQ(ExitCode(pid), 0);

        // Every record once, untorn (its number and memo belong to its name), and the header
        // counts them all.
        std::string out = Python("import dbfread\n"
                                 "t = dbfread.DBF('" +
                                 std::string(path.str()) +
                                 "')\n"
                                 "print(t.header.numrecords, len(list(t.deleted)))\n"
                                 "for r in t:\n"
                                 "    print(r['NAME'], r['SEQ'], r.get('NOTE', ''))\n");
        std::istringstream lines(out);
        long count = -1, deleted = -1;
        lines >> count >> deleted;
        EXPECT_EQ(count, kWriters * kRecords);
        EXPECT_EQ(deleted, 0);
        std::set<std::string> seen;
        std::string line;
        std::getline(lines, line);
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string name, seq, note;
            fields >> name >> seq;
            std::getline(fields, note);
            size_t dash = name.find('-');
            ASSERT_NE(dash, std::string::npos) << line;
            const int w = std::atoi(name.c_str() + 1), i = std::atoi(name.c_str() + dash + 1);
            EXPECT_EQ(seq, std::to_string(w * 1000 + i)) << line;
            if (c.memo) {
                EXPECT_EQ(note, " memo of " + name + std::string(static_cast<size_t>(i % 90), '.')) << line;
            }
            EXPECT_TRUE(seen.insert(name).second) << "twice: " << line;
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(kWriters * kRecords));

        // The index agrees with the records: one key for each, found where the record is.
        std::string cdx = FileBytes(TempDir() + (c.flushEach ? "each.cdx" : "once.cdx"));
        EXPECT_FALSE(CdxOutOfStep(cdx, static_cast<uint32_t>(kWriters * kRecords)));
        CdxFileTags tags;
        std::string error;
        ASSERT_TRUE(ReadCdxTags(cdx, tags, error)) << error;
        ASSERT_EQ(tags.tags.size(), 1u);
        size_t keys = 0;
        ASSERT_TRUE(CountCdxKeys(cdx, tags, tags.tags[0], keys, error)) << error;
        EXPECT_EQ(keys, static_cast<size_t>(kWriters * kRecords));
        Code4 code;
        Data4* t = TableOpen(code, path.str().c_str());
        ASSERT_NE(t, nullptr) << code.lastDetail();
        for (const char* name : {"w0-0", "w1-77", "w2-149"}) {
            std::vector<uint32_t> found;
            ASSERT_TRUE(SeekCdxPrefix(cdx, tags, tags.tags[0], name, 10, found, error)) << error;
            ASSERT_EQ(found.size(), 1u) << name;
            ASSERT_EQ(TableGo(t, static_cast<long>(found[0])), 0);
            EXPECT_EQ(Trimmed(FieldText(t, 1)), name);
        }
        TableClose(t);
    }
}

struct BusyCase
{
    const char* name;
    std::function<int(Code4&, const CString&)> change; // the library's result of the change
};

TEST_F(DbaseLocking, GivesUpWithTheLockErrorWhenAnotherProgramHoldsTheTableAndWritesNothing)
{
    // Each change opens the table, tries, and closes it again (the close must not write either).
    auto onOpen = [](std::function<int(Data4*)> body) {
        return [body](Code4& code, const CString& path) {
            Data4* t = TableOpen(code, path.str().c_str());
            if (!t) return -9999;
            int rc = body(t);
            TableClose(t);
            return rc;
        };
    };
    const BusyCase cases[] = {
        {"append", onOpen([](Data4* t) {
             return AppendRow(t, {"new", "9", "new memo"});
         })},
        {"record write", onOpen([](Data4* t) {
             TableGo(t, 1);
             TableField(t, 1)->assign("changed");
             return TableWriteRecord(t, 1);
         })},
        {"memo change", onOpen([](Data4* t) {
             TableGo(t, 2);
             Field4memo(*TableField(t, 3)).assign("another memo, longer than the one before it");
             return TableFlush(t);
         })},
        {"delete", onOpen([](Data4* t) {
             TableGo(t, 1);
             TableDelete(t);
             return TableFlush(t);
         })},
        {"pack", onOpen([](Data4* t) { return TablePack(t); })},
        {"zap", onOpen([](Data4* t) { return TableZap(t, 1, 1); })},
        {"create over",
         [](Code4& code, const CString& path) {
             Field4info fields(code);
             fields.add("OTHER", 'C', 4, 0);
             code.safety = 0;
             Data4* t = TableCreate(code, path, fields);
             if (t) TableClose(t);
             return t ? 0 : code.errorCode;
         }},
    };
    CString path = MakeTable("busy.dbf", true);
    {
        Code4 code;
        Data4* t = TableOpen(code, path.str().c_str());
        ASSERT_NE(t, nullptr);
        AppendRow(t, {"first", "1", "first memo"});
        AppendRow(t, {"second", "2", "second memo"});
        TableGo(t, 2);
        TableDelete(t); // for the pack to remove
        ASSERT_EQ(TableClose(t), 0);
    }
    const std::string before = Snapshot(path);

    // Another program holds the table, as a script request does while it writes.
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t holder = Spawn(-1, [&] {
        int fd = open(path.str().c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0 || !TakeWriteLock(fd)) return 20;
        if (write(ready[1], "r", 1) != 1) return 21;
        char c = 0;
        return read(done[0], &c, 1) == 1 ? 0 : 22;
    });
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);

    for (const BusyCase& busy : cases) {
        SCOPED_TRACE(busy.name);
        Code4 code;
        code.lockWait = 300;
        const auto start = std::chrono::steady_clock::now();
        int rc = busy.change(code, path);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(rc, e4lock);
        EXPECT_EQ(code.errorCode, e4lock);
        const std::string text = LibraryErrorText(code, e4lock).str();
        EXPECT_NE(text.find("in use by another program"), std::string::npos) << text;
        EXPECT_NE(text.find("busy.dbf"), std::string::npos) << text;
        EXPECT_GE(took, std::chrono::milliseconds(290)) << "the change waited for the lock before it gave up";
        EXPECT_TRUE(Snapshot(path) == before) << "the table's files changed";
    }

    ASSERT_EQ(write(done[1], "d", 1), 1);
    EXPECT_EQ(ExitCode(holder), 0);
    // Once the other program is done, the same change goes through.
    Code4 code;
    EXPECT_EQ(cases[0].change(code, path), 0) << code.lastDetail();
    EXPECT_EQ(Python("import dbfread\n"
                     "for r in dbfread.DBF('" +
                     std::string(path.str()) +
                     "'):\n"
                     "    print(r['NAME'], r['NOTE'])\n"),
              "first first memo\nnew new memo\n");
}

// A table being rebuilt: shared, other programs still read it but cannot change it; made
// exclusive in place for the swap (a second descriptor of this process would wait for the
// first); a lock that cannot become exclusive stays shared.
TEST_F(DbaseLocking, ARebuildSharesTheTableAndTakesItWholeForTheSwap)
{
    CString path = MakeTable("rebuild.dbf", false);
    const std::string file = path.str();
    auto other = [&](short type) {
        int fd = open(file.c_str(), O_RDWR | O_CLOEXEC);
        struct flock lock
        {
        };
        lock.l_type = type;
        lock.l_whence = SEEK_SET;
        const bool ok = fd >= 0 && fcntl(fd, F_OFD_SETLK, &lock) == 0;
        if (fd >= 0) close(fd);
        return ok;
    };
    TableFileLock rebuild;
    std::string error;
    ASSERT_EQ(rebuild.Share(path, 50, error), 0) << error;
    EXPECT_TRUE(rebuild.Holds());
    EXPECT_TRUE(other(F_RDLCK)) << "a reader gets in";
    EXPECT_FALSE(other(F_WRLCK)) << "a writer waits";

    // A reader holding its shared lock keeps the swap out; the rebuild's lock stays shared.
    int reader = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct flock shared
    {
    };
    shared.l_type = F_RDLCK;
    shared.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(reader, F_OFD_SETLK, &shared), 0);
    EXPECT_EQ(rebuild.Take(path, 30, error), e4lock);
    EXPECT_NE(error.find("locked"), std::string::npos) << error;
    EXPECT_TRUE(rebuild.Holds());
    EXPECT_FALSE(other(F_WRLCK)) << "still shared after the failed change";
    close(reader);

    error.clear();
    EXPECT_EQ(rebuild.Take(path, 50, error), 0) << error;
    EXPECT_FALSE(other(F_RDLCK)) << "exclusive: not even a reader gets in";
}

TEST_F(DbaseLocking, ReadingLeavesTheTableFreeForAnotherWriter)
{
    CString path = MakeTable("read.dbf", true);
    {
        Code4 code;
        Data4* t = TableOpen(code, path.str().c_str());
        ASSERT_NE(t, nullptr);
        for (int i = 0; i < 5; ++i)
            AppendRow(t, {"r" + std::to_string(i), std::to_string(i), "memo " + std::to_string(i)});
        ASSERT_EQ(TableClose(t), 0);
    }
    const std::string before = Snapshot(path);
    // Another program reads the table meanwhile (a search holds a shared lock): reading here is
    // not kept waiting by it.
    int reader = open(path.str().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    struct flock shared
    {
    };
    shared.l_type = F_RDLCK;
    shared.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(reader, F_OFD_SETLK, &shared), 0);

    // After each step of a read-only session, a writer of another program gets the lock at once.
    auto writerGetsIn = [&] {
        close(reader);
        int fd = open(path.str().c_str(), O_RDWR | O_CLOEXEC);
        bool ok = fd >= 0 && TakeWriteLock(fd);
        if (fd >= 0) close(fd);
        reader = open(path.str().c_str(), O_RDONLY | O_CLOEXEC);
        fcntl(reader, F_OFD_SETLK, &shared);
        return ok;
    };
    Code4 code;
    Data4* t = TableOpen(code, path.str().c_str());
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(writerGetsIn()) << "after the open";
    std::vector<std::string> names;
    for (int rc = TableTop(t); rc == 0; rc = TableSkip(t, 1))
        names.push_back(Trimmed(FieldText(t, 1)) + ":" + Field4memo(*TableField(t, 3)).text());
    EXPECT_EQ(names, (std::vector<std::string>{"r0:memo 0", "r1:memo 1", "r2:memo 2", "r3:memo 3", "r4:memo 4"}));
    EXPECT_TRUE(writerGetsIn()) << "after the walk";
    EXPECT_EQ(TableGo(t, 3), 0);
    EXPECT_EQ(TableFlush(t), 0);
    EXPECT_TRUE(writerGetsIn()) << "after a flush with nothing to write";
    EXPECT_EQ(TableClose(t), 0);
    EXPECT_TRUE(writerGetsIn()) << "after the close";
    close(reader);
    EXPECT_TRUE(Snapshot(path) == before);
}

} // namespace
