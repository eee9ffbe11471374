/*
 * Runs the store wizard's three pages over three models that the sheet owns: the product fields,
 * the summary and detail choice, and the order form. The first page edits the product fields
 * through the table design dialog. The second brings its choice into line with those fields each
 * time it is shown and reads its ticks back when it is left. The order form page comes last, and
 * its finish step checks the form and then writes the work of all the pages in one call. The pages
 * hold references to the models, so what one page changes is what the next one sees.
 */
#include "store/ui/StoreWizard.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "data/TableFunctions.h"
#include "data/ui/DesignDatabaseDlg.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/UserPrompt.h"
#include "platform/core/wx/WxText.h"
#include "ui/base/DialogIds.h"

// ---- the custom product fields page ----

CWizStoreProdFieldsPage1::CWizStoreProdFieldsPage1(CStoreProductFieldsModel& model) : CCWizardPage(IDD), m_model(model)
{
    SetCaption("Store Wizard");
}

// Null when the panel has no list control under this id, which FillList takes as nothing to fill.
wxListCtrl* CWizStoreProdFieldsPage1::List() const
{
    return wxDynamicCast(GetDlgItem(IDC_FIELDS), wxListCtrl);
}

bool CWizStoreProdFieldsPage1::BuildPage(wxWindow* parent)
{
    m_pWnd = new wxPanel(parent, IDD);
    wxWindow* w = m_pWnd;
    // As wide as the order form's page, so that the wizard keeps its size from page to page.
    auto* list = new wxListCtrl(w, IDC_FIELDS, wxDefaultPosition, wxSize(674, 260), wxLC_REPORT | wxLC_SINGLE_SEL);
    // Column c shows the dictionary value row[c], so the columns must be added in the dictionary's
    // order for FillList to put each text under its own label. The first five are 100 pixels wide,
    // the others as wide as their header.
    for (int c = 0; c < DD_COLUMN_COUNT; ++c)
        list->AppendColumn(kDictionaryRowLabels[c], wxLIST_FORMAT_LEFT, c < 5 ? 100 : wxLIST_AUTOSIZE_USEHEADER);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(w, wxID_ANY, "&Specify Custom Product Fields:"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    top->Add(list, 1, wxEXPAND | wxALL, 10);
    auto* modify = new wxButton(w, IDC_MODIFY, "&Modify...");
    modify->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnModify(); });
    top->Add(modify, 0, wxALIGN_RIGHT | wxRIGHT | wxBOTTOM, 10);
    w->SetSizer(top);
    return true;
}

// Lends the model's rows to the table design dialog. The lambda's result tells ModifyDesign
// whether the user accepted the design, and only IDOK counts. The list is filled again only when
// ModifyDesign reports a change.
void CWizStoreProdFieldsPage1::OnModify()
{
    // The dialog takes the folder and the bare table name separately, and both are derived from
    // the dictionary's path.
    const CString table = FileNameOf(GetBaseTableName(m_model.DictionaryPath()));
    const bool changed = m_model.ModifyDesign([this, &table](CDataDictionaryRowArray& rows) {
        CDesignDatabaseDlg design(FolderOf(m_model.DictionaryPath()), CTableDesign::kModifyExisting, m_pWnd);
        design.SupplyRows(&rows, table);
        return design.DoModal() == IDOK;
    });
    if (changed) FillList();
}

BOOL CWizStoreProdFieldsPage1::OnInitDialog()
{
    CCWizardPage::OnInitDialog();
    FillList();
    return TRUE;
}

void CWizStoreProdFieldsPage1::FillList()
{
    wxListCtrl* list = List();
    if (!list) return;
    // Holds back repainting while the rows are replaced. Whatever leaves the method after this
    // point must first reach Thaw, or the list stays frozen.
    list->Freeze();
    list->DeleteAllItems();
    long item = 0;
    // Row 0 is not listed. Skipped rows do not advance `item`, so a list position is not a row
    // index: when row 2 of rows 1 to 4 is marked deleted, row 3 stands at position 1.
    for (size_t r = 1; r < m_model.Rows().size(); ++r) {
        const CDataDictionaryRow& row = *m_model.Rows()[r];
        CString internal = row[DD_INTERNAL];
        // Trim works on a copy, so the model's row keeps its text. Spaces and case do not matter:
        // " option " is left out as well.
        if (IsStatusDelete(row[DD_FIELDSTATUS]) || internal.Trim().CompareNoCase("Option") == 0) continue;
        list->InsertItem(item, ToWx(row[DD_NAME]));
        for (int c = 1; c < DD_COLUMN_COUNT; ++c)
            list->SetItem(item, c, ToWx(row[c]));
        ++item;
    }
    list->Thaw();
}

// As the first page it offers Next without Back. The list is not refilled here, since OnInitDialog
// and OnModify already keep it current.
BOOL CWizStoreProdFieldsPage1::OnSetActive()
{
    if (CCWizardSheet* sheet = GetSheet()) {
        sheet->ShowFinishButton(TRUE);
        sheet->SetWizardButtons(PSWIZB_NEXT);
    }
    return CCWizardPage::OnSetActive();
}

// ---- the summary and detail field page ----

CWizStoreProdFieldsPage2::CWizStoreProdFieldsPage2(CStoreProductFieldsModel& fields, CStoreFieldChoice& choice)
    : CCWizardPage(IDD), m_fields(fields), m_choice(choice)
{
    SetCaption("Store Wizard");
}

wxCheckListBox* CWizStoreProdFieldsPage2::Summary() const
{
    return wxDynamicCast(GetDlgItem(IDC_SUMMARY), wxCheckListBox);
}

wxCheckListBox* CWizStoreProdFieldsPage2::Detail() const
{
    return wxDynamicCast(GetDlgItem(IDC_DETAIL), wxCheckListBox);
}

bool CWizStoreProdFieldsPage2::BuildPage(wxWindow* parent)
{
    m_pWnd = new wxPanel(parent, IDD);
    wxWindow* w = m_pWnd;
    auto column = [w](int id, const char* label) {
        auto* box = new wxBoxSizer(wxVERTICAL);
        box->Add(new wxStaticText(w, wxID_ANY, label), 0, wxBOTTOM, 4);
        box->Add(new wxCheckListBox(w, id, wxDefaultPosition, wxSize(317, 240)), 1, wxEXPAND);
        return box;
    };
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    lists->Add(column(IDC_SUMMARY, "&Product Summary Fields:"), 1, wxEXPAND | wxRIGHT, 10);
    lists->Add(column(IDC_DETAIL, "&Product Detail Fields:"), 1, wxEXPAND);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(w, wxID_ANY, "Select the fields to display on product summary and detail pages."), 0,
             wxLEFT | wxRIGHT | wxTOP, 10);
    top->Add(lists, 1, wxEXPAND | wxALL, 10);
    w->SetSizer(top);
    // The fixed detail fields are on every product page: their ticks cannot be taken off.
    w->Bind(
        wxEVT_CHECKLISTBOX,
        [this](wxCommandEvent& e) {
            const int i = e.GetInt();
            wxCheckListBox* detail = Detail();
            // The event comes after the box was toggled, so ticking it again undoes the user's
            // click. Row i of the list is entry i, as FillLists adds them in that order. Check
            // called from code raises no event, so the handler does not call itself.
            if (detail && i >= 0 && i < static_cast<int>(m_choice.Entries().size()) &&
                CStoreFieldChoice::IsFixedDetail(m_choice.Entries()[static_cast<size_t>(i)].field.desc))
                detail->Check(static_cast<unsigned>(i), true);
        },
        IDC_DETAIL);
    return true;
}

// Adds every entry to both lists, so that one index means the same field in the summary list, the
// detail list and the choice's entries. ReadTicks and the tick handler depend on this: sorting or
// filtering either list would give ticks to the wrong fields.
void CWizStoreProdFieldsPage2::FillLists()
{
    wxCheckListBox* summary = Summary();
    wxCheckListBox* detail = Detail();
    if (!summary || !detail) return;
    summary->Clear();
    detail->Clear();
    for (const auto& entry : m_choice.Entries()) {
        const unsigned s = static_cast<unsigned>(summary->Append(ToWx(entry.field.desc)));
        summary->Check(s, entry.summary);
        const unsigned d = static_cast<unsigned>(detail->Append(ToWx(entry.field.desc)));
        detail->Check(d, entry.detail);
    }
}

void CWizStoreProdFieldsPage2::ReadTicks()
{
    wxCheckListBox* summary = Summary();
    wxCheckListBox* detail = Detail();
    if (!summary || !detail) return;
    auto& entries = m_choice.Entries();
    // Stops at the shortest of the three, so entries without a row in both lists keep their old
    // ticks.
    for (size_t i = 0; i < entries.size() && i < summary->GetCount() && i < detail->GetCount(); ++i) {
        entries[i].summary = summary->IsChecked(static_cast<unsigned>(i));
        entries[i].detail =
            detail->IsChecked(static_cast<unsigned>(i)) || CStoreFieldChoice::IsFixedDetail(entries[i].field.desc);
    }
}

// Resync must come before FillLists, which rebuilds both lists from the entries. Ticks made on an
// earlier visit come back only because OnKillActive stored them there.
BOOL CWizStoreProdFieldsPage2::OnSetActive()
{
    // The first page's fields may have changed since the page was last shown.
    m_choice.Resync(m_fields.Fields());
    FillLists();
    if (CCWizardSheet* sheet = GetSheet()) {
        sheet->ShowFinishButton(TRUE);
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    }
    return CCWizardPage::OnSetActive();
}

// Stores the ticks before the base class is asked, so they are kept even if it refuses to leave
// the page. Without this the next FillLists would overwrite them and the finish step would write
// the old choice.
BOOL CWizStoreProdFieldsPage2::OnKillActive()
{
    ReadTicks();
    return CCWizardPage::OnKillActive();
}

// ---- the order form page ----

CStoreOrderFormPage::CStoreOrderFormPage(CFormDesignModel& order, CStoreProductFieldsModel& fields,
                                         CStoreFieldChoice& choice)
    : CFormDesignPage(order), m_order(order), m_fields(fields), m_choice(choice)
{
    SetCaption("Store Wizard");
    // The order form's fields have no validation rules: its sheet has no validation page.
    m_runFieldSheet = [this](const char* caption, CFormFieldSettings& settings, CFieldValidationSettings& validation,
                             std::vector<CFieldOptionEntry>& options) {
        CFormFieldWizard sheet(caption, GetWnd(), settings, validation, options, false);
        return sheet.DoModal() == IDOK ? TRUE : FALSE;
    };
}

// The label is found by the start of its text, after the base class has run. If the base page's
// wording changes, no label matches and that page's own text stays.
BOOL CStoreOrderFormPage::OnInitDialog()
{
    const BOOL result = CFormDesignPage::OnInitDialog();
    for (wxWindow* child : GetWnd()->GetChildren())
        if (auto* text = wxDynamicCast(child, wxStaticText); text && text->GetLabel().StartsWith("Define the fields"))
            text->SetLabel("Select the fields to display on store order form.");
    return result;
}

// The base class goes first so that the buttons set here are the ones that stay. Finish is enabled
// only when the order form has at least one field.
BOOL CStoreOrderFormPage::OnSetActive()
{
    const BOOL result = CFormDesignPage::OnSetActive();
    if (CCWizardSheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | (m_order.FieldCount() > 0 ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH));
    return result;
}

// The form is checked before anything is written, so a rejected form shows its message and keeps
// the wizard open with no file touched.
BOOL CStoreOrderFormPage::OnWizardFinish()
{
    const CFormCheck check = m_order.CheckFields();
    if (!check.Passed()) {
        AfxMessageBox(check.message, MB_OK);
        return FALSE;
    }
    // A failed write was reported and changed nothing: the wizard stays open for another try.
    return ShowUserResult(FinishStoreWizard(m_fields, m_choice, &m_order));
}

// ---- the sheet ----

CStoreWizard::CStoreWizard(const char* caption, const CString& webFolder, wxWindow* parent, UINT selectPage)
    : CCWizardSheet(caption, parent, selectPage), m_fieldsPage(m_fields), m_choicePage(m_fields, m_choice),
      m_orderPage(m_order, m_fields, m_choice)
{
    // The fields must be loaded first, because the choice starts from them. A problem reported by
    // either of the next two calls is shown to the user, and the pages are added all the same.
    m_fields.Begin(webFolder);
    ShowUserResult(m_choice.Begin(webFolder, m_fields.Fields()));
    ShowUserResult(BeginStoreOrderDesign(m_order, webFolder));
    AddPage(&m_fieldsPage);
    AddPage(&m_choicePage);
    AddPage(&m_orderPage);
}

// Translates the button flags while the order form page is active: Next becomes Finish, no Next
// becomes a disabled Finish, and Back is always offered. PSWIZB_BACK alone thus turns into Back
// with Finish disabled. Flags that already name a finish button, as those from the page's
// OnSetActive do, pass through unchanged.
void CStoreWizard::SetWizardButtons(DWORD flags)
{
    // The design page asks for Next whenever its list changes.
    if (GetActivePage() == &m_orderPage && !(flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)))
        flags = PSWIZB_BACK | ((flags & PSWIZB_NEXT) ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH);
    CCWizardSheet::SetWizardButtons(flags);
}

int RunStoreWizard(wxWindow* parent, const CString& webFolder)
{
    CStoreWizard wizard("", webFolder, parent);
    return wizard.DoModal();
}
