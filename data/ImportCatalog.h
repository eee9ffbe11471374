#pragma once
// What the data import knows about ODBC data: which data sources exist (CDataSourceList), which
// tables a data source holds (CTableList over the catalogue recordset CTableset), which columns
// a table has (CColumns), and a recordset over chosen columns of one table, every value as text
// (CFldContent). None of them shows a message: a source that does not answer leaves a list
// empty.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/CString.h"
#include "platform/odbc/Database.h"
#include "platform/odbc/Recordset.h"

#include "platform/core/UserPrompt.h"

// Listed names and a cursor over them: first and last set it, next and previous move it, and a
// move past either end leaves it unset (then only first or last give a name again).
class CListedNames
{
public:
    BOOL GetFirst(CString& out);
    BOOL GetLast(CString& out);
    BOOL GetNext(CString& out);
    BOOL GetPrev(CString& out);
    int GetCount() const { return static_cast<int>(m_names.size()); }

protected:
    BOOL Edge(CString& out, bool last);
    BOOL Walk(CString& out, int step);

    std::vector<CString> m_names;
    int m_cursor = -1; // -1: unset
};

class CDataSourceList : public CListedNames
{
public:
    // Lists every data source the driver manager knows, in its order.
    CDataSourceList();

    // The driver's description of a listed data source (empty for another name).
    CString GetDescription(const CString& name) const;

private:
    std::vector<CString> m_descriptions;
};

// The catalogue of a data source's tables (SQLTables), five text columns.
class CTableset : public CRecordset
{
public:
    explicit CTableset(CDatabase* database);
    // The connect addition ("DSN=orders") is used when the database is not open yet; the
    // options are not used.
    BOOL Open(UINT openType = snapshot, const char* connectAddition = nullptr, DWORD options = none) override;
    CString GetDefaultSQL() override { return "!"; }

    CString m_strQualifier;
    CString m_strOwner;
    CString m_strName;
    CString m_strType;
    CString m_strRemarks;
    // Filters (empty: any).
    CString m_strQualifierParam;
    CString m_strOwnerParam;
    CString m_strNameParam;
    CString m_strTypeParam;

protected:
    SQLRETURN ExecuteStatement(const CString& sql) override;
    void DoFieldExchange() override;
};

// The catalogue of a table's columns (SQLColumns).
class CColumns : public CRecordset
{
public:
    explicit CColumns(CDatabase* database);
    BOOL Open(UINT openType = snapshot, const char* connectAddition = nullptr, DWORD options = none) override;
    CString GetDefaultSQL() override { return "!"; }

    CString m_strQualifier;
    CString m_strOwner;
    CString m_strTableName;
    CString m_strColumnName;
    int m_nDataType = 0;
    CString m_strTypeName;
    long m_nPrecision = 0;
    long m_nLength = 0;
    int m_nScale = 0;
    int m_nRadix = 0;
    int m_nNullable = 0;
    CString m_strQualifierParam;
    CString m_strOwnerParam;
    CString m_strTableNameParam;

protected:
    SQLRETURN ExecuteStatement(const CString& sql) override;
    void DoFieldExchange() override;
};

// A data source's table names; the connection it opens stays with the list until a caller
// takes it over (ReleaseDatabase).
class CTableList : public CListedNames
{
public:
    // A data source name ("orders"), or a whole connect string ("DRIVER=...;Database=..."),
    // with or without "ODBC;" in front.
    explicit CTableList(const CString& dataSource);
    ~CTableList();
    CTableList(const CTableList&) = delete;
    CTableList& operator=(const CTableList&) = delete;

    CString GetTableQualifier() const;
    CString GetTableName() const;
    CString GetConnect() const { return m_strConnect; }
    CDatabase* GetDatabase() const;
    // The connection, for a caller that keeps using it after the list is gone.
    std::unique_ptr<CDatabase> ReleaseDatabase() { return std::move(m_database); }
    BOOL FindTable(const CString& name);

    // The connect string of a data source name or of a connect string.
    static CString ConnectStringOf(const CString& dataSource);
    // The listed name of a catalogue row, or empty for a row that is no user table.
    static CString ListedName(const CString& tableName, const CString& tableType);

private:
    void ListTables();

    std::unique_ptr<CDatabase> m_database;
    std::unique_ptr<CTableset> m_tables;
    CString m_strConnect;
};

// The rows of one table over the columns added to it, each value as text. The map gives each
// column its companion (the field it goes to).
class CFldContent : public CRecordset
{
public:
    CFldContent(const CString& tableName, CDatabase* database);

    void AddColumn(const CString& name, const CString& companion, int sqlType, const CString& typeName);
    CString GetDefaultSQL() override { return m_strTableName; }

    std::vector<CString> m_columnNames;
    std::vector<CString> m_values;
    std::vector<bool> m_nulls;
    std::vector<CString> m_typeNames;
    std::map<CString, CString> m_companions;
    std::vector<int> m_sqlTypes;
    CString m_strTableName;

protected:
    std::vector<CString> BoundColumns() const override { return m_columnNames; }
    bool DefaultSqlIsTableName() const override { return true; }
    void DoFieldExchange() override;
};

// The description of a source column's SQL type on the mapping page ("Text", "Currency",
// "Date/Time", "Yes/No", "Number", "Memo", "Unknown"); the converter takes it as a type name.
CString ImportTypeDescription(int sqlType);
// The table design's type name of a source column ("Text", "Currency", "Date", "Yes/No",
// "Number", "Memo", "Unknown").
CString DesignTypeNameFromSqlType(int sqlType);
// The field width of a source column: memos 10, dates 8, logicals 1, numbers at most 20 (what a
// dBase number holds); texts their size, which `askLonger` may accept cut to 254 (true) or refuse
// (false, the result is then -1).
int ImportColumnWidth(int sqlType, const CString& columnName, long precision, long length,
                      const std::function<bool(const CString& columnName)>& askLonger);
// A text column is longer than a field can be: whether it comes in cut to a field's width.
enum class LongerColumn { Cut, Stop };
struct CLongerColumnRequest : CUserDecision<CLongerColumnRequest, LongerColumn>
{
    explicit CLongerColumnRequest(const CString& name) : CUserDecision(LongerColumn::Stop), column(name) {}
    CString column;
};
// Puts that decision to `requests`: true to cut.
bool AskLongerColumn(CUserRequests& requests, const CString& columnName);
