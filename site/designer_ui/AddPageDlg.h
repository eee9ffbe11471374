#pragma once
// "Add Page": where in the site tree a new or imported page goes. The caller enables the radios
// beside Home Page; OK stores the chosen place without further checks.

#include <wx/dialog.h>

#include "platform/core/WinTypes.h"

class wxRadioButton;

class CAddPageDlg : public wxDialog
{
public:
    enum { IDD = 256, IDC_HOME = 1141, IDC_CURRENT = 1143, IDC_SECURE = 1144, IDC_ADMIN = 1146 };

    explicit CAddPageDlg(wxWindow* parent);

    int m_nPosition = 0; // AddPagePlace
    BOOL m_bSecureHome = FALSE;
    BOOL m_bAdminHome = FALSE;
    BOOL m_bCurrentPage = FALSE;

    // Shows the flags and position, runs the dialog; IDOK or IDCANCEL.
    int DoModal();
    // Puts flags and position into the radios (DoModal does this first).
    void ShowMembers();
    // Reads the chosen radio into the position.
    void StoreSelection();
    wxRadioButton* GetRadio(int id) const;

private:
    wxRadioButton* m_radios[4] = {};
};
