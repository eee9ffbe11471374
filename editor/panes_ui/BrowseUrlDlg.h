#pragma once
// CBrowseUrlDlg: "Browse URL" for the editor's link dialogs. The user browses in the web browser
// control to the page a link should point to; on OK the address box is the result. It offers
// the preview pane's buttons, address box and status line, without the preview's handling of
// local and debug addresses and of the page tree. Enter in the address box goes to the address
// typed and keeps the dialog open.

#include "editor/panes_ui/BrowserControls.h"
#include "platform/core/CString.h"
#include "ui/base/ContextHelpDialog.h"

class CBrowseUrlDlg : public CContextHelpDialog
{
public:
    enum { IDD = 218 };

    explicit CBrowseUrlDlg(wxWindow* parent);

    // Set before the dialog shows (where it starts); after OK the chosen address.
    CString m_strAddress;

    BOOL OnCommand(int id) override;
    CBrowserControls& Controls() { return m_controls; }

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CBrowserControls m_controls;
};

// Runs the dialog starting at `address`; on OK stores the chosen address there and answers true.
bool RunBrowseUrlDialog(wxWindow* parent, CString& address);
