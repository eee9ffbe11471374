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

// The control that has the keyboard focus inside `top`'s window, once that window is the active
// one again. The whole suite shares one virtual display, and a window another test program shows
// meanwhile takes the display's focus away; the window keeps its own focused control, which comes
// back when the window is raised. Null when `top` does not get the focus back within a few seconds.
wxWindow* FocusIn(wxWindow* top);

// With TW_SCREENSHOT_DIR set, saves the display as it shows `window` to that folder as `name`
// (a PNG), for a look by eye; does nothing otherwise.
void SaveScreenshot(wxWindow* window, const char* name);
