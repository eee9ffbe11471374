/*
 * Lets the user pick a table, then the fields to search and display, then sorting and totals, in a
 * modal three-page wizard sheet. The pages share one CSearchWizardModel: DoDataExchange carries
 * values between controls and model, on UpdateData(TRUE) towards the model and on
 * UpdateData(FALSE) back. Buttons and enabled states are mostly worked out from the model, so
 * handlers save the controls before they ask it. On activation the two later pages refill their
 * lists when the model says so, and then write the ticks. RunSearchWizard has to start the model's
 * run and fill its table list before the sheet opens, because the table page copies that list
 * while it initialises.
 */
#include "wizards/ui/SearchWizard.h"

#include <memory>

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/listbox.h>
#include <wx/module.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "platform/core/UserPrompt.h"
#include "ui/base/CWizardSheet.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "site/WebIndexPage.h"
#include "site/designer/PagesStrings.h"
#include "wizards/SearchResultsFinish.h"
#include "wizards/WizardStrings.h"

namespace {

const char kCaption[] = "Search-Results Properties";

// A labelled column: the label above the control.
wxSizer* Labelled(wxWindow* parent, const char* label, wxWindow* control)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxBOTTOM, 4);
    column->Add(control, 1, wxEXPAND);
    return column;
}

// A group box holding radio buttons with consecutive ids from `firstId`, the first one starting
// the group, and optionally further windows below them.
wxStaticBoxSizer* RadioGroup(wxWindow* parent, int boxId, const char* title, int firstId,
                             std::initializer_list<const char*> captions)
{
    auto* box = new wxStaticBoxSizer(new wxStaticBox(parent, boxId, title), wxVERTICAL);
    // The captions must stand in the order of the header's ids, since nothing else ties them
    // together. With IDC_NO_SORT (1246) and three captions the buttons get 1246, 1247 and 1248,
    // which are the values of IDC_NO_SORT, IDC_ASCENDING and IDC_DESCENDING.
    int id = firstId;
    for (const char* caption : captions) {
        box->Add(new wxRadioButton(box->GetStaticBox(), id, caption, wxDefaultPosition, wxDefaultSize,
                                   id == firstId ? wxRB_GROUP : 0),
                 0, wxALL, 3);
        ++id;
    }
    return box;
}

// The ticks of a check list into one tick of each entry, and back.
void ReadTicks(const wxCheckListBox* list, std::vector<CSearchFieldEntry>& fields, BOOL CSearchFieldEntry::*tick)
{
    if (!list) return;
    // Row i belongs to fields[i], so the list must keep the order FillList gave it. The loop stops
    // at the shorter of the two: with five fields and an empty list no tick is touched, so saving
    // before the list is filled loses nothing.
    for (size_t i = 0; i < fields.size() && i < list->GetCount(); ++i)
        fields[i].*tick = list->IsChecked(static_cast<unsigned>(i)) ? TRUE : FALSE;
}

void WriteTicks(wxCheckListBox* list, const std::vector<CSearchFieldEntry>& fields, BOOL CSearchFieldEntry::*tick)
{
    if (!list) return;
    // Check() sends no wxEVT_CHECKLISTBOX, so writing ticks from inside a tick handler does not
    // call that handler again.
    for (size_t i = 0; i < fields.size() && i < list->GetCount(); ++i)
        list->Check(static_cast<unsigned>(i), fields[i].*tick != FALSE);
}

// Fills a check list with the fields' descriptions, in order.
void FillList(wxCheckListBox* list, const std::vector<CSearchFieldEntry>& fields)
{
    if (!list) return;
    // Clearing drops the ticks along with the rows. Whoever refills a list has to follow with
    // UpdateData(FALSE) to put them back from the model.
    list->Clear();
    for (const CSearchFieldEntry& entry : fields)
        list->Append(ToWx(entry.Desc()));
}

void EnableItem(wxWindow* page, int id, bool enable)
{
    // FindWindow searches nested children as well, which is how it reaches the controls that sit
    // inside a static box. A missing page or control is passed over silently.
    if (wxWindow* w = page ? page->FindWindow(id) : nullptr) w->Enable(enable);
}

} // namespace

// ---- table page ----

CCWizPage2::CCWizPage2(CSearchWizardModel& model) : CCWizardPage(IDD), m_model(model)
{
    SetCaption(kCaption);
}

wxListBox* CCWizPage2::TableList() const
{
    // Gives null when the control is missing or of another class, so callers check the result
    // before using it.
    return wxDynamicCast(GetDlgItem(IDC_TABLES), wxListBox);
}

bool CCWizPage2::BuildPage(wxWindow* parent)
{
    m_pWnd = new wxPanel(parent, IDD);
    auto* list = new wxListBox(m_pWnd, IDC_TABLES, wxDefaultPosition, wxSize(360, 220), 0, nullptr, wxLB_SINGLE);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(Labelled(m_pWnd, "Select the &Table:", list), 1, wxEXPAND | wxALL, 10);
    m_pWnd->SetSizer(top);
    // A single click only refreshes the Next button. The model learns of the selection later,
    // through UpdateData(TRUE) on a double click, on Next or when the page is activated.
    list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { IsTableSelected(); });
    list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
        // Takes the table as Next does, without moving on.
        if (IsTableSelected()) UpdateData(TRUE);
    });
    return true;
}

BOOL CCWizPage2::OnInitDialog()
{
    // The list was filled from the data folder when the wizard started.
    if (wxListBox* list = TableList()) {
        // The list box is created without wxLB_SORT, so row n stays entry n of Tables().
        // DoDataExchange relies on this when it passes plain row numbers to and from the model.
        for (const CString& table : m_model.Tables())
            list->Append(ToWx(table));
    }
    return CCWizardPage::OnInitDialog();
}

void CCWizPage2::DoDataExchange(CDataExchange* pDX)
{
    wxListBox* list = TableList();
    if (!list) return;
    // With no row selected GetSelection returns wxNOT_FOUND (-1), and the model receives that
    // value as it is. In the other direction a negative selection leaves the list untouched.
    if (pDX->m_bSaveAndValidate)
        m_model.SelectTable(list->GetSelection());
    else if (m_model.TableSelection() >= 0)
        list->SetSelection(m_model.TableSelection());
}

// Does two jobs: it sets the sheet's buttons to match the selection and reports whether there is
// one. Back is never offered, as this is the first page; without a selection the button mask is 0.
BOOL CCWizPage2::IsTableSelected()
{
    const wxListBox* list = TableList();
    const bool selected = list && list->GetSelection() != wxNOT_FOUND;
    if (CCWizardSheet* sheet = GetSheet()) sheet->SetWizardButtons(selected ? PSWIZB_NEXT : 0);
    return selected ? TRUE : FALSE;
}

BOOL CCWizPage2::OnSetActive()
{
    if (CCWizardSheet* sheet = GetSheet()) sheet->ShowFinishButton(TRUE);
    const BOOL active = CCWizardPage::OnSetActive();
    // A row may already be selected when the page is shown, for instance after coming back to it.
    // Saving it at once brings the model in line with the list.
    if (IsTableSelected()) UpdateData(TRUE);
    return active;
}

LRESULT CCWizPage2::OnWizardNext()
{
    // The selection must reach the model first, because CanLeaveTablePage judges the model and not
    // the list box. Returning -1 keeps the wizard on this page, and 0 lets it go on.
    UpdateData(TRUE);
    if (!m_model.CanLeaveTablePage()) {
        AfxMessageBox(IDS_SELECT_TABLE, MB_OK);
        return -1;
    }
    return 0;
}

// ---- fields page ----

CCWizPage3::CCWizPage3(CSearchWizardModel& model) : CCWizardPage(IDD), m_model(model)
{
    SetCaption(kCaption);
}

wxCheckListBox* CCWizPage3::List(int id) const
{
    return wxDynamicCast(GetDlgItem(id), wxCheckListBox);
}

bool CCWizPage3::BuildPage(wxWindow* parent)
{
    m_pWnd = new wxPanel(parent, IDD);
    wxWindow* w = m_pWnd;
    auto* search = new wxCheckListBox(w, IDC_SEARCH_LIST, wxDefaultPosition, wxSize(220, 160));
    auto* display = new wxCheckListBox(w, IDC_DISPLAY_LIST, wxDefaultPosition, wxSize(220, 160));
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    lists->Add(Labelled(w, "&Select the Fields to Search:", search), 1, wxEXPAND | wxRIGHT, 10);
    lists->Add(Labelled(w, "Select the Fields to &Display:", display), 1, wxEXPAND);

    auto* options = new wxFlexGridSizer(2, 2, 8, 10);
    options->AddGrowableCol(0, 1);
    options->AddGrowableCol(1, 1);
    options->Add(RadioGroup(w, 1252, "Create Search Form With:", IDC_FORM_SINGLE,
                            {"Sin&gle Search Field", "&All Selected Search Fields"}),
                 1, wxEXPAND);
    options->Add(RadioGroup(w, 1250, "Display Results That Match:", IDC_COMBINE_ALL,
                            {"All Search &Fields", "A&ny Search Field"}),
                 1, wxEXPAND);
    options->Add(
        RadioGroup(w, 1254, "Display Results Matching:", IDC_MATCH_WORD, {"Any Search &Word", "Entire Search &Phrase"}),
        1, wxEXPAND);
    options->Add(RadioGroup(w, 1253, "Display Results As:", IDC_FORMAT_TABLE,
                            {"&Table of Rows and Columns", "&List of Delimited Text"}),
                 1, wxEXPAND);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(lists, 1, wxEXPAND | wxALL, 10);
    top->Add(options, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    w->SetSizer(top);

    for (wxCheckListBox* list : {search, display}) {
        list->Bind(wxEVT_CHECKLISTBOX, [this](wxCommandEvent&) {
            // FieldsPageCanGoNext looks at the model's choices, so the new tick has to be saved
            // before the buttons are worked out. Merely selecting a row changes no tick, and the
            // handler below therefore skips the save.
            UpdateData(TRUE);
            UpdateWizardButtons();
        });
        list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateWizardButtons(); });
    }
    return true;
}

BOOL CCWizPage3::OnInitDialog()
{
    m_model.InitFieldsPage();
    return CCWizardPage::OnInitDialog();
}

void CCWizPage3::DoDataExchange(CDataExchange* pDX)
{
    CSearchResultsChoices& c = m_model.Choices();
    // Each call names only the first button of its group and exchanges the zero-based position of
    // the chosen one, as in MFC. Choosing IDC_FORM_ALL (1162) in the group that starts at
    // IDC_FORM_SINGLE (1161) gives m_nFormKind 1.
    DDX_Radio(pDX, IDC_FORMAT_TABLE, c.m_nFormat);
    DDX_Radio(pDX, IDC_FORM_SINGLE, c.m_nFormKind);
    DDX_Radio(pDX, IDC_MATCH_WORD, c.m_nMatch);
    DDX_Radio(pDX, IDC_COMBINE_ALL, c.m_nCombination);
    // Both lists show the same m_fields entries and differ only in the tick they carry, so row n
    // means the same field in each. The sort and totals lists of the next page use the same vector
    // with two further ticks.
    if (pDX->m_bSaveAndValidate) {
        ReadTicks(List(IDC_SEARCH_LIST), c.m_fields, &CSearchFieldEntry::bSearch);
        ReadTicks(List(IDC_DISPLAY_LIST), c.m_fields, &CSearchFieldEntry::bDisplay);
    } else {
        WriteTicks(List(IDC_SEARCH_LIST), c.m_fields, &CSearchFieldEntry::bSearch);
        WriteTicks(List(IDC_DISPLAY_LIST), c.m_fields, &CSearchFieldEntry::bDisplay);
    }
}

void CCWizPage3::FillFieldLists()
{
    FillList(List(IDC_SEARCH_LIST), m_model.Choices().m_fields);
    FillList(List(IDC_DISPLAY_LIST), m_model.Choices().m_fields);
}

BOOL CCWizPage3::OnSetActive()
{
    if (CCWizardSheet* sheet = GetSheet()) sheet->ShowFinishButton(TRUE);
    // The order matters: refilling wipes the ticks, UpdateData(FALSE) then restores them from the
    // model, and the buttons are worked out last. When no refill is needed the ticks are still
    // rewritten, so the page shows the model's present state.
    if (m_model.ActivateFieldsPage()) FillFieldLists();
    UpdateData(FALSE);
    UpdateWizardButtons();
    return CCWizardPage::OnSetActive();
}

void CCWizPage3::UpdateWizardButtons()
{
    if (CCWizardSheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | (m_model.FieldsPageCanGoNext() ? PSWIZB_NEXT : 0));
}

LRESULT CCWizPage3::OnWizardBack()
{
    // The controls are saved before the model is told that the page is being left, so that
    // LeaveFieldsPage works with what the user sees. OnWizardNext keeps the same order.
    UpdateData(TRUE);
    m_model.LeaveFieldsPage();
    return 0;
}

LRESULT CCWizPage3::OnWizardNext()
{
    UpdateData(TRUE);
    m_model.LeaveFieldsPage();
    return 0;
}

// The last page calls this too, after saving its own controls, so finishing from either page takes
// the same route through the model. It can therefore run while this page is not the one on show.
BOOL CCWizPage3::OnWizardFinish()
{
    return ShowUserResult(m_model.Finish()) ? TRUE : FALSE;
}

// ---- sort-and-totals page ----

CCWizPage4::CCWizPage4(CSearchWizardModel& model, CCWizPage3& fieldsPage)
    : CCWizardPage(IDD), m_model(model), m_fieldsPage(fieldsPage)
{
    SetCaption(kCaption);
}

wxCheckListBox* CCWizPage4::List(int id) const
{
    // IDC_SORT_LIST has the same number (1151) as the fields page's IDC_DISPLAY_LIST. Lookups by
    // id have to start from this page's own window, because a search from the sheet could find the
    // other page's list.
    return wxDynamicCast(GetDlgItem(id), wxCheckListBox);
}

bool CCWizPage4::BuildPage(wxWindow* parent)
{
    m_pWnd = new wxPanel(parent, IDD);
    wxWindow* w = m_pWnd;
    auto* sortList = new wxCheckListBox(w, IDC_SORT_LIST, wxDefaultPosition, wxSize(220, 130));
    auto* totalsList = new wxCheckListBox(w, IDC_TOTALS_LIST, wxDefaultPosition, wxSize(220, 130));

    wxStaticBoxSizer* sortBox =
        RadioGroup(w, 1254, "Sort &Options:", IDC_NO_SORT, {"&No Sort", "&Ascending", "&Descending"});
    // The check box joins the radio buttons' group box and so needs that static box as its parent,
    // not the panel.
    sortBox->Add(new wxCheckBox(sortBox->GetStaticBox(), IDC_GROUPED, "&Results Grouped by Sort Field"), 0, wxALL, 3);
    auto* totalsBox = new wxStaticBoxSizer(new wxStaticBox(w, 1255, "&Totals Options:"), wxVERTICAL);
    totalsBox->Add(new wxCheckBox(totalsBox->GetStaticBox(), IDC_SUBTOTALS, "Display S&ubtotals "), 0, wxALL, 3);
    totalsBox->Add(new wxCheckBox(totalsBox->GetStaticBox(), IDC_COUNT, "Display Count of &Listed Items"), 0, wxALL, 3);

    auto* grid = new wxFlexGridSizer(2, 2, 10, 10);
    grid->AddGrowableCol(0, 1);
    grid->AddGrowableRow(0, 1);
    grid->AddGrowableRow(1, 1);
    grid->Add(Labelled(w, "&Sort Results by: (optional)", sortList), 1, wxEXPAND);
    grid->Add(sortBox, 0, wxEXPAND | wxTOP, 18);
    grid->Add(Labelled(w, "&Calculate Totals : (optional)", totalsList), 1, wxEXPAND);
    grid->Add(totalsBox, 0, wxEXPAND | wxTOP, 18);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 10);
    w->SetSizer(top);

    // The event's GetInt() is the row that was ticked, which need not be the selected row, so it
    // is passed on. The selection handler below passes nothing and lets OnSortFieldChange look the
    // row up.
    sortList->Bind(wxEVT_CHECKLISTBOX, [this](wxCommandEvent& e) { OnSortFieldChange(e.GetInt()); });
    sortList->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSortFieldChange(); });
    totalsList->Bind(wxEVT_CHECKLISTBOX, [this](wxCommandEvent&) { OnTotalsChange(); });
    totalsList->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnTotalsChange(); });
    // The result of FindWindow is used unchecked: RadioGroup has just made exactly these three ids
    // from its three captions. Dropping a caption without changing this list would dereference
    // null.
    for (int id : {IDC_NO_SORT, IDC_ASCENDING, IDC_DESCENDING})
        w->FindWindow(id)->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
            UpdateData(TRUE);
            EnableControls();
        });
    return true;
}

BOOL CCWizPage4::OnInitDialog()
{
    m_model.InitSortPage();
    return CCWizardPage::OnInitDialog();
}

void CCWizPage4::DoDataExchange(CDataExchange* pDX)
{
    CSearchResultsChoices& c = m_model.Choices();
    DDX_Radio(pDX, IDC_NO_SORT, c.m_nSortOption);
    DDX_Check(pDX, IDC_GROUPED, c.m_bGrouped);
    DDX_Check(pDX, IDC_COUNT, c.m_bCount);
    DDX_Check(pDX, IDC_SUBTOTALS, c.m_bSubtotals);
    if (pDX->m_bSaveAndValidate) {
        ReadTicks(List(IDC_SORT_LIST), c.m_fields, &CSearchFieldEntry::bSort);
        ReadTicks(List(IDC_TOTALS_LIST), c.m_fields, &CSearchFieldEntry::bTotal);
    } else {
        WriteTicks(List(IDC_SORT_LIST), c.m_fields, &CSearchFieldEntry::bSort);
        WriteTicks(List(IDC_TOTALS_LIST), c.m_fields, &CSearchFieldEntry::bTotal);
    }
}

void CCWizPage4::FillSortAndTotalsLists()
{
    // Every field of the fields page's display list, ticked for display or not.
    FillList(List(IDC_SORT_LIST), m_model.Choices().m_fields);
    FillList(List(IDC_TOTALS_LIST), m_model.Choices().m_fields);
}

void CCWizPage4::EnableControls()
{
    // Both answers come from the model, so callers bring it up to date first, or have just loaded
    // the page from it.
    const CSortControls sort = m_model.SortControls();
    for (int id : {IDC_NO_SORT, IDC_ASCENDING, IDC_DESCENDING})
        EnableItem(m_pWnd, id, sort.sortOptionsEnabled);
    EnableItem(m_pWnd, IDC_GROUPED, sort.groupingEnabled);
    const bool totals = m_model.TotalsOptionsEnabled() != FALSE;
    EnableItem(m_pWnd, IDC_SUBTOTALS, totals);
    EnableItem(m_pWnd, IDC_COUNT, totals);
}

BOOL CCWizPage4::OnSetActive()
{
    if (CCWizardSheet* sheet = GetSheet()) {
        // The other two pages switch this button on again in their own OnSetActive, which is why
        // each page sets it on every activation. Here Finish is part of the button mask, in place
        // of Next.
        sheet->ShowFinishButton(FALSE);
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    }
    if (m_model.ActivateSortPage()) FillSortAndTotalsLists();
    UpdateData(FALSE);
    EnableControls();
    return CCWizardPage::OnSetActive();
}

void CCWizPage4::OnSortFieldChange(int entry)
{
    UpdateData(TRUE);
    if (entry < 0) {
        const wxCheckListBox* list = List(IDC_SORT_LIST);
        entry = list ? list->GetSelection() : -1;
    }
    // The rule works on the ticks in the model, not on those in the list box. They are therefore
    // saved before it runs and written back after it, so that the lists show whatever it changed.
    // The entry can still be -1 here, when no row is selected.
    ApplySortTickRule(m_model.Choices(), entry);
    UpdateData(FALSE);
    EnableControls();
}

void CCWizPage4::OnTotalsChange()
{
    // Saving comes first because TotalsOptionsEnabled asks the model. No rule alters the totals
    // ticks here, so nothing is written back to the list.
    UpdateData(TRUE);
    EnableControls();
}

LRESULT CCWizPage4::OnWizardBack()
{
    m_model.LeaveSortPage();
    return 0;
}

LRESULT CCWizPage4::OnWizardNext()
{
    m_model.LeaveSortPage();
    return 0;
}

BOOL CCWizPage4::OnWizardFinish()
{
    // The fields page's Finish does not read this page's controls, so they have to be saved before
    // it is called.
    UpdateData(TRUE);
    return m_fieldsPage.OnWizardFinish();
}

// ---- the pages of the program run ----

CSearchWizardPages::CSearchWizardPages() : m_page2(m_model), m_page3(m_model), m_page4(m_model, m_page3) {}

namespace {

// Owns the pages between runs; a sheet is only lent their addresses. It is null until
// GetSearchWizardPages is first called and again after the module's OnExit.
std::unique_ptr<CSearchWizardPages> g_searchPages;

// Lets the pages go while the library that made their windows is still there.
class CSearchWizardPagesModule : public wxModule
{
public:
    // There is nothing to prepare, but the result must be true: wxWidgets gives up starting the
    // program when a module's OnInit fails.
    bool OnInit() override { return true; }
    // Left to static destruction, the pages would be destroyed only after wxWidgets had shut down.
    void OnExit() override { g_searchPages.reset(); }

private:
    wxDECLARE_DYNAMIC_CLASS(CSearchWizardPagesModule);
};

// Registers the class with wxWidgets, which finds module classes through this information at
// startup and creates them itself. Nothing else here refers to the module.
wxIMPLEMENT_DYNAMIC_CLASS(CSearchWizardPagesModule, wxModule);

} // namespace

CSearchWizardPages& GetSearchWizardPages()
{
    if (!g_searchPages) g_searchPages = std::make_unique<CSearchWizardPages>();
    return *g_searchPages;
}

int RunSearchWizard(wxWindow* parent, CWebIndexPage& page, const CSearchWizardSetup& setup, CSearchWizardPages& pages)
{
    // The page name is checked before the model is touched, so a refused page leaves the earlier
    // run's choices as they were. The caller gets the same IDCANCEL as when the user cancels.
    if (!ShowUserResult(CheckResultsPageName(page))) return IDCANCEL;
    pages.m_model.BeginRun(&page, setup.webFolder, setup.dataFolder, setup.webName);
    if (!pages.m_model.FillTableList()) {
        CString text;
        text.Format(LoadResString(IDS_PAGES_NO_DATABASES), setup.webName.c_str());
        AfxMessageBox(text, MB_OK);
        return IDCANCEL;
    }
    CCWizardSheet sheet(kCaption, parent);
    // The order of these calls is the order of the pages, and the buttons depend on it: the first
    // page offers no Back and the last no Next.
    sheet.AddPage(&pages.m_page2);
    sheet.AddPage(&pages.m_page3);
    sheet.AddPage(&pages.m_page4);
    return sheet.DoModal();
}
