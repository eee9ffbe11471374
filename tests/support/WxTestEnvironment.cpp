#include "tests/support/WxTestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <wx/app.h>
#include <wx/init.h>

namespace {

bool g_ready = false;

void failOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line) << "wx assertion in " << func.utf8_str().data() << ": "
                                                 << cond.utf8_str().data() << " " << msg.utf8_str().data();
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
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return;
        wxApp::SetInstance(m_makeApp ? m_makeApp() : new wxApp);
        static int argc = 1;
        static char name[] = "tradewyn-test";
        static char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv)) {
            std::fprintf(stderr, "wx did not start on display %s\n", std::getenv("DISPLAY"));
            return;
        }
        m_started = true;
        wxSetAssertHandler(failOnAssert);
        if (m_callOnInit && !(wxTheApp && wxTheApp->CallOnInit())) {
            std::fprintf(stderr, "the test application's OnInit failed\n");
            return;
        }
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
