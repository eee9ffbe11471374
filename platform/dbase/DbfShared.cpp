#include "platform/dbase/DbfShared.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/core/ActiveCodePage.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/dbase/CdxIndex.h"
#include "platform/dbase/Data4.h"
#include "platform/dbase/DbaseCodes.h"
#include "platform/dbase/MemoFile.h"
#include "platform/dbase/FdIo.h"

namespace {

// How long a look at the header waits for writers to finish: not long. A writer counts a record
// only after writing it, so a header read beside a writer is never ahead of the records; waiting
// the whole of a change's time let a burst of script writes keep the record editor from a table.
constexpr int kHeaderReadWaitMs = 10;

int HeaderReadWaitMs(const DbfLocking& locking)
{
    return std::min(locking.waitMs, kHeaderReadWaitMs);
}

// One entry per table file that some handle of this process has open. Never destroyed: a
// library object that lives until the program ends closes its tables after static objects go.
std::map<std::string, std::weak_ptr<DbfShared>>& Registry()
{
    static auto* registry = new std::map<std::string, std::weak_ptr<DbfShared>>;
    return *registry;
}

std::string RegistryKey(const CString& resolved)
{
    std::string fs = FsPath(resolved);
    char buffer[PATH_MAX];
    if (::realpath(fs.c_str(), buffer)) return buffer;
    return fs;
}

// A sibling file of the table with another extension, found without regard to case.
CString SiblingPath(const CString& dbfPath, const char* extension, bool mustExist)
{
    CString base = dbfPath;
    CString ext = ExtensionOf(base);
    if (!ext.IsEmpty()) base = base.Left(base.GetLength() - ext.GetLength());
    CString wanted = base + extension;
    CString resolved;
    if (ResolvePath(wanted, resolved)) return resolved;
    return mustExist ? CString() : ResolveForCreate(wanted);
}

bool SameLayout(const DbfHeader& a, const DbfHeader& b)
{
    if (a.headerLength != b.headerLength || a.recordLength != b.recordLength || a.fields.size() != b.fields.size())
        return false;
    for (size_t i = 0; i < a.fields.size(); ++i)
        if (a.fields[i].name != b.fields[i].name || a.fields[i].type != b.fields[i].type ||
            a.fields[i].length != b.fields[i].length)
            return false;
    return true;
}

} // namespace

CString MemoPathOf(const CString& dbfPath, bool mustExist)
{
    return SiblingPath(dbfPath, ".fpt", mustExist);
}
CString IndexPathOf(const CString& dbfPath, bool mustExist)
{
    return SiblingPath(dbfPath, ".cdx", mustExist);
}

DbfShared::~DbfShared()
{
    if (m_fd >= 0) {
        Flush();
        ::close(m_fd);
    }
    auto it = Registry().find(m_key);
    if (it != Registry().end() && it->second.expired()) Registry().erase(it);
}

bool DbfShared::IsOpen(const CString& resolvedPath)
{
    auto it = Registry().find(RegistryKey(resolvedPath));
    return it != Registry().end() && !it->second.expired();
}

bool DbfShared::OpenFile(std::string& error, int readWaitMs)
{
    m_fsPath = FsPath(m_path);
    const std::string& fs = m_fsPath;
    m_readOnly = false;
    m_fd = ::open(fs.c_str(), O_RDWR | O_CLOEXEC);
    if (m_fd < 0) {
        m_fd = ::open(fs.c_str(), O_RDONLY | O_CLOEXEC);
        m_readOnly = true;
    }
    if (m_fd < 0) {
        error = "the table file cannot be opened";
        return false;
    }
    struct stat st
    {
    };
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "the table is not a regular file";
        return false;
    }
    // The header is read while no other program changes the file; when the lock is not had in
    // time it is read all the same (a writer appends its record before it counts it).
    struct ReadLock
    {
        int fd;
        bool held;
        ~ReadLock()
        {
            if (held) UnlockWholeFile(fd);
        }
    } readLock{m_fd, readWaitMs >= 0 && LockWholeFile(m_fd, false, readWaitMs)};
    size_t want = static_cast<size_t>(std::min<long long>(st.st_size, 65536 + 32));
    std::vector<unsigned char> head(want);
    if (want && !PreadAll(m_fd, head.data(), want, 0)) {
        error = "the table header cannot be read";
        return false;
    }
    // A writer appends the record before it counts it in the header: the file's size taken after
    // the header was read always holds every record that header counts.
    if (::fstat(m_fd, &st) != 0) {
        error = "the table is not a regular file";
        return false;
    }
    DbfHeader header;
    if (!ParseDbfHeader(head.data(), want, st.st_size, header, error)) return false;
    m_header = std::move(header);
    return true;
}

std::shared_ptr<DbfShared> DbfShared::Acquire(const CString& path, bool openIndex, int& code, std::string& error,
                                              const DbfLocking& locking)
{
    CString resolved;
    if (!ResolvePath(path, resolved) || !FileExists(resolved)) {
        code = e4open;
        error = "the table file does not exist";
        return nullptr;
    }
    std::string key = RegistryKey(resolved);
    auto it = Registry().find(key);
    if (it != Registry().end()) {
        if (auto existing = it->second.lock()) {
            existing->Refresh(locking);
            return existing;
        }
    }
    std::shared_ptr<DbfShared> shared(new DbfShared);
    shared->m_path = resolved;
    shared->m_locking = locking;
    if (!shared->OpenFile(error, locking.callerHolds ? -1 : HeaderReadWaitMs(locking))) {
        code = e4data;
        if (shared->m_fd < 0) code = e4open;
        return nullptr;
    }
    const DbfHeader& h = shared->m_header;
    if (h.HasFptMemo() && h.HasMemoFields()) {
        CString memoPath = MemoPathOf(resolved, true);
        if (memoPath.IsEmpty()) {
            code = e4memo;
            error = "the memo file of the table is missing";
            return nullptr;
        }
        shared->m_memo = MemoFile::Open(memoPath, error);
        if (!shared->m_memo) {
            code = e4memo;
            return nullptr;
        }
    }
    if (openIndex && (h.tableFlags & kDbfFlagStructuralCdx)) {
        CString indexPath = IndexPathOf(resolved, true);
        if (indexPath.IsEmpty()) {
            code = e4index;
            error = "the structural index file of the table is missing";
            return nullptr;
        }
        shared->m_index = CdxIndex::Open(indexPath, h, error);
        if (!shared->m_index) {
            code = e4index;
            return nullptr;
        }
    }
    shared->m_key = key;
    Registry()[key] = shared;
    return shared;
}

int DbfShared::Create(const CString& path, std::vector<DbfField> fields, const std::vector<TagDef>& tags,
                      std::string& error, const DbfLocking& locking)
{
    error = CheckNewFields(fields);
    if (!error.empty()) return e4fieldType;
    DbfHeader h;
    h.fields = std::move(fields);
    h.version = h.HasMemoFields() ? 0xF5 : 0x03;
    // The table declares the code page its text is written in: the web's.
    h.codePage = DbaseLanguageByte(ActiveCodePage());
    // The table claims its index only once the index is written: a table whose index could not
    // be written (or was never written because the program stopped) still opens.
    h.tableFlags = 0;
    StampToday(h);
    std::string bytes = BuildDbfHeader(h);
    bytes.push_back('\x1A');

    CString target = ResolveForCreate(path);
    if (IsOpen(target)) {
        error = "the table is open and cannot be replaced";
        return e4create;
    }
    // Another program's change of the table this one replaces ends before the new files go in.
    TableFileLock replaced;
    if (!locking.callerHolds) {
        int rc = replaced.Take(target, locking.waitMs, error);
        if (rc < 0) return rc;
    }
    std::unique_ptr<CdxIndex> index;
    if (!tags.empty()) {
        index = CdxIndex::FromDefs(IndexPathOf(target, false), tags, h, error);
        if (!index) return e4tagInfo;
    }
    // The table first: a new empty table references no memo and no key, so whatever happens
    // to the other files afterwards, it stays readable.
    CString why;
    if (!WriteWholeFile(target, bytes, &why)) {
        error = why.str();
        return e4create;
    }
    if (h.HasMemoFields() && !MemoFile::CreateEmpty(MemoPathOf(target, false), 64, error)) return e4create;
    // Memo and index files of the table this one replaces belong to nothing any more.
    if (!h.HasMemoFields()) {
        CString stale = MemoPathOf(target, true);
        if (!stale.IsEmpty()) RemoveFile(stale);
    }
    if (!index) {
        CString stale = IndexPathOf(target, true);
        if (!stale.IsEmpty()) RemoveFile(stale);
    }
    if (index) {
        std::shared_ptr<DbfShared> shared(new DbfShared);
        shared->m_path = target;
        if (!shared->OpenFile(error)) return e4create;
        bool ok = false;
        std::string cdx = index->Build(*shared, ok);
        ::close(shared->m_fd);
        shared->m_fd = -1;
        if (!ok || !WriteWholeFile(index->Path(), cdx, &why)) {
            error = ok ? why.str() : "the index cannot be built";
            return e4create;
        }
        h.tableFlags = kDbfFlagStructuralCdx;
        bytes = BuildDbfHeader(h);
        bytes.push_back('\x1A');
        if (!WriteWholeFile(target, bytes, &why)) {
            error = why.str();
            return e4create;
        }
    }
    return 0;
}

void DbfShared::ReadHeaderAgain(int readWaitMs)
{
    if (m_headerDirty || m_fd < 0) return;
    ++m_counts.headerReads;
    struct stat onDisk
    {
    }, ours{};
    if (::fstat(m_fd, &ours) != 0) return;
    if (::stat(m_fsPath.c_str(), &onDisk) == 0 && (onDisk.st_ino != ours.st_ino || onDisk.st_dev != ours.st_dev)) {
        // Another writer replaced the file: follow it when its layout is ours.
        int oldFd = m_fd;
        DbfHeader old = m_header;
        std::string error;
        m_fd = -1;
        if (OpenFile(error, readWaitMs) && SameLayout(old, m_header)) {
            ::close(oldFd);
            ++m_generation;
            if (m_index) m_index->Invalidate();
            if (m_memo) m_memo->Refresh(error);
            return;
        }
        if (m_fd >= 0) ::close(m_fd);
        m_fd = oldFd;
        m_header = old;
        return;
    }
    unsigned char head[8];
    if (!PreadAll(m_fd, head, sizeof head, 0)) return;
    uint32_t count = uint32_t(head[4]) | uint32_t(head[5]) << 8 | uint32_t(head[6]) << 16 | uint32_t(head[7]) << 24;
    if (count == m_header.recordCount) return;
    long long needed = m_header.headerLength + static_cast<long long>(count) * m_header.recordLength;
    if (needed > ours.st_size) return; // a count the file cannot hold is not taken
    m_header.recordCount = count;
    ++m_generation;
    if (m_index) m_index->Invalidate();
    if (m_memo) {
        std::string error;
        m_memo->Refresh(error);
    }
}

void DbfShared::Refresh(const DbfLocking& locking)
{
    if (m_headerDirty || m_fd < 0) return;
    // Inside a change, or for a caller that holds the lock, nobody else writes the file now.
    if (m_lockDepth > 0 || locking.callerHolds) {
        ReadHeaderAgain(-1);
        return;
    }
    const int fd = m_fd;
    if (!LockWholeFile(fd, false, HeaderReadWaitMs(locking))) return;
    ReadHeaderAgain(HeaderReadWaitMs(locking));
    // A file followed above was read under a lock of its own; the old one's went with its
    // descriptor.
    if (m_fd == fd) UnlockWholeFile(fd);
}

int DbfShared::BeginWrite(const DbfLocking& locking, std::string& error)
{
    if (m_lockDepth > 0) {
        ++m_lockDepth;
        return 0;
    }
    m_locking = locking;
    // A file open only for reading takes no lock: its writes fail as they always did.
    if (!locking.callerHolds && !m_readOnly && m_fd >= 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(locking.waitMs, 0));
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (!LockWholeFile(m_fd, true, static_cast<int>(std::max<long long>(left.count(), 0)))) {
                error = TableBusyReason(m_path, locking.waitMs);
                return e4lock;
            }
            ++m_counts.locks;
            // The other writer's records are counted before any of ours is placed. Should another
            // program have put a new file in the table's place meanwhile, it is followed, and the
            // lock that keeps that program out is the new file's (the old one's went with its
            // descriptor).
            const int fd = m_fd;
            ReadHeaderAgain(-1);
            if (m_fd == fd) break; // the same file (or another layout, not followed)
        }
        m_ownLock = true;
    } else {
        ReadHeaderAgain(-1);
    }
    m_lockDepth = 1;
    return 0;
}

int DbfShared::EndWrite()
{
    if (m_lockDepth == 0 || --m_lockDepth > 0) return 0;
    m_batchDepth = 0;
    // A batch's last records reach the file while nobody else may write it, and before the count.
    int rc = WriteHeld();
    if (!m_ownLock) return rc;
    if (rc == 0 && m_headerDirty) rc = WriteCount();
    UnlockWholeFile(m_fd);
    m_ownLock = false;
    return rc;
}

int DbfShared::BeginBatch(const DbfLocking& locking, std::string& error)
{
    int rc = BeginWrite(locking, error);
    if (rc < 0) return rc;
    // A batch inside another is part of it: the outer one's end writes the count.
    if (m_batchDepth == 0) {
        m_batchDepth = m_lockDepth;
        m_uncounted = 0;
    }
    return 0;
}

int DbfShared::EndBatch()
{
    if (m_batchDepth == m_lockDepth) m_batchDepth = 0;
    return EndWrite();
}

int DbfShared::WriteHeld()
{
    if (m_held.empty()) return 0;
    const long long off = m_header.headerLength + static_cast<long long>(m_heldFirst - 1) * m_header.recordLength;
    m_held.push_back(0x1A);
    ++m_counts.dataWrites;
    const bool written = PwriteAll(m_fd, m_held.data(), m_held.size(), off);
    m_held.clear();
    if (written) return 0;
    m_header.recordCount = m_heldFirst - 1;
    ++m_generation;
    if (m_index) m_index->Invalidate();
    return e4write;
}

int DbfShared::WriteCount()
{
    unsigned char count[4];
    for (int i = 0; i < 4; ++i)
        count[i] = static_cast<unsigned char>(m_header.recordCount >> (8 * i));
    ++m_counts.countWrites;
    if (!PwriteAll(m_fd, count, sizeof count, 4)) return e4write;
    m_headerDirty = false;
    m_uncounted = 0;
    return 0;
}

bool DbfShared::Pending() const
{
    return m_dataChanged || m_headerDirty || (m_index && m_index->Dirty());
}

uint32_t DbfShared::ReadRecords(uint32_t first, uint32_t count, unsigned char* out)
{
    // A failure here shows as records that are not there; the batch's end reports it.
    if (!m_held.empty() && static_cast<uint64_t>(first) + count > m_heldFirst) WriteHeld();
    if (first < 1 || first > m_header.recordCount) return 0;
    count = std::min(count, m_header.recordCount - first + 1);
    long long off = m_header.headerLength + static_cast<long long>(first - 1) * m_header.recordLength;
    size_t bytes = static_cast<size_t>(count) * m_header.recordLength;
    if (!PreadAll(m_fd, out, bytes, off)) return 0;
    return count;
}

int DbfShared::WriteRecord(uint32_t recno, const unsigned char* record, const unsigned char* before)
{
    if (m_readOnly) return e4write;
    std::string why;
    DbfWriteScope scope(*this, m_locking);
    if (scope.Result() < 0) return scope.Result();
    if (int rc = WriteHeld(); rc < 0) return rc;
    if (recno < 1 || recno > m_header.recordCount) return e4entry;
    if (m_index && !m_index->BeforeChange(why)) return e4write;
    long long off = m_header.headerLength + static_cast<long long>(recno - 1) * m_header.recordLength;
    ++m_counts.dataWrites;
    if (!PwriteAll(m_fd, record, static_cast<size_t>(m_header.recordLength), off)) return e4write;
    ++m_generation;
    m_dataChanged = true;
    if (m_index) {
        m_index->Written(m_header, recno, before, record);
        m_index->MarkDirty();
    }
    return 0;
}

int DbfShared::AppendRecord(const unsigned char* record)
{
    if (m_readOnly) return e4write;
    DbfWriteScope scope(*this, m_locking);
    if (scope.Result() < 0) return scope.Result();
    if (m_header.recordCount == 0xFFFFFFFFu) return e4append;
    const size_t rl = static_cast<size_t>(m_header.recordLength);
    long long off = m_header.headerLength + static_cast<long long>(m_header.recordCount) * m_header.recordLength;
    std::string why;
    if (m_index && !m_index->BeforeChange(why)) return e4write;
    if (InBatch()) {
        if (m_held.empty()) m_heldFirst = m_header.recordCount + 1;
        m_held.insert(m_held.end(), record, record + rl);
    } else {
        // The record and a new end-of-file mark in one write: the file stays well formed for
        // readers that trust the header's count, which is brought up to date on flush.
        m_appendBytes.assign(record, record + rl);
        m_appendBytes.push_back(0x1A);
        ++m_counts.dataWrites;
        if (!PwriteAll(m_fd, m_appendBytes.data(), m_appendBytes.size(), off)) return e4write;
    }
    ++m_header.recordCount;
    m_headerDirty = true;
    m_dataChanged = true;
    if (m_index) {
        m_index->Written(m_header, m_header.recordCount, nullptr, record);
        m_index->MarkDirty();
    }
    // Inside a batch the records go to the file now and then, the count after them: readers see
    // the batch grow, and one stopped half-way keeps most of what it wrote. A count that cannot be
    // written stays pending, for the batch's end to write again and report.
    if (InBatch() && (++m_uncounted >= kBatchCountEvery || m_held.size() >= kBatchHeldBytes)) {
        if (int rc = WriteHeld(); rc < 0) return rc;
        if (m_ownLock) WriteCount();
        m_uncounted = 0;
    }
    return scope.End();
}

int DbfShared::WriteHeader()
{
    if (m_readOnly) return e4write;
    if (int rc = WriteHeld(); rc < 0) return rc;
    StampToday(m_header);
    unsigned char head[8];
    head[0] = m_header.version;
    head[1] = static_cast<unsigned char>(m_header.year - 1900);
    head[2] = static_cast<unsigned char>(m_header.month);
    head[3] = static_cast<unsigned char>(m_header.day);
    for (int i = 0; i < 4; ++i)
        head[4 + i] = static_cast<unsigned char>(m_header.recordCount >> (8 * i));
    ++m_counts.countWrites;
    if (!PwriteAll(m_fd, head, sizeof head, 0)) return e4write;
    m_headerDirty = false;
    m_uncounted = 0;
    return 0;
}

bool DbfShared::SyncData()
{
    if (WriteHeld() < 0) return false;
    return m_fd < 0 || m_readOnly || ::fdatasync(m_fd) == 0;
}

int DbfShared::Flush()
{
    if (m_fd < 0 || !Pending()) return 0;
    DbfWriteScope scope(*this, m_locking);
    if (scope.Result() < 0) return scope.Result();
    int rc = 0;
    if (m_dataChanged || m_headerDirty) {
        // Without appends of our own, the count on disk may be another writer's larger one: the
        // header written here must not drop their records.
        ReadHeaderAgain(-1);
        rc = WriteHeader();
        m_dataChanged = false;
    }
    if (m_index && m_index->Dirty()) {
        std::string error;
        int irc = m_index->Save(*this, error);
        if (irc < 0 && rc == 0) rc = irc;
    }
    int erc = scope.End();
    return rc != 0 ? rc : erc;
}

int DbfShared::RewriteKeeping(const std::vector<bool>& keep, std::string& error)
{
    if (m_readOnly) {
        error = "the table is read-only";
        return e4write;
    }
    DbfWriteScope scope(*this, m_locking);
    if (scope.Result() < 0) {
        error = scope.Error();
        return scope.Result();
    }
    // Every handle's pending change goes to disk before the records are renumbered.
    for (Data4* h : m_handles)
        h->flushRecord();
    if (int rc = WriteHeld(); rc < 0) {
        error = "the records cannot be written";
        return rc;
    }
    // The index no longer agrees with the records from the moment the new file takes the old
    // one's place until it is rebuilt.
    if (m_index) {
        m_index->Invalidate();
        if (!m_index->BeforeChange(error)) return e4write;
    }

    DbfHeader h = m_header;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < m_header.recordCount; ++i)
        if (i < keep.size() && keep[i]) ++kept;
    h.recordCount = kept;
    StampToday(h);
    std::string headerBytes = BuildDbfHeader(h);
    // Keep the original header length and any bytes after the terminator (Visual FoxPro's
    // back link) by copying the old header and patching the fixed part.
    std::string oldHead(static_cast<size_t>(m_header.headerLength), '\0');
    if (!PreadAll(m_fd, oldHead.data(), oldHead.size(), 0)) {
        error = "the table header cannot be read";
        return e4read;
    }
    std::memcpy(oldHead.data(), headerBytes.data(), 8); // version, date and record count

    CSafeFile out;
    CFileException fe;
    if (!out.Open(m_path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &fe)) {
        error = fe.GetErrorMessage().str();
        return e4create;
    }
    try {
        out.Write(oldHead.data(), static_cast<UINT>(oldHead.size()));
        const uint32_t rl = static_cast<uint32_t>(m_header.recordLength);
        const uint32_t batch = std::max<uint32_t>(1, (1u << 20) / rl);
        std::vector<unsigned char> buffer(static_cast<size_t>(batch) * rl);
        std::vector<unsigned char> outBuffer;
        outBuffer.reserve(buffer.size());
        for (uint32_t first = 1; first <= m_header.recordCount;) {
            uint32_t want = std::min(batch, m_header.recordCount - first + 1);
            if (ReadRecords(first, want, buffer.data()) != want) {
                out.Abort();
                error = "the table cannot be read";
                return e4read;
            }
            outBuffer.clear();
            for (uint32_t i = 0; i < want; ++i)
                if (keep[first - 1 + i])
                    outBuffer.insert(outBuffer.end(), buffer.begin() + static_cast<long>(i) * rl,
                                     buffer.begin() + static_cast<long>(i + 1) * rl);
            if (!outBuffer.empty()) out.Write(outBuffer.data(), static_cast<UINT>(outBuffer.size()));
            first += want;
        }
        const char eofMark = 0x1A;
        out.Write(&eofMark, 1);
        out.Close();
    } catch (const CFileException& e) {
        out.Abort();
        error = e.GetErrorMessage().str();
        return e4write;
    }
    // Follow the new file.
    int oldFd = m_fd;
    m_fd = -1;
    if (!OpenFile(error)) {
        m_fd = oldFd;
        return e4open;
    }
    // The new file is locked before the old one's lock goes with its descriptor. Should another
    // program have locked it first, it waits for that; failing that, the index is saved by the
    // next flush that has the lock.
    bool locked = true;
    if (m_ownLock && !LockWholeFile(m_fd, true, m_locking.waitMs)) {
        m_ownLock = false;
        locked = false;
    }
    ::close(oldFd);
    m_headerDirty = false;
    m_dataChanged = false;
    ++m_generation;
    if (m_index) {
        m_index->Invalidate();
        m_index->MarkDirty();
        int rc = locked ? m_index->Save(*this, error) : 0;
        if (rc < 0) return rc;
    }
    for (Data4* handle : m_handles)
        handle->afterRewrite();
    return 0;
}

int DbfShared::ZapMemo(std::string& error)
{
    if (!m_memo) return 0;
    CString memoPath = m_memo->Path();
    unsigned blockSize = m_memo->BlockSize();
    if (!MemoFile::CreateEmpty(memoPath, blockSize, error)) return e4write;
    m_memo = MemoFile::Open(memoPath, error);
    return m_memo ? 0 : e4memo;
}
