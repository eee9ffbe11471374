// The scripts' tables by name, and the statements that change them: a table is found inside the
// web's data folder only; insert, update and delete write it through the table library while
// they hold its write lock.

#include "runtime/QuibTables.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/dbase/DbaseCodes.h"
#include "platform/dbase/DbfHeader.h"
#include "platform/dbase/DbfShared.h"
#include "platform/dbase/TableLibrary.h"
#include "runtime/QuibTablesDetail.h"
#include "runtime/QuibValue.h"

using namespace QuibTablesDetail;

namespace {

constexpr const char* kDuplicate = "a record with that key exists already";

bool IsBareName(const std::string& name)
{
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

std::string RealFolder(const std::string& path)
{
    char real[PATH_MAX];
    if (!realpath(path.c_str(), real)) return std::string();
    return real;
}

bool Within(const std::string& folder, const std::string& path)
{
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              (folder.back() == '/' || path[folder.size()] == '/'));
}

} // namespace

namespace QuibTablesDetail {

void TrimValue(std::string_view raw, char type, std::string& out)
{
    size_t e = raw.size();
    while (e > 0 && (raw[e - 1] == ' ' || raw[e - 1] == '\0'))
        --e;
    size_t b = 0;
    if (type != 'C' && type != 'M')
        while (b < e && raw[b] == ' ')
            ++b;
    out.assign(raw.data() + b, e - b);
}

std::vector<std::string> SplitList(const std::string& text)
{
    // Commas inside quotes belong to the value.
    std::vector<std::string> out;
    std::string current;
    char quote = 0;
    for (char c : text) {
        if (quote) {
            current += c;
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
            current += c;
        } else if (c == ',') {
            out.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    out.push_back(current);
    for (std::string& s : out) {
        size_t b = s.find_first_not_of(" \t\r\n");
        size_t e = s.find_last_not_of(" \t\r\n");
        s = b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    }
    if (out.size() == 1 && out[0].empty()) out.clear();
    // A trailing comma ("A, B, ") leaves an empty last item, which names nothing.
    if (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

int Prepare(const QuibTableRef& ref, std::string& path, std::string& error)
{
    int code = 0;
    if (!ResolveQuibTable(ref, path, code, error)) return code;
    return 0;
}

} // namespace QuibTablesDetail

namespace {

// The value of one column of the current record.
void ReadColumn(Data4* table, const std::vector<char>& types, int i, std::string& value)
{
    Field4* f = TableField(table, i + 1);
    if (types[static_cast<size_t>(i)] == 'M' || types[static_cast<size_t>(i)] == 'G') {
        Field4memo memo(*f);
        TrimValue(std::string_view(memo.ptr(), memo.len()), 'M', value);
    } else {
        TrimValue(std::string_view(FieldData(f), static_cast<size_t>(FieldLength(f))), FieldType(f), value);
    }
}

// The values of the current record, by column.
void ReadRow(Data4* table, const std::vector<char>& types, std::vector<std::string>& row)
{
    const int n = static_cast<int>(types.size());
    row.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        ReadColumn(table, types, i, row[static_cast<size_t>(i)]);
}

struct OpenedTable
{
    Code4 code;
    Data4* table = nullptr;
    std::vector<std::string> names;
    std::vector<char> types;
};

// Opened only while the request holds the table's write lock (LockForWriting): the library takes
// none of its own, which on its own descriptor would wait for this one.
int OpenTable(const std::string& path, bool withIndex, OpenedTable& t, std::string& error)
{
    LibraryInit(t.code);
    t.code.lockHeld = 1;
    t.code.autoOpen = withIndex ? 1 : 0;
    t.code.errOpen = 1;
    t.table = TableOpen(t.code, path.c_str());
    if (!t.table) {
        int rc = t.code.errorCode < 0 ? t.code.errorCode : -60;
        error = t.code.lastDetail();
        return rc;
    }
    for (int i = 1; i <= TableFieldCount(t.table); ++i) {
        Field4* f = TableField(t.table, i);
        t.names.push_back(Upper(FieldName(f)));
        t.types.push_back(FieldType(f));
    }
    return 0;
}

// ":name", 'text', "text" or a number.
bool ValueOf(const std::string& item, const QuibBinder& binder, std::string& value)
{
    if (item.size() >= 2 && item[0] == ':') {
        std::string name = item.substr(1);
        for (char c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
        value = binder ? binder(name) : std::string();
        return true;
    }
    if (item.size() >= 2 && (item[0] == '\'' || item[0] == '"') && item.back() == item[0]) {
        value = item.substr(1, item.size() - 2);
        return true;
    }
    double d;
    if (ParseQuibNumber(item, d)) {
        value = item;
        return true;
    }
    return false;
}

// Field numbers and values of an assignment list, or a code.
int AssignmentList(const OpenedTable& t, const std::string& fields, const std::string& values,
                   const QuibBinder& binder, std::vector<int>& columns, std::vector<std::string>& bound,
                   std::string& error)
{
    std::vector<std::string> names = SplitList(fields);
    std::vector<std::string> items = SplitList(values);
    if (names.size() != items.size() || names.empty()) {
        error = "the field list and the value list differ in length";
        return kQuibSqlBadClause;
    }
    for (size_t i = 0; i < names.size(); ++i) {
        int column = -1;
        for (size_t c = 0; c < t.names.size(); ++c)
            if (strcasecmp(t.names[c].c_str(), names[i].c_str()) == 0) column = static_cast<int>(c);
        if (column < 0) {
            error = "the table has no field " + names[i];
            return kQuibSqlBadField;
        }
        std::string value;
        if (!ValueOf(items[i], binder, value)) {
            error = "a value that is not :NAME, a quoted text or a number: " + items[i];
            return kQuibSqlBadClause;
        }
        columns.push_back(column);
        bound.push_back(std::move(value));
    }
    return 0;
}

int AssignFields(OpenedTable& t, const std::vector<int>& columns, const std::vector<std::string>& values,
                 std::string& error)
{
    for (size_t i = 0; i < columns.size(); ++i) {
        Field4* f = TableField(t.table, columns[i] + 1);
        int rc = 0;
        double number = 0;
        char type = t.types[static_cast<size_t>(columns[i])];
        if (type == 'M') {
            Field4memo memo(*f);
            rc = memo.assign(values[i]);
        } else if ((type == 'N' || type == 'F') && ParseQuibNumber(values[i], number)) {
            // A number takes the field's decimals, as the desktop program writes it.
            rc = f->assignDouble(number);
        } else {
            rc = f->assign(values[i]);
        }
        if (rc < 0) {
            error = "the value for " + t.names[static_cast<size_t>(columns[i])] + " cannot be stored";
            return rc;
        }
    }
    return 0;
}

// Walks the live records that match, calling visit(row) on each (the table positioned on it).
template <class Visit>
int WalkMatches(OpenedTable& t, const QuibWhere& where, Visit visit)
{
    // Only the columns the clause reads are read for every record, straight from the file's
    // record blocks; a match is then read whole (memos included) through the table.
    std::vector<std::string> row(t.types.size());
    const std::vector<int> columns = where.Columns();
    bool memoColumn = false;
    for (int c : columns)
        memoColumn = memoColumn || t.types[static_cast<size_t>(c)] == 'M' || t.types[static_cast<size_t>(c)] == 'G';
    std::vector<long> matches;
    if (!memoColumn) {
        TableTop(t.table);
        const DbfHeader& header = t.table->header();
        bool ok = t.table->shared().ForEachRecord([&](uint32_t recno, const unsigned char* record) {
            if (record[0] == '*') return;
            for (int c : columns) {
                const DbfField& f = header.fields[static_cast<size_t>(c)];
                TrimValue(std::string_view(reinterpret_cast<const char*>(record) + f.offset,
                                           static_cast<size_t>(f.length)),
                          f.type, row[static_cast<size_t>(c)]);
            }
            if (where.Matches(row)) matches.push_back(static_cast<long>(recno));
        });
        if (!ok) return t.code.error(e4read, "the table's records could not be read");
        for (long recno : matches) {
            if (TableGo(t.table, recno) != 0) continue;
            ReadRow(t.table, t.types, row);
            if (!visit(row)) break;
        }
        return t.code.errorCode < 0 ? t.code.errorCode : 0;
    }
    for (int rc = TableTop(t.table); rc == 0; rc = TableSkip(t.table, 1)) {
        if (TableIsDeleted(t.table)) continue;
        for (int c : columns)
            ReadColumn(t.table, t.types, c, row[static_cast<size_t>(c)]);
        if (!where.Matches(row)) continue;
        ReadRow(t.table, t.types, row);
        if (!visit(row)) break;
    }
    return t.code.errorCode < 0 ? t.code.errorCode : 0;
}

} // namespace

bool ResolveQuibTable(const QuibTableRef& ref, std::string& path, int& code, std::string& error)
{
    code = kQuibSqlBadName;
    if (!IsBareName(ref.table)) {
        error = "a table is named by its bare name: " + ref.table.substr(0, 80);
        return false;
    }
    std::string web = RealFolder(ref.webFolder);
    if (web.empty()) {
        error = "the web folder cannot be found";
        return false;
    }
    std::string dataDir = ref.dataDir;
    for (char& c : dataDir)
        if (c == '\\') c = '/';
    std::string data;
    if (!dataDir.empty() && dataDir[0] == '/') {
        // The desktop program writes the data folder's full path on its own machine. Inside this
        // web it is taken as it stands; anywhere else (the web was published) the folder of that
        // name in the web is meant.
        data = RealFolder(dataDir);
        if (data.empty() || !Within(web, data)) {
            while (dataDir.size() > 1 && dataDir.back() == '/')
                dataDir.pop_back();
            data = RealFolder(web + "/" + dataDir.substr(dataDir.rfind('/') + 1));
        }
    } else {
        data = RealFolder(web + "/" + dataDir);
    }
    if (data.empty() || !Within(web, data)) {
        error = "the data folder must lie inside the web";
        return false;
    }
    // Tables were named without regard to case.
    std::string wanted = ref.table + ".dbf";
    DIR* dir = opendir(data.c_str());
    if (!dir) {
        error = "the data folder cannot be read";
        return false;
    }
    std::string found;
    while (dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, wanted.c_str()) == 0) {
            found = entry->d_name;
            if (found == wanted) break;
        }
    }
    closedir(dir);
    if (found.empty()) {
        code = -60;
        error = "no table " + ref.table;
        return false;
    }
    path = data + "/" + found;
    std::string real = RealFolder(path);
    struct stat info {};
    if (real.empty() || !Within(data, real) || stat(real.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "the table file must lie inside the data folder";
        return false;
    }
    path = real;
    code = 0;
    return true;
}

int QuibInsert(const QuibTableRef& ref, const std::string& fields, const std::string& values,
               const QuibBinder& binder, const QuibTableLimits& limits, std::string& error)
{
    std::string path;
    if (int rc = Prepare(ref, path, error)) return rc;
    std::unique_lock<std::timed_mutex> guard;
    TableLock lock;
    if (!LockForWriting(guard, lock, path, limits.lockWaitMs)) {
        error = kBusy;
        return kQuibSqlLocked;
    }
    OpenedTable t;
    if (int rc = OpenTable(path, true, t, error)) return rc;
    std::vector<int> columns;
    std::vector<std::string> bound;
    if (int rc = AssignmentList(t, fields, values, binder, columns, bound, error)) return rc;
    int rc = TableAppendStart(t.table);
    if (rc < 0) {
        error = t.code.lastDetail();
        return rc;
    }
    TableBlank(t.table);
    if ((rc = AssignFields(t, columns, bound, error)) < 0) return rc;
    rc = TableAppend(t.table);
    if (rc == 0) rc = TableFlush(t.table);
    if (rc != 0) {
        if (rc == r4unique) {
            error = kDuplicate;
            return kQuibSqlDuplicate;
        }
        error = t.code.lastDetail();
        return rc < 0 ? rc : -rc;
    }
    rc = TableClose(t.table);
    t.table = nullptr;
    if (rc < 0) error = "the table could not be closed";
    return rc < 0 ? rc : 0;
}

namespace {
// The table an update or a delete changes: its where-clause bound, the engine and the table
// locked, and the table open for writing while the target lives.
struct ChangeTarget
{
    std::unique_lock<std::timed_mutex> guard;
    TableLock lock;
    OpenedTable table;
    QuibWhere where;
};

int OpenChangeTarget(const QuibTableRef& ref, const std::string& whereText, const QuibBinder& binder,
                     const QuibTableLimits& limits, ChangeTarget& target, std::string& error)
{
    if (!target.where.Parse(whereText, error)) return kQuibSqlBadClause;
    std::string path;
    if (int rc = Prepare(ref, path, error)) return rc;
    if (!LockForWriting(target.guard, target.lock, path, limits.lockWaitMs)) {
        error = kBusy;
        return kQuibSqlLocked;
    }
    if (int rc = OpenTable(path, true, target.table, error)) return rc;
    if (!target.where.Bind(target.table.names, target.table.types, binder, error)) return kQuibSqlBadField;
    return 0;
}

// The record numbers that match, chosen before any change, so that a change never makes a record
// match.
int MatchingRecords(ChangeTarget& target, std::vector<long>& matches)
{
    OpenedTable& t = target.table;
    return WalkMatches(t, target.where, [&](const std::vector<std::string>&) {
        matches.push_back(TableRecordNumber(t.table));
        return true;
    });
}
} // namespace

int QuibUpdate(const QuibTableRef& ref, const std::string& fields, const std::string& values,
               const std::string& whereText, const QuibBinder& binder, const QuibTableLimits& limits, long& count,
               std::string& error)
{
    count = 0;
    ChangeTarget target;
    if (int rc = OpenChangeTarget(ref, whereText, binder, limits, target, error)) return rc;
    OpenedTable& t = target.table;
    std::vector<int> columns;
    std::vector<std::string> bound;
    if (int rc = AssignmentList(t, fields, values, binder, columns, bound, error)) return rc;
    std::vector<long> matches;
    int rc = MatchingRecords(target, matches);
    if (rc < 0) return rc;
    for (long recno : matches) {
        if ((rc = TableGo(t.table, recno)) != 0) return rc < 0 ? rc : -rc;
        if ((rc = AssignFields(t, columns, bound, error)) < 0) return rc;
        ++count;
    }
    rc = TableFlush(t.table);
    if (rc != 0) {
        if (rc == r4unique) {
            error = kDuplicate;
            return kQuibSqlDuplicate;
        }
        error = t.code.lastDetail();
        return rc < 0 ? rc : -rc;
    }
    rc = TableClose(t.table);
    return rc < 0 ? rc : 0;
}

int QuibDelete(const QuibTableRef& ref, const std::string& whereText, const QuibBinder& binder,
               const QuibTableLimits& limits, long& count, std::string& error)
{
    count = 0;
    ChangeTarget target;
    if (int rc = OpenChangeTarget(ref, whereText, binder, limits, target, error)) return rc;
    OpenedTable& t = target.table;
    std::vector<long> matches;
    int rc = MatchingRecords(target, matches);
    if (rc < 0) return rc;
    for (long recno : matches) {
        if ((rc = TableGo(t.table, recno)) != 0) return rc < 0 ? rc : -rc;
        TableDelete(t.table);
        ++count;
    }
    rc = TableFlush(t.table);
    if (rc < 0) return rc;
    rc = TableClose(t.table);
    return rc < 0 ? rc : 0;
}
