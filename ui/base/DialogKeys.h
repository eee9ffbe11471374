#pragma once
// Keys and the close box of the program's dialogs and sheets: F1 asks for help as the Help
// button does, and Escape and the close box go through Cancel, so a dialog's own Cancel handling
// (a wizard's question, say) runs for them too.

#include <functional>

class wxDialog;

void RouteHelpAndCancelKeys(wxDialog& dialog, std::function<void(int id)> command);
// Enter presses the dialog's OK button (when it is enabled) wherever the focus is, except on
// another button, which Enter presses itself.
void PressOkOnEnter(wxDialog& dialog);
