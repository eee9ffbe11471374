#pragma once
// "Browse URL": the user browses to the page a link should point to. Pages come through the
// local-server client's document fetch (local files, pages of the web server, other HTTP
// addresses), with its status text, wait cursor and warnings; a click on a link follows it, and
// Enter in the address box goes to the address typed. On OK the address box is the result.

#include <vector>

#include "platform/core/CString.h"
#include "ui/base/ContextHelpDialog.h"

class wxHtmlLinkEvent;
class wxHtmlWindow;
class wxStaticText;
class wxTextCtrl;

class CBrowseURLDlg : public CContextHelpDialog
{
public:
    enum {
        IDD = 218,
        IDC_BROWSER = 1085,
        IDC_BACK = 1055,
        IDC_FORWARD = 1082,
        IDC_RELOAD = 1084,
        IDC_STATUS = 1086,
        IDC_ADDRESS = 1087,
        IDC_HOME = 1088
    };

    explicit CBrowseURLDlg(wxWindow* parent);

    // Set before the dialog shows (where it starts, and where Home leads); after OK the chosen
    // address.
    CString m_strAddress;

    // Shows the page at `address` (relative addresses are taken from the page shown); FALSE when
    // it could not be fetched. A link that is not a page of the web (mail, script) only goes into
    // the address box.
    BOOL Navigate(const CString& address, bool remember = true);
    const CString& GetShownAddress() const { return m_strShown; }
    wxHtmlWindow* Browser() const { return m_pBrowser; }
    CString GetStatusText() const;

    BOOL OnCommand(int id) override;

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnLinkClicked(wxHtmlLinkEvent& event);
    void UpdateHistoryButtons();
    void SetStatus(const CString& text);

    wxHtmlWindow* m_pBrowser = nullptr;
    wxTextCtrl* m_pAddress = nullptr;
    wxStaticText* m_pStatus = nullptr;
    CString m_strHome;
    CString m_strShown;
    std::vector<CString> m_history;
    size_t m_nHistory = 0; // the shown page's place in the history
};
