// The table's structural compound index: its tags and their keys, the file opened and checked,
// built whole from the records and saved through a temporary file, and what the index keeps
// between the changes of a table.

#include "platform/dbase/CdxIndex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/dbase/CdxIndexDetail.h"
#include "platform/dbase/DbaseCodes.h"
#include "platform/dbase/DbfShared.h"
#include "platform/dbase/Expression.h"
#include "platform/dbase/FdIo.h"

using namespace CdxDetail;

namespace {

// Numbers and dates share the 8-byte form of NumberKey, and a logical is one letter. Tag4::Key
// must return exactly this many bytes, since the tag's tree is written with this length.
int KeyLengthFor(const Expression& e)
{
    switch (e.Type()) {
    case 'N':
    case 'D': return 8;
    case 'L': return 1;
    default: return e.Length();
    }
}

} // namespace

std::string NumberKey(double value)
{
    if (value == 0) value = 0; // one key for 0 and -0
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    if (bits >> 63)
        bits = ~bits;
    else
        bits |= 1ull << 63;
    std::string key(8, '\0');
    for (int i = 0; i < 8; ++i)
        key[static_cast<size_t>(i)] = static_cast<char>(bits >> (56 - 8 * i));
    return key;
}

// January and February count as months 10 and 11 of the year before, which puts the leap day at
// the end of the counted year. For 1 January 2000, a is 1, y is 6799 and m is 10, and the result
// is 2451545.
double JulianDay(int year, int month, int day)
{
    int a = (14 - month) / 12;
    long y = year + 4800 - a;
    long m = month + 12 * a - 3;
    return static_cast<double>(day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045);
}

Tag4::Tag4(TagDef def, std::unique_ptr<Expression> key, std::unique_ptr<Expression> filter)
    : m_def(std::move(def)), m_key(std::move(key)), m_filter(std::move(filter))
{
    // Read from the members, because the parameters were emptied when they were moved.
    m_keyLength = KeyLengthFor(*m_key);
    m_keyType = m_key->Type();
}

Tag4::~Tag4() = default;

bool Tag4::Included(const unsigned char* record, const DbfHeader& header) const
{
    return !m_filter || m_filter->IsTrue(record, header);
}

std::string Tag4::Key(const unsigned char* record, const DbfHeader& header) const
{
    ExprValue v = m_key->Evaluate(record, header);
    switch (m_keyType) {
    case 'N': return NumberKey(v.number);
    case 'D': {
        const std::string& t = v.text;
        int y = 0, m = 0, d = 0;
        // A blank or unreadable date still gets a key, the one for 0, so such records stay in the
        // index and sort before the dates that pass this test.
        if (t.size() >= 8 && std::sscanf(t.c_str(), "%4d%2d%2d", &y, &m, &d) == 3 && m >= 1 && m <= 12 && d >= 1 &&
            d <= 31)
            return NumberKey(JulianDay(y, m, d));
        return NumberKey(0);
    }
    case 'L': return std::string(1, v.logical ? 'T' : 'F');
    default: {
        std::string k = v.text;
        // Shorter text is filled with blanks and longer text is cut, so all keys of the tag have
        // one width.
        k.resize(static_cast<size_t>(m_keyLength), ' ');
        return k;
    }
    }
}

namespace {

// The whole index file, read under a shared lock so that an in-place change of another writer is
// seen whole or not at all.
bool ReadIndexFile(const CString& path, std::string& file)
{
    const CResolvedPath resolved = CResolvedPath::Existing(path);
    if (!resolved.Exists()) return false;
    int fd = ::open(resolved.Fs().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    // The lock is taken before the size is asked for, so the size and the bytes read belong to the
    // same state of the file. An empty file passes here and is refused by Open for its length.
    bool ok = LockIndex(fd, false, true) && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              info.st_size < (1LL << 31);
    if (ok) {
        file.resize(static_cast<size_t>(info.st_size));
        ok = file.empty() || PreadAll(fd, file.data(), file.size(), 0);
    }
    ::close(fd);
    return ok;
}

} // namespace

CdxIndex::~CdxIndex() = default;

std::unique_ptr<CdxIndex> CdxIndex::FromDefs(const CString& path, const std::vector<TagDef>& defs,
                                             const DbfHeader& header, std::string& error)
{
    std::unique_ptr<CdxIndex> index(new CdxIndex);
    index->m_path = path;
    for (const TagDef& def : defs) {
        // Build pads names to 10 bytes in the tag directory, so a longer one would be cut there.
        if (def.name.empty() || def.name.size() > 10) {
            error = "a tag name must have 1 to 10 characters";
            return nullptr;
        }
        for (const auto& t : index->m_tags)
            if (t->m_def.name == def.name) {
                error = "tag name " + def.name + " is used twice";
                return nullptr;
            }
        auto key = Expression::Parse(def.expression, header, error);
        if (!key) {
            error = "tag " + def.name + ": " + error;
            return nullptr;
        }
        std::unique_ptr<Expression> filter;
        // A filter of blanks only is not parsed; the tag then has no filter expression and
        // Included takes in every record.
        if (def.filter.find_first_not_of(' ') != std::string::npos) {
            filter = Expression::Parse(def.filter, header, error);
            if (!filter || filter->Type() != 'L') {
                error = "tag " + def.name + ": " + (filter ? std::string("the filter is not true/false") : error);
                return nullptr;
            }
        }
        int keyLength = KeyLengthFor(*key);
        if (keyLength < 1 || keyLength > kMaxKeyLength) {
            error = "tag " + def.name + ": the key length must be 1 to 240";
            return nullptr;
        }
        index->m_tags.push_back(std::make_unique<Tag4>(def, std::move(key), std::move(filter)));
    }
    // No file holds these tags yet as far as this function knows; Open clears the flag again for
    // an index it has read.
    index->m_dirty = true;
    return index;
}

std::unique_ptr<CdxIndex> CdxIndex::Open(const CString& path, const DbfHeader& header, std::string& error)
{
    std::string file;
    if (!ReadIndexFile(path, file)) {
        error = "the index file cannot be read";
        return nullptr;
    }
    // The directory's header takes two pages, and the fields read through b below lie in it, so
    // this length is settled before they are touched.
    if (file.size() < 2 * kPage) {
        error = "the index file is shorter than its header";
        return nullptr;
    }
    const auto* b = reinterpret_cast<const unsigned char*>(file.data());
    int dirKeyLength = static_cast<int>(Le16(b + 12));
    if (dirKeyLength < 1 || dirKeyLength > kMaxKeyLength) {
        error = "the index's tag directory has a bad key length";
        return nullptr;
    }
    // These two are not opposites. A file that is not out of step but carries no mark is neither:
    // its trees are still checked, but m_inStep stays false and Save writes it as a new file
    // instead of changing its pages.
    const bool outOfStep = CdxOutOfStep(file, header.recordCount);
    const bool inStep = !outOfStep && HasMark(b);
    std::set<uint32_t> headers{0, static_cast<uint32_t>(kPage)};
    std::vector<Entry> names;
    TreeReader dirReader(file, dirKeyLength, headers);
    if (!dirReader.Read(Le32(b), names, error)) return nullptr;
    // The directory has to be read before this set is complete: each entry's recno is the file
    // offset of a tag header, which takes two pages. The tag trees are read only afterwards, with
    // the full set.
    for (const Entry& e : names) {
        headers.insert(e.recno);
        headers.insert(e.recno + static_cast<uint32_t>(kPage));
    }

    std::vector<TagDef> defs;
    for (const Entry& e : names) {
        uint32_t off = e.recno;
        // The offset comes from the file, so it must be on a page boundary, past the directory's
        // header, and have both header pages within the file. It is widened before adding because
        // 0xFFFFFE00 plus 1024 would wrap to 512 in 32 bits.
        if (off % kPage != 0 || off < 2 * kPage || static_cast<size_t>(off) + 2 * kPage > file.size()) {
            error = "a tag header lies outside the index file";
            return nullptr;
        }
        const unsigned char* h = b + off;
        int keyLength = static_cast<int>(Le16(h + 12));
        if (keyLength < 1 || keyLength > kMaxKeyLength) {
            error = "a tag's keys are longer than a page allows";
            return nullptr;
        }
        unsigned keyExprLen = Le16(h + 510), forLen = Le16(h + 506);
        if (keyExprLen > 512 || forLen > 512 || keyExprLen + forLen > 512) {
            error = "a tag's expressions reach beyond its header";
            return nullptr;
        }
        const char* pool = reinterpret_cast<const char*>(h + 512);
        TagDef def;
        def.name = e.key;
        while (!def.name.empty() && (def.name.back() == ' ' || def.name.back() == '\0'))
            def.name.pop_back();
        // The pool holds the key expression, a zero byte, then the filter: with NAME as the key,
        // the filter starts at 5. If no zero byte ends the key expression, forStart is 513 and the
        // filter stays empty.
        def.expression.assign(pool, strnlen(pool, 512));
        size_t forStart = def.expression.size() + 1;
        if (forStart < 512) def.filter.assign(pool + forStart, strnlen(pool + forStart, 512 - forStart));
        def.unique = (h[14] & kOptUnique) ? r4unique : 0;
        def.descending = Le16(h + 502) != 0;
        // The tree is read only to check it: keys are taken from the records. A file marked as
        // changing may hold half-written pages: it is rebuilt from the records on the next change.
        TreeReader reader(file, keyLength, headers);
        if (!outOfStep && !reader.Check(Le32(h), error)) return nullptr;
        defs.push_back(std::move(def));
    }
    auto index = FromDefs(path, defs, header, error);
    // FromDefs leaves the index dirty, but these definitions came from the file itself, so there
    // is nothing to save.
    if (index) {
        index->m_dirty = false;
        index->m_inStep = inStep;
    }
    return index;
}

// Null asks for the first tag and null also follows the last, so a loop can start and end with it.
// A tag that is not in this index gives null too.
Tag4* CdxIndex::TagNext(Tag4* tag) const
{
    if (m_tags.empty()) return nullptr;
    if (!tag) return m_tags.front().get();
    for (size_t i = 0; i + 1 < m_tags.size(); ++i)
        if (m_tags[i].get() == tag) return m_tags[i + 1].get();
    return nullptr;
}

std::string CdxIndex::Build(DbfShared& shared, bool& ok)
{
    const DbfHeader& h = shared.Header();
    std::vector<std::vector<Entry>> perTag(m_tags.size());
    ok = shared.ForEachRecord([&](uint32_t recno, const unsigned char* rec) {
        for (size_t t = 0; t < m_tags.size(); ++t)
            if (m_tags[t]->Included(rec, h)) perTag[t].push_back({m_tags[t]->Key(rec, h), recno});
    });
    if (!ok) return std::string();

    // Directory first (its header at 0, the first tag header after it), so tag offsets are known
    // once the directory's size is: a directory of up to a few dozen names fits one page.
    std::vector<size_t> order(m_tags.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return m_tags[a]->m_def.name < m_tags[b]->m_def.name; });

    std::string tagsPart;
    std::vector<uint32_t> headerOffset(m_tags.size());
    // Reserve: directory header (1024) + directory tree pages (computed by a first pass).
    std::vector<Entry> dirEntries;
    for (size_t i : order) {
        std::string name = m_tags[i]->m_def.name;
        name.resize(10, ' ');
        dirEntries.push_back({name, 0xFFFFFFF0u}); // widest offsets while measuring
    }
    // Tag headers follow the directory, but the directory holds their offsets, so its size is
    // needed first. This tree is built only to be measured, and base is where the first tag header
    // goes.
    std::string probe;
    WriteTree(probe, dirEntries, 10, ' ', 2 * kPage, 0xFFFFFFF0u);
    const uint32_t base = static_cast<uint32_t>(2 * kPage + probe.size());

    std::string body;
    for (size_t t = 0; t < m_tags.size(); ++t) {
        Tag4& tag = *m_tags[t];
        auto& entries = perTag[t];
        std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
            // The comparison takes bytes as unsigned, which the order of NumberKey relies on.
            // Equal keys stay in ascending record order even in a descending tag, so the unique
            // step below keeps the lowest record number.
            int c = a.key.compare(b.key);
            if (c != 0) return tag.m_def.descending ? c > 0 : c < 0;
            return a.recno < b.recno;
        });
        if (tag.m_def.unique) {
            // A unique tag holds each key once (the first record with it).
            std::vector<Entry> once;
            for (Entry& e : entries)
                if (once.empty() || once.back().key != e.key) once.push_back(std::move(e));
            entries = std::move(once);
        }
        // Offsets are counted from the start of the file: base plus what body holds so far. The
        // tag's tree begins right after the two pages of its header, so body must receive the
        // header and then the pages.
        uint32_t headerAt = base + static_cast<uint32_t>(body.size());
        headerOffset[t] = headerAt;
        std::string pages;
        pages.reserve(entries.size() * 8);
        // The fill byte goes with the key's form: Key pads text with blanks, while number and date
        // keys can end in zero bytes.
        char trailChar = (tag.KeyType() == 'N' || tag.KeyType() == 'D') ? '\0' : ' ';
        uint32_t root =
            WriteTree(pages, entries, tag.KeyLength(), trailChar, headerAt + 2 * static_cast<uint32_t>(kPage));
        unsigned char options = kOptCompact;
        if (tag.m_def.unique) options |= kOptUnique;
        if (!tag.m_def.filter.empty()) options |= kOptFor;
        body +=
            HeaderPage(root, tag.KeyLength(), options, tag.m_def.descending, tag.m_def.expression, tag.m_def.filter);
        body += pages;
    }

    // dirEntries is sorted by name and headerOffset follows m_tags, so order links the two: if the
    // first name belongs to the third tag, order[0] is 2.
    for (size_t k = 0; k < order.size(); ++k)
        dirEntries[k].recno = headerOffset[order[k]];
    std::string dirPages;
    uint32_t dirRoot = WriteTree(dirPages, dirEntries, 10, ' ', 2 * kPage, 0xFFFFFFF0u);
    std::string file = HeaderPage(dirRoot, 10, kOptCompact | kOptCompound | 0x80, false, "", "");
    PutMark(reinterpret_cast<unsigned char*>(file.data()), false, shared.RecordCount());
    file += dirPages;
    file += body;
    // The real offsets could pack into a directory of another size than the measured one. Each
    // stored tag offset would then be wrong, so the result is reported as failed and Rebuild does
    // not write it.
    ok = file.size() == static_cast<size_t>(base) + body.size();
    return file;
}

int CdxIndex::Save(DbfShared& shared, std::string& error)
{
    m_lastInPlace = false;
    // The pending lists run parallel to m_tags, so a differing count is reset to one empty list
    // per tag.
    if (m_pending.size() != m_tags.size()) ForgetPending();
    // A few changes to a file that agreed with the records: only the pages they touch. Many
    // changes are cheaper written as a new file.
    if (m_inStep && m_pendingCount <= InPlaceLimit(shared.RecordCount())) {
        // A negative code is an error and is handed on. A positive one means the file was changed
        // in place, and zero means it was not, so the whole file is rebuilt below.
        int rc = SaveInPlace(shared, error);
        if (rc < 0) return rc;
        if (rc > 0) {
            m_lastInPlace = true;
            ForgetPending();
            m_dirty = false;
            return 0;
        }
    }
    return Rebuild(shared, error);
}

// Keys are taken afresh from all records, so the pending changes are not needed here.
int CdxIndex::Rebuild(DbfShared& shared, std::string& error)
{
    bool ok = false;
    std::string bytes = Build(shared, ok);
    if (!ok) {
        error = "the index cannot be built from the records";
        return e4index;
    }
    // The records the new file covers reach the disk before it takes the old one's place.
    if (!shared.SyncData()) {
        error = "the table cannot be written to disk";
        return e4write;
    }
    CString why;
    if (!WriteWholeFile(m_path, bytes, &why)) {
        error = why.str();
        return e4write;
    }
    // The state changes only once the new file is in place. After any failure above, the index is
    // still dirty and its pending changes are kept, so a later Save can try again.
    ForgetPending();
    m_inStep = true;
    m_marked = false;
    m_dirty = false;
    return 0;
}

void CdxIndex::ForgetPending()
{
    m_pending.assign(m_tags.size(), {});
    m_pendingCount = 0;
}

// Only unique tags need these counts: their tree holds a key once, however many records share it.
// With two records of the same key, m_keys holds 2 for it while the tree has one entry.
bool CdxIndex::CollectKeys(DbfShared& shared)
{
    if (m_keysReady) return true;
    bool anyUnique = false;
    for (auto& t : m_tags) {
        t->m_keys.clear();
        anyUnique = anyUnique || t->m_def.unique != 0;
    }
    if (anyUnique) {
        const DbfHeader& h = shared.Header();
        bool ok = shared.ForEachRecord([&](uint32_t, const unsigned char* rec) {
            for (auto& t : m_tags)
                if (t->m_def.unique && t->Included(rec, h)) ++t->m_keys[t->Key(rec, h)];
        });
        // The ready flag is still false here, so the next call clears the partial counts and
        // starts again.
        if (!ok) return false;
    }
    m_keysReady = true;
    return true;
}

void CdxIndex::Invalidate()
{
    m_keysReady = false;
    // Another writer changed the table: what this object knows of the file is no longer enough
    // to change it in place, and its mark may be gone.
    m_inStep = false;
    m_marked = false;
    // Dropping these loses nothing, since a Save that finds m_inStep false takes every key from
    // the records.
    ForgetPending();
}
