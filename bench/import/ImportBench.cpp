// Importing a 100,000-row SQLite table through unixODBC and the SQLite driver into a new web
// table (created with its dictionary as Define Data's Import Table does), then the rows through
// the import run. The rows-per-second counter is the figure to watch. Two source tables: one of
// texts, numbers, a date and a logical, and the same with a memo column, whose texts the table
// engine writes into its memo file one record at a time.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/ImportCatalog.h"
#include "data/DataImportRun.h"
#include "data/SharedCode4.h"
#include "data/TableDesign.h"
#include "data/TableFiles.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/UserPrompt.h"
#include "platform/dbase/TableLibrary.h"

namespace {

const long kRows = 100000;

// The source database and a data-source file of the benchmark's own, made once.
const CString& Folder()
{
    static CString folder = [] {
        char pattern[] = "/tmp/tw-import-bench-XXXXXX";
        CString made = AddTrailingSlash(mkdtemp(pattern));
        WriteWholeFile(made + "odbcinst.ini", "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n");
        WriteWholeFile(made + "odbc.ini", "");
        setenv("ODBCSYSINI", made.c_str(), 1);
        setenv("ODBCINI", (made + "odbc.ini").c_str(), 1);
        std::string script =
            "import sqlite3\n"
            "c = sqlite3.connect('" +
            made.str() +
            "src.db')\n"
            "c.execute('create table customers(id integer, name varchar(30), city varchar(20), "
            "price real, born date, active bit, notes text)')\n"
            "c.executemany('insert into customers values(?,?,?,?,?,?,?)', "
            "((i, 'Customer %d' % i, 'City %d' % (i % 97), i * 0.25, '2026-01-15', i % 2, "
            "'Notes about customer %d' % i) for i in range(1, " +
            std::to_string(kRows + 1) +
            ")))\n"
            "c.execute('create table plain(id integer, name varchar(30), city varchar(20), price real, "
            "born date, active bit)')\n"
            "c.execute('insert into plain select id, name, city, price, born, active from customers')\n"
            "c.commit()\n";
        WriteWholeFile(made + "make.py", script);
        if (std::system(("/usr/bin/python3 '" + made.str() + "make.py'").c_str()) != 0) std::abort();
        CreateFolder(made + "db");
        return made;
    }();
    return folder;
}

void ImportNewTable(benchmark::State& state, const char* source)
{
    SetMessageBoxHandler([](const MessageBoxRequest& r) { return DefaultMessageBoxAnswer(r.type); });
    const CString connect = "DRIVER=SQLite3;Database=" + Folder() + "src.db";
    const CString data = Folder() + "db/";
    long written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RemoveTableFiles(data + source);
        RemoveTableFiles(data + source + "_DEF");
        state.ResumeTiming();
        CDatabase database;
        database.OpenEx(connect);
        CColumns columns(&database);
        columns.m_strTableNameParam = source;
        columns.Open(CRecordset::forwardOnly);
        CTableDesign design(data, CTableDesign::kImport, UnansweredRequests());
        design.OpenOwnDictionary(CString());
        CFldContent content(source, &database);
        design.LoadOdbcColumns(columns, &content, [](CString&) { return false; });
        if (!design.OnOK(source).ok()) state.SkipWithError("the table was not created");
        std::vector<CString> lines;
        for (const CString& column : content.m_columnNames)
            lines.push_back(column + " <==> " + content.m_companions[column]);
        CDataImportRun run(data, UnansweredRequests());
        if (!run.ImportData("", source, connect, source, lines).ok()) state.SkipWithError("the import failed");
        written = run.GetRecordsWritten();
    }
    if (written != kRows) state.SkipWithError("not every row was imported");
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(kRows) * state.iterations(), benchmark::Counter::kIsRate);
}
void BM_ImportWithoutMemo(benchmark::State& state)
{
    ImportNewTable(state, "plain");
}
void BM_ImportWithMemo(benchmark::State& state)
{
    ImportNewTable(state, "customers");
}
BENCHMARK(BM_ImportWithoutMemo)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ImportWithMemo)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
