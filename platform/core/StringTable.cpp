#include "platform/core/StringTable.h"

#include <algorithm>
#include <cstring>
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
    constexpr size_t kMax = 255;
    static char buffers[2][kMax + 1];
    static int next = 0;
    char* buf = buffers[next];
    next ^= 1;
    const char* text = FindResString(id);
    if (!text) text = "";
    const size_t n = std::min(std::strlen(text), kMax);
    std::memcpy(buf, text, n);
    buf[n] = '\0';
    return buf;
}
