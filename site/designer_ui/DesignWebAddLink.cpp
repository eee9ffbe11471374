#include "site/designer_ui/DesignWebAddLink.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ui/base/FilePickers.h"
#include "platform/core/Paths.h"
#include "platform/core/wx/WxText.h"
#include "site/designer/PagePropsRules.h"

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
    // The URL browsing dialog is not part of the program; its button stays off.
    auto* net = new wxButton(page, IDC_BROWSE_NET, "Browse &Net...");
    net->Enable(false);
    row->Add(net);
    top->Add(row, 0, wxLEFT | wxRIGHT, 8);
    top->Add(new wxStaticText(page, wxID_ANY, "&Parameters:"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    top->Add(new wxTextCtrl(page, IDC_PARMS, wxEmptyString, wxDefaultPosition, wxSize(320, -1)), 0, wxEXPAND | wxALL,
             8);
    page->SetSizer(top);
    page->Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { onBrowseWeb(); }, IDC_BROWSE_WEB);
    return true;
}

void CDesignWebAddLink::onBrowseWeb()
{
    CString chosen;
    if (!BrowseWebPage(chosen)) return;
    if (auto* edit = wxDynamicCast(GetDlgItem(IDC_URL), wxTextCtrl)) edit->SetValue(ToWx(FileNameOf(chosen)));
}

void CDesignWebAddLink::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_URL, m_rules.m_strLinkPage);
    DDX_Text(pDX, IDC_PARMS, m_rules.m_strLinkParms);
}
