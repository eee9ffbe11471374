#pragma once
// CCWizardSheet: the base of the program's wizards. A sheet in wizard mode whose pages can
// switch it to its own button layout (ShowFinishButton(TRUE): Back, Next and Finish side by
// side, enabled by SetWizardButtons directly) and back. Cancel, Escape and the close box ask
// "Are you sure, you want to exit." and go on only on Yes; Help opens the active page's topic.
// DoModal returns ID_WIZFINISH or IDCANCEL.

#include "ui/base/PropertySheet.h"

class CCWizardSheet : public CPropertySheet
{
public:
    // The caption " " and no parent.
    CCWizardSheet();
    CCWizardSheet(const char* caption, wxWindow* parent = nullptr, UINT selectPage = 0);

    virtual void ShowFinishButton(BOOL show);
    // Presses a button by index (PSBTN_BACK, PSBTN_NEXT, PSBTN_FINISH, PSBTN_CANCEL, PSBTN_HELP)
    // as if the user clicked it.
    virtual void PressButton(int button);
    // Wizard mode with the standard layout.
    virtual void SetWizardMode();

    // Flags PSWIZB_BACK 1, PSWIZB_NEXT 2, PSWIZB_FINISH 4, PSWIZB_DISABLEDFINISH 8.
    void SetWizardButtons(DWORD flags) override;
    BOOL OnCommand(int id) override;
    virtual void OnHelpCommand();

    // 0: standard layout, 1: the own layout.
    int GetOwnLayout() const { return m_wizButtons.ownLayout; }
    const WizardButtonState& GetButtonState() const { return m_wizButtons; }

protected:
    void OnHelp() override { OnHelpCommand(); }
};
