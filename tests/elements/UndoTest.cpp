#include "ElementsTestUtil.h"

#include "elements/EditTransaction.h"
#include "elements/UndoHistory.h"

#include <gtest/gtest.h>

namespace {
// A command as the editor runs it: one transaction with a page record for the given owner,
// handed to the history at its end.
void RunCommand(CUndoHistory& history, const void* owner, const std::function<void(CEditTransaction*)>& edit)
{
    auto record = std::make_unique<CPageUndoRecord>(owner);
    {
        CEditTransaction transaction(record.get());
        edit(&transaction);
    }
    history.AddRecord(std::move(record));
}

void Undo(CUndoHistory& history)
{
    ASSERT_TRUE(history.CanUndo());
    history.StepUndo()->Undo(nullptr);
}

void Redo(CUndoHistory& history)
{
    ASSERT_TRUE(history.CanRedo());
    history.StepRedo()->Redo(nullptr);
}

class ElementsUndo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_liveTestNodes = 0;
        box = new TestBox("box");
        run = new CTString("");
        box->AppendChild(run, nullptr);
    }
    void TearDown() override
    {
        history.Clear();
        FreeTree(box);
        EXPECT_EQ(g_liveTestNodes, 0);
    }
    // Types one character at the end of the run as one command.
    void Type(char ch, const void* owner = nullptr)
    {
        RunCommand(history, owner, [&](CEditTransaction* t) {
            run->InsertText(static_cast<unsigned char>(ch), run->GetTextLength(), t);
        });
    }

    CUndoHistory history;
    TestBox* box = nullptr;
    CTString* run = nullptr;
};
} // namespace

TEST_F(ElementsUndo, UndoRedoOfSequence)
{
    run->SetText("x");
    for (char ch : std::string("abc"))
        Type(ch);
    EXPECT_EQ(run->GetText(), CString("xabc"));
    EXPECT_EQ(history.GetChangeCount(), 3);
    Undo(history);
    Undo(history);
    EXPECT_EQ(run->GetText(), CString("xa"));
    EXPECT_EQ(history.GetChangeCount(), 1);
    Redo(history);
    EXPECT_EQ(run->GetText(), CString("xab"));
    EXPECT_TRUE(history.CanRedo());
    Redo(history);
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(run->GetText(), CString("xabc"));
}

TEST_F(ElementsUndo, NewCommandForgetsUndoneSteps)
{
    run->SetText("x");
    Type('a');
    Type('b');
    Undo(history);
    Type('c');
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.GetCount(), 2);
    Undo(history);
    Undo(history);
    EXPECT_EQ(run->GetText(), CString("x"));
    EXPECT_FALSE(history.CanUndo());
}

TEST_F(ElementsUndo, CommandWithoutActionsIsNotTaken)
{
    run->SetText("x");
    Type('a');
    auto empty = std::make_unique<CPageUndoRecord>();
    CPageUndoRecord* raw = empty.get();
    auto back = history.AddRecord(std::move(empty));
    EXPECT_EQ(back.get(), raw); // stays with the caller
    EXPECT_EQ(history.GetCount(), 1);
    Undo(history);
    EXPECT_EQ(run->GetText(), CString("x"));
}

TEST_F(ElementsUndo, AtMost99Records)
{
    run->SetText("x");
    for (int i = 0; i < 100; ++i)
        Type(static_cast<char>('A' + i % 26));
    EXPECT_EQ(history.GetCount(), 99);
    int steps = 0;
    while (history.CanUndo()) {
        Undo(history);
        ++steps;
    }
    EXPECT_EQ(steps, 99);
    // The first command can no longer be undone.
    EXPECT_EQ(run->GetText(), CString("xA"));
    while (history.CanRedo())
        Redo(history);
    EXPECT_EQ(run->GetTextLength(), 101);
}

TEST_F(ElementsUndo, ClosingOneViewRemovesOnlyItsRecords)
{
    int viewA = 0, viewB = 0;
    run->SetText("x");
    Type('a', &viewA);
    Type('b', &viewB);
    Type('c', &viewA);
    Undo(history); // c undone: redo possible
    history.RemoveRecordsOf(&viewA);
    EXPECT_FALSE(history.CanRedo());
    ASSERT_EQ(history.GetCount(), 1);
    EXPECT_EQ(history.GetRecord(0)->GetOwner(), &viewB);
    ASSERT_TRUE(history.CanUndo());
    EXPECT_EQ(history.GetRecord(history.GetUndoIndex())->GetOwner(), &viewB);

    history.RemoveRecordsOf(&viewB);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
}

TEST_F(ElementsUndo, RemovedNodeFreedWithItsRecord)
{
    auto* leaf = new TestLeaf("gone");
    box->AppendChild(leaf, nullptr);
    RunCommand(history, nullptr, [&](CEditTransaction* t) { box->RemoveChildAt(leaf, t); });
    EXPECT_EQ(g_liveTestNodes, 2);
    Undo(history);
    EXPECT_EQ(Describe(box), "box(\"\" gone)");
    Redo(history);
    history.Clear();
    EXPECT_EQ(g_liveTestNodes, 1);
    EXPECT_EQ(history.GetChangeCount(), 0);
}

TEST_F(ElementsUndo, CompoundRecordRunsPageRecordsInOrder)
{
    run->SetText("x");
    auto compound = std::make_unique<CCompoundUndoRecord>();
    for (char ch : std::string("ab")) {
        auto page = std::make_unique<CPageUndoRecord>();
        CEditTransaction transaction(page.get());
        run->InsertText(static_cast<unsigned char>(ch), run->GetTextLength(), &transaction);
        compound->AddAction(std::move(page));
    }
    history.AddRecord(std::move(compound));
    EXPECT_EQ(run->GetText(), CString("xab"));
    Undo(history);
    EXPECT_EQ(run->GetText(), CString("x"));
    Redo(history);
    EXPECT_EQ(run->GetText(), CString("xab"));
}

TEST_F(ElementsUndo, OneHistoryForTheProgram)
{
    EXPECT_EQ(&CUndoHistory::Get(), &CUndoHistory::Get());
    CUndoHistory::Get().SetChangeCount(true);
    EXPECT_EQ(CUndoHistory::Get().GetChangeCount(), 1);
    CUndoHistory::Get().SetChangeCount(false);
    EXPECT_EQ(CUndoHistory::Get().GetChangeCount(), 0);
}
