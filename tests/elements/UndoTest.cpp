#include "ElementsTestUtil.h"

#include "elements/EditTransaction.h"
#include "elements/UndoHistory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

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

namespace {
// A step that names itself in a log when it is undone or redone, and can do something more when
// it is run or freed (what a frame's page change or a freed frame does to the history).
class LoggedAction : public CUndoAction
{
public:
    LoggedAction(char label, std::string& log) : m_label(label), m_log(log) {}
    ~LoggedAction() override
    {
        if (onFree) onFree();
    }
    void Undo(CEditTransaction*) override
    {
        m_log += m_label;
        if (onRun) onRun();
    }
    void Redo(CEditTransaction*) override
    {
        m_log += m_label;
        if (onRun) onRun();
    }
    std::function<void()> onRun, onFree;

private:
    char m_label;
    std::string& m_log;
};

class ElementsUndoOwners : public ::testing::Test
{
protected:
    void TearDown() override { history.Clear(); }
    // One step of `owner`, named `label`.
    LoggedAction* Step(const void* owner, char label)
    {
        auto record = std::make_unique<CUndoRecord>(owner);
        auto action = std::make_unique<LoggedAction>(label, log);
        LoggedAction* raw = action.get();
        record->AddAction(std::move(action));
        EXPECT_FALSE(history.AddRecord(std::move(record)));
        return raw;
    }
    // The labels of the steps Redo re-applies until it can no more, then of those Undo reverses.
    std::pair<std::string, std::string> WalkBothWays()
    {
        log.clear();
        while (history.CanRedo())
            history.StepRedo()->Redo(nullptr);
        std::string redone = log;
        log.clear();
        while (history.CanUndo())
            history.StepUndo()->Undo(nullptr);
        return {redone, log};
    }
    // The cursors agree with each other: redo is the record after undo, when there is one.
    void ExpectConsistentCursors() const
    {
        const int undo = history.GetUndoIndex(), redo = history.GetRedoIndex();
        EXPECT_GE(undo, -1);
        EXPECT_LT(undo, history.GetCount());
        EXPECT_EQ(redo, undo + 1 < history.GetCount() ? undo + 1 : -1);
    }

    CUndoHistory history;
    std::string log;
    int a = 0, b = 0, c = 0;
};
} // namespace

// Steps of three owners interleaved, some undone, then one owner's steps removed: the others stay
// reachable in their order on both sides.
TEST_F(ElementsUndoOwners, RemovingOneOwnerKeepsTheOthersInOrder)
{
    struct Case
    {
        const char* steps;  // "Aa": owner A makes step a; "<": Undo; ">": Redo; "x": drop the oldest
        char removed;       // the owner whose steps go
        const char* redone; // what Redo then re-applies, in order
        const char* undone; // and what Undo then reverses, in order
    };
    const Case cases[] = {
        {"Aa Bb Ac <", 'A', "", "b"},          {"Aa Bb Ac Bd < < <", 'A', "bd", "db"},
        {"Aa Bb Ac Bd < <", 'A', "d", "db"},   {"Aa Bb Ac Bd < <", 'B', "c", "ca"},
        {"Aa Bb Cc < < < >", 'B', "c", "ca"},  {"Aa Bb Cc < < <", 'C', "ab", "ba"},
        {"Aa Bb <", 'C', "b", "ba"},           {"Aa Ab <", 'A', "", ""},
        {"Aa Bb Ac", 'B', "", "ca"},           {"Aa Bb Ac Bd Ce < < < < <", 'A', "bde", "edb"},
        {"Aa Bb Ac < < < x", 'C', "bc", "cb"}, {"Aa Bb Ac < < < x", 'A', "b", "b"},
        {"Aa Bb < Ac", 'B', "", "ca"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.steps) + " without " + test.removed);
        history.Clear();
        const void* owners[] = {&a, &b, &c};
        const std::string steps = test.steps;
        for (size_t i = 0; i < steps.size(); ++i) {
            const char ch = steps[i];
            if (ch >= 'A' && ch <= 'C')
                Step(owners[ch - 'A'], steps[++i]);
            else if (ch == '<')
                history.StepUndo()->Undo(nullptr);
            else if (ch == '>')
                history.StepRedo()->Redo(nullptr);
            else if (ch == 'x')
                history.DeleteOldest();
            ExpectConsistentCursors();
        }
        history.RemoveRecordsOf(owners[test.removed - 'A']);
        ExpectConsistentCursors();
        for (int i = 0; i < history.GetCount(); ++i)
            EXPECT_NE(history.GetRecord(i)->GetOwner(), owners[test.removed - 'A']);
        const auto [redone, undone] = WalkBothWays();
        EXPECT_EQ(redone, test.redone);
        EXPECT_EQ(undone, test.undone);
    }
}

// A step that replaces a view's page while it is undone (a frame taking its old page back) drops
// that view's steps but stays itself, so it can be redone.
TEST_F(ElementsUndoOwners, StepThatDropsAnotherOwnersStepsCanBeRedone)
{
    Step(&a, 'a');
    LoggedAction* change = Step(&b, 'b');
    Step(&a, 'c');
    change->onRun = [this] { history.RemoveRecordsOf(&a); };
    history.StepUndo()->Undo(nullptr); // c
    history.StepUndo()->Undo(nullptr); // b: a's steps go
    ExpectConsistentCursors();
    EXPECT_EQ(history.GetCount(), 1);
    ASSERT_TRUE(history.CanRedo());
    EXPECT_FALSE(history.CanUndo());
    change->onRun = nullptr;
    const auto [redone, undone] = WalkBothWays();
    EXPECT_EQ(redone, "b");
    EXPECT_EQ(undone, "b");
}

// A record that frees something owning steps of its own (a frame's view kept by an undone step)
// may change the history while the history frees it: no record is freed twice or left dangling.
TEST_F(ElementsUndoOwners, FreeingARecordMayRemoveOtherRecords)
{
    struct Case
    {
        const char* name;
        std::function<void(CUndoHistory&)> drop;
    };
    const Case cases[] = {
        {"a new step drops the undone one", [this](CUndoHistory&) { Step(&c, 'n'); }},
        {"the history is cleared", [](CUndoHistory& h) { h.Clear(); }},
        {"the owner of the step goes", [](CUndoHistory& h) { h.RemoveRecordsOf(nullptr); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        history.Clear();
        int freed = 0;
        Step(&a, 'a');
        Step(&b, 'b');
        // The frame's step holds the frame, whose view owns `a`'s steps.
        auto record = std::make_unique<CUndoRecord>(nullptr);
        auto action = std::make_unique<LoggedAction>('f', log);
        action->onFree = [this, &freed] {
            ++freed;
            history.RemoveRecordsOf(&a);
        };
        record->AddAction(std::move(action));
        history.AddRecord(std::move(record));
        Step(&a, 'd');
        history.StepUndo()->Undo(nullptr); // d
        history.StepUndo()->Undo(nullptr); // f
        test.drop(history);
        EXPECT_EQ(freed, 1);
        ExpectConsistentCursors();
        for (int i = 0; i < history.GetCount(); ++i) {
            EXPECT_NE(history.GetRecord(i)->GetOwner(), &a);
            EXPECT_NE(history.GetRecord(i)->GetOwner(), nullptr);
        }
        history.Clear();
        EXPECT_EQ(freed, 1);
    }
}
