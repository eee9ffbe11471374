#pragma once
// The import run: copies every row of an ODBC source table into new records of a web table,
// column by column as the connection lines ("NAME <==> CUSTNAME") say. A leading numeric "ID"
// field that no line feeds gets running numbers after the highest one the table holds, a text
// "ID" a time stamp with two digits, and a second field "DATETIME" the time stamp.
//
// The records are written into a copy of the table that takes the table's place only when every
// row was read and written: a source that fails half-way, or a record the table refuses, leaves
// the table as it was. Values that do not fit their field are cut or left out and reported
// (one message per column), never spilled into a neighbouring field.

#include <functional>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/UserPrompt.h"

// The target table holds records and the run was to empty it first: whether it does.
enum class EmptyTable { Empty, Keep };
struct CEmptyTableRequest : CUserDecision<CEmptyTableRequest, EmptyTable>
{
    explicit CEmptyTableRequest(const CString& path) : CUserDecision(EmptyTable::Keep), table(path) {}
    CString table; // the table's path
};

class CDataImportRun
{
public:
    // `dataFolder` is the web's table folder, ending in "/". Whether to empty the table first is
    // decided by `requests`, which outlive the run; what it tells comes back from ImportData.
    CDataImportRun(const CString& dataFolder, CUserRequests& requests);

    // The check box "Delete All Records From Destination Table Before Adding Records From Import
    // Table": the run decides before it empties the table.
    void SetDeleteAllFirst(bool deleteAll) { m_bDeleteAll = deleteAll; }
    // Called once per record read, with the count so far (the progress bar steps with it).
    void SetProgress(std::function<void(long)> progress) { m_progress = std::move(progress); }

    // Connects to the data source by name, or by the connect string when the name does not
    // connect (or is empty). ok when every row was imported; its notices say why not, and which
    // values were cut or left out.
    CUserResult ImportData(CString dataSource, CString sourceTable, CString connect, const CString& targetTable,
                           const std::vector<CString>& connections);

    long GetRecordsWritten() const { return m_written; }
    // The messages about values that were cut or left out (also among ImportData's notices).
    const std::vector<CString>& GetConversionMessages() const { return m_conversionMessages; }

    // A connection line's source and target names; false for a line without "<".
    static bool ParseConnection(const CString& line, CString& source, CString& target);
    // The time stamp YYYYMMDDhhmmss of a moment of the local time.
    static CString TimeStamp(long long secondsSinceEpoch);

private:
    CString m_strDataFolder;
    CUserRequests& m_requests;
    bool m_bDeleteAll = false;
    std::function<void(long)> m_progress;
    long m_written = 0;
    std::vector<CString> m_conversionMessages;
};

// The connection lines that join each source column to the target field of its name (no regard
// to case), in the source's order: what "Map Exact Fields" makes.
std::vector<CString> MapExactFields(const std::vector<CString>& sourceColumns,
                                    const std::vector<CString>& targetFields);
