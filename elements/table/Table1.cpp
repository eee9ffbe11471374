#include "elements/table/Table1.h"

#include "elements/Blocks.h"
#include "elements/EditTransaction.h"
#include "elements/TString.h"
#include "elements/table/TableUndo.h"
#include "platform/html/HtmlFormatter.h"
#include "platform/htmlparse/ParseNode.h"

#include <algorithm>

using namespace ElementType;

CTable1* CTable1::s_pCurrentTable = nullptr;
CTable1::TableLayoutRoutine CTable1::s_tableLayoutRoutine = nullptr;

CTable1::CTable1() : m_rows(this)
{
    SetType(Table1);
}

CTable1::CTable1(const CTable1& other) : CElement(other), m_rows(this)
{
    SetType(Table1);
}

CTable1::~CTable1()
{
    if (s_pCurrentTable == this) s_pCurrentTable = nullptr;
    FreeGrid();
}

CHtmlNode* CTable1::Clone() const
{
    // A copy is a new, empty table with default attributes, as Insert Table makes one.
    auto* table = new CTable1();
    table->CreateGrid(1, 1);
    return table;
}

void CTable1::FreeGrid()
{
    m_pCurrentCell = nullptr;
    while (m_rows.GetRowCount() > 0) {
        CTableRow* row = m_rows.TakeRaw(m_rows.GetRowCount() - 1);
        row->SetRows(nullptr);
        row->SetRemoved(true);
        row->FreeIfUnreferenced();
    }
    for (CTableColumn* column : m_columns) {
        column->m_bRemoved = true;
        column->FreeIfUnreferenced();
    }
    m_columns.clear();
}

bool CTable1::CollectText(CString& text) const
{
    text.Empty();
    return false;
}

// --- Building --------------------------------------------------------------------------------------

int CTable1::NestingLevelOf(const CHTMLDoc& page)
{
    if (!page.IsTableCellPage()) return 0;
    auto* table = static_cast<const CTable1*>(page.m_pOwningTable);
    return table && table->IsType(Table1) ? table->m_nNestingLevel + 1 : 0;
}

void CTable1::SetFromTag(const TableRecord* record)
{
    if (!record) return;
    m_strSectionEnd = record->sectionEnd.c_str();
    m_nBorder = record->border;
    m_nCellPadding = record->cellPadding;
    m_nCellSpacing = record->cellSpacing;
    m_nBackground = static_cast<int>(record->bgColor);
    m_nAlign = ConvertAlignCode(record->align);
    if (record->widthUnit == HU_NONE) {
        m_nWidthMode = 2;
        m_nWidth = 0;
    } else {
        m_nWidthMode = record->widthUnit == HU_PIXELS ? 0 : 1;
        m_nWidth = record->width;
    }
    m_nHeight = record->height;
    m_nHeightMode = record->height == 0 ? 1 : 0;
    m_nWrap = record->wrap ? 1 : 0;
    if (record->name && *record->name) SetName(record->name);
    m_strExtra = record->extraAttributes ? record->extraAttributes : "";
}

namespace {
bool IsCellNode(const ParseNode* node)
{
    return node->code == HC_TD || node->code == HC_TH;
}

// The grid a parsed table needs: its rows, and the columns its first row spans, within the
// table's limits.
void GridSizeOf(const ParseNode& node, int& rows, int& columns)
{
    rows = 0;
    columns = 0;
    for (const ParseNode* child = node.firstChild; child; child = child->next) {
        if (child->code != HC_TR) continue;
        if (rows == 0)
            for (const ParseNode* cell = child->firstChild; cell; cell = cell->next)
                if (IsCellNode(cell)) {
                    auto* record = dynamic_cast<const CellRecord*>(cell->record);
                    columns += record ? std::max(record->colSpan, 1) : 1;
                }
        ++rows;
    }
    rows = std::max(rows, 1);
    columns = std::clamp(columns, 1, CTable1::MaxColumns);
    if (static_cast<long long>(rows) * columns > CTable1::MaxSlots) columns = std::max(1, CTable1::MaxSlots / rows);
    rows = std::min(rows, CTable1::MaxSlots);
}
} // namespace

CTable1* CTable1::CreateFromTag(const ParseNode& node, const CHTMLDoc& page)
{
    const int level = NestingLevelOf(page);
    if (level >= MaxNesting) return nullptr;
    auto* table = new CTable1();
    table->m_nNestingLevel = level;
    table->SetFromTag(dynamic_cast<const TableRecord*>(node.record));
    // The grid gets the size the cells will need, so that BuildGrid fills it rather than making
    // it again.
    int rows = 1;
    int columns = 1;
    GridSizeOf(node, rows, columns);
    table->CreateGrid(rows, columns);
    return table;
}

namespace {

int CaptionAlignCode(int parserCode)
{
    // A centred caption has no place of its own: it stands above, as one without an align.
    const int align = ConvertVAlignCode(parserCode);
    return align == 2 ? 3 : align;
}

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

// A grid as CreateGrid makes it: real cells with one-slot spans and pages that hold only their
// end marker.
bool IsUntouchedGrid(const CTable1& table)
{
    for (int r = 0; r < table.GetRowCount(); ++r)
        for (const CTableCell* cell : table.GetRow(r)->GetCells()) {
            const CHTMLDoc* page = cell->GetPage();
            if (!page || cell->m_nRowSpan != 1 || cell->m_nColumnSpan != 1 || page->GetChildCount() != 1 ||
                !page->GetFirstChild()->IsType(EOD))
                return false;
        }
    return true;
}

bool HoldsContent(const CTableCell& cell)
{
    const CHTMLDoc* page = cell.GetPage();
    if (!page) return false;
    for (const CHtmlNode* child : page->GetChildren())
        if (!child->IsType(EOD)) return true;
    return false;
}
} // namespace

void CTable1::BuildGrid(const ParseNode& node, CHTMLDoc& page, const CParseState& state)
{
    // A table inside "center" is centred, as a browser shows it, unless it says otherwise.
    if (state.m_bInCenter && m_nAlign == 0) m_nAlign = 3;
    // First pass: the caption, and the grid: the one made with the table when it has the size
    // needed, else a new one.
    for (const ParseNode* child = node.firstChild; child; child = child->next)
        if (child->code == HC_CAPTION) {
            auto* record = dynamic_cast<const CaptionRecord*>(child->record);
            if (record) {
                m_strCaption = record->text ? record->text : "";
                m_nCaptionAlign = CaptionAlignCode(record->align);
            }
        }
    int rows = 1;
    int columns = 1;
    GridSizeOf(node, rows, columns);
    if (GetRowCount() != rows || GetColumnCount() != columns || !IsUntouchedGrid(*this)) CreateGrid(rows, columns);

    // Second pass: each cell into the next real slot of its row.
    int r = 0;
    for (const ParseNode* child = node.firstChild; child && r < rows; child = child->next) {
        if (child->code != HC_TR) continue;
        CTableRow* row = GetRow(r);
        row->SetFromTag(dynamic_cast<const RowRecord*>(child->record), &page);
        int column = 0;
        for (const ParseNode* cellNode = child->firstChild; cellNode; cellNode = cellNode->next) {
            if (!IsCellNode(cellNode)) continue;
            while (column < GetColumnCount() && GetCell(r, column)->IsPlaceholder())
                ++column;
            if (column >= GetColumnCount()) {
                // A ragged row: the grid grows a column for it.
                if (GetColumnCount() >= MaxColumns ||
                    static_cast<long long>(GetRowCount()) * (GetColumnCount() + 1) > MaxSlots)
                    break;
                InsertColumns(true, GetCell(0, GetColumnCount() - 1), nullptr);
            }
            CTableCell* cell = GetCell(r, column);
            cell->BuildContentFromTag(*cellNode, state, &page);
            auto* record = dynamic_cast<const CellRecord*>(cellNode->record);
            int rowSpan = record ? std::clamp(record->rowSpan, 1, rows - r) : 1;
            int columnSpan = record ? std::max(record->colSpan, 1) : 1;
            // Columns a span reaches past the grid are made, as far as the grid may grow.
            while (column + columnSpan > GetColumnCount() && GetColumnCount() < MaxColumns &&
                   static_cast<long long>(GetRowCount()) * (GetColumnCount() + 1) <= MaxSlots)
                InsertColumns(true, GetCell(0, GetColumnCount() - 1), nullptr);
            columnSpan = std::min(columnSpan, GetColumnCount() - column);
            ChangeRowSpan(cell, rowSpan, nullptr);
            ChangeColumnSpan(cell, columnSpan, nullptr);
            column += std::max(cell->m_nColumnSpan, 1);
        }
        // The slots after the row's last cell are not the page's.
        for (int rest = column; rest < GetColumnCount(); ++rest)
            if (CTableCell* filler = GetCell(r, rest); filler && !filler->IsPlaceholder() && !HoldsContent(*filler))
                filler->m_bAbsentFromPage = true;
        ++r;
    }
    for (int i = 0; i < GetRowCount(); ++i)
        for (CTableCell* cell : GetRow(i)->GetCells())
            if (CTableCellPage* cellPage = cell->GetPage()) {
                cellPage->SetStyleSizes(page.GetStyleSizes());
                cellPage->SetCell(cell);
            }
}

// --- HTML ------------------------------------------------------------------------------------------

void CTable1::WriteHtml(CHtmlFormatter& out)
{
    CString line = IsWritingPreformatted(this) ? "<table " : "\n<table ";
    const CString name = CElement::GetName();
    if (!name.IsEmpty()) line += " name=\"" + EncodeAttributeValue(name) + "\" ";
    CString number;
    if (m_nBorder >= 0) {
        number.Format(" border=%d ", m_nBorder);
        line += number;
    }
    if (m_nCellPadding != 1) {
        number.Format(" cellpadding=%d ", m_nCellPadding);
        line += number;
    }
    if (m_nCellSpacing != 2) {
        number.Format(" cellspacing=%d ", m_nCellSpacing);
        line += number;
    }
    if (m_nHeightMode != 1) {
        number.Format(" height=%d", m_nHeight);
        line += number;
    }
    if (m_nWidthMode != 2) {
        number.Format(" width=%d", m_nWidth);
        line += number;
        if (m_nWidthMode == 1) line += "% ";
    }
    if (m_nBackground != -1)
        line += " bgcolor=\"" + CTString::HtmlColorName(static_cast<COLORREF>(m_nBackground)) + "\"";
    static const char* const kAlign[] = {"", " align = left", " align = right", " align = center"};
    if (m_nAlign >= 1 && m_nAlign <= 3) line += kAlign[m_nAlign];
    if (m_nWrap == 0) line += " nowrap ";
    line += m_strExtra;
    line += ">";
    out.WriteString(line);
    if (!m_strCaption.IsEmpty()) {
        CString caption = "<caption ";
        if (m_nCaptionAlign == 0)
            caption += " align = top";
        else if (m_nCaptionAlign == 1)
            caption += " align = bottom";
        caption += ">" + EncodeForScriptPage(m_strCaption) + "</caption>";
        out.WriteString(caption);
    }
    const int columns = GetColumnCount();
    for (CTableRow* row : m_rows.GetRowList())
        row->WriteHtml(out, columns);
    out.WriteString(m_strSectionEnd + "</table>");
}

// --- Layout and names ------------------------------------------------------------------------------

void CTable1::Layout(CLayoutContext& context)
{
    if (s_tableLayoutRoutine)
        s_tableLayoutRoutine(*this, context);
    else
        CElement::Layout(context);
}

void CTable1::RegisterName()
{
    CElement::RegisterName();
    for (CTableRow* row : m_rows.GetRowList())
        row->ReactivateViews(nullptr);
}

void CTable1::UnregisterName()
{
    CElement::UnregisterName();
    for (CTableRow* row : m_rows.GetRowList())
        row->DeactivateViews(nullptr);
}

// --- Grid ------------------------------------------------------------------------------------------

bool CTable1::FindCell(const CTableCell* cell, int& row, int& column) const
{
    if (!cell) return false;
    const CTableRow* owner = cell->GetRow();
    row = m_rows.IndexOfRow(owner);
    if (row < 0) return false;
    column = owner->IndexOfCell(cell);
    return column >= 0;
}

void CTable1::CreateGrid(int rows, int columns)
{
    FreeGrid();
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    for (int r = 0; r < rows; ++r)
        m_rows.InsertRaw(r, new CTableRow(columns, &m_rows, r));
    for (int c = 0; c < columns; ++c)
        m_columns.push_back(new CTableColumn());
}

void CTable1::ResetColumnWidths(CUndoRecord* undo)
{
    for (int c = 0; c < GetColumnCount(); ++c) {
        if (CTableCell* cell = GetCell(0, c)) {
            cell->SetWidthMode(2, undo);
            cell->SetWidth(0, undo);
        }
        if (CTableColumn* column = GetColumn(c)) {
            column->m_nDeclaredWidthMode = 2;
            column->m_nDeclaredWidth = 0;
        }
    }
}

CTableCell* CTable1::FindCoveringCell(int row, int column) const
{
    CTableCell* start = GetCell(row, column);
    if (!start || !start->IsPlaceholder()) return nullptr;
    // Each step moves left or up, so the walk ends within rows + columns steps.
    int r = row, c = column;
    bool left = start->m_bCoveredFromLeft != 0;
    while (true) {
        if (left)
            --c;
        else
            --r;
        CTableCell* cell = GetCell(r, c);
        if (!cell) return nullptr;
        if (!cell->IsPlaceholder()) return cell;
        if (left && cell->m_bCoveredFromAbove && !cell->m_bCoveredFromLeft)
            left = false;
        else if (!left && cell->m_bCoveredFromLeft && !cell->m_bCoveredFromAbove)
            left = true;
    }
}

CTableCell* CTable1::FindRealCellAbove(int row, int column, int* foundRow) const
{
    for (int r = row - 1; r >= 0; --r) {
        CTableCell* cell = GetCell(r, column);
        if (cell && !cell->IsPlaceholder()) {
            if (foundRow) *foundRow = r;
            return cell;
        }
    }
    return nullptr;
}

CTableCell* CTable1::FindRealCellLeft(int row, int column, int* foundColumn) const
{
    for (int c = column - 1; c >= 0; --c) {
        CTableCell* cell = GetCell(row, c);
        if (cell && !cell->IsPlaceholder()) {
            if (foundColumn) *foundColumn = c;
            return cell;
        }
    }
    return nullptr;
}

CTableCell* CTable1::GetNextRealCell(const CTableCell* cell) const
{
    int r, c;
    if (!FindCell(cell, r, c)) return nullptr;
    for (++c; r < GetRowCount(); ++r, c = 0)
        for (; c < GetColumnCount(); ++c)
            if (CTableCell* next = GetCell(r, c); next && !next->IsPlaceholder()) return next;
    return nullptr;
}

CTableCell* CTable1::GetPreviousRealCell(const CTableCell* cell) const
{
    int r, c;
    if (!FindCell(cell, r, c)) return nullptr;
    for (--c; r >= 0; --r, c = GetColumnCount() - 1)
        for (; c >= 0; --c)
            if (CTableCell* previous = GetCell(r, c); previous && !previous->IsPlaceholder()) return previous;
    return nullptr;
}

CTableCell* CTable1::GetLastRealCell() const
{
    CTableCell* last = GetCell(GetRowCount() - 1, GetColumnCount() - 1);
    if (!last || !last->IsPlaceholder()) return last;
    return GetPreviousRealCell(last);
}

// --- Primitives ------------------------------------------------------------------------------------

void CTable1::InsertRowAt(int index, CTableRow* row, CUndoRecord* undo)
{
    if (!row) return;
    index = std::clamp(index, 0, GetRowCount());
    if (undo) RecordTableAction(undo, std::make_unique<CTableInsertRowAction>(this, row, index));
    row->SetRows(&m_rows);
    row->SetRemoved(false);
    m_rows.InsertRaw(index, row);
}

void CTable1::RemoveRowAt(int index, CUndoRecord* undo)
{
    CTableRow* row = GetRow(index);
    if (!row) return;
    if (undo) RecordTableAction(undo, std::make_unique<CTableRemoveRowAction>(this, row, index));
    if (m_pCurrentCell && m_pCurrentCell->GetRow() == row) m_pCurrentCell = nullptr;
    row->SetRemoved(true);
    m_rows.TakeRaw(index);
    row->FreeIfUnreferenced();
}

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

bool CTable1::ChangeSpan(CTableCell* cell, int span, CUndoRecord* undo, bool down)
{
    if (!cell) return false;
    if (span == (down ? cell->m_nRowSpan : cell->m_nColumnSpan)) return true;
    if (span < 1 || cell->IsPlaceholder()) return false;
    int r, c;
    if (!FindCell(cell, r, c)) return false;
    if ((down ? r : c) + span > (down ? GetRowCount() : GetColumnCount())) return false;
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
                const CTableCell* slot = slotAt(along, side);
                if (!slot || slot->IsPlaceholder() || slot->m_nRowSpan > 1 || slot->m_nColumnSpan > 1) return false;
            }
        for (int along = 1; along < span; ++along)
            for (int side = 0; side < across; ++side) {
                CTableCell* slot = slotAt(along, side);
                if (side == 0) sum += extent(slot) + 2 * slot->GetBorderPitch();
                if (HoldsContent(*slot)) MoveContentInto(*slot, *cell, undo);
                slot->MakePlaceholder(!down, down, undo);
            }
        down ? cell->SetRowSpan(span, undo) : cell->SetColumnSpan(span, undo);
        spanned += sum;
    } else {
        for (int along = current - 1; along >= span; --along)
            for (int side = across - 1; side >= 0; --side) {
                CTableCell* slot = slotAt(along, side);
                if (!slot || !slot->IsPlaceholder()) continue;
                slot->RestoreFromPlaceholder(down ? r + along : r + side, down ? c + side : c + along, undo);
                if (side == 0) sum += down ? slot->GetWindowOuterHeight() : slot->GetWindowOuterWidth();
            }
        down ? cell->SetRowSpan(span, undo) : cell->SetColumnSpan(span, undo);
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
    bool left = start->m_bCoveredFromLeft != 0;
    while (true) {
        if (left) {
            --c;
            if (c == skipColumn) --c;
        } else {
            --r;
            if (r == skipRow) --r;
        }
        CTableCell* cell = table.GetCell(r, c);
        if (!cell) return nullptr;
        if (!cell->IsPlaceholder()) return cell;
        if (left && cell->m_bCoveredFromAbove && !cell->m_bCoveredFromLeft)
            left = false;
        else if (!left && cell->m_bCoveredFromLeft && !cell->m_bCoveredFromAbove)
            left = true;
    }
}
} // namespace

void CTable1::FixUpAfterRowInsert(int index, CUndoRecord* undo)
{
    CTableRow* row = GetRow(index);
    if (!row) return;
    const bool last = index == GetRowCount() - 1;
    CTableRow* reference = GetRow(last ? index - 1 : index + 1);
    if (!reference) return;
    const int pitch = 2 * (reference->GetCellCount() ? reference->GetCell(0)->GetBorderPitch() : 1);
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
            CTableCell* cover = CoveringCellSkipping(*this, index + 1, c, index, -1);
            int coverRow = -1, coverColumn = -1;
            if (!cover || !FindCell(cover, coverRow, coverColumn) || coverRow >= index) {
                ++c;
                continue;
            }
            const int across = std::max(cover->m_nColumnSpan, 1);
            for (int cc = coverColumn; cc < coverColumn + across; ++cc) {
                const CTableCell* below = reference->GetCell(cc);
                if (CTableCell* slot = row->GetCell(cc); slot && below)
                    slot->MakePlaceholder(below->m_bCoveredFromLeft != 0, below->m_bCoveredFromAbove != 0, undo);
            }
            cover->SetRowSpan(cover->m_nRowSpan + 1, undo);
            c = std::max(c + 1, coverColumn + across);
        }
    }
}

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
        r = std::max(r + 1, coverRow + down);
    }
}

// --- Commands --------------------------------------------------------------------------------------

bool CTable1::InsertRows(bool after, CTableCell* current, CUndoRecord* undo)
{
    int r, c;
    if (GetRowCount() == 0 || !FindCell(current, r, c)) return false;
    const int index = after ? r + std::max(current->m_nRowSpan, 1) : r;
    if (index > GetRowCount()) return false;
    auto* row = new CTableRow(GetColumnCount(), &m_rows, index);
    InsertRowAt(index, row, undo);
    row->ReactivateViews(undo);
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
    InsertColumnAt(index, new CTableColumn(), undo);
    for (int i = 0; i < GetRowCount(); ++i) {
        CTableRow* row = GetRow(i);
        auto* cell = new CTableCell(row, i, index);
        row->InsertCellAt(index, cell, undo);
        cell->ReactivateView(undo);
    }
    FixUpAfterColumnInsert(index, undo);
    RecalcExtent();
    ClearCurrentTable();
    return true;
}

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
        const int start = down ? coverRow : coverColumn;
        if (start < index) ChangeSpan(cover, index - start, undo, down);
    }
}

bool CTable1::DeleteRow(int row, CUndoRecord* undo)
{
    CTableRow* target = GetRow(row);
    if (!target || GetRowCount() < 2) return false;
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
    if (!ChangeColumnSpan(cell, record.m_nColumnSpan, undo)) {
        if (error) *error = "Cannot set Column Span . Overlapping Cells are not allowed !";
        return false;
    }
    CCellAttributes stored = record;
    if (record.m_nBackground == cell->GetEffectiveBackground()) stored.m_nBackground = cell->m_nBackground;
    cell->SetAttributes(stored, undo);
    RecalcExtent();
    return true;
}

// --- Properties ------------------------------------------------------------------------------------

void CTable1::GetProperties(CTableAttributes& record) const
{
    record.m_strCaption = m_strCaption;
    record.m_nRows = GetRowCount();
    record.m_nColumns = GetColumnCount();
    record.m_nWidth = m_nWidth;
    record.m_nHeight = m_nHeight;
    record.m_nWidthMode = m_nWidthMode;
    record.m_nHeightMode = m_nHeightMode;
    record.m_nWrap = m_nWrap;
    record.m_nAlign = m_nAlign;
    record.m_nCaptionAlign = m_nCaptionAlign;
    record.m_nBorder = m_nBorder;
    record.m_nCellPadding = m_nCellPadding;
    record.m_nCellSpacing = m_nCellSpacing;
    record.m_strName = CElement::GetName();
    record.m_nBackground = m_nBackground;
}

void CTable1::SetProperties(const CTableAttributes& record, CUndoRecord* undo)
{
    CTableAttributes old;
    GetProperties(old);
    if (undo) RecordTableAction(undo, std::make_unique<CTablePropertiesAction>(this, record, old));
    m_strCaption = record.m_strCaption;
    m_nCaptionAlign = record.m_nCaptionAlign;
    m_nHeight = record.m_nHeight;
    m_nWrap = record.m_nWrap;
    m_nAlign = record.m_nAlign;
    m_nCellPadding = record.m_nCellPadding;
    m_nCellSpacing = record.m_nCellSpacing;
    m_nWidth = record.m_nWidth;
    m_nBorder = record.m_nBorder;
    m_nWidthMode = record.m_nWidthMode;
    m_nHeightMode = record.m_nHeightMode;
    m_nBackground = record.m_nBackground;
    SetName(record.m_strName);
    if (old.m_strName.Compare(record.m_strName) != 0) ReplaceRegisteredName(GetPage(), old.m_strName, record.m_strName);
    RecalcExtent();
}

CTableCell* CTable1::GetEnclosingCell() const
{
    const CHTMLDoc* page = GetPage();
    if (!page || !page->IsTableCellPage()) return nullptr;
    auto* cellPage = dynamic_cast<const CTableCellPage*>(page);
    return cellPage ? cellPage->GetCell() : nullptr;
}

int CTable1::GetEffectiveBackground() const
{
    if (m_nBackground != -1) return m_nBackground;
    const CTableCell* cell = GetEnclosingCell();
    return cell ? cell->GetEffectiveBackground() : -1;
}

void CTable1::RecalcExtent()
{
    m_bRemeasure = 1;
    SetDirty(true);
    for (CComposite* parent = GetParent(); parent; parent = parent->GetParent())
        parent->SetDirty(true);
}

void CTable1::SetCurrentCell(CTableCell* cell)
{
    s_pCurrentTable = this;
    m_pCurrentCell = cell;
    int r, c;
    if (FindCell(cell, r, c)) {
        m_nCurrentRow = r;
        m_nCurrentColumn = c;
    }
}

void CTable1::ForgetTablesOf(const CHTMLDoc* page)
{
    const CHtmlNode* node = s_pCurrentTable;
    while (node) {
        const CHtmlNode* top = node;
        while (top->GetParent())
            top = top->GetParent();
        if (top == page) {
            s_pCurrentTable = nullptr;
            return;
        }
        // In a cell's page: the search goes on from the cell's table.
        const auto* cellPage = dynamic_cast<const CTableCellPage*>(top);
        const CTableCell* cell = cellPage ? cellPage->GetCell() : nullptr;
        node = cell ? cell->GetTable() : nullptr;
    }
}

bool CTable1::HitTestCell(int x, int y)
{
    s_pCurrentTable = this;
    int gridY = y - GetCaptionHeightAbove();
    int gridHeight = 0;
    for (int r = 0; r < GetRowCount(); ++r)
        gridHeight += GetRow(r)->GetRowHeight();
    // The caption is the table's own text, not a cell's: a point on it hits no cell (a click
    // there must not make the first or last row the one the row commands act on).
    if (!m_strCaption.IsEmpty() && m_nCaptionHeight > 0 && (gridY < 0 || (m_nCaptionAlign == 1 && gridY > gridHeight)))
        return false;
    if (gridY < 0) gridY = 0;
    if (gridY > gridHeight && gridHeight > 0) gridY = gridHeight;
    CTableCell* cell = nullptr;
    int column = 0;
    const int row = m_rows.HitTest(x, gridY, cell, column);
    if (row >= GetRowCount() || !cell) return false;
    m_pCurrentCell = cell;
    m_nCurrentRow = row;
    m_nCurrentColumn = column;
    return true;
}

// --- Properties sheet ------------------------------------------------------------------------------

namespace {
// The sheet hands the column record back; a change of it is undone like the other records.
class CColumnAttributesAction : public CTableUndoAction
{
public:
    CColumnAttributesAction(CTableColumn* column, const CColumnAttributes& newRecord,
                            const CColumnAttributes& oldRecord)
        : m_pColumn(column), m_new(newRecord), m_old(oldRecord)
    {
    }
    void Undo(CEditTransaction*) override { Store(m_old); }
    void Redo(CEditTransaction*) override { Store(m_new); }
    void Store(const CColumnAttributes& record)
    {
        m_pColumn->m_nDeclaredWidth = record.m_nWidth;
        m_pColumn->m_nDeclaredWidthMode = record.m_nWidthMode;
        m_pColumn->m_nDeclaredAlign = record.m_nAlign;
    }

private:
    CRefPtr<CTableColumn> m_pColumn;
    CColumnAttributes m_new, m_old;
};
} // namespace

bool CTable1::GetSheetProperties(CCellAttributes& cell, CRowAttributes& row, CColumnAttributes& column,
                                 CTableAttributes& table) const
{
    int r, c;
    if (!m_pCurrentCell || !FindCell(m_pCurrentCell, r, c)) return false;
    m_pCurrentCell->GetAttributes(cell);
    GetRow(r)->GetAttributes(row);
    if (const CTableColumn* record = GetColumn(c)) {
        column.m_nWidth = record->m_nDeclaredWidth;
        column.m_nWidthMode = record->m_nDeclaredWidthMode;
        column.m_nAlign = record->m_nDeclaredAlign;
    }
    GetProperties(table);
    return true;
}

bool CTable1::ApplySheetProperties(const CCellAttributes& cell, const CRowAttributes& row,
                                   const CColumnAttributes& column, const CTableAttributes& table, CUndoRecord* undo,
                                   CString* error)
{
    int r, c;
    if (!m_pCurrentCell || !FindCell(m_pCurrentCell, r, c)) return false;
    // The step is gathered apart, so that a refused span can take back what went before it.
    auto step = std::make_unique<CUndoRecord>();
    GetRow(r)->SetAttributes(row, step.get());
    if (CTableColumn* record = GetColumn(c)) {
        const CColumnAttributes old{record->m_nDeclaredWidth, record->m_nDeclaredWidthMode, record->m_nDeclaredAlign};
        if (old.m_nWidth != column.m_nWidth || old.m_nWidthMode != column.m_nWidthMode ||
            old.m_nAlign != column.m_nAlign) {
            auto action = std::make_unique<CColumnAttributesAction>(record, column, old);
            action->Redo(nullptr);
            step->AddAction(std::move(action));
        }
    }
    SetProperties(table, step.get());
    if (!ApplyCellPage(m_pCurrentCell, cell, step.get(), error)) {
        step->Undo(nullptr);
        RecalcExtent();
        return false;
    }
    if (undo) undo->AddAction(std::move(step));
    RecalcExtent();
    return true;
}
