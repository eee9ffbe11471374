// The helpers of the window tests: pressing buttons, running a script once a modal dialog is
// up, pumping events, waiting for the focus, screenshots. Every window test program may use them,
// whichever application object it starts.
#include "tests/dialogs/WxTestApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "tests/support/ModalScript.h"
#include "tests/support/TestSupport.h"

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

wxWindow* StandInParent()
{
    // Never shown and never closed: a stand-in handed out by Control may still be in use when a
    // test ends.
    static wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "stand-ins");
    return frame;
}

void ReportMissingControl(wxWindow* parent, int id, const wxClassInfo* wanted, wxWindow* found, const char* file,
                          int line)
{
    wxString parentClass = parent ? wxString(parent->GetClassInfo()->GetClassName()) : "no parent";
    wxString message = wxString::Format("no control %d of class %s in %s", id, wanted->GetClassName(), parentClass);
    if (found)
        message += wxString::Format(" (the control with that id is a %s)", found->GetClassInfo()->GetClassName());
    ADD_FAILURE_AT(file, line) << message.utf8_string();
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

wxWindow* FocusIn(wxWindow* top)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    auto inTop = [top] {
        wxWindow* focus = wxWindow::FindFocus();
        return focus && wxGetTopLevelParent(focus) == top ? focus : nullptr;
    };
    for (int attempt = 0; !inTop() && std::chrono::steady_clock::now() < end; ++attempt) {
        if (attempt % 20 == 0) top->Raise();
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return inTop();
}

bool TypeKeys(wxTextCtrl* edit, const std::vector<TypedKey>& keys, wxString& holds)
{
    // How long a key's event may still take once xdotool has ended: only a key that never comes
    // waits it out, so it may be as long as the test may run.
    constexpr auto kLongestWait = std::chrono::seconds(90);
    wxString sent = edit->GetValue();
    holds = sent;
    const std::string done = (wxFileName::CreateTempFileName("tw-key-sent")).utf8_string();
    for (const TypedKey& key : keys) {
        const wxString before = edit->GetValue();
        sent += wxString::FromUTF8(key.text);
        std::remove(done.c_str());
        const std::string command =
            "(xdotool key --delay 1000 " + std::string(key.symbol) + "; touch '" + done + "') &";
        if (std::system(command.c_str()) != 0) return false;
        // Until the key has changed the edit's text and xdotool has ended (taken back the key
        // map it changed, which the next key's xdotool must find as it was).
        bool ended = false;
        std::chrono::steady_clock::time_point endedAt;
        while (!ended || (edit->GetValue() == before && std::chrono::steady_clock::now() - endedAt < kLongestWait)) {
            if (!ended && wxFileExists(wxString::FromUTF8(done))) {
                ended = true;
                endedAt = std::chrono::steady_clock::now();
            }
            Pump();
            wxMilliSleep(10);
        }
        holds = edit->GetValue();
        if (holds != sent) break;
    }
    std::remove(done.c_str());
    return holds == sent;
}

void SaveScreenshot(wxWindow* window, const char* name)
{
    const char* dir = std::getenv("TW_SCREENSHOT_DIR");
    if (!dir || !*dir) return;
    window->Raise();
    window->Update();
    for (int i = 0; i < 20; ++i) {
        Pump();
        wxMilliSleep(10);
    }
    // The display as it is (a copy of the window's own surface may lag behind its last paint).
    RunCommand(std::string("import -window root ") + dir + "/" + name);
}
