/*
 * Edits the field list of one table: a CTableDesign holds the rows and m_entry the field being
 * typed. ReadEntry takes the controls into m_entry, the design checks or applies it, and ShowEntry
 * writes it back with m_bUpdating set, so that its own writes are not read as typing. OpenDesign
 * comes first and, by mode, opens a picked table, starts an unnamed one or loads columns from an
 * ODBC source. After a change to the rows the list is refilled and the entry reset or loaded
 * again. OnOK commits the design and, for an import, copies the source's rows.
 */
#include "data/ui/DesignDatabaseDlg.h"

#include <climits>
#include <cstdlib>
#include <utility>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "data/FieldValidation.h"
#include "data/ui/DataBoxes.h"
#include "data/ui/DataImportWizard.h"
#include "data/ui/DataUi.h"
#include "data/ui/NewFieldNameDlg.h"
#include "data/ui/SelectDatabaseDlg.h"
#include "data/ui/TableNameDlg.h"
#include "platform/core/MessageBox.h"
#include "platform/core/NumberText.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"
#include "platform/core/wx/WxText.h"
#include "ui/base/DataExchange.h"

namespace {

const char* const kSystemFieldWarning = "Warning: System field.  User can't alter.";

// The key images of the list: none, ascending, descending.
wxBitmap KeyImage(int kind)
{
    wxBitmap bitmap(12, 12);
    {
        // The inner block makes the memory DC let go of the bitmap before the mask is built from
        // it.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        if (kind != 0) {
            dc.SetPen(*wxBLACK_PEN);
            dc.SetBrush(*wxBLACK_BRUSH);
            const wxPoint up[] = {{6, 2}, {10, 9}, {2, 9}};
            const wxPoint down[] = {{2, 3}, {10, 3}, {6, 10}};
            dc.DrawPolygon(3, kind == 1 ? up : down);
        }
    }
    // White turns transparent, so kind 0 shows as an empty image. The bitmap owns the mask.
    bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
    return bitmap;
}

// Gives the index of the row's image in m_images. Key types "1" and "3" get an arrow by sort
// order: "0" gives 1 (ascending), "1" gives 2 (descending). Without such a key type the sort order
// is ignored and the result is 0.
int KeyImageOf(const CDataDictionaryRow& row)
{
    CString key = row[DD_KEYTYPE];
    key.Trim();
    if (key != "1" && key != "3") return 0;
    CString sort = row[DD_SORTORDER];
    sort.Trim();
    return sort == "1" ? 2 : sort == "0" ? 1 : 0;
}

// Zero becomes an empty text. ReadTypedNumber reads an empty box as 0, so a zero survives being
// shown and read back.
CString Number(int value)
{
    CString text;
    if (value != 0) text.Format("%d", value);
    return text;
}

} // namespace

CDesignDatabaseDlg::CDesignDatabaseDlg(const CString& folder, int mode, wxWindow* parent)
    : CContextHelpDialog(IDD, parent), m_strFolder(AddTrailingSlash(folder)), m_nMode(mode), m_images(12, 12, true, 3)
{
}

CDesignDatabaseDlg::~CDesignDatabaseDlg()
{
    // The controls go while the design still exists: their focus and selection notifications
    // find the handlers quiet instead of reaching a design that is gone.
    m_bUpdating = true;
    DestroyChildren();
}

wxListCtrl* CDesignDatabaseDlg::List() const
{
    return wxDynamicCast(FindWindow(IDC_FIELD_LIST), wxListCtrl);
}

void CDesignDatabaseDlg::EnableId(int id, bool enable)
{
    // An id without a control in the layout is passed over.
    if (wxWindow* window = FindWindow(id)) window->Enable(enable);
}

bool CDesignDatabaseDlg::BuildWindow(wxWindow* parent)
{
    InitDataDialogResources();
    if (!LoadFromXrc(parent, "IDD_DESIGN_DATABASE")) return false;
    List()->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) { OnFieldSelected(static_cast<int>(e.GetIndex())); });
    List()->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) {
        // Moving from one row to another also deselects the old row first. The check is therefore
        // put off until pending events are done, and only a list that still has no selection
        // counts as deselected.
        if (List()->GetSelectedItemCount() == 0)
            CallAfter([this] {
                // The second test skips deselections the dialog caused itself: OnModify and the
                // system-field branch of OnFieldSelected set the design's selection to -1
                // beforehand, and their entry must not be reset again.
                if (List()->GetSelectedItemCount() == 0 && m_pDesign->GetSelectedListRow() >= 0) OnFieldSelected(-1);
            });
    });
    FindWindow(IDC_NAME)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnNameChange(); });
    FindWindow(IDC_NAME)->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        // The text control needs the focus event for its own work, so it is passed on before the
        // name is checked.
        e.Skip();
        OnKillFocusFieldName();
    });
    FindWindow(IDC_DISPLAY)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnNameChange(); });
    FindWindow(IDC_DISPLAY)->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        OnKillFocusDisplayName();
    });
    for (int id : {IDC_WIDTH, IDC_DECIMAL})
        FindWindow(id)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnNameChange(); });
    FindWindow(IDC_TYPE)->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnTypeChange(); });
    FindWindow(IDC_KEY)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnKey(); });
    FindWindow(IDC_REQUIRED)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnNameChange(); });
    FindWindow(IDC_PRIMARY_KEY)->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnPrimaryKey(); });
    FindWindow(IDC_DUPLICATES)->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnDuplicates(); });
    for (int id : {IDC_ASCENDING, IDC_DESCENDING})
        FindWindow(id)->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ReadEntry(); });
    return true;
}

int CDesignDatabaseDlg::DoModal()
{
    if (!CreateDialogWindow()) return -1;
    // OnInitDialog sets this flag when the design was not opened, for example because the user
    // cancelled the table picker. The dialog then counts as cancelled and is not run.
    if (m_bOpenFailed) return IDCANCEL;
    return CContextHelpDialog::DoModal();
}

bool CDesignDatabaseDlg::PickTable(CString& table)
{
    // Runs while this dialog is still being initialised, so the picker gets the parent window as
    // its owner. AskTableName, called from OnOK, can use this dialog.
    CSelectDatabaseDlg picker(m_nMode, m_pParentWnd);
    picker.m_strFolder = m_strFolder;
    if (picker.DoModal() != IDOK) return false;
    table = picker.m_strTable;
    return !table.IsEmpty();
}

bool CDesignDatabaseDlg::AskTableName(CString& name)
{
    CTableNameDlg dialog("", this, m_strFolder);
    if (dialog.DoModal() != IDOK) return false;
    name = dialog.m_strTableName;
    return !name.IsEmpty();
}

bool CDesignDatabaseDlg::ChooseOdbcTable(CString& dataSource, CString& table)
{
    CSelectOdbcTableDlg chooser(m_pParentWnd);
    if (chooser.DoModal() != IDOK) return false;
    dataSource = chooser.GetDataSourceName();
    table = chooser.GetTableName();
    return !dataSource.IsEmpty() && !table.IsEmpty();
}

// `name` goes in as the dialog's starting text and comes back replaced after OK. Cancelling leaves
// it as it was; cancelling or an empty name returns false.
bool CDesignDatabaseDlg::AskNewFieldName(CString& name)
{
    CNewFieldNameDlg dialog(name, m_pParentWnd);
    if (dialog.DoModal() != IDOK) return false;
    name = dialog.GetNewName();
    return !name.IsEmpty();
}

bool CDesignDatabaseDlg::LoadOdbcColumns()
{
    CString dataSource;
    if (!ChooseOdbcTable(dataSource, m_strSourceTable)) return false;
    wxBusyCursor wait;
    try {
        m_pSourceDatabase = std::make_unique<CDatabase>();
        m_pSourceDatabase->OpenEx(CTableList::ConnectStringOf(dataSource));
        m_pColumns = std::make_unique<CColumns>(m_pSourceDatabase.get());
        // The table name is a parameter of the column query, so it must be set before Open runs
        // that query.
        m_pColumns->m_strTableNameParam = m_strSourceTable;
        m_pColumns->Open(CRecordset::snapshot);
    } catch (const CDBException& e) {
        AfxMessageBox(e.m_strError, MB_OK);
        return false;
    }
    // Kept as a member because OnOK reads the source's rows through it much later. It works on
    // m_pSourceDatabase, which therefore has to stay open as long.
    m_pImportContent = std::make_unique<CFldContent>(m_strSourceTable, m_pSourceDatabase.get());
    return m_pDesign->LoadOdbcColumns(*m_pColumns, m_pImportContent.get(),
                                      [this](CString& name) { return AskNewFieldName(name); }) != 0;
}

bool CDesignDatabaseDlg::OpenDesign()
{
    if (m_pSuppliedRows) {
        // The caller's rows: no table of the folder is opened or committed.
        m_pDesign = std::make_unique<CTableDesign>(m_strFolder, m_nMode, DataBoxes());
        m_pDesign->UseSuppliedRows(m_pSuppliedRows, nullptr, 1);
        return true;
    }
    // A missing folder is created only after the user agrees. Refusing, or a failed creation,
    // returns false, and the dialog does not open.
    if (!FolderExists(m_strFolder)) {
        CString question;
        question.Format(LoadResString(61565), m_strFolder.c_str());
        if (AfxMessageBox(question, MB_YESNO) != IDYES) return false;
        if (!CreateFolder(m_strFolder)) {
            CString text;
            text.Format("Unable to create the folder %s.", m_strFolder.c_str());
            AfxMessageBox(text, MB_OK);
            return false;
        }
    }
    m_pDesign = std::make_unique<CTableDesign>(m_strFolder, m_nMode, DataBoxes());
    if (m_nMode == CTableDesign::kModifyExisting) {
        CString table;
        if (!PickTable(table)) return false;
        return ShowUserResult(m_pDesign->OpenOwnDictionary(table));
    }
    // The other modes start without a table name; the user is asked for one in OnOK.
    if (!ShowUserResult(m_pDesign->OpenOwnDictionary(""))) return false;
    if (m_nMode == CTableDesign::kUseAsTemplate || m_nMode == CTableDesign::kImport) {
        // The importing state covers only the loading of the source's columns and is off again
        // before the user edits anything.
        m_pDesign->SetImporting(1);
        if (!LoadOdbcColumns()) return false;
        m_pDesign->SetImporting(0);
    }
    return true;
}

BOOL CDesignDatabaseDlg::OnInitDialog()
{
    CContextHelpDialog::OnInitDialog();
    if (!OpenDesign()) {
        m_bOpenFailed = true;
        return TRUE;
    }
    auto* type = wxDynamicCast(FindWindow(IDC_TYPE), wxChoice);
    type->Clear();
    // The order of the names does not matter to the entry: ReadEntry and ShowEntry exchange the
    // type by its name, not by its index.
    for (const char* name : kFieldTypeNames)
        type->Append(name);

    CString caption;
    switch (m_nMode) {
    case CTableDesign::kModifyExisting:
        // Supplied rows come without an opened table, so the title takes the name the caller gave.
        caption.Format("Modify table %s", (m_pSuppliedRows ? m_strSuppliedTable : m_pDesign->GetTableName()).c_str());
        break;
    case CTableDesign::kCreateNew: caption = "Create new table"; break;
    case CTableDesign::kUseAsTemplate: caption.Format("Using table %s as template", m_strSourceTable.c_str()); break;
    case CTableDesign::kImport: caption.Format("Import from table %s", m_strSourceTable.c_str()); break;
    default: caption = "Design Database"; break;
    }
    SetTitle(ToWx(caption));

    // Added in the order of their kinds, so that KeyImageOf's result is the image's index. The
    // list does not take over m_images, which is why it is a member and the destructor destroys
    // the controls first.
    for (int kind = 0; kind < 3; ++kind)
        m_images.Add(KeyImage(kind));
    List()->SetImageList(&m_images, wxIMAGE_LIST_SMALL);
    FillFieldList();
    ResetFieldEntry();
    Fit();
    SetMinSize(GetSize());
    CentreOnParent();
    FocusName();
    return TRUE;
}

void CDesignDatabaseDlg::FillFieldList()
{
    wxListCtrl* list = List();
    list->Freeze();
    list->ClearAll();
    for (int c = 0; c < DD_COLUMN_COUNT; ++c)
        list->InsertColumn(c, kDictionaryRowLabels[c], wxLIST_FORMAT_LEFT, c < 5 ? 100 : wxLIST_AUTOSIZE_USEHEADER);
    long item = 0;
    for (const CDataDictionaryRow& row : m_pDesign->List()) {
        // Option rows get no list item. `item` counts only the rows shown, so the items stay
        // consecutive.
        if (IsOptionRow(row)) continue;
        CString name = row[DD_NAME];
        name.TrimRight();
        list->InsertItem(item, ToWx(name), KeyImageOf(row));
        for (int c = 1; c < DD_COLUMN_COUNT; ++c)
            list->SetItem(item, c, ToWx(row[c]));
        ++item;
    }
    list->Thaw();
}

void CDesignDatabaseDlg::ReadEntry()
{
    // While ShowEntry fills the controls they hold a mix of old and new values, and reading them
    // would spoil the entry being shown.
    if (m_bUpdating) return;
    m_entry.name = FromWx(wxDynamicCast(FindWindow(IDC_NAME), wxTextCtrl)->GetValue());
    m_entry.display = FromWx(wxDynamicCast(FindWindow(IDC_DISPLAY), wxTextCtrl)->GetValue());
    auto* type = wxDynamicCast(FindWindow(IDC_TYPE), wxChoice);
    m_entry.type = type->GetSelection() == wxNOT_FOUND ? CString("Unknown Type") : FromWx(type->GetStringSelection());
    // A box that holds no whole number leaves the entry's number as it was: Add and Modify refuse
    // it (CheckTypedNumbers), and until then the user's text stays in the box.
    int number = 0;
    if (ReadTypedNumber(IDC_WIDTH, number)) m_entry.width = number;
    if (ReadTypedNumber(IDC_DECIMAL, number)) m_entry.decimals = number;
    m_entry.required = wxDynamicCast(FindWindow(IDC_REQUIRED), wxCheckBox)->GetValue() ? 1 : 0;
    m_entry.key = wxDynamicCast(FindWindow(IDC_KEY), wxCheckBox)->GetValue() ? 1 : 0;
    // Key kind, state and sort order are set together. A key with duplicates, sorted descending,
    // gives 1, 3 and 1; a primary key sorted ascending gives 0, 1 and 0; no key gives -1, 0 and
    // -1.
    if (m_entry.key) {
        bool primary = wxDynamicCast(FindWindow(IDC_PRIMARY_KEY), wxRadioButton)->GetValue();
        m_entry.keyKind = primary ? 0 : 1;
        m_entry.keyState = primary ? 1 : 3;
        m_entry.sortOrder = wxDynamicCast(FindWindow(IDC_DESCENDING), wxRadioButton)->GetValue() ? 1 : 0;
    } else {
        m_entry.keyKind = -1;
        m_entry.keyState = 0;
        m_entry.sortOrder = -1;
    }
}

// Reads a box as a whole number and changes `value` only when it returns true. An empty or blank
// box counts as 0. The range is checked on the wide number before the cast, so 3000000000 is
// refused instead of being cut down to an int.
bool CDesignDatabaseDlg::ReadTypedNumber(int id, int& value) const
{
    CString text = FromWx(wxDynamicCast(FindWindow(id), wxTextCtrl)->GetValue());
    text.Trim();
    long long parsed = 0;
    if (text.IsEmpty())
        parsed = 0;
    else if (!ParseUserWholeNumber(text, parsed) || parsed < INT_MIN || parsed > INT_MAX)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

// Must run before ReadEntry when a field is added or modified. ReadEntry silently keeps the old
// number for a text such as "12a", so without this check the field would be stored with a width
// the user did not type.
bool CDesignDatabaseDlg::CheckTypedNumbers()
{
    for (const auto& [id, label] : {std::pair<int, const char*>{IDC_WIDTH, "Width"}, {IDC_DECIMAL, "Decimal"}}) {
        int value = 0;
        wxWindow* box = FindWindow(id);
        // A disabled box is passed over, since the user could not correct it. The first bad box
        // gets the message and the focus, and the rest wait for the next try.
        if (!box->IsEnabled() || ReadTypedNumber(id, value)) continue;
        AfxMessageBox(NotAWholeNumberMessage(label, FromWx(wxDynamicCast(box, wxTextCtrl)->GetValue())),
                      MB_OK | MB_ICONEXCLAMATION);
        box->SetFocus();
        return false;
    }
    return true;
}

void CDesignDatabaseDlg::ShowEntry(bool keepTypedNumbers)
{
    m_bUpdating = true;
    // A box whose text the entry was read from keeps it as typed: text beyond the code page stays
    // for Add to refuse, instead of coming back with "?" for its letters.
    for (const auto& [id, text] :
         {std::pair<int, const CString*>{IDC_NAME, &m_entry.name}, {IDC_DISPLAY, &m_entry.display}}) {
        auto* box = wxDynamicCast(FindWindow(id), wxTextCtrl);
        if (FromWx(box->GetValue()) != *text) box->ChangeValue(ToWx(*text));
    }
    auto* type = wxDynamicCast(FindWindow(IDC_TYPE), wxChoice);
    int index = type->FindString(ToWx(m_entry.type));
    // An unknown type name gives wxNOT_FOUND, which leaves the choice without a selection;
    // ReadEntry turns that back into "Unknown Type".
    type->SetSelection(index);
    for (const auto& [id, value] : {std::pair<int, int>{IDC_WIDTH, m_entry.width}, {IDC_DECIMAL, m_entry.decimals}}) {
        int typed = 0;
        // With keepTypedNumbers, "12a" stays in its box while a readable number is replaced by the
        // entry's. Without it both boxes are overwritten.
        if (keepTypedNumbers && !ReadTypedNumber(id, typed)) continue;
        wxDynamicCast(FindWindow(id), wxTextCtrl)->ChangeValue(ToWx(Number(value)));
    }
    wxDynamicCast(FindWindow(IDC_REQUIRED), wxCheckBox)->SetValue(m_entry.required != 0);
    wxDynamicCast(FindWindow(IDC_KEY), wxCheckBox)->SetValue(m_entry.key != 0);
    // Any state but 1 selects Duplicates, state 0 included, so one button of the pair is set even
    // when the field is no key.
    wxDynamicCast(m_entry.keyState == 1 ? FindWindow(IDC_PRIMARY_KEY) : FindWindow(IDC_DUPLICATES), wxRadioButton)
        ->SetValue(true);
    wxDynamicCast(m_entry.sortOrder == 1 ? FindWindow(IDC_DESCENDING) : FindWindow(IDC_ASCENDING), wxRadioButton)
        ->SetValue(true);
    m_bUpdating = false;
    // Comes after the values are set, because for a primary key it ticks Required over what the
    // entry said.
    UpdateKeyControls();
}

void CDesignDatabaseDlg::ResetFieldEntry()
{
    m_entry = CFieldEntry();
    m_entry.sortOrder = 0;
    // This and the next lines undo what a system field leaves behind: the "&New" label, the
    // disabled boxes and the warning.
    m_bNewPending = false;
    wxDynamicCast(FindWindow(IDC_ADD), wxButton)->SetLabel("&Add");
    for (int id : {IDC_NAME, IDC_DISPLAY, IDC_TYPE, IDC_REQUIRED})
        EnableId(id, true);
    wxDynamicCast(FindWindow(IDC_STATUS), wxStaticText)->SetLabel(wxEmptyString);
    ShowEntry();
    ApplyTypeControls();
    RefreshFieldButtons();
}

void CDesignDatabaseDlg::ApplyTypeControls()
{
    // ApplyTypeRules also changes the entry it is given. Only the enabled states are wanted here,
    // so it works on a copy.
    CFieldEntry copy = m_entry;
    TypeControls controls = ApplyTypeRules(copy);
    EnableId(IDC_WIDTH, controls.widthEnabled);
    EnableId(IDC_DECIMAL, controls.decimalEnabled);
    EnableId(IDC_KEY, controls.keyEnabled);
    EnableId(IDC_KEY_GROUP, controls.keyEnabled);
}

void CDesignDatabaseDlg::UpdateKeyControls()
{
    const bool key = m_entry.key != 0 && FindWindow(IDC_KEY)->IsEnabled();
    // Only one field holds the primary key; the field that has it may keep it.
    bool primaryTaken = false;
    const int selected = m_pDesign ? m_pDesign->GetSelectedListRow() : -1;
    if (m_pDesign) {
        const auto& list = m_pDesign->List();
        for (size_t i = 0; i < list.size(); ++i) {
            CString keyType = list[i][DD_KEYTYPE];
            keyType.Trim();
            // The selected row is left out of the search. If row 2 holds the primary key, the
            // choice stays open while row 2 is selected and is closed for another row or a new
            // field (-1).
            if (static_cast<int>(i) != selected && (keyType == "1" || keyType.CompareNoCase("PrimaryKey") == 0))
                primaryTaken = true;
        }
    }
    EnableId(IDC_PRIMARY_KEY, key && !primaryTaken);
    EnableId(IDC_DUPLICATES, key);
    EnableId(IDC_SORT_GROUP, key);
    EnableId(IDC_ASCENDING, key);
    EnableId(IDC_DESCENDING, key);
    // A primary key is always required, so the box is ticked and locked. Only the control changes
    // here; m_entry.required follows at the next ReadEntry.
    const bool requiredFixed = key && m_entry.keyState == 1;
    // The name box is disabled only while a system field is shown, so its state tells whether the
    // field may be edited at all.
    EnableId(IDC_REQUIRED, !requiredFixed && FindWindow(IDC_NAME)->IsEnabled());
    if (requiredFixed) wxDynamicCast(FindWindow(IDC_REQUIRED), wxCheckBox)->SetValue(true);
}

void CDesignDatabaseDlg::RefreshFieldButtons()
{
    if (!m_pDesign) return;
    CTableDesign::FieldButtons buttons = m_pDesign->GetFieldButtons(m_entry);
    // While a system field is shown, only Add (then labelled "&New") is offered, and OK stays as
    // the design judged it. The values follow the member order of FieldButtons.
    if (m_bNewPending) buttons = CTableDesign::FieldButtons{true, false, false, false, false, buttons.ok};
    EnableId(IDC_ADD, buttons.add);
    EnableId(IDC_MODIFY, buttons.modify);
    EnableId(IDC_REMOVE, buttons.remove);
    EnableId(IDC_MOVE_UP, buttons.moveUp);
    EnableId(IDC_MOVE_DOWN, buttons.moveDown);
    EnableId(wxID_OK, buttons.ok);
    // The Enter key follows the state of the entry: Modify or Add when the design names one of
    // them, otherwise OK.
    int defaultId = buttons.defaultButton == CTableDesign::FieldButtons::kModify ? IDC_MODIFY
                    : buttons.defaultButton == CTableDesign::FieldButtons::kAdd  ? IDC_ADD
                                                                                 : int(wxID_OK);
    if (auto* button = wxDynamicCast(FindWindow(defaultId), wxButton)) button->SetDefault();
}

void CDesignDatabaseDlg::FocusName()
{
    auto* name = wxDynamicCast(FindWindow(IDC_NAME), wxTextCtrl);
    if (!name->IsEnabled()) return;
    name->SetFocus();
    name->SelectAll();
}

void CDesignDatabaseDlg::SelectListItem(int row)
{
    if (row >= 0 && row < List()->GetItemCount()) {
        List()->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        List()->EnsureVisible(row);
    }
}

BOOL CDesignDatabaseDlg::OnCommand(int id)
{
    switch (id) {
    case IDC_ADD: OnAdd(); return TRUE;
    case IDC_MODIFY: OnModify(); return TRUE;
    case IDC_REMOVE: OnRemove(); return TRUE;
    case IDC_MOVE_UP: OnMoveUp(); return TRUE;
    case IDC_MOVE_DOWN: OnMoveDown(); return TRUE;
    default: return CContextHelpDialog::OnCommand(id);
    }
}

void CDesignDatabaseDlg::OnFieldSelected(int listRow)
{
    // The design has to know the row first: LoadSelectedRow, UpdateKeyControls and
    // RefreshFieldButtons all work from its selection.
    m_pDesign->SelectListRow(listRow);
    if (listRow < 0) {
        ResetFieldEntry();
        FocusName();
        return;
    }
    if (m_pDesign->LoadSelectedRow(m_entry)) {
        m_bNewPending = false;
        wxDynamicCast(FindWindow(IDC_ADD), wxButton)->SetLabel("&Add");
        for (int id : {IDC_NAME, IDC_DISPLAY, IDC_TYPE, IDC_REQUIRED})
            EnableId(id, true);
        wxDynamicCast(FindWindow(IDC_STATUS), wxStaticText)->SetLabel(wxEmptyString);
        ShowEntry();
        ApplyTypeControls();
        // ShowEntry has already called this, but ApplyTypeControls may since have enabled or
        // disabled the key box, on which the key controls depend.
        UpdateKeyControls();
        RefreshFieldButtons();
        return;
    }
    // A field the system keeps: nothing of it can be changed here; Add offers a new field.
    ShowEntry();
    for (int id : {IDC_NAME, IDC_DISPLAY, IDC_TYPE, IDC_REQUIRED, IDC_KEY, IDC_KEY_GROUP, IDC_WIDTH, IDC_DECIMAL,
                   IDC_PRIMARY_KEY, IDC_DUPLICATES, IDC_SORT_GROUP, IDC_ASCENDING, IDC_DESCENDING})
        EnableId(id, false);
    wxDynamicCast(FindWindow(IDC_STATUS), wxStaticText)->SetLabel(kSystemFieldWarning);
    m_bNewPending = true;
    wxDynamicCast(FindWindow(IDC_ADD), wxButton)->SetLabel("&New");
    // Must come before the list item is deselected below. The deselection handler then finds no
    // selected row in the design and leaves the system field and its warning on view instead of
    // resetting them.
    m_pDesign->SelectListRow(-1);
    RefreshFieldButtons();
    List()->SetItemState(listRow, 0, wxLIST_STATE_SELECTED);
}

void CDesignDatabaseDlg::OnAdd()
{
    // After a system field the button reads "&New": the first press only clears the entry, and the
    // next one adds what was typed.
    if (m_bNewPending) {
        ResetFieldEntry();
        FocusName();
        return;
    }
    if (!CheckTypedNumbers() || !TextFieldsFitCodePage(this)) return;
    ReadEntry();
    if (!ShowUserResult(m_pDesign->OnAdd(m_entry))) {
        // A refused field stays in the controls for the user to correct; the list is not touched.
        ShowEntry();
        RefreshFieldButtons();
        return;
    }
    FillFieldList();
    ResetFieldEntry();
    FocusName();
}

void CDesignDatabaseDlg::OnModify()
{
    if (m_pDesign->GetSelectedListRow() < 0) return;
    if (!CheckTypedNumbers() || !TextFieldsFitCodePage(this)) return;
    ReadEntry();
    if (!ShowUserResult(m_pDesign->OnModify(m_entry))) {
        ShowEntry();
        RefreshFieldButtons();
        return;
    }
    // Ends the selection before the list is refilled, so that the reset entry stands for a new
    // field and not for the one just modified.
    m_pDesign->SelectListRow(-1);
    FillFieldList();
    ResetFieldEntry();
    FocusName();
}

void CDesignDatabaseDlg::OnRemove()
{
    if (!m_pDesign->OnRemove()) {
        RefreshFieldButtons();
        return;
    }
    FillFieldList();
    ResetFieldEntry();
    FocusName();
}

void CDesignDatabaseDlg::OnMoveUp()
{
    if (!m_pDesign->OnMoveUp()) return;
    // Taken before FillFieldList, which clears the control's selection. The row is then selected
    // and loaded again, so the moved field stays the current one.
    int row = m_pDesign->GetSelectedListRow();
    FillFieldList();
    SelectListItem(row);
    OnFieldSelected(row);
}

void CDesignDatabaseDlg::OnMoveDown()
{
    if (!m_pDesign->OnMoveDown()) return;
    int row = m_pDesign->GetSelectedListRow();
    FillFieldList();
    SelectListItem(row);
    OnFieldSelected(row);
}

void CDesignDatabaseDlg::OnKey()
{
    ReadEntry();
    SetEntryKey(m_entry, m_entry.key != 0);
    // Keeps a number text that cannot be read yet, since ticking the key box should not wipe it;
    // CheckTypedNumbers reports it on Add or Modify.
    ShowEntry(true);
    RefreshFieldButtons();
}

void CDesignDatabaseDlg::OnPrimaryKey()
{
    ReadEntry();
    SetEntryPrimaryKey(m_entry);
    ShowEntry(true);
    RefreshFieldButtons();
}

void CDesignDatabaseDlg::OnDuplicates()
{
    ReadEntry();
    SetEntryDuplicates(m_entry);
    ShowEntry(true);
    RefreshFieldButtons();
}

void CDesignDatabaseDlg::OnTypeChange()
{
    ReadEntry();
    // For type code 13 the entry is read, but no type rules are applied and the controls and
    // buttons stay as they are.
    if (TypeCodeFromName(m_entry.type) == 13) return;
    ApplyTypeControls();
    // This call works on the entry itself, so the changes the rules make are kept. ShowEntry then
    // shows them, replacing even a number text that could not be read.
    ApplyTypeRules(m_entry);
    ShowEntry();
    RefreshFieldButtons();
}

void CDesignDatabaseDlg::OnNameChange()
{
    // Also serves the width, decimal and Required boxes. Events from before the design exists or
    // from within ShowEntry are dropped.
    if (m_bUpdating || !m_pDesign) return;
    ReadEntry();
    RefreshFieldButtons();
}

void CDesignDatabaseDlg::OnKillFocusFieldName()
{
    if (!m_pDesign || m_bUpdating) return;
    ReadEntry();
    // An empty name may be left without a message, so the user can move on to the list or to
    // Cancel.
    if (m_entry.name.IsEmpty()) return;
    const bool accepted = ShowUserResult(CleanFieldNameEntry(m_entry.name));
    ShowEntry(true);
    // The focus is still on its way to another control here, so going back to the name waits until
    // that change is finished.
    if (!accepted) CallAfter([this] { FocusName(); });
    RefreshFieldButtons();
}

void CDesignDatabaseDlg::OnKillFocusDisplayName()
{
    if (!m_pDesign || m_bUpdating) return;
    ReadEntry();
    m_entry.display.Trim();
    ShowEntry(true);
    RefreshFieldButtons();
}

void CDesignDatabaseDlg::OnOK()
{
    if (!m_pDesign || m_pDesign->List().empty()) return;
    // Stays empty when an existing table is modified, because the design was opened with its name.
    CString name;
    // A cancelled name keeps the design open: nothing the user entered is lost.
    if (m_nMode != CTableDesign::kModifyExisting && !AskTableName(name)) return;
    const bool committed = ShowUserResult(m_pDesign->OnOK(name));
    // The rows can only be copied into a table that was committed. m_pImportContent is the source
    // that LoadOdbcColumns left open.
    if (committed && m_nMode == CTableDesign::kImport && m_pImportContent) {
        wxBusyCursor wait;
        ShowUserResult(CTableDesign::ImportSourceRows(*m_pImportContent, m_strFolder, name, DataBoxes()));
    }
    EndDialog(IDOK);
}

void CDesignDatabaseDlg::OnCancel()
{
    // Any answer but Yes keeps the dialog and the design as they are.
    if (AfxMessageBox(LoadResString(61564), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    if (m_pDesign) m_pDesign->OnCancel();
    EndDialog(IDCANCEL);
}
