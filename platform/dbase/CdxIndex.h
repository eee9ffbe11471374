#pragma once
// The table's structural compound index (.cdx): its tags, the unique keys they hold, and the
// file that outside tools read. A flush after a few changes writes only the index pages those
// changes touch; after many changes, a pack or zap, or when the file cannot be trusted, the file
// is rebuilt from the records (through a temporary file and a rename).
//
// Crash safety: the directory header carries, in bytes outside readers leave alone, a mark that
// says whether the tags agree with the records and how many records they cover. Before the first
// record of a change is written the mark is set to "changing" and forced to disk; the flush
// writes the changed pages, forces the table and the index to disk, and only then sets the mark
// back with the new record count. An index found marked, or covering another record count, is
// rebuilt on the next change and is not sought through by the server scripts until then.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/CString.h"

class DbfShared;
class Expression;
struct DbfHeader;

struct TagDef
{
    std::string name;       // cut to 10 characters, upper case
    std::string expression; // key expression
    std::string filter;     // FOR expression; empty for none
    int unique = 0;         // 0 duplicates allowed; r4unique or r4uniqueContinue refuse them
    bool descending = false;
};

class Tag4
{
public:
    Tag4(TagDef def, std::unique_ptr<Expression> key, std::unique_ptr<Expression> filter);
    ~Tag4();
    const char* name() const { return m_def.name.c_str(); }
    const char* expression() const { return m_def.expression.c_str(); }
    const char* filter() const { return m_def.filter.c_str(); }
    int unique() const { return m_def.unique; }
    bool descending() const { return m_def.descending; }
    const TagDef& def() const { return m_def; }

    // The key of a record (its sort bytes) and whether the record belongs to the tag.
    bool Included(const unsigned char* record, const DbfHeader& header) const;
    std::string Key(const unsigned char* record, const DbfHeader& header) const;
    int KeyLength() const { return m_keyLength; }
    char KeyType() const { return m_keyType; }

private:
    friend class CdxIndex;
    TagDef m_def;
    std::unique_ptr<Expression> m_key;
    std::unique_ptr<Expression> m_filter;
    int m_keyLength = 0;
    char m_keyType = 'C';
    // Keys of the records that belong to a unique tag, with how many records hold each.
    std::unordered_map<std::string, int> m_keys;
};

class CdxIndex
{
public:
    ~CdxIndex();
    // Reads and checks an existing index file against the table; null with a reason when the
    // file is malformed (pointers outside the file, loops, keys that do not fit a page) or a
    // tag's expression does not fit the table.
    static std::unique_ptr<CdxIndex> Open(const CString& path, const DbfHeader& header, std::string& error);
    // Tags from definitions (for a new table); null with a reason when one does not fit.
    static std::unique_ptr<CdxIndex> FromDefs(const CString& path, const std::vector<TagDef>& defs,
                                              const DbfHeader& header, std::string& error);
    // The file's bytes for these tags over the given records.
    std::string Build(DbfShared& shared, bool& ok);

    int TagCount() const { return static_cast<int>(m_tags.size()); }
    Tag4* TagAt(int i) const { return m_tags[static_cast<size_t>(i)].get(); }
    Tag4* TagNext(Tag4* tag) const;
    const CString& Path() const { return m_path; }

    // r4unique when writing `after` over `before` (null for an append) would give a unique tag
    // a key it already holds.
    int CheckUnique(DbfShared& shared, const unsigned char* before, const unsigned char* after);
    // Marks the file "changing" on disk (once per flush) before a record is written; false with
    // a reason when the mark cannot be written.
    bool BeforeChange(std::string& error);
    // Keeps the unique keys and the pending key changes in step with a written record.
    void Written(const DbfHeader& header, uint32_t recno, const unsigned char* before, const unsigned char* after);
    // Forget the kept keys and what is known of the file (after a rewrite of the table, or when
    // another writer changed it); the next save rebuilds the file.
    void Invalidate();
    void MarkDirty() { m_dirty = true; }
    bool Dirty() const { return m_dirty; }
    // Brings the file up to date: only the pages the pending changes touch when the file agreed
    // with the records before them, else rebuilt from the records.
    int Save(DbfShared& shared, std::string& error);
    // Whether the last save wrote only changed pages (for tests and benchmarks).
    bool LastSaveInPlace() const { return m_lastInPlace; }

private:
    struct PendingKey
    {
        bool insert;
        std::string key;
        uint32_t recno;
    };

    CdxIndex() = default;
    // How many key changes a save writes in place; more are cheaper written as a new file.
    static size_t InPlaceLimit(uint32_t recordCount) { return std::max<size_t>(64, recordCount / 16); }
    bool CollectKeys(DbfShared& shared);
    int Rebuild(DbfShared& shared, std::string& error);
    // r4unique or 0 by the index's pages and the pending changes; -1 when they cannot tell.
    int UniqueInFile(const DbfHeader& header, const unsigned char* before, const unsigned char* after);
    // 1 done, 0 not possible (the file is rebuilt instead), negative a write failure.
    int SaveInPlace(DbfShared& shared, std::string& error);
    void ForgetPending();

    CString m_path;
    std::vector<std::unique_ptr<Tag4>> m_tags;
    bool m_dirty = false;
    bool m_keysReady = false;
    bool m_inStep = false;  // the file agreed with the records before the pending changes
    bool m_marked = false;  // this object set the "changing" mark on disk
    bool m_lastInPlace = false;
    std::vector<std::vector<PendingKey>> m_pending; // per tag, in the order of m_tags
    size_t m_pendingCount = 0;
};

// Ordered key bytes of a number (as FoxPro compares doubles) and of a date's day number.
std::string NumberKey(double value);
double JulianDay(int year, int month, int day);

// The tags of an index file's bytes, as a reader that does not open the table sees them.
struct CdxTagInfo
{
    std::string name;
    std::string expression;
    std::string filter;
    bool descending = false;
    int keyLength = 0;
    uint32_t root = 0;
};
struct CdxFileTags
{
    std::vector<CdxTagInfo> tags;
    std::set<uint32_t> headers; // pages no tree may use
};
// Whether the file says its tags do not agree with the table of `recordCount` records (marked
// "changing", or covering another count). False for a file without the mark (written by another
// program): its keys are then to be counted.
bool CdxOutOfStep(const std::string& file, uint32_t recordCount);
// False with a reason when the directory or a tag header does not read.
bool ReadCdxTags(const std::string& file, CdxFileTags& out, std::string& error);
// The record numbers whose keys in `tag` begin with `prefix`, in key order (at most `limit`),
// reading only the pages on the way; false with a reason for a malformed tree.
bool SeekCdxPrefix(const std::string& file, const CdxFileTags& tags, const CdxTagInfo& tag, const std::string& prefix,
                   size_t limit, std::vector<uint32_t>& recnos, std::string& error);
// How many keys a tag holds (every record's, deleted ones too, for a tag without a filter).
bool CountCdxKeys(const std::string& file, const CdxFileTags& tags, const CdxTagInfo& tag, size_t& count,
                  std::string& error);
