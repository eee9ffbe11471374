// Committing a table design: a new table and its dictionary (read back with python3-dbfread and
// dbf_dump), a table modified through a rename, a narrowed, a dropped and an added field that
// keeps its records, a failed rebuild that leaves table and dictionary as they were, and names
// that would break the table's files.

#include "tests/tabledesign/TableDesignTestSupport.h"

#include "data/SharedCode4.h"
#include "data/TableFiles.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"

namespace {

// Commits table designs to files in a temporary folder and reads the results back with separate
// tools, so the design code does not vouch for its own output. CreateThroughDesign makes the
// starting table, the shared table code may append records and close it, and then another design
// changes fields and commits with OnOK. Where a commit has to fail, file contents are compared
// byte for byte with a copy taken before. Renaming or narrowing a stored field needs an answer
// scripted in m_requests.
class TableDesignCommit : public TwTest
{
protected:
    // Creates <folder>name through the design, as Create New Table does.
    void CreateThroughDesign(const char* name, std::vector<CFieldEntry> entries)
    {
        CTableDesign design(TempDir(), CTableDesign::kCreateNew, m_requests);
        ASSERT_TRUE(design.OpenOwnDictionary("").ok());
        // A failing ASSERT leaves only this helper; the test that called it goes on.
        for (CFieldEntry& e : entries)
            ASSERT_TRUE(design.OnAdd(e).ok()) << e.name.str();
        const CUserResult created = design.OnOK(name);
        ASSERT_TRUE(created.ok());
        EXPECT_EQ(created.Texts(), std::vector<CString>{"Table was created successfully."});
    }

    // Nothing is decided unless a test scripts it.
    ScriptedRequests m_requests;

    std::string Bytes(const char* file)
    {
        std::string bytes;
        ReadWholeFile(TempDir() + file, bytes);
        return bytes;
    }

    std::string DictionaryNames(const char* table)
    {
        // Prints one NAME/TYPE/LENGTH group for each dictionary row, parted by blanks. The type
        // Yes/No holds a slash itself, so PAID reads PAID/Yes/No/1.
        return RunPython(TempDir(),
                         "import dbfread\n"
                         "print(' '.join('%s/%s/%s' % (r['NAME'], r['TYPE'], r['LENGTH']) for r in dbfread.DBF('" +
                             std::string((TempDir() + table).str()) + "', encoding='cp1252')))\n");
    }
};

TEST_F(TableDesignCommit, NewTableAndDictionaryFollowTheDesign)
{
    CFieldEntry born = Entry("BORN", "Date", 8, 3, 1);
    // Entry gives a field with a key the sort order 0; BORN takes 1 instead.
    born.sortOrder = 1;
    CreateThroughDesign("shop",
                        {Entry("id", "Number", 6, 1, 0), Entry("NAME", "Text", 20), Entry("PRICE", "Currency", 10),
                         born, Entry("NOTES", "Memo", 10), Entry("PAID", "Yes/No", 1)});

    // Design types map to dBase columns: Date becomes a character column of 8, Currency a numeric
    // one with 2 decimals although the entry had 0, and Yes/No a logical one. The dictionary keeps
    // the design's own type names.
    EXPECT_EQ(DbfreadDump(TempDir(), TempDir() + "shop.dbf"),
              "ID:N:6:0 NAME:C:20:0 PRICE:N:10:2 BORN:C:8:0 NOTES:M:10:0 PAID:L:1:0\n");
    EXPECT_EQ(DictionaryNames("shop_DEF.dbf"),
              "ID/Number/6 NAME/Text/20 PRICE/Currency/10 BORN/Date/8 NOTES/Memo/10 PAID/Yes/No/1\n");

    std::string info;
    ASSERT_EQ(RunCommand("dbf_dump --info " + std::string((TempDir() + "shop_DEF.dbf").str()) + " 2>&1", &info), 0)
        << info;
    EXPECT_NE(info.find("Num fields:\t23"), std::string::npos) << info;
    std::string records;
    ASSERT_EQ(RunCommand("dbf_dump --fs '|' " + std::string((TempDir() + "shop_DEF.dbf").str()), &records), 0);
    EXPECT_NE(records.find("BORN|The BORN|USER|Date|8|0|Date|8|"), std::string::npos) << records;

    std::string tags;
    // Fields with a key get a tag in the index file: ID with key state 1 and BORN with state 3,
    // but not NAME, which has none.
    ASSERT_EQ(RunCommand("index_dump --type=char " + std::string((TempDir() + "shop.cdx").str()) + " 2>&1", &tags), 0)
        << tags;
    EXPECT_NE(tags.find("ID_TAG"), std::string::npos) << tags;
    EXPECT_NE(tags.find("BORN_TAG"), std::string::npos) << tags;
    EXPECT_EQ(tags.find("NAME_TAG"), std::string::npos) << tags;
}

TEST_F(TableDesignCommit, ModifiedTableKeepsItsRecords)
{
    CreateThroughDesign("orders", {Entry("ID", "Number", 6), Entry("CITY", "Text", 20), Entry("NOTE", "Text", 30),
                                   Entry("ZIP", "Text", 10), Entry("MEMO", "Memo", 10)});
    Data4* t = TableOpen(GetSharedCode4(), TempDir() + "orders");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(AppendValues(t, {"1", "Paris", "first order", "75001", "long memo text that stays whole"}), 0);
    ASSERT_EQ(AppendValues(t, {"2", "Lyon", "second", "69001", ""}), 0);
    // Closed before the design rebuilds the table and puts new files in place of these.
    TableClose(t);

    CTableDesign design(TempDir(), CTableDesign::kModifyExisting, m_requests);
    ASSERT_TRUE(design.OpenOwnDictionary("orders").ok());
    ASSERT_EQ(design.List().size(), 5u);
    // Field numbers count from 1, so CITY at list row 1 has number 2. RemoveStoredField marks rows
    // by this number, not by name.
    EXPECT_EQ(design.List()[1][DD_FIELDNUMBER], CString("2"));
    {
        m_requests.Answer<CChangeStoredFieldRequest>(ChangeField::Change);
        design.SelectListRow(ListRowNamed(design, "CITY"));
        CFieldEntry town = Entry("TOWN", "Text", 20);
        ASSERT_TRUE(design.OnModify(town).ok());
        m_requests.Answer<CChangeStoredFieldRequest>(ChangeField::Change);
        design.SelectListRow(ListRowNamed(design, "NOTE"));
        // Narrowed from 30 to 5 characters, which cuts the records as well: "first order" becomes
        // "first" and "second" becomes "secon".
        CFieldEntry note = Entry("NOTE", "Text", 5);
        ASSERT_TRUE(design.OnModify(note).ok());
        RemoveStoredField(design, "ZIP");
        CFieldEntry extra = Entry("EXTRA", "Text", 4);
        ASSERT_TRUE(design.OnAdd(extra).ok());
        // A field added and removed again leaves no trace.
        CFieldEntry gone = Entry("GONE", "Text", 4);
        ASSERT_TRUE(design.OnAdd(gone).ok());
        // GONE is the last entry of both the list and the field rows, and popping only one would
        // leave the two out of step.
        design.List().pop_back();
        design.FieldRows().pop_back();
        const CUserResult committed = design.OnOK();
        EXPECT_TRUE(committed.ok());
        // The streamed text is evaluated only when the expectation fails, so the empty notices of
        // a good commit are not indexed.
        EXPECT_TRUE(committed.notices.empty()) << committed.Texts()[0].str();
        // The rename and the narrowing were asked about; removing ZIP and adding EXTRA were not.
        ASSERT_EQ(m_requests.Count(), 2u);
        if (auto* renamed = m_requests.Made<CChangeStoredFieldRequest>(0)) {
            EXPECT_TRUE(renamed->renamed);
        }
        if (auto* narrowed = m_requests.Made<CChangeStoredFieldRequest>(1)) {
            EXPECT_TRUE(narrowed->narrowed);
        }
    }

    // Paris and Lyon now stand under TOWN, so values follow the field through its rename. The
    // added column is blank, and the empty memo reads as None.
    EXPECT_EQ(DbfreadDump(TempDir(), TempDir() + "orders.dbf"),
              "ID:N:6:0 TOWN:C:20:0 NOTE:C:5:0 MEMO:M:10:0 EXTRA:C:4:0\n"
              "ID=1|TOWN='Paris'|NOTE='first'|MEMO='long memo text that stays whole'|EXTRA=''\n"
              "ID=2|TOWN='Lyon'|NOTE='secon'|MEMO=None|EXTRA=''\n");
    EXPECT_EQ(DictionaryNames("orders_DEF.dbf"), "ID/Number/6 TOWN/Text/20 NOTE/Text/5 MEMO/Memo/10 EXTRA/Text/4\n");
    EXPECT_FALSE(FileExists(TempDir() + "ordersTempTbl.dbf"));
}

// What a kill between the renames of an earlier replacement left: the table's files renamed
// aside, the rebuilt memo already in place, no .dbf.
void LeaveHalfReplaced(const CString& folder, const char* table)
{
    const CString base = folder + table;
    // A table need not have all three files, so each is renamed only where it is found.
    for (const char* ext : {".dbf", ".cdx", ".fpt"})
        if (FileExists(base + ext)) {
            ASSERT_TRUE(RenameFile(base + ext, base + ext + ".old"));
        }
    // Written after the renames, which freed the .fpt name. It holds nothing but zeros, so the
    // memo texts can come back only from the .fpt.old file.
    ASSERT_TRUE(WriteWholeFile(base + ".fpt", std::string(512, '\0')));
}

TEST_F(TableDesignCommit, ATableLeftHalfReplacedKeepsItsRecordsThroughTheNextDesignSave)
{
    CreateThroughDesign("orders", {Entry("ID", "Number", 6, 1, 0), Entry("MEMO", "Memo", 10)});
    Data4* t = TableOpen(GetSharedCode4(), TempDir() + "orders");
    ASSERT_NE(t, nullptr);
    for (int i = 1; i <= 50; ++i)
        ASSERT_EQ(AppendValues(t, {std::to_string(i), "memo of order " + std::to_string(i)}), 0);
    TableClose(t);
    LeaveHalfReplaced(TempDir(), "orders");

    CTableDesign design(TempDir(), CTableDesign::kModifyExisting, m_requests);
    // This opens although orders.dbf is missing at this point: the dictionary is a table of its
    // own, orders_DEF.dbf, which LeaveHalfReplaced does not touch.
    ASSERT_TRUE(design.OpenOwnDictionary("orders").ok());
    {
        CFieldEntry extra = Entry("EXTRA", "Text", 4);
        ASSERT_TRUE(design.OnAdd(extra).ok());
        const CUserResult committed = design.OnOK();
        EXPECT_TRUE(committed.ok()) << (committed.notices.empty() ? "" : committed.Texts()[0].c_str());
    }
    const std::string dump = DbfreadDump(TempDir(), TempDir() + "orders.dbf");
    EXPECT_EQ(dump.substr(0, dump.find('\n')), "ID:N:6:0 MEMO:M:10:0 EXTRA:C:4:0");
    // The first and last of the 50 records are looked up with their memos, since the memo text
    // shows that the rebuild read the old memo file and not the zeroed one.
    EXPECT_NE(dump.find("ID=1|MEMO='memo of order 1'|EXTRA=''"), std::string::npos) << dump;
    EXPECT_NE(dump.find("ID=50|MEMO='memo of order 50'|EXTRA=''"), std::string::npos) << dump;
    EXPECT_TRUE(ListFolder(TempDir(), "*.old").empty());

    // Opening the web settles every table of its data folder left so.
    CreateThroughDesign("stock", {Entry("NAME", "Text", 10), Entry("NOTE", "Memo", 10)});
    t = TableOpen(GetSharedCode4(), TempDir() + "stock");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(AppendValues(t, {"flour", "keep dry"}), 0);
    TableClose(t);
    LeaveHalfReplaced(TempDir(), "stock");
    // Works on the folder alone, with no design and no table name, so this call has to bring stock
    // back by itself.
    RecoverTableReplacements(TempDir());
    EXPECT_TRUE(ListFolder(TempDir(), "*.old").empty());
    EXPECT_NE(DbfreadDump(TempDir(), TempDir() + "stock.dbf").find("NAME='flour'|NOTE='keep dry'"), std::string::npos);
}

TEST_F(TableDesignCommit, FailedRebuildLeavesTableAndDictionaryAsTheyWere)
{
    CreateThroughDesign("people", {Entry("NAME", "Text", 10), Entry("CITY", "Text", 10)});
    Data4* t = TableOpen(GetSharedCode4(), TempDir() + "people");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(AppendValues(t, {"Ann", "Paris"}), 0);
    ASSERT_EQ(AppendValues(t, {"Bob", "Paris"}), 0);
    TableClose(t);
    const std::string dbfBefore = Bytes("people.dbf");
    const std::string dictionaryBefore = Bytes("people_DEF.dbf");

    // CITY as primary key while two records share a city: the records cannot be carried over.
    CTableDesign design(TempDir(), CTableDesign::kModifyExisting, m_requests);
    ASSERT_TRUE(design.OpenOwnDictionary("people.dbf").ok());
    design.SelectListRow(ListRowNamed(design, "CITY"));
    // Name, type and width stay the same and only the key is new. That raises no question, so no
    // answer is scripted, and the conflict shows up only when OnOK copies the records: Paris would
    // be a key twice.
    CFieldEntry city = Entry("CITY", "Text", 10, 1, 0);
    ASSERT_TRUE(design.OnModify(city).ok());
    const CUserResult committed = design.OnOK();
    EXPECT_FALSE(committed.ok());
    EXPECT_EQ(committed.Texts(), (std::vector<CString>{"Can not modify table, a problem occurred when copying records.",
                                                       "Unable to copy old records into new database. Severe"}));
    // Bytes are compared and not just records, so a change in the file header would show too.
    EXPECT_EQ(Bytes("people.dbf"), dbfBefore);
    EXPECT_EQ(Bytes("people_DEF.dbf"), dictionaryBefore);
    EXPECT_EQ(DbfreadDump(TempDir(), TempDir() + "people.dbf"),
              "NAME:C:10:0 CITY:C:10:0\nNAME='Ann'|CITY='Paris'\nNAME='Bob'|CITY='Paris'\n");
}

TEST_F(TableDesignCommit, TableNamesThatBreakFilesAreRefused)
{
    // Gives orders_DEF and its other spelling an existing dictionary to collide with, one that
    // must come through unchanged.
    CreateThroughDesign("orders", {Entry("ID", "Number", 6)});
    const std::string dictionaryBefore = Bytes("orders_DEF.dbf");
    for (const char* name : {"orders_DEF", "Orders_def.dbf", "../up", "sub/orders", ".hidden", "x.dbf", "ordersTempTbl",
                             "my table", "caf\xe9"}) {
        CTableDesign design(TempDir(), CTableDesign::kCreateNew, m_requests);
        ASSERT_TRUE(design.OpenOwnDictionary("").ok());
        CFieldEntry e = Entry("NAME", "Text", 10);
        // A valid field, so that the table name is the one reason left for a refusal.
        ASSERT_TRUE(design.OnAdd(e).ok());
        const CUserResult refused = design.OnOK(name);
        EXPECT_FALSE(refused.ok()) << name;
        CString expected;
        expected.Format(LoadResString(61701), name);
        EXPECT_EQ(refused.Texts(), std::vector<CString>{expected}) << name;
    }
    EXPECT_EQ(Bytes("orders_DEF.dbf"), dictionaryBefore);
    EXPECT_EQ(DbfreadDump(TempDir(), TempDir() + "orders.dbf"), "ID:N:6:0\n");
}

TEST_F(TableDesignCommit, SuppliedFieldNamesThatBreakTheTableStopTheCommit)
{
    CreateThroughDesign("stock", {Entry("ITEM", "Text", 10)});
    const std::string before = Bytes("stock.dbf");
    for (const char* name : {"ITEM", "ABCDEFGHIJKL"}) {
        CTableDesign design(TempDir(), CTableDesign::kModifyExisting, m_requests);
        ASSERT_TRUE(design.OpenOwnDictionary("stock").ok());
        // Pushed straight into the rows, past OnAdd and its checks, so OnOK has to catch the name
        // itself. ITEM is already taken, and the other name has 12 characters where 11 are too
        // many.
        design.FieldRows().push_back(
            std::make_unique<CDataDictionaryRow>(RowTexts({name, "Text", "10", "", "", "USER"}, "New")));
        design.FillFieldList();
        const CUserResult refused = design.OnOK();
        EXPECT_FALSE(refused.ok()) << name;
        CString expected;
        expected.Format(LoadResString(61702), name);
        EXPECT_EQ(refused.Texts(), std::vector<CString>{expected});
    }
    EXPECT_EQ(Bytes("stock.dbf"), before);
}

TEST_F(TableDesignCommit, CreateModesRefuseTheNameOfAnExistingTable)
{
    CreateThroughDesign("orders", {Entry("ID", "Number", 6), Entry("CITY", "Text", 10)});
    Data4* t = TableOpen(GetSharedCode4(), TempDir() + "orders");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(AppendValues(t, {"1", "Paris"}), 0);
    TableClose(t);
    const std::string dbfBefore = Bytes("orders.dbf");
    const std::string dictionaryBefore = Bytes("orders_DEF.dbf");
    // These three modes make a new table, so a name in use must not replace the old one. ORDERS
    // and " Orders " show that the comparison ignores case and outer blanks.
    for (int mode : {CTableDesign::kUseAsTemplate, CTableDesign::kCreateNew, CTableDesign::kImport}) {
        for (const char* name : {"orders", "ORDERS", " Orders "}) {
            CTableDesign design(TempDir(), mode, m_requests);
            ASSERT_TRUE(design.OpenOwnDictionary("").ok());
            CFieldEntry e = Entry("NAME", "Text", 12);
            ASSERT_TRUE(design.OnAdd(e).ok());
            const CUserResult refused = design.OnOK(name);
            EXPECT_FALSE(refused.ok()) << mode << " " << name;
            ASSERT_EQ(refused.notices.size(), 1u);
            EXPECT_NE(refused.Texts()[0].Find("already exists"), -1) << refused.Texts()[0].str();
        }
    }
    EXPECT_EQ(Bytes("orders.dbf"), dbfBefore);
    EXPECT_EQ(Bytes("orders_DEF.dbf"), dictionaryBefore);
    EXPECT_FALSE(FileExists(TempDir() + "ordersTempTbl.dbf"));
}

} // namespace
