#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "tests/support/TestSupport.h"

class PlatformProcess : public TwTest
{
};

TEST_F(PlatformProcess, StartsDetachedInItsWorkingFolderAndStops)
{
    const CString work = TempDir() + "work/";
    ASSERT_TRUE(CreateFolder(work));
    const pid_t pid = StartDetachedProcess("/bin/sh", {"-c", "pwd > where.txt; exec sleep 30"}, work);
    ASSERT_GT(pid, 0);
    std::string where;
    for (int i = 0; i < 200 && !ReadWholeFile(work + "where.txt", where); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (int i = 0; i < 200 && where.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ReadWholeFile(work + "where.txt", where);
    }
    EXPECT_EQ(where, FsPath(RemoveTrailingSlash(work)) + "\n");
    EXPECT_TRUE(IsProcessRunning(pid));
    EXPECT_EQ(::getsid(pid), pid); // its own session
    EXPECT_TRUE(StopProcess(pid));
    EXPECT_FALSE(IsProcessRunning(pid));
}

TEST_F(PlatformProcess, AMissingProgramDoesNotStart)
{
    EXPECT_EQ(StartDetachedProcess(TempDir() + "no-such-program", {}, TempDir()), -1);
    EXPECT_EQ(StartDetachedProcess("no-such-program-anywhere", {}, TempDir()), -1);
}

TEST_F(PlatformProcess, HelpOpensTheTopicPageOrTheIndex)
{
    WriteTempFile("install/server/help/topic1.html", "<p>tour</p>");
    WriteTempFile("install/server/help/index.html", "<p>help</p>");
    std::vector<CString> opened;
    auto old = SetHelpOpener([&](const CString& page) {
        opened.push_back(page);
        return true;
    });
    EXPECT_TRUE(ShowHelpTopic(TempDir() + "install/", 1));
    EXPECT_TRUE(ShowHelpTopic(TempDir() + "install/", 77));
    EXPECT_TRUE(ShowHelpTopic(TempDir() + "install/", -1)); // ends the launcher: nothing opens
    EXPECT_FALSE(ShowHelpTopic(TempDir() + "nowhere/", 1));
    SetHelpOpener(std::move(old));
    EXPECT_EQ(opened, (std::vector<CString>{TempDir() + "install/server/help/topic1.html",
                                            TempDir() + "install/server/help/index.html"}));
}

namespace {

// The state letter of a process in /proc ('Z' for a zombie), or 0 when it is gone.
char ProcessState(const std::string& pid)
{
    std::string stat;
    if (!ReadWholeFile(CString("/proc/") + pid.c_str() + "/stat", stat)) return 0;
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : 0;
}

} // namespace

TEST_F(PlatformProcess, OpenerReportsFailureAndIsAlwaysReaped)
{
    struct Case
    {
        const char* script;
        bool ok;
    } cases[] = {
        {"exit 0", true},
        {"exit 3", false}, // no browser: xdg-open says so by its status
        {"sleep 0.3; exit 4", false},
        {"sleep 1.5; exit 0", true}, // still at work when the wait ends
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const CString pidFile = TempDir() + "pid" + std::to_string(++n).c_str();
        const std::string script = std::string("echo $$ > '") + FsPath(pidFile) + "'; " + c.script;
        EXPECT_EQ(RunOpener("/bin/sh", {"-c", script.c_str()}, 1000), c.ok);
        std::string pid;
        ASSERT_TRUE(ReadWholeFile(pidFile, pid));
        while (!pid.empty() && pid.back() == '\n')
            pid.pop_back();
        // Gone, not left as a zombie (the slow one once it has ended).
        char state = ProcessState(pid);
        for (int i = 0; i < 300 && state != 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            state = ProcessState(pid);
        }
        EXPECT_EQ(state, 0) << "process " << pid;
    }
    EXPECT_FALSE(RunOpener(TempDir() + "no-such-opener", {}, 1000));
}

// An opener still at work when the wait ends is taken as started; when it then fails, it says so
// through its callback; one that then succeeds, or that had already answered, never calls it.
TEST_F(PlatformProcess, AnOpenerThatFailsAfterTheWaitIsToldLater)
{
    auto failed = std::make_shared<std::promise<void>>();
    EXPECT_TRUE(RunOpener("/bin/sh", {"-c", "sleep 1.5; exit 4"}, 200, [failed] { failed->set_value(); }));
    // The opener ends 1.5 s after its start: a minute is only there so that a lost call fails
    // instead of hanging.
    EXPECT_EQ(failed->get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);

    struct Case
    {
        const char* script;
        bool ok;
    } cases[] = {{"sleep 1; exit 0", true}, {"exit 4", false}, {"exit 0", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        auto told = std::make_shared<std::atomic<int>>(0);
        const CString doneFile = TempDir() + "done";
        std::remove(FsPath(doneFile).c_str());
        const std::string script = std::string(c.script) == "sleep 1; exit 0"
                                       ? "sleep 1; touch '" + FsPath(doneFile) + "'; exit 0"
                                       : std::string("touch '") + FsPath(doneFile) + "'; " + c.script;
        EXPECT_EQ(RunOpener("/bin/sh", {"-c", script.c_str()}, 200, [told] { ++*told; }), c.ok);
        while (!FileExists(doneFile))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(told->load(), 0);
    }
}

// A start returns as soon as the program runs (exec's own answer says whether it could), with no
// fixed wait for a failing one to end: the program's start-up waits for its server's start. How
// long a start takes is measured by bench/process.
using PlatformProcessStart = TwTest;

TEST_F(PlatformProcessStart, ReturnsWhileTheProgramRuns)
{
    std::vector<pid_t> pids;
    for (int i = 0; i < 10; ++i) {
        const pid_t pid = StartDetachedProcess("/bin/sleep", {"30"}, TempDir());
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(IsProcessRunning(pid)) << "started, not waited for";
        pids.push_back(pid);
    }
    for (pid_t pid : pids)
        EXPECT_TRUE(StopProcess(pid));
}

// A process pinned to some processors (taskset, a container's cpuset) builds with as many
// threads as it may run, not as many as the machine has.
TEST(SpeedUsableProcessors, FollowTheAffinityNotTheMachine)
{
    cpu_set_t mine;
    CPU_ZERO(&mine);
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    EXPECT_EQ(UsableProcessorCount(), CPU_COUNT(&mine));
    std::vector<int> usable;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &mine)) usable.push_back(cpu);
    ASSERT_FALSE(usable.empty());
    // On a thread of its own, so the test's own thread keeps every processor.
    for (size_t count : {size_t(1), std::min<size_t>(2, usable.size())}) {
        int seen = 0;
        std::thread pinned([&] {
            cpu_set_t some;
            CPU_ZERO(&some);
            for (size_t i = 0; i < count; ++i)
                CPU_SET(usable[i], &some);
            if (sched_setaffinity(0, sizeof some, &some) == 0) seen = UsableProcessorCount();
        });
        pinned.join();
        EXPECT_EQ(seen, static_cast<int>(count));
    }
}

// Side by side, every job runs exactly once, also with more workers than jobs or none to run,
// and the call returns only once the last has run.
TEST_F(PlatformProcess, SideBySideRunsEveryJobOnce)
{
    for (const size_t count : {size_t(0), size_t(1), size_t(5), size_t(1000)}) {
        for (const int workers : {0, 1, 3, 16}) {
            SCOPED_TRACE(std::to_string(count) + " jobs, " + std::to_string(workers) + " workers");
            std::vector<std::atomic<int>> runs(count);
            std::atomic<int> finished{0};
            RunSideBySide(count, workers, [&](size_t i) {
                runs[i].fetch_add(1);
                finished.fetch_add(1);
            });
            EXPECT_EQ(finished.load(), static_cast<int>(count));
            for (size_t i = 0; i < count; ++i)
                EXPECT_EQ(runs[i].load(), 1) << i;
        }
    }
}
