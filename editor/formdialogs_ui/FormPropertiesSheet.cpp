/*
 * Edits a form's action, send method and hidden fields in a two-page sheet, with both pages bound
 * to one shared model. The first page copies its controls into the model only in OnOK, while the
 * second changes the model at once with each add, modify, remove or move, then refills its list
 * from it. For that reason RunFormPropertiesDialog gives the sheet a copy and writes it back only
 * when the sheet ends with OK.
 */
#include "editor/formdialogs_ui/FormPropertiesSheet.h"

#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "editor/formdialogs_ui/FormFieldDialogs.h"
#include "platform/core/wx/WxText.h"

// The static is built on the first call, so it can be installed from any start-up code regardless
// of initialisation order. The reference lets the caller assign to it.
std::function<bool(wxWindow*, CString&)>& FormActionBrowseHook()
{
    static std::function<bool(wxWindow*, CString&)> hook;
    return hook;
}

CFormPropertiesPage::CFormPropertiesPage(CFormPropertiesModel& model) : CPropertyPage(IDD), m_model(model)
{
    SetCaption("Form Properties");
    // The hook is tested once here but looked up again at each click, so installing it later does
    // not give this page a link dialog, and it must stay set while the page can be used.
    if (FormActionBrowseHook()) m_browseLink = [this](CString& link) { return FormActionBrowseHook()(GetWnd(), link); };
}

bool CFormPropertiesPage::BuildPage(wxWindow* parent)
{
    InitFormDialogResources();
    if (!LoadFromXrc(parent, "IDD_FORM_PROPERTIES")) return false;
    GetDlgItem(CFormPropertiesModel::IDC_BROWSE)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        auto* edit = wxDynamicCast(GetDlgItem(CFormPropertiesModel::IDC_ACTION), wxTextCtrl);
        CString link = FromWx(edit->GetValue());
        // Only the control changes here; the model gets the new link in OnOK together with any
        // typed text. A cancelled dialog leaves the control as it was.
        if (m_browseLink && m_browseLink(link)) edit->ChangeValue(ToWx(link));
    });
    return true;
}

BOOL CFormPropertiesPage::OnInitDialog()
{
    wxDynamicCast(GetDlgItem(CFormPropertiesModel::IDC_ACTION), wxTextCtrl)->ChangeValue(ToWx(m_model.m_strAction));
    wxDynamicCast(GetDlgItem(m_model.m_bGet ? CFormPropertiesModel::IDC_GET : CFormPropertiesModel::IDC_POST),
                  wxRadioButton)
        ->SetValue(true);
    // This is the one place where the button's state is set, so a replacement for m_browseLink has
    // to be in place before the page is initialised.
    GetDlgItem(CFormPropertiesModel::IDC_BROWSE)->Enable(static_cast<bool>(m_browseLink));
    return TRUE;
}

void CFormPropertiesPage::OnOK()
{
    // Without a window there are no controls to read, and the model keeps the values it came with.
    if (!GetWnd()) return;
    m_model.m_strAction = FromWx(wxDynamicCast(GetDlgItem(CFormPropertiesModel::IDC_ACTION), wxTextCtrl)->GetValue());
    m_model.m_bGet = wxDynamicCast(GetDlgItem(CFormPropertiesModel::IDC_GET), wxRadioButton)->GetValue();
}

CFormFieldOptionsPage::CFormFieldOptionsPage(CFormPropertiesModel& model) : CPropertyPage(IDD), m_model(model)
{
    SetCaption("Form Field Options");
    m_editField = [this](CHiddenFieldRow& row) {
        // The dialog works on its own pair of values, and the row is overwritten only on OK, so
        // cancelling leaves the caller's row untouched.
        CHiddenFieldModel values{row.name, row.value};
        if (!RunHiddenFieldDialog(GetWnd(), values)) return false;
        row = {values.m_strName, values.m_strValue};
        return true;
    };
}

wxListCtrl* CFormFieldOptionsPage::List() const
{
    return wxDynamicCast(GetDlgItem(CFormPropertiesModel::IDC_LIST), wxListCtrl);
}

int CFormFieldOptionsPage::Selected() const
{
    wxListCtrl* list = List();
    // Starting at -1 searches from the first row; the result is also -1 when nothing is selected,
    // which callers treat as no row.
    return list ? static_cast<int>(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) : -1;
}

bool CFormFieldOptionsPage::BuildPage(wxWindow* parent)
{
    InitFormDialogResources();
    if (!LoadFromXrc(parent, "IDD_FORM_FIELDS")) return false;
    wxListCtrl* list = List();
    // Both columns share the width less 4 pixels: a client width of 304 gives (304 - 4) / 2 = 150
    // each.
    const int width = (list->GetClientSize().GetWidth() - 4) / 2;
    list->AppendColumn("Name", wxLIST_FORMAT_LEFT, width);
    list->AppendColumn("Value", wxLIST_FORMAT_LEFT, width);
    GetDlgItem(CFormPropertiesModel::IDC_ADD)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); });
    GetDlgItem(CFormPropertiesModel::IDC_MODIFY)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnModify(); });
    GetDlgItem(CFormPropertiesModel::IDC_REMOVE)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); });
    GetDlgItem(CFormPropertiesModel::IDC_MOVE_UP)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMove(-1); });
    GetDlgItem(CFormPropertiesModel::IDC_MOVE_DOWN)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMove(1); });
    list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateButtons(); });
    list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateButtons(); });
    list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnModify(); });
    return true;
}

BOOL CFormFieldOptionsPage::OnInitDialog()
{
    Fill(m_model.m_rows.empty() ? -1 : 0);
    return TRUE;
}

// Rebuilds the whole list so that a row's position equals its index in m_rows, which Selected and
// the model calls rely on; the list must therefore not be sorted on its own. A select outside the
// rows, such as -1, leaves nothing selected.
void CFormFieldOptionsPage::Fill(int select)
{
    wxListCtrl* list = List();
    list->DeleteAllItems();
    for (size_t i = 0; i < m_model.m_rows.size(); ++i) {
        const long row = list->InsertItem(static_cast<long>(i), ToWx(m_model.m_rows[i].name));
        list->SetItem(row, 1, ToWx(m_model.m_rows[i].value));
    }
    if (select >= 0 && select < list->GetItemCount()) {
        list->SetItemState(select, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        list->EnsureVisible(select);
    }
    // Needed even when no row gets selected, since no selection event would then refresh the
    // buttons.
    UpdateButtons();
}

void CFormFieldOptionsPage::UpdateButtons()
{
    const CListButtons buttons = m_model.Buttons(Selected());
    GetDlgItem(CFormPropertiesModel::IDC_ADD)->Enable(buttons.add);
    GetDlgItem(CFormPropertiesModel::IDC_MODIFY)->Enable(buttons.modify);
    GetDlgItem(CFormPropertiesModel::IDC_REMOVE)->Enable(buttons.remove);
    GetDlgItem(CFormPropertiesModel::IDC_MOVE_UP)->Enable(buttons.moveUp);
    GetDlgItem(CFormPropertiesModel::IDC_MOVE_DOWN)->Enable(buttons.moveDown);
}

void CFormFieldOptionsPage::OnAdd()
{
    CHiddenFieldRow row;
    if (!m_editField || !m_editField(row)) return;
    Fill(m_model.Add(row));
}

void CFormFieldOptionsPage::OnModify()
{
    const int index = Selected();
    if (index < 0) return;
    // Editing a copy keeps the model unchanged until the dialog returns true.
    CHiddenFieldRow row = m_model.m_rows[static_cast<size_t>(index)];
    if (!m_editField || !m_editField(row)) return;
    Fill(m_model.Modify(index, row));
}

void CFormFieldOptionsPage::OnRemove()
{
    const int index = Selected();
    if (index < 0) return;
    Fill(m_model.Remove(index));
}

// Only the sign of step matters: negative moves up, anything else down. The model's button rules
// are asked again, so a move they do not allow, including one without a selection they accept,
// does nothing.
void CFormFieldOptionsPage::OnMove(int step)
{
    const int index = Selected();
    const CListButtons buttons = m_model.Buttons(index);
    if (step < 0 ? !buttons.moveUp : !buttons.moveDown) return;
    Fill(step < 0 ? m_model.MoveUp(index) : m_model.MoveDown(index));
}

CFormPropertiesSheet::CFormPropertiesSheet(wxWindow* parent, CFormPropertiesModel& model)
    : CNoApplyPropertySheet("Form Properties", parent), m_properties(model), m_fields(model)
{
    // Insert > Form can be cancelled: the sheet keeps its Cancel button.
    m_bOkOnly = 0;
    AddPage(&m_properties);
    AddPage(&m_fields);
}

bool RunFormPropertiesDialog(wxWindow* parent, CFormPropertiesModel& model)
{
    // Hidden-field edits reach the model before OK is pressed, so without this copy Cancel could
    // not undo them.
    CFormPropertiesModel edited = model;
    CFormPropertiesSheet sheet(parent, edited);
    if (sheet.DoModal() != IDOK) return false;
    model = edited;
    return true;
}
