#include <atomic>
#include <mutex>

#include "platform/core/Paths.h"

namespace {

// At most one counter lives at a time (a test's); the flag keeps the program's look-ups to one
// load of it.
struct LookupCount
{
    std::atomic<bool> counting{false};
    std::mutex lock;
    CString name;
    int count = 0;
};

LookupCount& Counted()
{
    static LookupCount counted;
    return counted;
}

} // namespace

CPathLookupCounter::CPathLookupCounter(const CString& nameNoCase)
{
    LookupCount& c = Counted();
    std::lock_guard<std::mutex> guard(c.lock);
    c.name = nameNoCase;
    c.count = 0;
    c.counting = true;
}

CPathLookupCounter::~CPathLookupCounter()
{
    Counted().counting = false;
}

int CPathLookupCounter::Count() const
{
    LookupCount& c = Counted();
    std::lock_guard<std::mutex> guard(c.lock);
    return c.count;
}

void NotePathLookup(const CString& path)
{
    LookupCount& c = Counted();
    if (!c.counting.load(std::memory_order_relaxed)) return;
    std::lock_guard<std::mutex> guard(c.lock);
    // A folder is counted whether it is named with its closing "/" or without.
    const CString name = RemoveTrailingSlash(c.name), looked = RemoveTrailingSlash(path);
    const int length = name.GetLength();
    if (looked.GetLength() >= length && looked.Right(length).CompareNoCase(name) == 0) ++c.count;
}
