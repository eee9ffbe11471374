#pragma once
// The widths of short words in one font, kept in one flat table. Layout looks a word up every
// time it places it, and a long table brings thousands of different words: a lookup that costs a
// single slot of memory instead of a bucket, a node and a string keeps that affordable when the
// table outgrows the processor's caches.

#include <cstddef>
#include <cstdint>
#include <vector>

class CWordWidthTable
{
public:
    // Longer words (and empty ones) are not kept: Find answers -1 and Add ignores them.
    static constexpr int kMaxLength = 23;

    // The width kept for the word, -1 when none is.
    int Find(const char* text, int length) const;
    // Keeps the width for the word (replacing the one kept before).
    void Add(const char* text, int length, int width);
    std::size_t GetCount() const { return m_nCount; }
    void Clear();

private:
    // One slot is half a cache line: the hash, the width and the word itself.
    struct Slot
    {
        std::uint32_t hash;
        std::int32_t width;
        std::uint8_t length; // 0 for a free slot
        char text[kMaxLength];
    };
    static_assert(sizeof(Slot) == 32);

    static std::uint32_t Hash(const char* text, int length);
    // The slot holding the word, or the free slot where it belongs.
    std::size_t Probe(std::uint32_t hash, const char* text, int length) const;
    void Grow();

    std::vector<Slot> m_slots; // a power of two in size, never more than half full
    std::size_t m_nCount = 0;
};
