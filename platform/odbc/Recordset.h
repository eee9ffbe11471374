#pragma once
// CRecordset: the rows of one statement or catalogue call, every column read as text. A snapshot
// keeps all rows once read, so MoveFirst can walk them again; a forward-only recordset keeps
// them too (the program's recordsets are small catalogues and tables read once). A failed ODBC
// call throws CDBException.
//
// The SQL given to Open (or GetDefaultSQL when none) is run as it stands when it is a statement
// (SELECT ...); a plain name is taken for a table and read whole, column by column as
// BoundColumns lists them (all columns when it lists none). "!" means the recordset runs its
// own catalogue call (ExecuteStatement). A recordset whose default SQL is always a table's name
// (DefaultSqlIsTableName) has that name quoted with the driver's quote, whatever it looks like.

#include "platform/odbc/OdbcApi.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/core/CString.h"
#include "platform/odbc/Database.h"

class CRecordset
{
public:
    enum OpenType { dynaset = 0, snapshot = 1, forwardOnly = 2, dynamic = 3 };
    enum { none = 0x0, appendOnly = 0x8, readOnly = 0x4, executeDirect = 0x2000 };

    explicit CRecordset(CDatabase* database = nullptr);
    virtual ~CRecordset();
    CRecordset(const CRecordset&) = delete;
    CRecordset& operator=(const CRecordset&) = delete;

    virtual BOOL Open(UINT openType = snapshot, const char* sql = nullptr, DWORD options = none);
    virtual void Close();
    BOOL IsOpen() const { return m_bOpen; }

    BOOL IsBOF() const { return m_bBOF; }
    BOOL IsEOF() const { return m_bEOF; }
    void MoveFirst();
    void MoveNext();
    long GetRecordCount() const { return static_cast<long>(m_rows.size()); }

    short GetODBCFieldCount() const { return static_cast<short>(m_columnNames.size()); }
    const CString& GetColumnName(short index) const { return m_columnNames.at(static_cast<size_t>(index)); }
    // The current row's value of column `index` (from 0) or of the named column (no regard to
    // case); a NULL gives the empty text. False for a column the recordset does not have.
    BOOL GetFieldValue(short index, CString& value) const;
    BOOL GetFieldValue(const char* name, CString& value) const;
    BOOL IsFieldNull(short index) const;

    virtual CString GetDefaultConnect() { return "ODBC;"; }
    virtual CString GetDefaultSQL() { return CString(); }

    CDatabase* m_pDatabase;
    SQLHSTMT m_hstmt = SQL_NULL_HSTMT;
    UINT m_nFields = 0;
    UINT m_nOpenType = snapshot;
    DWORD m_dwOptions = none;

protected:
    // Opens the database when it is not (with the default connect string, the addition and
    // ";") and allocates the statement. False when the database does not open.
    BOOL PrepareStatement(const CString& connectAddition);
    // Runs the recordset's statement on m_hstmt; the result must be a set of rows.
    virtual SQLRETURN ExecuteStatement(const CString& sql);
    // The columns a table read names (empty: every column).
    virtual std::vector<CString> BoundColumns() const { return {}; }
    // True when GetDefaultSQL is always a table's name as the catalogue lists it: it is then
    // quoted whatever it looks like (a table may be called "Selections" or hold quotes).
    virtual bool DefaultSqlIsTableName() const { return false; }
    // Copies the current row into the recordset's members.
    virtual void DoFieldExchange() {}
    // Reads every row of the executed statement and moves to the first.
    void FetchRows();
    // Reads the statement's column names.
    void DescribeColumns();
    void ThrowIfFailed(SQLRETURN rc, const char* what);

    // The current row's texts (null when none is current).
    const std::vector<std::string>* CurrentRow() const;
    // The column's text of the current row, or empty.
    CString ColumnText(size_t index) const;

private:
    void FreeStatement();
    void Arrive();

    struct Row
    {
        std::vector<std::string> values;
        std::vector<bool> nulls;
    };
    std::vector<CString> m_columnNames;
    std::vector<Row> m_rows;
    long m_current = -1;
    BOOL m_bOpen = FALSE;
    BOOL m_bBOF = TRUE;
    BOOL m_bEOF = TRUE;
    std::unique_ptr<CDatabase> m_ownedDatabase;

protected:
    // A recordset opened without a database makes its own.
    void MakeOwnDatabase();
};
