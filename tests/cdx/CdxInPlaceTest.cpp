// A flush after a few changes writes only the index pages they touch, and the file stays one that
// libdbd-xbase-perl's index_dump lists with the records' keys; a writer that stops half-way
// leaves an index that says so, is passed over, and is rebuilt on the next change.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "platform/dbase/CdxIndex.h"
#include "platform/dbase/DbfShared.h"
#include "tests/dbf/DbfTestTables.h"
#include "tests/support/TestSupport.h"

namespace {

struct Row
{
    std::string id, name;
    long qty;
    bool deleted = false;
};

class CdxInPlace : public TwTest
{
protected:
    // index_dump's listing of one tag, one "key recno" per line.
    std::string Dump(const CString& cdx, const char* tag, const char* type)
    {
        std::string out;
        int rc = RunCommand(std::string("index_dump --type=") + type + " " + cdx.str() + " " + tag + " 2>&1", &out);
        EXPECT_EQ(rc, 0) << out;
        return out;
    }

    // What each tag must list for the rows: NAME_TAG (deleted records left out), QTY_TAG
    // (descending, every record) and ID_TAG (unique).
    static std::string Expected(const std::vector<Row>& rows, const std::string& tag)
    {
        std::vector<std::pair<std::string, size_t>> byName;
        std::vector<std::pair<long, size_t>> byQty;
        std::vector<std::pair<std::string, size_t>> byId;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!rows[i].deleted) byName.push_back({rows[i].name, i + 1});
            byQty.push_back({rows[i].qty, i + 1});
            byId.push_back({rows[i].id, i + 1});
        }
        std::ostringstream out;
        if (tag == "NAME_TAG") {
            std::sort(byName.begin(), byName.end());
            for (auto& [k, r] : byName)
                out << k << " " << r << "\n";
        } else if (tag == "QTY_TAG") {
            std::sort(byQty.begin(), byQty.end(), [](const auto& a, const auto& b) {
                return a.first != b.first ? a.first > b.first : a.second < b.second;
            });
            for (auto& [k, r] : byQty)
                out << k << " " << r << "\n";
        } else {
            std::sort(byId.begin(), byId.end());
            for (auto& [k, r] : byId)
                out << k << " " << r << "\n";
        }
        return out.str();
    }

    Data4* Create(Code4& code, const CString& path)
    {
        Field4info fields(code);
        fields.add("ID", 'C', 8);
        fields.add("NAME", 'C', 24);
        fields.add("QTY", 'N', 7);
        Tag4info tags(code);
        tags.add("NAME_TAG", "NAME", ".NOT. DELETED()", 0, 0);
        tags.add("QTY_TAG", "QTY", "", 0, 1);
        tags.add("ID_TAG", "ID", "", r4unique, 0);
        code.safety = 0;
        return TableCreate(code, path, fields, &tags);
    }

    static void Append(Data4* t, const Row& r)
    {
        ASSERT_EQ(AppendRow(t, {r.id, r.name, std::to_string(r.qty)}), 0);
    }

    static std::string Name(std::mt19937& random)
    {
        // Long shared beginnings and short ones, so that leaves fill and split.
        static const char* const stems[] = {"customer ", "cust", "zz top ", "a", "order of the day "};
        return stems[random() % 5] + std::to_string(random() % 100000);
    }

    static CdxIndex* IndexOf(Data4* t) { return t->shared().Index(); }
};

TEST_F(CdxInPlace, QuibSmallFlushesChangeOnlyTheirPagesAndOutsideReadersAgree)
{
    Code4 code;
    CString path = TempDir() + "guests.dbf";
    CString cdx = TempDir() + "guests.cdx";
    Data4* t = Create(code, path);
    ASSERT_NE(t, nullptr) << code.lastDetail();
    std::mt19937 random(4242);
    std::vector<Row> rows;
    int nextId = 0;
    // Enough records for an interior level in every tag.
    for (int i = 0; i < 700; ++i) {
        Row r{"i" + std::to_string(nextId++), Name(random), static_cast<long>(random() % 500) - 100};
        rows.push_back(r);
        Append(t, r);
    }
    ASSERT_EQ(TableClose(t), 0);

    // Rounds of a few changes each (appends, changed keys, deletes and recalls), one flush per
    // round, every one written in place; the tree grows by splits.
    int inPlace = 0, changed = 0;
    const int kRounds = 60;
    for (int round = 0; round < kRounds; ++round) {
        t = TableOpen(code, path);
        ASSERT_NE(t, nullptr) << code.lastDetail();
        const int changes = 1 + static_cast<int>(random() % 6);
        // A delete of a deleted record or a recall of a live one writes nothing.
        bool any = false;
        for (int c = 0; c < changes; ++c) {
            const int what = static_cast<int>(random() % 4);
            if (what == 0 || rows.empty()) {
                Row r{"n" + std::to_string(nextId++), Name(random), static_cast<long>(random() % 500) - 100};
                rows.push_back(r);
                Append(t, r);
                any = true;
                continue;
            }
            const size_t i = random() % rows.size();
            ASSERT_EQ(TableGo(t, static_cast<long>(i + 1)), 0);
            any = any || what == 1 || rows[i].deleted != (what == 2);
            if (what == 1) {
                rows[i].name = Name(random);
                rows[i].qty = static_cast<long>(random() % 500) - 100;
                TableField(t, 2)->assign(rows[i].name);
                TableField(t, 3)->assignLong(rows[i].qty);
            } else if (what == 2) {
                rows[i].deleted = true;
                TableDelete(t);
            } else {
                rows[i].deleted = false;
                TableRecall(t);
            }
        }
        ASSERT_EQ(TableFlush(t), 0) << code.lastDetail();
        if (any) ++changed;
        if (IndexOf(t)->LastSaveInPlace()) ++inPlace;
        ASSERT_EQ(TableClose(t), 0);
        if (round % 20 == 19) {
            SCOPED_TRACE("round " + std::to_string(round));
            EXPECT_EQ(Dump(cdx, "NAME_TAG", "char"), Expected(rows, "NAME_TAG"));
            EXPECT_EQ(Dump(cdx, "QTY_TAG", "num"), Expected(rows, "QTY_TAG"));
            EXPECT_EQ(Dump(cdx, "ID_TAG", "char"), Expected(rows, "ID_TAG"));
        }
    }
    EXPECT_GT(changed, kRounds / 2);
    EXPECT_EQ(inPlace, changed);
    // The index says it agrees with the table, and the engine's own check of every page passes.
    EXPECT_FALSE(CdxOutOfStep(FileBytes(cdx), static_cast<uint32_t>(rows.size())));
    t = TableOpen(code, path);
    ASSERT_NE(t, nullptr) << code.lastDetail();
    // A taken key is still refused by the unique tag.
    EXPECT_EQ(AppendRow(t, {rows[5].id, "again", "1"}), r4unique);
    TableClose(t);
}

TEST_F(CdxInPlace, QuibOneKeyAtATimeGrowsATreeFromASingleLeaf)
{
    // Each append flushed on its own, keys in no order: the root leaf splits, then the interior
    // level under a new root, and the tree deepens, all in place.
    Code4 code;
    CString path = TempDir() + "grow.dbf";
    CString cdx = TempDir() + "grow.cdx";
    Data4* t = Create(code, path);
    ASSERT_NE(t, nullptr);
    std::mt19937 random(99);
    std::vector<Row> rows;
    int inPlace = 0;
    for (int i = 0; i < 500; ++i) {
        // Names that share little, so that few fit a leaf.
        std::string name;
        for (int c = 0; c < 20; ++c)
            name += static_cast<char>('a' + random() % 26);
        rows.push_back({"g" + std::to_string(i), name, static_cast<long>(random() % 1000)});
        Append(t, rows.back());
        ASSERT_EQ(TableFlush(t), 0);
        if (IndexOf(t)->LastSaveInPlace()) ++inPlace;
    }
    TableClose(t);
    EXPECT_EQ(inPlace, 500);
    const std::string bytes = FileBytes(cdx);
    // The NAME_TAG tree is three levels deep: its root is an interior node over interior nodes.
    CdxFileTags tags;
    std::string error;
    ASSERT_TRUE(ReadCdxTags(bytes, tags, error)) << error;
    const CdxTagInfo* name = nullptr;
    for (const CdxTagInfo& tag : tags.tags)
        if (tag.name == "NAME_TAG") name = &tag;
    ASSERT_NE(name, nullptr);
    const auto* root = reinterpret_cast<const unsigned char*>(bytes.data()) + name->root;
    ASSERT_EQ(root[0] & 3, 1) << "the root is an interior node";
    const uint32_t child = uint32_t(root[12 + 24 + 4]) << 24 | uint32_t(root[12 + 24 + 5]) << 16 |
                           uint32_t(root[12 + 24 + 6]) << 8 | uint32_t(root[12 + 24 + 7]);
    ASSERT_LT(child + 512u, bytes.size());
    EXPECT_EQ(bytes[child] & 2, 0) << "the root's first child is an interior node too";
    EXPECT_EQ(Dump(cdx, "NAME_TAG", "char"), Expected(rows, "NAME_TAG"));
    EXPECT_EQ(Dump(cdx, "QTY_TAG", "num"), Expected(rows, "QTY_TAG"));
    EXPECT_EQ(Dump(cdx, "ID_TAG", "char"), Expected(rows, "ID_TAG"));
    // The engine's own reader checks every page and its searches find every key.
    size_t count = 0;
    ASSERT_TRUE(CountCdxKeys(bytes, tags, *name, count, error)) << error;
    EXPECT_EQ(count, 500u);
    std::vector<uint32_t> found;
    ASSERT_TRUE(SeekCdxPrefix(bytes, tags, *name, rows[123].name, 10, found, error)) << error;
    EXPECT_NE(std::find(found.begin(), found.end(), 124u), found.end());
    t = TableOpen(code, path);
    ASSERT_NE(t, nullptr) << code.lastDetail();
    TableClose(t);
}

TEST_F(CdxInPlace, QuibManyChangesAtOnceRebuildTheFile)
{
    Code4 code;
    CString path = TempDir() + "bulk.dbf";
    Data4* t = Create(code, path);
    ASSERT_NE(t, nullptr);
    std::vector<Row> rows;
    for (int i = 0; i < 300; ++i) {
        rows.push_back({"b" + std::to_string(i), "name " + std::to_string(i * 7 % 300), i % 40});
        Append(t, rows.back());
    }
    ASSERT_EQ(TableFlush(t), 0);
    EXPECT_FALSE(IndexOf(t)->LastSaveInPlace());
    Append(t, {"one", "one more", 3});
    rows.push_back({"one", "one more", 3});
    ASSERT_EQ(TableFlush(t), 0);
    EXPECT_TRUE(IndexOf(t)->LastSaveInPlace());
    TableClose(t);
    EXPECT_EQ(Dump(TempDir() + "bulk.cdx", "NAME_TAG", "char"), Expected(rows, "NAME_TAG"));
}

// A writer that stops (killed, or crashed) after writing records and before its flush: the index
// file says it is changing, the table still opens, and the next change rebuilds the index.
TEST_F(CdxInPlace, QuibAWriterThatStopsBeforeItsFlushLeavesAMarkedIndex)
{
    Code4 code;
    CString path = TempDir() + "stop.dbf";
    CString cdx = TempDir() + "stop.cdx";
    Data4* t = Create(code, path);
    ASSERT_NE(t, nullptr);
    std::vector<Row> rows;
    for (int i = 0; i < 200; ++i) {
        rows.push_back({"s" + std::to_string(i), "name " + std::to_string(i), i});
        Append(t, rows.back());
    }
    ASSERT_EQ(TableClose(t), 0);
    const std::string before = FileBytes(cdx);
    EXPECT_FALSE(CdxOutOfStep(before, 200));

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Code4 other;
        Data4* w = TableOpen(other, path);
        if (!w) _exit(2);
        // A key changed in place, then the process ends without flushing or closing.
        TableGo(w, 10);
        TableField(w, 2)->assign("changed, then stopped");
        TableGo(w, 11);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    rows[9].name = "changed, then stopped";

    // The record changed on disk while the tree still holds the old key: the file says so.
    const std::string marked = FileBytes(cdx);
    EXPECT_TRUE(CdxOutOfStep(marked, 200));
    EXPECT_EQ(marked.substr(1024), before.substr(1024)) << "only the header's mark changed";

    t = TableOpen(code, path);
    ASSERT_NE(t, nullptr) << code.lastDetail();
    rows.push_back({"late", "a late guest", 5});
    Append(t, rows.back());
    ASSERT_EQ(TableFlush(t), 0);
    EXPECT_FALSE(IndexOf(t)->LastSaveInPlace());
    TableClose(t);
    EXPECT_FALSE(CdxOutOfStep(FileBytes(cdx), 201));
    EXPECT_EQ(Dump(cdx, "NAME_TAG", "char"), Expected(rows, "NAME_TAG"));
}

// A process that stops while it writes the changed pages can leave pages that do not read: the
// mark said "changing" before the first of them was written, so the table opens and the index is
// rebuilt rather than the table refused. A file without the mark that does not read is refused.
TEST_F(CdxInPlace, QuibAHalfWrittenIndexIsRebuiltNotRefused)
{
    for (bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "marked" : "not marked");
        Code4 code;
        CString path = TempDir() + "half.dbf";
        CString cdx = TempDir() + "half.cdx";
        Data4* t = Create(code, path);
        ASSERT_NE(t, nullptr);
        std::vector<Row> rows;
        for (int i = 0; i < 150; ++i) {
            rows.push_back({"h" + std::to_string(i), "name " + std::to_string(i * 13 % 150), i});
            Append(t, rows.back());
        }
        ASSERT_EQ(TableClose(t), 0);
        std::string bytes = FileBytes(cdx);
        // The first tag's header (ID_TAG, first by name) follows the directory: its root now
        // points past the end of the file, as a new page that never got written would.
        const uint32_t past = static_cast<uint32_t>(bytes.size() + 4096);
        for (int i = 0; i < 4; ++i)
            bytes[1536 + static_cast<size_t>(i)] = static_cast<char>(past >> (8 * i));
        if (marked) bytes[20] = 1;
        ASSERT_TRUE(WriteWholeFile(cdx, bytes));

        t = TableOpen(code, path);
        if (!marked) {
            EXPECT_EQ(t, nullptr);
            EXPECT_EQ(code.errorCode, e4index);
            continue;
        }
        ASSERT_NE(t, nullptr) << code.lastDetail();
        rows.push_back({"new", "a new name", 7});
        Append(t, rows.back());
        ASSERT_EQ(TableClose(t), 0);
        EXPECT_FALSE(CdxOutOfStep(FileBytes(cdx), static_cast<uint32_t>(rows.size())));
        EXPECT_EQ(Dump(cdx, "ID_TAG", "char"), Expected(rows, "ID_TAG"));
        EXPECT_EQ(Dump(cdx, "NAME_TAG", "char"), Expected(rows, "NAME_TAG"));
    }
}

} // namespace
