#pragma once
// The table's structural compound index (.cdx): its tags, the unique keys they hold, and the
// file that outside tools read. The file is rebuilt from the records whenever the table is
// flushed, closed, packed or zapped after a change.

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
    // Keeps the unique keys in step with a written record.
    void Written(const DbfHeader& header, const unsigned char* before, const unsigned char* after);
    // Forget the kept keys (after a rewrite of the table); they are collected again when needed.
    void Invalidate();
    void MarkDirty() { m_dirty = true; }
    bool Dirty() const { return m_dirty; }
    // Rebuilds the file from the records (through a temporary file and a rename).
    int Save(DbfShared& shared, std::string& error);

private:
    CdxIndex() = default;
    bool CollectKeys(DbfShared& shared);

    CString m_path;
    std::vector<std::unique_ptr<Tag4>> m_tags;
    bool m_dirty = false;
    bool m_keysReady = false;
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
// False with a reason when the directory or a tag header does not read.
bool ReadCdxTags(const std::string& file, CdxFileTags& out, std::string& error);
// The record numbers whose keys in `tag` begin with `prefix`, in key order (at most `limit`),
// reading only the pages on the way; false with a reason for a malformed tree.
bool SeekCdxPrefix(const std::string& file, const CdxFileTags& tags, const CdxTagInfo& tag, const std::string& prefix,
                   size_t limit, std::vector<uint32_t>& recnos, std::string& error);
// How many keys a tag holds (every record's, deleted ones too, for a tag without a filter).
bool CountCdxKeys(const std::string& file, const CdxFileTags& tags, const CdxTagInfo& tag, size_t& count,
                  std::string& error);
