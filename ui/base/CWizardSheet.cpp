/*
 * Runs a wizard whose button presses, whether clicked or made through PressButton, meet in
 * OnCommand. That method answers help itself, puts a question before cancel and leaves the other
 * ids to CPropertySheet. Layout changes go through m_wizButtons first and reach the window by
 * ApplyWizardButtons.
 */
#include "ui/base/CWizardSheet.h"

#include "ui/base/HelpRouting.h"
#include "platform/core/MessageBox.h"

CCWizardSheet::CCWizardSheet() : CPropertySheet(" ", nullptr, 0)
{
    SetWizardMode();
}

CCWizardSheet::CCWizardSheet(const char* caption, wxWindow* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage)
{
    SetWizardMode();
}

void CCWizardSheet::SetWizardMode()
{
    m_psh.dwFlags |= PSH_WIZARD;
    // Changes the button state directly rather than through the sheet's own ShowFinishButton, so
    // the buttons are applied once, after ownLayout is 0.
    if (m_wizButtons.ownLayout == 1) m_wizButtons.ShowFinishButton(false);
    m_wizButtons.ownLayout = 0;
    ApplyWizardButtons();
}

void CCWizardSheet::ShowFinishButton(BOOL show)
{
    if (m_wizButtons.ShowFinishButton(show != FALSE)) ApplyWizardButtons();
}

void CCWizardSheet::SetWizardButtons(DWORD flags)
{
    CPropertySheet::SetWizardButtons(flags);
}

void CCWizardSheet::PressButton(int button)
{
    switch (button) {
    case PSBTN_BACK: OnCommand(ID_WIZBACK); break;
    case PSBTN_NEXT: OnCommand(ID_WIZNEXT); break;
    case PSBTN_FINISH: OnCommand(ID_WIZFINISH); break;
    case PSBTN_OK: OnCommand(IDOK); break;
    case PSBTN_CANCEL: OnCommand(IDCANCEL); break;
    case PSBTN_HELP: OnCommand(IDHELP); break;
    default: break;
    }
}

BOOL CCWizardSheet::OnCommand(int id)
{
    if (IsSheetHelpCommand(id)) {
        OnHelpCommand();
        return TRUE;
    }
    if (id == IDCANCEL) {
        // TRUE marks the command as handled: the base never sees the cancel and the wizard stays
        // open.
        if (AfxMessageBox("Are you sure, you want to exit.", MB_YESNO | MB_ICONQUESTION) != IDYES) return TRUE;
    }
    return CPropertySheet::OnCommand(id);
}

void CCWizardSheet::OnHelpCommand()
{
    // With no active page there is no template id to look up, so nothing opens.
    if (CPropertyPage* page = GetActivePage()) ShowTemplateHelp(page->GetTemplateId());
}
