/*
 * Edits the target and parameters of a link entry. The two Browse buttons only fill the URL edit,
 * through setUrl; the rules object receives the text at the next data exchange, just as if the
 * user had typed it. Both try to turn the choice into a name relative to the web folder and differ
 * in what they do when that fails.
 */
#include "site/designer_ui/DesignWebAddLink.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "site/designer/PagePropsRules.h"
#include "site/designer/WebTreeRules.h"
#include "site/tree_ui/BrowseUrlDlg.h"
#include "site/tree_ui/TreeUiStrings.h"
#include "ui/base/FilePickers.h"

CDesignWebAddLink::CDesignWebAddLink(CPagePropsRules& rules) : CPropertyPage(IDD), m_rules(rules)
{
    SetCaption("Link");
}

bool CDesignWebAddLink::BuildPage(wxWindow* parent)
{
    auto* page = new wxPanel(parent, wxID_ANY);
    m_pWnd = page;
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(page, wxID_ANY, "&URL:"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    top->Add(new wxTextCtrl(page, IDC_URL, wxEmptyString, wxDefaultPosition, wxSize(320, -1)), 0, wxEXPAND | wxALL, 8);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxButton(page, IDC_BROWSE_WEB, "Browse &Web..."), 0, wxRIGHT, 8);
    row->Add(new wxButton(page, IDC_BROWSE_NET, "Browse &Net..."));
    top->Add(row, 0, wxLEFT | wxRIGHT, 8);
    top->Add(new wxStaticText(page, wxID_ANY, "&Parameters:"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    top->Add(new wxTextCtrl(page, IDC_PARMS, wxEmptyString, wxDefaultPosition, wxSize(320, -1)), 0, wxEXPAND | wxALL,
             8);
    page->SetSizer(top);
    page->Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { onBrowseWeb(); }, IDC_BROWSE_WEB);
    page->Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { onBrowseNet(); }, IDC_BROWSE_NET);
    return true;
}

void CDesignWebAddLink::setUrl(const CString& url)
{
    // Only the edit changes here, not m_strLinkPage. The cast gives null when the control is not
    // there, and the call then does nothing.
    if (auto* edit = wxDynamicCast(GetDlgItem(IDC_URL), wxTextCtrl)) edit->SetValue(ToWx(url));
}

void CDesignWebAddLink::onBrowseWeb()
{
    CString chosen;
    if (!BrowseWebPage(chosen)) return;
    // The link is written into the web's pages: a name relative to the web works wherever the web
    // is published, a path of this machine nowhere.
    CString name;
    // A file outside the web is refused with a message, and the URL edit keeps its old text.
    if (!WebRelativeName(m_rules.WebFolder(), chosen, name)) {
        CString message;
        message.Format(LoadResString(IDS_TREEUI_OUTSIDE_WEB), chosen.c_str());
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    setUrl(name);
}

void CDesignWebAddLink::onBrowseNet()
{
    // The dialog is owned by the whole properties window rather than by this page; before
    // BuildPage there is no window to ask, so the owner is null.
    CBrowseURLDlg dlg(m_pWnd ? wxGetTopLevelParent(m_pWnd) : nullptr);
    // The folder and the file name are joined without a separator, so WebFolder() has to end in
    // one.
    dlg.m_strAddress = m_rules.WebFolder() + "home.html";
    if (dlg.DoModal() != IDOK) return;
    // A page of this web browsed to as a file is linked by its name in the web; any other
    // address as it stands.
    CString name;
    // Failing to find a relative name is no error here, unlike in onBrowseWeb: an address outside
    // the web is a valid target and is kept whole.
    setUrl(WebRelativeName(m_rules.WebFolder(), dlg.m_strAddress, name) ? name : dlg.m_strAddress);
}

void CDesignWebAddLink::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_URL, m_rules.m_strLinkPage);
    DDX_Text(pDX, IDC_PARMS, m_rules.m_strLinkParms);
}
