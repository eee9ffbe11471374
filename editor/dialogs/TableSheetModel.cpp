/*
 * Backs two table dialogs: the property sheet of an existing table and the insertion of a new one.
 * For the sheet, Load copies the attributes and opening spans, Validate and GrowthQuestions judge
 * the edited copies, and Apply writes them to the table together with one undo record. For
 * insertion, Read turns the typed texts into a checked model and Build then shapes a table from
 * it. Typed texts are read into copies, so a refused entry leaves the earlier values in place.
 */
#include "editor/dialogs/TableSheetModel.h"

#include <climits>
#include <memory>

#include "editor/dialogs/ChoiceTables.h"
#include "elements/UndoHistory.h"
#include "elements/table/TableUndo.h"
#include "platform/core/NumberText.h"
#include "platform/core/StringTable.h"

namespace {

TableEntryProblem Problem(int page, int control, UINT textId)
{
    return TableEntryProblem{page, control, LoadResString(textId)};
}

// An unsigned whole number as a dialog's number field gives it: blanks around it are allowed,
// anything else is not, nor a value that does not fit an int.
bool ParseUnsigned(const CString& text, int& value)
{
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    // At least one digit is needed, so an empty text, "+5" and "-5" are all refused here.
    if (*p < '0' || *p > '9') return false;
    long long number = 0;
    while (*p >= '0' && *p <= '9') {
        number = number * 10 + (*p++ - '0');
        // Testing after each digit keeps the long long from overflowing however long the text is:
        // 2147483647 passes, 2147483648 stops here.
        if (number > INT_MAX) return false;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p) return false;
    value = static_cast<int>(number);
    return true;
}

// A signed whole number (the grid's rows and columns are read that way, so "-1" is a number the
// range check then refuses rather than a typing error).
bool ParseSigned(const CString& text, int& value)
{
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    const bool negative = *p == '-';
    if (negative) ++p;
    int magnitude = 0;
    // ParseUnsigned skips blanks again, so "- 5" reads as -5, while "--5" fails. The magnitude is
    // at most INT_MAX, so negating it cannot overflow.
    if (!ParseUnsigned(p, magnitude)) return false;
    value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace

// --- Table Properties sheet ----------------------------------------------------------------------

bool CTableSheetModel::Load(CTable1& table)
{
    // On failure m_pTable is left as it was; Apply relies on it and returns false while it is
    // null.
    if (!table.GetSheetProperties(m_cell, m_row, m_column, m_table)) return false;
    m_pTable = &table;
    // Kept as the baseline that GrowthQuestions compares the edited spans with.
    m_nOpeningRowSpan = m_cell.m_nRowSpan;
    m_nOpeningColumnSpan = m_cell.m_nColumnSpan;
    return true;
}

std::optional<TableEntryProblem> CTableSheetModel::Validate() const
{
    using namespace TableControls;
    using TableSheetPage::Cell;
    // Spans start at 1, whereas the sizes below may be 0. The first bad value in the order tested
    // is the one reported.
    if (m_cell.m_nRowSpan < 1) return Problem(Cell, CellRowSpan, TableDialogText::BadSpan);
    if (m_cell.m_nColumnSpan < 1) return Problem(Cell, CellColumnSpan, TableDialogText::BadSpan);
    const struct
    {
        int page, control, value;
    } sizes[] = {
        {Cell, Height, m_cell.m_nHeight},
        {Cell, Width, m_cell.m_nWidth},
        {TableSheetPage::Table, Width, m_table.m_nWidth},
        {TableSheetPage::Table, Height, m_table.m_nHeight},
        {TableSheetPage::Table, Border, m_table.m_nBorder},
        {TableSheetPage::Table, Padding, m_table.m_nCellPadding},
        {TableSheetPage::Table, Spacing, m_table.m_nCellSpacing},
        {TableSheetPage::Row, Height, m_row.m_nHeight},
    };
    for (const auto& size : sizes)
        if (size.value < 0) return Problem(size.page, size.control, TableDialogText::InvalidValues);
    return std::nullopt;
}

std::vector<UINT> CTableSheetModel::GrowthQuestions() const
{
    std::vector<UINT> questions;
    // A span opened at 1 and set to 3 asks; an equal or smaller span asks nothing.
    if (m_cell.m_nRowSpan > m_nOpeningRowSpan) questions.push_back(TableDialogText::RowGrowth);
    if (m_cell.m_nColumnSpan > m_nOpeningColumnSpan) questions.push_back(TableDialogText::ColumnGrowth);
    return questions;
}

bool CTableSheetModel::Apply(CUndoHistory& history, const void* owner, CString* error)
{
    if (!m_pTable) return false;
    if (auto problem = Validate()) {
        if (error) *error = problem->text;
        return false;
    }
    // The record must exist before the change so that it can be passed to ApplySheetProperties. If
    // that call fails, the record is destroyed here and the history gets nothing.
    auto record = std::make_unique<CTableUndoRecord>(owner, m_pTable);
    if (!m_pTable->ApplySheetProperties(m_cell, m_row, m_column, m_table, record.get(), error)) return false;
    // A sheet that changed nothing leaves no step behind (the history gives such a record back).
    history.AddRecord(std::move(record));
    return true;
}

bool CTableSheetModel::Apply(CString* error)
{
    // Without a history of its own the model uses the shared one from CUndoHistory::Get().
    return Apply(m_pHistory ? *m_pHistory : CUndoHistory::Get(), m_pOwner, error);
}

// --- Table-page numbers --------------------------------------------------------------------------

std::optional<TableEntryProblem> ReadTableNumbers(const TableFieldTexts& texts, CTableAttributes& record)
{
    using namespace TableControls;
    const struct
    {
        const CString& text;
        int control;
        int CTableAttributes::*field;
    } fields[] = {
        {texts.border, Border, &CTableAttributes::m_nBorder},
        {texts.height, Height, &CTableAttributes::m_nHeight},
        {texts.width, Width, &CTableAttributes::m_nWidth},
        {texts.padding, Padding, &CTableAttributes::m_nCellPadding},
        {texts.spacing, Spacing, &CTableAttributes::m_nCellSpacing},
    };
    // The unit modes come from the incoming record, so the caller must set them before this call;
    // they decide which texts may be unreadable.
    CTableAttributes read = record;
    for (const auto& field : fields) {
        // A field the unit leaves unspecified is disabled and keeps its value whatever it shows.
        const bool unused = (field.control == Width && read.m_nWidthMode == ChoiceTables::WidthUnspecified) ||
                            (field.control == Height && read.m_nHeightMode == ChoiceTables::HeightUnspecified);
        int value = 0;
        if (ParseUnsigned(field.text, value))
            read.*field.field = value;
        else if (!unused)
            return Problem(0, field.control, TableDialogText::InvalidValues);
    }
    record = read;
    return std::nullopt;
}

// --- Insert Table ----------------------------------------------------------------------------------

CInsertTableModel::CInsertTableModel()
{
    CTable1 fresh;
    fresh.GetProperties(m_table);
    // The colour is chosen anew for every new table.
    m_table.m_nBackground = -1;
}

std::optional<TableEntryProblem> CInsertTableModel::ValidateGrid() const
{
    if (m_nRows < 1) return Problem(0, TableControls::Rows, TableDialogText::BadRowCount);
    if (m_nColumns < 1 || m_nColumns > CTable1::MaxColumns)
        return Problem(0, TableControls::Columns, TableDialogText::BadColumnCount);
    // Widened before multiplying, since the product of two int counts can exceed an int.
    if (static_cast<long long>(m_nRows) * m_nColumns > CTable1::MaxSlots)
        return Problem(0, TableControls::Rows, TableDialogText::TooManyCells);
    return std::nullopt;
}

std::optional<TableEntryProblem> CInsertTableModel::Read(const TableFieldTexts& texts, const CString& rows,
                                                         const CString& columns)
{
    // The copy takes numbers and counts in turn and replaces the model only after ValidateGrid.
    // "-1" for rows parses and is refused there.
    CInsertTableModel read = *this;
    if (auto problem = ReadTableNumbers(texts, read.m_table)) return problem;
    // A count that is no whole number ("3,5") is told as such, not as one out of range.
    if (!ParseSigned(rows, read.m_nRows))
        return TableEntryProblem{0, TableControls::Rows, NotAWholeNumberMessage("No. of Rows", rows)};
    if (!ParseSigned(columns, read.m_nColumns))
        return TableEntryProblem{0, TableControls::Columns, NotAWholeNumberMessage("No. of Columns", columns)};
    if (auto problem = read.ValidateGrid()) return problem;
    *this = read;
    return std::nullopt;
}

void CInsertTableModel::Build(CTable1& table) const
{
    // Build checks nothing itself, so the counts should have passed ValidateGrid. The widths are
    // reset after CreateGrid, once the columns are there.
    table.SetProperties(m_table, nullptr);
    table.CreateGrid(m_nRows, m_nColumns);
    table.ResetColumnWidths(nullptr);
}
