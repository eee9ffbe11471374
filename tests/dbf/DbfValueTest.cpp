// Field values: how texts and numbers are stored per type, how they read back, and memos.

#include <climits>

#include "DbfTestTables.h"
#include "platform/core/Paths.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestSupport.h"

namespace {

class DbfValue : public TwTest
{
};

TEST_F(DbfValue, AssignStoresByFieldType)
{
    struct Case
    {
        char type;
        int length, decimals;
        const char* text; // assigned with assign() unless number is used
        bool useNumber;
        double number;
        const char* stored; // nullptr: refused, old value kept
    };
    const Case cases[] = {
        {'C', 5, 0, "abc", false, 0, "abc  "},
        {'C', 3, 0, "abcdef", false, 0, "abc"},
        {'C', 4, 0, "\xe9t\xe9", false, 0, "\xe9t\xe9 "},
        {'N', 6, 0, "12", false, 0, "    12"},
        {'N', 6, 0, " -7 ", false, 0, "    -7"},
        {'N', 6, 2, "", false, 0, "      "},
        {'N', 6, 0, "12x", false, 0, "    12"}, // no number as text: the number it starts with
        {'N', 6, 0, "abc", false, 0, "     0"},
        {'N', 3, 0, "12345", false, 0, nullptr}, // too wide
        {'N', 6, 2, nullptr, true, 3.14159, "  3.14"},
        {'N', 8, 2, nullptr, true, -2.5, "   -2.50"},
        {'N', 5, 2, nullptr, true, 123.456, "123.5"}, // fewer decimals when the whole part needs room
        {'N', 3, 0, nullptr, true, 12345, nullptr},
        {'F', 8, 2, nullptr, true, -0.001, "    0.00"}, // no negative zero
        {'F', 10, 0, nullptr, true, 42, "        42"},
        {'D', 8, 0, "20240229", false, 0, "20240229"},
        {'D', 8, 0, "20230229", false, 0, nullptr},
        {'D', 8, 0, "2024-1-1", false, 0, nullptr},
        {'D', 8, 0, "", false, 0, "        "},
        {'L', 1, 0, "yes", false, 0, "T"},
        {'L', 1, 0, "t", false, 0, "T"},
        {'L', 1, 0, "No", false, 0, "F"},
        {'L', 1, 0, "1", false, 0, " "},
        {'L', 1, 0, "", false, 0, " "},
    };
    int i = 0;
    for (const Case& c : cases) {
        Code4 code;
        CString path = TempDir() + ("v" + std::to_string(i++)).c_str();
        Data4* t = CreateTable(code, path, {{"V", c.type, c.length, c.decimals}});
        ASSERT_NE(t, nullptr) << i;
        TableAppendStart(t, 0);
        TableBlank(t);
        Field4* f = TableField(t, 1);
        std::string before = FieldText(t, 1);
        int rc = c.useNumber ? f->assignDouble(c.number) : f->assign(c.text);
        if (c.stored) {
            EXPECT_EQ(rc, 0) << "case " << i;
            EXPECT_EQ(FieldText(t, 1), c.stored) << "case " << i;
        } else {
            EXPECT_LT(rc, 0) << "case " << i;
            EXPECT_EQ(FieldText(t, 1), before) << "case " << i;
        }
        ASSERT_EQ(TableAppend(t), 0);
        TableClose(t);
    }
}

TEST_F(DbfValue, ReadBackAsTextNumberAndTruth)
{
    Code4 code;
    Data4* t = CreateTable(code, TempDir() + "r", {{"T", 'C', 6, 0}, {"N", 'N', 7, 2}, {"L", 'L', 1, 0}});
    ASSERT_NE(t, nullptr);
    AppendRow(t, {"ab", "12.5", "Y"});
    AppendRow(t, {"", "", "F"});
    TableTop(t);
    EXPECT_STREQ(TableField(t, 1)->str(), "ab    ");
    EXPECT_DOUBLE_EQ(TableField(t, 2)->getDouble(), 12.5);
    EXPECT_TRUE(TableField(t, 3)->isTrue());
    TableSkip(t, 1);
    EXPECT_DOUBLE_EQ(TableField(t, 2)->getDouble(), 0.0);
    EXPECT_FALSE(TableField(t, 3)->isTrue());
    // FieldData is the record's bytes, exactly FieldLength of them.
    const char* data = FieldData(TableField(t, 1));
    EXPECT_EQ(std::string(data, 6), "      ");
    EXPECT_EQ(data[6], ' ') << "the next field follows without a terminator";

    Str4flex flex("a");
    flex.add("bc");
    EXPECT_STREQ(flex.str(), "abc");
    flex.assignDouble(2.5);
    EXPECT_STREQ(flex.str(), "2.5");
}

TEST_F(DbfValue, MemosRewrittenInPlaceWhenTheyFitElseAppended)
{
    Code4 code;
    CString path = TempDir() + "memo";
    Data4* t = CreateTable(code, path, {{"K", 'C', 2, 0}, {"M", 'M', 10, 0}});
    ASSERT_NE(t, nullptr);
    AppendRow(t, {"a", std::string(50, 'x')}); // 58 bytes with its header: one 64-byte block
    AppendRow(t, {"b", "second"});
    TableGo(t, 1);
    std::string firstBlock = FieldText(t, 2);
    EXPECT_EQ(firstBlock, "         8"); // right after the 512-byte header
    TableGo(t, 2);
    EXPECT_EQ(FieldText(t, 2), "         9");

    // Shorter: same block. Longer than its blocks: a new block at the end.
    TableGo(t, 1);
    Field4memo memo(*TableField(t, 2));
    memo.assign("short");
    EXPECT_STREQ(memo.str(), "short"); // an assignment reads back before it is written
    TableFlush(t);
    EXPECT_EQ(FieldText(t, 2), firstBlock);
    std::string big(200, 'y');
    memo.assign(big);
    TableFlush(t);
    EXPECT_EQ(FieldText(t, 2), "        10");
    EXPECT_EQ(memo.text(), big);
    TableGo(t, 2);
    EXPECT_STREQ(Field4memo(*TableField(t, 2)).str(), "second");

    // An empty memo leaves the field blank.
    Field4memo(*TableField(t, 2)).assign("");
    TableFlush(t);
    EXPECT_EQ(FieldText(t, 2), "          ");
    TableClose(t);

    Data4* again = TableOpen(code, path);
    ASSERT_NE(again, nullptr);
    TableGo(again, 1);
    Field4memo reread(again->field(2) ? *again->field(2) : *TableField(again, 2));
    EXPECT_EQ(reread.text(), big);
    EXPECT_EQ(reread.len(), 200u);
    TableGo(again, 2);
    EXPECT_EQ(reread.text(), "");
}

TEST_F(DbfValue, AFullDiskIsAWriteFailureWithItsReason)
{
    // A record whose memo (or whose own bytes) the full disk refuses is reported as a write
    // failure with the system's reason, not as a damaged memo file.
    const CString folder = TempDir() + "disk/";
    ASSERT_TRUE(CreateFolder(folder));
    const CString path = folder + "notes";
    Code4 code;
    const struct
    {
        const char* what;
        std::string memo;
    } cases[] = {{"a long memo", std::string(4000, 'm')}, {"no memo", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string seen = fulldisk::Run(
            folder.c_str(), 64 * 1024,
            [&] {
                Data4* t = CreateTable(code, path, {{"K", 'C', 2, 0}, {"M", 'M', 10, 0}});
                if (!t) return false;
                // Room for the header, the memo file's first blocks and a few records.
                AppendRow(t, {"a", "first"});
                TableClose(t);
                return true;
            },
            [&] {
                Data4* t = TableOpen(code, path);
                if (!t) return std::string("not opened");
                std::string out;
                for (int i = 0; i < 2000 && out.empty(); ++i) {
                    const int rc = AppendRow(t, {"b", c.memo});
                    if (rc < 0) out = LibraryErrorText(code, rc).c_str();
                }
                TableClose(t);
                return out.empty() ? std::string("all appended") : out;
            });
        EXPECT_EQ(seen.find("Memo file is not valid"), std::string::npos) << seen;
        EXPECT_EQ(seen.rfind("Writing to a file: ", 0), 0u) << seen;
        EXPECT_NE(seen.find("(No space left on device)"), std::string::npos) << seen;
    }
}

TEST_F(DbfValue, AppendStartWithMemoEntriesGivesTheCopyItsOwnMemos)
{
    // The copy starts with the memo texts of the record it was made from, in blocks of its own:
    // rewriting either memo later must leave the other alone.
    Code4 code;
    Data4* t = CreateTable(code, TempDir() + "copy", {{"K", 'C', 4, 0}, {"M", 'M', 10, 0}});
    ASSERT_NE(t, nullptr);
    AppendRow(t, {"orig", "original memo"});
    ASSERT_EQ(TableGo(t, 1), 0);
    ASSERT_EQ(TableAppendStart(t, 1), 0);
    TableField(t, 1)->assign("copy");
    ASSERT_EQ(TableAppend(t), 0);
    EXPECT_EQ(Field4memo(*TableField(t, 2)).text(), "original memo");
    std::string copyBlock = FieldText(t, 2);
    TableGo(t, 1);
    EXPECT_NE(copyBlock, FieldText(t, 2));

    struct Change
    {
        long recno;
        const char* text;
    };
    // An append without its start copies the current record as it is, memos included.
    ASSERT_EQ(TableGo(t, 1), 0);
    ASSERT_EQ(TableAppend(t), 0);
    EXPECT_EQ(Field4memo(*TableField(t, 2)).text(), "original memo");
    for (Change c : {Change{2, "copy memo"}, Change{1, "orig memo"}, Change{3, "third memo"}}) {
        ASSERT_EQ(TableGo(t, c.recno), 0);
        Field4memo(*TableField(t, 2)).assign(c.text);
        ASSERT_EQ(TableFlush(t), 0);
    }
    std::vector<std::string> memos;
    for (int rc = TableTop(t); rc == 0; rc = TableSkip(t, 1))
        memos.push_back(Trimmed(FieldText(t, 1)) + "/" + Field4memo(*TableField(t, 2)).text());
    EXPECT_EQ(memos, (std::vector<std::string>{"orig/orig memo", "copy/copy memo", "orig/third memo"}));
}

TEST_F(DbfValue, WholeNumbersBeyondTheLongRangeStopAtItsEnds)
{
    // A 20-digit numeric field holds more than a long: reading it as one gives the nearest end of
    // the range, not whatever the conversion happens to produce.
    struct Case
    {
        const char* text;
        long expected;
    };
    const Case cases[] = {
        {"123456789012", 123456789012L},    {"-42.9", -42L}, {"99999999999999999999", LONG_MAX},
        {"-9999999999999999999", LONG_MIN}, {"", 0L},
    };
    Code4 code;
    Data4* t = CreateTable(code, TempDir() + "wide", {{"N", 'N', 20, 0}});
    ASSERT_NE(t, nullptr);
    for (const Case& c : cases) {
        AppendRow(t, {c.text});
        EXPECT_EQ(TableField(t, 1)->getLong(), c.expected) << c.text;
    }
    EXPECT_EQ(Str4flex("nan").getLong(), 0L);
}

} // namespace
