// The index file's pages in bytes: whole trees written from sorted keys, a tag's header page, the
// mark in the directory header, the lock on the file, and the compact leaves and interior nodes an
// in-place change decodes and encodes.

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dbase/CdxIndexDetail.h"

namespace CdxDetail {

namespace {

int BitsFor(uint64_t value)
{
    int bits = 1;
    while (bits < 64 && (value >> bits) != 0)
        ++bits;
    return bits;
}

constexpr char kMarkMagic[4] = {'S', 'T', 'E', 'P'};

// How a compact leaf packs each entry: the record number, the count of bytes shared with the key
// before it and the count of trailing pad bytes, in `holding` bytes sized for the largest number.
struct LeafLayout
{
    int countBits;
    int holding;
    int recnoBits;
    uint64_t recnoMask;
    unsigned countMask;

    LeafLayout(uint32_t maxRecno, int keyLength)
        : countBits(BitsFor(static_cast<uint64_t>(keyLength))),
          holding(std::max(3, (std::max(BitsFor(maxRecno), 8) + 2 * countBits + 7) / 8)),
          recnoBits(std::min(32, holding * 8 - 2 * countBits)),
          recnoMask(recnoBits >= 32 ? 0xFFFFFFFFull : ((1ull << recnoBits) - 1)), countMask((1u << countBits) - 1)
    {
    }
};

// A key as its leaf stores it: the bytes it shares with the key before it (`prev`, whose own
// trailing pad is `prevTrail`) and its trailing pad bytes are left out.
struct KeyCut
{
    int dup = 0;
    int trail = 0;
};

KeyCut CutKey(const std::string& k, const std::string* prev, int prevTrail, int keyLength, char trailChar)
{
    KeyCut cut;
    while (cut.trail < keyLength && k[static_cast<size_t>(keyLength - 1 - cut.trail)] == trailChar)
        ++cut.trail;
    if (prev) {
        const int limit = std::min(keyLength - prevTrail, keyLength - cut.trail);
        while (cut.dup < limit && (*prev)[static_cast<size_t>(cut.dup)] == k[static_cast<size_t>(cut.dup)])
            ++cut.dup;
    }
    return cut;
}

// Writes entries [first, last) as one compact leaf into the page `p`; false when they do not fit.
template <class E>
bool EncodeLeafAs(const LeafLayout& layout, const std::vector<E>& entries, size_t first, size_t last, int keyLength,
                  char trailChar, unsigned attributes, uint32_t left, uint32_t right, unsigned char* p)
{
    std::memset(p, 0, kPage);
    PutLe16(p, attributes);
    PutLe16(p + 2, static_cast<unsigned>(last - first));
    PutLe32(p + 4, left);
    PutLe32(p + 8, right);
    PutLe32(p + 14, static_cast<uint32_t>(layout.recnoMask));
    p[18] = static_cast<unsigned char>(layout.countMask);
    p[19] = static_cast<unsigned char>(layout.countMask);
    p[20] = static_cast<unsigned char>(layout.recnoBits);
    p[21] = static_cast<unsigned char>(layout.countBits);
    p[22] = static_cast<unsigned char>(layout.countBits);
    p[23] = static_cast<unsigned char>(layout.holding);
    const auto holding = static_cast<size_t>(layout.holding);
    size_t keyEnd = kPage;
    const std::string* prev = nullptr;
    int prevTrail = 0;
    for (size_t i = first; i < last; ++i) {
        const std::string& k = entries[i].key;
        const KeyCut cut = CutKey(k, prev, prevTrail, keyLength, trailChar);
        const auto stored = static_cast<size_t>(keyLength - cut.dup - cut.trail);
        if (keyEnd < 24 + (i - first + 1) * holding + stored) return false;
        const uint64_t packed = (entries[i].recno & layout.recnoMask) | (uint64_t(cut.dup) << layout.recnoBits) |
                                (uint64_t(cut.trail) << (layout.recnoBits + layout.countBits));
        unsigned char* item = p + 24 + (i - first) * holding;
        for (size_t b = 0; b < holding; ++b)
            item[b] = static_cast<unsigned char>(packed >> (8 * b));
        keyEnd -= stored;
        std::memcpy(p + keyEnd, k.data() + cut.dup, stored);
        prev = &k;
        prevTrail = cut.trail;
    }
    PutLe16(p + 12, static_cast<unsigned>(keyEnd - 24 - (last - first) * holding));
    return true;
}

} // namespace

uint32_t WriteTree(std::string& file, const std::vector<Entry>& entries, int keyLength, char trailChar, uint32_t base,
                   uint32_t widest)
{
    uint32_t maxRecno = widest;
    for (const Entry& e : entries)
        maxRecno = std::max(maxRecno, e.recno);
    // Every leaf of a tree written whole packs its entries alike, sized for the tree's largest number.
    const LeafLayout layout(maxRecno, keyLength);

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
                const KeyCut cut = CutKey(k, prev, prevTrail, keyLength, trailChar);
                int cost = layout.holding + (keyLength - cut.dup - cut.trail);
                if (used + cost > static_cast<int>(kPage) - 24) break;
                used += cost;
                prev = &k;
                prevTrail = cut.trail;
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
        EncodeLeafAs(layout, entries, first, last, keyLength, trailChar, leafRanges.size() == 1 ? 3 : 2,
                     li == 0 ? 0xFFFFFFFFu : offset - static_cast<uint32_t>(kPage),
                     li + 1 == leafRanges.size() ? 0xFFFFFFFFu : offset + static_cast<uint32_t>(kPage), p);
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
    struct flock lock
    {
    };
    lock.l_type = static_cast<short>(write ? F_WRLCK : F_RDLCK);
    lock.l_whence = SEEK_SET;
    for (;;) {
        if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return true;
        if (errno != EINTR || !wait) return false;
    }
}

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
    return EncodeLeafAs(LeafLayout(maxRecno, keyLength), entries, first, last, keyLength, trailChar, attributes, left,
                        right, p);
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

} // namespace CdxDetail
