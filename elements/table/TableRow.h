#pragma once
// The rows of a table's cell grid and the per-column records. Every row holds exactly one cell
// per column; the slots a spanning cell covers hold placeholders (see TableCell.h). Rows, cells
// and column records taken out of the grid are marked removed and live on while an undo action
// still refers to them.

#include "platform/core/CString.h"
#include "platform/core/RefCounted.h"

#include <vector>

class CTable1;
class CTableCell;
class CTableRows;
class CUndoRecord;
class CHTMLDoc;
class CHtmlFormatter;
struct RowRecord;

struct CRowAttributes
{
    int m_nHeightMode = 0, m_nWrap = 1, m_nAlign = 1, m_nVerticalAlign = 0, m_nHeight = 10;
    CString m_strName;
};

class CTableRow : public CRefCounted
{
public:
    // A row of `cellCount` new real cells.
    CTableRow(int cellCount, CTableRows* rows, int rowIndex);
    virtual ~CTableRow();
    CTableRow(const CTableRow&) = delete;
    CTableRow& operator=(const CTableRow&) = delete;

    CTableRows* GetRows() const { return m_pRows; }
    void SetRows(CTableRows* rows) { m_pRows = rows; }
    CTable1* GetTable() const;

    // --- Cells ------------------------------------------------------------------------------
    int GetCellCount() const { return static_cast<int>(m_cells.size()); }
    CTableCell* GetCell(int index) const
    {
        return index >= 0 && index < GetCellCount() ? m_cells[static_cast<size_t>(index)] : nullptr;
    }
    const std::vector<CTableCell*>& GetCells() const { return m_cells; }
    int IndexOfCell(const CTableCell* cell) const;
    void InsertCellAt(int index, CTableCell* cell, CUndoRecord* undo);
    // Takes the cell out of the row and marks it removed; freed now unless the record keeps it.
    void RemoveCellAt(int index, CUndoRecord* undo);
    void DeactivateViews(CUndoRecord* undo);
    void ReactivateViews(CUndoRecord* undo);

    // --- Attributes -------------------------------------------------------------------------
    void SetFromTag(const RowRecord* record, CHTMLDoc* namePage);
    void GetAttributes(CRowAttributes& record) const;
    void SetAttributes(const CRowAttributes& record, CUndoRecord* undo);
    CString GetName() const { return m_strName; }
    void SetName(const CString& name) { m_strName = name; }

    // --- Geometry ---------------------------------------------------------------------------
    int GetRowHeight() const;
    // The first real cell whose rectangle (bounds included) holds the point.
    bool HitTest(int x, int y, CTableCell*& cell, int& index) const;

    // "<tr ...>", the cells, "</tr>".
    void WriteHtml(CHtmlFormatter& out, int columnCount);

    // --- References -------------------------------------------------------------------------
    // The grid keeps the row until it is marked removed; then its last reference frees it.
    bool IsRemoved() const { return m_bRemoved; }
    void SetRemoved(bool removed) { m_bRemoved = removed; }

    int m_nHeight = 10;
    int m_nHeightMode = 0;
    int m_nWrap = 1;
    int m_nAlign = 1;
    int m_nVerticalAlign = 0;
    int m_nLaidOutHeight = 0;
    int m_nBackground = -1;
    CString m_strExtra;
    CString m_strSectionBefore; // the page's section tags before the row ("<tbody>"), as written

protected:
    bool IsKeptByOwner() const override { return !m_bRemoved; }

private:
    std::vector<CTableCell*> m_cells;
    bool m_bRemoved = false;
    CTableRows* m_pRows;
    CString m_strName;
};

// The grid: the rows of one table.
class CTableRows
{
public:
    explicit CTableRows(CTable1* table) : m_pTable(table) {}
    ~CTableRows();
    CTableRows(const CTableRows&) = delete;
    CTableRows& operator=(const CTableRows&) = delete;

    CTable1* GetTable() const { return m_pTable; }
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    // The slot count of the first row (0 for an empty grid).
    int GetColumnCount() const { return m_rows.empty() ? 0 : m_rows.front()->GetCellCount(); }
    CTableRow* GetRow(int index) const
    {
        return index >= 0 && index < GetRowCount() ? m_rows[static_cast<size_t>(index)] : nullptr;
    }
    CTableCell* GetCell(int row, int column) const
    {
        CTableRow* r = GetRow(row);
        return r ? r->GetCell(column) : nullptr;
    }
    const std::vector<CTableRow*>& GetRowList() const { return m_rows; }
    int IndexOfRow(const CTableRow* row) const;
    // The row index of the first row whose hit test succeeds (the row count when none).
    int HitTest(int x, int y, CTableCell*& cell, int& column) const;

    // Raw list edits (the table's primitives record and mark).
    void InsertRaw(int index, CTableRow* row);
    CTableRow* TakeRaw(int index);

private:
    CTable1* m_pTable;
    std::vector<CTableRow*> m_rows;
};

// One column's declared and measured widths.
// The table keeps the record until it is marked removed; then its last reference frees it.
class CTableColumn : public CRefCounted
{
public:
    bool m_bRemoved = false;
    int m_nDeclaredWidth = 10;
    int m_nDeclaredFlags = 2;
    int m_nDeclaredWidthMode = 0;
    int m_nDeclaredAlign = 0;
    int m_nMinWidth = 10, m_nMaxWidth = 10;
    int m_nMinWithPercent = 0, m_nMaxWithPercent = 0;
    int m_nPercentShare = 0;
    int m_nFinalWidth = 0;
    int m_nEffectiveMode = 2;
    int m_nEffectiveValue = 0;

protected:
    bool IsKeptByOwner() const override { return !m_bRemoved; }
};
