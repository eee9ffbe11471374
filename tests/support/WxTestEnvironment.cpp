#include "tests/support/WxTestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

namespace {

bool g_ready = false;

constexpr int kStartAttempts = 5;
constexpr auto kRetryPause = std::chrono::milliseconds(300);

void failOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line) << "wx assertion in " << func.utf8_str().data() << ": "
                                                 << cond.utf8_str().data() << " " << msg.utf8_str().data();
}

// Ends the test program at once with a failure. A failure of the global set-up alone would not
// do: gtest then reports every test of the program as skipped, and ctest counts skipped tests
// as passed.
[[noreturn]] void failProgram(const char* why)
{
    std::fprintf(stderr, "FAILED: %s (DISPLAY=%s)\n", why, std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
    std::fflush(nullptr);
    std::_Exit(1);
}

// Watches for a hang: the start of wx, or one test, that has not ended in time (a window system
// call that never returns, a modal loop nothing ends) ends the program with the stacks of its
// threads on the error output, so that a hang shows where it hangs instead of running into
// ctest's time-out without a word.
class HangWatch
{
public:
    HangWatch()
        : m_thread([this] {
              std::unique_lock<std::mutex> lock(m_mutex);
              while (!m_stop) {
                  if (!m_armed) {
                      m_changed.wait(lock);
                      continue;
                  }
                  const auto deadline = m_deadline;
                  if (m_changed.wait_until(lock, deadline,
                                           [&] { return m_stop || !m_armed || m_deadline != deadline; }))
                      continue;
                  const std::string gdb =
                      "gdb -p " + std::to_string(getpid()) + " -batch -ex 'thread apply all bt' 1>&2 2>/dev/null";
                  if (std::system(gdb.c_str()) != 0) std::fprintf(stderr, "(no stacks: gdb did not run)\n");
                  const std::string why = m_what + " did not end in time";
                  failProgram(why.c_str());
              }
          })
    {
    }
    ~HangWatch()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_one();
        m_thread.join();
    }
    void Arm(std::chrono::seconds limit, std::string what)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_armed = true;
            m_deadline = std::chrono::steady_clock::now() + limit;
            m_what = std::move(what);
        }
        m_changed.notify_one();
    }
    void Disarm()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_armed = false;
        }
        m_changed.notify_one();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stop = false;
    bool m_armed = false;
    std::chrono::steady_clock::time_point m_deadline;
    std::string m_what;
    std::thread m_thread;
};

// Arms the watch for each test; a test gets two minutes (ctest gives up after two and a half),
// or the seconds TW_TEST_TIME_LIMIT names.
class HangWatchListener : public ::testing::EmptyTestEventListener
{
public:
    explicit HangWatchListener(HangWatch& watch) : m_watch(watch) {}
    void OnTestStart(const ::testing::TestInfo& test) override
    {
        const char* limit = std::getenv("TW_TEST_TIME_LIMIT");
        const int seconds = limit && std::atoi(limit) > 0 ? std::atoi(limit) : 120;
        m_watch.Arm(std::chrono::seconds(seconds),
                    std::string("the test ") + test.test_suite_name() + "." + test.name());
    }
    void OnTestEnd(const ::testing::TestInfo&) override { m_watch.Disarm(); }

private:
    HangWatch& m_watch;
};

// True when every test this run will run belongs to a suite that needs the display to itself: one
// of the keyboard focus, of the pixels on the screen or of the clipboard. On a display that other
// tests share, a window another test shows meanwhile takes the focus away or covers the pixels,
// and a copy in another test takes the clipboard.
bool NeedsADisplayOfItsOwn()
{
    const auto* unit = ::testing::UnitTest::GetInstance();
    bool any = false;
    for (int i = 0; i < unit->total_test_suite_count(); ++i) {
        const ::testing::TestSuite* suite = unit->GetTestSuite(i);
        const std::string name = suite->name();
        const auto endsWith = [&](const std::string& tail) {
            return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
        };
        const bool own = endsWith("Focus") || endsWith("Screen") || endsWith("Clipboard");
        for (int j = 0; j < suite->total_test_count(); ++j) {
            if (!suite->GetTestInfo(j)->should_run()) continue;
            if (!own) return false;
            any = true;
        }
    }
    return any;
}

// Starts a virtual X server on the first free display number (Xvfb finds it and writes it to the
// descriptor -displayfd names) and points DISPLAY at it. The server ends with this program, however
// the program ends: it is told to when the thread that started it dies. Keys do not repeat for
// half a minute: a test that presses a key through the server (xdotool) on a busy machine may be
// held up between the press and the release for longer than the usual half second.
pid_t StartOwnDisplay()
{
    int number[2];
    if (pipe2(number, O_CLOEXEC) != 0) failProgram("no pipe for the virtual display's number");
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) failProgram("could not start a virtual display");
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(1);
        dup2(number[1], 3);
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1600x1200x24", "-nolisten", "tcp", "-ardelay",
               "30000", nullptr);
        _exit(127);
    }
    close(number[1]);
    std::string text;
    pollfd wait{number[0], POLLIN, 0};
    char buffer[32];
    while (text.find('\n') == std::string::npos && poll(&wait, 1, 60000) > 0) {
        const ssize_t got = read(number[0], buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    close(number[0]);
    if (text.empty() || text.find('\n') == std::string::npos) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        failProgram("the virtual display did not start (is Xvfb installed?)");
    }
    text.erase(text.find('\n'));
    setenv("DISPLAY", (":" + text).c_str(), 1);
    return pid;
}

class WxEnvironment : public ::testing::Environment
{
public:
    WxEnvironment(std::function<wxApp*()> makeApp, std::function<void()> afterStart, bool callOnInit)
        : m_makeApp(std::move(makeApp)), m_afterStart(std::move(afterStart)), m_callOnInit(callOnInit)
    {
    }

    void SetUp() override
    {
        // A program may register more than one environment (a helper's and its own file's): the
        // first starts the display, and the others stay on it. A second display would take DISPLAY
        // from the one the windows are on, so that keys and screenshots went to an empty screen.
        static bool displayChosen = false;
        if (!displayChosen && NeedsADisplayOfItsOwn()) m_ownDisplay = StartOwnDisplay();
        displayChosen = true;
        const char* display = std::getenv("DISPLAY");
        if (!display && !std::getenv("WAYLAND_DISPLAY"))
            failProgram("window tests need a display: run them under xvfb-run (scripts/test does)");
        static int argc = 1;
        static char name[] = "tradewyn-test";
        static char* argv[] = {name, nullptr};
        m_watch.Arm(std::chrono::seconds(90), "the start of wx");
        for (int attempt = 1; !m_started && attempt <= kStartAttempts; ++attempt) {
            if (attempt > 1) std::this_thread::sleep_for(kRetryPause);
            // What a failed try logs goes to the error output. Left to wx, it would wait in a
            // window log for the next start, which shows it in a message box nobody closes.
            delete wxLog::SetActiveTarget(new wxLogStderr);
            // A failed start deletes the application object: each try gets a new one.
            wxApp::SetInstance(m_makeApp ? m_makeApp() : new wxApp);
            m_started = wxEntryStart(argc, argv);
        }
        if (!m_started) failProgram("wx did not start on the display");
        // The same for what wx logs while the tests run: a message box would stop the test.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        wxSetAssertHandler(failOnAssert);
        if (m_callOnInit && !(wxTheApp && wxTheApp->CallOnInit())) failProgram("the test application's OnInit failed");
        if (m_afterStart) m_afterStart();
        g_ready = true;
        m_watch.Disarm();
        ::testing::UnitTest::GetInstance()->listeners().Append(new HangWatchListener(m_watch));
    }

    void TearDown() override
    {
        g_ready = false;
        if (!m_started) return;
        if (wxTheApp && m_callOnInit) wxTheApp->OnExit();
        wxEntryCleanup();
        if (m_ownDisplay > 0) {
            kill(m_ownDisplay, SIGTERM);
            waitpid(m_ownDisplay, nullptr, 0);
        }
    }

private:
    std::function<wxApp*()> m_makeApp;
    std::function<void()> m_afterStart;
    bool m_callOnInit;
    bool m_started = false;
    pid_t m_ownDisplay = 0;
    HangWatch m_watch;
};

} // namespace

bool RegisterWxTestEnvironment(std::function<wxApp*()> makeApp, std::function<void()> afterStart, bool callOnInit)
{
    ::testing::AddGlobalTestEnvironment(new WxEnvironment(std::move(makeApp), std::move(afterStart), callOnInit));
    return true;
}

bool WxTestReady()
{
    return g_ready;
}
