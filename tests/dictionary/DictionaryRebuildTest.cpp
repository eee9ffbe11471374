// Creating and rebuilding data tables from dictionary rows: records carried over through a
// renamed, dropped, narrowed and new column and a memo (checked with python3-dbfread), type
// changes through text, a failed rebuild that leaves table and dictionary as they were, and the
// next free number of a counter column.

#include <algorithm>

#include "data/DictionaryFormat.h"
#include "data/SharedCode4.h"
#include "data/TableFunctions.h"
#include "platform/core/Paths.h"
#include "platform/core/UserPrompt.h"
#include "tests/dictionary/DictionaryTestSupport.h"

namespace {

// Data tables are created, filled and then rebuilt from changed dictionary rows, and the resulting
// files are compared with exact dumps or with their earlier bytes. A typical test creates table
// and dictionary, empties the row array, adds records, closes the table, loads the dictionary,
// edits rows and their status, and calls CreateDataTable or CommitTableAndDictionary. The first
// rebuilds the table alone; the second also saves the dictionary, and only after the table has
// succeeded. The last two tests cover the helpers for the next counter number and for assigning a
// text to a field by its type.
class DictionaryRebuild : public TwTest
{
protected:
    // Uses EXPECT because an ASSERT cannot stand in a function that returns a value. The test
    // therefore goes on after a failed open, with a null table.
    Data4* Open(const CString& name)
    {
        Data4* t = TableOpen(GetSharedCode4(), name);
        EXPECT_NE(t, nullptr) << name.str();
        return t;
    }

    // The files of the folder, for checking that no side file is left behind.
    std::vector<std::string> Files()
    {
        std::vector<std::string> names;
        for (const CString& name : ListFolder(TempDir(), "*"))
            names.push_back(name.str());
        return names;
    }
};

// Finds the first data row with this name, which matters where option rows share it. On a miss it
// records a failure and returns the label row, so that the reference is valid; the array must
// therefore not be empty. The array holds pointers, so the reference survives later AddRow calls,
// but not the removal of the row.
CDataDictionaryRow& RowNamed(CDataDictionaryRowArray& rows, const char* name)
{
    for (size_t i = 1; i < rows.size(); ++i)
        if ((*rows[i])[DD_NAME] == name) return *rows[i];
    ADD_FAILURE() << "no row " << name;
    return *rows[0];
}

TEST_F(DictionaryRebuild, NewTableFollowsTheRows)
{
    CDataDictionaryRowArray rows;
    CString table = TempDir() + "shop.dbf";
    CDataDictionary dictionary(&rows, table);
    // A table without columns is refused with 1, which is distinct from -1 for a missing name.
    EXPECT_EQ(dictionary.CreateDataTable(table), 1); // only the header row
    dictionary.AddRow(RowTexts({"ID", "Autonumber", "6", "1"}));
    dictionary.AddRow(RowTexts({"PRICE", "Currency", "8", "NoKey"}));
    // The type word is in lower case on purpose; it must still be recognised.
    dictionary.AddRow(RowTexts({"BORN", "date", "8", "DuplicateAllowed", "Descending"}));
    dictionary.AddRow(RowTexts({"SKU", "Text", "12", "DuplicateNotAllowed"}));
    dictionary.AddRow(RowTexts({"KIND", "Text", "4", "7"}));
    dictionary.AddRow(RowTexts({"KIND", "", "", "", "", "Option"}));
    dictionary.AddRow(RowTexts({"GONE", "Text", "4", "", "", "User"}));
    (*rows.back())[DD_FIELDSTATUS] = "Delete";
    dictionary.AddRow(RowTexts({"", "Text", "4"})); // no name: not added
    // The label row and seven added ones. The option row and the one marked for deletion count
    // here, although neither becomes a column.
    ASSERT_EQ(rows.size(), 8u);

    ASSERT_EQ(dictionary.CreateDataTable(table), 0);
    std::string out = DbfreadDump(TempDir(), TempDir() + "shop.dbf");
    // Currency becomes a numeric column with 2 decimals, and a date is kept as text of 8
    // characters. KIND appears once in spite of its option row, and GONE is left out.
    EXPECT_EQ(out.substr(0, out.find('\n')), "ID:N:6:0 PRICE:N:8:2 BORN:C:8:0 SKU:C:12:0 KIND:C:4:0");

    Data4* t = Open(TempDir() + "shop");
    std::vector<std::string> tags;
    // Passing null starts the walk through the tags, and a null result ends it. Each entry reads
    // name:unique:descending.
    for (Tag4* tag = TableTagNext(t, nullptr); tag; tag = TableTagNext(t, tag))
        tags.push_back(std::string(TagName(tag)) + ":" + std::to_string(TagUnique(tag)) + ":" +
                       std::to_string(TagDescending(tag)));
    std::sort(tags.begin(), tags.end());
    // Sorted above, so the order of the tags does not matter. The primary key and
    // DuplicateNotAllowed give unique value 20, DuplicateAllowed gives 0. PRICE with "NoKey" and
    // KIND with the unknown code 7 get no tag.
    EXPECT_EQ(tags, (std::vector<std::string>{"BORN_TAG:0:1", "ID_TAG:20:0", "SKU_TAG:20:0"}));
    TableClose(t);

    EXPECT_EQ(dictionary.CreateDataTable(""), -1);
    const CUserResult told = dictionary.TakeNotices();
    EXPECT_EQ(told.Texts(),
              std::vector<CString>{"Unable to locate internal filename for database modification. Severe"});
    EXPECT_TRUE(dictionary.TakeNotices().notices.empty()); // each notice is handed over once
}

TEST_F(DictionaryRebuild, RebuildKeepsDataThroughRenameDropNarrowNewAndMemo)
{
    CDataDictionaryRowArray rows;
    CString table = TempDir() + "orders";
    CreateTableWithDictionary(rows, table,
                              {{"ID", "Autonumber", "6", "PrimaryKey"},
                               {"CITY", "Text", "20", "DuplicateAllowed"},
                               {"NOTE", "Memo", "10"},
                               {"OLD", "Text", "10"},
                               {"PRICE", "Currency", "8"},
                               {"NAME", "Text", "15"}});
    // Starts from an empty array, so that what is loaded below can only come from the dictionary
    // file.
    rows.clear();
    // 709 characters with a line break inside, far longer than the column width of 10, which does
    // not limit a memo's text.
    const std::string longMemo = std::string(700, 'x') + "\r\nthe end";
    Data4* t = Open(table);
    ASSERT_EQ(AppendValues(t, {"1", "Springfield", longMemo, "drop me", "12.34", "Alexander Ham"}), 0);
    ASSERT_EQ(AppendValues(t, {"2", "Shelbyville", "short", "drop", "0.5", "Bo"}), 0);
    ASSERT_EQ(AppendValues(t, {"3", "Ogdenville", "marked", "x", "1", "Deleted One"}), 0);
    // Marks the record just appended, number 3, so this has to come before the next append. A
    // marked record stays in the file.
    TableDelete(t);
    // Empty values, to see that a rebuild keeps them empty and does not turn the price into 0.
    ASSERT_EQ(AppendValues(t, {"4", "", "", "", "", ""}), 0);
    TableClose(t);

    // The design: CITY renamed TOWN (in the form wizard's spelling), OLD dropped, NAME narrowed
    // to 5, ZIP added.
    CDataDictionary dictionary(&rows, TempDir() + "orders_def.dbf");
    ASSERT_EQ(rows.size(), 7u);
    CDataDictionaryRow& city = RowNamed(rows, "CITY");
    // The field number is the column's place in the table on disk. It still points to the old CITY
    // data once the name in the row is TOWN.
    EXPECT_EQ(city[DD_FIELDNUMBER], "2");
    city[DD_NAME] = "TOWN";
    city[DD_FIELDSTATUS] = "MODIFIED";
    RowNamed(rows, "OLD")[DD_FIELDSTATUS] = "Delete";
    CDataDictionaryRow& name = RowNamed(rows, "NAME");
    name[DD_LENGTH] = "5";
    name[DD_FIELDSTATUS] = "Modify";
    dictionary.AddRow(RowTexts({"ZIP", "Text", "10"}));

    // Starts at a value that is not a result, so the 0 checked below must have been set by the
    // call.
    int dictionaryResult = 99;
    // The dictionary's file name is passed, and the data table's name, orders, is derived from it.
    // The return value speaks for the table, the out parameter for the dictionary.
    ASSERT_EQ(dictionary.CommitTableAndDictionary(TempDir() + "orders_def.dbf", dictionaryResult), 0);
    EXPECT_EQ(dictionaryResult, 0);

    std::string out = DbfreadDump(TempDir(), TempDir() + "orders.dbf");
    // Values are cut to the new width: "Alexander Ham" becomes "Alexa". Record 3 is missing
    // because dbfread lists marked records separately. Empty numbers and memos read as None, empty
    // texts as ''.
    EXPECT_EQ(out, "ID:N:6:0 TOWN:C:20:0 NOTE:M:10:0 PRICE:N:8:2 NAME:C:5:0 ZIP:C:10:0\n"
                   "ID=1|TOWN='Springfield'|NOTE='" +
                       std::string(700, 'x') +
                       "\\r\\nthe end'|PRICE=12.34|NAME='Alexa'|ZIP=''\n"
                       "ID=2|TOWN='Shelbyville'|NOTE='short'|PRICE=0.5|NAME='Bo'|ZIP=''\n"
                       "ID=4|TOWN=''|NOTE=None|PRICE=None|NAME=''|ZIP=''\n");
    // The marked record stays marked.
    std::string deleted = RunPython(TempDir(), "import dbfread\n"
                                               "print([(r['ID'], r['TOWN']) for r in dbfread.DBF('" +
                                                   std::string((TempDir() + "orders.dbf").str()) + "').deleted])\n");
    EXPECT_EQ(deleted, "[(3, 'Ogdenville')]\n");

    // Its index holds the new layout's tags; no side file is left.
    std::string tags;
    ASSERT_EQ(RunCommand("index_dump --type=char " + std::string((TempDir() + "orders.cdx").str()) + " 2>&1", &tags),
              0);
    // The tag follows the new column name; no CITY_TAG is left over.
    EXPECT_EQ(tags, "ID_TAG\nTOWN_TAG\n");
    // The memo file stays because NOTE is still a memo column. The script comes from the Python
    // checks above, not from the rebuild.
    EXPECT_EQ(Files(), (std::vector<std::string>{"orders.cdx", "orders.dbf", "orders.fpt", "orders_DEF.cdx",
                                                 "orders_DEF.dbf", "script.py"}));

    // The dictionary now describes the new table.
    rows.clear();
    CDataDictionaryRowArray reread;
    CDataDictionary check(&reread, TempDir() + "ORDERS_DEF.DBF");
    std::vector<std::string> names;
    for (size_t i = 1; i < reread.size(); ++i)
        names.push_back((*reread[i])[DD_NAME].str());
    // The dropped column is gone, the renamed one kept its place, and the new one stands last.
    EXPECT_EQ(names, (std::vector<std::string>{"ID", "TOWN", "NOTE", "PRICE", "NAME", "ZIP"}));
}

TEST_F(DictionaryRebuild, TypeChangesConvertThroughText)
{
    CDataDictionaryRowArray rows;
    CString table = TempDir() + "conv";
    CreateTableWithDictionary(
        rows, table, {{"CODE", "Number", "5"}, {"NOTE", "Memo", "10"}, {"TITLE", "Text", "10"}, {"FLAG", "Text", "3"}});
    rows.clear();
    Data4* t = Open(table);
    // The second record is mostly empty, to show what each conversion makes of nothing.
    ASSERT_EQ(AppendValues(t, {"42", "a long memo text", "Hello", "YES"}), 0);
    ASSERT_EQ(AppendValues(t, {"", "", "", "NO"}), 0);
    TableClose(t);

    CDataDictionary dictionary(&rows, TempDir() + "conv_DEF");
    struct Change
    {
        const char* name;
        const char* type;
        // CODE and NOTE become narrower as well as changing type, so conversion and cutting are
        // tested together.
        const char* length;
    } changes[] = {{"CODE", "Text", "4"}, {"NOTE", "Text", "6"}, {"TITLE", "Memo", "10"}, {"FLAG", "Yes/No", "1"}};
    for (const Change& c : changes) {
        CDataDictionaryRow& row = RowNamed(rows, c.name);
        row[DD_TYPE] = c.type;
        row[DD_LENGTH] = c.length;
        // A changed row is marked like this before the rebuild, as a user's edit would be.
        row[DD_FIELDSTATUS] = "Modify";
    }
    ASSERT_EQ(dictionary.CreateDataTable(TempDir() + "conv_DEF"), 0);
    std::string out = DbfreadDump(TempDir(), TempDir() + "conv.dbf");
    // The number arrives as '42' without padding, and an empty number as '' rather than '0'. The
    // memo is cut to its first 6 characters, "a long". "YES" becomes true and "NO" false; an empty
    // text leaves the memo empty.
    EXPECT_EQ(out, "CODE:C:4:0 NOTE:C:6:0 TITLE:M:10:0 FLAG:L:1:0\n"
                   "CODE='42'|NOTE='a long'|TITLE='Hello'|FLAG=True\n"
                   "CODE=''|NOTE=''|TITLE=None|FLAG=False\n");
}

TEST_F(DictionaryRebuild, FailedRebuildLeavesTableAndDictionaryAsTheyWere)
{
    CDataDictionaryRowArray rows;
    CString table = TempDir() + "people";
    CreateTableWithDictionary(rows, table, {{"NAME", "Text", "10"}, {"CITY", "Text", "10"}});
    rows.clear();
    Data4* t = Open(table);
    ASSERT_EQ(AppendValues(t, {"Ann", "Paris"}), 0);
    ASSERT_EQ(AppendValues(t, {"Bob", "Paris"}), 0);
    TableClose(t);
    // Called on the spot, so that the bytes to compare with can be constant.
    const std::string dbfBefore = [&] {
        std::string bytes;
        ReadWholeFile(TempDir() + "people.dbf", bytes);
        return bytes;
    }();
    std::string dictionaryBefore;
    ReadWholeFile(TempDir() + "people_DEF.dbf", dictionaryBefore);

    // CITY as primary key: the two Paris records cannot both be carried over.
    CDataDictionary dictionary(&rows, TempDir() + "people_DEF.dbf");
    CDataDictionaryRow& city = RowNamed(rows, "CITY");
    // A primary key needs a unique tag, and "Paris" occurs twice. The rebuild must fail rather
    // than drop Bob's record.
    city[DD_KEYTYPE] = "PrimaryKey";
    city[DD_FIELDSTATUS] = "Modify";
    int dictionaryResult = 0;
    EXPECT_EQ(dictionary.CommitTableAndDictionary(TempDir() + "people_DEF.dbf", dictionaryResult), 3);
    // The table comes first. Had the dictionary been saved in spite of the failure, it would
    // describe a key the table does not have.
    EXPECT_EQ(dictionaryResult, CDataDictionary::kDictionaryNotWritten);

    std::string bytes;
    ReadWholeFile(TempDir() + "people.dbf", bytes);
    EXPECT_EQ(bytes, dbfBefore);
    ReadWholeFile(TempDir() + "people_DEF.dbf", bytes);
    EXPECT_EQ(bytes, dictionaryBefore);
    // Neither column had a key, so the table had no index before. One found here would be left
    // over from the failed attempt.
    EXPECT_FALSE(FileExists(TempDir() + "people.cdx"));
    std::string out = DbfreadDump(TempDir(), TempDir() + "people.dbf");
    EXPECT_EQ(out, "NAME:C:10:0 CITY:C:10:0\nNAME='Ann'|CITY='Paris'\nNAME='Bob'|CITY='Paris'\n");
}

TEST_F(DictionaryRebuild, ReplacementThatCannotFinishPutsTheOldFilesBack)
{
    CDataDictionaryRowArray rows;
    CString table = TempDir() + "stock";
    CreateTableWithDictionary(rows, table, {{"ITEM", "Text", "8", "DuplicateAllowed"}});
    rows.clear();
    Data4* t = Open(table);
    ASSERT_EQ(AppendValues(t, {"bolt"}), 0);
    TableClose(t);
    std::string dbfBefore, cdxBefore;
    ReadWholeFile(TempDir() + "stock.dbf", dbfBefore);
    ReadWholeFile(TempDir() + "stock.cdx", cdxBefore);
    // The old index cannot be moved aside: a folder holds its side name.
    WriteTempFile("stock.cdx.old/keep", "x");

    CDataDictionary dictionary(&rows, TempDir() + "stock_DEF.dbf");
    // The memo column means that the rebuilt table has a memo file, which the old one lacks, so
    // there is one more file to take back.
    dictionary.AddRow(RowTexts({"NOTE", "Memo", "10"}));
    // Result 3, the same as for records that cannot be carried over. The table was rebuilt, but
    // the exchange of the files stopped at the index.
    EXPECT_EQ(dictionary.CreateDataTable(TempDir() + "stock"), 3);

    std::string bytes;
    ReadWholeFile(TempDir() + "stock.dbf", bytes);
    EXPECT_EQ(bytes, dbfBefore);
    ReadWholeFile(TempDir() + "stock.cdx", bytes);
    EXPECT_EQ(bytes, cdxBefore);
    // The old table had no memo file, so none may be left under its name, and a data file already
    // moved aside must be back in place.
    EXPECT_FALSE(FileExists(TempDir() + "stock.fpt"));
    EXPECT_FALSE(FileExists(TempDir() + "stock.dbf.old"));
    EXPECT_EQ(DbfreadDump(TempDir(), TempDir() + "stock.dbf"), "ITEM:C:8:0\nITEM='bolt'\n");
    // The rebuilt table stays beside it, complete.
    EXPECT_EQ(DbfreadDump(TempDir(), TempDir() + "stockTempTbl.dbf"),
              "ITEM:C:8:0 NOTE:M:10:0\nITEM='bolt'|NOTE=None\n");
}

TEST_F(DictionaryRebuild, UnreadableTableIsNotReplacedByAnEmptyOne)
{
    CDataDictionaryRowArray rows;
    CString table = TempDir() + "broken";
    CreateTableWithDictionary(rows, table, {{"ITEM", "Text", "8", "DuplicateAllowed"}});
    rows.clear();
    Data4* t = Open(table);
    ASSERT_EQ(AppendValues(t, {"bolt"}), 0);
    TableClose(t);
    // The data file is intact, but its index is now 100 bytes of garbage, so the table cannot be
    // opened although it exists.
    WriteTempFile("broken.cdx", std::string(100, '\xff'));
    std::string dbfBefore;
    ReadWholeFile(TempDir() + "broken.dbf", dbfBefore);

    CDataDictionary dictionary(&rows, TempDir() + "broken_DEF.dbf");
    dictionary.AddRow(RowTexts({"NOTE", "Text", "10"}));
    int dictionaryResult = 0;
    // Result 2 tells an existing table that cannot be read from the failures answered with 3.
    // Taking it for a missing table would put an empty one in its place and lose "bolt".
    EXPECT_EQ(dictionary.CommitTableAndDictionary(TempDir() + "broken_DEF.dbf", dictionaryResult), 2);
    EXPECT_EQ(dictionaryResult, CDataDictionary::kDictionaryNotWritten);
    std::string bytes;
    ReadWholeFile(TempDir() + "broken.dbf", bytes);
    EXPECT_EQ(bytes, dbfBefore);
}

TEST_F(DictionaryRebuild, EmptyTableIsReplacedAndStaleSideFilesAreNotTaken)
{
    CDataDictionaryRowArray rows;
    CString table = TempDir() + "Empty";
    CreateTableWithDictionary(rows, table, {{"A", "Text", "5"}, {"B", "Memo", "10"}});
    rows.clear();
    // A leftover index of an earlier, interrupted rebuild.
    WriteTempFile("EmptyTempTbl.cdx", "garbage");

    CDataDictionary dictionary(&rows, TempDir() + "empty_def.dbf");
    RowNamed(rows, "B")[DD_FIELDSTATUS] = "Delete";
    dictionary.AddRow(RowTexts({"C", "Number", "4"}));
    // The name is passed in lower case, yet the files keep the spelling "Empty" in which they were
    // created.
    ASSERT_EQ(dictionary.CreateDataTable(TempDir() + "empty.dbf"), 0);
    std::string out = DbfreadDump(TempDir(), TempDir() + "Empty.dbf");
    EXPECT_EQ(out, "A:C:5:0 C:N:4:0\n");
    // The memo file of the old layout went with it; nothing of the rebuild is left.
    EXPECT_EQ(Files(), (std::vector<std::string>{"Empty.dbf", "Empty_DEF.cdx", "Empty_DEF.dbf", "script.py"}));
}

TEST_F(DictionaryRebuild, HighestFieldValue)
{
    Code4& code = GetSharedCode4();
    // The name serves as file name and label, the type is that of the ID column, and next is the
    // number expected after the stored values.
    struct Case
    {
        const char* name;
        char type;
        std::vector<std::string> values;
        double next;
    } cases[] = {
        {"numbers", 'N', {"1", "2", "7"}, 8}, {"empty", 'N', {}, 1},
        {"texts", 'C', {"9", "10"}, 11},      {"aligned", 'C', {"   9", "10  ", " 3", ""}, 11},
        {"negative", 'N', {"-5", "0"}, 1},
    };
    for (const Case& c : cases) {
        Field4info fields(code);
        fields.add("ID", c.type, 6, 0);
        fields.add("X", 'C', 2, 0);
        code.safety = 0;
        Data4* t = TableCreate(code, TempDir() + c.name, fields, nullptr);
        ASSERT_NE(t, nullptr);
        for (const std::string& v : c.values) {
            TableAppendStart(t, 0);
            TableBlank(t);
            // Stored as given, so right-aligned texts stay right-aligned.
            TableField(t, 1)->assign(v);
            ASSERT_EQ(TableAppend(t), 0);
        }
        TableClose(t);
        CUserResult told;
        EXPECT_EQ(GetHighestFieldValue(TempDir() + c.name, "ID", told), c.next) << c.name;
        // The extension and the case of both names make no difference.
        EXPECT_EQ(GetHighestFieldValue(TempDir() + c.name + ".DBF", "id", told), c.next) << c.name;
        EXPECT_TRUE(told.notices.empty()) << c.name;
    }

    CUserResult told;
    // 0 stands for failure, whereas an empty table gives 1. A missing table and an unknown column
    // each leave one notice.
    EXPECT_EQ(GetHighestFieldValue(TempDir() + "absent", "ID", told), 0);
    EXPECT_EQ(GetHighestFieldValue(TempDir() + "numbers", "NOPE", told), 0);
    EXPECT_EQ(told.notices.size(), 2u);
}

TEST_F(DictionaryRebuild, AssignField4ValueByType)
{
    Code4& code = GetSharedCode4();
    Field4info fields(code);
    fields.add("C", 'C', 6, 0);
    fields.add("N", 'N', 8, 2);
    fields.add("F", 'F', 8, 3);
    fields.add("L", 'L', 1, 0);
    fields.add("D", 'D', 8, 0);
    fields.add("M", 'M', 10, 0);
    code.safety = 0;
    Data4* t = TableCreate(code, TempDir() + "assign", fields, nullptr);
    ASSERT_NE(t, nullptr);
    TableAppendStart(t, 0);
    TableBlank(t);
    const char* values[] = {"abcdefgh", "12.345abc", "-1.5", "Yes", "20240229", "memo text"};
    // Fields are counted from 1, the values from 0.
    for (int i = 0; i < 6; ++i)
        AssignField4Value(TableField(t, i + 1), values[i]);
    // A null field, as an unsuccessful lookup may give, must be ignored without disturbing the
    // record being built.
    AssignField4Value(nullptr, "ignored");
    ASSERT_EQ(TableAppend(t), 0);
    TableClose(t);
    std::string out = DbfreadDump(TempDir(), TempDir() + "assign.dbf");
    // The text is cut to 6 characters. For a number the leading part counts and is rounded to the
    // field's decimals: "12.345abc" gives 12.35 with 2 decimals. "Yes" becomes true, and the date
    // is given as year, month and day without separators.
    EXPECT_EQ(out, "C:C:6:0 N:N:8:2 F:F:8:3 L:L:1:0 D:D:8:0 M:M:10:0\n"
                   "C='abcdef'|N=12.35|F=-1.5|L=True|D=datetime.date(2024, 2, 29)|M='memo text'\n");
}

} // namespace
