/*
 * Connects a dialog's keys and close box to its commands: F1, Escape and closing become command
 * ids, and Enter becomes a click on OK. Both functions bind the same key event, and each handler
 * skips keys it does not use so that the other handler and the controls still receive them.
 */
#include "ui/base/DialogKeys.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/dialog.h>

#include "ui/base/DialogIds.h"
#include "platform/core/WinTypes.h"

void RouteHelpAndCancelKeys(wxDialog& dialog, std::function<void(int id)> command)
{
    wxAcceleratorEntry f1(wxACCEL_NORMAL, WXK_F1, ID_HELP);
    dialog.SetAcceleratorTable(wxAcceleratorTable(1, &f1));
    dialog.Bind(wxEVT_CLOSE_WINDOW, [command](wxCloseEvent& e) {
        // A close that cannot be vetoed must go ahead, so it skips the Cancel command, which might
        // keep the dialog open.
        if (!e.CanVeto()) {
            e.Skip();
            return;
        }
        command(IDCANCEL);
    });
    dialog.Bind(wxEVT_CHAR_HOOK, [command](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_ESCAPE) {
            command(IDCANCEL);
            return;
        }
        e.Skip();
    });
}

void PressOkOnEnter(wxDialog& dialog)
{
    if (auto* ok = wxDynamicCast(dialog.FindWindow(wxID_OK), wxButton)) ok->SetDefault();
    dialog.Bind(wxEVT_CHAR_HOOK, [&dialog](wxKeyEvent& e) {
        const int key = e.GetKeyCode();
        auto* ok = wxDynamicCast(dialog.FindWindow(wxID_OK), wxButton);
        wxWindow* focus = wxWindow::FindFocus();
        if ((key != WXK_RETURN && key != WXK_NUMPAD_ENTER) || e.HasAnyModifiers() || !ok || !ok->IsEnabled() ||
            (focus && focus != ok && wxDynamicCast(focus, wxButton))) {
            e.Skip();
            return;
        }
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        click.SetEventObject(ok);
        // Sent as an ordinary button event, so the handler for a mouse click on OK runs.
        ok->GetEventHandler()->ProcessEvent(click);
    });
}
