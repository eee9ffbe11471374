// What the table's editing commands do to its grid: rows and columns put in and taken out,
// spans changed (merging the cells they come to cover), a cell's page applied.

#include "elements/table/Table1.h"

#include "elements/Blocks.h"
#include "elements/EditTransaction.h"
#include "elements/TString.h"
#include "elements/table/TableUndo.h"
#include "platform/html/HtmlFormatter.h"
#include "platform/htmlparse/ParseNode.h"

#include <algorithm>

using namespace ElementType;

namespace {

// The children of one covered cell go to the end of the covering cell's page (before its end
// marker), so that merging cells keeps what they held.
void MoveContentInto(CTableCell& from, CTableCell& into, CUndoRecord* undo)
{
    CHTMLDoc* source = from.GetPage();
    CHTMLDoc* target = into.GetPage();
    if (!source || !target) return;
    CEditTransaction transaction(undo);
    CHtmlNode* end = target->GetLastChild();
    if (end && !end->IsType(EOD)) end = nullptr;
    // Removing a child moves the next one into slot i, so i advances only past an EOD child, which
    // stays behind in the source page.
    for (int i = 0; i < source->GetChildCount();) {
        CHtmlNode* child = source->GetChildAt(i);
        if (child->IsType(EOD)) {
            ++i;
            continue;
        }
        source->RemoveChildAtIndex(i, &transaction);
        if (end)
            target->InsertChildBefore(end, child, &transaction);
        else
            target->AppendChild(child, &transaction);
    }
}

} // namespace

// --- Primitives ------------------------------------------------------------------------------------

void CTable1::InsertRowAt(int index, CTableRow* row, CUndoRecord* undo)
{
    if (!row) return;
    index = std::clamp(index, 0, GetRowCount());
    // Recorded with the clamped index, so that undo takes the row out of the slot it really went
    // into. Replay comes back through this method with a null undo and records nothing.
    if (undo) RecordTableAction(undo, std::make_unique<CTableInsertRowAction>(this, row, index));
    row->SetRows(&m_rows);
    row->SetRemoved(false);
    m_rows.InsertRaw(index, row);
}

void CTable1::RemoveRowAt(int index, CUndoRecord* undo)
{
    CTableRow* row = GetRow(index);
    if (!row) return;
    // The record has to be made first: its action refers to the row, and without such a reference
    // the FreeIfUnreferenced call below may free it.
    if (undo) RecordTableAction(undo, std::make_unique<CTableRemoveRowAction>(this, row, index));
    // The current cell may go away with its row, so the pointer to it is dropped before the row is
    // released.
    if (m_pCurrentCell && m_pCurrentCell->GetRow() == row) m_pCurrentCell = nullptr;
    row->SetRemoved(true);
    m_rows.TakeRaw(index);
    row->FreeIfUnreferenced();
}

// Changes only the list of column records. The cells of the new column are put in row by row by
// InsertColumns, so a caller that uses this alone leaves the rows one slot short.
void CTable1::InsertColumnAt(int index, CTableColumn* column, CUndoRecord* undo)
{
    if (!column) return;
    index = std::clamp(index, 0, GetColumnRecordCount());
    if (undo) RecordTableAction(undo, std::make_unique<CTableInsertColumnAction>(this, column, index));
    column->m_bRemoved = false;
    m_columns.insert(m_columns.begin() + index, column);
}

void CTable1::RemoveColumnAt(int index, CUndoRecord* undo)
{
    CTableColumn* column = GetColumn(index);
    if (!column) return;
    if (undo) RecordTableAction(undo, std::make_unique<CTableRemoveColumnAction>(this, column, index));
    column->m_bRemoved = true;
    m_columns.erase(m_columns.begin() + index);
    column->FreeIfUnreferenced();
}

// --- Spans -----------------------------------------------------------------------------------------

bool CTable1::ChangeRowSpan(CTableCell* cell, int span, CUndoRecord* undo)
{
    return ChangeSpan(cell, span, undo, true);
}

bool CTable1::ChangeColumnSpan(CTableCell* cell, int span, CUndoRecord* undo)
{
    return ChangeSpan(cell, span, undo, false);
}

// Rows and columns share this code: `down` picks which span changes, "along" runs in that
// direction and "across" over the cell's other span. Growing turns the slots it reaches into
// placeholders, shrinking turns them back into real cells. False means the request was refused;
// asking for the stored span succeeds at once.
bool CTable1::ChangeSpan(CTableCell* cell, int span, CUndoRecord* undo, bool down)
{
    if (!cell) return false;
    if (span == (down ? cell->m_nRowSpan : cell->m_nColumnSpan)) return true;
    if (span < 1 || cell->IsPlaceholder()) return false;
    int r, c;
    if (!FindCell(cell, r, c)) return false;
    // The span may reach the last row or column but not pass it: in a grid of 4 rows a cell in row
    // 2 can take span 2 (2 + 2 = 4), while span 3 gives 5 and is refused.
    if ((down ? r : c) + span > (down ? GetRowCount() : GetColumnCount())) return false;
    // A stored span below 1 counts as 1. If 0 is stored and 1 is asked for, the shrinking branch
    // runs with no slots to restore and just stores the 1.
    const int current = std::max(down ? cell->m_nRowSpan : cell->m_nColumnSpan, 1);
    const int across = std::max(down ? cell->m_nColumnSpan : cell->m_nRowSpan, 1);
    // A slot `along` steps in the direction of the change and `side` steps across it.
    auto slotAt = [&](int along, int side) {
        return down ? GetCell(r + along, c + side) : GetCell(r + side, c + along);
    };
    auto extent = [&](const CTableCell* slot) { return down ? slot->m_nContentHeight : slot->m_nContentWidth; };
    int& spanned = down ? cell->m_nSpannedHeight : cell->m_nSpannedWidth;
    int sum = 0;
    if (span > current) {
        // Only real cells that span nothing themselves may be covered.
        for (int along = 1; along < span; ++along)
            for (int side = 0; side < across; ++side) {
                // The whole area is tested before the next loop changes anything, so a refused
                // growth leaves the grid and its contents as they were.
                const CTableCell* slot = slotAt(along, side);
                if (!slot || slot->IsPlaceholder() || slot->m_nRowSpan > 1 || slot->m_nColumnSpan > 1) return false;
            }
        for (int along = 1; along < span; ++along)
            for (int side = 0; side < across; ++side) {
                CTableCell* slot = slotAt(along, side);
                // Only the first line of slots is summed, or a cell that is also wide across the
                // change would count each step several times. Growing a row span from 1 to 3 over
                // cells of height 20 and 30 with border pitch 1 adds 22 + 32 = 54.
                if (side == 0) sum += extent(slot) + 2 * slot->GetBorderPitch();
                // The content moves out while the slot is still a real cell.
                if (CellHoldsContent(*slot)) MoveContentInto(*slot, *cell, undo);
                // A row span marks its slots as covered from above, a column span as covered from
                // the left. The search for the covering cell follows these marks, so they must
                // lead back to this cell.
                slot->MakePlaceholder(!down, down, undo);
            }
        down ? cell->SetRowSpan(span, undo) : cell->SetColumnSpan(span, undo);
        spanned += sum;
    } else {
        // Slots are given back from the far end towards the cell: going from span 3 to 1 restores
        // step 2, then step 1. The cell's own span is lowered only after that.
        for (int along = current - 1; along >= span; --along)
            for (int side = across - 1; side >= 0; --side) {
                CTableCell* slot = slotAt(along, side);
                if (!slot || !slot->IsPlaceholder()) continue;
                slot->RestoreFromPlaceholder(down ? r + along : r + side, down ? c + side : c + along, undo);
                if (side == 0) sum += down ? slot->GetWindowOuterHeight() : slot->GetWindowOuterWidth();
            }
        down ? cell->SetRowSpan(span, undo) : cell->SetColumnSpan(span, undo);
        // The restored slots take their outer size with them, but the spanned size never drops
        // below the cell's own content size.
        spanned = std::max(spanned - sum, extent(cell));
    }
    return true;
}

namespace {
// The cell that covers a placeholder, walking past the slots of one row or column that were just
// inserted (their fresh real cells cover nothing).
CTableCell* CoveringCellSkipping(const CTable1& table, int row, int column, int skipRow, int skipColumn)
{
    CTableCell* start = table.GetCell(row, column);
    if (!start || !start->IsPlaceholder()) return nullptr;
    int r = row, c = column;
    // The walk starts to the left if the slot is marked that way, otherwise upwards.
    bool left = start->m_bCoveredFromLeft != 0;
    while (true) {
        if (left) {
            --c;
            // The new slot is a real cell at this point and would be taken for the covering cell,
            // so the walk steps over it.
            if (c == skipColumn) --c;
        } else {
            --r;
            if (r == skipRow) --r;
        }
        CTableCell* cell = table.GetCell(r, c);
        if (!cell) return nullptr;
        if (!cell->IsPlaceholder()) return cell;
        // The walk turns only at a slot marked solely for the other direction. With a 2 by 2 span
        // at (0,0) whose slot (1,1) is covered from above and (0,1) from the left, it goes from
        // (1,1) up to (0,1), turns left and ends at (0,0).
        if (left && cell->m_bCoveredFromAbove && !cell->m_bCoveredFromLeft)
            left = false;
        else if (!left && cell->m_bCoveredFromLeft && !cell->m_bCoveredFromAbove)
            left = true;
    }
}
} // namespace

// Gives a row that is already in the grid its provisional geometry and extends the row spans it
// landed in. The row below serves as the reference, or the row above if the new one is last; a
// table with no other row needs no fixing.
void CTable1::FixUpAfterRowInsert(int index, CUndoRecord* undo)
{
    CTableRow* row = GetRow(index);
    if (!row) return;
    const bool last = index == GetRowCount() - 1;
    CTableRow* reference = GetRow(last ? index - 1 : index + 1);
    if (!reference) return;
    const int pitch = 2 * (reference->GetCellCount() ? reference->GetCell(0)->GetBorderPitch() : 1);
    // A last row starts under its reference: offset 40, height 20 and pitch 2 give 62. Any other
    // row takes over the offset of the row it pushed down.
    const int y = reference->GetCellCount()
                      ? reference->GetCell(0)->m_nOffsetY + (last ? reference->GetCell(0)->m_nContentHeight + pitch : 0)
                      : 0;
    for (int c = 0; c < row->GetCellCount() && c < reference->GetCellCount(); ++c) {
        CTableCell* cell = row->GetCell(c);
        const CTableCell* ref = reference->GetCell(c);
        cell->m_nOffsetY = y;
        cell->m_nOffsetX = ref->m_nOffsetX;
        cell->m_nContentWidth = cell->m_nSpannedWidth = ref->m_nContentWidth;
    }
    if (!last) {
        // A row put inside a row span lengthens the span over it.
        for (int c = 0; c < reference->GetCellCount();) {
            const CTableCell* ref = reference->GetCell(c);
            if (!ref->IsPlaceholder()) {
                ++c;
                continue;
            }
            // The search starts in the row below, whose marks date from before the insertion, and
            // skips the new row on its way up.
            CTableCell* cover = CoveringCellSkipping(*this, index + 1, c, index, -1);
            int coverRow = -1, coverColumn = -1;
            // A covering cell at or below the new row does not cross it; its placeholders come
            // from a column span or from a span that starts lower down.
            if (!cover || !FindCell(cover, coverRow, coverColumn) || coverRow >= index) {
                ++c;
                continue;
            }
            const int across = std::max(cover->m_nColumnSpan, 1);
            for (int cc = coverColumn; cc < coverColumn + across; ++cc) {
                // The new slots copy the marks of the row below, column by column, so that later
                // walks through the new row still find the covering cell.
                const CTableCell* below = reference->GetCell(cc);
                if (CTableCell* slot = row->GetCell(cc); slot && below)
                    slot->MakePlaceholder(below->m_bCoveredFromLeft != 0, below->m_bCoveredFromAbove != 0, undo);
            }
            // A cell in row 0 with span 2 gets span 3 when a row goes in at index 1.
            cover->SetRowSpan(cover->m_nRowSpan + 1, undo);
            // Jumps past all columns of the covering cell, so that its span is lengthened once and
            // not once per covered column.
            c = std::max(c + 1, coverColumn + across);
        }
    }
}

// The column counterpart of FixUpAfterRowInsert. It needs the new slot to be present in the rows
// already, as it reads the cells at `index` and beside it.
void CTable1::FixUpAfterColumnInsert(int index, CUndoRecord* undo)
{
    if (index < 0 || index >= GetColumnCount()) return;
    const bool last = index == GetColumnCount() - 1;
    const int referenceColumn = last ? index - 1 : index + 1;
    if (referenceColumn < 0) return;
    for (int r = 0; r < GetRowCount(); ++r) {
        CTableCell* cell = GetCell(r, index);
        const CTableCell* ref = GetCell(r, referenceColumn);
        if (!cell || !ref) continue;
        cell->m_nOffsetY = ref->m_nOffsetY;
        // A last column starts to the right of its reference: offset 100, width 50 and border
        // pitch 1 give 152.
        cell->m_nOffsetX = ref->m_nOffsetX + (last ? ref->m_nContentWidth + 2 * ref->GetBorderPitch() : 0);
        cell->m_nContentHeight = cell->m_nSpannedHeight = ref->m_nContentHeight;
    }
    if (last) return;
    // A column put inside a column span widens the span over it.
    for (int r = 0; r < GetRowCount();) {
        const CTableCell* ref = GetCell(r, referenceColumn);
        if (!ref || !ref->IsPlaceholder()) {
            ++r;
            continue;
        }
        CTableCell* cover = CoveringCellSkipping(*this, r, referenceColumn, -1, index);
        int coverRow = -1, coverColumn = -1;
        // If the covering cell starts at or right of the new column, the column lies outside that
        // span and the new slot stays a real cell.
        if (!cover || !FindCell(cover, coverRow, coverColumn) || coverColumn >= index) {
            ++r;
            continue;
        }
        const int down = std::max(cover->m_nRowSpan, 1);
        for (int rr = coverRow; rr < coverRow + down; ++rr) {
            const CTableCell* beside = GetCell(rr, referenceColumn);
            if (CTableCell* slot = GetCell(rr, index); slot && beside)
                slot->MakePlaceholder(beside->m_bCoveredFromLeft != 0, beside->m_bCoveredFromAbove != 0, undo);
        }
        cover->SetColumnSpan(cover->m_nColumnSpan + 1, undo);
        // Skips the remaining rows of the covering cell, so that a cell spanning several rows is
        // widened only once.
        r = std::max(r + 1, coverRow + down);
    }
}

// --- Commands --------------------------------------------------------------------------------------

bool CTable1::InsertRows(bool after, CTableCell* current, CUndoRecord* undo)
{
    int r, c;
    if (GetRowCount() == 0 || !FindCell(current, r, c)) return false;
    // "After" means after the whole span: for a cell in row 1 with row span 3 the new row gets
    // index 4.
    const int index = after ? r + std::max(current->m_nRowSpan, 1) : r;
    if (index > GetRowCount()) return false;
    auto* row = new CTableRow(GetColumnCount(), &m_rows, index);
    InsertRowAt(index, row, undo);
    row->ReactivateViews(undo);
    // Must follow the insertion, because it looks up the new row and its neighbour by their
    // indices in the grown grid.
    FixUpAfterRowInsert(index, undo);
    RecalcExtent();
    ClearCurrentTable();
    return true;
}

bool CTable1::InsertColumns(bool after, CTableCell* current, CUndoRecord* undo)
{
    int r, c;
    if (GetColumnCount() == 0 || !FindCell(current, r, c)) return false;
    const int index = after ? c + std::max(current->m_nColumnSpan, 1) : c;
    if (index > GetColumnCount()) return false;
    // The column record goes in first, then one cell per row at the same index, which keeps
    // records and slots lined up.
    InsertColumnAt(index, new CTableColumn(), undo);
    for (int i = 0; i < GetRowCount(); ++i) {
        CTableRow* row = GetRow(i);
        auto* cell = new CTableCell(row, i, index);
        row->InsertCellAt(index, cell, undo);
        cell->ReactivateView(undo);
    }
    // Runs only when the loop has reached the last row: until then rows differ in length, and a
    // search for a covering cell would mix old and new column positions.
    FixUpAfterColumnInsert(index, undo);
    RecalcExtent();
    ClearCurrentTable();
    return true;
}

// Cuts the spans that touch a row or column about to be deleted, so that the slots beyond it
// become real cells again and no placeholder is left without its covering cell.
void CTable1::EndSpansAt(int index, bool down, CUndoRecord* undo)
{
    const int count = down ? GetColumnCount() : GetRowCount();
    for (int i = 0; i < count; ++i) {
        const int r = down ? index : i, c = down ? i : index;
        CTableCell* cell = GetCell(r, c);
        if (!cell) continue;
        if (!cell->IsPlaceholder()) {
            // A span that starts here shrinks to the one row (column) that goes.
            if ((down ? cell->m_nRowSpan : cell->m_nColumnSpan) > 1) ChangeSpan(cell, 1, undo, down);
            continue;
        }
        // A span from above (the left) ends just before the row (column).
        CTableCell* cover = FindCoveringCell(r, c);
        int coverRow, coverColumn;
        if (!cover || !FindCell(cover, coverRow, coverColumn)) continue;
        // A covering cell within the doomed row (column) itself needs no change here, since it
        // goes together with its placeholders. One that starts earlier is cut: start 1, span 4 and
        // index 3 leave span 2.
        const int start = down ? coverRow : coverColumn;
        if (start < index) ChangeSpan(cover, index - start, undo, down);
    }
}

bool CTable1::DeleteRow(int row, CUndoRecord* undo)
{
    CTableRow* target = GetRow(row);
    // The last remaining row cannot be deleted, so a table keeps at least one.
    if (!target || GetRowCount() < 2) return false;
    // Has to come before the removal, while the indices still match the grid that the spans were
    // laid out in.
    EndSpansAt(row, true, undo);
    RemoveRowAt(row, undo);
    target->DeactivateViews(undo);
    RecalcExtent();
    ClearCurrentTable();
    return true;
}

bool CTable1::DeleteColumn(int column, CUndoRecord* undo)
{
    if (column < 0 || column >= GetColumnCount() || GetColumnCount() < 2) return false;
    EndSpansAt(column, false, undo);
    RemoveColumnAt(column, undo);
    for (int r = 0; r < GetRowCount(); ++r) {
        CTableRow* row = GetRow(r);
        CTableCell* cell = row->GetCell(column);
        if (!cell) continue;
        // Nothing may keep pointing to a cell that the removal below can free.
        if (m_pCurrentCell == cell) m_pCurrentCell = nullptr;
        // Out of service first: without a record the removal frees the cell.
        cell->DeactivateView(undo);
        row->RemoveCellAt(column, undo);
    }
    RecalcExtent();
    ClearCurrentTable();
    return true;
}

bool CTable1::DeleteFromPage(CEditTransaction* transaction)
{
    CComposite* parent = GetParent();
    if (!parent) return false;
    ClearCurrentTable();
    UnregisterNameUndoable(transaction);
    parent->RemoveChildAt(this, transaction);
    // Comes last because the table may not outlive it; nothing after it may use a member.
    FreeIfDropped(transaction);
    return true;
}

bool CTable1::ApplyCellPage(CTableCell* cell, const CCellAttributes& record, CUndoRecord* undo, CString* error)
{
    if (!cell || cell->IsPlaceholder()) return false;
    if (!ChangeRowSpan(cell, record.m_nRowSpan, undo)) {
        if (error) *error = "Cannot set Row Span . Overlapping Cells are not allowed !";
        return false;
    }
    // The column span is tested with the row span just set: for a 2 by 2 cell it needs both slots
    // of the next column to be coverable, not only the one beside the cell.
    if (!ChangeColumnSpan(cell, record.m_nColumnSpan, undo)) {
        if (error) *error = "Cannot set Column Span . Overlapping Cells are not allowed !";
        return false;
    }
    CCellAttributes stored = record;
    // If the record holds just the colour the cell already shows, the cell's own stored value
    // stays, so applying an unchanged page does not turn an effective colour into one set on the
    // cell.
    if (record.m_nBackground == cell->GetEffectiveBackground()) stored.m_nBackground = cell->m_nBackground;
    cell->SetAttributes(stored, undo);
    RecalcExtent();
    return true;
}
