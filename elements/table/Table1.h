#pragma once
// The table element: one HTML table in a page. It owns the cell grid and one column record per
// column, writes "<table>" with its rows and cells, keeps the spans and the grid whole through
// every structural edit (with undo), and carries the geometry the layout engine computes for it.
// The layout itself lives with the layout engine, which installs it behind Layout.

#include "elements/Element.h"
#include "elements/table/TableCell.h"
#include "elements/table/TableRow.h"

#include <vector>

struct CParseState;
struct ParseNode;

struct CTableAttributes
{
    CString m_strCaption;
    int m_nRows = 0, m_nColumns = 0;
    int m_nWidth = 100, m_nHeight = 10, m_nWidthMode = 1, m_nHeightMode = 0;
    int m_nWrap = 1, m_nAlign = 0, m_nCaptionAlign = 3;
    int m_nBorder = 1, m_nCellPadding = 5, m_nCellSpacing = 5;
    CString m_strName;
    int m_nBackground = -1;
};

// The current column as the properties sheet carries it: declared width, width unit (as a
// cell's) and horizontal alignment.
struct CColumnAttributes
{
    int m_nWidth = 0, m_nWidthMode = 2, m_nAlign = 0;
};

class CTable1 : public CElement
{
public:
    // Deepest nesting of tables the builder models; tables further in keep their tags as
    // unmodelled tags.
    static constexpr int MaxNesting = 32;
    // A parsed table grows no wider than this many columns nor beyond this many slots; the
    // cells past either are dropped.
    static constexpr int MaxColumns = 1000;
    static constexpr int MaxSlots = 1 << 17;

    CTable1();
    ~CTable1() override;

    // From a parsed "table": its attributes; null when the page already nests tables too deep.
    static CTable1* CreateFromTag(const ParseNode& node, const CHTMLDoc& page);
    // The rows and cells of the parsed table; each cell's page is built with a copy of the
    // builder's state at the table.
    void BuildGrid(const ParseNode& node, CHTMLDoc& page, const CParseState& state);
    // How many tables hold the page (0 for a page that is no cell page).
    static int NestingLevelOf(const CHTMLDoc& page);

    // --- Node operations --------------------------------------------------------------------
    CHtmlNode* Clone() const override;
    void WriteHtml(CHtmlFormatter& out) override;
    bool IsEmpty() const override { return false; }
    bool IsFlowContent() const override { return true; }
    void Layout(CLayoutContext& context) override;
    void RegisterName() override;
    void UnregisterName() override;
    bool CollectText(CString& text) const override;

    using TableLayoutRoutine = void (*)(CTable1& table, CLayoutContext& context);
    // Installed by the layout engine.
    static TableLayoutRoutine s_tableLayoutRoutine;

    // --- Grid -------------------------------------------------------------------------------
    CTableRows& GetRows() { return m_rows; }
    const CTableRows& GetRows() const { return m_rows; }
    int GetRowCount() const { return m_rows.GetRowCount(); }
    int GetColumnCount() const { return m_rows.GetColumnCount(); }
    CTableRow* GetRow(int index) const { return m_rows.GetRow(index); }
    CTableCell* GetCell(int row, int column) const { return m_rows.GetCell(row, column); }
    CTableColumn* GetColumn(int index) const
    {
        return index >= 0 && index < static_cast<int>(m_columns.size()) ? m_columns[static_cast<size_t>(index)]
                                                                        : nullptr;
    }
    int GetColumnRecordCount() const { return static_cast<int>(m_columns.size()); }
    // Row and column of a cell of the grid; false when the cell is in none of its rows.
    bool FindCell(const CTableCell* cell, int& row, int& column) const;
    // rows x columns new real cells and one column record per column (the old grid is freed).
    void CreateGrid(int rows, int columns);
    void ResetColumnWidths(CUndoRecord* undo);

    CTableCell* FindCoveringCell(int row, int column) const;
    CTableCell* FindRealCellAbove(int row, int column, int* foundRow = nullptr) const;
    // The neighbour searches of the arrow keys: the next (previous) real cell in reading order.
    CTableCell* GetFirstCell() const { return GetCell(0, 0); }
    CTableCell* GetNextRealCell(const CTableCell* cell) const;
    CTableCell* GetPreviousRealCell(const CTableCell* cell) const;
    CTableCell* GetLastRealCell() const;

    // --- Grid primitives (undoable with a record) -------------------------------------------
    void InsertRowAt(int index, CTableRow* row, CUndoRecord* undo);
    void RemoveRowAt(int index, CUndoRecord* undo);
    void InsertColumnAt(int index, CTableColumn* column, CUndoRecord* undo);
    void RemoveColumnAt(int index, CUndoRecord* undo);

    // --- Spans ------------------------------------------------------------------------------
    // True when the cell now spans that many rows (columns); false, with nothing changed, when
    // the span leaves the grid or would overlap another span.
    bool ChangeRowSpan(CTableCell* cell, int span, CUndoRecord* undo);
    bool ChangeColumnSpan(CTableCell* cell, int span, CUndoRecord* undo);
    void FixUpAfterRowInsert(int index, CUndoRecord* undo);
    void FixUpAfterColumnInsert(int index, CUndoRecord* undo);

    // --- Commands ---------------------------------------------------------------------------
    // A new row after (before) the cell's row, or column after (before) its column; false when
    // the grid is empty or the cell is not in it.
    bool InsertRows(bool after, CTableCell* current, CUndoRecord* undo);
    bool InsertColumns(bool after, CTableCell* current, CUndoRecord* undo);
    // Deletes the row (column) with its cells; spans across it end before it.
    bool DeleteRow(int row, CUndoRecord* undo);
    bool DeleteColumn(int column, CUndoRecord* undo);

    // Delete Row (Column) of a table with a single row (column): the table leaves its page as
    // the page deletes an element, recorded in the page's transaction.
    bool DeleteFromPage(CEditTransaction* transaction);
    // The Cell page of the properties sheet: the spans first (a span that would overlap another
    // fails with its message, leaving what changed before it), then the other attributes; the
    // colour only when it differs from what the cell shows anyway.
    bool ApplyCellPage(CTableCell* cell, const CCellAttributes& record, CUndoRecord* undo, CString* error);

    // --- Properties -------------------------------------------------------------------------
    void GetProperties(CTableAttributes& record) const;
    void SetProperties(const CTableAttributes& record, CUndoRecord* undo);
    int GetEffectiveBackground() const;
    // The cell whose page holds the table (null for a table of a top-level page).
    CTableCell* GetEnclosingCell() const;
    // After a structural edit or its undo: the layout measures the table again.
    void RecalcExtent();

    // --- Properties sheet -------------------------------------------------------------------
    // The records of the current cell, its row and column, and of the table; false (records
    // untouched) when there is no current cell.
    bool GetSheetProperties(CCellAttributes& cell, CRowAttributes& row, CColumnAttributes& column,
                            CTableAttributes& table) const;
    // Applies the four records to the current row, column, table and cell as one step recorded
    // into `undo`. All or nothing: when the cell's spans cannot be applied (the message in
    // `error`), everything changed before is put back and nothing is recorded.
    bool ApplySheetProperties(const CCellAttributes& cell, const CRowAttributes& row, const CColumnAttributes& column,
                              const CTableAttributes& table, CUndoRecord* undo, CString* error);

    // --- Current cell -----------------------------------------------------------------------
    static CTable1* s_pCurrentTable;
    void SetCurrentCell(CTableCell* cell);
    // The cell at a point given from the table's top-left (caption included): a point on the
    // caption hits no cell; one just above (below) the grid counts as in its first (last) row.
    // Makes this the current table; true when a cell was hit, which becomes the current cell.
    bool HitTestCell(int x, int y);
    // Height of the caption band above the grid (0 when the caption stands below or there is none).
    int GetCaptionHeightAbove() const { return m_nCaptionAlign == 1 ? 0 : m_nCaptionHeight; }
    CTableCell* GetCurrentCell() const { return m_pCurrentCell; }
    static void ClearCurrentTable() { s_pCurrentTable = nullptr; }
    // Clears the current table when it lies in `page`, directly or in a cell of a table there:
    // the current table never outlives the page it was made current in.
    static void ForgetTablesOf(const CHTMLDoc* page);

    // Fields.
    CString m_strCaption;
    // The caption as the page wrote it (its links, ids and formats), written while its text is
    // still the one read; and the attributes of its tag the table does not model.
    CString m_strCaptionMarkup, m_strCaptionRead, m_strCaptionExtra;
    // The page's table had no rows: a browser draws nothing of it, so its one empty cell (the
    // least the grid holds) is not written while it stays so.
    bool m_bReadWithoutRows = false;
    int m_nCaptionAlign = 3;
    int m_nHeight = 10;
    int m_nWrap = 1;
    int m_nAlign = 0;
    int m_nCellPadding = 5;
    int m_nCellSpacing = 5;
    int m_nWidth = 100;
    int m_nBorder = 1;
    int m_nWidthMode = 1;
    int m_nHeightMode = 0;
    int m_nBackground = -1;
    int m_nCaptionHeight = 0;
    int m_nMinSum = 0, m_nMaxSum = 0;
    int m_nMeasuredWidth = 0, m_nMeasuredHeight = 0;
    int m_bRemeasure = 1;
    int m_bPlaced = 0;
    int m_nOriginX = 0, m_nOriginY = 0;
    int m_nCurrentRow = 0, m_nCurrentColumn = 0;
    // 0 for a table of a top-level page, one more for each table around it.
    int m_nNestingLevel = 0;
    CString m_strExtra;
    CString m_strSectionEnd; // the page's section tags after the last row ("</tbody>"), as written

protected:
    CTable1(const CTable1& other);

private:
    void FreeGrid();
    void SetFromTag(const struct TableRecord* record);
    // The row span (`down`) or the column span of a cell.
    bool ChangeSpan(CTableCell* cell, int span, CUndoRecord* undo, bool down);
    // Before a row (`down`) or column goes: the spans across it end before it.
    void EndSpansAt(int index, bool down, CUndoRecord* undo);

    CTableRows m_rows;
    std::vector<CTableColumn*> m_columns;
    CTableCell* m_pCurrentCell = nullptr;
};
