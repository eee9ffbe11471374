// A table published again and again into a folder while the host's runtime reads it: each read
// sees one published version whole, its data file with its own memo file.

#include <atomic>
#include <string>
#include <thread>

#include "platform/core/Paths.h"
#include "platform/publish/Publisher.h"
#include "runtime/QuibTables.h"
#include "tests/runtime/QuibTestWeb.h"
#include "tests/support/TestSupport.h"

namespace {

std::string Trimmed(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

class QuibPublishedTables : public TwTest
{
protected:
    // The desktop's table in version `v`: every product's name and description say the version,
    // the description (a memo) longer with each version, so its blocks move in the memo file.
    void WriteVersion(int v)
    {
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i < 40; ++i)
            rows.push_back({std::to_string(i), "name " + std::to_string(v),
                            "descr " + std::to_string(v) + std::string(static_cast<size_t>(v * 37 % 700), '.')});
        MakeQuibTable(local, "products", {{"ID", 'C', 6, 0}, {"NAME", 'C', 20, 0}, {"DESCR", 'M', 10, 0}}, rows);
    }
    std::string local, host;
};

TEST_F(QuibPublishedTables, QuibReadsDuringPublishesSeeOneVersionWhole)
{
    local = std::string(TempDir().str()) + "desk/";
    host = std::string(TempDir().str()) + "host/";
    ASSERT_TRUE(CreateFolder(PathFromFs(local + "db")) && CreateFolder(PathFromFs(host)));
    ASSERT_TRUE(WriteWholeFile(PathFromFs(local + "config.ini"), "[Config]\r\nDB_DIR=db\r\n"));
    WriteVersion(0);
    CPublishProperties props;
    props.protocol = PublishProtocol::LocalFolder;
    props.remoteFolder = PathFromFs(host);
    ASSERT_EQ(CPublisher(PathFromFs(local), props).Run().outcome, CPublishResult::Done);

    std::atomic<bool> stop{false};
    std::atomic<int> reads{0}, failed{0}, mixed{0};
    std::string firstProblem;
    std::thread reader([&] {
        while (!stop) {
            QuibRows rows;
            std::string error;
            const int rc = QuibSearch({host, "db", "products"}, "", "", "", nullptr, QuibTableLimits(), rows, error);
            ++reads;
            if (rc != 0 || rows.rows.size() != 40 || rows.fields != std::vector<std::string>{"ID", "NAME", "DESCR"}) {
                if (failed++ == 0) firstProblem = "SQLCODE " + std::to_string(rc) + " " + error;
                continue;
            }
            for (const auto& row : rows.rows) {
                // "name 7" goes with "descr 7" and the dots of version 7, never another's.
                const std::string version = Trimmed(row[1]).substr(5), descr = Trimmed(row[2]);
                const std::string head = "descr " + version;
                if (descr.rfind(head, 0) != 0 || (descr.size() > head.size() && descr[head.size()] != '.')) {
                    if (mixed++ == 0) firstProblem = row[1] + " with " + descr.substr(0, 20);
                    break;
                }
            }
        }
    });
    for (int v = 1; v <= 40; ++v) {
        WriteVersion(v);
        const CPublishResult published = CPublisher(PathFromFs(local), props).Run();
        EXPECT_EQ(published.outcome, CPublishResult::Done) << published.error.str();
    }
    // The reader has had its turn at the last version as well.
    for (const int before = reads; reads < before + 2;)
        std::this_thread::yield();
    stop = true;
    reader.join();
    EXPECT_EQ(failed, 0) << firstProblem;
    EXPECT_EQ(mixed, 0) << firstProblem;
    EXPECT_GT(reads, 0);
}

} // namespace
