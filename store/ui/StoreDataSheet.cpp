/*
 * Runs the store data property sheet: a catalogue page and three list pages for payment methods,
 * shipping rates and tax rates. CStoreListPage carries the shared work of loading a model, showing
 * its rows, following the selection and applying the model on OK; the derived pages supply the
 * model, the messages and the add and modify steps. Those steps open a small entry dialog, which
 * checks the input and hands back values, while the page changes the model and refills the list.
 * The list tables are prepared before the sheet opens and written from the models when the pages
 * get OnOK.
 */
#include "store/ui/StoreDataSheet.h"

#include <cstdlib>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "platform/core/MessageBox.h"
#include "platform/core/NumberText.h"
#include "platform/core/UserPrompt.h"
#include "platform/core/wx/WxText.h"
#include "store/CheckStoreTables.h"
#include "store/ui/CatalogViews.h"
#include "store/ui/StoreResources.h"

namespace {

const char* const kHighlightShipping = "You must highlight a Shipping Unit before one can be editted.";
const char* const kHighlightTax = "You must highlight a Tax/VAT/GST Rate before one can be editted.";

// The cast is unchecked, so the id must belong to a text control inside the parent.
wxTextCtrl* Edit(wxWindow* parent, int id)
{
    return static_cast<wxTextCtrl*>(parent->FindWindow(id));
}

CString EditText(wxWindow* parent, int id)
{
    return FromWx(Edit(parent, id)->GetValue());
}

} // namespace

// ---------------------------------------------------------------------------------------------

CStoreListPage::CStoreListPage(UINT templateId, const char* caption, const Ids& ids)
    : CPropertyPage(templateId), m_ids(ids)
{
    SetCaption(caption);
}

wxListCtrl* CStoreListPage::GetList() const
{
    // Null until the page has its window; the methods that can run earlier test for this.
    return m_pWnd ? static_cast<wxListCtrl*>(m_pWnd->FindWindow(m_ids.list)) : nullptr;
}

// Returns the first selected row, or -1 when nothing is selected or there is no list yet.
int CStoreListPage::GetSelectedRow() const
{
    wxListCtrl* list = GetList();
    return list ? static_cast<int>(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) : -1;
}

// Makes the given row the sole selection. A row outside the list, such as -1 or the old last index
// after a deletion, just clears the selection.
void CStoreListPage::SelectRow(int row)
{
    wxListCtrl* list = GetList();
    if (!list) return;
    for (long r = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); r >= 0;
         r = list->GetNextItem(r, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        list->SetItemState(r, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    if (row >= 0 && row < list->GetItemCount())
        list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    // Called directly as well as from the selection events, so the buttons are right even when no
    // item changed state and no event came.
    EnableRowButtons();
}

// The layout has to be loaded first, because GetList and the bindings below work on m_pWnd.
bool CStoreListPage::BuildPage(wxWindow* parent)
{
    InitStoreDialogResources();
    if (!LoadFromXrc(parent, m_ids.layout)) return false;
    // Bound with the page as handler: the bindings go with the page.
    GetList()->Bind(wxEVT_LIST_ITEM_SELECTED, &CStoreListPage::OnListSelection, this);
    GetList()->Bind(wxEVT_LIST_ITEM_DESELECTED, &CStoreListPage::OnListSelection, this);
    GetList()->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CStoreListPage::OnListActivated, this);
    m_pWnd->Bind(wxEVT_BUTTON, &CStoreListPage::OnButton, this);
    return true;
}

void CStoreListPage::OnListSelection(wxListEvent&)
{
    EnableRowButtons();
}

void CStoreListPage::OnListActivated(wxListEvent&)
{
    // Activating a row, by double-click or Enter, does the same as the modify button.
    OnModify();
}

// The button ids differ from page to page, so they are compared with m_ids at run time instead of
// being bound one by one. Skip passes other buttons on to the handlers further up.
void CStoreListPage::OnButton(wxCommandEvent& event)
{
    if (event.GetId() == m_ids.add)
        OnAdd();
    else if (event.GetId() == m_ids.modify)
        OnModify();
    else if (event.GetId() == m_ids.remove)
        OnDelete();
    else
        event.Skip();
}

BOOL CStoreListPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // A failed load is reported, but the page still opens and shows whatever the model holds.
    const int result = Model().Load();
    if (result != CStoreListTable::kLoaded) ReportLoad(result);
    Fill();
    return TRUE;
}

// Rebuilds the list from the model, columns included, so it is called after a change to the model.
// Row r of the list is row r of the model, which is why a selected index can be passed straight to
// the model's methods; sorting the list by itself would break that.
void CStoreListPage::Fill(int select)
{
    wxListCtrl* list = GetList();
    if (!list) return;
    list->Freeze();
    list->ClearAll();
    CStoreListModel& model = Model();
    const auto& headers = model.GetHeaders();
    const int fieldColumns = model.GetFieldColumnCount();
    // Three columns beyond the field columns are added with width 0, so they hold cells without
    // being seen. A column without a heading gets an empty one.
    for (int c = 0; c < fieldColumns + 3; ++c) {
        const CString header = c < int(headers.size()) ? headers[size_t(c)] : CString();
        int width = 0;
        // Looks for the field shown in column c among fields 1 to 64. If no field maps to it the
        // width stays 0 and the column is hidden.
        if (c < fieldColumns)
            for (int f = 1; f <= 64; ++f)
                if (model.ColumnOfField(f) == c) width = ColumnWidth(f);
        // A shown column is at least as wide as its heading ("Tax/VAT/GST Value" whole).
        if (width > 0 && !header.IsEmpty()) width = std::max(width, list->GetTextExtent(ToWx(header)).x + 16);
        list->InsertColumn(c, ToWx(header), wxLIST_FORMAT_LEFT, width);
    }
    const auto& rows = model.GetRows();
    for (size_t r = 0; r < rows.size(); ++r) {
        // InsertItem creates the row with its first cell, so a model row needs at least one cell;
        // the loop fills the rest.
        list->InsertItem(long(r), ToWx(rows[r][0]));
        for (size_t c = 1; c < rows[r].size(); ++c)
            list->SetItem(long(r), int(c), ToWx(rows[r][c]));
    }
    list->Thaw();
    // ClearAll dropped the old selection, so it is set again here, which also updates the row
    // buttons.
    SelectRow(select);
}

// Modify and remove need a row to act on; add is left alone because it works without one.
void CStoreListPage::EnableRowButtons()
{
    if (!m_pWnd) return;
    const bool selected = GetSelectedRow() >= 0;
    m_pWnd->FindWindow(m_ids.modify)->Enable(selected);
    m_pWnd->FindWindow(m_ids.remove)->Enable(selected);
}

bool CStoreListPage::ConfirmRemove()
{
    return AfxMessageBox("Are you sure that you want to remove this field?", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Removes the row from the model and refills the list. The table itself is written later, in OnOK.
void CStoreListPage::OnDelete()
{
    const int row = GetSelectedRow();
    if (row < 0 || !ConfirmRemove()) return;
    Model().DeleteRow(row);
    Fill();
}

void CStoreListPage::OnOK()
{
    CUserResult told;
    // Messages gathered while applying are shown first. A negative result means the write failed,
    // and the caption at the front of the text tells the user which page it concerns.
    const int written = Model().Apply(told);
    ShowUserResult(told);
    if (written < 0) {
        CString text;
        text.Format("%s: the table could not be written, so it keeps its previous records.",
                    GetCaption().str().c_str());
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
}

// ---------------------------------------------------------------------------------------------

CStoreDataCreditCards::CStoreDataCreditCards(const CString& webFolder)
    : CStoreListPage(IDD, "Payment Methods", {"IDD_STORE_PAYMENT", 1211, 1212, 1213, 1214}), m_model(webFolder)
{
}

// A wrong field count gets its own message; other failures are reported as a file that could not
// be opened.
void CStoreDataCreditCards::ReportLoad(int result)
{
    if (result == CStoreListTable::kBadFieldCount)
        AfxMessageBox("Error accessing Credit Card database, problem with database fields.", MB_OK);
    else
        AfxMessageBox("Unable to open Credit Card file (ST_CC.DBF)", MB_OK);
}

void CStoreDataCreditCards::OnAdd()
{
    // Row -1 marks a new entry, so the dialog keeps its add title and CheckName is not given a row
    // being modified.
    CPaymentMethodDlg dialog(m_pWnd, m_model, -1);
    dialog.m_validate = 1;
    if (dialog.DoModal() != IDOK) return;
    m_model.Add(dialog.m_name, dialog.m_validate != 0);
    // Refills with the last row selected.
    Fill(m_model.GetRowCount() - 1);
}

void CStoreDataCreditCards::OnModify()
{
    const int row = GetSelectedRow();
    if (row < 0) return;
    CPaymentMethodDlg dialog(m_pWnd, m_model, row);
    dialog.m_name = m_model.GetName(row);
    dialog.m_validate = m_model.GetValidate(row) ? 1 : 0;
    if (dialog.DoModal() != IDOK) return;
    // The model changes only after OK; on Cancel the values copied into the dialog are dropped.
    m_model.Modify(row, dialog.m_name, dialog.m_validate != 0);
    Fill(row);
}

// ---------------------------------------------------------------------------------------------

CStoreDataShipping::CStoreDataShipping(const CString& webFolder)
    : CStoreListPage(IDD, "Shipping Rates", {"IDD_STORE_SHIPPING", 1225, 1226, 1111, 1227}), m_model(webFolder)
{
}

void CStoreDataShipping::ReportLoad(int)
{
    AfxMessageBox("Unable to open Shipping file (ST_SHIPPING.DBF)", MB_OK);
}

// Field 1 is hidden by width 0. Other fields take a third of the list, but at least 60 pixels: a
// client width of 600 gives 200, and 150 gives 60 instead of 50. Without a list the width is 120.
int CStoreDataShipping::ColumnWidth(int field) const
{
    if (field == 1) return 0;
    wxListCtrl* list = GetList();
    return list ? std::max(60, list->GetClientSize().x / 3) : 120;
}

// With a row selected, the new entry starts in that row's "Ship by" group and its bound is left to
// be typed. With none selected, the group is blank and the bound is preset to kClosingBound.
void CStoreDataShipping::OnAdd()
{
    const int selected = GetSelectedRow();
    CShippingUnitDlg dialog(m_pWnd, m_model, -1);
    dialog.m_shipBy = selected >= 0 ? m_model.GetField(selected, 2) : CString();
    dialog.m_startFrom = "0";
    if (selected < 0) dialog.m_lessThan = CShippingRates::kClosingBound;
    if (dialog.DoModal() != IDOK) {
        Fill();
        return;
    }
    m_model.Add({dialog.m_shipBy, dialog.m_lessThan, dialog.m_rate});
    Fill();
}

// Cancel is not a plain return here: EnsureClosingRow still runs for the row's group and may alter
// the model, so the list is refilled on both paths.
void CStoreDataShipping::OnModify()
{
    const int row = GetSelectedRow();
    if (row < 0) {
        AfxMessageBox(kHighlightShipping, MB_OK);
        return;
    }
    CShippingUnitDlg dialog(m_pWnd, m_model, row);
    dialog.m_shipBy = m_model.GetField(row, 2);
    dialog.m_lessThan = m_model.GetField(row, 3);
    dialog.m_rate = m_model.GetField(row, 4);
    // The start is asked of the model rather than read from a field of the row; the dialog shows
    // it and OK does not store it.
    dialog.m_startFrom = m_model.StartFrom(row);
    if (dialog.DoModal() == IDOK)
        m_model.Modify(row, {dialog.m_shipBy, dialog.m_lessThan, dialog.m_rate});
    else
        m_model.EnsureClosingRow(dialog.m_shipBy);
    Fill();
}

void CStoreDataShipping::OnDelete()
{
    // The model is asked before the user, so a row that may not go brings its reason instead of a
    // confirmation. An empty text lets the base class confirm and delete.
    const CString refused = m_model.CheckDelete(GetSelectedRow());
    if (!refused.IsEmpty()) {
        AfxMessageBox(refused, MB_OK);
        return;
    }
    CStoreListPage::OnDelete();
}

// ---------------------------------------------------------------------------------------------

CStoreDataTax::CStoreDataTax(const CString& webFolder)
    : CStoreListPage(IDD, "Tax/VAT/GST Rates", {"IDD_STORE_TAX", 1216, 1217, 1218, 1219}), m_model(webFolder)
{
}

void CStoreDataTax::ReportLoad(int)
{
    AfxMessageBox("Unable to open Tax/VAT/GST file (ST_TAX.DBF)", MB_OK);
}

void CStoreDataTax::OnAdd()
{
    CTaxRateDlg dialog(m_pWnd, true);
    if (dialog.DoModal() != IDOK) return;
    m_model.Add({dialog.m_kind, dialog.m_area, dialog.m_rate});
    Fill(m_model.GetRowCount() - 1);
}

void CStoreDataTax::OnModify()
{
    const int row = GetSelectedRow();
    if (row < 0) {
        AfxMessageBox(kHighlightTax, MB_OK);
        return;
    }
    // Works on a copy of the entry, so the model is unchanged until Modify is called after OK.
    const CTaxRates::Entry entry = m_model.GetEntry(row);
    CTaxRateDlg dialog(m_pWnd, false);
    dialog.m_kind = entry.kind;
    dialog.m_area = entry.area;
    dialog.m_rate = entry.rate;
    if (dialog.DoModal() != IDOK) return;
    m_model.Modify(row, {dialog.m_kind, dialog.m_area, dialog.m_rate});
    Fill(row);
}

// ---------------------------------------------------------------------------------------------

CStoreCatalogPage::CStoreCatalogPage(const CString& webFolder) : CPropertyPage(IDD), m_webFolder(webFolder)
{
    // The doubled ampersand shows as one; a single one would mark a keyboard shortcut.
    SetCaption("Categories && Products");
}

CWebDataDlg1* CStoreCatalogPage::GetPanel() const
{
    // The cast holds because BuildPage puts a CWebDataDlg1 into m_pWnd.
    return static_cast<CWebDataDlg1*>(m_pWnd);
}

bool CStoreCatalogPage::BuildPage(wxWindow* parent)
{
    auto* panel = new CWebDataDlg1(parent, m_webFolder);
    panel->SetMinSize(wxSize(620, 360));
    // The handler is passed on while the panel is built, so it has to be set before then to take
    // effect here.
    if (m_addProduct) panel->SetAddProduct(m_addProduct);
    m_pWnd = panel;
    return true;
}

// ---------------------------------------------------------------------------------------------

CStoreDefineData::CStoreDefineData(const char* caption, const CString& webFolder, wxWindow* parent, UINT selectPage)
    : CNoApplyPropertySheet(caption, parent, selectPage), m_catalog(webFolder), m_payment(webFolder),
      m_shipping(webFolder), m_tax(webFolder)
{
    // Runs in the body, when the page members already exist; the sheet is given pointers to them,
    // so they live as long as it does.
    AddPages();
}

void CStoreDefineData::AddPages()
{
    // Cancel leaves the tables as they were, so the sheet keeps it.
    m_bOkOnly = 0;
    // The order added is the order of the pages, which the selectPage index of the constructor
    // counts on.
    AddPage(&m_catalog);
    AddPage(&m_payment);
    AddPage(&m_shipping);
    AddPage(&m_tax);
}

int RunStoreDataDefinition(wxWindow* parent, const CString& webFolder)
{
    // If the tables cannot be prepared, the result is shown and no sheet opens; the caller gets
    // the same IDCANCEL as when the user cancels. The folder must end in "/" for the "db/" path to
    // be right.
    if (!ShowUserResult(PrepareStoreTables(webFolder + "db/"))) return IDCANCEL;
    CStoreDefineData sheet("Online Store Data Definition", webFolder, parent);
    return sheet.DoModal();
}

// ---------------------------------------------------------------------------------------------

CPaymentMethodDlg::CPaymentMethodDlg(wxWindow* parent, const CPaymentMethods& methods, int modifiedRow)
    : CContextHelpDialog(IDD, parent), m_methods(methods), m_modifiedRow(modifiedRow)
{
}

bool CPaymentMethodDlg::BuildWindow(wxWindow* parent)
{
    InitStoreDialogResources();
    if (!LoadFromXrc(parent, "IDD_PAYMENT_METHOD")) return false;
    // A name of blanks alone counts as empty, so OK is greyed while nothing else is typed.
    Edit(this, IDC_NAME)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        CString name = EditText(this, IDC_NAME);
        name.Trim();
        FindWindow(wxID_OK)->Enable(!name.IsEmpty());
    });
    return true;
}

BOOL CPaymentMethodDlg::OnInitDialog()
{
    CContextHelpDialog::OnInitDialog();
    // The checkbox is of use only when the table has a field to keep its value.
    FindWindow(IDC_VALIDATE)->Enable(m_methods.HasValidateField() != 0);
    if (m_modifiedRow >= 0) SetTitle("Modify Credit Card");
    CString name = m_name;
    name.Trim();
    FindWindow(wxID_OK)->Enable(!name.IsEmpty());
    return TRUE;
}

void CPaymentMethodDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_name);
    DDX_Check(pDX, IDC_VALIDATE, m_validate);
}

void CPaymentMethodDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    bool ok = false;
    // The flag decides, not the message: a refusal may come without text, and then the focus just
    // returns to the name. The modified row is passed along so that the check knows which entry is
    // being edited.
    const CString message = m_methods.CheckName(m_name, m_modifiedRow, ok);
    if (!ok) {
        if (!message.IsEmpty()) AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        Edit(this, IDC_NAME)->SetFocus();
        Edit(this, IDC_NAME)->SelectAll();
        return;
    }
    m_name.Trim();
    EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------------------

CShippingUnitDlg::CShippingUnitDlg(wxWindow* parent, const CShippingRates& rates, int modifiedRow)
    : CContextHelpDialog(IDD, parent), m_rates(rates), m_modifiedRow(modifiedRow)
{
}

bool CShippingUnitDlg::BuildWindow(wxWindow* parent)
{
    InitStoreDialogResources();
    if (!LoadFromXrc(parent, "IDD_SHIPPING_UNIT")) return false;
    for (int id : {IDC_LESS_THAN, IDC_RATE, IDC_SHIP_BY})
        Edit(this, id)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateOk(); });
    // "Start From" is the bound of the row before: shown, not typed.
    Edit(this, IDC_START)->SetEditable(false);
    return true;
}

BOOL CShippingUnitDlg::OnInitDialog()
{
    CContextHelpDialog::OnInitDialog();
    const bool add = m_modifiedRow < 0;
    if (!add) SetTitle("Modify Shipping Rate");
    // A row stays in its group: its "Ship by" is typed only for a new row.
    Edit(this, IDC_SHIP_BY)->Enable(add);
    // Sets OK for the values the dialog opens with. The focus then goes to "Ship by" for a new row
    // with no group yet, otherwise to the bound.
    UpdateOk();
    (add && EditText(this, IDC_SHIP_BY).IsEmpty() ? Edit(this, IDC_SHIP_BY) : Edit(this, IDC_LESS_THAN))->SetFocus();
    return TRUE;
}

// Judges the text now in the controls, not the members, which are out of date until UpdateData
// runs.
void CShippingUnitDlg::UpdateOk()
{
    const CShippingRates::Entry entry{EditText(this, IDC_SHIP_BY), EditText(this, IDC_LESS_THAN),
                                      EditText(this, IDC_RATE)};
    FindWindow(wxID_OK)->Enable(CShippingRates::IsComplete(entry));
}

void CShippingUnitDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_START, m_startFrom);
    DDX_Text(pDX, IDC_RATE, m_rate);
    DDX_Text(pDX, IDC_LESS_THAN, m_lessThan);
    DDX_Text(pDX, IDC_SHIP_BY, m_shipBy);
}

void CShippingUnitDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    const CShippingRates::Entry entry{m_shipBy, m_lessThan, m_rate};
    // The same test that enables the button, repeated on the transferred values in case OK arrives
    // by another way.
    if (!CShippingRates::IsComplete(entry)) return;
    // A number that cannot be read is refused by its name and stays as typed.
    CString unreadable;
    // The result is 0 when both numbers can be read. Otherwise 3 points to the bound and another
    // value to the rate, and that box is selected for retyping.
    if (const int column = CShippingRates::UnreadableNumber(entry, unreadable)) {
        AfxMessageBox(unreadable, MB_OK);
        wxTextCtrl* edit = Edit(this, column == 3 ? IDC_LESS_THAN : IDC_RATE);
        edit->SetFocus();
        edit->SelectAll();
        return;
    }
    const CString message = m_rates.CheckEntry(entry, m_modifiedRow);
    if (!message.IsEmpty()) {
        AfxMessageBox(message, MB_OK);
        // This depends on the wording of the message: a text containing "valid range" empties the
        // bound, while after other refusals it stays and is selected. Rewording the message in
        // CShippingRates would change this.
        if (message.Find("valid range") >= 0) Edit(this, IDC_LESS_THAN)->Clear();
        Edit(this, IDC_LESS_THAN)->SetFocus();
        Edit(this, IDC_LESS_THAN)->SelectAll();
        return;
    }
    // Trimmed last, so the caller stores clean text; a refused entry stays in the boxes just as
    // typed.
    m_shipBy.Trim();
    m_lessThan.Trim();
    m_rate.Trim();
    EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------------------

CTaxRateDlg::CTaxRateDlg(wxWindow* parent, bool add) : CContextHelpDialog(IDD, parent), m_add(add) {}

bool CTaxRateDlg::BuildWindow(wxWindow* parent)
{
    InitStoreDialogResources();
    if (!LoadFromXrc(parent, "IDD_TAX_RATE")) return false;
    FindWindow(IDC_STATE)->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SetKind(true); });
    FindWindow(IDC_ZIP)->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SetKind(false); });
    for (int id : {IDC_AREA, IDC_RATE})
        Edit(this, id)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateOk(); });
    // The area is trimmed when its box loses the focus. Skip lets the control do its own focus
    // handling, and the comparison avoids rewriting text that needs no change. ChangeValue sends
    // no text event.
    Edit(this, IDC_AREA)->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        CString area = EditText(this, IDC_AREA), trimmed = area;
        trimmed.Trim();
        if (trimmed != area) Edit(this, IDC_AREA)->ChangeValue(ToWx(trimmed));
    });
    return true;
}

BOOL CTaxRateDlg::OnInitDialog()
{
    // The template's caption is "Add Tax/VAT/GST Rate": its first word says the mode.
    SetTitle(wxString(m_add ? "Add " : "Modify ") + GetTitle().Mid(4));
    Edit(this, IDC_AREA)->ChangeValue(ToWx(m_area));
    Edit(this, IDC_RATE)->ChangeValue(ToWx(CTaxRates::RateText(m_rate)));
    SetKind(CTaxRates::IsStateKind(m_kind));
    // Needed because ChangeValue above raises no text event, so the bound handler has not run for
    // the initial values.
    UpdateOk();
    return TRUE;
}

// Keeps the two radio buttons, m_kind and the prompt in step. OnOK does not read the buttons, so
// m_kind has to be set here on each switch.
void CTaxRateDlg::SetKind(bool state)
{
    static_cast<wxRadioButton*>(FindWindow(IDC_STATE))->SetValue(state);
    static_cast<wxRadioButton*>(FindWindow(IDC_ZIP))->SetValue(!state);
    m_kind = state ? "State" : "Zipcode";
    static_cast<wxStaticText*>(FindWindow(IDC_PROMPT))
        ->SetLabel(state ? "&Enter State/Province/County:" : "&Enter Zip/Postal Code:");
    // The two prompts differ in length, so the controls are arranged again.
    Layout();
}

bool CTaxRateDlg::ReadRate(double& rate) const
{
    // The cast is needed because EditText takes a non-const window; nothing in the dialog is
    // changed.
    CString text = EditText(const_cast<CTaxRateDlg*>(this), IDC_RATE);
    text.Trim();
    return ParseUserNumber(text, rate);
}

void CTaxRateDlg::UpdateOk()
{
    CString area = EditText(this, IDC_AREA), rate = EditText(this, IDC_RATE);
    area.Trim();
    rate.Trim();
    // OK stays usable for a rate out of range or not a number, so that pressing it says why.
    FindWindow(wxID_OK)->Enable(!area.IsEmpty() && !rate.IsEmpty());
}

void CTaxRateDlg::OnOK()
{
    double rate = 0;
    m_area = EditText(this, IDC_AREA);
    m_area.Trim();
    CString typed = EditText(this, IDC_RATE);
    typed.Trim();
    // Text that is not a number gets a message with what was typed; a number goes on to the range
    // check. An empty message means the rate is accepted.
    const CString message = ReadRate(rate) ? CTaxRates::CheckRate(rate) : NotANumberMessage("Rate (%)", typed);
    if (!message.IsEmpty()) {
        AfxMessageBox(message, MB_OK);
        Edit(this, IDC_RATE)->SetFocus();
        Edit(this, IDC_RATE)->SelectAll();
        return;
    }
    // OK is greyed for an empty area, so this only guards against a call that arrives anyway.
    // m_rate is set after it, so a refused entry leaves the old rate in place.
    if (m_area.IsEmpty()) return;
    m_rate = rate;
    EndDialog(IDOK);
}
