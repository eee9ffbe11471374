/*
 * Edits the options of one product: its own rows stand in one list, rows that can be copied in
 * another, and two fields hold the entry being typed. The dialog passes row numbers and texts to
 * CProductOptionRecords and refills both lists after a change. In m_current a row number means
 * that row is being changed, and -1 that a new one is being entered. The texts last loaded are
 * kept in m_lastName and m_lastOption, so OnOK can tell whether something typed is still unsaved.
 */
#include "store/ui/ProductOptionsDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"
#include "platform/core/wx/WxText.h"
#include "store/ui/StoreResources.h"
#include "ui/base/DataExchange.h"

CProductOptionsDlg::CProductOptionsDlg(wxWindow* parent, const CString& webFolder, const CString& productId,
                                       const CString& productName)
    : CContextHelpDialog(IDD, parent), m_records(webFolder, productId), m_productName(productName)
{
}

bool CProductOptionsDlg::BuildWindow(wxWindow* parent)
{
    InitStoreDialogResources();
    if (!LoadFromXrc(parent, "IDD_PRODUCT_OPTION_RECORDS")) return false;
    // Each handler captures its id by value, since the loop variable is gone when a button is
    // pressed.
    for (int id : {IDC_NEW, IDC_UPDATE, IDC_DELETE, IDC_COPY})
        FindWindow(id)->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { OnCommand(id); });
    // Ticking the box removes duplicates at once; clearing it only refills the lists.
    FindWindow(IDC_DUPLICATES)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        RemoveDuplicatesWhenAsked();
        Fill();
    });
    List(IDC_CURRENT)->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) { SelectCurrent(int(e.GetIndex())); });
    List(IDC_CURRENT)->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { FindWindow(IDC_DELETE)->Disable(); });
    List(IDC_ALL)->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnCopy(); });
    return true;
}

CString CProductOptionsDlg::EditText(int id) const
{
    return FromWx(static_cast<wxTextCtrl*>(FindWindow(id))->GetValue());
}

void CProductOptionsDlg::SetEditText(int id, const CString& text)
{
    static_cast<wxTextCtrl*>(FindWindow(id))->ChangeValue(ToWx(text));
}

BOOL CProductOptionsDlg::OnInitDialog()
{
    if (!m_productName.IsEmpty()) SetTitle(GetTitle() + " - " + ToWx(m_productName));
    CUserResult told;
    const int loaded = m_records.Load(told);
    ShowUserResult(told);
    // A failed load keeps the captions from the resource; the lists are filled either way.
    if (loaded) {
        static_cast<wxStaticText*>(FindWindow(IDC_NAME_LABEL))->SetLabel(ToWx(m_records.GetNameLabel() + ":"));
        static_cast<wxStaticText*>(FindWindow(IDC_OPTION_LABEL))->SetLabel(ToWx(m_records.GetOptionLabel() + ":"));
    }
    Fill();
    StartNewEntry();
    return TRUE;
}

void CProductOptionsDlg::Fill()
{
    // ClearAll drops the columns too, so they are made anew. Each list row gets the index of its
    // record, which SelectCurrent and OnCopy rely on.
    wxListCtrl* current = List(IDC_CURRENT);
    current->Freeze();
    current->ClearAll();
    current->InsertColumn(0, ToWx(m_records.GetNameLabel()), wxLIST_FORMAT_LEFT, 100);
    current->InsertColumn(1, ToWx(m_records.GetOptionLabel()), wxLIST_FORMAT_LEFT, 140);
    for (size_t r = 0; r < m_records.GetRows().size(); ++r) {
        current->InsertItem(long(r), ToWx(m_records.GetRows()[r][CProductOptionRecords::kName]));
        current->SetItem(long(r), 1, ToWx(m_records.GetRows()[r][CProductOptionRecords::kOption]));
    }
    current->Thaw();
    wxListCtrl* all = List(IDC_ALL);
    all->Freeze();
    all->ClearAll();
    all->InsertColumn(0, "Product", wxLIST_FORMAT_LEFT, 80);
    all->InsertColumn(1, ToWx(m_records.GetNameLabel()), wxLIST_FORMAT_LEFT, 80);
    all->InsertColumn(2, ToWx(m_records.GetOptionLabel()), wxLIST_FORMAT_LEFT, 120);
    for (size_t r = 0; r < m_records.GetAllRows().size(); ++r) {
        all->InsertItem(long(r), ToWx(m_records.GetAllRows()[r][0]));
        for (int c = 1; c < 3; ++c)
            all->SetItem(long(r), c, ToWx(m_records.GetAllRows()[r][size_t(c)]));
    }
    all->Thaw();
    // After rows are removed the number may point past the end: with m_current 4 and 4 rows left
    // it becomes -1 and Delete is greyed.
    if (m_current >= static_cast<int>(m_records.GetRows().size())) m_current = -1;
    FindWindow(IDC_DELETE)->Enable(m_current >= 0);
}

void CProductOptionsDlg::StartNewEntry()
{
    SetEditText(IDC_NAME, CString());
    SetEditText(IDC_OPTION, CString());
    m_current = -1;
    // With both empty, OnOK takes a complete entry in the fields as unsaved.
    m_lastName.Empty();
    m_lastOption.Empty();
    FindWindow(IDC_UPDATE)->SetLabel("&Insert");
    FindWindow(IDC_DELETE)->Disable();
    static_cast<wxButton*>(FindWindow(IDC_UPDATE))->SetDefault();
    FindWindow(IDC_NAME)->SetFocus();
}

void CProductOptionsDlg::SelectCurrent(int row)
{
    if (row < 0 || row >= static_cast<int>(m_records.GetRows().size())) return;
    m_current = row;
    m_lastName = m_records.GetRows()[size_t(row)][CProductOptionRecords::kName];
    m_lastOption = m_records.GetRows()[size_t(row)][CProductOptionRecords::kOption];
    SetEditText(IDC_NAME, m_lastName);
    SetEditText(IDC_OPTION, m_lastOption);
    FindWindow(IDC_UPDATE)->SetLabel("&Update");
    FindWindow(IDC_DELETE)->Enable();
}

void CProductOptionsDlg::RemoveDuplicatesWhenAsked()
{
    if (static_cast<wxCheckBox*>(FindWindow(IDC_DUPLICATES))->GetValue()) m_records.RemoveDuplicates();
}

void CProductOptionsDlg::OnUpdate()
{
    if (!TextFieldsFitCodePage(this)) return;
    int index = -1;
    // Noted before the update: adding ends with empty fields for the next entry, while changing
    // loads the row again, so that m_lastName and m_lastOption match what the records hold.
    const bool adding = m_current < 0;
    const CString message = m_records.Update(m_current, EditText(IDC_NAME), EditText(IDC_OPTION), index);
    // When Update answers a message, the typed texts stay for the user to correct.
    if (!message.IsEmpty()) {
        AfxMessageBox(message, MB_OK);
        return;
    }
    RemoveDuplicatesWhenAsked();
    Fill();
    if (adding)
        StartNewEntry();
    else
        SelectCurrent(m_current);
}

void CProductOptionsDlg::OnDelete()
{
    const int row = m_current;
    if (AfxMessageBox(LoadResString(61488), MB_YESNO) != IDYES) return;
    if (row >= 0) m_records.Delete(row);
    m_current = -1;
    Fill();
    StartNewEntry();
}

void CProductOptionsDlg::OnCopy()
{
    std::vector<int> marked;
    wxListCtrl* all = List(IDC_ALL);
    // Starting from -1 and going on from each hit collects the selected rows in order: with rows 1
    // and 3 selected the calls give 1, 3 and then -1, which ends the loop.
    for (long r = all->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); r >= 0;
         r = all->GetNextItem(r, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        marked.push_back(int(r));
    if (!m_records.Copy(marked)) return;
    RemoveDuplicatesWhenAsked();
    Fill();
}

BOOL CProductOptionsDlg::OnCommand(int id)
{
    switch (id) {
    case IDC_NEW: StartNewEntry(); return TRUE;
    case IDC_UPDATE: OnUpdate(); return TRUE;
    case IDC_DELETE: OnDelete(); return TRUE;
    case IDC_COPY: OnCopy(); return TRUE;
    default: return CContextHelpDialog::OnCommand(id);
    }
}

void CProductOptionsDlg::OnOK()
{
    if (!TextFieldsFitCodePage(this)) return;
    CString name = EditText(IDC_NAME), option = EditText(IDC_OPTION);
    name.Trim();
    option.Trim();
    // Asks only when both fields are filled and differ from what was last loaded. After "Size" and
    // "Large" were loaded, typing "Small" brings the question, but a space after "Large" does not,
    // as the texts are trimmed first.
    if (!name.IsEmpty() && !option.IsEmpty() && (name != m_lastName || option != m_lastOption) &&
        AfxMessageBox(LoadResString(61490), MB_YESNO) == IDYES)
        OnUpdate();
    CUserResult told;
    {
        // The inner block ends the busy cursor before the messages are shown.
        wxBusyCursor wait;
        m_records.Done(told);
    }
    ShowUserResult(told);
    EndDialog(IDOK);
}
