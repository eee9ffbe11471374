/*
 * Shows the form field dialogs and moves values between their controls and the models. In each
 * dialog BuildWindow loads the window and binds its events, OnInitDialog fills the controls, and
 * OnOK reads them back and closes only if the values are accepted. What is acceptable is decided
 * by the models, which the dialogs ask on each relevant change to enable OK or the other controls.
 * The Run functions are the way in: they let a dialog work on separate values and pass the edits
 * to the caller's model only after IDOK.
 */
#include "editor/formdialogs_ui/FormFieldDialogs.h"

#include "editor/dialogs_ui/FontStyleDlg.h"

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>

#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "ui/base/XrcResources.h"

extern void InitFormDialogsXmlResource();

// Each BuildWindow calls this before LoadFromXrc, which needs the resources. It therefore runs for
// every dialog opened, and the loader has to accept repeated calls.
void InitFormDialogResources()
{
    LoadXrcResources(InitFormDialogsXmlResource);
}

void ShowRefusal(wxWindow* dialog, const CDialogCheck& check)
{
    const CString text = check.Text();
    // A check may refuse without a text, as the list box does when it has no items; then only the
    // focus moves.
    if (!text.IsEmpty()) ShowMessageBox(text, kFormDialogCaption, MB_OK | MB_ICONEXCLAMATION);
    // Comes after the message box, so that the user returns to the field that has to be corrected.
    if (wxWindow* control = dialog->FindWindow(check.focusId)) control->SetFocus();
}

namespace {

wxTextCtrl* Edit(const wxWindow* dialog, int id)
{
    // Null for a missing control as well as for one of another class; EditText turns that into an
    // empty string and SetEditText into no action.
    return wxDynamicCast(dialog->FindWindow(id), wxTextCtrl);
}

CString EditText(const wxWindow* dialog, int id)
{
    wxTextCtrl* edit = Edit(dialog, id);
    return edit ? FromWx(edit->GetValue()) : CString();
}

void SetEditText(wxWindow* dialog, int id, const CString& text)
{
    // ChangeValue, unlike SetValue, sends no text event. The handlers bound in BuildWindow do not
    // run while a dialog is being filled, so each OnInitDialog has to set the state of OK itself
    // where it depends on the text.
    if (wxTextCtrl* edit = Edit(dialog, id)) edit->ChangeValue(ToWx(text));
}

bool IsChecked(const wxWindow* dialog, int id)
{
    wxWindow* window = dialog->FindWindow(id);
    // The two classes have no common base that offers GetValue, so each is tried in turn; any
    // other control counts as not checked.
    if (auto* radio = wxDynamicCast(window, wxRadioButton)) return radio->GetValue();
    if (auto* box = wxDynamicCast(window, wxCheckBox)) return box->GetValue();
    return false;
}

void SetChecked(wxWindow* dialog, int id, bool checked)
{
    wxWindow* window = dialog->FindWindow(id);
    // Checking a radio button clears the others of its group, so callers set only the chosen one.
    if (auto* radio = wxDynamicCast(window, wxRadioButton))
        radio->SetValue(checked);
    else if (auto* box = wxDynamicCast(window, wxCheckBox))
        box->SetValue(checked);
}

void EnableControl(wxWindow* dialog, int id, bool enable)
{
    if (wxWindow* window = dialog->FindWindow(id)) window->Enable(enable);
}

void ShowControl(wxWindow* dialog, int id, bool show)
{
    if (wxWindow* window = dialog->FindWindow(id)) window->Show(show);
}

void EnableOK(wxWindow* dialog, bool enable)
{
    EnableControl(dialog, wxID_OK, enable);
}

CString Decimal(int value)
{
    CString text;
    text.Format("%d", value);
    return text;
}

// The "Warning" question with OK and Cancel.
bool AskWarning(UINT textId)
{
    // Only OK counts as a yes; any other way of closing the box is a no.
    return ShowMessageBox(LoadResString(textId), LoadResString(IDS_WARNING), MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}

// Indexed by the model's type number: ShowType looks up m_nType here and the click handlers pass
// the index to SetType. The order must therefore follow the type values, and the loops over the
// radios expect four entries.
const int kTypeRadios[] = {CTextBoxModel::IDC_SINGLE, CTextBoxModel::IDC_PASSWORD, CTextBoxModel::IDC_FILE,
                           CTextBoxModel::IDC_MULTIPLE};

} // namespace

// ---- text box -----------------------------------------------------------------------------------

CTextBoxDlg::CTextBoxDlg(wxWindow* parent, CTextBoxModel& model) : CContextHelpDialog(IDD, parent), m_model(model) {}

bool CTextBoxDlg::BuildWindow(wxWindow* parent)
{
    InitFormDialogResources();
    if (!LoadFromXrc(parent, "IDD_TEXT_BOX")) return false;
    // The type is captured by value, because the handler runs long after the loop variable is
    // gone.
    for (int type = 0; type < 4; ++type)
        FindWindow(kTypeRadios[type])->Bind(wxEVT_RADIOBUTTON, [this, type](wxCommandEvent&) { OnType(type); });
    // Keeps OK in step with the name while the user types; the model itself is not changed before
    // OnOK.
    FindWindow(CTextBoxModel::IDC_NAME)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        EnableOK(this, m_model.CanOK(EditText(this, CTextBoxModel::IDC_NAME)));
    });
    return true;
}

BOOL CTextBoxDlg::OnInitDialog()
{
    SetEditText(this, CTextBoxModel::IDC_NAME, m_model.m_strName);
    SetEditText(this, CTextBoxModel::IDC_WIDTH, Decimal(m_model.m_nWidth));
    SetEditText(this, CTextBoxModel::IDC_LENGTH, Decimal(m_model.m_nLength));
    SetEditText(this, CTextBoxModel::IDC_VALUE, m_model.m_strValue);
    // Both edits get the value although only one is visible, so the dialog is filled correctly for
    // either kind of type.
    SetEditText(this, CTextBoxModel::IDC_VALUE_MULTI, m_model.m_strValue);
    // Types the model does not allow stay visible but cannot be chosen.
    for (int type = 0; type < 4; ++type)
        EnableControl(this, kTypeRadios[type], m_model.IsTypeAllowed(type));
    ShowType();
    EnableOK(this, m_model.CanOK(m_model.m_strName));
    FindWindow(CTextBoxModel::IDC_NAME)->SetFocus();
    return TRUE;
}

// Brings the window in line with the model's type. One length edit serves both cases and only its
// label changes, between a length and a number of lines.
void CTextBoxDlg::ShowType()
{
    const bool multi = m_model.IsMultiLine();
    SetChecked(this, kTypeRadios[m_model.m_nType], true);
    ShowControl(this, CTextBoxModel::IDC_VALUE, !multi);
    ShowControl(this, CTextBoxModel::IDC_VALUE_MULTI, multi);
    ShowControl(this, CTextBoxModel::IDC_LENGTH_LABEL, !multi);
    ShowControl(this, CTextBoxModel::IDC_LINES_LABEL, multi);
    // The two value edits take the same role but not the same space, so the layout is redone and
    // the window resized after each switch.
    Layout();
    Fit();
}

void CTextBoxDlg::OnType(int type)
{
    if (!m_model.IsTypeAllowed(type)) {
        // The click has already moved the mark, so it is put back on the type the model still has.
        SetChecked(this, kTypeRadios[m_model.m_nType], true);
        return;
    }
    // Read before SetType below, which changes the answer.
    const bool wasMulti = m_model.IsMultiLine();
    const bool multi = type == CTextBoxModel::MultipleLine;
    // The text the user typed goes along into the edit that is shown now.
    if (wasMulti && !multi) {
        CString text = EditText(this, CTextBoxModel::IDC_VALUE_MULTI);
        // The other edit holds a single line, so breaks become blanks: "a", break, "b" arrives as
        // "a b".
        text.Replace("\n", " ");
        SetEditText(this, CTextBoxModel::IDC_VALUE, text);
    } else if (!wasMulti && multi) {
        SetEditText(this, CTextBoxModel::IDC_VALUE_MULTI, EditText(this, CTextBoxModel::IDC_VALUE));
    }
    // Has to precede ShowType, which takes the type from the model.
    m_model.SetType(type);
    ShowType();
}

void CTextBoxDlg::OnOK()
{
    const CString name = EditText(this, CTextBoxModel::IDC_NAME);
    // Checked again here, so OnOK does not depend on the button having been disabled.
    if (!m_model.CanOK(name)) {
        ShowRefusal(this, CDialogCheck::Refuse(IDS_NAME_NOT_SPECIFIED, CTextBoxModel::IDC_NAME));
        return;
    }
    // Name and value are stored before the numbers are checked. If the numbers are refused they
    // stay in the model the dialog works on; a later Cancel discards them, because
    // RunTextBoxDialog hands over a copy.
    m_model.m_strName = name;
    m_model.m_strValue =
        EditText(this, m_model.IsMultiLine() ? CTextBoxModel::IDC_VALUE_MULTI : CTextBoxModel::IDC_VALUE);
    const CDialogCheck numbers =
        m_model.TakeNumbers(EditText(this, CTextBoxModel::IDC_WIDTH), EditText(this, CTextBoxModel::IDC_LENGTH));
    if (!numbers.ok) {
        ShowRefusal(this, numbers);
        return;
    }
    EndDialog(IDOK);
}

// ---- text area ----------------------------------------------------------------------------------

CMultiLineTextBoxDlg::CMultiLineTextBoxDlg(wxWindow* parent, CMultiLineTextBoxModel& model)
    : CContextHelpDialog(model.m_nTemplate, parent), m_model(model), m_confirm(AskWarning)
{
}

bool CMultiLineTextBoxDlg::BuildWindow(wxWindow* parent)
{
    InitFormDialogResources();
    if (!LoadFromXrc(parent, "IDD_TEXT_AREA")) return false;
    if (!m_model.HasTypeRadios()) {
        // The plain dialog has no type: its radios and their box go.
        wxWindow* text = FindWindow(CMultiLineTextBoxModel::IDC_TEXT_RADIO);
        // The box is found through one of its radios, so the resource needs no id for the sizer
        // itself. Nothing is hidden if the radio is missing or has no sizer.
        if (wxSizer* box = text ? text->GetContainingSizer() : nullptr) {
            box->ShowItems(false);
            // The frame around the radios is a window of its own and is hidden along with them.
            if (auto* staticBox = dynamic_cast<wxStaticBoxSizer*>(box)) staticBox->GetStaticBox()->Hide();
        }
    }
    return true;
}

BOOL CMultiLineTextBoxDlg::OnInitDialog()
{
    using M = CMultiLineTextBoxModel;
    // A new field has nothing to show yet: it gets the default number of rows and the text type,
    // and the other edits stay as the resource made them.
    if (!m_model.m_bHasElement) {
        SetEditText(this, M::IDC_ROWS, LoadResString(IDS_DEFAULT_ROWS));
        SetChecked(this, M::IDC_TEXT_RADIO, true);
    } else {
        SetEditText(this, M::IDC_NAME, m_model.m_strName);
        SetEditText(this, M::IDC_WIDTH, Decimal(m_model.m_nWidth));
        SetEditText(this, M::IDC_ROWS, Decimal(m_model.m_nRows));
        CString text = m_model.m_strText;
        // The text control works with a bare line feed, and OnOK splits at the same character.
        text.Replace("\r\n", "\n");
        SetEditText(this, M::IDC_TEXT, text);
        // A text area takes no maximum length here, so that edit is emptied and disabled.
        if (m_model.m_bTextArea) {
            SetEditText(this, M::IDC_MAXLENGTH, CString());
            EnableControl(this, M::IDC_MAXLENGTH, false);
            SetChecked(this, M::IDC_TEXT_RADIO, true);
        } else {
            SetEditText(this, M::IDC_MAXLENGTH, Decimal(m_model.m_nMaxLength));
            // The hidden bit is tested first and wins: flags 6 (4 + 2) select hidden, 2 selects
            // password, and 0 selects text.
            const int flags = m_model.m_nTypeFlags;
            SetChecked(this, (flags & 4) ? M::IDC_HIDDEN : (flags & 2) ? M::IDC_PASSWORD : M::IDC_TEXT_RADIO, true);
        }
    }
    Layout();
    Fit();
    FindWindow(M::IDC_NAME)->SetFocus();
    return TRUE;
}

void CMultiLineTextBoxDlg::OnOK()
{
    using M = CMultiLineTextBoxModel;
    // Everything is collected as typed, without conversion; the model parses and judges it.
    M::Input input;
    input.name = EditText(this, M::IDC_NAME);
    input.rows = EditText(this, M::IDC_ROWS);
    input.width = EditText(this, M::IDC_WIDTH);
    input.maxLength = EditText(this, M::IDC_MAXLENGTH);
    const wxString text = Edit(this, M::IDC_TEXT)->GetValue();
    if (!text.empty()) {
        // Keeps empty lines, which the default mode would swallow: "a", two breaks, "b" gives
        // three lines with an empty one in the middle. An empty edit gives no lines at all.
        wxStringTokenizer lines(text, "\n", wxTOKEN_RET_EMPTY_ALL);
        while (lines.HasMoreTokens())
            input.lines.push_back(FromWx(lines.GetNextToken()));
    }
    input.text = IsChecked(this, M::IDC_TEXT_RADIO);
    input.password = IsChecked(this, M::IDC_PASSWORD);
    input.hidden = IsChecked(this, M::IDC_HIDDEN);
    // The model can put a question to the user through m_confirm during the check; the constructor
    // sets it to AskWarning.
    const CDialogCheck check = m_model.OnOK(input, m_confirm);
    if (!check.ok) {
        ShowRefusal(this, check);
        return;
    }
    EndDialog(IDOK);
}

// ---- check box and radio button -------------------------------------------------------------

CToggleFieldDlg::CToggleFieldDlg(wxWindow* parent, CToggleFieldModel& model)
    : CContextHelpDialog(model.m_bRadio ? UINT(CRadioButtonDlg::IDD) : UINT(CCheckBoxDlg::IDD), parent), m_model(model)
{
}

bool CToggleFieldDlg::BuildWindow(wxWindow* parent)
{
    InitFormDialogResources();
    // One class serves both kinds of field. The kind picks the resource here, and NameId, ValueId
    // and CheckedId supply the matching control ids, so m_bRadio must not change while the dialog
    // is open.
    if (!LoadFromXrc(parent, m_model.m_bRadio ? "IDD_RADIO_BUTTON" : "IDD_CHECK_BOX")) return false;
    FindWindow(m_model.NameId())->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        EnableOK(this, m_model.CanOK(EditText(this, m_model.NameId())));
    });
    return true;
}

BOOL CToggleFieldDlg::OnInitDialog()
{
    SetEditText(this, m_model.NameId(), m_model.m_strName);
    SetEditText(this, m_model.ValueId(), m_model.m_strValue);
    // A new field starts unchecked, whatever the model's flag says.
    const bool checked = m_model.m_bHasElement && m_model.m_bChecked;
    // Checked and unchecked are two separate controls, so one of them is always marked.
    SetChecked(this, checked ? m_model.CheckedId() : int(CToggleFieldModel::IDC_UNCHECKED), true);
    EnableOK(this, m_model.CanOK(m_model.m_strName));
    FindWindow(m_model.NameId())->SetFocus();
    return TRUE;
}

void CToggleFieldDlg::OnOK()
{
    // Asking the "checked" control is enough, as the other one is its opposite.
    const CDialogCheck check = m_model.OnOK(EditText(this, m_model.NameId()), EditText(this, m_model.ValueId()),
                                            IsChecked(this, m_model.CheckedId()));
    if (!check.ok) {
        ShowRefusal(this, check);
        return;
    }
    EndDialog(IDOK);
}

// ---- push button --------------------------------------------------------------------------------

CButtonDlg::CButtonDlg(wxWindow* parent, CButtonFieldModel& model) : CContextHelpDialog(IDD, parent), m_model(model) {}

bool CButtonDlg::BuildWindow(wxWindow* parent)
{
    InitFormDialogResources();
    if (!LoadFromXrc(parent, "IDD_PUSH_BUTTON")) return false;
    // The number is the model's kind: 1 for submit, 0 for reset.
    for (const int kind : {1, 0})
        FindWindow(kind ? CButtonFieldModel::IDC_SUBMIT : CButtonFieldModel::IDC_RESET)
            ->Bind(wxEVT_RADIOBUTTON, [this, kind](wxCommandEvent&) {
                // The label is shown again from the model after the choice. A label typed but not
                // yet confirmed is not in the model and is replaced by this.
                m_model.ChooseKind(kind);
                SetEditText(this, CButtonFieldModel::IDC_LABEL, m_model.m_strLabel);
            });
    FindWindow(CButtonFieldModel::IDC_NAME)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        EnableOK(this, m_model.CanOK(EditText(this, CButtonFieldModel::IDC_NAME)));
    });
    return true;
}

BOOL CButtonDlg::OnInitDialog()
{
    SetEditText(this, CButtonFieldModel::IDC_NAME, m_model.m_strName);
    SetEditText(this, CButtonFieldModel::IDC_LABEL, m_model.m_strLabel);
    SetChecked(this, m_model.m_nKind ? CButtonFieldModel::IDC_SUBMIT : CButtonFieldModel::IDC_RESET, true);
    EnableOK(this, m_model.CanOK(m_model.m_strName));
    FindWindow(CButtonFieldModel::IDC_NAME)->SetFocus();
    return TRUE;
}

void CButtonDlg::OnOK()
{
    const CString name = EditText(this, CButtonFieldModel::IDC_NAME);
    if (!m_model.CanOK(name)) {
        ShowRefusal(this, CDialogCheck::Refuse(IDS_NAME_NOT_SPECIFIED, CButtonFieldModel::IDC_NAME));
        return;
    }
    // Taken from the radio button, so the stored kind is the one on screen when OK is pressed.
    m_model.m_nKind = IsChecked(this, CButtonFieldModel::IDC_SUBMIT) ? 1 : 0;
    m_model.m_strName = name;
    m_model.m_strLabel = EditText(this, CButtonFieldModel::IDC_LABEL);
    EndDialog(IDOK);
}

// ---- hidden field -------------------------------------------------------------------------------

CHiddenFieldDlg::CHiddenFieldDlg(wxWindow* parent) : CContextHelpDialog(IDD, parent) {}

bool CHiddenFieldDlg::BuildWindow(wxWindow* parent)
{
    InitFormDialogResources();
    if (!LoadFromXrc(parent, "IDD_HIDDEN_FIELD")) return false;
    // Both edits need the handler, because CanOK looks at the name and the value together.
    for (const int id : {CHiddenFieldModel::IDC_NAME, CHiddenFieldModel::IDC_VALUE})
        FindWindow(id)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateOK(); });
    return true;
}

void CHiddenFieldDlg::UpdateOK()
{
    EnableOK(this, CHiddenFieldModel::CanOK(EditText(this, CHiddenFieldModel::IDC_NAME),
                                            EditText(this, CHiddenFieldModel::IDC_VALUE)));
}

BOOL CHiddenFieldDlg::OnInitDialog()
{
    // Holds what the caller set before DoModal; RunHiddenFieldDialog reads the same values back
    // afterwards.
    SetEditText(this, CHiddenFieldModel::IDC_NAME, m_values.m_strName);
    SetEditText(this, CHiddenFieldModel::IDC_VALUE, m_values.m_strValue);
    UpdateOK();
    FindWindow(CHiddenFieldModel::IDC_NAME)->SetFocus();
    return TRUE;
}

void CHiddenFieldDlg::OnOK()
{
    const CString name = EditText(this, CHiddenFieldModel::IDC_NAME);
    const CString value = EditText(this, CHiddenFieldModel::IDC_VALUE);
    // Refused without a message, unlike in the dialogs above. The values are assigned only past
    // this point, so the getters never return half of an edit.
    if (!CHiddenFieldModel::CanOK(name, value)) return;
    m_values.m_strName = name;
    m_values.m_strValue = value;
    EndDialog(IDOK);
}

// ---- list box ---------------------------------------------------------------------------------

CListBoxDlg::CListBoxDlg(wxWindow* parent, CListBoxModel& model) : CContextHelpDialog(IDD, parent), m_model(model)
{
    // Stands between the list and the item dialog: gets an item to fill or change and answers
    // whether it was confirmed. OnAdd and OnEdit go through this member, so another function can
    // take the dialog's place.
    m_editItem = [this](CListBoxItem& item, bool edit) {
        CAddListItemModel values;
        values.m_strText = item.m_strName;
        values.m_strValue = item.m_strValue;
        values.m_bSelected = item.m_bSelected;
        CAddListItemDlg dialog(values, this);
        // The window has to exist before its title can be changed, so it is created ahead of
        // DoModal when an item is edited.
        if (edit && dialog.CreateDialogWindow()) dialog.SetTitle("Edit List Item");
        // The dialog worked on separate values, so after Cancel the caller's item is as it was.
        if (dialog.DoModal() != IDOK) return false;
        item.m_strName = values.m_strText;
        item.m_strValue = values.m_strValue;
        item.m_bSelected = values.m_bSelected;
        return true;
    };
}

wxListBox* CListBoxDlg::List() const
{
    return wxDynamicCast(FindWindow(CListBoxModel::IDC_ITEMS), wxListBox);
}

int CListBoxDlg::Selected() const
{
    wxListBox* list = List();
    // wxListBox answers -1 as well when nothing is selected, so callers have one value to test
    // for.
    return list ? list->GetSelection() : -1;
}

bool CListBoxDlg::BuildWindow(wxWindow* parent)
{
    InitFormDialogResources();
    if (!LoadFromXrc(parent, "IDD_LIST_BOX")) return false;
    const std::pair<int, void (CListBoxDlg::*)()> buttons[] = {
        {CListBoxModel::IDC_ADD, &CListBoxDlg::OnAdd},
        {CListBoxModel::IDC_EDIT, &CListBoxDlg::OnEdit},
        {CListBoxModel::IDC_REMOVE, &CListBoxDlg::OnRemove},
        {CListBoxModel::IDC_MOVE_UP, &CListBoxDlg::OnMoveUp},
        {CListBoxModel::IDC_MOVE_DOWN, &CListBoxDlg::OnMoveDown},
    };
    for (const auto& button : buttons) {
        // Copied out of the local table, which no longer exists when the button is pressed.
        const auto handler = button.second;
        FindWindow(button.first)->Bind(wxEVT_BUTTON, [this, handler](wxCommandEvent&) { (this->*handler)(); });
    }
    List()->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateButtons(); });
    // A double click does the same as the Edit button; OnEdit checks the row for both.
    List()->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnEdit(); });
    FindWindow(CListBoxModel::IDC_NAME)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateOK(); });
    FindWindow(CListBoxModel::IDC_HEIGHT)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        // Follows the height while it is typed: "1" or a text that is no whole number disables the
        // box, "2" enables it. For a field opened as a drop-down it stays disabled.
        EnableControl(this, CListBoxModel::IDC_MULTIPLE,
                      m_model.m_bListBox &&
                          CListBoxModel::MultipleEnabledFor(EditText(this, CListBoxModel::IDC_HEIGHT)));
    });
    return true;
}

BOOL CListBoxDlg::OnInitDialog()
{
    SetTitle(m_model.Title());
    SetEditText(this, CListBoxModel::IDC_NAME, m_model.m_strName);
    SetEditText(this, CListBoxModel::IDC_HEIGHT, Decimal(m_model.m_nHeight));
    // A drop-down keeps its height of 1 here. A list box can become a drop-down by entering 1, but
    // not the other way round in this dialog.
    EnableControl(this, CListBoxModel::IDC_HEIGHT, m_model.m_bListBox != 0);
    const bool multiple = m_model.MultipleEnabled();
    // A stored multiple flag is not shown as ticked when the height does not allow it.
    SetChecked(this, CListBoxModel::IDC_MULTIPLE, multiple && m_model.m_bMultiple);
    EnableControl(this, CListBoxModel::IDC_MULTIPLE, multiple);
    Fill(m_model.m_items.empty() ? -1 : 0);
    FindWindow(CListBoxModel::IDC_NAME)->SetFocus();
    return TRUE;
}

// Rebuilds the whole list from the model after each change, so that a list position is also the
// index into m_items. Pass -1 to select nothing.
void CListBoxDlg::Fill(int select)
{
    wxListBox* list = List();
    list->Clear();
    for (const CListBoxItem& item : m_model.m_items) {
        // The tabs of a row line its columns up where a list box expands them; GTK shows them
        // as blanks, so they are widened there.
        wxString row = ToWx(CListBoxModel::RowText(item));
        // Changes only what is displayed; the model's texts keep their form.
        row.Replace("\t\t", "    ");
        list->Append(row);
    }
    if (select >= 0 && select < static_cast<int>(list->GetCount())) list->SetSelection(select);
    // Selecting a row from code sends no list box event, so the buttons have to be updated by
    // hand.
    UpdateButtons();
    // Adding the first item can make OK available, even though the name has not changed.
    UpdateOK();
}

void CListBoxDlg::UpdateButtons()
{
    const CListBoxButtons buttons = m_model.Buttons(Selected());
    EnableControl(this, CListBoxModel::IDC_EDIT, buttons.edit);
    EnableControl(this, CListBoxModel::IDC_REMOVE, buttons.remove);
    EnableControl(this, CListBoxModel::IDC_MOVE_UP, buttons.moveUp);
    EnableControl(this, CListBoxModel::IDC_MOVE_DOWN, buttons.moveDown);
}

void CListBoxDlg::UpdateOK()
{
    EnableOK(this, m_model.CanOK(EditText(this, CListBoxModel::IDC_NAME)));
}

void CListBoxDlg::OnAdd()
{
    CListBoxItem item;
    // On Cancel the list is not refilled and the selection stays where it was.
    if (!m_editItem || !m_editItem(item, false)) return;
    Fill(m_model.Add(item));
}

void CListBoxDlg::OnEdit()
{
    const int row = Selected();
    if (row < 0 || !m_model.Buttons(row).edit) return;
    // Edited as a copy; the model takes it over only after the item was confirmed.
    CListBoxItem item = m_model.m_items[static_cast<size_t>(row)];
    if (!m_editItem || !m_editItem(item, true)) return;
    Fill(m_model.Edit(row, item));
}

void CListBoxDlg::OnRemove()
{
    const int row = Selected();
    // Holds back the removal of the only item, for which Buttons allows editing alone.
    if (row < 0 || !m_model.Buttons(row).remove) return;
    Fill(m_model.Remove(row));
}

void CListBoxDlg::OnMoveUp()
{
    const int row = Selected();
    // No separate test for -1 is needed, as Buttons answers false throughout for a row that does
    // not exist.
    if (!m_model.Buttons(row).moveUp) return;
    // MoveUp answers the new position, so the selection travels with the item and the button can
    // be pressed repeatedly.
    Fill(m_model.MoveUp(row));
}

void CListBoxDlg::OnMoveDown()
{
    const int row = Selected();
    if (!m_model.Buttons(row).moveDown) return;
    Fill(m_model.MoveDown(row));
}

void CListBoxDlg::OnOK()
{
    // A refusal keeps the dialog open with all item changes made so far, since those went into the
    // model immediately.
    const CDialogCheck check =
        m_model.OnOK(EditText(this, CListBoxModel::IDC_NAME), EditText(this, CListBoxModel::IDC_HEIGHT),
                     IsChecked(this, CListBoxModel::IDC_MULTIPLE));
    if (!check.ok) {
        ShowRefusal(this, check);
        return;
    }
    EndDialog(IDOK);
}

// ---- Run functions --------------------------------------------------------------------------------

namespace {

// Runs the dialog over a copy of the model: Cancel leaves the caller's model as it was.
template <class Dialog, class Model> bool RunOnCopy(wxWindow* parent, Model& model)
{
    // Has to outlive the dialog, which writes into it, and is therefore declared first.
    Model edited = model;
    Dialog dialog(parent, edited);
    if (dialog.DoModal() != IDOK) return false;
    model = edited;
    return true;
}

} // namespace

bool RunTextBoxDialog(wxWindow* parent, CTextBoxModel& model)
{
    return RunOnCopy<CTextBoxDlg>(parent, model);
}

bool RunMultiLineTextBoxDialog(wxWindow* parent, CMultiLineTextBoxModel& model)
{
    return RunOnCopy<CMultiLineTextBoxDlg>(parent, model);
}

bool RunCheckBoxDialog(wxWindow* parent, CToggleFieldModel& model)
{
    // Set before the copy is made, because the dialog's constructor and BuildWindow choose the
    // resource by it. It stays set in the caller's model even after Cancel.
    model.m_bRadio = false;
    return RunOnCopy<CCheckBoxDlg>(parent, model);
}

bool RunRadioButtonDialog(wxWindow* parent, CToggleFieldModel& model)
{
    // Lets the shared model and dialog class act as a radio button; the same order applies as for
    // the check box.
    model.m_bRadio = true;
    return RunOnCopy<CRadioButtonDlg>(parent, model);
}

bool RunButtonDialog(wxWindow* parent, CButtonFieldModel& model)
{
    return RunOnCopy<CButtonDlg>(parent, model);
}

bool RunHiddenFieldDialog(wxWindow* parent, CHiddenFieldModel& model)
{
    // This dialog keeps its own values instead of a model reference, so no copy is needed: the
    // setters fill it and the getters are read only after OK.
    CHiddenFieldDlg dialog(parent);
    dialog.SetFieldName(model.m_strName);
    dialog.SetFieldValue(model.m_strValue);
    if (dialog.DoModal() != IDOK) return false;
    model.m_strName = dialog.GetFieldName();
    model.m_strValue = dialog.GetFieldValue();
    return true;
}

bool RunListBoxDialog(wxWindow* parent, CListBoxModel& model)
{
    // The copy matters most here: items are added, changed and removed in the model while the
    // dialog is open, and Cancel still has to undo all of it.
    return RunOnCopy<CListBoxDlg>(parent, model);
}
