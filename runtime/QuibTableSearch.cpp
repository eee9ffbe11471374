// Searches of the scripts' tables: the files are read straight, under a shared lock, side by side
// with other searches; a tag of the table's .cdx index narrows the records where the clause has a
// term that one fits; the rows are sorted by the statement's group and order.

#include "runtime/QuibTables.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/core/Paths.h"
#include "platform/dbase/CdxIndex.h"
#include "platform/dbase/DbaseCodes.h"
#include "platform/dbase/DbfHeader.h"
#include "platform/dbase/DbfShared.h"
#include "platform/dbase/MemoFile.h"
#include "runtime/QuibTableText.h"
#include "runtime/QuibTablesDetail.h"

using namespace QuibTablesDetail;

namespace {

struct SortKey
{
    int column;
    bool descending;
};

int ParseSortKeys(const std::vector<std::string>& names, const std::string& text, std::vector<SortKey>& keys,
                  std::string& error)
{
    for (const std::string& item : SplitList(text)) {
        std::vector<std::string> words;
        size_t i = 0;
        while (i < item.size()) {
            while (i < item.size() && std::isspace(static_cast<unsigned char>(item[i])))
                ++i;
            size_t s = i;
            while (i < item.size() && !std::isspace(static_cast<unsigned char>(item[i])))
                ++i;
            if (i > s) words.push_back(item.substr(s, i - s));
        }
        if (words.empty()) continue;
        bool descending = false;
        if (words.size() == 2) {
            if (SameWord(words[1], "DESCENDING") || SameWord(words[1], "DESC"))
                descending = true;
            else if (!SameWord(words[1], "ASCENDING") && !SameWord(words[1], "ASC")) {
                error = "an order that does not read: " + item;
                return kQuibSqlBadClause;
            }
        } else if (words.size() > 2) {
            error = "an order that does not read: " + item;
            return kQuibSqlBadClause;
        }
        int column = -1;
        for (size_t c = 0; c < names.size(); ++c)
            if (strcasecmp(names[c].c_str(), words[0].c_str()) == 0) column = static_cast<int>(c);
        if (column < 0) {
            error = "the table has no field " + words[0];
            return kQuibSqlBadField;
        }
        keys.push_back({column, descending});
    }
    return 0;
}

// A table read straight from its files, for searches: no state shared with other requests.
struct ReadOnlyTable
{
    std::string path;
    int fd = -1;
    long long fileSize = 0;
    DbfHeader header;
    std::unique_ptr<MemoFile> memo;
    std::string memoError;
    std::vector<std::string> names;
    std::vector<char> types;
    PageCharset text = PageCharset::Windows1252; // the table's code page
    PageCharset page = PageCharset::Windows1252; // the script's
};

bool PreadFull(int fd, void* buffer, size_t size, long long offset)
{
    auto* p = static_cast<char*>(buffer);
    while (size > 0) {
        ssize_t n = ::pread(fd, p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

int OpenReadOnly(int fd, const std::string& path, PageCharset page, ReadOnlyTable& t, std::string& error)
{
    t.path = path;
    t.page = page;
    t.fd = fd;
    struct stat info
    {
    };
    unsigned char fixed[32];
    if (fstat(fd, &info) != 0 || !PreadFull(fd, fixed, sizeof fixed, 0)) {
        error = "the table cannot be read";
        return e4read;
    }
    t.fileSize = info.st_size;
    const long long headerLength = fixed[8] | fixed[9] << 8;
    if (headerLength < 32 || headerLength > t.fileSize) {
        error = "the table's header is malformed";
        return e4read;
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(headerLength));
    if (!PreadFull(fd, bytes.data(), bytes.size(), 0)) {
        error = "the table cannot be read";
        return e4read;
    }
    // Sized after the header was read: a writer appends a record before it counts it.
    if (fstat(fd, &info) != 0) {
        error = "the table cannot be read";
        return e4read;
    }
    t.fileSize = info.st_size;
    if (!ParseDbfHeader(bytes.data(), bytes.size(), t.fileSize, t.header, error)) return e4read;
    for (const DbfField& f : t.header.fields) {
        t.names.push_back(Upper(f.name));
        t.types.push_back(f.type);
    }
    t.text = QuibTableCodePage(t.header.codePage, page);
    if (t.header.HasMemoFields()) {
        CString memoPath = MemoPathOf(PathFromFs(path), true);
        if (memoPath.IsEmpty())
            t.memoError = "the table's memo file is missing";
        else
            t.memo = MemoFile::Open(memoPath, t.memoError);
    }
    return 0;
}

bool ReadOnlyColumn(const ReadOnlyTable& t, const unsigned char* record, int column, std::string& value,
                    std::string& error)
{
    const DbfField& f = t.header.fields[static_cast<size_t>(column)];
    const char* raw = reinterpret_cast<const char*>(record) + f.offset;
    if (f.type != 'M' && f.type != 'G') {
        TrimValue(std::string_view(raw, static_cast<size_t>(f.length)), f.type, value);
        TableTextToPage(value, f.type, t.text, t.page);
        return true;
    }
    uint32_t block = 0;
    if (f.length == 4) {
        const auto* p = reinterpret_cast<const unsigned char*>(raw);
        block = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    } else {
        for (int i = 0; i < f.length; ++i) {
            char c = raw[i];
            if (c >= '0' && c <= '9') {
                uint64_t next = uint64_t(block) * 10 + static_cast<unsigned>(c - '0');
                block = next > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(next);
            } else if (c != ' ' && c != 0) {
                block = 0xFFFFFFFFu; // not a block number: refused by the memo file's bounds check
                break;
            }
        }
    }
    value.clear();
    if (block == 0) return true;
    if (!t.memo) {
        error = t.memoError.empty() ? "the table's memos cannot be read" : t.memoError;
        return false;
    }
    std::string text;
    if (!t.memo->Read(block, text, error)) return false;
    TrimValue(text, 'M', value);
    TableTextToPage(value, 'M', t.text, t.page);
    return true;
}

// "TITLE", "UPPER(TITLE)" or "LOWER(TITLE)" as a column and a function, or false.
bool TagOnColumn(const std::string& expression, const std::vector<std::string>& names, int& column, int& fn)
{
    std::string e;
    for (char c : expression)
        if (!std::isspace(static_cast<unsigned char>(c)))
            e += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    fn = 0;
    if (e.size() > 7 && e.compare(0, 6, "UPPER(") == 0 && e.back() == ')') fn = 1;
    if (e.size() > 7 && e.compare(0, 6, "LOWER(") == 0 && e.back() == ')') fn = 2;
    if (fn) e = e.substr(6, e.size() - 7);
    for (size_t c = 0; c < names.size(); ++c)
        if (names[c] == e) {
            column = static_cast<int>(c);
            return true;
        }
    return false;
}

// The text's start up to its fourth letter, written every way its letters can be in upper or
// lower case (at most 16 ways); it ends before the first byte outside ASCII, whose case the
// runtime does not change. Empty when no start is left.
std::vector<std::string> CaseVariants(const std::string& text)
{
    std::string start;
    int letters = 0;
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80 || letters == 4) break;
        start += c;
        if (std::isalpha(static_cast<unsigned char>(c))) ++letters;
    }
    std::vector<std::string> out;
    if (start.empty()) return out;
    out.push_back(start);
    for (size_t i = 0; i < start.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(start[i]);
        if (!std::isalpha(c)) continue;
        const size_t n = out.size();
        for (size_t k = 0; k < n; ++k) {
            out[k][i] = static_cast<char>(std::tolower(c));
            std::string other = out[k];
            other[i] = static_cast<char>(std::toupper(c));
            out.push_back(std::move(other));
        }
    }
    return out;
}

// The records a tag of the table's index narrows the clause to (ascending record numbers), or
// false when no tag fits or the index cannot be trusted: one that does not read, or whose tag
// holds fewer keys than the table has records, is passed over, and every record is read instead.
// Every writer through the table library brings the index up to date when it flushes, and the
// runtime's writers do so before they give up their lock; the index file's mark says when it was
// left behind.
bool IndexCandidates(const ReadOnlyTable& t, const QuibWhere& where, std::vector<uint32_t>& recnos,
                     std::string& tagName)
{
    std::vector<QuibWhere::SeekKey> seekKeys = where.SeekKeys();
    if (seekKeys.empty() || !(t.header.tableFlags & kDbfFlagStructuralCdx)) return false;
    // The index's keys are the table's bytes: a table of another code page than the page's is read
    // record by record, each value in the page's charset.
    if (t.text != t.page) return false;
    CString indexPath = IndexPathOf(PathFromFs(t.path), true);
    if (indexPath.IsEmpty()) return false;
    int fd = ::open(FsPath(indexPath).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info
    {
    };
    std::string file;
    // A writer that changes the file's pages in place holds it locked: rather than wait, this
    // search reads every record.
    struct flock readLock
    {
    };
    readLock.l_type = F_RDLCK;
    readLock.l_whence = SEEK_SET;
    bool ok = fcntl(fd, F_OFD_SETLK, &readLock) == 0 && fstat(fd, &info) == 0 && info.st_size > 0 &&
              info.st_size < (1LL << 31);
    if (ok) {
        file.resize(static_cast<size_t>(info.st_size));
        ok = PreadFull(fd, file.data(), file.size(), 0);
    }
    ::close(fd);
    if (!ok) return false;
    // An index marked as changing (a writer stopped half-way) or covering another record count
    // is not to be trusted until it is rebuilt.
    if (CdxOutOfStep(file, t.header.recordCount)) return false;
    CdxFileTags tags;
    std::string error;
    if (!ReadCdxTags(file, tags, error)) return false;
    for (const QuibWhere::SeekKey& key : seekKeys) {
        for (const CdxTagInfo& tag : tags.tags) {
            int column = -1, fn = 0;
            if (tag.descending || !tag.filter.empty() || !TagOnColumn(tag.expression, t.names, column, fn) ||
                column != key.column || (fn != key.fn && fn != 0))
                continue;
            // upper(F) or lower(F) against a tag on F itself: every match begins with one of the
            // ways of writing the text's first letters in either case.
            const std::vector<std::string> prefixes =
                fn == key.fn ? std::vector<std::string>{key.prefix} : CaseVariants(key.prefix);
            if (prefixes.empty()) continue;
            // A tag without a filter holds a key for every record: one that holds fewer is
            // behind the table (another program appended and has not rebuilt it yet).
            size_t keys = 0;
            if (!CountCdxKeys(file, tags, tag, keys, error) || keys != t.header.recordCount) return false;
            recnos.clear();
            std::vector<uint32_t> found;
            for (const std::string& prefix : prefixes) {
                if (!SeekCdxPrefix(file, tags, tag, prefix, SIZE_MAX, found, error)) return false;
                recnos.insert(recnos.end(), found.begin(), found.end());
            }
            std::sort(recnos.begin(), recnos.end());
            recnos.erase(std::unique(recnos.begin(), recnos.end()), recnos.end());
            while (!recnos.empty() && recnos.back() > t.header.recordCount)
                recnos.pop_back();
            if (!recnos.empty() && recnos.front() == 0) recnos.erase(recnos.begin());
            tagName = tag.name;
            return true;
        }
    }
    return false;
}

// Calls visit(row) on each live record that matches, in record order, until it returns false.
template <class Visit>
int ReadMatches(const ReadOnlyTable& t, const QuibWhere& where, Visit visit, std::string& usedTag, std::string& error)
{
    const std::vector<int> columns = where.Columns();
    const size_t length = static_cast<size_t>(t.header.recordLength);
    std::vector<std::string> row(t.types.size());
    bool go = true;
    auto consider = [&](const unsigned char* record) {
        if (record[0] == '*') return true;
        for (int c : columns)
            if (!ReadOnlyColumn(t, record, c, row[static_cast<size_t>(c)], error)) return false;
        if (!where.Matches(row)) return true;
        for (int c = 0; c < static_cast<int>(t.types.size()); ++c)
            if (!ReadOnlyColumn(t, record, c, row[static_cast<size_t>(c)], error)) return false;
        go = visit(row);
        return true;
    };
    std::vector<uint32_t> recnos;
    if (IndexCandidates(t, where, recnos, usedTag)) {
        std::vector<unsigned char> record(length);
        for (uint32_t recno : recnos) {
            if (!PreadFull(t.fd, record.data(), length,
                           t.header.headerLength +
                               static_cast<long long>(recno - 1) * static_cast<long long>(length))) {
                error = "the table's records could not be read";
                return e4read;
            }
            if (!consider(record.data())) return e4read;
            if (!go) break;
        }
        return 0;
    }
    const uint32_t batch = std::max<uint32_t>(1, static_cast<uint32_t>((1u << 18) / std::max<size_t>(1, length)));
    std::vector<unsigned char> buffer(static_cast<size_t>(batch) * length);
    for (uint32_t first = 1; first <= t.header.recordCount && go;) {
        uint32_t want = std::min(batch, t.header.recordCount - first + 1);
        if (!PreadFull(t.fd, buffer.data(), static_cast<size_t>(want) * length,
                       t.header.headerLength + static_cast<long long>(first - 1) * static_cast<long long>(length))) {
            error = "the table's records could not be read";
            return e4read;
        }
        for (uint32_t i = 0; i < want && go; ++i)
            if (!consider(buffer.data() + static_cast<size_t>(i) * length)) return e4read;
        first += want;
    }
    return 0;
}

} // namespace

namespace {

// One reading of the table whose file `lock` holds: the matching rows, sorted, or a code.
int SearchOnce(const TableLock& lock, const std::string& path, PageCharset page, const std::string& whereText,
               const std::string& group, const std::string& order, const QuibBinder& binder,
               const QuibTableLimits& limits, QuibRows& out, std::string& error)
{
    out.fields.clear();
    out.rows.clear();
    out.tag.clear();
    QuibWhere where;
    if (!where.Parse(whereText, error)) return kQuibSqlBadClause;
    ReadOnlyTable t;
    if (int rc = OpenReadOnly(lock.Fd(), path, page, t, error)) return rc;
    if (!where.Bind(t.names, t.types, binder, error)) return kQuibSqlBadField;
    std::vector<SortKey> keys;
    if (int rc = ParseSortKeys(t.names, group, keys, error)) return rc;
    if (int rc = ParseSortKeys(t.names, order, keys, error)) return rc;
    out.fields = t.names;
    int result = 0;
    int rc = ReadMatches(
        t, where,
        [&](const std::vector<std::string>& row) {
            if (out.rows.size() >= limits.maxRows) {
                result = kQuibSqlTooMany;
                error = "more rows than one request may take";
                return false;
            }
            out.rows.push_back(row);
            return true;
        },
        out.tag, error);
    if (rc < 0) return rc;
    if (!keys.empty()) {
        std::vector<char> numeric;
        for (const SortKey& k : keys)
            numeric.push_back(IsNumericType(t.types[static_cast<size_t>(k.column)]));
        std::stable_sort(out.rows.begin(), out.rows.end(),
                         [&](const std::vector<std::string>& x, const std::vector<std::string>& y) {
                             for (size_t i = 0; i < keys.size(); ++i) {
                                 const std::string& a = x[static_cast<size_t>(keys[i].column)];
                                 const std::string& b = y[static_cast<size_t>(keys[i].column)];
                                 int c = 0;
                                 if (numeric[i]) {
                                     double da = std::atof(a.c_str()), db = std::atof(b.c_str());
                                     c = da < db ? -1 : (da > db ? 1 : 0);
                                 } else {
                                     c = a.compare(b);
                                 }
                                 if (c != 0) return keys[i].descending ? c > 0 : c < 0;
                             }
                             return false;
                         });
    }
    return result;
}

} // namespace

int QuibSearch(const QuibTableRef& ref, const std::string& whereText, const std::string& group,
               const std::string& order, const QuibBinder& binder, const QuibTableLimits& limits, QuibRows& out,
               std::string& error)
{
    out.table = ref.table;
    out.fields.clear();
    out.rows.clear();
    out.tag.clear();
    QuibWhere where;
    if (!where.Parse(whereText, error)) return kQuibSqlBadClause;
    std::string path;
    if (int rc = Prepare(ref, path, error)) return rc;

    // A search only reads: it holds a shared lock on the file, which keeps writers out for as
    // long as it reads, and reads the file itself, so searches run side by side and never wait
    // for one another. A publish over FTP or SFTP takes no lock: it marks the table while it
    // renames the new files in, and a reading that the mark or a new data file overlapped is
    // read again.
    const WaitDeadline deadline(limits.lockWaitMs);
    for (;;) {
        TableLock lock;
        if (!WaitWhileSwapped(path, deadline) || !lock.Acquire(path, false, deadline.MsLeft())) {
            error = kBusy;
            return kQuibSqlLocked;
        }
        const int rc = SearchOnce(lock, path, ref.charset, whereText, group, order, binder, limits, out, error);
        if (lock.Steady(path)) return rc;
        if (deadline.MsLeft() == 0) {
            out.rows.clear();
            error = kBusy;
            return kQuibSqlLocked;
        }
    }
}
