#pragma once
// A list of names with a use count each: the names of the frames of the open framesets, which
// the hyperlink target box offers. A name leaves the list when its last user releases it.

#include "platform/core/CString.h"

#include <list>

class CNameRefList
{
public:
    struct Entry
    {
        CString name;
        int count = 0;
    };
    using Position = std::list<Entry>::const_iterator;

    // Case-sensitive; end() when the name is not listed.
    Position Find(const CString& name) const;
    void AddName(const CString& name);
    void ReleaseName(const CString& name);

    Position GetHeadPosition() const { return m_entries.begin(); }
    bool IsEnd(Position position) const { return position == m_entries.end(); }
    // The name at the position; the position moves on.
    const CString& GetNextName(Position& position) const { return (position++)->name; }
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    int GetUseCount(const CString& name) const;

private:
    std::list<Entry> m_entries;
};

// The names of all frames in use.
extern CNameRefList g_frameNames;
