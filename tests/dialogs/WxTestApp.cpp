#include "tests/dialogs/WxTestApp.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

namespace {

bool g_started = false;

class WxEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static char name[] = "test_dialogs_ui";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        wxApp::SetInstance(new wxApp());
        g_started = wxEntryStart(argc, argv) && wxTheApp && wxTheApp->CallOnInit();
        // A failed wx check is a failed test, never a dialog waiting for somebody.
        wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                              const wxString& msg) {
            ADD_FAILURE_AT(file.utf8_str().data(), line)
                << "wx check failed in " << func.utf8_str().data() << ": " << cond.utf8_str().data() << " "
                << msg.utf8_str().data();
        });
    }
    void TearDown() override
    {
        if (g_started) {
            wxTheApp->OnExit();
            wxEntryCleanup();
        }
    }
};

[[maybe_unused]] ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

} // namespace

bool WxStarted()
{
    return g_started;
}

bool Click(wxWindow* parent, int id)
{
    wxWindow* w = parent->FindWindow(id);
    auto* button = wxDynamicCast(w, wxButton);
    if (!button || !button->IsShown() || !button->IsEnabled()) return false;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
    return true;
}

void WhenModal(std::function<void()> script)
{
    wxTheApp->CallAfter(std::move(script));
}

void Pump()
{
    wxEventLoop loop;
    wxEventLoopActivator active(&loop);
    for (int i = 0; i < 5; ++i) {
        while (loop.Pending()) loop.Dispatch();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}
