// Use Table As Template and Import Table: the design's field rows from an ODBC table's columns,
// and the commit that makes the table and then takes its rows.

#include <gtest/gtest.h>

#include "data/ImportCatalog.h"
#include "data/TableConverter.h"
#include "data/TableDesign.h"
#include "tests/import_odbc/ImportTestSupport.h"

namespace {

// Takes an ODBC table through the table design: CColumns lists its columns, LoadOdbcColumns turns
// them into field rows, OnOK makes the table and ImportSourceRows fills it. The order matters,
// since the design needs its own dictionary open before it loads and the table must exist before
// rows go in. A CFldContent carries the source and the renamed columns from the load to the copy.
class ImportDesign : public ImportOdbcTest
{
protected:
    CString Source()
    {
        return MakeDatabase("src.db", "create table items(code varchar(6), description varchar(40), "
                                      "price real, added date, stock integer, note text);"
                                      "insert into items values('A1', 'First', 2.5, '2020-01-02', 4, 'n1');"
                                      "insert into items values('B2', 'Second', 10, null, 0, null);");
    }
};

TEST_F(ImportDesign, TemplateRowsComeFromTheColumns)
{
    CDatabase db;
    db.OpenEx(DriverConnect(Source()));
    CColumns columns(&db);
    // The table name has to be set before Open, which lists the columns of that table.
    columns.m_strTableNameParam = "items";
    columns.Open();
    ScriptedRequests requests;
    CTableDesign design(TempDir(), CTableDesign::kUseAsTemplate, requests);
    ASSERT_TRUE(design.OpenOwnDictionary(CString()).ok());
    std::vector<CString> asked;
    // The callback is asked about a name that does not fit: description has 11 characters and a
    // dBase field name holds 10. It changes the name in place and returns true to go on; the load
    // then returns 1.
    ASSERT_EQ(design.LoadOdbcColumns(columns, nullptr,
                                     [&asked](CString& name) {
                                         asked.push_back(name);
                                         name = "DESCR";
                                         return true;
                                     }),
              1);
    EXPECT_EQ(asked, (std::vector<CString>{"description"}));
    std::vector<CString> fields;
    for (const CDataDictionaryRow& row : design.List())
        fields.push_back(row[DD_NAME] + ":" + row[DD_TYPE] + ":" + row[DD_LENGTH] + ":" + row[DD_FIELDSTATUS]);
    // Text lengths follow the varchar sizes, 6 and 40; the other types get the lengths listed
    // here.
    EXPECT_EQ(fields, (std::vector<CString>{"CODE:Text:6:New", "DESCR:Text:40:New", "PRICE:Currency:20:New",
                                            "ADDED:Date:8:New", "STOCK:Number:10:New", "NOTE:Memo:10:New"}));
}

TEST_F(ImportDesign, RefusedRenameCancelsTheLoad)
{
    CDatabase db;
    db.OpenEx(DriverConnect(Source()));
    CColumns columns(&db);
    columns.m_strTableNameParam = "items";
    columns.Open();
    ScriptedRequests requests;
    CTableDesign design(TempDir(), CTableDesign::kImport, requests);
    design.OpenOwnDictionary(CString());
    // The first column, code, fits and is added; description is refused, so the load returns 0
    // with one row in the list.
    EXPECT_EQ(design.LoadOdbcColumns(columns, nullptr, [](CString&) { return false; }), 0);
    EXPECT_EQ(design.List().size(), 1u) << "the columns before the refused one stay";
}

TEST_F(ImportDesign, ImportTableCreatesThenCopiesTheRows)
{
    CDatabase db;
    db.OpenEx(DriverConnect(Source()));
    CColumns columns(&db);
    columns.m_strTableNameParam = "items";
    columns.Open();
    ScriptedRequests requests;
    CTableDesign design(TempDir(), CTableDesign::kImport, requests);
    design.OpenOwnDictionary(CString());
    CFldContent content("items", &db);
    // With a content object passed in, the load also records the rename, so the copy can tell
    // which field takes description.
    ASSERT_EQ(design.LoadOdbcColumns(columns, &content,
                                     [](CString& name) {
                                         name = "DESCR";
                                         return true;
                                     }),
              1);
    EXPECT_EQ(content.m_companions["description"], CString("DESCR"));
    const CUserResult created = design.OnOK("stock");
    ASSERT_TRUE(created.ok());
    EXPECT_EQ(created.Texts(), (std::vector<CString>{"Table was created successfully."}));
    const CUserResult imported = CTableDesign::ImportSourceRows(content, TempDir(), "stock", requests);
    ASSERT_TRUE(imported.ok());
    ASSERT_FALSE(imported.notices.empty());
    EXPECT_EQ(imported.Texts()[0], CString("Data was imported successfully."));
    EXPECT_EQ(requests.Count(), 0u);
    std::string dump = DbfreadDump(TempDir(), TempDir() + "stock.dbf");
    // The date is read back as eight characters of text, not as a date value.
    EXPECT_NE(dump.find("CODE='A1'|DESCR='First'|PRICE=2.5|ADDED='20200102'|STOCK=4|NOTE='n1'"), std::string::npos)
        << dump;
    // Nulls differ by type: the date comes back as empty text and the memo as None, while the
    // source's real 0 stays 0.
    EXPECT_NE(dump.find("CODE='B2'|DESCR='Second'|PRICE=10.0|ADDED=''|STOCK=0|NOTE=None"), std::string::npos) << dump;
}

} // namespace
