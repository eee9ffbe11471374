/*
 * Edits an applet's settings and its parameter list, with a second modal dialog for a single
 * parameter. Both dialogs change only their own copy, m_work, and hand it to the caller once
 * Validate has accepted it. Add and Modify run the parameter dialog on a temporary
 * CParameterModel, store the result in m_params and rebuild the list control. Row i of that
 * control shows m_params[i], so a selected row serves directly as an index, and every change to
 * m_params must be followed by FillList.
 */
#include "editor/dialogs_ui/JavaAppletDlg.h"

#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include "editor/dialogs_ui/DialogSupport.h"
#include "editor/dialogs_ui/EditorDialogs.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"

using namespace AppletControls;

// --- Parameters ------------------------------------------------------------------------------------

CParametersDlg::CParametersDlg(CParameterModel& model, wxWindow* parent)
    : CContextHelpDialog(IDD, parent), m_model(model), m_work(model)
{
}

bool CParametersDlg::BuildWindow(wxWindow* parent)
{
    InitEditorDialogResources();
    if (!LoadFromXrc(parent, "IDD_PARAMETERS")) return false;
    // Only the caption changes; the button keeps the id wxID_OK and still leads to OnOK.
    if (m_work.m_bInsert) FindWindow(wxID_OK)->SetLabel("&Insert");
    return true;
}

void CParametersDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, ParamName, m_work.m_strName);
    DDX_Text(pDX, ParamValue, m_work.m_strValue);
}

void CParametersDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    // Validate judges m_work, so it has to follow UpdateData. On a refusal the dialog stays open
    // for correction and the caller's model is unchanged.
    if (auto problem = m_work.Validate()) {
        ReportEntryProblem(this, *problem);
        return;
    }
    m_model = m_work;
    EndDialog(IDOK);
}

bool RunParametersDialog(wxWindow* parent, CParameterModel& model)
{
    CParametersDlg dialog(model, parent);
    return dialog.DoModal() == IDOK;
}

// --- Applet ----------------------------------------------------------------------------------------

CJavaAppletDlg::CJavaAppletDlg(CAppletModel& model, wxWindow* parent)
    : CContextHelpDialog(IDD, parent), m_model(model), m_work(model)
{
}

bool CJavaAppletDlg::BuildWindow(wxWindow* parent)
{
    InitEditorDialogResources();
    if (!LoadFromXrc(parent, "IDD_JAVA_APPLET")) return false;
    FindWindow(Codebase)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateButtons(); });
    GetList()->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateButtons(); });
    GetList()->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateButtons(); });
    // Activating a row, by double click or Enter, does the same as the Modify button.
    GetList()->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnModify(); });
    return true;
}

wxListCtrl* CJavaAppletDlg::GetList() const
{
    return wxDynamicCast(FindWindow(Params), wxListCtrl);
}

BOOL CJavaAppletDlg::OnInitDialog()
{
    auto* align = wxDynamicCast(FindWindow(Align), wxChoice);
    for (const char* name : CAppletModel::AlignChoices)
        align->Append(name);
    // The alignment is not part of DoDataExchange; it is selected here by its text and read back
    // in OnOK.
    align->SetStringSelection(ToWx(m_work.m_strAlign));
    wxListCtrl* list = GetList();
    list->InsertColumn(0, "Parameter", wxLIST_FORMAT_LEFT, 130);
    list->InsertColumn(1, "Value", wxLIST_FORMAT_LEFT, 160);
    FillList(-1);
    CContextHelpDialog::OnInitDialog();
    // FillList has already called this, but the state of OK depends on the Codebase text, so it is
    // worked out again after the base class's initialisation.
    UpdateButtons();
    return TRUE;
}

void CJavaAppletDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, Code, m_work.m_strCode);
    DDX_Text(pDX, Codebase, m_work.m_strCodebase);
    DDX_Text(pDX, Alt, m_work.m_strAlt);
    DDX_Text(pDX, Width, m_work.m_nWidth);
    DDX_Text(pDX, Height, m_work.m_nHeight);
    DDX_Text(pDX, HSpace, m_work.m_nHSpace);
    DDX_Text(pDX, VSpace, m_work.m_nVSpace);
}

// Rebuilds all rows from m_params. Clearing the control also drops the selection, so the caller
// names the row to select afterwards; -1 or a row past the end selects none.
void CJavaAppletDlg::FillList(int select)
{
    wxListCtrl* list = GetList();
    list->DeleteAllItems();
    for (size_t i = 0; i < m_work.m_params.size(); ++i) {
        const long row = list->InsertItem(long(i), ToWx(m_work.m_params[i].m_strName));
        list->SetItem(row, 1, ToWx(m_work.m_params[i].m_strValue));
    }
    if (select >= 0 && select < list->GetItemCount())
        list->SetItemState(select, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    UpdateButtons();
}

int CJavaAppletDlg::GetSelectedRow() const
{
    // Starting at -1 searches from the first row; the result is -1 when no row is selected.
    return int(GetList()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

void CJavaAppletDlg::UpdateButtons()
{
    // Modify and Remove depend on whether there are parameters, not on a selection. They can
    // therefore be pressed with no row selected, which is why OnModify and OnRemove check the row
    // themselves.
    const bool any = !m_work.m_params.empty();
    FindWindow(Remove)->Enable(any);
    FindWindow(Modify)->Enable(any);
    auto* codebase = wxDynamicCast(FindWindow(Codebase), wxTextCtrl);
    FindWindow(wxID_OK)->Enable(codebase && !codebase->GetValue().IsEmpty());
}

BOOL CJavaAppletDlg::OnCommand(int id)
{
    switch (id) {
    case Add: OnAdd(); return TRUE;
    case Modify: OnModify(); return TRUE;
    case Remove: OnRemove(); return TRUE;
    case Browse: OnBrowse(); return TRUE;
    default: return CContextHelpDialog::OnCommand(id);
    }
}

void CJavaAppletDlg::OnAdd()
{
    // The temporary record reaches m_params only after OK, so a cancelled dialog adds nothing.
    CParameterModel parameter;
    parameter.m_bInsert = true;
    if (!RunParametersDialog(this, parameter)) return;
    m_work.m_params.push_back({parameter.m_strName, parameter.m_strValue});
    FillList(int(m_work.m_params.size()) - 1);
}

void CJavaAppletDlg::OnModify()
{
    const int row = GetSelectedRow();
    if (row < 0 || row >= int(m_work.m_params.size())) return;
    // Edits a copy of the entry; the original is replaced only after OK.
    CParameterModel parameter{m_work.m_params[size_t(row)].m_strName, m_work.m_params[size_t(row)].m_strValue};
    if (!RunParametersDialog(this, parameter)) return;
    m_work.m_params[size_t(row)] = {parameter.m_strName, parameter.m_strValue};
    FillList(row);
}

void CJavaAppletDlg::OnRemove()
{
    const int row = GetSelectedRow();
    if (row < 0 || row >= int(m_work.m_params.size())) return;
    if (AfxMessageBox(AppletDialogText::DeleteConfirm, MB_YESNO) != IDYES) return;
    m_work.m_params.erase(m_work.m_params.begin() + row);
    // Selects the row that moved up, or the new last one. With three parameters, removing row 2
    // leaves two, and min(2, 1) selects row 1; removing the only one gives min(0, -1) = -1, so
    // nothing is selected.
    FillList(std::min(row, int(m_work.m_params.size()) - 1));
}

void CJavaAppletDlg::OnBrowse()
{
    // Takes the typed entries into m_work first, because UpdateData(FALSE) below rewrites the
    // controls from it and would otherwise undo unsaved typing.
    UpdateData(TRUE);
    wxFileDialog dialog(this, ToWx(LoadResString(AppletDialogText::BrowseTitle)), ToWx(m_work.m_strSiteFolder), "",
                        "Java Class Files (*.class)|*.class;*.CLASS", wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return;
    wxArrayString chosen;
    dialog.GetPaths(chosen);
    std::vector<CString> paths;
    for (const wxString& path : chosen)
        paths.push_back(FromWx(path));
    // The question appears only when a site folder is known and at least one chosen file lies
    // outside it. Answering No skips the copying, but the files are still handed to
    // TakeClassFiles.
    if (!m_work.m_strSiteFolder.IsEmpty() && CAppletModel::AnyOutsideFolder(paths, m_work.m_strSiteFolder) &&
        AfxMessageBox(AppletDialogText::CopyClassFiles, MB_YESNO) == IDYES)
        CAppletModel::CopyIntoFolder(paths, m_work.m_strSiteFolder);
    m_work.TakeClassFiles(paths, m_work.m_strSiteFolder);
    UpdateData(FALSE);
    // The Codebase text may be different now, and OK depends on it.
    UpdateButtons();
}

void CJavaAppletDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    if (auto problem = m_work.Validate()) {
        ReportEntryProblem(this, *problem);
        return;
    }
    auto* align = wxDynamicCast(FindWindow(Align), wxChoice);
    // Read after validation, just before the copy goes back, since UpdateData does not cover this
    // list.
    m_work.m_strAlign = FromWx(align->GetStringSelection());
    m_model = m_work;
    EndDialog(IDOK);
}

bool RunJavaAppletDialog(wxWindow* parent, CAppletModel& model)
{
    CJavaAppletDlg dialog(model, parent);
    return dialog.DoModal() == IDOK;
}
