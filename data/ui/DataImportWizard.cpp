/*
 * Builds the windows by which a user copies rows from an ODBC table into a table of the web: a
 * separate table chooser and a four-page wizard. A click in a list goes to the page's model, and
 * the lists and buttons are then brought up to date from that model. The connections page reads
 * the source and target models again whenever it becomes active, and takes over its list of
 * connections on Next. The last page passes source, target and connections to the import run on
 * Finish.
 */
#include "data/ui/DataImportWizard.h"

#include "data/ui/DataBoxes.h"

#include <wx/busyinfo.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "platform/core/MessageBox.h"
#include "platform/core/UserPrompt.h"
#include "platform/core/wx/WxText.h"
#include "platform/odbc/Database.h"
#include "ui/base/DialogIds.h"

namespace {

const char kCaption[] = "Data Import";
const char kNoSourcesText[] =
    "No ODBC data source is set up. Type a connection string (for example "
    "Driver=SQLite3;Database=/home/me/shop.sqlite) and press Connect, or choose a database file with Browse.";

// Puts a label above a control. With a null control only the label is made, for a row of controls
// that the caller adds itself. The column is vertical, so proportion 0 keeps the control at its
// own height and 1 lets it grow.
wxSizer* Labelled(wxWindow* parent, const char* label, wxWindow* control, int proportion = 1)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxBOTTOM, 4);
    if (control) column->Add(control, proportion, wxEXPAND);
    return column;
}

// The two lists of the source page and of the "Select table" dialog.
wxSizer* SourceLists(wxWindow* parent)
{
    // The chooser dialog and the wizard page use the same two ids, so ShowSources and ChangeSource
    // work on either window.
    auto* sources =
        new wxListBox(parent, IDC_DATA_SOURCES, wxDefaultPosition, wxSize(220, 220), 0, nullptr, wxLB_SINGLE);
    auto* tables = new wxListBox(parent, IDC_TABLE_NAMES, wxDefaultPosition, wxSize(220, 220), 0, nullptr,
                                 wxLB_SINGLE | wxLB_HSCROLL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(Labelled(parent, "Data &Sources:", sources), 1, wxEXPAND | wxRIGHT, 10);
    row->Add(Labelled(parent, "&Table Names:", tables), 1, wxEXPAND);
    return row;
}

// Gives null for a null parent, an id that is not found or a window of another class; FillListBox
// and Selected both accept that null.
wxListBox* ListBox(wxWindow* parent, int id)
{
    return parent ? wxDynamicCast(parent->FindWindow(id), wxListBox) : nullptr;
}

void FillListBox(wxListBox* list, const std::vector<CString>& names, const CString& chosen)
{
    if (!list) return;
    list->Clear();
    for (const CString& name : names)
        list->Append(ToWx(name));
    // The search is case-sensitive, and a name that is no longer in the list leaves nothing
    // selected. SetSelection sends no selection event, so filling a list does not run the click
    // handlers.
    int index = chosen.IsEmpty() ? wxNOT_FOUND : list->FindString(ToWx(chosen), true);
    if (index != wxNOT_FOUND) list->SetSelection(index);
}

CString Selected(wxListBox* list)
{
    // The test for wxNOT_FOUND must come before the cast: -1 as an unsigned index would be far
    // outside the list.
    if (!list || list->GetSelection() == wxNOT_FOUND) return CString();
    return FromWx(list->GetString(static_cast<unsigned>(list->GetSelection())));
}

// Fills both lists from the model: false when the model has no data source.
bool ShowSources(wxWindow* window, CImportSourceModel& model, bool fill)
{
    // With fill false the lists show what the model already holds. When reading the sources fails,
    // the lists are left as they are.
    if (fill && !model.FillDataSources()) return false;
    FillListBox(ListBox(window, IDC_DATA_SOURCES), model.DataSources(), model.GetDataSourceName());
    FillListBox(ListBox(window, IDC_TABLE_NAMES), model.Tables(), model.GetTableName());
    return true;
}

void ChangeSource(wxWindow* window, CImportSourceModel& model)
{
    // Only the table list is filled again; the source list already shows the user's choice, and
    // refilling it would disturb the selection in the middle of its own event.
    model.SelectDataSource(Selected(ListBox(window, IDC_DATA_SOURCES)));
    FillListBox(ListBox(window, IDC_TABLE_NAMES), model.Tables(), model.GetTableName());
}

wxListCtrl* ReportList(wxWindow* parent, int id, std::initializer_list<const char*> columns, int width)
{
    // The starting width is that of the columns plus 8 pixels: three columns of 90 give 278.
    auto* list =
        new wxListCtrl(parent, id, wxDefaultPosition, wxSize(width * static_cast<int>(columns.size()) + 8, 200),
                       wxLC_REPORT | wxLC_SINGLE_SEL);
    int c = 0;
    for (const char* title : columns)
        list->InsertColumn(c++, title, wxLIST_FORMAT_LEFT, width);
    return list;
}

void FillColumns(wxListCtrl* list, const std::vector<CImportColumn>& columns)
{
    if (!list) return;
    // Freezing holds back repainting while the rows are replaced, and must be paired with the Thaw
    // at the end.
    list->Freeze();
    list->DeleteAllItems();
    long item = 0;
    for (const CImportColumn& column : columns) {
        // Rows go in the order of the vector, so a row number equals the index of its column
        // there. The click handlers of the connections page pass that number straight to the
        // model.
        list->InsertItem(item, ToWx(column.name));
        list->SetItem(item, 1, ToWx(column.type));
        list->SetItem(item, 2, wxString::Format("%d", column.width));
        ++item;
    }
    list->Thaw();
}

} // namespace

// ---- "Select table" ----

CSelectOdbcTableDlg::CSelectOdbcTableDlg(wxWindow* parent) : CContextHelpDialog(IDD, parent) {}

bool CSelectOdbcTableDlg::BuildWindow(wxWindow* parent)
{
    if (!CContextHelpDialog::BuildWindow(parent)) return false;
    SetTitle("Select table");
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(SourceLists(this), 1, wxEXPAND | wxALL, 10);
    // Without a data source set up, a connection string or a database file still reaches a
    // table: the row below the lists takes either.
    auto* noSources = new wxStaticText(this, IDC_NO_SOURCES_TEXT, kNoSourcesText);
    noSources->Wrap(FromDIP(450));
    top->Add(noSources, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    auto* connection = new wxBoxSizer(wxHORIZONTAL);
    connection->Add(new wxTextCtrl(this, IDC_CONNECTION, wxString(), wxDefaultPosition, wxSize(260, -1)), 1,
                    wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    connection->Add(new wxButton(this, IDC_CONNECT, "C&onnect"), 0, wxRIGHT, 6);
    connection->Add(new wxButton(this, IDC_BROWSE_DATABASE, "&Browse..."), 0);
    top->Add(Labelled(this, "Co&nnection string:", nullptr, 0), 0, wxLEFT | wxRIGHT, 10);
    top->Add(connection, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    // Bound after SourceLists has made the lists, since ListBox finds them by id.
    ListBox(this, IDC_DATA_SOURCES)->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelChangeDataSource(); });
    ListBox(this, IDC_TABLE_NAMES)->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelChangeTable(); });
    ListBox(this, IDC_TABLE_NAMES)->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
        // The model takes the clicked table first, so that CanGoOn judges the current choice; only
        // then may the double click stand for OK.
        OnSelChangeTable();
        if (m_model.CanGoOn()) OnOK();
    });
    return true;
}

BOOL CSelectOdbcTableDlg::OnInitDialog()
{
    CContextHelpDialog::OnInitDialog();
    const bool haveSources = ShowSources(this, m_model, true);
    // No data source set up: the dialog still shows, says so, and waits for a connection string
    // or a database file.
    FindWindow(IDC_NO_SOURCES_TEXT)->Show(!haveSources);
    // Showing or hiding the hint changes the room the controls need, so the layout and the
    // dialog's size are worked out again before the dialog is centred.
    Layout();
    GetSizer()->Fit(this);
    UpdateOk();
    CentreOnParent();
    // The focus goes where the user can go on: to the source list, or to the connection string
    // when there is no source. The FALSE that follows says, by the MFC convention, that the focus
    // is already set.
    FindWindow(haveSources ? static_cast<int>(IDC_DATA_SOURCES) : static_cast<int>(IDC_CONNECTION))->SetFocus();
    return FALSE;
}

BOOL CSelectOdbcTableDlg::OnCommand(int id)
{
    if (id == IDC_CONNECT) {
        OnConnect();
        return TRUE;
    }
    if (id == IDC_BROWSE_DATABASE) {
        OnBrowseDatabase();
        return TRUE;
    }
    return CContextHelpDialog::OnCommand(id);
}

// Connects with the typed string and shows the tables found. Returns true only when the connection
// was made; after an empty string or a failure the lists keep what they showed. OnBrowseDatabase
// comes through here as well.
bool CSelectOdbcTableDlg::OnConnect()
{
    auto* edit = wxDynamicCast(FindWindow(IDC_CONNECTION), wxTextCtrl);
    const CString connect = edit ? FromWx(edit->GetValue()).Trim() : CString();
    if (connect.IsEmpty()) {
        AfxMessageBox("Type a connection string, for example Driver=SQLite3;Database=/home/me/shop.sqlite, "
                      "or choose a database file with Browse.",
                      MB_OK);
        return false;
    }
    CString error;
    bool connected;
    {
        // The inner block ends the busy cursor before a message box can appear.
        wxBusyCursor wait;
        connected = m_model.UseConnection(connect, error);
    }
    if (!connected) {
        CString text;
        text.Format("Unable to connect with \"%s\".\n\n%s", connect.c_str(), error.c_str());
        AfxMessageBox(text, MB_OK);
        return false;
    }
    // False, because UseConnection has just set up the model; filling it here would read the
    // configured data sources again.
    ShowSources(this, m_model, false);
    FindWindow(IDC_NO_SOURCES_TEXT)->Hide();
    Layout();
    UpdateOk();
    return true;
}

void CSelectOdbcTableDlg::OnBrowseDatabase()
{
    wxFileDialog dialog(this, "Choose a database file", wxString(), wxString(),
                        "Database files (*.db;*.sqlite;*.sqlite3;*.db3)|*.db;*.sqlite;*.sqlite3;*.db3|All files (*)|*",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return;
    const CString path = PathFromWx(dialog.GetPath());
    CString connect;
    {
        wxBusyCursor wait;
        // Looks among the installed drivers for one that fits the file; an empty text means that
        // none does.
        connect = CImportSourceModel::ConnectionForDatabaseFile(path, ListOdbcDrivers());
    }
    if (connect.IsEmpty()) {
        CString text;
        text.Format("None of the installed ODBC drivers opens %s as a database with tables.", path.c_str());
        AfxMessageBox(text, MB_OK);
        return;
    }
    // OnConnect reads its string from this field, so the text must be there before the call. The
    // user also sees it and can edit it after a failure.
    if (auto* edit = wxDynamicCast(FindWindow(IDC_CONNECTION), wxTextCtrl)) edit->ChangeValue(ToWx(connect));
    OnConnect();
}

void CSelectOdbcTableDlg::OnSelChangeDataSource()
{
    ChangeSource(this, m_model);
    // Another source can leave the model without a chosen table, so OK is judged again.
    UpdateOk();
}

void CSelectOdbcTableDlg::OnSelChangeTable()
{
    m_model.SelectTable(Selected(ListBox(this, IDC_TABLE_NAMES)));
    UpdateOk();
}

void CSelectOdbcTableDlg::UpdateOk()
{
    if (wxWindow* ok = FindWindow(wxID_OK)) ok->Enable(m_model.CanGoOn());
}

// ---- page 1: the source ----

CDataImportSource::CDataImportSource() : CCWizardPage(IDD)
{
    SetCaption(kCaption);
}

bool CDataImportSource::BuildPage(wxWindow* parent)
{
    m_pWnd = new wxPanel(parent, IDD);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(m_pWnd, wxID_ANY, "Choose the data source and the table whose rows you want to import."),
             0, wxALL, 10);
    top->Add(SourceLists(m_pWnd), 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    m_pWnd->SetSizer(top);
    ListBox(m_pWnd, IDC_DATA_SOURCES)->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelChangeDataSource(); });
    ListBox(m_pWnd, IDC_TABLE_NAMES)->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelChangeTable(); });
    ListBox(m_pWnd, IDC_TABLE_NAMES)->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
        // As in the chooser dialog, the model gets the table before CanGoOn is asked; a double
        // click then stands for Next.
        OnSelChangeTable();
        if (m_model.CanGoOn())
            if (CCWizardSheet* sheet = GetSheet()) sheet->PressButton(PSBTN_NEXT);
    });
    return true;
}

BOOL CDataImportSource::OnInitDialog()
{
    CCWizardPage::OnInitDialog();
    // The sources were read when the wizard started.
    ShowSources(m_pWnd, m_model, false);
    UpdateButtons();
    return TRUE;
}

void CDataImportSource::UpdateButtons()
{
    // The page may not be in a sheet yet, hence the test. As the first page it does not offer
    // Back, so an incomplete choice leaves no button flag set.
    if (CCWizardSheet* sheet = GetSheet()) sheet->SetWizardButtons(m_model.CanGoOn() ? PSWIZB_NEXT : 0);
}

BOOL CDataImportSource::OnSetActive()
{
    if (CCWizardSheet* sheet = GetSheet()) sheet->ShowFinishButton(TRUE);
    BOOL active = CCWizardPage::OnSetActive();
    // Set after the base call, so the buttons show the state of the model whatever that call did
    // to them.
    UpdateButtons();
    return active;
}

LRESULT CDataImportSource::OnWizardNext()
{
    // By the property sheet convention 0 goes on and -1 stays on the page. The choice is tested
    // here too, so that leaving the page does not rest on the button's state alone.
    return m_model.CanGoOn() ? 0 : -1;
}

void CDataImportSource::OnSelChangeDataSource()
{
    wxBusyCursor wait;
    ChangeSource(m_pWnd, m_model);
    UpdateButtons();
}

void CDataImportSource::OnSelChangeTable()
{
    m_model.SelectTable(Selected(ListBox(m_pWnd, IDC_TABLE_NAMES)));
    UpdateButtons();
}

// ---- page 2: the target ----

CDataImportTarget::CDataImportTarget(const CString& dataFolder) : CCWizardPage(IDD), m_model(dataFolder)
{
    SetCaption(kCaption);
}

bool CDataImportTarget::BuildPage(wxWindow* parent)
{
    m_pWnd = new wxPanel(parent, IDD);
    auto* list = new wxListBox(m_pWnd, IDC_TARGET_TABLES, wxDefaultPosition, wxSize(300, 220), 0, nullptr, wxLB_SINGLE);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(m_pWnd, wxID_ANY, "Choose the table of this web that receives the rows."), 0, wxALL, 10);
    top->Add(Labelled(m_pWnd, "&Table Names:", list), 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    m_pWnd->SetSizer(top);
    list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelChange(); });
    list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnSelChange(); });
    return true;
}

BOOL CDataImportTarget::OnInitDialog()
{
    CCWizardPage::OnInitDialog();
    // Shows the notices from reading the folder, then lists the tables the model has, whatever the
    // outcome.
    ShowUserResult(m_model.Fill());
    FillListBox(ListBox(m_pWnd, IDC_TARGET_TABLES), m_model.Tables(), m_model.GetTableName());
    return TRUE;
}

BOOL CDataImportTarget::OnSetActive()
{
    CCWizardSheet* sheet = GetSheet();
    if (sheet) {
        sheet->ShowFinishButton(TRUE);
        // Next is offered as soon as there is a table to choose, even before one is chosen;
        // OnWizardNext makes sure of the choice. An empty folder leaves only Back.
        sheet->SetWizardButtons(m_model.Tables().empty() ? PSWIZB_BACK : PSWIZB_BACK | PSWIZB_NEXT);
    }
    return CCWizardPage::OnSetActive();
}

void CDataImportTarget::OnSelChange()
{
    m_model.SelectTable(Selected(ListBox(m_pWnd, IDC_TARGET_TABLES)));
}

LRESULT CDataImportTarget::OnWizardNext()
{
    // When the model has no name yet, the list's selection is read once more before the page
    // refuses to go on.
    if (m_model.GetTableName().IsEmpty()) OnSelChange();
    return m_model.GetTableName().IsEmpty() ? -1 : 0;
}

// ---- page 3: the connections ----

CDataImportInterface::CDataImportInterface(CDataImportSource& source, CDataImportTarget& target)
    : CCWizardPage(IDD), m_source(source), m_target(target)
{
    SetCaption(kCaption);
}

// Gives null when the page has no such list, which FillColumns and ShowLists allow for.
wxListCtrl* CDataImportInterface::ListOf(int id) const
{
    return wxDynamicCast(GetDlgItem(id), wxListCtrl);
}

bool CDataImportInterface::BuildPage(wxWindow* parent)
{
    m_pWnd = new wxPanel(parent, IDD);
    wxWindow* w = m_pWnd;
    auto* sources = ReportList(w, IDC_SOURCE_FIELDS, {"Field Name", "Type", "Width"}, 90);
    auto* targets = ReportList(w, IDC_TARGET_FIELDS, {"Field Name", "Type", "Width"}, 90);
    auto* connections = ReportList(w, IDC_CONNECTIONS, {"Field Name Interface"}, 260);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    lists->Add(Labelled(w, "&Source Data Fields:", sources), 1, wxEXPAND | wxRIGHT, 10);
    lists->Add(Labelled(w, "&Target Data Fields:", targets), 1, wxEXPAND);

    // Read-only, as its text comes from the model through ShowState and is not typed.
    auto* pending = new wxTextCtrl(w, IDC_PENDING, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(w, IDC_ADD_CONNECTION, "&Add >>"), 0, wxEXPAND | wxBOTTOM, 6);
    buttons->Add(new wxButton(w, IDC_REMOVE_CONNECTION, "<< &Remove"), 0, wxEXPAND | wxBOTTOM, 6);
    buttons->Add(new wxButton(w, IDC_MAP_EXACT, "&Map Exact Fields"), 0, wxEXPAND);
    auto* lower = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(Labelled(w, "&Connect Source Field to Target Field:", pending, 0), 0, wxEXPAND | wxBOTTOM, 8);
    left->Add(buttons, 0, wxALIGN_LEFT);
    lower->Add(left, 1, wxEXPAND | wxRIGHT, 10);
    lower->Add(Labelled(w, "Data connection from Source to Target:", connections), 1, wxEXPAND);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(lists, 1, wxEXPAND | wxALL, 10);
    top->Add(lower, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    w->SetSizer(top);

    // The three lists report a selection by row number. The model keeps what is selected, so the
    // buttons can act without asking the lists.
    sources->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) { OnSourceClick(static_cast<int>(e.GetIndex())); });
    targets->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) { OnTargetClick(static_cast<int>(e.GetIndex())); });
    connections->Bind(wxEVT_LIST_ITEM_SELECTED,
                      [this](wxListEvent& e) { OnConnectionClick(static_cast<int>(e.GetIndex())); });
    w->FindWindow(IDC_ADD_CONNECTION)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); });
    w->FindWindow(IDC_REMOVE_CONNECTION)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); });
    w->FindWindow(IDC_MAP_EXACT)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMapExact(); });
    return true;
}

BOOL CDataImportInterface::OnInitDialog()
{
    CCWizardPage::OnInitDialog();
    return TRUE;
}

// Fills all three lists from the model and then updates the field and buttons. Needed when the
// model's columns or connections have changed; deleting the items also clears the lists' own
// selection.
void CDataImportInterface::ShowLists()
{
    FillColumns(ListOf(IDC_SOURCE_FIELDS), m_model.SourceColumns());
    FillColumns(ListOf(IDC_TARGET_FIELDS), m_model.TargetFields());
    if (wxListCtrl* list = ListOf(IDC_CONNECTIONS)) {
        list->DeleteAllItems();
        long item = 0;
        for (const CString& line : m_model.Connections())
            list->InsertItem(item++, ToWx(line));
    }
    ShowState();
}

// Updates only the pending text and the buttons. The click handlers call this rather than
// ShowLists, because refilling the lists would remove the selection the user has just made.
void CDataImportInterface::ShowState()
{
    if (auto* pending = wxDynamicCast(GetDlgItem(IDC_PENDING), wxTextCtrl))
        pending->ChangeValue(ToWx(m_model.PendingText()));
    if (wxWindow* add = GetDlgItem(IDC_ADD_CONNECTION)) add->Enable(m_model.CanAdd());
    if (wxWindow* remove = GetDlgItem(IDC_REMOVE_CONNECTION)) remove->Enable(m_model.CanRemove());
    if (CCWizardSheet* sheet = GetSheet()) sheet->SetWizardButtons(m_model.WizardButtons());
}

BOOL CDataImportInterface::OnSetActive()
{
    if (CCWizardSheet* sheet = GetSheet()) sheet->ShowFinishButton(TRUE);
    {
        wxBusyCursor wait;
        // Done at each activation, since the user may have gone back and chosen another source or
        // target. Questions that arise on the way are put through DataBoxes.
        m_model.Refresh(m_source.Model(), m_target.Model(), DataBoxes());
    }
    ShowLists();
    return CCWizardPage::OnSetActive();
}

LRESULT CDataImportInterface::OnWizardNext()
{
    // The connections are taken over at this point, so a change made on the page counts once the
    // user presses Next.
    m_connections = m_model.Connections();
    return 0;
}

void CDataImportInterface::OnSourceClick(int row)
{
    m_model.SelectSource(row);
    ShowState();
}

void CDataImportInterface::OnTargetClick(int row)
{
    m_model.SelectTarget(row);
    ShowState();
}

void CDataImportInterface::OnConnectionClick(int row)
{
    m_model.SelectConnection(row);
    ShowState();
}

void CDataImportInterface::OnAdd()
{
    m_model.Add();
    // Adding changes the list of connections and not just the state of the buttons, so the lists
    // are filled again; OnRemove and OnMapExact do the same.
    ShowLists();
}

void CDataImportInterface::OnRemove()
{
    m_model.Remove();
    ShowLists();
}

void CDataImportInterface::OnMapExact()
{
    m_model.MapExactFields();
    ShowLists();
}

// ---- page 4: the run ----

CDataImportProgress::CDataImportProgress(CDataImportSource& source, CDataImportTarget& target,
                                         CDataImportInterface& mapping, const CString& dataFolder)
    : CCWizardPage(IDD), m_source(source), m_target(target), m_mapping(mapping), m_strFolder(dataFolder)
{
    SetCaption(kCaption);
}

bool CDataImportProgress::BuildPage(wxWindow* parent)
{
    m_pWnd = new wxPanel(parent, IDD);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(m_pWnd, wxID_ANY,
                              "Press Finish to copy the rows of the source table into the web's "
                              "table.\nThe table is changed only when every row was copied."),
             0, wxALL, 10);
    top->Add(new wxCheckBox(m_pWnd, IDC_DELETE_ALL,
                            "&Delete All Records From Destination Table Before Adding Records From Import Table"),
             0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    top->Add(new wxGauge(m_pWnd, IDC_PROGRESS, 100, wxDefaultPosition, wxSize(360, 18)), 0,
             wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    m_pWnd->SetSizer(top);
    return true;
}

BOOL CDataImportProgress::OnSetActive()
{
    if (CCWizardSheet* sheet = GetSheet()) {
        sheet->ShowFinishButton(TRUE);
        // Finish takes the place of Next on the last page; Back still lets the user change the
        // earlier choices.
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    }
    return CCWizardPage::OnSetActive();
}

// Runs the import with the choices of the earlier pages and reports how it ended. Returns TRUE
// when ShowUserResult accepts the outcome.
BOOL CDataImportProgress::RunImport()
{
    auto* gauge = wxDynamicCast(GetDlgItem(IDC_PROGRESS), wxGauge);
    auto* deleteAll = wxDynamicCast(GetDlgItem(IDC_DELETE_ALL), wxCheckBox);
    CDataImportRun run(m_strFolder, DataBoxes());
    // A check box that cannot be found counts as not ticked, so the existing records are not asked
    // to be deleted.
    run.SetDeleteAllFirst(deleteAll && deleteAll->GetValue());
    run.SetProgress([gauge](long row) {
        // The bar goes round, as the row count is not known before the end.
        if (gauge && row % 100 == 0) {
            // The bar moves one step per 100 rows and wraps after 100: row 100 gives 1, row 10000
            // gives 100, and row 10100 gives 101 % 101, which is 0.
            gauge->SetValue(static_cast<int>((row / 100) % 101));
            // Handles waiting events so that the bar is redrawn during the run. When a yield is
            // already in progress the call does nothing.
            wxYieldIfNeeded();
        }
    });
    CUserResult outcome;
    {
        wxBusyCursor wait;
        outcome = run.ImportData(m_source.GetDataSourceName(), m_source.GetTableName(), m_source.GetConnect(),
                                 m_target.GetTableName(), m_mapping.GetConnections());
    }
    // Comes after the block, so the notices appear with the normal cursor. Its result decides both
    // the bar and the closing message.
    const BOOL imported = ShowUserResult(outcome) ? TRUE : FALSE;
    // The wrapping bar may have stopped anywhere; it ends full after a success and empty after a
    // failure.
    if (gauge) gauge->SetValue(imported ? 100 : 0);
    m_written = run.GetRecordsWritten();
    AfxMessageBox(imported ? "Data was imported successfully." : "Error: Data was not imported successfully.", MB_OK);
    return imported;
}

BOOL CDataImportProgress::OnWizardFinish()
{
    // RunImport has already told the user how the import ended, so its result is not used here:
    // TRUE finishes the wizard in either case.
    RunImport();
    return TRUE;
}

// ---- the sheet ----

CDataImportWizard::CDataImportWizard(const char* caption, wxWindow* parent, UINT startPage, const CString& dataFolder)
    : CCWizardSheet(caption && *caption ? caption : kCaption, parent, startPage), m_target(dataFolder),
      m_interface(m_source, m_target), m_progress(m_source, m_target, m_interface, dataFolder)
{
    // The order of these calls is the order of the pages. The pages are members of the wizard, so
    // the references they hold to one another stay valid as long as it exists.
    AddPage(&m_source);
    AddPage(&m_target);
    AddPage(&m_interface);
    AddPage(&m_progress);
}

int CDataImportWizard::DoModal()
{
    {
        wxBusyCursor wait;
        // Without a data source no window is opened and the caller gets IDCANCEL. The first page
        // relies on this read, as it only shows what the model holds. The block ends the busy
        // cursor before the wizard appears.
        if (!m_source.Model().FillDataSources()) return IDCANCEL;
    }
    return CCWizardSheet::DoModal();
}
