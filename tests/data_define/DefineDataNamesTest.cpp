// Table names of the Define Data dialogs: the characters a new name keeps, the names a table may
// not have, the 128-character path rule, and the tables a folder lists.

#include "data/DefineDataFlow.h"
#include "data/TableNames.h"
#include "tests/tabledesign/TableDesignTestSupport.h"

#include "data/SharedCode4.h"
#include "platform/core/Paths.h"

namespace {

// Adds to TwTest one helper that puts a real table on disk, so the name checks below meet actual
// files in the temporary folder.
class DefineDataNames : public TwTest
{
protected:
    void MakeTable(const char* name)
    {
        // The dictionary is handed the address of rows, so rows is declared first and outlives it.
        // The header row goes in before AddRow adds the ID field.
        CDataDictionaryRowArray rows;
        CDataDictionary dictionary(&rows, "");
        rows.push_back(CDataDictionaryRow::MakeHeaderRow());
        dictionary.AddRow(RowTexts({"ID", "Number", "6"}));
        // ASSERT_EQ returns from this helper alone: after a failure here the calling test still
        // runs on, without its table.
        ASSERT_EQ(dictionary.CreateDataTable(TempDir() + name), 0);
    }
};

TEST_F(DefineDataNames, TypedCharactersOutsideTheRuleBecomeUnderscores)
{
    struct Case
    {
        const char* typed;
        const char* shown;
        // The position just after the last replaced character, or -1 when nothing was replaced. In
        // "my table!" both the blank at index 2 and the "!" at index 8 change, so 9 is expected.
        int caret;
    } cases[] = {
        {"my table!", "my_table_", 9},
        {"orders_2", "orders_2", -1},
        {"caf\xe9 x", "caf\xe9_x", 5}, // the accented letter stays for OK to refuse with the rule
        {"a/b", "a_b", 2},
        {"", "", -1},
    };
    for (const Case& c : cases) {
        CString name = c.typed;
        // Starts at 0, so an expected -1 has to be written by the call itself.
        int caret = 0;
        EXPECT_EQ(FilterTableNameChars(name, &caret), c.caret != -1) << c.typed;
        EXPECT_EQ(name, CString(c.shown));
        EXPECT_EQ(caret, c.caret) << c.typed;
    }
}

TEST_F(DefineDataNames, NewNamesAreCheckedAgainstTheFolder)
{
    // This table gives the kExists rows something to collide with; "ORDERS" must collide too,
    // whatever the file system thinks of case.
    MakeTable("orders");
    struct Case
    {
        // Blanks around a name are trimmed before the check, so "  shop  " passes and "   " counts
        // as empty, while a blank inside, as in "my shop", is refused.
        const char* name;
        TableNameCheck::Result result;
    } cases[] = {
        {"shop", TableNameCheck::kAccepted},
        {"  shop  ", TableNameCheck::kAccepted},
        {"", TableNameCheck::kEmpty},
        {"   ", TableNameCheck::kEmpty},
        {"orders", TableNameCheck::kExists},
        {"ORDERS", TableNameCheck::kExists},
        {"shop_DEF", TableNameCheck::kReserved},
        {"shopTempTbl", TableNameCheck::kReserved},
        {"shoptemptbl", TableNameCheck::kReserved},
        {"my shop", TableNameCheck::kReserved},
        {"../shop", TableNameCheck::kReserved},
        {"shop.dbf", TableNameCheck::kReserved},
        {"Gr\xf6\xdf"
         "e",
         TableNameCheck::kReserved},
    };
    for (const Case& c : cases) {
        TableNameCheck check = CheckNewTableName(TempDir(), c.name);
        EXPECT_EQ(check.result, c.result) << c.name;
        // A message must come with every refusal and never with an accepted name.
        EXPECT_EQ(check.message.IsEmpty(), c.result == TableNameCheck::kAccepted) << c.name;
    }
    // The caller gets the trimmed name back and should use that one, not what was typed.
    EXPECT_EQ(CheckNewTableName(TempDir(), "  shop ").name, CString("shop"));
    EXPECT_EQ(CheckNewTableName(TempDir(), "orders").message,
              "The database " + TempDir() + "orders already exists, please choose a different name");
    EXPECT_EQ(CheckNewTableName(TempDir(), "").message, CString("Please enter table name."));
}

TEST_F(DefineDataNames, AnAccentedTableNameIsRefusedWithTheRule)
{
    // Typed, the letters stay as they are; OK refuses the name and says which characters a
    // table name may hold, so nothing is lost or changed without the user seeing why.
    CString typed = "Gr\xf6\xdf"
                    "e";
    int caret = 0;
    EXPECT_FALSE(FilterTableNameChars(typed, &caret));
    // The literal is split because a hex escape takes all the hex digits that follow: unsplit,
    // \xdf would take the "e" too.
    EXPECT_EQ(typed, CString("Gr\xf6\xdf"
                             "e"));
    const TableNameCheck check = CheckNewTableName(TempDir(), typed);
    EXPECT_EQ(check.result, TableNameCheck::kReserved);
    EXPECT_EQ(check.message, CString("The table name (Gr\xf6\xdf"
                                     "e) can't be used: a table name is made of the "
                                     "letters A to Z, the digits 0 to 9 and \"_\", and does not end in \"_DEF\" or "
                                     "\"TempTbl\".\nPlease choose another name."));
}

TEST_F(DefineDataNames, PathsLongerThan128CharactersAreCut)
{
    // Grows the folder to about 120 characters so that the name decides which side of the limit
    // the path falls on. From a short temporary path it ends at 121 with the slash, which leaves
    // room for 7. The folder is never created, so the check must work without it.
    CString folder = TempDir() + "db/";
    while (folder.GetLength() < 120)
        folder += "x";
    folder += "/";
    const int room = 128 - folder.GetLength();
    ASSERT_GT(room, 0);
    CString fits(std::string(static_cast<size_t>(room), 'a').c_str());
    EXPECT_EQ(CheckNewTableName(folder, fits).result, TableNameCheck::kAccepted);

    // One character over the limit: the path would be 129 long, and the name comes back cut to the
    // part that fits.
    TableNameCheck longer = CheckNewTableName(folder, fits + "b");
    EXPECT_EQ(longer.result, TableNameCheck::kCut);
    EXPECT_EQ(longer.name, fits);
    EXPECT_EQ(longer.message, CString("Due to ODBC and directory limitations you have reached\nthe maximum number of "
                                      "characters for the table name."));

    // With its slash this folder is 129 characters, so not even a one-letter name has room and
    // there is nothing to cut.
    CString full(std::string(128, 'f').c_str());
    TableNameCheck none = CheckNewTableName(full + "/", "a");
    EXPECT_EQ(none.result, TableNameCheck::kFolderTooLong);
    EXPECT_NE(none.message.Find("Unable to save table name."), -1);
}

TEST_F(DefineDataNames, FoldersListTheirTablesWithoutDictionaries)
{
    // The files hold just "x", so the listing has to go by file name and cannot depend on reading
    // a table.
    for (const char* file : {"Products.DBF", "products_DEF.dbf", "orders.dbf", "notes.txt", "ST_X_def.DBF"})
        WriteTempFile(file, "x");
    // The order ignores case, since by byte value "Products" would come before "orders". The
    // extension is dropped and the name's own case is kept.
    EXPECT_EQ(ListTablesInFolder(TempDir()), (std::vector<CString>{"orders", "Products"}));
    EXPECT_TRUE(FolderHasTables(TempDir()));
    CreateFolder(TempDir() + "empty/");
    EXPECT_TRUE(ListTablesInFolder(TempDir() + "empty/").empty());
    EXPECT_FALSE(FolderHasTables(TempDir() + "empty/"));

    struct Case
    {
        // The extension goes first and then the dictionary ending, both in any case:
        // "orders_DEF.DBF" becomes "orders_DEF" and then "orders". In "a.dbf.txt" the ".dbf" is
        // not at the end, so it stays.
        const char* file;
        const char* table;
    } cases[] = {{"orders.dbf", "orders"},
                 {"orders_DEF.DBF", "orders"},
                 {"orders_def", "orders"},
                 {"orders", "orders"},
                 {"a.dbf.txt", "a.dbf.txt"}};
    for (const Case& c : cases) {
        CUserResult told;
        EXPECT_EQ(TableNameFromFile(c.file, told), CString(c.table)) << c.file;
        EXPECT_TRUE(told.notices.empty()) << c.file;
    }
    // An empty file name gives an empty table name and exactly one notice.
    CUserResult told;
    EXPECT_EQ(TableNameFromFile("", told), CString());
    EXPECT_EQ(told.Texts(),
              std::vector<CString>{"Unable to locate internal filename for database modification. Severe"});
}

} // namespace

namespace {

TEST(DefineDataFlow, ChoicesMapToModesAndFollowTheFolder)
{
    struct Case
    {
        // The last row's id, 1, belongs to no listed choice and falls back to creating a table,
        // which is allowed in both kinds of folder.
        int id;
        int mode;
        bool withoutTables, withTables;
    } cases[] = {
        {IDC_CREATE_NEW_TABLE, kDefineCreateTable, true, true},
        {IDC_MODIFY_TABLE, kDefineModifyTable, false, true},
        {IDC_USE_AS_TEMPLATE, kDefineUseAsTemplate, true, true},
        {IDC_IMPORT_TABLE, kDefineImportTable, true, true},
        {IDC_IMPORT_DATA, kDefineImportData, false, true},
        {IDC_ENTER_RECORDS, kDefineEnterRecords, false, true},
        {1, kDefineCreateTable, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DefineDataModeOfChoice(c.id), c.mode) << c.id;
        EXPECT_EQ(IsDefineDataChoiceEnabled(c.id, false), c.withoutTables) << c.id;
        EXPECT_EQ(IsDefineDataChoiceEnabled(c.id, true), c.withTables) << c.id;
    }
}

} // namespace
