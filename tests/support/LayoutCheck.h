#pragma once
// What a user sees as a broken dialog, found without looking: a control that reaches past the
// edge of the window or panel that holds it (so part of it is cut off), a label or button
// narrower than its text, a report list's column narrower than its heading. Each fault is one
// line naming the control (its class, id and text) and the sizes involved.

#include <string>
#include <vector>

class wxWindow;

// The faults of the shown controls below `top` (top included as the outermost parent).
std::vector<std::string> CutOffControls(wxWindow* top);

// The control that has the focus when `top` has just been shown should be its first field: the
// first shown and enabled control in tab order that takes text or a choice (a text box, list,
// combo box, choice, spin or tree), when there is one. Returns "" when that holds, otherwise what
// has the focus and what should.
std::string FirstFieldFocusFault(wxWindow* top);
