// Reading an index file's trees: whole and checked page by page, sought for the keys that begin
// with a prefix, or counted; and the tags of a file as the server scripts' searches read it.

#include "platform/dbase/CdxIndex.h"

#include <cstring>
#include <string_view>

#include "platform/dbase/CdxIndexDetail.h"

using namespace CdxDetail;

namespace CdxDetail {

// Entries are appended in leaf order without clearing out, and after a failure out keeps whatever
// was read before the error.
bool TreeReader::Read(uint32_t root, std::vector<Entry>& out, std::string& error)
{
    // Starting again from the header pages forgets an earlier call's pages, which would otherwise
    // look like a loop.
    m_visited = m_headers;
    return Walk(root, 0, &out, error);
}

// With no list to fill, ReadLeaf checks the packed lengths but builds no keys; the order of the
// keys is not checked.
bool TreeReader::Check(uint32_t root, std::string& error)
{
    m_visited = m_headers;
    return Walk(root, 0, nullptr, error);
}

// Goes depth first, children left to right, and the first failure ends the whole walk with its
// reason in error.
bool TreeReader::Walk(uint32_t offset, int depth, std::vector<Entry>* out, std::string& error)
{
    if (depth > kMaxDepth) {
        error = "the index tree is too deep";
        return false;
    }
    // The file's first two pages hold the directory's header, so with 512-byte pages no tree page
    // starts below 1024.
    if (offset % kPage != 0 || offset < 2 * kPage || static_cast<size_t>(offset) + kPage > m_file.size()) {
        error = "an index page pointer lies outside the file";
        return false;
    }
    // The insert fails for an offset already in the set, which catches both a page reached twice
    // and a header page.
    if (!m_visited.insert(offset).second) {
        error = "the index pages form a loop or overlap a header";
        return false;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(m_file.data()) + offset;
    unsigned attributes = Le16(p);
    unsigned count = Le16(p + 2);
    // A tree of one page has a root that is also a leaf, written with attributes 3, so the bit is
    // tested rather than the whole value.
    if (attributes & 2) return ReadLeaf(p, count, out, error);
    // This keeps the loop's reads inside the page: with 10-byte keys an entry takes 18 bytes, so
    // 27 fit in the 500 after the node header and 28 do not.
    if (static_cast<size_t>(count) * static_cast<size_t>(m_keyLength + 8) > kPage - 12) {
        error = "an index node holds more keys than fit in a page";
        return false;
    }
    for (unsigned i = 0; i < count; ++i) {
        const unsigned char* e = p + 12 + static_cast<size_t>(i) * static_cast<size_t>(m_keyLength + 8);
        if (!Walk(Be32(e + m_keyLength + 4), depth + 1, out, error)) return false;
    }
    return true;
}

// Packed entries run forward from byte 24 while their key bytes are taken backward from the end of
// the page, so the two areas must not meet.
bool TreeReader::ReadLeaf(const unsigned char* p, unsigned count, std::vector<Entry>* out, std::string& error)
{
    uint32_t recnoMask = Le32(p + 14);
    unsigned dupMask = p[18], trailMask = p[19];
    unsigned recnoBits = p[20], dupBits = p[21], trailBits = p[22], holding = p[23];
    // An entry is gathered into 64 bits, so it may span at most 8 bytes, and these limits also
    // keep the shifts below within that width.
    if (holding < 1 || holding > 8 || recnoBits > 32 || dupBits > 8 || trailBits > 8 ||
        recnoBits + dupBits + trailBits > holding * 8) {
        error = "an index leaf has malformed counts";
        return false;
    }
    if (24 + static_cast<size_t>(count) * holding > kPage) {
        error = "an index leaf holds more keys than fit in a page";
        return false;
    }
    // From here keyEnd never drops below the end of the packed entries, so the unsigned
    // subtraction in the loop cannot wrap.
    size_t keyEnd = kPage;
    std::string prev(static_cast<size_t>(m_keyLength), '\0');
    for (unsigned i = 0; i < count; ++i) {
        const unsigned char* item = p + 24 + static_cast<size_t>(i) * holding;
        uint64_t packed = 0;
        for (unsigned b = 0; b < holding; ++b)
            packed |= uint64_t(item[b]) << (8 * b);
        // With 16 record bits and 4 bits for each count, 0x430005 unpacks to record 5, 3 shared
        // bytes and 4 trailing ones.
        uint32_t recno = static_cast<uint32_t>(packed & recnoMask);
        unsigned dup = static_cast<unsigned>(packed >> recnoBits) & dupMask;
        unsigned trail = static_cast<unsigned>(packed >> (recnoBits + dupBits)) & trailMask;
        // Without this test the unsigned subtraction for stored would wrap to a huge length.
        if (dup + trail > static_cast<unsigned>(m_keyLength)) {
            error = "an index key is longer than its tag's keys";
            return false;
        }
        size_t stored = static_cast<size_t>(m_keyLength) - dup - trail;
        if (stored > keyEnd - 24 - static_cast<size_t>(count) * holding) {
            error = "index keys run past their page";
            return false;
        }
        keyEnd -= stored;
        if (!out) continue;
        // For a 10-byte key with dup 3 and trail 4, 3 bytes come from the previous key, 3 from the
        // page and 4 are padding.
        std::string key = prev.substr(0, dup);
        key.append(reinterpret_cast<const char*>(p + keyEnd), stored);
        key.append(trail, ' ');
        prev = key;
        out->push_back({std::move(key), recno});
    }
    return true;
}

// Descends to the first leaf that may hold a match, then follows the right-hand links. Finding
// nothing is a success that adds nothing to out.
bool TreeReader::Seek(uint32_t root, std::string prefix, size_t limit, std::vector<uint32_t>& out, std::string& error)
{
    m_visited = m_headers;
    // A longer prefix would make the node comparison below read past the key into the record
    // number after it.
    if (prefix.size() > static_cast<size_t>(m_keyLength)) prefix.resize(static_cast<size_t>(m_keyLength));
    const unsigned char* p = nullptr;
    uint32_t offset = root;
    for (int depth = 0;; ++depth) {
        if (!Page(offset, depth, p, error)) return false;
        unsigned count = Le16(p + 2);
        if (Le16(p) & 2) break;
        if (static_cast<size_t>(count) * static_cast<size_t>(m_keyLength + 8) > kPage - 12) {
            error = "an index node holds more keys than fit in a page";
            return false;
        }
        // Each node key is the last key below it: the first that is not below the prefix
        // leads to the first key that may begin with it.
        unsigned chosen = count;
        // With node keys ADAMS, BAKER and CLARK, the prefix B picks entry 1, while D picks none
        // and chosen stays equal to count.
        for (unsigned i = 0; i < count && chosen == count; ++i) {
            const char* k = reinterpret_cast<const char*>(p + 12 + static_cast<size_t>(i) * (m_keyLength + 8));
            if (std::string_view(k, prefix.size()).compare(prefix) >= 0) chosen = i;
        }
        if (chosen == count) return true;
        offset = Be32(p + 12 + static_cast<size_t>(chosen) * (m_keyLength + 8) + m_keyLength + 4);
    }
    for (int leaves = 0;; ++leaves) {
        std::vector<Entry> entries;
        if (!ReadLeaf(p, Le16(p + 2), &entries, error)) return false;
        // Smaller keys at the start of the leaf are skipped; the first larger one ends the search,
        // because the keys ascend.
        for (const Entry& e : entries) {
            int c = std::string_view(e.key).substr(0, prefix.size()).compare(prefix);
            if (c > 0) return true;
            if (c == 0) {
                out.push_back(e.recno);
                if (out.size() >= limit) return true;
            }
        }
        uint32_t next = Le32(p + 8);
        if (next == 0xFFFFFFFFu) return true;
        // Moving sideways adds no depth, so 0 is passed; a chain that loops is still stopped by
        // the visited set.
        if (!Page(next, 0, p, error)) return false;
        if (!(Le16(p) & 2)) {
            error = "an index leaf points to a page that is not a leaf";
            return false;
        }
    }
}

// Follows the first child down to the leftmost leaf, then adds up the counts along the leaf chain
// without decoding a key.
bool TreeReader::Count(uint32_t root, size_t& count, std::string& error)
{
    m_visited = m_headers;
    count = 0;
    const unsigned char* p = nullptr;
    uint32_t offset = root;
    for (int depth = 0;; ++depth) {
        if (!Page(offset, depth, p, error)) return false;
        if (Le16(p) & 2) break;
        // An empty node has no first child, so the offset read below would be meaningless.
        if (Le16(p + 2) == 0) {
            error = "an index node holds no keys";
            return false;
        }
        offset = Be32(p + 12 + m_keyLength + 4);
    }
    for (;;) {
        count += Le16(p + 2);
        uint32_t next = Le32(p + 8);
        if (next == 0xFFFFFFFFu) return true;
        if (!Page(next, 0, p, error)) return false;
        if (!(Le16(p) & 2)) {
            error = "an index leaf points to a page that is not a leaf";
            return false;
        }
    }
}

// Applies Walk's page checks for Seek and Count, which move in a loop instead of recursing. On
// success p points into m_file; on failure it is unchanged.
bool TreeReader::Page(uint32_t offset, int depth, const unsigned char*& p, std::string& error)
{
    if (depth > kMaxDepth) {
        error = "the index tree is too deep";
        return false;
    }
    if (offset % kPage != 0 || offset < 2 * kPage || static_cast<size_t>(offset) + kPage > m_file.size()) {
        error = "an index page pointer lies outside the file";
        return false;
    }
    if (!m_visited.insert(offset).second) {
        error = "the index pages form a loop or overlap a header";
        return false;
    }
    p = reinterpret_cast<const unsigned char*>(m_file.data()) + offset;
    return true;
}

} // namespace CdxDetail

bool CdxOutOfStep(const std::string& file, uint32_t recordCount)
{
    if (file.size() < 2 * kPage) return false;
    const auto* b = reinterpret_cast<const unsigned char*>(file.data());
    // A file without the mark gives nothing to compare and is not reported. With it, either an
    // unfinished change or a different record count means out of step.
    return HasMark(b) && (b[kMarkStateAt] != 0 || Le32(b + kMarkCountAt) != recordCount);
}

// The directory is itself a tree, rooted in the header at offset 0, whose keys are tag names and
// whose record numbers are the offsets of the tags' headers.
bool ReadCdxTags(const std::string& file, CdxFileTags& out, std::string& error)
{
    out.tags.clear();
    out.headers = {0, static_cast<uint32_t>(kPage)};
    if (file.size() < 2 * kPage) {
        error = "the index file is shorter than its header";
        return false;
    }
    const auto* b = reinterpret_cast<const unsigned char*>(file.data());
    int dirKeyLength = static_cast<int>(Le16(b + 12));
    if (dirKeyLength < 1 || dirKeyLength > kMaxKeyLength) {
        error = "the index's tag directory has a bad key length";
        return false;
    }
    std::vector<Entry> names;
    TreeReader dirReader(file, dirKeyLength, out.headers);
    if (!dirReader.Read(Le32(b), names, error)) return false;
    for (const Entry& e : names) {
        // A tag's header spans two pages; recording both lets later searches refuse a tree pointer
        // that lands on either.
        out.headers.insert(e.recno);
        out.headers.insert(e.recno + static_cast<uint32_t>(kPage));
    }
    for (const Entry& e : names) {
        uint32_t off = e.recno;
        if (off % kPage != 0 || off < 2 * kPage || static_cast<size_t>(off) + 2 * kPage > file.size()) {
            error = "a tag header lies outside the index file";
            return false;
        }
        const unsigned char* h = b + off;
        CdxTagInfo tag;
        tag.keyLength = static_cast<int>(Le16(h + 12));
        if (tag.keyLength < 1 || tag.keyLength > kMaxKeyLength) {
            error = "a tag's keys are longer than a page allows";
            return false;
        }
        // These stored lengths are only checked; the strings themselves are cut at their zero
        // bytes below.
        unsigned keyExprLen = Le16(h + 510), forLen = Le16(h + 506);
        if (keyExprLen > 512 || forLen > 512 || keyExprLen + forLen > 512) {
            error = "a tag's expressions reach beyond its header";
            return false;
        }
        const char* pool = reinterpret_cast<const char*>(h + 512);
        tag.name = e.key;
        // Directory keys all have one fixed length, so shorter names arrive padded.
        while (!tag.name.empty() && (tag.name.back() == ' ' || tag.name.back() == '\0'))
            tag.name.pop_back();
        tag.expression.assign(pool, strnlen(pool, 512));
        // The filter follows the expression's zero byte: after NAME, 4 bytes long, it starts at
        // byte 5. An expression that fills the pool leaves no filter.
        size_t forStart = tag.expression.size() + 1;
        if (forStart < 512) tag.filter.assign(pool + forStart, strnlen(pool + forStart, 512 - forStart));
        tag.descending = Le16(h + 502) != 0;
        // The root is taken as it stands; its range is checked when a reader first visits the
        // page.
        tag.root = Le32(h);
        out.tags.push_back(std::move(tag));
    }
    return true;
}

bool SeekCdxPrefix(const std::string& file, const CdxFileTags& tags, const CdxTagInfo& tag, const std::string& prefix,
                   size_t limit, std::vector<uint32_t>& recnos, std::string& error)
{
    // Clearing comes first because Seek appends and compares the whole list's size with limit.
    recnos.clear();
    if (tag.descending) {
        error = "a descending tag cannot be sought by prefix";
        return false;
    }
    TreeReader reader(file, tag.keyLength, tags.headers);
    return reader.Seek(tag.root, prefix, limit, recnos, error);
}

// The tag and the header set must come from ReadCdxTags on these same bytes, since the key length
// and root are used as given.
bool CountCdxKeys(const std::string& file, const CdxFileTags& tags, const CdxTagInfo& tag, size_t& count,
                  std::string& error)
{
    TreeReader reader(file, tag.keyLength, tags.headers);
    return reader.Count(tag.root, count, error);
}
