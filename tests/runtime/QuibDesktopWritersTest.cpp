// The server scripts and the desktop program write the same table at the same time (a visitor's
// form arrives while the user enters records): each waits for the other's table lock, so every
// record of both lands once, whole, and the header counts them all.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <set>
#include <thread>

#include "data/DataDictionary.h"
#include "runtime/QuibTables.h"
#include "tests/runtime/QuibTestWeb.h"

namespace {

class QuibDesktopWriters : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        web = TempDir().str();
        mkdir((web + "db").c_str(), 0755);
    }
    std::string web;
};

struct DesktopCase
{
    const char* name;
    bool flushEach; // the record editor flushes each record; an import once at the end
};

TEST_F(QuibDesktopWriters, QuibScriptInsertsBesideDesktopAppendsLoseNothing)
{
    const DesktopCase cases[] = {{"record by record", true}, {"one flush at the end", false}};
    const int kDesktopRecords = 150;
    const int kThreads = 10;
    const int kInsertsPerThread = 15;
    for (const DesktopCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string table = c.flushEach ? "guests" : "imported";
        MakeQuibTable(web, table, {{"ID", 'C', 10, 0}, {"NAME", 'C', 40, 0}}, {}, {{"ID", "ID"}});
        const std::string path = web + "db/" + table + ".dbf";

        int go[2];
        ASSERT_EQ(pipe(go), 0);
        pid_t desktop = fork();
        if (desktop == 0) {
            // The desktop program: its own process, the table library without the scripts' lock.
            close(go[1]);
            char byte = 0;
            if (read(go[0], &byte, 1) != 1) _exit(90);
            Code4 code;
            code.lockWait = 20000; // what is written counts here, not how long it waits
            Data4* t = TableOpen(code, path.c_str());
            if (!t) _exit(91);
            for (int i = 0; i < kDesktopRecords; ++i) {
                TableAppendStart(t, 0);
                TableBlank(t);
                TableField(t, 1)->assign(("d" + std::to_string(i)).c_str());
                TableField(t, 2)->assign(("desktop number " + std::to_string(i)).c_str());
                if (TableAppend(t) != 0) _exit(92);
                if (c.flushEach && TableFlush(t) != 0) _exit(93);
            }
            _exit(TableClose(t) == 0 ? 0 : 94);
        }
        ASSERT_GT(desktop, 0);
        close(go[0]);
        ASSERT_EQ(write(go[1], "g", 1), 1);
        close(go[1]);

        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int k = 0; k < kThreads; ++k) {
            threads.emplace_back([&, k] {
                for (int j = 0; j < kInsertsPerThread; ++j) {
                    const std::string id = "s" + std::to_string(k) + "-" + std::to_string(j);
                    auto binder = [&](const std::string& name) {
                        return name == "id" ? id : "script number " + id.substr(1);
                    };
                    std::string error;
                    if (QuibInsert({web, "db", table}, "ID, NAME", ":id, :n", binder, QuibTableLimits(), error) != 0)
                        ++failures;
                }
            });
        }
        for (auto& t : threads)
            t.join();
        int status = 0;
        ASSERT_EQ(waitpid(desktop, &status, 0), desktop);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(failures.load(), 0);

        // Every record once and whole: dbfread reads as many as the header counts.
        std::set<std::string> expected;
        for (int i = 0; i < kDesktopRecords; ++i)
            expected.insert("d" + std::to_string(i) + "|desktop number " + std::to_string(i));
        for (int k = 0; k < kThreads; ++k)
            for (int j = 0; j < kInsertsPerThread; ++j) {
                const std::string id = std::to_string(k) + "-" + std::to_string(j);
                expected.insert("s" + id + "|script number " + id);
            }
        const std::string rows = DbfreadRows(path);
        std::multiset<std::string> seen;
        size_t at = 0;
        while (at < rows.size()) {
            size_t nl = rows.find('\n', at);
            if (nl == std::string::npos) nl = rows.size();
            seen.insert(rows.substr(at, nl - at));
            at = nl + 1;
        }
        EXPECT_EQ(seen.size(), expected.size()) << rows;
        EXPECT_TRUE(std::set<std::string>(seen.begin(), seen.end()) == expected) << rows;

        // The scripts find a desktop record through the table's index afterwards.
        QuibRows found;
        std::string error;
        auto none = [](const std::string&) { return std::string(); };
        ASSERT_EQ(QuibSearch({web, "db", table}, "ID = 'd149'", "", "", none, QuibTableLimits(), found, error), 0)
            << error;
        ASSERT_EQ(found.rows.size(), 1u);
        EXPECT_EQ(found.tag, "ID");
    }
}

// The desktop program replaces a table through a new file (a pack) while a script's insert waits
// for the old file's lock: the script waits again on the new file, so the record the desktop
// program adds under its new lock and the script's record both land.
TEST_F(QuibDesktopWriters, QuibAnInsertWaitingOnAReplacedTableWaitsForTheNewOne)
{
    MakeQuibTable(web, "guests", {{"ID", 'C', 10, 0}, {"NAME", 'C', 40, 0}}, {{"a", "first"}});
    const std::string path = web + "db/guests.dbf";
    auto lockFile = [](int fd) {
        struct flock lock
        {
        };
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        return fcntl(fd, F_OFD_SETLKW, &lock) == 0;
    };
    int locked[2];
    ASSERT_EQ(pipe(locked), 0);
    pid_t desktop = fork();
    if (desktop == 0) {
        close(locked[0]);
        const int old = open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (old < 0 || !lockFile(old)) _exit(90);
        if (write(locked[1], "l", 1) != 1) _exit(91);
        usleep(150'000); // the script now waits on the old file
        // The new file, locked before it takes the name and before the old lock goes.
        const std::string fresh = path + ".new";
        if (std::system(("cp '" + path + "' '" + fresh + "'").c_str()) != 0) _exit(92);
        const int next = open(fresh.c_str(), O_RDWR | O_CLOEXEC);
        if (next < 0 || !lockFile(next)) _exit(93);
        if (rename(fresh.c_str(), path.c_str()) != 0) _exit(94);
        Code4 code;
        code.lockHeld = 1; // this process holds the new file's lock
        Data4* t = TableOpen(code, path.c_str());
        if (!t) _exit(95);
        close(old);
        usleep(300'000); // a script that took the old lock would write now
        TableAppendStart(t, 0);
        TableBlank(t);
        TableField(t, 1)->assign("d");
        TableField(t, 2)->assign("desktop");
        if (TableAppend(t) != 0 || TableClose(t) != 0) _exit(96);
        close(next);
        _exit(0);
    }
    ASSERT_GT(desktop, 0);
    close(locked[1]);
    char byte = 0;
    ASSERT_EQ(read(locked[0], &byte, 1), 1);
    close(locked[0]);
    std::string error;
    auto binder = [](const std::string& name) { return name == "id" ? std::string("s") : std::string("script"); };
    EXPECT_EQ(QuibInsert({web, "db", "guests"}, "ID, NAME", ":id, :n", binder, QuibTableLimits(), error), 0) << error;
    int status = 0;
    ASSERT_EQ(waitpid(desktop, &status, 0), desktop);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string rows = DbfreadRows(path);
    // The script's record comes after the desktop program's: it waited for the new file's lock.
    EXPECT_EQ(rows, "a|first\nd|desktop\ns|script\n");
}

// Define Data rebuilds a table into a new file with one more field while a visitor's form adds a
// record: the script's record is not written into the old file behind the copy (and lost with
// it); it waits and lands in the new table, beside every record the copy carried over.
TEST_F(QuibDesktopWriters, QuibAnInsertDuringARebuildLandsInTheNewTable)
{
    constexpr int kRecords = 20000;
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < kRecords; ++i)
        rows.push_back({"d" + std::to_string(i), "old number " + std::to_string(i)});
    MakeQuibTable(web, "guests", {{"ID", 'C', 10, 0}, {"NAME", 'C', 40, 0}}, rows);
    const std::string path = web + "db/guests.dbf";
    const std::string fresh = web + "db/guests_new.dbf";
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    pid_t desktop = fork();
    if (desktop == 0) {
        close(started[0]);
        {
            Code4 code;
            Field4info fields(code);
            fields.add("ID", 'C', 10, 0);
            fields.add("NAME", 'C', 40, 0);
            fields.add("NOTE", 'C', 20, 0);
            code.safety = 0;
            Data4* t = TableCreate(code, fresh.c_str(), fields, nullptr);
            if (!t || TableClose(t) != 0) _exit(90);
        }
        CDataDictionaryRowArray dictionaryRows;
        CDataDictionary dictionary(&dictionaryRows, "");
        if (write(started[1], "s", 1) != 1) _exit(91);
        _exit(dictionary.CopyRecords(fresh.c_str(), path.c_str()) == 1 ? 0 : 92);
    }
    ASSERT_GT(desktop, 0);
    close(started[1]);
    char byte = 0;
    ASSERT_EQ(read(started[0], &byte, 1), 1);
    close(started[0]);
    usleep(20'000); // the copy is under way
    std::string error;
    auto binder = [](const std::string& name) { return name == "id" ? std::string("s") : std::string("script"); };
    EXPECT_EQ(QuibInsert({web, "db", "guests"}, "ID, NAME", ":id, :n", binder, QuibTableLimits(), error), 0) << error;
    int status = 0;
    ASSERT_EQ(waitpid(desktop, &status, 0), desktop);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    const std::string found = DbfreadRows(path, {"ID", "NAME", "NOTE"});
    EXPECT_EQ(std::count(found.begin(), found.end(), '\n'), kRecords + 1);
    EXPECT_NE(found.find("d0|old number 0|\n"), std::string::npos) << "the new table, with its new field";
    EXPECT_NE(found.find("d19999|old number 19999|\n"), std::string::npos);
    EXPECT_NE(found.find("s|script|\n"), std::string::npos) << "the script's record";
}

} // namespace
