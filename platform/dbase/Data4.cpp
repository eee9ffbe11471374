/*
 * Moves a cursor over one open table and edits the current record in a private buffer. A move
 * first gives a changed buffer to writeBack, refreshes the shared record count where it matters,
 * then loads the target through a read-ahead cache. Edits only raise m_changed, and memo texts
 * wait in m_pendingMemos until the record is stored. Storing happens inside a DbfWriteScope in a
 * fixed order: unique check, memo texts with their block numbers, then the record itself. Packing
 * and zapping choose the records to keep and let the shared state rewrite the table.
 */
#include "platform/dbase/Data4.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/core/Paths.h"
#include "platform/dbase/CdxIndex.h"
#include "platform/dbase/Code4.h"
#include "platform/dbase/DbaseCodes.h"
#include "platform/dbase/DbfShared.h"
#include "platform/dbase/MemoFile.h"

namespace {
// In bytes, not records: load divides it by the record length, so records of 100 bytes are read
// 655 at a time.
constexpr size_t kReadAhead = 1 << 16;
}

Data4::Data4(Code4& code, std::shared_ptr<DbfShared> shared) : m_code(&code), m_shared(std::move(shared))
{
    m_shared->Register(this);
    const DbfHeader& h = m_shared->Header();
    m_record.assign(static_cast<size_t>(h.recordLength), ' ');
    // Fields give the record's bytes; a memo's text is read through a Field4memo over the field.
    for (int i = 0; i < static_cast<int>(h.fields.size()); ++i)
        m_fields.push_back(std::make_unique<Field4>(*this, i));
    // Comes last because load and setEof write into m_record, which must have its full length by
    // then.
    top();
}

// The last edit is written while the handle is still registered. An append that was started but
// not finished is dropped by writeBack, not stored.
Data4::~Data4()
{
    flushRecord();
    m_shared->Unregister(this);
}

const DbfHeader& Data4::header() const
{
    return m_shared->Header();
}

CString Data4::fileName() const
{
    return m_shared->Path();
}

CString Data4::alias() const
{
    return FileTitleOf(m_shared->Path());
}

long Data4::recCount() const
{
    return static_cast<long>(m_shared->RecordCount());
}

// At end of file and during an append this is one past the last record, so 11 in a table of 10. It
// is computed at each call and so follows appends made through other handles.
long Data4::recNo() const
{
    if (m_eof || m_appending) return recCount() + 1;
    return m_recno;
}

Field4* Data4::field(int number)
{
    if (number < 1 || number > numFields()) return nullptr;
    return m_fields[static_cast<size_t>(number - 1)].get();
}

// The header counts fields from 0 and callers from 1, so index 0 becomes 1. The code for an absent
// field is negative, which lets fieldByName test for n > 0.
int Data4::fieldNumber(const char* name) const
{
    int i = header().FieldIndex(name ? name : "");
    return i < 0 ? e4fieldName : i + 1;
}

Field4* Data4::fieldByName(const char* name)
{
    int n = fieldNumber(name);
    return n > 0 ? field(n) : nullptr;
}

// Leaves a blank, undeleted record in the buffer and drops edits and pending memos without storing
// them. Callers that want to keep a change run writeBack first.
void Data4::setEof()
{
    m_eof = true;
    m_bof = false;
    m_recno = recCount() + 1;
    blankRecord();
    m_record[0] = ' ';
    m_pendingMemos.clear();
    m_changed = false;
}

// Byte 0 is the deletion mark and is left alone; setEof resets it separately.
void Data4::blankRecord()
{
    std::memset(m_record.data() + 1, ' ', m_record.size() - 1);
}

// Replaces the buffer without saving it. The caller makes sure that recno is from 1 to the record
// count, as the conversion to unsigned below does not check it.
int Data4::load(long recno)
{
    DbfShared& sh = *m_shared;
    const size_t rl = m_record.size();
    const uint32_t r = static_cast<uint32_t>(recno);
    // With m_cacheFirst 101 and m_cacheCount 50, records 101 to 150 are served from memory and 151
    // counts as the next in a walk. A new generation forces a read even for a record inside that
    // range.
    if (m_cacheGeneration != sh.Generation() || r < m_cacheFirst || r >= m_cacheFirst + m_cacheCount) {
        // A walk reads ahead; a jump reads only the record it needs.
        bool sequential = m_cacheCount > 0 && r == m_cacheFirst + m_cacheCount;
        uint32_t want = sequential ? static_cast<uint32_t>(std::max<size_t>(1, kReadAhead / rl)) : 1;
        if (m_cache.size() < static_cast<size_t>(want) * rl) m_cache.resize(static_cast<size_t>(want) * rl);
        // Near the end of the table fewer records may come back than were asked for, so the range
        // test relies on the count returned, not on want.
        m_cacheCount = sh.ReadRecords(r, want, m_cache.data());
        m_cacheFirst = r;
        m_cacheGeneration = sh.Generation();
        if (m_cacheCount == 0) {
            m_code->error(e4read, "a record cannot be read from " + std::string(sh.Path().str()));
            setEof();
            return e4read;
        }
    }
    // The buffer is a copy, so an edit that is later abandoned does not alter the cached record.
    std::memcpy(m_record.data(), m_cache.data() + static_cast<size_t>(r - m_cacheFirst) * rl, rl);
    m_recno = recno;
    m_eof = false;
    m_bof = false;
    m_changed = false;
    m_pendingMemos.clear();
    return 0;
}

DbfLocking Data4::LockingOf(const Code4& code)
{
    DbfLocking l;
    l.callerHolds = code.lockHeld != 0;
    l.waitMs = code.lockWait;
    return l;
}

// Built from the library object at each call, so a changed lockWait or lockHeld applies from the
// next operation on.
DbfLocking Data4::locking() const
{
    return LockingOf(*m_code);
}

// Does not write back itself. Callers run writeBack before this, since load overwrites the buffer
// and clears m_changed.
int Data4::moveTo(long recno)
{
    return load(recno);
}

int Data4::flushRecord()
{
    return writeBack();
}

// A memo field holds its block number either as 4 binary bytes, low byte first, or as decimal
// text. The bytes 2C 01 00 00 and the text "300" padded with spaces both give 300. A blank field
// gives 0, which means no memo.
void Data4::readMemoFieldBlock(int index, uint32_t& block) const
{
    const DbfField& f = header().fields[static_cast<size_t>(index)];
    const unsigned char* p = m_record.data() + f.offset;
    block = 0;
    if (f.length == 4) {
        block = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        return;
    }
    for (int i = 0; i < f.length; ++i) {
        unsigned char c = p[i];
        if (c >= '0' && c <= '9') {
            // Worked out in 64 bits, because ten digits can exceed 32: 9999999999 would otherwise
            // wrap round to some other block number.
            uint64_t next = uint64_t(block) * 10 + (c - '0');
            if (next > 0xFFFFFFFFull) {
                block = 0xFFFFFFFFu;
                return;
            }
            block = static_cast<uint32_t>(next);
        } else if (c != ' ' && c != 0) {
            block = 0xFFFFFFFFu; // not a block number: refused by the memo file's bounds check
            return;
        }
    }
}

// Text assigned but not yet stored wins over the memo file, so a reader sees its own edit. A field
// without a memo is a success with empty text; false comes only after an error has been recorded.
bool Data4::readMemo(int index, std::string& text)
{
    text.clear();
    auto it = m_pendingMemos.find(index);
    if (it != m_pendingMemos.end()) {
        text = it->second;
        return true;
    }
    uint32_t block = 0;
    readMemoFieldBlock(index, block);
    if (block == 0) return true;
    MemoFile* memo = m_shared->Memo();
    if (!memo) {
        m_code->error(e4memo, "the table keeps its memos in a file this library does not read");
        return false;
    }
    std::string error;
    if (!memo->Read(block, text, error)) {
        m_code->error(e4memo, error + " (" + std::string(memo->Path().str()) + ")");
        return false;
    }
    return true;
}

// The block number in the record stays as it was until StoreMemos runs. A second text for the same
// field replaces the first.
void Data4::setPendingMemo(int index, std::string text)
{
    m_pendingMemos[index] = std::move(text);
    m_changed = true;
}

namespace {

// The system's reason for a failed write, as " (reason)"; nothing when there is none.
std::string Reason(int err)
{
    return err ? std::string(" (") + std::strerror(err) + ")" : std::string();
}

// Stores the memos assigned to the buffer in the memo file and their block numbers in the record.
int StoreMemos(Code4& code, DbfShared& sh, std::map<int, std::string>& pending, unsigned char* record)
{
    if (pending.empty()) return 0;
    MemoFile* memo = sh.Memo();
    const DbfHeader& h = sh.Header();
    for (auto& [index, text] : pending) {
        const DbfField& f = h.fields[static_cast<size_t>(index)];
        unsigned char* p = record + f.offset;
        // Empty text needs no block: the field's number is cleared to the form that
        // readMemoFieldBlock reads as 0. This works even when there is no memo file.
        if (text.empty()) {
            std::memset(p, f.length == 4 ? 0 : ' ', static_cast<size_t>(f.length));
            continue;
        }
        if (!memo) return code.error(e4memo, "the table has no memo file this library writes");
        // The field's present number goes into Write, and whatever number Write leaves in block
        // goes back into the record.
        uint32_t block = 0;
        if (f.length == 4) {
            block = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        } else {
            std::string digits(reinterpret_cast<char*>(p), static_cast<size_t>(f.length));
            block = static_cast<uint32_t>(std::strtoul(digits.c_str(), nullptr, 10));
        }
        std::string error;
        int osError = 0;
        // A file that refuses the bytes is a write failure, not a damaged memo file.
        if (!memo->Write(block, text, error, &osError)) return code.error(osError ? e4write : e4memo, error);
        if (f.length == 4) {
            for (int i = 0; i < 4; ++i)
                p[i] = static_cast<unsigned char>(block >> (8 * i));
        } else {
            char digits[32];
            // Right-aligned and padded with spaces: block 300 in a field 10 wide becomes seven
            // spaces and "300".
            std::snprintf(digits, sizeof digits, "%*u", f.length, block);
            std::memcpy(p, digits, static_cast<size_t>(f.length));
        }
    }
    // Reached only when every text has been stored, so after a failure the texts are still there
    // for another try.
    pending.clear();
    return 0;
}

} // namespace

int Data4::writeBack()
{
    if (!m_changed) return 0;
    m_changed = false;
    if (m_appending) {
        // Moving away from an unfinished append abandons it.
        m_appending = false;
        m_pendingMemos.clear();
        return 0;
    }
    // Edits made at end of file, or on a record that a shrunken table no longer has, have nowhere
    // to go. They are dropped, and the result is success so that the move can go on.
    if (m_eof || m_recno < 1 || m_recno > recCount()) {
        m_pendingMemos.clear();
        return 0;
    }
    return write(m_recno);
}

int Data4::write(long recno)
{
    if (recno <= 0) recno = m_recno;
    DbfShared& sh = *m_shared;
    // The unique check and the write happen under one lock: no other program's change comes between.
    DbfWriteScope scope(sh, locking());
    if (scope.Result() < 0) return m_code->error(scope.Result(), scope.Error());
    if (recno < 1 || recno > recCount()) return m_code->error(e4entry, "there is no record to write");
    const size_t rl = m_record.size();
    std::vector<unsigned char> before(rl);
    CdxIndex* index = sh.Index();
    // The old image is needed only with an index: the unique check takes it beside the new one,
    // and WriteRecord receives it too.
    if (index) {
        if (sh.ReadRecords(static_cast<uint32_t>(recno), 1, before.data()) != 1)
            return m_code->error(e4read, "the record cannot be read before it is written");
        // Tested before StoreMemos, so a refused record leaves nothing behind in the memo file.
        // The refusal is a positive result and is not recorded as an error.
        if (index->CheckUnique(sh, before.data(), m_record.data()) == r4unique) {
            m_pendingMemos.clear();
            if (recno == m_recno) m_changed = false;
            return r4unique;
        }
    }
    int rc = StoreMemos(*m_code, sh, m_pendingMemos, m_record.data());
    if (rc < 0) return rc;
    // Cleared first so that Reason does not report an error left over from an earlier call.
    errno = 0;
    rc = sh.WriteRecord(static_cast<uint32_t>(recno), m_record.data(), index ? before.data() : nullptr);
    if (rc < 0)
        return m_code->error(rc, "the record cannot be written to " + std::string(sh.Path().str()) + Reason(errno));
    // Storing the buffer in a different record leaves the current one still unsaved, so its flag
    // stays up.
    if (recno == m_recno) m_changed = false;
    return 0;
}

int Data4::top()
{
    return toEnd(false);
}

int Data4::bottom()
{
    return toEnd(true);
}

int Data4::toEnd(bool last)
{
    int wb = writeBack();
    if (wb < 0) return wb;
    m_appending = false;
    // Refreshed before the count is used, so that bottom reaches records another program has
    // appended.
    m_shared->Refresh(locking());
    if (recCount() == 0) {
        setEof();
        return r4eof;
    }
    int rc = moveTo(last ? recCount() : 1);
    // A unique refusal from writeBack does not stop the move; it is reported once the move has
    // succeeded.
    return rc != 0 ? rc : wb;
}

int Data4::skip(long count)
{
    // Taken before writeBack, which ends an append. From end of file in a table of 10 the start is
    // 11, so skip(-1) lands on record 10.
    long from = (m_eof || m_appending) ? recCount() + 1 : m_recno;
    int wb = writeBack();
    if (wb < 0) return wb;
    m_appending = false;
    long target = 0;
    // An overflowing target is pinned to the limit and then handled as past the end or before the
    // start.
    if (__builtin_add_overflow(from, count, &target)) target = count > 0 ? LONG_MAX : LONG_MIN;
    // Refreshes only when the target seems to lie past the end, so steps inside the known records
    // do without it.
    if (target > recCount()) m_shared->Refresh(locking());
    if (target > recCount()) {
        setEof();
        return r4eof;
    }
    if (target < 1) {
        if (recCount() == 0) {
            setEof();
        } else {
            int rc = moveTo(1);
            if (rc != 0) return rc;
        }
        // Set after the move because both load and setEof clear it. An empty table ends up with
        // both m_eof and m_bof set.
        m_bof = true;
        return r4bof;
    }
    int rc = moveTo(target);
    return rc != 0 ? rc : wb;
}

int Data4::go(long recno)
{
    int wb = writeBack();
    if (wb < 0) return wb;
    m_appending = false;
    m_shared->Refresh(locking());
    // Buffer and position are kept here, and a unique refusal from writeBack takes precedence over
    // r4entry.
    if (recno < 1 || recno > recCount()) return wb != 0 ? wb : r4entry;
    int rc = moveTo(recno);
    return rc != 0 ? rc : wb;
}

// Ordinary fields keep the bytes of the current record, so the new one starts as its copy. m_recno
// is kept as well, and append uses it to return there when the new record is refused.
int Data4::appendStart(int useMemoEntries)
{
    int wb = writeBack();
    if (wb < 0) return wb;
    // Copied memo entries become texts of the new record, stored in blocks of its own when it is
    // appended: two records sharing blocks would overwrite each other's memo on the next change.
    std::map<int, std::string> copies;
    const DbfHeader& h = header();
    if (useMemoEntries && !m_eof) {
        for (int i = 0; i < static_cast<int>(h.fields.size()); ++i) {
            std::string text;
            if (h.IsMemoField(h.fields[static_cast<size_t>(i)]) && readMemo(i, text) && !text.empty())
                copies[i] = std::move(text);
        }
    }
    // From here writeBack discards the buffer instead of writing it over the record it was copied
    // from.
    m_appending = true;
    m_record[0] = ' ';
    for (const auto& f : h.fields)
        if (h.IsMemoField(f))
            std::memset(m_record.data() + f.offset, f.length == 4 ? 0 : ' ', static_cast<size_t>(f.length));
    m_pendingMemos = std::move(copies);
    return 0;
}

// The deletion mark is not touched. A 4-byte memo number must be zeroed, as four spaces would read
// as block 538976288.
void Data4::blank()
{
    const DbfHeader& h = header();
    for (const auto& f : h.fields)
        std::memset(m_record.data() + f.offset, (h.IsMemoField(f) && f.length == 4) ? 0 : ' ',
                    static_cast<size_t>(f.length));
    m_pendingMemos.clear();
    m_changed = true;
}

int Data4::append()
{
    DbfShared& sh = *m_shared;
    if (sh.ReadOnly()) return m_code->error(e4append, "the table is read-only");
    // The record goes in under the file's lock, which also takes the records another writer
    // appended since we last looked: ours lands after them, and its count reaches the header
    // before the lock is given up. Without the lock nothing is written and the buffer is kept.
    DbfWriteScope scope(sh, locking());
    if (scope.Result() < 0) return m_code->error(scope.Result(), scope.Error());
    long previous = m_eof ? 0 : m_recno;
    bool wasEof = m_eof;
    m_appending = false;
    CdxIndex* index = sh.Index();
    // The null stands for the old image, which a new record does not have.
    if (index && index->CheckUnique(sh, nullptr, m_record.data()) == r4unique) {
        m_changed = false;
        m_pendingMemos.clear();
        // The refused buffer gives way to the record it was started from, or to the blank record
        // when that was end of file.
        if (!wasEof && previous >= 1 && previous <= recCount())
            load(previous);
        else
            setEof();
        return r4unique;
    }
    // A memo entry the buffer still shares with the record it was copied from becomes the new
    // record's own: its text is stored again in new blocks.
    const DbfHeader& h = sh.Header();
    for (int i = 0; i < static_cast<int>(h.fields.size()); ++i) {
        const DbfField& f = h.fields[static_cast<size_t>(i)];
        if (!h.IsMemoField(f)) continue;
        uint32_t block = 0;
        readMemoFieldBlock(i, block);
        if (block == 0) continue;
        if (m_pendingMemos.find(i) == m_pendingMemos.end()) {
            std::string text;
            if (!readMemo(i, text)) return m_code->errorCode;
            m_pendingMemos[i] = std::move(text);
        }
        // The text has to be read before its number is erased. With the field cleared, StoreMemos
        // passes 0 to Write and not the block of the source record.
        std::memset(m_record.data() + f.offset, f.length == 4 ? 0 : ' ', static_cast<size_t>(f.length));
    }
    int rc = StoreMemos(*m_code, sh, m_pendingMemos, m_record.data());
    if (rc < 0) return rc;
    errno = 0;
    rc = sh.AppendRecord(m_record.data());
    if (rc < 0)
        return m_code->error(rc, "a record cannot be appended to " + std::string(sh.Path().str()) + Reason(errno));
    // The cursor moves before the scope ends, so it stands on the new record even if writing the
    // count then fails.
    m_recno = recCount();
    m_eof = false;
    m_bof = false;
    m_changed = false;
    errno = 0;
    rc = scope.End();
    if (rc < 0)
        return m_code->error(rc,
                             "the record count cannot be written to " + std::string(sh.Path().str()) + Reason(errno));
    return 0;
}

int Data4::flush()
{
    // A table only read has nothing to flush and takes no lock.
    if (!m_changed && !m_shared->Pending()) return 0;
    DbfWriteScope scope(*m_shared, locking());
    if (scope.Result() < 0) return m_code->error(scope.Result(), scope.Error());
    // A refused or failed record does not keep the rest from being flushed; its result is returned
    // if the flush itself succeeds.
    int rc = writeBack();
    int frc = m_shared->Flush();
    if (frc == 0) frc = scope.End();
    if (frc < 0) return m_code->error(frc, "the table cannot be flushed: " + std::string(m_shared->Path().str()));
    return rc;
}

// Marks the record in the buffer only; it stays in the table until pack. Marking it twice does not
// raise m_changed again.
void Data4::deleteRec()
{
    if (m_record[0] != '*') {
        m_record[0] = '*';
        m_changed = true;
    }
}

void Data4::recall()
{
    if (m_record[0] != ' ') {
        m_record[0] = ' ';
        m_changed = true;
    }
}

bool Data4::deleted() const
{
    return m_record[0] == '*';
}

int Data4::pack()
{
    // Every handle's pending delete or recall counts: written before the records to keep are chosen.
    // The whole pack happens under one lock, so no other program's record comes between the
    // choice and the new file.
    DbfShared& sh = *m_shared;
    DbfWriteScope scope(sh, locking());
    if (scope.Result() < 0) return m_code->error(scope.Result(), scope.Error());
    for (Data4* handle : sh.Handles())
        if (handle != this) handle->flushRecord();
    int rc = flush();
    if (rc < 0) return rc;
    // Entry i stands for record i + 1: with record 2 of 4 deleted, keep reads true, false, true,
    // true.
    std::vector<bool> keep(sh.RecordCount(), true);
    if (!sh.ForEachRecord([&](uint32_t recno, const unsigned char* rec) { keep[recno - 1] = rec[0] != '*'; }))
        return m_code->error(e4read, "the table cannot be read for packing");
    std::string error;
    rc = sh.RewriteKeeping(keep, error);
    if (rc < 0) return m_code->error(rc, "the table cannot be packed: " + error);
    top();
    return 0;
}

int Data4::zap(long first, long last)
{
    DbfShared& sh = *m_shared;
    DbfWriteScope scope(sh, locking());
    if (scope.Result() < 0) return m_code->error(scope.Result(), scope.Error());
    int rc = flush();
    if (rc < 0) return rc;
    const long count = recCount();
    // The range is cut to the table: zap(3, 99) on 5 records removes 3 to 5, and the default range
    // removes them all.
    if (first < 1) first = 1;
    if (last > count) last = count;
    std::vector<bool> keep(static_cast<size_t>(count), true);
    for (long r = first; r <= last; ++r)
        keep[static_cast<size_t>(r - 1)] = false;
    std::string error;
    rc = sh.RewriteKeeping(keep, error);
    if (rc < 0) return m_code->error(rc, "records cannot be removed: " + error);
    // The memo file is emptied only when no record is left, since records that were kept still
    // refer to their blocks.
    if (sh.RecordCount() == 0) {
        rc = sh.ZapMemo(error);
        if (rc < 0) return m_code->error(rc, "the memo file cannot be emptied: " + error);
    }
    top();
    return 0;
}

// Unsaved edits are lost here, because the buffer is reloaded by number. A cursor on record 5 goes
// to end of file when only 4 remain; a lower number stays but may now name another record.
void Data4::afterRewrite()
{
    m_cacheCount = 0;
    m_appending = false;
    if (m_eof || m_recno > recCount() || m_recno < 1)
        setEof();
    else
        load(m_recno);
}

Tag4* Data4::tagNext(Tag4* tag)
{
    CdxIndex* index = m_shared->Index();
    // Without an index the answer is the same null as after the last tag, so a loop over the tags
    // simply ends.
    return index ? index->TagNext(tag) : nullptr;
}
