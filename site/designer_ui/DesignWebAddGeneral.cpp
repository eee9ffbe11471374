/*
 * Builds two controls, a title edit and a check box, and ties them to the shared CPagePropsRules
 * object through DoDataExchange; it decides nothing itself.
 */
#include "site/designer_ui/DesignWebAddGeneral.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "site/designer/PagePropsRules.h"

CDesignWebAddGeneral::CDesignWebAddGeneral(CPagePropsRules& rules) : CPropertyPage(IDD), m_rules(rules)
{
    SetCaption("General");
}

bool CDesignWebAddGeneral::BuildPage(wxWindow* parent)
{
    auto* page = new wxPanel(parent, wxID_ANY);
    m_pWnd = page;
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(page, wxID_ANY, "Page &Title:"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    top->Add(new wxTextCtrl(page, IDC_TITLE, wxEmptyString, wxDefaultPosition, wxSize(320, -1)), 0, wxEXPAND | wxALL,
             8);
    top->Add(new wxCheckBox(page, IDC_NO_STYLE, "Disable Style Sheets Updating this Page."), 0, wxALL, 8);
    page->SetSizer(top);
    return true;
}

void CDesignWebAddGeneral::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_TITLE, m_rules.m_strTitle);
    // The box is worded as a switch-off, so a ticked box gives a non-zero m_nStyleMode, meaning
    // that style sheets leave the page alone.
    DDX_Check(pDX, IDC_NO_STYLE, m_rules.m_nStyleMode);
}
