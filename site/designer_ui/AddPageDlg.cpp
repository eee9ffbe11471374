/*
 * Offers four places for a page as radio buttons and hands the choice back in m_nPosition. A place
 * value is also the index into m_radios, kRadioIds and kRadioTexts, so all of them have to keep
 * the same order. The caller sets the flags and the position, and DoModal then copies them into
 * the radios and reads the choice back after OK.
 */
#include "site/designer_ui/AddPageDlg.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "site/designer/AddPageUi.h"
#include "ui/base/DialogKeys.h"

namespace {
// The radio ids in the order of the place values.
constexpr int kRadioIds[4] = {CAddPageDlg::IDC_HOME, CAddPageDlg::IDC_SECURE, CAddPageDlg::IDC_ADMIN,
                              CAddPageDlg::IDC_CURRENT};
constexpr const char* kRadioTexts[4] = {"&Home Page", "&Secure Home Page", "&Admin Home Page", "&Current Page"};
} // namespace

CAddPageDlg::CAddPageDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Add Page")
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Add page to:");
    for (int i = 0; i < 4; ++i) {
        // wxRB_GROUP on the first button starts the group; the other three join it, so choosing
        // one clears the rest.
        m_radios[i] = new wxRadioButton(group->GetStaticBox(), kRadioIds[i], kRadioTexts[i], wxDefaultPosition,
                                        wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        group->Add(m_radios[i], 0, wxALL, 4);
        // As in the template: the three beside Home Page start disabled.
        if (i != 0) m_radios[i]->Disable();
    }
    top->Add(group, 0, wxEXPAND | wxALL, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    top->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
    PressOkOnEnter(*this);
    CentreOnParent();
}

// Gives null for an id that is not in kRadioIds.
wxRadioButton* CAddPageDlg::GetRadio(int id) const
{
    for (int i = 0; i < 4; ++i)
        if (kRadioIds[i] == id) return m_radios[i];
    return nullptr;
}

void CAddPageDlg::ShowMembers()
{
    m_radios[PLACE_SECURE_HOME]->Enable(m_bSecureHome != FALSE);
    m_radios[PLACE_ADMIN_HOME]->Enable(m_bAdminHome != FALSE);
    m_radios[PLACE_CURRENT]->Enable(m_bCurrentPage != FALSE);
    // A position outside 0 to 3 falls back to Home Page: 7 selects index 0.
    const int position = m_nPosition >= 0 && m_nPosition < 4 ? m_nPosition : 0;
    m_radios[position]->SetValue(true);
}

void CAddPageDlg::StoreSelection()
{
    for (int i = 0; i < 4; ++i)
        if (m_radios[i]->GetValue()) m_nPosition = i;
}

int CAddPageDlg::DoModal()
{
    ShowMembers();
    // Leaving by anything but OK keeps m_nPosition as the caller set it.
    if (ShowModal() != wxID_OK) return IDCANCEL;
    StoreSelection();
    return IDOK;
}
