#pragma once
// CDefineDataDlg: "Define Data", the choice of what to do with the web's tables; OK carries the
// choice out (the table design dialog for creating or modifying a table) and then ends.

#include "ui/base/ContextHelpDialog.h"

class CDefineDataDlg : public CContextHelpDialog
{
public:
    enum { IDD = 134 };

    // `dataFolder` is the web's table folder, ending in "/".
    CDefineDataDlg(wxWindow* parent, const CString& dataFolder);

    int GetMode() const { return m_nMode; }
    // A radio button's click (also driven by tests).
    void OnChoice(int controlId);
    void OnOK() override;

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    // Runs the follow-up of the mode; its result does not change the end of this dialog.
    virtual void RunFollowUp(int mode);

    CString m_strFolder;
    int m_nMode = 1;
    int m_nChoice = 1036;
};
