#pragma once
// wxWidgets started once for the dialog tests (under the virtual display), and small helpers
// that press a dialog's buttons the way a click does.

#include <functional>

#include <wx/button.h>
#include <wx/window.h>

// False when wx could not start (no display): the window tests skip then.
bool WxStarted();

// Presses a button of `parent` (by id) as a click would: only when it is shown and enabled.
// Returns false (and presses nothing) otherwise.
bool Click(wxWindow* parent, int id);

// Runs `script` once the modal loop that the next call starts is running.
void WhenModal(std::function<void()> script);

// Processes pending events (for windows shown modelessly).
void Pump();
