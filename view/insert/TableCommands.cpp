// Row and column commands of the page view. Each one is one undo record of the table (a record
// that gathered no actions is dropped); deleting the only row or column deletes the whole table
// as the page deletes an element.

#include "view/insert/TableCommands.h"

#include <memory>

#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "elements/table/Table1.h"
#include "elements/table/TableCell.h"
#include "elements/table/TableRow.h"
#include "elements/table/TableUndo.h"
#include "platform/core/UserPrompt.h"
#include "view/PageView.h"
#include "view/commands/CommandRules.h"
#include "view/commands/PageCommandDispatcher.h"
#include "view/insert/InsertCommandIds.h"
#include "view/insert/ViewContext.h"
#include "view/insert/ViewDialogHooks.h"

namespace {

// The view that shows the table: the page view, or the view of the cell whose page holds it.
CPageView& ViewShowing(CPageView& view, const CTable1* table)
{
    CPageView* shown = table ? OwningPageView(view).ViewOfElement(table) : nullptr;
    return shown ? *shown : view;
}

// The only row or column: the table leaves the page as one page step.
void DeleteWholeTable(CPageView& view, CTable1* table)
{
    CPageView& shown = ViewShowing(view, table);
    // The caret leaves the table's cells first: they go with it.
    shown.DeactivateCell();
    {
        CViewEditTransaction transaction(shown, true);
        shown.ClearSelection();
        transaction.Flush();
        table->DeleteFromPage(&transaction);
        transaction.End();
    }
    CTable1::ClearCurrentTable();
    shown.RelayoutKeepCaret();
    shown.ShowCaret();
    shown.RequestRelayout();
}

// Asks before a row or column goes, through the request handler the window layer hands the
// commands; with nobody to ask, nothing is deleted.
bool ConfirmDeletion(CDeleteTablePartRequest::Part part)
{
    CUserRequests* requests = ViewDialogHooks().requests;
    return requests && Decide(*requests, CDeleteTablePartRequest(part)) == DeleteTablePart::Delete;
}

} // namespace

CTable1* GetCurrentTable(CPageView& view)
{
    // A cell's view asks for a table of the whole page: its own table stands in the page above.
    CTable1* table = CTable1::s_pCurrentTable;
    return IsInViewPage(OwningPageView(view), table) && table->GetCurrentCell() ? table : nullptr;
}

std::unique_ptr<CTableUndoRecord> NewTableStep(CPageView& view, CTable1* table)
{
    return std::make_unique<CTableUndoRecord>(&OwningPageView(view), table);
}

void FileTableStep(CPageView& view, std::unique_ptr<CTableUndoRecord> record)
{
    CPageView& shown = ViewShowing(view, record->GetTable());
    // A record that gathered no actions is no step.
    if (record->HasActions()) view.GetUndoHistory().AddRecord(std::move(record));
    shown.RelayoutKeepCaret();
    shown.ShowCaret();
    // A table inside a cell: the cell around it is checked again.
    shown.RequestRelayout();
}

bool MakeCellCurrent(CPageView& view)
{
    // The cell belongs to the view's page: the view may make it current.
    auto* cell = const_cast<CTableCell*>(GetCurrentCell(view));
    CTable1* table = cell ? cell->GetTable() : nullptr;
    if (!table) return false;
    CTable1::s_pCurrentTable = table;
    table->SetCurrentCell(cell);
    return true;
}

void InsertTableRow(CPageView& view, bool after)
{
    CTable1* table = GetCurrentTable(view);
    if (!table) return;
    auto record = NewTableStep(view, table);
    table->InsertRows(after, table->GetCurrentCell(), record.get());
    table->RecalcExtent();
    FileTableStep(view, std::move(record));
}

void InsertTableColumn(CPageView& view, bool after)
{
    CTable1* table = GetCurrentTable(view);
    if (!table) return;
    auto record = NewTableStep(view, table);
    table->InsertColumns(after, table->GetCurrentCell(), record.get());
    table->RecalcExtent();
    FileTableStep(view, std::move(record));
}

void DeleteTableRow(CPageView& view)
{
    if (!ConfirmDeletion(CDeleteTablePartRequest::Row)) return;
    CTable1* table = GetCurrentTable(view);
    if (!table) return;
    if (table->GetRowCount() == 1) {
        DeleteWholeTable(view, table);
        return;
    }
    auto record = NewTableStep(view, table);
    table->DeleteRow(table->m_nCurrentRow, record.get());
    table->RecalcExtent();
    FileTableStep(view, std::move(record));
}

void DeleteTableColumn(CPageView& view)
{
    CTable1* table = GetCurrentTable(view);
    if (!table) return;
    if (!ConfirmDeletion(CDeleteTablePartRequest::Column)) return;
    CTableRow* first = table->GetRow(0);
    if (first && first->GetCellCount() == 1) {
        DeleteWholeTable(view, table);
        return;
    }
    auto record = NewTableStep(view, table);
    table->DeleteColumn(table->m_nCurrentColumn, record.get());
    table->RecalcExtent();
    FileTableStep(view, std::move(record));
}

void ShowTableProperties(CPageView& view)
{
    CTable1* table = GetCurrentTable(view);
    if (!table) return;
    CPageView& shown = ViewShowing(view, table);
    // The sheet files its steps with the page view, which undoes them.
    if (ViewDialogHooks().tableProperties) ViewDialogHooks().tableProperties(OwningPageView(view), *table);
    CTable1::ClearCurrentTable();
    shown.RelayoutKeepCaret();
    shown.InvalidateAll();
    shown.RequestRelayout();
}

CPageCommandList GetTableCommands()
{
    using namespace InsertCmd;
    // The Table menu works in a table cell only; it needs no other test.
    const CUpdateRule inCell = PageRule::TableCommand;
    // The Table menu's commands work at the cell with the caret (the view they are given); the
    // table menu's own commands at the cell the right press found, whatever cell has the caret.
    auto fromMenu = [](void (*op)(CPageView&)) {
        return [op](CPageView& v) {
            if (MakeCellCurrent(v)) op(v);
        };
    };
    return {
        {TableInsertRowAfter, fromMenu([](CPageView& v) { InsertTableRow(v, true); }), inCell},
        {TableInsertRowBefore, fromMenu([](CPageView& v) { InsertTableRow(v, false); }), inCell},
        {TableInsertColumnAfter, fromMenu([](CPageView& v) { InsertTableColumn(v, true); }), inCell},
        {TableInsertColumnBefore, fromMenu([](CPageView& v) { InsertTableColumn(v, false); }), inCell},
        {TableDeleteRow, fromMenu(DeleteTableRow), inCell},
        {TableDeleteColumn, fromMenu(DeleteTableColumn), inCell},
        {TableProperties, fromMenu(ShowTableProperties), inCell},
        // The steps find the page view above the view they are given themselves.
        {CellInsertRowAfter, [](CPageView& v) { InsertTableRow(v, true); }, nullptr},
        {CellInsertRowBefore, [](CPageView& v) { InsertTableRow(v, false); }, nullptr},
        {CellInsertColumnAfter, [](CPageView& v) { InsertTableColumn(v, true); }, nullptr},
        {CellInsertColumnBefore, [](CPageView& v) { InsertTableColumn(v, false); }, nullptr},
        {CellDeleteRow, DeleteTableRow, nullptr},
        {CellDeleteColumn, DeleteTableColumn, nullptr},
        {CellTableProperties, ShowTableProperties, nullptr},
    };
}
