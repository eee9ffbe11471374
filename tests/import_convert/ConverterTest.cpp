// The table converter: its column types, the fitting of outside values into fields (never past
// a field's end), creating and rebuilding tables, and copying an ODBC table's rows.

#include <gtest/gtest.h>

#include <algorithm>

#include "data/ImportCatalog.h"
#include "data/SharedCode4.h"
#include "data/TableConverter.h"
#include "platform/core/Paths.h"
#include "platform/dbase/TableLibrary.h"
#include "tests/import_odbc/ImportTestSupport.h"

namespace {

// Checks the converter from single values up to whole tables. Pure helpers for type names,
// rounding, dates and NUL removal run over small case tables. StoreImportValue is then tried on
// the fields of a real table, and CreateTable and CopyRecordsFromRecordset are judged by reopening
// or dumping the file they leave. The base fixture supplies the temporary folder and the ODBC
// set-up, while MakeTable and Bytes build a table and read a field's raw bytes. A test that has
// the table open closes it before the converter works on the same file.
class ImportConvert : public ImportOdbcTest
{
protected:
    // A table of the given fields; returns it open.
    Data4* MakeTable(const char* name, const std::vector<std::tuple<const char*, char, int, int>>& fields)
    {
        Field4info info(GetSharedCode4());
        for (const auto& [fieldName, type, width, decimals] : fields)
            info.add(fieldName, type, width, decimals);
        Data4* table = TableCreate(GetSharedCode4(), TempDir() + name, info);
        // An EXPECT, because gtest's ASSERT macros return without a value and cannot stand in a
        // function that returns one. A failed creation therefore still hands null to the caller.
        EXPECT_NE(table, nullptr);
        return table;
    }
    // The length is passed explicitly, so padding blanks are part of the result: "abc" in a
    // five-wide field compares as "abc" followed by two blanks.
    static std::string Bytes(Field4* field) { return std::string(FieldData(field), FieldLength(field)); }
};

// Spelling in another case gives the same code, as "text" and "MEMO" show. A name that is not
// known, the empty one included, falls back to 7 and so becomes a numeric column instead of
// failing.
TEST_F(ImportConvert, TypeNamesCodesAndLetters)
{
    const struct
    {
        const char* typeName;
        int code;
        char letter;
    } cases[] = {
        {"Text", 0, 'C'},       {"text", 0, 'C'},        {"TextArea", -1, 'M'}, {"MEMO", -1, 'M'},
        {"Number", 1, 'N'},     {"Date/Time", 3, 'D'},   {"Currency", 2, 'F'},  {"Yes/No", 4, 'L'},
        {"AutoNumber", 7, 'N'}, {"Spreadsheet", 7, 'N'}, {"", 7, 'N'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CTableConverter::TypeCodeFromName(c.typeName), c.code) << c.typeName;
        CFieldDef field;
        // Width 10 and key 0 stay the same for each case, so only the code can decide the letter.
        field.SetTypeWidthKey(c.code, 10, 0);
        EXPECT_EQ(CTableConverter::TypeLetter(field), c.letter) << c.typeName;
    }
    // None of the names above yields code 12, so it is set directly. The letter 0 is what marks a
    // column that cannot become a field.
    CFieldDef password;
    password.SetTypeWidthKey(12, 10, 0);
    EXPECT_EQ(CTableConverter::TypeLetter(password), 0) << "a code without a letter makes no field";
}

TEST_F(ImportConvert, AddingColumns)
{
    CTableConverter converter("t", TempDir());
    EXPECT_TRUE(converter.AddField("CODE", 6, "Text", 0, 0, 0, CFieldDef::KeyPrimary));
    // Here the place comes first and the sort order last but one: PRICE goes to place 1 with sort
    // order 1, which is what FieldAt(1) must report below.
    EXPECT_TRUE(converter.AddFieldFromColumn({1, "PRICE", 8, "Currency", 0, 1, 0}));
    EXPECT_EQ(converter.GetFieldCount(), 2);
    EXPECT_EQ(converter.FieldAt(1).GetSortOrder(), 1);
    // Adding a column also enters its name in this map, under itself. A missing entry would not
    // compare equal to PRICE.
    EXPECT_EQ(converter.m_fieldNames["PRICE"], CString("PRICE"));
    // A second primary key, and a place beyond the end, are refused and change nothing.
    EXPECT_FALSE(converter.AddField("OTHER", 4, "Text", 0, 0, 2, CFieldDef::KeyPrimary));
    // With two columns held, place 2 would be the next free one, as the three-column tables
    // further down use it. Place 9 would leave a gap.
    EXPECT_FALSE(converter.AddField("FAR", 4, "Text", 0, 0, 9, 0));
    EXPECT_EQ(converter.GetFieldCount(), 2);
    EXPECT_EQ(converter.FieldAt(0).GetName(), CString("CODE"));
}

// Halves go away from zero, so -2.345 becomes -2.35, and a carry runs through to the whole part,
// as 12.999 becomes 13.00. The case 0.995 matters because its nearest double lies just below it
// and would print as 0.99. A result of zero loses its minus sign, negative decimals leave the
// digits alone, and text that is no number gives an empty string.
TEST_F(ImportConvert, DecimalRounding)
{
    const struct
    {
        const char* value;
        int decimals;
        const char* rounded;
    } cases[] = {
        {"12.5", 2, "12.50"},   {"7", 2, "7.00"},     {"3.14159", 2, "3.14"},
        {"12.999", 2, "13.00"}, {"0.995", 2, "1.00"}, {"-2.345", 2, "-2.35"},
        {"-0.001", 2, "0.00"},  {" 42 ", 0, "42"},    {"12.5", 0, "13"},
        {".5", 1, "0.5"},       {"1e3", 1, "1000.0"}, {"12.5", -1, "12.5"},
        {"abc", 2, ""},         {"1.2.3", 2, ""},     {"", 2, ""},
        {"-", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundDecimalText(c.value, c.decimals), CString(c.rounded)) << c.value << " " << c.decimals;
}

// Year-first dates need two-digit months and days, so 2001-2-3 is refused, while the slash form
// takes single digits and reads the month first. 13/01/2001 is refused, not turned round to day
// first. A time after the date is ignored. The day is checked against the calendar: 29 February
// passes for 2024 but not for 2023. An empty result means there is no valid date.
TEST_F(ImportConvert, DatesOfTheFormsSourcesGive)
{
    const struct
    {
        const char* value;
        const char* date;
    } cases[] = {
        {"2001-02-03", "20010203"},
        {"2001-02-03 04:05:06.000", "20010203"},
        {"2024-02-29T10:00", "20240229"},
        {"20010203", "20010203"},
        {"2/3/2001", "20010203"},
        {"12/31/1999 23:59", "19991231"},
        {"2001-02-30", ""},
        {"2023-02-29", ""},
        {"13/01/2001", ""},
        {"yesterday", ""},
        {"2001-2-3", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImportDateText(c.value), CString(c.date)) << c.value;
}

// Each case stores one value in a fresh record and compares the field's full raw bytes, so
// alignment and padding count as well as the value.
TEST_F(ImportConvert, ValuesFitTheirFieldAndNeverTheNeighbour)
{
    Data4* table = MakeTable("fit", {{"TXT", 'C', 5, 0},
                                     {"AMOUNT", 'N', 8, 2},
                                     {"WHOLE", 'N', 4, 0},
                                     {"RATE", 'F', 10, 0},
                                     {"BORN", 'D', 8, 0},
                                     {"DAY", 'C', 8, 0},
                                     {"OK", 'L', 1, 0},
                                     {"NOTE", 'M', 10, 0},
                                     {"GUARD", 'C', 3, 0}});
    ASSERT_NE(table, nullptr);
    // Too many decimals for the declared places are rounded and still count as stored; only
    // decimals lost for lack of room count as a cut. 123456.789 would be 123456.79 with two
    // places, nine characters for a width of eight, so it becomes 123456.8 and kCut. If even the
    // whole part does not fit, the value is refused and the field stays blank. RATE, an F field
    // with 0 decimals, keeps 12.5, where the N field WHOLE rounds 12.9 to 13.
    const struct
    {
        const char* field;
        const char* value;
        // Wins over the value: "x" marked as null leaves the field blank and still counts as
        // stored.
        bool isNull;
        // Makes a character field take the value as a date. With it "2001-02-03 04:05:06" is
        // stored as 20010203; without it the same text is cut to its first eight characters.
        bool asDate;
        const char* stored;
        // Losing only trailing blanks is no cut, so "abcde" with three blanks after it counts as
        // stored in five characters.
        ImportValueFit fit;
    } cases[] = {
        {"TXT", "abc", false, false, "abc  ", ImportValueFit::kStored},
        {"TXT", "abcdefgh", false, false, "abcde", ImportValueFit::kCut},
        {"TXT", "abcde   ", false, false, "abcde", ImportValueFit::kStored},
        {"TXT", "it's", false, false, "it's ", ImportValueFit::kStored},
        {"TXT", "\"q\"", false, false, "\"q\"  ", ImportValueFit::kStored},
        {"TXT", "Caf\xE9", false, false, "Caf\xE9 ", ImportValueFit::kStored},
        {"TXT", "x", true, false, "     ", ImportValueFit::kStored},
        {"AMOUNT", "12.5", false, false, "   12.50", ImportValueFit::kStored},
        {"AMOUNT", "3.14159", false, false, "    3.14", ImportValueFit::kStored},
        {"AMOUNT", "12.999", false, false, "   13.00", ImportValueFit::kStored},
        {"AMOUNT", "123456.789", false, false, "123456.8", ImportValueFit::kCut},
        {"AMOUNT", "1234567890", false, false, "        ", ImportValueFit::kRefused},
        {"AMOUNT", "twelve", false, false, "        ", ImportValueFit::kRefused},
        {"WHOLE", "12.9", false, false, "  13", ImportValueFit::kStored},
        {"WHOLE", "-999", false, false, "-999", ImportValueFit::kStored},
        {"WHOLE", "99999", false, false, "    ", ImportValueFit::kRefused},
        {"RATE", "12.5", false, false, "      12.5", ImportValueFit::kStored},
        {"BORN", "2001-02-03", false, false, "20010203", ImportValueFit::kStored},
        {"BORN", "2001-02-30", false, false, "        ", ImportValueFit::kRefused},
        {"DAY", "2001-02-03 04:05:06", false, true, "20010203", ImportValueFit::kStored},
        {"DAY", "2001-02-03 04:05:06", false, false, "2001-02-", ImportValueFit::kCut},
        {"OK", "1", false, false, "T", ImportValueFit::kStored},
        {"OK", "no", false, false, "F", ImportValueFit::kStored},
        {"OK", "maybe", false, false, " ", ImportValueFit::kRefused},
    };
    for (const auto& c : cases) {
        TableAppendStart(table, 0);
        // Starting from a blank record keeps the cases apart: the blanks expected for a refused
        // value cannot be left over from, or hidden by, an earlier case.
        TableBlank(table);
        Field4* guard = TableFieldByName(table, "GUARD");
        // Filled before the store under test, so a later change in these bytes can only come from
        // StoreImportValue.
        guard->assign("zzz");
        Field4* field = TableFieldByName(table, c.field);
        EXPECT_EQ(StoreImportValue(field, c.value, c.isNull, c.asDate), c.fit) << c.field << " " << c.value;
        EXPECT_EQ(Bytes(field), std::string(c.stored)) << c.field << " " << c.value;
        EXPECT_EQ(Bytes(guard), "zzz") << c.field << " " << c.value;
        ASSERT_EQ(TableAppend(table), 0);
    }
    // The width of 10 does not limit a memo, whose text is kept outside the record. All 1000
    // characters must therefore count as stored, not cut, and Field4memo has to fetch them because
    // the field's own bytes do not hold the text.
    std::string memo(1000, 'm');
    TableAppendStart(table, 0);
    TableBlank(table);
    EXPECT_EQ(StoreImportValue(TableFieldByName(table, "NOTE"), memo, false, false), ImportValueFit::kStored);
    TableAppend(table);
    EXPECT_EQ(Field4memo(*TableFieldByName(table, "NOTE")).text(), memo);
    TableClose(table);
}

// CreateTable returns 1 when it made the table and 0 when it left an existing one alone. The
// single record appended below tells the two apart: a count of 1 means the old table, 0 a new one.
TEST_F(ImportConvert, CreatesWithTagsAndAsksBeforeReplacing)
{
    CTableConverter converter("keyed", TempDir());
    converter.AddField("CODE", 6, "Text", 0, 0, 0, CFieldDef::KeyPrimary);
    converter.AddField("CITY", 20, "Text", 0, 1, 1, CFieldDef::KeyDuplicates);
    // KeyNone must give no tag, which is why only two tags are expected for three columns.
    converter.AddField("NOTE", 10, "Memo", 0, 0, 2, CFieldDef::KeyNone);
    ASSERT_EQ(converter.CreateTable("", 1), 1);
    Data4* table = TableOpen(GetSharedCode4(), TempDir() + "keyed");
    ASSERT_NE(table, nullptr);
    std::vector<std::string> tags;
    for (Tag4* tag = TableTagNext(table, nullptr); tag; tag = TableTagNext(table, tag))
        tags.push_back(std::string(TagName(tag)) + ":" + std::to_string(TagUnique(tag)) + ":" +
                       std::to_string(TagDescending(tag) != 0));
    // The order in which tags are walked is not under test, so they are sorted before the
    // comparison.
    std::sort(tags.begin(), tags.end());
    // Each entry joins the tag's name, the code from TagUnique and 1 for descending. CITY was
    // added with sort order 1, which gives CITY_TAG:0:1, and CODE with 0, which gives an ascending
    // tag.
    EXPECT_EQ(tags, (std::vector<std::string>{"CITY_TAG:0:1", "CODE_TAG:20:0"}));
    AppendValues(table, {"A1", "Oslo", "kept"});
    TableClose(table);

    // Keep keeps the table and its record; so does a converter with nobody to decide.
    EXPECT_EQ(converter.CreateTable("", 1), 0);
    ScriptedRequests requests;
    requests.Answer<COverwriteTableRequest>(OverwriteTable::Keep);
    // The converter gets the address only, so the scripted answers must stay alive for as long as
    // CreateTable may ask.
    converter.SetRequests(&requests);
    EXPECT_EQ(converter.CreateTable("", 1), 0);
    // The earlier call, made before the requests were set, cannot appear here, so exactly one
    // question is expected. The count is asserted first because the next line reads entry 0.
    ASSERT_EQ(requests.Count(), 1u);
    if (auto* asked = requests.Made<COverwriteTableRequest>(0)) {
        EXPECT_NE(asked->file.Find("keyed.dbf"), -1) << asked->file.c_str();
    }
    table = TableOpen(GetSharedCode4(), TempDir() + "keyed");
    EXPECT_EQ(TableRecordCount(table), 1);
    TableClose(table);
    // Keeping the table was the user's own choice, so it must not also be reported as a notice.
    EXPECT_TRUE(converter.TakeNotices().notices.empty());

    // Replace makes the table anew.
    requests.Answer<COverwriteTableRequest>(OverwriteTable::Replace);
    EXPECT_EQ(converter.CreateTable("", 1), 1);
    table = TableOpen(GetSharedCode4(), TempDir() + "keyed");
    EXPECT_EQ(TableRecordCount(table), 0);
    TableClose(table);
}

TEST_F(ImportConvert, RebuildCarriesRecordsByNameWithTheirMemos)
{
    CTableConverter converter("people", TempDir());
    converter.AddField("NAME", 10, "Text", 0, 0, 0, 0);
    converter.AddField("AGE", 3, "Number", 0, 0, 1, 0);
    converter.AddField("NOTE", 10, "Memo", 0, 0, 2, 0);
    ASSERT_EQ(converter.CreateTable("", 1), 1);
    Data4* table = TableOpen(GetSharedCode4(), TempDir() + "people");
    AppendValues(table, {"Ann", "31", "memo of Ann"});
    AppendValues(table, {"Bob", "42", "memo of Bob"});
    TableClose(table);

    // AGE leaves, CITY comes, NAME narrows.
    CTableConverter rebuilt("people", TempDir());
    rebuilt.AddField("NAME", 2, "Text", 0, 0, 0, 0);
    rebuilt.AddField("NOTE", 10, "Memo", 0, 0, 1, 0);
    rebuilt.AddField("CITY", 8, "Text", 0, 0, 2, 0);
    // Called with 2, CreateTable rebuilds the existing table without needing an answer. No
    // requests are set here and it still returns 1, where a call with 1 over an existing table
    // returns 0.
    ASSERT_EQ(rebuilt.CreateTable("", 2), 1);
    table = TableOpen(GetSharedCode4(), TempDir() + "people");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(TableFieldCount(table), 3);
    std::vector<std::string> rows;
    // The walk stops at the end of the table and also on a nonzero return code, so a read error
    // shows up as missing rows instead of an endless loop. Fields are counted from 1.
    for (int rc = TableTop(table); rc == 0 && !TableEof(table); rc = TableSkip(table, 1))
        rows.push_back(Bytes(TableField(table, 1)) + "|" + Field4memo(*TableField(table, 2)).text() + "|" +
                       Bytes(TableField(table, 3)));
    TableClose(table);
    // "Ann" becomes "An" in the narrowed field, each memo stays with its own record, and the added
    // CITY is eight blanks.
    EXPECT_EQ(rows, (std::vector<std::string>{"An|memo of Ann|        ", "Bo|memo of Bob|        "}));
    // No table of this temporary name may remain beside the finished one.
    EXPECT_FALSE(FileExists(TempDir() + "peopleTempTbl.dbf"));
}

// Three rows cover the outcomes of a copy: values that fit, a name that is too long, and nulls.
// The amounts and memos vary along with them.
TEST_F(ImportConvert, CopiesRowsOfAnOdbcTable)
{
    std::string longText(1000, 'L');
    CString db = MakeDatabase("src.db", "create table src(name varchar(20), amount real, whole real, skipped text, "
                                        "note text, born date);"
                                        "insert into src values('Caf\xC3\xA9', 12.5, 12.9, 'x', '" +
                                            longText +
                                            "', '2001-02-03');"
                                            "insert into src values('A much longer name', 7, 1.2, 'y', null, null);"
                                            "insert into src values('Pi', 3.14159, 0, 'z', 'short', '1999-12-31');"
                                            "create table vacant(a text);");
    // The table as the design commit makes it: numbers with their decimals, dates as dates.
    TableClose(MakeTable(
        "target",
        {{"NAME", 'C', 6, 0}, {"AMOUNT", 'N', 8, 2}, {"WHOLE", 'N', 4, 0}, {"NOTE", 'M', 10, 0}, {"BORN", 'D', 8, 0}}));
    // No columns are added to this converter: the copy goes by the fields of the table already on
    // disk, which MakeTable left closed.
    CTableConverter converter("target", TempDir());
    CDatabase database;
    database.OpenEx(DriverConnect(db));
    CFldContent empty("vacant", &database);
    empty.AddColumn("a", "NAME", SQL_VARCHAR, "Text");
    empty.Open();
    // A source without rows gives 0, whereas the three rows further down give 1, so the result is
    // a success flag and not a row count.
    EXPECT_EQ(converter.CopyRecordsFromRecordset(empty), 0);

    CFldContent rows("src", &database);
    rows.AddColumn("name", "NAME", SQL_VARCHAR, "Text");
    rows.AddColumn("amount", "AMOUNT", SQL_DOUBLE, "Currency");
    rows.AddColumn("whole", "WHOLE", SQL_DOUBLE, "Number");
    // The target table has no such field. The column is skipped without a notice, and its
    // companion is empty after the copy.
    rows.AddColumn("skipped", "NOSUCHFIELD", SQL_VARCHAR, "Text");
    rows.AddColumn("note", "NOTE", SQL_LONGVARCHAR, "Memo");
    rows.AddColumn("born", "BORN", SQL_TYPE_DATE, "Date/Time");
    rows.Open();
    EXPECT_EQ(converter.CopyRecordsFromRecordset(rows), 1);
    EXPECT_TRUE(converter.TakeNotices().notices.empty()) << "a column without its field is left out quietly";
    EXPECT_TRUE(rows.m_companions["skipped"].IsEmpty());
    std::vector<CString> messages = ConversionMessages(converter.GetConversionNotes());
    // Only "A much longer name", cut to "A much", earns a message. Rounding 3.14159 to 3.14 and
    // dropping the fraction of 12.9 are not reported.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Find("1 value(s) of column name"), -1) << messages[0].c_str();

    std::string dump = DbfreadDump(TempDir(), TempDir() + "target.dbf");
    // WHOLE is 12 for a source value of 12.9, though StoreImportValue rounds the text "12.9" to 13
    // in such a field: the copy drops the fraction. The dump writes values in Python notation, so
    // a null date or memo appears as None.
    EXPECT_NE(dump.find("NAME='Café'|AMOUNT=12.5|WHOLE=12|NOTE='" + longText + "'|BORN=datetime.date(2001, 2, 3)"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("NAME='A much'|AMOUNT=7.0|WHOLE=1|NOTE=None|BORN=None"), std::string::npos) << dump;
    EXPECT_NE(dump.find("NAME='Pi'|AMOUNT=3.14|WHOLE=0|NOTE='short'|BORN=datetime.date(1999, 12, 31)"),
              std::string::npos)
        << dump;
}

using StructureConversionNotes = ImportConvert;

// What became of each stored value lands in one note per column and field: NUL values counted,
// cut values counted, refused values counted with the first one kept; stored values leave none.
TEST_F(StructureConversionNotes, OneNotePerColumnAndField)
{
    // The table only supplies real fields with a name and a width. No record is written, since the
    // outcomes are handed to NoteStoredValue ready-made.
    Data4* table = MakeTable("notes", {{"NAME", 'C', 5, 0}, {"QTY", 'N', 4, 0}});
    ASSERT_NE(table, nullptr);
    Field4* name = TableField(table, 1);
    Field4* qty = TableField(table, 2);
    const struct
    {
        const char* column;
        Field4* field;
        ImportValueFit fit;
        bool hadNul;
        long row;
        const char* value;
    } steps[] = {
        {"title", name, ImportValueFit::kStored, false, 1, "ok"},
        {"title", name, ImportValueFit::kCut, false, 2, "too long"},
        {"count", qty, ImportValueFit::kRefused, false, 3, "many"},
        {"title", name, ImportValueFit::kStored, true, 4, "ab"},
        {"count", qty, ImportValueFit::kRefused, true, 5, "lots"},
        {"title", qty, ImportValueFit::kCut, false, 6, "12345"},
    };
    std::vector<CConversionNote> notes;
    for (const auto& s : steps)
        NoteStoredValue(notes, s.column, s.field, s.fit, s.hadNul, s.row, s.value);

    // The two title steps that cut a value and held a NUL share one note for NAME, giving cut 1
    // and nul 1. The count column is refused at rows 3 and 5, so refused is 2 while row 3 and
    // "many" stay as the first. The last step names title again but another field, and so gets a
    // note of its own.
    const struct
    {
        const char* column;
        const char* field;
        int width;
        long cut, refused, firstRow;
        const char* firstValue;
        long nul;
    } expected[] = {
        {"title", "NAME", 5, 1, 0, 0, "", 1},
        {"count", "QTY", 4, 0, 2, 3, "many", 1},
        {"title", "QTY", 4, 1, 0, 0, "", 0},
    };
    // An ASSERT, because the loop below indexes expected by the number of notes and would run past
    // its end if there were more.
    ASSERT_EQ(notes.size(), std::size(expected));
    for (size_t i = 0; i < notes.size(); ++i) {
        const auto& e = expected[i];
        EXPECT_EQ(notes[i].column, e.column) << i;
        EXPECT_EQ(notes[i].field, e.field) << i;
        EXPECT_EQ(notes[i].fieldWidth, e.width) << i;
        EXPECT_EQ(notes[i].cut, e.cut) << i;
        EXPECT_EQ(notes[i].refused, e.refused) << i;
        EXPECT_EQ(notes[i].firstRefusedRow, e.firstRow) << i;
        EXPECT_EQ(notes[i].firstRefusedValue, e.firstValue) << i;
        EXPECT_EQ(notes[i].nulValues, e.nul) << i;
    }
    // Closed last, because name and qty are fields of this table and are used up to here.
    TableClose(table);
}

} // namespace

namespace {

// A NUL inside a source text would end the text for every reader of the field: it is left out,
// and the user is told how many values of which column had one.
TEST(ImportConvertValues, NulCharactersAreLeftOutWithANote)
{
    const struct
    {
        // Built with an explicit length where a NUL occurs, because a string made from the bare
        // literal would end at the first one: "ab\0cd" needs the 5 to keep its tail.
        std::string in;
        bool had;
        const char* out;
    } cases[] = {
        {std::string("ab\0cd", 5), true, "abcd"},
        {std::string("\0\0", 2), true, ""},
        {std::string("end\0", 4), true, "end"},
        {"plain", false, "plain"},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        CString value{std::string(c.in)};
        // The value is changed in place and the return tells whether anything was removed. Text
        // made up of NULs only becomes empty and still returns true.
        EXPECT_EQ(DropNulCharacters(value), c.had) << c.out;
        EXPECT_EQ(value.str(), std::string(c.out));
    }
    // Only the NUL count is set, so exactly one message may come out; the zero counts for cut and
    // refused values must add none. Column and field differ in case to show which name goes where
    // in the sentence.
    CConversionNote note;
    note.column = "t";
    note.field = "T";
    note.nulValues = 2;
    EXPECT_EQ(ConversionMessages({note}),
              std::vector<CString>{"2 value(s) of column t held NUL characters, which were left out of field T."});
}

} // namespace
