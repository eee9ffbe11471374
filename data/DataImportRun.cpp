#include "data/DataImportRun.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include "data/DataDictionary.h"
#include "data/SharedCode4.h"
#include "data/TableConverter.h"
#include "data/TableFiles.h"
#include "data/TableFunctions.h"
#include "platform/core/CopyFile.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"
#include "platform/dbase/DbfShared.h"
#include "platform/dbase/TableFileLock.h"
#include "platform/dbase/TableLibrary.h"
#include "platform/odbc/Database.h"
#include "platform/odbc/OdbcText.h"

namespace {

// The copy the records go into; a "_def" name keeps it out of the table listings while it lives.
const char* const kSideSuffix = "_IMP_DEF";

// Tells ODBC diagnostics, joined into texts of at most 79 characters.
void TellSqlErrors(CUserResult& told, SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle)
{
    std::vector<CString> records = OdbcDiagnostics(handleType, handle);
    CString text;
    const NoticeKind kind = rc == SQL_SUCCESS_WITH_INFO ? NoticeKind::Information : NoticeKind::Warning;
    for (const CString& record : records) {
        if (!text.IsEmpty() && text.GetLength() + 1 + record.GetLength() > 79) {
            told.Tell(text, kind);
            text.Empty();
        }
        text += (text.IsEmpty() ? "" : "\n") + record;
    }
    if (!text.IsEmpty()) told.Tell(text, kind);
}

CString DiagnosticText(SQLSMALLINT handleType, SQLHANDLE handle)
{
    CString text;
    for (const CString& record : OdbcDiagnostics(handleType, handle))
        text += (text.IsEmpty() ? "" : "\n") + record;
    return text.IsEmpty() ? CString("no reason was given") : text;
}

// ODBC handles freed in the right order whatever way the run ends.
struct OdbcSession
{
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    bool connected = false;
    ~OdbcSession()
    {
        if (stmt) {
            SQLFreeStmt(stmt, SQL_CLOSE);
            SQLFreeStmt(stmt, SQL_UNBIND);
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        }
        if (connected) SQLDisconnect(dbc);
        if (dbc) SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        if (env) SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
};

bool IsDateType(SQLSMALLINT type)
{
    return type == SQL_DATE || type == SQL_TIMESTAMP || type == SQL_TYPE_DATE || type == SQL_TYPE_TIMESTAMP;
}

// The fields whose dictionary type is "Date": text fields that hold YYYYMMDD.
std::vector<CString> DateFieldsOf(const CString& table)
{
    std::vector<CString> names;
    CString dictionary = table + "_DEF";
    if (!CanOpenDbfTable(dictionary)) return names;
    Data4* file = TableOpen(GetSharedCode4(), dictionary);
    if (!file) return names;
    Field4* name = TableFieldByName(file, "NAME");
    Field4* type = TableFieldByName(file, "TYPE");
    if (name && type)
        for (int rc = TableTop(file); rc == 0 && !TableEof(file); rc = TableSkip(file, 1))
            if (StoredFieldText(type).Trim().CompareNoCase("Date") == 0) names.push_back(StoredFieldText(name).Trim());
    TableClose(file);
    return names;
}

// The copies that imports killed half-way left in the data folder (any target's): only those
// last changed before this program started, so that an import running elsewhere keeps its own.
void RemoveStaleSideTables(const CString& dataFolder)
{
    const CString suffix = CString(kSideSuffix) + ".";
    for (const CString& name : ListFolder(dataFolder, "*", ListKind::Files)) {
        const int at = name.GetLength() - suffix.GetLength() - 3;
        if (at <= 0 || name.Mid(at, suffix.GetLength()).CompareNoCase(suffix) != 0) continue;
        const CString extension = name.Mid(at + suffix.GetLength());
        if (extension.CompareNoCase("dbf") != 0 && extension.CompareNoCase("fpt") != 0 &&
            extension.CompareNoCase("cdx") != 0)
            continue;
        long long size = 0, modified = 0;
        if (GetFileInfo(dataFolder + name, size, modified) && modified < ProcessStartTime())
            RemoveFile(dataFolder + name);
    }
}

bool CopyTableFiles(const CString& from, const CString& to)
{
    CString fromDbf = TableDbfPath(from);
    CString toDbf = TableDbfPath(to);
    RemoveTableFiles(to);
    CString memo = MemoPathOf(fromDbf, true);
    CString index = IndexPathOf(fromDbf, true);
    if (!memo.IsEmpty() && !CopyFileKeepStatus(memo, MemoPathOf(toDbf, false), FALSE).ok()) return false;
    if (!index.IsEmpty() && !CopyFileKeepStatus(index, IndexPathOf(toDbf, false), FALSE).ok()) return false;
    return CopyFileKeepStatus(fromDbf, toDbf, FALSE).ok();
}

// Why the table refused a record or its writing, never "No error": a refusal the library
// reports as a result rather than an error code still has its reason.
CString AppendFailureReason(Code4& code, int result)
{
    if (result == r4unique || result == r4uniqueContinue)
        return "another record already has this value in a field whose values must differ";
    int reason = result < 0 ? result : code.errorCode;
    if (reason == 0) reason = result;
    if (reason == 0) return "the table could not be written";
    return LibraryErrorText(code, reason);
}

} // namespace

CDataImportRun::CDataImportRun(const CString& dataFolder, CUserRequests& requests)
    : m_strDataFolder(dataFolder), m_requests(requests)
{
}

bool CDataImportRun::ParseConnection(const CString& line, CString& source, CString& target)
{
    int lt = line.Find('<');
    if (lt < 0) return false;
    source = line.Left(lt);
    if (!source.IsEmpty()) source = source.Left(source.GetLength() - 1);
    int gt = line.Find('>');
    target = gt >= 0 ? line.Mid(gt + 2) : CString();
    return true;
}

CString CDataImportRun::TimeStamp(long long secondsSinceEpoch)
{
    std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    localtime_r(&t, &local);
    CString text;
    text.Format("%04d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                local.tm_min, local.tm_sec);
    return text;
}

namespace {

// One import from the opening of the target to the copy taking its place. Each phase that can
// end the import tells the user why (in m_told) and returns false.
class CImportJob
{
public:
    CImportJob(const CString& dataFolder, const CString& targetTable, CUserRequests& requests, bool deleteAll,
               const std::function<void(long)>& progress)
        : m_dataFolder(dataFolder), m_targetTable(targetTable), m_targetPath(dataFolder + targetTable),
          m_requests(requests), m_deleteAll(deleteAll), m_progress(progress), m_code(GetSharedCode4())
    {
    }

    bool Run(const CString& dataSource, const CString& sourceTable, const CString& connect,
             const std::vector<CString>& connections)
    {
        if (!OpenTarget(connections)) return false;
        if (!ConnectSource(dataSource, connect) || !SelectRows(sourceTable)) return false;
        if (!OpenSideTable()) return false;
        MatchColumns();
        CopyRows();
        return Conclude();
    }

    long Written() const { return m_row; }
    // What the run has told so far, handed over.
    CUserResult TakeTold() { return std::move(m_told); }
    // The messages about values that were cut or left out.
    std::vector<CString> Messages() const { return ConversionMessages(m_notes); }

private:
    // Which source column feeds which fields.
    struct Feed
    {
        SQLUSMALLINT column;
        CString name;
        std::vector<Field4*> fields;
        std::vector<bool> asDate;
    };

    // The target must open and the user have connected fields; asks whether to empty the table
    // first, and finds the fields the import fills by convention.
    bool OpenTarget(const std::vector<CString>& connections)
    {
        Data4* table = TableOpen(m_code, m_targetPath);
        if (!table || m_code.errorCode < 0) {
            CString text;
            text.Format("Can not open database file: %s ", m_targetPath.c_str());
            m_told.Tell(text);
            return false;
        }
        if (m_deleteAll && TableRecordCount(table) > 0)
            m_empty = Decide(m_requests, CEmptyTableRequest(m_targetPath), m_told) == EmptyTable::Empty;
        if (connections.empty()) {
            TableClose(table);
            m_told.Tell("User didn't assign any fields to import.");
            return false;
        }
        ReadConnections(connections);
        FindConventionFields(table);
        TableClose(table);
        if (m_idField && !m_idIsText && !m_empty) m_nextId = GetHighestFieldValue(m_targetPath, "ID", m_told);
        if (m_nextId < 1) m_nextId = 1;
        m_dateFields = DateFieldsOf(m_targetPath);
        return true;
    }

    // The connection lines: target -> source, and source -> its targets.
    void ReadConnections(const std::vector<CString>& connections)
    {
        for (const CString& line : connections) {
            CString source, target;
            if (!CDataImportRun::ParseConnection(line, source, target)) continue;
            m_targetMap[target] = source;
            m_sourceMap[source].push_back(target);
        }
    }

    bool Mapped(const char* name) const
    {
        for (const auto& entry : m_targetMap)
            if (entry.first.CompareNoCase(name) == 0) return true;
        return false;
    }

    // The convention fields: a leading "ID" and a second "DATETIME" that no line feeds.
    void FindConventionFields(Data4* table)
    {
        m_savedFieldName = m_code.errFieldName;
        m_code.errorCode = 0;
        m_code.errFieldName = 0;
        int idNumber = TableFieldNumber(table, "ID");
        int stampNumber = TableFieldNumber(table, "DATETIME");
        m_code.errFieldName = m_savedFieldName;
        m_code.errorCode = 0;
        m_idField = idNumber == 1 && !Mapped("ID");
        m_idIsText = m_idField && FieldType(TableField(table, 1)) == 'C';
        m_stampField = stampNumber == 2 && !Mapped("DATETIME");
    }

    // Connects to the data source by name, or by the connect string when the name does not.
    bool ConnectSource(const CString& dataSource, const CString& connect)
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_odbc.env))) {
            m_odbc.env = SQL_NULL_HENV;
            m_told.Tell("Unable to establish ODBC Environment.  Exiting.");
            return false;
        }
        SQLSetEnvAttr(m_odbc.env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, m_odbc.env, &m_odbc.dbc);
        SQLRETURN rc = SQL_ERROR;
        if (!dataSource.IsEmpty()) {
            std::string name = OdbcOutgoing(dataSource);
            rc = SQLConnect(m_odbc.dbc, reinterpret_cast<SQLCHAR*>(name.data()), SQL_NTS,
                            reinterpret_cast<SQLCHAR*>(const_cast<char*>("")), SQL_NTS,
                            reinterpret_cast<SQLCHAR*>(const_cast<char*>("")), SQL_NTS);
        }
        if (rc == SQL_ERROR && !connect.IsEmpty()) {
            std::string in = OdbcOutgoing(CDatabase::DriverConnectString(connect));
            SQLCHAR out[256];
            SQLSMALLINT outLength = 0;
            rc = SQLDriverConnect(m_odbc.dbc, nullptr, reinterpret_cast<SQLCHAR*>(in.data()), SQL_NTS, out, sizeof out,
                                  &outLength, SQL_DRIVER_NOPROMPT);
        }
        if (!SQL_SUCCEEDED(rc)) {
            TellSqlErrors(m_told, rc, SQL_HANDLE_DBC, m_odbc.dbc);
            return false;
        }
        m_odbc.connected = true;
        return true;
    }

    // Asks the source for every row of its table.
    bool SelectRows(const CString& sourceTable)
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_odbc.dbc, &m_odbc.stmt))) {
            m_odbc.stmt = SQL_NULL_HSTMT;
            TellSqlErrors(m_told, SQL_ERROR, SQL_HANDLE_DBC, m_odbc.dbc);
            return false;
        }
        std::string statement = OdbcOutgoing("select * from " + QuoteOdbcIdentifier(m_odbc.dbc, sourceTable));
        SQLRETURN rc = SQLExecDirect(m_odbc.stmt, reinterpret_cast<SQLCHAR*>(statement.data()), SQL_NTS);
        if (rc != SQL_SUCCESS) TellSqlErrors(m_told, rc, SQL_HANDLE_STMT, m_odbc.stmt);
        return SQL_SUCCEEDED(rc);
    }

    // The copy of the table the records go into, emptied first when the user said so.
    bool OpenSideTable()
    {
        RemoveStaleSideTables(m_dataFolder);
        m_side = m_targetPath + kSideSuffix;
        // A script's change made while the rows go into the copy would be lost with the table.
        CString busy;
        if (!ShareTableForRebuild(m_targetPath, m_hold, &busy)) {
            m_told.Tell(busy, NoticeKind::Warning);
            return false;
        }
        errno = 0;
        if (!CopyTableFiles(m_targetPath, m_side)) {
            // The copy fails for want of space far more often than for want of the table: the
            // system's reason goes on a second line.
            const int err = errno;
            RemoveTableFiles(m_side);
            CString text;
            text.Format("Can not open database file: %s ", m_targetPath.c_str());
            if (err) text += CString("\n") + std::strerror(err);
            m_told.Tell(text);
            return false;
        }
        m_target = TableOpen(m_code, m_side);
        if (!m_target) {
            RemoveTableFiles(m_side);
            m_told.Tell(LibraryErrorText(m_code, m_code.errorCode));
            return false;
        }
        if (m_empty) {
            TableZap(m_target, 1, 1000000000L);
            TablePack(m_target);
        }
        return true;
    }

    // Which source column feeds which fields of the copy; a connected column the source does not
    // have ends the import.
    void MatchColumns()
    {
        SQLSMALLINT columnCount = 0;
        SQLNumResultCols(m_odbc.stmt, &columnCount);
        std::set<CString> described;
        for (SQLSMALLINT i = 1; i <= columnCount; ++i) {
            CString name;
            SQLSMALLINT type = 0;
            SQLULEN size = 0;
            if (!SQL_SUCCEEDED(DescribeResultColumn(m_odbc.stmt, static_cast<SQLUSMALLINT>(i), name, type, size))) {
                m_failure.Format(LoadResString(61723), DiagnosticText(SQL_HANDLE_STMT, m_odbc.stmt).c_str());
                break;
            }
            auto entry = m_sourceMap.find(name);
            if (entry == m_sourceMap.end()) continue;
            described.insert(name);
            Feed feed{static_cast<SQLUSMALLINT>(i), name, {}, {}};
            for (CString targetName : entry->second) {
                targetName.Trim();
                m_code.errFieldName = 0;
                Field4* field = TableFieldByName(m_target, targetName);
                m_code.errFieldName = m_savedFieldName;
                m_code.errorCode = 0;
                if (!field) continue;
                bool dateField = false;
                for (const CString& dateName : m_dateFields)
                    if (dateName.CompareNoCase(FieldName(field)) == 0) dateField = true;
                feed.fields.push_back(field);
                feed.asDate.push_back(dateField ||
                                      (IsDateType(type) && FieldType(field) == 'C' && FieldLength(field) == 8));
            }
            if (!feed.fields.empty()) m_feeds.push_back(std::move(feed));
        }
        // A connected column the source does not have would leave its fields empty in every row.
        for (const auto& entry : m_sourceMap) {
            if (!m_failure.IsEmpty()) break;
            if (!described.count(entry.first)) m_failure.Format(LoadResString(61727), entry.first.c_str());
        }
        m_idTarget = m_idField ? TableField(m_target, 1) : nullptr;
        m_stampTarget = m_stampField ? TableField(m_target, 2) : nullptr;
        if (m_idTarget && m_idIsText) NoteTakenTextIds();
    }

    // The sequences of text IDs the table already holds, per second: an earlier import within
    // the same second took them, and a new ID starts after the highest.
    void NoteTakenTextIds()
    {
        m_takenSequence.clear();
        for (int rc = TableTop(m_target); rc == 0 && !TableEof(m_target); rc = TableSkip(m_target, 1)) {
            const std::string_view id(FieldData(m_idTarget), static_cast<size_t>(FieldLength(m_idTarget)));
            if (id.size() < kStampLength + 2) continue;
            bool digits = true;
            for (size_t i = 0; i < kStampLength + 2; ++i)
                digits = digits && id[i] >= '0' && id[i] <= '9';
            if (!digits) continue;
            const std::string second(id.substr(0, kStampLength));
            const int sequence = (id[kStampLength] - '0') * 10 + (id[kStampLength + 1] - '0');
            auto [it, added] = m_takenSequence.emplace(second, sequence);
            if (!added && sequence > it->second) it->second = sequence;
        }
    }

    // The first sequence of `second` no record holds yet: 0, or one past the highest taken.
    int FirstFreeSequence(long long second) const
    {
        auto it = m_takenSequence.find(CDataImportRun::TimeStamp(second).str());
        return it == m_takenSequence.end() ? 0 : it->second + 1;
    }

    CString ReadFailure()
    {
        CString text;
        text.Format(LoadResString(61723), DiagnosticText(SQL_HANDLE_STMT, m_odbc.stmt).c_str());
        return text;
    }

    // Every row of the source into a new record of the copy, until the rows end or one fails.
    void CopyRows()
    {
        // One lock of the copy for all its rows; the count it ends with is checked by the flush.
        TableBatch batch(m_target);
        while (m_failure.IsEmpty()) {
            SQLRETURN rc = SQLFetch(m_odbc.stmt);
            if (rc == SQL_NO_DATA) break;
            if (!SQL_SUCCEEDED(rc)) {
                m_failure = ReadFailure();
                break;
            }
            ++m_row;
            if (m_progress) m_progress(m_row);
            TableAppendStart(m_target, 0);
            TableBlank(m_target);
            if (!FillFedFields()) break;
            FillConventionFields();
            int appended = TableAppend(m_target);
            if (appended != 0) {
                CString text;
                text.Format(LoadResString(61722), m_row, m_targetTable.c_str(),
                            AppendFailureReason(m_code, appended).c_str());
                m_failure = text;
                break;
            }
        }
    }

    // The fields of the record the source's columns feed; false when a column could not be read.
    bool FillFedFields()
    {
        for (const Feed& feed : m_feeds) {
            bool isNull = false;
            SQLRETURN getRc = SQL_SUCCESS;
            if (!ReadColumnText(m_odbc.stmt, feed.column, m_value, isNull, getRc) && !isNull) {
                m_failure = ReadFailure();
                return false;
            }
            CString text(m_value);
            const bool hadNul = DropNulCharacters(text);
            for (size_t f = 0; f < feed.fields.size(); ++f) {
                ImportValueFit fit = StoreImportValue(feed.fields[f], text, isNull, feed.asDate[f]);
                NoteStoredValue(m_notes, feed.name, feed.fields[f], fit, hadNul, m_row, text);
            }
        }
        return true;
    }

    // The running number or time-stamp ID and the time stamp of the record.
    void FillConventionFields()
    {
        if (m_idTarget && !m_idIsText) {
            m_idTarget->assignDouble(m_nextId);
            m_nextId += 1;
        }
        if (!m_stampTarget && !m_idIsText) return;
        long long now = static_cast<long long>(std::time(nullptr));
        CString stamp = CDataImportRun::TimeStamp(now);
        if (m_stampTarget) m_stampTarget->assign(stamp.view());
        if (m_idIsText) {
            // A text ID is the time stamp and a two-digit sequence within its second: rows written
            // in the same second differ. After the hundredth row of one second the IDs borrow the
            // next second, so that they stay distinct however fast the rows come.
            // A second an earlier import used goes on after its highest ID.
            if (now > m_idSecond) {
                m_idSecond = now;
                m_idSequence = FirstFreeSequence(m_idSecond);
            } else {
                ++m_idSequence;
            }
            while (m_idSequence > 99) {
                ++m_idSecond;
                m_idSequence = FirstFreeSequence(m_idSecond);
            }
            CString sequence;
            sequence.Format("%02d", m_idSequence);
            m_idTarget->assign((CDataImportRun::TimeStamp(m_idSecond) + sequence).view());
        }
    }

    // The copy takes the table's place when every row went in; otherwise it goes and the user
    // is told why.
    bool Conclude()
    {
        const int flushed = LibraryFlushAll(m_code);
        TableClose(m_target);
        if (m_failure.IsEmpty() && flushed < 0) m_failure = AppendFailureReason(m_code, flushed);
        CString why;
        if (m_failure.IsEmpty() && !ReplaceTableFiles(m_side, m_targetPath, &why, &m_hold)) m_failure = why;
        if (!m_failure.IsEmpty()) {
            RemoveTableFiles(m_side);
            m_told.Tell(m_failure, NoticeKind::Warning);
            return false;
        }
        return true;
    }

    const CString& m_dataFolder;
    const CString& m_targetTable;
    const CString m_targetPath;
    CUserRequests& m_requests;
    CUserResult m_told;
    const bool m_deleteAll;
    const std::function<void(long)>& m_progress;
    Code4& m_code;
    int m_savedFieldName = 0;

    bool m_empty = false; // the user agreed to empty the table first
    std::map<CString, CString> m_targetMap;
    std::map<CString, std::vector<CString>> m_sourceMap;
    bool m_idField = false, m_idIsText = false, m_stampField = false;
    double m_nextId = 1;
    std::vector<CString> m_dateFields;

    OdbcSession m_odbc;
    CString m_side;
    TableFileLock m_hold; // shared while the rows go into the copy
    Data4* m_target = nullptr;
    std::vector<Feed> m_feeds;
    Field4* m_idTarget = nullptr;
    Field4* m_stampTarget = nullptr;

    CString m_failure;
    std::string m_value; // reused for every value read
    long m_row = 0;
    long long m_idSecond = -1;
    int m_idSequence = 0;
    static constexpr size_t kStampLength = 14; // "%04d%02d%02d%02d%02d%02d"
    std::unordered_map<std::string, int> m_takenSequence;
    std::vector<CConversionNote> m_notes;
};

} // namespace

CUserResult CDataImportRun::ImportData(CString dataSource, CString sourceTable, CString connect,
                                       const CString& targetTable, const std::vector<CString>& connections)
{
    m_written = 0;
    m_conversionMessages.clear();
    CImportJob job(m_strDataFolder, targetTable, m_requests, m_bDeleteAll, m_progress);
    const bool imported = job.Run(dataSource, sourceTable, connect, connections);
    CUserResult told = job.TakeTold();
    if (!imported) return told.Fail();
    m_written = job.Written();
    m_conversionMessages = job.Messages();
    for (const CString& message : m_conversionMessages)
        told.Tell(message, NoticeKind::Information);
    return told;
}

std::vector<CString> MapExactFields(const std::vector<CString>& sourceColumns, const std::vector<CString>& targetFields)
{
    std::vector<CString> lines;
    std::vector<bool> used(targetFields.size(), false);
    for (const CString& source : sourceColumns)
        for (size_t t = 0; t < targetFields.size(); ++t) {
            if (used[t] || targetFields[t].CompareNoCase(source) != 0) continue;
            used[t] = true;
            CString line;
            line.Format("%s <==> %s", source.c_str(), targetFields[t].c_str());
            lines.push_back(line);
            break;
        }
    return lines;
}
