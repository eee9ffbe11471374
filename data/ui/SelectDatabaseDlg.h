#pragma once
// CSelectDatabaseDlg: "Select Database", one table of a folder (dictionaries left out).

#include <wx/listbox.h>

#include "ui/base/ContextHelpDialog.h"

class CSelectDatabaseDlg : public CContextHelpDialog
{
public:
    enum { IDD = 1587, IDC_TABLE_NAMES = 1229 };

    CSelectDatabaseDlg(int mode, wxWindow* parent);

    CString m_strFolder; // set by the caller, ending in "/"
    CString m_strTable;  // the chosen table after OK

    // The list's handlers (also driven by tests).
    void OnSelChange();
    void OnDblClk();

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    wxListBox* List() const;
    CString Selected() const;
};
