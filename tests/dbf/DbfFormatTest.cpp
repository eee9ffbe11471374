// The files the engine writes: header bytes, field descriptors, terminators, memo file header,
// and the refusals of field lists that would make a table outside tools cannot read.

#include <ctime>

#include "DbfTestTables.h"
#include "tests/support/TestSupport.h"
#include "platform/core/Paths.h"

namespace {

// Builds small tables through the engine in a temporary directory and checks the raw bytes or the
// presence of the files that result. The layout tests close a table before reading its file, so
// the finished header and records are compared. Other tests ask for tables that must be refused
// and look at the null result, the negative error code and what is left on disk. The last ones
// replace or patch an existing table and check what survives.
class DbfFormat : public TwTest
{
};

TEST_F(DbfFormat, NewTableHeaderAndRecords)
{
    Code4 code;
    CString path = TempDir() + "Orders.dbf";
    Data4* t = CreateTable(code, path,
                           {{"id", 'N', 6, 0},
                            {"customername", 'C', 12, 0},
                            {"price", 'F', 9, 2},
                            {"born", 'D', 0, 0},
                            {"paid", 'L', 0, 0},
                            {"note", 'M', 0, 0}});
    ASSERT_NE(t, nullptr) << LibraryErrorText(code, code.errorCode).c_str();
    ASSERT_EQ(AppendRow(t, {"1", "Ann", "2.5", "20240131", "T", "first"}), 0);
    ASSERT_EQ(AppendRow(t, {"2", "Bob", "", "", "F", ""}), 0);
    ASSERT_EQ(TableClose(t), 0);

    std::string b = FileBytes(path);
    // One 32-byte header, six 32-byte descriptors and the terminator make 225 bytes; a record is
    // the deletion flag plus the field widths, 47 bytes.
    const unsigned headerLength = 32 + 32 * 6 + 1;
    const unsigned recordLength = 1 + 6 + 12 + 9 + 8 + 1 + 10;
    EXPECT_EQ(Byte(b, 0), 0xF5u); // with memo fields
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm_year counts from 1900, so 2024 is stored as 124; tm_mon counts from 0, hence the 1 added
    // below.
    EXPECT_EQ(Byte(b, 1), static_cast<unsigned>(tm.tm_year));
    EXPECT_EQ(Byte(b, 2), static_cast<unsigned>(tm.tm_mon + 1));
    EXPECT_EQ(Le32At(b, 4), 2u);
    EXPECT_EQ(Le16At(b, 8), headerLength);
    EXPECT_EQ(Le16At(b, 10), recordLength);
    EXPECT_EQ(Byte(b, 28), 0u); // no structural index
    EXPECT_EQ(Byte(b, 29), 0x03u);
    // Descriptors: upper-case names cut to 10 characters, NUL padded; type, width, decimals.
    EXPECT_EQ(b.substr(32, 11), std::string("ID\0\0\0\0\0\0\0\0\0", 11));
    // The second descriptor starts at 32 + 32 = 64. The 12 letters of "customername" lose their
    // last two, which leaves room for the NUL in the 11-byte name.
    EXPECT_EQ(b.substr(64, 11), std::string("CUSTOMERNA\0", 11));
    const char types[] = {'N', 'C', 'F', 'D', 'L', 'M'};
    // The date, logical and memo fields were asked for with width 0 and must get their fixed
    // widths 8, 1 and 10.
    const unsigned widths[] = {6, 12, 9, 8, 1, 10};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(b[32 + 32 * i + 11], types[i]);
        EXPECT_EQ(Byte(b, 32 + 32 * i + 16), widths[i]);
    }
    EXPECT_EQ(Byte(b, 96 + 17), 2u);
    EXPECT_EQ(Byte(b, headerLength - 1), 0x0Du);
    // 225 + 2 * 47 + 1 = 320, the last byte being the end-of-file mark. This must hold before the
    // lines below index into the records.
    ASSERT_EQ(b.size(), headerLength + 2 * recordLength + 1);
    EXPECT_EQ(Byte(b, b.size() - 1), 0x1Au);
    // A blank deletion flag, the number right-aligned in 6 places, then the text left-aligned and
    // padded to 12.
    EXPECT_EQ(b.substr(headerLength, 1 + 6 + 12), std::string("      1Ann         "));

    // The memo file: next free block and block size 64, both big-endian.
    std::string m = FileBytes(TempDir() + "Orders.fpt");
    ASSERT_GE(m.size(), 512u);
    EXPECT_EQ(Byte(m, 6) << 8 | Byte(m, 7), 64u);
    unsigned long next = Byte(m, 0) << 24 | Byte(m, 1) << 16 | Byte(m, 2) << 8 | Byte(m, 3);
    EXPECT_EQ(next * 64, m.size());
    // The first entry follows the 512-byte header, at block 8. It starts with type 1 (text) and
    // length 5, both big-endian; the explicit 8 keeps the string from ending at its first NUL.
    EXPECT_EQ(m.substr(512, 8), std::string("\0\0\0\1\0\0\0\5", 8));
    EXPECT_EQ(m.substr(520, 5), "first");
}

TEST_F(DbfFormat, TableWithoutMemoFieldsHasNoMemoFile)
{
    Code4 code;
    Data4* t = CreateTable(code, TempDir() + "plain", {{"A", 'C', 3, 0}});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(TableAlias(t), "plain");
    TableClose(t);
    std::string b = FileBytes(TempDir() + "plain.dbf");
    EXPECT_EQ(Byte(b, 0), 0x03u);
    // Header, one descriptor, terminator and end-of-file mark: 66 bytes with no records.
    EXPECT_EQ(b.size(), 32u + 32 + 1 + 1);
    EXPECT_FALSE(FileExists(TempDir() + "plain.fpt"));
}

TEST_F(DbfFormat, CreateRefusesFieldListsThatMakeNoTable)
{
    struct Case
    {
        const char* what;
        std::vector<FieldSpec> fields;
    };
    // Width 4 with 3 decimals leaves no digit before the point. "A" and "a" collide because names
    // are stored in upper case, and the two 11-letter names both shorten to ABCDEFGHIJ.
    const Case cases[] = {
        {"no fields", {}},
        {"text width 0", {{"A", 'C', 0, 0}}},
        {"text width 255", {{"A", 'C', 255, 0}}},
        {"number width 21", {{"A", 'N', 21, 0}}},
        {"decimals leave no room", {{"A", 'N', 4, 3}}},
        {"name used twice", {{"A", 'C', 3, 0}, {"a", 'N', 3, 0}}},
        {"names equal once cut", {{"ABCDEFGHIJK", 'C', 3, 0}, {"ABCDEFGHIJZ", 'C', 3, 0}}},
        {"unknown type", {{"A", 'X', 3, 0}}},
        {"blank name", {{"  ", 'C', 3, 0}}},
    };
    for (const Case& c : cases) {
        Code4 code;
        CString path = TempDir() + "bad.dbf";
        Data4* t = CreateTable(code, path, c.fields);
        EXPECT_EQ(t, nullptr) << c.what;
        EXPECT_LT(code.errorCode, 0) << c.what;
        EXPECT_FALSE(FileExists(path)) << c.what;
    }
}

TEST_F(DbfFormat, CreateSafetyKeepsAnExistingTable)
{
    Code4 code;
    CString path = TempDir() + "keep.dbf";
    Data4* t = CreateTable(code, path, {{"A", 'C', 3, 0}});
    ASSERT_NE(t, nullptr);
    AppendRow(t, {"x"});
    TableClose(t);
    std::string before = FileBytes(path);

    Field4info fields(code);
    fields.add("B", 'N', 4, 0);
    code.safety = 1;
    // The name differs in case and has no extension, yet must be recognised as the existing
    // keep.dbf.
    EXPECT_EQ(TableCreate(code, TempDir() + "KEEP", fields, nullptr), nullptr);
    EXPECT_LT(code.errorCode, 0);
    EXPECT_EQ(FileBytes(path), before);

    // A table that is open cannot be replaced even without the safety flag.
    Data4* open = TableOpen(code, path);
    ASSERT_NE(open, nullptr);
    // With the flag off, the open table is the remaining reason to refuse.
    code.safety = 0;
    EXPECT_EQ(TableCreate(code, path, fields, nullptr), nullptr);
    TableClose(open);

    // The replaced table's memo and index files go with it.
    ASSERT_TRUE(WriteWholeFile(TempDir() + "keep.fpt", std::string(512, '\0')));
    ASSERT_TRUE(WriteWholeFile(TempDir() + "KEEP.CDX", std::string(1024, '\0')));
    Data4* replaced = TableCreate(code, path, fields, nullptr);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(TableRecordCount(replaced), 0);
    EXPECT_STREQ(FieldName(TableField(replaced, 1)), "B");
    TableClose(replaced);
    EXPECT_FALSE(FileExists(TempDir() + "keep.fpt"));
    EXPECT_FALSE(FileExists(TempDir() + "keep.cdx"));
}

TEST_F(DbfFormat, ExistingCodePageAndHeaderAreKept)
{
    Code4 code;
    CString path = TempDir() + "cp.dbf";
    Data4* t = CreateTable(code, path, {{"A", 'C', 3, 0}});
    ASSERT_NE(t, nullptr);
    AppendRow(t, {"a"});
    AppendRow(t, {"b"});
    TableClose(t);
    std::string b = FileBytes(path);
    // Byte 29 holds the code page mark. It is patched in the closed file to a value other than the
    // one new tables get, so a rewrite with the default would show.
    b[29] = static_cast<char>(0xC8);
    ASSERT_TRUE(WriteWholeFile(path, b));

    t = TableOpen(code, path);
    ASSERT_NE(t, nullptr);
    AppendRow(t, {"c"});
    // TableDelete works on the current record, so the first one is selected before it is marked
    // for the pack.
    TableGo(t, 1);
    TableDelete(t);
    ASSERT_EQ(TablePack(t), 0);
    TableClose(t);
    std::string after = FileBytes(path);
    EXPECT_EQ(Byte(after, 29), 0xC8u);
    // Two records plus the appended one, less the one packed away.
    EXPECT_EQ(Le32At(after, 4), 2u);
}

} // namespace
