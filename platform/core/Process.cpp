#include "platform/core/Process.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/core/Paths.h"

extern char** environ;

namespace {

// As StartDetachedProcess; when the child has already ended (and is reaped), `endedStatus` gets
// its wait status.
pid_t spawnDetached(const CString& program, const std::vector<CString>& args, const CString& workFolder,
                    int* endedStatus)
{
    std::vector<std::string> strings;
    strings.push_back(FsPath(program));
    for (const CString& a : args)
        strings.push_back(FsPath(a));
    std::vector<char*> argv;
    for (std::string& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string dir = FsPath(workFolder);
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Its own session: it outlives a closed terminal and gets none of our signals.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);

    pid_t pid = -1;
    const bool usePath = program.Find('/') < 0;
    const int rc = usePath ? ::posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ)
                           : ::posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // glibc's posix_spawn returns once the child has gone through exec, with exec's error when it
    // failed (the child runs in our memory until then and hands the error back): a program that
    // cannot start is known here without waiting for the child to end.
    if (rc != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return -1;
        if (endedStatus) *endedStatus = status;
    }
    return pid;
}

} // namespace

pid_t StartDetachedProcess(const CString& program, const std::vector<CString>& args, const CString& workFolder)
{
    return spawnDetached(program, args, workFolder, nullptr);
}

bool IsProcessRunning(pid_t pid)
{
    if (pid <= 0) return false;
    int status = 0;
    // Reap it when it is our child and has ended, so it does not linger as a zombie.
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return false;
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

int UsableProcessorCount()
{
    // std::thread::hardware_concurrency counts the machine's processors, also those this process
    // may not use: threads beyond the usable ones only take turns on them.
    cpu_set_t mine;
    CPU_ZERO(&mine);
    if (::sched_getaffinity(0, sizeof mine, &mine) == 0) {
        const int count = CPU_COUNT(&mine);
        if (count > 0) return count;
    }
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void RunSideBySide(size_t count, int workers, const std::function<void(size_t)>& job)
{
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i = next++; i < count; i = next++)
            job(i);
    };
    const size_t helpers = std::min(count, static_cast<size_t>(std::max(workers, 1))) - (count > 0 ? 1 : 0);
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (size_t i = 0; i < helpers; ++i)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
}

bool StopProcess(pid_t pid, int waitMs)
{
    if (!IsProcessRunning(pid)) return true;
    ::kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!IsProcessRunning(pid)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    for (int i = 0; i < 100; ++i) {
        if (!IsProcessRunning(pid)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool RunOpener(const CString& program, const std::vector<CString>& args, int waitMs, std::function<void()> failedLater)
{
    int ended = -1;
    const pid_t pid = spawnDetached(program, args, CString(), &ended);
    if (pid <= 0) return false;
    if (ended != -1) return WIFEXITED(ended) && WEXITSTATUS(ended) == 0;
    // An opener hands the page to the browser and ends; its exit status says whether it could.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (r < 0) return true; // reaped elsewhere: nothing more to learn
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One that stays (it waits for the browser) is taken as started; it is reaped when it ends.
    std::thread([pid, failedLater = std::move(failedLater)] {
        int status = 0;
        pid_t r = -1;
        while ((r = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {}
        if (r == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0) && failedLater) failedLater();
    }).detach();
    return true;
}

namespace {

std::mutex g_failedLaterLock;

HelpFailedLater& failedLaterSlot()
{
    static HelpFailedLater handler;
    return handler;
}

HelpOpener& openerSlot()
{
    static HelpOpener opener = [](const CString& page) {
        return RunOpener("xdg-open", {CString("file://") + page}, 2000, [page] {
            HelpFailedLater handler;
            {
                std::lock_guard<std::mutex> hold(g_failedLaterLock);
                handler = failedLaterSlot();
            }
            if (handler) handler(page);
        });
    };
    return opener;
}

} // namespace

CString FindHelpTopicPage(const CString& installFolder, int topic)
{
    const CString helpFolder = JoinPath(installFolder, "server/help/");
    CString page;
    page.Format("topic%d.html", topic);
    CString resolved;
    if (ResolvePath(helpFolder + page, resolved) || ResolvePath(helpFolder + "index.html", resolved)) return resolved;
    return CString();
}

bool ShowHelpTopic(const CString& installFolder, int topic)
{
    if (topic == -1) return true;
    const CString path = FindHelpTopicPage(installFolder, topic);
    return !path.IsEmpty() && openerSlot()(path);
}

HelpOpener SetHelpOpener(HelpOpener opener)
{
    HelpOpener old = std::move(openerSlot());
    openerSlot() = std::move(opener);
    return old;
}

HelpFailedLater SetHelpFailedLater(HelpFailedLater handler)
{
    std::lock_guard<std::mutex> hold(g_failedLaterLock);
    HelpFailedLater old = std::move(failedLaterSlot());
    failedLaterSlot() = std::move(handler);
    return old;
}
