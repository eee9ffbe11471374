#include "platform/dbase/TableFileLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/core/Paths.h"
#include "platform/dbase/DbaseCodes.h"

namespace {

bool SetLock(int fd, short type)
{
    struct flock lock
    {
    };
    lock.l_type = type;
    lock.l_whence = SEEK_SET; // start 0, length 0: the whole file, however long it grows
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

} // namespace

bool LockWholeFile(int fd, bool write, int waitMs)
{
    if (fd < 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
    // The other program holds a table only for the moment one change takes: asking again soon,
    // and less often the longer it lasts, costs little and never waits past the deadline.
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (SetLock(fd, static_cast<short>(write ? F_WRLCK : F_RDLCK))) return true;
        if (errno != EAGAIN && errno != EACCES && errno != EINTR) return false;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(16));
    }
}

void UnlockWholeFile(int fd)
{
    if (fd >= 0) SetLock(fd, F_UNLCK);
}

std::string TableBusyReason(const CString& path, int waitMs)
{
    CString text;
    text.Format("another program kept %s locked for longer than %.1f seconds; nothing was written", path.str().c_str(),
                waitMs / 1000.0);
    return text.str();
}

TableFileLock::~TableFileLock()
{
    if (m_fd >= 0) ::close(m_fd); // closing the descriptor gives the lock up
}

int TableFileLock::Take(const CString& path, int waitMs, std::string& error)
{
    return Lock(path, true, waitMs, error);
}

int TableFileLock::Share(const CString& path, int waitMs, std::string& error)
{
    return Lock(path, false, waitMs, error);
}

int TableFileLock::Lock(const CString& path, bool write, int waitMs, std::string& error)
{
    // The lock this object holds on the same file changes in place; a lock it held first keeps
    // holding when the change waits in vain.
    if (m_fd >= 0 && m_path == path) {
        if (LockWholeFile(m_fd, write, waitMs)) return 0;
        error = TableBusyReason(path, waitMs);
        return e4lock;
    }
    if (m_fd >= 0) ::close(m_fd);
    m_path = path;
    m_fd = ::open(FsPath(path).c_str(), O_RDWR | O_CLOEXEC);
    if (m_fd < 0) return 0;
    if (LockWholeFile(m_fd, write, waitMs)) return 0;
    ::close(m_fd);
    m_fd = -1;
    error = TableBusyReason(path, waitMs);
    return e4lock;
}
