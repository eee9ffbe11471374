#pragma once
// The rows of a table for a list that asks for its cells as it draws them: opening reads only
// the table's header, so a table of any size shows its first screen at once. Rows are records in
// file order (marked records included, flagged); each record is read when a cell of it is asked.

#include <vector>

#include "data/RecordFields.h"

class Code4;
class Data4;

class CTableListModel
{
public:
    explicit CTableListModel(Code4& code);
    ~CTableListModel();
    CTableListModel(const CTableListModel&) = delete;
    CTableListModel& operator=(const CTableListModel&) = delete;

    // Opens the table and names its visible columns from its dictionary. False with the reason.
    bool Open(const CString& tablePath, const CString& dbFolder, CString* why);
    void Close();
    // Reads the record count again (after another handle added or packed records).
    void Refresh();

    long RowCount() const { return m_nRows; }
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    const CString& ColumnTitle(int column) const { return m_titles[static_cast<size_t>(column)]; }
    // The field number of a column.
    int ColumnField(int column) const { return m_columns[static_cast<size_t>(column)]; }
    // The cell as the record editor shows it (dates MM/DD/YYYY, memos' first line).
    CString CellText(long row, int column);
    // Record number of a row (rows count from 0).
    long RecordOfRow(long row) const { return row + 1; }

private:
    bool LoadRow(long row);

    Code4* m_code;
    Data4* m_table = nullptr;
    CRecordFieldArray m_fields;
    std::vector<int> m_columns;
    std::vector<CString> m_titles;
    long m_nRows = 0;
    long m_cachedRow = -1;
    std::vector<CString> m_cells;
};
