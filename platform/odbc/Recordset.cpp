/*
 * Runs one statement and copies its whole result into memory, then serves the rows from there.
 * Open closes the previous result, prepares a statement, settles the SQL text, executes it,
 * describes the columns and fetches the rows, in that order. The statement handle is freed once
 * the rows are read, so moving and reading values no longer need the connection. Each arrival on a
 * row calls DoFieldExchange, through which a derived class fills its members.
 */
#include "platform/odbc/Recordset.h"

#include <algorithm>

#include "platform/odbc/OdbcText.h"

namespace {

// Looks only at the start of the text, in any case, so a table called "Selections" also counts as
// a statement. DefaultSqlIsTableName exists for such names.
bool IsStatementText(const CString& sql)
{
    CString text = sql;
    text.TrimLeft();
    CString first = text.Left(7);
    return first.CompareNoCase("SELECT ") == 0 || first.Left(6).CompareNoCase("SELECT") == 0 ||
           text.Left(5).CompareNoCase("{CALL") == 0 || text.Left(4).CompareNoCase("WITH") == 0;
}

bool IsQuotedName(const CString& name)
{
    return !name.IsEmpty() && (name[0] == '"' || name[0] == '[' || name[0] == '`');
}

} // namespace

CRecordset::CRecordset(CDatabase* database) : m_pDatabase(database) {}

CRecordset::~CRecordset()
{
    // Runs before the members are destroyed, so the statement is freed while an owned database is
    // still open.
    Close();
}

void CRecordset::MakeOwnDatabase()
{
    m_ownedDatabase = std::make_unique<CDatabase>();
    m_pDatabase = m_ownedDatabase.get();
}

// SQL_NO_DATA counts as a failure here, so callers that expect it must test for it first.
void CRecordset::ThrowIfFailed(SQLRETURN rc, const char* what)
{
    if (SQL_SUCCEEDED(rc)) return;
    throw CDBException::FromHandle(rc, SQL_HANDLE_STMT, m_hstmt, what);
}

BOOL CRecordset::PrepareStatement(const CString& connectAddition)
{
    if (!m_pDatabase) MakeOwnDatabase();
    if (!m_pDatabase->IsOpen()) {
        CString connect = GetDefaultConnect();
        // An addition of "DSN=orders" to the default gives "ODBC;DSN=orders;".
        if (!connectAddition.IsEmpty()) connect += connectAddition + ";";
        try {
            m_pDatabase->OpenEx(connect);
        } catch (const CDBException&) {
            // The driver's reason is dropped here; the caller only learns that the database did
            // not open.
            return FALSE;
        }
    }
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, m_pDatabase->GetHandle(), &m_hstmt);
    if (!SQL_SUCCEEDED(rc)) {
        m_hstmt = SQL_NULL_HSTMT;
        throw CDBException::FromHandle(rc, SQL_HANDLE_DBC, m_pDatabase->GetHandle(), "Unable to allocate a statement.");
    }
    return TRUE;
}

BOOL CRecordset::Open(UINT openType, const char* sql, DWORD options)
{
    Close();
    m_nOpenType = openType;
    m_dwOptions = options;
    const bool tableName = !(sql && *sql) && DefaultSqlIsTableName();
    CString text = (sql && *sql) ? CString(sql) : GetDefaultSQL();
    // Must come before the SQL is built, because quoting asks the open connection for its quote
    // character.
    if (!PrepareStatement(CString())) return FALSE;
    if (tableName || (text != "!" && !IsStatementText(text))) {
        // A table: its bound columns, or all of them. A catalogue's name is taken exactly as
        // it stands: quoted, its own quotes doubled, never read as a statement.
        CString name = text;
        // A catalogue's name keeps its outer blanks, as they may be part of it.
        if (!tableName) name.Trim();
        if (tableName || !IsQuotedName(name)) name = QuoteOdbcIdentifier(m_pDatabase->GetHandle(), name);
        CString columns;
        for (const CString& column : BoundColumns())
            columns += (columns.IsEmpty() ? "" : ",") + QuoteOdbcIdentifier(m_pDatabase->GetHandle(), column);
        // For the name orders with bound columns id and name, and a driver quoting with ", this
        // gives SELECT "id","name" FROM "orders".
        text = "SELECT " + (columns.IsEmpty() ? CString("*") : columns) + " FROM " + name;
    }
    ThrowIfFailed(ExecuteStatement(text), "The statement failed.");
    DescribeColumns();
    FetchRows();
    return TRUE;
}

SQLRETURN CRecordset::ExecuteStatement(const CString& sql)
{
    std::string statement = OdbcOutgoing(sql);
    return SQLExecDirect(m_hstmt, reinterpret_cast<SQLCHAR*>(statement.data()),
                         static_cast<SQLINTEGER>(statement.size()));
}

// The number of names stored here sets the width of the rows in FetchRows, so this must run first.
// ODBC counts columns from 1, the vector from 0.
void CRecordset::DescribeColumns()
{
    m_columnNames.clear();
    SQLSMALLINT count = 0;
    ThrowIfFailed(SQLNumResultCols(m_hstmt, &count), "Unable to read the columns.");
    for (SQLSMALLINT i = 1; i <= count; ++i) {
        CString name;
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        ThrowIfFailed(DescribeResultColumn(m_hstmt, static_cast<SQLUSMALLINT>(i), name, type, size),
                      "Unable to read the columns.");
        m_columnNames.push_back(name);
    }
}

void CRecordset::FetchRows()
{
    m_rows.clear();
    const size_t columns = m_columnNames.size();
    for (;;) {
        SQLRETURN rc = SQLFetch(m_hstmt);
        if (rc == SQL_NO_DATA) break;
        ThrowIfFailed(rc, "Unable to read a row.");
        Row row;
        row.values.resize(columns);
        row.nulls.resize(columns);
        for (size_t c = 0; c < columns; ++c) {
            bool isNull = false;
            SQLRETURN getRc = SQL_SUCCESS;
            // ReadColumnText also returns false for a NULL, which is no error: the text stays
            // empty and the flag in nulls records it.
            if (!ReadColumnText(m_hstmt, static_cast<SQLUSMALLINT>(c + 1), row.values[c], isNull, getRc) && !isNull)
                ThrowIfFailed(getRc, "Unable to read a value.");
            row.nulls[c] = isNull;
        }
        m_rows.push_back(std::move(row));
    }
    // DoFieldExchange, called through Arrive below, therefore runs without a statement and reads
    // from the stored row.
    FreeStatement();
    m_bOpen = TRUE;
    m_current = m_rows.empty() ? -1 : 0;
    m_bBOF = m_bEOF = m_rows.empty();
    Arrive();
}

void CRecordset::FreeStatement()
{
    if (m_hstmt != SQL_NULL_HSTMT) {
        SQLFreeHandle(SQL_HANDLE_STMT, m_hstmt);
        m_hstmt = SQL_NULL_HSTMT;
    }
}

void CRecordset::Close()
{
    FreeStatement();
    m_rows.clear();
    m_columnNames.clear();
    m_current = -1;
    m_bBOF = m_bEOF = TRUE;
    m_bOpen = FALSE;
}

void CRecordset::Arrive()
{
    if (CurrentRow()) DoFieldExchange();
}

void CRecordset::MoveFirst()
{
    if (m_rows.empty()) return;
    m_current = 0;
    m_bBOF = m_bEOF = FALSE;
    Arrive();
}

// With three rows the position goes 0, 1, 2 and then rests at 3 with EOF set. DoFieldExchange is
// not called there, so a derived class's members keep the last row's values.
void CRecordset::MoveNext()
{
    if (m_bEOF) return;
    ++m_current;
    m_bBOF = FALSE;
    if (m_current >= static_cast<long>(m_rows.size())) {
        m_current = static_cast<long>(m_rows.size());
        m_bEOF = TRUE;
        return;
    }
    Arrive();
}

// The pointer leads into m_rows and is valid only until the recordset is closed or opened again.
const std::vector<std::string>* CRecordset::CurrentRow() const
{
    if (m_current < 0 || m_current >= static_cast<long>(m_rows.size())) return nullptr;
    return &m_rows[static_cast<size_t>(m_current)].values;
}

CString CRecordset::ColumnText(size_t index) const
{
    const std::vector<std::string>* row = CurrentRow();
    if (!row || index >= row->size()) return CString();
    return CString((*row)[index]);
}

BOOL CRecordset::GetFieldValue(short index, CString& value) const
{
    value.Empty();
    if (index < 0 || static_cast<size_t>(index) >= m_columnNames.size() || !CurrentRow()) return FALSE;
    value = ColumnText(static_cast<size_t>(index));
    return TRUE;
}

BOOL CRecordset::GetFieldValue(const char* name, CString& value) const
{
    // Where two columns share a name, the first one wins.
    for (size_t i = 0; i < m_columnNames.size(); ++i)
        if (m_columnNames[i].CompareNoCase(name) == 0) return GetFieldValue(static_cast<short>(i), value);
    value.Empty();
    return FALSE;
}

// No current row or a negative index counts as NULL, while an index past the last column gives
// FALSE.
BOOL CRecordset::IsFieldNull(short index) const
{
    if (index < 0 || m_current < 0 || m_current >= static_cast<long>(m_rows.size())) return TRUE;
    const Row& row = m_rows[static_cast<size_t>(m_current)];
    return static_cast<size_t>(index) < row.nulls.size() && row.nulls[static_cast<size_t>(index)] ? TRUE : FALSE;
}
