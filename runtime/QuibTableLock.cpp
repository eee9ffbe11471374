// The lock a statement holds on a table file: shared for a search, exclusive (with the engine)
// for a writer. A waiter sleeps in the kernel until the holder lets go or its time is up, and a
// search of this process lets a waiting writer go first.

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/dbase/TableSwapMark.h"
#include "runtime/QuibTablesDetail.h"

namespace {

// One process may run many requests at once; the table library's shared state of an open file is
// not meant for several threads, so the runtime uses it from one thread at a time.
std::timed_mutex& EngineMutex()
{
    static std::timed_mutex m;
    return m;
}

// The writers of this process waiting for a table file, by path. Searches overlap one another,
// so a writer that only waited for a moment when no search holds the file could wait in vain
// while a busy page is searched again and again; a search of this process lets a waiting writer
// go first (for as long as it would itself wait).
class WaitingWriters
{
public:
    static WaitingWriters& Of()
    {
        static WaitingWriters writers;
        return writers;
    }
    void Add(const std::string& path, int delta)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if ((m_count[path] += delta) <= 0) m_count.erase(path);
    }
    bool Any(const std::string& path)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_count.count(path) != 0;
    }

private:
    std::mutex m_mutex;
    std::map<std::string, int> m_count;
};

// The signal that ends a thread's wait for a table in the kernel when its time is up. Its handler
// does nothing: the wait returns EINTR, and the waiter looks at the clock. The first real-time
// signal from the top that no one else handles is taken, once for the process; 0 when none is free.
void EndWait(int) {}

int EndWaitSignal()
{
    static const int signo = [] {
        for (int s = SIGRTMAX; s >= SIGRTMIN; --s) {
            struct sigaction current {};
            if (sigaction(s, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
            struct sigaction wake {};
            wake.sa_handler = EndWait;
            sigemptyset(&wake.sa_mask);
            wake.sa_flags = 0; // no SA_RESTART: the wait is given up, not resumed
            if (sigaction(s, &wake, nullptr) == 0) return s;
        }
        return 0;
    }();
    return signo;
}

// A timer that signals the thread that made it once its deadline has come, and every few
// milliseconds after that: a signal that came just before the thread went into the kernel is
// followed by another, so no wait outlives its deadline by more than that.
class WaitTimer
{
public:
    WaitTimer(std::chrono::steady_clock::time_point deadline)
    {
        const int signo = EndWaitSignal();
        if (signo == 0) return;
        struct sigevent event {};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = signo;
        event._sigev_un._tid = gettid();
        if (timer_create(CLOCK_MONOTONIC, &event, &m_timer) != 0) return;
        m_armed = true;
        // The thread may have the signal blocked (threads some libraries start do); it takes it
        // while it waits.
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signo);
        m_unblocked = pthread_sigmask(SIG_UNBLOCK, &set, &m_mask) == 0;
        const auto left = std::max(deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration(1));
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        struct itimerspec when {};
        when.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
        when.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
        when.it_interval.tv_nsec = 20 * 1000000L;
        if (timer_settime(m_timer, 0, &when, nullptr) != 0) Disarm();
    }
    ~WaitTimer() { Disarm(); }
    bool Armed() const { return m_armed; }

private:
    void Disarm()
    {
        if (!m_armed) return;
        // Deleting the timer also drops a signal of it that is still pending.
        timer_delete(m_timer);
        if (m_unblocked) pthread_sigmask(SIG_SETMASK, &m_mask, nullptr);
        m_armed = false;
    }
    timer_t m_timer {};
    sigset_t m_mask {};
    bool m_armed = false;
    bool m_unblocked = false;
};

} // namespace

namespace QuibTablesDetail {

TableLock::~TableLock()
{
    Release();
}

void TableLock::Release()
{
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

bool TableLock::Steady(const std::string& path) const
{
    return StillNamed(path) && !TableSwapUnderWay(path, std::time(nullptr));
}

int WaitDeadline::MsLeft() const
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_end - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<long long>(left.count(), 0));
}

bool WaitWhileSwapped(const std::string& path, const WaitDeadline& deadline)
{
    // The mark stands for the few renames of one table: looked at again soon, and less often
    // the longer it stays.
    auto pause = std::chrono::milliseconds(1);
    while (TableSwapUnderWay(path, std::time(nullptr))) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline.End()) return false;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline.End() - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(16));
    }
    return true;
}

bool TableLock::Acquire(const std::string& path, bool write, int waitMs)
{
    Release();
    m_fd = ::open(path.c_str(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (m_fd < 0) return false;
    struct flock lock {};
    lock.l_type = static_cast<short>(write ? F_WRLCK : F_RDLCK);
    lock.l_whence = SEEK_SET;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
    struct Waiting
    {
        const std::string& path;
        bool counted;
        ~Waiting()
        {
            if (counted) WaitingWriters::Of().Add(path, -1);
        }
    } waiting{path, false};
    std::unique_ptr<WaitTimer> timer;
    for (;;) {
        const bool late = std::chrono::steady_clock::now() >= deadline;
        // A search steps aside while a writer of this process waits, until its own time is up.
        const bool stepAside = !write && !late && WaitingWriters::Of().Any(path);
        if (!stepAside) {
            if (fcntl(m_fd, F_OFD_SETLK, &lock) == 0) {
                if (StillNamed(path)) return true;
                if (!Reopen(path, write)) return false;
                continue;
            }
            if (errno != EAGAIN && errno != EACCES && errno != EINTR) return false;
        }
        if (late) return false;
        if (write && !waiting.counted) {
            WaitingWriters::Of().Add(path, 1);
            waiting.counted = true;
        }
        if (!stepAside) {
            if (!timer) timer = std::make_unique<WaitTimer>(deadline);
            if (timer->Armed()) {
                if (fcntl(m_fd, F_OFD_SETLKW, &lock) == 0) {
                    if (StillNamed(path)) return true;
                    if (!Reopen(path, write)) return false;
                } else if (errno != EINTR) {
                    return false;
                }
                continue;
            }
        }
        // Without a timer (none to be had), or while a writer goes first: asked again shortly.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool TableLock::StillNamed(const std::string& path) const
{
    struct stat held {}, named {};
    return fstat(m_fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

bool TableLock::Reopen(const std::string& path, bool write)
{
    ::close(m_fd);
    m_fd = ::open(path.c_str(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    return m_fd >= 0;
}

bool LockForWriting(std::unique_lock<std::timed_mutex>& guard, TableLock& lock, const std::string& path, int waitMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
    guard = std::unique_lock<std::timed_mutex>(EngineMutex(), std::defer_lock);
    if (!guard.try_lock_until(deadline)) return false;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return lock.Acquire(path, true, static_cast<int>(std::max<long long>(left.count(), 0)));
}

} // namespace QuibTablesDetail
