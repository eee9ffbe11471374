// quib-bench: the runtime's costs without a server.
//   quib-bench --make-web FOLDER   writes a web with products.dbf (100,000 records, a .cdx tag on
//                                  TITLE), a search page and a plain page, for run-quib.sh
//   quib-bench [benchmark flags]   searches over that table and the plain page, in process, and
//                                  one insert at a time into tagged tables of 1,000 and 100,000
//                                  records (lock, open, append, index, close: a form submit's work),
//                                  and bursts of fifty such inserts at once

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/dbase/TableLibrary.h"
#include "runtime/QuibPage.h"
#include "runtime/QuibTables.h"

namespace {

// The stream is a temporary, so the file is flushed and closed when the statement ends. Binary
// mode keeps the line ends as given, such as the \r\n of config.ini.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The script for search.html. With a TITLE in the request, the body of search runs for each row
// found: row 1 first prints the opening part of the table area, then each row prints part 2. After
// the loop SQLCOUNT chooses between the closing part and the NO_DATA_FOUND area. With no TITLE,
// only the header and footer are printed.
const char kSearchScript[] =
    "<SERVER language=quib version=2.0>\n<!--\nmain()\n{\n\tconfigread(\"config.ini\");\n\tprinttag(\"HEADER\");\n"
    "\tif (TITLE != \"\") {\n\t\tsearch(DB_DIR, \"*\", \"products\", \"upper(TITLE) like upper(:TITLE)\", \"\", \"QTY DESCENDING\") {\n"
    "\t\t\tif (SQLCOUNT == 1) printtagarea(\"TABLE_HEADER\", \"\", \"table\", \"begin,1\");\n"
    "\t\t\tprinttagarea(\"TABLE_HEADER\", \"\", \"table\", \"2\");\n\t\t}\n"
    "\t\tif (SQLCOUNT < 1) printtag(\"NO_DATA_FOUND\"); else printtagarea(\"TABLE_HEADER\", \"\", \"table\", \"end\");\n"
    "\t}\n\tprinttag(\"FOOTER\");\n}\n-->\n</SERVER>\n";

// The tagname marks must match the names the search script prints, and the starred expressions
// name the table and fields that its search reads.
const char kSearchPage[] = "<html>\n<!-- tagname=\"HEADER\" -->\n<head><title>Search</title></head><body>\n"
                           "<!-- tagname=\"TABLE_HEADER\" -->\n<table>\n<tr><th>Title</th><th>Qty</th></tr>\n"
                           "<tr><td>*(products.TITLE)</td><td>*(products.QTY)</td></tr>\n</table>\n"
                           "<!-- tagname=\"NO_DATA_FOUND\" -->\n<p>Search found no match(es)</p>\n"
                           "<!-- tagname=\"FOOTER\" -->\n</body></html>\n";

const char kDefaultScript[] = "<SERVER language=quib version=2.0>\n<!--\nmain()\n{\n\tconfigread(\"config.ini\");\n"
                              "\tprinttag(\"HEADER\");\n\tprinttag(\"BODY\");\n\tprinttag(\"FOOTER\");\n}\n-->\n</SERVER>\n";

// Writes the whole web below root and returns 0, or 1 when the table cannot be created. It serves
// both --make-web and the in-process benchmarks, so a change to the data here also changes what
// the searches expect to find. The mkdir results are not looked at, as root already exists when
// main made it with mkdtemp.
int MakeWeb(const std::string& root)
{
    const std::string web = root + "/bench/";
    mkdir(root.c_str(), 0755);
    mkdir(web.c_str(), 0755);
    mkdir((web + "db").c_str(), 0755);
    WriteFile(web + "config.ini", "[config.ini]\r\nDB_DIR=db\r\n");
    WriteFile(web + "search.html", kSearchPage);
    WriteFile(web + "search.quib", kSearchScript);
    std::string page = "<html>\n<!-- tagname=\"HEADER\" -->\n<head><title>Plain</title></head><body>\n"
                       "<!-- tagname=\"BODY\" -->\n";
    for (int i = 0; i < 150; ++i)
        page += "<p>Line " + std::to_string(i) + " of the plain page, some text.</p>\n";
    page += "<!-- tagname=\"FOOTER\" -->\n</body></html>\n";
    WriteFile(web + "plain.html", page);
    WriteFile(web + "plain.quib", kDefaultScript);
    // The same text as plain.html under a name that has no .quib script beside it.
    WriteFile(web + "static.html", page);
    Code4 code;
    Field4info fields(code);
    fields.add("ID", 'C', 8);
    fields.add("TITLE", 'C', 40);
    fields.add("QTY", 'N', 6);
    fields.add("NOTE", 'C', 60);
    Tag4info tags(code);
    tags.add("TITLE", "TITLE");
    // With safety off, creating the table may replace a file of that name, so the web can be made
    // again in the same folder.
    code.safety = 0;
    Data4* t = TableCreate(code, (web + "db/products.dbf").c_str(), fields, tags);
    if (!t) {
        std::fprintf(stderr, "cannot create the table: %s\n", code.lastDetail().c_str());
        return 1;
    }
    static const char* const words[] = {"shirt", "hat", "shoe", "scarf", "glove", "coat", "sock", "belt"};
    // Titles cycle through the eight words: record 8 is "shirt model 8" and record 9 "hat model
    // 9". QTY runs from 0 to 96 and starts over, so the searches' descending order does not follow
    // the record order.
    for (int i = 0; i < 100000; ++i) {
        TableAppendStart(t, 0);
        TableBlank(t);
        TableField(t, 1)->assign(std::to_string(i));
        std::string title = std::string(words[i % 8]) + " model " + std::to_string(i);
        // One record in ten thousand is a "parasol": a search that finds a few.
        if (i % 10000 == 7) title = "parasol " + std::to_string(i);
        TableField(t, 2)->assign(title);
        TableField(t, 3)->assignDouble(i % 97);
        TableField(t, 4)->assign("note for record " + std::to_string(i));
        TableAppend(t);
    }
    TableClose(t);
    return 0;
}

// Holds the temporary folder without a trailing slash. main sets it before any benchmark runs, and
// the benchmarks build their paths from it.
std::string g_root;

// Runs the search without the page around it. The binder supplies the value of :W whatever name it
// is asked for, here "parasol" with no star. The row count is checked in each round, so a search
// that fails or finds something else is not reported as a time.
void BM_SearchFewRows(benchmark::State& state)
{
    const QuibTableRef ref{g_root + "/bench/", "db", "products"};
    for (auto _ : state) {
        QuibRows rows;
        std::string error;
        int rc = QuibSearch(ref, "upper(TITLE) like upper(:W)", "", "QTY DESCENDING",
                            [](const std::string&) { return std::string("parasol"); }, QuibTableLimits(), rows, error);
        if (rc != 0 || rows.rows.size() != 10) state.SkipWithError("unexpected search result");
    }
}
BENCHMARK(BM_SearchFewRows)->Unit(benchmark::kMillisecond);

// A visitor's "parasol*": every match begins with it, so the search seeks through the tag.
void BM_SearchThroughTag(benchmark::State& state)
{
    const QuibTableRef ref{g_root + "/bench/", "db", "products"};
    for (auto _ : state) {
        QuibRows rows;
        std::string error;
        int rc = QuibSearch(ref, "upper(TITLE) like upper(:W)", "", "QTY DESCENDING",
                            [](const std::string&) { return std::string("parasol*"); }, QuibTableLimits(), rows, error);
        // rows.tag must name TITLE as well: the ten rows alone would not show that the tag was
        // used, and a search by another way would be timed under this name.
        if (rc != 0 || rows.rows.size() != 10 || rows.tag != "TITLE") state.SkipWithError("unexpected search result");
    }
}
BENCHMARK(BM_SearchThroughTag)->Unit(benchmark::kMillisecond);

// The same word as in BM_SearchFewRows, but through the script and its page: the query fills
// TITLE, so the branch with the search runs. The difference between the two times is roughly the
// cost of the page work.
void BM_SearchPage(benchmark::State& state)
{
    const std::string web = g_root + "/bench/";
    QuibRequest request;
    request.query = "TITLE=parasol";
    for (auto _ : state) {
        QuibResponse r = RunQuibPage(web + "search.quib", web + "search.html", request, QuibSiteOptions());
        if (r.status != 200) state.SkipWithError("search page failed");
    }
}
BENCHMARK(BM_SearchPage)->Unit(benchmark::kMillisecond);

// The plain script reads the configuration and prints three areas without touching a table, which
// gives a base figure for a page run.
void BM_PlainPage(benchmark::State& state)
{
    const std::string web = g_root + "/bench/";
    for (auto _ : state) {
        QuibResponse r = RunQuibPage(web + "plain.quib", web + "plain.html", QuibRequest(), QuibSiteOptions());
        if (r.status != 200) state.SkipWithError("plain page failed");
    }
}
BENCHMARK(BM_PlainPage)->Unit(benchmark::kMicrosecond);

// A table of `records` guests with an ID tag and a NAME tag (both without filters), made once.
std::string GuestTable(long records)
{
    const std::string name = "guests" + std::to_string(records);
    const std::string path = g_root + "/bench/db/" + name + ".dbf";
    struct stat info {};
    // The library calls a benchmark function several times while it settles the iteration count. A
    // table that exists is used again as it is, including records added by earlier calls, so its
    // size is a starting size. An empty name tells the caller that creation failed.
    if (stat(path.c_str(), &info) == 0) return name;
    Code4 code;
    Field4info fields(code);
    fields.add("ID", 'C', 10);
    fields.add("NAME", 'C', 40);
    fields.add("STORY", 'C', 80);
    Tag4info tags(code);
    tags.add("ID", "ID");
    tags.add("NAME", "NAME");
    code.safety = 0;
    Data4* t = TableCreate(code, path.c_str(), fields, tags);
    if (!t) return std::string();
    for (long i = 0; i < records; ++i) {
        TableAppendStart(t, 0);
        TableBlank(t);
        // The multiplication scatters the keys, so the ID tag is not built in rising order: i = 1
        // gives g7919 and i = 127 gives g5710. As 1000003 is prime, the IDs stay distinct for any
        // count of records below it.
        TableField(t, 1)->assign("g" + std::to_string(i * 7919 % 1000003));
        TableField(t, 2)->assign("guest number " + std::to_string(i));
        TableField(t, 3)->assign("a story of some length for the record");
        TableAppend(t);
    }
    TableClose(t);
    return name;
}

// One submit's insert: the table grows by one record per iteration.
void BM_InsertIntoTaggedTable(benchmark::State& state)
{
    const std::string name = GuestTable(state.range(0));
    if (name.empty()) {
        state.SkipWithError("cannot create the table");
        return;
    }
    const QuibTableRef ref{g_root + "/bench/", "db", name};
    // The count starts again at 1 in each call of this function while the table is kept, so an ID
    // such as n1 can be inserted more than once. That works because GuestTable's ID tag is not
    // unique.
    long n = 0;
    for (auto _ : state) {
        ++n;
        // Called for the names in the values list: :id gives n1, n2 and so on, anything else a
        // guest name. The name numbers come round again after 977 inserts; insert 1 gets 31 and
        // insert 32 gets 15. STORY is a literal and needs no binding.
        auto binder = [n](const std::string& field) {
            return field == "id" ? "n" + std::to_string(n) : "a new guest " + std::to_string(n * 31 % 977);
        };
        std::string error;
        if (QuibInsert(ref, "ID, NAME, STORY", ":id, :name, 'stored by the bench'", binder, QuibTableLimits(),
                       error) != 0) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
}
BENCHMARK(BM_InsertIntoTaggedTable)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Fifty submits at once into a table that already holds `records` guests, with a unique ID tag as
// the form wizard makes it: how long until all are stored, and how many gave up with "busy".
void BM_BurstOfFiftyInserts(benchmark::State& state)
{
    const long records = state.range(0);
    const std::string name = "burst" + std::to_string(records);
    {
        // The block ends the life of this Code4 and its table before the threads start, so the
        // inserts do not meet a table still held open by the set-up.
        Code4 code;
        Field4info fields(code);
        fields.add("ID", 'C', 16);
        fields.add("NAME", 'C', 40);
        fields.add("STORY", 'C', 80);
        Tag4info tags(code);
        tags.add("ID", "ID", nullptr, r4unique);
        code.safety = 0;
        Data4* t = TableCreate(code, (g_root + "/bench/db/" + name + ".dbf").c_str(), fields, tags);
        if (!t) {
            state.SkipWithError("cannot create the table");
            return;
        }
        for (long i = 0; i < records; ++i) {
            TableAppendStart(t, 0);
            TableBlank(t);
            TableField(t, 1)->assign("old" + std::to_string(i));
            TableField(t, 2)->assign("an earlier guest");
            TableAppend(t);
        }
        TableClose(t);
    }
    const QuibTableRef ref{g_root + "/bench/", "db", name};
    long round = 0, stored = 0, busy = 0;
    for (auto _ : state) {
        ++round;
        // Fresh counters for each round, atomic because the fifty threads add to them together.
        std::atomic<long> ok{0}, locked{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 50; ++i) {
            // i is captured by copy, since the loop goes on changing it while threads start. The
            // rest is captured by reference, which holds because every thread is joined before the
            // round ends and round changes.
            threads.emplace_back([&, i] {
                auto binder = [&, i](const std::string& field) {
                    // Round and thread number together keep the IDs apart, as the unique tag
                    // needs: thread 13 of round 2 stores r2n13, which cannot equal one of the
                    // "old" IDs either.
                    return field == "id" ? "r" + std::to_string(round) + "n" + std::to_string(i) : std::string("guest");
                };
                std::string error;
                int rc = QuibInsert(ref, "ID, NAME, STORY", ":id, :name, 'a story'", binder, QuibTableLimits(), error);
                // Any other result is counted in neither total, so stored and busy adding up to
                // less than 50 points to a different error.
                if (rc == 0)
                    ++ok;
                else if (rc == kQuibSqlLocked)
                    ++locked;
            });
        }
        for (auto& t : threads)
            t.join();
        stored += ok;
        busy += locked;
    }
    // kAvgIterations divides the totals by the rounds: 150 records stored in three rounds show as
    // 50.
    state.counters["stored"] = benchmark::Counter(static_cast<double>(stored), benchmark::Counter::kAvgIterations);
    state.counters["busy"] = benchmark::Counter(static_cast<double>(busy), benchmark::Counter::kAvgIterations);
}
// Real time is used because the main thread mostly waits in join, and its own processor time would
// hide the wait. Three fixed rounds add at most 150 records, so the table stays near its starting
// size.
BENCHMARK(BM_BurstOfFiftyInserts)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

// With --make-web only the web is written and it stays on disk. Otherwise a temporary web is built
// before the benchmarks run and removed after them.
int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--make-web") == 0) return MakeWeb(argv[2]);
    char folder[] = "/tmp/quib-bench-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    g_root = folder;
    if (MakeWeb(g_root) != 0) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::system(("rm -rf '" + g_root + "'").c_str());
    return 0;
}
