/*
 * Reads the ODBC catalogue and turns what drivers report into names, type descriptions and field
 * widths for the import. Data sources and tables end up in a name list with a cursor. The table
 * list opens a connection, runs SQLTables through its recordset, filters the rows and keeps the
 * connection for later use. Both catalogue recordsets replace the SQL step with a catalogue call,
 * so their Open prepares, executes, describes and fetches in that order. The functions at the end
 * map SQL type codes, with wide texts and ODBC 3 dates first folded into their older equivalents.
 */
#include "data/ImportCatalog.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"

#include "platform/odbc/OdbcText.h"

namespace {

// A catalogue filter: null when empty.
struct Filter
{
    explicit Filter(const CString& text) : bytes(OdbcOutgoing(text)), empty(text.IsEmpty()) {}
    // A null pointer tells the driver not to filter on that argument. Otherwise it points into
    // this object's own buffer, so the filter has to outlive the catalogue call that uses it.
    SQLCHAR* ptr() { return empty ? nullptr : reinterpret_cast<SQLCHAR*>(bytes.data()); }
    SQLSMALLINT length() const { return empty ? 0 : SQL_NTS; }
    std::string bytes;
    bool empty;
};

} // namespace

// ---- listed names ----

BOOL CListedNames::Walk(CString& out, int step)
{
    out.Empty();
    // An unset cursor refuses both directions. With three names and the cursor at 2, GetNext
    // computes 3, unsets the cursor and fails, and a GetPrev after that fails here as well.
    if (m_cursor < 0) return FALSE;
    int next = m_cursor + step;
    if (next < 0 || next >= static_cast<int>(m_names.size())) {
        m_cursor = -1;
        return FALSE;
    }
    m_cursor = next;
    out = m_names[static_cast<size_t>(m_cursor)];
    return TRUE;
}

// Does not look at the old cursor, which is why it can revive a list whose cursor was unset by
// Walk.
BOOL CListedNames::Edge(CString& out, bool last)
{
    out.Empty();
    if (m_names.empty()) {
        m_cursor = -1;
        return FALSE;
    }
    m_cursor = last ? static_cast<int>(m_names.size()) - 1 : 0;
    out = m_names[static_cast<size_t>(m_cursor)];
    return TRUE;
}

BOOL CListedNames::GetFirst(CString& out)
{
    return Edge(out, false);
}
BOOL CListedNames::GetLast(CString& out)
{
    return Edge(out, true);
}
BOOL CListedNames::GetNext(CString& out)
{
    return Walk(out, 1);
}
BOOL CListedNames::GetPrev(CString& out)
{
    return Walk(out, -1);
}

// ---- data sources ----

CDataSourceList::CDataSourceList()
{
    for (const OdbcDataSource& source : ListOdbcDataSources()) {
        m_names.push_back(source.name);
        m_descriptions.push_back(source.description);
    }
    // The cursor already stands on the first name, so a GetNext without a GetFirst before it gives
    // the second one.
    if (!m_names.empty()) m_cursor = 0;
}

CString CDataSourceList::GetDescription(const CString& name) const
{
    // Names and descriptions are filled in pairs, so one index serves both lists. If a name is
    // listed twice, the first description wins.
    for (size_t i = 0; i < m_names.size(); ++i)
        if (m_names[i] == name) return m_descriptions[i];
    return CString();
}

// ---- catalogue recordsets ----

CTableset::CTableset(CDatabase* database) : CRecordset(database)
{
    // Must agree with the number of columns DoFieldExchange reads.
    m_nFields = 5;
}

BOOL CTableset::Open(UINT openType, const char* connectAddition, DWORD)
{
    Close();
    m_nOpenType = openType;
    m_dwOptions = 0x20;
    // The statement handle has to exist before SQLTables can run on it. The "!" passed on below is
    // a placeholder that ExecuteStatement ignores.
    if (!PrepareStatement(CString(connectAddition ? connectAddition : ""))) return FALSE;
    ThrowIfFailed(ExecuteStatement("!"), "Unable to list the tables.");
    DescribeColumns();
    FetchRows();
    return TRUE;
}

SQLRETURN CTableset::ExecuteStatement(const CString&)
{
    Filter qualifier(m_strQualifierParam), owner(m_strOwnerParam), name(m_strNameParam), type(m_strTypeParam);
    SQLRETURN rc;
    do {
        // An asynchronous driver answers SQL_STILL_EXECUTING until it is done, and the call must
        // be repeated with the same arguments. The filters are therefore built once, outside the
        // loop.
        rc = SQLTables(m_hstmt, qualifier.ptr(), qualifier.length(), owner.ptr(), owner.length(), name.ptr(),
                       name.length(), type.ptr(), type.length());
    } while (rc == SQL_STILL_EXECUTING);
    return rc;
}

void CTableset::DoFieldExchange()
{
    // Read by position, because the names of these result columns differ between ODBC 2 and ODBC 3
    // while their order does not.
    m_strQualifier = ColumnText(0);
    m_strOwner = ColumnText(1);
    m_strName = ColumnText(2);
    m_strType = ColumnText(3);
    m_strRemarks = ColumnText(4);
}

CColumns::CColumns(CDatabase* database) : CRecordset(database)
{
    m_nFields = 11;
}

BOOL CColumns::Open(UINT openType, const char* connectAddition, DWORD options)
{
    Close();
    m_nOpenType = openType;
    m_dwOptions = options | 0x20;
    if (!PrepareStatement(CString(connectAddition ? connectAddition : ""))) return FALSE;
    ThrowIfFailed(ExecuteStatement("!"), "Unable to list the columns.");
    DescribeColumns();
    FetchRows();
    return TRUE;
}

SQLRETURN CColumns::ExecuteStatement(const CString&)
{
    Filter qualifier(m_strQualifierParam), owner(m_strOwnerParam), table(m_strTableNameParam);
    SQLRETURN rc;
    do {
        // The last pair is the column name filter; null and 0 ask for all columns of the table.
        rc = SQLColumns(m_hstmt, qualifier.ptr(), qualifier.length(), owner.ptr(), owner.length(), table.ptr(),
                        table.length(), nullptr, 0);
    } while (rc == SQL_STILL_EXECUTING);
    return rc;
}

void CColumns::DoFieldExchange()
{
    // Drivers name the columns after ODBC 2 or ODBC 3 and some put the radix before the scale:
    // the numbers are taken by name, the texts by their place, which every driver keeps.
    m_strQualifier = ColumnText(0);
    m_strOwner = ColumnText(1);
    m_strTableName = ColumnText(2);
    m_strColumnName = ColumnText(3);
    m_nDataType = std::atoi(ColumnText(4));
    m_strTypeName = ColumnText(5);
    // Tries the ODBC 2 name, then the ODBC 3 name, then the position. A text without leading
    // digits, such as an empty one, reads as 0.
    auto number = [this](const char* odbc2, const char* odbc3, size_t place) {
        CString value;
        if (GetFieldValue(odbc2, value) || GetFieldValue(odbc3, value)) return std::atol(value);
        return std::atol(ColumnText(place));
    };
    m_nPrecision = number("PRECISION", "COLUMN_SIZE", 6);
    m_nLength = number("LENGTH", "BUFFER_LENGTH", 7);
    m_nScale = static_cast<int>(number("SCALE", "DECIMAL_DIGITS", 8));
    m_nRadix = static_cast<int>(number("RADIX", "NUM_PREC_RADIX", 9));
    m_nNullable = static_cast<int>(number("NULLABLE", "NULLABLE", 10));
}

// ---- table list ----

CString CTableList::ConnectStringOf(const CString& dataSource)
{
    CString given = CDatabase::DriverConnectString(dataSource);
    // An equals sign marks a whole connect string: "orders" becomes "ODBC;DSN=orders", while
    // "DRIVER=x" becomes "ODBC;DRIVER=x".
    if (given.Find('=') >= 0) return "ODBC;" + given;
    return "ODBC;DSN=" + given;
}

CString CTableList::ListedName(const CString& tableName, const CString& tableType)
{
    if (tableType == "TABLE") {
        // Cuts at the last dot: "orders.dbf" is listed as "orders" and "a.b.dbf" as "a.b". A name
        // without a dot stays whole.
        int dot = tableName.ReverseFind('.');
        return dot >= 0 ? tableName.Left(dot) : tableName;
    }
    // Sheets of a spreadsheet are system tables with a "$" in their name.
    if (tableType == "SYSTEM TABLE" && tableName.Find('$') >= 0) return tableName;
    return CString();
}

CTableList::CTableList(const CString& dataSource)
{
    auto database = std::make_unique<CDatabase>();
    try {
        database->OpenEx(ConnectStringOf(dataSource));
    } catch (const CDBException&) {
        return;
    }
    // The member takes the connection only once it is open. After a failed open GetDatabase gives
    // null and the connect string stays empty.
    m_database = std::move(database);
    m_strConnect = m_database->GetConnect();
    m_tables = std::make_unique<CTableset>(m_database.get());
    try {
        m_tables->Open(CRecordset::snapshot, CDatabase::DriverConnectString(ConnectStringOf(dataSource)));
    } catch (const CDBException&) {
        // The list stays empty here, but the open connection is kept and can still be released to
        // a caller.
        return;
    }
    ListTables();
}

CTableList::~CTableList() = default;

void CTableList::ListTables()
{
    if (!m_tables || !m_tables->IsOpen()) return;
    // The last row read stays in the members: the qualifier and owner of the source.
    CString qualifier, owner, name;
    for (m_tables->MoveFirst(); !m_tables->IsEOF(); m_tables->MoveNext()) {
        qualifier = m_tables->m_strQualifier;
        owner = m_tables->m_strOwner;
        name = m_tables->m_strName;
        CString listed = ListedName(m_tables->m_strName, m_tables->m_strType);
        if (!listed.IsEmpty()) m_names.push_back(listed);
    }
    // The recordset is closed before the saved values go back, so moving past the last row and
    // closing cannot disturb what the getters return. These values come from the last row read,
    // even if that row was not listed.
    m_tables->Close();
    m_tables->m_strQualifier = qualifier;
    m_tables->m_strOwner = owner;
    m_tables->m_strName = name;
    m_cursor = m_names.empty() ? -1 : 0;
}

CString CTableList::GetTableQualifier() const
{
    return m_tables ? m_tables->m_strQualifier : CString();
}
CString CTableList::GetTableName() const
{
    return m_tables ? m_tables->m_strName : CString();
}

CDatabase* CTableList::GetDatabase() const
{
    // The recordset's own pointer comes first, so there can be an answer after ReleaseDatabase has
    // emptied m_database. The connection then belongs to the caller.
    if (m_tables && m_tables->m_pDatabase) return m_tables->m_pDatabase;
    return m_database.get();
}

BOOL CTableList::FindTable(const CString& name)
{
    for (size_t i = 0; i < m_names.size(); ++i) {
        if (m_names[i] != name) continue;
        // Makes GetTableName answer with the table found instead of the last catalogue row.
        if (m_tables) m_tables->m_strName = name;
        m_cursor = i + 1 < m_names.size() ? static_cast<int>(i) + 1 : -1;
        return TRUE;
    }
    return FALSE;
}

// ---- table content ----

CFldContent::CFldContent(const CString& tableName, CDatabase* database)
    : CRecordset(database), m_strTableName(tableName)
{
}

// One index means the same column in all these vectors, so they must grow together, and m_nFields
// with them. Companions are keyed by name: adding a name again replaces its companion.
void CFldContent::AddColumn(const CString& name, const CString& companion, int sqlType, const CString& typeName)
{
    m_values.emplace_back();
    m_nulls.push_back(false);
    m_columnNames.push_back(name);
    m_companions[name] = companion;
    m_sqlTypes.push_back(sqlType);
    m_typeNames.push_back(typeName);
    ++m_nFields;
}

void CFldContent::DoFieldExchange()
{
    for (size_t i = 0; i < m_values.size(); ++i) {
        m_values[i] = ColumnText(i);
        // The flag is kept beside the text so that a null can be told from an empty value.
        m_nulls[i] = IsFieldNull(static_cast<short>(i)) != FALSE;
    }
}

// ---- column types ----

namespace {

// Wide-character types are the texts they hold; ODBC 3 dates are the dates of ODBC 2.
int NarrowType(int sqlType)
{
    switch (sqlType) {
    case SQL_WCHAR: return SQL_CHAR;
    case SQL_WVARCHAR: return SQL_VARCHAR;
    case SQL_WLONGVARCHAR: return SQL_LONGVARCHAR;
    case SQL_TYPE_DATE: return SQL_DATE;
    case SQL_TYPE_TIMESTAMP: return SQL_TIMESTAMP;
    default: return sqlType;
    }
}

} // namespace

CString ImportTypeDescription(int sqlType)
{
    switch (NarrowType(sqlType)) {
    case SQL_CHAR:
    case SQL_VARCHAR: return "Text";
    case SQL_FLOAT:
    // Floating-point columns count as currency, which later gives them a minimum width of 4
    // instead of 1.
    case SQL_DOUBLE: return "Currency";
    case SQL_DATE:
    case SQL_TIMESTAMP: return "Date/Time";
    case SQL_BIT: return "Yes/No";
    case SQL_TINYINT:
    case SQL_BIGINT:
    case SQL_NUMERIC:
    case SQL_INTEGER:
    case SQL_SMALLINT: return "Number";
    case SQL_LONGVARCHAR: return "Memo";
    default: return "Unknown";
    }
}

CString DesignTypeNameFromSqlType(int sqlType)
{
    CString description = ImportTypeDescription(sqlType);
    return description == "Date/Time" ? CString("Date") : description;
}

bool AskLongerColumn(CUserRequests& requests, const CString& columnName)
{
    // Only an explicit Cut counts as consent; the request itself is built with Stop.
    return Decide(requests, CLongerColumnRequest(columnName)) == LongerColumn::Cut;
}

int ImportColumnWidth(int sqlType, const CString& columnName, long precision, long length,
                      const std::function<bool(const CString& columnName)>& askLonger)
{
    const int type = NarrowType(sqlType);
    // The fixed widths are settled before any reported size is looked at, so a memo of huge
    // declared length does not raise the question about long texts.
    if (type == SQL_LONGVARCHAR) return 10;
    if (type == SQL_DATE || type == SQL_TIMESTAMP) return 8;
    if (type == SQL_BIT) return 1;
    long width = precision > 0 ? precision : length;
    CString description = ImportTypeDescription(sqlType);
    // Drivers differ in what they report as a number's size (digits, or the declared decimals):
    // the larger of the two, within what a dBase number holds; a currency keeps room for its
    // two decimals.
    if (description == "Number") return static_cast<int>(std::clamp(std::max(precision, length), 1L, 20L));
    if (description == "Currency") return static_cast<int>(std::clamp(std::max(precision, length), 4L, 20L));
    if (width < 1) width = 1;
    // A text field holds at most 254 characters.
    if (width > 254) {
        // Without a callback the text is cut to 254 silently. A refusal gives -1, which callers
        // must tell apart from a width.
        if (askLonger && !askLonger(columnName)) return -1;
        width = 254;
    }
    return static_cast<int>(width);
}
