/*
 * Runs a two-page wizard that designs a web form and chooses whether its input goes to a database,
 * to email or to both. The design page lists the fields of a shared CFormDesignModel and edits one
 * at a time through a property sheet. That sheet works on copies, which enter the model only after
 * OK. The sheet's validation and options pages ask its field page for the type currently chosen,
 * and enable their controls to match. The save page fills its settings from the model's
 * definition, and Finish hands both to FinishFormWizard. One set of pages is kept between runs, so
 * BeginRun must succeed before the sheet opens.
 */
#include "wizards/ui/FormWizard.h"

#include <memory>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/module.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "data/ui/DesignDatabaseDlg.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"
#include "platform/core/wx/WxText.h"
#include "site/WebIndexPage.h"
#include "ui/base/CWizardSheet.h"
#include "ui/base/XrcResources.h"
#include "wizards/WizardStrings.h"
#include "wizards/ui/WizardBoxes.h"

extern void InitFormWizardXmlResource();

// Each BuildPage here, the option dialog and RunFormWizard call this first, so none of them
// depends on another having loaded the resources. It therefore runs several times in one wizard.
void InitFormWizardResources()
{
    LoadXrcResources(InitFormWizardXmlResource);
}

namespace {

// The labels of the Error Text and Minimum Length edits, greyed with their edits.
constexpr int kErrorTextLabel = 1208, kMinLengthLabel = 1209;

// A null page or an id that isn't on it is passed over, so callers can run before the window
// exists.
void EnableItem(wxWindow* page, int id, bool enable)
{
    if (wxWindow* w = page ? page->FindWindow(id) : nullptr) w->Enable(enable);
}

void ShowItem(wxWindow* page, int id, bool show)
{
    if (wxWindow* w = page ? page->FindWindow(id) : nullptr) w->Show(show);
}

// A check's message, and the focus on its control.
void FailWith(CDataExchange* pDX, const CFormCheck& check)
{
    if (check.Passed()) return;
    AfxMessageBox(check.message, MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail(check.control);
}

// Converts between a choice's row and the id at that row of `ids`. With ids {5, 9, 2}, a value of
// 9 selects row 1, and picking row 2 stores 2. A value not in the list clears the selection, and
// saving with no selection stores 0, which the callers treat as no type.
void ExchangeChoice(CDataExchange* pDX, int id, const std::vector<int>& ids, int& value)
{
    auto* choice = wxDynamicCast(pDX->Control(id), wxChoice);
    if (!choice) return;
    if (pDX->m_bSaveAndValidate) {
        const int index = choice->GetSelection();
        value = index >= 0 && index < static_cast<int>(ids.size()) ? ids[static_cast<size_t>(index)] : 0;
    } else {
        int index = wxNOT_FOUND;
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == value) index = static_cast<int>(i);
        choice->SetSelection(index);
    }
}

// Rows are appended in the order of `ids`, because ExchangeChoice and SelectedType turn a row
// number straight into an index of the same list. Fill and read a choice with the same list, or
// the stored ids will shift.
void FillChoice(wxWindow* page, int id, const std::vector<int>& ids)
{
    auto* choice = wxDynamicCast(page->FindWindow(id), wxChoice);
    if (!choice) return;
    choice->Clear();
    for (int type : ids)
        choice->Append(ToWx(FieldTypeName(type)));
}

// Selects and focuses a row of a report list (none for an index outside it).
void SelectRow(wxListCtrl* list, int row)
{
    if (row < 0 || row >= list->GetItemCount()) return;
    list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    list->EnsureVisible(row);
}

// The handler is copied into the lambda, so it outlives this call; what it captures must last as
// long as the button.
void BindButton(wxWindow* page, int id, std::function<void()> handler)
{
    if (wxWindow* w = page->FindWindow(id)) w->Bind(wxEVT_BUTTON, [handler](wxCommandEvent&) { handler(); });
}

} // namespace

// ---- Form Field ----

CFormFieldPage::CFormFieldPage(CFormFieldSettings& settings) : CPropertyPage(IDD), m_settings(settings)
{
    SetCaption("Form Field");
}

bool CFormFieldPage::BuildPage(wxWindow* parent)
{
    InitFormWizardResources();
    if (!LoadFromXrc(parent, "IDD_FORM_FIELD")) return false;
    FillChoice(m_pWnd, IDC_FIELD_TYPE, OfferedFieldTypes());
    m_pWnd->FindWindow(IDC_FIELD_TYPE)->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdateControls(); });
    return true;
}

// The settings are put in order before the base call, so that the controls are filled from a
// usable type and from values that type allows. A type of 0, as in fresh settings, becomes
// FIELD_TEXT. UpdateControls comes last because it reads the choice's selection.
BOOL CFormFieldPage::OnInitDialog()
{
    if (m_settings.type == 0) m_settings.type = FIELD_TEXT;
    m_settings.DropDisallowed();
    const BOOL result = CPropertyPage::OnInitDialog();
    UpdateControls();
    return result;
}

// Reads the live choice, not m_settings.type, which changes only when the page exchanges its data.
// The validation and options pages rely on this to follow a type just picked. Without the control
// it falls back to the stored type, and with nothing selected it gives 0.
int CFormFieldPage::SelectedType() const
{
    auto* choice = wxDynamicCast(GetDlgItem(IDC_FIELD_TYPE), wxChoice);
    if (!choice) return m_settings.type;
    const int index = choice->GetSelection();
    const auto& types = OfferedFieldTypes();
    return index >= 0 && index < static_cast<int>(types.size()) ? types[static_cast<size_t>(index)] : 0;
}

void CFormFieldPage::UpdateControls()
{
    // A scratch object carries just the type, so Has can be asked about the current choice without
    // changing m_settings before the data exchange.
    CFormFieldSettings type;
    type.type = SelectedType();
    const bool any = type.type != 0;
    EnableItem(m_pWnd, IDC_FIELD_DESC, any);
    EnableItem(m_pWnd, IDC_FIELD_WIDTH, any && type.Has(FT_WIDTH));
    EnableItem(m_pWnd, IDC_FIELD_MAXLEN, any && type.Has(FT_MAXLENGTH));
    EnableItem(m_pWnd, IDC_FIELD_HEIGHT, any && type.Has(FT_HEIGHT));
    EnableItem(m_pWnd, IDC_FIELD_DEFAULT, any && type.Has(FT_DEFAULT));
    EnableItem(m_pWnd, IDC_FIELD_REQUIRED, any && type.Has(FT_REQUIRED));
    // Required and Checked are hidden as well as disabled when the type lacks them, which is why
    // the page is laid out again at the end.
    ShowItem(m_pWnd, IDC_FIELD_REQUIRED, type.Has(FT_REQUIRED));
    EnableItem(m_pWnd, IDC_FIELD_CHECKED, type.Has(FT_CHECKED));
    ShowItem(m_pWnd, IDC_FIELD_CHECKED, type.Has(FT_CHECKED));
    if (m_pWnd) m_pWnd->Layout();
}

void CFormFieldPage::DoDataExchange(CDataExchange* pDX)
{
    ExchangeChoice(pDX, IDC_FIELD_TYPE, OfferedFieldTypes(), m_settings.type);
    DDX_Text(pDX, IDC_FIELD_DESC, m_settings.description);
    DDX_Text(pDX, IDC_FIELD_WIDTH, m_settings.width);
    DDX_Text(pDX, IDC_FIELD_MAXLEN, m_settings.maxLength);
    DDX_Text(pDX, IDC_FIELD_HEIGHT, m_settings.height);
    DDX_Text(pDX, IDC_FIELD_DEFAULT, m_settings.defaultValue);
    DDX_Check(pDX, IDC_FIELD_REQUIRED, m_settings.required);
    DDX_Check(pDX, IDC_FIELD_CHECKED, m_settings.initiallyChecked);
    // Validation runs last and only on saving, once every control's value has reached m_settings;
    // checked any earlier, it would judge a mix of old and new values.
    if (pDX->m_bSaveAndValidate) FailWith(pDX, m_settings.Validate());
}

// ---- Field Validation ----

CFormFieldValidation::CFormFieldValidation(CFieldValidationSettings& settings, CFormFieldPage& fieldPage)
    : CPropertyPage(IDD), m_settings(settings), m_fieldPage(fieldPage)
{
    SetCaption("Field Validation");
}

// Asked afresh each time, since the user can go back to the field page and pick another type while
// this page keeps its window.
bool CFormFieldValidation::Applies() const
{
    return TypeAllowsValidation(m_fieldPage.SelectedType());
}

bool CFormFieldValidation::BuildPage(wxWindow* parent)
{
    InitFormWizardResources();
    if (!LoadFromXrc(parent, "IDD_FIELD_VALIDATION")) return false;
    FillChoice(m_pWnd, IDC_VALID_KIND, OfferedValidationKinds());
    m_pWnd->FindWindow(IDC_VALID_KIND)->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnKindChanged(); });
    // The special-characters edit depends on m_settings.special, so the tick must be stored before
    // the controls are updated. m_bChecking is off during the read so that half-filled values on
    // the page don't bring up an error box.
    m_pWnd->FindWindow(IDC_VALID_SPECIAL)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_bChecking = false;
        UpdateData(TRUE);
        m_bChecking = true;
        UpdateKindControls();
    });
    return true;
}

BOOL CFormFieldValidation::OnInitDialog()
{
    // A kind without a name can't be offered in the choice, so it is replaced by VALID_NONE before
    // the base call.
    if (ValidationKindName(m_settings.kind).IsEmpty()) m_settings.kind = VALID_NONE;
    const BOOL result = CPropertyPage::OnInitDialog();
    ApplyEnabling();
    return result;
}

// The field type may have changed since this page was last shown, so the enabling is worked out
// again on each activation.
BOOL CFormFieldValidation::OnSetActive()
{
    const BOOL result = CPropertyPage::OnSetActive();
    ApplyEnabling();
    return result;
}

// Has two cases: a type that can't be validated greys every control and label, including the kind
// choice. Otherwise the choice is enabled and UpdateKindControls decides on the rest. That method
// never touches the choice itself, so it has to be enabled here.
void CFormFieldValidation::ApplyEnabling()
{
    if (!m_pWnd) return;
    if (!Applies()) {
        for (int id : std::initializer_list<int>{IDC_VALID_KIND, IDC_VALID_MESSAGE, IDC_VALID_MINLEN, IDC_VALID_LOW,
                                                 IDC_VALID_HIGH, 1205, 1206, kErrorTextLabel, kMinLengthLabel,
                                                 IDC_VALID_DIGITS, IDC_VALID_LETTERS, IDC_VALID_WHITE,
                                                 IDC_VALID_SPECIAL, IDC_VALID_SPECIAL_CHARS})
            EnableItem(m_pWnd, id, false);
    } else {
        EnableItem(m_pWnd, IDC_VALID_KIND, true);
        UpdateKindControls();
    }
}

// Works from m_settings and not from the controls, so callers must bring the settings up to date
// first. The characters edit needs both a kind that allows it and the special tick.
void CFormFieldValidation::UpdateKindControls()
{
    const CFieldValidationSettings& s = m_settings;
    EnableItem(m_pWnd, IDC_VALID_LOW, s.Has(VK_LOW));
    EnableItem(m_pWnd, 1205, s.Has(VK_LOW));
    EnableItem(m_pWnd, IDC_VALID_HIGH, s.Has(VK_HIGH));
    EnableItem(m_pWnd, 1206, s.Has(VK_HIGH));
    EnableItem(m_pWnd, IDC_VALID_WHITE, s.Has(VK_WHITESPACE));
    EnableItem(m_pWnd, IDC_VALID_SPECIAL, s.Has(VK_SPECIAL));
    EnableItem(m_pWnd, IDC_VALID_MINLEN, s.Has(VK_MINLENGTH));
    // GTK draws an empty disabled edit much like an enabled one: its label shows the state.
    EnableItem(m_pWnd, kMinLengthLabel, s.Has(VK_MINLENGTH));
    EnableItem(m_pWnd, IDC_VALID_LETTERS, s.Has(VK_LETTERS));
    EnableItem(m_pWnd, IDC_VALID_MESSAGE, s.Has(VK_MESSAGE));
    EnableItem(m_pWnd, kErrorTextLabel, s.Has(VK_MESSAGE));
    EnableItem(m_pWnd, IDC_VALID_DIGITS, s.Has(VK_DIGITS));
    EnableItem(m_pWnd, IDC_VALID_SPECIAL_CHARS, s.Has(VK_SPECIAL_CHARS) && s.special);
}

// The order matters. The controls are read first, so that typed text isn't lost when they are
// refilled and m_settings.kind holds the new choice. ChooseKind then adapts the settings to that
// kind, and the refill shows the result. Checks are off for the read, because the values may not
// suit the new kind yet, and must be on again before OK reads the page.
void CFormFieldValidation::OnKindChanged()
{
    m_bChecking = false;
    UpdateData(TRUE);
    m_bChecking = true;
    m_settings.ChooseKind(m_settings.kind);
    UpdateData(FALSE);
    UpdateKindControls();
}

void CFormFieldValidation::DoDataExchange(CDataExchange* pDX)
{
    ExchangeChoice(pDX, IDC_VALID_KIND, OfferedValidationKinds(), m_settings.kind);
    DDX_Text(pDX, IDC_VALID_MESSAGE, m_settings.errorText);
    DDX_Text(pDX, IDC_VALID_MINLEN, m_settings.minLength);
    DDX_Text(pDX, IDC_VALID_LOW, m_settings.low);
    DDX_Text(pDX, IDC_VALID_HIGH, m_settings.high);
    DDX_Check(pDX, IDC_VALID_DIGITS, m_settings.digits);
    DDX_Check(pDX, IDC_VALID_LETTERS, m_settings.letters);
    DDX_Check(pDX, IDC_VALID_WHITE, m_settings.whiteSpace);
    DDX_Check(pDX, IDC_VALID_SPECIAL, m_settings.special);
    DDX_Text(pDX, IDC_VALID_SPECIAL_CHARS, m_settings.specialChars);
    // Checks are skipped while a handler is merely reading the page, and for a field type that
    // takes no validation, whose greyed controls the user couldn't correct.
    if (pDX->m_bSaveAndValidate && m_bChecking && Applies()) FailWith(pDX, m_settings.Validate());
}

// ---- Form Field Options ----

namespace {

// Edits one option and returns TRUE only on OK; until then `entry` is untouched, so Cancel needs
// no undo. The handler captures locals by reference, which works because the modal loop ends
// before this function returns.
BOOL RunOptionDialog(wxWindow* parent, CFieldOptionEntry& entry, bool modify)
{
    InitFormWizardResources();
    wxDialog dialog;
    if (!wxXmlResource::Get()->LoadDialog(&dialog, parent, "IDD_FIELD_OPTION")) return FALSE;
    dialog.SetTitle(modify ? "Modify Form Field Option" : "Add Form Field Option");
    auto* name = wxDynamicCast(dialog.FindWindow(1189), wxTextCtrl);
    auto* value = wxDynamicCast(dialog.FindWindow(1190), wxTextCtrl);
    auto* selected = wxDynamicCast(dialog.FindWindow(1176), wxCheckBox);
    wxWindow* ok = dialog.FindWindow(wxID_OK);
    if (!name || !value || !selected || !ok) return FALSE;
    name->ChangeValue(ToWx(entry.text));
    value->ChangeValue(ToWx(entry.value));
    selected->SetValue(entry.selected);
    // OK only with a name that is more than blanks.
    auto update = [&]() { ok->Enable(!name->GetValue().Strip(wxString::both).empty()); };
    name->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { update(); });
    // Called once by hand because ChangeValue sends no text event; otherwise OK would not start
    // disabled for a new, empty option.
    update();
    dialog.Fit();
    if (dialog.ShowModal() != wxID_OK) return FALSE;
    // Blanks around the name and value are trimmed after OK. The button's own test ignores blanks
    // too, so a name of spaces alone can't get this far.
    entry.text = FromWx(name->GetValue());
    entry.text.Trim();
    entry.value = FromWx(value->GetValue());
    entry.value.Trim();
    entry.selected = selected->GetValue();
    return TRUE;
}

const int kOptionControls[] = {1177, 1184, 1185, 1186, 1187, 1188};

} // namespace

CFormFieldWizOptionsPage::CFormFieldWizOptionsPage(std::vector<CFieldOptionEntry>& options, CFormFieldPage& fieldPage)
    : CPropertyPage(IDD), m_options(options), m_fieldPage(fieldPage)
{
    SetCaption("Form Field Options");
    // The option dialog is reached through a function member, so another editor can be put in its
    // place. The callers test it and treat an empty one as a cancel.
    m_editOption = [this](CFieldOptionEntry& entry, bool modify) { return RunOptionDialog(m_pWnd, entry, modify); };
}

wxListCtrl* CFormFieldWizOptionsPage::List() const
{
    return wxDynamicCast(GetDlgItem(1177), wxListCtrl);
}

// Gives -1 when there is no list or no selected row; the handlers depend on that value to do
// nothing.
int CFormFieldWizOptionsPage::Selected() const
{
    wxListCtrl* list = List();
    return list ? static_cast<int>(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) : -1;
}

bool CFormFieldWizOptionsPage::BuildPage(wxWindow* parent)
{
    InitFormWizardResources();
    if (!LoadFromXrc(parent, "IDD_FIELD_OPTIONS")) return false;
    wxListCtrl* list = List();
    const int width = list->GetClientSize().GetWidth();
    // The "Selected" column fits its header; the other two share the rest.
    const int selectedWidth = list->GetTextExtent("Selected").GetWidth() + 20;
    // Four pixels are kept spare so the columns stay within the client width. With a width of 404
    // and a Selected column of 80, Name and Value get (404 - 80 - 4) / 2 = 160 each, 400 in all.
    list->AppendColumn("Name", wxLIST_FORMAT_LEFT, (width - selectedWidth - 4) / 2);
    list->AppendColumn("Value", wxLIST_FORMAT_LEFT, (width - selectedWidth - 4) / 2);
    list->AppendColumn("Selected", wxLIST_FORMAT_LEFT, selectedWidth);
    // Both events are needed: a click on empty space only deselects, and must still grey Modify,
    // Remove and the move buttons.
    list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateButtons(); });
    list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateButtons(); });
    list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnModify(); });
    BindButton(m_pWnd, 1187, [this] { OnAdd(); });
    BindButton(m_pWnd, 1188, [this] { OnModify(); });
    BindButton(m_pWnd, 1184, [this] { OnRemove(); });
    BindButton(m_pWnd, 1185, [this] { OnMove(-1); });
    BindButton(m_pWnd, 1186, [this] { OnMove(+1); });
    return true;
}

BOOL CFormFieldWizOptionsPage::OnInitDialog()
{
    const BOOL result = CPropertyPage::OnInitDialog();
    Fill(m_options.empty() ? -1 : 0);
    return result;
}

// Rebuilds the whole list, so row i is always m_options[i]; the handlers index the vector with the
// selected row. The rebuild loses the selection, hence the row to select, where -1 means none.
// Buttons are updated after the selection because they depend on it.
void CFormFieldWizOptionsPage::Fill(int select)
{
    wxListCtrl* list = List();
    if (!list) return;
    list->DeleteAllItems();
    for (size_t i = 0; i < m_options.size(); ++i) {
        const long row = list->InsertItem(static_cast<long>(i), ToWx(m_options[i].text));
        list->SetItem(row, 1, ToWx(m_options[i].value));
        list->SetItem(row, 2, m_options[i].selected ? "Yes" : "No");
    }
    SelectRow(list, select);
    UpdateButtons();
}

void CFormFieldWizOptionsPage::UpdateButtons()
{
    // Selection events also arrive here, and without this exit they would enable buttons that
    // OnSetActive greyed for a type without options.
    if (!TypeNeedsOptions(m_fieldPage.SelectedType())) return;
    const int selected = Selected();
    const int count = static_cast<int>(m_options.size());
    EnableItem(m_pWnd, 1187, true);
    EnableItem(m_pWnd, 1188, selected >= 0);
    EnableItem(m_pWnd, 1184, selected >= 0);
    // With three options, row 0 can only move down (0 + 1 < 3), and row 2 can only move up, as 2 +
    // 1 < 3 fails.
    EnableItem(m_pWnd, 1185, selected > 0);
    EnableItem(m_pWnd, 1186, selected >= 0 && selected + 1 < count);
}

BOOL CFormFieldWizOptionsPage::OnSetActive()
{
    const BOOL result = CPropertyPage::OnSetActive();
    const bool takes = TypeNeedsOptions(m_fieldPage.SelectedType());
    for (int id : kOptionControls)
        EnableItem(m_pWnd, id, takes);
    if (takes) UpdateButtons();
    return result;
}

// The new option joins the vector only if the editor accepts it, and then its row, the last one,
// is selected.
void CFormFieldWizOptionsPage::OnAdd()
{
    CFieldOptionEntry entry;
    if (!m_editOption || !m_editOption(entry, false)) return;
    m_options.push_back(entry);
    Fill(static_cast<int>(m_options.size()) - 1);
}

void CFormFieldWizOptionsPage::OnModify()
{
    const int row = Selected();
    if (row < 0 || row >= static_cast<int>(m_options.size())) return;
    // A copy is edited and written back only when accepted, so a cancelled edit leaves the stored
    // option alone.
    CFieldOptionEntry entry = m_options[static_cast<size_t>(row)];
    if (!m_editOption || !m_editOption(entry, true)) return;
    m_options[static_cast<size_t>(row)] = entry;
    Fill(row);
}

void CFormFieldWizOptionsPage::OnRemove()
{
    const int row = Selected();
    if (row < 0 || row >= static_cast<int>(m_options.size())) return;
    m_options.erase(m_options.begin() + row);
    // Selects the option that moved into the gap, or the one before it if the last was removed.
    // Removing row 2 of 3 leaves 2 options, so row 1 is selected; removing the only one gives -1,
    // no selection.
    Fill(row < static_cast<int>(m_options.size()) ? row : row - 1);
}

void CFormFieldWizOptionsPage::OnMove(int step)
{
    const int row = Selected();
    const int to = row + step;
    // The test of `row` itself is needed: with nothing selected, -1 and a step of +1 give 0, which
    // would look like a valid target.
    if (row < 0 || to < 0 || to >= static_cast<int>(m_options.size())) return;
    std::swap(m_options[static_cast<size_t>(row)], m_options[static_cast<size_t>(to)]);
    Fill(to);
}

// ---- the field sheet ----

CFormFieldWizard::CFormFieldWizard(const char* caption, wxWindow* parent, CFormFieldSettings& settings,
                                   CFieldValidationSettings& validation, std::vector<CFieldOptionEntry>& options,
                                   bool withValidation)
    : CNoApplyPropertySheet(caption, parent), m_fieldPage(settings), m_validationPage(validation, m_fieldPage),
      m_optionsPage(options, m_fieldPage), m_options(options)
{
    // The settings, validation and options are held by reference and changed in place while the
    // sheet is open, so they must outlive it. A caller that wants Cancel to discard changes has to
    // pass copies.
    m_bOkOnly = 0;
    AddPage(&m_fieldPage);
    if (withValidation) AddPage(&m_validationPage);
    AddPage(&m_optionsPage);
}

BOOL CFormFieldWizard::OnCommand(int id)
{
    if (id == IDOK) {
        // Every page that was shown takes its controls with its checks, not only the active one.
        for (CPropertyPage* page :
             std::initializer_list<CPropertyPage*>{&m_fieldPage, &m_validationPage, &m_optionsPage}) {
            // A page without a window was never shown, so its settings hold nothing newer to
            // collect. If a page refuses its data, it is brought to the front and returning TRUE
            // here keeps the sheet open, as the base class never sees the OK.
            if (page->GetWnd() && !page->UpdateData(TRUE)) {
                if (page != GetActivePage()) SetActivePage(page);
                return TRUE;
            }
        }
        // Tested by the sheet because the options page may never have been opened. It runs after
        // the pages have been read, and an empty list for a type that needs options leads the user
        // to that page.
        if (TypeNeedsOptions(m_fieldPage.SelectedType()) && m_options.empty()) {
            AfxMessageBox(IDS_FORM_NEED_OPTIONS, MB_OK | MB_ICONEXCLAMATION);
            if (GetActivePage() != &m_optionsPage) SetActivePage(&m_optionsPage);
            return TRUE;
        }
    }
    return CNoApplyPropertySheet::OnCommand(id);
}

// ---- Design Form ----

CFormDesignPage::CFormDesignPage(CFormDesignModel& model) : CCWizardPage(IDD), m_model(model)
{
    SetCaption("Form Wizard - Design Form");
    // Opens the field sheet on the caller's own objects and reports whether OK closed it. These
    // may have changed even when it returns FALSE, so the callers use them only on TRUE.
    m_runFieldSheet = [this](const char* caption, CFormFieldSettings& settings, CFieldValidationSettings& validation,
                             std::vector<CFieldOptionEntry>& options) {
        CFormFieldWizard sheet(caption, GetWnd(), settings, validation, options);
        return sheet.DoModal() == IDOK ? TRUE : FALSE;
    };
}

wxListCtrl* CFormDesignPage::List() const
{
    return wxDynamicCast(GetDlgItem(IDC_LIST), wxListCtrl);
}

int CFormDesignPage::Selected() const
{
    wxListCtrl* list = List();
    return list ? static_cast<int>(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) : -1;
}

bool CFormDesignPage::BuildPage(wxWindow* parent)
{
    InitFormWizardResources();
    if (!LoadFromXrc(parent, "IDD_FORM_DESIGN")) return false;
    wxListCtrl* list = List();
    for (const char* column : {"Description", "Type", "Width", "Max Length", "Required"})
        list->AppendColumn(column, wxLIST_FORMAT_LEFT, 100);
    list->AppendColumn("Internal", wxLIST_FORMAT_LEFT, wxLIST_AUTOSIZE_USEHEADER);
    list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateFieldButtons(); });
    list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateFieldButtons(); });
    list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnModify(); });
    BindButton(m_pWnd, IDC_ADD, [this] { OnAdd(); });
    BindButton(m_pWnd, IDC_MODIFY, [this] { OnModify(); });
    BindButton(m_pWnd, IDC_REMOVE, [this] { OnRemove(); });
    BindButton(m_pWnd, IDC_UP, [this] { OnMove(-1); });
    BindButton(m_pWnd, IDC_DOWN, [this] { OnMove(+1); });
    return true;
}

BOOL CFormDesignPage::OnInitDialog()
{
    // The list is filled after the base call and starts on the first field, or with no selection
    // if the form has none.
    const BOOL result = CCWizardPage::OnInitDialog();
    FillList(m_model.FieldCount() > 0 ? 0 : -1);
    if (wxListCtrl* list = List()) list->SetFocus();
    return result;
}

// Rows follow the model's field order, so a row number serves as a field index in the other
// handlers. Call it after any change to the fields: it also refreshes the buttons and offers Next
// only while there is at least one field.
void CFormDesignPage::FillList(int select)
{
    wxListCtrl* list = List();
    if (!list) return;
    list->DeleteAllItems();
    for (int i = 0; i < m_model.FieldCount(); ++i) {
        const CFormFieldData& field = m_model.FieldAt(i);
        const long row = list->InsertItem(i, ToWx(field.Desc()));
        list->SetItem(row, 1, ToWx(field.FormType()));
        list->SetItem(row, 2, ToWx(field.Get(DD_FORMLEN)));
        list->SetItem(row, 3, ToWx(field.Get(DD_LENGTH)));
        list->SetItem(row, 4, field.IsYes(DD_REQUIRED) ? "Yes" : "No");
        // A field with no internal kind is shown as kKindUser; the model's value isn't changed.
        list->SetItem(row, 5, ToWx(field.Internal().IsEmpty() ? CString(kKindUser) : field.Internal()));
    }
    SelectRow(list, select);
    UpdateFieldButtons();
    if (CCWizardSheet* sheet = GetSheet()) sheet->SetWizardButtons(m_model.FieldCount() > 0 ? PSWIZB_NEXT : 0);
}

void CFormDesignPage::UpdateFieldButtons()
{
    // The model decides which commands a row allows, and whether the system-field warning is
    // shown; with no selection it is asked about -1.
    const CFieldListButtons buttons = m_model.Buttons(Selected());
    EnableItem(m_pWnd, IDC_ADD, buttons.add);
    EnableItem(m_pWnd, IDC_MODIFY, buttons.modify);
    EnableItem(m_pWnd, IDC_REMOVE, buttons.remove);
    EnableItem(m_pWnd, IDC_UP, buttons.moveUp);
    EnableItem(m_pWnd, IDC_DOWN, buttons.moveDown);
    if (auto* warning = wxDynamicCast(GetDlgItem(IDC_WARNING), wxStaticText))
        warning->SetLabel(buttons.systemWarning ? ToWx(LoadResString(IDS_FORM_SYSTEM_FIELD)) : wxString());
}

BOOL CFormDesignPage::OnSetActive()
{
    if (CCWizardSheet* sheet = GetSheet()) sheet->ShowFinishButton(FALSE);
    const BOOL result = CCWizardPage::OnSetActive();
    // Next is set again here because coming back from the save page doesn't refill the list, and
    // that page had set its own buttons.
    if (CCWizardSheet* sheet = GetSheet()) sheet->SetWizardButtons(m_model.FieldCount() > 0 ? PSWIZB_NEXT : 0);
    UpdateFieldButtons();
    return result;
}

// Returning 0 lets the wizard go on, and -1 keeps it on this page after the message.
LRESULT CFormDesignPage::OnWizardNext()
{
    const CFormCheck check = m_model.CheckFields();
    if (check.Passed()) return 0;
    AfxMessageBox(check.message, MB_OK);
    return -1;
}

// Starts from a plain text field. The local settings reach the model only if the sheet ends with
// OK; the focus goes back to the list either way.
void CFormDesignPage::OnAdd()
{
    CFormFieldSettings settings;
    settings.type = FIELD_TEXT;
    CFieldValidationSettings validation;
    std::vector<CFieldOptionEntry> options;
    if (m_runFieldSheet && m_runFieldSheet("Add Form Field", settings, validation, options)) {
        m_model.AddField(settings, validation, options);
        FillList(m_model.FieldCount() - 1);
    }
    if (wxListCtrl* list = List()) list->SetFocus();
}

// System fields can't be edited, not even by double-clicking a row, which comes here without
// passing the Modify button. The field is unpacked into local settings, validation and options, so
// Cancel leaves the model as it was.
void CFormDesignPage::OnModify()
{
    const int row = Selected();
    if (row < 0 || row >= m_model.FieldCount() || m_model.FieldAt(row).IsSystem()) return;
    const CFormFieldData& field = m_model.FieldAt(row);
    CFormFieldSettings settings;
    settings.LoadFrom(field);
    CFieldValidationSettings validation;
    validation.LoadFrom(field);
    std::vector<CFieldOptionEntry> options = CFormDesignModel::OptionsOf(field);
    if (m_runFieldSheet && m_runFieldSheet("Modify Form Field", settings, validation, options)) {
        m_model.ModifyField(row, settings, validation, options);
        FillList(row);
    }
}

void CFormDesignPage::OnRemove()
{
    const int row = Selected();
    if (!m_model.RemoveFieldAt(row)) return;
    // The same row stays selected if it still exists, otherwise the last. Removing row 3 of 4
    // leaves 3 fields, so row 2 is selected; removing the only field gives -1.
    FillList(row < m_model.FieldCount() ? row : m_model.FieldCount() - 1);
}

void CFormDesignPage::OnMove(int step)
{
    const int row = Selected();
    // The model does the move and returns the field's new row, or a negative number if it didn't
    // move, in which case the list is left as it is.
    const int to = step < 0 ? m_model.MoveUp(row) : m_model.MoveDown(row);
    if (to >= 0) FillList(to);
}

// ---- Save to Database and Email ----

CFormEmailSaveDB::CFormEmailSaveDB(CFormDesignModel& model, CFormSaveSettings& settings)
    : CCWizardPage(IDD), m_model(model), m_settings(settings)
{
    SetCaption("Form Wizard - Save to Database and Email");
}

bool CFormEmailSaveDB::BuildPage(wxWindow* parent)
{
    InitFormWizardResources();
    if (!LoadFromXrc(parent, "IDD_FORM_SAVE")) return false;
    for (int id : {1195, 1196})
        m_pWnd->FindWindow(id)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { EnableControls(); });
    m_pWnd->FindWindow(1192)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnNameChanged(); });
    BindButton(m_pWnd, 1199, [this] { OnModifyDatabase(); });
    return true;
}

BOOL CFormEmailSaveDB::OnInitDialog()
{
    // Loaded before the base call so that the controls start from the form's definition, not from
    // what an earlier run left in the kept settings.
    m_settings.LoadFrom(m_model.Definition());
    const BOOL result = CCWizardPage::OnInitDialog();
    EnableControls();
    return result;
}

BOOL CFormEmailSaveDB::OnSetActive()
{
    if (CCWizardSheet* sheet = GetSheet()) sheet->ShowFinishButton(FALSE);
    const BOOL result = CCWizardPage::OnSetActive();
    if (CCWizardSheet* sheet = GetSheet()) sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return result;
}

// Two ticks drive the page: 1196, saving to a database, governs the name edit, and 1195, email,
// governs the address, subject and system-variable controls. The modify button 1199 needs the
// database tick and a name that isn't empty.
void CFormEmailSaveDB::EnableControls()
{
    auto checked = [this](int id) {
        auto* box = wxDynamicCast(GetDlgItem(id), wxCheckBox);
        return box && box->GetValue();
    };
    EnableItem(m_pWnd, 1192, checked(1196));
    auto* name = wxDynamicCast(GetDlgItem(1192), wxTextCtrl);
    EnableItem(m_pWnd, 1199, checked(1196) && name && !name->GetValue().IsEmpty());
    for (int id : {1193, 1198, 1194, 1197})
        EnableItem(m_pWnd, id, checked(1195));
}

// The table name is put in upper case in a copy, so the edit keeps what the user typed. The
// callback captures that copy by reference and so is usable only until this method returns; it
// reports true only when the design dialog ends with OK.
void CFormEmailSaveDB::OnModifyDatabase()
{
    auto* edit = wxDynamicCast(GetDlgItem(1192), wxTextCtrl);
    if (!edit || edit->GetValue().IsEmpty()) return;
    CString table = FromWx(edit->GetValue());
    table.MakeUpper();
    m_model.ModifyDatabaseDesign([this, &table](CDataDictionaryRowArray& rows) {
        CDesignDatabaseDlg design(m_model.DataFolder(), CTableDesign::kModifyExisting, m_pWnd);
        design.SupplyRows(&rows, table);
        return design.DoModal() == IDOK;
    });
}

void CFormEmailSaveDB::OnNameChanged()
{
    auto* edit = wxDynamicCast(GetDlgItem(1192), wxTextCtrl);
    if (!edit) return;
    CString name = FromWx(edit->GetValue());
    // If the rule alters the name, the user hears a bell and the edit gets the altered text.
    // ChangeValue sends no text event, so this handler doesn't call itself, and the caret is put
    // back at the end for further typing.
    if (ApplyDatabaseNameRule(name)) {
        wxBell();
        edit->ChangeValue(ToWx(name));
        edit->SetInsertionPointEnd();
    }
    // Needed after every keystroke, because the modify button depends on whether the name is
    // empty.
    EnableControls();
}

void CFormEmailSaveDB::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, 1196, m_settings.saveToDatabase);
    DDX_Text(pDX, 1192, m_settings.databaseName);
    DDX_Check(pDX, 1195, m_settings.email);
    DDX_Text(pDX, 1193, m_settings.to);
    DDX_Text(pDX, 1198, m_settings.from);
    DDX_Text(pDX, 1194, m_settings.subject);
    DDX_Check(pDX, 1197, m_settings.includeSystemVariables);
    if (pDX->m_bSaveAndValidate) FailWith(pDX, m_settings.Validate());
}

// Nothing is finished unless the page passes its checks. A failure in either step returns FALSE,
// which keeps the wizard open so the user can correct the settings and try again.
BOOL CFormEmailSaveDB::OnWizardFinish()
{
    if (!UpdateData(TRUE)) return FALSE;
    return ShowUserResult(FinishFormWizard(m_model, m_settings, WizardBoxes())) ? TRUE : FALSE;
}

void CFormEmailSaveDB::OnCancel()
{
    CancelFormWizard(m_model);
}

// ---- the wizard ----

CFormWizardPages::CFormWizardPages() : m_designPage(m_model), m_savePage(m_model, m_settings) {}

namespace {

// Created on first use and kept between runs. It is released by the module below and not left to
// static destruction, which comes after wxWidgets has shut down.
std::unique_ptr<CFormWizardPages> g_formPages;

// Lets the pages go while the library that made their windows is still there.
class CFormWizardPagesModule : public wxModule
{
public:
    bool OnInit() override { return true; }
    void OnExit() override { g_formPages.reset(); }

private:
    // wxWidgets finds modules through its class information, so these macros are what get OnExit
    // called; no other code names the class.
    wxDECLARE_DYNAMIC_CLASS(CFormWizardPagesModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(CFormWizardPagesModule, wxModule);

} // namespace

CFormWizardPages& GetFormWizardPages()
{
    if (!g_formPages) g_formPages = std::make_unique<CFormWizardPages>();
    return *g_formPages;
}

// Returns the sheet's result, or IDCANCEL without opening it if the model can't begin the run. The
// pages belong to the caller and must outlive the sheet, which only gets their addresses.
int RunFormWizard(wxWindow* parent, const CWebIndexPage& page, const CString& webFolder, const CString& dataFolder,
                  CFormWizardPages& pages)
{
    InitFormWizardResources();
    if (!ShowUserResult(pages.m_model.BeginRun(webFolder, dataFolder, page.m_strTitle, page.GetHtmlFile())))
        return IDCANCEL;
    CCWizardSheet sheet("Form Wizard", parent);
    sheet.AddPage(&pages.m_designPage);
    sheet.AddPage(&pages.m_savePage);
    return sheet.DoModal();
}
