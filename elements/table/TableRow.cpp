/*
 * Keeps the cells of a table in rows and the rows in a grid, and handles their attributes, hit
 * testing and HTML output. An edit to a row's cells can be recorded for undo: the action is stored
 * first, then the cell is marked and moved, and a removed cell is released unless something still
 * refers to it. The grid's own list edits are bare; the table records and marks around them. Hit
 * tests and output run from the grid or table through the rows down to the cells.
 */
#include "elements/table/TableRow.h"

#include "elements/Blocks.h"
#include "elements/TString.h"
#include "elements/table/Table1.h"
#include "elements/table/TableCell.h"
#include "elements/table/TableUndo.h"
#include "platform/html/HtmlFormatter.h"
#include "platform/htmlparse/ParseNode.h"

#include <algorithm>

// --- Row -------------------------------------------------------------------------------------------

CTableRow::CTableRow(int cellCount, CTableRows* rows, int rowIndex) : m_pRows(rows)
{
    // A negative count is raised to 0 first, because the conversion to size_t would make it a huge
    // request.
    m_cells.reserve(static_cast<size_t>(std::max(cellCount, 0)));
    for (int column = 0; column < cellCount; ++column)
        m_cells.push_back(new CTableCell(this, rowIndex, column));
}

CTableRow::~CTableRow()
{
    // A cell that an undo action still holds outlives the row, so its link back is cleared before
    // it is released. The removed mark ends the row's own hold on it.
    for (CTableCell* cell : m_cells) {
        cell->SetRow(nullptr);
        cell->SetRemoved(true);
        cell->FreeIfUnreferenced();
    }
}

// Null once the row has no grid, which is the state the grid's destructor leaves it in; callers
// have to check.
CTable1* CTableRow::GetTable() const
{
    return m_pRows ? m_pRows->GetTable() : nullptr;
}

int CTableRow::IndexOfCell(const CTableCell* cell) const
{
    auto it = std::find(m_cells.begin(), m_cells.end(), cell);
    return it == m_cells.end() ? -1 : static_cast<int>(it - m_cells.begin());
}

void CTableRow::InsertCellAt(int index, CTableCell* cell, CUndoRecord* undo)
{
    if (!cell) return;
    index = std::clamp(index, 0, GetCellCount());
    // The index is recorded after clamping, so undo finds the cell where it was actually put.
    if (undo) RecordTableAction(undo, std::make_unique<CRowInsertCellAction>(this, cell, index));
    cell->SetRow(this);
    cell->SetRemoved(false);
    m_cells.insert(m_cells.begin() + index, cell);
}

void CTableRow::RemoveCellAt(int index, CUndoRecord* undo)
{
    CTableCell* cell = GetCell(index);
    if (!cell) return;
    // The action must refer to the cell before FreeIfUnreferenced runs below, or undo would have
    // no cell to put back.
    if (undo) RecordTableAction(undo, std::make_unique<CRowRemoveCellAction>(this, cell, index));
    cell->SetRemoved(true);
    m_cells.erase(m_cells.begin() + index);
    cell->FreeIfUnreferenced();
}

void CTableRow::DeactivateViews(CUndoRecord* undo)
{
    // One action stands for the whole row, so the cells are called with a null undo and do not
    // record themselves as well.
    if (undo) RecordTableAction(undo, std::make_unique<CRowDeactivateViewsAction>(this));
    for (CTableCell* cell : m_cells)
        cell->DeactivateView(nullptr);
}

void CTableRow::ReactivateViews(CUndoRecord* undo)
{
    // With a record, only the action is stored and the cells stay as they are; they are
    // reactivated only by a call with a null undo, as in replay.
    if (undo) {
        RecordTableAction(undo, std::make_unique<CRowReactivateViewsAction>(this));
        return;
    }
    for (CTableCell* cell : m_cells)
        cell->ReactivateView(nullptr);
}

void CTableRow::SetFromTag(const RowRecord* record, CHTMLDoc* namePage)
{
    if (!record) return;
    m_nHeight = std::max(record->height, 0);
    // A negative height means the tag sets none: -1 gives height 0 and mode 1, and WriteHtml then
    // writes no height. A height of 30 gives 30 and mode 0.
    m_nHeightMode = record->height < 0 ? 1 : 0;
    m_nAlign = ConvertAlignCode(record->align);
    m_nVerticalAlign = ConvertVAlignCode(record->valign);
    m_nWrap = record->wrap ? 1 : 0;
    m_nBackground = static_cast<int>(record->bgColor);
    m_strExtra = record->extraAttributes ? record->extraAttributes : "";
    m_strSectionBefore = record->sectionBefore.c_str();
    CString name = record->name ? record->name : "";
    if (!name.IsEmpty()) {
        m_strName = name;
        if (namePage) namePage->GetNameList().push_back(name);
    }
}

void CTableRow::GetAttributes(CRowAttributes& record) const
{
    // A stored height of -1 is also reported as mode 1, while the height itself is never reported
    // below 0.
    record.m_nHeightMode = m_nHeight == -1 ? 1 : m_nHeightMode;
    record.m_nWrap = m_nWrap;
    record.m_nAlign = m_nAlign;
    record.m_nVerticalAlign = m_nVerticalAlign;
    record.m_nHeight = std::max(m_nHeight, 0);
    record.m_strName = m_strName;
}

void CTableRow::SetAttributes(const CRowAttributes& record, CUndoRecord* undo)
{
    // The old values are taken before anything changes; they serve both the undo action and the
    // name comparison at the end.
    CRowAttributes old;
    GetAttributes(old);
    if (undo) RecordTableAction(undo, std::make_unique<CRowAttributesAction>(this, record, old));
    if (record.m_nHeight <= -1) {
        m_nHeightMode = 1;
        m_nHeight = 0;
    } else {
        m_nHeightMode = record.m_nHeightMode;
        m_nHeight = record.m_nHeight;
    }
    m_nWrap = record.m_nWrap;
    m_nAlign = record.m_nAlign;
    m_nVerticalAlign = record.m_nVerticalAlign;
    m_strName = record.m_strName;
    // The registered name is replaced only on a real change. Undo and redo call this method too,
    // so the name list follows them.
    if (old.m_strName.Compare(record.m_strName) != 0) {
        CTable1* table = GetTable();
        ReplaceRegisteredName(table ? table->GetPage() : nullptr, old.m_strName, record.m_strName);
    }
}

int CTableRow::GetRowHeight() const
{
    // An empty row has height 0. Otherwise the first cell decides: spanned height 20 with border
    // pitch 1 gives 22.
    if (m_cells.empty()) return 0;
    const CTableCell* first = m_cells.front();
    return first->m_nSpannedHeight + 2 * first->GetBorderPitch();
}

bool CTableRow::HitTest(int x, int y, CTableCell*& cell, int& index) const
{
    for (int i = 0; i < GetCellCount(); ++i) {
        CTableCell* c = m_cells[static_cast<size_t>(i)];
        if (c->IsPlaceholder()) continue;
        // Both edges count as inside, so a point on the border shared by two cells goes to the one
        // with the lower index.
        if (x >= c->m_nOffsetX && x <= c->m_nOffsetX + c->GetWindowOuterWidth() && y >= c->m_nOffsetY &&
            y <= c->m_nOffsetY + c->GetWindowOuterHeight()) {
            cell = c;
            index = i;
            return true;
        }
    }
    return false;
}

void CTableRow::WriteHtml(CHtmlFormatter& out, int columnCount)
{
    const CHtmlNode* table = GetTable();
    // In preformatted text a line break would become part of the content, so it is left out there.
    if (!m_strSectionBefore.IsEmpty())
        out.WriteString((table && IsWritingPreformatted(table) ? "" : "\n") + m_strSectionBefore);
    CString line = table && IsWritingPreformatted(table) ? "<tr " : "\n<tr ";
    if (!m_strName.IsEmpty()) line += " name=\"" + CHtmlNode::EncodeAttributeValue(m_strName, out) + "\" ";
    static const char* const kAlign[] = {"", " align = left", " align = right", " align = center"};
    // Codes outside the table write no attribute, and the check also keeps the array index in
    // range.
    if (m_nAlign >= 1 && m_nAlign <= 3) line += kAlign[m_nAlign];
    static const char* const kVAlign[] = {" valign = top", " valign = bottom", " valign = middle"};
    if (m_nVerticalAlign >= 0 && m_nVerticalAlign <= 2) line += kVAlign[m_nVerticalAlign];
    CString number;
    if (m_nHeightMode != 1) {
        number.Format(" height=%d", m_nHeight);
        line += number;
    }
    if (m_nWrap == 0) line += " nowrap ";
    // A row colour the parsed page gave is kept, though the row pages of the editor do not set one.
    if (m_nBackground != -1)
        line += " bgcolor=\"" + CTString::HtmlColorName(static_cast<COLORREF>(m_nBackground)) + "\"";
    line += m_strExtra;
    line += ">";
    out.WriteString(line);
    for (int i = 0; i < columnCount && i < GetCellCount(); ++i)
        m_cells[static_cast<size_t>(i)]->WriteHtml(out);
    out.WriteString("</tr>");
}

// --- Grid ------------------------------------------------------------------------------------------

CTableRows::~CTableRows()
{
    // Rows still held by undo actions survive the grid, so their pointer to it is cleared first;
    // GetTable then returns null for them.
    for (CTableRow* row : m_rows) {
        row->SetRows(nullptr);
        row->SetRemoved(true);
        row->FreeIfUnreferenced();
    }
}

int CTableRows::IndexOfRow(const CTableRow* row) const
{
    auto it = std::find(m_rows.begin(), m_rows.end(), row);
    return it == m_rows.end() ? -1 : static_cast<int>(it - m_rows.begin());
}

int CTableRows::HitTest(int x, int y, CTableCell*& cell, int& column) const
{
    for (int r = 0; r < GetRowCount(); ++r)
        if (m_rows[static_cast<size_t>(r)]->HitTest(x, y, cell, column)) return r;
    return GetRowCount();
}

void CTableRows::InsertRaw(int index, CTableRow* row)
{
    index = std::clamp(index, 0, GetRowCount());
    m_rows.insert(m_rows.begin() + index, row);
}

// Hands the row over without marking or freeing it; that is up to the caller, as in
// CTable1::RemoveRowAt.
CTableRow* CTableRows::TakeRaw(int index)
{
    if (index < 0 || index >= GetRowCount()) return nullptr;
    CTableRow* row = m_rows[static_cast<size_t>(index)];
    m_rows.erase(m_rows.begin() + index);
    return row;
}
