#pragma once
// What the files of the scripts' tables share and nobody else needs: words of a clause, the lock
// on a table file, a value as a record holds it, and the table a statement names. Private to the
// runtime: nothing outside these files includes it.

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/QuibTables.h"

namespace QuibTablesDetail {

// Why a writer that waited its whole time gave up.
constexpr const char* kBusy = "the table is busy: another writer held it for longer than a request waits";

bool SameWord(const std::string& a, const char* b);
std::string Upper(std::string text);
bool IsNumericType(char type);

// An OFD lock: held by the open file, so every request (thread or process) holds its own.
class TableLock
{
public:
    ~TableLock();
    // A waiter sleeps in the kernel until the holder lets go or its time is up, rather than asking
    // again and again: on a busy host fifty waiters asking every millisecond would take the
    // processor from the one request that holds the table, and the table would be held for
    // longer than any of them waits.
    bool Acquire(const std::string& path, bool write, int waitMs);

    int Fd() const { return m_fd; }
    void Release();
    // Whether what was read through the lock is one version of the table whole: no publish's
    // swap mark is there now and the path still names the file that was locked (checked after
    // every file of the table was opened, so a swap that began meanwhile is seen).
    bool Steady(const std::string& path) const;

private:
    // The lock counts only on the file the path names now: the desktop program packs, empties or
    // replaces a table through a new file, and a request that waited on the old one would write
    // the new one unlocked.
    bool StillNamed(const std::string& path) const;
    bool Reopen(const std::string& path, bool write);

    int m_fd = -1;
};

// When a wait that began now for `waitMs` ends.
class WaitDeadline
{
public:
    explicit WaitDeadline(int waitMs)
        : m_end(std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs > 0 ? waitMs : 0))
    {
    }
    std::chrono::steady_clock::time_point End() const { return m_end; }
    int MsLeft() const;

private:
    std::chrono::steady_clock::time_point m_end;
};

// Waits while a publish's swap mark that is not stale lies beside the table; false when it is
// still there at the deadline.
bool WaitWhileSwapped(const std::string& path, const WaitDeadline& deadline);

// The engine, then the table file, within one wait: a request in line behind other writers of
// this process waits no longer than one that waits for another program.
bool LockForWriting(std::unique_lock<std::timed_mutex>& guard, TableLock& lock, const std::string& path, int waitMs);

// A column's text as the record holds it, without the blanks that pad it.
void TrimValue(std::string_view raw, char type, std::string& out);

// The items of a comma-separated list, trimmed (commas inside quotes belong to the value).
std::vector<std::string> SplitList(const std::string& text);

// The path of the table a statement names, or a code with the reason.
int Prepare(const QuibTableRef& ref, std::string& path, std::string& error);

} // namespace QuibTablesDetail
