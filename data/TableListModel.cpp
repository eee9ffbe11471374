/*
 * Serves the rows of an open dBase table to a list, one cell at a time. Open describes the fields
 * and picks the visible columns; CellText then goes through LoadRow, which moves the table to the
 * record and formats its visible cells together. They stay cached for that one row until another
 * row is loaded or Refresh or Close drops them.
 */
#include "data/TableListModel.h"

#include "data/RecordValues.h"
#include "platform/dbase/TableLibrary.h"

CTableListModel::CTableListModel(Code4& code) : m_code(&code) {}

CTableListModel::~CTableListModel()
{
    Close();
}

bool CTableListModel::Open(const CString& tablePath, const CString& dbFolder, CString* why)
{
    Close();
    m_code->errorCode = 0;
    m_table = TableOpen(*m_code, tablePath);
    if (!m_table) {
        if (why) *why = LibraryErrorText(*m_code, m_code->errorCode ? m_code->errorCode : e4open);
        return false;
    }
    m_fields = DescribeTableFields(m_table, tablePath, dbFolder, CString());
    // Entry 0 is skipped because field numbers count from 1; a number in m_columns serves both
    // m_fields and TableField.
    for (size_t i = 1; i < m_fields.size(); ++i) {
        if (m_fields[i].bHidden || m_fields[i].nKind == kFieldPassword) continue;
        m_columns.push_back(static_cast<int>(i));
        m_titles.push_back(m_fields[i].strLabel);
    }
    Refresh();
    return true;
}

void CTableListModel::Close()
{
    if (m_table) TableClose(m_table);
    m_table = nullptr;
    m_fields.clear();
    m_columns.clear();
    m_titles.clear();
    m_nRows = 0;
    m_cachedRow = -1;
}

void CTableListModel::Refresh()
{
    m_nRows = m_table ? TableRecordCount(m_table) : 0;
    // The same row may now be another record, so the next CellText must read it again.
    m_cachedRow = -1;
}

bool CTableListModel::LoadRow(long row)
{
    if (row == m_cachedRow) return true;
    if (!m_table || row < 0 || row >= m_nRows) return false;
    // A failed move returns before m_cells is touched, so the cached row stays valid.
    if (TableGo(m_table, row + 1) != 0) return false;
    m_cells.assign(m_columns.size(), CString());
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const CRecordField& field = m_fields[static_cast<size_t>(m_columns[c])];
        Field4* f = TableField(m_table, m_columns[c]);
        CString text;
        if (field.cType == 'M') {
            text = CString(Field4memo(*f).text());
            const int end = text.FindOneOf("\r\n");
            if (end >= 0) text = text.Left(end);
        } else {
            text = DisplayTextOfStored(field, StoredFieldText(f), f->isTrue(), field.strValue, "");
        }
        m_cells[c] = text;
    }
    m_cachedRow = row;
    return true;
}

CString CTableListModel::CellText(long row, int column)
{
    if (column < 0 || column >= ColumnCount() || !LoadRow(row)) return CString();
    return m_cells[static_cast<size_t>(column)];
}
