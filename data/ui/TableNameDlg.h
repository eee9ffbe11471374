#pragma once
// CTableNameDlg: "Table Name", the name of a new table: letters, digits and "_" only, a path
// of at most 128 characters, no table that exists.

#include "ui/base/ContextHelpDialog.h"

class CTableNameDlg : public CContextHelpDialog
{
public:
    enum { IDD = 202, IDC_TABLE_NAME = 1015 };

    // `folder` is the web's data folder (ending in "/") the table goes into.
    CTableNameDlg(const CString& initialName, wxWindow* parent, const CString& folder);

    CString m_strTableName;

    // Every change of the edit's text (also driven by tests).
    void OnChangeName();
    void OnOK() override;

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void ApplyOkRule();
    CString m_strFolder;
    bool m_bChanging = false;
};
