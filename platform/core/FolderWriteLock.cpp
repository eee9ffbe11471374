/*
 * Holds a folder for one writer by keeping an exclusive flock on the folder's open descriptor. The
 * constructor polls for the lock and leaves m_fd at -1 with a reason when it fails, so the caller
 * must ask Holds() before writing.
 */
#include "platform/core/FolderWriteLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/core/Paths.h"

CFolderWriteLock::CFolderWriteLock(const CString& folder, int waitMs)
{
    // Close-on-exec matters: a program started meanwhile would otherwise inherit the descriptor
    // and keep the lock after this object is gone.
    const int fd = ::open(FsPath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        m_reason = std::strerror(errno);
        return;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    int error = 0;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_fd = fd;
            return;
        }
        error = errno;
        // The time is checked after the attempt, so a waitMs of 0 still tries once.
        if ((error != EWOULDBLOCK && error != EINTR) || std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_busy = error == EWOULDBLOCK;
    if (m_busy)
        m_reason.Format("another program kept it locked for longer than %.1f seconds", waitMs / 1000.0);
    else
        m_reason = std::strerror(error);
    ::close(fd);
}

CFolderWriteLock::~CFolderWriteLock()
{
    // Closing the folder lets the lock go.
    if (m_fd >= 0) ::close(m_fd);
}
