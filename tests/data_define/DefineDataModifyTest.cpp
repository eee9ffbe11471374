// Modifying tables without losing data: a table without a dictionary is designed from its own
// columns, a design that would drop a column nobody removed is refused, dictionary rows find
// their column by name, a table that does not open is left alone, and a folder that cannot be
// written to reports the failure. Results are read back with python3-dbfread and dbf_dump.

#include "tests/tabledesign/TableDesignTestSupport.h"

#include "data/SharedCode4.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"

namespace {

class DefineDataModify : public TwTest
{
protected:
    // A table made by the engine alone (no dictionary): ID, NAME, CITY, NOTES (memo), PRICE.
    void MakeBareTable()
    {
        Code4& code = GetSharedCode4();
        Field4info fields(code);
        fields.add("ID", 'N', 6, 0);
        fields.add("NAME", 'C', 12, 0);
        fields.add("CITY", 'C', 10, 0);
        fields.add("NOTES", 'M', 10, 0);
        fields.add("PRICE", 'N', 8, 2);
        Data4* t = TableCreate(code, TempDir() + "stock", fields, nullptr);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(AppendValues(t, {"1", "Lamp", "Paris", "a long note about the lamp", "12.50"}), 0);
        ASSERT_EQ(AppendValues(t, {"2", "Desk", "Lyon", "", "99.00"}), 0);
        TableClose(t);
    }

    // Nothing is decided unless a test scripts it.
    ScriptedRequests m_requests;

    std::string Bytes(const char* file)
    {
        std::string bytes;
        ReadWholeFile(TempDir() + file, bytes);
        return bytes;
    }
};

TEST_F(DefineDataModify, ATableWithoutDictionaryKeepsEveryColumnWhenAFieldIsAdded)
{
    MakeBareTable();
    CTableDesign design(TempDir(), CTableDesign::kModifyExisting, m_requests);
    ASSERT_TRUE(design.OpenOwnDictionary("stock").ok());
    EXPECT_TRUE(design.IsDictionaryCreatedHere());
    ASSERT_EQ(design.List().size(), 5u);
    std::string listed;
    for (const CDataDictionaryRow& row : design.List())
        listed += std::string(row[DD_NAME].str()) + "/" + row[DD_INTERNAL].str() + "/" + row[DD_TYPE].str() + "/" +
                  row[DD_LENGTH].str() + "/" + row[DD_FIELDNUMBER].str() + " ";
    EXPECT_EQ(listed, "ID/SYSTEM/Number/6/1 NAME/USER/Text/12/2 CITY/USER/Text/10/3 NOTES/USER/Memo/10/4 "
                      "PRICE/USER/Number/8/5 ");
    EXPECT_TRUE(FileExists(TempDir() + "stock_DEF.dbf"));

    m_requests.Answer<CChangeStoredFieldRequest>(ChangeField::Change); // the rename of CITY
    design.SelectListRow(ListRowNamed(design, "CITY"));
    CFieldEntry town = Entry("TOWN", "Text", 10);
    ASSERT_TRUE(design.OnModify(town).ok());
    CFieldEntry colour = Entry("COLOUR", "Text", 8);
    ASSERT_TRUE(design.OnAdd(colour).ok());
    EXPECT_TRUE(design.OnOK().ok());

    EXPECT_EQ(DbfreadDump(TempDir(), TempDir() + "stock.dbf"),
              "ID:N:6:0 NAME:C:12:0 TOWN:C:10:0 NOTES:M:10:0 PRICE:N:8:2 COLOUR:C:8:0\n"
              "ID=1|NAME='Lamp'|TOWN='Paris'|NOTES='a long note about the lamp'|PRICE=12.5|COLOUR=''\n"
              "ID=2|NAME='Desk'|TOWN='Lyon'|NOTES=None|PRICE=99.0|COLOUR=''\n");
    std::string records;
    ASSERT_EQ(RunCommand("dbf_dump --fs '|' " + std::string((TempDir() + "stock_DEF.dbf").str()), &records), 0);
    EXPECT_NE(records.find("TOWN|The TOWN|USER|Text|10|"), std::string::npos) << records;
    EXPECT_NE(records.find("COLOUR|The COLOUR|USER|Text|8|"), std::string::npos) << records;
}

TEST_F(DefineDataModify, CancelRemovesTheDictionaryMadeAtOpening)
{
    MakeBareTable();
    {
        CTableDesign design(TempDir(), CTableDesign::kModifyExisting, m_requests);
        ASSERT_TRUE(design.OpenOwnDictionary("stock").ok());
        ASSERT_TRUE(FileExists(TempDir() + "stock_DEF.dbf"));
        design.OnCancel();
    }
    EXPECT_FALSE(FileExists(TempDir() + "stock_DEF.dbf"));
    EXPECT_FALSE(FileExists(TempDir() + "stock_DEF.cdx"));
    EXPECT_TRUE(FileExists(TempDir() + "stock.dbf"));
}

TEST_F(DefineDataModify, ARebuildThatWouldDropAnUnlistedColumnIsRefused)
{
    MakeBareTable();
    // A dictionary that describes only three of the five columns.
    {
        CDataDictionaryRowArray rows;
        CDataDictionary dictionary(&rows, "");
        rows.push_back(CDataDictionaryRow::MakeHeaderRow());
        for (RowSpec spec :
             {RowSpec{"ID", "Number", "6"}, RowSpec{"NAME", "Text", "12"}, RowSpec{"PRICE", "Number", "8"}})
            dictionary.AddRow(RowTexts(spec));
        ASSERT_EQ(dictionary.CreateDictionaryFile(TempDir() + "stock"), 0);
    }
    const std::string dbfBefore = Bytes("stock.dbf");
    const std::string dictionaryBefore = Bytes("stock_DEF.dbf");

    CTableDesign design(TempDir(), CTableDesign::kModifyExisting, m_requests);
    ASSERT_TRUE(design.OpenOwnDictionary("stock").ok());
    CFieldEntry colour = Entry("COLOUR", "Text", 8);
    ASSERT_TRUE(design.OnAdd(colour).ok());
    const CUserResult refused = design.OnOK();
    EXPECT_FALSE(refused.ok());
    CString expected;
    expected.Format(LoadResString(61713), "CITY, NOTES");
    EXPECT_EQ(refused.Texts(), std::vector<CString>{expected});
    EXPECT_EQ(Bytes("stock.dbf"), dbfBefore);
    EXPECT_EQ(Bytes("stock_DEF.dbf"), dictionaryBefore);
    EXPECT_FALSE(FileExists(TempDir() + "stockTempTbl.dbf"));
}

TEST_F(DefineDataModify, DictionaryRowsFindTheirColumnByName)
{
    MakeBareTable();
    // The dictionary lists the columns in another order than the table holds them.
    {
        CDataDictionaryRowArray rows;
        CDataDictionary dictionary(&rows, "");
        rows.push_back(CDataDictionaryRow::MakeHeaderRow());
        for (RowSpec spec :
             {RowSpec{"PRICE", "Currency", "8"}, RowSpec{"NOTES", "Memo", "10"}, RowSpec{"CITY", "Text", "10"},
              RowSpec{"NAME", "Text", "12"}, RowSpec{"ID", "Number", "6"}})
            dictionary.AddRow(RowTexts(spec));
        ASSERT_EQ(dictionary.CreateDictionaryFile(TempDir() + "stock"), 0);
    }
    CTableDesign design(TempDir(), CTableDesign::kModifyExisting, m_requests);
    ASSERT_TRUE(design.OpenOwnDictionary("stock").ok());
    EXPECT_EQ(design.List()[0][DD_NAME], CString("PRICE"));
    EXPECT_EQ(design.List()[0][DD_FIELDNUMBER], CString("5"));
    EXPECT_EQ(design.List()[2][DD_FIELDNUMBER], CString("3"));

    m_requests.Answer<CRemoveFieldRequest>(RemoveField::Remove);
    design.SelectListRow(ListRowNamed(design, "NOTES"));
    ASSERT_TRUE(design.OnRemove());
    m_requests.Answer<CChangeStoredFieldRequest>(ChangeField::Change);
    design.SelectListRow(ListRowNamed(design, "CITY"));
    CFieldEntry town = Entry("TOWN", "Text", 10);
    ASSERT_TRUE(design.OnModify(town).ok());
    EXPECT_TRUE(design.OnOK().ok());

    // Deleting the second row's column (NOTES, column 4) drops NOTES alone; the renamed CITY
    // keeps its values although it is the third row and not the third column's row by order.
    EXPECT_EQ(DbfreadDump(TempDir(), TempDir() + "stock.dbf"), "PRICE:N:8:2 TOWN:C:10:0 NAME:C:12:0 ID:N:6:0\n"
                                                               "PRICE=12.5|TOWN='Paris'|NAME='Lamp'|ID=1\n"
                                                               "PRICE=99.0|TOWN='Lyon'|NAME='Desk'|ID=2\n");
}

TEST_F(DefineDataModify, ATableThatDoesNotOpenIsNeverDesignedOver)
{
    WriteTempFile("broken.dbf", "this is not a table");
    const std::string before = Bytes("broken.dbf");
    CTableDesign design(TempDir(), CTableDesign::kModifyExisting, m_requests);
    const CUserResult refused = design.OpenOwnDictionary("broken");
    EXPECT_FALSE(refused.ok());
    CString expected;
    expected.Format(LoadResString(61712), (TempDir() + "broken.dbf").c_str());
    EXPECT_EQ(refused.Texts(), std::vector<CString>{expected});
    EXPECT_EQ(Bytes("broken.dbf"), before);
    EXPECT_FALSE(FileExists(TempDir() + "broken_DEF.dbf"));
}

TEST_F(DefineDataModify, AFolderThatCannotBeWrittenReportsTheFailure)
{
    // Nothing can be created below /proc, not even by root.
    CTableDesign design("/proc/self/", CTableDesign::kCreateNew, m_requests);
    ASSERT_TRUE(design.OpenOwnDictionary("").ok());
    CFieldEntry name = Entry("NAME", "Text", 10);
    ASSERT_TRUE(design.OnAdd(name).ok());
    const CUserResult failed = design.OnOK("shop");
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.Texts(), std::vector<CString>{"Unable to create and fill database file:\n(/proc/self/shop.dbf)"});
    EXPECT_FALSE(FileExists("/proc/self/shop.dbf"));
}

} // namespace
