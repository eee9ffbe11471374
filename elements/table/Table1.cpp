/*
 * Builds a table's grid of rows, columns and cells from parsed HTML, writes it back, and answers
 * cell lookups, hit tests and property edits. A slot that a span covers holds a placeholder, which
 * the walks over real cells skip. CreateFromTag makes the table with a grid sized from the tags,
 * and BuildGrid must follow to fill it, adding columns where cells or spans need them. The sheet
 * methods act on the current cell, which SetCurrentCell or HitTestCell sets and FreeGrid clears.
 * Property changes go into an undo record when the caller passes one.
 */
#include "elements/table/Table1.h"

#include "elements/Blocks.h"
#include "elements/EditTransaction.h"
#include "elements/TString.h"
#include "elements/table/TableUndo.h"
#include "platform/html/HtmlFormatter.h"
#include "platform/htmlparse/ParseNode.h"

#include <algorithm>

using namespace ElementType;

// Shared by all tables, so it must be cleared before the table it points to goes: the destructor
// and ForgetTablesOf do that.
CTable1* CTable1::s_pCurrentTable = nullptr;
// While this is null, Layout falls back to the plain element layout.
CTable1::TableLayoutRoutine CTable1::s_tableLayoutRoutine = nullptr;

CTable1::CTable1() : m_rows(this)
{
    SetType(Table1);
}

// Only the element part is copied. The row list is bound to the new table and starts empty, and
// the table's own attributes keep their defaults.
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

// Empties the grid without destroying what others still hold: rows and columns are detached,
// marked removed, and freed only if unreferenced. An undo action, for instance, can keep a column
// through its CRefPtr.
void CTable1::FreeGrid()
{
    // Cleared first, because the cell it points to may go with its row.
    m_pCurrentCell = nullptr;
    while (m_rows.GetRowCount() > 0) {
        CTableRow* row = m_rows.TakeRaw(m_rows.GetRowCount() - 1);
        // A row that outlives the grid must not point back to a list it has left.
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

// Yields no text, whatever the cells hold: the caller's string is emptied and the result is false.
bool CTable1::CollectText(CString& text) const
{
    text.Empty();
    return false;
}

// --- Building --------------------------------------------------------------------------------------

int CTable1::NestingLevelOf(const CHTMLDoc& page)
{
    // A table outside any cell has level 0, and one in a cell has its owner's level plus one.
    // CreateFromTag accepts levels 0 to MaxNesting - 1.
    if (!page.IsTableCellPage()) return 0;
    auto* table = static_cast<const CTable1*>(page.m_pOwningTable);
    return table && table->IsType(Table1) ? table->m_nNestingLevel + 1 : 0;
}

// Takes over the parsed attributes; without a record the defaults stay. Attributes with no field
// of their own are kept as text in m_strExtra, which WriteHtml puts back into the tag.
void CTable1::SetFromTag(const TableRecord* record)
{
    if (!record) return;
    m_strSectionEnd = record->sectionEnd.c_str();
    m_nBorder = record->border;
    m_nCellPadding = record->cellPadding;
    m_nCellSpacing = record->cellSpacing;
    m_nBackground = static_cast<int>(record->bgColor);
    m_nAlign = ConvertAlignCode(record->align);
    // Width modes: 0 is pixels, 1 is percent, 2 is no width given. WriteHtml leaves the attribute
    // out for mode 2.
    if (record->widthUnit == HU_NONE) {
        m_nWidthMode = 2;
        m_nWidth = 0;
    } else {
        m_nWidthMode = record->widthUnit == HU_PIXELS ? 0 : 1;
        m_nWidth = record->width;
    }
    m_nHeight = record->height;
    // A parsed height of 0 counts as none given, which is height mode 1.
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
        // Only the first row is measured. A later row that needs more columns makes BuildGrid add
        // them.
        if (rows == 0)
            for (const ParseNode* cell = child->firstChild; cell; cell = cell->next)
                if (IsCellNode(cell)) {
                    auto* record = dynamic_cast<const CellRecord*>(cell->record);
                    // A span below 1 counts as one column, so each cell takes up at least one.
                    columns += record ? std::max(record->colSpan, 1) : 1;
                }
        ++rows;
    }
    // A table without rows or cells still gets one slot.
    rows = std::max(rows, 1);
    columns = std::clamp(columns, 1, CTable1::MaxColumns);
    // The product is taken in long long so that it can't overflow. Were MaxSlots 100, 30 rows of 5
    // columns would become 30 rows of 3. With more rows than MaxSlots the columns drop to 1 and
    // the next line cuts the rows.
    if (static_cast<long long>(rows) * columns > CTable1::MaxSlots) columns = std::max(1, CTable1::MaxSlots / rows);
    rows = std::min(rows, CTable1::MaxSlots);
}
} // namespace

CTable1* CTable1::CreateFromTag(const ParseNode& node, const CHTMLDoc& page)
{
    const int level = NestingLevelOf(page);
    // Null tells the caller that the page is nested too deeply for another table.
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

// Caption codes as WriteHtml reads them: 0 is top, 1 is bottom, and 3 writes no align.
int CaptionAlignCode(int parserCode)
{
    // A centred caption has no place of its own: it stands above, as one without an align.
    const int align = ConvertVAlignCode(parserCode);
    return align == 2 ? 3 : align;
}

// A grid as CreateGrid makes it: real cells with one-slot spans and pages that hold only their
// end marker.
bool IsUntouchedGrid(const CTable1& table)
{
    for (int r = 0; r < table.GetRowCount(); ++r)
        for (const CTableCell* cell : table.GetRow(r)->GetCells()) {
            const CHTMLDoc* page = cell->GetPage();
            // The order of the tests matters: the page must exist, and have its one child, before
            // that child's type is read. A slot without a page makes the grid count as touched.
            if (!page || cell->m_nRowSpan != 1 || cell->m_nColumnSpan != 1 || page->GetChildCount() != 1 ||
                !page->GetFirstChild()->IsType(EOD))
                return false;
        }
    return true;
}

} // namespace

// Fills the grid from the table's parse node. The spans and added columns are made with a null
// undo record, since reading a page is no step of the user's.
void CTable1::BuildGrid(const ParseNode& node, CHTMLDoc& page, const CParseState& state)
{
    // A table inside "center" is centred, as a browser shows it, unless it says otherwise.
    if (state.m_bInCenter && m_nAlign == 0) m_nAlign = 3;
    // First pass: the caption, and the grid: the one made with the table when it has the size
    // needed, else a new one.
    for (const ParseNode* child = node.firstChild; child; child = child->next)
        if (child->code == HC_CAPTION) {
            // A second caption replaces the first, as the loop doesn't stop at a match.
            auto* record = dynamic_cast<const CaptionRecord*>(child->record);
            if (record) {
                m_strCaption = record->text ? record->text : "";
                // The text as read is kept beside the live one. WriteHtml compares the two to
                // learn whether the caption was edited, and reuses the original markup if it
                // wasn't.
                m_strCaptionRead = m_strCaption;
                m_strCaptionMarkup = record->markup ? record->markup : "";
                m_strCaptionExtra = record->extraAttributes ? record->extraAttributes : "";
                m_nCaptionAlign = CaptionAlignCode(record->align);
            }
        }
    int rows = 1;
    int columns = 1;
    // The same count as in CreateFromTag, so a fresh table read from the same node has the right
    // size already.
    GridSizeOf(node, rows, columns);
    // Stays true only if no row tag is found. WriteHtml then leaves out the single filler row
    // instead of adding a row the page never had.
    m_bReadWithoutRows = true;
    for (const ParseNode* child = node.firstChild; child && m_bReadWithoutRows; child = child->next)
        m_bReadWithoutRows = child->code != HC_TR;
    // CreateGrid throws away the present cells, so this must come before any content is placed.
    if (GetRowCount() != rows || GetColumnCount() != columns || !IsUntouchedGrid(*this)) CreateGrid(rows, columns);

    // Second pass: each cell into the next real slot of its row.
    int r = 0;
    // r counts row tags only and stops at the grid's limit; row tags beyond it are not read.
    for (const ParseNode* child = node.firstChild; child && r < rows; child = child->next) {
        if (child->code != HC_TR) continue;
        CTableRow* row = GetRow(r);
        row->SetFromTag(dynamic_cast<const RowRecord*>(child->record), &page);
        int column = 0;
        for (const ParseNode* cellNode = child->firstChild; cellNode; cellNode = cellNode->next) {
            if (!IsCellNode(cellNode)) continue;
            // Slots taken by a span from an earlier row are passed over. If the first cell of row
            // 0 spans two rows, the first cell of row 1 goes to column 1.
            while (column < GetColumnCount() && GetCell(r, column)->IsPlaceholder())
                ++column;
            if (column >= GetColumnCount()) {
                // A ragged row: the grid grows a column for it.
                if (GetColumnCount() >= MaxColumns ||
                    static_cast<long long>(GetRowCount()) * (GetColumnCount() + 1) > MaxSlots)
                    break;
                // The last slot of row 0 marks the grid's right edge. At the column or slot limit
                // the break above drops the row's remaining cells instead.
                InsertColumns(true, GetCell(0, GetColumnCount() - 1), nullptr);
            }
            CTableCell* cell = GetCell(r, column);
            cell->BuildContentFromTag(*cellNode, state, &page);
            auto* record = dynamic_cast<const CellRecord*>(cellNode->record);
            // A row span is cut at the last row: in row 1 of 3, a span of 5 becomes 2. The loop
            // condition keeps rows - r at 1 or more, which clamp needs.
            int rowSpan = record ? std::clamp(record->rowSpan, 1, rows - r) : 1;
            int columnSpan = record ? std::max(record->colSpan, 1) : 1;
            // Columns a span reaches past the grid are made, as far as the grid may grow.
            while (column + columnSpan > GetColumnCount() && GetColumnCount() < MaxColumns &&
                   static_cast<long long>(GetRowCount()) * (GetColumnCount() + 1) <= MaxSlots)
                InsertColumns(true, GetCell(0, GetColumnCount() - 1), nullptr);
            // What the grid could not grow for is cut off. A span of 3 at column 2 needs 5
            // columns; if growth stops at 4, the span becomes 2.
            columnSpan = std::min(columnSpan, GetColumnCount() - column);
            ChangeRowSpan(cell, rowSpan, nullptr);
            ChangeColumnSpan(cell, columnSpan, nullptr);
            // Moves on by the span the cell really has after the change, and by at least one slot
            // so that the next cell can't land in the same one.
            column += std::max(cell->m_nColumnSpan, 1);
        }
        // The slots after the row's last cell are not the page's.
        for (int rest = column; rest < GetColumnCount(); ++rest)
            if (CTableCell* filler = GetCell(r, rest); filler && !filler->IsPlaceholder() && !CellHoldsContent(*filler))
                filler->m_bAbsentFromPage = true;
        ++r;
    }
    // Done last, when the grid has stopped growing, so that cells made by InsertColumns are
    // included. GetEnclosingCell and ForgetTablesOf need the link from page to cell to climb out
    // of a nested table.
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
    // Inside preformatted text a line break would show on the page, so none is put before the tag.
    CString line = IsWritingPreformatted(this) ? "<table " : "\n<table ";
    const CString name = CElement::GetName();
    if (!name.IsEmpty()) line += " name=\"" + EncodeAttributeValue(name, out) + "\" ";
    CString number;
    // A negative border means none was given; 0 is a real value and is written.
    if (m_nBorder >= 0) {
        number.Format(" border=%d ", m_nBorder);
        line += number;
    }
    // Padding 1 and spacing 2 are the usual browser defaults, so they need no attribute.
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
    // The bounds check also guards the array index; 0 means no alignment.
    if (m_nAlign >= 1 && m_nAlign <= 3) line += kAlign[m_nAlign];
    if (m_nWrap == 0) line += " nowrap ";
    line += m_strExtra;
    line += ">";
    out.WriteString(line);
    // The second condition keeps a caption whose markup held no text, such as a lone image. A
    // caption that had text and was emptied by the user is not written.
    if (!m_strCaption.IsEmpty() || (!m_strCaptionMarkup.IsEmpty() && m_strCaptionRead.IsEmpty())) {
        CString caption = "<caption ";
        if (m_nCaptionAlign == 0)
            caption += " align = top";
        else if (m_nCaptionAlign == 1)
            caption += " align = bottom";
        caption += m_strCaptionExtra + ">";
        // An unedited caption goes out with its original markup, inner tags included. An edited
        // one is written as encoded plain text, which loses that formatting.
        if (!m_strCaptionMarkup.IsEmpty() && m_strCaption == m_strCaptionRead)
            caption += m_strCaptionMarkup;
        else
            caption += EncodeForScriptPage(m_strCaption, out);
        caption += "</caption>";
        out.WriteString(caption);
    }
    const int columns = GetColumnCount();
    // The filler row is left out only while it is still a single untouched cell. Once the user
    // types in it or enlarges the grid, the rows are written.
    const bool emptyAsRead = m_bReadWithoutRows && GetRowCount() == 1 && columns == 1 && IsUntouchedGrid(*this);
    for (CTableRow* row : m_rows.GetRowList())
        if (!emptyAsRead) row->WriteHtml(out, columns);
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

// The name and the views in the rows go in and out together: UnregisterName takes back both.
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
    // Placeholders are found as well as real cells. After a false result row and column must not
    // be used: they may be unset, or row may be negative.
    if (!cell) return false;
    const CTableRow* owner = cell->GetRow();
    row = m_rows.IndexOfRow(owner);
    if (row < 0) return false;
    column = owner->IndexOfCell(cell);
    return column >= 0;
}

// Replaces the whole grid; existing cells are let go, not carried over. Negative sizes count as 0.
// Each row gets one cell per column, and m_columns one record per column, so the two stay in step.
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
            // Mode 2 with width 0 stands for no width. It is set on the cells of the first row and
            // on the column records.
            cell->SetWidthMode(2, undo);
            cell->SetWidth(0, undo);
        }
        if (CTableColumn* column = GetColumn(c)) {
            column->m_nDeclaredWidthMode = 2;
            column->m_nDeclaredWidth = 0;
        }
    }
}

// Finds the real cell whose span covers a placeholder; null for a real cell or a missing slot. Say
// a cell at (0,0) spans 2 by 2, (1,1) is marked covered from the left and (1,0) only from above:
// the walk goes left to (1,0), turns up, and ends at (0,0).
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
        // The walk turns only at a slot covered solely from the other side. A slot covered from
        // both keeps the present direction.
        if (left && cell->m_bCoveredFromAbove && !cell->m_bCoveredFromLeft)
            left = false;
        else if (!left && cell->m_bCoveredFromLeft && !cell->m_bCoveredFromAbove)
            left = true;
    }
}

// Skips placeholders in the same column. When nothing is found, as for row 0, the result is null
// and foundRow keeps its value.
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

// Goes in reading order without wrapping round. In a grid of 3 columns, from (0,2) the column
// becomes 3, so the inner loop is skipped and the search starts again at (1,0).
CTableCell* CTable1::GetNextRealCell(const CTableCell* cell) const
{
    int r, c;
    if (!FindCell(cell, r, c)) return nullptr;
    for (++c; r < GetRowCount(); ++r, c = 0)
        for (; c < GetColumnCount(); ++c)
            if (CTableCell* next = GetCell(r, c); next && !next->IsPlaceholder()) return next;
    return nullptr;
}

// The mirror of GetNextRealCell: left through the row, then on from the right end of the row
// above, and null before the first cell.
CTableCell* CTable1::GetPreviousRealCell(const CTableCell* cell) const
{
    int r, c;
    if (!FindCell(cell, r, c)) return nullptr;
    for (--c; r >= 0; --r, c = GetColumnCount() - 1)
        for (; c >= 0; --c)
            if (CTableCell* previous = GetCell(r, c); previous && !previous->IsPlaceholder()) return previous;
    return nullptr;
}

// The last real cell in reading order, not the one covering the corner. If (0,1) of a 2 by 2 grid
// spans both rows, the corner is a placeholder and the result is (1,0).
CTableCell* CTable1::GetLastRealCell() const
{
    CTableCell* last = GetCell(GetRowCount() - 1, GetColumnCount() - 1);
    if (!last || !last->IsPlaceholder()) return last;
    return GetPreviousRealCell(last);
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

// Applies all of the record except its row and column counts, which GetProperties fills in for
// information only. The old values are read before the first assignment, as both the undo action
// and the name comparison need them.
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
    // The registered name is exchanged only on a real change.
    if (old.m_strName.Compare(record.m_strName) != 0) ReplaceRegisteredName(GetPage(), old.m_strName, record.m_strName);
    RecalcExtent();
}

// Null when the table does not stand in a cell's page.
CTableCell* CTable1::GetEnclosingCell() const
{
    const CHTMLDoc* page = GetPage();
    if (!page || !page->IsTableCellPage()) return nullptr;
    auto* cellPage = dynamic_cast<const CTableCellPage*>(page);
    return cellPage ? cellPage->GetCell() : nullptr;
}

// -1 means no colour of its own; the enclosing cell is then asked, and outside any cell the answer
// stays -1.
int CTable1::GetEffectiveBackground() const
{
    if (m_nBackground != -1) return m_nBackground;
    const CTableCell* cell = GetEnclosingCell();
    return cell ? cell->GetEffectiveBackground() : -1;
}

// Has the table measured again and marks the nodes above it dirty, since a new size can move what
// surrounds it.
void CTable1::RecalcExtent()
{
    m_bRemeasure = 1;
    SetDirty(true);
    for (CComposite* parent = GetParent(); parent; parent = parent->GetParent())
        parent->SetDirty(true);
}

// Makes this the current table even for a null cell. If the cell isn't in the grid, the row and
// column numbers keep their old values, which is why the sheet methods look the cell up again.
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

// Clears the current table if it lies in the given page, however deeply nested. For a table in a
// cell of another table on page P, the first climb ends at the cell's page, the next starts from
// the outer table and reaches P.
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
    // Set before any test, so a miss also makes this the current table, while the current cell
    // stays as it was.
    s_pCurrentTable = this;
    // Turns y into a height within the grid. Under a caption 20 high, y = 15 gives -5, which the
    // test below takes as a point on the caption.
    int gridY = y - GetCaptionHeightAbove();
    int gridHeight = 0;
    for (int r = 0; r < GetRowCount(); ++r)
        gridHeight += GetRow(r)->GetRowHeight();
    // The caption is the table's own text, not a cell's: a point on it hits no cell (a click
    // there must not make the first or last row the one the row commands act on).
    if (!m_strCaption.IsEmpty() && m_nCaptionHeight > 0 && (gridY < 0 || (m_nCaptionAlign == 1 && gridY > gridHeight)))
        return false;
    // Other points above or below the grid are moved to its edge, so they go to the nearest row.
    // With a grid height of 0 the lower edge isn't applied.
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
    // Holds the column by reference, so the step can still be undone after the column has left the
    // grid.
    CRefPtr<CTableColumn> m_pColumn;
    CColumnAttributes m_new, m_old;
};
} // namespace

bool CTable1::GetSheetProperties(CCellAttributes& cell, CRowAttributes& row, CColumnAttributes& column,
                                 CTableAttributes& table) const
{
    int r, c;
    // The cell is looked up afresh, since it may have left the grid. On false the four records are
    // untouched.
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

// Applies the sheet as one step: row, column, table, then the cell, the part that can be refused.
// Needs a current cell that is still in the grid, otherwise it returns false and changes nothing.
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
            // The change is made through Redo, so that applying and redoing it run the same code.
            action->Redo(nullptr);
            step->AddAction(std::move(action));
        }
    }
    SetProperties(table, step.get());
    if (!ApplyCellPage(m_pCurrentCell, cell, step.get(), error)) {
        // Takes back the row, column and table changes already made, so a refusal leaves the
        // sheet's old values in force.
        step->Undo(nullptr);
        RecalcExtent();
        return false;
    }
    // The gathered step goes in as a single action. Without an undo record it is dropped here and
    // the changes stay.
    if (undo) undo->AddAction(std::move(step));
    RecalcExtent();
    return true;
}
