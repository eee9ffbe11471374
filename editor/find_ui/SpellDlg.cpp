/*
 * Shows one unknown word with the suggested replacements and turns the button pressed into an
 * answer for the spell checker. BuildWindow loads the layout and wires the suggestion list, then
 * OnInitDialog fills the controls from the constructor's word and suggestions. Picking a
 * suggestion copies it into the edit box, which can still be edited by hand. OnCommand therefore
 * reads the box once more on Change and Change All, and ends the dialog with the button's id.
 * DecisionOf maps that id and the final text to a Decision.
 */
#include "editor/find_ui/SpellDlg.h"

#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/core/wx/WxText.h"
#include "ui/base/XrcResources.h"

void InitFindSpellXmlResource();

void InitFindSpellResources()
{
    LoadXrcResources(InitFindSpellXmlResource);
}

CSpellDlg::CSpellDlg(const CString& word, const std::vector<CString>& suggestions, wxWindow* parent)
    : CContextHelpDialog(IDD, parent), m_strWord(word), m_suggestions(suggestions)
{
}

bool CSpellDlg::BuildWindow(wxWindow* parent)
{
    InitFindSpellResources();
    if (!LoadFromXrc(parent, "IDD_SPELLING")) return false;
    // Binding has to follow the load, since the controls do not exist before it.
    FindWindow(IDC_SUGGESTIONS)->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSuggestionChosen(); });
    FindWindow(IDC_SUGGESTIONS)->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
        OnSuggestionChosen();
        // A double click counts as pressing Change: the edit box has just received the suggestion,
        // and OnCommand reads it back from there.
        OnCommand(IDC_CHANGE);
    });
    return true;
}

BOOL CSpellDlg::OnInitDialog()
{
    CContextHelpDialog::OnInitDialog();
    wxDynamicCast(FindWindow(IDC_WORD), wxStaticText)->SetLabel(ToWx(m_strWord));
    auto* list = wxDynamicCast(FindWindow(IDC_SUGGESTIONS), wxListBox);
    for (const CString& suggestion : m_suggestions)
        list->Append(ToWx(suggestion));
    // The first suggestion is offered; without any, the word itself to be edited.
    m_strChangeTo = m_suggestions.empty() ? m_strWord : m_suggestions.front();
    // SetSelection raises no list event, so OnSuggestionChosen does not run here and m_strChangeTo
    // is set by hand above.
    if (!m_suggestions.empty()) list->SetSelection(0);
    auto* edit = wxDynamicCast(FindWindow(IDC_CHANGE_TO), wxTextCtrl);
    edit->ChangeValue(ToWx(m_strChangeTo));
    Fit();
    CentreOnParent();
    edit->SetFocus();
    edit->SelectAll();
    return TRUE;
}

void CSpellDlg::OnSuggestionChosen()
{
    auto* list = wxDynamicCast(FindWindow(IDC_SUGGESTIONS), wxListBox);
    const int index = list->GetSelection();
    if (index == wxNOT_FOUND) return;
    m_strChangeTo = FromWx(list->GetString(static_cast<unsigned>(index)));
    wxDynamicCast(FindWindow(IDC_CHANGE_TO), wxTextCtrl)->ChangeValue(ToWx(m_strChangeTo));
}

BOOL CSpellDlg::OnCommand(int id)
{
    switch (id) {
    case IDC_CHANGE:
    case IDC_CHANGE_ALL:
        // Read before EndDialog, so that GetChangeTo also holds text the user typed over a
        // suggestion.
        m_strChangeTo = FromWx(wxDynamicCast(FindWindow(IDC_CHANGE_TO), wxTextCtrl)->GetValue());
        [[fallthrough]];
    case IDC_IGNORE:
    case IDC_IGNORE_ALL:
    case IDC_ADD: EndDialog(id); return TRUE;
    default: return CContextHelpDialog::OnCommand(id);
    }
}

CSpellChecker::Decision CSpellDlg::DecisionOf(int result, const CString& changeTo)
{
    using Answer = CSpellChecker::Answer;
    switch (result) {
    case IDC_IGNORE: return {Answer::Ignore, {}};
    case IDC_IGNORE_ALL: return {Answer::IgnoreAll, {}};
    case IDC_CHANGE: return {Answer::Change, changeTo};
    case IDC_CHANGE_ALL: return {Answer::ChangeAll, changeTo};
    case IDC_ADD: return {Answer::Add, {}};
    // Every id without a case of its own, the Cancel button's included, ends as Cancel.
    default: return {Answer::Cancel, {}};
    }
}
