/*
 * Keeps word widths in an open-addressed hash table with linear probing. Find and Add both hash
 * the word and let Probe settle on its slot, so they agree on where it lives. Add makes room
 * before it probes, so a free slot remains to end each search.
 */
#include "view/WordWidthTable.h"

#include <cstring>

std::uint32_t CWordWidthTable::Hash(const char* text, int length)
{
    // FNV-1a: words are short, and a cheap hash that spreads neighbouring numbers is enough.
    std::uint32_t hash = 2166136261u;
    for (int i = 0; i < length; ++i) {
        hash ^= static_cast<unsigned char>(text[i]);
        hash *= 16777619u;
    }
    return hash;
}

std::size_t CWordWidthTable::Probe(std::uint32_t hash, const char* text, int length) const
{
    const std::size_t mask = m_slots.size() - 1;
    // The mask replaces a modulo because the size is a power of two: with 64 slots, slot 63 is
    // followed by slot 0. The loop has no other exit, so the table must not be empty or full.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.length == 0) return i;
        if (slot.hash == hash && slot.length == length && std::memcmp(slot.text, text, std::size_t(length)) == 0)
            return i;
    }
}

int CWordWidthTable::Find(const char* text, int length) const
{
    if (length <= 0 || length > kMaxLength || m_slots.empty()) return -1;
    const Slot& slot = m_slots[Probe(Hash(text, length), text, length)];
    return slot.length == 0 ? -1 : slot.width;
}

void CWordWidthTable::Add(const char* text, int length, int width)
{
    if (length <= 0 || length > kMaxLength) return;
    // The 33rd word in 64 slots gives 2 * 33 = 66 > 64 and doubles the table. Growing moves the
    // slots, so it must come before Probe.
    if (2 * (m_nCount + 1) > m_slots.size()) Grow();
    const std::uint32_t hash = Hash(text, length);
    Slot& slot = m_slots[Probe(hash, text, length)];
    if (slot.length == 0) {
        slot.hash = hash;
        slot.length = static_cast<std::uint8_t>(length);
        std::memcpy(slot.text, text, std::size_t(length));
        ++m_nCount;
    }
    slot.width = width;
}

void CWordWidthTable::Grow()
{
    std::vector<Slot> old(m_slots.empty() ? 64 : 2 * m_slots.size(), Slot{});
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.length == 0) continue;
        std::size_t i = slot.hash & mask;
        // The old table's words are all different, so a free slot is enough and no text is
        // compared.
        while (m_slots[i].length != 0)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

void CWordWidthTable::Clear()
{
    m_slots.clear();
    m_nCount = 0;
}
