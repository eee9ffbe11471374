#pragma once
// Whole-file OFD locks on a table file. The server scripts take the same kind of lock on the same
// file, so a change made here and one made by a script request wait for each other rather than
// write over each other. An OFD lock belongs to the open file, not the process: two descriptors
// of one process that lock the same file conflict like two programs would.

#include <string>

#include "platform/core/CString.h"

// How long a change waits for another program's lock on the table before it gives up.
constexpr int kTableLockWaitMs = 1500;

// Takes a shared (write false) or exclusive lock on the whole file, asking again every few
// milliseconds until waitMs has passed; false when the file stayed locked or cannot be locked.
bool LockWholeFile(int fd, bool write, int waitMs);
void UnlockWholeFile(int fd);

// A lock on an existing table file for as long as the object lives. A table rebuilt into a new
// file shares it while its records are copied (others may read the table, nobody may change it,
// so no change is lost with the old file) and takes it whole while the new file is put in place.
class TableFileLock
{
public:
    TableFileLock() = default;
    ~TableFileLock();
    TableFileLock(const TableFileLock&) = delete;
    TableFileLock& operator=(const TableFileLock&) = delete;

    // The exclusive lock. When this object already shares the lock of the same file, the shared
    // lock becomes exclusive (a second descriptor of this process would wait for the first).
    // e4lock with a reason when another program kept the file locked for longer than waitMs;
    // 0 (holding nothing) when the file cannot be opened for writing.
    int Take(const CString& path, int waitMs, std::string& error);
    // The shared lock, with the same answers as Take.
    int Share(const CString& path, int waitMs, std::string& error);
    bool Holds() const { return m_fd >= 0; }

private:
    int Lock(const CString& path, bool write, int waitMs, std::string& error);

    int m_fd = -1;
    CString m_path;
};

// The reason given when another program held a table's lock for longer than a change waits.
std::string TableBusyReason(const CString& path, int waitMs);
