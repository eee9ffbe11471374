// Malformed tables and memo files are refused with an error and never read out of bounds.

#include <fstream>
#include <random>

#include "DbfTestTables.h"
#include "tests/support/TestSupport.h"
#include "platform/core/Paths.h"

namespace {

// A plain write: the mutation rounds need speed, not the safe file's sync.
void WritePlain(const CString& path, const std::string& bytes)
{
    // The stream is a temporary, so it is flushed and closed by the end of this statement, before
    // the caller opens the table. Truncating keeps a longer earlier round from leaving its tail
    // behind.
    std::ofstream(path.c_str(), std::ios::binary | std::ios::trunc) << bytes;
}

// Supplies the valid starting table that the tests damage, and writers for the little-endian
// numbers of a table header. The Put helpers overwrite bytes in place, so the string must already
// reach past the position given.
class DbfMalformed : public TwTest
{
protected:
    // A valid table with a text, a number and a memo field and two records.
    void WriteBase(const CString& path)
    {
        Code4 code;
        Data4* t = CreateTable(code, path, {{"NAME", 'C', 10, 0}, {"NUM", 'N', 5, 0}, {"NOTE", 'M', 10, 0}});
        ASSERT_NE(t, nullptr);
        AppendRow(t, {"first", "1", "memo one"});
        // With its 8-byte entry header this memo needs 158 bytes, so it spans three 64-byte
        // blocks, while the first memo fits in one.
        AppendRow(t, {"second", "2", std::string(150, 'z')});
        TableClose(t);
    }

    static void Put16(std::string& b, size_t at, unsigned v)
    {
        // Low byte first: 60000 is 0xEA60 and is stored as 60 EA.
        b[at] = static_cast<char>(v & 0xFF);
        b[at + 1] = static_cast<char>(v >> 8);
    }
    static void Put32(std::string& b, size_t at, unsigned long v)
    {
        for (int i = 0; i < 4; ++i)
            b[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
    }
};

// Header layout of the base table: 3 fields, header 32 + 96 + 1 = 129, record 1 + 10 + 5 + 10 = 26.
constexpr size_t kHeader = 129;

TEST_F(DbfMalformed, CraftedTablesAreRefused)
{
    struct Case
    {
        const char* what;
        void (*mutate)(std::string& dbf, std::string& fpt);
    };
    // Most cases break one rule and leave the rest of the table valid. Header length 65 has room
    // for one descriptor, not three. Record length 12 ends inside NUM, which runs to byte 16.
    // Offset 32 + 32 selects the descriptor of NUM, whose width of 5 does not suit a date. A count
    // of 1000 needs 26000 bytes of records in a 182-byte file.
    const Case cases[] = {
        {"shorter than a header", [](std::string& d, std::string&) { d.resize(20); }},
        {"unknown version", [](std::string& d, std::string&) { d[0] = 0x07; }},
        {"header shorter than its fields", [](std::string& d, std::string&) { Put16(d, 8, 32 + 32 + 1); }},
        {"header longer than the file", [](std::string& d, std::string&) { Put16(d, 8, 60000); }},
        {"missing terminator", [](std::string& d, std::string&) { d[kHeader - 1] = 'X'; }},
        {"width 0", [](std::string& d, std::string&) { d[32 + 32 + 16] = 0; }},
        {"field beyond the record length", [](std::string& d, std::string&) { Put16(d, 10, 12); }},
        {"record count larger than the file", [](std::string& d, std::string&) { Put32(d, 4, 1000); }},
        {"huge record count", [](std::string& d, std::string&) { Put32(d, 4, 0xFFFFFFFFul); }},
        {"date field not 8 wide", [](std::string& d, std::string&) { d[32 + 32 + 11] = 'D'; }},
        {"no field name", [](std::string& d, std::string&) { d[32] = 0; }},
        {"memo file block size 0",
         [](std::string&, std::string& f) {
             f[6] = 0;
             f[7] = 0;
         }},
        {"memo file shorter than its header", [](std::string&, std::string& f) { f.resize(100); }},
        {"structural index flag without an index", [](std::string& d, std::string&) { d[28] = 1; }},
    };
    for (const Case& c : cases) {
        CString path = TempDir() + "bad.dbf";
        // Both files are written anew for each case, so damage does not add up from one case to
        // the next.
        WriteBase(path);
        std::string dbf = FileBytes(path), fpt = FileBytes(TempDir() + "bad.fpt");
        c.mutate(dbf, fpt);
        ASSERT_TRUE(WriteWholeFile(path, dbf));
        ASSERT_TRUE(WriteWholeFile(TempDir() + "bad.fpt", fpt));
        Code4 code;
        EXPECT_EQ(TableOpen(code, path), nullptr) << c.what;
        EXPECT_LT(code.errorCode, 0) << c.what;
        EXPECT_FALSE(LibraryErrorText(code, code.errorCode).IsEmpty());
        // With the open-error switch off the failure is not an error, but still no table.
        code.errOpen = 0;
        EXPECT_EQ(TableOpen(code, path), nullptr) << c.what;
        EXPECT_EQ(code.errorCode, r4noOpen) << c.what;
    }
}

TEST_F(DbfMalformed, OtherVersionsReadAsFarAsTheirTypesAllow)
{
    // dBase III and IV keep memos in .dbt files, which this library does not read: the other
    // fields read as usual, a memo reads as an error.
    for (unsigned char version : {0x83, 0x8B}) {
        CString path = TempDir() + "old.dbf";
        WriteBase(path);
        std::string dbf = FileBytes(path);
        dbf[0] = static_cast<char>(version);
        ASSERT_TRUE(WriteWholeFile(path, dbf));
        // The open below must succeed without this file, whereas a table with its original version
        // byte is refused when the file is missing.
        ASSERT_TRUE(RemoveFile(TempDir() + "old.fpt"));
        Code4 code;
        Data4* t = TableOpen(code, path);
        ASSERT_NE(t, nullptr) << LibraryErrorText(code, code.errorCode).c_str();
        TableTop(t);
        EXPECT_EQ(Trimmed(FieldText(t, 1)), "first");
        // Read as plain text, the memo field shows its block number: the first memo lies at 8 * 64
        // = 512, right behind the memo file's header.
        EXPECT_EQ(FieldText(t, 3), "         8");
        // Reading the memo is what sets the error code checked next, so the order of these two
        // lines matters.
        EXPECT_EQ(Field4memo(*TableField(t, 3)).text(), "");
        EXPECT_EQ(code.errorCode, e4memo);
        TableClose(t);
    }
}

TEST_F(DbfMalformed, MissingMemoFileIsRefused)
{
    CString path = TempDir() + "nomemo.dbf";
    WriteBase(path);
    ASSERT_TRUE(RemoveFile(TempDir() + "nomemo.fpt"));
    Code4 code;
    EXPECT_EQ(TableOpen(code, path), nullptr);
    EXPECT_LT(code.errorCode, 0);
}

TEST_F(DbfMalformed, BadMemoEntriesReadAsErrors)
{
    struct Case
    {
        const char* what;
        void (*mutate)(std::string& dbf, std::string& fpt);
    };
    // Offset 16 in a record is the memo field, after the flag (1), NAME (10) and NUM (5). Block 1
    // would start at byte 64, inside the 512-byte header. The last case changes the top byte of
    // the big-endian length, turning 8 into 0x7F000008.
    const Case cases[] = {
        {"block number beyond the file",
         [](std::string& d, std::string&) { d.replace(kHeader + 16, 10, "    999999"); }},
        {"block number inside the header",
         [](std::string& d, std::string&) { d.replace(kHeader + 16, 10, "         1"); }},
        {"block number not a number", [](std::string& d, std::string&) { d.replace(kHeader + 16, 10, "      12ab"); }},
        {"memo length beyond the file", [](std::string&, std::string& f) { f[512 + 4] = 0x7F; }},
    };
    for (const Case& c : cases) {
        CString path = TempDir() + "memo.dbf";
        WriteBase(path);
        std::string dbf = FileBytes(path), fpt = FileBytes(TempDir() + "memo.fpt");
        c.mutate(dbf, fpt);
        ASSERT_TRUE(WriteWholeFile(path, dbf));
        ASSERT_TRUE(WriteWholeFile(TempDir() + "memo.fpt", fpt));
        Code4 code;
        Data4* t = TableOpen(code, path);
        // The table still opens: a bad memo reference shows up when that memo is read, not
        // earlier.
        ASSERT_NE(t, nullptr) << c.what;
        TableTop(t);
        // The memo object is tied to the field, not to one record, so after the skip below the
        // same object gives the second record's text.
        Field4memo memo(*TableField(t, 3));
        EXPECT_EQ(memo.text(), "") << c.what;
        EXPECT_EQ(code.errorCode, e4memo) << c.what;
        // The other record's memo is still readable.
        TableSkip(t, 1);
        EXPECT_EQ(memo.text(), std::string(150, 'z')) << c.what;
        TableClose(t);
    }
}

// Random damage to the header, the records and the memo file: every result is either a refusal
// or a table that reads within its files (the sanitizer build checks the reads).
TEST_F(DbfMalformed, MutatedFilesAreRefusedOrReadSafely)
{
    CString path = TempDir() + "mut.dbf";
    WriteBase(path);
    const std::string dbf = FileBytes(path), fpt = FileBytes(TempDir() + "mut.fpt");
    // The fixed seed repeats the same damage in every run, so a failing round can be reproduced.
    std::mt19937 random(12345);
    int refused = 0, read = 0;
    for (int round = 0; round < 400; ++round) {
        std::string d = dbf, f = fpt;
        // Rounds 3, 7, 11 and so on damage the memo file, the others the table.
        std::string& target = (round % 4 == 3) ? f : d;
        int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i) {
            // Even rounds aim at the 129 header bytes, where damage affects the whole layout; odd
            // ones may hit any byte of the chosen file.
            size_t limit = (&target == &d && round % 2 == 0) ? kHeader : target.size();
            size_t at = random() % limit;
            target[at] = static_cast<char>(random() % 256);
        }
        // Sixteen of the 400 rounds also cut the chosen file to a random shorter length, which can
        // be 0.
        if (round % 25 == 0) target.resize(random() % target.size());
        WritePlain(path, d);
        WritePlain(TempDir() + "mut.fpt", f);
        Code4 code;
        Data4* t = TableOpen(code, path);
        if (!t) {
            EXPECT_LT(code.errorCode, 0);
            ++refused;
            continue;
        }
        ++read;
        const long count = TableRecordCount(t);
        // An accepted table must have room for all the records it claims. The lengths come from
        // the opened table because the damage may have changed them; undamaged, this is 129 + 2 *
        // 26 = 181 within 182 bytes.
        EXPECT_LE(static_cast<long long>(t->header().headerLength) + count * t->header().recordLength,
                  static_cast<long long>(d.size()));
        long seen = 0;
        for (int rc = TableTop(t); rc == 0 && !TableEof(t); rc = TableSkip(t, 1)) {
            ++seen;
            for (int i = 1; i <= TableFieldCount(t); ++i) {
                Field4* field = TableField(t, i);
                // Copying the full field width touches every byte the field claims, so a field
                // reaching outside its record buffer can be noticed.
                std::string raw(FieldData(field), static_cast<size_t>(FieldLength(field)));
                Field4memo memo(*field);
                if (FieldType(field) == 'M') {
                    // A damaged length must not promise more text than the whole memo file holds.
                    EXPECT_LE(memo.len(), f.size());
                }
            }
        }
        // The walk must visit as many records as the count says, including those whose deletion
        // flag was damaged.
        EXPECT_EQ(seen, count);
        TableClose(t);
    }
    // Both outcomes have to occur, or the rounds would have tested only refusals or only reading.
    EXPECT_GT(refused, 0);
    EXPECT_GT(read, 0);
}

} // namespace
