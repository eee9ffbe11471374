#pragma once
// Scripts for modal dialogs in window tests: a dialog shown with ShowModal() runs its own event
// loop, so the test hands over what to do with it before it opens, and a timer runs the script
// once the dialog is up.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <functional>
#include <typeinfo>

// The shown dialog of class T among the top-level windows (the innermost one), or null.
template <class T> T* OpenDialog()
{
    T* found = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<T*>(window); dialog && dialog->IsShown()) found = dialog;
    return found;
}

// Runs `script` on the modal dialog of class T once it is up; it may open inside a modal loop
// that only starts after the current one has ended, so a timer looks for it, not a queued call
// (queued calls would all run in the loop that is ending). A slow machine (a sanitizer build
// beside other tests) may take seconds to show it: the timer looks for up to 30 s. When it
// never comes, the test fails and whatever modal dialog is up is ended, so that the test ends
// instead of waiting for ever.
template <class T> void WhenOpen(std::function<void(T*)> script, int tries = 3000)
{
    auto* timer = new wxTimer;
    timer->Bind(wxEVT_TIMER, [timer, script, tries](wxTimerEvent&) {
        timer->Stop();
        wxTheApp->CallAfter([timer] { delete timer; });
        // The timer (and this handler with it) may go while the script pumps events: the script
        // runs from a copy of its own.
        std::function<void(T*)> run = script;
        T* dialog = OpenDialog<T>();
        if (dialog && dialog->IsModal()) {
            run(dialog);
        } else if (tries > 0) {
            WhenOpen<T>(script, tries - 1);
        } else {
            ADD_FAILURE() << "the dialog did not open: " << typeid(T).name();
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* modal = dynamic_cast<wxDialog*>(window); modal && modal->IsModal())
                    modal->EndModal(wxID_CANCEL);
        }
    });
    timer->StartOnce(10);
}
