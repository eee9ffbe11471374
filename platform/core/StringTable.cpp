#include "platform/core/StringTable.h"

#include <algorithm>
#include <vector>

#include "res/ResStrings.h"

namespace {

struct SortedTable
{
    std::vector<ResStringEntry> entries;
    SortedTable()
    {
        // Entry 0 is the placeholder that keeps the compiled array non-empty.
        entries.assign(g_resStrings + 1, g_resStrings + g_resStringCount);
        std::stable_sort(entries.begin(), entries.end(),
                         [](const ResStringEntry& a, const ResStringEntry& b) { return a.id < b.id; });
    }
};

const SortedTable& table()
{
    static const SortedTable t;
    return t;
}

} // namespace

const char* FindResString(UINT id)
{
    const auto& e = table().entries;
    auto it =
        std::lower_bound(e.begin(), e.end(), id, [](const ResStringEntry& entry, UINT key) { return entry.id < key; });
    if (it == e.end() || it->id != id) return nullptr;
    return it->text;
}

const char* LoadResString(UINT id)
{
    // The table's texts live as long as the program: callers may keep the pointer, use any
    // number of results in one expression, and get long texts whole.
    const char* text = FindResString(id);
    return text ? text : "";
}
