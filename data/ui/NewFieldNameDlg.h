#pragma once
// CNewFieldNameDlg: "New Field Name", a shorter name for an imported column whose name is too
// long for a dBase field.

#include "ui/base/ContextHelpDialog.h"

class CNewFieldNameDlg : public CContextHelpDialog
{
public:
    enum { IDD = 138, IDC_CURRENT_NAME = 1057, IDC_NEW_NAME = 1058 };

    CNewFieldNameDlg(const CString& currentName, wxWindow* parent);

    // Cancel when the user does not want to rename (asked as the dialog opens).
    int DoModal() override;
    CString GetNewName() const { return m_strNewName; }

    void OnChangeNewName();
    void OnOK() override;

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CString m_strCurrentName;
    CString m_strNewName;
    bool m_bDeclined = false;
};
