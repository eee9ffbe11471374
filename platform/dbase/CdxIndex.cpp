#include "platform/dbase/CdxIndex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string_view>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/dbase/DbaseCodes.h"
#include "platform/dbase/DbfShared.h"
#include "platform/dbase/Expression.h"
#include "platform/dbase/FdIo.h"

// File layout (FoxPro compound compact index):
//   offset 0      the tag directory: a 1024-byte header (key length 10) and a B-tree whose keys
//                 are the tag names and whose "record numbers" are the offsets of the tag headers;
//   per tag       a 1024-byte header (root, key length, options, descending flag, expressions at
//                 512) and a B-tree of 512-byte pages: compact leaves (record number, duplicate
//                 and trailing counts packed in a few bytes, key bytes from the page's end) and
//                 interior nodes (key, record number and child offset, big-endian).

namespace {

constexpr size_t kPage = 512;
constexpr int kMaxKeyLength = 240;
constexpr int kMaxDepth = 32;
constexpr unsigned char kOptUnique = 0x01;
constexpr unsigned char kOptFor = 0x08;
constexpr unsigned char kOptCompact = 0x20;
constexpr unsigned char kOptCompound = 0x40;

void PutLe16(unsigned char* p, unsigned v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void PutLe32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void PutBe32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}
uint32_t Le32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
unsigned Le16(const unsigned char* p)
{
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}
uint32_t Be32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

int BitsFor(uint64_t value)
{
    int bits = 1;
    while (bits < 64 && (value >> bits) != 0)
        ++bits;
    return bits;
}

struct Entry
{
    std::string key;
    uint32_t recno;
};

// Writes a B-tree of the sorted entries into `file` (appending whole pages) and returns the
// root page's offset.
// `base` is the file offset at which `file` starts; `widest` (when not 0) sizes the record
// number bits instead of the entries' own largest number.
uint32_t WriteTree(std::string& file, const std::vector<Entry>& entries, int keyLength, char trailChar, uint32_t base,
                   uint32_t widest = 0)
{
    uint32_t maxRecno = widest;
    for (const Entry& e : entries)
        maxRecno = std::max(maxRecno, e.recno);
    const int countBits = BitsFor(static_cast<uint64_t>(keyLength));
    const int holding = std::max(3, (std::max(BitsFor(maxRecno), 8) + 2 * countBits + 7) / 8);
    const int recnoBits = std::min(32, holding * 8 - 2 * countBits);
    const uint64_t recnoMask = recnoBits >= 32 ? 0xFFFFFFFFull : ((1ull << recnoBits) - 1);
    const unsigned countMask = (1u << countBits) - 1;

    struct Node
    {
        uint32_t offset;
        std::string lastKey;
        uint32_t lastRecno;
    };
    std::vector<Node> level;
    std::vector<std::pair<size_t, size_t>> leafRanges; // [first, last) per leaf

    // Leaves: as many entries as fit in the 488 bytes after the leaf header.
    {
        size_t i = 0;
        do {
            size_t first = i;
            int used = 0;
            const std::string* prev = nullptr;
            int prevTrail = 0;
            while (i < entries.size()) {
                const std::string& k = entries[i].key;
                int trail = 0;
                while (trail < keyLength && k[static_cast<size_t>(keyLength - 1 - trail)] == trailChar)
                    ++trail;
                int dup = 0;
                if (prev) {
                    int limit = std::min(keyLength - prevTrail, keyLength - trail);
                    while (dup < limit && (*prev)[static_cast<size_t>(dup)] == k[static_cast<size_t>(dup)])
                        ++dup;
                }
                int cost = holding + (keyLength - dup - trail);
                if (used + cost > static_cast<int>(kPage) - 24) break;
                used += cost;
                prev = &k;
                prevTrail = trail;
                ++i;
            }
            leafRanges.emplace_back(first, i);
        } while (i < entries.size());
    }

    for (size_t li = 0; li < leafRanges.size(); ++li) {
        auto [first, last] = leafRanges[li];
        std::string page(kPage, '\0');
        auto* p = reinterpret_cast<unsigned char*>(page.data());
        uint32_t offset = base + static_cast<uint32_t>(file.size());
        PutLe16(p, leafRanges.size() == 1 ? 3 : 2);
        PutLe16(p + 2, static_cast<unsigned>(last - first));
        PutLe32(p + 4, li == 0 ? 0xFFFFFFFFu : offset - static_cast<uint32_t>(kPage));
        PutLe32(p + 8, li + 1 == leafRanges.size() ? 0xFFFFFFFFu : offset + static_cast<uint32_t>(kPage));
        PutLe32(p + 14, static_cast<uint32_t>(recnoMask));
        p[18] = static_cast<unsigned char>(countMask);
        p[19] = static_cast<unsigned char>(countMask);
        p[20] = static_cast<unsigned char>(recnoBits);
        p[21] = static_cast<unsigned char>(countBits);
        p[22] = static_cast<unsigned char>(countBits);
        p[23] = static_cast<unsigned char>(holding);
        size_t keyEnd = kPage;
        const std::string* prev = nullptr;
        int prevTrail = 0;
        for (size_t i = first; i < last; ++i) {
            const std::string& k = entries[i].key;
            int trail = 0;
            while (trail < keyLength && k[static_cast<size_t>(keyLength - 1 - trail)] == trailChar)
                ++trail;
            int dup = 0;
            if (prev) {
                int limit = std::min(keyLength - prevTrail, keyLength - trail);
                while (dup < limit && (*prev)[static_cast<size_t>(dup)] == k[static_cast<size_t>(dup)])
                    ++dup;
            }
            uint64_t packed = (entries[i].recno & recnoMask) | (uint64_t(dup) << recnoBits) |
                              (uint64_t(trail) << (recnoBits + countBits));
            unsigned char* item = p + 24 + (i - first) * static_cast<size_t>(holding);
            for (int b = 0; b < holding; ++b)
                item[b] = static_cast<unsigned char>(packed >> (8 * b));
            size_t stored = static_cast<size_t>(keyLength - dup - trail);
            keyEnd -= stored;
            std::memcpy(p + keyEnd, k.data() + dup, stored);
            prev = &k;
            prevTrail = trail;
        }
        size_t freeSpace = keyEnd - 24 - (last - first) * static_cast<size_t>(holding);
        PutLe16(p + 12, static_cast<unsigned>(freeSpace));
        file += page;
        if (last > first)
            level.push_back({offset, entries[last - 1].key, entries[last - 1].recno});
        else
            level.push_back({offset, std::string(static_cast<size_t>(keyLength), trailChar), 0});
    }

    // Interior levels: each entry names a child by its last key, record number and offset.
    const size_t perNode = (kPage - 12) / static_cast<size_t>(keyLength + 8);
    while (level.size() > 1) {
        std::vector<Node> up;
        const size_t nodes = (level.size() + perNode - 1) / perNode;
        for (size_t n = 0; n < nodes; ++n) {
            size_t first = n * perNode, last = std::min(level.size(), first + perNode);
            std::string page(kPage, '\0');
            auto* p = reinterpret_cast<unsigned char*>(page.data());
            uint32_t offset = base + static_cast<uint32_t>(file.size());
            PutLe16(p, nodes == 1 ? 1 : 0);
            PutLe16(p + 2, static_cast<unsigned>(last - first));
            PutLe32(p + 4, n == 0 ? 0xFFFFFFFFu : offset - static_cast<uint32_t>(kPage));
            PutLe32(p + 8, n + 1 == nodes ? 0xFFFFFFFFu : offset + static_cast<uint32_t>(kPage));
            for (size_t i = first; i < last; ++i) {
                unsigned char* e = p + 12 + (i - first) * static_cast<size_t>(keyLength + 8);
                std::memcpy(e, level[i].lastKey.data(), static_cast<size_t>(keyLength));
                PutBe32(e + keyLength, level[i].lastRecno);
                PutBe32(e + keyLength + 4, level[i].offset);
            }
            file += page;
            up.push_back({offset, level[last - 1].lastKey, level[last - 1].lastRecno});
        }
        level = std::move(up);
    }
    return level.front().offset;
}

std::string HeaderPage(uint32_t root, int keyLength, unsigned char options, bool descending, const std::string& key,
                       const std::string& filter)
{
    std::string page(2 * kPage, '\0');
    auto* p = reinterpret_cast<unsigned char*>(page.data());
    PutLe32(p, root);
    PutLe32(p + 4, 0);
    PutLe16(p + 12, static_cast<unsigned>(keyLength));
    p[14] = options;
    p[15] = 1;
    PutLe16(p + 502, descending ? 1 : 0);
    size_t keyLen = std::min<size_t>(key.size(), 500);
    size_t forLen = std::min<size_t>(filter.size(), 510 - keyLen);
    PutLe16(p + 504, static_cast<unsigned>(keyLen + 1 + forLen + 1));
    PutLe16(p + 506, static_cast<unsigned>(forLen + 1));
    PutLe16(p + 510, static_cast<unsigned>(keyLen + 1));
    std::memcpy(p + 512, key.data(), keyLen);
    std::memcpy(p + 512 + keyLen + 1, filter.data(), forLen);
    return page;
}

// Reads every entry of a B-tree, checking each page as it goes.
class TreeReader
{
public:
    // `headers` are the pages that hold the directory's and the tags' headers: no tree may use them.
    TreeReader(const std::string& file, int keyLength, const std::set<uint32_t>& headers)
        : m_file(file), m_keyLength(keyLength), m_headers(headers)
    {
    }

    bool Read(uint32_t root, std::vector<Entry>& out, std::string& error)
    {
        m_visited = m_headers;
        return Walk(root, 0, &out, error);
    }
    // Checks every page without keeping the keys.
    bool Check(uint32_t root, std::string& error)
    {
        m_visited = m_headers;
        return Walk(root, 0, nullptr, error);
    }

private:
    bool Walk(uint32_t offset, int depth, std::vector<Entry>* out, std::string& error)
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
        const auto* p = reinterpret_cast<const unsigned char*>(m_file.data()) + offset;
        unsigned attributes = Le16(p);
        unsigned count = Le16(p + 2);
        if (attributes & 2) return ReadLeaf(p, count, out, error);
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

    bool ReadLeaf(const unsigned char* p, unsigned count, std::vector<Entry>* out, std::string& error)
    {
        uint32_t recnoMask = Le32(p + 14);
        unsigned dupMask = p[18], trailMask = p[19];
        unsigned recnoBits = p[20], dupBits = p[21], trailBits = p[22], holding = p[23];
        if (holding < 1 || holding > 8 || recnoBits > 32 || dupBits > 8 || trailBits > 8 ||
            recnoBits + dupBits + trailBits > holding * 8) {
            error = "an index leaf has malformed counts";
            return false;
        }
        if (24 + static_cast<size_t>(count) * holding > kPage) {
            error = "an index leaf holds more keys than fit in a page";
            return false;
        }
        size_t keyEnd = kPage;
        std::string prev(static_cast<size_t>(m_keyLength), '\0');
        for (unsigned i = 0; i < count; ++i) {
            const unsigned char* item = p + 24 + static_cast<size_t>(i) * holding;
            uint64_t packed = 0;
            for (unsigned b = 0; b < holding; ++b)
                packed |= uint64_t(item[b]) << (8 * b);
            uint32_t recno = static_cast<uint32_t>(packed & recnoMask);
            unsigned dup = static_cast<unsigned>(packed >> recnoBits) & dupMask;
            unsigned trail = static_cast<unsigned>(packed >> (recnoBits + dupBits)) & trailMask;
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
            std::string key = prev.substr(0, dup);
            key.append(reinterpret_cast<const char*>(p + keyEnd), stored);
            key.append(trail, ' ');
            prev = key;
            out->push_back({std::move(key), recno});
        }
        return true;
    }

public:
    // The record numbers of the keys that begin with `prefix` (cut to the key length), in key
    // order: down the tree to the first leaf that can hold one, then right along the leaves.
    // Stops after `limit` numbers. Only for a tree in ascending order.
    bool Seek(uint32_t root, std::string prefix, size_t limit, std::vector<uint32_t>& out, std::string& error)
    {
        m_visited = m_headers;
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
            if (!Page(next, 0, p, error)) return false;
            if (!(Le16(p) & 2)) {
                error = "an index leaf points to a page that is not a leaf";
                return false;
            }
        }
    }

    // How many keys the tree holds: down the left edge, then the leaves' counts, left to right.
    bool Count(uint32_t root, size_t& count, std::string& error)
    {
        m_visited = m_headers;
        count = 0;
        const unsigned char* p = nullptr;
        uint32_t offset = root;
        for (int depth = 0;; ++depth) {
            if (!Page(offset, depth, p, error)) return false;
            if (Le16(p) & 2) break;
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

private:
    bool Page(uint32_t offset, int depth, const unsigned char*& p, std::string& error)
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

    const std::string& m_file;
    int m_keyLength;
    const std::set<uint32_t>& m_headers;
    std::set<uint32_t> m_visited;
};

// The mark in the directory header (bytes outside readers leave alone): "STEP", then the state
// (0 in step with the records, 1 changing) and, at 24, the record count the tags cover.
constexpr size_t kMarkAt = 16;
constexpr size_t kMarkStateAt = 20;
constexpr size_t kMarkCountAt = 24;
constexpr char kMarkMagic[4] = {'S', 'T', 'E', 'P'};
constexpr uint32_t kNone = 0xFFFFFFFFu;

void PutMark(unsigned char* header, bool changing, uint32_t count)
{
    std::memcpy(header + kMarkAt, kMarkMagic, 4);
    header[kMarkStateAt] = changing ? 1 : 0;
    PutLe32(header + kMarkCountAt, count);
}

bool HasMark(const unsigned char* header)
{
    return std::memcmp(header + kMarkAt, kMarkMagic, 4) == 0;
}

// Whole-file OFD lock on an index file, given up when the descriptor closes: readers of the file
// never see a page half-way through an in-place change.
bool LockIndex(int fd, bool write, bool wait)
{
    struct flock lock {};
    lock.l_type = static_cast<short>(write ? F_WRLCK : F_RDLCK);
    lock.l_whence = SEEK_SET;
    for (;;) {
        if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return true;
        if (errno != EINTR || !wait) return false;
    }
}

int Compare(const std::string& a, uint32_t ra, const std::string& b, uint32_t rb, bool descending)
{
    int c = a.compare(b);
    if (c != 0) return descending ? (c > 0 ? -1 : 1) : (c < 0 ? -1 : 1);
    return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

struct Item
{
    std::string key;
    uint32_t recno = 0;
    uint32_t child = 0; // interior entries only
};

// The entries of a compact leaf, with trailing bytes as the tag pads them; false when the page
// is malformed.
bool DecodeLeaf(const unsigned char* p, int keyLength, char trailChar, std::vector<Item>& out)
{
    out.clear();
    unsigned count = Le16(p + 2);
    uint32_t recnoMask = Le32(p + 14);
    unsigned dupMask = p[18], trailMask = p[19];
    unsigned recnoBits = p[20], dupBits = p[21], trailBits = p[22], holding = p[23];
    if (holding < 1 || holding > 8 || recnoBits > 32 || dupBits > 8 || trailBits > 8 ||
        recnoBits + dupBits + trailBits > holding * 8 || 24 + static_cast<size_t>(count) * holding > kPage)
        return false;
    size_t keyEnd = kPage;
    std::string prev(static_cast<size_t>(keyLength), trailChar);
    for (unsigned i = 0; i < count; ++i) {
        const unsigned char* item = p + 24 + static_cast<size_t>(i) * holding;
        uint64_t packed = 0;
        for (unsigned b = 0; b < holding; ++b)
            packed |= uint64_t(item[b]) << (8 * b);
        uint32_t recno = static_cast<uint32_t>(packed & recnoMask);
        unsigned dup = static_cast<unsigned>(packed >> recnoBits) & dupMask;
        unsigned trail = static_cast<unsigned>(packed >> (recnoBits + dupBits)) & trailMask;
        if (dup + trail > static_cast<unsigned>(keyLength)) return false;
        size_t stored = static_cast<size_t>(keyLength) - dup - trail;
        if (stored > keyEnd - 24 - static_cast<size_t>(count) * holding) return false;
        keyEnd -= stored;
        std::string key = prev.substr(0, dup);
        key.append(reinterpret_cast<const char*>(p + keyEnd), stored);
        key.append(trail, trailChar);
        prev = key;
        out.push_back({std::move(key), recno, 0});
    }
    return true;
}

// A compact leaf of the entries (sized for their largest record number), or false when they do
// not fit one page.
bool EncodeLeaf(const std::vector<Item>& entries, size_t first, size_t last, int keyLength, char trailChar,
                unsigned attributes, uint32_t left, uint32_t right, unsigned char* p)
{
    uint32_t maxRecno = 0;
    for (size_t i = first; i < last; ++i)
        maxRecno = std::max(maxRecno, entries[i].recno);
    const int countBits = BitsFor(static_cast<uint64_t>(keyLength));
    const int holding = std::max(3, (std::max(BitsFor(maxRecno), 8) + 2 * countBits + 7) / 8);
    const int recnoBits = std::min(32, holding * 8 - 2 * countBits);
    const uint64_t recnoMask = recnoBits >= 32 ? 0xFFFFFFFFull : ((1ull << recnoBits) - 1);
    const unsigned countMask = (1u << countBits) - 1;
    std::memset(p, 0, kPage);
    PutLe16(p, attributes);
    PutLe16(p + 2, static_cast<unsigned>(last - first));
    PutLe32(p + 4, left);
    PutLe32(p + 8, right);
    PutLe32(p + 14, static_cast<uint32_t>(recnoMask));
    p[18] = static_cast<unsigned char>(countMask);
    p[19] = static_cast<unsigned char>(countMask);
    p[20] = static_cast<unsigned char>(recnoBits);
    p[21] = static_cast<unsigned char>(countBits);
    p[22] = static_cast<unsigned char>(countBits);
    p[23] = static_cast<unsigned char>(holding);
    size_t keyEnd = kPage;
    const std::string* prev = nullptr;
    int prevTrail = 0;
    for (size_t i = first; i < last; ++i) {
        const std::string& k = entries[i].key;
        int trail = 0;
        while (trail < keyLength && k[static_cast<size_t>(keyLength - 1 - trail)] == trailChar)
            ++trail;
        int dup = 0;
        if (prev) {
            int limit = std::min(keyLength - prevTrail, keyLength - trail);
            while (dup < limit && (*prev)[static_cast<size_t>(dup)] == k[static_cast<size_t>(dup)])
                ++dup;
        }
        size_t stored = static_cast<size_t>(keyLength - dup - trail);
        size_t itemsEnd = 24 + (i - first + 1) * static_cast<size_t>(holding);
        if (keyEnd < itemsEnd + stored) return false;
        uint64_t packed = (entries[i].recno & recnoMask) | (uint64_t(dup) << recnoBits) |
                          (uint64_t(trail) << (recnoBits + countBits));
        unsigned char* item = p + 24 + (i - first) * static_cast<size_t>(holding);
        for (int b = 0; b < holding; ++b)
            item[b] = static_cast<unsigned char>(packed >> (8 * b));
        keyEnd -= stored;
        std::memcpy(p + keyEnd, k.data() + dup, stored);
        prev = &k;
        prevTrail = trail;
    }
    PutLe16(p + 12, static_cast<unsigned>(keyEnd - 24 - (last - first) * static_cast<size_t>(holding)));
    return true;
}

size_t NodeCapacity(int keyLength)
{
    return (kPage - 12) / static_cast<size_t>(keyLength + 8);
}

bool DecodeNode(const unsigned char* p, int keyLength, std::vector<Item>& out)
{
    out.clear();
    unsigned count = Le16(p + 2);
    if (count == 0 || count > NodeCapacity(keyLength)) return false;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned char* e = p + 12 + static_cast<size_t>(i) * static_cast<size_t>(keyLength + 8);
        out.push_back({std::string(reinterpret_cast<const char*>(e), static_cast<size_t>(keyLength)),
                       Be32(e + keyLength), Be32(e + keyLength + 4)});
    }
    return true;
}

void EncodeNode(const std::vector<Item>& entries, size_t first, size_t last, int keyLength, unsigned attributes,
                uint32_t left, uint32_t right, unsigned char* p)
{
    std::memset(p, 0, kPage);
    PutLe16(p, attributes);
    PutLe16(p + 2, static_cast<unsigned>(last - first));
    PutLe32(p + 4, left);
    PutLe32(p + 8, right);
    for (size_t i = first; i < last; ++i) {
        unsigned char* e = p + 12 + (i - first) * static_cast<size_t>(keyLength + 8);
        std::memcpy(e, entries[i].key.data(), static_cast<size_t>(keyLength));
        PutBe32(e + keyLength, entries[i].recno);
        PutBe32(e + keyLength + 4, entries[i].child);
    }
}

// The pages of an open index file that an in-place change reads and writes, kept until they are
// all written at once. New pages go at the end of the file.
class PageFile
{
public:
    PageFile(int fd, uint64_t size, const std::set<uint32_t>& headers) : m_fd(fd), m_size(size), m_headers(headers) {}

    unsigned char* Page(uint32_t offset)
    {
        if (offset % kPage != 0 || offset < 2 * kPage || static_cast<uint64_t>(offset) + kPage > m_size ||
            m_headers.count(offset))
            return nullptr;
        auto it = m_pages.find(offset);
        if (it == m_pages.end()) {
            std::string page(kPage, '\0');
            if (!PreadAll(m_fd, page.data(), kPage, offset)) return nullptr;
            it = m_pages.emplace(offset, std::move(page)).first;
        }
        return reinterpret_cast<unsigned char*>(it->second.data());
    }
    void Touch(uint32_t offset) { m_dirty.insert(offset); }
    // A new page at the end of the file; 0 when the file would pass the offsets an index holds.
    uint32_t Add()
    {
        if (m_size + kPage > 0x7FFFFE00ull) return 0;
        uint32_t offset = static_cast<uint32_t>(m_size);
        m_size += kPage;
        m_pages[offset] = std::string(kPage, '\0');
        m_dirty.insert(offset);
        return offset;
    }
    bool WriteAll()
    {
        for (uint32_t offset : m_dirty)
            if (!PwriteAll(m_fd, m_pages[offset].data(), kPage, offset)) return false;
        return true;
    }
    bool Any() const { return !m_dirty.empty(); }

private:
    int m_fd;
    uint64_t m_size;
    const std::set<uint32_t>& m_headers;
    std::map<uint32_t, std::string> m_pages;
    std::set<uint32_t> m_dirty;
};

// One tag's tree, changed a key at a time. Each change that the tree cannot take simply (a key
// to remove that is not there, a leaf left empty, a page that does not read) answers false, and
// the whole file is rebuilt instead.
class TreeUpdater
{
public:
    TreeUpdater(PageFile& pages, uint32_t& root, int keyLength, char trailChar, bool descending)
        : m_pages(pages), m_root(root), m_keyLength(keyLength), m_trail(trailChar), m_descending(descending)
    {
    }

    // 1 when the tree holds the key (under any record number), 0 when not, -1 for a tree that
    // does not read.
    int Find(const std::string& key)
    {
        if (key.size() != static_cast<size_t>(m_keyLength)) return -1;
        uint32_t offset = m_root;
        std::vector<Item> items;
        for (int depth = 0;; ++depth) {
            const unsigned char* p = depth > kMaxDepth ? nullptr : m_pages.Page(offset);
            if (!p) return -1;
            if (Le16(p) & 2) break;
            if (!DecodeNode(p, m_keyLength, items)) return -1;
            size_t i = 0;
            while (i + 1 < items.size() && Compare(items[i].key, items[i].recno, key, 0, m_descending) < 0)
                ++i;
            offset = items[i].child;
        }
        if (!DecodeLeaf(m_pages.Page(offset), m_keyLength, m_trail, items)) return -1;
        size_t at = 0;
        while (at < items.size() && Compare(items[at].key, items[at].recno, key, 0, m_descending) < 0)
            ++at;
        return at < items.size() && items[at].key == key ? 1 : 0;
    }

    bool Apply(bool insert, const std::string& key, uint32_t recno)
    {
        if (key.size() != static_cast<size_t>(m_keyLength)) return false;
        // Down to the leaf, taking at each node the first child whose last key is not below the key.
        std::vector<uint32_t> nodes;
        std::vector<size_t> chosen;
        uint32_t offset = m_root;
        std::vector<Item> items;
        for (int depth = 0;; ++depth) {
            if (depth > kMaxDepth) return false;
            const unsigned char* p = m_pages.Page(offset);
            if (!p) return false;
            nodes.push_back(offset);
            if (Le16(p) & 2) break;
            if (!DecodeNode(p, m_keyLength, items)) return false;
            size_t i = 0;
            while (i + 1 < items.size() && Compare(items[i].key, items[i].recno, key, recno, m_descending) < 0)
                ++i;
            chosen.push_back(i);
            offset = items[i].child;
        }
        if (!DecodeLeaf(m_pages.Page(offset), m_keyLength, m_trail, items)) return false;
        size_t at = 0;
        while (at < items.size() && Compare(items[at].key, items[at].recno, key, recno, m_descending) < 0)
            ++at;
        const bool there = at < items.size() && items[at].key == key && items[at].recno == recno;
        if (insert) {
            if (there) return true; // another writer's rebuild took it already
            items.insert(items.begin() + static_cast<long>(at), Item{key, recno, 0});
        } else {
            if (!there) return false;
            items.erase(items.begin() + static_cast<long>(at));
            if (items.empty() && nodes.size() > 1) return false;
        }
        return Store(nodes, chosen, nodes.size() - 1, std::move(items));
    }

private:
    // Writes a node's entries back (splitting it in two when they do not fit) and carries the
    // change of its last key, or the new half, up to its parent.
    bool Store(const std::vector<uint32_t>& nodes, const std::vector<size_t>& chosen, size_t level,
               std::vector<Item> items)
    {
        for (;;) {
            const uint32_t offset = nodes[level];
            unsigned char* p = m_pages.Page(offset);
            if (!p) return false;
            const unsigned attributes = Le16(p);
            const bool leaf = (attributes & 2) != 0;
            const uint32_t left = Le32(p + 4), right = Le32(p + 8);
            std::vector<unsigned char> scratch(kPage);
            bool fits = leaf ? EncodeLeaf(items, 0, items.size(), m_keyLength, m_trail, attributes, left, right,
                                          scratch.data())
                             : items.size() <= NodeCapacity(m_keyLength);
            if (fits) {
                if (!leaf) EncodeNode(items, 0, items.size(), m_keyLength, attributes, left, right, scratch.data());
                std::memcpy(p, scratch.data(), kPage);
                m_pages.Touch(offset);
                if (level == 0 || items.empty()) return true;
                std::vector<Item> parent;
                if (!DecodeNode(m_pages.Page(nodes[level - 1]), m_keyLength, parent)) return false;
                Item& entry = parent[chosen[level - 1]];
                if (entry.key == items.back().key && entry.recno == items.back().recno) return true;
                entry.key = items.back().key;
                entry.recno = items.back().recno;
                items = std::move(parent);
                --level;
                continue;
            }
            // Two halves: the first stays, the second goes to a new page beside it.
            const uint32_t added = m_pages.Add();
            if (added == 0 || items.size() < 2) return false;
            const size_t half = items.size() / 2;
            const unsigned sibling = leaf ? 2 : 0;
            unsigned char* np = m_pages.Page(added);
            p = m_pages.Page(offset);
            if (!np || !p) return false;
            if (leaf) {
                if (!EncodeLeaf(items, 0, half, m_keyLength, m_trail, sibling, left, added, scratch.data())) return false;
                if (!EncodeLeaf(items, half, items.size(), m_keyLength, m_trail, sibling, offset, right, np))
                    return false;
            } else {
                EncodeNode(items, 0, half, m_keyLength, sibling, left, added, scratch.data());
                EncodeNode(items, half, items.size(), m_keyLength, sibling, offset, right, np);
            }
            std::memcpy(p, scratch.data(), kPage);
            m_pages.Touch(offset);
            if (right != kNone) {
                unsigned char* rp = m_pages.Page(right);
                if (!rp) return false;
                PutLe32(rp + 4, added);
                m_pages.Touch(right);
            }
            Item first{items[half - 1].key, items[half - 1].recno, offset};
            Item second{items.back().key, items.back().recno, added};
            if (level == 0) {
                const uint32_t top = m_pages.Add();
                unsigned char* tp = top ? m_pages.Page(top) : nullptr;
                if (!tp) return false;
                std::vector<Item> both{first, second};
                EncodeNode(both, 0, 2, m_keyLength, 1, kNone, kNone, tp);
                m_root = top;
                return true;
            }
            std::vector<Item> parent;
            if (!DecodeNode(m_pages.Page(nodes[level - 1]), m_keyLength, parent)) return false;
            const size_t at = chosen[level - 1];
            parent[at] = first;
            parent.insert(parent.begin() + static_cast<long>(at) + 1, second);
            items = std::move(parent);
            --level;
        }
    }

    PageFile& m_pages;
    uint32_t& m_root;
    int m_keyLength;
    char m_trail;
    bool m_descending;
};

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
        if (t.size() >= 8 && std::sscanf(t.c_str(), "%4d%2d%2d", &y, &m, &d) == 3 && m >= 1 && m <= 12 && d >= 1 &&
            d <= 31)
            return NumberKey(JulianDay(y, m, d));
        return NumberKey(0);
    }
    case 'L': return std::string(1, v.logical ? 'T' : 'F');
    default: {
        std::string k = v.text;
        k.resize(static_cast<size_t>(m_keyLength), ' ');
        return k;
    }
    }
}

namespace {

struct TagPlace
{
    uint32_t header = 0;
    uint32_t root = 0;
};

// Where each tag's header and root are in an open index file (by the tags' names), and the
// header pages no tree may use; false unless the directory is one leaf that names exactly these
// tags with their key lengths.
bool LocateTags(int fd, uint64_t size, const unsigned char* head, const std::vector<std::unique_ptr<Tag4>>& tags,
                std::vector<TagPlace>& where, std::set<uint32_t>& headers)
{
    if (Le16(head + 12) != 10) return false;
    headers = {0, static_cast<uint32_t>(kPage)};
    const uint32_t dirRoot = Le32(head);
    unsigned char dirPage[kPage];
    if (dirRoot % kPage != 0 || dirRoot < 2 * kPage || dirRoot + kPage > size ||
        !PreadAll(fd, dirPage, kPage, dirRoot) || (Le16(dirPage) & 3) != 3)
        return false;
    std::vector<Item> names;
    if (!DecodeLeaf(dirPage, 10, ' ', names) || names.size() != tags.size()) return false;
    headers.insert(dirRoot);
    where.assign(tags.size(), TagPlace{});
    for (const Item& e : names) {
        std::string name = e.key;
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        size_t t = 0;
        while (t < tags.size() && name != tags[t]->name())
            ++t;
        if (t == tags.size() || where[t].header != 0) return false;
        if (e.recno % kPage != 0 || e.recno < 2 * kPage || e.recno + 2 * kPage > size) return false;
        unsigned char th[16];
        if (!PreadAll(fd, th, sizeof th, e.recno)) return false;
        if (static_cast<int>(Le16(th + 12)) != tags[t]->KeyLength()) return false;
        where[t] = {e.recno, Le32(th)};
        headers.insert(e.recno);
        headers.insert(e.recno + static_cast<uint32_t>(kPage));
    }
    return true;
}

char TrailOf(const Tag4& tag)
{
    return (tag.KeyType() == 'N' || tag.KeyType() == 'D') ? '\0' : ' ';
}

// The whole index file, read under a shared lock so that an in-place change of another writer is
// seen whole or not at all.
bool ReadIndexFile(const CString& path, std::string& file)
{
    CString resolved;
    if (!ResolvePath(path, resolved)) return false;
    int fd = ::open(FsPath(resolved).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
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
    const bool outOfStep = CdxOutOfStep(file, header.recordCount);
    const bool inStep = !outOfStep && HasMark(b);
    std::set<uint32_t> headers{0, static_cast<uint32_t>(kPage)};
    std::vector<Entry> names;
    TreeReader dirReader(file, dirKeyLength, headers);
    if (!dirReader.Read(Le32(b), names, error)) return nullptr;
    for (const Entry& e : names) {
        headers.insert(e.recno);
        headers.insert(e.recno + static_cast<uint32_t>(kPage));
    }

    std::vector<TagDef> defs;
    for (const Entry& e : names) {
        uint32_t off = e.recno;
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
    if (index) {
        index->m_dirty = false;
        index->m_inStep = inStep;
    }
    return index;
}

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
    std::string probe;
    WriteTree(probe, dirEntries, 10, ' ', 2 * kPage, 0xFFFFFFF0u);
    const uint32_t base = static_cast<uint32_t>(2 * kPage + probe.size());

    std::string body;
    for (size_t t = 0; t < m_tags.size(); ++t) {
        Tag4& tag = *m_tags[t];
        auto& entries = perTag[t];
        std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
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
        uint32_t headerAt = base + static_cast<uint32_t>(body.size());
        headerOffset[t] = headerAt;
        std::string pages;
        pages.reserve(entries.size() * 8);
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

    for (size_t k = 0; k < order.size(); ++k)
        dirEntries[k].recno = headerOffset[order[k]];
    std::string dirPages;
    uint32_t dirRoot = WriteTree(dirPages, dirEntries, 10, ' ', 2 * kPage, 0xFFFFFFF0u);
    std::string file = HeaderPage(dirRoot, 10, kOptCompact | kOptCompound | 0x80, false, "", "");
    PutMark(reinterpret_cast<unsigned char*>(file.data()), false, shared.RecordCount());
    file += dirPages;
    file += body;
    ok = file.size() == static_cast<size_t>(base) + body.size();
    return file;
}

int CdxIndex::Save(DbfShared& shared, std::string& error)
{
    m_lastInPlace = false;
    if (m_pending.size() != m_tags.size()) ForgetPending();
    // A few changes to a file that agreed with the records: only the pages they touch. Many
    // changes are cheaper written as a new file.
    const size_t many = std::max<size_t>(64, shared.RecordCount() / 16);
    if (m_inStep && m_pendingCount <= many) {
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

bool CdxIndex::BeforeChange(std::string& error)
{
    if (m_marked) return true;
    CString resolved;
    int fd = ResolvePath(m_path, resolved) ? ::open(FsPath(resolved).c_str(), O_RDWR | O_CLOEXEC) : -1;
    if (fd < 0) {
        // No file to mark (it went away): the next save writes a new one from the records.
        m_inStep = false;
        m_marked = true;
        return true;
    }
    unsigned char head[32];
    bool ok = LockIndex(fd, true, true) && PreadAll(fd, head, sizeof head, 0);
    if (ok) {
        // Marked by someone else: records of theirs may be on disk that the tags do not hold.
        if (HasMark(head) && head[kMarkStateAt] != 0) m_inStep = false;
        if (!HasMark(head) || head[kMarkStateAt] == 0) {
            PutMark(head, true, HasMark(head) ? Le32(head + kMarkCountAt) : 0);
            ok = PwriteAll(fd, head + kMarkAt, 12, kMarkAt) && ::fdatasync(fd) == 0;
        }
    }
    ::close(fd);
    if (!ok) {
        error = "the index file cannot be marked as changing";
        return false;
    }
    m_marked = true;
    return true;
}

int CdxIndex::SaveInPlace(DbfShared& shared, std::string& error)
{
    CString resolved;
    if (!ResolvePath(m_path, resolved)) return 0;
    int fd = ::open(FsPath(resolved).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return 0;
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    unsigned char head[2 * kPage];
    if (!LockIndex(fd, true, true) || ::fstat(fd, &info) != 0 || info.st_size % kPage != 0 ||
        info.st_size >= 0x7FFFFE00LL || !PreadAll(fd, head, sizeof head, 0))
        return 0;
    // Still the file this object marked.
    if (!HasMark(head) || head[kMarkStateAt] != 1) return 0;
    std::set<uint32_t> headers;
    std::vector<TagPlace> where;
    if (!LocateTags(fd, static_cast<uint64_t>(info.st_size), head, m_tags, where, headers)) return 0;
    PageFile pages(fd, static_cast<uint64_t>(info.st_size), headers);
    for (size_t t = 0; t < m_tags.size(); ++t) {
        if (m_pending[t].empty()) continue;
        const Tag4& tag = *m_tags[t];
        const char trail = TrailOf(tag);
        uint32_t root = where[t].root;
        TreeUpdater tree(pages, root, tag.KeyLength(), trail, tag.m_def.descending);
        for (const PendingKey& k : m_pending[t])
            if (!tree.Apply(k.insert, k.key, k.recno)) return 0;
        where[t].root = root;
    }
    // The changed pages and the records they name reach the disk before the mark says the tags
    // agree with the table again.
    unsigned char rootBytes[4];
    bool ok = pages.WriteAll();
    for (size_t t = 0; ok && t < m_tags.size(); ++t) {
        PutLe32(rootBytes, where[t].root);
        ok = PwriteAll(fd, rootBytes, 4, where[t].header);
    }
    ok = ok && shared.SyncData() && ::fdatasync(fd) == 0;
    if (ok) {
        PutMark(head, false, shared.RecordCount());
        ok = PwriteAll(fd, head + kMarkAt, 12, kMarkAt);
    }
    if (!ok) {
        // The mark stays "changing": the next open rebuilds the file from the records.
        error = "the index file cannot be written";
        m_inStep = false;
        return e4write;
    }
    m_marked = false;
    return 1;
}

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
        if (!ok) return false;
    }
    m_keysReady = true;
    return true;
}

int CdxIndex::CheckUnique(DbfShared& shared, const unsigned char* before, const unsigned char* after)
{
    bool anyUnique = false;
    for (auto& t : m_tags)
        anyUnique = anyUnique || t->m_def.unique != 0;
    if (!anyUnique) return 0;
    const DbfHeader& h = shared.Header();
    // An index that agrees with the records answers from its pages (and the changes not yet
    // written to them), without reading every record.
    if (!m_keysReady && m_inStep) {
        int rc = UniqueInFile(h, before, after);
        if (rc >= 0) return rc;
    }
    CollectKeys(shared);
    for (auto& t : m_tags) {
        if (!t->m_def.unique || !t->Included(after, h)) continue;
        std::string key = t->Key(after, h);
        if (before && t->Included(before, h) && t->Key(before, h) == key) continue;
        auto it = t->m_keys.find(key);
        if (it != t->m_keys.end() && it->second > 0) return r4unique;
    }
    return 0;
}

int CdxIndex::UniqueInFile(const DbfHeader& h, const unsigned char* before, const unsigned char* after)
{
    if (m_pending.size() != m_tags.size()) ForgetPending();
    CString resolved;
    if (!ResolvePath(m_path, resolved)) return -1;
    int fd = ::open(FsPath(resolved).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    unsigned char head[2 * kPage];
    if (!LockIndex(fd, false, true) || ::fstat(fd, &info) != 0 || info.st_size % kPage != 0 ||
        info.st_size >= 0x7FFFFE00LL || !PreadAll(fd, head, sizeof head, 0) || !HasMark(head))
        return -1;
    std::set<uint32_t> headers;
    std::vector<TagPlace> where;
    if (!LocateTags(fd, static_cast<uint64_t>(info.st_size), head, m_tags, where, headers)) return -1;
    PageFile pages(fd, static_cast<uint64_t>(info.st_size), headers);
    for (size_t t = 0; t < m_tags.size(); ++t) {
        const Tag4& tag = *m_tags[t];
        if (!tag.m_def.unique || !tag.Included(after, h)) continue;
        std::string key = tag.Key(after, h);
        if (before && tag.Included(before, h) && tag.Key(before, h) == key) continue;
        uint32_t root = where[t].root;
        TreeUpdater tree(pages, root, tag.KeyLength(), TrailOf(tag), tag.m_def.descending);
        int holders = tree.Find(key);
        if (holders < 0) return -1;
        for (const PendingKey& k : m_pending[t])
            if (k.key == key) holders += k.insert ? 1 : -1;
        if (holders > 0) return r4unique;
    }
    return 0;
}

void CdxIndex::Written(const DbfHeader& header, uint32_t recno, const unsigned char* before,
                       const unsigned char* after)
{
    if (m_pending.size() != m_tags.size()) m_pending.assign(m_tags.size(), {});
    for (size_t i = 0; i < m_tags.size(); ++i) {
        Tag4& t = *m_tags[i];
        const bool was = before && t.Included(before, header);
        const bool is = after && t.Included(after, header);
        std::string oldKey = was ? t.Key(before, header) : std::string();
        std::string newKey = is ? t.Key(after, header) : std::string();
        if (was && is && oldKey == newKey) continue;
        bool simple = true;
        if (t.m_def.unique && m_keysReady) {
            // A unique tag holds a key for its first record only: a key that stays with other
            // records, or comes to a second one, takes the records to place. (Without the kept
            // keys, the check against the index's pages let only a key no record holds through.)
            {
                if (was) {
                    auto it = t.m_keys.find(oldKey);
                    if (it != t.m_keys.end() && --it->second <= 0)
                        t.m_keys.erase(it);
                    else
                        simple = false;
                }
                if (is && ++t.m_keys[newKey] != 1) simple = false;
            }
        }
        if (!simple) m_inStep = false;
        if (!m_inStep) continue;
        if (was) m_pending[i].push_back({false, std::move(oldKey), recno});
        if (is) m_pending[i].push_back({true, std::move(newKey), recno});
        m_pendingCount += (was ? 1 : 0) + (is ? 1 : 0);
    }
    if (!m_inStep) ForgetPending();
}

void CdxIndex::Invalidate()
{
    m_keysReady = false;
    // Another writer changed the table: what this object knows of the file is no longer enough
    // to change it in place, and its mark may be gone.
    m_inStep = false;
    m_marked = false;
    ForgetPending();
}

bool CdxOutOfStep(const std::string& file, uint32_t recordCount)
{
    if (file.size() < 2 * kPage) return false;
    const auto* b = reinterpret_cast<const unsigned char*>(file.data());
    return HasMark(b) && (b[kMarkStateAt] != 0 || Le32(b + kMarkCountAt) != recordCount);
}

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
        unsigned keyExprLen = Le16(h + 510), forLen = Le16(h + 506);
        if (keyExprLen > 512 || forLen > 512 || keyExprLen + forLen > 512) {
            error = "a tag's expressions reach beyond its header";
            return false;
        }
        const char* pool = reinterpret_cast<const char*>(h + 512);
        tag.name = e.key;
        while (!tag.name.empty() && (tag.name.back() == ' ' || tag.name.back() == '\0'))
            tag.name.pop_back();
        tag.expression.assign(pool, strnlen(pool, 512));
        size_t forStart = tag.expression.size() + 1;
        if (forStart < 512) tag.filter.assign(pool + forStart, strnlen(pool + forStart, 512 - forStart));
        tag.descending = Le16(h + 502) != 0;
        tag.root = Le32(h);
        out.tags.push_back(std::move(tag));
    }
    return true;
}

bool SeekCdxPrefix(const std::string& file, const CdxFileTags& tags, const CdxTagInfo& tag, const std::string& prefix,
                   size_t limit, std::vector<uint32_t>& recnos, std::string& error)
{
    recnos.clear();
    if (tag.descending) {
        error = "a descending tag cannot be sought by prefix";
        return false;
    }
    TreeReader reader(file, tag.keyLength, tags.headers);
    return reader.Seek(tag.root, prefix, limit, recnos, error);
}

bool CountCdxKeys(const std::string& file, const CdxFileTags& tags, const CdxTagInfo& tag, size_t& count,
                  std::string& error)
{
    TreeReader reader(file, tag.keyLength, tags.headers);
    return reader.Count(tag.root, count, error);
}
