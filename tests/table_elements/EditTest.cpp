// Table commands with undo: each command's grid after it, after its undo (the page's bytes as they
// were) and after its redo; then random command scripts whose full undo gives back the page.

#include "TableTestUtil.h"

#include "elements/EditTransaction.h"
#include "elements/UndoHistory.h"
#include "elements/table/TableUndo.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

using namespace tabletest;

namespace {
// The tests run table commands straight on a CTable1, with no view, and judge them by the grid
// dump, the written page and GridIsWhole. A command gets an undo record made for its table
// beforehand, and the test then calls Undo and Redo on that record, directly or as a CUndoHistory
// hands it back. Comparing the page's bytes also catches changes the grid dump doesn't show, such
// as names and alignment. The later tests go on to random scripts, removing a whole table from its
// page, and applying a cell's spans and attributes together.
class TableElementsEdit : public TwTest
{
};

using Command = std::function<bool(CTable1&, CUndoRecord*)>;

struct CommandCase
{
    const char* what;
    const char* html;
    // Run once per case on that case's own page, so it must not hold on to cells from another
    // page.
    Command command;
    // When false, the command has to return false and leave the page's bytes alone; undo and redo
    // are then not tried.
    bool succeeds;
    // Rows are parted by "/"; "_" is an empty cell, "a[3x1]" a cell 3 rows high and 1 column wide,
    // "^" a place covered from the row above and "<" one covered from the left.
    const char* grid; // after the command
};

// The anchor cell's span decides where the row goes. In the tall table, "after" cell (0,0), which
// spans 3 rows, means below row 2; "after" cell (0,1) means below row 0, inside that span, so a
// grows to 4 rows.
Command InsertRow(bool after, int row, int column)
{
    // The copies let the numbers outlive this call, and the cell is looked up when the command
    // runs, since the table doesn't exist yet while the cases are listed.
    return [=](CTable1& t, CUndoRecord* u) { return t.InsertRows(after, t.GetCell(row, column), u); };
}
Command InsertColumn(bool after, int row, int column)
{
    return [=](CTable1& t, CUndoRecord* u) { return t.InsertColumns(after, t.GetCell(row, column), u); };
}
Command DeleteRow(int row)
{
    return [=](CTable1& t, CUndoRecord* u) { return t.DeleteRow(row, u); };
}
Command DeleteColumn(int column)
{
    return [=](CTable1& t, CUndoRecord* u) { return t.DeleteColumn(column, u); };
}
// The span is the new total, not an increase: 2 merges with the row below and joins the texts (b
// over d gives "bd[2x1]"), and 1 splits a merged cell again.
Command RowSpan(int row, int column, int span)
{
    return [=](CTable1& t, CUndoRecord* u) { return t.ChangeRowSpan(t.GetCell(row, column), span, u); };
}
Command ColumnSpan(int row, int column, int span)
{
    return [=](CTable1& t, CUndoRecord* u) { return t.ChangeColumnSpan(t.GetCell(row, column), span, u); };
}
} // namespace

TEST_F(TableElementsEdit, CommandsUndoAndRedo)
{
    const char* square = "<table><tr><td>a<td>b<tr><td>c<td>d</table>";
    const char* tall = "<table><tr><td rowspan=3>a<td>b<tr><td>c<tr><td>d</table>";
    const char* wide = "<table><tr><td colspan=2>a<td>b<tr><td>c<td>d<td>e</table>";
    // Deleting a row or column that a span crosses ends the span instead of shortening it. In the
    // tall table, deleting row 1 leaves a single a with an empty cell below it ("a b / _ d");
    // deleting row 0 takes the text a along and leaves empty cells in the rows that stay ("_ c / _
    // d").
    const CommandCase cases[] = {
        {"insert row after", square, InsertRow(true, 0, 0), true, "a b / _ _ / c d"},
        {"insert row before", square, InsertRow(false, 1, 1), true, "a b / _ _ / c d"},
        {"insert row after the last", square, InsertRow(true, 1, 0), true, "a b / c d / _ _"},
        {"insert row after a cell spanning 3 rows", tall, InsertRow(true, 0, 0), true, "a[3x1] b / ^ c / ^ d / _ _"},
        {"a row inserted inside a span lengthens it", tall, InsertRow(true, 0, 1), true, "a[4x1] b / ^ _ / ^ c / ^ d"},
        {"insert column after", square, InsertColumn(true, 0, 0), true, "a _ b / c _ d"},
        {"insert column before the first", square, InsertColumn(false, 1, 0), true, "_ a b / _ c d"},
        {"a column inserted inside a span widens it", wide, InsertColumn(true, 1, 0), true, "a[1x3] < < b / c _ d e"},
        {"delete a middle row of a span", tall, DeleteRow(1), true, "a b / _ d"},
        {"delete the row a span starts in", tall, DeleteRow(0), true, "_ c / _ d"},
        {"a one-row table keeps its row", "<table><tr><td>a<td>b</table>", DeleteRow(0), false, "a b"},
        {"delete column", "<table><tr><td>a<td>b<td>c<tr><td>d<td>e<td>f</table>", DeleteColumn(1), true, "a c / d f"},
        {"delete a column under a span", "<table><tr><td colspan=3>a<tr><td>b<td>c<td>d</table>", DeleteColumn(1), true,
         "a _ / b d"},
        {"delete the column a span starts in", wide, DeleteColumn(0), true, "_ b / d e"},
        {"a one-column table keeps its column", "<table><tr><td>a<tr><td>b</table>", DeleteColumn(0), false, "a / b"},
        {"merge across", square, ColumnSpan(0, 0, 2), true, "ab[1x2] < / c d"},
        {"merge down", square, RowSpan(0, 1, 2), true, "a bd[2x1] / c ^"},
        {"split a merged cell", wide, ColumnSpan(0, 0, 1), true, "a _ b / c d e"},
        {"an overlapping merge changes nothing", tall, ColumnSpan(1, 1, 2), false, "a[3x1] b / ^ c / ^ d"},
    };
    for (const CommandCase& c : cases) {
        auto page = LoadPage(c.html);
        CTable1* table = FirstTable(*page);
        // A failed ASSERT leaves the whole test, so the cases after it don't run; the EXPECT
        // checks let the loop go on.
        ASSERT_NE(table, nullptr) << c.what;
        // Taken now because the command edits the page in place.
        const std::string before = WritePage(*page), gridBefore = DumpGrid(*table);
        CTableUndoRecord record(nullptr, table);
        EXPECT_EQ(c.command(*table, &record), c.succeeds) << c.what;
        const std::string after = WritePage(*page);
        EXPECT_EQ(DumpGrid(*table), c.grid) << c.what;
        EXPECT_TRUE(GridIsWhole(*table)) << c.what;
        if (!c.succeeds) {
            EXPECT_EQ(after, before) << c.what;
            continue;
        }
        record.Undo(nullptr);
        EXPECT_EQ(DumpGrid(*table), gridBefore) << c.what << " (undone)";
        EXPECT_TRUE(GridIsWhole(*table)) << c.what << " (undone)";
        EXPECT_EQ(WritePage(*page), before) << c.what << " (undone)";
        record.Redo(nullptr);
        EXPECT_EQ(DumpGrid(*table), c.grid) << c.what << " (redone)";
        EXPECT_EQ(WritePage(*page), after) << c.what << " (redone)";
    }
}

// The test holds raw pointers to an inserted cell and its page across the undo, so it relies on
// the record, owned by the history, staying alive until the last check.
TEST_F(TableElementsEdit, UndoOfInsertColumnHidesItsCellsAndRedoShowsTheSame)
{
    auto page = LoadPage("<table><tr><td>a<td>b<tr><td>c<td>d</table>");
    CTable1* table = FirstTable(*page);
    auto record = std::make_unique<CTableUndoRecord>(nullptr, table);
    ASSERT_TRUE(table->InsertColumns(true, table->GetCell(0, 0), record.get()));
    // Inserting after column 0 puts the new cell in column 1 and moves b to column 2.
    CTableCell* top = table->GetCell(0, 1);
    CTableCellPage* topPage = top->GetPage();
    EXPECT_TRUE(top->IsInService());
    EXPECT_EQ(table->GetColumnRecordCount(), 3);
    // Undo takes the column out; the record keeps its cells (and their pages) for a redo.
    CUndoHistory history;
    // Ownership moves to the history here, so the command had to get its pointer from the record
    // earlier; the local is null from now on.
    history.AddRecord(std::move(record));
    history.StepUndo()->Undo(nullptr);
    EXPECT_EQ(table->GetColumnRecordCount(), 2);
    EXPECT_EQ(DumpGrid(*table), "a b / c d");
    EXPECT_TRUE(top->IsRemoved());
    EXPECT_FALSE(top->IsInService());
    history.StepRedo()->Redo(nullptr);
    // Compares the object, not the text: a newly made empty cell would give the same grid dump.
    EXPECT_EQ(table->GetCell(0, 1), top);
    EXPECT_EQ(top->GetPage(), topPage);
    EXPECT_TRUE(top->IsInService());
    EXPECT_TRUE(GridIsWhole(*table));
}

TEST_F(TableElementsEdit, AttributeCommandsKeepTheNameListAndUndo)
{
    auto page = LoadPage("<table name=t><tr name=r><td name=c>x</table>");
    CTable1* table = FirstTable(*page);
    const std::string before = WritePage(*page);
    // Sorted before joining, so the checks don't depend on the order in which the page lists its
    // names.
    auto names = [&] {
        std::vector<std::string> sorted;
        for (const CString& name : page->GetNameList())
            sorted.push_back(name.str());
        std::sort(sorted.begin(), sorted.end());
        std::string all;
        for (const std::string& name : sorted)
            all += name + ";";
        return all;
    };
    ASSERT_EQ(names(), "c;r;t;");
    // One record takes the changes to the cell, the row and the table, so a single Undo has to
    // take back the three together.
    CTableUndoRecord record(nullptr, table);
    table->GetCell(0, 0)->SetAttributeFromView("cell", &record);
    CRowAttributes row;
    // Reading the attributes first keeps the fields the test doesn't set at their present values.
    table->GetRow(0)->GetAttributes(row);
    // An empty name takes "r" off the page's list, which is why three names become two:
    // "cell;grid;".
    row.m_strName = "";
    row.m_nHeight = -1;
    row.m_nAlign = 3;
    table->GetRow(0)->SetAttributes(row, &record);
    CTableAttributes properties;
    table->GetProperties(properties);
    properties.m_strName = "grid";
    properties.m_nBorder = 3;
    properties.m_strCaption = "Cap";
    table->SetProperties(properties, &record);
    EXPECT_EQ(names(), "cell;grid;");
    const std::string after = WritePage(*page);
    // The doubled blanks are part of the writer's output, so a change in its spacing fails these
    // searches too.
    EXPECT_NE(after.find("<table  name=\"grid\"  border=3 >"), std::string::npos) << after;
    EXPECT_NE(after.find("<caption >Cap</caption>"), std::string::npos) << after;
    EXPECT_NE(after.find("<tr  align = center><td  name=\"cell\" >"), std::string::npos) << after;
    record.Undo(nullptr);
    EXPECT_EQ(WritePage(*page), before);
    EXPECT_EQ(names(), "c;r;t;");
    record.Redo(nullptr);
    EXPECT_EQ(WritePage(*page), after);
}

namespace {
// One random table command on a random table of the page (nested ones included).
class CTableEditor
{
public:
    // The seed fixes the whole run of draws, so a failure that names its seed can be repeated with
    // the same standard library.
    CTableEditor(CHTMLDoc& page, unsigned seed) : m_page(page), m_random(seed) {}

    // The table the command went to (null when the drawn command could not run).
    CTable1* Edit(std::unique_ptr<CTableUndoRecord>& record)
    {
        // Collected afresh on each call, since an earlier command may have taken out a cell with a
        // table inside it.
        std::vector<CTable1*> tables;
        ForEachTable(m_page, [&](CTable1& t) { tables.push_back(&t); });
        if (tables.empty()) return nullptr;
        CTable1& table = *tables[Pick(static_cast<int>(tables.size()))];
        // Set before the outcome is known, so the caller gets a record even when the command is
        // refused and the function returns null.
        record = std::make_unique<CTableUndoRecord>(nullptr, &table);
        CUndoRecord* u = record.get();
        CTableCell* cell = AnyRealCell(table);
        if (!cell) return nullptr;
        bool done = false;
        // Draws 0 to 8; 8 falls to the default branch, which sets the row's attributes.
        switch (Pick(9)) {
        case 0: done = table.InsertRows(Pick(2) == 0, cell, u); break;
        case 1: done = table.InsertColumns(Pick(2) == 0, cell, u); break;
        case 2: done = table.DeleteRow(Pick(table.GetRowCount()), u); break;
        case 3: done = table.DeleteColumn(Pick(table.GetColumnCount()), u); break;
        // Asks for a span of 1 to 3, so the draw may split the cell, merge it or be refused.
        case 4: done = table.ChangeRowSpan(cell, 1 + Pick(3), u); break;
        case 5: done = table.ChangeColumnSpan(cell, 1 + Pick(3), u); break;
        case 6: {
            CCellAttributes a;
            cell->GetAttributes(a);
            a.m_nAlign = Pick(4);
            a.m_nWrap = Pick(2);
            // With just five possible names, several cells can come to ask for the same one.
            a.m_strName = Pick(2) ? CString("n") + CString(std::to_string(Pick(5)).c_str()) : CString();
            cell->SetAttributes(a, u);
            done = true;
            break;
        }
        case 7: {
            CTableAttributes a;
            table.GetProperties(a);
            a.m_nBorder = Pick(4) - 1;
            a.m_nWidthMode = Pick(3);
            a.m_nWidth = Pick(200);
            a.m_strCaption = Pick(2) ? CString("caption") : CString();
            table.SetProperties(a, u);
            done = true;
            break;
        }
        default: {
            CTableRow* row = cell->GetRow();
            CRowAttributes a;
            row->GetAttributes(a);
            a.m_nHeight = Pick(3) - 1;
            a.m_nVerticalAlign = Pick(4);
            row->SetAttributes(a, u);
            done = true;
        }
        }
        return done ? &table : nullptr;
    }

private:
    // Gives 0 to count - 1. A count of 0 is treated as 1, because the distribution must not get a
    // range that ends before it starts; the result is then 0, so callers check for an empty list
    // before indexing.
    int Pick(int count) { return std::uniform_int_distribution<int>(0, std::max(count, 1) - 1)(m_random); }

    CTableCell* AnyRealCell(CTable1& table)
    {
        std::vector<CTableCell*> cells;
        for (int r = 0; r < table.GetRowCount(); ++r)
            for (CTableCell* c : table.GetRow(r)->GetCells())
                if (!c->IsPlaceholder()) cells.push_back(c);
        return cells.empty() ? nullptr : cells[static_cast<size_t>(Pick(static_cast<int>(cells.size())))];
    }

    CHTMLDoc& m_page;
    std::mt19937 m_random;
};
} // namespace

TEST_F(TableElementsEdit, RandomScriptsUndoToTheOriginalBytes)
{
    // Covers row and column spans, a caption, header cells, a table inside a cell and a last row
    // with fewer cells than its table has columns.
    const std::string html = "<p>Before<table border=1 name=outer><caption>C</caption>"
                             "<tr><td rowspan=2>a<td colspan=2>b<td>c"
                             "<tr><td>d<td><table><tr><td>n1<td>n2<tr><td colspan=2>n3</table><td>e"
                             "<tr><td>f<td>g<td>h<td>i</table>"
                             "<table><tr><th>x<th>y<tr><td>1<td>2<tr><td>3</table><p>After";
    for (unsigned seed = 1; seed <= 40; ++seed) {
        auto page = LoadPage(html);
        const std::string original = WritePage(*page);
        CTableEditor editor(*page, seed);
        CUndoHistory history;
        for (int step = 0; step < 60; ++step) {
            std::unique_ptr<CTableUndoRecord> record;
            CTable1* table = editor.Edit(record);
            if (table) {
                // Checking after each step names the command that broke the grid, not just the
                // seed.
                ASSERT_TRUE(GridIsWhole(*table)) << "seed " << seed << " step " << step;
            }
            // The record is null only when the page had no table left to draw.
            if (record) history.AddRecord(std::move(record));
        }
        // Most drawn commands run: the script really edits.
        EXPECT_GE(history.GetCount(), 30) << "seed " << seed;
        ForEachTable(*page, [&](CTable1& t) { EXPECT_TRUE(GridIsWhole(t)) << "seed " << seed; });
        const std::string edited = WritePage(*page);
        // The written page reads back to itself, however the commands left the grid.
        EXPECT_EQ(WritePage(*LoadPage(edited)), edited) << "seed " << seed;
        // Newest first: a record fits the grid as its own command left it, so the later changes
        // have to be gone before it is undone.
        while (history.CanUndo())
            history.StepUndo()->Undo(nullptr);
        ASSERT_EQ(WritePage(*page), original) << "seed " << seed;
        ForEachTable(*page, [&](CTable1& t) { EXPECT_TRUE(GridIsWhole(t)) << "seed " << seed << " undone"; });
        while (history.CanRedo())
            history.StepRedo()->Redo(nullptr);
        ASSERT_EQ(WritePage(*page), edited) << "seed " << seed;
        // A second full undo shows that a redo leaves the records fit to be undone again.
        while (history.CanUndo())
            history.StepUndo()->Undo(nullptr);
        ASSERT_EQ(WritePage(*page), original) << "seed " << seed;
    }
}

TEST_F(TableElementsEdit, AOneRowTableLeavesItsPageUndoably)
{
    auto page = LoadPage("<p>a<table name=t><tr><td>x<td>y</table><p>b");
    CTable1* table = FirstTable(*page);
    const std::string before = WritePage(*page);
    ASSERT_FALSE(table->DeleteRow(0, nullptr)); // the command deletes the table instead
    // The table leaves the page's content here, so the change goes through a page record and a
    // transaction, not the table's own record.
    CPageUndoRecord record;
    {
        // The block ends the transaction before the record is undone below.
        CEditTransaction transaction(&record);
        ASSERT_TRUE(table->DeleteFromPage(&transaction));
    }
    EXPECT_EQ(FirstTable(*page), nullptr);
    EXPECT_EQ(WritePage(*page).find("<table"), std::string::npos);
    EXPECT_FALSE(table->GetCell(0, 0)->IsInService());
    record.Undo(nullptr);
    // The same object comes back, which is why the test may go on using its pointer while the
    // table is off the page.
    EXPECT_EQ(FirstTable(*page), table);
    EXPECT_TRUE(table->GetCell(0, 0)->IsInService());
    EXPECT_EQ(WritePage(*page), before);
}

// ApplyCellPage changes the row span, then the column span, then the attributes, and stops at the
// first refusal without taking back what it has done. In the third case a and c are merged, then 3
// columns are refused because fi reaches down into row 2; the merge stays and the alignment isn't
// set.
TEST_F(TableElementsEdit, CellPageAppliesSpansThenAttributes)
{
    const struct
    {
        const char* what;
        int column, rowSpan, columnSpan;
        bool applied;
        const char* error;
        const char* grid;
    } cases[] = {
        {"both spans", 0, 2, 2, true, "", "acbd[2x2] < e / ^ < fi[2x1] / g h ^"},
        {"the row span overlaps", 2, 2, 1, false, "Cannot set Row Span . Overlapping Cells are not allowed !",
         "a b e / c d fi[2x1] / g h ^"},
        {"the column span fails after the row span changed", 0, 2, 3, false,
         "Cannot set Column Span . Overlapping Cells are not allowed !", "ac[2x1] b e / ^ d fi[2x1] / g h ^"},
    };
    for (const auto& c : cases) {
        auto page = LoadPage("<table><tr><td>a<td>b<td>e<tr><td>c<td>d<td rowspan=2>f<tr><td>g<td>h</table>");
        CTable1* table = FirstTable(*page);
        // Splits f so that the place below it becomes a cell that can hold "i"; merging again
        // gives "fi[2x1]", whose overlap the failing cases run into.
        ASSERT_TRUE(table->ChangeRowSpan(table->GetCell(1, 2), 1, nullptr));
        table->GetCell(2, 2)->GetPage()->LoadBuffer("i"); // the freed cell gets text to merge
        ASSERT_TRUE(table->ChangeRowSpan(table->GetCell(1, 2), 2, nullptr));
        // Taken after the setup, whose commands had no record, so this is the state the undo must
        // reach.
        const std::string before = WritePage(*page);
        CTableCell* cell = table->GetCell(0, c.column);
        CCellAttributes record;
        cell->GetAttributes(record);
        record.m_nRowSpan = c.rowSpan;
        record.m_nColumnSpan = c.columnSpan;
        record.m_nAlign = 2;
        CTableUndoRecord undo(nullptr, table);
        CString error;
        EXPECT_EQ(table->ApplyCellPage(cell, record, &undo, &error), c.applied) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(DumpGrid(*table), c.grid) << c.what;
        // The alignment stays at its starting 0 when either span is refused.
        EXPECT_EQ(cell->m_nAlign, c.applied ? 2 : 0) << c.what;
        // Runs for the refused cases too, where it has to take back a row span that was already
        // changed.
        undo.Undo(nullptr);
        EXPECT_EQ(WritePage(*page), before) << c.what;
    }
}
