#pragma once
// The state of one open table file, shared by every handle on it in this process: the file
// descriptor, the header, the memo file and the index. Handles keep only their cursor and
// record buffer, so an append, delete or pack through one is seen by all others.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/CString.h"
#include "platform/dbase/DbfHeader.h"
#include "platform/dbase/TableFileLock.h"

class CdxIndex;
class Data4;
class MemoFile;
struct TagDef;

// The table's memo (.fpt) and index (.cdx) files: the existing one of any case, or (when
// mustExist is false and there is none) the name to create.
CString MemoPathOf(const CString& dbfPath, bool mustExist);
CString IndexPathOf(const CString& dbfPath, bool mustExist);

// How a change keeps out another program's: by the table file's exclusive lock, taken for as long
// as the change lasts (waiting at most waitMs for the other program), or held by the caller.
struct DbfLocking
{
    bool callerHolds = false;
    int waitMs = kTableLockWaitMs;
};

class DbfShared
{
public:
    static constexpr uint32_t kBatchCountEvery = 1024;
    static constexpr size_t kBatchHeldBytes = 1 << 20; // written sooner when the records held fill it

    ~DbfShared();
    DbfShared(const DbfShared&) = delete;
    DbfShared& operator=(const DbfShared&) = delete;

    // The shared state of an existing table (opened on first use). `path` is resolved without
    // regard to case. On failure returns null with a library code and a reason.
    static std::shared_ptr<DbfShared> Acquire(const CString& path, bool openIndex, int& code, std::string& error,
                                              const DbfLocking& locking = {});
    // True when some handle of this process has the file open.
    static bool IsOpen(const CString& resolvedPath);
    // Writes a new, empty table (with .fpt and .cdx as the fields and tags need) through
    // temporary files and renames; a table it replaces stays locked until the new one is in place.
    static int Create(const CString& path, std::vector<DbfField> fields, const std::vector<TagDef>& tags,
                      std::string& error, const DbfLocking& locking = {});

    const CString& Path() const { return m_path; }
    const DbfHeader& Header() const { return m_header; }
    uint32_t RecordCount() const { return m_header.recordCount; }
    uint64_t Generation() const { return m_generation; }
    MemoFile* Memo() const { return m_memo.get(); }
    CdxIndex* Index() const { return m_index.get(); }

    // Compares the header on disk with ours when nothing of ours is pending, and takes the
    // other writer's record count (or re-reads a replaced file of the same layout). The header is
    // read under a shared lock, so that no other program's change is seen half made; when that
    // lock is not had in time, the count already known is kept.
    void Refresh(const DbfLocking& locking = {});

    // Every change (the writes below, a flush, a rewrite) happens between BeginWrite and EndWrite.
    // BeginWrite takes the file's exclusive lock (unless the caller holds it) and then the other
    // writer's record count; e4lock with a reason when another program kept the file locked.
    // They nest: only the outermost pair locks. EndWrite writes a changed record count to the
    // header before it gives the lock up, so the next writer appends after our records.
    int BeginWrite(const DbfLocking& locking, std::string& error);
    int EndWrite();
    // A batch of changes (an import, a copy into a new table) is one BeginWrite around all of
    // them: the lock is taken once, and the records appended are held and written together with
    // one write every kBatchCountEvery records (or kBatchHeldBytes), followed by the record count,
    // and at EndBatch, instead of two writes for each record. The count is written only after the
    // records it counts, so a batch stopped half-way (killed, crashed) leaves a table that opens
    // with the records counted so far. A write that fails drops the records held and fails the
    // batch. Another program waits for the batch's end (or gives up after its lock wait).
    int BeginBatch(const DbfLocking& locking, std::string& error);
    int EndBatch();
    bool InBatch() const { return m_batchDepth > 0; }
    // Whether a flush has anything to write.
    bool Pending() const;

    // Reads up to `count` records from `first` (1-based) into `out`; returns how many were read.
    uint32_t ReadRecords(uint32_t first, uint32_t count, unsigned char* out);
    int WriteRecord(uint32_t recno, const unsigned char* record, const unsigned char* before);
    int AppendRecord(const unsigned char* record);
    // Header, memo file and index brought up to date on disk.
    int Flush();
    // Forces the table's written records and header to the disk.
    bool SyncData();
    // Keeps the records marked in `keep` (index recno - 1), through a new file and a rename.
    int RewriteKeeping(const std::vector<bool>& keep, std::string& error);
    int ZapMemo(std::string& error);

    void Register(Data4* handle) { m_handles.insert(handle); }
    void Unregister(Data4* handle) { m_handles.erase(handle); }
    const std::set<Data4*>& Handles() const { return m_handles; }
    bool ReadOnly() const { return m_readOnly; }

    // What the changes cost in system calls, counted as they are made (for tests and benchmarks).
    struct WriteCounts
    {
        uint64_t locks = 0;       // exclusive locks taken
        uint64_t countWrites = 0; // record counts (or whole fixed headers) written
        uint64_t headerReads = 0; // looks at the file's header for another writer's changes
        uint64_t dataWrites = 0;  // writes of record bytes (one for many records in a batch)
    };
    const WriteCounts& Counts() const { return m_counts; }

    // For the index: every live record, read in blocks.
    template <class Visit> bool ForEachRecord(Visit visit);

private:
    DbfShared() = default;
    // Opens the file and reads its header; under a shared lock when readWaitMs >= 0.
    bool OpenFile(std::string& error, int readWaitMs = -1);
    int WriteHeader();
    // The record count alone (the date is stamped by the flush).
    int WriteCount();
    // The records a batch holds, written after the ones on disk; when that fails they are
    // forgotten (the count goes back, the index learns them no more) and e4write is returned.
    int WriteHeld();
    // Takes the header on disk (the caller keeps other writers out, or reads under a lock), or
    // follows a new file another writer put in the table's place.
    void ReadHeaderAgain(int readWaitMs);

    CString m_path;
    std::string m_fsPath; // m_path as the system names it
    std::string m_key;    // where the registry of open files keeps this state
    int m_fd = -1;
    bool m_readOnly = false;
    DbfHeader m_header;
    bool m_headerDirty = false;
    bool m_dataChanged = false;
    uint64_t m_generation = 1;
    std::unique_ptr<MemoFile> m_memo;
    std::unique_ptr<CdxIndex> m_index;
    std::set<Data4*> m_handles;
    DbfLocking m_locking;     // of the latest change: a flush at the end follows it
    int m_lockDepth = 0;      // BeginWrite calls not yet ended
    bool m_ownLock = false;   // this object holds the file's exclusive lock
    int m_batchDepth = 0;     // the lock depth the outermost batch began at; 0 outside batches
    uint32_t m_uncounted = 0; // appends of the batch the header does not count yet
    std::vector<unsigned char> m_appendBytes;
    std::vector<unsigned char> m_held; // records appended in a batch, not yet written
    uint32_t m_heldFirst = 0;          // the record number of the first of them
    WriteCounts m_counts;
};

// BeginWrite and EndWrite for one scope. End gives the lock up early and says whether the record
// count reached the header.
class DbfWriteScope
{
public:
    DbfWriteScope(DbfShared& shared, const DbfLocking& locking) : m_shared(shared)
    {
        m_result = shared.BeginWrite(locking, m_error);
    }
    ~DbfWriteScope() { End(); }
    DbfWriteScope(const DbfWriteScope&) = delete;
    DbfWriteScope& operator=(const DbfWriteScope&) = delete;

    int Result() const { return m_result; }
    const std::string& Error() const { return m_error; }
    int End()
    {
        if (m_result < 0 || m_ended) return 0;
        m_ended = true;
        return m_shared.EndWrite();
    }

private:
    DbfShared& m_shared;
    std::string m_error;
    int m_result = 0;
    bool m_ended = false;
};

template <class Visit> bool DbfShared::ForEachRecord(Visit visit)
{
    const uint32_t rl = static_cast<uint32_t>(m_header.recordLength);
    const uint32_t batch = std::max<uint32_t>(1, (1u << 18) / rl);
    std::vector<unsigned char> buffer(static_cast<size_t>(batch) * rl);
    for (uint32_t first = 1; first <= m_header.recordCount;) {
        uint32_t want = std::min(batch, m_header.recordCount - first + 1);
        uint32_t got = ReadRecords(first, want, buffer.data());
        if (got != want) return false;
        for (uint32_t i = 0; i < got; ++i)
            visit(first + i, buffer.data() + static_cast<size_t>(i) * rl);
        first += got;
    }
    return true;
}
