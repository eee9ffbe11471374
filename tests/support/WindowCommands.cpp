/*
 * Drives windows from a test by handing wx events straight to their handlers, so a command has
 * been handled when the call returns, while queued work waits for FlushQueued.
 */
#include "tests/support/WindowCommands.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/app.h>
#include <wx/event.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "tests/support/TestSupport.h"

void FlushQueued(int pauseMs)
{
    // One round may queue work for the next, hence several.
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        if (pauseMs > 0) wxMilliSleep(pauseMs);
    }
}

void SendCommand(wxWindow* target, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(target);
    target->ProcessWindowEvent(event);
}

bool IsCommandEnabled(wxWindow* target, int id)
{
    wxUpdateUIEvent update(id);
    update.SetEventObject(target);
    target->ProcessWindowEvent(update);
    return update.GetEnabled();
}

void SetEdit(wxWindow* parent, int id, const char* text)
{
    auto* edit = wxDynamicCast(parent ? parent->FindWindow(id) : nullptr, wxTextCtrl);
    ASSERT_TRUE(edit) << "control " << id;
    // SetValue also sends the text-changed event, as typing does, so handlers bound to it run.
    edit->SetValue(text);
}

void ScreenshotTo(const char* variable, const std::string& suffix)
{
    const char* file = std::getenv(variable);
    if (!file) return;
    // Fifty rounds of 10 ms give the windows at least half a second to paint.
    for (int i = 0; i < 50; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    RunCommand(std::string("import -window root ") + file + suffix);
}
