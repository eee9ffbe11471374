#pragma once
// CSavePrefPg: the "File Save" page (template 1582) of the Preferences sheet. It edits the
// three file-save options (SaveOptions.h): which dependent files go along when a page is
// copied, and where they go. Read from "stavw.ini" each time the page becomes active, written
// on OK, never on Cancel.

#include "ui/base/PropertyPage.h"
#include "ui/base/SaveOptions.h"

class wxCheckBox;
class wxRadioButton;

class CSavePrefPg : public CPropertyPage
{
public:
    CSavePrefPg();

    BOOL OnSetActive() override;
    void OnOK() override;
    // Enables or disables the destination choice, then checks the radio button of the current
    // how-to-copy value (another value checks none; the others are left as they are).
    void EnableCopyOptions(BOOL enable);

    const SavePreferences& Preferences() const { return m_prefs; }

protected:
    bool BuildPage(wxWindow* parent) override;

private:
    void onCheckBox(wxCommandEvent& event);
    void onRadio(wxCommandEvent& event);
    void paintIllustration(wxPaintEvent& event);
    wxRadioButton* radio(int id) const;
    void showStoredChoice();

    SavePreferences m_prefs;
    wxRadioButton* m_noChoice = nullptr;
};
