/*
 * Restricts a page to registered users, with a user and a group name kept in the shared
 * CPagePropsRules object. The check box governs the name fields: enableNames runs once after the
 * controls are filled and again at each click.
 */
#include "site/designer_ui/DesignWebAddSecurity.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "site/designer/PagePropsRules.h"

CDesignWebAddSecurity::CDesignWebAddSecurity(CPagePropsRules& rules) : CPropertyPage(IDD), m_rules(rules)
{
    SetCaption("Security");
}

bool CDesignWebAddSecurity::BuildPage(wxWindow* parent)
{
    auto* page = new wxPanel(parent, wxID_ANY);
    m_pWnd = page;
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxCheckBox(page, IDC_SECURE, "&Restrict Page Access to Registered Users"), 0, wxALL, 8);
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    grid->Add(new wxStaticText(page, IDC_USER_LABEL, "&User:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(page, IDC_USER, wxEmptyString, wxDefaultPosition, wxSize(220, -1)));
    grid->Add(new wxStaticText(page, IDC_GROUP_LABEL, "&Group:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(page, IDC_GROUP, wxEmptyString, wxDefaultPosition, wxSize(220, -1)));
    top->Add(grid, 0, wxALL, 8);
    page->SetSizer(top);
    page->Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { enableNames(); }, IDC_SECURE);
    return true;
}

BOOL CDesignWebAddSecurity::OnInitDialog()
{
    // The base call fills the check box from the rules, so it must come first; enableNames reads
    // the box itself and would otherwise see its unfilled state.
    CPropertyPage::OnInitDialog();
    enableNames();
    return TRUE;
}

void CDesignWebAddSecurity::enableNames()
{
    auto* check = wxDynamicCast(GetDlgItem(IDC_SECURE), wxCheckBox);
    // A missing check box counts as unticked, which greys the names.
    const bool on = check && check->GetValue();
    // Greying does not clear the edits, so names typed earlier come back when the box is ticked
    // again.
    for (int id : {IDC_USER, IDC_GROUP, IDC_USER_LABEL, IDC_GROUP_LABEL})
        if (wxWindow* w = GetDlgItem(id)) w->Enable(on);
}

void CDesignWebAddSecurity::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_SECURE, m_rules.m_bSecure);
    DDX_Text(pDX, IDC_USER, m_rules.m_strUser);
    DDX_Text(pDX, IDC_GROUP, m_rules.m_strGroup);
}

void CDesignWebAddSecurity::OnOK()
{
    // The final treatment of the names is left to the rules, after the controls have been
    // exchanged.
    m_rules.SecurityOk();
}
