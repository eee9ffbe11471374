#pragma once
// The "Welcome" dialog of the page view's tutorial command: a picture from "twsplash.bmp" beside
// the program, a "Show this dialog at startup" choice kept in "vzkwebs.ini", and a Tutorial button.

#include <wx/dialog.h>

#include "platform/core/CString.h"

class wxCheckBox;

// "SPLASH" of section "Stavemark" in the user's "vzkwebs.ini": "1" (or missing) shows the dialog
// at start-up, "0" does not.
bool ReadShowWelcomeAtStartup();
void WriteShowWelcomeAtStartup(bool show);
CString WelcomeSettingsFile();
// The picture beside the program.
CString WelcomePicturePath();

class CWelcomeDlg : public wxDialog
{
public:
    explicit CWelcomeDlg(wxWindow* parent, const CString& picturePath = WelcomePicturePath());
    int DoModal() { return ShowModal(); }

    bool HasPicture() const { return m_picture != nullptr; }
    bool m_showAtStartup = true;
    bool m_tutorialChosen = false;

    // OK: writes the choice. Tutorial: closes as OK without writing it.
    void OnOK(wxCommandEvent&);
    void OnTutorial(wxCommandEvent&);
    wxCheckBox* GetStartupCheck() const { return m_check; }

private:
    void Finish();

    wxWindow* m_picture = nullptr;
    wxCheckBox* m_check = nullptr;
};
