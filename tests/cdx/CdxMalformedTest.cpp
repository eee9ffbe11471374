// Malformed index files are refused with an error when the table opens, and never crash.

#include <cstring>
#include <fstream>
#include <random>

#include "tests/dbf/DbfTestTables.h"
#include "tests/support/TestSupport.h"

namespace {

// Damages the index file of a small table and checks how TableOpen() reacts. WriteBase() builds a
// healthy table with two tags and closes it, so its .cdx can be read into a string, altered there
// and written back before the next open. The crafted cases each break one structure, another test
// makes an interior page its own child, and the last one scatters random bytes and accepts either
// outcome. The fixed offsets rest on the tags that are created, so changing those tags can move
// the targets.
class CdxMalformed : public TwTest
{
protected:
    // Stepping by 7 modulo 120 reaches each number once, as 7 and 120 share no factor, so the NAME
    // keys are unique but arrive out of order: row 18 gets name6 (126 - 120).
    CString WriteBase()
    {
        Code4 code;
        Field4info fields(code);
        fields.add("NAME", 'C', 12);
        fields.add("N", 'N', 6);
        Tag4info tags(code);
        tags.add("NAME_TAG", "NAME", ".NOT. DELETED()", 0, 0);
        tags.add("N_TAG", "N", ".NOT. DELETED()", 0, 0);
        // The crafted cases call this once per case on the same path, so creation must be able to
        // replace the earlier files.
        code.safety = 0;
        CString path = TempDir() + "idx.dbf";
        Data4* t = TableCreate(code, path, fields, &tags);
        EXPECT_NE(t, nullptr);
        for (int i = 0; i < 120; ++i)
            AppendRow(t, {"name" + std::to_string(i * 7 % 120), std::to_string(i)});
        TableClose(t);
        return path;
    }
    static void Put32(std::string& b, size_t at, unsigned long v)
    {
        // Lowest byte first: 0x7FFFFE00 is stored as 00 FE FF 7F. The string is not extended, so
        // at + 3 must lie inside it.
        for (int i = 0; i < 4; ++i)
            b[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
    }
    static void Put16(std::string& b, size_t at, unsigned v)
    {
        b[at] = static_cast<char>(v & 0xFF);
        b[at + 1] = static_cast<char>(v >> 8);
    }
};

// Layout of the base file: directory header at 0, directory root page at 1024, first tag's
// header (N_TAG, the first name in order) at 1536 and its pages after it.
TEST_F(CdxMalformed, CraftedIndexesAreRefused)
{
    struct Case
    {
        const char* what;
        void (*mutate)(std::string& cdx);
    };
    const Case cases[] = {
        {"shorter than its header", [](std::string& c) { c.resize(600); }},
        {"directory root outside the file", [](std::string& c) { Put32(c, 0, 0x7FFFFE00ul); }},
        {"directory root not on a page", [](std::string& c) { Put32(c, 0, 1030); }},
        {"directory key length too long", [](std::string& c) { Put16(c, 12, 600); }},
        {"tag header outside the file",
         [](std::string& c) {
             // The first directory entry's record number (its tag header offset), 5 bytes each.
             unsigned char* item = reinterpret_cast<unsigned char*>(c.data()) + 1024 + 24;
             // Read lowest byte first, these make 0x7FFFFFF0, far beyond the end of the file. The
             // entry's fifth byte keeps its value.
             item[0] = 0xF0;
             item[1] = 0xFF;
             item[2] = 0xFF;
             item[3] = 0x7F;
         }},
        {"tag root loops to its header's page", [](std::string& c) { Put32(c, 1536, 1536); }},
        {"tag key longer than a page allows", [](std::string& c) { Put16(c, 1536 + 12, 400); }},
        {"leaf claims more keys than fit",
         [](std::string& c) {
             // Two bytes of the root offset are enough as long as the root page lies below 65536.
             size_t root = static_cast<unsigned char>(c[1536]) | static_cast<unsigned char>(c[1537]) << 8;
             Put16(c, root + 2, 300);
         }},
        {"leaf counts wider than its entries", [](std::string& c) { c[1024 + 23] = 1; }},
        {"tag expressions beyond the header", [](std::string& c) { Put16(c, 1536 + 510, 700); }},
        {"tag names an unknown field", [](std::string& c) { c[1536 + 512] = 'X'; }},
    };
    for (const Case& c : cases) {
        // A fresh base for each case keeps the damage of one from hiding the effect of the next.
        CString path = WriteBase();
        std::string cdx = FileBytes(TempDir() + "idx.cdx");
        c.mutate(cdx);
        ASSERT_TRUE(WriteWholeFile(TempDir() + "idx.cdx", cdx));
        Code4 code;
        EXPECT_EQ(TableOpen(code, path), nullptr) << c.what;
        EXPECT_EQ(code.errorCode, e4index) << c.what;
    }
}

TEST_F(CdxMalformed, InteriorPageLoopIsRefused)
{
    // Enough keys for an interior level; then point an interior entry at the interior page itself.
    Code4 code;
    Field4info fields(code);
    fields.add("NAME", 'C', 40);
    Tag4info tags(code);
    tags.add("NAME_TAG", "NAME", "", 0, 0);
    code.safety = 0;
    CString path = TempDir() + "deep.dbf";
    Data4* t = TableCreate(code, path, fields, &tags);
    ASSERT_NE(t, nullptr);
    for (int i = 0; i < 400; ++i)
        AppendRow(t, {"key number " + std::to_string(100000 + i * 31)});
    TableClose(t);
    std::string cdx = FileBytes(TempDir() + "deep.cdx");
    size_t root = static_cast<unsigned char>(cdx[1536]) | static_cast<unsigned char>(cdx[1537]) << 8 |
                  static_cast<unsigned char>(cdx[1538]) << 16;
    // Bit 2 of a page's first byte marks a leaf. On a leaf the entry arithmetic below would hit
    // key data instead of a child pointer.
    ASSERT_EQ(cdx[root] & 2, 0) << "the root is an interior node";
    // Entry 0: key (40) + record number (4) + child (4, big-endian).
    size_t child = root + 12 + 40 + 4;
    // Child pointers are stored highest byte first, the reverse of the root offset read above.
    cdx[child] = static_cast<char>(root >> 24);
    cdx[child + 1] = static_cast<char>(root >> 16);
    cdx[child + 2] = static_cast<char>(root >> 8);
    cdx[child + 3] = static_cast<char>(root);
    ASSERT_TRUE(WriteWholeFile(TempDir() + "deep.cdx", cdx));
    EXPECT_EQ(TableOpen(code, path), nullptr);
    EXPECT_EQ(code.errorCode, e4index);
}

TEST_F(CdxMalformed, MutatedIndexesNeverCrash)
{
    CString path = WriteBase();
    const std::string cdx = FileBytes(TempDir() + "idx.cdx");
    // The fixed seed repeats the same 300 damaged files on every run, so a failing round can be
    // reproduced.
    std::mt19937 random(777);
    int refused = 0, opened = 0;
    for (int round = 0; round < 300; ++round) {
        std::string c = cdx;
        int changes = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < changes; ++i)
            c[random() % c.size()] = static_cast<char>(random() % 256);
        // Ten of the rounds (0, 30, ... 270) also cut the file short, possibly to nothing.
        if (round % 30 == 0) c.resize(random() % c.size());
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before TableOpen() reads it.
        std::ofstream(TempDir() + "idx.cdx", std::ios::binary | std::ios::trunc) << c;
        Code4 code;
        Data4* t = TableOpen(code, path);
        if (!t) {
            EXPECT_EQ(code.errorCode, e4index);
            ++refused;
            continue;
        }
        ++opened;
        for (Tag4* tag = TableTagNext(t, nullptr); tag; tag = TableTagNext(t, tag))
            EXPECT_LE(std::strlen(TagName(tag)), 10u);
        TableClose(t);
    }
    // Both counts must be above zero; otherwise the rounds would have exercised only one of the
    // two outcomes.
    EXPECT_GT(refused, 0);
    EXPECT_GT(opened, 0);
}

} // namespace
