/*
 * Replays table edits backwards and forwards. Each action keeps what it needs to reverse one step,
 * and its Undo and Redo call the same cell, row or table methods that made the edit, with a null
 * record so that replay is not recorded again. Actions for removed objects refer to them, which
 * keeps those objects alive outside the grid. The table's record runs its actions as a group and
 * then brings the table's overall state up to date.
 */
#include "elements/table/TableUndo.h"

// Takes ownership of the action; with a null record the action is simply destroyed.
void RecordTableAction(CUndoRecord* undo, std::unique_ptr<CUndoAction> action)
{
    if (undo) undo->AddAction(std::move(action));
}

// --- Record ----------------------------------------------------------------------------------------

void CTableUndoRecord::Undo(CEditTransaction* transaction)
{
    // The extent is recalculated once, after the actions have run, because the grid may be
    // inconsistent between them, for example with a column record back but its cells not yet.
    UndoActions(transaction);
    CTable1::ClearCurrentTable();
    if (m_pTable) m_pTable->RecalcExtent();
}

void CTableUndoRecord::Redo(CEditTransaction* transaction)
{
    RedoActions(transaction);
    CTable1::ClearCurrentTable();
    if (m_pTable) m_pTable->RecalcExtent();
}

// --- Cell actions ----------------------------------------------------------------------------------

CCellDetachViewAction::CCellDetachViewAction(CTableCell* cell, std::unique_ptr<CTableCellPage> page)
    : m_pCell(cell), m_pPage(std::move(page))
{
}

void CCellDetachViewAction::Undo(CEditTransaction*)
{
    // The page has one owner at a time: the action holds it while it is detached, and undo hands
    // it back to the cell. Redo takes it out again, so the pair can be repeated.
    m_pCell->AttachView(std::move(m_pPage), nullptr);
}

void CCellDetachViewAction::Redo(CEditTransaction*)
{
    m_pPage = m_pCell->DetachView(nullptr);
}

// Starts without a page, since the cell holds it after the recorded edit; only Undo fills m_pPage.
CCellAttachViewAction::CCellAttachViewAction(CTableCell* cell) : m_pCell(cell) {}

void CCellAttachViewAction::Undo(CEditTransaction*)
{
    m_pPage = m_pCell->DetachView(nullptr);
}

void CCellAttachViewAction::Redo(CEditTransaction*)
{
    m_pCell->AttachView(std::move(m_pPage), nullptr);
}

CCellAttributesAction::CCellAttributesAction(CTableCell* cell, const CCellAttributes& newRecord,
                                             const CCellAttributes& oldRecord)
    : m_pCell(cell), m_new(newRecord), m_old(oldRecord)
{
}

void CCellAttributesAction::Undo(CEditTransaction*)
{
    // SetAttributes gets the complete old record, not just the fields that differed.
    m_pCell->SetAttributes(m_old, nullptr);
}

void CCellAttributesAction::Redo(CEditTransaction*)
{
    m_pCell->SetAttributes(m_new, nullptr);
}

CCellCoverAction::CCellCoverAction(CTableCell* cell, int oldLeft, int oldAbove, int newLeft, int newAbove)
    : m_pCell(cell), m_nOldLeft(oldLeft), m_nOldAbove(oldAbove), m_nNewLeft(newLeft), m_nNewAbove(newAbove)
{
}

void CCellCoverAction::Undo(CEditTransaction*)
{
    // The marks are written directly and both together, because a slot can be covered from the
    // left, from above or from both.
    m_pCell->m_bCoveredFromLeft = m_nOldLeft;
    m_pCell->m_bCoveredFromAbove = m_nOldAbove;
}

void CCellCoverAction::Redo(CEditTransaction*)
{
    m_pCell->m_bCoveredFromLeft = m_nNewLeft;
    m_pCell->m_bCoveredFromAbove = m_nNewAbove;
}

CCellServiceAction::CCellServiceAction(CTableCell* cell, bool deactivated) : m_pCell(cell), m_bDeactivated(deactivated)
{
}

void CCellServiceAction::Undo(CEditTransaction*)
{
    // One class serves both directions: undoing a deactivation reactivates the view, and undoing a
    // reactivation deactivates it.
    if (m_bDeactivated)
        m_pCell->ReactivateView(nullptr);
    else
        m_pCell->DeactivateView(nullptr);
}

void CCellServiceAction::Redo(CEditTransaction*)
{
    if (m_bDeactivated)
        m_pCell->DeactivateView(nullptr);
    else
        m_pCell->ReactivateView(nullptr);
}

// --- Row actions -----------------------------------------------------------------------------------

CRowServiceAction::CRowServiceAction(CTableRow* row, bool deactivated) : m_pRow(row), m_bDeactivated(deactivated) {}

void CRowServiceAction::Undo(CEditTransaction*)
{
    // Works like CCellServiceAction but for a whole row, and the null undo makes ReactivateViews
    // act on the cells instead of only storing an action.
    if (m_bDeactivated)
        m_pRow->ReactivateViews(nullptr);
    else
        m_pRow->DeactivateViews(nullptr);
}

void CRowServiceAction::Redo(CEditTransaction*)
{
    if (m_bDeactivated)
        m_pRow->DeactivateViews(nullptr);
    else
        m_pRow->ReactivateViews(nullptr);
}

CRowAttributesAction::CRowAttributesAction(CTableRow* row, const CRowAttributes& newRecord,
                                           const CRowAttributes& oldRecord)
    : m_pRow(row), m_new(newRecord), m_old(oldRecord)
{
}

void CRowAttributesAction::Undo(CEditTransaction*)
{
    // Goes through the setter rather than the fields, so that a changed row name is also replaced
    // in the page's registered names.
    m_pRow->SetAttributes(m_old, nullptr);
}

void CRowAttributesAction::Redo(CEditTransaction*)
{
    m_pRow->SetAttributes(m_new, nullptr);
}

CRowCellAction::CRowCellAction(CTableRow* row, CTableCell* cell, int index, bool removed)
    : m_pRow(row), m_pCell(cell), m_nIndex(index), m_bRemoved(removed)
{
}

void CRowCellAction::Insert()
{
    // InsertCellAt also clears the removed mark and links the cell to the row again, so the cell
    // returns to the row's keeping.
    m_pRow->InsertCellAt(m_nIndex, m_pCell.get(), nullptr);
}

void CRowCellAction::Remove()
{
    // Goes by index, not by cell, so the row must have the same layout as when the action was
    // recorded. The cell survives the removal because this action refers to it.
    m_pRow->RemoveCellAt(m_nIndex, nullptr);
}

void CRowCellAction::Undo(CEditTransaction*)
{
    if (m_bRemoved)
        Insert();
    else
        Remove();
}

void CRowCellAction::Redo(CEditTransaction*)
{
    if (m_bRemoved)
        Remove();
    else
        Insert();
}

// --- Table actions ---------------------------------------------------------------------------------

CTableRowAction::CTableRowAction(CTable1* table, CTableRow* row, int index, bool removed)
    : m_pTable(table), m_pRow(row), m_nIndex(index), m_bRemoved(removed)
{
}

void CTableRowAction::Insert()
{
    // Puts back the same row object with its cells, not a copy, so later actions that refer to
    // them stay valid.
    m_pTable->InsertRowAt(m_nIndex, m_pRow.get(), nullptr);
}

void CTableRowAction::Remove()
{
    // As with cells, the index is only right if later edits to the grid have been undone before.
    m_pTable->RemoveRowAt(m_nIndex, nullptr);
}

void CTableRowAction::Undo(CEditTransaction*)
{
    if (m_bRemoved)
        Insert();
    else
        Remove();
}

void CTableRowAction::Redo(CEditTransaction*)
{
    if (m_bRemoved)
        Remove();
    else
        Insert();
}

CTableColumnAction::CTableColumnAction(CTable1* table, CTableColumn* column, int index, bool removed)
    : m_pTable(table), m_pColumn(column), m_nIndex(index), m_bRemoved(removed)
{
}

void CTableColumnAction::Insert()
{
    // Restores only the column record; the cells of the column come back through their own
    // CRowCellAction entries.
    m_pTable->InsertColumnAt(m_nIndex, m_pColumn.get(), nullptr);
}

void CTableColumnAction::Remove()
{
    m_pTable->RemoveColumnAt(m_nIndex, nullptr);
}

void CTableColumnAction::Undo(CEditTransaction*)
{
    // The flag tells which edit was recorded: for a removal undo inserts, for an insertion it
    // removes, and Redo does the opposite.
    if (m_bRemoved)
        Insert();
    else
        Remove();
}

void CTableColumnAction::Redo(CEditTransaction*)
{
    if (m_bRemoved)
        Remove();
    else
        Insert();
}

void CTablePropertiesAction::Undo(CEditTransaction*)
{
    // Hands over the whole earlier set of properties, so the result does not depend on which of
    // them the edit changed.
    m_pTable->SetProperties(m_old, nullptr);
}

void CTablePropertiesAction::Redo(CEditTransaction*)
{
    m_pTable->SetProperties(m_new, nullptr);
}
