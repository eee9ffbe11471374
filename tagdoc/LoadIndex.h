#pragma once
// While a page is read, the loader looks back for the nearest title, textarea, option, select,
// map or applet record. The index keeps where those records stand, so that no tag of a page
// (however many stray end tags it holds) makes the loader walk the whole record list.

#include <vector>

#include "tagdoc/TagRecord.h"

class CLoadIndex
{
public:
    enum Kind { Title, Textarea, Option, Select, Map, Applet, KindCount };

    // A record was appended at `index`.
    void Added(const CTagRecord& record, int index)
    {
        const int kind = KindOf(record.GetTagId());
        if (kind >= 0) m_index[kind].push_back(index);
    }
    // The list was cut to `size` records.
    void Truncated(int size)
    {
        for (auto& list : m_index) {
            while (!list.empty() && list.back() >= size)
                list.pop_back();
        }
    }
    // The index of the last record of the kind, or -1.
    int Last(Kind kind) const { return m_index[kind].empty() ? -1 : m_index[kind].back(); }

private:
    static int KindOf(int id)
    {
        switch (id) {
        case TAG_TITLE: return Title;
        case TAG_TEXTAREA: return Textarea;
        case TAG_OPTION: return Option;
        case TAG_SELECT: return Select;
        case TAG_MAP: return Map;
        case TAG_APPLET: return Applet;
        default: return -1;
        }
    }

    std::vector<int> m_index[KindCount];
};
