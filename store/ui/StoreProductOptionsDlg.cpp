/*
 * Lists a product's options and lets the user add, change or delete them and their values. The
 * list dialog runs a two-page wizard for one option, and the wizard's second page opens a small
 * dialog for one value. Changes go to the models, and each list is then refilled from the model's
 * rows. A row's index in the list is used as its index in the model, so the two must keep the same
 * order. An option is added or changed only after its wizard ended with OK and IsValid agrees.
 */
#include "store/ui/StoreProductOptionsDlg.h"

#include <cstdlib>

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "platform/core/MessageBox.h"
#include "platform/core/NumberText.h"
#include "platform/core/UserPrompt.h"
#include "platform/core/wx/WxText.h"
#include "store/ui/StoreBoxes.h"
#include "store/ui/StoreResources.h"
#include "ui/base/DataExchange.h"

namespace {

const char* const kWizardCaption = "On-Line Store Product Options";

struct TypeButton
{
    int id;
    const char* type;
};
// OnInitDialog compares these texts with the stored type exactly, so they must match what
// NormalOptionType returns; a type spelled differently would select no button.
const TypeButton kTypeButtons[] = {{COptionPage::IDC_RADIO, "Radio"},
                                   {COptionPage::IDC_CHECKBOX, "CheckBox"},
                                   {COptionPage::IDC_LISTBOX, "ListBox"},
                                   {COptionPage::IDC_TEXT, "Text"}};

// Rows into a report list: the first `visible` columns get `widths`, the rest none.
void FillList(wxListCtrl* list, const std::vector<const char*>& headers, const std::vector<int>& widths,
              const std::vector<OptionRow>& rows)
{
    if (!list) return;
    list->Freeze();
    // ClearAll drops the columns as well as the rows, so the headers can be inserted afresh on
    // each refill. The selection goes too, which is why both callers update their buttons
    // afterwards.
    list->ClearAll();
    // With six headers and widths {80, 100}, columns 2 to 5 get width 0: their cells are filled
    // but not seen.
    for (size_t c = 0; c < headers.size(); ++c)
        list->InsertColumn(long(c), headers[c], wxLIST_FORMAT_LEFT, c < widths.size() ? widths[c] : 0);
    for (size_t r = 0; r < rows.size(); ++r) {
        // Each row must have at least one cell, since the item is made from cell 0. Cells beyond
        // the last header are left out.
        list->InsertItem(long(r), ToWx(rows[r][0]));
        for (size_t c = 1; c < rows[r].size() && c < headers.size(); ++c)
            list->SetItem(long(r), int(c), ToWx(rows[r][c]));
    }
    list->Thaw();
}

// Gives the first selected row, or -1 when nothing is selected or there is no list. Callers test
// for a negative row before indexing the model.
int SelectedRow(wxListCtrl* list)
{
    return list ? int(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) : -1;
}

// The id must belong to an existing text control under `parent`; neither the lookup nor the cast
// is checked.
CString Text(wxWindow* parent, int id)
{
    return FromWx(static_cast<wxTextCtrl*>(parent->FindWindow(id))->GetValue());
}

} // namespace

// ---------------------------------------------------------------------------------------------

COptionPage::COptionPage() : CPropertyPage(IDD)
{
    SetCaption("Option");
}

bool COptionPage::BuildPage(wxWindow* parent)
{
    InitStoreDialogResources();
    return LoadFromXrc(parent, "IDD_OPTION");
}

BOOL COptionPage::OnInitDialog()
{
    // The type arrives in whatever form the caller holds, and OnOK leaves it in upper case, so it
    // is normalised before it is compared with the button table.
    m_type = NormalOptionType(m_type);
    static_cast<wxTextCtrl*>(GetDlgItem(IDC_NAME))->ChangeValue(ToWx(m_name));
    for (const TypeButton& b : kTypeButtons)
        static_cast<wxRadioButton*>(GetDlgItem(b.id))->SetValue(m_type == b.type);
    return TRUE;
}

// Before the page has a window the answer is the type it was given; afterwards the buttons decide,
// so the values page sees a choice that has not yet been copied to m_type.
CString COptionPage::CurrentType() const
{
    if (!GetWnd()) return m_type;
    for (const TypeButton& b : kTypeButtons)
        if (static_cast<wxRadioButton*>(GetDlgItem(b.id))->GetValue()) return b.type;
    return "Radio";
}

// Copies the controls into the members before checking them, and writes the trimmed name back so
// that the user sees the name that was checked. FALSE refuses to leave the page, with the focus
// back on the name.
BOOL COptionPage::OnKillActive()
{
    m_name = Text(GetWnd(), IDC_NAME);
    m_name.Trim();
    static_cast<wxTextCtrl*>(GetDlgItem(IDC_NAME))->ChangeValue(ToWx(m_name));
    m_type = CurrentType();
    const CString message = CheckOptionName(m_name, m_originalName, m_otherNames);
    if (!message.IsEmpty()) {
        AfxMessageBox(message, MB_OK);
        GetDlgItem(IDC_NAME)->SetFocus();
        return FALSE;
    }
    return TRUE;
}

void COptionPage::OnOK()
{
    m_valid = !m_name.IsEmpty();
    m_type.MakeUpper();
}

// ---------------------------------------------------------------------------------------------

COptionValuesPage::COptionValuesPage(const CString& webFolder, double optionId, double nextValueId,
                                     COptionPage& optionPage)
    : CPropertyPage(IDD), m_values(webFolder, optionId, nextValueId), m_optionPage(optionPage)
{
    // m_values keeps its own next value id, starting at `nextValueId`; the wizard hands the id it
    // ends with back to the option list.
    SetCaption("Option Values");
}

wxListCtrl* COptionValuesPage::GetList() const
{
    return static_cast<wxListCtrl*>(GetDlgItem(IDC_LIST));
}

bool COptionValuesPage::BuildPage(wxWindow* parent)
{
    InitStoreDialogResources();
    if (!LoadFromXrc(parent, "IDD_OPTION_VALUES")) return false;
    m_pWnd->Bind(wxEVT_BUTTON, &COptionValuesPage::OnButton, this);
    GetList()->Bind(wxEVT_LIST_ITEM_SELECTED, &COptionValuesPage::OnListEvent, this);
    GetList()->Bind(wxEVT_LIST_ITEM_DESELECTED, &COptionValuesPage::OnListEvent, this);
    GetList()->Bind(wxEVT_LIST_ITEM_ACTIVATED, &COptionValuesPage::OnListEvent, this);
    return true;
}

// The model gathers its messages in `told`, and they are shown once the load is over. The list is
// filled whatever the messages were.
BOOL COptionValuesPage::OnInitDialog()
{
    CUserResult told;
    m_values.Load(told);
    ShowUserResult(told);
    Fill();
    return TRUE;
}

void COptionValuesPage::OnButton(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case IDC_ADD: OnAdd(); break;
    case IDC_MODIFY: OnModify(); break;
    case IDC_DELETE: OnDelete(); break;
    default: event.Skip();
    }
}

// Activating a row, by double click or Enter, edits it. The other two bound events are selection
// changes and only affect the buttons.
void COptionValuesPage::OnListEvent(wxListEvent& event)
{
    if (event.GetEventType() == wxEVT_LIST_ITEM_ACTIVATED)
        OnModify();
    else
        EnableRowButtons();
}

void COptionValuesPage::Fill()
{
    FillList(GetList(), {"Value", "Price", "Id", "Oid", "Current Record Number", "Current Record Status"}, {80, 100},
             m_values.GetRows());
    EnableRowButtons();
}

void COptionValuesPage::EnableRowButtons()
{
    if (!GetWnd()) return;
    const bool selected = SelectedRow(GetList()) >= 0;
    GetDlgItem(IDC_MODIFY)->Enable(selected);
    GetDlgItem(IDC_DELETE)->Enable(selected);
}

void COptionValuesPage::OnAdd()
{
    COptionValueDlg dialog(GetWnd(), m_values, true);
    if (dialog.DoModal() != IDOK) return;
    m_values.Add(dialog.m_value, dialog.m_price);
    Fill();
}

// The row can be -1 here, as the method is public and not reached only through the button that is
// disabled without a selection.
void COptionValuesPage::OnModify()
{
    const int row = SelectedRow(GetList());
    if (row < 0) {
        AfxMessageBox("You must highlight an Option Value before one can be editted.", MB_OK);
        return;
    }
    COptionValueDlg dialog(GetWnd(), m_values, false);
    dialog.m_value = m_values.GetRows()[size_t(row)][COptionValues::kValue];
    // The old value is kept beside the edited one because the dialog's check takes both. When
    // adding, it stays empty.
    dialog.m_original = dialog.m_value;
    // A price text that does not start with a number becomes 0.
    dialog.m_price = std::atof(m_values.GetRows()[size_t(row)][COptionValues::kPrice]);
    if (dialog.DoModal() != IDOK) return;
    m_values.Modify(row, dialog.m_value, dialog.m_price);
    Fill();
}

void COptionValuesPage::OnDelete()
{
    const int row = SelectedRow(GetList());
    if (row < 0) return;
    if (AfxMessageBox("Are you sure that you want to remove this field?", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    m_values.Delete(row);
    Fill();
}

// The type may have been changed on the first page since the last visit, so it is passed to the
// model each time this page is shown. Add is disabled when the model reports a text option, and
// the list is refilled after the model has seen the new type.
BOOL COptionValuesPage::OnSetActive()
{
    CUserResult told;
    const bool text = m_values.SetDisplayType(m_optionPage.CurrentType(), told);
    ShowUserResult(told);
    GetDlgItem(IDC_ADD)->Enable(!text);
    Fill();
    return TRUE;
}

BOOL COptionValuesPage::OnKillActive()
{
    const CString message = m_values.CheckLeave();
    if (message.IsEmpty()) return TRUE;
    AfxMessageBox(message, MB_OK);
    return FALSE;
}

// Runs the same check as leaving the page and writes nothing if it fails. IsValid later reads
// m_maySave to learn the outcome.
void COptionValuesPage::OnOK()
{
    m_maySave = m_values.CheckLeave().IsEmpty();
    if (!m_maySave) return;
    CUserResult told;
    m_values.Apply(told);
    ShowUserResult(told);
}

// Changed values are applied only if the user answers Yes. m_maySave ends false either way, so
// IsValid refuses the option once this page has been shown.
void COptionValuesPage::OnCancel()
{
    if (m_values.IsChanged() &&
        AfxMessageBox("Would you like to save your changes before exiting?", MB_YESNO | MB_ICONQUESTION) == IDYES) {
        CUserResult told;
        m_values.Apply(told);
        ShowUserResult(told);
    }
    m_maySave = false;
}

// ---------------------------------------------------------------------------------------------

CStoreProductOptionWizard::CStoreProductOptionWizard(const CString& webFolder, double optionId, double nextValueId,
                                                     const CString& name, const CString& type,
                                                     const std::vector<CString>& otherNames, wxWindow* parent)
    : CNoApplyPropertySheet(kWizardCaption, parent), m_values(webFolder, optionId, nextValueId, m_option),
      m_webFolder(webFolder), m_optionId(optionId)
{
    m_bOkOnly = 0;
    m_option.m_name = name;
    // Kept apart from m_name, which the page overwrites each time it is left, so the name check
    // still knows the name the option started with.
    m_option.m_originalName = name;
    m_option.m_type = type;
    m_option.m_otherNames = otherNames;
    AddPage(&m_option);
    AddPage(&m_values);
}

// For example, a new "ListBox" option without stored values: the first OK opens page 1 and the
// sheet stays open. The values page then has a window, so the next OK goes to the base class. A
// "Text" option goes there on the first OK.
BOOL CStoreProductOptionWizard::OnCommand(int id)
{
    // An option that shows a choice needs its values: OK on the first page goes to them first,
    // unless the option has values stored already.
    if (id == IDOK && GetActiveIndex() == 0 && !m_values.GetWnd() &&
        CString(NormalOptionType(m_option.CurrentType())).CompareNoCase("Text") != 0 &&
        QueryOptionTablesById(m_webFolder, m_optionId) == 0) {
        SetActivePage(1);
        return TRUE;
    }
    return CNoApplyPropertySheet::OnCommand(id);
}

// m_maySave starts false, so a values page that was shown counts as agreed only after its OnOK
// passed the check.
bool CStoreProductOptionWizard::IsValid() const
{
    // The values page was shown and agreed, or it was not needed (values stored already).
    const bool values = m_values.GetWnd() ? m_values.m_maySave : true;
    return m_option.m_valid && values;
}

// ---------------------------------------------------------------------------------------------

COptionValueDlg::COptionValueDlg(wxWindow* parent, const COptionValues& values, bool add)
    : CContextHelpDialog(IDD, parent), m_values(values), m_add(add)
{
}

bool COptionValueDlg::BuildWindow(wxWindow* parent)
{
    InitStoreDialogResources();
    if (!LoadFromXrc(parent, "IDD_OPTION_VALUE")) return false;
    // OK is enabled only while the value holds more than blanks; the price is left to OnOK.
    FindWindow(IDC_VALUE)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        CString value = Text(this, IDC_VALUE);
        value.Trim();
        FindWindow(wxID_OK)->Enable(!value.IsEmpty());
    });
    return true;
}

BOOL COptionValueDlg::OnInitDialog()
{
    SetTitle(wxString(m_add ? "Add " : "Modify ") + GetTitle());
    // ChangeValue sends no text event, so the handler bound in BuildWindow does not run and the
    // state of OK has to be set below.
    static_cast<wxTextCtrl*>(FindWindow(IDC_VALUE))->ChangeValue(ToWx(m_value));
    static_cast<wxTextCtrl*>(FindWindow(IDC_PRICE))->ChangeValue(ToWx(COptionValues::PriceText(m_price).Trim()));
    CString value = m_value;
    value.Trim();
    FindWindow(wxID_OK)->Enable(!value.IsEmpty());
    return TRUE;
}

// Checks everything before touching m_value and m_price, so a refused entry leaves them as they
// were and the dialog open. An empty price counts as 0. With "abc" as the price, parsing fails,
// `check` keeps its starting kBadPrice, and the focus goes to the price field.
void COptionValueDlg::OnOK()
{
    if (!TextFieldsFitCodePage(this)) return;
    CString priceText = Text(this, IDC_PRICE);
    priceText.Trim();
    double price = 0.0;
    CString message;
    COptionValues::Check check = COptionValues::kBadPrice;
    // The price with the user's decimal comma or the point; a text that is no number is refused
    // by its name, not with the range it never left.
    if (priceText.IsEmpty() || ParseUserNumber(priceText, price))
        check = m_values.CheckValue(Text(this, IDC_VALUE), price, m_original, message);
    else
        message = NotANumberMessage("Price Adjustment", priceText);
    if (check != COptionValues::kValid) {
        if (!message.IsEmpty()) AfxMessageBox(message, MB_OK);
        const int focus = check == COptionValues::kBadPrice ? IDC_PRICE : IDC_VALUE;
        FindWindow(focus)->SetFocus();
        static_cast<wxTextCtrl*>(FindWindow(focus))->SelectAll();
        return;
    }
    m_value = Text(this, IDC_VALUE);
    m_value.Trim();
    m_price = price;
    EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------------------

CStoreProductOptionsDlg::CStoreProductOptionsDlg(wxWindow* parent, const CString& webFolder, double productId,
                                                 const CString& productName)
    : CContextHelpDialog(IDD, parent), m_webFolder(webFolder), m_productName(productName),
      m_options(webFolder, productId, StoreBoxes())
{
}

wxListCtrl* CStoreProductOptionsDlg::GetList() const
{
    return static_cast<wxListCtrl*>(FindWindow(IDC_LIST));
}

bool CStoreProductOptionsDlg::BuildWindow(wxWindow* parent)
{
    InitStoreDialogResources();
    if (!LoadFromXrc(parent, "IDD_STORE_PRODUCT_OPTIONS")) return false;
    // The buttons go through OnCommand, so a click and a command sent from code take the same
    // path. `id` is captured by value because each handler outlives its turn of the loop.
    for (int id : {IDC_ADD, IDC_MODIFY, IDC_DELETE, IDC_DELETE_ALL})
        FindWindow(id)->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { OnCommand(id); });
    GetList()->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { EnableButtons(); });
    GetList()->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { EnableButtons(); });
    GetList()->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnModify(); });
    return true;
}

BOOL CStoreProductOptionsDlg::OnInitDialog()
{
    if (!m_productName.IsEmpty()) SetTitle(GetTitle() + " - " + ToWx(m_productName));
    CUserResult told;
    m_options.Open(told);
    ShowUserResult(told);
    Fill();
    return TRUE;
}

void CStoreProductOptionsDlg::Fill()
{
    FillList(GetList(), {"Name", "Type", "Id", "Pid", "Current Record Number", "Current Record Status"}, {100, 100},
             m_options.GetRows());
    EnableButtons();
}

// Depends on both the selection and the model, so it runs after each fill and each selection
// change. Add stays disabled when the option tables did not open.
void CStoreProductOptionsDlg::EnableButtons()
{
    const bool selected = SelectedRow(GetList()) >= 0;
    FindWindow(IDC_MODIFY)->Enable(selected);
    FindWindow(IDC_DELETE)->Enable(selected);
    FindWindow(IDC_DELETE_ALL)->Enable(m_options.GetRowCount() > 0);
    FindWindow(IDC_ADD)->Enable(m_options.IsOpen() != 0);
}

// The three results are written only on success; after a false return the caller must leave the
// model alone. The wizard numbers new values from the model's next value id, and the id it reached
// comes back in `nextValueId` for Add or Modify to pass on.
bool CStoreProductOptionsDlg::RunWizard(double optionId, const CString& name, const CString& type, CString& newName,
                                        CString& newType, double& nextValueId)
{
    std::vector<CString> names = m_options.GetNames();
    CStoreProductOptionWizard wizard(m_webFolder, optionId, m_options.GetNextValueId(), name, type, names, this);
    if (wizard.DoModal() != IDOK || !wizard.IsValid()) return false;
    newName = wizard.GetOptionName();
    newType = wizard.GetOptionType();
    nextValueId = wizard.GetNextValueId();
    return true;
}

// A new option starts with an empty name and type, under the next free option id from the model.
void CStoreProductOptionsDlg::OnAdd()
{
    CString name, type;
    double nextValueId = 0;
    if (!RunWizard(m_options.GetNextOptionId(), CString(), CString(), name, type, nextValueId)) return;
    m_options.Add(name, type, nextValueId);
    Fill();
}

void CStoreProductOptionsDlg::OnModify()
{
    const int row = SelectedRow(GetList());
    if (row < 0) return;
    const OptionRow& r = m_options.GetRows()[size_t(row)];
    CString name, type;
    double nextValueId = 0;
    if (!RunWizard(m_options.GetOptionId(row), r[CProductOptions::kName], r[CProductOptions::kType], name, type,
                   nextValueId))
        return;
    m_options.Modify(row, name, type, nextValueId);
    Fill();
}

BOOL CStoreProductOptionsDlg::OnCommand(int id)
{
    switch (id) {
    case IDC_ADD: OnAdd(); return TRUE;
    case IDC_MODIFY: OnModify(); return TRUE;
    case IDC_DELETE:
    case IDC_DELETE_ALL: {
        CUserResult told;
        // Without a selection the model is given row -1. The list is refilled only if something
        // was deleted, which otherwise keeps the user's selection.
        const bool deleted =
            id == IDC_DELETE ? m_options.Delete(SelectedRow(GetList()), told) : m_options.DeleteAll(told);
        ShowUserResult(told);
        if (deleted) Fill();
        return TRUE;
    }
    default: return CContextHelpDialog::OnCommand(id);
    }
}

// The dialog closes with IDOK even when Done reports a failure with a negative result; the user is
// told first.
void CStoreProductOptionsDlg::OnOK()
{
    CUserResult told;
    const int done = m_options.Done(told);
    ShowUserResult(told);
    if (done < 0)
        AfxMessageBox("The product's options could not be written: the option table could not be opened.",
                      MB_OK | MB_ICONEXCLAMATION);
    EndDialog(IDOK);
}

// Since this runs OnOK, the caller gets IDOK here too and cannot tell Esc from Done.
void CStoreProductOptionsDlg::OnCancel()
{
    OnOK();
}
