#pragma once
// "Warning": a page that could not be opened, with "Do not show this warning again.".

#include "platform/core/CString.h"
#include "ui/base/ContextHelpDialog.h"

class CUrlWarningDlg : public CContextHelpDialog
{
public:
    enum { IDD = 205, IDC_MESSAGE = 11038, IDC_DO_NOT_SHOW = 11037 };

    explicit CUrlWarningDlg(wxWindow* parent);

    CString m_strMessage;
    int m_bDoNotShow = 0; // the check box

protected:
    bool BuildWindow(wxWindow* parent) override;
    void DoDataExchange(CDataExchange* pDX) override;
};
