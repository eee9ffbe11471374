#pragma once
// The size list of a frameset's rows or cols attribute: one typed entry per frame. Relative
// entries ("*", "3*") get their share of what the percent entries leave, as a percentage of the
// whole; pixel entries take part in neither sum.

#include "platform/core/CString.h"

#include <vector>

struct ParseNode;

struct CFrameSizeEntry
{
    enum Kind { Pixels = 0, Percent = 1, Relative = 2 };
    int kind = Relative;
    int value = 1;  // as the user wrote it: pixels, percent or weight
    int size = 100; // the computed size: the value, or the relative entry's percentage

    bool operator==(const CFrameSizeEntry&) const = default;
};

// Fills the size of every entry (pixels and percent: the value; relative: weight x (100 - P) / W,
// kept as it was when the weights sum below 1).
void ComputeFrameSizes(std::vector<CFrameSizeEntry>& entries);

class CFrameSizeList
{
public:
    // Parses the text for a frameset of `frameCount` frames; a text whose entry count differs
    // from the frame count is read as one "*" per frame.
    CFrameSizeList(const CString& text, int frameCount);
    // As above, counting the child records of a parsed frameset.
    CFrameSizeList(const CString& text, const ParseNode* frameset);

    void ComputeSizes() { ComputeFrameSizes(m_entries); }
    static CString FormatEntry(const CFrameSizeEntry& entry);

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    const CFrameSizeEntry& operator[](int index) const { return m_entries[static_cast<size_t>(index)]; }
    const std::vector<CFrameSizeEntry>& GetEntries() const { return m_entries; }

    // The number of child records of a parsed frameset.
    static int CountFrames(const ParseNode* frameset);

private:
    std::vector<CFrameSizeEntry> m_entries;
};
