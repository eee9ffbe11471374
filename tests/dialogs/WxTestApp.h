#pragma once
// wxWidgets started once for the dialog tests (under the virtual display), and small helpers
// that press a dialog's buttons the way a click does.

#include <functional>
#include <vector>

#include <wx/button.h>
#include <wx/window.h>

class wxTextCtrl;

// False when wx could not start (no display): the window tests skip then.
bool WxStarted();

// Presses a button of `parent` (by id) as a click would: only when it is shown and enabled.
// Returns false (and presses nothing) otherwise.
bool Click(wxWindow* parent, int id);

// A hidden window kept for the test program's life: the parent of the stand-ins below.
wxWindow* StandInParent();

// Records a test failure at `file`:`line`: `parent` has no control `id` of class `wanted` (`found`
// is the control that has the id, or null).
void ReportMissingControl(wxWindow* parent, int id, const wxClassInfo* wanted, wxWindow* found, const char* file,
                          int line);

// The control `id` of `parent` when it exists and is a T. Otherwise the test fails (naming the id,
// the parent's class and the class wanted) and the caller gets a hidden T of its own instead, so
// that its next call does nothing harmful and the test program goes on to its other tests. The
// failure names the caller's line (the builtins, rather than std::source_location, because the
// sanitized build's clang lacks the latter with this standard library).
template <class T>
T* Control(wxWindow* parent, int id, const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    wxWindow* found = parent ? parent->FindWindow(id) : nullptr;
    if (T* control = wxDynamicCast(found, T)) return control;
    ReportMissingControl(parent, id, wxCLASSINFO(T), found, file, line);
    // One stand-in per class, made the first time it is wanted; a real T, since wx calls on it
    // must be safe. Controls whose Create needs a label get an empty one.
    static T* standIn = [] {
        auto* made = new T();
        if constexpr (requires { made->Create(StandInParent(), wxID_ANY); })
            made->Create(StandInParent(), wxID_ANY);
        else
            made->Create(StandInParent(), wxID_ANY, wxString());
        made->Hide();
        return made;
    }();
    return standIn;
}

// Runs `script` once the modal loop that the next call starts is running.
void WhenModal(std::function<void()> script);

// Processes pending events (for windows shown modelessly).
void Pump();

// The control that has the keyboard focus inside `top`'s window, once that window is the active
// one again. The whole suite shares one virtual display, and a window another test program shows
// meanwhile takes the display's focus away; the window keeps its own focused control, which comes
// back when the window is raised. Null when `top` does not get the focus back within a few seconds.
wxWindow* FocusIn(wxWindow* top);

// A key as xdotool sends it: its key symbol ("Greek_alpha", "period") and the text it types.
struct TypedKey
{
    const char* symbol;
    const char* text;
};
// Types the keys into the control that has the display's focus, one at a time, as a keyboard
// does: xdotool maps a symbol the keyboard lacks onto a spare key, presses it and takes the
// mapping back, so each key is sent once the one before it has arrived in `edit` (its text
// changed, however long the machine takes) and its xdotool has ended. False (with the text the
// edit holds) when a key did not arrive or typed another character.
bool TypeKeys(wxTextCtrl* edit, const std::vector<TypedKey>& keys, wxString& holds);

// With TW_SCREENSHOT_DIR set, saves the display as it shows `window` to that folder as `name`
// (a PNG), for a look by eye; does nothing otherwise.
void SaveScreenshot(wxWindow* window, const char* name);
