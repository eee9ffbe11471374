#pragma once
// A lock on a whole folder between programs: two programs that write the same web's pages (a
// build in one, a page saved in the editor or a second build in another) take it in turn instead
// of writing over each other's files. The lock is the folder's own (flock on the folder), so no
// file is added to the web. Like an OFD lock it belongs to the open folder, not to the process:
// a second lock of the same folder taken in this process waits like another program's.

#include "platform/core/CString.h"

// How long a writer waits for another program's lock on the folder before it gives up and says so.
constexpr int kFolderLockWaitMs = 3000;

class CFolderWriteLock
{
public:
    // Takes the lock of `folder`, asking again every few milliseconds until `waitMs` has passed.
    CFolderWriteLock(const CString& folder, int waitMs);
    ~CFolderWriteLock();
    CFolderWriteLock(const CFolderWriteLock&) = delete;
    CFolderWriteLock& operator=(const CFolderWriteLock&) = delete;

    bool Holds() const { return m_fd >= 0; }
    // True when another program kept the folder locked all that time (the reason says for how
    // long). A folder that cannot be opened is not busy: what is written into it fails on its own.
    bool Busy() const { return m_busy; }
    const CString& Reason() const { return m_reason; }

private:
    int m_fd = -1;
    bool m_busy = false;
    CString m_reason;
};
