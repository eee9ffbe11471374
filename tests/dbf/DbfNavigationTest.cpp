// Navigation in natural order with the return codes the callers test, the write-back of a changed
// record buffer, appends, deletes, packs and zaps.

#include <climits>

#include "DbfTestTables.h"
#include "tests/support/TestSupport.h"

namespace {

// Drives tables through their navigation, write-back, append, delete, pack and zap calls and
// checks return codes, positions and stored values. ThreeRecords builds the usual starting table,
// and RunSteps plays a list of moves on an open table, comparing the whole position after each
// one. The position carries over from move to move, so the order of a list is part of the test.
// Where stored data matters, a test reads it back by a second open, a scan or the file sizes.
class DbfNavigation : public TwTest
{
protected:
    // Gives null when creation fails, so callers assert on the pointer first. The rows are named
    // after their record numbers, so the text of field 1 tells which record is loaded.
    Data4* ThreeRecords(Code4& code, const char* name = "nav")
    {
        Data4* t = CreateTable(code, TempDir() + name, {{"NAME", 'C', 8, 0}, {"NUM", 'N', 4, 0}});
        if (!t) return nullptr;
        AppendRow(t, {"one", "1"});
        AppendRow(t, {"two", "2"});
        AppendRow(t, {"three", "3"});
        return t;
    }
};

enum class Move { Top, Bottom, Skip, Go };

// One move and the full state expected after it; arg counts only for Skip and Go, and Top and
// Bottom rows carry 0.
struct Step
{
    Move move;
    long arg;
    int result;
    long recno;
    bool eof;
    bool bof;
};

// The checks are EXPECTs, so a failed step doesn't stop the list. Later steps then start from the
// wrong position and may fail too; look at the lowest step number first, counted from 0.
void RunSteps(Data4* t, const std::vector<Step>& steps, const char* what)
{
    int i = 0;
    for (const Step& s : steps) {
        int rc = 0;
        switch (s.move) {
        case Move::Top: rc = TableTop(t); break;
        case Move::Bottom: rc = TableBottom(t); break;
        case Move::Skip: rc = TableSkip(t, s.arg); break;
        case Move::Go: rc = TableGo(t, s.arg); break;
        }
        EXPECT_EQ(rc, s.result) << what << " step " << i;
        EXPECT_EQ(TableRecordNumber(t), s.recno) << what << " step " << i;
        EXPECT_EQ(TableEof(t) != 0, s.eof) << what << " step " << i;
        EXPECT_EQ(t->bof(), s.bof) << what << " step " << i;
        ++i;
    }
}

TEST_F(DbfNavigation, ReturnCodesOnThreeRecords)
{
    Code4 code;
    Data4* t = ThreeRecords(code);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(TableRecordCount(t), 3);
    // Ends are clamped: skipping -5 from record 3 aims at -2 and lands on 1 with bof set, which
    // the next skip of 0 clears. The LONG_MAX rows start on 4 and on 1, where plain addition to
    // the position would overflow a long.
    RunSteps(t,
             {
                 {Move::Top, 0, 0, 1, false, false},
                 {Move::Skip, 1, 0, 2, false, false},
                 {Move::Skip, 1, 0, 3, false, false},
                 {Move::Skip, 1, r4eof, 4, true, false},  // past the end: record count + 1
                 {Move::Skip, 1, r4eof, 4, true, false},  // stays at the end
                 {Move::Skip, -1, 0, 3, false, false},    // back from the end to the last record
                 {Move::Skip, -5, r4bof, 1, false, true}, // before the start: on record 1
                 {Move::Skip, 0, 0, 1, false, false},
                 {Move::Go, 2, 0, 2, false, false},
                 {Move::Go, 0, r4entry, 2, false, false}, // no such record: position kept
                 {Move::Go, 4, r4entry, 2, false, false},
                 {Move::Go, -1, r4entry, 2, false, false},
                 {Move::Bottom, 0, 0, 3, false, false},
                 {Move::Skip, -2, 0, 1, false, false},
                 {Move::Skip, 5, r4eof, 4, true, false},
                 {Move::Skip, LONG_MAX, r4eof, 4, true, false}, // counts at the ends of the range
                 {Move::Skip, LONG_MIN, r4bof, 1, false, true},
                 {Move::Skip, LONG_MAX, r4eof, 4, true, false},
             },
             "three records");
    // The steps end past the last record, so this also shows that a go from there loads a real
    // record again.
    TableGo(t, 3);
    EXPECT_EQ(Trimmed(FieldText(t, 1)), "three");
}

TEST_F(DbfNavigation, ReturnCodesOnEmptyTable)
{
    Code4 code;
    Data4* t = CreateTable(code, TempDir() + "empty", {{"A", 'C', 2, 0}});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(TableRecordCount(t), 0);
    // With no records the end position is 0 + 1 = 1. Skipping back sets bof while eof stays set,
    // and the failing go that follows must keep both flags.
    RunSteps(t,
             {
                 {Move::Top, 0, r4eof, 1, true, false},
                 {Move::Bottom, 0, r4eof, 1, true, false},
                 {Move::Skip, 1, r4eof, 1, true, false},
                 {Move::Skip, -1, r4bof, 1, true, true},
                 {Move::Go, 1, r4entry, 1, true, true}, // a failed go changes nothing
             },
             "empty");
    // Past the end the record buffer is blank, and FieldText doesn't trim, so a field of width 2
    // gives two spaces.
    EXPECT_EQ(FieldText(t, 1), "  ");
}

TEST_F(DbfNavigation, ChangedBufferIsWrittenBackOnEveryMoveFlushAndClose)
{
    struct Case
    {
        const char* what;
        // The lambdas capture nothing, so they convert to this plain function pointer.
        int (*act)(Data4*);
    };
    const Case cases[] = {
        {"flush", [](Data4* t) { return TableFlush(t); }},   {"go", [](Data4* t) { return TableGo(t, 1); }},
        {"skip", [](Data4* t) { return TableSkip(t, -1); }}, {"top", [](Data4* t) { return TableTop(t); }},
        {"bottom", [](Data4* t) { return TableBottom(t); }}, {"close", [](Data4* t) { return TableClose(t); }},
    };
    for (const Case& c : cases) {
        Code4 code;
        Data4* t = ThreeRecords(code);
        ASSERT_NE(t, nullptr);
        // Record 2 has a neighbour on both sides, so each move leaves it and still returns 0: go,
        // skip and top land on record 1, bottom on record 3.
        ASSERT_EQ(TableGo(t, 2), 0);
        TableField(t, 1)->assign(c.what);
        EXPECT_EQ(c.act(t), 0) << c.what;
        // Closes what is still open before another Code4 reads the files, so the check sees stored
        // data and not this table's buffer. The close case has already closed t, which is why t
        // isn't used from here on.
        code.closeAll();

        Code4 other;
        Data4* check = TableOpen(other, TempDir() + "nav");
        ASSERT_NE(check, nullptr);
        TableGo(check, 2);
        EXPECT_EQ(Trimmed(FieldText(check, 1)), c.what);
        // Go, skip and top land on record 1, so a buffer written to the new position instead of
        // the old one would show up here.
        TableGo(check, 1);
        EXPECT_EQ(Trimmed(FieldText(check, 1)), "one") << c.what;
    }
}

TEST_F(DbfNavigation, AppendStartBlankAppend)
{
    Code4 code;
    Data4* t = ThreeRecords(code);
    ASSERT_NE(t, nullptr);
    // Starting from record 2 rather than the last one makes "two" in record 4 proof that the
    // current record was copied.
    TableGo(t, 2);
    // appendStart keeps the current record's values; append adds them as a new last record.
    ASSERT_EQ(TableAppendStart(t, 0), 0);
    EXPECT_EQ(Trimmed(FieldText(t, 1)), "two");
    ASSERT_EQ(TableAppend(t), 0);
    EXPECT_EQ(TableRecordCount(t), 4);
    EXPECT_EQ(TableRecordNumber(t), 4);
    EXPECT_EQ(Trimmed(FieldText(t, 1)), "two");

    // Moving away from an unfinished append abandons it.
    TableAppendStart(t, 0);
    // Clears the values that the append start carried over from the current record.
    TableBlank(t);
    TableField(t, 1)->assign("lost");
    // Unlike a changed existing record, a started append isn't written by a move, so the count
    // stays 4.
    EXPECT_EQ(TableTop(t), 0);
    EXPECT_EQ(TableRecordCount(t), 4);
    // The count alone wouldn't show "lost" written over one of the four existing records, so each
    // is read.
    for (int rc = TableTop(t); rc == 0; rc = TableSkip(t, 1))
        EXPECT_NE(Trimmed(FieldText(t, 1)), "lost");
}

TEST_F(DbfNavigation, DeletePackAndZap)
{
    Code4 code;
    Data4* t = CreateTable(code, TempDir() + "dz", {{"N", 'N', 3, 0}, {"M", 'M', 10, 0}});
    ASSERT_NE(t, nullptr);
    for (int i = 1; i <= 6; ++i)
        AppendRow(t, {std::to_string(i), "memo " + std::to_string(i)});
    for (long r : {2L, 4L}) {
        TableGo(t, r);
        TableDelete(t);
        EXPECT_EQ(TableIsDeleted(t), 1);
    }
    TableGo(t, 3);
    EXPECT_EQ(TableIsDeleted(t), 0);
    TableGo(t, 4);
    EXPECT_EQ(TableIsDeleted(t), 1); // written back when the table moved
    TableRecall(t);
    TableGo(t, 1);

    // Record 4 was recalled and left, and is now marked again. No move comes between this delete
    // and the pack, so the pack must honour a mark set on the current record.
    TableGo(t, 4);
    TableDelete(t);
    ASSERT_EQ(TablePack(t), 0);
    std::vector<std::string> left;
    // The four remaining records are renumbered 1 to 4; pairing each number with its memo shows
    // that the memos stayed with their records.
    for (int rc = TableTop(t); rc == 0; rc = TableSkip(t, 1)) {
        Field4memo memo(*TableField(t, 2));
        left.push_back(Trimmed(FieldText(t, 1)) + "/" + memo.str());
    }
    EXPECT_EQ(left, (std::vector<std::string>{"1/memo 1", "3/memo 3", "5/memo 5", "6/memo 6"}));

    // Both bounds are included: of 1, 3, 5, 6 the records at 2 and 3 go, so 6 becomes record 2.
    ASSERT_EQ(TableZap(t, 2, 3), 0);
    EXPECT_EQ(TableRecordCount(t), 2);
    TableGo(t, 2);
    EXPECT_EQ(Trimmed(FieldText(t, 1)), "6");

    // The upper bound may lie far beyond the count, here 2; everything from record 1 on is
    // removed.
    ASSERT_EQ(TableZap(t, 1, 1000000000), 0);
    EXPECT_EQ(TableRecordCount(t), 0);
    EXPECT_EQ(TableTop(t), r4eof);
    TableClose(t);
    EXPECT_EQ(FileBytes(TempDir() + "dz.fpt").size(), 512u); // the memo file starts over
    // An empty table is 32 header bytes, two field descriptors of 32 each, the header's end byte
    // and the end-of-file mark: 98 bytes.
    EXPECT_EQ(FileBytes(TempDir() + "dz.dbf").size(), 32u + 64 + 1 + 1);
}

TEST_F(DbfNavigation, FieldsByNumberAndName)
{
    Code4 code;
    Data4* t = CreateTable(code, TempDir() + "f", {{"Name", 'C', 5, 0}, {"Price", 'N', 8, 2}});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(TableFieldCount(t), 2);
    // Field numbers run from 1 to the field count, so 0 and 3 both give null here.
    EXPECT_EQ(TableField(t, 0), nullptr);
    EXPECT_EQ(TableField(t, 3), nullptr);
    // Lookup ignores case, and the name given as "Price" is kept in capitals.
    Field4* price = TableFieldByName(t, "price");
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price, TableField(t, 2));
    EXPECT_STREQ(FieldName(price), "PRICE");
    EXPECT_EQ(FieldType(price), 'N');
    EXPECT_EQ(FieldLength(price), 8);
    EXPECT_EQ(FieldDecimals(price), 2);
    EXPECT_EQ(TableFieldNumber(t, " name "), 1);
    EXPECT_LT(TableFieldNumber(t, "missing"), 0);

    // This switch decides whether an unknown name also sets errorCode; the result is null either
    // way. The code is cleared first because the failed lookup above may have left one.
    code.errFieldName = 0;
    code.errorCode = 0;
    EXPECT_EQ(TableFieldByName(t, "missing"), nullptr);
    EXPECT_EQ(code.errorCode, 0);
    code.errFieldName = 1;
    EXPECT_EQ(TableFieldByName(t, "missing"), nullptr);
    EXPECT_LT(code.errorCode, 0);
}

} // namespace
