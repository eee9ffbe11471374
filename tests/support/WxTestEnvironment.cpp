#include "tests/support/WxTestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <unistd.h>

#include <wx/app.h>
#include <wx/init.h>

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

// Watches the start of wx: a start that has not ended after a minute and a half (a window system
// call that never returns) ends the program with the stacks of its threads on the error output,
// so that a hang shows where it hangs instead of running into ctest's time-out without a word.
class StartWatch
{
public:
    StartWatch()
        : m_thread([this] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (m_done.wait_for(lock, std::chrono::seconds(90), [this] { return m_ended; })) return;
              const std::string gdb =
                  "gdb -p " + std::to_string(getpid()) + " -batch -ex 'thread apply all bt' 1>&2 2>/dev/null";
              if (std::system(gdb.c_str()) != 0) std::fprintf(stderr, "(no stacks: gdb did not run)\n");
              failProgram("wx did not start on the display within 90 s");
          })
    {
    }
    ~StartWatch()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ended = true;
        }
        m_done.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_ended = false;
    std::thread m_thread;
};

class WxEnvironment : public ::testing::Environment
{
public:
    WxEnvironment(std::function<wxApp*()> makeApp, std::function<void()> afterStart, bool callOnInit)
        : m_makeApp(std::move(makeApp)), m_afterStart(std::move(afterStart)), m_callOnInit(callOnInit)
    {
    }

    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (!display && !std::getenv("WAYLAND_DISPLAY"))
            failProgram("window tests need a display: run them under xvfb-run (scripts/test does)");
        static int argc = 1;
        static char name[] = "tradewyn-test";
        static char* argv[] = {name, nullptr};
        StartWatch watch;
        for (int attempt = 1; !m_started && attempt <= kStartAttempts; ++attempt) {
            if (attempt > 1) std::this_thread::sleep_for(kRetryPause);
            // A failed start deletes the application object: each try gets a new one.
            wxApp::SetInstance(m_makeApp ? m_makeApp() : new wxApp);
            m_started = wxEntryStart(argc, argv);
        }
        if (!m_started) failProgram("wx did not start on the display");
        wxSetAssertHandler(failOnAssert);
        if (m_callOnInit && !(wxTheApp && wxTheApp->CallOnInit())) failProgram("the test application's OnInit failed");
        if (m_afterStart) m_afterStart();
        g_ready = true;
    }

    void TearDown() override
    {
        g_ready = false;
        if (!m_started) return;
        if (wxTheApp && m_callOnInit) wxTheApp->OnExit();
        wxEntryCleanup();
    }

private:
    std::function<wxApp*()> m_makeApp;
    std::function<void()> m_afterStart;
    bool m_callOnInit;
    bool m_started = false;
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
