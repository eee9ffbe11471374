// The import run and the tw-import tool against SQLite sources: what lands in the web's table
// (read back with python3-dbfread), the convention fields, and that a run that fails leaves the
// table exactly as it was.

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <set>

#include "data/DataImportRun.h"
#include "data/SharedCode4.h"
#include "data/TableConverter.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/dbase/TableLibrary.h"
#include "tests/import_odbc/ImportTestSupport.h"
#include "tests/support/FullDisk.h"

namespace {

// Imports rows from SQLite sources into dBase tables, through CDataImportRun directly or through
// the tw-import program, and reads the result back from disk. A typical test makes a source, makes
// and closes a target table, runs ImportData with lines such as "v <==> V", and then compares a
// dbfread dump, the records or the raw file bytes. Targets are closed before the run because the
// run opens them itself. The fixture's folders and scripted requests are shared by its helpers,
// and failed runs are checked both for their notices and for an unchanged table.
class ImportRun : public ImportOdbcTest
{
protected:
    // Nothing is decided unless a test scripts it.
    ScriptedRequests m_requests;

    void SetUp() override
    {
        ImportOdbcTest::SetUp();
        m_web = TempDir() + "web/";
        m_db = m_web + "db/";
        // The placeholder puts a file into web/db, the folder where the helpers and the runs
        // expect to create their tables.
        WriteTempFile("web/db/.keep", "");
    }
    // Creates a table in the database folder and returns it open, so the caller has to close it.
    // With uniqueField set, the table also gets an index that refuses a second record with the
    // same key; this is how the tests provoke refused records and prove that generated IDs differ.
    Data4* MakeTable(const char* name, const std::vector<std::tuple<const char*, char, int, int>>& fields,
                     const char* uniqueField = nullptr)
    {
        Field4info info(GetSharedCode4());
        for (const auto& [fieldName, type, width, decimals] : fields)
            info.add(fieldName, type, width, decimals);
        Tag4info tags(GetSharedCode4());
        // The tag is named after its field, so CODE gives CODE_TAG. Its filter leaves deleted
        // records out, so their keys do not block new ones.
        if (uniqueField) tags.add(CString(uniqueField) + "_TAG", uniqueField, ".NOT. DELETED()", r4unique, 0);
        Data4* table = TableCreate(GetSharedCode4(), m_db + name, info, uniqueField ? &tags : nullptr);
        EXPECT_NE(table, nullptr);
        return table;
    }
    // Joins the bytes of the table's data, index and memo files into one string, so a single
    // comparison shows whether a run changed anything on disk. The extension in front of each part
    // keeps the parts apart. The table should be closed first, so that its files are complete.
    std::string Files(const char* table)
    {
        std::string all;
        for (const char* ext : {".dbf", ".cdx", ".fpt"}) {
            std::string bytes;
            ReadWholeFile(m_db + table + ext, bytes);
            all += std::string(ext) + ":" + bytes;
        }
        return all;
    }
    // Runs the tool through the shell and returns the command's result, 0 for success. The single
    // quotes keep the semicolons and braces of a connect string from being read by the shell, so
    // an argument must not contain a single quote itself. Error output is merged into out, where
    // tests look for the reason.
    int Tool(const CString& connect, const char* table, const char* into, std::string* out)
    {
        return RunCommand("'" + BinaryDir().str() + "/bin/tw-import' --connect '" + connect.str() + "' --table '" +
                              table + "' --web '" + m_web.str() + "' --into '" + into + "' 2>&1",
                          out);
    }
    CString m_web, m_db;
};

TEST_F(ImportRun, ToolCreatesTheTableAndItsDictionaryAndImportsEveryKindOfValue)
{
    // A recognisable start and a length of 1000 let the dump comparison below catch a memo that is
    // cut off or that begins in the wrong place.
    std::string memo(1000, 'm');
    memo.replace(0, 5, "Start");
    CString source =
        MakeDatabase("src.db", "create table customers(id integer, name varchar(20), note text, price real, "
                               "qty integer, born date, vip bit, \"first name\" varchar(10), "
                               "averyveryverylongname varchar(4));"
                               "insert into customers values(1, 'Zo\xC3\xAB \"Q\" O''Neil', '" +
                                   memo +
                                   "', 12.5, 3, '2001-02-03', 1, 'Ann', 'abcdefg');"
                                   "insert into customers values(2, null, null, null, null, null, 0, null, null);"
                                   "insert into customers values(3, 'Caf\xC3\xA9 \xE2\x82\xAC', '', 3.14159, "
                                   "-7, '1999-12-31', null, 'B', 'xy');");
    // The first run connects by data source name and the second, further down, by driver string,
    // so both ways are covered for the tool.
    AddDataSource("shop", source);
    std::string out;
    ASSERT_EQ(Tool("ODBC;DSN=shop", "customers", "Customers", &out), 0) << out;
    // The output starts with the number of rows imported, on a line of its own.
    EXPECT_EQ(out.substr(0, 2), "3\n") << out;
    // This column is mentioned because its 21-character name cannot be kept: the field becomes
    // AVERYVERYV, the first ten characters.
    EXPECT_NE(out.find("column averyveryverylongname"), std::string::npos) << out;

    std::string dump = DbfreadDump(TempDir(), m_db + "Customers.dbf");
    // The new table's structure follows the source types: real gets two decimals, a date becomes
    // eight characters of text, bit becomes a logical field, and the blank in "first name" becomes
    // an underscore.
    EXPECT_NE(dump.find("ID:N:10:0 NAME:C:20:0 NOTE:M:10:0 PRICE:N:20:2 QTY:N:10:0 BORN:C:8:0 VIP:L:1:0 "
                        "FIRST_NAME:C:10:0 AVERYVERYV:C:4:0"),
              std::string::npos)
        << dump;
    // SQLite does not enforce varchar(4), so the source really delivers abcdefg; the field is four
    // wide and keeps abcd.
    EXPECT_NE(dump.find("ID=1|NAME='Zoë \"Q\" O\\'Neil'|NOTE='" + memo +
                        "'|PRICE=12.5|QTY=3|BORN='20010203'|VIP=True|FIRST_NAME='Ann'|AVERYVERYV='abcd'"),
              std::string::npos)
        << dump;
    // A null number stays empty and reads as None, so it can be told from 0; a null text cannot be
    // told from an empty one.
    EXPECT_NE(dump.find("ID=2|NAME=''|NOTE=None|PRICE=None|QTY=None|BORN=''|VIP=False|FIRST_NAME=''|AVERYVERYV=''"),
              std::string::npos)
        << dump;
    // 3.14159 is rounded to the two decimals of the field. The empty note reads as None, just like
    // the null one in row 2, and the null bit is None rather than False.
    EXPECT_NE(dump.find("ID=3|NAME='Café €'|NOTE=None|PRICE=3.14|QTY=-7|BORN='19991231'|VIP=None"), std::string::npos)
        << dump;
    // The dictionary describes the table (a date is a Date field, the renamed column its new name).
    std::string dictionary = DbfreadDump(TempDir(), m_db + "Customers_DEF.dbf");
    EXPECT_NE(dictionary.find("NAME='BORN'"), std::string::npos) << dictionary;
    // The dictionary says Date although the field in the table itself is of type C with width 8.
    EXPECT_NE(dictionary.find("TYPE='Date'"), std::string::npos) << dictionary;
    EXPECT_NE(dictionary.find("NAME='FIRST_NAME'"), std::string::npos) << dictionary;

    // A second run into the existing table goes by field name and appends.
    ASSERT_EQ(Tool(DriverConnect(source), "customers", "customers", &out), 0) << out;
    // The target was given as customers in lower case, yet the rows land in Customers, so the
    // table is found regardless of case. The count is that of this run, 3, while the table then
    // holds 6.
    EXPECT_EQ(out.substr(0, 2), "3\n") << out;
    Data4* table = TableOpen(GetSharedCode4(), m_db + "Customers");
    EXPECT_EQ(TableRecordCount(table), 6);
    TableClose(table);
}

TEST_F(ImportRun, ToolFailsWithTheReason)
{
    CString source = MakeDatabase("src.db", "create table t(a text);");
    std::string out;
    // The source opens here but has no such table; the second call fails earlier, at the
    // connection. Both must give a nonzero result and a readable reason.
    EXPECT_NE(Tool(DriverConnect(source), "missing", "T", &out), 0);
    EXPECT_NE(out.find("missing"), std::string::npos) << out;
    EXPECT_NE(Tool("DSN=nosuchsource", "t", "T", &out), 0);
    EXPECT_NE(out.find("tw-import:"), std::string::npos) << out;
}

TEST_F(ImportRun, ConnectionLinesFeedTheirFields)
{
    CString source = MakeDatabase("src.db", "create table people(NAME varchar(10), CITY varchar(10));"
                                            "insert into people values('Ann', 'Oslo');");
    TableClose(MakeTable("target", {{"CUSTNAME", 'C', 10, 0}, {"ALIAS", 'C', 10, 0}, {"CITY", 'C', 10, 0}}));
    CDataImportRun run(m_db, m_requests);
    // One source column may feed several fields. A line without an arrow and a line whose target
    // field does not exist are passed over without a notice, and the run still succeeds.
    const CUserResult imported =
        run.ImportData("", "people", DriverConnect(source), "target",
                       {"NAME <==> CUSTNAME", "NAME <==> ALIAS", "no arrow here", "CITY <==> NOSUCH"});
    ASSERT_TRUE(imported.ok());
    EXPECT_TRUE(imported.notices.empty());
    EXPECT_EQ(run.GetRecordsWritten(), 1);
    std::string dump = DbfreadDump(TempDir(), m_db + "target.dbf");
    // CITY stays empty although both sides have a column of that name: with connection lines
    // given, fields are not matched up by name on their own.
    EXPECT_NE(dump.find("CUSTNAME='Ann'|ALIAS='Ann'|CITY=''"), std::string::npos) << dump;

    CString sourceName, targetName;
    EXPECT_TRUE(CDataImportRun::ParseConnection("NAME <==> CUSTNAME", sourceName, targetName));
    EXPECT_EQ(sourceName, CString("NAME"));
    EXPECT_EQ(targetName, CString("CUSTNAME"));
    // Without the arrow there is nothing to split, and the line is reported as no connection.
    EXPECT_FALSE(CDataImportRun::ParseConnection("NAME CUSTNAME", sourceName, targetName));
    // Names are matched without regard to case, in the order of the first list and each in its own
    // spelling. Zip has no partner and gets no line.
    EXPECT_EQ(MapExactFields({"Name", "City", "Zip"}, {"CITY", "NAME"}),
              (std::vector<CString>{"Name <==> NAME", "City <==> CITY"}));
}

TEST_F(ImportRun, ConventionFieldsNumberAndStamp)
{
    CString source = MakeDatabase("src.db", "create table s(v varchar(5)); insert into s values('a');"
                                            "insert into s values('b');");
    // A numeric ID that holds up to 17 continues at 18; DATETIME in the second place is stamped.
    Data4* numbered = MakeTable("numbered", {{"ID", 'N', 6, 0}, {"DATETIME", 'C', 14, 0}, {"V", 'C', 5, 0}});
    AppendValues(numbered, {"17", "", "old"});
    // The lower number is appended last, so the test can tell the highest ID from the last one:
    // going on from the last record would give 4 instead of 18.
    AppendValues(numbered, {"3", "", "old"});
    TableClose(numbered);
    // A text ID gets the stamp and two digits; DATETIME elsewhere is left alone.
    TableClose(MakeTable("stamped", {{"ID", 'C', 16, 0}, {"V", 'C', 5, 0}, {"DATETIME", 'C', 14, 0}}));

    // A stamp counts whole seconds, and the clock may tick during the imports. It is therefore
    // compared with the time before and the time after them.
    long long before = static_cast<long long>(std::time(nullptr));
    CDataImportRun run(m_db, m_requests);
    // The connection feeds V alone; ID and DATETIME are filled in by the run itself.
    ASSERT_TRUE(run.ImportData("", "s", DriverConnect(source), "numbered", {"v <==> V"}).ok());
    ASSERT_TRUE(run.ImportData("", "s", DriverConnect(source), "stamped", {"v <==> V"}).ok());
    long long after = static_cast<long long>(std::time(nullptr));

    Data4* table = TableOpen(GetSharedCode4(), m_db + "numbered");
    std::vector<std::string> ids;
    // Walks the table in record order, as no tag is selected; a nonzero return code also ends the
    // loop. Fields are counted from 1.
    for (int rc = TableTop(table); rc == 0 && !TableEof(table); rc = TableSkip(table, 1)) {
        // Field data fills its whole width, blanks included, so the length 6 is given explicitly
        // and the padding is trimmed before the comparison.
        ids.push_back(Trim(std::string(FieldData(TableField(table, 1)), 6)));
        std::string stamp(FieldData(TableField(table, 2)), 14);
        // The first two records are the old ones, whose DATETIME was left empty.
        if (ids.size() > 2) {
            EXPECT_TRUE(stamp == CDataImportRun::TimeStamp(before).str() ||
                        stamp == CDataImportRun::TimeStamp(after).str())
                << stamp;
        }
    }
    TableClose(table);
    EXPECT_EQ(ids, (std::vector<std::string>{"17", "3", "18", "19"}));

    table = TableOpen(GetSharedCode4(), m_db + "stamped");
    for (int rc = TableTop(table); rc == 0 && !TableEof(table); rc = TableSkip(table, 1)) {
        std::string id(FieldData(TableField(table, 1)), 16);
        EXPECT_TRUE(id.substr(0, 14) == CDataImportRun::TimeStamp(before).str() ||
                    id.substr(0, 14) == CDataImportRun::TimeStamp(after).str())
            << id;
        // The search starts at position 14, right behind the stamp, so it proves that a sequence
        // digit follows.
        EXPECT_NE(id.find_first_of("0123456789", 14), std::string::npos) << id;
        // DATETIME is the third field here, not the second, so it must still hold 14 blanks.
        EXPECT_EQ(std::string(FieldData(TableField(table, 3)), 14), std::string(14, ' '));
    }
    TableClose(table);
}

TEST_F(ImportRun, FailureHalfWayLeavesTheTableAsItWas)
{
    // The third row repeats a primary key: the table refuses its record.
    CString source = MakeDatabase("src.db", "create table s(code varchar(4), note text);"
                                            "insert into s values('B', 'one'); insert into s values('C', 'two');"
                                            "insert into s values('A', 'three');");
    // The table already holds A, so rows B and C go in before the third row is refused. A run that
    // wrote straight into the table would leave those two behind.
    Data4* table = MakeTable("keyed", {{"CODE", 'C', 4, 0}, {"NOTE", 'M', 10, 0}}, "CODE");
    // The memo text gives the memo file content of its own, so the byte comparison covers that
    // file too.
    AppendValues(table, {"A", "kept memo"});
    TableClose(table);
    std::string before = Files("keyed");

    CDataImportRun run(m_db, m_requests);
    const CUserResult refused =
        run.ImportData("", "s", DriverConnect(source), "keyed", {"code <==> CODE", "note <==> NOTE"});
    EXPECT_FALSE(refused.ok());
    ASSERT_FALSE(refused.notices.empty());
    // The notice counts source rows from 1, so the refused A is Record 3.
    EXPECT_NE(refused.Texts().back().Find("Record 3"), -1) << refused.Texts().back().c_str();
    EXPECT_EQ(refused.notices.back().kind, NoticeKind::Warning);
    EXPECT_EQ(Files("keyed"), before);
    // The working copy, named after the table with _IMP_DEF added, must be gone after a refusal as
    // well.
    EXPECT_FALSE(FileExists(m_db + "keyed_IMP_DEF.dbf"));

    // A source that fails while it is read (an integer overflow in the third row).
    CString failing = MakeDatabase("fail.db", "create table s(n integer); insert into s values(1);"
                                              "insert into s values(2); insert into s values(3);"
                                              "create view bad as select case when n = 3 then "
                                              "abs(-9223372036854775807 - 1) else n end as code from s;");
    // The view gives 1 and 2 normally. For 3 it asks for the absolute value of the lowest 64-bit
    // integer, which has no positive counterpart, so SQLite reports an overflow while the rows are
    // being fetched. The same run object is used again after its earlier refusal.
    const CUserResult failed = run.ImportData("", "bad", DriverConnect(failing), "keyed", {"code <==> CODE"});
    EXPECT_FALSE(failed.ok());
    EXPECT_FALSE(failed.notices.empty());
    EXPECT_EQ(Files("keyed"), before);
}

TEST_F(ImportRun, EmptyingFirstOnlyAfterYes)
{
    CString source = MakeDatabase("src.db", "create table s(v varchar(5)); insert into s values('new');");
    Data4* table = MakeTable("t", {{"V", 'C', 5, 0}});
    AppendValues(table, {"old"});
    TableClose(table);
    // Both rounds work on the same table. Keep leaves old and adds new; Empty then removes both
    // and adds new again.
    for (EmptyTable answer : {EmptyTable::Keep, EmptyTable::Empty}) {
        ScriptedRequests requests;
        requests.Answer<CEmptyTableRequest>(answer);
        CDataImportRun run(m_db, requests);
        run.SetDeleteAllFirst(true);
        ASSERT_TRUE(run.ImportData("", "s", DriverConnect(source), "t", {"v <==> V"}).ok());
        // The question is put exactly once per import, whichever answer it gets.
        ASSERT_EQ(requests.Count(), 1u);
        if (auto* asked = requests.Made<CEmptyTableRequest>(0)) {
            // The request names the table by its full path without an extension.
            EXPECT_EQ(asked->table, m_db + "t");
        }
    }
    std::string dump = DbfreadDump(TempDir(), m_db + "t.dbf");
    // This shows the state after the second round, so a single record proves the emptying. What
    // Keep leaves behind is compared in the first case of the next test.
    EXPECT_EQ(dump, "V:C:5:0\nV='new'\n");
}

// The run decides whether to empty the table through the requests it was given, and tells its
// refusals in its result.
using StructureQuietImportRun = ImportRun;

// Goes through the combinations of emptying, connections and target in a table of cases. The suite
// name is an alias of the same fixture, so the helpers work here as they do in the other tests.
TEST_F(StructureQuietImportRun, DecidesThroughItsRequestsAndTellsInItsResult)
{
    CString source = MakeDatabase("src.db", "create table s(v varchar(5)); insert into s values('new');");
    // Each case states what goes in (target, emptying, connections, answer) and what must come
    // out: whether a question is asked, whether rows are imported, the notice and the records
    // afterwards. A null notice means that none may come back; a null after means that the dump is
    // not compared.
    const struct
    {
        bool missingTarget;
        bool deleteAll;
        std::vector<CString> connections;
        bool asked;
        EmptyTable answer;
        bool imported;
        const char* notice; // the start of the one notice, if any
        const char* after;  // the table's records afterwards
    } cases[] = {
        {false, true, {"v <==> V"}, true, EmptyTable::Keep, true, nullptr, "V='old'\nV='new'\n"},
        {false, true, {"v <==> V"}, true, EmptyTable::Empty, true, nullptr, "V='new'\n"},
        {false, false, {}, false, EmptyTable::Keep, false, "User didn't assign any fields to import.", "V='old'\n"},
        {true, false, {"v <==> V"}, false, EmptyTable::Keep, false, "Can not open database file: ", nullptr},
        // Asked first, then refused: the notice comes back in the result all the same.
        {false, true, {}, true, EmptyTable::Empty, false, "User didn't assign any fields to import.", "V='old'\n"},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << run);
        CString target;
        // Every case gets a table of its own, t0, t1 and so on, so no case sees the records of the
        // one before.
        target.Format("t%d", run++);
        Data4* table = MakeTable(target.c_str(), {{"V", 'C', 5, 0}});
        AppendValues(table, {"old"});
        TableClose(table);
        ScriptedRequests requests;
        // An answer is scripted just where a question is expected; the count below then checks
        // that no other question was asked.
        if (c.asked) requests.Answer<CEmptyTableRequest>(c.answer);
        CDataImportRun importRun(m_db, requests);
        importRun.SetDeleteAllFirst(c.deleteAll);
        // With missingTarget the run is pointed at a table that was not made, although the
        // numbered one exists.
        const CUserResult result = importRun.ImportData("", "s", DriverConnect(source),
                                                        c.missingTarget ? CString("missing") : target, c.connections);
        EXPECT_EQ(result.ok(), c.imported);
        EXPECT_EQ(requests.Count(), c.asked ? 1u : 0u);
        if (c.notice) {
            ASSERT_EQ(result.notices.size(), 1u);
            EXPECT_EQ(result.Texts()[0].Find(c.notice), 0) << result.Texts()[0].c_str();
            // These refusals are plain notices, unlike the warning given for a record that the
            // table refuses.
            EXPECT_EQ(result.notices[0].kind, NoticeKind::Plain);
        } else {
            EXPECT_TRUE(result.notices.empty());
        }
        if (c.after) {
            // In the last case the answer was to empty the table, but the run is refused for lack
            // of connections, so old must still be there: a yes alone deletes nothing.
            EXPECT_EQ(DbfreadDump(TempDir(), m_db + target + ".dbf"), std::string("V:C:5:0\n") + c.after);
        }
    }
}

TEST_F(ImportRun, RefusedRunsSayWhy)
{
    CString source = MakeDatabase("src.db", "create table s(v varchar(5));");
    TableClose(MakeTable("t", {{"V", 'C', 5, 0}}));
    // The cases fail at different stages: opening the target, reading the connections and
    // connecting to the source. In the last one the source file does not exist, and NoCreat=1
    // tells the SQLite driver not to create it, which would otherwise make the connection succeed
    // with an empty database.
    const struct
    {
        const char* target;
        std::vector<CString> connections;
        CString connect;
        const char* message;
    } cases[] = {
        {"missing", {"v <==> V"}, DriverConnect(source), "Can not open database file: "},
        {"t", {}, DriverConnect(source), "User didn't assign any fields to import."},
        {"t", {"v <==> V"}, "DSN=nosuchsource", "SQL Error State:"},
        {"t", {"v <==> V"}, DriverConnect(source + "x") + ";NoCreat=1", "SQL Error State:"},
    };
    for (const auto& c : cases) {
        CDataImportRun run(m_db, m_requests);
        const CUserResult refused = run.ImportData("", "s", c.connect, c.target, c.connections);
        EXPECT_FALSE(refused.ok()) << c.message;
        ASSERT_FALSE(refused.notices.empty()) << c.message;
        EXPECT_NE(refused.Texts()[0].Find(c.message), -1) << refused.Texts()[0].c_str();
    }
}

// Rows imported in the same second still get IDs of their own: a unique tag on the text ID
// takes every one of them, also past a hundred rows in one second.
TEST_F(ImportRun, TextIdsOfOneRunAllDiffer)
{
    // The recursive query counts from 1 to 250 and so makes 250 rows without listing them. Two
    // sequence digits allow 100 IDs per stamp, so the run needs at least three different stamps.
    CString source = MakeDatabase("src.db", "create table s(v varchar(5));"
                                            "insert into s with recursive n(x) as (select 1 union all "
                                            "select x + 1 from n where x < 250) select x from n;");
    // With the unique tag on ID, a repeated ID would make the table refuse the record and fail the
    // import.
    TableClose(MakeTable("keyed", {{"ID", 'C', 16, 0}, {"DATETIME", 'C', 14, 0}, {"V", 'C', 5, 0}}, "ID"));
    CDataImportRun run(m_db, m_requests);
    const CUserResult imported = run.ImportData("", "s", DriverConnect(source), "keyed", {"v <==> V"});
    // Texts is read just when there is a notice, because an index into an empty list would be
    // invalid.
    ASSERT_TRUE(imported.ok()) << (imported.notices.empty() ? "" : imported.Texts()[0].c_str());
    EXPECT_EQ(run.GetRecordsWritten(), 250);
    Data4* table = TableOpen(GetSharedCode4(), m_db + "keyed");
    std::set<std::string> ids;
    long records = 0;
    for (int rc = TableTop(table); rc == 0 && !TableEof(table); rc = TableSkip(table, 1)) {
        ++records;
        const std::string id(FieldData(TableField(table, 1)), 16);
        // All 16 places must be digits, so a sequence padded with a blank would be caught.
        EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << id;
        ids.insert(id);
    }
    TableClose(table);
    EXPECT_EQ(records, 250);
    // The set drops duplicates, so equal counts mean that no ID occurs twice.
    EXPECT_EQ(ids.size(), 250u);
}

// Text IDs are the time stamp and a two-digit sequence: an import into a table that already holds
// IDs of the same second (an import just before, or records stamped ahead) goes on after the
// highest of them, also when that second is full.
TEST_F(ImportRun, TextIdsGoOnAfterThoseOfTheSameSecondInTheTable)
{
    CString source = MakeDatabase("src.db", "create table s(v varchar(5)); insert into s values('a');"
                                            "insert into s values('b'); insert into s values('c');");
    const long long now = static_cast<long long>(std::time(nullptr));
    // 0 leaves the table empty, 5 takes the sequences 00 to 04 so that new ones start at 05 or
    // later, and 100 takes 00 to 99 and leaves no room in those seconds.
    for (int taken : {0, 5, 100}) {
        SCOPED_TRACE("IDs taken per second: " + std::to_string(taken));
        const std::string name = "ids" + std::to_string(taken);
        Data4* table = MakeTable(name.c_str(), {{"ID", 'C', 16, 0}, {"V", 'C', 5, 0}}, "ID");
        // Every second from a little before now to well after it has its first IDs taken.
        for (long long second = now - 2; taken > 0 && second < now + 60; ++second)
            for (int sequence = 0; sequence < taken; ++sequence) {
                // Pads to two digits: 5 becomes 05 and 42 stays 42, so that an ID always fills its
                // 16 characters.
                const std::string digits = (sequence < 10 ? "0" : "") + std::to_string(sequence);
                AppendValues(table, {CDataImportRun::TimeStamp(second).str() + digits, "old"});
            }
        TableClose(table);
        CDataImportRun run(m_db, m_requests);
        ASSERT_TRUE(run.ImportData("", "s", DriverConnect(source), name.c_str(), {"v <==> V"}).ok());
        // The second import usually falls into the same second as the first, so it must also go on
        // after IDs that the run before it has just written.
        ASSERT_TRUE(run.ImportData("", "s", DriverConnect(source), name.c_str(), {"v <==> V"}).ok());

        table = TableOpen(GetSharedCode4(), m_db + name.c_str());
        std::set<std::string> ids;
        long records = 0, imported = 0;
        for (int rc = TableTop(table); rc == 0 && !TableEof(table); rc = TableSkip(table, 1)) {
            ++records;
            const std::string id(FieldData(TableField(table, 1)), 16);
            EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << id;
            ids.insert(id);
            // The old records are told from the imported ones by their value; the source holds
            // just a, b and c.
            if (std::string(FieldData(TableField(table, 2)), 3) != "old") {
                ++imported;
                // Within a second someone else used, the new ones come after the taken ones.
                if (taken > 0 && taken < 100) {
                    // Characters 14 and 15 are the sequence; with 5 taken it has to be 05 or more.
                    // The full case is left out, since its new IDs belong to another second and
                    // may start low.
                    EXPECT_GE(std::stoi(id.substr(14)), taken) << id;
                }
            }
        }
        TableClose(table);
        // Two imports of three rows each.
        EXPECT_EQ(imported, 6);
        EXPECT_EQ(ids.size(), static_cast<size_t>(records));
    }
}

// A column whose name is longer than 255 characters is found by its whole name; a connected
// column the source lacks fails the run; a refused record names its reason.
TEST_F(ImportRun, ColumnsByTheirWholeNameAndEveryFailureSaysWhy)
{
    // The letter c and 299 more characters give a name of 300, well past the 255 that a shorter
    // buffer would hold.
    const std::string longName = "c" + std::string(299, 'x');
    CString source = MakeDatabase("src.db", "create table s(" + longName +
                                                " varchar(10), t varchar(20));"
                                                "insert into s values('long', 'text');"
                                                "insert into s values('long2', 'plain');"
                                                "create table d(k varchar(4)); insert into d values('A');"
                                                "insert into d values('A');");
    TableClose(MakeTable("t", {{"LONGF", 'C', 10, 0}, {"T", 'C', 20, 0}}));
    // The unique tag on K makes the second of the two A rows in table d fail.
    TableClose(MakeTable("u", {{"K", 'C', 4, 0}}, "K"));
    {
        CDataImportRun run(m_db, m_requests);
        const CUserResult imported =
            run.ImportData("", "s", DriverConnect(source), "t", {CString(longName) + " <==> LONGF", "t <==> T"});
        ASSERT_TRUE(imported.ok()) << (imported.notices.empty() ? "" : imported.Texts().back().c_str());
        std::string dump = DbfreadDump(TempDir(), m_db + "t.dbf");
        EXPECT_NE(dump.find("LONGF='long'|T='text'"), std::string::npos) << dump;
        EXPECT_NE(dump.find("LONGF='long2'|T='plain'"), std::string::npos) << dump;
    }
    // Taken after the successful import, so the failing runs are compared with a table that
    // already holds rows.
    const std::string before = Files("t");
    const struct
    {
        const char* table;
        const char* target;
        std::vector<CString> connections;
        const char* message;
    } failures[] = {
        {"s", "t", {"nosuch <==> T"}, "The source table has no column nosuch, which the import was to copy."},
        {"s", "t", {CString(longName.substr(0, 255)) + " <==> LONGF"}, "The source table has no column c"},
        {"d", "u", {"k <==> K"}, "Record 2 could not be written to u: another record already has this value"},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.message);
        CDataImportRun run(m_db, m_requests);
        const CUserResult refused = run.ImportData("", c.table, DriverConnect(source), c.target, c.connections);
        EXPECT_FALSE(refused.ok());
        ASSERT_FALSE(refused.notices.empty());
        // The message has to start with the expected text, which is enough for the long name,
        // where the rest is not spelled out.
        EXPECT_EQ(refused.Texts().back().Find(c.message), 0) << refused.Texts().back().c_str();
        // A failure must not be explained with the text for success, as could happen when an error
        // code is read after it was reset.
        EXPECT_EQ(refused.Texts().back().Find("No error"), -1);
    }
    EXPECT_EQ(Files("t"), before);
}

TEST_F(ImportRun, AFullDiskIsNamedAsTheCause)
{
    // The copy the records go into cannot be made on a full disk: the message names the
    // table as before and the system's reason on a second line, and the table stays as it was.
    CString source = MakeDatabase("src.db", "create table s(v varchar(5)); insert into s values('new');");
    // The first callback builds the table and returns false if it cannot be made; the second runs
    // the import and sums up its outcome in one string, which is compared below.
    const std::string seen = fulldisk::Run(
        m_db.c_str(), 256 * 1024,
        [&] {
            Data4* table = MakeTable("t", {{"V", 'C', 5, 0}, {"NOTE", 'M', 10, 0}});
            if (!table) return false;
            // The long memo makes the table's files larger, so that a copy of them needs real room
            // on the disk.
            AppendValues(table, {"old", std::string(20000, 'n').c_str()});
            TableClose(table);
            return true;
        },
        [&] {
            const std::string before = Files("t");
            CDataImportRun run(m_db, m_requests);
            const CUserResult result = run.ImportData("", "s", DriverConnect(source), "t", {"v <==> V"});
            std::string out = result.ok() ? "imported" : "refused";
            for (const CString& text : result.Texts())
                out += "|" + std::string(text.c_str());
            // Compares the files byte by byte, so kept also covers the memo file.
            out += Files("t") == before ? "|kept" : "|changed";
            return out;
        });
    // The whole text is compared, including the blank between the table's path and the line break
    // before the system's reason.
    EXPECT_EQ(seen,
              "refused|Can not open database file: " + std::string(m_db.c_str()) + "t \nNo space left on device|kept");
}

TEST_F(ImportRun, TheNextImportRemovesWhatAKilledImportLeft)
{
    // A killed import left its copy of ITEMS; one of another import of this run is still live.
    CString source = MakeDatabase("src.db", "create table s(v varchar(5)); insert into s values('new');");
    TableClose(MakeTable("t", {{"V", 'C', 5, 0}}));
    for (const char* name : {"ITEMS_IMP_DEF.dbf", "ITEMS_IMP_DEF.fpt", "items_imp_def.cdx"}) {
        WriteTempFile(CString("web/db/") + name, "half");
        // A leftover is recognised by its age: these files are dated 60 seconds before this
        // process started, so no import of this process can own them.
        const struct timespec old[2] = {{ProcessStartTime() - 60, 0}, {ProcessStartTime() - 60, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, FsPath(m_db + name).c_str(), old, 0), 0);
    }
    // Written just now, after the process started, so it has to be taken for the copy of an import
    // that is still at work.
    WriteTempFile("web/db/OTHER_IMP_DEF.dbf", "live");
    WriteTempFile("web/db/ITEMS_IMP_DEF.txt", "not a table");
    CDataImportRun run(m_db, m_requests);
    // The import goes into t, a table unrelated to ITEMS: the clearing covers the whole folder,
    // not just the copies of the run's own target. The lower-case cdx name must be recognised as
    // well.
    ASSERT_TRUE(run.ImportData("", "s", DriverConnect(source), "t", {"v <==> V"}).ok());
    for (const char* name : {"ITEMS_IMP_DEF.dbf", "ITEMS_IMP_DEF.fpt", "items_imp_def.cdx"})
        EXPECT_FALSE(FileExists(m_db + name)) << name;
    EXPECT_TRUE(FileExists(m_db + "OTHER_IMP_DEF.dbf"));
    EXPECT_TRUE(FileExists(m_db + "ITEMS_IMP_DEF.txt"));
    // The run's own working copy is gone too once it has succeeded.
    EXPECT_FALSE(FileExists(m_db + "t_IMP_DEF.dbf"));
}

} // namespace
