// A table published again and again while the host's runtime reads it, into a folder (under the
// table's lock) and over FTP (which locks nothing: under the table's swap mark): each read sees
// one published version whole, its data file with its own memo and index, and the orders
// visitors place meanwhile all stay.

#include <sys/stat.h>
#include <sys/time.h>

#include <atomic>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/Paths.h"
#include "platform/dbase/TableSwapMark.h"
#include "platform/publish/Publisher.h"
#include "runtime/QuibTables.h"
#include "tests/publish/FtpTestServer.h"
#include "tests/runtime/QuibTestWeb.h"
#include "tests/support/TestSupport.h"

namespace {

std::string Trimmed(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// What a reader saw that it must never see: a failed read, or one version's name with another's
// description.
std::string ProblemOf(int rc, const std::string& error, const QuibRows& rows)
{
    if (rc != 0 || rows.rows.size() != 40 || rows.fields != std::vector<std::string>{"ID", "NAME", "DESCR"})
        return "SQLCODE " + std::to_string(rc) + " " + error + " (" + std::to_string(rows.rows.size()) + " rows)";
    for (const auto& row : rows.rows) {
        // "name 7" goes with "descr 7" and the dots of version 7, never another's.
        const std::string version = Trimmed(row[1]).substr(5), descr = Trimmed(row[2]);
        const std::string head = "descr " + version;
        if (descr.rfind(head, 0) != 0 || (descr.size() > head.size() && descr[head.size()] != '.'))
            return row[1] + " with " + descr.substr(0, 20);
    }
    return {};
}

class QuibPublishedTables : public TwTest
{
protected:
    // The desktop's table in version `v`: every product's name and description say the version,
    // the description (a memo) longer with each version, so its blocks move in the memo file; an
    // index on the name comes with it.
    void WriteVersion(int v)
    {
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i < 40; ++i)
            rows.push_back({std::to_string(i), "name " + std::to_string(v),
                            "descr " + std::to_string(v) + std::string(static_cast<size_t>(v * 37 % 700), '.')});
        MakeQuibTable(local, "products", {{"ID", 'C', 6, 0}, {"NAME", 'C', 20, 0}, {"DESCR", 'M', 10, 0}}, rows,
                      {{"NAME", "NAME"}});
    }

    void MakeDesktopWeb()
    {
        local = std::string(TempDir().str()) + "desk/";
        ASSERT_TRUE(CreateFolder(PathFromFs(local + "db")));
        ASSERT_TRUE(WriteWholeFile(PathFromFs(local + "config.ini"), "[Config]\r\nDB_DIR=db\r\n"));
        WriteVersion(0);
        MakeQuibTable(local, "ST_ORDER", {{"ORDERID", 'C', 10, 0}}, {});
    }

    // Publishes 40 versions while one visitor reads the products and another places orders on the
    // host; every read is whole and every order stays.
    void ExpectWholeReadsAndEveryOrder(const CPublishProperties& props)
    {
        ASSERT_EQ(CPublisher(PathFromFs(local), props).Run().outcome, CPublishResult::Done);
        // The visitors wait for a table as long as the test may run: a loaded machine makes a
        // swap slow, never wrong.
        QuibTableLimits patient;
        patient.lockWaitMs = 600000;
        std::atomic<bool> stop{false};
        std::atomic<int> reads{0}, problems{0}, orders{0}, orderFailures{0};
        std::string firstProblem, firstOrderFailure;
        std::thread reader([&] {
            while (!stop) {
                QuibRows rows;
                std::string error;
                const int rc =
                    QuibSearch({host, "db", "products"}, "", "", "", nullptr, patient, rows, error);
                ++reads;
                const std::string problem = ProblemOf(rc, error, rows);
                if (!problem.empty() && problems++ == 0) firstProblem = problem;
            }
        });
        std::thread buyer([&] {
            while (!stop) {
                std::string error;
                const std::string id = std::to_string(orders + orderFailures);
                const std::lock_guard<std::mutex> oneLibrary(m_library);
                if (QuibInsert({host, "db", "ST_ORDER"}, "ORDERID", "'" + id + "'", nullptr, patient, error) == 0)
                    ++orders;
                else if (orderFailures++ == 0)
                    firstOrderFailure = error;
            }
        });
        for (int v = 1; v <= 40; ++v) {
            {
                const std::lock_guard<std::mutex> oneLibrary(m_library);
                WriteVersion(v);
            }
            const CPublishResult published = CPublisher(PathFromFs(local), props).Run();
            EXPECT_EQ(published.outcome, CPublishResult::Done) << published.error.str();
            EXPECT_EQ(published.keptFiles, std::vector<CString>{"db/ST_ORDER.dbf"});
        }
        // The reader has had its turn at the last version as well.
        for (const int before = reads; reads < before + 2;)
            std::this_thread::yield();
        stop = true;
        reader.join();
        buyer.join();
        EXPECT_EQ(problems, 0) << firstProblem;
        EXPECT_GT(reads, 0);
        EXPECT_EQ(orderFailures, 0) << firstOrderFailure;
        std::string placed;
        for (int i = 0; i < orders; ++i)
            placed += std::to_string(i) + "\n";
        EXPECT_EQ(DbfreadRows(host + "db/ST_ORDER.dbf"), placed);
        QuibRows last;
        std::string error;
        ASSERT_EQ(QuibSearch({host, "db", "products"}, "", "", "", nullptr, QuibTableLimits(), last, error), 0)
            << error;
        ASSERT_EQ(last.rows.size(), 40u);
        EXPECT_EQ(Trimmed(last.rows[0][1]), "name 40");
        EXPECT_FALSE(FileExists(PathFromFs(host) + "db/.products.twswap")) << "the mark went with the swap";
    }

    std::string local, host;
    // The desktop and the host are two processes, each with its table library's state of open
    // tables to itself; here they share one process, and take turns at it.
    std::mutex m_library;
};

TEST_F(QuibPublishedTables, QuibReadsDuringPublishesSeeOneVersionWhole)
{
    MakeDesktopWeb();
    host = std::string(TempDir().str()) + "host/";
    ASSERT_TRUE(CreateFolder(PathFromFs(host)));
    CPublishProperties props;
    props.protocol = PublishProtocol::LocalFolder;
    props.remoteFolder = PathFromFs(host);
    ExpectWholeReadsAndEveryOrder(props);
}

TEST_F(QuibPublishedTables, QuibReadsDuringPublishesOverFtpSeeOneVersionWhole)
{
    MakeDesktopWeb();
    const std::string root = std::string(TempDir().str()) + "ftproot";
    host = root + "/site/";
    ASSERT_TRUE(CreateFolder(PathFromFs(host)));
    CFtpTestServer server;
    ASSERT_TRUE(server.Start(root, "shop", "s3cret")) << "python3-pyftpdlib: " << server.LogText();
    CPublishProperties props;
    props.protocol = PublishProtocol::Ftp;
    props.host = "127.0.0.1";
    props.port = server.Port();
    props.user = "shop";
    props.password = "s3cret";
    props.remoteFolder = "site";
    ExpectWholeReadsAndEveryOrder(props);
}

// A publish that broke off between its renames leaves its mark: readers and writers wait for it
// while it is fresh (here they may not wait at all, so they say the table is busy), and once it is
// old they take the table as it is, so a broken publish never closes the shop for good.
TEST_F(QuibPublishedTables, SwapMarkHoldsOffReadersAndWritersUntilItIsStale)
{
    MakeDesktopWeb();
    host = local;
    const std::string mark = TableSwapMarkOf(CString(host + "db/products.dbf")).str();
    ASSERT_EQ(mark, host + "db/.products.twswap");
    ASSERT_EQ(::mkdir(mark.c_str(), 0755), 0);
    QuibTableLimits noWait;
    noWait.lockWaitMs = 0;
    QuibRows rows;
    std::string error;
    EXPECT_EQ(QuibSearch({host, "db", "products"}, "", "", "", nullptr, noWait, rows, error), kQuibSqlLocked);
    EXPECT_TRUE(rows.rows.empty());
    EXPECT_EQ(QuibInsert({host, "db", "products"}, "ID", "'new'", nullptr, noWait, error), kQuibSqlLocked);
    // Another table's mark holds off only that table.
    EXPECT_EQ(QuibInsert({host, "db", "ST_ORDER"}, "ORDERID", "'1'", nullptr, noWait, error), 0) << error;

    // Stamped by the host's clock longer ago than a swap may take (or far ahead of it).
    for (const long shift : {-(kTableSwapStaleSeconds + 5L), kTableSwapStaleSeconds + 5L}) {
        const struct timeval when[2] = {{std::time(nullptr) + shift, 0}, {std::time(nullptr) + shift, 0}};
        ASSERT_EQ(::utimes(mark.c_str(), when), 0);
        EXPECT_FALSE(TableSwapUnderWay(host + "db/products.dbf", std::time(nullptr)));
        EXPECT_EQ(QuibSearch({host, "db", "products"}, "", "", "", nullptr, noWait, rows, error), 0) << error;
        EXPECT_EQ(rows.rows.size(), 40u);
    }
    EXPECT_EQ(QuibInsert({host, "db", "products"}, "ID", "'new'", nullptr, noWait, error), 0) << error;
    // The mark's age is told against the clock it is given.
    const std::time_t stamp = 1700000000;
    const struct timeval at[2] = {{stamp, 0}, {stamp, 0}};
    ASSERT_EQ(::utimes(mark.c_str(), at), 0);
    EXPECT_TRUE(TableSwapUnderWay(host + "db/products.dbf", stamp + kTableSwapStaleSeconds - 1));
    EXPECT_FALSE(TableSwapUnderWay(host + "db/products.dbf", stamp + kTableSwapStaleSeconds));
}

} // namespace
