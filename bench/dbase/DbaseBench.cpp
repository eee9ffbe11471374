// Table engine throughput: a sequential walk over a 100 MB table, and appending 100,000 records
// (without and with two index tags, record by record or in one batch, closing the table at the
// end). The files live in a temporary folder that is removed at exit.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/dbase/DbfShared.h"
#include "platform/dbase/TableLibrary.h"

namespace {

struct TempFolder
{
    std::string path;
    TempFolder()
    {
        char templ[] = "/tmp/tw-dbase-bench-XXXXXX";
        path = mkdtemp(templ) ? templ : "/tmp";
        // Callers append a bare file name to the path, so it ends in a slash.
        path += "/";
    }
    ~TempFolder()
    {
        std::string command = "rm -rf '" + path + "'";
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", path.c_str());
    }
};

// One folder for the whole run, made on first use and removed when static objects are destroyed,
// so a table written by one benchmark is still there for a later one.
TempFolder& Folder()
{
    static TempFolder folder;
    return folder;
}

Data4* CreateSample(Code4& code, const std::string& path, bool withTags)
{
    Field4info fields(code);
    // The widths add up to 10 + 60 + 12 + 8 + 100 = 190; the one-byte deletion mark in front of
    // each dBASE record makes 191, the length BM_SequentialRead100MB counts with. Change both
    // together.
    fields.add("ID", 'N', 10, 0);
    fields.add("NAME", 'C', 60, 0);
    fields.add("PRICE", 'N', 12, 2);
    fields.add("DAY", 'D', 8, 0);
    fields.add("NOTE", 'C', 100, 0);
    Tag4info tags(code);
    if (withTags) {
        // The filter keeps deleted records out of the tag.
        tags.add("ID_TAG", "ID", ".NOT. DELETED()", 0, 0);
        tags.add("NAME_TAG", "NAME", ".NOT. DELETED()", 0, 0);
    }
    // Lets the create replace an existing file: AppendAndClose makes the same path again on every
    // iteration.
    code.safety = 0;
    return TableCreate(code, path.c_str(), fields, withTags ? &tags : nullptr);
}

void AppendRecords(Data4* t, long count)
{
    // The fields are looked up once, before the loop, so that the lookups don't weigh on the cost
    // per record.
    Field4* id = TableField(t, 1);
    Field4* name = TableField(t, 2);
    Field4* price = TableField(t, 3);
    Field4* day = TableField(t, 4);
    Field4* note = TableField(t, 5);
    char text[64];
    for (long i = 1; i <= count; ++i) {
        TableAppendStart(t, 0);
        TableBlank(t);
        id->assignLong(i);
        // Scatters the names so that the name tag doesn't get its keys in order: record 1 gives
        // 7919, record 13 gives 102947 % 100003 = 2944. As 100003 is prime, the numbers repeat
        // only after 100,003 records.
        std::snprintf(text, sizeof text, "customer %ld", (i * 7919) % 100003);
        name->assign(text);
        // Quarters from 0 to 249.75, which fit the field's two decimals exactly.
        price->assignDouble(static_cast<double>(i % 1000) / 4);
        day->assign("20240131");
        note->assign("a note of some length for the record");
        TableAppend(t);
    }
}

void BM_SequentialRead100MB(benchmark::State& state)
{
    std::string path = Folder().path + "big.dbf";
    // 100,000,000 / 191 gives 523,560 whole records.
    const long records = 100L * 1000 * 1000 / 191; // record length 191
    {
        // Untimed preparation with its own Code4. The table is built only if it can't be opened,
        // so another call in the same run reuses it.
        Code4 code;
        Data4* t = TableOpen(code, path.c_str());
        if (!t) {
            code.errOpen = 0;
            t = CreateSample(code, path, false);
            AppendRecords(t, records);
        }
        TableClose(t);
    }
    long long bytes = 0;
    for (auto _ : state) {
        Code4 code;
        Data4* t = TableOpen(code, path.c_str());
        const int fields = TableFieldCount(t);
        unsigned long sum = 0;
        // The walk goes on while the result is 0 and stops at the first other value, at the end of
        // the table at the latest.
        for (int rc = TableTop(t); rc == 0; rc = TableSkip(t, 1)) {
            for (int f = 1; f <= fields; ++f) {
                Field4* field = TableField(t, f);
                // Reads one byte of each field so that the record's data is really used; handing
                // the sum to DoNotOptimize keeps the compiler from dropping the reads.
                sum += static_cast<unsigned char>(FieldData(field)[FieldLength(field) - 1]);
            }
            // Adds up over all iterations, as SetBytesProcessed expects the total and not the size
            // of one pass.
            bytes += 191;
        }
        benchmark::DoNotOptimize(sum);
        TableClose(t);
    }
    state.SetBytesProcessed(bytes);
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_SequentialRead100MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void AppendAndClose(benchmark::State& state, bool withTags, bool inBatch)
{
    double locks = 0, countWrites = 0;
    for (auto _ : state) {
        Code4 code;
        std::string path = Folder().path + (withTags ? "tagged.dbf" : "plain.dbf");
        Data4* t = CreateSample(code, path, withTags);
        // A copy, taken after the create, so the differences below cover the appends and not the
        // making of the table.
        const DbfShared::WriteCounts before = t->shared().Counts();
        {
            // The inner block ends the batch before the counts are read and the table is closed,
            // so whatever ending it writes is counted too. Without a batch the pointer stays null.
            std::unique_ptr<TableBatch> batch;
            if (inBatch) batch = std::make_unique<TableBatch>(t);
            AppendRecords(t, 100000);
        }
        const DbfShared::WriteCounts& after = t->shared().Counts();
        locks = static_cast<double>(after.locks - before.locks);
        countWrites = static_cast<double>(after.countWrites - before.countWrites);
        TableClose(t);
    }
    // Per 100,000 records, from the last round.
    state.counters["locks"] = locks;
    state.counters["count_writes"] = countWrites;
}

void BM_Append100k(benchmark::State& state)
{
    AppendAndClose(state, false, false);
}
BENCHMARK(BM_Append100k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Append100kTwoTagsAndClose(benchmark::State& state)
{
    AppendAndClose(state, true, false);
}
BENCHMARK(BM_Append100kTwoTagsAndClose)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same appends as one batch, as an import or a copy into a new table makes them.
void BM_Append100kTwoTagsInABatchAndClose(benchmark::State& state)
{
    AppendAndClose(state, true, true);
}
BENCHMARK(BM_Append100kTwoTagsInABatchAndClose)->Unit(benchmark::kMillisecond)->Iterations(3);

// Open a tagged table of `records` records, append one record, close (the index brought up to
// date): what a record editor's or a form's single insert costs. The table grows by one record
// per iteration.
void BM_AppendOneToTaggedTable(benchmark::State& state)
{
    const long records = state.range(0);
    std::string path = Folder().path + "one" + std::to_string(records) + ".dbf";
    {
        // Makes the table anew on every call. The library may call the function several times
        // while it settles the iteration count, and each call then starts from the same size.
        Code4 code;
        Data4* t = CreateSample(code, path, true);
        AppendRecords(t, records);
        TableClose(t);
    }
    // Carries on the ids: the first record added to a table of 1,000 gets 1001, and its name
    // follows the same scatter as in AppendRecords.
    long n = records;
    for (auto _ : state) {
        Code4 code;
        Data4* t = TableOpen(code, path.c_str());
        ++n;
        TableAppendStart(t, 0);
        TableBlank(t);
        TableField(t, 1)->assignLong(n);
        TableField(t, 2)->assign("customer " + std::to_string(n * 7919 % 100003));
        TableField(t, 4)->assign("20240131");
        // Both results count, because the measured insert includes the close.
        if (TableAppend(t) != 0 || TableClose(t) != 0) {
            state.SkipWithError("append failed");
            break;
        }
    }
}
// Two sizes a hundredfold apart show how the cost of one insert grows with the table.
BENCHMARK(BM_AppendOneToTaggedTable)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
