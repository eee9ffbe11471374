// Where-clauses against python3-dbfread's reading of the same table, bound values that stay
// values, and the writers: insert, update and delete under the table lock.

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "platform/core/File.h"
#include "tests/runtime/QuibTestWeb.h"

namespace {

class QuibTables : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        web = TempDir().str();
        mkdir((web + "db").c_str(), 0755);
        MakeQuibTable(web, "products",
                      {{"ID", 'C', 6, 0}, {"TITLE", 'C', 30, 0}, {"QTY", 'N', 5, 0}, {"PRICE", 'N', 8, 2}, {"SITE", 'C', 10, 0}},
                      {{"p1", "Blue Shirt", "3", "19.99", "north"},
                       {"p2", "Red shirt", "12", "5.00", "south"},
                       {"p3", "O'Brien's hat", "0", "100.50", "north"},
                       {"p4", "Shoes", "7", "45", "east"},
                       {"p5", "50% off <b>sale</b>", "1", "2.5", "south"},
                       {"p6", "", "", "", ""}});
    }
    std::string Ids(const QuibRows& rows)
    {
        std::string out;
        for (const auto& r : rows.rows)
            out += r[0] + " ";
        return out;
    }
    std::string web;
};

struct WhereCase
{
    const char* clause;
    std::vector<std::pair<std::string, std::string>> binds;
    const char* python; // a predicate over r (the record as dbfread gives it)
};

TEST_F(QuibTables, QuibWhereClausesAgreeWithDbfread)
{
    const WhereCase cases[] = {
        {"", {}, "True"},
        {"QTY > 2", {}, "(r['QTY'] or 0) > 2"},
        {"QTY = :Q", {{"Q", "7"}}, "r['QTY'] == 7"},
        {"QTY = :Q", {{"Q", "07.0"}}, "r['QTY'] == 7"},
        {"PRICE < 10 and QTY >= 1", {}, "r['PRICE'] is not None and r['PRICE'] < 10 and (r['QTY'] or 0) >= 1"},
        {"SITE = 'north' or SITE = 'east'", {}, "r['SITE'] in ('north', 'east')"},
        {"(SITE = 'south' or SITE = 'east') and not QTY > 10", {}, "r['SITE'] in ('south', 'east') and not (r['QTY'] or 0) > 10"},
        {"upper(TITLE) like upper(:W)", {{"W", "shirt"}}, "'SHIRT' in r['TITLE'].upper()"},
        {"upper(TITLE) like upper(:W)", {{"W", "s*t"}}, "__import__('fnmatch').fnmatchcase(r['TITLE'].upper(), 'S*T')"},
        {"upper(TITLE) like upper(:W)", {{"W", "%HAT"}}, "r['TITLE'].upper().endswith('HAT')"},
        {"TITLE like :W", {{"W", "O'Brien"}}, "\"O'Brien\" in r['TITLE']"},
        {"TITLE = :W", {{"W", "x' or '1'='1"}}, "False"},
        {"upper(TITLE) like upper(:W)", {{"W", "' OR 1=1 --"}}, "False"},
        {"TITLE like :W", {{"W", "<b>"}}, "'<b>' in r['TITLE']"},
        {"TITLE = 'O''Brien''s hat'", {}, "r['TITLE'] == \"O'Brien's hat\""},
        {"ID != 'p1' and ID <> 'p2'", {}, "r['ID'] not in ('p1', 'p2')"},
        {"QTY = :EMPTY", {{"EMPTY", ""}}, "r['QTY'] is None"},
        {"PRICE <= 19.99", {}, "r['PRICE'] is not None and r['PRICE'] <= 19.99"},
        {"SITE = :S", {{"S", "north "}}, "r['SITE'] == 'north'"},
    };
    std::string python = "import dbfread,fnmatch,sys\nt = list(dbfread.DBF(sys.argv[1], encoding='cp1252'))\n";
    for (size_t i = 0; i < std::size(cases); ++i) {
        python += "print(' '.join(r['ID'] for r in t if (lambda r: " + std::string(cases[i].python) + ")(r)))\n";
    }
    CString script = WriteTempFile("where.py", python);
    std::string out;
    ASSERT_EQ(RunCommand("/usr/bin/python3 " + std::string(script.str()) + " " + web + "db/products.dbf 2>&1", &out), 0)
        << out;
    std::vector<std::string> expected;
    size_t at = 0;
    while (at < out.size()) {
        size_t nl = out.find('\n', at);
        expected.push_back(out.substr(at, nl - at));
        at = nl + 1;
    }
    ASSERT_EQ(expected.size(), std::size(cases)) << out;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const WhereCase& c = cases[i];
        QuibRows rows;
        std::string error;
        auto binder = [&](const std::string& name) {
            for (const auto& [n, v] : c.binds)
                if (n == name) return v;
            return std::string();
        };
        int rc = QuibSearch({web, "db", "products"}, c.clause, "", "", binder, QuibTableLimits(), rows, error);
        EXPECT_EQ(rc, 0) << c.clause << ": " << error;
        std::string got = Ids(rows);
        if (!got.empty()) got.pop_back();
        EXPECT_EQ(got, expected[i]) << c.clause;
    }
}

TEST_F(QuibTables, QuibClausesThatDoNotReadAreRefused)
{
    const char* bad[] = {"QTY >", "QTY = 1 and", "(QTY = 1", "QTY = 1)", "QTY 1", "'x", "QTY = :", "QTY ; 1",
                         "and QTY = 1", "upper(QTY = 1", "NOFIELD = 1"};
    for (const char* clause : bad) {
        QuibRows rows;
        std::string error;
        int rc = QuibSearch({web, "db", "products"}, clause, "", "", nullptr, QuibTableLimits(), rows, error);
        EXPECT_NE(rc, 0) << clause;
        EXPECT_FALSE(error.empty()) << clause;
        EXPECT_TRUE(rows.rows.empty()) << clause;
    }
    // Deep parentheses are refused, not followed down the stack.
    std::string deep = std::string(100000, '(') + "QTY = 1" + std::string(100000, ')');
    QuibRows rows;
    std::string error;
    EXPECT_EQ(QuibSearch({web, "db", "products"}, deep, "", "", nullptr, QuibTableLimits(), rows, error), kQuibSqlBadClause);
}

TEST_F(QuibTables, QuibOrderAndGroup)
{
    struct Case
    {
        const char* group;
        const char* order;
        const char* ids;
    } cases[] = {
        {"", "QTY DESCENDING", "p2 p4 p1 p5 p3 p6 "},
        {"", "QTY", "p3 p6 p5 p1 p4 p2 "},
        {"", "TITLE ASCENDING", "p6 p5 p1 p3 p2 p4 "},
        {"SITE", "PRICE DESCENDING", "p6 p4 p3 p1 p2 p5 "},
    };
    for (const Case& c : cases) {
        QuibRows rows;
        std::string error;
        ASSERT_EQ(QuibSearch({web, "db", "products"}, "", c.group, c.order, nullptr, QuibTableLimits(), rows, error), 0)
            << error;
        EXPECT_EQ(Ids(rows), c.ids) << c.group << "/" << c.order;
    }
    QuibRows rows;
    std::string error;
    EXPECT_NE(QuibSearch({web, "db", "products"}, "", "", "QTY SIDEWAYS", nullptr, QuibTableLimits(), rows, error), 0);
}

TEST_F(QuibTables, QuibTablesOnlyInsideTheDataFolder)
{
    WriteTempFile("outside.dbf", "x");
    mkdir((web + "other").c_str(), 0755);
    symlink((web + "outside.dbf").c_str(), (web + "db/link.dbf").c_str());
    symlink("/tmp", (web + "db/tmp").c_str());
    struct Case
    {
        const char* dir;
        const char* table;
    } cases[] = {
        {"db", "../outside"}, {"db", "/etc/passwd"}, {"..", "products"}, {"/", "products"}, {"db", "link"},
        {"db", "tmp/x"},      {"db", ""},            {"db", "a b"},      {"db/../..", "products"},
    };
    for (const Case& c : cases) {
        std::string path, error;
        int code = 0;
        EXPECT_FALSE(ResolveQuibTable({web, c.dir, c.table}, path, code, error)) << c.dir << " " << c.table;
        EXPECT_NE(code, 0);
    }
    std::string path, error;
    int code = 0;
    EXPECT_TRUE(ResolveQuibTable({web, "db", "PRODUCTS"}, path, code, error)) << error;
    EXPECT_EQ(path.substr(path.size() - 12), "products.dbf");
    // The full path the desktop program wrote: inside the web as it stands, elsewhere (a published
    // copy) the web's own folder of that name.
    for (const std::string& dir : {web + "db", web + "db/", std::string("/home/someone/webs/shop/db")}) {
        path.clear();
        EXPECT_TRUE(ResolveQuibTable({web, dir, "products"}, path, code, error)) << dir << ": " << error;
        EXPECT_EQ(path.substr(path.size() - 15), "db/products.dbf") << dir;
    }
}

TEST_F(QuibTables, QuibInsertUpdateDeleteReadBackWithDbfread)
{
    std::map<std::string, std::string> vars = {{"id", "p7"}, {"t", "New <i>hat</i>, \"x\""}, {"q", "4"}, {"p", "3"}};
    auto binder = [&](const std::string& name) { return vars[name]; };
    std::string error;
    EXPECT_EQ(QuibInsert({web, "db", "products"}, "ID, TITLE, QTY, PRICE", ":id, :t, :q, :p", binder, QuibTableLimits(), error), 0)
        << error;
    // Values are bound, so a value that looks like a list or a clause stays one value.
    vars["t"] = "a', 'b";
    vars["id"] = "p8";
    EXPECT_EQ(QuibInsert({web, "db", "products"}, "ID, TITLE, SITE", ":id, :t, 'west'", binder, QuibTableLimits(), error), 0)
        << error;
    long count = 0;
    vars["s"] = "north";
    EXPECT_EQ(QuibUpdate({web, "db", "products"}, "QTY", "99", "SITE = :s", binder, QuibTableLimits(), count, error), 0)
        << error;
    EXPECT_EQ(count, 2);
    EXPECT_EQ(QuibDelete({web, "db", "products"}, "ID = 'p2' or ID = 'p6'", binder, QuibTableLimits(), count, error), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(DbfreadRows(web + "db/products.dbf"),
              "p1|Blue Shirt|99|19.99|north\n"
              "p3|O'Brien's hat|99|100.5|north\n"
              "p4|Shoes|7|45|east\n"
              "p5|50% off <b>sale</b>|1|2.5|south\n"
              "p7|New <i>hat</i>, \"x\"|4|3.0|\n"
              "p8|a', 'b|||west\n");
    struct Bad
    {
        const char* fields;
        const char* values;
    } bad[] = {{"ID, TITLE", ":id"}, {"NOPE", "'x'"}, {"ID", "id"}, {"ID", ":a b"}, {"", ""}};
    for (const Bad& b : bad)
        EXPECT_NE(QuibInsert({web, "db", "products"}, b.fields, b.values, binder, QuibTableLimits(), error), 0)
            << b.fields << " / " << b.values;
}

TEST_F(QuibTables, QuibConcurrentInsertsLoseNothing)
{
    MakeQuibTable(web, "guests", {{"ID", 'C', 10, 0}, {"NAME", 'C', 40, 0}}, {});
    const int kThreads = 50;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            auto binder = [i](const std::string& name) {
                return name == "id" ? "g" + std::to_string(i) : "guest number " + std::to_string(i);
            };
            std::string error;
            if (QuibInsert({web, "db", "guests"}, "ID, NAME", ":id, :n", binder, QuibTableLimits(), error) != 0) ++failures;
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    std::string rows = DbfreadRows(web + "db/guests.dbf");
    std::set<std::string> seen;
    size_t at = 0;
    while (at < rows.size()) {
        size_t nl = rows.find('\n', at);
        std::string line = rows.substr(at, nl - at);
        size_t bar = line.find('|');
        ASSERT_NE(bar, std::string::npos) << line;
        EXPECT_EQ(line.substr(bar + 1), "guest number " + line.substr(1, bar - 1)) << line;
        seen.insert(line.substr(0, bar));
        at = nl + 1;
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads)) << rows;
}

TEST_F(QuibTables, QuibBurstIntoAGrownTableUnderCpuPressureLosesNothing)
{
    // A form's table that has taken many submits (a unique ID index, as the form wizard makes
    // it), fifty submits at once, and the processor shared with busy neighbours: each insert
    // costs little enough that every writer gets its turn within its wait.
    {
        Code4 code;
        Field4info fields(code);
        fields.add("ID", 'C', 16);
        fields.add("NAME", 'C', 40);
        Tag4info tags(code);
        tags.add("ID", "ID", nullptr, r4unique);
        code.safety = 0;
        Data4* t = TableCreate(code, (web + "db/guests.dbf").c_str(), fields, &tags);
        ASSERT_NE(t, nullptr) << code.lastDetail();
        for (int i = 0; i < 20000; ++i) {
            TableAppendStart(t, 0);
            TableBlank(t);
            TableField(t, 1)->assign("old" + std::to_string(i));
            TableField(t, 2)->assign("an earlier guest");
            ASSERT_EQ(TableAppend(t), 0);
        }
        ASSERT_EQ(TableClose(t), 0);
    }
    cpu_set_t mine;
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    int cpu = CPU_SETSIZE - 1;
    while (cpu > 0 && !CPU_ISSET(cpu, &mine))
        --cpu;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    struct Pressure
    {
        cpu_set_t restore;
        std::vector<pid_t> busy;
        ~Pressure()
        {
            for (pid_t p : busy) {
                kill(p, SIGKILL);
                waitpid(p, nullptr, 0);
            }
            sched_setaffinity(0, sizeof restore, &restore);
        }
    } pressure{mine, {}};
    // The writers are started from this thread, and keep to its one processor.
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    for (int i = 0; i < 3; ++i) {
        pid_t p = fork();
        ASSERT_GE(p, 0);
        if (p == 0)
            for (volatile unsigned long n = 0;;) {
                n = n + 1;
            }
        pressure.busy.push_back(p);
    }
    const int kThreads = 50;
    std::vector<std::thread> threads;
    std::atomic<int> stored{0};
    std::atomic<int> busy{0};
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            auto binder = [i](const std::string& name) {
                return name == "id" ? "new" + std::to_string(i) : "guest number " + std::to_string(i);
            };
            std::string error;
            int rc = QuibInsert({web, "db", "guests"}, "ID, NAME", ":id, :n", binder, QuibTableLimits(), error);
            if (rc == 0)
                ++stored;
            else if (rc == kQuibSqlLocked)
                ++busy;
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(stored.load(), kThreads);
    EXPECT_EQ(busy.load(), 0);
    // Every new record is in the table and its ID in the index: a taken one is refused.
    Code4 code;
    Data4* t = TableOpen(code, (web + "db/guests.dbf").c_str());
    ASSERT_NE(t, nullptr) << code.lastDetail();
    EXPECT_EQ(TableRecordCount(t), 20000 + kThreads);
    TableClose(t);
    std::string error;
    EXPECT_EQ(QuibInsert({web, "db", "guests"}, "ID", "'new7'", nullptr, QuibTableLimits(), error), kQuibSqlDuplicate);
    QuibRows rows;
    ASSERT_EQ(QuibSearch({web, "db", "guests"}, "ID like 'new*'", "", "", nullptr, QuibTableLimits(), rows, error), 0);
    EXPECT_EQ(rows.tag, "ID");
    EXPECT_EQ(rows.rows.size(), static_cast<size_t>(kThreads));
}

TEST_F(QuibTables, QuibDuplicateKeyAndBusyTableHaveTheirOwnCodes)
{
    {
        Code4 code;
        Field4info fields(code);
        fields.add("ID", 'C', 10, 0);
        fields.add("NAME", 'C', 20, 0);
        Tag4info tags(code);
        tags.add("ID", "ID", nullptr, r4unique);
        code.safety = 0;
        Data4* t = TableCreate(code, (web + "db/members.dbf").c_str(), fields, &tags);
        ASSERT_NE(t, nullptr) << code.lastDetail();
        TableClose(t);
    }
    // A key the unique index holds already: its own code, and nothing written.
    std::string error;
    auto binder = [](const std::string& name) { return name == "id" ? std::string("a1") : std::string("Ann"); };
    EXPECT_EQ(QuibInsert({web, "db", "members"}, "ID, NAME", ":id, :n", binder, QuibTableLimits(), error), 0) << error;
    EXPECT_EQ(QuibInsert({web, "db", "members"}, "ID, NAME", ":id, 'Bob'", binder, QuibTableLimits(), error),
              kQuibSqlDuplicate);
    EXPECT_NE(error.find("exists already"), std::string::npos) << error;
    long count = 0;
    EXPECT_EQ(QuibInsert({web, "db", "members"}, "ID, NAME", "'b2', 'Cy'", binder, QuibTableLimits(), error), 0) << error;
    EXPECT_EQ(QuibUpdate({web, "db", "members"}, "ID", "'a1'", "ID = 'b2'", binder, QuibTableLimits(), count, error),
              kQuibSqlDuplicate);
    // A script that gives a taken key itself is told so and goes on.
    QuibRun run = RunQuibText(web, "main(){ insert(\"db\", \"members\", \"ID, NAME\", \"'a1', 'Dee'\"); print(SQLCODE, \"|\", SQLCOUNT); }");
    EXPECT_TRUE(run.ok) << run.error.Text();
    EXPECT_EQ(run.output, "-803|0");
    EXPECT_EQ(DbfreadRows(web + "db/members.dbf"), "a1|Ann\nb2|Cy\n");

    // Another program holds the table. A writer waits no longer than it is told, and a script
    // waits no longer than its run time leaves: it gets the busy code and shows its own error,
    // rather than being cut off for running too long.
    EXPECT_LT(QuibLimits().lockWaitMs + 500, QuibLimits().maxMilliseconds);
    EXPECT_LT(QuibTableLimits().lockWaitMs + 500, QuibLimits().maxMilliseconds);
    int holder = open((web + "db/members.dbf").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(holder, F_OFD_SETLK, &lock), 0);
    QuibTableLimits shortWait;
    shortWait.lockWaitMs = 300;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(QuibInsert({web, "db", "members"}, "ID", "'c3'", binder, shortWait, error), kQuibSqlLocked);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_NE(error.find("busy"), std::string::npos) << error;
    EXPECT_GE(took, std::chrono::milliseconds(290)) << "the writer waited for the table before it gave up";

    // A writer of this process in line behind one that waits for the table counts its time in
    // line as waiting, whatever table it writes: it gives up while the first still waits (were
    // its time in line not counted, it would wait out the first's three seconds and then its own).
    std::atomic<bool> firstDone{false};
    std::thread first([&] {
        QuibTableLimits longer;
        longer.lockWaitMs = 3000;
        std::string why;
        EXPECT_EQ(QuibInsert({web, "db", "members"}, "ID", "'d4'", binder, longer, why), kQuibSqlLocked);
        firstDone = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(QuibInsert({web, "db", "products"}, "ID", "'p9'", binder, shortWait, error), kQuibSqlLocked);
    EXPECT_FALSE(firstDone) << "the writer in line waited for the first writer to give up";
    first.join();

    // The script gets the busy code and shows it: it was not cut off for running too long.
    QuibLimits limits;
    limits.maxMilliseconds = 1500;
    run = RunQuibText(web, "main(){ insert(\"db\", \"members\", \"ID\", \"'e5'\");\n"
                           " if (SQLCODE != 0) print(\"busy \", SQLCODE); }",
                      {}, "", limits);
    EXPECT_TRUE(run.ok) << run.error.Text();
    EXPECT_EQ(run.output, "busy -942");
    close(holder);
    EXPECT_EQ(DbfreadRows(web + "db/members.dbf"), "a1|Ann\nb2|Cy\n");
}

TEST_F(QuibTables, QuibWaitersSleepUntilTheTableIsFree)
{
    // Another program holds the table while a request waits for it. The waiter sleeps until the
    // table is let go, rather than asking again and again (which, on a busy host with many
    // waiters, takes the processor from the request that holds the table); it takes the table as
    // soon as it is free, and still gives up at its deadline, even in a thread that blocks every
    // signal.
    struct Case
    {
        const char* name;
        bool write;
        bool signalsBlocked;
        bool released; // the holder lets go after a moment, or holds the table past the wait
    } cases[] = {
        {"writer", true, false, true},       {"search", false, false, true},
        {"writer, signals blocked", true, true, true}, {"writer past its wait", true, false, false},
        {"writer past its wait, signals blocked", true, true, false}, {"search past its wait", false, false, false},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int holder = open((web + "db/products.dbf").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(holder, 0);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        ASSERT_EQ(fcntl(holder, F_OFD_SETLK, &lock), 0);
        const std::string key = "w" + std::to_string(++id);
        int rc = 1;
        long switches = -1;
        bool maskKept = false;
        std::chrono::steady_clock::duration took {};
        std::thread waiter([&] {
            sigset_t all, before, after;
            sigfillset(&all);
            sigemptyset(&before);
            sigemptyset(&after);
            if (c.signalsBlocked) pthread_sigmask(SIG_BLOCK, &all, nullptr);
            pthread_sigmask(SIG_BLOCK, nullptr, &before);
            QuibTableLimits limits;
            limits.lockWaitMs = c.released ? 5000 : 400;
            std::string error;
            struct rusage start {}, end {};
            getrusage(RUSAGE_THREAD, &start);
            const auto from = std::chrono::steady_clock::now();
            if (c.write) {
                rc = QuibInsert({web, "db", "products"}, "ID", "'" + key + "'", nullptr, limits, error);
            } else {
                QuibRows rows;
                rc = QuibSearch({web, "db", "products"}, "ID = 'p1'", "", "", nullptr, limits, rows, error);
            }
            took = std::chrono::steady_clock::now() - from;
            getrusage(RUSAGE_THREAD, &end);
            switches = end.ru_nvcsw - start.ru_nvcsw;
            pthread_sigmask(SIG_BLOCK, nullptr, &after);
            maskKept = true;
            for (int signo = 1; signo <= SIGRTMAX; ++signo)
                maskKept = maskKept && sigismember(&before, signo) == sigismember(&after, signo);
        });
        if (c.released) {
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            close(holder);
        }
        waiter.join();
        if (!c.released) close(holder);
        EXPECT_TRUE(maskKept);
        if (c.released) {
            // It noticed the table come free: its own wait of five seconds had not run out.
            EXPECT_EQ(rc, 0);
            EXPECT_GE(took, std::chrono::milliseconds(550)) << "it waited until the table came free";
        } else {
            EXPECT_EQ(rc, kQuibSqlLocked);
            EXPECT_GE(took, std::chrono::milliseconds(390)) << "it waited before it gave up";
        }
        // Asking every millisecond or two would switch away hundreds of times in these waits.
        EXPECT_LT(switches, 40) << switches;
    }
    EXPECT_EQ(DbfreadRows(web + "db/products.dbf", {"ID"}), "p1\np2\np3\np4\np5\np6\nw1\nw3\n");
}

TEST_F(QuibTables, QuibLikeMatching)
{
    struct Case
    {
        const char* value;
        const char* pattern;
        bool match;
    } cases[] = {
        {"Blue Shirt", "Shirt", true}, {"Blue Shirt", "shirt", false}, {"abc", "a*c", true},  {"abc", "a%", true},
        {"abc", "*b", false},          {"abc", "*c", true},            {"", "*", true},        {"", "", true},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*a*c", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuibLikeMatch(c.value, c.pattern), c.match) << c.value << " like " << c.pattern;
}

} // namespace

namespace {

// The same records twice: with tags on ID and TITLE, and without an index. A
// search must find the same rows in both, and seek through the tag that fits.
class QuibTagged : public QuibTables
{
protected:
    void SetUp() override
    {
        QuibTables::SetUp();
        static const char* const words[] = {"Shirt", "hat", "SHOE", "Scarf", "glove"};
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i < 300; ++i) {
            char id[8];
            std::snprintf(id, sizeof id, "r%03d", i);
            rows.push_back({id, std::string(words[i % 5]) + " " + std::to_string(i), std::to_string(i % 11)});
        }
        const std::vector<QuibFieldSpec> fields = {{"ID", 'C', 6, 0}, {"TITLE", 'C', 30, 0}, {"QTY", 'N', 5, 0}};
        MakeQuibTable(web, "tagged", fields, rows, {{"ID", "ID"}, {"TITLE", "TITLE"}});
        MakeQuibTable(web, "plain", fields, rows);
        for (const char* table : {"tagged", "plain"}) {
            long count = 0;
            std::string error;
            ASSERT_EQ(QuibDelete({web, "db", table}, "ID = 'r007'", nullptr, QuibTableLimits(), count, error), 0) << error;
            ASSERT_EQ(count, 1);
        }
    }
};

struct SeekCase
{
    const char* clause;
    const char* value; // bound to :W
    const char* order;
    const char* tag;   // the tag the search must seek through, "" for none
    int rows;          // how many rows it finds
};

TEST_F(QuibTagged, QuibSearchesSeekThroughTheFittingTag)
{
    const std::string longValue(45, 'x'); // longer than the field and its keys
    const SeekCase cases[] = {
        {"ID = :W", "r042", "", "ID", 1},
        {"ID = :W", "r007", "", "ID", 0}, // deleted
        {"ID = :W", "r04", "", "ID", 0},
        {"TITLE like :W", "Shirt 1*", "", "TITLE", 22},
        {"TITLE like :W", "shirt 1*", "", "TITLE", 0},
        {"upper(TITLE) like upper(:W)", "shirt 1*", "", "TITLE", 22},
        {"upper(TITLE) like upper(:W)", "SHIRT 1%5", "", "TITLE", 11},
        {"upper(TITLE) like upper(:W)", "shirt", "", "", 60},     // anywhere in the title: no prefix
        {"upper(TITLE) like upper(:W)", "%hat", "", "", 0},
        {"upper(TITLE) like upper(:W)", "*hat*", "", "", 60},
        {"TITLE like :W and QTY > 5", "hat*", "QTY DESCENDING", "TITLE", 27},
        {"QTY > 5 and upper(TITLE) like upper(:W)", "hat 2*", "ID DESCENDING", "TITLE", 10},
        {"TITLE like :W or ID = 'r001'", "hat 2*", "", "", 23},  // an `or`: every record read
        {"not TITLE like :W", "hat*", "", "", 239},
        {"lower(TITLE) like :W", "shirt 1*", "", "TITLE", 22},
        {"TITLE = :W", "Shirt 10 ", "", "TITLE", 1},
        {"TITLE = :W", "Shirt 1", "", "TITLE", 0},
        {"TITLE = :W", longValue.c_str(), "", "TITLE", 0},
        {"TITLE = :W", "", "", "", 0},
        {"upper(TITLE) = upper(:W)", "hAT 21", "", "TITLE", 1},
        {"upper(TITLE) like upper(:W)", "1*", "", "TITLE", 0},    // no title begins with a digit
        {"upper(TITLE) like upper(:W)", "H\xc9*", "", "TITLE", 0}, // stops before the byte outside ASCII
        {"QTY = :W", "3", "", "", 27},                            // numbers have no tag here
    };
    for (const SeekCase& c : cases) {
        auto binder = [&](const std::string&) { return std::string(c.value); };
        QuibRows tagged, plain;
        std::string error;
        ASSERT_EQ(QuibSearch({web, "db", "tagged"}, c.clause, "", c.order, binder, QuibTableLimits(), tagged, error), 0)
            << c.clause << ": " << error;
        ASSERT_EQ(QuibSearch({web, "db", "plain"}, c.clause, "", c.order, binder, QuibTableLimits(), plain, error), 0)
            << c.clause << ": " << error;
        EXPECT_EQ(tagged.tag, c.tag) << c.clause << " with " << c.value;
        EXPECT_EQ(plain.tag, "") << c.clause;
        EXPECT_EQ(tagged.rows, plain.rows) << c.clause << " with " << c.value;
        EXPECT_EQ(static_cast<int>(tagged.rows.size()), c.rows) << c.clause << " with " << c.value;
    }
}

TEST_F(QuibTagged, QuibAnIndexBehindItsTableIsPassedOver)
{
    // Another program appended a record and has not rebuilt the index yet: the search reads
    // every record rather than miss the new one.
    const std::string dbf = web + "db/tagged.dbf", cdx = web + "db/tagged.cdx";
    std::string before;
    ASSERT_TRUE(ReadWholeFile(CString(cdx), before));
    std::string error;
    ASSERT_EQ(QuibInsert({web, "db", "tagged"}, "ID, TITLE", "'n1', 'hat new'", nullptr, QuibTableLimits(), error), 0)
        << error;
    ASSERT_TRUE(WriteWholeFile(CString(cdx), before));
    QuibRows rows;
    auto binder = [](const std::string&) { return std::string("hat new"); };
    ASSERT_EQ(QuibSearch({web, "db", "tagged"}, "TITLE = :W", "", "", binder, QuibTableLimits(), rows, error), 0) << error;
    EXPECT_EQ(rows.tag, "");
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0][0], "n1");
    // A malformed index file is passed over the same way.
    ASSERT_TRUE(WriteWholeFile(CString(cdx), std::string(2048, '\xff')));
    ASSERT_EQ(QuibSearch({web, "db", "tagged"}, "TITLE = :W", "", "", binder, QuibTableLimits(), rows, error), 0) << error;
    EXPECT_EQ(rows.tag, "");
    EXPECT_EQ(rows.rows.size(), 1u);
}

TEST_F(QuibTagged, QuibAnIndexLeftChangingByAStoppedWriterIsPassedOverUntilRebuilt)
{
    // Another program changed a record's title in place and stopped before it brought the index
    // up to date: the index still holds the old title, but says it is changing.
    const std::string dbf = web + "db/tagged.dbf";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Code4 code;
        Data4* t = TableOpen(code, dbf.c_str());
        if (!t || TableGo(t, 43) != 0) _exit(2);
        TableField(t, 2)->assign("Parasol 42");
        TableGo(t, 44); // writes the record back
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto parasol = [](const std::string&) { return std::string("Parasol*"); };
    QuibRows rows;
    std::string error;
    ASSERT_EQ(QuibSearch({web, "db", "tagged"}, "TITLE like :W", "", "", parasol, QuibTableLimits(), rows, error), 0)
        << error;
    EXPECT_EQ(rows.tag, "");
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0][0], "r042");
    // The next writer rebuilds the index; searches seek through it again and find the new title.
    ASSERT_EQ(QuibInsert({web, "db", "tagged"}, "ID, TITLE", "'n1', 'Parasol new'", nullptr, QuibTableLimits(), error),
              0)
        << error;
    ASSERT_EQ(QuibSearch({web, "db", "tagged"}, "TITLE like :W", "", "", parasol, QuibTableLimits(), rows, error), 0)
        << error;
    EXPECT_EQ(rows.tag, "TITLE");
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.rows[0][0], "r042");
    EXPECT_EQ(rows.rows[1][0], "n1");
}

TEST_F(QuibTagged, QuibSearchesBesideWritersNeverSeeAHalfWrittenRecord)
{
    // Searches run side by side while inserts and updates write the same table: each row a
    // search gives is a whole record (its title always belongs to its ID), and a record once
    // seen stays found.
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 6; ++r) {
        readers.emplace_back([&] {
            size_t lastCount = 0;
            while (!stop) {
                QuibRows rows;
                std::string error;
                int rc = QuibSearch({web, "db", "tagged"}, "TITLE like :W", "", "",
                                    [](const std::string&) { return std::string("new *"); }, QuibTableLimits(), rows,
                                    error);
                if (rc != 0 || rows.rows.size() < lastCount) ++failures;
                lastCount = rows.rows.size();
                for (const auto& row : rows.rows)
                    if (row[1] != "new " + row[0].substr(1) + " " + row[2]) ++failures;
            }
        });
    }
    for (int i = 0; i < 20; ++i) {
        std::string error;
        auto binder = [i](const std::string& name) {
            return name == "id" ? "n" + std::to_string(i) : "new " + std::to_string(i) + " 0";
        };
        EXPECT_EQ(QuibInsert({web, "db", "tagged"}, "ID, TITLE, QTY", ":id, :t, 0", binder, QuibTableLimits(), error), 0)
            << error;
        long count = 0;
        EXPECT_EQ(QuibUpdate({web, "db", "tagged"}, "QTY", "1", "ID = 'r001'", nullptr, QuibTableLimits(), count, error),
                  0)
            << error;
    }
    stop = true;
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    QuibRows rows;
    std::string error;
    ASSERT_EQ(QuibSearch({web, "db", "tagged"}, "TITLE like 'new *'", "", "", nullptr, QuibTableLimits(), rows, error), 0);
    EXPECT_EQ(rows.tag, "TITLE");
    EXPECT_EQ(rows.rows.size(), 20u);
}

} // namespace
