#include <memory>
#include <string>
#include <vector>

#include "tests/view_insert/ViewInsertTestUtil.h"

namespace {

using namespace InsertCmd;
namespace ET = ElementType;

const char* const kTable = "<table border=1><tr><td>a1</td><td>b1</td></tr><tr><td>a2</td><td>b2</td></tr></table>"
                           "<p>after</p>";

class ViewCommandsTable : public ViewInsertTest
{
protected:
    // A right press on the first cell makes it the current cell of the current table.
    static void PressOnFirstCell(CViewHarness& h)
    {
        const POINT at = PointOnBox(h.View(), ET::Table1, 0, 0);
        ASSERT_FALSE(OnContextPress(h.View(), at.x, at.y).IsEmpty());
        EndTableMenu(h.View());
        ASSERT_NE(CTable1::s_pCurrentTable, nullptr);
        ASSERT_EQ(CTable1::s_pCurrentTable->m_nCurrentRow, 0);
        ASSERT_EQ(CTable1::s_pCurrentTable->m_nCurrentColumn, 0);
    }
};

TEST_F(ViewCommandsTable, RowAndColumnCommandsChangeTheGridAsOneUndoStep)
{
    struct Case
    {
        int command;
        int rows, cells;
        std::vector<std::string> order; // in the saved page
    };
    const std::vector<Case> cases = {
        {CellInsertRowAfter, 3, 6, {"a1", "b1", "</tr>", "<td ></td><td ></td></tr>", "a2"}},
        {CellInsertRowBefore, 3, 6, {"<td ></td><td ></td></tr>", "a1", "b1", "a2"}},
        {CellInsertColumnAfter, 2, 6, {"a1", "<td ></td>", "b1", "a2", "<td ></td>", "b2"}},
        {CellInsertColumnBefore, 2, 6, {"<td ></td>", "a1", "b1", "<td ></td>", "a2", "b2"}},
        {CellDeleteRow, 1, 2, {"<tr", "a2", "b2", "</tr></table>"}},
        {CellDeleteColumn, 2, 2, {"b1", "</tr>", "b2", "</tr></table>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Reset();
        ScriptedRequests requests; // the commands ask as the window layer hands them a request handler
        ViewDialogHooks().requests = &requests;
        if (c.command == CellDeleteRow || c.command == CellDeleteColumn)
            requests.Answer<CDeleteTablePartRequest>(DeleteTablePart::Delete);
        CViewHarness h(kTable, 600, 400);
        const std::string before = h.Html();
        PressOnFirstCell(h);
        RunCmd(h, c.command);
        const std::string after = h.Html();
        EXPECT_EQ(Occurrences(after, "<tr"), c.rows) << after;
        EXPECT_EQ(Occurrences(after, "<td"), c.cells) << after;
        EXPECT_TRUE(InOrder(after, c.order));
        if (c.command == CellDeleteRow) {
            EXPECT_EQ(Occurrences(after, "a1"), 0);
        }
        if (c.command == CellDeleteColumn) {
            EXPECT_EQ(Occurrences(after, "a2"), 0);
        }
        ASSERT_EQ(UndoCount(h.View()), 1);
        // Through the view: Undo puts the grid back, Redo does the command again.
        h.Undo();
        EXPECT_EQ(h.Html(), before);
        h.Redo();
        EXPECT_EQ(h.Html(), after);
    }
}

TEST_F(ViewCommandsTable, DeletingAsksFirstAndNoKeepsTheTable)
{
    for (const int command : {CellDeleteRow, CellDeleteColumn}) {
        SCOPED_TRACE(command);
        Reset();
        ScriptedRequests requests; // the commands ask as the window layer hands them a request handler
        ViewDialogHooks().requests = &requests;
        requests.Answer<CDeleteTablePartRequest>(DeleteTablePart::Keep);
        CViewHarness h(kTable, 600, 400);
        const std::string before = h.Html();
        PressOnFirstCell(h);
        RunCmd(h, command);
        EXPECT_EQ(h.Html(), before);
        EXPECT_EQ(UndoCount(h.View()), 0);
        ASSERT_EQ(requests.Count(), 1u);
        const CDeleteTablePartRequest* asked = requests.Made<CDeleteTablePartRequest>(0);
        ASSERT_TRUE(asked);
        EXPECT_EQ(asked->part,
                  command == CellDeleteRow ? CDeleteTablePartRequest::Row : CDeleteTablePartRequest::Column);
    }
}

TEST_F(ViewCommandsTable, DeletingTheOnlyRowOrColumnDeletesTheTable)
{
    const char* const pages[] = {
        "<p>before</p><table border=1><tr><td>a1</td><td>b1</td></tr></table><p>after</p>",
        "<p>before</p><table border=1><tr><td>a1</td></tr><tr><td>a2</td></tr></table><p>after</p>"};
    const int commands[] = {CellDeleteRow, CellDeleteColumn};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(commands[i]);
        Reset();
        ScriptedRequests requests; // the commands ask as the window layer hands them a request handler
        ViewDialogHooks().requests = &requests;
        requests.Answer<CDeleteTablePartRequest>(DeleteTablePart::Delete);
        CViewHarness h(pages[i], 600, 400);
        const std::string before = h.Html();
        PressOnFirstCell(h);
        RunCmd(h, commands[i]);
        const std::string after = h.Html();
        EXPECT_EQ(Occurrences(after, "<table"), 0) << after;
        EXPECT_TRUE(InOrder(after, {"before", "after"}));
        EXPECT_EQ(CTable1::s_pCurrentTable, nullptr);
        ASSERT_EQ(UndoCount(h.View()), 1);
        h.Undo();
        EXPECT_EQ(h.Html(), before);
    }
}

TEST_F(ViewCommandsTable, TheCurrentTableGoesWithItsPage)
{
    // A table made current, then its page goes: closed with its view, closed after a table step
    // (which holds the table), closed while the table is the menu's target, or replaced by
    // another page in the same view. The commands that read the current table must then find
    // none, not the table of a page that is gone (the sanitizer build catches a read of it).
    const int commands[] = {CellInsertRowAfter, CellInsertRowBefore, CellInsertColumnAfter, CellInsertColumnBefore,
                            CellDeleteRow,      CellDeleteColumn,    CellTableProperties};
    for (int variant = 0; variant < 4; ++variant) {
        SCOPED_TRACE(variant);
        Reset();
        ScriptedRequests requests; // the commands ask as the window layer hands them a request handler
        ViewDialogHooks().requests = &requests;
        requests.Answer<CDeleteTablePartRequest>(DeleteTablePart::Delete)
            .AllowUnused(); // Delete Row asks before it looks for a table
        auto h = std::make_unique<CViewHarness>(kTable, 600, 400);
        PressOnFirstCell(*h);
        if (variant == 1) {
            RunCmd(*h, CellInsertRowAfter);
            PressOnFirstCell(*h);
        }
        if (variant == 2) {
            const POINT at = PointOnBox(h->View(), ET::Table1, 0, 0);
            ASSERT_FALSE(OnContextPress(h->View(), at.x, at.y).IsEmpty());
        }
        std::unique_ptr<CViewHarness> other;
        if (variant == 3) {
            ASSERT_TRUE(h->View().LoadBuffer(kTable));
            other = std::move(h);
        } else {
            h.reset();
            other = std::make_unique<CViewHarness>(kTable, 600, 400);
        }
        EXPECT_EQ(CTable1::s_pCurrentTable, nullptr);
        const std::string before = other->Html();
        EndTableMenu(other->View());
        for (const int command : commands)
            RunCmd(*other, command);
        EXPECT_EQ(other->Html(), before);
        EXPECT_EQ(UndoCount(other->View()), 0);
    }
}

TEST_F(ViewCommandsTable, TheTableMenuWorksOnlyInATableCell)
{
    CViewHarness h(kTable, 600, 400);
    const std::string before = h.Html();
    const POINT text = FindSpot(h.View(), "after", 1).client;
    h.Click(text.x, text.y);
    // Even with a current table left by a press on it, a view outside the cells does nothing.
    PressOnFirstCell(h);
    h.Click(text.x, text.y);
    const CPageCommandList table = GetTableCommands();
    for (int id = TableProperties; id <= TableDeleteRow; ++id) {
        SCOPED_TRACE(id);
        const CPageCommand* command = FindCommand(table, id);
        ASSERT_TRUE(command && command->update);
        CCommandState state;
        command->update(h.View(), state);
        EXPECT_TRUE(state.decided);
        EXPECT_FALSE(state.enabled);
        command->run(h.View());
        EXPECT_EQ(h.Html(), before);
    }
    EXPECT_EQ(UndoCount(h.View()), 0);
}

TEST_F(ViewCommandsTable, NamingACellAndTheTableIsUndoable)
{
    struct Case
    {
        int command;
        const char* name;
        const char* piece;
    };
    const Case cases[] = {
        {InsertCellAnchor, "c1", "name=\"c1\""},
        {InsertTableNameAnchor, "t1", "name=\"t1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Reset();
        ViewDialogHooks().anchor = [&c](CString& name) {
            name = c.name;
            return true;
        };
        CViewHarness h(kTable, 600, 400);
        const std::string before = h.Html();
        PressOnFirstCell(h);
        RunCmd(h, c.command);
        EXPECT_TRUE(Holds(h.Html(), c.piece));
        ASSERT_EQ(UndoCount(h.View()), 1);
        h.Undo();
        EXPECT_EQ(h.Html(), before);
    }
}

class StructureQuietTableCommands : public ViewCommandsTable
{
};

// Deleting a row or column asks through the request handler the window layer hands the commands,
// before anything changes; each answer takes its path, and with nobody to ask (no handler, or one
// that leaves the decision unanswered) nothing is deleted.
TEST_F(StructureQuietTableCommands, DeletingAsksThroughTheRequestHandlerOnly)
{
    enum class Asker { Script, Unanswered, Nobody };
    struct Case
    {
        int command;
        Asker asker;
        DeleteTablePart answer;
        bool deleted;
    } cases[] = {
        {CellDeleteRow, Asker::Script, DeleteTablePart::Delete, true},
        {CellDeleteRow, Asker::Script, DeleteTablePart::Keep, false},
        {CellDeleteRow, Asker::Unanswered, DeleteTablePart::Keep, false},
        {CellDeleteRow, Asker::Nobody, DeleteTablePart::Keep, false},
        {CellDeleteColumn, Asker::Script, DeleteTablePart::Delete, true},
        {CellDeleteColumn, Asker::Script, DeleteTablePart::Keep, false},
        {CellDeleteColumn, Asker::Unanswered, DeleteTablePart::Keep, false},
        {CellDeleteColumn, Asker::Nobody, DeleteTablePart::Keep, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << " asker " << static_cast<int>(c.asker) << " answer "
                                        << static_cast<int>(c.answer));
        Reset();
        ScriptedRequests requests;
        if (c.asker == Asker::Script) {
            requests.Answer<CDeleteTablePartRequest>(c.answer);
            ViewDialogHooks().requests = &requests;
        }
        if (c.asker == Asker::Unanswered) ViewDialogHooks().requests = &UnansweredRequests();
        CViewHarness h(kTable, 600, 400);
        const std::string before = h.Html();
        PressOnFirstCell(h);
        RunCmd(h, c.command);
        EXPECT_EQ(h.Html() != before, c.deleted);
        EXPECT_EQ(UndoCount(h.View()), c.deleted ? 1 : 0);
        ASSERT_EQ(requests.Count(), c.asker == Asker::Script ? 1u : 0u);
    }
}

} // namespace
