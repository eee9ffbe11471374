#pragma once
// The state of a wizard's Back, Next and Finish buttons, kept apart from the window so the
// rules can be checked without a display. CCWizardSheet applies it to its buttons.
//
// Standard layout: Next and Finish share one place; the flags of SetWizardButtons choose which
// of the two shows, as the property sheet's own wizard-button handling does. Own layout
// (ShowFinishButton(TRUE)): Back, Next and Finish stand side by side and the flags only enable
// or disable them.

#include "platform/core/CString.h"

struct WizardButton
{
    bool shown = true;
    bool enabled = true;
};

class WizardButtonState
{
public:
    WizardButton back;
    WizardButton next;
    WizardButton finish{false, false};
    CString nextText = "&Next >";
    // 0: standard layout, 1: Back, Next and Finish side by side.
    int ownLayout = 0;
    // How often the buttons were moved between the two layouts.
    int layoutMoves = 0;

    // TRUE switches to the own layout, FALSE back to the standard one; a call that asks for the
    // layout already shown changes nothing. Returns true when the layout changed.
    bool ShowFinishButton(bool show);
    // Flags PSWIZB_BACK (1), PSWIZB_NEXT (2), PSWIZB_FINISH (4), PSWIZB_DISABLEDFINISH (8).
    void SetWizardButtons(DWORD flags);
};
