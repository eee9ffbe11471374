// Replacing a table's files with a rebuilt table's: a crash or a failing file operation at any
// step leaves one whole table (records and memos that belong together), never a folder without
// its .dbf, and the next open finishes or undoes what was interrupted.

#include <sys/wait.h>
#include <unistd.h>

#include "DbfTestTables.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/dbase/TableFileLock.h"
#include "platform/dbase/TableReplace.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kOldRecords = 300;

struct Contents
{
    bool opened = false;
    std::vector<std::string> rows; // "NAME|memo"
};

class DbfReplace : public TwTest
{
protected:
    void TearDown() override
    {
        SetTableFileStepHook(nullptr);
        TwTest::TearDown();
    }

    // A folder with the live table Orders (records with memos, an index) and its rebuild beside it
    // (another structure, other records, its own memo and index; or, `sameAsOld`, a rebuild that
    // changed nothing: the same fields and records, byte for byte the old .dbf).
    CString MakeTables(const CString& name, bool sameAsOld = false)
    {
        CString folder = TempDir() + name + "/";
        EXPECT_TRUE(CreateFolder(folder));
        {
            Code4 code;
            Data4* t = MakeIndexed(code, folder + "Orders.dbf", {{"NAME", 'C', 10, 0}, {"NOTE", 'M', 10, 0}});
            for (int i = 0; i < kOldRecords; ++i)
                AppendRow(t, {"old" + std::to_string(i), "old memo " + std::to_string(i)});
            TableClose(t);
        }
        if (sameAsOld) {
            Code4 code;
            Data4* t = MakeIndexed(code, folder + "Orders_new.dbf", {{"NAME", 'C', 10, 0}, {"NOTE", 'M', 10, 0}});
            for (int i = 0; i < kOldRecords; ++i)
                AppendRow(t, {"old" + std::to_string(i), "old memo " + std::to_string(i)});
            TableClose(t);
        } else {
            Code4 code;
            Data4* t = MakeIndexed(code, folder + "Orders_new.dbf",
                                   {{"NAME", 'C', 10, 0}, {"NOTE", 'M', 10, 0}, {"QTY", 'N', 4, 0}});
            for (int i = 0; i < 3; ++i)
                AppendRow(t, {"new" + std::to_string(i), "new memo " + std::to_string(i), "7"});
            TableClose(t);
        }
        return folder;
    }

    static Data4* MakeIndexed(Code4& code, const CString& path, const std::vector<FieldSpec>& specs)
    {
        Field4info fields(code);
        for (const auto& s : specs)
            fields.add(s.name, s.type, s.length, s.decimals);
        Tag4info tags(code);
        tags.add("NAME", "NAME", nullptr, 0, 0);
        code.safety = 0;
        Data4* t = TableCreate(code, path, fields, &tags);
        EXPECT_NE(t, nullptr) << LibraryErrorText(code, code.errorCode).c_str();
        return t;
    }

    static Contents Read(const CString& path)
    {
        Contents c;
        Code4 code;
        code.errOpen = 0;
        Data4* t = TableOpen(code, path);
        if (!t) return c;
        c.opened = true;
        for (int rc = TableTop(t); rc == 0 && !TableEof(t); rc = TableSkip(t, 1)) {
            Field4memo memo(*TableField(t, 2));
            c.rows.push_back(Trimmed(FieldText(t, 1)) + "|" + std::string(memo.ptr(), memo.len()));
        }
        TableClose(t);
        return c;
    }

    static bool IsOld(const Contents& c)
    {
        if (!c.opened || c.rows.size() != kOldRecords) return false;
        for (int i = 0; i < kOldRecords; ++i)
            if (c.rows[i] != "old" + std::to_string(i) + "|old memo " + std::to_string(i)) return false;
        return true;
    }

    static bool IsNew(const Contents& c)
    {
        return c.opened && c.rows == std::vector<std::string>{"new0|new memo 0", "new1|new memo 1", "new2|new memo 2"};
    }

    void KillAtEachStep(bool refuseLinks, bool sameAsOld);

    static std::vector<CString> Asides(const CString& folder) { return ListFolder(folder, "*.old"); }

    // How many file operations one replacement makes; `refuseLinks`: in a folder that holds no
    // hard links (the asides are copies then).
    int CountSteps(bool refuseLinks)
    {
        CString folder = MakeTables("count");
        int steps = 0;
        SetTableFileStepHook([&](const char* op, const CString&, const CString&) {
            if (refuseLinks && std::string(op) == "link") return false;
            ++steps;
            return true;
        });
        std::string why;
        EXPECT_TRUE(SwapTableFiles(folder + "Orders_new.dbf", folder + "Orders.dbf", why)) << why;
        SetTableFileStepHook(nullptr);
        EXPECT_TRUE(IsNew(Read(folder + "Orders.dbf")));
        return steps;
    }
};

TEST_F(DbfReplace, AKillAtAnyStepLeavesTheDbfAndOneWholeTable)
{
    for (bool refuseLinks : {false, true})
        for (bool sameAsOld : {false, true})
            KillAtEachStep(refuseLinks, sameAsOld);
}

// Kill k comes before the table's file operation k, which is also just after operation k - 1;
// the last one comes after the last operation, before the replacement returns.
void DbfReplace::KillAtEachStep(bool refuseLinks, bool sameAsOld)
{
    const int steps = CountSteps(refuseLinks);
    ASSERT_GE(steps, 9); // three asides, two placed files, the .dbf, three removals
    if (sameAsOld) {
        CString folder = MakeTables("samebytes", true);
        std::string oldBytes, newBytes;
        ASSERT_TRUE(ReadWholeFile(folder + "Orders.dbf", oldBytes) &&
                    ReadWholeFile(folder + "Orders_new.dbf", newBytes));
        ASSERT_EQ(oldBytes, newBytes) << "the rebuild that changed nothing must give the old .dbf's bytes";
    }
    int oldSeen = 0, newSeen = 0;
    for (int kill = 0; kill <= steps; ++kill) {
        SCOPED_TRACE(std::string(refuseLinks ? "copied asides, " : "") +
                     (sameAsOld ? "rebuilt table the same bytes, " : "") + "killed before file operation " +
                     std::to_string(kill) + " of " + std::to_string(steps));
        CString folder = MakeTables(
            CString(refuseLinks ? "copy" : "") + (sameAsOld ? "same" : "") + "kill" + std::to_string(kill), sameAsOld);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int seen = 0;
            SetTableFileStepHook([&](const char* op, const CString&, const CString&) {
                if (refuseLinks && std::string(op) == "link") return false;
                if (seen++ == kill) _exit(0);
                return true;
            });
            std::string why;
            SwapTableFiles(folder + "Orders_new.dbf", folder + "Orders.dbf", why);
            _exit(kill == steps ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the replacement ended before the kill";
        EXPECT_TRUE(FileExists(folder + "Orders.dbf")) << "the table's .dbf is missing after the kill";
        // Every memo stays with the table: a memo file removed under a table that has memo fields
        // would leave the records without their texts.
        EXPECT_TRUE(FileExists(folder + "Orders.fpt")) << "the table's memo file is missing after the kill";

        const Contents after = Read(folder + "Orders.dbf");
        EXPECT_TRUE(IsOld(after) || (!sameAsOld && IsNew(after))) << after.rows.size() << " records";
        oldSeen += IsOld(after);
        newSeen += !sameAsOld && IsNew(after);
        EXPECT_TRUE(Asides(folder).empty()) << Asides(folder)[0].c_str();
        // What the open settled stays settled: a second open reads the same.
        EXPECT_EQ(Read(folder + "Orders.dbf").rows, after.rows);
    }
    EXPECT_GT(oldSeen, 0);
    if (!sameAsOld) EXPECT_GT(newSeen, 0);
}

TEST_F(DbfReplace, AFailingFileOperationLeavesTheOldTableOrTheNewOne)
{
    const int steps = CountSteps(false);
    for (int failAt = 0; failAt < steps; ++failAt) {
        SCOPED_TRACE("file operation " + std::to_string(failAt) + " fails");
        CString folder = MakeTables("fail" + std::to_string(failAt));
        int seen = 0;
        SetTableFileStepHook([&](const char*, const CString&, const CString&) { return seen++ != failAt; });
        std::string why;
        const bool replaced = SwapTableFiles(folder + "Orders_new.dbf", folder + "Orders.dbf", why);
        SetTableFileStepHook(nullptr);
        const Contents after = Read(folder + "Orders.dbf");
        if (replaced) {
            EXPECT_TRUE(IsNew(after));
        } else {
            EXPECT_FALSE(why.empty());
            EXPECT_TRUE(IsOld(after)) << after.rows.size() << " records";
            // The rebuilt table is still whole under its own name for the caller to retry or drop.
            EXPECT_TRUE(IsNew(Read(folder + "Orders_new.dbf")));
        }
        EXPECT_TRUE(Asides(folder).empty());
    }
}

// The replacement says it is done only once the table's folder is synced after its last rename:
// a power cut soon after keeps the new table.
TEST_F(DbfReplace, TheFolderIsSyncedAfterTheLastRename)
{
    CString folder = MakeTables("durable");
    std::vector<std::string> steps;
    SetTableFileStepHook([&](const char* op, const CString&, const CString&) {
        steps.emplace_back(op);
        return true;
    });
    SetSaveStepHook([&](SaveStep step, const std::string& fs) {
        if (step == SaveStep::SyncFolder) steps.push_back("sync " + fs);
        return 0;
    });
    std::string why;
    const bool replaced = SwapTableFiles(folder + "Orders_new.dbf", folder + "Orders.dbf", why);
    SetSaveStepHook(nullptr);
    EXPECT_TRUE(replaced) << why;
    const auto sync = std::find(steps.begin(), steps.end(), "sync " + FsPath(folder));
    ASSERT_NE(sync, steps.end());
    EXPECT_EQ(std::find(sync, steps.end(), std::string("rename")), steps.end()) << "no rename after the sync";
    EXPECT_NE(std::find(steps.begin(), sync, std::string("rename")), sync);
}

// What the earlier way of replacing left when killed between its renames: the live .dbf, index
// and memo renamed aside one after the other (`moved` of them), the new memo in place once all
// three were; no .dbf.
void MakeHalfReplaced(const CString& folder, int moved = 3)
{
    const char* const order[] = {"Orders.dbf", "Orders.cdx", "Orders.fpt"};
    for (int i = 0; i < moved; ++i)
        ASSERT_TRUE(RenameFile(folder + order[i], folder + order[i] + ".old"));
    if (moved == 3) {
        ASSERT_TRUE(RenameFile(folder + "Orders_new.fpt", folder + "Orders.fpt"));
    }
}

TEST_F(DbfReplace, OpeningAHalfReplacedTableBringsTheOldRecordsBack)
{
    for (int moved : {1, 2, 3}) {
        SCOPED_TRACE(std::to_string(moved) + " files moved aside");
        CString folder = MakeTables("half" + std::to_string(moved));
        MakeHalfReplaced(folder, moved);
        ASSERT_FALSE(FileExists(folder + "Orders.dbf"));
        EXPECT_TRUE(IsOld(Read(folder + "orders"))); // any case, as the scripts name it
        EXPECT_TRUE(Asides(folder).empty());
        // A new replacement after that goes through as usual.
        std::string why;
        EXPECT_TRUE(SwapTableFiles(folder + "Orders_new.dbf", folder + "Orders.dbf", why)) << why;
    }
}

TEST_F(DbfReplace, NoTableIsCreatedWhileTheOldOneIsStillAside)
{
    CString folder = MakeTables("create");
    MakeHalfReplaced(folder);
    {
        // Another program holds the aside: nothing may be settled nor created meanwhile.
        TableFileLock other;
        std::string error;
        ASSERT_EQ(other.Take(folder + "Orders.dbf.old", 0, error), 0) << error;
        ASSERT_TRUE(other.Holds());
        Code4 code;
        code.safety = 0;
        Field4info fields(code);
        fields.add("NAME", 'C', 10, 0);
        EXPECT_EQ(TableCreate(code, folder + "Orders.dbf", fields, nullptr), nullptr);
        EXPECT_TRUE(FileExists(folder + "Orders.dbf.old"));
        EXPECT_FALSE(FileExists(folder + "Orders.dbf"));
        EXPECT_EQ(RecoverTableReplacement(folder + "Orders.dbf"), ReplacementState::Busy);
    }
    EXPECT_EQ(RecoverTableReplacement(folder + "Orders.dbf"), ReplacementState::Undone);
    EXPECT_TRUE(IsOld(Read(folder + "Orders.dbf")));
}

TEST_F(DbfReplace, AReplacementFinishedUpToItsCleanUpIsKept)
{
    // Killed after the new .dbf went in: the asides are the old table's and go.
    CString folder = MakeTables("done");
    ASSERT_EQ(link(FsPath(folder + "Orders.dbf").c_str(), FsPath(folder + "Orders.dbf.old").c_str()), 0);
    ASSERT_TRUE(RenameFile(folder + "Orders.fpt", folder + "Orders.fpt.old"));
    ASSERT_TRUE(RenameFile(folder + "Orders_new.fpt", folder + "Orders.fpt"));
    ASSERT_TRUE(RenameFile(folder + "Orders_new.cdx", folder + "Orders.cdx"));
    ASSERT_TRUE(RenameFile(folder + "Orders_new.dbf", folder + "Orders.dbf"));
    EXPECT_EQ(RecoverTableReplacement(folder + "Orders.dbf"), ReplacementState::Finished);
    EXPECT_TRUE(IsNew(Read(folder + "Orders.dbf")));
    EXPECT_TRUE(Asides(folder).empty());
}

} // namespace
