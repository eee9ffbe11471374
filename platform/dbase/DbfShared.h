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

class CdxIndex;
class Data4;
class MemoFile;
struct TagDef;

// The table's memo (.fpt) and index (.cdx) files: the existing one of any case, or (when
// mustExist is false and there is none) the name to create.
CString MemoPathOf(const CString& dbfPath, bool mustExist);
CString IndexPathOf(const CString& dbfPath, bool mustExist);

class DbfShared
{
public:
    ~DbfShared();
    DbfShared(const DbfShared&) = delete;
    DbfShared& operator=(const DbfShared&) = delete;

    // The shared state of an existing table (opened on first use). `path` is resolved without
    // regard to case. On failure returns null with a library code and a reason.
    static std::shared_ptr<DbfShared> Acquire(const CString& path, bool openIndex, int& code, std::string& error);
    // True when some handle of this process has the file open.
    static bool IsOpen(const CString& resolvedPath);
    // Writes a new, empty table (with .fpt and .cdx as the fields and tags need) through
    // temporary files and renames.
    static int Create(const CString& path, std::vector<DbfField> fields, const std::vector<TagDef>& tags,
                      std::string& error);

    const CString& Path() const { return m_path; }
    const DbfHeader& Header() const { return m_header; }
    uint32_t RecordCount() const { return m_header.recordCount; }
    uint64_t Generation() const { return m_generation; }
    MemoFile* Memo() const { return m_memo.get(); }
    CdxIndex* Index() const { return m_index.get(); }

    // Compares the header on disk with ours when nothing of ours is pending, and takes the
    // other writer's record count (or re-reads a replaced file of the same layout).
    void Refresh();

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

    // For the index: every live record, read in blocks.
    template <class Visit> bool ForEachRecord(Visit visit);

private:
    DbfShared() = default;
    bool OpenFile(std::string& error);
    int WriteHeader();

    CString m_path;
    std::string m_key; // where the registry of open files keeps this state
    int m_fd = -1;
    bool m_readOnly = false;
    DbfHeader m_header;
    bool m_headerDirty = false;
    bool m_dataChanged = false;
    uint64_t m_generation = 1;
    std::unique_ptr<MemoFile> m_memo;
    std::unique_ptr<CdxIndex> m_index;
    std::set<Data4*> m_handles;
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
