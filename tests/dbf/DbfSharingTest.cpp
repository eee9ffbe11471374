// Several library objects with one file open in one process: each handle has its own cursor and
// buffer over shared file state, so appends, deletes and packs through one are seen by the others.

#include "DbfTestTables.h"
#include "tests/support/TestSupport.h"

namespace {

class DbfSharing : public TwTest
{
};

TEST_F(DbfSharing, HandlesSeeEachOthersAppendsDeletesAndPacks)
{
    Code4 first, second;
    Data4* a = CreateTable(first, TempDir() + "Shared.dbf", {{"NAME", 'C', 6, 0}, {"NOTE", 'M', 10, 0}});
    ASSERT_NE(a, nullptr);
    for (const char* n : {"r1", "r2", "r3", "r4"})
        AppendRow(a, {n, std::string("memo ") + n});
    // The other object names the file with another case, backslashes and no extension.
    CString other = TempDir() + "SHARED";
    other.Replace("/", "\\");
    Data4* b = TableOpen(second, other);
    ASSERT_NE(b, nullptr) << LibraryErrorText(second, second.errorCode).c_str();
    EXPECT_EQ(TableRecordCount(b), 4);

    // Append through a, seen by b.
    AppendRow(a, {"r5", "memo r5"});
    EXPECT_EQ(TableRecordCount(b), 5);
    ASSERT_EQ(TableGo(b, 5), 0);
    EXPECT_EQ(Trimmed(FieldText(b, 1)), "r5");
    EXPECT_EQ(Field4memo(*TableField(b, 2)).text(), "memo r5");

    // Delete through a (written when a moves), seen by b.
    TableGo(a, 2);
    TableDelete(a);
    TableGo(a, 1);
    TableGo(b, 2);
    EXPECT_EQ(TableIsDeleted(b), 1);

    // b holds a change to record 4 while a packs: the change is kept, and b follows the new numbering.
    TableGo(b, 4);
    TableField(b, 1)->assign("held");
    ASSERT_EQ(TablePack(a), 0);
    EXPECT_EQ(TableRecordCount(b), 4);
    EXPECT_EQ(TableRecordCount(a), 4);
    std::vector<std::string> names;
    for (int rc = TableTop(b); rc == 0; rc = TableSkip(b, 1))
        names.push_back(Trimmed(FieldText(b, 1)));
    EXPECT_EQ(names, (std::vector<std::string>{"r1", "r3", "held", "r5"}));
    TableGo(a, 3);
    EXPECT_EQ(Field4memo(*TableField(a, 2)).text(), "memo r4");

    // A zap through b leaves a at the end of an empty table.
    TableGo(a, 4);
    ASSERT_EQ(TableZap(b, 1, 1000000000), 0);
    EXPECT_EQ(TableRecordCount(a), 0);
    EXPECT_EQ(TableTop(a), r4eof);
    EXPECT_EQ(TableRecordNumber(a), 1);
}

TEST_F(DbfSharing, TwoHandlesOfOneObjectAndCloseOrder)
{
    Code4 code;
    Data4* a = CreateTable(code, TempDir() + "two", {{"N", 'N', 4, 0}});
    ASSERT_NE(a, nullptr);
    Data4* b = TableOpen(code, TempDir() + "two.DBF");
    ASSERT_NE(b, nullptr);
    AppendRow(b, {"7"});
    TableClose(b);
    EXPECT_EQ(TableRecordCount(a), 1);
    TableTop(a);
    EXPECT_EQ(Trimmed(FieldText(a, 1)), "7");
    EXPECT_EQ(LibraryFlushAll(code), 0);
    EXPECT_EQ(LibraryRelease(code), 0);
    EXPECT_TRUE(code.tables().empty());

    // The header on disk carries the count once flushed.
    std::string bytes = FileBytes(TempDir() + "two.dbf");
    EXPECT_EQ(Le32At(bytes, 4), 1u);
}

TEST_F(DbfSharing, HeaderIsCheckedAgainBeforePositioning)
{
    // Another process appends while the table is open here: the next positioning sees it.
    Code4 code;
    CString path = TempDir() + "outside.dbf";
    Data4* t = CreateTable(code, path, {{"NAME", 'C', 6, 0}});
    ASSERT_NE(t, nullptr);
    AppendRow(t, {"ours"});
    ASSERT_EQ(TableFlush(t), 0);
    CString csv = WriteTempFile("rows.csv", "theirs\n");
    std::string out;
    ASSERT_EQ(
        RunCommand(std::string(BuiltProgram("dbftool").c_str()) + " append " + path.str() + " < " + csv.str() + " 2>&1",
                   &out),
        0)
        << out;
    EXPECT_EQ(TableBottom(t), 0);
    EXPECT_EQ(TableRecordCount(t), 2);
    EXPECT_EQ(Trimmed(FieldText(t, 1)), "theirs");

    // Another process packs (a new file renamed over the old one): the handle follows the new file.
    std::string tool = std::string(BuiltProgram("dbftool").c_str()) + " ";
    ASSERT_EQ(RunCommand(tool + "delete " + path.str() + " 1 && " + tool + "pack " + path.str() + " 2>&1", &out), 0)
        << out;
    EXPECT_EQ(TableTop(t), 0);
    EXPECT_EQ(TableRecordCount(t), 1);
    EXPECT_EQ(Trimmed(FieldText(t, 1)), "theirs");
    AppendRow(t, {"after"});
    TableClose(t);
    ASSERT_EQ(RunCommand(tool + "list " + path.str(), &out), 0);
    EXPECT_EQ(out, " ,theirs\n ,after\n");
}

TEST_F(DbfSharing, PackWritesEveryHandlesPendingChangeFirst)
{
    // What another handle holds when the pack starts decides which records stay: a record it
    // recalled stays, one it deleted goes.
    Code4 first, second;
    CString path = TempDir() + "held.dbf";
    Data4* a = CreateTable(first, path, {{"NAME", 'C', 6, 0}});
    ASSERT_NE(a, nullptr);
    for (const char* n : {"r1", "r2", "r3", "r4"})
        AppendRow(a, {n});
    TableGo(a, 2);
    TableDelete(a);
    TableGo(a, 1);
    Data4* b = TableOpen(second, path);
    Data4* c = TableOpen(second, path);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    TableGo(b, 2);
    TableRecall(b);
    TableGo(c, 3);
    TableDelete(c);
    ASSERT_EQ(TablePack(a), 0);
    std::vector<std::string> names;
    for (int rc = TableTop(a); rc == 0; rc = TableSkip(a, 1))
        names.push_back(Trimmed(FieldText(a, 1)) + (TableIsDeleted(a) ? "*" : ""));
    EXPECT_EQ(names, (std::vector<std::string>{"r1", "r2", "r4"}));
}

TEST_F(DbfSharing, AnotherProcesssRecordsAndMemosAreNotOverwritten)
{
    // Another process appends a record with a memo after this handle flushed; this handle's next
    // append goes after it, in memo blocks of its own, and its memo reads here.
    Code4 code;
    CString path = TempDir() + "memos.dbf";
    Data4* t = CreateTable(code, path, {{"NAME", 'C', 6, 0}, {"NOTE", 'M', 10, 0}});
    ASSERT_NE(t, nullptr);
    AppendRow(t, {"ours", "our memo"});
    ASSERT_EQ(TableFlush(t), 0);
    CString csv = WriteTempFile("rows.csv", "theirs,their memo\n");
    std::string tool = std::string(BuiltProgram("dbftool").c_str()) + " ";
    std::string out;
    ASSERT_EQ(RunCommand(tool + "append " + path.str() + " < " + csv.str() + " 2>&1", &out), 0) << out;
    AppendRow(t, {"later", "later memo"});
    ASSERT_EQ(TableGo(t, 2), 0);
    EXPECT_EQ(Field4memo(*TableField(t, 2)).text(), "their memo");
    TableClose(t);
    ASSERT_EQ(RunCommand(tool + "list " + path.str() + " 2>&1", &out), 0) << out;
    EXPECT_EQ(out, " ,ours,our memo\n ,theirs,their memo\n ,later,later memo\n");
}

TEST_F(DbfSharing, HandleFollowsAMemoFileReplacedByAnotherProcess)
{
    // Another process empties the table (a new table file and a new memo file) and appends: this
    // handle reads the new memos and writes its own into the new memo file.
    Code4 code;
    CString path = TempDir() + "zapped.dbf";
    Data4* t = CreateTable(code, path, {{"NAME", 'C', 6, 0}, {"NOTE", 'M', 10, 0}});
    ASSERT_NE(t, nullptr);
    AppendRow(t, {"old", "old memo"});
    ASSERT_EQ(TableFlush(t), 0);
    CString csv = WriteTempFile("rows.csv", "new,new memo\n");
    std::string tool = std::string(BuiltProgram("dbftool").c_str()) + " ";
    std::string out;
    ASSERT_EQ(RunCommand(tool + "zap " + path.str() + " 1 1 && " + tool + "append " + path.str() + " < " + csv.str() +
                             " 2>&1",
                         &out),
              0)
        << out;
    ASSERT_EQ(TableTop(t), 0);
    EXPECT_EQ(Trimmed(FieldText(t, 1)), "new");
    EXPECT_EQ(Field4memo(*TableField(t, 2)).text(), "new memo");
    AppendRow(t, {"ours", "our memo"});
    TableClose(t);
    ASSERT_EQ(RunCommand(tool + "list " + path.str() + " 2>&1", &out), 0) << out;
    EXPECT_EQ(out, " ,new,new memo\n ,ours,our memo\n");
}

TEST_F(DbfSharing, FlushKeepsTheRecordsAnotherProcessAppended)
{
    // A change to a record this handle is on, flushed after another process appended: the header
    // written by the flush still counts the other process's record.
    Code4 code;
    CString path = TempDir() + "counted.dbf";
    Data4* t = CreateTable(code, path, {{"NAME", 'C', 6, 0}});
    ASSERT_NE(t, nullptr);
    AppendRow(t, {"ours"});
    ASSERT_EQ(TableFlush(t), 0);
    ASSERT_EQ(TableGo(t, 1), 0);
    CString csv = WriteTempFile("rows.csv", "theirs\n");
    std::string tool = std::string(BuiltProgram("dbftool").c_str()) + " ";
    std::string out;
    ASSERT_EQ(RunCommand(tool + "append " + path.str() + " < " + csv.str() + " 2>&1", &out), 0) << out;
    TableField(t, 1)->assign("mine");
    ASSERT_EQ(TableFlush(t), 0);
    TableClose(t);
    ASSERT_EQ(RunCommand(tool + "list " + path.str() + " 2>&1", &out), 0) << out;
    EXPECT_EQ(out, " ,mine\n ,theirs\n");
}

} // namespace
