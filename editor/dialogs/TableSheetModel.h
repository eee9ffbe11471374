#pragma once
// What the "Table Properties" sheet and the "Table" (Insert Table) dialog work on, without a
// window: the records they edit, their rules, and how the result reaches the table.

#include <optional>
#include <vector>

#include "elements/table/Table1.h"
#include "platform/core/CString.h"

class CUndoHistory;

// String ids of the table dialogs' texts.
namespace TableDialogText {
constexpr UINT SheetCaption = 61431;
constexpr UINT InvalidValues = 61305;
constexpr UINT ErrorCaption = 61238;
constexpr UINT RowGrowth = 62400;
constexpr UINT ColumnGrowth = 62401;
constexpr UINT BadRowCount = 62402;
constexpr UINT BadColumnCount = 62403;
constexpr UINT TooManyCells = 62404;
constexpr UINT BadSpan = 62405;
} // namespace TableDialogText

// A check box value as the pages show it: a negative value counts as checked.
inline int CheckFromRecord(int value)
{
    return value < 0 ? 1 : value;
}

// A refused entry: the page (or 0 for a plain dialog) and the control that holds it, and the text.
struct TableEntryProblem
{
    int page = 0;
    int control = 0;
    CString text;
};

// The sheet's pages, in the order the sheet shows them.
namespace TableSheetPage {
constexpr int Cell = 0, Table = 1, Row = 2;
}

class CTableSheetModel
{
public:
    // Copies the records of the table's current cell; false when the table has none.
    bool Load(CTable1& table);

    // Entries the table cannot take (spans below 1, negative sizes), first found first.
    std::optional<TableEntryProblem> Validate() const;
    // The questions OK asks before the records go to the table, in order: the row-span growth
    // question, then the column-span one (string ids).
    std::vector<UINT> GrowthQuestions() const;
    // Applies the records to the table as one step of `history` (owner: the page view); false,
    // with the table unchanged and the reason in `error`, when the table refuses them.
    bool Apply(CUndoHistory& history, const void* owner, CString* error);

    // The sheet's OK: Apply into the history and for the owner given here (the program's history
    // and no owner unless the caller says otherwise).
    bool Apply(CString* error);
    CUndoHistory* m_pHistory = nullptr;
    const void* m_pOwner = nullptr;

    CTable1* GetTable() const { return m_pTable; }
    int GetOpeningRowSpan() const { return m_nOpeningRowSpan; }
    int GetOpeningColumnSpan() const { return m_nOpeningColumnSpan; }

    CCellAttributes m_cell;
    CRowAttributes m_row;
    CColumnAttributes m_column;
    CTableAttributes m_table;

private:
    CTable1* m_pTable = nullptr;
    int m_nOpeningRowSpan = 1, m_nOpeningColumnSpan = 1;
};

// The typed entries of the Table-page layout as the user left them.
struct TableFieldTexts
{
    CString border, height, width, padding, spacing;
};

// Reads the typed numbers into the record, in the order border, height, width, padding, spacing;
// each must be an unsigned whole number. All or nothing: on a refusal the record is unchanged
// and the problem names the first faulty control.
std::optional<TableEntryProblem> ReadTableNumbers(const TableFieldTexts& texts, CTableAttributes& record);

// Control ids of the Table-page layout (shared by the sheet's Table page and Insert Table).
namespace TableControls {
constexpr int Caption = 1635, Rows = 1616, Columns = 1615, Width = 1013, WidthLabel = 61439, Height = 1115,
              HeightLabel = 61436, WidthUnit = 1006, HeightUnit = 61434, Wrap = 1634, Align = 1008, CaptionAlign = 1007,
              Border = 1623, Padding = 1622, Spacing = 1624, ColorButton = 1123, Swatch = 1120, RowsLabel = 1639,
              ColumnsLabel = 1640, CellRowSpan = 1117, CellColumnSpan = 1116, VerticalAlign = 1009, Header = 1112;
}

class CInsertTableModel
{
public:
    // A new table's attributes, no colour, and a grid of two rows and two columns.
    CInsertTableModel();

    // The grid's size as typed: rows 1.., columns 1..CTable1::MaxColumns, and no more cells
    // than a table may hold.
    std::optional<TableEntryProblem> ValidateGrid() const;
    // Reads the typed numbers and the grid (nothing changes on a refusal).
    std::optional<TableEntryProblem> Read(const TableFieldTexts& texts, const CString& rows, const CString& columns);
    // Gives the new table the attributes and its grid of empty cells with automatic widths.
    void Build(CTable1& table) const;

    CTableAttributes m_table;
    int m_nRows = 2, m_nColumns = 2;
};
