/*
 * Copies the rows of an ODBC table into a dBase table, following connection lines that pair a
 * source column with a target field. The rows go into a side copy of the target, which replaces
 * the real files only after all rows are appended, flushed and closed, so a failed run leaves the
 * target as it was. Problems before the side copy is open return at once; later ones are collected
 * in one failure text that ends the loop and leads to a common clean-up. Values that were cut or
 * refused do not stop the run but are counted per column and field and told at the end.
 * MapExactFields builds connection lines by equal names.
 */
#include "data/ImportRun.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <set>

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
#include "platform/dbase/TableLibrary.h"
#include "platform/odbc/Database.h"
#include "platform/odbc/OdbcText.h"

namespace {

// The copy the records go into; a "_def" name keeps it out of the table listings while it lives.
const char* const kSideSuffix = "_IMP_DEF";

// Tells ODBC diagnostics, joined into texts of at most 79 characters.
void ShowSqlErrors(CUserPrompt& prompt, SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle)
{
    std::vector<CString> records = OdbcDiagnostics(handleType, handle);
    CString text;
    UINT icon = rc == SQL_SUCCESS_WITH_INFO ? MB_ICONINFORMATION : MB_ICONEXCLAMATION;
    for (const CString& record : records) {
        // The 1 is the line break between two records: 40 and 38 characters still share a box
        // (79), 50 and 30 do not (81). A single record above 79 is shown whole in a box of its
        // own.
        if (!text.IsEmpty() && text.GetLength() + 1 + record.GetLength() > 79) {
            prompt.AskText(text, MB_OK | icon);
            text.Empty();
        }
        text += (text.IsEmpty() ? "" : "\n") + record;
    }
    if (!text.IsEmpty()) prompt.AskText(text, MB_OK | icon);
}

CString DiagnosticText(SQLSMALLINT handleType, SQLHANDLE handle)
{
    CString text;
    for (const CString& record : OdbcDiagnostics(handleType, handle))
        text += (text.IsEmpty() ? "" : "\n") + record;
    // Callers put this into a sentence, so it must not be empty.
    return text.IsEmpty() ? CString("no reason was given") : text;
}

// ODBC handles freed in the right order whatever way the run ends.
struct OdbcSession
{
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    bool connected = false;
    // ODBC wants the statement freed before the disconnect, and the connection before the
    // environment. Handles still null are skipped, which lets the run return from any step.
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
    // Drivers may report dates with the ODBC 2 or the ODBC 3 codes, so both are accepted.
    return type == SQL_DATE || type == SQL_TIMESTAMP || type == SQL_TYPE_DATE || type == SQL_TYPE_TIMESTAMP;
}

// The fields whose dictionary type is "Date": text fields that hold YYYYMMDD.
std::vector<CString> DateFieldsOf(const CString& table)
{
    std::vector<CString> names;
    CString dictionary = table + "_DEF";
    // A table without a dictionary simply has no known date fields; the import goes on.
    if (!CanOpenDbfTable(dictionary)) return names;
    Data4* file = TableOpen(GetSharedCode4(), dictionary);
    if (!file) return names;
    Field4* name = TableFieldByName(file, "NAME");
    Field4* type = TableFieldByName(file, "TYPE");
    // Field contents are padded to the field's width with no end mark, so they are taken by length
    // and trimmed before comparing.
    if (name && type)
        for (int rc = TableTop(file); rc == 0 && !TableEof(file); rc = TableSkip(file, 1))
            if (CString(FieldData(type), FieldLength(type)).Trim().CompareNoCase("Date") == 0)
                names.push_back(CString(FieldData(name), FieldLength(name)).Trim());
    TableClose(file);
    return names;
}

// The copies that imports killed half-way left in the data folder (any target's): only those
// last changed before this program started, so that an import running elsewhere keeps its own.
void RemoveStaleSideTables(const CString& dataFolder)
{
    const CString suffix = CString(kSideSuffix) + ".";
    for (const CString& name : ListFolder(dataFolder, "*", ListKind::Files)) {
        // Where the suffix starts if the name ends in it plus a three-letter extension. For
        // "ORDERS_IMP_DEF.dbf", 18 - 9 - 3 gives 6. A result of 0 would mean no table name in
        // front, and such a file is left alone.
        const int at = name.GetLength() - suffix.GetLength() - 3;
        if (at <= 0 || name.Mid(at, suffix.GetLength()).CompareNoCase(suffix) != 0) continue;
        const CString extension = name.Mid(at + suffix.GetLength());
        if (extension.CompareNoCase("dbf") != 0 && extension.CompareNoCase("fpt") != 0 &&
            extension.CompareNoCase("cdx") != 0)
            continue;
        long long size = 0, modified = 0;
        // A file whose times cannot be read is kept.
        if (GetFileInfo(dataFolder + name, size, modified) && modified < ProcessStartTime())
            RemoveFile(dataFolder + name);
    }
}

bool CopyTableFiles(const CString& from, const CString& to)
{
    CString fromDbf = TableDbfPath(from);
    CString toDbf = TableDbfPath(to);
    // Clears older files under the new name first, so that a leftover memo or index cannot end up
    // beside a table it does not belong to.
    RemoveTableFiles(to);
    CString memo = MemoPathOf(fromDbf, true);
    CString index = IndexPathOf(fromDbf, true);
    if (!memo.IsEmpty() && !CopyFileKeepStatus(memo, MemoPathOf(toDbf, false), FALSE, FALSE)) return false;
    if (!index.IsEmpty() && !CopyFileKeepStatus(index, IndexPathOf(toDbf, false), FALSE, FALSE)) return false;
    // The dbf goes last, after its memo and index are in place.
    return CopyFileKeepStatus(fromDbf, toDbf, FALSE, FALSE) != 0;
}

// Why the table refused a record or its writing, never "No error": a refusal the library
// reports as a result rather than an error code still has its reason.
CString AppendFailureReason(Code4& code, int result)
{
    if (result == r4unique || result == r4uniqueContinue)
        return "another record already has this value in a field whose values must differ";
    // A negative result is itself an error code and comes first, then the library's stored error,
    // and last a positive result such as a lock or end-of-file status.
    int reason = result < 0 ? result : code.errorCode;
    if (reason == 0) reason = result;
    if (reason == 0) return "the table could not be written";
    return LibraryErrorText(code, reason);
}

} // namespace

CDataImportRun::CDataImportRun(const CString& dataFolder, CUserPrompt& prompt)
    : m_strDataFolder(dataFolder), m_prompt(prompt)
{
}

// Takes lines in the form MapExactFields writes. In "NAME <==> CUST" the "<" is at 5, so the
// source is the first 5 characters less the space, and the ">" is at 8, so the target starts at
// 10. A line without "<" is refused; one without ">" has an empty target.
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
    // Fourteen digits in local time: 5 March 2024, 14:07:09 gives "20240305140709". The tm
    // structure counts years from 1900 and months from 0.
    text.Format("%04d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                local.tm_min, local.tm_sec);
    return text;
}

BOOL CDataImportRun::ImportData(CString dataSource, CString sourceTable, CString connect, const CString& targetTable,
                                const std::vector<CString>& connections)
{
    // Reset first, so that a run that fails does not show the results of the one before.
    m_written = 0;
    m_conversionMessages.clear();
    Code4& code = GetSharedCode4();
    const CString targetPath = m_strDataFolder + targetTable;

    // 1. The target must open.
    Data4* table = TableOpen(code, targetPath);
    if (!table || code.errorCode < 0) {
        CString text;
        text.Format("Can not open database file: %s ", targetPath.c_str());
        m_prompt.AskText(text, MB_OK);
        return FALSE;
    }
    bool empty = false;
    if (m_bDeleteAll && TableRecordCount(table) > 0) {
        CString text;
        text.Format("The file \"%s\" contains data.\nDo you really want to remove all the records\nbefore the new "
                    "records are copied?",
                    targetPath.c_str());
        // Answering No does not cancel the import; the new records are then added to the old ones.
        // Nothing is removed yet: the flag is acted on later, in the side copy.
        empty = m_prompt.AskText(text, MB_YESNO) == IDYES;
    }
    if (connections.empty()) {
        TableClose(table);
        m_prompt.AskText("User didn't assign any fields to import.", MB_OK);
        return FALSE;
    }

    // 2. The connection lines: target -> source, and source -> its targets.
    std::map<CString, CString> targetMap;
    std::map<CString, std::vector<CString>> sourceMap;
    for (const CString& line : connections) {
        CString source, target;
        if (!ParseConnection(line, source, target)) continue;
        // The first map answers whether a field is connected at all. The second lets one source
        // column feed several fields.
        targetMap[target] = source;
        sourceMap[source].push_back(target);
    }
    auto mapped = [&](const char* name) {
        for (const auto& entry : targetMap)
            if (entry.first.CompareNoCase(name) == 0) return true;
        return false;
    };

    // 3. The convention fields.
    int savedFieldName = code.errFieldName;
    code.errorCode = 0;
    // Both fields are optional, so the library's complaint about unknown field names is switched
    // off for the lookup, and any error it left is cleared before the old setting returns.
    code.errFieldName = 0;
    int idNumber = TableFieldNumber(table, "ID");
    int stampNumber = TableFieldNumber(table, "DATETIME");
    code.errFieldName = savedFieldName;
    code.errorCode = 0;
    // The import fills ID only as the first field and DATETIME only as the second, and only if no
    // connection line supplies them. Elsewhere in the table they are ordinary fields.
    const bool idField = idNumber == 1 && !mapped("ID");
    const bool idIsText = idField && FieldType(TableField(table, 1)) == 'C';
    const bool stampField = stampNumber == 2 && !mapped("DATETIME");
    // Closed here because the steps below work on the table by its path and copy its files.
    TableClose(table);
    double nextId = 1;
    // Numbering goes on from the table's present values. After emptying, or when the value found
    // is below 1, it starts at 1.
    if (idField && !idIsText && !empty) nextId = GetHighestFieldValue(targetPath, "ID", m_prompt);
    if (nextId < 1) nextId = 1;
    std::vector<CString> dateFields = DateFieldsOf(targetPath);

    // 4. The source.
    OdbcSession odbc;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &odbc.env))) {
        odbc.env = SQL_NULL_HENV;
        m_prompt.AskText("Unable to establish ODBC Environment.  Exiting.", MB_OK);
        return FALSE;
    }
    // The ODBC version has to be set before a connection handle is allocated from the environment.
    SQLSetEnvAttr(odbc.env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, odbc.env, &odbc.dbc);
    // Starting as an error lets an empty data source name go straight to the connect string below.
    // With a name given, the connect string is tried only if SQLConnect fails.
    SQLRETURN rc = SQL_ERROR;
    if (!dataSource.IsEmpty()) {
        std::string name = OdbcOutgoing(dataSource);
        rc = SQLConnect(odbc.dbc, reinterpret_cast<SQLCHAR*>(name.data()), SQL_NTS,
                        reinterpret_cast<SQLCHAR*>(const_cast<char*>("")), SQL_NTS,
                        reinterpret_cast<SQLCHAR*>(const_cast<char*>("")), SQL_NTS);
    }
    if (rc == SQL_ERROR && !connect.IsEmpty()) {
        std::string in = OdbcOutgoing(CDatabase::DriverConnectString(connect));
        SQLCHAR out[256];
        SQLSMALLINT outLength = 0;
        rc = SQLDriverConnect(odbc.dbc, nullptr, reinterpret_cast<SQLCHAR*>(in.data()), SQL_NTS, out, sizeof out,
                              &outLength, SQL_DRIVER_NOPROMPT);
    }
    if (!SQL_SUCCEEDED(rc)) {
        ShowSqlErrors(m_prompt, rc, SQL_HANDLE_DBC, odbc.dbc);
        return FALSE;
    }
    // From here on the session's destructor must disconnect before it frees the handle.
    odbc.connected = true;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, odbc.dbc, &odbc.stmt))) {
        odbc.stmt = SQL_NULL_HSTMT;
        ShowSqlErrors(m_prompt, SQL_ERROR, SQL_HANDLE_DBC, odbc.dbc);
        return FALSE;
    }
    // The quoting needs the open connection, since the quote character depends on the driver. All
    // columns are selected, and the wanted ones are picked out by name later.
    std::string statement = OdbcOutgoing("select * from " + QuoteOdbcIdentifier(odbc.dbc, sourceTable));
    rc = SQLExecDirect(odbc.stmt, reinterpret_cast<SQLCHAR*>(statement.data()), SQL_NTS);
    // SQL_SUCCESS_WITH_INFO shows its messages and carries on; real failures are shown and then
    // end the run.
    if (rc != SQL_SUCCESS) ShowSqlErrors(m_prompt, rc, SQL_HANDLE_STMT, odbc.stmt);
    if (!SQL_SUCCEEDED(rc)) return FALSE;

    // 5. The copy of the table the records go into.
    RemoveStaleSideTables(m_strDataFolder);
    const CString side = targetPath + kSideSuffix;
    // Cleared so that an old error is not reported as the reason for this one.
    errno = 0;
    if (!CopyTableFiles(targetPath, side)) {
        // The copy fails for want of space far more often than for want of the table: the
        // system's reason goes on a second line.
        const int err = errno;
        // Removes a partly made copy. The error number was saved above because this call may
        // change it.
        RemoveTableFiles(side);
        CString text;
        text.Format("Can not open database file: %s ", targetPath.c_str());
        if (err) text += CString("\n") + std::strerror(err);
        m_prompt.AskText(text, MB_OK);
        return FALSE;
    }
    Data4* target = TableOpen(code, side);
    if (!target) {
        RemoveTableFiles(side);
        m_prompt.AskText(LibraryErrorText(code, code.errorCode), MB_OK);
        return FALSE;
    }
    // Empties the side copy only. The target keeps its records until the files are exchanged, so a
    // later failure loses nothing.
    if (empty) {
        TableZap(target, 1, 1000000000L);
        TablePack(target);
    }

    // Which source column feeds which fields.
    struct Feed
    {
        // The two vectors run in parallel, one entry per fed field. The field pointers belong to
        // the open side table and are not valid after it is closed.
        SQLUSMALLINT column;
        CString name;
        std::vector<Field4*> fields;
        std::vector<bool> asDate;
    };
    std::vector<Feed> feeds;
    CString failure;
    SQLSMALLINT columnCount = 0;
    SQLNumResultCols(odbc.stmt, &columnCount);
    std::set<CString> described;
    for (SQLSMALLINT i = 1; i <= columnCount; ++i) {
        CString name;
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        if (!SQL_SUCCEEDED(DescribeResultColumn(odbc.stmt, static_cast<SQLUSMALLINT>(i), name, type, size))) {
            // Recorded instead of returned: the side table is open by now, and the end of the
            // function closes and removes it.
            failure.Format(LoadResString(61723), DiagnosticText(SQL_HANDLE_STMT, odbc.stmt).c_str());
            break;
        }
        auto entry = sourceMap.find(name);
        if (entry == sourceMap.end()) continue;
        described.insert(name);
        Feed feed{static_cast<SQLUSMALLINT>(i), name, {}, {}};
        for (CString targetName : entry->second) {
            targetName.Trim();
            code.errFieldName = 0;
            Field4* field = TableFieldByName(target, targetName);
            code.errFieldName = savedFieldName;
            code.errorCode = 0;
            // A connected field that the table does not have is passed over; the column still
            // counts as described.
            if (!field) continue;
            bool dateField = false;
            for (const CString& dateName : dateFields)
                if (dateName.CompareNoCase(FieldName(field)) == 0) dateField = true;
            feed.fields.push_back(field);
            // A value is stored as a date if the dictionary calls the field a date, or if a date
            // column meets a text field of exactly 8 characters, the length of YYYYMMDD.
            feed.asDate.push_back(dateField ||
                                  (IsDateType(type) && FieldType(field) == 'C' && FieldLength(field) == 8));
        }
        if (!feed.fields.empty()) feeds.push_back(std::move(feed));
    }
    // A connected column the source does not have would leave its fields empty in every row.
    for (const auto& entry : sourceMap) {
        if (!failure.IsEmpty()) break;
        if (!described.count(entry.first)) failure.Format(LoadResString(61727), entry.first.c_str());
    }
    Field4* idTarget = idField ? TableField(target, 1) : nullptr;
    Field4* stampTarget = stampField ? TableField(target, 2) : nullptr;

    // 6. The rows.
    std::vector<CConversionNote> notes;
    // Finds or starts the note for one column and field pair. The reference points into the vector
    // and may go stale when a later call adds a note, so it must be used before the next call.
    auto note = [&](const CString& column, Field4* field) -> CConversionNote& {
        for (CConversionNote& n : notes)
            if (n.column == column && n.field == FieldName(field)) return n;
        CConversionNote n;
        n.column = column;
        n.field = FieldName(field);
        n.fieldWidth = FieldLength(field);
        n.fieldType = CString(FieldType(field));
        notes.push_back(n);
        return notes.back();
    };
    std::string value;
    long row = 0;
    // A text ID is the time stamp and a two-digit sequence within its second: rows written in
    // the same second differ. After the hundredth row of one second the IDs borrow the next
    // second, so that they stay distinct however fast the rows come.
    long long idSecond = -1;
    int idSequence = 0;
    // A failure while matching the columns skips the loop entirely and goes on to the clean-up.
    while (failure.IsEmpty()) {
        rc = SQLFetch(odbc.stmt);
        if (rc == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(rc)) {
            CString text;
            text.Format(LoadResString(61723), DiagnosticText(SQL_HANDLE_STMT, odbc.stmt).c_str());
            failure = text;
            break;
        }
        ++row;
        if (m_progress) m_progress(row);
        TableAppendStart(target, 0);
        // Blanked so that fields without a source stay empty instead of keeping what the record
        // buffer held before.
        TableBlank(target);
        // The feeds were built in rising column order, and some drivers allow unbound columns to
        // be read only in that order.
        for (const Feed& feed : feeds) {
            bool isNull = false;
            SQLRETURN getRc = SQL_SUCCESS;
            // A null may come back as an unsuccessful read, so only a failure without the null
            // flag stops the run.
            if (!ReadColumnText(odbc.stmt, feed.column, value, isNull, getRc) && !isNull) {
                CString text;
                text.Format(LoadResString(61723), DiagnosticText(SQL_HANDLE_STMT, odbc.stmt).c_str());
                failure = text;
                break;
            }
            CString text(value);
            const bool hadNul = DropNulCharacters(text);
            for (size_t f = 0; f < feed.fields.size(); ++f) {
                ImportValueFit fit = StoreImportValue(feed.fields[f], text, isNull, feed.asDate[f]);
                // Counted for each field fed, even when the remaining text was stored in full.
                if (hadNul) ++note(feed.name, feed.fields[f]).nulValues;
                if (fit == ImportValueFit::kStored) continue;
                CConversionNote& n = note(feed.name, feed.fields[f]);
                if (fit == ImportValueFit::kCut) {
                    // The old count is tested, so the row and value kept as the example are those
                    // of the first refusal.
                    ++n.cut;
                } else if (n.refused++ == 0) {
                    n.firstRefusedRow = row;
                    n.firstRefusedValue = text;
                }
            }
        }
        // The break above leaves only the loop over the feeds. This one ends the run before a
        // half-filled record is appended.
        if (!failure.IsEmpty()) break;
        if (idTarget && !idIsText) {
            idTarget->assignDouble(nextId);
            nextId += 1;
        }
        if (stampTarget || idIsText) {
            long long now = static_cast<long long>(std::time(nullptr));
            CString stamp = TimeStamp(now);
            if (stampTarget) stampTarget->assign(stamp.view());
            if (idIsText) {
                if (now > idSecond) {
                    idSecond = now;
                    idSequence = 0;
                } else if (++idSequence > 99) {
                    ++idSecond;
                    idSequence = 0;
                }
                CString sequence;
                sequence.Format("%02d", idSequence);
                idTarget->assign((TimeStamp(idSecond) + sequence).view());
            }
        }
        int appended = TableAppend(target);
        // Positive results count as failures too, for example a value refused by a unique index.
        if (appended != 0) {
            CString text;
            text.Format(LoadResString(61722), row, targetTable.c_str(), AppendFailureReason(code, appended).c_str());
            failure = text;
            break;
        }
    }
    // Flushed before closing to learn of a write error while it can still stop the exchange. An
    // earlier failure keeps its own message.
    const int flushed = LibraryFlushAll(code);
    TableClose(target);
    if (failure.IsEmpty() && flushed < 0) failure = AppendFailureReason(code, flushed);
    CString why;
    // The one step that changes the real table. It needs the side table closed, and it is not
    // tried after any failure.
    if (failure.IsEmpty() && !ReplaceTableFiles(side, targetPath, &why)) failure = why;
    if (!failure.IsEmpty()) {
        RemoveTableFiles(side);
        m_prompt.AskText(failure, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Set only now, so the count does not include rows of a run whose copy was thrown away.
    m_written = row;
    m_conversionMessages = ConversionMessages(notes);
    for (const CString& message : m_conversionMessages)
        m_prompt.AskText(message, MB_OK | MB_ICONINFORMATION);
    return TRUE;
}

std::vector<CString> MapExactFields(const std::vector<CString>& sourceColumns, const std::vector<CString>& targetFields)
{
    std::vector<CString> lines;
    std::vector<bool> used(targetFields.size(), false);
    for (const CString& source : sourceColumns)
        for (size_t t = 0; t < targetFields.size(); ++t) {
            // Each target is given out once, whatever its letter case: for the sources "Name" and
            // "NAME" and one target "NAME", the first source gets it and the second gets no line.
            if (used[t] || targetFields[t].CompareNoCase(source) != 0) continue;
            used[t] = true;
            CString line;
            // ParseConnection relies on this exact spacing, one space on either side of the arrow.
            line.Format("%s <==> %s", source.c_str(), targetFields[t].c_str());
            lines.push_back(line);
            break;
        }
    return lines;
}
