// Table grids: the grid keeps its rows, cells and column records until it marks them removed;
// the undo actions that took them out keep them alive until the actions go.

#include "elements/table/Table1.h"
#include "elements/table/TableCell.h"
#include "elements/table/TableRow.h"
#include "elements/table/TableUndo.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {
std::string g_tableLog; // what was destroyed, in order

class CountedCell : public CTableCell
{
public:
    using CTableCell::CTableCell;
    ~CountedCell() override { g_tableLog += "cell;"; }
};

class CountedRow : public CTableRow
{
public:
    using CTableRow::CTableRow;
    ~CountedRow() override { g_tableLog += "row;"; }
};

class CountedColumn : public CTableColumn
{
public:
    ~CountedColumn() override { g_tableLog += "column;"; }
};

// A detached table of 2 x 2 cells, freed with its last reference.
struct Grid
{
    Grid() : table(new CTable1()) { table->CreateGrid(2, 2); }
    CRefPtr<CTable1> table;
};

// Puts a counted object into the grid (without undo) and takes it out again with the record.
struct Case
{
    const char* what;
    std::function<const CRefCounted*(CTable1&)> put;
    std::function<void(CTable1&, CUndoRecord*)> take;
    const char* freed;
};
const Case kCases[] = {
    {"cell",
     [](CTable1& t) {
         auto* cell = new CountedCell(t.GetRow(0), 0, 2);
         t.GetRow(0)->InsertCellAt(2, cell, nullptr);
         return static_cast<const CRefCounted*>(cell);
     },
     [](CTable1& t, CUndoRecord* u) { t.GetRow(0)->RemoveCellAt(2, u); }, "cell;"},
    {"row",
     [](CTable1& t) {
         auto* row = new CountedRow(2, nullptr, 2);
         t.InsertRowAt(2, row, nullptr);
         return static_cast<const CRefCounted*>(row);
     },
     [](CTable1& t, CUndoRecord* u) { t.RemoveRowAt(2, u); }, "row;"},
    {"column",
     [](CTable1& t) {
         auto* column = new CountedColumn();
         t.InsertColumnAt(t.GetColumnRecordCount(), column, nullptr);
         return static_cast<const CRefCounted*>(column);
     },
     [](CTable1& t, CUndoRecord* u) { t.RemoveColumnAt(t.GetColumnRecordCount() - 1, u); }, "column;"},
};
} // namespace

TEST(StructureTableRefs, AnUndoActionKeepsWhatItTookOutAliveUntilItGoes)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        g_tableLog.clear();
        Grid grid;
        const CRefCounted* object = c.put(*grid.table);
        auto record = std::make_unique<CTableUndoRecord>(nullptr, grid.table.get());
        c.take(*grid.table, record.get());
        EXPECT_EQ(g_tableLog, "") << "taken out while a step can put it back";
        EXPECT_EQ(object->GetRefCount(), 1);
        record.reset();
        EXPECT_EQ(g_tableLog, c.freed);
    }
}

TEST(StructureTableRefs, WithoutARecordWhatIsTakenOutIsFreedAtOnce)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        g_tableLog.clear();
        Grid grid;
        c.put(*grid.table);
        c.take(*grid.table, nullptr);
        EXPECT_EQ(g_tableLog, c.freed);
    }
}

TEST(StructureTableRefs, ACellAStepHoldsOutlivesItsTable)
{
    g_tableLog.clear();
    auto grid = std::make_unique<Grid>();
    CTable1& table = *grid->table;
    auto* cell = new CountedCell(table.GetRow(1), 1, 2);
    table.GetRow(1)->InsertCellAt(2, cell, nullptr);
    // A step of another owner than the table's record: it holds the cell and its row.
    auto record = std::make_unique<CUndoRecord>();
    table.GetRow(1)->RemoveCellAt(2, record.get());
    grid.reset();
    EXPECT_EQ(g_tableLog, "") << "the table went, the cell a step holds stays";
    EXPECT_TRUE(cell->IsRemoved());
    EXPECT_EQ(cell->GetRefCount(), 1);
    record.reset();
    EXPECT_EQ(g_tableLog, "cell;");
}
