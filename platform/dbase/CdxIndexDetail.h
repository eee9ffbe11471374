#pragma once
// What the index's own source files share and nobody else needs: the file's page size and
// limits, its byte orders, whole trees written and read, the mark in the directory header, and
// the two kinds of page an in-place change decodes and encodes.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

// File layout (FoxPro compound compact index):
//   offset 0      the tag directory: a 1024-byte header (key length 10) and a B-tree whose keys
//                 are the tag names and whose "record numbers" are the offsets of the tag headers;
//   per tag       a 1024-byte header (root, key length, options, descending flag, expressions at
//                 512) and a B-tree of 512-byte pages: compact leaves (record number, duplicate
//                 and trailing counts packed in a few bytes, key bytes from the page's end) and
//                 interior nodes (key, record number and child offset, big-endian).

namespace CdxDetail {

constexpr size_t kPage = 512;
constexpr int kMaxKeyLength = 240;
constexpr int kMaxDepth = 32;
constexpr unsigned char kOptUnique = 0x01;
constexpr unsigned char kOptFor = 0x08;
constexpr unsigned char kOptCompact = 0x20;
constexpr unsigned char kOptCompound = 0x40;

inline void PutLe16(unsigned char* p, unsigned v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline void PutLe32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline void PutBe32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}
inline uint32_t Le32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline unsigned Le16(const unsigned char* p)
{
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}
inline uint32_t Be32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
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
                   uint32_t widest = 0);

std::string HeaderPage(uint32_t root, int keyLength, unsigned char options, bool descending, const std::string& key,
                       const std::string& filter);

// Reads every entry of a B-tree, checking each page as it goes.
class TreeReader
{
public:
    // `headers` are the pages that hold the directory's and the tags' headers: no tree may use them.
    TreeReader(const std::string& file, int keyLength, const std::set<uint32_t>& headers)
        : m_file(file), m_keyLength(keyLength), m_headers(headers)
    {
    }

    bool Read(uint32_t root, std::vector<Entry>& out, std::string& error);
    // Checks every page without keeping the keys.
    bool Check(uint32_t root, std::string& error);

    // The record numbers of the keys that begin with `prefix` (cut to the key length), in key
    // order: down the tree to the first leaf that can hold one, then right along the leaves.
    // Stops after `limit` numbers. Only for a tree in ascending order.
    bool Seek(uint32_t root, std::string prefix, size_t limit, std::vector<uint32_t>& out, std::string& error);

    // How many keys the tree holds: down the left edge, then the leaves' counts, left to right.
    bool Count(uint32_t root, size_t& count, std::string& error);

private:
    bool Walk(uint32_t offset, int depth, std::vector<Entry>* out, std::string& error);
    bool ReadLeaf(const unsigned char* p, unsigned count, std::vector<Entry>* out, std::string& error);
    bool Page(uint32_t offset, int depth, const unsigned char*& p, std::string& error);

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

void PutMark(unsigned char* header, bool changing, uint32_t count);
bool HasMark(const unsigned char* header);

// Whole-file OFD lock on an index file, given up when the descriptor closes: readers of the file
// never see a page half-way through an in-place change.
bool LockIndex(int fd, bool write, bool wait);

struct Item
{
    std::string key;
    uint32_t recno = 0;
    uint32_t child = 0; // interior entries only
};

// The entries of a compact leaf, with trailing bytes as the tag pads them; false when the page
// is malformed.
bool DecodeLeaf(const unsigned char* p, int keyLength, char trailChar, std::vector<Item>& out);

// A compact leaf of the entries (sized for their largest record number), or false when they do
// not fit one page.
bool EncodeLeaf(const std::vector<Item>& entries, size_t first, size_t last, int keyLength, char trailChar,
                unsigned attributes, uint32_t left, uint32_t right, unsigned char* p);

size_t NodeCapacity(int keyLength);

bool DecodeNode(const unsigned char* p, int keyLength, std::vector<Item>& out);

void EncodeNode(const std::vector<Item>& entries, size_t first, size_t last, int keyLength, unsigned attributes,
                uint32_t left, uint32_t right, unsigned char* p);

} // namespace CdxDetail
