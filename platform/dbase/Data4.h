#pragma once
// One open table: a cursor, a record buffer and the fields over it. Several handles (of one or
// several library objects) may have the same file open; they share one DbfShared, so each sees
// the others' appends, deletes and packs.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/CString.h"
#include "platform/dbase/Field4.h"

class Code4;
class DbfShared;
class Tag4;
struct DbfHeader;
struct DbfLocking;

class Data4
{
public:
    Data4(Code4& code, std::shared_ptr<DbfShared> shared);
    ~Data4();
    Data4(const Data4&) = delete;
    Data4& operator=(const Data4&) = delete;

    Code4& code() const { return *m_code; }
    DbfShared& shared() const { return *m_shared; }
    const std::shared_ptr<DbfShared>& sharedState() const { return m_shared; }
    const DbfHeader& header() const;
    CString alias() const;    // the file name without folder and extension
    CString fileName() const; // the resolved path of the .dbf

    // Natural-order navigation. top/bottom: 0, or r4eof on an empty table. skip: 0, r4eof past
    // the end (then at end of file), r4bof before the start (then on record 1). go: 0, or
    // r4entry for a record that does not exist (the position is kept). A changed record is
    // written first; its result (r4unique or a failure) is returned when the move itself succeeded.
    int top();
    int bottom();
    int skip(long count = 1);
    int go(long recno);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    long recNo() const;
    long recCount() const;

    int numFields() const { return static_cast<int>(m_fields.size()); }
    Field4* field(int number); // from 1; null when out of range
    Field4* fieldByName(const char* name);
    int fieldNumber(const char* name) const; // from 1; e4fieldName when absent

    // Appending: appendStart copies the current record (memo entries only with useMemoEntries),
    // blank clears the fields, append adds the buffer as a new last record and goes to it.
    int appendStart(int useMemoEntries = 0);
    void blank();
    int append();
    // Writes the buffer to a record (the current one for recno <= 0).
    int write(long recno = -1);
    // Writes a changed buffer back, then the header, memo file and index.
    int flush();
    int flushRecord();

    void deleteRec();
    void recall();
    bool deleted() const;
    int pack();
    int zap(long first = 1, long last = 1000000000L);

    // Tags of the table's structural index (in file order); null after the last.
    Tag4* tagNext(Tag4* tag);

    // Used by fields.
    unsigned char* recordBuffer() { return m_record.data(); }
    const unsigned char* recordBuffer() const { return m_record.data(); }
    void markChanged() { m_changed = true; }
    bool changed() const { return m_changed; }
    void setPendingMemo(int index, std::string text);
    bool readMemo(int index, std::string& text);

    // Called by the shared state: the file was rewritten (pack, zap) or its layout re-read.
    void afterRewrite();
    // Moves to a record's contents without writing the buffer (used after rewrites).
    int load(long recno);

    // How changes keep another program's out, as a library object's settings say.
    static DbfLocking LockingOf(const Code4& code);
    DbfLocking locking() const;

private:
    int moveTo(long recno); // loads a record (1..count) after writing back a changed buffer
    int toEnd(bool last);   // top and bottom
    void setEof();
    int writeBack();
    void blankRecord();
    void readMemoFieldBlock(int index, uint32_t& block) const;

    Code4* m_code;
    std::shared_ptr<DbfShared> m_shared;
    std::vector<unsigned char> m_record;
    std::vector<std::unique_ptr<Field4>> m_fields;
    std::map<int, std::string> m_pendingMemos;
    long m_recno = 0;
    bool m_eof = true;
    bool m_bof = false;
    bool m_changed = false;
    bool m_appending = false;

    // Read-ahead of following records for sequential walks.
    std::vector<unsigned char> m_cache;
    uint32_t m_cacheFirst = 0;
    uint32_t m_cacheCount = 0;
    uint64_t m_cacheGeneration = 0;
};
