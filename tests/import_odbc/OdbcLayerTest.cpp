// The ODBC layer against the SQLite driver: connecting by data source and by driver string,
// snapshots that can be walked again, values as Windows-1252 text, and the failures it throws.

#include <gtest/gtest.h>

#include "platform/odbc/Database.h"
#include "platform/odbc/Recordset.h"
#include "tests/import_odbc/ImportTestSupport.h"

namespace {

// Runs CDatabase and CRecordset against small SQLite files to pin down how connecting, reading and
// failing behave. SetUp builds the two-row items table and registers it as the data source shop,
// so a test can reach the same data by source name or by driver string. A test opens the database
// first and then hands its address to a recordset, which runs its query through it.
class ImportOdbcLayer : public ImportOdbcTest
{
protected:
    void SetUp() override
    {
        ImportOdbcTest::SetUp();
        m_db = MakeDatabase("shop.db", "create table items(name varchar(20), note text, price real);"
                                       "insert into items values('Caf\xC3\xA9 \xE2\x80\x9CNoir\xE2\x80\x9D', "
                                       "'it''s \xE2\x82\xAC 5 \xE4\xBD\xA0', 4.5);"
                                       "insert into items values('Tea', null, 2);");
        AddDataSource("shop", m_db);
    }
    CString m_db;
};

std::vector<std::vector<CString>> ReadAll(CRecordset& set)
{
    std::vector<std::vector<CString>> rows;
    // MoveFirst goes back to the first row, which lets a test call this twice on one open
    // snapshot.
    for (set.MoveFirst(); !set.IsEOF(); set.MoveNext()) {
        std::vector<CString> row;
        for (short i = 0; i < set.GetODBCFieldCount(); ++i) {
            CString value;
            // A null must also read as success: the note of Tea gives true and an empty text.
            EXPECT_TRUE(set.GetFieldValue(i, value));
            row.push_back(value);
        }
        rows.push_back(row);
    }
    return rows;
}

TEST_F(ImportOdbcLayer, OpensByDataSourceAndByDriverString)
{
    for (CString connect : {CString("ODBC;DSN=shop"), DriverConnect(m_db)}) {
        CDatabase db;
        ASSERT_TRUE(db.OpenEx(connect)) << connect.c_str();
        EXPECT_TRUE(db.IsOpen());
        EXPECT_EQ(db.GetConnect().Left(5), CString("ODBC;")) << db.GetConnect().c_str();
        CRecordset set(&db);
        ASSERT_TRUE(set.Open(CRecordset::snapshot, "select name from items order by name"));
        EXPECT_EQ(set.GetRecordCount(), 2);
        // The set is still open here and is destroyed after its database has closed, so its
        // cleanup has to bear that.
        db.Close();
        EXPECT_FALSE(db.IsOpen());
    }
}

TEST_F(ImportOdbcLayer, SnapshotWalksTwiceWithTextInWindows1252)
{
    CDatabase db;
    db.OpenEx("ODBC;DSN=shop");
    CRecordset set(&db);
    ASSERT_TRUE(set.Open(CRecordset::snapshot, "items"));
    ASSERT_EQ(set.GetODBCFieldCount(), 3);
    EXPECT_EQ(set.GetColumnName(1), CString("note"));
    auto first = ReadAll(set);
    auto second = ReadAll(set);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first, second);
    // Accented letters, the euro sign and typographic quotes become their 1252 bytes; a
    // character 1252 has not becomes '?'.
    EXPECT_EQ(first[0][0], CString("Caf\xE9 \x93Noir\x94"));
    EXPECT_EQ(first[0][1], CString("it's \x80 5 ?"));
    EXPECT_EQ(first[0][2].Left(3), CString("4.5"));
    set.MoveFirst();
    set.MoveNext();
    EXPECT_TRUE(set.IsFieldNull(1));
    EXPECT_FALSE(set.IsFieldNull(0));
    CString value;
    // The column is called note, so the lookup by name ignores case; its null reads as empty text.
    EXPECT_TRUE(set.GetFieldValue("NOTE", value));
    EXPECT_EQ(value, CString());
}

TEST_F(ImportOdbcLayer, EmptyResultIsBothEnds)
{
    CDatabase db;
    db.OpenEx(DriverConnect(m_db));
    CRecordset set(&db);
    ASSERT_TRUE(set.Open(CRecordset::forwardOnly, "select * from items where 0"));
    EXPECT_TRUE(set.IsBOF());
    EXPECT_TRUE(set.IsEOF());
    // Moving on in an empty set must neither throw nor clear the end state.
    set.MoveNext();
    EXPECT_TRUE(set.IsEOF());
}

TEST_F(ImportOdbcLayer, LongValueIsReadWhole)
{
    std::string longText(5000, 'x');
    // A different last character shows that the tail arrived, not just a text of the right length.
    longText[4999] = 'E';
    MakeDatabase("long.db", "create table t(v text); insert into t values('" + longText + "');");
    CDatabase db;
    db.OpenEx(DriverConnect(TempDir() + "long.db"));
    CRecordset set(&db);
    set.Open(CRecordset::snapshot, "t");
    CString value;
    // The cast picks the overload by index rather than the one by name.
    set.GetFieldValue(short(0), value);
    EXPECT_EQ(value.str(), longText);
}

TEST_F(ImportOdbcLayer, FailuresThrowWithTheDriversMessage)
{
    CDatabase db;
    EXPECT_THROW(db.OpenEx("ODBC;DSN=nosuchsource"), CDBException);
    EXPECT_FALSE(db.IsOpen());
    // The object whose open just failed is used again, so a failure must leave it fit for another
    // try.
    db.OpenEx("ODBC;DSN=shop");
    CRecordset set(&db);
    try {
        set.Open(CRecordset::snapshot, "missing_table");
        FAIL() << "a missing table opened";
    } catch (const CDBException& e) {
        EXPECT_NE(e.m_strError.Find("missing_table"), -1) << e.m_strError.c_str();
    }
    EXPECT_FALSE(set.IsOpen());
}

} // namespace
