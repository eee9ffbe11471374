// The compound index: tags made with the table, kept current through appends, changes, packs and
// zaps, listed by libdbd-xbase-perl's index_dump in the right order with the right record
// numbers, and unique tags that refuse duplicates.

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "platform/core/Paths.h"
#include "platform/dbase/CdxIndex.h"
#include "tests/dbf/DbfTestTables.h"
#include "tests/support/TestSupport.h"

namespace {

// One entry of a tag as index_dump lists it. The comparison lets a test check a whole listing at
// once, so a wrong order, a wrong record number and a missing key all fail it.
struct Key
{
    std::string key;
    long recno;
    bool operator==(const Key& o) const { return key == o.key && recno == o.recno; }
};

// Found by the test framework when two listings differ. The quotes make a blank key visible in the
// failure message.
std::ostream& operator<<(std::ostream& os, const Key& k)
{
    return os << "'" << k.key << "' " << k.recno;
}

// Each test changes a table through the engine and then reads the .cdx with a separate program, so
// an error shared by the engine's own writer and reader would still show.
class CdxIndexTags : public TwTest
{
protected:
    // index_dump's listing of one tag: "key recno" per line.
    std::vector<Key> Dump(const CString& cdx, const char* tag, const char* type)
    {
        std::string out;
        // Error output is merged into the listing, so a failed run explains itself in the message
        // below.
        int rc = RunCommand(std::string("index_dump --type=") + type + " " + cdx.str() + " " + tag + " 2>&1", &out);
        EXPECT_EQ(rc, 0) << out;
        std::vector<Key> keys;
        std::istringstream lines(out);
        std::string line;
        while (std::getline(lines, line)) {
            // A key may itself contain spaces, so the line is split at its last one: "name 12 7"
            // gives key "name 12" and record 7. A blank key leaves the space at position 0 and
            // gives an empty key, which is not an error.
            size_t space = line.rfind(' ');
            if (space == std::string::npos) {
                ADD_FAILURE() << "unexpected line: " << line;
                continue;
            }
            keys.push_back({line.substr(0, space), std::atol(line.c_str() + space + 1)});
        }
        return keys;
    }

    std::vector<std::string> TagNames(const CString& cdx)
    {
        std::string out;
        // Without a tag argument index_dump prints the names of the tags, one per line, instead of
        // keys.
        EXPECT_EQ(RunCommand(std::string("index_dump --type=char ") + cdx.str() + " 2>&1", &out), 0) << out;
        std::vector<std::string> names;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            names.push_back(line);
        return names;
    }
};

// Perl prints numbers with 15 significant digits, so expected keys are formatted the same way to
// compare as text: -20.0 becomes "-20" and -18.75 stays "-18.75".
std::string Num(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", v);
    return buffer;
}

// Builds one tag for each of five field types (character, numeric, float, date, logical), with one
// of them descending, and compares every listing with an order worked out from the rows in memory.
TEST_F(CdxIndexTags, IndexDumpListsEveryTagInOrder)
{
    Code4 code;
    Field4info fields(code);
    fields.add("CUSTNAME", 'C', 14);
    fields.add("QTY", 'N', 7, 2);
    fields.add("RATE", 'F', 9, 3);
    fields.add("DAY", 'D', 8);
    fields.add("OK", 'L', 1);
    Tag4info tags(code);
    tags.add("CUSTNAME_TAG", "CUSTNAME", ".NOT. DELETED()", 0, 0);
    tags.add("QTY_TAG", "QTY", ".NOT. DELETED()", 0, 1);
    tags.add("RATE_TAG", "RATE", ".NOT. DELETED()", 0, 0);
    tags.add("DAY_TAG", "DAY", ".NOT. DELETED()", 0, 0);
    tags.add("OK_TAG", "OK", ".NOT. DELETED()", 0, 0);
    code.safety = 0;
    CString path = TempDir() + "cust.dbf";
    Data4* t = TableCreate(code, path, fields, &tags);
    ASSERT_NE(t, nullptr) << LibraryErrorText(code, code.errorCode).c_str();

    // Enough records for several leaf pages and an interior level; duplicates and blanks included.
    struct Row
    {
        std::string name;
        double qty, rate;
        int y, m, d;
        bool ok, deleted;
    };
    std::vector<Row> rows;
    for (int i = 0; i < 700; ++i) {
        Row r;
        // Names repeat with a period of 211 records, and every 50th is blank, so equal keys occur
        // often and their order by record number is tested too.
        r.name = i % 50 == 0 ? "" : "cust" + std::to_string((i * 37) % 211);
        // Quarters here and eighths in the rate are exact in binary and fit the fields' 2 and 3
        // decimals, so a value comes back from the table unchanged and can be compared as text.
        r.qty = (i % 90) - 20 + (i % 4) * 0.25;
        r.rate = -1.5 + (i % 13) * 0.125;
        r.y = 1990 + i % 40;
        r.m = 1 + i % 12;
        // Days stop at 28, so every month and year combination is a real date.
        r.d = 1 + i % 28;
        r.ok = i % 3 == 0;
        // Deletes 100 of the 700 records, which leaves 600 keys in each tag.
        r.deleted = i % 7 == 3;
        rows.push_back(r);
        char day[16];
        std::snprintf(day, sizeof day, "%04d%02d%02d", r.y, r.m, r.d);
        TableAppendStart(t, 0);
        TableBlank(t);
        TableField(t, 1)->assign(r.name);
        TableField(t, 2)->assignDouble(r.qty);
        TableField(t, 3)->assignDouble(r.rate);
        TableField(t, 4)->assign(day);
        TableField(t, 5)->assign(r.ok ? "T" : "F");
        // The record is marked deleted before it is written, so the filter keeps it out of the
        // tags from the start.
        if (r.deleted) TableDelete(t);
        ASSERT_EQ(TableAppend(t), 0);
    }
    // Closing writes out the pending index changes; the dumps below read the file on disk and need
    // it finished.
    ASSERT_EQ(TableClose(t), 0);
    // Byte 28 of the table header is the flag that says the table has an index file of its own.
    EXPECT_EQ(FileBytes(path)[28], 1);

    CString cdx = TempDir() + "cust.cdx";
    // Names are cut to 10 characters, so CUSTNAME_TAG becomes CUSTNAME_T, and they are listed by
    // name, not in the order they were added.
    EXPECT_EQ(TagNames(cdx), (std::vector<std::string>{"CUSTNAME_T", "DAY_TAG", "OK_TAG", "QTY_TAG", "RATE_TAG"}));

    // Works out a tag's listing from the rows. keyOf returns a number and a text, and numeric
    // chooses which of the two is sorted and printed. Rows enter in record order and the sort is
    // stable, so equal keys keep ascending record numbers even in a descending tag; reversing an
    // ascending list would turn those around.
    auto expected = [&](auto keyOf, bool descending, bool numeric) {
        std::vector<std::pair<std::pair<double, std::string>, long>> all;
        for (size_t i = 0; i < rows.size(); ++i)
            if (!rows[i].deleted) all.push_back({keyOf(rows[i]), static_cast<long>(i + 1)});
        std::stable_sort(all.begin(), all.end(), [&](const auto& a, const auto& b) {
            bool less = numeric ? a.first.first < b.first.first : a.first.second < b.first.second;
            bool greater = numeric ? a.first.first > b.first.first : a.first.second > b.first.second;
            return descending ? greater : less;
        });
        std::vector<Key> keys;
        for (auto& [k, recno] : all)
            keys.push_back({numeric ? Num(k.first) : k.second, recno});
        return keys;
    };
    EXPECT_EQ(Dump(cdx, "CUSTNAME_T", "char"),
              expected([](const Row& r) { return std::make_pair(0.0, r.name); }, false, false));
    EXPECT_EQ(Dump(cdx, "QTY_TAG", "num"),
              expected([](const Row& r) { return std::make_pair(r.qty, std::string()); }, true, true));
    EXPECT_EQ(Dump(cdx, "RATE_TAG", "num"),
              expected([](const Row& r) { return std::make_pair(r.rate, std::string()); }, false, true));
    // Dates are keyed by their day number.
    EXPECT_EQ(
        Dump(cdx, "DAY_TAG", "num"),
        expected([](const Row& r) { return std::make_pair(JulianDay(r.y, r.m, r.d), std::string()); }, false, true));
    EXPECT_EQ(Dump(cdx, "OK_TAG", "char"),
              expected([](const Row& r) { return std::make_pair(0.0, std::string(r.ok ? "T" : "F")); }, false, false));
    // Ties JulianDay to a known value, because the DAY_TAG expectation above is computed with it
    // and would not notice a wrong starting day by itself.
    EXPECT_DOUBLE_EQ(JulianDay(2000, 1, 1), 2451545.0);

    // The engine reads its own file back and lists the tags with their settings.
    Data4* again = TableOpen(code, path);
    ASSERT_NE(again, nullptr) << LibraryErrorText(code, code.errorCode).c_str();
    std::vector<std::string> listed;
    // A null tag starts the walk and a null result ends it. Each entry reads "name unique
    // descending".
    for (Tag4* tag = TableTagNext(again, nullptr); tag; tag = TableTagNext(again, tag))
        listed.push_back(std::string(TagName(tag)) + " " + std::to_string(TagUnique(tag)) + " " +
                         std::to_string(TagDescending(tag)));
    EXPECT_EQ(listed,
              (std::vector<std::string>{"CUSTNAME_T 0 0", "DAY_TAG 0 0", "OK_TAG 0 0", "QTY_TAG 0 1", "RATE_TAG 0 0"}));
}

// Follows one unique tag through appends, a changed key, a delete and a reopen, once for each of
// the two unique codes.
TEST_F(CdxIndexTags, UniqueTagsRefuseDuplicates)
{
    for (int uniqueCode : {r4unique, r4uniqueContinue}) {
        Code4 code;
        Field4info fields(code);
        fields.add("ID", 'C', 6);
        fields.add("N", 'N', 4);
        Tag4info tags(code);
        tags.add("ID_TAG", "ID", ".NOT. DELETED()", uniqueCode, 0);
        // The second pass creates uniq.dbf again over the files of the first, so the create must
        // be allowed to replace them.
        code.safety = 0;
        CString path = TempDir() + "uniq.dbf";
        Data4* t = TableCreate(code, path, fields, &tags);
        ASSERT_NE(t, nullptr);
        // The file records only that the tag is unique: both codes read back as r4unique.
        EXPECT_EQ(TagUnique(TableTagNext(t, nullptr)), r4unique);

        EXPECT_EQ(AppendRow(t, {"12", "1"}), 0);
        EXPECT_EQ(AppendRow(t, {"123", "2"}), 0); // not a duplicate of "12"
        EXPECT_EQ(AppendRow(t, {"1", "3"}), 0);
        EXPECT_EQ(AppendRow(t, {"12", "4"}), r4unique);
        EXPECT_EQ(TableRecordCount(t), 3) << "a refused append adds nothing";

        // Changing a record to another's key is refused by the move that writes it.
        ASSERT_EQ(TableGo(t, 3), 0);
        TableField(t, 1)->assign("123");
        // The changed record is written only when the table moves away from it, so this move to
        // record 1 reports that "123" already belongs to record 2.
        EXPECT_EQ(TableGo(t, 1), r4unique);
        TableGo(t, 3);
        // The refused change is not kept: back on record 3, the field reads its old key.
        EXPECT_EQ(Trimmed(FieldText(t, 1)), "1");
        // Rewriting a record with its own key is fine.
        TableField(t, 2)->assign("30");
        // The check must not count the record's own entry as a duplicate; otherwise no change to
        // another field of record 3 could be saved.
        EXPECT_EQ(TableFlush(t), 0);

        // A deleted record leaves the tag (".NOT. DELETED()"), so its key is free again.
        TableGo(t, 1);
        TableDelete(t);
        // The key is free at once, with no flush between the delete and this append. The new row
        // becomes record 4, since the refused "12" took no number.
        EXPECT_EQ(AppendRow(t, {"12", "5"}), 0);
        EXPECT_EQ(TableRecordCount(t), 4);
        TableClose(t);

        // The rule holds after reopening, when the keys are collected from the records.
        Data4* again = TableOpen(code, path);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(AppendRow(again, {"123", "6"}), r4unique);
        EXPECT_EQ(AppendRow(again, {"99", "7"}), 0);
        TableClose(again);
        auto keys = Dump(TempDir() + "uniq.cdx", "ID_TAG", "char");
        // Keys sort as text, so "123" comes before "99". Record 1 is deleted and missing, and "12"
        // now belongs to record 4.
        EXPECT_EQ(keys, (std::vector<Key>{{"1", 3}, {"12", 4}, {"123", 2}, {"99", 5}}));
    }
}

TEST_F(CdxIndexTags, RebuiltAfterPackAndZap)
{
    Code4 code;
    Field4info fields(code);
    fields.add("NAME", 'C', 8);
    Tag4info tags(code);
    tags.add("NAME_TAG", "NAME", ".NOT. DELETED()", 0, 0);
    code.safety = 0;
    CString path = TempDir() + "pz.dbf";
    CString cdx = TempDir() + "pz.cdx";
    Data4* t = TableCreate(code, path, fields, &tags);
    ASSERT_NE(t, nullptr);
    // A tag without keys must still be a file that index_dump can read.
    EXPECT_TRUE(Dump(cdx, "NAME_TAG", "char").empty());
    // Appended in reverse, so key order and record order run opposite ways and a mix-up of the two
    // would show.
    for (const char* n : {"e", "d", "c", "b", "a"})
        AppendRow(t, {n});
    TableFlush(t);
    EXPECT_EQ(Dump(cdx, "NAME_TAG", "char"), (std::vector<Key>{{"a", 5}, {"b", 4}, {"c", 3}, {"d", 2}, {"e", 1}}));

    TableGo(t, 2);
    TableDelete(t);
    ASSERT_EQ(TablePack(t), 0);
    // Packing drops record 2 ("d") and moves the later ones down by one: "c" from 3 to 2, "b" from
    // 4 to 3, "a" from 5 to 4. The index on disk already has the new numbers without a flush.
    EXPECT_EQ(Dump(cdx, "NAME_TAG", "char"), (std::vector<Key>{{"a", 4}, {"b", 3}, {"c", 2}, {"e", 1}}));

    // Removes records 1 to 2, which are "e" and "c", so "b" and "a" become records 1 and 2.
    ASSERT_EQ(TableZap(t, 1, 2), 0);
    EXPECT_EQ(Dump(cdx, "NAME_TAG", "char"), (std::vector<Key>{{"a", 2}, {"b", 1}}));

    // A changed key moves in the tag once flushed.
    TableGo(t, 1);
    TableField(t, 1)->assign("z");
    TableFlush(t);
    EXPECT_EQ(Dump(cdx, "NAME_TAG", "char"), (std::vector<Key>{{"a", 2}, {"z", 1}}));

    // An end far past the last record is accepted and empties the table.
    ASSERT_EQ(TableZap(t, 1, 1000000000), 0);
    EXPECT_TRUE(Dump(cdx, "NAME_TAG", "char").empty());
    TableClose(t);
}

TEST_F(CdxIndexTags, CreateThatCannotWriteItsIndexLeavesATableThatOpens)
{
    // The index file's name is taken by a folder, so the index cannot be written: the create
    // fails, and the table it leaves does not claim an index it does not have.
    Code4 code;
    Field4info fields(code);
    fields.add("NAME", 'C', 8);
    Tag4info tags(code);
    tags.add("NAME_TAG", "NAME", ".NOT. DELETED()", 0, 0);
    code.safety = 0;
    CString path = TempDir() + "half.dbf";
    ASSERT_TRUE(CreateFolder(TempDir() + "half.cdx"));
    EXPECT_EQ(TableCreate(code, path, fields, &tags), nullptr);
    // The error code stays set on this Code4, and the open below must work all the same.
    EXPECT_LT(code.errorCode, 0);
    Data4* t = TableOpen(code, path);
    ASSERT_NE(t, nullptr) << LibraryErrorText(code, code.errorCode).c_str();
    EXPECT_EQ(TableRecordCount(t), 0);
    // The header's index flag, which is 1 in a table created with its tags, must be clear here.
    EXPECT_EQ(FileBytes(path)[28], 0);
}

TEST_F(CdxIndexTags, TagListAndBadTags)
{
    Code4 code;
    Field4info fields(code);
    fields.add("NAME", 'C', 8);
    fields.add("MEMO", 'M', 10);
    struct Case
    {
        const char* what;
        const char* name;
        const char* key;
        const char* filter;
    };
    // Each case has a single fault, so a create that succeeds points to the one check that let it
    // through.
    const Case cases[] = {
        {"unknown key field", "X_TAG", "MISSING", ""},
        {"unknown filter field", "X_TAG", "NAME", ".NOT. GONE()"},
        {"filter not true/false", "X_TAG", "NAME", "NAME"},
        {"memo key", "X_TAG", "MEMO", ""},
    };
    for (const Case& c : cases) {
        Tag4info tags(code);
        tags.add(c.name, c.key, c.filter, 0, 0);
        code.safety = 0;
        EXPECT_EQ(TableCreate(code, TempDir() + "bad", fields, &tags), nullptr) << c.what;
        EXPECT_LT(code.errorCode, 0) << c.what;
    }
    // Two names that are the same once cut to 10 characters.
    Tag4info twice(code);
    twice.add("NAME_TAG_1A", "NAME", "", 0, 0);
    twice.add("NAME_TAG_1B", "NAME", "", 0, 0);
    EXPECT_EQ(TableCreate(code, TempDir() + "bad", fields, &twice), nullptr);

    // Any non-zero descending value makes a descending tag.
    Tag4info ok(code);
    ok.add("name_tag", "NAME", ".NOT. DELETED()", 0, 5);
    Data4* t = TableCreate(code, TempDir() + "good", fields, &ok);
    ASSERT_NE(t, nullptr);
    Tag4* tag = TableTagNext(t, nullptr);
    ASSERT_NE(tag, nullptr);
    // The name was given in lower case and is kept in upper case.
    EXPECT_STREQ(TagName(tag), "NAME_TAG");
    EXPECT_EQ(TagDescending(tag), 1);
    EXPECT_EQ(TableTagNext(t, tag), nullptr);
}

// Goes through the command-line tool from create to append to tags, then checks the index it
// leaves.
TEST_F(CdxIndexTags, DbftoolMakesAndListsTags)
{
    std::string table = std::string(TempDir().str()) + "tt";
    std::string out;
    ASSERT_EQ(RunCommand(std::string(BuiltProgram("dbftool").c_str()) + " create " + table +
                             " ID:N:5 CUSTNAME:C:10 --tag ID:unique --tag CUSTNAME:desc 2>&1",
                         &out),
              0)
        << out;
    // The third row repeats ID 1, so only the first two are stored.
    CString csv = WriteTempFile("rows.csv", "1,b\n2,a\n1,c\n");
    EXPECT_EQ(
        RunCommand(std::string(BuiltProgram("dbftool").c_str()) + " append " + table + " < " + csv.str() + " 2>&1",
                   &out),
        3)
        << out;
    EXPECT_NE(out.find("line 3: refused by a unique tag"), std::string::npos) << out;
    ASSERT_EQ(RunCommand(std::string(BuiltProgram("dbftool").c_str()) + " tags " + table, &out), 0);
    // Each line gives name, unique code, descending flag, key and filter. The filter leaving out
    // deleted records was not asked for on the command line; the tool adds it.
    EXPECT_EQ(out, "CUSTNAME_T 0 1 CUSTNAME FOR .NOT. DELETED()\nID_TAG 20 0 ID FOR .NOT. DELETED()\n");
    EXPECT_EQ(Dump(CString(table.c_str()) + ".cdx", "CUSTNAME_T", "char"), (std::vector<Key>{{"b", 1}, {"a", 2}}));
    EXPECT_EQ(Dump(CString(table.c_str()) + ".cdx", "ID_TAG", "num"), (std::vector<Key>{{"1", 1}, {"2", 2}}));
}

TEST_F(CdxIndexTags, DictionaryTableWithItsNameTag)
{
    // The data dictionary's layout: 23 columns, one unique ascending tag on NAME. It is rewritten
    // by emptying it and appending its rows again; a second row with a name already present is
    // refused and the others go on.
    const FieldSpec columns[] = {
        {"NAME", 'C', 10, 0},       {"DESC", 'C', 254, 0},     {"INTERNAL", 'C', 10, 0},  {"TYPE", 'C', 80, 0},
        {"LENGTH", 'N', 20, 0},     {"DECIMAL", 'N', 2, 0},    {"FORMTYPE", 'C', 10, 0},  {"FORMLEN", 'N', 20, 0},
        {"FORMHEIGHT", 'N', 20, 0}, {"OPTION", 'C', 80, 0},    {"VALUE", 'C', 254, 0},    {"CHECKED", 'L', 1, 0},
        {"REQUIRED", 'L', 1, 0},    {"KEYTYPE", 'C', 20, 0},   {"SORTORDER", 'C', 20, 0}, {"VALIDTYPE", 'C', 80, 0},
        {"VALIDLOW", 'C', 80, 0},   {"VALIDHIGH", 'C', 80, 0}, {"VALIDWIDE", 'C', 80, 0}, {"VALIDSPEC1", 'C', 80, 0},
        {"VALIDSPEC2", 'C', 80, 0}, {"VALIDMSG", 'C', 80, 0},  {"OPTIONDB", 'C', 80, 0},
    };
    Code4 code;
    code.autoOpen = 1;
    code.safety = 0;
    Field4info fields(code);
    for (const FieldSpec& c : columns)
        fields.add(c.name, c.type, c.length, c.decimals);
    Tag4info tags(code);
    tags.add("NAME_TAG", "NAME", ".NOT. DELETED()", 20, 0);
    Data4* t = TableCreate(code, TempDir() + "orders_DEF", fields, &tags);
    ASSERT_NE(t, nullptr) << LibraryErrorText(code, code.errorCode).c_str();
    ASSERT_EQ(TableClose(t), 0);

    // Empties the table, appends one row per name and returns each append's result, so a refusal
    // can be matched to its row. Closing at the end brings the index on disk up to date for the
    // dump.
    auto writeRows = [&](const std::vector<std::string>& names) {
        // The table was created as "orders_DEF"; opening it in lower case checks that the file is
        // found whatever the case of its name.
        Data4* d = TableOpen(code, TempDir() + "orders_def.dbf");
        EXPECT_NE(d, nullptr);
        TableTop(d);
        TableZap(d, 1, 1000000000);
        std::vector<int> results;
        for (const std::string& name : names) {
            TableAppendStart(d, 0);
            TableBlank(d);
            // Field numbers count from 1 in the order of the columns above: 1 is NAME, 3 INTERNAL,
            // 4 TYPE, 5 LENGTH and 12 CHECKED.
            TableField(d, 1)->assign(name);
            TableField(d, 3)->assign("User");
            TableField(d, 4)->assign("Text");
            TableField(d, 5)->assign("20");
            TableField(d, 12)->assign("F");
            int rc = TableAppend(d);
            if (rc == r4eof) TableBottom(d);
            results.push_back(rc);
        }
        TableClose(d);
        return results;
    };
    EXPECT_EQ(writeRows({"ID", "CUSTOMER", "TOTAL"}), (std::vector<int>{0, 0, 0}));
    // ID and TOTAL from the first call do not get in the way, because emptying the table also
    // emptied the tag. "Total" differs from "TOTAL" by case and is a key of its own; only the
    // second "TOTAL" is refused, and DATE after it still goes in.
    EXPECT_EQ(writeRows({"TOTAL", "ID", "Total", "TOTAL", "DATE"}), (std::vector<int>{0, 0, 0, r4unique, 0}));
    // DATE is record 4, not 5, because the refused row took no number. Capitals sort before small
    // letters, so "TOTAL" precedes "Total".
    EXPECT_EQ(Dump(TempDir() + "orders_DEF.cdx", "NAME_TAG", "char"),
              (std::vector<Key>{{"DATE", 4}, {"ID", 2}, {"TOTAL", 1}, {"Total", 3}}));
}

} // namespace
