/*
 * Turns a layout switch and a flag word into what each wizard button shows. The flags are not
 * stored, so a layout switch sets Finish itself and the next SetWizardButtons call overrides it.
 */
#include "ui/base/WizardButtons.h"

#include "ui/base/DialogIds.h"

bool WizardButtonState::ShowFinishButton(bool show)
{
    if (show && ownLayout == 0) {
        ++layoutMoves;
        next.shown = true;
        finish.shown = true;
        finish.enabled = true;
        ownLayout = 1;
        return true;
    }
    if (!show && ownLayout == 1) {
        ++layoutMoves;
        nextText = "Next >";
        finish.enabled = false;
        finish.shown = false;
        ownLayout = 0;
        return true;
    }
    return false;
}

void WizardButtonState::SetWizardButtons(DWORD flags)
{
    back.enabled = (flags & PSWIZB_BACK) != 0;
    next.enabled = (flags & PSWIZB_NEXT) != 0;
    if (ownLayout == 1) {
        // PSWIZB_DISABLEDFINISH wins over PSWIZB_FINISH: 4 | 8 leaves Finish disabled. Returning
        // here keeps Next and Finish both shown.
        finish.enabled = (flags & PSWIZB_FINISH) != 0 && (flags & PSWIZB_DISABLEDFINISH) == 0;
        return;
    }
    // The standard layout shows Finish in Next's place when either Finish flag is given.
    if (flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) {
        next.shown = false;
        finish.shown = true;
        finish.enabled = (flags & PSWIZB_DISABLEDFINISH) == 0;
    } else {
        finish.shown = false;
        finish.enabled = false;
        next.shown = true;
    }
}
