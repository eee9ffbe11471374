// The catalogue readers: data sources, tables and columns of a SQLite database through the
// driver, a table's content over chosen columns, and the type and width rules of source columns.

#include <gtest/gtest.h>

#include "data/ImportCatalog.h"
#include "tests/import_odbc/ImportTestSupport.h"

namespace {

// Reads the catalogue of small SQLite databases through the real ODBC driver. Tests that go by
// data source name register it with AddDataSource before building a list; the others open a
// CDatabase directly with DriverConnect. From there they walk tables, columns and finally rows,
// where CFldContent needs its columns added before Open. The rules for names, types and widths are
// plain functions and are checked from case tables without a database.
class ImportCatalog : public ImportOdbcTest
{
protected:
    // The customers columns span the type groups the import tells apart, and the second row
    // carries nulls in note, born and stamp. The view is there to be left out of table lists.
    // Returns the database path, which still has to be registered or connected to.
    CString MakeShop()
    {
        return MakeDatabase("shop.db", "create table customers(id integer, name varchar(40), note text, "
                                       "price real, born date, stamp timestamp, ok bit);"
                                       "create table orders(n integer);"
                                       "create view recent as select * from orders;"
                                       "insert into customers values(1, 'Ann', 'first', 1.5, '2001-02-03', "
                                       "'2001-02-03 04:05:06', 1);"
                                       "insert into customers values(2, 'Bob', null, 2, null, null, 0);");
    }
};

TEST_F(ImportCatalog, DataSourcesInOrderAndTheWalkEnds)
{
    CString db = MakeShop();
    // Registered in the reverse of alphabetical order, so the walk below shows that file order is
    // kept and nothing is sorted.
    AddDataSource("second", db);
    AddDataSource("first", db);
    CDataSourceList list;
    CString name;
    ASSERT_TRUE(list.GetFirst(name));
    EXPECT_EQ(name, CString("second"));
    ASSERT_TRUE(list.GetNext(name));
    EXPECT_EQ(name, CString("first"));
    // This is the Driver entry of the data source. Its Description entry reads "SQLite3 ODBC
    // Driver" and is not what comes back.
    EXPECT_EQ(list.GetDescription("first"), CString("SQLite3"));
    EXPECT_FALSE(list.GetNext(name));
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_FALSE(list.GetNext(name)) << "a walk past the end stays ended";
    // An ended walk is not final: GetLast places it on the last name again, and stepping back
    // works from there.
    ASSERT_TRUE(list.GetLast(name));
    EXPECT_EQ(name, CString("first"));
    ASSERT_TRUE(list.GetPrev(name));
    EXPECT_EQ(name, CString("second"));
}

TEST_F(ImportCatalog, TablesOfADataSourceLeaveOutViews)
{
    AddDataSource("shop", MakeShop());
    CTableList tables("shop");
    std::vector<CString> names;
    CString name;
    for (BOOL more = tables.GetFirst(name); more; more = tables.GetNext(name))
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<CString>{"customers", "orders"}));
    EXPECT_EQ(tables.GetConnect().Left(9), CString("ODBC;DSN="));
    ASSERT_NE(tables.GetDatabase(), nullptr);
    EXPECT_TRUE(tables.GetDatabase()->IsOpen());

    // A name not listed changes nothing; a listed one leaves the cursor on the name after it.
    CString before = tables.GetTableName();
    // The search respects case, so "Customers" does not find customers.
    EXPECT_FALSE(tables.FindTable("Customers"));
    EXPECT_EQ(tables.GetTableName(), before);
    EXPECT_TRUE(tables.FindTable("customers"));
    EXPECT_EQ(tables.GetTableName(), CString("customers"));
    // After the find the cursor stands on orders, so one step back gives customers itself and not
    // the name before it.
    ASSERT_TRUE(tables.GetPrev(name));
    EXPECT_EQ(name, CString("customers"));
}

// Failing to connect raises nothing here. It shows only as a walk without names and a null
// database, so GetDatabase has to be checked before use.
TEST_F(ImportCatalog, UnreachableSourceGivesAnEmptyList)
{
    CTableList tables("nosuchsource");
    CString name;
    EXPECT_FALSE(tables.GetFirst(name));
    EXPECT_EQ(tables.GetDatabase(), nullptr);
}

// Only the last extension is dropped, so a.b.c is listed as a.b. An empty result means the name is
// not listed at all. System tables are normally such a case, but Sheet1$ stays, as spreadsheet
// drivers report worksheets with that type.
TEST_F(ImportCatalog, ListedNames)
{
    const struct
    {
        const char* name;
        const char* type;
        const char* listed;
    } cases[] = {
        {"orders.dbf", "TABLE", "orders"},      {"a.b.c", "TABLE", "a.b"},           {"plain", "TABLE", "plain"},
        {"Sheet1$", "SYSTEM TABLE", "Sheet1$"}, {"MSysObjects", "SYSTEM TABLE", ""}, {"recent", "VIEW", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTableList::ListedName(c.name, c.type), CString(c.listed)) << c.name << " " << c.type;
}

TEST_F(ImportCatalog, ColumnsWithTypesAndSizes)
{
    CDatabase db;
    db.OpenEx(DriverConnect(MakeShop()));
    CColumns columns(&db);
    // The table name is a parameter of the catalogue query and has to be set before Open.
    columns.m_strTableNameParam = "customers";
    ASSERT_TRUE(columns.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly));
    std::vector<CString> described;
    for (columns.MoveFirst(); !columns.IsEOF(); columns.MoveNext()) {
        EXPECT_EQ(columns.m_strTableName, CString("customers"));
        described.push_back(columns.m_strColumnName + ":" + ImportTypeDescription(columns.m_nDataType));
        if (columns.m_strColumnName == "name") {
            EXPECT_EQ(columns.m_nPrecision, 40);
        }
    }
    // Columns come in the order of the create statement. The driver must report price, declared
    // real, as a float or double type, since SQL_REAL itself would be described as Unknown.
    EXPECT_EQ(described, (std::vector<CString>{"id:Number", "name:Text", "note:Memo", "price:Currency",
                                               "born:Date/Time", "stamp:Date/Time", "ok:Yes/No"}));
}

TEST_F(ImportCatalog, ContentOverChosenColumnsWithCompanions)
{
    CDatabase db;
    db.OpenEx(DriverConnect(MakeShop()));
    CFldContent content("customers", &db);
    content.AddColumn("name", "CUSTNAME", SQL_VARCHAR, "varchar");
    content.AddColumn("note", "NOTE", SQL_LONGVARCHAR, "text");
    EXPECT_EQ(content.m_nFields, 2u);
    // A snapshot can be moved back to its first row, which the second pass below depends on.
    ASSERT_TRUE(content.Open(CRecordset::snapshot));
    ASSERT_EQ(content.GetODBCFieldCount(), 2);
    std::vector<CString> seen;
    // The second pass must give the same rows again, null flags included, so nothing from the
    // first may linger. A null has an empty value, and only m_nulls tells it from empty text.
    for (int pass = 0; pass < 2; ++pass)
        for (content.MoveFirst(); !content.IsEOF(); content.MoveNext())
            seen.push_back(content.m_values[0] + "/" + content.m_values[1] + (content.m_nulls[1] ? "(null)" : ""));
    EXPECT_EQ(seen, (std::vector<CString>{"Ann/first", "Bob/(null)", "Ann/first", "Bob/(null)"}));
    EXPECT_EQ(content.m_companions["name"], CString("CUSTNAME"));
}

// Text takes its precision as width, or its length where the precision is 0: 0 and 30 give 30,
// while 40 characters in 80 bytes give 40. Dates are always 8 wide and memos 10, whatever the
// driver reports. A double of precision 2 gets 4, and a float of precision 53 gets 20. The two
// type names differ for dates only: Date/Time in the description, Date in the design.
TEST_F(ImportCatalog, TypeNamesAndWidthsOfSourceColumns)
{
    const struct
    {
        int sqlType;
        const char* description;
        const char* designType;
        long precision, length;
        int width;
    } cases[] = {
        {SQL_CHAR, "Text", "Text", 12, 12, 12},          {SQL_VARCHAR, "Text", "Text", 0, 30, 30},
        {SQL_WVARCHAR, "Text", "Text", 40, 80, 40},      {SQL_FLOAT, "Currency", "Currency", 53, 54, 20},
        {SQL_DOUBLE, "Currency", "Currency", 2, 2, 4},   {SQL_TYPE_DATE, "Date/Time", "Date", 0, 10, 8},
        {SQL_TIMESTAMP, "Date/Time", "Date", 3, 32, 8},  {SQL_BIT, "Yes/No", "Yes/No", 1, 1, 1},
        {SQL_INTEGER, "Number", "Number", 9, 10, 10},    {SQL_BIGINT, "Number", "Number", 19, 20, 20},
        {SQL_LONGVARCHAR, "Memo", "Memo", 0, 65536, 10}, {SQL_DECIMAL, "Unknown", "Unknown", 8, 8, 8},
        {SQL_REAL, "Unknown", "Unknown", 7, 7, 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ImportTypeDescription(c.sqlType), CString(c.description)) << c.sqlType;
        EXPECT_EQ(DesignTypeNameFromSqlType(c.sqlType), CString(c.designType)) << c.sqlType;
        // No question can be asked with nullptr in the last place. None is needed, as the widest
        // text column here is 40.
        EXPECT_EQ(ImportColumnWidth(c.sqlType, "c", c.precision, c.length, nullptr), c.width) << c.sqlType;
    }
}

// A text column of 300 is wider than a field may be, so the user decides: Cut gives the limit of
// 254, and Stop gives -1, which callers must not take for a width.
TEST_F(ImportCatalog, LongTextColumnIsAskedAbout)
{
    for (LongerColumn answer : {LongerColumn::Cut, LongerColumn::Stop}) {
        // Made afresh for each answer, so the count below is 1 both times.
        ScriptedRequests requests;
        requests.Answer<CLongerColumnRequest>(answer);
        int width = ImportColumnWidth(SQL_VARCHAR, "remarks", 300, 300,
                                      [&requests](const CString& c) { return AskLongerColumn(requests, c); });
        EXPECT_EQ(width, answer == LongerColumn::Cut ? 254 : -1);
        ASSERT_EQ(requests.Count(), 1u);
        if (auto* asked = requests.Made<CLongerColumnRequest>(0)) {
            EXPECT_EQ(asked->column, CString("remarks"));
        }
    }
}

} // namespace

namespace {

// Define Data's Import Table reads a table by the name the catalogue listed: whatever the name
// looks like, it is that table's rows that come, never a statement's.
TEST_F(ImportCatalog, TableNamesAreAlwaysQuotedWithTheDriversQuote)
{
    CDatabase db;
    // Some names begin like the keywords select and with, others contain quotes or brackets
    // followed by SQL text. Put into the query unquoted, or with inner quotes not doubled, the
    // long ones could end the table name early and bring back HUNTER2 from secret. Each table
    // holds its own distinct value, so the row read tells which table was used.
    db.OpenEx(DriverConnect(MakeDatabase(
        "names.db", "create table secret(pass varchar(20)); insert into secret values('HUNTER2');"
                    "create table t(c varchar(20)); insert into t values('from t');"
                    "create table \"Selections\"(c varchar(20)); insert into \"Selections\" values('selections');"
                    "create table \"With Care\"(c varchar(20)); insert into \"With Care\" values('with care');"
                    "create table \"\"\"t\"\" where 0 union select pass from secret --\"(c varchar(20));"
                    "insert into \"\"\"t\"\" where 0 union select pass from secret --\" values('own rows');"
                    "create table \"[t] where 0 union select pass from secret --\"(c varchar(20));"
                    "insert into \"[t] where 0 union select pass from secret --\" values('bracket rows');"
                    "create table \" t \"(c varchar(20)); insert into \" t \" values('blanks');")));
    const struct
    {
        const char* table;
        const char* rows;
    } cases[] = {
        {"Selections", "selections|"},
        {"With Care", "with care|"},
        {"\"t\" where 0 union select pass from secret --", "own rows|"},
        {"[t] where 0 union select pass from secret --", "bracket rows|"},
        {" t ", "blanks|"},
        {"t", "from t|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        CFldContent content(c.table, &db);
        content.AddColumn("c", "C", SQL_VARCHAR, "varchar");
        std::string rows;
        // A driver error becomes the text of rows, so the comparison fails with the driver's
        // message and the remaining names are still tried.
        try {
            ASSERT_TRUE(content.Open(CRecordset::snapshot));
            for (content.MoveFirst(); !content.IsEOF(); content.MoveNext())
                rows += content.m_values[0].str() + "|";
        } catch (const CDBException& e) {
            rows = "error: " + e.m_strError.str();
        }
        EXPECT_EQ(rows, c.rows);
    }
}

} // namespace
