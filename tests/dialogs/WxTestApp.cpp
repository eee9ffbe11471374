#include "tests/dialogs/WxTestApp.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include "tests/support/ModalScript.h"
#include "tests/support/WxTestEnvironment.h"

// Started with the application's OnInit; a failed wx check is a failed test, never a dialog
// waiting for somebody.
[[maybe_unused]] const bool g_registered = RegisterWxTestEnvironment({}, {}, true);

bool WxStarted()
{
    return WxTestReady();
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
    // The script runs once a modal dialog is up (a sanitizer build on a busy machine may take a
    // while to show it): it would otherwise act on a dialog that is not yet modal, and nothing
    // would end the dialog when it finally runs its loop.
    WhenOpen<wxDialog>([script](wxDialog*) { script(); });
}

void Pump()
{
    wxEventLoop loop;
    wxEventLoopActivator active(&loop);
    for (int i = 0; i < 5; ++i) {
        while (loop.Pending())
            loop.Dispatch();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}
