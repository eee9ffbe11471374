/*
 * Lists the webs of the installation folder and lets the user open or remove one. Selecting a line
 * enables OK and Remove. OK keeps the line's text for the caller to read once the dialog has
 * ended, while Remove hands it to RemoveWebProject and leaves the dialog open. FillWebList serves
 * the New Web dialog too.
 */
#include "app/ui/OpenWebDlg.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/WebDataSources.h"
#include "app/ui/AppBoxes.h"
#include "app/WebFolders.h"
#include "platform/core/UserPrompt.h"
#include "platform/core/wx/WxText.h"

void FillWebList(wxListBox* list, const CString& installFolder)
{
    if (!list) return;
    list->Clear();
    for (const CString& line : ListWebs(installFolder))
        list->Append(ToWx(line));
}

COpenWebDlg::COpenWebDlg(wxWindow* parent, const CString& installFolder, const CString& openWebFolder)
    : CContextHelpDialog(IDD, parent), m_installFolder(installFolder), m_openWebFolder(openWebFolder)
{
}

bool COpenWebDlg::BuildWindow(wxWindow* parent)
{
    if (!Create(parent, wxID_ANY, "Open Web", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)) return false;
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, "&Existing Webs:"), 0, wxBOTTOM, 4);
    m_list = new wxListBox(this, IDC_WEB_LIST, wxDefaultPosition, wxSize(260, 200), 0, nullptr, wxLB_SINGLE);
    left->Add(m_list, 1, wxEXPAND);
    top->Add(left, 1, wxEXPAND | wxALL, 10);
    auto* right = new wxBoxSizer(wxVERTICAL);
    m_okButton = new wxButton(this, wxID_OK);
    m_okButton->SetDefault();
    right->Add(m_okButton, 0, wxEXPAND | wxBOTTOM, 6);
    right->Add(new wxButton(this, wxID_CANCEL), 0, wxEXPAND | wxBOTTOM, 6);
    right->Add(new wxButton(this, wxID_HELP), 0, wxEXPAND | wxBOTTOM, 6);
    m_removeButton = new wxButton(this, IDC_REMOVE, "&Remove");
    right->Add(m_removeButton, 0, wxEXPAND);
    top->Add(right, 0, wxTOP | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { EnableChoice(true); });
    // A double-click opens the web it hits.
    m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
        // A double-click can arrive with no line selected; it must not end the dialog.
        if (m_list->GetSelection() == wxNOT_FOUND) return;
        EnableChoice(true);
        OnCommand(IDOK);
    });
    return true;
}

BOOL COpenWebDlg::OnInitDialog()
{
    CContextHelpDialog::OnInitDialog();
    FillWebList(m_list, m_installFolder);
    // Filling the list selects nothing, and both buttons act on the selected line, so they wait
    // for a selection.
    EnableChoice(false);
    return TRUE;
}

void COpenWebDlg::EnableChoice(bool enable)
{
    m_okButton->Enable(enable);
    m_removeButton->Enable(enable);
}

BOOL COpenWebDlg::OnCommand(int id)
{
    if (id == IDC_REMOVE) {
        OnRemove();
        return TRUE;
    }
    return CContextHelpDialog::OnCommand(id);
}

void COpenWebDlg::OnOK()
{
    const int index = m_list->GetSelection();
    // Without a selection the dialog stays open and m_selected keeps its value.
    if (index == wxNOT_FOUND) return;
    m_selected = FromWx(m_list->GetString(static_cast<unsigned>(index)));
    EndDialog(IDOK);
}

void COpenWebDlg::OnRemove()
{
    const int index = m_list->GetSelection();
    if (index == wxNOT_FOUND) return;
    // The text is copied before the removal because it, not the index, tells RemoveWebProject
    // which web is meant.
    const CString line = FromWx(m_list->GetString(static_cast<unsigned>(index)));
    CUserResult told;
    const RemoveWebOutcome outcome = RemoveWebProject(m_installFolder, m_openWebFolder, line, AppBoxes(), told);
    ShowUserResult(told);
    switch (outcome) {
    case RemoveWebOutcome::Removed:
        // Only this line is taken out, without reading the folder again. The selection goes with
        // it, so the buttons are disabled.
        m_list->Delete(static_cast<unsigned>(index));
        EnableChoice(false);
        break;
    // The line stays listed, but the buttons are disabled until a line is selected again. Other
    // outcomes leave both the list and the buttons as they were.
    case RemoveWebOutcome::DeleteFailed: EnableChoice(false); break;
    default: break;
    }
}
