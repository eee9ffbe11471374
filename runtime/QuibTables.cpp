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
#include "platform/core/Paths.h"
#include "platform/dbase/TableLibrary.h"
#include "runtime/QuibTableText.h"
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

struct OpenedTable
{
    Code4 code;
    Data4* table = nullptr;
    std::vector<std::string> names;
    std::vector<char> types;
    PageCharset text = PageCharset::Windows1252; // the table's code page
    PageCharset page = PageCharset::Windows1252; // the script's
};

// The value of one column of the current record, in the script's charset.
void ReadColumn(const OpenedTable& t, int i, std::string& value)
{
    Field4* f = TableField(t.table, i + 1);
    const char type = t.types[static_cast<size_t>(i)];
    if (type == 'M' || type == 'G') {
        Field4memo memo(*f);
        TrimValue(std::string_view(memo.ptr(), memo.len()), 'M', value);
    } else {
        TrimValue(std::string_view(FieldData(f), static_cast<size_t>(FieldLength(f))), FieldType(f), value);
    }
    TableTextToPage(value, type, t.text, t.page);
}

// The values of the current record, by column.
void ReadRow(const OpenedTable& t, std::vector<std::string>& row)
{
    const int n = static_cast<int>(t.types.size());
    row.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        ReadColumn(t, i, row[static_cast<size_t>(i)]);
}

// Opened only while the request holds the table's write lock (LockForWriting): the library takes
// none of its own, which on its own descriptor would wait for this one.
int OpenTable(const std::string& path, PageCharset page, bool withIndex, OpenedTable& t, std::string& error)
{
    LibraryInit(t.code);
    t.code.lockHeld = 1;
    t.code.autoOpen = withIndex ? 1 : 0;
    t.code.errOpen = 1;
    // The library names files as the desktop does (Windows-1252); the path here is the file system's.
    t.table = TableOpen(t.code, PathFromFs(path).c_str());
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
    t.page = page;
    t.text = QuibTableCodePage(t.table->header().codePage, page);
    return 0;
}

// The engine and the table's write lock, and the table open as one version whole: a publish over
// FTP or SFTP takes no lock but marks the table while it renames its files in; that is waited
// out, and an opening it overlapped (the data file of one version, the memo of another) is made
// again.
int LockAndOpenTable(const std::string& path, PageCharset page, const QuibTableLimits& limits,
                     std::unique_lock<std::timed_mutex>& guard, TableLock& lock, OpenedTable& t, std::string& error)
{
    const WaitDeadline deadline(limits.lockWaitMs);
    for (;;) {
        if (!WaitWhileSwapped(path, deadline) || !LockForWriting(guard, lock, path, deadline.MsLeft())) {
            error = kBusy;
            return kQuibSqlLocked;
        }
        const int rc = OpenTable(path, page, true, t, error);
        if (lock.Steady(path)) return rc;
        if (t.table) TableClose(t.table);
        t.table = nullptr;
        t.names.clear();
        t.types.clear();
        lock.Release();
        guard.unlock();
        if (deadline.MsLeft() == 0) {
            error = kBusy;
            return kQuibSqlLocked;
        }
    }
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
int AssignmentList(const OpenedTable& t, const std::string& fields, const std::string& values, const QuibBinder& binder,
                   std::vector<int>& columns, std::vector<std::string>& bound, std::string& error)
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
        std::string value = values[i];
        PageTextToTable(value, type, t.text, t.page);
        if (type == 'M') {
            Field4memo memo(*f);
            rc = memo.assign(value);
        } else if ((type == 'N' || type == 'F') && ParseQuibNumber(values[i], number)) {
            // A number takes the field's decimals, as the desktop program writes it.
            rc = f->assignDouble(number);
        } else {
            rc = f->assign(value);
        }
        if (rc < 0) {
            error = "the value for " + t.names[static_cast<size_t>(columns[i])] + " cannot be stored";
            return rc;
        }
    }
    return 0;
}

// Walks the live records that match, calling visit(row) on each (the table positioned on it).
template <class Visit> int WalkMatches(OpenedTable& t, const QuibWhere& where, Visit visit)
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
                TrimValue(
                    std::string_view(reinterpret_cast<const char*>(record) + f.offset, static_cast<size_t>(f.length)),
                    f.type, row[static_cast<size_t>(c)]);
                TableTextToPage(row[static_cast<size_t>(c)], f.type, t.text, t.page);
            }
            if (where.Matches(row)) matches.push_back(static_cast<long>(recno));
        });
        if (!ok) return t.code.error(e4read, "the table's records could not be read");
        for (long recno : matches) {
            if (TableGo(t.table, recno) != 0) continue;
            ReadRow(t, row);
            if (!visit(row)) break;
        }
        return t.code.errorCode < 0 ? t.code.errorCode : 0;
    }
    for (int rc = TableTop(t.table); rc == 0; rc = TableSkip(t.table, 1)) {
        if (TableIsDeleted(t.table)) continue;
        for (int c : columns)
            ReadColumn(t, c, row[static_cast<size_t>(c)]);
        if (!where.Matches(row)) continue;
        ReadRow(t, row);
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
        if (data.empty() || !IsRealPathWithin(web, data)) {
            while (dataDir.size() > 1 && dataDir.back() == '/')
                dataDir.pop_back();
            data = RealFolder(web + "/" + dataDir.substr(dataDir.rfind('/') + 1));
        }
    } else {
        data = RealFolder(web + "/" + dataDir);
    }
    if (data.empty() || !IsRealPathWithin(web, data)) {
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
    struct stat info
    {
    };
    if (real.empty() || !IsRealPathWithin(data, real) || stat(real.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "the table file must lie inside the data folder";
        return false;
    }
    path = real;
    code = 0;
    return true;
}

int QuibInsert(const QuibTableRef& ref, const std::string& fields, const std::string& values, const QuibBinder& binder,
               const QuibTableLimits& limits, std::string& error)
{
    std::string path;
    if (int rc = Prepare(ref, path, error)) return rc;
    std::unique_lock<std::timed_mutex> guard;
    TableLock lock;
    OpenedTable t;
    if (int rc = LockAndOpenTable(path, ref.charset, limits, guard, lock, t, error)) return rc;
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
    if (int rc = LockAndOpenTable(path, ref.charset, limits, target.guard, target.lock, target.table, error)) return rc;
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

namespace {

// A key as the KEY field holds it: one that does not fit keeps its start and a digest of the rest.
std::string StoredAttemptKey(const std::string& key, int width)
{
    if (width <= 0 || static_cast<int>(key.size()) <= width) return key;
    uint64_t digest = 1469598103934665603ull; // FNV-1a
    for (unsigned char c : key) {
        digest ^= c;
        digest *= 1099511628211ull;
    }
    char hex[20];
    std::snprintf(hex, sizeof hex, "#%016llx", static_cast<unsigned long long>(digest));
    return key.substr(0, static_cast<size_t>(width) - 17) + hex;
}

// The columns of a table of attempts, the record of each key (0 when it has none) and its count.
struct AttemptRecords
{
    int key = -1, fails = -1, last = -1;
    std::vector<std::string> stored;
    std::vector<long> recno;
    std::vector<long> counts;
    std::vector<long long> lasts;
};

int ReadAttempts(ChangeTarget& target, const std::vector<std::string>& keys, AttemptRecords& a, std::string& error)
{
    OpenedTable& t = target.table;
    for (size_t c = 0; c < t.names.size(); ++c) {
        if (t.names[c] == "KEY") a.key = static_cast<int>(c);
        if (t.names[c] == "FAILS") a.fails = static_cast<int>(c);
        if (t.names[c] == "LAST") a.last = static_cast<int>(c);
    }
    if (a.key < 0 || a.fails < 0 || a.last < 0) {
        error = "a table of attempts has the fields KEY, FAILS and LAST";
        return kQuibSqlBadField;
    }
    const int width = static_cast<int>(t.table->header().fields[static_cast<size_t>(a.key)].length);
    for (const std::string& k : keys)
        a.stored.push_back(StoredAttemptKey(k, width));
    a.recno.assign(keys.size(), 0);
    a.counts.assign(keys.size(), 0);
    a.lasts.assign(keys.size(), 0);
    // Rows written twice by an older page count together.
    return WalkMatches(t, target.where, [&](const std::vector<std::string>& row) {
        for (size_t i = 0; i < a.stored.size(); ++i) {
            if (row[static_cast<size_t>(a.key)] != a.stored[i]) continue;
            if (a.recno[i] == 0) a.recno[i] = TableRecordNumber(t.table);
            a.counts[i] += std::atol(row[static_cast<size_t>(a.fails)].c_str());
            a.lasts[i] = std::max(a.lasts[i], std::atoll(row[static_cast<size_t>(a.last)].c_str()));
        }
        return true;
    });
}

int OpenAttempts(const QuibTableRef& ref, const std::vector<std::string>& keys, const QuibTableLimits& limits,
                 ChangeTarget& target, AttemptRecords& a, std::string& error)
{
    // Matched by the KEY field's own test in ReadAttempts: the clause only narrows the walk.
    std::string where;
    for (size_t i = 0; i < keys.size(); ++i)
        where += (i ? " or KEY like :K" : "KEY like :K") + std::to_string(i);
    auto binder = [&](const std::string& name) {
        size_t i = static_cast<size_t>(std::atoi(name.c_str() + 1));
        return i < keys.size() ? keys[i].substr(0, 40) + "*" : std::string();
    };
    if (int rc = OpenChangeTarget(ref, where, binder, limits, target, error)) return rc;
    return ReadAttempts(target, keys, a, error);
}

int CloseAttempts(OpenedTable& t, std::string& error)
{
    int rc = TableFlush(t.table);
    if (rc != 0) {
        error = t.code.lastDetail();
        return rc < 0 ? rc : -rc;
    }
    rc = TableClose(t.table);
    t.table = nullptr;
    return rc < 0 ? rc : 0;
}

} // namespace

long QuibAttemptWait(long fails, int limit, long long last, long long now)
{
    if (fails < limit) return 0;
    const long long wait = std::min<long long>(900, 60LL * (fails - limit + 1));
    return now - last >= wait ? 0 : static_cast<long>(wait - (now - last));
}

int QuibCountAttempt(const QuibTableRef& ref, const std::vector<QuibAttemptKey>& keys, long long now,
                     const QuibTableLimits& limits, long& waitSeconds, std::string& error)
{
    waitSeconds = 0;
    std::vector<std::string> names;
    for (const QuibAttemptKey& k : keys)
        names.push_back(k.key);
    ChangeTarget target;
    AttemptRecords a;
    if (int rc = OpenAttempts(ref, names, limits, target, a, error)) return rc;
    for (size_t i = 0; i < keys.size(); ++i)
        waitSeconds = std::max(waitSeconds, QuibAttemptWait(a.counts[i], keys[i].limit, a.lasts[i], now));
    OpenedTable& t = target.table;
    if (waitSeconds > 0) return CloseAttempts(t, error);
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::vector<int> columns = {a.key, a.fails, a.last};
        const std::vector<std::string> values = {a.stored[i], std::to_string(a.counts[i] + 1), std::to_string(now)};
        int rc = 0;
        if (a.recno[i] != 0) {
            if ((rc = TableGo(t.table, a.recno[i])) != 0) return rc < 0 ? rc : -rc;
        } else {
            if ((rc = TableAppendStart(t.table)) < 0) return rc;
            TableBlank(t.table);
        }
        if ((rc = AssignFields(t, columns, values, error)) < 0) return rc;
        if (a.recno[i] == 0 && (rc = TableAppend(t.table)) != 0) {
            error = t.code.lastDetail();
            return rc < 0 ? rc : -rc;
        }
    }
    return CloseAttempts(t, error);
}

int QuibForgetAttempt(const QuibTableRef& ref, const std::string& key, bool all, const QuibTableLimits& limits,
                      std::string& error)
{
    ChangeTarget target;
    AttemptRecords a;
    if (int rc = OpenAttempts(ref, {key}, limits, target, a, error)) return rc;
    OpenedTable& t = target.table;
    // Every record of the key: the first keeps what is left, the others go.
    std::vector<long> records;
    int rc = WalkMatches(t, target.where, [&](const std::vector<std::string>& row) {
        if (row[static_cast<size_t>(a.key)] == a.stored[0]) records.push_back(TableRecordNumber(t.table));
        return true;
    });
    if (rc < 0) return rc;
    const long left = all ? 0 : std::max(0L, a.counts[0] - 1);
    for (size_t i = 0; i < records.size(); ++i) {
        if ((rc = TableGo(t.table, records[i])) != 0) return rc < 0 ? rc : -rc;
        if (i == 0 && left > 0) {
            if ((rc = AssignFields(t, {a.fails}, {std::to_string(left)}, error)) < 0) return rc;
        } else {
            TableDelete(t.table);
        }
    }
    return CloseAttempts(t, error);
}
