// Reading and writing dictionaries: a table that does not exist, a table without a dictionary,
// a dictionary whose columns are stored in another order, the file outside tools see, and the
// rows WriteRows leaves out.

#include <functional>
#include <sstream>

#include "data/DictionaryFormat.h"
#include "data/SharedCode4.h"
#include "data/TableDesign.h"
#include "data/TableFunctions.h"
#include "platform/core/Paths.h"
#include "platform/core/UserPrompt.h"
#include "tests/dictionary/DictionaryTestSupport.h"

namespace {

// Each test writes real tables into a temporary folder, lets CDataDictionary load or rewrite them,
// and compares the in-memory rows, the files on disk or the notices with fixed expectations. Row 0
// of a row array holds the column labels, so data rows start at 1. The array is declared before
// the dictionary that works on it, because the dictionary empties it when it is destroyed. Files
// are checked through outside tools as well as by loading them again, so an error shared by
// reading and writing would still show.
class DictionaryLoad : public TwTest
{
};

// Collects one column of the data rows as plain texts, skipping the label row at index 0.
// Comparing the result with a whole vector checks the number of rows and their order along with
// the values.
std::vector<std::string> Column(const CDataDictionaryRowArray& rows, int column)
{
    std::vector<std::string> values;
    for (size_t i = 1; i < rows.size(); ++i)
        values.push_back((*rows[i])[column].str());
    return values;
}

TEST_F(DictionaryLoad, MissingTableGivesTheHeaderRowOnlyAndNoMessage)
{
    // Declared outside the inner block so that it outlives the dictionary and can be looked at
    // after the dictionary is gone.
    CDataDictionaryRowArray rows;
    {
        CDataDictionary dictionary(&rows, TempDir() + "nothing_DEF.dbf");
        ASSERT_EQ(rows.size(), 1u);
        for (int c = 0; c < DD_COLUMN_COUNT; ++c)
            EXPECT_EQ((*rows[0])[c], kDictionaryRowLabels[c]);
        EXPECT_EQ(dictionary.HasDictionaryFile(), 0);
        // Positions count from 1 and upper or lower case does not matter; 0 means that no such
        // column was found, so a caller must test for it before using the number as an index.
        EXPECT_EQ(dictionary.GetColumnIndex("NAME"), 1);
        EXPECT_EQ(dictionary.GetColumnIndex("optiondb"), 23);
        EXPECT_EQ(dictionary.GetColumnIndex("Field Number"), 0);
        EXPECT_TRUE(dictionary.Notices().empty());
    }
    EXPECT_TRUE(rows.empty()); // the dictionary deletes its rows
}

// Without a dictionary file the rows are derived from the table itself: its fields give name,
// type, length and decimals, and its tags give key type and sort order.
TEST_F(DictionaryLoad, TableWithoutDictionaryGivesSystemRowsWithKeysFromTags)
{
    Code4& code = GetSharedCode4();
    Field4info fields(code);
    fields.add("ID", 'N', 6, 0);
    fields.add("CUSTOMERNO", 'C', 12, 0);
    fields.add("PRICE", 'F', 9, 2);
    fields.add("BORN", 'D', 8, 0);
    fields.add("OK", 'L', 1, 0);
    fields.add("NOTE", 'M', 10, 0);
    fields.add("CITY", 'C', 20, 0);
    Tag4info tags(code);
    tags.add("ID_TAG", "ID", kNotDeletedFilter, 20, 0);
    // The tag name is cut to 10 characters, which removes the whole "_TAG" ending here. The key of
    // a long column name is found only if the lookup allows for that cut.
    tags.add("CUSTOMERNO_TAG", "CUSTOMERNO", kNotDeletedFilter, 0, 1); // stored as "CUSTOMERNO"
    tags.add("CITY", "CITY", kNotDeletedFilter, 0, 0);                 // not named after the rule
    code.safety = 0;
    Data4* table = TableCreate(code, TempDir() + "plain", fields, &tags);
    ASSERT_NE(table, nullptr);
    // Closed first, because the dictionary below opens the table by its path.
    TableClose(table);

    CDataDictionaryRowArray rows;
    CDataDictionary dictionary(&rows, TempDir() + "plain.dbf");
    EXPECT_EQ(dictionary.HasDictionaryFile(), 0);
    EXPECT_EQ(Column(rows, DD_NAME),
              (std::vector<std::string>{"ID", "CUSTOMERNO", "PRICE", "BORN", "OK", "NOTE", "CITY"}));
    // Rows derived from a table are marked "System", unlike rows added without a mark, which are
    // read back as "User".
    EXPECT_EQ(Column(rows, DD_INTERNAL), std::vector<std::string>(7, "System"));
    EXPECT_EQ(Column(rows, DD_TYPE),
              (std::vector<std::string>{"Number", "Text", "Currency", "Date", "Yes/No", "Memo", "Text"}));
    EXPECT_EQ(Column(rows, DD_LENGTH), (std::vector<std::string>{"6", "12", "9", "8", "1", "10", "20"}));
    // Zero decimals are shown as an empty text, so only PRICE with its 2 has an entry.
    EXPECT_EQ(Column(rows, DD_DECIMAL), (std::vector<std::string>{"", "", "2", "", "", "", ""}));
    // ID's tag was added with unique value 20 and reads as key type 1; CUSTOMERNO's has 0 and
    // reads as 3. CITY does have a tag, but its name is not CITY_TAG, so the column counts as
    // having no key.
    EXPECT_EQ(Column(rows, DD_KEYTYPE), (std::vector<std::string>{"1", "3", "", "", "", "", ""}));
    // The sort order comes from the same tag: CUSTOMERNO was added with descending 1. Columns
    // without a recognised tag stay empty here rather than getting 0.
    EXPECT_EQ(Column(rows, DD_SORTORDER), (std::vector<std::string>{"0", "1", "", "", "", "", ""}));
    EXPECT_EQ(Column(rows, DD_FIELDNUMBER), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(Column(rows, DD_FIELDSTATUS), std::vector<std::string>(7, "Read"));
    EXPECT_EQ(Column(rows, DD_NEWLOCATION), std::vector<std::string>(7, "0"));
}

TEST_F(DictionaryLoad, CreatedDictionaryHasTheExactColumnsAndItsTag)
{
    CDataDictionaryRowArray rows;
    CString table = TempDir() + "orders";
    // The texts of a row spec are, in order: name, type, length, key type, sort order and the
    // internal mark. Trailing ones may be left out.
    CreateTableWithDictionary(rows, table, {{"ID", "Autonumber", "6", "PrimaryKey"}, {"CITY", "Text", "20"}});
    CString dictionary = TempDir() + "orders_DEF.dbf";
    ASSERT_TRUE(FileExists(dictionary));
    ASSERT_TRUE(FileExists(TempDir() + "orders_DEF.cdx"));

    std::string info;
    ASSERT_EQ(RunCommand("dbf_dump --info " + std::string(dictionary.str()) + " 2>&1", &info), 0) << info;
    // Builds the column listing of dbf_dump from kDictionaryColumns: number, tab, name padded to
    // 16, type and width padded to 8 each, then 0 decimals. The paddings have to match the tool's
    // output exactly.
    std::string expected;
    int number = 1;
    for (const auto& column : kDictionaryColumns) {
        char line[80];
        std::snprintf(line, sizeof line, "%d.\t%-16s%-8c%-8d%d\n", number++, column.name, column.type, column.width, 0);
        expected += line;
    }
    // The text before the first column is skipped. The comparison then runs to the end of the
    // output, so a surplus column at the end of the file fails the test too.
    size_t at = info.find("1.\tNAME");
    ASSERT_NE(at, std::string::npos) << info;
    EXPECT_EQ(info.substr(at), expected);

    std::string records;
    ASSERT_EQ(RunCommand("dbf_dump --fs '|' " + std::string(dictionary.str()), &records), 0);
    // Makes one record as dbf_dump prints it: every file column separated by '|', blank unless
    // given. The DD_ number is used directly as the position in the file, so the test also fixes
    // that both orders agree. The index is not checked; pass only columns that are stored in the
    // file.
    auto line = [](std::vector<std::pair<int, const char*>> values) {
        std::vector<std::string> fields(kDictionaryFileColumns);
        for (const auto& [column, value] : values)
            fields[static_cast<size_t>(column)] = value;
        std::string text;
        for (size_t i = 0; i < fields.size(); ++i)
            text += (i ? "|" : "") + fields[i];
        return text + "\n";
    };
    // The key type is stored as the word it was given, "PrimaryKey". It becomes the code 1 only
    // when the dictionary is loaded.
    EXPECT_EQ(records, line({{DD_NAME, "ID"},
                             {DD_DESC, "The ID"},
                             {DD_INTERNAL, "User"},
                             {DD_TYPE, "Autonumber"},
                             {DD_LENGTH, "6"},
                             {DD_KEYTYPE, "PrimaryKey"}}) +
                           line({{DD_NAME, "CITY"},
                                 {DD_DESC, "The CITY"},
                                 {DD_INTERNAL, "User"},
                                 {DD_TYPE, "Text"},
                                 {DD_LENGTH, "20"}}));

    std::string tags;
    ASSERT_EQ(
        RunCommand("index_dump --type=char " + std::string((TempDir() + "orders_DEF.cdx").str()) + " 2>&1", &tags), 0);
    EXPECT_EQ(tags, "NAME_TAG\n");
    // With a tag name the tool lists the keys with their record numbers. They come sorted by name,
    // so CITY, record 2, stands before ID, record 1.
    std::string keys;
    ASSERT_EQ(
        RunCommand("index_dump --type=char " + std::string((TempDir() + "orders_DEF.cdx").str()) + " NAME_TAG 2>&1",
                   &keys),
        0);
    EXPECT_EQ(keys, "CITY 2\nID 1\n");

    // The data table's own tag.
    ASSERT_EQ(RunCommand("index_dump --type=char " + std::string((TempDir() + "orders.cdx").str()) + " 2>&1", &tags),
              0);
    // CITY was given no key type, so ID's tag is the only one.
    EXPECT_EQ(tags, "ID_TAG\n");
}

TEST_F(DictionaryLoad, PermutedDictionaryColumnsAreReadByName)
{
    // Columns in another order, two missing, one the program does not know.
    Code4& code = GetSharedCode4();
    Field4info fields(code);
    fields.add("EXTRA", 'C', 5, 0);
    // Runs backwards and leaves out the last two columns. With 23 file columns that makes 21, and
    // with EXTRA in front NAME, the first one normally, ends up at position 22.
    for (int i = kDictionaryFileColumns - 3; i >= 0; --i)
        fields.add(kDictionaryColumns[i].name, kDictionaryColumns[i].type, kDictionaryColumns[i].width, 0);
    code.safety = 0;
    Data4* table = TableCreate(code, TempDir() + "perm_def", fields, nullptr);
    ASSERT_NE(table, nullptr);
    // Writes into the record that is being built, so it may be called only between
    // TableAppendStart and TableAppend.
    auto put = [&](const char* field, const char* value) { TableFieldByName(table, field)->assign(value); };
    // Each row holds name, type, length, key type, sort order and internal mark. The spellings
    // differ on purpose: words in odd case, a key code that does not exist, and empty texts.
    const char* rowsIn[][6] = {{"ID", "Autonumber", "6", "PRIMARYKEY", "Descending", "User"},
                               {"SIZE", "Text", "4", "7", "0", "User"},
                               {"SIZE", "", "", "", "", "Option"},
                               {"PRICE", "Currency", "8", "duplicateallowed", "", "System"}};
    for (const auto& r : rowsIn) {
        TableAppendStart(table, 0);
        // Has to come before the assignments, since blanking the record afterwards would wipe
        // them.
        TableBlank(table);
        put("EXTRA", "xx");
        put("NAME", r[0]);
        put("TYPE", r[1]);
        put("LENGTH", r[2]);
        put("KEYTYPE", r[3]);
        put("SORTORDER", r[4]);
        put("INTERNAL", r[5]);
        put("DESC", "  padded desc  ");
        put("VALIDHIGH", "99");
        put("CHECKED", "T");
        ASSERT_EQ(TableAppend(table), 0);
    }
    TableClose(table);

    CDataDictionaryRowArray rows;
    // The file was created as "perm_def"; opening it in capitals checks that the name is found
    // whatever its case.
    CDataDictionary dictionary(&rows, TempDir() + "PERM_DEF.DBF");
    EXPECT_EQ(dictionary.HasDictionaryFile(), 1);
    EXPECT_EQ(dictionary.GetColumnIndex("NAME"), 22);
    // One of the two columns left out above. A missing column gives 0 here, and its values load as
    // empty texts.
    EXPECT_EQ(dictionary.GetColumnIndex("VALIDMSG"), 0);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(Column(rows, DD_NAME), (std::vector<std::string>{"ID", "SIZE", "SIZE", "PRICE"}));
    EXPECT_EQ(Column(rows, DD_TYPE), (std::vector<std::string>{"Autonumber", "Text", "", "Currency"}));
    EXPECT_EQ(Column(rows, DD_LENGTH), (std::vector<std::string>{"6", "4", "", "8"}));
    // Key words are turned into codes without regard to case: "PRIMARYKEY" gives 1 and
    // "duplicateallowed" gives 3. The unknown code 7 and the empty text both give -1, not the
    // empty text that a table without a dictionary shows.
    EXPECT_EQ(Column(rows, DD_KEYTYPE), (std::vector<std::string>{"1", "-1", "-1", "3"}));
    // "Descending" gives 1; "0" and an empty text give 0.
    EXPECT_EQ(Column(rows, DD_SORTORDER), (std::vector<std::string>{"1", "0", "0", "0"}));
    EXPECT_EQ(Column(rows, DD_DESC), std::vector<std::string>(4, "padded desc"));
    EXPECT_EQ(Column(rows, DD_VALIDHIGH), std::vector<std::string>(4, "99"));
    EXPECT_EQ(Column(rows, DD_CHECKED), std::vector<std::string>(4, "T"));
    EXPECT_EQ(Column(rows, DD_VALIDMSG), std::vector<std::string>(4, ""));
    // Option rows describe no column of the table, so they get 0 and use up no number: PRICE is
    // the fourth row but field 3.
    EXPECT_EQ(Column(rows, DD_FIELDNUMBER), (std::vector<std::string>{"1", "2", "0", "3"}));
    EXPECT_EQ(Column(rows, DD_FIELDSTATUS), std::vector<std::string>(4, "Read"));

    // Records go back through the column indexes into the file's own order.
    std::vector<CString> record;
    // The record uses the 1-based positions of this file, not the DD_ order, hence NAME in slot
    // 22. The file has 22 columns, so slot 25 lies beyond them and holds a value kept only in
    // memory, the status.
    ASSERT_EQ(dictionary.GetFieldRow(record, 1), 1);
    EXPECT_EQ(record[22], "ID");
    EXPECT_EQ(record[25], "Read");
    record[22] = "IDENT";
    ASSERT_EQ(dictionary.SetFieldRow(record, 1), 1);
    EXPECT_EQ((*rows[1])[DD_NAME], "IDENT");
    // Only rows 1 to 4 exist. A row number past the end is answered with 0.
    EXPECT_EQ(dictionary.GetFieldRow(record, 5), 0);

    // Written back into the permuted file, by name; the unknown column stays blank.
    ASSERT_EQ(dictionary.WriteRows(TempDir() + "perm_def.dbf"), 1);
    std::string out = DbfreadDump(TempDir(), TempDir() + "perm_def.dbf");
    std::istringstream lines(out);
    std::string line;
    std::getline(lines, line);
    // The first line of the dump lists the layout. EXTRA still leads it, so the file kept its own
    // column order.
    EXPECT_EQ(line.substr(0, 12), "EXTRA:C:5:0 ");
    std::getline(lines, line);
    // The old records held "xx" here. The rows have no place for an unknown column, so its content
    // is lost when the records are written again.
    EXPECT_NE(line.find("EXTRA=''"), std::string::npos) << line;
    EXPECT_NE(line.find("NAME='IDENT'"), std::string::npos) << line;
    // Loaded as "PRIMARYKEY", written back as the code.
    EXPECT_NE(line.find("KEYTYPE='1'"), std::string::npos) << line;
    EXPECT_NE(line.find("CHECKED=True"), std::string::npos) << line;
}

TEST_F(DictionaryLoad, WriteRowsLeavesOutDeletedRowsAndKeepsOptionRows)
{
    CDataDictionaryRowArray rows;
    {
        CDataDictionary made(&rows, TempDir() + "form");
        // Three COLOR rows, then three NOTE rows that differ only in their mark: two without one
        // and one "System".
        for (const RowSpec& spec : std::vector<RowSpec>{{"COLOR", "Text", "10"},
                                                        {"COLOR", "", "", "", "", "Option"},
                                                        {"COLOR", "", "", "", "", "Option"},
                                                        {"NOTE", "Text", "10"},
                                                        {"NOTE", "Text", "10"},
                                                        {"NOTE", "Text", "10", "", "", "System"}})
            made.AddRow(RowTexts(spec));
        ASSERT_EQ(made.CreateDictionaryFile(TempDir() + "form"), 0);
        // The answer changes as soon as the file has been created, without loading the dictionary
        // again.
        EXPECT_EQ(made.HasDictionaryFile(), 1);
    }
    CDataDictionary reread(&rows, TempDir() + "form_def.dbf");
    // Option records share their column's NAME; every one of them is kept.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(Column(rows, DD_INTERNAL),
              (std::vector<std::string>{"User", "Option", "Option", "User", "User", "System"}));

    // Deleting one "User" NOTE takes the other "User" NOTE with it, but not the system one; the
    // status words of other parts of the program count too.
    (*rows[4])[DD_FIELDSTATUS] = "DELETE";
    (*rows[1])[DD_FIELDSTATUS] = "MODIFIED";
    // Row 4 is the first "User" NOTE. Rows are matched by name and internal mark together, so row
    // 5 goes with it while row 6, "System", stays. Of six rows four are written; "MODIFIED" does
    // not keep a row out.
    ASSERT_EQ(reread.SaveDictionary(TempDir() + "form_def.dbf"), 0);
    // The partner is also marked in memory, so the rows agree with what was written.
    EXPECT_EQ((*rows[5])[DD_FIELDSTATUS], "Delete");
    CDataDictionaryRowArray after;
    CDataDictionary check(&after, TempDir() + "form_DEF.dbf");
    EXPECT_EQ(Column(after, DD_NAME), (std::vector<std::string>{"COLOR", "COLOR", "COLOR", "NOTE"}));
    EXPECT_EQ(Column(after, DD_INTERNAL), (std::vector<std::string>{"User", "Option", "Option", "System"}));

    // Nothing to write, or no file to write into.
    CDataDictionaryRowArray none;
    CDataDictionary empty(&none, TempDir() + "missing");
    // This array holds only the label row, so there is nothing to write and the existing file is
    // not touched by an empty set.
    EXPECT_EQ(empty.WriteRows(TempDir() + "form_def.dbf"), 0);
    EXPECT_EQ(reread.WriteRows(TempDir() + "missing_def.dbf"), 0);
    EXPECT_EQ(reread.CreateDictionaryFile(TempDir() + "form"), -1); // it has its file already

    // A rewrite that cannot put its file in place leaves the old dictionary as it was.
    std::string before, now;
    ReadWholeFile(TempDir() + "form_DEF.dbf", before);
    // A folder with a file in it now occupies the name under which the old dictionary would be
    // moved aside, so the exchange of the files cannot succeed.
    WriteTempFile("form_DEF.dbf.old/keep", "x");
    (*rows[1])[DD_DESC] = "changed";
    EXPECT_EQ(reread.SaveDictionary(TempDir() + "form"), 1);
    ReadWholeFile(TempDir() + "form_DEF.dbf", now);
    EXPECT_EQ(now, before);
    // The new dictionary is first written under this temporary name; after a failure neither it
    // nor its index may stay behind.
    EXPECT_FALSE(FileExists(TempDir() + "form_DEF_TMP_DEF.dbf"));
    EXPECT_FALSE(FileExists(TempDir() + "form_DEF_TMP_DEF.cdx"));
}

TEST_F(DictionaryLoad, CanOpenDbfTableRestoresTheOpenSwitch)
{
    Code4& code = GetSharedCode4();
    EXPECT_EQ(CanOpenDbfTable(TempDir() + "none"), 0);
    // errOpen is the library's switch for reporting failed opens. It lives on the shared object,
    // so a probe that left it off would silence later opens elsewhere.
    EXPECT_EQ(code.errOpen, 1);
    CDataDictionaryRowArray rows;
    CreateTableWithDictionary(rows, TempDir() + "some", {{"A", "Text", "3"}});
    // A name without extension, in any case, and a full file name are both accepted; an empty name
    // simply counts as not openable.
    EXPECT_EQ(CanOpenDbfTable(TempDir() + "SOME"), 1);
    EXPECT_EQ(CanOpenDbfTable(TempDir() + "some_def.dbf"), 1);
    EXPECT_EQ(CanOpenDbfTable(""), 0);
    // The probe closes what it opened, whether the answer was yes or no.
    EXPECT_TRUE(code.tables().empty());
}

// The dictionary shows no box: what went wrong waits among its notices, in order, until its
// caller takes them into the result of its step; Define Data's table design does so.
using StructureQuietDataDictionary = DictionaryLoad;

// Compared as a whole text; DictionaryRebuildTest.cpp spells out the same sentence, so a change of
// wording affects both.
const char* const kNoTableName = "Unable to locate internal filename for database modification. Severe";

TEST_F(StructureQuietDataDictionary, StepsWithoutATableNameKeepTheirNoticeForTheCaller)
{
    CDataDictionaryRowArray rows;
    CDataDictionary dictionary(&rows, TempDir() + "people");
    dictionary.AddRow(RowTexts({"NAME", "Text", "10"}));
    EXPECT_TRUE(dictionary.Notices().empty());
    // One call with an empty table name, the answer it must give, and a label that SCOPED_TRACE
    // adds to a failure message.
    struct Step
    {
        const char* name;
        std::function<int()> run;
        int result;
    } steps[] = {
        {"create the dictionary file", [&] { return dictionary.CreateDictionaryFile(""); }, -1},
        {"save the dictionary", [&] { return dictionary.SaveDictionary(""); }, -1},
        {"create the data table", [&] { return dictionary.CreateDataTable(""); }, -1},
        {"commit",
         [&] {
             int written = 0;
             const int result = dictionary.CommitTableAndDictionary("", written);
             // The out parameter must be set even though the commit stops before it reaches the
             // dictionary.
             EXPECT_EQ(written, CDataDictionary::kDictionaryNotWritten);
             return result;
         },
         -1},
        {"columns a rebuild drops", [&] { return static_cast<int>(dictionary.ColumnsDroppedWithoutDelete("").size()); },
         0},
    };
    size_t kept = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(step.run(), step.result);
        // Each step adds exactly one notice and equal texts are not merged: after the third step
        // there are three.
        EXPECT_EQ(dictionary.Notices(), std::vector<CString>(++kept, kNoTableName));
    }

    const CUserResult told = dictionary.TakeNotices();
    EXPECT_EQ(told.Texts(), std::vector<CString>(kept, kNoTableName));
    for (const CUserNotice& notice : told.notices)
        EXPECT_EQ(notice.kind, NoticeKind::Plain);
    EXPECT_TRUE(dictionary.Notices().empty());
    EXPECT_TRUE(dictionary.TakeNotices().notices.empty()); // each notice is handed over once

    // Steps that have their name keep nothing.
    ASSERT_EQ(dictionary.CreateDataTable(TempDir() + "people"), 0);
    ASSERT_EQ(dictionary.CreateDictionaryFile(TempDir() + "people"), 0);
    EXPECT_TRUE(dictionary.Notices().empty());
    CDataDictionaryRowArray reread;
    CDataDictionary loaded(&reread, TempDir() + "people_DEF.dbf");
    // The label row and NAME.
    EXPECT_EQ(reread.size(), 2u);
    EXPECT_TRUE(loaded.Notices().empty());
}

TEST_F(StructureQuietDataDictionary, AMissingNameIsToldOnlyWhereTheCallerKeepsTheNotices)
{
    // The form without a result argument returns the same empty name but has nowhere to leave a
    // notice.
    EXPECT_EQ(GetBaseTableName(""), CString());
    CUserResult told;
    EXPECT_EQ(GetBaseTableName("", told), CString());
    EXPECT_EQ(GetBaseTableName("orders_DEF.dbf", told), CString("orders"));
    // Only the empty name left a notice. The successful call cut "_DEF" and the extension and
    // added none.
    EXPECT_EQ(told.Texts(), std::vector<CString>{kNoTableName});

    // Define Data's table design tells it in the result of its opening, and stops.
    ScriptedRequests requests;
    CTableDesign design(TempDir(), CTableDesign::kModifyExisting, requests);
    const CUserResult opened = design.OpenOwnDictionary("");
    EXPECT_FALSE(opened.ok());
    EXPECT_EQ(opened.Texts(), std::vector<CString>{kNoTableName});
    EXPECT_EQ(requests.Count(), 0u);
}

} // namespace
